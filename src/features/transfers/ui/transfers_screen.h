#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

class QStackedWidget;

namespace cw {

class ModalOverlay;
class TransfersListModel;

// Paints the transfers list: month bands with their totals and one line
// per transfer.
class TransferListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list view: a tap opens a transfer, a long press (or the context
// menu) asks to delete it.
class TransferListView : public QListView {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;
  explicit TransferListView(QWidget* parent = nullptr);
  // What the long-press timer does when it fires.
  void firePendingLongPress();

 Q_SIGNALS:
  void tapped(const QModelIndex& index);
  void longPressed(const QModelIndex& index);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QTimer longPress_;
  QPersistentModelIndex pressed_;
  bool consumed_ = false;
};

// Every logged transfer between the user's own accounts, by month, newest
// first; logs new ones, opens their detail, deletes them.
class TransfersScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TransfersScreen(QWidget* parent = nullptr);
  ~TransfersScreen() override;

  TransfersListModel* model() const { return model_; }
  TransferListView* list() const { return list_; }
  // "loading", "empty" or "list".
  QString shownState() const;
  void openTransferAt(int row);
  ModalOverlay* confirmDeleteAt(int row);
  void openLogForm();

 private:
  void refreshState();

  TransfersListModel* model_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* empty_ = nullptr;
  TransferListView* list_ = nullptr;
};

}  // namespace cw
