/*
 * Fills the database one section at a time and hides the data again on a clear. There are two ways
 * in: runPlaylist steps through a list on the event loop and reports to a listener, while
 * seedFullDemo loops in a single blocking call; both do the work through generateSection. The
 * handle of a run and its queued timer callbacks share one SeedRun::State, whose `cancelled` flag
 * is checked before each step and around each report. The loan link comes after the sections,
 * since it looks up loans they insert, and the full demo then reconciles the bank snapshots with
 * the seeded movements.
 */
#include "features/settings/seed_data_service.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/system_categories.h"
#include "base/errors.h"
#include "features/settings/seed_bank_accounts.h"
#include "features/settings/seed_bank_transactions.h"
#include "features/settings/seed_cc_charges.h"
#include "features/settings/seed_credit_cards.h"
#include "features/settings/seed_foundation.h"
#include "features/settings/seed_income.h"
#include "features/settings/seed_investments.h"
#include "features/settings/seed_loans.h"
#include "features/settings/seed_recurring_bills.h"
#include "features/settings/seed_sample_names.h"
#include "features/settings/seed_savings.h"
#include "features/settings/seed_subscriptions.h"
#include "features/settings/seed_year_review.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

using S = SeedSection;

// Maps a section to its generator and passes on the generator's count. The ids must come from
// seedEnsureFoundation in the same transaction, as generateSection arranges.
int runGenerator(AppDatabase& db, SeedSection section, const SeedIds& ids) {
  switch (section) {
    case S::bankAccounts:
      return seedBankAccounts(db, ids);
    case S::creditCards:
      return seedCreditCards(db, ids);
    case S::income:
      return seedIncome(db, ids);
    case S::bankTransactions:
      return seedBankTransactions(db, ids);
    case S::loans:
      return seedLoans(db);
    case S::investments:
      return seedInvestments(db, ids);
    case S::savingsGoals:
      return seedSavings(db, ids);
    case S::subscriptions:
      return seedSubscriptions(db, ids);
    case S::recurringBills:
      return seedRecurringBills(db, ids);
    case S::ccCharges:
      return seedCcCharges(db, ids);
    case S::extendedHistory:
      return seedYearReview(db, ids);
  }
  // Reached only by a value outside the enumerators, since each case returns.
  throw StateError(QStringLiteral("Unknown seed section"));
}

// The tables the clear hides, in this order; categories keep their system rows.
constexpr const char* kClearedTables[] = {
    "bank_accounts",
    "bank_snapshots",
    "credit_cards",
    "cc_charges",
    "cc_payments",
    "cc_reward_rates",
    "expenses",
    "expense_splits",
    "income_periods",
    "paycheck_presets",
    "money_received",
    "loans",
    "loan_payments",
    "loans_given",
    "loan_given_payments",
    "investment_accounts",
    "investment_snapshots",
    "four_oh_one_k_contributions",
    "savings_entries",
    "finance_goals",
    "net_worth_snapshots",
    "subscriptions",
    "dismissed_subscription_suggestions",
    "recurring_bills",
    "recurring_bill_payments",
    "merchant_category_map",
    "bank_transfers",
    "tags",
    "transaction_tags",
    "categories",
};

}  // namespace

// Built on first use and kept for the life of the program, so the reference stays valid. A new
// section belongs here, in runGenerator and in kSeedSectionCount.
const std::vector<SeedSection>& allSeedSections() {
  static const std::vector<SeedSection> all = {
      S::bankAccounts, S::creditCards,  S::income,        S::bankTransactions, S::ccCharges,      S::loans,
      S::investments,  S::savingsGoals, S::subscriptions, S::recurringBills,   S::extendedHistory};
  return all;
}

