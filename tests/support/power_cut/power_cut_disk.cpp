/*
 * Models what a disk may hold after a sudden loss of power. Operations under the roots run for
 * real through a callback and are mirrored in inodes, which keep current and last synced bytes
 * apart, and in two name tables with the unsynced name changes queued between them. The sync calls
 * move state to the durable side. Operations that change or sync the disk are counted as events,
 * and power can go off just before a chosen one, after which they fail. Finally rebuild draws one
 * possible outcome from a seed and writes it over the real directories.
 */
#include "support/power_cut/power_cut_disk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace cw::powercut {

// Paths are map keys here, so each must have one spelling: absolute, without "." or ".." parts.
// Links are not resolved.
QString cleanPath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString parentOf(const QString& path) { return QFileInfo(cleanPath(path)).path(); }

namespace {

QByteArray readWhole(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeWhole(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    qFatal("power cut: cannot rebuild %s", qPrintable(path));
}

// The range excludes its end and is widened to whole sectors. If kSector were 512, bytes 500 to
// 1030 would mark sectors 0, 1 and 2.
void markSectors(std::set<qint64>& sectors, qint64 from, qint64 to) {
  for (qint64 s = from / PowerCutDisk::kSector; s * PowerCutDisk::kSector < to; ++s) sectors.insert(s);
}

void unmarkSectors(std::set<qint64>& sectors, qint64 from, qint64 to) {
  sectors.erase(sectors.lower_bound(from / PowerCutDisk::kSector),
                sectors.lower_bound((to + PowerCutDisk::kSector - 1) / PowerCutDisk::kSector));
}

}  // namespace

PowerCutDisk::PowerCutDisk(QStringList roots) {
  for (const QString& r : roots) {
    roots_ << cleanPath(r);
    QDir().mkpath(r);
  }
  // What is already there counts as fully synced, both bytes and names, so a cut cannot lose it
  // until something changes it.
  for (const QString& r : roots_) snapshot(r);
  durableNames_ = currentNames_;
}

void PowerCutDisk::snapshot(const QString& dir) {
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = cleanPath(it.next());
    const bool isDir = it.fileInfo().isDir();
    const int id = newInode(isDir);
    if (!isDir) {
      Inode& node = inodes_[static_cast<size_t>(id)];
      node.current = node.durable = readWhole(path);
      node.minSize = node.current.size();
    }
    currentNames_[path] = id;
  }
}

bool PowerCutDisk::tracks(const QString& path) const {
  const QString p = cleanPath(path);
  for (const QString& r : roots_)
    if (p == r || p.startsWith(r + QLatin1Char('/'))) return true;
  return false;
}

// The id is an index into inodes_. Entries are not erased when a name goes, so open files and
// queued name changes can go on using their ids.
int PowerCutDisk::newInode(bool isDir) {
  Inode node;
  node.isDir = isDir;
  inodes_.push_back(std::move(node));
  return static_cast<int>(inodes_.size()) - 1;
}

// Called with mutex_ held, before the real operation. The count rises first, so cutAt_ 5 runs the
// callback before the fifth event takes effect. off_ is read again afterwards: a cut made by the
// callback refuses this very event.
bool PowerCutDisk::step() {
  if (off_) return false;
  ++events_;
  if (events_ == cutAt_ && onCut_) onCut_();
  return !off_;
}

void PowerCutDisk::powerOff() {
  std::lock_guard lock(mutex_);
  off_ = true;
}

qint64 PowerCutDisk::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// The number is compared with the running total, not counted from this call, so one that has
// already passed does not fire.
void PowerCutDisk::cutBefore(qint64 event, std::function<void()> onCut) {
  std::lock_guard lock(mutex_);
  cutAt_ = event;
  onCut_ = std::move(onCut);
}

