/*
 * Keeps one process-wide, mutex-guarded table of callbacks, runs them in the order they were
 * added, and hands out rising ids for their removal.
 */
#include "core/session_open_hooks.h"

#include <map>
#include <mutex>
#include <vector>

namespace cw {

namespace {
struct OpenHooks {
  std::mutex mutex;
  std::map<int, std::function<void()>> hooks;
  int nextId = 1;
};
OpenHooks& openHooks() {
  static OpenHooks hooks;
  return hooks;
}
}  // namespace

int addSessionOpenHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(openHooks().mutex);
  const int id = openHooks().nextId++;
  openHooks().hooks.emplace(id, std::move(hook));
  return id;
}

void removeSessionOpenHook(int id) {
  std::lock_guard<std::mutex> lock(openHooks().mutex);
  openHooks().hooks.erase(id);
}

void runSessionOpenHooks() {
  // Copied first: a hook may add or remove hooks.
  std::vector<std::function<void()>> toRun;
  {
    std::lock_guard<std::mutex> lock(openHooks().mutex);
    for (const auto& [id, hook] : openHooks().hooks) toRun.push_back(hook);
  }
  // Runs with the lock released, as the mutex is not recursive. A hook removed after the copy
  // still runs this once.
  for (const auto& hook : toRun) hook();
}

}  // namespace cw
