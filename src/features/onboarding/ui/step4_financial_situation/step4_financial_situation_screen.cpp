/*
 * Lets the user pick a comfort level, adjust the optional steps proposed for it and choose where
 * the data is stored. The members hold the state and the widgets mirror it: handlers change a
 * member, and refresh() brings the widgets into line. load() fills the members before any widget
 * exists, so a page whose choices were saved earlier opens locked. continuePressed() saves through
 * the handler functions, locks the page and moves on to the bank account step.
 */
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_screen.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_handler.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// One card on the page. value is what gets stored and compared, so changing it would break the
// match with saved choices; label and subtitle are only displayed.
struct ComfortLevel {
  const char* value;
  const char* label;
  const char* subtitle;
  MaterialIcon icon;
};
constexpr ComfortLevel kComfortLevels[] = {
    {"still_learning", "Still Learning", "New to budgeting and financial tracking", MaterialIcon::School},
    {"getting_the_hang", "Getting the Hang of It", "Building habits and starting to track things",
     MaterialIcon::TrendingUp},
    {"i_know_what_im_doing", "I Know What I'm Doing", "Actively managing finances, investments, and goals",
     MaterialIcon::AutoAwesome}};

const QString kSituationSaveError = QStringLiteral("Error saving your choices");

QCheckBox* optionBox(const char* name, const QString& text) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

Step4FinancialSituationScreen::Step4FinancialSituationScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("step4FinancialSituationScreen"));
  setAutoFillBackground(true);
  // This runs before the widgets are made and touches members only; the refresh() at the end of
  // the constructor displays what it found.
  load();

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  lockNote_ = new CardFrame;
  lockNote_->setObjectName(QStringLiteral("lockedNote"));
  // The member is declared as a plain QWidget, so the cast is needed to reach setFill().
  static_cast<CardFrame*>(lockNote_)->setFill(appColors().secondaryContainer);
  auto* noteRow = new QHBoxLayout(lockNote_);
  noteRow->setContentsMargins(14, 10, 14, 10);
  noteRow->addWidget(new IconView(MaterialIcon::Lock, 20, appColors().onSecondaryContainer));
  noteRow->addWidget(makeWrappedLabel(QStringLiteral("Your module choices are saved and locked. Only the storage location below "
                                            "can be changed."),
                             TextRole::BodySmall),
                     1);
  column->addWidget(lockNote_);

  for (const ComfortLevel& level : kComfortLevels) {
    auto* card = new OnboardingOptionCard(QString::fromUtf8(level.label), QString::fromUtf8(level.subtitle), level.icon);
    const QString value = QLatin1String(level.value);
    card->setObjectName(QStringLiteral("comfort_") + value);
    // The value is captured by copy because the tap comes long after this loop has ended.
    card->setOnTap([this, value] { selectComfort(value); });
    cards_.emplace_back(value, card);
    column->addWidget(card);
  }

  optionalSection_ = new QWidget;
  auto* section = new QVBoxLayout(optionalSection_);
  section->setContentsMargins(0, 8, 0, 0);
  section->setSpacing(8);
  section->addWidget(makeLabel(QStringLiteral("Which features do you want to set up?"), TextRole::TitleMedium));
  section->addWidget(makeLabel(QStringLiteral("You can always enable these later in Settings."), TextRole::BodySmall, true));
  savingsGoals_ = optionBox("optionSavingsGoals", QStringLiteral("Savings Goals"));
  loans_ = optionBox("optionLoans", QStringLiteral("Loans"));
  investments_ = optionBox("optionInvestments", QStringLiteral("Investment Accounts"));
  aiSetup_ = optionBox("optionAiSetup", QStringLiteral("AI Setup"));
  // Pairs each box with the member it edits, so one handler body serves all four. refresh() has a
  // matching list for the opposite direction and must be extended together with this one.
  const std::pair<QCheckBox*, bool OptionalSteps::*> boxes[] = {{savingsGoals_, &OptionalSteps::savingsGoals},
                                                                {loans_, &OptionalSteps::loans},
                                                                {investments_, &OptionalSteps::investments},
                                                                {aiSetup_, &OptionalSteps::aiSetup}};
  for (const auto& [box, member] : boxes) {
    connect(box, &QCheckBox::toggled, this, [this, m = member](bool on) {
      // Once locked, the stored steps no longer change, whatever a box reports.
      if (!locked_) steps_.*m = on;
    });
    section->addWidget(box);
  }
  section->addWidget(makeDivider());
  section->addWidget(makeLabel(QStringLiteral("Database storage"), TextRole::TitleMedium));
  section->addWidget(makeLabel(QStringLiteral("By default your data stays in the app's private storage."),
                               TextRole::BodySmall, true));
  location_ = new OnboardingSwitchRow(QStringLiteral("Save to a custom location"), MaterialIcon::Folder);
  location_->setObjectName(QStringLiteral("customLocationRow"));
  location_->toggle()->setObjectName(QStringLiteral("customLocationSwitch"));
  // Not guarded by locked_, since the storage location is the one choice that stays open after
  // saving. The refresh() updates the subtitle below the switch.
  connect(location_->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
    customLocation_ = on;
    refresh();
  });
  section->addWidget(location_);
  column->addWidget(optionalSection_);

  column->addSpacing(8);
  continue_ = new OnboardingContinueButton(QStringLiteral("Continue"));
  continue_->setObjectName(QStringLiteral("financialContinue"));
  connect(continue_, &QPushButton::clicked, this, &Step4FinancialSituationScreen::continuePressed);
  column->addWidget(continue_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new OnboardingShell(QStringLiteral("financial_situation"), QStringLiteral("Financial Situation"), body));
  refresh();
}

