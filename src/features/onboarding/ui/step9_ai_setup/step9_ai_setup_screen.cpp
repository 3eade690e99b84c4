/*
 * Lets the user choose the managed service, an own API key or a local server for AI, test the
 * connection and save the choice. Opening may jump ahead if the step is complete or ask for
 * consent first; finishChecking then restores the saved choice and uncovers the page. Handlers
 * change state_ and call refresh, which copies it to the widgets, so state_ and not a widget is
 * what tests and saving read. Network answers arrive later through callbacks, which first check
 * that the screen still exists. Saving or skipping leads on to the sync folder step.
 */
#include "features/onboarding/ui/step9_ai_setup/step9_ai_setup_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_key_check.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/connection_test_requests.h"
#include "features/ai/data/local_model_list.h"
#include "features/ai/ui/connection_test/connection_test_runner.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/step9_ai_setup/ai_setup_actions.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "features/onboarding/ui/step9_ai_setup/components/model_slots.h"
#include "features/onboarding/ui/step9_ai_setup/connection_status_panel.h"
#include "shared/widgets/api_key_guide.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kSyncFolderRoute = QStringLiteral("/onboarding/sync-folder");
const QString kStepKey = QStringLiteral("ai_setup");

// The tests report on these backgrounds (red and green, shade 700).
constexpr char kErrorSnack[] = "#cwSnackbar { background: #D32F2F; }";
constexpr char kSuccessSnack[] = "#cwSnackbar { background: #388E3C; }";

// The layout gives lead to the row as a child, so the caller passes a fresh widget and keeps no
// duty to delete it. The name is the row's object name, not the label's.
QWidget* iconLine(QWidget* lead, const QString& text, const char* name, const QColor& ink) {
  auto* row = new QWidget;
  row->setObjectName(QLatin1String(name));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(lead);
  QLabel* label = makeLabel(text, TextRole::BodySmall);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
  h->addWidget(label, 1);
  return row;
}

QWidget* orApiDivider() {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(12);
  h->addWidget(makeDivider(), 1);
  h->addWidget(makeLabel(QStringLiteral("or use your own API"), TextRole::LabelMedium, true));
  h->addWidget(makeDivider(), 1);
  return row;
}

}  // namespace

// The timer is made in the initializer list because onKeyChanged and refresh-driven code rely on
// it from the moment the page is built.
Step9AiSetupScreen::Step9AiSetupScreen(QWidget* parent) : QWidget(parent), keyTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("step9AiSetupScreen"));
  setAutoFillBackground(true);
  keyTimer_->setSingleShot(true);
  // Each edit restarts the single shot, so the key is checked once typing has paused this long and
  // not for each character.
  keyTimer_->setInterval(kKeyCheckDelayMs);
  connect(keyTimer_, &QTimer::timeout, this, &Step9AiSetupScreen::autoValidateAndFetch);
  stack_ = new QStackedLayout(this);
  stack_->addWidget(new QWidget);  // blank while the opening checks run
  buildPage();
  // Needs the finished page: with consent already stored it goes straight to finishChecking, which
  // fills the widgets.
  checkIfShouldSkip();
}

Step9AiSetupScreen::~Step9AiSetupScreen() { keyTimer_->stop(); }

