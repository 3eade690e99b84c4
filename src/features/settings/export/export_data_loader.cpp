#include "features/settings/export/export_data_loader.h"

#include <QDateTime>
#include <QHash>
#include <QTime>
#include <cmath>
#include <limits>
#include <map>

#include "core/database/app_database.h"
#include "core/database/daos/cc_models.h"
#include "core/database/received_kinds.h"
#include "core/database/sql_fragments.h"
#include "shared/utils/format_ms.h"

namespace cw {

namespace {

using NameMap = QHash<QString, QString>;

NameMap visibleNames(AppDatabase& db, const QString& table) {
  NameMap out;
  for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT id, name FROM ") + table +
                                           QStringLiteral(" WHERE is_hidden = 0")))
    out.insert(r.value(QStringLiteral("id")).toText(), r.value(QStringLiteral("name")).toText());
  return out;
}

// Columns are read by their place in the statement's column list.
QString textOf(const QueryRow& r, int column) {
  const SqlValue& v = r.at(column);
  return v.isNull() ? QString() : v.toText();
}

double realOf(const QueryRow& r, int column) {
  const SqlValue& v = r.at(column);
  return v.isNull() ? 0.0 : v.toReal();
}

QString exportNameOf(const NameMap& names, const QueryRow& r, int column, const QString& fallback = QString()) {
  const SqlValue& v = r.at(column);
  if (v.isNull()) return fallback;
  return names.value(v.toText(), fallback);
}

void addTo(ExportSums& sums, QHash<QString, size_t>& index, const QString& name, double amount) {
  const auto it = index.constFind(name);
  if (it != index.constEnd()) {
    sums[*it].second += amount;
    return;
  }
  index.insert(name, sums.size());
  sums.emplace_back(name, amount);
}

// Local date texts of the run. A miss finds the local day's bounds, so each
// day of the history costs one conversion however many rows it has.
class DateTexts {
 public:
  QString of(qint64 ms) {
    auto it = days_.upper_bound(ms);
    if (it != days_.begin()) {
      --it;
      if (ms < it->second.end) return it->second.text;
    }
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    const qint64 from = day.startOfDay().toMSecsSinceEpoch();
    const qint64 until = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    const QString text = formatMs(ms);
    // Guard against a zone whose day does not contain the instant.
    if (ms < from || ms >= until) return text;
    days_[from] = {until, text};
    return text;
  }

 private:
  struct Day {
    qint64 end;
    QString text;
  };
  std::map<qint64, Day> days_;
};

const QString kExportUncategorized = QStringLiteral("Uncategorized");

}  // namespace

const QStringList& exportModules() {
  static const QStringList modules = {QStringLiteral("Expenses"), QStringLiteral("CC Charges"), QStringLiteral("Income"),
                                      QStringLiteral("Investments"), QStringLiteral("Loans"), QStringLiteral("Savings"),
                                      QStringLiteral("Goals")};
  return modules;
}

const QStringList& exportColumns(const QString& module) {
  static const QHash<QString, QStringList> columns = {
      {QStringLiteral("Expenses"), {"date", "merchant", "category", "amount", "bank_account", "notes", "currency"}},
      {QStringLiteral("CC Charges"),
       {"date", "merchant", "card", "category", "amount", "payment_credit", "notes", "currency"}},
      {QStringLiteral("Income"),
       {"date", "source", "income_type", "gross", "net", "bank_account", "notes", "currency", "kind"}},
      {QStringLiteral("Investments"), {"date", "account", "balance", "notes", "currency"}},
      {QStringLiteral("Loans"), {"date", "loan", "payment", "remaining_balance", "notes", "currency"}},
      {QStringLiteral("Savings"), {"date", "account", "amount", "notes", "currency"}},
      {QStringLiteral("Goals"),
       {"name", "target", "current", "progress_pct", "target_date", "status", "notes", "currency"}},
  };
  static const QStringList none;
  const auto it = columns.constFind(module);
  return it == columns.constEnd() ? none : *it;
}

QString exportModuleKey(const QString& module) { return module.toLower().replace(QLatin1Char(' '), QLatin1Char('_')); }

