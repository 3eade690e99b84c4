/*
 * Runs the AI provider page: it loads the stored settings into the single state object s_, draws
 * them, and writes them back on Save. Handlers change s_ and then call refresh(), which brings the
 * widgets in line with it. Key checks, model lists and dialogs answer later, so their callbacks
 * first test a QPointer to the page, and cloud model results are also matched with the provider
 * still chosen. Saving passes through save(), runWanChecks() and writeSettings(), and the page
 * closes only after the writes succeed. The services must be registered before a page is built,
 * because the constructor already loads from them.
 */
#include "features/settings/ui/ai_settings_screen.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/ai_destination.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_key_check.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/local_ai_url_validator.h"
#include "features/ai/data/local_model_list.h"
#include "features/onboarding/ui/step9_ai_setup/connection_status_panel.h"
#include "features/settings/ui/components/ai_settings_controls.h"
#include "features/settings/ui/components/ai_setup_cards.h"
#include "features/settings/ui/components/cloud_model_section.h"
#include "shared/widgets/settings_support.h"
#include "platform/secure_storage.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kMaxPageWidth = 600;
// Replaces a role's address when the user declines to use a public one.
const QString kLocalhost = QStringLiteral("http://localhost");

// A named place in the page holding one block.
QWidget* pageSlot(const QString& name, QWidget* content) {
  auto* slot = new QWidget;
  slot->setObjectName(name);
  auto* column = new QVBoxLayout(slot);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
  return slot;
}

}  // namespace

// One instance, created on first use, is shared by all pages. The reference is writable, so
// registration can replace the defaults.
AiSettingsServices& aiSettingsServices() {
  static AiSettingsServices services;
  return services;
}

void registerAiSettingsScreen(AiSettingsServices services) {
  // Stored before the screen is registered, so a page built through the registry finds its
  // credential store during its first load.
  aiSettingsServices() = services;
  ScreenRegistry::registerScreen(QStringLiteral("AiSettingsScreen"), [](const RouteArgs& args) -> QWidget* {
    return new AiSettingsScreen(args.value(QStringLiteral("fromOnboarding")).toBool());
  });
}

AiSettingsScreen::AiSettingsScreen(bool fromOnboarding, QWidget* parent)
    : QWidget(parent), fromOnboarding_(fromOnboarding) {
  setObjectName(QStringLiteral("aiSettingsScreen"));
  setAutoFillBackground(true);
  for (auto [timer, role] :
       {std::pair{&visionTimer_, AiRole::Vision}, std::pair{&assistantTimer_, AiRole::Assistant}}) {
    // Starting a running timer begins its delay anew, so a burst of key edits ends in one check.
    timer->setSingleShot(true);
    // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
    const AiRole r = role;
    connect(timer, &QTimer::timeout, this, [this, r] { autoValidateAndFetch(r); });
  }
  // The widgets must exist before loading, since a successful load ends in refresh(), which uses
  // them all.
  buildPage();
  loadSettings();
}

AiSettingsScreen::~AiSettingsScreen() {
  visionTimer_.stop();
  assistantTimer_.stop();
}

