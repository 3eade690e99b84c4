#pragma once

#include <QWidget>

#include "features/checkup/checkup_provider.h"
#include "shared/widgets/accessible_parts.h"

class QVBoxLayout;

namespace cw {

class AppDatabase;

// Progress ring of the check-in: done of total in green, the count inside.
class CheckInRing : public QWidget, public SpokenWidget {
  Q_OBJECT
 public:
  CheckInRing(int diameter, int stroke, int done, int total, QWidget* parent = nullptr);
  void setCounts(int done, int total);
  // "3 of 8 steps done", read as a progress bar.
  QString spokenName() const override { return QStringLiteral("%1 of %2 steps done").arg(done_).arg(total_); }
  QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }
  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int diameter_;
  int stroke_;
  int done_;
  int total_;
};

// The dashboard's check-in card: progress, streak, the next step with its
// action, the step list; a tap opens the full checkup. It is where a
// finished run is recorded for the streak.
class DailyCheckInTile : public QWidget {
  Q_OBJECT
 public:
  explicit DailyCheckInTile(AppDatabase& db, QWidget* parent = nullptr);

  const CheckInToday& today() const { return today_; }
  int streak() const { return streak_; }

  void load();
  void openFull();
  void mark(const QString& stepId, bool skip);
  void doAction(const CheckupStep& step);

 Q_SIGNALS:
  void loaded();

 private:
  void rebuild();
  // Today's run, or a new one.
  std::optional<CheckupState> runForAction();
  // Hides the popover or sheet holding the tile while `page` is up.
  void stepAsideFor(QWidget* page);

  AppDatabase& db_;
  CheckInToday today_;
  int streak_ = 0;
  QVBoxLayout* root_ = nullptr;
  QWidget* card_ = nullptr;
};

}  // namespace cw
