#include "features/credit_cards/ui/components/all_charges_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/credit_cards/cc_charges_logic.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "features/credit_cards/ui/components/charge_row.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/credit_util_colors.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QColor cardDotColor(const CreditCardWithStats& card) {
  if (!card.cardColor) return appColors().secondary;
  // An unreadable colour text falls back to grey.
  return QColor::fromRgba(parseCategoryColor(card.cardColor, 0xFF9E9E9E));
}

UtilBadgeTheme allChargesBadgeTheme() {
  const auto& c = appColors();
  return {c.error.rgba(), c.onError.rgba(), c.errorContainer.rgba(), c.onErrorContainer.rgba()};
}

QLabel* allChargesDot(const QColor& color) {
  auto* l = new QLabel;
  l->setFixedSize(8, 8);
  l->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(color)));
  return l;
}

}  // namespace

CardSummaryRow::CardSummaryRow(const CreditCardWithStats& card, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CardSummaryRow"));
  const auto& c = appColors();
  const std::optional<double> util = summaryUtilization(card);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  v->setSpacing(6);

  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  dot_ = cardDotColor(card);
  top->addWidget(allChargesDot(dot_));
  QString name = card.name;
  if (card.lastFour) name += QStringLiteral("  \u00B7\u00B7\u00B7\u00B7") + *card.lastFour;
  auto* nameLabel = makeBoldLabel(QString(), TextRole::BodyMedium);
  nameLabel->setObjectName(QStringLiteral("cardName"));
  nameLabel->setText(name);
  nameLabel->setMinimumWidth(40);
  nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  nameLabel->setToolTip(name);
  top->addWidget(nameLabel, 1);
  if (card.pendingBilledTotal > 0) {
    const BadgeColors colors = utilBadgeColors(allChargesBadgeTheme(), util, atAlertLimit(card));
    badge_ = makeBoldLabel(formatCurrency(card.pendingBilledTotal), TextRole::LabelMedium);
    badge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                              .arg(cssColor(QColor::fromRgba(colors.background)),
                                   cssColor(QColor::fromRgba(colors.foreground))));
  } else {
    badge_ = inkLabel(makeLabel(formatCurrency(0), TextRole::LabelMedium), c.outline);
  }
  badge_->setObjectName(QStringLiteral("owedBadge"));
  top->addWidget(badge_);
  v->addLayout(top);

  if (util) {
    const QColor level = utilizationLevelColor(*util);
    v->addWidget(makeThinBar(*util, level, 4));
    auto* bottom = new QHBoxLayout;
    auto* limit = makeLabel(QStringLiteral("Limit ") + formatCurrency(*card.creditLimit), TextRole::LabelSmall, true);
    bottom->addWidget(limit);
    bottom->addStretch();
    bottom->addWidget(inkLabel(makeLabel(usedText(*util), TextRole::LabelSmall), level));
    v->addLayout(bottom);
    detail_ = limit->text();
  } else if (card.dueDay) {
    detail_ = QStringLiteral("Due ") + ordinalDay(static_cast<int>(*card.dueDay)) + QStringLiteral(" of month");
    v->addWidget(makeLabel(detail_, TextRole::LabelSmall, true));
  }
}

CardsOverview::CardsOverview(const std::vector<CreditCardWithStats>& cards, int width, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CardsOverview"));
  const auto& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 8);
  v->setSpacing(8);
  const double owed = totalOwed(cards);
  if (owed > 0) {
    auto* line = new QHBoxLayout;
    line->addWidget(makeBoldLabel(QStringLiteral("Total owed"), TextRole::TitleSmall));
    line->addStretch();
    total_ = inkLabel(makeLabel(formatCurrency(owed), TextRole::TitleSmall), c.error, true);
    total_->setObjectName(QStringLiteral("totalOwed"));
    line->addWidget(total_);
    v->addLayout(line);
  }
  grid_ = width >= kCardGridMinWidth && cards.size() >= 2;
  if (grid_) {
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (size_t i = 0; i < cards.size(); ++i) {
      auto* tile = new CardTile(new CardSummaryRow(cards[i]));
      tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
      grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    v->addLayout(grid);
  } else {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("CardsListBox"));
    box->setStyleSheet(QStringLiteral("#CardsListBox { border: 1px solid %1; border-radius: 12px; }")
                           .arg(cssColor(c.outlineVariant)));
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    for (size_t i = 0; i < cards.size(); ++i) {
      if (i > 0) {
        auto* d = new QHBoxLayout;
        d->setContentsMargins(16, 0, 0, 0);
        d->addWidget(makeDivider());
        bv->addLayout(d);
      }
      bv->addWidget(new CardSummaryRow(cards[i]));
    }
    v->addWidget(box);
  }
}

