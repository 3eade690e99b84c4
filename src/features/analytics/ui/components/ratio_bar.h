#pragma once

#include <QColor>
#include <QWidget>

namespace cw {

// A rounded track filled from the left to a ratio (held between 0 and 1).
class RatioBar : public QWidget {
  Q_OBJECT
 public:
  RatioBar(double ratio, QColor fill, QColor track, int height, QWidget* parent = nullptr);
  double ratio() const { return ratio_; }
  const QColor& fillColor() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double ratio_;
  QColor fill_;
  QColor track_;
};

}  // namespace cw
