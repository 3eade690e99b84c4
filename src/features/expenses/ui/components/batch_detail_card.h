#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/categories_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FormRoute;
class FormSubmitButton;
class NotesEdit;

// The card payment sheets open as a dialog from this window width on, else
// as a bottom sheet.
inline constexpr int kBatchSheetBreakpoint = 600;

// Opens a small sheet: a dialog `dialogWidth` wide from 600 on, else a
// bottom sheet. onClosed gets the sheet's result (invalid when dismissed).
FormRoute* openBatchSheet(QWidget* context, int dialogWidth, const std::function<QWidget*(bool asDialog)>& builder,
                          std::function<void(const QVariant&)> onClosed = {});

// The column the small sheets share: a drag handle when asked, the bold title.
QVBoxLayout* makeSheetColumn(QWidget* sheet, const QString& title, bool withHandle);

// Asks the assistant model for a charge's category and writes it. No
// suggestion and failures are said over `context` (failures logged);
// onWritten gets the written id; onFinished runs last in every case.
void autoCategorizeCharge(QWidget* context, const std::vector<Category>& categories, const QString& chargeId,
                          const QString& merchant, std::function<void(const QString& categoryId)> onWritten,
                          std::function<void()> onFinished);

// A muted label on the left, the value right-aligned.
class BatchDetailRow : public QWidget {
  Q_OBJECT
 public:
  BatchDetailRow(const QString& label, const QString& value, QWidget* parent = nullptr);
  QString value() const;

 private:
  QLabel* value_;
};

// Edits the notes of a paid charge; closes with the entered text.
class EditChargeNotesSheet : public QWidget {
  Q_OBJECT
 public:
  EditChargeNotesSheet(QString chargeId, const std::optional<QString>& notes, bool asDialog, QWidget* parent = nullptr);
  NotesEdit* notesEdit() const { return notes_; }
  void save();

 private:
  QString chargeId_;
  NotesEdit* notes_;
  FormSubmitButton* submit_;
};

// Sets or clears a charge's own reward percent; closes with the percent, or
// with -1 when the own percent was cleared.
class EditChargeRewardSheet : public QWidget {
  Q_OBJECT
 public:
  EditChargeRewardSheet(QString chargeId, std::optional<double> ownPercent, std::optional<double> rulePercent,
                        bool asDialog, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  void save();
  void clear();

 private:
  void write(std::optional<double> percent, double result);

  QString chargeId_;
  QLineEdit* field_;
  FormSubmitButton* submit_;
  QPushButton* clear_ = nullptr;
};

// The selected charge in detail, with its notes, own reward percent and,
// when a model is set up, its category chosen by the model. Its values come
// from the row it was made for and then change only by its own actions.
class ChargeDetailInlineCard : public QWidget {
  Q_OBJECT
 public:
  ChargeDetailInlineCard(const CcChargeRow& charge, std::function<void()> onClose, std::function<void()> onChanged,
                         QWidget* parent = nullptr);
  const QString& chargeId() const { return charge_.id; }
  // A reloaded copy of the same charge: its loaded values change, the card's own do not.
  void setCharge(const CcChargeRow& charge);

  FormRoute* editNotes();
  FormRoute* editRewardPercent();
  void autoCategorize();

  const std::optional<QString>& notes() const { return notes_; }
  const std::optional<QString>& categoryName() const { return categoryName_; }
  std::optional<double> manualRewardPercent() const { return manualRewardPercent_; }
  std::optional<double> effectiveRewardPercent() const;
  bool autoCategorizeOffered() const;

 private:
  void render();

  CcChargeRow charge_;
  std::function<void()> onClose_;
  std::function<void()> onChanged_;
  std::optional<QString> notes_;
  std::optional<QString> categoryName_;
  std::optional<double> manualRewardPercent_;
  bool aiAvailable_ = false;
  bool categorizing_ = false;
  std::vector<Category> categories_;
  QVBoxLayout* body_;
};

}  // namespace cw
