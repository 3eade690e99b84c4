/*
 * Checks a plan for likely misreadings and reports each as an issue with a message, a correction
 * text and the index of the action concerned. validate looks at each action by itself first,
 * collecting hint keys and credit limits on the way, and then runs the plan-wide checks, two of
 * which read what was collected, so that order matters. validatePostMatch is a separate pass that
 * reads the resolved ids, so it belongs after matching. The plan-wide comparisons rest on one
 * normalised form of a hint, and changing that form changes which actions count as the same
 * account. The actions themselves are not altered.
 */
#include "features/ai/data/action_plan_validator.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "core/clock.h"
#include "core/database/sql_value.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "core/utils/date_formatter.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

const QChar Q = QLatin1Char('"');

QString planQuoted(const QString& text) { return Q + text + Q; }
QString planNum(double v) { return shortestDouble(v); }
// Text made of spaces alone is blank here, whereas the plain isEmpty tests further down let it
// through.
bool planTextBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// The entries are in lower case because they are compared with the trimmed, lower-cased merchant
// as a whole. "Chase" is therefore reported, but "Chase Street Bakery" is not.
const QSet<QString>& suspiciousMerchants() {
  static const QSet<QString> names{
      "visa",  "mastercard", "amex",     "american express", "discover",        "discover card", "capital one",
      "chase", "citi",       "citibank", "wells fargo",      "bank of america", "synchrony",     "barclays"};
  return names;
}

// What the per-action checks read of each kind.
struct CheckedFields {
  std::optional<QString> recordedHint;  // step 1, the hint kept for the plan-wide checks
  std::optional<QString> date;          // step 3
  std::optional<double> amount;         // step 4
  std::optional<QString> primaryHint;   // step 11
};

// Gives the checks one view of the different kinds. A scheduled transfer, a subscription and a
// card profile come back empty, so the hint, date, amount and last-four steps pass them by. A rate
// update has a hint but no date or amount.
CheckedFields checkedFields(const ParsedAction& a) {
  if (auto* x = actionAs<Add401kContributionAction>(&a))
    return {x->accountHint, x->periodDate, x->employeeContribution, x->accountHint};
  if (auto* x = actionAs<AddLoanPaymentAction>(&a)) return {x->loanHint, x->paymentDate, x->paymentAmount, x->loanHint};
  if (auto* x = actionAs<AddCcPaymentAction>(&a)) return {x->cardHint, x->paymentDate, x->amount, x->cardHint};
  if (auto* x = actionAs<AddIncomeAction>(&a)) return {x->accountHint, x->date, x->amountNet, x->accountHint};
  if (auto* x = actionAs<AddCcChargeAction>(&a)) return {x->cardHint, x->date, x->amount, x->cardHint};
  if (auto* x = actionAs<AddExpenseAction>(&a)) return {x->accountHint, x->date, x->amount, x->accountHint};
  if (auto* x = actionAs<UpdateLoanAprAction>(&a)) return {x->loanHint, std::nullopt, std::nullopt, x->loanHint};
  if (auto* x = actionAs<UpdateAccountApyAction>(&a))
    return {x->accountHint, std::nullopt, std::nullopt, x->accountHint};
  if (auto* x = actionAs<AddInvestmentSnapshotAction>(&a))
    return {x->accountHint, x->asOfDate, x->balance, x->accountHint};
  if (auto* x = actionAs<AddSavingsSnapshotAction>(&a))
    return {x->accountHint, x->asOfDate, x->balance, x->accountHint};
  if (auto* x = actionAs<AddBankSnapshotAction>(&a)) return {x->accountHint, x->asOfDate, x->balance, x->accountHint};
  return {};
}

// The required hint of a kind: its error texts when blank.
struct RequiredHint {
  QString message;
  QString fix;
};

