/*
 * Grows an element tree in memory and prints it as indented XML for Tally. Values are checked and
 * cleaned as they are stored, so a text that cannot be carried throws while the tree is being
 * built; escaping waits until print walks the finished tree. Children and attributes come out in
 * the order they were added, so callers must add them in the order the request needs. document and
 * element share that one walk and differ only in the declaration line.
 */
#include "services/tally_writer/tally_import_xml.h"

#include "core/errors.h"

#include <QSet>

namespace tally_writer {
namespace {

bool isEscapedControl(char16_t c) {
  // Tab, line feed and carriage return fall outside these ranges because the two escapers treat
  // them differently: element text refers only to the carriage return, an attribute refers to all
  // three.
  return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) ||
         (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F);
}

// Upper-case hex without leading zeros, so U+0004 becomes "&#x4;"; buildCreateXml searches for
// that spelling.
QString reference(char16_t c) { return QStringLiteral("&#x") + QString::number(c, 16).toUpper() + u';'; }

// No reference can carry a lone surrogate or U+FFFE/U+FFFF: encoding would turn the first into "?" and a
// reader may refuse the others, so such a text is refused before anything is sent.
void requireCarriable(const QString& text) {
  const qsizetype n = text.size();
  const QChar* d = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    // A proper pair is stepped over as one, or its low half would look like a lone surrogate on
    // the next turn.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(d[i + 1].unicode())) {
      ++i;
    } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
      // The cut at 60 units can split a pair, so stray halves are replaced and the message itself
      // stays encodable.
      QString shown = text.left(60);
      for (QChar& ch : shown)
        if (ch.isSurrogate() || ch.unicode() >= 0xFFFE) ch = QChar::ReplacementCharacter;
      throw RefusalError(QStringLiteral("\"%1\" holds a character that cannot be sent to Tally.").arg(shown));
    }
  }
}

QString withoutNul(const QString& text) {
  if (!text.contains(QChar(u'\0'))) return text;
  QString out = text;
  out.remove(QChar(u'\0'));
  return out;
}

}  // namespace

bool XmlElement::preservesWhitespace(const QString& tag) {
  static const QSet<QString> names{QStringLiteral("LEDGERNAME"),     QStringLiteral("PARTYLEDGERNAME"),
                                   QStringLiteral("PARTYNAME"),      QStringLiteral("STOCKITEMNAME"),
                                   QStringLiteral("GODOWNNAME"),     QStringLiteral("BATCHNAME"),
                                   QStringLiteral("NAME"),           QStringLiteral("VOUCHERTYPENAME"),
                                   QStringLiteral("SVCURRENTCOMPANY"), QStringLiteral("COMPANYNAME")};
  return names.contains(tag);
}

// NUL goes first: in "a", space, NUL, space, "b" the two spaces then meet and fold into one.
QString XmlElement::normalised(const QString& text) { return withoutNul(text).simplified(); }

void XmlElement::appendEscapedText(QString& out, const QString& text) {
  const qsizetype n = text.size();
  const QChar* d = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    // XML forbids "]]>" in text but allows a lone ">", so "a>b" stays as it is and "a]]>" becomes
    // "a]]&gt;".
    if (c == u'&')
      out.append(QLatin1String("&amp;"));
    else if (c == u'<')
      out.append(QLatin1String("&lt;"));
    else if (c == u'>' && i >= 2 && d[i - 1] == u']' && d[i - 2] == u']')
      out.append(QLatin1String("&gt;"));
    else if (c == u'\r' || isEscapedControl(c))  // a bare CR would be read as a line feed
      out.append(reference(c));
    else
      out.append(QChar(c));
  }
}

void XmlElement::appendEscapedAttribute(QString& out, const QString& value) {
  for (const QChar ch : value) {
    // A parser turns a raw tab or line break in an attribute into a space; as a reference it
    // survives. attr stores the value with any NUL still in it, so NUL is dropped here.
    const char16_t c = ch.unicode();
    if (c == u'"')
      out.append(QLatin1String("&quot;"));
    else if (c == u'&')
      out.append(QLatin1String("&amp;"));
    else if (c == u'<')
      out.append(QLatin1String("&lt;"));
    else if (c == u'\n' || c == u'\r' || c == u'\t' || isEscapedControl(c))
      out.append(reference(c));
    else if (c != 0)
      out.append(ch);
  }
}

QString XmlElement::escapedText(const QString& text) {
  QString out;
  out.reserve(text.size());
  appendEscapedText(out, text);
  return out;
}

QString XmlElement::escapedAttribute(const QString& value) {
  QString out;
  appendEscapedAttribute(out, value);
  return out;
}

XmlElement& XmlElement::attr(const QString& name, const QString& value) {
  requireCarriable(value);
  attrs_.emplace_back(name, value);
  return *this;
}

XmlElement& XmlElement::text(const QString& tag, const QString& value) {
  child(tag).setText(value);
  return *this;
}

XmlElement& XmlElement::setText(const QString& value) {
  requireCarriable(value);
  text_ = preservesWhitespace(name_) ? withoutNul(value) : normalised(value);
  return *this;
}

XmlElement& XmlElement::child(const QString& tag) {
  children_.emplace_back(tag);
  return children_.back();
}

// Appends straight into the one output text: a large invoice has thousands of elements, and a temporary
// per piece was most of the cost of building it.
void XmlElement::print(QString& out, int depth) const {
  const auto indent = [&out](int d) {
    for (int i = 0; i < d * 2; ++i) out.append(u' ');
  };
  indent(depth);
  out.append(u'<');
  out.append(name_);
  for (const auto& [name, value] : attrs_) {
    out.append(u' ');
    out.append(name);
    out.append(QLatin1String("=\""));
    appendEscapedAttribute(out, value);
    out.append(u'"');
  }
  // An empty text still counts as set and prints <A></A>, while an element with neither text nor
  // children prints <A/>. Once a text is set, children are not printed.
  if (text_) {
    out.append(u'>');
    appendEscapedText(out, *text_);
    out.append(QLatin1String("</"));
    out.append(name_);
    out.append(u'>');
    return;
  }
  if (children_.empty()) {
    out.append(QLatin1String("/>"));
    return;
  }
  out.append(u'>');
  for (const XmlElement& c : children_) {
    // The break comes before each child and not after it, so a nested print never ends in a line
    // break of its own.
    out.append(u'\n');
    c.print(out, depth + 1);
  }
  out.append(u'\n');
  indent(depth);
  out.append(QLatin1String("</"));
  out.append(name_);
  out.append(u'>');
}

QString XmlElement::element() const {
  QString out;
  out.reserve(4096);
  print(out, 0);
  return out;
}

QString XmlElement::document() const {
  QString out;
  out.reserve(4096);
  out.append(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  print(out, 0);
  return out;
}

}  // namespace tally_writer
