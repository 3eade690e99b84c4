/*
 * Shows where the data file is kept and lets the user move it, return it to app storage, restore
 * the local backup or, in developer mode, export CSV files. loadState() reads the location into
 * members and rebuild() draws the page from them, so a change of state is a change of members
 * followed by a rebuild. Long work runs on workers and comes back to the UI thread through queued
 * calls or futures, with the screen and dialogs held by QPointer because they may close meanwhile.
 * Outside services come from one shared DataLocationServices, which must be filled before the
 * screen can load.
 */
#include "features/settings/ui/data_location_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/snapshot_reads.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/db_paths.h"
#include "core/database/file_system_port.h"
#include "core/database/location_pointer.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/settings/local_backup_restore.h"
#include "features/settings/snapshot_check_report.h"
#include "features/settings/ui/components/data_replaced_notice.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/components/sync_backup_section.h"
#include "features/settings/ui/location_debug_panel.h"
#include "shared/widgets/settings_support.h"
#include "features/settings/ui_thread_bridge.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/launcher.h"
#include "shared/utils/atomic_file.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Set from the start of a move's worker until its last event is handled, so a
// second press before the migrator raises its own flag does nothing either.
bool g_moveStarted = false;

DataLocationServices& locationServices() { return dataLocationServices(); }

// Falls back to the local file system when no port has been supplied.
FileSystemPort& fileSystem() {
  return locationServices().fileSystem ? *locationServices().fileSystem : FileSystemPort::local();
}

// Throws instead of returning null, so calls belong inside a try block or an error-reporting
// wrapper.
const DbPaths& paths() {
  if (!locationServices().paths) throw StateError(QStringLiteral("The data folder is not set up"));
  return *locationServices().paths;
}

LocationPointer pointer() {
  if (!locationServices().secureStorage) throw StateError(QStringLiteral("No credential store"));
  return LocationPointer(*locationServices().secureStorage);
}

// The chosen data folder cannot be used now (its drive gone since the start, say).
bool chosenFolderAway() {
  try {
    const QString primary = paths().getPrimaryDbDirectory();
    // Canonical forms are compared, so two spellings of one folder count as equal. The default
    // folder is never reported as away, even if it is unusable.
    return canonicalFolderPath(primary) != canonicalFolderPath(paths().getDefaultDbDirectory()) &&
           !DbPaths::isUsableDir(fileSystem(), primary);
  } catch (const std::exception&) {
    // A path that cannot be worked out counts as not away, which sends startMove() down its usual
    // route.
    return false;
  }
}

LocalBackupRestore localBackup() {
  if (!locationServices().folders) throw StateError(QStringLiteral("No temporary folder"));
  return LocalBackupRestore(paths(), *locationServices().folders, fileSystem());
}

// A card: an icon on the left, a title and an optional text below it.
CardFrame* iconCard(MaterialIcon glyph, const QString& title, const QString& text, const QColor& fill,
                    const QColor& ink, const QString& objectName) {
  auto* card = new CardFrame;
  card->setObjectName(objectName);
  card->setFill(fill);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(glyph, 24, ink, card->devicePixelRatioF()));
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // An empty title or text adds no label at all: the encryption card has no title, and the custom
  // location card gets its path label later.
  if (!title.isEmpty()) {
    QLabel* heading = makeBoldLabel(title, TextRole::TitleSmall);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    texts->addWidget(heading);
  }
  if (!text.isEmpty()) {
    QLabel* body = makeWrappedLabel(text, TextRole::BodyMedium);
    // Derived from the card's name, so "fallbackBanner" gives "fallbackBannerText".
    body->setObjectName(objectName + QStringLiteral("Text"));
    body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    texts->addWidget(body);
  }
  // The texts must stay the second item of the row, after the icon: buildCustomMode() reaches them
  // with itemAt(1).
  row->addLayout(texts, 1);
  return card;
}

}  // namespace

// One instance for the whole process, made on first use. Callers get a reference, so what
// registerDataLocationScreens() puts in is seen by later calls.
DataLocationServices& dataLocationServices() {
  static DataLocationServices s;
  return s;
}