// A kind that gets none here may have a blank hint without an error from step 1. The texts are
// built before it is known whether the hint is blank, so the caller has to test that before using
// them.
std::optional<RequiredHint> requiredHint(const ParsedAction& a) {
  if (auto* x = actionAs<AddLoanPaymentAction>(&a))
    return RequiredHint{"Loan payment has no loan_hint.",
                        "The add_loan_payment on " + x->paymentDate +
                            " is missing loan_hint. Add the loan name from the statement header."};
  if (auto* x = actionAs<AddCcPaymentAction>(&a))
    return RequiredHint{"CC payment has no card_hint.",
                        "The add_cc_payment on " + x->paymentDate +
                            " is missing card_hint. Add the card name from the statement header."};
  if (auto* x = actionAs<AddCcChargeAction>(&a))
    return RequiredHint{"CC charge for " + planQuoted(x->merchant) + " has no card_hint.",
                        "The add_cc_charge for " + planQuoted(x->merchant) + " on " + x->date +
                            " is missing card_hint. Look in the statement header or account summary for the card "
                            "name and populate card_hint."};
  if (actionAs<UpdateLoanAprAction>(&a))
    return RequiredHint{"Loan APR update has no loan_hint.",
                        "The update_loan_apr action is missing loan_hint. Add the loan name from the statement "
                        "header."};
  if (auto* x = actionAs<AddSavingsSnapshotAction>(&a))
    return RequiredHint{"Savings snapshot has no account_hint.",
                        "The add_savings_snapshot on " + x->asOfDate +
                            " is missing account_hint. Add the account name from the statement header."};
  if (auto* x = actionAs<AddBankSnapshotAction>(&a))
    return RequiredHint{"Bank snapshot has no account_hint.",
                        "The add_bank_snapshot on " + x->asOfDate +
                            " is missing account_hint. Add the account name from the statement header."};
  return std::nullopt;
}

// Normalised hint keys in order of first recording, each with its (action, raw hint) entries.
struct HintMap {
  // The hash has no dependable order, so this list keeps the keys in order of first use and with
  // it the order of the warnings.
  QStringList keys;
  QHash<QString, std::vector<std::pair<int, QString>>> entries;

  // Files a hint under its normalised key: "Summit Savings ....1234" and "summit savings" both go
  // under "summit savings", each with its own index and raw text for the messages.
  void record(int index, const QString& raw) {
    const QString key = ActionPlanValidator::_normalizeHint(raw);
    // A hint such as "....1234" normalises to nothing. An empty key has to stay out, because the
    // empty text is contained in every other key and would be paired with all of them.
    if (key.isEmpty()) return;
    if (!entries.contains(key)) keys << key;
    entries[key].emplace_back(index, raw);
  }
};

// Runs from the strictest test to the mildest and stops at the first that fails, so one date
// yields at most one issue: wrong format, then implausible, then outside the statement period. An
// empty date yields none.
void checkDate(std::vector<ValidationIssue>& out, int i, const QString& d, qint64 ceilingMs,
               const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
               const std::optional<QString>& fromText, const std::optional<QString>& toText) {
  if (d.isEmpty()) return;
  if (!ActionPlanValidator::_dateRe().match(d).hasMatch()) {
    out.emplace_back(i, "Date " + planQuoted(d) + " is not in YYYY-MM-DD format.",
                     "The date " + planQuoted(d) + " must be formatted as YYYY-MM-DD (e.g., " +
                         planQuoted("2026-01-15") + "). Reformat it from the statement.",
                     ValidationCategory::dateFormatInvalid, ValidationSeverity::error, false);
    return;
  }
  const std::optional<QDateTime> date = parseActionDate(d);
  if (!date) return;
  const qint64 ms = date->toMSecsSinceEpoch();
  // The floor is local midnight on 2000-01-01, and that day itself is accepted.
  const qint64 floorMs = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
  if (ms < floorMs || ms > ceilingMs) {
    out.emplace_back(i, "Date " + planQuoted(d) + " is outside a plausible range.",
                     "The date " + planQuoted(d) + " is outside a plausible range (2000-01-01 to " +
                         formatDateKey(QDateTime::fromMSecsSinceEpoch(ceilingMs)) +
                         "). Re-read the transaction date from the statement.",
                     ValidationCategory::dateOutOfRange, ValidationSeverity::error, false);
    return;
  }
  // The period check needs both ends; with one missing or unreadable it is skipped. Since `from`
  // and `to` are set only when their texts are, the texts can be dereferenced below.
  if (!from || !to) return;
  // Seven days of slack on each side. For a period of 2026-01-01 to 2026-01-31, dates from
  // 2025-12-25 to 2026-02-07 pass and 2026-02-08 gets the warning.
  if (ms < from->toMSecsSinceEpoch() - 7 * kDayMs || ms > to->toMSecsSinceEpoch() + 7 * kDayMs) {
    const QString period = " (" + *fromText + " to " + *toText + ")";
    out.emplace_back(i, "Date " + planQuoted(d) + " is outside the statement period" + period + ".",
                     "The date " + planQuoted(d) + " falls outside the statement period" + period +
                         ". Verify this is correct; it may be a pending item or a mis-read date.",
                     ValidationCategory::dateOutsidePeriod, ValidationSeverity::warning, true);
  }
}

