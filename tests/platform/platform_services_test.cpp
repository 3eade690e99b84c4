// The small platform services: Windows Hello channel, biometrics, web view,
// speech library loader and device information.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "platform/biometric_support.h"
#include "platform/device_info.h"
#include "platform/hello_channel.h"
#include "platform/speech_recognizer.h"
#include "platform/web_view_platform.h"
#include "support/qt_printers.h"

using namespace cw;

namespace {

// Gives a challenge of the size the channel expects. Equal fills make equal challenges, so a test
// picks the fill to repeat a challenge or to change it.
QByteArray challenge(char fill) { return QByteArray(HelloChannel::kChallengeSize, fill); }

TEST(UnavailableHelloChannel, ReportsUnavailableAndRefusesEveryCall) {
  UnavailableHelloChannel channel;
  EXPECT_FALSE(channel.isAvailable());
  // The calls are kept as functions so that each gets its own try block and one refusal does not
  // hide the next. An exception of another type is not caught and fails the test.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { (void)channel.create(challenge(1)); },
           [&] { (void)channel.sign(challenge(1)); },
           [&] { channel.remove(); },
       }) {
    try {
      call();
      ADD_FAILURE() << "a call succeeded without Windows Hello";
    } catch (const HelloPlatformError& e) {
      EXPECT_EQ(e.code(), QStringLiteral("NotAvailable"));
      EXPECT_EQ(e.kind(), QStringLiteral("PlatformException"));
    }
  }
}

TEST(FakeHelloChannel, SignRepeatsWhatCreateReturnedForTheChallenge) {
  FakeHelloChannel channel;
  const QByteArray enrolled = channel.create(challenge(7));
  EXPECT_EQ(enrolled.size(), 32);
  // The answer depends on the credential and the challenge: 7 gives the enrolled bytes every time,
  // 8 gives others.
  EXPECT_EQ(channel.sign(challenge(7)), enrolled);
  EXPECT_EQ(channel.sign(challenge(7)), enrolled);
  EXPECT_NE(channel.sign(challenge(8)), enrolled);
  // Deterministic: another channel with the same secret signs alike.
  FakeHelloChannel twin;
  EXPECT_EQ(twin.create(challenge(7)), enrolled);
}

TEST(FakeHelloChannel, RemoveEndsTheCredentialAndANewOneSignsDifferently) {
  FakeHelloChannel channel;
  const QByteArray first = channel.create(challenge(7));
  channel.remove();
  EXPECT_FALSE(channel.hasCredential());
  try {
    (void)channel.sign(challenge(7));
    ADD_FAILURE() << "signed without a credential";
  } catch (const HelloPlatformError& e) {
    EXPECT_EQ(e.code(), QStringLiteral("NoCredential"));
  }
  EXPECT_NO_THROW(channel.remove());  // no credential: still fine
  // This is the second credential of the same channel, so challenge 7 no longer gives the first
  // answer, although two fresh channels agree on it.
  EXPECT_NE(channel.create(challenge(7)), first);
  // Creating over an existing credential replaces it as well.
  const QByteArray second = channel.sign(challenge(7));
  // No remove() comes before this create(), yet the old answer must be gone.
  EXPECT_NE(channel.create(challenge(7)), second);
}

TEST(FakeHelloChannel, ScriptedRefusalsAndBadChallenges) {
  FakeHelloChannel channel;
  const QByteArray enrolled = channel.create(challenge(1));
  // The scripted failure is used up by one call, and the credential survives it.
  channel.failNextCall(QStringLiteral("UserCanceled"));
  try {
    (void)channel.sign(challenge(1));
    ADD_FAILURE() << "cancelled sign succeeded";
  } catch (const HelloPlatformError& e) {
    EXPECT_EQ(e.code(), QStringLiteral("UserCanceled"));
  }
  EXPECT_EQ(channel.sign(challenge(1)), enrolled);  // only the next call failed
  channel.answerEmptyNext();
  // An empty answer is returned, not thrown, so a caller has to check for it separately from the
  // refusals.
  EXPECT_TRUE(channel.sign(challenge(1)).isEmpty());
  // A challenge of the wrong length ends in StateError, not in the error used for platform
  // refusals.
  EXPECT_THROW((void)channel.sign(QByteArray(31, 1)), StateError);
  channel.setAvailable(false);
  EXPECT_THROW((void)channel.sign(challenge(1)), HelloPlatformError);
  // Refused calls count too: the cancelled, the repeated, the empty, the 31-byte and the
  // unavailable sign make five.
  EXPECT_EQ(channel.signCount(), 5);
  EXPECT_EQ(channel.createCount(), 1);
}

