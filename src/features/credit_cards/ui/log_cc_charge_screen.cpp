/*
 * Shows a form that records one card charge or refund, as a page or inside a modal overlay, and
 * registers the credit card forms with the router. The screen's members hold the form state: user
 * actions reach them through the callbacks given to fields_, and refresh() copies the state back
 * into the widgets. rebuildFrame() goes further and replaces the layout around fields_, which is
 * carried over so that typed text survives. save() stores the entry and hands over to
 * finishSave(), which closes the form.
 */
#include "features/credit_cards/ui/log_cc_charge_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/credit_cards/cc_charge_entry_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/cc_education_screen.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/cc_charge_load_handler.h"
#include "features/expenses/expense_save_handler.h"
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "platform/gui/launcher.h"
#include "shared/services/demo_state.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/date_formatter.h"
#include "core/utils/merchant_normalizer.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/scheduled_bill_picker.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

const QString kChargeSaveError = QStringLiteral("Error logging charge");
constexpr int kPageMaxWidth = 560;
constexpr int kChargeDialogWidth = 520;
// Kept free above and below the dialog while it has no side panel; sizeHint() subtracts it twice,
// 160 in total.
constexpr int kDialogVerticalMargin = 80;
// Gap around the dialog when its side panel is shown. sizeHint() subtracts 2 * 16 = 32 from the
// window's width and height, and openCcChargeForm() gives the overlay the same 32 as its vertical
// margin.
constexpr int kPanelMargin = 16;

// Local time taken from nowMs(), so the default date, the future-date check and the date picker's
// upper limit share one clock.
QDateTime nowDateTime() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

}  // namespace

// Read at each timer start, so a changed value takes effect from the next merchant edit.
int LogCcChargeScreen::categoryDelayMs = 300;

// One instance for the whole program, created on first use. startCheckpoint stays empty until
// registerCreditCardFormScreens() fills it, so finishSave() tests it before calling.
CcChargeFormServices& ccChargeFormServices() {
  static CcChargeFormServices services;
  return services;
}

// The order matters: date_ is set before the prefill may replace it, fields_ exists before
// anything writes into it, and rebuildFrame() comes last because it picks its layout from the
// loaded cards, portal and AI flag.
LogCcChargeScreen::LogCcChargeScreen(CcChargeFormArgs args, bool asDialog, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), asDialog_(asDialog), pendingRule_(likelyPending(nowDateTime())) {
  setObjectName(QStringLiteral("LogCcChargeScreen"));
  date_ = nowDateTime();
  merchantTimer_.setSingleShot(true);
  connect(&merchantTimer_, &QTimer::timeout, this, &LogCcChargeScreen::suggestCategory);

  CcChargeFieldsCallbacks cb;
  cb.cardChanged = [this](const QString& id) { chooseCard(id); };
  cb.openPortal = [this] { openPortalUrl(); };
  cb.categoryChanged = [this](const QString& id) { chooseCategory(id); };
  cb.dayChosen = [this](const QDateTime& day) { chooseDay(day); };
  cb.pickDate = [this] { pickDate(); };
  cb.statusChanged = [this](const QString& s) { setStatus(s); };
  cb.save = [this] { save(); };
  // Runs on amount edits but redraws only when the sign flips: going from "12" to "-12" changes
  // the title and refund state, while going from "12" to "123" changes neither.
  cb.amountChanged = [this] {
    if (isRefund() != lastRefund_) refresh();
  };
  cb.merchantChanged = [this](const QString& t) { onMerchantChanged(t); };
  cb.pickScheduled = [this] { pickScheduled(); };
  // Captures nothing from the screen. Without a session, or when the query throws, the user simply
  // gets no suggestions and can go on typing.
  cb.merchantOptions = [](const QString& typed) -> QStringList {
    AppSession* session = AppSession::current();
    if (!session) return {};
    try {
      return creditCardsDao(session->database()).getMerchantsForAutocomplete(typed);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading merchants"), e);
      return {};
    }
  };
  fields_ = new CcChargeFormFields(std::move(cb));

  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);

  // The demo prefill comes second, so its amount and merchant replace those of a subscription when
  // both are given.
  applySubscriptionPrefill();
  applyDemoPrefill();
  loadCcAiEnabled(stillShown(), [this](bool on) { aiEnabled_ = on; });
  loadCards();
  if (AppSession* session = AppSession::current()) {
    // The watch can report again later, so the callback checks that the screen still exists before
    // it stores the list and redraws.
    QPointer<LogCcChargeScreen> self(this);
    categoriesWatch_ = categoriesDao(session->database()).watchCategories([self](const std::vector<Category>& list) {
      if (!self) return;
      self->categories_ = list;
      self->refresh();
    });
  }
  // Needs the final date_, as the options depend on the billing month; the prefill above may have
  // moved it.
  refreshScheduledOptions();
  rebuildFrame();
}

