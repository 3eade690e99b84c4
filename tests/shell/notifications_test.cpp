/*
 * Pins the timing rules and wording of notices. A schedule file holds its creation time and
 * trigger times; a background run reads those due, shows a single notice for them and then waits
 * briefly. Separate tests cover the detector that spots repeated payments, and the month, option
 * and parsed-date helpers. Tests that depend on the current time freeze the clock at kNow, so
 * edges can be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/clock.h"
#include "core/notifications/notification_cache.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/recurring_detector.h"
#include "platform/desktop_notifier.h"
#include "shared/models/option_labels.h"
#include "support/temp_dir.h"

namespace cw {
namespace {

constexpr qint64 kNow = 1'700'000'000'000;

// Sets the creation time by hand, which NotificationCache::write takes from the clock. The file is
// closed when f goes out of scope, so readers see all of it. A failed ASSERT leaves only this
// helper, not the calling test.
void writeRaw(const QString& path, qint64 generatedAt, const QList<qint64>& triggers) {
  QJsonArray list;
  for (qint64 t : triggers) list.append(QJsonValue(t));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QJsonDocument(QJsonObject{{"generated_at", generatedAt}, {"triggers", list}}).toJson());
}

TEST(BackgroundRun, OnlyTheExactElementSelectsIt) {
  EXPECT_TRUE(isBackgroundRun({"--background"}));
  EXPECT_TRUE(isBackgroundRun({"x", "--background", "y"}));
  EXPECT_FALSE(isBackgroundRun({"--background=1"}));
  EXPECT_FALSE(isBackgroundRun({"-background"}));
  EXPECT_FALSE(isBackgroundRun({}));
}

TEST(BackgroundRun, NoticeTextsAndTheWait) {
  test::TempDir dir;
  const QString path = dir.path() + "/notification_schedule.json";
  ScopedClockOverride clock(kNow);
  struct Case {
    int due;
    QString body;
  };
  const Case cases[] = {
      {0, {}},
      {1, "A subscription is coming up. Open Coinwren to review."},
      {3, "3 subscriptions are coming up. Open Coinwren to review."},
  };
  for (const Case& c : cases) {
    QList<qint64> triggers;
    // With due = 3 the triggers are now, one second later and two seconds later; the one added
    // after the loop is two days ahead and must not be counted.
    for (int i = 0; i < c.due; ++i) triggers.append(kNow + i * 1000);
    triggers.append(kNow + 2 * 86'400'000);  // beyond the window
    writeRaw(path, kNow, triggers);
    RecordingDesktopNotifier notifier;
    // Stays -1 if no wait is asked for; the callback records the length instead of sleeping.
    int waited = -1;
    const bool shown = runBackgroundNotifications(notifier, path, [&](int ms) { waited = ms; });
    EXPECT_EQ(notifier.appName(), "Coinwren");
    EXPECT_EQ(shown, c.due > 0);
    if (c.due == 0) {
      EXPECT_TRUE(notifier.shown().empty());
      EXPECT_EQ(waited, -1) << "no wait without a notice";
    } else {
      ASSERT_EQ(notifier.shown().size(), 1u);
      EXPECT_EQ(notifier.shown()[0].title, "Upcoming Bills");
      EXPECT_EQ(notifier.shown()[0].body, c.body);
      EXPECT_EQ(waited, 2000);
    }
  }
}

TEST(NotificationCache, StaleRuleAndWindowEdges) {
  test::TempDir dir;
  const QString path = dir.path() + "/s.json";
  ScopedClockOverride clock(kNow);
  // Due means from one hour back to 24 hours ahead, both ends included; the first and last values
  // miss by one millisecond, leaving three of five.
  const QList<qint64> triggers = {kNow - 3'600'001, kNow - 3'600'000, kNow, kNow + 86'400'000, kNow + 86'400'001};
  writeRaw(path, kNow - 604'800'000, triggers);
  EXPECT_EQ(NotificationCache::readDue(path), (QList<qint64>{kNow - 3'600'000, kNow, kNow + 86'400'000}));
  // A schedule is still used at exactly seven days old; one millisecond more and all its triggers
  // are ignored.
  writeRaw(path, kNow - 604'800'001, triggers);
  EXPECT_TRUE(NotificationCache::readDue(path).isEmpty());
}

TEST(NotificationCache, MissingBrokenAndRoundTrip) {
  test::TempDir dir;
  const QString path = dir.path() + "/s.json";
  ScopedClockOverride clock(kNow);
  EXPECT_TRUE(NotificationCache::readDue(path).isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[1,2");
  // Closing flushes the broken text for readDue and lets f be opened again below.
  f.close();
  EXPECT_TRUE(NotificationCache::readDue(path).isEmpty());
  // Equal triggers are not merged: two go in, two are stored and two are due.
  NotificationCache::write(path, {kNow + 5, kNow + 5});
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{\"generated_at\":1700000000000,\"triggers\":[1700000000005,1700000000005]}"));
  EXPECT_EQ(NotificationCache::readDue(path).size(), 2);
}

TEST(RecurringDetector, AmountRangeDayDistanceAndCount) {
  auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); };
  const QDateTime newOnFirst = at(2024, 4, 1);
  struct Case {
    const char* what;
    QDateTime date;
    std::vector<RecurringHistoryEntry> history;
    double amount;
    int count;  // 0 = no match
  };
  // A match needs at least two earlier entries within 20 % of the amount and at most three days of
  // the month away, counted across the month end. From the 28th of March to the 1st is 31 - 28 + 1
  // = 4, so that entry drops out and the one left is not enough; the 29th of January gives 3 and
  // counts. The month length used is the earlier entry's.
  const Case cases[] = {
      {"empty", newOnFirst, {}, 10, 0},
      {"one same", at(2024, 4, 15), {{10, at(2024, 3, 15)}}, 10, 0},
      {"two same", at(2024, 4, 15), {{10, at(2024, 3, 15)}, {10, at(2024, 2, 15)}}, 10, 2},
      {"20 % bounds", at(2024, 4, 15), {{80, at(2024, 3, 15)}, {120, at(2024, 2, 15)}, {120.01, at(2024, 1, 15)}}, 100, 2},
      {"30th and 29th of 31-day months", newOnFirst, {{10, at(2024, 3, 30)}, {10, at(2024, 1, 29)}}, 10, 2},
      {"28th is 4 away", newOnFirst, {{10, at(2024, 3, 28)}, {10, at(2024, 1, 30)}}, 10, 0},
      {"31st against the 2nd", at(2024, 4, 2), {{10, at(2024, 3, 31)}, {10, at(2024, 1, 31)}}, 10, 2},
      {"negative never matches", at(2024, 4, 15), {{-10, at(2024, 3, 15)}, {-10, at(2024, 2, 15)}}, -10, 0},
  };
  for (const Case& c : cases) {
    const auto match = RecurringDetector::detect(c.date, c.history, "Gym Club", c.amount);
    if (c.count == 0) {
      EXPECT_FALSE(match.has_value()) << c.what;
    } else {
      ASSERT_TRUE(match.has_value()) << c.what;
      EXPECT_EQ(match->count, c.count) << c.what;
      EXPECT_EQ(match->name, "Gym Club");
    }
  }
  EXPECT_EQ(RecurringDetector::dayDistance(QDate(2024, 3, 31), 2), 2);
}

TEST(RecurringDetector, Texts) {
  const RecurringMatch match{"Gym Club", 15.49, 3};
  EXPECT_EQ(recurringSheetText(match),
            "We've seen Gym Club ~$15.49 3 times before. Would you like to add it as a recurring bill?");
  EXPECT_EQ(recurringNotificationBody(match), "We've seen Gym Club appear 3 times before at a similar amount.");
  // Trimmed and lower-cased, so names differing only in case or outer spaces share one payload.
  EXPECT_EQ(recurringPayload("  Gym CLUB "), "gym club");
}

TEST(Accountability, MonthKeyAndPreviousMonth) {
  EXPECT_EQ(accountabilityMonthKey(QDate(2025, 3, 9)), "2025-03");
  EXPECT_EQ(previousMonthLabel(QDate(2025, 1, 15)), "December 2024");
  EXPECT_EQ(previousMonthLabel(QDate(2025, 7, 1)), "June 2025");
}

TEST(OptionLabels, KnownAndUnknownValues) {
  EXPECT_EQ(kInvestmentTypeLabel("401k"), "401(k)");
  EXPECT_EQ(kInvestmentTypeLabel("Roth"), "Roth");
  EXPECT_EQ(kLoanTypeLabel("auto"), "Auto / Car Loan");
  EXPECT_EQ(kLoanTypeLabel(""), "");
  ScopedClockOverride clock(kNow);
  // Unreadable date text falls back to the current time, hence the frozen clock.
  EXPECT_EQ(ParsedRecord::fromParsed("A", 1, "not a date", 0.5).date.toMSecsSinceEpoch(), kNow);
  EXPECT_EQ(ParsedRecord::fromParsed("A", 1, "2024-05-06", 0.5).date.date(), QDate(2024, 5, 6));
}

}  // namespace
}  // namespace cw