int PowerCutDisk::open(const QString& path, bool truncateIt, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  const QString p = cleanPath(path);
  // Files elsewhere are no part of the disk: a scratch inode takes their writes.
  if (!tracks(p)) return real() ? newInode(false) : -1;
  const auto known = currentNames_.find(p);
  if (known != currentNames_.end() || QFileInfo::exists(p)) {
    // Truncating an empty file changes nothing on the disk.
    if (off_) return -1;
    // Truncation is an event only when it may drop bytes: the file is non-empty or unknown to the
    // model. Other opens of an existing file are not counted, but still fail once power is off.
    if (truncateIt &&
        (known == currentNames_.end() || !inodes_[static_cast<size_t>(known->second)].current.isEmpty()) && !step())
      return -1;
    // Read before the real open, which may empty the file.
    const QByteArray before = known == currentNames_.end() ? readWhole(p) : QByteArray();
    if (!real()) return -1;
    int id;
    if (known == currentNames_.end()) {
      // Made behind the model: taken as it is now.
      id = newInode(false);
      Inode& node = inodes_[static_cast<size_t>(id)];
      node.durable = node.current = before;
      node.minSize = node.current.size();
      currentNames_[p] = id;
      durableNames_[p] = id;
    } else {
      id = known->second;
    }
    if (truncateIt) {
      Inode& node = inodes_[static_cast<size_t>(id)];
      // The durable bytes stay, so the old content can come back after a cut. A minSize of 0 puts
      // every sector in doubt, including those flushed earlier.
      node.current.clear();
      node.minSize = 0;
      node.writtenSectors.clear();
    }
    return id;
  }
  if (!step() || !real()) return -1;
  const int id = newInode(false);
  currentNames_[p] = id;
  // The new name is only queued: it can be lost until the parent directory is synced, even if the
  // file's bytes have been.
  pending_.push_back({OpKind::link, {}, p, id, {parentOf(p)}});
  return id;
}

bool PowerCutDisk::write(int file, qint64 offset, const char* data, qint64 size, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  if (off_) return false;
  if (size <= 0) return real();
  if (!step() || !real()) return false;
  Inode& node = inodes_[static_cast<size_t>(file)];
  const qint64 oldSize = node.current.size();
  if (offset + size > oldSize) node.current.resize(offset + size, '\0');
  std::copy(data, data + size, node.current.begin() + offset);
  // A write past the end leaves a hole that is as unsynced as the data.
  markSectors(node.dirtySectors, std::min(offset, oldSize), offset + size);
  // An earlier range flush covered the old bytes only, so these sectors no longer count as
  // written.
  unmarkSectors(node.writtenSectors, std::min(offset, oldSize), offset + size);
  return true;
}

bool PowerCutDisk::truncate(int file, qint64 size, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  if (!step() || !real()) return false;
  Inode& node = inodes_[static_cast<size_t>(file)];
  const qint64 oldSize = node.current.size();
  node.current.resize(size, '\0');
  // minSize is the smallest size since the last full sync. Cut from 4096 to 1000 and then grown to
  // 2000, it stays 1000, so whatever lies beyond 1000 remains uncertain.
  node.minSize = std::min(node.minSize, size);
  if (size > oldSize) markSectors(node.dirtySectors, oldSize, size);
  unmarkSectors(node.writtenSectors, std::min(oldSize, size), std::max(oldSize, size));
  return true;
}

// Settles the bytes and the size, but not the name, which needs syncDir on the parent.
bool PowerCutDisk::sync(int file, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  if (!step() || !real()) return false;
  Inode& node = inodes_[static_cast<size_t>(file)];
  node.durable = node.current;
  node.dirtySectors.clear();
  node.writtenSectors.clear();
  node.minSize = node.current.size();
  return true;
}

// Flushes sectors without settling the file's size: durable and minSize stay as they were, so a
// cut can still leave a shorter file that lacks the flushed sectors.
bool PowerCutDisk::syncRange(int file, qint64 offset, qint64 size, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  if (!step() || !real()) return false;
  Inode& node = inodes_[static_cast<size_t>(file)];
  // Whole pages go out, so a sector the range touches is written as it is now.
  const qint64 end = std::min<qint64>(offset + size, node.current.size());
  for (qint64 s = offset / kSector; s * kSector < end; ++s) {
    if (!node.dirtySectors.count(s) && (s + 1) * kSector <= node.minSize) continue;  // on the disk already
    node.dirtySectors.erase(s);
    node.writtenSectors.insert(s);
  }
  return true;
}

