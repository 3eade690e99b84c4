/*
 * Checks the encryption of attachments, the handling of its key, and the move of old plain
 * document files into encrypted storage. The fixture opens an encrypted database under a random
 * master key and makes it the current AppSession, which AttachmentCipher depends on for its key.
 * Encrypting returns ciphertext, iv and tag separately, and decrypting needs all three. The legacy
 * run joins these parts: it reads plain files from the documents folder, encrypts them, and stores
 * the result as a database blob or a file depending on size.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/migrations.h"
#include "core/database/migrations/reencrypt_legacy_documents.h"
#include "core/security/attachment_cipher.h"
#include "core/security/crypto.h"
#include "platform/known_folders.h"
#include "security_fixtures.h"
#include "core/utils/hex_utils.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// The session is global state, so SetUp installs one for each test and TearDown clears it;
// otherwise a later test could run with the key and database of an earlier one.
class AttachmentCipherTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  RootedKnownFolders folders{dir.path()};
  KeyBytes master = crypto::randomKey();

  void SetUp() override {
    auto db = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("work.db")), defaultMigration());
    auto key = std::make_shared<SecureBytes>(master->toByteArray());
    AppSession::initialize(db, key);
  }
  void TearDown() override { AppSession::clear(); }

  // Goes through the current session, so a test that clears the session must take its own pointer
  // to the database first, as the last test does.
  AppDatabase& db() { return AppSession::current()->database(); }
  // An empty string stands for "no key stored yet", which also lets a test prove that nothing has
  // been encrypted so far.
  QString storedVaultKey() {
    auto rows = db().customSelect("SELECT value FROM app_config WHERE key = 'vault_key'");
    return rows.empty() ? QString() : rows.front().text("value");
  }
  // Creates both halves of an old document: a row without encryption data and a plain file named
  // by the bare id. byte_size starts at 0, so tests can tell an untouched row from a converted
  // one. An empty id means a new random UUID.
  QString addLegacyDocument(const QByteArray& content, bool hidden = false, QString id = {}) {
    if (id.isEmpty()) id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    db().customStatement("INSERT INTO document_files (id, file_name, file_extension, file_size_bytes, mime_type, uploaded_at, byte_size, last_modified, is_hidden) VALUES (?, 'f.pdf', 'pdf', 0, 'application/pdf', 1, 0, 1, ?)",
                         {id, hidden ? 1 : 0});
    QDir().mkpath(folders.applicationSupport() + "/documents");
    test::writeFile(folders.applicationSupport() + "/documents/" + id, content);
    return id;
  }
  // The row must exist, because front() on an empty result is undefined.
  QueryRow documentRow(const QString& id) {
    return db().customSelect("SELECT * FROM document_files WHERE id = ?", {id}).front();
  }
};

}  // namespace

TEST(HkdfTest, MatchesRfc5869CaseWithEmptySaltAndInfo) {
  // The 42 bytes requested are more than one SHA-256 output of 32, so the expansion needs a second
  // block and uses 10 bytes of it. That covers the chaining of blocks, which a 32-byte request
  // would not reach.
  SecureBytes ikm(QByteArray(22, '\x0b'));
  KeyBytes okm = crypto::hkdfSha256(ikm, {}, {}, 42);
  EXPECT_EQ(bytesToHex(okm->toByteArray()),
            "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

// Opening a session does not create the vault key; the first encryption does.
TEST_F(AttachmentCipherTest, VaultKeyIsDerivedOnceStoredAndKeptAcrossAKeyChange) {
  EXPECT_TRUE(storedVaultKey().isEmpty());
  const QByteArray plain = "statement page 1";
  const EncryptedAttachment enc = AttachmentCipher::encrypt(plain);
  const QString stored = storedVaultKey();
  // The expected value ties the stored key to the master key and this exact label. A change to the
  // label or the length would give new databases a different key.
  EXPECT_EQ(stored, bytesToHex(crypto::hkdfSha256(*master, {}, "coinwren-vault-v1", 32)->toByteArray()));

  // After the session key changes, deriving again would give another vault key and make existing
  // attachments unreadable. Decryption succeeds only because the stored key is used.
  AppSession::updateDerivedKey(crypto::randomKey());
  EXPECT_EQ(AttachmentCipher::decrypt(enc.ciphertext, enc.iv, enc.tag), plain);
  EXPECT_EQ(storedVaultKey(), stored);
}

// Encrypting the same text twice must give different results, since reusing an iv under one key
// breaks this kind of cipher. The ciphertext is as long as the plain text, so there is no padding,
// and iv and tag are kept apart from it.
TEST_F(AttachmentCipherTest, FreshIvEachTimeAndTamperingFailsWithTheTagMessage) {
  const QByteArray plain(1000, 'r');
  const EncryptedAttachment a = AttachmentCipher::encrypt(plain);
  const EncryptedAttachment b = AttachmentCipher::encrypt(plain);
  EXPECT_EQ(a.iv.size(), 12);
  EXPECT_EQ(a.tag.size(), 16);
  EXPECT_EQ(a.ciphertext.size(), plain.size());
  EXPECT_NE(a.iv, b.iv);
  EXPECT_NE(a.ciphertext, b.ciphertext);
  EXPECT_EQ(AttachmentCipher::decrypt(b.ciphertext, b.iv, b.tag), plain);

  // Takes the bytes by value, so the original parts stay intact for the other cases.
  auto flipped = [](QByteArray bytes, int at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  // Each case changes exactly one part and leaves the other two valid, so a rejection can be
  // traced to that part. The shortened tag is a correct prefix and must still be refused, as must
  // an iv that is valid for another message.
  const struct {
    const char* what;
    QByteArray ciphertext, iv, tag;
  } cases[] = {
      {"ciphertext", flipped(a.ciphertext, 500), a.iv, a.tag},
      {"iv", a.ciphertext, flipped(a.iv, 0), a.tag},
      {"tag", a.ciphertext, a.iv, flipped(a.tag, 15)},
      {"short tag", a.ciphertext, a.iv, a.tag.left(8)},
      {"other iv", a.ciphertext, b.iv, a.tag},
  };
  for (const auto& c : cases) {
    try {
      AttachmentCipher::decrypt(c.ciphertext, c.iv, c.tag);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), "Attachment decryption failed: auth tag mismatch") << c.what;
    }
  }
}

TEST_F(AttachmentCipherTest, LockedSessionRefuses) {
  // TearDown clears the session once more, so clear() has to work when no session is left.
  AppSession::clear();
  try {
    AttachmentCipher::encrypt("x");
    FAIL();
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "Session is locked: no active key");
  }
  // The iv and tag have the proper lengths of 12 and 16, so the error comes from the locked
  // session and not from malformed input.
  EXPECT_THROW(AttachmentCipher::decrypt("x", QByteArray(12, 0), QByteArray(16, 0)), StateError);
}

// Ids become file names, so whatever is not a plain UUID has to be refused before a path is built.
// Upper and lower case are both accepted and kept as given.
TEST_F(AttachmentCipherTest, DocumentPathsAcceptOnlyUuids) {
  const QString id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  EXPECT_EQ(attachmentFilePath("/as", id), "/as/attachments/" + id + ".enc");
  EXPECT_EQ(legacyDocumentPath("/as", id.toLower()), "/as/documents/" + id.toLower());
  // Among these are an id one digit short, one with a suffix after a full UUID, and one in braces,
  // a form that QUuid itself would parse.
  for (const char* bad : {"../../etc/passwd", "", "3F2504E0-4F89-11D3-9A0C-0305E82C330", "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}",
                          "3F2504E0-4F89-11D3-9A0C-0305E82C3301/..", "inst-chase"}) {
    EXPECT_FALSE(isDocumentId(bad)) << bad;
    EXPECT_THROW(attachmentFilePath("/as", bad), ArgumentError) << bad;
    EXPECT_THROW(legacyDocumentPath("/as", bad), ArgumentError) << bad;
  }
}

TEST_F(AttachmentCipherTest, LegacyDocumentsMoveByTheFiveMebibyteThreshold) {
  // 5 MiB is 5 * 1024 * 1024 = 5,242,880 bytes. One byte less goes into the database, while
  // exactly that size already goes to a file.
  const QByteArray small(5'242'879, 's');
  const QByteArray large(5'242'880, 'l');
  const QString smallId = addLegacyDocument(small);
  // The upper-case id checks that the run finds and names files by the id as stored, which matters
  // on case-sensitive file systems.
  const QString largeId = addLegacyDocument(large, false, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());

  reencryptLegacyDocuments(db(), folders);

  const QueryRow s = documentRow(smallId);
  EXPECT_EQ(s.text("storage_location"), "db_blob");
  EXPECT_EQ(s.integer("byte_size"), small.size());
  // The plain file must be gone once its encrypted copy is stored.
  EXPECT_FALSE(QFile::exists(legacyDocumentPath(folders.applicationSupport(), smallId)));
  const QByteArray blob =
      db().customSelect("SELECT bytes FROM document_blobs WHERE document_id = ?", {smallId}).front().blob("bytes");
  EXPECT_EQ(AttachmentCipher::decrypt(blob, s.blob("encryption_iv"), s.blob("encryption_tag")), small);

  const QueryRow l = documentRow(largeId);
  EXPECT_EQ(l.text("storage_location"), "file");
  EXPECT_EQ(l.integer("byte_size"), large.size());
  const QString encPath = attachmentFilePath(folders.applicationSupport(), largeId);
  // Equal sizes show that the file holds only the ciphertext; iv and tag are in the document row
  // and are needed to read it.
  EXPECT_EQ(QFileInfo(encPath).size(), large.size());
  EXPECT_EQ(AttachmentCipher::decryptFromFile(encPath, l.blob("encryption_iv"), l.blob("encryption_tag")), large);
  EXPECT_TRUE(db().customSelect("SELECT 1 FROM document_blobs WHERE document_id = ?", {largeId}).empty());
}

// Covers a hidden document, a row without a file and an id that is not a UUID, which are all left
// alone, and an empty file, which is converted.
TEST_F(AttachmentCipherTest, LegacyRunSkipsWhatItMustNotTouch) {
  const QString hidden = addLegacyDocument("hidden", true);
  const QString missing = QUuid::createUuid().toString(QUuid::WithoutBraces);
  db().customStatement("INSERT INTO document_files (id, file_name, file_extension, file_size_bytes, mime_type, uploaded_at, byte_size, last_modified) VALUES (?, 'f.pdf', 'pdf', 0, 'application/pdf', 1, 0, 1)", {missing});
  const QString empty = addLegacyDocument("");
  // A crafted id must never become a path outside the documents folder.
  test::writeFile(dir.file("outside"), "keep me");
  db().customStatement("INSERT INTO document_files (id, file_name, file_extension, file_size_bytes, mime_type, uploaded_at, byte_size, last_modified) VALUES ('../../outside', 'f.pdf', 'pdf', 0, 'application/pdf', 1, 0, 1)");

  reencryptLegacyDocuments(db(), folders);

  // 0 is the value the row was inserted with, and the plain file is still there, so the hidden
  // document was not converted.
  EXPECT_EQ(documentRow(hidden).integer("byte_size"), 0);
  EXPECT_TRUE(QFile::exists(legacyDocumentPath(folders.applicationSupport(), hidden)));
  EXPECT_EQ(documentRow(missing).integer("byte_size"), 0);
  // An empty file becomes an empty blob; its row keeps byte_size 0.
  EXPECT_EQ(documentRow(empty).integer("byte_size"), 0);
  // byte_size cannot show the conversion of an empty file, so the storage location and the removed
  // plain file have to.
  EXPECT_EQ(documentRow(empty).text("storage_location"), "db_blob");
  EXPECT_FALSE(QFile::exists(legacyDocumentPath(folders.applicationSupport(), empty)));
  EXPECT_EQ(test::readFile(dir.file("outside")), "keep me");
  // Exactly one entry: the bad id is logged, while the hidden and missing documents do not produce
  // this message.
  EXPECT_EQ(db().customSelect("SELECT count(*) AS n FROM error_log WHERE message LIKE "
                              "'reencrypt_legacy_documents: skipped a document whose id is not a UUID'")
                .front()
                .integer("n"),
            1);
}

TEST_F(AttachmentCipherTest, LegacyRunWithoutFolderOrSessionDoesNothing) {
  // Inserted directly because addLegacyDocument would create the documents folder, which has to be
  // absent for the first run.
  db().customStatement("INSERT INTO document_files (id, file_name, file_extension, file_size_bytes, mime_type, uploaded_at, byte_size, last_modified) VALUES (?, 'f.pdf', 'pdf', 0, 'application/pdf', 1, 0, 1)",
                       {QUuid::createUuid().toString(QUuid::WithoutBraces)});
  EXPECT_NO_THROW(reencryptLegacyDocuments(db(), folders));
  EXPECT_TRUE(storedVaultKey().isEmpty());  // nothing was encrypted
  // Shares ownership of the database so that it stays usable after the session is cleared.
  auto keep = AppSession::current()->databasePtr();
  AppSession::clear();
  // With the folder now present, the missing session is the condition left to test.
  QDir().mkpath(folders.applicationSupport() + "/documents");
  EXPECT_NO_THROW(reencryptLegacyDocuments(*keep, folders));
}
