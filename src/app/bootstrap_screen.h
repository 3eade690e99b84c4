#pragma once

#include <QFuture>
#include <QWidget>
#include <exception>
#include <functional>

#include "features/onboarding/onboarding_provider.h"

class QLabel;
class QStackedLayout;

namespace cw {

// What the first screen asks. The probes may answer later; the screen
// applies its own time limits.
struct BootstrapServices {
  // Decides the data folder before anything else; the failure, or none.
  // Unset: the folder is already decided.
  std::function<std::exception_ptr()> decideDataFolder;
  std::function<QFuture<StartupProbe>()> isAccountInitialized;
  std::function<QFuture<StartupProbe>()> hasDataFile;
  std::function<void()> resetApp;  // throws on failure
  // Replaces the bootstrap route with the named one.
  std::function<void(const QString& route)> replaceWith;
  int accountTimeoutMs = 10'000;
  int dataFileTimeoutMs = 5'000;
  // Shown under the error when the credential store is out of reach.
  QString storeUnreachableHint;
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
  void onError(const StartupProbe& failure);
  void showState();

  BootstrapServices services_;
  QString error_;
  int generation_ = 0;
  QStackedLayout* stack_ = nullptr;
  QLabel* errorLabel_ = nullptr;
};

// "Could not start Coinwren." with the first line of the error, then the
// hint when there is one, then how to try again.
QString bootstrapErrorText(const QString& errorText, const QString& hint = {});

}  // namespace cw