// Lambdas from stillShown() share ownership of this flag, so they can still read it after the
// screen is gone and then get false.
LogCcChargeScreen::~LogCcChargeScreen() { *alive_ = false; }

void LogCcChargeScreen::applyDemoPrefill() {
  const std::optional<QVariantMap> prefill = DemoState::instance().takeTourPrefill();
  if (const auto amount = DemoState::prefillText(prefill, QStringLiteral("amount"))) fields_->amountEdit()->setText(*amount);
  if (const auto merchant = DemoState::prefillText(prefill, QStringLiteral("merchant"))) fields_->setMerchantText(*merchant);
}

// Copies the shared pointer rather than capturing this; a loader can therefore ask at any time,
// even after destruction.
std::function<bool()> LogCcChargeScreen::stillShown() const {
  return [alive = alive_] { return *alive; };
}

// An amount that does not parse, such as an empty field, counts as 0 and so as a charge; "-20"
// gives a refund.
bool LogCcChargeScreen::isRefund() const { return tryParseAmount(fields_->amountEdit()->text()).value_or(0.0) < 0; }

QString LogCcChargeScreen::status() const {
  return pendingRule_.pending() ? QStringLiteral("pending") : QStringLiteral("billed");
}

qint64 LogCcChargeScreen::billingMonth() const { return billingMonthOf(date_); }

QString LogCcChargeScreen::title() const {
  return isRefund() ? QStringLiteral("Log CC Refund") : QStringLiteral("Log CC Charge");
}

// Applies the caller's date and subscription. A date later than now is ignored and date_ keeps the
// current time. An accepted date must also go to pendingRule_, or the status would still follow
// the old day.
void LogCcChargeScreen::applySubscriptionPrefill() {
  const QDateTime now = nowDateTime();
  if (args_.date && *args_.date <= now) {
    date_ = dateWithDefaultTime(*args_.date, date_);
    pendingRule_.onDateChanged(date_);
  }
  // The subscription's id and amount are kept beside the visible text, so the link and its
  // scheduled amount reach the saved entry even if the user edits the merchant or the amount.
  if (const auto& s = args_.subscription) {
    fields_->setMerchantText(s->name);
    fields_->amountEdit()->setText(ThousandsInputFormatter::format(s->amount));
    categoryId_ = s->categoryId;
    linkedSubscriptionId_ = s->id;
    linkedSubscriptionName_ = s->name;
    linkedSubscriptionAmount_ = s->amount;
  }
}

// Picks the card named by the caller if it is in the list, else the first one; with no cards the
// selection stays empty. cardsLoaded_ tells "not loaded" from "loaded but empty", which
// rebuildFrame() shows as a spinner and as NoCardsState.
void LogCcChargeScreen::loadCards() {
  AppSession* session = AppSession::current();
  if (!session) return;
  if (!runReportingErrors(this, QStringLiteral("Error loading cards"),
                          [&] { cards_ = creditCardsDao(session->database()).cards(); }))
    return;
  cardsLoaded_ = true;
  selectedCardId_.reset();
  for (const CreditCard& c : cards_)
    if (args_.initialCardId && c.id == *args_.initialCardId) selectedCardId_ = c.id;
  if (!selectedCardId_ && !cards_.empty()) selectedCardId_ = cards_.front().id;
  loadPortal();
}

