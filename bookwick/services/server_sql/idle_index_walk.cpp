#include "services/server_sql/idle_index_walk.h"

#include "services/server_sql/sql_tokens.h"

#include <sqlite3.h>

#include <cctype>
#include <memory>
#include <vector>

namespace {

struct PlanRow {
  int parent = -1;  // the index of the parent row, -1 at the top
  QByteArray detail;
};
using Plan = std::vector<PlanRow>;

std::optional<Plan> planOf(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& bind) {
  const QByteArray text = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql;
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK || !raw) {
    sqlite3_finalize(raw);
    return std::nullopt;
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
  for (const char* t = tail; t && *t; ++t)
    if (!std::isspace(static_cast<unsigned char>(*t)) && *t != ';') return std::nullopt;
  if (bind) bind(st.get());
  Plan plan;
  std::vector<int> ids;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const int id = sqlite3_column_int(st.get(), 0), parentId = sqlite3_column_int(st.get(), 1);
    PlanRow row;
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == parentId) row.parent = int(i);
    row.detail = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3)),
                            sqlite3_column_bytes(st.get(), 3));
    ids.push_back(id);
    plan.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  return plan;
}

// A full walk of a non-covering index ("SCAN t USING INDEX i"; a covering walk reads no table, a search
// narrows), as the only loop of its select, that spares nothing or spares only a GROUP BY's sort: the
// first such row and the name the plan gives its table (its alias, if it has one).
struct IdleWalk {
  std::size_t row = 0;
  QByteArray shownName;
  QByteArray scanAlone;  // the row's detail once the table is read in its own order
  bool addsGroupSort = false;  // the walk gave the GROUP BY its order: the new form sorts instead
};

// "SCAN <name> USING INDEX <index>" and nothing else, names without white space: the name. Read by hand,
// with nothing static: a worker its caller stopped waiting for may still plan while the process exits.
std::optional<QByteArray> indexWalkName(const QByteArray& detail) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const QByteArrayView scan("SCAN "), usingIndex(" USING INDEX ");
  if (!detail.startsWith(scan)) return std::nullopt;
  qsizetype end = scan.size();
  while (end < detail.size() && !space(detail[end])) ++end;
  const qsizetype index = end + usingIndex.size();
  if (end == scan.size() || !QByteArrayView(detail).sliced(end).startsWith(usingIndex) ||
      index >= detail.size())
    return std::nullopt;
  for (qsizetype i = index; i < detail.size(); ++i)
    if (space(detail[i])) return std::nullopt;
  return detail.mid(scan.size(), end - scan.size());
}

// Whether every select around the plan's row runs to its end as its rows are read (a scalar subquery or
// an EXISTS stops at its first row).
bool readsToTheEnd(const Plan& plan, std::size_t row) {
  for (int up = plan[row].parent; up >= 0; up = plan[std::size_t(up)].parent) {
    const QByteArray& d = plan[std::size_t(up)].detail;
    if (!d.startsWith("CO-ROUTINE ") && !d.startsWith("MATERIALIZE ")) return false;
  }
  return true;
}

// `limited`: the statement has a LIMIT somewhere, which may stop a walk whose order it streams.
std::optional<IdleWalk> idleWalkOf(const Plan& plan, bool limited) {
  for (std::size_t r = 0; r < plan.size(); ++r) {
    const std::optional<QByteArray> name = indexWalkName(plan[r].detail);
    if (!name) continue;
    int loops = 0;
    bool sorts = false;
    for (const PlanRow& sibling : plan) {
      if (sibling.parent != plan[r].parent) continue;
      if (sibling.detail.startsWith("SCAN ") || sibling.detail.startsWith("SEARCH ")) ++loops;
      sorts = sorts || sibling.detail == "USE TEMP B-TREE FOR GROUP BY";
    }
    if (loops != 1) continue;
    if (sorts) return IdleWalk{r, *name, "SCAN " + *name, false};
    // A table lookup per row costs more than the sort it spares (on a million rows, about twice a read
    // in the table's order and its sort), and more again once the table outgrows the pages a copy keeps.
    // A statement that may stop early keeps the walk.
    if (!limited && readsToTheEnd(plan, r)) return IdleWalk{r, *name, "SCAN " + *name, true};
  }
  return std::nullopt;
}

