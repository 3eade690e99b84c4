/*
 * Wraps OpenSSL for random bytes, SHA-256, key derivation, AES-256 in GCM and CBC mode, and hex
 * text for secrets. Keys travel in SecureBytes buffers, and OpenSSL contexts are made for each
 * operation, or for each Sha256 object, so calls share no cipher state. Failures of the library
 * throw CryptoError, whereas a decryption that does not succeed returns null or nullopt, which
 * lets callers treat a wrong key as an ordinary outcome. Both GCM decryption forms go through
 * gcmDecryptInto and differ in the buffer that receives the plaintext.
 */
#include "core/security/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include "core/utils/hex_utils.h"

#include <limits>

namespace cw::crypto {

namespace {

// Lets unique_ptr free the context on each way out, including when toInt throws in the middle of a
// set-up chain.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

struct PkeyCtxDeleter {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

// Guards lengths passed to OpenSSL as int. A bare cast would turn 4,294,967,312 (2^32 + 16) into
// 16, and only the first 16 bytes would be processed without any error.
int toInt(qint64 size) {
  if (size < 0 || size > std::numeric_limits<int>::max()) throw CryptoError(QStringLiteral("Input too large"));
  return static_cast<int>(size);
}

}  // namespace

QByteArray randomBytes(int count) {
  QByteArray out(count, '\0');
  // RAND_bytes reports failure as 0 or -1, so only 1 counts as success; testing for non-zero would
  // accept -1 and return the zero-filled buffer.
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
    throw CryptoError(QStringLiteral("Secure random source failed"));
  return out;
}

KeyBytes randomKey() {
  auto key = std::make_shared<SecureBytes>(kKeyBytes);
  if (RAND_bytes(key->data(), kKeyBytes) != 1) throw CryptoError(QStringLiteral("Secure random source failed"));
  return key;
}

struct Sha256::Ctx {
  EVP_MD_CTX* md = nullptr;
};

Sha256::Sha256() : ctx_(std::make_unique<Ctx>()) {
  ctx_->md = EVP_MD_CTX_new();
  if (!ctx_->md || EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1)
    throw CryptoError(QStringLiteral("SHA-256 unavailable"));
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_->md); }

void Sha256::addData(const char* data, qint64 size) {
  // May be called repeatedly: the digest depends on the joined bytes, not on how they were split.
  // A size of zero or less adds nothing.
  if (size > 0 && EVP_DigestUpdate(ctx_->md, data, static_cast<size_t>(size)) != 1)
    throw CryptoError(QStringLiteral("SHA-256 failed"));
}

QByteArray Sha256::result() {
  QByteArray out(32, '\0');
  unsigned int len = 0;
  // Finalising ends the context's computation, so take the result once and start a new Sha256 for
  // more data.
  if (EVP_DigestFinal_ex(ctx_->md, reinterpret_cast<unsigned char*>(out.data()), &len) != 1 || len != 32)
    throw CryptoError(QStringLiteral("SHA-256 failed"));
  return out;
}

QByteArray sha256(const QByteArray& data) {
  Sha256 h;
  h.addData(data);
  return h.result();
}

// The same password, salt, iteration count and length are needed to get the same key again, so
// changing any of them for existing data yields a different key.
KeyBytes pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
  auto out = std::make_shared<SecureBytes>(static_cast<size_t>(length));
  if (PKCS5_PBKDF2_HMAC(password.constData(), toInt(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), toInt(salt.size()), iterations,
                        EVP_sha256(), length, out->data()) != 1)
    throw CryptoError(QStringLiteral("Key derivation failed"));
  return out;
}

