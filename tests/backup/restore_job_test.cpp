/*
 * Runs whole restores through the background job on encrypted file databases and compares full
 * table dumps from before and after. One test restores a good file and records from the callbacks
 * which thread they ran on and what state the window's connection was in; the other gives a wrong
 * password and expects the rows untouched. Both register the database with AppSession before
 * starting the job, then turn the event loop until the future finishes, since progress and
 * completion need that loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QThread>

#include "backup_fixture.h"
#include "core/security/secure_bytes.h"
#include "features/export/backup_jobs.h"

namespace cw::test {
namespace {

const QString kRestorePassword = QStringLiteral("restore job pass");

// A restore of a file database imports on a worker's own connection: the
// window's thread keeps turning (progress arrives while the import runs, its
// connection never inside the import's transaction), then it sees every
// restored row, its live queries hear of the change and the checkpoint runs
// there.
TEST_F(BackupTest, RestoreOfAFileDatabaseImportsOnAWorkerWithProgress) {
  std::shared_ptr<AppDatabase> db = openDb("restore.db");
  fillEveryTable(*db, 3);
  // A portal's trust is never restored.
  db->customStatement(QStringLiteral("UPDATE financial_institutions SET is_portal_trusted = 0"), {},
                      {QStringLiteral("financial_institutions")});
  // Taken after the trust flag is cleared; a dump from before it would differ from the restored
  // rows in that column.
  const QMap<QString, QStringList> expected = allDumped(*db);
  const QString file = dir.file("job.cwbackup");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(service().exportBackup(*db, kRestorePassword));
  }
  // Rows the restore must remove.
  db->customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                                     "last_modified) VALUES ('later', 'Later', '#111111', '#222222', 1)"),
                      {}, {QStringLiteral("financial_institutions")});
  // Proves that the dump sees the added row. Otherwise the comparison at the end could pass
  // without a restore having removed anything.
  ASSERT_NE(allDumped(*db), expected);
  AppSession::initialize(db, std::make_shared<SecureBytes>(testKey(0x11)));

  int changes = 0;
  Subscription watch = db->watchChanges({QStringLiteral("expenses")}, [&] { ++changes; });
  // Lets notices of the earlier writes arrive first, so that the count taken next is a baseline
  // and a later rise belongs to the restore.
  QCoreApplication::processEvents();
  const int changesBefore = changes;

  QThread* const main = QThread::currentThread();
  QThread* checkpointThread = nullptr;
  BackupService::Options o;
  o.keyDerivationIterations = 10;
  o.afterCommit = [&] { checkpointThread = QThread::currentThread(); };
  const BackupService restoring(folders, o);

  QObject context;
  // Declared before it is assigned because the progress callback captures it by reference and asks
  // whether it has finished.
  QFuture<RestoreResult> job;
  int lastDone = -1, lastTotal = -1, whileRunning = 0;
  bool progressOffMain = false, mainInTransaction = false;
  job = restoreBackupInBackground(restoring, db, file, kRestorePassword, std::nullopt, &context,
                                  [&](int done, int total) {
                                    if (QThread::currentThread() != main) progressOffMain = true;
                                    // The last report, where done equals total, is not counted:
                                    // only reports that arrive with work still left show that this
                                    // thread kept turning during the import.
                                    if (done < total && !job.isFinished()) {
                                      ++whileRunning;
                                      mainInTransaction = mainInTransaction || db->inTransaction();
                                    }
                                    lastDone = done;
                                    lastTotal = total;
                                  });
  while (!job.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // One more turn delivers what was still queued when the future finished, before the results and
  // change counts are read.
  QCoreApplication::processEvents();

  ASSERT_EQ(job.resultCount(), 1);
  EXPECT_EQ(job.result().errorCount, 0);
  EXPECT_FALSE(job.result().laterStepFailure.has_value());
  const QMap<QString, QStringList> actual = allDumped(*db);
  // Compared table by table, so a failure names the table that differs.
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
  // Stays 0 if the import blocks this thread, as no report could then arrive before the end.
  EXPECT_GT(whileRunning, 0);
  EXPECT_FALSE(progressOffMain);
  EXPECT_FALSE(mainInTransaction);
  EXPECT_GT(lastTotal, 0);
  EXPECT_EQ(lastDone, lastTotal);
  EXPECT_EQ(checkpointThread, main);
  EXPECT_GT(changes, changesBefore);
}

// A refused file changes nothing and the job reports why.
TEST_F(BackupTest, RestoreJobWithTheWrongPasswordLeavesTheRows) {
  std::shared_ptr<AppDatabase> db = openDb("refused.db");
  fillEveryTable(*db, 4);
  const QMap<QString, QStringList> before = allDumped(*db);
  const QString file = dir.file("refused.cwbackup");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(service().exportBackup(*db, kRestorePassword));
  }
  AppSession::initialize(db, std::make_shared<SecureBytes>(testKey(0x11)));
  QObject context;
  QFuture<RestoreResult> job =
      restoreBackupInBackground(service(), db, file, QStringLiteral("wrong"), std::nullopt, &context);
  while (!job.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The worker's exception is kept in the future and thrown again here by result(), on the test's
  // own thread.
  EXPECT_THROW(job.result(), BackupFormatError);
  EXPECT_EQ(allDumped(*db), before);
}

}  // namespace
}  // namespace cw::test
