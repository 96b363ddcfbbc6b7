#include "services/server_sql/grouping_key.h"

#include "services/server_sql/hash_grouping.h"
#include "services/server_sql/idle_index_walk.h"
#include "services/server_sql/sql_tokens.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- the key ----

constexpr unsigned char kGkNull = 0x01, kGkNumber = 0x02, kGkText = 0x03, kGkBlob = 0x04;

// A number as the double nearest it, in bytes that order as doubles do, then what the number has beyond
// that double (an integer past 2^53), so that equal numbers, an integer and a real among them, give the
// same bytes and greater numbers greater ones.
void gkAppendNumber(std::string& out, sqlite3_value* v) {
  double nearest = 0;
  std::int32_t beyond = 0;
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    const std::int64_t i = sqlite3_value_int64(v);
    nearest = double(i);
    const __int128 exact = nearest >= 9223372036854775808.0 ? (__int128(1) << 63) : __int128(std::int64_t(nearest));
    beyond = std::int32_t(__int128(i) - exact);
  } else {
    nearest = sqlite3_value_double(v);
    if (nearest == 0) nearest = 0;  // -0 is 0
  }
  std::uint64_t bits = std::bit_cast<std::uint64_t>(nearest);
  bits = (bits >> 63) ? ~bits : (bits | (std::uint64_t(1) << 63));
  out += char(kGkNumber);
  for (int s = 56; s >= 0; s -= 8) out += char((bits >> s) & 0xFF);
  const auto b = std::uint32_t(beyond + 0x8000);
  out += char((b >> 8) & 0xFF);
  out += char(b & 0xFF);
}

// Bytes with each zero written as 0x00 0xFF and an end of 0x00 0x00: a text that is the start of another
// orders before it, as in SQLite.
void gkAppendBytes(std::string& out, unsigned char tag, const unsigned char* p, int n) {
  out += char(tag);
  const auto* at = reinterpret_cast<const char*>(p);
  const char* const end = at + n;
  while (at < end) {
    const auto* zero = static_cast<const char*>(std::memchr(at, 0, std::size_t(end - at)));
    if (!zero) {
      out.append(at, std::size_t(end - at));
      break;
    }
    out.append(at, std::size_t(zero - at));
    out += '\0';
    out += char(0xFF);
    at = zero + 1;
  }
  out += '\0';
  out += '\0';
}

// One value's part of a key; false when SQLite is out of memory.
bool gkAppendValue(std::string& out, sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      gkAppendNumber(out, v);
      break;
    case SQLITE_FLOAT:
      if (std::isnan(sqlite3_value_double(v)))
        out += char(kGkNull);
      else
        gkAppendNumber(out, v);
      break;
    case SQLITE_TEXT: {
      const unsigned char* t = sqlite3_value_text(v);
      const int n = sqlite3_value_bytes(v);
      if (!t && n > 0) return false;
      gkAppendBytes(out, kGkText, t, n);
      break;
    }
    case SQLITE_BLOB: {
      const auto* b = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      const int n = sqlite3_value_bytes(v);
      if (!b && n > 0) return false;
      gkAppendBytes(out, kGkBlob, b, n);
      break;
    }
    default:
      out += char(kGkNull);
  }
  return true;
}

void gkKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  try {
    // One buffer per thread: a key is made for every row read.
    thread_local std::string out;
    out.clear();
    for (int a = 0; a < argc; ++a)
      if (!gkAppendValue(out, argv[a])) return sqlite3_result_error_nomem(ctx);
    // A text of bytes: the sorter and the grouping compare it byte by byte and nothing reads it as text.
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } catch (...) {
    sqlite3_result_error_nomem(ctx);
  }
}

// One GROUP BY's terms: where they start and end in the text, and whether one is a position.
struct GkClause {
  qsizetype begin = 0, end = 0;
  int terms = 0;
  bool positional = false;
};

