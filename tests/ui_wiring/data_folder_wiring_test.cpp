// The chosen data folder as the program wires it: a start after a crash with
// the folder's drive gone opens the working file the crash left, says so on
// the lock screen and keeps every save for the start with the drive back; a
// move into a folder that already holds a bundle refuses another account's
// and sets this account's older one aside; a close after the credential
// store stopped answering still packs the last saves; the restore of the
// copy beside the bundle reads it off the window's thread and puts in
// place the very file it checked.
#include <QDir>
#include <QLabel>
#include <QThread>
#include <mutex>

#include "app/bootstrap_screen.h"
#include "app/coinwren_app.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/database/location_migrator.h"
#include "core/database/sqlcipher_connection.h"
#include "core/storage/chosen_folder.h"
#include "core/storage/storage_problem.h"
#include "core/sync/sync_service.h"
#include "core/utils/hex_utils.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/settings/ui/components/location_move_dialog.h"
#include "features/settings/ui/data_location_screen.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/pin_pad.h"
#include "support/forwarding_file_system.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// The machine's files, telling which thread read which file, and rewriting
// one file on disk once a given number of bundle checks have extracted their
// copy (a sync client replacing it right after it was checked).
class WatchedFileSystem : public ForwardingFileSystem {
 public:
  std::unique_ptr<FileReadStream> openRead(const QString& p) override {
    {
      const std::lock_guard lock(mutex_);
      readers_.push_back({QFileInfo(p).fileName(), QThread::currentThread()});
    }
    return base().openRead(p);
  }
  void rename(const QString& from, const QString& to) override {
    base().rename(from, to);
    // A check's copy of a bundle's database is in place.
    if (QFileInfo(to).fileName() != QLatin1String("proof.db")) return;
    const std::lock_guard lock(mutex_);
    if (swapAfterChecks <= 0 || --swapAfterChecks != 0) return;
    QFile f(swapPath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(swapWith);
  }

  // The threads that opened a file of that name for reading.
  std::vector<QThread*> readersOf(const QString& name) {
    const std::lock_guard lock(mutex_);
    std::vector<QThread*> out;
    for (const auto& [file, thread] : readers_)
      if (file == name) out.push_back(thread);
    return out;
  }

  // A drive mounted at `mountPoint` while `mounted`: the folder is on a
  // device of its own, not its parent's.
  std::optional<FolderIdentity> folderIdentity(const QString& d) const override {
    std::optional<FolderIdentity> id = base().folderIdentity(d);
    const std::lock_guard lock(mutex_);
    if (id && mounted && !mountPoint.isEmpty() && QDir::cleanPath(d) == QDir::cleanPath(mountPoint))
      id->device = kDriveDevice;
    return id;
  }
  void mount(const QString& at) {
    const std::lock_guard lock(mutex_);
    mountPoint = at;
    mounted = true;
  }
  void unmount() {
    const std::lock_guard lock(mutex_);
    mounted = false;
  }

  // `swapPath` gets the bytes `swapWith` once `swapAfterChecks` checks have extracted their copy.
  QString swapPath;
  QByteArray swapWith;
  int swapAfterChecks = 0;

 private:
  static constexpr quint64 kDriveDevice = 0xD21;
  mutable std::mutex mutex_;
  std::vector<std::pair<QString, QThread*>> readers_;
  QString mountPoint;
  bool mounted = false;
};

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DataFolderWiring : public WiredAppTest {
 protected:
  DataFolderWiring() { fileSystem = &watched; }
  WatchedFileSystem watched;

  QString chosen() { return dir.file(QStringLiteral("usb/Coinwren")); }
  QString drive() { return dir.file(QStringLiteral("usb")); }
  QString driveAway() { return dir.file(QStringLiteral("usb-unplugged")); }
  QString defaultFolder() { return provider().paths().getDefaultDbDirectory(); }

  // The data folder moved to `target` as the data location page moves it
  // ("Change data folder..."), up to the move's end; answers the dialog's last words.
  QString moveFromThePage(const QString& target) {
    showNavigator(QStringLiteral("/settings/data-location"));
    auto* screen = qobject_cast<DataLocationScreen*>(nav->topPage());
    if (!screen) return QStringLiteral("(no page)");
    std::optional<bool> finished;
    QObject::connect(screen, &DataLocationScreen::moveFinished, [&](bool ok) { finished = ok; });
    dialogs.answer(target);
    auto* choose = screen->findChild<QPushButton*>(QStringLiteral("chooseFolder"));
    if (!choose) choose = screen->findChild<QPushButton*>(QStringLiteral("changeFolder"));
    tap(choose);
    QString words;
    // A failure stays on the dialog until its "OK".
    const bool ended = waitFor(
        [&] {
          if (auto* dialog = nav->findChild<LocationMoveDialog*>()) {
            words = dialog->messageText();
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("moveOk"));
            if (ok && ok->isVisible()) ok->click();
          }
          return finished.has_value();
        },
        30000);
    if (!ended) return QStringLiteral("(the move did not end)");
    return *finished ? QStringLiteral("Done.") : words;
  }