// Charges and card payments are the kinds read here for digits in a field of their own; for the
// others the hint is the one place to look.
std::optional<QString> separateLastFour(const ParsedAction& a) {
  if (auto* x = actionAs<AddCcChargeAction>(&a)) return x->cardLastFour;
  if (auto* x = actionAs<AddCcPaymentAction>(&a)) return x->cardLastFour;
  return std::nullopt;
}

// The flag separates two cases that both return none: a card action whose network is missing,
// which is reported, and a kind for which no network is expected.
std::optional<QString> cardNetworkOf(const ParsedAction& a, bool& isCardKind) {
  isCardKind = true;
  if (auto* x = actionAs<AddCcChargeAction>(&a)) return x->cardNetwork;
  if (auto* x = actionAs<AddCcPaymentAction>(&a)) return x->cardNetwork;
  isCardKind = false;
  return std::nullopt;
}

// Runs the numbered steps for one action. Issues are appended to `out`, while `hints` and `limits`
// gather what the plan-wide checks need afterwards. The steps do not exclude one another, so one
// action can collect several issues.
void checkAction(std::vector<ValidationIssue>& out, int i, const ParsedAction& a, HintMap& hints,
                 QHash<QString, bool>& limits, qint64 ceilingMs, const std::optional<QDateTime>& from,
                 const std::optional<QDateTime>& to, const std::optional<QString>& fromText,
                 const std::optional<QString>& toText) {
  const CheckedFields f = checkedFields(a);
  const QString label = ActionPlanValidator::_actionLabel(a);

  // 1. Required hints.
  if (const std::optional<RequiredHint> required = requiredHint(a); required && planTextBlank(f.recordedHint)) {
    out.emplace_back(i, required->message, required->fix, ValidationCategory::missingHint, ValidationSeverity::error);
  } else if (!planTextBlank(f.recordedHint)) {
    hints.record(i, *f.recordedHint);
  }

  // 2. Card limit bookkeeping.
  if (auto* charge = actionAs<AddCcChargeAction>(&a)) {
    // An entry is true once some charge of the card gives a limit. False is written only when the
    // card has no entry yet, so a later charge without a limit does not undo an earlier one that
    // had it: limit, none stays true, and none, limit ends as true.
    const QString key = ActionPlanValidator::_normalizeHint(charge->cardHint.value_or(QString()));
    if (!key.isEmpty()) {
      if (charge->creditLimit) limits[key] = true;
      if (!limits.contains(key)) limits[key] = false;
    }
  }

  // 3. Date.
  if (f.date) checkDate(out, i, *f.date, ceilingMs, from, to, fromText, toText);

  // 4. Amount. A card charge below zero is a card credit (a refund, a
  // return, a statement credit): it is saved as one, so no path refuses it.
  const bool cardCredit = actionAs<AddCcChargeAction>(&a) && f.amount && *f.amount < 0;
  // An amount of -25 passes on a card charge but is an error on an expense. Zero is an error on
  // both, as it is not below zero and so not a credit.
  if (f.amount && *f.amount <= 0 && !cardCredit) {
    const QString amount = planNum(*f.amount);
    out.emplace_back(i, "Amount " + amount + " is not positive for " + label + ".",
                     "The amount " + amount + " on " + label +
                         " must be > 0. Do not include the sign in the amount field; use the action type to indicate "
                         "direction.",
                     ValidationCategory::amountNotPositive, ValidationSeverity::error, false);
  }

  // 5, 6. Percentages given as fractions.
  if (auto* x = actionAs<UpdateAccountApyAction>(&a); x && x->apy < 1.0) {
    out.emplace_back(i, "APY " + planNum(x->apy) + " looks like a decimal fraction (expected e.g. 4.5 for 4.5%).",
                     "The apy value " + planNum(x->apy) +
                         " appears to be a decimal fraction. The schema expects a percentage: use 4.5 for 4.5%, not "
                         "0.045.",
                     ValidationCategory::amountSuspiciousScale, ValidationSeverity::warning);
  }
  if (auto* x = actionAs<UpdateLoanAprAction>(&a); x && x->apr < 1.0) {
    out.emplace_back(i, "APR " + planNum(x->apr) + " looks like a decimal fraction (expected e.g. 6.5 for 6.5%).",
                     "The apr value " + planNum(x->apr) +
                         " appears to be a decimal fraction. The schema expects a percentage: use 6.5 for 6.5%, not "
                         "0.065.",
                     ValidationCategory::amountSuspiciousScale, ValidationSeverity::warning);
  }

  // 7. Card network.
  bool cardKind = false;
  // The call fills cardKind as well, so it has to come before the test below.
  const std::optional<QString> network = cardNetworkOf(a, cardKind);
  if (cardKind && planTextBlank(network)) {
    out.emplace_back(i, "card_network is missing on " + label + ".",
                     "Populate card_network with " + planQuoted("visa") + ", " + planQuoted("mastercard") + ", " +
                         planQuoted("amex") + ", or " + planQuoted("discover") +
                         " based on the card network visible on the statement.",
                     ValidationCategory::missingCardDetail, ValidationSeverity::warning);
  }

  // 8. Loan arithmetic.
  if (auto* x = actionAs<AddLoanPaymentAction>(&a); x && x->principalPortion && x->interestPortion) {
    // Runs only when both portions are given, as one alone cannot be summed.
    const double p = *x->principalPortion;
    const double n = *x->interestPortion;
    const double s = p + n;
    // A difference of up to one dollar is let through. 800 + 195.5 = 995.5 passes against a
    // payment of 996.5, where the difference is exactly 1, and is reported against 1000, where it
    // is 4.5.
    if (std::abs(s - x->paymentAmount) > 1.0) {
      const QString sum = "principal $" + planNum(p) + " + interest $" + planNum(n) + " = $" + planNum(s) +
                          " but payment_amount is $" + planNum(x->paymentAmount) + ".";
      out.emplace_back(
          i, "Loan payment: " + sum,
          "The loan payment amounts do not add up: " + sum + " Re-read the payment breakdown from the statement.",
          ValidationCategory::loanMathMismatch, ValidationSeverity::warning);
    }
  }

  // 9. Card networks and banks taken for merchants.
  std::optional<QString> merchant;
  // Stays unset for the kinds other than charges and expenses, which skips the test below. A match
  // is a warning, so the action remains included by default.
  if (auto* x = actionAs<AddCcChargeAction>(&a)) merchant = x->merchant;
  if (auto* x = actionAs<AddExpenseAction>(&a)) merchant = x->merchant;
  if (merchant && suspiciousMerchants().contains(merchant->trimmed().toLower())) {
    out.emplace_back(i,
                     "Merchant " + planQuoted(*merchant) +
                         " looks like a card network or bank name, not a real payee. This is likely a misparsed "
                         "statement header or balance line.",
                     "The merchant " + planQuoted(*merchant) +
                         " appears to be a card network or issuer name, not an actual payee. Delete this action or "
                         "correct the merchant field to the real transaction payee from the statement detail.",
                     ValidationCategory::suspiciousMerchantName, ValidationSeverity::warning);
  }

  // 10. Account type word.
  if ((actionAs<AddBankSnapshotAction>(&a) || actionAs<AddSavingsSnapshotAction>(&a)) && f.recordedHint &&
      !f.recordedHint->isEmpty()) {
    const QString hint = *f.recordedHint;
    const QString lower = hint.toLower();
    bool typed = false;
    // The words are looked for anywhere in the lower-cased hint, so "Summit HYSA" and "Summit
    // High-Yield" both count as typed, while "Summit Main" does not.
    for (const QString& word : ActionPlanValidator::_bankTypeKeywords()) typed = typed || lower.contains(word);
    if (!typed) {
      out.emplace_back(
          i, "Hint " + planQuoted(hint) + " has no account type keyword (checking, savings, money market, CD, etc.).",
          "The account hint " + planQuoted(hint) +
              " does not include an account type keyword (checking, savings, money market, CD, high "
              "yield). Include the account type from the statement header so the system can classify "
              "it correctly.",
          ValidationCategory::missingTypeKeyword, ValidationSeverity::warning);
    }
  }

  // 11. Last four digits.
  if (f.primaryHint && !f.primaryHint->isEmpty()) {
    const QString h = *f.primaryHint;
    const std::optional<QString> lastFour = separateLastFour(a);
    const bool hasSeparate = lastFour && !lastFour->isEmpty();
    // The hint must show the digits behind mask characters: "Summit Cash ....1111" is enough,
    // "Summit 1111" is not. A card action with the digits in its own field passes either way.
    if (!ActionPlanValidator::_lastFourRe().match(h).hasMatch() && !hasSeparate) {
      out.emplace_back(i, "No last-4 digits found for hint " + planQuoted(h) + ".",
                       "The hint " + planQuoted(h) +
                           " has no last-4 account digits. If visible in the statement header, append them as "
                           "....XXXX (e.g., " +
                           planQuoted(h.trimmed() + " ....1234") +
                           "). For CC actions also populate card_last_four "
                           "separately.",
                       ValidationCategory::missingLastFour, ValidationSeverity::warning);
    }
  }
}

