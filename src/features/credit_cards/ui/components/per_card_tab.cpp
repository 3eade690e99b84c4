/*
 * Shows one credit card with its charges and payments, as three columns on a wide tab and as a
 * scrolling overview on a narrow one. Nothing is read until the tab stays visible for a turn of
 * the event loop; then start() opens database watches whose rows land in charges_ and payments_.
 * New rows, a search, a category, a changed card or a crossing of the width limit lead to
 * rebuild(), which throws the current widgets away and makes them anew from these members. The
 * search bar alone is kept, so typing isn't interrupted. Until the first charges arrive, rebuild()
 * does nothing and the loading indicator stays.
 */
#include "features/credit_cards/ui/components/per_card_tab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/account_lists_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/components/billing_state_banner.h"
#include "features/credit_cards/ui/components/card_summary_strip.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "features/credit_cards/ui/components/cc_misc_widgets.h"
#include "features/credit_cards/ui/components/charge_columns.h"
#include "features/credit_cards/ui/components/section_tiles.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/expenses/ui/batch_expense_launcher.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_rows_view.h"

namespace cw {

namespace {

// The full width of the rewards list, used from a window width of 480 on. Below that it is the
// window less 120: a window of 400 gives 280.
constexpr int kRewardsDialogWidth = 360;

// Goes through the app's clock, so that every due date and period worked out here rests on the
// same idea of today, in local time.
QDate perCardToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

// Empties a layout but keeps it for the next fill. takeAt() hands the item to the caller, so it is
// deleted here, while its widget is a separate object and is discarded on its own. A nested
// layout's widgets would be missed, so put widgets straight into the slots.
void clearSlot(QVBoxLayout* slot) {
  while (QLayoutItem* item = slot->takeAt(0)) {
    if (QWidget* w = item->widget()) discardWidget(w);
    delete item;
  }
}

QFrame* panel(const QString& name) {
  const ColorScheme& c = appColors();
  auto* f = new QFrame;
  f->setObjectName(name);
  // The style is tied to the object name, so the border and background don't spread to the labels
  // inside the panel.
  f->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                       .arg(name, cssColor(c.surfaceContainerLow), cssColor(c.outlineVariant)));
  return f;
}

QToolButton* actionChip(const QString& text, MaterialIcon glyph, const QString& name) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setText(text);
  b->setIcon(materialIcon(glyph, appColors().primary));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QToolButton#%1 { border: 1px solid %2; border-radius: 8px; padding: 3px 10px; "
                                  "color: %3; }")
                       .arg(name, cssColor(appColors().outlineVariant), cssColor(appColors().onSurface)));
  return b;
}

}  // namespace

// Cheap on purpose of being made once per card: it sets up the timer and an empty stack, and
// leaves the layouts and the reading to showEvent() and start().
PerCardTab::PerCardTab(const CreditCardWithStats& card, QWidget* parent) : QWidget(parent), card_(card) {
  setObjectName(QStringLiteral("PerCardTab"));
  debounce_.setSingleShot(true);
  debounce_.setInterval(kSearchDebounceMs);
  // The timer dies with the tab, so a late one never fires on a gone tab.
  connect(&debounce_, &QTimer::timeout, this, [this] {
    query_ = searchField()->text();
    rebuild();
  });
  stack_ = new QStackedLayout(this);
}

// Makes the field on the first call, even from a const caller, and returns the same one
// afterwards. It has no parent until buildSearchBox() hands it to the bar, and the destructor
// covers the case where that didn't happen.
QLineEdit* PerCardTab::searchField() const {
  if (field_) return field_;
  auto* self = const_cast<PerCardTab*>(this);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("perCardSearch"));
  // The query isn't touched while typing goes on; the timeout takes the field's text as it then
  // stands.
  connect(field_, &QLineEdit::textChanged, self, [self] { self->debounce_.start(); });
  return field_;
}

// The indicator shown until the charges arrive, made when the tab is first shown.
void PerCardTab::buildLoading() {
  loading_ = new QWidget;
  auto* lv = new QVBoxLayout(loading_);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(QStringLiteral("loadingIndicator"));
  // An empty range makes the bar a busy indicator without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(120, 4);
  lv->addWidget(spinner, 0, Qt::AlignCenter);
  stack_->addWidget(loading_);
  stack_->setCurrentWidget(loading_);
}

