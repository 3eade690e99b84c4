/*
 * Wraps one home tile and, in edit mode, takes the pointer away from it to offer moving, sizing,
 * removing and dragging. setEditMode() is the switch that the overlays, the drop target and the
 * long press all depend on. A held press runs from the timer into startDrag(), which sends the
 * tile id as mime data. The frame under the pointer checks that id and hands it to its drop
 * action. Changes to the grid itself are left to the callbacks in Actions.
 */
#include "features/dashboard/ui/bento/bento_tile_frame.h"

#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/theme.h"

namespace cw {

namespace {

// One starter is shared by all frames and is empty until set, in which case startDrag() executes
// the drag itself.
BentoTileFrame::DragStarter& dragStarter() {
  static BentoTileFrame::DragStarter starter;
  return starter;
}

// Paints the edit-mode outline over the tile, and the drop outline while an
// acceptable tile hovers.
class FrameOutline : public QWidget {
 public:
  explicit FrameOutline(QWidget* parent) : QWidget(parent) {
    // The outline covers the whole tile, so without this it would swallow the presses meant for
    // the frame below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  bool hovered = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    QColor edge = appColors().primary;
    if (hovered) {
      p.setPen(QPen(edge, 3));
      // The inset is half the pen width, which keeps the 3 px stroke inside the widget instead of
      // clipped at its edge.
      p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 22, 22);
      return;
    }
    edge.setAlphaF(0.5);
    p.setPen(QPen(edge, 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
  }
};

// Selected wins over danger when both are set.
QString chipStyle(bool selected, bool danger) {
  QString fill = QStringLiteral("#FFFFFF"), ink = QStringLiteral("#424242");
  if (selected) {
    fill = QStringLiteral("#1C1B1F");
    ink = QStringLiteral("#FFFFFF");
  } else if (danger) {
    fill = QStringLiteral("#FDECEA");
    ink = QStringLiteral("#B3261E");
  }
  return QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid #D6D6D6;border-radius:6px;"
                        "font-size:11px;font-weight:700;padding:0px;min-width:22px;max-width:22px;"
                        "min-height:22px;max-height:22px;}")
      .arg(fill, ink);
}

}  // namespace

void BentoTileFrame::setDragStarter(DragStarter starter) { dragStarter() = std::move(starter); }

BentoTileFrame::BentoTileFrame(QString tileId, TileSize size, bool editMode, const TileMaker& makeTile,
                               Actions actions, QWidget* parent)
    : QWidget(parent), tileId_(std::move(tileId)), size_(size), editMode_(!editMode), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("tileFrame_") + tileId_);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  tile_ = makeTile(this);
  col->addWidget(tile_);
  // The outline stays out of the layout because it has to lie over the tile; placeOverlays() sizes
  // it.
  outline_ = new FrameOutline(this);
  // The controls are made when edit mode first turns on: most frames never
  // show them, and their buttons' sheets are costly to style.
  pressTimer_.setSingleShot(true);
  pressTimer_.setInterval(kLongPressMs);
  connect(&pressTimer_, &QTimer::timeout, this, &BentoTileFrame::startDrag);
  // editMode_ starts as the opposite of the wanted mode, so this call passes the no-change check
  // and sets up drops, outline and pointer handling. It must come last, since it uses both tile_
  // and outline_.
  setEditMode(editMode);
}