// Creates the widgets once and leaves their values to refresh(). The spinner goes into the stack
// first and the page second, because refresh() picks them by index 0 and 1.
void AiSettingsScreen::buildPage() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("AI Setup"), !fromOnboarding_));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("aiSettingsProgress")));
  auto* scrolled = new QWidget;
  QVBoxLayout* outer = addScrollColumn(scrolled, QMargins(16, 16, 16, 24));
  // The stretches 1, 100 and 1 give a narrow window's width almost wholly to the column. Past its
  // maximum the rest is split between the sides: in a row 1000 wide the column stops at 600 and
  // each side gets about 200.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("aiSettingsColumn"));
  inner->setMaximumWidth(kMaxPageWidth);
  row->addWidget(inner, 100);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);
  auto* page = new QVBoxLayout(inner);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(16);

  tierTile_ = new AiAccessLevelTile([this] { openAccessLevel(); });
  page->addWidget(pageSlot(QStringLiteral("aiAccessLevelSlot"), tierTile_));
  builtIn_ = new AiBuiltInCard([this] { switchToBuiltIn(); }, [this] { switchToCustomApi(); });
  page->addWidget(pageSlot(QStringLiteral("aiBuiltInSlot"), builtIn_));

  block_ = new QWidget;
  block_->setObjectName(QStringLiteral("aiProviderBlock"));
  auto* blockColumn = new QVBoxLayout(block_);
  blockColumn->setContentsMargins(0, 0, 0, 0);
  blockColumn->setSpacing(12);
  auto* switchRow = new QWidget;
  auto* h = new QHBoxLayout(switchRow);
  h->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const QString switchTitle = QStringLiteral("Use same provider for Vision & AI Assistant");
  texts->addWidget(makeWrappedLabel(switchTitle, TextRole::BodyLarge));
  sameSubtitle_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  sameSubtitle_->setObjectName(QStringLiteral("aiSameSubtitle"));
  texts->addWidget(sameSubtitle_);
  h->addLayout(texts, 1);
  same_ = new QCheckBox;
  same_->setObjectName(QStringLiteral("aiSameProvider"));
  same_->setAccessibleName(switchTitle);
  h->addWidget(same_, 0, Qt::AlignVCenter);
  // clicked comes only from the user, never from setChecked(), so drawing the state cannot trigger
  // this handler. The click has already flipped the box, and the early refresh() puts it back to
  // what s_ holds.
  connect(same_, &QCheckBox::clicked, this, [this](bool on) {
    if (s_.vision.provider == QLatin1String("coinwren"))
      return refresh();  // no action while the managed service serves
    setSameProvider(on);
  });
  blockColumn->addWidget(switchRow);
  blockColumn->addWidget(new LocalAiInfoBanner);

  // One banner serves same mode and two serve separate mode; refresh() decides which of them show.
  sharedWan_ = new AiWanBanner(QStringLiteral("AI Provider"));
  visionWan_ = new AiWanBanner(QStringLiteral("Vision Parser"));
  assistantWan_ = new AiWanBanner(QStringLiteral("AI Assistant"));
  visionContent_ = new VisionProviderContent;
  assistantContent_ = new AssistantProviderContent;
  visionTile_ = new AiProviderTile(QStringLiteral("Vision Parser"), visionContent_);
  assistantTile_ = new AiProviderTile(QStringLiteral("AI Assistant"), assistantContent_);
  for (QWidget* w :
       {static_cast<QWidget*>(sharedWan_), static_cast<QWidget*>(visionWan_), static_cast<QWidget*>(visionTile_),
        static_cast<QWidget*>(assistantWan_), static_cast<QWidget*>(assistantTile_)})
    blockColumn->addWidget(w);
  page->addWidget(block_);

  panel_ = new ConnectionStatusPanel([this] { testAll(); }, [this] { testVision(); },
                                     // The chat is tested with a chat request, one provider for both roles or not.
                                     [this] { testAssistant(); },
                                     nullptr, QStringLiteral("Picture"));
  page->addWidget(pageSlot(QStringLiteral("aiConnectionStatusSlot"), panel_));

  save_ = makeButton(QStringLiteral("Save Settings"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("aiSaveSettings"));
  save_->setMinimumHeight(44);
  // The spinner lies inside the button, so refresh() can empty the caption and show it in that
  // place while saving.
  auto* saveLayout = new QHBoxLayout(save_);
  saveLayout->setContentsMargins(0, 0, 0, 0);
  saveSpinner_ = new BusySpinner(20, appColors().onPrimary);
  saveLayout->addWidget(saveSpinner_, 0, Qt::AlignCenter);
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  page->addWidget(save_);

  stack_->addWidget(scrolled);
  column->addWidget(body, 1);
}

// isHidden() reports only an explicit hide, so a banner counts here even while the page itself is
// not on screen.
QStringList AiSettingsScreen::wanBannerTexts() const {
  QStringList out;
  for (AiWanBanner* b : {sharedWan_, visionWan_, assistantWan_})
    if (!b->isHidden()) out << b->text();
  return out;
}

// Hands the loader functions for reading config, secrets and cached models, so the loader itself
// needs no access to the stores. It runs at construction and again when the access level chooser
// closes.
void AiSettingsScreen::loadSettings() {
  SecureStorage* store = aiSettingsServices().secureStorage;
  AiSettingsStore from;
  from.readConfig = [](const QString& key) { return sessionConfig().getValue(key); };
  // Without a credential store every secret reads as absent, and the load goes on.
  from.readSecret = [store](const QString& key) -> std::optional<QString> {
    if (!store) return std::nullopt;
    return store->read(key);
  };
  from.cachedModels = [](const QString& provider) { return AiModelRegistry::getCachedModels(provider); };
  // The loader fills a copy, and s_ is replaced only when it has finished. If a later reload
  // throws, the page keeps the state it had.
  AiSettingsState loaded = s_;
  try {
    loadAiSettings(loaded, from);
  } catch (const std::exception& e) {
    // Nothing read is shown half-way; the indicator stays.
    AppErrorLogger::log(QStringLiteral("ai_settings_load"), e);
    showError(QStringLiteral("Error loading AI settings: ") + QString::fromUtf8(e.what()));
    return;
  }
  s_ = std::move(loaded);
  refresh();
}

