#include "features/export/ui/backup_screen.h"

#include <QProgressBar>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/export/auto_backup_service.h"
#include "features/export/backup_jobs.h"
#include "features/export/backup_service.h"
#include "features/export/ui/components/export_page_parts.h"
#include "shared/widgets/settings_icons.h"
#include "platform/gui/file_dialogs.h"
#include "shared/utils/atomic_file.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

constexpr MaterialIcon kHistory = settings_icons::glyph(0xe889);
constexpr MaterialIcon kSave = settings_icons::glyph(0xe161);

const QString kRestoringText = QStringLiteral("Restoring...");

QWidget* iconRow(MaterialIcon icon, QLabel* text) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new IconView(icon, 18, appColors().onSurfaceVariant));
  line->addWidget(text, 1);
  return row;
}

// The navigator holding the page, else the app's root one.
AppNavigator* navigatorOf(QWidget* page) {
  for (QWidget* w = page; w; w = w->parentWidget())
    if (auto* nav = qobject_cast<AppNavigator*>(w)) return nav;
  return AppNavigator::root();
}

}  // namespace

BackupFileChip::BackupFileChip(const QString& fileName, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("backupFileChip"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#backupFileChip { background: %1; border-radius: 8px; }")
                    .arg(cssColor(appColors().surfaceContainerHigh)));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(12, 4, 4, 4);
  line->setSpacing(8);
  line->addWidget(new IconView(MaterialIcon::Archive, 18, appColors().primary));
  auto* name = new ElidedLabel(fileName);
  name->setObjectName(QStringLiteral("backupFileChipName"));
  setTextRole(name, TextRole::BodyMedium);
  line->addWidget(name, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove file"), true);
  close->setObjectName(QStringLiteral("backupFileChipClose"));
  connect(close, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] {
    if (onRemove) onRemove();
  });
  line->addWidget(close);
}

