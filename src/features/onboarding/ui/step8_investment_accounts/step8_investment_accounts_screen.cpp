/*
 * Runs the step that lists investment accounts and writes each change to the session database. The
 * constructor lays out a loading page and the step frame, then load() fetches the stored accounts
 * into list_, whose callback is rebuild(), which redraws the tiles. Adding, editing and removing
 * go through list_ with a handler call that does the writing, and continuePressed() saves the
 * whole list. loading_ decides which page shows and holds Continue back until the load has
 * succeeded.
 */
#include "features/onboarding/ui/step8_investment_accounts/step8_investment_accounts_screen.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_actions.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_handler.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/step8_investment_accounts/components/inv_sheet.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const DataEntryStepInfo& investmentsStep() { return dataEntryStep(DataEntryStep::investmentAccounts); }

}  // namespace

Step8InvestmentAccountsScreen::Step8InvestmentAccountsScreen(QWidget* parent)
    : QWidget(parent), list_(this, [this] { rebuild(); }) {
  setObjectName(QStringLiteral("step8InvestmentAccountsScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedWidget;
  loadingPage_ = new StepLoadingPage;
  // Added first, so it is page 0 and the frame is page 1; rebuild() switches by these numbers.
  stack_->addWidget(loadingPage_);

  frame_ = new DataEntryStepFrame(investmentsStep());
  QVBoxLayout* content = frame_->content();
  auto* note = new CardFrame;
  note->setObjectName(QStringLiteral("investmentsNote"));
  note->setRadius(12);
  note->setFill(appColors().surfaceContainerHighest);
  auto* noteRow = new QVBoxLayout(note);
  noteRow->setContentsMargins(16, 12, 16, 12);
  noteRow->addWidget(makeWrappedLabel(QStringLiteral("Coinwren tracks investment value over time. It doesn't access "
                                                     "your brokerage - you update balances manually."),
                                      TextRole::BodyMedium, true));
  content->addWidget(note);
  tilesColumn_ = new QVBoxLayout;
  tilesColumn_->setSpacing(8);
  content->addLayout(tilesColumn_);
  add_ = makeButton(QString(), ButtonVariant::Outlined);
  add_->setObjectName(QStringLiteral("addInvestment"));
  add_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(add_, &QPushButton::clicked, this, &Step8InvestmentAccountsScreen::showAddSheet);
  content->addWidget(add_);
  connect(frame_, &DataEntryStepFrame::continueRequested, this, &Step8InvestmentAccountsScreen::continuePressed);
  // Skip is shown only while the list is empty, so it can share the path of Continue, which then
  // saves an empty list.
  connect(frame_, &DataEntryStepFrame::skipRequested, this, &Step8InvestmentAccountsScreen::continuePressed);
  stack_->addWidget(frame_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  rebuild();
  // Loaded once the page is in the window, so it can replace its route.
  QTimer::singleShot(0, this, &Step8InvestmentAccountsScreen::load);
}

void Step8InvestmentAccountsScreen::load() {
  if (frame_->replaceIfComplete()) return;
  std::vector<InvDraft> accounts;
  const bool loaded =
      runReportingErrors(this, QStringLiteral("Error loading investment accounts"), QStringLiteral("Error"),
                         [&] { accounts = InvestmentAccountsHandler::loadOnboardingAccounts(sessionDatabaseOrThrow()); });
  // loading_ stays true after a failure, so the loading page keeps the message and
  // continuePressed() does nothing; an empty list is not saved in place of accounts that could not
  // be read.
  if (!loaded) {
    loadingPage_->showError(
        QStringLiteral("Your investment accounts could not be loaded. Go back and open this step again."));
    return;
  }
  // Cleared before the drafts are set, because rebuild() reads it to choose the page; in the other
  // order the redraw would stay on the loading page.
  loading_ = false;
  list_.setDrafts(std::move(accounts));
}

QString Step8InvestmentAccountsScreen::loadError() const { return loadingPage_->error(); }

std::vector<OnboardingDraftTile*> Step8InvestmentAccountsScreen::tiles() const { return tilesInColumn(tilesColumn_); }

void Step8InvestmentAccountsScreen::rebuild() {
  stack_->setCurrentIndex(loading_ ? 0 : 1);
  clearLayoutLater(tilesColumn_);
  const std::vector<InvDraft>& all = drafts();
  for (int i = 0; i < int(all.size()); ++i) {
    const InvDraft& d = all[size_t(i)];
    // The callbacks hold the position, not the account, which works because the tiles are made
    // anew in each rebuild(). The number shown is one higher: index 0 is tile 1.
    tilesColumn_->addWidget(new OnboardingDraftTile(
        i + 1, d.name, investmentTileParts(d), [this, i] { showEditSheet(i); }, [this, i] { remove(i); }));
  }
  add_->setText(all.empty() ? QStringLiteral("Add an Account") : QStringLiteral("Add Another"));
  frame_->setSkipShown(all.empty());
}

void Step8InvestmentAccountsScreen::showAddSheet() {
  list_.add(InvSheet::builder(std::nullopt), investmentsStep().addErrorPrefix, [](const InvDraft& d) {
    return InvestmentAccountsHandler::presaveAccount(sessionDatabaseOrThrow(), d);
  });
}

void Step8InvestmentAccountsScreen::showEditSheet(int index) {
  // The draft is read by index below to fill the sheet, so an index outside the list is ignored
  // first.
  if (index < 0 || index >= int(drafts().size())) return;
  list_.edit(index, InvSheet::builder(drafts()[size_t(index)]), investmentsStep(), [](const InvDraft& d) {
    InvestmentAccountsHandler::updatePresavedAccount(sessionDatabaseOrThrow(), d);
  });
}

void Step8InvestmentAccountsScreen::remove(int index) {
  list_.remove(index, investmentsStep(), [](const QString& id) {
    InvestmentAccountsHandler::archivePresavedAccount(sessionDatabaseOrThrow(), id);
  });
}

void Step8InvestmentAccountsScreen::continuePressed() {
  if (frame_->saving() || loading_) return;
  // A copy, captured by value in the lambda, so the save works on the list as it was when the
  // button was pressed.
  const std::vector<InvDraft> all = drafts();
  frame_->runContinue([all] {
    OnboardingProvider* provider = onboardingServices().provider;
    // Thrown before saveAndComplete() is reached, so without a provider no account is written
    // here.
    if (!provider) throw StateError(QStringLiteral("No open session"));
    InvestmentAccountsHandler::saveAndComplete(sessionDatabaseOrThrow(), *provider, all);
  });
}

}  // namespace cw
