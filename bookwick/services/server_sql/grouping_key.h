#pragma once
// SQLite groups by sorting every row on its GROUP BY terms, and its sorter compares a record's first
// field on its own fast path: where rows tie on that field (the rows of one ledger), it unpacks both
// records and compares the rest field by field, which is most of a monthly grouping's time. A GROUP BY
// of two or more terms is therefore run as a GROUP BY of one text, pg_group_key(t1, t2, ...), that
// holds the terms in an encoding whose bytes order as the terms do under SQLite's own comparison (NULL,
// then numbers by value, then texts and blobs by their bytes) and is equal exactly when every term is:
// the same groups, in the same order, with the same values. Taken only where every order the statement
// compares is SQLite's byte order (no collation of ours or another's), no term is a position in the
// result list, and the plan of the new form is the statement's own.
#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// Appends one term's part of pg_group_key's bytes to `out`; false when SQLite is out of memory.
bool appendGroupKeyPart(std::string& out, sqlite3_value* v);

// Installs pg_group_key on `db`.
int registerGroupingKey(sqlite3* db);

// The statement with each such GROUP BY as one key, or nullopt when none is taken (or SQLite cannot plan
// the statement). `bind` binds the statement's parameters.
std::optional<QByteArray> sqlWithGroupingKeys(sqlite3* db, const QByteArray& sql,
                                              const std::function<void(sqlite3_stmt*)>& bind = {});

// The form in which the statement runner runs a statement: its idle index walks read in the table's
// order, then its groupings by one key. nullopt: as it came.
std::optional<QByteArray> sqlAsTheRunnerRunsIt(sqlite3* db, const QByteArray& sql,
                                               const std::function<void(sqlite3_stmt*)>& bind = {});
