#pragma once

#include <QByteArray>
#include <QString>

namespace cw::fuzz {

// A private folder for the run, removed at exit.
const QString& scratchDir();
// Writes `bytes` to `name` inside the scratch folder and answers its path.
QString writeScratch(const QString& name, const QByteArray& bytes);
// The input as UTF-8 text (invalid sequences replaced, as a reader would).
inline QString text(const uint8_t* data, size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace cw::fuzz
