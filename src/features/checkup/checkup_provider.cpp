/*
 * Runs the daily checkup: a list of steps, the state of each, and a streak of days, all kept as
 * text in the app-config table. CheckupState holds one run and converts itself to and from JSON;
 * CheckupProvider loads a run, derives a changed copy and saves it whole. A run takes its step
 * order from loadStepOrder() when it starts and carries that order from then on. loadToday() joins
 * the stored run, or none, with the matching steps for display. The streak has its own keys and
 * changes only through recordCompletion().
 */
#include "features/checkup/checkup_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "shared/utils/provider_support.h"

namespace cw {

namespace {

AppConfigDao& config(AppDatabase& db) { return db.dao<AppConfigDao>(); }

// A JSON string literal (the ids and names are plain text, but quote fully).
QString checkupJsonString(const QString& s) {
  // QJsonDocument writes only arrays and objects, so the string is wrapped in an array and the
  // brackets are cut off: ["a"] becomes "a", with quotes and escapes intact.
  const QByteArray quoted = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
}

// The member names of a JSON object in the order the text gives them.
// QJsonObject sorts its keys, so the stored order is read from the text.
QStringList keysInTextOrder(const QByteArray& text, const QString& member, const QJsonObject& parsed) {
  QStringList keys = parsed.keys();
  const QByteArray marker = QJsonDocument(QJsonArray{member}).toJson(QJsonDocument::Compact);
  // The search starts at the member's own name, because in the text written by toJson() the same
  // ids occur earlier, in the step order.
  const qsizetype at = text.indexOf(marker.mid(1, marker.size() - 2));
  // The name may not be found literally, for instance when it was written with escapes; the sorted
  // keys are then used.
  if (at < 0) return keys;
  std::vector<std::pair<qsizetype, QString>> positioned;
  for (const QString& k : keys) {
    // The colon tells a key from a value with the same text. The second search, without it,
    // catches text with a space before the colon.
    const QByteArray needle = checkupJsonString(k).toUtf8() + ':';
    qsizetype pos = text.indexOf(needle, at);
    if (pos < 0) pos = text.indexOf(checkupJsonString(k).toUtf8(), at);
    // A key that is not found literally sorts after the ones that are. The stable sort keeps such
    // keys in their sorted order among themselves.
    positioned.emplace_back(pos < 0 ? text.size() : pos, k);
  }
  std::stable_sort(positioned.begin(), positioned.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  keys.clear();
  for (const auto& [pos, k] : positioned) keys << k;
  return keys;
}

}  // namespace

// These names are what is stored. They must stay in step with checkupStepStateFromName(), or saved
// steps would read back as pending.
QString checkupStepStateName(CheckupStepState s) {
  switch (s) {
    case CheckupStepState::pending: return QStringLiteral("pending");
    case CheckupStepState::inProgress: return QStringLiteral("inProgress");
    case CheckupStepState::complete: return QStringLiteral("complete");
    case CheckupStepState::skipped: return QStringLiteral("skipped");
  }
  return QStringLiteral("pending");
}

CheckupStepState checkupStepStateFromName(const QString& name) {
  if (name == u"inProgress") return CheckupStepState::inProgress;
  if (name == u"complete") return CheckupStepState::complete;
  if (name == u"skipped") return CheckupStepState::skipped;
  return CheckupStepState::pending;
}

// The run ------------------------------------------------------------------

std::optional<CheckupStepState> CheckupState::entryOf(const QString& stepId) const {
  for (const auto& [id, state] : stepStates)
    if (id == stepId) return state;
  return std::nullopt;
}

// Hides the difference between a missing entry and a pending one. Code that must tell them apart
// uses entryOf().
CheckupStepState CheckupState::stateOf(const QString& stepId) const {
  return entryOf(stepId).value_or(CheckupStepState::pending);
}

int CheckupState::completedCount() const {
  return static_cast<int>(std::count_if(stepStates.begin(), stepStates.end(),
                                        [](const auto& e) { return e.second == CheckupStepState::complete; }));
}

int CheckupState::skippedCount() const {
  return static_cast<int>(std::count_if(stepStates.begin(), stepStates.end(),
                                        [](const auto& e) { return e.second == CheckupStepState::skipped; }));
}

// Skipped steps count as progress: 3 complete and 1 skipped out of 8 gives 4 / 8 = 0.5. The early
// return avoids 0 / 0. The clamp is needed because the count comes from stepStates, which can hold
// ids that are not in stepOrder.
double CheckupState::progress() const {
  if (stepOrder.isEmpty()) return 0.0;
  return std::clamp(double(doneCount()) / double(totalCount()), 0.0, 1.0);
}

int CheckupState::currentIndex() const {
  for (int i = 0; i < stepOrder.size(); ++i) {
    const CheckupStepState s = stateOf(stepOrder[i]);
    if (s == CheckupStepState::pending || s == CheckupStepState::inProgress) return i;
  }
  return totalCount() - 1;
}

// Changes an existing entry in place, so it keeps its position in the stored JSON; a new id goes
// to the end. `run` itself is untouched, so callers must go on with the result.
CheckupState CheckupState::copyWithStepState(const QString& stepId, CheckupStepState state) const {
  CheckupState out = *this;
  for (auto& entry : out.stepStates) {
    if (entry.first == stepId) {
      entry.second = state;
      return out;
    }
  }
  out.stepStates.emplace_back(stepId, state);
  return out;
}

// Put together by hand because QJsonObject would sort the keys and lose the order of the states. A
// run with one step a ends in "step_order":["a"],"step_states":{"a":"pending"}}.
QString CheckupState::toJson() const {
  QString out = QStringLiteral("{\"session_started_at\":") +
                checkupJsonString(localIsoDateTime(startedAt.toMSecsSinceEpoch())) +
                QStringLiteral(",\"step_order\":[");
  for (int i = 0; i < stepOrder.size(); ++i) {
    if (i) out += u',';
    out += checkupJsonString(stepOrder[i]);
  }
  out += QStringLiteral("],\"step_states\":{");
  for (size_t i = 0; i < stepStates.size(); ++i) {
    if (i) out += u',';
    out +=
        checkupJsonString(stepStates[i].first) + u':' + checkupJsonString(checkupStepStateName(stepStates[i].second));
  }
  out += QStringLiteral("}}");
  return out;
}

// Strict about structure: a missing member, a wrong type or an invalid date rejects the whole run.
// The two step lists are not compared, so an id may stand in one and not in the other.
std::optional<CheckupState> CheckupState::fromJson(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();

  const QJsonValue started = o.value(QStringLiteral("session_started_at"));
  if (!started.isString()) return std::nullopt;
  const QDateTime at = QDateTime::fromString(started.toString(), Qt::ISODateWithMs);
  if (!at.isValid()) return std::nullopt;

  const QJsonValue order = o.value(QStringLiteral("step_order"));
  if (!order.isArray()) return std::nullopt;
  CheckupState run;
  run.startedAt = at;
  for (const QJsonValue& v : order.toArray()) {
    if (!v.isString()) return std::nullopt;
    run.stepOrder << v.toString();
  }

  const QJsonValue states = o.value(QStringLiteral("step_states"));
  if (!states.isObject()) return std::nullopt;
  const QJsonObject map = states.toObject();
  for (const QString& key : keysInTextOrder(bytes, QStringLiteral("step_states"), map)) {
    const QJsonValue v = map.value(key);
    if (!v.isString()) return std::nullopt;
    // An unknown state name does not reject the run; the step becomes pending again.
    run.stepStates.emplace_back(key, checkupStepStateFromName(v.toString()));
  }
  return run;
}

// Today's view ---------------------------------------------------------------

CheckupStepState CheckInToday::stateOf(const QString& stepId) const {
  // Without a run every step is pending, so doneCount() gives 0 and nextIndex() gives 0 for a
  // non-empty list.
  return state ? state->stateOf(stepId) : CheckupStepState::pending;
}

// Counts over the steps shown, unlike CheckupState::doneCount(), which counts the stored entries.
int CheckInToday::doneCount() const {
  return static_cast<int>(std::count_if(steps.begin(), steps.end(), [this](const CheckupStep& s) {
    const CheckupStepState st = stateOf(s.id);
    return st == CheckupStepState::complete || st == CheckupStepState::skipped;
  }));
}

int CheckInToday::nextIndex() const {
  for (size_t i = 0; i < steps.size(); ++i) {
    const CheckupStepState st = stateOf(steps[i].id);
    if (st == CheckupStepState::pending || st == CheckupStepState::inProgress) return static_cast<int>(i);
  }
  return -1;
}

std::optional<CheckupStep> CheckInToday::next() const {
  const int i = nextIndex();
  if (i < 0) return std::nullopt;
  return steps[static_cast<size_t>(i)];
}

// The provider ----------------------------------------------------------------

const std::vector<CheckupStep>& CheckupProvider::catalogue() {
  static const std::vector<CheckupStep> steps{
      {"update_bank", "Update bank balances", "Log your current bank balance as a snapshot.", "Add Bank Snapshot",
       "/bank-snapshot/add"},
      {"log_income", "Log incoming income", "Did any income hit since your last check?", "Add Income Entry",
       "/income/add-period"},
      {"clear_pending", "Clear prior pending CC charges", "Mark pending charges as billed or paid.", "View CC Charges",
       "/cc-charges"},
      {"log_expenses", "Log new bills and expenses", "Add any expenses you haven't logged yet.", "Add Expense",
       "/expenses/add"},
      {"new_cc_charges", "Log new CC pending charges", "Add new charges on your credit cards.", "Add CC Charge",
       "/cc-charges/add"},
      {"update_cc_balance", "Update CC account balances", "Confirm your credit card balances are up to date.",
       "View Credit Cards", "/accounts/credit-cards"},
      {"check_position", "Review TAB vs upcoming bills",
       "Check your True Available Balance against upcoming obligations.", "Open Dashboard", "/dashboard"},
      {"cc_payoff", "CC payoff decision", "Review whether to pay more than the minimum on any card.",
       "View CC Charges", "/cc-charges"},
  };
  // Built on the first call and kept for the life of the program, so references to it stay valid.
  // It must not be empty, since stepsFor() falls back to its first entry. The ids are stored in
  // runs and orders; a renamed one would no longer be found there.
  return steps;
}

// No stored value, an empty one and an unreadable one all look the same to the caller: no run.
std::optional<CheckupState> CheckupProvider::loadState(AppDatabase& db) {
  const std::optional<QString> text = config(db).getValue(kStateKey);
  if (!text || text->isEmpty()) return std::nullopt;
  return CheckupState::fromJson(*text);
}

void CheckupProvider::saveState(AppDatabase& db, const CheckupState& run) {
  config(db).setValue(kStateKey, run.toJson());
}

QStringList CheckupProvider::loadStepOrder(AppDatabase& db) {
  QStringList defaults;
  for (const CheckupStep& s : catalogue()) defaults << s.id;
  const std::optional<QString> text = config(db).getValue(kStepOrderKey);
  if (!text || text->isEmpty()) return defaults;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return defaults;
  // A repeated id could never be finished (one state per id), and an empty
  // order has no first step: keep the first of each id, else the defaults.
  QStringList order;
  QSet<QString> seen;
  for (const QJsonValue& v : doc.array()) {
    // Entries that are not strings are turned into text, so 3 becomes "3". Ids are not checked
    // against the catalogue here; stepsFor() deals with unknown ones.
    const QString id = v.isString() ? v.toString() : v.toVariant().toString();
    if (seen.contains(id)) continue;
    seen.insert(id);
    order << id;
  }
  return order.isEmpty() ? defaults : order;
}

// Gives exactly one step per id, so positions in the result match positions in the order. An
// unknown id yields the first catalogue step instead of being dropped, which would shift the later
// ones.
std::vector<CheckupStep> CheckupProvider::stepsFor(const QStringList& ids) {
  std::vector<CheckupStep> out;
  out.reserve(static_cast<size_t>(ids.size()));
  const auto& all = catalogue();
  for (const QString& id : ids) {
    const auto it = std::find_if(all.begin(), all.end(), [&](const CheckupStep& s) { return s.id == id; });
    out.push_back(it == all.end() ? all.front() : *it);
  }
  return out;
}

std::vector<CheckupStep> CheckupProvider::orderedSteps(const CheckupState& run) { return stepsFor(run.stepOrder); }

std::vector<CheckupStep> CheckupProvider::loadOrderedSteps(AppDatabase& db) { return stepsFor(loadStepOrder(db)); }

// Puts the first pending step after stepId in progress. With a, b complete, c skipped and d
// pending, advancing from b picks d. An unknown stepId starts the search at the front. The search
// does not wrap: an earlier pending step stays as it is, though currentIndex() still finds it.
// With nothing pending ahead the run comes back unchanged.
CheckupState CheckupProvider::advanceToNextPending(const CheckupState& run, const QString& stepId) {
  const qsizetype at = run.stepOrder.indexOf(stepId);
  for (qsizetype i = at < 0 ? 0 : at + 1; i < run.stepOrder.size(); ++i) {
    const std::optional<CheckupStepState> entry = run.entryOf(run.stepOrder[i]);
    if (!entry || *entry == CheckupStepState::pending)
      return run.copyWithStepState(run.stepOrder[i], CheckupStepState::inProgress);
  }
  return run;
}

// Replaces whatever run is stored. Every step gets its entry up front, in step order, so later
// changes keep that order; the first step starts in progress.
CheckupState CheckupProvider::startCheckup(AppDatabase& db) {
  CheckupState run;
  run.startedAt = clockNow();
  run.stepOrder = loadStepOrder(db);
  for (const QString& id : run.stepOrder) run.stepStates.emplace_back(id, CheckupStepState::pending);
  if (!run.stepOrder.isEmpty()) run = run.copyWithStepState(run.stepOrder.front(), CheckupStepState::inProgress);
  saveState(db, run);
  return run;
}

// The step is marked before advancing, and both changes are saved in one write. The caller must
// pass the returned run to the next call: an older copy would overwrite this step's result.
CheckupState CheckupProvider::markStepDone(AppDatabase& db, const CheckupState& run, const QString& stepId) {
  CheckupState next = advanceToNextPending(run.copyWithStepState(stepId, CheckupStepState::complete), stepId);
  saveState(db, next);
  return next;
}

CheckupState CheckupProvider::skipStep(AppDatabase& db, const CheckupState& run, const QString& stepId) {
  CheckupState next = advanceToNextPending(run.copyWithStepState(stepId, CheckupStepState::skipped), stepId);
  saveState(db, next);
  return next;
}

CheckupState CheckupProvider::jumpToStep(AppDatabase& db, const CheckupState& run, int index) {
  // A bad index, or a step that has already been started, finished or skipped, changes nothing and
  // writes nothing. Otherwise the step is put in progress without touching others, so two steps
  // can be in progress at once.
  if (index < 0 || index >= run.stepOrder.size()) return run;
  const QString& id = run.stepOrder[index];
  const std::optional<CheckupStepState> entry = run.entryOf(id);
  if (entry && *entry != CheckupStepState::pending) return run;
  CheckupState next = run.copyWithStepState(id, CheckupStepState::inProgress);
  saveState(db, next);
  return next;
}

// Clears the run only; the streak and its last date are kept.
void CheckupProvider::abandonCheckup(AppDatabase& db) { config(db).setValue(kStateKey, std::nullopt); }

// An unfinished run counts whatever its age, so it can be resumed on a later day. A finished one
// counts only on the date it was started, so the next day begins with no run.
bool CheckupProvider::countsForToday(const CheckupState& run) {
  if (!run.isComplete()) return true;
  return run.startedAt.date() == clockNow().date();
}

CheckInToday CheckupProvider::loadToday(AppDatabase& db) {
  const std::optional<CheckupState> run = loadState(db);
  // The steps follow the run's own order, so a changed order setting takes effect with the next
  // run.
  if (run && countsForToday(*run)) return {run, orderedSteps(*run)};
  return {std::nullopt, loadOrderedSteps(db)};
}

// A missing or non-numeric value reads as 0; surrounding spaces are allowed.
int CheckupProvider::loadStreak(AppDatabase& db) {
  const std::optional<QString> text = config(db).getValue(kStreakKey);
  if (!text) return 0;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok);
  return ok ? value : 0;
}

// Updates the streak for a finished run; markStepDone() and skipStep() do not call it. With a
// streak of 4, a last date of yesterday gives 5, today leaves 4, and any other date, a future one
// included, gives 1.
void CheckupProvider::recordCompletion(AppDatabase& db) {
  const QDate today = clockNow().date();
  const std::optional<QString> last = config(db).getValue(kLastDateKey);
  int streak = loadStreak(db);
  QDate lastDate;
  if (last) {
    lastDate = QDate::fromString(*last, Qt::ISODate);
    // Accepts a full date and time as well as the plain date written below. If neither can be
    // read, the streak starts again at 1.
    if (!lastDate.isValid()) lastDate = QDateTime::fromString(*last, Qt::ISODateWithMs).date();
  }
  if (!lastDate.isValid()) streak = 1;
  else if (lastDate == today) {
    // a second finished run on one day adds nothing
  } else if (lastDate.addDays(1) == today) {
    streak += 1;
  } else {
    streak = 1;
  }
  config(db).setValue(kStreakKey, QString::number(streak));
  config(db).setValue(kLastDateKey, today.toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace cw
