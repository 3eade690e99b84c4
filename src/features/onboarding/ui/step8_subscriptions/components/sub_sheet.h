#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/credit_cards_table.h"
#include "features/onboarding/step8_subscriptions/sub_draft.h"
#include "shared/widgets/form_dialog_helper.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace cw {

class DatePickerRow;
class NotesField;
class OnboardingTextField;

// The form of one subscription. It closes with a SubDraft (no id), or with
// nothing on Cancel; it writes nothing. Its account and card choices are
// read once it is shown; until then the payer list is empty.
class SubSheet : public QWidget {
  Q_OBJECT
 public:
  SubSheet(std::optional<SubDraft> initial, bool asDialog, QWidget* parent = nullptr);
  static FormBuilder builder(std::optional<SubDraft> initial);

  OnboardingTextField* nameField() const { return name_; }
  OnboardingTextField* amountField() const { return amount_; }
  OnboardingTextField* intervalField() const { return interval_; }
  NotesField* notesField() const { return notes_; }
  QComboBox* cycleBox() const { return cycle_; }
  QSlider* daySlider() const { return daySlider_; }
  QLabel* dayText() const { return dayText_; }
  DatePickerRow* dateRow() const { return dateRow_; }
  QComboBox* payerBox() const { return payer_; }
  QLabel* payerError() const { return payerError_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }

  QString billingCycle() const { return cycleValue_; }
  int billingDay() const { return billingDay_; }
  QDateTime date() const { return date_; }
  std::optional<QString> accountId() const { return accountId_; }
  std::optional<QString> cardId() const { return cardId_; }
  const std::vector<BankAccountWithSnapshot>& accounts() const { return accounts_; }
  const std::vector<CreditCard>& cards() const { return cards_; }
  // The preview chips' texts, M/D/YYYY.
  QStringList previewTexts() const;

  void setBillingCycle(const QString& cycle);
  void setBillingDay(int day);
  void setDate(const QDateTime& date);
  // "b:<account id>" or "c:<card id>"; each clears the other.
  void choosePayer(const QString& value);
  // The accounts and cards to offer; with nothing chosen the first account is.
  void setChoices(std::vector<BankAccountWithSnapshot> accounts, std::vector<CreditCard> cards);
  bool validate();
  void submit();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void loadChoices();
  void refresh();
  void refreshPreview();
  void refreshPayers();

  std::optional<SubDraft> initial_;
  QString cycleValue_;
  int billingDay_;
  QDateTime date_;
  std::optional<QString> accountId_;
  std::optional<QString> cardId_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::vector<CreditCard> cards_;
  bool loadStarted_ = false;
  OnboardingTextField* name_;
  OnboardingTextField* amount_;
  QComboBox* cycle_;
  QWidget* dayBox_;
  QLabel* dayText_;
  QSlider* daySlider_;
  OnboardingTextField* interval_;
  DatePickerRow* dateRow_;
  QWidget* previewBox_;
  QWidget* chips_;
  QComboBox* payer_;
  QLabel* payerError_;
  NotesField* notes_;
  QPushButton* cancel_;
  QPushButton* submit_;
};

}  // namespace cw
