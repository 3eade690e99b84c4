#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/app_config_dao.h"
#include "core/database/tables/categories_table.h"
#include "features/expenses/batch_entry_logic.h"
#include "shared/utils/pending_date_rule.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class FormRoute;
class ModalOverlay;
class QuickDateRow;
struct ScheduledPickerResult;

// What the editor opens with: the batch's mode, the categories it offers
// and the row's values.
struct BatchRowEditorInput {
  bool isCard = false;
  std::vector<Category> categories;
  BatchRowData values;
};
// "Update Row" hands the edited copy back (the typed texts as they stand).
using BatchRowUpdate = std::function<void(BatchRowData edited)>;

// Every field of one batch row on a copy: the row changes only on
// "Update Row", and nothing is saved from here.
class BatchRowEditor : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFormWidth = 400;
  static constexpr int kPickAheadDays = 365;

  BatchRowEditor(BatchRowEditorInput input, BatchRowUpdate onUpdate, bool asSheet, QWidget* parent = nullptr);

  // The working copy.
  const QDateTime& date() const { return date_; }
  const std::optional<QString>& categoryId() const { return categoryId_; }
  bool pending() const { return pending_.pending(); }
  bool isIncome() const { return isIncome_; }
  bool hasScheduledOptions() const { return hasScheduledOptions_; }
  const std::optional<QString>& localBillId() const { return localBillId_; }
  const std::optional<QString>& subscriptionId() const { return subscriptionId_; }
  QLineEdit* merchantField() const { return merchant_; }
  QLineEdit* amountField() const { return amount_; }
  QLineEdit* notesField() const { return notes_; }
  QWidget* scheduledLine() const { return scheduledLine_; }

  void selectDay(const QDateTime& day);
  ModalOverlay* pickDate();
  void setIncome(bool on);
  void setPendingByHand(bool on);
  ModalOverlay* pickScheduled();
  // What a scheduled-payment pick gives the working copy.
  void applyScheduledPick(const ScheduledPickerResult& result);
  void save();

 protected:
  QSize sizeHint() const override;

 private:
  void buildForm(QVBoxLayout* column);
  void rebuildDropDown();
  void refreshScheduledOptions();
  void updateScheduledLine();
  void addNewCategory();

  BatchRowData values_;
  BatchRowUpdate onUpdate_;
  bool isCard_;
  QDateTime date_;
  std::optional<QString> categoryId_;
  QString sourceType_;
  QString cashbackType_;
  std::optional<QString> subscriptionId_;
  std::optional<QString> localBillId_;
  std::optional<QString> linkLabel_;
  PendingDateRule pending_;
  bool isIncome_;
  std::vector<Category> categories_;
  QList<AppConfigDao::TextMap> customTypes_;
  bool hasScheduledOptions_ = false;

  QuickDateRow* dates_ = nullptr;
  QLineEdit* merchant_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* notes_ = nullptr;
  QWidget* dropDownBox_ = nullptr;
  QVBoxLayout* dropDownHolder_ = nullptr;
  QCheckBox* income_ = nullptr;
  QCheckBox* pendingBox_ = nullptr;
  QWidget* scheduledLine_ = nullptr;
};

// The editor as a dialog from a window width of `sheetBelow`, else as a
// bottom sheet.
FormRoute* showBatchEditDialog(QWidget* context, int sheetBelow, BatchRowEditorInput input, BatchRowUpdate onUpdate);

}  // namespace cw
