/*
 * Builds the form for one card and keeps the state behind it. Edits from the two field groups
 * arrive in change(), which alters choices_ and has refresh() redraw from it, while typed text
 * stays in the fields until texts() collects it. submit() hands the finished draft to the route,
 * whereas setupRewards() stores the card first because the rates need an id. That id lives in
 * written_, which the handler connected by watchClose() shares, so an abandoned add can still be
 * archived when the route finishes.
 */
#include "features/onboarding/ui/step7_credit_cards/components/card_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <utility>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/onboarding/step7_credit_cards/credit_cards_handler.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step7_credit_cards/components/card_fields.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Kept behind a shared_ptr so that the close handler can hold it without holding the sheet. For an
// add, id stays empty until setupRewards() stores the card and is emptied again when that card is
// archived.
struct CardSheet::Written {
  bool isEdit = false;
  std::optional<QString> id;
};

// Members are initialised in the order they are declared, options_ before isEdit_, so isEdit_ must
// test options_: the parameter has been moved from by then.
CardSheet::CardSheet(Options options, bool asDialog, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), isEdit_(options_.draft.has_value()) {
  setObjectName(QStringLiteral("cardSheet"));
  choices_ = initialCardChoices(options_.draft, options_.defaultInstitutionId);
  showAdvanced_ = advancedShownInitially(options_.draft);
  // An edit starts with the id of its draft, so setting up rewards updates that card instead of
  // storing a second one.
  written_ = std::make_shared<Written>(Written{isEdit_, options_.draft ? options_.draft->id : std::nullopt});
  const auto onChange = [this](const std::function<void(CardChoices&)>& edit) { change(edit); };

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  basic_ = new CardBasicFields(onChange);
  column->addWidget(basic_);
  toggle_ = makeButton(QString(), ButtonVariant::Outlined);
  toggle_->setObjectName(QStringLiteral("advancedToggle"));
  connect(toggle_, &QPushButton::clicked, this, [this] { setAdvancedShown(!showAdvanced_); });
  column->addWidget(toggle_);
  advancedBox_ = new QWidget;
  auto* adv = new QVBoxLayout(advancedBox_);
  adv->setContentsMargins(0, 0, 0, 0);
  adv->setSpacing(12);
  adv->addWidget(makeDivider());
  advanced_ = new CardAdvancedFields(onChange);
  adv->addWidget(advanced_);
  column->addWidget(advancedBox_);
  rewards_ = makeButton(QString(), ButtonVariant::Outlined);
  rewards_->setObjectName(QStringLiteral("setupRewards"));
  connect(rewards_, &QPushButton::clicked, this, &CardSheet::setupRewards);
  column->addWidget(rewards_);
  column->addStretch();

  auto* actions = new QWidget;
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(24, 12, 24, 16);
  row->setSpacing(12);
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Outlined);
  cancel_->setObjectName(QStringLiteral("cardCancel"));
  connect(cancel_, &QPushButton::clicked, this, &CardSheet::cancelAndCleanup);
  row->addWidget(cancel_, 1);
  submit_ = makeButton(isEdit_ ? QStringLiteral("Save") : QStringLiteral("Add Card"), ButtonVariant::Filled);
  submit_->setObjectName(QStringLiteral("cardSubmit"));
  connect(submit_, &QPushButton::clicked, this, &CardSheet::submit);
  row->addWidget(submit_, 1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new FormDialogShell(isEdit_ ? QStringLiteral("Edit Card") : QStringLiteral("Add Credit Card"), body,
                                       actions, asDialog ? QMargins(24, 16, 24, 16) : QMargins(20, 12, 20, 12)));

  // Start texts are written once, here. refresh() passes on choices and never calls writeTexts(),
  // so a later redraw does not put the start texts back over what was typed.
  const CardTexts initial = initialCardTexts(options_.draft);
  basic_->writeTexts(initial);
  advanced_->writeTexts(initial);
  refresh();
  basic_->nameField()->edit()->setFocus();
  // The frame may exist only after the first show.
  QTimer::singleShot(0, this, &CardSheet::watchClose);
}

// The lambda keeps its own Options and copies them for each sheet, so running the builder again
// starts from the same values.
FormBuilder CardSheet::builder(Options options) {
  return [options = std::move(options)](bool asDialog) -> QWidget* { return new CardSheet(options, asDialog); };
}

std::optional<QString> CardSheet::presavedId() const { return written_->id; }

// Only the box is hidden; its fields keep their contents, and texts() still reads them into the
// draft.
void CardSheet::setAdvancedShown(bool shown) {
  showAdvanced_ = shown;
  refresh();
}

// The edit is applied before the redraw, so both groups draw the same, already changed choices.
void CardSheet::change(const std::function<void(CardChoices&)>& edit) {
  edit(choices_);
  refresh();
}

