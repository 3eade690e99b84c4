#pragma once

#include <QWidget>
#include <functional>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

class QHBoxLayout;
class QVBoxLayout;

namespace cw {

class CardFrame;

// The plain card of a home summary tile: radius 16 on the low container
// colour, a first row of icon and title, then the tile's body, which is
// rebuilt whole on every change.
class SummaryTile : public QWidget {
  Q_OBJECT
 public:
  CardFrame* card() const { return card_; }

 protected:
  SummaryTile(MaterialIcon icon, const QString& title, QWidget* parent);
  // Controls at the right end of the first row.
  QHBoxLayout* titleRow() const { return titleRow_; }
  // Empties the body; the new content goes into the returned layout.
  QVBoxLayout* freshBody();

 private:
  CardFrame* card_ = nullptr;
  QHBoxLayout* titleRow_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* column_ = nullptr;
};

// A muted one-line-or-more text of a tile.
QLabel* summaryNote(const QString& text, const char* name);
// A semi-bold text of a tile (amounts, percentages).
QLabel* summarySemiBold(const QString& text, TextRole role);
// A small spinner of that height, centred.
QWidget* summarySpinner(int height);

}  // namespace cw
