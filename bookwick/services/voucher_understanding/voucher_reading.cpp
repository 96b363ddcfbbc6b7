/*
 * Reads single members of a JSON map by key, each reader going through present() so that null
 * counts as absent. The readers text, object and list are strict: they hand a value of another
 * kind to wrongKind, which throws and never returns, so the code after the check can rely on the
 * kind. The others settle for none, an empty text or false.
 */
#include "services/voucher_understanding/voucher_reading.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

namespace voucher_reading {

const Json* present(const Json& map, std::string_view key) { return json::present(map, key); }

void wrongKind(std::string_view key, const char* kind) {
  throw FormatError(QStringLiteral("The voucher reading's \"%1\" is not %2.")
                        .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), QLatin1String(kind)));
}

std::optional<QString> text(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongKind(key, "a text");
  return json::toQString(v->get_ref<const std::string&>());
}

// The pointer leads into the map, so it may be used only while the map lives unchanged.
const Json* object(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  if (v && !v->is_object()) wrongKind(key, "an object");
  return v;
}

const Json* list(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  if (v && !v->is_array()) wrongKind(key, "a list");
  return v;
}

QString turned(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  return v ? json::valueText(*v) : QString();
}

std::optional<QString> trimmedText(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  const QString t = json::toQString(v->get_ref<const std::string&>()).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

std::optional<QString> textIfText(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return json::toQString(v->get_ref<const std::string&>());
}

// Only a JSON boolean counts: the text "true" gives false here and in isFalse alike, so one is not
// the opposite of the other.
bool isTrue(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  return v && v->is_boolean() && v->get<bool>();
}

bool isFalse(const Json& map, std::string_view key) {
  const Json* v = present(map, key);
  return v && v->is_boolean() && !v->get<bool>();
}

}  // namespace voucher_reading
