/*
 * Turns a vertical drag into a new height share for a sheet. The press records the pointer and the
 * current share; each move passes the starting share plus the distance dragged to setFraction_,
 * unclamped.
 */
#include "shared/widgets/sheet_drag_grip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "shared/widgets/theme.h"

namespace cw {

SheetDragGrip::SheetDragGrip(QWidget* sheet, std::function<double()> fraction, std::function<void(double)> setFraction)
    : QWidget(sheet), fraction_(std::move(fraction)), setFraction_(std::move(setFraction)) {
  setObjectName(QStringLiteral("dragHandle"));
  setFixedHeight(20);
  setCursor(Qt::SizeVerCursor);
}

void SheetDragGrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(appColors().outlineVariant);
  p.drawRoundedRect(QRectF((width() - 36) / 2.0, (height() - 4) / 2.0, 36, 4), 2, 2);
}

void SheetDragGrip::mousePressEvent(QMouseEvent* e) {
  pressY_ = e->globalPosition().y();
  pressFraction_ = fraction_();
  e->accept();
}

void SheetDragGrip::mouseMoveEvent(QMouseEvent* e) {
  const int windowHeight = std::max(1, window()->height());
  // Screen y grows downwards, so dragging up raises the share: from 0.5, 80 pixels up in an
  // 800-pixel window gives 0.6.
  setFraction_(pressFraction_ + (pressY_ - e->globalPosition().y()) / windowHeight);
  e->accept();
}

}  // namespace cw
