#pragma once

#include <QColor>
#include <QFont>
#include <QLayoutItem>
#include <QPainter>
#include <QString>

namespace cw {

// A place in a painted widget's own box layout for a part a label used to
// be: it asks for the label's size (never less) and is placed as a widget
// item places its widget (an aligned side keeps its hint).
class PaintedPartItem : public QLayoutItem {
 public:
  PaintedPartItem(QSize hint, Qt::Alignment alignment = {}) : QLayoutItem(alignment), hint_(hint) {}
  QSize sizeHint() const override { return hint_; }
  QSize minimumSize() const override { return hint_; }
  QSize maximumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& r) override;
  QRect geometry() const override { return rect_; }

 private:
  QSize hint_;
  QRect rect_;
};

// One text of a painted widget: what its label showed and how.
struct PaintedText {
  QString value;
  QFont face;
  QColor ink;  // invalid: the widget's text colour
  QString text() const { return value; }
  QFont font() const { return face; }
  QColor color() const { return ink; }
  // The size a plain label of the text asks for, with its contents margins.
  QSize labelSize(const QMargins& margins = {}) const;
  // Where a label of the text sits when centred in `box` by its layout.
  QRect centredIn(const QRect& box) const;
  // Drawn as a label draws it in `r` (elided at the right when `elide`).
  void paint(QPainter& p, const QRect& r, const QColor& fallback, int flags = Qt::AlignLeft | Qt::AlignVCenter,
             bool elide = false) const;
};

}  // namespace cw
