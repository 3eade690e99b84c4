#pragma once

#include <QString>

namespace cw {

// The application's version text for the process: "version.build", the
// version alone when the build is empty, or "" before init / on failure.
class AppVersion {
 public:
  static void init();
  static const QString& current();
  // Version and build as the build configured them.
  static QString version();
  static QString buildNumber();
  // Tests pin the text.
  static void setForTesting(const QString& text);
};

}  // namespace cw
