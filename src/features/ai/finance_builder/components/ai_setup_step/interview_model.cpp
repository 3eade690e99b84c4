/*
 * Holds the state and navigation rules of a five-tab interview and turns that state into JSON and
 * back. A tab's position in the vector is its identity: the label table, the example table, the
 * two stored indexes and the stored tab list all depend on the same order. Moving forward is gated
 * by the active tab's status and drafts, and the highest tab reached decides which chips can be
 * tapped. Mutators report through their bool whether they changed anything. Restoring expects a
 * freshly built model, because a fault part way through leaves the remaining fields as they were.
 */
#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"

#include <algorithm>
#include <exception>

namespace cw {

namespace {

// The order must match InterviewScreen: the enum value is the index when saving, and the index
// found is cast back to the enum when restoring. The strings are part of the stored form, so
// renaming one makes older saved text fall back to choose.
const QStringList& screenNames() {
  static const QStringList names{QStringLiteral("choose"), QStringLiteral("chatbot"), QStringLiteral("interview")};
  return names;
}

// Same contract as screenNames, here with InterviewTabStatus. Inserting a status in only one of
// the two places shifts the meaning of those after it.
const QStringList& statusNames() {
  static const QStringList names{QStringLiteral("idle"), QStringLiteral("processing"), QStringLiteral("done"),
                                 QStringLiteral("error"), QStringLiteral("skipped")};
  return names;
}

// A present value of another type than wanted ends the restore.
const JsonNode& typedOrNull(const JsonNode& object, const QString& key, JsonNode::Type type) {
  // The result refers into the given object, so it must not outlive it.
  const JsonNode& v = object.value(key);
  if (!v.isNull() && v.type() != type)
    throw JsonTypeError(QStringLiteral("\"%1\" is %2").arg(key, v.typeName()));
  return v;
}

// Clamps while still 64 bits wide, so a huge stored number cannot wrap when narrowed to int. With
// five tabs, 7 becomes 4 and -2 becomes 0. The count must be at least 1, since std::clamp needs
// its lower bound not above the upper one.
int clampTab(qint64 index, int count) { return static_cast<int>(std::clamp<qint64>(index, 0, count - 1)); }

}  // namespace

QString interviewScreenName(InterviewScreen screen) { return screenNames().at(static_cast<int>(screen)); }
QString interviewTabStatusName(InterviewTabStatus status) { return statusNames().at(static_cast<int>(status)); }

// Builds fresh tabs with only their fixed texts and rules set; everything else keeps the defaults
// of InterviewTab. These fixed parts are not saved, so a changed label or rule also applies to
// restored interviews.
std::vector<InterviewTab> makeInterviewTabs() {
  struct Row {
    const char* label;
    const char* itemName;
    const char* promptLabel;
    bool required;
    bool noneAllowed;  // not everyone has a credit card
    const char* hint;
  };
  // Row order is tab order and must agree with the rows in interviewTabTexts. Only the second row
  // is both required and allowed to be answered with none, so the first tab always needs a draft.
  static const Row rows[] = {
      {"Bank Accounts", "bank account", "Bank accounts", true, false,
       "e.g. Chase checking ~$2,300, Wells Fargo savings ~$5,000 at 4.5% APY"},
      {"Credit Cards", "credit card", "Credit cards", true, true,
       "e.g. Chase Sapphire $1,200 balance / $10k limit / 24% APR"},
      {"Loans", "loan", "Loans", false, false, "e.g. Toyota Financial car loan ~$18,500 at 5.9% APR"},
      {"Investments", "investment", "Investment accounts", false, false,
       "e.g. 401k at Fidelity ~$45,000 -- Roth IRA at Vanguard ~$12,000"},
      {"Subscriptions", "subscription", "Monthly subscriptions", false, false,
       "e.g. Netflix $15.99, Spotify $9.99, Gym $45"},
  };
  std::vector<InterviewTab> tabs;
  for (const Row& r : rows) {
    InterviewTab t;
    t.label = QString::fromUtf8(r.label);
    t.itemName = QString::fromUtf8(r.itemName);
    t.promptLabel = QString::fromUtf8(r.promptLabel);
    t.isRequired = r.required;
    t.noneAllowed = r.noneAllowed;
    t.hint = QString::fromUtf8(r.hint);
    tabs.push_back(std::move(t));
  }
  return tabs;
}

InterviewTabTexts interviewTabTexts(int index) {
  struct Row {
    const char* basic;
    const char* advanced;
    const char* heading;
    const char* hint;
  };
  static const Row rows[] = {
      {"Chase checking last 4: 4821 / Ally savings last 4: 7732",
       "Chase checking last 4: 4821 balance $2,340 / Ally High-Yield savings last 4: 7732 balance $8,500 APY 4.20%",
       "Add starting balances and last 4 digits (optional)",
       "e.g. Chase checking: $2,300 -- last 4: 4521\nWells Fargo savings: $5,000 -- last 4: 8823"},
      {"Chase Sapphire Preferred Visa last 4: 4321 / Capital One Venture Mastercard last 4: 8821",
       "Chase Sapphire Preferred last 4: 4321 Visa limit $10,000 balance $1,240 APR 21.99% due day 15 / Capital One "
       "Venture last 4: 8821 Mastercard limit $8,500 balance $340 APR 19.99% due day 5",
       "Add balance owed and last 4 digits (optional)",
       "e.g. Chase Sapphire balance owed: $1,200 -- last 4: 4321\nDiscover balance: $340"},
      {"Toyota Financial auto loan last 4: 7823 / Navient student loan last 4: 3341",
       "Toyota Financial auto loan last 4: 7823 original $28,000 remaining $18,400 APR 5.90% payment $520/month / "
       "Navient student loan original $35,000 remaining $24,800 APR 6.50% payment $280/month",
       "Add any missing balances or monthly payments",
       "e.g. Car loan balance: $18,500 -- monthly payment: $450\nStudent loan: $22,000"},
      {"Fidelity 401k / Vanguard Roth IRA / Schwab brokerage",
       "Fidelity 401k value $48,200 / Vanguard Roth IRA value $22,500 / Schwab brokerage value $11,200",
       "Add current account values and contributions",
       "e.g. 401k value: $45,000\nRoth IRA value: $12,000 -- total contributed: $8,000"},
      {"Netflix $15.99/month / Spotify $9.99/month / gym $45/month",
       "Netflix $15.99/month due 3rd / Spotify $9.99/month due 12th / Gym $45/month due 1st / Amazon Prime $139/year / "
       "iCloud $2.99/month due 15th",
       "Add any missing amounts or billing dates", "e.g. Netflix billing day: 15\nSpotify: $9.99/mo -- billing day: 3"},
  };
  // Must run before the table is indexed. The table's size is not tied to kInterviewTabCount by
  // the compiler, so a new tab needs a new row here as well as a higher count.
  if (index < 0 || index >= kInterviewTabCount)
    return {std::nullopt, std::nullopt, QStringLiteral("Add any missing details"),
            QStringLiteral("e.g. balance: $2,300 -- last 4: 4521")};
  const Row& r = rows[index];
  return {QString::fromUtf8(r.basic), QString::fromUtf8(r.advanced), QString::fromUtf8(r.heading),
          QString::fromUtf8(r.hint)};
}

QString historyChipText(const QString& entry) {
  // The limit applies to the kept part, not to the result: 48 units pass unchanged, while 49
  // become 48 plus three dots, 51 in total.
  if (entry.size() <= kHistoryChipLength) return entry;
  return entry.left(kHistoryChipLength) + QStringLiteral("...");
}

InterviewModel::InterviewModel() : tabs(makeInterviewTabs()) {}

// A required tab needs at least one draft or the skipped status. An optional tab with no drafts
// passes, because all_of is true for an empty list, but one incomplete draft blocks an optional
// tab too.
bool InterviewModel::canAdvanceFrom(int index) const {
  const InterviewTab& t = tab(index);
  if (t.isRequired && !t.hasDrafts() && t.status != InterviewTabStatus::skipped) return false;
  return std::all_of(t.drafts.begin(), t.drafts.end(), [this](const AiDraft& d) { return draftComplete(d); });
}

std::optional<QString> InterviewModel::advanceHint() const {
  if (building || canAdvanceFrom(activeTab)) return std::nullopt;
  const InterviewTab& t = active();
  // At this point the tab is known to block. If it is optional or has drafts, the cause can only
  // be an incomplete draft; otherwise it is a required tab with nothing in it.
  if (!t.isRequired || t.hasDrafts()) return QStringLiteral("Fix the red-outlined items above to continue.");
  return QStringLiteral("Add at least one ") + t.itemName + QStringLiteral(" to continue.");
}

QString InterviewModel::lastTabButtonLabel() const {
  return building ? QStringLiteral("Building your profile...") : QStringLiteral("Review New Accounts");
}

// Names the tab before the given one and does not itself check that the chip is locked. The first
// tab has no predecessor, hence no text.
std::optional<QString> InterviewModel::lockedTooltip(int index) const {
  if (index < 1) return std::nullopt;
  return QStringLiteral("Complete ") + tab(index - 1).label + QStringLiteral(" first");
}

// The mark disappears as soon as the status leaves idle, whether the tab ended done, skipped or in
// error.
bool InterviewModel::showsRequiredMark(int index) const {
  const InterviewTab& t = tab(index);
  return !isChipLocked(index) && t.isRequired && t.status == InterviewTabStatus::idle;
}

bool InterviewModel::tapChip(int index) {
  if (building || isChipLocked(index)) return false;
  activeTab = index;
  return true;
}

bool InterviewModel::next() {
  if (!canGoNext() || isLastTab()) return false;
  ++activeTab;
  // Taking the maximum keeps later tabs unlocked after going back: with tab 3 reached and tab 1
  // active, this moves to 2 and leaves 3 as the highest.
  highestUnlockedTab = std::max(highestUnlockedTab, activeTab);
  return true;
}

bool InterviewModel::previous() {
  if (building || activeTab == 0) return false;
  --activeTab;
  return true;
}

// Text of only spaces counts as empty. A required tab without noneAllowed can never be skipped,
// whatever it contains.
bool InterviewModel::canSkip(int index) const {
  const InterviewTab& t = tab(index);
  return (!t.isRequired || t.noneAllowed) && t.text1.trimmed().isEmpty() && !t.hasDrafts() &&
         t.promptHistory.isEmpty();
}

QString InterviewModel::skipLabel(int index) const {
  return tab(index).isRequired ? QStringLiteral("I don't have one") : QStringLiteral("Skip");
}

bool InterviewModel::canReset(int index) const {
  const InterviewTab& t = tab(index);
  return t.hasDrafts() || !t.promptHistory.isEmpty() || t.status == InterviewTabStatus::done ||
         t.status == InterviewTabStatus::error;
}

// Sets the status that lets canAdvanceFrom pass a required tab without drafts. The active tab
// stays the same; moving on is a separate call to next.
bool InterviewModel::skip(int index) {
  if (building || !canSkip(index)) return false;
  InterviewTab& t = tab(index);
  t.status = InterviewTabStatus::skipped;
  t.preview.reset();
  return true;
}

// Returning to idle also withdraws an earlier skip, so a required tab blocks next again until it
// gets a draft or is skipped anew.
void InterviewModel::reset(int index) {
  InterviewTab& t = tab(index);
  t.drafts.clear();
  t.promptHistory.clear();
  t.text1.clear();
  t.text2.clear();
  t.showDetails = false;
  t.status = InterviewTabStatus::idle;
  t.preview.reset();
  t.errorMessage.reset();
}

bool InterviewModel::removeHistoryEntry(int tabIndex, int entry) {
  InterviewTab& t = tab(tabIndex);
  if (entry < 0 || entry >= t.promptHistory.size()) return false;
  t.promptHistory.removeAt(entry);
  // Both lists must be empty before the status falls back. With the last prompt gone but a draft
  // left, a done tab stays done. Typed texts are kept either way.
  if (t.promptHistory.isEmpty() && t.drafts.empty()) {
    t.status = InterviewTabStatus::idle;
    t.showDetails = false;
    t.errorMessage.reset();
  }
  return true;
}

bool InterviewModel::removeDraft(int tabIndex, int draftIndex) {
  InterviewTab& t = tab(tabIndex);
  if (draftIndex < 0 || draftIndex >= static_cast<int>(t.drafts.size())) return false;
  t.drafts.erase(t.drafts.begin() + draftIndex);
  if (t.drafts.empty() && t.promptHistory.isEmpty()) {
    t.status = InterviewTabStatus::idle;
    t.showDetails = false;
    t.errorMessage.reset();
  }
  return true;
}

// Saves only what the user made or reached. The building and rewards flags, error texts and
// expanded flags are left out, so they start from their defaults in a new model.
JsonNode InterviewModel::toJson() const {
  std::vector<JsonNode> tabNodes;
  for (const InterviewTab& t : tabs) {
    std::vector<JsonNode> drafts;
    for (const AiDraft& d : t.drafts) drafts.push_back(serializeAiDraft(d));
    std::vector<JsonNode> history;
    for (const QString& h : t.promptHistory) history.push_back(JsonNode::string(h));
    tabNodes.push_back(JsonNode::object({
        {QStringLiteral("text1"), JsonNode::string(t.text1)},
        {QStringLiteral("text2"), JsonNode::string(t.text2)},
        {QStringLiteral("showDetails"), JsonNode::boolean(t.showDetails)},
        {QStringLiteral("status"), JsonNode::string(interviewTabStatusName(t.status))},
        {QStringLiteral("preview"), t.preview ? JsonNode::string(*t.preview) : JsonNode::null()},
        {QStringLiteral("drafts"), JsonNode::array(std::move(drafts))},
        {QStringLiteral("promptHistory"), JsonNode::array(std::move(history))},
    }));
  }
  return JsonNode::object({
      {QStringLiteral("screen"), JsonNode::string(interviewScreenName(screen))},
      {QStringLiteral("activeTab"), JsonNode::integer(activeTab)},
      {QStringLiteral("highestUnlockedTab"), JsonNode::integer(highestUnlockedTab)},
      {QStringLiteral("tabs"), JsonNode::array(std::move(tabNodes))},
  });
}

// Assigns field by field, so a throw keeps the fields already read. A wrongly typed drafts value,
// for example, still leaves the texts, status and history restored.
void InterviewModel::restoreTab(InterviewTab& t, const JsonNode& element, const std::function<QString()>& idMaker) {
  using namespace json_read;
  if (!element.isObject()) throw JsonTypeError(QStringLiteral("a tab is %1").arg(element.typeName()));
  t.text1 = textOr(element, QStringLiteral("text1"), QString());
  t.text2 = textOr(element, QStringLiteral("text2"), QString());
  t.showDetails = boolOr(element, QStringLiteral("showDetails"), false);
  // An unknown status name gives index -1, which must be caught before the cast; it becomes idle
  // instead of ending the restore.
  const int status = statusNames().indexOf(textOr(element, QStringLiteral("status"), QStringLiteral("idle")));
  t.status = status < 0 ? InterviewTabStatus::idle : static_cast<InterviewTabStatus>(status);
  t.preview = optText(element, QStringLiteral("preview"));
  // Collected in a local list first, so a non-string entry throws without leaving a half-filled
  // history in the tab.
  QStringList history;
  for (const JsonNode& h : typedOrNull(element, QStringLiteral("promptHistory"), JsonNode::Type::Array).elements()) {
    if (!h.isString()) throw JsonTypeError(QStringLiteral("a prompt is %1").arg(h.typeName()));
    history.append(h.toString());
  }
  t.promptHistory = history;
  std::vector<AiDraft> drafts;
  for (const JsonNode& d : typedOrNull(element, QStringLiteral("drafts"), JsonNode::Type::Array).elements())
    if (auto draft = deserializeAiDraft(d, idMaker)) drafts.push_back(std::move(*draft));
  t.drafts = std::move(drafts);
}

void InterviewModel::restore(const QString& text, const std::function<QString()>& idMaker) {
  try {
    const JsonNode root = JsonNode::parse(text);
    if (!root.isObject()) return;
    using namespace json_read;
    // The screen, active index and tab list are read before anything is assigned, so a wrong type
    // in one of these leaves the whole model untouched.
    const QString screenText = textOr(root, QStringLiteral("screen"), QStringLiteral("choose"));
    const qint64 active = typedOrNull(root, QStringLiteral("activeTab"), JsonNode::Type::Integer).toInteger();
    const JsonNode& tabList = typedOrNull(root, QStringLiteral("tabs"), JsonNode::Type::Array);
    const int count = static_cast<int>(tabs.size());
    const int s = screenNames().indexOf(screenText);
    screen = s < 0 ? InterviewScreen::choose : static_cast<InterviewScreen>(s);
    activeTab = clampTab(active, count);
    // Read after the screen and active tab are set: a wrong type here keeps those two but restores
    // no tabs.
    highestUnlockedTab = clampTab(
        typedOrNull(root, QStringLiteral("highestUnlockedTab"), JsonNode::Type::Integer).toInteger(), count);
    const auto& elements = tabList.elements();  // empty when absent
    // Stops at the shorter list, so surplus stored tabs are ignored and missing ones stay fresh.
    // If the third element is faulty, the first two remain restored and the last two are never
    // reached.
    for (size_t i = 0; i < elements.size() && i < tabs.size(); ++i) restoreTab(tabs[i], elements[i], idMaker);
  } catch (const std::exception&) {
    // What was applied stays; the rest keeps its fresh state.
  }
}

}  // namespace cw
