#pragma once

#include <QString>

namespace cw::test {

// The POSIX permission bits of a path, not following a link (st_mode & 0777);
// -1 when absent or off POSIX.
int unixMode(const QString& path);

// Sets the process's file-creation mask for a test (022: what a desktop
// session commonly has) and restores the old one; nothing off POSIX.
class ScopedUmask {
 public:
  explicit ScopedUmask(int mask = 022);
  ~ScopedUmask();
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  int old_ = 0;
};

}  // namespace cw::test
