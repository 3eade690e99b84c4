// What only the Secret Service store must show, beyond the shared contract.

#include "platform/secret_service_storage.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "support/private_session_bus.h"
#include "support/qt_printers.h"

using namespace cw;

namespace {

class SecretServiceStorageTest : public testing::Test {
 protected:
  void SetUp() override {
    QString why;
    if (!test::sharedKeyringBus(&why)) GTEST_SKIP() << "no credential store: " << why.toStdString();
  }
  void TearDown() override {
    if (!IsSkipped()) SecretServiceStorage().deleteAll();
  }
};

// Files below the test's home whose bytes contain needle.
QStringList filesContaining(const QByteArray& needle) {
  QStringList hits;
  QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) hits.append(path);
  }
  return hits;
}

TEST_F(SecretServiceStorageTest, EntriesOutliveTheInstanceAndDeleteAllReachesThemLater) {
  {
    SecretServiceStorage first;
    first.write(QStringLiteral("raw_master_key"), QStringLiteral("11"));
    first.write(QStringLiteral("pin_salt"), QStringLiteral("22"));
  }
  SecretServiceStorage second;
  EXPECT_EQ(second.read(QStringLiteral("raw_master_key")), std::optional<QString>(QStringLiteral("11")));
  second.deleteAll();
  EXPECT_EQ(SecretServiceStorage().read(QStringLiteral("raw_master_key")), std::nullopt);
  EXPECT_EQ(SecretServiceStorage().read(QStringLiteral("pin_salt")), std::nullopt);
}

TEST_F(SecretServiceStorageTest, ValuesNeverLandInPlainFiles) {
  const QString value = QStringLiteral("cw-plain-file-probe-7f3a9c");
  SecretServiceStorage store;
  store.write(QStringLiteral("openai_api_key"), value);
  ASSERT_EQ(store.read(QStringLiteral("openai_api_key")), std::optional<QString>(value));
  EXPECT_EQ(filesContaining(value.toUtf8()), QStringList());
}

TEST_F(SecretServiceStorageTest, ReservedAndMalformedKeysAreRefused) {
  SecretServiceStorage store;
  for (const QString& key : {SecretServiceStorage::indexKey(), QString(), QStringLiteral("two\nlines")}) {
    EXPECT_THROW((void)store.read(key), StateError) << key.toStdString();
    EXPECT_THROW(store.write(key, QStringLiteral("x")), StateError) << key.toStdString();
    EXPECT_THROW(store.remove(key), StateError) << key.toStdString();
  }
  // The refused write did not damage the index: deleteAll still finds this key.
  store.write(QStringLiteral("pin_salt"), QStringLiteral("ab"));
  store.deleteAll();
  EXPECT_EQ(store.read(QStringLiteral("pin_salt")), std::nullopt);
}

TEST_F(SecretServiceStorageTest, DefaultFactoryGivesTheSecretServiceStore) {
  std::unique_ptr<SecureStorage> store = createDefaultSecureStorage();
  ASSERT_NE(dynamic_cast<SecretServiceStorage*>(store.get()), nullptr);
  store->write(QStringLiteral("pin_salt"), QStringLiteral("cd"));
  EXPECT_EQ(SecretServiceStorage().read(QStringLiteral("pin_salt")), std::optional<QString>(QStringLiteral("cd")));
}

// A store whose keyring was locked after the write: libsecret alone answers
// "no value" and "deleted" there; both must be errors instead. Runs in a fresh
// process; returns the number of wrong answers.
int lockedKeyringChild() {
  QString why;
  test::PrivateSessionBus* bus = test::sharedKeyringBus(&why);
  if (!bus) {
    std::fprintf(stderr, "no keyring: %s\n", qPrintable(why));
    return 3;
  }
  SecretServiceStorage store;
  store.write(QStringLiteral("raw_master_key"), QStringLiteral("aa"));
  if (!bus->lockDefaultCollection(&why)) {
    std::fprintf(stderr, "could not lock: %s\n", qPrintable(why));
    return 4;
  }
  int wrong = 0;
  for (const QString& key : {QStringLiteral("raw_master_key"), QStringLiteral("never_written")}) {
    try {
      const auto value = store.read(key);
      std::fprintf(stderr, "read of %s on a locked store answered %s\n", qPrintable(key), value ? "a value" : "none");
      ++wrong;
    } catch (const SecureStorageUnreachable&) {
      std::fprintf(stderr, "a locked store counted as out of reach\n");
      ++wrong;
    } catch (const SecureStorageError&) {
    }
  }
  try {
    store.remove(QStringLiteral("raw_master_key"));
    std::fprintf(stderr, "remove on a locked store succeeded\n");
    ++wrong;
  } catch (const SecureStorageError&) {
  }
  return wrong;
}

