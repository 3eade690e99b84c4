#include "features/ai/data/excel_table_extractor.h"

#include "core/database/sql_value.h"
#include "platform/xlsx_reader.h"

namespace cw {

namespace excel {

QString csvEscape(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')) return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString cellString(const XlsxCell* cell) {
  if (!cell) return {};
  switch (cell->kind) {
    case XlsxCell::Kind::Text:
      return cell->text;
    case XlsxCell::Kind::Integer:
      return QString::number(cell->integer);
    case XlsxCell::Kind::Real:
      return shortestDouble(cell->real);
    case XlsxCell::Kind::Boolean:
      return cell->boolean ? QStringLiteral("true") : QStringLiteral("false");
    case XlsxCell::Kind::Date:
    case XlsxCell::Kind::DateTime:
      return QString::number(cell->date.year()) + u'-' + QStringLiteral("%1").arg(cell->date.month(), 2, 10, QLatin1Char('0')) +
             u'-' + QStringLiteral("%1").arg(cell->date.day(), 2, 10, QLatin1Char('0'));
    case XlsxCell::Kind::Time:
      return cell->time.toString(QStringLiteral("HH:mm"));
    case XlsxCell::Kind::Formula:
      return {};
  }
  return {};
}

namespace {

bool isBlankRow(const Row& row) {
  if (!row.cells) return true;
  for (const auto& [column, cell] : *row.cells) {
    if (!cellString(&cell).isEmpty()) return false;
  }
  return true;
}

}  // namespace

std::vector<std::vector<Row>> splitIntoTableGroups(const std::vector<Row>& rows) {
  std::vector<std::vector<Row>> groups;
  std::vector<Row> current;
  int blanks = 0;
  for (const Row& row : rows) {
    if (!isBlankRow(row)) {
      current.push_back(row);
      blanks = 0;
      continue;
    }
    ++blanks;
    if (blanks >= 2 && !current.empty()) {
      groups.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) groups.push_back(std::move(current));
  return groups;
}

QString rowGroupToCsv(const std::vector<Row>& group) {
  const size_t kept = std::min(group.size(), size_t(kMaxRowsPerTable));
  int columns = 0;
  for (size_t i = 0; i < kept; ++i) columns = std::max(columns, group[i].width);
  if (columns == 0) return {};
  QString out;
  for (size_t i = 0; i < kept; ++i) {
    const Row& row = group[i];
    for (int c = 0; c < columns; ++c) {
      if (c > 0) out += u',';
      if (!row.cells || c >= row.width) continue;
      const auto it = row.cells->find(c);
      if (it != row.cells->end()) out += csvEscape(cellString(&it->second));
    }
    out += u'\n';
  }
  return out;
}

}  // namespace excel

std::vector<ExcelTable> extractTablesFromBytes(const QByteArray& bytes) {
  using namespace excel;
  if (bytes.size() > kMaxWorkbookBytes) {
    throw ExcelExtractException(QStringLiteral("This workbook is larger than 10 MB. Remove unused sheets and try again."));
  }
  std::optional<XlsxWorkbook> workbook;
  try {
    workbook.emplace(XlsxWorkbook::decode(bytes));
  } catch (const std::exception&) {
    throw ExcelExtractException(QStringLiteral("Could not open the file as an Excel workbook."));
  }
  std::vector<ExcelTable> tables;
  int total = 0;
  for (const QString& name : workbook->sheetNames()) {
    if (int(tables.size()) >= kMaxTables) break;
    const std::optional<XlsxSheet> sheet = workbook->sheet(name);
    if (!sheet || sheet->rowCount == 0) continue;
    // Blank rows between written ones count toward the separator; they are
    // described, not stored, so a far-away cell allocates nothing.
    std::vector<Row> rows;
    int expected = 0;
    for (const auto& [index, cells] : sheet->rows) {
      const int gap = std::min(index - expected, 2);
      for (int g = 0; g < gap; ++g) rows.push_back({nullptr, sheet->columnCount});
      rows.push_back({&cells, sheet->columnCount});
      expected = index + 1;
    }
    int tableIndex = 0;
    for (const std::vector<Row>& group : splitIntoTableGroups(rows)) {
      if (int(tables.size()) >= kMaxTables) break;
      const QString csv = rowGroupToCsv(group);
      if (csv.isEmpty()) continue;
      if (total + csv.size() <= kMaxTotalChars) {
        tables.push_back({name, tableIndex++, csv});
        total += int(csv.size());
        continue;
      }
      const int room = kMaxTotalChars - total;
      if (room > 0) tables.push_back({name, tableIndex, csv.left(room)});
      return tables;
    }
    if (total >= kMaxTotalChars) break;
  }
  if (tables.empty()) {
    throw ExcelExtractException(QStringLiteral("The workbook appears to be empty or contains no readable data."));
  }
  return tables;
}

}  // namespace cw
