/*
 * Checks how keys are derived from a PIN, recovery key or phrase, how the master key is wrapped
 * under them, and how Windows Hello unlocks it. KeyManager runs on an in-memory store and a fake
 * Hello channel, and the tests read the store entries directly, which pins their names and hex
 * form as well as the round trips. A wrong key or a cancelled prompt gives no key, while damaged
 * text and an unreachable store throw, and the tests keep these outcomes apart.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/security/app_secure_storage.h"
#include "core/security/crypto.h"
#include "platform/hello_channel_port.h"
#include "core/security/key_derivation.h"
#include "core/security/key_manager.h"
#include "core/security/windows_hello_vault.h"
#include "core/utils/hex_utils.h"

using namespace cw;

namespace {

// Keeps the many derivations quick. Where a test calls deriveKey itself to compare with
// KeyManager, it must pass this same count, or the keys differ.
constexpr int kFastIterations = 1000;

QString hexOf(const SecureBytes& b) { return bytesToHex(b.toByteArray()); }

// Deterministic stand-in for the Windows Hello channel: the signature is a
// digest of the credential's secret and the challenge.
class FakeHelloChannel : public HelloChannelPort {
 public:
  bool available = true;
  bool cancel = false;      // the user cancels the prompt
  bool emptyResult = false;  // the native side answers without a value
  int credential = 0;        // 0: none
  int creates = 0;

  bool isAvailable() override { return available; }
  // A refusal comes before the counter moves, so a cancelled prompt makes no credential. The
  // running number becomes the new credential, which therefore signs differently from the one
  // before. The available flag is not looked at here or in sign, so honouring it is left to the
  // caller.
  QByteArray create(const QByteArray& challenge) override {
    refuseIfCancelled();
    ++creates;
    credential = creates;
    return emptyResult ? QByteArray() : signature(challenge);
  }
  QByteArray sign(const QByteArray& challenge) override {
    refuseIfCancelled();
    if (credential == 0) throw HelloPlatformError("NoCredential", "No Windows Hello credential");
    return emptyResult ? QByteArray() : signature(challenge);
  }
  // Removing without a credential throws, which lets a test see whether KeyManager copes with a
  // second removal.
  void remove() override {
    if (credential == 0) throw HelloPlatformError("NoCredential", "No Windows Hello credential");
    credential = 0;
  }

 private:
  void refuseIfCancelled() {
    if (cancel) throw HelloPlatformError("UserCanceled", "The user cancelled");
  }
  QByteArray signature(const QByteArray& challenge) const {
    // 64 bytes from two SHA-256 digests. The first depends on the credential and the challenge,
    // the second on the challenge alone, so changing either changes the signature.
    return crypto::sha256(QByteArray::number(credential) + challenge) + crypto::sha256(challenge);
  }
};

// The fixture's keys object holds a pointer to hello, so a flag set on the channel takes effect at
// the next call.
class KeyManagerTest : public ::testing::Test {
 protected:
  InMemorySecureStorage store;
  FakeHelloChannel hello;
  KeyManager keys{store, &hello, kFastIterations};
  KeyBytes master = crypto::randomKey();
};

}  // namespace

TEST(KeyDerivationTest, Pbkdf2MatchesPublishedVectorsAndProductionCost) {
  // PBKDF2-HMAC-SHA256 test vectors ("password", "salt").
  EXPECT_EQ(hexOf(*deriveKey("password", "salt", 1)),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  EXPECT_EQ(hexOf(*deriveKey("password", "salt", 4096)),
            "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
  // Production cost is the default; same input, same key; case and salt matter.
  const QByteArray salt(32, 'x');
  const QString a = hexOf(*deriveKey("Secret", salt));
  EXPECT_EQ(a, hexOf(*deriveKey("Secret", salt)));
  EXPECT_NE(a, hexOf(*deriveKey("secret", salt)));
  EXPECT_NE(a, hexOf(*deriveKey("Secret", QByteArray(32, 'y'))));
  // Differs although password and salt are the same, which shows that the default count is not
  // 1000.
  EXPECT_NE(a, hexOf(*deriveKey("Secret", salt, 1000)));
  // An empty password is accepted and still gives a key of full length.
  EXPECT_EQ(deriveKey("", salt, 1)->size(), 32u);
}

TEST(KeyDerivationTest, NormalizeRemovesOnlyHyphens) {
  EXPECT_EQ(normalizeRecoveryKey("ABCD-EFGH-JKLM-NPQR"), "ABCDEFGHJKLMNPQR");
  // Letter case and spaces, also at the ends, stay as typed, and each of them changes the derived
  // key.
  EXPECT_EQ(normalizeRecoveryKey(" abcd-efgh jk "), " abcdefgh jk ");
  EXPECT_EQ(normalizeRecoveryKey("--"), "");
}

TEST_F(KeyManagerTest, SaltsAreCreatedOnceAndReused) {
  EXPECT_FALSE(store.read("pin_salt"));
  const QByteArray salt = keys.getOrCreatePinSalt();
  EXPECT_EQ(salt.size(), 32);
  // 32 random bytes are kept as 64 hex digits. The PIN, the recovery key and the master phrase
  // each have a salt of their own.
  EXPECT_EQ(*store.read("pin_salt"), bytesToHex(salt));
  EXPECT_EQ(keys.getOrCreatePinSalt(), salt);
  EXPECT_NE(keys.getOrCreateRecoverySalt(), salt);
  EXPECT_NE(keys.getOrCreateMasterPhraseSalt(), salt);
  EXPECT_TRUE(store.read("recovery_salt") && store.read("master_phrase_salt"));

  const QString pinKey = hexOf(*keys.derivePinKey("123456"));
  EXPECT_EQ(pinKey, hexOf(*keys.derivePinKey("123456")));
  EXPECT_NE(pinKey, hexOf(*keys.derivePinKey("123457")));
  // The salt goes in as raw bytes, not as the hex text in the store, and the count given to the
  // constructor is the one used.
  EXPECT_EQ(pinKey, hexOf(*deriveKey("123456", salt, kFastIterations)));
}

TEST_F(KeyManagerTest, RecoveryKeyDerivesWithoutHyphensPhraseWithThem) {
  // The same typed text takes two ways: as a recovery key it loses its hyphens before derivation,
  // as a phrase it is used unchanged.
  const QString typed = "ABCD-EFGH-JKLM-NPQR";
  EXPECT_EQ(hexOf(*keys.deriveRecoveryKey(typed)), hexOf(*keys.deriveRecoveryKey("ABCDEFGHJKLMNPQR")));
  EXPECT_EQ(hexOf(*keys.deriveRecoveryKey(typed)),
            hexOf(*deriveKey("ABCDEFGHJKLMNPQR", keys.getOrCreateRecoverySalt(), kFastIterations)));
  EXPECT_EQ(hexOf(*keys.derivePhraseKey(typed)),
            hexOf(*deriveKey(typed, keys.getOrCreateMasterPhraseSalt(), kFastIterations)));
}

TEST_F(KeyManagerTest, PinWrapIsSixtyBytesFreshEachTimeAndWrongPinAnswersNone) {
  EXPECT_FALSE(keys.unwrapMasterKey(*keys.derivePinKey("111111")));  // nothing stored
  KeyBytes pinKey = keys.derivePinKey("246810");
  keys.saveWrappedMasterKey(*master, *pinKey);
  const QString first = *store.read("wrapped_master_key");
  // Wrapping adds 28 bytes to the 32 of the key, which makes 60 bytes or 120 hex digits.
  EXPECT_EQ(first.size(), 120);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{120}$").match(first).hasMatch());
  keys.saveWrappedMasterKey(*master, *pinKey);
  const QString second = *store.read("wrapped_master_key");
  // The same master key under the same PIN key gives another blob each time. The first one still
  // opens below, since a blob carries what is needed to unwrap it apart from the key.
  EXPECT_NE(first, second);

  KeyBytes unwrapped = keys.unwrapMasterKey(*pinKey);
  ASSERT_TRUE(unwrapped);
  EXPECT_EQ(hexOf(*unwrapped), hexOf(*master));
  ASSERT_TRUE(KeyManager::unwrap(hexToBytes(first), *pinKey));
  EXPECT_EQ(hexOf(*KeyManager::unwrap(hexToBytes(first), *pinKey)), hexOf(*master));
  // One digit off gives no key and no exception, so a caller can ask again.
  EXPECT_FALSE(keys.unwrapMasterKey(*keys.derivePinKey("246811")));
  EXPECT_TRUE(keys.hasWrappedMasterKey());
  keys.clearWrappedMasterKey();
  EXPECT_FALSE(keys.hasWrappedMasterKey());
}

TEST_F(KeyManagerTest, BlobBoundaries) {
  KeyBytes key = crypto::randomKey();
  // Nothing to wrap leaves just the 28 added bytes, the shortest blob that can be valid; 27 are
  // refused. The result is a key that is present with size 0, which is not the same as none.
  const QByteArray empty = KeyManager::wrap("", 0, *key);
  ASSERT_EQ(empty.size(), 28);
  KeyBytes plain = KeyManager::unwrap(empty, *key);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->size(), 0u);
  EXPECT_FALSE(KeyManager::unwrap(empty.left(27), *key));
  EXPECT_FALSE(KeyManager::unwrap(QByteArray(), *key));
  // A key of the wrong length answers none instead of failing.
  SecureBytes shortKey(QByteArray(16, 'k'));
  EXPECT_FALSE(KeyManager::unwrap(empty, shortKey));
}

TEST_F(KeyManagerTest, RawKeyAndPhraseWrapping) {
  EXPECT_FALSE(keys.hasRawMasterKey());
  EXPECT_FALSE(keys.loadRawMasterKey());
  KeyBytes raw = keys.generateAndSaveRawMasterKey();
  EXPECT_EQ(raw->size(), 32u);
  // This entry holds the key itself in hex, without wrapping.
  EXPECT_EQ(*store.read("raw_master_key"), hexOf(*raw));
  EXPECT_EQ(hexOf(*keys.loadRawMasterKey()), hexOf(*raw));
  keys.deleteRawMasterKey();
  EXPECT_FALSE(keys.hasRawMasterKey());

  EXPECT_FALSE(keys.hasMasterPhraseSet());
  // The phrase-wrapped copy has an entry of its own, apart from the one the PIN uses.
  keys.saveMasterPhraseWrappedKey(*master, *keys.derivePhraseKey("correct horse"));
  EXPECT_TRUE(keys.hasMasterPhraseSet());
  EXPECT_EQ(store.read("wrapped_master_key_phrase")->size(), 120);
}

TEST_F(KeyManagerTest, StoredTextThatIsNotHexIsAFormatError) {
  store.write("wrapped_master_key", "zz-not-hex");
  EXPECT_THROW((void)keys.unwrapMasterKey(*master), FormatError);
  // These are hex digits, but three of them do not make whole bytes.
  store.write("raw_master_key", "abc");
  EXPECT_THROW((void)keys.loadRawMasterKey(), FormatError);
  store.setUnreachable(true);
  EXPECT_THROW((void)keys.hasWrappedMasterKey(), SecureStorageError);
}

TEST_F(KeyManagerTest, AutoBackupPassphraseWrappedUnderMasterKey) {
  EXPECT_FALSE(keys.loadAutoBackupPassphrase(*master));
  store.write("auto_backup_passphrase", "ABCDEFGHJKLMNPQR");
  // Moves the plain entry into the wrapped one and deletes it, so the second call further down
  // finds nothing to move. The 16 characters become 28 + 16 = 44 bytes, or 88 hex digits.
  EXPECT_EQ(keys.migrateLegacyAutoBackupPassphrase(*master), QString("ABCDEFGHJKLMNPQR"));
  EXPECT_FALSE(store.read("auto_backup_passphrase"));
  EXPECT_EQ(store.read("auto_backup_passphrase_wrapped")->size(), (28 + 16) * 2);
  EXPECT_EQ(keys.loadAutoBackupPassphrase(*master), QString("ABCDEFGHJKLMNPQR"));
  EXPECT_FALSE(keys.loadAutoBackupPassphrase(*crypto::randomKey()));
  EXPECT_FALSE(keys.migrateLegacyAutoBackupPassphrase(*master));

  // The letter ä takes two bytes in UTF-8, so the text must be encoded and decoded the same way to
  // come back whole.
  keys.saveAutoBackupPassphrase(QString::fromUtf8("p\xc3\xa4ss"), *master);
  EXPECT_EQ(keys.loadAutoBackupPassphrase(*master), QString::fromUtf8("p\xc3\xa4ss"));
}

TEST_F(KeyManagerTest, HelloEnrolmentAndUnlock) {
  EXPECT_FALSE(keys.hasBiometricKey());
  EXPECT_FALSE(keys.loadKeyForBiometric());
  keys.saveKeyForBiometric(*master);
  const QString blob = *store.read("biometric_hello_blob");
  // 184 hex digits are 92 bytes: a 32-byte challenge followed by the 60-byte wrapped key. The
  // challenge has to be stored because signing it again is how the wrapping key is rebuilt.
  EXPECT_EQ(blob.size(), 184);
  EXPECT_TRUE(keys.hasBiometricKey());

  // The wrapping key is SHA-256 of the signature for the stored challenge.
  const QByteArray raw = hexToBytes(blob);
  const QByteArray signature = hello.sign(raw.left(32));
  KeyBytes wrapKey = makeKey(crypto::sha256(signature));
  EXPECT_EQ(hexOf(*KeyManager::unwrap(raw.mid(32), *wrapKey)), hexOf(*master));

  KeyBytes unlocked = keys.loadKeyForBiometric();
  ASSERT_TRUE(unlocked);
  EXPECT_EQ(hexOf(*unlocked), hexOf(*master));

  // A new credential signs differently: no key.
  hello.credential = 99;
  EXPECT_FALSE(keys.loadKeyForBiometric());
  // Cancelled or unavailable: no key.
  hello.cancel = true;
  EXPECT_FALSE(keys.loadKeyForBiometric());
  hello.cancel = false;
  hello.available = false;
  EXPECT_FALSE(keys.loadKeyForBiometric());
  hello.available = true;

  // Clears both sides, the stored blob and the credential behind it.
  keys.clearBiometricKey();
  EXPECT_FALSE(keys.hasBiometricKey());
  EXPECT_EQ(hello.credential, 0);
  // After removal sign fails with a platform error: no key; removing again is fine.
  store.write("biometric_hello_blob", blob);
  EXPECT_FALSE(keys.loadKeyForBiometric());
  EXPECT_NO_THROW(keys.clearBiometricKey());
}

TEST_F(KeyManagerTest, HelloErrorsOnEnrolmentWriteNothingAndEmptyResultsPropagate) {
  hello.cancel = true;
  // The signature is needed before there is anything to store, so a failed enrolment leaves no
  // blob.
  EXPECT_THROW(keys.saveKeyForBiometric(*master), HelloPlatformError);
  EXPECT_FALSE(keys.hasBiometricKey());
  hello.cancel = false;

  hello.emptyResult = true;
  EXPECT_THROW(keys.saveKeyForBiometric(*master), HelloMissingValueError);
  EXPECT_FALSE(keys.hasBiometricKey());
  hello.emptyResult = false;
  keys.saveKeyForBiometric(*master);
  hello.emptyResult = true;
  // An answer without a value is thrown on to the caller, whereas a cancelled prompt gives no key.
  EXPECT_THROW((void)keys.loadKeyForBiometric(), HelloMissingValueError);

  // Without a channel, enrolling throws but unlocking answers none, even though the blob saved
  // above is in the same store.
  KeyManager noHello(store, nullptr, kFastIterations);
  EXPECT_THROW(noHello.saveKeyForBiometric(*master), HelloPlatformError);
  EXPECT_FALSE(noHello.loadKeyForBiometric());
}

TEST_F(KeyManagerTest, LegacyHelloKeyIsMovedIntoTheBlob) {
  // The older form keeps the key unwrapped. Loading it enrols anew first and deletes this entry
  // only once the blob is written, so cancelling the prompt loses nothing.
  store.write("biometric_unlock_key", hexOf(*master));
  hello.cancel = true;  // the user cancels the re-enrolment
  EXPECT_FALSE(keys.loadKeyForBiometric());
  EXPECT_TRUE(store.read("biometric_unlock_key"));
  EXPECT_FALSE(store.read("biometric_hello_blob"));

  hello.cancel = false;
  KeyBytes key = keys.loadKeyForBiometric();
  ASSERT_TRUE(key);
  EXPECT_EQ(hexOf(*key), hexOf(*master));
  EXPECT_FALSE(store.read("biometric_unlock_key"));
  EXPECT_TRUE(store.read("biometric_hello_blob"));
  // The old entry is gone, so this load goes through the blob.
  EXPECT_EQ(hexOf(*keys.loadKeyForBiometric()), hexOf(*master));
}

TEST(WindowsHelloVaultTest, UnavailableChannelFailsWithPlatformError) {
  FakeHelloChannel channel;
  // The fake would sign regardless of this flag, so the errors below come from the vault's own
  // check.
  channel.available = false;
  WindowsHelloVault vault(channel);
  EXPECT_THROW(vault.create(QByteArray(32, 'c')), HelloPlatformError);
  EXPECT_THROW(vault.sign(QByteArray(32, 'c')), HelloPlatformError);
  channel.available = true;
  const QByteArray challenge(32, 'c');
  const QByteArray created = vault.create(challenge);
  // Signing the challenge again must give what creation returned, because the key wrapped at
  // enrolment is opened with a later signature.
  EXPECT_EQ(vault.sign(challenge), created);
}
