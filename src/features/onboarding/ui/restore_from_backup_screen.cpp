/*
 * Leads the user from picking a backup to entering its key or password and starting the restore.
 * takeFile has the first bytes read in the background to tell the two kinds of file apart, and
 * showPickedFile stores the outcome; that decides which field the key page shows and which restore
 * service runs. State lives in members, and render copies it to the widgets after each change.
 * Slow work reports back through callbacks that run only while the screen exists. Both kinds of
 * restore end at the PIN setup; a settings backup first shows a recovery key and any partial
 * failure.
 */
#include "features/onboarding/ui/restore_from_backup_screen.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/export/backup_service.h"
#include "features/onboarding/ui/recovery_key_confirm_dialog.h"
#include "platform/gui/file_dialogs.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString RestoreFromBackupScreen::kTitle = QStringLiteral("Restore from Backup");

namespace {

// Glyphs of the icon font used only here.
constexpr auto kIconFolderOpen = static_cast<MaterialIcon>(0xe2c8);
constexpr auto kIconFolderZip = static_cast<MaterialIcon>(0xeb2c);
constexpr auto kRestoreVisibilityIcon = static_cast<MaterialIcon>(0xe8f4);

constexpr int kRestoreMaxWidth = 480;
const QString kPinSetupRoute = QStringLiteral("/onboarding/pin-setup");

// Centres `content` at most kContentMaxWidth wide.
QWidget* centredRestoreColumn(QWidget* content) {
  // The content has 100 times the stretch of either side, so it takes nearly all the width until
  // its maximum stops it. In a window 1000 wide, 952 remain inside the margins: the content gets
  // 480 and each side about 236.
  auto* outer = new QWidget;
  auto* row = new QHBoxLayout(outer);
  row->setContentsMargins(24, 24, 24, 24);
  content->setMaximumWidth(kRestoreMaxWidth);
  row->addStretch(1);
  row->addWidget(content, 100);
  row->addStretch(1);
  return outer;
}

}  // namespace

// Services ------------------------------------------------------------------------

RestoreScreenServices restoreScreenServicesFor(OnboardingProvider& provider, FileDialogs& fileDialogs) {
  // The functions hold references to the provider and a pointer to the dialogs, so both must
  // outlive every screen made with these services. Navigation and the file reader are left unset
  // here; registration and the screen's constructor supply defaults.
  RestoreScreenServices s;
  s.restoreFromBackup = [&provider](const QString& path, const QString& key) {
    return provider.restoreFromBackupInBackground(path, key);
  };
  s.restoreFromCwBackup = [&provider](const QString& path, const QString& password) {
    return provider.restoreFromCwBackupInBackground(path, password);
  };
  s.fileDialogs = &fileDialogs;
  return s;
}

// Fills in navigation only where the caller gave none, so a caller can put its own functions in
// place.
void registerRestoreFromBackupScreen(RestoreScreenServices services) {
  if (!services.replaceWith) {
    services.replaceWith = [](const QString& route) {
      // The navigator is looked up when the function runs, not at registration; without one, the
      // call does nothing.
      if (auto* nav = AppNavigator::root()) nav->replaceNamed(route);
    };
  }
  if (!services.leave) {
    services.leave = [](QWidget& page) {
      // The page is removed only if another one lies beneath it. At depth 1 the back action has no
      // effect, so the window isn't left empty.
      if (auto* nav = AppNavigator::root(); nav && nav->depth() > 1) nav->removePage(&page);
    };
  }
  // The lambda copies the services, so this has to follow the defaults above. Each screen then
  // gets its own copy.
  ScreenRegistry::registerScreen(QStringLiteral("RestoreFromBackupScreen"),
                            [services](const RouteArgs&) { return new RestoreFromBackupScreen(services); });
}

// File card -------------------------------------------------------------------------