  // The expenses' merchants, read with plain SQL.
  QStringList merchants() {
    QStringList out;
    for (const QueryRow& r : db().customSelect(QStringLiteral("SELECT merchant FROM expenses ORDER BY merchant")))
      out << r.text("merchant");
    return out;
  }
  QStringList merchantsInBundle(const QString& bundlePath) {
    const QString copy = dir.file(QStringLiteral("bundle-read-%1.db").arg(++reads));
    FidbBundle().extractDb(bundlePath, copy);
    std::unique_ptr<SqlCipherConnection> conn =
        SqlCipherConnection::open(copy, bytesToHex(provider().keys().loadRawMasterKey()->toByteArray()).toLatin1(), true);
    QStringList out;
    for (const auto& r : conn->query(QStringLiteral("SELECT merchant FROM expenses ORDER BY merchant")))
      out << r.at(0).toText();
    conn->close();
    return out;
  }
  void expense(double amount, const QString& merchant) {
    expensesDao(db()).insertExpense(amount, std::nullopt, std::nullopt, nowMs(), merchant);
  }
  // The window main shows, through the first screen's decision.
  void openWindow() {
    window = std::make_unique<CoinwrenApp>(CoinwrenApp::Services{provider(), wiring->bootstrap(), {}});
    window->resize(1280, 800);
    window->show();
    pumpEvents();
  }
  void TearDown() override {
    window.reset();
    WiredAppTest::TearDown();
  }
  std::unique_ptr<CoinwrenApp> window;
  PinEntryScreen* lockScreen() {
    showNavigator(QStringLiteral("/pin-entry"));
    PinEntryScreen* lock = nullptr;
    waitFor([&] { return (lock = qobject_cast<PinEntryScreen*>(nav->topPage())) != nullptr; });
    return lock;
  }
  // The lock screen's automatic unlock, up to the shell.
  bool unlockedIntoTheShell() {
    return waitFor([&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(nav->topPage()); }, 20000);
  }
  int reads = 0;
};

// A crash, the drive unplugged, a start, saves, the close, the drive back, a
// start: every save is there, and the bundle in the chosen folder gets them.
TEST_F(DataFolderWiring, EverySaveOfAStartWithTheChosenFolderAwayOpensOnceItIsBack) {
  provider().markAllStepsComplete();
  ASSERT_EQ(moveFromThePage(chosen()), QStringLiteral("Done."));
  startAgain();
  ASSERT_EQ(DbPaths::primaryDbDirectory, chosen());
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  expense(10.00, QStringLiteral("In the bundle"));
  ASSERT_TRUE(waitCheckpoint());
  // The crash: this save never reached the bundle.
  expense(1.11, QStringLiteral("Saved before the crash"));
  startAgain();

  // The start with the drive gone.
  ASSERT_TRUE(QDir().rename(drive(), driveAway()));
  startAgain();
  EXPECT_TRUE(DbPaths::locationFallbackPending);
  EXPECT_TRUE(provider().hasDataFile().isYes()) << "the working file the crash left is there";
  PinEntryScreen* lock = lockScreen();
  ASSERT_NE(lock, nullptr);
  auto* retry = lock->findChild<QPushButton*>(QStringLiteral("pinEntryTryAgain"));
  auto* keepWorking = lock->findChild<QPushButton*>(QStringLiteral("pinEntryKeepWorking"));
  ASSERT_NE(retry, nullptr);
  ASSERT_NE(keepWorking, nullptr);
  ASSERT_TRUE(waitFor([&] { return keepWorking->isVisible(); }));
  const QString said = StorageProblem{StorageProblem::Kind::folderGone, chosen()}.message() + QLatin1Char(' ') +
                       PinEntryScreen::kKeptOnThisComputer;
  EXPECT_EQ(lock->problemText(), said);
  EXPECT_TRUE(said.contains(QDir::toNativeSeparators(chosen())));
  EXPECT_TRUE(lock->findChild<QLabel*>(QStringLiteral("pinEntryProblem"))->isVisible());
  EXPECT_TRUE(retry->isVisible());
  EXPECT_FALSE(AppSession::isUnlocked()) << "the data open only once the user chose to work on";
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/lock_screen_folder_away.png"));
  tap(retry);  // still unplugged
  EXPECT_EQ(lock->problemText(), said);
  tap(keepWorking);
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), (QStringList{"In the bundle", "Saved before the crash"}));
  expense(2.22, QStringLiteral("Saved while the drive was away"));
  QFuture<bool> closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  EXPECT_FALSE(closed.result()) << "no checkpoint reached the folder";
  EXPECT_TRUE(QFile::exists(provider().paths().getWorkingDbPath()));
  EXPECT_FALSE(QFile::exists(joinPath(defaultFolder(), QLatin1String(kBundleFileName))))
      << "no second bundle that would win or lose later";
  EXPECT_FALSE(QFileInfo::exists(drive())) << "nothing made the folder afresh on the wrong disk";

  // The drive back: the next start opens every save and carries them into the chosen folder.
  ASSERT_TRUE(QDir().rename(driveAway(), drive()));
  startAgain();
  EXPECT_FALSE(DbPaths::locationFallbackPending);
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  const QStringList all{"In the bundle", "Saved before the crash", "Saved while the drive was away"};
  EXPECT_EQ(merchants(), all);
  ASSERT_TRUE(waitCheckpoint());
  EXPECT_EQ(merchantsInBundle(joinPath(chosen(), QLatin1String(kBundleFileName))), all);
  closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  EXPECT_TRUE(closed.result());

  // And the start after, from the chosen folder's bundle alone.
  startAgain();
  ASSERT_FALSE(QFile::exists(provider().paths().getWorkingDbPath()));
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), all);
}

