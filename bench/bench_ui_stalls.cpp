// How long the window's thread stops answering on the ten-year seed (see
// insights_seed.h): a 10 ms timer runs on it while the app unlocks into Home,
// opens each tab, saves an expense, a card charge and an account (with the
// checkpoint that follows) and a burst of expenses, makes a manual backup
// and restores it, takes the security upgrade to a recovery key, imports a
// bundle on the sync page and restores one from the lock screen's recovery
// sheet, opens the finance builder's duplicate review ("Review All") and a
// statement's plan review over 3,000 transactions, and unlocks a ten-year
// file of an earlier build for the first time. Each
// benchmark reports the longest gap between two ticks as `longest_gap_ms`
// (wall time) and `longest_gap_cpu_ms` (this thread's CPU time between the
// two ticks, what `make bench-check` holds to 100 ms: on a shared machine the
// wall gap also counts the waits for a core); its time is the whole job,
// worker included. The
// "OnTheWindowThread" ones run the same work the former way, for comparison.
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#if defined(Q_OS_LINUX)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "bench_main.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/file_system_port.h"
#include "core/database/sqlcipher_connection.h"
#include "core/security/recovery_key.h"
#include "core/security/secure_bytes.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/db_duplicate_review_step.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/bills/ui/bills_screen.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/expenses/ui/expenses_screen.h"
#include "features/export/auto_backup_service.h"
#include "features/export/backup_jobs.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/settings/local_backup_restore.h"
#include "features/settings/sync_import_proof.h"
#include "features/settings/ui/data_location_screen.h"
#include "features/settings/ui/sync_status_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/security/ui/security_settings_services.h"
#include "features/security/ui/security_upgrade_screen.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "features/shell/ui/app_shell.h"
#include "insights_seed.h"
#include "core/sync/sync_service.h"
#include "platform/biometric_support.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/launcher.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::bench;

namespace {

const QString kBackupPassword = QStringLiteral("stall bench password");

// This thread's CPU time in milliseconds.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The instructions of a benchmark's stalls, for a check that means the same
// on any machine. Outside Callgrind this does nothing. Under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --separate-threads=yes
// each gap between two ticks in which this thread worked (spent more than
// kWorkGapCpuMs of its CPU time) is dumped named
// "benchmark=<family>/<arg> gap action=<n>", n counting the measured actions
// of the run; a shorter gap longer than any before it is dumped as
// "... short gap action=<n>", and the counts of the other gaps (the probe's
// ticks while the thread waits) are dropped. An action's largest dump is its
// longest stall's instructions, and its gaps summed are what the thread
// worked for the whole action, however many turns that took (bench-check
// reads both, of the benchmark's action with the least).
class CountedStall {
 public:
  CountedStall(const benchmark::State& state, const char* family, int args = 0) {
    name_ = QByteArray("benchmark=") + family;
    for (int i = 0; i < args; ++i) name_ += '/' + QByteArray::number(qint64(state.range(i)));
    current() = this;
  }
  ~CountedStall() { current() = nullptr; }
  CountedStall(const CountedStall&) = delete;
  CountedStall& operator=(const CountedStall&) = delete;
  // A measured action begins.
  void beginAction() {
    ++actions_;
    const QByteArray action = " action=" + QByteArray::number(actions_);
    work_ = name_ + " gap" + action;
    short_ = name_ + " short gap" + action;
  }
  const char* workName() const { return work_.constData(); }
  const char* shortName() const { return short_.constData(); }
  // The benchmark running now (one at a time).
  static CountedStall*& current() {
    static CountedStall* counted = nullptr;
    return counted;
  }

 private:
  QByteArray name_;
  int actions_ = 0;
  QByteArray work_;
  QByteArray short_;
  const OwnCount own_;
};

// Under Callgrind a thread runs some 50 times slower: a gap with this much
// work there is a tenth of a millisecond at full speed, far more than a
// tick of the probe and a look at whether the action is done.
constexpr double kWorkGapCpuMs = 5;

// The longest wait between two ticks of a 10 ms timer on this thread, in
// wall time and in this thread's CPU time spent between the two ticks (on a
// shared machine the wall gap also holds the time the thread waited for a
// core).
class StallProbe {
 public:
  StallProbe() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.setTimerType(Qt::PreciseTimer);
  }
  void start() {
    longest_ = 0;
    longestCpu_ = 0;
    counted_ = RUNNING_ON_VALGRIND ? CountedStall::current() : nullptr;
    longestCounted_ = 0;
    if (counted_) {
      counted_->beginAction();
      CALLGRIND_START_INSTRUMENTATION;
      CALLGRIND_ZERO_STATS;
      CALLGRIND_TOGGLE_COLLECT;
    }
    clock_.start();
    last_ = 0;
    lastCpu_ = threadCpuMs();
    timer_.start(10);
  }
  // Milliseconds.
  qint64 stop() {
    tick();
    timer_.stop();
    if (counted_) {
      CALLGRIND_TOGGLE_COLLECT;
      CALLGRIND_STOP_INSTRUMENTATION;
      counted_ = nullptr;
    }
    return longest_;
  }
  double longestCpuMs() const { return longestCpu_; }
  // The longest CPU gap up to now, the one still open included (called
  // between two turns, so it splits none).
  double longestCpuUpToNowMs() {
    tick();
    return longestCpu_;
  }
  // The probe of the measurement running now (one at a time).
  static StallProbe*& current() {
    static StallProbe* probe = nullptr;
    return probe;
  }
  // What `phase` held when the longest CPU gap ended (-1: not watched).
  void watchPhase(const int* phase) { phase_ = phase; }
  int longestPhase() const { return longestPhase_; }

 private:
  void tick() {
    const qint64 now = clock_.elapsed();
    const double cpu = threadCpuMs();
    longest_ = std::max(longest_, now - last_);
    if (cpu - lastCpu_ > longestCpu_) {
      longestCpu_ = cpu - lastCpu_;
      longestPhase_ = phase_ ? *phase_ : -1;
    }
    if (counted_) {
      // The longest gap so far is always kept, so a run of short gaps still
      // leaves its longest counted.
      const double gap = cpu - lastCpu_;
      if (gap > kWorkGapCpuMs) {
        CALLGRIND_DUMP_STATS_AT(counted_->workName());
      } else if (gap >= longestCounted_) {
        CALLGRIND_DUMP_STATS_AT(counted_->shortName());
      } else {
        CALLGRIND_ZERO_STATS;
      }
      longestCounted_ = std::max(longestCounted_, gap);
    }
    last_ = now;
    // After a dump, so its own cost counts in no gap.
    lastCpu_ = counted_ ? threadCpuMs() : cpu;
  }
  CountedStall* counted_ = nullptr;
  double longestCounted_ = 0;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  double lastCpu_ = 0;
  double longestCpu_ = 0;
  const int* phase_ = nullptr;
  int longestPhase_ = -1;
};

struct Stall {
  qint64 wallMs = 0;
  double cpuMs = 0;
  int phase = -1;
  double actionCpuMs = 0;  // this thread's CPU time over the whole action
};

