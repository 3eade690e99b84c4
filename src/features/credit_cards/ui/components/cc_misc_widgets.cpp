/*
 * Shows what a card's balance costs in interest and what it earned in rewards, rebuilding the
 * content when a rewards total arrives. The constructor fixes the period starts, draws once with
 * both totals at 0 and then subscribes to the month and year totals. Each callback stores its
 * figure and calls render, which discards the old box and builds a new one. A null box_ means
 * there is nothing to show, and the size hints and tileTexts go by it.
 */
#include "features/credit_cards/ui/components/cc_misc_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The tile has no parent until the caller adds it to a layout.
QWidget* insightTile(const QString& label, const QString& value, const QColor& color) {
  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("insightTile"));
  // The selector names the tile, so the background does not spread to the labels inside it. The
  // tint is the text colour at alpha 22 of 255.
  tile->setStyleSheet(QStringLiteral("#insightTile { background: %1; border-radius: 10px; }")
                          .arg(cssColor(withAlpha(color, 22))));
  auto* v = new QVBoxLayout(tile);
  v->setContentsMargins(12, 8, 12, 8);
  v->setSpacing(2);
  QLabel* l = makeLabel(label, TextRole::LabelSmall, true);
  // tileTexts looks up both labels by object name and uses them without a null check, so a rename
  // here must be made there too.
  l->setObjectName(QStringLiteral("insightLabel"));
  v->addWidget(l);
  QLabel* val = inkLabel(makeLabel(value, TextRole::TitleSmall), color, true);
  val->setObjectName(QStringLiteral("insightValue"));
  v->addWidget(val);
  return tile;
}

QHBoxLayout* miscSectionHeader(MaterialIcon glyph, const QString& caption, const QColor& color) {
  auto* h = new QHBoxLayout;
  h->setSpacing(6);
  h->addWidget(new IconView(glyph, 16, color));
  h->addWidget(spacedCaption(caption, color, 0.8));
  h->addStretch(1);
  return h;
}

}  // namespace

CcInsightsCard::PeriodStarts CcInsightsCard::periodStartsNow() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  return {monthStartMs(now), yearStartMs(now)};
}

CcInsightsCard::CcInsightsCard(const CreditCardWithStats& card, bool accruingInterest, double interestBalance,
                               std::optional<PeriodStarts> starts, QWidget* parent)
    : QWidget(parent), card_(card), accruing_(accruingInterest), balance_(interestBalance) {
  setObjectName(QStringLiteral("CcInsightsCard"));
  // Starts handed back by a host win over the clock: a card first built on 31 March and rebuilt on
  // 1 April still counts from 1 March.
  const PeriodStarts s = starts.value_or(periodStartsNow());
  monthStart_ = s.month;
  yearStart_ = s.year;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  // Drawn before the session check because interest needs no database: it shows even while the
  // session is locked, when the rewards stay at 0.
  render();
  if (!AppSession::isUnlocked()) return;
  CreditCardsDao& dao = creditCardsDao(AppSession::current()->database());
  // Turns null when the card is deleted, so a late callback leaves the dead object alone.
  QPointer<CcInsightsCard> self(this);
  monthWatch_ = dao.watchRewardsTotalForCard(card.id, monthStart_, [self](double total) {
    if (!self) return;
    self->month_ = total;
    self->render();
  });
  // The two totals arrive separately; render reads both members, so a change in one is drawn with
  // the last known value of the other.
  yearWatch_ = dao.watchRewardsTotalForCard(card.id, yearStart_, [self](double total) {
    if (!self) return;
    self->year_ = total;
    self->render();
  });
}

void CcInsightsCard::render() {
  if (box_) {
    discardWidget(box_);
    box_ = nullptr;
    // This label sits inside the discarded box, so its pointer must be cleared too, or
    // interestHeader() would read a dead label.
    interestHeader_ = nullptr;
  }
  const bool rewards = hasRewardsToShow(month_, year_);
  // Tests that an APR is set, not its size: a past-due card with no APR on record shows no
  // interest part.
  const bool interest = accruing_ && card_.apr;
  // Nothing to say: no frame, and no room taken in the host's column.
  // (A widget without a parent yet is never shown here: it would become a window.)
  if (!interest && !rewards)
    hide();
  else if (isHidden() && parentWidget())
    show();
  if (!interest && !rewards) {
    // The hints have just become 0 x 0; the host's layout has to be told to ask for them again.
    updateGeometry();
    return;
  }
  const ColorScheme& c = appColors();
  box_ = new QFrame;
  box_->setObjectName(QStringLiteral("insightsBox"));
  box_->setStyleSheet(QStringLiteral("#insightsBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(cssColor(c.surfaceContainerLowest), cssColor(c.outlineVariant)));
  auto* v = new QVBoxLayout(box_);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);
  if (interest) {
    const double apr = *card_.apr;
    QHBoxLayout* head = miscSectionHeader(MaterialIcon::TrendingUp, QStringLiteral("INTEREST"), c.error);
    interestHeader_ = makeLabel(aprText(apr) + QStringLiteral(" on ") + formatCurrency(balance_), TextRole::BodySmall, true);
    interestHeader_->setObjectName(QStringLiteral("interestHeader"));
    head->addWidget(interestHeader_);
    v->addLayout(head);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    tiles->addWidget(insightTile(QStringLiteral("Per day"), formatCurrency(interestPerDay(balance_, apr)), c.error), 1);
    tiles->addWidget(insightTile(QStringLiteral("Per month"), formatCurrency(interestPerMonth(balance_, apr)), c.error), 1);
    v->addLayout(tiles);
  }
  // The divider separates two parts, so it is left out when one stands alone.
  if (interest && rewards) v->addWidget(makeDivider());
  if (rewards) {
    const QColor green = QColor::fromRgba(kCardRewardGreen);
    v->addLayout(miscSectionHeader(MaterialIcon::Star, QStringLiteral("REWARDS EARNED"), green));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    tiles->addWidget(insightTile(QStringLiteral("This month"), formatCurrency(month_), green), 1);
    tiles->addWidget(insightTile(QStringLiteral("This year"), formatCurrency(year_), green), 1);
    v->addLayout(tiles);
  }
  // Adding the finished box to the layout also makes this card its parent and owner.
  layout()->addWidget(box_);
  updateGeometry();
}

QStringList CcInsightsCard::tileTexts() const {
  // Reads the texts back from the built tiles instead of computing them again, so the list matches
  // what was drawn; without a box it is empty.
  QStringList out;
  if (!box_) return out;
  for (QFrame* tile : box_->findChildren<QFrame*>(QStringLiteral("insightTile")))
    out << tile->findChild<QLabel*>(QStringLiteral("insightLabel"))->text() + QStringLiteral(": ") +
               tile->findChild<QLabel*>(QStringLiteral("insightValue"))->text();
  return out;
}

QString CcInsightsCard::interestHeader() const { return interestHeader_ ? interestHeader_->text() : QString(); }

// Both hints go by box_ and not by visibility, since render does not show a card that has no
// parent yet.
QSize CcInsightsCard::sizeHint() const { return box_ ? QWidget::sizeHint() : QSize(0, 0); }
QSize CcInsightsCard::minimumSizeHint() const { return box_ ? QWidget::minimumSizeHint() : QSize(0, 0); }

}  // namespace cw