// The returned function holds paths, store and keeper by reference, so they must outlive it. It is
// to be called on a worker, because it blocks while the UI thread runs the checkpoint.
DataLocationServices::Migrate migrateOnWorker(const DbPaths& paths, SecureStorage& store, DataKeeper& keeper,
                                              std::function<QFuture<bool>()> checkpoint) {
  return [&paths, &store, &keeper, checkpoint](bool returnToDefault, const SecureBytes& key, const QString& target,
                                      const LocationMigrator::EventSink& onEvent) {
    UiThreadSecureStorage uiStore(store);
    const LocationPointer movePointer(uiStore);
    // The checkpoint runs on the UI thread; the worker waits for its answer.
    auto runCheckpoint = [checkpoint] {
      QFuture<bool> done;
      // done is filled through a reference to this stack frame, so the code depends on
      // runOnUiThread() returning after the lambda has run.
      runOnUiThread([&] { done = checkpoint(); });
      // The wait happens here and not inside the lambda, which leaves the UI thread free to finish
      // the checkpoint. Waiting on the UI thread could block the very work being waited for.
      done.waitForFinished();
      return done.result();
    };
    auto log = [](const QString& context, const std::exception& error) {
      // The exception may be gone by the time the queued call runs, so its text is copied out now
      // and logged as a StateError.
      const QString message = errorMessage(error);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [context, message] { AppErrorLogger::log(context, StateError(message)); }, Qt::QueuedConnection);
    };
    LocationMigrator migrator(paths, movePointer, runCheckpoint, keeper, FileSystemPort::local(), log);
    migrator.migrate(returnToDefault, key, target, onEvent);
  };
}

void registerDataLocationScreens(DataLocationServices s) {
  // The services go in before the screens are registered, since the screen's constructor already
  // reads them.
  dataLocationServices() = std::move(s);
  ScreenRegistry::registerScreen(QStringLiteral("DataLocationScreen"),
                            [](const RouteArgs&) -> QWidget* { return new DataLocationScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("LocationDebugPanel"),
                            [](const RouteArgs&) -> QWidget* { return new LocationDebugPanel; });
}

DataLocationScreen::DataLocationScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dataLocationScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Data Location"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("dataLocationProgress")));
  listHost_ = new QWidget;
  stack_->addWidget(listHost_);
  column->addWidget(body, 1);
  // Made without a parent; rebuild() gives it one by adding it to the list, and keeps this same
  // object from one list to the next.
  backupSection_ = new SyncBackupSection([this] { restoreFromBackup(); });
  // Runs before the backup check, so the first list is drawn with the initial backup status and
  // refreshBackupStatus() then updates the section in place.
  loadState();
  refreshBackupStatus();
}

DataLocationScreen::~DataLocationScreen() {
  // Without a successful load the section was never put in a list and no parent will delete it.
  // With a parent, Qt deletes it along with the other children.
  if (backupSection_ && !backupSection_->parent()) delete backupSection_;
}

// Reads into locals first, so that a failure leaves the members and the page as they were. It runs
// again after the custom folder has been forgotten, to bring the page in line.
void DataLocationScreen::loadState() {
  std::optional<QString> stored;
  QString primary;
  bool developer = false;
  try {
    stored = pointer().load();
    primary = paths().getPrimaryDbDirectory();
    developer = sessionConfig().getDeveloperMode();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("data_location: load failed"), e);
    return;  // the indicator stays
  }
  fallbackActive_ = DbPaths::locationFallbackPending;
  developerMode_ = developer;
  // Under fallback the folder shown is the one in use meanwhile: the default one, with the working file.
  if (stored && fallbackActive_) {
    try {
      // If this throws, primary keeps the path read above.
      primary = paths().getDefaultDbDirectory();
    } catch (const std::exception&) {
    }
  }
  // The stored pointer decides only whether a custom folder is in force; the path shown comes from
  // primary. An empty optional makes rebuild() choose the private mode block.
  customFolder_ = stored ? std::optional<QString>(primary) : std::nullopt;
  loaded_ = true;
  rebuild();
}

