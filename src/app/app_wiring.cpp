#include "app/app_wiring.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "app/app_router.h"
#include "app/coinwren_app.h"
#include "core/error_logger.h"
#include "platform/background_run_timer.h"
#include "app/data_wiring.h"
#include "app/interview_draft_forms.h"
#include "core/app_session.h"
#include "core/database/db_location_boot.h"
#include "core/database/db_paths.h"
#include "core/database/file_system_port.h"
#include "core/database/location_pointer.h"
#include "core/notifications/notification_cache.h"
#include "core/notifications/notification_service.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/analytics/ui/net_worth_screen.h"
#include "features/bills/ui/account_upcoming/account_upcoming.h"
#include "features/bills/ui/bills_screen.h"
#include "features/bills/ui/kind_tab/components/transfer_link_picker.h"
#include "features/bills/ui/schedule_source_links.h"
#include "features/categories/ui/categories_screen.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/credit_cards/ui/manage_reward_rates_screen.h"
#include "features/institutions/ui/institutions_screen.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/expenses_screen.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/onboarding/ui/ai_consent_level_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"
#include "app/builder_account_forms.h"
#include "features/ai/finance_builder/components/ai_setup_step/voice/ui/interview_voice.h"
#include "features/ai/finance_builder/components/speech/offline_voice_recognizer.h"
#include "platform/sound_settings.h"
#include "platform/speech_recognizer.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/finance_builder/ui/db_duplicate_review_step.h"
#include "app/builder_pattern_forms.h"
#include "features/ai/finance_builder/components/paycheck_review_step/ui/paycheck_review_step.h"
#include "features/analytics/ui/components/analytics_bento.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/settings/ui/dashboard_mode_screen.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "features/expenses/ui/batch_expense_screen.h"
#include "features/transactions/ui/advanced_transaction_dialog.h"
#include "features/checkup/ui/checkup_screen.h"
#include "features/export/auto_backup_service.h"
#include "features/export/ui/backup_screen.h"
#include "features/export/ui/export_screen.h"
#include "features/documents/ui/financial_documents_screen.h"
#include "features/disputes/ui/financial_disputes_screen.h"
#include "features/goals/ui/log_savings_entry_screen.h"
#include "features/goals/ui/goals_screen.h"
#include "features/goals/ui/goal_detail_screen.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "features/income/ui/add_edit_money_received_screen.h"
#include "features/income/ui/income_screen.h"
#include "features/income/ui/income_period_detail_screen.h"
#include "features/income/ui/spending_safe_zone_screen.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/ai/ui/vision_review_screen.h"
#include "features/income/ui/paycheck_presets_screen.h"
#include "features/investments/ui/account_page/investment_account_page.h"
#include "features/investments/ui/investment_forms.h"
#include "features/investments/ui/investments_screen.h"
#include "features/expenses/ui/components/income_body.h"
#include "features/loans/ui/loans_list/loans_list_view.h"
#include "features/loans/ui/loans_screens.h"
#include "features/loans/ui/loan_page/loan_page.h"
#include "features/recurring_bills/ui/recurring_bills_screen.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/quests/quest_provider.h"
#include "features/onboarding/ui/onboarding_screens.h"
#include "features/onboarding/ui/restore_from_backup_screen.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/tags/ui/tags_management_screen.h"
#include "features/transfers/ui/transfers_screens.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "features/security/ui/pin_reset_screen.h"
#include "features/security/ui/pin_setup_screen.h"
#include "platform/gui/image_picker.h"
#include "platform/gui/pdf_rasteriser.h"
#include "platform/gui/portal_view.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/gui/selecting_launcher.h"
#include "features/security/ui/security_settings_services.h"
#include "features/security/ui/master_phrase_screen.h"
#include "features/settings/ui/settings_services.h"
#include "features/settings/ui/components/check_for_updates_row.h"
#include "features/settings/ui/error_log_screen.h"
#include "core/update/http_transport.h"
#include "core/update/report_settings.h"
#include "core/update/service_endpoints.h"
#include "core/update/update_downloader.h"
#include "core/update/update_notifier.h"
#include "core/update/update_service.h"
#include <QNetworkAccessManager>
#include "platform/biometric_support.h"
#include "features/shell/ui/app_shell.h"
#include "platform/freedesktop_notifier.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/share_service.h"
#include "platform/known_folders.h"
#include "platform/qsettings_preferences.h"
#include "core/diagnostics/issue_report_service.h"
#include "core/diagnostics/log_buffer.h"
#include "core/diagnostics/report_builder.h"
#include "features/settings/ui/report_issue_screen.h"
#include "features/settings/ui/tool_screens.h"
#include "features/settings/ui/seed_data/seed_data_screen.h"
#include "features/settings/ui/notifications_screen.h"
#include "features/settings/ui/quests_settings_screen.h"
#include "features/settings/ui/accounts_settings_screen.h"
#include "features/settings/ui/data_location_screen.h"
#include "features/settings/ui/sync_status_screen.h"
#include "features/security/ui/temporary_phrase_dialog.h"
#include "core/database/fidb_bundle.h"
#include "features/settings/ui/ai_settings_screen.h"
#include "platform/device_info.h"
#include "platform/secret_service_storage.h"
#include "platform/web_view_platform.h"
#include "shared/services/account_list_style_pref.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/ui/ai_assistant_screen.h"
#include "features/ai/ui/components/kept_conversation.h"
#include "features/ai/ui/excel_import/excel_import_services.h"
#include "features/resources/ui/resources_widgets.h"
#include "core/utils/app_version.h"
#include "shared/utils/private_temp_files.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_services.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "features/demo/demo_session_service.h"
#include "features/settings/seed_data_service.h"
#include "features/demo/ui/demo_screens.h"
#include "features/income/money_received_form_logic.h"
#include "shared/services/demo_state.h"
#include "features/expenses/ui/cc_cards_tab.h"