// Once bar_ exists the field is left to it, as deleting it here too would free it twice. A field
// that was never asked for is null, and deleting null does nothing.
PerCardTab::~PerCardTab() {
  // The field has no parent until the search bar takes it.
  if (!bar_) delete field_;
}

// The screen makes a tab for every card but shows one: the layouts are
// made when a tab shows its charges, each for the width it is shown at.
void PerCardTab::buildWideRoot() {
  // Made once and kept: going narrow and back to wide reuses this root and refills its slots.
  if (wideRoot_) return;
  wideRoot_ = new QWidget;
  auto* wv = new QVBoxLayout(wideRoot_);
  wv->setContentsMargins(0, 0, 0, 0);
  wv->setSpacing(0);
  // Three slots, as they live for different times. rebuild() empties the upper one and the
  // columns, but leaves the search slot alone, so the field keeps its text and cursor while the
  // lists around it are replaced.
  upperSlot_ = new QVBoxLayout;
  upperSlot_->setSpacing(0);
  wv->addLayout(upperSlot_);
  searchSlot_ = new QVBoxLayout;
  searchSlot_->setSpacing(0);
  wv->addLayout(searchSlot_);
  columnsSlot_ = new QVBoxLayout;
  wv->addLayout(columnsSlot_, 1);
  stack_->addWidget(wideRoot_);
}

// The search bar under the wide layout's header, made when first shown.
void PerCardTab::buildSearchBox() {
  if (searchBox_) return;
  searchBox_ = new QWidget;
  auto* sv = new QVBoxLayout(searchBox_);
  sv->setContentsMargins(0, 0, 0, 0);
  sv->setSpacing(0);
  sv->addWidget(makeDivider());
  // The bar is given the existing field, so text typed or set before the bar was made is still
  // there.
  bar_ = new TxSearchBar({}, searchField());
  sv->addWidget(bar_);
  // Starts hidden; updateSearchBar() decides whether it shows.
  searchBox_->hide();
  searchSlot_->addWidget(searchBox_);
}

void PerCardTab::buildNarrowRoot() {
  if (narrowRoot_) return;
  narrowRoot_ = new QScrollArea;
  narrowRoot_->setObjectName(QStringLiteral("perCardNarrow"));
  // The content follows the width of the view, which goes with the horizontal scroll bar being
  // off: it wraps or shrinks and scrolls downwards.
  narrowRoot_->setWidgetResizable(true);
  narrowRoot_->setFrameShape(QFrame::NoFrame);
  narrowRoot_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stack_->addWidget(narrowRoot_);
}

// Before the start the card is just stored, and start() then reads its id. Afterwards the new
// figures are drawn at once from the charges at hand.
void PerCardTab::setCard(const CreditCardWithStats& card) {
  card_ = card;
  if (started_) rebuild();
}

void PerCardTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Later shows of a started tab read nothing again, as the watches keep its rows current.
  if (started_) return;
  // The tab can be shown several times before it starts, and they share one indicator.
  if (!loading_) buildLoading();
  // Only a tab still shown after this turn reads: rearranging the tabs shows
  // each one for a moment.
  QPointer<PerCardTab> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && !self->started_ && self->isVisible()) self->start();
  });
}

void PerCardTab::start() {
  // Set first, so a further show event can't open the watches a second time.
  started_ = true;
  // Taken before the watches open, because their first rows lead to a rebuild that picks the
  // layout by it.
  wide_ = width() >= kWideWidth;
  if (!AppSession::isUnlocked()) return;
  CreditCardsDao& dao = creditCardsDao(AppSession::current()->database());
  QPointer<PerCardTab> self(this);
  paymentsWatch_ = dao.watchPaymentLinesForCard(card_.id, [self](const std::vector<CardPaymentLine>& rows) {
    if (!self) return;
    self->payments_ = rows;
    // Payments that come before the charges are just stored; the first charges then draw both
    // together. Later ones redraw the tab.
    if (self->charges_) self->rebuild();
  });
  chargesWatch_ = dao.watchOpenCharges(card_.id, [self](const std::vector<CcChargeRow>& rows) {
    if (!self) return;
    // The first rows here end the loading state: from now on charges_ has a value, even if it is
    // an empty list, and rebuild() goes ahead.
    self->charges_ = rows;
    self->rebuild();
  });
  // The search may have been switched on before the tab started, when toggleSearch() couldn't open
  // this watch yet.
  if (searchShown_) watchSearchedCharges();
}

