#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

#include "shared/widgets/material_icons.h"

namespace cw {

// Fixed quest colours: done (green) and the ring before any real progress.
inline constexpr QRgb kQuestGreen = 0xFF4CAF50;
inline constexpr QRgb kQuestGrey = 0xFF9E9E9E;

// Glyphs of the embedded font only the quest views use.
inline constexpr MaterialIcon kIconTrophy = MaterialIcon(0xea65);  // emoji_events
inline constexpr MaterialIcon kIconShare = MaterialIcon(0xe80d);

// A rounded progress bar of a fixed height: the value (0..1) in the bar
// colour over the track colour.
class QuestBar : public QWidget {
  Q_OBJECT
 public:
  QuestBar(int height, QWidget* parent = nullptr);
  void setValue(double value, const QColor& bar, const QColor& track);
  double value() const { return value_; }
  QColor barColor() const { return bar_; }
  QSize sizeHint() const override { return {120, height_}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int height_;
  double value_ = 0;
  QColor bar_;
  QColor track_;
};

// A filled green check circle for a done quest, an empty circle otherwise.
QLabel* makeQuestCheck(bool completed, int px);
// A quest title: struck through and dimmed when done.
void styleQuestTitle(QLabel* label, bool completed);

}  // namespace cw
