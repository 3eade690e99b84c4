#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace cw {

// Why a file the user picked gave no bytes.
enum class PickedFileProblem { none, unreadable, empty, tooLarge };

struct PickedFileRead {
  QByteArray bytes;  // nothing unless the problem is none
  PickedFileProblem problem = PickedFileProblem::none;
};

// The bytes of a file the user picked, when there are at most `maxBytes` of
// them. A file that says it is larger is refused unread; a device or a file
// still growing, which tells no true size, is read no further than one byte
// past the limit. It waits on the disk: the window's thread uses the
// background form.
[[nodiscard]] PickedFileRead readPickedFile(const QString& path, qint64 maxBytes);
[[nodiscard]] QFuture<PickedFileRead> readPickedFileInBackground(const QString& path, qint64 maxBytes);

}  // namespace cw
