/*
 * Tests for a PDF prefix and doubles page sizes: 595.3 points wide gives 1190 pixels.
 */
#include "platform/pdf_page_renderer.h"

namespace cw {

bool isPdfBytes(const QByteArray& bytes) { return bytes.startsWith("%PDF"); }

QSize pdfPagePixelSize(const QSizeF& points) { return {int(points.width() * 2), int(points.height() * 2)}; }

}  // namespace cw
