#pragma once

#include <QByteArray>
#include <QString>

#include "platform/hello_channel_port.h"

namespace cw {

// The channel to the native Windows Hello service (what the vault talks to).
// One credential per application; for that credential and a challenge, sign
// returns exactly the bytes create returned. Every refusal is a
// HelloPlatformError.
class HelloChannel : public HelloChannelPort {
 public:
  static constexpr const char* kChannelName = "com.quillmerelabs.coinwren/windows_hello";
  static constexpr int kChallengeSize = 32;
};

// Platforms without Windows Hello: unavailable, and every call refused.
class UnavailableHelloChannel : public HelloChannel {
 public:
  bool isAvailable() override { return false; }
  QByteArray create(const QByteArray& challenge) override;
  QByteArray sign(const QByteArray& challenge) override;
  void remove() override;
};

// For tests: a deterministic credential. The signature is HMAC-SHA256 of the
// challenge under the credential's secret. Each create makes a new credential
// (a different secret), as does a create after remove.
class FakeHelloChannel : public HelloChannel {
 public:
  explicit FakeHelloChannel(QByteArray secret = QByteArray(32, '\x5a'));

  bool isAvailable() override { return available_; }
  QByteArray create(const QByteArray& challenge) override;
  QByteArray sign(const QByteArray& challenge) override;
  void remove() override;

  void setAvailable(bool available) { available_ = available; }
  // The next call fails with this code (the user cancelling, say).
  void failNextCall(const QString& code) { failNext_ = code; }
  // The next create or sign answers with no bytes.
  void answerEmptyNext() { emptyNext_ = true; }
  bool hasCredential() const { return enrolled_; }
  int createCount() const { return creates_; }
  int signCount() const { return signs_; }
  int removeCount() const { return removes_; }

 private:
  void checkCall(const QByteArray* challenge);
  QByteArray signature(const QByteArray& challenge);
  void rotateSecret();

  QByteArray secret_;
  bool available_ = true;
  bool enrolled_ = false;
  bool emptyNext_ = false;
  QString failNext_;
  int creates_ = 0;
  int signs_ = 0;
  int removes_ = 0;
};

}  // namespace cw
