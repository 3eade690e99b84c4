/*
 * Lists a card's reward rates and lets the user add, edit and remove them, for a stored card or
 * for one whose rates are still held in memory. RewardRatesFrame supplies the header, the list and
 * the form handling; the two screens derived from it fill the list in render() and supply the
 * rates. In a dialog the form replaces the list inside the same frame, while on a page it opens as
 * a separate sheet. The stored variant redraws when its database watch reports, the in-memory
 * variant after each change to its own vector.
 */
#include "features/credit_cards/ui/manage_reward_rates_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/credit_cards/ui/components/reward_rate_rows.h"
#include "features/credit_cards/ui/rewards_by_category_screen.h"
#include "core/utils/reward_rate_format.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kRatesListMaxWidth = 700;

// Throws instead of returning null when the app is locked. The callers run it inside
// runReportingErrors(), since the session may have ended between opening a form and saving it.
AppDatabase& openRatesDatabase() {
  if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("No open session"));
  return AppSession::current()->database();
}

// The list column, centred and at most 700 wide on a page.
QWidget* centredRates(QWidget* column) {
  auto* outer = new QWidget;
  auto* h = new QHBoxLayout(outer);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch();
  column->setMaximumWidth(kRatesListMaxWidth);
  // The column takes the width up to its maximum, and the stretches share what is left: a row of
  // 1000 leaves 150 on either side.
  h->addWidget(column, 100);
  h->addStretch();
  return outer;
}

}  // namespace

// Shared by the whole program and created on first use. ManageRewardRatesScreen reads the
// suggester from it when constructed, so a later registration does not reach screens already open.
RewardRateScreenServices& rewardRateScreenServices() {
  static RewardRateScreenServices services;
  return services;
}

void registerRewardRateScreens(RewardRateScreenServices services) {
  rewardRateScreenServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("ManageRewardRatesScreen"), [](const RouteArgs& a) -> QWidget* {
    return new ManageRewardRatesScreen(a.value(QStringLiteral("cardId")).toString(),
                                       a.value(QStringLiteral("cardName")).toString(),
                                       a.value(QStringLiteral("asDialog")).toBool());
  });
  ScreenRegistry::registerScreen(QStringLiteral("RewardsByCategoryScreen"),
                            [](const RouteArgs&) -> QWidget* { return new RewardsByCategoryScreen; });
}

// ---------------------------------------------------------------------------