TEST(BiometricSupport, ThisPlatformHasNoneAndTheFakeSaysWhatItIsTold) {
  EXPECT_FALSE(SystemBiometricSupport().deviceSupportsBiometrics());
  FakeBiometricSupport fake;
  EXPECT_TRUE(fake.deviceSupportsBiometrics());
  fake.setSupported(false);
  EXPECT_FALSE(fake.deviceSupportsBiometrics());
}

TEST(WebViewPlatform, NoRuntimeMeansNoEnvironment) {
  NoWebViewPlatform none;
  EXPECT_FALSE(none.hasRuntime());
  // Without a runtime the answer is an empty optional, not an exception.
  EXPECT_EQ(none.createEnvironment(QStringLiteral("/tmp/WebCache")).has_value(), false);

  FakeWebViewPlatform fake(QStringLiteral("120.0"));
  ASSERT_TRUE(fake.hasRuntime());
  const auto env = fake.createEnvironment(QStringLiteral("/support/WebCache"));
  ASSERT_TRUE(env.has_value());
  EXPECT_EQ(env->userDataFolder, QStringLiteral("/support/WebCache"));
  // The fake remembers the folder of each environment it made, here just the one.
  EXPECT_EQ(fake.createdFor(), QStringList{QStringLiteral("/support/WebCache")});
}

TEST(VoskSpeechRecognizer, AvailableOnlyWithEveryEntryPoint) {
  // The stub library has to lie in vosk_stub beside the test program; the assertion below prints
  // the path if it does not.
  const QString stub = QCoreApplication::applicationDirPath() + QStringLiteral("/vosk_stub/libvosk.so");
  ASSERT_TRUE(QFile::exists(stub)) << stub.toStdString();
  VoskSpeechRecognizer present(stub);
  ASSERT_TRUE(present.isAvailable()) << present.unavailableReason().toStdString();
  ASSERT_NE(present.api(), nullptr);
  // Calling through the table shows that the entry point was really resolved from the stub, which
  // accepts a null recognizer.
  EXPECT_STREQ(present.api()->partialResult(nullptr), "{\"partial\" : \"\"}");

  VoskSpeechRecognizer missing(QStringLiteral("/nonexistent/libvosk.so"));
  EXPECT_FALSE(missing.isAvailable());
  EXPECT_EQ(missing.api(), nullptr);
  EXPECT_FALSE(missing.unavailableReason().isEmpty());

  // A library that loads but is not the speech library.
  VoskSpeechRecognizer other(QStringLiteral("libz.so.1"));
  EXPECT_FALSE(other.isAvailable());
  EXPECT_TRUE(other.unavailableReason().contains(QStringLiteral("vosk_model_new")));

  FakeSpeechRecognizer fake(false);
  EXPECT_FALSE(fake.isAvailable());
}

TEST(DeviceInfo, NumericVersionTakesThreeLeadingNumbers) {
  // Reading stops at the first character that does not continue the number, a fourth number is
  // dropped and absent ones become 0: "6.1.0-18-amd64" gives 6.1.0 and "12" gives 12.0.0. Text
  // without a leading number gives an empty string, not 0.0.0.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("6.1.0-18-amd64"), QStringLiteral("6.1.0")},
      {QStringLiteral("10.0.19045.3803"), QStringLiteral("10.0.19045")},
      {QStringLiteral("12"), QStringLiteral("12.0.0")},
      {QStringLiteral("5.15"), QStringLiteral("5.15.0")},
      {QStringLiteral("unknown"), QString()},
      {QString(), QString()},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(numericVersion(text), expected) << text.toStdString();
}

TEST(DeviceInfo, CurrentMachineIsDescribed) {
  const DeviceInfo info = DeviceInfo::current();
  // Holds on Linux only, so this test has to change with any other platform.
  EXPECT_EQ(info.platform, QStringLiteral("linux"));
  EXPECT_FALSE(info.productName.isEmpty());
  EXPECT_TRUE(info.osVersionText.startsWith(info.productName));
  // Two dots mean three numbers, the form numericVersion() gives. An empty version has no dots and
  // fails here.
  EXPECT_EQ(info.osVersion.count(QLatin1Char('.')), 2) << info.osVersion.toStdString();
}

}  // namespace
