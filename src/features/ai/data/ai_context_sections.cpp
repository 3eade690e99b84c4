/*
 * Reads the finance tables and turns their rows into titled plain-text blocks, which two builders
 * join into the Full Access and Custom contexts. Nearly every writer takes the same path: a query,
 * a lambda that reads the row by column position, and writeBlock, which appends to the string the
 * caller passed in. Small cell helpers format money, dates and percentages, escape stored texts
 * and throw when a required value is null. The writers share only the database and can run in any
 * order; the order of calls in a builder is the order of blocks in the text. A builder takes the
 * window start once and hands it to each dated block.
 */
#include "features/ai/data/ai_context_sections.h"

#include <cmath>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/sql_fragments.h"
#include "base/errors.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/format_ms.h"

namespace cw {

namespace {

// The index is the column's place in the SELECT list, so reordering a query means renumbering its
// lambda. Optional columns are tested with isNull before they get here. The result is a reference,
// so the row has to outlive its use.
const SqlValue& required(const QueryRow& row, int index, const char* what) {
  const SqlValue& v = row.at(index);
  if (v.isNull()) throw StateError(QStringLiteral("Missing value in the financial context: %1").arg(QLatin1String(what)));
  return v;
}

// Stored text goes into the prompt through here or textOr, so that escaping is not left to each
// writer.
QString contextText(const QueryRow& row, int index, const char* what) {
  return escapeAngleBrackets(required(row, index, what).toText());
}
double number(const QueryRow& row, int index, const char* what) { return required(row, index, what).toReal(); }
QString contextMoney(const QueryRow& row, int index, const char* what) {
  return formatCurrency(number(row, index, what));
}
// Dates are stored as whole milliseconds, the unit formatMs takes.
QString date(const QueryRow& row, int index, const char* what) {
  return formatMs(required(row, index, what).toInteger());
}
// A stored text, or the fallback when absent.
QString textOr(const QueryRow& row, int index, const QString& fallback) {
  // The fallback is written without escaping, so it should be fixed text and not a stored value.
  return row.at(index).isNull() ? fallback : escapeAngleBrackets(row.at(index).toText());
}
// Takes a fraction and keeps one decimal: 0.195 gives "19.5". The caller adds the percent sign.
QString contextPercent(double fraction) { return QString::number(fraction * 100, 'f', 1); }

// Title, one "- " line per row, an empty line; nothing without rows.
template <class Line>
void writeBlock(QString& out, const QString& title, const QueryRows& rows, Line line) {
  // Leaving before the title is written keeps a heading without lines out of the context.
  if (rows.empty()) return;
  out += title + u'\n';
  // The callback returns the bare line; bullet and line break are added here. If it throws on a
  // later row, the title and earlier lines are already in the string, which does no harm in the
  // builders because the exception leaves them and the string is dropped.
  for (const QueryRow& row : rows) out += QStringLiteral("- ") + line(row) + u'\n';
  out += u'\n';
}

// Each account with the balance of its latest visible snapshot (latest
// date, then latest edit), or "no snapshot".
struct AccountBlock {
  // Table names and the ORDER BY text are pasted into the SQL, so these fields may hold only
  // literals from the code, never stored or typed text.
  const char* title;
  const char* accounts;
  const char* snapshots;
  const char* order;
  const char* typeFallback;
};

void writeAccountBlock(AppDatabase& db, QString& out, const AccountBlock& b) {
  // SQL parameters can stand for values but not for table names or sort terms, hence the text
  // substitution. The inner SELECT gives null for an account without a visible snapshot, so the
  // account still gets a line, such as "- Main (bank): no snapshot".
  const QueryRows rows = db.customSelect(
      QStringLiteral("SELECT a.name, a.account_type, (SELECT s.balance FROM %1 s WHERE s.account_id = a.id AND "
                     "s.is_hidden = 0 ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1) FROM %2 a "
                     "WHERE a.is_hidden = 0 ORDER BY %3")
          .arg(QLatin1String(b.snapshots), QLatin1String(b.accounts), QLatin1String(b.order)));
  const QString fallback = QString::fromLatin1(b.typeFallback);
  // The fallback is captured by reference, which holds because writeBlock calls the lambda before
  // it returns.
  writeBlock(out, QString::fromLatin1(b.title), rows, [&fallback](const QueryRow& r) -> QString {
    return contextText(r, 0, "name") + QStringLiteral(" (") + textOr(r, 1, fallback) + QStringLiteral("): ") +
           (r.at(2).isNull() ? QStringLiteral("no snapshot") : contextMoney(r, 2, "balance"));
  });
}

// The tail shared by the transaction list and the category totals, so both cover the same rows. It
// leaves the window start as ?1, which the caller must bind, and ends inside the WHERE clause, so
// a caller can add GROUP BY or ORDER BY directly.
QString windowExpensesSql() {
  return QStringLiteral("FROM expenses WHERE is_hidden = 0 AND date >= ?1 AND ") + sql::notTransferExpenseSql();
}

}  // namespace

// "<b>" becomes "&lt;b&gt;". Neither replacement contains an angle bracket, so the second pass
// leaves the first one's output alone. A stored "&lt;" passes unchanged and then looks the same as
// an escaped "<".
QString escapeAngleBrackets(const QString& text) {
  QString out = text;
  out.replace(u'<', QStringLiteral("&lt;"));
  out.replace(u'>', QStringLiteral("&gt;"));
  return out;
}

// The tier name is written unescaped, so pass fixed text. The empty line at the end sets the first
// block apart, and the caller closes the context with kContextEnd.
QString contextOpening(const QString& tierName) {
  return QStringLiteral("[FINANCIAL CONTEXT - ") + tierName + QStringLiteral("]\nAs of ") + formatMs(nowMs()) +
         QStringLiteral(":\n\n");
}

// 90 days of 86,400,000 ms make 7,776,000,000 ms, more than a 32-bit int can hold, hence the
// 64-bit literal. The window opens at the current time of day and not at midnight, so a row
// stamped earlier on that first day is left out.
qint64 contextWindowStart() { return nowMs() - 7'776'000'000LL; }

// The stored sort order decides; the name only settles ties.
void AiContextSections::writeBankAccounts(QString& out) {
  writeAccountBlock(db_, out, {"Bank Accounts:", "bank_accounts", "bank_snapshots", "a.sort_order ASC, a.name ASC", "bank"});
}

// Writes one line per expense, newest first and without a row limit, so the prompt grows with the
// number of transactions in the window.
void AiContextSections::writeBankTransactions(QString& out, qint64 sinceMs) {
  const QueryRows rows =
      db_.customSelect(QStringLiteral("SELECT merchant, amount, date ") + windowExpensesSql() +
                           QStringLiteral(" ORDER BY date DESC"),
                       {sinceMs});
  writeBlock(out, QStringLiteral("Bank Transactions (last 90 days):"), rows, [](const QueryRow& r) -> QString {
    return date(r, 2, "date") + QStringLiteral(": ") + contextText(r, 0, "merchant") + u' ' +
           contextMoney(r, 1, "amount");
  });
}

void AiContextSections::writeBankExpenses(QString& out, qint64 sinceMs) {
  // COALESCE gathers expenses without a category in one "uncategorized" group instead of a null
  // one, which contextText would reject. The line shows the category id as stored, and the largest
  // total comes first.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT COALESCE(category_id, 'uncategorized') AS cat, SUM(amount) AS total ") +
          windowExpensesSql() + QStringLiteral(" GROUP BY cat ORDER BY total DESC"),
      {sinceMs});
  writeBlock(out, QStringLiteral("Bank Expenses (last 90 days, by category):"), rows, [](const QueryRow& r) -> QString {
    return contextText(r, 0, "category") + QStringLiteral(": ") + contextMoney(r, 1, "sum");
  });
}

// Works like the bank expense totals, but on card charges by charge date and without a transfer
// condition.
void AiContextSections::writeCcSpending(QString& out, qint64 sinceMs) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT COALESCE(category_id, 'uncategorized') AS cat, SUM(amount) AS total FROM cc_charges "
                     "WHERE is_hidden = 0 AND charge_date >= ?1 GROUP BY cat ORDER BY total DESC"),
      {sinceMs});
  writeBlock(out, QStringLiteral("CC Spending (last 90 days, by category):"), rows, [](const QueryRow& r) -> QString {
    return contextText(r, 0, "category") + QStringLiteral(": ") + contextMoney(r, 1, "sum");
  });
}

