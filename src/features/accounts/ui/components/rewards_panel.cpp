/*
 * Shows which credit card earns most in a chosen reward category. Every refresh goes through
 * rebuild(), which empties the column, makes a new RewardsMatrix from the hub's groups and creates
 * the chips, the best-card banner, the ranked rows and the full grid from it. It runs at
 * construction, on each change of the hub and after a chip click by way of selectCategory. The
 * chosen category id outlives these runs, while the widgets and the matrix do not.
 */
#include "features/accounts/ui/components/rewards_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/accounts_hub_provider.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kBestFallback = 0xFF1F5FBF;
constexpr QRgb kRewardsBarGreen = 0xFF2E9D47;
// The marked cell's fill and ink are a fixed pair that does not follow the theme, so their
// contrast stays the same under any colour scheme.
constexpr QRgb kMarkedFill = 0xFFDCFCE7;
constexpr QRgb kMarkedInk = 0xFF166534;

QColor cardColorOf(const std::optional<QString>& color) {
  return QColor::fromRgba(parseCategoryColor(color, kBestFallback));
}

QWidget* bestCard(const RankedCard& card, const QString& columnName) {
  const QColor from = cardColorOf(card.color);
  // The gradient ends in the card's own colour with each channel at 55 percent, so a red of 200
  // becomes 110 at the right edge.
  const QColor to = QColor::fromRgbF(from.redF() * 0.55, from.greenF() * 0.55, from.blueF() * 0.55);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("bestCard"));
  box->setAttribute(Qt::WA_StyledBackground);
  // The id selector confines the gradient to the box; a bare declaration would also apply to the
  // labels inside it.
  box->setStyleSheet(QStringLiteral("#bestCard { border-radius: 16px; background: qlineargradient(x1:0, y1:0, x2:1, "
                                    "y2:0, stop:0 %1, stop:1 %2); }")
                         .arg(cssColor(from), cssColor(to)));
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(18, 16, 18, 16);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* caption = makeLabel(QStringLiteral("Best for ") + columnName, TextRole::BodySmall);
  caption->setObjectName(QStringLiteral("bestFor"));
  caption->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179);"));
  texts->addWidget(caption);
  auto* name = new ElidedLabel(card.name);
  name->setObjectName(QStringLiteral("bestName"));
  name->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
  texts->addWidget(name);
  // The texts take the spare width and the rate keeps its own, so a long card name is elided
  // before the rate is squeezed.
  h->addLayout(texts, 1);
  QLabel* rate = new QLabel(formatRewardRate(card.rate, card.unit));
  rate->setObjectName(QStringLiteral("bestRate"));
  rate->setStyleSheet(QStringLiteral("color: white; font-size: 34px; font-weight: 800;"));
  h->addWidget(rate, 0, Qt::AlignVCenter);
  return box;
}

QWidget* rankRow(int rank, const RankedCard& card, double bestRate) {
  const ColorScheme& c = appColors();
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("rankRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(4, 8, 4, 8);
  h->setSpacing(10);
  QLabel* n = makeBoldLabel(QString::number(rank), TextRole::BodyMedium);
  setMutedText(n);
  n->setFixedWidth(18);
  h->addWidget(n);
  auto* swatch = new QLabel;
  swatch->setFixedSize(10, 10);
  swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(cardColorOf(card.color))));
  h->addWidget(swatch);
  auto* name = new ElidedLabel(card.name);
  setTextRole(name, TextRole::BodyMedium);
  h->addWidget(name, 1);
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("rankBar"));
  bar->setRange(0, 1000);
  // The bar shows the rate as a share of the best one: with a best of 5, a rate of 2 gives 0.4 and
  // a value of 400 out of 1000. A best rate of zero gives an empty bar and avoids the division,
  // and the clamp keeps the value inside the bar's range.
  const double share = bestRate > 0 ? std::clamp(card.rate / bestRate, 0.0, 1.0) : 0.0;
  bar->setValue(int(std::lround(share * 1000)));
  bar->setTextVisible(false);
  bar->setFixedSize(80, 8);
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                    "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                         .arg(cssColor(c.surfaceContainerHighest), cssColor(QColor::fromRgba(kRewardsBarGreen))));
  h->addWidget(bar);
  QLabel* rate = new QLabel(formatRewardRate(card.rate, card.unit));
  rate->setObjectName(QStringLiteral("rankRate"));
  rate->setStyleSheet(QStringLiteral("font-weight: 800;"));
  // The minimum width and right alignment line up short rates at the right edge from row to row.
  rate->setMinimumWidth(44);
  rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(rate);
  return row;
}

