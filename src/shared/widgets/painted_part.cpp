/*
 * Measures, places and draws the parts of a widget that paints itself instead of holding child
 * labels. A PaintedPartItem turns the rectangle its layout gives it into the part's place, and
 * PaintedText::paint draws a text in such a rectangle. Painting fills the mutable cache that shown
 * and elidedTo read. Pictures are kept apart from this, in Qt's application-wide pixmap cache.
 */
#include "shared/widgets/painted_part.h"

#include <QFontMetrics>
#include <QPixmapCache>
#include <QtMath>

namespace cw {

// An aligned axis stops at the hint while a free one may grow: a 40 by 16 hint with AlignLeft
// gives width 40 and height QWIDGETSIZE_MAX.
QSize PaintedPartItem::maximumSize() const {
  const Qt::Alignment a = alignment();
  return {a & Qt::AlignHorizontal_Mask ? hint_.width() : QWIDGETSIZE_MAX,
          a & Qt::AlignVertical_Mask ? hint_.height() : QWIDGETSIZE_MAX};
}

void PaintedPartItem::setGeometry(const QRect& r) {
  QRect g = r;
  const Qt::Alignment a = alignment();
  // Only room beyond the hint is given back; a tighter rectangle is kept as it is. With a hint of
  // 16 in 40 pixels from y 10, AlignVCenter gives y 10 + 12 = 22.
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

QSize plainLabelSize(const QString& text, const QFont& font, const QMargins& margins) {
  const QFontMetrics fm(font);
  const QRect br = fm.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text);
  return br.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize PaintedText::labelSize(const QMargins& margins) const { return plainLabelSize(value, face, margins); }

QString PaintedText::elidedTo(int width) const {
  if (!laidFor_.isNull() && elidedAt_ == width) return laidFor_;
  return QFontMetrics(face).elidedText(value, Qt::ElideRight, width);
}

QRect PaintedText::centredIn(const QRect& box) const {
  const QSize hint = labelSize();
  return {box.x() + (box.width() - hint.width()) / 2, box.y() + (box.height() - hint.height()) / 2, hint.width(),
          hint.height()};
}

void PaintedText::paint(QPainter& p, const QRect& r, const QColor& fallback, int flags, bool elide) const {
  // Width is the only thing compared, so value and face must not change once the text has been
  // painted.
  if (laidFor_.isNull() || (elide && elidedAt_ != r.width())) {
    QString shown = elide ? QFontMetrics(face).elidedText(value, Qt::ElideRight, r.width()) : value;
    // Null marks a text never laid out, so an empty one is stored as non-null, or it would be
    // measured again at each paint.
    if (shown.isNull()) shown = QStringLiteral("");
    elidedAt_ = elide ? r.width() : -1;
    // A row is painted at more than one width on its way to its first
    // frame: laid out again only when what it shows changes.
    if (laidFor_.isNull() || shown != laidFor_) {
      laidFor_ = std::move(shown);
      laidOut_ = QStaticText(laidFor_);
      laidOut_.setTextFormat(Qt::PlainText);
      laidOut_.prepare(QTransform(), face);
      const QFontMetricsF fm(face);
      advance_ = fm.horizontalAdvance(laidFor_);
      // A label centres its line's height (the laid-out size is rounded up).
      height_ = fm.height();
    }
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

// A hit returns before size, dpr or draw is looked at, so the key must spell out whatever changes
// the picture.
QPixmap cachedPicture(const QString& key, const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw) {
  QPixmap picture;
  if (QPixmapCache::find(key, &picture)) return picture;
  // Rounded up to cover the whole size: 15 logical pixels at 1.5 need 23.
  picture = QPixmap(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
  picture.setDevicePixelRatio(dpr);
  picture.fill(Qt::transparent);
  QPainter into(&picture);
  draw(into);
  into.end();
  QPixmapCache::insert(key, picture);
  return picture;
}

}  // namespace cw
