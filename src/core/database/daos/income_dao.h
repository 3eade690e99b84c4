#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/income_periods_table.h"
#include "core/database/tables/money_received_table.h"
#include "core/database/tables/recurring_bills_table.h"
#include "core/schedule/pay_span.h"

namespace cw {

class AppDatabase;

struct SafeZoneResult {
  double income = 0;
  double billsTotal = 0;
  double savingsTarget = 0;
  double safeToSpend = 0;  // never negative
  double spentThisMonth = 0;
  bool hasIncome = false;
};

struct IncomePrediction {
  double amount = 0;
  qint64 nextDateMs = 0;
  QString source;
};

struct MoneyReceivedWithTransfer {
  MoneyReceivedData received;
  std::optional<QString> fromAccountId;
  std::optional<QString> fromAccountName;  // visible source account only
};

struct IncomePrefill {
  QString incomeSource;
  double net = 0;
  double gross = 0;
  QString incomeType;
  std::optional<QString> bankAccountId;
};

enum class BreakdownItemType { ccCharge, recurringBill, subscription, scheduledTransfer };

struct BreakdownItem {
  QString label;
  double amount = 0;
  BreakdownItemType type = BreakdownItemType::ccCharge;
  qint64 dueMs = 0;
};

struct IncomePeriodInput {
  std::optional<QString> bankAccountId;
  double gross = 0;
  std::optional<QString> incomeSource;
  QString incomeType;
  double net = 0;
  qint64 payDate = 0;
  std::optional<QString> notes;
  QString status = QStringLiteral("posted");
};

struct MoneyReceivedInput {
  double amount = 0;
  std::optional<QString> bankAccountId;
  qint64 receivedDate = 0;
  QString source;
  QString sourceType;
  std::optional<QString> categoryId;
  std::optional<QString> notes;
  QString status = QStringLiteral("posted");
};

// The interest earned in one local calendar year.
struct YearInterest {
  int year = 0;
  double amount = 0;
  bool operator==(const YearInterest&) const = default;
};

// A recurring bill's schedule as the pay span counts it.
BillRecurrence billRecurrenceOf(const RecurringBill& bill);

// Income periods and money received: reads, the safe-to-spend figure, the
// paycheck breakdown and the writes. Holds nothing but the database.
class IncomeDao {
 public:
  explicit IncomeDao(AppDatabase& db) : db_(db) {}

  // Reads -------------------------------------------------------------------
  SafeZoneResult computeSafeZone();
  std::optional<IncomePrediction> getLatestPrediction();
  std::vector<IncomePeriod> getAllIncomePeriodsForPrediction();
  std::optional<IncomePeriod> getIncomePeriodById(const QString& id);
  std::optional<MoneyReceivedData> getMoneyReceivedById(const QString& id);
  [[nodiscard]] Subscription watchIncomePeriodsForMonth(qint64 start, qint64 end,
                                                        dao::OnData<std::vector<IncomePeriod>> onData,
                                                        std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchIncomeForPreset(const QString& presetId, dao::OnData<std::vector<IncomePeriod>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchLastPayDateByPreset(dao::OnData<QHash<QString, qint64>> onData,
                                                      std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchMoneyReceivedForMonth(qint64 start, qint64 end,
                                                        dao::OnData<std::vector<MoneyReceivedData>> onData,
                                                        std::function<void(const std::exception&)> onError = {});
  std::vector<MoneyReceivedWithTransfer> moneyReceivedWithTransferForMonth(qint64 start, qint64 end);
  [[nodiscard]] Subscription watchMoneyReceivedWithTransferForMonth(
      qint64 start, qint64 end, dao::OnData<std::vector<MoneyReceivedWithTransfer>> onData,
      std::function<void(const std::exception&)> onError = {});
  // An investment account's withdrawals, newest first; with `since`, only
  // those received from then on.
  std::vector<MoneyReceivedWithTransfer> moneyReceivedForInvestmentAccount(const QString& investmentAccountId,
                                                                           std::optional<qint64> since = std::nullopt);
  [[nodiscard]] Subscription watchMoneyReceivedForInvestmentAccount(
      const QString& investmentAccountId, dao::OnData<std::vector<MoneyReceivedWithTransfer>> onData,
      std::function<void(const std::exception&)> onError = {});
  std::vector<IncomePrefill> getPastIncomeSources();
  static QString pastIncomeSourcesSql();
  // What one paycheck meets from its pay date until the next one, group by
  // group: card payments, then each time a bill or a planned transfer falls
  // due in the span (the occurrences safe to spend counts), then
  // subscriptions.
  std::vector<BreakdownItem> getPaycheckBreakdown(const PaySpan& span);

  // Per-account sums of the balance estimate; window bounds inclusive.
  // Posted income periods plus posted (or transfer) money received.
  double getAccountIncomeSinceSnapshot(const QString& accountId, qint64 from, qint64 to);
  // Visible incoming transfer sides landing in the account.
  double getAccountTransferInflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to);

  // The interest earned in each local calendar year from `firstYear` to
  // `lastYear`, oldest first: visible money received of an interest kind
  // that is not a transfer, whatever its status (as the income analytics
  // count it); of one bank account when given.
  std::vector<YearInterest> interestByYear(int firstYear, int lastYear,
                                           const std::optional<QString>& bankAccountId = std::nullopt);
  [[nodiscard]] Subscription watchInterestByYear(int firstYear, int lastYear, std::optional<QString> bankAccountId,
                                                 dao::OnData<std::vector<YearInterest>> onData,
                                                 std::function<void(const std::exception&)> onError = {});

  // Writes ------------------------------------------------------------------
  QString insertIncomePeriod(const IncomePeriodInput& period, std::optional<qint64> periodStart = std::nullopt,
                             std::optional<qint64> periodEnd = std::nullopt);
  // Keeps period_start and period_end; refreshes the prediction.
  void updateIncomePeriod(const QString& id, const IncomePeriodInput& period);
  void archiveIncomePeriod(const QString& id);
  QString insertMoneyReceived(const MoneyReceivedInput& received);
  void updateMoneyReceived(const QString& id, const MoneyReceivedInput& received);
  void postMoneyReceived(const QString& id, std::optional<double> finalAmount, qint64 receivedDate);
  void archiveMoneyReceived(const QString& id);
  void renamePersonPayee(const QString& oldName, const QString& newName);
  QString logInvestmentWithdrawal(double amount, const std::optional<QString>& bankAccountId,
                                  const QString& investmentAccountId, const std::optional<QString>& notes,
                                  qint64 receivedDate, const QString& status);

 private:
  // The visible, active recurring bills of a type ("bill", "transfer").
  std::vector<RecurringBill> activeRecurring(const QString& type);
  std::vector<MoneyReceivedWithTransfer> moneyReceivedWithTransfer(const QString& where, const SqlParams& params);
  void refreshPrediction(const QString& periodId, const QString& source, const QString& incomeType, qint64 now);

  AppDatabase& db_;
};

}  // namespace cw
