/*
 * Turns card and bank account rows into the groups, figures and texts of the account lists. Due
 * groups, due words and the late and ready-to-bill amounts come from the standing that
 * cardStandingOf gives for now's day, so callers should pass the same now throughout one list.
 * Pending and owed totals are read straight from the card row instead. Bank balances go through
 * bankDisplayBalance, which bankGroupTotal sums and bankPanelSummary prints. No mutable state is
 * kept here between calls.
 */
#include "features/accounts/account_lists_logic.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>

#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/card_standing.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/utils/day_ordinal.h"

namespace cw {

namespace {

QDateTime localMidnightOf(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

// The grouping key of a bank account's type.
QString typeKey(const std::optional<QString>& type) {
  // Both groupBanksByType and bankAccountTypeLabel go through this key, so a missing or unknown
  // type gets the same group and label. The comparison is case-sensitive.
  if (type && (*type == QLatin1String("checking") || *type == QLatin1String("savings") ||
               *type == QLatin1String("money_market")))
    return *type;
  return QStringLiteral("other");
}

}  // namespace

QString enumName(CardDueGroup v) {
  // With no default case, compilers can warn about an enumerator left out here; the empty string
  // is reached only by a value outside the enum.
  switch (v) {
    case CardDueGroup::soon:
      return QStringLiteral("CardDueGroup.soon");
    case CardDueGroup::later:
      return QStringLiteral("CardDueGroup.later");
    case CardDueGroup::nothingOwed:
      return QStringLiteral("CardDueGroup.nothingOwed");
  }
  return {};
}

std::optional<QDateTime> nextDueDate(std::optional<qint64> dueDay, const QDateTime& now) {
  if (!dueDay || *dueDay < 1) return std::nullopt;
  // The day is cut to 31 before it is narrowed to int, so a huge stored value cannot wrap into a
  // valid-looking day.
  return localMidnightOf(schedule::cardDueDateOnOrAfter(int(std::min<qint64>(*dueDay, 31)), now.date()));
}

qint64 wholeDaysFromTodayTo(const QDateTime& day, const QDateTime& now) {
  // This measures elapsed time, not calendar dates. A span across a spring-forward day is an hour
  // short: 15 calendar days are then 359 hours, which count as 14. A day before today gives zero
  // or a negative number.
  const qint64 diff = day.toMSecsSinceEpoch() - localMidnightOf(now.date()).toMSecsSinceEpoch();
  return diff / 86'400'000;  // truncates toward zero
}

CardBilledParts cardBilledParts(const CreditCardWithStats& card, const QDateTime& now) {
  const schedule::CardStanding s = cardStandingOf(card, now.date());
  return {s.billedNotLate(), s.lateAmount()};
}

double cardReadyToBill(const CreditCardWithStats& card, const QDateTime& now) {
  return cardBilledParts(card, now).readyToBill;
}

CardDueGroup cardDueGroup(const CreditCardWithStats& card, const QDateTime& now) {
  // A due date in the past gives a count of zero or less, so a late part lands in soon without a
  // test of its own. A count of 14 is still soon, 15 is later.
  const schedule::CardStanding s = cardStandingOf(card, now.date());
  // The standing's first part, late or not: a late part is due now.
  if (const std::optional<schedule::CardDuePart> due = s.firstDue())
    return wholeDaysFromTodayTo(localMidnightOf(due->date), now) > kCardDueSoonDays ? CardDueGroup::later
                                                                                     : CardDueGroup::soon;
  // Reached only when no part is due. A credit, being negative, also passes this test.
  if (s.owed <= kCardAmountTolerance) return CardDueGroup::nothingOwed;
  // Owing what no statement asks for yet (pending charges), or without a due day.
  return CardDueGroup::later;
}

std::optional<double> cardUtilization(const CreditCardWithStats& card) {
  // The check also keeps the division below away from a zero limit.
  if (!card.creditLimit || *card.creditLimit <= 0) return std::nullopt;
  // Owing 1,200 on a limit of 1,000 gives 1.0, and a card in credit gives 0.0.
  return std::clamp(card.pendingBilledTotal / *card.creditLimit, 0.0, 1.0);
}

std::vector<CreditCardWithStats> filterCards(const std::vector<CreditCardWithStats>& cards, CardListFilter filter,
                                             const QDateTime& now) {
  if (filter == CardListFilter::all) return cards;
  std::vector<CreditCardWithStats> out;
  for (const CreditCardWithStats& c : cards) {
    // The "all" filter has already returned, so anything other than pending means ready to bill
    // here.
    const double part = filter == CardListFilter::pending ? c.pendingTotal : cardReadyToBill(c, now);
    if (part > kCardAmountTolerance) out.push_back(c);
  }
  return out;
}

BankKnownInstitutionGrouping groupBanksByKnownInstitution(const std::vector<BankAccountWithSnapshot>& accounts,
                                                          const std::vector<FinancialInstitution>& institutions) {
  QHash<QString, const FinancialInstitution*> byId;
  // The map points into the caller's vector, which stays unchanged during the call. If an id
  // occurs twice, the later institution is used.
  for (const FinancialInstitution& i : institutions) byId.insert(i.id, &i);
  std::vector<std::pair<QString, std::vector<BankAccountWithSnapshot>>> groups;
  BankKnownInstitutionGrouping out;
  // Accounts A (X), B (none), C (Y) and D (X), with only X listed, give X with A and D, and
  // unassigned B, C. This pass must finish before unlisted groups are appended, or B could end up
  // behind C.
  for (const BankAccountWithSnapshot& a : accounts) {
    if (!a.institutionId) {
      out.unassigned.push_back(a);
      continue;
    }
    // A linear search over a vector keeps the groups in order of first appearance, which a hash
    // would lose.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *a.institutionId; });
    if (it == groups.end()) {
      groups.push_back({*a.institutionId, {}});
      it = groups.end() - 1;
    }
    it->second.push_back(a);
  }
  for (auto& [id, members] : groups) {
    // The groups are local, so a listed institution can take its members by move.
    if (const FinancialInstitution* known = byId.value(id, nullptr))
      out.known.push_back({*known, std::move(members)});
    else
      out.unassigned.insert(out.unassigned.end(), members.begin(), members.end());
  }
  return out;
}

std::vector<BankInstitutionGroup> groupBanksByInstitution(const std::vector<BankAccountWithSnapshot>& accounts) {
  std::vector<BankInstitutionGroup> groups;
  for (const BankAccountWithSnapshot& a : accounts) {
    // Groups are keyed by this text and not by institution id, so a linked institution and a
    // free-text entry with the same name share one group.
    const QString label = a.institutionName ? *a.institutionName
                          : a.institution   ? *a.institution
                                            : QStringLiteral("Other");
    auto it = std::find_if(groups.begin(), groups.end(), [&](const BankInstitutionGroup& g) { return g.label == label; });
    if (it == groups.end()) {
      // The colour is set only when the group is created; if the first account has none, later
      // accounts do not fill it in.
      groups.push_back({{}, a.institutionPrimaryColor, label});
      it = std::prev(groups.end());
    }
    it->accounts.push_back(a);
  }
  return groups;
}

QString bankAccountTypeLabel(const std::optional<QString>& accountType) {
  const QString key = typeKey(accountType);
  if (key == QLatin1String("checking")) return QStringLiteral("Checking");
  if (key == QLatin1String("savings")) return QStringLiteral("Savings");
  if (key == QLatin1String("money_market")) return QStringLiteral("Money market");
  return QStringLiteral("Other");
}

std::vector<BankTypeGroup> groupBanksByType(const std::vector<BankAccountWithSnapshot>& accounts) {
  // This list must hold every key typeKey can return, because accounts with a key not listed here
  // would appear in no group.
  static const std::array<const char*, 4> kOrder = {"checking", "savings", "money_market", "other"};
  std::vector<BankTypeGroup> groups;
  for (const char* key : kOrder) {
    BankTypeGroup g;
    for (const BankAccountWithSnapshot& a : accounts)
      if (typeKey(a.accountType) == QLatin1String(key)) g.accounts.push_back(a);
    if (g.accounts.empty()) continue;
    g.label = bankAccountTypeLabel(QString::fromLatin1(key));
    groups.push_back(std::move(g));
  }
  return groups;
}

BankEstimates bankEstimatesById(const std::vector<AccountEstimatedBalance>& list) {
  BankEstimates map;
  for (const AccountEstimatedBalance& e : list) map.insert(e.account.id, e);
  return map;
}

double bankDisplayBalance(const BankAccountWithSnapshot& account, const AccountEstimatedBalance* estimate) {
  // Presence decides, not the amount: an estimate of 0 still wins over a snapshot.
  if (estimate) return estimate->estimatedBalance;
  if (account.lastBalance) return *account.lastBalance;
  if (account.anchorBalance) return *account.anchorBalance;
  return 0.0;
}

double bankDisplayBalance(const BankAccountWithSnapshot& account, const BankEstimates& estimates) {
  const auto it = estimates.constFind(account.id);
  // The pointer refers to the entry inside the hash and is used only during this call.
  return bankDisplayBalance(account, it == estimates.constEnd() ? nullptr : &*it);
}

std::optional<double> bankGroupTotal(const std::vector<BankAccountWithSnapshot>& accounts,
                                     const BankEstimates& estimates, const QSet<QString>& masked) {
  double sum = 0.0;
  for (const BankAccountWithSnapshot& a : accounts) {
    // One masked account withholds the whole sum, since a total could give it away: with 500
    // shown, a total of 800 would reveal a hidden 300. An empty list gives 0, not none.
    if (masked.contains(a.id)) return std::nullopt;
    sum += bankDisplayBalance(a, estimates);
  }
  return sum;
}

bool bankVerified(const BankAccountWithSnapshot& account, const AccountEstimatedBalance* estimate) {
  return account.lastSnapshotDate.has_value() && !(estimate && estimate->hasMismatch);
}

QString bankSnapshotLabel(const BankAccountWithSnapshot& account, const AccountEstimatedBalance* estimate) {
  if (!account.lastSnapshotDate) return QStringLiteral("No snapshot");
  const QString date = formatShortDate(*account.lastSnapshotDate);
  // This is the same mismatch test as in bankVerified, so the label and the verified state agree.
  if (estimate && estimate->hasMismatch) return QStringLiteral("Unverified · ") + date;
  return QStringLiteral("Snapshot ") + date;
}

QString bankPanelSummary(const std::vector<BankAccountWithSnapshot>& accounts, const BankEstimates& estimates,
                         const QSet<QString>& masked) {
  const qsizetype n = qsizetype(accounts.size());
  QString text = QString::number(n) + QStringLiteral(" account") + (n == 1 ? QString() : QStringLiteral("s"));
  // Any masked id drops the total here, even one that is not among these accounts, whereas
  // bankGroupTotal looks only at the accounts it is given.
  if (n == 0 || !masked.isEmpty()) return text;
  if (const auto total = bankGroupTotal(accounts, estimates, masked))
    text += QStringLiteral(" · ") + formatCurrency(*total) + QStringLiteral(" total");
  return text;
}

std::optional<QString> bankInstitutionText(const BankAccountWithSnapshot& account) {
  // A name that is present but empty is returned as it is and stops the fallback; bankTableDetail
  // then leaves the institution out.
  if (account.institutionName) return account.institutionName;
  return account.institution;
}

QString bankTableDetail(const BankAccountWithSnapshot& account) {
  QString text = QStringLiteral("****") + account.lastFour.value_or(QString());
  const std::optional<QString> inst = bankInstitutionText(account);
  if (inst && !inst->isEmpty()) text += QStringLiteral(" · ") + *inst;
  return text;
}

// A width of 1000 gives 968 / 300 = 3.2, so 3 columns; a width of 300 gives 0, raised to 1.
int tileColumns(double width) { return std::clamp(int(std::floor((width - 32) / 300)), 1, 4); }

double tileWidth(double width) {
  const int n = tileColumns(width);
  // The two gaps between three columns take 28, so a width of 1000 leaves 940 / 3, about 313 for
  // each tile.
  return (width - 32 - (n - 1) * kTileGap) / n;
}

std::optional<QString> cardStandingDueWords(const schedule::CardStanding& s) {
  const std::optional<schedule::CardDuePart> first = s.firstDue();
  if (!first) return std::nullopt;
  return (first->late ? QStringLiteral("Late since ") : QStringLiteral("Due ")) +
         formatDayMonth(localMidnightOf(first->date));
}

QString cardDueLabel(const CreditCardWithStats& card, const QDateTime& now) {
  const schedule::CardStanding s = cardStandingOf(card, now.date());
  if (const std::optional<QString> words = cardStandingDueWords(s)) return *words;
  // Both conditions are needed: a card that owes only pending charges but has a next due date
  // reads "Nothing due".
  if (!s.nextDueDate && s.owed > kCardAmountTolerance) return QStringLiteral("No due day");
  return QStringLiteral("Nothing due");
}

QString cardTableSubtitle(const CreditCardWithStats& card, const QDateTime& now) {
  QStringList parts{QStringLiteral("****") + card.lastFour.value_or(QString())};
  if (card.issuer) parts << *card.issuer;
  // Testing dueDay first leaves the due part out for a card without one, where cardDueLabel would
  // still return words.
  if (card.dueDay) parts << cardDueLabel(card, now).toLower();
  return parts.join(QStringLiteral(" · "));
}

QString CardPanelSummary::joined() const {
  return count + QStringLiteral(" · ") + pending + QStringLiteral(" · ") + readyToBill +
         (late.isEmpty() ? QString() : QStringLiteral(" · ") + late);
}

CardPanelSummary cardPanelSummary(const std::vector<CreditCardWithStats>& cards, const QDateTime& now) {
  double pending = 0;
  CardBilledParts billed;
  for (const CreditCardWithStats& c : cards) {
    pending += c.pendingTotal;
    const CardBilledParts parts = cardBilledParts(c, now);
    // Unrounded parts are added up and formatted once at the end. cardLateNote applies its
    // tolerance to the sum, so late amounts too small to count on single cards can show together.
    billed.readyToBill += parts.readyToBill;
    billed.late += parts.late;
  }
  const qsizetype n = qsizetype(cards.size());
  return {QString::number(n) + QStringLiteral(" card") + (n == 1 ? QString() : QStringLiteral("s")),
          formatCurrency(pending) + QStringLiteral(" pending"),
          formatCurrency(billed.readyToBill) + QStringLiteral(" ready to be billed"), cardLateNote(billed)};
}

QString cardLateNote(const CardBilledParts& parts) {
  // The empty text is what tells joined() to leave out the last separator.
  if (parts.late <= kCardAmountTolerance) return {};
  return formatCurrency(parts.late) + QStringLiteral(" late");
}

CardFigure cardTileFigure(const CreditCardWithStats& card, CardListFilter filter, const QDateTime& now) {
  switch (filter) {
    case CardListFilter::pending: return {card.pendingTotal, QStringLiteral("pending")};
    case CardListFilter::readyToBill: return {cardReadyToBill(card, now), QStringLiteral("ready to be billed")};
    // "All" leaves the switch and shares the owed figure below it.
    case CardListFilter::all: break;
  }
  return {card.pendingBilledTotal, QStringLiteral("owed")};
}

QString cardFilterLabel(CardListFilter filter) {
  switch (filter) {
    case CardListFilter::pending: return QStringLiteral("Pending");
    case CardListFilter::readyToBill: return QStringLiteral("Ready to be billed");
    case CardListFilter::all: break;
  }
  return QStringLiteral("All cards");
}

UtilizationTone utilizationTone(double utilization) {
  // The bounds belong to the higher tone: exactly 0.3 is amber and exactly 0.7 is error.
  if (utilization < 0.3) return UtilizationTone::green;
  if (utilization < 0.7) return UtilizationTone::amber;
  return UtilizationTone::error;
}

// For 0.285 the sum comes just above 29, so floor gives 29 where it would otherwise give 28. The
// tone is taken from the unrounded ratio, so 0.299 reads "30%" and is still green.
QString utilizationText(const std::optional<double>& utilization) {
  if (!utilization) return QStringLiteral("no limit");
  // The epsilon keeps a stored 0.285 (28.4999...) on the half that goes up.
  return QString::number(qint64(std::floor(*utilization * 100 + 0.5 + 1e-9))) + QLatin1Char('%');
}

QString cardDueGroupLabel(CardDueGroup group) {
  switch (group) {
    // The two weeks in this text stand for kCardDueSoonDays, so the two have to change together.
    case CardDueGroup::soon: return QStringLiteral("DUE IN THE NEXT 2 WEEKS");
    case CardDueGroup::later: return QStringLiteral("DUE LATER");
    case CardDueGroup::nothingOwed: break;
  }
  return QStringLiteral("NOTHING OWED");
}

std::vector<CardDueSection> groupCardsByDue(const std::vector<CreditCardWithStats>& cards, const QDateTime& now) {
  // The enum value is used as the index below, so these entries must stay in the order of
  // CardDueGroup; otherwise cards would be filed under another group's heading.
  std::array<CardDueSection, 3> all{CardDueSection{CardDueGroup::soon, {}, 0},
                                    CardDueSection{CardDueGroup::later, {}, 0},
                                    CardDueSection{CardDueGroup::nothingOwed, {}, 0}};
  for (const CreditCardWithStats& c : cards) {
    CardDueSection& s = all[size_t(cardDueGroup(c, now))];
    s.cards.push_back(c);
    // The section total adds the card row's own figure, the same one cardTileFigure shows as owed,
    // so it matches the sum of those tiles.
    s.owed += c.pendingBilledTotal;
  }
  std::vector<CardDueSection> out;
  for (CardDueSection& s : all)
    if (!s.cards.empty()) out.push_back(std::move(s));
  return out;
}

QString cardTileDetailLine(const CreditCardWithStats& card) {
  QStringList parts;
  // cardUtilization returns a value only for a limit above 0, so creditLimit is set wherever it is
  // dereferenced here.
  if (const std::optional<double> u = cardUtilization(card))
    parts << utilizationText(u) + QStringLiteral(" of ") + formatCurrency(*card.creditLimit) +
                 QStringLiteral(" limit used");
  if (const QString dueApr = cardDueAprLine(card); !dueApr.isEmpty()) parts << dueApr;
  return parts.join(QStringLiteral("  ·  "));
}

CardChargeSplit splitCardCharges(const std::vector<CcChargeRow>& charges) {
  CardChargeSplit out;
  for (const CcChargeRow& c : charges) {
    // The match is exact, so any status other than these two is dropped, not only paid.
    if (c.status == QLatin1String("pending")) out.pending.push_back(c);
    else if (c.status == QLatin1String("billed")) out.billed.push_back(c);
  }
  return out;
}

}  // namespace cw
