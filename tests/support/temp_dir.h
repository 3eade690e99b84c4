#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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

// Runs queued events and deferred deletions until the queue is empty (a few turns).
void pumpEvents(int turns = 3);

// Runs events until `done` holds or the limit passes; a loaded machine needs
// more than a fixed number of turns. Returns the final answer of `done`.
template <class F>
bool waitFor(F done, int limitMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A 32-byte test key filled with one byte value.
QByteArray testKey(char fill = 0x11);

}  // namespace cw::test
