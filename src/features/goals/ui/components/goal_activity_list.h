#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <vector>

#include "features/goals/goal_activity_logic.h"

class QListView;

namespace cw {

// Activity rows of several goals as a model; the delegate paints them.
class GoalActivityListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { TitleRole = Qt::UserRole + 1, AmountTextRole, GoalRole, AccountRole, ChipRole };
  explicit GoalActivityListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  void setItems(std::vector<GoalActivityItem> items);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const GoalActivityItem& item(int row) const { return items_[size_t(row)]; }

 private:
  std::vector<GoalActivityItem> items_;
};

// "+$x" or "-$x" of a signed activity amount.
QString goalActivityAmountText(double amount);
// The earmark chip text of a row seen outside any goal page ("For <name>",
// "For another goal"); empty without an earmark.
QString goalActivityChipText(const GoalActivityItem& item);

// The ledger of the all-goals activity: the column strip (DATE, ITEM,
// ACCOUNT, GOAL, AMOUNT) over painted rows, even rows striped. The list is
// as tall as its rows; the page around it scrolls.
class GoalActivityList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 40;
  // No onTap: the rows are not tappable.
  GoalActivityList(std::vector<GoalActivityItem> items, std::function<void(const GoalActivityItem&)> onTap,
                   QWidget* parent = nullptr);
  GoalActivityListModel* model() const { return model_; }
  QListView* view() const { return view_; }
  void tapRow(int row);

 private:
  GoalActivityListModel* model_;
  QListView* view_;
  std::function<void(const GoalActivityItem&)> onTap_;
};

}  // namespace cw
