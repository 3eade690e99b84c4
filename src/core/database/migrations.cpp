#include "core/database/migrations.h"

#include <QUuid>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/row_keys.h"
#include "core/database/schema_seeds.h"
#include "core/database/sql_fragments.h"
#include "core/database/system_categories.h"

namespace cw {

namespace {

// The hot-path indexes, numbered as the upgrade steps refer to them.
constexpr const char* kHotPathIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_expenses_is_hidden ON expenses(is_hidden)",
    "CREATE INDEX IF NOT EXISTS idx_expenses_last_modified ON expenses(last_modified)",
    "CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses(date)",
    "CREATE INDEX IF NOT EXISTS idx_expenses_bank_account_id ON expenses(bank_account_id)",
    "CREATE INDEX IF NOT EXISTS idx_expenses_category_id ON expenses(category_id)",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_is_hidden ON cc_charges(is_hidden)",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_charge_date ON cc_charges(charge_date)",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_card_id ON cc_charges(card_id)",
    "CREATE INDEX IF NOT EXISTS idx_income_periods_bank_account_id ON income_periods(bank_account_id)",
    "CREATE INDEX IF NOT EXISTS idx_money_received_bank_account_id ON money_received(bank_account_id)",
    "CREATE INDEX IF NOT EXISTS idx_loan_payments_loan_id ON loan_payments(loan_id)",
    "CREATE INDEX IF NOT EXISTS idx_loan_payments_expense ON loan_payments(expense_id)",
    "CREATE INDEX IF NOT EXISTS idx_loan_given_payments_mr ON loan_given_payments(money_received_id)",
    "CREATE INDEX IF NOT EXISTS idx_subscriptions_linked_card_id ON subscriptions(linked_card_id)",
    "CREATE INDEX IF NOT EXISTS idx_goal_allocations_source ON goal_allocations(source_type, source_id)",
    "CREATE INDEX IF NOT EXISTS idx_goal_allocations_goal ON goal_allocations(goal_id)",
    "CREATE INDEX IF NOT EXISTS idx_tdl_entity ON transaction_document_links(entity_type, entity_id)",
    "CREATE INDEX IF NOT EXISTS idx_tdl_document ON transaction_document_links(document_id)",
};

// Indexes of earlier builds that those below replace: one index per order
// of reading, covering what every read in that order needs, rather than one
// per read. Dropped at open.
constexpr const char* kReplacedIndexes[] = {
    // By the paying account's batch: now partial (see below).
    "idx_expenses_cc_payment_batch",
    // A category's charges: now with the opening-balance test's columns.
    "idx_cc_charges_category_spend",
    // An account's rows by date, once with card payments, once with transfers.
    "idx_expenses_account_visible_date",
    "idx_expenses_account_visible_transfer",
    // An account's rows by date without their bank status: now with it.
    "idx_expenses_account_visible",
    // A category's expenses by date: read through the spending index by category.
    "idx_expenses_category_spend",
    // Investment accounts' rows: every row was in them, nearly none has such an account.
    "idx_expenses_investment_visible_date",
    "idx_money_received_investment_visible_date",
    // Rows by date, once for the sums, once for the merchants.
    "idx_expenses_spend_by_date",
    "idx_cc_charges_spend_by_date",
    "idx_expenses_date_merchant",
    "idx_cc_charges_date_merchant",
};

constexpr const char* kQueryIndexes[] = {
    // The net worth series and history read the snapshots from a day on, by
    // day then time written, and the day's snapshot is found by a seek: from
    // the index alone, without a sort of every row.
    "CREATE INDEX IF NOT EXISTS idx_net_worth_snapshots_date ON net_worth_snapshots(snapshot_date, last_modified, "
    "is_hidden, net_worth)",
    // The spending rows ask, per expense, whether it has visible splits.
    "CREATE INDEX IF NOT EXISTS idx_expense_splits_expense ON expense_splits(expense_id)",
    // An account's ledger, snapshot figures, estimated balance and balance
    // breakdown read its visible rows by date; the sums come from the index
    // alone, the posted ones (bank status last) too. The card payment comes
    // before the amount: the sums over rows without card payments still add
    // them by date, then amount.
    "CREATE INDEX IF NOT EXISTS idx_expenses_account_posted ON expenses(bank_account_id, is_hidden, date, "
    "cc_payment_id, amount, transfer_id, bank_status)",
    // The paying account last used for a card is read through its payment batches' expenses. Partial:
    // nearly every expense has no batch, and a full index lures the planner into walking all of them
    // for the spending filter "cc_payment_batch_id IS NULL".
    "CREATE INDEX IF NOT EXISTS idx_expenses_cc_payment_batch_set ON expenses(cc_payment_batch_id, is_hidden, "
    "bank_account_id) WHERE cc_payment_batch_id IS NOT NULL",
    // With the opening-balance test's columns, so the charges' sums never
    // visit the table either (the order of a category's amounts is as before).
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_category_cover ON cc_charges(category_id, charge_date, amount, "
    "is_hidden, status, subscription_id, merchant)",
    // Open card charges, summed from the index alone by every balance figure.
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_status_card ON cc_charges(status, is_hidden, card_id, amount)",
    // Every balance figure starts from an account's first or latest snapshot (an
    // investment account's too).
    "CREATE INDEX IF NOT EXISTS idx_bank_snapshots_account_date ON bank_snapshots(account_id, is_hidden, "
    "snapshot_date, last_modified)",
    "CREATE INDEX IF NOT EXISTS idx_investment_snapshots_account_date ON investment_snapshots(account_id, "
    "is_hidden, snapshot_date, last_modified)",
    // An investment account's contributions and withdrawals (its balance,
    // its goal's pace and activity) are read by account, summed by date.
    // Partial: only the few rows with such an account are in them.
    "CREATE INDEX IF NOT EXISTS idx_expenses_investment_linked ON expenses(investment_account_id, is_hidden, "
    "date, amount) WHERE investment_account_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_money_received_investment_linked ON money_received(investment_account_id, "
    "is_hidden, received_date, amount) WHERE investment_account_id IS NOT NULL",
    // Sums over a period (the month summary, what was spent since a day,
    // the card credits) and the last half year's merchants (the
    // subscription suggestions) come from these alone.
    "CREATE INDEX IF NOT EXISTS idx_expenses_date_cover ON expenses(date, amount, category_id, is_hidden, "
    "transfer_id, cc_payment_id, cc_payment_batch_id, merchant)",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_date_cover ON cc_charges(charge_date, amount, category_id, "
    "is_hidden, status, merchant)",
    // An account's pending expenses (its snapshot summary) are few: kept
    // apart, so the sum never walks the account's history.
    "CREATE INDEX IF NOT EXISTS idx_expenses_account_pending ON expenses(bank_account_id, is_hidden, amount) "
    "WHERE bank_status = 'pending'",
    // The estimate's and the snapshot summary's income sums per account.
    "CREATE INDEX IF NOT EXISTS idx_income_periods_account_visible_date ON income_periods(bank_account_id, "
    "is_hidden, pay_date, status, net)",
    "CREATE INDEX IF NOT EXISTS idx_money_received_account_visible_date ON money_received(bank_account_id, "
    "is_hidden, received_date, status, transfer_id, amount)",
    // The FIRE figures read the last twelve months by the time an expense
    // was recorded (its date when that is unknown).
    "CREATE INDEX IF NOT EXISTS idx_expenses_recorded_or_dated ON expenses(COALESCE(created_ts, date), is_hidden, "
    "transfer_id, category_id, amount, created_ts, date)",
    // The quest rules read expenses by the time they were recorded.
    "CREATE INDEX IF NOT EXISTS idx_expenses_recorded ON expenses(COALESCE(created_ts, last_modified), is_hidden, "
    "amount, created_ts, last_modified)",
    // A card's visible charges by date, and their count card by card.
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_card_visible_date ON cc_charges(card_id, is_hidden, charge_date, "
    "amount)",
    // The "no activity" nudge reads each table's newest edit backwards from these.
    "CREATE INDEX IF NOT EXISTS idx_income_periods_last_modified ON income_periods(last_modified, is_hidden)",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_last_modified ON cc_charges(last_modified, is_hidden)",
    "CREATE INDEX IF NOT EXISTS idx_money_received_last_modified ON money_received(last_modified, is_hidden)",
    // The income screen's prediction reads every visible paycheck's type by
    // date: from the index alone, in its order (the rows are the table's
    // widest, and the sort is gone). Led by the date: led by is_hidden, it
    // lured the reads of all visible paychecks off the table.
    "CREATE INDEX IF NOT EXISTS idx_income_periods_date_type ON income_periods(pay_date, income_type, is_hidden)",
    // Home's bills due or overdue ask, per bill, for its payment of the
    // month: a seek, not a walk of every bill's payment history.
    "CREATE INDEX IF NOT EXISTS idx_recurring_bill_payments_bill_month ON recurring_bill_payments(bill_id, "
    "billing_month, is_hidden)",
    // The paycheck prediction finds each source's newest paycheck by a seek.
    "CREATE INDEX IF NOT EXISTS idx_income_periods_source_newest ON income_periods(COALESCE(NULLIF(income_source, "
    "''), income_type), is_hidden, pay_date, id)",
    // The paycheck form's past sources: each name found by a seek, then its
    // latest visible paycheck by another.
    "CREATE INDEX IF NOT EXISTS idx_income_periods_source_latest ON income_periods(income_source, is_hidden, "
    "pay_date, last_modified)",
    // The subscription charts read the few rows linked to a subscription,
    // by subscription or over a year. Not covering on purpose: the rows keep
    // the order (by row, or by date then row) their sums always had.
    "CREATE INDEX IF NOT EXISTS idx_expenses_subscription_linked ON expenses(subscription_id, is_hidden) "
    "WHERE subscription_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_subscription_linked ON cc_charges(subscription_id, is_hidden) "
    "WHERE subscription_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_expenses_subscription_linked_date ON expenses(date) "
    "WHERE subscription_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_cc_charges_subscription_linked_date ON cc_charges(charge_date) "
    "WHERE subscription_id IS NOT NULL",
    // A month's tag totals find each row's tags by the row.
    "CREATE INDEX IF NOT EXISTS idx_transaction_tags_transaction ON transaction_tags(transaction_type, "
    "transaction_id, is_hidden, tag_id)",
    // The schedule's reads, made on the window thread whenever it opens:
    // each preset's newest paycheck from the few paychecks with a preset,
    // the sources with a predicted date from the few rows that have one, a
    // month's bill payments and the planned transfers' logged transfers by a
    // seek, never by a walk of the whole history.
    "CREATE INDEX IF NOT EXISTS idx_income_periods_preset_newest ON income_periods(preset_id, is_hidden, pay_date) "
    "WHERE preset_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_income_periods_predicted ON income_periods(is_hidden, income_source, "
    "income_type) WHERE next_expected_date IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_recurring_bill_payments_month ON recurring_bill_payments(billing_month, "
    "is_hidden)",
    "CREATE INDEX IF NOT EXISTS idx_bank_transfers_planned_date ON bank_transfers(transfer_date, is_hidden) "
    "WHERE source_recurring_bill_id IS NOT NULL",
};

constexpr char kScheduleSkipsIndex[] =
    "CREATE INDEX IF NOT EXISTS idx_schedule_skips_source ON schedule_skips(source_id, occurrence_date)";
// At most one visible charge record per subscription and billing month.
constexpr char kSubscriptionChargesIndex[] =
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_subscription_charges_sub_month ON subscription_charges "
    "(subscription_id, billing_month) WHERE is_hidden = 0";

// The records a document row was imported as, found by the row's key.
constexpr char kImportedRowsIndex[] =
    "CREATE INDEX IF NOT EXISTS idx_imported_rows_key ON imported_rows(row_key, is_hidden)";

// What each card payment placed, found by the charge, the credit spent, the
// payment and the batch.
constexpr const char* kPlacementIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_cc_payment_placements_charge ON cc_payment_placements(charge_id, is_hidden)",
    "CREATE INDEX IF NOT EXISTS idx_cc_payment_placements_source ON cc_payment_placements(source_charge_id, "
    "is_hidden) WHERE source_charge_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_cc_payment_placements_payment ON cc_payment_placements(payment_id, is_hidden) "
    "WHERE payment_id IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_cc_payment_placements_batch ON cc_payment_placements(payment_batch_id, "
    "is_hidden) WHERE payment_batch_id IS NOT NULL",
};

void placementIndexes(AppDatabase& db) {
  for (const char* sql : kPlacementIndexes) db.customStatement(QString::fromLatin1(sql));
}

// The four card-credit category ids as an SQL list.
constexpr char kCreditCategoryList[] = "'cashback', 'refund', 'return', 'statement-credit'";
constexpr char kCreditCategoryListTight[] = "('cashback','refund','return','statement-credit')";

QString sqlNum(qint64 v) { return QString::number(v); }
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

void hotPathIndexes(AppDatabase& db, std::initializer_list<int> numbers) {
  for (int n : numbers) db.customStatement(QString::fromLatin1(kHotPathIndexes[n - 1]));
}

void allHotPathIndexes(AppDatabase& db) {
  for (const char* sql : kHotPathIndexes) db.customStatement(QString::fromLatin1(sql));
}

template <class Row>
void createTable(AppDatabase& db) {
  db.customStatement(Row::tableInfo().createStatement());
}

QStringList columnNames(AppDatabase& db, const TableInfo& table) {
  QStringList names;
  for (const QueryRow& row : db.customSelect(QStringLiteral("PRAGMA table_info(") + table.sqlNameStr() + u')'))
    names << row.text(QStringLiteral("name"));
  return names;
}

// Adds each named column from its declaration, only where the table lacks it.
template <class Row>
void addMissingColumns(AppDatabase& db, std::initializer_list<const char*> columns) {
  const TableInfo& table = Row::tableInfo();
  const QStringList present = columnNames(db, table);
  for (const char* name : columns) {
    if (present.contains(QLatin1String(name))) continue;
    const ColumnInfo* column = table.columnBySqlName(QLatin1String(name));
    Q_ASSERT(column);
    db.customStatement(table.addColumnStatement(*column));
  }
}

void insertCreditCategories(AppDatabase& db, qint64 now, bool withIncomeGroup) {
  for (const SystemCategory& seed : incomeSystemCategories().first(creditKinds().size()))
    insertSystemCategory(db, seed, now, withIncomeGroup);
}

void run(AppDatabase& db, const QString& sql, const QString& table) { db.customStatement(sql, {}, {table}); }

// The upgrade steps, in the order they run (not the order of their versions).

void step1(AppDatabase& db) { createTable<SmartNotification>(db); }

void step2(AppDatabase& db) {
  db.customStatement(QStringLiteral("DROP TABLE IF EXISTS sync_state"));
  // The other six indexes follow once their tables and columns exist.
  hotPathIndexes(db, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14});
}

void step3(AppDatabase& db) {
  addMissingColumns<IncomePeriod>(db, {"created_ts"});
  addMissingColumns<MoneyReceivedData>(db, {"created_ts"});
  addMissingColumns<LoanPayment>(db, {"created_ts"});
}

void step4(AppDatabase& db) { insertCreditCategories(db, nowMs(), false); }

void step5(AppDatabase& db) { addMissingColumns<RecurringBillPayment>(db, {"cc_payment_batch_id"}); }

void step6(AppDatabase& db) { addMissingColumns<CreditCard>(db, {"fee_month", "fee_day"}); }

void step7(AppDatabase& db) { addMissingColumns<CreditCard>(db, {"sort_order"}); }

void step8(AppDatabase& db) { addMissingColumns<CcPaymentBatche>(db, {"is_pending"}); }

void step9(AppDatabase& db) { addMissingColumns<SubscriptionRow>(db, {"category_id"}); }

void step10(AppDatabase& db) {
  const qint64 now = nowMs();
  addMissingColumns<CcCharge>(db, {"cashback_type"});
  run(db,
      QStringLiteral("UPDATE categories SET is_hidden=1, hidden_at=") + sqlNum(now) +
          QStringLiteral(", last_modified=") + sqlNum(now) + QStringLiteral(" WHERE id IN ") +
          QLatin1String(kCreditCategoryListTight),
      QStringLiteral("categories"));
}

void step11(AppDatabase& db) {
  run(db,
      QStringLiteral("UPDATE categories SET budget_group=NULL, last_modified=") + sqlNum(nowMs()) +
          QStringLiteral(" WHERE budget_group='income'   AND is_system=0   AND name NOT IN "
                         "('Gift','Bonus','Reimbursement','Side Income','Investment Income')"),
      QStringLiteral("categories"));
}

void step12(AppDatabase& db) { addMissingColumns<Loan>(db, {"bank_account_id"}); }

void step13(AppDatabase& db) {
  const qint64 now = nowMs();
  run(db,
      QStringLiteral("UPDATE categories SET budget_group='cashback', is_system=0, last_modified=") + sqlNum(now) +
          QStringLiteral(" WHERE id IN ") + QLatin1String(kCreditCategoryListTight),
      QStringLiteral("categories"));
  // Categories of the user's own that carry one of the four names.
  run(db,
      QStringLiteral("UPDATE categories SET is_hidden=1, hidden_at=") + sqlNum(now) +
          QStringLiteral(", last_modified=") + sqlNum(now) +
          QStringLiteral(" WHERE name IN ('Cashback','Refund','Return','Statement Credit')   AND is_system=0   AND "
                         "id NOT IN ") +
          QLatin1String(kCreditCategoryListTight),
      QStringLiteral("categories"));
}

void step14(AppDatabase& db) {
  createTable<SubscriptionCharge>(db);
  db.customStatement(QString::fromLatin1(kSubscriptionChargesIndex));
  addMissingColumns<Expense>(db, {"status"});
  addMissingColumns<BankTransfer>(db, {"source_recurring_bill_id"});
}

void step15(AppDatabase& db) { addMissingColumns<RecurringBillPayment>(db, {"category_id"}); }

void step16(AppDatabase& db) {
  createTable<DocumentBlob>(db);
  createTable<TransactionDocumentLink>(db);
  addMissingColumns<DocumentFile>(db, {"storage_location", "byte_size", "encryption_iv", "encryption_tag"});
  hotPathIndexes(db, {17, 18});
}

void step17(AppDatabase& db) {
  const qint64 now = nowMs();
  run(db,
      QStringLiteral("UPDATE tags SET is_hidden=1,hidden_at=") + sqlNum(now) + QStringLiteral(",last_modified=") +
          sqlNum(now) +
          QStringLiteral(" WHERE id IN ('tag-sys-food','tag-sys-gas','tag-sys-housing','tag-sys-utility',"
                         "'tag-sys-takeout','tag-sys-entertainment','tag-sys-subscription')"),
      QStringLiteral("tags"));
  seedDefaultTags(db);
}

void step18(AppDatabase& db) {
  run(db,
      QStringLiteral("UPDATE expenses SET category_id='cc-payments',last_modified=") + sqlNum(nowMs()) +
          QStringLiteral(" WHERE category_id IS NULL AND is_split=0 AND (cc_payment_batch_id IS NOT NULL OR "
                         "cc_payment_id IS NOT NULL)"),
      QStringLiteral("expenses"));
}

void step19(AppDatabase& db) { backfillSystemCategories(db); }

void step20(AppDatabase& db) {
  createTable<ScheduleSkip>(db);
  db.customStatement(QString::fromLatin1(kScheduleSkipsIndex));
}

void step21(AppDatabase& db) { addMissingColumns<CreditCard>(db, {"monthly_budget", "statement_day"}); }

void step22(AppDatabase& db) {
  addMissingColumns<LoanPayment>(db, {"expense_id"});
  addMissingColumns<LoanGivenPayment>(db, {"money_received_id"});
  hotPathIndexes(db, {12, 13});
  backfillLoanTransactions(db);
}

void step23(AppDatabase& db) {
  addMissingColumns<FinanceGoal>(db, {"goal_account_kind"});
  createTable<GoalAllocation>(db);
  hotPathIndexes(db, {15, 16});
}

// What each payment placed, carried over from the paid amounts stored so far
// (a file of an earlier build, or one an earlier build wrote again). One
// commit: the rows come with the table, or neither does; run again it adds
// nothing.
void step24(AppDatabase& db) {
  db.transaction([&] {
    createTable<CcPaymentPlacement>(db);
    placementIndexes(db);
    CreditCardsDao(db).carryOverPaidAmounts();
  });
}

// A kept replaced figure names the snapshot that replaced it, so correcting
// that snapshot keeps it checked against the figure; the figures kept so far
// are linked as they were found. One commit, and run again it changes nothing.
void step25(AppDatabase& db) {
  db.transaction([&] {
    addMissingColumns<BankSnapshot>(db, {"replaced_by"});
    BankAccountsDao(db).linkReplacedFigures();
  });
}

// The document row each imported record came from.
void step26(AppDatabase& db) {
  createTable<ImportedRow>(db);
  db.customStatement(QString::fromLatin1(kImportedRowsIndex));
}

struct UpgradeStep {
  int version;  // applies when the stored version is below this
  void (*apply)(AppDatabase&);
};

constexpr UpgradeStep kUpgradeSteps[] = {
    {2, step1},   {3, step2},   {4, step3},   {5, step4},   {13, step5},  {12, step6},  {11, step7},  {10, step8},
    {9, step9},   {8, step10},  {7, step11},  {14, step12}, {6, step13},  {17, step14}, {16, step15}, {15, step16},
    {18, step17}, {19, step18}, {20, step19}, {21, step20}, {22, step21}, {23, step22}, {24, step23}, {25, step24},
    {26, step25}, {27, step26},
};

// Loan backfill ---------------------------------------------------------------

void moveDocumentLinks(AppDatabase& db, const char* oldType, const QString& oldId, const char* newType,
                       const QString& newId, qint64 now) {
  db.customStatement(QStringLiteral("UPDATE transaction_document_links SET entity_type = ?, entity_id = ?, "
                                    "last_modified = ? WHERE entity_type = ? AND entity_id = ?"),
                     {QString::fromLatin1(newType), newId, now, QString::fromLatin1(oldType), oldId},
                     {QStringLiteral("transaction_document_links")});
}

// The one visible, unlinked expense of the payment's account, day and amount in
// the loan-payments category; none when there is no such expense or several.
std::optional<QString> matchingExpense(AppDatabase& db, const LoanPayment& payment) {
  if (!payment.bankAccountId || payment.isHidden == 1) return std::nullopt;
  const QueryRows rows = db.customSelect(
      QStringLiteral("SELECT e.id FROM expenses e WHERE e.is_hidden = 0 AND e.category_id = ? AND "
                     "e.bank_account_id = ?   AND e.date >= ? AND e.date < ? AND ABS(e.amount - ?) < 0.01   "
                     "AND NOT EXISTS (SELECT 1 FROM loan_payments x                   WHERE x.expense_id = e.id) "
                     "LIMIT 2"),
      {QString::fromLatin1(category_id::kLoanPayments), *payment.bankAccountId, dayKey(payment.paymentDate),
       nextDayKey(payment.paymentDate), payment.amount});
  if (rows.size() != 1) return std::nullopt;
  return rows.front().text(QStringLiteral("id"));
}

void linkLoanPayment(AppDatabase& db, const QString& paymentId, const QString& expenseId, qint64 now) {
  db.customStatement(QStringLiteral("UPDATE loan_payments SET expense_id = ?, last_modified = ? WHERE id = ?"),
                     {expenseId, now, paymentId}, {QStringLiteral("loan_payments")});
  moveDocumentLinks(db, "loan_payment", paymentId, "expense", expenseId, now);
}

// The one-column is_hidden indexes, whose statistics the planner needs.
QStringList hiddenIndexNames(AppDatabase& db) {
  QStringList names;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx\\_%\\_is\\_hidden' ESCAPE '\\'")))
    names << r.text(QStringLiteral("name"));
  return names;
}

QStringList hiddenIndexesWithoutStatistics(AppDatabase& db) {
  // The index of an empty table never gets statistics (there is nothing to
  // count): measuring it at every open would only write the file.
  QStringList missing;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx\\_%\\_is\\_hidden' "
           "ESCAPE '\\'"))) {
    const QString table = r.text(QStringLiteral("tbl_name"));
    if (!db.customSelect(QStringLiteral("SELECT 1 FROM \"") + QString(table).replace(u'"', QStringLiteral("\"\"")) +
                         QStringLiteral("\" LIMIT 1"))
             .empty())
      missing << r.text(QStringLiteral("name"));
  }
  if (missing.isEmpty()) return missing;
  if (db.customSelect(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'"))
          .empty())
    return missing;
  for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT DISTINCT idx FROM sqlite_stat1")))
    missing.removeAll(r.text(QStringLiteral("idx")));
  return missing;
}

}  // namespace