RewardRatesFrame::RewardRatesFrame(const QString& cardName, bool asDialog, QWidget* parent)
    : QWidget(parent), title_(cardName + QStringLiteral(" - Rewards")), asDialog_(asDialog) {
  // Built before the header because both layouts take it over: the dialog's header as an action,
  // the page's app bar as its action list.
  actions_ = new QWidget;
  auto* actionRow = new QHBoxLayout(actions_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(0);
  add_ = makeIconButton(MaterialIcon::Add, QStringLiteral("Add reward rate"), asDialog, appColors().onSurface);
  add_->setObjectName(QStringLiteral("addRewardRate"));
  // The lambda calls startAdd() at click time, when the derived screen is complete, so that
  // screen's own version runs.
  connect(add_, &QToolButton::clicked, this, [this] { startAdd(); });
  actionRow->addWidget(add_);

  listHost_ = new QWidget;
  list_ = new QVBoxLayout(listHost_);
  list_->setContentsMargins(16, 12, 16, 16);
  list_->setSpacing(8);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (asDialog) {
    header_ = new FormDialogHeader(title_);
    back_ = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"), true, appColors().onSurface);
    back_->setObjectName(QStringLiteral("rewardFormBack"));
    connect(back_, &QToolButton::clicked, this, &RewardRatesFrame::backToList);
    header_->addLeading(back_);
    header_->addAction(actions_);
    column->addWidget(header_);
    // Page 0 is the list and page 1 the form; showingForm() and backToList() rely on these
    // positions. The stack, the header and the back button are created only for a dialog.
    stack_ = new QStackedWidget;
    stack_->addWidget(makeScrollArea(listHost_));
    auto* formBody = new QWidget;
    formHost_ = new QVBoxLayout(formBody);
    formHost_->setContentsMargins(0, 0, 0, 0);
    formScroll_ = makeScrollArea(formBody);
    stack_->addWidget(formScroll_);
    column->addWidget(stack_, 1);
    // Hides the back button, as the frame starts on the list.
    updateHeader();
  } else {
    column->addWidget(makeScreenAppBar(this, title_, true, {actions_}));
    column->addWidget(makeScrollArea(centredRates(listHost_)), 1);
  }
}

// Inserts just before the last widget, so the add button stays at the right end: adding the link
// button and then its spinner gives link, spinner, add.
void RewardRatesFrame::addHeaderAction(QWidget* w) {
  static_cast<QHBoxLayout*>(actions_->layout())->insertWidget(actions_->layout()->count() - 1, w);
}

// False on a page, which has no stack: forms open there as separate sheets.
bool RewardRatesFrame::showingForm() const { return stack_ && stack_->currentIndex() == 1; }

// The key passed to showEmbeddedForm(), for example "new" or "pending-edit-2"; empty while no form
// is embedded.
QString RewardRatesFrame::formKey() const { return form_ ? form_->objectName() : QString(); }

QString RewardRatesFrame::headerTitle() const { return header_ ? header_->title() : title_; }

// Empties the list and puts the banner back on top, so render() can always add its rows from
// scratch. A row's remove button can lead here during its own click, so the old rows have to
// outlast that handler.
QVBoxLayout* RewardRatesFrame::resetList() {
  clearLayoutLater(list_);
  list_->addWidget(makeRewardRatesBanner());
  return list_;
}

void RewardRatesFrame::addEmptyState(std::function<void()> onAdd) {
  list_->addWidget(new RewardRatesEmptyState(std::move(onAdd)));
  // The stretch keeps the content at the top when the window is taller. The geometry update is
  // needed because the dialog's size hint follows the list.
  list_->addStretch();
  updateGeometry();
}

void RewardRatesFrame::addSummary(const QString& summary) {
  list_->addSpacing(8);
  list_->addWidget(makeAiSummaryBox(summary));
  list_->addStretch();
  updateGeometry();
}

// Puts a form on the stack's second page, replacing one that is already there. It uses header_ and
// formHost_, which exist only in a dialog, so callers check asDialog() first. Any onBack the
// caller has set is overwritten with the return to the list.
void RewardRatesFrame::showEmbeddedForm(AddEditRateOptions options, const QString& key) {
  if (form_) form_->deleteLater();
  // Read before options is moved into the form below. A stored rate or a pending one means
  // editing; neither means adding.
  const bool editing = options.existing || options.pending;
  options.embedded = true;
  QPointer<RewardRatesFrame> self(this);
  options.onBack = [self] {
    if (self) self->backToList();
  };
  form_ = new AddEditRateSheet(std::move(options));
  form_->setObjectName(key);
  formHost_->addWidget(form_);
  header_->setTitle(editing ? QStringLiteral("Edit Reward Rate") : QStringLiteral("Add Reward Rate"));
  stack_->setCurrentIndex(1);
  updateHeader();
  updateGeometry();
}

void RewardRatesFrame::backToList() {
  if (!stack_) return;
  // The form may be the caller (its save button): it goes on the next turn.
  if (form_) {
    form_->hide();
    form_->deleteLater();
    // Cleared at once although deletion waits, so formKey() turns empty and a repeated call does
    // not touch the old form.
    form_ = nullptr;
  }
  header_->setTitle(title_);
  stack_->setCurrentIndex(0);
  updateHeader();
  updateGeometry();
}

// The two are never shown together: the form offers the way back, the list offers its actions.
void RewardRatesFrame::updateHeader() {
  const bool form = showingForm();
  back_->setVisible(form);
  actions_->setVisible(!form);
}

FormRoute* RewardRatesFrame::openFormSheet(AddEditRateOptions options) {
  // The options are held by value because the sheet may be built after this call returns. Whether
  // it is a dialog is decided by openAdaptiveSheet() and passed in here.
  return openAdaptiveSheet(this, [options](bool asDialog) mutable -> QWidget* {
    options.asDialog = asDialog;
    return new AddEditRateSheet(options);
  });
}

// Measures the visible page itself, since both pages sit in scroll areas whose own hints need not
// match their content. Content of 420 x 300 under a header 56 high gives 480 x 380: the width is
// raised to the minimum, and the height is 56 + 300 + 24.
QSize RewardRatesFrame::sizeHint() const {
  if (!asDialog_) return QWidget::sizeHint();
  QWidget* body = showingForm() ? static_cast<QWidget*>(form_) : listHost_;
  const QSize content = body ? body->sizeHint() : QSize(480, 200);
  return {std::max(content.width(), 480), header_->sizeHint().height() + content.height() + 24};
}

// ---------------------------------------------------------------------------

ManageRewardRatesScreen::ManageRewardRatesScreen(QString cardId, QString cardName, bool asDialog,
                                                 std::shared_ptr<CategorySuggester> suggester, QWidget* parent)
    : RewardRatesFrame(cardName, asDialog, parent), cardId_(std::move(cardId)), suggester_(std::move(suggester)) {
  setObjectName(QStringLiteral("ManageRewardRatesScreen"));
  if (!suggester_) suggester_ = rewardRateScreenServices().suggester;
  if (!suggester_) suggester_ = std::make_shared<NotConfiguredCategorySuggester>();
  autoLink_ = makeIconButton(MaterialIcon::AutoAwesome, QStringLiteral("Auto-link categories with AI"), asDialog,
                             appColors().onSurface);
  autoLink_->setObjectName(QStringLiteral("autoLinkRates"));
  connect(autoLink_, &QToolButton::clicked, this, &ManageRewardRatesScreen::autoLink);
  addHeaderAction(autoLink_);
  linkSpinner_ = new BusySpinner(20, appColors().primary);
  linkSpinner_->setObjectName(QStringLiteral("autoLinkProgress"));
  linkSpinner_->hide();
  addHeaderAction(linkSpinner_);

  // Draws the empty state first, so the screen has content before the watch delivers rates, and
  // also when the app is locked and no watch is started.
  render();
  if (AppSession::isUnlocked()) {
    QPointer<ManageRewardRatesScreen> self(this);
    // Stored rates enter the screen only through this watch. Adding, editing and removing write to
    // the database and do not touch rates_, so there is no second copy to keep in step.
    watch_ = creditCardsDao(AppSession::current()->database())
                 .watchRewardRatesForCard(cardId_, [self](const std::vector<CcRewardRateRow>& rates) {
                   if (!self) return;
                   self->rates_ = rates;
                   self->render();
                 });
  }
}

void ManageRewardRatesScreen::render() {
  // With no rates there is nothing to link, so the button is disabled. linking_ is applied here as
  // well, because a list update during a run must keep the spinner visible.
  autoLink_->setEnabled(!rates_.empty());
  autoLink_->setVisible(!linking_);
  linkSpinner_->setVisible(linking_);
  QVBoxLayout* list = resetList();
  if (rates_.empty()) {
    addEmptyState([this] { startAdd(); });
    return;
  }
  for (const CcRewardRateRow& rate : rates_)
    list->addWidget(new RateRow(
        rate, [this, rate] { startEdit(rate); }, [this, rate] { confirmRemove(rate); }));
  addSummary(rewardRatesSummary(rates_));
}

// Options shared by adding and editing: an empty rate leaves existing unset, which makes the form
// an add form.
AddEditRateOptions ManageRewardRatesScreen::formOptions(const std::optional<CcRewardRateRow>& rate) {
  AddEditRateOptions o;
  o.cardId = cardId_;
  o.existing = rate;
  QPointer<ManageRewardRatesScreen> self(this);
  const QString cardId = cardId_;
  // Edits do not rebuild the card's rewards note by themselves.
  o.onSaved = [self, cardId] {
    runReportingErrors(self, QStringLiteral("Error updating rewards note"), QStringLiteral("Error"),
                       [&] { creditCardsDao(openRatesDatabase()).regenerateRewardsNote(cardId); });
  };
  return o;
}

void ManageRewardRatesScreen::startAdd() {
  if (asDialog()) showEmbeddedForm(formOptions(std::nullopt), QStringLiteral("new"));
  else openFormSheet(formOptions(std::nullopt));
}

void ManageRewardRatesScreen::startEdit(const CcRewardRateRow& rate) {
  // The rate's id serves as the form key, so formKey() tells which rate is being edited.
  if (asDialog()) showEmbeddedForm(formOptions(rate), rate.id);
  else openFormSheet(formOptions(rate));
}

// Asks first and returns the overlay. The ids are copied because the answer comes later, when rate
// may no longer exist; a "no", or a screen that has closed, changes nothing.
ModalOverlay* ManageRewardRatesScreen::confirmRemove(const CcRewardRateRow& rate) {
  QPointer<ManageRewardRatesScreen> self(this);
  const QString id = rate.id;
  const QString cardId = cardId_;
  return showConfirmDialog(this, QStringLiteral("Remove reward rate?"),
                           rewardSummaryText(rate.rewardPercent, rate.rewardUnit, rewardRateLabel(rate)),
                           QStringLiteral("Remove"), [self, id, cardId](bool yes) {
                             if (!yes || !self) return;
                             runReportingErrors(self, QStringLiteral("Error removing reward rate"),
                                                QStringLiteral("Error removing reward rate"), [&] {
                                                  CreditCardsDao& cards = creditCardsDao(openRatesDatabase());
                                                  // The removal must come before the note is rebuilt,
                                                  // or the note would still count this rate. If the
                                                  // removal throws, the rebuild is skipped and the
                                                  // error is reported once.
                                                  cards.softDeleteRewardRate(id);
                                                  cards.regenerateRewardsNote(cardId);
                                                });
                           });
}

// running_ blocks a second run from the click until the closing message. linking_ covers only the
// span reported as busy and merely swaps the button for the spinner, so it cannot replace
// running_.
void ManageRewardRatesScreen::autoLink() {
  if (running_ || !AppSession::isUnlocked()) return;
  running_ = true;
  QPointer<ManageRewardRatesScreen> self(this);
  RewardAutoLink::start(this, AppSession::current()->database(), suggester_, cardId_, rates_,
                        {[self](bool busy) {
                           if (!self) return;
                           self->linking_ = busy;
                           self->autoLink_->setVisible(!busy);
                           self->linkSpinner_->setVisible(busy);
                         },
                         // Every run ends with a message.
                         [self](const QString& message) {
                           if (!self) return;
                           // Reset here and not when busy ends, so a new run cannot start before
                           // the previous one has reported its result.
                           self->running_ = false;
                           showSnackbar(self, message);
                         }});
}

// ---------------------------------------------------------------------------

PendingRatesOverviewScreen::PendingRatesOverviewScreen(const QString& cardName, std::vector<PendingRewardRate> rates,
                                                       OnChanged onChanged, bool asDialog, QWidget* parent)
    : RewardRatesFrame(cardName.isEmpty() ? QStringLiteral("New Card") : cardName, asDialog, parent),
      rates_(std::move(rates)),
      onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("PendingRatesOverviewScreen"));
  // The first draw goes straight to render(), not through changed(), so onChanged_ is not told
  // about the rates it has just supplied.
  render();
}