FileSummaryCard::FileSummaryCard(const QString& name, qint64 size, bool isBackupFile,
                                 const std::optional<QString>& problem, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("restoreFileCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new CardFrame;
  const ColorScheme& c = appColors();
  // A problem, when given, switches the whole card to the error colours and replaces the size and
  // kind in the detail line.
  card->setFill(problem ? c.errorContainer : c.surfaceContainerHigh);
  card->setBorder(problem ? c.error : c.outlineVariant, 1);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  const QColor ink = problem ? c.onErrorContainer : c.onSurface;
  row->addWidget(new IconView(problem ? MaterialIcon::Warning : kIconFolderZip, 28,
                              problem ? c.error : c.primary),
                 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  // A long file name is shortened to fit the card instead of widening it.
  auto* nameLabel = new ElidedLabel(name);
  nameLabel->setObjectName(QStringLiteral("restoreFileName"));
  setTextRole(nameLabel, TextRole::TitleSmall);
  QFont bold = nameLabel->font();
  bold.setBold(true);
  nameLabel->setFont(bold);
  nameLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cssColor(ink)));
  texts->addWidget(nameLabel);
  // Without a problem this gives, for a 2048-byte bundle, "2.0 KB  --  Backup Bundle (recovery
  // key)". With one, isBackupFile has no influence on the text.
  const QString detail =
      problem ? *problem
              : formatSize(size) + QStringLiteral("  --  ") +
                    (isBackupFile ? QStringLiteral("Settings backup (password protected)")
                                  : QStringLiteral("Backup Bundle (recovery key)"));
  detail_ = makeWrappedLabel(detail, TextRole::BodySmall, !problem);
  detail_->setObjectName(QStringLiteral("restoreFileDetail"));
  if (problem) detail_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
  texts->addWidget(detail_);
  row->addLayout(texts, 1);
}

