/*
 * Runs the loans step as a stack of a loading page and a step frame that lists loans owed and
 * money lent. The constructor builds both pages and schedules load, which fills the view model.
 * Changes to the model's draft lists lead to rebuild, which derives the tiles, button texts and
 * skip state from the model. The add, edit and remove methods pass a draft list the database work
 * as a lambda, along with a sheet builder where a form is needed. Continue and Skip both save the
 * loans owed and complete the step.
 */
#include "features/onboarding/ui/step_loans_onboarding/step_loans_onboarding_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/step_loans_onboarding/loans_handler.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/step_loans_onboarding/components/loan_sheet.h"
#include "features/onboarding/ui/step_loans_onboarding/components/loan_tiles.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const DataEntryStepInfo& loansStep() { return dataEntryStep(DataEntryStep::loans); }

// The text stays empty here because it depends on whether the list has entries; rebuild sets it.
QPushButton* addButton(const char* name) {
  auto* button = makeButton(QString(), ButtonVariant::Outlined);
  button->setObjectName(QLatin1String(name));
  button->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  return button;
}

void addLoansStepHeading(QVBoxLayout* content, const QString& title, const QString& text) {
  auto* heading = makeLabel(title, TextRole::TitleMedium);
  // Starts from the label's own font so that only the weight changes and the size and family of
  // its role are kept.
  QFont f = heading->font();
  f.setWeight(QFont::DemiBold);
  heading->setFont(f);
  content->addSpacing(4);
  content->addWidget(heading);
  content->addWidget(makeWrappedLabel(text, TextRole::BodySmall, true));
}

}  // namespace