#include "shared/widgets/camera_capture.h"
#include "platform/gui/clipboard.h"

namespace cw {

struct AppWiring::Parts {
  explicit Parts(AppPlatform p) : platform(p), provider(services(p), options(p, *this)) {}

  static OnboardingProvider::Services services(const AppPlatform& p) {
    return {p.secureStorage, p.preferences, p.folders, p.fileSystem ? *p.fileSystem : FileSystemPort::local()};
  }
  static OnboardingProvider::Options options(const AppPlatform& p, Parts& self) {
    OnboardingProvider::Options o;
    if (p.keyDerivationIterations > 0) o.keyDerivationIterations = p.keyDerivationIterations;
    if (p.checkpointQuietMs > 0) o.checkpointQuietMs = p.checkpointQuietMs;
    // The automatic backup needs the provider's data folder and key manager.
    o.autoBackup = [&self](const std::shared_ptr<AppDatabase>& db, const KeyBytes& key) {
      // Off the window's thread: a snapshot is dumped and sealed on a worker.
      // Sealed with the stretching the restores open it with.
      (void)AutoBackupService(self.provider.paths().getPrimaryDbDirectory(), self.platform.folders,
                              self.provider.keys(), self.iterations(kKeyDerivationIterations))
          .start(*db, *key, qApp);
    };
    return o;
  }
  int iterations(int fallback) const {
    return platform.keyDerivationIterations > 0 ? platform.keyDerivationIterations : fallback;
  }
  // What the forms call after a save: one checkpoint once a burst of saves pauses.
  std::function<void()> startCheckpoint() {
    return [this] { provider.keeper().checkpointAfterSaves(); };
  }

