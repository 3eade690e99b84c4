/*
 * Paints a rounded card and turns presses on it into the stored tap action. The setters store a
 * look and ask for a repaint; paintEvent then derives a veil and a focus ring from the hover,
 * press and focus state, and either paints at once or copies a picture kept in QPixmapCache, with
 * paintCard doing the drawing in both cases. The mouse handlers share hovered_ and pressed_ and
 * test positions against cardRect(), so the outer margins neither light up nor tap.
 */
#include "shared/widgets/card_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QtMath>

#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"

namespace cw {

CardFrame::CardFrame(QWidget* parent) : QWidget(parent), fill_(appColors().surfaceContainerLow) {}

void CardFrame::setRadius(qreal radius) {
  radius_ = radius;
  update();
}

void CardFrame::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void CardFrame::setBorder(const QColor& color, qreal width) {
  border_ = color;
  borderWidth_ = width;
  update();
}

// Both stripe setters write the same colour and width fields, so a card has one stripe at most and
// the later call replaces the earlier.
void CardFrame::setLeftStripe(const QColor& color, int width) {
  stripe_ = color;
  stripeWidth_ = width;
  stripeOnTop_ = false;
  update();
}

void CardFrame::setTopStripe(const QColor& color, int height) {
  stripe_ = color;
  stripeWidth_ = height;
  stripeOnTop_ = true;
  update();
}

void CardFrame::setOuterMargins(const QMargins& margins) {
  outer_ = margins;
  // Hover follows the pointer in and out of the card, not the widget.
  setMouseTracking(!outer_.isNull());
  update();
}

// An empty function makes the card inert again: arrow cursor, no focus, and no veil or ring in
// paintEvent.
void CardFrame::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
  update();
}

namespace {

// Cards up to this many device pixels are painted once per look and size:
// a list shows many cards alike, and an antialiased outline costs far more
// to draw than to copy.
constexpr qint64 kMaxCachedPixels = 1400 * 300;

}  // namespace

// Draws with the card's corner at the origin, so the same code serves the translated widget
// painter and a cached pixmap.
void CardFrame::paintCard(QPainter& p, const QColor& veil, bool ring) const {
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so half the border width keeps the stroke inside the box: a
  // width of 2 gives an inset of 1, and the line covers 0 to 2.
  const qreal inset = borderWidth_ / 2.0;
  const QRect box(QPoint(0, 0), cardRect().size());
  const QRectF r = QRectF(box).adjusted(inset, inset, -inset, -inset);
  QPainterPath shape;
  shape.addRoundedRect(r, radius_, radius_);
  p.fillPath(shape, fill_);
  if (stripeWidth_ > 0) {
    p.save();
    // The clip makes the stripe follow the rounded corners; restore() lifts it again before the
    // veil and border are drawn.
    p.setClipPath(shape);
    p.fillRect(stripeOnTop_ ? QRectF(0, 0, box.width(), stripeWidth_) : QRectF(0, 0, stripeWidth_, box.height()), stripe_);
    p.restore();
  }
  if (veil.isValid()) p.fillPath(shape, veil);
  if (borderWidth_ > 0) {
    p.setPen(QPen(border_, borderWidth_));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }
  if (ring) {
    // Reached by Tab (the card takes no click focus): a ring shows where.
    QPainterPath inner;
    inner.addRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), radius_, radius_);
    p.setPen(QPen(appColors().primary, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);
  }
}

