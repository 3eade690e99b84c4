/*
 * Holds a chat as AES-GCM ciphertext between a keep and a later take that brings the same session
 * key. Messages pass through compact JSON, and the salt, nonce and tag stay beside the ciphertext
 * because opening needs all of them.
 */
#include "features/ai/ui/components/kept_conversation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/security/crypto.h"

namespace cw {

namespace {

constexpr char kSealInfo[] = "coinwren assistant conversation kept over a lock";
constexpr int kSaltBytes = 16;

// The fresh salt of each keep gives each one its own key, even under an unchanged session key.
KeyBytes sealKey(const SecureBytes& sessionKey, const QByteArray& salt) {
  return crypto::hkdfSha256(sessionKey, salt, QByteArray(kSealInfo), crypto::kKeyBytes);
}

}  // namespace

void KeptConversation::keep(const std::vector<AiChatMessage>& messages, const SecureBytes& sessionKey) {
  // Clearing first means that keeping an empty chat also drops the one held before.
  salt_.clear();
  nonce_.clear();
  sealed_.clear();
  tag_.clear();
  if (messages.empty()) return;
  QJsonArray entries;
  for (const AiChatMessage& m : messages)
    entries.append(QJsonObject{{QStringLiteral("role"), static_cast<int>(m.role)},
                               {QStringLiteral("text"), m.text},
                               {QStringLiteral("at"), double(m.timestamp.toMSecsSinceEpoch())}});
  WipedBytes plain{QJsonDocument(entries).toJson(QJsonDocument::Compact)};
  const QByteArray salt = crypto::randomBytes(kSaltBytes);
  const QByteArray nonce = crypto::randomBytes(crypto::kGcmNonceBytes);
  crypto::GcmSealed sealed =
      crypto::aes256GcmEncrypt(*sealKey(sessionKey, salt), nonce, plain.bytes.constData(), plain.bytes.size());
  salt_ = salt;
  nonce_ = nonce;
  sealed_ = std::move(sealed.ciphertext);
  tag_ = std::move(sealed.tag);
}

std::optional<std::vector<AiChatMessage>> KeptConversation::take(const SecureBytes& sessionKey) {
  if (sealed_.isEmpty()) return std::nullopt;
  std::optional<QByteArray> opened = crypto::aes256GcmDecryptBytes(*sealKey(sessionKey, salt_), nonce_, sealed_, tag_);
  // Cleared before the outcome is checked, so a take is final: after a wrong key, a second try
  // with the right one finds nothing.
  salt_.clear();
  nonce_.clear();
  sealed_.clear();
  tag_.clear();
  if (!opened) return std::nullopt;
  WipedBytes plain{std::move(*opened)};
  std::vector<AiChatMessage> out;
  for (const QJsonValue& v : QJsonDocument::fromJson(plain.bytes).array()) {
    const QJsonObject o = v.toObject();
    const int role = o.value(QStringLiteral("role")).toInt();
    // Skips numbers outside the enum's range before the cast; unparsable JSON simply yields an
    // empty list.
    if (role < static_cast<int>(AiMessageRole::user) || role > static_cast<int>(AiMessageRole::system)) continue;
    out.push_back({static_cast<AiMessageRole>(role), o.value(QStringLiteral("text")).toString(),
                   QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("at")).toDouble()))});
  }
  return out;
}

}  // namespace cw