// Without an open session the defaults stay in place. A stored comfort level is the sign that this
// step was saved before, and only then are the other choices read and the page locked.
void Step4FinancialSituationScreen::load() {
  AppDatabase* db = sessionDatabaseOrNull();
  if (!db) return;
  try {
    auto& config = db->dao<AppConfigDao>();
    // Read before the early return below, because a first visit needs it for the proposal in
    // selectComfort().
    aiDeclined_ = aiDeclinedAtWelcome(*db);
    const auto comfort = config.getValue(QStringLiteral("onboarding_comfort_level"));
    if (!comfort) return;
    steps_ = decodeOptionalSteps(config.getValue(QStringLiteral("onboarding_optional_steps")));
    customLocation_ = config.getValue(QStringLiteral("custom_db_location_enabled")) == QStringLiteral("1");
    // The level and the lock are set after all the reads. If one of those throws, the page stays
    // unlocked with no card selected, and picking a card replaces steps_.
    comfort_ = *comfort;
    locked_ = true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the saved choices failed"), e);
  }
}

// Copies the whole state into the widgets and can be called at any time. It changes no state
// member itself.
void Step4FinancialSituationScreen::refresh() {
  lockNote_->setVisible(locked_);
  for (const auto& [value, card] : cards_) card->setSelected(comfort_ == value);
  // isVisibleTo() asks about the section's own state relative to this page, so the answer does not
  // depend on the page being on screen.
  const bool wasShown = optionalSection_->isVisibleTo(this);
  optionalSection_->setVisible(comfort_.has_value());
  // The fade plays only when the section appears on a page that is already visible. During
  // construction isVisible() is false, so a locked page shows the section at once.
  if (comfort_ && !wasShown && isVisible()) {
    auto* fade = new QGraphicsOpacityEffect(optionalSection_);
    optionalSection_->setGraphicsEffect(fade);
    auto* anim = new QPropertyAnimation(fade, "opacity", fade);
    anim->setDuration(280);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Removing the effect when the fade ends deletes it, and the animation goes with it as its
    // child.
    connect(anim, &QPropertyAnimation::finished, optionalSection_, [s = optionalSection_] { s->setGraphicsEffect(nullptr); });
    anim->start();
  }
  const std::pair<QCheckBox*, bool> boxes[] = {{savingsGoals_, steps_.savingsGoals},
                                               {loans_, steps_.loans},
                                               {investments_, steps_.investments},
                                               {aiSetup_, steps_.aiSetup}};
  for (const auto& [box, on] : boxes) {
    // Without the blocker setChecked() would emit toggled and run the handler that writes steps_,
    // as if the user had clicked.
    QSignalBlocker quiet(box);
    box->setChecked(on);
    box->setEnabled(!locked_);
  }
  {
    // The switch's handler calls refresh(), so an unblocked change here would enter this method
    // again.
    QSignalBlocker quiet(location_->toggle());
    location_->toggle()->setChecked(customLocation_);
  }
  location_->setSubtitle(customLocation_ ? QStringLiteral("You'll choose the folder on the next screen")
                                         : QStringLiteral("Using app's private storage (recommended)"));
  continue_->setLoading(saving_);
  continue_->setAllowed(locked_ || comfort_.has_value());
}

// Tapping the selected card again does nothing, which protects manual changes: pick
// "getting_the_hang", untick Loans, tap the card again, and Loans stays off. Picking a different
// level replaces all the boxes with its own proposal.
void Step4FinancialSituationScreen::selectComfort(const QString& value) {
  if (locked_ || comfort_ == value) return;
  comfort_ = value;
  steps_ = proposedOptionalSteps(value, aiDeclined_);
  refresh();
}

void Step4FinancialSituationScreen::continuePressed() {
  // Past this line an unlocked page has a comfort level, which is what allows *comfort_ to be read
  // below.
  if (saving_ || (!locked_ && !comfort_)) return;
  saving_ = true;
  refresh();
  const bool saved = runReportingErrors(this, kSituationSaveError, [this] {
    AppDatabase* db = sessionDatabaseOrNull();
    OnboardingProvider* provider = onboardingServices().provider;
    // Thrown inside the guarded call, so a missing session is reported in the same way as a failed
    // write.
    if (!db || !provider) throw StateError(QStringLiteral("No open session"));
    if (locked_) {
      // Locked choices are not written again; only the switch and the sync-folder step that
      // depends on it are.
      step4SaveStorageSwitch(*db, customLocation_);
    } else {
      step4Save(*provider, *db, *comfort_, steps_, customLocation_);
    }
  });
  // Saved choices are locked, as a fresh visit of this page would show them.
  if (saved) locked_ = true;
  // Reset on failure too, so the button works again. The page then stays as it was, with the
  // choices still open for editing.
  saving_ = false;
  refresh();
  if (saved) onboardingPush(QStringLiteral("/onboarding/bank-account"));
}

}  // namespace cw
