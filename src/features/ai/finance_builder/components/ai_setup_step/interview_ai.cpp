/*
 * Drives the AI side of the interview: it turns a tab's free text into drafts, builds the final
 * profile from all tabs, and looks up reward rates for cards that have none. Tab parsing and the
 * rewards lookup go through callJsonWithRetry, which repeats a call while the answer is not JSON;
 * the profile build has its own retry chain of previewTab and then profileAttempt. All flows write
 * their state into the shared model and tell the host to redraw or save. Calls are asynchronous,
 * so the callbacks check that this object still exists, and mostly that the step is still shown,
 * before touching the model.
 */
#include "features/ai/finance_builder/components/ai_setup_step/interview_ai.h"

#include <QDate>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <memory>

#include "core/database/daos/institutions_dao.h"
#include "core/delay_source.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/components/ai_setup_step/institution_resolver.h"
#include "features/ai/finance_builder/finance_builder_provider.h"

namespace cw {

namespace {

// A failure of the interview's own making; reads "Exception: <message>".
class InterviewException : public Error {
 public:
  using Error::Error;
  // Supplies the prefix in text(), so a rejected profile reads like the other failures shown after
  // "Profile generation failed: ".
  QString kind() const override { return QStringLiteral("Exception"); }
};

bool isNotConfiguredError(std::exception_ptr e) { return isAiFailureOf<AiNotConfiguredException>(e); }
bool isCallError(std::exception_ptr e) { return isAiFailureOf<AiCallException>(e); }
// No attempt gets further while the server does not answer.
bool isUnreachableError(std::exception_ptr e) { return isAiFailureOf<AiServerUnreachableError>(e); }

// What a tab or the build shows: the message of a not-configured error,
// else the error's text form.
QString failureText(std::exception_ptr e) { return isNotConfiguredError(e) ? aiErrorMessage(e) : aiErrorText(e); }

// Fills what the four account parsers share; `nameKey` differs because cards and loans name
// themselves under their own keys. A missing name becomes an empty string, which isDraftComplete
// later reports as incomplete.
DiscoveredAccount freshAccount(const QString& type, const JsonNode& o, const QString& nameKey) {
  DiscoveredAccount a;
  a.accountType = type;
  a.suggestedName = json_read::textOr(o, nameKey, QString());
  a.institution = json_read::optText(o, QStringLiteral("institution_hint"));
  return a;
}

void requireObject(const JsonNode& node) {
  if (!node.isObject()) throw JsonTypeError(QStringLiteral("Expected an object, got ") + node.typeName());
}

// These three keep an absent value as an explicit null instead of dropping the key, so an element
// sent back to the model has the same fields the prompt demands of its answer.
JsonNode num(const std::optional<double>& v) { return v ? JsonNode::real(*v) : JsonNode::null(); }
JsonNode txt(const std::optional<QString>& v) { return v ? JsonNode::string(*v) : JsonNode::null(); }
JsonNode whole(const std::optional<int>& v) { return v ? JsonNode::integer(*v) : JsonNode::null(); }

// One element of the existing-data array, keys in the prompt's order.
std::optional<JsonNode> existingElement(int tabIndex, const AiDraft& draft) {
  // The keys here must stay in step with instructionText and the parse functions. A field left out
  // here is unknown to the model on the next parse, and since its answer replaces the drafts, the
  // value would be lost.
  JsonNode o = JsonNode::object();
  if (tabIndex == 4) {
    const auto* s = std::get_if<AddSubscriptionAction>(&draft);
    // A draft of a kind that does not belong to the tab gives no element, and interviewTabPrompt
    // leaves it out of the array.
    if (!s) return std::nullopt;
    o.set("name", JsonNode::string(s->name));
    o.set("amount", JsonNode::real(s->amount));
    o.set("billing_cycle", JsonNode::string(s->billingCycle));
    o.set("billing_day", whole(s->billingDay));
    o.set("category", txt(s->category));
  } else {
    const auto* a = std::get_if<DiscoveredAccount>(&draft);
    if (!a) return std::nullopt;
    switch (tabIndex) {
      case 0:
        o.set("institution_hint", txt(a->institution));
        o.set("account_hint", JsonNode::string(a->suggestedName));
        o.set("balance", num(a->currentBalance));
        o.set("subtype", txt(a->bankAccountSubtype));
        o.set("apy", num(a->apy));
        break;
      case 1: {
        o.set("card_hint", JsonNode::string(a->suggestedName));
        o.set("institution_hint", txt(a->institution));
        o.set("card_last_four", txt(a->lastFour));
        o.set("card_network", txt(a->cardNetwork));
        o.set("credit_limit", num(a->creditLimit));
        o.set("purchase_apr", num(a->apr));
        o.set("current_balance", num(a->currentBalance));
        o.set("payment_due_day", whole(a->dueDay));
        // Known rates travel with the card, so that a later "add my other card" does not cost this
        // one its rewards when the answer replaces the list.
        JsonNode rewards = JsonNode::array();
        for (const CcRewardRateInput& r : a->rewards) {
          JsonNode e = JsonNode::object();
          e.set("category_hint", txt(r.categoryHint));
          e.set("site_name", txt(r.siteName));
          e.set("reward_percent", JsonNode::real(r.rewardPercent));
          e.set("reward_unit", JsonNode::string(r.rewardUnit));
          e.set("notes", txt(r.notes));
          rewards.append(std::move(e));
        }
        o.set("rewards", std::move(rewards));
        break;
      }
      case 2:
        o.set("loan_hint", JsonNode::string(a->suggestedName));
        o.set("institution_hint", txt(a->institution));
        o.set("loan_type", txt(a->loanType));
        o.set("original_principal", num(a->originalPrincipal));
        o.set("remaining_balance", num(a->currentBalance));
        o.set("apr", num(a->apr));
        o.set("monthly_payment", num(a->monthlyPayment));
        break;
      case 3:
        o.set("account_hint", JsonNode::string(a->suggestedName));
        o.set("institution_hint", txt(a->institution));
        // For investments the account type lives in `bankAccountSubtype`; parseInvestmentItem
        // reads it back into the same field.
        o.set("account_type", txt(a->bankAccountSubtype));
        o.set("balance", num(a->currentBalance));
        break;
      default: return std::nullopt;
    }
  }
  // A constant, not a stored value: the drafts' own confidence is not sent, and the prompt asks
  // for the same 0.9.
  o.set("confidence", JsonNode::real(0.9));
  return o;
}

// The opening shared by all tabs. It asks for a bare array because arrayOfObjects accepts nothing
// else; cleanJsonAnswer still copes with a fenced reply.
QString instructionHead(const QString& what) {
  return QStringLiteral("Parse this ") + what +
         QStringLiteral(
             " description into a JSON array.\n"
             "Return ONLY a valid JSON array, no markdown, no code fences.\n"
             "Each element must have exactly these fields:\n");
}

// The tab index selects the schema: 0 bank, 1 card, 2 loan, 3 investment, 4 subscription. parseTab
// picks its parser by the same numbers, so reordering the tabs means changing both, along with
// existingElement. Any other index gives an empty text.
QString instructionText(int tabIndex) {
  switch (tabIndex) {
    // The balance may only come from the user, but the APY may be suggested by the model for
    // savings and money market accounts. A draft can therefore carry a rate the user never typed.
    case 0:
      return instructionHead(QStringLiteral("bank account")) +
             QStringLiteral(
                 "  \"institution_hint\": bank name string\n"
                 "  \"account_hint\": descriptive name combining institution + type + any characteristic\n"
                 "    (e.g. \"Chase Checking\", \"Ally High-Yield Savings\", \"Wells Fargo Business Checking\",\n"
                 "    \"Capital One 360 Money Market\"); never just \"checking\" alone\n"
                 "  \"balance\": number or null -- ONLY if the user explicitly stated a balance; never invent one\n"
                 "  \"subtype\": \"checking\" | \"savings\" | \"money_market\"\n"
                 "  \"apy\": number or null -- for savings and money market accounts use your knowledge of the\n"
                 "    institution to suggest a typical APY (known mid-2025 rates: Ally ~4.20, SoFi ~4.50,\n"
                 "    Marcus ~4.10, Capital One 360 ~3.80, Discover ~4.00, Amex HYSA ~4.00, Chase savings ~0.01,\n"
                 "    Wells Fargo savings ~0.01, Bank of America savings ~0.01); null for checking accounts and\n"
                 "    for any institution you do not recognise\n"
                 "  \"confidence\": 0.9\n\n");
    // Limit, APR, balance and due day must have been stated by the user, while rewards come from
    // the model's knowledge of the card. An empty rewards array is a valid answer and leaves the
    // card open for fetchCardRewards.
    case 1:
      return instructionHead(QStringLiteral("credit card")) +
             QStringLiteral(
                 "  \"card_hint\": descriptive card name as issuer + product name (e.g. \"Chase Sapphire "
                 "Preferred\",\n"
                 "    \"Capital One Venture Rewards\", \"Discover it Cash Back\", \"Amex Blue Cash Preferred\"); "
                 "not just \"Visa card\"\n"
                 "  \"institution_hint\": bank/issuer name string\n"
                 "  \"card_last_four\": 4-digit string or null\n"
                 "  \"card_network\": \"visa\" | \"mastercard\" | \"amex\" | \"discover\" | null\n"
                 "  \"credit_limit\": number or null -- ONLY if the user explicitly stated it\n"
                 "  \"purchase_apr\": number or null -- ONLY if the user explicitly stated it\n"
                 "  \"current_balance\": number or null -- ONLY if the user explicitly stated it\n"
                 "  \"payment_due_day\": integer 1-31 or null -- ONLY if the user explicitly stated it\n"
                 "  \"rewards\": array -- use your training knowledge of this specific card product's rewards.\n"
                 "    For well-known cards (Chase Sapphire, Amex Blue Cash, Capital One Venture, Discover it,\n"
                 "    Wells Fargo Active Cash, Citi Double Cash, Apple Card, etc.) include the primary earning "
                 "rates.\n"
                 "    Each entry: {\"category_hint\": string or null, \"site_name\": string or null,\n"
                 "    \"reward_percent\": number, \"reward_unit\": \"percent\" | \"points\" | \"miles\", \"notes\": "
                 "string or null}\n"
                 "    category_hint is for spending categories (Dining, Groceries, Travel, Everything Else);\n"
                 "    site_name only for portal-specific rates (e.g., Chase Travel Portal).\n"
                 "    Example Wells Fargo Active Cash: [{\"category_hint\":\"Everything\",\"site_name\":null,"
                 "\"reward_percent\":2,\"reward_unit\":\"percent\",\"notes\":\"2% cash rewards on all purchases\"}]\n"
                 "    Example Chase Sapphire Preferred: [{\"category_hint\":\"Dining\",\"site_name\":null,"
                 "\"reward_percent\":3,\"reward_unit\":\"points\",\"notes\":null},{\"category_hint\":\"Travel\","
                 "\"site_name\":null,\"reward_percent\":2,\"reward_unit\":\"points\",\"notes\":null},"
                 "{\"category_hint\":\"Everything else\",\"site_name\":null,\"reward_percent\":1,"
                 "\"reward_unit\":\"points\",\"notes\":null}]\n"
                 "    Return [] only if you cannot confidently identify the specific card product.\n"
                 "  \"confidence\": 0.9\n\n");
    // The larger and smaller rules settle texts that give two amounts without saying which is
    // which: "28,000 and 18,400" should come back as original_principal 28000 and
    // remaining_balance 18400.
    case 2:
      return instructionHead(QStringLiteral("loan")) +
             QStringLiteral(
                 "  \"loan_hint\": descriptive name as lender + loan type (e.g. \"Toyota Financial Auto Loan\",\n"
                 "    \"Navient Student Loan\", \"Chase Personal Loan\", \"Wells Fargo Mortgage\"); not just \"car "
                 "loan\"\n"
                 "  \"institution_hint\": lender name string\n"
                 "  \"loan_type\": \"auto\" | \"mortgage\" | \"student\" | \"personal\"\n"
                 "  \"original_principal\": number or null -- the amount borrowed when the loan was first created.\n"
                 "    Examples: \"original $28,000\" -> 28000 | \"took out $35,000\" -> 35000 | \"started at "
                 "$200,000\" -> 200000 | \"loan was for $15,000\" -> 15000\n"
                 "    Rule: when the user gives TWO dollar amounts for one loan, put the LARGER in "
                 "original_principal.\n"
                 "    ONLY include if explicitly stated; never guess.\n"
                 "  \"remaining_balance\": number or null -- the current amount still owed today.\n"
                 "    Examples: \"remaining $18,400\" -> 18400 | \"owe $24,800\" -> 24800 | \"balance $312,000\" -> "
                 "312000 | \"$8,200 left\" -> 8200\n"
                 "    Rule: when the user gives TWO dollar amounts for one loan, put the SMALLER in "
                 "remaining_balance.\n"
                 "    ONLY include if explicitly stated; never guess.\n"
                 "  \"apr\": number or null -- ONLY if the user explicitly stated it\n"
                 "  \"monthly_payment\": number or null -- ONLY if the user explicitly stated it\n"
                 "  \"confidence\": 0.9\n\n");
    case 3:
      return instructionHead(QStringLiteral("investment account")) +
             QStringLiteral(
                 "  \"account_hint\": descriptive name as institution + account type (e.g. \"Fidelity 401k\",\n"
                 "    \"Vanguard Roth IRA\", \"Schwab Brokerage\", \"HSA Bank Health Savings\"); not just \"401k\" or "
                 "\"brokerage\" alone\n"
                 "  \"institution_hint\": broker/firm name string\n"
                 "  \"account_type\": \"brokerage\" | \"401k\" | \"roth_ira\" | \"traditional_ira\" | \"hsa\" | "
                 "\"529\"\n"
                 "  \"balance\": number or null -- ONLY if the user explicitly stated it\n"
                 "  \"confidence\": 0.9\n\n");
    // The amount has no null option here. If the model omits it anyway, parseSubscriptionItem
    // falls back to 0, which isDraftComplete treats as incomplete.
    case 4:
      return instructionHead(QStringLiteral("subscription")) +
             QStringLiteral(
                 "  \"name\": subscription name string\n"
                 "  \"amount\": number\n"
                 "  \"billing_cycle\": \"monthly\" | \"annual\" | \"weekly\" | \"quarterly\"\n"
                 "  \"billing_day\": integer 1-31 or null\n"
                 "  \"category\": category string or null\n"
                 "  \"confidence\": 0.9\n\n");
    default: return {};
  }
}

// Headings for the lines of the profile prompt. Only the exact subtype "savings" gets the savings
// heading; every other bank subtype, "money_market" or an absent one included, goes under
// checking.
QString accountGroup(const DiscoveredAccount& a) {
  if (a.accountType == QLatin1String("bank"))
    return a.bankAccountSubtype == QStringLiteral("savings") ? QStringLiteral("Savings accounts")
                                                             : QStringLiteral("Checking accounts");
  if (a.accountType == QLatin1String("credit_card")) return QStringLiteral("Credit cards");
  if (a.accountType == QLatin1String("loan")) return QStringLiteral("Loans");
  if (a.accountType == QLatin1String("investment")) return QStringLiteral("Investment accounts");
  return QStringLiteral("Accounts");
}

// Asks for plain bullet points, not JSON, which is why previewTab calls the provider directly and
// not through callJsonWithRetry.
QString previewPrompt(const InterviewTab& tab) {
  return QStringLiteral("Extract and list the key financial details from this ") + tab.label +
         QStringLiteral(
             " description as brief bullet points. Include all account names, balances, rates, and limits "
             "mentioned.\n\n") +
         tab.promptLabel + QStringLiteral(": ") + tab.text1.trimmed();
}

// callJsonWithRetry only proves that the answer is some JSON. A lone object such as {"balance": 5}
// passes there and is refused here, as is an array holding one element that is not an object. Such
// a refusal ends the parse; it is not sent back for another attempt.
std::vector<JsonNode> arrayOfObjects(const QString& answer) {
  const JsonNode root = JsonNode::parse(answer);
  if (!root.isArray()) throw JsonTypeError(QStringLiteral("Expected a JSON array, got ") + root.typeName());
  for (const JsonNode& e : root.elements()) requireObject(e);
  return root.elements();
}

}  // namespace

// Stamps the draft with the date of the parse, whether or not a balance was given.
DiscoveredAccount parseBankItem(const JsonNode& o, const QString& asOfDate) {
  DiscoveredAccount a = freshAccount(QStringLiteral("bank"), o, QStringLiteral("account_hint"));
  a.currentBalance = json_read::optNumber(o, QStringLiteral("balance"));
  const std::optional<QString> subtype = json_read::optText(o, QStringLiteral("subtype"));
  // The match is exact, so "savings" and "money_market" are kept, while an absent subtype, an
  // unknown one or "Savings" with a capital becomes "checking". A bank draft thus always has one
  // of three subtypes.
  a.bankAccountSubtype = subtype == QStringLiteral("savings") || subtype == QStringLiteral("money_market")
                             ? *subtype
                             : QStringLiteral("checking");
  a.apy = json_read::optNumber(o, QStringLiteral("apy"));
  a.snapshotAsOfDate = asOfDate;
  return a;
}

DiscoveredAccount parseCcItem(const JsonNode& o) {
  DiscoveredAccount a = freshAccount(QStringLiteral("credit_card"), o, QStringLiteral("card_hint"));
  a.lastFour = json_read::optText(o, QStringLiteral("card_last_four"));
  a.cardNetwork = json_read::optText(o, QStringLiteral("card_network"));
  a.creditLimit = json_read::optNumber(o, QStringLiteral("credit_limit"));
  a.apr = json_read::optNumber(o, QStringLiteral("purchase_apr"));
  a.currentBalance = json_read::optNumber(o, QStringLiteral("current_balance"));
  a.dueDay = json_read::optDayOfMonth(o, QStringLiteral("payment_due_day"));
  const JsonNode& rewards = o.value(QStringLiteral("rewards"));
  // A missing or null list means no rewards, but another type, such as a string, throws and
  // thereby rejects the whole answer. Entries inside the array are treated more mildly: those that
  // are not objects are skipped.
  if (!rewards.isNull() && !rewards.isArray())
    throw JsonTypeError(QStringLiteral("\"rewards\" must be an array, got ") + rewards.typeName());
  if (rewards.isArray())
    for (const JsonNode& r : rewards.elements())
      if (r.isObject()) a.rewards.push_back(CcRewardRateInput::fromJson(r));
  return a;
}

// The debt still owed goes into `currentBalance`, the field that isDraftComplete and the profile
// prompt read for every account type; the amount first borrowed is kept apart.
DiscoveredAccount parseLoanItem(const JsonNode& o) {
  DiscoveredAccount a = freshAccount(QStringLiteral("loan"), o, QStringLiteral("loan_hint"));
  a.loanType = json_read::optText(o, QStringLiteral("loan_type"));
  a.originalPrincipal = json_read::optNumber(o, QStringLiteral("original_principal"));
  a.currentBalance = json_read::optNumber(o, QStringLiteral("remaining_balance"));
  a.apr = json_read::optNumber(o, QStringLiteral("apr"));
  a.monthlyPayment = json_read::optNumber(o, QStringLiteral("monthly_payment"));
  return a;
}

DiscoveredAccount parseInvestmentItem(const JsonNode& o) {
  DiscoveredAccount a = freshAccount(QStringLiteral("investment"), o, QStringLiteral("account_hint"));
  a.bankAccountSubtype = json_read::optText(o, QStringLiteral("account_type"));
  a.currentBalance = json_read::optNumber(o, QStringLiteral("balance"));
  return a;
}

// Absent values get defaults instead of failing the parse, so the draft still appears and can be
// completed: an empty name and an amount of 0 both fail isDraftComplete, while the billing cycle
// is taken as monthly.
AddSubscriptionAction parseSubscriptionItem(const JsonNode& o) {
  AddSubscriptionAction s;
  s.name = json_read::textOr(o, QStringLiteral("name"), QString());
  s.amount = json_read::numberOr(o, QStringLiteral("amount"), 0);
  s.billingCycle = json_read::textOr(o, QStringLiteral("billing_cycle"), QStringLiteral("monthly"));
  s.billingDay = json_read::optDayOfMonth(o, QStringLiteral("billing_day"));
  s.category = json_read::optText(o, QStringLiteral("category"));
  s.confidence = json_read::numberOr(o, QStringLiteral("confidence"), 0.9);
  // Fixed, since the prompt asks the model for no currency.
  s.currency = QStringLiteral("USD");
  return s;
}

// Decides whether a draft has the minimum for its kind. Optional fields count as present when they
// hold a value, so a balance of 0 is enough, whereas subscription and paycheck amounts must be
// above 0.
bool isDraftComplete(const AiDraft& draft) {
  if (const auto* a = std::get_if<DiscoveredAccount>(&draft)) {
    if (a->suggestedName.isEmpty()) return false;
    if (a->accountType == QLatin1String("bank")) return a->currentBalance.has_value();
    // A card needs a linked institution, not just its text, and exactly four characters in
    // `lastFour`: "123" is incomplete, "0123" is complete. The balance is not required.
    if (a->accountType == QLatin1String("credit_card"))
      return a->institutionId && a->lastFour && a->lastFour->size() == 4 && a->cardNetwork;
    // Here the institution text alone is enough; a vague name that could not be linked does not
    // block the draft.
    if (a->accountType == QLatin1String("investment") || a->accountType == QLatin1String("loan"))
      return (a->institutionId || (a->institution && !a->institution->isEmpty())) && a->currentBalance;
    return true;
  }
  if (const auto* s = std::get_if<AddSubscriptionAction>(&draft)) return !s->name.isEmpty() && s->amount > 0;
  if (const auto* p = std::get_if<AiPaycheckDraft>(&draft)) return !p->source.isEmpty() && p->netAmount > 0;
  return false;
}

// The conversation is the tab's whole prompt history, not just the newest text. When drafts exist
// they are added as JSON, because the answer replaces the list and must repeat the entries that
// should stay.
QString interviewTabPrompt(int tabIndex, const InterviewTab& tab, const QString& conversation) {
  QString prompt = instructionText(tabIndex);
  if (!tab.hasDrafts()) return prompt + tab.promptLabel + QStringLiteral(": ") + conversation;
  JsonNode existing = JsonNode::array();
  for (const AiDraft& d : tab.drafts)
    if (std::optional<JsonNode> e = existingElement(tabIndex, d)) existing.append(std::move(*e));
  return prompt + QStringLiteral("EXISTING DATA -- preserve every entry below, update or add only, never remove:\n") +
         existing.text() + QStringLiteral("\n\n") + tab.promptLabel + QStringLiteral(" described by user:\n") +
         conversation;
}

// One line per draft, or the raw text for a tab that has none; a tab with drafts ignores its
// unparsed text. The tab's status plays no part, so a tab whose preview failed still contributes
// its text.
QString interviewProfilePrompt(const std::vector<InterviewTab>& tabs) {
  QStringList lines;
  for (const InterviewTab& tab : tabs) {
    if (!tab.hasDrafts()) {
      const QString text = tab.text1.trimmed();
      if (!text.isEmpty()) lines << tab.promptLabel + QStringLiteral(": ") + text;
      continue;
    }
    for (const AiDraft& d : tab.drafts) {
      if (const auto* a = std::get_if<DiscoveredAccount>(&d)) {
        // A savings draft named Rainy Day at First Bank with 1250 gives "Savings accounts: Rainy
        // Day at First Bank, balance $1250.00". The institution and balance parts drop out when
        // absent.
        QString line = accountGroup(*a) + QStringLiteral(": ") + a->suggestedName;
        if (a->institution && !a->institution->isEmpty()) line += QStringLiteral(" at ") + *a->institution;
        if (a->currentBalance) line += QStringLiteral(", balance $") + QString::number(*a->currentBalance, 'f', 2);
        lines << line;
      } else if (const auto* s = std::get_if<AddSubscriptionAction>(&d)) {
        lines << QStringLiteral("Monthly subscriptions: ") + s->name + QStringLiteral(" $") + realJsonText(s->amount) +
                     QStringLiteral("/") + s->billingCycle;
      }
    }
  }
  return converterPrompt() +
         QStringLiteral("\n\nThe user described their finances below. Convert to the required JSON.\n\n") +
         lines.join(QLatin1Char('\n'));
}

// Strips one Markdown code fence that encloses the entire answer: a fence tagged json around [1]
// yields [1]. The pattern is anchored at both ends, so prose before or after the fence leaves the
// text as it was; it then fails to parse and leads to a retry.
QString cleanJsonAnswer(const QString& answer) {
  static const QRegularExpression fence(QStringLiteral("^```(?:json)?\\s*\\n?([\\s\\S]*?)\\n?```$"));
  const QString trimmed = answer.trimmed();
  const QRegularExpressionMatch m = fence.match(trimmed);
  return m.hasMatch() ? m.captured(1).trimmed() : trimmed;
}

// The host's refresh and saveLater are called without a test, so they must be set. today,
// debugLog, snack, clearStored and onComplete are tested first and may be left out.
InterviewAi::InterviewAi(InterviewModel& model, FinanceBuilderProvider& provider, InterviewAiHost host,
                         QObject* parent)
    : QObject(parent), model_(model), provider_(provider), host_(std::move(host)) {}

// Sends the prompt until an answer parses as JSON, at most kTries times. Only undecodable answers
// are retried; a failed call goes to `failed` at once. Exactly one of `done` and `failed` runs
// while this object lives, and none once it is gone. `done` receives the cleaned text, not the
// parsed tree, and must check the shape itself.
void InterviewAi::callJsonWithRetry(const QString& prompt, std::function<void(QString)> done,
                                    std::function<void(std::exception_ptr)> failed) {
  struct Run {
    QString prompt;
    int attempt = 0;
    QString lastError;
    QString lastAnswer;
    std::exception_ptr decodeError;
    std::function<void(QString)> done;
    std::function<void(std::exception_ptr)> failed;
  };
  // The state is shared because it has to outlast this function and survive from one asynchronous
  // answer to the next.
  auto run = std::make_shared<Run>(Run{prompt, 0, {}, {}, {}, std::move(done), std::move(failed)});
  auto step = std::make_shared<std::function<void()>>();
  QPointer<InterviewAi> self(this);
  *step = [self, run, step] {
    if (!self) return;
    // Checked before sending, so the last bad answer also comes through here. With a limit of 3,
    // rounds one to three send a prompt and the fourth only reports the last decode error.
    if (run->attempt >= kTries) {
      const std::shared_ptr<Run> last = run;  // outlives this lambda
      *step = nullptr;                        // the loop ends; drop its self-reference
      return last->failed(last->decodeError);
    }
    ++run->attempt;
    // Starts again from the original prompt each time, so only the latest error and answer are
    // appended and the text does not grow with every round.
    QString sent = run->prompt;
    if (run->attempt > 1)
      sent += QStringLiteral("\n\nIMPORTANT: Your previous response was invalid JSON.\nError: ") + run->lastError +
                QStringLiteral("\nYour response was:\n") + run->lastAnswer +
                QStringLiteral(
                    "\n\nReturn ONLY a valid JSON array. No markdown, no code fences, no explanation. Start with [ "
                    "and end with ].");
    whenAiDone<QString>(
        self->provider_.interviewCallText(sent),
        [self, run, step](QString answer) {
          if (!self) return;
          const QString cleaned = cleanJsonAnswer(answer);
          try {
            (void)JsonNode::parse(cleaned);
          } catch (const Error& e) {
            // Kept for the next prompt, which shows the model its own answer and the parser's
            // complaint; the exception itself is kept for the caller in case this was the last
            // attempt.
            run->lastError = e.message();
            run->lastAnswer = cleaned;
            run->decodeError = std::current_exception();
            return (*step)();
          }
          if (self->host_.debugLog)
            self->host_.debugLog(QStringLiteral("Tab %1 (attempt %2)").arg(self->model_.activeTab).arg(run->attempt),
                                 cleaned);
          *step = nullptr;
          run->done(cleaned);
        },
        [self, run, step](std::exception_ptr error) {
          *step = nullptr;
          if (self) run->failed(error);
        });
  };
  (*step)();
}

// Drafts from free text ---------------------------------------------------------

void InterviewAi::generateDraftsForTab(int tabIndex, bool fromDetails) {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(model_.tabs.size())) return;
  InterviewTab& tab = model_.tab(tabIndex);
  // One parse of a tab at a time: a second would resolve the same new
  // institutions side by side.
  if (tab.status == InterviewTabStatus::processing) return;
  const QString main = tab.text1.trimmed();
  const QString details = tab.text2.trimmed();
  // The text leaves the input field before the call and is not put back on failure. Since the
  // history keeps it, calling again with empty fields repeats the parse.
  if (!main.isEmpty()) {
    tab.promptHistory << main;
    tab.text1.clear();
  }
  if (fromDetails && !details.isEmpty()) tab.promptHistory << QStringLiteral("Additional details: ") + details;
  // Nothing was ever typed, so the tab keeps its status and no call is made.
  if (tab.promptHistory.isEmpty()) return;
  tab.status = InterviewTabStatus::processing;
  // An error from the previous parse would otherwise stay visible next to the new progress state.
  tab.errorMessage.reset();
  host_.refresh();
  const QString conversation = tab.promptHistory.join(QStringLiteral("\n\n"));
  // The host can supply its own date; without one the local date is used. Only bank drafts take
  // it.
  const QString asOf = host_.today ? host_.today() : QDate::currentDate().toString(Qt::ISODate).left(10);
  QPointer<InterviewAi> self(this);
  parseTab(
      tabIndex, conversation, asOf,
      [self, tabIndex, fromDetails] {
        if (!self || !self->shown()) return;
        InterviewTab& t = self->model_.tab(tabIndex);
        // An empty answer also ends up here. If the tab has no drafts, the state set by
        // applyParsedDrafts stands and there is nothing to add details to.
        if (!t.hasDrafts()) return;
        // The details field is offered after a first parse and put away after a parse that used
        // it. Its text is cleared only now, so a failed call does not lose it.
        t.showDetails = !fromDetails;
        if (fromDetails) t.text2.clear();
        self->host_.saveLater();
      },
      [self, tabIndex](std::exception_ptr error) {
        if (!self || !self->shown()) return;
        InterviewTab& t = self->model_.tab(tabIndex);
        t.status = InterviewTabStatus::error;
        t.errorMessage = failureText(error);
        self->host_.refresh();
      });
}

