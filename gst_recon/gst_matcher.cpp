/*
 * Turns raw document numbers, GSTINs, party names and dates into forms that can be compared, and
 * holds the rules that decide whether two of them agree. A document number takes two routes:
 * filtered to upper-case letters and digits with leading zeros dropped it becomes a key, and its
 * longest digit run outside any financial year gives the numeric, plain and short cores. Several
 * steps have a quick ASCII route beside a full Unicode one, and both must give the same result, so
 * a rule changed in one has to change in the other. Word sets and patterns are built on first use
 * and then shared, while normaliseInto keeps one scratch buffer per thread.
 */
#include "gst_recon/gst_matcher.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace gst_recon {

namespace {

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isUpperAlpha(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }
bool isAsciiAlnum(QChar c) {
  const auto u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}
bool isLineBreak(QChar c) {
  const auto u = c.unicode();
  return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}
// Checks neither bounds nor characters, so allDigitsIn must have passed for the same range first.
int digitsValue(const QString& s, int from, int n) {
  int v = 0;
  for (int i = from; i < from + n; ++i) v = v * 10 + (s[i].unicode() - '0');
  return v;
}
// Indexes without a bounds check; callers test the text's length before asking.
bool allDigitsIn(const QString& s, int from, int n) {
  for (int i = from; i < from + n; ++i)
    if (!isDigit(s[i])) return false;
  return true;
}

// Gives yyyymmdd. Each part is one digit only for a month and day below 100, which ok() has
// ensured by the time gstYmd calls this; a larger value would write a character past '9'.
QString canonical(int y, int m, int d) {
  QString out(8, Qt::Uninitialized);
  QChar* c = out.data();
  const int parts[] = {y / 1000 % 10, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, d / 10, d % 10};
  for (int i = 0; i < 8; ++i) c[i] = QChar(char16_t(u'0' + parts[i]));
  return out;
}

bool ok(int y, int m, int d) { return m >= 1 && m <= 12 && d >= 1 && y >= 1900 && y <= 2999 && gstIsRealDate(y, m, d); }

bool isSeparator(QChar c) { return c == u'-' || c == u'/' || c == u'.'; }

// Entries must be single upper-case A-Z words, since they are looked up with the pieces upperWords
// cuts.
const QSet<QString>& stopWords() {
  static const QSet<QString> words{
      "LIMITED",    "LTD",        "PVT",        "PRIVATE",  "COMPANY",  "CORP",    "CORPORATION",
      "INDIA",      "INDIAN",     "AND",        "THE",      "ENTERPRISE", "ENTERPRISES", "INDUSTRIES",
      "INDUSTRY",   "SOLUTIONS",  "SOLUTION",   "SERVICES", "SERVICE",  "TRADERS", "TRADING",
      "AGENCY",     "AGENCIES",   "GENERAL",    "NATIONAL", "GLOBAL",   "GROUP",   "INTERNATIONAL"};
  return words;
}

const QSet<QString>& accountWords() {
  static const QSet<QString> words{"BANK", "CASH", "CURRENT", "SAVING", "SAVINGS", "OD", "CC"};
  return words;
}

// Expects upper-cased text, as the pattern is case-sensitive. "A/C NO. 123" and "ACCOUNT12" match,
// but "AC123" does not, because a word boundary must follow the C.
const QRegularExpression& accountMarker() {
  static const QRegularExpression re(
      QStringLiteral(R"(\bA\s*/?\s*C\b\s*\.?\s*(?:NO\.?\s*)?\d+|\bACCOUNT\s*\.?\s*(?:NO\.?\s*)?\d+)"));
  return re;
}

// The lookarounds keep a year from being cut out of a longer digit run: "2023-24" and "2023-2024"
// match, "12023-24" and "2023-245" do not. asciiYearMarks repeats this pattern by hand, so the two
// must change together.
const QRegularExpression& financialYear() {
  static const QRegularExpression re(QStringLiteral(R"((?<!\d)((?:19|20)\d{2})\s*[-/_. ]\s*(\d{2}|\d{4})(?!\d))"));
  return re;
}

// Words of an upper-cased text split at runs of anything but A-Z and 0-9, empties dropped.
QStringList upperWords(const QString& upper) {
  QStringList out;
  QString cur;
  for (QChar c : upper) {
    if (isUpperAlpha(c) || isDigit(c)) {
      cur += c;
    } else if (!cur.isEmpty()) {
      out << cur;
      cur.clear();
    }
  }
  if (!cur.isEmpty()) out << cur;
  return out;
}

bool allDigitsWord(const QString& w) {
  if (w.isEmpty()) return false;
  for (QChar c : w)
    if (!isDigit(c)) return false;
  return true;
}

struct Span {
  qsizetype start;
  qsizetype end;
};

bool isAsciiSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The financial-year marks of a text in ASCII, found as financialYear() finds them: a four-digit 19xx or 20xx
// not after a digit, blanks, one of - / _ . (or a plain space among the blanks), blanks, then exactly two or
// four digits; the search goes on after each mark. Each mark gives its two digit runs.
void asciiYearMarks(const QString& text, std::vector<Span>& runs) {
  const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  auto digit = [&](qsizetype i) { return i < n && t[i] >= u'0' && t[i] <= u'9'; };
  qsizetype s = 0;
  while (s + 4 <= n) {
    if ((s > 0 && digit(s - 1)) || !((t[s] == u'1' && t[s + 1] == u'9') || (t[s] == u'2' && t[s + 1] == u'0')) ||
        !digit(s + 2) || !digit(s + 3)) {
      ++s;
      continue;
    }
    const qsizetype e = s + 4;
    qsizetype j = e;
    // In the pattern a space can itself be the separator, but a tab or line break cannot. So 2023
    // and 24 with only a tab between them make no mark, while a tab and a space together do.
    bool plainSpace = false;
    while (j < n && isAsciiSpace(t[j])) plainSpace |= t[j++] == u' ';
    // Stays -1 when no separator was found; the digit loop and the length test below both check
    // for that before using it.
    qsizetype from = -1;
    if (j < n && (t[j] == u'-' || t[j] == u'/' || t[j] == u'_' || t[j] == u'.')) {
      from = j + 1;
      while (from < n && isAsciiSpace(t[from])) ++from;
    } else if (plainSpace) {
      from = j;
    }
    qsizetype to = from;
    while (from >= 0 && digit(to)) ++to;
    if (from < 0 || (to - from != 2 && to - from != 4)) {
      ++s;
      continue;
    }
    runs.push_back({s, e});
    runs.push_back({from, to});
    // Resumes behind the second run, as a global regex match does. In "2019-2020-21" the mark is
    // 2019-2020, and 2020 is not tried again as the first year of 2020-21.
    s = to;
  }
}

// The year-part spans of every financial-year mark (second year = first + 1).
std::vector<Span> yearSpans(const QString& text) {
  std::vector<Span> spans;
  // A first year must begin with 19 or 20, so a text with neither pair can skip the scan.
  if (!text.contains(QLatin1String("19")) && !text.contains(QLatin1String("20"))) return spans;
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) ascii = false;
  if (ascii) {
    std::vector<Span> marks;
    asciiYearMarks(text, marks);
    // The marks come in pairs, the first year at an even index and the second right after it.
    for (size_t i = 0; i + 1 < marks.size(); i += 2) {
      const int first = text.mid(marks[i].start, 4).toInt();
      const QString second = text.mid(marks[i + 1].start, marks[i + 1].end - marks[i + 1].start);
      int secondYear = second.toInt();
      // A two-digit second year takes the century of the first: 2023-24 gives 24 + 2000 = 2024,
      // which is 2023 + 1 and counts. 2023-45 gives 2045, so both of its runs remain candidates
      // for the document's own number.
      if (second.size() == 2) secondYear += (first / 100) * 100;
      if (secondYear != first + 1) continue;
      spans.push_back(marks[i]);
      spans.push_back(marks[i + 1]);
    }
    return spans;
  }
  auto it = financialYear().globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    const int first = m.captured(1).toInt();
    const QString second = m.captured(2);
    int secondYear = second.toInt();
    if (second.size() == 2) secondYear += (first / 100) * 100;
    if (secondYear != first + 1) continue;
    spans.push_back({m.capturedStart(1), m.capturedEnd(1)});
    spans.push_back({m.capturedStart(2), m.capturedEnd(2)});
  }
  return spans;
}

