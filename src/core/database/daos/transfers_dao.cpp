/*
 * Creates, edits, posts, hides and lists transfers, each stored as three rows that must agree on
 * amount, date and pending state. Pending is written differently in each: is_pending 1 or 0 on the
 * transfer, bank_status "pending" or null on the expense, and status "pending" or "posted" on the
 * receipt. Edits first find the visible transfer by its own id or by a side's id, then write the
 * rows in one transaction with one timestamp. If no such transfer is found, they write nothing.
 * The two sync methods carry a change made on one side over to the other side and the transfer.
 */
#include "core/database/daos/transfers_dao.h"

#include <QHash>
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/system_categories.h"
#include "core/database/tables/bank_accounts_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/money_received_table.h"

namespace cw {

namespace {

const QString kTransfersTable = QStringLiteral("bank_transfers");
const QString kExpenses = QStringLiteral("expenses");
const QString kReceived = QStringLiteral("money_received");

QString transferCategory(bool toGoalAccount) {
  return QLatin1String(toGoalAccount ? category_id::kSavingsTransfers : category_id::kInternalTransfer);
}

}  // namespace

// All three ids are made before any insert because the rows refer to one another: both sides carry
// the transfer id, and the transfer carries both side ids.
QString TransfersDao::logTransfer(double amount, const QString& fromAccountId, const QString& toAccountId,
                                  qint64 transferDate, const LogTransferOptions& o) {
  const QString transferId = dao::newId();
  const QString expenseId = dao::newId();
  const QString receivedId = dao::newId();
  const qint64 now = nowMs();

  std::optional<BankAccount> from, to;
  // One query fetches both accounts in no fixed order, so they are told apart by id. Two separate
  // tests, not an else, let a single row fill both when the ids are equal.
  for (BankAccount& a : db_.select<BankAccount>("WHERE id IN (?, ?)", {fromAccountId, toAccountId})) {
    if (a.id == fromAccountId) from = a;
    if (a.id == toAccountId) to = a;
  }
  // An override wins outright; otherwise a destination that is not found is treated as an ordinary
  // account.
  const QString category = o.categoryOverride ? *o.categoryOverride : transferCategory(to && to->isGoalAccount == 1);
  const QString unknown = QStringLiteral("Unknown");
  // Each side's generated text names the opposite account: the expense reads "Transfer to Savings"
  // and the receipt "Transfer from Checking". An account that is not found gives "Unknown", and
  // the transfer is still logged.
  const QString merchant =
      o.expenseMerchant ? *o.expenseMerchant : QStringLiteral("Transfer to ") + (to ? to->name : unknown);
  const QString source =
      o.moneyReceivedSource ? *o.moneyReceivedSource : QStringLiteral("Transfer from ") + (from ? from->name : unknown);

  db_.transaction([&] {
    auto e = ExpensesCompanion::insert(expenseId, merchant, amount, transferDate, now);
    e.categoryId = std::optional<QString>(category);
    e.notes = o.notes;
    e.bankAccountId = std::optional<QString>(fromAccountId);
    e.transferId = std::optional<QString>(transferId);
    e.bankStatus = o.isPending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
    e.currency = QStringLiteral("USD");
    db_.insert(e);

    auto r = MoneyReceivedCompanion::insert(receivedId, source, amount, transferDate, now);
    r.categoryId = std::optional<QString>(category);
    r.sourceType = QStringLiteral("other");
    r.notes = o.notes;
    r.bankAccountId = std::optional<QString>(toAccountId);
    r.transferId = std::optional<QString>(transferId);
    r.status = o.isPending ? QStringLiteral("pending") : QStringLiteral("posted");
    r.currency = QStringLiteral("USD");
    db_.insert(r);

    auto t = BankTransfersCompanion::insert(transferId, fromAccountId, toAccountId, expenseId, receivedId,
                                            transferDate, amount, now);
    t.notes = o.notes;
    t.isPending = qint64(o.isPending ? 1 : 0);
    t.currency = QStringLiteral("USD");
    db_.insert(t);
  });
  return transferId;
}

// Hidden transfers are found too, unlike with visibleTransferWhere.
std::optional<BankTransfer> TransfersDao::getTransferById(const QString& id) {
  return db_.selectOne<BankTransfer>("WHERE id = ?", {id});
}

std::optional<TransferWithAccounts> TransfersDao::transferWithAccounts(const QString& id) {
  const std::optional<BankTransfer> t = visibleTransferWhere(QStringLiteral("id"), id);
  if (!t) return std::nullopt;
  TransferWithAccounts out{*t, QStringLiteral("Unknown"), QStringLiteral("Unknown"), false};
  // The accounts' hidden flag is not tested, so a transfer still shows the name of an account
  // hidden since. "Unknown" remains only when the account row is absent.
  for (const BankAccount& a : db_.select<BankAccount>("WHERE id IN (?, ?)", {t->fromAccountId, t->toAccountId})) {
    if (a.id == t->fromAccountId) out.fromAccountName = a.name;
    if (a.id == t->toAccountId) {
      out.toAccountName = a.name;
      out.toIsGoalAccount = a.isGoalAccount == 1;
    }
  }
  return out;
}

// Everything needed is read and the new texts are settled before the transaction starts. Notes on
// the three rows are not touched.
bool TransfersDao::updateTransfer(const QString& id, const TransferChange& change) {
  const std::optional<TransferWithAccounts> old = transferWithAccounts(id);
  if (!old) return false;
  TransferWithAccounts next = *old;
  for (const BankAccount& a : db_.select<BankAccount>("WHERE id IN (?, ?)", {change.fromAccountId, change.toAccountId})) {
    if (a.id == change.fromAccountId) next.fromAccountName = a.name;
    if (a.id == change.toAccountId) {
      next.toAccountName = a.name;
      next.toIsGoalAccount = a.isGoalAccount == 1;
    }
  }
  const BankTransfer& t = old->transfer;
  // Either account changing sets this for both sides. The side whose opposite account stayed the
  // same just gets the same generated text again.
  const bool accountsMoved = t.fromAccountId != change.fromAccountId || t.toAccountId != change.toAccountId;
  const std::optional<Expense> expense = db_.selectOne<Expense>("WHERE id = ?", {t.expenseId});
  const std::optional<MoneyReceivedData> received = db_.selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId});
  // A side's text: the name given, the generated one of the new accounts
  // when it was the old accounts' generated one, else as it stands.
  const auto text = [&](const std::optional<QString>& stored, const QString& oldAuto, const QString& newAuto) {
    // Moving the destination from Savings to Vacation turns "Transfer to Savings" into "Transfer
    // to Vacation", while "Rent share" stays. The comparison uses the old account's present name,
    // so a text generated before that account was renamed no longer matches and is kept.
    if (change.name) return *change.name;
    if (!stored || (accountsMoved && *stored == oldAuto)) return newAuto;
    return *stored;
  };
  const QString merchant = text(expense ? std::optional<QString>(expense->merchant) : std::nullopt,
                                QStringLiteral("Transfer to ") + old->toAccountName,
                                QStringLiteral("Transfer to ") + next.toAccountName);
  const QString source = text(received ? std::optional<QString>(received->source) : std::nullopt,
                              QStringLiteral("Transfer from ") + old->fromAccountName,
                              QStringLiteral("Transfer from ") + next.fromAccountName);
  const qint64 stamp = nowMs();
  db_.transaction([&] {
    BankTransfersCompanion tc;
    tc.fromAccountId = change.fromAccountId;
    tc.toAccountId = change.toAccountId;
    tc.amount = change.amount;
    tc.transferDate = change.transferDate;
    tc.isPending = qint64(change.isPending ? 1 : 0);
    tc.lastModified = stamp;
    db_.update(tc, "id = ?", {t.id});

    ExpensesCompanion e;
    e.bankAccountId = std::optional<QString>(change.fromAccountId);
    e.merchant = merchant;
    e.amount = change.amount;
    e.date = change.transferDate;
    // Assigning an empty optional writes null, which clears an earlier "pending"; a field never
    // assigned would keep its stored value.
    e.bankStatus = change.isPending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
    e.lastModified = stamp;
    MoneyReceivedCompanion r;
    r.bankAccountId = std::optional<QString>(change.toAccountId);
    r.source = source;
    r.amount = change.amount;
    r.receivedDate = change.transferDate;
    r.status = change.isPending ? QStringLiteral("pending") : QStringLiteral("posted");
    r.lastModified = stamp;
    // The category follows a new destination, as logging decides it.
    if (t.toAccountId != change.toAccountId) {
      e.categoryId = std::optional<QString>(transferCategory(next.toIsGoalAccount));
      r.categoryId = std::optional<QString>(transferCategory(next.toIsGoalAccount));
    }
    db_.update(e, "id = ?", {t.expenseId});
    db_.update(r, "id = ?", {t.moneyReceivedId});
  });
  return true;
}

