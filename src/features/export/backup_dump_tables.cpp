/*
 * Describes how database tables map to CSV files, for both the writer and the importer. A
 * hand-written header string per table is resolved against the table's column metadata into a
 * DumpFile holding keys, column pointers and defaults for absent columns. The lists are built on
 * first use and kept for the life of the program, so pointers and references into them stay valid.
 * The purge order at the end is a separate list that has to be kept in step with the financial one
 * by hand.
 */
#include "features/export/backup_dump_tables.h"

#include "core/database/tables/all_tables.h"

namespace cw {

namespace {

// Input to makeFile, needed just while the lists are built. The table is held by reference and its
// address passes on into the DumpFile, so it must be a long-lived TableInfo and not a temporary.
struct FileSpec {
  const TableInfo& table;
  const char* header;  // the file's established column order
};

// Absent-column defaults that differ from the table's own.
struct DefaultOverride {
  const char* table;
  const char* key;
  const char* value;
};
// These apply when a cc_payment_batches file lacks the column or a row is too short to reach it.
// The text "0" then goes through readCell like a cell from the file; a cell that is present but
// empty does not get it.
constexpr DefaultOverride kDefaultOverrides[] = {
    {"cc_payment_batches", "principal_paid", "0"},
    {"cc_payment_batches", "interest_paid", "0"},
};

// Dump keys that differ from their column's name.
QString columnNameForKey(const QString& key) {
  // Must stay the exact inverse of keyForColumnName: this one resolves header strings to columns,
  // the other names the columns in the dump. A new exception has to be added to both.
  return key == QLatin1String("track_401k_contributions") ? QStringLiteral("track401k_contributions") : key;
}
// The result is written as the CSV heading and looked up again on restore, so changing a key makes
// that column count as absent in files written before.
QString keyForColumnName(const QString& name) {
  return name == QLatin1String("track401k_contributions") ? QStringLiteral("track_401k_contributions") : name;
}

// SQL default literal as cell text: quotes dropped.
QString defaultCellText(const char* literal) {
  QString text = QString::fromLatin1(literal);
  // 'USD' has five characters, and mid(1, 3) leaves USD. A bare 0 passes through unchanged. The
  // size check keeps a single quote mark from matching as both the opening and the closing one.
  if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\'')) text = text.mid(1, text.size() - 2);
  return text;
}

// Keeps the address of `column`, so callers must pass the table's own element and not a copy. The
// override is looked for first and replaces whatever default the table declares.
DumpColumn makeColumn(const TableInfo& table, const ColumnInfo& column) {
  DumpColumn out;
  out.key = keyForColumnName(column.sqlNameStr());
  out.column = &column;
  for (const auto& o : kDefaultOverrides) {
    if (table.sqlNameStr() == QLatin1String(o.table) && out.key == QLatin1String(o.key)) {
      out.absentDefault = QString::fromLatin1(o.value);
      // Leaves before `required` is set. insertRow tries absentDefault first, so the flag would
      // have no say for such a column.
      return out;
    }
  }
  if (column.defaultLiteral) out.absentDefault = defaultCellText(column.defaultLiteral);
  // Matters on restore just for a column without a default: there a missing cell throws
  // MissingValueError and the row is logged as an error.
  out.required = column.required();
  return out;
}

