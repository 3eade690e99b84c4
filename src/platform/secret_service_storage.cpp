#include "platform/secret_service_storage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <future>
#include <mutex>
#include <optional>
#include <qt6keychain/keychain.h>

namespace cw {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What one step on the worker thread came back with.
struct KeychainOutcome {
  QKeychain::Error error = QKeychain::NoError;
  QString reason;
  QString value;
};

using Done = std::function<void(KeychainOutcome)>;
using KeychainTask = std::function<void(Done)>;

// One thread for every keychain job of the process. QtKeychain queues its jobs
// on an executor bound to the thread that first started one, so the thread
// lives as long as the application object.
class KeychainWorker {
 public:
  static KeychainWorker& instance() {
    static auto* worker = new KeychainWorker;  // outlives static destruction on purpose
    return *worker;
  }

  // Runs task on the worker thread and waits for its Done, at most until the
  // deadline. The task calls Done exactly once, possibly from a later event.
  KeychainOutcome run(KeychainTask task, SteadyClock::time_point deadline, const QString& what) {
    auto promise = std::make_shared<std::promise<KeychainOutcome>>();
    std::future<KeychainOutcome> future = promise->get_future();
    QObject* context = contextForCall(what);
    QMetaObject::invokeMethod(
        context,
        [task = std::move(task), promise] { task([promise](KeychainOutcome o) { promise->set_value(std::move(o)); }); },
        Qt::QueuedConnection);
    if (future.wait_until(deadline) != std::future_status::ready) {
      throw SecureStorageError(what + QStringLiteral(": the credential store did not answer in time"));
    }
    try {
      return future.get();
    } catch (const std::future_error&) {
      throw SecureStorageError(what + QStringLiteral(": the credential store was shut down"));
    }
  }

  void shutdown() {
    QThread* thread = nullptr;
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      thread = thread_;
    }
    if (thread && thread != QThread::currentThread()) {
      thread->quit();
      thread->wait(3000);
    }
  }

 private:
  QObject* contextForCall(const QString& what) {
    std::lock_guard lock(mutex_);
    if (stopped_) throw SecureStorageError(what + QStringLiteral(": the credential store was shut down"));
    if (!QCoreApplication::instance()) {
      throw SecureStorageError(what + QStringLiteral(": the credential store needs the application object"));
    }
    if (!thread_) {
      thread_ = new QThread;
      thread_->setObjectName(QStringLiteral("cw-keychain"));
      context_ = new QObject;
      context_->moveToThread(thread_);
      thread_->start();
      qAddPostRoutine(&SecretServiceStorage::shutdownWorker);
    }
    if (QThread::currentThread() == thread_) {
      throw StateError(what + QStringLiteral(": the credential store was called from its own worker thread"));
    }
    return context_;
  }

  std::mutex mutex_;
  QThread* thread_ = nullptr;
  QObject* context_ = nullptr;
  bool stopped_ = false;
};

enum class JobKind { Read, Write, Delete };

// Starts one QtKeychain job with the fixed store options: the one service
// name, no insecure fallback, deleted after it finished.
KeychainTask keychainJob(JobKind kind, const QString& key, const QString& value = {}) {
  return [kind, key, value](Done done) {
    QKeychain::Job* job = nullptr;
    switch (kind) {
      case JobKind::Read:
        job = new QKeychain::ReadPasswordJob(SecretServiceStorage::serviceName());
        break;
      case JobKind::Write: {
        auto* write = new QKeychain::WritePasswordJob(SecretServiceStorage::serviceName());
        write->setTextData(value);
        job = write;
        break;
      }
      case JobKind::Delete:
        job = new QKeychain::DeletePasswordJob(SecretServiceStorage::serviceName());
        break;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [kind, done](QKeychain::Job* finished) {
      KeychainOutcome outcome{finished->error(), finished->errorString(), {}};
      if (kind == JobKind::Read && outcome.error == QKeychain::NoError) {
        outcome.value = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
      }
      done(std::move(outcome));
    });
    job->start();
  };
}

const QString kSecretsBusName = QStringLiteral("org.freedesktop.secrets");

// The session bus, or none after telling `done` there is none.
std::optional<QDBusConnection> connectedSessionBus(const Done& done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) return bus;
  done({QKeychain::NoBackendAvailable, QStringLiteral("no D-Bus session bus"), {}});
  return std::nullopt;
}

