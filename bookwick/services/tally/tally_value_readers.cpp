// The readers of Tally's values: amounts, quantities, rates, dates and flags as Tally writes them.
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"

namespace {

// A debit reads negative; zero has no sign ("0.00 Dr" is 0, never -0).
inline double vrNegativeOf(double v) { return v == 0 ? 0.0 : -std::fabs(v); }

}  // namespace

// ---- value reading primitives ------------------------------------------------------------------

namespace {

// Accepts ASCII digits only, where QChar::isDigit also takes digits of other scripts. The readers
// subtract '0' or narrow to char after this test, which would give wrong values for those.
inline bool vrDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// A decimal integer with an optional sign; false on anything else or on overflow.
bool vrReadInt(QStringView s, qint64& out) {
  if (s.isEmpty()) return false;
  qsizetype i = 0;
  bool neg = false;
  if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
    neg = s[0] == QLatin1Char('-');
    i = 1;
  }
  if (i >= s.size()) return false;
  quint64 v = 0;
  // The limit is on the magnitude, and the negative side reaches one further: 9223372036854775808
  // is accepted with a minus and refused without one.
  const quint64 limit =
      neg ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
  for (; i < s.size(); ++i) {
    if (!vrDigit(s[i])) return false;
    const quint64 d = s[i].unicode() - '0';
    // Tested before multiplying, so v never wraps. With v at 922337203685477580 and a next digit
    // of 8, the positive limit gives 922337203685477579 and the text is refused, while the
    // negative limit gives 922337203685477580 and it passes.
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  // The negation is done unsigned, because negating the lowest qint64 as a signed value would
  // overflow.
  out = neg ? qint64(0 - v) : qint64(v);
  return true;
}

// A real number: [+-] digits [. digits] or [+-] . digits, with an optional exponent. Finite only.
bool vrReadReal(QStringView s, double& out) {
  const qsizetype n = s.size();
  // The length cap is what keeps buf in bounds: each character read from s writes at most one to
  // buf, so k never passes 400.
  if (n == 0 || n > 400) return false;
  char buf[401];
  qsizetype i = 0;
  int k = 0;
  if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
    // A plus sign is skipped but not copied, since std::from_chars does not accept a leading plus.
    if (s[0] == QLatin1Char('-')) buf[k++] = '-';
    i = 1;
  }
  int digits = 0, before = 0, after = 0;
  // With long input this sum may wrap, which is harmless as an unsigned value: it is used only
  // when there are fifteen digits or fewer.
  std::uint64_t whole = 0;  // the digits as one number, for the short plain forms below
  while (i < n && vrDigit(s[i])) {
    whole = whole * 10 + (s[i].unicode() - '0');
    buf[k++] = char(s[i++].unicode()), ++digits;
  }
  before = digits;
  bool point = false;
  if (i < n && s[i] == QLatin1Char('.')) {
    point = true;
    buf[k++] = '.';
    ++i;
    while (i < n && vrDigit(s[i])) {
      whole = whole * 10 + (s[i].unicode() - '0');
      buf[k++] = char(s[i++].unicode()), ++digits, ++after;
    }
  }
  // Refuses texts such as "-" and ".", which have a sign or a point but no digit.
  if (digits == 0) return false;
  if (i == n && digits <= 15 && before > 0 && (!point || after > 0)) {
    // "12" or "12.50": fifteen digits or fewer and a power of ten up to 10^15 are both exact as doubles,
    // so one division rounds once, to the nearest double, which is what the full conversion gives.
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // For "12.50" whole is 1250 and after is 2, so the result is 1250 / 100 = 12.5. Forms such as
    // ".5", "5." or "1e3" skip this branch and go through std::from_chars.
    const double v = double(whole) / kTens[after];
    out = buf[0] == '-' ? -v : v;
    return true;
  }
  if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    buf[k++] = 'e';
    ++i;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) buf[k++] = char(s[i++].unicode());
    int exp = 0;
    while (i < n && vrDigit(s[i])) buf[k++] = char(s[i++].unicode()), ++exp;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
    if (exp == 0) return false;
  }
  // The whole text must be the number: "12 Nos" stops at the blank and is refused, so callers cut
  // out the number first.
  if (i != n) return false;
  double v = 0;
  const auto res = std::from_chars(buf, buf + k, v);
  // An exponent too large for a double, as in "1e999", is reported by from_chars as an error and
  // refused here rather than read as infinity.
  if (res.ec != std::errc() || res.ptr != buf + k || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// vrReadReal of the text with every comma taken out, without making the copy.
bool vrReadRealNoCommas(QStringView s, double& out) {
  constexpr qsizetype kMaxLength = 400;  // vrReadReal reads no longer text
  char16_t buf[kMaxLength];
  qsizetype k = 0;
  for (QChar c : s) {
    if (c == QLatin1Char(',')) continue;
    // The limit counts what is left after the commas go, and is checked before the write so buf
    // cannot overrun. Where commas stand does not matter: "1,25,000.00" and "125,000.00" both
    // become "125000.00".
    if (k == kMaxLength) return false;
    buf[k++] = c.unicode();
  }
  return vrReadReal(QStringView(buf, k), out);
}

// A short ASCII text shared with earlier equal ones (tally_xml::latin1Text); any other as a copy.
QString vrShared(QStringView s) {
  constexpr qsizetype kMaxShared = 64;
  if (s.size() <= kMaxShared) {
    char buf[kMaxShared];
    qsizetype i = 0;
    // Stops at the first character outside ASCII, so i reaches the end only when the whole text
    // fits in char without loss. Otherwise the text is copied below.
    for (; i < s.size() && s[i].unicode() < 0x80; ++i) buf[i] = char(s[i].unicode());
    if (i == s.size()) return tally_xml::latin1Text(buf, buf + i);
  }
  return s.toString();
}

bool vrHasControl(QStringView s) {
  for (QChar c : s)
    if (c.unicode() < 0x20) return true;
  return false;
}

// Removes "&#4;", then "&#4", then every character below U+0020; then trims.
QString vrStripBlanks(const QString& text) {
  // The common case: with no ampersand and no control character the removals below would change
  // nothing, so trimming is enough.
  if (!text.contains(QLatin1Char('&')) && !vrHasControl(text)) return text.trimmed();
  QString s = text;
  // The form with the semicolon goes first. Taking out "&#4" first would leave a stray ";" behind.
  s.remove(QStringLiteral("&#4;"));
  s.remove(QStringLiteral("&#4"));
  QString out;
  out.reserve(s.size());
  for (QChar c : std::as_const(s))
    if (c.unicode() >= 0x20) out.append(c);
  return out.trimmed();
}

// Used to tell a unit from a leftover number: "1,200 50" is true, "Nos" is false. Empty text is
// false, so callers test for it separately.
bool vrOnlyNumberChars(QStringView s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (!vrDigit(c) && c != QLatin1Char(',') && c != QLatin1Char('.') && !c.isSpace()) return false;
  return true;
}

const char* const kLowerMonthNames[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};

// Gives 1 to 12, or 0 for no match. The caller must lower the case first, and only the
// three-letter form matches: "january" gives 0.
int vrMonthIndex(const QString& lower) {
  for (int i = 0; i < 12; ++i)
    if (lower == QLatin1String(kLowerMonthNames[i])) return i + 1;
  return 0;
}

QString vrPad2(const QString& s) { return s.size() >= 2 ? s : QString(2 - s.size(), QLatin1Char('0')) + s; }

bool vrLineTerminator(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

// Whether the text holds any of the `n` characters at `of`: one pass, where a search for each would make a
// library call apiece for texts of a few characters.
bool vrHoldsAny(QStringView s, const char16_t* of, int n) {
  for (const QChar c : s)
    for (int i = 0; i < n; ++i)
      if (c.unicode() == of[i]) return true;
  return false;
}

// The unit written after a quantity's number ("10 Nos" gives Nos; "12" gives none).
OptText vrSymbolOf(QStringView piece) {
  // Owns the cleaned text that s may view, so it has to live as long as s does.
  QString cleaned;
  QStringView s;
  static constexpr char16_t kMarks[] = {u'(', u'&', char16_t{0x0004}};
  if (vrHoldsAny(piece, kMarks, 3)) {
    cleaned = piece.toString();
    cleaned.remove(QStringLiteral("(-)"));
    cleaned = cleaned.trimmed();
    cleaned.remove(QChar(0x0004));
    cleaned.remove(QStringLiteral("&#4;"));
    cleaned = cleaned.trimmed();
    s = cleaned;
  } else {
    s = piece.trimmed();  // nothing to take out: the same text
  }
  // Steps over a minus, blanks, digits with commas, a point, decimals and blanks; what remains is
  // the unit. "-1,200.50 Nos" leaves "Nos". Each part is optional, so "Nos" with no number also
  // gives Nos.
  qsizetype i = 0;
  const qsizetype n = s.size();
  if (i < n && s[i] == QLatin1Char('-')) ++i;
  while (i < n && s[i].isSpace()) ++i;
  while (i < n && (vrDigit(s[i]) || s[i] == QLatin1Char(','))) ++i;
  if (i < n && s[i] == QLatin1Char('.')) ++i;
  while (i < n && vrDigit(s[i])) ++i;
  while (i < n && s[i].isSpace()) ++i;
  // A line break anywhere after the number means there is no unit, rather than a unit spanning
  // lines.
  for (qsizetype j = i; j < n; ++j)
    if (vrLineTerminator(s[j])) return std::nullopt;
  const QStringView rest = s.mid(i).trimmed();
  // In "10 20" the remainder is "20", which is a second number and not a unit.
  if (rest.isEmpty() || vrOnlyNumberChars(rest)) return std::nullopt;
  return vrShared(rest);
}

}  // namespace

namespace tally_readers {

QString getElementText(pugi::xml_node element, const char* tag) { return tally_xml::textOf(element.child(tag)); }

OptText getElementTextOrNull(pugi::xml_node element, const char* tag) {
  return tally_xml::optionalTextOf(element.child(tag));
}

QString cleanValue(const QString& text) { return vrStripBlanks(text); }

QString demojibake(const QString& text) {
  for (QChar c : text) {
    if (c != QLatin1Char('?') && c.unicode() != 0xFFFD && !c.isSpace()) return text.trimmed();
  }
  return {};
}

// Takes out decimal character references outside the kept ranges and renames UDF tags. Everything
// else is copied as it stands, including hexadecimal references, which do not match the digit
// test.
QString sanitiseTallyXml(const QString& reply) {
  QString out;
  if (reply.contains(QLatin1String("&#"))) {
    out.reserve(reply.size());
    const qsizetype n = reply.size();
    qsizetype i = 0;
    while (i < n) {
      if (reply[i] == QLatin1Char('&') && i + 2 < n && reply[i + 1] == QLatin1Char('#') && vrDigit(reply[i + 2])) {
        qsizetype j = i + 2;
        while (j < n && vrDigit(reply[j])) ++j;
        // Only a reference closed by a semicolon is judged. An unclosed one falls through and is
        // copied character by character.
        if (j < n && reply[j] == QLatin1Char(';')) {
          qint64 code = 0;
          // A number too big for qint64 counts as 0, which is not in the kept ranges, so that
          // reference is dropped.
          if (!vrReadInt(QStringView(reply).mid(i + 2, j - i - 2), code)) code = 0;
          // Tab, line feed, carriage return and 32 to 55295 stay as written: "&#4;" goes,
          // "&#8377;" remains a reference for the XML parser to resolve.
          const bool keep = code == 9 || code == 10 || code == 13 || (code >= 32 && code <= 0xD7FF);
          if (keep) out.append(QStringView(reply).mid(i, j + 1 - i));
          i = j + 1;
          continue;
        }
      }
      out.append(reply[i]);
      ++i;
    }
  } else {
    out = reply;
  }
  if (out.contains(QLatin1String("UDF:"))) {
    // Only the tag openings change, so "UDF:" inside a value is left alone. Later lookups must use
    // the underscore: "<UDF:SIZE>" is then named UDF_SIZE.
    out.replace(QLatin1String("</UDF:"), QLatin1String("</UDF_"));
    out.replace(QLatin1String("<UDF:"), QLatin1String("<UDF_"));
  }
  return out;
}

// ---- value readers ------------------------------------------------------------------------------

bool parseBool(const OptText& text) {
  if (!text) return false;
  const QString t = text->trimmed();
  return t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Keeps "not given" apart from "no": null or blank text gives null, and any other text that is not
// yes, true or 1 gives false. parseBool does not count "1" as true.
OptBool parseBoolOrNull(const OptText& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

// Commas and blanks are dropped wherever they stand, so "1,250" gives 1250. Text that is still not
// an integer, such as "12.5", gives 0, the same as a real zero.
qint64 parseInt(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text)
    if (c != QLatin1Char(',') && c != QLatin1Char(' ')) s.append(c);
  qint64 v = 0;
  return vrReadInt(QStringView(s).trimmed(), v) ? v : 0;
}

// Trims only, so a grouped number like "1,250" gives null here although parseInt reads it.
OptInt parseIntOrNull(const OptText& text) {
  if (!text) return std::nullopt;
  qint64 v = 0;
  if (!vrReadInt(QStringView(*text).trimmed(), v)) return std::nullopt;
  return v;
}

qint64 tallyInt(const QString& text) {
  qint64 v = 0;
  return vrReadInt(QStringView(text).trimmed(), v) ? v : 0;
}

OptReal tallyDouble(const QString& text) {
  double v = 0;
  if (!vrReadReal(QStringView(text).trimmed(), v)) return std::nullopt;
  return v;
}

namespace {

// Reads the last number in the text and takes the sign from the marks around it. "1,500.00 Dr" has
// the run "1,500.00" and the suffix " Dr", giving -1500; "1,500.00 Cr" gives 1500.
OptReal parseAmountToken(const QString& token) {
  const QString t = token.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // The last run of the form: a digit, digits and commas, then optionally a point and digits.
  qsizetype runStart = -1, runEnd = -1;
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n) {
    if (!vrDigit(t[i])) {
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    while (j < n && (vrDigit(t[j]) || t[j] == QLatin1Char(','))) ++j;
    // The point belongs to the number only when a digit follows it, so a closing full stop stays
    // in the suffix.
    if (j + 1 < n && t[j] == QLatin1Char('.') && vrDigit(t[j + 1])) {
      j += 2;
      while (j < n && vrDigit(t[j])) ++j;
    }
    runStart = i;
    runEnd = j;
    i = j;
  }
  if (runStart < 0) return std::nullopt;
  double value = 0;
  if (!vrReadRealNoCommas(QStringView(t).mid(runStart, runEnd - runStart), value)) return std::nullopt;
  // Debit marks, compared without regard to case and without copying the text.
  const QStringView prefix = QStringView(t).left(runStart);
  const QStringView suffix = QStringView(t).mid(runEnd);
  const auto isDr = [](QStringView s) { return s.compare(QLatin1String("dr"), Qt::CaseInsensitive) == 0; };
  // A minus or an opening bracket counts only before the number, "dr" on either side, and "(-)"
  // anywhere. The isDr tests cover text where the mark touches the number, as in "100Dr", since "
  // dr" needs its blank.
  const bool debit = prefix.contains(QLatin1Char('-')) || prefix.contains(QLatin1Char('(')) ||
                     prefix.contains(QLatin1String(" dr"), Qt::CaseInsensitive) || isDr(prefix) ||
                     suffix.contains(QLatin1String(" dr"), Qt::CaseInsensitive) || isDr(suffix) ||
                     QStringView(t).contains(QLatin1String("(-)"));
  return debit ? vrNegativeOf(value) : value;
}

}  // namespace

OptReal parseTallyAmountOrNull(const OptText& text) {
  if (!text) return std::nullopt;
  const QString cleaned = vrStripBlanks(*text);
  if (cleaned.isEmpty()) return std::nullopt;
  // With a worked-out amount the figure after the last "=" is the result: "10.00 @ 83.00 = 830.00"
  // gives 830. If no number follows the sign, as in "100 =", the whole text is read instead and
  // gives 100.
  const qsizetype eq = cleaned.lastIndexOf(QLatin1Char('='));
  if (eq < 0) return parseAmountToken(cleaned);
  if (OptReal v = parseAmountToken(cleaned.mid(eq + 1))) return v;
  return parseAmountToken(cleaned);
}

double parseFormattedNumber(const QString& text) { return parseTallyAmountOrNull(text).value_or(0.0); }

// Takes the first number, where parseAmountToken takes the last: "10 Nos 20" gives 10 here. Only a
// minus or an opening bracket before it makes it negative; a "Dr" is not looked at. Null or text
// without a number gives 0.
double tallyNum(const OptText& text) {
  if (!text) return 0;
  static const QRegularExpression run(QStringLiteral("[\\d,]*\\.?\\d+"));
  const QString t = text->trimmed();
  const QRegularExpressionMatch m = run.match(t);
  if (!m.hasMatch()) return 0;
  double v = 0;
  if (!vrReadRealNoCommas(m.capturedView(0), v)) v = 0;
  const QStringView before = QStringView(t).left(m.capturedStart(0));
  const bool negative = before.contains(QLatin1Char('-')) || before.contains(QLatin1Char('('));
  return negative ? vrNegativeOf(v) : v;
}

// The number must be the whole first word: "10 Nos" gives 10, while "10Nos" is not a number up to
// its blank and gives 0.
double parseQuantity(const QString& text) {
  const QStringView view = QStringView(text).trimmed();
  if (view.isEmpty()) return 0;
  static constexpr char16_t kSigns[] = {u'-', u'('};
  if (!vrHoldsAny(view, kSigns, 2)) {  // no sign to take out
    const qsizetype blank = view.indexOf(QLatin1Char(' '));
    double v = 0;
    return vrReadRealNoCommas(blank >= 0 ? view.left(blank) : view, v) ? v : 0;
  }
  const QString t = view.toString();
  const bool negative = t.contains(QLatin1String("(-)")) || t.startsWith(QLatin1Char('-'));
  QString s = t;
  // "(-)" has to go before the lone minus, or a pair of empty brackets would be left in front of
  // the number.
  s.remove(QStringLiteral("(-)"));
  s.remove(QLatin1Char('-'));
  // Trimming matters before the search for a blank: "- 10 Nos" is now " 10 Nos", whose first word
  // would otherwise be empty.
  s = s.trimmed();
  const qsizetype blank = s.indexOf(QLatin1Char(' '));
  const QStringView first = blank >= 0 ? QStringView(s).left(blank) : QStringView(s);
  double v = 0;
  if (!vrReadRealNoCommas(first, v)) return 0;
  return negative ? vrNegativeOf(v) : v;
}

// The number of a rate, whatever its unit: 50.00/Nos and 125.50/kg read 50 and 125.5.
double parseRate(const QString& text) {
  const QStringView t = QStringView(text).trimmed();
  if (t.isEmpty()) return 0;
  const qsizetype n = t.size();
  qsizetype i = 0;
  // Looks for the first number followed by a slash and passes over the others: in "12 x 50.00/Nos"
  // the 12 is followed by "x", so the scan goes on and returns 50.
  while (i < n) {
    if (!vrDigit(t[i]) && t[i] != QLatin1Char(',')) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && (vrDigit(t[j]) || t[j] == QLatin1Char(','))) ++j;
    qsizetype numberEnd = j;
    if (j + 1 < n && t[j] == QLatin1Char('.') && vrDigit(t[j + 1])) {
      j += 2;
      while (j < n && vrDigit(t[j])) ++j;
      numberEnd = j;
    }
    while (j < n && t[j].isSpace()) ++j;
    if (j < n && t[j] == QLatin1Char('/')) {
      double v = 0;
      // Only the digits are cut out, so a minus before them is not read: "-50.00/Nos" gives 50.
      return vrReadRealNoCommas(t.mid(i, numberEnd - i), v) ? v : 0;
    }
    i = numberEnd > i ? numberEnd : i + 1;
  }
  // A rate written without a unit.
  double v = 0;
  // fabs drops the sign here as well, matching the form with a unit. The test for "e" is there
  // because vrReadReal accepts exponents, and "1e5" is not to be read as a rate.
  return vrReadRealNoCommas(t, v) && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive) ? std::fabs(v) : 0;
}

OptText parseRateUnit(const QString& rate) {
  // The last slash divides rate from unit. "50.00/Nos" gives Nos, while "50/12" gives null because
  // its tail is just a number.
  const qsizetype slash = rate.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return std::nullopt;
  const QStringView tail = QStringView(rate).mid(slash + 1);
  static constexpr char16_t kMarks[] = {u'&', char16_t{0x0004}};
  if (!vrHoldsAny(tail, kMarks, 2)) {  // nothing to take out
    const QStringView plain = tail.trimmed();
    if (plain.isEmpty() || vrOnlyNumberChars(plain)) return std::nullopt;
    return vrShared(plain);
  }
  QString unit = tail.toString().trimmed();
  unit.remove(QChar(0x0004));
  unit.remove(QStringLiteral("&#4;"));
  unit = unit.trimmed();
  if (unit.isEmpty() || vrOnlyNumberChars(unit)) return std::nullopt;
  return unit;
}

// Quantities may be given in two units: "10 Box = 120 Nos" gives Box and Nos. A part after a
// second "=" is ignored, and without any "=" the second symbol is null.
std::pair<OptText, OptText> parseUnitSymbols(const QString& quantity) {
  const QStringView q(quantity);
  if (q.trimmed().isEmpty()) return {std::nullopt, std::nullopt};
  // The text before the first "=", and the text between it and the next (or the end).
  const qsizetype eq = q.indexOf(QLatin1Char('='));
  if (eq < 0) return {vrSymbolOf(q), std::nullopt};
  const qsizetype next = q.indexOf(QLatin1Char('='), eq + 1);
  const QStringView second = next < 0 ? q.mid(eq + 1) : q.mid(eq + 1, next - eq - 1);
  return {vrSymbolOf(q.left(eq)), vrSymbolOf(second)};
}

// Gives yyyymmdd without dashes, or null when the text is not in a known form; tallyDate below
// differs on both points.
OptText orderDueDateYmd(const OptText& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Eight digits are taken as already in the wanted form and returned without checking the month
  // or day.
  if (t.size() == 8 && std::all_of(t.begin(), t.end(), vrDigit)) return t;
  // Short ASCII text (the usual "5-Jan-24"): read in place, without splitting it into copies.
  if (t.size() <= 32 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80; })) {
    const qsizetype d1 = t.indexOf(QLatin1Char('-'));
    const qsizetype d2 = d1 < 0 ? -1 : t.indexOf(QLatin1Char('-'), d1 + 1);
    // Exactly two dashes are required, as in the split below, which wants three parts.
    if (d2 < 0 || t.indexOf(QLatin1Char('-'), d2 + 1) >= 0) return std::nullopt;
    const QStringView day = QStringView(t).left(d1).trimmed();
    const QStringView mon = QStringView(t).mid(d1 + 1, d2 - d1 - 1).trimmed();
    const QStringView year = QStringView(t).mid(d2 + 1).trimmed();
    // These sizes also guard out: a year of two or four characters, the month and a day of at most
    // two fill exactly its 8 places.
    if (mon.size() != 3 || day.size() > 2 || (year.size() != 2 && year.size() != 4)) return std::nullopt;
    char lower[3];
    for (int i = 0; i < 3; ++i) {
      const char c = char(mon[i].unicode());
      lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    int month = 0;
    for (int i = 0; i < 12 && !month; ++i)
      if (std::memcmp(lower, kLowerMonthNames[i], 3) == 0) month = i + 1;
    if (month == 0) return std::nullopt;
    char out[8];
    int k = 0;
    // Two-digit years are placed in the 2000s. "5-Jan-24" is written as "2024", "01", "05", giving
    // "20240105".
    if (year.size() == 2) out[k++] = '2', out[k++] = '0';
    for (QChar c : year) out[k++] = char(c.unicode());
    out[k++] = char('0' + month / 10);
    out[k++] = char('0' + month % 10);
    for (qsizetype i = day.size(); i < 2; ++i) out[k++] = '0';
    for (QChar c : day) out[k++] = char(c.unicode());
    return tally_xml::latin1Text(out, out + k);
  }
  // Longer or non-ASCII text, for example with no-break spaces around a part, follows the same
  // rules through QString. A change to the rules above must be made here too.
  const QStringList parts = t.split(QLatin1Char('-'));
  if (parts.size() != 3) return std::nullopt;
  const QString day = vrPad2(parts[0].trimmed());
  const int month = vrMonthIndex(parts[1].trimmed().toLower());
  if (month == 0) return std::nullopt;
  QString year = parts[2].trimmed();
  if (year.size() == 2) year.prepend(QLatin1String("20"));
  if (year.size() != 4 || day.size() != 2) return std::nullopt;
  return year + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + day;
}

