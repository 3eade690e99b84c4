/*
 * Draws quest progress as a ring button and opens the quest sheet on a click. One live query feeds
 * it: each delivery is stored, and visibility, size, colour, text and spoken name are all worked
 * out from that stored value. Until the first delivery the button is hidden and asks for no space.
 */
#include "features/quests/ui/quest_ring_overlay.h"

#include <QPainter>

#include "features/quests/ui/quest_widgets.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"

namespace cw {

QuestRingOverlay::QuestRingOverlay(AppDatabase& db, QuestTargets targets, QWidget* parent)
    : QAbstractButton(parent), db_(db), targets_(std::move(targets)) {
  setObjectName(QStringLiteral("QuestRingOverlay"));
  setToolTip(QStringLiteral("Quests"));
  setCursor(Qt::PointingHandCursor);
  setVisible(false);  // no space until there is something to count
  // Presses from assistive technology arrive here too, because spokenPress() calls click().
  connect(this, &QAbstractButton::clicked, this, [this] { openSheet(); });
  // A failing query leaves the ring out; nothing is reported.
  sub_ = db_.dao<QuestDao>().watchProgress([this](const QuestProgress& p) { show(p); },
                                           [](const std::exception&) {});
}

// Takes a new count; it is not QWidget's show(). The count is stored first because sizeHint()
// reads it when the layout asks again. 0 of 0 hides the ring, 0 of 5 shows it.
void QuestRingOverlay::show(const QuestProgress& p) {
  progress_ = p;
  setVisible(p.total > 0);
  // The size hint switches between nothing and the full side, so the layout has to be told.
  updateGeometry();
  update();
}

QColor QuestRingOverlay::ringColor() const {
  const double fraction = progress_ ? progress_->displayFraction() : 0.05;
  return QColor(fraction > 0.05 ? kQuestGreen : kQuestGrey);
}

QString QuestRingOverlay::spokenName() const {
  if (!progress_) return toolTip();
  return toolTip() + QStringLiteral(", %1 of %2 done").arg(progress_->completed).arg(progress_->total);
}

QString QuestRingOverlay::countText() const {
  if (!progress_) return {};
  return QString::number(progress_->completed) + u'/' + QString::number(progress_->total);
}

// minimumSizeHint() forwards here, so a layout can shrink the button to nothing while there is
// nothing to count.
QSize QuestRingOverlay::sizeHint() const {
  if (!progress_ || progress_->total == 0) return {0, 0};
  return {kSide, kSide};
}

ModalOverlay* QuestRingOverlay::openSheet() {
  // Each opening builds a new sheet with a copy of the targets; the button keeps its own for the
  // next one.
  return ModalOverlay::open(this, new QuestListSheet(db_, targets_), OverlayOptions::bottomSheet());
}

void QuestRingOverlay::paintEvent(QPaintEvent*) {
  if (!progress_ || progress_->total == 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Centres the 40-pixel square in whatever size the layout gave: a width of 60 puts its left edge
  // at 10.
  const QRectF square((width() - kSide) / 2.0, (height() - kSide) / 2.0, kSide, kSide);
  if (allDone()) {
    p.setOpacity(0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kQuestGreen));
    p.drawEllipse(square.adjusted(2, 2, -2, -2));
    paintGlyph(p, QRectF(square.center() - QPointF(11, 11), QSizeF(22, 22)), MaterialIcon::Check, Qt::white);
    return;
  }
  const QColor ring = ringColor();
  QColor track = ring;
  track.setAlphaF(0.2f);
  // The 3-pixel pen reaches 1.5 to each side of its line, so an inset of 4.5 leaves 3 pixels free
  // around the stroke.
  const QRectF arc = square.adjusted(4.5, 4.5, -4.5, -4.5);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(track, 3));
  p.drawEllipse(arc);
  p.setPen(QPen(ring, 3, Qt::SolidLine, Qt::FlatCap));
  // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. 90 * 16
  // therefore starts at the top, and the negative span runs clockwise: a fraction of 0.25 gives
  // -1440, a quarter turn.
  p.drawArc(arc, 90 * 16, -int(progress_->displayFraction() * 360 * 16));
  QFont f = font();
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  // Read on the light top bar: white would vanish there.
  p.setPen(appColors().onSurface);
  p.drawText(square, Qt::AlignCenter, countText());
}

}  // namespace cw
