/*
 * Runs the add and edit form for an expense, as a dialog or a full page. The screen's members hold
 * the form's state: user actions and loaders change them, and refresh() hands a snapshot to the
 * fields widget, while merchant, amount and notes live in their edits and are read from there.
 * Saving collects both into a request for saveExpense, whose questions come back through the
 * prompts adapter and whose result reaches finishSave, which adds tags and scheduled payment links
 * to a new expense. Answers can arrive after the form is gone, so callbacks hold guarded pointers
 * or a shared alive flag.
 */
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/batch_expense_launcher.h"

#include "features/expenses/ui/expense_detail_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/expense_init_loader.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "features/expenses/ui/expense_form_dialog.h"
#include "features/expenses/ui/recurring_detection_banner.h"
#include "features/shell/ui/notifications_sheet.h"
#include "shared/widgets/transaction_dialog_helpers.h"
#include "platform/gui/launcher.h"
#include "shared/services/demo_state.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "core/utils/merchant_normalizer.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/scheduled_payment_tile.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

// Pause after the last keystroke before the merchant is looked up. It is one static value shared
// by the forms, read each time the timer starts.
int AddEditExpenseScreen::merchantDebounceMs = 300;


// The questions of the save as the app's dialogs and sheets.
class ExpenseFormPrompts : public ExpenseSavePrompts {
 public:
  // The save keeps this adapter through a shared pointer and may call it after the form has been
  // destroyed. The form is therefore held as a QPointer, and each method does nothing, or answers
  // false, once it is null.
  explicit ExpenseFormPrompts(AddEditExpenseScreen* form) : form_(form) {}

  bool isOpen() const override { return form_ && form_->isStillOpen(); }
  bool validateFields() override { return form_ && form_->fields_->validate(); }
  void setBusy(bool busy) override {
    if (form_) form_->setSaving(busy);
  }
  void showMessage(const QString& text) override {
    if (form_) showSnackbar(form_, text);
  }

  void askDuplicate(const Expense& d, std::function<void(bool)> answer) override {
    // With the form gone the answer is dropped uncalled, so the save does not go on to write from
    // here.
    if (form_) showDupeConfirmDialog(form_, d, std::move(answer));
  }

  void chooseSubscription(const std::vector<SubscriptionRow>& matches,
                          std::function<void(std::optional<QString>)> chosen) override {
    if (form_) showSubscriptionLinkDialog(form_, matches, false, std::move(chosen));
  }

  void showRecurringSheet(const RecurringMatch& match, std::function<void(RecurringSheetChoice)> closed) override {
    if (!form_) return;
    // The sheet's callbacks need the overlay, but the overlay can only be opened with the finished
    // sheet. They share an empty holder that is filled after opening; the QPointer in it turns
    // null if the overlay is deleted first.
    auto overlayRef = std::make_shared<QPointer<ModalOverlay>>();
    auto* sheet = new RecurringDetectionSheet(
        match, [overlayRef] { if (*overlayRef) (*overlayRef)->finish(QStringLiteral("not")); },
        [overlayRef] { if (*overlayRef) (*overlayRef)->finish(QStringLiteral("add")); });
    sheet->setObjectName(QStringLiteral("recurringSheet"));
    ModalOverlay* overlay = ModalOverlay::open(form_, sheet, OverlayOptions::bottomSheet());
    *overlayRef = overlay;
    // The form is the connection's context, so a form destroyed meanwhile means no callback. A
    // result that is neither "add" nor "not", such as the empty one of an overlay closed without a
    // choice, counts as Closed.
    QObject::connect(overlay, &ModalOverlay::finished, form_, [cb = std::move(closed)](const QVariant& r) {
      const QString v = r.toString();
      cb(v == QLatin1String("add")   ? RecurringSheetChoice::AddBill
         : v == QLatin1String("not") ? RecurringSheetChoice::NotRecurring
                                     : RecurringSheetChoice::Closed);
    });
  }

  void openAddSubscription(const QString& name, double amount) override {
    if (!form_) return;
    openNewSubscriptionForm(form_, name, amount);
  }

 private:
  QPointer<AddEditExpenseScreen> form_;
};

// The order matters: state is filled first because build() creates the fields from values(), the
// edits' texts follow because the edits exist only after build(), and the loads come last because
// they may write to those edits.
AddEditExpenseScreen::AddEditExpenseScreen(ExpenseFormArgs args, bool asDialog, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), asDialog_(asDialog), pendingRule_(likelyPending(QDateTime::fromMSecsSinceEpoch(nowMs()))) {
  setObjectName(QStringLiteral("AddEditExpenseScreen"));
  date_ = QDateTime::fromMSecsSinceEpoch(nowMs());
  merchantDebounce_.setSingleShot(true);
  connect(&merchantDebounce_, &QTimer::timeout, this, [this] { lookupMerchant(pendingLookup_); });

  // Values first, then the widgets show them.
  if (!isEditing()) {
    accountId_ = args_.initialBankAccountId;
    // A split needs at least two parts, so the editor starts with two empty rows; removeSplitRow
    // keeps to the same minimum.
    splits_ = {SplitEntry{}, SplitEntry{}};
  } else {
    const Expense& e = *args_.expense;
    showTime_ = true;
    date_ = QDateTime::fromMSecsSinceEpoch(e.date);
    categoryId_ = e.categoryId;
    accountId_ = e.bankAccountId;
    // The stored status replaces the starting rule that the initializer list derived from the
    // current time.
    pendingRule_ = PendingDateRule(e.bankStatus == QLatin1String("pending"));
    isSplit_ = e.isSplit == 1;
    // Placeholders until startLoads() brings the stored rows of a split expense.
    splits_ = {SplitEntry{}, SplitEntry{}};
    // An investment link is stored on the expense row itself, so it is known here; loan, transfer
    // and merchant links need the lookups in startLoads().
    if (e.investmentAccountId) {
      linkedEntityType_ = QStringLiteral("investment");
      linkedEntityId_ = e.investmentAccountId;
    }
  }
  build();
  // Runs before the edited expense's texts are set, so those replace a prefill and not the other
  // way round.
  applyDemoPrefill();
  if (isEditing()) {
    const Expense& e = *args_.expense;
    setMerchantText(e.merchant);
    fields_->amountEdit()->setText(ThousandsInputFormatter::format(e.amount));
    fields_->notesEdit()->setPlainText(e.notes.value_or(QString()));
  }
  startLoads();
  refresh();
}