// Any failure is treated as no backup, so the section shows its note and offers no restore button.
void DataLocationScreen::refreshBackupStatus() {
  try {
    const LocalBackupRestore backup = localBackup();
    hasBackup_ = backup.hasBackup();
    backupLabel_ = backup.label(nowMs());
  } catch (const std::exception&) {
    hasBackup_ = false;
    backupLabel_ = LocalBackupRestore::label(std::nullopt, 0);
  }
  backupSection_->setBackup(hasBackup_, backupLabel_);
}

// Throws the old list away and builds a new one from the members. Call it after each change to a
// member the page shows, such as moving_ or exporting_.
void DataLocationScreen::rebuild() {
  if (!loaded_) return;
  // The section is reused, so it has to leave the old list first or it would be destroyed with it.
  if (backupSection_->parent()) backupSection_->setParent(nullptr);
  // A click on a button in this list can lead here through runMove() and setMoving(), so that
  // button may still be on the call stack.
  if (list_) discardWidget(list_);
  list_ = new QWidget(listHost_);
  // The host gets its layout on the first build; later builds put the new list into the same one.
  if (!listHost_->layout()) {
    auto* hostColumn = new QVBoxLayout(listHost_);
    hostColumn->setContentsMargins(0, 0, 0, 0);
  }
  listHost_->layout()->addWidget(list_);
  QVBoxLayout* content = addScrollColumn(list_, QMargins(16, 16, 16, 24));
  content->setSpacing(12);
  if (fallbackActive_) content->addWidget(buildFallbackBanner());
  QLabel* caption = makeBoldLabel(QStringLiteral("STORAGE LOCATION"), TextRole::LabelSmall);
  QFont f = caption->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  caption->setFont(f);
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  content->addWidget(caption);
  content->addWidget(customFolder_ ? buildCustomMode() : buildPrivateMode());
  const ColorScheme& c = appColors();
  content->addWidget(iconCard(MaterialIcon::Lock, QString(),
                              QStringLiteral("Your data is always AES-256 encrypted. This setting controls where the "
                                             "encrypted file is stored. Cloud folders (OneDrive, Google Drive, iCloud "
                                             "Drive) are supported -- just pick a folder your cloud app already syncs."),
                              c.surfaceContainerHigh, c.onSurfaceVariant, QStringLiteral("encryptionInfo")));
  content->addSpacing(4);
  // A restore replaces the same data that a move copies, so its button is disabled while either is
  // running.
  backupSection_->setRestoreEnabled(!moving_);
  content->addWidget(backupSection_);
  backupSection_->setBackup(hasBackup_, backupLabel_);
  if (developerMode_) {
    content->addSpacing(4);
    content->addWidget(makeDivider());
    content->addWidget(buildDebugSection());
  }
  content->addStretch(1);
  // Replaces the spinner after the first successful load; on later rebuilds it changes nothing.
  stack_->setCurrentIndex(1);
}

QWidget* DataLocationScreen::buildFallbackBanner() {
  const ColorScheme& c = appColors();
  return iconCard(MaterialIcon::Warning, QStringLiteral("Custom folder unavailable"),
                  QStringLiteral("Your custom data folder is unreachable. Coinwren is using app storage for this "
                                 "session. Choose a new folder or return to app storage to resolve this."),
                  c.tertiaryContainer, c.onTertiaryContainer, QStringLiteral("fallbackBanner"));
}

