/*
 * Puts a layer between SQLite and its default file layer so that changes to tracked files pass
 * through a PowerCutDisk. The PowerCutVfs constructor registers an sqlite3_vfs made of the shim
 * functions; shimOpen then sets up a ShimFile with the default layer's own file object behind it,
 * and later calls on that file arrive through kShimMethods. Reads, locks and shared memory are
 * forwarded directly, while a tracked file's writes, truncations and syncs run as callbacks inside
 * the disk model. Open files point back to their PowerCutVfs, so it and its disk must outlive
 * every connection opened through them.
 */
#include "support/power_cut/power_cut_vfs.h"

#include <sqlite3.h>

#include <QFile>
#include <cstring>
#include <new>

namespace cw::powercut {

namespace {

// Lives in raw memory that SQLite allocates and frees by size, so no constructor or destructor
// runs for it. shimOpen has to set every field, and `path` is a plain pointer that shimClose
// deletes.
struct ShimFile {
  sqlite3_file base;  // must come first: SQLite sees this
  PowerCutVfs* owner;
  int inode;  // -1: a file the disk does not track
  bool syncFolderOnFirstSync;
  QString* path;
  // The default layer's file object starts right behind this struct in the same block; szOsFile
  // reserves the room. If ShimFile takes 32 bytes and the default object 120, SQLite allocates 152
  // and this points at byte 32.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

PowerCutVfs* ownerOf(sqlite3_vfs* vfs) { return static_cast<PowerCutVfs*>(vfs->pAppData); }
ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

// Also runs after a failed open that left the real methods set. The path is freed here because
// SQLite releases the block without knowing what it points to.
int shimClose(sqlite3_file* f) {
  ShimFile* s = shim(f);
  const int rc = s->real()->pMethods ? s->real()->pMethods->xClose(s->real()) : SQLITE_OK;
  delete s->path;
  s->path = nullptr;
  return rc;
}
int shimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return shim(f)->real()->pMethods->xRead(shim(f)->real(), buf, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  ShimFile* s = shim(f);
  if (s->inode < 0) return s->real()->pMethods->xWrite(s->real(), buf, amount, offset);
  int rc = SQLITE_IOERR_WRITE;  // stays when the power is off
  // The lambda carries the real result out through `rc`, and its bool tells the model whether to
  // record the bytes. If the model refuses the change, the lambda does not run and SQLite sees the
  // error set above.
  s->owner->disk().write(s->inode, offset, static_cast<const char*>(buf), amount, [&] {
    rc = s->real()->pMethods->xWrite(s->real(), buf, amount, offset);
    return rc == SQLITE_OK;
  });
  return rc;
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  ShimFile* s = shim(f);
  if (s->inode < 0) return s->real()->pMethods->xTruncate(s->real(), size);
  int rc = SQLITE_IOERR_TRUNCATE;
  s->owner->disk().truncate(s->inode, size, [&] {
    rc = s->real()->pMethods->xTruncate(s->real(), size);
    return rc == SQLITE_OK;
  });
  return rc;
}
// A first sync of a new journal reports two changes, the file and then its folder. A cut can
// therefore fall between them, with the journal's data durable but its name not yet.
int shimSync(sqlite3_file* f, int flags) {
  ShimFile* s = shim(f);
  if (s->inode < 0) return s->real()->pMethods->xSync(s->real(), flags);
  int rc = SQLITE_IOERR_FSYNC;
  s->owner->disk().sync(s->inode, [&] {
    rc = s->real()->pMethods->xSync(s->real(), flags);
    return rc == SQLITE_OK;
  });
  // The default layer syncs a new journal's folder with its first sync.
  if (rc == SQLITE_OK && s->syncFolderOnFirstSync) {
    // Cleared before the call below, so the folder is reported at most once for each open file.
    s->syncFolderOnFirstSync = false;
    // The callback has nothing left to do, since the real folder sync belongs to the xSync above;
    // only the model has to learn of it. It can still fail if the power went off after the file's
    // sync.
    if (!s->owner->disk().syncDir(parentOf(*s->path), [] { return true; })) rc = SQLITE_IOERR_DIR_FSYNC;
  }
  return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return shim(f)->real()->pMethods->xFileSize(shim(f)->real(), size);
}
int shimLock(sqlite3_file* f, int level) { return shim(f)->real()->pMethods->xLock(shim(f)->real(), level); }
int shimUnlock(sqlite3_file* f, int level) { return shim(f)->real()->pMethods->xUnlock(shim(f)->real(), level); }
int shimCheckReserved(sqlite3_file* f, int* out) {
  return shim(f)->real()->pMethods->xCheckReservedLock(shim(f)->real(), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return shim(f)->real()->pMethods->xFileControl(shim(f)->real(), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return shim(f)->real()->pMethods->xSectorSize(shim(f)->real()); }
int shimDeviceCharacteristics(sqlite3_file* f) {
  return shim(f)->real()->pMethods->xDeviceCharacteristics(shim(f)->real());
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return shim(f)->real()->pMethods->xShmMap(shim(f)->real(), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return shim(f)->real()->pMethods->xShmLock(shim(f)->real(), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { shim(f)->real()->pMethods->xShmBarrier(shim(f)->real()); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
  return shim(f)->real()->pMethods->xShmUnmap(shim(f)->real(), deleteFlag);
}
// No memory mapping: every page goes through xRead and xWrite.
int shimFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
// Nothing to release, since shimFetch hands out no page.
int shimUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Filled by position, so the order must match sqlite3_io_methods. Version 3 is what makes SQLite
// look at the last two entries, the fetch pair.
const sqlite3_io_methods kShimMethods = {3,
                                         shimClose,
                                         shimRead,
                                         shimWrite,
                                         shimTruncate,
                                         shimSync,
                                         shimFileSize,
                                         shimLock,
                                         shimUnlock,
                                         shimCheckReserved,
                                         shimFileControl,
                                         shimSectorSize,
                                         shimDeviceCharacteristics,
                                         shimShmMap,
                                         shimShmLock,
                                         shimShmBarrier,
                                         shimShmUnmap,
                                         shimFetch,
                                         shimUnfetch};

int shimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  PowerCutVfs* owner = ownerOf(vfs);
  ShimFile* s = shim(f);
  // SQLite calls xClose after a failed open only when this is set, so it stays null until the
  // outcome is known.
  s->base.pMethods = nullptr;
  s->owner = owner;
  s->inode = -1;
  s->syncFolderOnFirstSync = false;
  s->path = nullptr;
  // Makes the real methods read as null when the default xOpen never runs or fails without setting
  // them. The failure branch below and shimClose both test for that.
  std::memset(s->real(), 0, static_cast<size_t>(owner->base()->szOsFile));
  // SQLite passes a null name for a temporary file it wants the layer to name; such a file is not
  // tracked and goes directly to the default layer.
  const QString path = name ? QFile::decodeName(name) : QString();
  const bool tracked = name && owner->disk().tracks(path);
  int rc = SQLITE_CANTOPEN;
  auto openReal = [&] {
    rc = owner->base()->xOpen(owner->base(), name, s->real(), flags, outFlags);
    return rc == SQLITE_OK;
  };
  if (tracked) {
    // Opening changes nothing unless it creates the file.
    s->inode = owner->disk().open(path, false, openReal);
    const int kind = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL | SQLITE_OPEN_WAL);
    // Only journal kinds opened with SQLITE_OPEN_CREATE qualify. A rollback journal with that flag
    // gives true; a main database with the same flag leaves `kind` at 0 and gives false.
    s->syncFolderOnFirstSync = rc == SQLITE_OK && (flags & SQLITE_OPEN_CREATE) && kind != 0;
    s->path = new QString(path);
  } else {
    openReal();
  }
  if (rc != SQLITE_OK) {
    s->inode = -1;
    // A layer that failed with its methods set still wants its close.
    if (s->real()->pMethods) s->base.pMethods = &kShimMethods;
    return rc;
  }
  s->base.pMethods = &kShimMethods;
  return SQLITE_OK;
}

// A result other than SQLITE_OK from the default layer is returned unchanged, and the model keeps
// the name. With `syncDir` set, a deletion counts as two changes, the removal and the folder sync,
// so a cut between them leaves the removal unsynced.
int shimDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  PowerCutVfs* owner = ownerOf(vfs);
  const QString path = QFile::decodeName(name);
  if (!owner->disk().tracks(path)) return owner->base()->xDelete(owner->base(), name, syncDir);
  int rc = SQLITE_IOERR_DELETE;
  owner->disk().remove(path, [&] {
    rc = owner->base()->xDelete(owner->base(), name, syncDir);
    return rc == SQLITE_OK;
  });
  if (rc == SQLITE_OK && syncDir && !owner->disk().syncDir(parentOf(path), [] { return true; }))
    rc = SQLITE_IOERR_DIR_FSYNC;
  return rc;
}

int shimAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return ownerOf(vfs)->base()->xAccess(ownerOf(vfs)->base(), name, flags, out);
}
int shimFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  return ownerOf(vfs)->base()->xFullPathname(ownerOf(vfs)->base(), name, n, out);
}
void* shimDlOpen(sqlite3_vfs* vfs, const char* name) {
  return ownerOf(vfs)->base()->xDlOpen(ownerOf(vfs)->base(), name);
}
void shimDlError(sqlite3_vfs* vfs, int n, char* out) { ownerOf(vfs)->base()->xDlError(ownerOf(vfs)->base(), n, out); }
void (*shimDlSym(sqlite3_vfs* vfs, void* h, const char* sym))(void) {
  return ownerOf(vfs)->base()->xDlSym(ownerOf(vfs)->base(), h, sym);
}
void shimDlClose(sqlite3_vfs* vfs, void* h) { ownerOf(vfs)->base()->xDlClose(ownerOf(vfs)->base(), h); }
int shimRandomness(sqlite3_vfs* vfs, int n, char* out) {
  return ownerOf(vfs)->base()->xRandomness(ownerOf(vfs)->base(), n, out);
}
int shimSleep(sqlite3_vfs* vfs, int us) { return ownerOf(vfs)->base()->xSleep(ownerOf(vfs)->base(), us); }
int shimCurrentTime(sqlite3_vfs* vfs, double* out) {
  return ownerOf(vfs)->base()->xCurrentTime(ownerOf(vfs)->base(), out);
}
// The default layer may leave this entry null, in which case 0 is returned.
int shimGetLastError(sqlite3_vfs* vfs, int n, char* out) {
  return ownerOf(vfs)->base()->xGetLastError ? ownerOf(vfs)->base()->xGetLastError(ownerOf(vfs)->base(), n, out) : 0;
}
int shimCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return ownerOf(vfs)->base()->xCurrentTimeInt64(ownerOf(vfs)->base(), out);
}

}  // namespace

PowerCutVfs::PowerCutVfs(PowerCutDisk& disk) : disk_(disk) {
  sqlite3_initialize();
  // Must be looked up before this layer registers itself as the default; afterwards the same call
  // would return this layer, and the shims would forward to themselves.
  base_ = sqlite3_vfs_find(nullptr);
  // xCurrentTimeInt64 exists only from version 2 on, and shimCurrentTimeInt64 calls it unchecked.
  if (!base_ || base_->iVersion < 2) qFatal("power cut: no usable default SQLite file layer");
  vfs_ = new sqlite3_vfs{};
  // Version 2 ends with xCurrentTimeInt64, so SQLite does not look for the system-call entries of
  // version 3, which stay null here.
  vfs_->iVersion = 2;
  vfs_->szOsFile = static_cast<int>(sizeof(ShimFile)) + base_->szOsFile;
  vfs_->mxPathname = base_->mxPathname;
  vfs_->zName = "coinwren-power-cut";
  vfs_->pAppData = this;
  vfs_->xOpen = shimOpen;
  vfs_->xDelete = shimDelete;
  vfs_->xAccess = shimAccess;
  vfs_->xFullPathname = shimFullPathname;
  vfs_->xDlOpen = shimDlOpen;
  vfs_->xDlError = shimDlError;
  vfs_->xDlSym = shimDlSym;
  vfs_->xDlClose = shimDlClose;
  vfs_->xRandomness = shimRandomness;
  vfs_->xSleep = shimSleep;
  vfs_->xCurrentTime = shimCurrentTime;
  vfs_->xGetLastError = shimGetLastError;
  vfs_->xCurrentTimeInt64 = shimCurrentTimeInt64;
  // The 1 makes this the default, so connections opened without naming a layer go through the disk
  // too.
  if (sqlite3_vfs_register(vfs_, 1) != SQLITE_OK) qFatal("power cut: cannot register the SQLite file layer");
}

// Connections opened through this layer must be closed first, since their files use both `vfs_`
// and this object. The earlier default is made the default again explicitly, because unregistering
// alone does not say which layer takes over.
PowerCutVfs::~PowerCutVfs() {
  sqlite3_vfs_unregister(vfs_);
  sqlite3_vfs_register(base_, 1);
  delete vfs_;
}

}  // namespace cw::powercut
