#pragma once

#include <functional>

namespace cw {
class AppDatabase;
}

namespace cw::fuzz {

// Runs `fn` on one database with the full schema (made once per run) in a
// transaction that is always rolled back, so every input meets the same rows.
// Errors the reader raises are expected and swallowed.
void inRolledBackTransaction(const std::function<void(AppDatabase&)>& fn);

}  // namespace cw::fuzz
