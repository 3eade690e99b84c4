/*
 * Holds the logic behind the account discovery card without any widgets: text to and from numbers,
 * labels for stored codes, the chips that preview an account, duplicate reward detection and the
 * account-type tabs. Typed text passes an accepts function while it is edited and a read function
 * when its value is needed. Behaviour branches on the accountType text, and unknown types get a
 * plain fallback. An account entered by hand is turned into the same DiscoveredAccount that the
 * preview uses.
 */
#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/utils/reward_rate_format.h"
#include "features/ai/data/action_plan_dates.h"

namespace cw::discovery {

namespace {

const QString kMissing = QStringLiteral("--");

QString orMissing(const std::optional<QString>& text) { return text ? *text : kMissing; }

// Sets the label and value and leaves the editing members at their defaults.
PreviewChipSpec readOnlyChip(const QString& label, const QString& value) { return {label, value}; }

PreviewChipSpec inPlaceChip(const QString& label, CardField field, int width, const QString& prefix = {},
                            const QString& suffix = {}) {
  // The value stays empty here; the field tells which part of the account the chip edits.
  return {label, {}, field, prefix, suffix, width};
}

QString rateOrMissing(const std::optional<double>& rate) {
  return rate ? fmtRate(rate) + QLatin1Char('%') : kMissing;
}

}  // namespace

// Whole amounts lose their decimals and others get two: 1200 gives "1200" and 1200.5 gives
// "1200.50". There are no thousands separators, so a non-negative result is accepted again by
// acceptsAmountText with two decimals allowed. A missing value gives empty text, not "--".
QString fmtAmount(const std::optional<double>& value) {
  if (!value) return {};
  // Infinity equals its own floor, so the finite test keeps it out of the whole-number branch.
  if (std::isfinite(*value) && *value == std::floor(*value)) return QString::number(*value, 'f', 0);
  return QString::number(*value, 'f', 2);
}

// Two decimals even for whole rates: 4.5 gives "4.50" and 4 gives "4.00".
QString fmtRate(const std::optional<double>& value) { return value ? QString::number(*value, 'f', 2) : QString(); }

// Works on a copy because remove changes the string in place. "1,250.50" is read as 1250.5.
std::optional<double> readAmount(const QString& text) { return readDecimal(QString(text).remove(QLatin1Char(','))); }

std::optional<double> readDecimal(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Qt also parses "inf" and "nan" as numbers, so success alone isn't enough. Empty text fails the
  // conversion and gives none; negative numbers are let through.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> readDueDay(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  // Out-of-range days are pulled to the nearest end, not refused: "0" becomes 1 and "45" becomes
  // 31. Text that is no whole number gives none.
  return std::clamp(v, 1, 31);
}

// Judges text while it is being typed, so unfinished forms such as "", "." and "12." must pass or
// the user couldn't get beyond them. Signs, letters and commas are refused.
bool acceptsAmountText(const QString& text, int maxDecimals) {
  if (text.isEmpty()) return true;
  static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*$"));
  if (!pattern.match(text).hasMatch()) return false;
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  // Counts the characters after the dot. For "12.345" that is 6 - 2 - 1 = 3, refused when
  // maxDecimals is 2.
  return dot < 0 || text.size() - dot - 1 <= maxDecimals;
}

bool acceptsDueDayText(const QString& text) {
  if (text.isEmpty()) return true;
  static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}$"));
  // "0" passes because it may be the start of "05"; readDueDay later lifts a lone 0 to 1.
  return pattern.match(text).hasMatch() && text.toInt() <= 31;
}

// A missing or unknown subtype is labelled as checking, whereas isSavingsSubtype answers false for
// it.
QString bankSubtypeLabel(const std::optional<QString>& subtype) {
  const QString s = subtype.value_or(QString());
  if (s == QLatin1String("savings")) return QStringLiteral("Savings");
  if (s == QLatin1String("money_market")) return QStringLiteral("Money Market");
  if (s == QLatin1String("cd")) return QStringLiteral("CD");
  return QStringLiteral("Checking");
}

