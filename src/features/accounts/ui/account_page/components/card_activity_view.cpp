/*
 * Shows a card's charges and payments as a ledger with a detail pane beside it, in a recent,
 * by-month or search mode. refresh() is the centre: a provider change, a mode or month change, the
 * search timer and a tap on a charge lead to it, and it refills the model, puts the caption
 * widgets back, restores the current row and updates the pane. The model adds one blank row after
 * the last entry, so code that takes a row number checks it against the entry count first.
 * Callbacks that may run after the view is gone hold it by QPointer.
 */
#include "features/accounts/ui/account_page/components/card_activity_view.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/clock.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/accounts/ui/account_page/components/card_payment_actions.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/widgets/month_bar.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_tx_panel.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kDoneAllIcon = static_cast<MaterialIcon>(0xe877);

// These strings are the segment values of the mode selector, and the constructor's handler maps
// them back. Both directions fall through to search, so a new mode needs a case here and a branch
// there.
QString modeValue(CardActivityMode m) {
  switch (m) {
    case CardActivityMode::recent: return QStringLiteral("recent");
    case CardActivityMode::month: return QStringLiteral("month");
    case CardActivityMode::search: break;
  }
  return QStringLiteral("search");
}

// The day in local time, taken from nowMs() so that the month logic follows the same clock as the
// rest of the app.
QDate cardActivityToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

}  // namespace

// The sign is flipped because a ledger row counts money out as negative: a charge of 42.50 becomes
// -42.50, and a credit stored as -10.00 becomes 10.00.
TxRowData cardChargeRowData(const CcChargeRow& charge, const std::optional<QString>& cardColor) {
  TxRowData r;
  r.id = charge.id;
  r.dateMs = charge.chargeDate;
  r.title = charge.merchant;
  r.amount = -charge.amount;
  r.categoryLabel = charge.categoryName;
  // The card's own colour stands in when the category has none; with neither, the colour stays
  // unset.
  r.categoryColor = charge.categoryColor ? charge.categoryColor : cardColor;
  r.isPending = charge.status == QLatin1String("pending");
  // A credit shows as money in by its sign; its icon stays the category dot.
  return r;
}

// Unlike a charge, the payment's amount keeps its sign, as it is money in for the card. The
// subtitle tells where the payment was placed when that is known, else it is built from the number
// of charges it covers.
TxRowData cardPaymentRowData(const CcPaymentBatche& batch, int chargeCount,
                             const std::optional<CcPaymentPlaced>& placed) {
  TxRowData r;
  // The prefix keeps payment ids apart from charge ids, since refresh() looks up the current row
  // by id across both kinds.
  r.id = QStringLiteral("payment-") + batch.id;
  r.dateMs = batch.paymentDateMs;
  r.title = paymentTitle(batch);
  r.amount = batch.paymentAmount;
  r.categoryLabel = placed ? paymentPlacedSubtitle(*placed) : paymentSubtitle(chargeCount);
  r.isCcPayment = true;
  r.isIncome = true;
  return r;
}

// Model ------------------------------------------------------------------------------

void CardLedgerModel::setEntries(std::vector<CardLedgerEntry> entries, const std::optional<QString>& cardColor) {
  beginResetModel();
  entries_ = std::move(entries);
  rows_.clear();
  rows_.reserve(entries_.size());
  for (const CardLedgerEntry& e : entries_) {
    switch (e.kind) {
      // A caption gets a blank row to keep the two vectors aligned; without it each later entry
      // would show the data of its neighbour.
      case CardLedgerEntry::Kind::header: rows_.emplace_back(); break;
      case CardLedgerEntry::Kind::charge: rows_.push_back(cardChargeRowData(e.charge, cardColor)); break;
      case CardLedgerEntry::Kind::payment:
        rows_.push_back(cardPaymentRowData(e.batch, e.chargeCount, e.placed));
        break;
    }
  }
  endResetModel();
}

// One row more than the entries, as blank space at the end: 12 entries give 13 rows. An empty
// ledger has no rows at all, and so no end space.
int CardLedgerModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || entries_.empty() ? 0 : int(entries_.size()) + 1;
}