void createSchema(AppDatabase& db) {
  for (const TableInfo* table : AppDatabase::allSchemaEntities()) db.customStatement(table->createStatement());
  allHotPathIndexes(db);
  db.customStatement(QString::fromLatin1(kScheduleSkipsIndex));
  db.customStatement(QString::fromLatin1(kSubscriptionChargesIndex));
  placementIndexes(db);
  db.customStatement(QString::fromLatin1(kImportedRowsIndex));
  seedSystemCategories(db);
  seedPresetInstitutions(db);
  seedPresetBrokers(db);
  seedDefaultTags(db);
  seedBaseQuests(db);
  seedTrackQuests(db);
  seedMandatoryGoalCategories(db);
}

void ensureQueryIndexes(AppDatabase& db) {
  // One commit: a file of an earlier build gives up the replaced indexes and
  // gains their replacements together. On a file that has them all, nothing
  // is written.
  db.transaction([&] {
    for (const char* name : kReplacedIndexes)
      db.customStatement(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name));
    for (const char* sql : kQueryIndexes) db.customStatement(QString::fromLatin1(sql));
    // The few expenses that could lower a running sum: only without them does
    // the quest pass stop its sums once their rules are decided.
    db.customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_lowering ON expenses(is_hidden) WHERE ") +
                       sql::expenseLowersSumSql());
    // A card's opening balances, found by a seek when a subscription's month
    // is checked against the balance the card was set up with, instead of a
    // walk over all the card's charges. Partial: a card has one or two.
    db.customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cc_charges_opening_balance ON cc_charges(card_id, "
                                      "is_hidden, charge_date) WHERE ") +
                       sql::openingBalanceChargeSql());
    // The card credits of a period (the income's share of the cards), found
    // by a seek among the few charges below zero instead of a visit to every
    // charge of the period. By day, then as written: the order the plain date
    // index gave their sum.
    db.customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cc_charges_credit_date ON cc_charges(charge_date) "
                                      "WHERE ") +
                       sql::creditChargeSql());
    // The spending sums (period totals, months, categories, budget groups,
    // the radar) and a category's rows seek the rows that count on the
    // spending test itself, so no row is tested; built on the very text the
    // sums use, or the planner ignores them. Among those rows the expenses'
    // other columns are equal, so they come by date then amount, as the
    // former date and category indexes gave them; a category's charges come
    // by day, then amount, as in idx_cc_charges_category_cover, and the
    // period sums put the charges by day back in row order.
    const QString spends = sql::spendingExpenseFlagSql(QString());
    const QString same = QStringLiteral("is_hidden, transfer_id, cc_payment_id, cc_payment_batch_id)");
    db.customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_spending_by_date ON expenses(") +
                       spends + QStringLiteral(", date, amount, category_id, ") + same);
    db.customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_spending_by_category ON expenses(") +
                       spends + QStringLiteral(", category_id, date, amount, ") + same);
    const QString charges = sql::spendingChargeFlagSql();
    const QString chargeColumns = QStringLiteral("amount, is_hidden, status, subscription_id, merchant)");
    db.customStatement(
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cc_charges_spending_by_category ON cc_charges(") + charges +
        QStringLiteral(", category_id, charge_date, ") + chargeColumns);
    db.customStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cc_charges_spending_by_date ON cc_charges(") +
                       charges + QStringLiteral(", charge_date, category_id, ") + chargeColumns);
  });
  // Measured here only when an index has no statistics yet; refreshing them
  // waits for a later turn (refreshIndexStatistics) so the open stays short.
  if (!hiddenIndexesWithoutStatistics(db).isEmpty()) refreshIndexStatistics(db);
}

