/*
 * Draws a fixed one-page bank statement as a PDF and turns that PDF into a PNG, both in memory.
 * generateTestStatementPdf() opens a painter on the page and runs the section functions from top
 * to bottom; the header and the account band each return the y where they end, and the next
 * section starts from it. All coordinates are in points from the page's top left corner, which
 * holds only at the resolution and margins the PDF function sets.
 */
#include "features/ai/ui/connection_test/connection_test_statement.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <stdexcept>

#include "platform/gui/pdf_rasteriser.h"

namespace cw {

namespace {

constexpr qreal kPageWidth = 595.28;
constexpr qreal kPageHeight = 841.89;
constexpr qreal kSide = 24;  // side space of every band and of the table

const QString kBankName = QStringLiteral("Quillmere Bank");
const QString kBankLegalName = QStringLiteral("Quillmere Bank, N.A.");
const QString kStatementTitle = QStringLiteral("Quillmere Bank - August 2026 Statement");

QFont font(qreal points, bool bold = false) {
  QFont f(QStringLiteral("Helvetica"));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// One line of text in `box`, aligned as asked.
void drawStatementText(QPainter& p, const QRectF& box, const QString& s, const QFont& f, const QColor& color,
                       Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  // Font and pen are set on every call, so no text depends on what was drawn before it, such as
  // the table's thin rule pen. A caller's own `align` replaces the whole default, so it has to
  // name the vertical part too, or the text moves to the top of its box.
  p.setFont(f);
  p.setPen(color);
  p.drawText(box, static_cast<int>(align | Qt::TextSingleLine), s);
}

// The author and title where readers look for them (the writer has no
// author field of its own).
QByteArray xmpMetadata() {
  // The title and the bank's legal name are written out again here, so a change to kStatementTitle
  // or kBankLegalName has to be made in this packet as well.
  return QByteArrayLiteral(
      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Quillmere Bank - August 2026 Statement</rdf:li></rdf:Alt></dc:title>"
      "<dc:creator><rdf:Seq><rdf:li>Quillmere Bank, N.A.</rdf:li></rdf:Seq></dc:creator>"
      "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>");
}

// The band is painted before its texts, since later drawing covers earlier. Left and right texts
// use boxes of the same full width and differ in alignment, so a much longer string on one side
// would run into the other.
qreal drawHeader(QPainter& p) {
  const qreal height = 78;
  p.fillRect(QRectF(0, 0, kPageWidth, height), QColor(0x0D, 0x21, 0x37));
  const QColor lightBlue(0x9C, 0xC3, 0xE6);
  const qreal inner = kPageWidth - 2 * kSide;
  drawStatementText(p, QRectF(kSide, 18, inner, 28), kBankName, font(22, true), Qt::white);
  drawStatementText(p, QRectF(kSide, 48, inner, 14), QStringLiteral("Member FDIC  |  www.quillmerebank.example"),
                    font(9), lightBlue);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  drawStatementText(p, QRectF(kSide, 24, inner, 16), QStringLiteral("ACCOUNT STATEMENT"), font(11, true), Qt::white,
                    right);
  drawStatementText(p, QRectF(kSide, 44, inner, 14), QStringLiteral("August 1 - 31, 2026"), font(9), lightBlue, right);
  return height;
}

qreal drawAccountBand(QPainter& p, qreal top) {
  const qreal height = 74;
  p.fillRect(QRectF(0, top, kPageWidth, height), QColor(0xEE, 0xF3, 0xF8));
  const QColor ink(0x1F, 0x2A, 0x37);
  const QColor muted(0x5B, 0x6B, 0x7C);
  drawStatementText(p, QRectF(kSide, top + 10, 260, 12), QStringLiteral("CHECKING ACCOUNT"), font(8), muted);
  drawStatementText(p, QRectF(kSide, top + 24, 260, 20), QStringLiteral("**** **** **** 1234"), font(14, true), ink);
  drawStatementText(p, QRectF(kSide, top + 46, 260, 16), QStringLiteral("JORDAN A. SAMPLE"), font(11), ink);
  // Two figures from the right edge, 36 points apart.
  const qreal column = 100;
  // The closing column starts at 595.28 - 24 - 100 = 471.28 and the opening one at 471.28 - 36 -
  // 100 = 335.28, clear of the left texts, whose boxes end at 24 + 260 = 284.
  const qreal closingLeft = kPageWidth - kSide - column;
  const qreal openingLeft = closingLeft - 36 - column;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  drawStatementText(p, QRectF(openingLeft, top + 16, column, 12), QStringLiteral("Opening Balance"), font(8), muted,
                    right);
  drawStatementText(p, QRectF(openingLeft, top + 30, column, 20), QStringLiteral("$2,450.00"), font(13, true), ink,
                    right);
  drawStatementText(p, QRectF(closingLeft, top + 16, column, 12), QStringLiteral("Closing Balance"), font(8), muted,
                    right);
  drawStatementText(p, QRectF(closingLeft, top + 30, column, 20), QStringLiteral("$2,174.50"), font(13, true),
                    QColor(0x1A, 0x6B, 0x3C), right);
  return top + height;
}

qreal drawTable(QPainter& p, qreal top) {
  const qreal left = kSide;
  const qreal width = kPageWidth - 2 * kSide;
  const qreal dateW = 58;
  const qreal amountW = 76;
  // The date and amount columns are fixed and the rest is split 3 to 2: 547.28 - 58 - 76 = 413.28
  // gives a share of 82.656, so about 248 for the description and 165 for the category. The four
  // widths add up to the table's width again.
  const qreal share = (width - dateW - amountW) / 5;
  const qreal descW = 3 * share;
  const qreal catW = 2 * share;
  const qreal rowH = 22;
  const qreal pad = 6;
  const QColor rule(0xC8, 0xD0, 0xD9);
  const QColor ink(0x1F, 0x2A, 0x37);
  const QColor green(0x1A, 0x6B, 0x3C);
  auto cells = [&](qreal y, const TestStatementRow& row, const QFont& f, const QFont& amountFont, const QColor& amountInk) {
    qreal x = left;
    drawStatementText(p, QRectF(x + pad, y, dateW - 2 * pad, rowH), row.date, f, ink);
    x += dateW;
    drawStatementText(p, QRectF(x + pad, y, descW - 2 * pad, rowH), row.description, f, ink);
    x += descW;
    drawStatementText(p, QRectF(x + pad, y, catW - 2 * pad, rowH), row.category, f, ink);
    x += catW;
    drawStatementText(p, QRectF(x + pad, y, amountW - 2 * pad, rowH), row.amount, amountFont, amountInk,
                      Qt::AlignRight | Qt::AlignVCenter);
  };
  auto ruleAt = [&](qreal y) {
    p.setPen(QPen(rule, 0.5));
    p.drawLine(QPointF(left, y), QPointF(left + width, y));
  };
  qreal y = top;
  p.fillRect(QRectF(left, y, width, rowH), QColor(0xE3, 0xE8, 0xEE));
  ruleAt(y);
  cells(y, {QStringLiteral("DATE"), QStringLiteral("DESCRIPTION"), QStringLiteral("CATEGORY"), QStringLiteral("AMOUNT")},
        font(8, true), font(8, true), ink);
  y += rowH;
  const QList<TestStatementRow>& rows = testStatementRows();
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // The fill comes before the rule and the texts, or it would cover them. Odd indexes are
    // shaded, so the first entry stays unfilled and the second is tinted.
    if (i % 2 == 1) p.fillRect(QRectF(left, y, width, rowH), QColor(0xF6, 0xF8, 0xFA));
    ruleAt(y);
    // The sign in the amount text decides the colour: "+$3,200.00" is drawn green and "-$15.99" in
    // the normal ink, as an amount without a sign would be.
    const bool credit = rows[i].amount.startsWith(u'+');
    cells(y, rows[i], font(9), font(9, true), credit ? green : ink);
    y += rowH;
  }
  // Each row draws only its top rule, so the last one is closed here. With the heading and 13
  // entries the table is 14 * 22 = 308 high; starting at 162, it ends at 470.
  ruleAt(y);
  return y;
}

void drawFooter(QPainter& p) {
  const qreal height = 30;
  // Measured from the page's bottom edge, 841.89 - 30 = 811.89. The table has to stop above this
  // line: starting at 162, it has room for 28 entries below its heading.
  const qreal top = kPageHeight - height;
  p.fillRect(QRectF(0, top, kPageWidth, height), QColor(0xEE, 0xF3, 0xF8));
  drawStatementText(
      p, QRectF(kSide, top, kPageWidth - 2 * kSide, height),
      QStringLiteral("Quillmere Bank, N.A.  |  1-800-555-0199  |  TEST DOCUMENT -- Coinwren API verification only"),
      font(7.5), QColor(0x5B, 0x6B, 0x7C), Qt::AlignCenter);
}

}  // namespace

const QList<TestStatementRow>& testStatementRows() {
  // Built on the first call and then kept for the life of the program, so the returned reference
  // stays valid. Each amount carries its sign, which the table's colouring reads.
  static const QList<TestStatementRow> rows{
      {QStringLiteral("Aug 02"), QStringLiteral("Netflix Subscription"), QStringLiteral("Entertainment"), QStringLiteral("-$15.99")},
      {QStringLiteral("Aug 05"), QStringLiteral("Shell Gas Station #4821"), QStringLiteral("Fuel"), QStringLiteral("-$48.23")},
      {QStringLiteral("Aug 07"), QStringLiteral("Whole Foods Market"), QStringLiteral("Groceries"), QStringLiteral("-$127.45")},
      {QStringLiteral("Aug 09"), QStringLiteral("Spotify Premium"), QStringLiteral("Entertainment"), QStringLiteral("-$9.99")},
      {QStringLiteral("Aug 11"), QStringLiteral("Direct Deposit - Employer"), QStringLiteral("Income"), QStringLiteral("+$3,200.00")},
      {QStringLiteral("Aug 14"), QStringLiteral("Chevron #0092"), QStringLiteral("Fuel"), QStringLiteral("-$52.10")},
      {QStringLiteral("Aug 16"), QStringLiteral("Amazon Prime"), QStringLiteral("Shopping"), QStringLiteral("-$14.99")},
      {QStringLiteral("Aug 18"), QStringLiteral("Starbucks #0934"), QStringLiteral("Dining"), QStringLiteral("-$6.75")},
      {QStringLiteral("Aug 21"), QStringLiteral("Target Store #2241"), QStringLiteral("Shopping"), QStringLiteral("-$83.22")},
      {QStringLiteral("Aug 23"), QStringLiteral("BP Gas Station"), QStringLiteral("Fuel"), QStringLiteral("-$44.88")},
      {QStringLiteral("Aug 26"), QStringLiteral("Hulu Subscription"), QStringLiteral("Entertainment"), QStringLiteral("-$17.99")},
      {QStringLiteral("Aug 28"), QStringLiteral("Walmart Grocery"), QStringLiteral("Groceries"), QStringLiteral("-$94.41")},
      {QStringLiteral("Aug 30"), QStringLiteral("ATM Withdrawal"), QStringLiteral("Cash"), QStringLiteral("-$60.00")}};
  return rows;
}

QByteArray generateTestStatementPdf() {
  QByteArray bytes;
  QBuffer sink(&bytes);
  sink.open(QIODevice::WriteOnly);
  {
    // The inner scope ends the painter first and then the writer, in reverse order of declaration,
    // so the PDF is complete in `bytes` before the buffer closes and the bytes are returned.
    QPdfWriter writer(&sink);
    writer.setResolution(72);  // one unit per point
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    writer.setTitle(kStatementTitle);
    writer.setCreator(kBankLegalName);
    writer.setDocumentXmpMetadata(xmpMetadata());
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal headerEnd = drawHeader(painter);
    const qreal bandEnd = drawAccountBand(painter, headerEnd);
    drawTable(painter, bandEnd + 10);
    drawFooter(painter);
  }
  sink.close();
  return bytes;
}

QByteArray generateTestStatementPng(const QByteArray& pdf) {
  QByteArray source = pdf;  // the document reads from the buffer while open
  // QBuffer needs an array it may write to, which `pdf` is not. `source` and `buffer` are declared
  // before the document so that they outlive it.
  QBuffer buffer(&source);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  // A failed load shows as a status other than Ready; the page count is tested too because page 0
  // is rendered next.
  if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
    throw std::runtime_error("The test statement could not be rendered");
  const QImage flat = renderPdfPageOnWhite(document, 0);
  document.close();
  if (flat.isNull()) throw std::runtime_error("The test statement could not be rendered");
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  if (!flat.save(&out, "PNG") || png.isEmpty()) throw std::runtime_error("The test picture could not be written");
  return png;
}

}  // namespace cw