// Serves the title and the spoken text; the delegate takes everything it paints from entry() and
// rowData() instead. The blank end row answers with nothing.
QVariant CardLedgerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(entries_.size())) return {};
  const CardLedgerEntry& e = entries_[size_t(index.row())];
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  if (e.kind == CardLedgerEntry::Kind::header) return e.title;
  const TxRowData& r = rows_[size_t(index.row())];
  if (role == Qt::DisplayRole) return r.title;
  return txRowSpokenText(r, false);
}

// Captions and the end row are neither enabled nor selectable, which leaves charges and payments
// as the rows a user can act on.
Qt::ItemFlags CardLedgerModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= int(entries_.size())) return Qt::NoItemFlags;
  return entries_[size_t(index.row())].kind == CardLedgerEntry::Kind::header ? Qt::NoItemFlags
                                                                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CardLedgerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.row() >= model_->entryCount()) return;
  const CardLedgerEntry& e = model_->entry(index.row());
  if (e.kind == CardLedgerEntry::Kind::header) return;  // an index widget
  // Counted after the early returns, so captions and the end row don't add to it.
  ++paintedRows;
  const TxRowData& row = model_->rowData(index.row());
  TxRowLook look;
  // Striping goes by the model row, captions included: a caption at row 0 is followed by an odd
  // row 1 and an even row 2.
  look.even = index.row() % 2 == 0;
  if (e.tint) look.tint = cardLedgerRowColor(*e.tint);
  look.nested = e.nested;
  // The highlight marks the charge open in the pane and comes from the id set by refresh(), not
  // from the list's own selection. A payment opens a screen of its own, so it isn't highlighted.
  look.selected = e.kind == CardLedgerEntry::Kind::charge && highlighted_ && *highlighted_ == row.id;
  look.focused = option.state & QStyle::State_HasFocus;
  paintTxLedgerRow(*p, option.rect, row, look);
}

// The heights must agree with what fills each row: the end space, a caption widget, which is given
// a different height when it carries an action button, or a painted entry.
QSize CardLedgerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int w = option.rect.width();
  if (index.row() >= model_->entryCount()) return {w, kTxLedgerEndSpace};
  const CardLedgerEntry& e = model_->entry(index.row());
  if (e.kind == CardLedgerEntry::Kind::header)
    return {w, e.action == CardLedgerAction::none ? kCardLedgerHeaderHeight : kCardLedgerActionHeaderHeight};
  return {w, kTxRowHeight};
}

// View -------------------------------------------------------------------------------

int CardActivityView::searchDebounceMs = 300;