void AiContextSections::writeCcDetails(QString& out) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT name, apr, credit_limit FROM credit_cards WHERE is_hidden = 0 ORDER BY name ASC"));
  writeBlock(out, QStringLiteral("Credit Cards:"), rows, [](const QueryRow& r) -> QString {
    QString line = contextText(r, 0, "name");
    // APR is stored as a fraction, so 0.195 prints as "19.5%". A null APR or limit drops its part
    // of the line, while a stored zero is still printed.
    if (!r.at(1).isNull()) line += QStringLiteral(" | APR: ") + contextPercent(r.at(1).toReal()) + u'%';
    if (!r.at(2).isNull()) line += QStringLiteral(" | Limit: ") + formatCurrency(r.at(2).toReal());
    return line;
  });
}

// Uses the same title as writeCcDetails but reads neither APR nor limit, so a context should take
// one of the two, not both.
void AiContextSections::writeCcNamesOnly(QString& out) {
  const QueryRows rows =
      db_.customSelect(QStringLiteral("SELECT name FROM credit_cards WHERE is_hidden = 0 ORDER BY name ASC"));
  writeBlock(out, QStringLiteral("Credit Cards:"), rows,
             [](const QueryRow& r) -> QString { return contextText(r, 0, "name"); });
}

// Transfers are filtered out by the shared income condition, so money moved between accounts is
// not meant to count as income.
void AiContextSections::writeMoneyReceived(QString& out, qint64 sinceMs) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT source, amount, received_date FROM money_received WHERE is_hidden = 0 AND "
                     "received_date >= ?1 AND ") +
          sql::notTransferIncomeSql() + QStringLiteral(" ORDER BY received_date DESC"),
      {sinceMs});
  writeBlock(out, QStringLiteral("Other Income (last 90 days):"), rows, [](const QueryRow& r) -> QString {
    return date(r, 2, "received date") + QStringLiteral(": ") + contextText(r, 0, "source") + u' ' +
           contextMoney(r, 1, "amount");
  });
}

