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

// Past these the grouping runs as it came: its sort is bounded by SQLite's own memory, the hash table by
// these alone.
constexpr std::size_t kHgMaxGroups = std::size_t(1) << 18;
constexpr std::size_t kHgMaxBytes = std::size_t(64) << 20;

struct HgModuleData {
  PgSemantics* sem;
  bool exactSum;
};

// One value as SQLite holds it.
struct HgValue {
  int type = SQLITE_NULL;
  std::int64_t i = 0;
  double d = 0;
  std::string bytes;

  void take(sqlite3_value* v) {
    type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER) {
      i = sqlite3_value_int64(v);
    } else if (type == SQLITE_FLOAT) {
      d = sqlite3_value_double(v);
    } else if (type == SQLITE_TEXT) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      bytes.assign(t ? t : "", std::size_t(sqlite3_value_bytes(v)));
    } else if (type == SQLITE_BLOB) {
      const auto* b = static_cast<const char*>(sqlite3_value_blob(v));
      bytes.assign(b ? b : "", std::size_t(sqlite3_value_bytes(v)));
    }
  }
  // Whether `v` is this very number: the same type and the same bits.
  bool same(sqlite3_value* v) const {
    if (sqlite3_value_type(v) != type) return false;
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(v) == i;
    const double o = sqlite3_value_double(v);
    return std::memcmp(&o, &d, sizeof d) == 0;
  }
  void result(sqlite3_context* ctx) const {
    switch (type) {
      case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, i);
      case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, d);
      case SQLITE_TEXT:
        return sqlite3_result_text64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      case SQLITE_BLOB:
        return sqlite3_result_blob64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
      default:
        return sqlite3_result_null(ctx);
    }
  }
};

// What one output column is: a term's value ('g'), an exact sum ('s') or a count of values ('n') of an
// inner column, or a count of rows ('c').
struct HgOut {
  char kind;
  int column;
  int slot;  // its place among the group's sums or counts
};

// A sum's money-like inputs in machine words, the rest in the exact sum itself (made when first needed).
struct HgFastSum {
  __int128 units = 0;
  std::int64_t inputs = 0;
  int places = 0;
  bool doubles = false, fractions = false;
  std::int32_t rest = -1;
};

// The groups: an open-addressed table of indexes by the key's hash, each group's key in one arena.
struct HgGroups {
  std::vector<std::uint32_t> table;  // group + 1, or 0
  std::vector<std::uint64_t> hashes;
  std::vector<std::uint32_t> keyAt, keyLen;
  std::string arena;
  std::size_t size() const { return hashes.size(); }

  // The group of `key`, made when new (`made`).
  std::size_t find(std::string_view key, std::uint64_t hash, bool& made) {
    if ((size() + 1) * 2 > table.size()) grow();
    const std::size_t mask = table.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t g = table[at];
      if (g == 0) {
        made = true;
        table[at] = std::uint32_t(size() + 1);
        hashes.push_back(hash);
        keyAt.push_back(std::uint32_t(arena.size()));
        keyLen.push_back(std::uint32_t(key.size()));
        arena.append(key);
        return size() - 1;
      }
      if (hashes[g - 1] == hash && keyLen[g - 1] == key.size() &&
          std::memcmp(arena.data() + keyAt[g - 1], key.data(), key.size()) == 0) {
        made = false;
        return g - 1;
      }
    }
  }
  std::string_view key(std::size_t g) const { return std::string_view(arena).substr(keyAt[g], keyLen[g]); }

 private:
  void grow() {
    std::vector<std::uint32_t> next(std::max<std::size_t>(1024, table.size() * 2), 0);
    const std::size_t mask = next.size() - 1;
    for (std::size_t g = 0; g < size(); ++g) {
      std::size_t at = hashes[g] & mask;
      while (next[at] != 0) at = (at + 1) & mask;
      next[at] = std::uint32_t(g + 1);
    }
    table = std::move(next);
  }
};

struct HgVtab {
  sqlite3_vtab base{};
  sqlite3* db = nullptr;
  HgModuleData* data = nullptr;
};

struct HgCursor {
  sqlite3_vtab_cursor base{};
  std::string whole, inner, shape;  // the filter's arguments
  bool built = false;               // rows made for these arguments
  std::vector<std::vector<HgValue>> rows;
  std::size_t at = 0;
  SqlStmt pass{nullptr, sqlite3_finalize};  // the grouping as it came, when it runs so
  bool passRow = false;
};

HgVtab* hgTab(sqlite3_vtab_cursor* c) { return reinterpret_cast<HgVtab*>(c->pVtab); }
HgCursor* hgCur(sqlite3_vtab_cursor* c) { return reinterpret_cast<HgCursor*>(c); }