// The column name becomes part of the SQL text and must be a fixed name from the code; only the id
// is bound.
std::optional<BankTransfer> TransfersDao::visibleTransferWhere(const QString& column, const QString& id) {
  return db_.selectOne<BankTransfer>(QStringLiteral("WHERE ") + column + QStringLiteral(" = ? AND is_hidden = 0"),
                                     {id});
}

// Takes the expense's values from the caller and copies them to the receipt and the transfer, with
// the merchant becoming the receipt's source. On the expense itself only the bank status and
// timestamp are written, so its other fields must be saved by the caller.
void TransfersDao::syncTransferFromExpense(const QString& expenseId, const std::optional<QString>& bankStatus,
                                           const QString& merchant, const std::optional<QString>& notes, qint64 date,
                                           double amount) {
  const auto t = visibleTransferWhere(QStringLiteral("expense_id"), expenseId);
  // An expense that belongs to no visible transfer is normal input here and leaves everything
  // unchanged.
  if (!t) return;
  const qint64 now = nowMs();
  // A null status compares unequal to "pending", so it marks the transfer and the receipt as
  // posted.
  const bool pending = bankStatus == QStringLiteral("pending");
  db_.transaction([&] {
    MoneyReceivedCompanion r;
    r.source = merchant;
    r.amount = amount;
    r.receivedDate = date;
    r.notes = notes;
    r.status = pending ? QStringLiteral("pending") : QStringLiteral("posted");
    r.lastModified = now;
    db_.update(r, "id = ?", {t->moneyReceivedId});

    BankTransfersCompanion tc;
    tc.transferDate = date;
    tc.amount = amount;
    tc.notes = notes;
    tc.isPending = qint64(pending ? 1 : 0);
    tc.lastModified = now;
    db_.update(tc, "id = ?", {t->id});

    ExpensesCompanion e;
    e.bankStatus = bankStatus;
    e.lastModified = now;
    db_.update(e, "id = ?", {expenseId});
  });
}