  AppPlatform platform;
  OnboardingProvider provider;
  std::unique_ptr<QtImagePicker> imagePicker;
  std::unique_ptr<DesktopShareService> shareSheet;
  ReportSettings reportSettings;
  std::unique_ptr<UpdateService> updateService;
  std::unique_ptr<SystemInstallerLauncher> installerLauncher;
  std::unique_ptr<IssueReportService> reportService;
  std::unique_ptr<ReportBuilder> reportBuilder;
  std::unique_ptr<VoskSpeechRecognizer> speechLibrary;
  // The assistant's conversation over a lock.
  KeptConversation assistantConversation;
};

AppWiring::AppWiring(AppPlatform platform) : parts_(std::make_unique<Parts>(platform)) {
  Parts& parts = *parts_;
  OnboardingProvider& provider = parts.provider;
  KnownFolders& folders = platform.folders;
  Preferences& preferences = platform.preferences;
  SecureStorage& secureStorage = platform.secureStorage;
  FileDialogs& fileDialogs = platform.fileDialogs;
  Launcher& launcher = platform.launcher;
  BiometricSupport& biometrics = platform.biometrics;
  Clipboard& clipboard = platform.clipboard;

  NotificationSources sources;
  wireNotificationSources(sources);
  BackgroundRunTimer& backgroundRun = platform.backgroundRun;
  sources.backgroundRun = [&backgroundRun](bool remindersLeft) {
    if (!backgroundRun.available()) return;  // said so in the notification settings
    if (const auto failed = backgroundRun.apply(remindersLeft))
      AppErrorLogger::log(QStringLiteral("Background reminders"), QStringLiteral("SystemError"), *failed);
  };
  NotificationService::configure(&platform.notifier, platform.schedulePath, std::move(sources));
  shellServices().secureStorage = &secureStorage;
  AiProviderEnvironment::setSecureStorage(&secureStorage);
  // The finance builder's document queue sends a PDF as its rendered pages.
  setFinanceBuilderPdfRenderer(renderPdfToImages);
  // The route table first: every screen below opens others through it.
  AppRouter::install();
  registerAiAssistantScreen(parts.assistantConversation);
  registerExcelImportScreens();
  // Statement processing.
  registerProcessStatementScreen();
  // Add from screenshot: the vision review.
  registerVisionReviewScreen();
  registerResourcesScreens();
  registerAppShell();
  wireShellServices(shellServices());
  AccountListStylePref::instance().setStore(&preferences);
  CcLayoutPref::instance().setStore(&preferences);

  widgetServices().fileDialogs = &fileDialogs;
  widgetServices().launcher = &launcher;
  widgetServices().folders = &folders;
  widgetServices().clipboard = &clipboard;
  widgetServices().openLocalFile = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  registerTagsManagementScreen();
  registerCategoriesScreen();
  registerIncomePeriodScreens();
  registerMoneyReceivedScreens();
  registerSpendingSafeZoneScreen();
  registerIncomeScreen();
  // Income detail pages by id (the transactions ledger opens them).
  registerIncomeDetailScreens();
  // The loans list ("/loans") and the accounts workspace's loans section.
  registerLoansListScreens();
  registerGoalFormScreens();
  // The savings goals lists ("/savings/goals", "/savings"), the workspace's
  // goals section and sidebar block, and the FIRE card.
  registerGoalsListScreens();
  registerPaycheckPresetScreens();
  registerScheduleScreens();
  // The account page's upcoming section ("AccountUpcomingSection").
  registerAccountUpcomingSection();
  registerBillsScreen();
  registerAccountsScreens({.startCheckpoint = parts.startCheckpoint()});
  // The Accounts tab and the bank accounts list.
  registerAccountsWorkspaceScreens();
  registerInstitutionScreens();
  registerExpenseScreens();
  registerCardPaymentScreens();
  // A card charge's detail, embedded in the card page and opened as a dialog.
  registerCardChargeDetail();
  // Batch entry of card charges, expenses and money received.
  registerBatchExpenseScreen();
  // A picked picture that cannot be used is said over the screen that asked.
  parts.imagePicker = std::make_unique<QtImagePicker>(
      fileDialogs, [](QWidget* over, const QString& why) { showSnackbar(over, why); });
  imagePicker() = parts.imagePicker.get();
  registerTransactionScreens({.startCheckpoint = parts.startCheckpoint()});
  // Auto-link reports "not configured" until an assistant provider service is wired in here.
  registerRewardRateScreens({.suggester = std::make_shared<AssistantCategorySuggester>()});
  registerCheckupScreen();
  registerRecurringBillsScreens();
  registerSubscriptionScreens();
  registerLoanScreens({.startCheckpoint = parts.startCheckpoint()});
  // The loan page ("/loans/detail" and the "LoanPage" opened by the loans list).
  registerLoanPageScreen();
  registerCreditCardFormScreens({.startCheckpoint = parts.startCheckpoint()});
  // Reconcile and pay a card's statement.
  registerCcReconcileScreen({.startCheckpoint = parts.startCheckpoint()});
  registerTransferScreens({.startCheckpoint = parts.startCheckpoint(),
                           .showScheduleForTransferPicker = schedule::scheduleForTransferPickerService()});
  registerInvestmentScreens({.startCheckpoint = parts.startCheckpoint()});
  // The investment account page ("/investments/detail" and "InvestmentAccountPage" by name).
  registerInvestmentAccountPage();
  // The goal page ("/savings/goals/detail" and "GoalDetailScreen" by name).
  registerGoalDetailScreen();
  // The investments hub ("/investments") and the workspace's investments section.
  registerInvestmentsHubScreens();
  // The transactions ledger's income tab body ("IncomeBody").
  registerIncomeBody();
  // The bank ledgers: all accounts, one account, and the account page's embedded form.
  registerAllTransactionsScreens();
  registerExpensesScreen();
  // Credit cards hub and the Transactions cards tab.
  registerCreditCardsScreen();
  registerCcCardsTab();

  // Net worth, the monthly summary and the year in review.
  registerReviewScreens();
  // The Analytics tab (insights, quests, spending by category).
  registerAnalyticsScreen();
  // The insights board under the Analytics tab's headline figures.
  registerAnalyticsBoard();

  // The Home tab: the dashboard, its tiles and banners.
  {
    DashboardScreenServices home;
    home.hasWrappedMasterKey = [&provider] { return provider.keys().hasWrappedMasterKey(); };
    home.hasMasterPhraseSet = [&provider] { return provider.keys().hasMasterPhraseSet(); };
    registerDashboardScreen(std::move(home));
  }
  // Settings: how the home dashboard is laid out.
  registerDashboardModeScreen();

  // Quest passes: after every unlock, started without waiting.
  const auto startQuestPass = [&provider] {
    QuestProvider::startWithoutWaiting([&provider] { return provider.keys().hasWrappedMasterKey(); });
  };

  // Test data generator (developer mode): its clear re-runs the quest pass.
  registerSeedDataScreen([&provider] { return provider.keys().hasWrappedMasterKey(); });

  PinEntryServices lockScreen =
      pinEntryServicesFor(provider, secureStorage, biometrics, [] { NotificationService::rescheduleAll(); });
  PinRecoveryServices recovery = pinRecoveryServicesFor(provider, fileDialogs, launcher);
  recovery.pushRoute = [](const QString& route) {
    if (auto* nav = AppNavigator::root()) nav->pushNamed(route);
  };
  recovery.replaceAll = [](const QString& route) {
    if (auto* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(route);
  };
  lockScreen.showRecovery = [recovery, &biometrics](PinEntryScreen& screen) {
    QPointer<PinEntryScreen> lock(&screen);
    PinRecoveryServices ways = recovery;
    ways.recoveryKeyShown = !screen.keyKeptHereOnly();
    PinRecoverySheet::show(
        &screen, ways, screen.biometricEnrolled() && biometrics.deviceSupportsBiometrics(),
        [lock] { if (lock) lock->tryBiometric(); }, [lock] { if (lock) lock->navigateAfterUnlock(); });
  };
  lockScreen.initializeOnAppLaunch = startQuestPass;
  registerPinEntryScreen(lockScreen);
  PinSetupServices pinSetup = withRootNavigation(
      pinSetupServicesFor(provider, secureStorage, biometrics, [] { NotificationService::rescheduleAll(); }));
  pinSetup.initializeOnAppLaunch = startQuestPass;
  pinSetup.progressPanel = [] { return new OnboardingProgressPanel(QStringLiteral("pin_setup"), true); };
  registerPinSetupScreen(pinSetup);
  // Share texts are copied (this desktop has no share sheet); shared files
  // are saved where the user picks.
  parts.shareSheet = std::make_unique<DesktopShareService>(clipboard, fileDialogs, launcher);
  shareService() = parts.shareSheet.get();
  registerOnboardingScreens({.provider = &provider, .fileDialogs = &fileDialogs,
                             .clipboard = &clipboard, .initializeOnAppLaunch = startQuestPass});
  registerPinResetScreen(
      pinResetServicesFor(provider, [pinSetup] { return new Step3PinSetupScreen(pinSetup, false, true); }));
  registerSecuritySettingsScreens(securitySettingsServicesFor(provider, secureStorage, biometrics, clipboard));
  registerRestoreFromBackupScreen(restoreScreenServicesFor(provider, fileDialogs));

  // The settings hub and its rows.
  {
    SettingsServices settings = defaultSettingsServices();
    settings.keys = keyPresenceFor(provider.keys());
    settings.biometrics = &biometrics;
    settings.clipboard = &clipboard;
    settings.launcher = &launcher;
    settings.showMasterPhraseDialog = [&provider, &biometrics, &clipboard](QWidget* context,
                                                                          std::function<void()> onClosed) {
      showMasterPhraseDialog(context, masterPhraseServicesFor(provider, biometrics, clipboard), std::move(onClosed));
    };
    settings.resetApp = [&provider] { provider.resetApp(); };
    registerSettingsScreens(std::move(settings));
  }

  // Backup & Restore and the PDF Summary page (accountability friend, send to friend).
  {
    BackupScreenServices backup;
    backup.fileDialogs = &fileDialogs;
    backup.folders = &folders;
    backup.listAutoBackups = [&provider, &folders] {
      return AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys()).list();
    };
    backup.autoBackupPassphrase = [&provider](const SecureBytes& key) {
      return provider.keys().loadAutoBackupPassphrase(key);
    };
    backup.hasWrappedMasterKey = [&provider] { return provider.keys().hasWrappedMasterKey(); };
    // A committed restore reaches the bundle at once, not at the next lock.
    backup.afterRestoreCommit = [&provider] { (void)provider.keeper().checkpoint(); };
    backup.keyDerivationIterations = parts.iterations(backup.keyDerivationIterations);
    registerBackupScreen(std::move(backup));
    ExportScreenServices summary;
    summary.send = {.fileDialogs = &fileDialogs, .launcher = &platform.selectingLauncher,
                    .secureStorage = &secureStorage, .folders = &folders};
    summary.send.keyDerivationIterations = parts.iterations(summary.send.keyDerivationIterations);
    summary.rescheduleAll = [] { NotificationService::rescheduleAll(); };
    registerExportScreen(std::move(summary));
  }

  // AI Setup: providers, keys (kept only in the credential store), models and local servers.
  {
    AiSettingsServices aiSettings;
    aiSettings.secureStorage = &secureStorage;
    registerAiSettingsScreen(aiSettings);
  }

  // The AI data-access level chooser (onboarding, the AI setup step and the AI Setup page).
  registerAiConsentLevelScreen();
  // The finance builder: its host page and the session it resumes.
  registerFinanceBuilderScreen();
  registerAiSetupStep();
  // Its intro step and information page; its screens copy with the app's clipboard.
  registerFinanceBuilderEntryScreens(clipboard);
  registerAccountDiscoveryStep();
  registerBuilderAccountForms();
  registerInterviewDraftForms();
  // The interview's offline voice input: the speech library, the microphone,
  // the model download over the release check's transport into the default data folder.
  {
    parts.speechLibrary = std::make_unique<VoskSpeechRecognizer>(platform.speechLibrary);
    VoskSpeechRecognizer& library = *parts.speechLibrary;
    HttpTransport& transport = platform.transport;
    const DbPaths& paths = provider.paths();
    auto microphone = platform.microphone;
    InterviewVoiceServices& voice = interviewVoiceServices();
    voice.makeRecognizer = [&library, &transport, &paths, microphone] {
      OfflineVoiceRecognizer::Services s;
      s.api = [&library](QString& reason) {
        const VoskApi* api = library.api();
        if (!api) reason = library.unavailableReason();
        return api;
      };
      s.makeAudioSource = microphone;
      s.transport = &transport;
      s.dataDirectory = [&paths] { return paths.getDefaultDbDirectory(); };
      s.settings = VoiceModelSettings::fromBuild();
      return std::make_unique<OfflineVoiceRecognizer>(std::move(s));
    };
    voice.openSoundSettings = [] { (void)openSoundSettings(SoundSettingsPage::sound); };
    voice.openMicPrivacySettings = [] { (void)openSoundSettings(SoundSettingsPage::microphonePrivacy); };
  }
  registerQueueStep(&clipboard);
  registerDbDuplicateReviewStep();
  registerBuilderPatternForms();
  registerPaycheckReviewStep();
  registerReviewStep();
  registerAppliedStep();

  // The release check (also made at start-up) and the update row's download.
  parts.updateService =
      std::make_unique<UpdateService>(platform.transport, ServiceEndpoints::fromBuild(), parts.reportSettings);
  UpdateNotifier::instance().setChecker(parts.updateService.get());
  parts.installerLauncher = std::make_unique<SystemInstallerLauncher>(
      [&launcher](const QString& path) { return launcher.revealFile(path); });
  UpdateService& updates = *parts.updateService;
  registerCheckForUpdatesRow(
      {.download = [&updates](const UpdateInfo& info, std::function<void(int)> onProgress,
                              DownloadCancelToken cancel) {
         return updates.downloadVerifiedUpdate(info, std::move(onProgress), std::move(cancel));
       },
       .launcher = parts.installerLauncher.get()});
  registerErrorLogScreen();
  registerToolScreens();
  notificationSettingsServices() = {.requestPermission = [] { return NotificationService::requestPermission(); },
                                     .rescheduleAll = [] { NotificationService::rescheduleAll(); },
                                     .backgroundRunAvailable = [&backgroundRun] { return backgroundRun.available(); }};
  registerNotificationsScreen();
  registerQuestsSettingsScreen();
  registerAccountsSettingsScreen();

  // The data location page and its debug panel: folder moves, the local backup, debug CSVs.
  {
    DataLocationServices location;
    location.paths = &provider.paths();
    location.secureStorage = &secureStorage;
    location.folders = &folders;
    // The files the keeper works on, read through the same port.
    location.fileSystem = &provider.paths().fileSystem();
    location.fileDialogs = &fileDialogs;
    location.launcher = &launcher;
    location.migrate =
        migrateOnWorker(provider.paths(), secureStorage, provider.keeper(),
                        [&provider] { return provider.keeper().checkpointUntilHeld(); });
    location.backupDir = [&provider, &folders] {
      return AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys()).backupDir();
    };
    location.checkpoint = [&provider] { return provider.keeper().checkpointUntilHeld(); };
    location.endSession = [&provider] { return provider.keeper().closeSession(); };
    location.replaceBundle = [&provider](const QString& copy, const SecureBytes& key) {
      return provider.keeper().replaceBundleWith(copy, key);
    };
    location.setBundleAside = [&provider](const QString& bundlePath) {
      (void)provider.keeper().setBundleAside(bundlePath);
    };
    registerDataLocationScreens(std::move(location));
  }

