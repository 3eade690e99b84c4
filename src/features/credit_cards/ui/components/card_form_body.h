#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/financial_institutions_table.h"
#include "features/credit_cards/card_form_logic.h"
#include "shared/widgets/slider_field.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class ApySlider;
class BusySpinner;
class CardAutoPay;
class CardSwatchPicker;
class DaySlider;
class DecoratedField;
class SegmentedButton;

// "Payment Reminder" with "N days before due", 1 to 14 days.
class ReminderSlider : public SliderField {
  Q_OBJECT
 public:
  explicit ReminderSlider(int days, QWidget* parent = nullptr);
  void setDays(int days);
  int days() const { return days_; }
  static QString daysText(int days);

 Q_SIGNALS:
  void changed(int days);

 protected:
  void onMoved(int position) override;

 private:
  int days_;
  QLabel* text_;
};

// One rate of a card not saved yet: its value badge, label, notes and a
// remove button.
class PendingRateTile : public QWidget {
  Q_OBJECT
 public:
  PendingRateTile(const PendingRewardRate& rate, std::function<void()> onRemove, QWidget* parent = nullptr);
};

// What the body shows beyond its text fields; the screen owns it.
struct CardFormBodyState {
  CardFormInput input;  // its texts are ignored: the body's fields hold them
  std::vector<FinancialInstitution> institutions;
  std::vector<FinancialInstitution> recentInstitutions;
  std::vector<PendingRewardRate> pendingRates;
  bool saving = false;
  bool showAdvanced = false;
};

struct CardFormBodyCallbacks {
  std::function<void(std::optional<double>)> aprChanged;
  std::function<void(std::optional<int>)> dueDayChanged;
  std::function<void(std::optional<int>)> statementDayChanged;
  std::function<void(int)> reminderDaysChanged;
  std::function<void(const QString&)> feeTypeChanged;
  std::function<void(std::optional<int>)> feeMonthChanged;
  std::function<void(std::optional<int>)> feeDayChanged;
  std::function<void(const QString&)> autoPayTypeChanged;
  std::function<void(std::optional<QString>)> colorChanged;
  std::function<void(std::optional<QString>)> networkChanged;
  std::function<void(std::optional<QString>)> institutionChanged;
  std::function<void(int)> removePendingRate;
  std::function<void()> toggleAdvanced;
  std::function<void()> managePendingRates;
  std::function<void()> editRewards;
  std::function<void()> learnInterest;
  std::function<void()> save;
};

// The card form's fields, laid out from the state the screen gives it. The
// text fields live here for the form's life; the rest is redrawn by show().
class CardFormBody : public QWidget {
  Q_OBJECT
 public:
  struct Mode {
    bool showAsEdit = false;
    bool configuring = false;
    std::optional<CreditCardWithStats> card;  // a saved card being edited
    bool askBalanceOwed = false;              // configure mode: the "Balance owed" field
  };
  CardFormBody(Mode mode, CardFormBodyCallbacks callbacks, QWidget* parent = nullptr);

  void show(const CardFormBodyState& state);
  // Field messages shown; true when every shown field is valid.
  bool validate();
  // The texts typed, copied into the input.
  void readTexts(CardFormInput& input) const;
  void fillTexts(const CardFormInput& input);

  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* lastFourEdit() const { return lastFour_; }
  QLineEdit* customIssuerEdit() const { return customIssuer_; }
  QLineEdit* feeEdit() const { return fee_; }
  QLineEdit* creditLimitEdit() const { return limit_; }
  QLineEdit* balanceOwedEdit() const { return balanceOwed_; }
  QLineEdit* alertEdit() const { return alert_; }
  QLineEdit* budgetEdit() const { return budget_; }
  QLineEdit* fixedAutoPayEdit() const { return fixedAutoPay_; }
  QComboBox* networkBox() const { return network_; }
  QComboBox* feeMonthBox() const { return feeMonth_; }
  ApySlider* aprSlider() const { return apr_; }
  SegmentedButton* feeTypes() const { return feeTypes_; }
  CardAutoPay* autoPay() const { return autoPay_; }
  ReminderSlider* reminderSlider() const { return reminder_; }
  QPushButton* submitButton() const { return submit_; }
  // The help line under the fee field ("= $150.00/yr"), or empty.
  QString feeHelperShown() const;
  QString fieldError(const QString& field) const;
  // "Please select an issuer" under the issuer's chips, marking them (empty: none).
  void showIssuerError(const QString& message);

 private:
  void rebuildInstitutions(const CardFormBodyState& state);
  void rebuildPendingRates(const CardFormBodyState& state);
  void updateFeeHelper();

  Mode mode_;
  CardFormBodyCallbacks cb_;
  QString feeType_ = QStringLiteral("none");
  bool showAdvanced_ = false;
  bool updating_ = false;

  QLineEdit* name_ = nullptr;
  QLineEdit* lastFour_ = nullptr;
  QLineEdit* customIssuer_ = nullptr;
  QLineEdit* fee_ = nullptr;
  QLineEdit* limit_ = nullptr;
  QLineEdit* balanceOwed_ = nullptr;
  QLineEdit* alert_ = nullptr;
  QLineEdit* budget_ = nullptr;
  QLineEdit* fixedAutoPay_ = nullptr;
  DecoratedField* nameBox_ = nullptr;
  DecoratedField* lastFourBox_ = nullptr;
  DecoratedField* customIssuerBox_ = nullptr;
  DecoratedField* networkField_ = nullptr;
  DecoratedField* feeBox_ = nullptr;
  DecoratedField* limitBox_ = nullptr;
  DecoratedField* alertBox_ = nullptr;
  QVBoxLayout* institutionSlot_ = nullptr;
  QWidget* issuerGroup_ = nullptr;
  QLabel* issuerError_ = nullptr;
  QComboBox* network_ = nullptr;
  ApySlider* apr_ = nullptr;
  DaySlider* dueDay_ = nullptr;
  DaySlider* statementDay_ = nullptr;
  CardSwatchPicker* swatches_ = nullptr;
  QLabel* advancedArrow_ = nullptr;
  QWidget* advanced_ = nullptr;
  SegmentedButton* feeTypes_ = nullptr;
  DaySlider* monthlyFeeDay_ = nullptr;
  QWidget* annualBox_ = nullptr;
  QComboBox* feeMonth_ = nullptr;
  QWidget* annualDayBox_ = nullptr;
  QLabel* annualDayText_ = nullptr;
  QSlider* annualDay_ = nullptr;
  CardAutoPay* autoPay_ = nullptr;
  ReminderSlider* reminder_ = nullptr;
  QWidget* ratesBlock_ = nullptr;
  QPushButton* ratesButton_ = nullptr;
  QVBoxLayout* ratesList_ = nullptr;
  QPushButton* submit_ = nullptr;
  BusySpinner* spinner_ = nullptr;
};

}  // namespace cw
