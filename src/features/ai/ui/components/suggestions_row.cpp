/*
 * Lays out suggested questions as chips in one strip that scrolls sideways with hidden scroll
 * bars. Each chip keeps its full question and shows as much of it as fits, and the row works out
 * that room again on every resize. A click passes the full question to the callback, even when the
 * chip shows a cut one.
 */
#include "features/ai/ui/components/suggestions_row.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

#include "shared/widgets/theme.h"

namespace cw {

namespace {

// A compact chip whose one-line label is cut with an ellipsis.
class SuggestionChip : public QPushButton {
 public:
  // Starts with a limit so large that the whole text shows; the row's first resize brings it down
  // to the room there is.
  explicit SuggestionChip(const QString& text) : full_(text) {
    setObjectName(QStringLiteral("suggestionChip"));
    setButtonVariant(this, ButtonVariant::Outlined);
    setCursor(Qt::PointingHandCursor);
    setToolTip(text);
    setMaxTextWidth(QWIDGETSIZE_MAX);
  }
  const QString& fullText() const { return full_; }
  void setMaxTextWidth(int px) {
    // Cuts from the full text each time, not from what is shown, so a chip regains its words when
    // the row grows.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, px));
  }

 private:
  QString full_;
};

}  // namespace

SuggestionsRow::SuggestionsRow(const QStringList& suggestions, std::function<void(const QString&)> onSelected,
                               QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(QStringLiteral("suggestionsRow"));
  setFixedHeight(44);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("suggestionsStrip"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(16, 4, 16, 4);
  row->setSpacing(8);
  for (const QString& s : suggestions) {
    auto* chip = new SuggestionChip(s);
    // Captures the question itself by value, since the chip's own text may be elided by the time
    // it is clicked.
    connect(chip, &QPushButton::clicked, this, [onSelected, s] {
      if (onSelected) onSelected(s);
    });
    row->addWidget(chip);
  }
  row->addStretch(1);
  setWidget(strip);
  QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
}

void SuggestionsRow::scrollBy(int delta) {
  QScrollBar* bar = horizontalScrollBar();
  bar->setValue(std::clamp(bar->value() + delta, bar->minimum(), bar->maximum()));
}

void SuggestionsRow::wheelEvent(QWheelEvent* e) {
  const QPoint pixels = e->pixelDelta();
  // A device that reports pixels is followed exactly. Otherwise eighths of a degree become two
  // pixels a degree: a usual notch of 120 gives 15 degrees, so 30 pixels.
  const int delta = !pixels.isNull() ? pixels.y() : e->angleDelta().y() / 8 * 2;
  // The wheel's vertical distance moves the strip sideways (down: forward).
  scrollBy(-delta);
  // Accepting the event keeps the same wheel turn from also scrolling a parent area.
  e->accept();
}

void SuggestionsRow::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  fitChips();
}

void SuggestionsRow::fitChips() {
  // A chip never grows past the strip: a long question ends with an ellipsis.
  const int room = std::max(40, viewport()->width() - 32 - 32);
  // SuggestionChip has no Q_OBJECT, so the search is by QPushButton. The cast holds only while
  // chips are the only push buttons in the strip.
  for (auto* chip : widget()->findChildren<QPushButton*>()) static_cast<SuggestionChip*>(chip)->setMaxTextWidth(room);
}

}  // namespace cw