// Has three ways out: a completed step moves on to the sync folder, stored consent opens the setup
// page, and anything else opens the consent screen. Without a database, or when reading fails,
// consent stays empty and the user is asked.
void Step9AiSetupScreen::checkIfShouldSkip() {
  AppDatabase* db = sessionDatabaseOrNull();
  std::optional<QString> consent;
  try {
    if (db) {
      const auto step = db->dao<OnboardingDao>().getStep(kStepKey);
      if (step && step->completed == 1) {
        // Navigation waits until this page is in place.
        QTimer::singleShot(0, this, [] { onboardingReplace(kSyncFolderRoute); });
        // Leaves checking as it is, so the setup page does not appear for a moment before the
        // navigation.
        return;
      }
      consent = db->dao<AppConfigDao>().getValue(QStringLiteral("ai_consent_accepted"));
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the AI setup state failed"), e);
  }
  if (consent == QStringLiteral("1")) return finishChecking();
  // Deferred like the navigation above, because this runs inside the constructor, when the screen
  // is not yet in a window for the overlay to cover.
  QTimer::singleShot(0, this, &Step9AiSetupScreen::openConsent);
}

void Step9AiSetupScreen::openConsent() {
  QWidget* consent = ScreenRegistry::buildScreen(QStringLiteral("AiConsentLevelScreen"),
                                            {{QStringLiteral("fromOnboarding"), true},
                                             {QStringLiteral("skipRoute"), kSyncFolderRoute},
                                             {QStringLiteral("nextRoute"), QStringLiteral("/onboarding/ai-setup")}});
  // The consent screen fills the whole area, and neither a click outside it nor Escape closes it,
  // so the question cannot be dismissed by accident.
  OverlayOptions options;
  options.placement = OverlayPlacement::Fill;
  options.barrierDismissible = false;
  options.escapeDismisses = false;
  options.verticalMargin = 0;
  ModalOverlay* overlay = ModalOverlay::open(this, consent, options);
  overlay->setObjectName(QStringLiteral("aiConsentOverlay"));
  QPointer<Step9AiSetupScreen> self(this);
  // No result is looked at: once the overlay is finished, the setup page opens whatever was chosen
  // there.
  connect(overlay, &ModalOverlay::finished, this, [self] {
    if (self) self->finishChecking();
  });
}

// checking is cleared first, so that a refresh started by restoreSaved already shows the page. The
// refresh here is still needed, as restoreSaved returns early when there is nothing to restore.
void Step9AiSetupScreen::finishChecking() {
  state_.checking = false;
  restoreSaved();
  refresh();
}

void Step9AiSetupScreen::restoreSaved() {
  OnboardingProvider* provider = onboardingServices().provider;
  AppDatabase* db = sessionDatabaseOrNull();
  if (!provider || !db) return;
  std::optional<AiSetupSaved> saved;
  try {
    saved = step9SavedChoice(*db, provider->secureStorage());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the stored AI setup failed"), e);
  }
  // A saved provider that the dropdown does not list is ignored, since refresh could not select
  // it. The managed service is let through by name because it has a card of its own and is missing
  // from the dropdown on purpose.
  if (!saved || (saved->provider != kManagedAiProvider && providerBox_->findData(saved->provider) < 0)) return;
  // Without a stored key the model list starts empty, even if models for that provider are cached.
  state_.restore(*saved, saved->keyStored ? AiModelRegistry::getCachedModels(saved->provider) : QStringList());
  // A stored key whose model list is not cached yet fetches it with that key.
  if (saved->keyStored && !state_.isLocalServer() && state_.models.isEmpty()) fetchModels();
}

void Step9AiSetupScreen::buildPage() {
  const ColorScheme& colors = appColors();
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  // The managed service.
  builtIn_ = new CardFrame;
  builtIn_->setObjectName(QStringLiteral("builtInAiCard"));
  builtIn_->setRadius(12);
  auto* card = new QHBoxLayout(builtIn_);
  card->setContentsMargins(16, 14, 16, 14);
  card->setSpacing(12);
  card->addWidget(new IconView(MaterialIcon::AutoAwesome, 28, colors.primary), 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(4);
  builtInTitle_ = makeBoldLabel(QStringLiteral("Coinwren AI"), TextRole::TitleMedium);
  words->addWidget(builtInTitle_);
  words->addWidget(makeWrappedLabel(QStringLiteral("Managed AI by QuillmereLabs. Covers statement scanning, transaction "
                                                   "categorization, and AI chat. No API key or technical setup required."),
                                    TextRole::BodySmall, true));
  card->addLayout(words, 1);
  builtInMark_ = new IconView(MaterialIcon::ChevronRight, 22, colors.onSurfaceVariant);
  builtInMark_->setObjectName(QStringLiteral("builtInMark"));
  card->addWidget(builtInMark_, 0, Qt::AlignVCenter);
  column->addWidget(builtIn_);
  column->addWidget(orApiDivider());

  // The provider choice.
  column->addWidget(makeLabel(QStringLiteral("AI Provider"), TextRole::LabelLarge));
  providerBox_ = new QComboBox;
  providerBox_->setObjectName(QStringLiteral("aiProviderDropdown"));
  providerBox_->setPlaceholderText(QStringLiteral("Select a provider"));
  // The managed service is left out because its card above stands for it. Each id goes in as item
  // data, which refresh and restoreSaved search with findData.
  for (const AiSetupProvider& p : aiSetupProviders())
    if (p.id != kManagedAiProvider) providerBox_->addItem(p.label, p.id);
  // activated comes from a choice by the user and not from setCurrentIndex, so refresh can move
  // the selection without choosing the provider again.
  connect(providerBox_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) chooseProvider(providerBox_->itemData(index).toString());
  });
  column->addWidget(providerBox_);

  // The own account's part.
  ownPart_ = new QWidget;
  auto* own = new QVBoxLayout(ownPart_);
  own->setContentsMargins(0, 0, 0, 0);
  own->setSpacing(10);
  // An empty layout that holds the place of the key guide above the credits note; refresh puts the
  // guide for the current provider into it.
  guideSlot_ = new QVBoxLayout;
  guideSlot_->setContentsMargins(0, 0, 0, 0);
  own->addLayout(guideSlot_);
  auto* note = new QFrame;
  note->setObjectName(QStringLiteral("creditsNote"));
  note->setAttribute(Qt::WA_StyledBackground);
  QColor tint = colors.primary;
  tint.setAlphaF(0.08);
  note->setStyleSheet(QStringLiteral("#creditsNote { background: %1; border-radius: 10px; }").arg(cssColor(tint)));
  auto* noteRow = new QHBoxLayout(note);
  noteRow->setContentsMargins(12, 10, 12, 10);
  noteRow->setSpacing(10);
  noteRow->addWidget(new IconView(MaterialIcon::InfoOutline, 18, colors.primary), 0, Qt::AlignTop);
  noteRow->addWidget(makeWrappedLabel(QStringLiteral("You need credits in your API account to perform actions with this "
                                                     "key. We recommend starting with $10 to get going."),
                                      TextRole::BodySmall),
                     1);
  creditsNote_ = note;
  own->addWidget(note);

  keyLabel_ = makeLabel(QStringLiteral("API key"), TextRole::LabelLarge);
  own->addWidget(keyLabel_);
  auto* keyRow = new QHBoxLayout;
  keyRow->setSpacing(6);
  keyField_ = new QLineEdit;
  keyField_->setObjectName(QStringLiteral("apiKeyField"));
  keyField_->setMaxLength(200);
  keyField_->setEchoMode(QLineEdit::Password);
  // textChanged fires for setText too, unlike textEdited. refresh has to block this field's
  // signals when it writes to it, or its own write would count as an edit.
  connect(keyField_, &QLineEdit::textChanged, this, &Step9AiSetupScreen::onKeyChanged);
  keyRow->addWidget(keyField_, 1);
  auto* trailing = new QWidget;
  trailing->setFixedSize(32, 32);
  // refresh selects these pages by number: 0 spinner, 1 lock, 2 eye button, 3 empty. Adding or
  // moving a page means changing the index chosen there. The fixed size of the box keeps the field
  // from changing width between them.
  keyTrailing_ = new QStackedLayout(trailing);
  auto* spinnerBox = new QWidget;
  auto* spinnerRow = new QHBoxLayout(spinnerBox);
  spinnerRow->setContentsMargins(0, 0, 0, 0);
  spinnerRow->addWidget(new BusySpinner(18, colors.primary), 0, Qt::AlignCenter);
  keyTrailing_->addWidget(spinnerBox);
  auto* lock = new QWidget;
  auto* lockRow = new QHBoxLayout(lock);
  lockRow->setContentsMargins(0, 0, 0, 0);
  lockRow->addWidget(new IconView(MaterialIcon::Lock, 20, colors.onSurfaceVariant), 0, Qt::AlignCenter);
  keyTrailing_->addWidget(lock);
  eye_ = makeIconButton(MaterialIcon::Visibility, QStringLiteral("Show key"), true, colors.onSurfaceVariant);
  eye_->setObjectName(QStringLiteral("showKey"));
  connect(eye_, &QToolButton::clicked, this, [this] {
    state_.showKey = !state_.showKey;
    refresh();
  });
  keyTrailing_->addWidget(eye_);
  keyTrailing_->addWidget(new QWidget);  // an address field has nothing to show
  keyRow->addWidget(trailing);
  own->addLayout(keyRow);
  keyHelp_ = makeLabel(QStringLiteral("Models will be fetched automatically when you finish typing."), TextRole::BodySmall, true);
  keyHelp_->setObjectName(QStringLiteral("keyHelp"));
  own->addWidget(keyHelp_);
  verifying_ = iconLine(new BusySpinner(14, colors.primary), QStringLiteral("Verifying API key..."), "verifyingKey",
                        colors.onSurfaceVariant);
  own->addWidget(verifying_);
  verified_ = iconLine(new IconView(MaterialIcon::CheckCircle, 16, QColor(kSuccessGreen)), QStringLiteral("API key verified"),
                       "keyVerified", QColor(kSuccessGreen));
  own->addWidget(verified_);
  fetchErrorRow_ = new QWidget;
  auto* errorRow = new QHBoxLayout(fetchErrorRow_);
  errorRow->setContentsMargins(0, 0, 0, 0);
  fetchError_ = new QLabel;
  fetchError_->setObjectName(QStringLiteral("fetchError"));
  // An error may carry text from a server; as plain text, any markup in it is shown as typed
  // instead of being rendered.
  fetchError_->setTextFormat(Qt::PlainText);
  fetchError_->setWordWrap(true);
  QFont small = fetchError_->font();
  small.setPixelSize(12);
  fetchError_->setFont(small);
  fetchError_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error.name()));
  errorRow->addWidget(fetchError_, 1);
  QPushButton* retry = makeButton(QStringLiteral("Retry"), ButtonVariant::Text);
  retry->setObjectName(QStringLiteral("retryFetch"));
  retry->setIcon(materialIcon(MaterialIcon::Refresh, colors.primary));
  // Passes no follow-up function, so a retry that works fills the list but preselects no model,
  // unlike the fetch after a key check.
  connect(retry, &QPushButton::clicked, this, [this] { fetchModels(); });
  errorRow->addWidget(retry);
  own->addWidget(fetchErrorRow_);
  // Jan and LM Studio may ask for a key, as the settings page offers it.
  serverKeyPart_ = new QWidget;
  serverKeyPart_->setObjectName(QStringLiteral("serverKeyPart"));
  auto* serverKeyColumn = new QVBoxLayout(serverKeyPart_);
  serverKeyColumn->setContentsMargins(0, 0, 0, 0);
  serverKeyColumn->setSpacing(4);
  serverKeyLabel_ = makeLabel(QStringLiteral("API Key (optional)"), TextRole::LabelLarge);
  serverKeyColumn->addWidget(serverKeyLabel_);
  auto* serverKeyRow = new QHBoxLayout;
  serverKeyRow->setSpacing(6);
  serverKeyField_ = new QLineEdit;
  serverKeyField_->setObjectName(QStringLiteral("serverKeyField"));
  serverKeyField_->setMaxLength(200);
  serverKeyField_->setEchoMode(QLineEdit::Password);
  serverKeyField_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  serverKeyField_->setAccessibleName(QStringLiteral("API Key"));
  // textEdited reports typing and not setText, so refresh can write the field without ending up
  // here.
  connect(serverKeyField_, &QLineEdit::textEdited, this, [this](const QString& text) {
    state_.serverKey = text;
    refresh();
  });
  serverKeyRow->addWidget(serverKeyField_, 1);
  serverEye_ = makeIconButton(MaterialIcon::Visibility, QStringLiteral("Show key"), true, colors.onSurfaceVariant);
  serverEye_->setObjectName(QStringLiteral("showServerKey"));
  connect(serverEye_, &QToolButton::clicked, this, [this] {
    state_.showServerKey = !state_.showServerKey;
    refresh();
  });
  serverKeyRow->addWidget(serverEye_);
  serverKeyColumn->addLayout(serverKeyRow);
  serverKeyHint_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  serverKeyHint_->setObjectName(QStringLiteral("serverKeyHint"));
  serverKeyColumn->addWidget(serverKeyHint_);
  own->addWidget(serverKeyPart_);
  slots_ = new ModelSlots;
  own->addWidget(slots_);
  // A local server lists its own models, as the settings page offers them.
  localModelPart_ = new QWidget;
  auto* localModel = new QVBoxLayout(localModelPart_);
  localModel->setContentsMargins(0, 0, 0, 0);
  localModel->setSpacing(6);
  localModel->addWidget(makeLabel(QStringLiteral("Model"), TextRole::LabelLarge));
  // Starts with an empty config; refresh supplies the models and callbacks once a local server is
  // chosen.
  localPicker_ = new AiOllamaModelPicker({});
  localPicker_->setObjectName(QStringLiteral("localModelPicker"));
  localModel->addWidget(localPicker_);
  own->addWidget(localModelPart_);
  editSettings_ = makeButton(QStringLiteral("Edit Settings"), ButtonVariant::Outlined);
  editSettings_->setObjectName(QStringLiteral("editApiSettings"));
  editSettings_->setIcon(materialIcon(MaterialIcon::Edit, colors.primary));
  connect(editSettings_, &QPushButton::clicked, this, &Step9AiSetupScreen::editApiSettings);
  own->addWidget(editSettings_);
  saveSettings_ = makeButton(QStringLiteral("Save API Settings"), ButtonVariant::Tonal);
  saveSettings_->setObjectName(QStringLiteral("saveApiSettings"));
  connect(saveSettings_, &QPushButton::clicked, this, &Step9AiSetupScreen::saveApiSettings);
  own->addWidget(saveSettings_);
  column->addWidget(ownPart_);

  panel_ = new ConnectionStatusPanel([this] { testAll(); }, [this] { testVision(); }, [this] { testChat(); });
  column->addWidget(panel_);
  column->addSpacing(4);
  continue_ = new OnboardingContinueButton(QStringLiteral("Save & Continue"));
  continue_->setObjectName(QStringLiteral("aiSetupContinue"));
  connect(continue_, &QPushButton::clicked, this, [this] { continueStep(false); });
  column->addWidget(continue_);
  hint_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  hint_->setObjectName(QStringLiteral("saveHint"));
  hint_->setAlignment(Qt::AlignHCenter);
  column->addWidget(hint_);
  skip_ = makeButton(QStringLiteral("Skip - I'll set this up later in Settings"), ButtonVariant::Text);
  skip_->setObjectName(QStringLiteral("aiSetupSkip"));
  connect(skip_, &QPushButton::clicked, this, [this] { continueStep(true); });
  column->addWidget(skip_, 0, Qt::AlignHCenter);

  // Becomes page 1, behind the blank page 0 added in the constructor; refresh chooses between them
  // by state_.checking.
  stack_->addWidget(new OnboardingShell(kStepKey, QStringLiteral("AI Setup"), body));
  refresh();
}

