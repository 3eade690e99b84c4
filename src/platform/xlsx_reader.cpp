#include "platform/xlsx_reader.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <zip.h>

namespace cw {

// Kept out of the anonymous namespace: the workbook state holds them.
namespace xlsx_reading {

// What the readings of a workbook may still look at: XML elements and
// inflated bytes. A negative count is no limit.
struct XlsxAllowance {
  qint64 elements = -1;
  qint64 bytes = -1;
  bool spent = false;

  // Counts `count` more elements; false once fewer are left.
  bool take(qint64 count = 1) {
    if (elements < 0) return true;
    if (elements < count) {
      elements = 0;
      spent = true;
      return false;
    }
    elements -= count;
    return true;
  }
};

// Named, not anonymous: the workbook's state holds one.
struct XlsxZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace xlsx_reading

using xlsx_reading::XlsxAllowance;

namespace {

[[noreturn]] void broken(const QString& why) { throw XlsxDecodeError(why); }
[[noreturn]] void xlsxPartTooLarge(const QString& part) { throw XlsxTooLargeError(QStringLiteral("A part is too large: ") + part); }

QString decodeEscapes(const QString& text);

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
// then the child runs, in document order. Stops where the allowance ends.
QString readRuns(QXmlStreamReader& xml, XlsxAllowance& allowance) {
  QString out;
  int depth = 1;
  while (!xml.atEnd() && depth > 0) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (!allowance.take()) break;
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

namespace xlsx_reading {

// A part inflated as it is read. `inflateLeft` caps what all parts of the
// workbook inflate together; the allowance, when given, what this reading
// may still take.
class XlsxPartDevice : public QIODevice {
 public:
  XlsxPartDevice(zip_file_t* file, qint64& inflateLeft, XlsxAllowance* allowance)
      : file_(file), inflateLeft_(inflateLeft), allowance_(allowance) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  ~XlsxPartDevice() override { zip_fclose(file_); }
  bool isSequential() const override { return true; }
  bool failed() const { return failed_; }
  bool overCap() const { return overCap_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (allowance_ && allowance_->bytes >= 0) {
      if (allowance_->bytes == 0) {
        allowance_->spent = true;
        return -1;
      }
      maxSize = std::min(maxSize, allowance_->bytes);
    }
    const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
    if (n < 0) {
      failed_ = true;
      return -1;
    }
    if (n > inflateLeft_) {
      overCap_ = true;
      return -1;
    }
    inflateLeft_ -= n;
    if (allowance_ && allowance_->bytes >= 0) allowance_->bytes -= n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  zip_file_t* file_;
  qint64& inflateLeft_;
  XlsxAllowance* allowance_;
  bool failed_ = false;
  bool overCap_ = false;
};

}  // namespace xlsx_reading

using xlsx_reading::XlsxPartDevice;

namespace {

// After a streamed part's reader stopped: the cap, a broken inflate or bad
// XML are errors; a spent allowance is not.
void checkStreamedPart(const XlsxPartDevice& device, const QXmlStreamReader& xml, const XlsxAllowance& allowance,
                       const QString& part) {
  if (device.overCap()) xlsxPartTooLarge(part);
  if (device.failed()) broken(QStringLiteral("A part cannot be read: ") + part);
  if (allowance.spent) return;
  if (xml.hasError()) broken(part + QStringLiteral(": ") + xml.errorString());
}

}  // namespace

struct XlsxWorkbook::State {
  std::unique_ptr<zip_t, xlsx_reading::XlsxZipCloser> archive;
  QByteArray bytes;  // the archive reads from these
  mutable qint64 inflateLeft = kMaxUncompressedBytes;
  mutable XlsxAllowance allowance;
  bool date1904 = false;
  bool describedInPart = false;  // the describing parts' allowance ran out
  std::vector<std::pair<QString, QString>> sheets;  // name, part path
  QHash<QString, size_t> sheetByName;                // the first sheet of each name
  struct CellStyle {
    XlsxFormatKind kind = XlsxFormatKind::Number;
    QString code;
  };
  std::vector<CellStyle> styles;  // by cellXfs index

  // The shared strings, parsed only as far as a read cell needs them.
  bool hasSharedStrings = false;
  mutable std::unique_ptr<XlsxPartDevice> sharedDevice;
  mutable std::unique_ptr<QXmlStreamReader> sharedXml;
  mutable QStringList sharedStrings;
  mutable bool sharedEnded = false;

  static QString sharedStringsPath() { return QStringLiteral("xl/sharedStrings.xml"); }

  // The part's size as the archive states it; none when it is absent.
  std::optional<zip_uint64_t> statedSize(const QString& path) const {
    const QByteArray name = path.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive.get(), name.constData(), 0, &st) != 0) return std::nullopt;
    if (!(st.valid & ZIP_STAT_SIZE) || qint64(st.size) > inflateLeft) xlsxPartTooLarge(path);
    return st.size;
  }

  // A part inflated as it is read, within `within` (the reading allowance
  // when none is given).
  std::unique_ptr<XlsxPartDevice> stream(const QString& path, XlsxAllowance* within = nullptr) const {
    if (!statedSize(path)) broken(QStringLiteral("Missing part: ") + path);
    const QByteArray name = path.toUtf8();
    zip_file_t* f = zip_fopen(archive.get(), name.constData(), 0);
    if (!f) broken(QStringLiteral("A part cannot be opened: ") + path);
    return std::make_unique<XlsxPartDevice>(f, inflateLeft, within ? within : &allowance);
  }

  // A part that describes the workbook, read as a stream: every start and
  // end element goes to `visit`, which answers whether to go on. Reading ends
  // where it is once `within` is spent, and what was read stands. False when
  // the part is absent.
  bool scan(const QString& path, XlsxAllowance& within, const QString& label,
            const std::function<bool(const QXmlStreamReader&)>& visit) const {
    if (!statedSize(path)) return false;
    const std::unique_ptr<XlsxPartDevice> device = stream(path, &within);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && !within.take()) return true;
      if ((xml.isStartElement() || xml.isEndElement()) && !visit(xml)) return true;
    }
    checkStreamedPart(*device, xml, within, label);
    return true;
  }

