/*
 * Turns the text of a model reply into an ActionPlanResult or an error message, and filters
 * replies that come from an outside chatbot. The text loses its code fence, is decoded as JSON and
 * is then read directly when it has an actions array. Otherwise the nested accounts format is
 * tried: its records are rewritten as ordinary action entries and passed to the same
 * ActionPlanResult::fromJson, so both formats obey one set of reading rules. Filtering is a
 * separate step that the caller applies to a finished result; parsing does not do it.
 */
#include "features/ai/data/action_plan_prompt.h"

namespace cw {

namespace {

const QString kFence = QStringLiteral("```");

}  // namespace

// Expects text that is already trimmed, since a leading space would hide the fence. The whole
// first line goes, including a language tag, and so does whatever follows the last fence. For
// "```json", "{}" and "```" on three lines, the line break is at 7 and the closing fence at 11, so
// three characters from 8 are taken and trimmed to "{}".
QString stripCodeFence(const QString& trimmed) {
  if (!trimmed.startsWith(kFence)) return trimmed;
  const qsizetype lineBreak = trimmed.indexOf(QLatin1Char('\n'));
  const qsizetype closing = trimmed.lastIndexOf(kFence);
  // With no closing fence, the last fence found is the opening one at 0, so the test holds and the
  // text comes back unchanged. An empty fenced block is also returned as it is, and the JSON
  // parser then reports it.
  if (lineBreak < 0 || lineBreak + 1 >= closing) return trimmed;
  return trimmed.mid(lineBreak + 1, closing - lineBreak - 1).trimmed();
}

namespace {

// Writes an explicit null for an absent value, so the key is still present in the converted entry.
JsonNode planTextOrNull(const std::optional<QString>& v) { return v ? JsonNode::string(*v) : JsonNode::null(); }

// The reading of one nested record every kind shares.
struct NestedRecord {
  QString merchant;
  double amount = 0;
  QString date;
  QString currency;
  double confidence = 0.9;
  std::optional<QString> notes;
  std::optional<QString> institutionHint;
  std::optional<QString> recurrenceHint;
};

// Fills gaps so that the converted entry has the keys its kind requires. A record without an
// amount or date becomes an entry with 0.0 and an empty date, and it is not dropped for a missing
// key.
NestedRecord readNestedRecord(const JsonNode& r, const std::optional<QString>& accountInstitution) {
  NestedRecord n;
  n.merchant = json_read::textOr(r, QStringLiteral("merchant"), QString());
  n.amount = json_read::numberOr(r, QStringLiteral("amount"), 0.0);
  n.date = json_read::textOr(r, QStringLiteral("date"), QString());
  n.currency = json_read::textOr(r, QStringLiteral("currency"), QStringLiteral("USD"));
  n.confidence = json_read::numberOr(r, QStringLiteral("confidence"), 0.9);
  n.notes = json_read::optText(r, QStringLiteral("notes"));
  n.institutionHint = json_read::optText(r, QStringLiteral("institution_hint"));
  // The record's own institution wins; the account's is used only when the record has none.
  if (!n.institutionHint) n.institutionHint = accountInstitution;
  n.recurrenceHint = json_read::optText(r, QStringLiteral("recurrence_hint"));
  return n;
}

// Of the shared reading, the merchant and the recurrence hint have no place in a snapshot and are
// left out. The record's amount becomes the balance and its date the as_of_date.
JsonNode snapshotEntry(const char* action, const QString& name, const NestedRecord& n, bool savings) {
  JsonNode e = JsonNode::object({{QStringLiteral("action"), JsonNode::string(QString::fromLatin1(action))},
                                 {QStringLiteral("account_hint"), JsonNode::string(name)},
                                 {QStringLiteral("balance"), JsonNode::real(n.amount)},
                                 {QStringLiteral("as_of_date"), JsonNode::string(n.date)}});
  // The nested format has no interest figure that is read here, so a savings entry gets 0.0.
  if (savings) e.set(QStringLiteral("interest_earned"), JsonNode::real(0.0));
  e.set(QStringLiteral("currency"), JsonNode::string(n.currency));
  e.set(QStringLiteral("institution_hint"), planTextOrNull(n.institutionHint));
  e.set(QStringLiteral("confidence"), JsonNode::real(n.confidence));
  e.set(QStringLiteral("notes"), planTextOrNull(n.notes));
  return e;
}

// One builder serves expenses and card charges, which here differ only in the action name and in
// whether the account name goes under account_hint or card_hint. The hint key must match the
// kind's field list, or the name would not reach the record.
JsonNode purchaseEntry(const char* action, const char* hintKey, const QString& name, const NestedRecord& n) {
  return JsonNode::object({{QStringLiteral("action"), JsonNode::string(QString::fromLatin1(action))},
                           {QStringLiteral("merchant"), JsonNode::string(n.merchant)},
                           {QStringLiteral("amount"), JsonNode::real(n.amount)},
                           {QStringLiteral("date"), JsonNode::string(n.date)},
                           {QStringLiteral("currency"), JsonNode::string(n.currency)},
                           {QStringLiteral("category_hint"), JsonNode::null()},
                           {QString::fromLatin1(hintKey), JsonNode::string(name)},
                           {QStringLiteral("institution_hint"), planTextOrNull(n.institutionHint)},
                           {QStringLiteral("recurrence_hint"), planTextOrNull(n.recurrenceHint)},
                           {QStringLiteral("confidence"), JsonNode::real(n.confidence)},
                           {QStringLiteral("notes"), planTextOrNull(n.notes)}});
}

// The nested record has a single amount, so it serves as both net and gross. The merchant becomes
// the source, and the source type is worked out from the notes alone: 2000 with the notes "Payroll
// March" gives net 2000, gross 2000 and "paycheck".
JsonNode incomeEntry(const QString& name, const NestedRecord& n) {
  return JsonNode::object({{QStringLiteral("action"), JsonNode::string(QStringLiteral("add_income"))},
                           {QStringLiteral("source"), JsonNode::string(n.merchant)},
                           {QStringLiteral("amount_net"), JsonNode::real(n.amount)},
                           {QStringLiteral("amount_gross"), JsonNode::real(n.amount)},
                           {QStringLiteral("date"), JsonNode::string(n.date)},
                           {QStringLiteral("currency"), JsonNode::string(n.currency)},
                           {QStringLiteral("source_type"), JsonNode::string(inferSourceType(n.notes))},
                           {QStringLiteral("account_hint"), JsonNode::string(name)},
                           {QStringLiteral("institution_hint"), planTextOrNull(n.institutionHint)},
                           {QStringLiteral("recurrence_hint"), planTextOrNull(n.recurrenceHint)},
                           {QStringLiteral("confidence"), JsonNode::real(n.confidence)},
                           {QStringLiteral("notes"), planTextOrNull(n.notes)}});
}

// Rates belong to the account and not to a record, so there is no confidence to copy and a fixed
// 0.9 is used. The notes tell the user where the rate came from.
JsonNode rateEntry(const char* action, const char* hintKey, const char* rateKey, const QString& name, double rate,
                   const char* notes) {
  return JsonNode::object({{QStringLiteral("action"), JsonNode::string(QString::fromLatin1(action))},
                           {QString::fromLatin1(hintKey), JsonNode::string(name)},
                           {QString::fromLatin1(rateKey), JsonNode::real(rate)},
                           {QStringLiteral("confidence"), JsonNode::real(0.9)},
                           {QStringLiteral("notes"), JsonNode::string(QString::fromLatin1(notes))}});
}

// Null is let through because these sections are optional, while another non-object value throws.
// The result refers into the parent, so the parent must outlive it.
const JsonNode& objectOrNull(const JsonNode& parent, const QString& k) {
  const JsonNode& v = parent.value(k);
  if (!v.isNull() && !v.isObject()) {
    throw JsonTypeError(QStringLiteral("\"%1\" must be an object, not %2").arg(k, v.typeName()));
  }
  return v;
}

}  // namespace

// The order of the tests decides when several words occur: "Interest transfer" gives "interest",
// and only text with none of the earlier words can become "transfer". Matching ignores case and
// finds parts of words, so "Direct Deposit" is caught by "direct dep". Absent text gives "other".
QString inferSourceType(const std::optional<QString>& text) {
  const QString t = text.value_or(QString()).toLower();
  if (t.contains(QLatin1String("payroll")) || t.contains(QLatin1String("paycheck")) ||
      t.contains(QLatin1String("direct dep"))) {
    return QStringLiteral("paycheck");
  }
  if (t.contains(QLatin1String("interest"))) return QStringLiteral("interest");
  if (t.contains(QLatin1String("dividend"))) return QStringLiteral("dividend");
  if (t.contains(QLatin1String("transfer"))) return QStringLiteral("transfer");
  return QStringLiteral("other");
}

// An empty return means that the reply holds nothing to convert in this format, which lets the
// caller report the missing actions. A section of the wrong type throws instead.
std::optional<ActionPlanResult> tryConvertNestedAccountsJson(const JsonNode& reply) {
  const JsonNode& accounts = reply.value(QStringLiteral("accounts"));
  if (!accounts.isArray() || accounts.elements().empty()) return std::nullopt;

  const JsonNode& period = objectOrNull(reply, QStringLiteral("statement_period"));
  const std::optional<QString> from = json_read::optText(period, QStringLiteral("from"));
  const std::optional<QString> to = json_read::optText(period, QStringLiteral("to"));
  const JsonNode& portfolio = objectOrNull(reply, QStringLiteral("portfolio_summary"));
  const std::optional<QString> portfolioNotes = json_read::optText(portfolio, QStringLiteral("notes"));

  JsonNode entries = JsonNode::array();
  for (const JsonNode& account : accounts.elements()) {
    if (!account.isObject()) continue;
    const JsonNode& records = account.value(QStringLiteral("records"));
    if (!records.isArray()) continue;  // its rates go with it
    std::optional<QString> name = json_read::optText(account, QStringLiteral("display_name"));
    const std::optional<QString> institutionName = json_read::optText(account, QStringLiteral("institution_name"));
    // The name falls back from display_name to institution_name and then to a fixed text, so each
    // entry made below has a non-null hint.
    if (!name) name = institutionName;
    const QString accountName = name.value_or(QStringLiteral("Unknown Account"));
    const QString accountType = json_read::textOr(account, QStringLiteral("account_type"), QStringLiteral("unknown"));
    const std::optional<QString> accountInstitution = json_read::optText(account, QStringLiteral("institution_hint"));
    const std::optional<double> apr = json_read::optNumber(account, QStringLiteral("detected_apr"));
    const std::optional<double> apy = json_read::optNumber(account, QStringLiteral("detected_apy"));
    // Either sign is enough: an account of type "checking" named "Holiday Savings" has its
    // balances written as savings snapshots.
    const bool savings =
        accountType == QLatin1String("savings") || accountName.contains(QLatin1String("savings"), Qt::CaseInsensitive);
    // Used to skip bank_snapshot records under a credit card, so that a card's balance is not
    // entered as money in a bank account.
    const bool card = accountType == QLatin1String("credit_card");

    for (const JsonNode& record : records.elements()) {
      if (!record.isObject()) continue;
      const QString type = json_read::textOr(record, QStringLiteral("type"), QString());
      if (type == QLatin1String("cc_charge")) {
        entries.append(
            purchaseEntry("add_cc_charge", "card_hint", accountName, readNestedRecord(record, accountInstitution)));
      } else if (type == QLatin1String("expense")) {
        entries.append(
            purchaseEntry("add_expense", "account_hint", accountName, readNestedRecord(record, accountInstitution)));
      } else if (type == QLatin1String("income")) {
        entries.append(incomeEntry(accountName, readNestedRecord(record, accountInstitution)));
      } else if (type == QLatin1String("bank_snapshot") && !card) {
        const NestedRecord n = readNestedRecord(record, accountInstitution);
        entries.append(savings ? snapshotEntry("add_savings_snapshot", accountName, n, true)
                               : snapshotEntry("add_bank_snapshot", accountName, n, false));
      } else if (type == QLatin1String("investment_snapshot")) {
        entries.append(
            snapshotEntry("add_investment_snapshot", accountName, readNestedRecord(record, accountInstitution), false));
      }
    }
    // Zero and negative rates count as not detected. The rate entries follow the account's records
    // but do not depend on them: an account with an empty records array and a detected APY of 4.2
    // still yields one entry.
    if (apr && *apr > 0) {
      entries.append(
          rateEntry("update_loan_apr", "loan_hint", "apr", accountName, *apr, "Detected APR from account metadata"));
    }
    if (apy && *apy > 0) {
      entries.append(rateEntry("update_account_apy", "account_hint", "apy", accountName, *apy,
                               "Detected APY from account metadata"));
    }
  }
  // Without this, a reply whose accounts held nothing usable would pass as a valid but empty plan.
  if (entries.elements().empty()) return std::nullopt;

  // The number counts the entries made, rates included: three records and one APR give "4
  // records". Portfolio notes, when present, replace this text entirely.
  const QString summary = portfolioNotes.value_or(
      QStringLiteral("Imported from multi-account dataset (%1 records)").arg(entries.elements().size()));
  // Builds the same shape as an ordinary reply, so that defaults, type checks and the counting of
  // dropped entries come from fromJson and are not repeated here. The reply's own document_type is
  // replaced.
  const JsonNode converted = JsonNode::object(
      {{QStringLiteral("document_type"), JsonNode::string(QStringLiteral("multi_account_dataset"))},
       {QStringLiteral("statement_period"),
        JsonNode::object({{QStringLiteral("from"), planTextOrNull(from)}, {QStringLiteral("to"), planTextOrNull(to)}})},
       {QStringLiteral("account_hint"), JsonNode::null()},
       {QStringLiteral("parse_confidence"), JsonNode::real(0.95)},
       {QStringLiteral("warnings"),
        JsonNode::array({JsonNode::string(QStringLiteral("Converted from multi-account nested format."))})},
       {QStringLiteral("actions"), entries},
       {QStringLiteral("summary"), JsonNode::string(summary)}});
  return ActionPlanResult::fromJson(converted);
}

// Each return sets just one of the two parts, the error or the result. Text that is not JSON gives
// "Invalid JSON: ", while JSON with values of the wrong type gives "Parse error: ".
ActionPlanParse parseAndValidateActionPlan(const QString& reply) {
  const QString text = stripCodeFence(reply.trimmed());
  JsonNode decoded;
  try {
    decoded = JsonNode::parse(text);
  } catch (const FormatError& e) {
    return {QStringLiteral("Invalid JSON: ") + e.message(), std::nullopt};
  }
  try {
    if (!decoded.isObject()) {
      throw JsonTypeError(QStringLiteral("The reply must be a JSON object, not ") + decoded.typeName());
    }
    // This check comes before the choice of format, so a nested reply needs the key too, even
    // though the conversion does not use its value.
    if (!decoded.contains(QStringLiteral("document_type"))) {
      return {QStringLiteral("Missing required field: document_type"), std::nullopt};
    }
    // An actions array takes precedence even when it is empty; accounts are looked at only when
    // actions is missing or is not an array.
    if (decoded.value(QStringLiteral("actions")).isArray()) return {std::nullopt, ActionPlanResult::fromJson(decoded)};
    if (std::optional<ActionPlanResult> nested = tryConvertNestedAccountsJson(decoded)) {
      return {std::nullopt, std::move(nested)};
    }
    return {QStringLiteral("Missing required field: actions"), std::nullopt};
  } catch (const Error& e) {
    return {QStringLiteral("Parse error: ") + e.message(), std::nullopt};
  } catch (const std::exception& e) {
    return {QStringLiteral("Parse error: ") + QString::fromUtf8(e.what()), std::nullopt};
  }
}

// The comparison with "transfer" is exact, and that is the spelling inferSourceType produces.
// Income from a paycheck, interest or a dividend passes, as do the remaining kinds apart from card
// payments.
bool isBlockedFromExternalAi(const ParsedAction& action) {
  if (action.kind() == ActionKind::addCcPayment) return true;
  const auto* income = actionAs<AddIncomeAction>(&action);
  return income && income->sourceType == QLatin1String("transfer");
}

// Leaves the input as it was and keeps the order of the remaining actions. The new result shares
// the record objects with the old one, so a change made to a record through either is seen in
// both. The list must not contain null pointers, because each one is dereferenced.
ActionPlanResult filterExternalAiResult(const ActionPlanResult& result) {
  std::vector<ParsedActionPtr> kept;
  for (const ParsedActionPtr& a : result.actions) {
    if (!isBlockedFromExternalAi(*a)) kept.push_back(a);
  }
  const qsizetype removed = qsizetype(result.actions.size()) - qsizetype(kept.size());
  // Counted, not warned of: the one notice of what is not imported says
  // where these go, with the rest of the transactions.
  ActionPlanResult out(result.documentType, result.statementFrom, result.statementTo, result.accountHint,
                       result.parseConfidence, result.warnings, std::move(kept), result.summary, {},
                       result.parserNotices, result.questions);
  // Set after construction because the constructor takes no such argument. Adding to the earlier
  // count keeps a second pass correct: with 2 already held back and 3 of 10 actions removed, the
  // result has 7 actions and a count of 5, and filtering it again removes nothing and leaves 5.
  out.heldBack = result.heldBack + int(removed);
  return out;
}

}  // namespace cw
