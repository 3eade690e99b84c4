/*
 * Reads and updates the quest_state table that backs the quest list and its progress figure. The
 * visibility setters all go through setColumn, while completing and the weekly reset run their own
 * UPDATE. Each UPDATE here names the table it touches, the same one both watches are registered
 * on. Reads leave out rows with is_hidden set, but apart from the weekly reset the updates do not
 * check it.
 */
#include "core/database/daos/quest_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/schema_seeds.h"

namespace cw {

namespace {
const QString kQuestTable = QStringLiteral("quest_state");
}

void QuestDao::seedBaseQuests() { cw::seedBaseQuests(db_); }
void QuestDao::seedTrackQuests() { cw::seedTrackQuests(db_); }

// Placeholders ?1 and ?2 are taken by the value and the time, so a caller's condition must number
// its own from ?3. The condition and column become SQL text, so pass fixed strings there and put
// data in params.
void QuestDao::setColumn(const QString& where, const SqlParams& params, const QString& column, const SqlValue& value) {
  SqlParams all{value, nowMs()};
  all.insert(all.end(), params.begin(), params.end());
  db_.customStatement(
      QStringLiteral("UPDATE quest_state SET ") + column + QStringLiteral(" = ?1, last_modified = ?2 WHERE ") + where,
      all, {kQuestTable});
}

// Completing a quest again moves completed_at to the later time.
void QuestDao::setComplete(const QString& questId) {
  const qint64 now = nowMs();
  db_.customStatement(
      QStringLiteral("UPDATE quest_state SET completed = 1, completed_at = ?1, last_modified = ?1 WHERE quest_id = ?2"),
      {now, questId}, {kQuestTable});
}

void QuestDao::setVisible(const QString& questId) { setQuestVisible(questId, true); }

void QuestDao::setQuestVisible(const QString& questId, bool visible) {
  setColumn(QStringLiteral("quest_id = ?3"), {questId}, QStringLiteral("is_visible"), qint64(visible ? 1 : 0));
}

void QuestDao::setWeeklyVisible(bool visible) {
  setColumn(QStringLiteral("quest_type = 'weekly'"), {}, QStringLiteral("is_visible"), qint64(visible ? 1 : 0));
}

void QuestDao::setTrackVisible(const QString& track, bool visible) {
  setColumn(QStringLiteral("quest_track = ?3"), {track}, QStringLiteral("is_track_visible"), qint64(visible ? 1 : 0));
}

void QuestDao::resetWeeklyQuests(qint64 weekNumber) {
  db_.customStatement(QStringLiteral("UPDATE quest_state SET completed = 0, completed_at = NULL, week_number = ?1, "
                                     "last_modified = ?2 WHERE quest_type = 'weekly' AND is_hidden = 0"),
                      {weekNumber, nowMs()}, {kQuestTable});
}

std::vector<QuestStateData> QuestDao::getAllTrackQuests() {
  return db_.select<QuestStateData>(
      QStringLiteral("WHERE is_hidden = 0 AND quest_track IS NOT NULL ORDER BY quest_track ASC, track_order ASC"));
}

// Rows with is_visible = 0 are returned too, after the shown ones; only is_hidden removes a row.
std::vector<QuestStateData> QuestDao::visibleQuests() {
  return db_.select<QuestStateData>(
      QStringLiteral("WHERE is_hidden = 0 ORDER BY is_visible DESC, quest_type ASC, completed DESC"));
}

// SUM over no rows is NULL, hence the COALESCE. An aggregate without GROUP BY yields one row even
// then, so front() is valid.
QuestProgress QuestDao::progress() {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT COUNT(*) AS total, COALESCE(SUM(CASE WHEN completed = 1 THEN 1 ELSE 0 END), 0) AS done "
                     "FROM quest_state WHERE is_visible = 1 AND is_hidden = 0"));
  QuestProgress p;
  p.total = static_cast<int>(rows.front().integer(QStringLiteral("total")));
  p.completed = static_cast<int>(rows.front().integer(QStringLiteral("done")));
  return p;
}

Subscription QuestDao::watchVisibleQuests(dao::OnData<std::vector<QuestStateData>> onData,
                                          std::function<void(const std::exception&)> onError) {
  // The query holds a copy of this DAO, so the DAO may go away first, but the database it refers
  // to must outlive the subscription.
  return db_.watch<std::vector<QuestStateData>>(
      {kQuestTable}, [*this]() mutable { return visibleQuests(); }, std::move(onData), std::move(onError));
}

Subscription QuestDao::watchProgress(dao::OnData<QuestProgress> onData,
                                     std::function<void(const std::exception&)> onError) {
  return db_.watch<QuestProgress>(
      {kQuestTable}, [*this]() mutable { return progress(); }, std::move(onData), std::move(onError));
}

}  // namespace cw
