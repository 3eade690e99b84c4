/*
 * Shows when a backup was last exported and imported, and runs exporting, sharing, importing and
 * the check for a newer file. loadState() reads the database into members and rebuild() draws the
 * page from them, or shows the spinner while loading_ or busy_ is set. Exports write a temporary
 * copy, hand it on and record the time once that succeeded. Imports, picked or found, meet in
 * runImport(), which stages the file on a worker, places it in the session it began in and then
 * ends that session. Callbacks that may outlive the screen hold it through a QPointer.
 */
#include "features/settings/ui/sync_status_screen.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/sync_state_dao.h"
#include "core/database/db_paths.h"
#include "core/database/file_system_port.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/settings/sync_import_proof.h"
#include "features/settings/sync_status_texts.h"
#include "features/settings/ui/components/data_replaced_notice.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/settings_services.h"
#include "shared/widgets/settings_support.h"
#include "platform/gui/file_dialogs.h"
#include "platform/known_folders.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/share_service.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/utils/future_then.h"

namespace cw {

namespace {

constexpr int kShortSnackMs = 4000;
constexpr MaterialIcon kUpload = settings_icons::glyph(0xf09b);    // upload
constexpr MaterialIcon kDownload = settings_icons::glyph(0xf090);  // download
constexpr MaterialIcon kShare = settings_icons::glyph(0xe80d);     // share
constexpr MaterialIcon kSync = settings_icons::glyph(0xe627);      // sync
constexpr MaterialIcon kRename = settings_icons::glyph(0xe3c9);    // edit (rename)

SyncStatusServices& syncServices() { return syncStatusServices(); }

void shortSnack(QWidget* context, const QString& text) { Snackbar::show(context, text, kShortSnackMs); }

// Drops the temporary file on every way out, also when a dialog never
// answers. (The longer auto-lock of the system dialog is the file dialogs'
// own, as for every file dialog of the app.)
class ExportGuard {
 public:
  ExportGuard() = default;
  // onEnd runs after the copy is released, so by the time the page leaves its busy state this
  // export no longer holds a temporary file.
  ~ExportGuard() {
    temp = {};  // the private folder goes with the copy
    if (onEnd) onEnd();
  }
  // Copying is barred so that the ending runs once per export. Callbacks share one guard through a
  // shared_ptr, and the last holder to go triggers it.
  ExportGuard(const ExportGuard&) = delete;
  ExportGuard& operator=(const ExportGuard&) = delete;
  SyncTempFile temp;
  std::function<void()> onEnd;
};

// The fixed label width lines up the values of rows placed under one another. The object name goes
// on the value label, not on the row.
QWidget* syncInfoRow(const QString& label, const QString& value, const QString& objectName) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  QLabel* name = makeLabel(label, TextRole::BodySmall);
  name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  name->setFixedWidth(110);
  line->addWidget(name);
  QLabel* text = makeLabel(value, TextRole::BodyMedium);
  text->setObjectName(objectName);
  line->addWidget(text, 1);
  return row;
}

CardFrame* syncCard() {
  auto* c = new CardFrame;
  c->setFill(appColors().surfaceContainerLow);
  return c;
}

}  // namespace

// Callers look the services up at the moment of use, so a set registered later also serves a
// screen that is already open.
SyncStatusServices& syncStatusServices() {
  static SyncStatusServices s;
  return s;
}

// The route opens the page form, with an app bar in place of the dialog header.
void registerSyncStatusScreen(SyncStatusServices s) {
  syncStatusServices() = std::move(s);
  ScreenRegistry::registerScreen(QStringLiteral("SyncStatusScreen"),
                            [](const RouteArgs&) -> QWidget* { return new SyncStatusScreen(false); });
}