bool PowerCutDisk::syncDir(const QString& dir, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  const QString d = cleanPath(dir);
  if (!tracks(d)) return real();
  if (!step() || !real()) return false;
  std::vector<NameOp> still;
  // A change becomes durable once all the directories it touches are synced. A move between two
  // directories therefore stays queued after the first sync, and may be applied later than changes
  // queued after it.
  for (NameOp& op : pending_) {
    op.unsyncedDirs.erase(d);
    if (op.unsyncedDirs.empty())
      apply(durableNames_, op);
    else
      still.push_back(std::move(op));
  }
  pending_ = std::move(still);
  return true;
}

bool PowerCutDisk::rename(const QString& from, const QString& to, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  const QString f = cleanPath(from), t = cleanPath(to);
  if (!tracks(f) && !tracks(t)) return real();
  if (!step()) return false;
  // A file from outside has no inode, so its bytes are read while it is still at the old path.
  const QByteArray incoming = tracks(f) ? QByteArray() : readWhole(f);
  if (!real()) return false;
  const auto it = currentNames_.find(f);
  int id;
  if (it != currentNames_.end()) {
    id = it->second;
    currentNames_.erase(it);
  } else {
    // Moved in from outside the disk: a new file, none of it synced.
    id = newInode(false);
    inodes_[static_cast<size_t>(id)].current = incoming;
    markSectors(inodes_[static_cast<size_t>(id)].dirtySectors, 0, incoming.size());
  }
  if (!tracks(t)) {
    // For this disk, a move out of the roots is the same as a removal.
    pending_.push_back({OpKind::unlink, {}, f, id, {parentOf(f)}});
    return true;
  }
  // A file replaced at the target keeps its inode, and the durable table still points to it until
  // the change is settled, so its old content can return.
  currentNames_[t] = id;
  pending_.push_back({OpKind::rename, f, t, id, {parentOf(f), parentOf(t)}});
  return true;
}

bool PowerCutDisk::remove(const QString& path, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  const QString p = cleanPath(path);
  if (!tracks(p)) return real();
  if (!step() || !real()) return false;
  const auto it = currentNames_.find(p);
  if (it == currentNames_.end()) return true;
  pending_.push_back({OpKind::unlink, {}, p, it->second, {parentOf(p)}});
  currentNames_.erase(it);
  return true;
}

bool PowerCutDisk::makeDir(const QString& dir, const std::function<bool()>& real) {
  std::lock_guard lock(mutex_);
  const QString d = cleanPath(dir);
  if (!tracks(d)) return real();
  if (!step() || !real()) return false;
  const int id = newInode(true);
  currentNames_[d] = id;
  pending_.push_back({OpKind::link, {}, d, id, {parentOf(d)}});
  return true;
}

// Changes may be applied late or without the ones before them, so a name is erased only while it
// still belongs to the same inode. If "a" was inode 3 and is now 7, a late unlink of 3 leaves it
// alone. A rename sets its target even when the source name is missing.
void PowerCutDisk::apply(Names& names, const NameOp& op) const {
  switch (op.kind) {
    case OpKind::link:
      names[op.to] = op.inode;
      break;
    case OpKind::unlink: {
      const auto it = names.find(op.to);
      if (it != names.end() && it->second == op.inode) names.erase(it);
      break;
    }
    case OpKind::rename: {
      const auto it = names.find(op.from);
      if (it != names.end() && it->second == op.inode) names.erase(it);
      names[op.to] = op.inode;
      break;
    }
  }
}

