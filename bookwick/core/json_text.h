#pragma once
// Compact JSON written straight to text, byte for byte as json::dump writes the same values, so rows can
// go to an upload body without being built as a tree first: strings as json::fromQString makes them
// (lone surrogates become '?') and nlohmann escapes them, reals in nlohmann's shortest form, non-finite
// reals as null, invalid UTF-8 replaced by U+FFFD.
#include "core/json.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonText {
 public:
  explicit JsonText(std::string& out) : out_(out) {}
  std::string& out() { return out_; }

  void null() { out_.append("null", 4); }
  void boolean(bool b) { b ? out_.append("true", 4) : out_.append("false", 5); }
  void integer(std::int64_t v);
  void real(double v);
  // As json::dump(json::fromQString(s)).
  void text(const QString& s);
  // As json::dump(Json(std::string(utf8))).
  void text(std::string_view utf8);
  // "key": a member's name and its colon.
  void key(std::string_view name);
  void value(const Json& v);
  void raw(std::string_view s) { out_.append(s.data(), s.size()); }
  void raw(char c) { out_.push_back(c); }

 private:
  std::string& out_;
};

// The rows of one table as compact JSON, back to back, with each row's key under the table's replace scope
// (IngestApi groups a parent's rows by it) when the table has one.
class JsonRows {
 public:
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view row(std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(from, ends_[i] - from);
  }
  bool hasKeys() const { return !keyOf_.empty(); }
  // Row i's scope key; "null" for a row given none.
  std::string_view key(std::size_t i) const {
    return i < keyOf_.size() ? std::string_view(keys_[keyOf_[i]]) : std::string_view("null", 4);
  }
  std::size_t bytes() const { return text_.size(); }
  // The rows as one JSON array: "[row,row]".
  std::string array() const;

  // Writing a row: its text goes to the end of text(), then endRow() closes it.
  std::string& text() { return text_; }
  void endRow() { ends_.push_back(text_.size()); }
  // The key of the row just closed; a parent's rows usually come together, so a repeat is kept once.
  void setKey(std::string_view key);
  // The first n rows kept, the rest dropped with their keys.
  void truncate(std::size_t n);

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint32_t> keyOf_;
  std::vector<std::string> keys_;
};
