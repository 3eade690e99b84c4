#pragma once

#include <QString>
#include <optional>

namespace cw {

// The message to show when a typed local AI server address points at a
// cloud metadata service or a link-local or loopback form that must not be
// used; nothing when it is acceptable or empty. Works on the text alone;
// "[::ffff:169.254.169.254]", "[::ffff:a9fe:a9fe]" and a trailing dot are
// read as the address they stand for.
std::optional<QString> validateLocalAiUrl(const QString& address);

// Whether the address's host is this machine or a private network (by its
// text; no IPv6 host counts).
bool isLocalAddress(const QString& address);

}  // namespace cw
