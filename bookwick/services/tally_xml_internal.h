#pragma once
// Shared plumbing of the Tally reply readers (not part of their interface).
#include <QByteArray>
#include <QString>
#include <cstring>
#include <pugixml.hpp>

namespace tally_xml {

// A parsed reply. The UTF-8 buffer is parsed in place, so it lives as long as the document.
struct Reply {
  QByteArray utf8;
  pugi::xml_document doc;
};

// Parses the reply. Throws TallyReplyError when it is not well-formed XML or when Tally reports an error
// in it.
void load(Reply& reply, const QString& xml);

// Parses without throwing: false when the text is not well-formed XML; `error` gets the parser's complaint.
bool tryLoad(Reply& reply, const QString& xml, QString* error);

// Throws TallyReplyError for a parsed reply in which Tally reports an error.
void rejectTallyError(const pugi::xml_document& doc);

// The failure for a reply that is not well-formed.
[[noreturn]] void throwNotXml(const QString& parserError);

inline bool isElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

inline bool nameIs(pugi::xml_node n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// Calls f(node) for every element below `root` (not root itself) named `name`, in document order.
template <class F>
void forEachDescendant(pugi::xml_node root, const char* name, F&& f) {
  pugi::xml_node cur = root.first_child();
  while (cur && cur != root) {
    if (isElement(cur) && nameIs(cur, name)) f(cur);
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != root && !cur.next_sibling()) cur = cur.parent();
    if (cur == root) break;
    cur = cur.next_sibling();
  }
}

// Calls f(node) for every element below `root`, in document order.
template <class F>
void forEachElement(pugi::xml_node root, F&& f) {
  pugi::xml_node cur = root.first_child();
  while (cur && cur != root) {
    if (isElement(cur)) f(cur);
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != root && !cur.next_sibling()) cur = cur.parent();
    if (cur == root) break;
    cur = cur.next_sibling();
  }
}

// The first element below `root` named `name` (depth first), or an empty node.
pugi::xml_node firstDescendant(pugi::xml_node root, const char* name);

// The concatenation of every text and character-data node below the element, in document order.
QString innerText(pugi::xml_node element);

// The element's qualified name as text.
inline QString nameOf(pugi::xml_node n) { return QString::fromUtf8(n.name()); }

// The value of an attribute, or nullopt when the element has no such attribute.
inline bool hasAttribute(pugi::xml_node n, const char* name) { return !n.attribute(name).empty(); }

}  // namespace tally_xml