// 12. Hints whose keys contain one another likely name one account.
void checkInconsistentHints(std::vector<ValidationIssue>& out, const HintMap& hints) {
  // Keys already reported as the shorter form. With "summit", "summit savings" and "summit
  // checking", the first is reported against "summit savings" and then skipped for "summit
  // checking"; the last two do not contain each other. Each short key is thus reported against one
  // longer key.
  QSet<QString> reported;
  const QStringList& keys = hints.keys;
  for (int i = 0; i < keys.size(); ++i) {
    for (int j = i + 1; j < keys.size(); ++j) {
      const QString& a = keys[i];
      const QString& b = keys[j];
      if (reported.contains(a) && reported.contains(b)) continue;
      if (!a.contains(b) && !b.contains(a)) continue;
      // Two different keys of equal length cannot contain each other, so past the test above one
      // is strictly shorter.
      const QString& shorter = b.size() < a.size() ? b : a;
      const QString& longer = b.size() < a.size() ? a : b;
      if (reported.contains(shorter)) continue;
      reported.insert(shorter);
      // The suggestion is the raw hint first recorded under the longer key. Taking the front is
      // possible because record creates a key together with its first entry.
      const QString suggestion = hints.entries.value(longer).front().second;
      // Each action that used the short form gets its own warning, so each can be corrected at its
      // own index.
      for (const auto& [k, g] : hints.entries.value(shorter)) {
        out.emplace_back(k,
                         "Hint " + planQuoted(g) + " likely means the same account as " + planQuoted(suggestion) +
                             ". Inconsistent naming breaks matching.",
                         "Actions use both " + planQuoted(g) + " and " + planQuoted(suggestion) +
                             " as hints for what appears to be the same account. Use " + planQuoted(suggestion) +
                             " (the more specific form) consistently across all actions for this account.",
                         ValidationCategory::hintInconsistency, ValidationSeverity::warning, true);
      }
    }
  }
}