QWidget* matrixGrid(const RewardsMatrix& m) {
  const ColorScheme& c = appColors();
  auto* table = new QWidget;
  table->setObjectName(QStringLiteral("rewardsGrid"));
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  QLabel* head = makeBoldLabel(QStringLiteral("Card"), TextRole::LabelMedium);
  grid->addWidget(head, 0, 0);
  // Holds the top rate of each column under the same index as cols. The header pass fills it
  // completely before the cell pass reads it; a category with no ranked card gets 0.
  std::vector<double> best;
  const auto& cols = m.categories();
  for (size_t j = 0; j < cols.size(); ++j) {
    const std::vector<RankedCard> r = m.ranked(cols[j].id);
    best.push_back(r.empty() ? 0.0 : r.front().rate);
    QLabel* h = makeBoldLabel(cols[j].name, TextRole::LabelMedium);
    h->setAlignment(Qt::AlignCenter);
    grid->addWidget(h, 0, int(j) + 1);
  }
  for (size_t i = 0; i < m.cards().size(); ++i) {
    const CcCardRewardGroup& card = m.cards()[i];
    // Row 0 holds the category names and column 0 the card names, so card i and category j meet at
    // row i + 1, column j + 1.
    grid->addWidget(makeLabel(card.cardName, TextRole::BodyMedium), int(i) + 1, 0);
    for (size_t j = 0; j < cols.size(); ++j) {
      const RewardRate r = RewardsMatrix::rateFor(card, cols[j].id);
      auto* cell = new QLabel(formatRewardRate(r.rate, r.unit));
      cell->setAlignment(Qt::AlignCenter);
      cell->setMinimumWidth(64);
      // Ties are all marked: with a best of 3, rates of 3, 3 and 1 mark two cells. A zero rate is
      // not marked, even where the whole column is zero.
      const bool marked = r.rate > 0 && r.rate == best[j];
      cell->setObjectName(marked ? QStringLiteral("markedCell") : QStringLiteral("gridCell"));
      cell->setProperty("marked", marked);
      if (marked)
        cell->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 800; border-radius: 6px; "
                                           "padding: 4px 8px; }")
                                .arg(cssColor(QColor::fromRgba(kMarkedFill)), cssColor(QColor::fromRgba(kMarkedInk))));
      else
        cell->setStyleSheet(QStringLiteral("QLabel { color: %1; padding: 4px 8px; }")
                                .arg(cssColor(r.rate > 0 ? c.onSurface : c.onSurfaceVariant)));
      grid->addWidget(cell, int(i) + 1, int(j) + 1);
    }
  }
  auto* frame = new QScrollArea;
  frame->setObjectName(QStringLiteral("gridFrame"));
  frame->setWidget(table);
  // The table keeps its natural width and is not squeezed into the viewport, so a matrix with many
  // categories scrolls sideways.
  frame->setWidgetResizable(false);
  frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  frame->setStyleSheet(QStringLiteral("#gridFrame { border: 1px solid %1; border-radius: 12px; background: transparent; }")
                           .arg(cssColor(c.outlineVariant)));
  // The scroll area does not resize the table, so it is sized here, once all cells are in. The
  // frame's height is then fixed from the table's hint plus 20 pixels; as the vertical bar is off,
  // the frame has to be tall enough for every row.
  table->adjustSize();
  frame->setFixedHeight(table->sizeHint().height() + 20);
  return frame;
}

}  // namespace

RewardsPanel::RewardsPanel(AccountsHubProvider* hub, QWidget* parent) : QWidget(parent), hub_(hub) {
  setObjectName(QStringLiteral("RewardsPanel"));
  column_ = addScrollColumn(this, QMargins(20, 16, 20, 24));
  column_->setSpacing(10);
  // Without a hub there is nothing to follow, and rebuild() then works on an empty list and shows
  // the hint.
  if (hub) connect(hub, &AccountsHubProvider::changed, this, [this] { rebuild(); });
  rebuild();
}