void PendingRatesOverviewScreen::render() {
  QVBoxLayout* list = resetList();
  if (rates_.empty()) {
    addEmptyState([this] { startAdd(); });
    return;
  }
  // Rows refer to their rate by position. That holds because each change redraws the list: after
  // removing index 0 of three, the former index 1 becomes 0 and gets a new row with that number.
  for (int i = 0; i < int(rates_.size()); ++i)
    list->addWidget(new PendingRateRow(
        rates_[i], [this, i] { startEdit(i); }, [this, i] { remove(i); }));
  addSummary(rewardRatesSummary(rates_));
}

// Every change to rates_ ends here: redraw first, then hand the owner a full copy, so it can
// replace its list without working out what changed. The callback is optional.
void PendingRatesOverviewScreen::changed() {
  render();
  if (onChanged_) onChanged_(std::vector<PendingRewardRate>(rates_));
}

void PendingRatesOverviewScreen::startAdd() {
  QPointer<PendingRatesOverviewScreen> self(this);
  AddEditRateOptions o;
  o.onPendingAdd = [self](const PendingRewardRate& r) {
    if (self) self->add(r);
  };
  if (asDialog()) {
    // Forgets an earlier edit. Otherwise an update from this form would overwrite the rate that
    // was edited last.
    editingIndex_.reset();
    o.onPendingUpdate = [self](const PendingRewardRate& r) {
      if (self) self->update(r);
    };
    showEmbeddedForm(std::move(o), QStringLiteral("pending-add"));
  } else {
    openFormSheet(std::move(o));
  }
}