void AiContextSections::writePaycheckHistory(QString& out, qint64 sinceMs) {
  // The LEFT JOIN keeps paychecks that have no matching bank account; they are written without the
  // "->" part. An inner join would drop them from the history.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT p.pay_date, p.income_source, p.gross, p.net, b.name FROM income_periods p "
                     "LEFT JOIN bank_accounts b ON b.id = p.bank_account_id "
                     "WHERE p.is_hidden = 0 AND p.pay_date >= ?1 ORDER BY p.pay_date DESC"),
      {sinceMs});
  writeBlock(out, QStringLiteral("Paychecks (last 90 days):"), rows, [](const QueryRow& r) -> QString {
    QString line = date(r, 0, "pay date") + QStringLiteral(": ") + textOr(r, 1, QStringLiteral("Paycheck")) +
                   QStringLiteral(" | Gross: ") + contextMoney(r, 2, "gross") + QStringLiteral(" | Net: ") +
                   contextMoney(r, 3, "net");
    if (!r.at(4).isNull()) line += QStringLiteral(" -> ") + contextText(r, 4, "account name");
    return line;
  });
}

void AiContextSections::writePaycheckDeductions(QString& out) {
  // Gives one row per visible allocation, with the preset's columns repeated on each. The inner
  // join means that an active preset without visible allocations gets no heading. Sorting by
  // preset name first is what lets the loop below detect where a new heading is due.
  const QueryRows rows = db_.customSelect(QStringLiteral(
      "SELECT pr.name, pr.employer, pr.pay_frequency, pr.is_self_employed, al.category, al.label, al.fixed_amount, "
      "al.percent_of_gross, al.is_percent, al.employer_match, b.name, i.name "
      "FROM paycheck_presets pr JOIN paycheck_allocations al ON al.preset_id = pr.id AND al.is_hidden = 0 "
      "LEFT JOIN bank_accounts b ON b.id = al.target_account_id "
      "LEFT JOIN investment_accounts i ON i.id = al.target_account_id "
      "WHERE pr.is_hidden = 0 AND pr.is_active = 1 ORDER BY pr.name, al.sort_order"));
  // The headings vary by preset, so this writer does not use writeBlock and has to do its own
  // empty check and closing empty line.
  if (rows.empty()) return;
  // Starts without a value, so the first row always differs and gets a heading, even if its name
  // is empty.
  std::optional<QString> previous;
  for (const QueryRow& r : rows) {
    const QString name = required(r, 0, "preset name").toText();
    // Compares the stored name, before escaping. A heading reads like "Paycheck Setup - Main
    // (Acme) [biweekly, self-employed]:".
    if (previous != name) {
      out += QStringLiteral("Paycheck Setup - ") + escapeAngleBrackets(name);
      if (!r.at(1).isNull()) out += QStringLiteral(" (") + contextText(r, 1, "employer") + u')';
      out += QStringLiteral(" [") + contextText(r, 2, "pay frequency");
      if (required(r, 3, "self-employed flag").toInteger() == 1) out += QStringLiteral(", self-employed");
      out += QStringLiteral("]:\n");
      previous = name;
    }
    QString amount;
    // The percentage needs both the flag and a value: flag 1 with 0.06 gives "6.0% of gross". Flag
    // 1 with a null percentage falls back to the fixed amount, and if that is null too, nothing
    // follows the colon.
    if (required(r, 8, "percent flag").toInteger() == 1 && !r.at(7).isNull())
      amount = contextPercent(r.at(7).toReal()) + QStringLiteral("% of gross");
    else if (!r.at(6).isNull())
      amount = formatCurrency(r.at(6).toReal());
    QString match;
    // A match of zero is treated like a missing one, so the line does not mention it.
    if (!r.at(9).isNull() && r.at(9).toReal() > 0)
      match = QStringLiteral(" (employer match: ") + formatCurrency(r.at(9).toReal()) + u')';
    QString target;
    // The target id is looked up in both account tables by the two LEFT JOINs. If both find a row,
    // the bank account's name wins; if neither does, no target is written.
    if (!r.at(10).isNull())
      target = QStringLiteral(" -> ") + contextText(r, 10, "account name");
    else if (!r.at(11).isNull())
      target = QStringLiteral(" -> ") + contextText(r, 11, "account name");
    out += QStringLiteral("  [") + escapeAngleBrackets(allocationCategoryLabel(required(r, 4, "category").toText())) +
           QStringLiteral("] ") + contextText(r, 5, "label") + QStringLiteral(": ") + amount + match + target + u'\n';
  }
  out += u'\n';
}

