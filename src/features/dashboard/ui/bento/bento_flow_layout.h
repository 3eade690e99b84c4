#pragma once

#include <QLayout>
#include <optional>
#include <vector>

#include "features/dashboard/home_bento_provider.h"

namespace cw {

// The home tile grid: tiles flow left to right in 4 columns (wide) or 2,
// 12 apart, each as many columns wide as its size asks at the current
// column width, wrapping to a new row when the next does not fit. Heights
// are the tiles' own.
class BentoFlowLayout : public QLayout {
 public:
  explicit BentoFlowLayout(QWidget* parent = nullptr);
  ~BentoFlowLayout() override;

  // A tile has a size; the "Add tile" slot has none.
  struct Entry {
    QWidget* widget;
    std::optional<TileSize> size;
  };
  // Replaces the items; widgets no longer listed stay the caller's.
  void setEntries(const std::vector<Entry>& entries);
  void setWide(bool wide);
  bool wide() const { return wide_; }
  // Columns the item at `index` spans at that grid width.
  int spanAt(int index, int gridWidth) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override { return {0, 0}; }
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int place(const QRect& rect, bool apply) const;
  struct Item {
    QLayoutItem* item;
    std::optional<TileSize> size;
  };
  std::vector<Item> items_;
  bool wide_ = true;
};

}  // namespace cw
