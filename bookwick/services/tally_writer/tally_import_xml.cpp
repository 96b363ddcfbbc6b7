#include "services/tally_writer/tally_import_xml.h"

#include <QSet>

namespace tally_writer {
namespace {

bool isEscapedControl(char16_t c) {
  return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) ||
         (c >= 0x7F && c <= 0x84) || (c >= 0x86 && c <= 0x9F);
}

QString reference(char16_t c) { return QStringLiteral("&#x") + QString::number(c, 16).toUpper() + u';'; }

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

QString XmlElement::normalised(const QString& text) { return withoutNul(text).simplified(); }

QString XmlElement::escapedText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'&')
      out += QStringLiteral("&amp;");
    else if (c == u'<')
      out += QStringLiteral("&lt;");
    else if (c == u'>' && i >= 2 && text[i - 1] == u']' && text[i - 2] == u']')
      out += QStringLiteral("&gt;");
    else if (isEscapedControl(c))
      out += reference(c);
    else
      out += QChar(c);
  }
  return out;
}

QString XmlElement::escapedAttribute(const QString& value) {
  QString out;
  for (const QChar ch : value) {
    const char16_t c = ch.unicode();
    if (c == u'"')
      out += QStringLiteral("&quot;");
    else if (c == u'&')
      out += QStringLiteral("&amp;");
    else if (c == u'<')
      out += QStringLiteral("&lt;");
    else if (c == u'\n' || c == u'\r' || c == u'\t' || isEscapedControl(c))
      out += reference(c);
    else if (c != 0)
      out += ch;
  }
  return out;
}

XmlElement& XmlElement::attr(const QString& name, const QString& value) {
  attrs_.emplace_back(name, value);
  return *this;
}

XmlElement& XmlElement::text(const QString& tag, const QString& value) {
  child(tag).setText(value);
  return *this;
}

XmlElement& XmlElement::setText(const QString& value) {
  text_ = preservesWhitespace(name_) ? withoutNul(value) : normalised(value);
  return *this;
}

XmlElement& XmlElement::child(const QString& tag) {
  children_.emplace_back(tag);
  return children_.back();
}

void XmlElement::print(QString& out, int depth) const {
  const QString indent(depth * 2, u' ');
  out += indent + u'<' + name_;
  for (const auto& [name, value] : attrs_) out += u' ' + name + QStringLiteral("=\"") + escapedAttribute(value) + u'"';
  if (text_) {
    out += u'>' + escapedText(*text_) + QStringLiteral("</") + name_ + u'>';
    return;
  }
  if (children_.empty()) {
    out += QStringLiteral("/>");
    return;
  }
  out += u'>';
  for (const XmlElement& c : children_) {
    out += u'\n';
    c.print(out, depth + 1);
  }
  out += u'\n' + indent + QStringLiteral("</") + name_ + u'>';
}

QString XmlElement::element() const {
  QString out;
  print(out, 0);
  return out;
}

QString XmlElement::document() const {
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  print(out, 0);
  return out;
}

}  // namespace tally_writer