// The widgets that rebuild touches are set in the body, so the callback given to model_ must not
// fire before the rebuild() call near the end.
StepLoansOnboardingScreen::StepLoansOnboardingScreen(QWidget* parent)
    : QWidget(parent), model_(this, [this] { rebuild(); }) {
  setObjectName(QStringLiteral("stepLoansOnboardingScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedWidget;
  loadingPage_ = new StepLoadingPage;
  // Must be added before the frame: rebuild selects the pages by index, 0 for loading and 1 for
  // the frame.
  stack_->addWidget(loadingPage_);

  frame_ = new DataEntryStepFrame(loansStep());
  QVBoxLayout* content = frame_->content();
  content->addWidget(makeWrappedLabel(
      QStringLiteral("Track what you owe and what others owe you. You can add more later in Settings."),
      TextRole::BodyMedium, true));
  addLoansStepHeading(
      content, QStringLiteral("Loans you owe"),
      QStringLiteral("Mortgages, auto loans, student loans, personal loans, money borrowed from a friend - "
                     "anything you need to pay back."));
  loanTiles_ = new QVBoxLayout;
  loanTiles_->setSpacing(8);
  content->addLayout(loanTiles_);
  addLoan_ = addButton("addLoan");
  connect(addLoan_, &QPushButton::clicked, this, &StepLoansOnboardingScreen::showAddSheet);
  content->addWidget(addLoan_);
  addLoansStepHeading(content, QStringLiteral("Money others owe you"),
                      QStringLiteral("Money you lent to friends, family, or anyone else."));
  givenTiles_ = new QVBoxLayout;
  givenTiles_->setSpacing(8);
  content->addLayout(givenTiles_);
  addGiven_ = addButton("addLoanGiven");
  connect(addGiven_, &QPushButton::clicked, this, &StepLoansOnboardingScreen::showAddLoanGivenSheet);
  content->addWidget(addGiven_);
  connect(frame_, &DataEntryStepFrame::continueRequested, this, &StepLoansOnboardingScreen::continuePressed);
  // Skip can share the handler of Continue because rebuild offers it only while both lists are
  // empty, so it completes the step with no loans to save.
  connect(frame_, &DataEntryStepFrame::skipRequested, this, &StepLoansOnboardingScreen::continuePressed);
  stack_->addWidget(frame_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  rebuild();
  // Loaded once the page is in the window, so it can replace its route.
  QTimer::singleShot(0, this, &StepLoansOnboardingScreen::load);
}

// Reads into locals and moves them into the model only when all three loads have succeeded. A
// failure midway leaves the model empty and still marked as loading, so the loading page stays in
// front with the error and continuePressed does nothing.
void StepLoansOnboardingScreen::load() {
  if (frame_->replaceIfComplete()) return;
  std::vector<FinancialInstitution> institutions;
  std::vector<LoanDraft> loans;
  std::vector<LoanGivenDraft> given;
  const bool loaded = runReportingErrors(this, QStringLiteral("Error loading loans"), QStringLiteral("Error"), [&] {
    AppDatabase& db = sessionDatabaseOrThrow();
    institutions = loansLoadInstitutions(db);
    loans = loansLoadDrafts(db);
    given = loansGivenLoadDrafts(db);
  });
  if (!loaded) {
    loadingPage_->showError(QStringLiteral("Your loans could not be loaded. Go back and open this step again."));
    return;
  }
  // These two are plain members that trigger nothing, so they are set before the draft lists; the
  // rebuild that follows setDrafts then finds loading false and shows the frame.
  model_.institutions = std::move(institutions);
  model_.loading = false;
  model_.loansGiven.setDrafts(std::move(given));
  model_.loans.setDrafts(std::move(loans));
}

QString StepLoansOnboardingScreen::loadError() const { return loadingPage_->error(); }

std::vector<OnboardingDraftTile*> StepLoansOnboardingScreen::loanTiles() const { return tilesInColumn<LoanDraftTile>(loanTiles_); }

std::vector<OnboardingDraftTile*> StepLoansOnboardingScreen::loanGivenTiles() const {
  return tilesInColumn<LoanGivenTile>(givenTiles_);
}

void StepLoansOnboardingScreen::rebuild() {
  stack_->setCurrentIndex(model_.loading ? 0 : 1);
  // An edit or remove started from a tile can end up here, so the old tiles are cleared later and
  // not deleted while their own handler may still be running.
  clearLayoutLater(loanTiles_);
  clearLayoutLater(givenTiles_);
  const std::vector<LoanDraft>& owed = loans();
  // The callbacks capture the index and not the draft, so they hold only until the list changes;
  // remaking the tiles on each change keeps them matched. Index 0 is shown as number 1.
  for (int i = 0; i < int(owed.size()); ++i)
    loanTiles_->addWidget(new LoanDraftTile(
        owed[size_t(i)], i + 1, [this, i] { showEditSheet(i); }, [this, i] { remove(i); }));
  const std::vector<LoanGivenDraft>& lent = loansGiven();
  for (int i = 0; i < int(lent.size()); ++i)
    givenTiles_->addWidget(new LoanGivenTile(
        lent[size_t(i)], i + 1, [this, i] { showEditLoanGivenSheet(i); }, [this, i] { removeLoanGiven(i); }));
  addLoan_->setText(owed.empty() ? QStringLiteral("Add a Loan") : QStringLiteral("Add Another Loan"));
  addGiven_->setText(lent.empty() ? QStringLiteral("Add Money Owed to Me") : QStringLiteral("Add Another"));
  frame_->setSkipShown(owed.empty() && lent.empty());
}

// Covers only the two add buttons. The add methods test frame_->saving() themselves, since they
// can also be called from code.
void StepLoansOnboardingScreen::setSaving(bool saving) {
  addLoan_->setEnabled(!saving);
  addGiven_->setEnabled(!saving);
}

void StepLoansOnboardingScreen::showAddSheet() {
  if (frame_->saving()) return;
  // With nullopt as the initial draft the sheet opens for adding. The lambda captures nothing and
  // fetches the database when it runs, not when the sheet opens.
  model_.loans.add(LoanSheet::builder({model_.institutions, std::nullopt}), loansStep().addErrorPrefix,
                   [](const LoanDraft& d) { return loansPresave(sessionDatabaseOrThrow(), d); });
}

void StepLoansOnboardingScreen::showAddLoanGivenSheet() {
  if (frame_->saving()) return;
  model_.loansGiven.add(LoanGivenSheet::builder(std::nullopt), QStringLiteral("Error saving loan given"),
                        [](const LoanGivenDraft& d) { return loansGivenPresave(sessionDatabaseOrThrow(), d); });
}

void StepLoansOnboardingScreen::showEditSheet(int index) {
  // An index outside the list does nothing, which keeps the subscript below in range.
  if (index < 0 || index >= int(loans().size())) return;
  model_.loans.edit(index, LoanSheet::builder({model_.institutions, loans()[size_t(index)]}), loansStep(),
                    [](const LoanDraft& d) { loansUpdatePresaved(sessionDatabaseOrThrow(), d); });
}

void StepLoansOnboardingScreen::showEditLoanGivenSheet(int index) {
  if (index < 0 || index >= int(loansGiven().size())) return;
  // Unlike the edit of a loan owed, the lambda here returns the result of the database call, so
  // editReplacing cannot simply be exchanged for edit.
  model_.loansGiven.editReplacing(
      index, LoanGivenSheet::builder(loansGiven()[size_t(index)]), loansStep(),
      [](const LoanGivenDraft& d) { return loansGivenReplacePresaved(sessionDatabaseOrThrow(), d); });
}

void StepLoansOnboardingScreen::remove(int index) {
  model_.loans.remove(index, loansStep(), [](const QString& id) { loansArchivePresaved(sessionDatabaseOrThrow(), id); });
}

void StepLoansOnboardingScreen::removeLoanGiven(int index) {
  model_.loansGiven.remove(index, loansStep(),
                           [](const QString& id) { loansGivenArchivePresaved(sessionDatabaseOrThrow(), id); });
}

void StepLoansOnboardingScreen::continuePressed() {
  // Refuses a second run during a save. The loading test matters as well: before the drafts are
  // in, an empty list would be saved as the user's loans.
  if (frame_->saving() || model_.loading) return;
  setSaving(true);
  // Money lent is stored by its own sheet; only the loans owed are written.
  const std::vector<LoanDraft> owed = loans();
  // Completing the step may destroy this screen before runContinue returns. The QPointer is null
  // in that case, and the buttons are not touched. The lambda holds its own copy of the loans for
  // the same reason and does not capture this.
  QPointer<StepLoansOnboardingScreen> self(this);
  frame_->runContinue([owed] {
    OnboardingProvider* provider = onboardingServices().provider;
    // Checked before the save begins, so without a provider no loan is written.
    if (!provider) throw StateError(QStringLiteral("No open session"));
    saveLoansAndComplete(sessionDatabaseOrThrow(), *provider, owed);
  });
  if (self) setSaving(false);
}

}  // namespace cw