// The last four digits a card action names: its own field, else four digits
// closing its hint ("Summit Cash Back ....1111", "Summit 1111").
QString cardDigitsOf(const std::optional<QString>& lastFour, const QString& hint) {
  // A field of any length other than four is ignored and the hint is tried instead.
  const QString own = lastFour.value_or(QString()).trimmed();
  if (own.size() == 4) return own;
  // The digits must end the hint and must not follow another digit, so "Summit 12345" gives
  // nothing rather than "2345".
  static const QRegularExpression trailing(QStringLiteral("(?:^|[^0-9])([0-9]{4})\\s*$"));
  const QRegularExpressionMatch m = trailing.match(hint);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The cards a card profile of the plan gives a limit for, by hint key and by
// last four digits: the model puts the limit on the profile as often as on
// the first charge.
struct ProfileLimits {
  QSet<QString> keys;
  QSet<QString> digits;
  // Digits catch a card that is named in two ways. A profile "Summit Cash Back ....1111" and a
  // charge "Summit 1111" have the keys "summit cash back" and "summit 1111", but both give the
  // digits 1111. A charge without digits is judged by its key alone.
  bool covers(const QString& key, const QString& cardDigits) const {
    return keys.contains(key) || (!cardDigits.isEmpty() && digits.contains(cardDigits));
  }
};

ProfileLimits profileLimitsOf(const std::vector<ParsedActionPtr>& actions) {
  ProfileLimits found;
  for (const ParsedActionPtr& a : actions) {
    auto* profile = actionAs<AddCreditCardProfileAction>(a.get());
    // A profile without a limit is left out: it covers no card, and the charge is still reported.
    if (!profile || !profile->creditLimit) continue;
    const QString key = ActionPlanValidator::_normalizeHint(profile->cardHint);
    if (!key.isEmpty()) found.keys.insert(key);
    const QString digits = cardDigitsOf(profile->cardLastFour, profile->cardHint);
    if (!digits.isEmpty()) found.digits.insert(digits);
  }
  return found;
}

// 13. One warning per card that neither a charge nor a card profile gives a
// limit for, on its first charge.
void checkCreditLimits(std::vector<ValidationIssue>& out, const std::vector<ParsedActionPtr>& actions,
                       QHash<QString, bool>& limits) {
  // The limits map has to be complete by now, since a limit may stand on any charge of the card,
  // not just on the first.
  const ProfileLimits profiles = profileLimitsOf(actions);
  QSet<QString> seen;
  for (int i = 0; i < int(actions.size()); ++i) {
    auto* charge = actionAs<AddCcChargeAction>(actions[i].get());
    if (!charge) continue;
    const QString key = ActionPlanValidator::_normalizeHint(charge->cardHint.value_or(QString()));
    if (key.isEmpty()) continue;
    // The card is marked as seen before the other tests, so its first charge settles the matter
    // and later ones add no warning.
    const bool earlier = seen.contains(key);
    seen.insert(key);
    // A key the map does not hold reads as having a limit, so a warning needs an explicit false
    // from step 2.
    if (limits.value(key, true) || earlier) continue;
    if (profiles.covers(key, cardDigitsOf(charge->cardLastFour, charge->cardHint.value_or(QString())))) continue;
    const QString hint = charge->cardHint.value_or(QString());
    out.emplace_back(i, "No credit_limit found for card " + planQuoted(hint) + ".",
                     "No credit_limit was extracted for card " + planQuoted(hint) +
                         ". If the statement shows the credit limit (typically in the account summary), include it "
                         "on the first charge for this card.",
                     ValidationCategory::missingCardDetail, ValidationSeverity::warning);
    limits[key] = true;
  }
}

// 14. Savings accounts without an APY action (a blank hint is a key too).
void checkMissingApy(std::vector<ValidationIssue>& out, const std::vector<ParsedActionPtr>& actions) {
  // Gathered over the whole plan first, so an APY action may stand before or after the snapshot it
  // belongs to.
  QSet<QString> apyKeys;
  for (const ParsedActionPtr& a : actions) {
    if (auto* x = actionAs<UpdateAccountApyAction>(a.get())) {
      apyKeys.insert(ActionPlanValidator::_normalizeHint(x->accountHint));
    }
  }
  QSet<QString> done;
  for (int i = 0; i < int(actions.size()); ++i) {
    auto* x = actionAs<AddSavingsSnapshotAction>(actions[i].get());
    if (!x) continue;
    // Keys have to be equal here, not merely contained in one another. A snapshot "Summit Savings
    // ....1234" is matched by an APY action for "Summit Savings", as both become "summit savings",
    // but not by one for "Summit".
    const QString key = ActionPlanValidator::_normalizeHint(x->accountHint);
    if (done.contains(key)) continue;
    // Several snapshots of one account give one warning, on the first of them.
    done.insert(key);
    if (apyKeys.contains(key)) continue;
    out.emplace_back(i, "Savings account " + planQuoted(x->accountHint) + " has no APY action.",
                     "The savings account " + planQuoted(x->accountHint) +
                         " has no update_account_apy action. If the APY is shown in the account summary or interest "
                         "section, add an update_account_apy action for this account.",
                     ValidationCategory::missingApy, ValidationSeverity::warning);
  }
}

// The (hint, resolved id) pairs validatePostMatch reports on.
std::vector<std::pair<QString, std::optional<QString>>> matchPairs(const ParsedAction& a) {
  using Pairs = std::vector<std::pair<QString, std::optional<QString>>>;
  auto present = [](const std::optional<QString>& h) { return h && !h->isEmpty(); };
  // A transfer has two sides, each checked against its own id. A side without a hint gives no
  // pair, so it is not reported as unmatched.
  if (auto* x = actionAs<AddScheduledTransferAction>(&a)) {
    Pairs pairs;
    if (present(x->fromAccountHint)) pairs.emplace_back(*x->fromAccountHint, x->resolvedFromAccountId);
    if (present(x->toAccountHint)) pairs.emplace_back(*x->toAccountHint, x->resolvedToAccountId);
    return pairs;
  }
  if (auto* x = actionAs<AddSubscriptionAction>(&a)) {
    // The card hint goes first: when a subscription has one, its account hint is not checked.
    if (present(x->cardHint)) return {{*x->cardHint, x->resolvedCardId}};
    if (present(x->accountHint)) return {{*x->accountHint, x->resolvedAccountId}};
    return {};
  }
  // A card profile gives no pairs, so an unmatched card on it is not reported by this pass.
  if (actionAs<AddCreditCardProfileAction>(&a)) return {};
  const std::optional<QString> hint = checkedFields(a).primaryHint;
  if (!present(hint)) return {};
  // The hint is paired with the id that its kind uses: loan kinds with the loan, card kinds with
  // the card, the rest with the account. Pairing with the wrong one would report a matched action
  // as unmatched.
  switch (a.kind()) {
    case ActionKind::addLoanPayment:
    case ActionKind::updateLoanApr:
      return {{*hint, a.resolvedLoanId}};
    case ActionKind::addCcPayment:
    case ActionKind::addCcCharge:
      return {{*hint, a.resolvedCardId}};
    default:
      return {{*hint, a.resolvedAccountId}};
  }
}

}  // namespace

