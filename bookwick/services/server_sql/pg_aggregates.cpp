#include "services/server_sql/pg_aggregates.h"

#include "services/server_sql/pg_functions.h"
#include "services/server_sql/register_pg_semantics.h"
#include "services/server_sql/sqlite_agg_state.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

PgSemantics& aggSem(sqlite3_context* ctx) { return *static_cast<PgSemantics*>(sqlite3_user_data(ctx)); }


template <class F>
void aggGuarded(sqlite3_context* ctx, F&& body) noexcept {
  try {
    body();
  } catch (...) {
    pgFailStatement(ctx);
  }
}

// ---- sums ----

struct IntSum {
  mpz_class total;
  std::int64_t count = 0;
  void add(const PgValue& v, bool remove) {
    if (pgIsNull(v)) return;
    mpzAddInt64(total, PgFunctions::integer(v), remove);
    count += remove ? -1 : 1;
  }
  PgValue value(PgSemantics&) const {
    if (count < 1) return {};
    const auto n = mpzToInt64(total);
    if (!n) PgSemantics::refuse(QStringLiteral("bigint out of range"));
    return qint64(*n);
  }
};

struct F8Sum {
  ExactSum sum;
  void add(const PgValue& v, bool remove) {
    if (pgIsNull(v)) return;
    sum.addDouble(PgFunctions::f8(v), remove);
  }
  PgValue value(PgSemantics& sem) const { return sum.value(sem); }
};

template <bool Average>
struct NumSum {
  mpz_class total;
  int scale = 0;
  std::int64_t count = 0;
  std::map<int, std::int64_t> scales;
  void add(const PgValue& v, bool remove) {
    if (pgIsNull(v)) return;
    const PgNum n = PgFunctions::num(v);
    if (n.scale() > scale) {
      total *= PgNum::pow10(static_cast<std::uint32_t>(n.scale() - scale));
      scale = n.scale();
    }
    const mpz_class at = n.at(scale).value();
    if (remove) {
      total -= at;
      --count;
      if (--scales[n.scale()] == 0) scales.erase(n.scale());
    } else {
      total += at;
      ++count;
      ++scales[n.scale()];
    }
  }
  PgValue value(PgSemantics&) const {
    if (count < 1) return {};
    const int resultScale = scales.empty() ? 0 : scales.rbegin()->first;
    PgNum t(total, scale);
    // Only zeros go: no value still in the frame has more places.
    if (resultScale < scale) t = t.round(resultScale);
    if constexpr (Average) t = t.divide(PgNum::fromInt(count));
    return t.toString();
  }
};

template <class State>
void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  aggGuarded(ctx, [&] { aggState<State>(ctx, true)->add(pgValueFromSqlite(argv[0]), false); });
}
template <class State>
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  aggGuarded(ctx, [&] { aggState<State>(ctx, true)->add(pgValueFromSqlite(argv[0]), true); });
}
template <class State>
void sumValue(sqlite3_context* ctx) {
  aggGuarded(ctx, [&] {
    State* s = aggState<State>(ctx, true);
    pgResultToSqlite(ctx, s->value(aggSem(ctx)));
  });
}
template <class State>
void sumFinal(sqlite3_context* ctx) {
  sumValue<State>(ctx);
  aggFree<State>(ctx);
}

// ---- pg_agg ----

struct AggRow {
  PgValue value;
  PgValue second;
  std::vector<PgValue> keys;
};

// A string_agg group whose texts are all ASCII and whose keys are ASCII texts compared by code unit or
// numbers, held as SQLite gave it: bytes in one buffer and a small record per row, instead of a Qt text
// and a value per argument. Its answer is the one the general path gives, byte for byte (an ASCII text is
// the same in UTF-8 and UTF-16, and its code units order as its bytes do).
struct PlainVal {
  enum class Kind : std::uint8_t { Null, Int, Float, Text } kind = Kind::Null;
  std::uint32_t len = 0;
  union {
    std::int64_t i;
    double d;
    std::uint64_t off;
  };
  PlainVal() : off(0) {}
};

struct PlainKey {
  bool bytes = false;  // compared by code unit; else as numbers
  bool descending = false;
  bool nullsFirst = false;
  QString code;
};

