// The real program started as over SSH or in a container: no session bus
// and no display (offscreen). A library preloaded into it reports what the
// first screen shows and closes the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <functional>

#include "support/temp_dir.h"

namespace cw::test {
namespace {

// The environment of a bare session: a home and a private runtime folder,
// nothing else (no DBUS_SESSION_BUS_ADDRESS, DISPLAY or WAYLAND_DISPLAY).
QProcessEnvironment bareSession(const TempDir& dir) {
  QDir(dir.path()).mkpath(QStringLiteral("home"));
  QDir(dir.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(dir.file(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  env.insert(QStringLiteral("HOME"), dir.file(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.file(QStringLiteral("run")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // A sanitizer build runs the program with the test's own settings.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (qEnvironmentVariableIsSet(name)) env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
  return env;
}

QString appBinary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/coinwren"); }

// Every file below `folder`, as paths relative to it.
QStringList filesBelow(const QString& folder) {
  QStringList found;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
    found << QDir(folder).relativeFilePath(it.next());
  return found;
}

TEST(AppStart, WithoutASessionBusTheFirstScreenShowsTheStoreErrorWithRetryAndTheProgramEndsCleanly) {
  TempDir dir;
  QProcessEnvironment env = bareSession(dir);
  const QString notesPath = dir.file(QStringLiteral("notes.json"));
  env.insert(QStringLiteral("LD_PRELOAD"),
             QCoreApplication::applicationDirPath() + QStringLiteral("/start_probe/libcw_start_probe.so"));
  env.insert(QStringLiteral("COINWREN_START_PROBE_OUT"), notesPath);
  QProcess app;
  app.setProcessEnvironment(env);
  app.setWorkingDirectory(dir.path());
  app.start(appBinary(), {});
  ASSERT_TRUE(app.waitForFinished(120'000)) << "the program did not end";
  const QByteArray output = app.readAllStandardError();
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(app.exitCode(), 0) << output.toStdString();

  QFile notesFile(notesPath);
  ASSERT_TRUE(notesFile.open(QIODevice::ReadOnly)) << "the first screen showed no error";
  const QJsonObject notes = QJsonDocument::fromJson(notesFile.readAll()).object();
  const QString shown = notes.value(QStringLiteral("first")).toString();
  EXPECT_TRUE(shown.startsWith("Could not start Coinwren.\n\nCredential store: reading \"custom_db_location_path\": "))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("\n\nCoinwren needs the Secret Service (the desktop keyring) on a D-Bus session bus"))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("\"make run\", which starts a private one.")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("\n\nTap Retry to try again.")) << shown.toStdString();
  EXPECT_TRUE(notes.value(QStringLiteral("retryShown")).toBool());
  EXPECT_EQ(notes.value(QStringLiteral("afterRetry")).toString(), shown) << "Retry asks again and shows the same";
  // No data folder, database or key was made in the home.
  EXPECT_EQ(filesBelow(dir.file(QStringLiteral("home"))), QStringList());
}

TEST(AppStart, TheBackgroundRunWithoutASessionBusEndsCleanly) {
  TempDir dir;
  QProcess app;
  app.setProcessEnvironment(bareSession(dir));
  app.setWorkingDirectory(dir.path());
  app.start(appBinary(), {QStringLiteral("--background")});
  ASSERT_TRUE(app.waitForFinished(120'000));
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
  EXPECT_EQ(filesBelow(dir.file(QStringLiteral("home"))), QStringList());
}

// The real program started in `dir` over `env`.
std::unique_ptr<QProcess> startApp(const TempDir& dir, const QProcessEnvironment& env) {
  auto app = std::make_unique<QProcess>();
  app->setProcessEnvironment(env);
  app->setWorkingDirectory(dir.path());
  app->start(appBinary(), {});
  return app;
}

// The folder the working file lives in, for the bare session's home.
QString dataFolderOf(const TempDir& dir) { return dir.file(QStringLiteral("home/.local/share/.coinwren")); }
QString lockFileOf(const TempDir& dir) { return dataFolderOf(dir) + QStringLiteral("/coinwren.lock"); }

bool waitForFile(const QString& path, int limitMs = 60'000) {
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(path) && waited.elapsed() < limitMs) QThread::msleep(50);
  return QFile::exists(path);
}

// The first start has taken its lock (wherever it keeps it: beside the data,
// or in its runtime folder as older builds did).
bool waitForFirstsLock(const TempDir& dir) {
  const auto taken = [&] {
    return QFile::exists(lockFileOf(dir)) ||
           !QDir(dir.file(QStringLiteral("run"))).entryList({QStringLiteral("coinwren-*.lock")}, QDir::Files).isEmpty();
  };
  QElapsedTimer waited;
  waited.start();
  while (!taken() && waited.elapsed() < 60'000) QThread::msleep(50);
  return taken();
}

// Each file below `folder` with its bytes and time.
QMap<QString, QPair<QByteArray, qint64>> snapshotBelow(const QString& folder) {
  QMap<QString, QPair<QByteArray, qint64>> files;
  for (const QString& name : filesBelow(folder)) {
    QFile f(QDir(folder).filePath(name));
    f.open(QIODevice::ReadOnly);
    files.insert(name, {f.readAll(), QFileInfo(f).lastModified().toMSecsSinceEpoch()});
  }
  return files;
}

// One running instance per data folder, through the real program: the lock
// lies beside the data, so a second start from another session (a runtime
// folder of its own) is refused with its message while the first runs; the
// desktop's log-out (SIGTERM) ends the first through its close; and a lock
// left by a process that is gone does not block the next start.
TEST(AppStart, ASecondStartIsRefusedWhileTheFirstRunsAndAStaleLockIsTakenOver) {
  TempDir dir;
  const QProcessEnvironment env = bareSession(dir);
  const std::unique_ptr<QProcess> firstRun = startApp(dir, env);
  QProcess& first = *firstRun;
  ASSERT_TRUE(first.waitForStarted(60'000));
  ASSERT_TRUE(waitForFirstsLock(dir)) << "the first start took no lock";

  // A shell with a runtime folder of its own (or none) on the same data.
  QProcessEnvironment otherSession = env;
  QDir(dir.path()).mkpath(QStringLiteral("run2"));
  otherSession.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.file(QStringLiteral("run2")));
  const std::unique_ptr<QProcess> secondRun = startApp(dir, otherSession);
  QProcess& second = *secondRun;
  ASSERT_TRUE(second.waitForFinished(60'000)) << "the second start did not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardError().contains("Coinwren is already open."));
  EXPECT_EQ(first.state(), QProcess::Running) << "the first runs on";
  EXPECT_TRUE(QFile::exists(lockFileOf(dir))) << "the lock lies beside the data";

  // The desktop's log-out: the first ends through its close, cleanly, and takes its lock away.
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(60'000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(lockFileOf(dir)));

  // A lock file left by a process that is gone (a crash).
  const std::unique_ptr<QProcess> thirdRun = startApp(dir, env);
  QProcess& third = *thirdRun;
  ASSERT_TRUE(third.waitForStarted(60'000));
  ASSERT_TRUE(waitForFile(lockFileOf(dir)));
  third.kill();  // a crash: the lock file stays behind
  ASSERT_TRUE(third.waitForFinished(60'000));
  ASSERT_TRUE(QFile::exists(lockFileOf(dir))) << "a killed process leaves its lock";

  const std::unique_ptr<QProcess> fourthRun = startApp(dir, otherSession);
  QProcess& fourth = *fourthRun;
  ASSERT_TRUE(fourth.waitForStarted(60'000));
  // Still running after a moment: not refused by the stale lock.
  EXPECT_FALSE(fourth.waitForFinished(3'000)) << fourth.readAllStandardError().toStdString();
  EXPECT_FALSE(fourth.readAllStandardError().contains("Coinwren is already open."));
  fourth.terminate();
  ASSERT_TRUE(fourth.waitForFinished(60'000));
  EXPECT_EQ(fourth.exitCode(), 0);
}

// A refused start touches nothing: the running instance's demo database and
// its demo mark stay, and no file below the home changes.
TEST(AppStart, ARefusedSecondStartTouchesNoFileOfTheRunningOne) {
  TempDir dir;
  const QProcessEnvironment env = bareSession(dir);
  const std::unique_ptr<QProcess> firstRun = startApp(dir, env);
  QProcess& first = *firstRun;
  ASSERT_TRUE(first.waitForStarted(60'000));
  ASSERT_TRUE(waitForFirstsLock(dir));
  // The running one's demo session: its database in the cache folder and its mark in the preferences.
  const QString home = dir.file(QStringLiteral("home"));
  for (const QString& folder : {QStringLiteral("/.cache/Coinwren/Coinwren"), QStringLiteral("/.cache/Coinwren")}) {
    QDir().mkpath(home + folder);
    QFile demo(home + folder + QStringLiteral("/demo.db"));
    ASSERT_TRUE(demo.open(QIODevice::WriteOnly) && demo.write("the running demo") > 0);
  }
  for (const QString& folder : {QStringLiteral("/.config/Coinwren/Coinwren"), QStringLiteral("/.config/Coinwren")}) {
    QDir().mkpath(home + folder);
    QFile prefs(home + folder + QStringLiteral("/preferences.ini"));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly) && prefs.write("[General]\ndemo_mode_active=1\n") > 0);
  }
  const auto before = snapshotBelow(home);

  const std::unique_ptr<QProcess> secondRun = startApp(dir, env);
  QProcess& second = *secondRun;
  ASSERT_TRUE(second.waitForFinished(60'000));
  EXPECT_TRUE(second.readAllStandardError().contains("Coinwren is already open."));
  const auto after = snapshotBelow(home);
  EXPECT_EQ(after.keys(), before.keys());
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";

  first.terminate();
  ASSERT_TRUE(first.waitForFinished(60'000));
}

// A data folder that refuses the lock stops the start with what it met (the
// storage problem's words, naming the folder), never as "already open" with
// success.
TEST(AppStart, ALockTheDataFolderRefusesIsSaidAsWhatTheFolderMet) {
  struct Case {
    const char* name;
    std::function<QString(const TempDir&, QProcessEnvironment&)> arrange;  // answers the expected words
  };
  const Case cases[] = {
      {"the data folder's place is taken by a file",
       [](const TempDir& d, QProcessEnvironment& env) {
         QFile blocker(d.file(QStringLiteral("data-home")));
         blocker.open(QIODevice::WriteOnly);
         env.insert(QStringLiteral("XDG_DATA_HOME"), d.file(QStringLiteral("data-home")));
         return QStringLiteral("Coinwren's data folder (%1) cannot be found.")
             .arg(d.file(QStringLiteral("data-home/.coinwren")));
       }},
      {"the data folder is read-only",
       [](const TempDir& d, QProcessEnvironment&) {
         QDir().mkpath(dataFolderOf(d));
         QFile::setPermissions(dataFolderOf(d), QFile::ReadOwner | QFile::ExeOwner);
         return QStringLiteral("Coinwren cannot write to its data folder (%1)").arg(dataFolderOf(d));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    QProcessEnvironment env = bareSession(dir);
    const QString expected = c.arrange(dir, env);
    if (QString::fromLatin1(c.name).endsWith(QLatin1String("read-only"))) {
      QFile probe(dataFolderOf(dir) + QStringLiteral("/probe"));
      if (probe.open(QIODevice::WriteOnly)) {  // the owner of every file writes there anyway
        probe.remove();
        std::printf("[  NOTE    ] %s: skipped, this user may write there anyway\n", c.name);
        continue;
      }
    }
    const std::unique_ptr<QProcess> appRun = startApp(dir, env);
    QProcess& app = *appRun;
    ASSERT_TRUE(app.waitForFinished(60'000)) << "the refused start did not end";
    const QString said = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0) << "nothing started: no success";
    EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("already open"))) << said.toStdString();
    QFile::setPermissions(dataFolderOf(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

}  // namespace
}  // namespace cw::test
