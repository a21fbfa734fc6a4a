/*
 * Wraps SQLite's default file system in a thin layer that passes calls through and holds back some
 * flushes. deferredSyncVfs registers the layer; after that SQLite opens files through vOpen, which
 * puts a DeferFile in front of the default's file object and installs kMethods. The f-functions
 * then go from the DeferFile to the real file. fWrite and fSync share headerWritten, which decides
 * whether a flush of the log happens now or is left to the flusher thread in SqliteStore.
 */
#include "server/store/DeferredSyncVfs.h"

#include <sqlite3.h>

#include <mutex>

namespace dtserver {
namespace {

constexpr const char* kName = "dancetiles-deferred-sync";

// The default file system, found once when ours is registered.
sqlite3_vfs* gFallback = nullptr;
// Read without a lock: gFallback is set before the layer is registered, so no open can come
// through here earlier.
sqlite3_vfs* base() { return gFallback; }

// One open file: ours in front, the default file system's right behind it.
struct DeferFile {
  sqlite3_file file;  // first, so that SQLite's pointer is ours
  sqlite3_file* real;
  // Set from the open flags, and cleared again for a file whose flushes must not be held back.
  bool wal;
  bool headerWritten;  // the log's header was written since its last flush
};
static_assert(sizeof(DeferFile) % 8 == 0, "the real file behind must stay aligned");

// The cast holds only while `file` is the first member of DeferFile.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<DeferFile*>(f)->real; }

// Frees nothing, since both file objects lie in one block that SQLite allocates and releases.
int fClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), out, n, at); }
int fWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  auto* d = reinterpret_cast<DeferFile*>(f);
  // The log's 32-byte header is at offset 0 and its first frame at 32, so a write at 0 sets the
  // flag and one at 32 leaves it alone.
  if (d->wal && at == 0) d->headerWritten = true;
  return d->real->pMethods->xWrite(d->real, in, n, at);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int fSync(sqlite3_file* f, int flags) {
  auto* d = reinterpret_cast<DeferFile*>(f);
  // A commit's flush of the log waits for the store's next flush; a new header is flushed at once,
  // before any frame behind it can reach the disk.
  if (d->wal && !d->headerWritten) return SQLITE_OK;
  // A database file never has the flag set, so for it this changes nothing and the flush always
  // goes ahead.
  d->headerWritten = false;
  return d->real->pMethods->xSync(d->real, flags);
}
int fFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int fLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int fUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int fCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int fSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int fShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void fShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int fFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return real(f)->pMethods->xFetch(real(f), at, n, out); }
int fUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

// Filled by position, so the order must match sqlite3_io_methods; the leading 3 tells SQLite that
// the entries up to xUnfetch exist.
const sqlite3_io_methods kMethods = {3,          fClose,     fRead,      fWrite,          fTruncate,
                                     fSync,      fFileSize,  fLock,      fUnlock,         fCheckReservedLock,
                                     fFileControl, fSectorSize, fDeviceCharacteristics, fShmMap, fShmLock,
                                     fShmBarrier, fShmUnmap,  fFetch,     fUnfetch};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* d = reinterpret_cast<DeferFile*>(file);
  // The default's file object starts right after ours, in the extra room that szOsFile asks for.
  d->real = reinterpret_cast<sqlite3_file*>(d + 1);
  d->wal = (flags & SQLITE_OPEN_WAL) != 0;
  d->headerWritten = false;
  // SQLite calls xClose after an open, even a failed one, if pMethods is set. Null means there is
  // nothing to close.
  d->file.pMethods = nullptr;
  const int rc = base()->xOpen(base(), name, d->real, flags, outFlags);
  // The forwarding above needs the default file system's version 3 methods (shared memory and
  // memory mapping); a file without them is flushed as SQLite asks.
  if (d->real->pMethods) {
    if (d->real->pMethods->iVersion < 3) d->wal = false;
    d->file.pMethods = &kMethods;
  }
  return rc;
}
// These calls hand over base() and not our own sqlite3_vfs, because the default's functions may
// read their own pAppData from it.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) { return base()->xDelete(base(), name, syncDir); }
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return base()->xAccess(base(), name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return base()->xFullPathname(base(), name, n, out); }
void* vDlOpen(sqlite3_vfs*, const char* name) { return base()->xDlOpen(base(), name); }
void vDlError(sqlite3_vfs*, int n, char* out) { base()->xDlError(base(), n, out); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return base()->xDlSym(base(), h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { base()->xDlClose(base(), h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return base()->xRandomness(base(), n, out); }
int vSleep(sqlite3_vfs*, int us) { return base()->xSleep(base(), us); }
int vCurrentTime(sqlite3_vfs*, double* out) { return base()->xCurrentTime(base(), out); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return base()->xGetLastError(base(), n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return base()->xCurrentTimeInt64(base(), out); }

}  // namespace

const char* deferredSyncVfs() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Static because SQLite keeps the pointer in its list of file systems after registration.
    static sqlite3_vfs vfs{};
    // This lookup also initializes SQLite, so any sqlite3_config call has to come first, as it
    // does in SqliteStore::open.
    sqlite3_vfs* fallback = sqlite3_vfs_find(nullptr);
    gFallback = fallback;
    vfs.iVersion = 2;
    // Room for both objects: with 8-byte pointers DeferFile takes 24 bytes, so a default that
    // needs 120 makes SQLite allocate 144.
    vfs.szOsFile = static_cast<int>(sizeof(DeferFile)) + fallback->szOsFile;
    vfs.mxPathname = fallback->mxPathname;
    vfs.zName = kName;
    vfs.pAppData = fallback;
    vfs.xOpen = vOpen;
    vfs.xDelete = vDelete;
    vfs.xAccess = vAccess;
    vfs.xFullPathname = vFullPathname;
    vfs.xDlOpen = vDlOpen;
    vfs.xDlError = vDlError;
    vfs.xDlSym = vDlSym;
    vfs.xDlClose = vDlClose;
    vfs.xRandomness = vRandomness;
    vfs.xSleep = vSleep;
    vfs.xCurrentTime = vCurrentTime;
    vfs.xGetLastError = vGetLastError;
    vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 0 keeps the default as it was. The readers and the checkpoint connection open without a
    // name and so flush normally, which a checkpoint needs before it copies log pages into the
    // database file.
    sqlite3_vfs_register(&vfs, 0);
  });
  return kName;
}

}  // namespace dtserver
