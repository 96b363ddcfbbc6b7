// The statement side of the hash grouping: which groupings of a read the table takes, and the read that
// takes them.
#include "services/server_sql/hash_grouping.h"

#include "services/server_sql/grouping_key.h"
#include "services/server_sql/hash_grouping_slots.h"
#include "services/server_sql/pg_semantics.h"
#include "services/server_sql/sql_tokens.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>


namespace {

struct HgParse {
  const QByteArray& sql;
  const std::vector<SqlToken>& tokens;

  QByteArray text(std::size_t t) const { return sql.mid(tokens[t].begin, tokens[t].end - tokens[t].begin); }
  QByteArray span(std::size_t a, std::size_t b) const {
    return a >= b ? QByteArray() : sql.mid(tokens[a].begin, tokens[b - 1].end - tokens[a].begin);
  }
  bool word(std::size_t t, const char* w) const {
    return t < tokens.size() && tokens[t].kind == SqlToken::Kind::Word && sqlite3_stricmp(text(t).constData(), w) == 0;
  }
  bool punct(std::size_t t, char p) const {
    return t < tokens.size() && tokens[t].kind == SqlToken::Kind::Punct && sql[tokens[t].begin] == p;
  }
  // The token closing the bracket opened at `t`, or tokens.size().
  std::size_t closing(std::size_t t) const {
    int depth = 0;
    for (std::size_t u = t; u < tokens.size(); ++u) {
      if (punct(u, '(')) ++depth;
      if (punct(u, ')') && --depth == 0) return u;
    }
    return tokens.size();
  }
  // [a, b) split at its commas outside brackets.
  std::vector<std::pair<std::size_t, std::size_t>> items(std::size_t a, std::size_t b) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    int depth = 0;
    std::size_t start = a;
    for (std::size_t u = a; u < b; ++u) {
      if (punct(u, '(')) ++depth;
      if (punct(u, ')')) --depth;
      if (depth == 0 && punct(u, ',')) {
        out.emplace_back(start, u);
        start = u + 1;
      }
    }
    out.emplace_back(start, b);
    return out;
  }
  // Two token runs that are the same expression as written (names alike in any case).
  bool sameTokens(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const {
    if (b - a != d - c) return false;
    for (std::size_t i = 0; i < b - a; ++i) {
      if (tokens[a + i].kind != tokens[c + i].kind) return false;
      const QByteArray x = text(a + i), y = text(c + i);
      if (tokens[a + i].kind == SqlToken::Kind::Word ? sqlite3_stricmp(x.constData(), y.constData()) != 0 : x != y)
        return false;
    }
    return true;
  }
  bool name(std::size_t t) const {
    return t < tokens.size() && (tokens[t].kind == SqlToken::Kind::Quoted ||
                                 (tokens[t].kind == SqlToken::Kind::Word &&
                                  !std::isdigit(static_cast<unsigned char>(sql[tokens[t].begin]))));
  }
  // The name as SQLite reads it: quotes taken off.
  QByteArray unquoted(std::size_t t) const {
    QByteArray n = text(t);
    if (tokens[t].kind != SqlToken::Kind::Quoted || n.size() < 2) return n.toLower();
    const char q = n[0];
    n = n.mid(1, n.size() - 2);
    if (q != '[') n.replace(QByteArray(2, q), QByteArray(1, q));
    return n.toLower();
  }
};

QByteArray hgLiteral(const QByteArray& text) {
  QByteArray out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

QByteArray hgQuotedName(const char* name) {
  QByteArray out = "\"";
  for (const char* p = name; *p; ++p) {
    out += *p;
    if (*p == '"') out += '"';
  }
  return out + "\"";
}

// The affinity SQLite gives a declared type, as the variant of a slot.
int hgVariantOf(const char* decltype_) {
  const QByteArray t = QByteArray(decltype_).toUpper();
  if (t.contains("INT")) return 3;
  if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT")) return 1;
  if (t.isEmpty() || t.contains("BLOB")) return 0;
  if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return 4;
  return 2;
}

struct HgCandidate {
  std::size_t select, end;  // the grouping's tokens [select, end)
};

// The grouping at [s, e) as a read of pg_hash_groups, or nullopt.
std::optional<QByteArray> hgRewriteOne(sqlite3* db, const HgParse& p, std::size_t s, std::size_t e) {
  // No DISTINCT or ALL; FROM and GROUP BY at this level; nothing after the terms.
  if (p.word(s + 1, "DISTINCT") || p.word(s + 1, "ALL")) return std::nullopt;
  std::size_t from = 0, group = 0;
  int depth = 0;
  for (std::size_t u = s + 1; u < e; ++u) {
    const SqlToken& t = p.tokens[u];
    if (p.punct(u, '(')) ++depth;
    if (p.punct(u, ')')) --depth;
    if (p.punct(u, '?') || p.punct(u, ':') || p.punct(u, '@') ||
        (t.kind == SqlToken::Kind::Word && p.sql[t.begin] == '$'))
      return std::nullopt;
    for (const char* w : {"OVER", "FILTER", "WINDOW", "COLLATE", "WITH"})
      if (p.word(u, w)) return std::nullopt;
    if (depth != 0) continue;
    for (const char* w : {"HAVING", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "VALUES"})
      if (p.word(u, w)) return std::nullopt;
    if (!from && p.word(u, "FROM")) from = u;
    if (p.word(u, "GROUP") && p.word(u + 1, "BY")) {
      if (group) return std::nullopt;
      group = u;
    }
  }
  if (!from || !group || group < from || group + 2 >= e) return std::nullopt;
  const QByteArray rest = p.span(from, group);
  const auto terms = p.items(group + 2, e);
  const auto items = p.items(s + 1, from);
  if (items.size() > std::size_t(kHgSlots)) return std::nullopt;
  for (const auto& [a, b] : terms) {
    if (a >= b) return std::nullopt;
    // A term that names nothing may be a position in the result list.
    bool names = false;
    for (std::size_t u = a; u < b; ++u)
      names = names || p.tokens[u].kind == SqlToken::Kind::Literal || p.name(u);
    if (!names) return std::nullopt;
  }

  // The grouping on its own: it must stand alone (no name of an outer query), sort for its GROUP BY, and
  // sort ascending by bytes.
  const QByteArray whole = p.span(s, e);
  const auto none = std::function<void(sqlite3_stmt*)>();
  SqlStmt alone = sqlPrepareWhole(db, "", whole, none);
  if (!alone || sqlite3_column_count(alone.get()) != int(items.size())) return std::nullopt;
  const auto plan = sqlPlanRows(db, whole, none);
  if (!plan) return std::nullopt;
  bool sorts = false;
  for (const auto& [parent, detail] : *plan) sorts = sorts || (parent < 0 && detail == "USE TEMP B-TREE FOR GROUP BY");
  if (!sorts || !sqlOrdersByBytesOnly(db, whole, none)) return std::nullopt;
  {
    SqlStmt ex = sqlPrepareWhole(db, "EXPLAIN ", whole, none);
    if (!ex) return std::nullopt;
    while (sqlite3_step(ex.get()) == SQLITE_ROW) {
      const auto* info = reinterpret_cast<const char*>(sqlite3_column_text(ex.get(), 5));
      if (info && std::strncmp(info, "k(", 2) == 0 && std::strchr(info, '-')) return std::nullopt;
    }
  }

  // Each result column: a term (by its text, or a term naming it by its alias), or sum/count of one value.
  QByteArrayList inner;
  QByteArray shape, outer;
  std::vector<std::pair<std::size_t, std::size_t>> exprOf(items.size());
  std::vector<QByteArray> aliasOf(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto [a, b] = items[i];
    if (a >= b) return std::nullopt;
    if (b - a >= 3 && p.word(b - 2, "AS") && p.name(b - 1)) {
      aliasOf[i] = p.unquoted(b - 1);
      b -= 2;
    } else if (b - a >= 2 && p.name(b - 1) && (p.name(b - 2) || p.punct(b - 2, ')')) &&
               (p.tokens[b - 1].kind == SqlToken::Kind::Quoted ||
                !sqlite3_keyword_check(p.sql.constData() + p.tokens[b - 1].begin,
                                       int(p.tokens[b - 1].end - p.tokens[b - 1].begin)))) {
      aliasOf[i] = p.unquoted(b - 1);
      b -= 1;
    }
    exprOf[i] = {a, b};
  }
  // The key's terms: an alias stands for its expression unless a column of the FROM has that name.
  QByteArrayList keyTerms;
  std::vector<int> termOfItem(items.size(), -1);
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const auto [a, b] = terms[t];
    QByteArray termText = p.span(a, b);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto [ea, eb] = exprOf[i];
      if (p.sameTokens(a, b, ea, eb)) termOfItem[i] = int(t);
    }
    if (b - a == 1 && p.name(a)) {
      const QByteArray n = p.unquoted(a);
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (aliasOf[i].isEmpty() || aliasOf[i] != n) continue;
        if (sqlPrepareWhole(db, "", "SELECT " + termText + " " + rest, none)) break;  // the column, not the alias
        termText = p.span(exprOf[i].first, exprOf[i].second);
        termOfItem[i] = int(t);
        break;
      }
    }
    keyTerms << termText;
  }
  inner = keyTerms;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [a, b] = exprOf[i];
    const char* colName = sqlite3_column_name(alone.get(), int(i));
    if (!colName) return std::nullopt;
    int variant = 0;
    const bool call = b - a >= 3 && p.tokens[a].kind == SqlToken::Kind::Word && p.punct(a + 1, '(') &&
                      p.closing(a + 1) == b - 1;
    if (call && (p.word(a, "sum") || p.word(a, "count")) && termOfItem[i] < 0) {
      const std::size_t ia = a + 2, ib = b - 1;
      if (ia >= ib || p.word(ia, "DISTINCT") || p.word(ia, "ALL") || p.items(ia, ib).size() != 1) return std::nullopt;
      for (std::size_t u = ia; u < ib; ++u)
        if (p.word(u, "ORDER")) return std::nullopt;
      if (p.word(a, "count") && ib == ia + 1 && p.punct(ia, '*')) {
        shape += "c,";
      } else {
        shape += (p.word(a, "sum") ? "s" : "n") + QByteArray::number(inner.size()) + ",";
        inner << p.span(ia, ib);
      }
    } else if (termOfItem[i] >= 0) {
      bool column = true;
      for (std::size_t u = a; u < b; ++u) column = column && ((u - a) % 2 == 0 ? p.name(u) : p.punct(u, '.'));
      column = column && (b - a) % 2 == 1 && b - a <= 5;
      if (column) {
        // A column of a table (or a subquery's column that is one) has its declared type's affinity; a
        // subquery's column that is an expression may have any.
        if (!sqlite3_column_origin_name(alone.get(), int(i))) return std::nullopt;
        const char* type = sqlite3_column_decltype(alone.get(), int(i));
        variant = hgVariantOf(type ? type : "");
      } else {
        // A call gives no affinity, but for CAST and the calls that pass their argument's on.
        if (!call) return std::nullopt;
        for (const char* w : {"CAST", "EXISTS", "NOT", "likely", "unlikely", "likelihood", "CASE"})
          if (p.word(a, w)) return std::nullopt;
      }
      shape += "g" + QByteArray::number(termOfItem[i]) + ",";
    } else {
      return std::nullopt;
    }
    const char* const prefix[kHgVariants] = {"b", "t", "n", "i", "r"};
    if (!outer.isEmpty()) outer += ", ";
    outer += prefix[variant] + QByteArray::number(qsizetype(i)) + " AS " + hgQuotedName(colName);
  }
  shape += ";" + QByteArray::number(qsizetype(keyTerms.size()));
  const QByteArray innerSql = "SELECT " + inner.join(", ") + " " + rest;
  SqlStmt innerStmt = sqlPrepareWhole(db, "", innerSql, none);
  if (!innerStmt || sqlite3_column_count(innerStmt.get()) != int(inner.size())) return std::nullopt;
  const QByteArray asCame = sqlWithGroupingKeys(db, whole).value_or(whole);
  return "SELECT " + outer + " FROM pg_hash_groups(" + hgLiteral(asCame) + ", " + hgLiteral(innerSql) + ", " +
         hgLiteral(shape) + ")";
}

}  // namespace

