#pragma once
// Reading Tally's replies to the writers: walks are iterative, so a deep reply cannot exhaust the stack.
#include <QString>
#include <pugixml.hpp>

namespace tally_writer::xml_read {

// The first element of that name below `root`, in document order; null when there is none.
pugi::xml_node firstElement(const pugi::xml_node& root, const char* name);
// Every text inside the node, joined.
QString innerText(const pugi::xml_node& node);

}  // namespace tally_writer::xml_read
