// Files the user picks, in the screens as the program opens them: each is
// read off the window's thread within its limit, and one that cannot be
// read, is empty, too large or not what it was picked as says why and never
// reaches the local model server. What a restore logs beside the backup is
// the owner's alone.
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "features/ai/ui/picked_document.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/documents/document_vault.h"
#include "features/documents/ui/add_document_screen.h"
#include "features/expenses/ui/batch_expense_launcher.h"
#include "features/expenses/ui/batch_expense_screen.h"
#include "features/export/backup_jobs.h"
#include "features/export/backup_service.h"
#include "features/export/ui/backup_screen.h"
#include "platform/gui/image_picker.h"
#include "platform/picked_file.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "support/file_modes.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cw::test {
namespace picked_files_wiring_test {

// Drives the program's real screens with each file dialog answered in advance and, where a model
// is involved, a loopback server that records what it was sent. Three tests offer unreadable or
// oversized files first, then a good one by the same route, so the lack of a request or a held
// file can't come from a route that never works. The pipe test swaps the file during the read, and
// the last test restores a sealed backup and checks its log's permissions. A dialog's answer has
// to be set before the tap or call that opens the dialog.
class PickedFilesWiring : public WiredAppTest {
 protected:
  // Replaces any file of that name in the test's directory and returns the full path. The file
  // closes as `f` goes out of scope, so its bytes are written out before the caller uses the path.
  // A failed open is recorded but does not stop the test.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // One byte past `limit`, without writing it all.
  QString fileOnePast(const QString& name, const QByteArray& start, qint64 limit) {
    // The real opening bytes stay in front, so size is the only ground for refusal. With a limit
    // of 1000, the file reports 1001 bytes.
    const QString path = writeFile(name, start);
    EXPECT_TRUE(QFile::resize(path, limit + 1));
    return path;
  }
};

TEST_F(PickedFilesWiring, ProcessStatementSendsNoFileItRefusesAndSaysWhy) {
  LoopbackHttpServer vision;
  answerVisionWith(vision, QStringLiteral(R"({"document_type":"unknown","actions":[]})"));
  appConfigDao(db()).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("3"));
  const QString statementTooLarge = "This file is larger than 25 MB. Add fewer pages or a screenshot instead.";
  // One refusal: the object name of the card to tap, the path its dialog returns, and the exact
  // message expected.
  struct Case {
    const char* tile;
    QString path;
    QString snack;
  };
  // The files are all written while this list is built, before the screen opens, so each needs its
  // own name or a later one would overwrite an earlier one. card.pdf, notes.png and notes.jpg hold
  // plain text, so a check of the extension alone would let them through.
  const std::vector<Case> cases = {
      {"sourcePdf", fileOnePast("huge.pdf", "%PDF-1.4", kMaxPickedDocumentBytes), statementTooLarge},
      {"sourcePdf", writeFile("empty.pdf", {}), "This file is empty. Choose the statement again or add a screenshot."},
      {"sourcePdf", writeFile("card.pdf", "date,amount\n"), "This file is not a PDF. Choose a PDF file or add a screenshot."},
      {"sourceScan", writeFile("notes.png", "date,amount\n"),
       "This file is not a picture that can be read. Choose a PNG or JPEG image, or a PDF."},
      // "Choose Image" goes through the program's picture picker.
      {"sourceImage", writeFile("notes.jpg", "date,amount\n"),
       "This file is not a picture that can be read. Choose a PNG or JPEG image."},
      {"sourceImage", fileOnePast("huge.png", pngOfSize(10, 10), QtImagePicker::kMaxPickedImageBytes),
       "This picture is larger than 25 MB. Choose a smaller one."},
  };
  showNavigator(QStringLiteral("/ai/process-statement"));
  auto* screen = qobject_cast<ProcessStatementScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitFor([&] { return screen->isLoaded(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // The scan card takes its answer as a list of files, the other cards as a single path.
    if (QLatin1String(c.tile) == QLatin1String("sourceScan"))
      dialogs.answerFiles({c.path});
    else
      dialogs.answer(c.path);
    tap(screen->findChild<CardFrame*>(QLatin1String(c.tile)));
    EXPECT_EQ(nextSnack(), c.snack);
    // A refusal has to leave the screen idle, ready for the next card.
    EXPECT_FALSE(screen->isBusy());
  }
  // Asked once after the loop, so a request from any of the six cases would show here.
  EXPECT_TRUE(vision.requests().empty()) << "no refused file is sent";

  // A picture picked through the same picker reaches the model.
  dialogs.answer(writeFile("shot.png", pngOfSize(40, 30)));
  tap(screen->findChild<CardFrame*>(QStringLiteral("sourceImage")));
  ASSERT_TRUE(waitFor([&] { return !vision.requests().empty(); }, 20000));
  EXPECT_EQ(vision.requests().front().path, "/api/generate");
  // The server is a local of this test, so the screen has to finish with the reply before it goes.
  ASSERT_TRUE(waitFor([&] { return !screen->isBusy(); }, 20000));
}

#if defined(Q_OS_UNIX)
// A picture swapped for a pipe nobody writes to, right as the picker opens
// it, is read as the picture it was: the worker never waits on the pipe.
TEST_F(PickedFilesWiring, AStatementPictureSwappedForAPipeAsItIsOpenedStillReachesTheModel) {
  LoopbackHttpServer vision;
  answerVisionWith(vision, QStringLiteral(R"({"document_type":"unknown","actions":[]})"));
  appConfigDao(db()).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("3"));
  showNavigator(QStringLiteral("/ai/process-statement"));
  auto* screen = qobject_cast<ProcessStatementScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitFor([&] { return screen->isLoaded(); }));
  const QByteArray png = pngOfSize(40, 30);
  const QString shot = writeFile("shot.png", png);
  const QString pipe = dir.file(QStringLiteral("swap.pipe"));
  // Runs once the picker has the file open. The rename puts the pipe under the picture's name,
  // while the open handle still refers to the picture. Code that opened the name again would block
  // until a writer came.
  setPickedFileOpenedHook([&](const QString& path) {
    if (path != shot || QFileInfo::exists(pipe)) return;
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(path).constData()), 0);
  });
  dialogs.answer(shot);
  tap(screen->findChild<CardFrame*>(QStringLiteral("sourceImage")));
  // Kept in a variable, not asserted at once, so that the cleanup below runs even when nothing was
  // sent.
  const bool sent = waitFor([&] { return !vision.requests().empty(); }, 10000);
  // The hook captures this test's locals by reference, so it is cleared before any check can end
  // the test.
  setPickedFileOpenedHook({});
  if (!sent) {
    // A reader stuck on the pipe is let go before the test fails.
    const int fd = ::open(QFile::encodeName(shot).constData(), O_WRONLY | O_NONBLOCK);
    // Opening and closing the write end gives a blocked reader its end of file. With no reader,
    // the non-blocking open fails and there is nothing to close.
    if (fd >= 0) ::close(fd);
  }
  ASSERT_TRUE(sent) << "the picture did not reach the model";
  EXPECT_TRUE(vision.requests().front().body.contains("\"images\"")) << "the picture went with the request";
  // Shows that the swap really took place; without it the test would pass even if the hook had
  // never run.
  EXPECT_FALSE(QFileInfo(shot).isFile()) << "the name was a pipe by then";
  ASSERT_TRUE(waitFor([&] { return !screen->isBusy(); }, 20000));
}
#endif

