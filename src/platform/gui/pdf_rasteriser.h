#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>

class QPdfDocument;

namespace cw {

// The first pages (at most ten, at least page 1) of a PDF as JPEG images in
// page order, each drawn at twice its point size over white at quality 100;
// a page that draws nothing is left out. Runs off the UI thread; fails when
// the bytes are not a readable PDF.
QFuture<QList<QByteArray>> renderPdfToImages(const QByteArray& pdf);

// One page of an open document drawn at twice its point size over white;
// a null image when the page draws nothing.
QImage renderPdfPageOnWhite(QPdfDocument& document, int page);

// The same work done on the calling thread.
QList<QByteArray> renderPdfToImagesNow(const QByteArray& pdf);

}  // namespace cw