// The longest digit run that is not a year part (a later run of equal length wins); start -1 when none.
Span chosenRunSpan(const QString& text) {
  // In "INV/2023-24/0045" the runs 2023 and 24 are year parts, so 0045 is chosen.
  const auto spans = yearSpans(text);
  Span best{-1, -1};
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    if (!isDigit(text[i])) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < n && isDigit(text[j])) ++j;
    bool yearPart = false;
    for (const auto& s : spans)
      if (s.start == i && s.end == j) yearPart = true;
    // The >= lets the later of two equal runs win: "123/456" gives 456.
    if (!yearPart && (best.start < 0 || j - i >= best.end - best.start)) best = {i, j};
    i = j;
  }
  return best;
}

std::optional<QString> chosenRun(const QString& text) {
  const Span run = chosenRunSpan(text);
  if (run.start < 0) return std::nullopt;
  return text.mid(run.start, run.end - run.start);
}

}  // namespace

// Gives the day count from 1970-01-01, which is day 0, and accepts months and days outside their
// usual range. Nothing here rejects an unreal date; that is left to gstIsRealDate.
qint64 gstDaysFromCivil(qint64 y, qint64 m, qint64 d) {
  // Normalise the month first so month 13 is January of the next year; days then roll by addition.
  qint64 m0 = m - 1;
  // Division rounded down, where plain C++ division would round towards zero. Month 0 gives m0 =
  // -1 and moves back one year, and the next line turns -1 into 11, December.
  y += m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  const qint64 mm = m0 + 1;
  // Days from civil (Howard Hinnant's algorithm) for the first of the month.
  const qint64 yy = y - (mm <= 2 ? 1 : 0);
  // Years are counted from March, so a leap day falls at the end of its year, and are grouped into
  // eras of 400 years, which have 146097 days each. The yy - 399 rounds negative years down.
  const qint64 era = (yy >= 0 ? yy : yy - 399) / 400;
  const qint64 yoe = yy - era * 400;
  const qint64 doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5;
  const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, yy is 1969, era 4, yoe 369 and doy 306, so doe is 135080; 584388 + 135080 -
  // 719468 leaves 0.
  return era * 146097 + doe - 719468 + (d - 1);
}

