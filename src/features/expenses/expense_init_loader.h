#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/merchant_category_map_table.h"
#include "features/expenses/expense_save_handler.h"

namespace cw {

// Loads of the expense form. Each reads from the open session, then calls
// back only while stillShown() holds; a failed read is logged and calls
// nothing back, so the form's list stays empty.
using StillShown = std::function<bool()>;

void loadExpenseCategories(const StillShown& stillShown, const std::function<void(std::vector<Category>)>& onData);

// The first primary account counted in the true available balance, else the
// first counted one, else the first; none for an empty list.
std::optional<QString> defaultPaidFromAccountId(const std::vector<BankAccountWithSnapshot>& accounts);

// Accounts and the account to use: the default when adding without one,
// else `accountId`. The portal callback then gets that id, when there is one.
void loadExpenseBankAccounts(const std::optional<QString>& accountId, bool isEditing, const StillShown& stillShown,
                             const std::function<void(QString)>& onPortal,
                             const std::function<void(std::vector<BankAccountWithSnapshot>, std::optional<QString>)>& onAccounts);

// The website and name of the account's institution; both none when the
// account is unknown, has no institution or the institution is gone.
void loadExpensePortalUrl(const QString& accountId, const std::vector<BankAccountWithSnapshot>& accounts,
                          const StillShown& stillShown,
                          const std::function<void(std::optional<QString> url, std::optional<QString> name)>& onData);

void loadExpenseLinkedEntityLists(
    const StillShown& stillShown,
    const std::function<void(std::vector<LoanWithPayments>, std::vector<InvestmentAccountWithSnapshot>)>& onData);

// The stored rows (amounts with two decimals), padded to at least 2 rows.
void loadExpenseSplits(const QString& expenseId, const StillShown& stillShown,
                       const std::function<void(std::vector<SplitEntry>)>& onData);

void loadTransferDestination(const StillShown& stillShown, const std::function<void(QString)>& onData,
                             const QString& transferId);

// The linked entity learned for the merchant, only when one was learned.
void restoreLinkedEntityFromMap(const QString& merchant, const StillShown& stillShown,
                                const std::function<void(QString id, std::optional<QString> type)>& onData);

// The category learned for a merchant, read from the open session. A failed
// read is logged and says so; "nothing learned" is a mapping of none.
struct LearnedCategoryLookup {
  bool failed = false;
  std::optional<MerchantCategoryMapData> mapping;
};
LearnedCategoryLookup lookupLearnedCategory(const QString& trimmedMerchant);

// A language model is set up for receipts: "ai_enabled" is "1" and a vision
// or assistant provider other than "none" is chosen.
void loadCcAiEnabled(const StillShown& stillShown, const std::function<void(bool)>& onData);

// Today: the moment it is entered (`now`). Another day: ten minutes after
// the day's latest expense (at most 23:59), or noon on a day without one.
QDateTime autoTimeForDay(const QDate& day, std::optional<qint64> latestExpenseMs, const QDateTime& now);

}  // namespace cw
