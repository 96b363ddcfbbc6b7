#include "services/gst/gst_filing.h"

namespace gst_filing {

namespace {
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int base36(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'Z') return u - u'A' + 10;
  return -1;
}
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
bool isLetter(QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }
}  // namespace

QString gstinCheckDigit(const QString& first14) {
  int sum = 0;
  for (qsizetype i = 0; i < first14.size(); ++i) {
    const int value = base36(first14.at(i));
    if (value < 0) return QString();
    const int product = value * (i % 2 == 0 ? 1 : 2);
    sum += product / 36 + product % 36;
  }
  return QString(QLatin1Char(kAlphabet[(36 - sum % 36) % 36]));
}

bool looksLikeGstin(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t.size() != 15) return false;
  // Two digits of state, the PAN (five letters, four digits, a letter), the entity character, Z, the check.
  for (int i = 0; i < 15; ++i) {
    const QChar c = t.at(i);
    bool ok = false;
    if (i < 2 || (i >= 7 && i < 11))
      ok = isDigit(c);
    else if (i < 7 || i == 11)
      ok = isLetter(c);
    else if (i == 13)
      ok = c == QLatin1Char('Z');
    else
      ok = isDigit(c) || isLetter(c);
    if (!ok) return false;
  }
  return t.at(14) == gstinCheckDigit(t.left(14)).at(0);
}

bool isOverseasParty(const std::optional<QString>& country) {
  const QString c = country.value_or(QString()).trimmed().toLower();
  if (c.isEmpty()) return false;
  return c != QLatin1String("india") && c != QLatin1String("in") && c != QLatin1String("bharat");
}

}  // namespace gst_filing
