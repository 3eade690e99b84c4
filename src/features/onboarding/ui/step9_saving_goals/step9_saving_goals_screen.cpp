/*
 * Runs the savings goals step from a view model that holds the goals, the accounts and a loading
 * flag. The constructor builds a loading page and a content page, and load() fills the model on a
 * later turn of the event loop. Adding, editing and removing go through the model's draft list,
 * whose change callback is rebuild(), which draws the tiles and buttons again from the model.
 * Continue and Skip both end in continuePressed(), which saves the goals and completes the step.
 */
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/step9_saving_goals/saving_goals_handler.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/step_text_card.h"
#include "features/onboarding/ui/step9_saving_goals/components/goal_sheet.h"
#include "features/onboarding/ui/step9_saving_goals/components/goal_tile.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const DataEntryStepInfo& goalsStep() { return dataEntryStep(DataEntryStep::savingsGoals); }

}  // namespace

Step9SavingGoalsScreen::Step9SavingGoalsScreen(QWidget* parent) : QWidget(parent), model_(this, [this] { rebuild(); }) {
  setObjectName(QStringLiteral("step9SavingGoalsScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedWidget;
  loadingPage_ = new StepLoadingPage;
  stack_->addWidget(loadingPage_);

  frame_ = new DataEntryStepFrame(goalsStep());
  QVBoxLayout* content = frame_->content();
  const ColorScheme& c = appColors();
  content->addWidget(makeStepTextCard(
      QStringLiteral("Emergency fund, vacation, new car - set a target amount and date. You can link a goal to a "
                     "savings account to track progress automatically."),
      c.surfaceContainerLow));
  back_ = makeButton(QStringLiteral("Go back to bank accounts"), ButtonVariant::Text);
  back_->setObjectName(QStringLiteral("goBackToBankAccounts"));
  back_->setIcon(materialIcon(MaterialIcon::ArrowBack, c.primary));
  connect(back_, &QPushButton::clicked, this, &Step9SavingGoalsScreen::goBack);
  content->addWidget(back_, 0, Qt::AlignLeft);
  tilesColumn_ = new QVBoxLayout;
  tilesColumn_->setSpacing(8);
  content->addLayout(tilesColumn_);
  addButton_ = makeButton(QString(), ButtonVariant::Outlined);
  addButton_->setObjectName(QStringLiteral("addGoal"));
  addButton_->setIcon(materialIcon(MaterialIcon::Add, c.primary));
  connect(addButton_, &QPushButton::clicked, this, &Step9SavingGoalsScreen::showAddSheet);
  content->addWidget(addButton_);
  connect(frame_, &DataEntryStepFrame::continueRequested, this, &Step9SavingGoalsScreen::continuePressed);
  // Skip shares Continue's handler. It is shown only while the list is empty, so it completes the
  // step with no goals.
  connect(frame_, &DataEntryStepFrame::skipRequested, this, &Step9SavingGoalsScreen::continuePressed);
  stack_->addWidget(frame_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // loading is still true, so this first pass shows page 0. It touches the widgets made above and
  // must come after them.
  rebuild();
  // Loaded once the page is in the window, so it can replace its route.
  QTimer::singleShot(0, this, &Step9SavingGoalsScreen::load);
}

void Step9SavingGoalsScreen::load() {
  if (frame_->replaceIfComplete()) return;
  std::vector<BankAccountWithSnapshot> accounts;
  std::vector<GoalDraft> goals;
  // Both lists are read into locals, so a failure in either read leaves the model as it was.
  const bool loaded = runReportingErrors(this, QStringLiteral("Error loading goals"), QStringLiteral("Error"), [&] {
    AppDatabase& db = sessionDatabaseOrThrow();
    accounts = savingGoalsLoadAccounts(db);
    goals = savingGoalsLoadDrafts(db);
  });
  // loading stays true on failure, which keeps the loading page up and makes continuePressed()
  // return at once.
  if (!loaded) {
    loadingPage_->showError(QStringLiteral("Your goals could not be loaded. Go back and open this step again."));
    return;
  }
  // Accounts and loading are set before setDrafts(), since rebuild(), the list's change callback,
  // reads both.
  model_.accounts = std::move(accounts);
  model_.loading = false;
  // Goals already in the list stay, ahead of the loaded ones.
  std::vector<GoalDraft> all = model_.goals.drafts();
  all.insert(all.end(), goals.begin(), goals.end());
  model_.goals.setDrafts(std::move(all));
}

QString Step9SavingGoalsScreen::loadError() const { return loadingPage_->error(); }

std::vector<OnboardingDraftTile*> Step9SavingGoalsScreen::tiles() const { return tilesInColumn<GoalTile>(tilesColumn_); }

void Step9SavingGoalsScreen::rebuild() {
  stack_->setCurrentIndex(model_.loading ? 0 : 1);
  // A click on one of these tiles can lead here, for example through remove(), so the old tiles
  // must outlive that click.
  clearLayoutLater(tilesColumn_);
  const std::vector<GoalDraft>& list = goals();
  // The callbacks hold a position, not an id, so the tiles must be rebuilt whenever the list
  // changes. Once the first of three goals is gone, the second moves to index 0 and its new tile
  // shows number 1.
  for (int i = 0; i < int(list.size()); ++i)
    tilesColumn_->addWidget(new GoalTile(
        list[size_t(i)], i + 1, model_.accounts, [this, i] { showEditSheet(i); }, [this, i] { remove(i); }));
  back_->setVisible(!model_.accounts.empty());
  addButton_->setText(list.empty() ? QStringLiteral("Add a Goal") : QStringLiteral("Add Another"));
  frame_->setSkipShown(list.empty());
}

void Step9SavingGoalsScreen::showAddSheet() {
  // With no initial goal the sheet opens for adding. The database is looked up when the callback
  // runs, not when the sheet opens.
  model_.goals.add(GoalSheet::builder({std::nullopt, model_.accounts}), goalsStep().addErrorPrefix,
                   [](const GoalDraft& d) { return savingGoalsPresave(sessionDatabaseOrThrow(), d); });
}

void Step9SavingGoalsScreen::showEditSheet(int index) {
  // The index is checked here because goals()[index] is read below, before edit() receives it.
  if (index < 0 || index >= int(goals().size())) return;
  model_.goals.edit(index, GoalSheet::builder({goals()[size_t(index)], model_.accounts}), goalsStep(),
                    [](const GoalDraft& d) { savingGoalsUpdatePresaved(sessionDatabaseOrThrow(), d); });
}

void Step9SavingGoalsScreen::remove(int index) {
  model_.goals.remove(index, goalsStep(),
                      [](const QString& id) { savingGoalsArchivePresaved(sessionDatabaseOrThrow(), id); });
}

void Step9SavingGoalsScreen::continuePressed() {
  if (frame_->saving() || model_.loading) return;
  // The callback gets its own copies, so it saves the lists as they were at the press.
  const std::vector<GoalDraft> list = goals();
  const std::vector<BankAccountWithSnapshot> accounts = model_.accounts;
  frame_->runContinue([list, accounts] {
    OnboardingProvider* provider = onboardingServices().provider;
    if (!provider) throw StateError(QStringLiteral("No open session"));
    saveGoalsAndComplete(sessionDatabaseOrThrow(), *provider, list, accounts);
  });
}

void Step9SavingGoalsScreen::goBack() {
  // As Back does: nothing when this is the only page.
  if (onboardingCanPop()) onboardingPop();
}

}  // namespace cw