CardActivityView::CardActivityView(CardActivityViewArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), provider_(args_.provider) {
  setObjectName(QStringLiteral("CardActivityView"));
  const QDate now = cardActivityToday();
  // A carried state wins over the year, month and selection in the arguments, so a view built anew
  // for the same page goes on where the last one stood.
  if (args_.carried) {
    mode_ = args_.carried->mode;
    year_ = args_.carried->year;
    month_ = args_.carried->month;
    query_ = args_.carried->query;
    selectedId_ = args_.carried->selectedId;
  } else {
    // Month mode needs both a year and a month. With just one of them the view opens on recent,
    // and today's date fills in the other.
    mode_ = args_.year && args_.month ? CardActivityMode::month : CardActivityMode::recent;
    year_ = args_.year.value_or(now.year());
    month_ = args_.month.value_or(now.month());
    selectedId_ = args_.selectedId;
  }
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("cardSearchField"));
  // Set before textChanged is connected, so putting the text back doesn't start the search timer.
  if (args_.carried) search_->setText(args_.carried->searchText);
  debounce_.setSingleShot(true);
  // Each keystroke restarts the single-shot timer, so the ledger is filtered once, after typing
  // pauses, and not per letter.
  connect(search_, &QLineEdit::textChanged, this, [this] { debounce_.start(searchDebounceMs); });
  connect(&debounce_, &QTimer::timeout, this, [this] {
    query_ = search_->text();
    refresh();
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (args_.header) column->addWidget(args_.header);

  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("cardActivityControls"));
  auto* controlsRow = new QHBoxLayout(controls);
  controlsRow->setContentsMargins(16, 8, 16, 8);
  controlsRow->setSpacing(12);
  if (args_.tabs) controlsRow->addWidget(args_.tabs);
  controlsRow->addStretch(1);
  if (!args_.replacementBody) {
    modes_ = new SegmentedButton({{modeValue(CardActivityMode::recent), QStringLiteral("Recent"), std::nullopt},
                                  {modeValue(CardActivityMode::month), QStringLiteral("By Month"), std::nullopt},
                                  {modeValue(CardActivityMode::search), QStringLiteral("Search"), std::nullopt}});
    modes_->setObjectName(QStringLiteral("cardActivityModes"));
    modes_->setFixedWidth(kModeSelectorWidth);
    modes_->setSelected(modeValue(mode_));
    connect(modes_, &SegmentedButton::chosen, this, [this](const QString& v) {
      setMode(v == QLatin1String("recent")  ? CardActivityMode::recent
              : v == QLatin1String("month") ? CardActivityMode::month
                                            : CardActivityMode::search);
    });
    controlsRow->addWidget(modes_);
  }
  column->addWidget(controls);

  if (args_.replacementBody) {
    // No search bar takes the field here, so the view becomes its parent; state() still reads its
    // text.
    search_->setParent(this);
    search_->hide();
    column->addWidget(makeDivider());
    column->addWidget(args_.replacementBody, 1);
    // Stopping here leaves the month bar, model, list and pane unbuilt and the provider's changes
    // unconnected. The null checks on model_, monthBar_ and pane_ in the methods below exist for
    // this case.
    return;
  }

  TxSearchBar::Config sc;
  sc.hint = QStringLiteral("Search charges...");
  searchBar_ = new TxSearchBar(sc, search_);
  searchBar_->setObjectName(QStringLiteral("cardSearchBar"));
  column->addWidget(searchBar_);
  column->addWidget(makeDivider());
  // Starts without callbacks; updateModeParts() supplies them, and again after each month step.
  monthBar_ = new MonthBar(year_, month_, {}, {});
  column->addWidget(monthBar_);

  auto* ledgerRow = new QHBoxLayout;
  ledgerRow->setContentsMargins(0, 0, 0, 0);
  ledgerRow->setSpacing(0);
  auto* stackHost = new QWidget;
  listStack_ = new QStackedLayout(stackHost);
  listColumn_ = new QWidget;
  auto* listLayout = new QVBoxLayout(listColumn_);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  listLayout->addWidget(new TxLedgerHeader(false, QStringLiteral("MERCHANT"), QStringLiteral("CATEGORY")));
  listLayout->addWidget(makeDivider());
  model_ = new CardLedgerModel(this);
  delegate_ = new CardLedgerDelegate(model_, this);
  view_ = makeLedgerListView(model_, delegate_, QStringLiteral("cardLedgerView"), QStringLiteral("Charges"));
  // A click on the end row or a caption may come through too; tapEntry() ignores both.
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& i) { tapEntry(i.row()); });
  // A payment's menu, by a right click or the keyboard's menu key; Delete
  // on a payment asks to delete it.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  listLayout->addWidget(view_, 1);
  listStack_->addWidget(listColumn_);
  empty_ = new QLabel;
  empty_->setObjectName(QStringLiteral("cardLedgerEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setFont(textFont(TextRole::BodyMedium));
  empty_->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  listStack_->addWidget(empty_);
  ledgerRow->addWidget(stackHost, 1);
  ledgerRow->addWidget(makeDivider(Qt::Vertical));
  pane_ = new QWidget;
  pane_->setObjectName(QStringLiteral("cardActivityPane"));
  pane_->setFixedWidth(kPaneWidth);
  paneColumn_ = new QVBoxLayout(pane_);
  paneColumn_->setContentsMargins(0, 0, 0, 0);
  ledgerRow->addWidget(pane_);
  column->addLayout(ledgerRow, 1);

  if (provider_) connect(provider_, &AccountPageProvider::changed, this, &CardActivityView::refresh);
  // Runs before the first refresh so that the search and month bars already match the starting
  // mode.
  updateModeParts();
  refresh();
}

CardActivityView::~CardActivityView() { debounce_.stop(); }

// Carries both the text in the field and the query in force, which differ while the search timer
// is still running.
CardActivityState CardActivityView::state() const {
  return {mode_, year_, month_, search_->text(), query_, selectedId_};
}

// Dialogs and screens open from the context given in the arguments when it still exists, else from
// this view. Callers that run a callback first keep the result in a QPointer, as the callback may
// destroy it.
QWidget* CardActivityView::hostContext() { return args_.context ? args_.context.data() : this; }

// Leaving search drops its text, its pending timer and its query, so none of them filters the list
// later. Each change of mode also clears the selection, unlike a month step, which keeps it.
void CardActivityView::setMode(CardActivityMode mode) {
  if (mode != CardActivityMode::search && !search_->text().isEmpty()) {
    // Blocked so that clearing the field doesn't start the timer again; query_ is therefore
    // cleared by hand below.
    const QSignalBlocker block(search_);
    search_->clear();
  }
  if (mode != CardActivityMode::search) {
    debounce_.stop();
    query_.clear();
  }
  mode_ = mode;
  selectedId_.reset();
  if (modes_) modes_->setSelected(modeValue(mode_));
  updateModeParts();
  refresh();
}

bool CardActivityView::isCurrentMonth() const {
  const QDate now = cardActivityToday();
  return year_ == now.year() && month_ == now.month();
}

void CardActivityView::shiftMonth(int months) {
  // Counting from the first of the month avoids days that a shorter month lacks and carries the
  // year: December 2024 plus one gives January 2025.
  const QDate d = QDate(year_, month_, 1).addMonths(months);
  year_ = d.year();
  month_ = d.month();
  updateModeParts();
  refresh();
}

void CardActivityView::updateModeParts() {
  if (!monthBar_) return;
  searchBar_->setVisible(mode_ == CardActivityMode::search);
  monthBar_->setVisible(mode_ == CardActivityMode::month);
  QPointer<CardActivityView> self(this);
  // Stays empty in the current month, so the month bar gets no step forward from there.
  std::function<void()> next;
  if (!isCurrentMonth())
    next = [self] {
      if (self) self->shiftMonth(1);
    };
  monthBar_->setMonth(
      year_, month_,
      [self] {
        if (self) self->shiftMonth(-1);
      },
      next);
}

// Looks through all of the provider's charges, not just the listed ones, so the pane can go on
// showing a charge that the chosen month leaves out. While the info panel is shown, or once the
// charge is gone, nothing counts as selected.
std::optional<CcChargeRow> CardActivityView::selectedCharge() const {
  if (args_.infoPanel || !selectedId_ || !provider_) return std::nullopt;
  for (const CcChargeRow& c : provider_->charges())
    if (c.id == *selectedId_) return c;
  return std::nullopt;
}

QString CardActivityView::emptyText() const {
  if (!model_ || model_->entryCount() > 0) return {};
  return mode_ == CardActivityMode::search ? QStringLiteral("No charges match the search.")
                                           : QStringLiteral("No charges yet.");
}

void CardActivityView::refresh() {
  if (!model_ || !provider_) return;
  const std::optional<QString> cardColor =
      provider_->cardStats() ? provider_->cardStats()->cardColor : std::optional<QString>();
  // The keyboard's place survives the rebuild: the row of the same charge
  // or payment stays current.
  const QModelIndex current = view_->currentIndex();
  // Read before setEntries(), because the model reset invalidates the current index. The id is
  // kept rather than the row number, as entries may move.
  const QString currentKey = current.isValid() && current.row() < model_->entryCount()
                                 ? model_->rowData(current.row()).id
                                 : QString();
  const std::optional<schedule::CardStanding> amounts = provider_->data().cardAmounts();
  model_->setEntries(cardLedgerEntries(provider_->charges(), provider_->paymentBatches(), mode_, year_, month_, query_,
                                       {provider_->cardPayments(), provider_->placedByPayer()},
                                       amounts ? amounts->credit : 0.0),
                     cardColor);
  const std::optional<CcChargeRow> selected = selectedCharge();
  delegate_->setHighlightedId(selected ? std::optional<QString>(selected->id) : std::nullopt);
  placeHeaderWidgets();
  if (!currentKey.isEmpty())
    for (int i = 0; i < model_->entryCount(); ++i)
      if (model_->entry(i).kind != CardLedgerEntry::Kind::header && model_->rowData(i).id == currentKey) {
        // NoUpdate moves the current row without selecting it, and no click is emitted, so
        // restoring the place opens nothing.
        view_->selectionModel()->setCurrentIndex(model_->index(i), QItemSelectionModel::NoUpdate);
        break;
      }
  empty_->setText(emptyText());
  listStack_->setCurrentWidget(model_->entryCount() > 0 ? listColumn_ : static_cast<QWidget*>(empty_));
  view_->viewport()->update();
  updatePane();
}

void CardActivityView::placeHeaderWidgets() {
  // Only the few section captions are widgets; the reset dropped the old ones.
  for (int i = 0; i < model_->entryCount(); ++i) {
    const CardLedgerEntry& e = model_->entry(i);
    if (e.kind != CardLedgerEntry::Kind::header) continue;
    std::function<void()> action;
    std::optional<QString> label;
    std::optional<MaterialIcon> icon;
    QPointer<CardActivityView> self(this);
    if (e.action == CardLedgerAction::approveAll) {
      label = QStringLiteral("Approve all");
      icon = kDoneAllIcon;
      action = [self] {
        if (self) self->approveAll();
      };
    } else if (e.action == CardLedgerAction::payBilled) {
      label = QStringLiteral("Pay billed");
      icon = MaterialIcon::Payments;
      action = [self] {
        if (self) self->payBilled();
      };
    }
    // The view takes ownership of the caption widget. A caption without an action gets no label,
    // icon or callback.
    view_->setIndexWidget(model_->index(i), new CardLedgerSectionHeader(e.title, e.tint, label, icon, action));
  }
}

void CardActivityView::updatePane() {
  if (!pane_) return;
  QString key;
  std::optional<CcChargeRow> selected = selectedCharge();
  if (args_.infoPanel)
    key = QStringLiteral("info");
  else if (selected)
    key = QStringLiteral("charge:") + selected->id;
  else
    key = QStringLiteral("empty");
  // The same content stays in place across refreshes: a provider change while charge "a1" is open
  // gives the key "charge:a1" again, and its detail screen is not rebuilt.
  if (key == paneKey_ && paneContent_) return;
  paneKey_ = key;
  // The info panel belongs to the arguments and is shown again as it is, so it is exempt from
  // deletion.
  if (paneContent_ && paneContent_ != args_.infoPanel) {
    paneContent_->hide();
    paneContent_->setParent(nullptr);
    // Deleted later, not at once, because the detail's own close callback leads here through
    // refresh() and its code is still running.
    paneContent_->deleteLater();
  }
  QWidget* content = nullptr;
  if (args_.infoPanel) {
    content = args_.infoPanel;
  } else if (selected) {
    QPointer<CardActivityView> self(this);
    std::function<void()> onClose = [self] {
      if (!self) return;
      self->selectedId_.reset();
      self->refresh();
    };
    QVariantMap values{{QStringLiteral("charge"), QVariant::fromValue(*selected)},
                       {QStringLiteral("onClose"), QVariant::fromValue(onClose)}};
    if (provider_ && provider_->cardStats()) values.insert(QStringLiteral("card"), QVariant::fromValue(*provider_->cardStats()));
    content = embeddedScreen(QStringLiteral("CardDetailChargeContent"), values);
    content->setObjectName(content->objectName().isEmpty() ? QStringLiteral("cardChargeDetail") : content->objectName());
    content->setProperty("chargeId", selected->id);
  } else {
    content = new EmptyTxPanel;
  }
  paneColumn_->addWidget(content);
  content->show();
  paneContent_ = content;
}

// A payment opens its screen and leaves the selection alone. A charge toggles: the first tap shows
// it in the pane, a second tap on the same one closes it. With the info panel up, a tap selects
// the charge even if it was selected before.
void CardActivityView::tapEntry(int index) {
  if (!model_ || index < 0 || index >= model_->entryCount()) return;
  const CardLedgerEntry& e = model_->entry(index);
  if (e.kind == CardLedgerEntry::Kind::header) return;
  QPointer<QWidget> ctx = hostContext();
  if (e.kind == CardLedgerEntry::Kind::payment) {
    // Copied out of the entry before the info panel closes, as that can rebuild the page and leave
    // the reference dangling.
    const CardPaymentRef payment{e.batch.id, e.recorded};
    if (args_.onCloseInfo) args_.onCloseInfo();
    openCardPayment(ctx, payment);
    return;
  }
  const QString id = e.charge.id;
  const bool infoShown = args_.infoPanel != nullptr;
  // The new selection is set first: closing the info panel rebuilds the
  // page, which carries this view's state over.
  if (infoShown || selectedId_ != id)
    selectedId_ = id;
  else
    selectedId_.reset();
  QPointer<CardActivityView> self(this);
  if (args_.onCloseInfo) args_.onCloseInfo();
  // Closing the info panel may have destroyed this view, so members are touched only after this
  // check.
  if (self) refresh();
}

// Returns the confirm dialog it opens. The answer arrives later, so it needs the provider and the
// context to be alive still, but not this view; a refusal changes nothing.
ModalOverlay* CardActivityView::approveAll() {
  QPointer<CardActivityView> self(this);
  QPointer<AccountPageProvider> provider = provider_;
  QPointer<QWidget> ctx = hostContext();
  return showConfirmDialog(
      hostContext(), QStringLiteral("Approve all pending?"),
      QStringLiteral("This moves every pending charge to Ready to be billed. You can move one back by opening it."),
      QStringLiteral("Approve all"), [provider, ctx](bool confirmed) {
        if (!confirmed || !provider || !ctx) return;
        runReportingErrors(ctx, QStringLiteral("Error approving charges"), [&] { provider->approveAllPending(); });
      });
}

// Shared by the Delete key and the row menu. On a charge, a caption or the end row it does
// nothing.
void CardActivityView::deletePaymentAt(int index) {
  if (!model_ || index < 0 || index >= model_->entryCount()) return;
  const CardLedgerEntry& e = model_->entry(index);
  if (e.kind != CardLedgerEntry::Kind::payment) return;
  deleteCardPayment(hostContext(), provider_, {e.batch.id, e.recorded});
}

// The point is in viewport coordinates. Returns null for a row that is not a payment, so charges
// have no menu.
QMenu* CardActivityView::showRowMenu(int index, const QPoint& at) {
  if (!model_ || index < 0 || index >= model_->entryCount()) return nullptr;
  if (model_->entry(index).kind != CardLedgerEntry::Kind::payment) return nullptr;
  QPointer<CardActivityView> self(this);
  return popupCardPaymentMenu(
      this, view_->viewport()->mapToGlobal(at),
      [self, index] {
        if (self) self->tapEntry(index);
      },
      [self, index] {
        if (self) self->deletePaymentAt(index);
      });
}

bool CardActivityView::eventFilter(QObject* watched, QEvent* event) {
  if (view_ && (watched == view_ || watched == view_->viewport())) {
    if (event->type() == QEvent::ContextMenu) {
      auto* menu = static_cast<QContextMenuEvent*>(event);
      // From the keyboard: the current row; from the mouse: the row under it.
      QModelIndex index = view_->currentIndex();
      QPoint at = view_->visualRect(index).center();
      if (menu->reason() != QContextMenuEvent::Keyboard) {
        // The event's position is relative to the widget that received it, while indexAt() expects
        // viewport coordinates, so a position on the list itself is mapped first.
        at = watched == view_ ? view_->viewport()->mapFrom(view_, menu->pos()) : menu->pos();
        index = view_->indexAt(at);
      }
      if (index.isValid()) showRowMenu(index.row(), at);
      // Consumed even when no menu opens, so that the event goes no further from a charge or an
      // empty spot.
      return true;
    }
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && view_->currentIndex().isValid()) {
      deletePaymentAt(view_->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Context and card are taken before the info panel closes, since closing it can destroy this view.
// The screen then opens only if the context survived.
void CardActivityView::payBilled() {
  QPointer<QWidget> ctx = hostContext();
  QVariantMap values;
  if (provider_ && provider_->cardStats()) values.insert(QStringLiteral("card"), QVariant::fromValue(*provider_->cardStats()));
  if (args_.onCloseInfo) args_.onCloseInfo();
  if (ctx) openScreenAsPage(ctx, QStringLiteral("CcReconcileScreen"), values);
}

}  // namespace cw
