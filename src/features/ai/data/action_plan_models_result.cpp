/*
 * Reads action plans from JSON replies, and reads, writes and compares single actions in their
 * stored form. opsOf holds a table of functions per kind, built from readKind and writeKind, which
 * walk a kind's field list with a visitor. ActionPlanResult::fromJson is strict about the frame of
 * a reply but lenient about its entries: a named entry that cannot be read is counted and the
 * others go on. Keys that a kind does not accept become parser notices. Stored records go through
 * actionFromJson instead, which passes read errors on to its caller.
 */
#include "features/ai/data/action_plan_models_result.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace cw {

const QString kRewardRatesOutdatedNotice = QStringLiteral(
    "add_credit_card_profile: 'reward_rates' is an outdated field name -- use 'rewards' instead. Reward data from "
    "this response was not imported. Tell the AI: replace 'reward_rates' with 'rewards' using the schema in the "
    "prompt (fields: category_hint, site_name, reward_percent, reward_unit, notes).");

namespace {

QString key(const char* k) { return QString::fromLatin1(k); }

// Reads the listed keys of one entry; the stored-only keys only when the
// entry is a stored record.
struct FieldReader {
  const JsonNode& json;
  bool stored = false;
  // The member type of a row selects the overload, so a row whose mode and type have no overload
  // here does not compile.
  void req(const char* k, QString& f) { f = json_read::text(json, key(k)); }
  void req(const char* k, double& f) { f = json_read::number(json, key(k)); }
  void def(const char* k, QString& f, const QString& fallback) { f = json_read::textOr(json, key(k), fallback); }
  void def(const char* k, double& f, double fallback) { f = json_read::numberOr(json, key(k), fallback); }
  void opt(const char* k, std::optional<QString>& f) { f = json_read::optText(json, key(k)); }
  void opt(const char* k, std::optional<double>& f) { f = json_read::optNumber(json, key(k)); }
  // Every whole-number key of a kind is a day of the month: a reply's day
  // outside 1-31 makes its entry unreadable, as a wrong type does. Stored
  // records are read as they were written.
  void opt(const char* k, std::optional<int>& f) {
    f = stored ? json_read::optWhole(json, key(k)) : json_read::optDayOfMonth(json, key(k));
  }
  // A value that is not a list means none; elements that are no objects are left out.
  template <class T>
  void list(const char* k, std::vector<T>& f) {
    for (const JsonNode& element : json.value(key(k)).elements()) {
      // An exception from T::fromJson is not caught here; it ends the reading of the whole action,
      // not just of this element.
      if (element.isObject()) f.push_back(T::fromJson(element));
    }
  }
  void kept(const char* k, std::optional<QString>& f) {
    // For a reply the member keeps its initial value even if the key is present, so a reply cannot
    // choose the accounts of a transfer.
    if (stored) f = json_read::optText(json, key(k));
  }
  void keptDef(const char* k, bool& f, bool fallback) {
    if (stored) f = json_read::boolOr(json, key(k), fallback);
  }
  void keptDef(const char* k, int& f, int fallback) {
    if (stored) f = json_read::wholeOr(json, key(k), fallback);
  }
};

// Writes the listed keys: first the always-written reply keys, then (second
// pass) the optional ones that hold a value; the stored-only keys follow.
struct FieldWriter {
  JsonNode& out;
  // writeKind switches this between two walks over the same reply fields.
  bool optionalPass = false;
  void put(const char* k, const QString& v) { out.set(key(k), JsonNode::string(v)); }
  void put(const char* k, double v) { out.set(key(k), JsonNode::real(v)); }
  // Separate int and bool overloads keep whole numbers and flags from being written as reals.
  void put(const char* k, int v) { out.set(key(k), JsonNode::integer(v)); }
  void put(const char* k, bool v) { out.set(key(k), JsonNode::boolean(v)); }
  template <class T>
  void req(const char* k, const T& f) {
    if (!optionalPass) put(k, f);
  }
  template <class T, class D>
  void def(const char* k, const T& f, const D&) {
    // Written even when the value equals the default, so a stored record does not depend on what
    // the default is at reading time.
    if (!optionalPass) put(k, f);
  }
  template <class T>
  void opt(const char* k, const std::optional<T>& f) {
    // An empty optional leaves no key behind, which reads back as none.
    if (optionalPass && f) put(k, *f);
  }
  template <class T>
  void list(const char* k, const std::vector<T>& f) {
    // Ignores optionalPass, because visitStored is walked just once per record. An empty list is
    // still written, as an empty array.
    JsonNode elements = JsonNode::array();
    for (const T& element : f) elements.append(element.toJson());
    out.set(key(k), elements);
  }
  template <class T>
  void kept(const char* k, const std::optional<T>& f) {
    if (f) put(k, *f);
  }
  template <class T, class D>
  void keptDef(const char* k, const T& f, const D&) {
    put(k, f);
  }
};

// The keys a reply may carry for a kind (the stored-only ones are extra there).
struct KeyLister {
  // Refers to the caller's set, so keys land there directly.
  QSet<QString>& keys;
  // The parameter pack swallows the field and any fallback; the key text alone matters, so one
  // template serves all field types.
  template <class... A>
  void req(const char* k, A&&...) {
    keys.insert(key(k));
  }
  template <class... A>
  void def(const char* k, A&&...) {
    keys.insert(key(k));
  }
  template <class... A>
  void opt(const char* k, A&&...) {
    keys.insert(key(k));
  }
  template <class... A>
  void list(const char* k, A&&...) {
    keys.insert(key(k));
  }
  // Stored-only keys stay out of the set, so a reply that carries "_notify" gets a notice to
  // remove it.
  template <class... A>
  void kept(const char*, A&&...) {}
  template <class... A>
  void keptDef(const char*, A&&...) {}
};

template <class T>
constexpr bool confidenceOptional() {
  // The requires test lets kinds leave the constant out altogether; they then count as false.
  if constexpr (requires { T::kConfidenceOptional; }) return T::kConfidenceOptional;
  return false;
}

// A reply entry, or (stored) a stored record with what matching and review added.
template <class T>
std::shared_ptr<T> readKind(const JsonNode& json, bool stored = false) {
  if (!json.isObject()) throw JsonTypeError(QStringLiteral("An action must be an object, not ") + json.typeName());
  auto record = std::make_shared<T>();
  FieldReader reader{json, stored};
  T::visitFields(*record, reader);
  // Just the chosen branch is evaluated, so kinds with the flag never go through the required read
  // that a missing key would fail.
  record->confidence = confidenceOptional<T>() ? json_read::numberOr(json, QStringLiteral("confidence"), 1.0)
                                               : json_read::number(json, QStringLiteral("confidence"));
  // Needed for replies too, since List rows such as "rewards" are visited here; the kept and
  // keptDef overloads check the stored flag themselves.
  T::visitStored(*record, reader);
  if (stored) {
    // Resolved ids and the source row are taken from stored records alone. In a reply these keys
    // are ignored and reported as extra fields.
    record->resolvedAccountId = json_read::optText(json, QStringLiteral("_ra"));
    record->resolvedCardId = json_read::optText(json, QStringLiteral("_rc"));
    record->resolvedLoanId = json_read::optText(json, QStringLiteral("_rl"));
    record->sourceRow = json_read::optText(json, QStringLiteral("_sr"));
  }
  return record;
}

void putId(JsonNode& out, const char* k, const std::optional<QString>& id) {
  // No id means no key; an id that is present but empty is still written.
  if (id) out.set(key(k), JsonNode::string(*id));
}

template <class T>
JsonNode writeKind(const ParsedAction& action) {
  // Valid because the caller picks this function by action.kind(), so the object really is a T.
  const T& s = static_cast<const T&>(action);
  JsonNode out = JsonNode::object();
  out.set(QStringLiteral("action"), JsonNode::string(action.action()));
  FieldWriter writer{out};
  T::visitFields(s, writer);
  out.set(QStringLiteral("confidence"), JsonNode::real(s.confidence));
  // The second walk skips the required and defaulted keys already written and adds the optionals
  // that hold a value.
  writer.optionalPass = true;
  T::visitFields(s, writer);
  T::visitStored(s, writer);
  putId(out, "_ra", s.resolvedAccountId);
  putId(out, "_rc", s.resolvedCardId);
  putId(out, "_rl", s.resolvedLoanId);
  putId(out, "_sr", s.sourceRow);
  return out;
}

// One kind's operations behind plain function pointers, so code that knows the kind just at run
// time can reach the templates. write and equal cast without a check and must be given records of
// that kind.
struct KindOps {
  ParsedActionPtr (*read)(const JsonNode&) = nullptr;
  ParsedActionPtr (*readStored)(const JsonNode&) = nullptr;
  JsonNode (*write)(const ParsedAction&) = nullptr;
  bool (*equal)(const ParsedAction&, const ParsedAction&) = nullptr;
  QSet<QString> acceptedKeys;
};

template <class T>
KindOps makeOps() {
  KindOps ops;
  // The lambdas take no captures, which lets them convert to function pointers, and they fix the
  // stored flag that a plain pointer to readKind would leave to the caller.
  ops.read = [](const JsonNode& json) -> ParsedActionPtr { return readKind<T>(json); };
  ops.readStored = [](const JsonNode& json) -> ParsedActionPtr { return readKind<T>(json, true); };
  ops.write = &writeKind<T>;
  ops.equal = [](const ParsedAction& a, const ParsedAction& b) {
    return static_cast<const T&>(a) == static_cast<const T&>(b);
  };
  ops.acceptedKeys = {QStringLiteral("action"), QStringLiteral("confidence")};
  KeyLister lister{ops.acceptedKeys};
  // An empty record is enough, since the visitors need an object to walk but KeyLister looks at no
  // values.
  T record;
  T::visitFields(record, lister);
  T::visitStored(record, lister);
  return ops;
}

// Each type is placed by its kKind, so the order of the type list is free. A kind left out would
// keep null pointers, and using it through opsOf would crash; a new ActionKind has to be added to
// the list below.
template <class... T>
std::array<KindOps, kActionKindCount> buildOps() {
  std::array<KindOps, kActionKindCount> all;
  ((all[static_cast<int>(T::kKind)] = makeOps<T>()), ...);
  return all;
}

const KindOps& opsOf(ActionKind kind) {
  // Built on the first call and kept for the life of the program; the language makes this
  // initialisation happen once even with several threads.
  static const std::array<KindOps, kActionKindCount> all =
      buildOps<AddExpenseAction, AddCcChargeAction, AddIncomeAction, AddBankSnapshotAction, AddSavingsSnapshotAction,
               AddInvestmentSnapshotAction, AddLoanPaymentAction, AddCcPaymentAction, UpdateAccountApyAction,
               UpdateLoanAprAction, Add401kContributionAction, AddSubscriptionAction, AddCreditCardProfileAction,
               AddScheduledTransferAction>();
  return all[static_cast<int>(kind)];
}

// Older key names a kind may still receive; their values are never read.
struct OutdatedKey {
  ActionKind kind;
  const char* key;
  // A reference, so the text must outlive the static table, as the namespace-scope constant above
  // does.
  const QString& notice;
};

const std::array<OutdatedKey, 1>& outdatedKeys() {
  static const std::array<OutdatedKey, 1> all{
      {{ActionKind::addCreditCardProfile, "reward_rates", kRewardRatesOutdatedNotice}}};
  return all;
}

// Must name each key ActionPlanResult::fromJson reads at the top level; one that is read but
// missing here would be reported as a field to remove.
const QStringList& topLevelKeys() {
  static const QStringList keys{"document_type", "statement_period", "account_hint", "parse_confidence",
                                "warnings",      "questions",        "actions",      "summary"};
  return keys;
}

// The text elements of a list key; other elements are left out.
QStringList textList(const JsonNode& json, const QString& k) {
  const JsonNode& v = json.value(k);
  // Null counts as an empty list, while any other value that is no list throws and fails the whole
  // reply. ["a", 3, "b"] gives "a" and "b".
  if (v.isNull()) return {};
  if (!v.isArray()) throw JsonTypeError(QStringLiteral("\"%1\" must be a list, not %2").arg(k, v.typeName()));
  QStringList out;
  for (const JsonNode& e : v.elements()) {
    if (e.isString()) out << e.toString();
  }
  return out;
}

}  // namespace

