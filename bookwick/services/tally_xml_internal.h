#pragma once
// Shared plumbing of the Tally reply readers (not part of their interface).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

namespace tally_xml {

// A parsed reply. The reply is encoded into a per-thread buffer that is reused from one reply to the
// next (a fresh half-megabyte buffer per batch cost more in page faults than the parse itself) and parsed
// in place. A second Reply alive on the same thread gets a buffer of its own.
struct Reply {
  Reply();
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  QByteArray* buffer = nullptr;
  QByteArray own;
  bool shared = false;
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

// The tags a record reader looks for among an element's children, each with its position in the list.
class TagSet {
 public:
  TagSet(std::initializer_list<const char*> tags);
  int find(const char* name) const;
  int size() const { return int(map_.size()); }

 private:
  std::unordered_map<std::string_view, int> map_;
};

// The first child element of each tag of a TagSet, found in one pass over the children (a reader asks
// for dozens of tags; looking each up by scanning the children again cost more than the parse).
class Fields {
 public:
  static constexpr int kMax = 64;
  Fields(pugi::xml_node element, const TagSet& tags);
  pugi::xml_node operator[](int id) const { return nodes_[std::size_t(id)]; }

 private:
  std::array<pugi::xml_node, kMax> nodes_{};
};

// Fast paths over an element's UTF-8 text for the common shapes; nullopt means "not the simple shape:
// take the general reader". Each gives exactly what the general reader gives for the shapes it accepts.
bool txSimpleText(pugi::xml_node element, const char*& begin, const char*& end);
std::optional<bool> simpleFlag(pugi::xml_node element);          // as parseBool of the trimmed text
std::optional<double> simpleAmount(pugi::xml_node element);      // as parseTallyAmountOrNull: [-]digits[.digits]
std::optional<qint64> simpleInt(pugi::xml_node element);         // as parseInt: [-]digits, blanks around

}  // namespace tally_xml
