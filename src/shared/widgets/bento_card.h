#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"

class QVBoxLayout;

namespace cw {

// The card of dashboard and analytics tiles: radius 20, the low container
// colour unless told otherwise, a 2-pixel border when given, one tap target.
class BentoCard : public CardFrame {
  Q_OBJECT
 public:
  BentoCard(QWidget* content, std::function<void()> onTap = {}, std::optional<QColor> background = std::nullopt,
            std::optional<QColor> border = std::nullopt, QWidget* parent = nullptr);
  // A card whose parts go straight into its own padded column (`*column`,
  // `spacing` apart), laid out as a content widget's column was: one
  // widget fewer.
  BentoCard(QVBoxLayout** column, int spacing, std::function<void()> onTap = {},
            std::optional<QColor> background = std::nullopt, std::optional<QColor> border = std::nullopt,
            QWidget* parent = nullptr);
};

// Heading line of a tile: icon, LABEL, optional trailing control. The icon
// and the label are painted where their widgets stood (cut to fit, whole
// on hover): as widgets they were two more, each styled by the sheet.
class TileLabel : public QWidget {
  Q_OBJECT
 public:
  TileLabel(MaterialIcon icon, const QString& label, std::optional<QColor> color = std::nullopt,
            QWidget* trailing = nullptr, QWidget* parent = nullptr);
  QString text() const { return label_.value; }
  MaterialIcon icon() const { return icon_; }
  QColor color() const { return tone_; }
  // The label as painted at the present width (cut with "…" when too long).
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  MaterialIcon icon_;
  QColor tone_;
  PaintedText label_;
  // Owned by the layout.
  PaintedPartItem* iconPart_ = nullptr;
  PaintedPartItem* labelPart_ = nullptr;
};

// "Text ›" in the primary colour; a link only when it has a tap action
// (a button then; otherwise the text is painted where its label stood).
class TileLink : public QWidget {
  Q_OBJECT
 public:
  TileLink(const QString& text, std::function<void()> onTap = {}, std::optional<QColor> color = std::nullopt,
           QWidget* parent = nullptr);
  bool isTappable() const { return tappable_; }
  QString text() const { return text_; }
  QColor color() const { return tone_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool tappable_;
  QString text_;
  QColor tone_;
  PaintedText plain_;
  PaintedPartItem* plainPart_ = nullptr;  // owned by the layout
};

// Tile text styles: small bold capitals.
QFont tileCapsFont();

}  // namespace cw
