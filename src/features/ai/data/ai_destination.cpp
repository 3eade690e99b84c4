/*
 * Works out where a provider's requests go and puts it into words for the user. aiDestination
 * turns a provider id and the stored address into a label, an address and a place; the two address
 * checks decide the place for local servers. storedAiDestinations does this for both stored roles,
 * and aiDataDestinationNotice builds the full notice from such a list. The address checks look
 * only at the text of the address and resolve no names.
 */
#include "features/ai/data/ai_destination.h"

#include <QHostAddress>
#include <QUrl>
#include <algorithm>

namespace cw {

namespace {

QString hostOfBase(const QString& base) {
  const QString host = QUrl(base).host();
  return host.isEmpty() ? base : host;
}

// The port is kept as text because it is only joined into an address.
struct LocalServer {
  const char* id;
  const char* label;
  const char* defaultPort;
};
constexpr LocalServer kLocalServers[] = {
    {"ollama", "Ollama", "11434"}, {"jan", "Jan", "1337"}, {"lmstudio", "LM Studio", "1234"}};

}  // namespace

bool isPrivateNetworkAddress(const QString& address) {
  // Strict mode rejects a malformed address where the default would try to repair it. Without a
  // scheme there is no host, and the answer is false.
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  QHostAddress ip(url.host());
  // QHostAddress is null for anything but a literal IP address, so host names end here.
  if (ip.isNull()) return false;
  bool mapped = false;
  const quint32 v4 = ip.toIPv4Address(&mapped);
  if (mapped) ip = QHostAddress(v4);
  for (const char* net : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "fc00::/7", "fe80::/10"})
    if (ip.isInSubnet(QHostAddress::parseSubnet(QLatin1String(net)))) return true;
  return false;
}

bool isLoopbackAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  QString host = url.host().toLower();
  // A final dot only marks a name as fully qualified, so "localhost." has to count as "localhost".
  if (host.endsWith(u'.')) host.chop(1);
  if (host == u"localhost") return true;
  // By the address itself: "127.example.com" is a name, not 127.0.0.0/8.
  const QHostAddress ip(host);
  return !ip.isNull() && ip.isLoopback();
}

std::optional<AiDestination> aiDestination(const QString& providerId, const QString& url, const QString& port,
                                           const AiEndpoints& endpoints) {
  for (const LocalServer& s : kLocalServers) {
    if (providerId != QLatin1String(s.id)) continue;
    const QString host = url.trimmed().isEmpty() ? QStringLiteral("http://localhost") : url.trimmed();
    const QString address = host + u':' + (port.trimmed().isEmpty() ? QLatin1String(s.defaultPort) : port.trimmed());
    // Whatever neither check recognises counts as internet, including a name like "nas.local" that
    // may well be on the local network. The doubtful case thus gets the stronger warning.
    const AiDestination::Place place = isLoopbackAddress(address)         ? AiDestination::Place::thisComputer
                                       : isPrivateNetworkAddress(address) ? AiDestination::Place::localNetwork
                                                                          : AiDestination::Place::internet;
    return AiDestination{QLatin1String(s.label), address, place};
  }
  // Cloud providers ignore the stored url and port.
  if (providerId == u"gemini")
    return AiDestination{QStringLiteral("Gemini"), hostOfBase(endpoints.geminiBase), AiDestination::Place::cloud};
  if (providerId == u"claude")
    return AiDestination{QStringLiteral("Claude"), hostOfBase(endpoints.anthropicBase), AiDestination::Place::cloud};
  if (providerId == u"openai")
    return AiDestination{QStringLiteral("OpenAI"), hostOfBase(endpoints.openAiBase), AiDestination::Place::cloud};
  if (providerId == u"coinwren")
    return AiDestination{QStringLiteral("Coinwren AI"), endpoints.proxyHost, AiDestination::Place::cloud};
  return std::nullopt;
}

QString aiDestinationText(const AiDestination& d) {
  switch (d.place) {
    case AiDestination::Place::thisComputer:
      return QStringLiteral("the ") + d.label + QStringLiteral(" server at ") + d.address +
             QStringLiteral(" on this computer");
    case AiDestination::Place::localNetwork:
      return QStringLiteral("the ") + d.label + QStringLiteral(" server at ") + d.address +
             QStringLiteral(" on your local network");
    case AiDestination::Place::internet:
      return QStringLiteral("the ") + d.label + QStringLiteral(" server at ") + d.address +
             QStringLiteral(" on the internet");
    // Cloud leaves the switch for the wording below, which is also where a place without its own
    // case would end up.
    case AiDestination::Place::cloud:
      break;
  }
  const QString at = d.address.isEmpty() ? QString() : QStringLiteral(" at ") + d.address;
  return d.label + at + QStringLiteral(", an external cloud service");
}

QString aiDataDestinationNotice(const std::vector<AiDestination>& destinations) {
  const QString lead = QStringLiteral("Your financial data will be sent to ");
  const QString risk = QStringLiteral(" may use your data to train or improve its models. Use at your own risk. Coinwren "
                                      "is not responsible for how external AI providers handle your information.");
  // Must come before takeLast, which needs at least one entry.
  if (destinations.empty())
    return lead + QStringLiteral("the AI service you choose in AI Setup. A third-party service") + risk;
  QStringList places;
  int thirdParty = 0;
  bool beyondNetwork = false;
  for (const AiDestination& d : destinations) {
    places << aiDestinationText(d);
    thirdParty += d.isThirdParty() ? 1 : 0;
    beyondNetwork = beyondNetwork || d.place == AiDestination::Place::internet;
  }
  // Taking the last entry off first makes an empty list mean "there was only one". Three entries
  // read "A, B and C".
  const QString last = places.takeLast();
  const QString where = places.isEmpty() ? last : places.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
  // One cloud service is enough for this text, even beside servers of the user's own. The count
  // only chooses between "That service" and "Such a service".
  if (thirdParty > 0)
    return lead + where + QStringLiteral(". ") + (thirdParty > 1 ? QStringLiteral("Such a service") : QStringLiteral("That service")) +
           risk;
  if (beyondNetwork)
    return lead + where + QStringLiteral(". It goes to no third-party AI service, but anyone who can reach that server "
                                         "may read it: keep it behind a VPN or a password.");
  return lead + where + QStringLiteral(". It goes to no third-party AI service and stays with the servers you run.");
}

std::vector<AiDestination> storedAiDestinations(const std::function<std::optional<QString>(const QString&)>& readConfig,
                                                const AiEndpoints& endpoints) {
  std::vector<AiDestination> out;
  for (const bool vision : {true, false}) {
    // An unset provider becomes an empty string, which matches no id and so adds no destination.
    const QString provider =
        readConfig(vision ? QStringLiteral("vision_provider") : QStringLiteral("assistant_provider")).value_or(QString());
    // The image role's server keys carry no role prefix.
    const QString prefix = (vision ? QString() : QStringLiteral("assistant_")) + provider;
    const std::optional<AiDestination> d =
        aiDestination(provider, readConfig(prefix + QStringLiteral("_url")).value_or(QString()),
                      readConfig(prefix + QStringLiteral("_port")).value_or(QString()), endpoints);
    // Both roles on one server give one entry. Label, address and place must all match, so the
    // same machine on two ports stays as two.
    if (d && std::find(out.begin(), out.end(), *d) == out.end()) out.push_back(*d);
  }
  return out;
}

}  // namespace cw
