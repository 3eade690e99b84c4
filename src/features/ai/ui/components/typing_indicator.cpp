/*
 * Shows the assistant's avatar and a bubble with three dots that fade in and out while the row is
 * visible. Showing the row starts a clock and a timer; each tick turns the elapsed time into an
 * opacity, stores it and asks the dots to repaint. The dots hold no animation state and read the
 * opacity back from their owner as they paint.
 */
#include "features/ai/ui/components/typing_indicator.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimerEvent>

#include "features/ai/ui/components/message_bubble.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

class Dots : public QWidget {
 public:
  explicit Dots(const TypingIndicator* owner) : owner_(owner) {
    setObjectName(QStringLiteral("typingDots"));
    // Three dots of 7 pixels with two gaps of 4 make 29 pixels. Painting steps by 11, one dot and
    // one gap, so the last dot spans 22 to 29.
    setFixedSize(3 * 7 + 2 * 4, 7);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(owner_->dotsOpacity());
    p.setPen(Qt::NoPen);
    p.setBrush(appColors().outline);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(i * 11, 0, 7, 7));
  }

 private:
  // Not owned. The dots end up as a descendant of this indicator, so it is still there whenever
  // they paint.
  const TypingIndicator* owner_;
};

constexpr qint64 kHalfCycleMs = 600;

}  // namespace

double typingDotsOpacityAt(qint64 elapsedMs) {
  // Time folds into one 1200 ms cycle, rising for 600 ms and then falling. At 150 ms t is 0.25 and
  // the easing gives 0.0625; at 1500 ms the phase is 300, so both are 0.5.
  const qint64 phase = elapsedMs % (2 * kHalfCycleMs);
  const double t = phase <= kHalfCycleMs ? double(phase) / kHalfCycleMs : double(2 * kHalfCycleMs - phase) / kHalfCycleMs;
  return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

TypingIndicator::TypingIndicator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("typingIndicator"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(8);
  row->addWidget(makeAssistantAvatar(), 0, Qt::AlignTop);
  auto* bubble = new QFrame;
  bubble->setObjectName(QStringLiteral("typingBubble"));
  bubble->setStyleSheet(QStringLiteral("#typingBubble { background: %1; border-radius: 12px; }")
                            .arg(cssColor(appColors().surfaceContainerLow)));
  auto* inner = new QHBoxLayout(bubble);
  inner->setContentsMargins(14, 12, 14, 12);
  dots_ = new Dots(this);
  inner->addWidget(dots_);
  row->addWidget(bubble, 0, Qt::AlignLeft | Qt::AlignVCenter);
  row->addStretch(1);
}

void TypingIndicator::showEvent(QShowEvent*) {
  clock_.start();
  // A zero id means no timer, so a repeated show event does not start a second one. The 16 ms
  // interval is about 60 ticks a second.
  if (!timer_) timer_ = startTimer(16);
}

void TypingIndicator::hideEvent(QHideEvent*) {
  // Stopping here means a hidden row costs no wake-ups, and clearing the id lets the next show
  // start a new timer.
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

void TypingIndicator::timerEvent(QTimerEvent* e) {
  if (e->timerId() != timer_) return;
  // The opacity comes from the clock and not from counting ticks, so late or dropped ticks do not
  // slow the fade.
  opacity_ = typingDotsOpacityAt(clock_.elapsed());
  dots_->update();
}

}  // namespace cw
