#pragma once

#include <QColor>
#include <QFont>
#include <QLayoutItem>
#include <QMargins>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QStaticText>
#include <QString>
#include <functional>

namespace cw {

// A place in a painted widget's own box layout for a part a label used to
// be: it asks for the label's size (and never less unless given a smaller
// minimum) and is placed as a widget item places its widget (an aligned side
// keeps its hint).
class PaintedPartItem : public QLayoutItem {
 public:
  PaintedPartItem(QSize hint, Qt::Alignment alignment = {}) : PaintedPartItem(hint, hint, alignment) {}
  // Asks for `hint` but takes as little as `minimum` (an elided label's room).
  PaintedPartItem(QSize hint, QSize minimum, Qt::Alignment alignment = {})
      : QLayoutItem(alignment), hint_(hint), minimum_(minimum) {}
  QSize sizeHint() const override { return hint_; }
  QSize minimumSize() const override { return minimum_; }
  QSize maximumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& r) override;
  QRect geometry() const override { return rect_; }

 private:
  QSize hint_;
  QSize minimum_;
  QRect rect_;
};

// The size a plain label asks for to show `text` in `font`, with its
// contents margins: one layout of it, unwrapped.
QSize plainLabelSize(const QString& text, const QFont& font, const QMargins& margins = {});

// One text of a painted widget: what its label showed and how.
struct PaintedText {
  PaintedText() = default;
  PaintedText(QString text, QFont font, QColor color = {})
      : value(std::move(text)), face(std::move(font)), ink(std::move(color)) {}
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
  // The text as last drawn: cut when drawn elided to a narrower width.
  const QString& shown() const { return laidFor_; }
  // The text as drawn elided to `width`, drawn or not yet.
  QString elidedTo(int width) const;

 private:
  // Laid out once per shown text and drawn at every paint: laying the text
  // out at each paint cost more than the rest of a row's paint.
  mutable QStaticText laidOut_;
  mutable QString laidFor_;
  mutable int elidedAt_ = -1;  // the width the shown text was cut for
  mutable qreal advance_ = 0;
  mutable qreal height_ = 0;
};

// Room a painted widget keeps for something it draws itself (a glyph, a
// square): it takes the layout's spacing as the widget it replaces did,
// where a plain spacer takes none.
class PaintedSpace : public QSpacerItem {
 public:
  PaintedSpace(int w, int h, QSizePolicy::Policy horizontal = QSizePolicy::Fixed,
               QSizePolicy::Policy vertical = QSizePolicy::Fixed)
      : QSpacerItem(w, h, horizontal, vertical) {}
  bool isEmpty() const override { return false; }
};

// A picture of `size` logical pixels at `dpr`, drawn by `draw` on a clear
// pixmap the first time and kept under `key` in the pixmap cache: rows
// alike show the same few pictures, and copying one costs far less than
// drawing it (an antialiased outline, a laid-out text).
QPixmap cachedPicture(const QString& key, const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw);

}  // namespace cw
