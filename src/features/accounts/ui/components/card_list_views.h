#pragma once

#include <QColor>
#include <functional>
#include <vector>

#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/width_layout_list.h"

namespace cw {

// The card's own colour, else its institution's, else the primary colour.
QColor cardListColor(const CreditCardWithStats& card);
// A bar of `width` filled to the utilization, then "29%" or "no limit".
QWidget* makeCardUtilBar(const CreditCardWithStats& card, int width);
// The same; without its own sheet the bar paints itself in its colours (the
// card table's, which styles it no further).
QWidget* makeCardUtilBar(const CreditCardWithStats& card, int width, bool ownSheet);

struct CardListInput {
  std::vector<CreditCardWithStats> cards;  // already filtered
  CardListFilter filter = CardListFilter::all;
  QString addLabel = QStringLiteral("Add credit card here");
  std::function<void()> onAdd;
};

// Cards in one outlined table; from 820 of its width a utilization column.
class CardTableList : public WidthLayoutList {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 820;
  explicit CardTableList(CardListInput input, QWidget* parent = nullptr);
  bool wide() const { return wide_; }
  void setInput(CardListInput input) {
    input_ = std::move(input);
    rebuildKeepingPlace();
  }

 protected:
  int layoutKey(int width) const override { return width >= kWideWidth ? 1 : 0; }
  void build(QVBoxLayout* column, int width) override;

 private:
  CardListInput input_;
  bool wide_ = false;
};

// Card tiles in floor((w − 32) / 300) columns (1..4), 14 apart.
class CardTileGrid : public WidthLayoutList {
  Q_OBJECT
 public:
  explicit CardTileGrid(CardListInput input, QWidget* parent = nullptr);
  void setInput(CardListInput input) {
    input_ = std::move(input);
    rebuildKeepingPlace();
  }
  int columns() const { return columns_; }
  const std::vector<QWidget*>& tiles() const { return tiles_; }

 protected:
  int layoutKey(int width) const override { return tileColumns(width); }
  void build(QVBoxLayout* column, int width) override;
  void relayout(int width) override;

 private:
  CardListInput input_;
  int columns_ = 1;
  std::vector<QWidget*> tiles_;
};

}  // namespace cw
