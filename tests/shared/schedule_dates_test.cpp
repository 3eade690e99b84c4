#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "qt_print.h"

#include "core/schedule/schedule_dates.h"
#include "support/local_time.h"

using namespace cw;
using test::local;

TEST(ScheduleDates, DaysInMonth) {
  const std::tuple<int, int, int> cases[] = {{2024, 2, 29},  {2023, 2, 28},  {2024, 12, 31}, {2025, 4, 30},
                                             {2000, 2, 29},  {1900, 2, 28},  {2025, 13, 31}, {2025, 0, 31},
                                             {2025, 14, 28}, {2024, -10, 28}};
  for (const auto& [y, m, days] : cases) EXPECT_EQ(daysInMonth(y, m), days) << y << "-" << m;
}

TEST(ScheduleDates, ClampedDay) {
  EXPECT_EQ(clampedDay(2024, 2, 31), local(2024, 2, 29));
  EXPECT_EQ(clampedDay(2025, 2, 31), local(2025, 2, 28));
  EXPECT_EQ(clampedDay(2025, 4, 31), local(2025, 4, 30));
  EXPECT_EQ(clampedDay(2025, 4, 0), local(2025, 4, 1));
  EXPECT_EQ(clampedDay(2025, 4, -5), local(2025, 4, 1));
  EXPECT_EQ(clampedDay(2025, 3, 9), local(2025, 3, 9));  // the spring change day, at midnight
  EXPECT_EQ(clampedDay(2025, 13, 15), local(2026, 1, 15));
}

TEST(ScheduleDates, WeekdaysInMonth) {
  // June 2025 starts on a Sunday.
  EXPECT_EQ(weekdaysInMonth(2025, 6, 7), (QList<QDateTime>{local(2025, 6, 1), local(2025, 6, 8), local(2025, 6, 15),
                                                           local(2025, 6, 22), local(2025, 6, 29)}));
  EXPECT_EQ(weekdaysInMonth(2025, 11, 7).size(), 5);  // 2, 9, 16, 23, 30 across the autumn change
  EXPECT_EQ(weekdaysInMonth(2025, 11, 7).first(), local(2025, 11, 2));
  EXPECT_EQ(weekdaysInMonth(2025, 2, 1).size(), 4);
  EXPECT_TRUE(weekdaysInMonth(2025, 6, 0).isEmpty());
  EXPECT_TRUE(weekdaysInMonth(2025, 6, 8).isEmpty());
}

