/*
 * Turns the drafts of the setup interview into the texts its tabs show, and makes the empty draft
 * a tab starts from. The tab index selects the wording: 0 is bank accounts, 1 credit cards, 2
 * loans, 3 investments and 4 subscriptions. A draft is a variant, so each function takes out the
 * alternative it handles and skips the rest or returns an empty result. Nothing here keeps state
 * between calls. Whether a draft is complete is decided by a predicate from the caller, while the
 * details headings look at the missing fields themselves.
 */
#include "features/ai/finance_builder/components/ai_setup_step/draft_cards.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"
#include "shared/utils/day_ordinal.h"

namespace cw {

namespace {

// Falls back to the institution when no name was suggested, and to an empty title when neither is
// there.
QString accountTitle(const DiscoveredAccount& a) {
  if (!a.suggestedName.isEmpty()) return a.suggestedName;
  return a.institution.value_or(QString());
}

// Empty parts are dropped before joining, so a missing figure leaves no stray separator: "",
// "Checking Account", "ending 1234" and "" become "Checking Account - ending 1234".
QString joinedParts(const QStringList& parts) {
  QStringList shown;
  for (const QString& p : parts)
    if (!p.isEmpty()) shown << p;
  return shown.join(QStringLiteral(" - "));
}

// The rate as given, to the cent of a percent: 24.99 stays 24.99, 24 is 24.
QString givenPercent(double rate) {
  // Two decimals are written first, so the text has a decimal point that stops the loop below from
  // eating zeros of the whole number: 100 goes from "100.00" to "100." to "100", and 5.50 ends as
  // "5.5".
  QString text = QString::number(rate, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

// The test is whether a balance was given and not its value, so a balance of zero is still shown.
QString balancePart(const DiscoveredAccount& a) {
  return a.currentBalance ? formatCurrency(*a.currentBalance) : QString();
}

// A value of any other length counts as missing, both in the card's subtitle and in the details
// heading. Only the length is compared.
bool hasLastFour(const DiscoveredAccount& a) { return a.lastFour && a.lastFour->size() == 4; }

QString lastFourPart(const DiscoveredAccount& a) {
  return hasLastFour(a) ? QStringLiteral("ending ") + *a.lastFour : QString();
}

// Picks the parts by account type. A type that matches none of the four gives an empty title and
// subtitle.
DraftSummary accountSummary(const DiscoveredAccount& a) {
  const QString institution = a.institution.value_or(QString());
  if (a.accountType == QLatin1String("bank"))
    return {accountTitle(a),
            joinedParts({institution, bankSubtypeLabel(a.bankAccountSubtype), lastFourPart(a), balancePart(a)})};
  if (a.accountType == QLatin1String("credit_card")) {
    const QString limit = a.creditLimit ? formatCurrency(*a.creditLimit) + QStringLiteral(" limit") : QString();
    const QString apr = a.apr ? givenPercent(*a.apr) + QStringLiteral("% APR") : QString();
    // The reward count is shown even at zero, so a card's subtitle has at least this part.
    const size_t n = a.rewards.size();
    const QString rewards = n == 0   ? QStringLiteral("no rewards")
                            : n == 1 ? QStringLiteral("1 reward")
                                     : QStringLiteral("%1 rewards").arg(n);
    // What the user gave is shown, so nothing is asked for twice.
    const QString owed = a.currentBalance ? formatCurrency(*a.currentBalance) + QStringLiteral(" owed") : QString();
    const QString due = a.dueDay ? QStringLiteral("due ") + ordinalDay(*a.dueDay) : QString();
    return {accountTitle(a), joinedParts({institution, lastFourPart(a), limit, apr, owed, due, rewards})};
  }
  // A loan's subtitle leaves out the institution, which appears as the title when there is no
  // suggested name.
  if (a.accountType == QLatin1String("loan")) {
    const QString original =
        a.originalPrincipal ? formatCurrency(*a.originalPrincipal) + QStringLiteral(" original") : QString();
    const QString owed = a.currentBalance ? formatCurrency(*a.currentBalance) + QStringLiteral(" owed") : QString();
    const QString apr = a.apr ? givenPercent(*a.apr) + QStringLiteral("% APR") : QString();
    const QString payment =
        a.monthlyPayment ? formatCurrency(*a.monthlyPayment) + QStringLiteral("/month") : QString();
    return {accountTitle(a), joinedParts({loanTypeLabel(a.loanType), original, owed, apr, payment})};
  }
  // The investment kind is read from bankAccountSubtype, the same field that holds checking or
  // savings for a bank account.
  if (a.accountType == QLatin1String("investment"))
    return {accountTitle(a), joinedParts({investmentTypeLabel(a.bankAccountSubtype), balancePart(a)})};
  return {};
}

// The amount is printed even when it is zero, as in a newly added draft, while the due day appears
// only if one is set.
DraftSummary subscriptionSummary(const AddSubscriptionAction& s) {
  QString subtitle = formatCurrency(s.amount) + QStringLiteral("/") + s.billingCycle;
  if (s.billingDay) subtitle += QStringLiteral(" · due ") + ordinalDay(*s.billingDay);
  return {s.name.isEmpty() ? QStringLiteral("(unnamed)") : s.name, subtitle};
}

// Subscriptions: what their drafts miss of an amount and a billing day.
QString subscriptionDetailsHeading(const std::vector<AiDraft>& drafts) {
  // The flags collect over all drafts: one without an amount and another without a billing day set
  // both, and the tab's usual heading is used although neither draft lacks everything.
  bool amount = false;
  bool day = false;
  bool any = false;
  for (const AiDraft& d : drafts) {
    const auto* s = std::get_if<AddSubscriptionAction>(&d);
    if (!s) continue;
    any = true;
    // The amount is a plain number and has no unset state, so anything not above zero counts as
    // missing.
    amount = amount || !(s->amount > 0);
    day = day || !s->billingDay;
  }
  if (!any || (amount && day)) return interviewTabTexts(4).detailsHeading;
  if (amount) return QStringLiteral("Add any missing amounts (optional)");
  if (day) return QStringLiteral("Add any missing billing dates (optional)");
  return QStringLiteral("Add any other details (optional)");
}

}  // namespace

// A draft that is neither an account nor a subscription gives two empty lines.
DraftSummary draftSummary(const AiDraft& draft) {
  if (const auto* a = std::get_if<DiscoveredAccount>(&draft)) return accountSummary(*a);
  if (const auto* s = std::get_if<AddSubscriptionAction>(&draft)) return subscriptionSummary(*s);
  return {};
}

// Each flag means that at least one account draft lacks the field. Subscriptions have a function
// of their own because their drafts are another type, and an index outside the known tabs gets
// whatever heading interviewTabTexts holds for it.
QString detailsHeading(int tabIndex, const std::vector<AiDraft>& drafts) {
  if (tabIndex == 4) return subscriptionDetailsHeading(drafts);
  if (tabIndex < 0 || tabIndex > 3) return interviewTabTexts(tabIndex).detailsHeading;
  bool balance = false;
  bool four = false;
  bool payment = false;
  bool any = false;
  for (const AiDraft& d : drafts) {
    const auto* a = std::get_if<DiscoveredAccount>(&d);
    if (!a) continue;
    any = true;
    balance = balance || !a->currentBalance;
    four = four || !hasLastFour(*a);
    payment = payment || !a->monthlyPayment;
  }
  const QString other = QStringLiteral("Add any other details (optional)");
  // Loans and investments: what the field is for, unless every draft has it.
  if (tabIndex == 2) {
    if (!any || (balance && payment)) return interviewTabTexts(tabIndex).detailsHeading;
    if (balance) return QStringLiteral("Add any missing balances (optional)");
    if (payment) return QStringLiteral("Add monthly payments (optional)");
    return other;
  }
  // Only the balance matters for investments, so missing last four digits or payments do not
  // change their heading.
  if (tabIndex == 3) return !any || balance ? interviewTabTexts(tabIndex).detailsHeading : other;
  const QString balances = tabIndex == 0 ? QStringLiteral("starting balances") : QStringLiteral("balance owed");
  // Bank accounts and cards share these rules and differ in the wording for balances. If every
  // draft on tab 0 has a balance but one lacks its last four digits, balance is false and four is
  // true, so the heading asks for the digits.
  if (balance && four) return interviewTabTexts(tabIndex).detailsHeading;
  if (balance) return QStringLiteral("Add ") + balances + QStringLiteral(" (optional)");
  if (four) return QStringLiteral("Add last 4 digits (optional)");
  return other;
}

// An unset subtype compares unequal to both strings, so it ends up as a checking account, like any
// unlisted one.
QString bankSubtypeLabel(const std::optional<QString>& subtype) {
  if (subtype == QLatin1String("savings")) return QStringLiteral("Savings Account");
  if (subtype == QLatin1String("money_market")) return QStringLiteral("Money Market");
  return QStringLiteral("Checking Account");
}

// An unset or unlisted type still gets the general label, so a loan's subtitle does not start
// empty.
QString loanTypeLabel(const std::optional<QString>& loanType) {
  if (loanType == QLatin1String("auto")) return QStringLiteral("Auto / Car Loan");
  if (loanType == QLatin1String("mortgage")) return QStringLiteral("Mortgage");
  if (loanType == QLatin1String("student")) return QStringLiteral("Student Loan");
  if (loanType == QLatin1String("personal")) return QStringLiteral("Personal Loan");
  return QStringLiteral("Loan");
}

QString investmentTypeLabel(const std::optional<QString>& type) {
  static const std::pair<const char*, const char*> labels[] = {
      {"roth_ira", "Roth IRA"}, {"traditional_ira", "Traditional IRA"}, {"ira", "IRA"},       {"401k", "401(k)"},
      {"hsa", "HSA"},           {"crypto", "Crypto"},                   {"other", "Other"}, {"brokerage", "Brokerage"},
  };
  // The empty result lets joinedParts drop the type from the subtitle. The same happens below when
  // no key in the table matches.
  if (!type) return {};
  for (const auto& [key, label] : labels)
    if (*type == QLatin1String(key)) return QString::fromUtf8(label);
  return {};
}

QString addDraftLabel(int tabIndex) {
  switch (tabIndex) {
    case 0:
    case 3: return QStringLiteral("+ Add Account");
    case 1: return QStringLiteral("+ Add Card");
    case 2: return QStringLiteral("+ Add Loan");
    case 4: return QStringLiteral("+ Add Subscription");
    default: return QStringLiteral("+ Add");
  }
}

// Collects the drafts the predicate rejects and words the reason for that tab. An empty predicate
// rejects none, so the result is then no reason at all.
std::optional<QString> incompleteReason(int tabIndex, const std::vector<AiDraft>& drafts,
                                        const std::function<bool(const AiDraft&)>& isComplete) {
  // These point into the caller's vector and are used only within this call.
  std::vector<const AiDraft*> incomplete;
  for (const AiDraft& d : drafts)
    if (isComplete && !isComplete(d)) incomplete.push_back(&d);
  if (incomplete.empty()) return std::nullopt;
  const auto n = static_cast<int>(incomplete.size());
  const QString count = QString::number(n);
  const QString noun = n == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts");
  switch (tabIndex) {
    // The bank tab names what is missing. The two checks look across all incomplete drafts, so one
    // without a name and another without a balance together give "2 accounts need a name and
    // starting balance".
    case 0: {
      const auto account = [](const AiDraft* d) { return std::get_if<DiscoveredAccount>(d); };
      const bool someNameless = std::any_of(incomplete.begin(), incomplete.end(), [&](const AiDraft* d) {
        const auto* a = account(d);
        return a && a->suggestedName.isEmpty();
      });
      const bool someWithoutBalance = std::any_of(incomplete.begin(), incomplete.end(), [&](const AiDraft* d) {
        const auto* a = account(d);
        return a && !a->currentBalance;
      });
      if (someNameless && someWithoutBalance) return count + noun + QStringLiteral(" need a name and starting balance");
      if (!someNameless) return count + noun + QStringLiteral(" need a starting balance");
      return count + noun + QStringLiteral(" need a name");
    }
    // From here on the text is fixed for each tab and lists the required fields, whichever of them
    // a draft lacks.
    case 1: return count + noun + QStringLiteral(" need card issuer, last 4 digits, and network");
    case 2: return count + noun + QStringLiteral(" need a lender and current balance");
    case 3: return count + noun + QStringLiteral(" need a brokerage and current value");
    case 4: return count + noun + QStringLiteral(" need a name and amount");
    default: return count + QStringLiteral(" items have missing required info");
  }
}

std::optional<DraftBanner> draftBanner(int tabIndex, const InterviewTab& tab,
                                       const std::function<bool(const AiDraft&)>& isComplete) {
  // Incomplete drafts take precedence over the ready count: with one of three drafts incomplete,
  // the banner speaks of that one and does not mention the two that are ready.
  if (auto reason = incompleteReason(tabIndex, tab.drafts, isComplete))
    return DraftBanner{true, *reason + QStringLiteral(" -- tap Edit to fix")};
  if (!tab.hasDrafts()) return std::nullopt;
  const size_t n = tab.drafts.size();
  // One draft uses the tab's itemName, and more use its label in lower case.
  return DraftBanner{false, QString::number(n) + QLatin1Char(' ') + (n == 1 ? tab.itemName : tab.label.toLower()) +
                                QStringLiteral(" ready -- tap Edit on any to make changes")};
}

std::optional<RewardsRow> rewardsRow(const InterviewTab& tab) {
  int cards = 0;
  int missing = 0;
  for (const AiDraft& d : tab.drafts) {
    const auto* a = std::get_if<DiscoveredAccount>(&d);
    // Other drafts are skipped before counting, so the comparison of missing with cards below is
    // among credit cards alone.
    if (!a || a->accountType != QLatin1String("credit_card")) continue;
    ++cards;
    if (a->rewards.empty()) ++missing;
  }
  if (cards == 0 || missing == 0) return std::nullopt;
  // With three cards and none with rewards, the general text is used. With one of the three
  // lacking them, the row reads "1 card missing reward rates".
  if (missing == cards)
    return RewardsRow{QStringLiteral("No reward rates found for your cards"), QStringLiteral("Add rewards (Pre-prompt)")};
  return RewardsRow{QString::number(missing) + (missing == 1 ? QStringLiteral(" card") : QStringLiteral(" cards")) +
                        QStringLiteral(" missing reward rates"),
                    QStringLiteral("Fill missing rewards")};
}

// For the account tabs idMaker is called once and must hold a function. The subscription draft and
// an unknown index do not use it.
std::optional<AiDraft> emptyDraft(int tabIndex, const std::function<QString()>& idMaker) {
  // The order must follow the tab indexes, and the strings must match those accountSummary
  // compares with, or a new draft would show an empty card.
  static const char* const types[] = {"bank", "credit_card", "loan", "investment"};
  if (tabIndex >= 0 && tabIndex <= 3) {
    DiscoveredAccount a;
    a.discoveryId = idMaker();
    a.accountType = QString::fromUtf8(types[tabIndex]);
    if (tabIndex == 0) a.bankAccountSubtype = QStringLiteral("checking");
    a.createIt = true;
    a.accountTier = QStringLiteral("primary");
    a.includeInTab = true;
    return a;
  }
  // The empty name and zero amount make the new card read "(unnamed)", and the details heading
  // counts its amount as missing until one is entered.
  if (tabIndex == 4)
    return AddSubscriptionAction(QString(), 0, QStringLiteral("monthly"), QStringLiteral("USD"), 1.0);
  return std::nullopt;
}

}  // namespace cw