QString validationSeverityText(ValidationSeverity severity) {
  return QStringLiteral("ValidationSeverity.") +
         (severity == ValidationSeverity::error ? QStringLiteral("error") : QStringLiteral("warning"));
}

QString validationCategoryText(ValidationCategory category) {
  // Indexed by the number of the category, so each name has to stand at its enumerator's position.
  // A category added or moved in the enum needs the same change here, or the texts shift or the
  // read runs past the end.
  static const char* const names[] = {"missingHint",       "hintInconsistency",     "missingTypeKeyword",
                                      "missingLastFour",   "missingCardDetail",     "missingApy",
                                      "dateFormatInvalid", "dateOutOfRange",        "dateOutsidePeriod",
                                      "amountNotPositive", "amountSuspiciousScale", "loanMathMismatch",
                                      "accountNotMatched", "suspiciousMerchantName"};
  return QStringLiteral("ValidationCategory.") + QLatin1String(names[int(category)]);
}

// Unless told otherwise, a warning leaves its action included and an error takes it out. An
// explicit value overrides this, as validatePostMatch does to keep an action included despite an
// error.
ValidationIssue::ValidationIssue(int actionIndex, QString message, QString fix, ValidationCategory category,
                                 ValidationSeverity severity, std::optional<bool> includeAnyway_)
    : includeAnyway(includeAnyway_.value_or(severity == ValidationSeverity::warning)),
      actionIndex_(actionIndex),
      severity_(severity),
      category_(category),
      message_(std::move(message)),
      fix_(std::move(fix)) {}