void LogCcChargeScreen::loadPortal() {
  if (!selectedCardId_) return;
  QPointer<LogCcChargeScreen> self(this);
  loadCcPortalUrl(selectedCardId_, cards_, stillShown(), [self](std::optional<QString> url, std::optional<QString> name) {
    self->portalUrl_ = std::move(url);
    self->institutionName_ = std::move(name);
  });
}

// A failed lookup is logged and counts as no options: the scheduled row is then hidden unless a
// link already exists, and the rest of the form keeps working.
void LogCcChargeScreen::refreshScheduledOptions() {
  try {
    hasScheduledOptions_ = hasScheduledPaymentOptions(billingMonth());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading scheduled payments"), e);
    hasScheduledOptions_ = false;
  }
}

void LogCcChargeScreen::chooseCard(const QString& id) {
  selectedCardId_ = id;
  // Cleared before the lookup, so the previous card's website cannot stay attached to the new
  // card.
  portalUrl_.reset();
  institutionName_.reset();
  loadPortal();
  // The header's toggle and the side panel follow the new card's website.
  if (asDialog_) rebuildFrame();
  else refresh();
}

void LogCcChargeScreen::chooseCategory(const QString& id) {
  categoryId_ = id;
  refresh();
}

// The one path for date changes after construction. The months are compared before date_ is
// overwritten, and the options are reloaded after it, since billingMonth() reads date_. Moving
// from 31 March to 1 April drops a linked bill and reloads the options; moving from 1 to 31 March
// keeps both.
void LogCcChargeScreen::moveDate(const QDateTime& date) {
  const bool monthChanged = !sameCalendarMonth(date, date_);
  date_ = date;
  pendingRule_.onDateChanged(date_);
  // A bill payment belongs to one billing month; a subscription link does not.
  if (monthChanged) {
    linkedBillId_.reset();
    linkedBillName_.reset();
    linkedBillAmount_.reset();
    refreshScheduledOptions();
  }
  refresh();
}

void LogCcChargeScreen::chooseDay(const QDateTime& day) { moveDate(dateWithDefaultTime(day, date_)); }

void LogCcChargeScreen::pickDate() {
  QPointer<LogCcChargeScreen> self(this);
  // The allowed days run from 1 January 2000 to today. The result arrives later, hence the guarded
  // pointer, and an empty result leaves the date as it was.
  showDatePickerDialog(this, date_.date(), QDate(2000, 1, 1), nowDateTime().date(), [self](std::optional<QDate> d) {
    if (self && d) self->chooseDay(QDateTime(*d, QTime(0, 0)));
  });
}

// Goes through setManually() instead of onDateChanged(), so the rule can tell a user's choice from
// a date change. Any text other than "pending" counts as billed.
void LogCcChargeScreen::setStatus(const QString& status) {
  pendingRule_.setManually(status == QLatin1String("pending"));
  refresh();
}

// Restarts the countdown on each edit, so a category is looked up once typing pauses: edits at 0
// and 200 ms with a delay of 300 lead to one lookup at 500 ms. Stopping first also cancels a
// lookup when the text has been cleared or a category is already set.
void LogCcChargeScreen::onMerchantChanged(const QString& text) {
  merchantTimer_.stop();
  if (!text.trimmed().isEmpty() && !categoryId_) merchantTimer_.start(categoryDelayMs);
}

void LogCcChargeScreen::suggestCategory() {
  // Checked again here because a category may have been chosen while the timer ran; a suggestion
  // must not replace it.
  if (categoryId_) return;
  QStringList names;
  // The names keep the order of categories_, so the index returned for a match can be used
  // directly on that vector.
  for (const Category& c : categories_) names << c.name;
  const int index = indexMatchCategoryByKeyword(fields_->merchantEdit()->text().trimmed(), names);
  if (index < 0 || index >= int(categories_.size())) return;
  categoryId_ = categories_[size_t(index)].id;
  refresh();
}

void LogCcChargeScreen::pickScheduled() {
  QPointer<LogCcChargeScreen> self(this);
  showScheduledBillPickerAdaptive(
      this, billingMonth(), linkedBillId_, linkedSubscriptionId_,
      [self](std::optional<ScheduledPickerResult> r) {
        if (self && r) self->applyScheduledPick(*r);
      },
      selectedCardId_);
}

