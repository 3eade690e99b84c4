#include "features/accounts/accounts_hub_provider.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/investment_figures.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

std::function<void(const std::exception&)> logAccountsHubError(const char* what) {
  return logStreamError("Accounts hub", what);
}

// Stores a stream's value in its field and notifies.
template <class T>
auto storeInto(AccountsHubProvider* hub, T& field, void (AccountsHubProvider::*notify)()) {
  return [hub, &field, notify](const T& value) {
    field = value;
    (hub->*notify)();
  };
}

}  // namespace

AccountsHubProvider::AccountsHubProvider(AppDatabase& db, QObject* parent) : QObject(parent) {
  banksSub_ = balanceDao(db).watchAccountEstimatedBalances()->listen([this](const std::vector<AccountEstimatedBalance>& l) {
    banks_ = l;
    loaded_ = true;  // an empty first list counts
    notify();
  });
  subscriptions_.push_back(bankAccountsDao(db).watchLastActivityByAccount(
      storeInto(this, bankActivity_, &AccountsHubProvider::notify), logAccountsHubError("bank activity")));
  CreditCardsDao& cards = creditCardsDao(db);
  subscriptions_.push_back(
      cards.watchCardsWithStats(storeInto(this, cards_, &AccountsHubProvider::notify), logAccountsHubError("cards")));
  subscriptions_.push_back(cards.watchLastChargeByCard(storeInto(this, cardActivity_, &AccountsHubProvider::notify),
                                                       logAccountsHubError("card activity")));
  subscriptions_.push_back(investmentsDao(db).watchAccountsWithSnapshot(
      storeInto(this, investments_, &AccountsHubProvider::notify), logAccountsHubError("investments")));
  subscriptions_.push_back(analyticsDao(db).watchNetWorth(
      [this](const NetWorthData& d) {
        netWorth_ = d;
        notify();
      },
      logAccountsHubError("net worth")));
  subscriptions_.push_back(cards.watchCardsWithRewardRates(storeInto(this, rewardGroups_, &AccountsHubProvider::notify),
                                                           logAccountsHubError("reward groups")));
  subscriptions_.push_back(loansDao(db).watchLoansWithPayments(storeInto(this, loans_, &AccountsHubProvider::notify),
                                                               logAccountsHubError("loans")));
  subscriptions_.push_back(loansDao(db).watchActiveLoansGiven(
      storeInto(this, loansGiven_, &AccountsHubProvider::notify), logAccountsHubError("loans given")));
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
  for (const InvestmentAccountWithSnapshot& a : investments_) sum += estimatedInvestmentValue(a).value_or(0.0);
  return sum;
}

double AccountsHubProvider::loansOwed() const {
  double sum = 0;
  for (const LoanWithPayments& l : loans_) sum += l.loan.currentBalance;
  return sum;
}

std::optional<qint64> AccountsHubProvider::lastBankActivity(const QString& accountId) const {
  const auto it = bankActivity_.constFind(accountId);
  if (it == bankActivity_.constEnd()) return std::nullopt;
  return *it;
}

std::vector<AccountEstimatedBalance> AccountsHubProvider::recentBanks() const {
  auto sorted = sortByRecentActivity(banks_, [](const AccountEstimatedBalance& b) { return b.account.id; }, bankActivity_);
  if (sorted.size() > size_t(kRecentLimit)) sorted.resize(kRecentLimit);
  return sorted;
}

std::vector<CreditCardWithStats> AccountsHubProvider::recentCards() const {
  auto sorted = sortByRecentActivity(cards_, [](const CreditCardWithStats& c) { return c.id; }, cardActivity_);
  if (sorted.size() > size_t(kRecentLimit)) sorted.resize(kRecentLimit);
  return sorted;
}

}  // namespace cw
