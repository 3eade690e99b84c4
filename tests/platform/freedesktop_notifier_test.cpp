/*
 * Sends notifications over a private session bus to an object in the same process that plays the
 * desktop's daemon, and checks what arrives there. Delivery needs the Qt event loop, so the tests
 * wait with QTest after show() instead of looking at once. The ids the fake hands out come back as
 * replacesId when the same notification is shown again. Without a bus the fixture's tests are
 * skipped, while the recording notifier is tested without one.
 */
#include "platform/freedesktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QTest>

#include "support/private_session_bus.h"

using namespace cw;

namespace {

// Stands in for the desktop's notification daemon.
class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // One received Notify call, without the icon and the hints, which no test looks at.
  struct Call {
    QString appName;
    uint replacesId;
    QString summary;
    QString body;
    QStringList actions;
    int timeout;
  };
  std::vector<Call> calls;

 public Q_SLOTS:
  // Qt derives the D-Bus signature from these parameter types, so changing one would stop the
  // notifier's call from reaching this slot.
  uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& /*hints*/, int timeout) {
    calls.push_back({appName, replacesId, summary, body, actions, timeout});
    // A replaced notification keeps its id. A new one gets 40 plus the number of calls so far,
    // this one included, so the first call is answered with 41.
    return replacesId != 0 ? replacesId : 40 + static_cast<uint>(calls.size());
  }
};

class FreedesktopNotifierTest : public testing::Test {
 protected:
  void SetUp() override {
    QString why;
    bus_ = test::PrivateSessionBus::start(&why);
    if (!bus_) GTEST_SKIP() << "no bus: " << why.toStdString();
  }
  // Qt keeps named connections for the whole process, so they are dropped by name here. After a
  // skipped set-up the list is empty and nothing happens.
  void TearDown() override {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  }
  // Server and client must use different names, since Qt returns the existing connection when a
  // name is used again.
  QDBusConnection connect(const QString& name) {
    names_.append(name);
    return bus_->connect(name);
  }

  // Null when the bus could not start. It is released after TearDown has dropped the connections.
  std::unique_ptr<test::PrivateSessionBus> bus_;
  QStringList names_;
};

TEST_F(FreedesktopNotifierTest, ShowsTitleAndBodyAndReplacesBySameId) {
  QDBusConnection serverBus = connect(QStringLiteral("notify-server"));
  FakeNotificationServer server;
  ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
  // The slots are exported under the interface named in Q_CLASSINFO; without that entry Qt would
  // make up a name from the class.
  ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));

  FreedesktopNotifier notifier(connect(QStringLiteral("notify-client")));
  notifier.initialize(QStringLiteral("Coinwren"));
  notifier.show(QStringLiteral("a"), QStringLiteral("Upcoming Bills"),
                QStringLiteral("A subscription is coming up. Open Coinwren to review."));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 1; }, 5000));
  // Refers into the vector, which may move its elements when more calls arrive, so it is not used
  // after the next show().
  const auto& first = server.calls[0];
  EXPECT_EQ(first.appName, QStringLiteral("Coinwren"));
  EXPECT_EQ(first.summary, QStringLiteral("Upcoming Bills"));
  EXPECT_EQ(first.body, QStringLiteral("A subscription is coming up. Open Coinwren to review."));
  EXPECT_EQ(first.replacesId, 0u);
  EXPECT_TRUE(first.actions.isEmpty());

  // Let the answer (the desktop's id 41) come back before showing "a" again.
  QTest::qWait(50);
  // "a" was answered with 41 and must now replace that id, while "b" is new and must send 0.
  notifier.show(QStringLiteral("a"), QStringLiteral("Upcoming Bills"), QStringLiteral("3 subscriptions are coming up."));
  notifier.show(QStringLiteral("b"), QStringLiteral("Savings Milestone"), QStringLiteral("You've reached 50%"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 3; }, 5000));
  EXPECT_EQ(server.calls[1].replacesId, 41u);
  EXPECT_EQ(server.calls[2].replacesId, 0u);
}

TEST_F(FreedesktopNotifierTest, NobodyListeningShowsNothingAndDoesNotFail) {
  FreedesktopNotifier notifier(connect(QStringLiteral("notify-lonely")));
  notifier.initialize(QStringLiteral("Coinwren"));
  EXPECT_NO_THROW(notifier.show(QStringLiteral("a"), QStringLiteral("Upcoming Bill"), QStringLiteral("Body")));
  QTest::qWait(100);  // the bus's refusal arrives and is dropped

  // A connection that never came up is just as quiet.
  const QString name = QStringLiteral("notify-nowhere");
  {
    // The inner scope destroys the notifier before its connection is dropped by name.
    FreedesktopNotifier offline(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/cw-bus"), name));
    offline.initialize(QStringLiteral("Coinwren"));
    EXPECT_NO_THROW(offline.show(QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("b")));
  }
  QDBusConnection::disconnectFromBus(name);
}

TEST(RecordingDesktopNotifier, RemembersSetUpAndEachNotification) {
  RecordingDesktopNotifier notifier;
  notifier.initialize(QStringLiteral("Coinwren"));
  notifier.show(QStringLiteral("1"), QStringLiteral("Title"), QStringLiteral("Body"));
  EXPECT_EQ(notifier.appName(), QStringLiteral("Coinwren"));
  EXPECT_EQ(notifier.initializeCount(), 1);
  ASSERT_EQ(notifier.shown().size(), 1u);
  // The extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(notifier.shown()[0], (RecordingDesktopNotifier::Shown{"1", "Title", "Body"}));
}

}  // namespace

#include "freedesktop_notifier_test.moc"