// Checks the shape alone: "2026-1-5" fails, and "1999-12-31" passes here and is turned down by the
// range test in checkDate.
const QRegularExpression& ActionPlanValidator::_dateRe() {
  static const QRegularExpression re(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  return re;
}

// Needs two or more mask characters directly before four digits: "....1234", "**1234" and "xx1234"
// match, "1234" and ".1234" do not. It is not anchored, so the digits may stand anywhere in the
// hint.
const QRegularExpression& ActionPlanValidator::_lastFourRe() {
  static const QRegularExpression re(QStringLiteral("[.\u00B7*xX]{2,}[0-9]{4}"));
  return re;
}

// In lower case, because step 10 lower-cases the hint before searching it.
const QStringList& ActionPlanValidator::_bankTypeKeywords() {
  static const QStringList words{"checking",   "savings",    "saver",        "save", "hysa",
                                 "high yield", "high-yield", "money market", "cd",   "certificate of deposit"};
  return words;
}

// Builds the key under which hints are compared. The masked digits are removed first; once the
// dots had become spaces the pattern would no longer match, and "Summit ....1234" would give
// "summit 1234" instead of "summit".
QString ActionPlanValidator::_normalizeHint(const QString& hint) {
  QString s = hint.toLower();
  s.remove(_lastFourRe());
  // Only ASCII letters, digits and the underscore count as word characters.
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    const bool word = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    // Other characters become spaces instead of vanishing, so "High-Yield" gives "high yield" and
    // not "highyield".
    if (!word && !c.isSpace()) c = QLatin1Char(' ');
  }
  // Trims the ends and reduces each run of spaces to one, which removes the gaps left by the two
  // steps above.
  return s.simplified();
}

