#include "kits/report/story_value.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ledger_story {

std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  static const QRegularExpression kNumber(QStringLiteral(R"(\A\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*\z)"));
  const QString t = json::toQString(v.get_ref<const std::string&>());
  if (!kNumber.match(t).hasMatch()) return std::nullopt;
  return t.trimmed().toDouble();
}

}  // namespace ledger_story
