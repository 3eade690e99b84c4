#pragma once

#include <QByteArray>
#include <QString>

namespace cw::test {

// A named pipe: a reader that opens it waits until the test hands it its
// bytes, so a test sees what a screen shows while a picked file is still
// being read. Whatever happens, the waiting reader is let go (with no bytes)
// when this goes. POSIX only; elsewhere `made()` is false.
class HeldFile {
 public:
  explicit HeldFile(QString path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool made() const { return made_; }
  const QString& path() const { return path_; }
  // Waits (running events, up to the limit) for the reader, gives it the
  // bytes and ends the file. False when no reader came.
  bool release(const QByteArray& bytes, int limitMs = 5000);

 private:
  QString path_;
  bool made_ = false;
  bool released_ = false;
};

}  // namespace cw::test
