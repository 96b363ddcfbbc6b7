/*
 * Checks and readers for single members of a JSON reply, each going through json::member and
 * judging the value by its JSON type, so that numbers written as text are not taken for numbers.
 */
#include "final/sales_bill/item_answer_common.h"

#include "core/reply_check.h"

#include <QDate>
#include <nlohmann/json.hpp>

namespace item_answer {

QString valueAt(const Json& map, const char* key) { return json::valueText(json::member(map, key)); }

bool isRealYmd(const QString& text) {
  if (text.size() != 8) return false;
  // Only ASCII digits pass; QChar's own digit test would also let other scripts' digits through.
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  // QDate knows leap years: 20240229 is valid, 20230229 is not.
  return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt()).isValid();
}

bool tagsHold(const Json& reply) {
  const Json& tags = json::member(reply, "tags");
  if (!tags.is_object()) return false;
  for (const char* k : {"entity", "variable", "answer", "date_basis"})
    if (!tags.contains(k)) return false;
  return true;
}

bool isNumber(const Json& map, const char* key) { return json::member(map, key).is_number(); }

bool numberOrNone(const Json& map, const char* key) {
  const Json& v = json::member(map, key);
  return v.is_null() || v.is_number();
}

bool isWhole(const Json& map, const char* key) {
  const Json& v = json::member(map, key);
  return v.is_number_integer();
}

bool echoes(const Json& map, const char* key, const std::optional<QString>& expected) {
  const Json& v = json::member(map, key);
  if (!expected) return v.is_null();
  // The type is tested first, so an expected empty text is matched by "" but not by null.
  return v.is_string() && json::text(v) == *expected;
}

std::optional<double> numberAt(const Json& map, const char* key) {
  const Json& v = json::member(map, key);
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

}  // namespace item_answer