// Predicates handed out by stillShown() may outlive the form; from here on they answer false.
AddEditExpenseScreen::~AddEditExpenseScreen() { *alive_ = false; }

void AddEditExpenseScreen::applyDemoPrefill() {
  const std::optional<QVariantMap> prefill = DemoState::instance().takeTourPrefill();
  if (const auto amount = DemoState::prefillText(prefill, QStringLiteral("amount"))) fields_->amountEdit()->setText(*amount);
  if (const auto merchant = DemoState::prefillText(prefill, QStringLiteral("merchant"))) setMerchantText(*merchant);
}

std::function<bool()> AddEditExpenseScreen::stillShown() const {
  // Captures a copy of alive_ instead of this, so the predicate can still be called after the form
  // has been destroyed.
  return [alive = alive_] { return *alive; };
}

// Wires the fields widget to the screen. Most callbacks change a member and then call refresh(),
// so the widget never has to decide anything. The fields and the submit button are created once
// here and outlive the frames that rebuildFrame() puts around them.
void AddEditExpenseScreen::build() {
  ExpenseFormCallbacks cb;
  cb.merchantChanged = [this](const QString& t) { onMerchantChanged(t); };
  // Typing updates the allocated line alone; a full refresh() would also rebuild the extra section
  // at each keystroke.
  cb.amountChanged = [this] { fields_->updateAllocated(splitTotal(splits_), parentAmount()); };
  cb.pickCategory = [this] { showCategoryPicker(); };
  cb.acceptSuggestion = [this] {
    // Accepting copies the category and drops the suggestion, while dismissing keeps it and only
    // marks it handled. A later lookup that finds a new suggestion clears the mark again.
    if (suggestion_) categoryId_ = suggestion_->categoryId;
    suggestion_.reset();
    suggestionHandled_ = true;
    refresh();
  };
  cb.dismissSuggestion = [this] {
    suggestionHandled_ = true;
    refresh();
  };
  cb.loanChosen = [this](std::optional<QString> id) {
    linkedEntityId_ = id;
    // Id and type change together, and choosing nothing clears both. save() reads the type to
    // decide whether the id names an investment account.
    linkedEntityType_ = id ? std::optional<QString>(QStringLiteral("loan")) : std::nullopt;
    refresh();
  };
  cb.investmentChosen = [this](std::optional<QString> id) {
    linkedEntityId_ = id;
    linkedEntityType_ = id ? std::optional<QString>(QStringLiteral("investment")) : std::nullopt;
    refresh();
  };
  cb.destinationChosen = [this](const QString& id) { onDestinationChosen(id); };
  cb.selectDay = [this](const QDateTime& d) { onSelectDay(d); };
  cb.longPressDay = [this](const QDateTime& d) { onLongPressDay(d); };
  cb.pickDate = [this] { pickDate(); };
  cb.pickTime = [this] { pickTime(); };
  cb.paidFromChosen = [this](const QString& id) { onPaidFromChosen(id); };
  cb.openWebsite = [this] { openPortalUrl(); };
  cb.splitSwitched = [this](bool on) { toggleSplit(on); };
  cb.addSplitRow = [this] { addSplitRow(); };
  cb.removeSplitRow = [this](int i) { removeSplitRow(i); };
  cb.pickSplitCategory = [this](int i) {
    if (i < 0 || i >= int(splits_.size())) return;
    QPointer<AddEditExpenseScreen> self(this);
    // The picker answers later, when the row may have been removed, so the index is checked
    // against the current rows again. A dismissal or an empty id leaves the row's category as it
    // was.
    showCategoryPickerAdaptive(this, categories_, splits_[size_t(i)].categoryId, [self, i](std::optional<QString> id) {
      if (!self || !id || id->isEmpty() || i >= int(self->splits_.size())) return;
      self->splits_[size_t(i)].categoryId = id;
      self->refresh();
    });
  };
  cb.splitAmountChanged = [this](int i, const QString& text) {
    if (i < 0 || i >= int(splits_.size())) return;
    splits_[size_t(i)].amountText = text;
    fields_->updateAllocated(splitTotal(splits_), parentAmount());
  };
  cb.toggleAutoSuggest = [this] {
    autoSuggest_ = !autoSuggest_;
    refresh();
  };
  cb.pendingChanged = [this](bool on) {
    pendingRule_.setManually(on);
    refresh();
  };
  cb.tagsChanged = [this](const QStringList& ids) { tagIds_ = ids; };
  // values() runs here while fields_ is still null, which is why it tests the pointer before
  // reading the amount.
  fields_ = new ExpenseFormFields(values(), std::move(cb));

  submit_ = makeButton(isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Add Expense"), ButtonVariant::Filled);
  submit_->setObjectName(QStringLiteral("submitExpense"));
  submit_->setMinimumHeight(44);
  connect(submit_, &QPushButton::clicked, this, &AddEditExpenseScreen::save);
  // As a child of the button the spinner moves with it from frame to frame.
  spinner_ = new BusySpinner(20, appColors().onPrimary, submit_);
  spinner_->hide();
  submitBox_ = submit_;

  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  rebuildFrame();
}

// Wraps the same fields and button in a fresh frame, so typed text and connections survive a
// change of width, expansion or portal data.
void AddEditExpenseScreen::rebuildFrame() {
  // The fields and the button move into the new frame; the old one goes.
  fields_->setParent(nullptr);
  // Both must leave the old frame before it is deleted, or Qt would delete them along with it as
  // its children.
  submit_->setParent(nullptr);
  if (frame_) {
    frame_->hide();
    // Deletion is deferred because the call can come from a control inside this frame, such as the
    // expand toggle, whose signal is still being handled.
    frame_->deleteLater();
  }
  const QString title = isEditing() ? QStringLiteral("Edit Expense") : QStringLiteral("Add Expense");
  if (asDialog_) {
    ExpenseFormDialogArgs a;
    a.fields = fields_;
    a.submit = submit_;
    a.title = title;
    a.expanded = expanded_;
    a.portalUrl = portalUrl_;
    a.aiEnabled = aiEnabled_;
    a.institutionName = institutionName_;
    a.accountId = accountId_;
    a.onFill = [this](const ParsedRecord& r) { fillFromReceipt(r); };
    a.onToggleExpand = [this] {
      expanded_ = !expanded_;
      rebuildFrame();
    };
    a.onClose = [this] { closeForm(); };
    a.windowWidth = windowWidthOf(this);
    auto* dialog = new ExpenseFormDialog(a);
    // Remembered so that resizeEvent() can tell when the layout has to change.
    lastWide_ = dialog->isWide();
    frame_ = dialog;
  } else {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = makeScreenAppBar(this, title, true);
    column->addWidget(bar);
    auto* padded = new QWidget;
    auto* p = new QVBoxLayout(padded);
    p->setContentsMargins(24, 24, 24, 24);
    p->addWidget(fields_);
    column->addWidget(makeScrollArea(padded), 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 12);
    bottom->addWidget(submit_);
    column->addLayout(bottom);
    frame_ = page;
  }
  root_->addWidget(frame_);
  // setParent() hides a widget, so both have to be shown again explicitly.
  fields_->show();
  submit_->show();
}

bool AddEditExpenseScreen::isWideDialog() const { return asDialog_ && lastWide_; }

void AddEditExpenseScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!asDialog_) return;
  // Asks for the layout with the values the frame was built from, and rebuilds only when the
  // answer flips between wide and narrow, not at each step of a resize.
  const bool wide = expenseDialogIsWide(expanded_, portalUrl_, aiEnabled_, windowWidthOf(this));
  if (wide != lastWide_) rebuildFrame();
}

