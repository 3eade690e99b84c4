#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>
#include <functional>

#include "shared/widgets/accessible_parts.h"

class QPainter;

namespace cw {

// A rounded card painted from scheme colours: fill, optional border, and a
// hover / press veil when it has a tap action (inert otherwise). Children
// are clipped to the corners by painting order, not by masks.
class CardFrame : public QWidget, public PressableSpoken {
  Q_OBJECT
 public:
  explicit CardFrame(QWidget* parent = nullptr);

  // A card with a tap action reads as a button named by what it shows.
  QString spokenName() const override { return isTappable() ? PressableSpoken::spokenName() : QString(); }
  QAccessible::Role spokenRole() const override { return isTappable() ? QAccessible::Button : QAccessible::Client; }
  bool spokenPressable() const override { return isTappable(); }
  void spokenPress() override;

  void setRadius(qreal radius);
  void setFill(const QColor& fill);
  void setBorder(const QColor& color, qreal width);
  void setOnTap(std::function<void()> onTap);
  bool isTappable() const { return bool(onTap_); }
  QColor fill() const { return fill_; }
  qreal borderWidth() const { return borderWidth_; }
  // A strip painted along the left edge, inside the rounded shape.
  void setLeftStripe(const QColor& color, int width);
  // The same strip along the top edge, `height` pixels high.
  void setTopStripe(const QColor& color, int height);
  // Room left around the card inside the widget (a gap under a row that
  // paints itself): not painted, and not the card's to tap.
  void setOuterMargins(const QMargins& margins);
  QRect cardRect() const { return rect().marginsRemoved(outer_); }

 Q_SIGNALS:
  void tapped();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
  void setHovered(bool hovered);
  void paintCard(QPainter& p, const QColor& veil, bool ring) const;

  qreal radius_ = 12;
  QColor fill_;
  QColor border_;
  qreal borderWidth_ = 0;
  QColor stripe_;
  int stripeWidth_ = 0;
  bool stripeOnTop_ = false;
  std::function<void()> onTap_;
  bool hovered_ = false;
  bool pressed_ = false;
  QMargins outer_;
};

}  // namespace cw
