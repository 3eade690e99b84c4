/*
 * Tests the "Check for Updates" row from the release check through download, cancel and retry to
 * handing over the installer and quitting. Nothing real is fetched or launched: the checker, the
 * download function and the launcher are fakes, and a test decides when each answer comes by
 * resolving or failing a promise it holds. The row reads the check result from the shared
 * UpdateNotifier, so a result can arrive before the row exists. The notifier and the row services
 * are global state, so they are set in SetUp and cleared in TearDown after the window is gone.
 */
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/update/release_checker.h"
#include "core/update/shared_promise.h"
#include "core/update/update_downloader.h"
#include "core/update/update_notifier.h"
#include "features/settings/ui/components/check_for_updates_row.h"
#include "settings_fixture.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::test {
namespace {

// Leaves a check open until the test calls answer(), so the state in between can be inspected.
class FakeChecker : public ReleaseChecker {
 public:
  QFuture<ReleaseCheckResult> check() override {
    ++calls;
    // A new promise for each check, since the one before may already be resolved.
    pending = SharedPromise<ReleaseCheckResult>();
    return pending->future();
  }
  // Needs a check() before it, because pending is empty until then. Events are pumped so that
  // listeners have run on return.
  void answer(ReleaseCheckResult result) {
    pending->resolve(std::move(result));
    pumpEvents();
  }
  std::optional<SharedPromise<ReleaseCheckResult>> pending;
  int calls = 0;
};

// Both ways of launching record the path and give the same reply, so the tests hold whichever one
// the platform uses.
class FakeInstallerLauncher : public InstallerLauncher {
 public:
  std::optional<QString> revealInFileManager(const QString& path) override {
    handed.append(path);
    return failWith;
  }
  std::optional<QString> startDetached(const QString& path) override {
    handed.append(path);
    return failWith;
  }
  QStringList handed;
  // Empty means the launch worked; a text is the reason it failed.
  std::optional<QString> failWith;
};

// A missing description and an empty one are different inputs. Without a download only the release
// page is left, which leads the row to its dialog instead of an Install button.
UpdateInfo offer(std::optional<QString> description = std::nullopt, bool withDownload = true) {
  UpdateInfo info;
  info.version = QStringLiteral("2.0.0");
  info.description = std::move(description);
  if (withDownload) info.downloadUrl = QStringLiteral("https://files.example.test/file/cw/Coinwren-linux.tar.gz");
  info.releasePage = QStringLiteral("https://coinwren.example/releases/2.0.0");
  return info;
}

class UpdateRowTest : public SettingsTest {
 public:
  FakeChecker checker;
  FakeInstallerLauncher installerLauncher;
  // Promise, progress callback and token of the latest download only; a new download overwrites
  // all three.
  std::optional<SharedPromise<VerifiedInstaller>> transfer;
  std::function<void(int)> progress;
  DownloadCancelToken token;
  int downloads = 0;
  // False: the transfer finishes even though it was cancelled (a race the
  // row must survive).
  bool honourCancel = true;
  // Owns the window and, through it, the row. Resetting it is how a test closes the row.
  std::unique_ptr<QWidget> host;

  void SetUp() override {
    SettingsTest::SetUp();
    UpdateNotifier::instance().resetForTesting();
    UpdateNotifier::instance().setChecker(&checker);
    UpdateRowServices s;
    s.download = [this](const UpdateInfo&, std::function<void(int)> onProgress, DownloadCancelToken cancel) {
      ++downloads;
      SharedPromise<VerifiedInstaller> p;
      // Copies share one state, so resolving transfer completes the future that the row was given.
      transfer = p;
      progress = std::move(onProgress);
      token = cancel;
      // As the real download: a cancel fails the transfer.
      cancel->onCancel([this, p] {
        if (honourCancel) p.fail(UpdateDownloadException(UpdateFailure::network));
      });
      return p.future();
    };
    s.launcher = &installerLauncher;
    // Short, so the test that waits for the app to quit does not take long.
    s.quitDelayMs = 20;
    updateRowServices() = s;
  }
  void TearDown() override {
    // The window goes first: closing a row cancels its running download, and that must still find
    // the fakes in place. The services hold pointers into this fixture, so they are emptied before
    // it ends.
    host.reset();
    pumpEvents();
    UpdateNotifier::instance().resetForTesting();
    updateRowServices() = {};
    SettingsTest::TearDown();
  }

