/*
 * Runs the add-transaction dialog: a scrim that holds one of two forms and, when expanded, a side
 * panel next to it. Loading fills the accounts, cards and portals first, makeForm builds the form
 * for the current type from them, and rebuild wraps a new frame around that form. A change of
 * account, card, type or expansion updates the state and comes back to rebuild. A save goes from
 * the form's callback to the shared save functions; success clears that form's draft and closes
 * the dialog. Guarded pointers and closed_ keep late callbacks from acting on a dialog that has
 * gone.
 */
#include "features/transactions/ui/advanced_transaction_dialog.h"
#include "shared/navigation/ui/screen_registry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "features/expenses/expense_init_loader.h"
#include "features/expenses/ui/expense_form_dialog.h"
#include "features/transactions/transaction_draft.h"
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/bank_transaction_form.h"
#include "features/transactions/ui/components/cc_charge_form.h"
#include "shared/widgets/transaction_dialog_helpers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kExpandedMargin = 16;
constexpr int kCompactSideMargin = 60;
constexpr int kCompactVerticalMargin = 80;
const QString kBankValue = QStringLiteral("bank");
const QString kCardValue = QStringLiteral("card");

// The questions of a save, asked over the dialog while it is open.
class DialogPrompts : public TransactionSavePrompts {
 public:
  explicit DialogPrompts(AdvancedTransactionDialog* dialog) : dialog_(dialog) {}
  // False as soon as the dialog is marked closed, which can be well before the widget is
  // destroyed.
  bool isOpen() const override { return dialog_ && !dialog_->isClosed(); }
  void askDuplicate(const Expense& duplicate, std::function<void(bool)> answer) override {
    if (dialog_) showDupeConfirmDialog(dialog_, duplicate, std::move(answer));
  }
  void chooseSubscription(const std::vector<SubscriptionRow>& matches, bool isCardCharge,
                          std::function<void(std::optional<QString>)> chosen) override {
    if (dialog_) showSubscriptionLinkDialog(dialog_, matches, isCardCharge, std::move(chosen));
  }
  void notice(const QString& text) override {
    if (dialog_) showSnackbar(dialog_, text);
  }

 private:
  // Held weakly, because the save shares ownership of these prompts and may outlast the dialog.
  QPointer<AdvancedTransactionDialog> dialog_;
};

}  // namespace

TransactionServices& transactionServices() {
  // Built at the first call and then shared; registerTransactionScreens writes through the
  // returned reference.
  static TransactionServices services;
  return services;
}

TransactionDialogLayout transactionDialogLayout(bool expandedWanted, bool hasPortalUrl, bool aiEnabled, int windowWidth) {
  const bool wide = windowWidth >= kTransactionDialogWideWidth;
  const bool canExpand = wide && (hasPortalUrl || aiEnabled);
  // With expansion wanted and a portal present, a width of 600 gives {true, true} and 599 gives
  // {false, false}. The wish itself stays with the caller, so widening the window again brings the
  // side panel back.
  return {canExpand, expandedWanted && canExpand};
}

AdvancedTransactionDialog::AdvancedTransactionDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AdvancedTransactionDialog"));
  // Taken from the draft before load, which starts from these choices and looks up their portals.
  bankAccountId_ = TransactionDraft::bankAccountId;
  cardId_ = TransactionDraft::ccCardId;
  load();
  // The form must exist before rebuild, which lays it out and shows it without a null check.
  makeForm();
  rebuild(true);
}

// The form is deleted here because QWidget's own child cleanup would run after this class's
// members are destroyed.
AdvancedTransactionDialog::~AdvancedTransactionDialog() {
  // The form writes its half of the draft as it goes.
  delete form_.data();
}

void AdvancedTransactionDialog::load() {
  const StillShown shown = [self = QPointer<AdvancedTransactionDialog>(this)] { return !self.isNull(); };
  loadExpenseCategories(shown, [this](std::vector<Category> list) { categories_ = std::move(list); });
  // The lines below read bankAccounts_ and bankAccountId_ at once, so the account's portal is
  // found only when this callback has run before the call returns.
  loadExpenseBankAccounts(bankAccountId_, false, shown, {},
                          [this](std::vector<BankAccountWithSnapshot> list, std::optional<QString> selected) {
                            bankAccounts_ = std::move(list);
                            if (selected) bankAccountId_ = selected;
                          });
  if (bankAccountId_) loadBankPortal(bankAccountId_);
  if (AppSession* session = AppSession::current()) {
    try {
      cards_ = fetchCards(session->database());
    } catch (const std::exception& e) {
      // A failed read leaves cards_ empty and the dialog still opens.
      AppErrorLogger::log(QStringLiteral("Error loading cards"), e);
    }
  }
  // Without a card in the draft the first one of the list is preselected. This has to come before
  // the portal lookup, which needs the id.
  if (!cardId_ && !cards_.empty()) cardId_ = cards_.front().id;
  if (cardId_) loadCcPortal(cardId_);
  loadCcAiEnabled(shown, [this](bool on) { aiEnabled_ = on; });
}

