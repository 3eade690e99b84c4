#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/app_router.h"
#include "app/coinwren_app.h"
#include "app/data_wiring.h"
#include "core/app_session.h"
#include "core/database/db_location_boot.h"
#include "core/database/db_paths.h"
#include "core/database/file_system_port.h"
#include "core/database/location_pointer.h"
#include "core/notifications/notification_cache.h"
#include "core/notifications/notification_service.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/analytics/ui/net_worth_screen.h"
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
#include "features/ai/finance_builder/ui/components/ai_consent_level_screen.h"
#include "features/analytics/ui/components/analytics_bento.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/settings/ui/dashboard_mode_screen.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "features/expenses/ui/batch_expense_screen.h"
#include "features/transactions/ui/advanced_transaction_dialog.h"
#include "features/checkup/ui/checkup_screen.h"
#include "features/export/auto_backup_service.h"
#include "features/export/ui/backup_screen.h"
#include "features/export/ui/export_screen.h"
#include "features/documents/ui/financial_documents_screen.h"
#include "features/disputes/ui/financial_disputes_screen.h"
#include "shared/widgets/camera_capture.h"
#include "features/goals/ui/log_savings_entry_screen.h"
#include "features/goals/ui/goals_screen.h"
#include "features/goals/ui/goal_detail_screen.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "features/income/ui/add_edit_money_received_screen.h"
#include "features/income/ui/income_screen.h"
#include "features/income/ui/income_period_detail_screen.h"
#include "features/income/ui/spending_safe_zone_screen.h"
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
#include "features/ai/ui/excel_import/excel_import_services.h"
#include "features/resources/ui/resources_widgets.h"
#include "shared/utils/app_version.h"
#include "shared/utils/private_temp_files.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_services.h"
// Credit cards hub and the Transactions cards tab.
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "features/demo/demo_session_service.h"
#include "features/settings/seed_data_service.h"
#include "features/demo/ui/demo_screens.h"
#include "features/expenses/ui/cc_cards_tab.h"

namespace {

void waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const bool background = cw::isBackgroundRun(arguments);

  // 1. The toolkit: the background run needs no windows.
  // The embedded browser shares the window's GL contexts.
  if (!background) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  std::unique_ptr<QCoreApplication> app = background ? std::make_unique<QCoreApplication>(argc, argv)
                                                     : std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Coinwren"));
  QCoreApplication::setOrganizationName(QStringLiteral("Coinwren"));

  // 2. The version text everything else reads.
  cw::AppVersion::init();

  cw::SystemKnownFolders folders;
  cw::QSettingsPreferences preferences;
  cw::SecretServiceStorage secureStorage;

  // 3. A demo session left open ends here, in both modes.
  cw::DemoSessionService::recoverOnStartup(preferences);

  // 4. The primary data folder.
  cw::DbPaths paths(folders);
  cw::bootstrapDbLocation(paths, cw::LocationPointer(secureStorage));

  const QString schedulePath = cw::NotificationCache::filePath(folders);
  cw::FreedesktopNotifier notifier;

  // 5. The background run opens no database and starts nothing else.
  if (background) {
    cw::runBackgroundNotifications(notifier, schedulePath, waitMs);
    return 0;
  }

  // 6. The embedded web view's environment, when a runtime is installed.
  cw::WebEngineViewPlatform webViews;
  if (webViews.runtimeVersion())
    cw::webViewEnvironment = webViews.createEnvironment(folders.applicationSupport() + QStringLiteral("/WebCache"));

  // 7. The application object.
  auto* gui = static_cast<QApplication*>(app.get());
  cw::applyTheme(*gui);
  QApplication::setWindowIcon(cw::appIcon());