  // The sync page: export, share, import and the newer-copy check.
  {
    SyncStatusServices sync;
    sync.paths = &provider.paths();
    sync.folders = &folders;
    sync.fileDialogs = &fileDialogs;
    sync.askExportPhrase = [](QWidget* context, std::function<void(std::optional<QString>)> onResult) {
      showTemporaryPhraseDialog(context, std::move(onResult));
    };
    sync.writeBundle = [&provider](const QString& working, const QString& bundlePath) {
      FidbBundle().checkpoint(working, bundlePath, provider.keys());
    };
    sync.checkpointIfBehind = [&provider] {
      if (!provider.keeper().bundleHoldsWorkingFile()) (void)provider.keeper().checkpoint();
    };
    sync.importFile = [&provider](const QString& staged) {
      return QFuture<void>(provider.keeper().importWorkingFile(staged));
    };
    sync.endSession = [&provider] { return provider.keeper().closeSession(); };
    registerSyncStatusScreen(std::move(sync));
  }

  // The issue report form: it uploads over the release check's transport.
  parts.reportService = std::make_unique<IssueReportService>(platform.transport, ServiceEndpoints::fromBuild(),
                                                             parts.reportSettings, DeviceInfo::current().osVersionText);
  parts.reportBuilder = std::make_unique<ReportBuilder>(folders.temporary(), LogBuffer::instance());
  IssueReportService& reports = *parts.reportService;
  ReportBuilder& builder = *parts.reportBuilder;
  registerReportIssueScreen(
      {.upload = [&reports](const QString& file, const QString& description, const QStringList& shots,
                            const QString& title) { return reports.uploadReport(file, description, shots, title); },
       .buildReport = [&builder] { return builder.build(); },
       .preferences = &preferences});

