#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

// Writes the bytes to a temporary name beside `path` and renames it into
// place, replacing an existing file; FileSystemError on any failure (the
// old file is then untouched).
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace cw