SyncStatusScreen::SyncStatusScreen(bool inDialog, QWidget* parent) : QWidget(parent), inDialog_(inDialog) {
  setObjectName(QStringLiteral("syncStatusScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (inDialog_)
    column->addWidget(new FormDialogHeader(QStringLiteral("Sync")));
  else
    column->addWidget(makeScreenAppBar(this, QStringLiteral("Sync"), true));
  auto* body = new QWidget;
  // Index 0 is the spinner and index 1 the list host. rebuild() switches by these numbers, so the
  // order of the two addWidget calls on the stack matters.
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("syncProgress")));
  listHost_ = new QWidget;
  auto* hostColumn = new QVBoxLayout(listHost_);
  hostColumn->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(listHost_);
  column->addWidget(body, 1);
  // The bundle the page is about is brought up to date at once.
  if (syncServices().checkpointIfBehind) syncServices().checkpointIfBehind();
  // This comes last because loadState() calls rebuild(), which needs stack_ and listHost_ in
  // place.
  loadState();
}

// A service is made afresh for each use, bound to the database of the session open at that moment.
// It throws when no session is open or the folders are not set, so callers invoke it inside their
// try block and show the message.
SyncService SyncStatusScreen::service() const {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("Please unlock the app first."));
  if (!syncServices().paths || !syncServices().folders) throw StateError(QStringLiteral("Sync is not set up"));
  return SyncService(session->database(),
                     SyncPaths{syncServices().paths->getWorkingDbPath(), syncServices().folders->temporary()},
                     syncServices().writeBundle);
}

// All values are read before the first member is assigned. If getDeviceId() throws, for example,
// the times already read are dropped too, and the page shows one consistent older set instead of a
// mixture.
void SyncStatusScreen::loadState() {
  loading_ = true;
  rebuild();
  try {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    const std::optional<FolderSyncState> state = SyncStateDao(session->database()).getState();
    AppConfigDao& config = sessionConfig();
    const bool include = config.getIncludeDevice();
    const QString label = config.getDeviceId();
    lastSave_ = state ? state->lastSaveTime : std::nullopt;
    lastLoad_ = state ? state->lastLoadTime : std::nullopt;
    includeDevice_ = include;
    deviceLabel_ = label;
  } catch (const std::exception&) {
    // The values shown before stay.
  }
  loading_ = false;
  rebuild();
}

// Turning busy off draws the list anew, so changes made to the members in the meantime appear
// then.
void SyncStatusScreen::setBusy(bool on) {
  busy_ = on;
  rebuild();
}

// The date is the local calendar day at the moment of the call, so two calls around midnight can
// give different names. share() asks once and uses that result for both the temporary file and the
// shared name.
QString SyncStatusScreen::sharedFileName() const {
  return sharedBackupFileName(QDateTime::fromMSecsSinceEpoch(nowMs()).date(), includeDevice_, deviceLabel_);
}

