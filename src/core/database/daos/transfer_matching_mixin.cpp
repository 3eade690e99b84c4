// Transfer matching: unrelated expense / money-received pairs that look like
// one transfer, and tying a confirmed pair together.

#include <QSet>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/transfers_dao.h"
#include "core/database/sql_fragments.h"
#include "core/database/system_categories.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/money_received_table.h"

namespace cw {

namespace {
// Three days, 259,200,000 ms, applied in both directions and inclusive at the limit.
constexpr qint64 kMatchWindowMs = 3LL * 24 * 60 * 60 * 1000;
}

// Goes through the list once and keeps a pair only if neither of its rows is taken yet, so the
// input order decides the result. Given (E1,M1), (E1,M2), (E2,M1), (E2,M2), it keeps the first and
// the last.
std::vector<TransferCandidate> pairTransferCandidates(const std::vector<TransferCandidate>& candidates) {
  QSet<QString> expenses, received;
  std::vector<TransferCandidate> kept;
  for (const TransferCandidate& c : candidates) {
    if (expenses.contains(c.expenseId) || received.contains(c.moneyReceivedId)) continue;
    expenses.insert(c.expenseId);
    received.insert(c.moneyReceivedId);
    kept.push_back(c);
  }
  return kept;
}

// Joins each visible, unlinked expense to the visible, unlinked receipts on another account.
// Amounts must differ by less than half a cent: 100.00 pairs with 100.004 but not with 100.01.
// Split expenses, card payments and expenses with a category outside the transfer ones are left
// out. Closest dates come first, then newer expenses, which is the preference order
// pairTransferCandidates depends on.
std::vector<TransferCandidate> TransfersDao::findTransferCandidates() {
  const QueryRows rows = db_.customSelect(
      QStringLiteral(
          "SELECT e.id AS e_id, e.merchant, e.amount, e.date AS e_date, e.currency, e.bank_status, "
          "fa.id AS from_id, fa.name AS from_name, mr.id AS mr_id, mr.source, mr.received_date AS mr_date, "
          "ta.id AS to_id, ta.name AS to_name, ta.is_goal_account AS to_goal "
          "FROM expenses e "
          "JOIN bank_accounts fa ON fa.id = e.bank_account_id AND fa.is_hidden = 0 "
          "JOIN money_received mr ON mr.is_hidden = 0 AND mr.transfer_id IS NULL "
          "AND mr.source_type IN ('other', 'transfer') AND mr.bank_account_id <> e.bank_account_id "
          "AND ABS(mr.amount - e.amount) < 0.005 AND ABS(mr.received_date - e.date) <= ?1 "
          // The same window as ranges, so a date index finds the few rows near each one.
          "AND e.date BETWEEN mr.received_date - ?1 AND mr.received_date + ?1 "
          "AND mr.received_date BETWEEN e.date - ?1 AND e.date + ?1 "
          "JOIN bank_accounts ta ON ta.id = mr.bank_account_id AND ta.is_hidden = 0 "
          "WHERE e.is_hidden = 0 AND e.transfer_id IS NULL AND e.cc_payment_id IS NULL AND e.is_split = 0 "
          "AND (e.category_id IS NULL OR e.category_id IN (%1)) "
          "ORDER BY ABS(mr.received_date - e.date) ASC, e.date DESC")
          .arg(sql::transferCategoryIdsSql()),
      {kMatchWindowMs});
  std::vector<TransferCandidate> all;
  all.reserve(rows.size());
  for (const QueryRow& row : rows) {
    TransferCandidate c;
    c.expenseId = row.text("e_id");
    c.moneyReceivedId = row.text("mr_id");
    c.fromAccountId = row.text("from_id");
    c.fromAccountName = row.text("from_name");
    c.toAccountId = row.text("to_id");
    c.toAccountName = row.text("to_name");
    // A null flag counts as an ordinary account.
    c.toIsGoalAccount = row.integerOrNull("to_goal").value_or(0) == 1;
    c.merchant = row.text("merchant");
    c.source = row.text("source");
    c.amount = row.real("amount");
    c.expenseDate = row.integer("e_date");
    c.currency = row.text("currency");
    // Only the expense's status decides this; a null status compares unequal and gives false.
    c.isPending = row.textOrNull("bank_status") == QStringLiteral("pending");
    all.push_back(std::move(c));
  }
  // The join can return one row in several pairs, so the list is thinned before it is handed out.
  return pairTransferCandidates(all);
}

// Ties two existing rows together by giving them a shared transfer id and category, then adds the
// bank_transfers row. Merchant, source, amounts and dates of the two sides stay as they are.
std::optional<QString> TransfersDao::linkAsTransfer(const TransferCandidate& c) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  const QString category = QLatin1String(c.toIsGoalAccount ? category_id::kSavingsTransfers
                                                           : category_id::kInternalTransfer);
  return db_.transaction([&]() -> std::optional<QString> {
    // The candidates may be stale: a row linked or removed since they were
    // loaded must not end up in two transfers.
    const QueryRows free = db_.customSelect(
        "SELECT (SELECT COUNT(*) FROM expenses WHERE id = ?1 AND is_hidden = 0 AND transfer_id IS NULL) + "
        "(SELECT COUNT(*) FROM money_received WHERE id = ?2 AND is_hidden = 0 AND transfer_id IS NULL)",
        {c.expenseId, c.moneyReceivedId});
    // Each subquery counts 1 for a row that is still visible and unlinked, so 2 means both are
    // free. The test runs inside the transaction, ahead of the first write, so returning here
    // leaves nothing changed.
    if (free.front().at(0).toInteger() != 2) return std::nullopt;

    ExpensesCompanion e;
    e.transferId = std::optional<QString>(id);
    e.categoryId = std::optional<QString>(category);
    e.lastModified = now;
    db_.update(e, "id = ?", {c.expenseId});

    MoneyReceivedCompanion r;
    r.transferId = std::optional<QString>(id);
    r.categoryId = std::optional<QString>(category);
    r.lastModified = now;
    db_.update(r, "id = ?", {c.moneyReceivedId});

    // The transfer takes the expense's date and amount; the receipt may be dated up to three days
    // away.
    auto t = BankTransfersCompanion::insert(id, c.fromAccountId, c.toAccountId, c.expenseId, c.moneyReceivedId,
                                            c.expenseDate, c.amount, now);
    t.isPending = qint64(c.isPending ? 1 : 0);
    t.currency = c.currency;
    db_.insert(t);
    return id;
  });
}

}  // namespace cw
