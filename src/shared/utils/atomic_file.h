#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

// Writes the bytes to a temporary name beside `path` and renames it into
// place, replacing an existing file; FileSystemError on any failure (the
// old file is then untouched). The file is the owner's alone (0600): what
// the app saves for the user holds their financial data.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace cw