  // The start-up check answered with `result`.
  void startupFound(ReleaseCheckResult result) {
    UpdateNotifier::instance().checkOnStartup();
    checker.answer(std::move(result));
  }
  CheckForUpdatesRow* showRow(int width = 600) {
    host = makeWindow(width, 300);
    auto* row = new CheckForUpdatesRow(host.get());
    // The window has no layout here, so the row is given its size by hand.
    row->resize(width, row->sizeHint().height());
    row->show();
    pumpEvents();
    return row;
  }
  // A verified file in its own folder, as the downloader leaves it.
  VerifiedInstaller installerFile() {
    const QString folder = dir.file(QStringLiteral("cw-update-%1").arg(downloads));
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/Coinwren-linux.tar.gz"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("installer");
    f.close();
    return VerifiedInstaller{f.fileName(), nullptr, folder};
  }
  static QString subtitle(CheckForUpdatesRow* row) { return row->tile()->subtitle(); }
  // isVisibleTo() asks about the row's own state, whether or not the window is on screen. A widget
  // that does not exist counts as hidden.
  static bool shown(CheckForUpdatesRow* row, const char* name) {
    auto* w = row->findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisibleTo(row);
  }
  static void press(CheckForUpdatesRow* row, const char* name) {
    click(row->findChild<QPushButton*>(QString::fromLatin1(name)));
    pumpEvents();
  }
};

TEST_F(UpdateRowTest, StartupResultShowsInstallWithoutATap) {
  startupFound(offer(QStringLiteral("Faster sync")));
  CheckForUpdatesRow* row = showRow();
  // The row takes over the result already found and does not check again.
  EXPECT_EQ(checker.calls, 1);
  EXPECT_EQ(subtitle(row), "v2.0.0 available -- Linux");
  EXPECT_TRUE(shown(row, "updateInstall"));
  EXPECT_FALSE(shown(row, "rowChevron"));
  EXPECT_FALSE(shown(row, "updateRetry"));
  ASSERT_TRUE(shown(row, "updateDescription"));
  EXPECT_EQ(row->findChild<QLabel*>("updateDescription")->text(), "Faster sync");

  // An empty description shows no line.
  UpdateNotifier::instance().resetForTesting();
  UpdateNotifier::instance().setChecker(&checker);
  startupFound(offer(QString()));
  EXPECT_TRUE(shown(row, "updateInstall"));
  EXPECT_FALSE(shown(row, "updateDescription"));
}

TEST_F(UpdateRowTest, FailedCheckIsNotUpToDate) {
  struct Case {
    UpdateFailure failure;
    const char* text;
  };
  // Only notNewer may claim that the app is up to date; the others mean that nobody knows.
  const Case cases[] = {{UpdateFailure::notNewer, "Up to date (Linux)"},
                        {UpdateFailure::network, "Could not check for updates"},
                        {UpdateFailure::unavailable, "Could not check for updates"},
                        {UpdateFailure::invalidManifest, "Could not check for updates"}};
  CheckForUpdatesRow* row = showRow();
  EXPECT_EQ(subtitle(row), "");
  for (const Case& c : cases) {
    click(row->tile());
    pumpEvents();
    EXPECT_TRUE(shown(row, "updateChecking"));
    // The text of the previous turn must be gone while a new check runs.
    EXPECT_EQ(subtitle(row), "");
    // No second check while one runs.
    const int calls = checker.calls;
    click(row->tile());
    EXPECT_EQ(checker.calls, calls);
    checker.answer(c.failure);
    EXPECT_EQ(subtitle(row), c.text) << updateFailureName(c.failure).toStdString();
    EXPECT_FALSE(shown(row, "updateChecking"));
    // A plain subtitle: the chevron stays and a tap checks again.
    EXPECT_TRUE(shown(row, "rowChevron"));
    EXPECT_FALSE(shown(row, "updateRetry"));
    EXPECT_FALSE(row->errorMessage());
  }
  // Four cases, four checks: the extra tap in each turn did not count.
  EXPECT_EQ(checker.calls, 4);
}

TEST_F(UpdateRowTest, ReleaseWithoutDownloadOpensItsPage) {
  // The first round opens the page and the second, with notes, presses Later, so just one link may
  // be open at the end.
  for (const std::optional<QString>& notes : {std::optional<QString>(QString()), std::optional<QString>("Notes")}) {
    CheckForUpdatesRow* row = showRow();
    click(row->tile());
    checker.answer(offer(notes, false));
    pumpEvents();
    ModalOverlay* dialog = topOverlay(host.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("updateDialogText")->text(),
              notes->isEmpty() ? QStringLiteral("Version 2.0.0 is available.")
                               : QStringLiteral("Version 2.0.0 is available.\n\nNotes"));
    EXPECT_FALSE(shown(row, "updateInstall"));
    click(dialog->findChild<QPushButton*>(notes->isEmpty() ? "updateOpenPage" : "updateLater"));
    pumpEvents();
    // Runs the deletions queued by deleteLater(), so that a closed dialog is really gone before
    // the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(topOverlay(host.get()), nullptr);
  }
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0], QUrl("https://coinwren.example/releases/2.0.0"));
}

