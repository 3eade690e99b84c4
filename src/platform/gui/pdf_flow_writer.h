#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <memory>

#include "shared/models/pdf_table.h"

class QBuffer;
class QPdfWriter;

namespace cw {

struct PdfTextStyle {
  qreal pointSize = 10;
  bool bold = false;
  QColor color = Qt::black;
};

// A multi-page PDF flow on US Letter pages at 72 dpi, so every length is in
// points: text lines and tables follow one another and move on to a new page
// when they do not fit. Every page starts with the header callback's drawing
// and ends with the footer callback's. The document carries no title or
// author. Not tied to the UI thread: a flow may be laid out on a worker.
class PdfFlowWriter {
 public:
  // Draws into the given area (the page's width between the margins) and
  // answers the height it used.
  using Band = std::function<qreal(QPainter& painter, const QRectF& area)>;

  static constexpr qreal kPageWidth = 612;
  static constexpr qreal kPageHeight = 792;
  static constexpr qreal kMargin = 36;

  PdfFlowWriter(Band header, Band footer);
  ~PdfFlowWriter();
  PdfFlowWriter(const PdfFlowWriter&) = delete;
  PdfFlowWriter& operator=(const PdfFlowWriter&) = delete;

  qreal contentWidth() const { return kPageWidth - 2 * kMargin; }
  // The height left on the current page.
  qreal remaining() const;

  void gap(qreal points);
  // Wrapped text across the full width, then `spaceAfter` points.
  void text(const QString& text, const PdfTextStyle& style, qreal spaceAfter = 0);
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

 private:
  std::vector<qreal> columnWidths(const PdfTable& table) const;
  qreal rowHeight(const std::vector<PdfCell>& cells, const std::vector<qreal>& widths, bool bold) const;
  void drawRow(const std::vector<PdfCell>& cells, const std::vector<qreal>& widths, qreal height, bool bold,
               const QColor* band);
  void startPage();
  void newPage();

  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  Band header_;
  Band footer_;
  qreal y_ = 0;
  qreal bottom_ = 0;
};

}  // namespace cw