void AiContextSections::writeInvestmentAccounts(QString& out) {
  writeAccountBlock(db_, out,
                    {"Investment Accounts:", "investment_accounts", "investment_snapshots", "a.name ASC", "investment"});
}

void AiContextSections::writeInvestmentGrowth(QString& out) {
  // Builds a subselect for one column of the first (ASC) or latest (DESC) visible snapshot. Date
  // and balance are fetched separately, so both must use the same ordering to describe the same
  // snapshot.
  auto pick = [](const char* column, const char* order) {
    return QStringLiteral("(SELECT s.%1 FROM investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0 "
                          "ORDER BY s.snapshot_date %2, s.last_modified %2 LIMIT 1)")
        .arg(QLatin1String(column), QLatin1String(order));
  };
  // EXISTS drops accounts without a visible snapshot. Without it their dates would be null, and
  // date() would throw and fail the whole context.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT a.name, a.account_type, ") + pick("snapshot_date", "ASC") + u',' +
      pick("balance", "ASC") + u',' + pick("snapshot_date", "DESC") + u',' + pick("balance", "DESC") +
      QStringLiteral(" FROM investment_accounts a WHERE a.is_hidden = 0 AND EXISTS (SELECT 1 FROM "
                     "investment_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0) ORDER BY a.name"));
  writeBlock(out, QStringLiteral("Investment Account Growth (all recorded snapshots):"), rows, [](const QueryRow& r) -> QString {
    // A null balance counts as 0 here and does not throw.
    const double first = r.at(3).isNull() ? 0 : r.at(3).toReal();
    const double latest = r.at(5).isNull() ? 0 : r.at(5).toReal();
    // A plain difference of balances, so money paid in counts as well as market gains: 1000 then
    // 1250 is a change of 250 with "+" in front. With a single snapshot, first and latest are the
    // same and the change is zero.
    const double change = latest - first;
    return contextText(r, 0, "name") + QStringLiteral(" (") + contextText(r, 1, "account type") +
           QStringLiteral("): ") + formatCurrency(first) + QStringLiteral(" on ") + date(r, 2, "first snapshot date") +
           QStringLiteral(" -> ") + formatCurrency(latest) + QStringLiteral(" on ") +
           date(r, 4, "latest snapshot date") + QStringLiteral(" (") + (change >= 0 ? QStringLiteral("+") : QString()) +
           formatCurrency(change) + u')';
  });
}

