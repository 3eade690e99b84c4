/*
 * Keeps one investment account's rows current through database streams opened in the constructor,
 * and answers the page's questions from the stored copies. Each delivery replaces one stored value
 * whole and then calls notify, so a listener reading on `changed` sees that value updated while
 * others may still be older. The derived getters pass the stored lists to the pure functions of
 * the page logic on every call. The remove and archive calls write through the data access and
 * leave the stored lists alone. Disposal cancels the streams whose callbacks hold `this`.
 */
#include "features/investments/investment_page_provider.h"

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "base/errors.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

std::function<void(const std::exception&)> logInvestmentPageError(const char* what) {
  return logStreamError("Investment page", what);
}

// Runs while the delegating constructor's arguments are evaluated, so a missing session throws
// before any member or subscription exists.
AppDatabase& investmentPageDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("The investment page needs an unlocked session"));
  return session->database();
}

}  // namespace

InvestmentPageProvider::InvestmentPageProvider(QString accountId, QObject* parent)
    : InvestmentPageProvider(investmentPageDatabase(), std::move(accountId), parent) {}

// `db` is kept by reference and used again by the actions, so it must outlive the provider.
InvestmentPageProvider::InvestmentPageProvider(AppDatabase& db, QString accountId, QObject* parent)
    : QObject(parent), db_(db), accountId_(std::move(accountId)) {
  InvestmentsDao& investments = investmentsDao(db_);
  subscriptions_.push_back(investments.watchAccountsWithSnapshot(
      [this](const std::vector<InvestmentAccountWithSnapshot>& list) {
        // The stream carries a list of accounts, not just this one. Clearing first makes an
        // account that has left the list read as none instead of keeping its last value.
        account_.reset();
        for (const InvestmentAccountWithSnapshot& a : list)
          if (a.account.id == accountId_) {
            account_ = a;
            break;
          }
        // Set even when the search found nothing, so a missing account can be told apart from a
        // list that has not arrived.
        loaded_ = true;
        notify();
      },
      logInvestmentPageError("accounts")));
  subscriptions_.push_back(investments.watchSnapshotsForAccount(
      accountId_,
      [this](const std::vector<InvestmentSnapshot>& list) {
        snapshots_ = list;
        notify();
      },
      logInvestmentPageError("check-ins")));
  subscriptions_.push_back(expensesDao(db_).watchExpensesForInvestmentAccount(
      accountId_,
      [this](const std::vector<Expense>& list) {
        contributions_ = list;
        notify();
      },
      logInvestmentPageError("contributions")));
  subscriptions_.push_back(incomeDao(db_).watchMoneyReceivedForInvestmentAccount(
      accountId_,
      [this](const std::vector<MoneyReceivedWithTransfer>& list) {
        withdrawals_ = list;
        notify();
      },
      logInvestmentPageError("withdrawals")));
  subscriptions_.push_back(investments.watchContributionsForAccount(
      accountId_,
      [this](const std::vector<FourOhOneKContribution>& list) {
        contributions401k_ = list;
        notify();
      },
      logInvestmentPageError("401(k) rows")));
  subscriptions_.push_back(bankAccountsDao(db_).watchAccountsWithSnapshots(
      [this](const std::vector<BankAccountWithSnapshot>& list) {
        std::map<QString, BankAccountWithSnapshot> byId;
        // The map is built anew, so an account gone from the list also disappears from bank(). On
        // a repeated id, emplace keeps the first row.
        for (const BankAccountWithSnapshot& a : list) byId.emplace(a.id, a);
        bankAccounts_ = std::move(byId);
        notify();
      },
      logInvestmentPageError("bank accounts")));
}

InvestmentPageProvider::~InvestmentPageProvider() { dispose(); }

void InvestmentPageProvider::dispose() {
  if (disposed_) return;
  // Set before cancelling, so that a delivery arriving while the streams are being cancelled emits
  // nothing. It also makes the destructor's call harmless after an explicit dispose.
  disposed_ = true;
  for (Subscription& s : subscriptions_) s.cancel();
  subscriptions_.clear();
}

void InvestmentPageProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

std::vector<InvestmentFlow> InvestmentPageProvider::flows() const {
  return investmentFlows(contributions_, withdrawals_);
}

std::optional<InvestmentTotals> InvestmentPageProvider::totals() const {
  if (!account_) return std::nullopt;
  return InvestmentTotals::of(*account_);
}

std::vector<int> InvestmentPageProvider::years() const {
  return investmentYears(contributions_, snapshots_, withdrawals_);
}

std::pair<double, double> InvestmentPageProvider::ytd401k() const {
  return ytd401kFor(contributions401k_, contributions_, clockNow());
}

std::vector<InvestmentFlow> InvestmentPageProvider::flowsIn(std::optional<int> year) const {
  std::vector<InvestmentFlow> all = flows();
  if (!year) return all;
  // The year is the local one: a flow at 23:30 local time on December 31 stays in the old year
  // even where UTC has reached January.
  std::erase_if(all, [&](const InvestmentFlow& f) { return QDateTime::fromMSecsSinceEpoch(f.dateMs).date().year() != *year; });
  return all;
}

std::vector<InvestmentSnapshot> InvestmentPageProvider::snapshotsIn(std::optional<int> year) const {
  if (!year) return snapshots_;
  std::vector<InvestmentSnapshot> out;
  for (const InvestmentSnapshot& s : snapshots_)
    if (QDateTime::fromMSecsSinceEpoch(s.snapshotDate).date().year() == *year) out.push_back(s);
  return out;
}

InvLedger InvestmentPageProvider::ledger(std::optional<int> year) const {
  // The year goes to the builder instead of filtering the check-ins with snapshotsIn first,
  // because the gain of a January check-in is measured from the previous one, which may lie in
  // December.
  return buildInvestmentLedger(contributions_, snapshots_, withdrawals_, year);
}

std::optional<BankAccountWithSnapshot> InvestmentPageProvider::bank(const std::optional<QString>& bankAccountId) const {
  if (!bankAccountId) return std::nullopt;
  const auto it = bankAccounts_.find(*bankAccountId);
  if (it == bankAccounts_.end()) return std::nullopt;
  return it->second;
}

void InvestmentPageProvider::removeCheckin(const QString& snapshotId) { investmentsDao(db_).hideSnapshot(snapshotId); }

void InvestmentPageProvider::removeWithdrawal(const QString& moneyReceivedId) {
  incomeDao(db_).archiveMoneyReceived(moneyReceivedId);
}

void InvestmentPageProvider::removeContribution(const QString& expenseId) { expensesDao(db_).hideExpense(expenseId); }

void InvestmentPageProvider::archiveAccount() { investmentsDao(db_).archiveAccount(accountId_); }

}  // namespace cw