QWidget* DataLocationScreen::buildPrivateMode() {
  const ColorScheme& c = appColors();
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("privateMode"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(iconCard(MaterialIcon::Folder, QStringLiteral("Using app's private storage"),
                             QStringLiteral("Recommended. Tap below to choose a different location."),
                             c.surfaceContainerLow, c.onSurface, QStringLiteral("locationCard")));
  // The spinner takes the place of the button, so no second folder can be chosen during a move.
  if (moving_) {
    column->addWidget(new BusySpinner(24, c.primary), 0, Qt::AlignLeft);
  } else {
    QPushButton* choose = makeButton(QStringLiteral("Choose data folder..."), ButtonVariant::Filled);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    choose->setIcon(materialIcon(MaterialIcon::Folder, c.onPrimary));
    connect(choose, &QPushButton::clicked, this, [this] { startMove(false); });
    column->addWidget(choose, 0, Qt::AlignLeft);
  }
  return block;
}

// Dereferences customFolder_ without a check, so it may be called only while that is set, as
// rebuild() does.
QWidget* DataLocationScreen::buildCustomMode() {
  const ColorScheme& c = appColors();
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("customMode"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // The text is left empty because a long path needs an eliding label, which is added by hand
  // below.
  CardFrame* card = iconCard(settings_icons::FolderSpecial, QStringLiteral("Custom location active"), QString(),
                             c.surfaceContainerLow, c.onSurface, QStringLiteral("locationCard"));
  auto* path = new ElidedLabel(*customFolder_);
  path->setObjectName(QStringLiteral("locationPath"));
  path->setToolTip(*customFolder_);
  setTextRole(path, TextRole::BodyMedium);
  setMutedText(path);
  // Item 0 of the card's row is the icon and item 1 the column of texts. The casts are unchecked,
  // so this line must change together with iconCard().
  static_cast<QBoxLayout*>(static_cast<QHBoxLayout*>(card->layout())->itemAt(1)->layout())->addWidget(path);
  column->addWidget(card);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  QPushButton* change = makeButton(QStringLiteral("Change data folder..."), ButtonVariant::Outlined);
  change->setObjectName(QStringLiteral("changeFolder"));
  QPushButton* back = makeButton(QStringLiteral("Return to app storage"), ButtonVariant::Outlined);
  back->setObjectName(QStringLiteral("returnToDefault"));
  change->setEnabled(!moving_);
  back->setEnabled(!moving_);
  connect(change, &QPushButton::clicked, this, [this] { startMove(false); });
  connect(back, &QPushButton::clicked, this, [this] { startMove(true); });
  buttons->addWidget(change);
  buttons->addWidget(back);
  buttons->addStretch(1);
  column->addLayout(buttons);
  QPushButton* open = makeButton(QStringLiteral("Open folder"), ButtonVariant::Text);
  open->setObjectName(QStringLiteral("openFolder"));
  // The handler keeps its own copy of the path, so it does not depend on customFolder_ still being
  // set at the click.
  const QString folder = *customFolder_;
  connect(open, &QPushButton::clicked, this, [this, folder] { openFolder(folder); });
  column->addWidget(open, 0, Qt::AlignLeft);
  return block;
}

QWidget* DataLocationScreen::buildDebugSection() {
  const ColorScheme& c = appColors();
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("debugSection"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(8);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  auto* bug = new QLabel;
  bug->setPixmap(materialPixmap(settings_icons::BugReport, 20, c.error, devicePixelRatioF()));
  heading->addWidget(bug);
  QLabel* title = makeBoldLabel(QStringLiteral("Debug (dev only)"), TextRole::TitleSmall);
  title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  heading->addWidget(title);
  heading->addStretch(1);
  column->addLayout(heading);
  column->addWidget(makeWrappedLabel(QStringLiteral("Exports unencrypted CSV files for inspection. Saves to the csv/ "
                                                    "subfolder of your data location."),
                                     TextRole::BodyMedium, true));
  QPushButton* raw = makeButton(QStringLiteral("Export Raw CSVs (unencrypted)"), ButtonVariant::Outlined);
  raw->setObjectName(QStringLiteral("exportRawCsvs"));
  raw->setIcon(materialIcon(settings_icons::TableChart, c.primary));
  QPushButton* check = makeButton(QStringLiteral("Export Snapshot Check (unencrypted)"), ButtonVariant::Outlined);
  check->setObjectName(QStringLiteral("exportSnapshotCheck"));
  // Both exports share one flag, so while one runs neither can be started.
  raw->setEnabled(!exporting_);
  check->setEnabled(!exporting_);
  connect(raw, &QPushButton::clicked, this, &DataLocationScreen::exportRawCsvs);
  connect(check, &QPushButton::clicked, this, &DataLocationScreen::exportSnapshotCheck);
  column->addWidget(raw, 0, Qt::AlignLeft);
  column->addWidget(check, 0, Qt::AlignLeft);
  return block;
}

// Marks the screen busy for a move or a restore. The rebuild is what disables the buttons or shows
// the spinner.
void DataLocationScreen::setMoving(bool on) {
  moving_ = on;
  rebuild();
}

void DataLocationScreen::showSnack(const QString& text) { showSnackbar(this, text); }

// Move ----------------------------------------------------------------------------------

void DataLocationScreen::startMove(bool returnToDefault) {
  if (LocationMigrator::moveInProgress || g_moveStarted) return;
  if (returnToDefault) {
    // There is nothing to copy from a folder that cannot be reached, so the return is done without
    // the migrator.
    if (fallbackActive_ || chosenFolderAway()) {
      returnWithoutMove();
      return;
    }
    QString target;
    try {
      target = paths().getDefaultDbDirectory();
    } catch (const std::exception& e) {
      showSnack(QStringLiteral("Move failed: ") + errorMessage(e));
      return;
    }
    runMove(true, target);
    return;
  }
  if (!locationServices().fileDialogs) return;
  // The folder dialog may answer after this screen has closed; the callback then finds a null
  // pointer and does nothing. A cancelled or empty choice ends there too.
  QPointer<DataLocationScreen> self(this);
  locationServices().fileDialogs->chooseFolder(this, FolderRequest{QStringLiteral("Choose new data folder"), QString()},
                                               [self](std::optional<QString> folder) {
                                                 if (!self || !folder || folder->isEmpty()) return;
                                                 // The move starts from the data here: the unreachable
                                                 // folder is given up first.
                                                 if ((self->fallbackActive_ || chosenFolderAway()) &&
                                                     !self->forgetUnreachableFolder())
                                                   return;
                                                 self->runMove(false, *folder);
                                               });
}

// Under fallback the default folder already holds the working file and the
// chosen folder cannot be copied from: forgetting the unreachable folder is
// all a return needs.
void DataLocationScreen::returnWithoutMove() {
  if (!forgetUnreachableFolder()) return;
  // The stored pointer is gone now, so this reload clears customFolder_ and shows the private mode
  // block.
  loadState();
  showSnack(QStringLiteral("Coinwren now uses app storage."));
}

bool DataLocationScreen::forgetUnreachableFolder() {
  const bool done = runReportingErrors(this, QStringLiteral("data_location: forget custom folder"),
                                       QStringLiteral("Could not return to app storage"), [] {
                                         // The steps run from the least to the most binding. A
                                         // throw at any of them up to and including clear() leaves
                                         // primaryDbDirectory and locationFallbackPending
                                         // unchanged.
                                         const QString folder = paths().getDefaultDbDirectory();
                                         // A bundle there that no checkpoint of this run wrote is kept aside.
                                         if (!locationServices().setBundleAside)
                                           throw StateError(QStringLiteral("Not available"));
                                         locationServices().setBundleAside(
                                             joinPath(folder, QLatin1String(kBundleFileName)));
                                         // Clearing the pointer settles the location for later
                                         // starts; the two assignments after it switch the running
                                         // process over.
                                         pointer().clear();
                                         DbPaths::primaryDbDirectory = folder;
                                         DbPaths::locationFallbackPending = false;
                                       });
  // The working file reaches its new folder at once.
  if (done && locationServices().checkpoint) (void)locationServices().checkpoint();
  // True means that the folder was forgotten. The checkpoint has merely been started, and its
  // result is not awaited here.
  return done;
}

void DataLocationScreen::runMove(bool returnToDefault, const QString& target) {
  // Tested again because a folder dialog may have been open since startMove() made the same check.
  if (LocationMigrator::moveInProgress || g_moveStarted) return;
  // Without a session there is no key to hand to the migrator.
  AppSession* session = AppSession::current();
  if (!session) {
    showSnack(QStringLiteral("Please unlock the app first."));
    return;
  }
  if (!locationServices().migrate) return;
  // Our own copy: a lock during the move wipes the session's key.
  const KeyBytes key = makeKey(session->key()->toByteArray());
  setMoving(true);
  // Set here on the UI thread, before the worker exists, and brought back in line with the
  // migrator's own flag when the dialog or the worker finishes.
  g_moveStarted = true;

  QPointer<DataLocationScreen> self(this);
  // Shared between handlers that outlive this function: the progress event sets it and the
  // finished handler reads it, both on the UI thread.
  auto succeeded = std::make_shared<bool>(false);
  auto* dialog = new LocationMoveDialog(nullptr, nullptr);
  OverlayOptions options;
  // Neither a click outside nor Escape may close the dialog while files are being moved. It ends
  // by success or by the dialog's "OK".
  options.barrierDismissible = false;
  options.escapeDismisses = false;
  options.minWidth = 340;
  options.maxWidth = 440;
  ModalOverlay* overlay = ModalOverlay::open(this, dialog, options);
  QPointer<ModalOverlay> overlayPtr(overlay);
  QPointer<LocationMoveDialog> dialogPtr(dialog);
  // Success closes at once (the prompt follows); a failure stays readable until "OK".
  connect(dialog, &LocationMoveDialog::okPressed, overlay, [overlay] { overlay->finish(); });
  auto finishedHandler = [self, succeeded](const QVariant&) {
    // Copies the migrator's flag instead of assuming false, so a move still in progress keeps
    // blocking a new one.
    g_moveStarted = LocationMigrator::moveInProgress;
    if (!self) return;
    // The screen leaves its busy state before moveFinished is emitted, so receivers find it usable
    // again.
    self->setMoving(false);
    Q_EMIT self->moveFinished(*succeeded);
    // A failed move has already been explained in the dialog, so there is nothing to restart for.
    if (!*succeeded) return;
    auto* prompt = new CloseOrRestartPrompt(locationServices().restart);
    OverlayOptions promptOptions;
    promptOptions.barrierDismissible = false;
    promptOptions.escapeDismisses = false;
    promptOptions.minWidth = 340;
    promptOptions.maxWidth = 480;
    ModalOverlay::open(self, prompt, promptOptions);
  };
  // With the screen as context, this handler is dropped if the screen is destroyed. The worker's
  // last queued call resets g_moveStarted in that case.
  connect(overlay, &ModalOverlay::finished, this, finishedHandler);
  // Events come from the worker; each is shown on the UI thread, in order.
  auto deliver = [dialogPtr, overlayPtr, succeeded](const MoveProgress& p) {
    // Posted to the application object, which does not close with the dialog. The QPointers are
    // then tested on the UI thread, where widgets are destroyed, so the dialog cannot vanish
    // between test and use.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [dialogPtr, overlayPtr, succeeded, p] {
          if (!dialogPtr) return;
          dialogPtr->showProgress(p);
          // The flag must be set before finish(), because the finished handler reads it to decide
          // whether the restart prompt follows.
          if (p.stage == MoveStage::succeeded) {
            *succeeded = true;
            if (overlayPtr) overlayPtr->finish();
          }
        },
        Qt::QueuedConnection);
  };
  // The worker takes copies of the function, the key handle and the target, so it uses nothing
  // that belongs to this screen.
  const DataLocationServices::Migrate migrate = locationServices().migrate;
  (void)QtConcurrent::run([migrate, key, returnToDefault, target, deliver, dialogPtr] {
    // The future is discarded, so an exception leaving this lambda would go unseen. Its text is
    // sent to the dialog instead.
    try {
      migrate(returnToDefault, *key, target, deliver);
    } catch (const std::exception& e) {
      const QString message = errorMessage(e);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [dialogPtr, message] {
            if (dialogPtr) dialogPtr->showStreamError(message);
          },
          Qt::QueuedConnection);
    }
    // Queued behind the events this worker posted itself. It updates the flag even when the screen
    // is gone or a failure dialog still waits for "OK".
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { g_moveStarted = LocationMigrator::moveInProgress; },
        Qt::QueuedConnection);
  });
}

