/*
 * Runs the in-app update from one settings row: check, offer, download, hand-over to the installer
 * launcher, then a delayed exit. What is on offer comes from the shared UpdateNotifier, while the
 * row keeps its own download progress, error and status. Methods change those fields and then call
 * refresh(), which works out the whole display from them. A cancel token identifies the running
 * download and is shared by the row, the progress callback and the completion handler. An
 * installer file that is no longer wanted is discarded, even if the row has been destroyed by
 * then.
 */
#include "features/settings/ui/components/check_for_updates_row.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/error_logger.h"
#include "core/update/update_downloader.h"
#include "core/update/update_notifier.h"
#include "features/settings/ui/components/settings_icons.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/settings_services.h"
#include "platform/gui/launcher.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The description lines up with the tile's title: padding, icon, spacing.
constexpr int kTitleIndent = kSettingsRowPadding + 24 + 16;

// Separates a rejected update from a transfer problem when a download fails. Here notNewer counts
// as a rejection, whereas after a plain check refresh() reads the same value as "Up to date".
bool isVerificationFailure(UpdateFailure f) {
  return f == UpdateFailure::untrustedUrl || f == UpdateFailure::notNewer || f == UpdateFailure::signatureMissing ||
         f == UpdateFailure::signatureInvalid;
}

QPushButton* updatesIconButton(const QString& text, MaterialIcon glyph, ButtonVariant variant, const QColor& ink) {
  QPushButton* b = makeButton(text, variant);
  b->setIcon(materialIcon(glyph, ink));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

UpdateRowServices& updateRowServices() {
  // Created on first use and shared by the whole process. Callers get a reference, so registration
  // replaces the services in place.
  static UpdateRowServices services;
  return services;
}

void registerCheckForUpdatesRow(UpdateRowServices services) {
  // The screen factory captures nothing. Rows look the services up when they download or launch,
  // so a later registration also applies to rows that already exist.
  updateRowServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("CheckForUpdatesRow"),
                            [](const RouteArgs&) -> QWidget* { return new CheckForUpdatesRow; });
}

QString CheckForUpdatesRow::platformMessage(const UpdateInfo& info) {
  QString text = QStringLiteral("Version ") + info.version + QStringLiteral(" is available.");
  if (info.description && !info.description->isEmpty()) text += QStringLiteral("\n\n") + *info.description;
  return text;
}

QString CheckForUpdatesRow::launchedMessage() {
#if defined(Q_OS_WIN)
  return QStringLiteral("Installer launched. The app will close now...");
#else
  // The verified file is shown, never run, on this platform.
  return QStringLiteral("Update downloaded and shown in your file manager. The app will close now...");
#endif
}

CheckForUpdatesRow::CheckForUpdatesRow(QWidget* parent) : QWidget(parent) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("checkForUpdatesRow"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  tile_ = new SettingsTile(settings_icons::SystemUpdate, QStringLiteral("Check for Updates"), QString(), false);
  tile_->setProperty(kSettingsRowProperty, false);
  tile_->subtitleLabel()->setObjectName(QStringLiteral("updateSubtitle"));
  spinner_ = new BusySpinner(20, c.primary);
  spinner_->setObjectName(QStringLiteral("updateChecking"));
  // The spinner goes in next to the tile's icon, and refresh() shows one or the other. The cast
  // relies on the tile's layout being a QHBoxLayout.
  static_cast<QHBoxLayout*>(tile_->layout())->insertWidget(1, spinner_, 0, Qt::AlignVCenter);
  install_ =
      updatesIconButton(QStringLiteral("Install"), settings_icons::FileDownload, ButtonVariant::Filled, c.onPrimary);
  install_->setObjectName(QStringLiteral("updateInstall"));
  // A small button: the row keeps its list-tile height.
  install_->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 14px; min-height: 0px; border-radius: 16px; }"));
  install_->setFixedHeight(32);
  tile_->addTrailing(install_);
  retry_ = updatesIconButton(QStringLiteral("Retry"), MaterialIcon::Refresh, ButtonVariant::Text, c.primary);
  retry_->setObjectName(QStringLiteral("updateRetry"));
  tile_->addTrailing(retry_);
  chevron_ = new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant);
  chevron_->setObjectName(QStringLiteral("rowChevron"));
  tile_->addTrailing(chevron_);
  column->addWidget(tile_);

  description_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  description_->setObjectName(QStringLiteral("updateDescription"));
  description_->setContentsMargins(kTitleIndent, 0, kSettingsRowPadding, 8);
  column->addWidget(description_);

  progressBlock_ = new QWidget;
  progressBlock_->setObjectName(QStringLiteral("updateProgress"));
  auto* progress = new QVBoxLayout(progressBlock_);
  progress->setContentsMargins(kSettingsRowPadding, 0, kSettingsRowPadding, 8);
  progress->setSpacing(4);
  bar_ = new QProgressBar;
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(4);
  progress->addWidget(bar_);
  auto* line = new QHBoxLayout;
  progressText_ = makeLabel(QString(), TextRole::BodySmall, true);
  progressText_->setObjectName(QStringLiteral("updatePercent"));
  line->addWidget(progressText_, 1);
  cancel_ = updatesIconButton(QStringLiteral("Cancel"), MaterialIcon::Close, ButtonVariant::DangerText, c.error);
  cancel_->setObjectName(QStringLiteral("updateCancel"));
  line->addWidget(cancel_);
  progress->addLayout(line);
  column->addWidget(progressBlock_);

  connect(tile_, &SettingsTile::clicked, this, &CheckForUpdatesRow::check);
  connect(install_, &QPushButton::clicked, this, &CheckForUpdatesRow::download);
  connect(retry_, &QPushButton::clicked, this, [this] {
    // Cleared and redrawn before download(), because download() returns early when no installer is
    // on offer any more, and the old error would then stay on the row.
    error_.reset();
    refresh();
    download();
  });
  connect(cancel_, &QPushButton::clicked, this, &CheckForUpdatesRow::cancelDownload);
  connect(&UpdateNotifier::instance(), &UpdateNotifier::changed, this, &CheckForUpdatesRow::refresh);
  // Sets the first visibility of all the parts; until this call the Install, Retry and progress
  // widgets have not been told to hide.
  refresh();
}

