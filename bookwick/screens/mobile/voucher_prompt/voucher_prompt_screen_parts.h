#pragma once
// The prompt state's small readers its files share: the log prefix, a text of a map, answers as a map, the
// gross of an understanding.
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "core/json.h"
#include <nlohmann/json.hpp>
#include <QMap>
#include <optional>

namespace prompt_screen_parts {

inline const QString kPrefix = QStringLiteral("[PROMPT] ");

inline std::optional<QString> textAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_string()) return std::nullopt;
  return json::toQString(map[key]);
}

inline Json toJson(const QMap<QString, QString>& map) {
  Json out = Json::object();
  for (auto it = map.begin(); it != map.end(); ++it) out[it.key().toStdString()] = json::fromQString(it.value());
  return out;
}

inline std::optional<QString> grossOf(const VoucherUnderstanding& r) {
  const Json totals = r.totals();
  if (totals.is_object() && totals.contains("gross")) {
    const Json& g = totals["gross"];
    if (g.is_string()) return json::toQString(g);
    if (g.is_number()) return QString::fromStdString(g.dump());
  }
  return std::nullopt;
}

}  // namespace prompt_screen_parts
