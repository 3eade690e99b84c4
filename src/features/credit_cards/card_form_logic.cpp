/*
 * Translates the card form between typed text, stored records and the value handed back in
 * configure mode. Saving goes from CardFormInput through one shared field mapping into an insert
 * or update record, after the issuer has been resolved inside the same transaction; opening a
 * saved card runs the mapping backwards. APR changes unit on the way, a percent in the form and a
 * fraction in storage. The rest checks the fixed auto-pay amount and works out the interest
 * figures and texts.
 */
#include "features/credit_cards/card_form_logic.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/accounts/bank_account_form_logic.h"
#include "core/utils/currency_formatter.h"
#include "shared/finance/payoff_math.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

namespace {

// An empty type and "none" both become no value; cardFormInputFrom() turns no value back into
// "none".
std::optional<QString> noneAsNull(const QString& type) {
  if (type.isEmpty() || type == QLatin1String("none")) return std::nullopt;
  return type;
}

std::optional<qint64> wide(const std::optional<int>& v) {
  if (!v) return std::nullopt;
  return qint64(*v);
}

std::optional<int> narrow(const std::optional<qint64>& v) {
  if (!v) return std::nullopt;
  return int(*v);
}

QString cardAmountText(const std::optional<double>& v) { return v ? ThousandsInputFormatter::format(*v) : QString(); }

// The part an insert and an update have in common, so a field added here reaches both.
CreditCardFields fieldsFrom(const CardFormInput& in) {
  CreditCardFields f;
  f.name = in.name.trimmed();
  f.institutionId = in.institutionId;
  f.lastFour = trimmedOrNone(in.lastFour);
  f.dueDay = wide(in.dueDay);
  // 24.99 typed is stored as 0.2499; an empty APR stays unset and does not become 0.
  if (in.aprPercent) f.apr = *in.aprPercent / 100.0;
  f.creditLimit = tryParseAmount(in.creditLimitText);
  f.cardColor = in.cardColor;
  f.cardNetwork = in.cardNetwork;
  // Any other type leaves all the fee fields unset, so an amount still standing in the box after
  // switching to "none" is not stored.
  const bool hasFee = in.feeType == QLatin1String("monthly") || in.feeType == QLatin1String("annual");
  if (hasFee) {
    f.annualFee = tryParseAmount(in.feeText);
    f.feeType = in.feeType;
    f.feeDay = wide(in.feeDay);
    if (in.feeType == QLatin1String("annual")) f.feeMonth = wide(in.feeMonth);
  }
  f.spendingAlertLimit = tryParseAmount(in.alertText);
  f.autoPayType = noneAsNull(in.autoPayType);
  if (in.autoPayType == QLatin1String("fixed")) f.autoPayAmount = tryParseAmount(in.fixedAutoPayText);
  f.reminderDaysBefore = in.reminderDays;
  return f;
}

}  // namespace

NewCreditCard newCardFrom(const CardFormInput& input) {
  NewCreditCard c;
  // Assigns just the CreditCardFields base of the record; budget and statement day are not set by
  // the shared mapping and follow separately.
  static_cast<CreditCardFields&>(c) = fieldsFrom(input);
  c.monthlyBudget = tryParseAmount(input.budgetText);
  c.statementDay = wide(input.statementDay);
  return c;
}

CreditCardUpdate cardUpdateFrom(const QString& cardId, const CardFormInput& input) {
  CreditCardUpdate u;
  static_cast<CreditCardFields&>(u) = fieldsFrom(input);
  u.id = cardId;
  u.monthlyBudget = tryParseAmount(input.budgetText);
  u.statementDay = wide(input.statementDay);
  return u;
}

