/*
 * Shows one list of a card, its pending charges, billed charges or payments, on a page of its own
 * with a search. The base class owns the frame and the timer: typing restarts the timer, its
 * timeout stores the query and calls rebuildColumn(), and the subclass makes a fresh column that
 * setColumn() swaps in. The charge pages also filter by a category chip, which acts at once. The
 * concrete constructors must call buildFrame() first, because the search bar and the column's
 * layout don't exist before it.
 */
#include "features/credit_cards/ui/components/focused_screens.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "features/credit_cards/ui/components/charge_columns.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

FocusedSectionPage::FocusedSectionPage(QWidget* parent) : QWidget(parent) {
  // Single shot, so a burst of typing that keeps restarting it ends in one rebuild.
  debounce_.setSingleShot(true);
  debounce_.setInterval(kSearchDebounceMs);
  // A timer that fires after the page is gone dies with it.
  connect(&debounce_, &QTimer::timeout, this, [this] {
    // The query is kept trimmed and in lower case: "  Cafe " is stored as "cafe".
    query_ = field_->text().trimmed().toLower();
    rebuildColumn();
  });
}

// To be called once per page, before setColumn() or setUpSearch(), which use body_ and bar_. The
// count and the summary are fixed here: a search narrows the column below but leaves the header's
// figures alone.
void FocusedSectionPage::buildFrame(const QString& title, int count, const QString& summary, const QColor& color,
                                    const QString& hint, const QList<QWidget*>& actions) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(makeScreenAppBar(this, title, true, actions));
  auto* mini = new CcSectionMiniHeader(count, summary, color);
  mini->setObjectName(QStringLiteral("miniHeader"));
  v->addWidget(mini);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("focusedSearch"));
  TxSearchBar::Config cfg;
  cfg.hint = hint;
  bar_ = new TxSearchBar(cfg, field_);
  v->addWidget(bar_);
  // Starting a running timer sets it back to the full interval.
  connect(field_, &QLineEdit::textChanged, this, [this] { debounce_.start(); });
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  v->addLayout(body_, 1);
}

// Discards the column shown so far and puts the new one in its place, so callers must not use the
// old pointer after this.
void FocusedSectionPage::setColumn(QWidget* column) {
  discardWidget(column_);
  column_ = column;
  body_->addWidget(column_, 1);
}

FocusedChargesPage::FocusedChargesPage(CreditCardWithStats card, std::vector<CcChargeRow> charges, QWidget* parent)
    : FocusedSectionPage(parent), card_(std::move(card)), charges_(std::move(charges)) {}

void FocusedChargesPage::setUpSearch() {
  // The chips come from every given charge, whatever the search keeps, and
  // carry no colour here.
  TxSearchBar::Config cfg;
  // The bar gets a whole new Config each time, so the hint given in buildFrame() is repeated, and
  // the chosen category is put back below.
  cfg.hint = QStringLiteral("Search charges...");
  for (const ChargeCategoryChoice& choice : chargeCategoryChoices(charges_))
    cfg.categories.push_back({choice.id, choice.label, std::nullopt});
  cfg.selectedCategoryId = category_;
  // The callback is stored in the bar, so it holds a guarded pointer instead of a bare this.
  QPointer<FocusedChargesPage> self(this);
  cfg.onCategoryChanged = [self](std::optional<QString> id) {
    if (self) self->chooseCategory(id);
  };
  bar_->setConfig(cfg);
}

void FocusedChargesPage::chooseCategory(const std::optional<QString>& id) {
  // Stored first, as both calls below read it: one marks the chip, the other filters the column.
  category_ = id;
  setUpSearch();
  rebuildColumn();
}

// Filters the list the page was opened with afresh on each call, first by text and then by
// category, so clearing either one brings its charges back.
std::vector<CcChargeRow> FocusedChargesPage::shownCharges() const {
  return filterByCategory(searchCharges(charges_, query_, true), category_);
}

void FocusedChargesPage::rebuildColumn() {
  QWidget* column = makeColumn(shownCharges());
  // This is the class's own typed pointer, which column() returns. The base has a private column_
  // of the same name, and that is the one setColumn() discards and replaces.
  column_ = qobject_cast<ChargesColumn*>(column);
  setColumn(column);
}