// The answer becomes drafts in stages: read all elements, give them ids, resolve institutions,
// then replace the tab's list. An exception at any stage goes to `failed` and leaves the tab's
// previous drafts as they were.
void InterviewAi::parseTab(int tabIndex, const QString& conversation, const QString& asOfDate,
                           std::function<void()> done, std::function<void(std::exception_ptr)> failed) {
  const QString prompt = interviewTabPrompt(tabIndex, model_.tab(tabIndex), conversation);
  QPointer<InterviewAi> self(this);
  callJsonWithRetry(
      prompt,
      [self, tabIndex, asOfDate, done, failed](QString answer) {
        if (!self || !self->shown()) return;
        std::vector<AiDraft> drafts;
        try {
          // Every element is read before any institution is touched.
          std::vector<DiscoveredAccount> accounts;
          // One malformed element throws here, before a new institution could be inserted for an
          // answer that is then discarded.
          for (const JsonNode& e : arrayOfObjects(answer)) {
            switch (tabIndex) {
              case 0: accounts.push_back(parseBankItem(e, asOfDate)); break;
              case 1: accounts.push_back(parseCcItem(e)); break;
              case 2: accounts.push_back(parseLoanItem(e)); break;
              case 3: accounts.push_back(parseInvestmentItem(e)); break;
              default: drafts.emplace_back(parseSubscriptionItem(e)); break;
            }
          }
          // Every parse hands out new ids, also to accounts that were in the list before. A
          // rewards lookup still running for the old ids then finds no card and its rates are
          // dropped.
          for (DiscoveredAccount& a : accounts) a.discoveryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
          if (!accounts.empty()) {
            InstitutionsDao dao(self->provider_.database());
            // Tab 3 holds investments, so its institutions are looked up and created as brokers;
            // the other account tabs use banks.
            resolveDraftInstitutions(dao, accounts, {.broker = tabIndex == 3, .createIfAbsent = true});
          }
          for (DiscoveredAccount& a : accounts) drafts.emplace_back(std::move(a));
        } catch (...) {
          return failed(std::current_exception());
        }
        if (!self->shown()) return;
        self->applyParsedDrafts(tabIndex, std::move(drafts));
        done();
      },
      failed);
}