void refreshIndexStatistics(AppDatabase& db) {
  // Almost every row is visible, so the one-column is_hidden indexes select
  // nothing; without statistics the planner takes them for selective and walks
  // a whole table through them instead of using the date or account index.
  // Measuring just those indexes is one cheap pass each and keeps the
  // statistics' row counts current. One transaction: one sync for all of
  // them, not one each on the window's thread.
  const QStringList names = hiddenIndexNames(db);
  db.transaction([&] {
    for (QString name : names)
      db.customStatement(QStringLiteral("ANALYZE \"") + name.replace(u'"', QStringLiteral("\"\"")) + u'"');
  });
}

void upgradeSchema(AppDatabase& db, int from, int to) {
  Q_UNUSED(to);
  for (const UpgradeStep& step : kUpgradeSteps)
    if (from < step.version) step.apply(db);
}

void backfillSystemCategories(AppDatabase& db) {
  const qint64 now = nowMs();
  const QString n = sqlNum(now);
  const QString categories = QStringLiteral("categories");
  const QString transfers = sql::transferCategoryIdsSql();

  insertCreditCategories(db, now, true);
  run(db,
      QStringLiteral("UPDATE categories SET is_system = 1, budget_group = 'income', is_hidden = 0, hidden_at = NULL, "
                     "last_modified = ") +
          n + QStringLiteral(" WHERE id IN (") + QLatin1String(kCreditCategoryList) +
          QStringLiteral(")   AND (is_system <> 1 OR COALESCE(budget_group, '') <> 'income'        OR is_hidden <> 0)"),
      categories);
  run(db,
      QStringLiteral("UPDATE expenses SET category_id = 'split', last_modified = ") + n +
          QStringLiteral(" WHERE is_split = 1 AND COALESCE(category_id, '') <> 'split'"),
      QStringLiteral("expenses"));

  QStringList clauses;
  for (const CreditKind& kind : creditKinds())
    clauses
        << QStringLiteral("WHEN '%1' THEN '%2'").arg(QLatin1String(kind.creditType), QLatin1String(kind.categoryId));
  const QString choice =
      QStringLiteral("CASE COALESCE(cashback_type, 'statement_credit') ") + clauses.join(u' ') + QStringLiteral(" END");
  run(db,
      QStringLiteral("UPDATE cc_charges SET category_id = ") + choice +
          QStringLiteral(", cashback_type = COALESCE(cashback_type, 'statement_credit'), last_modified = ") + n +
          QStringLiteral(" WHERE amount < 0   AND (COALESCE(category_id, '') <> ") + choice +
          QStringLiteral("        OR cashback_type IS NULL)"),
      QStringLiteral("cc_charges"));

  run(db,
      QStringLiteral("UPDATE money_received SET category_id = 'cashback', last_modified = ") + n +
          QStringLiteral(" WHERE source_type = 'cashback'   AND COALESCE(category_id, '') <> 'cashback'"),
      QStringLiteral("money_received"));

  for (const char* table : {"expenses", "money_received"}) {
    const QString t = QLatin1String(table);
    run(db,
        QStringLiteral("UPDATE ") + t + QStringLiteral(" SET last_modified = ") + n +
            QStringLiteral(", category_id = CASE WHEN EXISTS (SELECT 1 FROM bank_transfers t   JOIN bank_accounts a ON "
                           "a.id = t.to_account_id   WHERE t.id = ") +
            t +
            QStringLiteral(".transfer_id AND a.is_goal_account = 1) THEN 'savings-transfers' ELSE "
                           "'internal-transfer' END WHERE transfer_id IS NOT NULL   AND COALESCE(category_id, '') NOT "
                           "IN (") +
            transfers + u')',
        t);
  }
  run(db,
      QStringLiteral("UPDATE money_received SET category_id = 'internal-transfer', last_modified = ") + n +
          QStringLiteral(" WHERE transfer_id IS NULL AND source_type = 'transfer'   AND COALESCE(category_id, '') NOT "
                         "IN (") +
          transfers + u')',
      QStringLiteral("money_received"));
}