// Tells an empty list from a search without a hit: with 3 charges given and none matching, the
// search text is shown, with none given the page's own text.
QString FocusedChargesPage::emptyText(const QString& ownText) const {
  return charges_.empty() ? ownText : QStringLiteral("No charges match your search");
}

// The card and the charges are moved out of input here, so the body reads card_ and charges_; the
// plain number input.open is still good.
PendingFocusedScreen::PendingFocusedScreen(Input input, QWidget* parent)
    : FocusedChargesPage(std::move(input.card), std::move(input.charges), parent),
      onAddCharge_(std::move(input.onAddCharge)) {
  setObjectName(QStringLiteral("PendingFocusedScreen"));
  QToolButton* add = makeIconButton(MaterialIcon::Add, QStringLiteral("Add charge"));
  add->setObjectName(QStringLiteral("focusedAddCharge"));
  connect(add, &QToolButton::clicked, this, &PendingFocusedScreen::addCharge);
  buildFrame(QStringLiteral("Pending -- ") + card_.name, int(charges_.size()),
             formatCurrency(input.open) + QStringLiteral(" open"), QColor::fromRgba(kCardPendingAmber),
             QStringLiteral("Search charges..."), {add});
  setUpSearch();
  // This ends in the virtual makeColumn(), so it has to run in the concrete class's constructor.
  // During the base constructor that function would still be pure virtual.
  rebuildColumn();
}

void PendingFocusedScreen::addCharge() {
  // The callback is optional; without one the button does nothing.
  if (onAddCharge_) onAddCharge_();
}

QWidget* PendingFocusedScreen::makeColumn(std::vector<CcChargeRow> shown) {
  ChargesColumnInput in;
  in.title = QStringLiteral("PENDING");
  in.color = QColor::fromRgba(kCardPendingAmber);
  // Read before the next line moves the vector away. A search that finds nothing also takes the
  // button away.
  in.showConfirmAll = !shown.empty();
  in.charges = std::move(shown);
  in.card = card_;
  in.emptyText = emptyText(QStringLiteral("No pending charges"));
  return new ChargesColumn(std::move(in));
}

BilledFocusedScreen::BilledFocusedScreen(Input input, QWidget* parent)
    : FocusedChargesPage(std::move(input.card), std::move(input.charges), parent) {
  setObjectName(QStringLiteral("BilledFocusedScreen"));
  buildFrame(QStringLiteral("Billed -- ") + card_.name, int(charges_.size()),
             formatCurrency(input.stillDue) + QStringLiteral(" still due"), QColor::fromRgba(kCardBilledBlue),
             QStringLiteral("Search charges..."));
  setUpSearch();
  rebuildColumn();
}

QWidget* BilledFocusedScreen::makeColumn(std::vector<CcChargeRow> shown) {
  ChargesColumnInput in;
  in.title = QStringLiteral("BILLED");
  in.subtitle = QStringLiteral("STILL DUE");
  in.color = QColor::fromRgba(kCardBilledBlue);
  in.charges = std::move(shown);
  in.card = card_;
  in.emptyText = emptyText(QStringLiteral("No billed charges"));
  return new ChargesColumn(std::move(in));
}

PaymentsFocusedScreen::PaymentsFocusedScreen(Input input, QWidget* parent)
    : FocusedSectionPage(parent), input_(std::move(input)) {
  setObjectName(QStringLiteral("PaymentsFocusedScreen"));
  // ytdTotal() reads input_.batches, so the batches are counted and summed from the stored input,
  // not from the parameter that was moved into it.
  buildFrame(QStringLiteral("Payments -- ") + input_.card.name, int(input_.batches.size()),
             formatCurrency(ytdTotal()) + QStringLiteral(" ytd"), appColors().primary,
             QStringLiteral("Search payments..."));
  rebuildColumn();
}

// The year is the one of today's local date by the app's clock. The sum covers the whole list,
// whatever the search shows.
double PaymentsFocusedScreen::ytdTotal() const {
  return paymentsInYear(input_.batches, QDateTime::fromMSecsSinceEpoch(nowMs()).date());
}

// Payments have no category chips, so the text is the one filter and the bar keeps the plain
// config from buildFrame().
void PaymentsFocusedScreen::rebuildColumn() {
  column_ = new PaymentsColumn(searchPayments(input_.batches, query_));
  setColumn(column_);
}

}  // namespace cw
