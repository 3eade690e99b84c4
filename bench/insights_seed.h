// A seeded ten-year history shared by the insight benchmarks: ~100,000
// expenses, 20,000 card charges, 5,000 paychecks, 15 bank accounts and 15
// cards with monthly snapshots, and savings goals: three on the busiest bank
// account, one over all goal accounts, a manual one with 500 entries and an
// investment one with ten years of monthly check-ins, bi-weekly payroll
// contributions and a withdrawal every five months. Beyond those: tags on a
// fifth of the expenses, daily net-worth points, loans with payments, more
// investment accounts, recurring bills, subscriptions and category budgets.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw::bench {

// Builds an encrypted database of made-up history and a plain copy of it, and keeps both open.
// Seeded's constructor either copies the pair from a cache folder or has make() write them, then
// opens both files again. make() inserts accounts and money flows, then calls seedGoals() and
// seedLaterReads() in the same transaction, and these build on the rows laid down before them.
// Dates are laid out between start and end, which are taken from the clock for a new seed and from
// the cache for a copied one.
constexpr int kExpenses = 100'000;
constexpr int kCharges = 20'000;
constexpr int kIncome = 5'000;
constexpr int kAccounts = 15;
// Milliseconds in 24 hours. Being 64-bit, it widens the products it takes part in: 3650 * kDay is
// 315,360,000,000, far past a 32-bit int.
constexpr qint64 kDay = 86'400'000;
constexpr int kGoalEntries = 500;
inline const char* const kBusiestAccount = "acct0";  // one more expense than the others

// Members are destroyed in reverse order, so both databases close before dir removes the folder
// their files are in. Order matters at the start too: end must be set before start, which is
// worked out from it.
struct Seeded {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  qint64 end = QDateTime::currentMSecsSinceEpoch();
  qint64 start = end - 3650 * kDay;