// Carries a receipt's date, amount and status to the transfer and the expense. The receipt is not
// written here, and the expense keeps its merchant and notes.
void TransfersDao::syncTransferFromMoneyReceived(const QString& moneyReceivedId, qint64 receivedDate,
                                                 const QString& status, double amount) {
  const auto t = visibleTransferWhere(QStringLiteral("money_received_id"), moneyReceivedId);
  if (!t) return;
  const qint64 now = nowMs();
  const bool pending = status == u"pending";
  db_.transaction([&] {
    BankTransfersCompanion tc;
    tc.transferDate = receivedDate;
    tc.amount = amount;
    tc.isPending = qint64(pending ? 1 : 0);
    tc.lastModified = now;
    db_.update(tc, "id = ?", {t->id});

    ExpensesCompanion e;
    e.amount = amount;
    e.date = receivedDate;
    // Any status other than "pending" clears the expense's bank status.
    e.bankStatus = pending ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
    e.lastModified = now;
    db_.update(e, "id = ?", {t->expenseId});
  });
}

void TransfersDao::postTransfer(std::optional<double> finalAmount, qint64 postedDate, const TransferSide& side) {
  if (!side.expenseId && !side.moneyReceivedId)
    throw ArgumentError(QStringLiteral("postTransfer needs an expense id or a money-received id"));
  const auto t = side.expenseId ? visibleTransferWhere(QStringLiteral("expense_id"), *side.expenseId)
                                : visibleTransferWhere(QStringLiteral("money_received_id"), *side.moneyReceivedId);
  if (!t) return;
  const qint64 now = nowMs();
  db_.transaction([&] {
    BankTransfersCompanion tc;
    tc.transferDate = postedDate;
    if (finalAmount) tc.amount = *finalAmount;
    tc.isPending = qint64(0);
    tc.lastModified = now;
    db_.update(tc, "id = ?", {t->id});

    ExpensesCompanion e;
    if (finalAmount) e.amount = *finalAmount;
    e.date = postedDate;
    // The null has to be assigned explicitly, since skipping the field would leave the expense
    // pending.
    e.bankStatus = std::optional<QString>();
    e.lastModified = now;
    db_.update(e, "id = ?", {t->expenseId});

    MoneyReceivedCompanion r;
    if (finalAmount) r.amount = *finalAmount;
    r.receivedDate = postedDate;
    r.status = QStringLiteral("posted");
    r.lastModified = now;
    db_.update(r, "id = ?", {t->moneyReceivedId});
  });
}