AllChargesList::AllChargesList(const std::vector<CcChargeRow>& shown, const std::vector<CreditCardWithStats>& cards,
                         bool cut, int total, QWidget* parent)
    : QWidget(parent), caption_(chargesCaption(cut, total)) {
  setObjectName(QStringLiteral("ChargesList"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 8, 0, 8);
  v->setSpacing(0);
  auto* cap = spacedCaption(caption_, appColors().outline, 1.1);
  cap->setObjectName(QStringLiteral("chargesCaption"));
  cap->setContentsMargins(16, 4, 16, 8);
  v->addWidget(cap);
  rows_.reserve(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) v->addWidget(makeDivider());
    auto* row = new ChargeRow(shown[i], true, cardOfCharge(cards, shown[i].cardId));
    rows_.push_back(row);
    v->addWidget(row);
  }
}

AllChargesTab::AllChargesTab(const std::vector<CreditCardWithStats>& cards, QWidget* parent)
    : QWidget(parent), cards_(cards) {
  setObjectName(QStringLiteral("AllChargesTab"));
  stack_ = new QStackedLayout(this);
  auto* loading = new QWidget;
  auto* lv = new QVBoxLayout(loading);
  auto* spinner = new BusySpinner(32, appColors().primary);
  spinner->setObjectName(QStringLiteral("loadingIndicator"));
  lv->addWidget(spinner, 0, Qt::AlignCenter);
  stack_->addWidget(loading);
  // The list's scroll area is made with its first list: a screen opening on
  // a card keeps this tab behind the card's.
  gridWidth_ = width() >= kCardGridMinWidth;
}

void AllChargesTab::startWatching() {
  // Read once first shown: a screen that opens on a card keeps this tab
  // behind the card's.
  if (watchStarted_ || !AppSession::isUnlocked()) return;
  watchStarted_ = true;
  QPointer<AllChargesTab> self(this);
  watch_ = creditCardsDao(AppSession::current()->database())
               .watchNewestCharges(kAllChargesShown, [self](const CcChargePage& page) {
                 if (self) self->setChargePage(page);
               });
}

void AllChargesTab::setCards(const std::vector<CreditCardWithStats>& cards) {
  cards_ = cards;
  if (charges_) rebuild();
}

void AllChargesTab::setCharges(const std::vector<CcChargeRow>& charges) {
  setChargePage({charges, static_cast<int>(charges.size())});
}

void AllChargesTab::setChargePage(const CcChargePage& page) {
  charges_ = page.newest;
  total_ = page.total;
  rebuild();
}

void AllChargesTab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const bool grid = e->size().width() >= kCardGridMinWidth;
  if (grid == gridWidth_) return;
  gridWidth_ = grid;
  if (charges_) rebuild();
}

void AllChargesTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!watchStarted_) {
    // Only a tab still shown after this turn reads: the screen shows this
    // one until the cards tell which tab opens.
    QPointer<AllChargesTab> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->isVisible()) self->startWatching();
    });
  }
  if (!rebuildPending_) return;
  gridWidth_ = width() >= kCardGridMinWidth;
  rebuild();
}

void AllChargesTab::setActive(bool active) {
  active_ = active;
  if (active_ && rebuildPending_) rebuild();
}

void AllChargesTab::rebuild() {
  if (!charges_) return;
  if (!active_ || (testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden())) {
    rebuildPending_ = true;
    return;
  }
  rebuildPending_ = false;
  if (!scroll_) {
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    stack_->addWidget(scroll_);
  }
  if (QWidget* old = scroll_->takeWidget()) discardWidget(old);
  overview_ = nullptr;
  list_ = nullptr;
  empty_ = nullptr;
  body_ = new QWidget;
  auto* v = new QVBoxLayout(body_);
  v->setContentsMargins(0, 0, 0, 16);
  v->setSpacing(0);
  if (!cards_.empty()) {
    overview_ = new CardsOverview(cards_, gridWidth_ ? width() : 0);
    v->addWidget(overview_);
  }
  const std::vector<CcChargeRow>& all = *charges_;
  if (all.empty()) {
    empty_ = new EmptyChargesState(QStringLiteral("No charges logged yet."));
    v->addWidget(empty_);
  } else {
    const bool cut = total_ > kAllChargesShown;
    const size_t n = std::min(all.size(), static_cast<size_t>(kAllChargesShown));
    const std::vector<CcChargeRow> shown(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    list_ = new AllChargesList(shown, cards_, cut, total_);
    v->addWidget(list_);
  }
  v->addStretch();
  scroll_->setWidget(body_);
  stack_->setCurrentIndex(1);
}

}  // namespace cw
