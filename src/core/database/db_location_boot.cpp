#include "core/database/db_location_boot.h"

#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"
#include "core/storage/chosen_folder.h"

namespace cw {

void bootstrapDbLocation(const DbPaths& paths, const LocationPointer& pointer) {
  if (const std::optional<QString> stored = pointer.load()) {
    // Reachable or not, the chosen folder's bundle is the one that counts:
    // while it is away nothing is written in its place elsewhere (a copy
    // there would win or lose against it at a later start), and the working
    // file keeps what the checkpoints could not write.
    DbPaths::primaryDbDirectory = *stored;
    // An empty folder where this account's bundle was kept (a mount point
    // with its drive away) is no more there than a missing one; it is
    // looked at before a probe file is written there.
    if (ChosenFolder::look(paths.fileSystem(), *stored, paths.getDefaultDbDirectory()).blocksWrites() ||
        !DbPaths::isUsableDir(paths.fileSystem(), *stored))
      DbPaths::locationFallbackPending = true;
    return;
  }
  DbPaths::primaryDbDirectory = paths.getDefaultDbDirectory();
}

DbLocationStartup::DbLocationStartup(const DbPaths& paths, LocationPointer pointer)
    : paths_(paths), pointer_(std::move(pointer)) {
  attempt();
}

std::exception_ptr DbLocationStartup::decide() {
  if (!failure_) return nullptr;
  if (reported_) attempt();
  reported_ = true;
  return failure_;
}

void DbLocationStartup::attempt() {
  try {
    bootstrapDbLocation(paths_, pointer_);
    failure_ = nullptr;
  } catch (...) {
    failure_ = std::current_exception();  // shown by the first screen
  }
}

}  // namespace cw
