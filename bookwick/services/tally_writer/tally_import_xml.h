#pragma once
// The small XML tree the Tally writers build and its printer: two-space indent, texts trimmed with their
// white-space runs folded (except in the identity elements Tally matches character for character),
// Tally-safe escaping, attributes in the order given. Control characters go as references (as Tally's own
// exports write them); a text no reference can carry is refused with a RefusalError when it is set.
#include <QString>
#include <optional>
#include <utility>
#include <list>
#include <vector>

namespace tally_writer {

class XmlElement {
 public:
  explicit XmlElement(QString name) : name_(std::move(name)) {}

  XmlElement& attr(const QString& name, const QString& value);
  // A child holding text (an empty text still writes an opening and a closing tag).
  XmlElement& text(const QString& tag, const QString& value);
  // This element's own text, normalised unless its name preserves white space.
  XmlElement& setText(const QString& value);
  // A child element, returned for filling.
  XmlElement& child(const QString& tag);
  bool hasChildren() const { return !children_.empty(); }

  // The document: the declaration line, then this element; no line break after its closing tag.
  QString document() const;
  // This element alone, with no declaration before it.
  QString element() const;

  // The element names whose text is written exactly as given.
  static bool preservesWhitespace(const QString& tag);
  // Trimmed, white-space runs as one space; U+0000 dropped.
  static QString normalised(const QString& text);
  static QString escapedText(const QString& text);
  static QString escapedAttribute(const QString& value);

 private:
  void print(QString& out, int depth) const;
  static void appendEscapedText(QString& out, const QString& text);
  static void appendEscapedAttribute(QString& out, const QString& value);

  QString name_;
  std::vector<std::pair<QString, QString>> attrs_;
  std::optional<QString> text_;
  std::list<XmlElement> children_;  // a list: references to children stay valid as more are added, and an
                                    // element without children allocates nothing for them
};

}  // namespace tally_writer