// The ends of the SQL's identifiers (bare or quoted) that read as `name`, outside literals and comments.
std::vector<qsizetype> endsOfName(const QByteArray& sql, const QByteArray& name) {
  std::vector<qsizetype> ends;
  const auto same = [&](const QByteArray& word) { return sqlite3_stricmp(word.constData(), name.constData()) == 0; };
  for (const SqlToken& t : sqlTokens(sql)) {
    if (t.kind == SqlToken::Kind::Word) {
      if (!std::isdigit(static_cast<unsigned char>(sql[t.begin])) && same(sql.mid(t.begin, t.end - t.begin)))
        ends.push_back(t.end);
    } else if (t.kind == SqlToken::Kind::Quoted) {
      // The identifier inside its quotes, a doubled closing quote read as one.
      const char closing = sql[t.begin] == '[' ? ']' : sql[t.begin];
      QByteArray inner;
      for (qsizetype j = t.begin + 1; j < t.end; ++j) {
        if (sql[j] != closing) {
          inner += sql[j];
        } else if (closing != ']' && j + 1 < t.end && sql[j + 1] == closing) {
          inner += closing;
          ++j;
        } else {
          break;
        }
      }
      if (same(inner)) ends.push_back(t.end);
    }
  }
  return ends;
}

// The plan the new form must have: the walk's row reads the table in its order and, where the walk gave
// the GROUP BY its order, that GROUP BY sorts (the row after the scan); nothing else changes.
Plan expectedPlan(const Plan& plan, const IdleWalk& walk) {
  Plan out = plan;
  out[walk.row].detail = walk.scanAlone;
  if (walk.addsGroupSort) {
    const int at = int(walk.row) + 1;
    for (PlanRow& r : out)
      if (r.parent >= at) ++r.parent;
    out.insert(out.begin() + at, PlanRow{plan[walk.row].parent, QByteArrayLiteral("USE TEMP B-TREE FOR GROUP BY")});
  }
  return out;
}

bool samePlan(const Plan& a, const Plan& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].parent != b[i].parent || a[i].detail != b[i].detail) return false;
  return true;
}

}  // namespace

std::optional<QByteArray> sqlWithoutIdleIndexWalks(sqlite3* db, const QByteArray& sql,
                                                    const std::function<void(sqlite3_stmt*)>& bind) {
  // Each prepare of a tried form costs about what the statement's own prepare does: a statement whose
  // name recurs is not tried without end.
  constexpr int kMaxTries = 16;
  try {
    std::optional<Plan> plan = planOf(db, sql, bind);
    if (!plan) return std::nullopt;
    QByteArray current = sql;
    int tries = 0;
    bool changed = false;
    const bool limited = !endsOfName(sql, QByteArrayLiteral("LIMIT")).empty();
    while (const auto walk = idleWalkOf(*plan, limited)) {
      // The plan names the table as the statement does, with its schema when it has one.
      const QByteArray name = walk->shownName.mid(walk->shownName.lastIndexOf('.') + 1);
      bool taken = false;
      for (const qsizetype end : endsOfName(current, name)) {
        if (++tries > kMaxTries) break;
        QByteArray form = current;
        form.insert(end, " NOT INDEXED");
        const std::optional<Plan> next = planOf(db, form, bind);
        if (next && samePlan(expectedPlan(*plan, *walk), *next)) {
          current = form;
          plan = next;
          taken = changed = true;
          break;
        }
      }
      if (!taken) break;
    }
    if (!changed) return std::nullopt;
    return current;
  } catch (...) {
    // Binding failed: the statement's own run reports it.
    return std::nullopt;
  }
}
