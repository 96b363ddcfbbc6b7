#pragma once
// A large reply written as JSON text in parts, byte for byte as the whole tree's dump would write it: each row
// is made as a small tree, written and let go while it is in the cache, and the texts are joined; a row shown in
// several lists is written once. A whole tree of tens of thousands of rows costs its building, a cold walk to
// write it and its freeing besides.
#include <cstddef>
#include <string>
#include <string_view>

namespace reply_text {

// `,"key":value` after the members before it (the key needs no escaping).
inline void appendMember(std::string& text, std::string_view key, std::string_view value) {
  text += ",\"";
  text += key;
  text += "\":";
  text += value;
}

// An object's text without its closing brace, to add members to.
inline std::string opened(std::string objectText) {
  objectText.pop_back();
  return objectText;
}

// A list's items so far: "[a,b" (empty while it has none).
inline void listed(std::string& list, std::string_view item) {
  list += list.empty() ? '[' : ',';
  list += item;
}

inline std::string closedList(const std::string& list) { return list.empty() ? std::string("[]") : list + ']'; }

}  // namespace reply_text