// Replaces the tab's drafts with the parsed ones. An empty list counts as "nothing recognised" and
// not as a request to delete: earlier drafts stay and the user gets a hint.
void InterviewAi::applyParsedDrafts(int tabIndex, std::vector<AiDraft> drafts) {
  InterviewTab& tab = model_.tab(tabIndex);
  if (drafts.empty()) {
    tab.status = InterviewTabStatus::idle;
    tab.showDetails = false;
    tab.errorMessage.reset();
    host_.refresh();
    if (host_.snack)
      host_.snack(QStringLiteral(
                      "No items found -- try describing in more detail, e.g. \"Chase checking, Ally savings "
                      "account\""),
                  kNoItemsSnackMs);
    return;
  }
  tab.drafts = std::move(drafts);
  tab.status = InterviewTabStatus::done;
  // The preview was written for the earlier text and would no longer describe these drafts.
  tab.preview.reset();
  host_.saveLater();
}

// The profile build -------------------------------------------------------------

void InterviewAi::buildProfile() {
  if (model_.building) return;
  QStringList missing;
  // A required tab passes with drafts, with unparsed text, or when it was skipped. All missing
  // labels are collected so that one message names them all.
  for (const InterviewTab& t : model_.tabs)
    if (t.isRequired && !t.hasDrafts() && t.status != InterviewTabStatus::skipped && t.text1.trimmed().isEmpty())
      missing << t.label;
  if (!missing.isEmpty()) {
    model_.buildError = QStringLiteral("Fill in required tabs first: ") + missing.join(QStringLiteral(", "));
    host_.refresh();
    return;
  }
  // True when no tab has text that still needs reading. Bank drafts plus four empty optional tabs
  // are seeded directly; the same tabs with a sentence typed under loans go through the AI.
  const bool seedOnly = std::all_of(model_.tabs.begin(), model_.tabs.end(), [](const InterviewTab& t) {
    return t.hasDrafts() || t.status == InterviewTabStatus::skipped || (!t.isRequired && t.text1.trimmed().isEmpty());
  });
  if (seedOnly) return seedAndContinue();
  buildProfileViaAi();
}