// Either flag alone is enough for the spinner. When finishExport() reloads during an export,
// loading_ is cleared but busy_ is still set, so the new list is drawn only at the following
// setBusy(false).
void SyncStatusScreen::rebuild() {
  if (loading_ || busy_) {
    stack_->setCurrentIndex(0);
    return;
  }
  // The list is replaced whole rather than updated, so no pointer to one of its widgets may be
  // kept across a rebuild.
  if (list_) discardWidget(list_);
  list_ = new QWidget;
  listHost_->layout()->addWidget(list_);
  QVBoxLayout* content = addScrollColumn(list_, QMargins(16, 16, 16, 32));
  content->setSpacing(12);
  // Colours and the pixel ratio are read while building, so a change of either reaches this page
  // with the next rebuild.
  const ColorScheme& c = appColors();

  CardFrame* how = syncCard();
  how->setObjectName(QStringLiteral("syncHowItWorks"));
  auto* howColumn = new QVBoxLayout(how);
  howColumn->setContentsMargins(16, 14, 16, 14);
  auto* heading = new QHBoxLayout;
  auto* info = new QLabel;
  info->setPixmap(materialPixmap(MaterialIcon::InfoOutline, 20, c.primary, devicePixelRatioF()));
  heading->addWidget(info);
  QLabel* title = makeBoldLabel(QStringLiteral("How sync works"), TextRole::TitleSmall);
  title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
  heading->addWidget(title, 1);
  howColumn->addLayout(heading);
  howColumn->addWidget(makeWrappedLabel(QStringLiteral("Export sends your encrypted backup file to any cloud app "
                                                       "(Google Drive, iCloud, Dropbox...). On your other device, tap "
                                                       "Import to load it."),
                                        TextRole::BodyMedium));
  content->addWidget(how);

  CardFrame* times = syncCard();
  auto* timesColumn = new QVBoxLayout(times);
  timesColumn->setContentsMargins(16, 12, 16, 12);
  timesColumn->addWidget(
      syncInfoRow(QStringLiteral("Last exported"), syncTimeText(lastSave_), QStringLiteral("lastExported")));
  timesColumn->addWidget(
      syncInfoRow(QStringLiteral("Last imported"), syncTimeText(lastLoad_), QStringLiteral("lastImported")));
  content->addWidget(times);

  auto* pair = new QHBoxLayout;
  pair->setSpacing(8);
  QPushButton* exportButton = makeButton(QStringLiteral("Export"), ButtonVariant::Filled);
  exportButton->setObjectName(QStringLiteral("syncExport"));
  exportButton->setIcon(materialIcon(kUpload, c.onPrimary));
  QPushButton* importButton = makeButton(QStringLiteral("Import"), ButtonVariant::Outlined);
  importButton->setObjectName(QStringLiteral("syncImport"));
  importButton->setIcon(materialIcon(kDownload, c.primary));
  pair->addWidget(exportButton, 1);
  pair->addWidget(importButton, 1);
  content->addLayout(pair);
  QPushButton* shareButton = makeButton(QStringLiteral("Share to Google Drive, Dropbox..."), ButtonVariant::Outlined);
  shareButton->setObjectName(QStringLiteral("syncShare"));
  shareButton->setIcon(materialIcon(kShare, c.primary));
  content->addWidget(shareButton);
  QPushButton* checkButton = makeButton(QStringLiteral("Check for updates"), ButtonVariant::Outlined);
  checkButton->setObjectName(QStringLiteral("syncCheck"));
  checkButton->setIcon(materialIcon(kSync, c.primary));
  content->addWidget(checkButton);

  auto* options = new CardFrame;
  options->setObjectName(QStringLiteral("syncFilenameOptions"));
  options->setOnTap([this] { showFilenameOptions(); });
  auto* optionsRow = new QHBoxLayout(options);
  optionsRow->setContentsMargins(12, 10, 12, 10);
  auto* rename = new QLabel;
  rename->setPixmap(materialPixmap(kRename, 20, c.onSurfaceVariant, devicePixelRatioF()));
  optionsRow->addWidget(rename);
  auto* optionsText = new QVBoxLayout;
  optionsText->setSpacing(2);
  optionsText->addWidget(makeLabel(QStringLiteral("Filename options"), TextRole::BodyMedium));
  // This is the name a share would use now. The save dialog of an export suggests the bundle's own
  // file name instead.
  auto* name = new ElidedLabel(sharedFileName());
  name->setObjectName(QStringLiteral("syncFileName"));
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(11);
  name->setFont(mono);
  setMutedText(name);
  optionsText->addWidget(name);
  optionsRow->addLayout(optionsText, 1);
  auto* chevron = new QLabel;
  chevron->setPixmap(materialPixmap(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant, devicePixelRatioF()));
  optionsRow->addWidget(chevron);
  content->addWidget(options);
  content->addStretch(1);

  // Connected on each rebuild, since each one makes new buttons.
  connect(exportButton, &QPushButton::clicked, this, &SyncStatusScreen::exportBundle);
  connect(importButton, &QPushButton::clicked, this, &SyncStatusScreen::import);
  connect(shareButton, &QPushButton::clicked, this, &SyncStatusScreen::share);
  connect(checkButton, &QPushButton::clicked, this, &SyncStatusScreen::checkForUpdates);
  stack_->setCurrentIndex(1);
}

// Export and share -------------------------------------------------------------------

void SyncStatusScreen::exportBundle() {
  bool phraseSet = false;
  try {
    // A missing value counts as not set. With 1 stored, or with no phrase dialog available, the
    // export goes ahead without asking.
    phraseSet = sessionConfig().getValue(QStringLiteral("master_phrase_set")).value_or(QString()) == u'1';
  } catch (const std::exception& e) {
    showSnackbar(this, QStringLiteral("Export failed: ") + errorMessage(e));
    return;
  }
  if (phraseSet || !syncServices().askExportPhrase) {
    writeBundleAndSave();
    return;
  }
  QPointer<SyncStatusScreen> self(this);
  // The phrase is only a confirmation step: the bundle is written with the
  // database's own key, and the phrase is neither stored nor logged.
  syncServices().askExportPhrase(this, [self](std::optional<QString> phrase) {
    // An answer without a phrase ends the export here, before the page has turned busy or a file
    // has been written.
    if (!phrase || !self) return;
    self->writeBundleAndSave();
  });
}

