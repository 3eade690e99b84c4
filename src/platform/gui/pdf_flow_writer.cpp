/*
 * Lays out text, paragraphs and tables down a page and gives the result as PDF bytes. Each block
 * is measured first, then keepTogether() turns the page if the block is too tall for the rest,
 * then it is drawn at y_ and y_ moves down by its height. startPage() sets y_ and bottom_ from the
 * space the header and footer took, and remaining() is the difference. finish() ends the flow and,
 * when there is an author, passes the bytes through withDocumentInfo().
 */
#include "platform/gui/pdf_flow_writer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <numeric>

#include "base/errors.h"

namespace cw {
namespace {

// Shared by measuring and drawing: with different flags the text could wrap differently from the
// height reserved for it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

QFont PdfFlowWriter::fontOf(const PdfTextStyle& style) {
  QFont f;
  f.setPointSizeF(style.pointSize);
  f.setBold(style.bold);
  return f;
}

PdfFlowWriter::PdfFlowWriter(Band header, Band footer, PdfFlowStyle style, PdfDocumentInfo info)
    : style_(std::move(style)),
      info_(std::move(info)),
      buffer_(std::make_unique<QBuffer>()),
      header_(std::move(header)),
      footer_(std::move(footer)) {
  buffer_->open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(buffer_.get());
  // At 72 dots per inch one painter unit is one point. The page layout has no margins of its own
  // because style_.margin is added to each position.
  writer_->setResolution(72);
  writer_->setPageLayout(
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  // Written when the first page starts, so set before it.
  writer_->setTitle(info_.title);
  writer_->setCreator(info_.author);
  if (!painter_.begin(writer_.get())) throw StateError(QStringLiteral("The PDF writer could not start a page"));
  startPage();
}

PdfFlowWriter::~PdfFlowWriter() {
  // After finish() the painter is already inactive; this ends it for a flow given up early.
  if (painter_.isActive()) painter_.end();
}

qreal PdfFlowWriter::remaining() const { return bottom_ - y_; }

void PdfFlowWriter::startPage() {
  // Both bands get the same full area between the margins, so the footer callback has to find the
  // bottom edge itself. With a margin of 36, a footer of 20 and a header of 50, bottom_ is 792 -
  // 36 - 20 = 736, y_ is 86 and 650 points remain.
  const QRectF area(style_.margin, style_.margin, contentWidth(), kPageHeight - 2 * style_.margin);
  // The save and restore pairs keep a callback's pen, font or transform out of the other band and
  // the flow.
  painter_.save();
  const qreal footerHeight = footer_ ? footer_(painter_, area) : 0;
  painter_.restore();
  bottom_ = kPageHeight - style_.margin - footerHeight;
  painter_.save();
  const qreal headerHeight = header_ ? header_(painter_, area) : 0;
  painter_.restore();
  y_ = style_.margin + headerHeight;
}

void PdfFlowWriter::newPage() {
  if (!writer_->newPage()) throw StateError(QStringLiteral("The PDF writer could not add a page"));
  startPage();
}

// A gap never turns the page: it stops at bottom_, so spacing after the last block is not carried
// over to the next page.
void PdfFlowWriter::gap(qreal points) { y_ = std::min(y_ + points, bottom_); }

void PdfFlowWriter::keepTogether(qreal points) {
  // A block exactly as high as the space left still stays on this page.
  if (points > remaining()) newPage();
}

qreal PdfFlowWriter::textHeight(const QString& text, const PdfTextStyle& style) const {
  // Measured against the writer, not the screen, so the metrics match what the painter draws. The
  // height of 1e6 leaves the wrapped text unlimited room.
  const QFontMetricsF fm(fontOf(style), writer_.get());
  return fm.boundingRect(QRectF(0, 0, contentWidth(), 1e6), kTextFlags, text).height();
}

void PdfFlowWriter::text(const QString& text, const PdfTextStyle& style, qreal spaceAfter) {
  const qreal h = textHeight(text, style);
  keepTogether(h);
  painter_.setFont(fontOf(style));
  painter_.setPen(style.color);
  painter_.drawText(QRectF(style_.margin, y_, contentWidth(), h), kTextFlags, text);
  y_ += h;
  gap(spaceAfter);
}

std::vector<qreal> PdfFlowWriter::columnWidths(const PdfTable& table) const {
  const size_t n = table.columns.size();
  std::vector<qreal> weights(n, 1.0);
  // Given ratios count only when there is one for each column; otherwise the content decides.
  if (table.ratios.size() == n) {
    weights = table.ratios;
  } else {
    // By content: the widest text of each column, padding included.
    const QFontMetricsF plain(fontOf({style_.tableFontSize, false}), writer_.get());
    const QFontMetricsF bold(fontOf({style_.tableFontSize, true}), writer_.get());
    for (size_t c = 0; c < n; ++c) {
      qreal w = bold.horizontalAdvance(table.columns[c]);
      for (const PdfTableRow& r : table.rows)
        if (c < r.cells.size()) w = std::max(w, (r.bold ? bold : plain).horizontalAdvance(r.cells[c].text));
      weights[c] = w + 2 * style_.cellPadX;
    }
  }
  const qreal sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  std::vector<qreal> widths;
  // Scales the weights to fill the content width exactly: weights 60 and 180 over 540 points give
  // 135 and 405. If they add up to zero, the columns are equal, which avoids a division by zero.
  for (qreal w : weights) widths.push_back(sum > 0 ? w / sum * contentWidth() : contentWidth() / qreal(n));
  return widths;
}

qreal PdfFlowWriter::rowHeight(const std::vector<PdfCell>& cells, const std::vector<qreal>& widths, bool bold) const {
  const QFontMetricsF fm(fontOf({style_.tableFontSize, bold}), writer_.get());
  // Starting from one line's height keeps a row with no cells or only empty ones from collapsing.
  qreal h = fm.height();
  // Cells beyond the last column are ignored here and in drawRow(). The floor of 1 keeps the
  // wrapping width positive when a column is narrower than its padding.
  for (size_t c = 0; c < cells.size() && c < widths.size(); ++c)
    h = std::max(
        h, fm.boundingRect(QRectF(0, 0, std::max<qreal>(1, widths[c] - 2 * style_.cellPadX), 1e6), kTextFlags, cells[c].text)
               .height());
  return h + 2 * style_.cellPadY;
}

void PdfFlowWriter::drawRow(const std::vector<PdfCell>& cells, const std::vector<qreal>& widths, qreal height,
                            bool bold, const QColor* band) {
  painter_.setFont(fontOf({style_.tableFontSize, bold}));
  qreal x = style_.margin;
  // Goes by columns, not cells, so a short row still gets its empty boxes. Band, border and text
  // are drawn in that order, each over the one before.
  for (size_t c = 0; c < widths.size(); ++c) {
    const QRectF cell(x, y_, widths[c], height);
    if (band) painter_.fillRect(cell, *band);
    painter_.setPen(QPen(style_.gridColor, style_.gridWidth));
    painter_.drawRect(cell);
    if (c < cells.size()) {
      painter_.setPen(cells[c].color ? QColor::fromString(*cells[c].color) : QColor(Qt::black));
      painter_.drawText(cell.adjusted(style_.cellPadX, style_.cellPadY, -style_.cellPadX, -style_.cellPadY), kTextFlags, cells[c].text);
    }
    x += widths[c];
  }
  y_ += height;
}

qreal PdfFlowWriter::tableStartHeight(const PdfTable& table) const {
  const std::vector<qreal> widths = columnWidths(table);
  std::vector<PdfCell> titles(table.columns.begin(), table.columns.end());
  qreal h = rowHeight(titles, widths, true);
  if (!table.rows.empty()) h += rowHeight(table.rows.front().cells, widths, table.rows.front().bold);
  return h;
}

void PdfFlowWriter::table(const PdfTable& table) {
  const std::vector<qreal> widths = columnWidths(table);
  const std::vector<PdfCell> titles(table.columns.begin(), table.columns.end());
  // Reserves the titles and first row together, so the titles are not left alone at the foot of a
  // page. Later rows move one by one, each as a whole.
  keepTogether(tableStartHeight(table));
  drawRow(titles, widths, rowHeight(titles, widths, true), true, &style_.headerBand);
  for (const PdfTableRow& r : table.rows) {
    const qreal h = rowHeight(r.cells, widths, r.bold);
    keepTogether(h);
    drawRow(r.cells, widths, h, r.bold, nullptr);
  }
}

namespace {

// The runs as a text document laid out at the writer's resolution.
std::unique_ptr<QTextDocument> runDocument(const std::vector<PdfRun>& runs, qreal width, QPaintDevice* device) {
  auto doc = std::make_unique<QTextDocument>();
  doc->documentLayout()->setPaintDevice(device);
  // Qt's default document margin would inset the text and add to the measured height.
  doc->setDocumentMargin(0);
  doc->setTextWidth(width);
  QTextCursor cursor(doc.get());
  for (const PdfRun& r : runs) {
    QTextCharFormat f;
    f.setFont(PdfFlowWriter::fontOf(r.style));
    f.setForeground(r.style.color);
    cursor.insertText(r.text, f);
  }
  return doc;
}

}  // namespace

qreal PdfFlowWriter::paragraphHeight(const std::vector<PdfRun>& runs) const {
  return runDocument(runs, contentWidth(), writer_.get())->size().height();
}

void PdfFlowWriter::paragraph(const std::vector<PdfRun>& runs, qreal spaceAfter, std::optional<qreal> maxHeight) {
  std::vector<PdfRun> fitted = runs;
  // Only the last run is shortened; the runs before it stay whole.
  if (maxHeight && paragraphHeight(fitted) > *maxHeight && !fitted.empty()) {
    // The longest start of the last run that still fits with "…" after it.
    const QString whole = runs.back().text;
    qsizetype lo = 0;
    qsizetype hi = whole.size();
    while (lo < hi) {
      // Rounded up so that the range always shrinks: with lo 3 and hi 4, mid is 4, and the next
      // step gives lo 4 or hi 3. Rounded down, mid would be 3 and a fitting text would leave lo at
      // 3 forever.
      const qsizetype mid = (lo + hi + 1) / 2;
      fitted.back().text = whole.left(mid) + QChar(0x2026);
      if (paragraphHeight(fitted) <= *maxHeight) lo = mid;
      else hi = mid - 1;
    }
    fitted.back().text = whole.left(lo) + QChar(0x2026);
    // Measured again because lo may be 0, a length the search never tries. If the earlier runs and
    // "…" are still too tall, nothing is drawn and y_ stays, without spaceAfter.
    if (paragraphHeight(fitted) > *maxHeight) return;
  }
  auto doc = runDocument(fitted, contentWidth(), writer_.get());
  const qreal h = doc->size().height();
  keepTogether(h);
  painter_.save();
  // The document draws from its own origin, so the painter is moved to the flow's position.
  painter_.translate(style_.margin, y_);
  doc->drawContents(&painter_);
  painter_.restore();
  y_ += h;
  gap(spaceAfter);
}

QByteArray PdfFlowWriter::finish() {
  // Ending the painter completes the PDF in the buffer, so it comes before the bytes are read. The
  // writer is then gone, so nothing can be measured or drawn afterwards.
  if (painter_.isActive() && !painter_.end()) throw StateError(QStringLiteral("The PDF writer could not finish"));
  writer_.reset();
  buffer_->close();
  return info_.author.isEmpty() ? buffer_->data() : withDocumentInfo(buffer_->data(), info_);
}

namespace {

// A PDF text string in UTF-16 with its byte-order mark, as hex: nothing in it
// needs escaping.
QByteArray pdfHexText(const QString& text) {
  // Each UTF-16 unit is written high byte first: "A" becomes <FEFF0041>. A character outside the
  // basic plane passes through as its two surrogates.
  QByteArray utf16("\xFE\xFF", 2);
  for (const QChar c : text) {
    utf16.append(char(c.unicode() >> 8));
    utf16.append(char(c.unicode() & 0xFF));
  }
  return '<' + utf16.toHex().toUpper() + '>';
}

}  // namespace

QByteArray PdfFlowWriter::withDocumentInfo(const QByteArray& pdf, const PdfDocumentInfo& info) {
  // The last trailer names the information dictionary and the newest table.
  static const QRegularExpression trailer(
      QStringLiteral("^trailer\\s*<<(.*)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression sizeKey(QStringLiteral("/Size\\s+(\\d+)"));
  static const QRegularExpression infoKey(QStringLiteral("/Info\\s+(\\d+)\\s+(\\d+)\\s+R"));
  static const QRegularExpression rootKey(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
  static const QRegularExpression created(QStringLiteral("/CreationDate\\s*\\((D:[0-9Z+'-]*)\\)"));
  // The original bytes are only appended to, never changed, so the offsets in their own table stay
  // valid.
  const qsizetype last = pdf.lastIndexOf("trailer");
  if (last < 0) return pdf;
  const QRegularExpressionMatch t = trailer.match(QString::fromLatin1(pdf.mid(last)));
  if (!t.hasMatch()) return pdf;
  const QString dict = t.captured(1);
  const QRegularExpressionMatch size = sizeKey.match(dict), infoRef = infoKey.match(dict), root = rootKey.match(dict);
  if (!size.hasMatch() || !infoRef.hasMatch() || !root.hasMatch()) return pdf;
  const QByteArray number = infoRef.captured(1).toLatin1(), generation = infoRef.captured(2).toLatin1();

  // A new version of the information dictionary, then a table and trailer
  // that point to it and back to the original table.
  QByteArray out = pdf;
  if (!out.endsWith('\n')) out += '\n';
  // Taken after the line break, because the table entry must point at the object number itself.
  const qsizetype objectAt = out.size();
  // Reusing the number and generation makes this object replace the old dictionary for readers,
  // which look in the newest table first.
  out += number + ' ' + generation + " obj\n<<\n";
  if (!info.title.isEmpty()) out += "/Title " + pdfHexText(info.title) + '\n';
  if (!info.author.isEmpty())
    out += "/Author " + pdfHexText(info.author) + "\n/Creator " + pdfHexText(info.author) + '\n';
  out += "/Producer " + pdfHexText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + '\n';
  // The new dictionary replaces the old one whole, so the creation date must be copied over. It is
  // looked for in the first 4096 bytes and left out if not found there.
  const QRegularExpressionMatch date = created.match(QString::fromLatin1(pdf.left(4096)));
  if (date.hasMatch()) out += "/CreationDate (" + date.captured(1).toLatin1() + ")\n";
  out += ">>\nendobj\n";
  const qsizetype xrefAt = out.size();
  // A table entry is exactly 20 bytes, hence the zero padding and the space before the line break:
  // offset 5321 gives "0000005321 00000 n ".
  out += "xref\n0 1\n0000000000 65535 f \n" + number + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') +
         ' ' + generation.rightJustified(5, '0') + " n \n";
  // No object number is added, so /Size keeps its value. /Prev takes the old startxref offset,
  // through which readers find all the other objects.
  out += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Info " + number + ' ' + generation + " R\n/Root " +
         root.captured(1).toLatin1() + "\n/Prev " + t.captured(2).toLatin1() + "\n>>\nstartxref\n" +
         QByteArray::number(xrefAt) + "\n%%EOF\n";
  return out;
}

}  // namespace cw