  // The shared string at `index`, read on as far as needed. None when the
  // allowance ran out first; XlsxDecodeError when the part holds fewer.
  const QString* sharedString(qsizetype index) const {
    const auto missing = [] { broken(QStringLiteral("A shared string is missing")); };
    if (!hasSharedStrings || index < 0) missing();
    if (!sharedXml) {
      sharedDevice = stream(sharedStringsPath());
      sharedXml = std::make_unique<QXmlStreamReader>(sharedDevice.get());
    }
    QXmlStreamReader& xml = *sharedXml;
    while (sharedStrings.size() <= index && !sharedEnded) {
      xml.readNext();
      if (xml.isStartElement()) {
        if (!allowance.take()) return nullptr;
        if (xml.name() == u"si") {
          QString text = readRuns(xml, allowance);
          if (allowance.spent) return nullptr;
          sharedStrings << std::move(text);
        }
      }
      if (xml.atEnd()) {
        sharedEnded = true;
        checkStreamedPart(*sharedDevice, xml, allowance, QStringLiteral("shared strings"));
        if (allowance.spent) return nullptr;
      }
    }
    if (index >= sharedStrings.size()) missing();
    return &sharedStrings.at(index);
  }
};

namespace {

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

// The cell types a `t` attribute names.
enum class XlsxCellType { Number, InlineString, Shared, Str, Error, Boolean, IsoDate };

XlsxCellType cellTypeOf(QStringView t) {
  if (t == u"inlineStr") return XlsxCellType::InlineString;
  if (t == u"s") return XlsxCellType::Shared;
  if (t == u"str") return XlsxCellType::Str;
  if (t == u"e") return XlsxCellType::Error;
  if (t == u"b") return XlsxCellType::Boolean;
  if (t == u"d") return XlsxCellType::IsoDate;
  return XlsxCellType::Number;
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

  // The describing parts share one allowance of their own: a part that lists
  // millions of links, sheets or formats costs what a real workbook's does.
  XlsxAllowance describing{kMaxDescribingElements, kMaxDescribingBytes, false};
  const auto required = [&](const QString& path, const QString& label,
                            const std::function<bool(const QXmlStreamReader&)>& visit) {
    if (!state->scan(path, describing, label, visit)) broken(QStringLiteral("Missing part: ") + path);
  };

  // Sheets and where their parts are.
  std::map<QString, QString> targets;
  required(QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("workbook relationships"),
           [&](const QXmlStreamReader& xml) {
             if (xml.isStartElement() && xml.name() == u"Relationship") {
               // A link, like a sheet, costs what opening a sheet does.
               if (!describing.take(kElementsPerSheetOpened - 1)) return false;
               targets[xml.attributes().value(QStringLiteral("Id")).toString()] =
                   resolveTarget(xml.attributes().value(QStringLiteral("Target")).toString());
             }
             return true;
           });
  required(QStringLiteral("xl/workbook.xml"), QStringLiteral("workbook"), [&](const QXmlStreamReader& xml) {
    if (!xml.isStartElement()) return true;
    if (xml.name() == u"workbookPr") {
      const QStringView v = xml.attributes().value(QStringLiteral("date1904"));
      state->date1904 = v == u"1" || v == u"true";
    } else if (xml.name() == u"sheet") {
      if (!describing.take(kElementsPerSheetOpened - 1)) return false;
      QString rid;
      for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == u"id") rid = a.value().toString();  // r:id in any prefix
      }
      const auto it = targets.find(rid);
      if (it == targets.end()) broken(QStringLiteral("A sheet has no part"));
      QString name = xml.attributes().value(QStringLiteral("name")).toString();
      if (!state->sheetByName.contains(name)) state->sheetByName.insert(name, state->sheets.size());
      state->sheets.emplace_back(std::move(name), it->second);
    }
    return true;
  });
  state->hasSharedStrings = state->statedSize(State::sharedStringsPath()).has_value();
  {
    std::map<int, QString> codes;
    // Each format's kind is worked out once, however many cells use it.
    std::map<int, State::CellStyle> byFormat;
    bool inCellXfs = false;
    state->scan(QStringLiteral("xl/styles.xml"), describing, QStringLiteral("styles"), [&](const QXmlStreamReader& xml) {
      if (xml.isStartElement() && xml.name() == u"numFmt") {
        codes[xml.attributes().value(QStringLiteral("numFmtId")).toInt()] =
            xml.attributes().value(QStringLiteral("formatCode")).toString();
      } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
        inCellXfs = true;
      } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
        return false;  // nothing after the cell formats is used
      } else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
        const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
        auto known = byFormat.find(id);
        if (known == byFormat.end()) {
          const auto code = codes.find(id);
          const QString custom = code == codes.end() ? QString() : code->second;
          const QString shown = custom.isEmpty() ? xlsxBuiltInFormatCode(id) : custom;
          known = byFormat
                      .emplace(id, State::CellStyle{xlsxFormatKind(id, custom),
                                                    shown.isEmpty() ? QStringLiteral("General") : shown})
                      .first;
        }
        state->styles.push_back(known->second);
      }
      return true;
    });
  }
  state->describedInPart = describing.spent;
  return XlsxWorkbook(std::move(state));
}

