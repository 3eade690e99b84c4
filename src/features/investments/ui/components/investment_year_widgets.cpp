#include "features/investments/ui/components/investment_year_widgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

#include "shared/widgets/theme.h"

namespace cw {

namespace {

QPushButton* makeYearChip(const QString& label, bool selected) {
  auto* b = new QPushButton(label);
  b->setObjectName(QStringLiteral("invYearChip"));
  b->setCursor(Qt::PointingHandCursor);
  b->setProperty("selected", selected);
  return b;
}

// One sheet for the bar, set before its chips exist: a sheet per chip costs
// a style of its own and a polish per chip.
QString yearBarSheet() {
  const ColorScheme& c = appColors();
  return QStringLiteral("QPushButton#invYearChip { background: %1; color: %2; border: none; border-radius: 14px; "
                        "padding: 5px 14px; font-weight: 600; min-height: 18px; }"
                        "QPushButton#invYearChip[selected=\"true\"] { background: %3; color: %4; }"
                        "QScrollArea#invYearScroll, QScrollArea#invYearScroll > QWidget > QWidget "
                        "{ background: transparent; }")
      .arg(cssColor(c.surfaceContainerHighest), cssColor(c.onSurfaceVariant), cssColor(c.primary),
           cssColor(c.onPrimary));
}

}  // namespace

InvestmentYearTabBar::InvestmentYearTabBar(std::vector<int> years, std::optional<int> selected,
                                           std::function<void(std::optional<int>)> onSelect, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InvestmentYearTabBar"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (years.empty()) {
    setFixedHeight(0);
    hide();
    return;
  }
  setStyleSheet(yearBarSheet());
  // The scroll area and its row join the bar while empty and the chips are
  // made inside the row: a filled row moved in is styled again chip by chip.
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("invYearScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  outer->addWidget(scroll);
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  scroll->setWidget(row);
  auto add = [&](const QString& label, std::optional<int> year) {
    QPushButton* chip = makeYearChip(label, selected == year);
    connect(chip, &QPushButton::clicked, this, [onSelect, year] {
      if (onSelect) onSelect(year);
    });
    h->addWidget(chip);
    chips_.push_back(chip);
  };
  add(QStringLiteral("All Time"), std::nullopt);
  for (int y : years) add(QString::number(y), y);
  h->addStretch(1);
  // In the bar first, so the chips' size comes from the bar's sheet.
  scroll->setFixedHeight(row->sizeHint().height() + 2);
}

}  // namespace cw
