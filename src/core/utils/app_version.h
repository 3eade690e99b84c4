#pragma once

#include <QString>

namespace cw {

// The application's version text for the process: "version.build", the
// version alone when the build is empty, or "" before init / on failure.
class AppVersion {
 public:
  // Reads the version and build number the build configured; called once at start-up.
  static void init();
  // The same rule from given parts (the build's values, or a test's).
  static void initFrom(const QString& version, const QString& buildNumber);
  static const QString& current();
  // Version and build as the build configured them.
  static QString version();
  static QString buildNumber();
  // Tests pin the text.
  static void setForTesting(const QString& text);
};

}  // namespace cw