// Copies state_ onto the widgets and changes nothing in it, so it can be called after any change
// and as often as needed. Handlers call it, so nothing in here may set off a handler; that is why
// fields are written with their signals blocked.
void Step9AiSetupScreen::refresh() {
  const AiSetupState& s = state_;
  const ColorScheme& colors = appColors();
  stack_->setCurrentIndex(s.checking ? 0 : 1);
  const bool builtIn = s.usingBuiltIn();
  const bool locked = s.apiSettingsSaved;

  QColor tint = colors.primary;
  tint.setAlphaF(0.12);
  builtIn_->setFill(builtIn ? tint : colors.surface);
  builtIn_->setBorder(builtIn ? colors.primary : colors.outlineVariant, builtIn ? 2 : 1);
  // Once the managed service is chosen, the card gets an empty function, so another tap does not
  // run chooseProvider again and disturb the state.
  builtIn_->setOnTap(builtIn ? std::function<void()>() : [this] { chooseProvider(kManagedAiProvider); });
  builtInTitle_->setStyleSheet(builtIn ? QStringLiteral("color: %1;").arg(colors.primary.name()) : QString());
  builtInMark_->setGlyph(builtIn ? MaterialIcon::CheckCircle : MaterialIcon::ChevronRight);
  builtInMark_->setColor(builtIn ? colors.primary : colors.onSurfaceVariant);

  // -1 shows the placeholder. It is set for the managed service and also comes from findData while
  // no provider has been chosen.
  providerBox_->setCurrentIndex(builtIn ? -1 : providerBox_->findData(s.provider));
  providerBox_->setEnabled(!locked);

  ownPart_->setVisible(!builtIn);
  if (!builtIn) {
    const bool local = s.isLocalServer();
    // refresh runs on each keystroke, so the guide is rebuilt just when the provider differs from
    // the one it was made for. A local server gets no guide, but is still recorded in guideFor_,
    // so that switching back to an API provider builds a new one.
    if (guideFor_ != s.provider) {
      discardWidget(guide_);
      guide_ = nullptr;
      if (!local) {
        guide_ = new ApiKeyGuide(s.provider);
        guideSlot_->addWidget(guide_);
      }
      guideFor_ = s.provider;
    }
    creditsNote_->setVisible(!local);
    keyLabel_->setText(local ? localServerName(s.provider) + QStringLiteral(" server URL") : QStringLiteral("API key"));
    keyField_->setPlaceholderText(local ? localServerDefaultAddress(s.provider) : QString());
    // Written just when it differs: while the user types, the text already matches and the cursor
    // stays put. The blocker keeps setText from reaching onKeyChanged, which would treat the new
    // text as typed and could start a key check.
    if (keyField_->text() != s.keyText) {
      QSignalBlocker quiet(keyField_);
      keyField_->setText(s.keyText);
    }
    keyField_->setReadOnly(locked);
    // An address is no secret.
    keyField_->setEchoMode(local || (s.showKey && !locked) ? QLineEdit::Normal : QLineEdit::Password);
    // The first match wins: a running fetch shows the spinner even on locked settings, and a
    // locked local server shows the lock rather than the empty page.
    keyTrailing_->setCurrentIndex(s.fetchingModels ? 0 : locked ? 1 : local ? 3 : 2);
    eye_->setIcon(materialIcon(s.showKey ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility, colors.onSurfaceVariant));
    keyHelp_->setVisible(!local && s.models.isEmpty() && !s.fetchingModels && !locked);
    verifying_->setVisible(s.verifyingKey);
    // Needs a model list as well as a verified key, so the line stays hidden until the fetch after
    // the check has brought models.
    verified_->setVisible(!s.verifyingKey && s.keyVerified && !s.models.isEmpty());
    // For a local server this row stays hidden, because the same error is passed to the local
    // picker further down.
    fetchErrorRow_->setVisible(!local && s.fetchError.has_value());
    fetchError_->setText(s.fetchError.value_or(QString()));
    const bool showSlots = !local && !s.models.isEmpty();
    slots_->setVisible(showSlots);
    if (showSlots) {
      QPointer<Step9AiSetupScreen> self(this);
      // Builds the callback for one slot. The pick is stored in state_ at once, so a test or save
      // started right after it uses the new model; the redraw is what waits.
      auto pick = [self](AiSetupState::Slot slot) {
        return [self, slot](const std::optional<QString>& id) {
          if (!self) return;
          self->state_.pickModel(slot, id);
          // Refreshing refills the list that is reporting: after it returns.
          QTimer::singleShot(0, self, [self] {
            if (self) self->refresh();
          });
        };
      };
      slots_->setConfig({s.provider, s.models, s.primaryModel, s.backupModel, s.tertiaryModel, s.model,
                         pick(AiSetupState::Slot::primary), pick(AiSetupState::Slot::backup),
                         pick(AiSetupState::Slot::tertiary), pick(AiSetupState::Slot::single), !locked});
    }
    const bool serverKey = local && localServerTakesKey(s.provider);
    serverKeyPart_->setVisible(serverKey);
    if (serverKey) {
      // The field may hold a mask in place of the key already stored. Label and hint then say that
      // typing replaces the saved key.
      const bool saved = isStoredKeyMask(s.serverKey);
      serverKeyLabel_->setText(saved ? QStringLiteral("API Key (saved)") : QStringLiteral("API Key (optional)"));
      serverKeyHint_->setText(saved ? QStringLiteral("Enter a new value to replace the saved key")
                                    : QStringLiteral("Only when the ") + localServerName(s.provider) +
                                          QStringLiteral(" server asks for one. It is sent to that server only."));
      if (serverKeyField_->text() != s.serverKey) {
        QSignalBlocker quiet(serverKeyField_);
        serverKeyField_->setText(s.serverKey);
      }
      serverKeyField_->setReadOnly(locked);
      // Locking hides the key again even if it was being shown, without resetting showServerKey.
      serverKeyField_->setEchoMode(s.showServerKey && !locked ? QLineEdit::Normal : QLineEdit::Password);
      serverEye_->setIcon(materialIcon(s.showServerKey ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility,
                                       colors.onSurfaceVariant));
      serverEye_->setEnabled(!locked);
    }
    localModelPart_->setVisible(local);
    if (local) {
      QPointer<Step9AiSetupScreen> self(this);
      // Both callbacks hold a guarded pointer, as the picker may call them late. Choosing a model
      // stores it at once in the single slot, and the redraw follows after the click has been
      // handled.
      localPicker_->setConfig({s.models, s.fetchingModels, s.fetchError, s.model,
                               [self] {
                                 // Not while the picker's own click is being handled.
                                 QTimer::singleShot(0, self, [self] {
                                   if (self) self->fetchLocalModels();
                                 });
                               },
                               [self](const QString& id) {
                                 if (!self) return;
                                 self->state_.pickModel(AiSetupState::Slot::single, id);
                                 QTimer::singleShot(0, self, [self] {
                                   if (self) self->refresh();
                                 });
                               }});
      localPicker_->setEnabled(!locked);
    }
    editSettings_->setVisible(locked);
    saveSettings_->setVisible(!locked);
    // A local server can be saved with its address field empty, where the default address shows as
    // placeholder. Other providers need a key that is more than spaces.
    saveSettings_->setEnabled(local || !s.trimmedKey().isEmpty());
  }

  panel_->setVisible(s.showConnectionStatus());
  // Filled by position, so the order has to match the fields of Config. The overrides and row
  // switches after canTest keep their defaults, which leaves both rows visible.
  ConnectionStatusPanel::Config panel{s.visionStep, s.visionPassed, s.visionTesting, s.chatPassed, s.chatTesting,
                                      s.canTest()};
  panel.localVision = !builtIn && s.isLocalServer();
  // The line asks for tests only while they are what keeps Continue disabled.
  if (s.canSave()) panel.hint = QString();
  panel_->setConfig(panel);
  continue_->setAllowed(s.canSave());
  continue_->setLoading(s.saving);
  const auto hint = s.saveHint();
  hint_->setVisible(hint.has_value());
  hint_->setText(hint.value_or(QString()));
  skip_->setEnabled(!s.saving);
}