// A bus that accepts the connection and never says a word: calls give up at
// their time-out with an error instead of hanging the caller.
int silentStoreChild() {
  static QTemporaryDir dir;
  const QByteArray path = dir.filePath(QStringLiteral("silent-bus")).toUtf8();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    std::fprintf(stderr, "cannot listen on %s\n", path.constData());
    return 3;
  }
  // Never accepted: connections wait in the backlog unanswered.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);
  SecretServiceStorage store(std::chrono::milliseconds(400));
  try {
    (void)store.read(QStringLiteral("pin_salt"));
    std::fprintf(stderr, "read answered from a silent store\n");
    return 1;
  } catch (const SecureStorageError& e) {
    if (!e.message().contains(QStringLiteral("did not answer in time")) ||
        dynamic_cast<const SecureStorageUnreachable*>(&e)) {
      std::fprintf(stderr, "unexpected error: %s\n", e.what());
      return 2;
    }
  }
  // The stuck job still holds the worker; the next call fails in time too
  // rather than blocking behind it.
  try {
    store.write(QStringLiteral("pin_salt"), QStringLiteral("ab"));
    std::fprintf(stderr, "write answered from a silent store\n");
    return 5;
  } catch (const SecureStorageError&) {
  }
  return 0;
}

// No session bus at all (and no display to start one), or a bus where
// nobody serves the Secret Service: the store is out of reach, which callers
// tell apart from a refusal. Returns the number of wrong answers.
int outOfReachChild() {
  int wrong = 0;
  const auto expectOutOfReach = [&wrong](const char* where) {
    try {
      (void)SecretServiceStorage(std::chrono::milliseconds(5000)).read(QStringLiteral("pin_salt"));
      std::fprintf(stderr, "%s: read answered\n", where);
      ++wrong;
    } catch (const SecureStorageUnreachable&) {
    } catch (const SecureStorageError& e) {
      std::fprintf(stderr, "%s: not out of reach: %s\n", where, e.what());
      ++wrong;
    }
  };
  if (qEnvironmentVariable("CW_OUT_OF_REACH") == QLatin1String("bus")) {
    QString why;
    std::unique_ptr<test::PrivateSessionBus> bus = test::PrivateSessionBus::start(&why);
    if (!bus) {
      std::fprintf(stderr, "no bus: %s\n", qPrintable(why));
      return 3;
    }
    bus->makeSessionBus();
    expectOutOfReach("a bus without the Secret Service");
    test::keepUntilExit(std::move(bus));
  } else {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    expectOutOfReach("no session bus");
  }
  return wrong;
}

// These need a session bus of their own, so each runs in a fresh copy of the
// test process, where D-Bus has not been used yet.
TEST(SecretServiceStorageIsolatedTest, LockedKeyringIsAnErrorNotAnAbsentKey) {
  QString why;
  if (!test::sharedKeyringBus(&why)) GTEST_SKIP() << "no credential store: " << why.toStdString();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(lockedKeyringChild()), testing::ExitedWithCode(0), "");
}

TEST(SecretServiceStorageIsolatedTest, SilentStoreTimesOutWithAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(silentStoreChild()), testing::ExitedWithCode(0), "");
}

TEST(SecretServiceStorageIsolatedTest, AStoreOutOfReachIsToldApartFromARefusal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* where : {"none", "bus"}) {
    SCOPED_TRACE(where);
    qputenv("CW_OUT_OF_REACH", where);
    EXPECT_EXIT(std::_Exit(outOfReachChild()), testing::ExitedWithCode(0), "");
  }
  qunsetenv("CW_OUT_OF_REACH");
}

}  // namespace
