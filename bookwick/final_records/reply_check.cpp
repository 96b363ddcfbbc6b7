/*
 * Checks a reply's members by kind and throws a FormatError that joins the reader's sentence with
 * what was wrong. Lookups by a single key go through present(), which treats a missing key, a null
 * and a parent that is not a map alike; required readers then fail and optional ones return
 * nullptr. Returned pointers and references lead into the parent and must not outlive it.
 */
#include "final_records/reply_check.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

namespace records_json {

namespace {

const Json* present(const Json& parent, const char* key) {
  if (!parent.is_object()) return nullptr;
  const auto it = parent.find(key);
  return it == parent.end() || it->is_null() ? nullptr : &*it;
}

QString quoted(const char* key) { return QLatin1Char('"') + QLatin1String(key) + QLatin1Char('"'); }

}  // namespace

// Takes one step per dot: "hero.value" finds "hero" and then "value" inside it. Unlike present(),
// it returns a pointer to a null member and not nullptr.
const Json* readPath(const Json& map, QStringView path) {
  const Json* at = &map;
  qsizetype start = 0;
  for (;;) {
    // Steps work only on maps, so a path that runs on into a text, number or list gives nullptr.
    if (!at->is_object()) return nullptr;
    const qsizetype dot = path.indexOf(QLatin1Char('.'), start);
    const QStringView step = path.mid(start, dot < 0 ? path.size() - start : dot - start);
    const auto it = at->find(json::toStd(step.toString()));
    if (it == at->end()) return nullptr;
    at = &*it;
    if (dot < 0) return at;
    start = dot + 1;
  }
}

void ReplyCheck::fail(const QString& detail) const {
  // Both texts go into one arg() call, so a "%2" inside the sentence is not taken for a place
  // marker.
  throw FormatError(QStringLiteral("%1: %2.").arg(sentence_, detail));
}

const Json& ReplyCheck::map(const Json& parent, const char* key) const {
  const Json* v = present(parent, key);
  if (!v || !v->is_object()) fail(quoted(key) + QStringLiteral(" must be a map"));
  return *v;
}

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
  return json::toQString(v->get_ref<const std::string&>());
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
  // An absent member and one that is not a whole number both end as none and share one message.
  const auto n = v ? json::asInteger(*v) : std::nullopt;
  if (!n) fail(quoted(key) + QStringLiteral(" must be a whole number"));
  return *n;
}

// The caller must already know that `list` is a list. An empty one passes, and a null element
// fails.
void ReplyCheck::texts(const Json& list, const char* key) const {
  for (const Json& e : list)
    if (!e.is_string()) fail(quoted(key) + QStringLiteral(" must hold only texts"));
}

void ReplyCheck::maps(const Json& list, const char* key) const {
  for (const Json& e : list)
    if (!e.is_object()) fail(quoted(key) + QStringLiteral(" must hold only maps"));
}

// Null passes as absent because readPath can hand one over; a number written as text, such as
// "12", fails.
void ReplyCheck::numberOrAbsent(const Json* v, const QString& what) const {
  if (v && !v->is_null() && !v->is_number()) fail(what + QStringLiteral(" must be a number"));
}

}  // namespace records_json
