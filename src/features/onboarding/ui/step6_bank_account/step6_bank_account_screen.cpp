/*
 * Runs the bank account step: stored accounts as cards, a form for the next one, a status line and
 * the Continue control. The view model holds the drafts, while this screen keeps the form's
 * choices in choices_. Changes to the drafts, the choices, the name, the balance or the notes lead
 * to rebuild(), which brings cards, form and messages in line with the view model. Cards report
 * edits and removal through callbacks that turn the card into a draft index, so the column must
 * keep the order of the drafts.
 */
#include "features/onboarding/ui/step6_bank_account/step6_bank_account_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "features/onboarding/step6_bank_account/bank_account_view_model.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_card.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "features/onboarding/ui/step6_bank_account/components/entry_form.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kAddLogContext = QStringLiteral("Error presaving bank account");
const QString kAccountError = QStringLiteral("Error saving account");

}  // namespace

Step6BankAccountScreen::Step6BankAccountScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("step6BankAccountScreen"));
  setAutoFillBackground(true);
  vm_ = new BankAccountViewModel(sessionDatabaseOrNull(), onboardingServices().provider, this);

  frame_ = new DataEntryStepFrame(dataEntryStep(DataEntryStep::bankAccounts));
  QVBoxLayout* content = frame_->content();
  content->addWidget(makeWrappedLabel(QStringLiteral("Enter your current balance for each account - this becomes your "
                                                     "starting point for True Available Balance. Add up to 4 here; you "
                                                     "can add more later in Settings."),
                                      TextRole::BodyMedium, true));
  cardsColumn_ = new QVBoxLayout;
  cardsColumn_->setSpacing(12);
  content->addLayout(cardsColumn_);

  form_ = new EntryForm;
  content->addWidget(form_);
  AccountFields* fields = form_->fields();
  // The choices are copied here because add() builds the draft from choices_ and takes just the
  // texts from the fields.
  connect(fields, &AccountFields::choicesChanged, this, [this](const AccountChoices& c) {
    choices_ = c;
    rebuild();
  });
  for (QLineEdit* edit : {fields->nameField()->edit(), fields->balanceField()->edit()})
    connect(edit, &QLineEdit::textChanged, this, &Step6BankAccountScreen::rebuild);
  connect(fields->notesField()->edit(), &QPlainTextEdit::textChanged, this, &Step6BankAccountScreen::rebuild);
  addButton_ = makeButton(QStringLiteral("Add Another Account"), ButtonVariant::Outlined);
  addButton_->setObjectName(QStringLiteral("addAccount"));
  addButton_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(addButton_, &QPushButton::clicked, this, [this] { add(); });
  content->addWidget(addButton_);
  status_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  status_->setObjectName(QStringLiteral("statusLine"));
  content->addWidget(status_);

  connect(frame_, &DataEntryStepFrame::continueRequested, this, &Step6BankAccountScreen::continuePressed);
  maxReached_ = makeLabel(QStringLiteral("Maximum of 4 accounts reached."), TextRole::BodySmall, true);
  maxReached_->setObjectName(QStringLiteral("maxReached"));
  maxReached_->setAlignment(Qt::AlignHCenter);
  frame_->footer()->addWidget(maxReached_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame_);
  connect(vm_, &BankAccountViewModel::changed, this, &Step6BankAccountScreen::rebuild);
  rebuild();
  // Loaded once the page is in the window, so a failure can be said over it.
  QTimer::singleShot(0, this, &Step6BankAccountScreen::load);
}

void Step6BankAccountScreen::load() {
  // Each load on its own: the form stays usable with whatever did load.
  const QString loadLog = QStringLiteral("Error loading bank accounts");
  runReportingErrors(this, loadLog, QStringLiteral("Error"), [this] { vm_->loadInstitutions(); });
  runReportingErrors(this, loadLog, QStringLiteral("Error"), [this] { vm_->loadDrafts(); });
  const auto drafts = vm_->drafts();
  // Starts the form at the bank of the last stored draft, unless a bank is already chosen. With
  // drafts at bank A and then bank B, the form opens on B.
  if (!choices_.institutionId && !drafts.empty()) {
    choices_.institutionId = drafts.back().institutionId;
    form_->fields()->setChoices(choices_);
  }
  rebuild();
}

// Reads the order from the layout, since cards_ is a hash and has none.
std::vector<AccountCard*> Step6BankAccountScreen::cards() const {
  std::vector<AccountCard*> list;
  for (int i = 0; i < cardsColumn_->count(); ++i)
    if (auto* card = qobject_cast<AccountCard*>(cardsColumn_->itemAt(i)->widget())) list.push_back(card);
  return list;
}

