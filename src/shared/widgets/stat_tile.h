#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>
#include <vector>

#include "shared/widgets/card_frame.h"

namespace cw {

// `font` a pixel smaller at a time, down to 8, until `text` fits `width`.
QFont fitFontToWidth(QFont font, const QString& text, int width);

// A one-line label that shrinks its font until the text fits its width.
class FitLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FitLabel(const QString& text, QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  // The font actually drawn at the current width.
  QFont fittedFont() const;

 protected:
  void paintEvent(QPaintEvent*) override;
};

struct StatTileData {
  QString label;
  QString value;
  QString caption;                    // shown only without a badge
  QWidget* badge = nullptr;
  std::optional<QColor> valueColor;
  bool emphasized = false;
};

// Gives `card` a stat tile's radius, fill and border; returns the tile's
// muted text colour.
QColor dressStatTileCard(CardFrame* card, bool emphasized);

class StatTile : public CardFrame {
  Q_OBJECT
 public:
  explicit StatTile(const StatTileData& tile, QWidget* parent = nullptr);
  bool showsCaption() const { return caption_ != nullptr; }
  bool showsBadge() const { return badge_ != nullptr; }
  QString captionText() const;
  FitLabel* valueLabel() const { return value_; }
  // A new value (and its colour, the default when none) in place.
  void setValue(const QString& value, std::optional<QColor> color);
  // A new caption in place (a tile made with one).
  void setCaption(const QString& caption);

 private:
  QString valueSheet(std::optional<QColor> color) const;
  bool emphasized_;
  FitLabel* value_;
  QLabel* caption_ = nullptr;
  QWidget* badge_ = nullptr;
};

// All tiles on one line from `breakpoint` pixels on, else two columns, and
// one column below `twoColumns` pixels (when given); `gap` pixels between
// tiles both ways.
class StatTileRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 10;
  StatTileRow(std::vector<QWidget*> tiles, int breakpoint, QWidget* parent = nullptr, int gap = kGap);
  void setTwoColumnsFrom(int width);
  int columnsFor(int width) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place(int width);
  std::vector<QWidget*> tiles_;
  int breakpoint_;
  int twoColumns_ = 0;
  int gap_;
};

}  // namespace cw