// Empty or unreadable text counts as 0.
double AddEditExpenseScreen::parentAmount() const { return tryParseAmount(fields_->amountEdit()->text()).value_or(0.0); }

ExpenseFormValues AddEditExpenseScreen::values() const {
  ExpenseFormValues v;
  v.categories = categories_;
  v.categoryId = categoryId_;
  v.suggestion = suggestion_;
  v.suggestionHandled = suggestionHandled_;
  v.isSplit = isSplit_;
  v.splits = splits_;
  // An expense that pays a loan cannot be switched to a split, whatever the setting says.
  v.showSplitSwitch = showSplitTransaction_ && !loanLink_;
  v.parentAmount = fields_ ? parentAmount() : 0;
  v.bankAccounts = bankAccounts_;
  v.accountId = accountId_;
  v.portalUrl = portalUrl_;
  v.isEditing = isEditing();
  v.linkedEntityId = linkedEntityId_;
  v.loans = loans_;
  v.investmentAccounts = investmentAccounts_;
  v.date = date_;
  v.showTime = showTime_;
  v.autoSuggest = autoSuggest_;
  v.pending = pendingRule_.pending();
  if (isEditing()) v.expenseId = args_.expense->id;
  v.tagIds = tagIds_;
  return v;
}

// Pushes the whole state to the fields, so callers change members first and call this last. Before
// build() it does nothing.
void AddEditExpenseScreen::refresh() {
  if (!fields_) return;
  fields_->setValues(values());
  fields_->setExtraSection(buildExtraSection());
}

