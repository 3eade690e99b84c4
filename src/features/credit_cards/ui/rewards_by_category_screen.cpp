/*
 * Shows the reward rates of the cards as one scrolling list in three arrangements. A mode decides
 * which live query feeds the screen: the percentage and category views read the same label groups,
 * while the card view reads groups per card. Each delivery replaces the stored groups and rebuilds
 * the whole list, so rows never outlive the data they were built from in the layout. Pressing a
 * row opens the rate manager for its card.
 */
#include "features/credit_cards/ui/rewards_by_category_screen.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "features/credit_cards/ui/components/reward_rate_rows.h"
#include "features/credit_cards/ui/manage_reward_rates_screen.h"
#include "core/utils/reward_rate_format.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kRewardsBodyMaxWidth = 700;

QWidget* cardDot(const std::optional<QString>& color) {
  auto* dot = new QLabel;
  dot->setFixedSize(10, 10);
  dot->setPixmap(colorDotIcon(storedColorOr(color, appColors().primary), 10).pixmap(10, 10));
  return dot;
}

// Returns null for an absent or empty note, so the caller must test the result before adding it to
// a layout.
QLabel* noteLabel(const std::optional<QString>& note, int lines) {
  if (!note || note->isEmpty()) return nullptr;
  QLabel* l = lines == 1 ? new ElidedLabel(*note) : makeWrappedLabel(*note, TextRole::BodySmall, true);
  setTextRole(l, TextRole::BodySmall);
  setMutedText(l);
  // The text role has to be set before this, because the height is measured from the label's font.
  // With a line spacing of 16 and two lines the cap is 34 pixels, and longer wrapped text is cut
  // off there.
  if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
  return l;
}

// A rounded box of rows with thin dividers between them.
QFrame* rowsBox(const QList<QWidget*>& rows) {
  QFrame* box = makeRewardPanel(QStringLiteral("rewardRowsBox"), appColors().surfaceContainerLow,
                                appColors().outlineVariant);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 4, 0, 4);
  v->setSpacing(0);
  // The divider goes in front of each row but the first, so three rows get two dividers and a
  // single row gets none.
  for (int i = 0; i < rows.size(); ++i) {
    if (i > 0) v->addWidget(makeDivider());
    v->addWidget(rows[i]);
  }
  return box;
}

}  // namespace

std::vector<FlatRewardRate> sortRewardsByValue(const std::vector<CcRewardCategory>& groups) {
  std::vector<FlatRewardRate> flat;
  for (const CcRewardCategory& g : groups)
    for (const CcCardRate& r : g.cards) flat.push_back({g.label, r});
  // The sort must be stable to keep the grouped order of equal values. Groups A with 2 and 5, and
  // B with 5, come out as A 5, B 5, A 2.
  std::stable_sort(flat.begin(), flat.end(), [](const FlatRewardRate& a, const FlatRewardRate& b) {
    return a.rate.rewardPercent > b.rate.rewardPercent;
  });
  return flat;
}

RewardCompareRow::RewardCompareRow(std::function<void()> onOpen, QWidget* parent)
    : QFrame(parent), onOpen_(std::move(onOpen)) {
  setObjectName(QStringLiteral("rewardRow"));
  setCursor(Qt::PointingHandCursor);
}

void RewardCompareRow::open() {
  if (onOpen_) onOpen_();
}

void RewardCompareRow::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // A press counts only when the left button is released inside the row, so dragging off the row
  // before letting go cancels it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
}