bool gstIsRealDate(int y, int m, int d) {
  // The month must be checked before it indexes the table of lengths below.
  if (m < 1 || m > 12 || d < 1) return false;
  static constexpr std::array<int, 12> len{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int max = m == 2 && leap ? 29 : len[size_t(m - 1)];
  return d <= max;
}

// Reads yyyymmdd, dd-mm-yyyy and yyyy-mm-dd, the last two also with / or . as separator, and gives
// yyyymmdd. A text of another shape, an unreal date or a year outside 1900 to 2999 gives a null
// string.
QString gstYmd(const QString& raw) {
  const QString t = raw.trimmed();
  const qsizetype n = t.size();
  // The length test comes first because allDigitsIn would otherwise read past the end. Eight
  // digits are read year first only: "05012024" would be year 501 and is refused.
  if (n == 8 && allDigitsIn(t, 0, 8)) {
    const int y = digitsValue(t, 0, 4), m = digitsValue(t, 4, 2), d = digitsValue(t, 6, 2);
    if (ok(y, m, d)) return canonical(y, m, d);
  }
  // Day comes before month, so "05/04/2024" is 5 April. Both separators must be the same
  // character; "05-04/2024" is refused.
  if (n == 10 && allDigitsIn(t, 0, 2) && isSeparator(t[2]) && allDigitsIn(t, 3, 2) && t[5] == t[2] &&
      allDigitsIn(t, 6, 4)) {
    const int d = digitsValue(t, 0, 2), m = digitsValue(t, 3, 2), y = digitsValue(t, 6, 4);
    if (ok(y, m, d)) return canonical(y, m, d);
  }
  // No end anchor: a time after the day is ignored.
  if (n >= 10 && allDigitsIn(t, 0, 4) && isSeparator(t[4]) && allDigitsIn(t, 5, 2) && t[7] == t[4] &&
      allDigitsIn(t, 8, 2)) {
    const int y = digitsValue(t, 0, 4), m = digitsValue(t, 5, 2), d = digitsValue(t, 8, 2);
    if (ok(y, m, d)) return canonical(y, m, d);
  }
  return QString();
}

// Splits eight characters into year, month and day without checking the calendar, so an overlong
// day rolls on: "20240230" gives the number of 1 March 2024. A field may start with a sign, which
// uses up one of its places.
std::optional<int> gstDayNumber(const QString& text) {
  if (text.size() != 8) return std::nullopt;
  auto part = [&](int from, int n) -> std::optional<int> {
    int i = from;
    bool neg = false;
    if (text[i] == u'+' || text[i] == u'-') {
      neg = text[i] == u'-';
      ++i;
    }
    if (i >= from + n) return std::nullopt;
    int v = 0;
    for (; i < from + n; ++i) {
      if (!isDigit(text[i])) return std::nullopt;
      v = v * 10 + (text[i].unicode() - '0');
    }
    return neg ? -v : v;
  };
  const auto y = part(0, 4), m = part(4, 2), d = part(6, 2);
  if (!y || !m || !d) return std::nullopt;
  return int(gstDaysFromCivil(*y, *m, *d));
}

QString gstAlphanumericKey(const QString& text) {
  // ASCII text is upper-cased and filtered in one pass into one buffer; other text goes through the full
  // Unicode upper case first, where a letter may turn into an ASCII one or into two.
  const qsizetype n = text.size();
  const QChar* in = text.constData();
  // ASCII upper-casing never lengthens a text, so n characters are enough; the resize at the end
  // cuts off what was not written.
  QString out(n, Qt::Uninitialized);
  QChar* o = out.data();
  qsizetype k = 0;
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = in[i].unicode();
    if (c >= 0x80) {
      // Whatever was already written is thrown away and the whole text is done again, so the key
      // does not depend on where the first non-ASCII character stands.
      const QString up = text.toUpper();
      out.clear();
      out.reserve(up.size());
      for (QChar u : up)
        if (isUpperAlpha(u) || isDigit(u)) out += u;
      return out;
    }
    if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) o[k++] = QChar(c);
  }
  out.resize(k);
  return out;
}

