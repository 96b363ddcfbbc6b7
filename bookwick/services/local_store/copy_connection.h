#pragma once
// How a connection to a company copy is sized. A copy is encrypted page by page, and the cipher works on a
// page each time SQLite reads it from the file: the operating system's file cache holds only the cipher
// text. The connection's file keeps the decrypted pages it has read (the private file layer), so a
// statement, or the next statement of its batch, that reads a page again spares the cipher's work. SQLite's
// own page cache stays small: its size also sets how much of a sort SQLite holds in one run before it
// merges runs, and runs of a couple of MB sort about twice as fast as one run of tens of MB. A memory map
// is no help to an encrypted file (every page goes through the cipher's layer, mapped or not), so none is
// asked for.
#include "database/sqlite/sqlite_private_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>

// At most 64 MB of decrypted pages per connection, and no more than 1/64 of the device's memory (16 MB at
// the least): a phone gives one app a few hundred MB before the system ends it, and the store's handle and
// a running batch may both hold a copy open. Pages are kept only as they are read, so a small copy takes
// only its own size.
inline constexpr std::int64_t kCopyPageCacheBytes = std::int64_t(64) << 20;
inline constexpr std::int64_t kCopyPageCacheLeastBytes = std::int64_t(16) << 20;

inline std::int64_t copyPageCacheBytes(std::int64_t deviceBytes = deviceMemoryBytes()) {
  if (deviceBytes <= 0) return kCopyPageCacheLeastBytes;
  return std::clamp(deviceBytes / 64, kCopyPageCacheLeastBytes, kCopyPageCacheBytes);
}

// SQLite's own page cache on a copy connection, which is also the longest run a sort holds in memory.
inline constexpr std::int64_t kCopyPagerCacheBytes = std::int64_t(2) << 20;

// Sizes the connection's decrypted pages to `pageCacheBytes` in all: SQLite's own cache (SQLite counts a
// negative cache_size in KiB) and, on a connection of the private file layer, the pages its file keeps.
// Sorts and temporary tables stay in memory: the cipher covers the file only, so no decrypted row may
// reach a temporary file (the private layer makes them in memory; on any other connection SQLite is told
// to). Before any authorizer is set, as these are PRAGMAs. Returns SQLite's result code.
// No sorter helper threads (PRAGMA threads): SQLite would call the text order's collation from them, and
// that collation updates its run's state (the budget's ticks, the divergence note) on the owner's thread.
inline int applyCopyConnectionSettings(sqlite3* db, std::int64_t pageCacheBytes = copyPageCacheBytes()) {
  const bool layered = sqliteUsesPrivateVfs(db);
  const std::int64_t pager = layered ? std::min(pageCacheBytes, kCopyPagerCacheBytes) : pageCacheBytes;
  const std::int64_t kib = pager / 1024 > 0 ? pager / 1024 : 1;
  std::string sql = "PRAGMA cache_size = -" + std::to_string(kib) + "; PRAGMA mmap_size = 0";
  if (!layered) sql += "; PRAGMA temp_store = MEMORY";
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK || !layered) return rc;
  return setSqliteKeptPageBytes(db, std::max<std::int64_t>(0, pageCacheBytes - pager)) ? SQLITE_OK : SQLITE_ERROR;
}