void AiSettingsScreen::setSameProvider(bool on) {
  s_.sameProvider = on;
  if (on) s_.syncAssistantToVision();
  else s_.assistant.testPassed = false;  // the chat's own fields are back, untested
  refresh();
}

// Redraws everything from s_ and can be called at any time after buildPage(). It also runs inside
// the widgets' own handlers, so nothing it sets may come back as a user change.
void AiSettingsScreen::refresh() {
  stack_->setCurrentIndex(s_.loading ? 0 : 1);
  const bool managed = s_.vision.provider == QLatin1String("coinwren");
  // The managed service needs none of the block: it shows faded and takes no input.
  if (managed) {
    // The widget owns its effect and deletes the former one when a new one is set, so making one
    // on each refresh does not pile them up.
    auto* fade = new QGraphicsOpacityEffect(block_);
    fade->setOpacity(0.4);
    block_->setGraphicsEffect(fade);
  } else {
    block_->setGraphicsEffect(nullptr);
  }
  // Disabling also shuts out the keyboard; the attribute below makes the mouse pass the block by.
  block_->setEnabled(!managed);
  block_->setAttribute(Qt::WA_TransparentForMouseEvents, managed);

  {
    // Keeps setChecked() from sending signals, so showing the state is not taken for a change of
    // it.
    const QSignalBlocker block(same_);
    same_->setChecked(s_.sameProvider);
  }
  sameSubtitle_->setText(s_.sameProvider ? QStringLiteral("One API key powers both Vision parsing and AI chat.")
                                         : QStringLiteral("Configure each role independently."));
  // In same mode a warning on either role lights the one shared banner. With only the assistant's
  // flag set, the shared banner shows in same mode and the assistant's own in separate mode.
  sharedWan_->setVisible(s_.sameProvider && (s_.vision.wanWarning || s_.assistant.wanWarning));
  visionWan_->setVisible(!s_.sameProvider && s_.vision.wanWarning);
  assistantWan_->setVisible(!s_.sameProvider && s_.assistant.wanWarning);
  // In same mode the vision tile stands for both roles, so it takes the neutral title and the
  // assistant tile is hidden.
  visionTile_->setTitle(s_.sameProvider ? QStringLiteral("AI Provider") : QStringLiteral("Vision Parser"));
  assistantWan_->setVisible(!s_.sameProvider && s_.assistant.wanWarning);
  assistantTile_->setVisible(!s_.sameProvider);
  for (AiRole r : {AiRole::Vision, AiRole::Assistant}) {
    const AiRoleSettings& f = s_.role(r);
    // The block describes the user's own provider, so the managed service is summed up as none.
    const QString shown = f.provider == QLatin1String("coinwren") ? QStringLiteral("none") : f.provider;
    (r == AiRole::Vision ? visionTile_ : assistantTile_)->setSummary(aiProviderSummary(shown, f.chosenModel()));
  }

  // Builds one role's values and callbacks. The callbacks outlive this call, so they capture the
  // page and the role and look the fields up in s_ when they run, rather than hold on to f.
  const auto sectionConfig = [this](AiRole r) {
    AiRoleSettings& f = s_.role(r);
    AiProviderContent::Config c;
    c.provider = f.provider;
    c.keyText = f.keyText;
    c.showKey = f.showKey;
    c.keySaved = f.keySaved;
    c.cloudWarned = f.cloudWarned;
    c.address = f.activeAddress();
    c.keyVerifying = f.keyVerifying;
    c.keyVerified = f.keyVerified;
    CloudModelSection::Config& m = c.models;
    m.models = f.models;
    m.modelsLoading = f.modelsLoading;
    m.modelsError = f.modelsError;
    m.geminiPrimary = f.geminiPrimary;
    m.geminiBackup = f.geminiBackup;
    m.geminiTertiary = f.geminiTertiary;
    m.model = f.model;
    m.onFetchModels = [this, r] { fetchModels(r); };
    m.onPrimaryChanged = [this, r](const std::optional<QString>& id) {
      s_.changePrimary(r, id);
      refresh();
    };
    m.onBackupChanged = [this, r](const std::optional<QString>& id) {
      s_.role(r).geminiBackup = id;
      refresh();
    };
    m.onTertiaryChanged = [this, r](const std::optional<QString>& id) {
      s_.role(r).geminiTertiary = id;
      refresh();
    };
    m.onModelChanged = [this, r](const std::optional<QString>& id) {
      s_.changeSingleModel(r, id);
      refresh();
    };
    c.onProviderChanged = [this, r](const QString& id) {
      // A check still waiting on the timer was meant for the former provider. It is stopped so
      // that it does not run against the new one.
      s_.changeProvider(r, id);
      (r == AiRole::Vision ? visionTimer_ : assistantTimer_).stop();
      refresh();
    };
    c.onToggleKeyVisibility = [this, r] {
      s_.role(r).showKey = !s_.role(r).showKey;
      refresh();
    };
    c.onKeyChanged = [this, r](const QString& text) {
      s_.changeKey(r, text);
      // Comes after the state has the new text, because the delayed check reads the key from s_
      // and not from the field.
      scheduleKeyValidation(r);
      refresh();
    };
    // Takes in the typed address without a redraw, so the sections are not set up again at each
    // keystroke. Tests, model lists and saving read it from s_.
    c.onAddressChanged = [this, r](const QString& url, const QString& port) {
      s_.role(r).activeAddress() = {url, port};
    };
    c.onCloudWarning = [this, r] {
      // Set before the redraw, so the section's next configuration already says that the warning
      // was given.
      s_.role(r).cloudWarned = true;
      refresh();
      showSnackbar(this, aiKeyWarningText(r));
    };
    c.local = f.activeLocalModels();
    // Applied after the picker's own handler has returned.
    c.onFetchLocalModels = [this, r] { QTimer::singleShot(0, this, [this, r] { fetchLocalModels(r); }); };
    c.onLocalModelChanged = [this, r](const QString& id) {
      // Put off in the same way as the fetch above. With the page as context object the call is
      // dropped if the page is destroyed first, and the id is copied because the handler's
      // argument may be gone by then.
      QTimer::singleShot(0, this, [this, r, id] {
        s_.changeLocalModel(r, id);
        refresh();
      });
    };
    return c;
  };
  visionContent_->setConfig(sectionConfig(AiRole::Vision));
  assistantContent_->setConfig(sectionConfig(AiRole::Assistant));

  tierTile_->setTier(s_.statementTier);
  // Active means the managed service is chosen, available that no vision provider is, and blocked
  // that another provider holds the place.
  builtIn_->setLook(managed ? AiBuiltInCard::Look::active
                    : s_.vision.provider == QLatin1String("none") ? AiBuiltInCard::Look::available
                                                                   : AiBuiltInCard::Look::blocked);
  // The chat row follows the provider in effect for the chat, which need not be the one in the
  // assistant's own fields.
  const QString chatProvider = s_.effectiveAssistantProvider();
  const bool anyRole = s_.vision.provider != QLatin1String("none") || chatProvider != QLatin1String("none");
  // The parent is the slot made by pageSlot(). Hiding only the panel would leave an empty slot
  // that still takes up the column's spacing of 16.
  panel_->parentWidget()->setVisible(anyRole);
  ConnectionStatusPanel::Config p;
  p.visionStep = s_.visionTestStage;
  p.visionPassed = s_.vision.testPassed;
  p.visionTesting = s_.testingVision;
  p.chatPassed = s_.assistant.testPassed;
  p.chatTesting = s_.testingAssistant;
  // "Test All" waits only for a running test.
  p.canTest = !s_.testingVision && !s_.testingAssistant;
  p.canTestVision = s_.canTestVision();
  p.canTestChat = s_.canTestAssistant();
  p.localVision = isLocalAiProvider(s_.vision.provider);
  p.showVision = s_.vision.provider != QLatin1String("none");
  p.showChat = chatProvider != QLatin1String("none");
  // The hint explains a disabled Save button, so it is empty as soon as canSave() holds, with the
  // managed service too.
  p.hint = s_.canSave() ? QString()
           : managed    ? QStringLiteral("Test the Coinwren AI connection to enable Save.")
                        : QStringLiteral("Test all connections to enable Save.");
  panel_->setConfig(p);

  // The button is off during a save as well as before the tests allow one; save() checks the
  // saving flag again for itself.
  save_->setEnabled(!s_.saving && s_.canSave());
  save_->setText(s_.saving ? QString() : QStringLiteral("Save Settings"));
  saveSpinner_->setVisible(s_.saving);
}

