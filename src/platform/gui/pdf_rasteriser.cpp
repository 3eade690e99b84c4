/*
 * Turns the first pages of a PDF into JPEG bytes. renderPdfToImages() hands the work to a pool
 * thread, where renderPdfToImagesNow() opens the document and encodes each page that
 * renderPdfPageOnWhite() has flattened.
 */
#include "platform/gui/pdf_rasteriser.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QtConcurrent>
#include <algorithm>
#include <stdexcept>

#include "platform/pdf_page_renderer.h"

namespace cw {

QImage renderPdfPageOnWhite(QPdfDocument& document, int page) {
  const QSize size = pdfPagePixelSize(document.pagePointSize(page));
  if (size.isEmpty()) return {};
  const QImage drawn = document.render(page, size);
  if (drawn.isNull()) return {};
  // The rasteriser leaves the background transparent; JPEG has none.
  QImage flat(drawn.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, drawn);
  return flat;
}

QList<QByteArray> renderPdfToImagesNow(const QByteArray& pdf) {
  // The document reads from the buffer while it is open.
  QByteArray bytes = pdf;
  // Declared before the document so that it is destroyed after it, also when the exception below
  // is thrown.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None)
    throw std::runtime_error("The PDF could not be opened");
  // A count of 0 or less still tries page 0.
  const int pages = std::clamp(document.pageCount(), 1, kMaxPdfPages);
  QList<QByteArray> out;
  for (int page = 0; page < pages; ++page) {
    const QImage flat = renderPdfPageOnWhite(document, page);
    // Skipped pages leave no gap, so an index in the result need not be the page number.
    if (flat.isNull()) continue;
    QByteArray jpeg;
    QBuffer sink(&jpeg);
    sink.open(QIODevice::WriteOnly);
    if (flat.save(&sink, "JPEG", 100) && !jpeg.isEmpty()) out.append(jpeg);
  }
  document.close();
  return out;
}

QFuture<QList<QByteArray>> renderPdfToImages(const QByteArray& pdf) {
  // The bytes are captured by value, as the caller's may be gone when the worker runs.
  return QtConcurrent::run([pdf] { return renderPdfToImagesNow(pdf); });
}

}  // namespace cw
