#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/models/builder_session.h"

// What the discovery cards show and accept, apart from their widgets.
namespace cw::discovery {

// No decimals when whole, else exactly two, no separators: 1500 "1500",
// 1500.5 "1500.50"; empty when absent.
QString fmtAmount(const std::optional<double>& value);
// Exactly two decimals; empty when absent.
QString fmtRate(const std::optional<double>& value);

// Commas dropped, then a decimal number; absent when it does not read as one.
std::optional<double> readAmount(const QString& text);
// Trimmed, a decimal number; absent otherwise.
std::optional<double> readDecimal(const QString& text);
// Trimmed, a whole number clamped to 1..31; absent otherwise.
std::optional<int> readDueDay(const QString& text);

// Digits with at most one "." and at most `maxDecimals` after it; empty passes.
bool acceptsAmountText(const QString& text, int maxDecimals = 2);
// One or two digits up to 31 (0 passes: the commit clamps it); empty passes.
bool acceptsDueDayText(const QString& text);

// "Savings", "Money Market", "CD", else "Checking".
QString bankSubtypeLabel(const std::optional<QString>& subtype);
// A bank account of these subtypes is listed with the savings accounts.
bool isSavingsSubtype(const std::optional<QString>& subtype);
QString investmentSubtypeLabel(const std::optional<QString>& subtype);
QString loanTypeLabel(const std::optional<QString>& loanType);
// The first character upper-cased, the rest as is; empty stays empty.
QString capitalize(const QString& text);

// The controllers a card keeps, one text each.
enum class CardField { none, balance, creditLimit, dueDay, apr, monthlyPayment, totalContributions };

// One chip of the preview row. An in-place chip names its field (its value
// is the field's text); a read-only chip carries its value ("--" when missing).
struct PreviewChipSpec {
  QString label;
  QString value;
  CardField field = CardField::none;
  QString prefix;
  QString suffix;
  int width = 0;
  bool operator==(const PreviewChipSpec&) const = default;
};

// The chips of an account, in order. Whether a loan or investment amount is
// in place depends on its value now.
std::vector<PreviewChipSpec> previewChips(const DiscoveredAccount& account);

// Category hint, else site name, else "", lower-cased, ":", percent, ":", unit.
QString rewardKey(const CcRewardRateInput& rate);
bool hasDuplicateRewards(const std::vector<CcRewardRateInput>& rates);
// One flag per rate: its key is shared (every rate of a shared key is marked).
std::vector<bool> duplicateRewardMarks(const std::vector<CcRewardRateInput>& rates);
// "1 reward", "2 rewards".
QString rewardsCountText(int count);
// Category hint, else site name, else "Everything Else".
QString rewardRowLabel(const CcRewardRateInput& rate);
// "3x pts", "1.5%", "2x mi".
QString rateLabel(const CcRewardRateInput& rate);

// The account types in tab order: the four known ones in fixed order, then
// the others as they first occur; each only when it has an account.
std::vector<QString> discoveryTypes(const std::vector<DiscoveredAccount>& accounts);
// "Banks", "Cards", "Investments", "Loans", else the key itself.
QString typeTabLabel(const QString& type);
// The add button under a tab's cards; empty for "bank" (its sections add).
QString typeAddLabel(const QString& type);

// The named values a form hands back in its configure mode.
struct DiscoveryFormValues {
  QString name;
  std::optional<QString> accountType;  // bank subtype, investment type
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;
  std::optional<double> apy;
  std::optional<double> balance;  // bank, loan
  std::optional<QString> lastFour;
  std::optional<double> apr;
  std::optional<int> dueDay;
  std::optional<int> statementDay;  // a card's closing day
  std::optional<QString> cardNetwork;
  std::optional<double> creditLimit;
  std::optional<QString> loanType;
  std::optional<double> principal;
  std::optional<double> minPayment;
  std::optional<double> currentValue;  // investment
  std::optional<double> totalContributions;
  bool operator==(const DiscoveryFormValues&) const = default;
};

// A card's statement closing day: the one set for it, else the day of the
// statement's closing date when a statement gave its balance.
std::optional<int> cardStatementDay(const DiscoveredAccount& account);

// A hand-added account of that tab type (configured at once) from the form's values.
DiscoveredAccount manualDiscovery(const QString& type, const DiscoveryFormValues& values);

}  // namespace cw::discovery
