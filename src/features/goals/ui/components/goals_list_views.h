#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "features/accounts/ui/components/account_list_parts.h"
#include "features/goals/goals_list_provider.h"
#include "shared/widgets/painted_part.h"

class QBoxLayout;
class QLabel;
class QLayoutItem;
class QMenu;
class QVBoxLayout;

namespace cw {

// The goal colour when a goal has no category colour of its own.
inline constexpr QRgb kDefaultGoalColor = 0xFF2E7D32;
// The pace line of a goal that is behind.
inline constexpr QRgb kGoalBehindColor = 0xFF7A4D00;
// Tiles of the goals list are this wide.
inline constexpr int kGoalTileWidth = 280;

// The colour of the goal's category (by slug), else the default green.
QColor goalColor(const GoalsListProvider& provider, const FinanceGoal& goal);
QColor goalColorIn(const std::map<QString, SavingsGoalCategory>& categories, const FinanceGoal& goal);
// "Reached", "On track", "Needs $x/mo" or "No date".
QString goalPaceLabel(const GoalsListProvider& provider, const GoalWithProgress& goal);
// The funding account's name, "Goal account" without one, "No account yet".
QString goalAccountText(const GoalWithProgress& goal);
// Whole percent of current over target limited to 0..100; 0 without a
// positive target.
int goalPercent(double current, double target);

// A labelled figure of the summary strips (at least 140 wide), painted
// whole: as a frame with two labels it was three widgets styled each.
class GoalStatTile : public QWidget {
  Q_OBJECT
 public:
  GoalStatTile(const QString& label, const QString& value, QWidget* parent = nullptr);
  QString label() const { return label_; }
  QString value() const { return value_; }
  QFont labelFont() const { return labelFont_; }
  QFont valueFont() const { return valueFont_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString label_;
  QString value_;
  QFont labelFont_;
  QFont valueFont_;
  QSize labelSize_;
  QSize valueSize_;
};

// The vertical-dots menu of one goal: Open, Edit, Mark complete or Reopen,
// Archive (at once, no confirmation). Failures are logged and said.
class GoalRowMenu : public QToolButton {
  Q_OBJECT
 public:
  GoalRowMenu(GoalsListProvider& provider, FinanceGoal goal, QWidget* parent = nullptr);
  // The item values shown, in order ("open", "edit", "complete" | "reopen", "archive").
  QStringList values();
  QStringList labels();
  void choose(const QString& value);
  QMenu* popupMenu();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  GoalsListProvider& provider_;
  FinanceGoal goal_;
  // Made when first opened or asked for: a list builds one per goal.
  QMenu* menu_ = nullptr;
};

// One goal tile: a 48-pixel progress ring with the whole percent in its
// middle, the name, the account, the amounts, the pace line and the menu.
// Painted whole and laid out as its card, ring and labels were (a wrapped
// line asks for the room its label asked for): a page of tiles was seven
// styled widgets a tile.
class GoalListTile : public TapArea {
  Q_OBJECT
 public:
  GoalListTile(GoalsListProvider& provider, const GoalWithProgress& goal, QWidget* parent = nullptr);
  ~GoalListTile() override;
  const QString& goalId() const { return goalId_; }
  QString name() const { return texts_[kName].text; }
  QString accountText() const { return texts_[kAccount].text; }
  QString amountsText() const { return texts_[kAmounts].text; }
  QString paceText() const { return texts_[kPace].text; }
  QColor paceColor() const { return texts_[kPace].ink; }
  // The whole percent the ring shows ("71%").
  QString ringText() const;
  QColor ringColor() const { return ringColor_; }
  GoalRowMenu* menu() const { return menu_; }
  // Where each part sits, for the tests.
  QRect ringRect() const;
  QRect textRect(int part) const;
  enum Part { kName, kAccount, kAmounts, kPace, kPartCount };

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Its name, the ring's percent, the account, the amounts and the pace.
  QString spokenName() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Reached by Tab, opened with Enter or Space.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  struct Text {
    QString text;
    QFont font;
    QColor ink;
    bool wraps = false;
    QLayoutItem* item = nullptr;
    PaintedText line;  // a one-line text, laid out once for every paint
  };
  QString goalId_;
  double fraction_;
  QColor ringColor_;
  Text texts_[kPartCount];
  QLayoutItem* ring_ = nullptr;
  GoalRowMenu* menu_ = nullptr;
  std::unique_ptr<QBoxLayout> layout_;
};

// The open goals as 280-wide tiles that wrap.
class GoalsTilesView : public QWidget {
  Q_OBJECT
 public:
  explicit GoalsTilesView(GoalsListProvider& provider, QWidget* parent = nullptr);
  std::vector<GoalListTile*> tiles() const;
};

// The column strip of the goal tables.
QWidget* makeGoalsTableHeader();

// One table row; without progress (a completed goal) the account and the
// need read "--".
class GoalTableRow : public TapArea {
  Q_OBJECT
 public:
  GoalTableRow(GoalsListProvider& provider, const FinanceGoal& goal, double current,
               const std::optional<GoalWithProgress>& progress, bool striped, QWidget* parent = nullptr);
  const QString& goalId() const { return goalId_; }
  bool striped() const { return striped_; }
  // The cell texts left to right.
  QStringList cells() const;
  bool nameStruck() const;

 private:
  QString goalId_;
  bool striped_;
  std::vector<QLabel*> cells_;
};

// A card with the header and one row per goal (given, else every open goal).
class GoalsTableView : public QWidget {
  Q_OBJECT
 public:
  GoalsTableView(GoalsListProvider& provider, std::optional<std::vector<GoalWithProgress>> goals = std::nullopt,
                 QWidget* parent = nullptr);
  std::vector<GoalTableRow*> rows() const;
};

// "Completed · n": a collapsed card of the completed goals; nothing when
// there are none.
class CompletedGoalsGroup : public QWidget {
  Q_OBJECT
 public:
  explicit CompletedGoalsGroup(GoalsListProvider& provider, QWidget* parent = nullptr);
  bool expanded() const { return expanded_; }
  void setExpanded(bool on);
  QString title() const;
  std::vector<GoalTableRow*> rows() const;

 Q_SIGNALS:
  void expandedChanged(bool expanded);

 private:
  bool expanded_ = false;
  QToolButton* toggle_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace cw
