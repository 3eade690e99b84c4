/*
 * Manages paycheck presets with their allocation lines, and turns one paycheck into ledger rows.
 * Applying a preset records an income period, then works out an amount for each visible line and
 * writes an investment expense or a bank transfer where the line allows it. Lines that write
 * nothing are still returned with their amounts, for reference only. The whole application is one
 * transaction, so the income period never stands without the rows that belong to it.
 */
#include "core/database/daos/paycheck_presets_dao.h"

#include <cmath>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/system_categories.h"
#include "core/database/tables/bank_accounts_table.h"
#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/four_oh_one_k_contributions_table.h"
#include "core/database/tables/income_periods_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/money_received_table.h"

namespace cw {

QString PaycheckPresetsDao::insertPreset(const PaycheckPresetInput& in) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto p = PaycheckPresetsCompanion::insert(id, in.name, in.typicalNet, now, now);
  p.employer = in.employer ? std::optional<QString>(in.employer->trimmed()) : std::nullopt;
  p.incomeType = in.incomeType;
  p.payFrequency = in.payFrequency;
  p.typicalGross = in.typicalGross;
  p.primaryAccountId = in.primaryAccountId;
  p.isSelfEmployed = qint64(in.isSelfEmployed ? 1 : 0);
  db_.insert(p);
  return id;
}

// Writes the full input, so an absent optional clears the stored value instead of keeping it. The
// active flag is not part of the input and stays as it was.
void PaycheckPresetsDao::updatePreset(const QString& id, const PaycheckPresetInput& in) {
  PaycheckPresetsCompanion p;
  p.name = in.name;
  p.employer = in.employer ? std::optional<QString>(in.employer->trimmed()) : std::nullopt;
  p.incomeType = in.incomeType;
  p.payFrequency = in.payFrequency;
  p.typicalGross = in.typicalGross;
  p.typicalNet = in.typicalNet;
  p.primaryAccountId = in.primaryAccountId;
  p.isSelfEmployed = qint64(in.isSelfEmployed ? 1 : 0);
  p.lastModified = nowMs();
  db_.update(p, "id = ?", {id});
}

// An inactive preset leaves getPresets but stays in watchAllPresets, so it can be switched on
// again; an archived one leaves both.
void PaycheckPresetsDao::setActive(const QString& id, bool active) {
  PaycheckPresetsCompanion p;
  p.isActive = qint64(active ? 1 : 0);
  p.lastModified = nowMs();
  db_.update(p, "id = ?", {id});
}

void PaycheckPresetsDao::archivePreset(const QString& id) {
  dao::hideRows(db_, "paycheck_presets", nowMs(), "id = ?3", {id});
}

std::optional<PaycheckPreset> PaycheckPresetsDao::getPreset(const QString& id) {
  // No filter on hidden or active, so an archived preset can still be read by its id.
  return db_.selectOne<PaycheckPreset>("WHERE id = ?", {id});
}

Subscription PaycheckPresetsDao::watchPresets(dao::OnData<std::vector<PaycheckPreset>> onData,
                                              std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<PaycheckPreset>>(
      {"paycheck_presets"}, [*this]() mutable { return getPresets(); }, std::move(onData), std::move(onError));
}

std::vector<PaycheckPreset> PaycheckPresetsDao::getPresets() {
  return db_.select<PaycheckPreset>("WHERE is_hidden = 0 AND is_active = 1 ORDER BY name ASC");
}

Subscription PaycheckPresetsDao::watchAllPresets(dao::OnData<std::vector<PaycheckPreset>> onData,
                                                 std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<PaycheckPreset>>(
      {"paycheck_presets"},
      [*this]() mutable { return db_.select<PaycheckPreset>("WHERE is_hidden = 0 ORDER BY name ASC"); },
      std::move(onData), std::move(onError));
}