// The transfer row is read first because it holds the ids of both sides. Hiding all three in one
// transaction keeps one account's side from counting while the other's is gone.
void TransfersDao::softDeleteTransfer(const QString& id) {
  const qint64 now = nowMs();
  const auto t = getTransferById(id);
  if (!t) return;
  db_.transaction([&] {
    dao::hideRows(db_, kExpenses, now, "id = ?", {t->expenseId});
    dao::hideRows(db_, kReceived, now, "id = ?", {t->moneyReceivedId});
    dao::hideRows(db_, kTransfersTable, now, "id = ?", {t->id});
  });
}

std::vector<TransferWithAccounts> TransfersDao::allTransfersWithAccounts() {
  // The accounts' names are looked up here, not joined: the few accounts
  // are read once, the transfers straight from the table in row order and
  // put newest first by a stable sort, as the sorter orders equal dates.
  struct Named {
    QString name;
    bool goal = false;
  };
  QHash<QString, Named> accounts;
  // Hidden accounts are read as well, so older transfers keep their account names. A null name
  // becomes "Unknown" and a null goal flag counts as false.
  db_.connection().forEachRow(QStringLiteral("SELECT id, name, is_goal_account FROM bank_accounts"), {},
                              [&](const RowCursor& c) {
                                if (c.isNull(0)) return;
                                accounts.insert(c.text(0), {c.isNull(1) ? QStringLiteral("Unknown") : c.text(1),
                                                            !c.isNull(2) && c.integer(2) == 1});
                              });
  const QString unknown = QStringLiteral("Unknown");
  std::vector<TransferWithAccounts> out;
  for (BankTransfer& t : db_.select<BankTransfer>(QStringLiteral("WHERE is_hidden = 0"))) {
    TransferWithAccounts row;
    const auto from = accounts.constFind(t.fromAccountId);
    const auto to = accounts.constFind(t.toAccountId);
    row.fromAccountName = from != accounts.cend() ? from->name : unknown;
    row.toAccountName = to != accounts.cend() ? to->name : unknown;
    row.toIsGoalAccount = to != accounts.cend() && to->goal;
    // The move comes after the lookups because it may empty the account ids they read from t.
    row.transfer = std::move(t);
    out.push_back(std::move(row));
  }
  // The strict comparison leaves equal dates in the order they were read: A on day 10, B on day 20
  // and C on day 10 come out as B, A, C.
  std::stable_sort(out.begin(), out.end(), [](const TransferWithAccounts& a, const TransferWithAccounts& b) {
    return a.transfer.transferDate > b.transfer.transferDate;
  });
  return out;
}

Subscription TransfersDao::watchAllTransfersWithAccounts(dao::OnData<std::vector<TransferWithAccounts>> onData,
                                                         std::function<void(const std::exception&)> onError) {
  // bank_accounts is watched too, because a renamed account or a changed goal flag alters the rows
  // delivered even when no transfer changes.
  return db_.watch<std::vector<TransferWithAccounts>>(
      {kTransfersTable, QStringLiteral("bank_accounts")}, [*this]() mutable { return allTransfersWithAccounts(); },
      std::move(onData), std::move(onError));
}

}  // namespace cw