QString FileSummaryCard::formatSize(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  if (bytes >= 1048576) return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
  return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString FileSummaryCard::detailText() const { return detail_->text(); }

// Screen ------------------------------------------------------------------------------

RestoreFromBackupScreen::RestoreFromBackupScreen(RestoreScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  // The reader can be supplied from outside; the default is set before anything can be picked, so
  // takeFile calls it without a check.
  if (!services_.readFileStart) services_.readFileStart = &readPickedFileStartInBackground;
  setObjectName(QStringLiteral("restoreFromBackupScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  phases_ = new QStackedLayout(body);
  // The pick page must go in first: render addresses it as index 0 and the key page as index 1.
  phases_->addWidget(centredRestoreColumn(buildPickPhase()));
  phases_->addWidget(centredRestoreColumn(buildKeyPhase()));
  column->addWidget(makeTitledPage(kTitle, body, [this] { goBack(); }));
  // Touches widgets of both pages, so it can run only after both builders have set their members.
  render();
}

QWidget* RestoreFromBackupScreen::buildPickPhase() {
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  // One part of stretch above against two below the content places it somewhat higher than the
  // middle.
  col->addStretch(1);
  QLabel* title = makeWrappedLabel(QStringLiteral("Pick your backup file"), TextRole::HeadlineSmall);
  title->setObjectName(QStringLiteral("restorePickTitle"));
  col->addWidget(title);
  col->addWidget(makeWrappedLabel(
      QStringLiteral("Select a .cwbackup (Settings export) or .zip Backup Bundle from your previous device."),
      TextRole::BodyMedium, true));
  col->addSpacing(8);
  // Made without text, because render chooses between the first pick and a change of file.
  pickButton_ = makeButton(QString(), ButtonVariant::Outlined);
  pickButton_->setObjectName(QStringLiteral("restorePickFile"));
  pickButton_->setIcon(materialIcon(kIconFolderOpen, appColors().primary));
  connect(pickButton_, &QPushButton::clicked, this, &RestoreFromBackupScreen::pickFile);
  col->addWidget(pickButton_);
  // Holds the spinner during a check and the summary card afterwards, so both appear in the same
  // place under the button.
  cardSlot_ = new QWidget;
  auto* slotLayout = new QVBoxLayout(cardSlot_);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  checkSpinner_ = new BusySpinner(24, appColors().primary);
  checkSpinner_->setObjectName(QStringLiteral("restoreFileChecking"));
  slotLayout->addWidget(checkSpinner_, 0, Qt::AlignHCenter);
  col->addWidget(cardSlot_);
  col->addStretch(2);
  continueButton_ = makeButton(QStringLiteral("Continue"), ButtonVariant::Filled);
  continueButton_->setObjectName(QStringLiteral("restoreContinue"));
  connect(continueButton_, &QPushButton::clicked, this, &RestoreFromBackupScreen::continueToKey);
  col->addWidget(continueButton_);
  return content;
}

QWidget* RestoreFromBackupScreen::buildKeyPhase() {
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addStretch(1);
  keyTitle_ = makeWrappedLabel(QString(), TextRole::HeadlineSmall);
  keyTitle_->setObjectName(QStringLiteral("restoreKeyTitle"));
  col->addWidget(keyTitle_);
  keyText_ = makeWrappedLabel(QString(), TextRole::BodyMedium, true);
  keyText_->setObjectName(QStringLiteral("restoreKeyText"));
  col->addWidget(keyText_);

  // Password row and recovery field are both built once, before any file is known; render shows
  // the one that suits the picked file.
  passwordRow_ = new QWidget;
  auto* pwRow = new QHBoxLayout(passwordRow_);
  pwRow->setContentsMargins(0, 0, 0, 0);
  pwRow->setSpacing(4);
  passwordField_ = new QLineEdit;
  passwordField_->setObjectName(QStringLiteral("restorePasswordField"));
  passwordField_->setPlaceholderText(QStringLiteral("Recovery key or backup password"));
  passwordField_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
  pwRow->addWidget(passwordField_, 1);
  eyeButton_ = makeIconButton(kRestoreVisibilityIcon, QStringLiteral("Show password"));
  eyeButton_->setObjectName(QStringLiteral("restorePasswordEye"));
  // Only the flag changes here. render derives the echo mode, icon and tooltip from it, which
  // keeps the three in step.
  connect(eyeButton_, &QToolButton::clicked, this, [this] {
    showPassword_ = !showPassword_;
    render();
  });
  pwRow->addWidget(eyeButton_);
  col->addWidget(passwordRow_);

  recoveryField_ = new QLineEdit;
  recoveryField_->setObjectName(QStringLiteral("restoreRecoveryField"));
  recoveryField_->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
  recoveryField_->setAlignment(Qt::AlignCenter);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(18);
  mono.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  recoveryField_->setFont(mono);
  attachInputFormatters(recoveryField_, {recoveryKeyEditFormatter()});
  col->addWidget(recoveryField_);

  // Both fields behave alike: an edit removes the old error, and Return starts the restore as the
  // button does. With no error showing, an edit causes no redraw.
  for (QLineEdit* field : {passwordField_, recoveryField_}) {
    connect(field, &QLineEdit::textChanged, this, [this] {
      if (!error_) return;
      error_.reset();
      render();
    });
    connect(field, &QLineEdit::returnPressed, this, &RestoreFromBackupScreen::restore);
  }

  errorLabel_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  errorLabel_->setObjectName(QStringLiteral("restoreError"));
  errorLabel_->setProperty("errorText", true);
  col->addWidget(errorLabel_);
  col->addStretch(2);

  restoreButton_ = makeButton(QStringLiteral("Restore"), ButtonVariant::Filled);
  restoreButton_->setObjectName(QStringLiteral("restoreSubmit"));
  // The layout sits on the button itself, so the spinner appears inside it. render empties the
  // caption while busy, or the two would overlap.
  auto* spinnerLayout = new QHBoxLayout(restoreButton_);
  spinnerLayout->setContentsMargins(0, 0, 0, 0);
  restoreSpinner_ = new BusySpinner(18, appColors().onSurfaceVariant);
  restoreSpinner_->setObjectName(QStringLiteral("restoreSpinner"));
  spinnerLayout->addWidget(restoreSpinner_, 0, Qt::AlignCenter);
  connect(restoreButton_, &QPushButton::clicked, this, &RestoreFromBackupScreen::restore);
  col->addWidget(restoreButton_);
  return content;
}

// Derives both pages from the members, including the one that isn't in front. Call it after
// changing any of them; until then the widgets show the old state.
void RestoreFromBackupScreen::render() {
  phases_->setCurrentIndex(phase_ == Phase::pickFile ? 0 : 1);

  // takeFile drops the previous choice before its check, so picked_ alone would turn the caption
  // back to "Pick Backup File" while the new file is being read.
  pickButton_->setText(picked_ || checkingFile() ? QStringLiteral("Change File") : QStringLiteral("Pick Backup File"));
  // During a check picked_ is empty, which keeps Continue disabled until the kind of file is
  // known; a file with a problem keeps it disabled too.
  continueButton_->setEnabled(picked_ && !fileProblem_);
  checkSpinner_->setVisible(checkingFile());

  keyTitle_->setText(isBackupFile_ ? QStringLiteral("Enter your backup password")
                                   : QStringLiteral("Enter your recovery key"));
  keyText_->setText(isBackupFile_
                        ? QStringLiteral("For auto-backups, enter your recovery key. For manually exported backups, "
                                         "enter the password you set.")
                        : QStringLiteral("Enter the recovery key you saved when you first set up this account."));
  passwordRow_->setVisible(isBackupFile_);
  recoveryField_->setVisible(!isBackupFile_);
  passwordField_->setEchoMode(showPassword_ ? QLineEdit::Normal : QLineEdit::Password);
  eyeButton_->setIcon(
      materialIcon(showPassword_ ? MaterialIcon::VisibilityOff : kRestoreVisibilityIcon, appColors().onSurfaceVariant));
  eyeButton_->setToolTip(showPassword_ ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
  errorLabel_->setText(error_.value_or(QString()));
  errorLabel_->setVisible(error_.has_value());

  restoreButton_->setEnabled(!busy_);
  restoreButton_->setText(busy_ ? QString() : QStringLiteral("Restore"));
  restoreSpinner_->setVisible(busy_);
}

void RestoreFromBackupScreen::keyPressEvent(QKeyEvent* e) {
  // Escape, the Back key and Alt+Left act like the page's back button. Left without Alt isn't
  // taken here.
  const bool backKey = e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back ||
                       (e->key() == Qt::Key_Left && e->modifiers() == Qt::AltModifier);
  if (backKey) {
    goBack();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Steps back within the screen first and leaves it only from the pick page.
void RestoreFromBackupScreen::goBack() {
  if (phase_ == Phase::enterKey) {
    // The restore that runs answers on the key phase; leave it showing.
    if (busy_) return;
    // The picked file is kept, so the user can continue with it again or change it.
    phase_ = Phase::pickFile;
    render();
    return;
  }
  if (services_.leave) services_.leave(*this);
}

// Opens the file dialog and passes a chosen path to takeFile. Errors thrown while opening are
// logged and shown in a snackbar.
void RestoreFromBackupScreen::pickFile() {
  OpenFileRequest request;
  request.title = QStringLiteral("Select Coinwren Backup");
  request.filters = {{QStringLiteral("Coinwren backups"),
                      {QStringLiteral("*.zip"), QStringLiteral("*.fidb"), QStringLiteral("*.cwbackup")}}};
  // The answer may arrive after the screen has closed; the guarded pointer is then null and the
  // path is ignored.
  QPointer<RestoreFromBackupScreen> self(this);
  try {
    // Missing dialogs are thrown as an error so that they take the same route as a picker that
    // fails to open.
    if (!services_.fileDialogs) throw StateError(QStringLiteral("No file dialogs"));
    services_.fileDialogs->openFile(window(), request, [self](std::optional<QString> path) {
      // A cancelled dialog gives no path, and the earlier choice and its card stay as they were.
      if (self && path && !path->isEmpty()) self->takeFile(*path);
    });
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("RestoreFromBackupScreen file picker failed"), e);
    Snackbar::show(this, QStringLiteral("Could not open file picker"), 4000);
  }
}

// Forgets the earlier choice at once, so nobody can continue with the old file while the new one
// is checked. The kind isn't decided by the extension, apart from ".db", which is turned down
// without reading.
void RestoreFromBackupScreen::takeFile(const QString& path) {
  const QFileInfo info(path);  // the name and size only: nothing is opened here
  PickedFile file{path, info.fileName(), info.size()};
  picked_.reset();
  fileProblem_.reset();
  isBackupFile_ = false;
  delete card_;
  // Each pick gets its own number. checkingRun_ holds the number whose answer is still wanted, or
  // 0 when none is.
  const int run = ++pickRuns_;
  // The dot matters: "old.DB" matches after lowering, but "coinwren.fidb" doesn't, since its last
  // three characters are "idb".
  if (file.name.toLower().endsWith(QStringLiteral(".db"))) {
    // Also cancels interest in a check still running for an earlier file, whose answer would
    // otherwise replace this message.
    checkingRun_ = 0;
    return showPickedFile(std::move(file), false,
                          QStringLiteral("This is an older backup file. Cross-device restore requires a Backup Bundle "
                                         "-- export one from Settings -> Sync -> Export Backup Bundle."));
  }
  // Its first bytes tell a backup file from a bundle; they are read off the
  // window's thread, where a slow disk holds nothing up.
  checkingRun_ = run;
  // Shows the spinner before the read begins.
  render();
  QFuture<PickedFileRead> start;
  try {
    start = services_.readFileStart(path, 4);
  } catch (...) {
    // A reader that throws instead of returning a future becomes a failed future, so both kinds of
    // failure are logged and shown by the one handler below.
    start = QtFuture::makeExceptionalFuture<PickedFileRead>(std::current_exception());
  }
  // The file moves into the callback, which has to be mutable to move it on to showPickedFile.
  thenWhileAlive(start, this, [this, run, file = std::move(file)](QFuture<PickedFileRead> done) mutable {
    // If file A starts as run 1 and file B as run 2 before A is read, A's answer finds 1 against 2
    // and is dropped. B's answer matches and is used.
    if (run != checkingRun_) return;  // a later choice, or none wanted any more
    checkingRun_ = 0;
    PickedFileRead read;
    try {
      // result() rethrows what failed in the background. The exception is turned into the
      // unreadable problem, so it ends in the same card as a read that reported one itself.
      read = done.result();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("RestoreFromBackupScreen file check failed"), e);
      read.problem = PickedFileProblem::unreadable;
    }
    if (read.problem != PickedFileProblem::none)
      return showPickedFile(std::move(file), false, QStringLiteral("Could not read the selected file."));
    // Anything readable that doesn't start with the backup mark is treated as a bundle; whether it
    // really is one isn't checked at this point.
    showPickedFile(std::move(file), BackupService::hasBackupMagic(read.bytes), std::nullopt);
  });
}

// The single place where a finished pick is stored, with or without a problem. A problem file is
// kept as picked_ too, so its card can name it, but it can't be continued with.
void RestoreFromBackupScreen::showPickedFile(PickedFile file, bool isBackupFile, std::optional<QString> problem) {
  picked_ = std::move(file);
  isBackupFile_ = isBackupFile;
  fileProblem_ = std::move(problem);
  delete card_;
  // Reads the members, because the parameters were moved from just above.
  card_ = new FileSummaryCard(picked_->name, picked_->size, isBackupFile_, fileProblem_);
  cardSlot_->layout()->addWidget(card_);
  render();
}

void RestoreFromBackupScreen::continueToKey() {
  // Holds the same condition as the button's enabled state, for calls that don't come from the
  // button.
  if (!picked_ || fileProblem_) return;
  phase_ = Phase::enterKey;
  // The error goes before the fields are cleared, so their change handlers find nothing to do.
  // Each entry to the key page starts with empty fields and a hidden password.
  error_.reset();
  passwordField_->clear();
  recoveryField_->clear();
  showPassword_ = false;
  render();
  (isBackupFile_ ? passwordField_ : recoveryField_)->setFocus(Qt::OtherFocusReason);
}

// Return in a field arrives here even while the button is disabled, so the busy test is what
// prevents a second restore from starting.
void RestoreFromBackupScreen::restore() {
  if (busy_ || !picked_) return;
  if (isBackupFile_) restoreCwBackup();
  else restoreFidb();
}

// Ends a failed attempt but keeps the page, the file and the typed text, so the user can correct
// the entry and try again.
void RestoreFromBackupScreen::failWith(const QString& message) {
  busy_ = false;
  error_ = message;
  render();
}

// Restores a bundle with the recovery key. Success leaves busy_ set, which blocks another start
// and the way back while the PIN step opens.
void RestoreFromBackupScreen::restoreFidb() {
  const QString key = recoveryField_->text().trimmed();
  // Only the length is tested, without the dashes: "XXXX-XXXX-XXXX-XXXX" has 19 characters, 16
  // after removal, and passes. The service receives the text with its dashes.
  if (QString(key).remove(u'-').size() < 16) {
    error_ = QStringLiteral("Please enter your full recovery key");
    render();
    return;
  }
  busy_ = true;
  error_.reset();
  render();
  thenWhileAlive(services_.restoreFromBackup(picked_->path, key), this, [this](QFuture<std::optional<QString>> done) {
    // Two kinds of failure meet in this value: a message returned by the service and an exception
    // from the background work. Empty means success.
    std::optional<QString> failure;
    try {
      failure = done.result();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("RestoreFromBackupScreen restore failed"), e);
      failure = errorMessage(e);
    }
    if (failure) return failWith(*failure);
    openPinStep();
  });
}

void RestoreFromBackupScreen::restoreCwBackup() {
  // Unlike the recovery key, the password isn't trimmed, since spaces at its ends may belong to
  // it.
  const QString password = passwordField_->text();
  if (password.isEmpty()) {
    error_ = QStringLiteral("Enter the backup password. Auto-backups use your recovery key.");
    render();
    return;
  }
  busy_ = true;
  error_.reset();
  render();
  thenWhileAlive(services_.restoreFromCwBackup(picked_->path, password), this,
                 [this](QFuture<CwBackupRestoreResult> done) {
                   CwBackupRestoreResult result;
                   try {
                     result = done.result();
                   } catch (const std::exception& e) {
                     AppErrorLogger::log(QStringLiteral("RestoreFromBackupScreen restore failed"), e);
                     // An exception is written into the result, so the test below covers it
                     // together with errors the service reported.
                     result.error = errorMessage(e);
                   }
                   if (result.error) return failWith(*result.error);
                   afterCwBackupSuccess(result);
                 });
}

// Runs the closing steps one after another: the key dialog, then the partial-restore notice if
// rows failed, then the PIN step. busy_ stays set throughout, so the page behind can't start again
// or go back.
void RestoreFromBackupScreen::afterCwBackupSuccess(const CwBackupRestoreResult& result) {
  // The restore itself counts as done here; a later failure is only reported and doesn't stop the
  // steps below.
  if (result.laterStepFailure)
    Snackbar::show(this, QStringLiteral("Restored, but a later step failed: ") + *result.laterStepFailure);
  ModalOverlay* dialog = RecoveryKeyConfirmDialog::open(this, result.newRecoveryKey.value_or(QString()));
  // The result is captured by copy, because this runs when the dialog finishes, long after the
  // reference passed in may have ended.
  connect(dialog, &ModalOverlay::finished, this, [this, result] {
    if (result.errorCount > 0) showPartialRestore(result);
    else openPinStep();
  });
}

// Tells the user how many rows are missing and where the log is. It can't be dismissed by a tap
// outside, so the notice isn't lost to a stray click.
void RestoreFromBackupScreen::showPartialRestore(const CwBackupRestoreResult& result) {
  AlertSpec spec;
  spec.title = QStringLiteral("Partial Restore");
  QLabel* text = makeWrappedLabel(QString::number(result.errorCount) +
                                  QStringLiteral(" row(s) could not be restored. Most of your data is loaded, but some "
                                                 "records may be missing.\n\nA restore log has been saved to:\n") +
                                  result.logPath.value_or(QStringLiteral("temp folder")),
                              TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("partialRestoreText"));
  // Makes the log path selectable, so it can be copied.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  spec.content = text;
  spec.actions = {{QStringLiteral("OK"), ButtonVariant::Text, true, QStringLiteral("partialRestoreOk")}};
  spec.barrierDismissible = false;
  ModalOverlay* dialog = showAlertDialog(this, spec);
  // The PIN step follows when the dialog finishes, whichever way that happens.
  connect(dialog, &ModalOverlay::finished, this, [this] { openPinStep(); });
}

void RestoreFromBackupScreen::openPinStep() {
  // Set before the route changes, so code on the next page can already see that it was opened
  // after a restore. The flag is static and outlives this screen.
  OnboardingProvider::pendingRestorePinSetup = true;
  if (services_.replaceWith) services_.replaceWith(kPinSetupRoute);
}

}  // namespace cw
