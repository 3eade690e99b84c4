#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"

namespace cw {

class AppDatabase;

// Items with activity first, newest first; items without follow; equal or
// missing times keep the input order.
template <class T, class IdOf>
std::vector<T> sortByRecentActivity(const std::vector<T>& items, IdOf idOf, const QHash<QString, qint64>& activity) {
  std::vector<std::pair<std::optional<qint64>, size_t>> keys;
  keys.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto it = activity.constFind(idOf(items[i]));
    keys.emplace_back(it == activity.constEnd() ? std::nullopt : std::optional<qint64>(*it), i);
  }
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    if (a.first && b.first && *a.first != *b.first) return *a.first > *b.first;
    if (a.first && !b.first) return true;
    if (!a.first && b.first) return false;
    return a.second < b.second;
  });
  std::vector<T> out;
  out.reserve(items.size());
  for (const auto& k : keys) out.push_back(items[k.second]);
  return out;
}

// The view-model behind the accounts hub (sidebar, overview, rewards and the
// workspace's add button): the latest value of nine streams, and totals and
// recent lists derived from them at every read. Each workspace owns one.
class AccountsHubProvider : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRecentLimit = 4;

  explicit AccountsHubProvider(AppDatabase& db, QObject* parent = nullptr);
  ~AccountsHubProvider() override;

  bool loaded() const { return loaded_; }
  // Every stream gave its first value (or failed its first read).
  bool complete() const { return firstValues_ == kAllStreams; }
  const std::vector<AccountEstimatedBalance>& banks() const { return banks_; }
  const QHash<QString, qint64>& bankActivity() const { return bankActivity_; }
  const std::vector<CreditCardWithStats>& cards() const { return cards_; }
  const QHash<QString, qint64>& cardActivity() const { return cardActivity_; }
  const std::vector<InvestmentAccountWithSnapshot>& investments() const { return investments_; }
  const std::optional<NetWorthData>& netWorth() const { return netWorth_; }
  const std::vector<CcCardRewardGroup>& rewardGroups() const { return rewardGroups_; }
  const std::vector<LoanWithPayments>& loans() const { return loans_; }
  const std::vector<LoansGivenData>& loansGiven() const { return loansGiven_; }

  double cashInBank() const;
  double owedOnCards() const;
  double investmentsTotal() const;
  double loansOwed() const;
  std::optional<qint64> lastBankActivity(const QString& accountId) const;
  std::vector<AccountEstimatedBalance> recentBanks() const;
  std::vector<CreditCardWithStats> recentCards() const;

  // Cancels the subscriptions in their order; nothing is notified afterwards.
  void dispose();
  bool disposed() const { return disposed_; }

 Q_SIGNALS:
  void changed();

 private:
  static constexpr unsigned kAllStreams = (1u << 9) - 1;
  void notify();
  void arrived(int stream) { firstValues_ |= 1u << stream; }
  std::function<void(const std::exception&)> onError(int stream, const char* what);

  bool loaded_ = false;
  unsigned firstValues_ = 0;  // a bit per stream, in the order they start
  bool disposed_ = false;
  std::vector<AccountEstimatedBalance> banks_;
  QHash<QString, qint64> bankActivity_;
  std::vector<CreditCardWithStats> cards_;
  QHash<QString, qint64> cardActivity_;
  std::vector<InvestmentAccountWithSnapshot> investments_;
  std::optional<NetWorthData> netWorth_;
  std::vector<CcCardRewardGroup> rewardGroups_;
  std::vector<LoanWithPayments> loans_;
  std::vector<LoansGivenData> loansGiven_;

  EstimatedBalancesListener banksSub_;
  std::vector<Subscription> subscriptions_;  // the other eight, in order
};

}  // namespace cw