// Runs `action` from the event loop (so its time counts as a stall), then
// keeps the loop turning until `done` holds. `phase`, when given, names
// the step the longest gap falls in.
template <class A, class D>
Stall measureStall(A action, D done, int timeoutMs = 120'000, const int* phase = nullptr) {
  StallProbe probe;
  StallProbe::current() = &probe;
  probe.watchPhase(phase);
  probe.start();
  bool ran = false;
  QTimer::singleShot(0, [&] {
    action();
    ran = true;
  });
  // Callgrind runs the program some 50 times slower: the work gets as long.
  const qint64 limitMs = RUNNING_ON_VALGRIND ? qint64(timeoutMs) * 50 : timeoutMs;
  QElapsedTimer t;
  t.start();
  const double cpuBefore = threadCpuMs();
  // Asleep between events (the probe's ticks wake it at least every 10 ms):
  // a loop that spun would take a core from the workers and count its own
  // turns as the action's.
  while ((!ran || !done()) && t.elapsed() < limitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  const qint64 wall = probe.stop();
  StallProbe::current() = nullptr;
  return {wall, probe.longestCpuMs(), probe.longestPhase(), threadCpuMs() - cpuBefore};
}

// The machine's file system, counting the renames of a new bundle into place
// and the reads of the working file (each copy a checkpoint takes).
class BundleWriteCounter : public FileSystemPort {
 public:
  std::atomic<int> bundleWrites{0};
  std::atomic<int> workingReads{0};
  QString workingPath;  // set before the first checkpoint, read on workers after
  bool isFile(const QString& p) const override { return base().isFile(p); }
  bool isDir(const QString& p) const override { return base().isDir(p); }
  qint64 fileSize(const QString& p) const override { return base().fileSize(p); }
  qint64 lastModifiedMs(const QString& p) const override { return base().lastModifiedMs(p); }
  QStringList fileNames(const QString& d) const override { return base().fileNames(d); }
  void makeDirs(const QString& d) override { base().makeDirs(d); }
  std::unique_ptr<FileReadStream> openRead(const QString& p) override {
    if (p == workingPath) ++workingReads;
    return base().openRead(p);
  }
  std::unique_ptr<FileWriteStream> openWrite(const QString& p) override { return base().openWrite(p); }
  void rename(const QString& from, const QString& to) override {
    base().rename(from, to);
    if (to.endsWith(QLatin1String(".fidb"))) ++bundleWrites;
  }
  void renameReleasingInSteps(const QString& from, const QString& to) override {
    base().renameReleasingInSteps(from, to);
    if (to.endsWith(QLatin1String(".fidb"))) ++bundleWrites;
  }
  void remove(const QString& p) override { base().remove(p); }

 private:
  static FileSystemPort& base() { return FileSystemPort::local(); }
};

// A data folder holding a copy of the seed as the working file, with the
// app's provider (automatic backup wired as main does) on it.
// Whether `path` lies on a disk rather than in memory (tmpfs, ramfs).
bool onDisk(const QString& path) {
#if defined(Q_OS_LINUX)
  struct statfs fs {};
  if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) return false;
  return fs.f_type != TMPFS_MAGIC && fs.f_type != RAMFS_MAGIC;
#else
  Q_UNUSED(path);
  return true;
#endif
}

// The data folder's place: the temporary folder, or beside the program when
// that one is in memory, so the saves and checkpoints wait for a disk.
QString stallRootTemplate() {
  const QString name = QStringLiteral("/bench_ui_stalls-XXXXXX");
  return onDisk(QDir::tempPath()) ? QDir::tempPath() + name : QCoreApplication::applicationDirPath() + name;
}

struct StallEnv {
  QTemporaryDir root{stallRootTemplate()};
  RootedKnownFolders folders{root.path()};
  InMemorySecureStorage store;
  InMemoryPreferences prefs;
  BundleWriteCounter fs;
  std::unique_ptr<OnboardingProvider> provider;
  QString backupFile;

  StallEnv() {
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    OnboardingProvider::Options options;
    options.autoBackup = [this](const std::shared_ptr<AppDatabase>& db, const KeyBytes& key) {
      (void)AutoBackupService(provider->paths().getPrimaryDbDirectory(), folders, provider->keys())
          .start(*db, *key, qApp);
    };
    provider = std::make_unique<OnboardingProvider>(
        OnboardingProvider::Services{store, prefs, folders, fs}, std::move(options));
    const QString working = provider->paths().getWorkingDbPath();
    fs.workingPath = working;
    QDir().mkpath(QFileInfo(working).absolutePath());
    if (!QFile::copy(seeded().path(), working)) qFatal("cannot copy the seed");
    provider->keys().saveRawMasterKey(SecureBytes(QByteArray(32, 0x42)));
    backupFile = root.filePath(QStringLiteral("manual.cwbackup"));
    DashboardScreenServices s;
    s.hasWrappedMasterKey = [] { return true; };
    s.hasMasterPhraseSet = [] { return true; };
    s.checkModelHealth = [] { return std::optional<QString>(); };
    dashboardScreenServices() = std::move(s);
    registerAnalyticsScreen();
    registerBillsScreen();
    registerExpensesScreen();
    registerAccountsWorkspaceScreens();
    registerDashboardScreen(dashboardScreenServices());
    applyTheme(*qApp);
  }
  int autoBackups() const {
    return AutoBackupService(provider->paths().getPrimaryDbDirectory(), folders, provider->keys()).list().size();
  }
  void unlock() {
    if (AppSession::isUnlocked()) return;
    // As the lock screen unlocks: the balances' rows are read on its worker,
    // so the first balance of the shell does not read them on this thread.
    QFuture<std::optional<QString>> answer = provider->unlockWithKeyInBackground(provider->keys().loadRawMasterKey());
    pumpUntil([&] { return answer.isFinished(); });
    if (answer.result() || !AppSession::isUnlocked()) qFatal("unlock failed");
  }
  void lock() {
    bool locked = false;
    provider->keeper().closeSession().then(qApp, [&](bool) { locked = true; });
    pumpUntil([&] { return locked; });
  }
  void waitCheckpointIdle() {
    pumpUntil([&] { return !provider->keeper().isCheckpointRunning(); });
  }
  AppDatabase& db() { return AppSession::current()->database(); }
};

StallEnv& env() {
  static StallEnv e;
  return e;
}

// Removes the rows of the seed older than a year and compacts the file,
// then waits for the bundle to hold it, so no checkpoint of it falls into a
// measurement (once: the benchmarks share the data folder).
void keepLastYear(StallEnv& e) {
  static bool kept = false;
  if (kept) return;
  kept = true;
  AppDatabase& db = e.db();
  const qint64 since = nowMs() - 365 * kDay;
  const std::pair<const char*, const char*> dated[] = {
      {"expenses", "date"},           {"cc_charges", "charge_date"},         {"income_periods", "pay_date"},
      {"money_received", "received_date"}, {"net_worth_snapshots", "snapshot_date"}, {"bank_snapshots", "snapshot_date"},
      {"investment_snapshots", "snapshot_date"}, {"loan_payments", "payment_date"}, {"bank_transfers", "transfer_date"}};
  db.transaction([&] {
    for (const auto& [table, column] : dated)
      db.customStatement(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(QLatin1String(table), QLatin1String(column)),
                         {since}, {QString::fromLatin1(table)});
    db.customStatement(QStringLiteral("DELETE FROM transaction_tags WHERE transaction_type = 'expense' AND "
                                      "transaction_id NOT IN (SELECT id FROM expenses)"),
                       {}, {QStringLiteral("transaction_tags")});
  });
  db.customStatement(QStringLiteral("VACUUM"));
  bool held = false;
  e.provider->keeper().checkpointUntilHeld().then(qApp, [&](bool) { held = true; });
  pumpUntil([&] { return held; });
}

