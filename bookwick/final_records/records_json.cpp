/*
 * Fetches members of a registry map by key and checks their kind, with every failure thrown
 * through fail(). Texts and maps come back as copies, while requiredList returns a reference into
 * the map it was given.
 */
#include "final_records/records_json.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

namespace records_json {
void fail(const QString& detail) {
  throw FormatError(QStringLiteral("The question list could not be read: %1.").arg(detail));
}

using json::present;

void requireObject(const Json& v, const char* what) {
  if (!v.is_object()) fail(QStringLiteral("a %1 is not a map").arg(QLatin1String(what)));
}

QString requiredText(const Json& map, const char* key) {
  const Json* v = present(map, key);
  // fail() does not return, so the line below is reached only with a text.
  if (!v || !v->is_string()) fail(QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
  return json::toQString(v->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
  return json::toQString(v->get_ref<const std::string&>());
}

// The copy lets a listing outlive the parsed reply, and copies of a listing then share it.
std::shared_ptr<const Json> optionalMap(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return nullptr;
  if (!v->is_object()) fail(QStringLiteral("\"%1\" must be a map").arg(QLatin1String(key)));
  return std::make_shared<const Json>(*v);
}

// Only the list itself is checked for kind. None and an empty list stay distinct, and callers
// depend on that.
std::optional<QStringList> optionalTexts(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_array()) fail(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
  QStringList out;
  out.reserve(qsizetype(v->size()));
  for (const Json& e : *v) out.append(json::textForm(e));
  return out;
}

// The reference is good only while `map` lives unchanged.
const Json& requiredList(const Json& map, const char* key) {
  const Json* v = present(map, key);
  if (!v || !v->is_array()) fail(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
  return *v;
}

}  // namespace records_json
