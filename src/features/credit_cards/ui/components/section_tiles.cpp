/*
 * Shows a card's pending charges, billed charges, payments and batch entry as four tappable tiles,
 * and opens the page behind each. tileTexts() works out the words from the input, and the
 * constructor draws them, pairing each with an accent and a tap handler by position. The input is
 * kept as a member because the handlers read it when tapped, long after construction. Tile widths
 * follow the window and are set again on show and resize. The two free functions open the
 * reconcile page and a payment's page without needing the tiles.
 */
#include "features/credit_cards/ui/components/section_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "features/credit_cards/ui/components/focused_screens.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kSectionTileGap = 10;

// Goes through nowMs() rather than QDate::currentDate(), so the day follows the app's clock; the
// conversion gives the date in local time.
QDate sectionToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

// No date stays no text, which makes the tile leave out its subtitle instead of showing a bare
// "last".
std::optional<QString> lastText(const std::optional<QString>& date) {
  if (!date) return std::nullopt;
  return QStringLiteral("last ") + *date;
}

}  // namespace

void openCardReconcile(QWidget* context, const CreditCardWithStats& card) {
  openScreenAsPage(context, QStringLiteral("CcReconcileScreen"),
                   {{QStringLiteral("card"), QVariant::fromValue(card)}, {QStringLiteral("cardId"), card.id}});
}

// A recorded payment is opened by screen name and given just its id; any other line is opened with
// the whole batch.
void openCardPaymentLine(QWidget* context, const CardPaymentLine& payment) {
  if (payment.recorded) {
    openScreenAsPage(context, QStringLiteral("PaymentBatchScreen"),
                     {{QStringLiteral("paymentId"), payment.payment.id}});
    return;
  }
  // Copied so that the lambda below doesn't depend on how long the caller's payment line lives.
  const CcPaymentBatche batch = payment.payment;
  openFormAsPage(context, [batch](bool) { return new CcBatchDetailScreen(batch); });
}

// The order PENDING, BILLED, PAYMENTS, BATCH is fixed: the constructor's accents and taps are
// matched to it by index, so a new tile needs an entry in all three. Badges count the rows of each
// list, while the PENDING and BILLED amounts come from the standing. The day only affects the
// PAYMENTS sum.
std::vector<SectionTiles::TileTexts> SectionTiles::tileTexts(const SectionTilesInput& in, const QDate& day) {
  std::vector<TileTexts> out;
  out.push_back({QStringLiteral("PENDING"), int(in.pending.size()),
                 formatCurrency(in.standing.pending) + QStringLiteral(" open"),
                 lastText(lastChargeDateText(in.pending)), false});
  // A late amount takes the place of the billed one, so the tile never shows both. The action
  // depends on the rows alone: with no billed charges there is no button, whatever the standing
  // says.
  out.push_back({QStringLiteral("BILLED"), int(in.billed.size()),
                 in.standing.late() ? formatCurrency(in.standing.lateAmount()) + QStringLiteral(" past due")
                                    : formatCurrency(in.standing.billed) + QStringLiteral(" still due"),
                 std::nullopt, !in.billed.empty()});
  out.push_back({QStringLiteral("PAYMENTS"), int(in.payments.size()),
                 formatCurrency(paymentsInYear(in.payments, day)) + QStringLiteral(" ytd"),
                 lastText(lastPaymentDateText(in.payments)),
                 false});
  out.push_back({QStringLiteral("BATCH"), std::nullopt, QStringLiteral("New batch entry"), std::nullopt, false});
  return out;
}

