#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/categories_table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

class CategoryPickerField;
class FormSubmitButton;
class NotesEdit;
class QuickDateRow;

// The override text a charge's own reward percent starts as: "3" when
// whole, else two decimals ("1.50"); empty for none.
QString rewardOverrideText(std::optional<double> percent);
// The typed override: none for a blank or unreadable text (a lone ".").
std::optional<double> parseRewardOverride(const QString& text);
// Field messages of the edit form, nothing when the text passes.
std::optional<QString> chargeMerchantError(const QString& text);
std::optional<QString> chargeAmountError(const QString& text);

// Makes `percent` the card's one "category" rate for the category: the card's
// other rates of that category go, in one transaction with the new one.
void applyRewardRateToCategory(const QString& cardId, const QString& categoryId, double percent);

// Edits one card charge; a paid one only changes its category and notes.
// Closes with true after a write.
class CardDetailEditCharge : public QWidget {
  Q_OBJECT
 public:
  CardDetailEditCharge(const CcChargeRow& charge, bool withHandle, QWidget* parent = nullptr);

  bool isPaid() const { return charge_.status == QLatin1String("paid"); }
  const QDateTime& chargeDate() const { return chargeDate_; }
  const std::optional<QString>& categoryId() const { return categoryId_; }
  void setCategoryId(const std::optional<QString>& id);
  void selectDay(const QDateTime& day);
  QLineEdit* merchantField() const { return merchant_; }
  QLineEdit* amountField() const { return amount_; }
  QLineEdit* rewardField() const { return reward_; }
  NotesEdit* notesField() const { return notes_; }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* suggestButton() const { return suggest_; }

  void save();
  void applyToCategory();
  void aiSuggestCategory();

 private:
  bool validate();
  // The writes of a save; false when a field failed.
  bool saveCore();
  void setSaving(bool saving);
  void updateApply();
  void showCategory();

  CcChargeRow charge_;
  QDateTime chargeDate_;
  std::optional<QString> categoryId_;
  std::vector<Category> categories_;
  bool saving_ = false;
  bool aiAvailable_ = false;
  bool suggesting_ = false;

  QLineEdit* merchant_ = nullptr;
  QLabel* merchantError_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* amountError_ = nullptr;
  QuickDateRow* dates_ = nullptr;
  CategoryPickerField* category_ = nullptr;
  QPushButton* suggest_ = nullptr;
  NotesEdit* notes_ = nullptr;
  QLineEdit* reward_ = nullptr;
  QPushButton* apply_ = nullptr;
  FormSubmitButton* submit_ = nullptr;
};

// Opens the edit form: a dialog at most 480 wide from 600, else a sheet.
// onDone gets true when the charge was written.
void showCcChargeEdit(QWidget* context, const CcChargeRow& charge, std::function<void(bool saved)> onDone = {});

}  // namespace cw
