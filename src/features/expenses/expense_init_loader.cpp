/*
 * Feeds the expense form from the database. Most loaders read through readSession, which turns a
 * missing session or a thrown error into an empty optional, then ask stillShown and hand the
 * result to a callback. It all happens in the same call, so the callbacks have run by the time a
 * loader returns. lookupLearnedCategory returns its result instead, and the default account and
 * automatic time are worked out from their arguments alone.
 */
#include "features/expenses/expense_init_loader.h"

#include <algorithm>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/utils/currency_formatter.h"

namespace cw {

namespace {

// Runs a read against the open session; a failure is logged and yields nothing.
template <typename F>
auto readSession(const QString& what, F&& read) -> std::optional<decltype(read(std::declval<AppDatabase&>()))> {
  // The result wraps the read's own type. A read that itself returns an optional gives two levels:
  // an empty outer one means the read failed, an empty inner one that it found nothing. A missing
  // session is not logged.
  AppSession* session = AppSession::current();
  if (!session) return std::nullopt;
  try {
    return read(session->database());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading ") + what, e);
    return std::nullopt;
  }
}

// An empty function counts as shown, so a caller with nothing to guard may pass none.
bool shown(const StillShown& stillShown) { return !stillShown || stillShown(); }

}  // namespace

void loadExpenseCategories(const StillShown& stillShown, const std::function<void(std::vector<Category>)>& onData) {
  auto list = readSession(QStringLiteral("categories"), [](AppDatabase& db) { return categoriesDao(db).categories(); });
  // A read that succeeds with no rows still calls back, with an empty list.
  if (list && shown(stillShown)) onData(std::move(*list));
}

std::optional<QString> defaultPaidFromAccountId(const std::vector<BankAccountWithSnapshot>& accounts) {
  if (accounts.empty()) return std::nullopt;
  // Two passes, so that a primary account wins from any position: with a counted savings account
  // first and a counted primary one second, the second is chosen. A primary account that is not
  // counted gets no preference.
  for (const auto& a : accounts)
    if (a.accountTier == QLatin1String("primary") && a.includeInTab) return a.id;
  for (const auto& a : accounts)
    if (a.includeInTab) return a.id;
  return accounts.front().id;
}

void loadExpenseBankAccounts(const std::optional<QString>& accountId, bool isEditing, const StillShown& stillShown,
                             const std::function<void(QString)>& onPortal,
                             const std::function<void(std::vector<BankAccountWithSnapshot>, std::optional<QString>)>& onAccounts) {
  auto list = readSession(QStringLiteral("bank accounts"),
                          [](AppDatabase& db) { return bankAccountsDao(db).accountsWithSnapshots(); });
  if (!list || !shown(stillShown)) return;
  // While editing, a missing account stays missing; filling in the default would change a stored
  // expense just by opening it. This must be worked out before the list is moved away on the next
  // line.
  const std::optional<QString> use = !isEditing && !accountId ? defaultPaidFromAccountId(*list) : accountId;
  onAccounts(std::move(*list), use);
  // Runs after the accounts were delivered, so the form already holds the list that
  // loadExpensePortalUrl needs.
  if (use && onPortal) onPortal(*use);
}

void loadExpensePortalUrl(const QString& accountId, const std::vector<BankAccountWithSnapshot>& accounts,
                          const StillShown& stillShown,
                          const std::function<void(std::optional<QString>, std::optional<QString>)>& onData) {
  std::optional<QString> institutionId;
  for (const auto& a : accounts)
    if (a.id == accountId) institutionId = a.institutionId;
  std::optional<FinancialInstitution> institution;
  if (institutionId) {
    auto read = readSession(QStringLiteral("bank website"),
                            [&](AppDatabase& db) { return institutionsDao(db).getInstitution(*institutionId); });
    if (read) institution = std::move(*read);
  }
  if (!shown(stillShown)) return;
  // A failed read ends here as well: the callback still runs, with none twice, so a website shown
  // for an earlier account can be replaced.
  if (!institution) return onData(std::nullopt, std::nullopt);
  std::optional<QString> url = institution->portalUrl;
  // A blank website counts as none, while the name is still passed on.
  if (url && url->trimmed().isEmpty()) url.reset();
  onData(url, institution->name);
}

void loadExpenseLinkedEntityLists(
    const StillShown& stillShown,
    const std::function<void(std::vector<LoanWithPayments>, std::vector<InvestmentAccountWithSnapshot>)>& onData) {
  // The two reads fail separately: if the loans cannot be read, the investment accounts still
  // arrive, next to an empty loan list.
  auto loans = readSession(QStringLiteral("loans"), [](AppDatabase& db) { return loansDao(db).loansWithPayments(); });
  auto investments = readSession(QStringLiteral("investment accounts"),
                                 [](AppDatabase& db) { return investmentsDao(db).accountsWithSnapshot(); });
  if (!shown(stillShown)) return;
  onData(loans.value_or(std::vector<LoanWithPayments>{}), investments.value_or(std::vector<InvestmentAccountWithSnapshot>{}));
}

void loadExpenseSplits(const QString& expenseId, const StillShown& stillShown,
                       const std::function<void(std::vector<SplitEntry>)>& onData) {
  auto stored = readSession(QStringLiteral("split rows"),
                            [&](AppDatabase& db) { return expensesDao(db).getExpenseSplits(expenseId); });
  if (!stored || !shown(stillShown)) return;
  std::vector<SplitEntry> rows;
  // 12.5 becomes "12.50". With one stored row the form gets that row and a blank one, with none it
  // gets two blank rows.
  for (const ExpenseSplit& s : *stored) rows.push_back({QString::number(s.amount, 'f', 2), s.categoryId});
  while (rows.size() < 2) rows.push_back({});
  onData(std::move(rows));
}

void loadTransferDestination(const StillShown& stillShown, const std::function<void(QString)>& onData,
                             const QString& transferId) {
  auto transfer = readSession(QStringLiteral("transfer"),
                              [&](AppDatabase& db) { return transfersDao(db).getTransferById(transferId); });
  // Stops on a failed read, on an unknown transfer and on a closed form, in that order; the second
  // test may only follow the first.
  if (!transfer || !*transfer || !shown(stillShown)) return;
  onData((*transfer)->toAccountId);
}

void restoreLinkedEntityFromMap(const QString& merchant, const StillShown& stillShown,
                                const std::function<void(QString, std::optional<QString>)>& onData) {
  auto mapping = readSession(QStringLiteral("learned category"), [&](AppDatabase& db) {
    return expensesDao(db).lookupMerchantCategory(merchant.trimmed());
  });
  // Nothing learned means no callback at all, so the form's current link is left alone. The type
  // may be none even when an id is passed.
  if (!mapping || !*mapping || !(*mapping)->linkedEntityId || !shown(stillShown)) return;
  onData(*(*mapping)->linkedEntityId, (*mapping)->linkedEntityType);
}

void loadCcAiEnabled(const StillShown& stillShown, const std::function<void(bool)>& onData) {
  auto enabled = readSession(QStringLiteral("receipt reader setting"), [](AppDatabase& db) {
    AppConfigDao& config = appConfigDao(db);
    // A setting that was never stored is not "1", so the reader starts switched off; missing
    // providers likewise read as "none".
    if (config.getValue(QStringLiteral("ai_enabled")) != QStringLiteral("1")) return false;
    const QString vision = config.getValue(QStringLiteral("vision_provider")).value_or(QStringLiteral("none"));
    const QString assistant = config.getValue(QStringLiteral("assistant_provider")).value_or(QStringLiteral("none"));
    return vision != QLatin1String("none") || assistant != QLatin1String("none");
  });
  // A failed read reports false instead of staying silent.
  if (shown(stillShown)) onData(enabled.value_or(false));
}

QDateTime autoTimeForDay(const QDate& day, std::optional<qint64> latestExpenseMs, const QDateTime& now) {
  if (day == now.date()) return now;
  if (!latestExpenseMs) return QDateTime(day, QTime(12, 0));
  // Only the time of day is used, in local time. The date is not compared with `day`, so the
  // caller must pass the latest expense of that very day.
  const QTime latest = QDateTime::fromMSecsSinceEpoch(*latestExpenseMs).time();
  // 18:55 is 1135 minutes, plus 10 gives 1145, so 19:05. 23:55 would give 1445, which is no valid
  // time; the clamp makes it 1439, so 23:59. Seconds are dropped.
  const int minutes = std::clamp(latest.hour() * 60 + latest.minute() + 10, 0, 1439);
  return QDateTime(day, QTime(minutes / 60, minutes % 60));
}

// Does not use readSession because the caller must tell "could not look" from "nothing learned"; a
// missing session counts as failed too. The merchant must arrive trimmed.
LearnedCategoryLookup lookupLearnedCategory(const QString& trimmedMerchant) {
  AppSession* session = AppSession::current();
  if (!session) return {true, std::nullopt};
  try {
    return {false, expensesDao(session->database()).lookupMerchantCategory(trimmedMerchant)};
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error looking up merchant category"), e);
    return {true, std::nullopt};
  }
}

}  // namespace cw