// Matches cards to drafts by key. Cards still needed move from cards_ to kept, so what remains in
// cards_ after the loop has lost its draft. With drafts a, b, c and b removed, a and c are taken
// over, c moves to position 1 and is drawn as number 2 of 2, and b's card is dropped.
void Step6BankAccountScreen::syncCards() {
  const auto drafts = vm_->drafts();
  QHash<QString, AccountCard*> kept;
  for (int i = 0; i < int(drafts.size()); ++i) {
    const AccountDraft& d = drafts[size_t(i)];
    // Every listed draft is stored, so it has an id; a stray one gets a card of its own.
    const QString key = d.id.value_or(QStringLiteral("#%1").arg(i));
    AccountCard* card = cards_.take(key);
    if (!card) {
      // The callbacks look the card up by key when they run, since its pointer does not exist yet
      // while they are created. Once the key is gone, value() gives null and indexOfCard() answers
      // -1.
      card = new AccountCard([this, key](const AccountDraft& e) { return updateFromCard(cards_.value(key), e); },
                             [this, key] { removeFromCard(cards_.value(key)); });
      card->setProperty("accountKey", key);
    }
    kept.insert(key, card);
    // Taking the card out first lets it go in at the draft's own index, so column position and
    // draft index agree.
    cardsColumn_->removeWidget(card);
    cardsColumn_->insertWidget(i, card);
    card->setDraft(d, i + 1, int(drafts.size()), vm_->institutions());
  }
  for (AccountCard* gone : std::as_const(cards_)) {
    cardsColumn_->removeWidget(gone);
    gone->hide();
    // The removal may have started in this card's own callback, so the card is hidden now and
    // deleted once control is back in the event loop.
    gone->deleteLater();
  }
  cards_ = kept;
}

int Step6BankAccountScreen::indexOfCard(const AccountCard* card) const {
  if (!card) return -1;
  const auto list = cards();
  for (int i = 0; i < int(list.size()); ++i)
    if (list[size_t(i)] == card) return i;
  return -1;
}

// False tells the caller that the edit was not stored, either because the card has no place in the
// column any more or because the update failed.
bool Step6BankAccountScreen::updateFromCard(const AccountCard* card, const AccountDraft& edited) {
  const int index = indexOfCard(card);
  if (index < 0) return false;
  return runReportingErrors(this, kAccountError, [&] { vm_->updateDraft(index, edited); });
}

void Step6BankAccountScreen::removeFromCard(const AccountCard* card) {
  const int index = indexOfCard(card);
  if (index < 0) return;
  runReportingErrors(this, frame_->info().saveLogContext, kDataStepSaveError, [&] { vm_->removeDraft(index); });
}

// isHidden() asks whether the label itself was hidden, not whether it is on display, so the text
// is reported even before the window is shown.
QString Step6BankAccountScreen::statusText() const { return status_->isHidden() ? QString() : status_->text(); }

bool Step6BankAccountScreen::continueAllowed() const {
  const AccountTexts t = form_->fields()->texts();
  return vm_->canContinue(t.balance, t.name);
}

void Step6BankAccountScreen::rebuild() {
  syncCards();
  const int count = vm_->draftCount();
  form_->setVisible(vm_->showForm());
  addButton_->setVisible(vm_->showForm());
  form_->setAccountNumber(count + 1);
  // rebuild() runs on keystrokes too, so the list is passed on only when it differs.
  if (form_->fields()->institutions() != vm_->institutions()) form_->fields()->setInstitutions(vm_->institutions());

  const AccountTexts t = form_->fields()->texts();
  const bool allowed = continueAllowed();
  const bool typed = accountFormFillState(t.balance, t.name) != FormFillState::empty;
  // Three outcomes: something is stored or typed but continuing is not allowed, nothing is stored
  // or typed at all, or continuing is allowed and the line goes away. With one stored account and
  // a form that blocks continuing, the first message shows.
  if (!allowed && (count > 0 || typed)) {
    status_->setText(QStringLiteral("Finish filling in the current account or clear the form to continue."));
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
    status_->show();
  } else if (count == 0 && !typed) {
    status_->setText(QStringLiteral("Add at least one account to continue."));
    // Clears the error colour that the branch above may have left on the label.
    status_->setStyleSheet(QString());
    status_->show();
  } else {
    status_->hide();
  }
  frame_->setContinueAllowed(allowed);
  maxReached_->setVisible(count == kMaxOnboardingAccounts);
}

// Validates, stores, and only then clears the form, so a failed check or store leaves the typed
// text in place.
bool Step6BankAccountScreen::add() {
  AccountFields* fields = form_->fields();
  if (!fields->validate()) return false;
  const AccountDraft draft = buildAccountDraft(fields->texts(), choices_, vm_->institutions());
  // Guards against the screen being destroyed while the draft is stored; the members used below
  // would then be gone.
  QPointer<Step6BankAccountScreen> self(this);
  if (!runReportingErrors(this, kAddLogContext, kAccountError, [&] { vm_->addDraft(draft); })) return false;
  if (!self) return false;
  // The next account starts blank but at the same bank.
  fields->setTexts({});
  for (OnboardingTextField* f : {fields->nameField(), fields->balanceField(), fields->bankNameField()}) f->clearError();
  // The other choices fall back to their defaults. Both choices_ and the fields are set, so the
  // next draft is built from what the form shows.
  choices_ = AccountChoices{.institutionId = choices_.institutionId};
  fields->setChoices(choices_);
  rebuild();
  return true;
}

// A complete form is stored first, then the method calls itself once more. That ends because add()
// has blanked the texts: with one account stored and a second typed, the first pass stores it and
// the second pass saves both.
void Step6BankAccountScreen::continuePressed() {
  if (frame_->saving()) return;
  const AccountTexts t = form_->fields()->texts();
  if (vm_->showForm() && accountFormFillState(t.balance, t.name) == FormFillState::complete) {
    QPointer<Step6BankAccountScreen> self(this);
    if (!add() || !self) return;
    continuePressed();
    return;
  }
  if (vm_->draftCount() == 0) return;
  frame_->runContinue([this] { vm_->saveAccounts(); });
}

}  // namespace cw
