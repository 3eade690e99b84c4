/*
 * Checks the investment account sheet's input and builds drafts from it, and translates between
 * the broker picker's ids and the broker names that drafts store. A stored name becomes a picker
 * selection through brokerSelectionFor; on submit brokerValueOf turns the selection into a name or
 * "__other__", which buildInvDraft resolves with the typed text. All functions work on their
 * arguments alone.
 */
#include "features/onboarding/step8_investment_accounts/investment_accounts_actions.h"

#include "shared/utils/amount_parser.h"
#include "shared/utils/credit_card_validators.h"
#include "shared/utils/text_values.h"

namespace cw {

std::optional<QString> validateInvestmentAmount(const QString& text) {
  // The same rule as a card fee: blank, or a readable amount of 0 or more.
  return validateFee(text);
}

std::optional<QString> validateInvestmentAccountName(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter an account name");
  return std::nullopt;
}

std::optional<QString> resolveBrokerage(const std::optional<QString>& brokerValue, const QString& typedName) {
  // No broker at all also differs from "__other__", so none passes through and the typed name is
  // ignored.
  if (brokerValue != kOtherBroker) return brokerValue;
  return trimmedOrNone(typedName);
}

InvDraft buildInvDraft(const std::optional<QString>& accountType, const std::optional<QString>& brokerValue,
                       const QString& currentValueText, const QString& typedBroker, const QString& name,
                       const QString& notesText, const QString& totalInvestedText, bool track401k, bool trackCrypto) {
  InvDraft d;
  d.name = name;
  d.institution = resolveBrokerage(brokerValue, typedBroker);
  d.accountType = accountType;
  d.notes = trimmedOrNone(notesText);
  d.track401k = track401k;
  d.trackCrypto = trackCrypto;
  // A value of 0 counts as not given: "0" leaves the balance none, and the handler then records no
  // snapshot, while "250" gives 250.
  if (const auto value = tryParseAmount(currentValueText); value && *value > 0) d.balance = *value;
  d.totalContributions = tryParseAmount(totalInvestedText).value_or(0);
  return d;
}

BrokerSelection brokerSelectionFor(const std::optional<QString>& institution,
                                   const std::vector<FinancialInstitution>& brokers) {
  if (!institution) return {};
  // The comparison is exact, including case. A name that differs in any character opens as a typed
  // broker with its text preserved.
  for (const FinancialInstitution& b : brokers)
    if (b.name == *institution) return {b.id, QString()};
  return {kOtherBroker, *institution};
}

std::optional<QString> brokerValueOf(const std::optional<QString>& selectedId,
                                     const std::vector<FinancialInstitution>& brokers) {
  // "__other__" has to pass before the lookup, as it is no listed id and would otherwise come out
  // as none.
  if (!selectedId || *selectedId == kOtherBroker) return selectedId;
  for (const FinancialInstitution& b : brokers)
    if (b.id == *selectedId) return b.name;
  return std::nullopt;
}

// Without a type both flags are cleared. Neither flag is ever switched on here; the matching type
// just leaves its flag as it was.
void applyInvestmentType(const std::optional<QString>& type, bool& track401k, bool& trackCrypto) {
  if (type != QStringLiteral("401k")) track401k = false;
  if (type != QStringLiteral("crypto")) trackCrypto = false;
}

QStringList investmentTileParts(const InvDraft& d) {
  return {d.institution.value_or(QString()), d.accountTypeLabel().value_or(QString())};
}

}  // namespace cw