CheckForUpdatesRow::~CheckForUpdatesRow() {
  // A download still running when the row goes is stopped.
  if (running_) running_->cancel();
}

// Redraws everything from the notifier and the row's own fields and changes none of them, so it
// can be called at any time. The subtitle takes the first match in this order: hand-over status,
// error, available version, result of the last check.
void CheckForUpdatesRow::refresh() {
  const UpdateNotifier& n = UpdateNotifier::instance();
  const std::optional<UpdateInfo>& info = n.info();
  const bool hasDownload = info && info->downloadUrl;
  // A set status_ also withdraws the offer, so Install does not come back between the hand-over
  // and the exit.
  const bool offerInstall = hasDownload && !downloading_ && !error_ && !status_;
  const bool showDescription = offerInstall && info->description && !info->description->isEmpty();

  spinner_->setVisible(n.checking());
  tile_->icon()->setVisible(!n.checking());

  QString subtitle;
  bool errorTone = false;
  if (status_) {
    subtitle = *status_;
  } else if (error_) {
    subtitle = *error_;
    errorTone = true;
  } else if (hasDownload && !downloading_) {
    subtitle = QStringLiteral("v") + info->version + QStringLiteral(" available -- ") + settingsPlatformName();
  } else if (n.checked() && !info && !n.checking() && n.lastFailure()) {
    // Only a check that reached the release service and found nothing newer
    // may say "up to date".
    subtitle = *n.lastFailure() == UpdateFailure::notNewer
                   ? QStringLiteral("Up to date (") + settingsPlatformName() + u')'
                   : kCheckFailed;
  }
  tile_->setSubtitle(subtitle);
  // An empty style sheet removes the error color again once the subtitle is no longer an error.
  tile_->subtitleLabel()->setStyleSheet(
      errorTone ? QStringLiteral("color:%1;font-size:13px").arg(cssColor(appColors().error)) : QString());

  install_->setVisible(offerInstall);
  // At most one of Install, Retry and the chevron shows. After a failed download error_ is set, so
  // offerInstall is false, the chevron hides and Retry appears; with neither an offer nor an error
  // the chevron is back.
  chevron_->setVisible(!offerInstall && !error_);
  retry_->setVisible(!offerInstall && error_.has_value());
  tile_->setInteractive(!downloading_ && !n.checking());

  description_->setVisible(showDescription);
  description_->setText(showDescription ? *info->description : QString());

  progressBlock_->setVisible(downloading_);
  bar_->setValue(percent_);
  progressText_->setText(QStringLiteral("Downloading... ") + QString::number(percent_) + u'%');
}

// A tap clears the last error or status at once, then starts a check. An update with a download
// address is offered by refresh() through the Install button; one without an address leads to the
// release page dialog instead.
void CheckForUpdatesRow::check() {
  if (downloading_) return;
  error_.reset();
  status_.reset();
  refresh();
  thenWhileAlive(UpdateNotifier::instance().checkNow(), this, [this] {
    // Read again here, after the check, since the check may have changed what the notifier holds.
    const std::optional<UpdateInfo>& info = UpdateNotifier::instance().info();
    if (info && !info->downloadUrl) offerReleasePage(*info);
  });
}

void CheckForUpdatesRow::offerReleasePage(const UpdateInfo& info) {
  // Strict parsing turns a malformed address into an invalid URL, and then no dialog opens at all.
  // The URL is captured by value below, because the dialog's answer arrives after this method and
  // its info argument are done.
  const QUrl page(info.releasePage, QUrl::StrictMode);
  if (!page.isValid() || page.isEmpty()) return;
  AlertSpec spec;
  spec.title = QStringLiteral("Update Available");
  QLabel* text = makeWrappedLabel(platformMessage(info), TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("updateDialogText"));
  spec.content = text;
  spec.actions = {{QStringLiteral("Later"), ButtonVariant::Text, false, QStringLiteral("updateLater")},
                  {QStringLiteral("Download Update"), ButtonVariant::Filled, true, QStringLiteral("updateOpenPage")}};
  ModalOverlay* dialog = showAlertDialog(this, spec);
  connect(dialog, &ModalOverlay::finished, this, [page](const QVariant& result) {
    if (!result.toBool()) return;
    const SettingsServices& s = settingsServices();
    // The canOpenUrl test is optional: without one the link goes straight to the launcher, and
    // without a launcher nothing opens.
    if (s.canOpenUrl && !s.canOpenUrl(page)) return;
    if (s.launcher) (void)s.launcher->openLink(page);
  });
}