// Finds the account's institution in the loaded list, so bankAccounts_ must be filled first. An
// unknown account leaves the institution empty, and fetchPortalInfo then answers with an empty
// PortalInfo, which replaces the previous portal.
void AdvancedTransactionDialog::loadBankPortal(const std::optional<QString>& accountId) {
  std::optional<QString> institutionId;
  for (const auto& a : bankAccounts_)
    if (accountId && a.id == *accountId) {
      institutionId = a.institutionId;
      break;
    }
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    bankPortal_ = fetchPortalInfo(session->database(), institutionId);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading portal"), e);
  }
}

// The card counterpart of loadBankPortal: it searches cards_ and fills ccPortal_, so each type
// keeps its own portal while the other is shown.
void AdvancedTransactionDialog::loadCcPortal(const std::optional<QString>& cardId) {
  std::optional<QString> institutionId;
  for (const auto& c : cards_)
    if (cardId && c.id == *cardId) {
      institutionId = c.institutionId;
      break;
    }
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    ccPortal_ = fetchPortalInfo(session->database(), institutionId);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading portal"), e);
  }
}

// Null while the card form is the current one; ccForm is null in the opposite case.
BankTransactionForm* AdvancedTransactionDialog::bankForm() const {
  return qobject_cast<BankTransactionForm*>(form_.data());
}

CcChargeForm* AdvancedTransactionDialog::ccForm() const { return qobject_cast<CcChargeForm*>(form_.data()); }

void AdvancedTransactionDialog::makeForm() {
  // The form that goes writes its input into the draft as it is destroyed.
  delete form_.data();
  // The form keeps these callbacks, so they hold the dialog weakly and do nothing once it is gone.
  QPointer<AdvancedTransactionDialog> self(this);
  if (isBank_) {
    // The new form has no parent until rebuild puts it into a frame, so a call of makeForm is
    // followed by rebuild(true).
    form_ = new BankTransactionForm(
        categories_, bankAccounts_,
        [self](std::optional<QString> id) {
          if (!self) return;
          self->bankAccountId_ = id;
          if (id) self->loadBankPortal(id);
          // This runs inside the form's own callback. It is harmless to the form because rebuild
          // moves it into the new frame and does not delete it.
          self->rebuild();
        },
        [self](BankFormData input, FormSaveDone done) {
          if (self) self->saveBank(std::move(input), std::move(done));
        });
  } else {
    form_ = new CcChargeForm(
        categories_, cards_,
        [self](std::optional<QString> id) {
          if (!self) return;
          self->cardId_ = id;
          if (id) self->loadCcPortal(id);
          self->rebuild();
        },
        [self](CcFormData input, FormSaveDone done) {
          if (self) self->saveCc(std::move(input), std::move(done));
        });
  }
}

const std::optional<QString>& AdvancedTransactionDialog::currentPortalUrl() const {
  return isBank_ ? bankPortal_.portalUrl : ccPortal_.portalUrl;
}

int AdvancedTransactionDialog::windowWidth() const {
  const QWidget* w = window();
  // A dialog without a parent is its own window, and then its own width counts.
  return w && w != this ? w->width() : width();
}