// Opens the form on a copy of the rate, so nothing in rates_ changes until the form reports back.
// An index outside the list is ignored.
void PendingRatesOverviewScreen::startEdit(int index) {
  if (index < 0 || index >= int(rates_.size())) return;
  QPointer<PendingRatesOverviewScreen> self(this);
  AddEditRateOptions o;
  o.pending = rates_[index];
  if (asDialog()) {
    // The dialog holds one embedded form at a time, so a single member is enough to remember its
    // target. A sheet carries the index in its own callback instead, below.
    editingIndex_ = index;
    o.onPendingAdd = [self](const PendingRewardRate& r) {
      if (self) self->add(r);
    };
    o.onPendingUpdate = [self](const PendingRewardRate& r) {
      if (self) self->update(r);
    };
    showEmbeddedForm(std::move(o), QStringLiteral("pending-edit-%1").arg(index));
  } else {
    o.onPendingUpdate = [self, index](const PendingRewardRate& r) {
      if (self) self->replaceAt(index, r);
    };
    openFormSheet(std::move(o));
  }
}

void PendingRatesOverviewScreen::add(const PendingRewardRate& rate) {
  rates_.push_back(rate);
  changed();
}

// Does nothing unless startEdit() has set a target in the dialog; the bounds check is left to
// replaceAt().
void PendingRatesOverviewScreen::update(const PendingRewardRate& rate) {
  if (!editingIndex_) return;
  replaceAt(*editingIndex_, rate);
}

void PendingRatesOverviewScreen::replaceAt(int index, const PendingRewardRate& rate) {
  // The index was taken when the form opened, and the list may have become shorter since. An index
  // that no longer exists drops the update without a redraw or a call to onChanged_.
  if (index < 0 || index >= int(rates_.size())) return;
  rates_[index] = rate;
  changed();
}

void PendingRatesOverviewScreen::remove(int index) {
  if (index < 0 || index >= int(rates_.size())) return;
  // The following rates move down by one, so the rows need the new numbers that changed() gives
  // them.
  rates_.erase(rates_.begin() + index);
  changed();
}

}  // namespace cw