  // With CW_BENCH_SEED_CACHE naming a folder, the seed is made once there
  // (the first program makes it while the others wait) and copied by every
  // later program: bench-check's runs under Callgrind would spend most of
  // their time making it.
  Seeded() {
    const QString cache = qEnvironmentVariable("CW_BENCH_SEED_CACHE");
    std::optional<QLockFile> lock;
    if (!cache.isEmpty()) {
      QDir().mkpath(cache);
      lock.emplace(cache + QStringLiteral("/seed.lock"));
      // With 0, a lock's age alone does not make it stale. Under the default of 30 seconds a
      // waiting program could take the lock from one that is still seeding.
      lock->setStaleLockTime(0);
      if (!lock->lock()) qFatal("cannot lock the seed's cache");
    }
    // copyFrom() runs under the lock, so of several programs starting on an empty folder the first
    // finds nothing, makes the seed and stores it, and the rest then copy it.
    if (cache.isEmpty() || !copyFrom(cache)) {
      make();
      if (!cache.isEmpty()) copyTo(cache);
    }
    lock.reset();
    // Open both again as the app would, so the checks made at open see the data.
    db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), dir.filePath("bench.db")));
    db->ensureOpen();
    plain = std::make_unique<AppDatabase>(DatabaseExecutor::unencrypted(dir.filePath("plain.db")));
    plain->ensureOpen();
  }
  // Returns false when the folder holds no finished seed, which sends the constructor to make().
  // Once seed.moments splits into two parts, a database that cannot be copied ends the program
  // instead.
  bool copyFrom(const QString& cache) {
    QFile moments(cache + QStringLiteral("/seed.moments"));
    if (!moments.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> both = moments.readAll().split(' ');
    if (both.size() != 2) return false;
    for (const char* name : {"bench.db", "plain.db"})
      if (!QFile::copy(cache + u'/' + QLatin1String(name), dir.filePath(QLatin1String(name))))
        qFatal("cannot copy the cached seed");
    // The rows' dates were laid out from the moments of the program that made the seed, so those
    // replace this object's own and keep start and end in step with the data.
    start = both[0].toLongLong();
    end = both[1].toLongLong();
    return true;
  }
  void copyTo(const QString& cache) {
    for (const char* name : {"bench.db", "plain.db"}) {
      QFile::remove(cache + u'/' + QLatin1String(name));
      if (!QFile::copy(dir.filePath(QLatin1String(name)), cache + u'/' + QLatin1String(name)))
        qFatal("cannot cache the seed");
    }
    // Written last: its presence says the files are whole.
    QSaveFile moments(cache + QStringLiteral("/seed.moments"));
    // commit() puts the file in place under its final name in one step, so a half-written one is
    // not found there.
    if (!moments.open(QIODevice::WriteOnly) || moments.write(QByteArray::number(start) + ' ' + QByteArray::number(end)) < 0 ||
        !moments.commit())
      qFatal("cannot cache the seed");
  }
  void make() {
    db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), dir.filePath("bench.db")));
    db->ensureOpen();
    db->transaction([&] {
      for (int a = 0; a < kAccounts; ++a) {
        const QString id = QStringLiteral("acct%1").arg(a);
        db->insert(BankAccountsCompanion::insert(id, QStringLiteral("Account %1").arg(a), end));
        db->insert(CreditCardsCompanion::insert(QStringLiteral("card%1").arg(a), QStringLiteral("Card %1").arg(a), end));
        for (int m = 0; m < 120; ++m)
          db->insert(BankSnapshotsCompanion::insert(QStringLiteral("%1-s%2").arg(id).arg(m), id, 1000 + m,
                                                    start + m * 30 * kDay, end));
      }
      const char* cats[] = {"groceries", "dining", "utilities", "transport", "shopping", "health"};
      for (int i = 0; i < kExpenses; ++i) {
        auto e = ExpensesCompanion::insert(QStringLiteral("e%1").arg(i), QStringLiteral("Merchant %1").arg(i % 300),
                                           5 + (i % 97), start + qint64(i) * (3650 * kDay / kExpenses), end);
        // The accounts take turns. 100,000 over 15 leaves 10 over, so acct0 to acct9 get 6,667 of
        // these expenses each and the other five 6,666.
        e.bankAccountId = QStringLiteral("acct%1").arg(i % kAccounts);
        e.categoryId = QString::fromLatin1(cats[i % 6]);
        db->insert(e);
      }
      for (int i = 0; i < kCharges; ++i) {
        // Charges are 4 h 22 min 48 s apart, so the 45-day limit below falls between i = 19,753,
        // the last one paid, and i = 19,754, the first of 246 billed.
        auto c = CcChargesCompanion::insert(QStringLiteral("c%1").arg(i), QStringLiteral("card%1").arg(i % kAccounts),
                                            QStringLiteral("Store %1").arg(i % 100), 3 + (i % 51),
                                            start + qint64(i) * (3650 * kDay / kCharges), end);
        // Settled long ago, as in any real history; the last weeks are still open.
        c.status = start + qint64(i) * (3650 * kDay / kCharges) < end - 45 * kDay ? QStringLiteral("paid")
                                                                                   : QStringLiteral("billed");
        c.categoryId = QString::fromLatin1(cats[i % 6]);
        db->insert(c);
      }
      for (int i = 0; i < kIncome; ++i) {
        auto p = IncomePeriodsCompanion::insert(QStringLiteral("i%1").arg(i), 2500, 2000, QStringLiteral("salary"),
                                                start + qint64(i) * (3650 * kDay / kIncome), end);
        p.bankAccountId = QStringLiteral("acct%1").arg(i % kAccounts);
        db->insert(p);
      }
      seedGoals();
      seedLaterReads();
    });
    // A plain copy, to show what encryption costs on the same SQL.
    const QString plainPath = dir.filePath("plain.db");
    // Doubling the quotes keeps a folder path with an apostrophe inside the SQL string.
    db->customStatement(QStringLiteral("ATTACH DATABASE '%1' AS plaintext KEY ''").arg(QString(plainPath).replace(u'\'', QStringLiteral("''"))));
    db->customSelect(QStringLiteral("SELECT sqlcipher_export('plaintext')"));
    // sqlcipher_export copies schema and rows but not user_version, so without this the copy would
    // say 0 rather than the version its schema has.
    db->customStatement(QStringLiteral("PRAGMA plaintext.user_version = %1").arg(AppDatabase::kSchemaVersion));
    db->customStatement(QStringLiteral("DETACH DATABASE plaintext"));
    // Closes the database before its file is copied to the cache or opened again by the
    // constructor.
    db.reset();
  }
  void seedGoals() {
    const QString busiest = QString::fromLatin1(kBusiestAccount);
    db->customStatement(QStringLiteral("UPDATE bank_accounts SET is_goal_account = 1 WHERE id = ?"), {busiest},
                        {QStringLiteral("bank_accounts")});
    auto goal = [&](const QString& id, double target, std::optional<QString> account, const QString& kind, int prio) {
      auto g = FinanceGoalsCompanion::insert(id, QStringLiteral("Goal %1").arg(id), target, end);
      g.goalAccountId = account;
      g.goalAccountKind = kind;
      g.goalPriority = qint64(prio);
      g.targetDate = std::optional<qint64>(end + 400 * kDay);
      db->insert(g);
    };
    for (int i = 0; i < 3; ++i) goal(QStringLiteral("goal-bank%1").arg(i), 5000, busiest, QStringLiteral("bank"), i);
    goal(QStringLiteral("goal-all"), 20000, QStringLiteral("__sag_all__"), QStringLiteral("bank"), 0);
    goal(QStringLiteral("goal-manual"), 10000, std::nullopt, QStringLiteral("bank"), 0);
    goal(QStringLiteral("goal-invest"), 100000, QStringLiteral("inv0"), QStringLiteral("investment"), 0);
    auto transfer = RecurringBillsCompanion::insert(QStringLiteral("sched-goal"), QStringLiteral("To savings"), 250, 5,
                                                    QStringLiteral("transfer"), end, end);
    transfer.type = QStringLiteral("transfer");
    transfer.fromAccountId = QStringLiteral("acct1");
    transfer.toAccountId = busiest;
    db->insert(transfer);
    // One entry every 7.3 days; i % 5 == 0 makes 100 of the 500 go out, the first among them, with
    // amounts from 20 to 49.
    for (int i = 0; i < kGoalEntries; ++i) {
      auto e = SavingsEntriesCompanion::insert(QStringLiteral("entry%1").arg(i), 20 + i % 30,
                                               i % 5 == 0 ? QStringLiteral("out") : QStringLiteral("in"), busiest,
                                               start + qint64(i) * (3650 * kDay / kGoalEntries), end);
      e.goalId = QStringLiteral("goal-manual");
      db->insert(e);
    }
    db->insert(InvestmentAccountsCompanion::insert(QStringLiteral("inv0"), QStringLiteral("Brokerage"), end));
    for (int m = 0; m < 120; ++m)
      db->insert(InvestmentSnapshotsCompanion::insert(QStringLiteral("inv0-s%1").arg(m), QStringLiteral("inv0"),
                                                      10000 + 500 * m, start + m * 30 * kDay, end));
    // The last p, 260, falls on day 3,640; one more would land on day 3,654, after end.
    for (int p = 0; p < 261; ++p) {
      const qint64 date = start + qint64(p) * 14 * kDay;
      const char* parts[] = {"My contribution", "Employer match"};
      for (int k = 0; k < 2; ++k) {
        auto e = ExpensesCompanion::insert(QStringLiteral("payroll%1-%2").arg(p).arg(k), QStringLiteral("Payroll"),
                                           k == 0 ? 200 : 100, date, end);
        e.investmentAccountId = QStringLiteral("inv0");
        e.notes = QString::fromLatin1(parts[k]);
        e.createdTs = std::optional<qint64>(date);
        db->insert(e);
      }
    }
    // A withdrawal about every five months.
    for (int w = 0; w < 24; ++w) {
      // 152 * w + 3 is odd, while inv0's contributions and snapshots fall on multiples of 14 and
      // 30 days, so a withdrawal never shares its day with either. The last is on day 3,499.
      auto r = MoneyReceivedCompanion::insert(QStringLiteral("inv0-w%1").arg(w), QStringLiteral("Investment Withdrawal"),
                                              300 + 25 * w, start + qint64(w) * 152 * kDay + 3 * kDay, end);
      r.investmentAccountId = QStringLiteral("inv0");
      r.sourceType = QStringLiteral("investment_withdrawal");
      db->insert(r);
    }
  }
  // What the analytics, home and quest reads need beyond the money flows:
  // tags on a fifth of the expenses, a net-worth point for every day, loans
  // with monthly payments, more investment accounts with snapshots, recurring
  // bills with payments, subscriptions and category budgets.
  void seedLaterReads() {
    // Uses the tags the opened database already holds and adds none. Sorting by id fixes which
    // expense gets which tag for a given set; with no visible tag the loop below does nothing.
    QStringList tagIds;
    for (const QueryRow& r : db->customSelect(QStringLiteral("SELECT id FROM tags WHERE is_hidden = 0 ORDER BY id")))
      tagIds << r.text(QStringLiteral("id"));
    // i / 5 counts the tagged expenses 0, 1, 2 and on, so the tags take turns; plain i moves in
    // fives and with ten tags would reach only two of them. The ids must match those make() gave
    // its expenses.
    for (int i = 0; !tagIds.isEmpty() && i < kExpenses; i += 5)
      db->insert(TransactionTagsCompanion::insert(QStringLiteral("tt%1").arg(i), QStringLiteral("e%1").arg(i),
                                                  QStringLiteral("expense"), tagIds[(i / 5) % tagIds.size()], end,
                                                  end));
    for (int d = 0; d < 3650; ++d) {
      auto n = NetWorthSnapshotsCompanion::insert(QStringLiteral("nw%1").arg(d), start + qint64(d) * kDay,
                                                  20000 + 10.0 * d, 15000 + 5.0 * d, end);
      n.investmentTotal = 10000 + 8.0 * d;
      // 1.0 makes the halving a floating-point one: d = 3 gives 4998.5, and the last day, d =
      // 3649, ends at 3175.5.
      n.loanTotal = 5000 - 1.0 * d / 2;
      db->insert(n);
    }
    for (int l = 0; l < 3; ++l) {
      const QString id = QStringLiteral("seed-loan%1").arg(l);
      db->insert(LoansCompanion::insert(id, QStringLiteral("Loan %1").arg(l), 20000, 20000 - 4000.0 * (l + 1), end));
      for (int m = 0; m < 120; ++m)
        db->insert(LoanPaymentsCompanion::insert(QStringLiteral("%1-p%2").arg(id).arg(m), id, 250,
                                                 start + qint64(m) * 30 * kDay, end));
    }
    // Starts at 1 because seedGoals() has already inserted inv0.
    for (int a = 1; a < 3; ++a) {
      const QString id = QStringLiteral("inv%1").arg(a);
      db->insert(InvestmentAccountsCompanion::insert(id, QStringLiteral("Retirement %1").arg(a), end));
      for (int m = 0; m < 120; ++m)
        db->insert(InvestmentSnapshotsCompanion::insert(QStringLiteral("%1-s%2").arg(id).arg(m), id, 5000 + 300 * m,
                                                        start + m * 30 * kDay, end));
    }
    for (int b = 0; b < 10; ++b) {
      // The prefix keeps these ids apart from bill0, bill1 and on, which seedSchedule() can add to
      // the same database.
      const QString id = QStringLiteral("seed-bill%1").arg(b);
      db->insert(RecurringBillsCompanion::insert(id, QStringLiteral("Bill %1").arg(b), 40 + 10 * b, 1 + 2 * b,
                                                 QStringLiteral("bank"), end, end));
      for (int m = 0; m < 120; ++m)
        db->insert(RecurringBillPaymentsCompanion::insert(QStringLiteral("%1-p%2").arg(id).arg(m), id, 40 + 10 * b,
                                                          start + qint64(m) * 30 * kDay,
                                                          start + qint64(m) * 30 * kDay, end));
    }
    for (int k = 0; k < 12; ++k) {
      auto sub = SubscriptionsCompanion::insert(QStringLiteral("seed-sub%1").arg(k), QStringLiteral("Service %1").arg(k),
                                                4.99 + k, end);
      sub.billingDay = qint64(1 + k * 2);
      sub.linkedCardId = QStringLiteral("card%1").arg(k % kAccounts);
      db->insert(sub);
    }
    const char* budgeted[] = {"groceries", "dining", "utilities", "transport", "shopping", "health"};
    for (int c = 0; c < 6; ++c) {
      auto cat = CategoriesCompanion::insert(QString::fromLatin1(budgeted[c]), QString::fromLatin1(budgeted[c]), end);
      cat.budgetAmount = std::optional<double>(300.0 + 50 * c);
      // A category that is already there keeps its row and the budget set here is dropped; the
      // update below then gives it 250 if it has none and is not in the income group.
      db->insert(cat, InsertMode::InsertOrIgnore);
    }
    // COALESCE matters for rows with no group: NULL <> 'income' is not true in SQL, so without it
    // they would be left out.
    db->customStatement(QStringLiteral("UPDATE categories SET budget_amount = 250 WHERE budget_amount IS NULL AND "
                                       "COALESCE(budget_group, '') <> 'income'"),
                        {}, {QStringLiteral("categories")});
  }
  QString path() const { return dir.filePath("bench.db"); }
  // 0: the encrypted database, 1: its plain copy.
  AppDatabase& of(int variant) { return variant == 0 ? *db : *plain; }
  std::unique_ptr<AppDatabase> plain;
};

inline Seeded& seeded() {
  // Built on the first call and kept to the program's end, so the benchmarks of one program share
  // the same databases and see each other's changes.
  static Seeded s;
  return s;
}

}  // namespace cw::bench
