/*
 * Shows the drafts as a column of tiles, or a hint box when there are none, and reports what the
 * user wants through the Actions callbacks. It does not change the drafts itself: the owner does
 * that and passes the new list to setDrafts(), which rebuilds the tiles. Dragging runs through
 * eventFilter() on the tiles' handles: a press starts it, moves shift the tile within the layout,
 * and the release goes to endDrag(), which reports old and new position. dragFrom_ and dragAt_
 * hold that state and are -1 when nothing is dragged.
 */
#include "features/income/ui/components/allocations_section.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/income/ui/components/alloc_tile.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

AllocationsSection::AllocationsSection(const std::vector<AllocDraft>& drafts, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("allocationsSection"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(makeSectionLabel(QStringLiteral("Allocations")), 1, Qt::AlignVCenter);
  add_ = makeButton(QStringLiteral("Add"), ButtonVariant::Text);
  add_->setObjectName(QStringLiteral("addAllocation"));
  add_->setIcon(materialIcon(MaterialIcon::Add, c.primary));
  add_->setIconSize(QSize(18, 18));
  connect(add_, &QPushButton::clicked, this, [this] {
    if (actions_.add) actions_.add();
  });
  head->addWidget(add_);
  column->addLayout(head);
  column->addWidget(makeWrappedLabel(
      QStringLiteral("Define where your paycheck goes: taxes, 401k, HSA, direct deposit splits, etc."),
      TextRole::BodySmall, true));

  auto* box = new CardFrame;
  box->setObjectName(QStringLiteral("allocationsEmpty"));
  box->setRadius(12);
  box->setFill(Qt::transparent);
  box->setBorder(c.outlineVariant, 1);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(16, 20, 16, 20);
  QLabel* none = makeWrappedLabel(QStringLiteral("No allocations yet. Tap \"Add\" to add one."), TextRole::BodyMedium,
                                  true);
  none->setAlignment(Qt::AlignCenter);
  boxLayout->addWidget(none);
  empty_ = box;
  column->addWidget(empty_);

  list_ = new QWidget;
  list_->setObjectName(QStringLiteral("allocationsList"));
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(8);
  column->addWidget(list_);
  // Comes last because it fills the list's layout and switches between the hint box and the list,
  // which must exist by then.
  setDrafts(drafts);
}

void AllocationsSection::setDrafts(const std::vector<AllocDraft>& drafts) {
  // A running drag is dropped without reporting it, and before the tiles go, since dragFrom_ is an
  // index into the old tiles_.
  endDrag(false);
  for (const QPointer<AllocTile>& t : tiles_) {
    if (!t) continue;
    // Out of the tree at once: a slot of one of its buttons may be running.
    t->hide();
    t->setParent(nullptr);
    t->deleteLater();
  }
  tiles_.clear();
  for (int i = 0; i < int(drafts.size()); ++i) {
    auto* tile = new AllocTile(
        drafts[size_t(i)],
        [this, i] {
          if (actions_.edit) actions_.edit(i);
        },
        [this, i] {
          if (actions_.remove) actions_.remove(i);
        });
    tile->setProperty("draftIndex", i);
    // Sends the handle's mouse and key events through eventFilter() of this section first.
    tile->dragHandle()->installEventFilter(this);
    listLayout_->addWidget(tile);
    tiles_.emplace_back(tile);
  }
  empty_->setVisible(drafts.empty());
  list_->setVisible(!drafts.empty());
}

// In draft order even during a drag, because moving a tile changes the layout and not tiles_.
QList<AllocTile*> AllocationsSection::tiles() const {
  QList<AllocTile*> out;
  for (const QPointer<AllocTile>& t : tiles_)
    if (t) out << t.data();
  return out;
}

// An index outside the list is ignored, so a caller may pass one that a removal has made stale.
void AllocationsSection::focusHandle(int index) {
  if (index >= 0 && index < int(tiles_.size()) && tiles_[size_t(index)])
    tiles_[size_t(index)]->dragHandle()->setFocus(Qt::OtherFocusReason);
}

int AllocationsSection::indexOfHandle(const QObject* handle) const {
  for (int i = 0; i < int(tiles_.size()); ++i)
    if (tiles_[size_t(i)] && tiles_[size_t(i)]->dragHandle() == handle) return i;
  return -1;
}

// The place the dragged tile takes for a pointer at `y` (list coordinates):
// after every other tile whose middle lies above the pointer.
int AllocationsSection::dropIndexAt(int y) const {
  // Needs a running drag, as dragFrom_ indexes tiles_. With middles at 24, 82 and 140 and the
  // first tile dragged, a pointer at 100 has passed only the middle at 82, so the result is 1.
  int index = 0;
  for (int i = 0; i < listLayout_->count(); ++i) {
    QWidget* w = listLayout_->itemAt(i)->widget();
    if (!w || w == tiles_[size_t(dragFrom_)].data()) continue;
    if (w->geometry().center().y() < y) ++index;
  }
  return index;
}

void AllocationsSection::endDrag(bool commit) {
  if (dragFrom_ < 0) return;
  const int from = dragFrom_;
  const int to = dragAt_;
  if (tiles_[size_t(from)]) tiles_[size_t(from)]->setLifted(false);
  // Cleared before the callback, which may lead to setDrafts() and so back into this method; the
  // second call then returns at once. The copies above keep the two positions for the report.
  dragFrom_ = dragAt_ = -1;
  // A press and release without a move leaves both positions equal and reports nothing.
  if (commit && from != to && actions_.reorder) actions_.reorder(from, to);
}

bool AllocationsSection::eventFilter(QObject* watched, QEvent* event) {
  const int index = indexOfHandle(watched);
  if (index < 0) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      dragFrom_ = dragAt_ = index;
      tiles_[size_t(index)]->setLifted(true);
      return true;
    }
    case QEvent::MouseMove: {
      if (dragFrom_ < 0) break;
      const auto* e = static_cast<QMouseEvent*>(event);
      // Global coordinates are used because the handle moves along with its tile, so a position
      // relative to it would shift with each step.
      const int y = list_->mapFromGlobal(e->globalPosition().toPoint()).y();
      const int at = std::clamp(dropIndexAt(y), 0, int(tiles_.size()) - 1);
      if (at != dragAt_) {
        // The tile follows the pointer; the drafts change only on release.
        listLayout_->removeWidget(tiles_[size_t(dragFrom_)]);
        listLayout_->insertWidget(at, tiles_[size_t(dragFrom_)]);
        // Lays the tiles out now, so the next move is measured against their new places and not
        // the old ones.
        listLayout_->activate();
        dragAt_ = at;
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (dragFrom_ < 0) break;
      endDrag(true);
      return true;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Other keys give -1, and so does Up on the first tile; Down on the last gives the tile
      // count. The range check below turns them all away.
      const int to = key == Qt::Key_Up ? index - 1 : key == Qt::Key_Down ? index + 1 : -1;
      if (to < 0 || to >= int(tiles_.size())) break;
      if (actions_.reorder) actions_.reorder(index, to);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace cw
