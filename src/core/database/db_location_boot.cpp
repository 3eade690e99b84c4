#include "core/database/db_location_boot.h"

#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"

namespace cw {

void bootstrapDbLocation(const DbPaths& paths, const LocationPointer& pointer) {
  if (const std::optional<QString> stored = pointer.load()) {
    if (DbPaths::isUsableDir(paths.fileSystem(), *stored)) {
      DbPaths::primaryDbDirectory = *stored;
      return;
    }
    DbPaths::locationFallbackPending = true;
  }
  DbPaths::primaryDbDirectory = paths.getDefaultDbDirectory();
}

}  // namespace cw