// The typed issuer and the balance owed stay empty, as they are not filled from the card.
CardFormInput cardFormInputFrom(const CreditCardWithStats& card) {
  CardFormInput in;
  in.name = card.name;
  in.lastFour = card.lastFour.value_or(QString());
  if (card.apr) in.aprPercent = *card.apr * 100.0;
  in.dueDay = narrow(card.dueDay);
  in.statementDay = narrow(card.statementDay);
  in.budgetText = cardAmountText(card.monthlyBudget);
  in.creditLimitText = cardAmountText(card.creditLimit);
  in.alertText = cardAmountText(card.spendingAlertLimit);
  in.fixedAutoPayText = cardAmountText(card.autoPayAmount);
  in.autoPayType = card.autoPayType.value_or(QStringLiteral("none"));
  in.reminderDays = int(card.autoPayDaysBefore);
  in.institutionId = card.institutionId;
  in.cardNetwork = card.cardNetwork;
  in.cardColor = card.cardColor;
  // The amount decides whether there is a fee at all: without one the type keeps its default
  // "none", and with one but no stored type it reads as "annual".
  if (card.annualFee) {
    in.feeType = card.feeType.value_or(QStringLiteral("annual"));
    in.feeText = cardAmountText(card.annualFee);
    in.feeMonth = narrow(card.feeMonth);
    in.feeDay = narrow(card.feeDay);
  }
  return in;
}

// One departure is enough: a card with no fee and no auto-pay but 5 reminder days starts open.
bool advancedStartsOpen(const CreditCardWithStats& card) {
  const bool plain = !card.annualFee && card.autoPayType.value_or(QStringLiteral("none")) == QLatin1String("none") &&
                     card.autoPayDaysBefore == kCardReminderDefaultDays;
  return !plain;
}

std::optional<QString> resolveCardIssuer(AppDatabase& db, const std::optional<QString>& institutionId,
                                         const QString& customIssuer) {
  const QString typed = customIssuer.trimmed();
  // Both conditions are needed. A blank name keeps the local bank itself, and a name left over
  // from before another bank was chosen is ignored.
  if (institutionId == QLatin1String(kLocalBankInstitutionId) && !typed.isEmpty())
    return institutionsDao(db).insertInstitutionIfAbsent(typed, QLatin1String(kTypedInstitutionColor));
  return institutionId;
}

// The order follows the ids: the issuer's is needed by the card, and the card's by each rate.
QString insertCardWithRates(AppDatabase& db, const CardFormInput& input, const std::vector<PendingRewardRate>& rates) {
  return db.transaction([&] {
    CardFormInput resolved = input;
    resolved.institutionId = resolveCardIssuer(db, input.institutionId, input.customIssuer);
    CreditCardsDao& dao = creditCardsDao(db);
    const QString id = dao.insertCard(newCardFrom(resolved));
    for (const PendingRewardRate& r : rates) {
      NewRewardRate rate;
      rate.cardId = id;
      rate.rewardType = r.rewardType;
      rate.rewardPercent = r.rewardPercent;
      rate.siteName = r.label;
      rate.notes = r.notes;
      rate.rewardUnit = r.rewardUnit;
      dao.insertRewardRate(rate);
    }
    return id;
  });
}

// The issuer is resolved inside the transaction, so a failed update does not leave a new
// institution behind. Reward rates are not touched.
void updateCardFromForm(AppDatabase& db, const QString& cardId, const CardFormInput& input) {
  db.transaction([&] {
    CardFormInput resolved = input;
    resolved.institutionId = resolveCardIssuer(db, input.institutionId, input.customIssuer);
    creditCardsDao(db).updateCard(cardUpdateFrom(cardId, resolved));
  });
}

