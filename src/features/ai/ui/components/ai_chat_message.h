#pragma once

#include <QDateTime>
#include <QString>

#include "shared/widgets/material_icons.h"

namespace cw {

enum class AiMessageRole { user, ai, system };

// "AiMessageRole." + the value's name.
QString aiMessageRoleText(AiMessageRole role);

// One entry of the assistant chat; lives only on the screen.
struct AiChatMessage {
  AiMessageRole role = AiMessageRole::user;
  QString text;
  QDateTime timestamp = QDateTime::currentDateTime();
};

// The assistant's robot and the send arrow of the icon font.
inline constexpr MaterialIcon kAssistantIcon = static_cast<MaterialIcon>(0xf06c);
inline constexpr MaterialIcon kSendIcon = static_cast<MaterialIcon>(0xe163);

}  // namespace cw
