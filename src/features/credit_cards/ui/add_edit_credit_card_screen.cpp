/*
 * Shows the credit card form for three uses: adding a card, editing a stored one, and configuring
 * a draft that is handed to a callback instead of the database. Picked values go through callbacks
 * into `state_.input` and are redrawn from there, while typed texts stay in the body's fields
 * until `currentInput` merges the two. `save` validates that merged input, then either hands the
 * draft back or writes the card and closes the screen. Reward rates of a new card wait in
 * `state_.pendingRates` and are inserted together with it.
 */
#include "features/accounts/bank_account_form_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "features/credit_cards/ui/cc_education_screen.h"
#include "features/credit_cards/ui/manage_reward_rates_screen.h"
#include "shared/services/institution_loader_service.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"

namespace cw {

namespace {

const QString kCardSaveError = QStringLiteral("Error saving card");

}  // namespace

// The order matters: the state is filled first, the body is built and given its texts, the shell
// is built around the body, and only then can `redraw` use `body_` and the size functions use
// `shell_`.
AddEditCreditCardScreen::AddEditCreditCardScreen(AddEditCreditCardOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("AddEditCreditCardScreen"));
  // A reference into `state_`, so the stored card or the prefilled options land directly in the
  // form's state.
  CardFormInput& in = state_.input;
  if (isEdit()) {
    in = cardFormInputFrom(*options_.card);
    state_.showAdvanced = advancedStartsOpen(*options_.card);
  } else {
    const AddEditCreditCardOptions& o = options_;
    if (o.prefillName) in.name = *o.prefillName;
    in.institutionId = o.prefillInstitutionId;
    in.aprPercent = o.prefillApr;
    in.dueDay = o.prefillDueDay;
    in.statementDay = o.prefillStatementDay;
    if (o.prefillLastFour) in.lastFour = *o.prefillLastFour;
    in.cardNetwork = o.prefillCardNetwork;
    if (o.prefillCreditLimit) in.creditLimitText = ThousandsInputFormatter::format(*o.prefillCreditLimit);
    if (o.prefillBalanceOwed) in.balanceOwedText = ThousandsInputFormatter::format(*o.prefillBalanceOwed);
    if (o.prefillRewards) state_.pendingRates = *o.prefillRewards;
  }

  CardFormBody::Mode mode{showAsEdit(), isConfiguring(), options_.card};
  mode.askBalanceOwed = isConfiguring() && options_.askBalanceOwed;
  CardFormBodyCallbacks cb;
  // Wraps a one-field setter into a callback that changes `state_.input` and redraws. The generic
  // `value` parameter lets the same wrapper serve numbers, texts and optional values.
  auto set = [this](auto apply) {
    return [this, apply](auto value) {
      apply(state_.input, value);
      redraw();
    };
  };
  cb.aprChanged = set([](CardFormInput& i, std::optional<double> v) { i.aprPercent = v; });
  cb.dueDayChanged = set([](CardFormInput& i, std::optional<int> v) { i.dueDay = v; });
  cb.statementDayChanged = set([](CardFormInput& i, std::optional<int> v) { i.statementDay = v; });
  cb.reminderDaysChanged = set([](CardFormInput& i, int v) { i.reminderDays = v; });
  cb.feeTypeChanged = set([](CardFormInput& i, const QString& v) { i.feeType = v; });
  cb.feeMonthChanged = set([](CardFormInput& i, std::optional<int> v) { i.feeMonth = v; });
  cb.feeDayChanged = set([](CardFormInput& i, std::optional<int> v) { i.feeDay = v; });
  cb.autoPayTypeChanged = set([](CardFormInput& i, const QString& v) { i.autoPayType = v; });
  cb.colorChanged = set([](CardFormInput& i, std::optional<QString> v) { i.cardColor = v; });
  cb.networkChanged = set([](CardFormInput& i, std::optional<QString> v) { i.cardNetwork = v; });
  cb.institutionChanged = [this](std::optional<QString> id) { setInstitution(id); };
  cb.removePendingRate = [this](int index) {
    // An index that no longer fits the list is ignored; with two pending rates only 0 and 1 remove
    // something.
    if (index < 0 || index >= int(state_.pendingRates.size())) return;
    state_.pendingRates.erase(state_.pendingRates.begin() + index);
    redraw();
  };
  cb.toggleAdvanced = [this] {
    state_.showAdvanced = !state_.showAdvanced;
    redraw();
  };
  cb.managePendingRates = [this] { openPendingRatesOverview(); };
  cb.editRewards = [this] {
    // The rates screen is opened by card id, so it needs a stored card. Id and name are copied,
    // which keeps the factory independent of this form's options.
    if (!options_.card) return;
    const QString id = options_.card->id;
    const QString name = options_.card->name;
    openFormAdaptive(this, [id, name](bool asDialog) {
      return new ManageRewardRatesScreen(id, name, asDialog, rewardRateScreenServices().suggester);
    });
  };
  cb.learnInterest = [this] { openInterestScreen(); };
  cb.save = [this] { save(); };
  body_ = new CardFormBody(std::move(mode), std::move(cb));
  // No callback reports typed text, so from here on `state_.input` keeps the starting texts and
  // the fields hold the current ones.
  body_->fillTexts(in);

