/*
 * Brings a systemd user timer that starts the program with --background into line with a wanted on
 * or off state. apply is the entry point: it checks that systemd can be used, compares the unit
 * files on disk with the text it would write, and then installs, removes or does nothing.
 * Throughout, an empty optional means success and a string is the failure to show. The directory,
 * the program path and the command runner come in through Options, which forThisMachine fills with
 * the real ones.
 */
#include "platform/background_run_timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace cw {

namespace {

// Applies to starting and to finishing separately, so one call can block its thread for about 20
// seconds, plus the second allowed after a kill.
constexpr int kSystemctlTimeoutMs = 10'000;

// One word of an ExecStart line: quoted, with systemd's escapes.
QString execWord(const QString& text) {
  // Backslashes go first; done later, this step would also double the ones added before quotes.
  // systemd expands % and $ in ExecStart, so both are doubled: /opt/a%b becomes "/opt/a%%b".
  QString out = text;
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  out.replace(QLatin1Char('%'), QStringLiteral("%%"));
  out.replace(QLatin1Char('$'), QStringLiteral("$$"));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// A missing or unreadable file gives an empty string, which never equals a unit text, so
// installed() reports false.
QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// QSaveFile replaces the target only on commit, so a failed write leaves an earlier unit file as
// it was.
std::optional<QString> writeText(const QString& path, const QString& text) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
    return QStringLiteral("Could not write ") + path + QStringLiteral(": ") + out.errorString();
  return std::nullopt;
}

// Returns the exit code, or -1 if the program did not start, ran out of time or crashed.
int runProcess(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(kSystemctlTimeoutMs)) return -1;
  if (!process.waitForFinished(kSystemctlTimeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString unitName() { return QString::fromLatin1(BackgroundRunTimer::kUnitName); }

}  // namespace

BackgroundRunTimer::BackgroundRunTimer(Options options) : options_(std::move(options)) {}

BackgroundRunTimer BackgroundRunTimer::forThisMachine() {
  Options o;
  o.configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  o.executablePath = QCoreApplication::applicationFilePath();
  o.run = runProcess;
  // Needs systemctl on the path and a systemd directory in the user's runtime directory, which a
  // running user manager creates.
  o.available = [] {
    return !QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty() &&
           !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") &&
           QDir(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/systemd")).exists();
  };
  return BackgroundRunTimer(std::move(o));
}

// The two function objects are tested before use, because calling an empty std::function throws.
bool BackgroundRunTimer::available() const {
  return !options_.configDir.isEmpty() && !options_.executablePath.isEmpty() && options_.run && options_.available &&
         options_.available();
}

QString BackgroundRunTimer::serviceFile() const {
  return options_.configDir + QStringLiteral("/systemd/user/") + unitName() + QStringLiteral(".service");
}

QString BackgroundRunTimer::timerFile() const {
  return options_.configDir + QStringLiteral("/systemd/user/") + unitName() + QStringLiteral(".timer");
}

// Contains the program's path, so after the program has moved installed() turns false and the next
// apply(true) writes the unit again.
QString BackgroundRunTimer::serviceText() const {
  return QStringLiteral(
             "[Unit]\n"
             "Description=Coinwren subscription reminders\n"
             "\n"
             "[Service]\n"
             "Type=oneshot\n"
             "ExecStart=") +
         execWord(options_.executablePath) + QStringLiteral(" --background\n");
}

// The first run comes five minutes after boot and each later one an hour after the previous start:
// boot at 8:00, runs at 8:05 and 9:05.
QString BackgroundRunTimer::timerText() {
  return QStringLiteral(
      "[Unit]\n"
      "Description=Coinwren subscription reminders, hourly\n"
      "\n"
      "[Timer]\n"
      "OnBootSec=5min\n"
      "OnUnitActiveSec=1h\n"
      "Persistent=true\n"
      "\n"
      "[Install]\n"
      "WantedBy=timers.target\n");
}

bool BackgroundRunTimer::installed() const {
  return readText(serviceFile()) == serviceText() && readText(timerFile()) == timerText();
}

// When the timer is not wanted, a single leftover file is enough to trigger the removal.
std::optional<QString> BackgroundRunTimer::apply(bool wanted) {
  if (!available()) return QString::fromLatin1(kUnavailableText);
  if (wanted) return installed() ? std::nullopt : install();
  return QFile::exists(serviceFile()) || QFile::exists(timerFile()) ? remove() : std::nullopt;
}

std::optional<QString> BackgroundRunTimer::install() {
  // A path that would end the unit's line cannot be written safely.
  if (options_.executablePath.contains(QLatin1Char('\n')) || options_.executablePath.contains(QLatin1Char('\r')))
    return QStringLiteral("The program's path cannot be used in a timer unit.");
  if (!QDir().mkpath(QFileInfo(serviceFile()).absolutePath()))
    return QStringLiteral("Could not create ") + QFileInfo(serviceFile()).absolutePath();
  // The manager reads unit files on daemon-reload, so both must be written before it, and enabling
  // comes last.
  if (auto failed = writeText(serviceFile(), serviceText())) return failed;
  if (auto failed = writeText(timerFile(), timerText())) return failed;
  if (auto failed = systemctl({QStringLiteral("daemon-reload")})) return failed;
  return systemctl({QStringLiteral("enable"), QStringLiteral("--now"), unitName() + QStringLiteral(".timer")});
}

std::optional<QString> BackgroundRunTimer::remove() {
  // A timer already gone from the manager is no failure; the files go anyway.
  (void)systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unitName() + QStringLiteral(".timer")});
  // The files are deleted after the disable call, which still needs the unit to undo its links;
  // the reload then makes the manager forget them.
  for (const QString& path : {timerFile(), serviceFile()})
    if (QFile::exists(path) && !QFile::remove(path)) return QStringLiteral("Could not remove ") + path;
  return systemctl({QStringLiteral("daemon-reload")});
}

// Relies on options_.run being set, which apply has checked through available(). A failing reload
// reads "systemctl --user daemon-reload failed (1)".
std::optional<QString> BackgroundRunTimer::systemctl(const QStringList& arguments) {
  const QStringList args = QStringList{QStringLiteral("--user")} + arguments;
  const int code = options_.run(QStringLiteral("systemctl"), args);
  if (code == 0) return std::nullopt;
  return QStringLiteral("systemctl ") + args.join(QLatin1Char(' ')) + QStringLiteral(" failed (") +
         QString::number(code) + QLatin1Char(')');
}

}  // namespace cw