std::vector<PaycheckAllocation> PaycheckPresetsDao::getAllocationsForPreset(const QString& presetId) {
  return db_.select<PaycheckAllocation>("WHERE preset_id = ? AND is_hidden = 0 ORDER BY sort_order ASC", {presetId});
}

QString PaycheckPresetsDao::upsertAllocation(const PaycheckAllocationInput& in) {
  // An input without an id becomes a new line under a fresh id; one with an id overwrites the line
  // stored under it.
  const QString id = in.id.value_or(dao::newId());
  auto a = PaycheckAllocationsCompanion::insert(id, in.presetId, in.sortOrder, in.category, in.type, in.label,
                                                nowMs());
  a.fixedAmount = in.fixedAmount;
  a.percentOfGross = in.percentOfGross;
  a.isPercent = qint64(in.isPercent ? 1 : 0);
  a.employerMatch = in.employerMatch;
  a.targetAccountId = in.targetAccountId;
  a.autoApply = qint64(in.autoApply ? 1 : 0);
  db_.insertOnConflictUpdate(a);
  return id;
}

// Hides the preset's visible lines that are not in the kept list and returns the result of
// hideRows. With an empty list there is no NOT IN clause, so all visible lines of the preset are
// hidden.
int PaycheckPresetsDao::hideAllocationsExcept(const QString& presetId, const QStringList& keptIds) {
  QString where = QStringLiteral("preset_id = ?3 AND is_hidden = 0");
  SqlParams params{presetId};
  if (!keptIds.isEmpty()) {
    QStringList marks;
    for (const QString& id : keptIds) {
      // Numbered before the id is added: the preset id is ?3 and params holds one entry, so the
      // first kept id gets 1 + 3 = ?4, the next ?5. The order in params must match these numbers.
      marks << QStringLiteral("?%1").arg(params.size() + 3);
      params.push_back(id);
    }
    where += QStringLiteral(" AND id NOT IN (") + marks.join(u',') + u')';
  }
  return dao::hideRows(db_, QStringLiteral("paycheck_allocations"), nowMs(), where, params);
}

double PaycheckPresetsDao::roundToCents(double value) {
  // std::round takes halves away from zero; the small nudge keeps 0.125
  // stored as 0.12499999... from rounding down.
  const double cents = value * 100.0;
  // The nudge takes the sign of the value, so negative halves also move away from zero. For 1.005
  // the product is about 100.49999999999999; the nudge lifts it past 100.5 and the result is 1.01.
  return std::round(cents + std::copysign(1e-9, cents)) / 100.0;
}

PaycheckApplicationResult PaycheckPresetsDao::applyPreset(const PaycheckApplication& p) {
  // Hidden lines are left out here, and the sort order of the lines is kept in both result lists.
  const std::vector<PaycheckAllocation> lines = getAllocationsForPreset(p.presetId);
  const qint64 now = nowMs();
  PaycheckApplicationResult result;
  db_.transaction([&] {
    auto period = IncomePeriodsCompanion::insert(dao::newId(), p.gross, p.net, p.incomeType, p.payDate, now);
    period.incomeSource = p.incomeSource;
    period.notes = p.notes;
    period.bankAccountId = p.bankAccountId;
    period.presetId = std::optional<QString>(p.presetId);
    db_.insert(period);
    for (const PaycheckAllocation& line : lines) {
      // An override wins, even one of 0. Otherwise a percent line takes its share of gross, not
      // net: 6 percent of 1234.56 is 74.0736, stored as 74.07. A percent line with no percentage
      // falls through to the fixed amount, and to 0 when that is missing too.
      double amount = 0;
      if (const auto it = p.amountOverrides.find(line.id); it != p.amountOverrides.end())
        amount = it.value();
      else if (line.isPercent == 1 && line.percentOfGross)
        amount = roundToCents(p.gross * *line.percentOfGross / 100.0);
      else
        amount = line.fixedAmount.value_or(0.0);
      bool wrote = false;
      // A zero or negative amount writes nothing, so an override of 0 skips the line for this
      // paycheck. A category not named below also leaves wrote false, and the line ends up in
      // referenceOnly.
      if (line.autoApply == 1 && amount > 0) {
        if (line.category == QLatin1String("investment"))
          wrote = applyInvestment(p, line, amount, now);
        else if (line.category == QLatin1String("bank_split") || line.category == QLatin1String("se_tax"))
          wrote = applyTransfer(p, line, amount, now);
      }
      (wrote ? result.applied : result.referenceOnly).push_back({line, amount});
    }
  });
  return result;
}