void PerCardTab::watchSearchedCharges() {
  // Both start() and toggleSearch() come here; a watch that is already running is kept instead of
  // being doubled.
  if (searchedWatch_.active() || !AppSession::isUnlocked()) return;
  QPointer<PerCardTab> self(this);
  searchedWatch_ = creditCardsDao(AppSession::current()->database())
                       .watchCharges(
                           [self](const std::vector<CcChargeRow>& rows) {
                             if (!self) return;
                             self->searchedCharges_ = rows;
                             // Only the chips read them.
                             self->updateSearchBar();
                           },
                           card_.id);
}

void PerCardTab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const bool wide = e->size().width() >= kWideWidth;
  // A rebuild costs all the widgets, so it happens when the width crosses the limit and not on
  // every step of a resize. Without charges the new value is just noted for the first rebuild.
  if (wide == wide_) return;
  wide_ = wide;
  if (charges_) rebuild();
}

// Worked out from the open charges without the search, so amounts due, alerts and the narrow page
// don't change while someone types. Before any rows arrive it counts as a card without charges.
PerCardState PerCardTab::state() const {
  return perCardState(card_, charges_.value_or(std::vector<CcChargeRow>{}), perCardToday());
}

// The text filter runs first, then the category. Both work on a copy, so charges_ stays whole.
std::vector<CcChargeRow> PerCardTab::filteredCharges() const {
  return filterByCategory(searchCharges(charges_.value_or(std::vector<CcChargeRow>{}), query_, false), category_);
}

// The chips come from the separately watched charges once these have arrived, and from the open
// ones until then. They follow the text but not the chosen category; otherwise choosing one would
// make the others vanish.
std::vector<ChargeCategoryChoice> PerCardTab::categoryChoices() const {
  if (searchedCharges_) return chargeCategoryChoices(searchCharges(*searchedCharges_, query_, false));
  return chargeCategoryChoices(searchCharges(charges_.value_or(std::vector<CcChargeRow>{}), query_, false));
}

std::vector<AlertTileTexts> PerCardTab::alertTiles() const {
  const PerCardState s = state();
  return alertStripTiles(card_, s.standing, s.interestRisk);
}

void PerCardTab::toggleSearch() {
  searchShown_ = !searchShown_;
  if (!searchShown_) {
    // Hiding clears the text and the category at once, without waiting.
    debounce_.stop();
    // clear() would send textChanged and start the timer that was just stopped, so the field's
    // signals are held back to the end of this block.
    QSignalBlocker block(searchField());
    searchField()->clear();
    query_.clear();
    category_.reset();
    // Hiding ends the watch and drops its rows, so nothing is read for chips that aren't shown,
    // and the next showing opens a new watch.
    searchedWatch_.cancel();
    searchedCharges_.reset();
  } else if (started_) {
    watchSearchedCharges();
  }
  // Rebuilt in both directions: the lists lose or regain their filter and the toggle button gets
  // its other glyph.
  rebuild();
  // Comes after the rebuild, because on a wide tab that is what puts the field in the layout the
  // first time.
  if (searchShown_) searchField()->setFocus(Qt::OtherFocusReason);
}

// A click on a chip is a finished choice, so it doesn't wait for the timer as typing does.
void PerCardTab::chooseCategory(const std::optional<QString>& id) {
  category_ = id;
  rebuild();
}

void PerCardTab::updateSearchBar() {
  if (searchShown_ && wide_) buildSearchBox();
  // No bar has been made while the search hasn't been shown on a wide tab, so there is nothing to
  // configure.
  if (!bar_) return;
  TxSearchBar::Config cfg;
  cfg.hint = QStringLiteral("Search charges...");
  for (const ChargeCategoryChoice& choice : categoryChoices())
    cfg.categories.push_back({choice.id, choice.label, hexToColor(choice.color)});
  // The config is replaced as a whole, so the choice has to be handed back or the chip would lose
  // its mark.
  cfg.selectedCategoryId = category_;
  QPointer<PerCardTab> self(this);
  cfg.onCategoryChanged = [self](std::optional<QString> id) {
    if (self) self->chooseCategory(id);
  };
  bar_->setConfig(cfg);
  // On a narrow tab the bar is hidden, not removed, so the text is still there when the tab gets
  // wide again.
  searchBox_->setVisible(searchShown_ && wide_);
}