// Stops the pending check for each change and starts a new wait if keyEdited asks for one. Three
// quick keystrokes thus restart the wait three times and lead to one check. A server address
// starts no timer, since its models are fetched from the picker.
void Step9AiSetupScreen::onKeyChanged(const QString& text) {
  if (state_.usingBuiltIn()) return;
  cancelKeyCheck();
  if (state_.keyEdited(text) && !state_.isLocalServer()) keyTimer_->start();
  refresh();
}

void Step9AiSetupScreen::cancelKeyCheck() { keyTimer_->stop(); }

bool Step9AiSetupScreen::keyCheckPending() const { return keyTimer_->isActive(); }

// Runs a waiting check now instead of after the delay. The timer is stopped first so that the same
// check does not run a second time; with none waiting, nothing happens.
void Step9AiSetupScreen::runPendingKeyCheck() {
  if (!keyTimer_->isActive()) return;
  keyTimer_->stop();
  autoValidateAndFetch();
}

// Checks the key with a quick request, then fetches the provider's models, then preselects a
// default, each step starting when the one before has ended. An empty key, or one that begins with
// a dash, ends it before any flag is changed.
void Step9AiSetupScreen::autoValidateAndFetch() {
  const QString key = state_.trimmedKey();
  if (key.isEmpty() || key.startsWith(u'-')) return;
  state_.verifyingKey = true;
  refresh();
  const QString provider = state_.provider;
  QPointer<Step9AiSetupScreen> self(this);
  // A check that ends after a change of provider belongs to the old one.
  auto current = [self, provider] { return self && self->state_.provider == provider; };
  whenAiDone<std::optional<QString>>(
      quickPingAiKey(provider, key, AiProviderEnvironment::current()),
      [self, current](std::optional<QString> failure) {
        // After a change of provider state_ describes the new one, so a late answer leaves it
        // untouched, flags included.
        if (!current()) return;
        self->state_.verifyingKey = false;
        if (failure) return self->refresh();  // a failed check is silent
        self->state_.keyVerified = true;
        self->refresh();
        // The follow-up runs after a failed fetch as well as a good one, and the provider may have
        // changed during the fetch, so current is asked again.
        self->fetchModels([self, current] {
          if (!current()) return;
          self->state_.preselectDefault();
          self->refresh();
        });
      },
      [self, current](std::exception_ptr) {
        // An exception is treated like a failed check: the spinner line goes away and no message
        // appears.
        if (!current()) return;
        self->state_.verifyingKey = false;
        self->refresh();
      });
}