TEST_F(UpdateRowTest, FailureTextsAndRetry) {
  struct Case {
    std::optional<UpdateFailure> failure;  // none: an error of another kind
    QString text;
  };
  // notNewer means "up to date" as the answer to a check, but here, as the end of a download, it
  // counts as failed verification.
  const Case cases[] = {
      {UpdateFailure::untrustedUrl, CheckForUpdatesRow::kVerifyFailed},
      {UpdateFailure::notNewer, CheckForUpdatesRow::kVerifyFailed},
      {UpdateFailure::signatureMissing, CheckForUpdatesRow::kVerifyFailed},
      {UpdateFailure::signatureInvalid, CheckForUpdatesRow::kVerifyFailed},
      {UpdateFailure::network, CheckForUpdatesRow::kDownloadFailed},
      {UpdateFailure::tooLarge, CheckForUpdatesRow::kDownloadFailed},
      {UpdateFailure::incomplete, CheckForUpdatesRow::kDownloadFailed},
      {std::nullopt, CheckForUpdatesRow::kDownloadFailed},
  };
  startupFound(offer(QStringLiteral("Notes")));
  CheckForUpdatesRow* row = showRow();
  // Starts the first download; after that the Retry press at the end of each turn starts the one
  // that the next turn fails. Eight cases make nine downloads, and the last is still running at
  // TearDown.
  press(row, "updateInstall");
  for (const Case& c : cases) {
    ASSERT_TRUE(row->isDownloading());
    EXPECT_EQ(row->tile()->cursor().shape(), Qt::ArrowCursor);  // no tap while downloading
    if (c.failure) transfer->fail(UpdateDownloadException(*c.failure));
    else transfer->fail(FileSystemError(QStringLiteral("disk full")));
    pumpEvents();
    EXPECT_FALSE(row->isDownloading());
    EXPECT_EQ(subtitle(row), c.text);
    // Setting a style sheet replaces the whole old one, so the error style has to carry the font
    // size itself.
    EXPECT_TRUE(row->tile()->subtitleLabel()->styleSheet().contains("font-size:13px"));
    EXPECT_TRUE(shown(row, "updateRetry"));
    EXPECT_FALSE(shown(row, "updateInstall"));
    EXPECT_FALSE(shown(row, "rowChevron"));
    EXPECT_FALSE(shown(row, "updateDescription"));
    // Retry clears the error and downloads again at once.
    const int before = downloads;
    press(row, "updateRetry");
    EXPECT_EQ(downloads, before + 1);
    EXPECT_FALSE(row->errorMessage());
  }
}