// A blocking call that gives up at the deadline.
QDBusMessage callUntil(QDBusConnection& bus, const QDBusMessage& call, SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return bus.call(call, QDBus::Block, static_cast<int>(std::max<qint64>(left, 1)));
}

// libsecret answers "no value" instead of an error when the item sits in a
// locked collection and nobody unlocked it, and "deleted" when it could not
// reach it. So an absent answer only counts once the default collection is
// known to be open.
KeychainTask lockProbe(SteadyClock::time_point deadline) {
  return [deadline](Done done) {
    std::optional<QDBusConnection> bus = connectedSessionBus(done);
    if (!bus) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kSecretsBusName, QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    call.setAutoStartService(false);
    const QDBusMessage reply = callUntil(*bus, call, deadline);
    if (reply.type() == QDBusMessage::ReplyMessage) {
      const bool locked = qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toBool();
      if (locked) done({QKeychain::AccessDenied, QStringLiteral("the credential store is locked"), {}});
      else done({});
      return;
    }
    const QString name = reply.errorName();
    static const QStringList kNoCollection = {
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject")};
    // Another back end (a wallet daemon) served the job, or there is no
    // default collection yet, so nothing was ever stored in one.
    if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner") || kNoCollection.contains(name)) {
      done({});
      return;
    }
    done({QKeychain::OtherError, reply.errorMessage().isEmpty() ? name : reply.errorMessage(), {}});
  };
}

// Whether there is a session bus and someone on it serves the Secret
// Service or would start it. A bus that does not say counts as reachable.
KeychainTask reachProbe(SteadyClock::time_point deadline) {
  return [deadline](Done done) {
    std::optional<QDBusConnection> bus = connectedSessionBus(done);
    if (!bus) return;
    const auto ask = [&](const QString& method, const QVariantList& arguments) {
      QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"), method);
      call.setArguments(arguments);
      return callUntil(*bus, call, deadline);
    };
    const QDBusMessage owned = ask(QStringLiteral("NameHasOwner"), {kSecretsBusName});
    if (owned.type() != QDBusMessage::ReplyMessage || owned.arguments().value(0).toBool()) return done({});
    const QDBusMessage startable = ask(QStringLiteral("ListActivatableNames"), {});
    if (startable.type() != QDBusMessage::ReplyMessage || startable.arguments().value(0).toStringList().contains(kSecretsBusName))
      return done({});
    done({QKeychain::NoBackendAvailable, QStringLiteral("nobody serves the Secret Service on the session bus"), {}});
  };
}

QString reasonText(const KeychainOutcome& o) {
  switch (o.error) {
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
      return o.reason.isEmpty() ? QStringLiteral("access was denied") : o.reason;
    case QKeychain::NoBackendAvailable:
      return o.reason.isEmpty() ? QStringLiteral("no credential store is available") : o.reason;
    default:
      return o.reason.isEmpty() ? QStringLiteral("unknown error") : o.reason;
  }
}

// One operation of the public interface: a deadline for all its steps and
// exclusive use of the key index.
class Operation {
 public:
  Operation(const QString& what, std::chrono::milliseconds timeout)
      : what_(what), deadline_(SteadyClock::now() + timeout) {
    if (!mutex().try_lock_until(deadline_)) {
      throw SecureStorageError(what_ + QStringLiteral(": the credential store is busy"));
    }
  }
  ~Operation() { mutex().unlock(); }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // nullopt when the entry is absent (and the store is known to be open).
  std::optional<QString> readEntry(const QString& key) {
    KeychainOutcome o = run(keychainJob(JobKind::Read, key));
    if (o.error == QKeychain::NoError) return o.value;
    if (o.error != QKeychain::EntryNotFound) fail(o);
    confirmOpen();
    return std::nullopt;
  }

  void writeEntry(const QString& key, const QString& value) {
    KeychainOutcome o = run(keychainJob(JobKind::Write, key, value));
    if (o.error != QKeychain::NoError) fail(o);
  }

  // Deleting an absent entry is no error; the caller confirms the store is open.
  void deleteEntry(const QString& key) {
    KeychainOutcome o = run(keychainJob(JobKind::Delete, key));
    if (o.error != QKeychain::NoError && o.error != QKeychain::EntryNotFound) fail(o);
  }

