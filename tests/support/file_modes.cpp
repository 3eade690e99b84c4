/*
 * Reads permission bits through lstat and swaps the process umask for an object's lifetime, with
 * plain stubs off Unix.
 */
#include "support/file_modes.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace cw::test {

int unixMode(const QString& path) {
#ifdef Q_OS_UNIX
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
#else
  (void)path;
  return -1;
#endif
}

#ifdef Q_OS_UNIX
// umask returns the mask it replaces, so one call sets the new mask and yields the one to restore.
ScopedUmask::ScopedUmask(int mask) : old_(static_cast<int>(::umask(static_cast<mode_t>(mask)))) {}
ScopedUmask::~ScopedUmask() { ::umask(static_cast<mode_t>(old_)); }
#else
ScopedUmask::ScopedUmask(int) {}
ScopedUmask::~ScopedUmask() = default;
#endif

}  // namespace cw::test
