#pragma once

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace cw {

// The amber bar above every screen while demo mode is on.
class DemoBanner : public QWidget {
  Q_OBJECT
 public:
  explicit DemoBanner(QWidget* parent = nullptr);
  void refresh();

 private:
  QWidget* practice_ = nullptr;
};

// A ring pulsing at one alignment, kept off the edge by the inset of that
// alignment; transparent to the mouse.
class DemoPulsingRing : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDiameter = 64;
  explicit DemoPulsingRing(Qt::Alignment at, QWidget* parent = nullptr);
  Qt::Alignment alignment() const { return at_; }
  // Where the 64-pixel circle sits inside `area` before scaling.
  static QRect circleRect(Qt::Alignment at, const QRect& area);
  void place(const QRect& area);
  // Centres the ring on a point of its parent.
  void placeAt(const QPoint& center);
  qreal scale() const { return scale_; }
  qreal opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Qt::Alignment at_;
  QVariantAnimation ctrl_;
  qreal scale_ = 0.7;
  qreal opacity_ = 0.85;
};

// A layer over the screens holding the ring at DemoState's ring target.
class DemoHighlightOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit DemoHighlightOverlay(QWidget* parent = nullptr);
  void refresh();
  DemoPulsingRing* ring() const { return ring_; }
  // The control the tour or task step names, when one is shown in this
  // window (for a tab, its tab bar).
  QWidget* ringControl() const;
  // Where the ring circles that control, in this overlay's coordinates.
  std::optional<QPoint> ringControlPoint() const;

 Q_SIGNALS:
  void ringMoved();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  struct RingTarget {
    QWidget* widget;
    QPoint center;  // in the widget's coordinates
  };
  std::optional<RingTarget> findRingTarget() const;
  void placeRing();

  DemoPulsingRing* ring_ = nullptr;
  QString ringOn_;
  QTimer* follow_ = nullptr;  // a named control moves and appears with its screen
};

// The tour's card at the bottom centre while the tour runs.
class DemoTourCard : public QWidget {
  Q_OBJECT
 public:
  explicit DemoTourCard(QWidget* parent = nullptr);
  void refresh();
};

// The practice task's card at the top centre while a task runs.
class DemoTaskCard : public QWidget {
  Q_OBJECT
 public:
  explicit DemoTaskCard(QWidget* parent = nullptr);
  void refresh();
};

// Puts the banner at the top of `column` and the cards and overlay over
// `layer`, rebuilt on every DemoState change.
void installDemoChrome(QVBoxLayout* column, QWidget* layer);

}  // namespace cw