// Hands copies of the drafts to the provider, so the model's own are not changed. The stored
// interview is cleared only after that, so an exception while seeding leaves it in place.
void InterviewAi::seedAndContinue() {
  std::vector<ParsedActionPtr> subscriptions;
  std::vector<DiscoveredAccount> accounts;
  for (const InterviewTab& t : model_.tabs)
    for (const AiDraft& d : t.drafts) {
      if (const auto* a = std::get_if<DiscoveredAccount>(&d)) accounts.push_back(*a);
      if (const auto* s = std::get_if<AddSubscriptionAction>(&d))
        subscriptions.push_back(std::make_shared<AddSubscriptionAction>(*s));
    }
  provider_.seedFromInterviewDrafts(subscriptions, accounts);
  if (host_.clearStored) host_.clearStored();
  if (host_.onComplete) host_.onComplete();
}

// Works out each tab's status anew from its drafts and text, so errors from an earlier build
// disappear. Tabs marked idle are those previewTab will visit, starting from the first.
void InterviewAi::buildProfileViaAi() {
  model_.building = true;
  model_.buildError.reset();
  model_.buildErrorToSettings = false;
  for (InterviewTab& t : model_.tabs) {
    if (t.hasDrafts())
      t.status = InterviewTabStatus::done;
    else
      t.status = t.text1.trimmed().isEmpty() ? InterviewTabStatus::skipped : InterviewTabStatus::idle;
    t.errorMessage.reset();
  }
  host_.refresh();
  previewTab(0, 1, {});
}