std::optional<QByteArray> sqlWithHashGroupings(sqlite3* db, const QByteArray& sql,
                                               const std::function<void(sqlite3_stmt*)>& bind) {
  constexpr int kMaxTries = 8;
  try {
    const std::vector<SqlToken> tokens = sqlTokens(sql);
    const HgParse p{sql, tokens};
    for (std::size_t t = 0; t < tokens.size(); ++t)
      if (p.word(t, "WITH")) return std::nullopt;
    std::vector<HgCandidate> candidates;
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
      if (!p.word(t, "SELECT")) continue;
      bool hasGroup = false;
      std::size_t end = tokens.size();
      if (t == 0) {
        while (end > 0 && p.punct(end - 1, ';')) --end;
      } else if (p.punct(t - 1, '(')) {
        end = p.closing(t - 1);
        if (end >= tokens.size()) continue;
      } else {
        continue;
      }
      for (std::size_t u = t; u + 1 < end && !hasGroup; ++u) hasGroup = p.word(u, "GROUP") && p.word(u + 1, "BY");
      if (hasGroup) candidates.push_back({t, end});
    }
    if (candidates.empty()) return std::nullopt;
    // Every comparison of the statement by bytes: an outer query's compares of these columns included.
    SqlStmt ex = sqlPrepareWhole(db, "EXPLAIN ", sql, bind);
    if (!ex || !sqlOrdersByBytesOnly(db, sql, bind)) return std::nullopt;
    while (sqlite3_step(ex.get()) == SQLITE_ROW) {
      const auto* info = reinterpret_cast<const char*>(sqlite3_column_text(ex.get(), 5));
      if (!info) continue;
      const char* dash = std::strrchr(info, '-');
      if (dash && (!std::strcmp(dash, "-8") || !std::strcmp(dash, "-16LE") || !std::strcmp(dash, "-16BE")) &&
          std::strcmp(info, "BINARY-8") != 0)
        return std::nullopt;
    }
    ex.reset();
    QByteArray current = sql;
    bool changed = false;
    std::size_t takenFrom = tokens.size();  // the first token of the earliest grouping taken
    int tries = 0;
    for (auto c = candidates.rbegin(); c != candidates.rend() && tries < kMaxTries; ++c) {
      if (c->end > takenFrom) continue;  // it holds one already taken
      ++tries;
      const auto form = hgRewriteOne(db, p, c->select, c->end);
      if (!form) continue;
      QByteArray next = current;
      const qsizetype begin = tokens[c->select].begin, end = tokens[c->end - 1].end;
      next.replace(begin, end - begin, *form);
      if (!sqlPrepareWhole(db, "", next, bind)) continue;
      current = std::move(next);
      changed = true;
      takenFrom = c->select;
    }
    if (!changed) return std::nullopt;
    return current;
  } catch (...) {
    return std::nullopt;
  }
}