void DataLocationScreen::openFolder(const QString& path) {
  if (!locationServices().launcher) return;
  // The launcher returns a reason when it refuses and nullopt when it does not, so a value here
  // means failure.
  if (const std::optional<QString> refused =
          locationServices().launcher->revealFile(joinPath(path, QLatin1String(kBundleFileName))))
    showSnack(QStringLiteral("Could not open the folder: ") + *refused);
}

// Restore -------------------------------------------------------------------------------

void DataLocationScreen::restoreFromBackup() {
  AlertSpec spec;
  spec.title = QStringLiteral("Restore from backup?");
  spec.content = makeWrappedLabel(QStringLiteral("This will replace your current local database with the backup "
                                                 "file. Restart the app after restoring."),
                                  TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("restoreCancel")},
                  {QStringLiteral("Restore"), ButtonVariant::Filled, true, QStringLiteral("restoreConfirm")}};
  QPointer<DataLocationScreen> self(this);
  showYesNoDialog(this, spec, [self](bool yes) {
    if (yes && self) self->restoreAfterConfirm();
  });
}

// The common end of a failed restore: log, unlock the buttons, tell the user, then signal. Callers
// must return straight after it.
void DataLocationScreen::failRestore(const std::exception& e) {
  AppErrorLogger::log(QStringLiteral("data_location: restore failed"), e);
  setMoving(false);
  showSnack(QStringLiteral("Restore failed: ") + errorMessage(e));
  Q_EMIT restoreFinished(false);
}