QByteArray PowerCutDisk::contentAfterCut(const Inode& node, std::mt19937_64& rng) const {
  const QByteArray& d = node.durable;
  const QByteArray& c = node.current;
  // The size is drawn from the distinct values among synced, current and smallest. A file synced
  // at 1000 bytes, emptied and given 300 new ones may end up 1000, 300 or 0 long.
  std::vector<qint64> sizes{d.size(), c.size(), node.minSize};
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  const qint64 size = sizes[std::uniform_int_distribution<size_t>(0, sizes.size() - 1)(rng)];
  // Bytes below this were synced and never cut away since: only a whole
  // sector write (old or new) can land on them.
  const qint64 stable = std::min<qint64>(d.size(), node.minSize);
  QByteArray out(size, '\0');
  auto copyFrom = [&](const QByteArray& src, qint64 lo, qint64 hi) {
    for (qint64 i = lo; i < hi && i < src.size(); ++i) out[i] = src[i];
  };
  for (qint64 s = 0; s * kSector < size; ++s) {
    const qint64 lo = s * kSector, hi = std::min(size, lo + kSector);
    // A sector reaching past minSize is in doubt even if not marked, since the file was shorter
    // than that at some point since the sync.
    const bool dirty = node.dirtySectors.count(s) > 0 || hi > node.minSize;
    if (!dirty || node.writtenSectors.count(s)) {
      copyFrom(c, lo, hi);
      continue;
    }
    // The third outcome, zeros, is open only to sectors that start at or past the stable bytes.
    const int choices = lo >= stable ? 3 : 2;
    switch (std::uniform_int_distribution<int>(0, choices - 1)(rng)) {
      case 0:
        copyFrom(c, lo, hi);
        break;  // the sector reached the disk
      case 1:
        copyFrom(d, lo, hi);
        break;  // it did not
      default:
        break;  // space allocated, never written
    }
  }
  return out;
}

// Lists paths that appeared, vanished, or differ in kind or content from the model. It takes no
// lock itself; rebuild calls it with mutex_ held.
QStringList PowerCutDisk::changedBehindModel() const {
  QStringList changed;
  std::set<QString> seen;
  for (const QString& r : roots_) {
    QDirIterator it(r, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = cleanPath(it.next());
      seen.insert(path);
      const auto known = currentNames_.find(path);
      const bool isDir = it.fileInfo().isDir();
      if (known == currentNames_.end() || inodes_[static_cast<size_t>(known->second)].isDir != isDir ||
          (!isDir && readWhole(path) != inodes_[static_cast<size_t>(known->second)].current))
        changed << path;
    }
  }
  for (const auto& [path, id] : currentNames_)
    if (!seen.count(path)) changed << path;
  return changed;
}

QStringList PowerCutDisk::rebuild(quint64 seed) {
  std::lock_guard lock(mutex_);
  std::mt19937_64 rng(seed);
  // Must come before the roots are wiped, as it compares the real files with the model and the
  // ones to keep are read next.
  const QStringList changed = changedBehindModel();
  std::map<QString, QByteArray> keptAsIs;  // files the model never saw change
  for (const QString& p : changed)
    if (QFileInfo(p).isFile()) keptAsIs[p] = readWhole(p);

  Names names = durableNames_;
  // Each queued change lands or is lost by its own coin toss, in the order it was made, so a later
  // one can survive without an earlier one.
  for (const NameOp& op : pending_)
    if (std::bernoulli_distribution(0.5)(rng)) apply(names, op);

  for (const QString& r : roots_) {
    QDir(r).removeRecursively();
    QDir().mkpath(r);
  }
  // An entry is reachable only if every directory between it and its root survived. When a new
  // directory's link is lost, the files in it go too, even synced ones. The parent check ends the
  // walk at the top of the file system.
  auto present = [&](const QString& path) {
    for (QString d = parentOf(path); !roots_.contains(d); d = parentOf(d)) {
      const auto it = names.find(d);
      if (it == names.end() || !inodes_[static_cast<size_t>(it->second)].isDir) return false;
      if (parentOf(d) == d) return false;
    }
    return true;
  };
  // Directories come first, so that each file has a place to be written.
  for (const auto& [path, id] : names) {
    const Inode& node = inodes_[static_cast<size_t>(id)];
    if (!present(path)) continue;
    if (node.isDir) QDir().mkpath(path);
  }
  for (const auto& [path, id] : names) {
    const Inode& node = inodes_[static_cast<size_t>(id)];
    if (node.isDir || !present(path)) continue;
    writeWhole(path, contentAfterCut(node, rng));
  }
  // Written last, so these bytes win over anything the model put at the same path.
  for (const auto& [path, bytes] : keptAsIs) {
    QDir().mkpath(parentOf(path));
    writeWhole(path, bytes);
  }
  return changed;
}

}  // namespace cw::powercut
