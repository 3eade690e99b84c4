/*
 * Runs a dbus-daemon of its own in a temporary folder, with a gnome-keyring-daemon on it if asked,
 * so tests reach a real Secret Service apart from the user's session. start() yields the bus and
 * its address, which startKeyring() needs; makeSessionBus() then points this process at it.
 * Failures return null or false and write the reason to `whyNot`, which must not be null.
 * sharedKeyringBus() keeps one such bus for the test program until the global teardown, while
 * keepUntilExit() holds buses that are never destroyed.
 */
#include "support/private_session_bus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <atomic>

#include "platform/secret_service_storage.h"

namespace cw::test {

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

// No <servicedir>: nothing is started on demand, so a bus without the keyring
// really has no Secret Service.
const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The modifier runs in the child before the program is loaded, and the setting survives the load.
// Linux ties the signal to the thread that started the child, so that thread must live as long as
// the daemon is needed.
std::unique_ptr<QProcess> newDaemonProcess() {
  auto process = std::make_unique<QProcess>();
  // The daemon must not outlive the test process, however that ends.
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  return process;
}

// Asks with SIGTERM, then kills after three seconds. The pointer ends up null, so a second call
// does nothing.
void stopProcess(std::unique_ptr<QProcess>& process) {
  if (!process) return;
  if (process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(3000)) {
      process->kill();
      process->waitForFinished(3000);
    }
  }
  process.reset();
}

// Qt keeps connections by name for the whole process and returns the existing one when a name is
// reused, so every probe needs a new name. The counter is shared by all prefixes: after
// "cw-test-keyring-probe-1" comes "cw-test-lock-2".
QString connectionName(const QString& prefix) {
  static std::atomic<int> counter{0};
  return prefix + QString::number(++counter);
}

// Empty means no answer: no service, no default collection, or a timeout. Callers compare with ==
// true or == false, and an empty result matches neither.
std::optional<bool> defaultCollectionLocked(const QDBusConnection& bus) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
  const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  // Properties.Get wraps the value in a D-Bus variant, which has to be unpacked before toBool().
  return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toBool();
}

}  // namespace

std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(QString* whyNot) {
  std::unique_ptr<PrivateSessionBus> bus(new PrivateSessionBus);
  if (!bus->dir_.isValid()) {
    *whyNot = QStringLiteral("no temporary folder for the bus");
    return nullptr;
  }
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (program.isEmpty()) {
    *whyNot = QStringLiteral("dbus-daemon is not installed");
    return nullptr;
  }
  const QString config = bus->dir_.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(QString::fromLatin1(kBusConfig).arg(bus->dir_.path()).toUtf8()) < 0) {
    *whyNot = QStringLiteral("cannot write the bus configuration");
    return nullptr;
  }
  // Flushes the buffered text to disk before the daemon reads it.
  file.close();

  bus->daemon_ = newDaemonProcess();
  // --nofork keeps the daemon as our direct child, so its state and stop signals refer to the
  // right process; --print-address=1 writes the address to standard output, read below.
  bus->daemon_->start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
  if (!bus->daemon_->waitForStarted(5000)) {
    *whyNot = QStringLiteral("dbus-daemon did not start: ") + bus->daemon_->errorString();
    return nullptr;
  }
  QDeadlineTimer deadline(5000);
  QByteArray out;
  // The address can arrive in pieces, so output is gathered until a newline. The loop also ends
  // after five seconds or when the daemon exits.
  while (!out.contains('\n') && !deadline.hasExpired() && bus->daemon_->state() == QProcess::Running) {
    bus->daemon_->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    out += bus->daemon_->readAllStandardOutput();
  }
  bus->address_ = QString::fromUtf8(out).section(QLatin1Char('\n'), 0, 0).trimmed();
  if (bus->address_.isEmpty()) {
    *whyNot = QStringLiteral("dbus-daemon printed no address: ") +
              QString::fromLocal8Bit(bus->daemon_->readAllStandardError());
    return nullptr;
  }
  return bus;
}

// The keyring goes first, while the bus it is connected to still runs.
PrivateSessionBus::~PrivateSessionBus() {
  stopKeyring();
  stopProcess(daemon_);
}