  FormShellOptions shell;
  shell.asDialog = options_.asDialog;
  shell.body = body_;
  shell.title = title();
  shell.centerTitle = false;
  shell.onSave = [this] { save(); };
  // Closing a draft also delivers it. `handedBack_` tells the shell whether that has already
  // happened, for instance through `save`.
  if (isConfiguring()) {
    shell.handedOver = [this] { return handedBack_; };
    shell.onHandOver = [this] { handBackOnClose(); };
    shell.popWatch = true;
  }
  shell_ = buildFormShell(shell);
  // No layout of its own: a dialog then sizes by the shell's hint, not by
  // the height its scroll area would take for the width.
  shell_->setParent(this);

  // Drawn once before loading, because `loadInstitutions` returns without drawing when the session
  // is locked.
  redraw();
  loadInstitutions();
}

QSize AddEditCreditCardScreen::sizeHint() const { return shell_->sizeHint(); }

// With no layout on this widget, nothing else makes the shell follow its size.
void AddEditCreditCardScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  shell_->setGeometry(rect());
}

// A draft that arrives with a name is presented as an edit, though it has no stored card. This
// affects the look only; `save` chooses between update and insert by `isEdit`.
bool AddEditCreditCardScreen::showAsEdit() const {
  return isEdit() || (isConfiguring() && options_.prefillName && !options_.prefillName->isEmpty());
}

QString AddEditCreditCardScreen::title() const {
  return showAsEdit() ? QStringLiteral("Edit Card") : QStringLiteral("Add Credit Card");
}

// Works on a copy, so reading the fields does not change `state_`. Use this rather than
// `state_.input` wherever typed texts matter.
CardFormInput AddEditCreditCardScreen::currentInput() const {
  CardFormInput in = state_.input;
  body_->readTexts(in);
  return in;
}

void AddEditCreditCardScreen::redraw() { body_->show(state_); }

void AddEditCreditCardScreen::loadInstitutions() {
  if (!AppSession::isUnlocked()) return;
  runReportingErrors(this, QStringLiteral("Error loading institutions"), [&] {
    const InstitutionLoaderResult loaded = InstitutionLoaderService::load(AppSession::current()->database());
    state_.institutions = loaded.institutions;
    state_.recentInstitutions = loaded.recent;
    // The first recent institution is preselected only for a plain add with nothing chosen. An
    // edited card or a draft without an issuer must not silently gain one.
    if (!isEdit() && !isConfiguring() && !state_.input.institutionId && loaded.hasRecent && !loaded.recent.empty())
      state_.input.institutionId = loaded.recent.front().id;
  });
  // Runs after a failed load too, so the form is still drawn with whatever lists it has.
  redraw();
}

// The custom issuer text belongs to the local bank entry, so choosing another institution clears
// it. Clearing the selection leaves the text in place.
void AddEditCreditCardScreen::setInstitution(const std::optional<QString>& id) {
  state_.input.institutionId = id;
  if (id && *id != QLatin1String(kLocalBankInstitutionId)) body_->customIssuerEdit()->clear();
  redraw();
}

void AddEditCreditCardScreen::setPendingRates(std::vector<PendingRewardRate> rates) {
  state_.pendingRates = std::move(rates);
  redraw();
}