// Has to run after every change to choices_, showAdvanced_, savingRewards_ or the stored id, since
// nothing else brings the widgets in line with them.
void CardSheet::refresh() {
  const ColorScheme& c = appColors();
  basic_->show(choices_, options_.institutions);
  advanced_->show(choices_);
  advancedBox_->setVisible(showAdvanced_);
  toggle_->setText(showAdvanced_ ? QStringLiteral("Hide advanced options") : QStringLiteral("Advanced options"));
  toggle_->setIcon(materialIcon(showAdvanced_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, c.primary));
  const bool configured = written_->id.has_value();
  rewards_->setText(configured ? QStringLiteral("Rewards configured - manage")
                               : QStringLiteral("Set up reward rates (optional)"));
  setButtonVariant(rewards_, configured ? ButtonVariant::Tonal : ButtonVariant::Outlined);
  rewards_->setIcon(materialIcon(configured ? MaterialIcon::Star : MaterialIcon::StarBorder, c.primary));
  rewards_->setEnabled(!savingRewards_);
}

CardTexts CardSheet::texts() const {
  CardTexts t;
  basic_->readTexts(t);
  advanced_->readTexts(t);
  return t;
}

// The advanced check stands left of && so that it runs even when the basic one failed. With a
// missing name and a bad APR, both groups get to show their messages in one pass; the other order
// would stop at the name.
bool CardSheet::validate() {
  bool ok = basic_->validate(choices_);
  // Hidden advanced fields are read but not checked.
  if (showAdvanced_) ok = advanced_->validate(choices_) && ok;
  return ok;
}

// Does not validate; submit() and setupRewards() do that before they call it. The stored id goes
// along, which lets the receiver tell a card that is already stored from a new one.
CcDraft CardSheet::currentDraft() const {
  return readCardDraft(texts(), choices_, options_.institutions, written_->id);
}

// Writes nothing itself. The draft makes the route's result valid, and that is what keeps the
// close handler from archiving a card stored for its rewards.
void CardSheet::submit() {
  if (!validate()) return;
  if (FormRoute* route = FormRoute::of(this)) route->close(QVariant::fromValue(currentDraft()));
}

void CardSheet::setupRewards() {
  if (savingRewards_ || !validate()) return;
  savingRewards_ = true;
  refresh();
  try {
    const CcDraft draft = currentDraft();
    AppDatabase& db = sessionDatabaseOrThrow();
    // The first press on an add stores the card and remembers the id; a second press finds the id
    // and updates the same card, so repeated visits make no duplicates.
    if (written_->id) updatePresavedCard(db, *written_->id, draft);
    else written_->id = presaveCard(db, draft);
    // Cleared before the rates screen opens, so that the button is enabled again and already shows
    // the configured state for the new id.
    savingRewards_ = false;
    refresh();
    const RewardRatesScreen screen = options_.rewardRatesScreen;
    const QString id = *written_->id;
    const QString name = draft.name;
    // The sheet may be gone by the time the rates screen closes; the guarded pointer is then null
    // and the redraw is skipped.
    QPointer<CardSheet> self(this);
    // Below the dialog width a page would open beneath this sheet: a full-height sheet goes over it.
    openFormDialogOrSheet(
        this,
        [screen, id, name](bool asDialog) -> QWidget* {
          if (screen) return screen(id, name);
          return ScreenRegistry::buildScreen(QStringLiteral("ManageRewardRatesScreen"),
                                        {{QStringLiteral("cardId"), id},
                                         {QStringLiteral("cardName"), name},
                                         {QStringLiteral("asDialog"), asDialog}});
        },
        kFormDialogBreakpoint, kFormDialogMaxWidth,
        [self](const QVariant&) {
          if (self) self->refresh();
        });
  } catch (const std::exception& e) {
    // If storing threw, the id was never assigned, so the next press tries to store again. The
    // flag must be reset here too, or the button would stay disabled.
    AppErrorLogger::log(QStringLiteral("Error saving card for rewards"), e);
    savingRewards_ = false;
    refresh();
    showSnackbar(this, QStringLiteral("Error: ") + errorMessage(e));
  }
}

void CardSheet::cancelAndCleanup() {
  // The close watch archives a card the reward set-up wrote while adding.
  if (FormRoute* route = FormRoute::of(this)) route->close();
}

// Second chance for the watch, next to the timer started in the constructor: whichever call first
// finds a route makes the connection.
void CardSheet::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  watchClose();
}

// watching_ is set only once a route was found. A call that comes too early changes nothing and a
// later one can still succeed, while a repeated show cannot connect twice.
void CardSheet::watchClose() {
  if (watching_) return;
  FormRoute* route = FormRoute::of(this);
  if (!route) return;
  watching_ = true;
  // Taken now, because the handler has the route as its context and may run after the sheet is
  // destroyed; it therefore captures the window and written_, not this.
  QPointer<QWidget> window(this->window());
  // Every close without a card (Cancel, Escape, a press outside, the header's
  // close) leaves no card of an add behind.
  connect(route, &FormRoute::finished, route, [written = written_, window](const QVariant& result) {
    // Three cases leave the card alone: a valid result means it was saved, an edited card existed
    // before the sheet opened, and without an id nothing was stored.
    if (result.isValid() || written->isEdit || !written->id) return;
    // The id is cleared before archiving, so a second finished signal would find none and archive
    // nothing.
    const QString id = *std::exchange(written->id, std::nullopt);
    runReportingErrors(window, QStringLiteral("Error archiving card"), QStringLiteral("Error removing card"),
                       [&] { archivePresavedCard(sessionDatabaseOrThrow(), id); });
  });
}

}  // namespace cw
