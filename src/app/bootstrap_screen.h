#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>

#include "features/onboarding/onboarding_provider.h"

class QLabel;
class QStackedLayout;

namespace cw {

// What the first screen asks. The probes may answer later; the screen
// applies its own time limits.
struct BootstrapServices {
  std::function<QFuture<StartupProbe>()> isAccountInitialized;
  std::function<QFuture<StartupProbe>()> hasDataFile;
  std::function<void()> resetApp;  // throws on failure
  // Replaces the bootstrap route with the named one.
  std::function<void(const QString& route)> replaceWith;
  int accountTimeoutMs = 10'000;
  int dataFileTimeoutMs = 5'000;
};

// Decides once per start between the lock screen and onboarding, and shows
// a failure with Retry. It resets the app only when the account's data file
// is plainly gone: never on a store error or an unreachable chosen folder.
class BootstrapScreen : public QWidget {
  Q_OBJECT
 public:
  static const QString kTimeoutMessage;

  explicit BootstrapScreen(BootstrapServices services, QWidget* parent = nullptr);
  // The error text, empty while deciding.
  QString errorText() const { return error_; }
  void retry();

 private:
  void route();
  void afterAccount(const StartupProbe& account);
  void afterDataFile(const StartupProbe& dataFile);
  void onError(const QString& errorText);
  void showState();

  BootstrapServices services_;
  QString error_;
  int generation_ = 0;
  QStackedLayout* stack_ = nullptr;
  QLabel* errorLabel_ = nullptr;
};

// "Could not start Coinwren." with the first line of the error and the hint.
QString bootstrapErrorText(const QString& errorText);

}  // namespace cw