TEST_F(PickedFilesWiring, BatchCardChargesScanOnlyAReceiptPictureThatCanBeRead) {
  LoopbackHttpServer vision;
  answerVisionWith(vision, QStringLiteral(R"({"document_type":"receipt","records":[]})"));
  // The card has to exist before the batch screen opens on its id.
  db().insert(CreditCardsCompanion::insert(QStringLiteral("card"), QStringLiteral("Visa"), nowMs()));
  showNavigator(QStringLiteral("/dashboard"));
  openBatchExpenses(nav->topPage(), QStringLiteral("Visa"), std::nullopt, QStringLiteral("card"));
  pumpEvents();
  BatchExpenseScreen* batch = nullptr;
  ASSERT_TRUE(waitFor([&] { return (batch = nav->findChild<BatchExpenseScreen*>()) != nullptr; }));
  ASSERT_TRUE(batch->isCard());
  // The first file is a real picture but too large, the second is small but plain text, so each is
  // refused for one reason.
  for (const auto& [path, why] :
       {std::pair{fileOnePast("receipt.png", pngOfSize(10, 10), QtImagePicker::kMaxPickedImageBytes),
                  QString("This picture is larger than 25 MB. Choose a smaller one.")},
        std::pair{writeFile("receipt.txt", "total 4.50"),
                  QString("This file is not a picture that can be read. Choose a PNG or JPEG image.")}}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.answer(path);
    batch->openVisionScan();
    EXPECT_EQ(nextSnack(), why);
    EXPECT_FALSE(batch->isAiBusy());
  }
  EXPECT_TRUE(vision.requests().empty());
  // PNG bytes under a .jpg name: the contents decide, not the extension.
  dialogs.answer(writeFile("receipt.jpg", pngOfSize(60, 80)));
  batch->openVisionScan();
  ASSERT_TRUE(waitFor([&] { return !vision.requests().empty(); }, 20000));
  ASSERT_TRUE(waitFor([&] { return !batch->isAiBusy(); }, 20000));
}