// Works out the arrangement, compares it with what is shown and, if it differs or force is set,
// builds a new frame around the existing form. The header, the type toggle and the side panel are
// made anew each time, while the form moves over with its input.
void AdvancedTransactionDialog::rebuild(bool force) {
  const TransactionDialogLayout layout =
      transactionDialogLayout(expanded_, currentPortalUrl().has_value(), aiEnabled_, windowWidth());
  const PortalInfo& portal = isBank_ ? bankPortal_ : ccPortal_;
  // What the frame shows; the same key keeps the frame (and a loaded portal).
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                          .arg(isBank_)
                          .arg(layout.offersExpand)
                          .arg(layout.expanded)
                          .arg(portal.portalUrl.value_or(QString()), portal.institutionName.value_or(QString()))
                          .arg(aiEnabled_)
                          .arg(isBank_ ? bankAccountId_.value_or(QString()) : cardId_.value_or(QString()));
  if (!force && key == shownKey_) return;
  shownKey_ = key;
  shownExpanded_ = layout.expanded;
  shownOffersExpand_ = layout.offersExpand;

  // Detached first, because the old frame would otherwise take its child form along when it is
  // deleted. Losing the parent also hides the form, hence the show() further down.
  if (form_) form_->setParent(nullptr);
  if (frame_) {
    frame_->hide();
    // Deletion waits for the event loop, since rebuild can be running from a callback of the
    // header inside this very frame.
    frame_->deleteLater();
  }
  // The old panel goes with the old frame, and a compact layout makes no new one, so rightPanel()
  // must not keep the former pointer.
  right_ = nullptr;
  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("transactionDialogFrame"));
  frame_->setAttribute(Qt::WA_StyledBackground);
  frame_->setStyleSheet(QStringLiteral("#transactionDialogFrame { background: %1; border-radius: 16px; }")
                            .arg(cssColor(appColors().surfaceContainerLow)));

  QPointer<AdvancedTransactionDialog> self(this);
  header_ = new ExpenseDialogHeader(QStringLiteral("Add Transaction"), layout.expanded, layout.offersExpand,
                                    [self] { if (self) self->toggleExpanded(); },
                                    [self] { if (self) self->close(); });
  toggle_ = new SegmentedButton({{kBankValue, QStringLiteral("Bank Transaction"), MaterialIcon::AccountBalance},
                                 {kCardValue, QStringLiteral("CC Charge"), MaterialIcon::CreditCard}});
  toggle_->setObjectName(QStringLiteral("transactionTypeToggle"));
  toggle_->setSelected(isBank_ ? kBankValue : kCardValue);
  connect(toggle_, &SegmentedButton::chosen, this, [self](const QString& v) {
    // Queued, because switchType replaces the toggle that is still emitting this signal. The inner
    // check covers a dialog destroyed before the queued call runs.
    if (self) QMetaObject::invokeMethod(self, [self, v] { if (self) self->switchType(v == kBankValue); }, Qt::QueuedConnection);
  });

  auto* left = new QWidget;
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header_);
  auto* toggleRow = new QHBoxLayout;
  toggleRow->setContentsMargins(24, 12, 24, 12);
  toggleRow->addWidget(toggle_);
  column->addLayout(toggleRow);
  auto* padded = new QWidget;
  auto* p = new QVBoxLayout(padded);
  p->setContentsMargins(24, 0, 24, 24);
  p->addWidget(form_);
  form_->show();
  column->addWidget(makeScrollArea(padded), 1);

  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (!layout.expanded) {
    row->addWidget(left);
  } else {
    auto* half = new QWidget;
    auto* h = new QHBoxLayout(half);
    h->setContentsMargins(0, 0, 0, 0);
    // Both halves get the same share of the row, but the form's column stops growing at 520
    // pixels.
    left->setMaximumWidth(520);
    h->addWidget(left);
    row->addWidget(half, 1);
    row->addWidget(makeDivider(Qt::Vertical));
    // An expanded layout implies a portal address or an enabled model, so makeRightPanel has
    // something to show and does not fall through to its empty widget.
    RightPanelArgs args;
    args.portalUrl = portal.portalUrl;
    args.showAi = aiEnabled_;
    args.portalName = portal.institutionName;
    args.bankAccountId = bankAccountId_;
    args.cardId = cardId_;
    args.onFill = [self](const ParsedRecord& r) {
      if (self) self->fillForm(r);
    };
    right_ = makeRightPanel(args, isBank_, QStringLiteral("Institution Portal"));
    // A panel that named itself, as AiReceiptPanel does, keeps its name; the others get a common
    // one.
    right_->setObjectName(right_->objectName().isEmpty() ? QStringLiteral("rightPanel") : right_->objectName());
    row->addWidget(right_, 1);
  }
  // No layout of its own: the frame is placed by hand over the scrim.
  frame_->setParent(this);
  frame_->show();
  placeFrame();
}

