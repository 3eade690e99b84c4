#include "shared/widgets/painted_part.h"

#include <QFontMetrics>

namespace cw {

QSize PaintedPartItem::maximumSize() const {
  const Qt::Alignment a = alignment();
  return {a & Qt::AlignHorizontal_Mask ? hint_.width() : QWIDGETSIZE_MAX,
          a & Qt::AlignVertical_Mask ? hint_.height() : QWIDGETSIZE_MAX};
}

void PaintedPartItem::setGeometry(const QRect& r) {
  QRect g = r;
  const Qt::Alignment a = alignment();
  if (a & Qt::AlignVertical_Mask && r.height() > hint_.height()) {
    g.setHeight(hint_.height());
    if (a & Qt::AlignVCenter) g.moveTop(r.y() + (r.height() - hint_.height()) / 2);
    else if (a & Qt::AlignBottom) g.moveBottom(r.bottom());
  }
  if (a & Qt::AlignHorizontal_Mask && r.width() > hint_.width()) {
    g.setWidth(hint_.width());
    if (a & Qt::AlignHCenter) g.moveLeft(r.x() + (r.width() - hint_.width()) / 2);
    else if (a & Qt::AlignRight) g.moveRight(r.right());
  }
  rect_ = g;
}

QSize PaintedText::labelSize(const QMargins& margins) const {
  const QFontMetrics fm(face);
  const QRect br = fm.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, value);
  return br.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QRect PaintedText::centredIn(const QRect& box) const {
  const QSize hint = labelSize();
  return {box.x() + (box.width() - hint.width()) / 2, box.y() + (box.height() - hint.height()) / 2, hint.width(),
          hint.height()};
}

void PaintedText::paint(QPainter& p, const QRect& r, const QColor& fallback, int flags, bool elide) const {
  if (laidFor_.isNull() || (elide && elidedAt_ != r.width())) {
    laidFor_ = elide ? QFontMetrics(face).elidedText(value, Qt::ElideRight, r.width()) : value;
    if (laidFor_.isNull()) laidFor_ = QStringLiteral("");
    elidedAt_ = elide ? r.width() : -1;
    laidOut_ = QStaticText(laidFor_);
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.prepare(QTransform(), face);
    const QFontMetricsF fm(face);
    advance_ = fm.horizontalAdvance(laidFor_);
    // A label centres its line's height (the laid-out size is rounded up).
    height_ = fm.height();
  }
  if (laidFor_.isEmpty()) return;
  p.setFont(face);
  p.setPen(ink.isValid() ? ink : fallback);
  // A laid-out text draws its strike-out line too long: drawn as a label does.
  if (face.strikeOut() || face.underline()) {
    p.drawText(r, flags, laidFor_);
    return;
  }
  // Placed as a label's drawing placed it in its rectangle.
  const qreal height = height_;
  qreal x = r.x();
  if (flags & Qt::AlignRight) x = r.x() + r.width() - advance_;
  else if (flags & Qt::AlignHCenter) x = r.x() + (r.width() - advance_) / 2;
  qreal y = r.y();
  if (flags & Qt::AlignVCenter) y = r.y() + (r.height() - height) / 2;
  else if (flags & Qt::AlignBottom) y = r.y() + r.height() - height;
  p.drawStaticText(QPointF(x, y), laidOut_);
}

}  // namespace cw