// Defined here because readKind is local to this file. These read an entry as a reply, so
// stored-only keys are ignored.
#define CW_KIND_READER(T) \
  std::shared_ptr<T> T::fromJson(const JsonNode& json) { return readKind<T>(json); }
CW_KIND_READER(AddExpenseAction)
CW_KIND_READER(AddCcChargeAction)
CW_KIND_READER(AddIncomeAction)
CW_KIND_READER(AddBankSnapshotAction)
CW_KIND_READER(AddSavingsSnapshotAction)
CW_KIND_READER(AddInvestmentSnapshotAction)
CW_KIND_READER(AddLoanPaymentAction)
CW_KIND_READER(AddCcPaymentAction)
CW_KIND_READER(UpdateAccountApyAction)
CW_KIND_READER(UpdateLoanAprAction)
CW_KIND_READER(Add401kContributionAction)
CW_KIND_READER(AddSubscriptionAction)
CW_KIND_READER(AddCreditCardProfileAction)
CW_KIND_READER(AddScheduledTransferAction)
#undef CW_KIND_READER

ActionPlanResult::ActionPlanResult(QString type, std::optional<QString> from, std::optional<QString> to,
                                   std::optional<QString> hint, double confidence, QStringList warningTexts,
                                   std::vector<ParsedActionPtr> records, QString summaryText, ActionCounts dropped,
                                   QStringList notices, QStringList questionTexts)
    : documentType(std::move(type)),
      statementFrom(std::move(from)),
      statementTo(std::move(to)),
      accountHint(std::move(hint)),
      parseConfidence(confidence),
      warnings(std::move(warningTexts)),
      actions(std::move(records)),
      summary(std::move(summaryText)),
      droppedActionCounts(std::move(dropped)),
      parserNotices(std::move(notices)),
      questions(std::move(questionTexts)) {}