// Creates the section anew on each refresh(), so whatever the user sets in it has to be kept in a
// member. Returns null for a new expense with neither scheduled payments to offer nor a link,
// which leaves the section out.
QWidget* AddEditExpenseScreen::buildExtraSection() {
  const bool linked = linkedBillId_ || linkedSubscriptionId_;
  if (!isEditing() && !hasScheduledOptions_ && !linked) return nullptr;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (loanLink_) {
    QWidget* card = ScreenRegistry::hasScreen(QStringLiteral("LoanLinkCard"))
                        ? ScreenRegistry::buildScreen(QStringLiteral("LoanLinkCard"),
                                                 {{QStringLiteral("loanName"), loanLink_->loanName},
                                                  {QStringLiteral("paymentId"), loanLink_->payment.id},
                                                  {QStringLiteral("loanId"), loanLink_->payment.loanId}})
                        : nullptr;
    if (!card) {
      // Until the loans feature supplies its card: the loan this pays.
      card = new QFrame;
      card->setObjectName(QStringLiteral("loanLinkCard"));
      auto* h = new QHBoxLayout(card);
      h->setContentsMargins(12, 10, 12, 10);
      h->addWidget(new IconView(MaterialIcon::AccountBalance, 20, appColors().primary));
      h->addWidget(makeLabel(QStringLiteral("Payment on ") + loanLink_->loanName, TextRole::BodyMedium), 1);
    }
    column->addWidget(card);
    // The question arises only while no paid-from account is chosen; save() passes the answer to
    // paidFromError().
    if (!accountId_) {
      auto* outside = new QCheckBox(QStringLiteral("This was paid from outside my accounts"));
      outside->setObjectName(QStringLiteral("paidFromOutside"));
      outside->setChecked(paidFromOutside_);
      // Stored without a refresh(), which would replace this box while its own signal is still
      // running.
      connect(outside, &QCheckBox::toggled, this, [this](bool on) { paidFromOutside_ = on; });
      column->addWidget(outside);
    }
  }
  if (isEditing()) column->addWidget(new DocumentAttachmentSection(QStringLiteral("expense"), args_.expense->id));
  if (!isEditing()) {
    std::optional<QString> linkedName;
    // A bill's name goes before a subscription's, and a link without either name still shows as
    // "Linked".
    if (linked) linkedName = linkedBillName_.value_or(linkedSubscriptionName_.value_or(QStringLiteral("Linked")));
    column->addWidget(makeScheduledPaymentTile(linkedName, [this] { pickScheduled(); }));
  }
  return box;
}

// Starts the lookups that fill the lists and links. Most of these callbacks use self without a
// null check, so they count on the loader asking `shown` before calling them. They store their
// results, which appear with the next refresh().
void AddEditExpenseScreen::startLoads() {
  const auto shown = stillShown();
  QPointer<AddEditExpenseScreen> self(this);
  loadExpenseCategories(shown, [self](std::vector<Category> list) {
    self->categories_ = std::move(list);
  });
  loadExpenseBankAccounts(
      accountId_, isEditing(), shown, [self](const QString& id) { self->loadPortalFor(id); },
      [self](std::vector<BankAccountWithSnapshot> list, std::optional<QString> use) {
        self->bankAccounts_ = std::move(list);
        // The suggested account is a default only: one given by the opener or stored on the edited
        // expense stays.
        if (!self->accountId_) self->accountId_ = use;
      });
  loadExpenseLinkedEntityLists(shown, [self](std::vector<LoanWithPayments> loans,
                                             std::vector<InvestmentAccountWithSnapshot> investments) {
    self->loans_ = std::move(loans);
    self->investmentAccounts_ = std::move(investments);
  });
  // A failed read is logged and the form opens with the values it already has; these settings are
  // not needed to record an expense.
  if (AppSession* session = AppSession::current()) {
    try {
      AppConfigDao& config = appConfigDao(session->database());
      showSplitTransaction_ = config.getShowSplitTransaction();
      autoSuggest_ = config.getAutoMerchantCategory();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading expense form settings"), e);
    }
  }
  loadCcAiEnabled(shown, [self](bool on) { self->aiEnabled_ = on; });
  if (!isEditing()) {
    applySubscriptionPrefill();
    refreshScheduledOptions();
    // A new expense has no stored links to restore, and the code below reads args_.expense.
    return;
  }
  const Expense& e = *args_.expense;
  if (AppSession* session = AppSession::current()) {
    try {
      // The link is found by the expense's id. Without a bank account on such an expense, the
      // money must have come from outside, so the box starts ticked; otherwise the paid-from rule
      // would question an unchanged expense.
      if (auto link = loansDao(session->database()).loanLinkForExpense(e.id)) {
        loanLink_ = link;
        linkedEntityType_ = QStringLiteral("loan");
        linkedEntityId_ = link->payment.loanId;
        paidFromOutside_ = !e.bankAccountId;
      }
    } catch (const std::exception& ex) {
      AppErrorLogger::log(QStringLiteral("Error loading loan link"), ex);
    }
  }
  if (isSplit_) loadExpenseSplits(e.id, shown, [self](std::vector<SplitEntry> rows) { self->splits_ = std::move(rows); });
  // Falls through the remaining sources of a link: an investment was already set in the
  // constructor, a transfer id leads to its destination account, and failing both the merchant's
  // remembered link is used.
  if (!e.investmentAccountId) {
    if (!e.transferId) {
      restoreLinkedEntityFromMap(e.merchant, shown, [self](const QString& id, std::optional<QString> type) {
        self->linkedEntityId_ = id;
        self->linkedEntityType_ = type;
      });
    } else {
      loadTransferDestination(
          shown,
          [self](const QString& to) {
            self->linkedEntityType_ = QStringLiteral("bank_account");
            self->linkedEntityId_ = to;
          },
          *e.transferId);
    }
  }
}