// The id is stored unchecked. If no column has it, rebuild() shows the first one but leaves the
// choice in place, so it applies again should that category return.
void RewardsPanel::selectCategory(const QString& id) {
  selectedCategoryId_ = id;
  rebuild();
}

void RewardsPanel::rebuild() {
  // A chip click arrives here while that chip is still emitting its signal, so the old widgets
  // must outlive this call and cannot be deleted on the spot.
  clearLayoutLater(column_);
  const RewardsMatrix m(hub_ ? hub_->rewardGroups() : std::vector<CcCardRewardGroup>{});
  if (m.cards().empty()) {
    // With no cards no column is shown, so shownCategoryId() becomes empty; the user's choice is
    // kept apart and survives.
    shownId_.clear();
    column_->addStretch(1);
    QLabel* hint = makeWrappedLabel(QStringLiteral("Add reward rates to your credit cards (Edit card › Rewards) to see "
                                                   "which card to use for each category."),
                                    TextRole::BodyMedium, true);
    hint->setObjectName(QStringLiteral("rewardsHint"));
    hint->setAlignment(Qt::AlignCenter);
    column_->addWidget(hint);
    column_->addStretch(1);
    return;
  }
  const auto& cols = m.categories();
  auto chosen = std::find_if(cols.begin(), cols.end(),
                             [&](const RewardsCategory& k) { return selectedCategoryId_ && k.id == *selectedCategoryId_; });
  if (chosen == cols.end()) chosen = cols.begin();  // a vanished choice falls back to the first column
  shownId_ = chosen->id;
  // The order of this list is used as it stands: its first entry fills the banner, and that
  // entry's rate is the one the bars are measured against.
  const std::vector<RankedCard> ranking = m.ranked(shownId_);

  column_->addWidget(makeLabel(QStringLiteral("Accounts"), TextRole::LabelSmall, true));
  column_->addWidget(makeBoldLabel(QStringLiteral("Rewards · which card to use"), TextRole::TitleLarge));
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("rewardChips"));
  auto* flow = new FlowLayout(chips, 8, 8);
  flow->setContentsMargins(0, 4, 0, 4);
  for (const RewardsCategory& k : cols) {
    auto* chip = new ChipButton(k.name);
    chip->setObjectName(QStringLiteral("rewardChip"));
    chip->setProperty("categoryId", k.id);
    // Compared with the column really shown, not the stored choice, so the first chip lights up
    // when the panel has fallen back to it.
    chip->setHighlighted(k.id == shownId_);
    // The click handler needs its own copy, because k belongs to the matrix, which is gone when
    // rebuild() returns.
    const QString id = k.id;
    connect(chip, &ChipButton::clicked, this, [this, id] { selectCategory(id); });
    flow->addWidget(chip);
  }
  column_->addWidget(chips);
  column_->addWidget(bestCard(ranking.front(), chosen->name));
  const double bestRate = ranking.front().rate;
  for (size_t i = 0; i < ranking.size(); ++i) {
    if (i > 0) column_->addWidget(makeDivider());
    column_->addWidget(rankRow(int(i) + 1, ranking[i], bestRate));
  }
  column_->addSpacing(8);
  QLabel* caption = makeBoldLabel(QStringLiteral("ALL CARDS × ALL CATEGORIES · GREEN = BEST"), TextRole::LabelSmall);
  setMutedText(caption);
  column_->addWidget(caption);
  column_->addWidget(matrixGrid(m));
  // Every rate of every card, sorted or grouped, on the card side's own page.
  auto* allRates = new OverviewViewAll(QStringLiteral("Card Rewards"), [] {
    // The navigator is looked up at the click and not kept; without a root navigator the link does
    // nothing.
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/accounts/rewards"));
  });
  allRates->setObjectName(QStringLiteral("openCardRewards"));
  column_->addWidget(allRates);
  column_->addStretch(1);
}

}  // namespace cw
