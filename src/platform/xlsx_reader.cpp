#include "platform/xlsx_reader.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>
#include <vector>
#include <zip.h>

namespace cw {

namespace {

[[noreturn]] void broken(const QString& why) { throw XlsxDecodeError(why); }

QString decodeEscapes(const QString& text);

struct XlsxZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// Column letters of a cell reference ("AB12" -> 27), -1 when absent.
std::pair<int, int> cellPosition(QStringView ref) {
  int col = 0, row = 0;
  qsizetype i = 0;
  bool letters = false;
  while (i < ref.size() && ref[i].isLetter()) {
    col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (col > 16384) return {-1, -1};
    letters = true;
    ++i;
  }
  bool digits = false;
  while (i < ref.size() && ref[i].isDigit()) {
    row = row * 10 + (ref[i].unicode() - '0');
    if (row > 1048576) return {-1, -1};
    digits = true;
    ++i;
  }
  if (!letters || !digits || i != ref.size()) return {-1, -1};
  return {row - 1, col - 1};
}

// The text of an element and its descendants' <t> runs: its own run first,
// then the child runs, in document order.
QString readRuns(QXmlStreamReader& xml) {
  QString out;
  const QStringView top = xml.name();
  const QString end = top.toString();
  int depth = 1;
  while (!xml.atEnd() && depth > 0) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      if (xml.name() == u"t") {
        out += decodeEscapes(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        --depth;
      } else if (xml.name() == u"rPh") {
        xml.skipCurrentElement();  // phonetic hints are not part of the text
        --depth;
      }
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  return out;
}

// Characters XML cannot carry are written as _xHHHH_ ("_x000D_" for a
// carriage return, "_x005F_" for an underscore that would read as one).
QString decodeEscapes(const QString& text) {
  if (!text.contains(QStringLiteral("_x"))) return text;
  static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype last = 0;
  for (auto it = escape.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

QString stripQuotedAndBracketed(const QString& code) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (quoted) {
      if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"') {
      quoted = true;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // the next character is literal (or padding)
    } else if (c == u'[') {
      const qsizetype close = code.indexOf(u']', i);
      if (close < 0) break;
      const QString inside = code.mid(i + 1, close - i - 1).toLower();
      // Elapsed-time codes count as time; colours and conditions do not.
      if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's')) out += inside[0];
      i = close;
    } else {
      out += c.toLower();
    }
  }
  return out;
}

}  // namespace

QString xlsxBuiltInFormatCode(int numFmtId) {
  static const std::map<int, const char*> codes = {
      {0, "General"},       {1, "0"},
      {2, "0.00"},          {3, "#,##0"},
      {4, "#,##0.00"},      {9, "0%"},
      {10, "0.00%"},        {11, "0.00E+00"},
      {12, "# ?/?"},        {13, "# ?\?/??"},
      {14, "mm-dd-yy"},     {15, "d-mmm-yy"},
      {16, "d-mmm"},        {17, "mmm-yy"},
      {18, "h:mm AM/PM"},   {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},         {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"},  {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"},
      {46, "[h]:mm:ss"},    {47, "mmss.0"},
      {48, "##0.0E+0"},     {49, "@"},
  };
  const auto it = codes.find(numFmtId);
  return it == codes.end() ? QString() : QString::fromLatin1(it->second);
}

