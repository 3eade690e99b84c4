#include "features/ai/data/action_plan_models_result.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <type_traits>

namespace cw {

const QString kRewardRatesOutdatedNotice = QStringLiteral(
    "add_credit_card_profile: 'reward_rates' is an outdated field name -- use 'rewards' instead. Reward data from "
    "this response was not imported. Tell the AI: replace 'reward_rates' with 'rewards' using the schema in the "
    "prompt (fields: category_hint, site_name, reward_percent, reward_unit, notes).");

namespace {

QString key(const char* k) { return QString::fromLatin1(k); }

// Reads the listed keys of one entry.
struct FieldReader {
  const JsonNode& json;
  void req(const char* k, QString& f) { f = json_read::text(json, key(k)); }
  void req(const char* k, double& f) { f = json_read::number(json, key(k)); }
  void def(const char* k, QString& f, const QString& fallback) { f = json_read::textOr(json, key(k), fallback); }
  void def(const char* k, double& f, double fallback) { f = json_read::numberOr(json, key(k), fallback); }
  void opt(const char* k, std::optional<QString>& f) { f = json_read::optText(json, key(k)); }
  void opt(const char* k, std::optional<double>& f) { f = json_read::optNumber(json, key(k)); }
  void opt(const char* k, std::optional<int>& f) { f = json_read::optWhole(json, key(k)); }
};

// Writes the listed keys: first the always-written ones, then (second pass)
// the optional ones that hold a value.
struct FieldWriter {
  JsonNode& out;
  bool optionalPass = false;
  void put(const char* k, const QString& v) { out.set(key(k), JsonNode::string(v)); }
  void put(const char* k, double v) { out.set(key(k), JsonNode::real(v)); }
  void put(const char* k, int v) { out.set(key(k), JsonNode::integer(v)); }
  template <class T>
  void req(const char* k, const T& f) {
    if (!optionalPass) put(k, f);
  }
  template <class T, class D>
  void def(const char* k, const T& f, const D&) {
    if (!optionalPass) put(k, f);
  }
  template <class T>
  void opt(const char* k, const std::optional<T>& f) {
    if (optionalPass && f) put(k, *f);
  }
};

struct KeyLister {
  QSet<QString>& keys;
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
};

template <class T>
std::shared_ptr<T> readKind(const JsonNode& json) {
  if (!json.isObject()) throw JsonTypeError(QStringLiteral("An action must be an object, not ") + json.typeName());
  auto record = std::make_shared<T>();
  FieldReader reader{json};
  T::visitFields(*record, reader);
  if constexpr (std::is_same_v<T, AddCreditCardProfileAction>) {
    record->confidence = json_read::numberOr(json, QStringLiteral("confidence"), 1.0);
    // A value that is not a list means no rewards.
    for (const JsonNode& reward : json.value(QStringLiteral("rewards")).elements()) {
      if (reward.isObject()) record->rewards.push_back(CcRewardRateInput::fromJson(reward));
    }
  } else {
    record->confidence = json_read::number(json, QStringLiteral("confidence"));
  }
  return record;
}

void putId(JsonNode& out, const char* k, const std::optional<QString>& id) {
  if (id) out.set(key(k), JsonNode::string(*id));
}

template <class T>
JsonNode writeKind(const ParsedAction& action) {
  const T& s = static_cast<const T&>(action);
  JsonNode out = JsonNode::object();
  out.set(QStringLiteral("action"), JsonNode::string(action.action()));
  FieldWriter writer{out};
  T::visitFields(s, writer);
  out.set(QStringLiteral("confidence"), JsonNode::real(s.confidence));
  writer.optionalPass = true;
  T::visitFields(s, writer);
  if constexpr (std::is_same_v<T, AddExpenseAction> || std::is_same_v<T, AddCcChargeAction>) {
    putId(out, "_rcat", s.resolvedCategoryId);
  } else if constexpr (std::is_same_v<T, AddCreditCardProfileAction>) {
    JsonNode rewards = JsonNode::array();
    for (const CcRewardRateInput& r : s.rewards) rewards.append(r.toJson());
    out.set(QStringLiteral("rewards"), rewards);
  } else if constexpr (std::is_same_v<T, AddSubscriptionAction>) {
    out.set(QStringLiteral("_notify"), JsonNode::boolean(s.notifyEnabled));
    out.set(QStringLiteral("_notify_days"), JsonNode::integer(s.notifyDaysBefore));
  } else if constexpr (std::is_same_v<T, AddScheduledTransferAction>) {
    putId(out, "_rfrom", s.resolvedFromAccountId);
    putId(out, "_rto", s.resolvedToAccountId);
  }
  putId(out, "_ra", s.resolvedAccountId);
  putId(out, "_rc", s.resolvedCardId);
  putId(out, "_rl", s.resolvedLoanId);
  return out;
}

// What only the stored form carries.
template <class T>
void readStoredExtras(ParsedAction& action, const JsonNode& json) {
  T& r = static_cast<T&>(action);
  if constexpr (std::is_same_v<T, AddExpenseAction> || std::is_same_v<T, AddCcChargeAction>) {
    r.resolvedCategoryId = json_read::optText(json, QStringLiteral("_rcat"));
  } else if constexpr (std::is_same_v<T, AddSubscriptionAction>) {
    r.notifyEnabled = json_read::boolOr(json, QStringLiteral("_notify"), false);
    r.notifyDaysBefore = json_read::wholeOr(json, QStringLiteral("_notify_days"), 1);
  } else if constexpr (std::is_same_v<T, AddScheduledTransferAction>) {
    r.resolvedFromAccountId = json_read::optText(json, QStringLiteral("_rfrom"));
    r.resolvedToAccountId = json_read::optText(json, QStringLiteral("_rto"));
  }
  r.resolvedAccountId = json_read::optText(json, QStringLiteral("_ra"));
  r.resolvedCardId = json_read::optText(json, QStringLiteral("_rc"));
  r.resolvedLoanId = json_read::optText(json, QStringLiteral("_rl"));
}

struct KindOps {
  ParsedActionPtr (*read)(const JsonNode&) = nullptr;
  void (*readStored)(ParsedAction&, const JsonNode&) = nullptr;
  JsonNode (*write)(const ParsedAction&) = nullptr;
  bool (*equal)(const ParsedAction&, const ParsedAction&) = nullptr;
  QSet<QString> acceptedKeys;
};

template <class T>
KindOps makeOps() {
  KindOps ops;
  ops.read = [](const JsonNode& json) -> ParsedActionPtr { return readKind<T>(json); };
  ops.readStored = &readStoredExtras<T>;
  ops.write = &writeKind<T>;
  ops.equal = [](const ParsedAction& a, const ParsedAction& b) {
    return static_cast<const T&>(a) == static_cast<const T&>(b);
  };
  ops.acceptedKeys = {QStringLiteral("action"), QStringLiteral("confidence")};
  KeyLister lister{ops.acceptedKeys};
  T record;
  T::visitFields(record, lister);
  if constexpr (std::is_same_v<T, AddCreditCardProfileAction>) ops.acceptedKeys.insert(QStringLiteral("rewards"));
  return ops;
}

template <class... T>
std::array<KindOps, kActionKindCount> buildOps() {
  std::array<KindOps, kActionKindCount> all;
  ((all[static_cast<int>(T::kKind)] = makeOps<T>()), ...);
  return all;
}

const KindOps& opsOf(ActionKind kind) {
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
  const QString& notice;
};

const std::array<OutdatedKey, 1>& outdatedKeys() {
  static const std::array<OutdatedKey, 1> all{
      {{ActionKind::addCreditCardProfile, "reward_rates", kRewardRatesOutdatedNotice}}};
  return all;
}

const QStringList& topLevelKeys() {
  static const QStringList keys{"document_type", "statement_period", "account_hint", "parse_confidence",
                                "warnings",      "questions",        "actions",      "summary"};
  return keys;
}

// The text elements of a list key; other elements are left out.
QStringList textList(const JsonNode& json, const QString& k) {
  const JsonNode& v = json.value(k);
  if (v.isNull()) return {};
  if (!v.isArray()) throw JsonTypeError(QStringLiteral("\"%1\" must be a list, not %2").arg(k, v.typeName()));
  QStringList out;
  for (const JsonNode& e : v.elements()) {
    if (e.isString()) out << e.toString();
  }
  return out;
}

}  // namespace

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

ActionPlanResult ActionPlanResult::fromJson(const JsonNode& json) {
  if (!json.isObject()) {
    throw JsonTypeError(QStringLiteral("The reply must be a JSON object, not ") + json.typeName());
  }
  ActionPlanResult out;
  out.documentType = json_read::textOr(json, QStringLiteral("document_type"), QStringLiteral("unknown"));
  const JsonNode& period = json.value(QStringLiteral("statement_period"));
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
  if (!entries.isNull() && !entries.isArray()) {
    throw JsonTypeError(QStringLiteral("\"actions\" must be a list, not ") + entries.typeName());
  }

  QStringList topExtras;
  for (const JsonNode::Member& m : json.members()) {
    if (!topLevelKeys().contains(m.first)) topExtras << m.first;
  }
  std::sort(topExtras.begin(), topExtras.end());

  QStringList outdatedNotices;
  QSet<QString> outdatedSeen;
  std::vector<std::pair<QString, QSet<QString>>> extrasByKind;  // kinds in order of their first extra key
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
    if (!entry.isObject()) continue;
    const std::optional<QString> name =
        json_read::optText(entry, QStringLiteral("action"));  // a non-string fails the read
    const std::optional<ActionKind> kind = name ? actionKindFromName(*name) : std::nullopt;
    if (kind) {
      const KindOps& ops = opsOf(*kind);
      for (const JsonNode::Member& m : entry.members()) {
        if (ops.acceptedKeys.contains(m.first)) continue;
        const auto outdated = std::find_if(outdatedKeys().begin(), outdatedKeys().end(), [&](const OutdatedKey& o) {
          return o.kind == *kind && m.first == QLatin1String(o.key);
        });
        if (outdated != outdatedKeys().end()) {
          const QString seenKey = *name + QLatin1Char(':') + m.first;
          if (!outdatedSeen.contains(seenKey)) {
            outdatedSeen.insert(seenKey);
            outdatedNotices << outdated->notice;
          }
          continue;
        }
        auto slot =
            std::find_if(extrasByKind.begin(), extrasByKind.end(), [&](const auto& e) { return e.first == *name; });
        if (slot == extrasByKind.end()) {
          extrasByKind.emplace_back(*name, QSet<QString>());
          slot = std::prev(extrasByKind.end());
        }
        slot->second.insert(m.first);
      }
    }
    if (ParsedActionPtr record = parseAction(entry)) {
      out.actions.push_back(std::move(record));
    } else if (name) {
      addCount(*name);
    }
  }