void CardFrame::paintEvent(QPaintEvent*) {
  // An invalid colour stands for no veil. A press outranks hover and focus, so the alpha is 0.10
  // while pressed and 0.06 otherwise.
  QColor veil;
  if (onTap_ && (hovered_ || pressed_ || hasFocus())) {
    veil = appColors().onSurface;
    veil.setAlphaF(pressed_ ? 0.10f : 0.06f);
  }
  const bool ring = onTap_ && hasFocus();
  // A clear card at rest (a row on its tile) draws nothing: copying its
  // clear picture over the row cost as much as painting the row's texts.
  if (fill_.alpha() == 0 && (stripeWidth_ <= 0 || stripe_.alpha() == 0) && !veil.isValid() &&
      (borderWidth_ <= 0 || border_.alpha() == 0) && !ring)
    return;
  QPainter p(this);
  const qreal dpr = p.device()->devicePixelRatio();
  const QRect box = cardRect();
  // Rounded up so that a part pixel at the edge is not cut: 301 wide at a ratio of 1.25 is 376.25,
  // hence 377.
  const QSize pixels(qCeil(box.width() * dpr), qCeil(box.height() * dpr));
  p.translate(box.topLeft());
  // A scaled or rotated painter would resample a copied picture, so it paints directly, as do big
  // cards. At a ratio of 2, 600 by 150 needs 360,000 pixels and is cached; 800 by 150 needs
  // 480,000 and is not.
  if (p.transform().type() > QTransform::TxTranslate || qint64(pixels.width()) * pixels.height() > kMaxCachedPixels ||
      pixels.isEmpty()) {
    paintCard(p, veil, ring);
    p.translate(-box.topLeft());
    return;
  }
  auto rgba = [](const QColor& c) { return c.isValid() ? QString::number(c.rgba64(), 16) : QStringLiteral("-"); };
  // Cards of the whole program share these pictures, so size, ratio, radius, colours, stripe side
  // and ring are spelled out here; two cards that differ in one of them get separate pictures.
  const QString key = QStringLiteral("cw.card:%1x%2@%3:%4:%5:%6:%7:%8")
                          .arg(box.width())
                          .arg(box.height())
                          .arg(dpr)
                          .arg(radius_)
                          .arg(rgba(fill_), rgba(border_) + QLatin1Char('/') + QString::number(borderWidth_),
                               rgba(stripe_) + QLatin1Char('/') + QString::number(stripeWidth_) +
                                   (stripeOnTop_ ? QLatin1Char('t') : QLatin1Char('l')),
                               rgba(veil) + (ring ? QStringLiteral(":ring") : QString()));
  QPixmap card;
  if (!QPixmapCache::find(key, &card)) {
    card = QPixmap(pixels);
    // Set before painting, so paintCard can go on working in logical units.
    card.setDevicePixelRatio(dpr);
    card.fill(Qt::transparent);
    QPainter into(&card);
    paintCard(into, veil, ring);
    into.end();
    QPixmapCache::insert(key, card);
  }
  p.drawPixmap(0, 0, card);
  p.translate(-box.topLeft());
}

void CardFrame::mousePressEvent(QMouseEvent* e) {
  if (!onTap_ || e->button() != Qt::LeftButton || !cardRect().contains(e->position().toPoint()))
    return QWidget::mousePressEvent(e);
  pressed_ = true;
  update();
  e->accept();
}

void CardFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (!onTap_ || !pressed_) return QWidget::mouseReleaseEvent(e);
  // Cleared before the position test, so letting go outside the card cancels the tap without
  // leaving the veil on.
  pressed_ = false;
  update();
  e->accept();
  if (!cardRect().contains(e->position().toPoint())) return;
  const auto tap = [this] {
    Q_EMIT tapped();
    if (onTap_) onTap_();
  };
  // On a figure the tap waits: a double click there copies the figure.
  if (!deferTapOnFigure(this, e->position().toPoint(), tap)) tap();
}

void CardFrame::setHovered(bool hovered) {
  // With tracking on, move events arrive for every small step; only a change of state repaints.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
}

void CardFrame::enterEvent(QEnterEvent* e) {
  setHovered(cardRect().contains(e->position().toPoint()));
  QWidget::enterEvent(e);
}

void CardFrame::mouseMoveEvent(QMouseEvent* e) {
  setHovered(cardRect().contains(e->position().toPoint()));
  QWidget::mouseMoveEvent(e);
}

void CardFrame::leaveEvent(QEvent* e) {
  hovered_ = false;
  // Leaving also drops the press, so a release that follows is no tap.
  pressed_ = false;
  update();
  QWidget::leaveEvent(e);
}

void CardFrame::spokenPress() {
  if (!onTap_) return;
  auto tap = onTap_;  // the tap may rebuild the card's owner
  tap();
}

void CardFrame::keyPressEvent(QKeyEvent* e) {
  if (onTap_ && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    onTap_();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace cw