RewardsByCategoryScreen::RewardsByCategoryScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RewardsByCategoryScreen"));
  sort_ = makeIconButton(MaterialIcon::Sort, QStringLiteral("Sort / Group"), false, appColors().onSurface);
  sort_->setObjectName(QStringLiteral("rewardsSort"));
  auto* menu = new QMenu(this);
  auto* group = new QActionGroup(menu);
  // The order here must match the order of the SortMode values, since setMode finds the action to
  // tick by its position in the menu.
  const std::pair<SortMode, QString> items[] = {{SortMode::byPercentage, QStringLiteral("Sort by percentage")},
                                                {SortMode::byCategory, QStringLiteral("Group by category")},
                                                {SortMode::byCard, QStringLiteral("Group by card")}};
  for (const auto& [mode, text] : items) {
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    a->setChecked(mode == mode_);
    group->addAction(a);
    // The signal triggered fires on a user's choice but not on setChecked, so the ticks set in
    // setMode do not call back into it. The mode is copied by an init capture because it is a
    // structured binding.
    connect(a, &QAction::triggered, this, [this, mode = mode] { setMode(mode); });
  }
  sort_->setMenu(menu);
  sort_->setPopupMode(QToolButton::InstantPopup);
  sort_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));

  auto* column = new QWidget;
  column->setMaximumWidth(kRewardsBodyMaxWidth);
  body_ = new QVBoxLayout(column);
  body_->setContentsMargins(16, 12, 16, 24);
  body_->setSpacing(8);
  auto* centre = new QWidget;
  auto* h = new QHBoxLayout(centre);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch();
  // The column takes the width first, up to its maximum, and the two stretches share what is left.
  // In a width of 1000 the column gets 700 and each side 150.
  h->addWidget(column, 100);
  h->addStretch();

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(makeScreenAppBar(this, QStringLiteral("Card Rewards"), true, {sort_}));
  v->addWidget(makeScrollArea(centre), 1);
  watch();
}

void RewardsByCategoryScreen::setMode(SortMode mode) {
  // True only when exactly one of the old and new modes is byCard. Going from percentage to
  // category reuses the label groups already held and just redraws; going from category to card
  // needs the other query.
  const bool switchesQuery = (mode == SortMode::byCard) != (mode_ == SortMode::byCard);
  mode_ = mode;
  const QList<QAction*> actions = sort_->menu()->actions();
  for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == int(mode));
  if (switchesQuery) watch();
  else render();
}

void RewardsByCategoryScreen::watch() {
  // The old subscription is let go and arrived_ reset before the first redraw. Groups kept from an
  // earlier subscription may be out of date, and the flag keeps them off the screen until the new
  // query answers. Without an unlocked session the empty message stays.
  watch_ = {};
  arrived_ = false;
  render();
  if (!AppSession::isUnlocked()) return;
  CreditCardsDao& cards = creditCardsDao(AppSession::current()->database());
  // The callbacks hold a guarded pointer, which turns null when the screen is destroyed, so a late
  // delivery returns without touching it.
  QPointer<RewardsByCategoryScreen> self(this);
  if (mode_ == SortMode::byCard) {
    watch_ = cards.watchCardsWithRewardRates([self](const std::vector<CcCardRewardGroup>& groups) {
      if (!self) return;
      self->byCard_ = groups;
      self->arrived_ = true;
      self->render();
    });
  } else {
    watch_ = cards.watchRewardsByCategory([self](const std::vector<CcRewardCategory>& groups) {
      if (!self) return;
      self->byLabel_ = groups;
      self->arrived_ = true;
      self->render();
    });
  }
}

QList<RewardCompareRow*> RewardsByCategoryScreen::rows() const {
  QList<RewardCompareRow*> out;
  // Destroyed rows leave null pointers behind, which are skipped. The order is that in which
  // addRow built them.
  for (const QPointer<RewardCompareRow>& r : rows_)
    if (r) out.append(r);
  return out;
}

void RewardsByCategoryScreen::render() {
  // The list of rows is emptied first because the render methods below fill it again through
  // addRow.
  rows_.clear();
  clearLayoutLater(body_);
  const bool empty = !arrived_ || (mode_ == SortMode::byCard ? byCard_.empty() : byLabel_.empty());
  if (empty) {
    QWidget* e = makeRewardsEmptyMessage(QStringLiteral("No reward rates yet."),
                                         QStringLiteral("Edit a credit card and add reward rates.\nThey'll appear "
                                                        "here grouped by category."));
    e->setObjectName(QStringLiteral("rewardsEmpty"));
    body_->addWidget(e);
  } else if (mode_ == SortMode::byPercentage) {
    renderByPercentage(body_);
  } else if (mode_ == SortMode::byCategory) {
    renderByCategory(body_);
  } else {
    renderByCard(body_);
  }
  body_->addStretch();
}

