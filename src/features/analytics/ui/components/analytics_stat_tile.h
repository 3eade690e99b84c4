#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/stat_tile.h"

class QVBoxLayout;

namespace cw {

// One headline figure of the insights screen: a stat tile's card that
// paints its label, value and caption itself, laid out and looking as the
// labels of a `StatTile` did (the value shrinks its font to fit the same
// way); a badge stays a widget in its layout.
class PaintedStatTile : public CardFrame {
  Q_OBJECT
 public:
  explicit PaintedStatTile(const StatTileData& tile, QWidget* parent = nullptr);
  ~PaintedStatTile() override;

  QString labelText() const { return label_.value; }
  QString valueText() const { return value_.value; }
  QColor valueColor() const { return value_.ink; }
  // Empty with a badge or without a caption.
  QString captionText() const { return caption_ ? caption_->value : QString(); }
  bool showsCaption() const { return caption_ != nullptr; }
  QWidget* badge() const { return badge_; }
  // The value's font as drawn at the current width.
  QFont fittedValueFont() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  std::unique_ptr<QVBoxLayout> layout_;
  PaintedText label_, value_;
  std::unique_ptr<PaintedText> caption_;
  PaintedPartItem* labelItem_ = nullptr;
  PaintedPartItem* valueItem_ = nullptr;
  PaintedPartItem* captionItem_ = nullptr;
  QWidget* badge_ = nullptr;
};

}  // namespace cw