void AiSettingsScreen::showError(const QString& text) {
  if (Snackbar* bar = Snackbar::show(this, text))
    bar->setStyleSheet(QStringLiteral("#cwSnackbar { background: #D32F2F; }"));
}

void AiSettingsScreen::showSuccess(const QString& text) {
  if (Snackbar* bar = Snackbar::show(this, text))
    bar->setStyleSheet(QStringLiteral("#cwSnackbar { background: #388E3C; }"));
}

// ---- data-access level and the built-in service

void AiSettingsScreen::openAccessLevel() {
  // Built by name through the registry, so this page does not depend on the chooser's class.
  QWidget* chooser = ScreenRegistry::buildScreen(QStringLiteral("AiConsentLevelScreen"),
                                            {{QStringLiteral("fromOnboarding"), false},
                                             {QStringLiteral("embedded"), true}});
  chooser->setObjectName(QStringLiteral("aiConsentChooser"));
  // A window 800 wide gets a dialog of exactly 520, since minimum and maximum are equal. One 599
  // wide gets a bottom sheet that may grow to the full 599.
  const bool wide = window()->width() >= 600;
  OverlayOptions options;
  if (wide) {
    options.minWidth = options.maxWidth = 520;
  } else {
    options = OverlayOptions::bottomSheet();
    options.minWidth = 0;
    options.maxWidth = window()->width();
  }
  ModalOverlay* overlay = ModalOverlay::open(this, chooser, options);
  overlay->setObjectName(wide ? QStringLiteral("aiConsentDialog") : QStringLiteral("aiConsentSheet"));
  QPointer<AiSettingsScreen> self(this);
  // However it closed, the tile shows the stored level again.
  connect(overlay, &ModalOverlay::finished, this, [self] {
    if (self) self->loadSettings();
  });
}

