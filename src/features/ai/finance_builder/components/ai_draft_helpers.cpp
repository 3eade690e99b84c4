/*
 * Turns interview drafts into their stored JSON form and back, picking the form by the "type" key.
 * On writing, the variant's held alternative selects one of three writers; on reading, the "type"
 * text selects the matching reader. Account drafts borrow the session's own account JSON and pass
 * through one shared list of excluded keys in both directions. Paychecks and subscriptions are
 * spelled out key by key, so a writer and its reader must be changed together. Readers fill gaps
 * with defaults, and the id maker is asked only when a draft that carries an id has none stored.
 */
#include "features/ai/finance_builder/components/ai_draft_helpers.h"

#include <QSet>

#include "features/ai/finance_builder/data/builder_session_json.h"

namespace cw {

namespace {

// Keys of the session's account form that the interview does not store.
const QSet<QString>& accountKeysNotStored() {
  // Used by the writer and the reader alike, so a key listed here is neither stored nor taken from
  // older stored data. A key newly added to the session's account form is stored automatically
  // unless it is listed here too. The set is built once, on the first call.
  static const QSet<QString> keys{QStringLiteral("cardColor"),  QStringLiteral("alreadyExistsInDb"),
                                  QStringLiteral("matchedDbId"), QStringLiteral("isConfigured"),
                                  QStringLiteral("isPrimary"),   QStringLiteral("createIt"),
                                  QStringLiteral("resolvedId")};
  return keys;
}

// An absent text is written as an explicit null, so the key is still present in the stored form.
// An empty but present text stays an empty string, which keeps the two cases apart.
JsonNode draftTextOrNull(const std::optional<QString>& v) { return v ? JsonNode::string(*v) : JsonNode::null(); }

JsonNode discoveredToJson(const DiscoveredAccount& a) {
  JsonNode out = JsonNode::object({{QStringLiteral("type"), JsonNode::string(QStringLiteral("discovered"))}});
  // The interview's form is the session's form without its review flags, in the same order.
  const JsonNode full = builder_session_json::accountToJson(a);
  // The keys are appended after "type", which is already in place, so "type" stays first.
  for (const auto& [key, value] : full.members())
    if (!accountKeysNotStored().contains(key)) out.set(key, value);
  return out;
}

// Each key here is read back by name in paycheckFromJson; renaming one on a single side would make
// the reader fall to its default without an error. The discovery id is written so that the draft
// keeps its identity when it is read again.
JsonNode paycheckToJson(const AiPaycheckDraft& p) {
  return JsonNode::object({
      {QStringLiteral("type"), JsonNode::string(QStringLiteral("paycheck"))},
      {QStringLiteral("discoveryId"), JsonNode::string(p.discoveryId)},
      {QStringLiteral("source"), JsonNode::string(p.source)},
      {QStringLiteral("netAmount"), JsonNode::real(p.netAmount)},
      {QStringLiteral("grossAmount"), p.grossAmount ? JsonNode::real(*p.grossAmount) : JsonNode::null()},
      {QStringLiteral("incomeType"), JsonNode::string(p.incomeType)},
      {QStringLiteral("payFrequency"), JsonNode::string(p.payFrequency)},
      {QStringLiteral("accountHint"), draftTextOrNull(p.accountHint)},
      {QStringLiteral("employer"), draftTextOrNull(p.employer)},
      {QStringLiteral("isSelfEmployed"), JsonNode::boolean(p.isSelfEmployed)},
  });
}

// Unlike the other two forms this one has no "discoveryId", which is why its reader takes no id
// maker. The billing day is null when unset, while the days of notice are a plain integer.
JsonNode subscriptionToJson(const AddSubscriptionAction& s) {
  return JsonNode::object({
      {QStringLiteral("type"), JsonNode::string(QStringLiteral("subscription"))},
      {QStringLiteral("name"), JsonNode::string(s.name)},
      {QStringLiteral("amount"), JsonNode::real(s.amount)},
      {QStringLiteral("billingCycle"), JsonNode::string(s.billingCycle)},
      {QStringLiteral("billingDay"), s.billingDay ? JsonNode::integer(*s.billingDay) : JsonNode::null()},
      {QStringLiteral("category"), draftTextOrNull(s.category)},
      {QStringLiteral("notes"), draftTextOrNull(s.notes)},
      {QStringLiteral("notifyEnabled"), JsonNode::boolean(s.notifyEnabled)},
      {QStringLiteral("notifyDaysBefore"), JsonNode::integer(s.notifyDaysBefore)},
  });
}

// Calls the id maker only when no id was stored, so a draft with an id uses up no new one.
QString idOr(const JsonNode& o, const std::function<QString()>& idMaker) {
  auto id = json_read::optText(o, QStringLiteral("discoveryId"));
  return id ? *id : idMaker();
}

DiscoveredAccount discoveredFromJson(const JsonNode& o, const std::function<QString()>& idMaker) {
  // Only the stored keys are read; the flags and fields the form drops come back fresh.
  JsonNode stored = JsonNode::object();
  // "type" names the draft's kind and is no part of the session's account form, so it is left out
  // before the object goes to accountFromJson.
  for (const auto& [key, value] : o.members())
    if (!accountKeysNotStored().contains(key) && key != QLatin1String("type")) stored.set(key, value);
  // A key that is there but null counts as missing. The id must be set before accountFromJson
  // runs, since that call builds the account from this object alone.
  if (!stored.contains(QStringLiteral("discoveryId")) || stored.value(QStringLiteral("discoveryId")).isNull())
    stored.set(QStringLiteral("discoveryId"), JsonNode::string(idMaker()));
  return builder_session_json::accountFromJson(stored);
}

// Absent keys take defaults: amount 0, type "salary", frequency "biweekly", not self-employed. The
// optional fields stay unset instead, so a missing gross remains distinct from a gross of 0.
AiPaycheckDraft paycheckFromJson(const JsonNode& o, const std::function<QString()>& idMaker) {
  using namespace json_read;
  AiPaycheckDraft p;
  p.discoveryId = idOr(o, idMaker);
  p.source = textOr(o, QStringLiteral("source"), QString());
  p.netAmount = numberOr(o, QStringLiteral("netAmount"), 0);
  p.grossAmount = optNumber(o, QStringLiteral("grossAmount"));
  p.incomeType = textOr(o, QStringLiteral("incomeType"), QStringLiteral("salary"));
  p.payFrequency = textOr(o, QStringLiteral("payFrequency"), QStringLiteral("biweekly"));
  p.accountHint = optText(o, QStringLiteral("accountHint"));
  p.employer = optText(o, QStringLiteral("employer"));
  p.isSelfEmployed = boolOr(o, QStringLiteral("isSelfEmployed"), false);
  return p;
}

AddSubscriptionAction subscriptionFromJson(const JsonNode& o) {
  using namespace json_read;
  // The stored form has no key for a currency, so the constructor gets "USD" here whatever the
  // draft held when it was written.
  AddSubscriptionAction s(textOr(o, QStringLiteral("name"), QString()), numberOr(o, QStringLiteral("amount"), 0),
                          textOr(o, QStringLiteral("billingCycle"), QStringLiteral("monthly")),
                          QStringLiteral("USD"), 1.0);
  s.billingDay = optWhole(o, QStringLiteral("billingDay"));
  s.category = optText(o, QStringLiteral("category"));
  s.notes = optText(o, QStringLiteral("notes"));
  s.notifyEnabled = boolOr(o, QStringLiteral("notifyEnabled"), false);
  s.notifyDaysBefore = wholeOr(o, QStringLiteral("notifyDaysBefore"), 1);
  return s;
}

}  // namespace

// Tests the alternatives in turn; an UnknownDraft matches none of them and falls through to the
// last line. A new alternative in AiDraft would end there as well until it gets a branch here and
// one in deserializeAiDraft.
JsonNode serializeAiDraft(const AiDraft& draft) {
  if (const auto* a = std::get_if<DiscoveredAccount>(&draft)) return discoveredToJson(*a);
  if (const auto* p = std::get_if<AiPaycheckDraft>(&draft)) return paycheckToJson(*p);
  if (const auto* s = std::get_if<AddSubscriptionAction>(&draft)) return subscriptionToJson(*s);
  return JsonNode::object({{QStringLiteral("type"), JsonNode::string(QStringLiteral("unknown"))}});
}

std::optional<AiDraft> deserializeAiDraft(const JsonNode& object, const std::function<QString()>& idMaker) {
  if (!object.isObject()) throw JsonTypeError(QStringLiteral("a draft is %1, not an object").arg(object.typeName()));
  // An unset optional equals no text, so a missing "type" fails the three comparisons and ends at
  // nullopt, as an unfamiliar type does.
  const auto type = json_read::optText(object, QStringLiteral("type"));
  if (type == QLatin1String("discovered")) return discoveredFromJson(object, idMaker);
  if (type == QLatin1String("paycheck")) return paycheckFromJson(object, idMaker);
  if (type == QLatin1String("subscription")) return subscriptionFromJson(object);
  return std::nullopt;
}

}  // namespace cw