struct PlainGroup {
  std::vector<PlainKey> keys;
  std::string arena;
  std::vector<PlainVal> values;  // per row: its value, its separator, then its keys
  std::size_t rows = 0;
  std::size_t stride() const { return 2 + keys.size(); }
};

struct Collected {
  std::optional<QString> keyList;
  std::vector<AggRow> rows;
  qsizetype chars = 0;
  QByteArray lastSeparatorBytes;
  QString lastSeparator;
  std::unique_ptr<PlainGroup> plain;  // while the group is held in the compact form
  std::optional<PlainVal> lastPlainSeparator;
};

qsizetype aggSize(const PgValue& v) {
  if (const auto* s = std::get_if<QString>(&v)) return s->size();
  if (const auto* b = std::get_if<QByteArray>(&v)) return b->size();
  return 1;
}

struct SortKey {
  QString code;
  bool descending = false;
  bool nullsFirst = false;
  // How the values compare, settled once per group instead of per comparison.
  enum class How { CodeUnits, Text, Typed } how = How::Typed;
  void settle() {
    if (code == QLatin1String("j") || code == QLatin1String("d"))
      how = How::CodeUnits;
    else if (code == QLatin1String("t"))
      how = How::Text;
    else if (code == QLatin1String("r"))
      code = QStringLiteral("f");
  }
};

// A text that is equal for two values exactly when the aggregate counts them as the same.
QString sameKey(const PgValue& v, const QString& code, bool jsonb) {
  if (pgIsNull(v)) return QStringLiteral("N");
  if (jsonb) return QStringLiteral("T") + PgFunctions::text(v);
  if (code == QLatin1String("n")) {
    const PgNum n = PgFunctions::num(v);
    mpz_class digits = n.value();
    int s = n.scale();
    while (s > 0 && mpz_divisible_ui_p(digits.get_mpz_t(), 10)) digits /= 10, --s;
    return QStringLiteral("n") + decimalText(digits, s);
  }
  if (const auto* i = std::get_if<qint64>(&v)) return QStringLiteral("#") + QString::number(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    if (std::isnan(*d)) return QStringLiteral("#NaN");
    if (std::isinf(*d)) return *d > 0 ? QStringLiteral("#Inf") : QStringLiteral("#-Inf");
    if (*d == 0) return QStringLiteral("#0");
    const PgDecimal dec = decimalOf(*d);
    return QStringLiteral("#") + decimalText(dec.digits, dec.scale);
  }
  if (const auto* s = std::get_if<QString>(&v)) return QStringLiteral("S") + *s;
  return QStringLiteral("B") + QString::fromLatin1(std::get<QByteArray>(v).toHex());
}

const QString& textOf(const PgValue& v) {
  if (const auto* s = std::get_if<QString>(&v)) return *s;
  PgSemantics::refuse(QStringLiteral("a text of ") + PgFunctions::kindName(v));
}

int keyCompare(const PgValue& a, const PgValue& b, const SortKey& k, PgSemantics& sem) {
  const bool na = pgIsNull(a), nb = pgIsNull(b);
  if (na || nb) {
    if (na && nb) return 0;
    return (na == k.nullsFirst) ? -1 : 1;
  }
  int c = 0;
  switch (k.how) {
    case SortKey::How::CodeUnits:
      c = QString::compare(textOf(a), textOf(b));
      c = c < 0 ? -1 : (c > 0 ? 1 : 0);
      break;
    case SortKey::How::Text:
      c = sem.compare(textOf(a), textOf(b));
      break;
    default:
      c = PgFunctions::compareTyped(a, b, k.code, sem);
  }
  return k.descending ? -c : c;
}

// One sort key of an aggregate's key list: its type code, then "d" for descending and "f"/"l" for nulls first
// or last (descending puts nulls first unless told).
SortKey sortKeyOf(const QString& k) {
  SortKey key;
  key.code = k.left(1);
  key.descending = k.size() > 1 && k[1] == u'd';
  key.nullsFirst = k.size() > 2 ? k[2] == u'f' : key.descending;
  key.settle();
  return key;
}