// The texts are computed once, so new data needs a new SectionTiles. The body must read input_, as
// the parameter has been moved from.
SectionTiles::SectionTiles(SectionTilesInput input, QWidget* parent) : QWidget(parent), input_(std::move(input)) {
  setObjectName(QStringLiteral("SectionTiles"));
  const ColorScheme& c = appColors();
  const std::vector<TileTexts> texts = tileTexts(input_, sectionToday());
  // Without an accent of their own, PAYMENTS and BATCH get the primary colour for stripe and
  // badge, and their value keeps the label's normal colour.
  const std::optional<QColor> accents[] = {QColor::fromRgba(kCardPendingAmber), QColor::fromRgba(kCardBilledBlue),
                                           std::nullopt, std::nullopt};
  const std::function<void()> taps[] = {[this] { openPending(); }, [this] { openBilled(); },
                                        [this] { openPayments(); },
                                        [this] {
                                          if (input_.onBatch) input_.onBatch();
                                        }};
  auto* flow = new FlowLayout(this, kSectionTileGap, kSectionTileGap);
  flow->setContentsMargins(0, 0, 0, 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    const TileTexts& t = texts[i];
    const QColor accent = accents[i].value_or(c.primary);
    auto* tile = new CardFrame;
    tile->setObjectName(QStringLiteral("sectionTile"));
    tile->setProperty("tileLabel", t.label);
    tile->setFill(c.surfaceContainerLow);
    tile->setBorder(c.outlineVariant, 1);
    tile->setLeftStripe(accent, 3);
    tile->setOnTap(taps[i]);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(14, 10, 10, 10);
    v->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(spacedCaption(t.label, c.outline, 1.0));
    // BATCH has no count and an empty list has 0; neither gets a badge.
    if (t.badge && *t.badge > 0) {
      QLabel* badge = makeLabel(QString::number(*t.badge), TextRole::LabelSmall);
      badge->setObjectName(QStringLiteral("tileBadge"));
      badge->setStyleSheet(QStringLiteral("#tileBadge { color: %1; background: %2; border-radius: 8px; padding: 0 6px; "
                                          "font-weight: 700; }")
                               .arg(cssColor(accent), cssColor(withAlpha(accent, 30))));
      top->addWidget(badge);
    }
    top->addStretch(1);
    top->addWidget(new IconView(MaterialIcon::ChevronRight, 16, c.outline));
    v->addLayout(top);
    QLabel* value = makeBoldLabel(t.value, TextRole::TitleSmall);
    value->setObjectName(QStringLiteral("tileValue"));
    if (accents[i]) inkLabel(value, *accents[i], true);
    v->addWidget(value);
    if (t.subtitle) {
      QLabel* sub = makeLabel(*t.subtitle, TextRole::BodySmall, true);
      sub->setObjectName(QStringLiteral("tileSubtitle"));
      v->addWidget(sub);
    }
    // Only BILLED can have the action, so reconcile_ is set at most once and stays null when
    // nothing is billed.
    if (t.hasAction) {
      reconcile_ = makeButton(QStringLiteral("Reconcile & Pay"), ButtonVariant::Filled);
      reconcile_->setObjectName(QStringLiteral("tileReconcile"));
      reconcile_->setIcon(materialIcon(MaterialIcon::CheckCircle, c.onPrimary));
      connect(reconcile_, &QPushButton::clicked, this, [this] { openReconcile(); });
      v->addWidget(reconcile_, 0, Qt::AlignLeft);
    }
    // Takes up any extra height, so the contents stay at the top of a tile taller than they need.
    v->addStretch(1);
    flow->addWidget(tile);
    tiles_.push_back(tile);
  }
  applyWidth();
}

// Before the tiles are placed in a window, window() is this widget itself, so the constructor's
// call works from a provisional width and showEvent() sets the real one. As the width doesn't come
// from the tiles' own space, fixing it can't feed back into the next result.
void SectionTiles::applyWidth() {
  // The window's width, not the space given to the tiles.
  const int width = sectionTileWidth(window()->width());
  for (CardFrame* tile : tiles_) tile->setFixedWidth(width);
}

void SectionTiles::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  applyWidth();
}

void SectionTiles::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyWidth();
}

// The page gets the same open amount as the tile, and copies of the card and charges, so it
// doesn't rely on this widget staying alive.
void SectionTiles::openPending() {
  PendingFocusedScreen::Input in{input_.card, input_.pending, input_.standing.pending, input_.onAddCharge};
  openFormAsPage(this, [in](bool) { return new PendingFocusedScreen(in); });
}

// Passes the billed amount even while the tile shows the past due part, so the figure handed to
// the page can differ from the one tapped.
void SectionTiles::openBilled() {
  BilledFocusedScreen::Input in{input_.card, input_.billed, input_.standing.billed};
  openFormAsPage(this, [in](bool) { return new BilledFocusedScreen(in); });
}

void SectionTiles::openPayments() {
  PaymentsFocusedScreen::Input in{input_.card, input_.payments};
  openFormAsPage(this, [in](bool) { return new PaymentsFocusedScreen(in); });
}

void SectionTiles::openReconcile() { openCardReconcile(this, input_.card); }

}  // namespace cw