BackupScreen::BackupScreen(BackupScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("backupScreen"));
  setAutoFillBackground(true);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(makeScreenAppBar(this, QStringLiteral("Backup & Restore"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  auto* page = new QWidget;
  column_ = addCentredExportColumn(page);
  stack_->addWidget(page);

  auto* restoringView = new QWidget;
  restoringView->setObjectName(QStringLiteral("backupRestoringView"));
  auto* restoringColumn = new QVBoxLayout(restoringView);
  restoringColumn->addStretch(1);
  restoringColumn->addWidget(new BusySpinner(40, appColors().primary), 0, Qt::AlignHCenter);
  restoringColumn->addSpacing(16);
  restoringColumn->addWidget(makeLabel(kRestoringText, TextRole::BodyLarge), 0, Qt::AlignHCenter);
  restoringColumn->addSpacing(12);
  // How far the worker's import has come, in backup entries.
  restoreProgress_ = new QProgressBar;
  restoreProgress_->setObjectName(QStringLiteral("backupRestoreProgress"));
  restoreProgress_->setTextVisible(false);
  restoreProgress_->setFixedWidth(240);
  restoreProgress_->setRange(0, 0);
  restoringColumn->addWidget(restoreProgress_, 0, Qt::AlignHCenter);
  restoringColumn->addStretch(1);
  stack_->addWidget(restoringView);
  root->addWidget(body, 1);

  loadStatus();
  rebuild();
}

void BackupScreen::loadStatus() {
  // Each read once, when the page opens; a failure keeps its defaults.
  try {
    const QStringList files = services_.listAutoBackups ? services_.listAutoBackups() : QStringList();
    count_ = static_cast<int>(files.size());
    if (!files.isEmpty()) {
      const QDateTime modified = QFileInfo(files.front()).lastModified();
      if (modified.isValid()) newestMs_ = modified.toMSecsSinceEpoch();
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Backup status"), e);
  }
  try {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    developerMode_ = session->database().dao<AppConfigDao>().getDeveloperMode();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Backup developer mode"), e);
  }
}

void BackupScreen::rebuild() {
  column_->addWidget(buildStatus());
  column_->addWidget(makeDivider());
  column_->addWidget(buildExportSection());
  if (developerMode_) {
    column_->addWidget(makeDivider());
    column_->addWidget(buildImportSection());
  }
}

QWidget* BackupScreen::buildStatus() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("backupStatus"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 8, 0, 8);
  col->setSpacing(8);
  col->addWidget(makeExportSectionTitle(kHistory, QStringLiteral("Auto-Backups")));
  col->addWidget(makeWrappedLabel(
      QStringLiteral("Encrypted backups are created automatically each time you unlock the app. They use your "
                     "recovery key as the password and are kept in the app data folder (last %1 kept).")
          .arg(AutoBackupService::kKeep),
      TextRole::BodySmall, true));
  QLabel* last = makeLabel(QStringLiteral("Last backup: ") +
                               (newestMs_ ? backupTimeText(*newestMs_) : QStringLiteral("No auto-backups yet")),
                           TextRole::BodyMedium);
  last->setObjectName(QStringLiteral("backupLastTime"));
  col->addWidget(iconRow(MaterialIcon::Schedule, last));
  QLabel* count = makeLabel(backupCountText(count_), TextRole::BodyMedium);
  count->setObjectName(QStringLiteral("backupCount"));
  col->addWidget(iconRow(MaterialIcon::Folder, count));
  return box;
}

QWidget* BackupScreen::buildExportSection() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("backupExportSection"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 8, 0, 8);
  col->setSpacing(12);
  col->addWidget(makeExportSectionTitle(settings_icons::Backup, QStringLiteral("Create Backup")));
  col->addWidget(makeWrappedLabel(QStringLiteral("Create an encrypted .cwbackup file. Choose a password you will "
                                                 "remember -- it is required to restore."),
                                  TextRole::BodyMedium, true));
  password_ = new RevealPasswordField(QStringLiteral("Backup password"));
  password_->setObjectName(QStringLiteral("backupPassword"));
  confirm_ = new RevealPasswordField(QStringLiteral("Confirm password"));
  confirm_->setObjectName(QStringLiteral("backupConfirm"));
  for (RevealPasswordField* f : {password_, confirm_}) {
    connect(f, &RevealPasswordField::showRequested, f, &RevealPasswordField::setShown);
    col->addWidget(f);
  }
  saveButton_ = new IconBusyButton(kSave, QStringLiteral("Save Backup As..."), ButtonVariant::Filled);
  saveButton_->setObjectName(QStringLiteral("backupSave"));
  connect(saveButton_, &QPushButton::clicked, this, &BackupScreen::onExport);
  col->addWidget(saveButton_);
  return box;
}

QWidget* BackupScreen::buildImportSection() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("backupImportSection"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 8, 0, 8);
  col->setSpacing(12);
  col->addWidget(makeExportSectionTitle(MaterialIcon::Restore, QStringLiteral("Restore from Backup")));
  col->addWidget(makeWrappedLabel(QStringLiteral("Select a .cwbackup file and enter the password used when it was "
                                                 "created. Leave blank to use your auto-backup key automatically."),
                                  TextRole::BodyMedium, true));
  pickButton_ = makeButton(QStringLiteral("Select Backup File"), ButtonVariant::Outlined);
  pickButton_->setObjectName(QStringLiteral("backupPickFile"));
  pickButton_->setIcon(materialIcon(MaterialIcon::Folder, appColors().primary));
  pickButton_->setMinimumHeight(44);
  // A long file name is cut to the column, never widening it.
  pickButton_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  pickButton_->installEventFilter(this);
  connect(pickButton_, &QPushButton::clicked, this, &BackupScreen::pickFile);
  col->addWidget(pickButton_);
  chipSlot_ = new QWidget;
  auto* chipLayout = new QVBoxLayout(chipSlot_);
  chipLayout->setContentsMargins(0, 0, 0, 0);
  col->addWidget(chipSlot_);
  chipSlot_->hide();
  restorePassword_ = new RevealPasswordField(QStringLiteral("Backup password"));
  restorePassword_->setObjectName(QStringLiteral("backupRestorePassword"));
  connect(restorePassword_, &RevealPasswordField::showRequested, restorePassword_, &RevealPasswordField::setShown);
  col->addWidget(restorePassword_);
  restoreButton_ = makeButton(QStringLiteral("Restore"), ButtonVariant::Filled);
  restoreButton_->setObjectName(QStringLiteral("backupRestore"));
  restoreButton_->setIcon(materialIcon(MaterialIcon::Restore, appColors().onPrimary));
  restoreButton_->setMinimumHeight(44);
  restoreButton_->setEnabled(false);
  connect(restoreButton_, &QPushButton::clicked, this, &BackupScreen::onRestore);
  col->addWidget(restoreButton_);
  return box;
}

BackupService BackupScreen::service() const {
  if (!services_.folders) throw StateError(QStringLiteral("No data folders"));
  BackupService::Options options;
  options.keyDerivationIterations = services_.keyDerivationIterations;
  options.hasWrappedMasterKey = services_.hasWrappedMasterKey;
  options.afterCommit = services_.afterRestoreCommit;
  return BackupService(*services_.folders, std::move(options));
}

void BackupScreen::setExporting(bool on) {
  exporting_ = on;
  saveButton_->setBusy(on);
  saveButton_->setEnabled(!on);
}