// Once confirmed, the switch changes only s_ and the display. Config and keys are written when the
// user saves.
void AiSettingsScreen::switchToBuiltIn() {
  AlertSpec spec;
  spec.title = QStringLiteral("Switch to Coinwren AI?");
  spec.content = makeWrappedLabel(QStringLiteral("Your current API provider settings will be cleared. Coinwren AI will "
                                                 "handle Vision and AI chat automatically with no API key required."),
                                  TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("builtInCancel")},
                  {QStringLiteral("Switch"), ButtonVariant::Filled, true, QStringLiteral("builtInSwitch")}};
  QPointer<AiSettingsScreen> self(this);
  showYesNoDialog(this, spec, [self](bool accepted) {
    if (!self || !accepted) return;
    self->s_.switchToBuiltIn();
    self->refresh();
  });
}

// Mirrors switchToBuiltIn(): the change stays in s_ until it is saved, and a declined dialog
// changes nothing.
void AiSettingsScreen::switchToCustomApi() {
  AlertSpec spec;
  spec.title = QStringLiteral("Switch to your own API?");
  spec.content = makeWrappedLabel(QStringLiteral("Coinwren AI will be deactivated. You will need to configure and test "
                                                 "your own API key before saving."),
                                  TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("ownApiCancel")},
                  {QStringLiteral("Switch"), ButtonVariant::Filled, true, QStringLiteral("ownApiSwitch")}};
  QPointer<AiSettingsScreen> self(this);
  showYesNoDialog(this, spec, [self](bool accepted) {
    if (!self || !accepted) return;
    self->s_.switchToCustomApi();
    self->refresh();
  });
}

// ---- model lists

QString AiSettingsScreen::typedOrStoredKey(const QString& keyText, AiRole r, const QString& providerId) const {
  // Text starting with '-' counts as the mask of a saved key and not as a typed one. " abc " gives
  // "abc", while an empty field or "---" leads to the entry stored for this role and provider. The
  // result is empty when there is no store, no entry or a failed read, and callers must take that
  // as having no key.
  const QString typed = keyText.trimmed();
  if (!typed.isEmpty() && !typed.startsWith(u'-')) return typed;
  try {
    if (SecureStorage* store = aiSettingsServices().secureStorage)
      return store->read(aiKeyEntry(r, providerId)).value_or(QString());
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("ai_settings_key_read"), e);
  }
  return {};
}

