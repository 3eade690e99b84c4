#pragma once

#include <functional>

namespace cw {

// Things to do each time a session opens (AppSession::initialize), on the
// thread that opened it. add returns an id for remove.
int addSessionOpenHook(std::function<void()> hook);
void removeSessionOpenHook(int id);
// Called by AppSession::initialize.
void runSessionOpenHooks();

}  // namespace cw