// Starts one download at a time and needs an offer with a download address. The result comes back
// through finishDownload(), which is what ends the downloading state.
void CheckForUpdatesRow::download() {
  const std::optional<UpdateInfo>& info = UpdateNotifier::instance().info();
  if (!info || !info->downloadUrl || downloading_) return;
  const UpdateRowServices& services = updateRowServices();
  if (!services.download) {
    error_ = kDownloadFailed;
    refresh();
    return;
  }
  // Each download has its own token, so a late callback checks the run it belongs to and not
  // whatever running_ holds by then.
  auto token = std::make_shared<DownloadCancel>();
  running_ = token;
  cancelled_ = false;
  downloading_ = true;
  percent_ = 0;
  error_.reset();
  status_.reset();
  refresh();

  // Turns null when the row is destroyed, which lets the callbacks outlive it.
  QPointer<CheckForUpdatesRow> self(this);
  auto onProgress = [self, token](int value) {
    // Progress that arrives after a cancel is dropped, so it cannot move the bar again.
    if (!self || token->isCancelled()) return;
    self->percent_ = value;
    self->refresh();
  };
  QFuture<VerifiedInstaller> future = services.download(*info, onProgress, token);
  // The application is the context: an installer that arrives after the row
  // is gone must still be discarded.
  future.then(QCoreApplication::instance(), [self, token](QFuture<VerifiedInstaller> done) {
    // The handler receives the future and not its value, so it also runs when the download failed;
    // result() then rethrows the stored exception.
    if (self) {
      self->finishDownload(done, token);
      return;
    }
    try {
      done.result().discard();
    } catch (...) {
      // The failed download cleaned up after itself.
    }
  });
}

// Sets no error: download() had already cleared error_ and status_, so the row falls back to
// offering Install as long as the notifier still has the update.
void CheckForUpdatesRow::resetAfterCancel() {
  downloading_ = false;
  percent_ = 0;
  cancelled_ = false;
  refresh();
}

// Every path through here ends the downloading state and redraws. A cancel takes precedence over
// both outcomes: a failure is then not reported, and a file that still arrived is discarded.
void CheckForUpdatesRow::finishDownload(const QFuture<VerifiedInstaller>& done, const DownloadCancelToken& token) {
  // After cancelDownload() running_ is already empty; the comparison makes sure that only this
  // run's token is released.
  if (running_ == token) running_.reset();
  const bool cancelled = cancelled_ || token->isCancelled();
  std::optional<VerifiedInstaller> installer;
  try {
    installer = done.result();
  } catch (const UpdateDownloadException& e) {
    if (cancelled) return resetAfterCancel();
    downloading_ = false;
    // For example, signatureInvalid gives the "could not be verified" text, while a failure
    // outside the four in isVerificationFailure() gives the connection text.
    error_ = isVerificationFailure(e.failure()) ? kVerifyFailed : kDownloadFailed;
    refresh();
    return;
  } catch (...) {
    if (cancelled) return resetAfterCancel();
    downloading_ = false;
    error_ = kDownloadFailed;
    refresh();
    return;
  }
  if (cancelled) {
    installer->discard();
    return resetAfterCancel();
  }
  InstallerLauncher* launcher = updateRowServices().launcher;
  try {
    if (!launcher) {
      // Discarded before the throw, because the catch below only logs and reports.
      installer->discard();
      throw FileSystemError(QStringLiteral("No installer launcher"));
    }
    installer->launch(*launcher);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Update launch"), e);
    downloading_ = false;
    error_ = kLaunchFailed;
    refresh();
    return;
  }
  downloading_ = false;
  status_ = launchedMessage();
  refresh();
  // The application is the timer's context, so the exit still happens if the row is closed
  // meanwhile. The default delay of 2000 ms leaves two seconds to read the status.
  QTimer::singleShot(updateRowServices().quitDelayMs, QCoreApplication::instance(), [] {
    if (settingsServices().exitApp) settingsServices().exitApp(0);
  });
}

// Only asks the download to stop. downloading_ stays true until finishDownload() runs, so no
// second download can start while the first is winding down.
void CheckForUpdatesRow::cancelDownload() {
  if (!running_) return;
  cancelled_ = true;
  // The token is moved out before cancel(), so running_ is already empty if the cancel calls back
  // into the row, and a second click on Cancel does nothing.
  DownloadCancelToken token = std::move(running_);
  running_.reset();
  token->cancel();
}

}  // namespace cw