// Takes over a pick from the scheduled list. All six link values are copied, empty ones too, so
// choosing a bill removes an earlier subscription link and the reverse, and a pick with neither id
// unlinks both.
void LogCcChargeScreen::applyScheduledPick(const ScheduledPickerResult& r) {
  linkedBillId_ = r.billId;
  linkedBillName_ = r.billName;
  linkedBillAmount_ = r.billAmount;
  linkedSubscriptionId_ = r.subscriptionId;
  linkedSubscriptionName_ = r.subscriptionName;
  linkedSubscriptionAmount_ = r.subscriptionAmount;
  // Category and notes are filled only where the user has left them empty. Merchant and amount
  // below are replaced whenever the pick supplies them.
  if (!categoryId_) categoryId_ = r.billCategoryId ? r.billCategoryId : r.subscriptionCategoryId;
  if (fields_->notesEdit()->toPlainText().isEmpty() && r.billNotes && !r.billNotes->isEmpty())
    fields_->notesEdit()->setPlainText(*r.billNotes);
  // A bill takes precedence over a subscription. With neither id both values stay empty, and the
  // typed merchant and amount are left alone.
  const std::optional<QString> name = r.billId ? r.billName : r.subscriptionId ? r.subscriptionName : std::nullopt;
  const std::optional<double> amount = r.billId ? r.billAmount : r.subscriptionId ? r.subscriptionAmount : std::nullopt;
  if (name) fields_->setMerchantText(*name);
  // Fixed to two decimals: 12.5 is entered as "12.50".
  if (amount) fields_->amountEdit()->setText(QString::number(*amount, 'f', 2));
  refresh();
}

// The sign is dropped, so a record of -42.5 is entered as a charge of 42.5 and not as a refund.
// moveDate() comes last because it redraws the form; it also drops a linked bill if the record
// falls in another month.
void LogCcChargeScreen::fillFromAi(const ParsedRecord& record) {
  fields_->setMerchantText(record.merchant);
  fields_->amountEdit()->setText(ThousandsInputFormatter::format(std::abs(record.amount)));
  moveDate(record.date);
}

void LogCcChargeScreen::openPortalUrl() {
  if (!portalUrl_) return;
  const QUrl url(*portalUrl_);
  // Text without a scheme can still parse as a valid relative URL, so the scheme is checked
  // separately.
  if (!url.isValid() || url.scheme().isEmpty()) return;
  // Only https and mailto links are opened; a refusal or failure is ignored.
  if (Launcher* launcher = widgetServices().launcher) (void)launcher->openLink(url);
}

// panelOpen_ is the user's choice and outlasts a window that is too narrow for the panel;
// panelShown_ is what the current frame really contains.
void LogCcChargeScreen::togglePanel() {
  panelOpen_ = !panelOpen_;
  rebuildFrame();
}

bool LogCcChargeScreen::wantsPanel() const {
  const bool rightHasContent = portalUrl_.has_value() || aiEnabled_;
  return asDialog_ && panelOpen_ && rightHasContent && windowWidthOf(this) >= kCcChargeSidePanelWidth;
}

// Rebuilds only when the new width changes whether the panel fits, not on each resize. The rebuild
// is queued because it replaces child widgets and should not do so in the middle of the layout
// pass that sent this event.
void LogCcChargeScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (asDialog_ && wantsPanel() != panelShown_) {
    QPointer<LogCcChargeScreen> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->rebuildFrame(); }, Qt::QueuedConnection);
  }
}

QSize LogCcChargeScreen::sizeHint() const {
  const QWidget* win = window();
  // When the screen is itself the window, its own height would feed back into its hint, so a fixed
  // 800 is used.
  const int windowHeight = win && win != this ? win->height() : 800;
  if (panelShown_) return {windowWidthOf(this) - 2 * kPanelMargin, windowHeight - 2 * kPanelMargin};
  const int fieldsHeight = fields_->sizeHint().height() + 120;
  // The height follows the fields up to a limit. If they ask for 700, that makes 820: a window
  // 1000 high allows 840, so 820 is used; one 700 high allows 540; one 400 high would allow 240,
  // which the floor raises to 320.
  return {kChargeDialogWidth, std::min(fieldsHeight, std::max(320, windowHeight - 2 * kDialogVerticalMargin))};
}