// Under Callgrind the stalls whose work is the file's (checkpoints, backups
// and restores, re-keys, imports, the unlocks that place a file) are counted
// on the seed's last year: the window's thread does the same there, and the
// workers' copies, proofs and rows of ten years under Callgrind took most of
// the check's time. The stalls that read the data on the window's thread
// (Home, the tabs, the reviews) keep the whole seed.
void countedOnLastYear(StallEnv& e) {
  if (!RUNNING_ON_VALGRIND) return;
  e.unlock();
  keepLastYear(e);
}

// Both gaps and the whole action of the worst iteration.
void report(benchmark::State& state, Stall gap) {
  auto& wall = state.counters["longest_gap_ms"];
  auto& cpu = state.counters["longest_gap_cpu_ms"];
  auto& action = state.counters["action_cpu_ms"];
  wall = std::max(double(wall), double(gap.wallMs));
  cpu = std::max(double(cpu), gap.cpuMs);
  action = std::max(double(action), gap.actionCpuMs);
}

// The lock screen's automatic unlock, as the program wires it (the
// provider's background unlock, then the "/dashboard" shell with Home), up to
// Home drawn with its data and the automatic backup written.
// `to_home_gap_cpu_ms` is the longest gap up to Home's first frame.
void BM_StallUnlockToHome(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallUnlockToHome");
  StallEnv& e = env();
  FakeBiometricSupport biometrics{false};
  PinEntryServices services = pinEntryServicesFor(*e.provider, e.store, biometrics, [] {});
  std::unique_ptr<AppShell> shell;
  QString routed;
  services.replaceWith = [&](const QString& route, const QVariant&) {
    routed = route;
    shell = std::make_unique<AppShell>();
    shell->resize(1280, 900);
    shell->show();
  };
  // The seed's user went through the onboarding.
  e.unlock();
  e.provider->markAllStepsComplete();
  for (auto _ : state) {
    state.PauseTiming();
    if (AppSession::isUnlocked()) {
      bool locked = false;
      e.provider->keeper().closeSession().then(qApp, [&](bool) { locked = true; });
      pumpUntil([&] { return locked; });
    }
    const int before = e.autoBackups();
    std::unique_ptr<PinEntryScreen> lock;
    bool painted = false;
    double toHomeCpu = 0;
    QElapsedTimer sinceListed;
    state.ResumeTiming();
    const Stall gap = measureStall(
        [&] {
          lock = std::make_unique<PinEntryScreen>(services);
          lock->resize(1280, 900);
          lock->show();
        },
        [&] {
          auto* home = shell ? qobject_cast<DashboardScreen*>(shell->tabPage(kTabHome)) : nullptr;
          if (!home || !home->configLoaded()) return false;
          if (!painted) {
            // Home's first frame with its data, in a turn of its own.
            benchmark::DoNotOptimize(shell->grab().cacheKey());
            painted = true;
            // Up to this frame: the lock screen, the unlock and Home's build
            // (what follows is Home's own work after its first frame).
            toHomeCpu = std::max(toHomeCpu, StallProbe::current()->longestCpuUpToNowMs());
            return false;
          }
          if (e.provider->keeper().isCheckpointRunning()) return false;
          // Listing the folder costs this thread time too: looked at now and then.
          if (sinceListed.isValid() && sinceListed.elapsed() < 100) return false;
          sinceListed.start();
          return e.autoBackups() > before;
        });
    report(state, gap);
    auto& toHome = state.counters["to_home_gap_cpu_ms"];
    toHome = std::max(double(toHome), toHomeCpu);
    state.PauseTiming();
    const bool reached = painted && routed == QLatin1String("/dashboard");
    const bool written = e.autoBackups() > before;
    shell.reset();
    lock.reset();
    if (!reached || !written) {
      state.SkipWithError(!reached ? "Home was not reached" : "no automatic backup was written");
      break;
    }
    state.ResumeTiming();
  }
}

// The automatic backup as it ran before: dump and seal on the window's
// thread (the comparison in the same run).
void BM_StallAutoBackupOnTheWindowThread(benchmark::State& state) {
  StallEnv& e = env();
  e.unlock();
  for (auto _ : state) {
    const Stall gap = measureStall(
        [&] {
          AutoBackupService(e.provider->paths().getPrimaryDbDirectory(), e.folders, e.provider->keys())
              .run(e.db(), *AppSession::current()->key());
        },
        [] { return true; });
    report(state, gap);
  }
}