// Writes nothing and does not resolve a typed issuer. APR stays a percent here, 24.99 and not
// 0.2499 as in the stored records.
ConfiguredCard configuredCardFrom(const CardFormInput& input, const std::optional<QString>& institutionName,
                                  const std::vector<PendingRewardRate>& rates) {
  ConfiguredCard c;
  c.name = input.name.trimmed();
  c.institutionId = input.institutionId;
  c.institutionName = institutionName;
  c.apr = input.aprPercent;
  c.dueDay = input.dueDay;
  c.statementDay = input.statementDay;
  c.lastFour = trimmedOrNone(input.lastFour);
  c.cardNetwork = input.cardNetwork;
  c.creditLimit = tryParseAmount(input.creditLimitText);
  c.balanceOwed = tryParseAmount(input.balanceOwedText);
  c.cardColor = input.cardColor;
  if (!rates.empty()) c.rewards = rates;
  return c;
}

// No value means the input is accepted. With "fixed" chosen, an amount that does not parse is
// refused just like 0.
std::optional<QString> fixedAutoPayRefusal(const CardFormInput& input) {
  if (input.autoPayType != QLatin1String("fixed")) return std::nullopt;
  const std::optional<double> v = tryParseAmount(input.fixedAutoPayText);
  if (v && *v > 0) return std::nullopt;
  return QStringLiteral("Enter a valid fixed auto-pay amount");
}

std::optional<InterestEstimate> estimateInterest(const QString& balanceText, const QString& aprText,
                                                 const QString& monthsText) {
  const std::optional<double> balance = tryParseAmount(balanceText);
  const std::optional<double> apr = tryParseAmount(aprText);
  bool ok = false;
  const int months = monthsText.trimmed().toInt(&ok);
  if (!balance || !apr || !ok) return std::nullopt;
  // 24 percent a year is 0.02 a month, so 1000 over 12 months gains about 268.24 and the total is
  // 1268.24.
  const double interest = compoundInterest(*balance, *apr / 100.0 / 12.0, months);
  return InterestEstimate{interest, *balance + interest};
}

QString minimumPaymentTrapText() {
  constexpr double kBalance = 1000;
  constexpr double kAprPercent = 24;
  // Must stay above the first month's interest, 1000 × 0.02 = 20, or the balance would never fall.
  // At 25, only 5 of the first payment reduce the debt.
  constexpr double kMinimum = 25;
  constexpr double kLarger = 100;
  const auto payoff = [](double payment) { return runPayoff(kBalance, kAprPercent / 100 / 12, payment); };
  const auto duration = [](int months) -> QString {
    if (months < 24) return QStringLiteral("about %1 months").arg(months);
    // 82 months are 6.83 years and read "about 7 years"; 23 months would still be given in months.
    return QStringLiteral("about %1 years").arg(std::lround(months / 12.0));
  };
  const auto interest = [](double amount) -> QString {
    // Rounds to tens by dividing first: 1034 gives 103 tens, so 1030.
    return QStringLiteral("~$") + formatCount(std::llround(amount / 10) * 10) + QStringLiteral(" in interest");
  };
  const PayoffRun minimum = payoff(kMinimum);
  const PayoffRun larger = payoff(kLarger);
  const auto dollars = [](double amount) -> QString { return QStringLiteral("$") + formatCount(std::llround(amount)); };
  // The arg() call fills only this first literal. The percent sign after %2 has no digit behind
  // it, so it stays as text.
  return QStringLiteral("Example: %1 balance at %2% APR. Minimum payment = %3.\n\n")
             .arg(dollars(kBalance), QString::number(kAprPercent), dollars(kMinimum)) +
         QStringLiteral("- Paying only the minimum: takes ") + duration(minimum.months) +
         QStringLiteral(" to pay off, costs ") + interest(minimum.totalInterest) + QStringLiteral(".\n") +
         QStringLiteral("- Paying %1/month: paid off in ").arg(dollars(kLarger)) + duration(larger.months) +
         QStringLiteral(", costs ") + interest(larger.totalInterest) +
         QStringLiteral(".\n\nLarger payments dramatically reduce total cost.");
}

// Two decimals are always written and finer rates are rounded, so 0.24999 reads "25.00".
QString aprPercentText(double fraction) { return QString::number(fraction * 100.0, 'f', 2); }

}  // namespace cw
