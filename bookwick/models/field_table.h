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
#include "core/json_text.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace fields {

// A text of the context, or none (null in a row).
struct TextRef {
  const QString* text = nullptr;
};

struct Context {
  const QString* companyGuid = nullptr;
  const QString* parentGuid = nullptr;  // the voucher, ledger or stock item a child row belongs to
  const QString* parentName = nullptr;  // the ledger or stock item name a nested child row repeats
  const QString* stamp = nullptr;       // the local build time of the row
  const void* extra = nullptr;          // what a table's upload columns read beside the record, as that table says
  TextRef company() const { return {companyGuid}; }
  TextRef parent() const { return {parentGuid}; }
  TextRef name() const { return {parentName}; }
  TextRef time() const { return {stamp}; }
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
inline Json value(TextRef t) { return t.text ? json::fromQString(*t.text) : Json(nullptr); }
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

// Upload-row values written straight to text, each exactly as its value() above dumps. Any other kind
// goes through value() itself.
inline void write(JsonText& w, const QString& s) { w.text(s); }
inline void write(JsonText& w, const std::optional<QString>& s) { s ? w.text(*s) : w.null(); }
inline void write(JsonText& w, bool b) { w.integer(b ? 1 : 0); }
inline void write(JsonText& w, const std::optional<bool>& b) { w.integer((b && *b) ? 1 : 0); }
inline void write(JsonText& w, int v) { w.integer(v); }
inline void write(JsonText& w, qint64 v) { w.integer(v); }
inline void write(JsonText& w, double v) { w.real(v); }
inline void write(JsonText& w, const std::optional<double>& v) { v ? w.real(*v) : w.null(); }
inline void write(JsonText& w, const std::optional<qint64>& v) { v ? w.integer(*v) : w.null(); }
inline void write(JsonText& w, std::nullptr_t) { w.null(); }
inline void write(JsonText& w, const Json& j) { w.value(j); }
inline void write(JsonText& w, TextRef t) { t.text ? w.text(*t.text) : w.null(); }
template <class X>
void write(JsonText& w, const X& x) {
  w.value(value(x));
}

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
inline Json mapValue(TextRef t) { return value(t); }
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
  void (*writeCloud)(const T&, const Context&, JsonText&);  // the same value, written as text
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

// Appends the record's upload row to `out` as text, byte for byte as cloudRow's compact dump.
template <class T>
void appendText(JsonRows& out, const T& record, const Table<T>& table, const Context& ctx) {
  JsonText w(out.text());
  w.raw('{');
  bool first = true;
  for (const Field<T>& f : table) {
    if (!f.cloudColumn) continue;
    if (!first) w.raw(',');
    first = false;
    w.key(f.cloudColumn);
    f.writeCloud(record, ctx, w);
  }
  w.raw('}');
  out.endRow();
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
#define VELMORA_FIELD_WRITER(body)                                                                    \
  [](const Rec& r, const fields::Context& c, JsonText& w) {                                           \
    (void)r;                                                                                          \
    (void)c;                                                                                          \
    fields::write(w, body);                                                                           \
  }
#define VELMORA_FIELD_AS(column, expr, cloudColumn, cloudExpr)                                        \
  fields::Field<Rec> {                                                                                \
    column, VELMORA_FIELD_GETTER(fields::mapValue(expr)), cloudColumn,                                \
        VELMORA_FIELD_GETTER(fields::value(cloudExpr)), VELMORA_FIELD_WRITER(cloudExpr)               \
  }
#define VELMORA_FIELD(column, expr) VELMORA_FIELD_AS(column, expr, column, expr)
#define VELMORA_MAP_FIELD(column, expr) \
  fields::Field<Rec> { column, VELMORA_FIELD_GETTER(fields::mapValue(expr)), nullptr, nullptr, nullptr }
#define VELMORA_CLOUD_FIELD(cloudColumn, expr) \
  fields::Field<Rec> {                                                                                \
    nullptr, nullptr, cloudColumn, VELMORA_FIELD_GETTER(fields::value(expr)), VELMORA_FIELD_WRITER(expr) \
  }