// onDone runs after a success, after a failure and after the early refusals, so it must check for
// itself whether there are models to use. It is not called if the page has gone.
void AiSettingsScreen::fetchModels(AiRole r, std::function<void()> onDone) {
  AiRoleSettings& f = s_.role(r);
  const QString provider = f.provider;
  if (!isCloudAiProvider(provider)) {
    if (onDone) onDone();
    return;
  }
  const QString key = typedOrStoredKey(f.keyText, r, provider);
  if (key.isEmpty()) {
    showError(QStringLiteral("Enter and save your API key before fetching models."));
    if (onDone) onDone();
    return;
  }
  // Shown before the request starts, together with the removal of the last error, so an old
  // message does not stand beside the indicator.
  f.modelsLoading = true;
  f.modelsError.reset();
  refresh();
  QPointer<AiSettingsScreen> self(this);
  QFuture<QStringList> fetch;
  try {
    fetch = AiModelRegistry::fetchAndCache(provider, key);
  } catch (...) {
    // An exception thrown before there is a future is turned into a failed one. It then takes the
    // same error path, which clears modelsLoading; otherwise the indicator would stay on.
    fetch = failedAiFuture<QStringList>(std::current_exception());
  }
  whenAiDone<QStringList>(
      fetch,
      [self, r, provider, onDone](QStringList models) {
        if (!self) return;
        AiRoleSettings& now = self->s_.role(r);
        now.modelsLoading = false;
        // If the user moved from provider A to B while A's list was loading, that list is dropped
        // instead of being offered under B.
        if (now.provider == provider) now.models = std::move(models);
        self->refresh();
        if (onDone) onDone();
      },
      [self, r, provider, onDone](std::exception_ptr error) {
        if (!self) return;
        AiRoleSettings& now = self->s_.role(r);
        now.modelsLoading = false;
        // The same rule for errors: a failure of the former provider is not shown under the new
        // one.
        if (now.provider == provider) now.modelsError = sanitizeError(aiErrorMessage(error));
        self->refresh();
        if (onDone) onDone();
      });
}

void AiSettingsScreen::fetchLocalModels(AiRole r) {
  AiRoleSettings& f = s_.role(r);
  const QString provider = f.provider;
  const std::optional<LocalAiServer> server = localAiServerOf(provider);
  if (!server) return;
  // Choices are kept per provider, and the callbacks look theirs up by the captured id. A late
  // answer therefore lands in its own provider's list, even if another one is chosen by then.
  LocalModelChoice& list = f.localModels(provider);
  const LocalServerAddress address = f.activeAddress();
  // A Jan or LM Studio server that asks for a key gets the one typed, else the stored one.
  const QString key = server == LocalAiServer::Ollama ? QString() : typedOrStoredKey(f.keyText, r, provider);
  list.loading = true;
  list.error.reset();
  // The old entries may belong to another address, so they are not offered while the new list
  // loads.
  list.models.clear();
  refresh();
  QPointer<AiSettingsScreen> self(this);
  // The cw:: prefix is needed because this method has the same name as the free function and would
  // hide it.
  whenAiDone<QStringList>(
      cw::fetchLocalModels(*server, address.url, address.port, AiProviderEnvironment::current().http(),
                           kLocalModelListTimeoutMs, key),
      [self, r, provider](QStringList models) {
        if (!self) return;
        self->s_.takeLocalModels(r, provider, std::move(models));
        self->refresh();
      },
      [self, r, provider](std::exception_ptr error) {
        if (!self) return;
        LocalModelChoice& now = self->s_.role(r).localModels(provider);
        now.loading = false;
        now.error = aiErrorMessage(error);
        self->refresh();
      });
}

// Names the place the key's data goes to, worked out from the provider and address. When no
// destination can be worked out the provider id is used: for vision and an id "x" the text ends
// "financial images to x."
QString AiSettingsScreen::aiKeyWarningText(AiRole r) const {
  const AiRoleSettings& f = s_.role(r);
  const LocalServerAddress& address = f.activeAddress();
  const QString what = r == AiRole::Vision ? QStringLiteral("financial images") : QStringLiteral("financial data");
  const std::optional<AiDestination> to =
      aiDestination(f.provider, address.url, address.port, AiProviderEnvironment::current().endpoints);
  if (!to) return QStringLiteral("This API key will send ") + what + QStringLiteral(" to ") + f.provider + u'.';
  return QStringLiteral("This API key will send ") + what + QStringLiteral(" to ") + aiDestinationText(*to) + u'.';
}