  // The automatic backup needs the provider's data folder and key manager.
  const cw::OnboardingProvider* backupOwner = nullptr;
  cw::OnboardingProvider::Options onboardingOptions;
  onboardingOptions.autoBackup = [&backupOwner, &folders](const std::shared_ptr<cw::AppDatabase>& db,
                                                          const cw::KeyBytes& key) {
    cw::AutoBackupService(backupOwner->paths().getPrimaryDbDirectory(), folders, backupOwner->keys()).run(*db, *key);
  };
  cw::OnboardingProvider provider({secureStorage, preferences, folders, cw::FileSystemPort::local()},
                                  std::move(onboardingOptions));
  backupOwner = &provider;
  cw::NotificationSources sources;
  cw::wireNotificationSources(sources);
  cw::NotificationService::configure(&notifier, schedulePath, std::move(sources));
  cw::shellServices().secureStorage = &secureStorage;
  cw::AiProviderEnvironment::setSecureStorage(&secureStorage);
  // The route table first: every screen below opens others through it.
  cw::AppRouter::install();
  cw::registerAiAssistantScreen();
  cw::registerExcelImportScreens();
  // Statement processing.
  cw::registerProcessStatementScreen();
  // Add from screenshot: the vision review.
  cw::registerVisionReviewScreen();
  cw::registerResourcesScreens();
  cw::wireShellServices(cw::shellServices());
  cw::AccountListStylePref::instance().setStore(&preferences);
  cw::CcLayoutPref::instance().setStore(&preferences);