ExportLoadResult loadExportData(AppDatabase& db, const QStringList& modules, const std::optional<QDate>& start,
                                const std::optional<QDate>& end) {
  // Local midnights; the end bound is the start of the day after the end day.
  std::optional<qint64> from;
  std::optional<qint64> until;
  if (start) from = QDateTime(*start, QTime(0, 0)).toMSecsSinceEpoch();
  if (end) until = QDateTime(end->addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
  const auto inRange = [&](const QueryRow& r, int column) {
    const qint64 d = r.at(column).toInteger();
    return (!from || d >= *from) && (!until || d < *until);
  };

  const NameMap categories = visibleNames(db, QStringLiteral("categories"));
  const NameMap bankAccounts = visibleNames(db, QStringLiteral("bank_accounts"));
  const NameMap cards = visibleNames(db, QStringLiteral("credit_cards"));
  const NameMap investmentAccounts = visibleNames(db, QStringLiteral("investment_accounts"));
  const NameMap loans = visibleNames(db, QStringLiteral("loans"));

  ExportLoadResult result;
  ExportDashSummary& sum = result.summary;
  QHash<QString, size_t> categoryIndex;
  QHash<QString, size_t> typeIndex;
  DateTexts dates;
  const auto dateText = [&dates](const QueryRow& r, int column) { return dates.of(r.at(column).toInteger()); };
  const auto rowsOf = [&db](const QString& table, const char* columns) {
    return db.customSelect(QStringLiteral("SELECT ") + QLatin1String(columns) + QStringLiteral(" FROM ") + table +
                           QStringLiteral(" WHERE is_hidden = 0"));
  };

  for (const QString& module : exportModules()) {
    if (!modules.contains(module)) continue;
    std::vector<ExportRecord> records;
    // Every visible row is exported; the totals count what the app's
    // figures count (Analytics' spending and income, by the shared SQL):
    // transfers between the user's own accounts and the bank side of card
    // payments are no spending, a split expense counts by its splits, a card
    // charge counts once billed, and a card credit (a refund, a return, a
    // statement credit) is income, never a negative charge.
    if (module == QLatin1String("Expenses")) {
      // Visible splits by expense, in the order written.
      QHash<QString, std::vector<std::pair<double, QString>>> splits;
      for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT expense_id, amount, category_id FROM expense_splits "
                                                              "WHERE is_hidden = 0 ORDER BY rowid")))
        splits[textOf(r, 0)].emplace_back(realOf(r, 1), exportNameOf(categories, r, 2, kExportUncategorized));
      const QueryRows rows = db.customSelect(
          QStringLiteral("SELECT e.date, e.merchant, e.category_id, e.amount, e.bank_account_id, e.notes, e.currency, "
                         "e.id, ") +
          sql::spendingExpenseFlagSql() + QStringLiteral(" AS counts FROM expenses e WHERE e.is_hidden = 0"));
      for (const QueryRow& r : rows) {
        if (!inRange(r, 0)) continue;
        const QString category = exportNameOf(categories, r, 2, kExportUncategorized);
        const double amount = realOf(r, 3);
        records.push_back({{QStringLiteral("date"), dateText(r, 0)}, {QStringLiteral("merchant"), textOf(r, 1)},
                           {QStringLiteral("category"), category}, {QStringLiteral("amount"), amount},
                           {QStringLiteral("bank_account"), exportNameOf(bankAccounts, r, 4)},
                           {QStringLiteral("notes"), textOf(r, 5)}, {QStringLiteral("currency"), textOf(r, 6)}});
        if (r.at(8).toInteger() != 1) continue;
        const auto parts = splits.constFind(textOf(r, 7));
        if (parts == splits.constEnd()) {
          sum.totalExpenses += amount;
          addTo(sum.spendingByCategory, categoryIndex, category, amount);
          continue;
        }
        for (const auto& [part, partCategory] : *parts) {
          sum.totalExpenses += part;
          addTo(sum.spendingByCategory, categoryIndex, partCategory, part);
        }
      }
    } else if (module == QLatin1String("CC Charges")) {
      const QueryRows rows = db.customSelect(
          QStringLiteral("SELECT charge_date, merchant, card_id, category_id, amount, notes, currency, ") +
              sql::spendingChargeFlagSql() +
              QStringLiteral(" AS counts, COALESCE(charge_type, '') = ? AS payment_credit FROM cc_charges "
                             "WHERE is_hidden = 0"),
          {QString::fromLatin1(kPaymentCreditType)});
      for (const QueryRow& r : rows) {
        if (!inRange(r, 0)) continue;
        const QString category = exportNameOf(categories, r, 3, kExportUncategorized);
        const double amount = realOf(r, 4);
        // Money paid beyond what was owed is a credit of the card, in its own
        // column: no charge amount, and never in the charges' total.
        const bool paymentCredit = r.at(8).toInteger() == 1;
        records.push_back(
            {{QStringLiteral("date"), dateText(r, 0)},
             {QStringLiteral("merchant"), textOf(r, 1)},
             {QStringLiteral("card"), exportNameOf(cards, r, 2)},
             {QStringLiteral("category"), category},
             {QStringLiteral("amount"), paymentCredit ? ExportValue(QString()) : ExportValue(amount)},
             {QStringLiteral("payment_credit"), paymentCredit ? ExportValue(-amount) : ExportValue(QString())},
             {QStringLiteral("notes"), textOf(r, 5)},
             {QStringLiteral("currency"), textOf(r, 6)}});
        if (paymentCredit) {
          sum.totalPaymentCredits -= amount;
        } else if (r.at(7).toInteger() == 1) {
          sum.totalCcCharges += amount;
          addTo(sum.spendingByCategory, categoryIndex, category, amount);
        }
      }
    } else if (module == QLatin1String("Income")) {
      const QString period = QStringLiteral("Income Period");
      for (const QueryRow& r : rowsOf(QStringLiteral("income_periods"),
                                     "pay_date, income_source, income_type, gross, net, bank_account_id, notes, currency")) {
        if (!inRange(r, 0)) continue;
        const QString type = textOf(r, 2);
        const double net = realOf(r, 4);
        records.push_back({{QStringLiteral("date"), dateText(r, 0)}, {QStringLiteral("source"), textOf(r, 1)},
                           {QStringLiteral("income_type"), type}, {QStringLiteral("gross"), realOf(r, 3)}, {QStringLiteral("net"), net},
                           {QStringLiteral("bank_account"), exportNameOf(bankAccounts, r, 5)},
                           {QStringLiteral("notes"), textOf(r, 6)}, {QStringLiteral("currency"), textOf(r, 7)},
                           {QStringLiteral("kind"), period}});
        sum.totalIncome += net;
        addTo(sum.incomeByType, typeIndex, type, net);
      }
      // Money received: its source type as the type, its amount as net and
      // as gross unless its notes keep the gross a statement gave; one side
      // of a transfer between the user's accounts is no income.
      const QString received = QStringLiteral("Money Received");
      const QueryRows rows = db.customSelect(
          QStringLiteral("SELECT received_date, source, source_type, amount, bank_account_id, notes, currency, ") +
          sql::notTransferIncomeSql() + QStringLiteral(" AS counts FROM money_received WHERE is_hidden = 0"));
      for (const QueryRow& r : rows) {
        if (!inRange(r, 0)) continue;
        const QString type = textOf(r, 2);
        const double amount = realOf(r, 3);
        records.push_back({{QStringLiteral("date"), dateText(r, 0)},
                           {QStringLiteral("source"), textOf(r, 1)},
                           {QStringLiteral("income_type"), type},
                           {QStringLiteral("gross"), receivedGross(textOf(r, 5), amount)},
                           {QStringLiteral("net"), amount},
                           {QStringLiteral("bank_account"), exportNameOf(bankAccounts, r, 4)},
                           {QStringLiteral("notes"), textOf(r, 5)},
                           {QStringLiteral("currency"), textOf(r, 6)},
                           {QStringLiteral("kind"), received}});
        if (r.at(7).toInteger() != 1) continue;
        sum.totalIncome += amount;
        addTo(sum.incomeByType, typeIndex, type, amount);
      }
      // Money a card gave back counts as income, as Analytics counts it.
      const double credits =
          db.customSelect(QStringLiteral("SELECT COALESCE(SUM(amount), 0.0) FROM (") + sql::cardCreditRowsSql() +
                              u')',
                          {from.value_or(std::numeric_limits<qint64>::min()),
                           until.value_or(std::numeric_limits<qint64>::max())})
              .front()
              .at(0)
              .toReal();
      if (credits != 0) {
        sum.totalIncome += credits;
        addTo(sum.incomeByType, typeIndex, QString::fromLatin1(kCardCreditsIncomeType), credits);
      }
    } else if (module == QLatin1String("Investments")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("investment_snapshots"), "snapshot_date, account_id, balance, notes, currency")) {
        if (!inRange(r, 0)) continue;
        records.push_back({{QStringLiteral("date"), dateText(r, 0)},
                           {QStringLiteral("account"), exportNameOf(investmentAccounts, r, 1)},
                           {QStringLiteral("balance"), realOf(r, 2)}, {QStringLiteral("notes"), textOf(r, 3)},
                           {QStringLiteral("currency"), textOf(r, 4)}});
      }
    } else if (module == QLatin1String("Loans")) {
      const QueryRows payments = rowsOf(QStringLiteral("loan_payments"),
                                            "payment_date, loan_id, amount, new_balance, notes, expense_id, currency");
      // Notes of the linked expenses, hidden ones included, in one query.
      QStringList expenseIds;
      for (const QueryRow& r : payments)
        if (const QString id = textOf(r, 5); !id.isEmpty()) expenseIds.append(id);
      QHash<QString, QString> expenseNotes;
      if (!expenseIds.isEmpty()) {
        SqlParams params;
        QStringList marks;
        for (const QString& id : expenseIds) {
          params.push_back(id);
          marks.append(QStringLiteral("?"));
        }
        for (const QueryRow& r : db.customSelect(QStringLiteral("SELECT id, notes FROM expenses WHERE id IN (") +
                                                     marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                                 params))
          if (const QString notes = textOf(r, 1); !notes.isEmpty()) expenseNotes.insert(textOf(r, 0), notes);
      }
      for (const QueryRow& r : payments) {
        if (!inRange(r, 0)) continue;
        QString notes = expenseNotes.value(textOf(r, 5));
        if (notes.isEmpty()) notes = textOf(r, 4);
        records.push_back({{QStringLiteral("date"), dateText(r, 0)}, {QStringLiteral("loan"), exportNameOf(loans, r, 1)},
                           {QStringLiteral("payment"), realOf(r, 2)}, {QStringLiteral("remaining_balance"), realOf(r, 3)},
                           {QStringLiteral("notes"), notes}, {QStringLiteral("currency"), textOf(r, 6)}});
      }
    } else if (module == QLatin1String("Savings")) {
      for (const QueryRow& r :
           rowsOf(QStringLiteral("savings_entries"), "entry_date, account_id, amount, notes, currency, direction")) {
        if (!inRange(r, 0)) continue;
        // Amounts are stored unsigned; a withdrawal (any direction but "in")
        // leaves the account, so the column sums to what stayed saved.
        const double stored = realOf(r, 2);
        const bool deposit = textOf(r, 5) == QLatin1String("in") || stored == 0;
        const double amount = deposit ? stored : -std::abs(stored);
        records.push_back({{QStringLiteral("date"), dateText(r, 0)}, {QStringLiteral("account"), exportNameOf(bankAccounts, r, 1)},
                           {QStringLiteral("amount"), amount}, {QStringLiteral("notes"), textOf(r, 3)},
                           {QStringLiteral("currency"), textOf(r, 4)}});
      }
    } else if (module == QLatin1String("Goals")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("finance_goals"),
                                     "name, target_amount, current_amount, target_date, is_completed, notes, currency")) {
        const double target = realOf(r, 1);
        const double current = realOf(r, 2);
        const QString pct =
            QString::number(target > 0 ? current / target * 100 : 0.0, 'f', 1) + QLatin1Char('%');
        const SqlValue& due = r.at(3);
        records.push_back({{QStringLiteral("name"), textOf(r, 0)}, {QStringLiteral("target"), target}, {QStringLiteral("current"), current},
                           {QStringLiteral("progress_pct"), pct}, {QStringLiteral("target_date"), due.isNull() ? QString() : formatMs(due.toInteger())},
                           {QStringLiteral("status"), r.at(4).toInteger() == 1
                                          ? QStringLiteral("Completed")
                                          : QStringLiteral("In Progress")},
                           {QStringLiteral("notes"), textOf(r, 5)}, {QStringLiteral("currency"), textOf(r, 6)}});
      }
    }
    result.data.push_back({module, std::move(records)});
  }
  return result;
}

}  // namespace cw