TEST_F(UpdateRowTest, CancelMidTransferAndAtCompletion) {
  startupFound(offer());
  CheckForUpdatesRow* row = showRow();
  press(row, "updateInstall");
  progress(40);
  pumpEvents();
  EXPECT_TRUE(shown(row, "updateProgress"));
  EXPECT_EQ(row->findChild<QLabel*>("updatePercent")->text(), "Downloading... 40%");
  EXPECT_EQ(row->findChild<QProgressBar*>()->value(), 40);
  EXPECT_EQ(subtitle(row), "");
  // A second press cannot start a second download.
  row->download();
  EXPECT_EQ(downloads, 1);

  press(row, "updateCancel");
  EXPECT_TRUE(token->isCancelled());
  EXPECT_FALSE(row->isDownloading());
  EXPECT_EQ(row->percent(), 0);
  // The fake reports the cancel as a network failure, and the row must not show that as an error.
  EXPECT_FALSE(row->errorMessage());
  EXPECT_FALSE(shown(row, "updateProgress"));
  EXPECT_TRUE(shown(row, "updateInstall"));

  // The transfer ends just as the user cancels: the file is thrown away.
  honourCancel = false;
  press(row, "updateInstall");
  // Made after the press, so that the file lies in the folder of the second download.
  const VerifiedInstaller file = installerFile();
  row->cancelDownload();
  // Possible only because honourCancel is false: otherwise the cancel would have failed this
  // promise already.
  transfer->resolve(file);
  pumpEvents();
  EXPECT_FALSE(QFileInfo::exists(file.directory));
  EXPECT_TRUE(installerLauncher.handed.isEmpty());
  EXPECT_FALSE(row->isDownloading());
  EXPECT_FALSE(row->errorMessage());
  EXPECT_TRUE(shown(row, "updateInstall"));
}