// Makes every check that can be made without touching the data, then has the copy proven on a
// worker. restoreProven() makes the changes.
void DataLocationScreen::restoreAfterConfirm() {
  setMoving(true);
  // The copy is checked again under this key right before it replaces the bundle.
  KeyBytes key;
  QString copyPath;
  try {
    const LocalBackupRestore backup = localBackup();
    // The backup may have disappeared since the button was drawn, so the section is refreshed to
    // show its note.
    if (!backup.hasBackup()) {
      setMoving(false);
      refreshBackupStatus();
      showSnack(QLatin1String(LocalBackupRestore::kNoBackup));
      Q_EMIT restoreFinished(false);
      return;
    }
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("Please unlock the app first."));
    // A copy of the key, because the session is ended before replaceBundle() needs it.
    key = copyOfKey(*session->key());
    copyPath = backup.backupPath();
    // Checked up front because restoreProven() calls these without a test. A gap found there could
    // come after the session had already ended.
    if (!locationServices().checkpoint || !locationServices().endSession || !locationServices().replaceBundle ||
        !locationServices().folders)
      throw StateError(QStringLiteral("Restore is not available"));
  } catch (const std::exception& e) {
    failRestore(e);
    return;
  }
  // Nothing is touched until the copy is known to be this account's data,
  // proven on a worker: the whole copy is read.
  QPointer<DataLocationScreen> self(this);
  // The worker returns its failure as a value: a null pointer means the copy is proven, anything
  // else is thrown again on the UI thread. The file system port is looked up here, before the
  // worker starts.
  QFuture<std::exception_ptr> proven =
      QtConcurrent::run([copyPath, key, folders = locationServices().folders, fs = &fileSystem()] {
        try {
          LocalBackupRestore::proveCopy(copyPath, *key, *folders, *fs);
          return std::exception_ptr();
        } catch (...) {
          return std::current_exception();
        }
      });
  // The callback uses self without testing it and relies on thenWhileAlive() not to call it once
  // the screen is gone.
  thenWhileAlive(proven, this, [self, key, copyPath](QFuture<std::exception_ptr> done) {
    try {
      if (const std::exception_ptr failure = done.result()) std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      self->failRestore(e);
      return;
    }
    self->restoreProven(key, copyPath);
  });
}

