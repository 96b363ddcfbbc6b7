/*
 * Reads members out of parsed replies in two styles built on find() and present(). The free
 * functions answer a missing or wrong-kind value with a null, an empty text or false, while the
 * ReplyCheck methods throw through fail(). References and pointers to found members point into the
 * caller's JSON, so they last only while that tree lives unchanged.
 */
#include "core/reply_check.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

namespace json {

namespace {

QString quoted(const char* key) { return QLatin1Char('"') + QLatin1String(key) + QLatin1Char('"'); }

}  // namespace

const Json* find(const Json& map, std::string_view key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

const Json* present(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  return v && !v->is_null() ? v : nullptr;
}

const Json& member(const Json& map, std::string_view key) {
  // One shared null stands in for every absent member, so the returned reference outlives the
  // call.
  static const Json null;
  const Json* v = find(map, key);
  return v ? *v : null;
}

QString text(const Json& v) { return v.is_string() ? toQString(v.get_ref<const std::string&>()) : QString(); }

QString textAt(const Json& map, std::string_view key) { return text(member(map, key)); }

QString valueText(const Json& v) {
  if (v.is_null()) return QString();
  if (v.is_string()) return toQString(v.get_ref<const std::string&>());
  return textForm(v);
}

// The kind is tested first because text() gives "" for a non-text, which would match an empty
// `expected`.
bool textIs(const Json& v, const QString& expected) {
  return v.is_string() && toQString(v.get_ref<const std::string&>()) == expected;
}

bool textIs(const Json& map, std::string_view key, const QString& expected) {
  return textIs(member(map, key), expected);
}

bool oneOf(const Json& v, std::initializer_list<const char*> allowed) {
  if (!v.is_string()) return false;
  for (const char* a : allowed)
    if (v.get_ref<const std::string&>() == a) return true;
  return false;
}

// For "hero.value" the first dot is at 4, so the first step is "hero"; the next starts at 5, finds
// no dot, takes the rest and returns its member. A null member at the last step is returned as
// found, but an earlier one fails the map test.
const Json* readPath(const Json& map, QStringView path) {
  const Json* at = &map;
  qsizetype start = 0;
  for (;;) {
    if (!at->is_object()) return nullptr;
    const qsizetype dot = path.indexOf(QLatin1Char('.'), start);
    const QStringView step = path.mid(start, dot < 0 ? path.size() - start : dot - start);
    const auto it = at->find(toStd(step.toString()));
    if (it == at->end()) return nullptr;
    at = &*it;
    if (dot < 0) return at;
    start = dot + 1;
  }
}

void ReplyCheck::fail(const QString& detail) const {
  // Both texts go into one arg() call, so a "%2" inside the sentence stays as it is. The checks
  // below rely on the throw: what follows a failed test dereferences the value.
  throw FormatError(QStringLiteral("%1: %2.").arg(sentence_, detail));
}

const Json& ReplyCheck::map(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (!v || !v->is_object()) fail(quoted(key) + QStringLiteral(" must be a map"));
  return *v;
}

// A member of another kind still fails; only an absent or null one is let through.
const Json* ReplyCheck::optionalMap(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (v && !v->is_object()) fail(quoted(key) + QStringLiteral(" must be a map"));
  return v;
}

const Json& ReplyCheck::list(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (!v || !v->is_array()) fail(quoted(key) + QStringLiteral(" must be a list"));
  return *v;
}

const Json* ReplyCheck::optionalList(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (v && !v->is_array()) fail(quoted(key) + QStringLiteral(" must be a list"));
  return v;
}

QString ReplyCheck::text(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (!v || !v->is_string()) fail(quoted(key) + QStringLiteral(" must be text"));
  return toQString(v->get_ref<const std::string&>());
}

const Json* ReplyCheck::optionalText(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (v && !v->is_string()) fail(quoted(key) + QStringLiteral(" must be text"));
  return v;
}

bool ReplyCheck::boolean(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (!v || !v->is_boolean()) fail(quoted(key) + QStringLiteral(" must be true or false"));
  return v->get<bool>();
}

qint64 ReplyCheck::integer(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  // An absent member and one that asInteger() refuses both end as nullopt and share one message.
  const auto n = v ? asInteger(*v) : std::nullopt;
  if (!n) fail(quoted(key) + QStringLiteral(" must be a whole number"));
  return *n;
}

double ReplyCheck::number(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  const auto n = v ? asNumber(*v) : std::nullopt;
  if (!n) fail(quoted(key) + QStringLiteral(" must be a number"));
  return *n;
}

QDate ReplyCheck::date(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  const QString t = v && v->is_string() ? toQString(v->get_ref<const std::string&>()) : QString();
  // "2024-2-3" falls at the length test; "2024-02-30" passes it but names no real day, so the
  // parsed date is invalid.
  const QDate d = t.size() == 10 ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
  if (!d.isValid()) fail(quoted(key) + QStringLiteral(" must be a date (yyyy-MM-dd)"));
  return d;
}

// Iterating a map would visit its values, so the caller checks first that this is a list. `key`
// only names it in the message, and an empty list passes.
void ReplyCheck::texts(const Json& list, const char* key) const {
  for (const Json& e : list)
    if (!e.is_string()) fail(quoted(key) + QStringLiteral(" must hold only texts"));
}

void ReplyCheck::maps(const Json& list, const char* key) const {
  for (const Json& e : list)
    if (!e.is_object()) fail(quoted(key) + QStringLiteral(" must hold only maps"));
}

// Takes the value rather than a key, so a result of find() or readPath() can be passed straight
// in.
void ReplyCheck::numberOrAbsent(const Json* v, const QString& what) const {
  if (v && !v->is_null() && !v->is_number()) fail(what + QStringLiteral(" must be a number"));
}

}  // namespace json
