#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "shared/widgets/overview_rows.h"

class QToolButton;
class QLabel;

namespace cw {

enum class CategoryRowAction { edit, hide, show };
QString categoryRowActionName(CategoryRowAction action);  // "CategoryRowAction.edit"

// The row's colour, or the theme's outline colour when it has none or it
// does not read.
QColor categoryColor(const CategorySpend& row);
// Money going out: U+2212 and the amount, "−$12.50".
QString outgoingAmount(double amount);
// A 10 px dot in a category's colour.
QLabel* categoryDot(const QColor& color);
// Whole percent, halves away from zero.
int wholePercent(double ratio);

// The change against the comparison period: "+$12.00", "−$5.00" (with the
// suffix after a blank), "No change" or "New".
class DeltaChip : public MiniChip {
  Q_OBJECT
 public:
  explicit DeltaChip(const CategorySpend& row, const QString& suffix = QString(), QWidget* parent = nullptr);
  static QString textFor(const CategorySpend& row, const QString& suffix = QString());
  static MiniTone toneFor(const CategorySpend& row);
};

class CardFrame;

// One category line: colour strip, name over its share bar, a sparkline or
// the last-used text, the amount and share, a status chip and the options
// menu (none for the uncategorised row). A painted row's card paints its
// texts, bar and line itself, laid out as the labels and bars of the other
// form were (nine styled widgets a row).
class CategoryRow : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    CategorySpend row;
    double total = 0;
    std::function<void()> onTap;
    bool selected = false;
    std::optional<std::vector<double>> trend;
    std::optional<QString> lastUsedText;
    std::function<void(CategoryRowAction)> onAction;
    // One painted card instead of a card of labels and bars (the same
    // look), for lists whose rows are made in one go.
    bool painted = false;
  };
  explicit CategoryRow(Options options, QWidget* parent = nullptr);
  ~CategoryRow() override;

  const CategorySpend& row() const { return options_.row; }
  bool selected() const { return options_.selected; }
  // The entries the options menu offers, in order; empty without a menu.
  std::vector<CategoryRowAction> menuActions() const;
  QToolButton* menuButton() const { return menuButton_; }

  // What the card shows: the share ("17%" or "-"), the share bar's ratio,
  // the status chip's text (empty: none), the last-used text (empty: none)
  // and the sparkline's tooltip (empty: no sparkline).
  QString shareText() const;
  QString amountText() const;
  double shareBarRatio() const;
  QString statusChipText() const;
  QString lastUsedText() const;
  QString sparklineToolTip() const;

 private:
  void openMenu();
  void placeCard(CardFrame* card);
  void buildWidgets();
  void buildPainted();

  Options options_;
  QToolButton* menuButton_ = nullptr;
};

}  // namespace cw