void AddEditCreditCardScreen::openPendingRatesOverview() {
  const QString trimmed = body_->nameEdit()->text().trimmed();
  const QString name = trimmed.isEmpty() ? QStringLiteral("New Card") : trimmed;
  const std::vector<PendingRewardRate> rates = state_.pendingRates;
  // The overview works on its own copy of the rates and sends back a whole list, which replaces
  // the old one. The guarded pointer drops that list if this form has been destroyed meanwhile.
  QPointer<AddEditCreditCardScreen> self(this);
  openFormAdaptive(this, [self, name, rates](bool asDialog) {
    return new PendingRatesOverviewScreen(
        name, rates,
        [self](const std::vector<PendingRewardRate>& list) {
          if (self) self->setPendingRates(list);
        },
        asDialog);
  });
}

void AddEditCreditCardScreen::openInterestScreen() {
  const std::optional<double> apr = state_.input.aprPercent;
  openFormAdaptive(this, [apr](bool asDialog) {
    // The form holds a percentage and the education screen is given a fraction: 24 becomes 0.24.
    // Without a rate, none is passed on.
    return new CcEducationScreen(apr ? std::optional<double>(*apr / 100.0) : std::nullopt, asDialog);
  });
}

// Searches only the loaded list, so an id gives no name when the institutions could not be loaded.
std::optional<QString> AddEditCreditCardScreen::institutionName(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const FinancialInstitution& inst : state_.institutions)
    if (inst.id == *id) return inst.name;
  return std::nullopt;
}

void AddEditCreditCardScreen::handBack() {
  // Set before the callback runs, so a close triggered from inside it does not deliver the draft a
  // second time.
  handedBack_ = true;
  const CardFormInput in = currentInput();
  options_.onConfigure(configuredCardFrom(in, institutionName(in.institutionId), state_.pendingRates));
}

// Unlike `save`, closing does not validate: a draft with a name is handed over as it stands, and
// one with a blank name is dropped.
void AddEditCreditCardScreen::handBackOnClose() {
  if (!isConfiguring() || handedBack_) return;
  if (body_->nameEdit()->text().trimmed().isEmpty()) return;
  handBack();
}

// `state_.saving` is what makes `save` ignore a second press, so flag, shell and body are switched
// together.
void AddEditCreditCardScreen::setSaving(bool on) {
  state_.saving = on;
  shell_->setSaving(on);
  redraw();
}

void AddEditCreditCardScreen::save() {
  if (state_.saving) return;
  const CardFormInput in = currentInput();
  // The missing issuer is marked with the other fields, at the first refusal.
  const QString missing = QStringLiteral("Please select an issuer");
  // A draft may go back without an issuer; a card written to the database may not.
  const bool noIssuer = !isConfiguring() && !in.institutionId;
  // An empty text removes the mark left by an earlier attempt.
  body_->showIssuerError(noIssuer ? missing : QString());
  // Field errors stop here first, so the issuer message below appears only when the body's own
  // checks pass.
  if (!body_->validate()) return;
  if (isConfiguring()) {
    if (!handedBack_) handBack();
    closeScreen(this);
    return;
  }
  if (noIssuer) {
    Snackbar::show(this, missing, 4000);
    return;
  }
  if (const auto refusal = fixedAutoPayRefusal(in)) {
    Snackbar::show(this, *refusal, 4000);
    return;
  }
  // Checked before `setSaving(true)`, so leaving here cannot lock the form in its saving state.
  if (!AppSession::isUnlocked()) return;
  setSaving(true);
  // The screen may be destroyed before the guarded call returns, so `self` is tested before any
  // member is touched again.
  QPointer<AddEditCreditCardScreen> self(this);
  const bool saved = runReportingErrors(this, kCardSaveError, [&] {
    AppDatabase& db = AppSession::current()->database();
    // An edit writes only the card's own fields; its rates are managed on their own screen.
    // Pending rates go in with a new card.
    if (isEdit())
      updateCardFromForm(db, options_.card->id, in);
    else
      insertCardWithRates(db, in, state_.pendingRates);
  });
  if (!self) return;
  setSaving(false);
  // After a failed write the form stays open with its entries, ready for another attempt.
  if (saved) closeScreen(this);
}

void openCreditCardForm(QWidget* context, AddEditCreditCardOptions options) {
  openFormAdaptive(context, [options = std::move(options)](bool asDialog) {
    // The lambda's captured options are const, so a copy is made to set `asDialog`, which replaces
    // whatever the caller had put there.
    AddEditCreditCardOptions o = options;
    o.asDialog = asDialog;
    return new AddEditCreditCardScreen(std::move(o));
  });
}

}  // namespace cw