void PerCardTab::rebuild() {
  if (!charges_) return;
  // The keyboard's place survives: each list's current row, and the list
  // that has the focus takes it back.
  kept_ = {};
  // Read now, while the old columns still exist. Pointers that are null, on the first build or
  // after a narrow one, leave their entry empty.
  if (pendingColumn_) kept_.pending = pendingColumn_->currentChargeId();
  if (billedColumn_) kept_.billed = billedColumn_->currentChargeId();
  if (paymentsColumn_) kept_.payment = paymentsColumn_->currentBatchId();
  QWidget* focus = QApplication::focusWidget();
  // The list with the focus is about to be discarded, so it is remembered by its accessible name,
  // which the new list of the same column carries as well. A column may have no list, hence the
  // null check.
  for (QWidget* list : {pendingColumn_ ? static_cast<QWidget*>(pendingColumn_->list()) : nullptr,
                        billedColumn_ ? static_cast<QWidget*>(billedColumn_->list()) : nullptr,
                        paymentsColumn_ ? static_cast<QWidget*>(paymentsColumn_->list()) : nullptr})
    if (list && list == focus) kept_.focusedList = list->accessibleName();
  // Forgotten before the widgets go, so none of these members points at a discarded one if the
  // layout built next doesn't set it.
  pendingColumn_ = billedColumn_ = nullptr;
  paymentsColumn_ = nullptr;
  strip_ = nullptr;
  insights_ = nullptr;
  tiles_ = nullptr;
  // Cleared even when the tab is now narrow, so the hidden layout doesn't keep a stale set of
  // columns.
  if (upperSlot_) {
    clearSlot(upperSlot_);
    clearSlot(columnsSlot_);
  }
  // setWidget() deletes the content it replaces, so the old one is taken out first and goes
  // through discardWidget() like the others.
  if (narrowRoot_)
    if (QWidget* old = narrowRoot_->takeWidget()) discardWidget(old);
  if (wide_) {
    // The root comes first, as buildWide() fills the slots it makes.
    buildWideRoot();
    buildWide();
    stack_->setCurrentWidget(wideRoot_);
    // The columns are searched after the root is current. A list takes the focus if its name is
    // the saved one, with a reason that takes account of whether the last press came from the
    // keyboard.
    for (ChargesColumn* column : {pendingColumn_, billedColumn_})
      if (column->list() && column->list()->accessibleName() == kept_.focusedList)
        column->list()->setFocus(handOverReason(column->list(), InputBehaviour::lastPressByKeyboard()));
    if (paymentsColumn_->list() && paymentsColumn_->list()->accessibleName() == kept_.focusedList)
      paymentsColumn_->list()->setFocus(handOverReason(paymentsColumn_->list(), InputBehaviour::lastPressByKeyboard()));
  } else {
    buildNarrowRoot();
    buildNarrow();
    stack_->setCurrentWidget(narrowRoot_);
  }
  // Comes last, because the search bar goes into a slot that buildWideRoot() makes.
  updateSearchBar();
}

