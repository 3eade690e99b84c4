#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>

#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/tables/financial_institutions_table.h"
#include "shared/services/account_list_style_pref.h"

// The pure functions behind the account lists: card due dates and groups,
// utilisation, the card filter and the two bank groupings. Nothing here
// reads the database or the clock; "now" is an argument.
namespace cw::schedule {
struct CardStanding;
}

namespace cw {

enum class CardDueGroup { soon, later, nothingOwed };
// "CardDueGroup.soon" and so on.
QString enumName(CardDueGroup v);

// Card amounts at or below this count as nothing.
inline constexpr double kCardAmountTolerance = 0.005;
inline constexpr int kCardDueSoonDays = 14;

// The next local midnight on the due day (cut to the month's last day) that
// is today or later; none for a missing or non-positive day. Unlike the fee
// monitor's dates, a due day in a short month is clamped, never rolled over.
std::optional<QDateTime> nextDueDate(std::optional<qint64> dueDay, const QDateTime& now);
// Whole 24-hour periods from now's local midnight to `day` (part periods dropped).
qint64 wholeDaysFromTodayTo(const QDateTime& day, const QDateTime& now);
// By the card's standing on now's day: its first due part (late ones
// included) at most 14 days away is soon, further away later; with nothing
// due a card owing nothing is nothingOwed, else (pending charges only, no
// due day) later.
CardDueGroup cardDueGroup(const CreditCardWithStats& card, const QDateTime& now);
// Owed over the limit, clamped to 0..1; none without a limit above 0.
std::optional<double> cardUtilization(const CreditCardWithStats& card);
// The billed part as the card's standing names it on now's day: what of it
// is late (its late parts), and the rest, ready to be billed; never below
// zero, a credit being the card's own figure.
struct CardBilledParts {
  double readyToBill = 0;
  double late = 0;
};
CardBilledParts cardBilledParts(const CreditCardWithStats& card, const QDateTime& now);
double cardReadyToBill(const CreditCardWithStats& card, const QDateTime& now);
std::vector<CreditCardWithStats> filterCards(const std::vector<CreditCardWithStats>& cards, CardListFilter filter,
                                             const QDateTime& now);

struct BankInstitutionGroup {
  std::vector<BankAccountWithSnapshot> accounts;
  std::optional<QString> color;  // the first account's institution colour
  QString label;
};
struct BankTypeGroup {
  std::vector<BankAccountWithSnapshot> accounts;
  QString label;
};
// Groups in order of first appearance; only an absent name falls through to
// the free-text institution, then "Other" (an empty name is its own label).
std::vector<BankInstitutionGroup> groupBanksByInstitution(const std::vector<BankAccountWithSnapshot>& accounts);
// The bank accounts screen's grouping: one group per listed institution in
// the order of its first account; the unassigned accounts are those without
// an institution, then those of an institution not in the list (hidden, not
// a bank or gone), group after group. Accounts keep the given order.
struct BankKnownInstitutionGroup {
  FinancialInstitution institution;
  std::vector<BankAccountWithSnapshot> accounts;
};
struct BankKnownInstitutionGrouping {
  std::vector<BankKnownInstitutionGroup> known;
  std::vector<BankAccountWithSnapshot> unassigned;
};
BankKnownInstitutionGrouping groupBanksByKnownInstitution(const std::vector<BankAccountWithSnapshot>& accounts,
                                                          const std::vector<FinancialInstitution>& institutions);
// Non-empty groups in the order checking, savings, money market, other.
std::vector<BankTypeGroup> groupBanksByType(const std::vector<BankAccountWithSnapshot>& accounts);
// "Checking", "Savings", "Money market", else "Other".
QString bankAccountTypeLabel(const std::optional<QString>& accountType);

// The card lists' texts and figures.
// The standing's first due part in words: "Late since Feb 20" (the
// earliest late part's date) or "Due Mar 5"; none with nothing due.
std::optional<QString> cardStandingDueWords(const schedule::CardStanding& standing);
// Those words for the card on now's day, else "No due day" for a card
// owing without a due day, else "Nothing due".
QString cardDueLabel(const CreditCardWithStats& card, const QDateTime& now);
// "****1234 · Issuer · due mar 5"; the due part only with a due day, lower-cased.
QString cardTableSubtitle(const CreditCardWithStats& card, const QDateTime& now);
// The panel summary over all cards, in three pieces: "2 cards", "$X pending",
// "$Y ready to be billed" (joined with " · "; the middle one is orange), and
// "$Z late" after them while something is late.
struct CardPanelSummary {
  QString count;
  QString pending;
  QString readyToBill;
  QString late;  // empty with nothing late
  QString joined() const;
};
CardPanelSummary cardPanelSummary(const std::vector<CreditCardWithStats>& cards, const QDateTime& now);
// A tile's main figure by filter: owed, pending or ready to be billed.
struct CardFigure {
  double amount = 0;
  QString caption;
};
CardFigure cardTileFigure(const CreditCardWithStats& card, CardListFilter filter, const QDateTime& now);
// A list's note beside the ready-to-be-billed figure: "$150.00 late"; empty
// with nothing late.
QString cardLateNote(const CardBilledParts& parts);
// The filter's segment label: "All cards", "Pending", "Ready to be billed".
QString cardFilterLabel(CardListFilter filter);
// The grouped card list: "DUE IN THE NEXT 2 WEEKS", "DUE LATER", "NOTHING OWED".
QString cardDueGroupLabel(CardDueGroup group);
struct CardDueSection {
  CardDueGroup group = CardDueGroup::soon;
  std::vector<CreditCardWithStats> cards;  // in list order
  double owed = 0;                         // never masked
};
// Non-empty groups in the order soon, later, nothing owed.
std::vector<CardDueSection> groupCardsByDue(const std::vector<CreditCardWithStats>& cards, const QDateTime& now);
// The expandable tile's second line: "95% of $1,000.00 limit used  ·  Due 22nd
// ·  24.99% APR" with a positive limit, else only the due and APR parts;
// empty when there is nothing to say.
QString cardTileDetailLine(const CreditCardWithStats& card);
// A card's visible charges as its expanded tile shows them, in stream
// order; paid charges are left out.
struct CardChargeSplit {
  std::vector<CcChargeRow> pending;
  std::vector<CcChargeRow> billed;
};
CardChargeSplit splitCardCharges(const std::vector<CcChargeRow>& charges);
// Below 0.3 green, below 0.7 amber, else the error colour.
enum class UtilizationTone { green, amber, error };
UtilizationTone utilizationTone(double utilization);
// The nearest whole percent (halves up) + "%", or "no limit".
QString utilizationText(const std::optional<double>& utilization);

// The bank lists' figures. An estimate map holds at most one entry per id.
using BankEstimates = QHash<QString, AccountEstimatedBalance>;
// The list's estimates by account id; a later entry for the same id wins.
BankEstimates bankEstimatesById(const std::vector<AccountEstimatedBalance>& list);
// The estimate, else the latest snapshot, else the first, else 0.
double bankDisplayBalance(const BankAccountWithSnapshot& account, const AccountEstimatedBalance* estimate);
double bankDisplayBalance(const BankAccountWithSnapshot& account, const BankEstimates& estimates);
// Sum of the display balances; none when any account is masked.
std::optional<double> bankGroupTotal(const std::vector<BankAccountWithSnapshot>& accounts,
                                     const BankEstimates& estimates, const QSet<QString>& masked);
// A last snapshot and no drift (no estimate counts as no drift).
bool bankVerified(const BankAccountWithSnapshot& account, const AccountEstimatedBalance* estimate);
// "No snapshot", "Unverified · 3/14" or "Snapshot 3/14".
QString bankSnapshotLabel(const BankAccountWithSnapshot& account, const AccountEstimatedBalance* estimate);
// "N accounts" ("1 account"), then " · $X total" when not empty and nothing masked.
QString bankPanelSummary(const std::vector<BankAccountWithSnapshot>& accounts, const BankEstimates& estimates,
                         const QSet<QString>& masked);
// The detail line of a table row: "****1234 · Bank".
QString bankTableDetail(const BankAccountWithSnapshot& account);
// The linked institution's name, else the free-text one; none when both are missing.
std::optional<QString> bankInstitutionText(const BankAccountWithSnapshot& account);

// Tile grids: floor((w - 32) / 300) columns clamped to 1..4, 14 apart.
inline constexpr int kTileGap = 14;
int tileColumns(double width);
double tileWidth(double width);

}  // namespace cw