PgValue aggFinish(Collected& s, PgSemantics& sem) {
  if (s.rows.empty()) return {};
  const QStringList f = s.keyList->split(u'|');
  const QString kind = f.value(0);
  const bool distinct = f.value(1) == QLatin1String("d");
  const QString code = f.value(2);
  const bool jsonb = kind == QLatin1String("jsonb");
  std::vector<SortKey> keys;
  for (qsizetype i = 3; i < f.size(); ++i) {
    const QString k = f[i];
    if (k.isEmpty()) continue;
    SortKey key = sortKeyOf(k);
    keys.push_back(key);
  }
  std::vector<AggRow>& rows = s.rows;
  if (kind == QLatin1String("string")) {
    std::erase_if(rows, [](const AggRow& r) { return pgIsNull(r.value); });
    if (rows.empty()) return {};
  }
  const auto same = [&](const AggRow& x, const AggRow& y) { return sameKey(x.value, code, jsonb) == sameKey(y.value, code, jsonb); };
  if (distinct) {
    QSet<QString> seen;
    std::vector<AggRow> kept;
    for (AggRow& r : rows) {
      sem.tick();
      const QString key = sameKey(r.value, code, jsonb);
      if (!seen.contains(key)) {
        seen.insert(key);
        kept.push_back(std::move(r));
      }
    }
    rows = std::move(kept);
  }
  // Row indices in output order.
  std::vector<std::uint32_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint32_t(i);
  if (!keys.empty() || distinct) {
    const bool byValue = keys.empty();
    if (byValue && jsonb) PgSemantics::refuse(QStringLiteral("jsonb_agg(DISTINCT \u2026) without ORDER BY"));
    SortKey valueKey{code, false, false};
    valueKey.settle();
    const auto cmp = [&](const AggRow& x, const AggRow& y) {
      if (byValue) return keyCompare(x.value, y.value, valueKey, sem);
      for (std::size_t t = 0; t < keys.size(); ++t)
        if (const int c = keyCompare(x.keys.at(t), y.keys.at(t), keys[t], sem)) return c;
      return 0;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return cmp(rows[x], rows[y]) < 0; });
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
      if (cmp(rows[order[i]], rows[order[i + 1]]) == 0 && !same(rows[order[i]], rows[order[i + 1]])) {
        sem.noteDivergence(QStringLiteral("an ordered aggregate over values that tie on every key"));
        break;
      }
  } else if (rows.size() >= 2 && !sem.aggregatesInAnyOrder) {
    const QString first = sameKey(rows[0].value, code, jsonb);
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (sameKey(rows[i].value, code, jsonb) != first) {
        sem.noteDivergence(QStringLiteral("an aggregate in no stated order"));
        break;
      }
  }
  if (jsonb) {
    QString out = QStringLiteral("[");
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i > 0) out += QLatin1String(", ");
      const AggRow& r = rows[order[i]];
      out += pgIsNull(r.value) ? QStringLiteral("null") : textOf(r.value);
    }
    return out + u']';
  }
  if (kind == QLatin1String("array")) {
    std::vector<JPtr> elements;
    elements.reserve(rows.size());
    for (const std::uint32_t i : order) elements.push_back(PgFunctions::toJsonElem(rows[i].value, code));
    return PgFunctions::arrayText(elements);
  }
  QString out = textOf(rows[order[0]].value);
  out.reserve(s.chars);
  for (std::size_t i = 1; i < order.size(); ++i) {
    const AggRow& r = rows[order[i]];
    if (!pgIsNull(r.second)) out += textOf(r.second);
    out += textOf(r.value);
  }
  return out;
}

// ---- the compact form of a string_agg group ----

// The compact form's reading of a key list, or null when the group takes the general path: string_agg,
// without DISTINCT, each ORDER BY key a text compared by code unit or a number.
std::unique_ptr<PlainGroup> plainGroupFor(const QString& keyList) {
  const QStringList f = keyList.split(u'|');
  if (f.value(0) != QLatin1String("string") || f.value(1) == QLatin1String("d") || f.value(2) == QLatin1String("n"))
    return nullptr;
  auto g = std::make_unique<PlainGroup>();
  for (qsizetype i = 3; i < f.size(); ++i) {
    const QString k = f[i];
    if (k.isEmpty()) continue;
    SortKey key = sortKeyOf(k);
    const bool number = key.code == QLatin1String("f") || key.code == QLatin1String("i") || key.code == QLatin1String("b");
    if (key.how != SortKey::How::CodeUnits && !(key.how == SortKey::How::Typed && number)) return nullptr;
    g->keys.push_back({key.how == SortKey::How::CodeUnits, key.descending, key.nullsFirst, key.code});
  }
  return g;
}