// The sections of a playlist run in the order written here. Full Demo holds every section except
// extendedHistory. The first entry also serves as the fallback of seedPlaylist, so moving it
// changes that too.
const std::vector<std::pair<SeedPlaylist, SeedPlaylistDef>>& seedPlaylists() {
  static const std::vector<std::pair<SeedPlaylist, SeedPlaylistDef>> all = {
      {SeedPlaylist::basicStarter,
       {QStringLiteral("Basic Starter"),
        QStringLiteral("Bank account + first paycheck"),
        QStringLiteral("Minimal setup to explore the dashboard without noise. One bank account and a bi-weekly "
                       "paycheck -- nothing else."),
        QStringLiteral("rocket_launch"),
        0xFF42A5F5u,
        {S::bankAccounts, S::income}}},
      {SeedPlaylist::fullDemo,
       {QStringLiteral("Full Demo"),
        QStringLiteral("All features, 3.5 months of data"),
        QStringLiteral("Bank, CC, loans, investments, savings goals, subscriptions, and income. The most complete "
                       "test environment. Good for general QA of every screen."),
        QStringLiteral("dataset"),
        0xFF66BB6Au,
        {S::bankAccounts, S::creditCards, S::income, S::bankTransactions, S::ccCharges, S::loans, S::investments,
         S::savingsGoals, S::subscriptions, S::recurringBills}}},
      {SeedPlaylist::questShowcase,
       {QStringLiteral("Quest Showcase"),
        QStringLiteral("2-year history, Trophy Case, Year in Review"),
        QStringLiteral("Seeds 24 months of income, expenses, savings, and loan payments. Completes the Starter track "
                       "quests so the Trophy Case appears. Use to test Year in Review, FIRE number, and quest "
                       "trophies."),
        QStringLiteral("emoji_events"),
        0xFFFFB300u,
        {S::bankAccounts, S::extendedHistory}}},
      {SeedPlaylist::creditCardFocus,
       {QStringLiteral("Credit Card Focus"),
        QStringLiteral("CC charges, rewards, reconciliation"),
        QStringLiteral("4 credit cards with 74 charges, 13 payments, and 7 subscriptions. Tests reward tracking, CC "
                       "reconciliation flow, near-limit states, and subscription auto-linking."),
        QStringLiteral("credit_card"),
        0xFFFF7043u,
        {S::bankAccounts, S::creditCards, S::income, S::ccCharges, S::subscriptions}}},
      {SeedPlaylist::investmentFire,
       {QStringLiteral("Investment & FIRE"),
        QStringLiteral("Net worth growth and FIRE number"),
        QStringLiteral("2-year expense history, 401k and IRA accounts, and savings goals. Shows the FIRE number in "
                       "Analytics, investment growth charts, and net worth progression over time."),
        QStringLiteral("trending_up"),
        0xFFAB47BCu,
        {S::bankAccounts, S::income, S::investments, S::savingsGoals, S::extendedHistory}}},
      {SeedPlaylist::budgetDebt,
       {QStringLiteral("Budget & Debt"),
        QStringLiteral("Spending, True Available Balance, loan paydown"),
        QStringLiteral("Bank account, income, 68 bank expenses, and 2 loans with payment history. Tests budget "
                       "tracking, True Available Balance warnings, and the debt overview section in Analytics."),
        QStringLiteral("account_balance"),
        0xFF26A69Au,
        {S::bankAccounts, S::income, S::bankTransactions, S::loans, S::recurringBills}}},
  };
  return all;
}

// Searches the list in order; a value without an entry gets the first playlist instead of an
// error. The reference points into the static list and stays valid.
const SeedPlaylistDef& seedPlaylist(SeedPlaylist playlist) {
  for (const auto& [id, def] : seedPlaylists())
    if (id == playlist) return def;
  return seedPlaylists().front().second;
}

// Run state ------------------------------------------------------------------

struct SeedRun::State {
  // Not owned: the database has to outlive the run, or the run be cancelled before it goes.
  AppDatabase* db = nullptr;
  std::vector<SeedSection> sections;
  SeedRunListener listener;
  // Index of the section in work. It moves on only after `done` is reported, and equals
  // sections.size() once all have succeeded.
  size_t next = 0;
  bool cancelled = false;
  // Set by end() alone, so a run cancelled before its end stays unfinished.
  bool finished = false;
};