// Works with two states: s from every open charge for the banner, the alerts and the header, f
// from the filtered charges for the two charge columns. Mixing them up would let a search change
// what is shown as due.
void PerCardTab::buildWide() {
  const PerCardState s = state();
  const PerCardState f = perCardState(card_, filteredCharges(), perCardToday());
  // The limit is read without a check, so s.spendingAlert must imply that the card has one.
  if (s.spendingAlert) upperSlot_->addWidget(new SpendingAlertBanner(*card_.spendingAlertLimit));
  // The card's standing, whatever the search shows: a search narrows the
  // columns, never what is due.
  if (QWidget* strip = buildAlertStrip(alertStripTiles(card_, s.standing, s.interestRisk)))
    upperSlot_->addWidget(strip);
  upperSlot_->addWidget(buildHeader(s));
  upperSlot_->addWidget(buildActionBar());

  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("perCardColumns"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  // The ids saved by rebuild() are passed in, so the new columns can start at the row the old ones
  // were on.
  pendingColumn_ = new ChargesColumn({.title = QStringLiteral("PENDING"),
                                       .color = QColor::fromRgba(kCardPendingAmber),
                                       .charges = f.pending,
                                       .card = card_,
                                       .emptyText = QStringLiteral("No pending charges"),
                                       .showConfirmAll = true,
                                       .currentChargeId = kept_.pending});
  billedColumn_ = new ChargesColumn({.title = QStringLiteral("BILLED"),
                                      .color = QColor::fromRgba(kCardBilledBlue),
                                      .charges = f.billed,
                                      .card = card_,
                                      .emptyText = QStringLiteral("No billed charges"),
                                      .showReconcile = true,
                                      .currentChargeId = kept_.billed});
  // The payments are passed whole, as the search on this tab applies to charges.
  paymentsColumn_ = new PaymentsColumn(payments_);
  if (kept_.payment) paymentsColumn_->setCurrentBatch(*kept_.payment);
  h->addWidget(pendingColumn_, 1);
  h->addWidget(makeDivider(Qt::Vertical));
  h->addWidget(billedColumn_, 1);
  h->addWidget(makeDivider(Qt::Vertical));
  h->addWidget(paymentsColumn_, 1);
  columnsSlot_->addWidget(makeDivider());
  // The columns sit in a widget of their own instead of a bare layout, so clearSlot() can discard
  // them in one go.
  columnsSlot_->addWidget(row, 1);
}

QWidget* PerCardTab::buildAlertStrip(const std::vector<AlertTileTexts>& tiles) {
  // No tiles means no strip at all; the caller tests for null, so no empty band or stray divider
  // is left.
  if (tiles.empty()) return nullptr;
  const ColorScheme& c = appColors();
  const bool overdue = state().overdue;
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("alertStrip"));
  auto* v = new QVBoxLayout(strip);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* h = new QHBoxLayout;
  h->setSpacing(0);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const AlertTileTexts& t = tiles[i];
    // Error colour and rising arrow are the defaults for a kind not named below. A statement tile
    // turns to the warning look once the card is overdue and is amber before that; a carry cost
    // tile has its own colour.
    QColor color = c.error;
    MaterialIcon glyph = MaterialIcon::TrendingUp;
    if (t.kind == AlertTileTexts::Kind::statement) {
      color = overdue ? c.error : QColor::fromRgba(kCardPendingAmber);
      glyph = overdue ? MaterialIcon::Warning : MaterialIcon::Receipt;
    } else if (t.kind == AlertTileTexts::Kind::carryCost) {
      color = c.tertiary.isValid() ? c.tertiary : c.secondary;
      glyph = MaterialIcon::Savings;
    }
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("alertTile"));
    tile->setStyleSheet(QStringLiteral("#alertTile { background: %1; }").arg(cssColor(withAlpha(color, 12))));
    auto* tv = new QVBoxLayout(tile);
    tv->setContentsMargins(14, 8, 14, 8);
    tv->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(new IconView(glyph, 14, color));
    top->addWidget(spacedCaption(t.label, color, 0.8));
    top->addStretch(1);
    tv->addLayout(top);
    tv->addWidget(inkLabel(makeLabel(t.value, TextRole::TitleSmall), color, true));
    tv->addWidget(inkLabel(makeLabel(t.text, TextRole::BodySmall), withAlpha(color, 180)));
    // A divider goes before every tile but the first: three tiles get two.
    if (i > 0) h->addWidget(makeDivider(Qt::Vertical));
    h->addWidget(tile, 1);
  }
  v->addLayout(h);
  v->addWidget(makeDivider());
  return strip;
}