XlsxFormatKind xlsxFormatKind(int numFmtId, const QString& formatCode) {
  if ((numFmtId >= 14 && numFmtId <= 17) || (numFmtId >= 27 && numFmtId <= 31) || (numFmtId >= 34 && numFmtId <= 36) ||
      (numFmtId >= 50 && numFmtId <= 58))
    return XlsxFormatKind::Date;
  if (numFmtId == 22) return XlsxFormatKind::DateTime;
  if ((numFmtId >= 18 && numFmtId <= 21) || (numFmtId >= 32 && numFmtId <= 33) || (numFmtId >= 45 && numFmtId <= 47))
    return XlsxFormatKind::Time;
  if (formatCode.isEmpty()) return XlsxFormatKind::Number;
  // Only the first section (positive numbers) decides.
  QString code = stripQuotedAndBracketed(formatCode.section(u';', 0, 0));
  code.remove(QStringLiteral("am/pm")).remove(QStringLiteral("a/p"));
  bool hasDate = code.contains(u'y') || code.contains(u'd');
  bool hasTime = code.contains(u'h') || code.contains(u's');
  // "m" is minutes next to hours or seconds, months otherwise.
  for (qsizetype i = 0; i < code.size(); ++i) {
    if (code[i] != u'm') continue;
    const QString before = code.left(i).remove(u' ').remove(u':');
    const QString after = code.mid(i).remove(u'm').remove(u' ').remove(u':');
    const bool minutes = (!before.isEmpty() && before.back() == u'h') || (!after.isEmpty() && after.front() == u's');
    if (minutes) hasTime = true;
    else hasDate = true;
  }
  if (hasDate && hasTime) return XlsxFormatKind::DateTime;
  if (hasDate) return XlsxFormatKind::Date;
  if (hasTime) return XlsxFormatKind::Time;
  return XlsxFormatKind::Number;
}

struct XlsxWorkbook::State {
  std::unique_ptr<zip_t, XlsxZipCloser> archive;
  QByteArray bytes;  // the archive reads from these
  mutable qint64 budget = kMaxUncompressedBytes;
  bool date1904 = false;
  std::vector<std::pair<QString, QString>> sheets;  // name, part path
  QStringList sharedStrings;
  struct CellStyle {
    XlsxFormatKind kind = XlsxFormatKind::Number;
    QString code;
  };
  std::vector<CellStyle> styles;  // by cellXfs index

  std::optional<QByteArray> part(const QString& path) const {
    const QByteArray name = path.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive.get(), name.constData(), 0, &st) != 0) return std::nullopt;
    if (!(st.valid & ZIP_STAT_SIZE) || qint64(st.size) > budget) broken(QStringLiteral("A part is too large: ") + path);
    zip_file_t* f = zip_fopen(archive.get(), name.constData(), 0);
    if (!f) broken(QStringLiteral("A part cannot be opened: ") + path);
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size) broken(QStringLiteral("A part cannot be read: ") + path);
    budget -= qint64(st.size);
    return out;
  }
  QByteArray required(const QString& path) const {
    auto found = part(path);
    if (!found) broken(QStringLiteral("Missing part: ") + path);
    return *found;
  }
};

namespace {

void checkXml(const QXmlStreamReader& xml, const QString& part) {
  if (xml.hasError()) broken(part + QStringLiteral(": ") + xml.errorString());
}

QString resolveTarget(const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  return QStringLiteral("xl/") + target;
}

double cellNumber(const QString& literal, bool* ok) { return literal.trimmed().toDouble(ok); }

XlsxCell serialCell(double serial, XlsxFormatKind kind, bool date1904) {
  XlsxCell cell;
  const double days = std::floor(serial);
  const double fraction = serial - days;
  qint64 ms = std::llround(fraction * 86'400'000.0);
  qint64 dayCount = qint64(days);
  if (ms >= 86'400'000) {
    ms -= 86'400'000;
    ++dayCount;
  }
  QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  // The 1900 system counts a 29 February 1900 that never was.
  if (!date1904 && dayCount < 61) base = QDate(1899, 12, 31);
  cell.date = base.addDays(dayCount);
  cell.time = QTime::fromMSecsSinceStartOfDay(int(ms));
  cell.kind = kind == XlsxFormatKind::Date       ? XlsxCell::Kind::Date
              : kind == XlsxFormatKind::DateTime ? XlsxCell::Kind::DateTime
                                                 : XlsxCell::Kind::Time;
  return cell;
}

}  // namespace

