/*
 * Runs the document and dispute DAOs against a real encrypted database in a temporary folder, with
 * the clock overridden. The document tests push attachments through insert, read and soft delete,
 * then check the outcome twice: through the DAO, and through raw row counts or the files on disk.
 * The dispute test moves the clock between status changes to see which timestamps and resolution
 * fields each change touches. Each test gets its own key, database file and session, so no rows
 * carry over.
 */
#include <QDir>
#include <QFile>

#include "core/app_session.h"
#include "core/database/daos/disputes_dao.h"
#include "core/database/daos/documents_dao.h"
#include "core/database/migrations.h"
#include "core/security/attachment_cipher.h"
#include "core/security/crypto.h"
#include "platform/known_folders.h"
#include "plans_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class DocumentsTest : public ::testing::Test {
 protected:
  // Declaration order matters: folders is built from dir.path(), so dir must come first. Members
  // are destroyed in reverse, so the directory outlives what points into it.
  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 6, 1, 12)};
  RootedKnownFolders folders{dir.path()};

  void SetUp() override {
    KeyBytes master = crypto::randomKey();
    // The same random key opens the database and goes into the session, which must exist before
    // db() or dao() is called.
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  void TearDown() override { AppSession::clear(); }
  AppDatabase& db() { return AppSession::current()->database(); }
  // Builds a new DAO per call, so whatever a later call sees comes from the database or the
  // folder, not from a kept object.
  DocumentsDao dao() { return DocumentsDao(db(), folders); }
  // Takes the first column of the first row, so the query must return at least one row; COUNT(*)
  // does so even on an empty table.
  qint64 count(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
  QString encPath(const QString& id) { return attachmentFilePath(folders.applicationSupport(), id); }
  static QByteArray content(qint64 n) { return QByteArray(static_cast<int>(n), 'x'); }
};

}  // namespace

TEST_F(DocumentsTest, SizeDecidesBlobOrFileAndBothReadBack) {
  // The switch is at 5 * 1024 * 1024 = 5,242,880 bytes: one byte less is stored as a blob, exactly
  // that size goes to a file.
  const QString small = dao().insertAttachment(content(5'242'879), "exp1", "expense", "a.pdf", "application/pdf");
  const QString large = dao().insertAttachment(content(5'242'880), "exp1", "expense", "b.png", "image/png");
  const auto s = dao().getDocument(small);
  const auto l = dao().getDocument(large);
  EXPECT_EQ(s->storageLocation, "db_blob");
  EXPECT_EQ(l->storageLocation, "file");
  EXPECT_EQ(l->fileExtension, ".png");
  EXPECT_EQ(l->byteSize, 5'242'880);
  EXPECT_EQ(l->encryptionIv->size(), 12);
  EXPECT_FALSE(QFile::exists(encPath(small)));
  ASSERT_TRUE(QFile::exists(encPath(large)));
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_blobs"), 1);
  EXPECT_EQ(dao().readAttachment(small), content(5'242'879));
  EXPECT_EQ(dao().readAttachment(large), content(5'242'880));
  // The lookup takes type then id, the reverse of the insert's order.
  EXPECT_EQ(dao().linksForTransaction("expense", "exp1").size(), 2u);
}

TEST_F(DocumentsTest, LimitAndTypeAreRefusedBeforeAnythingIsWritten) {
  // The limit is inclusive: 25 * 1024 * 1024 = 26,214,400 bytes is accepted and one byte more is
  // refused.
  EXPECT_NO_THROW(dao().insertAttachment(content(26'214'400), "e", "expense", "max.pdf", "application/pdf"));
  try {
    dao().insertAttachment(content(26'214'401), "e", "expense", "big.pdf", "application/pdf");
    FAIL();
  } catch (const DomainException& e) {
    EXPECT_EQ(e.message(), "File exceeds 25 MB limit");
  }
  try {
    dao().insertAttachment("x", "e", "expense", "a.gif", "image/gif");
    FAIL();
  } catch (const DomainException& e) {
    EXPECT_EQ(e.message(), "File type not supported");
  }
  // The single row belongs to max.pdf; neither refused insert added one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_files"), 1);
}