TEST_F(PickedFilesWiring, TheVaultReadsAPickedFileNoFurtherThanItsLimit) {
  showNavigator(QStringLiteral("/documents/add"));
  auto* add = qobject_cast<AddDocumentScreen*>(nav->topPage());
  ASSERT_NE(add, nullptr);
  // /dev/zero never ends and reports a size of 0, so a size check before reading would pass it.
  // Only a limit on the bytes actually read stops it.
  const std::vector<QString> tooLarge = {
      fileOnePast("scan.pdf", "%PDF-1.4", kMaxVaultDocumentBytes),
#if defined(Q_OS_LINUX)
      QStringLiteral("/dev/zero"),  // tells no size
#endif
  };
  for (const QString& path : tooLarge) {
    SCOPED_TRACE(path.toStdString());
    dialogs.answer(path);
    add->pickFile();
    EXPECT_EQ(nextSnack(), "File is too large for the vault (limit 100 MB)");
    // A refused file must not stay on the form as the one to be saved.
    EXPECT_FALSE(add->hasFile());
  }
  dialogs.answer(writeFile("lease.pdf", "%PDF-1.4 lease"));
  add->pickFile();
  ASSERT_TRUE(waitFor([&] { return add->hasFile(); }));
  EXPECT_EQ(add->fileName(), QString("lease.pdf"));
}

TEST_F(PickedFilesWiring, ARestoreLogBesideTheBackupIsTheOwnersAlone) {
  // Row e1 has the amount 1.5 and can be restored; row e2 has "abc", which is no number. One good
  // and one bad row make the restore partial, which brings up the partial result dialog and an
  // error in the log.
  const QByteArray csv =
      "id,merchant,amount,category_id,date,notes,is_split,transfer_id,subscription_id,bank_account_id,cc_payment_id,"
      "cc_payment_batch_id,investment_account_id,currency,created_ts,bank_status,last_modified,is_hidden,hidden_at\n"
      "e1,Shop,1.5,,100,,0,,,,,,,USD,,,5,0,\n"
      "e2,Bad,abc,,100,,0,,,,,,,USD,,,5,0,\n";
  BackupService::Options o;
  o.keyDerivationIterations = 10;
  const QString backup =
      writeFile("rows.cwbackup", BackupService(folders, o).sealBackup({{QStringLiteral("expenses.csv"), false, csv}},
                                                                      QStringLiteral("backup pw")));
  const QString log = restoreLogPathFor(backup);
  // With this mask a new file asked for as 0666 becomes 0644, readable by everyone. The older log
  // therefore starts out open, and since truncating a file keeps its mode, merely writing over it
  // would fail the 0600 check.
  ScopedUmask mask(022);
  writeFile(QFileInfo(log).fileName(), "an older log");
  ASSERT_EQ(unixMode(log), 0644);

  appConfigDao(db()).setDeveloperMode(true);
  showNavigator(QStringLiteral("/settings/backup"));
  auto* screen = qobject_cast<BackupScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  dialogs.answer(backup);
  screen->pickFile();
  ASSERT_TRUE(waitFor([&] { return screen->pickedPath().has_value(); }));
  auto* password = nav->findChild<QObject*>(QStringLiteral("backupRestorePassword"));
  ASSERT_NE(password, nullptr);
  // The named object may be the line edit itself or a widget that holds one.
  auto* edit = qobject_cast<QLineEdit*>(password) ? qobject_cast<QLineEdit*>(password) : password->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("backup pw"));
  screen->onRestore();
  // The restore goes no further until the wipe is confirmed, and the partial result dialog comes
  // up later, so each button is waited for in turn.
  QPushButton* wipe = nullptr;
  ASSERT_TRUE(waitFor([&] { return (wipe = shown<QPushButton>(QStringLiteral("restoreConfirmWipe"))) != nullptr; }));
  wipe->click();
  ASSERT_TRUE(waitFor([&] { return shown<QPushButton>(QStringLiteral("partialRestoreOk")) != nullptr; }, 20000));
  QFile written(log);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The older log's text has no "ERROR" in it, so finding the word proves that this restore wrote
  // the file.
  EXPECT_TRUE(written.readAll().contains("ERROR"));
  EXPECT_EQ(unixMode(log), 0600);
  shown<QPushButton>(QStringLiteral("partialRestoreOk"))->click();
  // The result dialog is dismissed first, then the restore is waited out so that it does not run
  // on into the teardown.
  ASSERT_TRUE(waitFor([&] { return !screen->restoring(); }, 20000));
  ASSERT_TRUE(waitCheckpoint());
}

}  // namespace picked_files_wiring_test
}  // namespace cw::test
