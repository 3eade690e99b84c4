#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

class AppDatabase;

// Creates every table of allSchemaEntities, the indexes and the first-run
// seeds. Runs inside the transaction that also stores the version.
void createSchema(AppDatabase& db);
// Brings a database stored at version `from` up to the current schema. Every
// step applies only below its own version and is safe to run again.
void upgradeSchema(AppDatabase& db, int from, int to);
// Indexes the analytics and ledger reads need, created at every open when
// missing; they are not part of the versioned schema.
void ensureQueryIndexes(AppDatabase& db);
// Measures the indexes whose statistics the planner relies on again (the
// open does so only when they have none); run after the open, when the
// window has drawn.
void refreshIndexStatistics(AppDatabase& db);

// A file stored at an older schema brought up to the current one under
// `key`, with nothing else open on it (the unlock's worker, before the
// session opens the file, so the window never waits on an upgrade). True
// when it was older and is now current; false when it is current or new, or
// does not open under the key (the open that follows says what it meets).
// Never throws.
bool upgradeFileInPlace(const QByteArray& key, const QString& path) noexcept;

// Puts rows stored before the system category rules into line with them.
void backfillSystemCategories(AppDatabase& db);
// Mirrors loan payments as expenses and given-loan repayments as money
// received, linking an existing hand-entered expense where exactly one matches.
void backfillLoanTransactions(AppDatabase& db);

}  // namespace cw