void backfillLoanTransactions(AppDatabase& db) {
  const qint64 now = nowMs();
  // Money-received rows about to be made point at it.
  insertSystemCategory(db, systemCategory(category_id::kLoanRepayments), now);

  const QueryRows payments = db.customSelect(
      QStringLiteral("SELECT lp.*, l.name AS loan_name FROM loan_payments lp LEFT JOIN loans l ON l.id = lp.loan_id "
                     "WHERE lp.expense_id IS NULL"));
  for (const QueryRow& raw : payments) {
    const LoanPayment payment = schema::readRow<LoanPayment>(raw);
    if (const auto matched = matchingExpense(db, payment)) {
      // Link and moved attachments together, so a rerun never finds the
      // payment linked while its attachments still name the payment.
      db.transaction([&] { linkLoanPayment(db, payment.id, *matched, now); });
      continue;
    }
    const QString expenseId = newId();
    const std::optional<QString> loanName = raw.textOrNull(QStringLiteral("loan_name"));
    db.transaction([&] {
      auto expense = ExpensesCompanion::insert(
          expenseId, loanName && !loanName->isEmpty() ? *loanName : QStringLiteral("Loan payment"), payment.amount,
          payment.paymentDate, now);
      expense.categoryId = QString::fromLatin1(category_id::kLoanPayments);
      expense.notes = payment.notes;
      expense.bankAccountId = payment.bankAccountId;
      expense.currency = payment.currency;
      expense.createdTs = payment.createdTs.value_or(payment.paymentDate);
      expense.isHidden = payment.isHidden;
      expense.hiddenAt = payment.hiddenAt;
      db.insert(expense);
      linkLoanPayment(db, payment.id, expenseId, now);
    });
  }

  const QueryRows repayments = db.customSelect(QStringLiteral(
      "SELECT p.*, g.borrower_name FROM loan_given_payments p LEFT JOIN loans_given g ON g.id = p.loan_given_id "
      "WHERE p.money_received_id IS NULL"));
  for (const QueryRow& raw : repayments) {
    const LoanGivenPayment repayment = schema::readRow<LoanGivenPayment>(raw);
    const std::optional<QString> borrower = raw.textOrNull(QStringLiteral("borrower_name"));
    const QString receivedId = newId();
    db.transaction([&] {
      auto received = MoneyReceivedCompanion::insert(
          receivedId, borrower && !borrower->isEmpty() ? *borrower : QStringLiteral("Loan repayment"), repayment.amount,
          repayment.receivedDate, now);
      received.categoryId = QString::fromLatin1(category_id::kLoanRepayments);
      received.sourceType = QStringLiteral("person");
      received.notes = repayment.notes;
      received.bankAccountId = repayment.bankAccountId;
      received.currency = repayment.currency;
      received.createdTs = repayment.receivedDate;
      received.isHidden = repayment.isHidden;
      received.hiddenAt = repayment.hiddenAt;
      db.insert(received);
      db.customStatement(
          QStringLiteral("UPDATE loan_given_payments SET money_received_id = ?, last_modified = ? WHERE id = ?"),
          {receivedId, now, repayment.id}, {QStringLiteral("loan_given_payments")});
      moveDocumentLinks(db, "loan_given_payment", repayment.id, "income", receivedId, now);
    });
  }
}

MigrationStrategy defaultMigration() { return MigrationStrategy{createSchema, upgradeSchema, ensureQueryIndexes}; }

bool upgradeFileInPlace(const QByteArray& key, const QString& path) noexcept {
  try {
    std::unique_ptr<DatabaseExecutor> executor = openEncryptedDatabaseAtPath(key, path);
    const QueryRows version = executor->connection().query(QStringLiteral("PRAGMA user_version"));
    const qint64 stored = version.empty() ? 0 : version.front().at(0).toInteger();
    if (stored <= 0 || stored >= AppDatabase::kSchemaVersion) {
      executor->close();
      return false;
    }
    AppDatabase db(std::move(executor));
    db.customSelect(QStringLiteral("SELECT 1"));  // the open upgrades it
    db.close();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace cw