// Fetches the model list with the typed or restored key. The follow-up function runs after success
// and after failure, but not if the method returns at this first check or the screen is gone when
// the answer comes. A failed fetch leaves the previous models in place.
void Step9AiSetupScreen::fetchModels(std::function<void()> then) {
  const QString key = state_.trimmedKey();
  if (state_.usingBuiltIn() || state_.isLocalServer() || key.isEmpty()) return;
  OnboardingProvider* provider = onboardingServices().provider;
  state_.fetchingModels = true;
  state_.fetchError.reset();
  refresh();
  QFuture<QStringList> fetched;
  // A missing session or an exception while starting is turned into a failed future. All errors
  // then pass through the one handler below, which ends the spinner and shows the message.
  try {
    if (!provider) throw StateError(QStringLiteral("No open session"));
    fetched = step9FetchModels(provider->secureStorage(), key, state_.provider);
  } catch (...) {
    fetched = failedAiFuture<QStringList>(std::current_exception());
  }
  QPointer<Step9AiSetupScreen> self(this);
  whenAiDone<QStringList>(
      fetched,
      [self, then](QStringList models) {
        if (!self) return;
        self->state_.models = models;
        self->state_.fetchingModels = false;
        self->refresh();
        if (then) then();
      },
      [self, then, key](std::exception_ptr error) {
        if (!self) return;
        // Shown under the field, so never with the key in it.
        self->state_.fetchingModels = false;
        self->state_.fetchError = withoutSecrets(aiErrorMessage(error), key);
        self->refresh();
        if (then) then();
      });
}

