/*
 * Draws three small pictures, coin stacks, a payment card and a candle chart, and wraps each in a
 * fixed-size widget. The painting functions take a painter and a box and keep no state, and they
 * save and restore the painter around their work. An amount is reduced to one of three tiers by
 * two thresholds, and the tier picks the colour and, for the coins, the number of stacks. The
 * widgets hold the values, ask for a repaint when a setter changes what matters, and pass their
 * rectangle to the matching function.
 */
#include "shared/widgets/illustrations.h"

#include <QPainterPath>
#include <array>
#include <cmath>

namespace cw {
namespace illustration {
namespace {

// Replaces the colour's alpha instead of multiplying it, so an already translucent colour does not
// get fainter still.
QColor faded(QColor c, double alpha) {
  c.setAlphaF(float(alpha));
  return c;
}

// Both thresholds belong to the tier above them. With low 100 and high 500, 99 gives 0, 100 gives
// 1 and 500 gives 2. The result is used as an array index, so it must stay within 0 to 2.
int tierOf(double amount, double low, double high) {
  if (amount >= high) return 2;
  if (amount >= low) return 1;
  return 0;
}

}  // namespace

QColor savingsTierColor(double amount, double low, double high) {
  static const std::array<QColor, 3> tiers{QColor(0xB2, 0xFF, 0x59), QColor(0x43, 0xA0, 0x47), QColor(0x1B, 0x5E, 0x20)};
  return tiers[size_t(tierOf(amount, low, high))];
}

// Each tier adds a stack, and the last stack is the tallest in all of them; paintSavings takes the
// height of its arrow from that one.
std::vector<int> savingsStacks(double amount, double low, double high) {
  switch (tierOf(amount, low, high)) {
    case 0: return {2, 4};
    case 1: return {2, 4, 6};
    default: return {2, 3, 5, 7};
  }
}

void paintSavings(QPainter& p, const QRectF& box, double amount, double low, double high) {
  const QColor tier = savingsTierColor(amount, low, high);
  const std::vector<int> stacks = savingsStacks(amount, low, high);
  const double w = box.width(), h = box.height();
  // Coin radius and thickness follow the width alone: a box 44 wide gives a radius of 3.74 and a
  // thickness of about 1.12.
  const double r = 0.085 * w, t = 0.3 * r;
  const double baseY = box.top() + h - 10.0;
  const int n = int(stacks.size());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(faded(tier, 0.2));
  p.drawRoundedRect(QRectF(box.left() + 0.05 * w, baseY + t, 0.9 * w, 6), 3, 3);
  double lastTop = baseY;
  for (int i = 0; i < n; ++i) {
    // Stacks stand 2.4 radii apart, and the run is centred with the gap after the last one counted
    // in. Two stacks fall at 1.4 r left and 1.0 r right of the middle. Four reach 0.874 of the
    // width, just left of the arrow's axis at 0.88.
    const double cx = box.left() + w / 2 - 1.2 * n * r + r + 2.4 * i * r;
    // Coins are painted from the bottom up, each as lower rim, edge and upper face, so that a
    // higher coin covers the one below it.
    for (int j = 0; j < stacks[size_t(i)]; ++j) {
      const double cy = baseY - j * 1.6 * t;
      p.setBrush(faded(tier, 0.6));
      p.drawEllipse(QPointF(cx, cy + t / 2), r, t / 2);
      p.setBrush(tier);
      p.drawRoundedRect(QRectF(cx - r, cy - t / 2, 2 * r, t), t / 2, t / 2);
      p.setBrush(faded(tier, 0.85));
      p.drawEllipse(QPointF(cx, cy - t / 2), r, t / 2);
      // Overwritten for each coin of the last stack, so it ends as the upper edge of the top one.
      // In a 44 by 44 box the arrow tip, 4 above it, is at about 23.5 for four coins and 18.1 for
      // seven.
      if (i == n - 1) lastTop = cy - t;
    }
  }
  const double ax = box.left() + 0.88 * w;
  const double top = lastTop - 4;
  QPen arrow(tier, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(arrow);
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(ax, baseY - 1), QPointF(ax, top));
  QPainterPath head;
  head.moveTo(ax - 6, top + 8);
  head.lineTo(ax, top);
  head.lineTo(ax + 6, top + 8);
  p.drawPath(head);
  p.restore();
}

QColor walletTierColor(double amount, double low, double high) {
  static const std::array<QColor, 3> tiers{QColor(0x79, 0x86, 0xCB), QColor(0x15, 0x65, 0xC0), QColor(0x00, 0x69, 0x5C)};
  return tiers[size_t(tierOf(amount, low, high))];
}

void paintWallet(QPainter& p, const QRectF& box, double amount, double low, double high) {
  const QColor tier = walletTierColor(amount, low, high);
  const double w = box.width(), h = box.height();
  const QRectF card(box.left() + 0.06 * w, box.top() + 0.14 * h, 0.88 * w, 0.64 * h);
  const double radius = 0.11 * h;
  QPainterPath shape;
  shape.addRoundedRect(card, radius, radius);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(shape, tier);
  // The clip keeps the two bands inside the rounded corners; it is lifted before the chip, arcs
  // and dots are drawn.
  p.setClipPath(shape);
  p.fillRect(QRectF(card.left(), card.top(), card.width(), card.height() * 0.22), faded(Qt::white, 0.16));
  p.fillRect(QRectF(card.left(), card.top() + 0.87 * card.height(), card.width(), 0.11 * card.height()),
             faded(tier, 0.5));
  p.setClipping(false);

  const QRectF chip(card.left() + 0.09 * card.width(), card.top() + 0.3 * card.height(), 0.22 * card.width(),
                    0.30 * card.height());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD4, 0xA0, 0x17));
  p.drawRoundedRect(chip, chip.height() * 0.18, chip.height() * 0.18);
  // The line width grows with the card but has a floor, so small cards keep visible lines: 44 wide
  // would give 0.4 and gets 0.6, 110 wide gives 1.0.
  p.setPen(QPen(QColor(0xB8, 0x86, 0x0B), std::max(0.6, w / 110.0)));
  p.drawLine(QPointF(chip.left(), chip.center().y()), QPointF(chip.right(), chip.center().y()));
  p.drawLine(QPointF(chip.center().x(), chip.top()), QPointF(chip.center().x(), chip.bottom()));