bool isSavingsSubtype(const std::optional<QString>& subtype) {
  return subtype && (*subtype == QLatin1String("savings") || *subtype == QLatin1String("money_market") ||
                     *subtype == QLatin1String("cd"));
}

QString investmentSubtypeLabel(const std::optional<QString>& subtype) {
  static const std::array<std::pair<const char*, const char*>, 6> labels = {{{"ira", "IRA"},
                                                                             {"roth_ira", "Roth IRA"},
                                                                             {"401k", "401(k)"},
                                                                             {"hsa", "HSA"},
                                                                             {"crypto", "Crypto"},
                                                                             {"other", "Other"}}};
  for (const auto& [key, label] : labels)
    if (subtype == QLatin1String(key)) return QLatin1String(label);
  return QStringLiteral("Brokerage");
}

QString loanTypeLabel(const std::optional<QString>& loanType) {
  static const std::array<std::pair<const char*, const char*>, 4> labels = {
      {{"auto", "Auto"}, {"student", "Student"}, {"mortgage", "Mortgage"}, {"other", "Other"}}};
  for (const auto& [key, label] : labels)
    if (loanType == QLatin1String(key)) return QLatin1String(label);
  return QStringLiteral("Personal");
}

// Only the first letter changes: "visa" becomes "Visa" and the rest keeps its case.
QString capitalize(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

// Builds the chips in display order, starting with the name. A missing value shows as "--", is
// left out or stays editable, depending on the account type and the field, so check the branch
// before changing one.
std::vector<PreviewChipSpec> previewChips(const DiscoveredAccount& a) {
  std::vector<PreviewChipSpec> chips{readOnlyChip(QStringLiteral("Name"), a.suggestedName)};
  const QString dollar = QStringLiteral("$");
  if (a.accountType == QLatin1String("bank")) {
    chips.push_back(readOnlyChip(QStringLiteral("Institution"), orMissing(a.institution)));
    chips.push_back(readOnlyChip(QStringLiteral("Type"), bankSubtypeLabel(a.bankAccountSubtype)));
    // Editable even when no balance was found, unlike investments and loans, where a missing
    // amount becomes a read-only "--".
    chips.push_back(inPlaceChip(QStringLiteral("Balance"), CardField::balance, 90, dollar));
    if (a.bankAccountSubtype == QLatin1String("savings") || a.bankAccountSubtype == QLatin1String("money_market"))
      chips.push_back(readOnlyChip(QStringLiteral("APY"), rateOrMissing(a.apy)));
    // A bank account without these digits gets no chip at all; a card shows "--" in the same case.
    if (a.lastFour && !a.lastFour->isEmpty()) chips.push_back(readOnlyChip(QStringLiteral("Last 4"), *a.lastFour));
  } else if (a.accountType == QLatin1String("credit_card")) {
    chips.push_back(readOnlyChip(QStringLiteral("Issuer"), orMissing(a.institution)));
    chips.push_back(readOnlyChip(QStringLiteral("Last 4"), a.lastFour && !a.lastFour->isEmpty() ? *a.lastFour : kMissing));
    // An empty network text stays empty; only a missing one is "--".
    chips.push_back(readOnlyChip(QStringLiteral("Network"), a.cardNetwork ? capitalize(*a.cardNetwork) : kMissing));
    chips.push_back(inPlaceChip(QStringLiteral("Limit"), CardField::creditLimit, 80, dollar));
    // Owed now: stored as the new card's opening balance.
    chips.push_back(inPlaceChip(QStringLiteral("Balance"), CardField::balance, 90, dollar));
    chips.push_back(inPlaceChip(QStringLiteral("Due day"), CardField::dueDay, 36));
    chips.push_back(readOnlyChip(QStringLiteral("APR"), rateOrMissing(a.apr)));
  } else if (a.accountType == QLatin1String("investment")) {
    chips.push_back(readOnlyChip(QStringLiteral("Brokerage"), orMissing(a.institution)));
    // Investments keep their subtype in the bank subtype member too, and manualDiscovery fills it
    // the same way.
    chips.push_back(readOnlyChip(QStringLiteral("Type"), investmentSubtypeLabel(a.bankAccountSubtype)));
    chips.push_back(a.currentBalance ? inPlaceChip(QStringLiteral("Current Value"), CardField::balance, 90, dollar)
                                     : readOnlyChip(QStringLiteral("Current Value"), kMissing));
    chips.push_back(a.totalContributions
                        ? inPlaceChip(QStringLiteral("Total Contributed"), CardField::totalContributions, 90, dollar)
                        : readOnlyChip(QStringLiteral("Total Contributed"), kMissing));
  } else if (a.accountType == QLatin1String("loan")) {
    chips.push_back(readOnlyChip(QStringLiteral("Lender"), orMissing(a.institution)));
    chips.push_back(readOnlyChip(QStringLiteral("Type"), loanTypeLabel(a.loanType)));
    chips.push_back(a.currentBalance ? inPlaceChip(QStringLiteral("Balance"), CardField::balance, 90, dollar)
                                     : readOnlyChip(QStringLiteral("Balance"), kMissing));
    // The only chip here with a suffix; the percent sign stays outside the edited number.
    chips.push_back(a.apr ? inPlaceChip(QStringLiteral("APR"), CardField::apr, 50, {}, QStringLiteral("%"))
                          : readOnlyChip(QStringLiteral("APR"), kMissing));
    chips.push_back(a.monthlyPayment
                        ? inPlaceChip(QStringLiteral("Monthly Payment"), CardField::monthlyPayment, 80, dollar)
                        : readOnlyChip(QStringLiteral("Monthly Payment"), kMissing));
    chips.push_back(inPlaceChip(QStringLiteral("Due Day"), CardField::dueDay, 36));
  } else {
    // An unknown type shows its raw text beside the name and nothing to edit.
    chips.push_back(readOnlyChip(QStringLiteral("Type"), a.accountType));
  }
  return chips;
}

// Two rewards are the same when place, percentage and unit agree. The category is used if present,
// even when empty, otherwise the site name. Category "Dining" at 3 with unit "x" gives
// "dining:3:x", so a difference in letter case alone still counts as a duplicate.
QString rewardKey(const CcRewardRateInput& rate) {
  const QString where = rate.categoryHint ? *rate.categoryHint : rate.siteName.value_or(QString());
  return where.toLower() + QLatin1Char(':') + QString::number(rate.rewardPercent) + QLatin1Char(':') +
         rate.rewardUnit;
}

// Stops at the first repeat; use duplicateRewardMarks to learn which rows are involved.
bool hasDuplicateRewards(const std::vector<CcRewardRateInput>& rates) {
  QSet<QString> seen;
  for (const auto& r : rates) {
    const QString key = rewardKey(r);
    if (seen.contains(key)) return true;
    seen.insert(key);
  }
  return false;
}

// Needs two passes because the first copy isn't known to be a duplicate until a later one turns
// up. Keys A, B, A give true, false, true, in line with the input rows.
std::vector<bool> duplicateRewardMarks(const std::vector<CcRewardRateInput>& rates) {
  QSet<QString> seen;
  QSet<QString> duplicated;
  for (const auto& r : rates) {
    const QString key = rewardKey(r);
    if (seen.contains(key)) duplicated.insert(key);
    seen.insert(key);
  }
  std::vector<bool> marks;
  marks.reserve(rates.size());
  for (const auto& r : rates) marks.push_back(duplicated.contains(rewardKey(r)));
  return marks;
}

QString rewardsCountText(int count) {
  return QString::number(count) + QStringLiteral(" reward") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString rewardRowLabel(const CcRewardRateInput& rate) {
  return rewardRateLabel(rate.categoryHint, rate.siteName);
}

QString rateLabel(const CcRewardRateInput& rate) { return rewardBadgeText(rate.rewardPercent, rate.rewardUnit); }

// Lists each type present once, known types in fixed order and then the others as first met.
// Accounts typed loan, x, bank, loan give bank, loan, x.
std::vector<QString> discoveryTypes(const std::vector<DiscoveredAccount>& accounts) {
  static const std::array<const char*, 4> known = {"bank", "credit_card", "investment", "loan"};
  std::vector<QString> firstSeen;
  for (const auto& a : accounts)
    if (std::find(firstSeen.begin(), firstSeen.end(), a.accountType) == firstSeen.end())
      firstSeen.push_back(a.accountType);
  std::vector<QString> types;
  for (const char* k : known)
    if (std::find(firstSeen.begin(), firstSeen.end(), QLatin1String(k)) != firstSeen.end())
      types.push_back(QLatin1String(k));
  // Adds what the fixed list didn't cover, so accounts of an unknown type still get a tab.
  for (const auto& t : firstSeen)
    if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
  return types;
}

QString typeTabLabel(const QString& type) {
  if (type == QLatin1String("bank")) return QStringLiteral("Banks");
  if (type == QLatin1String("credit_card")) return QStringLiteral("Cards");
  if (type == QLatin1String("investment")) return QStringLiteral("Investments");
  if (type == QLatin1String("loan")) return QStringLiteral("Loans");
  return type;
}

QString typeAddLabel(const QString& type) {
  // Banks get empty text on purpose of this branch, distinct from the generic label that unknown
  // types receive.
  if (type == QLatin1String("bank")) return {};
  if (type == QLatin1String("credit_card")) return QStringLiteral("Add Credit Card");
  if (type == QLatin1String("investment")) return QStringLiteral("Add Investment Account");
  if (type == QLatin1String("loan")) return QStringLiteral("Add Loan");
  return QStringLiteral("Add Account");
}

// A stated day wins. Otherwise the day of the balance's as-of date stands in, so a balance dated
// 2024-03-17 gives 17. Without a balance that date isn't used, and an unreadable date gives none.
std::optional<int> cardStatementDay(const DiscoveredAccount& account) {
  if (account.statementDay) return account.statementDay;
  if (!account.currentBalance || !account.snapshotAsOfDate) return std::nullopt;
  const std::optional<QDateTime> closing = parseActionDate(*account.snapshotAsOfDate);
  return closing ? std::optional<int>(closing->date().day()) : std::nullopt;
}

// Sets the shared members first and then copies just the form values that suit the type, so a
// leftover value from another type's form is not carried over. An unknown type keeps the shared
// members alone.
DiscoveredAccount manualDiscovery(const QString& type, const DiscoveryFormValues& v) {
  DiscoveredAccount a;
  a.discoveryId = newSessionRecordId();
  a.accountType = type;
  a.createIt = true;
  a.accountTier = QStringLiteral("primary");
  a.includeInTab = true;
  a.isGoalAccount = false;
  a.countAgainstNetWorth = false;
  a.alreadyExistsInDb = false;
  a.isConfigured = true;
  a.isPrimary = false;
  a.suggestedName = v.name;
  a.institutionId = v.institutionId;
  a.institution = v.institutionName;
  if (type == QLatin1String("bank")) {
    a.bankAccountSubtype = v.accountType;
    a.apy = v.apy;
    a.currentBalance = v.balance;
    a.lastFour = v.lastFour;
  } else if (type == QLatin1String("credit_card")) {
    // No current balance is set for a card, so on this result cardStatementDay can return only the
    // day typed in the form.
    a.apr = v.apr;
    a.dueDay = v.dueDay;
    a.statementDay = v.statementDay;
    a.lastFour = v.lastFour;
    a.cardNetwork = v.cardNetwork;
    a.creditLimit = v.creditLimit;
  } else if (type == QLatin1String("investment")) {
    a.bankAccountSubtype = v.accountType;
    // Investments take their balance from currentValue, while banks and loans take it from the
    // form's balance.
    a.currentBalance = v.currentValue;
    a.totalContributions = v.totalContributions;
  } else if (type == QLatin1String("loan")) {
    a.loanType = v.loanType;
    a.apr = v.apr;
    // The amount first borrowed and the amount still owed are kept apart; neither is derived from
    // the other.
    a.originalPrincipal = v.principal;
    a.currentBalance = v.balance;
    a.monthlyPayment = v.minPayment;
    a.dueDay = v.dueDay;
  }
  return a;
}

}  // namespace cw::discovery
