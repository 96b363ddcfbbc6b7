#include "database/sqlite/sqlite_private_vfs.h"

#include <sqlite3.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

// File controls of this layer (outside SQLite's and the cipher's ranges).
constexpr int kKeepOp = 0x56a10001;
constexpr int kStatsOp = 0x56a10002;

// ---- temporary files in memory ----

constexpr sqlite3_int64 kChunk = 64 * 1024;

struct MemFile {
  sqlite3_file base;
  unsigned char** chunks;  // each kChunk bytes, from sqlite3_malloc64
  sqlite3_int64 chunkCount;
  sqlite3_int64 size;
};

void memFree(MemFile* m) {
  for (sqlite3_int64 i = 0; i < m->chunkCount; ++i) sqlite3_free(m->chunks[i]);
  sqlite3_free(m->chunks);
  m->chunks = nullptr;
  m->chunkCount = 0;
  m->size = 0;
}

int memClose(sqlite3_file* f) {
  memFree(reinterpret_cast<MemFile*>(f));
  return SQLITE_OK;
}

int memRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  auto* m = reinterpret_cast<MemFile*>(f);
  auto* dst = static_cast<unsigned char*>(out);
  const sqlite3_int64 have = offset >= m->size ? 0 : std::min<sqlite3_int64>(amount, m->size - offset);
  for (sqlite3_int64 done = 0; done < have;) {
    const sqlite3_int64 at = offset + done;
    const sqlite3_int64 n = std::min(have - done, kChunk - at % kChunk);
    std::memcpy(dst + done, m->chunks[at / kChunk] + at % kChunk, size_t(n));
    done += n;
  }
  if (have < amount) {
    std::memset(dst + have, 0, size_t(amount - have));
    return SQLITE_IOERR_SHORT_READ;
  }
  return SQLITE_OK;
}

int memWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
  auto* m = reinterpret_cast<MemFile*>(f);
  const sqlite3_int64 end = offset + amount;
  const sqlite3_int64 need = (end + kChunk - 1) / kChunk;
  if (need > m->chunkCount) {
    auto** grown = static_cast<unsigned char**>(sqlite3_realloc64(m->chunks, sqlite3_uint64(need) * sizeof(void*)));
    if (!grown) return SQLITE_IOERR_NOMEM;
    m->chunks = grown;
    for (sqlite3_int64 i = m->chunkCount; i < need; ++i) {
      m->chunks[i] = static_cast<unsigned char*>(sqlite3_malloc64(kChunk));
      if (!m->chunks[i]) {
        m->chunkCount = i;
        return SQLITE_IOERR_NOMEM;
      }
      std::memset(m->chunks[i], 0, size_t(kChunk));  // a gap before the write reads as zeros
    }
    m->chunkCount = need;
  }
  const auto* src = static_cast<const unsigned char*>(in);
  for (sqlite3_int64 done = 0; done < amount;) {
    const sqlite3_int64 at = offset + done;
    const sqlite3_int64 n = std::min<sqlite3_int64>(amount - done, kChunk - at % kChunk);
    std::memcpy(m->chunks[at / kChunk] + at % kChunk, src + done, size_t(n));
    done += n;
  }
  m->size = std::max(m->size, end);
  return SQLITE_OK;
}

int memTruncate(sqlite3_file* f, sqlite3_int64 size) {
  auto* m = reinterpret_cast<MemFile*>(f);
  if (size >= m->size) return SQLITE_OK;
  const sqlite3_int64 keep = (size + kChunk - 1) / kChunk;
  for (sqlite3_int64 i = keep; i < m->chunkCount; ++i) sqlite3_free(m->chunks[i]);
  m->chunkCount = std::min(m->chunkCount, keep);
  // What lies past the new end reads as zeros if the file grows again.
  if (size % kChunk && keep > 0) std::memset(m->chunks[keep - 1] + size % kChunk, 0, size_t(kChunk - size % kChunk));
  m->size = size;
  return SQLITE_OK;
}

