/*
 * Paints the quest progress bar and gives quest checks and titles their done or open look. The bar
 * repaints on each new value, while checks and titles take their state from the flag passed in and
 * also carry it in the "questDone" property.
 */
#include "features/quests/ui/quest_widgets.h"

#include <QPainter>
#include <algorithm>

#include "shared/widgets/theme.h"

namespace cw {

QuestBar::QuestBar(int height, QWidget* parent) : QWidget(parent), height_(height) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bar_ = appColors().primary;
  track_ = appColors().surfaceContainerHighest;
}

void QuestBar::setValue(double value, const QColor& bar, const QColor& track) {
  // Out-of-range values are cut to 0..1, so the fill never runs past the track.
  value_ = std::clamp(value, 0.0, 1.0);
  bar_ = bar;
  track_ = track;
  update();
}

void QuestBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF r = rect();
  const qreal radius = r.height() / 2;
  p.setBrush(track_);
  p.drawRoundedRect(r, radius, radius);
  // Without this return, the minimum width below would paint a dot for a value of zero.
  if (value_ <= 0) return;
  p.setBrush(bar_);
  // The fill is at least as wide as it is high, so its rounded ends keep their shape: 0.01 of a
  // bar 400 by 8 would be 4 wide and is drawn 8 wide.
  p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * value_), r.height()), radius, radius);
}

QLabel* makeQuestCheck(bool completed, int px) {
  auto* icon = new QLabel;
  icon->setFixedSize(px, px);
  icon->setPixmap(materialPixmap(completed ? MaterialIcon::CheckCircle : MaterialIcon::RadioButtonUnchecked, px,
                                 completed ? QColor(kQuestGreen) : appColors().outline, icon->devicePixelRatioF()));
  icon->setProperty("questDone", completed);
  return icon;
}

void styleQuestTitle(QLabel* label, bool completed) {
  // setStyleSheet() replaces the label's whole sheet. Colour and decoration are therefore written
  // for both states, and a second call with the other flag fully undoes the first.
  label->setStyleSheet(QStringLiteral("color: %1; text-decoration: %2;")
                           .arg(cssColor(completed ? appColors().outline : appColors().onSurface),
                                completed ? QStringLiteral("line-through") : QStringLiteral("none")));
  label->setProperty("questDone", completed);
}

}  // namespace cw