// Pushes the members into the widgets, so setters change a member and then call this. It does not
// switch layouts; a change that affects the frame needs rebuildFrame().
void LogCcChargeScreen::refresh() {
  // Stored before the fields are updated, so amountChanged compares later edits with the sign now
  // on display.
  lastRefund_ = isRefund();
  CcChargeFieldsState s;
  s.cards = cards_;
  s.selectedCardId = selectedCardId_;
  s.portalUrl = portalUrl_;
  s.categories = categories_;
  s.categoryId = categoryId_;
  s.date = date_;
  s.status = status();
  s.saving = saving_;
  s.isRefund = lastRefund_;
  const bool linked = linkedBillId_ || linkedSubscriptionId_;
  // An existing link keeps the row visible even when the month offers no options, so the user can
  // still see and change it.
  s.showScheduledRow = hasScheduledOptions_ || linked;
  if (linked) s.scheduledName = linkedBillName_.value_or(linkedSubscriptionName_.value_or(QStringLiteral("Linked")));
  fields_->show(s);
  // header_ exists only in the dialog layout and pageTitle_ only on the page. Both are null before
  // the first frame and while the spinner or NoCardsState is shown.
  if (header_)
    if (auto* t = header_->findChild<QLabel*>(QStringLiteral("dialogTitle"))) t->setText(title());
  if (pageTitle_) pageTitle_->setText(title());
}

// Replaces the frame with the one that fits the current state: spinner, NoCardsState, dialog with
// or without side panel, or page. It ends with refresh(), because the new title widgets and the
// reattached fields must show the current state.
void LogCcChargeScreen::rebuildFrame() {
  // Must come first: as a child of the old frame, fields_ would be deleted with it, along with
  // what the user typed.
  fields_->setParent(nullptr);
  if (frame_) {
    frame_->hide();
    frame_->setParent(nullptr);
    // Deleted later because the call can come from a button inside this very frame, such as the
    // header's panel toggle.
    frame_->deleteLater();
  }
  // These pointed into the old frame. Left set, refresh() would write to widgets about to be
  // deleted.
  header_ = nullptr;
  pageTitle_ = nullptr;
  panelShown_ = false;
  if (!cardsLoaded_) {
    frame_ = new QWidget;
    auto* v = new QVBoxLayout(frame_);
    v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  } else if (cards_.empty()) {
    frame_ = new NoCardsState;
  } else if (asDialog_) {
    panelShown_ = wantsPanel();
    const bool offersToggle = portalUrl_.has_value() && windowWidthOf(this) >= kCcChargeSidePanelWidth;
    header_ = new CcChargeDialogHeader(title(), panelOpen_, offersToggle, [this] { togglePanel(); },
                                       [this] { dismissScreen(this); });
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* padded = new QWidget;
    auto* p = new QVBoxLayout(padded);
    p->setContentsMargins(20, 16, 20, 20);
    p->addWidget(fields_);
    column->addWidget(makeScrollArea(padded), 1);
    if (!panelShown_) {
      frame_ = pane;
    } else {
      frame_ = new QWidget;
      auto* halves = new QHBoxLayout(frame_);
      halves->setContentsMargins(0, 0, 0, 0);
      halves->setSpacing(0);
      halves->addWidget(pane, 1);
      halves->addWidget(makeDivider(Qt::Vertical));
      RightPanelArgs a;
      a.portalUrl = portalUrl_;
      a.showAi = aiEnabled_;
      a.portalName = institutionName_;
      a.cardId = selectedCardId_;
      a.onFill = [self = QPointer<LogCcChargeScreen>(this)](const ParsedRecord& r) {
        if (self) self->fillFromAi(r);
      };
      QWidget* side = makeCcChargeRightPanel(a);
      side->setObjectName(QStringLiteral("ccChargeRightPanel"));
      halves->addWidget(side, 1);
    }
  } else {
    frame_ = new QWidget;
    auto* column = new QVBoxLayout(frame_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenAppBar(this, title(), true));
    pageTitle_ = frame_->findChild<QLabel*>(QStringLiteral("cwAppBarTitle"));
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(16, 16, 16, 24);
    fields_->setMaximumWidth(kPageMaxWidth);
    h->addStretch(1);
    // The large stretch gives the fields nearly the whole row until they reach 560. On a row of
    // 968 the remaining 408 is split between the two sides, about 204 each.
    h->addWidget(fields_, 1000, Qt::AlignTop);
    h->addStretch(1);
    column->addWidget(makeScrollArea(page), 1);
  }
  root_->addWidget(frame_);
  // Detaching hid the fields, so they must be shown again. In the spinner and NoCardsState frames
  // they have no parent, and showing them would open a separate window.
  fields_->setVisible(cardsLoaded_ && !cards_.empty());
  refresh();
  updateGeometry();
}