void BM_StallOpenEachTab(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallOpenEachTab");
  StallEnv& e = env();
  e.unlock();
  // Each tab's own opening (this thread's CPU time), so a miss names its tab.
  std::array<double, kTabCount> perTab{};
  for (auto _ : state) {
    std::unique_ptr<AppShell> shell;
    int shown = -1;
    const Stall gap = measureStall(
        [&] {
          shell = std::make_unique<AppShell>();
          shell->resize(1280, 860);
          shell->show();
          shown = 0;
        },
        [&] {
          // One tab per turn, so each opening is its own stall.
          if (shown < 0 || shown >= kTabCount) return shown >= kTabCount;
          const double before = threadCpuMs();
          const int tab = shown++;
          shell->selectTab(tab);
          benchmark::DoNotOptimize(shell->grab().cacheKey());
          perTab[size_t(tab)] = std::max(perTab[size_t(tab)], threadCpuMs() - before);
          return false;
        },
        120'000, &shown);
    report(state, gap);
    // The tab shown when the longest gap ended (0: the shell with Home).
    state.counters["longest_gap_tab"] = std::max(0, gap.phase - 1);
  }
  for (int tab = 0; tab < kTabCount; ++tab)
    state.counters["tab" + std::to_string(tab) + "_open_cpu_ms"] = perTab[size_t(tab)];
}

// arg 0: an expense, 1: a card charge, 2: a bank account; each followed by
// the checkpoint the form starts.
void BM_StallSaveWithCheckpoint(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallSaveWithCheckpoint", 1);
  StallEnv& e = env();
  countedOnLastYear(e);
  e.unlock();
  e.waitCheckpointIdle();
  static int n = 0;  // the runs share the data folder
  for (auto _ : state) {
    const QString id = QStringLiteral("stall-%1-%2").arg(state.range(0)).arg(n++);
    const Stall gap = measureStall(
        [&] {
          AppDatabase& db = e.db();
          if (state.range(0) == 0) {
            auto x = ExpensesCompanion::insert(id, QStringLiteral("Stall"), 12.5, nowMs(), nowMs());
            x.bankAccountId = QStringLiteral("acct0");
            db.insert(x);
          } else if (state.range(0) == 1) {
            db.insert(CcChargesCompanion::insert(id, QStringLiteral("card0"), QStringLiteral("Stall"), 9.5, nowMs(),
                                                 nowMs()));
          } else {
            db.insert(BankAccountsCompanion::insert(id, QStringLiteral("Stall account"), nowMs()));
          }
          (void)e.provider->keeper().checkpoint();
        },
        [&] { return !e.provider->keeper().isCheckpointRunning(); });
    report(state, gap);
  }
}

// A burst of ten expenses saved as a batch entry makes them, one every
// 100 ms, each asking for the checkpoint as the forms do. arg 0: each save
// starts it at once (as before); arg 1: the saves' checkpoint runs once they
// pause (as the wiring asks now). `bundle_writes` counts the bundles the
// burst wrote, `working_copies` the copies of the working file taken for
// them, `burst_to_bundle_ms` the time from the first save until the bundle
// held the last one.
void BM_StallSaveBurst(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallSaveBurst", 1);
  constexpr int kSaves = 10;
  StallEnv& e = env();
  countedOnLastYear(e);
  e.unlock();
  e.waitCheckpointIdle();
  static int n = 0;  // the runs share the data folder
  for (auto _ : state) {
    const int writesBefore = e.fs.bundleWrites;
    const int readsBefore = e.fs.workingReads;
    int saved = 0;
    QTimer pace;
    pace.setInterval(100);
    QObject::connect(&pace, &QTimer::timeout, [&] {
      auto x = ExpensesCompanion::insert(QStringLiteral("burst-%1").arg(n++), QStringLiteral("Burst"), 4.5, nowMs(),
                                         nowMs());
      x.bankAccountId = QStringLiteral("acct0");
      e.db().insert(x);
      if (state.range(0) == 0) (void)e.provider->keeper().checkpoint();
      else e.provider->keeper().checkpointAfterSaves();
      if (++saved == kSaves) pace.stop();
    });
    QElapsedTimer sinceFirst;
    const Stall gap = measureStall(
        [&] {
          sinceFirst.start();
          pace.start();
        },
        [&] {
          return saved == kSaves && !e.provider->keeper().isCheckpointDeferred() && !e.provider->keeper().isCheckpointRunning() &&
                 e.provider->keeper().bundleHoldsWorkingFile();
        });
    report(state, gap);
    state.counters["bundle_writes"] = e.fs.bundleWrites - writesBefore;
    state.counters["working_copies"] = e.fs.workingReads - readsBefore;
    state.counters["burst_to_bundle_ms"] = double(sinceFirst.elapsed());
  }
}

// The process's CPU time in milliseconds (every thread: the checkpoint's
// workers included).
double processCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Turns the event loop until `done` holds, asleep between events (a loop
// that spins would add its own CPU time to the checkpoint's).
template <class D>
void sleepUntil(D done) {
  QEventLoop loop;
  QTimer check;
  check.setTimerType(Qt::PreciseTimer);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(1);
  if (!done()) loop.exec();
}

// One expense on `account`, saved now.
void saveExpense(AppDatabase& db, const QString& id, const char* account) {
  auto x = ExpensesCompanion::insert(id, QStringLiteral("Saved"), 3.5, nowMs(), nowMs());
  x.bankAccountId = QString::fromLatin1(account);
  db.insert(x);
}

// The keeper's checkpoint after one saved expense, from its start to the
// bundle in place (copy, proof of the copy, packing): its time is wall
// time, `cpu_ms` the process's CPU time over it.
void BM_CheckpointWall(benchmark::State& state) {
  StallEnv& e = env();
  e.unlock();
  e.waitCheckpointIdle();
  static int n = 0;  // the runs share the data folder
  double cpuTotal = 0;
  for (auto _ : state) {
    saveExpense(e.db(), QStringLiteral("wall-%1").arg(n++), "acct0");
    const double cpu = processCpuMs();
    QElapsedTimer t;
    t.start();
    (void)e.provider->keeper().checkpoint();
    sleepUntil([&] { return !e.provider->keeper().isCheckpointRunning(); });
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    cpuTotal += processCpuMs() - cpu;
    if (!e.provider->keeper().bundleHoldsWorkingFile()) state.SkipWithError("the bundle does not hold the save");
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpuTotal, benchmark::Counter::kAvgIterations);
}

// Saves landing while a checkpoint copies and packs: an expense every 5 ms
// on the window's thread from the checkpoint's start to its end (a copy
// taken while they land is taken again, so the last copies run beside the
// pack). `longest_save_ms` is the longest of them over every checkpoint
// (wall), `saves` how many. The data folder is on a disk (`on_disk`): there
// a save's commit waits in the file system's journal for the bundle's data
// written and not yet on the disk. `checkpoint_longest_save_ms` is the
// median over the checkpoints of the longest save of each (bench-check holds
// it to its line): a save the disk's other users held up falls in one
// checkpoint, a save the bundle holds up in each.
void BM_SavesDuringCheckpoint(benchmark::State& state) {
  StallEnv& e = env();
  e.unlock();
  e.waitCheckpointIdle();
  static int n = 0;  // the runs share the data folder
  double longest = 0;
  int saves = 0;
  std::vector<double> perCheckpoint;
  for (auto _ : state) {
    // Something for the checkpoint to take.
    saveExpense(e.db(), QStringLiteral("during-%1").arg(n++), "acct1");
    (void)e.provider->keeper().checkpoint();
    double longestHere = 0;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(5);
    QObject::connect(&pace, &QTimer::timeout, [&] {
      QElapsedTimer t;
      t.start();
      saveExpense(e.db(), QStringLiteral("during-%1").arg(n++), "acct1");
      longestHere = std::max(longestHere, double(t.nsecsElapsed()) / 1e6);
      ++saves;
    });
    pace.start();
    sleepUntil([&] { return !e.provider->keeper().isCheckpointRunning(); });
    pace.stop();
    longest = std::max(longest, longestHere);
    perCheckpoint.push_back(longestHere);
  }
  std::sort(perCheckpoint.begin(), perCheckpoint.end());
  state.counters["longest_save_ms"] = longest;
  state.counters["checkpoint_longest_save_ms"] = perCheckpoint.empty() ? 0.0 : perCheckpoint[perCheckpoint.size() / 2];
  state.counters["saves"] = saves;
  state.counters["on_disk"] = onDisk(e.root.path()) ? 1 : 0;
  // What the saves left for the next checkpoint.
  (void)e.provider->keeper().checkpoint();
  e.waitCheckpointIdle();
}

// An expense saved with the checkpoint packed on the window's thread, as
// before the packing moved to a worker (the comparison in the same run).
void BM_StallSaveWithCheckpointOnTheWindowThread(benchmark::State& state) {
  StallEnv& e = env();
  e.unlock();
  e.waitCheckpointIdle();
  static int n = 0;  // the runs share the data folder
  for (auto _ : state) {
    const QString id = QStringLiteral("stall-inline-%1").arg(n++);
    const Stall gap = measureStall(
        [&] {
          auto x = ExpensesCompanion::insert(id, QStringLiteral("Stall"), 12.5, nowMs(), nowMs());
          x.bankAccountId = QStringLiteral("acct0");
          e.db().insert(x);
          FidbBundle().checkpoint(e.provider->paths().getWorkingDbPath(), e.provider->paths().getLocalDbPath(),
                                  e.provider->keys());
        },
        [] { return true; });
    report(state, gap);
  }
}

BackupService benchBackupService() {
  BackupService::Options o;
  o.afterCommit = [] { (void)env().provider->keeper().checkpoint(); };
  return BackupService(env().folders, o);
}

void BM_StallManualBackup(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallManualBackup");
  StallEnv& e = env();
  e.unlock();
  countedOnLastYear(e);
  for (auto _ : state) {
    bool written = false;
    const Stall gap = measureStall(
        [&] {
          exportBackupInBackground(benchBackupService(), e.db(), kBackupPassword)
              .then(qApp, [&](const QByteArray& bytes) {
                QSaveFile file(e.backupFile);
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
                written = true;
              });
        },
        [&] { return written; });
    report(state, gap);
  }
}

// The unlocks that do not go through the PIN pad, each to its first balance
// (Home's figure, computed on the window's thread once the session is open):
// path 0 the recovery key's unlock (a forgotten PIN), path 1 the onboarding
// restore from a bundle, path 2 the lock screen's restore from the newest
// automatic backup (the recovery sheet's "Restore from auto-backup"). The
// reopen after a sync import or a file restore is the lock screen's unlock
// (BM_StallUnlockToHome). The seed is re-keyed once to the key a recovery key
// gives, with an automatic backup under it, so every path opens it for real.
// Counted on the seed's last year under Callgrind (countedOnLastYear).
void BM_StallUnlockPaths(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallUnlockPaths", 1);
  StallEnv& e = env();
  static QString recoveryKey;
  if (recoveryKey.isEmpty()) {
    e.unlock();
    countedOnLastYear(e);
    recoveryKey = generateRecoveryKey();
    const KeyBytes derived = e.provider->keys().deriveRecoveryKey(recoveryKey);
    e.db().executor().rekey(derived->toByteArray());
    AppSession::updateDerivedKey(copyOfKey(*derived));
    e.provider->keys().saveRawMasterKey(*derived);
    QString passphrase = recoveryKey;
    passphrase.remove(u'-');
    e.provider->keys().saveAutoBackupPassphrase(passphrase, *derived);
    AutoBackupService(e.provider->paths().getPrimaryDbDirectory(), e.folders, e.provider->keys())
        .run(e.db(), *derived);
    bool held = false;
    e.provider->keeper().checkpointUntilHeld().then(qApp, [&](bool) { held = true; });
    pumpUntil([&] { return held; });
  }
  const QString picked = e.root.filePath(QStringLiteral("picked.fidb"));
  for (auto _ : state) {
    state.PauseTiming();
    if (AppSession::isUnlocked()) e.lock();
    QFile::remove(picked);
    if (!QFile::copy(e.provider->paths().getLocalDbPath(), picked)) qFatal("cannot copy the bundle");
    bool answered = false;
    std::optional<QString> failure;
    double balance = 0;
    state.ResumeTiming();
    const Stall gap = measureStall(
        [&] {
          QFuture<std::optional<QString>> answer =
              state.range(0) == 0   ? e.provider->unlockWithRecoveryKeyInBackground(recoveryKey)
              : state.range(0) == 1 ? e.provider->restoreFromBackupInBackground(picked, recoveryKey)
                                    : e.provider->autoRestoreAndUnlockInBackground(recoveryKey);
          answer.then(qApp, [&](std::optional<QString> result) {
            failure = result;
            // The first balance, on the window's thread, as Home asks for it.
            if (!result) balance = balanceDao(e.db()).trueAvailableBalance();
            answered = true;
          });
        },
        [&] { return answered && !e.provider->keeper().isCheckpointRunning(); });
    report(state, gap);
    benchmark::DoNotOptimize(balance);
    if (failure) {
      state.SkipWithError(failure->toStdString().c_str());
      return;
    }
    state.counters["first_balance_table_loads"] = e.db().dao<BalanceLedger>().tableLoads();
    // The onboarding restore takes the unwrapped key away (a restored account
    // opens with its recovery key): the later benchmarks unlock with it.
    if (!e.provider->keys().hasRawMasterKey()) e.provider->keys().saveRawMasterKey(*AppSession::current()->key());
  }
}

void BM_StallRestore(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallRestore");
  StallEnv& e = env();
  countedOnLastYear(e);
  e.unlock();
  if (!QFile::exists(e.backupFile)) {
    state.SkipWithError("run BM_StallManualBackup first");
    return;
  }
  for (auto _ : state) {
    bool done = false;
    const Stall gap = measureStall(
        [&] {
          restoreBackupInBackground(benchBackupService(), AppSession::current()->databasePtr(), e.backupFile,
                                    kBackupPassword, std::nullopt, qApp)
              .then(qApp, [&](const RestoreResult&) { done = true; })
              .onFailed(qApp, [&] { done = true; });
        },
        [&] { return done && !e.provider->keeper().isCheckpointRunning(); });
    report(state, gap);
  }
}

// The security upgrade of an account without security, as its screen runs
// it: from the typed-back key to the PIN page, while "Upgrading security..."
// shows (the checkpoint under the old key, the recovery key's derivation, the
// re-key of the whole file and its proof, the wiring and the checkpoint under
// the new key). The stored key stays unwrapped (the PIN page is not passed),
// so every iteration upgrades again.
void BM_StallSecurityUpgrade(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallSecurityUpgrade");
  StallEnv& e = env();
  countedOnLastYear(e);
  e.unlock();
  e.waitCheckpointIdle();
  FakeBiometricSupport biometrics{false};
  InMemoryClipboard clipboard;
  SecuritySettingsServices services = securitySettingsServicesFor(*e.provider, e.store, biometrics, clipboard);
  services.closeScreen = [](QWidget*) {};
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_unique<SecurityUpgradeScreen>(services);
    screen->resize(1280, 900);
    screen->show();
    screen->button(QStringLiteral("upgradeWrittenDown"))->click();
    screen->verifyField()->setText(screen->recoveryKey().right(4));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QByteArray before = AppSession::current()->key()->toByteArray();
    state.ResumeTiming();
    const Stall gap = measureStall([&] { screen->button(QStringLiteral("upgradeVerifyContinue"))->click(); },
                                   [&] { return screen->phase() == SecurityUpgradeScreen::Phase::optionalPin; });
    report(state, gap);
    state.PauseTiming();
    const bool upgraded = screen->phase() == SecurityUpgradeScreen::Phase::optionalPin &&
                          AppSession::current()->key()->toByteArray() != before;
    screen.reset();
    e.waitCheckpointIdle();
    if (!upgraded) {
      state.SkipWithError("the upgrade did not reach the PIN page");
      break;
    }
    state.ResumeTiming();
  }
}

// A bundle of the seed, as another device would have exported it.
QString seedBundle() {
  StallEnv& e = env();
  const QString path = e.root.filePath(QStringLiteral("Coinwren_Backup_picked.fidb"));
  if (!QFile::exists(path)) {
    e.unlock();
    e.waitCheckpointIdle();
    FidbBundle().checkpoint(e.provider->paths().getWorkingDbPath(), path, e.provider->keys());
  }
  return path;
}

// The sync page as the wiring fills it.
SyncStatusServices syncServicesFor(StallEnv& e, FileDialogs& dialogs) {
  SyncStatusServices s;
  s.paths = &e.provider->paths();
  s.folders = &e.folders;
  s.fileDialogs = &dialogs;
  s.writeBundle = [&e](const QString& working, const QString& to) { FidbBundle().checkpoint(working, to, e.provider->keys()); };
  s.importFile = [&e](const QString& staged) { return QFuture<void>(e.provider->keeper().importWorkingFile(staged)); };
  s.endSession = [&e] { return e.provider->keeper().closeSession(); };
  return s;
}

// Settings › Sync › Import of a bundle of the seed as the page runs it, from
// the confirmation to the session's end: the picked bundle is proven on a
// worker, then the keeper copies the working file aside and the staged copy
// beside it on a worker, renames it in on the window's thread and
// checkpoints it. Ends the session: the next unlock extracts the bundle again.
void BM_StallSyncImport(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallSyncImport");
  StallEnv& e = env();
  countedOnLastYear(e);
  const QString picked = seedBundle();
  ScriptedFileDialogs dialogs;
  syncStatusServices() = syncServicesFor(e, dialogs);
  for (auto _ : state) {
    state.PauseTiming();
    e.unlock();
    e.waitCheckpointIdle();
    auto screen = std::make_unique<SyncStatusScreen>(false);
    screen->resize(1000, 800);
    screen->show();
    bool finished = false;
    QObject::connect(screen.get(), &SyncStatusScreen::importFinished, [&](bool ok) { finished = ok; });
    dialogs.answer(picked);
    state.ResumeTiming();
    const Stall gap = measureStall([&] { screen->import(); },
                                   [&] {
                                     // The user confirms as soon as asked.
                                     auto* confirm = screen->findChild<QPushButton*>(QStringLiteral("importConfirm"));
                                     if (confirm && confirm->isVisible()) confirm->click();
                                     return finished && !e.provider->keeper().isCheckpointRunning();
                                   });
    report(state, gap);
    state.counters["bundle_mb"] = double(QFileInfo(picked).size()) / 1048576.0;
    state.PauseTiming();
    screen.reset();
    if (!finished) {
      state.SkipWithError("the import did not finish");
      break;
    }
    state.ResumeTiming();
  }
  syncStatusServices() = {};
}

// The same import as it ran before: proven, staged and handed over on the
// window's thread (the comparison in the same run).
void BM_StallSyncImportOnTheWindowThread(benchmark::State& state) {
  StallEnv& e = env();
  const QString picked = seedBundle();
  for (auto _ : state) {
    state.PauseTiming();
    e.unlock();
    e.waitCheckpointIdle();
    bool done = false;
    state.ResumeTiming();
    const Stall gap = measureStall(
        [&] {
          const StagedSyncImport staged =
              stageSyncImport(picked, e.folders.temporary(), *AppSession::current()->key(), nowMs());
          // The safety copy and the placement as they ran here before.
          const QString working = e.provider->paths().getWorkingDbPath();
          copyDatabaseFileConsistently(FileSystemPort::local(), e.db(), working, working + QStringLiteral(".bak"));
          e.db().close();
          copyFileReplacing(FileSystemPort::local(), staged.path, working);
          e.provider->keeper().closeSession().then(qApp, [&](bool) { done = true; });
        },
        [&] { return done; });
    report(state, gap);
  }
}

// The lock screen's "Restore from backup file" with a bundle of the seed, as
// the recovery sheet runs it: read and copied on a worker, from the pick to
// the recovery-key step.
void BM_StallRestoreFromBackupFile(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallRestoreFromBackupFile");
  StallEnv& e = env();
  countedOnLastYear(e);
  const QString picked = seedBundle();
  ScriptedFileDialogs dialogs;
  RecordingLauncher launcher;
  for (auto _ : state) {
    state.PauseTiming();
    e.unlock();
    e.lock();
    QWidget lockScreen;
    lockScreen.resize(1000, 800);
    lockScreen.show();
    bool restored = false;
    PinRecoveryServices services = pinRecoveryServicesFor(*e.provider, dialogs, launcher);
    services.pushRoute = [&](const QString&) { restored = true; };
    ModalOverlay* overlay = PinRecoverySheet::show(&lockScreen, services, false, {}, {});
    pumpUntil([&] { return overlay->content()->isVisible(); });
    auto* button = overlay->findChild<QPushButton*>(QStringLiteral("recoveryRestoreFile"));
    dialogs.answer(picked);
    state.ResumeTiming();
    const Stall gap = measureStall([&] { button->click(); }, [&] { return restored; });
    report(state, gap);
    if (!restored) {
      state.SkipWithError("the restore did not finish");
      break;
    }
  }
}

// The same restore as it ran before, on the window's thread (the comparison
// in the same run).
void BM_StallRestoreFromBackupFileOnTheWindowThread(benchmark::State& state) {
  StallEnv& e = env();
  const QString picked = seedBundle();
  for (auto _ : state) {
    state.PauseTiming();
    e.unlock();
    e.lock();
    state.ResumeTiming();
    const Stall gap = measureStall(
        [&] {
          FileSystemPort& fs = e.provider->paths().fileSystem();
          DataKeeper::placePickedFile(fs, FidbBundle(fs), e.provider->paths().getWorkingDbPath(),
                                      e.provider->paths().getLocalDbPath(), picked);
        },
        [] { return true; });
    report(state, gap);
  }
}

// A `done` for measureStall: once `ready` holds, the window's first frame
// is drawn in a turn of its own, and the next turn ends the measurement.
template <class R>
auto afterFirstFrame(QWidget* window, R ready) {
  return [window, ready, painted = false]() mutable {
    if (!ready()) return false;
    if (painted) return true;
    benchmark::DoNotOptimize(window->grab().cacheKey());
    painted = true;
    return false;
  };
}

void closeWindow(benchmark::State& state, std::unique_ptr<QWidget>& window) {
  state.PauseTiming();
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  state.ResumeTiming();
}

// A plan of `rows` expenses and card charges mirroring the seed's latest
// ones (so each resembles a stored record, and their merchants are the
// ones the merchant map learned), named after the seed's accounts and cards.
ActionPlanResult planOfStoredRows(AppDatabase& db, int rows) {
  ActionPlanResult plan;
  plan.documentType = QStringLiteral("transaction_list");
  const QString sql = QStringLiteral(
      "SELECT * FROM ("
      "SELECT 'e' AS k, e.merchant AS merchant, e.amount AS amount, e.date AS d, a.name AS owner FROM expenses e "
      "JOIN bank_accounts a ON a.id = e.bank_account_id WHERE e.is_hidden = 0 "
      "UNION ALL SELECT 'c', c.merchant, c.amount, c.charge_date, k.name FROM cc_charges c "
      "JOIN credit_cards k ON k.id = c.card_id WHERE c.is_hidden = 0) ORDER BY d DESC LIMIT ?");
  for (const QueryRow& r : db.customSelect(sql, {rows})) {
    const QString date = QDateTime::fromMSecsSinceEpoch(r.integer("d")).date().toString(Qt::ISODate);
    if (r.text("k") == QLatin1String("e")) {
      auto e = std::make_shared<AddExpenseAction>();
      e->merchant = r.text("merchant");
      e->amount = r.real("amount");
      e->date = date;
      e->accountHint = r.text("owner");
      e->categoryHint = QStringLiteral("groceries");
      plan.actions.push_back(e);
    } else {
      auto c = std::make_shared<AddCcChargeAction>();
      c->merchant = r.text("merchant");
      c->amount = r.real("amount");
      c->date = date;
      c->cardHint = r.text("owner");
      c->categoryHint = QStringLiteral("dining");
      plan.actions.push_back(c);
    }
  }
  return plan;
}

// "Review All" in the finance builder over a plan of 3,000 transactions that
// all look like stored ones: the duplicate review opens with every
// candidate (up to its first frame); then "Skip All". arg: the rows.
void BM_StallBuilderDuplicateReview(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallBuilderDuplicateReview", 1);
  StallEnv& e = env();
  e.unlock();
  registerQueueStep(nullptr);
  registerDbDuplicateReviewStep();
  const ActionPlanResult plan = planOfStoredRows(e.db(), int(state.range(0)));
  {
    // The comparison alone (the part no view can spare), for reference.
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(db_duplicate_check::runCheck(e.db(), plan.actions).size());
    state.counters["check_ms"] = double(t.nsecsElapsed()) / 1e6;
  }
  double skipAll = 0;
  size_t candidates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<QWidget>();
    window->resize(1100, 860);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new FinanceBuilderScreen(e.db(), {.result = plan});
    layout->addWidget(host);
    window->show();
    pumpUntil([&] { return host->content() && host->content()->isVisible(); });
    auto* reviewAll = host->content()->findChild<QPushButton*>(QStringLiteral("queueContinue"));
    state.ResumeTiming();
    const Stall gap = measureStall([&] { reviewAll->click(); }, afterFirstFrame(window.get(), [&] {
                                     return host->shownStep() == SessionStep::dbDuplicateReview && host->content();
                                   }));
    report(state, gap);
    candidates = host->provider().session()->dbDuplicates.size();
    auto* skip = host->content()->findChild<QPushButton*>(QStringLiteral("skipAll"));
    // A figure of its own (skip_all_gap_cpu_ms), not counted as this stall.
    CountedStall* const review = std::exchange(CountedStall::current(), nullptr);
    const Stall skipGap = measureStall(
        [&] {
          skip->click();
          benchmark::DoNotOptimize(window->grab().cacheKey());
        },
        [] { return true; });
    CountedStall::current() = review;
    skipAll = std::max(skipAll, skipGap.cpuMs);
    closeWindow(state, window);
  }
  state.counters["candidates"] = double(candidates);
  state.counters["skip_all_gap_cpu_ms"] = skipAll;
}

