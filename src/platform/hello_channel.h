#pragma once

#include <QByteArray>
#include <QString>

#include "core/errors.h"

namespace cw {

// An error reported by the Windows Hello side: cancelled or failed
// verification, no credential, no Windows Hello. Carries the native code.
class HelloPlatformError : public Error {
 public:
  HelloPlatformError(QString code, QString message) : Error(std::move(message)), code_(std::move(code)) {}
  QString kind() const override { return QStringLiteral("PlatformException"); }
  const QString& code() const { return code_; }

 private:
  QString code_;
};

// The channel to the native Windows Hello service. One credential per
// application; for that credential and a challenge, sign returns exactly the
// bytes create returned. Every refusal is a HelloPlatformError.
class HelloChannel {
 public:
  static constexpr const char* kChannelName = "com.quillmerelabs.coinwren/windows_hello";
  static constexpr int kChallengeSize = 32;

  virtual ~HelloChannel() = default;
  virtual bool isAvailable() const = 0;
  // Makes the credential (after verifying the user) and signs the challenge.
  [[nodiscard]] virtual QByteArray create(const QByteArray& challenge) = 0;
  // Verifies the user and signs the challenge with the existing credential.
  [[nodiscard]] virtual QByteArray sign(const QByteArray& challenge) = 0;
  // Removes the credential; may be called when there is none.
  virtual void remove() = 0;
};

// Platforms without Windows Hello: unavailable, and every call refused.
class UnavailableHelloChannel : public HelloChannel {
 public:
  bool isAvailable() const override { return false; }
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

  bool isAvailable() const override { return available_; }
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