QStringList XlsxWorkbook::sheetNames() const {
  QStringList names;
  for (const auto& [name, path] : state_->sheets) names << name;
  return names;
}

bool XlsxWorkbook::uses1904Dates() const { return state_->date1904; }

bool XlsxWorkbook::limitReached() const { return state_->describedInPart || state_->allowance.spent; }

void XlsxWorkbook::limitReading(qint64 elements, qint64 bytes) {
  state_->allowance = {std::max<qint64>(elements, 0), std::max<qint64>(bytes, 0), false};
}

std::optional<XlsxWorkbook::ReadEnd> XlsxWorkbook::readRows(const QString& name, const RowVisitor& visit) const {
  const auto found = state_->sheetByName.constFind(name);
  if (found == state_->sheetByName.cend()) return std::nullopt;
  XlsxAllowance& allowance = state_->allowance;
  // Opening a part costs more than reading an element: a workbook of many
  // empty sheets is read no further than one of few full ones.
  if (allowance.spent || !allowance.take(kElementsPerSheetOpened)) return ReadEnd::LimitReached;
  const std::unique_ptr<XlsxPartDevice> device = state_->stream(state_->sheets[*found].second);
  QXmlStreamReader xml(device.get());
  const QString part = QStringLiteral("sheet ") + name;
  XlsxRow row;
  int nextRow = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    // Nothing after the rows is needed.
    if (xml.isEndElement() && xml.name() == u"sheetData") return ReadEnd::Finished;
    if (!xml.isStartElement()) continue;
    if (!allowance.take()) return ReadEnd::LimitReached;
    if (xml.name() != u"row") continue;
    std::optional<int> rowNumber;
    if (const QStringView r = xml.attributes().value(QStringLiteral("r")); !r.isEmpty()) {
      const int n = r.toInt();
      if (n < 1 || n > 1048576) broken(QStringLiteral("A row number is out of range"));
      rowNumber = n - 1;
    }
    row.cells.clear();
    std::optional<int> firstCellRow;
    int nextColumn = 0;
    // Cells of this row.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == u"row") break;
      if (!xml.isStartElement()) continue;
      if (!allowance.take()) return ReadEnd::LimitReached;
      if (xml.name() != u"c") continue;
      const QXmlStreamAttributes attrs = xml.attributes();
      int column = nextColumn;
      if (attrs.hasAttribute(QStringLiteral("r"))) {
        const auto [pr, pc] = cellPosition(attrs.value(QStringLiteral("r")));
        if (pr < 0) broken(QStringLiteral("A cell reference is malformed"));
        if (!firstCellRow) firstCellRow = pr;
        column = pc;
      }
      nextColumn = column + 1;
      const XlsxCellType type = cellTypeOf(attrs.value(QStringLiteral("t")));
      const int style = attrs.value(QStringLiteral("s")).toInt();
      std::optional<QString> value, formula, inlineText;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"c") break;
        if (!xml.isStartElement()) continue;
        if (!allowance.take()) return ReadEnd::LimitReached;
        if (xml.name() == u"v") value = xml.readElementText();
        else if (xml.name() == u"f") formula = xml.readElementText();
        else if (xml.name() == u"is") inlineText = readRuns(xml, allowance);
        if (allowance.spent) return ReadEnd::LimitReached;
      }
      if (xml.atEnd()) break;  // cut short: the checks below decide
      const State::CellStyle* cellStyle =
          style >= 0 && size_t(style) < state_->styles.size() ? &state_->styles[size_t(style)] : nullptr;
      XlsxCell cell;
      bool have = true;
      if (formula) {
        cell.kind = XlsxCell::Kind::Formula;
        cell.text = *formula;
        if (value && !value->isEmpty()) cell.cachedValue = *value;
      } else if (type == XlsxCellType::InlineString) {
        cell.text = inlineText.value_or(QString());
      } else if (type == XlsxCellType::Shared) {
        bool ok = false;
        const int index = value.value_or(QString()).toInt(&ok);
        if (!ok) broken(QStringLiteral("A shared string is missing"));
        const QString* text = state_->sharedString(index);
        if (!text) return ReadEnd::LimitReached;
        cell.text = *text;
      } else if (type == XlsxCellType::Str || type == XlsxCellType::Error) {
        cell.text = value.value_or(QString());  // an error cell reads as its code ("#DIV/0!")
      } else if (type == XlsxCellType::Boolean) {
        cell.kind = XlsxCell::Kind::Boolean;
        cell.boolean = value.value_or(QString()).trimmed() == u"1";
      } else if (type == XlsxCellType::IsoDate) {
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
      row.cells.emplace_back(column, std::move(cell));
    }
    if (xml.atEnd()) break;  // a row cut short is not handed on
    row.index = rowNumber ? *rowNumber : firstCellRow ? *firstCellRow : nextRow;
    nextRow = row.index + 1;
    if (!visit(row)) return ReadEnd::Stopped;
  }
  checkStreamedPart(*device, xml, allowance, part);
  if (allowance.spent) return ReadEnd::LimitReached;
  return ReadEnd::Finished;
}

std::optional<XlsxSheet> XlsxWorkbook::sheet(const QString& name) const {
  XlsxSheet sheet;
  sheet.name = name;
  const std::optional<ReadEnd> end = readRows(name, [&sheet](const XlsxRow& row) {
    for (const auto& [column, cell] : row.cells) {
      sheet.rows[row.index][column] = cell;
      sheet.columnCount = std::max(sheet.columnCount, column + 1);
      sheet.rowCount = std::max(sheet.rowCount, row.index + 1);
    }
    return true;
  });
  if (!end) return std::nullopt;
  return sheet;
}

}  // namespace cw
