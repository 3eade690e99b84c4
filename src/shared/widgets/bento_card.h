#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"

namespace cw {

// The card of dashboard and analytics tiles: radius 20, the low container
// colour unless told otherwise, a 2-pixel border when given, one tap target.
class BentoCard : public CardFrame {
  Q_OBJECT
 public:
  BentoCard(QWidget* content, std::function<void()> onTap = {}, std::optional<QColor> background = std::nullopt,
            std::optional<QColor> border = std::nullopt, QWidget* parent = nullptr);
};

// Heading line of a tile: icon, LABEL, optional trailing control.
class TileLabel : public QWidget {
  Q_OBJECT
 public:
  TileLabel(MaterialIcon icon, const QString& label, std::optional<QColor> color = std::nullopt,
            QWidget* trailing = nullptr, QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* label_;
};

// "Text ›" in the primary colour; a link only when it has a tap action.
class TileLink : public QWidget {
  Q_OBJECT
 public:
  TileLink(const QString& text, std::function<void()> onTap = {}, std::optional<QColor> color = std::nullopt,
           QWidget* parent = nullptr);
  bool isTappable() const { return tappable_; }
  QString text() const { return text_; }

 private:
  bool tappable_;
  QString text_;
};

// Tile text styles: small bold capitals.
QFont tileCapsFont();

}  // namespace cw