bool plainAscii(sqlite3_value* v) {
  const auto* t = sqlite3_value_text(v);
  const int n = sqlite3_value_bytes(v);
  if (!t && n > 0) throw std::bad_alloc();
  for (int i = 0; i < n; ++i)
    if (t[i] >= 0x80) return false;
  return true;
}

// Whether the row's arguments fit the compact form, and their size as the group's bound counts it.
bool plainFits(const PlainGroup& g, int argc, sqlite3_value** argv, qsizetype& size) {
  if (std::size_t(std::max(argc - 3, 0)) != g.keys.size()) return false;
  const auto textOrNull = [&](int i) {
    if (i >= argc) return ++size, true;
    const int type = sqlite3_value_type(argv[i]);
    if (type == SQLITE_NULL) return ++size, true;
    if (type != SQLITE_TEXT || !plainAscii(argv[i])) return false;
    size += sqlite3_value_bytes(argv[i]);
    return true;
  };
  if (!textOrNull(1) || !textOrNull(2)) return false;
  for (std::size_t k = 0; k < g.keys.size(); ++k) {
    const int i = int(k) + 3;
    if (g.keys[k].bytes) {
      if (!textOrNull(i)) return false;
    } else {
      const int type = sqlite3_value_type(argv[i]);
      if (type != SQLITE_NULL && type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
      ++size;
    }
  }
  return true;
}

bool plainSameText(const PlainGroup& g, const PlainVal& v, const unsigned char* t, int n) {
  return v.kind == PlainVal::Kind::Text && v.len == std::uint32_t(n) &&
         (n == 0 || std::memcmp(g.arena.data() + v.off, t, std::size_t(n)) == 0);
}

void plainAppend(PlainGroup& g, std::optional<PlainVal>& lastSeparator, int argc, sqlite3_value** argv) {
  const auto take = [&](int i) {
    PlainVal v;
    if (i >= argc) return v;
    switch (sqlite3_value_type(argv[i])) {
      case SQLITE_INTEGER:
        v.kind = PlainVal::Kind::Int;
        v.i = sqlite3_value_int64(argv[i]);
        break;
      case SQLITE_FLOAT:
        v.kind = PlainVal::Kind::Float;
        v.d = sqlite3_value_double(argv[i]);
        break;
      case SQLITE_TEXT: {
        const auto* t = sqlite3_value_text(argv[i]);
        const int n = sqlite3_value_bytes(argv[i]);
        // A key that is the aggregated text itself, or the separator of the row before, shares its bytes.
        if (i != 1 && plainSameText(g, g.values[g.values.size() - std::size_t(i - 1)], t, n))
          return g.values[g.values.size() - std::size_t(i - 1)];
        if (i == 2 && lastSeparator && plainSameText(g, *lastSeparator, t, n)) return *lastSeparator;
        v.kind = PlainVal::Kind::Text;
        v.off = g.arena.size();
        v.len = std::uint32_t(n);
        g.arena.append(reinterpret_cast<const char*>(t), std::size_t(n));
        break;
      }
      default:
        break;
    }
    return v;
  };
  for (int i = 1; i < int(g.stride()) + 1; ++i) {
    g.values.push_back(take(i));
    if (i == 2) lastSeparator = g.values.back();
  }
  ++g.rows;
}

PgValue plainValue(const PlainGroup& g, const PlainVal& v) {
  switch (v.kind) {
    case PlainVal::Kind::Int:
      return qint64(v.i);
    case PlainVal::Kind::Float:
      return v.d;
    case PlainVal::Kind::Text:
      return QString::fromLatin1(g.arena.data() + v.off, qsizetype(v.len));
    default:
      return {};
  }
}

// The rows held so far, in the general form.
std::vector<AggRow> plainRows(const PlainGroup& g) {
  std::vector<AggRow> rows;
  rows.reserve(g.rows);
  for (std::size_t r = 0; r < g.rows; ++r) {
    const PlainVal* v = &g.values[r * g.stride()];
    AggRow row;
    row.value = plainValue(g, v[0]);
    row.second = plainValue(g, v[1]);
    for (std::size_t k = 0; k < g.keys.size(); ++k) row.keys.push_back(plainValue(g, v[2 + k]));
    rows.push_back(std::move(row));
  }
  return rows;
}

// As keyCompare does for the same values.
int plainCompare(const PlainGroup& g, const PlainVal& a, const PlainVal& b, const PlainKey& k, PgSemantics& sem) {
  const bool na = a.kind == PlainVal::Kind::Null, nb = b.kind == PlainVal::Kind::Null;
  if (na || nb) {
    if (na && nb) return 0;
    return (na == k.nullsFirst) ? -1 : 1;
  }
  int c = 0;
  if (k.bytes) {
    const int m = std::memcmp(g.arena.data() + a.off, g.arena.data() + b.off, std::min(a.len, b.len));
    c = m != 0 ? (m < 0 ? -1 : 1) : (a.len < b.len ? -1 : (a.len > b.len ? 1 : 0));
  } else if (a.kind == PlainVal::Kind::Int && b.kind == PlainVal::Kind::Int) {
    c = a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
  } else if (a.kind == PlainVal::Kind::Float && b.kind == PlainVal::Kind::Float && !std::isnan(a.d) &&
             !std::isnan(b.d)) {
    c = a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
  } else {
    c = PgFunctions::compareTyped(plainValue(g, a), plainValue(g, b), k.code, sem);
  }
  return k.descending ? -c : c;
}

void plainFinish(sqlite3_context* ctx, const PlainGroup& g, qsizetype chars, PgSemantics& sem) {
  const std::size_t stride = g.stride();
  const auto at = [&](std::uint32_t r) { return &g.values[std::size_t(r) * stride]; };
  std::vector<std::uint32_t> order;
  order.reserve(g.rows);
  for (std::size_t r = 0; r < g.rows; ++r)
    if (at(std::uint32_t(r))[0].kind != PlainVal::Kind::Null) order.push_back(std::uint32_t(r));
  if (order.empty()) return sqlite3_result_null(ctx);
  const auto sameValue = [&](std::uint32_t x, std::uint32_t y) {
    const PlainVal &a = at(x)[0], &b = at(y)[0];
    return a.len == b.len && std::memcmp(g.arena.data() + a.off, g.arena.data() + b.off, a.len) == 0;
  };
  if (!g.keys.empty()) {
    const auto cmp = [&](std::uint32_t x, std::uint32_t y) {
      for (std::size_t t = 0; t < g.keys.size(); ++t)
        if (const int c = plainCompare(g, at(x)[2 + t], at(y)[2 + t], g.keys[t], sem)) return c;
      return 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return cmp(x, y) < 0; });
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
      if (cmp(order[i], order[i + 1]) == 0 && !sameValue(order[i], order[i + 1])) {
        sem.noteDivergence(QStringLiteral("an ordered aggregate over values that tie on every key"));
        break;
      }
  } else if (order.size() >= 2 && !sem.aggregatesInAnyOrder) {
    for (std::size_t i = 1; i < order.size(); ++i)
      if (!sameValue(order[0], order[i])) {
        sem.noteDivergence(QStringLiteral("an aggregate in no stated order"));
        break;
      }
  }
  std::string out;
  out.reserve(std::size_t(chars));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const PlainVal* v = at(order[i]);
    if (i > 0 && v[1].kind == PlainVal::Kind::Text) out.append(g.arena, v[1].off, v[1].len);
    out.append(g.arena, v[0].off, v[0].len);
  }
  sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void aggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  aggGuarded(ctx, [&] {
    // Any number of arguments may reach the aggregate; the leading key list is not optional.
    if (argc < 1) PgSemantics::refuse(QStringLiteral("pg_agg without its key list"));
    Collected* s = aggState<Collected>(ctx, true);
    if (!s->keyList) {
      s->keyList = PgFunctions::text(pgValueFromSqlite(argv[0]));
      s->plain = plainGroupFor(*s->keyList);
    }
    if (s->plain) {
      qsizetype size = 0;
      if (plainFits(*s->plain, argc, argv, size)) {
        if (qsizetype(s->plain->rows) >= PgFunctions::kMaxGroupRows)
          PgSemantics::refuse(QStringLiteral("an aggregate group over %1 rows").arg(PgFunctions::kMaxGroupRows));
        s->chars += size;
        if (s->chars > PgFunctions::kMaxGroupChars)
          PgSemantics::refuse(QStringLiteral("an aggregate group over %1 characters").arg(PgFunctions::kMaxGroupChars));
        plainAppend(*s->plain, s->lastPlainSeparator, argc, argv);
        return;
      }
      // A row the compact form cannot hold: the group goes on in the general form.
      s->rows = plainRows(*s->plain);
      s->plain.reset();
    }
    AggRow row;
    row.value = argc > 1 ? pgValueFromSqlite(argv[1]) : PgValue();
    if (argc > 2 && sqlite3_value_type(argv[2]) == SQLITE_TEXT) {
      // The delimiter is the same on most rows: share the last one's text when its bytes match.
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
      const int n = sqlite3_value_bytes(argv[2]);
      if (!(s->lastSeparatorBytes.size() == n && std::memcmp(s->lastSeparatorBytes.constData(), bytes, size_t(n)) == 0)) {
        s->lastSeparatorBytes = QByteArray(bytes, n);
        s->lastSeparator = QString::fromUtf8(bytes, n);
      }
      row.second = s->lastSeparator;
    } else {
      row.second = argc > 2 ? pgValueFromSqlite(argv[2]) : PgValue();
    }
    if (argc > 3) row.keys.reserve(std::size_t(argc - 3));
    for (int i = 3; i < argc; ++i) {
      // A key that is the aggregated text itself (string_agg(x ORDER BY x)) shares its string.
      if (argc > 1 && sqlite3_value_type(argv[i]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT &&
          std::holds_alternative<QString>(row.value) && sqlite3_value_bytes(argv[i]) == sqlite3_value_bytes(argv[1]) &&
          std::memcmp(sqlite3_value_text(argv[i]), sqlite3_value_text(argv[1]), size_t(sqlite3_value_bytes(argv[1]))) == 0) {
        row.keys.push_back(row.value);
        continue;
      }
      row.keys.push_back(pgValueFromSqlite(argv[i]));
    }
    qsizetype size = aggSize(row.value) + aggSize(row.second);
    for (const PgValue& k : row.keys) size += aggSize(k);
    // A group is held whole until it is finished: bound it rather than exhaust memory.
    if (qsizetype(s->rows.size()) >= PgFunctions::kMaxGroupRows)
      PgSemantics::refuse(QStringLiteral("an aggregate group over %1 rows").arg(PgFunctions::kMaxGroupRows));
    s->chars += size;
    if (s->chars > PgFunctions::kMaxGroupChars)
      PgSemantics::refuse(QStringLiteral("an aggregate group over %1 characters").arg(PgFunctions::kMaxGroupChars));
    s->rows.push_back(std::move(row));
  });
}

