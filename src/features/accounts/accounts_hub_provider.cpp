/*
 * Keeps the latest value of nine database streams for the accounts hub and emits changed after
 * each delivery or reported error. Streams are numbered 0 to 8 in the order they start, and each
 * number is a bit in firstValues_, from which complete() tells whether all have answered. Totals
 * and recent lists are not cached but computed from the stored lists at each call, so they need no
 * updating when a stream delivers. After dispose the last values stay readable, but nothing more
 * is emitted.
 */
#include "features/accounts/accounts_hub_provider.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/investment_figures.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

// Stores a stream's value in its field, marks its first value and notifies.
template <class T>
auto storeInto(AccountsHubProvider* hub, T& field, int stream, void (AccountsHubProvider::*arrived)(int),
               void (AccountsHubProvider::*notify)()) {
  // The two methods are private, so the constructor, which may name them, passes them in as member
  // pointers. The captured reference is bound to the hub's own field, so it outlives this call and
  // is valid as long as the hub.
  return [hub, &field, stream, arrived, notify](const T& value) {
    field = value;
    (hub->*arrived)(stream);
    (hub->*notify)();
  };
}

}  // namespace

// A failed stream also counts as arrived, or one broken query would keep complete() false for
// good. The field keeps the value it had.
std::function<void(const std::exception&)> AccountsHubProvider::onError(int stream, const char* what) {
  return [this, stream, log = logStreamError("Accounts hub", what)](const std::exception& e) {
    log(e);
    arrived(stream);
    notify();
  };
}

AccountsHubProvider::AccountsHubProvider(AppDatabase& db, QObject* parent) : QObject(parent) {
  // The number given here and to onError must be the same and unique to the stream. A further
  // stream also needs kAllStreams widened: nine bits make 511, and with stream 8 still out the
  // mask stands at 255.
  const auto store = [this](auto& field, int stream) {
    return storeInto(this, field, stream, &AccountsHubProvider::arrived, &AccountsHubProvider::notify);
  };
  // Written out rather than made by store because this stream alone sets loaded_.
  banksSub_ = balanceDao(db).watchAccountEstimatedBalances()->listen([this](const std::vector<AccountEstimatedBalance>& l) {
    banks_ = l;
    loaded_ = true;  // an empty first list counts
    arrived(0);
    notify();
  });
  subscriptions_.push_back(
      bankAccountsDao(db).watchLastActivityByAccount(store(bankActivity_, 1), onError(1, "bank activity")));
  CreditCardsDao& cards = creditCardsDao(db);
  subscriptions_.push_back(cards.watchCardsWithStats(store(cards_, 2), onError(2, "cards")));
  subscriptions_.push_back(cards.watchLastChargeByCard(store(cardActivity_, 3), onError(3, "card activity")));
  subscriptions_.push_back(investmentsDao(db).watchAccountsWithSnapshot(store(investments_, 4), onError(4, "investments")));
  // The field is an optional while the stream delivers a plain value, so storeInto, which wants
  // one type for both, does not fit.
  subscriptions_.push_back(analyticsDao(db).watchNetWorth(
      [this](const NetWorthData& d) {
        netWorth_ = d;
        arrived(5);
        notify();
      },
      onError(5, "net worth")));
  subscriptions_.push_back(cards.watchCardsWithRewardRates(store(rewardGroups_, 6), onError(6, "reward groups")));
  subscriptions_.push_back(loansDao(db).watchLoansWithPayments(store(loans_, 7), onError(7, "loans")));
  subscriptions_.push_back(loansDao(db).watchActiveLoansGiven(store(loansGiven_, 8), onError(8, "loans given")));
}

AccountsHubProvider::~AccountsHubProvider() { dispose(); }

void AccountsHubProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  banksSub_.cancel();
  for (Subscription& s : subscriptions_) s.cancel();
  subscriptions_.clear();
}

void AccountsHubProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

double AccountsHubProvider::cashInBank() const {
  double sum = 0;
  for (const AccountEstimatedBalance& b : banks_) sum += b.estimatedBalance;
  return sum;
}

double AccountsHubProvider::owedOnCards() const {
  double sum = 0;
  for (const CreditCardWithStats& c : cards_) sum += c.pendingBilledTotal;
  return sum;
}

double AccountsHubProvider::investmentsTotal() const {
  double sum = 0;
  // An account without an estimated value counts as 0 instead of voiding the total.
  for (const InvestmentAccountWithSnapshot& a : investments_) sum += estimatedInvestmentValue(a).value_or(0.0);
  return sum;
}

double AccountsHubProvider::loansOwed() const {
  double sum = 0;
  for (const LoanWithPayments& l : loans_) sum += l.loan.currentBalance;
  return sum;
}

// Looks the id up with an iterator so that an account without activity gives no value, where a
// plain lookup would give time 0.
std::optional<qint64> AccountsHubProvider::lastBankActivity(const QString& accountId) const {
  const auto it = bankActivity_.constFind(accountId);
  if (it == bankActivity_.constEnd()) return std::nullopt;
  return *it;
}

std::vector<AccountEstimatedBalance> AccountsHubProvider::recentBanks() const {
  auto sorted = sortByRecentActivity(banks_, [](const AccountEstimatedBalance& b) { return b.account.id; }, bankActivity_);
  // The size test matters: resize would also lengthen a shorter list, so two banks would become
  // four with two blank entries.
  if (sorted.size() > size_t(kRecentLimit)) sorted.resize(kRecentLimit);
  return sorted;
}

std::vector<CreditCardWithStats> AccountsHubProvider::recentCards() const {
  auto sorted = sortByRecentActivity(cards_, [](const CreditCardWithStats& c) { return c.id; }, cardActivity_);
  if (sorted.size() > size_t(kRecentLimit)) sorted.resize(kRecentLimit);
  return sorted;
}

}  // namespace cw
