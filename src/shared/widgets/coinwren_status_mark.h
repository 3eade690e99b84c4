#pragma once

#include <QWidget>

namespace cw {

// How the current month is going.
enum class StatusLevel { needsAttention, inProgress, done };

QColor statusDotColor(StatusLevel level);
void paintStatusMark(QPainter& p, const QRectF& square, StatusLevel level);

// The product mark: a notebook with a status dot.
class CoinwrenStatusMark : public QWidget {
  Q_OBJECT
 public:
  explicit CoinwrenStatusMark(StatusLevel level, int size = 42, QWidget* parent = nullptr);
  void setLevel(StatusLevel level);
  StatusLevel level() const { return level_; }
  int paintCount() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  StatusLevel level_;
  int paints_ = 0;
};

}  // namespace cw
