#pragma once
// A record described once: an ordered list of its fields, each with its key and value in the record's map
// and its column and value in the cloud's upload row. The map, equality and the upload row all walk the
// same list, so a column is added, renamed or moved in one place. A field may be in the map only (a nested
// list the cloud gets as rows of their own) or in the upload row only (the company GUID, a time stamp, a
// reference the cloud fills in later); where the two orders differ, a field is listed once for each.
//
// In the map a value keeps its kind (a flag is true or false, a list stays a list); in the upload row text
// is text or null, a flag is the integer 1 or 0 and a list kept in one column is the JSON text of the list.
// The context carries what a row takes from outside its record (the company GUID, the parent's GUID and
// name, the build time, and what the row's builder worked out once for the record).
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
  const void* extra = nullptr;          // what a table's upload columns read beside the record, as that table says
  Json company() const { return companyGuid ? json::fromQString(*companyGuid) : Json(nullptr); }
  Json parent() const { return parentGuid ? json::fromQString(*parentGuid) : Json(nullptr); }
  Json name() const { return parentName ? json::fromQString(*parentName) : Json(nullptr); }
  Json time() const { return stamp ? json::fromQString(*stamp) : Json(nullptr); }
};

// Upload-row values.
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

// Every U+0004 and "&#4;" removed, surrounding white space trimmed; null or empty text gives null, text
// that becomes empty stays empty.
inline std::optional<QString> cleanValue(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  QString s = *text;
  s.remove(QChar(0x0004));
  s.remove(QStringLiteral("&#4;"));
  qsizetype from = 0, to = s.size();
  const auto blank = [](QChar ch) { return ch.isSpace() || ch == QChar(0xFEFF); };
  while (from < to && blank(s[from])) ++from;
  while (to > from && blank(s[to - 1])) --to;
  return s.mid(from, to - from);
}
inline Json cleaned(const std::optional<QString>& s) { return value(cleanValue(s)); }
inline Json cleaned(const QString& s) { return value(cleanValue(std::optional<QString>(s))); }

// Map values.
inline Json mapValue(const QString& s) { return json::fromQString(s); }
inline Json mapValue(const std::optional<QString>& s) { return value(s); }
inline Json mapValue(bool b) { return b; }
inline Json mapValue(int v) { return v; }
inline Json mapValue(qint64 v) { return v; }
inline Json mapValue(double v) { return v; }
inline Json mapValue(const std::optional<double>& v) { return value(v); }
inline Json mapValue(std::nullptr_t) { return Json(nullptr); }
inline Json mapValue(const Json& j) { return j; }
inline Json mapValue(const QStringList& list) {
  Json a = Json::array();
  for (const QString& s : list) a.push_back(json::fromQString(s));
  return a;
}
// A nested list of records, each as its own map.
template <class P>
Json mapValue(const QList<P>& list) {
  Json a = Json::array();
  for (const P& p : list) a.push_back(p.toJson());
  return a;
}

template <class T>
struct Field {
  const char* column;  // the key in the record's map; nullptr: not in the map
  Json (*get)(const T&, const Context&);
  const char* cloudColumn;  // the column of the upload row; nullptr: not uploaded
  Json (*cloud)(const T&, const Context&);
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
  for (const Field<T>& f : table)
    if (f.column) object.emplace_back(f.column, f.get(record, ctx));
}

// The record's upload row into `m`, columns in table order.
template <class T>
void fillCloud(Json& m, const T& record, const Table<T>& table, const Context& ctx) {
  auto& object = m.get_ref<Json::object_t&>();
  object.reserve(object.size() + table.size());
  for (const Field<T>& f : table)
    if (f.cloudColumn) object.emplace_back(f.cloudColumn, f.cloud(record, ctx));
}

template <class T>
Json toMap(const T& record, const Table<T>& table, const Context& ctx = {}) {
  Json m = Json::object();
  fill(m, record, table, ctx);
  return m;
}

template <class T>
Json cloudRow(const T& record, const Table<T>& table, const Context& ctx) {
  Json m = Json::object();
  fillCloud(m, record, table, ctx);
  return m;
}

// Appends the record's upload row to `out` (an array), built in place.
template <class T>
void appendRow(Json& out, const T& record, const Table<T>& table, const Context& ctx) {
  out.push_back(Json::object());
  fillCloud(out.back(), record, table, ctx);
}

// Equal when every key of the map is equal (as the app's values compare).
template <class T>
bool equal(const T& a, const T& b, const Table<T>& table) {
  const Context none;
  for (const Field<T>& f : table)
    if (f.column && !json::equals(f.get(a, none), f.get(b, none))) return false;
  return true;
}

// The keys of the map, in order.
template <class T>
std::vector<const char*> columns(const Table<T>& table) {
  std::vector<const char*> out;
  for (const Field<T>& f : table)
    if (f.column) out.push_back(f.column);
  return out;
}

// The columns of the upload row, in order.
template <class T>
std::vector<const char*> cloudColumns(const Table<T>& table) {
  std::vector<const char*> out;
  for (const Field<T>& f : table)
    if (f.cloudColumn) out.push_back(f.cloudColumn);
  return out;
}

}  // namespace fields

// Fields of a table, over the record `r` and the context `c`, inside a function that names the record
// type `Rec`:
//   VELMORA_FIELD(key, expr)                      in the map and the upload row, under one name
//   VELMORA_FIELD_AS(key, expr, column, cloudExpr)  under another name or value in the upload row
//   VELMORA_MAP_FIELD(key, expr)                  in the map only
//   VELMORA_CLOUD_FIELD(column, expr)             in the upload row only
#define VELMORA_FIELD_GETTER(body)                                                                    \
  [](const Rec& r, const fields::Context& c) -> Json {                                                \
    (void)r;                                                                                          \
    (void)c;                                                                                          \
    return body;                                                                                      \
  }
#define VELMORA_FIELD_AS(column, expr, cloudColumn, cloudExpr)                                        \
  fields::Field<Rec> {                                                                                \
    column, VELMORA_FIELD_GETTER(fields::mapValue(expr)), cloudColumn,                                \
        VELMORA_FIELD_GETTER(fields::value(cloudExpr))                                                \
  }
#define VELMORA_FIELD(column, expr) VELMORA_FIELD_AS(column, expr, column, expr)
#define VELMORA_MAP_FIELD(column, expr) \
  fields::Field<Rec> { column, VELMORA_FIELD_GETTER(fields::mapValue(expr)), nullptr, nullptr }
#define VELMORA_CLOUD_FIELD(cloudColumn, expr) \
  fields::Field<Rec> { nullptr, nullptr, cloudColumn, VELMORA_FIELD_GETTER(fields::value(expr)) }