TEST_F(DocumentsTest, AFailedRowWriteRemovesTheEncryptedFile) {
  // The trigger makes the row insert itself fail, so the large attachment tests file cleanup and
  // the small one tests that no blob or link row stays behind.
  db().customStatement("CREATE TRIGGER no_docs BEFORE INSERT ON document_files BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_ANY_THROW(dao().insertAttachment(content(5'242'880), "e", "expense", "b.pdf", "application/pdf"));
  EXPECT_TRUE(QDir(folders.applicationSupport() + "/attachments").entryList(QDir::Files).isEmpty());
  EXPECT_ANY_THROW(dao().insertAttachment("small", "e", "expense", "a.pdf", "application/pdf"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_blobs"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM transaction_document_links"), 0);
}

TEST_F(DocumentsTest, ReadErrorsAndTheOldPlainFormat) {
  // The inner catch checks the message, then rethrows so that EXPECT_THROW still sees the
  // exception type.
  EXPECT_THROW(
      try { dao().readAttachment("nope"); } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Document not found");
        throw;
      },
      StateError);
  const QString id = dao().insertAttachment("hello", "e", "expense", "a.txt", "text/plain");
  // Only the blob row goes; the document row remains, so the read gets past the "Document not
  // found" case.
  db().customStatement("DELETE FROM document_blobs");
  EXPECT_THROW(
      try { dao().readAttachment(id); } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Blob not found");
        throw;
      },
      StateError);

  // A stand-alone document that was never completed reads from the old folder.
  const QString old = dao().insertDocument({.documentType = "tax", .fileExtension = ".pdf", .fileName = "w2.pdf",
                                            .fileSize = 5, .mimeType = "application/pdf"});
  // QFile::open does not create missing parent folders.
  QDir().mkpath(folders.applicationSupport() + "/documents");
  const QString plainPath = legacyDocumentPath(folders.applicationSupport(), old);
  QFile f(plainPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("plain");
  // Closing flushes the buffered bytes, so the read below finds the whole content.
  f.close();
  EXPECT_EQ(dao().readAttachment(old), "plain");

  // Deleting it hides the rows and removes the plain file.
  dao().softDeleteDocument(old);
  EXPECT_FALSE(QFile::exists(plainPath));
  EXPECT_THROW(dao().readAttachment(old), StateError);
}

TEST_F(DocumentsTest, DeleteHidesLinksBlobAndRowButKeepsEncryptedFiles) {
  const QString large = dao().insertAttachment(content(5'242'880), "e", "expense", "b.pdf", "application/pdf");
  const QString small = dao().insertAttachment("s", "e", "expense", "a.pdf", "application/pdf");
  dao().softDeleteDocument(large);
  dao().softDeleteDocument(small);
  // Unlike the plain file in the previous test, the encrypted file survives the delete. The
  // failing read below therefore comes from the hidden row, not from a missing file.
  EXPECT_TRUE(QFile::exists(encPath(large)));
  EXPECT_EQ(count("SELECT COUNT(*) FROM transaction_document_links WHERE is_hidden = 0"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_blobs WHERE is_hidden = 0"), 0);
  EXPECT_TRUE(dao().allDocuments().empty());
  EXPECT_THROW(dao().readAttachment(large), StateError);
}

TEST_F(DocumentsTest, DisputeStatusStampsTheirTimes) {
  DisputesDao d(db());
  const QString older = d.insertDispute({.accountId = "A", .accountName = "Checking", .errorType = "bank_fee",
                                         .windowEndMs = localMs(2024, 5, 1), .discrepancyAmount = -12});
  const QString newer = d.insertDispute({.accountId = "A", .accountName = "Checking", .errorType = "fraud",
                                         .windowEndMs = localMs(2024, 5, 20)});
  EXPECT_EQ(d.allDisputes().front().id, newer);
  EXPECT_EQ(d.dispute(older)->status, "open");

  d.updateStatus(older, std::nullopt, std::nullopt, "in-progress");
  clock.advance(1000);
  // Repeating the same status stamps submittedAt again: the expected value is the time after the
  // advance, not that of the first call.
  d.updateStatus(older, std::nullopt, std::nullopt, "in-progress");
  EXPECT_EQ(d.dispute(older)->submittedAt, clock.now());
  // Going straight from open to resolved sets resolvedAt but leaves submittedAt empty.
  d.updateStatus(newer, 12.0, QString("refunded"), "resolved");
  auto r = *d.dispute(newer);
  EXPECT_EQ(r.resolvedAt, clock.now());
  EXPECT_FALSE(r.submittedAt);
  clock.advance(1000);
  // Null amount and notes mean "leave as stored", so 12.0 and "refunded" remain. resolvedAt also
  // keeps its earlier value, 1000 behind the advanced clock.
  d.updateStatus(newer, std::nullopt, std::nullopt, "closed");
  r = *d.dispute(newer);
  EXPECT_EQ(r.status, "closed");
  EXPECT_EQ(r.resolvedAt, clock.now() - 1000);
  EXPECT_EQ(r.recoveredAmount, 12.0);  // a later close keeps the resolution
  EXPECT_EQ(r.resolutionNotes, "refunded");
}