// Runs three steps in a strict chain: checkpoint, end of session, replacement of the bundle. Each
// starts when the one before has finished and reported success, so a failure stops the chain at
// that point.
void DataLocationScreen::restoreProven(const KeyBytes& key, const QString& copyPath) {
  // The current data reach the bundle first, so the copy kept aside is whole.
  QPointer<DataLocationScreen> self(this);
  thenWhileAlive(locationServices().checkpoint(), this, [self, key, copyPath](QFuture<bool> held) {
    // The session is still open and the bundle has not been replaced, so the error is reported and
    // the user stays on this screen.
    if (!held.result()) {
      self->failRestore(StateError(QStringLiteral("The current data could not be saved first.")));
      return;
    }
    // No checkpoint may follow: it would write the old working file back
    // over the restored bundle. The next unlock extracts the restored one.
    thenWhileAlive(locationServices().endSession(), self, [self, key, copyPath](QFuture<bool> removed) {
      // The session has ended; the unchanged bundle opens at the next unlock.
      auto fail = [self](const std::exception& e) {
        // Reported before the navigation, which removes the routes below the new one and with them
        // this screen.
        self->failRestore(e);
        if (auto* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(QStringLiteral("/pin-entry"));
      };
      // Declared outside the try because errors come at two moments: a throw while starting the
      // work is caught here, a failure of the work itself in the continuation.
      QFuture<QString> replaced;
      try {
        // A working file kept (saves landed to the last) would be taken over the restored bundle.
        if (!removed.result()) throw StateError(QStringLiteral("The current data could not be saved first."));
        replaced = locationServices().replaceBundle(copyPath, *key);
      } catch (const std::exception& e) {
        fail(e);
        return;
      }
      thenWhileAlive(replaced, self, [self, fail](QFuture<QString> done) {
        try {
          done.waitForFinished();  // raises what the keeper's file work raised
        } catch (const std::exception& e) {
          fail(e);
          return;
        }
        // moving_ stays true after a success, so the location and restore buttons remain disabled
        // behind the notice.
        Q_EMIT self->restoreFinished(true);
        showDataReplacedNotice(self, QStringLiteral("Restore complete"), QStringLiteral("Your data has been restored."),
                               QStringLiteral("restoreDoneOk"));
      });
    });
  });
}

// Debug CSVs ----------------------------------------------------------------------------

QString DataLocationScreen::csvFolder() const {
  if (!locationServices().backupDir) throw StateError(QStringLiteral("No backup folder"));
  // absolutePath() drops the last part of the path, which puts csv beside the backup folder:
  // "/data/backup" gives "/data/csv".
  return joinPath(QFileInfo(locationServices().backupDir()).absolutePath(), QStringLiteral("csv"));
}

void DataLocationScreen::exportRawCsvs() {
  // The producer receives the database opened on the snapshot, on a worker, so it must not touch
  // widgets or the live session.
  exportCsvFiles([](AppDatabase& db) { return buildCsvMap(db); });
}

void DataLocationScreen::exportSnapshotCheck() {
  exportCsvFiles([](AppDatabase& db) { return buildSnapshotCheckReport(db); });
}

// Both exports pass through here and differ only in the producer that turns a database into named
// texts.
void DataLocationScreen::exportCsvFiles(const CsvProducer& producer) {
  if (exporting_) return;
  // Set before the rebuild, which reads it to disable the two export buttons.
  exporting_ = true;
  rebuild();
  QPointer<DataLocationScreen> self(this);
  const auto finish = [self](const QString& text) {
    if (!self) return;
    self->showSnack(text);
    // Cleared before the rebuild, otherwise the new buttons would be drawn disabled.
    self->exporting_ = false;
    self->rebuild();
  };
  QFuture<CsvMap> job;
  QString folder;
  try {
    folder = csvFolder();
    if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("Cannot create ") + folder);
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    // The reads over ten years take seconds: a worker reads a copy of the file.
    job = readOnSnapshotInBackground<CsvMap>(session->database(), QDir::tempPath(), producer);
  } catch (...) {
    // A failure during the setup becomes a failed future, so it is logged and shown by the same
    // handler as a failure in the worker.
    job = QtFuture::makeExceptionalFuture<CsvMap>(std::current_exception());
  }
  thenWhileAlive(job, this, [finish, folder](QFuture<CsvMap> done) {
    try {
      // Throws again whatever the setup or the worker raised, which leads to the catch below.
      const CsvMap files = done.result();
      // The files are written one after another. If the third fails, the first two stay in the
      // folder and the rest are not written.
      for (const auto& [name, text] : files) {
        // The names are ours; a separator in one would still leave the folder.
        if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
          throw FileSystemError(QStringLiteral("Unsafe file name: ") + name);
        // The tables in plain text: the owner's alone, as the data folder's other files.
        writeFileAtomically(joinPath(folder, name), text.toUtf8());
      }
      finish(QString::number(files.size()) + QStringLiteral(" CSV files saved to ") + folder);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("data_location: CSV export failed"), e);
      finish(QStringLiteral("CSV export failed: ") + errorMessage(e));
    }
  });
}

}  // namespace cw
