#pragma once
// A file layer for databases whose content must not reach the disk in the clear (encrypted files):
// every temporary file SQLite makes for a connection opened through it (sort runs, temporary tables,
// statement journals) lives in memory, allocated through SQLite's allocator so a thread's bound covers it;
// the database file itself goes to the layer beneath (the cipher's). A connection may also ask its main
// file to keep the pages it reads: the cipher then works on a page once, not each time the pager's own
// cache misses it, while the pager's cache can stay small (its size also sets how much of a sort SQLite
// holds in one run, and small runs sort faster).
#include <cstdint>

struct sqlite3;

// The layer's name for sqlite3_open_v2; registered on first use, never as the process default.
const char* sqlitePrivateVfsName();

// Lets the connection's main file keep up to `bytes` of the pages it has read (0: none, the default).
// The kept pages are dropped when the file changes under the connection (another connection's write,
// seen as SQLite sees it, by the header's change counter), on a write through this connection, and
// whenever the file is in write-ahead-log mode. False when the file is not opened through this layer.
bool setSqliteKeptPageBytes(sqlite3* db, std::int64_t bytes);

// What the connection's main file keeps now, in bytes, and how often it was asked for a page it kept.
struct SqliteKeptPages {
  std::int64_t bytes = 0;
  std::int64_t hits = 0;
  std::int64_t misses = 0;
};
SqliteKeptPages sqliteKeptPages(sqlite3* db);

// Whether the connection was opened through this layer (its temporary files are then in memory).
bool sqliteUsesPrivateVfs(sqlite3* db);

// How many times files opened through this layer were synced to their storage, in this process: what a
// first open or a commit costs on a slow disk.
std::int64_t sqlitePrivateVfsSyncs();

// The device's physical memory in bytes, 0 when the system does not say: what kept pages are sized against.
std::int64_t deviceMemoryBytes();