void SyncStatusScreen::writeBundleAndSave() {
  QPointer<SyncStatusScreen> self(this);
  setBusy(true);
  // The guard is shared with the save callback: on an early return it dies here, otherwise when
  // the callback is let go. Only then does the page leave its busy state, so no path below calls
  // setBusy(false) itself.
  auto guard = std::make_shared<ExportGuard>();
  guard->onEnd = [self] {
    if (self) self->setBusy(false);
  };
  QString bundle;
  try {
    // The bundle goes straight into the guard, which decides how long the file lives; only its
    // path is copied out.
    guard->temp = service().exportBackupBundle();
    bundle = guard->temp.path;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("sync: export failed"), e);
    showSnackbar(this, QStringLiteral("Export failed: ") + errorMessage(e));
    return;
  }
  if (!syncServices().fileDialogs) return;
  // Reduces the path to its last part with either kind of separator: C:\Temp\a\copy.db becomes
  // C:/Temp/a/copy.db and then copy.db.
  const QString suggested = QString(bundle).replace(u'\\', u'/').section(u'/', -1);
  syncServices().fileDialogs->saveFile(
      this, SaveFileRequest{QStringLiteral("Save Coinwren Backup"), suggested, {}, QString()},
      [self, guard, bundle](std::optional<QString> path) {
        // Without a path nothing was saved, so neither the folder nor the export time is recorded.
        if (!path || !self) return;
        try {
          // The source still exists at this point because the lambda holds the guard. Dropping
          // guard from the capture list would delete the bundle before the user has chosen a place
          // for it.
          copyFileReplacing(FileSystemPort::local(), bundle, *path);
        } catch (const std::exception& e) {
          AppErrorLogger::log(QStringLiteral("sync: export failed"), e);
          showSnackbar(self, QStringLiteral("Export failed: ") + errorMessage(e));
          return;
        }
        // Reached only after the copy has succeeded, so a folder that refused the file is not
        // remembered for the update check.
        self->trySaveSyncFolder(*path);
        self->finishExport(true);
      });
}

void SyncStatusScreen::share() {
  QPointer<SyncStatusScreen> self(this);
  setBusy(true);
  auto guard = std::make_shared<ExportGuard>();
  guard->onEnd = [self] {
    if (self) self->setBusy(false);
  };
  QByteArray bytes;
  const QString name = sharedFileName();
  try {
    guard->temp = service().exportToTemp(name);
    // The whole file is read into memory, as shareFile() takes the bytes and a name rather than a
    // path.
    bytes = FileSystemPort::local().readAll(guard->temp.path);
    // Checked inside the try so that a missing share service is reported like a failed export, and
    // so that the call below has a service to use.
    if (!shareService()) throw StateError(QStringLiteral("Sharing is not available"));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("sync: share failed"), e);
    showSnackbar(this, QStringLiteral("Share failed: ") + errorMessage(e));
    return;
  }
  shareService()->shareFile(this, bytes, name, [self, guard](std::optional<QString> error) {
    if (!self) return;
    if (error) {
      showSnackbar(self, QStringLiteral("Share failed: ") + *error);
      return;
    }
    self->finishExport(false);
  });
}

// Sharing counts as an export and updates the last save time too. If that time cannot be written,
// the success message is left out. With no session open there is nowhere to record the time, and
// only the message is shown.
void SyncStatusScreen::finishExport(bool saved) {
  if (AppSession* session = AppSession::current()) {
    const bool written = runReportingErrors(this, saved ? QStringLiteral("Export failed") : QStringLiteral("Share failed"),
                                            [session] { SyncStateDao(session->database()).updateLastSaveTime(nowMs()); });
    if (!written) return;
    loadState();
  }
  showSnackbar(this, saved ? QStringLiteral("Backup saved") : QStringLiteral("Backup shared"));
}

