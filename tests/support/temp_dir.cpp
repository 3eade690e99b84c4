#include "support/temp_dir.h"

#include <QCoreApplication>

namespace cw::test {

void pumpEvents(int turns) {
  for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QByteArray testKey(char fill) { return QByteArray(32, fill); }

}  // namespace cw::test
