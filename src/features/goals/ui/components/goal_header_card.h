#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "features/investments/ui/account_page/components/investment_page_header.h"
#include "shared/widgets/accessible_parts.h"

class QDate;

namespace cw {

class GoalPageProvider;

// The goal's colour: its category's, else green.
QColor goalColor(const GoalPageProvider& provider);
// "High", "Medium", or "Low" for any other value.
QString goalPriorityLabel(int priority);
// "No account yet", or "Saving into X" with the kind and, on a shared
// account, the priority.
QString goalAccountLine(const GoalPageProvider& provider);

struct GoalChipSpec {
  QString label;
  InvChipTone tone = InvChipTone::mute;
  bool action = false;  // opens the goal form to pick an account
  bool operator==(const GoalChipSpec&) const = default;
};
std::vector<GoalChipSpec> goalHeaderChips(const GoalPageProvider& provider);

// The four labels under the milestone bar at progress `pct` (0..1).
std::vector<QString> goalMilestoneLabels(double pct, const std::optional<QDate>& finishDate);

// target − saved = to go [· needed / month] · avg last 6 mo.
std::vector<InvMathItem> goalMathItems(const GoalPageProvider& provider);

// The painted bar with the milestone dividers.
class GoalMilestoneTrack : public QWidget {
  Q_OBJECT
 public:
  GoalMilestoneTrack(double pct, QColor color, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {200, 12}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double pct_;
  QColor color_;
};

// The progress ring with the percentage in its centre.
class GoalProgressRing : public QWidget, public SpokenWidget {
  Q_OBJECT
 public:
  GoalProgressRing(double pct, QColor color, QWidget* parent = nullptr);
  QString text() const;
  // "72% saved", read as a progress bar.
  QString spokenName() const override { return text() + QStringLiteral(" saved"); }
  QAccessible::Role spokenRole() const override { return QAccessible::ProgressBar; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double pct_;
  QColor color_;
};

// The summary card at the top of a goal's page; built once the goal is
// known, rebuilt by the page on every change.
class GoalHeaderCard : public QFrame {
  Q_OBJECT
 public:
  explicit GoalHeaderCard(const GoalPageProvider& provider, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
};

}  // namespace cw
