#include "schema_support.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <stdexcept>

#include "core/utils/hex_utils.h"
#include "support/temp_dir.h"

namespace cw::test {

// Writes the eight fields in the order of a fixture line, so a mismatch can be looked up there. A
// required TEXT key "id" of table t, without default or reference, gives t|0|id|TEXT|1||1| with
// its empty fields kept.
QString ColumnSpec::text() const {
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
      .arg(table)
      .arg(cid)
      .arg(name, type)
      .arg(notNull)
      .arg(defaultValue)
      .arg(pk)
      .arg(references);
}

// The lambda runs on the first call and the list then lives until the program ends, so callers may
// hold the reference. If it throws, the static stays uninitialised and the next call reads the
// file again.
const std::vector<ColumnSpec>& expectedColumns() {
  static const std::vector<ColumnSpec> columns = [] {
    std::vector<ColumnSpec> out;
    QFile file(QStringLiteral(COINWREN_TEST_DATA_DIR "/schema/table_info.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw std::runtime_error("missing table_info fixture");
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      const QStringList f = line.split(u'|');
      // split keeps empty parts, so a line without default and reference still has 8 fields,
      // provided its last bar is there. A default that itself contains a bar would give 9 and be
      // refused.
      if (f.size() != 8) throw std::runtime_error("bad table_info fixture line");
      out.push_back({f[0], f[1].toInt(), f[2], f[3], f[4].toInt(), f[5], f[6].toInt(), f[7]});
    }
    return out;
  }();
  return columns;
}

// Keeps the order in which tables first appear in the fixture; oldSchemaSql emits its statements
// in this order.
QStringList expectedTables() {
  QStringList tables;
  for (const ColumnSpec& c : expectedColumns())
    if (!tables.contains(c.table)) tables << c.table;
  return tables;
}

// An unknown table gives an empty list, not an error.
std::vector<ColumnSpec> expectedColumnsOf(const QString& table) {
  std::vector<ColumnSpec> out;
  for (const ColumnSpec& c : expectedColumns())
    if (c.table == table) out.push_back(c);
  return out;
}

std::vector<ColumnSpec> actualColumns(AppDatabase& db, const QString& table) {
  std::vector<ColumnSpec> out;
  for (const QueryRow& r : db.customSelect(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
    ColumnSpec c;
    c.table = table;
    c.cid = static_cast<int>(r.integer(QStringLiteral("cid")));
    c.name = r.text(QStringLiteral("name"));
    c.type = r.text(QStringLiteral("type"));
    c.notNull = static_cast<int>(r.integer(QStringLiteral("notnull")));
    // SQLite reports NULL for a column without a default, which becomes the empty string the
    // fixture uses. A declared default comes back as its SQL text, quotes included, so a default
    // of '' is still distinct from none.
    c.defaultValue = r.textOrNull(QStringLiteral("dflt_value")).value_or(QString());
    // This is the column's position within the primary key, counted from 1, and 0 for columns
    // outside it, not a mere yes or no.
    c.pk = static_cast<int>(r.integer(QStringLiteral("pk")));
    out.push_back(c);
  }
  // "from" is the column in this table and "table" the one it points to. The target column and the
  // ON DELETE or ON UPDATE actions aren't kept, so a difference there doesn't show in the result.
  for (const QueryRow& r : db.customSelect(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table))) {
    for (ColumnSpec& c : out)
      if (c.name == r.text(QStringLiteral("from"))) c.references = r.text(QStringLiteral("table"));
  }
  return out;
}

// The filter drops SQLite's own tables, such as sqlite_sequence. In LIKE the underscore stands for
// any one character, so a table whose name starts with "sqlite" and at least one more character is
// left out too. The rowid order is that of the catalogue, not the alphabet.
QStringList userTables(AppDatabase& db) {
  QStringList out;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")))
    out << r.text(QStringLiteral("name"));
  return out;
}

// Reads the first column of the first row. No rows gives -1, which can't be told from a stored -1,
// so the function suits counts and other values that are never negative.
qint64 scalar(AppDatabase& db, const QString& sql, const SqlParams& params) {
  const QueryRows rows = db.customSelect(sql, params);
  return rows.empty() ? -1 : rows.front().at(0).toInteger();
}

// Takes the key as hex text, while openDatabase passes the bytes. Both start from
// testKey(keyFill), so a file written here has to be reopened there with the same fill.
std::unique_ptr<SqlCipherConnection> rawConnection(const QString& path, char keyFill) {
  return SqlCipherConnection::open(path, bytesToHexLatin1(testKey(keyFill)));
}

std::unique_ptr<AppDatabase> openDatabase(const QString& path, char keyFill) {
  return std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(testKey(keyFill), path));
}

// Builds one CREATE TABLE per remaining table, from column definitions followed by table
// constraints. A column named "note" of type TEXT, required and with default 'x', becomes note
// TEXT NOT NULL DEFAULT 'x'. The result holds many statements, so whatever runs it must accept a
// script. A reference to a table that comes later or was left out is no obstacle, as SQLite
// doesn't look up the parent when it creates the child.
QString oldSchemaSql(const QStringList& missingTables, const QStringList& missingColumns) {
  QString sql;
  for (const QString& table : expectedTables()) {
    if (missingTables.contains(table)) continue;
    QStringList defs;
    QString key;
    for (const ColumnSpec& c : expectedColumnsOf(table)) {
      // Entries need the table prefix: a bare column name matches nothing and the column stays in.
      if (missingColumns.contains(table + u'.' + c.name)) continue;
      QString def = c.name + u' ' + c.type + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
      // The default goes in verbatim because the fixture already holds it as SQL text; wrapping it
      // in quotes again would change its value.
      if (!c.defaultValue.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.defaultValue;
      if (!c.references.isEmpty()) def += QStringLiteral(" REFERENCES ") + c.references + QStringLiteral(" (id)");
      defs << def;
      // Holds one column name, so for a composite key just the last part would survive. The key
      // column must not be among missingColumns either, or the constraint becomes PRIMARY KEY ()
      // and the statement fails to parse.
      if (c.pk) key = c.name;
    }
    defs << QStringLiteral("PRIMARY KEY (") + key + u')';
    // Unique constraints have no field in ColumnSpec, since table_info doesn't report them, so the
    // two tables that need one are named here. A further unique column in an old schema has to be
    // added by hand in the same way.
    if (table == QLatin1String("app_config")) defs << QStringLiteral("UNIQUE (key)");
    if (table == QLatin1String("onboarding_state")) defs << QStringLiteral("UNIQUE (step_key)");
    sql += QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
           QStringLiteral(");\n");
  }
  return sql;
}

// The rowid order makes two dumps of unchanged data equal line by line. Values follow the table's
// column order, so a column added between the dumps changes every line, and a table made WITHOUT
// ROWID can't be dumped this way.
QStringList dumpTable(AppDatabase& db, const QString& table) {
  QStringList out;
  for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
    QStringList values;
    for (const SqlValue& v : r.values()) values << v.displayText();
    out << values.join(u'|');
  }
  return out;
}

namespace {

// Compared as text with what describeIndex produces, so columns must be in index order and
// separated by commas without spaces.
struct IndexSpec {
  const char* name;
  const char* table;
  const char* columns;  // comma-separated
  bool unique;
  bool partial;
};

// The named indexes of a current database (primary and unique keys aside).
constexpr IndexSpec kNamedIndexes[] = {
    {"idx_expenses_is_hidden", "expenses", "is_hidden", false, false},
    {"idx_expenses_last_modified", "expenses", "last_modified", false, false},
    {"idx_expenses_date", "expenses", "date", false, false},
    {"idx_expenses_bank_account_id", "expenses", "bank_account_id", false, false},
    {"idx_expenses_category_id", "expenses", "category_id", false, false},
    {"idx_cc_charges_is_hidden", "cc_charges", "is_hidden", false, false},
    {"idx_cc_charges_charge_date", "cc_charges", "charge_date", false, false},
    {"idx_cc_charges_card_id", "cc_charges", "card_id", false, false},
    {"idx_income_periods_bank_account_id", "income_periods", "bank_account_id", false, false},
    {"idx_money_received_bank_account_id", "money_received", "bank_account_id", false, false},
    {"idx_loan_payments_loan_id", "loan_payments", "loan_id", false, false},
    {"idx_loan_payments_expense", "loan_payments", "expense_id", false, false},
    {"idx_loan_given_payments_mr", "loan_given_payments", "money_received_id", false, false},
    {"idx_subscriptions_linked_card_id", "subscriptions", "linked_card_id", false, false},
    {"idx_goal_allocations_source", "goal_allocations", "source_type,source_id", false, false},
    {"idx_goal_allocations_goal", "goal_allocations", "goal_id", false, false},
    {"idx_tdl_entity", "transaction_document_links", "entity_type,entity_id", false, false},
    {"idx_tdl_document", "transaction_document_links", "document_id", false, false},
    {"idx_schedule_skips_source", "schedule_skips", "source_id,occurrence_date", false, false},
    {"idx_subscription_charges_sub_month", "subscription_charges", "subscription_id,billing_month", true, true},
    {"idx_cc_payment_placements_charge", "cc_payment_placements", "charge_id,is_hidden", false, false},
    {"idx_cc_payment_placements_source", "cc_payment_placements", "source_charge_id,is_hidden", false, true},
    {"idx_cc_payment_placements_payment", "cc_payment_placements", "payment_id,is_hidden", false, true},
    {"idx_cc_payment_placements_batch", "cc_payment_placements", "payment_batch_id,is_hidden", false, true},
    {"idx_imported_rows_key", "imported_rows", "row_key,is_hidden", false, false},
};

QString describeIndex(AppDatabase& db, const QString& table, const QString& name) {
  QStringList cols;
  // An expression column has no name.
  for (const QueryRow& r : db.customSelect(QStringLiteral("PRAGMA index_info(%1)").arg(name)))
    cols << r.textOrNull(QStringLiteral("name")).value_or(QStringLiteral("<expr>"));
  // index_list covers all indexes of the table, so the wanted one is picked by name. If it isn't
  // there, the function falls through to a "missing from" line, which then shows up in the test's
  // list comparison.
  for (const QueryRow& r : db.customSelect(QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
    if (r.text(QStringLiteral("name")) != name) continue;
    // The first arg call fills %1 to %3 in one pass; the flags follow as numbers. A result reads:
    // idx_tdl_entity transaction_document_links (entity_type,entity_id) unique=0 partial=0.
    return QStringLiteral("%1 %2 (%3) unique=%4 partial=%5")
        .arg(name, table, cols.join(u','))
        .arg(r.integer(QStringLiteral("unique")))
        .arg(r.integer(QStringLiteral("partial")));
  }
  return name + QStringLiteral(" missing from ") + table;
}

}  // namespace

// The indexes SQLite makes for primary key and unique constraints are named sqlite_autoindex_ and
// are skipped, which leaves those created by a CREATE INDEX statement.
QStringList namedIndexesOf(AppDatabase& db) {
  QStringList out;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex_%' "
           "ORDER BY name")))
    out << describeIndex(db, r.text(QStringLiteral("tbl_name")), r.text(QStringLiteral("name")));
  return out;
}