namespace {
// A document number's zero rule: a run of zeros at the start or after a letter goes before another digit and
// stays as one zero otherwise. Writes the n characters of s to o and gives how many it wrote.
qsizetype dropLeadZeros(const QChar* s, qsizetype n, QChar* o) {
  // Expects text already upper-cased and filtered. "INV0045" becomes "INV45", "A000" becomes "A0",
  // and "100" stays, since its zeros follow a digit. The output is never longer than n, which lets
  // callers size the buffer from the input.
  qsizetype k = 0, i = 0;
  while (i < n) {
    if (s[i] == u'0' && (i == 0 || isUpperAlpha(s[i - 1]))) {
      qsizetype j = i;
      while (j < n && s[j] == u'0') ++j;
      // A run followed by another digit goes whole; otherwise its last zero is a digit of its own.
      if (!(j < n && isDigit(s[j]))) o[k++] = u'0';
      i = j;
      continue;
    }
    o[k++] = s[i];
    ++i;
  }
  return k;
}
}  // namespace

// Separators go before the zero rule runs, so a zero's neighbour may come from across one:
// "A/0045" becomes "A45", but "7/0045" becomes "70045" because the zeros then follow a digit.
QString normalizeDocNo(const QString& docNo) {
  const QString s = gstAlphanumericKey(docNo);
  QString out(s.size(), Qt::Uninitialized);
  out.resize(dropLeadZeros(s.constData(), s.size(), out.data()));
  return out;
}

// Writes the upper-cased GSTIN, a bar and the normalised number into key. The number holds only
// letters and digits, so the last bar is the one that divides the two. On the ASCII route the
// GSTIN is read through a view while key is resized, so key must not be the same string as gstin.
void gstNormaliseDocKey(const QString& gstin, const QString& docNo, QString& key) {
  // Keys are made for every document and row of a year: ASCII texts are written straight into the one key,
  // without the copies the steps below make one after another; other text takes those steps.
  const auto ascii = [](const QString& t) {
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x80; });
  };
  if (!ascii(gstin) || !ascii(docNo)) {
    key = gstin.trimmed().toUpper() + u'|' + normalizeDocNo(docNo);
    return;
  }
  const QStringView g = QStringView(gstin).trimmed();
  // Up to 64 characters stay on the stack; a longer number moves to the heap.
  QVarLengthArray<QChar, 64> alnum;
  for (QChar c : docNo) {
    char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') u = char16_t(u - (u'a' - u'A'));
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) alnum.push_back(QChar(u));
  }
  // Sized for the number with all its zeros; the last resize trims the key to what dropLeadZeros
  // really wrote.
  key.resize(g.size() + 1 + alnum.size());
  QChar* o = key.data();
  for (QChar c : g) {
    const char16_t u = c.unicode();
    *o++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
  }
  *o++ = u'|';
  key.resize(g.size() + 1 + dropLeadZeros(alnum.constData(), alnum.size(), o));
}