// The chosen folder is the drive's mount point: with the drive away an empty
// writable folder stands at its path. It is away as much as a missing one:
// the lock screen says so in the same words, nothing is written into it (no
// bundle that would hide under the mount), the close keeps the working file,
// and the start with the drive back opens every save and packs them there.
TEST_F(DataFolderWiring, AnEmptyFolderWhereTheDriveWasIsAwayUntilTheDriveIsBack) {
  provider().markAllStepsComplete();
  ASSERT_TRUE(QDir().mkpath(chosen()));
  watched.mount(chosen());
  ASSERT_EQ(moveFromThePage(chosen()), QStringLiteral("Done."));
  startAgain();
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  expense(10.00, QStringLiteral("In the bundle"));
  ASSERT_TRUE(waitCheckpoint());
  expense(1.11, QStringLiteral("Saved before the crash"));
  startAgain();

  // The drive gone, its mount point left as an empty folder at the same path.
  ASSERT_TRUE(QDir().rename(drive(), driveAway()));
  ASSERT_TRUE(QDir().mkpath(chosen()));
  watched.unmount();
  startAgain();
  EXPECT_TRUE(DbPaths::locationFallbackPending);
  PinEntryScreen* lock = lockScreen();
  ASSERT_NE(lock, nullptr);
  auto* keepWorking = lock->findChild<QPushButton*>(QStringLiteral("pinEntryKeepWorking"));
  ASSERT_NE(keepWorking, nullptr);
  ASSERT_TRUE(waitFor([&] { return keepWorking->isVisible(); }));
  const QString said = StorageProblem{StorageProblem::Kind::folderGone, chosen()}.message() + QLatin1Char(' ') +
                       PinEntryScreen::kKeptOnThisComputer;
  EXPECT_EQ(lock->problemText(), said) << "the words of any folder that is away";
  EXPECT_EQ(keepWorking->text(), QStringLiteral("Keep working"));
  EXPECT_FALSE(AppSession::isUnlocked());
  tap(keepWorking);
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), (QStringList{"In the bundle", "Saved before the crash"}));
  expense(20.00, QStringLiteral("Saved while the drive was away"));
  EXPECT_FALSE(waitCheckpoint()) << "no checkpoint lands in the empty mount point";
  // The folder's own words: no free space to make, one sentence end each.
  const QString notice = QStringLiteral("Your last changes are kept on this computer. ") +
                         StorageProblem{StorageProblem::Kind::folderGone, chosen()}.message();
  EXPECT_EQ(provider().keeper().checkpointNotice(), notice);
  QFuture<bool> closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  EXPECT_FALSE(closed.result()) << "the close keeps the working file";
  EXPECT_TRUE(QFile::exists(provider().paths().getWorkingDbPath()));
  EXPECT_EQ(QDir(chosen()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
      << "nothing was written into the empty folder";
  EXPECT_FALSE(QFile::exists(joinPath(defaultFolder(), QLatin1String(kBundleFileName))));

  // The drive mounted again over its mount point.
  ASSERT_TRUE(QDir(drive()).removeRecursively());
  ASSERT_TRUE(QDir().rename(driveAway(), drive()));
  watched.mount(chosen());
  startAgain();
  EXPECT_FALSE(DbPaths::locationFallbackPending);
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  const QStringList all{"In the bundle", "Saved before the crash", "Saved while the drive was away"};
  EXPECT_EQ(merchants(), all);
  ASSERT_TRUE(waitCheckpoint());
  EXPECT_EQ(merchantsInBundle(joinPath(chosen(), QLatin1String(kBundleFileName))), all);
  closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  EXPECT_TRUE(closed.result());
  startAgain();
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), all);
}