int hgError(sqlite3_vtab_cursor* c, int rc) {
  sqlite3_vtab* v = c->pVtab;
  sqlite3_free(v->zErrMsg);
  v->zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(hgTab(c)->db));
  return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

std::vector<HgOut> hgShape(const std::string& shape) {
  std::vector<HgOut> out;
  int taken[3] = {0, 0, 0};
  std::size_t i = 0;
  while (i < shape.size() && shape[i] != ';') {
    const char kind = shape[i++];
    int column = 0;
    while (i < shape.size() && shape[i] >= '0' && shape[i] <= '9') column = column * 10 + (shape[i++] - '0');
    if (i < shape.size() && shape[i] == ',') ++i;
    const int which = kind == 'g' ? 0 : (kind == 's' ? 1 : 2);
    out.push_back({kind, column, taken[which]++});
  }
  return out;
}

enum class HgBuilt { Done, AsItCame, Failed };

// Reads the inner rows once into groups by key, then gives the groups in the keys' order. The inner
// columns are the grouping's terms, then the values summed or counted.
HgBuilt hgBuild(HgCursor* cur, sqlite3* db, PgSemantics& sem, int& rc) {
  const std::vector<HgOut> outs = hgShape(cur->shape);
  const std::size_t terms = std::size_t(std::atoi(cur->shape.c_str() + cur->shape.rfind(';') + 1));
  if (outs.empty() || outs.size() > std::size_t(kHgSlots) || terms == 0) return HgBuilt::AsItCame;
  std::size_t nSums = 0, nCounts = 0;
  for (const HgOut& o : outs) {
    if (o.kind == 's') ++nSums;
    if (o.kind == 'c' || o.kind == 'n') ++nCounts;
  }
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, cur->inner.data(), int(cur->inner.size()), &raw, nullptr);
  SqlStmt st(raw, sqlite3_finalize);
  if (rc != SQLITE_OK || !st) return HgBuilt::Failed;
  if (std::size_t(sqlite3_column_count(st.get())) < terms) return HgBuilt::AsItCame;
  HgGroups groups;
  // Each group's terms as its first row gave them; a number is looked at again in every row of the
  // group (1 and 1.0 are one group but not one value); equal texts, blobs and NULLs are the same bytes.
  std::vector<HgValue> firsts;
  std::vector<unsigned char> checks;  // per group and term: 0, or the number's type
  std::vector<HgFastSum> sums;
  std::vector<ExactSum> rests;
  std::vector<std::int64_t> counts;
  // What the groups hold, with the table's slots and a big sum's digits at their most.
  const std::size_t perGroup = 3 * sizeof(std::uint64_t) + terms * (sizeof(HgValue) + 1) +
                               nSums * (sizeof(HgFastSum) + sizeof(ExactSum)) + nCounts * sizeof(std::int64_t);
  std::size_t held = 0;
  std::string key;
  std::vector<sqlite3_value*> row(std::size_t(sqlite3_column_count(st.get())));
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = sqlite3_column_value(st.get(), int(c));
    key.clear();
    for (std::size_t t = 0; t < terms; ++t)
      if (!appendGroupKeyPart(key, row[t])) {
        rc = SQLITE_NOMEM;
        return HgBuilt::Failed;
      }
    bool made = false;
    const std::size_t g = groups.find(key, std::hash<std::string_view>{}(key), made);
    if (made) {
      held += key.size() + perGroup;
      if (groups.size() > kHgMaxGroups || held > kHgMaxBytes) return HgBuilt::AsItCame;
      for (std::size_t t = 0; t < terms; ++t) {
        HgValue& v = firsts.emplace_back();
        v.take(row[t]);
        held += v.bytes.capacity() > 15 ? v.bytes.capacity() : 0;
        checks.push_back(v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT ? static_cast<unsigned char>(v.type) : 0);
      }
      sums.resize(sums.size() + nSums);
      counts.resize(counts.size() + nCounts, 0);
    } else {
      for (std::size_t t = 0; t < terms; ++t)
        if (checks[g * terms + t] && !firsts[g * terms + t].same(row[t])) return HgBuilt::AsItCame;
    }
    for (const HgOut& o : outs) {
      sqlite3_value* v = row[std::size_t(o.column)];
      if (o.kind == 'c') {
        ++counts[g * nCounts + std::size_t(o.slot)];
      } else if (o.kind == 'n') {
        if (sqlite3_value_type(v) != SQLITE_NULL) ++counts[g * nCounts + std::size_t(o.slot)];
      } else if (o.kind == 's') {
        HgFastSum& f = sums[g * nSums + std::size_t(o.slot)];
        std::int64_t units = 0;
        int places = 0;
        switch (sqlite3_value_type(v)) {
          case SQLITE_NULL:
            continue;
          case SQLITE_INTEGER:
            units = sqlite3_value_int64(v);
            break;
          case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            f.doubles = true;
            if (!ExactSum::smallDouble(d, units, places)) {
              if (f.rest < 0) {
                f.rest = std::int32_t(rests.size());
                rests.emplace_back();
              }
              rests[std::size_t(f.rest)].addDouble(d);
              continue;
            }
            f.fractions = f.fractions || places > 0;
            break;
          }
          default:
            // A sum of a text or a blob: its reading and refusals are the sum's own.
            return HgBuilt::AsItCame;
        }
        static constexpr std::int64_t kPow[] = {1, 10, 100, 1000, 10000};
        if (places > f.places) {
          f.units *= kPow[places - f.places];
          f.places = places;
        }
        f.units += __int128(units) * kPow[f.places - places];
        ++f.inputs;
      }
    }
  }
  if (rc != SQLITE_DONE) return HgBuilt::Failed;
  rc = SQLITE_OK;
  std::vector<std::uint32_t> order(groups.size());
  for (std::size_t g = 0; g < order.size(); ++g) order[g] = std::uint32_t(g);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return groups.key(a) < groups.key(b); });
  cur->rows.clear();
  cur->rows.reserve(order.size());
  for (const std::uint32_t g : order) {
    std::vector<HgValue>& out = cur->rows.emplace_back(outs.size());
    for (std::size_t c = 0; c < outs.size(); ++c) {
      const HgOut& o = outs[c];
      HgValue& v = out[c];
      if (o.kind == 'g') {
        v = firsts[g * terms + std::size_t(o.column)];  // a term may be shown twice
      } else if (o.kind == 's') {
        HgFastSum& f = sums[g * nSums + std::size_t(o.slot)];
        ExactSum whole;
        if (f.rest >= 0) whole = std::move(rests[std::size_t(f.rest)]);
        if (f.inputs > 0) {
          const bool negative = f.units < 0;
          unsigned __int128 m = negative ? -static_cast<unsigned __int128>(f.units) : static_cast<unsigned __int128>(f.units);
          mpz_class digits(static_cast<unsigned long>(std::uint64_t(m >> 64)));
          digits <<= 64;
          digits += static_cast<unsigned long>(std::uint64_t(m));
          if (negative) digits = -digits;
          whole.addTotal(digits, f.places, f.inputs, f.doubles, f.fractions);
        }
        whole.sawDouble = whole.sawDouble || f.doubles;
        const PgValue s = whole.value(sem);
        if (const auto* n = std::get_if<qint64>(&s)) {
          v.type = SQLITE_INTEGER;
          v.i = *n;
        } else if (const auto* d = std::get_if<double>(&s)) {
          v.type = SQLITE_FLOAT;
          v.d = *d;
        }
      } else {
        v.type = SQLITE_INTEGER;
        v.i = counts[g * nCounts + std::size_t(o.slot)];
      }
    }
  }
  return HgBuilt::Done;
}

int hgConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  std::string schema = "CREATE TABLE x(";
  const char* const types[kHgVariants] = {"", " TEXT", " NUMERIC", " INTEGER", " REAL"};
  const char* const prefix[kHgVariants] = {"b", "t", "n", "i", "r"};
  for (int s = 0; s < kHgSlots; ++s)
    for (int v = 0; v < kHgVariants; ++v) schema += std::string(prefix[v]) + std::to_string(s) + types[v] + ", ";
  schema += "whole HIDDEN, inner HIDDEN, shape HIDDEN)";
  if (const int rc = sqlite3_declare_vtab(db, schema.c_str()); rc != SQLITE_OK) return rc;
  sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
  auto* t = new (std::nothrow) HgVtab();
  if (!t) return SQLITE_NOMEM;
  t->db = db;
  t->data = static_cast<HgModuleData*>(aux);
  *out = &t->base;
  return SQLITE_OK;
}

int hgDisconnect(sqlite3_vtab* v) {
  delete reinterpret_cast<HgVtab*>(v);
  return SQLITE_OK;
}

int hgBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  int at[3] = {-1, -1, -1};
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    const int h = c.iColumn - kHgFirstHidden;
    if (h < 0 || h > 2 || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (!c.usable) return SQLITE_CONSTRAINT;
    at[h] = i;
  }
  for (int h = 0; h < 3; ++h) {
    if (at[h] < 0) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[at[h]].argvIndex = h + 1;
    info->aConstraintUsage[at[h]].omit = 1;
  }
  info->estimatedCost = 1000;
  info->estimatedRows = 1000;
  return SQLITE_OK;
}

int hgOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new (std::nothrow) HgCursor();
  if (!c) return SQLITE_NOMEM;
  *out = &c->base;
  return SQLITE_OK;
}