void BackupScreen::setRestoring(bool on) {
  restoring_ = on;
  restoreProgress_->setRange(0, 0);
  stack_->setCurrentIndex(on ? 1 : 0);
}

void BackupScreen::onExport() {
  if (exporting_) return;
  // Used exactly as typed: blanks count.
  const QString password = password_->text();
  if (password.isEmpty()) return showSnackbar(this, QStringLiteral("Please enter a password"));
  if (confirm_->text() != password) return showSnackbar(this, QStringLiteral("Passwords do not match"));
  setExporting(true);
  QPointer<BackupScreen> self(this);
  const auto fail = [self](const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Backup export"), e);
    if (!self) return;
    showSnackbar(self, QStringLiteral("Export failed: ") + errorMessage(e));
    self->setExporting(false);
  };
  // The table reads block this thread: the busy button is painted first.
  runAfterPaint(this, [self, password, fail] {
    if (!self) return;
    QFuture<QByteArray> job;
    try {
      AppSession* session = AppSession::current();
      if (!session) throw StateError(QStringLiteral("No open session"));
      job = exportBackupInBackground(self->service(), session->database(), password);
    } catch (const std::exception& e) {
      return fail(e);
    }
    thenWhileAlive(job, self.data(), [self, fail](QFuture<QByteArray> done) {
      QByteArray bytes;
      try {
        bytes = done.result();
      } catch (const std::exception& e) {
        return fail(e);
      }
      // The name's date is taken once the encryption is done.
      const QString name = suggestedBackupFileName(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
      if (!self->services_.fileDialogs) return fail(StateError(QStringLiteral("No file dialogs")));
      self->services_.fileDialogs->saveFile(
          self, {QStringLiteral("Save Coinwren Backup"), name, {}, {}}, [self, bytes, fail](std::optional<QString> path) {
            if (!self) return;
            if (!path) return self->setExporting(false);  // cancelled: nothing written, fields kept
            try {
              writeFileAtomically(*path, bytes);
            } catch (const std::exception& e) {
              return fail(e);
            }
            self->password_->edit()->clear();
            self->confirm_->edit()->clear();
            showSnackbar(self, QStringLiteral("Backup saved"));
            self->setExporting(false);
          });
    });
  });
}

void BackupScreen::pickFile() {
  if (!services_.fileDialogs) return showSnackbar(this, QStringLiteral("Could not open file picker"));
  QPointer<BackupScreen> self(this);
  try {
    services_.fileDialogs->openFile(
        this,
        {QStringLiteral("Select Coinwren Backup"), {{QStringLiteral("Coinwren backups"), {QStringLiteral("*.cwbackup")}}}, {}},
        [self](std::optional<QString> path) {
          if (!self || !path || path->isEmpty()) return;
          self->pickedPath_ = *path;
          self->pickedName_ = QFileInfo(*path).fileName();
          self->showPickedName();
          clearLayoutLater(self->chipSlot_->layout());
          self->chipSlot_->layout()->addWidget(new BackupFileChip(*self->pickedName_, [self] {
            if (self) self->forgetPickedFile();
          }));
          self->chipSlot_->show();
          self->restoreButton_->setEnabled(true);
        });
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Backup file picker"), e);
    showSnackbar(this, QStringLiteral("Could not open file picker"));
  }
}

void BackupScreen::showPickedName() {
  if (!pickButton_) return;
  const QString name = pickedName_.value_or(QStringLiteral("Select Backup File"));
  const int room = std::max(40, pickButton_->width() - pickButton_->iconSize().width() - 48);
  pickButton_->setText(pickButton_->fontMetrics().elidedText(name, Qt::ElideMiddle, room));
  pickButton_->setToolTip(pickedName_.value_or(QString()));
}

bool BackupScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pickButton_ && event->type() == QEvent::Resize) showPickedName();
  return QWidget::eventFilter(watched, event);
}

void BackupScreen::forgetPickedFile() {
  pickedPath_.reset();
  pickedName_.reset();
  showPickedName();
  clearLayoutLater(chipSlot_->layout());
  chipSlot_->hide();
  restoreButton_->setEnabled(false);
}

