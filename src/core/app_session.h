#pragma once

#include <functional>

#include <memory>

#include "core/security/secure_bytes.h"

namespace cw {

class AppDatabase;

// The one unlocked session of the process: the open database and the master
// key that opened it. No current session means locked.
class AppSession {
 public:
  AppSession(std::shared_ptr<AppDatabase> database, KeyBytes key)
      : database_(std::move(database)), key_(std::move(key)) {}

  AppDatabase& database() const { return *database_; }
  const std::shared_ptr<AppDatabase>& databasePtr() const { return database_; }
  const KeyBytes& key() const { return key_; }

  static AppSession* current() { return current_.get(); }
  static bool isUnlocked() { return current_ != nullptr; }

  // Installs a session. Does not wipe or close a previous one: callers clear first.
  static void initialize(std::shared_ptr<AppDatabase> database, KeyBytes key);
  // Wipes the current key and installs the same database with a new key.
  // Throws StateError without a session.
  static void updateDerivedKey(KeyBytes newKey);
  // Locks: resets the statics, wipes the key, closes the database.
  static void clear();
  // Runs after every clear() that closed a session (files tied to the
  // unlocked state go with it).
  static void addClearHook(std::function<void()> hook);

  // Seconds the app may stay in the background before it locks.
  static int autoLockSeconds;

 private:
  std::shared_ptr<AppDatabase> database_;
  KeyBytes key_;
  static std::unique_ptr<AppSession> current_;
};

}  // namespace cw
