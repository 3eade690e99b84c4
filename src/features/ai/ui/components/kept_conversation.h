#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

#include "core/security/secure_bytes.h"
#include "features/ai/ui/components/ai_chat_message.h"

namespace cw {

// The assistant's conversation as a lock found it, for the chat the next
// unlock opens. It is sealed under a key derived from the locked session's
// key, so nothing of it can be read while the app is locked, and only a
// session of the same data opens it again (another account's, or the demo's,
// finds nothing). Held by the app for the life of the process.
class KeptConversation {
 public:
  // Replaces what was kept; an empty conversation keeps nothing.
  void keep(const std::vector<AiChatMessage>& messages, const SecureBytes& sessionKey);
  // Once: what was kept, when `sessionKey` is the key it was kept under.
  std::optional<std::vector<AiChatMessage>> take(const SecureBytes& sessionKey);
  bool holds() const { return !sealed_.isEmpty(); }

 private:
  QByteArray salt_, nonce_, sealed_, tag_;
};

}  // namespace cw