int memSync(sqlite3_file*, int) { return SQLITE_OK; }
int memSize(sqlite3_file* f, sqlite3_int64* size) {
  *size = reinterpret_cast<MemFile*>(f)->size;
  return SQLITE_OK;
}
int memLock(sqlite3_file*, int) { return SQLITE_OK; }
int memReserved(sqlite3_file*, int* out) {
  *out = 0;
  return SQLITE_OK;
}
int memControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int memSector(sqlite3_file*) { return 4096; }
int memDevice(sqlite3_file*) { return SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL | SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

const sqlite3_io_methods kMemMethods = {1,         memClose,   memRead,   memWrite,  memTruncate, memSync, memSize,
                                        memLock,   memLock,    memReserved, memControl, memSector, memDevice, nullptr,
                                        nullptr,   nullptr,    nullptr,   nullptr,   nullptr};

// ---- the main file, with the pages it keeps ----

// The pages a connection's file keeps: the first pages it reads, up to its bound. Nothing is pushed out
// for a newer page: a batch reads the same tables statement after statement, and a table scan larger than
// the bound would push out, page by page, everything a least-recently-used order keeps before the next
// scan comes back to it.
struct KeptPages {
  std::int64_t limit = 0;
  int pageSize = 0;
  std::int64_t hits = 0, misses = 0;
  std::unordered_map<sqlite3_int64, unsigned char*> byOffset;  // pages from sqlite3_malloc64
  unsigned char header[16] = {};  // the change counter and the three words after it, as last seen
  bool headerKnown = false;
  bool usable = false;  // false in write-ahead-log mode or when the header could not be read

  void clear() {
    for (auto& [offset, page] : byOffset) sqlite3_free(page);
    byOffset.clear();
  }
  void forget() {
    clear();
    headerKnown = false;
  }
  std::int64_t count() const { return std::int64_t(byOffset.size()); }
  std::int64_t maxPages() const { return pageSize > 0 ? limit / pageSize : 0; }
  const unsigned char* find(sqlite3_int64 offset) const {
    const auto it = byOffset.find(offset);
    return it == byOffset.end() ? nullptr : it->second;
  }
  void keep(sqlite3_int64 offset, const void* page) {
    if (count() >= maxPages()) return;
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(pageSize)));
    if (!copy) return;  // not kept; the read itself succeeded
    std::memcpy(copy, page, size_t(pageSize));
    byOffset.emplace(offset, copy);
  }
  // A lower bound drops what lies past it.
  void trim() {
    for (auto it = byOffset.begin(); it != byOffset.end() && count() > maxPages();) {
      sqlite3_free(it->second);
      it = byOffset.erase(it);
    }
  }
};

struct WrapFile {
  sqlite3_file base;
  sqlite3_file* inner;  // the layer beneath's file, placed right after this struct
  KeptPages* kept;      // null until the connection asks
  int lock;
};

sqlite3_file* innerOf(sqlite3_file* f) { return reinterpret_cast<WrapFile*>(f)->inner; }

bool isPageSize(int n) { return n >= 512 && n <= 65536 && (n & (n - 1)) == 0; }

// Called when the connection takes its first lock of a transaction: SQLite then compares the same header
// words to decide whether its own cache still holds; the kept pages follow the same rule.
void checkHeader(WrapFile* w) {
  KeptPages* k = w->kept;
  unsigned char header[100];
  sqlite3_file* in = w->inner;
  const int rc = in->pMethods->xRead(in, header, sizeof header, 0);
  if (rc != SQLITE_OK || header[18] == 2 || header[19] == 2) {
    k->forget();
    k->usable = false;
    return;
  }
  if (!k->headerKnown || std::memcmp(k->header, header + 24, sizeof k->header) != 0) {
    k->clear();
    std::memcpy(k->header, header + 24, sizeof k->header);
    k->headerKnown = true;
  }
  k->usable = true;
}

int wrapClose(sqlite3_file* f) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  if (w->kept) {
    w->kept->clear();
    w->kept->~KeptPages();
    sqlite3_free(w->kept);
    w->kept = nullptr;
  }
  return w->inner->pMethods ? w->inner->pMethods->xClose(w->inner) : SQLITE_OK;
}

int wrapRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  KeptPages* k = w->kept;
  const bool wholePage = k && k->usable && w->lock >= SQLITE_LOCK_SHARED && isPageSize(amount) && offset % amount == 0;
  if (wholePage) {
    if (k->pageSize != amount) {
      k->clear();
      k->pageSize = amount;
    }
    if (const unsigned char* page = k->find(offset)) {
      ++k->hits;
      std::memcpy(out, page, size_t(amount));
      return SQLITE_OK;
    }
    ++k->misses;
  }
  const int rc = w->inner->pMethods->xRead(w->inner, out, amount, offset);
  if (wholePage && rc == SQLITE_OK) k->keep(offset, out);
  return rc;
}

int wrapWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  if (w->kept) w->kept->forget();
  return w->inner->pMethods->xWrite(w->inner, in, amount, offset);
}

int wrapTruncate(sqlite3_file* f, sqlite3_int64 size) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  if (w->kept) w->kept->forget();
  return w->inner->pMethods->xTruncate(w->inner, size);
}