// Gives yyyy-mm-dd for dates it can read, so "20240105" and "5-Jan-24" both become "2024-01-05".
QString tallyDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  // Digits past the eighth are ignored. A year, month or day of zeros means no date and gives
  // empty text.
  if (t.size() >= 8 && std::all_of(t.begin(), t.end(), vrDigit)) {
    const QString y = t.left(4), m = t.mid(4, 2), d = t.mid(6, 2);
    if (y == QLatin1String("0000") || m == QLatin1String("00") || d == QLatin1String("00")) return {};
    return y + QLatin1Char('-') + m + QLatin1Char('-') + d;
  }
  const QStringList parts = t.split(QLatin1Char('-'));
  // Text in another form comes back trimmed but otherwise unchanged, not empty. That lets
  // "2024-01-05" through as it is: it has three parts, but "01" is not a month name.
  if (parts.size() != 3) return t;
  const int month = vrMonthIndex(parts[1].toLower());
  if (month == 0) return t;
  QString year = parts[2];
  if (year.size() == 2) year.prepend(QLatin1String("20"));
  return year + QLatin1Char('-') + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
         vrPad2(parts[0]);
}

// Checks the shape only: two digits, five letters, four digits, a letter, a letter or digit, "Z",
// and a letter or digit. Lower case is accepted because the text is raised first. The last
// character is not verified as a check character.
bool looksLikeGstin(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t.size() != 15) return false;
  const auto letter = [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; };
  const auto alnum = [&](QChar c) { return letter(c) || vrDigit(c); };
  for (int i = 0; i < 15; ++i) {
    const QChar c = t[i];
    bool ok = false;
    if (i < 2 || (i >= 7 && i < 11))
      ok = vrDigit(c);
    else if (i < 7 || i == 11)
      ok = letter(c);
    else if (i == 13)
      ok = c == QLatin1Char('Z');
    else
      ok = alnum(c);
    if (!ok) return false;
  }
  return true;
}

}  // namespace tally_readers
