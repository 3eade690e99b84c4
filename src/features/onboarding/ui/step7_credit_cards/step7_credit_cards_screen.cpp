/*
 * Lists the cards of this step as tiles and ties the card sheets to the session database. list_
 * holds the drafts and gets rebuild() as its callback, so tiles are made anew from the drafts
 * instead of being patched. load() is queued by the constructor and fills the list; as long as
 * loading_ is set, the loading page stays up and continuePressed() does nothing. lastInstId_
 * carries the bank of the latest card over to the next add.
 */
#include "features/onboarding/ui/step7_credit_cards/step7_credit_cards_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "base/errors.h"
#include "features/onboarding/step6_bank_account/bank_account_handler.h"
#include "features/onboarding/step7_credit_cards/credit_cards_actions.h"
#include "features/onboarding/step7_credit_cards/credit_cards_handler.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// rebuild() uses stack_, frame_, tilesColumn_ and addButton_, which the body creates, so the
// callback given to list_ must not run before they exist.
Step7CreditCardsScreen::Step7CreditCardsScreen(QWidget* parent) : QWidget(parent), list_(this, [this] { rebuild(); }) {
  setObjectName(QStringLiteral("step7CreditCardsScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedWidget;

  // Must be added first: rebuild() picks pages by number, 0 for loading and 1 for the frame.
  loadingPage_ = new StepLoadingPage;
  stack_->addWidget(loadingPage_);

  frame_ = new DataEntryStepFrame(dataEntryStep(DataEntryStep::creditCards));
  QVBoxLayout* content = frame_->content();
  auto* note = makeWrappedLabel(QStringLiteral("CC balances are subtracted from your True Available Balance."),
                                TextRole::BodyMedium, true);
  note->setObjectName(QStringLiteral("cardsNote"));
  content->addWidget(note);
  tilesColumn_ = new QVBoxLayout;
  tilesColumn_->setSpacing(8);
  content->addLayout(tilesColumn_);
  addButton_ = makeButton(QString(), ButtonVariant::Outlined);
  addButton_->setObjectName(QStringLiteral("addCard"));
  addButton_->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  connect(addButton_, &QPushButton::clicked, this, &Step7CreditCardsScreen::showAddSheet);
  content->addWidget(addButton_);
  connect(frame_, &DataEntryStepFrame::continueRequested, this, &Step7CreditCardsScreen::continuePressed);
  // Skipping takes the same path as continuing. rebuild() offers it only while there are no
  // drafts, so the step is then completed with an empty list.
  connect(frame_, &DataEntryStepFrame::skipRequested, this, &Step7CreditCardsScreen::continuePressed);
  stack_->addWidget(frame_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  rebuild();
  // Loaded once the page is in the window, so a failure can be said over it.
  QTimer::singleShot(0, this, &Step7CreditCardsScreen::load);
}

// Both reads go into locals, and members change only after both succeeded. On failure loading_
// stays set, which keeps the error page in view and continuing blocked.
void Step7CreditCardsScreen::load() {
  std::vector<FinancialInstitution> banks;
  std::vector<CcDraft> cards;
  const bool loaded = runReportingErrors(this, QStringLiteral("Error loading cards"), QStringLiteral("Error"), [&] {
    AppDatabase& db = sessionDatabaseOrThrow();
    banks = BankAccountHandler::loadInstitutions(db);
    cards = loadOnboardingCards(db);
  });
  if (!loaded) {
    // Nothing to list: the error stays where the spinner was.
    loadingPage_->showError(QStringLiteral("Your cards could not be loaded. Go back and open this step again."));
    return;
  }
  institutions_ = std::move(banks);
  // The last stored card sets the default bank: with cards at banks A and then B, the next add
  // starts with B.
  if (!cards.empty()) lastInstId_ = cards.back().institutionId;
  // Drafts already in the list are kept in front of the loaded ones rather than replaced.
  std::vector<CcDraft> all = list_.drafts();
  all.insert(all.end(), cards.begin(), cards.end());
  // Cleared before setDrafts(), because the rebuild that follows reads it to choose the page.
  loading_ = false;
  list_.setDrafts(std::move(all));
}

QString Step7CreditCardsScreen::loadError() const { return loadingPage_->error(); }

std::vector<OnboardingDraftTile*> Step7CreditCardsScreen::tiles() const { return tilesInColumn(tilesColumn_); }

void Step7CreditCardsScreen::rebuild() {
  stack_->setCurrentIndex(loading_ ? 0 : 1);
  clearLayoutLater(tilesColumn_);
  const std::vector<CcDraft>& drafts = list_.drafts();
  // Stays empty when there are no drafts, so the first call from the constructor does not need the
  // database.
  QSet<QString> rated;
  // Rates are set up inside the card sheet, so they are read afresh; the
  // tiles still show without the mark when the read fails.
  if (!drafts.empty()) {
    try {
      rated = cardsWithRewardRates(sessionDatabaseOrThrow(), drafts);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading reward rates"), e);
    }
  }
  // Tiles are numbered from 1, but their callbacks hold the index from 0. After removing the first
  // of three cards, the card at index 1 moves to 0, so every tile has to be made again for its
  // callback to hit the right draft.
  for (int i = 0; i < int(drafts.size()); ++i) {
    const CcDraft& d = drafts[size_t(i)];
    // A draft without an id is not stored yet and cannot have rates; the test also guards the
    // dereference.
    const bool hasRates = d.id && rated.contains(*d.id);
    tilesColumn_->addWidget(new OnboardingDraftTile(
        i + 1, d.name, cardTileParts(d, hasRates), [this, i] { showEditSheet(i); }, [this, i] { remove(i); }));
  }
  addButton_->setText(drafts.empty() ? QStringLiteral("Add a Card") : QStringLiteral("Add Another"));
  frame_->setSkipShown(drafts.empty());
}

// The default bank is set for an add only, since an edited draft brings its own.
CardSheet::Options Step7CreditCardsScreen::sheetOptions(std::optional<CcDraft> draft) const {
  CardSheet::Options o;
  o.institutions = institutions_;
  o.draft = std::move(draft);
  if (!o.draft) o.defaultInstitutionId = lastInstId_;
  o.rewardRatesScreen = onboardingServices().rewardRatesScreen;
  return o;
}

void Step7CreditCardsScreen::showAddSheet() {
  list_.add(CardSheet::builder(sheetOptions(std::nullopt)), frame_->info().addErrorPrefix, [this](const CcDraft& d) {
    // A card the sheet stored for its reward rates is not written twice.
    const QString id = d.id ? *d.id : presaveCard(sessionDatabaseOrThrow(), d);
    // Reached only when storing did not throw. A card without a bank leaves the earlier default in
    // place.
    if (d.institutionId) lastInstId_ = d.institutionId;
    return id;
  });
}

// An index outside the list is ignored, such as 3 when there are three drafts.
void Step7CreditCardsScreen::showEditSheet(int index) {
  if (index < 0 || index >= int(drafts().size())) return;
  // The sheet puts the id of the draft it was given into its result, and the dereference of d.id
  // relies on that.
  list_.edit(index, CardSheet::builder(sheetOptions(drafts()[size_t(index)])), frame_->info(),
             [](const CcDraft& d) { updatePresavedCard(sessionDatabaseOrThrow(), *d.id, d); });
}

// Removal archives the card by its id, with the same call the sheet uses for an abandoned add.
void Step7CreditCardsScreen::remove(int index) {
  list_.remove(index, frame_->info(), [](const QString& id) { archivePresavedCard(sessionDatabaseOrThrow(), id); });
}

// The saving check keeps a second press from starting another run while one is under way.
void Step7CreditCardsScreen::continuePressed() {
  if (frame_->saving() || loading_) return;
  frame_->runContinue([this] {
    OnboardingProvider* provider = onboardingServices().provider;
    if (!provider) throw StateError(QStringLiteral("No open session"));
    // Works on a copy, which saveDraftsAndComplete() changes in place; the list gets it back on
    // success and on failure alike.
    std::vector<CcDraft> walked = list_.drafts();
    // The walk marks what it wrote (ids, charged balances) even when it fails.
    try {
      saveDraftsAndComplete(sessionDatabaseOrThrow(), *provider, walked);
    } catch (...) {
      // Puts the ids gained so far into the list before the error travels on, so a retry starts
      // from drafts that know they are stored. The rethrow lets runContinue() see the failure.
      list_.setDrafts(std::move(walked));
      throw;
    }
    list_.setDrafts(std::move(walked));
  });
}

}  // namespace cw
