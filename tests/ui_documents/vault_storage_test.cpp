/*
 * Stores documents through the DAO and checks where the encrypted bytes land, what remains after a
 * failed or locked write, and how a shared copy gets its name, place and mode. The helpers look at
 * the attachments folder and the tables directly, so the results do not rest on the DAO's own
 * reading path alone. Write failures are switched on per table, which lets a test break one step
 * of an insert at a time.
 */
#include "documents_fixture.h"
#include "platform/gui/clipboard.h"
#include "support/file_modes.h"

using namespace cw;
using namespace cw::test;

namespace {

class VaultStorageTest : public DocumentsTest {
 protected:
  QString encPath(const QString& id) { return attachmentFilePath(folders.applicationSupport(), id); }
  // Lists the whole folder instead of asking for one id, because an insert that throws returns no
  // id to look up.
  QStringList encFiles() {
    return QDir(folders.applicationSupport() + "/attachments").entryList(QDir::Files);
  }
  static DocumentInput input(const QString& name) {
    DocumentInput in;
    in.fileName = name;
    in.fileExtension = documentExtension(name);
    // Derived from the extension set just before, so these two lines must keep their order.
    in.mimeType = documentMimeType(in.fileExtension);
    in.documentType = "tax_return";
    in.documentDate = nyMs(2025, 3, 5);
    in.notes = QString("2024 return");
    return in;
  }
};

}  // namespace

TEST_F(VaultStorageTest, TheFiveMebibyteLineSplitsBlobFromFile) {
  struct Case {
    qint64 size;
    QString storage;
    bool file;
  };
  // The line is 5 * 1024 * 1024 = 5,242,880 bytes: one byte less stays in the database, exactly
  // that size goes to a file.
  for (const Case& k : {Case{5'242'879, "db_blob", false}, Case{5'242'880, "file", true}}) {
    QByteArray content(int(k.size), '\0');
    // Marks the start of each 4096-byte page with its page number, cut to a char, so that
    // neighbouring pages differ and a swapped or lost page fails the comparison at the end.
    for (int i = 0; i < content.size(); i += 4096) content[i] = char(i / 4096);
    const QString id = dao().insertStandaloneDocument(content, input("return.pdf"));
    const auto row = dao().getDocument(id);
    ASSERT_TRUE(row) << k.size;
    EXPECT_EQ(row->storageLocation, k.storage);
    EXPECT_EQ(row->byteSize, k.size);
    EXPECT_EQ(row->fileSizeBytes, k.size);
    EXPECT_EQ(row->fileExtension, "pdf");
    EXPECT_EQ(row->documentType, "tax_return");
    EXPECT_EQ(row->documentDate, nyMs(2025, 3, 5));
    EXPECT_EQ(row->notes, QString("2024 return"));
    EXPECT_FALSE(row->linkedAccountId);
    // The IV and the tag are kept in the row for both kinds of storage; the file has no room for
    // them, being only as long as the content.
    EXPECT_EQ(row->encryptionIv->size(), 12);
    EXPECT_EQ(row->encryptionTag->size(), 16);
    EXPECT_EQ(QFile::exists(encPath(id)), k.file);
    // The bytes live in one place only: a document with a file has no blob row, and one without a
    // file has exactly one.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM document_blobs WHERE document_id = '%1'").arg(id)), k.file ? 0 : 1);
    if (k.file) {
      QFile f(encPath(id));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QByteArray stored = f.readAll();
      // Ciphertext only: as long as the content, and not the content.
      EXPECT_EQ(stored.size(), k.size);
      EXPECT_NE(stored, content);
    }
    EXPECT_EQ(dao().readAttachment(id), content);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM transaction_document_links"), 0);
}

TEST_F(VaultStorageTest, AFailedWriteLeavesNoRowNoBlobAndNoFile) {
  // Only the blob table refuses writes here, so document_files could still have taken a row; the
  // zero count shows that none stays behind.
  failWritesTo("document_blobs");
  EXPECT_ANY_THROW(dao().insertStandaloneDocument(QByteArray(100, 'a'), input("small.pdf")));
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_files"), 0);
  allowWritesTo("document_blobs");

  // Now the document row itself fails, once for a content of file size and once for a small one.
  // The empty folder at the end shows that no encrypted file outlives its missing row.
  failWritesTo("document_files");
  EXPECT_ANY_THROW(dao().insertStandaloneDocument(QByteArray(5'242'880, 'a'), input("large.pdf")));
  EXPECT_ANY_THROW(dao().insertStandaloneDocument(QByteArray(10, 'a'), input("tiny.pdf")));
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_files"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM document_blobs"), 0);
  EXPECT_TRUE(encFiles().isEmpty());
}

