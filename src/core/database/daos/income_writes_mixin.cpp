/*
 * Writes income rows for IncomeDao: pay periods with a predicted next pay date, and single
 * receipts of money that may repay a loan or come out of an investment account. Pay periods are
 * saved first and then run through a prediction built from the visible periods with the same
 * source. Receipts take their category from the source type or from a loan link, and changes to a
 * linked receipt are passed on to the loans DAO. Timestamps come from nowMs(), and archiving hides
 * rows rather than deleting them.
 */
#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/income_dao.h"
#include "core/database/system_categories.h"
#include "core/utils/income_prediction_service.h"

namespace cw {

namespace {
bool hasSource(const std::optional<QString>& source) { return source && !source->isEmpty(); }
}  // namespace

// The row goes in before the prediction runs, because refreshPrediction reads the stored periods
// of this source and the new pay date has to be among them. Without a source there is no series to
// predict from, so the step is skipped.
QString IncomeDao::insertIncomePeriod(const IncomePeriodInput& in, std::optional<qint64> periodStart,
                                      std::optional<qint64> periodEnd) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto p = IncomePeriodsCompanion::insert(id, in.gross, in.net, in.incomeType, in.payDate, now);
  p.incomeSource = dao::trimmedText(in.incomeSource);
  p.bankAccountId = in.bankAccountId;
  p.notes = dao::trimmedText(in.notes);
  p.periodStart = periodStart;
  p.periodEnd = periodEnd;
  p.status = in.status;
  p.createdTs = std::optional<qint64>(now);
  db_.insert(p);
  if (hasSource(in.incomeSource)) refreshPrediction(id, in.incomeSource->trimmed(), in.incomeType, now);
  return id;
}

// Clears the stored next expected date in the same update that saves the edit. If the source was
// removed, or the new dates give no prediction, the date worked out from the old values is
// therefore gone instead of lingering.
void IncomeDao::updateIncomePeriod(const QString& id, const IncomePeriodInput& in) {
  const qint64 now = nowMs();
  IncomePeriodsCompanion p;
  p.gross = in.gross;
  p.net = in.net;
  p.incomeType = in.incomeType;
  p.payDate = in.payDate;
  p.bankAccountId = in.bankAccountId;
  p.status = in.status;
  p.incomeSource = dao::trimmedText(in.incomeSource);
  p.notes = dao::trimmedText(in.notes);
  // The edit form never carries the period bounds, so they stay as stored.
  p.nextExpectedDate = std::optional<qint64>();
  p.lastModified = now;
  db_.update(p, "id = ?", {id});
  if (hasSource(in.incomeSource)) refreshPrediction(id, in.incomeSource->trimmed(), in.incomeType, now);
}

// Reads the pay dates of every visible period with exactly this source, oldest first, whatever
// their income type or status. The result is written to the one period named by periodId; its
// siblings keep the prediction they had.
void IncomeDao::refreshPrediction(const QString& periodId, const QString& source, const QString& incomeType,
                                  qint64 now) {
  std::vector<qint64> dates;
  for (const IncomePeriod& p :
       db_.select<IncomePeriod>("WHERE is_hidden = 0 AND income_source = ? ORDER BY pay_date ASC", {source}))
    dates.push_back(p.payDate);
  const auto prediction = IncomePredictionService::predictFromMs(incomeType, std::move(dates));
  // No usable prediction leaves the row untouched.
  if (!prediction || !prediction->predictedDate.isValid()) return;
  IncomePeriodsCompanion p;
  p.nextExpectedDate = std::optional<qint64>(prediction->predictedDate.toMSecsSinceEpoch());
  p.predictionConfidence = std::optional<double>(prediction->confidence);
  p.lastModified = now;
  db_.update(p, "id = ?", {periodId});
}