void AdvancedTransactionDialog::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeFrame();
  // The window's width decides the arrangement.
  QMetaObject::invokeMethod(this, [self = QPointer<AdvancedTransactionDialog>(this)] { if (self) self->rebuild(); },
                            Qt::QueuedConnection);
}

void AdvancedTransactionDialog::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // When opened by showAdvancedTransactionDialog, the constructor's rebuild ran without a parent
  // and measured the dialog's own width. Now the real window can be measured.
  rebuild();
}

void AdvancedTransactionDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor scrim = appColors().scrim;
  scrim.setAlphaF(0.32f);
  p.fillRect(rect(), scrim);
}

void AdvancedTransactionDialog::mousePressEvent(QMouseEvent* e) {
  // A press beside the dialog does not close it.
  e->accept();
}

// Centres the compact frame at its wanted size, cut to the space inside the margins. In an area of
// 1000 by 800 with chrome of 120 and a form of 400, the wanted height is 120 + 400 + 24 + 4 = 548,
// below the limit of 640. The frame is then 560 by 548 and sits at (220, 126).
void AdvancedTransactionDialog::placeFrame() {
  if (!frame_) return;
  const QRect area = rect();
  if (shownExpanded_) {
    frame_->setGeometry(area.adjusted(kExpandedMargin, kExpandedMargin, -kExpandedMargin, -kExpandedMargin));
    return;
  }
  // Expansion can be wanted while the window is too narrow for it. The smaller margin then leaves
  // the form more room: at a width of 500 it gets 468 pixels instead of 380.
  const int sideMargin = expanded_ ? kExpandedMargin : kCompactSideMargin;
  const int verticalMargin = expanded_ ? kExpandedMargin : kCompactVerticalMargin;
  const int width = std::max(0, std::min(kTransactionDialogCompactWidth, area.width() - 2 * sideMargin));
  const int formHeight = form_ ? form_->sizeHint().height() : 400;
  // The 24 added to the toggle stands for the 12 pixel margins above and below its row; the 24 in
  // the next sum is the bottom margin under the form.
  const int chrome = (header_ ? header_->sizeHint().height() : 56) + (toggle_ ? toggle_->sizeHint().height() + 24 : 64);
  const int wanted = chrome + formHeight + 24 + 4;
  const int height = std::max(0, std::min(wanted, area.height() - 2 * verticalMargin));
  frame_->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

void AdvancedTransactionDialog::markClosed() { closed_ = true; }

void AdvancedTransactionDialog::switchType(bool isBank) {
  if (isBank == isBank_) return;
  // Looks at the type being switched to, not the current one, because the side panel will show
  // that type's portal.
  const bool hasContent = (isBank ? bankPortal_.portalUrl : ccPortal_.portalUrl).has_value() || aiEnabled_;
  const bool wide = windowWidth() >= kTransactionDialogWideWidth;
  isBank_ = isBank;
  // Here the wish to expand is dropped for good, unlike in a narrowed window, where expanded_
  // stays set.
  if (!(hasContent && wide)) expanded_ = false;
  makeForm();
  rebuild(true);
}

void AdvancedTransactionDialog::toggleExpanded() {
  const PortalInfo& portal = isBank_ ? bankPortal_ : ccPortal_;
  PortalExpandRequest request;
  request.isBank = isBank_;
  request.institutionId = portal.institutionId;
  request.portalName = portal.institutionName.value_or(QStringLiteral("Institution Portal"));
  request.trusted = portal.isTrusted;
  request.portalUrl = portal.portalUrl;
  request.isExpanded = expanded_;
  QPointer<AdvancedTransactionDialog> self(this);
  // The expansion flips in the callback and not here, so a refused request changes nothing. The
  // dialog may also have closed before the answer comes, which is why closed_ is tested along with
  // self.
  handlePortalExpand(this, request, [self](PortalExpandResult result) {
    if (!self || self->closed_ || !result.proceed) return;
    self->expanded_ = !self->expanded_;
    // Remembered in the loaded portal, so the next request from this dialog already carries the
    // trust.
    if (result.trustedBank) self->bankPortal_.isTrusted = true;
    if (result.trustedCc) self->ccPortal_.isTrusted = true;
    self->rebuild(true);
  });
}

void AdvancedTransactionDialog::fillForm(const ParsedRecord& record) {
  if (form_) form_->fillFrom(record);
}

void AdvancedTransactionDialog::close() {
  if (closed_) return;
  // Set before finishing the overlay, so a second call while it is closing returns at once.
  closed_ = true;
  // Inside an overlay the overlay ends the dialog and its finished signal reaches the opener's
  // onClosed; a dialog used without one deletes itself.
  if (ModalOverlay* overlay = ModalOverlay::enclosing(this))
    overlay->finish();
  else
    deleteLater();
}

// done gets an error text when the save failed and nullopt when it succeeded.
void AdvancedTransactionDialog::saveBank(BankFormData input, std::function<void(std::optional<QString>)> done) {
  AppSession* session = AppSession::current();
  if (!session) return done(QStringLiteral("No open database"));
  QPointer<AdvancedTransactionDialog> self(this);
  saveBankTransaction(session->databasePtr(), std::move(input), std::make_shared<DialogPrompts>(this),
                      [self, done](TransactionSaveOutcome outcome) {
                        // On failure the draft and the dialog stay as they are, so the input can
                        // be corrected and saved again.
                        if (!outcome.saved) return done(outcome.error);
                        // The record is stored by now, so the draft is cleared even if the dialog
                        // has meanwhile gone.
                        TransactionDraft::clearBank();
                        if (!self) return;
                        // The form is told before close, because it writes its input to the draft
                        // when it is destroyed.
                        if (self->form_) self->form_->markSaved();
                        done(std::nullopt);
                        self->close();
                      });
}

void AdvancedTransactionDialog::saveCc(CcFormData input, std::function<void(std::optional<QString>)> done) {
  AppSession* session = AppSession::current();
  if (!session) return done(QStringLiteral("No open database"));
  QPointer<AdvancedTransactionDialog> self(this);
  // Follows the order of saveBank, and also hands over startCheckpoint, which is an empty function
  // until registerTransactionScreens has set it.
  saveCcChargeTransaction(session->databasePtr(), std::move(input), std::make_shared<DialogPrompts>(this),
                          transactionServices().startCheckpoint, [self, done](TransactionSaveOutcome outcome) {
                            if (!outcome.saved) return done(outcome.error);
                            TransactionDraft::clearCc();
                            if (!self) return;
                            if (self->form_) self->form_->markSaved();
                            done(std::nullopt);
                            self->close();
                          });
}

AdvancedTransactionDialog* showAdvancedTransactionDialog(QWidget* context, std::function<void()> onClosed,
                                                         const QString& routeName) {
  auto* dialog = new AdvancedTransactionDialog;
  // Over the whole window: the dialog draws its scrim and places its frame,
  // which may fill all but 16 pixels of the window.
  OverlayOptions o;
  o.placement = OverlayPlacement::Fill;
  o.barrierDismissible = false;
  o.escapeDismisses = true;
  ModalOverlay* overlay = ModalOverlay::open(context, dialog, o);
  // The overlay's own surface must not paint, or it would cover the window behind the dialog's
  // translucent scrim.
  overlay->surface()->setStyleSheet(QStringLiteral("QFrame#cwSurface { background: transparent; }"));
  QPointer<AdvancedTransactionDialog> alive(dialog);
  // Reached by close() and by Escape alike. Escape does not pass through close(), so the dialog
  // has to be marked closed here for pending saves and expand requests to notice.
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [onClosed, alive](const QVariant&) {
    if (alive) alive->markClosed();
    if (onClosed) onClosed();
  });
  reportNamedOverlay(overlay, routeName);
  return dialog;
}

void registerTransactionScreens(TransactionServices services) {
  transactionServices() = std::move(services);
  registerTransactionOpeners();
  TransactionDraft::clearAtLock();
  // The expense dialog has its own argument type, copied here field by field. cardId stays empty,
  // since makeExpenseRightPanel builds the bank variant.
  expenseRightPanelFactory() = [](const ExpenseRightPanelArgs& a) {
    RightPanelArgs args;
    args.portalUrl = a.portalUrl;
    args.showAi = a.showAi;
    args.portalName = a.portalName;
    args.bankAccountId = a.bankAccountId;
    args.onFill = a.onFill;
    return makeExpenseRightPanel(args);
  };
}

void registerTransactionOpeners() {
  ScreenRegistry::registerOpener(QStringLiteral("AdvancedTransactionDialog"),
                                 [](QWidget* context, const QVariantMap& values) {
                                   // A missing "routeName" value turns into an empty string, the
                                   // same as the parameter's default.
                                   showAdvancedTransactionDialog(context, {}, values.value(QStringLiteral("routeName")).toString());
                                 });
}

}  // namespace cw