// Looks up the website and institution name of the paid-from account. A dialog takes both when it
// is constructed, so it has to be rebuilt to show them.
void AddEditExpenseScreen::loadPortalFor(const QString& accountId) {
  QPointer<AddEditExpenseScreen> self(this);
  loadExpensePortalUrl(accountId, bankAccounts_, stillShown(), [self](std::optional<QString> url, std::optional<QString> name) {
    self->portalUrl_ = std::move(url);
    self->institutionName_ = std::move(name);
    if (self->asDialog_) self->rebuildFrame();
  });
}

// Sets the merchant from code. The flag makes onMerchantChanged() ignore the change, so no lookup
// starts and merchantAutoFilled_ keeps its value; callers set or clear that mark themselves.
void AddEditExpenseScreen::setMerchantText(const QString& text) {
  settingMerchant_ = true;
  fields_->merchantEdit()->setText(text);
  settingMerchant_ = false;
}

// Handles typing by the user. Whatever was filled in automatically now counts as the user's own
// text, and each keystroke stops the pending lookup, so only a pause in typing leads to one.
void AddEditExpenseScreen::onMerchantChanged(const QString& text) {
  if (settingMerchant_) return;
  merchantAutoFilled_ = false;
  merchantDebounce_.stop();
  const QString trimmed = text.trimmed();
  // Cleared text is handled at once: the suggestion goes, and the handled mark with it, so the
  // next merchant can bring a new one. A category already chosen stays.
  if (trimmed.isEmpty()) {
    suggestion_.reset();
    suggestionHandled_ = false;
    refresh();
    return;
  }
  if (!autoSuggest_) return;
  pendingLookup_ = trimmed;
  merchantDebounce_.start(merchantDebounceMs);
}

// Applies what was learned about a merchant. A mapping the user confirmed sets category and link
// directly, an unconfirmed one is only offered as a suggestion, and an unknown merchant gets a
// keyword guess.
void AddEditExpenseScreen::lookupMerchant(const QString& trimmed) {
  // Typing went on meanwhile: this answer is for another text.
  if (fields_->merchantEdit()->text().trimmed() != trimmed) return;
  const LearnedCategoryLookup lookup = lookupLearnedCategory(trimmed);
  // A failed lookup is not the same as an unknown merchant: it leaves the form untouched instead
  // of falling back to the keyword guess.
  if (lookup.failed) return;
  const std::optional<MerchantCategoryMapData>& mapping = lookup.mapping;
  if (mapping && mapping->userConfirmed == 1) {
    categoryId_ = mapping->categoryId;
    linkedEntityType_ = mapping->linkedEntityType;
    linkedEntityId_ = mapping->linkedEntityId;
    suggestion_.reset();
  } else if (!mapping) {
    // A guess never replaces a category that is already set.
    if (!categoryId_) {
      QStringList names;
      // The names keep the order of categories_, so the index found below points back into that
      // list.
      for (const Category& c : categories_) names << c.name;
      const int index = indexMatchCategoryByKeyword(trimmed, names);
      if (index >= 0) categoryId_ = categories_[size_t(index)].id;
    }
  } else {
    suggestion_ = mapping;
    suggestionHandled_ = false;
  }
  refresh();
}

void AddEditExpenseScreen::showCategoryPicker() {
  // The category of an expense tied to a loan payment is fixed here.
  if (loanLink_) return;
  QPointer<AddEditExpenseScreen> self(this);
  showCategoryPickerAdaptive(
      this, categories_, categoryId_,
      [self](std::optional<QString> id) {
        // No id means the picker was dismissed and nothing changes; an empty id passes through and
        // clears the category.
        if (self && id) self->onCategoryPicked(*id);
      },
      {.clearable = true});
}

// Sets or clears the category and drops the linked entity, because a link chosen under the
// previous category need not fit the new one.
void AddEditExpenseScreen::onCategoryPicked(const QString& id) {
  const bool wasTransfer = categoryId_ == QLatin1String("internal-transfer");
  const bool leavesTransfer = wasTransfer && (id.isEmpty() || id != QLatin1String("internal-transfer"));
  // When leaving the transfer category, a merchant such as "Transfer to Savings" is removed only
  // if the form wrote it; text typed by the user stays.
  if (leavesTransfer && merchantAutoFilled_) {
    setMerchantText(QString());
    merchantAutoFilled_ = false;
  }
  categoryId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  linkedEntityType_.reset();
  linkedEntityId_.reset();
  refresh();
}

void AddEditExpenseScreen::onDestinationChosen(const QString& accountId) {
  linkedEntityId_ = accountId;
  linkedEntityType_ = QStringLiteral("bank_account");
  const QString typed = fields_->merchantEdit()->text();
  // The merchant is filled only when blank or when an earlier pick wrote it. Changing the
  // destination from A to B thus turns "Transfer to A" into "Transfer to B", while a typed name is
  // kept.
  if (typed.trimmed().isEmpty() || merchantAutoFilled_) {
    for (const auto& a : bankAccounts_)
      if (a.id == accountId) {
        setMerchantText(QStringLiteral("Transfer to ") + a.name);
        merchantAutoFilled_ = true;
      }
  }
  refresh();
}

