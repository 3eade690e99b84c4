// The lock screen as the program wires it, over a data folder that refuses:
// a full disk, a read-only folder, a chosen folder whose drive is gone and a
// working file another program holds each get their own words, naming the
// folder, and none sends the user to PIN recovery.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <cerrno>

#include "core/storage/storage_problem.h"
#include "features/security/ui/pin_entry_screen.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// The machine's files, refusing as a disk or folder would while `refusal` is set.
class RefusingFileSystem : public FileSystemPort {
 public:
  enum class Refusal { none, fullDisk, readOnly };
  Refusal refusal = Refusal::none;
  // Folders that seem gone (their drive unplugged).
  QStringList gone;

  bool isFile(const QString& p) const override { return !isGone(p) && base().isFile(p); }
  bool isDir(const QString& p) const override { return !isGone(p) && base().isDir(p); }
  qint64 fileSize(const QString& p) const override { return base().fileSize(p); }
  qint64 lastModifiedMs(const QString& p) const override { return base().lastModifiedMs(p); }
  QStringList fileNames(const QString& d) const override { return base().fileNames(d); }
  void makeDirs(const QString& d) override { base().makeDirs(d); }
  std::unique_ptr<FileReadStream> openRead(const QString& p) override { return base().openRead(p); }
  std::unique_ptr<FileWriteStream> openWrite(const QString& p) override {
    if (refusal == Refusal::readOnly)
      throw FileSystemError(QStringLiteral("Cannot open file failed, path = '") + p +
                                QStringLiteral("': Read-only file system"),
                            EROFS);
    if (refusal == Refusal::fullDisk)
      throw FileSystemError(QStringLiteral("Write failed, path = '") + p + QStringLiteral("': No space left on device"),
                            ENOSPC);
    return base().openWrite(p);
  }
  void rename(const QString& from, const QString& to) override { base().rename(from, to); }
  void remove(const QString& p) override { base().remove(p); }

 private:
  bool isGone(const QString& p) const {
    for (const QString& g : gone)
      if (isSameOrInside(p, g)) return true;
    return false;
  }
  static FileSystemPort& base() { return FileSystemPort::local(); }
};

class SurroundingsWiring : public WiredAppTest {
 protected:
  SurroundingsWiring() { fileSystem = &refusing; }
  RefusingFileSystem refusing;

  // The lock screen's own unlock (an account without security unlocks by
  // itself): what it shows once it has answered.
  QString lockScreenAnswer() {
    showNavigator(QStringLiteral("/pin-entry"));
    PinEntryScreen* lock = nullptr;
    const bool answered = waitFor(
        [&] {
          lock = qobject_cast<PinEntryScreen*>(nav->topPage());
          return AppSession::isUnlocked() || (lock && !lock->problemText().isEmpty());
        },
        20000);
    if (!answered) return QStringLiteral("(no answer)");
    if (AppSession::isUnlocked()) return QString();
    // Shown on the screen, not only held.
    auto* line = lock->findChild<QLabel*>(QStringLiteral("pinEntryProblem"));
    if (!line || !line->isVisible() || line->text() != lock->problemText()) return QStringLiteral("(not shown)");
    return lock->problemText();
  }
  void lock() {
    ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
    ASSERT_FALSE(AppSession::isUnlocked());
  }
};

TEST_F(SurroundingsWiring, EachRefusingDataFolderGetsItsOwnWordsAtTheLockScreen) {
  using Kind = StorageProblem::Kind;
  const QString dataFolder = provider().paths().getDefaultDbDirectory();
  lock();

  refusing.refusal = RefusingFileSystem::Refusal::fullDisk;
  const QString full = lockScreenAnswer();
  EXPECT_EQ(full, (StorageProblem{Kind::fullDisk, dataFolder}.message()));
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/lock_screen_full_disk.png"));
  EXPECT_TRUE(full.contains(QDir::toNativeSeparators(dataFolder)));
  EXPECT_FALSE(full.contains(QStringLiteral("PIN")));
  nav.reset();

  refusing.refusal = RefusingFileSystem::Refusal::readOnly;
  const QString readOnly = lockScreenAnswer();
  EXPECT_EQ(readOnly, (StorageProblem{Kind::readOnly, dataFolder}.message()));
  EXPECT_FALSE(readOnly.contains(QStringLiteral("PIN")));
  nav.reset();

  // The folder the user chose, on a drive that is unplugged since the start.
  refusing.refusal = RefusingFileSystem::Refusal::none;
  const QString chosen = dir.file(QStringLiteral("usb/Coinwren"));
  ASSERT_TRUE(QDir().mkpath(chosen));
  DbPaths::primaryDbDirectory = chosen;
  refusing.gone = {dir.file(QStringLiteral("usb"))};
  const QString gone = lockScreenAnswer();
  EXPECT_EQ(gone, (StorageProblem{Kind::folderGone, chosen}.message()));
  EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "no empty database was made in its place";
  nav.reset();
  refusing.gone.clear();
  DbPaths::primaryDbDirectory.reset();

  // Every refusal gone: the same lock screen opens the data.
  EXPECT_EQ(lockScreenAnswer(), QString());
}