std::atomic<std::int64_t> gSyncs{0};

int wrapSync(sqlite3_file* f, int flags) {
  gSyncs.fetch_add(1, std::memory_order_relaxed);
  return innerOf(f)->pMethods->xSync(innerOf(f), flags);
}
int wrapSize(sqlite3_file* f, sqlite3_int64* size) { return innerOf(f)->pMethods->xFileSize(innerOf(f), size); }

int wrapLock(sqlite3_file* f, int level) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  const int rc = w->inner->pMethods->xLock(w->inner, level);
  if (rc == SQLITE_OK) {
    if (w->lock == SQLITE_LOCK_NONE && level >= SQLITE_LOCK_SHARED && w->kept) checkHeader(w);
    w->lock = std::max(w->lock, level);
  }
  return rc;
}

int wrapUnlock(sqlite3_file* f, int level) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  const int rc = w->inner->pMethods->xUnlock(w->inner, level);
  if (rc == SQLITE_OK) w->lock = std::min(w->lock, level);
  return rc;
}

int wrapReserved(sqlite3_file* f, int* out) { return innerOf(f)->pMethods->xCheckReservedLock(innerOf(f), out); }

int wrapControl(sqlite3_file* f, int op, void* arg) {
  auto* w = reinterpret_cast<WrapFile*>(f);
  if (op == kKeepOp) {
    const std::int64_t bytes = std::max<std::int64_t>(0, *static_cast<std::int64_t*>(arg));
    if (!w->kept) {
      void* mem = sqlite3_malloc64(sizeof(KeptPages));
      if (!mem) return SQLITE_NOMEM;
      w->kept = new (mem) KeptPages;
      // Kept pages are only trusted once the header has been read under a lock.
      if (w->lock >= SQLITE_LOCK_SHARED) checkHeader(w);
    }
    w->kept->limit = bytes;
    w->kept->trim();
    return SQLITE_OK;
  }
  if (op == kStatsOp) {
    auto* out = static_cast<SqliteKeptPages*>(arg);
    *out = {};
    if (w->kept) *out = {w->kept->count() * w->kept->pageSize, w->kept->hits, w->kept->misses};
    return SQLITE_OK;
  }
  return w->inner->pMethods->xFileControl(w->inner, op, arg);
}

int wrapSector(sqlite3_file* f) { return innerOf(f)->pMethods->xSectorSize(innerOf(f)); }
int wrapDevice(sqlite3_file* f) { return innerOf(f)->pMethods->xDeviceCharacteristics(innerOf(f)); }

int wrapShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return innerOf(f)->pMethods->xShmMap(innerOf(f), region, size, extend, out);
}
int wrapShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return innerOf(f)->pMethods->xShmLock(innerOf(f), offset, n, flags);
}
void wrapShmBarrier(sqlite3_file* f) { innerOf(f)->pMethods->xShmBarrier(innerOf(f)); }
int wrapShmUnmap(sqlite3_file* f, int drop) { return innerOf(f)->pMethods->xShmUnmap(innerOf(f), drop); }

// No memory map through this layer: a mapped page would bypass the cipher beneath.
int wrapFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int wrapUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kWrapMethods1 = {1,          wrapClose,  wrapRead,    wrapWrite,    wrapTruncate, wrapSync,
                                          wrapSize,   wrapLock,   wrapUnlock,  wrapReserved, wrapControl,  wrapSector,
                                          wrapDevice, nullptr,    nullptr,     nullptr,      nullptr,      nullptr,
                                          nullptr};
const sqlite3_io_methods kWrapMethods3 = {3,           wrapClose,   wrapRead,     wrapWrite,     wrapTruncate,
                                          wrapSync,    wrapSize,    wrapLock,     wrapUnlock,    wrapReserved,
                                          wrapControl, wrapSector,  wrapDevice,   wrapShmMap,    wrapShmLock,
                                          wrapShmBarrier, wrapShmUnmap, wrapFetch, wrapUnfetch};

// ---- the layer ----

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t alignUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

sqlite3_vfs* beneath(sqlite3_vfs* v) { return static_cast<sqlite3_vfs*>(v->pAppData); }

int vfsOpen(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB |
                             SQLITE_OPEN_SUBJOURNAL;
  if (!name || (flags & kTemporary)) {
    auto* m = reinterpret_cast<MemFile*>(f);
    std::memset(m, 0, sizeof *m);
    m->base.pMethods = &kMemMethods;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
  }
  auto* w = reinterpret_cast<WrapFile*>(f);
  std::memset(w, 0, sizeof *w);
  w->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + alignUp(sizeof(WrapFile)));
  std::memset(w->inner, 0, size_t(beneath(v)->szOsFile));
  const int rc = beneath(v)->xOpen(beneath(v), name, w->inner, flags, outFlags);
  // A file the layer beneath left with methods must be closed through them, even after a failure.
  if (w->inner->pMethods)
    w->base.pMethods = w->inner->pMethods->iVersion >= 3 ? &kWrapMethods3 : &kWrapMethods1;
  return rc;
}