TEST(ScheduleDates, TransferDatesInMonth) {
  struct Case {
    const char* name;
    std::optional<int> weekday;
    int day;
    const char* frequency;
    int month;
    std::optional<int> monthOfYear;
    QList<QDateTime> expected;
  };
  const QList<QDateTime> juneSundays{local(2025, 6, 1), local(2025, 6, 8), local(2025, 6, 15), local(2025, 6, 22),
                                     local(2025, 6, 29)};
  const Case cases[] = {
      {"weekly weekday 0 is Sunday", 0, 1, "weekly", 6, std::nullopt, juneSundays},
      {"weekly weekday 7", 7, 1, "weekly", 6, std::nullopt, juneSundays},
      {"weekly without a weekday", std::nullopt, 1, "weekly", 6, std::nullopt, {}},
      {"weekly weekday 9", 9, 1, "weekly", 6, std::nullopt, {}},
      {"yearly in its month", std::nullopt, 31, "yearly", 6, 6, {local(2025, 6, 30)}},
      {"yearly in another month", std::nullopt, 15, "yearly", 7, 6, {}},
      {"yearly without a month", std::nullopt, 15, "yearly", 6, std::nullopt, {}},
      {"daily", 1, 15, "daily", 6, std::nullopt, {}},
      {"monthly", std::nullopt, 31, "monthly", 6, std::nullopt, {local(2025, 6, 30)}},
      {"other text is monthly", std::nullopt, 10, "biweekly", 6, std::nullopt, {local(2025, 6, 10)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(transferDatesInMonth(c.weekday, c.day, QString::fromLatin1(c.frequency), c.month, c.monthOfYear, 2025),
              c.expected)
        << c.name;
  }
}

TEST(ScheduleDates, NearestOccurrence) {
  using namespace std::chrono;
  EXPECT_EQ(transferMatchWindow("weekly"), duration_cast<milliseconds>(days(3)));
  EXPECT_EQ(transferMatchWindow("monthly"), duration_cast<milliseconds>(days(7)));
  EXPECT_EQ(transferMatchWindow(""), duration_cast<milliseconds>(days(7)));

  const milliseconds week = duration_cast<milliseconds>(days(7));
  const QDateTime target = local(2025, 6, 15, 12);
  // Equally far: the first listed wins.
  EXPECT_EQ(nearestOccurrence({local(2025, 6, 17), local(2025, 6, 14)}, target, week), local(2025, 6, 17));
  EXPECT_EQ(nearestOccurrence({local(2025, 6, 14), local(2025, 6, 17)}, target, week), local(2025, 6, 14));
  EXPECT_EQ(nearestOccurrence({local(2025, 6, 1), local(2025, 6, 16)}, target, week), local(2025, 6, 16));
  // Exactly one window away still qualifies; a millisecond more does not.
  const QDateTime edge = target.addMSecs(week.count());
  EXPECT_EQ(nearestOccurrence({edge}, target, week), edge);
  EXPECT_EQ(nearestOccurrence({edge.addMSecs(1)}, target, week), std::nullopt);
  EXPECT_EQ(nearestOccurrence({}, target, week), std::nullopt);
}

TEST(ScheduleDates, DayStart) {
  EXPECT_EQ(dayStart(local(2025, 3, 9, 15, 30)), local(2025, 3, 9));
  EXPECT_EQ(dayStart(local(2025, 11, 2, 23, 59)), local(2025, 11, 2));
  EXPECT_EQ(dayStart(QDateTime(QDate(2025, 1, 5), QTime(3, 0), Qt::UTC)), local(2025, 1, 4));
}

namespace {

// Holds `differs` (what differs at a moment, empty where the C library's
// conversion and Qt's agree) at every moment in zones with daylight-saving
// changes at midnight, half-hour and negative ones, a skipped day and odd
// offsets; TZ is put back after.
void expectAgreementInEachZone(const std::vector<qint64>& moments, const std::function<std::string(qint64)>& differs) {
  const char* zones[] = {"America/New_York", "America/Sao_Paulo", "Australia/Lord_Howe", "Europe/Dublin",
                         "Asia/Kathmandu",   "Pacific/Apia",      "UTC"};
  const QByteArray before = qgetenv("TZ");
  for (const char* zone : zones) {
    qputenv("TZ", zone);
    tzset();
    int differing = 0;
    for (const qint64 ms : moments)
      if (const std::string what = differs(ms); !what.empty() && ++differing <= 3)
        ADD_FAILURE() << zone << " at " << ms << ": " << what;
    EXPECT_EQ(differing, 0) << zone;
  }
  qputenv("TZ", before);
  tzset();
}

qint64 utcMs(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch(); }

constexpr qint64 kHour = 3'600'000;

}  // namespace

// The end of a local day read from the C library's conversion is where Qt's
// next local day starts (a day whose midnight is skipped, a skipped day),
// before 1970 and far ahead.
TEST(ScheduleDates, EndOfLocalDayIsTheStartOfQtsNextLocalDayLessOne) {
  std::vector<qint64> moments;
  // Every two hours and a millisecond before, in years of each kind of change.
  for (const int year : {1969, 1985, 2011, 2018, 2024, 2038})
    for (qint64 t = utcMs(year, 1, 1); t < utcMs(year + 1, 1, 1); t += 2 * kHour) moments.insert(moments.end(), {t - 1, t});
  expectAgreementInEachZone(moments, [](qint64 ms) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    QDateTime next = localMidnight(day.addDays(1));
    if (!next.isValid()) next = localMidnight(day.addDays(2));  // a skipped day has no start
    const qint64 qt = next.toMSecsSinceEpoch() - 1;
    return endOfLocalDay(ms) == qt ? std::string()
                                   : std::to_string(endOfLocalDay(ms)) + " where Qt says " + std::to_string(qt);
  });
}

// The C library's own conversion gives the date Qt's local time gives,
// before 1970 and far ahead.
TEST(ScheduleDates, LocalDateIsQtsLocalDate) {
  std::vector<qint64> moments;
  // Every six hours and a millisecond either side, 1969 to 2045.
  for (qint64 t = utcMs(1969, 6, 1); t < utcMs(2045, 1, 1); t += 6 * kHour) moments.insert(moments.end(), {t - 1, t, t + 1});
  // Every quarter hour (the odd offsets' midnights) in some years.
  for (const int year : {1970, 1985, 2011, 2024, 2037, 2038})
    for (qint64 t = utcMs(year, 1, 1) - 1; t < utcMs(year + 1, 1, 1); t += kHour / 4)
      moments.insert(moments.end(), {t, t + 1, t + 2});
  expectAgreementInEachZone(moments, [](qint64 ms) {
    const QDate qt = QDateTime::fromMSecsSinceEpoch(ms).date();
    return localDate(ms) == qt ? std::string()
                               : localDate(ms).toString(Qt::ISODate).toStdString() + " where Qt says " +
                                     qt.toString(Qt::ISODate).toStdString();
  });
}