KeyBytes hkdfSha256(const SecureBytes& ikm, const QByteArray& salt, const QByteArray& info, int length) {
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  auto out = std::make_shared<SecureBytes>(static_cast<size_t>(length));
  // Goes in as the room in the buffer and comes back as the number of bytes written, hence the
  // comparison after the derivation. HKDF with SHA-256 can give at most 255 * 32 = 8160 bytes; a
  // longer request fails.
  size_t outLen = static_cast<size_t>(length);
  // An empty salt means HashLen zero bytes (RFC 5869 2.2); OpenSSL does the same
  // when no salt is set.
  bool ok = ctx && EVP_PKEY_derive_init(ctx.get()) == 1 && EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) == 1 &&
            EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), ikm.data(), toInt(static_cast<qint64>(ikm.size()))) == 1;
  if (ok && !salt.isEmpty())
    ok = EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), reinterpret_cast<const unsigned char*>(salt.constData()),
                                     toInt(salt.size())) == 1;
  // The info text separates keys derived from the same input: another label gives an unrelated
  // key, so a label in use must stay as it is.
  if (ok && !info.isEmpty())
    ok = EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(info.constData()),
                                     toInt(info.size())) == 1;
  if (!ok || EVP_PKEY_derive(ctx.get(), out->data(), &outLen) != 1 || outLen != static_cast<size_t>(length))
    throw CryptoError(QStringLiteral("Key derivation failed"));
  return out;
}

GcmSealed aes256GcmEncrypt(const SecureBytes& key, const QByteArray& nonce, const char* plaintext, qint64 size,
                           const QByteArray& aad) {
  if (key.size() != kKeyBytes) throw CryptoError(QStringLiteral("AES-256 needs a 32-byte key"));
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  GcmSealed out;
  // GCM adds no padding, so the ciphertext is exactly as long as the plaintext and the tag is kept
  // apart.
  out.ciphertext.resize(size);
  out.tag.resize(kGcmTagBytes);
  int len = 0;
  // The order matters: the cipher is chosen first, then the nonce length, and only then are the
  // key and nonce read, because the nonce is taken with the length set by that time.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, toInt(nonce.size()), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(),
                               reinterpret_cast<const unsigned char*>(nonce.constData())) == 1;
  // A null output pointer marks these bytes as authenticated only. They must come before the
  // plaintext, and decryption needs the same bytes or the tag will not match.
  if (ok && !aad.isEmpty())
    ok = EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                           toInt(aad.size())) == 1;
  // Large inputs go through in slices: EVP lengths are ints.
  constexpr qint64 kSlice = 1 << 30;
  // A plaintext of 2.5 GiB goes through as 1, 1 and 0.5 GiB. The context carries on between
  // slices, so the result equals that of one pass; an empty plaintext skips the loop and still
  // gets a tag.
  for (qint64 off = 0; ok && off < size; off += kSlice) {
    const int n = static_cast<int>(std::min(kSlice, size - off));
    ok = EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.ciphertext.data()) + off, &len,
                           reinterpret_cast<const unsigned char*>(plaintext) + off, n) == 1;
  }
  // The tag exists only after the final step, which writes no more ciphertext in GCM.
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), nullptr, &len) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagBytes, out.tag.data()) == 1;
  if (!ok) throw CryptoError(QStringLiteral("Encryption failed"));
  return out;
}

namespace {

// Decrypts into `out` (ciphertext.size() bytes); false when nothing
// authenticates.
bool gcmDecryptInto(unsigned char* out, const SecureBytes& key, const QByteArray& nonce, const QByteArray& ciphertext,
                    const QByteArray& tag, const QByteArray& aad) {
  // The tag length must be checked here because kGcmTagBytes bytes are read from it below. Unlike
  // encryption, a key of the wrong size does not throw but counts as failed decryption.
  if (key.size() != kKeyBytes || tag.size() != kGcmTagBytes || nonce.isEmpty()) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  int len = 0;
  // The control call takes a non-const pointer, so it gets a copy instead of the caller's tag.
  QByteArray tagCopy = tag;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(),
                               reinterpret_cast<const unsigned char*>(nonce.constData())) == 1;
  if (ok && !aad.isEmpty())
    ok = EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                           static_cast<int>(aad.size())) == 1;
  constexpr qint64 kSlice = 1 << 30;
  const qint64 size = ciphertext.size();
  for (qint64 off = 0; ok && off < size; off += kSlice) {
    const int n = static_cast<int>(std::min(kSlice, size - off));
    ok = EVP_DecryptUpdate(ctx.get(), out + off, &len,
                           reinterpret_cast<const unsigned char*>(ciphertext.constData()) + off, n) == 1;
  }
  // The final step compares the tag, which therefore has to be set before it. By then the
  // plaintext is already in the output, so on false the caller must discard what was written.
  return ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagBytes, tagCopy.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) == 1;
}

}  // namespace

