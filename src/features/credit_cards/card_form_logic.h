#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "features/credit_cards/reward_rates_logic.h"

// The card form's rules that need no window: what it stores for the typed
// values, what it hands back in configure mode, and the interest estimate.
namespace cw {

class AppDatabase;

inline constexpr int kCardReminderDefaultDays = 3;

// Everything the form holds, as typed; texts are the fields' raw texts.
struct CardFormInput {
  QString name;
  QString lastFour;
  QString customIssuer;
  QString feeText;
  QString creditLimitText;
  QString balanceOwedText;  // configure mode only, when the caller asks for it
  QString alertText;
  QString budgetText;
  QString fixedAutoPayText;
  std::optional<double> aprPercent;
  std::optional<int> dueDay;
  std::optional<int> statementDay;
  int reminderDays = kCardReminderDefaultDays;
  QString feeType = QStringLiteral("none");  // "none", "monthly", "annual"
  std::optional<int> feeMonth;
  std::optional<int> feeDay;
  QString autoPayType = QStringLiteral("none");  // "none", "minimum", "full", "fixed"
  std::optional<QString> cardColor;
  std::optional<QString> cardNetwork;
  std::optional<QString> institutionId;
};

// The stored values: APR as a fraction, fee month only for an annual fee,
// fee day for a monthly or annual one, the auto-pay amount only for
// "fixed", and "none" types as no value. Amounts that do not parse are none.
NewCreditCard newCardFrom(const CardFormInput& input);
// The same values for an edit; budget and statement day are always written
// (also when none) and the issuer is left as stored.
CreditCardUpdate cardUpdateFrom(const QString& cardId, const CardFormInput& input);

// The form's fields filled from a saved card.
CardFormInput cardFormInputFrom(const CreditCardWithStats& card);
// Advanced options start open unless the card has no fee, auto-pay "none"
// and 3 reminder days.
bool advancedStartsOpen(const CreditCardWithStats& card);

// The issuer a save links: for the local bank with a typed name, the
// visible institution of that name or a new one; otherwise as chosen.
std::optional<QString> resolveCardIssuer(AppDatabase& db, const std::optional<QString>& institutionId,
                                         const QString& customIssuer);

// Adds the card, its issuer and its pending rates (site name = label, no
// category) in one transaction: a failure leaves none of them. Returns the id.
QString insertCardWithRates(AppDatabase& db, const CardFormInput& input, const std::vector<PendingRewardRate>& rates);
void updateCardFromForm(AppDatabase& db, const QString& cardId, const CardFormInput& input);

// What configure mode hands back instead of writing.
struct ConfiguredCard {
  QString name;
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;
  std::optional<double> apr;  // percent, as shown
  std::optional<int> dueDay;
  std::optional<int> statementDay;  // the statement's closing day
  std::optional<QString> lastFour;
  std::optional<QString> cardNetwork;
  std::optional<double> creditLimit;
  std::optional<double> balanceOwed;  // what the card owes now; none when not asked or left empty
  std::optional<QString> cardColor;
  std::optional<std::vector<PendingRewardRate>> rewards;  // none when empty
  bool operator==(const ConfiguredCard&) const = default;
};
ConfiguredCard configuredCardFrom(const CardFormInput& input, const std::optional<QString>& institutionName,
                                  const std::vector<PendingRewardRate>& rates);

// "Enter a valid fixed auto-pay amount" when the type is "fixed" and the
// amount is not above 0.
std::optional<QString> fixedAutoPayRefusal(const CardFormInput& input);

// The interest `months` months add to a balance nothing is paid on, the
// monthly rate APR / 100 / 12 charged each month on what is then owed:
// balance × ((1 + rate)^months − 1). None when any text is not a number
// (months must be whole).
struct InterestEstimate {
  double interest = 0.0;
  double total = 0.0;
};
std::optional<InterestEstimate> estimateInterest(const QString& balanceText, const QString& aprText,
                                                 const QString& monthsText);

// The interest screen's example of paying a card down: $1,000 at 24 % APR
// paid $25 a month, then $100 a month, with the time and the interest the
// payoff arithmetic gives (time in months under two years, else in years;
// interest to the nearest $10).
QString minimumPaymentTrapText();
// The APR field's text for a fraction: 0.2499 -> "24.99", 0.2 -> "20.00".
QString aprPercentText(double fraction);

}  // namespace cw