void SyncStatusScreen::trySaveSyncFolder(const QString& filePath) {
  if (filePath.startsWith(QStringLiteral("content://"))) return;
  try {
    sessionConfig().setLastSyncFolder(QFileInfo(filePath).absolutePath());
  } catch (const std::exception&) {
    // Only a convenience for the next update check.
  }
}

// Edits stay in the dialog's own widgets. The config and the members change only after Save, so
// Cancel has nothing to undo.
void SyncStatusScreen::showFilenameOptions() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* include = new QCheckBox(QStringLiteral("Include device label"));
  include->setObjectName(QStringLiteral("includeDevice"));
  include->setChecked(includeDevice_);
  // With no label stored the field starts with the platform name, so saving without typing stores
  // that name, for example Linux, as the label.
  auto* field = new QLineEdit(deviceLabel_.isEmpty() ? settingsPlatformName() : deviceLabel_);
  field->setObjectName(QStringLiteral("deviceLabel"));
  field->setPlaceholderText(QStringLiteral("e.g. MyPhone, HomeTablet..."));
  auto* preview = new QLabel;
  preview->setObjectName(QStringLiteral("filenamePreview"));
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(12);
  preview->setFont(mono);
  preview->setWordWrap(true);
  preview->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 10px;")
                             .arg(cssColor(appColors().surfaceContainerHigh)));
  // One lambda serves both signals, so the preview follows the checkbox and the text alike. It
  // trims the label as the save does, so spaces around it do not show up in the previewed name.
  auto refresh = [include, field, preview] {
    field->setVisible(include->isChecked());
    const QString typed = field->text().trimmed();
    preview->setText(sharedBackupFileName(QDateTime::fromMSecsSinceEpoch(nowMs()).date(), include->isChecked(),
                                          typed.isEmpty() ? settingsPlatformName() : typed));
  };
  // Using box as the context ends these connections together with the dialog's content.
  connect(include, &QCheckBox::toggled, box, refresh);
  connect(field, &QLineEdit::textChanged, box, refresh);
  refresh();
  column->addWidget(include);
  column->addWidget(field);
  column->addWidget(preview);
  AlertSpec spec;
  spec.title = QStringLiteral("Filename options");
  spec.content = box;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("filenameCancel")},
                  {QStringLiteral("Save"), ButtonVariant::Filled, true, QStringLiteral("filenameSave")}};
  QPointer<SyncStatusScreen> self(this);
  ModalOverlay* overlay = showAlertDialog(this, spec);
  // include and field are raw pointers into the dialog, so the signal must arrive while its
  // content is still alive. A result that does not convert to true leaves the settings as they
  // were.
  connect(overlay, &ModalOverlay::finished, this, [self, include, field](const QVariant& result) {
    if (!self || !result.toBool()) return;
    const bool on = include->isChecked();
    const QString label = field->text().trimmed();
    const bool saved = runReportingErrors(self, QStringLiteral("Error saving filename options"), [on, label] {
      AppSession* session = AppSession::current();
      if (!session) throw StateError(QStringLiteral("No open session"));
      // Both values go into one transaction, so a failure on the second cannot leave a new
      // checkbox state stored beside an old label.
      session->database().transaction([&] {
        AppConfigDao& config = sessionConfig();
        config.setIncludeDevice(on);
        config.setDeviceId(label);
      });
    });
    if (!saved) return;
    // The members follow only after the database has accepted the values, so the page does not
    // show a setting that was not stored.
    self->includeDevice_ = on;
    self->deviceLabel_ = label;
    self->rebuild();
  });
}

// Import -----------------------------------------------------------------------------

