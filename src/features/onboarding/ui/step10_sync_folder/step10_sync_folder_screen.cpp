#include "features/onboarding/ui/step10_sync_folder/step10_sync_folder_screen.h"

#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "platform/gui/file_dialogs.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
const QString kSyncFolderSaveError = QStringLiteral("Error saving the storage location");
}  // namespace

Step10SyncFolderScreen::Step10SyncFolderScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("step10SyncFolderScreen"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  AppDatabase* db = sessionDatabaseOrNull();
  try {
    if (db) {
      const auto step = db->dao<OnboardingDao>().getStep(QStringLiteral("sync_folder_setup"));
      if (step && step->completed == 1) {
        // Done before: the step is never shown; navigation waits for the page to be in place.
        QTimer::singleShot(0, this, &Step10SyncFolderScreen::finishAlreadyDone);
        return;
      }
      auto& config = db->dao<AppConfigDao>();
      customLocation_ = config.getValue(QStringLiteral("custom_db_location_enabled")) == QStringLiteral("1");
      const auto older = config.getValue(QStringLiteral("custom_db_location_path"));
      if (older && !older->isEmpty()) folder_ = *older;
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the storage location failed"), e);
  }
  buildPage();
}

void Step10SyncFolderScreen::finishAlreadyDone() { checkpointThenDashboard(); }

void Step10SyncFolderScreen::buildPage() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* intro = makeWrappedLabel(QStringLiteral("Your Coinwren data is stored as an encrypted database file. By default it "
                                         "stays in the app's private storage. Tap below to choose a different location."),
                          TextRole::BodyMedium, true);
  column->addWidget(intro);
  switch_ = new OnboardingSwitchRow(QStringLiteral("Save to a custom location"), MaterialIcon::Folder);
  switch_->setObjectName(QStringLiteral("syncCustomLocationRow"));
  switch_->toggle()->setObjectName(QStringLiteral("syncCustomLocationSwitch"));
  connect(switch_->toggle(), &QAbstractButton::toggled, this, &Step10SyncFolderScreen::setCustomLocation);
  column->addWidget(switch_);
  choose_ = makeButton(QStringLiteral("Choose Folder"), ButtonVariant::Outlined);
  choose_->setObjectName(QStringLiteral("chooseFolder"));
  choose_->setIcon(materialIcon(MaterialIcon::Folder, appColors().primary));
  connect(choose_, &QPushButton::clicked, this, &Step10SyncFolderScreen::chooseFolder);
  column->addWidget(choose_, 0, Qt::AlignLeft);
  path_ = makeLabel(QString(), TextRole::BodySmall, true);
  path_->setObjectName(QStringLiteral("chosenFolder"));
  path_->setWordWrap(true);
  path_->setMaximumHeight(path_->fontMetrics().lineSpacing() * 2 + 4);
  column->addWidget(path_);
  auto* note = makeLabel(QStringLiteral("This only changes where the file is stored. Your data is always encrypted."),
                         TextRole::BodySmall, true);
  note->setWordWrap(true);
  column->addWidget(note);
  column->addSpacing(8);
  continue_ = new OnboardingContinueButton(QStringLiteral("Save & Continue"));
  continue_->setObjectName(QStringLiteral("syncSave"));
  connect(continue_, &QPushButton::clicked, this, &Step10SyncFolderScreen::save);
  column->addWidget(continue_);
  skip_ = new OnboardingSkipButton;
  skip_->setObjectName(QStringLiteral("syncSkip"));
  connect(skip_, &QPushButton::clicked, this, &Step10SyncFolderScreen::save);
  column->addWidget(skip_, 0, Qt::AlignHCenter);
  layout()->addWidget(new OnboardingShell(QStringLiteral("sync_folder_setup"), QStringLiteral("Sync & Save"), body));
  refresh();
}

void Step10SyncFolderScreen::refresh() {
  if (!switch_) return;
  {
    QSignalBlocker quiet(switch_->toggle());
    switch_->toggle()->setChecked(customLocation_);
  }
  switch_->setSubtitle(customLocation_ ? QStringLiteral("Custom location selected")
                                       : QStringLiteral("Using app's private storage (recommended)"));
  choose_->setVisible(customLocation_);
  choose_->setEnabled(!busy_);
  const QString shown = customLocation_ && folder_ ? QDir::toNativeSeparators(*folder_) : QString();
  path_->setText(path_->fontMetrics().elidedText(shown, Qt::ElideRight, qMax(200, path_->width()) * 2));
  path_->setToolTip(shown);
  path_->setVisible(!shown.isEmpty());
  continue_->setLoading(busy_);
  skip_->setLoading(busy_);
}

void Step10SyncFolderScreen::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void Step10SyncFolderScreen::setCustomLocation(bool on) {
  customLocation_ = on;
  if (!on) folder_.reset();
  refresh();
}

void Step10SyncFolderScreen::chooseFolder() {
  FileDialogs* dialogs = onboardingServices().fileDialogs;
  if (!dialogs || busy_) return;
  FolderRequest request{QStringLiteral("Choose database folder"), folder_.value_or(QString())};
  dialogs->chooseFolder(this, request, [this](std::optional<QString> chosen) {
    if (!chosen || chosen->isEmpty()) return;
    folder_ = *chosen;
    refresh();
  });
}

void Step10SyncFolderScreen::save() {
  if (busy_) return;
  setBusy(true);
  const bool saved = runReportingErrors(this, kSyncFolderSaveError, [this] {
    AppDatabase* db = sessionDatabaseOrNull();
    OnboardingProvider* provider = onboardingServices().provider;
    if (!db || !provider) throw StateError(QStringLiteral("No open session"));
    // The folder first: when it cannot be used nothing is recorded.
    if (customLocation_ && folder_) provider->moveDataFolderTo(*folder_);
    db->transaction([&] {
      db->dao<AppConfigDao>().setValue(QStringLiteral("custom_db_location_enabled"),
                                       customLocation_ ? QStringLiteral("1") : QStringLiteral("0"));
      provider->completeSyncFolderStep();
    });
  });
  if (!saved) return setBusy(false);
  checkpointThenDashboard();
}

void Step10SyncFolderScreen::checkpointThenDashboard() {
  auto leave = [] {
    if (const auto& quests = onboardingServices().initializeOnAppLaunch) quests();
    onboardingReplaceAll(QStringLiteral("/dashboard"));
  };
  OnboardingProvider* provider = onboardingServices().provider;
  if (!provider) return leave();
  auto* watcher = new QFutureWatcher<void>(this);
  connect(watcher, &QFutureWatcher<void>::finished, this, [watcher, leave] {
    watcher->deleteLater();
    leave();
  });
  watcher->setFuture(provider->keeper().checkpoint());
}

}  // namespace cw
