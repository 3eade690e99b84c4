/*
 * Loads the interview model from one config entry and writes it back through a single-shot timer,
 * so a burst of edits ends in one write. Saving starts switched off: open() turns it on once a
 * screen is known, and stop() and clear() turn it off. Config accesses ask the database callback
 * afresh and swallow std::exception, so without a session restore() leaves the model as it is.
 */
#include "features/ai/finance_builder/components/ai_setup_step/interview_store.h"

#include <QUuid>
#include <exception>

#include "core/app_session.h"
#include "core/database/daos/app_config_dao.h"

namespace cw {

InterviewStore::InterviewStore(InterviewModel& model, std::function<AppDatabase*()> database, QObject* parent)
    : QObject(parent), model_(model), database_(std::move(database)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kInterviewSaveDelayMs);
  connect(&timer_, &QTimer::timeout, this, &InterviewStore::saveNow);
}

InterviewStore::InterviewStore(InterviewModel& model, QObject* parent)
    : InterviewStore(
          model,
          [] { return AppSession::current() ? &AppSession::current()->database() : nullptr; }, parent) {}

QString InterviewStore::newDraftId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

std::optional<QString> InterviewStore::readConfig(const QString& key) {
  try {
    if (AppDatabase* db = database_()) return AppConfigDao(*db).getValue(key);
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

void InterviewStore::writeConfigIgnoringFailure(const QString& key, const QString& value) {
  try {
    if (AppDatabase* db = database_()) AppConfigDao(*db).setValue(key, value);
  } catch (const std::exception&) {
  }
}

void InterviewStore::restore() {
  if (auto stored = readConfig(QLatin1String(kInterviewConfigKey))) model_.restore(*stored, &InterviewStore::newDraftId);
}

bool InterviewStore::open(const std::optional<QString>& preselectMode) {
  restore();
  // An unrecognised mode leaves the screen at choose, so it ends like no mode at all.
  if (preselectMode && model_.screen == InterviewScreen::choose) {
    if (*preselectMode == QLatin1String("chatbot")) model_.screen = InterviewScreen::chatbot;
    if (*preselectMode == QLatin1String("interview")) model_.screen = InterviewScreen::interview;
  }
  if (model_.screen == InterviewScreen::choose) {
    writeConfigIgnoringFailure(QStringLiteral("welcome_quiz_completed"), QStringLiteral("0"));
    return true;
  }
  persistEnabled_ = true;
  scheduleSave();
  return false;
}

void InterviewStore::scheduleSave() {
  if (!persistEnabled_) return;
  // start() on a running timer begins the delay again: edits at 0 and 500 ms give one write at
  // 1300 ms.
  timer_.start();
}

void InterviewStore::saveNow() {
  // A direct call also cancels the pending timeout, which would otherwise write the same state
  // again.
  timer_.stop();
  if (!persistEnabled_) return;
  try {
    if (AppDatabase* db = database_()) {
      AppConfigDao(*db).setValue(QLatin1String(kInterviewConfigKey), model_.toStoredText());
      Q_EMIT saved();
    }
  } catch (const std::exception&) {
    // Not retried: the next change schedules a new save.
  }
}

void InterviewStore::stop() {
  timer_.stop();
  persistEnabled_ = false;
}

void InterviewStore::clear() {
  // Stopped before the removal, since a later timeout would write the entry back.
  timer_.stop();
  persistEnabled_ = false;
  try {
    if (AppDatabase* db = database_()) AppConfigDao(*db).remove(QLatin1String(kInterviewConfigKey));
  } catch (const std::exception&) {
  }
}

}  // namespace cw
