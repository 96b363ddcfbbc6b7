/*
 * Parses a decoded reply and finds elements and text in it, with one document-order step shared by
 * the search and the text gathering.
 */
#include "services/tally_writer/tally_xml_read.h"

#include <cstring>

namespace tally_writer::xml_read {

namespace {
// The node after `n` in document order within `root`, or null.
pugi::xml_node nextInOrder(pugi::xml_node n, const pugi::xml_node& root) {
  if (n.first_child()) return n.first_child();
  // Climbs until an ancestor has a next sibling, and stops at `root` so the walk never leaves its
  // subtree. With b and c under root a, b leads to c, and c climbs to a and ends.
  while (n && n != root) {
    if (n.next_sibling()) return n.next_sibling();
    n = n.parent();
  }
  return {};
}
}  // namespace

pugi::xml_parse_result load(pugi::xml_document& doc, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // load_buffer parses a copy of its own, so the document may outlive `utf8`.
  return doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
}

pugi::xml_node firstElement(const pugi::xml_node& root, const char* name) {
  for (pugi::xml_node n = root.first_child(); n; n = nextInOrder(n, root))
    if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) return n;
  return {};
}

QString innerText(const pugi::xml_node& node) {
  if (!node) return {};
  QByteArray out;
  for (pugi::xml_node n = node.first_child(); n; n = nextInOrder(n, node))
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
  return QString::fromUtf8(out);
}

std::optional<QString> unreadableCount(const pugi::xml_node& root, const char* name) {
  const QString text = innerText(firstElement(root, name)).trimmed();
  bool ok = true;
  // A missing or blank element leaves `ok` true and is not reported.
  if (!text.isEmpty()) text.toLongLong(&ok);
  if (ok) return std::nullopt;
  return text.left(40);
}

}  // namespace tally_writer::xml_read
