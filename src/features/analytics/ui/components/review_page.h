#pragma once

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace cw {

class CardFrame;

// Shared by the net worth, monthly summary and year in review pages.

// A scrolling body whose column is centred and at most `maxWidth` wide.
struct CenteredColumn {
  QScrollArea* scroll = nullptr;
  QVBoxLayout* column = nullptr;
};
CenteredColumn makeCenteredColumn(const QString& objectName, int maxWidth, int topMargin, int spacing);
// The centred progress indicator shown while a load runs.
QWidget* makeLoadingBody();
// The outlined card the figures sit in.
CardFrame* dressFigureCard(CardFrame* card);

}  // namespace cw
