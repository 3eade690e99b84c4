/*
 * Holds the fixed list of setup steps and works out from it, and from the stored settings, what
 * the side panel and the top bar show and which step comes next. Nothing is cached here except the
 * two constant tables; each view reads the database again when it is loaded. The optional choices
 * are stored as one JSON object, and the hidden steps are derived from it together with a few
 * single settings. Step keys tie everything together: completed, skipped and hidden sets are all
 * matched against the keys of the list.
 */
#include "features/onboarding/onboarding_steps.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"

namespace cw {

namespace {

// Absent text, malformed JSON and valid JSON that is not an object, such as an array, all come
// back as none, so callers have a single "nothing stored" case to handle.
std::optional<QJsonObject> jsonObjectOf(const std::optional<QString>& json) {
  if (!json) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(json->toUtf8());
  if (!doc.isObject()) return std::nullopt;
  return doc.object();
}

// Shared by the step list and the hidden set, so the key that hides the sync step is the one the
// list carries.
const QString kSyncStep = QStringLiteral("sync_folder_setup");

// The hidden set both progress views share: the optional steps left out and
// the sync folder unless a custom location was chosen.
QSet<QString> storedHiddenSteps(AppDatabase& db) {
  auto& config = db.dao<AppConfigDao>();
  const std::optional<QString> optional = config.getValue(QStringLiteral("onboarding_optional_steps"));
  // With no choices stored this starts empty, so optional steps stay visible until something says
  // otherwise.
  QSet<QString> hidden = stepsHiddenByOptionalSteps(optional);
  // "Not for me" at the welcome: the AI step is not on the way, even before
  // the situation step stores the choices.
  if (!optional && config.getValue(QStringLiteral("welcome_quiz_setup_choice")) == QStringLiteral("manual"))
    hidden.insert(QStringLiteral("ai_setup"));
  // An absent setting also differs from "1", so the sync step is hidden by default.
  if (config.getValue(QStringLiteral("custom_db_location_enabled")) != QStringLiteral("1")) hidden.insert(kSyncStep);
  return hidden;
}

}  // namespace

// Encoding, decoding and hiding all walk this table. The first column is the name used in stored
// JSON, so renaming one orphans choices already saved; the second must equal a key of
// onboardingSteps() or hiding has no effect.
const std::vector<OptionalStepMember>& optionalStepMembers() {
  static const std::vector<OptionalStepMember> members{
      {"savings_goals", "savings_goals_setup", &OptionalSteps::savingsGoals},
      {"loans", "loans_setup", &OptionalSteps::loans},
      {"investments", "investment_accounts_setup", &OptionalSteps::investments},
      {"ai_setup", "ai_setup", &OptionalSteps::aiSetup}};
  return members;
}

// Position matters as well as content: loadTopBarState() starts at index 3, the financial
// situation, and the panel's done flags follow these indexes. A step inserted before that one
// needs the start index moved with it.
const std::vector<OnboardingStepInfo>& onboardingSteps() {
  static const std::vector<OnboardingStepInfo> steps{
      {QStringLiteral("welcome"), QStringLiteral("Welcome"), QStringLiteral("/onboarding/welcome")},
      {QStringLiteral("recovery_key_shown"), QStringLiteral("Recovery Key"), QStringLiteral("/onboarding/recovery-key")},
      {QStringLiteral("pin_setup"), QStringLiteral("PIN Setup"), QStringLiteral("/onboarding/pin-setup")},
      {QStringLiteral("financial_situation"), QStringLiteral("Your Situation"),
       QStringLiteral("/onboarding/financial-situation")},
      {QStringLiteral("first_bank_account"), QStringLiteral("Bank Account"), QStringLiteral("/onboarding/bank-account")},
      {QStringLiteral("credit_cards_setup"), QStringLiteral("Credit Cards"), QStringLiteral("/onboarding/credit-cards")},
      {QStringLiteral("subscriptions_setup"), QStringLiteral("Subscriptions"), QStringLiteral("/onboarding/subscriptions")},
      {QStringLiteral("savings_goals_setup"), QStringLiteral("Savings Goals"), QStringLiteral("/onboarding/savings-goals")},
      {QStringLiteral("loans_setup"), QStringLiteral("Loans"), QStringLiteral("/onboarding/loans")},
      {QStringLiteral("investment_accounts_setup"), QStringLiteral("Investments"),
       QStringLiteral("/onboarding/investment-accounts")},
      {QStringLiteral("categories_setup"), QStringLiteral("Categories"), QStringLiteral("/onboarding/categories-setup")},
      {QStringLiteral("ai_setup"), QStringLiteral("AI Setup"), QStringLiteral("/onboarding/ai-setup")},
      {kSyncStep, QStringLiteral("Sync Folder"), QStringLiteral("/onboarding/sync-folder")}};
  return steps;
}

std::optional<OnboardingStepInfo> previousOnboardingStep(const QString& stepKey) {
  const auto& steps = onboardingSteps();
  // Starts at 1 so that steps[i - 1] exists for every match; the first step is never compared and
  // therefore yields none.
  for (size_t i = 1; i < steps.size(); ++i)
    if (steps[i].key == stepKey) return steps[i - 1];
  return std::nullopt;
}

std::optional<QString> onboardingRouteOf(const QString& stepKey) {
  for (const auto& s : onboardingSteps())
    if (s.key == stepKey) return s.route;
  return std::nullopt;
}

// The text is assembled without escaping, which holds as long as the member names in the table
// need none.
QString encodeOptionalSteps(const OptionalSteps& steps) {
  QStringList members;
  for (const auto& m : optionalStepMembers())
    members << QStringLiteral("\"%1\":%2").arg(QLatin1String(m.member),
                                                 steps.*m.on ? QStringLiteral("true") : QStringLiteral("false"));
  return u'{' + members.join(u',') + u'}';
}

// Not the inverse of stepsHiddenByOptionalSteps(): for {"loans":false} every toggle reads off
// here, yet only loans_setup is hidden there, because the other members are missing rather than
// false.
OptionalSteps decodeOptionalSteps(const std::optional<QString>& json) {
  OptionalSteps out;
  const auto object = jsonObjectOf(json);
  if (!object) return out;
  for (const auto& m : optionalStepMembers()) {
    const QJsonValue v = object->value(QLatin1String(m.member));
    out.*m.on = v.isBool() && v.toBool();
  }
  return out;
}

QSet<QString> stepsHiddenByOptionalSteps(const std::optional<QString>& json) {
  QSet<QString> hidden;
  const auto object = jsonObjectOf(json);
  if (!object) return hidden;
  for (const auto& m : optionalStepMembers()) {
    const QJsonValue v = object->value(QLatin1String(m.member));
    if (v.isBool() && !v.toBool()) hidden.insert(QLatin1String(m.step));
  }
  return hidden;
}

namespace {
const QString kSkippedStepsKey = QStringLiteral("onboarding_skipped_steps");
}  // namespace

QSet<QString> skippedOnboardingSteps(AppDatabase& db) {
  const QString stored = db.dao<AppConfigDao>().getValue(kSkippedStepsKey).value_or(QString());
  // Skipping empty parts makes an empty setting an empty set instead of a set holding one empty
  // key.
  const QStringList keys = stored.split(u',', Qt::SkipEmptyParts);
  return QSet<QString>(keys.begin(), keys.end());
}

void setOnboardingStepSkipped(AppDatabase& db, const QString& stepKey, bool skipped) {
  QSet<QString> keys = skippedOnboardingSteps(db);
  // Already in the wanted state, so nothing is written.
  if (keys.contains(stepKey) == skipped) return;
  if (skipped) keys.insert(stepKey);
  else keys.remove(stepKey);
  QStringList ordered;
  // Rebuilt in list order because a QSet has none: skipping loans_setup and then
  // credit_cards_setup stores "credit_cards_setup,loans_setup". Keys outside the list are dropped
  // by this write.
  for (const auto& s : onboardingSteps())
    if (keys.contains(s.key)) ordered << s.key;
  db.dao<AppConfigDao>().setValue(kSkippedStepsKey, ordered.join(u','));
}

ProgressPanelState loadProgressPanelState(AppDatabase* db, const QString& currentStep,
                                          std::optional<bool> securityShown) {
  ProgressPanelState state;
  const auto& steps = onboardingSteps();
  // Sized before the early return, so the flags match the step list even without a database.
  state.done.assign(steps.size(), false);
  const QSet<QString> securitySteps{QStringLiteral("recovery_key_shown"), QStringLiteral("pin_setup")};
  if (!db) {
    if (!securityShown.value_or(false)) state.hidden = securitySteps;
    return state;
  }
  const QSet<QString> completed = db->dao<OnboardingDao>().completedSteps();
  for (size_t i = 0; i < steps.size(); ++i) state.done[i] = completed.contains(steps[i].key);
  state.hidden = storedHiddenSteps(*db);
  state.skipped = skippedOnboardingSteps(*db);
  // The welcome step is listed only while the user is on it.
  if (currentStep != QStringLiteral("welcome")) state.hidden.insert(QStringLiteral("welcome"));
  // The caller's value wins over the stored setting, and an absent setting counts as off.
  const bool security = securityShown ? *securityShown
                                      : db->dao<AppConfigDao>().getValue(QStringLiteral("security_onboarding_enabled")) ==
                                            QStringLiteral("1");
  if (!security) state.hidden.unite(securitySteps);
  return state;
}

TopBarState loadTopBarState(AppDatabase* db, const QString& currentStep) {
  TopBarState state;
  const QSet<QString> hidden = db ? storedHiddenSteps(*db) : QSet<QString>{};
  const auto& steps = onboardingSteps();
  for (size_t i = 3; i < steps.size(); ++i) {
    if (hidden.contains(steps[i].key)) continue;
    OnboardingStepInfo info = steps[i];
    if (info.key == QStringLiteral("financial_situation")) info.route.clear();
    // Taken before the push, so it is the index the step is about to get. With savings goals and
    // loans hidden, categories_setup gets 5 instead of 7. If the current step is hidden or not
    // listed, the index stays 0.
    if (info.key == currentStep) state.currentIndex = static_cast<int>(state.steps.size());
    state.steps.push_back(info);
  }
  return state;
}

QString nextUnfinishedStepRoute(AppDatabase& db, const QString& stepKey) {
  const QSet<QString> completed = db.dao<OnboardingDao>().completedSteps();
  bool after = false;
  for (const auto& s : onboardingSteps()) {
    // Tested before the match below, so `stepKey` itself is never the answer. Completion alone
    // decides; the hidden set is not consulted. An unknown key never sets `after` and ends at the
    // dashboard.
    if (after && !completed.contains(s.key)) return s.route;
    if (s.key == stepKey) after = true;
  }
  return QStringLiteral("/dashboard");
}

bool aiReadyForInterview(AppDatabase& db) {
  auto& config = db.dao<AppConfigDao>();
  const QString provider = config.getValue(QStringLiteral("assistant_provider")).value_or(QStringLiteral("none"));
  const qint64 tier = AppConfigDao::parseInteger(config.getValue(QStringLiteral("ai_statement_tier"))).value_or(1);
  return provider != QStringLiteral("none") && tier > 1;
}

}  // namespace cw
