// Qt's animations (a chart's series growing in, 150 ms) advance by the wall
// clock, so how many of their frames land in a counted scope depends on how
// fast the program runs: under Callgrind some 50 times slower, and varying
// with the machine's load. Installed, this clock moves them only when
// step() asks, a fixed 16 ms a frame, and holds them still meanwhile: an
// animation takes the same frames however fast the program runs.
#pragma once

#include <QAbstractAnimation>

namespace cw::bench {

class SteppedAnimationClock : public QAnimationDriver {
 public:
  static constexpr qint64 kFrameMs = 16;

  // One frame of the running animations; false when none runs.
  bool step() {
    if (!isRunning()) return false;
    ms_ += kFrameMs;
    advance();
    return true;
  }

  qint64 elapsed() const override { return ms_; }

 protected:
  // Qt reads elapsed() from the moment the animations start.
  void start() override {
    ms_ = 0;
    QAnimationDriver::start();
  }

 private:
  qint64 ms_ = 0;
};

}  // namespace cw::bench