RewardCompareRow* RewardsByCategoryScreen::addRow(const CompareRowSpec& spec) {
  // The click handler lives as long as the row, while spec is usually a temporary, so the handler
  // gets its own copies of the id and name.
  const QString cardId = spec.cardId;
  const QString cardName = spec.cardName;
  auto* row = new RewardCompareRow([this, cardId, cardName] { openRates(cardId, cardName); });
  rows_.append(row);
  row->setProperty("cardId", cardId);
  row->setProperty("label", spec.label);
  row->setProperty("badge", spec.badge);
  row->setProperty("best", spec.best);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(12);
  if (spec.withDot) h->addWidget(cardDot(spec.dotColor), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(spec.title, TextRole::BodyLarge));
  if (!spec.subtitle.isEmpty()) texts->addWidget(makeLabel(spec.subtitle, TextRole::BodySmall, true));
  if (QLabel* n = noteLabel(spec.note, spec.noteLines)) texts->addWidget(n);
  h->addLayout(texts, 1);
  h->addWidget(makeRateBadge(spec.badge, spec.best), 0, Qt::AlignVCenter);
  return row;
}

void RewardsByCategoryScreen::renderByPercentage(QVBoxLayout* into) {
  QList<QWidget*> rows;
  for (const FlatRewardRate& f : sortRewardsByValue(byLabel_)) {
    const CcCardRate& r = f.rate;
    // The values follow the field order of CompareRowSpec, so a field added or moved there must be
    // changed in all three render methods. No row is marked best here, as the list mixes labels.
    rows << addRow({r.cardId, r.cardName, f.label, true, r.cardColor, f.label, r.cardName, r.notes, 2,
                    rewardBadgeText(r.rewardPercent, r.rewardUnit), false});
  }
  into->addWidget(rowsBox(rows));
}

void RewardsByCategoryScreen::renderByCategory(QVBoxLayout* into) {
  for (size_t g = 0; g < byLabel_.size(); ++g) {
    const CcRewardCategory& group = byLabel_[g];
    if (g > 0) into->addSpacing(12);
    into->addWidget(makeBoldLabel(group.label, TextRole::TitleSmall));
    QList<QWidget*> rows;
    // The first card of a label is its best.
    for (size_t i = 0; i < group.cards.size(); ++i) {
      const CcCardRate& r = group.cards[i];
      // Nothing here sorts the cards, so the best mark relies on the order the query delivers. On
      // a tie only the first card gets it.
      rows << addRow({r.cardId, r.cardName, group.label, true, r.cardColor, r.cardName, QString(), r.notes, 2,
                      rewardBadgeText(r.rewardPercent, r.rewardUnit), i == 0});
    }
    into->addWidget(rowsBox(rows));
  }
}

void RewardsByCategoryScreen::renderByCard(QVBoxLayout* into) {
  for (size_t g = 0; g < byCard_.size(); ++g) {
    const CcCardRewardGroup& card = byCard_[g];
    if (g > 0) into->addSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(cardDot(card.cardColor));
    heading->addWidget(makeBoldLabel(card.cardName, TextRole::TitleSmall), 1);
    into->addLayout(heading);
    QList<QWidget*> rows;
    for (const CcRewardRateRow& r : card.rates) {
      const QString label = rewardRateLabel(r);
      // The heading already carries the card's dot and name, so the row leaves both out and shows
      // its note on a single elided line.
      rows << addRow({card.cardId, card.cardName, label, false, std::nullopt, label, QString(), r.notes, 1,
                      rewardBadgeText(r.rewardPercent, r.rewardUnit), false});
    }
    into->addWidget(rowsBox(rows));
  }
}

FormRoute* RewardsByCategoryScreen::openRates(const QString& cardId, const QString& cardName) {
  // The callback builds the screen only once it is told whether it will sit in a dialog or on a
  // page.
  return openFormAdaptive(this, [cardId, cardName](bool asDialog) -> QWidget* {
    return new ManageRewardRatesScreen(cardId, cardName, asDialog);
  });
}

}  // namespace cw