// A user who really emptied the chosen folder (the same folder, its bundle
// gone) is asked: "Try again" changes nothing (the bundle put back opens with
// every save), and "Use this folder" opens the working file and writes the
// bundle there again. Nothing is lost either way.
TEST_F(DataFolderWiring, AFolderEmptiedOnPurposeIsAskedAboutAndLosesNothing) {
  provider().markAllStepsComplete();
  ASSERT_EQ(moveFromThePage(chosen()), QStringLiteral("Done."));
  startAgain();
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  expense(10.00, QStringLiteral("In the bundle"));
  ASSERT_TRUE(waitCheckpoint());
  expense(1.11, QStringLiteral("Saved before the crash"));
  startAgain();
  const QString bundle = joinPath(chosen(), QLatin1String(kBundleFileName));
  const QString keptElsewhere = dir.file(QStringLiteral("moved-out.fidb"));
  ASSERT_TRUE(QFile::rename(bundle, keptElsewhere));

  auto askedAbout = [&](PinEntryScreen* lock) {
    auto* use = lock->findChild<QPushButton*>(QStringLiteral("pinEntryUseThisFolder"));
    if (!use || !waitFor([&] { return use->isVisible(); })) return static_cast<QPushButton*>(nullptr);
    // Or work on meanwhile, as with a folder that is away: nothing is written there.
    EXPECT_TRUE(lock->findChild<QPushButton*>(QStringLiteral("pinEntryKeepWorking"))->isVisible());
    const QString said = StorageProblem{StorageProblem::Kind::folderEmptied, chosen()}.message() + QLatin1Char(' ') +
                         PinEntryScreen::kEmptiedOnPurpose;
    EXPECT_EQ(lock->problemText(), said);
    EXPECT_EQ(use->text(), PinEntryScreen::kUseThisFolder);
    EXPECT_FALSE(AppSession::isUnlocked());
    return use;
  };
  startAgain();
  EXPECT_TRUE(DbPaths::locationFallbackPending);
  PinEntryScreen* lock = lockScreen();
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(askedAbout(lock), nullptr);
  EXPECT_FALSE(QFile::exists(bundle)) << "asking writes nothing";
  // "Try again" with the bundle put back: every save opens.
  ASSERT_TRUE(QFile::rename(keptElsewhere, bundle));
  tap(lock->findChild<QPushButton*>(QStringLiteral("pinEntryTryAgain")));
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), (QStringList{"In the bundle", "Saved before the crash"}));
  expense(2.22, QStringLiteral("Saved after the bundle came back"));
  startAgain();  // a crash again

  // Emptied for good this time: "Use this folder".
  ASSERT_TRUE(QFile::remove(bundle));
  startAgain();
  lock = lockScreen();
  ASSERT_NE(lock, nullptr);
  QPushButton* use = askedAbout(lock);
  ASSERT_NE(use, nullptr);
  tap(use);
  ASSERT_TRUE(unlockedIntoTheShell());
  const QStringList all{"In the bundle", "Saved after the bundle came back", "Saved before the crash"};
  EXPECT_EQ(merchants(), all);
  ASSERT_TRUE(waitCheckpoint());
  EXPECT_EQ(merchantsInBundle(bundle), all) << "the bundle is written there again";
  QFuture<bool> closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  EXPECT_TRUE(closed.result());
  startAgain();
  EXPECT_FALSE(DbPaths::locationFallbackPending);
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), all);
}