// Checks come first, so a rejected save leaves saving_ false. Once set, the flag blocks a second
// press; it is cleared on failure, and on success only when the form closes.
void LogCcChargeScreen::save() {
  if (saving_) return;
  if (!fields_->validate()) return;
  if (!selectedCardId_) {
    Snackbar::show(this, QStringLiteral("Select a card"), 4000);
    return;
  }
  AppSession* session = AppSession::current();
  if (!session) return;
  saving_ = true;
  refresh();
  CcChargeEntry e;
  e.cardId = *selectedCardId_;
  for (const CreditCard& c : cards_)
    if (c.id == e.cardId) e.cardName = c.name;
  e.merchant = fields_->merchantEdit()->text().trimmed();
  e.chargeDate = date_.toMSecsSinceEpoch();
  e.categoryId = categoryId_;
  const QString notes = fields_->notesEdit()->toPlainText().trimmed();
  // Notes made only of spaces stay unset instead of being stored as empty text.
  if (!notes.isEmpty()) e.notes = notes;
  e.pending = pendingRule_.pending();
  e.billId = linkedBillId_;
  // The linked amounts are the scheduled ones, kept apart from the amount the user typed.
  e.billAmount = linkedBillAmount_;
  e.subscriptionId = linkedSubscriptionId_;
  e.subscriptionAmount = linkedSubscriptionAmount_;
  QString chargeId;
  const bool saved = runReportingErrors(this, kChargeSaveError, [&] {
    // Parsed inside the guarded call, so an exception from parsing is reported like a failed write
    // and the form becomes usable again.
    e.amount = parseAmount(fields_->amountEdit()->text());
    chargeId = saveCcChargeEntry(session->database(), e);
  });
  if (!saved) {
    saving_ = false;
    refresh();
    return;
  }
  finishSave(chargeId, e.chargeDate, e.amount);
}

void LogCcChargeScreen::finishSave(const QString& chargeId, qint64 chargeDate, double amount) {
  if (const auto& start = ccChargeFormServices().startCheckpoint) start();
  // The match check receives close as a callback and may run it after the screen has gone, so the
  // pointer is guarded.
  QPointer<LogCcChargeScreen> self(this);
  auto close = [self] {
    if (!self) return;
    self->saving_ = false;
    closeScreen(self);
  };
  // A charge already tied to a subscription needs no search for a matching one.
  if (linkedSubscriptionId_) return close();
  try {
    checkCcChargeSubscriptionMatch(chargeId, this, chargeDate, amount, close);
  } catch (const std::exception& e) {
    // The charge is saved: a retry would log it twice, so the form closes.
    AppErrorLogger::log(kChargeSaveError, e);
    close();
  }
}

