#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace cw {

// Painting of the small drawings, usable on any painter (widgets, images).
namespace illustration {

QColor savingsTierColor(double amount, double low, double high);
// Coins per stack, left to right, for the amount's tier.
std::vector<int> savingsStacks(double amount, double low, double high);
void paintSavings(QPainter& p, const QRectF& box, double amount, double low, double high);

QColor walletTierColor(double amount, double low, double high);
void paintWallet(QPainter& p, const QRectF& box, double amount, double low, double high);

void paintStockChart(QPainter& p, const QRectF& box, const QColor& color);

}  // namespace illustration

// A base that paints at a fixed size and repaints only when told to.
class IllustrationView : public QWidget {
  Q_OBJECT
 public:
  IllustrationView(int width, int height, QWidget* parent);
  QSize sizeHint() const override { return size_; }
  // Counts paints, so a test can see that nothing was repainted in vain.
  int paintCount() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  virtual void paintOn(QPainter& p, const QRectF& box) = 0;

 private:
  QSize size_;
  int paints_ = 0;
};

// Coin stacks for savings and money-market accounts.
class SavingsIllustration : public IllustrationView {
  Q_OBJECT
 public:
  SavingsIllustration(double amount, double low, double high, int width = 44, int height = 44, QWidget* parent = nullptr);
  void setAmount(double amount);

 protected:
  void paintOn(QPainter& p, const QRectF& box) override;

 private:
  double amount_, low_, high_;
};

// A payment card for other bank accounts.
class WalletIllustration : public IllustrationView {
  Q_OBJECT
 public:
  WalletIllustration(double amount, double low, double high, int width = 44, int height = 44, QWidget* parent = nullptr);
  void setAmount(double amount);

 protected:
  void paintOn(QPainter& p, const QRectF& box) override;

 private:
  double amount_, low_, high_;
};

// Candlesticks for investment accounts.
class StockChartIllustration : public IllustrationView {
  Q_OBJECT
 public:
  StockChartIllustration(const QColor& color, int width = 44, int height = 44, QWidget* parent = nullptr);
  void setColor(const QColor& color);

 protected:
  void paintOn(QPainter& p, const QRectF& box) override;

 private:
  QColor color_;
};

}  // namespace cw