// A statement's plan of 3,000 expenses and charges opening in the review
// (matching, the merchant map's categories, the rows) up to its first frame
// with the rows. arg: the rows.
void BM_StallActionPlanReview(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallActionPlanReview", 1);
  StallEnv& e = env();
  e.unlock();
  const ActionPlanResult plan = planOfStoredRows(e.db(), int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto* stack = new PageStack;
    std::unique_ptr<QWidget> window(stack);
    window->resize(900, 860);
    window->show();
    ActionPlanReviewScreen* screen = nullptr;
    state.ResumeTiming();
    const Stall gap = measureStall(
        [&] {
          screen = new ActionPlanReviewScreen(plan, stack);
          stack->pushPage(screen);
        },
        afterFirstFrame(window.get(), [&] { return screen && !screen->isLoading(); }));
    report(state, gap);
    closeWindow(state, window);
  }
  state.counters["rows"] = double(plan.actions.size());
}

// Data Location's "Restore from Backup" of a 50 MB copy kept beside the
// bundle, as the page runs it from the confirmation to "Restore complete":
// the copy's proof, the checkpoint, the session's end and the keeper's copy,
// check and rename. The bundle it replaced is put back after each run.
// 5 MB under Callgrind, where the seed is its last year.
qint64 bundleCopyBytes() { return qint64(RUNNING_ON_VALGRIND ? 5 : 50) << 20; }

