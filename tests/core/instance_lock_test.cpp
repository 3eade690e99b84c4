// One running instance per data folder: the lock file beside the data, held
// by the running process, never blocking a start after its holder is gone
// whatever the file kept, and saying what a refusing folder met.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "core/database/file_system_port.h"
#include "core/storage/instance_lock.h"
#include "core/storage/storage_problem.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Another process holding the lock file as a running instance does: its
// kernel lock and its note. Only system calls between fork and exit.
class OtherHolder {
 public:
  explicit OtherHolder(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
      char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
      if (ok) {
        char note[64];
        const int n = std::snprintf(note, sizeof note, "%d\nother-host-check\n", int(::getpid()));
        [[maybe_unused]] ssize_t w = ::write(fd, note, size_t(n));
      }
      [[maybe_unused]] ssize_t w = ::write(ready[1], &ok, 1);
      w = ::read(release_[0], &ok, 1);
      ::_exit(0);
    }
    char ok = 0;
    held_ = ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~OtherHolder() { crash(); }
  bool held() const { return held_; }
  // Gone without a word, as a crash or a power cut ends it.
  void crash() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(release_[0]);
    ::close(release_[1]);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

TEST(InstanceLock, ARunningHolderRefusesTheStartUntouchedAndOnceGoneNeverBlocksWhateverTheFileKept) {
  struct Case {
    const char* name;
    std::optional<QByteArray> leftInFile;  // none: the file itself is gone
  };
  const Case cases[] = {
      {"its note", std::nullopt},  // filled below with the holder's own note
      {"an empty file (the note never reached the disk)", QByteArray()},
      {"a torn note", QByteArrayLiteral("12")},
      {"sectors of zeros", QByteArray(512, '\0')},
      {"no file", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString data = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    InstanceLock lock(data, dir.file(QStringLiteral("run")), FileSystemPort::local());
    ASSERT_EQ(lock.lockPath(), QDir(data).filePath(QStringLiteral("coinwren.lock"))) << "beside the data";

    OtherHolder other(lock.lockPath());
    ASSERT_TRUE(other.held());
    const QByteArray note = bytesOf(lock.lockPath());
    const qint64 modified = QFileInfo(lock.lockPath()).lastModified().toMSecsSinceEpoch();
    EXPECT_EQ(lock.tryLock(), InstanceLock::Result::heldElsewhere);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(bytesOf(lock.lockPath()), note) << "a refused start writes nothing";
    EXPECT_EQ(QFileInfo(lock.lockPath()).lastModified().toMSecsSinceEpoch(), modified);

    other.crash();
    if (QString::fromLatin1(c.name) == QLatin1String("no file"))
      QFile::remove(lock.lockPath());
    else if (c.leftInFile)
      writeFile(lock.lockPath(), *c.leftInFile);
    ASSERT_EQ(lock.tryLock(), InstanceLock::Result::taken);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_TRUE(bytesOf(lock.lockPath()).startsWith(QByteArray(QByteArray::number(qint64(::getpid())) + '\n')))
        << "the new holder's note";
    // A second start now, in a session of its own (another runtime folder), is refused.
    InstanceLock second(data, dir.file(QStringLiteral("other-run")), FileSystemPort::local());
    EXPECT_EQ(second.tryLock(), InstanceLock::Result::heldElsewhere);
    lock.release();
    EXPECT_FALSE(QFile::exists(lock.lockPath())) << "a holder that ends takes its file away";
    EXPECT_EQ(second.tryLock(), InstanceLock::Result::taken);
  }
}

TEST(InstanceLock, TheFoldersMadeForTheLockGoAgainWhenNothingElseWasPutInThem) {
  TempDir dir;
  const QString data = dir.file(QStringLiteral("home/.local/share/.coinwren"));
  {
    InstanceLock lock(data, dir.file(QStringLiteral("run")), FileSystemPort::local());
    ASSERT_EQ(lock.tryLock(), InstanceLock::Result::taken);
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  }
  EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("home")))) << "a start that used nothing leaves nothing";

  InstanceLock lock(data, dir.file(QStringLiteral("run")), FileSystemPort::local());
  ASSERT_EQ(lock.tryLock(), InstanceLock::Result::taken);
  writeFile(QDir(data).filePath(QStringLiteral("coinwren.fidb")), "bundle");
  lock.release();
  EXPECT_TRUE(QFile::exists(QDir(data).filePath(QStringLiteral("coinwren.fidb"))));
  EXPECT_FALSE(QFile::exists(lock.lockPath()));
}

// Whatever keeps the lock from being taken other than a running holder is
// said as what the folder met, never as the program being open.
TEST(InstanceLock, AFolderThatRefusesSaysWhatItMet) {
  struct Case {
    const char* name;
    std::function<QString(const TempDir&)> arrange;  // answers the data folder
    std::function<QString(const QString& folder)> expected;
  };
  const Case cases[] = {
      {"a file where a folder on the way should be",
       [](const TempDir& d) {
         writeFile(d.file(QStringLiteral("share")), "not a folder");
         return d.file(QStringLiteral("share/.coinwren"));
       },
       [](const QString& folder) {
         return StorageProblem{StorageProblem::Kind::folderGone, folder}.message();
       }},
      {"a read-only folder",
       [](const TempDir& d) {
         const QString folder = d.file(QStringLiteral(".coinwren"));
         QDir().mkpath(folder);
         QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         return folder;
       },
       [](const QString& folder) {
         return StorageProblem{StorageProblem::Kind::readOnly, folder}.message();
       }},
      {"a folder in place of the lock file",
       [](const TempDir& d) {
         const QString folder = d.file(QStringLiteral(".coinwren"));
         QDir().mkpath(folder + QStringLiteral("/coinwren.lock"));
         return folder;
       },
       [](const QString& folder) {
         return QStringLiteral(
                    "Coinwren could not lock its data folder (%1): Is a directory. Check the folder, "
                    "then try again.")
             .arg(QDir::toNativeSeparators(folder));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString folder = c.arrange(dir);
    if (QString::fromLatin1(c.name) == QLatin1String("a read-only folder")) {
      // The owner of every file (root) writes into a read-only folder anyway.
      QFile probe(folder + QStringLiteral("/probe"));
      if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        std::printf("[  NOTE    ] %s: skipped, this user may write there anyway\n", c.name);
        continue;
      }
    }
    InstanceLock lock(folder, dir.file(QStringLiteral("run")), FileSystemPort::local());
    EXPECT_EQ(lock.tryLock(), InstanceLock::Result::failed);
    EXPECT_EQ(lock.problem(), c.expected(folder));
    EXPECT_FALSE(lock.problem().contains(InstanceLock::kAlreadyOpen));
    EXPECT_FALSE(lock.isHeld());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

}  // namespace
}  // namespace cw::test
