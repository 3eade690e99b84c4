/*
 * Writes a builder session out as one JSON object and reads such text back, the two directions
 * sharing key names that have to stay identical. sessionToJson gathers the lists through
 * accountToJson and candidateToJson, and decode rebuilds them through the matching readers.
 * Reading has two levels of strictness. A fault in the outer shape (root, step, list or flag)
 * refuses the whole text, while a JsonTypeError raised inside one account or candidate costs that
 * element alone. Actions and their flags are tied together by position, so decode has to read the
 * actions before the flags.
 */
#include "features/ai/finance_builder/data/builder_session_json.h"

#include <QSet>
#include <limits>

#include "features/ai/data/action_plan_models_result.h"

namespace cw {

namespace builder_session_json {

namespace stored_session_detail {

// A missing value is written as an explicit null instead of being left out, so the key is present
// in each stored object and an unknown balance stays distinct from a balance of 0.
JsonNode textOrNull(const std::optional<QString>& v) { return v ? JsonNode::string(*v) : JsonNode::null(); }
JsonNode realOrNull(const std::optional<double>& v) { return v ? JsonNode::real(*v) : JsonNode::null(); }
JsonNode wholeOrNull(const std::optional<int>& v) { return v ? JsonNode::integer(*v) : JsonNode::null(); }

// A present value that is not an array fails the read; absent or null is empty.
const std::vector<JsonNode>& arrayOrEmpty(const JsonNode& object, const QString& key) {
  // The function returns a reference, so the empty case needs a vector that outlives the call. In
  // the other case the reference points into `object`, which the caller has to keep alive while it
  // iterates.
  static const std::vector<JsonNode> empty;
  const JsonNode& v = object.value(key);
  if (v.isNull()) return empty;
  // How far this reaches depends on the caller: for "rewards" or "actionIndices" decode catches it
  // and drops that one account or candidate, while for the lists at the root it refuses the whole
  // text.
  if (!v.isArray()) throw JsonTypeError(QStringLiteral("\"%1\" is %2, not an array").arg(key, v.typeName()));
  return v.elements();
}

// decode calls this outside its inner try blocks. A bare number in "discoveredAccounts" therefore
// refuses the whole text, whereas an object with a wrongly typed field in the same list is only
// dropped.
void requireObject(const JsonNode& element, const QString& list) {
  if (!element.isObject())
    throw JsonTypeError(QStringLiteral("an element of \"%1\" is %2, not an object").arg(list, element.typeName()));
}

}  // namespace stored_session_detail

using namespace stored_session_detail;

// Each key here has its counterpart in accountFromJson. A field added or renamed on one side only
// would be lost when the session resumes, with no error to show for it.
JsonNode accountToJson(const DiscoveredAccount& a) {
  std::vector<JsonNode> rewards;
  for (const auto& r : a.rewards) rewards.push_back(r.toJson());
  return JsonNode::object({
      {QStringLiteral("discoveryId"), JsonNode::string(a.discoveryId)},
      {QStringLiteral("suggestedName"), JsonNode::string(a.suggestedName)},
      {QStringLiteral("accountType"), JsonNode::string(a.accountType)},
      {QStringLiteral("institution"), textOrNull(a.institution)},
      {QStringLiteral("institutionId"), textOrNull(a.institutionId)},
      {QStringLiteral("currentBalance"), realOrNull(a.currentBalance)},
      {QStringLiteral("bankAccountSubtype"), textOrNull(a.bankAccountSubtype)},
      {QStringLiteral("apy"), realOrNull(a.apy)},
      {QStringLiteral("creditLimit"), realOrNull(a.creditLimit)},
      {QStringLiteral("apr"), realOrNull(a.apr)},
      {QStringLiteral("dueDay"), wholeOrNull(a.dueDay)},
      {QStringLiteral("loanType"), textOrNull(a.loanType)},
      {QStringLiteral("originalPrincipal"), realOrNull(a.originalPrincipal)},
      {QStringLiteral("monthlyPayment"), realOrNull(a.monthlyPayment)},
      {QStringLiteral("totalContributions"), realOrNull(a.totalContributions)},
      {QStringLiteral("lastFour"), textOrNull(a.lastFour)},
      {QStringLiteral("cardNetwork"), textOrNull(a.cardNetwork)},
      {QStringLiteral("cardColor"), textOrNull(a.cardColor)},
      {QStringLiteral("snapshotAsOfDate"), textOrNull(a.snapshotAsOfDate)},
      {QStringLiteral("accountTier"), JsonNode::string(a.accountTier)},
      {QStringLiteral("statementDay"), wholeOrNull(a.statementDay)},
      {QStringLiteral("notes"), textOrNull(a.notes)},
      {QStringLiteral("includeInTab"), JsonNode::boolean(a.includeInTab)},
      {QStringLiteral("isGoalAccount"), JsonNode::boolean(a.isGoalAccount)},
      {QStringLiteral("countAgainstNetWorth"), JsonNode::boolean(a.countAgainstNetWorth)},
      {QStringLiteral("alreadyExistsInDb"), JsonNode::boolean(a.alreadyExistsInDb)},
      {QStringLiteral("matchedDbId"), textOrNull(a.matchedDbId)},
      {QStringLiteral("isConfigured"), JsonNode::boolean(a.isConfigured)},
      {QStringLiteral("isPrimary"), JsonNode::boolean(a.isPrimary)},
      {QStringLiteral("createIt"), JsonNode::boolean(a.createIt)},
      {QStringLiteral("resolvedId"), textOrNull(a.resolvedId)},
      {QStringLiteral("rewards"), JsonNode::array(std::move(rewards))},
  });
}

// Plain fields fall back to a default when their key is absent, while optional ones stay none so
// that "not known" survives the round trip. The first wrong type throws out of the function, so no
// half-filled account is returned.
DiscoveredAccount accountFromJson(const JsonNode& o) {
  using namespace json_read;
  DiscoveredAccount a;
  // An account stored without an id gets a fresh one, so that two such accounts do not end up
  // sharing an empty id. The argument of value_or is evaluated either way, so an id is generated
  // even when the stored one is used.
  a.discoveryId = optText(o, QStringLiteral("discoveryId")).value_or(newSessionRecordId());
  a.suggestedName = textOr(o, QStringLiteral("suggestedName"), QString());
  a.accountType = textOr(o, QStringLiteral("accountType"), QStringLiteral("bank"));
  a.institution = optText(o, QStringLiteral("institution"));
  a.institutionId = optText(o, QStringLiteral("institutionId"));
  a.currentBalance = optNumber(o, QStringLiteral("currentBalance"));
  a.bankAccountSubtype = optText(o, QStringLiteral("bankAccountSubtype"));
  a.apy = optNumber(o, QStringLiteral("apy"));
  a.creditLimit = optNumber(o, QStringLiteral("creditLimit"));
  a.apr = optNumber(o, QStringLiteral("apr"));
  a.dueDay = optWhole(o, QStringLiteral("dueDay"));  // 5.0 is a wrong type
  a.loanType = optText(o, QStringLiteral("loanType"));
  a.originalPrincipal = optNumber(o, QStringLiteral("originalPrincipal"));
  a.monthlyPayment = optNumber(o, QStringLiteral("monthlyPayment"));
  a.totalContributions = optNumber(o, QStringLiteral("totalContributions"));
  a.lastFour = optText(o, QStringLiteral("lastFour"));
  a.cardNetwork = optText(o, QStringLiteral("cardNetwork"));
  a.cardColor = optText(o, QStringLiteral("cardColor"));
  a.snapshotAsOfDate = optText(o, QStringLiteral("snapshotAsOfDate"));
  a.accountTier = textOr(o, QStringLiteral("accountTier"), QStringLiteral("primary"));
  a.statementDay = optWhole(o, QStringLiteral("statementDay"));
  a.notes = optText(o, QStringLiteral("notes"));
  // Of the seven flags, this one and createIt default to true: an account whose text lacks them is
  // shown and created, while the remaining flags have to be stored as true to take effect.
  a.includeInTab = boolOr(o, QStringLiteral("includeInTab"), true);
  a.isGoalAccount = boolOr(o, QStringLiteral("isGoalAccount"), false);
  a.countAgainstNetWorth = boolOr(o, QStringLiteral("countAgainstNetWorth"), false);
  a.alreadyExistsInDb = boolOr(o, QStringLiteral("alreadyExistsInDb"), false);
  a.matchedDbId = optText(o, QStringLiteral("matchedDbId"));
  a.isConfigured = boolOr(o, QStringLiteral("isConfigured"), false);
  a.isPrimary = boolOr(o, QStringLiteral("isPrimary"), false);
  a.createIt = boolOr(o, QStringLiteral("createIt"), true);
  a.resolvedId = optText(o, QStringLiteral("resolvedId"));
  // An element that is not an object is skipped and the account kept. A "rewards" value that is
  // not an array throws instead, and so does whatever CcRewardRateInput::fromJson throws; a
  // JsonTypeError from here costs the whole account.
  for (const JsonNode& r : arrayOrEmpty(o, QStringLiteral("rewards")))
    if (r.isObject()) a.rewards.push_back(CcRewardRateInput::fromJson(r));
  return a;
}

// The net amount is a plain number and is written as such, while the gross amount may be unknown
// and is then null. candidateFromJson keeps that difference: a missing net becomes 0.0, a missing
// gross stays none.
JsonNode candidateToJson(const PaycheckCandidate& c) {
  std::vector<JsonNode> indices;
  for (int i : c.actionIndices) indices.push_back(JsonNode::integer(i));
  return JsonNode::object({
      {QStringLiteral("id"), JsonNode::string(c.id)},
      {QStringLiteral("source"), JsonNode::string(c.source)},
      {QStringLiteral("actionIndices"), JsonNode::array(std::move(indices))},
      {QStringLiteral("typicalNet"), JsonNode::real(c.typicalNet)},
      {QStringLiteral("typicalGross"), realOrNull(c.typicalGross)},
      {QStringLiteral("occurrenceCount"), JsonNode::integer(c.occurrenceCount)},
      {QStringLiteral("detectedFrequency"), JsonNode::string(c.detectedFrequency)},
      {QStringLiteral("isPaycheck"), JsonNode::boolean(c.isPaycheck)},
      {QStringLiteral("createPreset"), JsonNode::boolean(c.createPreset)},
      {QStringLiteral("presetName"), JsonNode::string(c.presetName)},
      {QStringLiteral("incomeType"), JsonNode::string(c.incomeType)},
  });
}

PaycheckCandidate candidateFromJson(const JsonNode& o) {
  using namespace json_read;
  PaycheckCandidate c;
  c.id = optText(o, QStringLiteral("id")).value_or(newSessionRecordId());
  c.source = textOr(o, QStringLiteral("source"), QString());
  for (const JsonNode& i : arrayOrEmpty(o, QStringLiteral("actionIndices"))) {
    // The type is tested first because toInteger is meaningful for an integer only. The upper
    // bound guards the narrowing cast below: 3000000000 is a whole number but exceeds the largest
    // 32-bit int, 2147483647, and would turn into a different index. One bad element throws, which
    // drops the candidate as a whole, not just that index.
    if (!i.isInteger() || i.toInteger() < 0 || i.toInteger() > std::numeric_limits<int>::max())
      throw JsonTypeError(QStringLiteral("an element of \"actionIndices\" is %1, not an index").arg(i.typeName()));
    c.actionIndices.push_back(static_cast<int>(i.toInteger()));
  }
  c.typicalNet = numberOr(o, QStringLiteral("typicalNet"), 0.0);
  c.typicalGross = optNumber(o, QStringLiteral("typicalGross"));
  // A stored candidate stands for at least one payment, hence 1 and not 0 when the count is
  // absent.
  c.occurrenceCount = wholeOr(o, QStringLiteral("occurrenceCount"), 1);
  c.detectedFrequency = textOr(o, QStringLiteral("detectedFrequency"), QStringLiteral("monthly"));
  c.isPaycheck = boolOr(o, QStringLiteral("isPaycheck"), true);
  c.createPreset = boolOr(o, QStringLiteral("createPreset"), true);
  c.presetName = textOr(o, QStringLiteral("presetName"), QString());
  c.incomeType = textOr(o, QStringLiteral("incomeType"), QStringLiteral("salary"));
  return c;
}

// The step is written by name, so reordering the enum leaves stored texts readable, while renaming
// a step does not. Any step is accepted here, including intro and applied, although decode refuses
// a text that carries either of them.
JsonNode sessionToJson(SessionStep step, const BuilderSession& s) {
  std::vector<JsonNode> accounts, actions, checked, candidates;
  for (const auto& a : s.discoveredAccounts) accounts.push_back(accountToJson(a));
  for (const auto& a : s.mergedActions)
    if (a) actions.push_back(actionToJson(*a));
  for (bool c : s.checked) checked.push_back(JsonNode::boolean(c));
  for (const auto& c : s.paycheckCandidates) candidates.push_back(candidateToJson(c));
  return JsonNode::object({
      {QStringLiteral("step"), JsonNode::string(sessionStepName(step))},
      {QStringLiteral("interviewPath"), JsonNode::boolean(s.interviewPath)},
      {QStringLiteral("externalAiPath"), JsonNode::boolean(s.externalAiPath)},
      {QStringLiteral("discoveredAccounts"), JsonNode::array(std::move(accounts))},
      {QStringLiteral("mergedActions"), JsonNode::array(std::move(actions))},
      {QStringLiteral("checked"), JsonNode::array(std::move(checked))},
      {QStringLiteral("paycheckCandidates"), JsonNode::array(std::move(candidates))},
  });
}

// The outer try surrounds everything from parsing on, which is how a failure at any depth ends as
// none. The session is handed out only at the end, so a caller does not see one that was partly
// read.
std::optional<StoredSession> decode(const QString& text, const QString& sessionName) {
  using namespace json_read;
  try {
    const JsonNode root = JsonNode::parse(text);
    if (!root.isObject()) return std::nullopt;

    const auto stepName = optText(root, QStringLiteral("step"));
    // There are two fallbacks with one result: a missing step takes the default name, and a name
    // that is not recognised takes the default step. Both resume at account discovery, with the
    // rest of the text still read.
    const SessionStep step =
        sessionStepFromName(stepName.value_or(QStringLiteral("accountDiscovery"))).value_or(SessionStep::accountDiscovery);
    // Decided before the session is built, so the lists of such a text are not read at all and a
    // fault in them makes no difference.
    if (step == SessionStep::intro || step == SessionStep::applied) return std::nullopt;

    auto session = std::make_shared<BuilderSession>(
        sessionName, BuilderSessionPaths{.externalAiPath = boolOr(root, QStringLiteral("externalAiPath"), false),
                                         .interviewPath = boolOr(root, QStringLiteral("interviewPath"), false)});

    const QString accountsKey = QStringLiteral("discoveredAccounts");
    for (const JsonNode& e : arrayOrEmpty(root, accountsKey)) {
      requireObject(e, accountsKey);
      // Only JsonTypeError is caught here; any other exception goes to the outer handler and
      // refuses the text. The push happens after accountFromJson has returned, so a failed read
      // leaves no entry behind.
      try {
        session->discoveredAccounts.push_back(accountFromJson(e));
      } catch (const JsonTypeError&) {
        // A wrongly typed account is dropped; the rest resume.
      }
    }

    // Stored positions of actions of no known kind: their flags go with them.
    QSet<qsizetype> droppedActions;
    const QString actionsKey = QStringLiteral("mergedActions");
    const auto& storedActions = arrayOrEmpty(root, actionsKey);
    // Positions are counted over the stored array, not over mergedActions, because the stored
    // flags follow the stored positions.
    for (qsizetype i = 0; i < qsizetype(storedActions.size()); ++i) {
      const JsonNode& e = storedActions[size_t(i)];
      requireObject(e, actionsKey);
      // Null means an unknown kind and drops this action alone. There is no inner try as there is
      // for accounts, so an exception from actionFromJson refuses the whole text.
      if (ParsedActionPtr action = actionFromJson(e)) session->mergedActions.push_back(std::move(action));
      else droppedActions.insert(i);
    }

    // With stored actions A, unknown, C and flags true, false, false, position 1 was dropped
    // above, its flag is passed over here, and the result is true for A and false for C. If the
    // list is shorter than the actions, the loop below fills the rest with true.
    const auto& storedFlags = arrayOrEmpty(root, QStringLiteral("checked"));
    for (qsizetype i = 0; i < qsizetype(storedFlags.size()); ++i) {
      const JsonNode& flag = storedFlags[size_t(i)];
      // The type is tested before the dropped position is skipped, so a wrongly typed flag refuses
      // the text even when its action is gone.
      if (!flag.isNull() && !flag.isBool()) return std::nullopt;
      if (droppedActions.contains(i)) continue;
      // A null flag counts as checked, the same as a flag that is absent.
      session->checked.push_back(flag.isNull() || flag.toBool());
    }
    while (session->checked.size() < session->mergedActions.size()) session->checked.push_back(true);

    const QString candidatesKey = QStringLiteral("paycheckCandidates");
    for (const JsonNode& e : arrayOrEmpty(root, candidatesKey)) {
      requireObject(e, candidatesKey);
      try {
        session->paycheckCandidates.push_back(candidateFromJson(e));
      } catch (const JsonTypeError&) {
        // A wrongly typed candidate is dropped.
      }
    }
    return StoredSession{step, std::move(session)};
  } catch (const std::exception&) {
    // Not JSON, or a wrong type that fails the whole read.
    return std::nullopt;
  }
}

}  // namespace builder_session_json

}  // namespace cw