// The common end of a failed build. Clearing `building` lets buildProfile run again; `toSettings`
// marks errors that trying again will not cure, such as a missing configuration.
void InterviewAi::stopBuild(const QString& error, bool toSettings) {
  model_.building = false;
  model_.buildError = error;
  model_.buildErrorToSettings = toSettings;
  host_.refresh();
}

// Previews one tab and calls itself for the next, so the calls run one after another and the
// active tab follows the progress. After the last tab it starts the profile request. Retries come
// back with the same index and a higher attempt.
void InterviewAi::previewTab(int tabIndex, int attempt, QString lastFailure) {
  // Tabs with drafts are already structured and need no preview. If tabs 0 and 1 have drafts and
  // tab 2 only text, a call with index 0 moves straight to 2.
  while (tabIndex < static_cast<int>(model_.tabs.size()) &&
         (model_.tab(tabIndex).status == InterviewTabStatus::skipped || model_.tab(tabIndex).hasDrafts()))
    ++tabIndex;
  if (tabIndex >= static_cast<int>(model_.tabs.size())) {
    if (!shown()) return;
    // The prompt is built once, here, and each profile attempt reuses it.
    return profileAttempt(interviewProfilePrompt(model_.tabs), 1);
  }
  if (!shown()) return;
  // Retries skip this because the tab is already active and still marked as processing.
  if (attempt == 1) {
    model_.activeTab = tabIndex;
    model_.tab(tabIndex).status = InterviewTabStatus::processing;
    host_.refresh();
  }
  QPointer<InterviewAi> self(this);
  whenAiDone<QString>(
      provider_.interviewCallText(previewPrompt(model_.tab(tabIndex))),
      [self, tabIndex](QString answer) {
        if (!self || !self->shown()) return;
        InterviewTab& t = self->model_.tab(tabIndex);
        t.status = InterviewTabStatus::done;
        // An existing preview is kept. The text is there for display: the profile prompt is made
        // from drafts and typed text, not from previews.
        if (!t.preview) t.preview = answer.trimmed();
        self->host_.refresh();
        self->previewTab(tabIndex + 1, 1, {});
      },
      [self, tabIndex, attempt](std::exception_ptr error) {
        if (!self || !self->shown()) return;
        InterviewTab& t = self->model_.tab(tabIndex);
        // These two would fail the same way for every tab, so the whole build stops without
        // further attempts. Other call errors are retried here, unlike in profileAttempt.
        if (isNotConfiguredError(error) || isUnreachableError(error)) {
          t.status = InterviewTabStatus::error;
          t.errorMessage = aiErrorMessage(error);
          return self->stopBuild(*t.errorMessage, true);
        }
        const QString failure = aiErrorText(error);
        // The delay source calls back after the pause, when this object may be gone, hence the
        // check inside; previewTab itself checks that the step is still shown.
        if (attempt < kTries) {
          self->provider_.interviewDelays().after(kPreviewPauseMs, [self, tabIndex, attempt, failure] {
            if (self) self->previewTab(tabIndex, attempt + 1, failure);
          });
          return;
        }
        // Only a required tab can bring the build down. An optional one is marked as skipped and
        // the chain goes on with the next.
        if (t.isRequired) {
          t.status = InterviewTabStatus::error;
          t.errorMessage = failure;
          return self->stopBuild(QStringLiteral("Failed to process ") + t.label +
                                 QStringLiteral(" after 3 attempts. Please try again."));
        }
        t.status = InterviewTabStatus::skipped;
        self->host_.refresh();
        self->previewTab(tabIndex + 1, 1, {});
      });
  Q_UNUSED(lastFailure);
}

