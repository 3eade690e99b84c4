#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>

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
// past the limit. A named pipe or a device that gives nothing for
// `idleLimitMs` is unreadable, so a pipe nobody writes to never holds a
// worker (and the program's exit) for good. The path is opened once, without
// waiting for a writer, and what it names is told and read from that one
// descriptor. It waits on the disk: the window's thread uses the background
// form.
inline constexpr int kPickedFileIdleLimitMs = 15000;
[[nodiscard]] PickedFileRead readPickedFile(const QString& path, qint64 maxBytes,
                                            int idleLimitMs = kPickedFileIdleLimitMs);
[[nodiscard]] QFuture<PickedFileRead> readPickedFileInBackground(const QString& path, qint64 maxBytes);

// The first `count` bytes of a picked file (all of a shorter one, none of an
// empty one), for a look at what it is before it is read again in full.
// Only a regular file is read: a named pipe or a device gives its bytes
// once, so either is unreadable here.
[[nodiscard]] PickedFileRead readPickedFileStart(const QString& path, qint64 count);
[[nodiscard]] QFuture<PickedFileRead> readPickedFileStartInBackground(const QString& path, qint64 count);

// Tests: runs right after a read opened the path, where a file could be
// swapped for another; the read goes on with what it opened.
void setPickedFileOpenedHook(std::function<void(const QString& path)> hook);

}  // namespace cw
