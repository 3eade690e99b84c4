/*
 * Keeps one account's month of transactions live and reports its money to the host.
 * rebuildStreams() opens the watches for the account and range, and each list they deliver is
 * stored, totalled and shown through the inherited rebuild(). Without a session no watch is made.
 * ready() then holds the display back and, once the app is unlocked, queues another attempt.
 */
#include "features/expenses/ui/components/mixed_monthly_body.h"

#include <QTimer>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/components/tx_body.h"

namespace cw {

// Other types keep their sign and only expenses become absolute: income of 500, an expense of -40
// and a pending one of -10 give 500, 40 and 10.
MixedMonthTotals mixedMonthTotals(const std::vector<AccountTransaction>& rows) {
  MixedMonthTotals t;
  for (const AccountTransaction& r : rows) {
    if (r.txType != AccountTxType::expense)
      t.moneyIn += r.amount;
    else if (r.isPending)
      t.outPending += std::abs(r.amount);
    else
      t.outPosted += std::abs(r.amount);
  }
  return t;
}

MixedMonthlyBody::MixedMonthlyBody(MixedMonthlyBodyArgs args, QWidget* parent)
    : MixedLedgerBody(args.accountId, args.accountPageBuilder, parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("MixedMonthlyBody"));
  setSearchBarShown(!args_.embedded);
  rebuildStreams();
  rebuild();
}

void MixedMonthlyBody::setArgs(MixedMonthlyBodyArgs args) {
  // Compared before args_ is overwritten; afterwards the old account and range are gone.
  const bool range = args.accountId != args_.accountId || args.fromMs != args_.fromMs || args.toMs != args_.toMs;
  args_ = std::move(args);
  accountId_ = args_.accountId;
  if (args_.accountPageBuilder) accountPageBuilder_ = args_.accountPageBuilder;
  setSearchBarShown(!args_.embedded);
  if (range) rebuildStreams();
  rebuild();
}

QString MixedMonthlyBody::emptyListText() const {
  return QStringLiteral("No transactions for %1 %2.").arg(englishMonthName(args_.month)).arg(args_.year);
}

void MixedMonthlyBody::rebuildStreams() {
  AppSession* session = AppSession::current();
  if (!session) return;
  AppDatabase& db = session->database();
  // A new account or month reports its totals afresh, equal or not.
  reported_.reset();
  transactions_.reset();
  transactionsFailed_ = false;
  streamsMade_ = true;
  watchSnapshot(db);
  txSub_ = dashboardAccountTx(db).watchAllAccountTransactionsForMonth(
      accountId_, args_.fromMs, args_.toMs,
      [this](const std::vector<AccountTransaction>& list) { onTransactions(list); },
      [this](const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Error loading transactions"), e);
        // An empty list stands in only when none has arrived; rows already delivered survive a
        // later error.
        if (!transactions_) transactions_.emplace();
        transactionsFailed_ = true;
        rebuild();
      });
}

void MixedMonthlyBody::onTransactions(const std::vector<AccountTransaction>& list) {
  transactions_ = list;
  transactionsFailed_ = false;
  if (args_.onTotals) {
    const MixedMonthTotals totals = mixedMonthTotals(list);
    if (reported_ != totals) {
      reported_ = totals;
      // Runs after this delivery has returned. The body as context drops the call if it is
      // destroyed first, and onTotals is tested again because setArgs() may have replaced it.
      QTimer::singleShot(0, this, [this, totals] {
        if (args_.onTotals) args_.onTotals(totals.moneyIn, totals.outPosted, totals.outPending);
      });
    }
  }
  rebuild();
}

bool MixedMonthlyBody::ready() {
  if (streamsMade_) return true;
  // Locked when made: the streams follow on the first frame after unlocking.
  if (AppSession::isUnlocked() && !retryScheduled_) {
    // Keeps repeated rebuilds from queuing more than one attempt.
    retryScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      retryScheduled_ = false;
      if (streamsMade_) return;
      rebuildStreams();
      rebuild();
    });
  }
  return false;
}

void MixedMonthlyBody::showEvent(QShowEvent* e) {
  MixedLedgerBody::showEvent(e);
  if (!streamsMade_) rebuild();
}

}  // namespace cw