namespace {

// Sets the flag before the callback, so a listener that asks finished() inside onEnd gets true.
void end(const std::shared_ptr<SeedRun::State>& s) {
  s->finished = true;
  if (s->listener.onEnd) s->listener.onEnd();
}

// Tells the caller whether to go on. The flag is read again after the callback because the
// listener may cancel from within it. `next` must still point at a section here, so this can't be
// used once the list is through.
bool report(const std::shared_ptr<SeedRun::State>& s, SeedStepState state, const QString& message = {}) {
  if (s->cancelled) return false;
  const size_t i = s->next;
  if (s->listener.onEvent) s->listener.onEvent({static_cast<int>(i), s->sections[i], state, message});
  return !s->cancelled;
}

// Either section is enough: Budget & Debt has both and links, Basic Starter has neither and goes
// straight to the end.
bool needsLoanLink(const std::vector<SeedSection>& sections) {
  for (SeedSection s : sections)
    if (s == S::loans || s == S::bankTransactions) return true;
  return false;
}

// Declared ahead because generate queues step and step queues generate.
void step(const std::shared_ptr<SeedRun::State>& s);

// Each section runs on its own event-loop turn, so the listener's screen
// repaints between sections.
void scheduleSeedStep(const std::shared_ptr<SeedRun::State>& s, void (*fn)(const std::shared_ptr<SeedRun::State>&)) {
  // The lambda keeps its own reference to the state, so a queued step outlives the handle. The
  // flag is read when the timer fires, which drops a step that was queued before the cancel.
  QTimer::singleShot(0, [s, fn] {
    if (!s->cancelled) fn(s);
  });
}

// Runs the current section. On failure its transaction is undone, the error is reported and the
// run ends without the loan link; sections finished earlier stay in the database.
void generate(const std::shared_ptr<SeedRun::State>& s) {
  try {
    SeedDataService::generateSection(*s->db, s->sections[s->next]);
  } catch (const std::exception& e) {
    if (report(s, SeedStepState::error, errorMessage(e))) end(s);
    return;
  }
  // Has to come before the increment, as report() takes the section from `next`.
  if (!report(s, SeedStepState::done)) return;
  ++s->next;
  scheduleSeedStep(s, step);
}

// A failure here goes to onError rather than through report(), because `next` is already past the
// last section. The run still ends with onEnd, unless the listener cancelled in the meantime.
void link(const std::shared_ptr<SeedRun::State>& s) {
  try {
    SeedDataService::linkSeedLoanExpenses(*s->db);
  } catch (const std::exception& e) {
    if (s->cancelled) return;
    if (s->listener.onError) s->listener.onError(errorMessage(e));
  }
  if (!s->cancelled) end(s);
}

// With two sections the turns are: step(0), generate(0), step(1), generate(1), then a step that
// finds next = 2 and finishes. An empty list finishes on its first turn.
void step(const std::shared_ptr<SeedRun::State>& s) {
  if (s->next >= s->sections.size()) {
    if (needsLoanLink(s->sections)) {
      link(s);
    } else {
      end(s);
    }
    return;
  }
  // `running` goes out one turn before the work, so the screen can show it before the generator
  // blocks the loop.
  if (!report(s, SeedStepState::running)) return;
  scheduleSeedStep(s, generate);
}

}  // namespace

SeedRun::~SeedRun() { cancel(); }
// Only sets a flag; a section already being generated isn't interrupted.
void SeedRun::cancel() {
  if (state_) state_->cancelled = true;
}
bool SeedRun::finished() const { return state_ && state_->finished; }

// Service ----------------------------------------------------------------------

std::unique_ptr<SeedRun> SeedDataService::runPlaylist(AppDatabase& db, std::vector<SeedSection> sections,
                                                      SeedRunListener listener) {
  auto state = std::make_shared<SeedRun::State>();
  state->db = &db;
  state->sections = std::move(sections);
  state->listener = std::move(listener);
  // Queued rather than called, so the caller holds the handle before the first event arrives.
  scheduleSeedStep(state, step);
  return std::make_unique<SeedRun>(state);
}

// The foundation is checked before each section, so a section can run alone or after a clear; rows
// already there are found by name and reused.
int SeedDataService::generateSection(AppDatabase& db, SeedSection section) {
  return db.transaction([&] {
    const SeedIds ids = seedEnsureFoundation(db);
    return runGenerator(db, section, ids);
  });
}

