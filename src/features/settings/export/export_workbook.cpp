/*
 * Builds the spreadsheet export in a temporary file and returns its bytes. buildExportWorkbook
 * creates the shared formats first, then the summary sheet, then one sheet for each module that
 * has rows, so the tabs keep that order. Money on all sheets passes through exportMoneyCellValue
 * for its figure and Formats::moneyIn for its look. The formats belong to the workbook and are
 * usable only until workbook_close, which also writes the file, so the bytes can be read only
 * after it.
 */
#include "features/settings/export/export_workbook.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>

#include "features/settings/export/export_texts.h"
#include "core/utils/currency_formatter.h"

namespace cw {

double exportColumnWidth(const QString& key) {
  static const QHash<QString, double> widths = {
      {"date", 13},   {"merchant", 26}, {"category", 22},   {"amount", 15},     {"bank_account", 24},
      {"notes", 32},  {"currency", 15}, {"card", 22},       {"source", 24},     {"income_type", 18},
      {"gross", 15},  {"net", 15},      {"account", 24},    {"balance", 15},    {"loan", 24},
      {"payment", 15}, {"remaining_balance", 15}, {"name", 28}, {"target", 15}, {"current", 15},
      {"progress_pct", 13}, {"target_date", 13}, {"status", 14}, {"kind", 16},
  };
  // "payment_credit" has no entry and takes this default, which equals the width of the other
  // money columns.
  return widths.value(key, 15);
}

bool isExportMoneyColumn(const QString& key) {
  static const QStringList keys = {"amount", "gross", "net", "balance", "payment", "remaining_balance", "target",
                                   "current", "payment_credit"};
  return keys.contains(key);
}

double exportMoneyCellValue(double value) {
  // Infinity and NaN have no cents to round to, so they skip the trip through text.
  if (!std::isfinite(value)) return value;
  // The cents the app shows for the figure, so a cell read by a script
  // holds what its format displays, without the sums' binary noise.
  const double cents = formatFixedMagnitude(value, 2).toDouble();
  // The formatted text carries no sign, so it is put back here: -12.346 becomes 12.35 and then
  // -12.35. The test for zero cents keeps -0.004 from turning into negative zero.
  return value < 0 && cents != 0 ? -cents : cents;
}

bool isExportDateColumn(const QString& key) {
  return key == QLatin1String("date") || key == QLatin1String("target_date");
}

std::optional<double> exportDateSerial(const QString& dayText) {
  const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
  // Serials before March 1900 count a leap day that never was; such days stay text.
  if (!day.isValid() || day < QDate(1900, 3, 1)) return std::nullopt;
  // Counting from 30 December 1899 makes 1 March 1900 serial 61, as spreadsheets number it. For
  // January and February 1900 the same sum would be one too high, which is why the check above
  // turns those days away.
  return double(QDate(1899, 12, 30).daysTo(day));
}

namespace {

constexpr lxw_color_t kBlue = 0x1565C0;
constexpr lxw_color_t kSlate = 0x37474F;
constexpr lxw_color_t kRed = 0xC62828;
constexpr lxw_color_t kWhite = 0xFFFFFF;

// Number formats readers show without recalculating: ISO days, money with two
// decimals in the row's currency, shares as percentages.
constexpr const char* kDateFormat = "yyyy-mm-dd";
constexpr const char* kPercentFormat = "0.0%";

// The formats one workbook shares between its sheets. The pointers are not owned here: the library
// frees them with the workbook, so a Formats value must not be used after workbook_close.
struct Formats {
  lxw_workbook* wb;
  lxw_format* title;
  lxw_format* heading;
  lxw_format* header;
  lxw_format* bold;
  lxw_format* note;
  lxw_format* date;
  lxw_format* percent;
  // Held through a pointer so that the const moneyIn can still add entries, and so that copies of
  // Formats share one cache.
  std::shared_ptr<QHash<QString, lxw_format*>> money;  // by currency code

