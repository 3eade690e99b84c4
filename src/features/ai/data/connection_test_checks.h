#pragma once

#include <QString>
#include <optional>

namespace cw {

// The connection tests' graders: what a working model answers to the chat
// task and to the test statement. Each gives the failure text to show, or
// nothing when the reply passes.

// The chat task: turn {"item":"banana","qty":3} into apple and 12.
const QString& connectionTestChatPrompt();

// The object between the first "{" and the last "}" of the trimmed reply
// must hold "item" == "apple" and "qty" == the number 12 (12.0 counts, the
// text "12" does not).
std::optional<QString> validateChatTestResponse(const QString& reply);

// The reply (cut to its outer braces only when it holds a code fence) must be
// a JSON object with at least 3 "actions" and name the test bank
// ("quillmere") and the account's last four digits ("1234") anywhere.
std::optional<QString> validateVisionTestResponse(const QString& reply);

}  // namespace cw