QString normalizeDocKey(const QString& gstin, const QString& docNo) {
  QString out;
  gstNormaliseDocKey(gstin, docNo, out);
  return out;
}

// Cuts a trailing counter of five or more digits that blanks set apart from the reference: "INV-45
// 00123" gives "INV-45", while "INV-45 123" is only trimmed. Scanning from the back, e ends the
// digits, k starts them and m ends the text before the blanks.
QString gstStripTallyCounter(const QString& reference) {
  const QString& t = reference;
  qsizetype e = t.size();
  while (e > 0 && t[e - 1].isSpace()) --e;
  qsizetype k = e;
  while (k > 0 && isDigit(t[k - 1])) --k;
  qsizetype m = k;
  while (m > 0 && t[m - 1].isSpace()) --m;
  // m < k demands at least one blank before the digits, so "INV00123" keeps them; m > 0 demands
  // some text in front, so a bare number is kept whole.
  if (e - k >= 5 && m < k && m > 0) {
    bool breaks = false;
    int alnum = 0;
    for (qsizetype i = 0; i < m; ++i) {
      if (isLineBreak(t[i])) breaks = true;
      if (isAsciiAlnum(t[i])) ++alnum;
    }
    // What would be left must hold three ASCII letters or digits and sit on one line; "AB 123456"
    // therefore stays as it is.
    if (!breaks && alnum >= 3) return t.left(m);
  }
  return t.trimmed();
}

// Keeps the words that can tell one party from another, in order and without repeats: "Shree Steel
// Traders Pvt Ltd" gives SHREE and STEEL.
QStringList gstNameWordList(const QString& name) {
  QStringList out;
  for (const QString& w : upperWords(name.toUpper()))
    if (w.size() >= 4 && !stopWords().contains(w) && !out.contains(w)) out.push_back(w);
  return out;
}

QSet<QString> gstNameWords(const QString& name) {
  const QStringList words = gstNameWordList(name);
  return QSet<QString>(words.begin(), words.end());
}

// Tells whether a ledger name stands for a bank or cash account and not for a party. An empty name
// counts as one too.
bool gstIsAccountLedger(const QString& ledgerName) {
  const QString t = ledgerName.trimmed().toUpper();
  if (t.isEmpty() || t == QLatin1String("CASH")) return true;
  const QStringList words = upperWords(t);
  bool anyAccount = false;
  for (const auto& w : words)
    if (accountWords().contains(w)) anyAccount = true;
  // The tests below run only for names holding an account word, so "STEEL 123456" is not taken for
  // an account because of its number.
  if (!anyAccount) return false;
  for (const auto& w : words)
    if (allDigitsWord(w) && w.size() >= 6) return true;
  if (accountMarker().match(t).hasMatch()) return true;
  // With no account number found, the name may hold at most one other real word: "CASH BOOK"
  // passes, "MAIN CASH BOOK" does not. Words under three characters and plain numbers are not
  // counted.
  int others = 0;
  for (const auto& w : words)
    if (!accountWords().contains(w) && w.size() >= 3 && !allDigitsWord(w)) ++others;
  return others <= 1;
}

bool gstNamesAgree(const QString& portalName, const QString& booksName) {
  // An account ledger agrees with whatever name the portal gives, so this comes before any
  // comparison.
  if (gstIsAccountLedger(booksName)) return true;
  const QString pk = gstAlphanumericKey(portalName);
  // Comparing whole keys lets names agree that leave no words to compare, such as "A.B. Ltd" and
  // "AB LTD". Two empty keys prove nothing, hence the isEmpty test.
  if (!pk.isEmpty() && pk == gstAlphanumericKey(booksName)) return true;
  const QStringList portalWords = gstNameWordList(portalName);
  if (portalWords.isEmpty()) return false;
  // One shared word is enough, so a word too common to identify a party belongs in stopWords.
  for (const QString& w : gstNameWordList(booksName))
    if (portalWords.contains(w)) return true;
  return false;
}