// Gives null for a missing name, an unknown kind or a field that cannot be read, so one bad entry
// does not stop the rest of the plan. The caller cannot tell these cases apart.
ParsedActionPtr ActionPlanResult::parseAction(const JsonNode& entry) {
  try {
    const std::optional<QString> name = json_read::optText(entry, QStringLiteral("action"));
    if (!name) return nullptr;
    const std::optional<ActionKind> kind = actionKindFromName(*name);
    if (!kind) return nullptr;
    return opsOf(*kind).read(entry);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Throws when the frame has the wrong shape, before any entry is read. After that it collects key
// notices and records in one walk over the entries, and joins the notices at the end.
ActionPlanResult ActionPlanResult::fromJson(const JsonNode& json) {
  if (!json.isObject()) {
    throw JsonTypeError(QStringLiteral("The reply must be a JSON object, not ") + json.typeName());
  }
  ActionPlanResult out;
  out.documentType = json_read::textOr(json, QStringLiteral("document_type"), QStringLiteral("unknown"));
  const JsonNode& period = json.value(QStringLiteral("statement_period"));
  // A period of another type leaves both ends empty without an error, unlike the lists below.
  if (period.isObject()) {
    out.statementFrom = json_read::optText(period, QStringLiteral("from"));
    out.statementTo = json_read::optText(period, QStringLiteral("to"));
  }
  out.accountHint = json_read::optText(json, QStringLiteral("account_hint"));
  out.parseConfidence = json_read::numberOr(json, QStringLiteral("parse_confidence"), 1.0);
  out.warnings = textList(json, QStringLiteral("warnings"));
  out.questions = textList(json, QStringLiteral("questions"));
  out.summary = json_read::textOr(json, QStringLiteral("summary"), QString());

  const JsonNode& entries = json.value(QStringLiteral("actions"));
  // Null passes this check and then yields no elements, so such a reply is a plan without actions.
  if (!entries.isNull() && !entries.isArray()) {
    throw JsonTypeError(QStringLiteral("\"actions\" must be a list, not ") + entries.typeName());
  }

  QStringList topExtras;
  for (const JsonNode::Member& m : json.members()) {
    if (!topLevelKeys().contains(m.first)) topExtras << m.first;
  }
  // Sorted so that the notice reads the same whatever order the reply put its keys in.
  std::sort(topExtras.begin(), topExtras.end());

  QStringList outdatedNotices;
  QSet<QString> outdatedSeen;
  std::vector<std::pair<QString, QSet<QString>>> extrasByKind;  // kinds in order of their first extra key
  // Counts stay in the order in which names were first dropped: drops of x, y, x give x 2, y 1.
  auto addCount = [&](const QString& name) {
    for (auto& [k, n] : out.droppedActionCounts) {
      if (k == name) {
        ++n;
        return;
      }
    }
    out.droppedActionCounts.emplace_back(name, 1);
  };

  for (const JsonNode& entry : entries.elements()) {
    // An entry that is no object has no name to count under, so it is passed over without a trace
    // in the counts.
    if (!entry.isObject()) continue;
    const std::optional<QString> name =
        json_read::optText(entry, QStringLiteral("action"));  // a non-string fails the read
    const std::optional<ActionKind> kind = name ? actionKindFromName(*name) : std::nullopt;
    if (kind) {
      const KindOps& ops = opsOf(*kind);
      // Runs before the entry is parsed, so an entry that is dropped afterwards still contributes
      // its notices.
      for (const JsonNode::Member& m : entry.members()) {
        if (ops.acceptedKeys.contains(m.first)) continue;
        const auto outdated = std::find_if(outdatedKeys().begin(), outdatedKeys().end(), [&](const OutdatedKey& o) {
          return o.kind == *kind && m.first == QLatin1String(o.key);
        });
        if (outdated != outdatedKeys().end()) {
          const QString seenKey = *name + QLatin1Char(':') + m.first;
          // Keyed by kind and field, so three card profiles with "reward_rates" produce one
          // notice.
          if (!outdatedSeen.contains(seenKey)) {
            outdatedSeen.insert(seenKey);
            outdatedNotices << outdated->notice;
          }
          // Keeps an outdated key out of the extras; otherwise the same field would also be listed
          // as one to remove, against the advice to rename it.
          continue;
        }
        auto slot =
            std::find_if(extrasByKind.begin(), extrasByKind.end(), [&](const auto& e) { return e.first == *name; });
        if (slot == extrasByKind.end()) {
          extrasByKind.emplace_back(*name, QSet<QString>());
          // emplace_back may move the vector's storage and invalidates the end iterator, so the
          // slot has to be fetched again.
          slot = std::prev(extrasByKind.end());
        }
        // Entries of one kind share a set, so a key repeated across them is listed once.
        slot->second.insert(m.first);
      }
    }
    if (ParsedActionPtr record = parseAction(entry)) {
      // Reached for unknown kinds and for known ones that failed to read. Entries without a name
      // are dropped uncounted.
      out.actions.push_back(std::move(record));
    } else if (name) {
      addCount(*name);
    }
  }

  // Notices come in a fixed order: outdated keys, then top-level extras, then the extras of each
  // kind.
  out.parserNotices = outdatedNotices;
  if (!topExtras.isEmpty()) {
    out.parserNotices << QStringLiteral("Top-level response: extra fields to remove: ") +
                             topExtras.join(QStringLiteral(", "));
  }
  for (const auto& [name, keys] : extrasByKind) {
    // QSet iterates in no defined order, so the keys are copied and sorted to keep the text
    // stable.
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    out.parserNotices << name + QStringLiteral(": extra fields to remove: ") + sorted.join(QStringLiteral(", "));
  }
  return out;
}

JsonNode actionToJson(const ParsedAction& action) { return opsOf(action.kind()).write(action); }

// Unlike parseAction, this lets read errors through: a damaged record throws, while a missing or
// unknown kind gives null. It also restores the resolved ids, the source row and the stored-only
// fields that actionToJson wrote.
ParsedActionPtr actionFromJson(const JsonNode& json) {
  if (!json.isObject())
    throw JsonTypeError(QStringLiteral("A stored action must be an object, not ") + json.typeName());
  const std::optional<QString> name = json_read::optText(json, QStringLiteral("action"));
  if (!name) return nullptr;
  const std::optional<ActionKind> kind = actionKindFromName(*name);
  if (!kind) return nullptr;
  return opsOf(*kind).readStored(json);
}

bool sameAction(const ParsedAction& a, const ParsedAction& b) {
  // The kind test must come first, because equal casts both records to the kind of a.
  return a.kind() == b.kind() && opsOf(a.kind()).equal(a, b);
}

}  // namespace cw