// Sends the profile prompt and gives the raw answer to the provider, which returns nothing when it
// accepts the JSON or a message when it rejects it. A rejection and an unclassified error are both
// retried after a pause with the same prompt; the model is not told what was wrong.
void InterviewAi::profileAttempt(const QString& prompt, int attempt) {
  if (!shown()) return;
  QPointer<InterviewAi> self(this);
  whenAiDone<QString>(
      provider_.interviewCallText(prompt),
      [self, prompt, attempt](QString answer) {
        if (!self || !self->shown()) return;
        // The import needs a session to write to, and it is marked as coming from the interview
        // before the answer goes in.
        if (!self->provider_.session()) self->provider_.startSession();
        self->provider_.session()->interviewPath = true;
        const std::optional<QString> rejected = self->provider_.injectPastedJson(answer);
        if (!rejected) {
          if (self->host_.clearStored) self->host_.clearStored();
          if (self->host_.onComplete) self->host_.onComplete();
          return;
        }
        const QString failure = InterviewException(*rejected).text();
        if (attempt >= kTries)
          return self->stopBuild(QStringLiteral("Profile generation failed: ") + failure);
        self->provider_.interviewDelays().after(kProfilePauseMs, [self, prompt, attempt] {
          if (self) self->profileAttempt(prompt, attempt + 1);
        });
      },
      [self, prompt, attempt](std::exception_ptr error) {
        if (!self || !self->shown()) return;
        // Not configured, call failed and unreachable end the build on the first attempt. Only a
        // failed call does not point to the settings.
        if (isNotConfiguredError(error) || isCallError(error) || isUnreachableError(error))
          return self->stopBuild(aiErrorMessage(error), !isCallError(error));
        if (attempt >= kTries)
          return self->stopBuild(QStringLiteral("Profile generation failed: ") + aiErrorText(error));
        self->provider_.interviewDelays().after(kProfilePauseMs, [self, prompt, attempt] {
          if (self) self->profileAttempt(prompt, attempt + 1);
        });
      });
}

