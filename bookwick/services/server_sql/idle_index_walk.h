#pragma once
// SQLite's planner credits a walk of a whole index with the order of its leading columns even where a
// GROUP BY then sorts every row by its own keys: the walk spares nothing and costs a table lookup per
// row (on a million rows, about six times reading the table in its own order). Where the walk's order
// does spare a GROUP BY its sort, the lookups still cost more than that sort (about twice a read in the
// table's order and its sort, and more once the table outgrows the pages a copy keeps); such a walk is
// kept only where the statement may stop early (a LIMIT anywhere, a scalar subquery or EXISTS around it).
// Where the plan of a statement walks an index so, the statement is run with NOT INDEXED on that table:
// the same rows, read in the table's order (the groups come in the same order; the rows of one group
// reach its aggregates in another order, which no PostgreSQL aggregate outside an ORDER BY promises).
// Nothing else of the statement changes, and a form whose plan differs in anything but that table's scan
// (and the GROUP BY's sort it then needs) is not taken. The sort holds the rows it reads, within the
// batch's bound on SQLite's memory.
#include <QByteArray>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The statement with NOT INDEXED on every table whose plan is such an idle walk, or nullopt when none is
// (or SQLite cannot plan the statement). `bind` binds the statement's parameters, so the plan is the one
// its values give.
std::optional<QByteArray> sqlWithoutIdleIndexWalks(sqlite3* db, const QByteArray& sql,
                                                    const std::function<void(sqlite3_stmt*)>& bind = {});
