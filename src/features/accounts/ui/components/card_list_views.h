#pragma once

#include <QColor>
#include <functional>
#include <vector>

#include <QFont>
#include <QStringList>
#include <optional>

#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/width_layout_list.h"

class QHBoxLayout;
class QSpacerItem;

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

// One card's line of the card table. It paints its card tile, its name over
// its subtitle, its three amounts (the filtered column's on its box), its
// utilization bar with the percent and its chevron in the room its spacers
// keep, laid out as those widgets were: as widgets they were up to ten more
// per row, each styled through the application sheet.
class CardTableRow : public TapArea {
  Q_OBJECT
 public:
  static constexpr int kTile = 36;
  static constexpr int kGlyph = 20;
  static constexpr int kBarHeight = 6;
  static constexpr int kBarGap = 8;
  CardTableRow(std::function<void()> onTap, const QColor& tile);
  void addTile(QHBoxLayout* h);
  void addChevron(QHBoxLayout* h);
  // The card's name over its subtitle, taking the room the figures leave.
  void addTexts(QHBoxLayout* h, const QString& name, const QString& subtitle);
  // A figure `width` wide, right-aligned; pending ink is orange. A note
  // ("$150.00 late") stands under it, small, in the error colour.
  void addAmount(QHBoxLayout* h, double amount, bool highlighted, bool pendingInk, bool bold, int width,
                 const QString& note = {});
  // The bar `barWidth` wide and the percent (or "no limit") in a `cellWidth` cell.
  void addUtilization(QHBoxLayout* h, const CreditCardWithStats& card, int barWidth, int cellWidth);

  // What it paints, for tests.
  QString name() const { return name_.text; }
  QString subtitle() const { return subtitle_.text; }
  QFont nameFont() const { return name_.font; }
  QRect nameRect() const { return name_.space ? name_.space->geometry() : QRect(); }
  QStringList amountTexts() const;
  // Each figure's note, empty where it has none.
  QStringList amountNotes() const;
  int amountCount() const { return int(amounts_.size()); }
  QRect amountRect(int i) const { return amounts_[size_t(i)].space->geometry(); }
  QColor amountInk(int i) const { return amounts_[size_t(i)].ink; }
  QFont amountFont(int i) const { return amounts_[size_t(i)].font; }
  bool amountBoxed(int i) const { return amounts_[size_t(i)].boxed; }
  bool hasUtilization() const { return util_.has_value(); }
  QString utilizationShown() const { return util_ ? util_->text : QString(); }
  QRect utilBarRect() const;
  std::optional<QColor> utilFill() const { return util_ ? std::optional<QColor>(util_->fill) : std::nullopt; }
  QString utilText() const { return util_ ? util_->text : QString(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Line {
    QString text;
    QFont font;
    QColor ink;
    QSpacerItem* space = nullptr;
  };
  struct Amount {
    QString text;
    QFont font;
    QColor ink;
    QString note;
    QFont noteFont;
    bool boxed = false;
    QSpacerItem* space = nullptr;
  };
  struct Util {
    QColor fill;
    int permille = 0;
    QString text;
    QFont font;
    int barWidth = 0;
    QSpacerItem* space = nullptr;
  };
  QColor tile_;
  // The spacers are owned by the row's layout.
  QSpacerItem* tileSpace_ = nullptr;
  QSpacerItem* chevronSpace_ = nullptr;
  Line name_, subtitle_;
  std::vector<Amount> amounts_;
  std::optional<Util> util_;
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