  void confirmOpen() {
    KeychainOutcome o = run(lockProbe(deadline_));
    if (o.error != QKeychain::NoError) fail(o);
  }

  QStringList readIndex() {
    const std::optional<QString> text = readEntry(SecretServiceStorage::indexKey());
    QStringList keys;
    if (!text) return keys;
    for (const QString& line : text->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      if (!keys.contains(line)) keys.append(line);
    }
    return keys;
  }

  void writeIndex(const QStringList& keys) {
    if (keys.isEmpty()) deleteEntry(SecretServiceStorage::indexKey());
    else writeEntry(SecretServiceStorage::indexKey(), keys.join(QLatin1Char('\n')));
  }

 private:
  static std::timed_mutex& mutex() {
    static std::timed_mutex m;
    return m;
  }

  KeychainOutcome run(KeychainTask task) { return KeychainWorker::instance().run(std::move(task), deadline_, what_); }

  [[noreturn]] void fail(const KeychainOutcome& o) {
    const QString text = what_ + QStringLiteral(": ") + reasonText(o);
    if (o.error == QKeychain::NoBackendAvailable || (o.error == QKeychain::OtherError && !serviceReachable()))
      throw SecureStorageUnreachable(text);
    throw SecureStorageError(text);
  }

  bool serviceReachable() {
    try {
      return run(reachProbe(deadline_)).error == QKeychain::NoError;
    } catch (const SecureStorageError&) {
      return true;  // no answer in time: that is not "out of reach"
    }
  }

  QString what_;
  SteadyClock::time_point deadline_;
};

void checkKey(const QString& key) {
  if (key.isEmpty()) throw StateError(QStringLiteral("A credential store key cannot be empty"));
  if (key == SecretServiceStorage::indexKey()) {
    throw StateError(QStringLiteral("The credential store key \"%1\" is reserved").arg(key));
  }
  if (key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\r'))) {
    throw StateError(QStringLiteral("A credential store key cannot contain a line break"));
  }
}

QString describe(const char* verb, const QString& key) {
  return QStringLiteral("Credential store: %1 \"%2\"").arg(QLatin1String(verb), key);
}

}  // namespace

SecretServiceStorage::SecretServiceStorage(std::chrono::milliseconds timeout) : timeout_(timeout) {}

QString SecretServiceStorage::serviceName() { return QStringLiteral("Coinwren"); }

QString SecretServiceStorage::unreachableHint() {
  return QStringLiteral(
      "Coinwren needs the Secret Service (the desktop keyring) on a D-Bus session bus, and none could be reached. "
      "Start it from a desktop session, or with \"make run\", which starts a private one.");
}

QString SecretServiceStorage::indexKey() { return QStringLiteral("coinwren:key_index"); }

void SecretServiceStorage::shutdownWorker() { KeychainWorker::instance().shutdown(); }

std::optional<QString> SecretServiceStorage::read(const QString& key) {
  checkKey(key);
  Operation op(describe("reading", key), timeout_);
  return op.readEntry(key);
}

void SecretServiceStorage::write(const QString& key, const QString& value) {
  checkKey(key);
  Operation op(describe("writing", key), timeout_);
  // The index first: a key listed but never written costs deleteAll nothing,
  // a key written but not listed would survive it.
  QStringList keys = op.readIndex();
  if (!keys.contains(key)) {
    keys.append(key);
    op.writeIndex(keys);
  }
  op.writeEntry(key, value);
}

void SecretServiceStorage::remove(const QString& key) {
  checkKey(key);
  Operation op(describe("deleting", key), timeout_);
  op.deleteEntry(key);
  op.confirmOpen();
  QStringList keys = op.readIndex();
  if (keys.removeAll(key) > 0) op.writeIndex(keys);
}

void SecretServiceStorage::deleteAll() {
  Operation op(QStringLiteral("Credential store: deleting all entries"), timeout_);
  const QStringList keys = op.readIndex();
  for (const QString& key : keys) op.deleteEntry(key);
  op.confirmOpen();
  // Last, so that a failure on the way leaves every remaining key listed.
  op.deleteEntry(indexKey());
}

std::unique_ptr<SecureStorage> createDefaultSecureStorage() { return std::make_unique<SecretServiceStorage>(); }

}  // namespace cw
