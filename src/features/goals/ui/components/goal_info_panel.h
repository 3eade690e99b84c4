#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace cw {

class GoalPageProvider;
struct GoalLedger;

// The value of a milestone row at fraction f: the day the ledger shows it
// was first crossed, "Reached" when reached without such a line, else the
// projected month ("~Mon YYYY") or "--".
QString goalMilestoneValue(const GoalPageProvider& provider, double f);
// "Keeps its share" for "lock", else "Releases its share".
QString goalCompletionLabel(const QString& mode);

// "Goal details": settings, milestones, auto-transfers, complete / reopen
// and archive. Keeps no state; rebuilt with the page. onArchived runs only
// after the archive succeeded.
class GoalInfoPanel : public QWidget {
  Q_OBJECT
 public:
  GoalInfoPanel(GoalPageProvider& provider, std::function<void()> onClose, std::function<void()> onArchived,
                QWidget* parent = nullptr);
  // Asks first, then archives.
  void archive();
  void toggleComplete();

 private:
  GoalPageProvider& provider_;
  std::function<void()> onClose_;
  std::function<void()> onArchived_;
};

}  // namespace cw
