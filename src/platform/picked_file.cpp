#include "platform/picked_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace cw {

PickedFileRead readPickedFile(const QString& path, qint64 maxBytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, PickedFileProblem::unreadable};
  const qint64 told = file.size();
  if (told > maxBytes) return {{}, PickedFileProblem::tooLarge};
  // In pieces: one read of the limit would reserve all of it for every file.
  constexpr qint64 kPiece = qint64(1) << 20;
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(std::max<qint64>(told, 0)));
  while (bytes.size() <= maxBytes) {
    const QByteArray piece = file.read(std::min(kPiece, maxBytes + 1 - bytes.size()));
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  if (file.error() != QFileDevice::NoError) return {{}, PickedFileProblem::unreadable};
  if (bytes.size() > maxBytes) return {{}, PickedFileProblem::tooLarge};
  if (bytes.isEmpty()) return {{}, PickedFileProblem::empty};
  return {std::move(bytes), PickedFileProblem::none};
}

QFuture<PickedFileRead> readPickedFileInBackground(const QString& path, qint64 maxBytes) {
  return QtConcurrent::run([path, maxBytes] { return readPickedFile(path, maxBytes); });
}

PickedFileRead readPickedFileStart(const QString& path, qint64 count) {
  if (!QFileInfo(path).isFile()) return {{}, PickedFileProblem::unreadable};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, PickedFileProblem::unreadable};
  QByteArray bytes = file.read(count);
  if (file.error() != QFileDevice::NoError) return {{}, PickedFileProblem::unreadable};
  return {std::move(bytes), PickedFileProblem::none};
}

QFuture<PickedFileRead> readPickedFileStartInBackground(const QString& path, qint64 count) {
  return QtConcurrent::run([path, count] { return readPickedFileStart(path, count); });
}

}  // namespace cw