// Asks the chosen local server for its models. It does nothing for a provider that is not a local
// server or while a fetch is running, so repeated clicks send one request.
void Step9AiSetupScreen::fetchLocalModels() {
  const std::optional<LocalAiServer> server = localAiServerOf(state_.provider);
  if (!server || state_.fetchingModels) return;
  std::pair<QString, QString> address;
  // An address that cannot be used is reported in the picker at once. fetchingModels is not set
  // yet, so the user can correct the text and try again.
  try {
    address = localServerAddressSettings(state_.provider, state_.keyText);
  } catch (const Error& e) {
    state_.fetchError = e.message();
    refresh();
    return;
  }
  // The key the server asks for: the one typed, else the one saved.
  QString serverKey;
  if (OnboardingProvider* onboarding = onboardingServices().provider;
      localServerTakesKey(state_.provider) && onboarding) {
    // If the stored key cannot be read, the failure is logged and the request goes out without a
    // key; a server that asks for none still answers.
    try {
      serverKey = step9ServerKey(onboarding->secureStorage(), state_.provider, state_.serverKey);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Reading the local server's key failed"), e);
    }
  }
  state_.fetchingModels = true;
  state_.fetchError.reset();
  refresh();
  const QString provider = state_.provider;
  const QString typed = state_.keyText;
  QPointer<Step9AiSetupScreen> self(this);
  // An answer for another server or address than the one now typed is dropped.
  auto current = [self, provider, typed] {
    return self && self->state_.provider == provider && self->state_.keyText == typed;
  };
  // The cw:: prefix is needed for the free function, because the plain name would find this
  // method.
  whenAiDone<QStringList>(
      cw::fetchLocalModels(*server, address.first, address.second, AiProviderEnvironment::current().http(),
                           kLocalModelListTimeoutMs, serverKey),
      [self, current](QStringList models) {
        if (!self) return;
        // Cleared for an outdated answer too. Otherwise the check at the top of this method would
        // refuse each later fetch.
        self->state_.fetchingModels = false;
        if (current()) {
          self->state_.models = std::move(models);
          // A model the server no longer lists is not kept.
          if (self->state_.model && !self->state_.models.contains(*self->state_.model))
            self->state_.pickModel(AiSetupState::Slot::single, std::nullopt);
          // Comes after the missing model was dropped, so the default is chosen against the new
          // list. With model a chosen and b and c listed, a is cleared first and then a default
          // can take its place.
          self->state_.preselectDefault();
        }
        self->refresh();
      },
      [self, current, serverKey](std::exception_ptr error) {
        if (!self) return;
        self->state_.fetchingModels = false;
        // An outdated error is dropped, since it concerns an address or server no longer typed. A
        // current one is shown with the server's key taken out.
        if (current()) self->state_.fetchError = withoutSecrets(aiErrorMessage(error), serverKey);
        self->refresh();
      });
}

