/*
 * Checks which folders the system and the rooted implementation answer with, mostly by changing
 * HOME and XDG_DATA_HOME and asking again. Two scope guards change process-wide state, the
 * environment and Qt's test mode, and undo it at the end of their block. The same folders object
 * is asked before and after such changes, so its answers must follow the current environment.
 */
#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include "support/qt_printers.h"

using namespace cw;

namespace {

// Sets (or with nullopt unsets) environment variables for one test and puts
// the old values back afterwards.
class ScopedEnv {
 public:
  // An unset variable is saved as nullopt, because qgetenv alone gives the same empty result for
  // unset and empty. Only the name pointers are kept, so pass string literals, and list each name
  // once: values are put back in list order.
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<QByteArray>>> vars) {
    for (const auto& [name, value] : vars) {
      saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
      if (value) qputenv(name, *value);
      else qunsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) qputenv(name, *value);
      else qunsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Real locations (not the test-mode ones), still inside the test's private home.
class ScopedRealLocations {
 public:
  // Test mode is one switch for the whole process. The destructor turns it on without looking at
  // the earlier state, so these guards must not be nested.
  ScopedRealLocations() { QStandardPaths::setTestModeEnabled(false); }
  ~ScopedRealLocations() { QStandardPaths::setTestModeEnabled(true); }
};

TEST(SystemKnownFolders, EveryFolderIsAnAbsolutePath) {
  SystemKnownFolders folders;
  for (const QString& path : {folders.applicationSupport(), folders.documents(), folders.cache(), folders.temporary()}) {
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
  }
  // The added slash keeps a sibling such as /home/ab from passing as a folder below /home/a.
  EXPECT_TRUE(folders.applicationSupport().startsWith(QDir::homePath() + QLatin1Char('/')));
}

TEST(SystemKnownFolders, AppDataBaseIsTheXdgDataFolder) {
  // In test mode Qt ignores XDG_DATA_HOME, so the cases below need the real locations.
  ScopedRealLocations real;
  SystemKnownFolders folders;
  const QByteArray home = qgetenv("HOME");
  {
    ScopedEnv env({{"XDG_DATA_HOME", home + "/xdg-data"}});
    EXPECT_EQ(folders.appDataBase(), std::optional<QString>(QString::fromUtf8(home + "/xdg-data")));
  }
  {
    ScopedEnv env({{"XDG_DATA_HOME", std::nullopt}});
    EXPECT_EQ(folders.appDataBase(), std::optional<QString>(QString::fromUtf8(home + "/.local/share")));
  }
  {
    // A relative XDG_DATA_HOME is not valid and never makes a folder relative
    // to the working directory.
    ScopedEnv env({{"XDG_DATA_HOME", QByteArray("relative/data")}});
    EXPECT_EQ(folders.appDataBase(), std::optional<QString>(QString::fromUtf8(home + "/.local/share")));
  }
}

TEST(SystemKnownFolders, NoHomeMeansNoAppDataBase) {
  // QDir::homePath() falls back to "/" when HOME is unset, so no home and a home of "/" look alike
  // there. Both must give no folder rather than one at the root of the file system.
  SystemKnownFolders folders;
  {
    ScopedEnv env({{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}});
    EXPECT_EQ(folders.appDataBase(), std::nullopt);
  }
  {
    ScopedEnv env({{"HOME", QByteArray("/")}, {"XDG_DATA_HOME", QByteArray("relative")}});
    EXPECT_EQ(folders.appDataBase(), std::nullopt);
  }
  {
    ScopedRealLocations real;
    // An absolute XDG_DATA_HOME is enough by itself; the home folder is only needed for the
    // default.
    ScopedEnv env({{"HOME", std::nullopt}, {"XDG_DATA_HOME", QByteArray("/srv/data")}});
    EXPECT_EQ(folders.appDataBase(), std::optional<QString>(QStringLiteral("/srv/data")));
  }
}

TEST(RootedKnownFolders, EverythingLivesInSeparateFoldersBelowTheRoot) {
  RootedKnownFolders folders(QStringLiteral("/tmp/cw-root"));
  // appDataBase() is dereferenced here, so this must run before setNoAppData(true) empties it.
  const QStringList paths = {folders.applicationSupport(), folders.documents(), folders.cache(), folders.temporary(),
                             *folders.appDataBase()};
  for (const QString& path : paths) EXPECT_TRUE(path.startsWith(QStringLiteral("/tmp/cw-root/"))) << path.toStdString();
  // The set drops duplicates, so the sizes only match when all five paths differ.
  EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
  folders.setNoAppData(true);
  EXPECT_EQ(folders.appDataBase(), std::nullopt);
}

}  // namespace
