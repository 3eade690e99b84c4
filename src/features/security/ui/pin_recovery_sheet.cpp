/*
 * Offers the ways back into a locked account in a bottom sheet, together with the two dialogs that
 * ask for a recovery key and for a typed reset confirmation. The work itself is done by the
 * callbacks handed in; the sheet keeps only which buttons apply and which operation is running. A
 * restore or reset sets its flag and calls render(), which disables the buttons and holds the
 * overlay open. A failed restore clears its flag and shows a message, while a successful one
 * closes the sheet and goes on to the next screen. Answers can arrive after the sheet has gone, so
 * the handlers check for that before touching members.
 */
#include "features/security/ui/pin_recovery_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "base/errors.h"
#include "core/error_logger.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/security/ui/security_widgets.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/launcher.h"
#include "shared/utils/future_then.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString PinRecoverySheet::kCopyFailed = QStringLiteral("Could not copy the backup file. Please try again.");

namespace {

// Compares the UTF-16 unit with the two ASCII ranges, so accented letters count as non-letters
// too: 'R' (0x52) gives false, while '3' and 'é' (0xE9) give true. True marks a character the
// reset field's filter rejects.
bool notAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return !((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

// Shared by the sheet's reset button and the dialog's delete button. The colours are read when the
// string is built, so a style already set does not follow a later theme change by itself.
QString dangerStyle() {
  const ColorScheme& c = appColors();
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:20px;padding:0 24px;"
                        "min-height:40px;}QPushButton:disabled{background:%3;color:%4;}")
      .arg(c.error.name(), c.onError.name(), c.errorContainer.name(), c.onErrorContainer.name());
}

}  // namespace

// The lambdas hold the provider by reference and the struct holds plain pointers, so all three
// arguments must outlive each sheet that uses the result. The routes and the support address are
// not set here and are left to the caller; the sheet skips a route that is unset.
PinRecoveryServices pinRecoveryServicesFor(OnboardingProvider& provider, FileDialogs& dialogs, Launcher& launcher) {
  PinRecoveryServices s;
  s.fileDialogs = &dialogs;
  s.launcher = &launcher;
  s.listAutoBackups = [&provider] { return provider.autoBackupFiles(); };
  s.autoRestoreAndUnlock = [&provider](const QString& key) { return provider.autoRestoreAndUnlockInBackground(key); };
  // The keeper replaces the files; the picked file is read and copied on a worker.
  s.restoreFile = [&provider](const QString& path) { return provider.keeper().restorePickedFile(path); };
  s.resetApp = [&provider] { provider.resetApp(); };
  return s;
}

// The sheet is made without a parent and handed to the overlay. From then on render() and close()
// reach that overlay by looking it up from the widget, so no pointer to it is stored.
ModalOverlay* PinRecoverySheet::show(QWidget* context, PinRecoveryServices services, bool showBiometric,
                                     std::function<void()> onBiometric, std::function<void()> onUnlocked) {
  auto* sheet = new PinRecoverySheet(std::move(services), showBiometric, std::move(onBiometric),
                                     std::move(onUnlocked));
  OverlayOptions options;
  options.placement = OverlayPlacement::Bottom;
  options.maxWidth = 640;
  return ModalOverlay::open(context, sheet, options);
}

// Creates all the buttons once; afterwards render() only changes their text, visibility and
// enabled state. The two restore buttons and the reset button get their text there, so render()
// has to run before the sheet is seen.
PinRecoverySheet::PinRecoverySheet(PinRecoveryServices services, bool showBiometric,
                                   std::function<void()> onBiometric, std::function<void()> onUnlocked,
                                   QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      showBiometric_(showBiometric),
      onBiometric_(std::move(onBiometric)),
      onUnlocked_(std::move(onUnlocked)) {
  setObjectName(QStringLiteral("pinRecoverySheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(12);
  auto* handle = new QFrame;
  handle->setFixedSize(32, 4);
  handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(appColors().onSurfaceVariant.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  auto* heading = makeLabel(QStringLiteral("Account Recovery"), TextRole::HeadlineSmall);
  column->addWidget(heading);
  auto* text =
      makeLabel(services_.recoveryKeyShown
                    ? QStringLiteral("Your recovery key is the master encryption for your data. Enter it to "
                                     "unlock and optionally set a new PIN. Without it, data cannot be recovered.")
                    : QStringLiteral("Restore your data from a backup file, or reset Coinwren to start again."),
                TextRole::BodyMedium, true);
  text->setWordWrap(true);
  column->addWidget(text);
  column->addSpacing(4);

  const ColorScheme& c = appColors();
  auto add = [column](const char* name, QPushButton* b) {
    b->setObjectName(QLatin1String(name));
    column->addWidget(b);
    return b;
  };
  biometric_ = add("recoveryBiometric", makeButton(QStringLiteral("Use Biometrics"), ButtonVariant::Filled));
  biometric_->setIcon(materialIcon(MaterialIcon::Fingerprint, c.onPrimary));
  connect(biometric_, &QPushButton::clicked, this, [this] {
    // The callback is copied to a local first, so that nothing after close() depends on the sheet
    // still existing. The other exits that close the sheet and then call out follow the same
    // order.
    auto biometric = onBiometric_;
    close();
    if (biometric) biometric();
  });
  recoveryKey_ = add("recoveryUseKey", makeButton(QStringLiteral("Use Recovery Key"), ButtonVariant::Filled));
  recoveryKey_->setIcon(materialIcon(MaterialIcon::VpnKey, c.onPrimary));
  connect(recoveryKey_, &QPushButton::clicked, this, [this] {
    auto push = services_.pushRoute;
    close();
    if (push) push(QStringLiteral("/pin-reset"));
  });
  fileRestore_ = add("recoveryRestoreFile", makeButton(QString(), ButtonVariant::Outlined));
  connect(fileRestore_, &QPushButton::clicked, this, &PinRecoverySheet::restoreFromBackup);
  autoRestore_ = add("recoveryAutoRestore", makeButton(QString(), ButtonVariant::Outlined));
  connect(autoRestore_, &QPushButton::clicked, this, &PinRecoverySheet::autoRestore);
  support_ = add("recoverySupport", makeButton(QStringLiteral("Contact Support"), ButtonVariant::Outlined));
  support_->setIcon(materialIcon(MaterialIcon::Mail, c.primary));
  connect(support_, &QPushButton::clicked, this, &PinRecoverySheet::contactSupport);
  reset_ = add("recoveryReset", new QPushButton);
  reset_->setStyleSheet(dangerStyle());
  connect(reset_, &QPushButton::clicked, this, &PinRecoverySheet::confirmAndReset);
  cancel_ = add("recoveryCancel", makeButton(QStringLiteral("Cancel"), ButtonVariant::Text));
  connect(cancel_, &QPushButton::clicked, this, &PinRecoverySheet::close);
  render();

  // Listing waits for the next pass of the event loop, so building the sheet is not held up by it.
  // With the sheet as the timer's context, the call is dropped if the sheet is destroyed first. A
  // listing that throws is logged and counts as no backups, which keeps the auto-backup button
  // hidden.
  QTimer::singleShot(0, this, [this] {
    QStringList backups;
    try {
      if (services_.listAutoBackups) backups = services_.listAutoBackups();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Listing automatic backups failed"), e);
    }
    hasAutoBackups_ = !backups.isEmpty();
    render();
  });
}

// Derives everything changeable from the flags, so it must follow each change of a flag and may be
// repeated freely. For example, with backups found but no recovery key ever shown, the auto-backup
// button stays hidden, because true && false is false. The constructor calls this before the sheet
// is in an overlay, hence the null check at the end.
void PinRecoverySheet::render() {
  const bool isBusy = busy();
  biometric_->setVisible(showBiometric_);
  // Both ask for the recovery key.
  recoveryKey_->setVisible(services_.recoveryKeyShown);
  autoRestore_->setVisible(hasAutoBackups_ && services_.recoveryKeyShown);
  fileRestore_->setText(restoringFile_ ? QStringLiteral("Restoring...") : QStringLiteral("Restore from backup file"));
  autoRestore_->setText(autoRestoring_ ? QStringLiteral("Restoring...") : QStringLiteral("Restore from auto-backup"));
  reset_->setText(resetting_ ? QStringLiteral("Resetting...") : QStringLiteral("Reset Coinwren"));
  for (QPushButton* b : {biometric_, recoveryKey_, fileRestore_, autoRestore_, support_, reset_, cancel_})
    b->setEnabled(!isBusy);
  // Nor does the sheet go while a restore writes the files an unlock beneath it would read.
  if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->holdOpen(isBusy);
}

// Finishes the overlay without a result; does nothing while the sheet is not inside one.
void PinRecoverySheet::close() {
  if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->finish();
}

void PinRecoverySheet::restoreFromBackup() {
  if (busy() || !services_.fileDialogs) return;
  QPointer<PinRecoverySheet> self(this);
  OpenFileRequest request;
  request.title = QStringLiteral("Choose a backup file");
  services_.fileDialogs->openFile(this, request, [this, self](std::optional<QString> path) {
    // The chooser answers later, so the state is checked again: the sheet may be gone, the choice
    // cancelled or empty, or another operation started. The test of self must come first, since
    // busy() reads the sheet.
    if (!self || !path || path->isEmpty() || busy()) return;
    restoringFile_ = true;
    render();
    QFuture<void> restored;
    // A throw from the call itself, including that of an unset std::function, is turned into a
    // failed future. Both early and late failures then reach the one handler below.
    try {
      restored = services_.restoreFile(*path);
    } catch (...) {
      restored = QtFuture::makeExceptionalFuture(std::current_exception());
    }
    thenWhileAlive(restored, this, [this](QFuture<void> done) {
      try {
        done.waitForFinished();  // rethrows the restore's error
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Restore from backup file failed"), e);
        // The flag has to be cleared before render(), otherwise the buttons would stay disabled
        // and the overlay held.
        restoringFile_ = false;
        render();
        Snackbar::show(this, kCopyFailed, 4000);
        return;
      }
      // The restored data open with their own recovery key.
      auto push = services_.pushRoute;
      close();
      if (push) push(QStringLiteral("/pin-reset"));
    });
  });
}

void PinRecoverySheet::autoRestore() {
  if (busy()) return;
  QPointer<PinRecoverySheet> self(this);
  showRecoveryKeyDialog(this, [this, self](std::optional<QString> key) {
    // An empty optional means the dialog was left without a key. The sheet was not marked busy
    // while the dialog was open, so that is tested again before the flag is set.
    if (!self || !key || busy()) return;
    autoRestoring_ = true;
    render();
    runAutoRestore(*key);
  });
}

// Expects autoRestoring_ to be set and rendered by the caller; clears it only on failure. The
// answer is empty on success and otherwise holds the message to show.
void PinRecoverySheet::runAutoRestore(const QString& key) {
  // The key's stretching, the import and the unlock run off the window's
  // thread; the sheet stays, busy, until they answer.
  QFuture<std::optional<QString>> restored;
  try {
    // A missing service takes the same path as a failed restore: the exception is stored in the
    // future, rethrown by result(), logged, and replaced by a general message for the user.
    if (!services_.autoRestoreAndUnlock) throw StateError(QStringLiteral("Auto-restore is not available"));
    restored = services_.autoRestoreAndUnlock(key);
  } catch (...) {
    restored = QtFuture::makeExceptionalFuture<std::optional<QString>>(std::current_exception());
  }
  thenWhileAlive(restored, this, [this](QFuture<std::optional<QString>> done) {
    std::optional<QString> failure;
    try {
      failure = done.result();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Auto-restore failed"), e);
      failure = QStringLiteral("The backup could not be restored.");
    }
    // Two kinds of failure meet here: a message returned by the service is shown as it is, while
    // an exception has been replaced by the fixed text above.
    if (!failure) {
      auto unlocked = onUnlocked_;
      close();
      if (unlocked) unlocked();
      return;
    }
    autoRestoring_ = false;
    render();
    Snackbar::show(this, QStringLiteral("Auto-restore failed: ") + *failure, 4000);
  });
}

// Without an address the user gets a text in the snackbar instead of an empty mail. The address
// test ignores surrounding spaces, so one made of blanks counts as missing.
void PinRecoverySheet::contactSupport() {
  if (services_.supportAddress.trimmed().isEmpty()) {
    Snackbar::show(this, supportContactText(services_.supportAddress), 4000);
    return;
  }
  if (!services_.launcher) return;
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(services_.supportAddress);
  // Subject and body travel as query items of the mailto link, which leaves the encoding of their
  // spaces to QUrl.
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Coinwren Account Recovery"));
  query.addQueryItem(QStringLiteral("body"),
                     QStringLiteral("Hi QuillmereLabs, I cannot access my Coinwren app and need help."));
  url.setQuery(query);
  // A link the desktop cannot open does nothing.
  (void)services_.launcher->openLink(url);
}

void PinRecoverySheet::confirmAndReset() {
  if (busy()) return;
  QPointer<PinRecoverySheet> self(this);
  showResetConfirmDialog(this, [this, self](bool confirmed) {
    if (!self || !confirmed) return;
    resetting_ = true;
    render();
    try {
      if (services_.resetApp) services_.resetApp();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Reset failed"), e);
    }
    // The reset may have taken the sheet down with it, so self is tested again before services_ is
    // read.
    if (self && services_.replaceAll) services_.replaceAll(QStringLiteral("/onboarding/welcome"));
  });
}

ModalOverlay* showRecoveryKeyDialog(QWidget* context, std::function<void(std::optional<QString>)> onResult) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* text = makeLabel(QStringLiteral("Enter your recovery key to unlock the auto-backup."), TextRole::BodyMedium);
  text->setWordWrap(true);
  column->addWidget(text);
  column->addWidget(makeLabel(QStringLiteral("Recovery Key"), TextRole::LabelLarge));
  QLineEdit* field = makeRecoveryKeyEdit();
  field->setObjectName(QStringLiteral("autoRestoreKey"));
  column->addWidget(field);
  AlertSpec spec;
  spec.title = QStringLiteral("Restore from auto-backup");
  spec.content = content;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, {}, QStringLiteral("autoRestoreCancel")},
                  {QStringLiteral("Restore"), ButtonVariant::Filled, {}, QStringLiteral("autoRestoreRestore")}};
  ModalOverlay* overlay = showAlertDialog(context, spec);
  // Blank input keeps the dialog open: "  ab12 " finishes with "ab12", while "   " trims to
  // nothing and is ignored. The button and the Enter key both go through here, so neither can hand
  // on an empty key.
  auto submit = [overlay, field] {
    const QString key = field->text().trimmed();
    if (!key.isEmpty()) overlay->finish(key);
  };
  replaceDialogAction(overlay, QStringLiteral("autoRestoreRestore"), submit);
  QObject::connect(field, &QLineEdit::returnPressed, overlay, submit);
  forwardTextResult(overlay, context, std::move(onResult));
  field->setFocus(Qt::OtherFocusReason);
  return overlay;
}

// Reports true only through the delete button, which stays disabled until RESET is typed. A
// non-empty alsoLost is shown above the standard warning.
ModalOverlay* showResetConfirmDialog(QWidget* context, std::function<void(bool)> onResult, const QString& alsoLost) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (!alsoLost.isEmpty()) {
    auto* lost = makeLabel(alsoLost, TextRole::BodyMedium);
    lost->setObjectName(QStringLiteral("resetConfirmAlsoLost"));
    lost->setWordWrap(true);
    column->addWidget(lost);
  }
  auto* text = makeLabel(QStringLiteral("This will permanently delete ALL your financial data - accounts, "
                                        "transactions, budgets, and settings.\n\nThis cannot be undone."),
                         TextRole::BodyMedium);
  text->setWordWrap(true);
  column->addWidget(text);
  column->addWidget(makeLabel(QStringLiteral("Type RESET to confirm:"), TextRole::LabelLarge));
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("resetConfirmField"));
  field->setPlaceholderText(QStringLiteral("RESET"));
  // Five is the length of RESET, so no longer text can be typed.
  field->setMaxLength(5);
  attachInputFormatters(field, {useFormatter(CharacterFilterFormatter(&notAsciiLetter)), useFormatter(UpperCaseFormatter())});
  column->addWidget(field);
  QLabel* error = makeErrorLine(QStringLiteral("resetConfirmError"));
  column->addWidget(error);