  // The document vault: list, add and detail, with the camera it photographs with.
  cameraCapture() = &platform.camera;
  registerDocumentScreens();
  // Balance disputes: the discrepancy report, the list and the detail.
  registerDisputeScreens();

  // The card charges screen: all cards, then a tab per card.
  registerCcChargesScreen();

  // Demo mode: its own database under the app's cache folder, keyed from the
  // credential store and deleted when the demo ends; a demo from the settings
  // first locks the real session.
  {
    DemoSessionService::Services demo;
    demo.preferences = &preferences;
    demo.secureStorage = &secureStorage;
    demo.folders = &folders;
    // The full demo playlist, section by section (each in its own
    // transaction); the first failure ends the seeding.
    demo.seeder = [](AppDatabase& db, const std::function<bool(const DemoSeedEvent&)>& onEvent) {
      if (const auto error = SeedDataService::seedFullDemo(db, [&] { return onEvent({false, QString()}); }))
        onEvent({true, *error});
    };
    demo.closeRealSession = [&provider] { return QFuture<void>(provider.keeper().closeSession()); };
    demo.showRouteAlone = [](const QString& route) {
      if (AppNavigator* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(route);
    };
    demo.afterNextFrame = [](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); };
    DemoSessionService::instance().configure(std::move(demo));
    registerDemoScreens();
    // The money received form takes the tour step's amount and source once.
    moneyReceivedDemoPrefillHook() = []() -> std::optional<MoneyReceivedPrefill> {
      const std::optional<QVariantMap> prefill = DemoState::instance().takeTourPrefill();
      if (!prefill) return std::nullopt;
      MoneyReceivedPrefill values;
      for (const QString& key : {QStringLiteral("amount"), QStringLiteral("sourceName")})
        if (const auto text = DemoState::prefillText(prefill, key)) values.insert(key, *text);
      return values;
    };
  }
}

AppWiring::~AppWiring() {
  interviewVoiceServices() = {};
  // The platform objects these point at belong to the caller and may go first.
  widgetServices() = {};
  AccountListStylePref::instance().setStore(nullptr);
  CcLayoutPref::instance().setStore(nullptr);
  shellServices().secureStorage = nullptr;
  AiProviderEnvironment::setSecureStorage(nullptr);
  UpdateNotifier::instance().setChecker(nullptr);
  shareService() = nullptr;
  imagePicker() = nullptr;
  cameraCapture() = nullptr;
}

OnboardingProvider& AppWiring::provider() { return parts_->provider; }

BootstrapServices AppWiring::bootstrap() {
  OnboardingProvider& provider = parts_->provider;
  BootstrapServices bootstrap;
  bootstrap.isAccountInitialized = [&provider] { return QtFuture::makeReadyFuture(provider.isAccountInitialized()); };
  bootstrap.hasDataFile = [&provider] { return QtFuture::makeReadyFuture(provider.hasDataFile()); };
  bootstrap.resetApp = [&provider] { provider.resetApp(); };
  return bootstrap;
}

}  // namespace cw