// Lists the header string's columns first, in its order, then the table's remaining columns in
// table order. With a header of "id" the file starts with id and the rest follow as the table
// declares them.
DumpFile makeFile(const FileSpec& spec) {
  DumpFile file;
  file.table = &spec.table;
  // The name is also how the importer finds the table again. If a table's SQL name changes,
  // entries under the old name are logged as skipped.
  file.fileName = spec.table.sqlNameStr() + QStringLiteral(".csv");
  QStringList seen;
  for (const QString& key : QString::fromLatin1(spec.header).split(u',')) {
    const ColumnInfo* column = spec.table.columnBySqlName(columnNameForKey(key));
    // Checked in builds with assertions on. The next line dereferences the pointer, so every key
    // in a header string must name an existing column.
    Q_ASSERT_X(column, "dump table", "header key without a column");
    file.columns.push_back(makeColumn(spec.table, *column));
    // Collects SQL names, not keys. With keys, track_401k_contributions would not match the column
    // track401k_contributions, and the loop below would add that column a second time.
    seen << column->sqlNameStr();
  }
  // A column added to a table but not to its header string is still dumped and restored, placed
  // after the listed ones.
  for (const ColumnInfo& column : spec.table.columns)
    if (!seen.contains(column.sqlNameStr())) file.columns.push_back(makeColumn(spec.table, column));
  return file;
}

// The specs live just for this call; the returned files keep the tables' addresses and their own
// copies of the text. The order of the specs becomes the order of the files.
std::vector<DumpFile> makeFiles(std::initializer_list<FileSpec> specs) {
  std::vector<DumpFile> files;
  for (const FileSpec& spec : specs) files.push_back(makeFile(spec));
  return files;
}

}  // namespace

// Gives the keys in the order of `columns`, the same order dumpTables selects in; reordering one
// without the other would put values under the wrong headings.
QStringList DumpFile::header() const {
  QStringList keys;
  for (const DumpColumn& c : columns) keys << c.key;
  return keys;
}

// Exact match on the dump key, not on the SQL name. The pointer leads into this object's vector,
// so it is valid while the DumpFile lives and its columns are not changed.
const DumpColumn* DumpFile::columnByKey(const QString& key) const {
  for (const DumpColumn& c : columns)
    if (c.key == key) return &c;
  return nullptr;
}

