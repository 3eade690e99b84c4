#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/quests/quest_provider.h"
#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// The sample-data sections, each filled by one generator.
enum class SeedSection {
  bankAccounts,
  creditCards,
  income,
  bankTransactions,
  ccCharges,
  loans,
  investments,
  savingsGoals,
  subscriptions,
  recurringBills,
  extendedHistory,
};
inline constexpr int kSeedSectionCount = 11;
const std::vector<SeedSection>& allSeedSections();

enum class SeedStepState { running, done, error };

struct SeedProgressEvent {
  int index = 0;  // position in the list being run
  SeedSection section = SeedSection::bankAccounts;
  SeedStepState state = SeedStepState::running;
  QString message;  // only with error

  bool operator==(const SeedProgressEvent&) const = default;
};

enum class SeedPlaylist { basicStarter, fullDemo, questShowcase, creditCardFocus, investmentFire, budgetDebt };

struct SeedPlaylistDef {
  QString name;
  QString tagline;
  QString description;
  QString icon;       // Material icon name, outlined style
  quint32 color = 0;  // 0xAARRGGBB
  std::vector<SeedSection> sections;
};

// Every playlist in display order.
const std::vector<std::pair<SeedPlaylist, SeedPlaylistDef>>& seedPlaylists();
const SeedPlaylistDef& seedPlaylist(SeedPlaylist playlist);

// Listener of a running list of sections. After an error event, or after a
// failure of the loan link (onError), the run ends; onEnd comes last.
struct SeedRunListener {
  std::function<void(const SeedProgressEvent&)> onEvent;
  std::function<void(const QString&)> onError;
  std::function<void()> onEnd;
};

// A running list of sections. Cancelling (or dropping the handle) stops the
// run at its next report; nothing is reported after that. A handle without
// state (a test's scripted run) cancels nothing.
class SeedRun {
 public:
  struct State;
  explicit SeedRun(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~SeedRun();
  SeedRun(const SeedRun&) = delete;
  SeedRun& operator=(const SeedRun&) = delete;
  void cancel();
  bool finished() const;

 private:
  std::shared_ptr<State> state_;
};

// Fills a database with sample data and clears it again. Stateless: every
// operation takes the database it works on, so the settings screen and the
// demo session share it.
class SeedDataService {
 public:
  SeedDataService() = delete;

  // Runs the sections one after the other on the event loop, one step per
  // turn, reporting (running, done | error) for each. After the last one,
  // lists holding loans or bank transactions link the sample loan merchants.
  [[nodiscard]] static std::unique_ptr<SeedRun> runPlaylist(AppDatabase& db, std::vector<SeedSection> sections,
                                                            SeedRunListener listener);

  // The foundation and then the section's generator, in one transaction, so
  // a failed section leaves nothing behind. Returns the generator's count.
  static int generateSection(AppDatabase& db, SeedSection section);

  // Hides every visible user record (system categories stay), resets the
  // quests and re-evaluates them against the now empty data.
  static void clearDatabase(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey);

  // Learns the sample loan merchants as payments of their loans.
  static void linkSeedLoanExpenses(AppDatabase& db);

  // Sets every bank snapshot after an account's first to the balance before
  // it plus the movements seeded between them, as the estimated balance
  // counts them, so the demo's recorded balances agree with its movements.
  static void reconcileSeedSnapshots(AppDatabase& db);

  // The demo household: every section of the full demo playlist, each in
  // its own transaction, then the loan links and the snapshots reconciled
  // with the movements. `afterSection` is asked after each section whether
  // to go on. Returns the first failure's text.
  static std::optional<QString> seedFullDemo(AppDatabase& db, const std::function<bool()>& afterSection);

  // Now minus `days` whole 24-hour periods, in epoch ms; reads the clock
  // on every call.
  static qint64 ms(int days);
};

}  // namespace cw