void AiContextSections::writeContributions401k(QString& out, qint64 sinceMs) {
  // The window is tested against the period's end, so a pay period that began earlier but ended
  // inside it is included.
  const QueryRows recent = db_.customSelect(
      QStringLiteral("SELECT c.period_start, c.period_end, a.name, c.employee_contribution, c.employer_match "
                     "FROM four_oh_one_k_contributions c JOIN investment_accounts a ON a.id = c.account_id "
                     "AND a.is_hidden = 0 WHERE c.is_hidden = 0 AND c.period_end >= ?1 ORDER BY c.period_end DESC"),
      {sinceMs});
  writeBlock(out, QStringLiteral("401k / Investment Contributions (last 90 days):"), recent, [](const QueryRow& r) -> QString {
    QString line = date(r, 0, "period start") + QStringLiteral(" to ") + date(r, 1, "period end") +
                   QStringLiteral(": ") + contextText(r, 2, "account name") + QStringLiteral(" | You: ") +
                   contextMoney(r, 3, "employee contribution");
    if (!r.at(4).isNull() && r.at(4).toReal() > 0)
      line += QStringLiteral(" | Employer match: ") + formatCurrency(r.at(4).toReal());
    return line;
  });
  // These totals ignore sinceMs. Grouping by account id keeps two accounts with the same name
  // apart, and COALESCE lets a group without any employer match sum to 0 and not to null.
  const QueryRows totals = db_.customSelect(QStringLiteral(
      "SELECT a.name, SUM(c.employee_contribution), SUM(COALESCE(c.employer_match, 0)), COUNT(c.id) "
      "FROM investment_accounts a JOIN four_oh_one_k_contributions c ON c.account_id = a.id AND c.is_hidden = 0 "
      "WHERE a.is_hidden = 0 GROUP BY a.id ORDER BY a.name"));
  writeBlock(out, QStringLiteral("All-time Contribution Totals:"), totals, [](const QueryRow& r) -> QString {
    QString line =
        contextText(r, 0, "account name") + QStringLiteral(": Contributed ") + contextMoney(r, 1, "employee sum");
    if (r.at(2).toReal() > 0) line += QStringLiteral(" | Employer match: ") + formatCurrency(r.at(2).toReal());
    return line + QStringLiteral(" over ") + QString::number(required(r, 3, "count").toInteger()) +
           QStringLiteral(" pay period(s)");
  });
}

