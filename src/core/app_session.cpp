/*
 * Holds the process's single session in a static pointer and replaces the object whole: unlocking
 * installs one, a key change builds another around the same database, and locking removes it
 * before running the registered hooks.
 */
#include "core/app_session.h"

#include <vector>

#include "core/database/app_database.h"
#include "base/errors.h"
#include "core/session_open_hooks.h"

namespace cw {

namespace {
std::vector<std::function<void()>>& clearHooks() {
  // A function-local static is built on first use, so hooks can be registered even from other
  // static initialisers.
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

std::unique_ptr<AppSession> AppSession::current_;
int AppSession::autoLockSeconds = 0;

void AppSession::initialize(std::shared_ptr<AppDatabase> database, KeyBytes key) {
  current_ = std::make_unique<AppSession>(std::move(database), std::move(key));
  runSessionOpenHooks();
}

void AppSession::updateDerivedKey(KeyBytes newKey) {
  if (!current_) throw StateError(QStringLiteral("Null check operator used on a null value: no session"));
  if (current_->key_) current_->key_->wipe();
  auto database = current_->database_;
  current_ = std::make_unique<AppSession>(std::move(database), std::move(newKey));
}

void AppSession::clear() {
  // Moving the session out first means isUnlocked() is already false while the database closes and
  // the hooks run.
  std::unique_ptr<AppSession> old = std::move(current_);
  current_.reset();
  autoLockSeconds = 0;
  if (!old) return;
  if (old->key_) old->key_->wipe();
  if (old->database_) old->database_->close();
  for (const auto& hook : clearHooks()) hook();
}

void AppSession::addClearHook(std::function<void()> hook) { clearHooks().push_back(std::move(hook)); }

}  // namespace cw
