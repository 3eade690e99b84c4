/*
 * Passes the port's file operations unchanged to the one object that FileSystemPort::local()
 * returns, so a subclass starts from real behaviour. The class keeps no state of its own. An
 * override that only wants to observe calls base() itself to get the real work done.
 */
#pragma once

#include "core/database/file_system_port.h"

namespace cw::test {

// The machine's files through the port, every call passed on: a test
// overrides only what it watches or refuses.
class ForwardingFileSystem : public FileSystemPort {
 public:
  bool isFile(const QString& p) const override { return base().isFile(p); }
  bool isDir(const QString& p) const override { return base().isDir(p); }
  qint64 fileSize(const QString& p) const override { return base().fileSize(p); }
  qint64 lastModifiedMs(const QString& p) const override { return base().lastModifiedMs(p); }
  QStringList fileNames(const QString& d) const override { return base().fileNames(d); }
  void makeDirs(const QString& d) override { base().makeDirs(d); }
  std::unique_ptr<FileReadStream> openRead(const QString& p) override { return base().openRead(p); }
  std::unique_ptr<FileWriteStream> openWrite(const QString& p) override { return base().openWrite(p); }
  void rename(const QString& from, const QString& to) override { base().rename(from, to); }
  void remove(const QString& p) override { base().remove(p); }

 protected:
  // Looked up on each call instead of stored, so an instance has no reference to set up or keep
  // alive.
  static FileSystemPort& base() { return FileSystemPort::local(); }
};

}  // namespace cw::test