// Characters 3 to 12 of a 15-character GSTIN are the PAN. Text of another length comes back whole,
// so a caller that needs a real PAN must check the length itself.
QString panOf(const QString& gstin) {
  const QString t = gstin.trimmed().toUpper();
  return t.size() == 15 ? t.mid(2, 10) : t;
}

namespace {
// Drops leading zeros and wants at least three digits left: "00123" gives 123, while "0045" gives
// nothing.
std::optional<QString> numericOfRun(const std::optional<QString>& run) {
  if (!run) return std::nullopt;
  qsizetype z = 0;
  while (z < run->size() - 1 && (*run)[z] == u'0') ++z;
  QString core = run->mid(z);
  if (core.size() < 3) return std::nullopt;
  return core;
}

// Has no minimum length, so "0045" gives 45; a run made of zeros alone gives nothing.
std::optional<QString> plainOfRun(const std::optional<QString>& run) {
  if (!run) return std::nullopt;
  qsizetype z = 0;
  while (z < run->size() && (*run)[z] == u'0') ++z;
  QString core = run->mid(z);
  if (core.isEmpty()) return std::nullopt;
  return core;
}
}  // namespace

std::optional<QString> numericCore(const QString& docNo) { return numericOfRun(chosenRun(docNo)); }

std::optional<QString> plainCore(const QString& docNo) { return plainOfRun(chosenRun(docNo)); }

GstDocCores gstDocCores(const QString& docNo) {
  const auto run = chosenRun(docNo);
  GstDocCores cores{numericOfRun(run), plainOfRun(run), std::nullopt};
  // The short core exists only for weak numbers, with under three significant digits and nothing
  // else distinctive. "0045" gives 45, but "A/45" gives none because of its letter. gstDocKeyParts
  // and shortCore apply the same rule.
  if (!cores.numeric && !gstDistinctiveDocNo(docNo)) cores.shortCore = cores.plain;
  return cores;
}

namespace {
// normalizeDocNo into `norm`; for an ASCII number also whether it is distinctive, else nullopt.
std::optional<bool> normaliseInto(const QString& docNo, QString& norm) {
  const qsizetype n = docNo.size();
  const QChar* in = docNo.constData();
  bool ascii = true;
  for (qsizetype i = 0; i < n; ++i)
    if (in[i].unicode() >= 0x80) ascii = false;
  if (!ascii) {
    norm = normalizeDocNo(docNo);
    // The caller must then ask gstDistinctiveDocNo; nullopt does not mean "not distinctive".
    return std::nullopt;
  }
  // gstAlphanumericKey then normalizeDocNo's zero rule, into buffers kept between calls.
  thread_local QString key;
  key.resize(n);
  QChar* kd = key.data();
  qsizetype m = 0;
  bool anyLetter = false;
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = in[i].unicode();
    if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
    if (c >= u'A' && c <= u'Z') anyLetter = true;
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) kd[m++] = QChar(c);
  }
  norm.resize(m);
  norm.resize(dropLeadZeros(kd, m, norm.data()));
  // Repeats the test of gstDistinctiveDocNo on m, the length before zeros are dropped, so
  // "0000045" is distinctive with its seven characters although norm is only "45".
  return m > 0 && (m >= 7 || anyLetter);
}
}  // namespace

void gstNormaliseDocNo(const QString& docNo, QString& norm) { normaliseInto(docNo, norm); }