// Needs the address that start() sets. On failure after the launch, the keyring process stays in
// `keyring_` until stopKeyring() or the destructor stops it.
bool PrivateSessionBus::startKeyring(QString* whyNot) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  if (program.isEmpty()) {
    *whyNot = QStringLiteral("gnome-keyring-daemon is not installed");
    return false;
  }
  const QString runtimeDir = dir_.filePath(QStringLiteral("run"));
  QDir().mkpath(runtimeDir);
  // Only the owner may enter the folder, as is expected of XDG_RUNTIME_DIR.
  QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  keyring_ = newDaemonProcess();
  keyring_->setProcessEnvironment(env);
  keyring_->start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                            QStringLiteral("--components=secrets")});
  if (!keyring_->waitForStarted(5000)) {
    *whyNot = QStringLiteral("gnome-keyring-daemon did not start: ") + keyring_->errorString();
    return false;
  }
  // An empty line is the empty login password.
  keyring_->write("\n");
  keyring_->waitForBytesWritten(2000);  // no event loop here to flush it
  // Ends the input from which --unlock reads the password.
  keyring_->closeWriteChannel();

  const QString name = connectionName(QStringLiteral("cw-test-keyring-probe-"));
  bool ready = false;
  {
    // The inner block destroys this handle before disconnectFromBus() is called, since a
    // connection closes only once no handle refers to it.
    QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && keyring_->state() == QProcess::Running) {
      // Owning the name is not enough: the default collection must also exist and be unlocked. An
      // empty answer is not equal to false, so polling goes on until the service really replies.
      if (bus.interface()->isServiceRegistered(kSecrets).value() && defaultCollectionLocked(bus) == false) {
        ready = true;
        break;
      }
      QThread::msleep(50);
    }
  }
  QDBusConnection::disconnectFromBus(name);
  if (!ready) {
    *whyNot = QStringLiteral("gnome-keyring-daemon did not offer an unlocked keyring: ") +
              QString::fromLocal8Bit(keyring_->readAllStandardError()).trimmed();
    return false;
  }
  return true;
}

void PrivateSessionBus::stopKeyring() { stopProcess(keyring_); }

// Has to run before anything in the process connects to the session bus, since Qt and GLib keep
// using a shared connection once it is made. Processes started later inherit the address too.
void PrivateSessionBus::makeSessionBus() const { qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8()); }

// The caller picks an unused name and closes the connection with disconnectFromBus().
QDBusConnection PrivateSessionBus::connect(const QString& name) const {
  return QDBusConnection::connectToBus(address_, name);
}

// Looks up the object path behind the "default" alias first, because Lock takes a list of
// collection paths and not aliases.
bool PrivateSessionBus::lockDefaultCollection(QString* whyNot) const {
  const QString name = connectionName(QStringLiteral("cw-test-lock-"));
  bool done = false;
  {
    QDBusConnection bus = connect(name);
    QDBusMessage alias = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                                        QStringLiteral("org.freedesktop.Secret.Service"),
                                                        QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage path = bus.call(alias, QDBus::Block, 3000);
    if (path.type() != QDBusMessage::ReplyMessage) {
      *whyNot = QStringLiteral("ReadAlias failed: ") + path.errorMessage();
    } else {
      QDBusMessage lock = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("Lock"));
      lock << QVariant::fromValue(QList<QDBusObjectPath>{qvariant_cast<QDBusObjectPath>(path.arguments().value(0))});
      const QDBusMessage reply = bus.call(lock, QDBus::Block, 3000);
      if (reply.type() != QDBusMessage::ReplyMessage) *whyNot = QStringLiteral("Lock failed: ") + reply.errorMessage();
      else done = defaultCollectionLocked(bus) == true;
      // Only fills an empty string, so the message of a failed Lock call is kept.
      if (!done && whyNot->isEmpty()) *whyNot = QStringLiteral("the collection stayed unlocked");
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return done;
}

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// global objects are set up.
std::unique_ptr<PrivateSessionBus>& sharedBusSlot() {
  static std::unique_ptr<PrivateSessionBus> bus;
  return bus;
}

// After the last test: the keychain thread stops before its bus goes, since
// GLib ends a process whose session bus closes under a live connection.
class SharedBusTeardown : public testing::Environment {
 public:
  void TearDown() override {
    // Without a shared bus there is nothing to stop, and the worker is left alone.
    if (!sharedBusSlot()) return;
    SecretServiceStorage::shutdownWorker();
    sharedBusSlot().reset();
  }
};

// Registers during static initialization, before the tests run. GoogleTest owns the environment
// from then on, so it must not be deleted here.
[[maybe_unused]] testing::Environment* const kSharedBusTeardown =
    testing::AddGlobalTestEnvironment(new SharedBusTeardown);

}  // namespace

PrivateSessionBus* sharedKeyringBus(QString* whyNot) {
  // Remembers the first failure: later calls give the same reason at once and do not wait through
  // the start timeouts again.
  static QString failure;
  std::unique_ptr<PrivateSessionBus>& slot = sharedBusSlot();
  if (!slot && failure.isEmpty()) {
    std::unique_ptr<PrivateSessionBus> bus = PrivateSessionBus::start(&failure);
    if (bus && bus->startKeyring(&failure)) {
      // The environment changes only after both daemons are up; if the keyring fails, the bus is
      // destroyed at the end of this block and the variable keeps its value.
      bus->makeSessionBus();
      slot = std::move(bus);
    }
  }
  if (!slot) *whyNot = failure;
  return slot.get();
}

PrivateSessionBus* keepUntilExit(std::unique_ptr<PrivateSessionBus> bus) {
  // Kept on the heap so that no destructor runs at exit; the parent-death signal ends the daemons
  // then.
  static auto* kept = new std::vector<std::unique_ptr<PrivateSessionBus>>;  // never destroyed on purpose
  kept->push_back(std::move(bus));
  // The pointer stays valid as the vector grows, because only the unique_ptrs move and not the
  // buses.
  return kept->back().get();
}

}  // namespace cw::test
