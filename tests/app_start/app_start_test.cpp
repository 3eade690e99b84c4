// The real program started as over SSH or in a container: no session bus
// and no display (offscreen). A library preloaded into it reports what the
// first screen shows and closes the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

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

// One running instance per data folder, through the real program: a second
// start is refused with its message while the first runs; the desktop's
// log-out (SIGTERM) ends the first through its close; and a lock left by a
// process that is gone does not block the next start.
TEST(AppStart, ASecondStartIsRefusedWhileTheFirstRunsAndAStaleLockIsTakenOver) {
  TempDir dir;
  const QProcessEnvironment env = bareSession(dir);
  const auto lockFiles = [&] {
    return QDir(dir.file(QStringLiteral("run"))).entryList({QStringLiteral("coinwren-*.lock")}, QDir::Files);
  };
  QProcess first;
  first.setProcessEnvironment(env);
  first.setWorkingDirectory(dir.path());
  first.start(appBinary(), {});
  ASSERT_TRUE(first.waitForStarted(60'000));
  QElapsedTimer waited;
  waited.start();
  while (lockFiles().isEmpty() && waited.elapsed() < 60'000) QThread::msleep(50);
  ASSERT_EQ(lockFiles().size(), 1) << "the first start took no lock";

  QProcess second;
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(dir.path());
  second.start(appBinary(), {});
  ASSERT_TRUE(second.waitForFinished(60'000)) << "the second start did not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(second.readAllStandardError().contains("Coinwren is already open."));
  EXPECT_EQ(first.state(), QProcess::Running) << "the first runs on";

  // The desktop's log-out: the first ends through its close, cleanly.
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(60'000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();

  // A lock file left by a process that is gone (a crash).
  QProcess third;
  third.setProcessEnvironment(env);
  third.setWorkingDirectory(dir.path());
  third.start(appBinary(), {});
  ASSERT_TRUE(third.waitForStarted(60'000));
  waited.restart();
  while (lockFiles().isEmpty() && waited.elapsed() < 60'000) QThread::msleep(50);
  ASSERT_EQ(lockFiles().size(), 1);
  const QString lockPath = dir.file(QStringLiteral("run/") + lockFiles().front());
  third.kill();  // a crash: the lock file stays behind
  ASSERT_TRUE(third.waitForFinished(60'000));
  ASSERT_TRUE(QFile::exists(lockPath)) << "a killed process leaves its lock";

  QProcess fourth;
  fourth.setProcessEnvironment(env);
  fourth.setWorkingDirectory(dir.path());
  fourth.start(appBinary(), {});
  ASSERT_TRUE(fourth.waitForStarted(60'000));
  // Still running after a moment: not refused by the stale lock.
  EXPECT_FALSE(fourth.waitForFinished(3'000)) << fourth.readAllStandardError().toStdString();
  EXPECT_FALSE(fourth.readAllStandardError().contains("Coinwren is already open."));
  fourth.terminate();
  ASSERT_TRUE(fourth.waitForFinished(60'000));
  EXPECT_EQ(fourth.exitCode(), 0);
}

}  // namespace
}  // namespace cw::test
