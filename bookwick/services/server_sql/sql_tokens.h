#pragma once
// What the statement runner's rewrites share: a statement's tokens, its plan, and whether every order it
// compares by is SQLite's byte order.
#include <QByteArray>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct SqlToken {
  enum class Kind { Word, Quoted, Literal, Punct } kind;
  qsizetype begin, end;
};

// The statement's tokens, outside comments.
std::vector<SqlToken> sqlTokens(const QByteArray& sql);

using SqlStmt = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Prepares "<prefix> <sql>" as one statement with its values bound (when `bind` is given), or null.
SqlStmt sqlPrepareWhole(sqlite3* db, const char* prefix, const QByteArray& sql,
                        const std::function<void(sqlite3_stmt*)>& bind);

// The plan as (parent's row, detail) rows, or nullopt.
std::optional<std::vector<std::pair<int, QByteArray>>> sqlPlanRows(sqlite3* db, const QByteArray& sql,
                                                                   const std::function<void(sqlite3_stmt*)>& bind);

// Whether every sort, grouping and comparison of records the program makes orders by SQLite's bytes.
bool sqlOrdersByBytesOnly(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& bind);
