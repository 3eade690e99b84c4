#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace cw::test {

// A small PDF of `pages` pages, each with its number drawn (needs the GUI
// application object).
inline QByteArray makeNumberedPdf(int pages) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
      if (p > 0) writer.newPage();
      painter.drawText(QPointF(40, 60), QStringLiteral("Page %1").arg(p + 1));
    }
  }
  return bytes;
}

}  // namespace cw::test
