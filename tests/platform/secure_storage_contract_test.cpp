// One table of behaviours that every SecureStorage back end must show: the
// in-memory store of the tests and the Secret Service store of Linux (on a
// private session bus with its own keyring daemon).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <functional>

#include "platform/secret_service_storage.h"
#include "platform/secure_storage.h"
#include "support/private_session_bus.h"
#include "support/qt_printers.h"

using namespace cw;

namespace {

using StoreOp = std::function<void(SecureStorage&)>;
struct NamedOp {
  const char* name;
  StoreOp op;
};

const std::vector<NamedOp>& everyOperation() {
  static const std::vector<NamedOp> ops = {
      {"read", [](SecureStorage& s) { (void)s.read(QStringLiteral("pin_salt")); }},
      {"write", [](SecureStorage& s) { s.write(QStringLiteral("pin_salt"), QStringLiteral("00ff")); }},
      {"remove", [](SecureStorage& s) { s.remove(QStringLiteral("pin_salt")); }},
      {"deleteAll", [](SecureStorage& s) { s.deleteAll(); }},
  };
  return ops;
}

// Runs every operation and reports, on stderr, those that did not fail with
// SecureStorageError. Returns how many did not.
int countOperationsThatDoNotFail(SecureStorage& store) {
  int wrong = 0;
  for (const NamedOp& op : everyOperation()) {
    try {
      op.op(store);
      std::fprintf(stderr, "%s succeeded on an unreachable store\n", op.name);
      ++wrong;
    } catch (const SecureStorageError&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s threw something else: %s\n", op.name, e.what());
      ++wrong;
    }
  }
  return wrong;
}

// In a fresh process: a session bus on which nobody offers the Secret Service.
int storeWithoutSecretServiceChild() {
  QString why;
  auto bus = test::PrivateSessionBus::start(&why);
  if (!bus) {
    std::fprintf(stderr, "no bus: %s\n", qPrintable(why));
    return 3;
  }
  test::keepUntilExit(std::move(bus))->makeSessionBus();
  SecretServiceStorage store;
  return countOperationsThatDoNotFail(store);
}

struct InMemoryBackend {
  static std::optional<QString> prepare() { return std::nullopt; }
  static std::unique_ptr<SecureStorage> make() { return std::make_unique<InMemorySecureStorage>(); }
  static void cleanUp(SecureStorage&) {}
  static void expectEveryOperationFailsWhenUnreachable() {
    InMemorySecureStorage store;
    store.write(QStringLiteral("pin_salt"), QStringLiteral("aa"));
    store.setUnreachable(true);
    EXPECT_EQ(countOperationsThatDoNotFail(store), 0);
  }
};

struct SecretServiceBackend {
  static std::optional<QString> prepare() {
    QString why;
    if (!test::sharedKeyringBus(&why)) return why;
    return std::nullopt;
  }
  static std::unique_ptr<SecureStorage> make() { return std::make_unique<SecretServiceStorage>(); }
  // Tests share the process's keyring; the index lets each leave it empty.
  static void cleanUp(SecureStorage& store) { store.deleteAll(); }
  static void expectEveryOperationFailsWhenUnreachable() {
    // The session bus is fixed at a process's first D-Bus use, so the bus
    // without a Secret Service gets a fresh copy of this test process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(storeWithoutSecretServiceChild()), testing::ExitedWithCode(0), "");
  }
};

template <typename Backend>
class SecureStorageContract : public testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<QString> why = Backend::prepare()) GTEST_SKIP() << "no credential store: " << why->toStdString();
    store_ = Backend::make();
  }
  void TearDown() override {
    if (store_) Backend::cleanUp(*store_);
  }
  SecureStorage& store() { return *store_; }

 private:
  std::unique_ptr<SecureStorage> store_;
};

struct BackendNames {
  template <typename T>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<T, InMemoryBackend>) return "InMemory";
    else return "SecretService";
  }
};

using Backends = testing::Types<InMemoryBackend, SecretServiceBackend>;
TYPED_TEST_SUITE(SecureStorageContract, Backends, BackendNames);

// The entries of the key and lock subsystem, plus a few of other features.
const QStringList kKnownKeys = {
    QStringLiteral("recovery_salt"),
    QStringLiteral("pin_salt"),
    QStringLiteral("master_phrase_salt"),
    QStringLiteral("raw_master_key"),
    QStringLiteral("wrapped_master_key"),
    QStringLiteral("wrapped_master_key_phrase"),
    QStringLiteral("biometric_hello_blob"),
    QStringLiteral("biometric_unlock_key"),
    QStringLiteral("auto_backup_passphrase_wrapped"),
    QStringLiteral("auto_backup_passphrase"),
    QStringLiteral("pin_fail_count"),
    QStringLiteral("pin_fail_last"),
    QStringLiteral("custom_db_location_path"),
    QStringLiteral("custom_db_location_source"),
    QStringLiteral("beta_dialog_seen_v1.0.0"),
    QStringLiteral("openai_api_key"),
};

