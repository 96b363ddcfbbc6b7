#pragma once
// A record described once: an ordered list of (column, getter). The map of a record, its equality and the
// upload rows built from it all walk the same list, so a column is added, renamed or moved in one place.
//
// Getters return the value as a row carries it: text or null, integers, reals, flags as the integers 1 and
// 0, a list of texts as the JSON text of the list. The context carries what a row takes from outside its
// record (the company GUID, the parent's GUID and name, the build time).
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace fields {

struct Context {
  const QString* companyGuid = nullptr;
  const QString* parentGuid = nullptr;  // the voucher, ledger or stock item a child row belongs to
  const QString* parentName = nullptr;  // the ledger or stock item name a nested child row repeats
  const QString* stamp = nullptr;       // the local build time of the row
  Json company() const { return companyGuid ? json::fromQString(*companyGuid) : Json(nullptr); }
  Json parent() const { return parentGuid ? json::fromQString(*parentGuid) : Json(nullptr); }
  Json name() const { return parentName ? json::fromQString(*parentName) : Json(nullptr); }
  Json time() const { return stamp ? json::fromQString(*stamp) : Json(nullptr); }
};

inline Json value(const QString& s) { return json::fromQString(s); }
inline Json value(const std::optional<QString>& s) { return s ? json::fromQString(*s) : Json(nullptr); }
inline Json value(bool b) { return b ? 1 : 0; }
inline Json value(const std::optional<bool>& b) { return (b && *b) ? 1 : 0; }
inline Json value(int v) { return v; }
inline Json value(qint64 v) { return v; }
inline Json value(double v) { return v; }
inline Json value(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
inline Json value(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }
inline Json value(std::nullptr_t) { return Json(nullptr); }
inline Json value(const Json& j) { return j; }
// A list kept in one column travels as the JSON text of the list.
inline Json value(const QStringList& list) {
  Json a = Json::array();
  for (const QString& s : list) a.push_back(json::fromQString(s));
  return a.dump();
}

template <class T>
struct Field {
  const char* column;
  Json (*get)(const T&, const Context&);
};

template <class T>
using Table = std::vector<Field<T>>;

// The record as one map, keys in table order.
// Columns are distinct, so each is appended without the key search of operator[] (which would make a
// row's cost grow with the square of its columns).
template <class T>
void fill(Json& m, const T& record, const Table<T>& table, const Context& ctx) {
  auto& object = m.get_ref<Json::object_t&>();
  object.reserve(object.size() + table.size());
  for (const Field<T>& f : table) object.emplace_back(f.column, f.get(record, ctx));
}

template <class T>
Json toMap(const T& record, const Table<T>& table, const Context& ctx = {}) {
  Json m = Json::object();
  fill(m, record, table, ctx);
  return m;
}

// Appends the record's row to `out` (an array), built in place.
template <class T>
void appendRow(Json& out, const T& record, const Table<T>& table, const Context& ctx) {
  out.push_back(Json::object());
  fill(out.back(), record, table, ctx);
}

// Equal when every column of the table is equal (as the app's values compare).
template <class T>
bool equal(const T& a, const T& b, const Table<T>& table) {
  const Context none;
  for (const Field<T>& f : table)
    if (!json::equals(f.get(a, none), f.get(b, none))) return false;
  return true;
}

template <class T>
std::vector<const char*> columns(const Table<T>& table) {
  std::vector<const char*> out;
  for (const Field<T>& f : table) out.push_back(f.column);
  return out;
}

}  // namespace fields

// A column whose value is an expression over the record `r` (and the context `c`).
#define VELMORA_FIELD(column, expr)                                                                   \
  fields::Field<Rec> {                                                                                \
    column, [](const Rec& r, const fields::Context& c) -> Json {                                      \
      (void)r;                                                                                        \
      (void)c;                                                                                        \
      return fields::value(expr);                                                                     \
    }                                                                                                 \
  }
