#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/daos/income_dao.h"
#include "core/schedule/card_standing.h"

namespace cw {

class AppDatabase;

enum class AccountPageKind { bank, card };

// What one account page knows: the latest value of each stream. The fields
// of the other kind stay at their start values.
struct AccountPageData {
  AccountPageKind kind = AccountPageKind::bank;
  QString accountId;
  bool loaded = false;
  // Bank.
  std::optional<AccountEstimatedBalance> estimate;
  std::optional<AccountSnapshotSummary> snapshotSummary;
  std::optional<AccountBalanceTerms> balanceTerms;  // the estimate's own terms, with each estimate
  std::optional<BankAccount> bankAccount;  // absent until delivered and while hidden
  std::vector<AccountTransaction> recentTransactions;
  std::vector<YearInterest> yearInterest;  // last year's, then this year's
  // Card.
  std::optional<CreditCardWithStats> cardStats;
  std::vector<CcChargeRow> charges;  // newest charge date first
  std::vector<CcRewardRateRow> rewardRates;
  std::vector<CcPaymentBatche> paymentBatches;  // newest payment first
  std::vector<CcPayment> cardPayments;          // recorded payments, newest first
  QHash<QString, CcPaymentPlaced> placedByPayer;  // what each payment and batch placed

  // What the card owes, is billed, is due when, is late and holds as
  // credit on the day (schedule::cardStanding): every card figure the page shows.
  std::optional<schedule::CardStanding> cardStanding(const QDate& today) const;
  // Of that, the amounts no day changes (owed, billed, pending, credit).
  std::optional<schedule::CardStanding> cardAmounts() const;
  std::vector<CcChargeRow> recentCharges() const;  // the first eight charges, payment credits aside
};

// The view-model of one bank account's or card's page. It subscribes to
// the streams chosen by the kind when made, keeps the latest value of each
// and emits `changed` after every event (no de-duplication). `loaded` turns
// true with the first list of the primary stream (estimates for a bank
// account, cards for a card), also when the account is not in it. The
// account's own entry is last-match-wins and, once found, kept when a later
// list no longer holds it, so a page whose account was hidden keeps showing
// its last figures.
class AccountPageProvider : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRecentLimit = 8;

  AccountPageProvider(AppDatabase& db, QString accountId, AccountPageKind kind, QObject* parent = nullptr);
  ~AccountPageProvider() override;

  const AccountPageData& data() const { return data_; }
  AccountPageKind kind() const { return data_.kind; }
  const QString& accountId() const { return data_.accountId; }
  bool loaded() const { return data_.loaded; }
  bool disposed() const { return disposed_; }

  const std::optional<AccountEstimatedBalance>& estimate() const { return data_.estimate; }
  const std::optional<AccountSnapshotSummary>& snapshotSummary() const { return data_.snapshotSummary; }
  const std::optional<BankAccount>& bankAccount() const { return data_.bankAccount; }
  const std::vector<AccountTransaction>& recentTransactions() const { return data_.recentTransactions; }
  const std::optional<CreditCardWithStats>& cardStats() const { return data_.cardStats; }
  const std::vector<CcChargeRow>& charges() const { return data_.charges; }
  const std::vector<CcRewardRateRow>& rewardRates() const { return data_.rewardRates; }
  const std::vector<CcPaymentBatche>& paymentBatches() const { return data_.paymentBatches; }
  const std::vector<CcPayment>& cardPayments() const { return data_.cardPayments; }
  const QHash<QString, CcPaymentPlaced>& placedByPayer() const { return data_.placedByPayer; }
  std::vector<CcChargeRow> recentCharges() const { return data_.recentCharges(); }

  // The primary streams' handlers: the last entry with the account's id
  // wins; a list without it keeps the entry held.
  void applyEstimates(const std::vector<AccountEstimatedBalance>& list);
  void applyCards(const std::vector<CreditCardWithStats>& list);

  // Every pending charge of the card becomes billed; the charges stream
  // then re-emits. Throws the data access's errors.
  void approveAllPending();
  // Undoes one payment of the card (a batch, or a recorded payment) and
  // exactly what it placed, in one transaction. Throws the data access's errors.
  void undoPayment(const QString& id, bool batch);
  // Cancels the subscriptions; nothing is emitted afterwards.
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  void notify();
  void subscribeBank();
  void subscribeCard();

  AppDatabase& db_;
  AccountPageData data_;
  bool disposed_ = false;

  EstimatedBalancesListener estimates_;
  std::vector<Subscription> subscriptions_;
};

// Sum of the charges dated in the local calendar month of `day`, from the
// first's midnight up to (not including) the next month's; every status
// counts and credits reduce the sum.
double cardMonthSpent(const std::vector<CcChargeRow>& charges, const QDateTime& day);

}  // namespace cw
