/*
 * Keeps each entry of a story reply behind its own shared pointer and compares two sets mostly by
 * those pointers, so a list carried over from one set to the next counts as unchanged while an
 * equal list parsed afresh does not.
 */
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

LedgerStoryGroupings LedgerStoryGroupings::fromJson(const Json& map) {
  LedgerStoryGroupings g;
  if (map.is_object())
    for (auto it = map.begin(); it != map.end(); ++it) g.entries_[it.key()] = std::make_shared<const Json>(it.value());
  return g;
}

LedgerStoryGroupings LedgerStoryGroupings::fromJson(Json&& map) {
  LedgerStoryGroupings g;
  if (map.is_object())
    for (auto it = map.begin(); it != map.end(); ++it) g.entries_[it.key()] = std::make_shared<const Json>(std::move(it.value()));
  return g;
}

const Json& LedgerStoryGroupings::at(const std::string& key) const {
  // Static because a reference to it is returned and must outlive the call.
  static const Json n = nullptr;
  const auto it = entries_.find(key);
  return it == entries_.end() || !it->second ? n : *it->second;
}

StoryValue LedgerStoryGroupings::entry(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? StoryValue() : it->second;
}

bool LedgerStoryGroupings::sameAs(const LedgerStoryGroupings& other) const {
  if (entries_.size() != other.entries_.size()) return false;
  // Both maps iterate in key order, so equal sets line up pair by pair, and the size check keeps b
  // inside its map.
  for (auto a = entries_.begin(), b = other.entries_.begin(); a != entries_.end(); ++a, ++b) {
    if (a->first != b->first) return false;
    if (a->second == b->second) continue;
    if (!a->second || !b->second) return false;
    const Json &x = *a->second, &y = *b->second;
    // Lists and maps count as the same only as the same object.
    if (x.is_structured() || y.is_structured() || !json::equals(x, y)) return false;
  }
  return true;
}