// ---- key check

void AiSettingsScreen::scheduleKeyValidation(AiRole r) {
  // Only cloud keys are checked by themselves. Two edits closer together than the delay give one
  // check, counted from the second edit.
  if (!isCloudAiProvider(s_.role(r).provider)) return;
  QTimer& timer = r == AiRole::Vision ? visionTimer_ : assistantTimer_;
  timer.start(aiSettingsServices().keyCheckDelayMs);
}

// Pings the provider with the typed key, then on success loads its models and preselects one. An
// empty field or a mask is no new key, so nothing is sent.
void AiSettingsScreen::autoValidateAndFetch(AiRole r) {
  AiRoleSettings& f = s_.role(r);
  const QString key = f.keyText.trimmed();
  if (key.isEmpty() || key.startsWith(u'-')) return;
  const QString provider = f.provider;
  // Each role numbers its checks. If check 2 starts while check 1 is still out, the answer to 1
  // finds 2 as the newest and leaves the flags alone. The reference matters, since the increment
  // must reach the member.
  int& counter = r == AiRole::Vision ? visionCheck_ : assistantCheck_;
  const int check = ++counter;
  f.keyVerifying = true;
  refresh();
  QPointer<AiSettingsScreen> self(this);
  // An answer counts only for the newest check while the field still holds its key.
  const auto current = [self, r, check, key, provider] {
    if (!self) return false;
    const int newest = r == AiRole::Vision ? self->visionCheck_ : self->assistantCheck_;
    const AiRoleSettings& now = self->s_.role(r);
    return newest == check && now.provider == provider && now.keyText.trimmed() == key;
  };
  QFuture<std::optional<QString>> ping;
  try {
    ping = quickPingAiKey(provider, key, AiProviderEnvironment::current());
  } catch (...) {
    // Turned into a failed future for the same reason as in fetchModels(): the error handler has
    // to clear keyVerifying.
    ping = failedAiFuture<std::optional<QString>>(std::current_exception());
  }
  whenAiDone<std::optional<QString>>(
      ping,
      [self, r, check, current](std::optional<QString> reason) {
        if (!self) return;
        const int newest = r == AiRole::Vision ? self->visionCheck_ : self->assistantCheck_;
        if (newest != check) return;  // a later check owns the flags
        AiRoleSettings& now = self->s_.role(r);
        // Cleared before current() is asked. The key may have been edited while the next check
        // still waits on its timer, and the field would go on showing a check that has ended.
        now.keyVerifying = false;
        // A reason means that the key did not pass. That ends the check without a message, and
        // keyVerified is not set.
        if (reason || !current()) return self->refresh();
        now.keyVerified = true;
        self->refresh();
        // The models take time too, so the key and provider are compared once more before a model
        // is selected for the user.
        self->fetchModels(r, [self, r, current] {
          if (!self || !current()) return;
          self->s_.preselectFirstModel(r);
          self->refresh();
        });
      },
      [self, r, check](std::exception_ptr) {
        if (!self) return;
        const int newest = r == AiRole::Vision ? self->visionCheck_ : self->assistantCheck_;
        if (newest != check) return;
        // A check that could not be carried out only ends the indicator; it says nothing about the
        // key.
        self->s_.role(r).keyVerifying = false;
        self->refresh();
      });
}

// ---- save

void AiSettingsScreen::checkWanWarning(AiRole r, const QString& url, std::function<void(bool)> onResult) {
  // An empty or local address needs no question: an earlier warning is withdrawn and onResult runs
  // before this method returns. For other addresses it runs after the dialog, so callers must cope
  // with both.
  if (url.isEmpty() || isLocalAddress(url)) {
    s_.role(r).wanWarning = false;
    refresh();
    onResult(true);
    return;
  }
  auto* text = makeWrappedLabel(
      QStringLiteral(
          "You are pointing Coinwren at a public internet URL. Ollama has no auth by default. Your financial "
          "images could be exposed.\n\nRecommended: Use a VPN (Tailscale or WireGuard) and connect via your "
          "home LAN IP."),
      TextRole::BodyMedium);
  AlertSpec spec;
  spec.title = QStringLiteral("Public Internet URL");
  spec.content = text;
  // The question has to be answered with one of the buttons, because saving waits for a clear yes
  // or no.
  spec.barrierDismissible = false;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("wanCancel")},
                  {QStringLiteral("Use WAN anyway"), ButtonVariant::Text, true, QStringLiteral("wanAccept")}};
  QPointer<AiSettingsScreen> self(this);
  showYesNoDialog(this, spec, [self, r, onResult](bool accepted) {
    if (!self) return;
    if (accepted) {
      // Accepting keeps the warning in the state, so the banner goes on showing while that address
      // is used.
      self->s_.role(r).wanWarning = true;
      self->refresh();
    }
    onResult(accepted);
  });
}

