/*
 * Builds a card with a header band, one row per projected month and a footer of totals, all in the
 * constructor. Each row passes through makeRow(), which gives header, body and footer the same
 * margins and column shares and so keeps the columns aligned. The loop over the months also adds
 * up the footer's sums and records each balance label with its colour, in month order.
 */
#include "features/goals/ui/components/hysa_projection_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {
// Column proportions 2 : 1.8 : 1.8 : 2.
constexpr int kStretch[4] = {20, 18, 18, 20};

// The transparent background lets the band colour of a header or footer row show through the text.
QLabel* cell(const QString& text, TextRole role, const QColor& color, int weight, bool italic, bool right) {
  auto* l = new QLabel(text);
  QFont f = textFont(role);
  f.setWeight(QFont::Weight(weight));
  f.setItalic(italic);
  l->setFont(f);
  setOwnStyleSheet(l, QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
  l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  l->setMinimumWidth(0);
  return l;
}

// One table row; header and footer rows sit on the low container colour.
QWidget* makeRow(const std::vector<QWidget*>& cells, bool band, const QString& corners = {}) {
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_StyledBackground);
  row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // rows never squeeze their text
  // Other rows get no fill of their own and show the card's. The corners text is used only for a
  // band.
  if (band)
    setOwnStyleSheet(row, QStringLiteral("background: %1; %2").arg(cssColor(appColors().surfaceContainerLow), corners));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(12, 8, 12, 8);
  h->setSpacing(8);
  // At most four cells, the length of kStretch. The shares add up to 76, so 760 pixels of cell
  // width split into 200, 180, 180 and 200 when the contents allow it.
  for (size_t i = 0; i < cells.size(); ++i) h->addWidget(cells[i], kStretch[i]);
  return row;
}
}  // namespace

HysaProjectionTable::HysaProjectionTable(const std::vector<MonthProjection>& months, double targetAmount,
                                         QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("hysaProjectionTable"));
  const ColorScheme& c = appColors();
  const QColor green(kSuccessGreen);
  setRadius(10);
  setFill(c.surface);
  setBorder(c.outlineVariant, 1);

  auto* col = new QVBoxLayout(this);
  // One pixel on each side keeps the rows off the card's border. The bands' corner radius of 9 is
  // the card's 10 less that pixel.
  col->setContentsMargins(1, 1, 1, 1);
  col->setSpacing(0);

  const TextRole head = TextRole::LabelSmall;
  col->addWidget(makeRow({cell(QStringLiteral("Month"), head, c.onSurface, QFont::Bold, false, false),
                          cell(QStringLiteral("Contribution"), head, c.onSurface, QFont::Bold, false, true),
                          cell(QStringLiteral("Interest"), head, c.onSurface, QFont::Bold, false, true),
                          cell(QStringLiteral("Balance"), head, c.onSurface, QFont::Bold, false, true)},
                         true, QStringLiteral("border-top-left-radius: 9px; border-top-right-radius: 9px;")));

  // Set before the loop, which compares each index with it. With no such month badgeRow_ keeps its
  // initial value.
  if (auto first = firstGoalMonth(months, targetAmount)) badgeRow_ = int(*first);
  const TextRole body = TextRole::BodySmall;
  double contributions = 0, interest = 0;
  for (size_t i = 0; i < months.size(); ++i) {
    const MonthProjection& m = months[i];
    contributions += m.contribution;
    interest += m.interest;
    // Colours each month at or above the target, not just the one with the badge: for a target of
    // 1000, balances of 900, 1000 and 1100 give primary, tertiary, tertiary.
    const QColor ink = m.balance >= targetAmount ? c.tertiary : c.primary;
    auto* balance = cell(formatCurrency(m.balance), body, ink, QFont::Bold, false, true);
    // Both lists grow by one per month, so an index means the same month in each.
    balances_.push_back(balance);
    balanceColors_.push_back(ink);

    // Wraps badge and balance into one cell, since a row has a single column for them. The leading
    // stretch pushes both to the right edge, under the right-aligned heading.
    auto* balanceCell = new QWidget;
    auto* bh = new QHBoxLayout(balanceCell);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(4);
    bh->addStretch(1);
    // The index matches one row at most, so the badge appears no more than once.
    if (badgeRow_ == int(i)) {
      QColor fill = c.tertiary;
      fill.setAlphaF(0.15f);
      auto* badge = new QLabel(QStringLiteral("Goal!"));
      badge->setObjectName(QStringLiteral("goalBadge"));
      QFont f = textFont(TextRole::LabelSmall);
      f.setBold(true);
      badge->setFont(f);
      setOwnStyleSheet(badge, QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 5px;")
                               .arg(cssColor(c.tertiary), cssColor(fill)));
      bh->addWidget(badge);
    }
    bh->addWidget(balance);

    col->addWidget(makeRow({cell(m.label, body, c.onSurface, QFont::Normal, false, false),
                            cell(QStringLiteral("+") + formatCurrency(m.contribution), body, green, QFont::Normal,
                                 false, true),
                            cell(QStringLiteral("+") + formatCurrency(m.interest), body, green, QFont::Normal, true,
                                 true),
                            balanceCell},
                           false));
    // Follows the last month too, which sets it off from the footer.
    col->addWidget(makeDivider());
  }

  // The footer sums contributions and interest but shows the closing balance, as balances already
  // build on each other. Three months of 100 paid in, ending at 1300, show 300 and 1300. An empty
  // list shows 0 in all three.
  const double last = months.empty() ? 0.0 : months.back().balance;
  col->addWidget(makeRow({cell(QStringLiteral("Year total:"), body, c.onSurface, QFont::DemiBold, false, false),
                          cell(formatCurrency(contributions), body, green, QFont::DemiBold, false, true),
                          cell(formatCurrency(interest), body, green, QFont::DemiBold, false, true),
                          cell(formatCurrency(last), body, c.onSurface, QFont::DemiBold, false, true)},
                         true, QStringLiteral("border-bottom-left-radius: 9px; border-bottom-right-radius: 9px;")));
}

}  // namespace cw
