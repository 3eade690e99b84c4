/*
 * Answers Windows Hello calls without the native service: one channel refuses them all, the other
 * signs with an HMAC under a secret held in memory. Challenge length is checked before
 * availability, so a wrong length gives StateError on either. In the fake, a call is counted
 * first, then passes checkCall, so a refused call still counts but leaves the credential
 * unchanged.
 */
#include "platform/hello_channel.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace cw {

namespace {

void checkChallenge(const QByteArray& challenge) {
  if (challenge.size() != HelloChannel::kChallengeSize) {
    throw StateError(QStringLiteral("A Windows Hello challenge has %1 bytes, not %2")
                         .arg(HelloChannel::kChallengeSize)
                         .arg(challenge.size()));
  }
}

[[noreturn]] void refuseUnavailable() {
  throw HelloPlatformError(QStringLiteral("NotAvailable"), QStringLiteral("Windows Hello is not available on this system"));
}

}  // namespace

QByteArray UnavailableHelloChannel::create(const QByteArray& challenge) {
  checkChallenge(challenge);
  refuseUnavailable();
}

QByteArray UnavailableHelloChannel::sign(const QByteArray& challenge) {
  checkChallenge(challenge);
  refuseUnavailable();
}

void UnavailableHelloChannel::remove() { refuseUnavailable(); }

FakeHelloChannel::FakeHelloChannel(QByteArray secret) : secret_(std::move(secret)) {}

void FakeHelloChannel::checkCall(const QByteArray* challenge) {
  if (challenge) checkChallenge(*challenge);
  if (!available_) refuseUnavailable();
  if (!failNext_.isEmpty()) {
    // Cleared before the throw, so one call fails; a call refused above leaves the code waiting.
    const QString code = std::exchange(failNext_, QString());
    throw HelloPlatformError(code, QStringLiteral("Windows Hello refused: ") + code);
  }
}

QByteArray FakeHelloChannel::signature(const QByteArray& challenge) {
  if (std::exchange(emptyNext_, false)) return {};
  return QMessageAuthenticationCode::hash(challenge, secret_, QCryptographicHash::Sha256);
}

// Hashing the old secret gives a different one, yet the same sequence on every run.
void FakeHelloChannel::rotateSecret() { secret_ = QCryptographicHash::hash(secret_, QCryptographicHash::Sha256); }

QByteArray FakeHelloChannel::create(const QByteArray& challenge) {
  ++creates_;
  checkCall(&challenge);
  // A create over an existing credential makes a new one.
  if (enrolled_) rotateSecret();
  enrolled_ = true;
  return signature(challenge);
}

QByteArray FakeHelloChannel::sign(const QByteArray& challenge) {
  ++signs_;
  checkCall(&challenge);
  if (!enrolled_) throw HelloPlatformError(QStringLiteral("NoCredential"), QStringLiteral("No Windows Hello credential"));
  return signature(challenge);
}

void FakeHelloChannel::remove() {
  ++removes_;
  checkCall(nullptr);
  // Rotates here because the next create finds enrolled_ false and skips its own rotation.
  if (enrolled_) rotateSecret();
  enrolled_ = false;
}

}  // namespace cw
