#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace cw {

class AppDatabase;

// A cell of an exported row: text, or a money value kept as a double.
using ExportValue = std::variant<QString, double>;
// One exported row: column keys with their values, in column order.
using ExportRecord = std::vector<std::pair<QString, ExportValue>>;
// Names with sums, in the order the names first appeared.
using ExportSums = std::vector<std::pair<QString, double>>;

struct ExportModuleRows {
  QString module;
  std::vector<ExportRecord> records;
};

struct ExportDashSummary {
  double totalIncome = 0;
  double totalExpenses = 0;
  double totalCcCharges = 0;
  // What payments left on the cards beyond what was owed (0 or more): a
  // credit of the cards, never counted as (negative) charges.
  double totalPaymentCredits = 0;
  ExportSums spendingByCategory;
  ExportSums incomeByType;
};

struct ExportLoadResult {
  // One entry per selected module, in the fixed module order.
  std::vector<ExportModuleRows> data;
  ExportDashSummary summary;
};

// The income type under which the summary counts the card credits.
inline constexpr char kCardCreditsIncomeType[] = "Card credits";

// "Expenses", "CC Charges", "Income", "Investments", "Loans", "Savings", "Goals".
const QStringList& exportModules();
// The module's column keys in order.
const QStringList& exportColumns(const QString& module);
// "cc_charges" for "CC Charges".
QString exportModuleKey(const QString& module);

// Reads the visible rows of the selected modules dated from the start day's
// local midnight up to (not including) the local midnight after the end day;
// goals ignore the range. Income holds the income periods and the money
// received, told apart by their "kind". The totals are the app's figures for
// the range (as Analytics counts them): transfers between the user's own
// accounts and card payments are neither income nor spending, split expenses
// count by their splits, card charges once billed, and card credits (a
// refund, a return, a statement credit) are income ("Card credits" among
// the income types), so each list adds up to its total.
// A payment credit (money paid beyond what a card owed) has no charge amount:
// its value is in its own "payment_credit" column and total.
// Database errors propagate.
ExportLoadResult loadExportData(AppDatabase& db, const QStringList& modules, const std::optional<QDate>& start,
                                const std::optional<QDate>& end);

}  // namespace cw