void AiContextSections::writeSavingsGoals(QString& out) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT name, current_amount, target_amount FROM finance_goals WHERE is_hidden = 0 AND "
                     "is_completed = 0 ORDER BY name ASC"));
  writeBlock(out, QStringLiteral("Savings Goals:"), rows, [](const QueryRow& r) -> QString {
    const double current = number(r, 1, "current amount");
    const double target = number(r, 2, "target amount");
    // Rounded to a whole percent: 250 of 1000 gives 25, and 1200 of 1000 gives 120, as there is no
    // cap. A target of zero or less gives "0" and avoids the division.
    const QString pct = target > 0 ? QString::number(std::llround(current / target * 100)) : QStringLiteral("0");
    return contextText(r, 0, "name") + QStringLiteral(": ") + formatCurrency(current) + QStringLiteral(" / ") +
           formatCurrency(target) + QStringLiteral(" (") + pct + QStringLiteral("%)");
  });
}

void AiContextSections::writeLoans(QString& out) {
  const QueryRows rows = db_.customSelect(QStringLiteral(
      "SELECT name, current_balance, apr, min_payment FROM loans WHERE is_hidden = 0 ORDER BY name ASC"));
  writeBlock(out, QStringLiteral("Loans:"), rows, [](const QueryRow& r) -> QString {
    // The balance is required, while APR and minimum payment are left out when null.
    QString line = contextText(r, 0, "name") + QStringLiteral(": ") + contextMoney(r, 1, "current balance") +
                   QStringLiteral(" balance");
    if (!r.at(2).isNull()) line += QStringLiteral(" | APR: ") + contextPercent(r.at(2).toReal()) + u'%';
    if (!r.at(3).isNull()) line += QStringLiteral(" | Min payment: ") + formatCurrency(r.at(3).toReal());
    return line;
  });
}

QString AiContextSections::buildFullAccess() {
  // contextWindowStart reads the clock on each call, so it is called once to give the dated blocks
  // one common window.
  const qint64 since = contextWindowStart();
  QString out = contextOpening(QStringLiteral("Full Access"));
  writeBankAccounts(out);
  writeCcDetails(out);
  writeInvestmentAccounts(out);
  writeLoans(out);
  writeSavingsGoals(out);
  writeCcSpending(out, since);
  // Bank spending goes in as category totals; this tier does not list single transactions.
  writeBankExpenses(out, since);
  writeMoneyReceived(out, since);
  writeContributions401k(out, since);
  writeInvestmentGrowth(out);
  writePaycheckHistory(out, since);
  writePaycheckDeductions(out);
  return out + kContextEnd;
}

// Lists single bank transactions with their merchants, which Full Access does not, but leaves out
// cards, loans, goals and investments.
QString AiContextSections::buildCustomContext() {
  // The fixed set: bank balances, bank transactions, paychecks, money received.
  const qint64 since = contextWindowStart();
  QString out = contextOpening(QStringLiteral("Custom"));
  writeBankAccounts(out);
  writeBankTransactions(out, since);
  writePaycheckHistory(out, since);
  writeMoneyReceived(out, since);
  return out + kContextEnd;
}

QString AiContextSections::allocationCategoryLabel(const QString& category) {
  static const std::pair<const char*, const char*> labels[] = {
      {"pretax", "Pre-tax"},         {"tax", "Tax"},         {"investment", "Investment"},
      {"bank_split", "Direct deposit split"}, {"posttax", "Post-tax"}, {"se_tax", "SE tax reserve"}};
  // The match is exact, case included. An unknown category comes back as stored and so still shows
  // up in the text, which is why the caller escapes the result.
  for (const auto& [key, label] : labels)
    if (category == QLatin1String(key)) return QString::fromLatin1(label);
  return category;
}

}  // namespace cw