QWidget* PerCardTab::buildHeader(const PerCardState& s) {
  const ColorScheme& c = appColors();
  // The card's own colour, or the theme's primary when it can't be used. It is in turn the
  // fallback for the issuer's colour further down.
  const QColor accent = QColor::fromRgba(parseCategoryColor(card_.cardColor, c.primary.rgba()));
  // Empty when there is no utilization to show; the limits panel then leaves out its bar and the
  // "used" line.
  const std::optional<double> u = cardUtilization(card_);
  const bool warning = isCardWarning(card_, s.interestRisk);
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("cardHeader"));
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(12, 10, 12, 10);
  h->setSpacing(10);

  QFrame* identity = panel(QStringLiteral("identityPanel"));
  auto* iv = new QHBoxLayout(identity);
  iv->setContentsMargins(12, 10, 8, 10);
  iv->setSpacing(10);
  iv->addWidget(makeIconTile(MaterialIcon::CreditCard, 40, 10, withAlpha(accent, 36), accent), 0, Qt::AlignTop);
  auto* idText = new QVBoxLayout;
  idText->setSpacing(2);
  auto* name = new ElidedLabel(card_.name);
  name->setObjectName(QStringLiteral("headerName"));
  setTextRole(name, TextRole::TitleSmall);
  idText->addWidget(name);
  if (const QString line = networkLine(card_); !line.isEmpty()) {
    QLabel* l = makeLabel(line, TextRole::BodySmall, true);
    l->setObjectName(QStringLiteral("headerNetwork"));
    idText->addWidget(l);
  }
  if (card_.issuer)
    idText->addWidget(inkLabel(makeLabel(*card_.issuer, TextRole::LabelSmall),
                               QColor::fromRgba(parseCategoryColor(card_.institutionPrimaryColor, accent.rgba()))));
  idText->addStretch(1);
  iv->addLayout(idText, 1);
  QToolButton* pencil = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit card"), true);
  pencil->setObjectName(QStringLiteral("headerEdit"));
  connect(pencil, &QToolButton::clicked, this, &PerCardTab::editCard);
  iv->addWidget(pencil, 0, Qt::AlignTop);

  QFrame* balance = panel(QStringLiteral("balancePanel"));
  auto* bv = new QVBoxLayout(balance);
  bv->setContentsMargins(14, 10, 14, 10);
  bv->setSpacing(2);
  QLabel* caption = makeLabel(balanceCaption(card_), TextRole::LabelMedium, true);
  caption->setObjectName(QStringLiteral("balanceCaption"));
  bv->addWidget(caption);
  QLabel* owed = makeBoldLabel(cardOwedText(card_.pendingBilledTotal), TextRole::TitleLarge);
  owed->setObjectName(QStringLiteral("headerOwed"));
  if (warning) inkLabel(owed, c.error, true);
  bv->addWidget(owed);
  if (card_.apr) bv->addWidget(makeLabel(aprText(*card_.apr), TextRole::BodySmall, true));
  if (card_.spendingAlertLimit) {
    QLabel* alert = makeLabel(QStringLiteral("Alert at ") + formatCurrency(*card_.spendingAlertLimit), TextRole::BodySmall,
                              !isOverAlertLimit(card_));
    alert->setObjectName(QStringLiteral("headerAlertAt"));
    if (isOverAlertLimit(card_)) inkLabel(alert, c.error);
    bv->addWidget(alert);
  }
  bv->addStretch(1);

  QFrame* limits = panel(QStringLiteral("limitsPanel"));
  auto* lv = new QVBoxLayout(limits);
  lv->setContentsMargins(14, 10, 14, 10);
  lv->setSpacing(4);
  if (u) {
    const QColor level = utilizationLevelColor(*u);
    lv->addWidget(makeThinBar(*u, level, 4));
    // The credit limit is read without a check of its own, so a value in u must imply that the
    // card has a limit.
    QLabel* used = inkLabel(makeLabel(formatCurrency(card_.pendingBilledTotal) + QStringLiteral(" of ") +
                                          formatCurrency(*card_.creditLimit) + QStringLiteral("  ·  ") +
                                          utilizationText(u) + QStringLiteral(" used"),
                                      TextRole::BodySmall),
                            level);
    used->setObjectName(QStringLiteral("headerUsed"));
    lv->addWidget(used);
  }
  if (card_.dueDay) {
    lv->addWidget(makeLabel(QStringLiteral("Payment Due"), TextRole::LabelSmall, true));
    QLabel* due = makeBoldLabel(ordinalDay(int(*card_.dueDay)), TextRole::TitleSmall);
    due->setObjectName(QStringLiteral("headerDueDay"));
    lv->addWidget(due);
  }
  // An absent type and the stored word "none" both mean that there is nothing to say.
  if (card_.autoPayType && *card_.autoPayType != QLatin1String("none")) {
    QLabel* auto_ = makeLabel(QStringLiteral("Auto-pay on"), TextRole::BodySmall, true);
    auto_->setObjectName(QStringLiteral("headerAutoPay"));
    lv->addWidget(auto_);
  }
  lv->addStretch(1);

  // Equal stretch, so the panels share the width evenly whatever their texts; the stretch at the
  // end of each keeps the lines at the top.
  h->addWidget(identity, 1);
  h->addWidget(balance, 1);
  h->addWidget(limits, 1);
  return header;
}