TYPED_TEST(SecureStorageContract, WrittenTextReadsBackUnchanged) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("pin_salt"), QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")},
      {QStringLiteral("custom_db_location_path"), QStringLiteral("/home/ann/Documents/Coinwren data ü €")},
      {QStringLiteral("pin_fail_count"), QStringLiteral("0")},
      {QStringLiteral("openai_api_key"), QStringLiteral("  sk-with spaces and\nline break\t ")},
      {QStringLiteral("auto_backup_passphrase"), QStringLiteral("пароль 🔑 \"quoted\" \\ back")},
      {QStringLiteral("wrapped_master_key"), QString(4096, QLatin1Char('f'))},
  };
  for (const auto& [key, value] : cases) this->store().write(key, value);
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(this->store().read(key), std::optional<QString>(value)) << key.toStdString();
    EXPECT_TRUE(this->store().containsKey(key)) << key.toStdString();
  }
}

TYPED_TEST(SecureStorageContract, SecondWriteReplacesTheFirst) {
  this->store().write(QStringLiteral("pin_fail_count"), QStringLiteral("1"));
  this->store().write(QStringLiteral("pin_fail_count"), QStringLiteral("2"));
  EXPECT_EQ(this->store().read(QStringLiteral("pin_fail_count")), std::optional<QString>(QStringLiteral("2")));
  // Replacing with a shorter or empty text leaves nothing of the old one.
  this->store().write(QStringLiteral("pin_fail_count"), QString());
  EXPECT_EQ(this->store().read(QStringLiteral("pin_fail_count")), std::optional<QString>(QString()));
}

TYPED_TEST(SecureStorageContract, NeverWrittenKeyReadsAsNone) {
  EXPECT_EQ(this->store().read(QStringLiteral("recovery_salt")), std::nullopt);
  EXPECT_FALSE(this->store().containsKey(QStringLiteral("recovery_salt")));
  // Keys differing in case or by a suffix are separate entries.
  this->store().write(QStringLiteral("pin_salt"), QStringLiteral("a"));
  EXPECT_EQ(this->store().read(QStringLiteral("PIN_SALT")), std::nullopt);
  EXPECT_EQ(this->store().read(QStringLiteral("pin_salt_2")), std::nullopt);
  EXPECT_EQ(this->store().read(QStringLiteral("pin_sal")), std::nullopt);
}

TYPED_TEST(SecureStorageContract, RemoveTakesOnlyThatKey) {
  this->store().write(QStringLiteral("pin_fail_count"), QStringLiteral("3"));
  this->store().write(QStringLiteral("pin_fail_last"), QStringLiteral("2024-03-10T02:30:00"));
  this->store().remove(QStringLiteral("pin_fail_count"));
  EXPECT_EQ(this->store().read(QStringLiteral("pin_fail_count")), std::nullopt);
  EXPECT_EQ(this->store().read(QStringLiteral("pin_fail_last")),
            std::optional<QString>(QStringLiteral("2024-03-10T02:30:00")));
  // Deleting an absent key is no error, twice over.
  EXPECT_NO_THROW(this->store().remove(QStringLiteral("pin_fail_count")));
  EXPECT_NO_THROW(this->store().remove(QStringLiteral("never_written")));
  // A removed key can be written again.
  this->store().write(QStringLiteral("pin_fail_count"), QStringLiteral("1"));
  EXPECT_EQ(this->store().read(QStringLiteral("pin_fail_count")), std::optional<QString>(QStringLiteral("1")));
}

TYPED_TEST(SecureStorageContract, DeleteAllLeavesEveryKeyAbsent) {
  for (const QString& key : kKnownKeys) this->store().write(key, key + QStringLiteral("-value"));
  this->store().write(QStringLiteral("pin_salt"), QStringLiteral("rewritten"));
  this->store().remove(QStringLiteral("raw_master_key"));
  this->store().deleteAll();
  for (const QString& key : kKnownKeys) EXPECT_EQ(this->store().read(key), std::nullopt) << key.toStdString();

  // The store stays usable, and a second deleteAll on an empty store is fine.
  this->store().write(QStringLiteral("recovery_salt"), QStringLiteral("ab"));
  EXPECT_EQ(this->store().read(QStringLiteral("recovery_salt")), std::optional<QString>(QStringLiteral("ab")));
  this->store().deleteAll();
  EXPECT_EQ(this->store().read(QStringLiteral("recovery_salt")), std::nullopt);
  EXPECT_NO_THROW(this->store().deleteAll());
}

TYPED_TEST(SecureStorageContract, UnreachableStoreIsAnErrorNeverAnAbsentKey) {
  TypeParam::expectEveryOperationFailsWhenUnreachable();
}

}  // namespace