std::vector<GkClause> gkGroupClauses(const QByteArray& sql) {
  const std::vector<SqlToken> tokens = sqlTokens(sql);
  const auto word = [&](std::size_t t, const char* w) {
    if (t >= tokens.size() || tokens[t].kind != SqlToken::Kind::Word) return false;
    const QByteArray text = sql.mid(tokens[t].begin, tokens[t].end - tokens[t].begin);
    return sqlite3_stricmp(text.constData(), w) == 0;
  };
  const auto punct = [&](std::size_t t, char p) {
    return t < tokens.size() && tokens[t].kind == SqlToken::Kind::Punct && sql[tokens[t].begin] == p;
  };
  const char* const ends[] = {"HAVING", "WINDOW", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT"};
  std::vector<GkClause> clauses;
  for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
    if (!word(t, "GROUP") || !word(t + 1, "BY")) continue;
    GkClause clause;
    int depth = 0;
    std::size_t termStart = t + 2, u = t + 2;
    bool empty = false;
    // SQLite takes a term that is an integer, signed, in brackets or with a collation, for a position in
    // the result list: a term that names nothing (no column, no text, no function) may be one.
    const auto closeTerm = [&](std::size_t at) {
      if (at == termStart) {
        empty = true;
        return;
      }
      ++clause.terms;
      bool names = false;
      for (std::size_t v = termStart; v < at && !names; ++v) {
        if (tokens[v].kind == SqlToken::Kind::Quoted || tokens[v].kind == SqlToken::Kind::Literal) {
          names = true;
        } else if (tokens[v].kind == SqlToken::Kind::Word) {
          if (word(v, "COLLATE")) {
            ++v;  // and the collation's name
            continue;
          }
          names = !std::isdigit(static_cast<unsigned char>(sql[tokens[v].begin]));
        }
      }
      if (!names) clause.positional = true;
    };
    for (; u < tokens.size(); ++u) {
      if (punct(u, '(')) {
        ++depth;
      } else if (punct(u, ')')) {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0) {
        if (punct(u, ';')) break;
        bool stop = false;
        for (const char* e : ends) stop = stop || word(u, e);
        if (stop) break;
        if (punct(u, ',')) {
          closeTerm(u);
          termStart = u + 1;
        }
      }
    }
    closeTerm(u);
    if (empty || u == t + 2) continue;
    clause.begin = tokens[t + 2].begin;
    clause.end = tokens[u - 1].end;
    clauses.push_back(clause);
  }
  return clauses;
}

}  // namespace

// Prepares "<prefix> <sql>" as one statement with its values bound, or null.
SqlStmt sqlPrepareWhole(sqlite3* db, const char* prefix, const QByteArray& sql,
                 const std::function<void(sqlite3_stmt*)>& bind) {
  const QByteArray text = QByteArray(prefix) + sql;
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  SqlStmt st(nullptr, sqlite3_finalize);
  if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK || !raw) {
    sqlite3_finalize(raw);
    return st;
  }
  st.reset(raw);
  for (const char* t = tail; t && *t; ++t)
    if (!std::isspace(static_cast<unsigned char>(*t)) && *t != ';') return SqlStmt(nullptr, sqlite3_finalize);
  if (bind) bind(st.get());
  return st;
}

// The plan as (parent's id, detail) rows, or nullopt.
std::optional<std::vector<std::pair<int, QByteArray>>> sqlPlanRows(sqlite3* db, const QByteArray& sql,
                                                              const std::function<void(sqlite3_stmt*)>& bind) {
  SqlStmt st = sqlPrepareWhole(db, "EXPLAIN QUERY PLAN ", sql, bind);
  if (!st) return std::nullopt;
  std::vector<std::pair<int, QByteArray>> rows;
  std::vector<int> ids;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const int id = sqlite3_column_int(st.get(), 0), parent = sqlite3_column_int(st.get(), 1);
    int parentRow = -1;
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == parent) parentRow = int(i);
    ids.push_back(id);
    rows.emplace_back(parentRow, QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3)),
                                            sqlite3_column_bytes(st.get(), 3)));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  return rows;
}