QWidget* PerCardTab::buildActionBar() {
  const ColorScheme& c = appColors();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("actionBar"));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(12, 0, 12, 8);
  h->setSpacing(8);
  QToolButton* add = actionChip(QStringLiteral("Add Charge"), MaterialIcon::CreditCard, QStringLiteral("actionAddCharge"));
  connect(add, &QToolButton::clicked, this, &PerCardTab::addCharge);
  h->addWidget(add);
  QToolButton* batch = actionChip(QStringLiteral("Batch"), kGlyphTableRows, QStringLiteral("actionBatch"));
  connect(batch, &QToolButton::clicked, this, &PerCardTab::openBatch);
  h->addWidget(batch);
  h->addStretch(1);
  // This bar offers the rewards when the card has a note, while the narrow page shows its button
  // in any case.
  if (card_.rewardsNote) {
    QPushButton* rewards = makeButton(QStringLiteral("Rewards"), ButtonVariant::Text);
    rewards->setObjectName(QStringLiteral("actionRewards"));
    rewards->setIcon(materialIcon(kGlyphStars, c.primary));
    connect(rewards, &QPushButton::clicked, this, [this] { openRewardsDialog(); });
    h->addWidget(rewards);
  }
  // The bar is made anew on every rebuild and toggleSearch() ends in one, so the glyph and the
  // text are read from searchShown_ here and need no update in place.
  toggle_ = makeIconButton(searchShown_ ? kGlyphSearchOff : MaterialIcon::Search,
                           searchShown_ ? QStringLiteral("Hide search") : QStringLiteral("Search charges"));
  toggle_->setObjectName(QStringLiteral("searchToggle"));
  connect(toggle_, &QToolButton::clicked, this, &PerCardTab::toggleSearch);
  h->addWidget(toggle_);
  return bar;
}

