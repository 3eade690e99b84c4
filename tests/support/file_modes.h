#pragma once

#include <QString>

namespace cw::test {

// The POSIX permission bits of a path, not following a link (st_mode & 0777);
// -1 when absent or off POSIX.
int unixMode(const QString& path);

}  // namespace cw::test
