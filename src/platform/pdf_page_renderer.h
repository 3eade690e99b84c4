#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

namespace cw {

// At most this many pages of a PDF reach a vision model.
inline constexpr int kMaxPdfPages = 10;

// True when the bytes start with "%PDF" (nothing else is examined).
bool isPdfBytes(const QByteArray& bytes);

// The pixel size a page of that point size is drawn at: twice as large,
// fractions dropped.
QSize pdfPagePixelSize(const QSizeF& points);

}  // namespace cw