// Card rewards research ---------------------------------------------------------

void InterviewAi::fetchCardRewards(int tabIndex) {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(model_.tabs.size()) || model_.fetchingRewards) return;
  InterviewTab& tab = model_.tab(tabIndex);
  std::vector<QString> pending;  // discovery ids, numbered from 0
  QStringList cardLines;
  for (const AiDraft& d : tab.drafts) {
    const auto* a = std::get_if<DiscoveredAccount>(&d);
    if (!a || a->accountType != QLatin1String("credit_card") || !a->rewards.empty()) continue;
    // The number is the position in `pending`, not in the tab's drafts. With drafts A (has
    // rewards), B and C, the list reads "0. B", "1. C", and an answer with list_index 1 belongs to
    // C.
    QString line = QString::number(pending.size()) + QStringLiteral(". ") + a->suggestedName;
    if (a->institution && !a->institution->isEmpty()) line += QStringLiteral(" (") + *a->institution + ')';
    if (a->cardNetwork) line += QStringLiteral(", ") + *a->cardNetwork;
    cardLines << line;
    pending.push_back(a->discoveryId);
  }
  if (pending.empty()) return;
  model_.fetchingRewards = true;
  host_.refresh();
  const QString prompt =
      QStringLiteral(
          "Research the exact reward rates for each credit card below.\n"
          "Return ONLY a valid JSON array, no markdown, no code fences.\n"
          "Each element: {\"list_index\": integer (0-based, matching the input list), \"rewards\": [{\"category_hint\": "
          "string or null, \"site_name\": string or null, \"reward_percent\": number, \"reward_unit\": \"percent\" | "
          "\"points\" | \"miles\", \"notes\": string or null}]}\n"
          "If you cannot confidently identify the specific card, return an empty \"rewards\" array for it.\n\n"
          "Cards:\n") +
      cardLines.join(QLatin1Char('\n')).trimmed();
  QPointer<InterviewAi> self(this);
  // Used by the success, bad-answer and failed-call paths alike, since a path that left the flag
  // set would block later lookups.
  auto finish = [self] {
    if (!self || !self->shown()) return;
    self->model_.fetchingRewards = false;
    self->host_.refresh();
  };
  callJsonWithRetry(
      prompt,
      [self, tabIndex, pending, finish](QString answer) {
        if (!self || !self->shown()) return;
        bool any = false;
        // Searches by id at the time of the answer, because the user may have removed or reparsed
        // drafts during the call and remembered positions would hit the wrong card.
        auto cardOf = [&](const QString& id) -> DiscoveredAccount* {
          for (AiDraft& d : self->model_.tab(tabIndex).drafts)
            if (auto* a = std::get_if<DiscoveredAccount>(&d); a && a->discoveryId == id) return a;
          return nullptr;
        };
        try {
          const JsonNode root = JsonNode::parse(answer);
          if (!root.isArray()) throw JsonTypeError(QStringLiteral("Expected a JSON array, got ") + root.typeName());
          for (const JsonNode& e : root.elements()) {
            if (!e.isObject()) continue;
            const std::optional<int> index = json_read::optWhole(e, QStringLiteral("list_index"));
            // The index comes from the model, so it is checked before it is used: for two cards
            // only 0 and 1 are accepted, and -1, 2 or a missing one skips the element.
            if (!index || *index < 0 || *index >= static_cast<int>(pending.size())) continue;
            const JsonNode& rewards = e.value(QStringLiteral("rewards"));
            if (!rewards.isNull() && !rewards.isArray())
              throw JsonTypeError(QStringLiteral("\"rewards\" must be an array, got ") + rewards.typeName());
            // An empty list means the model did not recognise the card. The card stays without
            // rewards and is asked about again next time.
            if (rewards.isNull() || rewards.elements().empty()) continue;
            std::vector<CcRewardRateInput> rates;
            for (const JsonNode& r : rewards.elements())
              if (r.isObject()) rates.push_back(CcRewardRateInput::fromJson(r));
            if (DiscoveredAccount* card = cardOf(pending[static_cast<size_t>(*index)])) {
              card->rewards = std::move(rates);
              any = true;
            }
          }
        } catch (...) {
          // Cards handled before the faulty element already have their rates, so those are saved
          // even though the lookup as a whole reports an error.
          if (any) self->host_.saveLater();
          if (self->host_.snack)
            self->host_.snack(QStringLiteral("Could not fetch rewards: ") + aiErrorText(std::current_exception()),
                              4000);
          return finish();
        }
        if (any) self->host_.saveLater();
        finish();
      },
      [self, finish](std::exception_ptr error) {
        if (!self || !self->shown()) return;
        // A configuration error has a message that stands on its own; other errors get a prefix
        // saying which action failed.
        if (self->host_.snack)
          self->host_.snack(isNotConfiguredError(error) ? aiErrorMessage(error)
                                                        : QStringLiteral("Could not fetch rewards: ") + aiErrorText(error),
                            4000);
        finish();
      });
}

}  // namespace cw
