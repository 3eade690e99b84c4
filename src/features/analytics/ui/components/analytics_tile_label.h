#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"

class QHBoxLayout;

namespace cw {

// A tile's heading as a `TileLabel` shows it (icon, NAME IN CAPITALS cut to
// fit, an optional trailing widget), with the icon and the name painted by
// the heading itself, laid out and looking as its icon and label widgets
// did; the trailing widget stays a widget in its layout.
class PaintedTileLabel : public QWidget {
  Q_OBJECT
 public:
  PaintedTileLabel(MaterialIcon icon, const QString& label, std::optional<QColor> color = std::nullopt,
                   QWidget* trailing = nullptr, QWidget* parent = nullptr);
  ~PaintedTileLabel() override;

  QString text() const { return label_.value; }
  MaterialIcon icon() const { return icon_; }
  QColor color() const { return label_.ink; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  std::unique_ptr<QHBoxLayout> layout_;
  MaterialIcon icon_;
  PaintedText label_;
  PaintedPartItem* iconItem_ = nullptr;
  PaintedPartItem* labelItem_ = nullptr;
};

}  // namespace cw