void AddEditExpenseScreen::onPaidFromChosen(const QString& accountId) {
  accountId_ = accountId;
  refresh();
  loadPortalFor(accountId);
}

void AddEditExpenseScreen::setPaidFromOutside(bool on) { paidFromOutside_ = on; }

// Sets the starting day of a new expense and copies the subscription it was opened for, if there
// is one.
void AddEditExpenseScreen::applySubscriptionPrefill() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  // A requested date later than now is replaced by now; an earlier one is used as given.
  const QDateTime day = args_.date && *args_.date <= now ? *args_.date : now;
  pendingRule_.onDateChanged(day);
  autoSetTimeForDay(day.date());
  if (const auto& s = args_.subscription) {
    setMerchantText(s->name);
    fields_->amountEdit()->setText(ThousandsInputFormatter::format(s->amount));
    if (s->categoryId) categoryId_ = s->categoryId;
    // Keeping the id is what ties the expense to the subscription: finishSave() passes it on with
    // the extras.
    linkedSubscriptionId_ = s->id;
    linkedSubscriptionName_ = s->name;
  }
}

// Must run after date_ is set, since the options are those of its billing month. A failure counts
// as no options, which hides the tile unless something is linked already.
void AddEditExpenseScreen::refreshScheduledOptions() {
  try {
    hasScheduledOptions_ = hasScheduledPaymentOptions(billingMonthOf(date_));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading scheduled payments"), e);
    hasScheduledOptions_ = false;
  }
  refresh();
}

void AddEditExpenseScreen::pickScheduled() {
  QPointer<AddEditExpenseScreen> self(this);
  showScheduledBillPickerAdaptive(this, billingMonthOf(date_), linkedBillId_, linkedSubscriptionId_,
                                  [self](std::optional<ScheduledPickerResult> r) {
                                    // A dismissed picker changes nothing, while a result with
                                    // neither id goes through and removes the current link.
                                    if (self && r) self->applyScheduledPick(*r);
                                  });
}

// Replaces the bill and subscription link as a whole, then fills the form from the pick. A bill's
// name and amount go before a subscription's; a pick with neither leaves merchant and amount as
// they are.
void AddEditExpenseScreen::applyScheduledPick(const ScheduledPickerResult& r) {
  linkedBillId_ = r.billId;
  linkedSubscriptionId_ = r.subscriptionId;
  linkedBillName_ = r.billName;
  linkedSubscriptionName_ = r.subscriptionName;
  std::optional<QString> name;
  std::optional<double> amount;
  if (r.billId) {
    name = r.billName;
    amount = r.billAmount;
  } else if (r.subscriptionId) {
    name = r.subscriptionName;
    amount = r.subscriptionAmount;
  }
  if (r.billId || r.subscriptionId) {
    if (name) setMerchantText(*name);
    if (amount) fields_->amountEdit()->setText(QString::number(*amount, 'f', 2));
  }
  // Category and notes are filled only where the form has none, unlike merchant and amount, which
  // a pick overwrites.
  if (!categoryId_) categoryId_ = r.billCategoryId ? r.billCategoryId : r.subscriptionCategoryId;
  if (fields_->notesEdit()->toPlainText().isEmpty() && r.billNotes && !r.billNotes->isEmpty())
    fields_->notesEdit()->setPlainText(*r.billNotes);
  refresh();
}

// Puts the form on the given day with a time chosen by autoTimeForDay() from the day's latest
// expense and the current time. If that expense cannot be read, the choice is made without it.
void AddEditExpenseScreen::autoSetTimeForDay(const QDate& day) {
  std::optional<qint64> latest;
  if (AppSession* session = AppSession::current()) {
    try {
      latest = expensesDao(session->database()).getLatestExpenseMsForDay(QDateTime(day, QTime(0, 0)));
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading the day's expenses"), e);
    }
  }
  date_ = autoTimeForDay(day, latest, QDateTime::fromMSecsSinceEpoch(nowMs()));
  refresh();
}

// A new expense gets an automatic time for the day picked; an edited one keeps its recorded time
// and changes its date only.
void AddEditExpenseScreen::onSelectDay(const QDateTime& day) {
  pendingRule_.onDateChanged(day);
  if (!isEditing()) {
    autoSetTimeForDay(day.date());
  } else {
    date_ = QDateTime(day.date(), date_.time());
    refresh();
  }
}

// Moves to the day at once and then asks for the time, so dismissing the time picker still leaves
// the day changed. A new expense keeps its present time here instead of getting an automatic one.
void AddEditExpenseScreen::onLongPressDay(const QDateTime& day) {
  if (!isEditing()) {
    date_ = QDateTime(day.date(), date_.time());
    pendingRule_.onDateChanged(day);
    refresh();
  } else {
    onSelectDay(day);
  }
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  // For today the picker opens at the current time, for another day at the form's time.
  const QTime start = day.date() == now.date() ? now.time() : date_.time();
  QPointer<AddEditExpenseScreen> self(this);
  const QDate d = day.date();
  showTimePickerDialog(this, start, [self, d](std::optional<QTime> t) {
    if (!self || !t) return;
    // Uses the day that was pressed and not date_, which may have changed while the picker was
    // open.
    self->date_ = QDateTime(d, *t);
    self->showTime_ = true;
    self->refresh();
  });
}