// A copy of the seed grown to `bytes` (random pages, as encrypted data are),
// packed as the copy kept beside the bundle.
QString bundleCopyOfSize(StallEnv& e, qint64 bytes) {
  const QString copy = e.provider->paths().getLocalDbPath() + QStringLiteral(".bak");
  if (QFileInfo(copy).size() >= bytes) return copy;
  const QString plain = e.root.filePath(QStringLiteral("grown.db"));
  QFile::remove(plain);
  copyDatabaseFileConsistently(FileSystemPort::local(), e.db(), e.provider->paths().getWorkingDbPath(), plain);
  const qint64 missing = bytes - QFileInfo(plain).size();
  if (missing > 0) {
    std::unique_ptr<DatabaseExecutor> exec = openEncryptedDatabaseAtPath(AppSession::current()->key()->toByteArray(), plain);
    exec->connection().execute(QStringLiteral("CREATE TABLE bench_padding (b BLOB)"));
    exec->connection().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                              "INSERT INTO bench_padding SELECT randomblob(1048576) FROM n")
                                   .arg(missing / 1048576 + 1));
    exec->close();
  }
  FidbBundle().checkpoint(plain, copy, e.provider->keys());
  QFile::remove(plain);
  return copy;
}

void BM_StallDataLocationRestore(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallDataLocationRestore");
  StallEnv& e = env();
  countedOnLastYear(e);
  e.unlock();
  e.waitCheckpointIdle();
  const QString copy = bundleCopyOfSize(e, bundleCopyBytes());
  const QString bundlePath = e.provider->paths().getLocalDbPath();
  DataLocationServices s;
  s.paths = &e.provider->paths();
  s.secureStorage = &e.store;
  s.folders = &e.folders;
  s.fileSystem = &e.fs;
  s.checkpoint = [&e] { return e.provider->keeper().checkpointUntilHeld(); };
  s.endSession = [&e] { return e.provider->keeper().closeSession(); };
  s.replaceBundle = [&e](const QString& from, const SecureBytes& key) {
    return e.provider->keeper().replaceBundleWith(from, key);
  };
  dataLocationServices() = s;
  for (auto _ : state) {
    state.PauseTiming();
    e.unlock();
    e.waitCheckpointIdle();
    auto screen = std::make_unique<DataLocationScreen>();
    screen->resize(1000, 800);
    screen->show();
    std::optional<bool> restored;
    QObject::connect(screen.get(), &DataLocationScreen::restoreFinished, [&](bool ok) { restored = ok; });
    screen->restoreFromBackup();
    QPushButton* confirm = nullptr;
    pumpUntil([&] { return (confirm = screen->findChild<QPushButton*>(QStringLiteral("restoreConfirm"))) != nullptr; });
    state.ResumeTiming();
    const Stall gap = measureStall([&] { confirm->click(); }, [&] { return restored.has_value(); });
    report(state, gap);
    state.counters["bundle_copy_mb"] = double(QFileInfo(copy).size()) / 1048576.0;
    state.PauseTiming();
    screen.reset();
    if (restored != std::optional<bool>(true)) {
      state.SkipWithError("the restore did not finish");
      break;
    }
    // The bundle it replaced, kept aside under the last free name, goes back for the next run.
    QString kept;
    for (int n = 2; QFile::exists(bundlePath + QStringLiteral(".bak.%1").arg(n)); ++n)
      kept = bundlePath + QStringLiteral(".bak.%1").arg(n);
    QFile::remove(bundlePath);
    if (!QFile::rename(kept, bundlePath)) qFatal("cannot put the bundle back");
    state.ResumeTiming();
  }
  dataLocationServices() = {};
}