XlsxWorkbook::XlsxWorkbook(std::unique_ptr<State> state) : state_(std::move(state)) {}
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook& XlsxWorkbook::operator=(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook::~XlsxWorkbook() = default;

XlsxWorkbook XlsxWorkbook::decode(const QByteArray& bytes) {
  auto state = std::make_unique<State>();
  state->bytes = bytes;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(state->bytes.constData(), zip_uint64_t(state->bytes.size()), 0, &error);
  zip_t* raw = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!raw) {
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    broken(QStringLiteral("Not a zip archive"));
  }
  zip_error_fini(&error);
  state->archive.reset(raw);

  // Sheets and where their parts are.
  std::map<QString, QString> targets;
  {
    QXmlStreamReader xml(state->required(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"Relationship") {
        targets[xml.attributes().value(QStringLiteral("Id")).toString()] =
            resolveTarget(xml.attributes().value(QStringLiteral("Target")).toString());
      }
    }
    checkXml(xml, QStringLiteral("workbook relationships"));
  }
  {
    QXmlStreamReader xml(state->required(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"workbookPr") {
        const QStringView v = xml.attributes().value(QStringLiteral("date1904"));
        state->date1904 = v == u"1" || v == u"true";
      } else if (xml.name() == u"sheet") {
        QString rid;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
          if (a.name() == u"id") rid = a.value().toString();  // r:id in any prefix
        }
        const auto it = targets.find(rid);
        if (it == targets.end()) broken(QStringLiteral("A sheet has no part"));
        state->sheets.emplace_back(xml.attributes().value(QStringLiteral("name")).toString(), it->second);
      }
    }
    checkXml(xml, QStringLiteral("workbook"));
  }
  if (const auto shared = state->part(QStringLiteral("xl/sharedStrings.xml"))) {
    QXmlStreamReader xml(*shared);
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"si") state->sharedStrings << readRuns(xml);
    }
    checkXml(xml, QStringLiteral("shared strings"));
  }
  if (const auto styles = state->part(QStringLiteral("xl/styles.xml"))) {
    std::map<int, QString> codes;
    QXmlStreamReader xml(*styles);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"numFmt") {
        codes[xml.attributes().value(QStringLiteral("numFmtId")).toInt()] =
            xml.attributes().value(QStringLiteral("formatCode")).toString();
      } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
        inCellXfs = true;
      } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
        inCellXfs = false;
      } else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
        const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
        const auto code = codes.find(id);
        const QString custom = code == codes.end() ? QString() : code->second;
        const QString shown = custom.isEmpty() ? xlsxBuiltInFormatCode(id) : custom;
        state->styles.push_back({xlsxFormatKind(id, custom), shown.isEmpty() ? QStringLiteral("General") : shown});
      }
    }
    checkXml(xml, QStringLiteral("styles"));
  }
  return XlsxWorkbook(std::move(state));
}

QStringList XlsxWorkbook::sheetNames() const {
  QStringList names;
  for (const auto& [name, path] : state_->sheets) names << name;
  return names;
}

bool XlsxWorkbook::uses1904Dates() const { return state_->date1904; }