// Runs inside the transaction of applyPreset. The expense is written even without a target
// account, so this always reports true.
bool PaycheckPresetsDao::applyInvestment(const PaycheckApplication& p, const PaycheckAllocation& line, double amount,
                                         qint64 now) {
  auto e = ExpensesCompanion::insert(dao::newId(), line.label, amount, p.payDate, now);
  e.categoryId = QString::fromLatin1(category_id::kInvestments);
  e.bankAccountId = p.bankAccountId;
  e.investmentAccountId = line.targetAccountId;
  e.notes = p.notes;
  e.currency = QStringLiteral("USD");
  db_.insert(e);
  if (line.targetAccountId) {
    const auto account = db_.selectOne<InvestmentAccount>("WHERE id = ?", {*line.targetAccountId});
    // Only an account that tracks contributions gets the second row. The employer match is stored
    // there beside the amount and is not added to the expense, which holds just the employee's
    // part.
    if (account && account->track401kContributions == 1) {
      auto c = FourOhOneKContributionsCompanion::insert(dao::newId(), *line.targetAccountId, amount, p.payDate,
                                                        p.payDate, now);
      c.employerMatch = line.employerMatch.value_or(0.0);
      db_.insert(c);
    }
  }
  return true;
}

bool PaycheckPresetsDao::applyTransfer(const PaycheckApplication& p, const PaycheckAllocation& line, double amount,
                                       qint64 now) {
  // A transfer needs two different accounts. These checks and the lookups below come before any
  // insert, so returning false leaves nothing behind and the line becomes reference only.
  if (!p.bankAccountId || !line.targetAccountId || *p.bankAccountId == *line.targetAccountId) return false;
  const auto source = db_.selectOne<BankAccount>("WHERE id = ?", {*p.bankAccountId});
  const auto target = db_.selectOne<BankAccount>("WHERE id = ?", {*line.targetAccountId});
  if (!source || !target) return false;
  // The target decides the category for both sides: a goal account makes it savings, any other
  // account an internal transfer.
  const QString category = QString::fromLatin1(target->isGoalAccount == 1 ? category_id::kSavingsTransfers
                                                                          : category_id::kInternalTransfer);
  // The three ids are made first because the rows point at each other: the expense and the receipt
  // carry the transfer id, and the transfer carries both of theirs.
  const QString transferId = dao::newId();
  const QString expenseId = dao::newId();
  const QString receivedId = dao::newId();
  auto e = ExpensesCompanion::insert(expenseId, "Transfer to " + target->name, amount, p.payDate, now);
  e.categoryId = category;
  e.bankAccountId = source->id;
  e.transferId = transferId;
  e.currency = QStringLiteral("USD");
  db_.insert(e);
  // The receiving side repeats the amount and pay date of the expense, so the money leaving one
  // account equals the money entering the other.
  auto r = MoneyReceivedCompanion::insert(receivedId, "Transfer from " + source->name, amount, p.payDate, now);
  r.categoryId = category;
  r.sourceType = QStringLiteral("other");
  r.bankAccountId = target->id;
  r.transferId = transferId;
  r.currency = QStringLiteral("USD");
  db_.insert(r);
  db_.insert(BankTransfersCompanion::insert(transferId, source->id, target->id, expenseId, receivedId, p.payDate, amount,
                                            now));
  return true;
}

}  // namespace cw