void aggFinal(sqlite3_context* ctx) {
  aggGuarded(ctx, [&] {
    Collected* s = aggState<Collected>(ctx, false);
    if (!s) return sqlite3_result_null(ctx);
    if (s->plain) return plainFinish(ctx, *s->plain, s->chars, aggSem(ctx));
    pgResultToSqlite(ctx, aggFinish(*s, aggSem(ctx)));
  });
  aggFree<Collected>(ctx);
}

template <class State>
int registerSum(sqlite3* db, const char* name, PgSemantics& sem) {
  return sqlite3_create_window_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &sem, sumStep<State>,
                                        sumFinal<State>, sumValue<State>, sumInverse<State>, nullptr);
}

}  // namespace

void registerPgAggregates(sqlite3* db, PgSemantics& semantics) {
  const auto check = [db](int rc, const char* name) {
    if (rc != SQLITE_OK)
      throw PgRegistrationError(QStringLiteral("could not install %1: %2")
                                    .arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errmsg(db))));
  };
  check(registerSum<IntSum>(db, "pg_sum_int", semantics), "pg_sum_int");
  check(registerSum<F8Sum>(db, "pg_sum_f8", semantics), "pg_sum_f8");
  check(registerSum<NumSum<false>>(db, "pg_sum_num", semantics), "pg_sum_num");
  check(registerSum<NumSum<true>>(db, "pg_avg_num", semantics), "pg_avg_num");
  check(registerSum<NumSum<true>>(db, "pg_avg_int", semantics), "pg_avg_int");
  check(sqlite3_create_function_v2(db, "pg_agg", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &semantics, nullptr, aggStep,
                                   aggFinal, nullptr),
        "pg_agg");
}
