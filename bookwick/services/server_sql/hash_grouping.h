#pragma once
// SQLite groups by sorting every row it reads; PostgreSQL hashes them. A grouping whose plan sorts, of the
// plain shape
//     SELECT <terms and sum()/count() of expressions> FROM ... [WHERE ...] GROUP BY <terms>
// (no HAVING, ORDER BY, LIMIT, DISTINCT, window, parameter or WITH; nothing of an outer query in it) is run
// as a read of pg_hash_groups: it reads the same rows once, holds each group's sums and counts in a hash
// table by the group's pg_group_key, and gives the groups in the order of their keys, which is the order
// SQLite's sort gives them. Its columns keep the affinity the grouping's columns had.
//
// Where a group would not come out exactly as SQLite makes it (a term whose rows differ in kind, 1 and
// 1.0, a sum of a text, more groups than it holds), it runs the grouping as it came instead, so the
// answer is always SQLite's own. Only the sum that counts exactly (installed with a guard) is summed here.
#include <QByteArray>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class PgSemantics;

// Installs pg_hash_groups on `db`; `exactSum` says whether sum() is the exact sum of `semantics`.
int registerHashGrouping(sqlite3* db, PgSemantics& semantics, bool exactSum);

// The statement with each such grouping read through pg_hash_groups, or nullopt when none is.
std::optional<QByteArray> sqlWithHashGroupings(sqlite3* db, const QByteArray& sql,
                                               const std::function<void(sqlite3_stmt*)>& bind = {});
