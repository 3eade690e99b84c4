#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLayoutItem>
#include <QMargins>
#include <QString>

namespace cw::schedule {

// A text (or the avatar) of a painted row in its box layout: it asks for the
// sizes its label asked for and is placed as the layout placed the label.
class RowBox : public QLayoutItem {
 public:
  RowBox(QSize hint, QSize minimum, Qt::Alignment alignment, bool fixed = false)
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
    // As a widget item places its widget: no larger than its maximum, an
    // aligned side keeps its hint.
    QRect g(r.topLeft(), r.size().boundedTo(maximumSize()));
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
  QRect geometry() const override { return rect_; }

 private:
  QSize hint_;
  QSize min_;
  bool fixed_;
  QRect rect_;
};

// The size a plain label of the text asks for.
inline QSize labelSize(const QString& text, const QFont& font, const QMargins& margins = {}) {
  const QRect br = QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text);
  return br.size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

}  // namespace cw::schedule