void AddEditExpenseScreen::pickDate() {
  QPointer<AddEditExpenseScreen> self(this);
  showDatePickerDialog(this, date_.date(), QDate(2020, 1, 1), QDateTime::fromMSecsSinceEpoch(nowMs()).date(), [self](std::optional<QDate> d) {
    if (self && d) self->onPickedDate(*d);
  });
}

void AddEditExpenseScreen::onPickedDate(const QDate& day) {
  // Compared before onSelectDay() overwrites date_. Going from January 31 to February 1 counts as
  // a change, from January 1 to January 31 does not.
  const bool monthChanged = day.year() != date_.date().year() || day.month() != date_.date().month();
  // A bill payment belongs to one month; a subscription link does not.
  if (monthChanged) {
    linkedBillId_.reset();
    linkedBillName_.reset();
  }
  onSelectDay(QDateTime(day, QTime(0, 0)));
  // The options are looked up by date_, so this has to follow onSelectDay().
  if (monthChanged) refreshScheduledOptions();
}

void AddEditExpenseScreen::pickTime() {
  QPointer<AddEditExpenseScreen> self(this);
  showTimePickerDialog(this, date_.time(), [self](std::optional<QTime> t) {
    if (self && t) self->onPickedTime(*t);
  });
}

void AddEditExpenseScreen::onPickedTime(const QTime& time) {
  date_ = QDateTime(date_.date(), time);
  refresh();
}

// Switching off keeps the rows, so switching on again brings back what was typed; rows are added
// only to reach two.
void AddEditExpenseScreen::toggleSplit(bool on) {
  isSplit_ = on;
  while (on && splits_.size() < 2) splits_.push_back({});
  refresh();
}

void AddEditExpenseScreen::addSplitRow() {
  splits_.push_back({});
  refresh();
}

void AddEditExpenseScreen::removeSplitRow(int index) {
  // The last two rows cannot be removed, and an index outside the list is ignored.
  if (splits_.size() <= 2 || index < 0 || index >= int(splits_.size())) return;
  splits_.erase(splits_.begin() + index);
  refresh();
}

void AddEditExpenseScreen::fillFromReceipt(const ParsedRecord& record) {
  setMerchantText(record.merchant);
  // The form takes amounts without a sign, so a record of -42.10 is entered as 42.10.
  fields_->amountEdit()->setText(ThousandsInputFormatter::format(std::abs(record.amount)));
  date_ = record.date;
  pendingRule_.onDateChanged(record.date);
  refresh();
}

void AddEditExpenseScreen::openPortalUrl() {
  if (!portalUrl_) return;
  const QUrl url(*portalUrl_);
  // Text without a scheme can still parse as a valid relative QUrl, so the scheme is checked
  // separately.
  if (!url.isValid() || url.scheme().isEmpty()) return;
  // A refused or failed link is ignored: the form stays as it is.
  if (Launcher* launcher = widgetServices().launcher) (void)launcher->openLink(url);
}

