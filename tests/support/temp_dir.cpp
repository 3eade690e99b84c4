#include "support/temp_dir.h"

#include <QCoreApplication>

namespace cw::test {

void pumpEvents(int turns) {
  // Widgets closed with deleteLater() go as they would on return to a running
  // event loop, which a test's event pump never reaches on its own.
  for (int i = 0; i < turns; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QByteArray testKey(char fill) { return QByteArray(32, fill); }

}  // namespace cw::test
