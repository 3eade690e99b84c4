#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pdf_table.h"

class QBuffer;
class QPdfWriter;

namespace cw {

struct PdfTextStyle {
  qreal pointSize = 10;
  bool bold = false;
  QColor color = Qt::black;
};

// The look of a flow: its page margins and how tables are drawn.
struct PdfFlowStyle {
  qreal margin = 36;
  qreal tableFontSize = 9;
  qreal cellPadX = 6;
  qreal cellPadY = 4;
  QColor gridColor = QColor(0xE0, 0xE0, 0xE0);
  qreal gridWidth = 1;
  QColor headerBand = QColor(0xCF, 0xD8, 0xDC);
};

// What a PDF reader shows in the document's properties; empty fields are
// left out.
struct PdfDocumentInfo {
  QString title;
  QString author;
};

// One stretch of a paragraph in its own style.
struct PdfRun {
  QString text;
  PdfTextStyle style;
};

// A multi-page PDF flow on US Letter pages at 72 dpi, so every length is in
// points: text lines and tables follow one another and move on to a new page
// when they do not fit. Every page starts with the header callback's drawing
// and ends with the footer callback's. The document carries the title and
// author it is given (none by default). Not tied to the UI thread: a flow may
// be laid out on a worker.
class PdfFlowWriter {
 public:
  // Draws into the given area (the page's width between the margins) and
  // answers the height it used.
  using Band = std::function<qreal(QPainter& painter, const QRectF& area)>;

  static constexpr qreal kPageWidth = 612;
  static constexpr qreal kPageHeight = 792;
  static constexpr qreal kMargin = 36;

  PdfFlowWriter(Band header, Band footer, PdfFlowStyle style = {}, PdfDocumentInfo info = {});
  ~PdfFlowWriter();
  PdfFlowWriter(const PdfFlowWriter&) = delete;
  PdfFlowWriter& operator=(const PdfFlowWriter&) = delete;

  qreal contentWidth() const { return kPageWidth - 2 * style_.margin; }
  // The height left on the current page.
  qreal remaining() const;

  void gap(qreal points);
  // Wrapped text across the full width, then `spaceAfter` points.
  void text(const QString& text, const PdfTextStyle& style, qreal spaceAfter = 0);
  // One wrapped paragraph of runs (a bold label, then its value), then
  // `spaceAfter` points. With `maxHeight`, what does not fit in it is cut
  // and ends with "…"; nothing is drawn when not even that fits.
  void paragraph(const std::vector<PdfRun>& runs, qreal spaceAfter = 0, std::optional<qreal> maxHeight = {});
  qreal paragraphHeight(const std::vector<PdfRun>& runs) const;
  // Starts a new page unless `points` still fit on this one.
  void keepTogether(qreal points);
  // Height the text takes across the full width.
  qreal textHeight(const QString& text, const PdfTextStyle& style) const;
  // Height of the column titles plus the first row (what should start a table).
  qreal tableStartHeight(const PdfTable& table) const;
  // A bordered table; rows that do not fit continue on the next page, where
  // the column titles are not repeated.
  void table(const PdfTable& table);

  // Ends the last page and gives the file's bytes.
  QByteArray finish();

  static QFont fontOf(const PdfTextStyle& style);
  // The document with a new information dictionary holding `info`, as an
  // incremental update (the PDF writer has no author field). The bytes come
  // back unchanged when their trailer cannot be read.
  static QByteArray withDocumentInfo(const QByteArray& pdf, const PdfDocumentInfo& info);

 private:
  std::vector<qreal> columnWidths(const PdfTable& table) const;
  qreal rowHeight(const std::vector<PdfCell>& cells, const std::vector<qreal>& widths, bool bold) const;
  void drawRow(const std::vector<PdfCell>& cells, const std::vector<qreal>& widths, qreal height, bool bold,
               const QColor* band);
  void startPage();
  void newPage();

  PdfFlowStyle style_;
  PdfDocumentInfo info_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  Band header_;
  Band footer_;
  qreal y_ = 0;
  qreal bottom_ = 0;
};

}  // namespace cw
