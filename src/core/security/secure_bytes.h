#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace cw {

// Key material: a byte buffer that is zero-filled when wiped or destroyed.
// Never implicitly shared, so wiping reaches the only copy.
class SecureBytes {
 public:
  SecureBytes() = default;
  explicit SecureBytes(size_t size) : bytes_(size, 0) {}
  explicit SecureBytes(const QByteArray& bytes) : bytes_(bytes.begin(), bytes.end()) {}
  ~SecureBytes() { wipe(); }
  SecureBytes(const SecureBytes&) = delete;
  SecureBytes& operator=(const SecureBytes&) = delete;

  void wipe();
  bool isAllZero() const;
  size_t size() const { return bytes_.size(); }
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  // A copy for APIs that take QByteArray; the caller wipes it.
  QByteArray toByteArray() const {
    return QByteArray(reinterpret_cast<const char*>(bytes_.data()), static_cast<qsizetype>(bytes_.size()));
  }

 private:
  std::vector<unsigned char> bytes_;
};

using KeyBytes = std::shared_ptr<SecureBytes>;

inline KeyBytes makeKey(const QByteArray& bytes) { return std::make_shared<SecureBytes>(bytes); }
// A separate buffer with the same bytes (a copy survives the original's wipe).
KeyBytes copyOfKey(const SecureBytes& key);
// Byte equality in constant time for equal sizes.
bool sameKeyBytes(const SecureBytes& a, const SecureBytes& b);

// Zero-fills a QByteArray in place (for temporaries holding key material).
void wipeBytes(QByteArray& bytes);

// Wipes a temporary copy of key bytes when it goes out of scope.
struct WipedBytes {
  QByteArray bytes;
  ~WipedBytes() { wipeBytes(bytes); }
};

}  // namespace cw