// Every start of a chosen folder that holds no bundle, as the program starts
// (the first screen's decision, then the lock screen), with the folder's
// record present or missing (an earlier build's move, a crash before the
// move's record) and the folder emptied, made again at its path or a
// drive's empty mount point, after a clean close or a crash: no start
// resets anything or writes into the folder; the user is told the folder is
// away (a mount point on record that is one no more) or holds no data, and
// offered what a folder that is away offers. Put back, every save opens. A
// folder with its bundle opens, and a missing record is written.
TEST_F(DataFolderWiring, EachStartOfAChosenFolderWithoutItsBundleIsToldAndResetsNothing) {
  enum class Folder { present, emptied, madeAgain, emptyMountPoint };
  struct Case {
    bool record;
    Folder folder;
    bool kept;  // a crash left the working file
  };
  const auto folderName = [](Folder f) {
    switch (f) {
      case Folder::present: return "present";
      case Folder::emptied: return "emptied";
      case Folder::madeAgain: return "made again";
      case Folder::emptyMountPoint: return "empty mount point";
    }
    return "";
  };
  std::vector<Case> cases;
  for (bool record : {true, false})
    for (Folder folder : {Folder::present, Folder::emptied, Folder::madeAgain, Folder::emptyMountPoint})
      for (bool kept : {false, true}) cases.push_back({record, folder, kept});
  const QString recordPath = joinPath(defaultFolder(), QLatin1String(ChosenFolder::kRecordFileName));
  int n = 0;
  for (const Case& c : cases) {
    const std::string trace = std::string("record ") + (c.record ? "present" : "missing") + ", folder " +
                              folderName(c.folder) + (c.kept ? ", after a crash" : ", after a clean close");
    SCOPED_TRACE(trace);
    if (n > 0) {
      // A fresh account in the default folder.
      window.reset();
      nav.reset();
      provider().resetApp();
      ASSERT_FALSE(provider().initializeAccount());
      ASSERT_TRUE(waitCheckpoint());
    }
    const QString target = dir.file(QStringLiteral("drive-%1/Coinwren").arg(++n));
    const QString away = target + QStringLiteral("-away");
    ASSERT_TRUE(QDir().mkpath(target));
    if (c.folder == Folder::emptyMountPoint) watched.mount(target);
    provider().markAllStepsComplete();
    expense(1.00, QStringLiteral("Before the move"));
    ASSERT_EQ(moveFromThePage(target), QStringLiteral("Done."));
    nav.reset();
    ASSERT_TRUE(QFile::exists(recordPath)) << "the move records the folder before it reports done";
    startAgain();
    showNavigator(QStringLiteral("/pin-entry"));
    ASSERT_TRUE(unlockedIntoTheShell());
    nav.reset();
    expense(2.00, QStringLiteral("In the chosen folder"));
    ASSERT_TRUE(waitCheckpoint());
    QStringList saves{"Before the move", "In the chosen folder"};
    if (c.kept) {
      expense(3.00, QStringLiteral("Saved before the crash"));
      saves << QStringLiteral("Saved before the crash");
      startAgain();
    } else {
      QFuture<bool> closed = provider().keeper().closeSession();
      ASSERT_TRUE(waitFor(closed));
      ASSERT_TRUE(closed.result());
    }
    saves.sort();
    if (!c.record) {
      ASSERT_TRUE(QFile::remove(recordPath));
    }
    const QString kept = dir.file(QStringLiteral("kept-%1").arg(n));
    switch (c.folder) {
      case Folder::present:
        break;
      case Folder::emptied:  // the same folder, everything in it gone
        ASSERT_TRUE(QDir().mkpath(kept));
        for (const QString& name : QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
          ASSERT_TRUE(QDir().rename(joinPath(target, name), joinPath(kept, name)));
        break;
      case Folder::madeAgain:  // removed and made again at its path: another inode
        ASSERT_TRUE(QDir().rename(target, kept));
        ASSERT_TRUE(QDir().mkpath(target));
        break;
      case Folder::emptyMountPoint:  // the drive away, its mount point left empty
        ASSERT_TRUE(QDir().rename(target, away));
        ASSERT_TRUE(QDir().mkpath(target));
        watched.unmount();
        break;
    }
    prefs.setString(QStringLiteral("probe"), QStringLiteral("kept"));
    const QStringList keysBefore = store.keys();
    const QStringList inFolderBefore =
        QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);

    startAgain();
    openWindow();
    const auto top = [&] { return window->navigator()->topPage(); };
    if (c.folder == Folder::present) {
      ASSERT_TRUE(waitFor([&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(top()); }, 20000));
      EXPECT_EQ(merchants(), saves);
      EXPECT_TRUE(QFile::exists(recordPath)) << "recorded at the first start that sees the bundle";
      continue;
    }
    const bool awayOnRecord = c.record && c.folder == Folder::emptyMountPoint;
    const QString words =
        StorageProblem{awayOnRecord ? StorageProblem::Kind::folderGone : StorageProblem::Kind::folderEmptied, target}
            .message();
    if (!c.kept) {
      BootstrapScreen* first = nullptr;
      ASSERT_TRUE(waitFor([&] { return (first = qobject_cast<BootstrapScreen*>(top())) && !first->errorText().isEmpty(); }));
      EXPECT_EQ(first->errorText(), bootstrapErrorText(words));
      EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("bootstrapRetry"))->isVisible());
      EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("bootstrapReset"))->isVisible())
          << "a reset only when the user asks for it";
      if (n == 3) window->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/start_chosen_folder_holds_nothing.png"));
    } else {
      PinEntryScreen* lock = nullptr;
      ASSERT_TRUE(waitFor([&] { return (lock = qobject_cast<PinEntryScreen*>(top())) && !lock->problemText().isEmpty(); }));
      auto* keepWorking = lock->findChild<QPushButton*>(QStringLiteral("pinEntryKeepWorking"));
      auto* useIt = lock->findChild<QPushButton*>(QStringLiteral("pinEntryUseThisFolder"));
      ASSERT_TRUE(waitFor([&] { return keepWorking->isVisible(); }));
      EXPECT_EQ(lock->problemText(), words + QLatin1Char(' ') +
                                         (awayOnRecord ? PinEntryScreen::kKeptOnThisComputer : PinEntryScreen::kEmptiedOnPurpose));
      EXPECT_EQ(useIt->isVisible(), !awayOnRecord);
      EXPECT_FALSE(AppSession::isUnlocked());
      if (n == 4) window->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/lock_screen_chosen_folder_holds_nothing.png"));
    }
    EXPECT_EQ(store.keys(), keysBefore) << "no key, folder pointer or preference deleted";
    EXPECT_EQ(LocationPointer(store).load(), target);
    EXPECT_EQ(prefs.getString(QStringLiteral("probe")), QStringLiteral("kept"));
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), inFolderBefore)
        << "nothing written into the folder";
    EXPECT_FALSE(QFile::exists(joinPath(defaultFolder(), QLatin1String(kBundleFileName))));
    EXPECT_EQ(QFile::exists(provider().paths().getWorkingDbPath()), c.kept);

    // Put back (the drive mounted again, the bundle returned): every save opens.
    window.reset();
    if (c.folder == Folder::emptyMountPoint) {
      ASSERT_TRUE(QDir(target).removeRecursively());
      ASSERT_TRUE(QDir().rename(away, target));
      watched.mount(target);
    } else {
      ASSERT_TRUE(QDir(target).removeRecursively());
      ASSERT_TRUE(QDir().rename(kept, target));
    }
    startAgain();
    openWindow();
    ASSERT_TRUE(waitFor([&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(top()); }, 20000));
    EXPECT_EQ(merchants(), saves);
  }
}

