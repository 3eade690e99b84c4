#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "core/database/tables/merchant_category_map_table.h"
#include "features/transactions/transaction_draft.h"
#include "shared/finance/transaction_save_handler.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;

// What a form's save reports back: an error text, or nothing when it ended
// without one (saved, or skipped at the duplicate question).
using FormSaveDone = std::function<void(std::optional<QString> error)>;

// The parts the bank and card forms share: merchant with its learned
// category, amount, date, category, notes and the submit button.
class TransactionFormBase : public QWidget {
  Q_OBJECT
 public:
  // Delay between the last keystroke in the merchant field and its lookup.
  static int merchantDebounceMs;

  ~TransactionFormBase() override;

  QLineEdit* merchantEdit() const { return merchant_; }
  QLineEdit* amountEdit() const { return amount_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QPushButton* submitButton() const { return submit_; }
  const std::optional<QString>& categoryId() const { return categoryId_; }
  QDateTime date() const { return date_; }
  bool isSaving() const { return saving_; }
  const std::optional<MerchantCategoryMapData>& suggestion() const { return suggestion_; }

  void setCategories(std::vector<Category> categories);
  void setDate(const QDateTime& date);
  void pickCategory();
  // As a pick in the category picker.
  void chooseCategory(const QString& id) { onCategoryPicked(id); }
  void pickDate();
  void acceptSuggestion();
  // After a successful save the form leaves the draft as the save cleared it.
  void markSaved() { saved_ = true; }
  virtual void fillFrom(const ParsedRecord& record) = 0;
  virtual void handleSave() = 0;

 protected:
  TransactionFormBase(const QString& merchantHint, bool allowNegative, const QString& merchant, const QString& amount,
                      const QString& notes, std::optional<QString> categoryId, QDateTime date,
                      std::vector<Category> categories, QWidget* parent);

  // Lays the variable parts out again from the state.
  virtual void refresh();
  virtual void onCategoryPicked(const QString& id);

  // Field messages shown; true when merchant and amount are valid. The
  // amount's check is the form's own; after a refusal both are checked again
  // as the user mends them.
  using AmountCheck = std::function<std::optional<QString>(const QString& text)>;
  bool validateFields(AmountCheck amountCheck);
  void setSaving(bool on);
  void setSubmitText(const QString& text);
  void setMerchantText(const QString& text);
  std::function<bool()> stillShown() const;
  // Runs the save; an error is said as "Error: " + text.
  void runSave(const std::function<void(FormSaveDone)>& save);

  QWidget* merchantBlock() const { return merchantBlock_; }
  QWidget* suggestionBlock() const { return suggestionBlock_; }
  QWidget* amountBlock() const { return amountBlock_; }
  QWidget* dateBlock() const { return dateBlock_; }
  QWidget* categoryBlock() const { return categoryBlock_; }
  QWidget* notesBlock() const { return notesBlock_; }
  QWidget* submitBlock() const { return submitBlock_; }
  QLabel* amountHelper() const { return amountHelper_; }
  QString trimmedNotesOrNone() const;
  bool wasSaved() const { return saved_; }

  std::vector<Category> categories_;
  std::optional<QString> categoryId_;
  QDateTime date_;
  const int draftGeneration_ = TransactionDraft::generation();

 private:
  void onMerchantChanged(const QString& text);
  void lookupMerchant(const QString& trimmed);

  QLineEdit* merchant_ = nullptr;
  QLabel* merchantError_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* amountError_ = nullptr;
  QLabel* amountHelper_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* submit_ = nullptr;
  BusySpinner* spinner_ = nullptr;
  QString submitText_;
  QWidget* merchantBlock_ = nullptr;
  QWidget* suggestionBlock_ = nullptr;
  QWidget* amountBlock_ = nullptr;
  QWidget* dateBlock_ = nullptr;
  QWidget* categoryBlock_ = nullptr;
  QWidget* notesBlock_ = nullptr;
  QWidget* submitBlock_ = nullptr;
  QTimer merchantDebounce_;
  QString pendingLookup_;
  bool settingMerchant_ = false;
  bool saving_ = false;
  bool saved_ = false;
  std::optional<MerchantCategoryMapData> suggestion_;
  bool suggestionDismissed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  AmountCheck amountCheck_;
};

// Empties the box's layout and gives it a fresh one with the widgets.
void refill(QWidget* box, const std::vector<QWidget*>& widgets, int topGap = 0);

}  // namespace cw
