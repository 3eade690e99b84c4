#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

namespace cw::powercut {

// A model of what a disk holds under a set of real folders, for power-cut
// tests. Every change to a file or a folder's names goes through it (the
// simulator's FileSystemPort and SQLite file layer call it around the real
// operation), so it knows at any moment what is synced and what is only in
// the page cache. rebuild() then rewrites the folders as a disk could have
// kept them after a cut at that moment:
//  - data a file's fsync covered survives;
//  - data a ranged sync waited for survive as written, but not the size a
//    write gave the file (the file's size and block map are its metadata,
//    which only the fsync makes durable): where the file ends is chosen as
//    for unsynced data;
//  - unsynced data of a file may be dropped, kept or zero-filled, chosen per
//    512-byte sector (a write tears at sector edges; space the file gained
//    since its last sync may read as zeros);
//  - an unsynced rename, creation or removal may or may not have happened,
//    each one atomic, until an fsync of the folder holding it.
// Folders that exist at the start are taken as durable.
class PowerCutDisk {
 public:
  static constexpr qint64 kSector = 512;

  // Snapshots everything under `roots` (all of it counts as synced).
  explicit PowerCutDisk(QStringList roots);

  bool tracks(const QString& path) const;

  // Each call runs `real` (the operation on the real file system) while
  // holding the model, after the cut check; the model follows only when
  // `real` reports success. A file is named by the id open() gave.
  int open(const QString& path, bool truncate, const std::function<bool()>& real);
  bool write(int file, qint64 offset, const char* data, qint64 size, const std::function<bool()>& real);
  bool truncate(int file, qint64 size, const std::function<bool()>& real);
  bool sync(int file, const std::function<bool()>& real);
  // A sync of the data in [offset, offset + size) alone, waited for.
  bool syncRange(int file, qint64 offset, qint64 size, const std::function<bool()>& real);
  bool syncDir(const QString& dir, const std::function<bool()>& real);
  bool rename(const QString& from, const QString& to, const std::function<bool()>& real);
  bool remove(const QString& path, const std::function<bool()>& real);
  bool makeDir(const QString& dir, const std::function<bool()>& real);

  // Changes seen so far (each call above that reached the disk counts one).
  qint64 events() const;
  // Calls `onCut` (holding the model) just before change number `event`
  // would happen; the callback ends the process or calls powerOff().
  void cutBefore(qint64 event, std::function<void()> onCut);
  // From now on every change fails without touching the disk or the model,
  // so the model stays as it was at the cut (for in-process tests).
  void powerOff();

  // Rewrites the folders from the model as a disk could have kept them.
  // Answers the paths that changed behind the model's back (written by code
  // the simulator does not see); those are left out.
  QStringList rebuild(quint64 seed);

 private:
  struct Inode {
    QByteArray durable;  // as of the last fsync
    QByteArray current;  // what reads see
    std::set<qint64> dirtySectors;
    // Unsynced sectors a ranged sync wrote out as they are now.
    std::set<qint64> writtenSectors;
    qint64 minSize = 0;  // the smallest size since the last fsync
    bool isDir = false;
  };
  enum class OpKind { link, unlink, rename };
  struct NameOp {
    OpKind kind;
    QString from, to;  // `to` for link and unlink
    int inode = -1;
    std::set<QString> unsyncedDirs;
  };
  using Names = std::map<QString, int>;

  // Counts one change; false once the power is off.
  bool step();
  int newInode(bool isDir);
  void apply(Names& names, const NameOp& op) const;
  QByteArray contentAfterCut(const Inode& node, std::mt19937_64& rng) const;
  QStringList changedBehindModel() const;
  void snapshot(const QString& dir);

  mutable std::recursive_mutex mutex_;
  QStringList roots_;
  std::vector<Inode> inodes_;
  Names durableNames_, currentNames_;
  std::vector<NameOp> pending_;
  qint64 events_ = 0;
  qint64 cutAt_ = -1;
  bool off_ = false;
  std::function<void()> onCut_;
};

QString cleanPath(const QString& path);
QString parentOf(const QString& path);

}  // namespace cw::powercut