  AlertSpec spec;
  spec.title = QStringLiteral("Delete All Data?");
  spec.content = content;
  spec.barrierDismissible = false;
  // The false and true given to the two actions are their results, read back with toBool() in the
  // finished handler below.
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("resetConfirmCancel")},
                  {QStringLiteral("Delete Everything"), ButtonVariant::Filled, true, QStringLiteral("resetConfirmDelete")}};
  ModalOverlay* overlay = showAlertDialog(context, spec);
  if (auto* title = overlay->findChild<QLabel*>(QStringLiteral("alertTitle"))) {
    title->setProperty("errorText", true);
    repolish(title);
  }
  // Found by the object name given in spec.actions and used without a null check, so the two names
  // must stay the same.
  auto* del = overlay->findChild<QPushButton*>(QStringLiteral("resetConfirmDelete"));
  del->setStyleSheet(dangerStyle());
  // Must be set by hand: textChanged does not fire for a field that starts out empty.
  del->setEnabled(false);
  QObject::connect(field, &QLineEdit::textChanged, overlay, [error, del](const QString& typed) {
    // Typing "RES" shows the error and keeps the button off; "RESET" clears the error and turns it
    // on. An emptied field shows no error but disables the button again. Because of toUpper() the
    // match does not depend on the field's own upper-casing.
    const bool confirmed = typed.toUpper() == QLatin1String("RESET");
    setErrorLine(error, !typed.isEmpty() && !confirmed ? QStringLiteral("Type RESET exactly") : QString());
    del->setEnabled(confirmed);
  });
  // A finish without a value gives an invalid QVariant, whose toBool() is false, so it counts as a
  // refusal. With context as the receiver, onResult is not called once that widget has been
  // destroyed.
  QObject::connect(overlay, &ModalOverlay::finished, context, [onResult](const QVariant& result) {
    if (onResult) onResult(result.toBool());
  });
  field->setFocus(Qt::OtherFocusReason);
  return overlay;
}

}  // namespace cw
