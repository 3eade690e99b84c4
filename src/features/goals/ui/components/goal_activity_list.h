#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/accounts/card_activity_logic.h"
#include "features/goals/goal_activity_logic.h"

class QListView;

namespace cw {

// One painted row of a goal activity list: an activity row, or (with
// `milestone` set) the gold line of a milestone the row below crossed.
struct GoalActivityRow {
  GoalActivityItem item;
  std::optional<double> balance;
  std::optional<double> milestone;
  std::optional<double> milestoneAmount;
  std::optional<CardLedgerTint> tint;
  bool striped = false;
  bool isMilestone() const { return milestone.has_value(); }
};

// How the rows are shown: the all-goals view shows the GOAL column, a
// goal's page the FROM / TO text and the running balance.
struct GoalActivityColumns {
  bool showGoal = true;
  bool showBalance = false;
  QString balanceTitle;
  std::optional<QString> pageGoalId;  // "This goal" chips
  bool header = true;
};

// Activity rows as a model; the delegate paints them.
class GoalActivityListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    TitleRole = Qt::UserRole + 1,
    AmountTextRole,
    GoalRole,
    AccountRole,
    ChipRole,
    BalanceTextRole,
    FromToRole,
    StripedRole,
    SelectedRole,
    MilestoneTextRole,
  };
  explicit GoalActivityListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  void setItems(std::vector<GoalActivityItem> items);  // striped at even rows
  void setRows(std::vector<GoalActivityRow> rows);
  void setColumns(GoalActivityColumns columns) { columns_ = std::move(columns); }
  void setSelectedId(std::optional<QString> id) { selectedId_ = std::move(id); }
  const GoalActivityColumns& columns() const { return columns_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const GoalActivityItem& item(int row) const { return rows_[size_t(row)].item; }
  const GoalActivityRow& row(int row) const { return rows_[size_t(row)]; }
  bool isSelected(int row) const;

 private:
  std::vector<GoalActivityRow> rows_;
  GoalActivityColumns columns_;
  std::optional<QString> selectedId_;
};

// "+$x" or "-$x" of a signed activity amount.
QString goalActivityAmountText(double amount);
// The earmark chip text of a row ("This goal" on that goal's own page,
// "For <name>", "For another goal"); empty without an earmark.
QString goalActivityChipText(const GoalActivityItem& item, const std::optional<QString>& pageGoalId = std::nullopt);
// "★ 50% reached · Mar 4 · $500.00"
QString goalMilestoneText(const GoalActivityRow& row);

// A goal activity ledger: the column strip over painted rows. The list is
// as tall as its rows; the page around it scrolls.
class GoalActivityList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 40;
  static constexpr int kMilestoneHeight = 28;
  // No onTap: the rows are not tappable. Rows striped at even positions.
  GoalActivityList(std::vector<GoalActivityItem> items, std::function<void(const GoalActivityItem&)> onTap,
                   QWidget* parent = nullptr);
  GoalActivityList(std::vector<GoalActivityRow> rows, GoalActivityColumns columns,
                   std::optional<QString> selectedId, std::function<void(const GoalActivityItem&)> onTap,
                   QWidget* parent = nullptr);
  GoalActivityListModel* model() const { return model_; }
  QListView* view() const { return view_; }
  void tapRow(int row);

 private:
  GoalActivityListModel* model_;
  QListView* view_;
  std::function<void(const GoalActivityItem&)> onTap_;
};

// The activity tab of one goal's page: SCHEDULED, PENDING and POSTED
// sections with one stripe count running through them, milestone lines
// among the posted rows, and the running balance.
class GoalActivityLedger : public QWidget {
  Q_OBJECT
 public:
  GoalActivityLedger(const GoalLedger& ledger, const QString& goalId, std::optional<QString> selectedId,
                     std::function<void(const GoalActivityItem&)> onTap, const QString& emptyText,
                     const QString& balanceTitle, QWidget* parent = nullptr);
  // The section lists, top to bottom (none for an empty ledger).
  const std::vector<GoalActivityList*>& sections() const { return sections_; }

 private:
  std::vector<GoalActivityList*> sections_;
};

}  // namespace cw