void SyncStatusScreen::import() {
  if (!syncServices().fileDialogs) {
    shortSnack(this, QStringLiteral("Could not open file picker"));
    return;
  }
  QPointer<SyncStatusScreen> self(this);
  syncServices().fileDialogs->openFile(
      this, OpenFileRequest{QStringLiteral("Choose Coinwren backup file"), {}, QString()},
      [self](std::optional<QString> path) {
        if (!self || !path || path->isEmpty()) return;
        // Checked before the question, so nobody is asked to confirm replacing their data with a
        // file that cannot be read.
        if (!SyncService::checkFileExists(*path)) {
          shortSnack(self, QStringLiteral("Selected file could not be read"));
          return;
        }
        AlertSpec spec;
        spec.title = QStringLiteral("Import this backup?");
        spec.content = makeWrappedLabel(QStringLiteral("This will replace your local data with the imported file. "
                                                       "Your current data will be backed up first."),
                                        TextRole::BodyMedium);
        spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("importCancel")},
                        {QStringLiteral("Import"), ButtonVariant::Filled, true, QStringLiteral("importConfirm")}};
        const QString chosen = *path;
        showYesNoDialog(self, spec, [self, chosen](bool yes) {
          if (!yes || !self) return;
          // The folder is remembered on confirmation and not on success, so a later update check
          // looks there even if this import fails.
          self->trySaveSyncFolder(chosen);
          // The callback may use self unchecked, because fail in runImport() returns before
          // calling it once the screen is gone.
          self->runImport(chosen, [self](const std::exception& e) {
            AppErrorLogger::log(QStringLiteral("sync: import failed"), e);
            showSnackbar(self, QStringLiteral("Import failed: ") + errorMessage(e));
          });
        });
      });
}

// Works in three steps: staging on a worker, handing the staged file to importFile, and ending the
// session. An exception in the first two goes through fail. On success the page stays busy while
// the session ends.
void SyncStatusScreen::runImport(const QString& path, std::function<void(const std::exception&)> failed) {
  QPointer<SyncStatusScreen> self(this);
  // Busy is cleared first so that the page is back before the caller's message appears; the signal
  // comes last, after the failure has been shown.
  auto fail = [self, failed = std::move(failed)](const std::exception& e) {
    if (!self) return;
    self->setBusy(false);
    failed(e);
    Q_EMIT self->importFinished(false);
  };
  QFuture<StagedSyncImport> staged;
  // Held weakly, so that waiting for the worker does not keep the database of a closed session
  // alive.
  std::weak_ptr<AppDatabase> database;
  try {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("Please unlock the app first."));
    // All three are required up front. Otherwise the import could place its file and only then
    // find that there is no way to end the session.
    if (!syncServices().folders || !syncServices().importFile || !syncServices().endSession)
      throw StateError(QStringLiteral("Import is not available"));
    database = session->databasePtr();
    setBusy(true);
    // The folder, the key and the time are taken here; the picked file is
    // read, extracted and proven on a worker, where it may take its time.
    staged = stageSyncImportInBackground(path, syncServices().folders->temporary(), copyOfKey(*session->key()),
                                         nowMs());
  } catch (const std::exception& e) {
    // An exception can also arrive before setBusy(true) has run; clearing the flag then merely
    // redraws the list.
    fail(e);
    return;
  }
  // A screen closed meanwhile replaces nothing: the staged copy goes with the future.
  thenWhileAlive(staged, this, [self, database, fail](QFuture<StagedSyncImport> done) {
    // Declared outside the try because the continuation below captures it, which is what keeps the
    // staged file in existence while it is being placed.
    StagedSyncImport import;
    QFuture<void> placed;
    try {
      import = done.result();
      // The working file is handed over here, and only to the session the import began in.
      AppSession* session = AppSession::current();
      // If the app was locked and unlocked during staging, lock() yields null or the earlier
      // database, neither of which is the one now open, so the import stops. Comparing only for an
      // open session would let the file replace data in a different one.
      if (!session || session->databasePtr() != database.lock())
        throw StateError(QStringLiteral("Please unlock the app first."));
      placed = syncServices().importFile(import.path);
    } catch (const std::exception& e) {
      fail(e);
      return;
    }
    // Once the keeper has begun, the session ends after it whether or not the
    // screen is still shown; the staged copy lives until then.
    placed.then(QCoreApplication::instance(), [self, fail, import](QFuture<void> finished) {
      try {
        finished.waitForFinished();  // rethrows what stopped the import
      } catch (const std::exception& e) {
        fail(e);
        return;
      }
      // The bundle takes the imported data at once; then the session ends.
      endAfterImport(self);
    });
  });
}

