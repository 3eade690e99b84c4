#pragma once

#include <QColor>
#include <QWidget>

namespace cw {

// A thin rounded bar filled from the left to `share` (0 to 1) over a track.
// Carries its share and fill colour as the properties "share" and "barColor".
class ShareBar : public QWidget {
  Q_OBJECT
 public:
  ShareBar(double share, QColor fill, int height, QColor track, QWidget* parent = nullptr);
  double share() const { return share_; }
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double share_;
  QColor fill_;
  QColor track_;
};

}  // namespace cw
