/*
 * Runs BackgroundRunTimer against a temporary config folder and a fake command runner, so the unit
 * files are really written while systemctl is only recorded. A test calls apply(), then compares
 * the files on disk and the recorded command lines. The fixture's exit code and user manager flag
 * are read each time the callbacks run, so a test can change them between calls.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/background_run_timer.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

class BackgroundRunTimerTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::vector<QStringList> calls;
  int exitCode = 0;
  bool userManager = true;

  // The callbacks capture the fixture itself, so a timer must not outlive the test that made it.
  // The default path has a space in it, which makes the quotes around ExecStart matter.
  BackgroundRunTimer timer(const QString& exe = QStringLiteral("/opt/Coin Wren/coinwren")) {
    return BackgroundRunTimer({.configDir = dir.file(QStringLiteral("config")),
                               .executablePath = exe,
                               .run = [this](const QString& program, const QStringList& args) {
                                 calls.push_back(QStringList{program} + args);
                                 return exitCode;
                               },
                               .available = [this] { return userManager; }});
  }
  // A file that cannot be opened reads as an empty string, so a missing unit file fails the
  // contains() checks.
  static QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Splits at every single space, so it can only spell commands whose arguments have no spaces.
  static QStringList call(const char* words) { return QString::fromLatin1(words).split(QLatin1Char(' ')); }
};

TEST_F(BackgroundRunTimerTest, InstallsOnceAndRemovesWhenNoReminderIsLeft) {
  BackgroundRunTimer t = timer();
  ASSERT_TRUE(t.available());
  EXPECT_EQ(t.apply(false), std::nullopt) << "nothing to remove";
  EXPECT_TRUE(calls.empty());

  EXPECT_EQ(t.apply(true), std::nullopt);
  EXPECT_EQ(t.serviceFile(), dir.file("config/systemd/user/coinwren-notifications.service"));
  EXPECT_TRUE(read(t.serviceFile()).contains("ExecStart=\"/opt/Coin Wren/coinwren\" --background\n"));
  EXPECT_TRUE(read(t.timerFile()).contains("OnUnitActiveSec=1h\n"));
  EXPECT_TRUE(read(t.timerFile()).contains("WantedBy=timers.target\n"));
  // The reload has to come first: systemd cannot enable a timer whose unit file it has not read
  // yet.
  const std::vector<QStringList> installed{call("systemctl --user daemon-reload"),
                                           call("systemctl --user enable --now coinwren-notifications.timer")};
  EXPECT_EQ(calls, installed);
  EXPECT_TRUE(t.installed());
  EXPECT_EQ(t.apply(true), std::nullopt);
  EXPECT_EQ(calls.size(), 2u) << "an installed timer is left alone";

  calls.clear();
  EXPECT_EQ(t.apply(false), std::nullopt);
  EXPECT_FALSE(QFile::exists(t.serviceFile()));
  EXPECT_FALSE(QFile::exists(t.timerFile()));
  // Removal runs the other way round: the timer is disabled first, and the reload then makes
  // systemd forget it.
  const std::vector<QStringList> removed{call("systemctl --user disable --now coinwren-notifications.timer"),
                                         call("systemctl --user daemon-reload")};
  EXPECT_EQ(calls, removed);
}

TEST_F(BackgroundRunTimerTest, UnitTextEscapesThePathAndFailuresAreReported) {
  // Inside the quotes a double quote and a backslash each get a backslash in front, while % and $
  // are doubled because systemd expands both.
  EXPECT_TRUE(timer(QStringLiteral("/home/a\"b/100%/$x\\y")).serviceText().contains(
      QStringLiteral("ExecStart=\"/home/a\\\"b/100%%/$$x\\\\y\" --background\n")));
  // The newline would end the ExecStart line and turn the rest of the path into unit lines of its
  // own, so apply() must return an error.
  BackgroundRunTimer broken = timer(QStringLiteral("/tmp/x\n[Service]\nExecStart=/bin/sh"));
  EXPECT_TRUE(broken.apply(true).has_value());
  EXPECT_FALSE(QFile::exists(broken.serviceFile())) << "a path that ends the line is never written";

  // The runner now answers 1 to everything, so the first command, daemon-reload, is the one named
  // in the error.
  exitCode = 1;
  const auto failed = timer().apply(true);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->startsWith("systemctl --user daemon-reload failed (1)")) << failed->toStdString();

  userManager = false;
  calls.clear();
  EXPECT_EQ(timer().apply(true), std::optional<QString>(QString::fromLatin1(BackgroundRunTimer::kUnavailableText)));
  EXPECT_TRUE(calls.empty()) << "no user manager: nothing is run";
}

}  // namespace
}  // namespace cw::test
