#pragma once

#include <QPushButton>
#include <QSet>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/subscriptions_table.h"
#include "features/subscriptions/subscriptions_list_logic.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"

class QToolButton;
class QVBoxLayout;

namespace cw {

class SlidableListTile;
class SubscriptionsDao;

// One subscription of the list as a button: the leading icon, the name (and
// the utility badge), the subtitle, the reminder bell and the chevron.
// Painted over the button's own background, laid out as its labels were: a
// list's tiles were eight widgets each, all styled by the sheet.
class SubscriptionTile : public QPushButton {
  Q_OBJECT
 public:
  SubscriptionTile(const SubscriptionRow& row, bool paid, QWidget* parent = nullptr);
  ~SubscriptionTile() override;
  QString name() const;
  QString subtitle() const;
  bool showsBell() const { return bell_ != nullptr; }
  // Where the name and the subtitle are drawn.
  QRect nameRect() const;
  QRect subtitleRect() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor leadFill_;
  QColor leadInk_;
  MaterialIcon leadGlyph_ = MaterialIcon::Autorenew;
  PaintedText name_;
  PaintedText subtitle_;
  PaintedPartItem* lead_ = nullptr;
  PaintedPartItem* nameItem_ = nullptr;
  PaintedPartItem* subtitleItem_ = nullptr;
  PaintedPartItem* bell_ = nullptr;
  PaintedPartItem* chevron_ = nullptr;
};

// The subscriptions list: this month's overview, the active rows, the
// paused ones folded away, sorting, hide with undo and the add form.
class ManageSubscriptionsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ManageSubscriptionsScreen(QWidget* parent = nullptr);
  ~ManageSubscriptionsScreen() override;

  bool isLoading() const { return loading_; }
  SubSort sortKey() const { return sortKey_; }
  bool ascending() const { return ascending_; }
  void chooseSort(SubSort key);
  const QSet<QString>& paidIds() const { return paid_; }
  // Names of the rows shown, active first, top to bottom.
  QStringList activeNames() const;
  QStringList pausedNames() const;
  void setPausedExpanded(bool expanded);
  void openAdd();
  void hideWithUndo(const SubscriptionRow& row);

 private:
  void deliver(const std::vector<SubscriptionRow>& rows);
  void rebuild();
  // Fills the list's body, already in the screen.
  void buildBody(QWidget* outer);
  void refreshSortMenu();

  std::unique_ptr<SubscriptionsDao> dao_;
  Subscription sub_;
  bool loading_ = true;
  std::vector<SubscriptionRow> rows_;
  QSet<QString> paid_;
  SubSort sortKey_ = SubSort::name;
  bool ascending_ = true;
  bool pausedExpanded_ = false;
  QToolButton* sortButton_ = nullptr;
  QVBoxLayout* bodyHolder_ = nullptr;
  QWidget* body_ = nullptr;
  std::vector<SlidableListTile*> activeTiles_;
  std::vector<SlidableListTile*> pausedTiles_;
};

}  // namespace cw
