#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace cw::test {

void pumpEvents(int turns) {
  // Widgets closed with deleteLater() go as they would on return to a running
  // event loop, which a test's event pump never reaches on its own.
  for (int i = 0; i < turns; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

int unixMode(const QString& path) {
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
#else
  (void)path;
  return -1;
#endif
}

QByteArray testKey(char fill) { return QByteArray(32, fill); }

}  // namespace cw::test
