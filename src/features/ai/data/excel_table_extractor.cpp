#include "features/ai/data/excel_table_extractor.h"

#include <map>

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

}  // namespace excel

namespace {

// Whether a cell's text form is non-empty, without making it.
bool excelCellHasText(const XlsxCell& cell) {
  switch (cell.kind) {
    case XlsxCell::Kind::Text:
      return !cell.text.isEmpty();
    case XlsxCell::Kind::Formula:
      return false;
    case XlsxCell::Kind::Time:
      return cell.time.isValid();
    default:
      return true;
  }
}

// The tables of one sheet as its rows arrive: two or more blank rows end a
// table, blank rows belong to none, and a table keeps only its first 200
// rows (the rest is looked at for where the table ends). Every line is as
// wide as the widest row read in the sheet.
class ExcelSheetTables {
 public:
  void blankRow() {
    ++blanks_;
    if (blanks_ >= 2 && !tables_.empty()) tables_.back().ended = true;
  }

  void row(const XlsxRow& row) {
    bool blank = true;
    int rowWidth = 0;
    for (const auto& [column, cell] : row.cells) {
      rowWidth = std::max(rowWidth, column + 1);
      if (blank && excelCellHasText(cell)) blank = false;
    }
    width_ = std::max(width_, rowWidth);
    if (blank) return blankRow();
    blanks_ = 0;
    if (tables_.empty() || tables_.back().ended) tables_.emplace_back();
    Table& table = tables_.back();
    if (int(table.rows.size()) >= excel::kMaxRowsPerTable) return;
    std::map<int, QString>& kept = table.rows.emplace_back();
    // A line is at least as long as its own fields and separators.
    keptChars_ += rowWidth;
    for (const auto& [column, cell] : row.cells) {
      if (!excelCellHasText(cell)) {  // a later cell of the same column wins
        if (const auto it = kept.find(column); it != kept.end()) {
          keptChars_ -= it->second.size();
          kept.erase(it);
        }
        continue;
      }
      QString& field = kept[column];
      keptChars_ -= field.size();
      field = excel::csvEscape(excel::cellString(&cell));
      keptChars_ += field.size();
    }
  }

  int tableCount() const { return int(tables_.size()); }
  // The last table ended or holds all the rows it keeps.
  bool lastTableDone() const {
    return tables_.empty() || tables_.back().ended || int(tables_.back().rows.size()) >= excel::kMaxRowsPerTable;
  }
  // No fewer than the characters the kept rows' CSV texts will take.
  qint64 keptChars() const { return keptChars_; }

  // Table `index` as CSV text, written no further than `maxChars` + 1
  // characters (enough to tell that it does not fit).
  QString csv(int index, qint64 maxChars) const {
    QString out;
    for (const std::map<int, QString>& row : tables_[size_t(index)].rows) {
      for (int c = 0; c < width_; ++c) {
        if (c > 0) out += u',';
        const auto it = row.find(c);
        if (it != row.end()) out += it->second;
        if (out.size() > maxChars) return out;
      }
      out += u'\n';
      if (out.size() > maxChars) return out;
    }
    return out;
  }

 private:
  struct Table {
    std::vector<std::map<int, QString>> rows;
    bool ended = false;
  };
  std::vector<Table> tables_;
  int blanks_ = 0;
  int width_ = 0;
  qint64 keptChars_ = 0;
};

const QString kExcelUnpacksTooLarge =
    QStringLiteral("This workbook unpacks to more than 200 MB. Remove unused sheets and try again.");
const QString kExcelTooLargeToRead =
    QStringLiteral("This workbook is too large to read. Remove unused sheets and try again.");

}  // namespace

std::optional<std::vector<ExcelTable>> extractTablesFromBytes(const QByteArray& bytes, std::stop_token stop) {
  using namespace excel;
  if (bytes.size() > kMaxWorkbookBytes) {
    throw ExcelExtractException(QStringLiteral("This workbook is larger than 10 MB. Remove unused sheets and try again."));
  }
  std::optional<XlsxWorkbook> workbook;
  try {
    workbook.emplace(XlsxWorkbook::decode(bytes));
  } catch (const XlsxTooLargeError&) {
    throw ExcelExtractException(kExcelUnpacksTooLarge);
  } catch (const std::exception&) {
    throw ExcelExtractException(QStringLiteral("Could not open the file as an Excel workbook."));
  }
  workbook->limitReading(kMaxElementsRead, kMaxXmlBytesRead);
  std::vector<ExcelTable> tables;
  qint64 total = 0;
  for (const QString& name : workbook->sheetNames()) {
    if (int(tables.size()) >= kMaxTables) break;
    ExcelSheetTables sheet;
    int expected = 0;
    const auto full = [&] {
      if (int(tables.size()) + sheet.tableCount() >= kMaxTables && sheet.lastTableDone()) return true;
      return total + sheet.keptChars() >= kMaxTotalChars;
    };
    std::optional<XlsxWorkbook::ReadEnd> end;
    try {
      end = workbook->readRows(name, [&](const XlsxRow& row) {
        if (stop.stop_requested()) return false;
        // Rows the file leaves out are blank; two are as many as count.
        for (int gap = std::min(row.index - expected, 2); gap > 0; --gap) {
          sheet.blankRow();
          if (full()) return false;
        }
        expected = row.index + 1;
        sheet.row(row);
        return !full();
      });
    } catch (const XlsxTooLargeError&) {
      throw ExcelExtractException(kExcelUnpacksTooLarge);
    }
    if (stop.stop_requested()) return std::nullopt;
    if (!end) continue;
    for (int i = 0; i < sheet.tableCount(); ++i) {
      if (int(tables.size()) >= kMaxTables) break;
      const qint64 room = kMaxTotalChars - total;
      const QString csv = sheet.csv(i, room);
      if (csv.size() <= room) {
        tables.push_back({name, i, csv});
        total += csv.size();
        continue;
      }
      if (room > 0) tables.push_back({name, i, csv.left(room)});
      return tables;
    }
    if (total >= kMaxTotalChars || end == XlsxWorkbook::ReadEnd::LimitReached) break;
  }
  if (tables.empty()) {
    // Nothing found in what the limits let be read says nothing of the rest.
    if (workbook->limitReached()) throw ExcelExtractException(kExcelTooLargeToRead);
    throw ExcelExtractException(QStringLiteral("The workbook appears to be empty or contains no readable data."));
  }
  return tables;
}

std::vector<ExcelTable> extractTablesFromBytes(const QByteArray& bytes) {
  return *extractTablesFromBytes(bytes, std::stop_token());
}

}  // namespace cw
