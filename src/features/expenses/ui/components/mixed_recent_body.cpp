/*
 * Shows an account's latest rows, subscribing only when they can be read. Each rebuild() asks
 * ready(), which opens the watches once the app is unlocked; a change of account merely clears
 * subscribed_, so the next rebuild() takes the same path for the new account.
 */
#include "features/expenses/ui/components/mixed_recent_body.h"

#include <QLineEdit>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"

namespace cw {

MixedRecentBody::MixedRecentBody(MixedRecentBodyArgs args, QWidget* parent)
    : MixedLedgerBody(args.accountId, args.accountPageBuilder, parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("MixedRecentBody"));
  setSearchBarShown(!args_.searchController);
  rebuild();
}

void MixedRecentBody::setArgs(MixedRecentBodyArgs args) {
  const bool account = args.accountId != args_.accountId;
  args_ = std::move(args);
  accountId_ = args_.accountId;
  if (args_.accountPageBuilder) accountPageBuilder_ = args_.accountPageBuilder;
  setSearchBarShown(!args_.searchController);
  // The lists follow the account; the same account keeps its streams.
  if (account) subscribed_ = false;
  rebuild();
}

QString MixedRecentBody::searchText() const { return args_.searchController ? args_.searchText : query_; }

// The lock is tested again after subscribing, so a body that has its watches still reports not
// ready while the app is locked.
bool MixedRecentBody::ready() {
  if (!subscribed_ && AppSession::isUnlocked()) subscribe();
  return subscribed_ && AppSession::isUnlocked();
}

void MixedRecentBody::subscribe() {
  AppDatabase& db = AppSession::current()->database();
  // Set before the watches start, so that a list delivered during the call cannot make ready()
  // subscribe a second time.
  subscribed_ = true;
  transactions_.reset();
  watchSnapshot(db);
  // A failure before the first list keeps the progress indicator.
  txSub_ = dashboardAccountTx(db).watchAllAccountTransactions(
      accountId_, kLimit,
      [this](const std::vector<AccountTransaction>& list) {
        transactions_ = list;
        rebuild();
      },
      [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading transactions"), e); });
}

}  // namespace cw
