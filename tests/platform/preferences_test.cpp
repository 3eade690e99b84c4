/*
 * Runs one shared contract against the in-memory and the ini file preferences, then tests what
 * only the file version can show. The typed fixture builds a backend, asks it for a Preferences
 * object and works through that interface alone, so both must behave alike. The later tests open
 * ini files directly to check what is kept between instances, how text is read as a type, and what
 * a failed write leaves behind.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "platform/qsettings_preferences.h"
#include "support/temp_dir.h"
#include "support/qt_printers.h"

using namespace cw;

namespace {

// A backend needs a default constructor and a make() that returns a new, separately owned store.
struct InMemoryPrefs {
  std::unique_ptr<Preferences> make() { return std::make_unique<InMemoryPreferences>(); }
};

// Owns the temporary folder its ini file lives in, so it has to outlive the preferences it makes.
// The file is placed in a config subfolder that nothing here creates.
struct IniPrefs {
  test::TempDir dir;
  std::unique_ptr<Preferences> make() {
    return std::make_unique<QSettingsPreferences>(dir.file(QStringLiteral("config/preferences.ini")));
  }
};

template <typename Backend>
class PreferencesContract : public testing::Test {
 protected:
  // Must stay declared before prefs_, whose initializer calls it. Members are destroyed in reverse
  // order, so the temporary folder also goes last.
  Backend backend_;
  std::unique_ptr<Preferences> prefs_ = backend_.make();
};

// Puts readable names instead of numbers into the test output. Every type except InMemoryPrefs is
// called "Ini", so a third backend needs a branch of its own.
struct PrefsNames {
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, InMemoryPrefs> ? "InMemory" : "Ini";
  }
};

using PrefsBackends = testing::Types<InMemoryPrefs, IniPrefs>;
TYPED_TEST_SUITE(PreferencesContract, PrefsBackends, PrefsNames);

TYPED_TEST(PreferencesContract, EachTypeReadsBackWhatWasSet) {
  // The base class depends on the type parameter, so the member is only found through this->.
  Preferences& p = *this->prefs_;
  p.setString(QStringLiteral("report_rl_daily_date"), QStringLiteral("2024-03-10"));
  // An empty text is a stored value and must come back as such, not as nullopt like a key that was
  // never set.
  p.setString(QStringLiteral("empty_text"), QString());
  // Holds characters with a meaning in ini files, a non-ASCII letter and a line break, which the
  // file version must escape and restore.
  p.setString(QStringLiteral("odd text"), QStringLiteral("a=b; [c] \"d\" ü\nsecond line"));
  p.setInt(QStringLiteral("report_rl_daily_count"), 3);
  // One past 2^53 in size, which a double cannot hold: passing through one would give
  // -9007199254740992.
  p.setInt(QStringLiteral("negative"), -9007199254740993LL);
  p.setBool(QStringLiteral("demo_mode_active"), true);
  // A stored false has to stay distinct from a missing key.
  p.setBool(QStringLiteral("tour_done"), false);

  EXPECT_EQ(p.getString(QStringLiteral("report_rl_daily_date")), std::optional<QString>(QStringLiteral("2024-03-10")));
  EXPECT_EQ(p.getString(QStringLiteral("empty_text")), std::optional<QString>(QString()));
  EXPECT_EQ(p.getString(QStringLiteral("odd text")),
            std::optional<QString>(QStringLiteral("a=b; [c] \"d\" ü\nsecond line")));
  EXPECT_EQ(p.getInt(QStringLiteral("report_rl_daily_count")), std::optional<qint64>(3));
  EXPECT_EQ(p.getInt(QStringLiteral("negative")), std::optional<qint64>(-9007199254740993LL));
  EXPECT_EQ(p.getBool(QStringLiteral("demo_mode_active")), std::optional<bool>(true));
  EXPECT_EQ(p.getBool(QStringLiteral("tour_done")), std::optional<bool>(false));
}

TYPED_TEST(PreferencesContract, MissingOverwrittenAndRemovedKeys) {
  Preferences& p = *this->prefs_;
  EXPECT_FALSE(p.contains(QStringLiteral("report_rl_weekly_count")));
  // A missing key gives nullopt for every type rather than 0, an empty text or false, so the
  // caller picks the default.
  EXPECT_EQ(p.getInt(QStringLiteral("report_rl_weekly_count")), std::nullopt);
  EXPECT_EQ(p.getString(QStringLiteral("report_rl_weekly_count")), std::nullopt);
  EXPECT_EQ(p.getBool(QStringLiteral("report_rl_weekly_count")), std::nullopt);

  p.setInt(QStringLiteral("report_rl_weekly_count"), 1);
  p.setInt(QStringLiteral("report_rl_weekly_count"), 2);
  EXPECT_EQ(p.getInt(QStringLiteral("report_rl_weekly_count")), std::optional<qint64>(2));
  EXPECT_TRUE(p.contains(QStringLiteral("report_rl_weekly_count")));

  p.setBool(QStringLiteral("demo_mode_active"), true);
  p.remove(QStringLiteral("demo_mode_active"));
  EXPECT_FALSE(p.contains(QStringLiteral("demo_mode_active")));
  EXPECT_EQ(p.getBool(QStringLiteral("demo_mode_active")), std::nullopt);
  // Removing an unknown key is not an error, and the next line shows that other keys stay.
  EXPECT_NO_THROW(p.remove(QStringLiteral("never_set")));
  EXPECT_TRUE(p.contains(QStringLiteral("report_rl_weekly_count")));
}

TEST(QSettingsPreferences, ValuesSurviveANewInstanceAsTextInTheIniFile) {
  test::TempDir dir;
  const QString path = dir.file(QStringLiteral("prefs.ini"));
  {
    QSettingsPreferences p(path);
    p.setString(QStringLiteral("list_style"), QStringLiteral("compact"));
    p.setInt(QStringLiteral("report_rl_daily_count"), 4);
    p.setBool(QStringLiteral("demo_mode_active"), true);
    p.setInt(QStringLiteral("removed"), 1);
    p.remove(QStringLiteral("removed"));
  }
  // The first instance is gone by now, so these values can only come from the file, and the
  // removed key must not return with them.
  QSettingsPreferences again(path);
  EXPECT_EQ(again.getString(QStringLiteral("list_style")), std::optional<QString>(QStringLiteral("compact")));
  EXPECT_EQ(again.getInt(QStringLiteral("report_rl_daily_count")), std::optional<qint64>(4));
  EXPECT_EQ(again.getBool(QStringLiteral("demo_mode_active")), std::optional<bool>(true));
  EXPECT_FALSE(again.contains(QStringLiteral("removed")));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Numbers and flags are stored as plain key=value text, so a change of format would show here
  // even if reading back still worked.
  EXPECT_TRUE(text.contains("report_rl_daily_count=4")) << text.constData();
  EXPECT_TRUE(text.contains("demo_mode_active=true")) << text.constData();
}

TEST(QSettingsPreferences, TextAnswersOnlyToTheTypeItReadsAs) {
  test::TempDir dir;
  const QString path = dir.file(QStringLiteral("prefs.ini"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // QSettings keeps keys without a group under [General] in ini files, so the plain key names
  // below find these lines.
  file.write("[General]\ncount=12\nnot_a_number=12abc\nflag=true\nyes_flag=yes\none=1\n");
  // Closing writes out the buffered text before the preferences open the same file.
  file.close();

  QSettingsPreferences p(path);
  EXPECT_EQ(p.getInt(QStringLiteral("count")), std::optional<qint64>(12));
  EXPECT_EQ(p.getString(QStringLiteral("count")), std::optional<QString>(QStringLiteral("12")));
  // Every value can be read as text, but a number or flag only if the whole text fits: "12abc" is
  // no number, and "12", "yes" and "1" are no flags.
  EXPECT_EQ(p.getBool(QStringLiteral("count")), std::nullopt);
  EXPECT_EQ(p.getInt(QStringLiteral("not_a_number")), std::nullopt);
  EXPECT_EQ(p.getBool(QStringLiteral("flag")), std::optional<bool>(true));
  EXPECT_EQ(p.getInt(QStringLiteral("flag")), std::nullopt);
  EXPECT_EQ(p.getBool(QStringLiteral("yes_flag")), std::nullopt);
  EXPECT_EQ(p.getBool(QStringLiteral("one")), std::nullopt);
}

TEST(QSettingsPreferences, UnsavableValueThrowsAndDoesNotReadAsSet) {
  test::TempDir dir;
  QFile blocker(dir.file(QStringLiteral("not_a_folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The file's folder cannot be made: a plain file is in its way.
  QSettingsPreferences p(dir.file(QStringLiteral("not_a_folder/prefs.ini")));
  EXPECT_THROW(p.setString(QStringLiteral("list_style"), QStringLiteral("compact")), PreferencesError);
  // The failed write must leave no trace in memory either, or the running program would see a
  // setting that is lost at the next start.
  EXPECT_FALSE(p.contains(QStringLiteral("list_style")));
  EXPECT_THROW(p.setInt(QStringLiteral("count"), 1), PreferencesError);
  EXPECT_EQ(p.getInt(QStringLiteral("count")), std::nullopt);
}

TEST(QSettingsPreferences, DefaultFileIsInTheApplicationConfigFolder) {
  // Asks Qt for the folder in the same run, so the comparison holds with test mode on or off.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  ASSERT_FALSE(config.isEmpty());
  EXPECT_EQ(QSettingsPreferences::defaultFilePath(), config + QStringLiteral("/preferences.ini"));
  // Without a path the constructor picks the default file. Nothing is set here, so no value is
  // written to it.
  QSettingsPreferences p;
  EXPECT_EQ(p.filePath(), QSettingsPreferences::defaultFilePath());
}

}  // namespace
