/*
 * Makes an Ed25519 key pair with OpenSSL, signs messages with the private half and hands out the
 * public half as base64 text, so a signature can be checked against a key that lives only as long
 * as this object.
 */
#pragma once

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

namespace cw::test {

// A fresh Ed25519 key pair, made for one test.
class Ed25519TestKey {
 public:
  Ed25519TestKey() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key_);
    EVP_PKEY_CTX_free(ctx);
  }
  ~Ed25519TestKey() { EVP_PKEY_free(key_); }
  Ed25519TestKey(const Ed25519TestKey&) = delete;
  Ed25519TestKey& operator=(const Ed25519TestKey&) = delete;

  QString publicKeyBase64() const {
    QByteArray raw(32, '\0');
    size_t len = 32;
    EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &len);
    return QString::fromLatin1(raw.toBase64());
  }

  QByteArray sign(const QByteArray& message) const {
    QByteArray sig(64, '\0');
    size_t len = 64;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so the digest has to stay null.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()));
    EVP_MD_CTX_free(ctx);
    return sig;
  }

 private:
  // Null at first, so that keygen allocates the key.
  EVP_PKEY* key_ = nullptr;
};

}  // namespace cw::test
