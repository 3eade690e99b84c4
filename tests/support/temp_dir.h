#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace cw::test {

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() : dir_(QDir::tempPath() + QStringLiteral("/cw-test-XXXXXX")) {}
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// Runs queued events until the queue is empty (a few turns).
void pumpEvents(int turns = 3);

// A 32-byte test key filled with one byte value.
QByteArray testKey(char fill = 0x11);

}  // namespace cw::test