  const QPointF waves(card.left() + 0.66 * card.width(), chip.center().y());
  p.setPen(QPen(faded(Qt::white, 0.65), std::max(1.0, w / 60.0), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  constexpr double span = 1.8;  // radians, centred on the horizontal
  for (int i = 1; i <= 3; ++i) {
    const double rr = card.width() * 0.045 * i;
    const QRectF arc(waves.x() - rr, waves.y() - rr, 2 * rr, 2 * rr);
    // drawArc counts in sixteenths of a degree, anticlockwise from the right. The span of 1.8
    // radians becomes a start of -825 and a length of 1650, about 52 degrees to each side of the
    // horizontal.
    p.drawArc(arc, int(-span / 2 * 180 / M_PI * 16), int(span * 180 / M_PI * 16));
  }

  p.setPen(Qt::NoPen);
  p.setBrush(faded(Qt::white, 0.7));
  const double dotR = std::max(0.5, card.width() * 0.012);
  const double y = card.top() + 0.72 * card.height();
  const double groupW = card.width() * 0.84 / 4;
  for (int g = 0; g < 4; ++g) {
    for (int d = 0; d < 4; ++d) {
      // The dots of a group are 0.19 of the group's width apart, so the four take up little more
      // than half of it and the rest is the gap before the next group.
      const double x = card.left() + card.width() * 0.08 + g * groupW + d * groupW * 0.19 + dotR;
      p.drawEllipse(QPointF(x, y), dotR, dotR);
    }
  }
  p.restore();
}

void paintStockChart(QPainter& p, const QRectF& box, const QColor& color) {
  struct Candle {
    double open, high, low, close;
  };
  // Values are fractions of the box height, measured from the bottom. Each candle opens where the
  // one before it closed; keep that when changing a number, or the price seems to jump.
  static constexpr std::array<Candle, 8> candles{{{0.35, 0.39, 0.25, 0.29},
                                                  {0.29, 0.46, 0.27, 0.43},
                                                  {0.43, 0.48, 0.36, 0.39},
                                                  {0.39, 0.57, 0.37, 0.53},
                                                  {0.53, 0.58, 0.45, 0.49},
                                                  {0.49, 0.68, 0.47, 0.65},
                                                  {0.65, 0.74, 0.62, 0.70},
                                                  {0.70, 0.81, 0.68, 0.78}}};
  const double w = box.width(), h = box.height();
  // Turns a fraction upside down, since y grows downwards: in a box 44 high with its top at 0,
  // 0.25 becomes 33.
  auto yOf = [&](double fraction) { return box.top() + h - fraction * h; };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(faded(color, 0.12), 1));
  for (double f : {0.25, 0.5, 0.75}) p.drawLine(QPointF(box.left(), yOf(f)), QPointF(box.right(), yOf(f)));
  // Leaves 6 free on each side. A box 44 wide gives slots of 4, with the first candle centred at 8
  // and the last at 36.
  const double slot = (w - 12) / double(candles.size());
  QPolygonF closes;
  for (size_t i = 0; i < candles.size(); ++i) {
    const Candle& c = candles[i];
    const double cx = box.left() + 6 + slot * (double(i) + 0.5);
    const QColor tone = c.close >= c.open ? color : faded(color, 0.45);
    p.setPen(QPen(tone, 1.5));
    p.drawLine(QPointF(cx, yOf(c.high)), QPointF(cx, yOf(c.low)));
    const double bodyW = slot * 0.55;
    const double top = yOf(std::max(c.open, c.close)), bottom = yOf(std::min(c.open, c.close));
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    // A body is at least 1 high, so a candle with nearly equal open and close still shows in a low
    // box.
    p.drawRoundedRect(QRectF(cx - bodyW / 2, top, bodyW, std::max(1.0, bottom - top)), 2, 2);
    closes << QPointF(cx, yOf(c.close));
  }
  p.setPen(QPen(faded(color, 0.7), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(closes);
  p.restore();
}

}  // namespace illustration

IllustrationView::IllustrationView(int width, int height, QWidget* parent) : QWidget(parent), size_(width, height) {
  setFixedSize(size_);
}

void IllustrationView::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  paintOn(p, QRectF(rect()));
}

SavingsIllustration::SavingsIllustration(double amount, double low, double high, int width, int height, QWidget* parent)
    : IllustrationView(width, height, parent), amount_(amount), low_(low), high_(high) {}

void SavingsIllustration::setAmount(double amount) {
  if (amount == amount_) return;
  amount_ = amount;
  update();
}

void SavingsIllustration::paintOn(QPainter& p, const QRectF& box) {
  illustration::paintSavings(p, box, amount_, low_, high_);
}

WalletIllustration::WalletIllustration(double amount, double low, double high, int width, int height, QWidget* parent)
    : IllustrationView(width, height, parent), amount_(amount), low_(low), high_(high) {}

// The tier colours are three different ones, so equal colours mean the same tier. With thresholds
// 100 and 500, going from 120 to 400 repaints nothing, while 400 to 500 does.
void WalletIllustration::setAmount(double amount) {
  // Only the tier shows, so only a change of tier repaints.
  const bool sameTier =
      illustration::walletTierColor(amount, low_, high_) == illustration::walletTierColor(amount_, low_, high_);
  amount_ = amount;
  if (!sameTier) update();
}

void WalletIllustration::paintOn(QPainter& p, const QRectF& box) {
  illustration::paintWallet(p, box, amount_, low_, high_);
}

StockChartIllustration::StockChartIllustration(const QColor& color, int width, int height, QWidget* parent)
    : IllustrationView(width, height, parent), color_(color) {}

void StockChartIllustration::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void StockChartIllustration::paintOn(QPainter& p, const QRectF& box) { illustration::paintStockChart(p, box, color_); }

}  // namespace cw