// The list order is the order of the dumped files. It does not put referenced tables first:
// expenses carry a bank_account_id yet come before the bank accounts, so a restore that follows
// this order inserts the reference before its target.
const std::vector<DumpFile>& financialDumpFiles() {
  // Built once, on the first call, and C++ makes that safe when several threads arrive together.
  // Restore matches cells by key and not by position, so moving a key within a string changes the
  // files written but not how older ones are read. A key that no longer belongs to a column is
  // ignored on restore, and a column the file lacks gets its default, NULL or an error. A table
  // added here also belongs in restorePurgeOrder.
  static const std::vector<DumpFile> files = makeFiles({
      {FinancialInstitution::tableInfo(),
       "id,name,primary_color,secondary_color,portal_url,mobile_url,is_preset,institution_type,is_portal_trusted,"
       "last_modified,is_hidden,hidden_at"},
      {SavingsGoalCategory::tableInfo(), "id,slug,name,color_hex,is_mandatory,last_modified,is_hidden,hidden_at"},
      {Expense::tableInfo(),
       "id,merchant,amount,category_id,date,notes,is_split,transfer_id,subscription_id,bank_account_id,cc_payment_id,"
       "cc_payment_batch_id,investment_account_id,currency,created_ts,bank_status,last_modified,is_hidden,hidden_at"},
      {MoneyReceivedData::tableInfo(),
       "id,source,amount,received_date,category_id,source_type,notes,transfer_id,bank_account_id,"
       "investment_account_id,currency,last_modified,is_hidden,hidden_at"},
      {IncomePeriod::tableInfo(),
       "id,gross,net,income_type,pay_date,next_expected_date,period_start,period_end,income_source,bank_account_id,"
       "notes,prediction_confidence,preset_id,currency,last_modified,is_hidden,hidden_at"},
      {SavingsEntry::tableInfo(),
       "id,amount,direction,goal_id,account_id,entry_date,notes,is_tax_deductible,tax_deductible_note,currency,"
       "last_modified,is_hidden,hidden_at"},
      {BankAccount::tableInfo(),
       "id,name,institution,institution_id,account_type,apy,apy_source,apy_last_confirmed_at,apy_estimated,"
       "account_tier,notes,include_in_tab,is_goal_account,target_min_balance,safety_buffer,threshold_enabled,"
       "statement_day,sort_order,currency,last_modified,is_hidden,hidden_at"},
      {CreditCard::tableInfo(),
       "id,name,institution_id,issuer,last_four,due_day,apr,annual_fee,fee_type,credit_limit,spending_alert_limit,"
       "auto_pay_type,auto_pay_amount,auto_pay_days_before,autopay_reminder_enabled,rewards_note,include_in_tab,"
       "card_color,card_network,currency,last_modified,is_hidden,hidden_at,monthly_budget,statement_day"},
      {InvestmentAccount::tableInfo(),
       "id,name,institution,account_type,notes,track_401k_contributions,track_crypto_cost_basis,total_contributions,"
       "currency,last_modified,is_hidden,hidden_at"},
      {Loan::tableInfo(),
       "id,name,institution,institution_id,portal_url,loan_type,principal,current_balance,apr,min_payment,"
       "payment_due_day,origination_date,apy_last_confirmed_at,notes,count_against_net_worth,currency,last_modified,"
       "is_hidden,hidden_at"},
      {LoansGivenData::tableInfo(),
       "id,borrower_name,principal_lent,outstanding_balance,lent_date,expected_monthly_payment,notes,currency,"
       "is_active,created_at,last_modified,is_hidden,hidden_at"},
      {FinanceGoal::tableInfo(),
       "id,name,target_amount,current_amount,target_date,notes,is_completed,completed_at,goal_account_id,"
       "goal_account_kind,goal_priority,completion_claim_mode,currency,category,milestone_notified_pct,last_modified,"
       "is_hidden,hidden_at"},
      {GoalAllocation::tableInfo(), "id,goal_id,source_type,source_id,last_modified,is_hidden,hidden_at"},
      {Category::tableInfo(),
       "id,name,color,sort_order,is_system,budget_group,budget_amount,budget_currency,budget_label,budget_period,"
       "budget_reset_day,budget_reset_type,budget_reset_nth,budget_reset_weekday,user_hidden,last_modified,is_hidden,"
       "hidden_at"},
      {Tag::tableInfo(), "id,name,color,tag_scope,last_modified,is_hidden,hidden_at"},
      {TransactionTag::tableInfo(),
       "id,transaction_id,transaction_type,tag_id,created_at,last_modified,is_hidden,hidden_at"},
      {MerchantCategoryMapData::tableInfo(),
       "id,merchant_normalized,category_id,user_confirmed,use_count,linked_entity_type,linked_entity_id,last_seen_at,"
       "created_at,last_modified,is_hidden,hidden_at"},
      {CcPaymentBatche::tableInfo(),
       "id,card_id,payment_amount,payment_date_ms,principal_paid,interest_paid,currency,last_modified,is_hidden,"
       "hidden_at"},
      {CcCharge::tableInfo(),
       "id,card_id,merchant,amount,category_id,charge_date,status,subscription_flag,subscription_id,payment_id,"
       "payment_batch_id,paid_amount,charge_type,charge_apr_type,charge_apr,promo_end_ms,installment_total,"
       "installment_number,notes,currency,manual_reward_percent,last_modified,is_hidden,hidden_at"},
      {CcPayment::tableInfo(),
       "id,card_id,amount,payment_date,all_cleared,statement_balance,reconciliation_method,notes,name,category_id,"
       "source_bank_account_id,bank_payment_status,currency,last_modified,is_hidden,hidden_at"},
      {BankSnapshot::tableInfo(), "id,account_id,balance,snapshot_date,currency,last_modified,is_hidden,hidden_at"},
      {InvestmentSnapshot::tableInfo(),
       "id,account_id,balance,snapshot_date,notes,currency,last_modified,is_hidden,hidden_at"},
      {FourOhOneKContribution::tableInfo(),
       "id,account_id,employee_contribution,employer_match,period_start,period_end,currency,last_modified,is_hidden,"
       "hidden_at"},
      {CryptoCostBasi::tableInfo(),
       "id,investment_account_id,coin_name,coin_symbol,quantity,cost_basis_usd,purchase_date,notes,currency,"
       "last_modified,is_hidden,hidden_at"},
      {NetWorthSnapshot::tableInfo(),
       "id,snapshot_date,net_worth,bank_total,investment_total,loan_total,currency,last_modified,is_hidden,hidden_at"},
      {SubscriptionRow::tableInfo(),
       "id,name,amount,billing_cycle,billing_day,next_billing_date,linked_card_id,notes,is_active,"
       "repeat_interval_days,notify_enabled,notify_days_before,currency,last_modified,is_hidden,hidden_at"},
      {RecurringBill::tableInfo(),
       "id,type,name,expected_amount,due_day_of_month,payment_method,category_id,is_active,notes,management_url,"
       "currency,from_account_id,to_account_id,created_at,last_modified,is_hidden,hidden_at"},
      {RecurringBillPayment::tableInfo(),
       "id,bill_id,amount_paid,date_paid,billing_month,notes,currency,last_modified,is_hidden,hidden_at"},
      {PaycheckPreset::tableInfo(),
       "id,name,employer,income_type,pay_frequency,typical_gross,typical_net,primary_account_id,is_self_employed,"
       "is_active,created_at,last_modified,is_hidden,hidden_at"},
      {PaycheckAllocation::tableInfo(),
       "id,preset_id,sort_order,category,type,label,fixed_amount,percent_of_gross,is_percent,target_account_id,"
       "employer_match,auto_apply,last_modified,is_hidden,hidden_at"},
      {ExpenseSplit::tableInfo(), "id,expense_id,amount,category_id,currency,last_modified,is_hidden,hidden_at"},
      {BankTransfer::tableInfo(),
       "id,from_account_id,to_account_id,expense_id,money_received_id,transfer_date,amount,notes,is_pending,currency,"
       "last_modified,is_hidden,hidden_at"},
      {LoanPayment::tableInfo(),
       "id,loan_id,amount,payment_date,principal_portion,interest_portion,new_balance,balance_before,daily_interest,"
       "notes,bank_account_id,expense_id,currency,created_ts,last_modified,is_hidden,hidden_at"},
      {LoanGivenPayment::tableInfo(),
       "id,loan_given_id,amount,received_date,notes,bank_account_id,money_received_id,currency,last_modified,"
       "is_hidden,hidden_at"},
      {BankAccountFee::tableInfo(),
       "id,account_id,fee_type,amount,currency,billing_day,billing_month,waive_min_balance,notes,is_active,"
       "last_modified,is_hidden,hidden_at"},
      {CcRewardRate::tableInfo(),
       "id,card_id,reward_type,category_id,reward_percent,site_name,site_url,notes,reward_unit,last_modified,"
       "is_hidden,hidden_at"},
      {FinancialDisputeRecord::tableInfo(),
       "id,account_id,account_name,window_start_ms,snapshot_a_balance,window_end_ms,snapshot_b_balance,"
       "predicted_balance,discrepancy_amount,error_type,user_notes,status,submitted_at,resolved_at,recovered_amount,"
       "resolution_notes,currency,last_modified,is_hidden,hidden_at"},
      // The months already charged, so a restored file's next start does not
      // charge them again; last, so an older reader skips it by name.
      {SubscriptionCharge::tableInfo(),
       "id,subscription_id,billing_month,transaction_link_id,currency,last_modified,is_hidden,hidden_at"},
      // What each card payment placed, so undoing one after a restore takes
      // off its own part; a backup without it is carried over from the
      // charges' paid amounts. Last, so an older reader skips it by name.
      {CcPaymentPlacement::tableInfo(),
       "id,card_id,payment_id,payment_batch_id,charge_id,source_charge_id,kind,amount,last_modified,is_hidden,"
       "hidden_at"},
      // Which document row each imported record came from, so reading a
      // document again after a restore knows the rows it imported. Last, so
      // an older reader skips it by name.
      {ImportedRow::tableInfo(), "id,row_key,record_table,record_id,created_at,last_modified,is_hidden,hidden_at"},
  });
  return files;
}