// The chosen folder's bundle damaged, the lock screen's restore of the
// newest automatic backup (kept in that folder): the restored data are
// written to the chosen folder at once, no notice stays, and the next start
// opens them without asking anything.
TEST_F(DataFolderWiring, TheNewestBackupRestoredInTheChosenFolderIsWrittenThereAtOnce) {
  provider().markAllStepsComplete();
  ASSERT_EQ(moveFromThePage(chosen()), QStringLiteral("Done."));
  nav.reset();
  expense(10.00, QStringLiteral("In the backup"));
  ASSERT_TRUE(waitCheckpoint());
  for (const QString& file : provider().autoBackupFiles()) ASSERT_TRUE(QFile::remove(file));
  startAgain();
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  ASSERT_TRUE(waitFor([&] { return provider().autoBackupFiles().size() == 1; }, 20000));
  ASSERT_TRUE(provider().autoBackupFiles().front().startsWith(chosen()));
  nav.reset();
  expense(20.00, QStringLiteral("Only in the damaged copy"));
  QFuture<bool> closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  ASSERT_TRUE(closed.result());
  const QString bundle = joinPath(chosen(), QLatin1String(kBundleFileName));
  QByteArray bytes = bytesOf(bundle);
  bytes.truncate(bytes.size() / 2);
  {
    QFile f(bundle);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  startAgain();
  PinEntryScreen* lock = lockScreen();
  ASSERT_NE(lock, nullptr);
  QPushButton* newest = nullptr;
  ASSERT_TRUE(waitFor([&] {
    newest = lock->findChild<QPushButton*>(QStringLiteral("pinEntryRestoreNewest"));
    return newest && newest->isVisible();
  }, 20000));
  tap(newest);
  ASSERT_TRUE(unlockedIntoTheShell()) << lock->problemText().toStdString();
  EXPECT_EQ(merchants(), QStringList{"In the backup"});
  // Written at once: the checkpoint the restore's open starts lands in the chosen folder.
  ASSERT_TRUE(waitFor([&] {
    return !provider().keeper().isCheckpointRunning() && !provider().keeper().isCheckpointDeferred();
  }, 20000));
  EXPECT_EQ(provider().keeper().checkpointNotice(), std::nullopt);
  ASSERT_TRUE(FidbBundle().isCompleteBundle(bundle)) << "nothing was written to the chosen folder";
  EXPECT_EQ(merchantsInBundle(bundle), QStringList{"In the backup"});
  EXPECT_EQ(QDir(chosen()).entryList({QStringLiteral("coinwren.fidb.damaged-*")}, QDir::Files).size(), 1)
      << "the damaged copy kept aside";
  closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  EXPECT_TRUE(closed.result());

  // The next start asks nothing.
  startAgain();
  EXPECT_FALSE(DbPaths::locationFallbackPending);
  EXPECT_EQ(provider().dataFolderAway().has_value(), false);
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), QStringList{"In the backup"});
}