QStringList expectedNamedIndexes() {
  QStringList out;
  for (const IndexSpec& i : kNamedIndexes)
    out << QStringLiteral("%1 %2 (%3) unique=%4 partial=%5")
               .arg(QLatin1String(i.name), QLatin1String(i.table), QLatin1String(i.columns))
               .arg(i.unique ? 1 : 0)
               .arg(i.partial ? 1 : 0);
  // Sorts whole lines, whereas namedIndexesOf sorts by name alone. The orders agree because the
  // space after a name sorts before the underscore and letters: "idx_expenses_date expenses" comes
  // before "idx_expenses_date_cover expenses", just as the names do.
  out.sort();
  return out;
}

// Entries are finished lines, not IndexSpec values, and <expr> is the placeholder describeIndex
// uses for an expression column. Long lines are made of adjacent literals that join without a gap,
// so a piece that ends between two words needs its trailing space.
QStringList expectedIndexesOfAnOpenedDatabase() {
  QStringList out = expectedNamedIndexes();
  // Created at every open for the screens' queries, outside the numbered steps.
  out << QStringLiteral("idx_bank_snapshots_account_date bank_snapshots "
                        "(account_id,is_hidden,snapshot_date,last_modified) unique=0 partial=0")
      << QStringLiteral("idx_investment_snapshots_account_date investment_snapshots "
                        "(account_id,is_hidden,snapshot_date,last_modified) unique=0 partial=0")
      << QStringLiteral("idx_cc_charges_category_cover cc_charges "
                        "(category_id,charge_date,amount,is_hidden,status,subscription_id,merchant) unique=0 partial=0")
      << QStringLiteral("idx_cc_charges_status_card cc_charges (status,is_hidden,card_id,amount) unique=0 partial=0")
      << QStringLiteral("idx_expense_splits_expense expense_splits (expense_id) unique=0 partial=0")
      << QStringLiteral("idx_expenses_account_posted expenses "
                        "(bank_account_id,is_hidden,date,cc_payment_id,amount,transfer_id,bank_status) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_expenses_cc_payment_batch_set expenses (cc_payment_batch_id,is_hidden,bank_account_id) "
                        "unique=0 partial=1")
      << QStringLiteral("idx_expenses_investment_linked expenses "
                        "(investment_account_id,is_hidden,date,amount) unique=0 partial=1")
      << QStringLiteral("idx_money_received_investment_linked money_received "
                        "(investment_account_id,is_hidden,received_date,amount) unique=0 partial=1")
      << QStringLiteral("idx_expenses_date_cover expenses "
                        "(date,amount,category_id,is_hidden,transfer_id,cc_payment_id,cc_payment_batch_id,merchant) "
                        "unique=0 partial=0")
      << QStringLiteral("idx_expenses_spending_by_date expenses "
                        "(<expr>,date,amount,category_id,is_hidden,transfer_id,cc_payment_id,cc_payment_batch_id) "
                        "unique=0 partial=0")
      << QStringLiteral("idx_expenses_spending_by_category expenses "
                        "(<expr>,category_id,date,amount,is_hidden,transfer_id,cc_payment_id,cc_payment_batch_id) "
                        "unique=0 partial=0")
      << QStringLiteral("idx_cc_charges_spending_by_category cc_charges "
                        "(<expr>,category_id,charge_date,amount,is_hidden,status,subscription_id,merchant) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_cc_charges_spending_by_date cc_charges "
                        "(<expr>,charge_date,category_id,amount,is_hidden,status,subscription_id,merchant) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_cc_charges_date_cover cc_charges (charge_date,amount,category_id,is_hidden,status,merchant) "
                        "unique=0 partial=0")
      << QStringLiteral("idx_transaction_tags_transaction transaction_tags "
                        "(transaction_type,transaction_id,is_hidden,tag_id) unique=0 partial=0")
      << QStringLiteral("idx_expenses_account_pending expenses (bank_account_id,is_hidden,amount) unique=0 partial=1")
      << QStringLiteral("idx_income_periods_account_visible_date income_periods "
                        "(bank_account_id,is_hidden,pay_date,status,net) unique=0 partial=0")
      << QStringLiteral("idx_money_received_account_visible_date money_received "
                        "(bank_account_id,is_hidden,received_date,status,transfer_id,amount) unique=0 partial=0")
      << QStringLiteral("idx_expenses_recorded_or_dated expenses "
                        "(<expr>,is_hidden,transfer_id,category_id,amount,created_ts,date) unique=0 partial=0")
      << QStringLiteral("idx_expenses_recorded expenses (<expr>,is_hidden,amount,created_ts,last_modified) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_expenses_lowering expenses (is_hidden) unique=0 partial=1")
      << QStringLiteral("idx_cc_charges_opening_balance cc_charges (card_id,is_hidden,charge_date) unique=0 partial=1")
      << QStringLiteral("idx_cc_charges_credit_date cc_charges (charge_date) unique=0 partial=1")
      << QStringLiteral("idx_net_worth_snapshots_date net_worth_snapshots (snapshot_date,last_modified,is_hidden,net_worth) "
                        "unique=0 partial=0")
      << QStringLiteral("idx_cc_charges_card_visible_date cc_charges (card_id,is_hidden,charge_date,amount) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_income_periods_last_modified income_periods (last_modified,is_hidden) unique=0 partial=0")
      << QStringLiteral("idx_cc_charges_last_modified cc_charges (last_modified,is_hidden) unique=0 partial=0")
      << QStringLiteral("idx_money_received_last_modified money_received (last_modified,is_hidden) unique=0 partial=0")
      << QStringLiteral("idx_income_periods_date_type income_periods (pay_date,income_type,is_hidden) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_recurring_bill_payments_bill_month recurring_bill_payments "
                        "(bill_id,billing_month,is_hidden) unique=0 partial=0")
      << QStringLiteral("idx_income_periods_source_newest income_periods (<expr>,is_hidden,pay_date,id) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_income_periods_source_latest income_periods "
                        "(income_source,is_hidden,pay_date,last_modified) unique=0 partial=0")
      << QStringLiteral("idx_expenses_subscription_linked expenses (subscription_id,is_hidden) unique=0 partial=1")
      << QStringLiteral("idx_cc_charges_subscription_linked cc_charges (subscription_id,is_hidden) unique=0 partial=1")
      << QStringLiteral("idx_expenses_subscription_linked_date expenses (date) unique=0 partial=1")
      << QStringLiteral("idx_cc_charges_subscription_linked_date cc_charges (charge_date) unique=0 partial=1")
      << QStringLiteral("idx_income_periods_preset_newest income_periods (preset_id,is_hidden,pay_date) unique=0 "
                        "partial=1")
      << QStringLiteral("idx_income_periods_predicted income_periods (is_hidden,income_source,income_type) unique=0 "
                        "partial=1")
      << QStringLiteral("idx_recurring_bill_payments_month recurring_bill_payments (billing_month,is_hidden) unique=0 "
                        "partial=0")
      << QStringLiteral("idx_bank_transfers_planned_date bank_transfers (transfer_date,is_hidden) unique=0 partial=1");
  // The base list arrives sorted, but the appended lines are in no particular order, so the whole
  // is sorted again to match namedIndexesOf.
  out.sort();
  return out;
}

// QDateTime reads the date and time as local time, so the same arguments give another number in
// another time zone. Months count from 1, and seconds are zero.
qint64 localMs(int y, int mo, int d, int h, int mi) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

}  // namespace cw::test
