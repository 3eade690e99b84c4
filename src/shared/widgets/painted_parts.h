#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLayoutItem>
#include <QMargins>
#include <QString>
#include <algorithm>

namespace cw {

// A text (or an icon, a tile) of a row painted whole, in the row's box
// layout: it asks for the sizes its widget asked for and is placed as a
// widget item places its widget, so the row paints each part where the
// widget stood. `fixed`: no larger than its hint (a fixed-size widget).
class PaintedPart : public QLayoutItem {
 public:
  PaintedPart(QSize hint, QSize minimum, Qt::Alignment alignment, bool fixed = false)
      : QLayoutItem(alignment), hint_(hint), min_(minimum), fixed_(fixed) {}
  QString text;
  QFont font;
  QColor ink;  // invalid: the row's text colour

  QSize sizeHint() const override { return hint_; }
  QSize minimumSize() const override { return min_; }
  QSize maximumSize() const override {
    if (fixed_) return hint_;
    const Qt::Alignment a = alignment();
    return {a & Qt::AlignHorizontal_Mask ? hint_.width() : QWIDGETSIZE_MAX,
            a & Qt::AlignVertical_Mask ? hint_.height() : QWIDGETSIZE_MAX};
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& r) override {
    QSize s = r.size().boundedTo(maximumSize());
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignHorizontal_Mask) s.setWidth(std::min(s.width(), hint_.width()));
    if (a & Qt::AlignVertical_Mask) s.setHeight(std::min(s.height(), hint_.height()));
    int x = r.x();
    int y = r.y();
    if (a & Qt::AlignRight) x += r.width() - s.width();
    else if (!(a & Qt::AlignLeft)) x += (r.width() - s.width()) / 2;
    if (a & Qt::AlignBottom) y += r.height() - s.height();
    else if (!(a & Qt::AlignTop)) y += (r.height() - s.height()) / 2;
    rect_ = QRect(QPoint(x, y), s);
  }
  QRect geometry() const override { return rect_; }

 private:
  QSize hint_;
  QSize min_;
  bool fixed_;
  QRect rect_;
};

// The size a plain label of the text asks for.
inline QSize plainLabelSize(const QString& text, const QFont& font, const QMargins& margins = {}) {
  const QRect br = QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text);
  return br.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

}  // namespace cw
