#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/data/ai_endpoints.h"

namespace cw {

// Where one role's requests go, so that a text can say so: a server of the
// user's (on this computer, the local network or beyond) or a cloud service.
struct AiDestination {
  enum class Place { thisComputer, localNetwork, internet, cloud };
  QString label;    // "LM Studio", "Gemini", "Coinwren AI"
  QString address;  // "http://127.0.0.1:1234", "generativelanguage.googleapis.com"
  Place place = Place::cloud;

  bool isThirdParty() const { return place == Place::cloud; }
  bool operator==(const AiDestination&) const = default;
};

// The destination of a provider id with the local server's address (used
// for "ollama", "jan" and "lmstudio"); nothing for "none" or an unknown id.
std::optional<AiDestination> aiDestination(const QString& providerId, const QString& url, const QString& port,
                                           const AiEndpoints& endpoints);

// The destination in words: "the LM Studio server at http://127.0.0.1:1234
// on this computer", "Gemini at generativelanguage.googleapis.com, an
// external cloud service".
QString aiDestinationText(const AiDestination& destination);

// The destinations of the stored vision and assistant roles, each once, in
// that order (roles without a provider give none).
std::vector<AiDestination> storedAiDestinations(const std::function<std::optional<QString>(const QString&)>& readConfig,
                                                const AiEndpoints& endpoints);

// The data-access notice: where the financial data goes. No destination:
// to the service the user will choose; servers of the user's only: to those
// servers; any cloud service: to it, with what such a service may do.
QString aiDataDestinationNotice(const std::vector<AiDestination>& destinations);

// Whether the address's host is this computer: "localhost" or a loopback
// address (127.0.0.0/8, ::1), decided by the address, never by its text.
bool isLoopbackAddress(const QString& address);
// Whether the host is an address of a private network (10/8, 172.16/12,
// 192.168/16, IPv6 unique-local or link-local); names are not.
bool isPrivateNetworkAddress(const QString& address);

}  // namespace cw
