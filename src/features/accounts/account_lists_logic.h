#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "shared/services/account_list_style_pref.h"

// The pure functions behind the account lists: card due dates and groups,
// utilisation, the card filter and the two bank groupings. Nothing here
// reads the database or the clock; "now" is an argument.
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
CardDueGroup cardDueGroup(const CreditCardWithStats& card, const QDateTime& now);
// Owed over the limit, clamped to 0..1; none without a limit above 0.
std::optional<double> cardUtilization(const CreditCardWithStats& card);
// The billed part: owed minus pending.
inline double cardReadyToBill(const CreditCardWithStats& card) { return card.pendingBilledTotal - card.pendingTotal; }
std::vector<CreditCardWithStats> filterCards(const std::vector<CreditCardWithStats>& cards, CardListFilter filter);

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
// Non-empty groups in the order checking, savings, money market, other.
std::vector<BankTypeGroup> groupBanksByType(const std::vector<BankAccountWithSnapshot>& accounts);
// "Checking", "Savings", "Money market", else "Other".
QString bankAccountTypeLabel(const std::optional<QString>& accountType);

}  // namespace cw