// Locks the fields and stores nothing; writing happens in continueStep. A key for an API provider
// that has not been verified yet is checked now, without waiting for the typing delay.
void Step9AiSetupScreen::saveApiSettings() {
  state_.apiSettingsSaved = true;
  refresh();
  if (!state_.usingBuiltIn() && !state_.isLocalServer() && !state_.keyVerified) autoValidateAndFetch();
}

void Step9AiSetupScreen::editApiSettings() {
  // A check still waiting from before the edit would otherwise run on a key the user is about to
  // change.
  cancelKeyCheck();
  state_.unlock();
  refresh();
}

void Step9AiSetupScreen::chooseProvider(const QString& id) {
  if (id.isEmpty()) return;
  // Has to come before the change: a waiting check reads provider and key when it fires, so it
  // would run against the new provider.
  cancelKeyCheck();
  state_.chooseProvider(id);
  refresh();
}

void Step9AiSetupScreen::showError(const QString& text) {
  // Replaces the snackbar's own style sheet with the colour for failures; the sheet finds it by
  // its object name.
  Snackbar::show(this, text)->setStyleSheet(QLatin1String(kErrorSnack));
}

void Step9AiSetupScreen::showSuccess(const QString& text) {
  Snackbar::show(this, text)->setStyleSheet(QLatin1String(kSuccessSnack));
}

// Tests the chat connection and then runs the follow-up function, whether the test passed or not.
// If a test is already running, the follow-up runs at once and no second test starts. The old
// result is cleared first, so an earlier pass does not stand while the new test is open.
void Step9AiSetupScreen::testChat(std::function<void()> then) {
  if (state_.chatTesting) {
    if (then) then();
    return;
  }
  state_.chatTesting = true;
  state_.chatPassed = false;
  refresh();
  QPointer<Step9AiSetupScreen> self(this);
  whenAiDone<std::optional<QString>>(
      state_.isLocalServer()
          ? testLocalServer(false)
          : runChatConnectionTest(AiProviderEnvironment::current(), {state_.provider, state_.keyText, state_.testModel()}),
      [self, then](std::optional<QString> failure) {
        if (!self) return;
        self->state_.chatTesting = false;
        // The answer is an optional failure text: no text means the test passed, and a text is
        // what the user is shown.
        self->state_.chatPassed = !failure;
        failure ? self->showError(*failure) : self->showSuccess(kChatConnectedText);
        self->refresh();
        if (then) then();
      },
      [self, then](std::exception_ptr error) {
        // chatPassed needs no change here, as it was set to false when the test began.
        if (!self) return;
        self->state_.chatTesting = false;
        self->showError(QStringLiteral("Chat failed - ") + withoutSecrets(aiErrorText(error), QString()));
        self->refresh();
        if (then) then();
      });
}