void SyncStatusScreen::endAfterImport(QPointer<SyncStatusScreen> screen) {
  // Where the bundle could not take the import, the working file keeps it for the next unlock.
  syncServices().endSession().then(QCoreApplication::instance(), [screen](bool) { announceImport(screen); });
}

void SyncStatusScreen::announceImport(QPointer<SyncStatusScreen> screen) {
  // A slot on this signal may close the screen. screen.data() is read afterwards and is null in
  // that case, so the notice does not receive a dangling pointer.
  if (screen) Q_EMIT screen->importFinished(true);
  showDataReplacedNotice(screen.data(), QStringLiteral("Import complete"), QStringLiteral("Your data has been imported."),
                         QStringLiteral("importDoneOk"));
}

// Looks in the folder remembered from the last export or import. Finding no file is not an error
// and leads to the picker, whereas an exception ends the check with the failure text.
void SyncStatusScreen::checkForUpdates() {
  setBusy(true);
  const QString failure = QStringLiteral("Could not check for updates. Try importing manually.");
  std::optional<NewestFile> found;
  try {
    found = newestDatabaseFile(sessionConfig().getLastSyncFolder().value_or(QString()));
  } catch (const std::exception&) {
    setBusy(false);
    shortSnack(this, failure);
    return;
  }
  // Busy ends before the prompt, so the dialog opens over the page and not over the spinner.
  setBusy(false);
  if (found)
    promptIfNewer(found->path, found->modifiedMs, failure);
  else
    pickAndCheckFile();
}

void SyncStatusScreen::pickAndCheckFile() {
  if (!syncServices().fileDialogs) {
    shortSnack(this, QStringLiteral("Could not open file picker"));
    return;
  }
  QPointer<SyncStatusScreen> self(this);
  syncServices().fileDialogs->openFile(this,
                                       OpenFileRequest{QStringLiteral("Select your latest backup file"), {}, QString()},
                                       [self](std::optional<QString> path) {
                                         if (!self || !path || path->isEmpty()) return;
                                         const QFileInfo info(*path);
                                         // The modification time decides in promptIfNewer(), so a
                                         // file without a valid one is turned away here.
                                         if (!info.isFile() || !info.lastModified().isValid()) {
                                           shortSnack(self, QStringLiteral("Could not read selected file"));
                                           return;
                                         }
                                         self->promptIfNewer(*path, info.lastModified().toMSecsSinceEpoch(),
                                                             QStringLiteral("Could not read selected file"));
                                       });
}

void SyncStatusScreen::promptIfNewer(const QString& path, qint64 modifiedMs, const QString& failureText) {
  // A file as old as the last import counts as already loaded: with lastLoad_ at 5000, a file from
  // 5000 is up to date and one from 5001 is offered. If nothing was ever imported, the file is
  // offered whatever its age.
  if (lastLoad_ && modifiedMs <= *lastLoad_) {
    shortSnack(this, QStringLiteral("Your data is already up to date."));
    return;
  }
  const QString name = QString(path).replace(u'\\', u'/').section(u'/', -1);
  AlertSpec spec;
  spec.title = QStringLiteral("Newer backup found");
  spec.content = makeWrappedLabel(name + QStringLiteral("\nModified ") + syncFileAge(modifiedMs, nowMs()) +
                                      QStringLiteral("\n\nWould you like to import it? Your current data will be "
                                                     "backed up first."),
                                  TextRole::BodyMedium);
  spec.content->setObjectName(QStringLiteral("newerBackupText"));
  spec.actions = {{QStringLiteral("Not now"), ButtonVariant::Text, false, QStringLiteral("newerNotNow")},
                  {QStringLiteral("Import"), ButtonVariant::Filled, true, QStringLiteral("newerImport")}};
  QPointer<SyncStatusScreen> self(this);
  showYesNoDialog(this, spec, [self, path, failureText](bool yes) {
    if (!yes || !self) return;
    // The user sees the fixed text that the caller passed in; the exception itself goes to the
    // log.
    self->runImport(path, [self, failureText](const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("sync: import of a newer copy failed"), e);
      shortSnack(self, failureText);
    });
  });
}

}  // namespace cw
