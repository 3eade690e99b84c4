#pragma once

#include <exception>

#include "core/database/location_pointer.h"

namespace cw {

class DbPaths;

// Decides the primary data folder once at start-up, before the first
// screen: the pointer's folder, with locationFallbackPending raised when it
// cannot be used just now (the working file stays in the default folder;
// the checkpoints reach the chosen folder once it is back), else the default
// folder. Throws when the pointer cannot be read (the credential store) or
// the default folder cannot be determined.
void bootstrapDbLocation(const DbPaths& paths, const LocationPointer& pointer);

// bootstrapDbLocation as start-up runs it, where nothing may throw: a
// failure leaves the folder undecided (no default folder stands in for a
// chosen one that could not be read) and is kept for the first screen,
// which asks again on Retry.
class DbLocationStartup {
 public:
  // Runs the first try.
  DbLocationStartup(const DbPaths& paths, LocationPointer pointer);

  bool decided() const { return !failure_; }
  // None once decided. Else the failure: the first try's the first time it
  // is asked (so a slow store is not waited on twice), a new try's after.
  std::exception_ptr decide();

 private:
  void attempt();

  const DbPaths& paths_;
  LocationPointer pointer_;
  std::exception_ptr failure_;
  bool reported_ = false;
};

}  // namespace cw