// An account without a PIN (its key kept on this computer, no recovery key
// ever shown) over a full disk: the lock screen says what the folder met and
// offers "Try again", which opens the data once the disk has room; nothing
// on it points to a recovery key.
TEST_F(SurroundingsWiring, TheFolderMessageOffersTryAgainAndNeverARecoveryKeyNeverShown) {
  lock();
  refusing.refusal = RefusingFileSystem::Refusal::fullDisk;
  ASSERT_FALSE(lockScreenAnswer().isEmpty());
  auto* lockScreen = qobject_cast<PinEntryScreen*>(nav->topPage());
  ASSERT_NE(lockScreen, nullptr);
  ASSERT_TRUE(waitFor([&] { return !lockScreen->busy(); }));
  pumpEvents();
  auto* tryAgain = lockScreen->findChild<QPushButton*>(QStringLiteral("pinEntryTryAgain"));
  ASSERT_NE(tryAgain, nullptr);
  EXPECT_TRUE(tryAgain->isVisible());
  EXPECT_EQ(tryAgain->text(), QStringLiteral("Try again"));
  const auto neverARecoveryKey = [](QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
      EXPECT_FALSE(text.contains(QStringLiteral("recovery key"), Qt::CaseInsensitive)) << text.toStdString();
    }
  };
  neverARecoveryKey(lockScreen);
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/lock_screen_try_again.png"));
  // Its other ways (the sheet the wiring opens): a restore from a file and the reset only.
  tap(lockScreen->findChild<QPushButton*>(QStringLiteral("pinEntryRecovery")));
  QWidget* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = shown(QStringLiteral("pinRecoverySheet"))) != nullptr; }));
  neverARecoveryKey(sheet);
  EXPECT_TRUE(shown<QPushButton>(QStringLiteral("recoveryRestoreFile")));
  tap(shown<QPushButton>(QStringLiteral("recoveryCancel")));
  ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("pinRecoverySheet")) == nullptr; }));

  refusing.refusal = RefusingFileSystem::Refusal::none;
  tryAgain->click();
  EXPECT_TRUE(waitFor([] { return AppSession::isUnlocked(); }, 20000)) << "Try again opens the data";
}

TEST_F(SurroundingsWiring, AWorkingFileAnotherProgramHoldsIsSaidAsSuch) {
  const QString dataFolder = provider().paths().getDefaultDbDirectory();
  const QString working = provider().paths().getWorkingDbPath();
  AppSession::clear();  // the working file stays, as after a crash
  ASSERT_TRUE(QFile::exists(working));
  // Another program holds the file with the lock a database engine takes
  // to write it (a process of its own: locks do not stand between the
  // threads of one process).
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const QByteArray path = QFile::encodeName(working);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(path.constData(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;  // the engine's lock bytes
    lock.l_len = 512;
    char byte = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 1 : 0;
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    n = ::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 1) << "the other process took the lock";
  const QString held = lockScreenAnswer();
  EXPECT_EQ(held, (StorageProblem{StorageProblem::Kind::heldElsewhere, dataFolder}.message()));
  EXPECT_FALSE(held.contains(QStringLiteral("PIN")));
  nav.reset();
  const char go = 1;
  ASSERT_EQ(::write(release[1], &go, 1), 1);
  ::waitpid(holder, nullptr, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(lockScreenAnswer(), QString()) << "once the other program lets go, the file opens";
  EXPECT_TRUE(QFile::exists(working));
}

}  // namespace
}  // namespace cw::test
