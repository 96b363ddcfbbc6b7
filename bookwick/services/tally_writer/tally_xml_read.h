#pragma once
// Reading Tally's replies to the writers: walks are iterative, so a deep reply cannot exhaust the stack.
#include <QString>
#include <optional>
#include <pugixml.hpp>

namespace tally_writer::xml_read {

// A reply already decoded (TallyWriterPost::decode), parsed as the UTF-8 it is re-encoded to: a declaration
// naming ISO-8859-1 would otherwise make the reader decode it a second time (an accented letter read as two).
pugi::xml_parse_result load(pugi::xml_document& doc, const QString& text);

// The first element of that name below `root`, in document order; null when there is none.
pugi::xml_node firstElement(const pugi::xml_node& root, const char* name);
// Every text inside the node, joined.
QString innerText(const pugi::xml_node& node);
// The text of the first element of that name when it is neither blank nor a whole number; none otherwise.
std::optional<QString> unreadableCount(const pugi::xml_node& root, const char* name);

}  // namespace tally_writer::xml_read