  // "$" for dollars (the app's money form), the code for other currencies,
  // no sign when the code is not a plain currency code.
  lxw_format* moneyIn(const QString& currency) const {
    // Trimming and upper-casing first lets " usd" and "USD" share one cache entry and one format.
    const QString code = currency.trimmed().toUpper();
    // Each currency gets a single format per workbook. Without the cache, every record would add
    // another one.
    const auto it = money->constFind(code);
    if (it != money->constEnd()) return *it;
    // Only three plain letters may go into the pattern. The code stands between quotes there, so a
    // quote within it would end the literal early and spoil the number format.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Z]{3}$"));
    QString pattern = QStringLiteral("#,##0.00");
    if (code == QLatin1String("USD")) pattern = QStringLiteral("\"$\"#,##0.00");
    else if (plainCode.match(code).hasMatch()) pattern = QStringLiteral("\"") + code + QStringLiteral(" \"#,##0.00");
    lxw_format* f = workbook_add_format(wb);
    // The temporary byte array lives until the end of this call, which is long enough because the
    // library copies the pattern.
    format_set_num_format(f, pattern.toUtf8().constData());
    money->insert(code, f);
    return f;
  }
};

Formats makeFormats(lxw_workbook* wb) {
  const auto filled = [wb](lxw_color_t fill) {
    lxw_format* f = workbook_add_format(wb);
    format_set_bold(f);
    format_set_font_color(f, kWhite);
    format_set_bg_color(f, fill);
    return f;
  };
  Formats f{};
  f.wb = wb;
  f.money = std::make_shared<QHash<QString, lxw_format*>>();
  f.date = workbook_add_format(wb);
  format_set_num_format(f.date, kDateFormat);
  f.percent = workbook_add_format(wb);
  format_set_num_format(f.percent, kPercentFormat);
  f.title = filled(kBlue);
  f.heading = filled(kSlate);
  f.header = filled(kBlue);
  f.bold = workbook_add_format(wb);
  format_set_bold(f.bold);
  f.note = workbook_add_format(wb);
  format_set_bold(f.note);
  format_set_font_color(f.note, kRed);
  return f;
}

// The library expects UTF-8. An empty value without a format writes no cell at all, so the cell
// stays truly blank.
void writeText(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QString& value, lxw_format* format = nullptr) {
  worksheet_write_string(ws, row, col, value.toUtf8().constData(), format);
}

// True for a selected module even when it has no records: the dashboard then shows its total,
// though no data sheet is made for it.
bool hasModule(const ExportLoadResult& r, const char* module) {
  return std::any_of(r.data.begin(), r.data.end(), [module](const ExportModuleRows& m) { return m.module == QLatin1String(module); });
}

// A heading row: the label in A, B filled the same.
void heading(lxw_worksheet* ws, lxw_row_t row, const QString& label, const Formats& f) {
  writeText(ws, row, 0, label, f.heading);
  worksheet_write_blank(ws, row, 1, f.heading);
}

ExportSums sortedDescending(ExportSums sums) {
  // A stable sort keeps names with equal sums in the order they first appeared, so the same data
  // gives the same sheet. It works on a copy and leaves the summary as loaded.
  std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return sums;
}

void dashboard(lxw_workbook* wb, const ExportLoadResult& r, const QString& stamp, const std::optional<QDate>& start,
               const std::optional<QDate>& end, const Formats& f) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Dashboard");
  worksheet_set_column(ws, 0, 0, 34, nullptr);
  worksheet_set_column(ws, 1, 1, 18, nullptr);
  worksheet_merge_range(ws, 0, 0, 0, 1, "Coinwren -- Financial Summary", f.title);
  writeText(ws, 1, 0, QStringLiteral("Export Date"));
  writeText(ws, 1, 1, stamp);
  writeText(ws, 2, 0, QStringLiteral("Date Range"));
  writeText(ws, 2, 1,
            (start ? exportDayText(*start) : QStringLiteral("All Time")) + QStringLiteral(" to ") +
                (end ? exportDayText(*end) : QStringLiteral("Present")));
  writeText(ws, 3, 0,
            QStringLiteral("IMPORTANT: This file is for reference only. Data cannot be re-imported into Coinwren."),
            f.note);
  heading(ws, 5, QStringLiteral("CASH FLOW SUMMARY"), f);

