#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/income_periods_table.h"
#include "core/database/tables/paycheck_presets_table.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "core/database/tables/schedule_skips_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "core/schedule/bills_overview_models.h"
#include "core/schedule/card_standing.h"
#include "shared/utils/listener_list.h"

namespace cw {

class AppDatabase;

// The view-model of one viewed month of the schedule. Follows the bills,
// scheduled transfers, subscriptions, presets and paychecks live, builds the
// month's items lazily (once per change) and answers the look-ups the
// screens and actions need. The Bills screen's instance also writes the
// pending rows of missed scheduled transfers; other instances only read the
// moment from which missed transfers are tracked.
class BillsOverviewProvider {
 public:
  struct Options {
    bool createPendingTransfers = true;
    int monthOffset = 0;  // months after the current one
  };

  // Starts every query at once and returns before any data has arrived.
  BillsOverviewProvider(AppDatabase& db, Options options);
  explicit BillsOverviewProvider(AppDatabase& db) : BillsOverviewProvider(db, Options{}) {}
  // On the database of the current session.
  explicit BillsOverviewProvider(Options options);
  BillsOverviewProvider() : BillsOverviewProvider(Options{}) {}
  ~BillsOverviewProvider();
  BillsOverviewProvider(const BillsOverviewProvider&) = delete;
  BillsOverviewProvider& operator=(const BillsOverviewProvider&) = delete;

  AppDatabase& database() const { return db_; }
  int year() const { return year_; }
  int month() const { return month_; }
  // Visible bills by due day, paused ones included; absent while loading.
  const std::optional<std::vector<RecurringBill>>& bills() const { return bills_; }
  const std::vector<RecurringBill>& transfers() const { return transfers_; }
  // Whether the scheduled transfers were read (until then there are none).
  bool transfersLoaded() const { return transfersLoaded_; }

  const QList<schedule::ScheduleItem>& items();
  // Active presets by name.
  std::vector<PaycheckPreset> presets() const;
  // The expected subscription spending of the month after the viewed one.
  double subscriptionsNextMonth() const;

  // The first held row with the id, paused rows included.
  std::optional<RecurringBill> bill(const QString& id) const;
  std::optional<RecurringBill> transfer(const QString& id) const;
  std::optional<SubscriptionRow> subscription(const QString& id) const;
  std::optional<PaycheckPreset> preset(const QString& id) const;
  // The bill's first payment row of the month (the latest write wins in items).
  std::optional<RecurringBillPayment> paymentFor(const QString& billId) const;
  std::vector<BankTransfer> linksFor(const QString& scheduleId) const;
  std::optional<QDateTime> lastPayDateFor(const QString& presetId) const;
  // A semi-monthly preset's two pay days; none for other presets.
  std::optional<SemiMonthlyDays> semiMonthlyDaysFor(const QString& presetId) const;
  // Active subscriptions and scheduled transfers with no item this month;
  // empty for bills and paychecks.
  QList<schedule::ScheduleSource> notThisMonth(schedule::ScheduleKind kind);
  QList<schedule::ScheduleSource> paused(schedule::ScheduleKind kind) const;
  std::optional<qint64> trackingMoment() const { return trackingMoment_; }
  // The visible cards as the schedule answers from them: each with its open
  // charges and the whole charges of the viewed month's due dates.
  QList<schedule::CardDueInput> cardInputs() const;

  bool isExplainerDismissed(const QString& key) const { return dismissed_.contains(key); }
  // Notifies, then stores the set; a failed store throws (the set in memory
  // keeps the key for this provider's life).
  void dismissExplainer(const QString& key);

  void nextMonth() { shiftMonth(1); }
  void prevMonth() { shiftMonth(-1); }

  // Cancels every query; later arrivals change nothing and notify nobody.
  void dispose();
  bool isDisposed() const { return disposed_; }

  ListenerList::Id addListener(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
  void removeListener(ListenerList::Id id) { listeners_.remove(id); }

  // How many times the item list was built (one per change at most).
  int itemComputations() const { return computations_; }

 private:
  void set(const std::function<void()>& update);
  void watchMonth();
  void shiftMonth(int months);
  void startTransferPending(qint64 nowMs, bool create);
  void readDismissedExplainers();
  void logQueryError(const char* what, const std::exception& e) const;
  QList<schedule::BillInput> billInputs() const;
  QList<schedule::SubscriptionInput> subInputs() const;
  QList<schedule::TransferInput> transferInputs() const;
  QList<schedule::PaycheckPresetInput> presetInputs() const;
  QList<schedule::ReceivedPaycheckInput> receivedInputs() const;

  AppDatabase& db_;
  // Not a shared object of the database: its live queries need it alive.
  SubscriptionsDao subscriptionsDao_;
  int year_ = 0;
  int month_ = 0;
  std::optional<std::vector<RecurringBill>> bills_;
  std::vector<RecurringBill> transfers_;
  bool transfersLoaded_ = false;
  std::vector<SubscriptionRow> subscriptions_;
  std::vector<PaycheckPreset> presets_;
  QHash<QString, qint64> lastPayDates_;
  QHash<QString, SemiMonthlyDays> semiMonthlyDays_;
  QList<schedule::PredictedPaycheckInput> predicted_;
  QList<schedule::CardDueInput> cards_;
  QHash<QString, QList<schedule::CardAskedCharge>> askedCharges_;
  std::vector<RecurringBillPayment> monthPayments_;
  QSet<QString> paidSubscriptionIds_;
  std::vector<IncomePeriod> monthIncome_;
  QSet<QString> skipKeys_;
  std::vector<BankTransfer> scheduleLinks_;
  std::optional<qint64> trackingMoment_;
  QSet<QString> dismissed_;
  std::optional<QList<schedule::ScheduleItem>> itemsCache_;
  bool disposed_ = false;
  int computations_ = 0;
  std::vector<Subscription> sourceSubscriptions_;
  std::vector<Subscription> monthSubscriptions_;
  ListenerList listeners_;
  // Owns the deferred start-up steps, so they die with the provider.
  QObject deferred_;
};

}  // namespace cw
