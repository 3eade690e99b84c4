/*
 * Subscribes to five database totals on construction and keeps the latest value of each in a
 * member, emitting changed() whenever one arrives. Each stream updates its own field, so a
 * listener may briefly see figures from different moments. Without a session nothing is subscribed
 * and the figures stay 0.
 */
#include "features/expenses/transactions_summary_provider.h"

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"

namespace cw {

TransactionsSummaryProvider::TransactionsSummaryProvider(QObject* parent) : QObject(parent) {
  AppSession* session = AppSession::current();
  if (!session) return;
  AppDatabase& db = session->database();
  // A failing stream keeps the last figure it gave.
  auto logOnly = [](const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading summary"), e); };
  // The returned callback refers to the member itself, so it must not run once the provider is
  // gone; the destructor cancels the subscriptions for that reason.
  auto store = [this](double& field) {
    return [this, &field](double v) {
      field = v;
      Q_EMIT changed();
    };
  };
  bankSub_ = balanceDao(db).watchBankOnlyTAB(store(bankTab_), logOnly);
  pendingSub_ = creditCardsDao(db).watchPendingTotalAll(store(pendingTotal_), logOnly);
  billedSub_ = creditCardsDao(db).watchStatementTotalAll(store(billedTotal_), logOnly);
  activeSub_ = creditCardsDao(db).watchActiveTotalAll(store(activeTotal_), logOnly);
  creditSub_ = creditCardsDao(db).watchCreditTotalAll(store(creditTotal_), logOnly);
}

TransactionsSummaryProvider::~TransactionsSummaryProvider() {
  // In the order they were made.
  bankSub_.cancel();
  pendingSub_.cancel();
  billedSub_.cancel();
  activeSub_.cancel();
  creditSub_.cancel();
}

}  // namespace cw
