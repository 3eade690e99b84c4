#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace cw::test {

// A plain picture of that size as PNG bytes, as a screenshot would be.
inline QByteArray pngOfSize(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace cw::test