TEST_F(VaultStorageTest, ALockedSessionStoresNothing) {
  // Keeps its own handle on the database, since the DAO goes on using it after the session is
  // cleared.
  auto keep = AppSession::current()->databasePtr();
  DocumentsDao locked(*keep, folders);
  AppSession::clear();
  EXPECT_ANY_THROW(locked.insertStandaloneDocument(QByteArray(10, 'a'), input("a.pdf")));
  EXPECT_TRUE(encFiles().isEmpty());
}

TEST(SafeShareNames, StoredNamesLoseFoldersAndDots) {
  // A name of dots alone has nothing left and falls back to attachment. A backslash or colon
  // becomes an underscore and does not cut the name as a slash does.
  const std::vector<std::pair<QString, QString>> cases = {
      {"../../etc/passwd", "passwd"},       {"/tmp/x/report.pdf", "report.pdf"}, {"..", "attachment"},
      {".hidden.pdf", "hidden.pdf"},        {"a\\b:c.pdf", "a_b_c.pdf"},         {"Statement May.pdf", "Statement May.pdf"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PrivateTempFiles::safeFileName(in), out) << in.toStdString();
}

TEST_F(VaultStorageTest, DesktopShareSavesWhereChosenAndShowsTheFolder) {
  QWidget* w = shown();
  // A clipboard that keeps nothing; the checks below look only at the dialog, the written file and
  // the launcher.
  class NoClipboard : public Clipboard {
   public:
    void setText(const QString&) override {}
    QString text() const override { return {}; }
  } clipboard;
  DesktopShareService desktop(clipboard, dialogs, launcher);
  const QString target = dir.file("saved.pdf");

  // The copy is the owner's alone, whatever the session's mask.
  ScopedUmask umask(022);
  dialogs.answer(target);
  // Each share adds one entry when it completes, so the size tells a finished share from a pending
  // one. In an entry, nullopt means no error and a string is the message.
  std::vector<std::optional<QString>> answers;
  desktop.shareFile(w, "PLAIN", "../sub/Report.pdf", [&](std::optional<QString> e) { answers.push_back(e); });
  ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0], std::nullopt);
  EXPECT_EQ(dialogs.requests().back().suggestedName, "Report.pdf");
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "PLAIN");
  // Under mask 022 a file created with the common 0666 would end up as 0644, so 0600 cannot come
  // from the mask.
  EXPECT_EQ(unixMode(target), 0600);
  ASSERT_EQ(launcher.revealedFiles().size(), 1u);
  EXPECT_EQ(launcher.revealedFiles()[0], target);

  // A cancelled dialog completes the share and writes nothing.
  dialogs.cancelNext();
  desktop.shareFile(w, "PLAIN", "x.pdf", [&](std::optional<QString> e) { answers.push_back(e); });
  ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1], std::nullopt);
  EXPECT_EQ(launcher.revealedFiles().size(), 1u);

  // A folder that cannot be written is said, not reported as shared.
  dialogs.answer(dir.file("missing/folder/x.pdf"));
  desktop.shareFile(w, "PLAIN", "x.pdf", [&](std::optional<QString> e) { answers.push_back(e); });
  ASSERT_TRUE(waitFor([&] { return answers.size() == 3; }));
  ASSERT_TRUE(answers[2]);
  EXPECT_TRUE(answers[2]->startsWith("Could not write x.pdf")) << answers[2]->toStdString();
  // Checked last so that it covers all three outcomes: saved, cancelled and failed.
  EXPECT_TRUE(tmpEntries().isEmpty());
}