  // Decrypted attachment copies left by a crash; the rest go at lock and exit.
  cw::PrivateTempFiles::sweepStale();
  QObject::connect(gui, &QCoreApplication::aboutToQuit, [] { cw::PrivateTempFiles::removeAll(); });
  cw::QtFileDialogs fileDialogs;
  cw::DesktopLauncher launcher;
  cw::widgetServices().fileDialogs = &fileDialogs;
  cw::widgetServices().launcher = &launcher;
  cw::widgetServices().folders = &folders;
  cw::widgetServices().openLocalFile = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  cw::registerTagsManagementScreen();
  cw::registerCategoriesScreen();
  cw::registerIncomePeriodScreens();
  cw::registerMoneyReceivedScreens();
  cw::registerSpendingSafeZoneScreen();
  cw::registerIncomeScreen();
  // Income detail pages by id (the transactions ledger opens them).
  cw::registerIncomeDetailScreens();
  // The loans list ("/loans") and the accounts workspace's loans section.
  cw::registerLoansListScreens();
  cw::registerGoalFormScreens();
  // The savings goals lists ("/savings/goals", "/savings") and the workspace's goals section and sidebar block.
  cw::registerGoalsListScreens();
  cw::registerPaycheckPresetScreens();
  cw::registerScheduleScreens();
  cw::registerBillsScreen();
  cw::registerAccountsScreens({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); }});
  // The Accounts tab and the bank accounts list.
  cw::registerAccountsWorkspaceScreens();
  cw::registerInstitutionScreens();
  cw::registerExpenseScreens();
  cw::registerCardPaymentScreens();
  // Batch entry of card charges, expenses and money received.
  cw::registerBatchExpenseScreen();
  cw::QtImagePicker imagePicker(fileDialogs);
  cw::imagePicker() = &imagePicker;
  cw::registerTransactionScreens({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); }});
  // Auto-link reports "not configured" until an assistant provider service is wired in here.
  cw::registerRewardRateScreens({.suggester = std::make_shared<cw::AssistantCategorySuggester>()});
  cw::registerCheckupScreen();
  cw::registerRecurringBillsScreens();
  cw::registerSubscriptionScreens();
  cw::registerLoanScreens({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); }});
  // The loan page ("/loans/detail" and the "LoanPage" opened by the loans list).
  cw::registerLoanPageScreen();
  cw::registerCreditCardFormScreens({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); }});
  // Reconcile and pay a card's statement.
  {
    cw::registerCcReconcileScreen({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); }});
  }
  cw::registerTransferScreens({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); },
                               .showScheduleForTransferPicker = cw::schedule::scheduleForTransferPickerService()});
  cw::registerInvestmentScreens({.startCheckpoint = [&provider] { (void)provider.checkpointToFidb(); }});
  // The investment account page ("/investments/detail" and "InvestmentAccountPage" by name).
  cw::registerInvestmentAccountPage();
  // The goal page ("/savings/goals/detail" and "GoalDetailScreen" by name).
  cw::registerGoalDetailScreen();
  // The investments hub ("/investments") and the workspace's investments section.
  cw::registerInvestmentsHubScreens();
  // The transactions ledger's income tab body ("IncomeBody").
  cw::registerIncomeBody();
  // The bank ledgers: all accounts, one account, and the account page's embedded form.
  cw::registerAllTransactionsScreens();
  cw::registerExpensesScreen();
  // Credit cards hub and the Transactions cards tab.
  cw::registerCreditCardsScreen();
  cw::registerCcCardsTab();

  // Net worth, the monthly summary and the year in review.
  cw::registerReviewScreens();

  // The Analytics tab (insights, quests, spending by category).
  {
    cw::registerAnalyticsScreen();
  }
  // The insights board under the Analytics tab's headline figures.
  {
    cw::registerAnalyticsBoard();
  }

  // The Home tab: the dashboard, its tiles and banners.
  {
    cw::DashboardScreenServices home;
    home.hasWrappedMasterKey = [&provider] { return provider.keys().hasWrappedMasterKey(); };
    home.hasMasterPhraseSet = [&provider] { return provider.keys().hasMasterPhraseSet(); };
    cw::registerDashboardScreen(std::move(home));
  }
  // Settings: how the home dashboard is laid out.
  cw::registerDashboardModeScreen();

  // Quest passes: after every unlock, started without waiting.
  const auto startQuestPass = [&provider] {
    cw::QuestProvider::startWithoutWaiting([&provider] { return provider.keys().hasWrappedMasterKey(); });
  };

  // Test data generator (developer mode): its clear re-runs the quest pass.
  cw::registerSeedDataScreen([&provider] { return provider.keys().hasWrappedMasterKey(); });

  cw::SystemBiometricSupport biometrics;
  cw::PinEntryServices lockScreen = cw::pinEntryServicesFor(provider, secureStorage, biometrics,
                                                            [] { cw::NotificationService::rescheduleAll(); });
  cw::PinRecoveryServices recovery = cw::pinRecoveryServicesFor(provider, fileDialogs, launcher);
  recovery.pushRoute = [](const QString& route) {
    if (auto* nav = cw::AppNavigator::root()) nav->pushNamed(route);
  };
  recovery.replaceAll = [](const QString& route) {
    if (auto* nav = cw::AppNavigator::root()) nav->pushNamedAndRemoveAll(route);
  };
  lockScreen.showRecovery = [recovery, &biometrics](cw::PinEntryScreen& screen) {
    QPointer<cw::PinEntryScreen> lock(&screen);
    cw::PinRecoverySheet::show(
        &screen, recovery, screen.biometricEnrolled() && biometrics.deviceSupportsBiometrics(),
        [lock] { if (lock) lock->tryBiometric(); }, [lock] { if (lock) lock->navigateAfterUnlock(); });
  };
  lockScreen.initializeOnAppLaunch = startQuestPass;
  cw::registerPinEntryScreen(lockScreen);
  cw::PinSetupServices pinSetup = cw::withRootNavigation(cw::pinSetupServicesFor(
      provider, secureStorage, biometrics, [] { cw::NotificationService::rescheduleAll(); }));
  pinSetup.initializeOnAppLaunch = startQuestPass;
  pinSetup.progressPanel = [] { return new cw::OnboardingProgressPanel(QStringLiteral("pin_setup"), true); };
  cw::registerPinSetupScreen(pinSetup);
  cw::SystemClipboard clipboard;
  // Share texts are copied (this desktop has no share sheet); shared files
  // are saved where the user picks.
  cw::DesktopShareService shareSheet(clipboard, fileDialogs, launcher);
  cw::shareService() = &shareSheet;
  cw::registerOnboardingScreens({.provider = &provider, .fileDialogs = &fileDialogs,
                                 .clipboard = &clipboard, .initializeOnAppLaunch = startQuestPass});
  cw::registerPinResetScreen(cw::pinResetServicesFor(
      provider, [pinSetup] { return new cw::Step3PinSetupScreen(pinSetup, false, true); }));
  cw::registerSecuritySettingsScreens(cw::securitySettingsServicesFor(provider, secureStorage, biometrics, clipboard));
  cw::registerRestoreFromBackupScreen(cw::restoreScreenServicesFor(provider, fileDialogs));

  // The settings hub and its rows.
  {
    cw::SettingsServices settings = cw::defaultSettingsServices();
    settings.keys = cw::keyPresenceFor(provider.keys());
    settings.biometrics = &biometrics;
    settings.clipboard = &clipboard;
    settings.launcher = &launcher;
    settings.showMasterPhraseDialog = [&provider, &biometrics, &clipboard](QWidget* context,
                                                                          std::function<void()> onClosed) {
      cw::showMasterPhraseDialog(context, cw::masterPhraseServicesFor(provider, biometrics, clipboard),
                                 std::move(onClosed));
    };
    settings.resetApp = [&provider] { provider.resetApp(); };
    cw::registerSettingsScreens(std::move(settings));
  }

  // Backup & Restore and the PDF Summary page (accountability friend, send to friend).
  cw::SelectingLauncher selectingLauncher;
  {
    cw::BackupScreenServices backup;
    backup.fileDialogs = &fileDialogs;
    backup.folders = &folders;
    backup.listAutoBackups = [&provider, &folders] {
      return cw::AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys()).list();
    };
    backup.autoBackupPassphrase = [&provider](const cw::SecureBytes& key) {
      return provider.keys().loadAutoBackupPassphrase(key);
    };
    backup.hasWrappedMasterKey = [&provider] { return provider.keys().hasWrappedMasterKey(); };
    cw::registerBackupScreen(std::move(backup));
    cw::ExportScreenServices summary;
    summary.send = {.fileDialogs = &fileDialogs, .launcher = &selectingLauncher, .secureStorage = &secureStorage,
                    .folders = &folders};
    summary.rescheduleAll = [] { cw::NotificationService::rescheduleAll(); };
    cw::registerExportScreen(std::move(summary));
  }

  // AI Setup: providers, keys (kept only in the credential store), models and local servers.
  {
    cw::AiSettingsServices aiSettings;
    aiSettings.secureStorage = &secureStorage;
    cw::registerAiSettingsScreen(aiSettings);
  }

  // The AI data-access level chooser (onboarding, the AI setup step and the AI Setup page).
  cw::registerAiConsentLevelScreen();

  // The release check (also made at start-up) and the update row's download.
  QNetworkAccessManager updateNetwork;
  cw::NetworkTransport updateTransport(updateNetwork);
  cw::ReportSettings reportSettings;
  cw::UpdateService updateService(updateTransport, cw::ServiceEndpoints::fromBuild(), reportSettings);
  cw::UpdateNotifier::instance().setChecker(&updateService);
  cw::SystemInstallerLauncher installerLauncher(
      [&launcher](const QString& path) { return launcher.revealFile(path); });
  cw::registerCheckForUpdatesRow(
      {.download = [&updateService](const cw::UpdateInfo& info, std::function<void(int)> onProgress,
                                    cw::DownloadCancelToken cancel) {
         return updateService.downloadVerifiedUpdate(info, std::move(onProgress), std::move(cancel));
       },
       .launcher = &installerLauncher});
  cw::registerErrorLogScreen();
  cw::registerToolScreens();
  cw::registerNotificationsScreen();
  cw::registerQuestsSettingsScreen();
  cw::registerAccountsSettingsScreen();

  // The data location page and its debug panel: folder moves, the local backup, debug CSVs.
  {
    cw::DataLocationServices location;
    location.paths = &provider.paths();
    location.secureStorage = &secureStorage;
    location.folders = &folders;
    location.fileSystem = &cw::FileSystemPort::local();
    location.fileDialogs = &fileDialogs;
    location.launcher = &launcher;
    location.migrate =
        cw::migrateOnWorker(provider.paths(), secureStorage, [&provider] { return provider.checkpointToFidb(); });
    location.backupDir = [&provider, &folders] {
      return cw::AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys()).backupDir();
    };
    location.checkpoint = [&provider] { return provider.checkpointToFidb(); };
    location.endSession = [&provider] {
      cw::AppSession::clear();
      return provider.deleteWorkingDb();
    };
    cw::registerDataLocationScreens(std::move(location));
  }

  // The sync page: export, share, import and the newer-copy check.
  {
    cw::SyncStatusServices sync;
    sync.paths = &provider.paths();
    sync.folders = &folders;
    sync.fileDialogs = &fileDialogs;
    sync.askExportPhrase = [](QWidget* context, std::function<void(std::optional<QString>)> onResult) {
      cw::showTemporaryPhraseDialog(context, std::move(onResult));
    };
    sync.writeBundle = [&provider](const QString& working, const QString& bundlePath) {
      cw::FidbBundle().checkpoint(working, bundlePath, provider.keys());
    };
    sync.checkpoint = [&provider] { return provider.checkpointToFidb(); };
    sync.endSession = [&provider] {
      cw::AppSession::clear();
      return provider.deleteWorkingDb();
    };
    cw::registerSyncStatusScreen(std::move(sync));
  }

  // The issue report form: it uploads over the release check's transport.
  cw::IssueReportService reportService(updateTransport, cw::ServiceEndpoints::fromBuild(), reportSettings,
                                       cw::DeviceInfo::current().osVersionText);
  cw::ReportBuilder reportBuilder(folders.temporary(), cw::LogBuffer::instance());
  cw::registerReportIssueScreen(
      {.upload = [&reportService](const QString& file, const QString& description, const QStringList& shots,
                                  const QString& title) {
         return reportService.uploadReport(file, description, shots, title);
       },
       .buildReport = [&reportBuilder] { return reportBuilder.build(); },
       .preferences = &preferences});

  // The document vault: list, add and detail, with the camera it photographs with.
  cw::QtCameraCapture documentCamera;
  cw::cameraCapture() = &documentCamera;
  cw::registerDocumentScreens();
  // Balance disputes: the discrepancy report, the list and the detail.
  cw::registerDisputeScreens();

  // The card charges screen: all cards, then a tab per card.
  cw::registerCcChargesScreen();

  // Demo mode: its own database under the documents folder, keyed from the
  // credential store; a demo from the settings first locks the real session.
  {
    cw::DemoSessionService::Services demo;
    demo.preferences = &preferences;
    demo.secureStorage = &secureStorage;
    demo.folders = &folders;
    // The full demo playlist, section by section (each in its own
    // transaction); the first failure ends the seeding.
    demo.seeder = [](cw::AppDatabase& db, const std::function<bool(const cw::DemoSeedEvent&)>& onEvent) {
      try {
        for (cw::SeedSection section : cw::seedPlaylist(cw::SeedPlaylist::fullDemo).sections) {
          cw::SeedDataService::generateSection(db, section);
          if (!onEvent({false, QString()})) return;
        }
        cw::SeedDataService::linkSeedLoanExpenses(db);
      } catch (const std::exception& e) {
        onEvent({true, QString::fromUtf8(e.what())});
      }
    };
    demo.closeRealSession = [&provider] { return provider.lockSession(); };
    demo.showRouteAlone = [](const QString& route) {
      if (cw::AppNavigator* nav = cw::AppNavigator::root()) nav->pushNamedAndRemoveAll(route);
    };
    demo.afterNextFrame = [](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); };
    cw::DemoSessionService::instance().configure(std::move(demo));
    cw::registerDemoScreens();
  }

  cw::BootstrapServices bootstrap;
  bootstrap.isAccountInitialized = [&provider] { return QtFuture::makeReadyFuture(provider.isAccountInitialized()); };
  bootstrap.hasDataFile = [&provider] { return QtFuture::makeReadyFuture(provider.hasDataFile()); };
  bootstrap.resetApp = [&provider] { provider.resetApp(); };

  cw::CoinwrenApp window({provider, bootstrap, [] { cw::NotificationService::rescheduleAll(); }});
  window.resize(1280, 800);
  window.show();
  return QApplication::exec();
}
