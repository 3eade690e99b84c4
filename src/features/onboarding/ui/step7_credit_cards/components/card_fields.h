#pragma once

#include <QComboBox>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step7_credit_cards/credit_cards_actions.h"

class QLabel;
class QVBoxLayout;

namespace cw {

class CardAutoPay;
class CardSwatchPicker;
class ChipOptionPicker;
class DaySlider;
class DecoratedField;
class OnboardingTextField;
class SegmentedButton;

// Both field groups leave the choices to the sheet: a change goes out as an
// edit of the sheet's choices, and show() draws the choices it is given.
using CardChoiceEdit = std::function<void(const std::function<void(CardChoices&)>& edit)>;

// The fields every card shows: name, issuing bank (with the typed name under
// "Other"), network and last four digits.
class CardBasicFields : public QWidget {
  Q_OBJECT
 public:
  explicit CardBasicFields(CardChoiceEdit onChange, QWidget* parent = nullptr);
  OnboardingTextField* nameField() const { return name_; }
  OnboardingTextField* bankNameField() const { return bankName_; }
  OnboardingTextField* lastFourField() const { return lastFour_; }
  ChipOptionPicker* networkPicker() const { return network_; }
  QLabel* institutionError() const { return institutionError_; }
  QLabel* networkError() const { return networkError_; }

  void show(const CardChoices& choices, const std::vector<FinancialInstitution>& institutions);
  void readTexts(CardTexts& texts) const;
  void writeTexts(const CardTexts& texts);
  bool validate(const CardChoices& choices);

 private:
  CardChoiceEdit onChange_;
  std::optional<QString> shownInstId_;
  std::vector<FinancialInstitution> shownInstitutions_;
  bool pickerBuilt_ = false;
  OnboardingTextField* name_;
  QVBoxLayout* pickerSlot_;
  QLabel* institutionError_;
  OnboardingTextField* bankName_;
  ChipOptionPicker* network_;
  QLabel* networkError_;
  OnboardingTextField* lastFour_;
};

// "Select month" and the twelve months; opening it with no month picks January.
class FeeMonthBox : public QComboBox {
  Q_OBJECT
 public:
  explicit FeeMonthBox(QWidget* parent = nullptr);
  void setMonth(std::optional<int> month);
  std::optional<int> month() const;
  void showPopup() override;

 Q_SIGNALS:
  void monthChosen(std::optional<int> month);
};

// The optional settings: APR, fee, balance, limit, due day, spending alert,
// auto-pay, reminder days and colour.
class CardAdvancedFields : public QWidget {
  Q_OBJECT
 public:
  explicit CardAdvancedFields(CardChoiceEdit onChange, QWidget* parent = nullptr);
  OnboardingTextField* aprField() const { return apr_; }
  SegmentedButton* feeTypeControl() const { return feeType_; }
  OnboardingTextField* feeField() const { return fee_; }
  FeeMonthBox* feeMonthBox() const { return feeMonth_; }
  DecoratedField* feeMonthField() const { return feeMonthField_; }
  // The fee-day slider of the fee type shown (its label names the month for an annual fee).
  DaySlider* feeDaySlider() const;
  OnboardingTextField* openingBalanceField() const { return opening_; }
  OnboardingTextField* creditLimitField() const { return limit_; }
  DaySlider* dueDaySlider() const { return dueDay_; }
  OnboardingTextField* spendingAlertField() const { return alert_; }
  CardAutoPay* autoPay() const { return autoPay_; }
  OnboardingTextField* reminderDaysField() const { return reminder_; }
  CardSwatchPicker* swatches() const { return swatches_; }

  void show(const CardChoices& choices);
  void readTexts(CardTexts& texts) const;
  void writeTexts(const CardTexts& texts);
  bool validate(const CardChoices& choices);

 private:
  void refreshFeeHelper();

  CardChoiceEdit onChange_;
  QString feeTypeShown_ = QStringLiteral("none");
  QString dueDayText_;
  QString feeDayText_;
  OnboardingTextField* apr_;
  SegmentedButton* feeType_;
  QWidget* feeBox_;
  OnboardingTextField* fee_;
  QWidget* monthBox_;
  FeeMonthBox* feeMonth_;
  DecoratedField* feeMonthField_;
  DaySlider* feeDayMonthly_;
  DaySlider* feeDayAnnual_;
  OnboardingTextField* opening_;
  OnboardingTextField* limit_;
  DaySlider* dueDay_;
  OnboardingTextField* alert_;
  CardAutoPay* autoPay_;
  OnboardingTextField* reminder_;
  CardSwatchPicker* swatches_;
};

}  // namespace cw
