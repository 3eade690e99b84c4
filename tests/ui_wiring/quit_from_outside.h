#pragma once

#include <QApplication>
#include <QTimer>
#include <csignal>

#include "app/coinwren_app.h"
#include "core/storage/data_keeper.h"

namespace cw::test {

// Log-out's SIGTERM to the window through the quit watch main installs; the
// program's loop runs until its close ends it. Its exit code: 0 for the
// close, 99 when the close never ended.
inline int quitFromOutside(CoinwrenApp& window) {
  const std::unique_ptr<QuitRequests> quit = watchQuitRequests(window);
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(DataKeeper::kEndingCloseLimitMs + 20'000);
  return QApplication::exec();
}

}  // namespace cw::test
