#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "features/dashboard/home_bento_provider.h"

class QDrag;
class QHBoxLayout;
class QPushButton;

namespace cw {

// One grid tile of the home screen. Outside edit mode it is the tile as it
// is; in edit mode the tile ignores the pointer, an outline and a row of
// controls (move, size, remove) lie over it, a 500-ms press drags it and
// any other tile may be dropped on it.
class BentoTileFrame : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;
  static constexpr int kDragImageWidth = 220;
  static inline const QString kMimeType = QStringLiteral("application/x-coinwren-tile-id");

  struct Actions {
    std::function<void(int step)> move;
    std::function<void(TileSize)> resize;
    std::function<void()> remove;
    std::function<void(const QString& draggedId)> drop;
  };
  // Runs a drag that was set up; the default executes it (which blocks).
  using DragStarter = std::function<void(QDrag*)>;
  static void setDragStarter(DragStarter starter);

  // `makeTile` makes the tile inside the frame (given the frame as its
  // parent), so the tile is not styled again by a move under the frame.
  using TileMaker = std::function<QWidget*(QWidget* parent)>;
  BentoTileFrame(QString tileId, TileSize size, bool editMode, const TileMaker& makeTile, Actions actions,
                 QWidget* parent = nullptr);

  const QString& tileId() const { return tileId_; }
  TileSize size() const { return size_; }
  bool editMode() const { return editMode_; }
  QWidget* tile() const { return tile_; }
  void setSize(TileSize size);
  void setEditMode(bool on);
  void setActions(Actions actions) { actions_ = std::move(actions); }

  // A dragged id this frame takes: any other tile's, in edit mode.
  bool acceptsDrop(const QString& draggedId) const;
  // Calls the drop action when the id is accepted.
  bool handleDrop(const QString& draggedId);
  bool dropHovered() const { return dropHovered_; }
  bool isDragging() const { return dragging_; }

  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void buildControls();
  void refreshControls();
  void placeOverlays();
  void setDropHovered(bool on);
  void startDrag();

  QString tileId_;
  TileSize size_;
  bool editMode_;
  QWidget* tile_ = nullptr;
  Actions actions_;
  QWidget* outline_ = nullptr;
  QWidget* controls_ = nullptr;
  std::vector<std::pair<TileSize, QPushButton*>> sizeButtons_;
  QTimer pressTimer_;
  QPoint pressPos_;
  bool dropHovered_ = false;
  bool dragging_ = false;
};

}  // namespace cw