void BackupScreen::onRestore() {
  if (restoring_) return;
  if (!pickedPath_) return showSnackbar(this, QStringLiteral("Please select a backup file first"));
  QString password = restorePassword_->text();
  if (password.isEmpty()) {
    std::optional<QString> stored;
    try {
      AppSession* session = AppSession::current();
      if (session && session->key() && services_.autoBackupPassphrase)
        stored = services_.autoBackupPassphrase(*session->key());
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Backup restore passphrase"), e);
    }
    if (!stored || stored->isEmpty()) return showSnackbar(this, QStringLiteral("Please enter the backup password"));
    password = *stored;
  }
  AlertSpec spec;
  spec.title = QStringLiteral("Wipe and restore?");
  spec.content = makeWrappedLabel(
      QStringLiteral("ALL current data will be permanently deleted, then replaced with everything in the backup "
                     "file.\n\nA restore log will be saved next to the backup file so you can see exactly what was "
                     "inserted.\n\nThis cannot be undone."),
      TextRole::BodyMedium, true);
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("restoreConfirmCancel")},
                  {QStringLiteral("Wipe & Restore"), ButtonVariant::Filled, true, QStringLiteral("restoreConfirmWipe")}};
  spec.barrierDismissible = false;
  QPointer<BackupScreen> self(this);
  ModalOverlay* dialog = showYesNoDialog(this, spec, [self, password](bool yes) {
    if (yes && self) self->runRestore(password);
  });
  if (auto* wipe = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("restoreConfirmWipe")) : nullptr) {
    wipe->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                            .arg(cssColor(appColors().error), cssColor(appColors().onError)));
  }
}

void BackupScreen::runRestore(const QString& password) {
  setRestoring(true);
  const QString path = *pickedPath_;
  const QString logPath = restoreLogPathFor(path);
  const QString logName = QFileInfo(logPath).fileName();
  QPointer<BackupScreen> self(this);
  const auto fail = [self](const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Backup restore"), e);
    if (!self) return;
    // A refused file says why by itself.
    const bool format = dynamic_cast<const BackupFormatError*>(&e) != nullptr;
    showSnackbar(self, format ? errorMessage(e) : QStringLiteral("Restore failed: ") + errorMessage(e));
    self->setRestoring(false);
  };
  runAfterPaint(this, [self, password, path, logPath, logName, fail] {
    if (!self) return;
    QFuture<RestoreResult> job;
    try {
      AppSession* session = AppSession::current();
      if (!session) throw StateError(QStringLiteral("No open session"));
      // The transaction runs even when the page closes meanwhile.
      job = restoreBackupInBackground(self->service(), session->databasePtr(), path, password, logPath,
                                      QCoreApplication::instance(), [self](int done, int total) {
                                        if (!self || total <= 0) return;
                                        self->restoreProgress_->setRange(0, total);
                                        self->restoreProgress_->setValue(done);
                                      });
    } catch (const std::exception& e) {
      return fail(e);
    }
    thenWhileAlive(job, self.data(), [self, logName, fail](QFuture<RestoreResult> done) {
      RestoreResult result;
      try {
        result = done.result();
      } catch (const std::exception& e) {
        return fail(e);
      }
      self->restorePassword_->edit()->clear();
      self->afterRestore(result.errorCount, result.laterStepFailure, logName);
    });
  });
}

void BackupScreen::afterRestore(int failedRows, const std::optional<QString>& laterStepFailure,
                                const QString& logName) {
  if (failedRows <= 0) return finishRestore(logName, laterStepFailure);
  AlertSpec spec;
  spec.title = QStringLiteral("Partial restore");
  QLabel* text = makeWrappedLabel(QString::number(failedRows) + QStringLiteral(" row(s) could not be restored. Check ") +
                                      logName + QStringLiteral(" for details."),
                                  TextRole::BodyMedium, true);
  text->setObjectName(QStringLiteral("partialRestoreText"));
  spec.content = text;
  spec.actions = {{QStringLiteral("OK"), ButtonVariant::Filled, true, QStringLiteral("partialRestoreOk")}};
  spec.barrierDismissible = false;
  QPointer<BackupScreen> self(this);
  showYesNoDialog(this, spec, [self, logName, laterStepFailure](bool) {
    if (self) self->finishRestore(logName, laterStepFailure);
  });
}

void BackupScreen::finishRestore(const QString& logName, const std::optional<QString>& laterStepFailure) {
  QPointer<QWidget> window = this->window();
  setRestoring(false);
  if (services_.popToFirst)
    services_.popToFirst(*this);
  else if (AppNavigator* nav = navigatorOf(this))
    nav->popUntil([](const AppNavigator::Entry&) { return false; });
  // The page may be gone now: the message goes to the window.
  const QString text = laterStepFailure
                           ? QStringLiteral("Restored, but a later step failed: ") + *laterStepFailure
                           : QStringLiteral("Restore complete -- log saved as ") + logName;
  if (window) Snackbar::show(window, text, 6000);
}

void registerBackupScreen(BackupScreenServices services) {
  ScreenRegistry::registerScreen(QStringLiteral("BackupScreen"), [services](const RouteArgs&) -> QWidget* {
    return new BackupScreen(services);
  });
}

}  // namespace cw