// The reset the first screen offers for a chosen folder that holds no data
// runs only once the user confirmed the warning, which names the folder and
// what is lost; cancelled, nothing changes. Done, the next account keeps its
// data in the default folder, where the next start looks.
TEST_F(DataFolderWiring, TheResetOfAStartWithoutDataRunsOnlyAfterItsWarning) {
  provider().markAllStepsComplete();
  ASSERT_EQ(moveFromThePage(chosen()), QStringLiteral("Done."));
  nav.reset();
  expense(1.00, QStringLiteral("In the chosen folder"));
  QFuture<bool> closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  ASSERT_TRUE(closed.result());
  ASSERT_TRUE(QFile::remove(joinPath(defaultFolder(), QLatin1String(ChosenFolder::kRecordFileName))));
  ASSERT_TRUE(QDir().rename(drive(), driveAway()));
  ASSERT_TRUE(QDir().mkpath(chosen()));
  const QStringList keysBefore = store.keys();

  startAgain();
  openWindow();
  BootstrapScreen* first = nullptr;
  ASSERT_TRUE(waitFor([&] {
    return (first = qobject_cast<BootstrapScreen*>(window->navigator()->topPage())) && !first->errorText().isEmpty();
  }));
  auto* reset = first->findChild<QPushButton*>(QStringLiteral("bootstrapReset"));
  ASSERT_TRUE(reset && reset->isVisible());
  const auto warning = [&]() -> QLabel* {
    for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("resetConfirmAlsoLost")))
      if (l->isVisible()) return l;
    return nullptr;
  };
  for (bool confirm : {false, true}) {
    tap(reset);
    ASSERT_TRUE(waitFor([&] { return warning() != nullptr; }));
    EXPECT_EQ(warning()->text(), BootstrapScreen::resetLosesText(chosen()));
    EXPECT_TRUE(warning()->text().contains(QDir::toNativeSeparators(chosen())));
    if (!confirm) {
      window->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/start_reset_warning.png"));
      for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("resetConfirmCancel")))
        if (b->isVisible()) b->click();
      ASSERT_TRUE(waitFor([&] { return warning() == nullptr; }));
      EXPECT_EQ(store.keys(), keysBefore) << "cancelled: nothing deleted";
      continue;
    }
    QLineEdit* field = nullptr;
    for (QLineEdit* f : window->findChildren<QLineEdit*>(QStringLiteral("resetConfirmField")))
      if (f->isVisible()) field = f;
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("RESET"));
    for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("resetConfirmDelete")))
      if (b->isVisible()) b->click();
  }
  ASSERT_TRUE(waitFor([&] { return window->navigator()->topPage() &&
                                   window->navigator()->topPage()->objectName() != QLatin1String("bootstrapScreen"); }));
  EXPECT_FALSE(LocationPointer(store).load().has_value()) << "the user asked";
  EXPECT_EQ(DbPaths::primaryDbDirectory, defaultFolder());
  window.reset();
  ASSERT_FALSE(provider().initializeAccount());
  expense(4.00, QStringLiteral("The new account"));
  closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  ASSERT_TRUE(closed.result());
  EXPECT_TRUE(QFile::exists(joinPath(defaultFolder(), QLatin1String(kBundleFileName))));
  EXPECT_TRUE(QDir(chosen()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// With no working file kept (the last close packed everything) and the drive
// gone, nothing opens and nothing is reset: the first screen and the lock
// screen name the folder, and "Try again" unlocks once it is back.
TEST_F(DataFolderWiring, WithNothingKeptTheFolderIsNamedUntilItIsBack) {
  provider().markAllStepsComplete();
  ASSERT_EQ(moveFromThePage(chosen()), QStringLiteral("Done."));
  startAgain();
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(unlockedIntoTheShell());
  expense(3.33, QStringLiteral("Packed at the close"));
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  ASSERT_FALSE(QFile::exists(provider().paths().getWorkingDbPath()));

  ASSERT_TRUE(QDir().rename(drive(), driveAway()));
  startAgain();
  const QString gone = StorageProblem{StorageProblem::Kind::folderGone, chosen()}.message();
  const StartupProbe probe = provider().hasDataFile();
  EXPECT_TRUE(probe.isError()) << "never taken for a data file gone for good";
  EXPECT_EQ(probe.message, gone);
  PinEntryScreen* lock = lockScreen();
  ASSERT_NE(lock, nullptr);
  auto* retry = lock->findChild<QPushButton*>(QStringLiteral("pinEntryTryAgain"));
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(waitFor([&] { return retry->isVisible(); }));
  EXPECT_EQ(lock->problemText(), gone);
  EXPECT_FALSE(lock->pinPad()->isVisible());
  EXPECT_FALSE(lock->findChild<QPushButton*>(QStringLiteral("pinEntryKeepWorking"))->isVisible());
  tap(retry);
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "no empty database in its place";

  ASSERT_TRUE(QDir().rename(driveAway(), drive()));
  tap(retry);
  ASSERT_TRUE(unlockedIntoTheShell());
  EXPECT_EQ(merchants(), QStringList{"Packed at the close"});
  EXPECT_FALSE(DbPaths::locationFallbackPending) << "Home says nothing of a folder that is back";
}

// A move into a folder that already holds a bundle: another account's (or a
// ".new" one a start would take over) is refused and stays as it was; this
// account's older one is set aside whole and the move goes on.
TEST_F(DataFolderWiring, AMoveIntoAFolderHoldingABundleNeverDestroysIt) {
  expense(4.44, QStringLiteral("This account"));
  ASSERT_TRUE(waitCheckpoint());
  const QString ours = provider().paths().getLocalDbPath();
  // Another account's bundle: a database under another key.
  const QString otherPlain = dir.file(QStringLiteral("other.db"));
  {
    AppDatabase other(openEncryptedDatabaseAtPath(QByteArray(32, '\x37'), otherPlain));
    other.customStatement(QStringLiteral("CREATE TABLE notes (t TEXT)"), {}, {});
    other.close();
  }
  const QString otherBundle = dir.file(QStringLiteral("other.fidb"));
  FidbBundle().checkpoint(otherPlain, otherBundle, provider().keys());
  struct Case {
    const char* what;
    const char* name;  // of the file in the target
    bool ownOlder;
  };
  int folder = 0;
  for (const Case& c : std::vector<Case>{{"another account's bundle", "coinwren.fidb", false},
                                         {"another account's bundle being written", "coinwren.fidb.new", false},
                                         {"this account's older bundle", "coinwren.fidb", true}}) {
    const QString target = dir.file(QStringLiteral("cloud-%1").arg(++folder));
    ASSERT_TRUE(QDir().mkpath(target));
    const QString there = joinPath(target, QLatin1String(c.name));
    ASSERT_TRUE(QFile::copy(c.ownOlder ? ours : otherBundle, there)) << c.what;
    const QByteArray before = bytesOf(there);
    if (c.ownOlder) {
      expense(5.55, QStringLiteral("Saved after that copy"));
      ASSERT_TRUE(waitCheckpoint());
    }
    const QString said = moveFromThePage(target);
    nav.reset();
    if (!c.ownOlder) {
      EXPECT_EQ(said, DataKeeper::kOtherAccountsBundle) << c.what;
      EXPECT_EQ(bytesOf(there), before) << c.what;
      EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QLatin1String(c.name)}) << c.what;
      EXPECT_EQ(DbPaths::primaryDbDirectory, defaultFolder()) << c.what;
      EXPECT_FALSE(LocationPointer(store).load().has_value()) << c.what;
      continue;
    }
    EXPECT_EQ(said, QStringLiteral("Done.")) << c.what;
    const QStringList aside = QDir(target).entryList({QStringLiteral("coinwren.fidb.replaced-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << c.what;
    EXPECT_EQ(bytesOf(joinPath(target, aside.front())), before) << "kept whole";
    EXPECT_EQ(merchantsInBundle(there), (QStringList{"Saved after that copy", "This account"}));
    EXPECT_EQ(LocationPointer(store).load(), target);
  }
}

// The session bus goes away (the credential store answers nothing from then
// on, as the Secret Service does without it): the close still packs the
// last saves into the bundle and removes the working file.
TEST_F(DataFolderWiring, TheLastSavesReachTheBundleAfterTheCredentialStoreStoppedAnswering) {
  expense(6.66, QStringLiteral("Saved before the bus went"));
  ASSERT_TRUE(waitCheckpoint());
  expense(7.77, QStringLiteral("Saved as the bus went"));
  store.setUnreachable(true);
  expense(8.88, QStringLiteral("Saved after the bus went"));
  QFuture<bool> closed = provider().keeper().closeSession();
  ASSERT_TRUE(waitFor(closed));
  store.setUnreachable(false);
  EXPECT_TRUE(closed.result()) << "the close kept the working file";
  EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath()));
  EXPECT_EQ(merchantsInBundle(provider().paths().getLocalDbPath()),
            (QStringList{"Saved after the bus went", "Saved as the bus went", "Saved before the bus went"}));
}

// Data Location's "Restore from Backup": the copy kept beside the bundle is
// proven and checked off the window's thread, and the file renamed over the
// bundle is the one checked, even when the copy is rewritten (damaged) once
// the keeper read it.
TEST_F(DataFolderWiring, TheBundleCopyIsReadOffTheWindowAndTheFileCheckedIsTheOnePutInPlace) {
  expense(9.99, QStringLiteral("In the copy"));
  ASSERT_TRUE(waitCheckpoint());
  const QString bundlePath = provider().paths().getLocalDbPath();
  const QString copy = bundlePath + QStringLiteral(".bak");
  ASSERT_TRUE(QFile::copy(bundlePath, copy));
  expense(1.23, QStringLiteral("Replaced by the restore"));
  // The damaged copy a sync client could bring: it opens, its pages read back damaged.
  const QString plain = dir.file(QStringLiteral("damaged.db"));
  copyDatabaseFileConsistently(FileSystemPort::local(), db(), provider().paths().getWorkingDbPath(), plain);
  {
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() - 4096));
    f.write(QByteArray(4096, '\x5a'));
  }
  const QString damaged = dir.file(QStringLiteral("damaged.fidb"));
  FidbBundle().checkpoint(plain, damaged, provider().keys());
  ASSERT_FALSE(DataKeeper::checkBundle(FidbBundle(), damaged, *AppSession::current()->key(), folders.temporary()).sound);
  // Proven by the page, then checked by the keeper: then it changes.
  watched.swapPath = copy;
  watched.swapWith = bytesOf(damaged);
  watched.swapAfterChecks = 2;

  showNavigator(QStringLiteral("/settings/data-location"));
  auto* screen = qobject_cast<DataLocationScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  std::optional<bool> finished;
  QObject::connect(screen, &DataLocationScreen::restoreFinished, [&](bool ok) { finished = ok; });
  tap(screen->findChild<QPushButton*>(QStringLiteral("restoreBackup")));
  QPushButton* confirm = nullptr;
  ASSERT_TRUE(waitFor([&] { return (confirm = shown<QPushButton>(QStringLiteral("restoreConfirm"))) != nullptr; }));
  confirm->click();
  ASSERT_TRUE(waitFor([&] { return finished.has_value() || !snack().isEmpty(); }, 30000));
  EXPECT_EQ(finished, std::optional<bool>(true)) << snack().toStdString();

  EXPECT_EQ(watched.swapAfterChecks, 0) << "the page's proof and the keeper's check both ran";
  for (const QString& name : QStringList{QFileInfo(copy).fileName(), QFileInfo(bundlePath).fileName() + ".restoring"}) {
    const std::vector<QThread*> readers = watched.readersOf(name);
    EXPECT_FALSE(readers.empty()) << name.toStdString();
    for (QThread* t : readers) EXPECT_NE(t, QThread::currentThread()) << name.toStdString() << " read on the window's thread";
  }
  const DataKeeper::FileCheck inPlace =
      DataKeeper::checkBundle(FidbBundle(), bundlePath, *provider().keys().loadRawMasterKey(), folders.temporary());
  EXPECT_TRUE(inPlace.sound) << inPlace.problem.toStdString();
  EXPECT_EQ(merchantsInBundle(bundlePath), QStringList{"In the copy"});
  EXPECT_FALSE(QFile::exists(bundlePath + QStringLiteral(".restoring")));
  EXPECT_EQ(merchantsInBundle(bundlePath + QStringLiteral(".bak.2")),
            (QStringList{"In the copy", "Replaced by the restore"}));
}

}  // namespace
}  // namespace cw::test