TEST_F(UpdateRowTest, LaunchThenQuitOrFailedLaunch) {
  startupFound(offer());
  CheckForUpdatesRow* row = showRow();

  installerLauncher.failWith = QStringLiteral("no file manager");
  press(row, "updateInstall");
  VerifiedInstaller file = installerFile();
  transfer->resolve(file);
  pumpEvents();
  EXPECT_EQ(subtitle(row), CheckForUpdatesRow::kLaunchFailed);
  // After a failed launch the file is deleted and the app stays open, so Retry has to download
  // again.
  EXPECT_FALSE(QFileInfo::exists(file.directory));
  EXPECT_TRUE(shown(row, "updateRetry"));
  EXPECT_TRUE(exits.empty());

  installerLauncher.failWith.reset();
  press(row, "updateRetry");
  // The count is now 2, so this is a new folder and not the one just deleted.
  file = installerFile();
  transfer->resolve(file);
  pumpEvents();
  // The list also holds the path of the failed launch, so the last entry is the one to compare.
  EXPECT_EQ(installerLauncher.handed.back(), file.path);
  EXPECT_EQ(subtitle(row), "Update downloaded and shown in your file manager. The app will close now...");
  EXPECT_FALSE(shown(row, "updateInstall"));
  // The file must outlive the app here, since the user still has to open it from the file manager.
  EXPECT_TRUE(QFileInfo::exists(file.path));
  // The quit comes from a delay of 20 ms, after the closing message has been shown, so it has to
  // be waited for.
  ASSERT_TRUE(waitFor([&] { return !exits.empty(); }));
  EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(UpdateRowTest, ResultAfterTheRowIsGoneIsDiscarded) {
  startupFound(offer());
  CheckForUpdatesRow* row = showRow();
  press(row, "updateInstall");
  const DownloadCancelToken running = token;
  const SharedPromise<VerifiedInstaller> pending = *transfer;
  // Deletes the row alone while its window stays, as when a single row is removed from a page.
  delete row;
  // Closing the row stops its download.
  EXPECT_TRUE(running->isCancelled());

  // A download that still succeeds afterwards leaves no file behind.
  honourCancel = false;
  showRow();
  press(host->findChild<CheckForUpdatesRow*>(), "updateInstall");
  const VerifiedInstaller file = installerFile();
  // Keeps the promise at hand so it can be resolved once the row is gone.
  const SharedPromise<VerifiedInstaller> late = *transfer;
  host.reset();
  // No row is left to receive the file, yet its folder must still be deleted and nothing launched.
  late.resolve(file);
  pumpEvents();
  EXPECT_FALSE(QFileInfo::exists(file.directory));
  EXPECT_TRUE(installerLauncher.handed.isEmpty());
  EXPECT_TRUE(exits.empty());
}

TEST_F(UpdateRowTest, HubShowsTheRow) {
  // The hub builds the row from this registration, so it has to come before showHub().
  registerCheckForUpdatesRow(updateRowServices());
  startupFound(offer());
  SettingsScreen* hub = showHub(1000);
  QWidget* row = hubRow(hub, SettingsScreen::kAboutIndex, "Check for Updates");
  ASSERT_NE(qobject_cast<CheckForUpdatesRow*>(row), nullptr);
  EXPECT_EQ(static_cast<CheckForUpdatesRow*>(row)->tile()->subtitle(), "v2.0.0 available -- Linux");
  // The registration is static and would otherwise carry over into later tests.
  AppRouter::unregisterScreen(QStringLiteral("CheckForUpdatesRow"));
}

TEST_F(UpdateRowTest, Gallery) {
  for (const int width : {360, 900}) {
    host = makeWindow(width, 120);
    auto* single = new QVBoxLayout(host.get());
    single->setContentsMargins(0, 0, 0, 0);
    // Answered before the row is built, so the row has to show a result that was already there.
    startupFound(UpdateFailure::network);
    single->addWidget(new CheckForUpdatesRow);
    single->addStretch(1);
    saveGalleryShot(host.get(), QStringLiteral("settings_update_row_check_failed_%1").arg(width));
    // A fresh notifier, so that the second picture can start from its own start-up check.
    UpdateNotifier::instance().resetForTesting();
    UpdateNotifier::instance().setChecker(&checker);

    host = makeWindow(width, 420);
    auto* column = new QVBoxLayout(host.get());
    column->setContentsMargins(0, 0, 0, 0);
    startupFound(offer(QStringLiteral("Faster bank sync, a new budget view and many small fixes.")));
    auto* offered = new CheckForUpdatesRow;
    auto* downloading = new CheckForUpdatesRow;
    auto* failed = new CheckForUpdatesRow;
    for (QWidget* w : {static_cast<QWidget*>(offered), static_cast<QWidget*>(downloading), static_cast<QWidget*>(failed)}) {
      column->addWidget(w);
      column->addWidget(makeDivider());
    }
    column->addStretch(1);
    pumpEvents();
    // The fixture remembers only the latest download, so this one must be failed before the next
    // row starts its own. The other way round, transfer would belong to the wrong row.
    failed->download();
    transfer->fail(UpdateDownloadException(UpdateFailure::signatureInvalid));
    pumpEvents();
    downloading->download();
    progress(62);
    pumpEvents();
    saveGalleryShot(host.get(), QStringLiteral("settings_update_row_%1").arg(width));
    // Ends the open download before its window is closed and the notifier is reset for the next
    // width.
    downloading->cancelDownload();
    pumpEvents();
    host.reset();
    pumpEvents();
    UpdateNotifier::instance().resetForTesting();
    UpdateNotifier::instance().setChecker(&checker);
  }
}

}  // namespace
}  // namespace cw::test