// Switches the button between its label and the spinner. saving_ also makes save() return early,
// so the guard does not rest on the disabled button alone.
void AddEditExpenseScreen::setSaving(bool on) {
  saving_ = on;
  submit_->setText(on ? QString() : (isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Add Expense")));
  submit_->setEnabled(!on);
  spinner_->setVisible(on);
  // Centred at the moment of showing, because the button's width depends on the frame; 20 is the
  // spinner's size from build().
  if (on) spinner_->move((submit_->width() - 20) / 2, (submit_->height() - 20) / 2);
}

void AddEditExpenseScreen::closeForm() { closeScreen(this); }

bool AddEditExpenseScreen::isStillOpen() const {
  // A page covered by another one (the subscription form opened from the
  // recurring sheet) is still open; only its own frame closing ends it.
  if (FormRoute* route = FormRoute::of(this)) return !route->isClosed();
  // Without a route the form counts as open while its window is visible.
  return window() && window()->isVisible();
}

void AddEditExpenseScreen::save() {
  // Guarded from the first press: a second one during the checks or the
  // duplicate question would save twice.
  if (submitting_ || saving_) return;
  AppSession* session = AppSession::current();
  if (!session) return;
  // Checked before submitting_ is set, so a refusal leaves the form ready for another try.
  if (auto error = paidFromError(!bankAccounts_.empty(), accountId_, loanLink_.has_value(), paidFromOutside_)) {
    showSnackbar(this, *error);
    return;
  }
  // Cleared only in finishSave(), so the button works again only after saveExpense() has called
  // its done callback.
  submitting_ = true;
  ExpenseSaveRequest r;
  r.accountId = accountId_;
  r.amount = parentAmount();
  r.bankStatus = pendingRule_.pending() ? std::optional<QString>(QStringLiteral("pending")) : std::nullopt;
  r.categoryId = categoryId_;
  r.date = date_.toMSecsSinceEpoch();
  if (isEditing()) r.expenseId = args_.expense->id;
  // The linked id also serves loans and bank accounts, so it counts as an investment account only
  // under that type.
  r.investmentAccountId = linkedEntityType_ == QLatin1String("investment") ? linkedEntityId_ : std::nullopt;
  r.isSplit = isSplit_;
  r.linkedEntityId = linkedEntityId_;
  r.linkedEntityType = linkedEntityType_;
  r.merchant = fields_->merchantEdit()->text().trimmed();
  const QString notes = fields_->notesEdit()->toPlainText().trimmed();
  if (!notes.isEmpty()) r.notes = notes;
  r.splits = splits_;
  QPointer<AddEditExpenseScreen> self(this);
  // The database is passed as a shared pointer and so stays alive while questions are open. If the
  // form is gone when the result comes, the result is dropped and with it the step that saves the
  // extras.
  saveExpense(session->databasePtr(), r, std::make_shared<ExpenseFormPrompts>(this), [self](ExpenseSaveResult result) {
    if (self) self->finishSave(result);
  });
}

void AddEditExpenseScreen::finishSave(const ExpenseSaveResult& result) {
  // Released whatever the outcome, so a save that was refused or failed can be tried again.
  submitting_ = false;
  // An id comes back only for an inserted row, so saving an edited expense skips the extras.
  if (result.saved && result.newId) {
    NewExpenseExtras extras;
    extras.tagIds = tagIds_;
    extras.subscriptionId = linkedSubscriptionId_;
    extras.billId = linkedBillId_;
    extras.date = date_.toMSecsSinceEpoch();
    extras.amount = parentAmount();
    extras.accountId = accountId_;
    // The name is looked up in the loaded accounts and stays unset when no account is chosen or
    // none matches.
    for (const auto& a : bankAccounts_)
      if (accountId_ && a.id == *accountId_) {
        extras.accountName = a.name;
        break;
      }
    extras.pending = pendingRule_.pending();
    try {
      if (AppSession* session = AppSession::current()) saveNewExpenseExtras(session->database(), *result.newId, extras);
    } catch (const std::exception& e) {
      // The expense stands; saving it again would make a second one.
      AppErrorLogger::log(QStringLiteral("Error saving expense"), e);
      showSnackbar(this, QStringLiteral("Expense saved, but its tags and scheduled payment failed: ") +
                             QString::fromUtf8(e.what()));
    }
  }
  // Also closes after the extras failed, since the expense itself is stored; an unsaved form stays
  // open with its contents.
  if (result.saved && isStillOpen()) closeForm();
}

void openExpenseForm(QWidget* context, ExpenseFormArgs args, const RouteSettings& route) {
  // The opener decides between dialog and page and passes that to the factory. Each form built
  // gets its own copy of the arguments.
  openFormAdaptive(
      context, [args = std::move(args)](bool asDialog) { return new AddEditExpenseScreen(args, asDialog); }, {}, route);
}

void registerExpenseScreens() {
  registerExpenseOpeners();
  ScreenRegistry::registerScreen(QStringLiteral("AddEditExpenseScreen"), [](const RouteArgs& a) {
    // Built with empty arguments, so it is a form for a new expense; a missing "asDialog" reads as
    // false and gives the page.
    return new AddEditExpenseScreen({}, a.value(QStringLiteral("asDialog")).toBool());
  });
  // Built by id for openers that hold no record; an unknown id shows the
  // navigation error page.
  ScreenRegistry::registerScreen(QStringLiteral("ExpenseDetailScreen"), [](const RouteArgs& a) -> QWidget* {
    const QString id = a.value(QStringLiteral("id")).toString();
    std::optional<ExpenseWithCategory> item;
    // Without a session the item stays empty, which leads to the same error page as an unknown id.
    if (AppSession* session = AppSession::current()) item = expensesDao(session->database()).getExpenseById(id);
    if (!item) return makeUnknownRoutePage(QStringLiteral("ExpenseDetailScreen"));
    return new ExpenseDetailScreen(std::move(*item));
  });
}

void registerExpenseOpeners() {
  // The expense form for other features: "initialBankAccountId", "subscription"
  // (a SubscriptionRow) and "date" (a QDateTime), each optional.
  ScreenRegistry::registerOpener(QStringLiteral("ExpenseForm"), [](QWidget* context, const QVariantMap& values) {
    // Keys that are absent leave their optional unset, so the form falls back to its own defaults,
    // such as today for the date.
    ExpenseFormArgs args;
    if (values.contains(QStringLiteral("initialBankAccountId")))
      args.initialBankAccountId = values.value(QStringLiteral("initialBankAccountId")).toString();
    if (values.contains(QStringLiteral("subscription")))
      args.subscription = values.value(QStringLiteral("subscription")).value<SubscriptionRow>();
    if (values.contains(QStringLiteral("date"))) args.date = values.value(QStringLiteral("date")).toDateTime();
    openExpenseForm(context, std::move(args));
  });
  // Batch entry for one account, sized as its launcher does: "accountLabel",
  // "bankAccountId", "creditCardId", each optional.
  ScreenRegistry::registerOpener(QStringLiteral("BatchExpenses"), [](QWidget* context, const QVariantMap& values) {
    // Turns a missing or null value into nullopt, so the batch form can tell "not given" from a
    // given text.
    auto text = [&](const char* key) -> std::optional<QString> {
      const QVariant v = values.value(QLatin1String(key));
      if (!v.isValid() || v.isNull()) return std::nullopt;
      return v.toString();
    };
    openBatchExpenses(context, text("accountLabel"), text("bankAccountId"), text("creditCardId"));
  });
}

}  // namespace cw
