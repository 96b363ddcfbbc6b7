#pragma once
// A story reply's values as the stories and the areas drawing story rows share them, and the story reading
// of a number: a JSON number, or text that is a plain number and nothing else.
#include "core/json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// A reply value shared as it came: never changed, so its identity says whether it is the same value.
using StoryValue = std::shared_ptr<const Json>;

// A story reply's views map, entry by entry: each shared as it came (the balance chart and the story views).
class LedgerStoryGroupings {
 public:
  LedgerStoryGroupings() = default;
  // Each entry of the map becomes a shared value of its own.
  static LedgerStoryGroupings fromJson(const Json& map);
  // The same, taking the reply's values over without copying them (a caller done with its reply).
  static LedgerStoryGroupings fromJson(Json&& map);
  void set(const std::string& key, StoryValue value) { entries_[key] = std::move(value); }
  // The entry, or null (a shared null) when absent.
  const Json& at(const std::string& key) const;
  // The shared entry itself; none when absent.
  StoryValue entry(const std::string& key) const;
  // Same keys, texts and numbers equal by value, lists and maps the same objects. Walks no rows.
  bool sameAs(const LedgerStoryGroupings& other) const;

 private:
  std::map<std::string, StoryValue> entries_;
};

namespace ledger_story {

std::optional<double> number(const Json& v);

}  // namespace ledger_story
