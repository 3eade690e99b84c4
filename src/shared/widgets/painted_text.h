#pragma once

#include <QColor>
#include <QFont>
#include <QLayoutItem>
#include <QSpacerItem>
#include <QStaticText>
#include <QMargins>
#include <QString>

#include <QPixmap>
#include <functional>

class QPainter;

namespace cw {

// A text a painted widget draws in the room its layout gives it: it asks
// for the size a plain label of the same text and font asked for, and is
// drawn where that label drew it. A row of labels polished one by one
// through the application sheet costs far more than one painted row.
class PaintedTextItem : public QLayoutItem {
 public:
  PaintedTextItem(QString text, QFont font, QColor ink = QColor(),
              Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter);
  // Cut with "…" to its room as an elided label is: it asks for no width
  // of its own and for at least 24 pixels.
  void setElided(bool elided) { elided_ = elided; }

  const QString& text() const { return text_; }
  const QFont& font() const { return font_; }
  // The text as painted at the present width.
  QString shownText() const;
  // `ink` when the text has none of its own.
  void paint(QPainter& p, const QColor& ink) const;

  QSize sizeHint() const override { return {elided_ ? 0 : hint_.width(), hint_.height()}; }
  QSize minimumSize() const override { return {elided_ ? 24 : hint_.width(), hint_.height()}; }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& r) override { rect_ = r; }
  QRect geometry() const override { return rect_; }

  // The size a plain label asks for to show `text` in `font`.
  static QSize labelSize(const QString& text, const QFont& font, Qt::Alignment alignment);

 private:
  QString text_;
  QFont font_;
  QColor ink_;
  Qt::Alignment alignment_;
  QSize hint_;
  QRect rect_;
  bool elided_ = false;
  // Laid out once per shown text and drawn at every paint: a row is
  // painted more than once on its way to the first frame.
  mutable QStaticText laidOut_;
  mutable qreal advance_ = 0;
  mutable qreal height_ = 0;
  mutable QString shown_;
  mutable int shownFor_ = -1;
};

// A picture of `size` logical pixels at `dpr`, drawn by `draw` on a clear
// pixmap the first time and kept under `key` in the pixmap cache: rows
// alike show the same few pictures, and copying one costs far less than
// drawing it (an antialiased outline, a laid-out text).
QPixmap cachedPicture(const QString& key, const QSize& size, qreal dpr, const std::function<void(QPainter&)>& draw);

// Room a painted widget keeps for something it draws itself (a glyph, a
// square): it takes the layout's spacing as the widget it replaces did,
// where a plain spacer takes none.
class PaintedSpace : public QSpacerItem {
 public:
  PaintedSpace(int width, int height, QSizePolicy::Policy h = QSizePolicy::Fixed, QSizePolicy::Policy v = QSizePolicy::Fixed)
      : QSpacerItem(width, height, h, v) {}
  bool isEmpty() const override { return false; }
};

}  // namespace cw