int vfsDelete(sqlite3_vfs* v, const char* name, int syncDir) { return beneath(v)->xDelete(beneath(v), name, syncDir); }
int vfsAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return beneath(v)->xAccess(beneath(v), name, flags, out);
}
int vfsFullPath(sqlite3_vfs* v, const char* name, int n, char* out) {
  return beneath(v)->xFullPathname(beneath(v), name, n, out);
}
void* vfsDlOpen(sqlite3_vfs* v, const char* name) { return beneath(v)->xDlOpen(beneath(v), name); }
void vfsDlError(sqlite3_vfs* v, int n, char* out) { beneath(v)->xDlError(beneath(v), n, out); }
void (*vfsDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return beneath(v)->xDlSym(beneath(v), h, sym); }
void vfsDlClose(sqlite3_vfs* v, void* h) { beneath(v)->xDlClose(beneath(v), h); }
int vfsRandom(sqlite3_vfs* v, int n, char* out) { return beneath(v)->xRandomness(beneath(v), n, out); }
int vfsSleep(sqlite3_vfs* v, int us) { return beneath(v)->xSleep(beneath(v), us); }
int vfsTime(sqlite3_vfs* v, double* out) { return beneath(v)->xCurrentTime(beneath(v), out); }
int vfsLastError(sqlite3_vfs* v, int n, char* out) {
  return beneath(v)->xGetLastError ? beneath(v)->xGetLastError(beneath(v), n, out) : 0;
}
int vfsTime64(sqlite3_vfs* v, sqlite3_int64* out) {
  if (beneath(v)->iVersion >= 2 && beneath(v)->xCurrentTimeInt64)
    return beneath(v)->xCurrentTimeInt64(beneath(v), out);
  double day = 0;
  const int rc = beneath(v)->xCurrentTime(beneath(v), &day);
  *out = sqlite3_int64(day * 86400000.0);
  return rc;
}

sqlite3_vfs* privateVfs() {
  static sqlite3_vfs* const vfs = [] {
    sqlite3_vfs* under = sqlite3_vfs_find(nullptr);  // the cipher's layer over the system's
    static sqlite3_vfs v{};
    v.iVersion = 2;
    v.szOsFile = int(std::max(sizeof(MemFile), alignUp(sizeof(WrapFile)) + size_t(under->szOsFile)));
    v.mxPathname = under->mxPathname;
    v.zName = "velmora-private";
    v.pAppData = under;
    v.xOpen = vfsOpen;
    v.xDelete = vfsDelete;
    v.xAccess = vfsAccess;
    v.xFullPathname = vfsFullPath;
    v.xDlOpen = vfsDlOpen;
    v.xDlError = vfsDlError;
    v.xDlSym = vfsDlSym;
    v.xDlClose = vfsDlClose;
    v.xRandomness = vfsRandom;
    v.xSleep = vfsSleep;
    v.xCurrentTime = vfsTime;
    v.xGetLastError = vfsLastError;
    v.xCurrentTimeInt64 = vfsTime64;
    sqlite3_vfs_register(&v, 0);
    return &v;
  }();
  return vfs;
}

}  // namespace

const char* sqlitePrivateVfsName() { return privateVfs()->zName; }

bool sqliteUsesPrivateVfs(sqlite3* db) {
  sqlite3_vfs* v = nullptr;
  return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &v) == SQLITE_OK && v == privateVfs();
}

bool setSqliteKeptPageBytes(sqlite3* db, std::int64_t bytes) {
  if (!sqliteUsesPrivateVfs(db)) return false;
  return sqlite3_file_control(db, "main", kKeepOp, &bytes) == SQLITE_OK;
}

SqliteKeptPages sqliteKeptPages(sqlite3* db) {
  SqliteKeptPages out;
  if (sqliteUsesPrivateVfs(db)) sqlite3_file_control(db, "main", kStatsOp, &out);
  return out;
}

std::int64_t sqlitePrivateVfsSyncs() { return gSyncs.load(std::memory_order_relaxed); }

std::int64_t deviceMemoryBytes() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? std::int64_t(status.ullTotalPhys) : 0;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? std::int64_t(pages) * std::int64_t(size) : 0;
#endif
}
