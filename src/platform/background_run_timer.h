#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cw {

// Asks the OS to start the "--background" notification run while there are
// reminders to show. On Linux: a systemd user timer (a service and a timer
// unit under the user's config folder), started hourly and removed again
// when no reminder is left.
class BackgroundRunTimer {
 public:
  // Runs a program with its arguments (no shell); the exit code, or -1 when
  // it could not be started or did not finish in time.
  using CommandRunner = std::function<int(const QString& program, const QStringList& arguments)>;

  static constexpr char kUnitName[] = "coinwren-notifications";
  // Shown in Settings where the facility is missing.
  static constexpr char kUnavailableText[] =
      "Reminders while Coinwren is closed are not available on this system (no systemd user session).";

  struct Options {
    QString configDir;       // the user's config folder (XDG_CONFIG_HOME)
    QString executablePath;  // the program the timer starts with "--background"
    CommandRunner run;       // systemctl
    std::function<bool()> available;  // whether a systemd user manager answers
  };

  explicit BackgroundRunTimer(Options options);
  // The real one: ~/.config, this program, QProcess and systemctl in PATH
  // with a user runtime folder.
  static BackgroundRunTimer forThisMachine();

  bool available() const;
  bool installed() const;
  // Installs (wanted) or removes the timer; nothing when it already is so.
  // The failure's text, or nothing.
  std::optional<QString> apply(bool wanted);

  QString serviceFile() const;
  QString timerFile() const;
  QString serviceText() const;
  static QString timerText();

 private:
  std::optional<QString> install();
  std::optional<QString> remove();
  std::optional<QString> systemctl(const QStringList& arguments);
  Options options_;
};

}  // namespace cw