// Asks about one address at a time by taking the first off its own copy of the list and calling
// itself with the rest. With two public addresses the second dialog opens only after a yes to the
// first, and onAllowed runs once, after both. An empty list goes straight to onAllowed.
void AiSettingsScreen::runWanChecks(std::vector<AiAddressCheck> checks, std::function<void()> onAllowed) {
  if (checks.empty()) return onAllowed();
  const AiAddressCheck first = checks.front();
  checks.erase(checks.begin());
  QPointer<AiSettingsScreen> self(this);
  checkWanWarning(first.role, first.url, [self, first, checks, onAllowed](bool go) {
    if (!self) return;
    if (!go) {
      // A no puts this role back on the local machine, leaves its port as it was and ends the
      // save. The user has to press Save again.
      self->s_.role(first.role).activeAddress().url = kLocalhost;
      self->refresh();
      return;
    }
    self->runWanChecks(checks, onAllowed);
  });
}

void AiSettingsScreen::save() {
  if (s_.saving || s_.loading) return;
  // Every address is checked for being blocked before the first dialog opens, so nobody is asked
  // to accept one address only to be refused over another.
  const std::vector<AiAddressCheck> checks = aiAddressesToCheck(s_);
  for (const AiAddressCheck& check : checks) {
    if (const std::optional<QString> blocked = blockedAddressMessage(check)) {
      showError(*blocked);
      return;
    }
  }
  // With no public address writeSettings() runs at once, otherwise after the dialogs, by which
  // time the page may be gone.
  QPointer<AiSettingsScreen> self(this);
  runWanChecks(checks, [self] {
    if (self) self->writeSettings();
  });
}

void AiSettingsScreen::writeSettings() {
  s_.saving = true;
  refresh();
  try {
    const AiConfigWrites writes = aiSettingsWrites(s_);
    AppConfigDao& config = sessionConfig();
    // The config values go into one transaction. The keys live in another store and follow only
    // after it, so a failed config write leaves the stored keys untouched.
    AppSession::current()->database().transaction([&] {
      for (const auto& [key, value] : writes) config.setValue(key, value);
    });
    saveApiKey(AiRole::Vision, s_.vision.provider, s_.vision.keyText);
    // In same mode the vision key is also handed over for the assistant role, because keys are
    // looked up by role as well as by provider.
    if (s_.sameProvider) {
      saveApiKey(AiRole::Assistant, s_.vision.provider, s_.vision.keyText);
    } else {
      saveApiKey(AiRole::Assistant, s_.assistant.provider, s_.assistant.keyText);
    }
  } catch (const std::exception& e) {
    // Store errors name the entry at most, never its value.
    AppErrorLogger::log(QStringLiteral("ai_settings_save"), QStringLiteral("SaveError"),
                        sanitizeError(QString::fromUtf8(e.what())));
    // The page stays open with its fields as they were, and the button works again for another
    // try.
    s_.saving = false;
    refresh();
    showError(QStringLiteral("Failed to save settings"));
    return;
  }
  s_.saving = false;
  refresh();
  // Shown on the window and not on this page, because the page closes in the next step and would
  // take the message with it.
  Snackbar::show(window(), QStringLiteral("AI settings saved"), 4000);
  closeScreen(this);
}

void AiSettingsScreen::saveApiKey(AiRole r, const QString& providerId, const QString& keyText) {
  const AiKeyChanges changes = aiKeyChanges(r, providerId, keyText);
  SecureStorage* store = aiSettingsServices().secureStorage;
  // A missing store is an error only when there is a key to write. With nothing but removals there
  // is nothing to lose, and the save goes on.
  if (!store) {
    if (changes.writeKey) throw StateError(QStringLiteral("No credential store"));
    return;
  }
  // Removal comes first, so an entry that is both cleared and written ends up with the new value.
  for (const QString& key : changes.remove) store->remove(key);
  if (changes.writeKey) store->write(*changes.writeKey, changes.value);
}

}  // namespace cw