void IncomeDao::archiveIncomePeriod(const QString& id) {
  // The id is addressed by number as the third bound value, so this text depends on how hideRows
  // numbers its own parameters.
  dao::hideRows(db_, "income_periods", nowMs(), "id = ?3", {id});
}

QString IncomeDao::insertMoneyReceived(const MoneyReceivedInput& in) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto r = MoneyReceivedCompanion::insert(id, in.source.trimmed(), in.amount, in.receivedDate, now);
  r.categoryId = moneyReceivedCategory(in.sourceType, in.categoryId);
  r.sourceType = in.sourceType;
  r.bankAccountId = in.bankAccountId;
  r.notes = dao::trimmedText(in.notes);
  r.status = in.status;
  r.createdTs = std::optional<qint64>(now);
  db_.insert(r);
  return id;
}

void IncomeDao::updateMoneyReceived(const QString& id, const MoneyReceivedInput& in) {
  auto& loans = loansDao(db_);
  // Looked up before the row is built, because a linked receipt keeps the loan repayment category
  // whatever category or source type the input carries.
  const bool repayment = loans.loanLinkForIncome(id).has_value();
  MoneyReceivedCompanion r;
  r.source = in.source.trimmed();
  r.amount = in.amount;
  r.receivedDate = in.receivedDate;
  r.sourceType = in.sourceType;
  r.bankAccountId = in.bankAccountId;
  r.notes = dao::trimmedText(in.notes);
  r.status = in.status;
  r.lastModified = nowMs();
  r.categoryId = repayment ? std::optional<QString>(category_id::kLoanRepayments)
                           : moneyReceivedCategory(in.sourceType, in.categoryId);
  db_.update(r, "id = ?", {id});
  // The sync is given just the id, so the new amount and date must already be stored when it runs.
  if (repayment) loans.syncGivenPaymentFromIncome(id);
}

void IncomeDao::postMoneyReceived(const QString& id, std::optional<double> finalAmount, qint64 receivedDate) {
  MoneyReceivedCompanion r;
  r.status = QStringLiteral("posted");
  r.receivedDate = receivedDate;
  // Without a final amount the stored one stays: a row of 100 posted with 95.5 becomes 95.5,
  // posted with none it remains 100.
  if (finalAmount) r.amount = *finalAmount;
  r.lastModified = nowMs();
  db_.update(r, "id = ?", {id});
}

void IncomeDao::archiveMoneyReceived(const QString& id) {
  // The row and its linked repayment go together or not at all.
  db_.transaction([&] {
    dao::hideRows(db_, "money_received", nowMs(), "id = ?3", {id});
    loansDao(db_).hideGivenPaymentForIncome(id);
  });
}

// The old name is compared as given while the new one is trimmed, so callers pass the old name
// exactly as stored. Hidden rows and sources of other types keep their text.
void IncomeDao::renamePersonPayee(const QString& oldName, const QString& newName) {
  db_.customStatement("UPDATE money_received SET source = ?, last_modified = ? "
                      "WHERE is_hidden = 0 AND source_type = 'person' AND source = ?",
                      {newName.trimmed(), nowMs(), oldName}, {"money_received"});
}

QString IncomeDao::logInvestmentWithdrawal(double amount, const std::optional<QString>& bankAccountId,
                                           const QString& investmentAccountId, const std::optional<QString>& notes,
                                           qint64 receivedDate, const QString& status) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto r = MoneyReceivedCompanion::insert(id, QStringLiteral("Investment Withdrawal"), amount, receivedDate, now);
  r.sourceType = QStringLiteral("investment_withdrawal");
  // This link is what makes the receipt count in the withdrawal sums of
  // InvestmentsDao::accountsWithSnapshot.
  r.investmentAccountId = std::optional<QString>(investmentAccountId);
  r.bankAccountId = bankAccountId;
  r.notes = dao::trimmedText(notes);
  r.status = status;
  r.createdTs = std::optional<qint64>(now);
  db_.insert(r);
  return id;
}

}  // namespace cw
