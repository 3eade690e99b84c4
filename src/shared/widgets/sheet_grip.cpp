/*
 * Lets a grip resize its sheet by dragging, and offers a way to have the sheet laid out afresh.
 * The grip measures from the press rather than from the previous move, so limits applied by
 * setFraction_ do not build up as drift over a drag.
 */
#include "shared/widgets/sheet_grip.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "shared/widgets/theme.h"

namespace cw {

DragSheetGrip::DragSheetGrip(QWidget* sheet, std::function<double()> fraction, std::function<void(double)> setFraction)
    : QWidget(sheet), sheet_(sheet), fraction_(std::move(fraction)), setFraction_(std::move(setFraction)) {
  setObjectName(QStringLiteral("dragHandle"));
  setFixedHeight(20);
  setCursor(Qt::SizeVerCursor);
}

void DragSheetGrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(appColors().outlineVariant);
  p.drawRoundedRect(QRectF((width() - 36) / 2.0, (height() - 4) / 2.0, 36, 4), 2, 2);
}

void DragSheetGrip::mousePressEvent(QMouseEvent* e) {
  // Global coordinates, because the grip itself moves as the sheet grows or shrinks.
  startY_ = e->globalPosition().y();
  startFraction_ = fraction_();
  e->accept();
}

void DragSheetGrip::mouseMoveEvent(QMouseEvent* e) {
  const int windowHeight = std::max(1, sheet_->window()->height());
  setFraction_(startFraction_ + (startY_ - e->globalPosition().y()) / windowHeight);
  e->accept();
}

void relayoutSheet(QWidget* sheet) {
  sheet->updateGeometry();
  // The overlay lays its surface out again on this.
  QEvent request(QEvent::LayoutRequest);
  // sendEvent() delivers at once, so the event can live on the stack.
  QCoreApplication::sendEvent(sheet, &request);
}

}  // namespace cw
