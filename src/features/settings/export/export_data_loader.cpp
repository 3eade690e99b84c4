#include "features/settings/export/export_data_loader.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

#include "core/database/app_database.h"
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

QString textOf(const QueryRow& r, const char* column) {
  const SqlValue& v = r.value(QLatin1String(column));
  return v.isNull() ? QString() : v.toText();
}

double realOf(const QueryRow& r, const char* column) {
  const SqlValue& v = r.value(QLatin1String(column));
  return v.isNull() ? 0.0 : v.toReal();
}

QString nameOf(const NameMap& names, const QueryRow& r, const char* column, const QString& fallback = QString()) {
  const SqlValue& v = r.value(QLatin1String(column));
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

QString dateText(const QueryRow& r, const char* column) { return formatMs(r.value(QLatin1String(column)).toInteger()); }

const QString kUncategorized = QStringLiteral("Uncategorized");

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
      {QStringLiteral("CC Charges"), {"date", "merchant", "card", "category", "amount", "notes", "currency"}},
      {QStringLiteral("Income"),
       {"date", "source", "income_type", "gross", "net", "bank_account", "notes", "currency"}},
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
  const auto inRange = [&](const QueryRow& r, const char* column) {
    const qint64 d = r.value(QLatin1String(column)).toInteger();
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
  const auto rowsOf = [&db](const QString& table) {
    return db.customSelect(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE is_hidden = 0"));
  };

  for (const QString& module : exportModules()) {
    if (!modules.contains(module)) continue;
    std::vector<ExportRecord> records;
    if (module == QLatin1String("Expenses")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("expenses"))) {
        if (!inRange(r, "date")) continue;
        const QString category = nameOf(categories, r, "category_id", kUncategorized);
        const double amount = realOf(r, "amount");
        records.push_back({{"date", dateText(r, "date")}, {"merchant", textOf(r, "merchant")},
                           {"category", category}, {"amount", amount},
                           {"bank_account", nameOf(bankAccounts, r, "bank_account_id")},
                           {"notes", textOf(r, "notes")}, {"currency", textOf(r, "currency")}});
        sum.totalExpenses += amount;
        addTo(sum.spendingByCategory, categoryIndex, category, amount);
      }
    } else if (module == QLatin1String("CC Charges")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("cc_charges"))) {
        if (!inRange(r, "charge_date")) continue;
        const QString category = nameOf(categories, r, "category_id", kUncategorized);
        const double amount = realOf(r, "amount");
        records.push_back({{"date", dateText(r, "charge_date")}, {"merchant", textOf(r, "merchant")},
                           {"card", nameOf(cards, r, "card_id")}, {"category", category}, {"amount", amount},
                           {"notes", textOf(r, "notes")}, {"currency", textOf(r, "currency")}});
        sum.totalCcCharges += amount;
        addTo(sum.spendingByCategory, categoryIndex, category, amount);
      }
    } else if (module == QLatin1String("Income")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("income_periods"))) {
        if (!inRange(r, "pay_date")) continue;
        const QString type = textOf(r, "income_type");
        const double net = realOf(r, "net");
        records.push_back({{"date", dateText(r, "pay_date")}, {"source", textOf(r, "income_source")},
                           {"income_type", type}, {"gross", realOf(r, "gross")}, {"net", net},
                           {"bank_account", nameOf(bankAccounts, r, "bank_account_id")},
                           {"notes", textOf(r, "notes")}, {"currency", textOf(r, "currency")}});
        sum.totalIncome += net;
        addTo(sum.incomeByType, typeIndex, type, net);
      }
    } else if (module == QLatin1String("Investments")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("investment_snapshots"))) {
        if (!inRange(r, "snapshot_date")) continue;
        records.push_back({{"date", dateText(r, "snapshot_date")},
                           {"account", nameOf(investmentAccounts, r, "account_id")},
                           {"balance", realOf(r, "balance")}, {"notes", textOf(r, "notes")},
                           {"currency", textOf(r, "currency")}});
      }
    } else if (module == QLatin1String("Loans")) {
      const QueryRows payments = rowsOf(QStringLiteral("loan_payments"));
      // Notes of the linked expenses, hidden ones included, in one query.
      QStringList expenseIds;
      for (const QueryRow& r : payments)
        if (const QString id = textOf(r, "expense_id"); !id.isEmpty()) expenseIds.append(id);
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
          if (const QString notes = textOf(r, "notes"); !notes.isEmpty()) expenseNotes.insert(textOf(r, "id"), notes);
      }
      for (const QueryRow& r : payments) {
        if (!inRange(r, "payment_date")) continue;
        QString notes = expenseNotes.value(textOf(r, "expense_id"));
        if (notes.isEmpty()) notes = textOf(r, "notes");
        records.push_back({{"date", dateText(r, "payment_date")}, {"loan", nameOf(loans, r, "loan_id")},
                           {"payment", realOf(r, "amount")}, {"remaining_balance", realOf(r, "new_balance")},
                           {"notes", notes}, {"currency", textOf(r, "currency")}});
      }
    } else if (module == QLatin1String("Savings")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("savings_entries"))) {
        if (!inRange(r, "entry_date")) continue;
        records.push_back({{"date", dateText(r, "entry_date")}, {"account", nameOf(bankAccounts, r, "account_id")},
                           {"amount", realOf(r, "amount")}, {"notes", textOf(r, "notes")},
                           {"currency", textOf(r, "currency")}});
      }
    } else if (module == QLatin1String("Goals")) {
      for (const QueryRow& r : rowsOf(QStringLiteral("finance_goals"))) {
        const double target = realOf(r, "target_amount");
        const double current = realOf(r, "current_amount");
        const QString pct =
            QString::number(target > 0 ? current / target * 100 : 0.0, 'f', 1) + QLatin1Char('%');
        const SqlValue& due = r.value(QStringLiteral("target_date"));
        records.push_back({{"name", textOf(r, "name")}, {"target", target}, {"current", current},
                           {"progress_pct", pct}, {"target_date", due.isNull() ? QString() : formatMs(due.toInteger())},
                           {"status", r.value(QStringLiteral("is_completed")).toInteger() == 1
                                          ? QStringLiteral("Completed")
                                          : QStringLiteral("In Progress")},
                           {"notes", textOf(r, "notes")}, {"currency", textOf(r, "currency")}});
      }
    }
    result.data.push_back({module, std::move(records)});
  }
  return result;
}

}  // namespace cw
