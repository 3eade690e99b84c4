#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace cw {

class Preferences;

// Counts the issue reports sent today and this week (weeks start on
// Monday) in the preferences store, so that the report screen can refuse
// more than 3 a day or 8 a week.
class ReportRateLimiter {
 public:
  static constexpr int kDailyLimit = 3;
  static constexpr int kWeeklyLimit = 8;

  struct Counts {
    int daily = 0;
    int weekly = 0;
  };

  explicit ReportRateLimiter(Preferences& preferences) : preferences_(preferences) {}

  Counts counts() const;
  // After a successful upload only.
  void recordSubmission();
  // The refusal the screen shows when a limit is reached, else nullopt.
  std::optional<QString> refusal() const;

  // "YYYY-MM-DD" of the local date now.
  static QString todayKey();
  // The key of the Monday that starts the local week of now.
  static QString weekStartKey();
  static QString dayKey(const QDate& date);

 private:
  int countFor(const QString& dateKey, const QString& countKey, const QString& current) const;
  void bump(const QString& dateKey, const QString& countKey, const QString& current);

  Preferences& preferences_;
};

}  // namespace cw