std::vector<SqlToken> sqlTokens(const QByteArray& sql) {
  std::vector<SqlToken> out;
  const qsizetype n = sql.size();
  const auto wordByte = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
  };
  qsizetype i = 0;
  while (i < n) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const qsizetype close = sql.indexOf("*/", i + 2);
      i = close < 0 ? n : close + 2;
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char closing = c == '[' ? ']' : c;
      qsizetype j = i + 1;
      while (j < n) {
        if (sql[j] == closing && closing != ']' && j + 1 < n && sql[j + 1] == closing) {
          j += 2;
        } else if (sql[j] == closing) {
          break;
        } else {
          ++j;
        }
      }
      const qsizetype end = j < n ? j + 1 : n;
      out.push_back({c == '\'' ? SqlToken::Kind::Literal : SqlToken::Kind::Quoted, i, end});
      i = end;
    } else if (wordByte(c)) {
      qsizetype j = i;
      while (j < n && wordByte(sql[j])) ++j;
      out.push_back({SqlToken::Kind::Word, i, j});
      i = j;
    } else {
      out.push_back({SqlToken::Kind::Punct, i, i + 1});
      ++i;
    }
  }
  return out;
}

// Whether every sort, grouping and comparison of records the program makes orders by SQLite's bytes
// (each key of each "k(n,...)" names BINARY, shown as B, ascending or not).
bool sqlOrdersByBytesOnly(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& bind) {
  SqlStmt st = sqlPrepareWhole(db, "EXPLAIN ", sql, bind);
  if (!st) return false;
  const int p4 = 5;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(st.get(), p4) != SQLITE_TEXT) continue;
    const QByteArray info(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), p4)),
                          sqlite3_column_bytes(st.get(), p4));
    if (!info.startsWith("k(")) continue;
    if (!info.endsWith(')')) return false;
    const QList<QByteArray> fields = info.mid(2, info.size() - 3).split(',');
    for (qsizetype i = 1; i < fields.size(); ++i) {
      QByteArray f = fields[i];
      if (f.startsWith('-')) f = f.mid(1);
      if (f.startsWith("N.")) f = f.mid(2);
      if (f != "B") return false;
    }
  }
  return rc == SQLITE_DONE;
}

bool appendGroupKeyPart(std::string& out, sqlite3_value* v) { return gkAppendValue(out, v); }

int registerGroupingKey(sqlite3* db) {
  return sqlite3_create_function_v2(db, "pg_group_key", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                    nullptr, gkKey, nullptr, nullptr, nullptr);
}

std::optional<QByteArray> sqlWithGroupingKeys(sqlite3* db, const QByteArray& sql,
                                              const std::function<void(sqlite3_stmt*)>& bind) {
  // Each tried form costs about a prepare of the statement: a statement of many groupings is not tried
  // without end.
  constexpr int kMaxTries = 8;
  try {
    std::vector<GkClause> clauses = gkGroupClauses(sql);
    std::erase_if(clauses, [](const GkClause& c) { return c.terms < 2 || c.positional; });
    if (clauses.empty()) return std::nullopt;
    const auto plan = sqlPlanRows(db, sql, bind);
    if (!plan || !sqlOrdersByBytesOnly(db, sql, bind)) return std::nullopt;
    QByteArray current = sql;
    bool changed = false;
    int tries = 0;
    // From the last, so that the places of those before stay as they were.
    for (auto c = clauses.rbegin(); c != clauses.rend() && tries < kMaxTries; ++c, ++tries) {
      QByteArray form = current;
      form.insert(c->end, ")");
      form.insert(c->begin, "pg_group_key(");
      const auto next = sqlPlanRows(db, form, bind);
      if (next && *next == *plan) {
        current = std::move(form);
        changed = true;
      }
    }
    if (!changed) return std::nullopt;
    return current;
  } catch (...) {
    // Binding failed: the statement's own run reports it.
    return std::nullopt;
  }
}

std::optional<QByteArray> sqlAsTheRunnerRunsIt(sqlite3* db, const QByteArray& sql,
                                               const std::function<void(sqlite3_stmt*)>& bind) {
  std::optional<QByteArray> form = sqlWithoutIdleIndexWalks(db, sql, bind);
  if (auto hashed = sqlWithHashGroupings(db, form ? *form : sql, bind)) form = std::move(hashed);
  if (auto keyed = sqlWithGroupingKeys(db, form ? *form : sql, bind)) form = std::move(keyed);
  return form;
}