// Gives the same cores as gstDocCores, but as views into docNo's characters, so docNo must outlive
// them unchanged. Since docNo is read again after norm is written, norm must be a separate string.
GstDocKeyParts gstDocKeyParts(const QString& docNo, QString& norm) {
  GstDocKeyParts out;
  const QChar* in = docNo.constData();
  const std::optional<bool> asciiDistinctive = normaliseInto(docNo, norm);
  const bool ascii = asciiDistinctive.has_value();
  const bool distinctive = asciiDistinctive.value_or(false);
  const Span run = chosenRunSpan(docNo);
  if (run.start >= 0) {
    const qsizetype len = run.end - run.start;
    qsizetype z = 0;
    while (z < len - 1 && in[run.start + z] == u'0') ++z;
    // The view starts behind the leading zeros. For "INV/0012" z is 2 and two digits remain, so
    // there is no numeric core, only the plain core 12.
    if (len - z >= 3) out.numeric = QStringView(in + run.start + z, len - z);
    out.hasNumeric = len - z >= 3;
    z = 0;
    while (z < len && in[run.start + z] == u'0') ++z;
    out.hasPlain = len - z > 0;
    if (out.hasPlain) out.plain = QStringView(in + run.start + z, len - z);
  }
  // For non-ASCII text distinctive is just the default false, so the full test is made here, and
  // only when its answer matters.
  if (!out.hasNumeric && out.hasPlain && !(ascii ? distinctive : gstDistinctiveDocNo(docNo))) {
    out.hasShort = true;
    out.shortCore = out.plain;
  }
  return out;
}

// A number is distinctive with seven or more letters and digits, or with one letter at any length:
// "A1" is, "45/23" is not.
bool gstDistinctiveDocNo(const QString& docNo) {
  const QString k = gstAlphanumericKey(docNo);
  if (k.isEmpty()) return false;
  if (k.size() >= 7) return true;
  for (QChar c : k)
    if (isUpperAlpha(c)) return true;
  return false;
}

std::optional<QString> shortCore(const QString& docNo) {
  if (numericCore(docNo) || gstDistinctiveDocNo(docNo)) return std::nullopt;
  return plainCore(docNo);
}

// Lets a close tax amount serve as evidence when the number is distinctive and both GSTINs carry
// the same PAN. The GSTINs themselves may differ, for instance in the state code.
bool gstTaxStandsInForValue(const QString& booksGstin, const QString& docKey, const QString& portalGstin,
                            double booksTax, double portalTax) {
  if (!gstDistinctiveDocNo(docKey)) return false;
  const QString b = booksGstin.trimmed().toUpper(), p = portalGstin.trimmed().toUpper();
  // panOf returns text of other lengths unchanged, so without this two equal but incomplete
  // GSTINs, even two empty ones, would pass as one PAN.
  if (b.size() != 15 || p.size() != 15) return false;
  if (panOf(b) != panOf(p)) return false;
  // Written as a negation so that a NaN is turned away along with zero and negative tax.
  if (!(portalTax > 0)) return false;
  // The tolerance is 0.5 percent of the portal tax but at least 1: a tax of 100 allows 1, a tax of
  // 1000 allows 5, and the two limits meet at 200.
  return std::fabs(booksTax - portalTax) <= std::max(1.0, 0.005 * portalTax);
}

// Whether two ASCII texts give one gstAlphanumericKey, read side by side without making the keys; false
// (not known) when either text is not ASCII.
bool gstSameAsciiAlphanumericKey(QStringView a, QStringView b) {
  const auto keyChar = [](char16_t c) -> int {  // -1: dropped, -2: not ASCII
    if (c >= 0x80) return -2;
    if (c >= u'a' && c <= u'z') return c - (u'a' - u'A');
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ? int(c) : -1;
  };
  qsizetype i = 0, j = 0;
  for (;;) {
    // Each loop stops at the next character that counts, or at the end with the value still -1.
    // "INV-12" and "inv 12" thus meet pair by pair, the dash and the space being skipped.
    int x = -1, y = -1;
    while (i < a.size() && (x = keyChar(a[i].unicode())) == -1) ++i;
    while (j < b.size() && (y = keyChar(b[j].unicode())) == -1) ++j;
    if (x == -2 || y == -2) return false;
    const bool aDone = i == a.size(), bDone = j == b.size();
    if (aDone || bDone) {
      // The rest of the other text must drop whole, and be ASCII.
      for (; i < a.size(); ++i)
        if (keyChar(a[i].unicode()) != -1) return false;
      for (; j < b.size(); ++j)
        if (keyChar(b[j].unicode()) != -1) return false;
      // Two texts without any letter or digit also end here, so empty keys count as the same;
      // gstNamesAgree, in contrast, refuses them.
      return true;
    }
    if (x != y) return false;
    ++i;
    ++j;
  }
}

}  // namespace gst_recon