// Names an action inside the issue texts, with its payee, source or name where the kind has one,
// as in CC charge "Bakery". A card profile falls through to the plain word "action".
QString ActionPlanValidator::_actionLabel(const ParsedAction& a) {
  switch (a.kind()) {
    case ActionKind::add401kContribution:
      return QStringLiteral("401k contribution");
    case ActionKind::addLoanPayment:
      return QStringLiteral("loan payment");
    case ActionKind::addCcPayment:
      return QStringLiteral("CC payment");
    case ActionKind::addIncome:
      return "income " + planQuoted(actionAs<AddIncomeAction>(&a)->source);
    case ActionKind::addCcCharge:
      return "CC charge " + planQuoted(actionAs<AddCcChargeAction>(&a)->merchant);
    case ActionKind::addExpense:
      return "expense " + planQuoted(actionAs<AddExpenseAction>(&a)->merchant);
    case ActionKind::updateLoanApr:
      return QStringLiteral("APR update");
    case ActionKind::updateAccountApy:
      return QStringLiteral("APY update");
    case ActionKind::addInvestmentSnapshot:
      return QStringLiteral("investment snapshot");
    case ActionKind::addSavingsSnapshot:
      return QStringLiteral("savings snapshot");
    case ActionKind::addBankSnapshot:
      return QStringLiteral("bank snapshot");
    case ActionKind::addScheduledTransfer:
      return "scheduled transfer " + planQuoted(actionAs<AddScheduledTransferAction>(&a)->name);
    case ActionKind::addSubscription:
      return "subscription " + planQuoted(actionAs<AddSubscriptionAction>(&a)->name);
    case ActionKind::addCreditCardProfile:
      break;
  }
  return QStringLiteral("action");
}

std::vector<ValidationIssue> ActionPlanValidator::validate(const std::vector<ParsedActionPtr>& actions,
                                                           const std::optional<QString>& periodFrom,
                                                           const std::optional<QString>& periodTo) {
  // Read once, so all dates of the plan are held to the same limit, 30 days from now.
  const qint64 ceilingMs = nowMs() + 30 * kDayMs;
  // A period text that is missing or unreadable becomes none, which switches off the statement
  // period check and leaves the other date checks in place.
  const std::optional<QDateTime> from = periodFrom ? parseActionDate(*periodFrom) : std::nullopt;
  const std::optional<QDateTime> to = periodTo ? parseActionDate(*periodTo) : std::nullopt;
  std::vector<ValidationIssue> out;
  HintMap hints;
  QHash<QString, bool> limits;
  for (int i = 0; i < int(actions.size()); ++i) {
    // A null entry is skipped but keeps its place, so the index in an issue is still the position
    // in the caller's list.
    if (!actions[i]) continue;
    checkAction(out, i, *actions[i], hints, limits, ceilingMs, from, to, periodFrom, periodTo);
  }
  // These run after the loop because an action late in the list can still add a hint key or a
  // credit limit. Their issues follow the per-action ones, so the result is not sorted by action
  // index.
  checkInconsistentHints(out, hints);
  checkCreditLimits(out, actions, limits);
  checkMissingApy(out, actions);
  return out;
}

std::vector<ValidationIssue> ActionPlanValidator::validatePostMatch(const std::vector<ParsedActionPtr>& actions,
                                                                    const QStringList& knownAccountNames,
                                                                    const std::function<bool(const QString&)>& resolves) {
  // The names serve the correction text and take no part in deciding whether a hint matched.
  const QString accounts = knownAccountNames.isEmpty() ? QStringLiteral("No accounts found in database yet.")
                                                       : knownAccountNames.join(QStringLiteral(", "));
  std::vector<ValidationIssue> out;
  for (int i = 0; i < int(actions.size()); ++i) {
    if (!actions[i]) continue;
    // A transfer with two unmatched hints gets two issues under the same index.
    for (const auto& [hint, id] : matchPairs(*actions[i])) {
      if (id && !id->isEmpty()) continue;
      // A second chance for a hint without an id: when the caller's function accepts it, nothing
      // is reported. With no function given, the empty id alone decides.
      if (resolves && resolves(hint)) continue;
      out.emplace_back(i,
                       "Account hint '" + hint +
                           "' did not match any account in the database. The action will apply to no account unless "
                           "you edit it.",
                       "The hint '" + hint +
                           "' did not match any account. Check for typos; the hint must exactly contain the account "
                           "name as it appears in the app. Known accounts in this session: " +
                           accounts + ".",
                       ValidationCategory::accountNotMatched, ValidationSeverity::error, true);
    }
  }
  return out;
}

}  // namespace cw