// Kept apart from the financial list, so buildCsvMap leaves these tables out, while dumpFileNamed
// searches both and an archive holding them can still be restored.
const std::vector<DumpFile>& documentDumpFiles() {
  // Each string fixes just the first column; makeFile appends the others from the table itself, so
  // these files follow the table's declared column order.
  static const std::vector<DumpFile> files = makeFiles({
      {DocumentFile::tableInfo(), "id"},
      {DocumentBlob::tableInfo(), "document_id"},
      {TransactionDocumentLink::tableInfo(), "id"},
  });
  return files;
}

// The whole name must match, including letter case and ".csv"; an entry with a folder in front of
// its name is not found. Null means no such table, which importCsvFile logs as skipped. The
// pointer leads into one of the static lists and stays valid.
const DumpFile* dumpFileNamed(const QString& fileName) {
  for (const auto* list : {&financialDumpFiles(), &documentDumpFiles()})
    for (const DumpFile& f : *list)
      if (f.fileName == fileName) return &f;
  return nullptr;
}

// The tables to empty before a restore, in order. Every table of financialDumpFiles is here, which
// has to stay so: the importer uses plain INSERTs, and rows left from before would stand beside or
// clash with the restored ones. The document tables are not in this list.
const std::vector<const TableInfo*>& restorePurgeOrder() {
  // Detail rows go before what they belong to: splits, loan payments and transfers before
  // expenses, and categories, cards and accounts near the end. The order cannot satisfy every
  // reference, since bank transfers carry an expense_id and expenses a transfer_id. QuestStateData
  // is in neither dump list, so it is emptied and no archive entry fills it again.
  static const std::vector<const TableInfo*> order = {
      &ImportedRow::tableInfo(),
      &CcPaymentPlacement::tableInfo(),
      &SubscriptionCharge::tableInfo(),
      &TransactionTag::tableInfo(),
      &GoalAllocation::tableInfo(),
      &CcRewardRate::tableInfo(),
      &FinancialDisputeRecord::tableInfo(),
      &BankAccountFee::tableInfo(),
      &PaycheckAllocation::tableInfo(),
      &RecurringBillPayment::tableInfo(),
      &BankTransfer::tableInfo(),
      &LoanGivenPayment::tableInfo(),
      &LoanPayment::tableInfo(),
      &ExpenseSplit::tableInfo(),
      &SavingsEntry::tableInfo(),
      &IncomePeriod::tableInfo(),
      &MoneyReceivedData::tableInfo(),
      &Expense::tableInfo(),
      &CcPayment::tableInfo(),
      &CcCharge::tableInfo(),
      &CcPaymentBatche::tableInfo(),
      &BankSnapshot::tableInfo(),
      &InvestmentSnapshot::tableInfo(),
      &FourOhOneKContribution::tableInfo(),
      &CryptoCostBasi::tableInfo(),
      &NetWorthSnapshot::tableInfo(),
      &MerchantCategoryMapData::tableInfo(),
      &RecurringBill::tableInfo(),
      &SubscriptionRow::tableInfo(),
      &FinanceGoal::tableInfo(),
      &SavingsGoalCategory::tableInfo(),
      &PaycheckPreset::tableInfo(),
      &Tag::tableInfo(),
      &Category::tableInfo(),
      &CreditCard::tableInfo(),
      &InvestmentAccount::tableInfo(),
      &BankAccount::tableInfo(),
      &Loan::tableInfo(),
      &LoansGivenData::tableInfo(),
      &FinancialInstitution::tableInfo(),
      &QuestStateData::tableInfo(),
  };
  return order;
}

}  // namespace cw
