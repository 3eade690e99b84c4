#pragma once

#include <QFuture>
#include <QWidget>
#include <exception>
#include <functional>

#include "features/onboarding/onboarding_provider.h"

class QLabel;
class QPushButton;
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
// a failure with Retry. It resets the app by itself only when the account's
// data file is plainly gone from the default folder: never on a store error,
// nor when a folder the user chose holds no data (away, emptied, made
// again), where it offers the reset beside Retry, after a warning that
// names what is lost.
class BootstrapScreen : public QWidget {
  Q_OBJECT
 public:
  static const QString kTimeoutMessage;
  // What a reset takes away besides the data, when the folder the user chose holds none.
  static QString resetLosesText(const QString& chosenFolder);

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
  void confirmReset();

  BootstrapServices services_;
  QString error_;
  // The folder the user chose, holding no data: the reset is offered.
  QString resetOfferedFor_;
  QPushButton* resetButton_ = nullptr;
  int generation_ = 0;
  QStackedLayout* stack_ = nullptr;
  QLabel* errorLabel_ = nullptr;
};

// "Could not start Coinwren." with the first line of the error, then the
// hint when there is one, then how to try again.
QString bootstrapErrorText(const QString& errorText, const QString& hint = {});

}  // namespace cw
