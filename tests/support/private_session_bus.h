#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace cw::test {

// A D-Bus session bus of the test's own: dbus-daemon on a socket in a
// temporary folder, with no activatable services, optionally with
// gnome-keyring's Secret Service on it (login keyring unlocked with an empty
// password, kept in the test's private home). The daemons are stopped when
// this object goes away, and get SIGTERM when the test process ends in any
// other way.
class PrivateSessionBus {
 public:
  // nullptr, with the reason in *whyNot, when dbus-daemon cannot start.
  static std::unique_ptr<PrivateSessionBus> start(QString* whyNot);
  ~PrivateSessionBus();

  const QString& address() const { return address_; }

  // false, with the reason in *whyNot, when the keyring daemon cannot start.
  bool startKeyring(QString* whyNot);
  void stopKeyring();

  // Points DBUS_SESSION_BUS_ADDRESS at this bus. Only effective before the
  // process first used its session bus.
  void makeSessionBus() const;

  // A connection of the test's own to this bus (for fake services and probes).
  QDBusConnection connect(const QString& name) const;

  // Locks the keyring's default collection, as a timed-out desktop would.
  bool lockDefaultCollection(QString* whyNot) const;

 private:
  PrivateSessionBus() = default;

  QTemporaryDir dir_;
  std::unique_ptr<QProcess> daemon_;
  std::unique_ptr<QProcess> keyring_;
  QString address_;
};

// The bus with the Secret Service that this test process uses as its session
// bus, started at the first call. nullptr, with the reason, when the daemons
// cannot start. Stopped after the last test.
PrivateSessionBus* sharedKeyringBus(QString* whyNot);

// Keeps a bus until the process ends (for children of death tests, which end
// with _Exit and so never run destructors).
PrivateSessionBus* keepUntilExit(std::unique_ptr<PrivateSessionBus> bus);

}  // namespace cw::test