std::optional<XlsxSheet> XlsxWorkbook::sheet(const QString& name) const {
  const auto found = std::find_if(state_->sheets.begin(), state_->sheets.end(),
                                  [&](const auto& s) { return s.first == name; });
  if (found == state_->sheets.end()) return std::nullopt;
  XlsxSheet sheet;
  sheet.name = name;
  QXmlStreamReader xml(state_->required(found->second));
  int nextRow = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"row") {
      const QStringView r = xml.attributes().value(QStringLiteral("r"));
      if (!r.isEmpty()) {
        const int n = r.toInt();
        if (n < 1 || n > 1048576) broken(QStringLiteral("A row number is out of range"));
        nextRow = n - 1;
      }
      int nextColumn = 0;
      const int rowIndex = nextRow++;
      // Cells of this row.
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"row") break;
        if (!xml.isStartElement() || xml.name() != u"c") continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        int column = nextColumn;
        int row = rowIndex;
        if (attrs.hasAttribute(QStringLiteral("r"))) {
          const auto [pr, pc] = cellPosition(attrs.value(QStringLiteral("r")));
          if (pr < 0) broken(QStringLiteral("A cell reference is malformed"));
          row = pr;
          column = pc;
        }
        nextColumn = column + 1;
        const QString type = attrs.value(QStringLiteral("t")).toString();
        const int style = attrs.value(QStringLiteral("s")).toInt();
        std::optional<QString> value, formula, inlineText;
        while (!xml.atEnd()) {
          xml.readNext();
          if (xml.isEndElement() && xml.name() == u"c") break;
          if (!xml.isStartElement()) continue;
          if (xml.name() == u"v") value = xml.readElementText();
          else if (xml.name() == u"f") formula = xml.readElementText();
          else if (xml.name() == u"is") inlineText = readRuns(xml);
        }
        const State::CellStyle* cellStyle =
            style >= 0 && size_t(style) < state_->styles.size() ? &state_->styles[size_t(style)] : nullptr;
        XlsxCell cell;
        bool have = true;
        if (formula) {
          cell.kind = XlsxCell::Kind::Formula;
          cell.text = *formula;
          if (value && !value->isEmpty()) cell.cachedValue = *value;
        } else if (type == u"inlineStr") {
          cell.text = inlineText.value_or(QString());
        } else if (type == u"s") {
          bool ok = false;
          const int index = value.value_or(QString()).toInt(&ok);
          if (!ok || index < 0 || index >= state_->sharedStrings.size()) broken(QStringLiteral("A shared string is missing"));
          cell.text = state_->sharedStrings.at(index);
        } else if (type == u"str" || type == u"e") {
          cell.text = value.value_or(QString());  // an error cell reads as its code ("#DIV/0!")
        } else if (type == u"b") {
          cell.kind = XlsxCell::Kind::Boolean;
          cell.boolean = value.value_or(QString()).trimmed() == u"1";
        } else if (type == u"d") {
          const QString iso = value.value_or(QString()).trimmed();
          const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
          if (iso.contains(u'T') && dt.isValid()) {
            cell.kind = XlsxCell::Kind::DateTime;
            cell.date = dt.date();
            cell.time = dt.time();
          } else if (const QDate d = QDate::fromString(iso, Qt::ISODate); d.isValid()) {
            cell.kind = XlsxCell::Kind::Date;
            cell.date = d;
          } else {
            cell.text = iso;
          }
        } else if (value) {
          bool ok = false;
          const double number = cellNumber(*value, &ok);
          if (!ok) broken(QStringLiteral("A number cell is malformed"));
          const XlsxFormatKind kind = cellStyle ? cellStyle->kind : XlsxFormatKind::Number;
          if (kind != XlsxFormatKind::Number && std::isfinite(number) && number >= 0 && number < 2958466) {
            cell = serialCell(number, kind, state_->date1904);
            cell.real = number;  // the serial as stored
          } else {
            const QString literal = value->trimmed();
            const bool whole = !literal.contains(u'.') && !literal.contains(u'e') && !literal.contains(u'E');
            bool intOk = false;
            const qint64 integer = literal.toLongLong(&intOk);
            if (whole && intOk) {
              cell.kind = XlsxCell::Kind::Integer;
              cell.integer = integer;
            } else {
              cell.kind = XlsxCell::Kind::Real;
              cell.real = number;
            }
          }
        } else {
          have = false;  // a styled but empty cell
        }
        if (!have) continue;
        if (cellStyle) cell.numberFormat = cellStyle->code;
        sheet.rows[row][column] = std::move(cell);
        sheet.rowCount = std::max(sheet.rowCount, row + 1);
        sheet.columnCount = std::max(sheet.columnCount, column + 1);
      }
    }
  }
  checkXml(xml, QStringLiteral("sheet ") + name);
  return sheet;
}

}  // namespace cw