  // The summary's sums mix the rows' currencies; they are shown in the app's.
  lxw_format* money = f.moneyIn(QStringLiteral("USD"));
  // Rows count from 0 in the library, so this is row 7 on the sheet.
  lxw_row_t row = 6;
  std::optional<lxw_row_t> incomeRow, expenseRow, cardRow;
  const auto total = [&](const char* label, double value) {
    writeText(ws, row, 0, QLatin1String(label), f.bold);
    worksheet_write_number(ws, row, 1, exportMoneyCellValue(value), money);
    // Returns the row just written and then moves on. The formula below needs these positions,
    // since they shift with the modules selected.
    return row++;
  };
  if (hasModule(r, "Income")) incomeRow = total("Total Income (Net)", r.summary.totalIncome);
  if (hasModule(r, "Expenses")) expenseRow = total("Total Expenses", r.summary.totalExpenses);
  if (hasModule(r, "CC Charges")) cardRow = total("Total CC Charges", r.summary.totalCcCharges);
  // A net figure needs income and at least one kind of outflow; with only one side selected it
  // would mislead or merely repeat a total.
  if (incomeRow && (expenseRow || cardRow)) {
    // The +1 turns the library's row into the sheet's. With income, expenses and cards in rows 6,
    // 7 and 8, the formula becomes =B7-B8-B9.
    QString formula = QStringLiteral("=B%1").arg(*incomeRow + 1);
    // From the cells as written, so the result matches a recalculation.
    double net = exportMoneyCellValue(r.summary.totalIncome);
    if (expenseRow) {
      formula += QStringLiteral("-B%1").arg(*expenseRow + 1);
      net -= exportMoneyCellValue(r.summary.totalExpenses);
    }
    if (cardRow) {
      formula += QStringLiteral("-B%1").arg(*cardRow + 1);
      net -= exportMoneyCellValue(r.summary.totalCcCharges);
    }
    writeText(ws, row, 0, QStringLiteral("Net Cash Flow"), f.bold);
    // With its result, so readers that do not recalculate show the figure.
    worksheet_write_formula_num(ws, row, 1, formula.toUtf8().constData(), money, exportMoneyCellValue(net));
    ++row;
  }
  // Money paid beyond what the cards owed: the cards' credit, apart from the
  // charges and the cash flow.
  if (cardRow && std::abs(r.summary.totalPaymentCredits) >= 0.005)
    total("Card Payment Credits", r.summary.totalPaymentCredits);
  ++row;
  if (!r.summary.spendingByCategory.empty()) {
    heading(ws, row++, QStringLiteral("EXPENSES BY CATEGORY"), f);
    for (const auto& [name, sum] : sortedDescending(r.summary.spendingByCategory)) {
      writeText(ws, row, 0, name);
      worksheet_write_number(ws, row++, 1, exportMoneyCellValue(sum), money);
    }
    ++row;
  }
  if (!r.summary.incomeByType.empty()) {
    heading(ws, row++, QStringLiteral("INCOME BY TYPE"), f);
    for (const auto& [type, sum] : sortedDescending(r.summary.incomeByType)) {
      writeText(ws, row, 0, type);
      worksheet_write_number(ws, row++, 1, exportMoneyCellValue(sum), money);
    }
  }
}

void dataSheet(lxw_workbook* wb, const ExportModuleRows& rows, const Formats& f) {
  // The module name becomes the tab name. Spreadsheets limit those to 31 characters and refuse
  // some signs, such as a slash, so a new module name has to respect that.
  lxw_worksheet* ws = workbook_add_worksheet(wb, rows.module.toUtf8().constData());
  const QStringList& columns = exportColumns(rows.module);
  for (int c = 0; c < columns.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    worksheet_set_column(ws, col, col, exportColumnWidth(columns[c]), nullptr);
    writeText(ws, 0, col, exportHeader(columns[c]), f.header);
  }
  lxw_row_t row = 1;
  for (const ExportRecord& record : rows.records) {
    const auto find = [&record](const QString& key) -> const ExportValue* {
      const auto it = std::find_if(record.begin(), record.end(), [&](const auto& kv) { return kv.first == key; });
      return it == record.end() ? nullptr : &it->second;
    };
    const ExportValue* currency = find(QStringLiteral("currency"));
    // The currency is chosen per record, since one sheet can mix several. A record with no
    // currency text gets the plain pattern without a sign.
    lxw_format* money = f.moneyIn(currency && std::holds_alternative<QString>(*currency) ? std::get<QString>(*currency)
                                                                                           : QString());
    for (int c = 0; c < columns.size(); ++c) {
      const auto col = static_cast<lxw_col_t>(c);
      const QString& key = columns[c];
      const ExportValue* value = find(key);
      if (!value) {
        writeText(ws, row, col, QString());
      } else if (const auto* d = std::get_if<double>(value)) {
        if (isExportMoneyColumn(key)) worksheet_write_number(ws, row, col, exportMoneyCellValue(*d), money);
        else worksheet_write_number(ws, row, col, *d, nullptr);
      } else if (key == QLatin1String("progress_pct")) {
        // The share itself, so it sorts and sums; the text form is the CSV's.
        const ExportValue* target = find(QStringLiteral("target"));
        const ExportValue* current = find(QStringLiteral("current"));
        const auto* t = target ? std::get_if<double>(target) : nullptr;
        const auto* cur = current ? std::get_if<double>(current) : nullptr;
        // With current 100 and target 400 the cell holds 0.25 and shows 25.0%. A target of zero or
        // less gives 0 instead of a division by zero. If either figure is not a number, the
        // record's own text is written.
        if (t && cur) worksheet_write_number(ws, row, col, *t > 0 ? *cur / *t : 0.0, f.percent);
        else writeText(ws, row, col, std::get<QString>(*value));
      } else {
        const QString& text = std::get<QString>(*value);
        // A date text that cannot become a serial falls through to plain text, so an unusual day
        // is still exported.
        const std::optional<double> serial = isExportDateColumn(key) ? exportDateSerial(text) : std::nullopt;
        if (serial) worksheet_write_number(ws, row, col, *serial, f.date);
        else writeText(ws, row, col, text);
      }
    }
    ++row;
  }
}

}  // namespace

QByteArray buildExportWorkbook(const ExportLoadResult& result, const QString& stamp, const std::optional<QDate>& start,
                               const std::optional<QDate>& end) {
  // The writer needs a file; it lives in an owner-only folder removed at once.
  QTemporaryDir folder;
  // Each failure from here on returns an empty array, which callers must take as "no workbook".
  // The folder removes itself on every one of these paths.
  if (!folder.isValid()) return {};
  const QString path = folder.filePath(QStringLiteral("export.xlsx"));
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  if (!wb) return {};
  const Formats f = makeFormats(wb);
  dashboard(wb, result, stamp, start, end, f);
  for (const ExportModuleRows& rows : result.data)
    if (!rows.records.empty()) dataSheet(wb, rows, f);
  if (workbook_close(wb) != LXW_NO_ERROR) return {};
  // Declared after the folder, so it is destroyed and closed first. Some systems cannot delete a
  // file that is still open.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace cw