KeyBytes aes256GcmDecrypt(const SecureBytes& key, const QByteArray& nonce, const QByteArray& ciphertext,
                          const QByteArray& tag) {
  auto out = std::make_shared<SecureBytes>(static_cast<size_t>(ciphertext.size()));
  if (!gcmDecryptInto(out->data(), key, nonce, ciphertext, tag, {})) return nullptr;  // wiped on release
  return out;
}

std::optional<QByteArray> aes256GcmDecryptBytes(const SecureBytes& key, const QByteArray& nonce,
                                                const QByteArray& ciphertext, const QByteArray& tag,
                                                const QByteArray& aad) {
  QByteArray out(ciphertext.size(), Qt::Uninitialized);
  if (!gcmDecryptInto(reinterpret_cast<unsigned char*>(out.data()), key, nonce, ciphertext, tag, aad)) {
    // The buffer may hold plaintext whose tag did not match; it is wiped so that none of it
    // outlives the failure.
    wipeBytes(out);
    return std::nullopt;
  }
  return out;
}

std::optional<QByteArray> aes256CbcDecrypt(const SecureBytes& key, const QByteArray& iv, const QByteArray& ciphertext) {
  // CBC needs an iv of one block and whole blocks of ciphertext. Padding takes at least one byte,
  // so even an empty plaintext has a block, and empty input is refused.
  if (key.size() != kKeyBytes || iv.size() != 16 || ciphertext.isEmpty() || ciphertext.size() % 16 != 0)
    return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  QByteArray out(ciphertext.size() + 16, Qt::Uninitialized);
  int len = 0;
  int total = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(),
                               reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                              reinterpret_cast<const unsigned char*>(ciphertext.constData()),
                              toInt(ciphertext.size())) == 1;
  total = len;
  ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
  if (!ok) {
    wipeBytes(out);
    return std::nullopt;
  }
  // The last block is held back until its padding is read. With 32 bytes of ciphertext and 5 of
  // padding, the update gives 16 bytes and the final step 11, so the buffer of 48 is cut to 27.
  out.truncate(total + len);
  return out;
}

QString secretToHex(const SecureBytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  // Sized in full at the start, so the text never grows and leaves no partial copy of the secret
  // in released memory. The caller has to wipe the result.
  QString out(static_cast<qsizetype>(bytes.size() * 2), Qt::Uninitialized);
  for (size_t i = 0; i < bytes.size(); ++i) {
    out[static_cast<qsizetype>(2 * i)] = QLatin1Char(digits[bytes.data()[i] >> 4]);
    out[static_cast<qsizetype>(2 * i + 1)] = QLatin1Char(digits[bytes.data()[i] & 0x0f]);
  }
  return out;
}

KeyBytes secretFromHex(QStringView hex) {
  if (hex.size() % 2 != 0) throw FormatError(QStringLiteral("Invalid hexadecimal text"));
  auto out = std::make_shared<SecureBytes>(static_cast<size_t>(hex.size() / 2));
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigitValue(hex[i]);
    const int lo = hexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) throw FormatError(QStringLiteral("Invalid hexadecimal text"));
    // The first digit is the high half: "4f" becomes 4 * 16 + 15 = 79. Empty text gives an empty
    // buffer, not null.
    out->data()[i / 2] = static_cast<unsigned char>((hi << 4) | lo);
  }
  return out;
}

void wipeText(QString& text) {
  if (text.isEmpty()) return;
  // Strings may share one buffer. Detaching keeps the wipe from changing other holders, which also
  // means that their copies stay readable and need wiping themselves.
  text.detach();
  // A plain memset just before the text is released could be optimised away; OPENSSL_cleanse is
  // not. The size counts bytes, two for each QChar.
  OPENSSL_cleanse(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
  text.clear();
}

}  // namespace cw::crypto