// Runs at most once per frame, from setEditMode(). The buttons look up actions_ when clicked, so
// callbacks replaced later by setActions() take effect without building the row again.
void BentoTileFrame::buildControls() {
  controls_ = new QWidget(this);
  controls_->setObjectName(QStringLiteral("tileControls"));
  auto* row = new QHBoxLayout(controls_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  const auto add = [&](const QString& glyph, const QString& tip, const char* name, std::function<void()> tap) {
    auto* b = new QPushButton(glyph);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    // Clicking a control leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [tap = std::move(tap)] { tap(); });
    row->addWidget(b);
    return b;
  };
  add(QStringLiteral("\u25C0"), QStringLiteral("Move left"), "tileMoveLeft", [this] {
    if (actions_.move) actions_.move(-1);
  });
  add(QStringLiteral("\u25B6"), QStringLiteral("Move right"), "tileMoveRight", [this] {
    if (actions_.move) actions_.move(1);
  });
  const std::pair<TileSize, const char*> sizes[] = {
      {TileSize::s, "Small"}, {TileSize::m, "Medium"}, {TileSize::l, "Large"}};
  for (const auto& [value, tip] : sizes) {
    const TileSize v = value;
    const QString glyph = tileSizeName(v).toUpper();
    QPushButton* b = add(glyph, QLatin1String(tip), "", [this, v] {
      if (actions_.resize) actions_.resize(v);
    });
    // The loop at the end of this method recognises size buttons by this name prefix and leaves
    // their styling to refreshControls().
    b->setObjectName(QStringLiteral("tileSize") + glyph);
    sizeButtons_.emplace_back(v, b);
  }
  QPushButton* remove = add(QStringLiteral("\u2715"), QStringLiteral("Remove"), "tileRemove", [this] {
    if (actions_.remove) actions_.remove();
  });
  remove->setStyleSheet(chipStyle(false, true));
  // Marks the button so that the loop below does not replace its red style with the plain one.
  remove->setProperty("danger", true);
  for (QPushButton* b : controls_->findChildren<QPushButton*>())
    if (!b->property("danger").toBool() && !b->objectName().startsWith(QLatin1String("tileSize")))
      b->setStyleSheet(chipStyle(false, false));
}

// Does nothing before the controls exist, as the button list is still empty.
void BentoTileFrame::refreshControls() {
  for (const auto& [value, button] : sizeButtons_) {
    const bool selected = value == size_;
    const QVariant was = button->property("selected");
    // On the first pass the property is unset, so each button gets its style once. Later only
    // buttons whose state flips are styled: going from small to large touches two and leaves
    // medium alone.
    if (was.isValid() && was.toBool() == selected) continue;
    button->setProperty("selected", selected);
    button->setStyleSheet(chipStyle(selected, false));
  }
}

// Moves the highlight only; the tile's width on the grid follows the size held in the layout's
// entry.
void BentoTileFrame::setSize(TileSize size) {
  size_ = size;
  refreshControls();
}

void BentoTileFrame::setEditMode(bool on) {
  if (on == editMode_) {
    refreshControls();
    return;
  }
  editMode_ = on;
  if (on && !controls_) buildControls();
  // The tile lets presses fall through to the frame, where the long press is timed, so its own
  // buttons and links do not react while editing.
  tile_->setAttribute(Qt::WA_TransparentForMouseEvents, on);
  setAcceptDrops(on);
  outline_->setVisible(on);
  if (controls_) controls_->setVisible(on);
  if (!on) {
    // A press still being timed must not start a drag after editing ends, and the drop outline
    // must not linger.
    pressTimer_.stop();
    setDropHovered(false);
  }
  refreshControls();
  // Controls that were just built have had no resize event to place them.
  placeOverlays();
}

bool BentoTileFrame::hasHeightForWidth() const { return tile_->hasHeightForWidth(); }

int BentoTileFrame::heightForWidth(int width) const {
  // The frame passes on the tile's own height rule, and falls back to its size hint when it has
  // none.
  if (tile_->hasHeightForWidth()) return tile_->heightForWidth(width);
  return tile_->sizeHint().height();
}

// The raising order matters: the outline goes over the tile, then the controls over the outline.
void BentoTileFrame::placeOverlays() {
  outline_->setGeometry(rect());
  outline_->raise();
  if (!controls_) return;
  // No layout manages the controls, so they must take their own size before their width is used to
  // align them 6 px from the right edge.
  controls_->adjustSize();
  controls_->move(width() - controls_->width() - 6, 6);
  controls_->raise();
}

void BentoTileFrame::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

void BentoTileFrame::mousePressEvent(QMouseEvent* e) {
  if (editMode_ && e->button() == Qt::LeftButton) {
    pressPos_ = e->position().toPoint();
    pressTimer_.start();
    // Accepting the press makes this frame receive the moves and the release that cancel the
    // timer.
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

// The distance is the horizontal plus the vertical part: 7 across and 6 down make 13 and cancel
// the press, while 6 and 6 make 12 and do not.
void BentoTileFrame::mouseMoveEvent(QMouseEvent* e) {
  // A press that wanders before the time is up is no long press.
  if (pressTimer_.isActive() && (e->position().toPoint() - pressPos_).manhattanLength() > 12) pressTimer_.stop();
  QWidget::mouseMoveEvent(e);
}

void BentoTileFrame::mouseReleaseEvent(QMouseEvent* e) {
  pressTimer_.stop();
  QWidget::mouseReleaseEvent(e);
}

bool BentoTileFrame::acceptsDrop(const QString& draggedId) const {
  return editMode_ && !draggedId.isEmpty() && draggedId != tileId_;
}

bool BentoTileFrame::handleDrop(const QString& draggedId) {
  setDropHovered(false);
  // Checked again because dropEvent() calls this later, when edit mode may have ended.
  if (!acceptsDrop(draggedId)) return false;
  if (actions_.drop) actions_.drop(draggedId);
  return true;
}

void BentoTileFrame::setDropHovered(bool on) {
  if (on == dropHovered_) return;
  dropHovered_ = on;
  // The cast holds because the constructor sets outline_ to a FrameOutline and nothing replaces
  // it.
  static_cast<FrameOutline*>(outline_)->hovered = on;
  outline_->update();
}

namespace {
// Missing data or another format gives an empty id, which acceptsDrop() turns down.
QString draggedIdOf(const QMimeData* mime) {
  return mime && mime->hasFormat(BentoTileFrame::kMimeType)
             ? QString::fromUtf8(mime->data(BentoTileFrame::kMimeType))
             : QString();
}
}  // namespace

void BentoTileFrame::dragEnterEvent(QDragEnterEvent* e) {
  if (acceptsDrop(draggedIdOf(e->mimeData()))) {
    setDropHovered(true);
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void BentoTileFrame::dragMoveEvent(QDragMoveEvent* e) {
  if (acceptsDrop(draggedIdOf(e->mimeData())))
    e->acceptProposedAction();
  else
    e->ignore();
}

void BentoTileFrame::dragLeaveEvent(QDragLeaveEvent* e) {
  setDropHovered(false);
  QWidget::dragLeaveEvent(e);
}

void BentoTileFrame::dropEvent(QDropEvent* e) {
  // The action may rebuild the grid: take the id first, accept, then act.
  const QString id = draggedIdOf(e->mimeData());
  if (!acceptsDrop(id)) {
    e->ignore();
    setDropHovered(false);
    return;
  }
  e->acceptProposedAction();
  QPointer<BentoTileFrame> self(this);
  // The drop action runs only after this handler has returned, so a grid rebuilt by it does not
  // delete the frame in the middle of its own event.
  QTimer::singleShot(0, this, [self, id] {
    if (self) self->handleDrop(id);
  });
}

void BentoTileFrame::startDrag() {
  // The drag can run a nested event loop, so dragging_ keeps a second one from starting inside it.
  if (!editMode_ || dragging_) return;
  auto* mime = new QMimeData;
  mime->setData(kMimeType, tileId_.toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // Taken before the ghost effect is set, otherwise the drag image would be faded twice.
  const QPixmap shot = grab();
  if (!shot.isNull() && shot.width() > 0) {
    const QPixmap scaled = shot.scaledToWidth(kDragImageWidth, Qt::SmoothTransformation);
    QPixmap faded(scaled.size());
    // Without the same pixel ratio the copy would not fill the canvas on a scaled display.
    faded.setDevicePixelRatio(scaled.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(0.7);
    p.drawPixmap(0, 0, scaled);
    p.end();
    drag->setPixmap(faded);
    drag->setHotSpot(QPoint(faded.width() / 2, faded.height() / 2));
  }
  // Dims the tile left in the grid while its image follows the pointer.
  auto* ghost = new QGraphicsOpacityEffect(this);
  ghost->setOpacity(0.35);
  setGraphicsEffect(ghost);
  dragging_ = true;
  // The grid may be rebuilt while the drag blocks, which can delete this frame.
  QPointer<BentoTileFrame> self(this);
  if (dragStarter())
    dragStarter()(drag);
  else
    drag->exec(Qt::MoveAction);
  // Once the frame is gone no member may be touched, and the drag, being its child, went with it.
  if (!self) return;
  dragging_ = false;
  // Clearing the effect also deletes it, so ghost must not be used after this.
  setGraphicsEffect(nullptr);
  drag->deleteLater();
}

}  // namespace cw