// The same proof and check of the copy as they ran before, on the window's
// thread (the comparison in the same run).
void BM_StallDataLocationRestoreOnTheWindowThread(benchmark::State& state) {
  StallEnv& e = env();
  e.unlock();
  e.waitCheckpointIdle();
  const QString copy = bundleCopyOfSize(e, bundleCopyBytes());
  const KeyBytes key = copyOfKey(*AppSession::current()->key());
  for (auto _ : state) {
    bool sound = false;
    const Stall gap = measureStall(
        [&] {
          LocalBackupRestore::proveCopy(copy, *key, e.folders, e.fs);
          sound = DataKeeper::checkBundle(FidbBundle(e.fs), copy, *key, e.folders.temporary()).sound;
        },
        [] { return true; });
    report(state, gap);
    if (!sound) state.SkipWithError("the copy did not check sound");
  }
}

// The seed as an earlier build stored it, before the placements were kept:
// a statement payment a month on every card, linked to the charges it paid
// (their paid amounts on the charges only), schema version 24. Made once.
const QString& olderTenYearFile() {
  static const QString path = [] {
    StallEnv& e = env();
    const QString out = e.root.filePath(QStringLiteral("older-ten-years.db"));
    if (!QFile::copy(seeded().path(), out)) qFatal("cannot copy the seed");
    const std::unique_ptr<SqlCipherConnection> raw =
        SqlCipherConnection::open(out, QByteArray(32, 0x42).toHex(), true);
    const QString month = QStringLiteral("CAST(charge_date / 2592000000 AS INTEGER)");
    raw->execute(QStringLiteral(
                     "INSERT INTO cc_payments (id, card_id, amount, payment_date, all_cleared, bank_payment_status, "
                     "last_modified) SELECT 'old-' || card_id || '-' || m, card_id, SUM(amount), (m + 1) * "
                     "2592000000, 1, 'confirmed', 1 FROM (SELECT card_id, %1 AS m, amount FROM cc_charges WHERE "
                     "status = 'paid' AND is_hidden = 0) GROUP BY card_id, m")
                     .arg(month));
    raw->execute(QStringLiteral("UPDATE cc_charges SET payment_id = 'old-' || card_id || '-' || %1, paid_amount = "
                                "amount WHERE status = 'paid' AND is_hidden = 0")
                     .arg(month));
    raw->execute(QStringLiteral("DROP TABLE IF EXISTS cc_payment_placements"));
    raw->execute(QStringLiteral("PRAGMA user_version = 24"));
    // Keyed as the store's master key is now: the security upgrade, earlier
    // in a whole run, re-keys the data.
    const KeyBytes current = e.provider->keys().loadRawMasterKey();
    if (current && current->toByteArray() != QByteArray(32, 0x42)) raw->rekey(current->toByteArray().toHex());
    raw->close();
    return out;
  }();
  return path;
}

