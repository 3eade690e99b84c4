/*
 * Lays out and draws one text as a layout item, and caches small pictures. The layout's
 * setGeometry sets the rectangle, shownText cuts an elided text to its width, and paint prepares
 * the result and places it by the text alignment. Both keep their results in mutable members, so
 * repeated paints at one width reuse them.
 */
#include "shared/widgets/painted_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>

namespace cw {

// Members are initialised in declaration order, and hint_ is declared after text_ and font_, so it
// measures the members; the parameters have been moved from by then.
PaintedTextItem::PaintedTextItem(QString text, QFont font, QColor ink, Qt::Alignment textAlignment)
    : text_(std::move(text)),
      font_(std::move(font)),
      ink_(std::move(ink)),
      alignment_(textAlignment),
      hint_(labelSize(text_, font_, textAlignment)) {}

QSize PaintedTextItem::labelSize(const QString& text, const QFont& font, Qt::Alignment alignment) {
  // As a label measures plain text: one layout of it, unwrapped.
  const int flags = int(alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
  return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, flags, text).size();
}

QPixmap cachedPicture(const QString& key, const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw) {
  QPixmap picture;
  if (QPixmapCache::find(key, &picture)) return picture;
  picture = QPixmap(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
  picture.setDevicePixelRatio(dpr);
  picture.fill(Qt::transparent);
  QPainter into(&picture);
  draw(into);
  into.end();
  QPixmapCache::insert(key, picture);
  return picture;
}

QString PaintedTextItem::shownText() const {
  if (!elided_) return text_;
  // Only a new width cuts the text again; moving the item keeps the cut.
  if (shownFor_ != rect_.width()) {
    shown_ = QFontMetrics(font_).elidedText(text_, Qt::ElideRight, rect_.width());
    shownFor_ = rect_.width();
  }
  return shown_;
}

void PaintedTextItem::paint(QPainter& p, const QColor& ink) const {
  const QString shown = shownText();
  if (shown.isEmpty()) return;
  // A fresh QStaticText holds an empty text, and empty was ruled out above, so the first paint
  // gets in here.
  if (laidOut_.text() != shown) {
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.setText(shown);
    laidOut_.prepare(QTransform(), font_);
    // The advance, as drawing in a rectangle places the text (the laid-out
    // size is rounded up).
    const QFontMetricsF fm(font_);
    advance_ = fm.horizontalAdvance(shown);
    height_ = fm.height();
  }
  // Placed as a label places its text in its rectangle.
  const QRectF r(rect_);
  qreal x = r.x();
  if (alignment_ & Qt::AlignRight) x = r.x() + r.width() - advance_;
  else if (alignment_ & Qt::AlignHCenter) x = r.x() + (r.width() - advance_) / 2;
  qreal y = r.y();
  if (alignment_ & Qt::AlignVCenter) y = r.y() + (r.height() - height_) / 2;
  else if (alignment_ & Qt::AlignBottom) y = r.y() + r.height() - height_;
  p.setFont(font_);
  p.setPen(ink_.isValid() ? ink_ : ink);
  p.drawStaticText(QPointF(x, y), laidOut_);
}

}  // namespace cw