// An empty result means success or a stop asked for by `afterSection`; only the caller's own
// callback tells them apart. A stop skips the link and the reconciling, and a stop or failure
// keeps the sections already committed.
std::optional<QString> SeedDataService::seedFullDemo(AppDatabase& db, const std::function<bool()>& afterSection) {
  try {
    for (SeedSection section : seedPlaylist(SeedPlaylist::fullDemo).sections) {
      generateSection(db, section);
      if (afterSection && !afterSection()) return std::nullopt;
    }
    linkSeedLoanExpenses(db);
    // Needs all sections in place, since it sums the movements they inserted.
    reconcileSeedSnapshots(db);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return std::nullopt;
}

void SeedDataService::reconcileSeedSnapshots(AppDatabase& db) {
  db.transaction([&] {
    for (const BankAccountWithSnapshot& account : bankAccountsDao(db).accountsWithSnapshots()) {
      std::vector<BankSnapshotEntry> history = bankAccountsDao(db).getSnapshotHistory(account.id);
      // Puts the oldest first, because each balance is built on the one before it.
      std::reverse(history.begin(), history.end());
      // Starts at 1: the first snapshot is the anchor and keeps its balance, and an account with
      // fewer than two is left alone.
      for (size_t i = 1; i < history.size(); ++i) {
        const BankSnapshotEntry& before = history[i - 1];
        BankSnapshotEntry& snapshot = history[i];
        // The movements from the earlier snapshot's time up to just before
        // this one's; an account outside the tab is raised by income only.
        const qint64 from = before.snapshotDate;
        // A movement at exactly this snapshot's time is left to the next interval, which starts
        // there, so it isn't counted twice.
        const qint64 to = snapshot.snapshotDate - 1;
        double balance = before.balance + incomeDao(db).getAccountIncomeSinceSnapshot(account.id, from, to);
        if (account.includeInTab)
          balance -= expensesDao(db).getAccountLinkedExpensesTotal(account.id, from, to) +
                     creditCardsDao(db).getCcPaymentsForAccount(account.id, from, to);
        // Rounds to cents and writes into `history` itself, so the next pass starts from the
        // corrected value. From 1000 with 500 income, 200 expenses and 50 card payments this gives
        // 1250, and the following snapshot builds on 1250.
        snapshot.balance = std::round(balance * 100.0) / 100.0;
        bankAccountsDao(db).updateBankSnapshot(snapshot.id, snapshot.snapshotDate, snapshot.balance);
      }
    }
  });
}

// Matches loans by the names in seed_names. If two visible loans share a name, the one read last
// wins.
void SeedDataService::linkSeedLoanExpenses(AppDatabase& db) {
  QHash<QString, QString> byName;
  for (const QueryRow& row : db.customSelect(QStringLiteral("SELECT id, name FROM loans WHERE is_hidden = 0")))
    byName.insert(row.text(QStringLiteral("name")), row.text(QStringLiteral("id")));
  const std::pair<QString, QString> pairs[] = {
      {QString::fromLatin1(seed_names::kCarLoanName), QString::fromLatin1(seed_names::kCarLoanMerchant)},
      {QString::fromLatin1(seed_names::kStudentLoanName), QString::fromLatin1(seed_names::kStudentLoanMerchant)},
      {QString::fromLatin1(seed_names::kPersonalLoanName), seed_names::personalLoanMerchant()},
  };
  for (const auto& [loan, merchant] : pairs) {
    const auto it = byName.constFind(loan);
    // A list without the loans section has nothing to link, which isn't an error.
    if (it == byName.constEnd()) continue;
    expensesDao(db).upsertMerchantCategory(merchant, QString::fromLatin1(category_id::kLoanPayments), *it,
                                           QStringLiteral("loan"));
  }
}

void SeedDataService::clearDatabase(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey) {
  // One timestamp for the whole clear, so all rows hidden by it carry the same hidden_at.
  const qint64 now = nowMs();
  // All or nothing: a clear that stops half-way would leave, say, charges
  // whose cards are gone.
  db.transaction([&] {
    for (const char* table : kClearedTables) {
      const QString name = QString::fromLatin1(table);
      // The table name is joined into the text because SQL can't bind an identifier; it comes from
      // the constant list above. Rows hidden earlier don't match and keep their old hidden_at.
      QString sql = QStringLiteral("UPDATE ") + name +
                    QStringLiteral(" SET is_hidden = 1, hidden_at = ?, last_modified = ? WHERE is_hidden = 0");
      if (name == QLatin1String("categories")) sql += QStringLiteral(" AND is_system = 0");
      db.customStatement(sql, {now, now}, {name});
    }
    // Quest rows are deleted, not hidden, and then seeded afresh within the same transaction.
    db.customStatement(QStringLiteral("DELETE FROM quest_state"), {}, {QStringLiteral("quest_state")});
    questDao(db).seedBaseQuests();
    questDao(db).seedTrackQuests();
  });
  // Comes after the transaction, so the quests are evaluated against the finished clear.
  QuestProvider::initializeOnAppLaunch(db, hasWrappedMasterKey);
}

// Two calls can differ by the time between them, and the local hour can shift when the span
// crosses a clock change.
qint64 SeedDataService::ms(int days) { return nowMs() - days * kDayMs; }

}  // namespace cw