// Tests picture and document reading, moving visionStep from 0 to 1 to 2 as the parts pass, so the
// badges follow along. The follow-up function is handled as in testChat: it runs after pass and
// failure, and at once if a test is already running.
void Step9AiSetupScreen::testVision(std::function<void()> then) {
  if (state_.visionTesting) {
    if (then) then();
    return;
  }
  state_.visionTesting = true;
  state_.visionPassed = false;
  state_.visionStep = 0;
  refresh();
  QPointer<Step9AiSetupScreen> self(this);
  const QString provider = state_.provider;
  // Handed to the test as its report that the picture part passed. It returns false once the
  // screen is gone and true otherwise.
  auto picturePassed = [self] {
    if (!self) return false;
    self->state_.visionStep = 1;
    self->refresh();
    return true;
  };
  // A local server is tested in one step: it answers.
  const bool local = state_.isLocalServer();
  whenAiDone<std::optional<QString>>(
      local ? testLocalServer(true)
            : runVisionConnectionTest(AiProviderEnvironment::current(), {provider, state_.keyText, state_.testModel()},
                                      picturePassed),
      [self, then, provider, local](std::optional<QString> failure) {
        if (!self) return;
        self->state_.visionTesting = false;
        // A failure leaves visionStep where it got to. If the picture passed and the document
        // failed it stays at 1, and the panel shows the row half done.
        if (failure) {
          self->showError(*failure);
        } else {
          // A local server has a single step and so stops at 1. The panel goes by visionPassed for
          // it, which is why that flag is set in both cases.
          self->state_.visionStep = local ? 1 : 2;
          self->state_.visionPassed = true;
          self->showSuccess(local ? QStringLiteral("Vision connected - ") + aiSetupProviderLabel(provider)
                                  : visionConnectedText(provider));
        }
        self->refresh();
        if (then) then();
      },
      [self, then](std::exception_ptr error) {
        if (!self) return;
        self->state_.visionTesting = false;
        self->showError(QStringLiteral("Vision failed - ") + withoutSecrets(aiErrorText(error), QString()));
        self->refresh();
        if (then) then();
      });
}

// Starts the vision or chat test for the local server typed in the form. An unusable address comes
// back as a finished future holding the message, so the callers treat it like a failed test and
// need no handling of their own.
QFuture<std::optional<QString>> Step9AiSetupScreen::testLocalServer(bool vision) const {
  std::pair<QString, QString> address;
  try {
    address = localServerAddressSettings(state_.provider, state_.keyText);
  } catch (const Error& e) {
    return QtFuture::makeReadyFuture(std::optional<QString>(e.message()));
  }
  // The model chosen from the server's list; none asks for Ollama's default.
  const LocalServerTestTarget target{state_.provider, address.first, address.second, state_.model, state_.serverKey};
  return vision ? runLocalVisionConnectionTest(AiProviderEnvironment::current(), target)
                : runLocalChatConnectionTest(AiProviderEnvironment::current(), target);
}

// Runs the tests one after the other: chat starts when vision has ended, even if vision failed, so
// one click gives both results.
void Step9AiSetupScreen::testAll() {
  QPointer<Step9AiSetupScreen> self(this);
  testVision([self] {
    if (self) self->testChat();
  });
}

void Step9AiSetupScreen::continueStep(bool skip) {
  // Ignores a second press, and a skip during a save, so the step is written once.
  if (state_.saving) return;
  state_.saving = true;
  refresh();
  // Filled by position, with the backup model ahead of the primary one, so the order here must be
  // kept.
  AiSetupChoice choice{state_.trimmedKey(), state_.model,         state_.backupModel,
                       state_.primaryModel, state_.tertiaryModel, state_.provider};
  // Set for local servers alone, so text left in the server key field from an earlier choice is
  // not saved with an API provider.
  if (state_.isLocalServer()) choice.serverKey = state_.serverKey;
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving AI setup"), [&] {
    OnboardingProvider* provider = onboardingServices().provider;
    // Thrown inside the reporting call, so a missing session is shown to the user like any other
    // failed save and the page stays open.
    if (!provider) throw StateError(QStringLiteral("No open session"));
    step9Save(*provider, sessionDatabaseOrThrow(), choice, skip);
  });
  if (saved) onboardingPush(kSyncFolderRoute);
  // Cleared after success as well as failure: the buttons have to work again for a retry or when
  // the user comes back to this page.
  state_.saving = false;
  refresh();
}

// Makes the screen available by name, so code that opens it need not know the class. It has to run
// before the name is first asked for; the route arguments are not used.
void registerStep9AiSetupScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("Step9AiSetupScreen"), [](const RouteArgs&) { return new Step9AiSetupScreen; });
}

}  // namespace cw
