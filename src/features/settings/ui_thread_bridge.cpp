/*
 * Hands work from a worker to the application's thread and blocks until it has finished, so the
 * storage wrapper's calls bring back results and exceptions as if they had been made directly.
 */
#include "features/settings/ui_thread_bridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

namespace cw {

void runOnUiThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    work();
    return;
  }
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      app,
      [&] {
        try {
          work();
        } catch (...) {
          // An exception must not travel through Qt's event loop, so it is kept here and rethrown
          // in the waiting thread.
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

std::optional<QString> UiThreadSecureStorage::read(const QString& key) {
  std::optional<QString> out;
  runOnUiThread([&] { out = inner_.read(key); });
  return out;
}

void UiThreadSecureStorage::write(const QString& key, const QString& value) {
  runOnUiThread([&] { inner_.write(key, value); });
}

void UiThreadSecureStorage::remove(const QString& key) {
  runOnUiThread([&] { inner_.remove(key); });
}

void UiThreadSecureStorage::deleteAll() {
  runOnUiThread([&] { inner_.deleteAll(); });
}

}  // namespace cw