int hgClose(sqlite3_vtab_cursor* c) {
  delete hgCur(c);
  return SQLITE_OK;
}

std::string hgText(sqlite3_value* v) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return std::string(t ? t : "", std::size_t(sqlite3_value_bytes(v)));
}

// Runs the grouping as it came and gives its rows as they come.
int hgPassThrough(sqlite3_vtab_cursor* base) {
  HgCursor* cur = hgCur(base);
  cur->rows.clear();
  cur->built = false;
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(hgTab(base)->db, cur->whole.data(), int(cur->whole.size()), &raw, nullptr);
  cur->pass.reset(raw);
  if (rc != SQLITE_OK || !raw) return hgError(base, rc);
  rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return hgError(base, rc);
  cur->passRow = rc == SQLITE_ROW;
  return SQLITE_OK;
}

int hgFilter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
  HgCursor* cur = hgCur(base);
  HgVtab* tab = hgTab(base);
  if (argc != 3) return SQLITE_ERROR;
  try {
    std::string whole = hgText(argv[0]), inner = hgText(argv[1]), shape = hgText(argv[2]);
    cur->at = 0;
    if (cur->built && whole == cur->whole && inner == cur->inner && shape == cur->shape) return SQLITE_OK;
    cur->whole = std::move(whole);
    cur->inner = std::move(inner);
    cur->shape = std::move(shape);
    cur->built = false;
    cur->rows.clear();
    cur->pass.reset();
    int rc = SQLITE_OK;
    const HgBuilt built = tab->data->exactSum || cur->shape.find('s') == std::string::npos
                              ? hgBuild(cur, tab->db, *tab->data->sem, rc)
                              : HgBuilt::AsItCame;
    // A row the read cannot take (a function's refusal): the grouping as it came meets its rows in its own
    // order and says which refusal it meets first. Running out of time or memory stops the read.
    if (built == HgBuilt::Failed && (rc & 0xFF) != SQLITE_ERROR) return hgError(base, rc);
    if (built == HgBuilt::Done) {
      cur->built = true;
      return SQLITE_OK;
    }
    return hgPassThrough(base);
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  } catch (...) {
    // A sum's final value refused: the grouping as it came gives the same refusal in its own words.
    try {
      return hgPassThrough(base);
    } catch (...) {
      return SQLITE_NOMEM;
    }
  }
}

int hgNext(sqlite3_vtab_cursor* base) {
  HgCursor* cur = hgCur(base);
  if (!cur->pass) {
    ++cur->at;
    return SQLITE_OK;
  }
  const int rc = sqlite3_step(cur->pass.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return hgError(base, rc);
  cur->passRow = rc == SQLITE_ROW;
  ++cur->at;
  return SQLITE_OK;
}

int hgEof(sqlite3_vtab_cursor* base) {
  HgCursor* cur = hgCur(base);
  return cur->pass ? !cur->passRow : cur->at >= cur->rows.size();
}

int hgColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column) {
  HgCursor* cur = hgCur(base);
  if (column >= kHgFirstHidden) return SQLITE_OK;
  const int slot = column / kHgVariants;
  if (cur->pass) {
    if (slot < sqlite3_column_count(cur->pass.get())) {
      HgValue v;
      v.take(sqlite3_column_value(cur->pass.get(), slot));
      v.result(ctx);
    }
    return SQLITE_OK;
  }
  const auto& row = cur->rows[cur->at];
  if (std::size_t(slot) < row.size()) row[std::size_t(slot)].result(ctx);
  return SQLITE_OK;
}

int hgRowid(sqlite3_vtab_cursor* base, sqlite3_int64* out) {
  *out = sqlite3_int64(hgCur(base)->at);
  return SQLITE_OK;
}

const sqlite3_module& hgModule() {
  static const sqlite3_module m = [] {
    sqlite3_module x{};
    x.xConnect = hgConnect;
    x.xBestIndex = hgBestIndex;
    x.xDisconnect = hgDisconnect;
    x.xOpen = hgOpen;
    x.xClose = hgClose;
    x.xFilter = hgFilter;
    x.xNext = hgNext;
    x.xEof = hgEof;
    x.xColumn = hgColumn;
    x.xRowid = hgRowid;
    return x;
  }();
  return m;
}

}  // namespace

int registerHashGrouping(sqlite3* db, PgSemantics& semantics, bool exactSum) {
  auto* data = new (std::nothrow) HgModuleData{&semantics, exactSum};
  if (!data) return SQLITE_NOMEM;
  return sqlite3_create_module_v2(db, "pg_hash_groups", &hgModule(), data,
                                  [](void* d) { delete static_cast<HgModuleData*>(d); });
}
