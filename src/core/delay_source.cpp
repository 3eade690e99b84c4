/*
 * Runs a callback once after a delay, through a Qt timer.
 */
#include "core/delay_source.h"

#include <QTimer>

namespace cw {

void TimerDelaySource::after(int ms, std::function<void()> done) {
  QTimer::singleShot(ms, Qt::PreciseTimer, std::move(done));
}

}  // namespace cw