  out.parserNotices = outdatedNotices;
  if (!topExtras.isEmpty()) {
    out.parserNotices << QStringLiteral("Top-level response: extra fields to remove: ") +
                             topExtras.join(QStringLiteral(", "));
  }
  for (const auto& [name, keys] : extrasByKind) {
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    out.parserNotices << name + QStringLiteral(": extra fields to remove: ") + sorted.join(QStringLiteral(", "));
  }
  return out;
}

JsonNode actionToJson(const ParsedAction& action) { return opsOf(action.kind()).write(action); }

ParsedActionPtr actionFromJson(const JsonNode& json) {
  if (!json.isObject())
    throw JsonTypeError(QStringLiteral("A stored action must be an object, not ") + json.typeName());
  const std::optional<QString> name = json_read::optText(json, QStringLiteral("action"));
  if (!name) return nullptr;
  const std::optional<ActionKind> kind = actionKindFromName(*name);
  if (!kind) return nullptr;
  const KindOps& ops = opsOf(*kind);
  ParsedActionPtr record = ops.read(json);
  ops.readStored(*record, json);
  return record;
}

bool sameAction(const ParsedAction& a, const ParsedAction& b) {
  return a.kind() == b.kind() && opsOf(a.kind()).equal(a, b);
}

}  // namespace cw
