#pragma once

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/paycheck_presets_dao.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class FormTextInput;
class ModalOverlay;

// What a logged paycheck created: the lines that wrote records, and the
// ones shown for reference only.
class PaycheckSummarySheet : public QWidget {
  Q_OBJECT
 public:
  PaycheckSummarySheet(const PaycheckApplicationResult& result, double gross, double net, const QString& presetName,
                       QWidget* parent = nullptr);
  // Over the window of `context`, as a bottom sheet.
  static ModalOverlay* show(QWidget* context, const PaycheckApplicationResult& result, double gross, double net,
                            const QString& presetName);
  // The lines' labels of each list, in order.
  QStringList appliedLabels() const;
  QStringList referenceLabels() const;
};

// Records one received paycheck from a preset in one step: the amounts
// start from the preset and can be adjusted before logging.
class LogPaycheckWithPresetScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LogPaycheckWithPresetScreen(QString presetId, QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  bool isSaving() const { return saving_; }
  const std::optional<PaycheckPreset>& preset() const { return preset_; }
  QString title() const;
  FormTextInput* grossInput() const { return gross_; }
  FormTextInput* netInput() const { return net_; }
  QLineEdit* sourceEdit() const { return source_; }
  QLineEdit* notesEdit() const { return notes_; }
  QPushButton* logButton() const { return log_; }
  // The amount field of an allocation, or null.
  QLineEdit* allocationField(const QString& allocationId) const;
  QDateTime payDate() const { return payDate_; }
  void setPayDate(const QDateTime& date);

  ModalOverlay* pickDate();
  void logPaycheck();

 private:
  // The first amount that stops the log, marked with its message (none: the marks go).
  std::optional<std::pair<QWidget*, QString>> markAmountProblem();
  void load();
  void buildForm();
  void grossChanged(const QString& text);
  void setSaving(bool saving);

  QString presetId_;
  std::optional<PaycheckPreset> preset_;
  std::vector<PaycheckAllocation> allocations_;
  QHash<QString, QLineEdit*> fields_;
  QDateTime payDate_;
  bool loading_ = true;
  bool saving_ = false;
  QLabel* title_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* spinner_ = nullptr;
  FormTextInput* gross_ = nullptr;
  FormTextInput* net_ = nullptr;
  QLineEdit* source_ = nullptr;
  QLineEdit* notes_ = nullptr;
  QPushButton* dateButton_ = nullptr;
  QPushButton* log_ = nullptr;
  BusySpinner* logSpinner_ = nullptr;
};

}  // namespace cw