// Builds from the unfiltered state: there is no search bar in this layout, so a query left over
// from the wide one must not hide charges here.
void PerCardTab::buildNarrow() {
  const PerCardState s = state();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("perCardNarrowContent"));
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(16, 12, 16, 24);
  v->setSpacing(12);
  if (s.spendingAlert) v->addWidget(new SpendingAlertBanner(*card_.spendingAlertLimit));
  if (!s.standing.dues.isEmpty()) v->addWidget(new BillingStateBanner(card_, s.standing.dueAmount(), s.overdue));
  strip_ = new CardSummaryStrip(card_, s.interestRisk, [this] { editCard(); });
  v->addWidget(strip_);
  // The rate is read without a check, so showNudge must imply that the card has one.
  if (s.showNudge)
    v->addWidget(new EarlyPayoffNudge(card_.pendingBilledTotal, interestPerMonth(card_.pendingBilledTotal, *card_.apr), card_));
  std::optional<CcInsightsCard::PeriodStarts> starts;
  // The insights card is replaced on each rebuild, so the period starts of the previous one are
  // handed to the new one; without that every new row of data would start them over. The first
  // time there are none to hand over.
  if (insightStarts_) starts = CcInsightsCard::PeriodStarts{insightStarts_->first, insightStarts_->second};
  insights_ = new CcInsightsCard(card_, s.interestRisk, s.standing.lateAmount(), starts, content);
  // Read back from the card, so the next rebuild passes on whatever starts it is using now.
  insightStarts_ = std::make_pair(insights_->monthStart(), insights_->yearStart());
  v->addWidget(insights_);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  QPushButton* add = makeButton(QStringLiteral("Add Charge"), ButtonVariant::Outlined);
  add->setObjectName(QStringLiteral("overviewAddCharge"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(add, &QPushButton::clicked, this, &PerCardTab::addCharge);
  actions->addWidget(add);
  QPushButton* rewards = makeButton(QStringLiteral("Rewards"), ButtonVariant::Text);
  rewards->setObjectName(QStringLiteral("overviewRewards"));
  rewards->setIcon(materialIcon(kGlyphStars, appColors().primary));
  connect(rewards, &QPushButton::clicked, this, [this] { openRewardsDialog(); });
  actions->addWidget(rewards);
  actions->addStretch(1);
  v->addLayout(actions);

  SectionTilesInput in;
  in.card = card_;
  in.pending = s.pending;
  in.billed = s.billed;
  in.standing = s.standing;
  in.payments = payments_;
  QPointer<PerCardTab> self(this);
  // The tiles keep these callbacks, so they go through the guarded pointer and do nothing once the
  // tab is gone.
  in.onAddCharge = [self] {
    if (self) self->addCharge();
  };
  in.onBatch = [self] {
    if (self) self->openBatch();
  };
  tiles_ = new SectionTiles(std::move(in));
  v->addWidget(tiles_);
  v->addStretch(1);
  // The scroll area owns the content from here on, until rebuild() takes it out again.
  narrowRoot_->setWidget(content);
}

void PerCardTab::addCharge() {
  CcChargeFormArgs args;
  // The form opens with this card already chosen.
  args.initialCardId = card_.id;
  openCcChargeForm(this, std::move(args), {}, RouteSettings{QStringLiteral("/cc-charges/add"), {}});
}

void PerCardTab::openBatch() { openBatchExpenses(this, card_.name, std::nullopt, card_.id); }

void PerCardTab::editCard() {
  AddEditCreditCardOptions options;
  options.card = card_;
  openCreditCardForm(this, std::move(options));
}

// Returns null when the session is locked or the rates can't be read, so callers must be ready for
// no dialog. A failed read has been reported by then.
ModalOverlay* PerCardTab::openRewardsDialog() {
  if (!AppSession::isUnlocked()) return nullptr;
  std::vector<CcRewardRateRow> rates;
  if (!runReportingErrors(this, QStringLiteral("Error loading reward rates"), [&] {
        rates = creditCardsDao(AppSession::current()->database()).rewardRatesForCard(card_.id);
      }))
    return nullptr;
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("rewardsDialogBody"));
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  // The note as the rates listed under it read now (an older build stored another wording).
  const std::optional<QString> noteText = rates.empty() ? card_.rewardsNote : CreditCardsDao::rewardsNoteOf(rates);
  if (noteText) {
    QLabel* note = makeWrappedLabel(*noteText, TextRole::BodyMedium);
    note->setObjectName(QStringLiteral("rewardsNote"));
    v->addWidget(note);
    // The divider separates the note from the rates, so it needs both.
    if (!rates.empty()) v->addWidget(makeDivider());
  }
  // With rates but no note the list speaks for itself; this line is for a card that has neither.
  if (rates.empty() && !noteText) {
    QLabel* none = makeLabel(QStringLiteral("No reward rates configured."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("noRewardRates"));
    v->addWidget(none);
  }
  for (const CcRewardRateRow& rate : rates) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new IconView(kGlyphStars, 16, c.primary));
    QLabel* label = makeLabel(rewardsDialogLabel(rate), TextRole::BodyMedium);
    label->setObjectName(QStringLiteral("rateLabel"));
    row->addWidget(label, 1);
    QLabel* value = inkLabel(makeLabel(rewardsDialogValue(rate), TextRole::BodyMedium), c.primary, true);
    value->setObjectName(QStringLiteral("rateValue"));
    row->addWidget(value);
    v->addLayout(row);
  }
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("rewardsDialogScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // 360 wide, less on a window too narrow for it.
  scroll->setFixedWidth(std::min(kRewardsDialogWidth, windowWidthOf(this) - 120));
  scroll->setWidget(body);
  // The area is tall enough for a short list without scrolling and stops at 360: a body of 200
  // gives 204, one of 500 gives 360 and scrolls.
  scroll->setMinimumHeight(std::min(360, body->sizeHint().height() + 4));
  AlertSpec spec;
  spec.title = QStringLiteral("Rewards");
  spec.content = scroll;
  spec.actions = {{QStringLiteral("Close"), ButtonVariant::Text, {}, QStringLiteral("closeRewards")}};
  return showAlertDialog(this, spec);
}

}  // namespace cw
