#pragma once
// How a connection to a company copy is sized. A copy is encrypted page by page, and SQLite decrypts a
// page each time it reads it from the file: the operating system's file cache holds only the cipher text,
// so the connection's own page cache is what spares a statement the cipher's work when it (or the next
// statement of its batch) reads a page again. A memory map is no help to an encrypted file (the cipher
// library reads every page through its own layer, mapped or not), so none is asked for.
#include <sqlite3.h>

#include <cstdint>
#include <string>

// At most 64 MB of decrypted pages per connection: a phone gives one app a few hundred MB before the
// system ends it, and the store's handle and a running batch may both hold a copy open. The cache grows
// only with the pages read, so a small copy takes only its own size.
inline constexpr std::int64_t kCopyPageCacheBytes = std::int64_t(64) << 20;

// Sizes the page cache (SQLite counts a negative cache_size in KiB) and keeps sorts and temporary tables in
// memory: the cipher covers the file only, so no decrypted row may reach a temporary file. Before any
// authorizer is set, as these are PRAGMAs. Returns SQLite's result code.
inline int applyCopyConnectionSettings(sqlite3* db, std::int64_t pageCacheBytes = kCopyPageCacheBytes) {
  const std::int64_t kib = pageCacheBytes / 1024 > 0 ? pageCacheBytes / 1024 : 1;
  const std::string sql =
      "PRAGMA cache_size = -" + std::to_string(kib) + "; PRAGMA temp_store = MEMORY; PRAGMA mmap_size = 0";
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}