// The first unlock after the update, as the lock screen runs it: the bundle
// holds the older ten-year file, no working file is there; up to the session
// open with every payment's placements carried over (and the checkpoint that
// follows). Its longest gap is what the window's thread waits.
void firstUnlockOfAnOlderFile(benchmark::State& state, bool onTheWindowThread) {
  StallEnv& e = env();
  const QString older = olderTenYearFile();
  const QString bundle = e.provider->paths().getLocalDbPath();
  const QString working = e.provider->paths().getWorkingDbPath();
  for (auto _ : state) {
    state.PauseTiming();
    if (AppSession::isUnlocked()) e.lock();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(working + QLatin1String(suffix));
    FidbBundle().checkpoint(older, bundle, e.provider->keys());
    std::optional<QString> failure;
    bool answered = false;
    state.ResumeTiming();
    const Stall gap = measureStall(
        [&] {
          if (onTheWindowThread) {
            failure = e.provider->unlockWithKey(e.provider->keys().loadRawMasterKey());
            answered = true;
            return;
          }
          e.provider->unlockWithKeyInBackground(e.provider->keys().loadRawMasterKey())
              .then(qApp, [&](std::optional<QString> result) {
                failure = result;
                answered = true;
              });
        },
        [&] { return answered && !e.provider->keeper().isCheckpointRunning(); });
    report(state, gap);
    if (failure || !AppSession::isUnlocked()) {
      state.SkipWithError(failure ? failure->toStdString().c_str() : "no session opened");
      return;
    }
    state.counters["placements"] =
        double(e.db().customSelect(QStringLiteral("SELECT COUNT(*) FROM cc_payment_placements")).front().at(0).toInteger());
  }
  // The later benchmarks' seed again.
  e.lock();
  QFile::remove(working);
  if (!QFile::copy(seeded().path(), working)) qFatal("cannot copy the seed");
}

void BM_StallFirstUnlockOfAnOlderFile(benchmark::State& state) {
  const CountedStall counted(state, "BM_StallFirstUnlockOfAnOlderFile");
  firstUnlockOfAnOlderFile(state, false);
}

// The same unlock as it ran before: the upgrade inside the open on the window's thread.
void BM_StallFirstUnlockOfAnOlderFileOnTheWindowThread(benchmark::State& state) {
  firstUnlockOfAnOlderFile(state, true);
}

}  // namespace

BENCHMARK(BM_StallUnlockToHome)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallUnlockPaths)->ArgName("path")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallAutoBackupOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallOpenEachTab)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallSaveWithCheckpoint)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StallSaveWithCheckpointOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckpointWall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SavesDuringCheckpoint)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StallSaveBurst)->ArgName("deferred")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallManualBackup)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallRestore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallSecurityUpgrade)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallSyncImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallSyncImportOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallRestoreFromBackupFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallRestoreFromBackupFileOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallBuilderDuplicateReview)->ArgName("rows")->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallActionPlanReview)->ArgName("rows")->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallDataLocationRestore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallDataLocationRestoreOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallFirstUnlockOfAnOlderFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallFirstUnlockOfAnOlderFileOnTheWindowThread)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv);
}