// Below the breakpoint the form opens as a page, otherwise as an overlay. args and onClosed are
// captured by value, since both are used after this function has returned.
void openCcChargeForm(QWidget* context, CcChargeFormArgs args, std::function<void()> onClosed,
                      const RouteSettings& route) {
  if (windowWidthOf(context) < kFormDialogBreakpoint) {
    openFormAsPage(
        context, [args](bool) { return new LogCcChargeScreen(args, false); },
        [onClosed](const QVariant&) {
          if (onClosed) onClosed();
        },
        route);
    return;
  }
  auto* screen = new LogCcChargeScreen(std::move(args), true);
  applyDialogInputTheme(screen);
  watchUnsavedInput(screen, [screen = QPointer<QWidget>(screen)] {
    if (screen) closeScreen(screen);
  });
  OverlayOptions o;
  o.placement = OverlayPlacement::Center;
  // Neither a press outside nor Escape closes the overlay, so half-typed input is not lost by
  // accident.
  o.barrierDismissible = false;
  o.escapeDismisses = false;
  o.minWidth = kChargeDialogWidth;
  // Leaves the width open, so that with the side panel the screen can grow to the window width
  // minus 32, as sizeHint() asks.
  o.maxWidth = QWIDGETSIZE_MAX;
  o.verticalMargin = 2 * kPanelMargin;
  ModalOverlay* overlay = ModalOverlay::open(context, screen, o);
  // With context as receiver, Qt drops the connection when that widget is destroyed, so onClosed
  // is not called after its opener is gone.
  QObject::connect(overlay, &ModalOverlay::finished, context, [onClosed](const QVariant&) {
    if (onClosed) onClosed();
  });
  reportNamedOverlay(overlay, route.name);
}

void registerCreditCardFormScreens(CcChargeFormServices services) {
  ccChargeFormServices() = std::move(services);
  registerCreditCardForms();
  ScreenRegistry::registerScreen(QStringLiteral("CcEducationScreen"), [](const RouteArgs& a) {
    std::optional<double> apr;
    // Without the argument apr stays unset, which keeps "no rate given" distinct from a rate of 0.
    if (a.has(QStringLiteral("initialApr"))) apr = a.value(QStringLiteral("initialApr")).toDouble();
    return new CcEducationScreen(apr, a.value(QStringLiteral("asDialog")).toBool());
  });
  ScreenRegistry::registerScreen(QStringLiteral("LogCcChargeScreen"), [](const RouteArgs& a) {
    CcChargeFormArgs args;
    if (a.has(QStringLiteral("initialCardId"))) args.initialCardId = a.value(QStringLiteral("initialCardId")).toString();
    return new LogCcChargeScreen(std::move(args), a.value(QStringLiteral("asDialog")).toBool());
  });
}

void registerCreditCardForms() {
  ScreenRegistry::registerScreen(QStringLiteral("AddEditCreditCardScreen"), [](const RouteArgs& a) {
    AddEditCreditCardOptions o;
    // "card" (a CreditCardWithStats) edits that card.
    if (a.has(QStringLiteral("card"))) o.card = a.value(QStringLiteral("card")).value<CreditCardWithStats>();
    o.asDialog = a.value(QStringLiteral("asDialog")).toBool();
    return new AddEditCreditCardScreen(std::move(o));
  });
  // The charge form with its own dialog sizes for other features:
  // "initialCardId", "subscription" (a SubscriptionRow), "date" (a QDateTime)
  // and "routeName" (the route the form reports), each optional.
  ScreenRegistry::registerOpener(QStringLiteral("CcChargeForm"), [](QWidget* context, const QVariantMap& values) {
    CcChargeFormArgs args;
    // Tested with contains() because value() on a missing key yields an invalid QVariant:
    // converting it would set the optional to an empty string, a default row or an invalid date
    // instead of leaving it unset.
    if (values.contains(QStringLiteral("initialCardId")))
      args.initialCardId = values.value(QStringLiteral("initialCardId")).toString();
    if (values.contains(QStringLiteral("subscription")))
      args.subscription = values.value(QStringLiteral("subscription")).value<SubscriptionRow>();
    if (values.contains(QStringLiteral("date"))) args.date = values.value(QStringLiteral("date")).toDateTime();
    RouteSettings route;
    if (values.contains(QStringLiteral("routeName"))) route.name = values.value(QStringLiteral("routeName")).toString();
    openCcChargeForm(context, std::move(args), {}, route);
  });
}

}  // namespace cw
