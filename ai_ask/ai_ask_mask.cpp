/*
 * Cuts names, dates and figures out of a text, leaving numbered markers, and later puts them back
 * into a translated template. In aiAskMask the given names, then the built-in names, then the
 * value patterns claim stretches of the text; the first claim wins, and the index in a marker
 * points into the values list. aiAskUnmask fills the values in once aiAskTemplateProblem has found
 * nothing wrong with the translation. aiAskSourceProblem looks for what masking left behind in a
 * template, and aiAskScriptProblem judges the letters a translation is written in.
 */
#include "ai_ask/ai_ask_mask.h"

#include "ai_ask/ai_ask_pattern.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace ai_ask {
namespace {

// marker() spells these two brackets out again in its own pattern, so a change here must be made
// there too, or written markers would no longer be found.
const QString kOpen = QStringLiteral("\u27E6");
const QString kClose = QStringLiteral("\u27E7");

// These stay readable in a template: a pattern hit equal to one of them is left in place, and a
// translation must carry the same ones in the same order.
const QStringList& taxWordList() {
  static const QStringList list = {QStringLiteral("GST"), QStringLiteral("IGST"), QStringLiteral("CGST"),
                                   QStringLiteral("SGST"), QStringLiteral("TDS"), QStringLiteral("TCS"),
                                   QStringLiteral("ITC"), QStringLiteral("FY")};
  return list;
}

// Split at each bar, so an entry cannot hold one itself. Matching is by exact case, which leaves a
// lower-case "investments" in a sentence alone.
const QStringList& builtInNames() {
  static const QStringList list = QString::fromUtf16(
      u"Bank Accounts|Bank OD A/c|Branch / Divisions|Capital Account|Cash-in-Hand|Current Assets|"
      u"Current Liabilities|Deposits (Asset)|Direct Expenses|Direct Incomes|Duties & Taxes|Fixed Assets|"
      u"Indirect Expenses|Indirect Incomes|Investments|Loans & Advances (Asset)|Loans (Liability)|"
      u"Misc. Expenses (ASSET)|Provisions|Purchase Accounts|Reserves & Surplus|Retained Earnings|Sales Accounts|"
      u"Secured Loans|Stock-in-Hand|Sundry Creditors|Sundry Debtors|Suspense A/c|Unsecured Loans|Credit Notes|"
      u"Credit Note|Debit Notes|Debit Note|Stock Journal|Sales Order|Purchase Order|Delivery Note|Receipt Note|"
      u"Rejections In|Rejections Out|Physical Stock")
                                      .split(u'|');
  return list;
}

// Capitalised sentence openers. When a run of capitalised words starts with one, aiAskMask cuts it
// off and masks the rest as a name.
const QSet<QString>& leadingWords() {
  static const QSet<QString> set = [] {
    QSet<QString> s;
    for (const QString& w :
         QStringLiteral("Which What Who Whom Whose How When Where Why The This That These Those Your My Our No None "
                        "Some All Any Open Search Ran Did Do Does Is Are Was Were I You It In On For From To By Of "
                        "And Or Basis Show Top Change Biggest Highest Lowest Total Every Each There Here Not Only "
                        "Please Working")
             .split(u' '))
      s.insert(w);
    return s;
  }();
  return set;
}

// The group does not capture, so joining it into a larger pattern shifts no group numbers.
const QString kMonths = QStringLiteral(
    "(?:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|Sept?(?:ember)?|Oct(?:ober)?|"
    "Nov(?:ember)?|Dec(?:ember)?)");

struct ValuePattern {
  QChar kind;  // A, D, N, C, S, or T (masked as N)
  EcmaRegex re;
};

// Built once, shared read-only.
const std::array<ValuePattern, 11>& valuePatterns() {
  // The order is a priority, because a later hit that overlaps an earlier claim is refused. In "on
  // 5 Apr 2024" the first date pattern takes "5 Apr 2024" whole; the later pattern for any token
  // with a digit then finds "5" and "2024" and gets neither.
  static const std::array<ValuePattern, 11> list{{
      {u'N', EcmaRegex(QString::fromUtf16(uR"re("[^"\n]{1,120}")re"))},
      {u'N', EcmaRegex(QString::fromUtf16(uR"re(“[^”\n]{1,120}”)re"))},
      {u'D', EcmaRegex(QString::fromUtf16(uR"re(\b\d{1,2}(?:st|nd|rd|th)?[\s-]+)re") + kMonths +
                       QString::fromUtf16(uR"re(\.?(?:[\s,-]+\d{2,4}(?:-\d{2})?)?\b)re"))},
      {u'D', EcmaRegex(QString::fromUtf16(uR"re(\b)re") + kMonths +
                       QString::fromUtf16(uR"re(\.?[\s-]+\d{2,4}(?:-\d{2})?\b)re"))},
      {u'D', EcmaRegex(QString::fromUtf16(uR"re(\b(?:\d{1,2}([-/.])\d{1,2}\1\d{2,4}|\d{4}([-/.])\d{1,2}\2\d{1,2})\b)re"))},
      {u'A', EcmaRegex(QString::fromUtf16(
                 uR"re((?<![A-Za-z0-9])(?:[<>≤≥]=?\s?|[−-]\s?)?\(?(?:₹\s?|Rs\.?\s?)?\d[\d,]*(?:\.\d+)?(?:\s?%)?\)?(?:\s?(?:Cr|L|K|k|mn|bn|[Cc]rores?|[Ll]akhs?|[Ll]acs?|[Tt]housand|[Hh]undred)\b)?(?:\s(?:Dr|Cr)\b)?\)?)re"))},
      {u'C', EcmaRegex(QString::fromUtf16(
                 uR"re(\b(?:[Oo]ne|[Tt]wo|[Tt]hree|[Ff]our|[Ff]ive|[Ss]ix|[Ss]even|[Ee]ight|[Nn]ine|[Tt]en|[Ee]leven|[Tt]welve|[Tt]hirteen|[Ff]ourteen|[Ff]ifteen|[Ss]ixteen|[Ss]eventeen|[Ee]ighteen|[Nn]ineteen|[Tt]wenty|[Tt]hirty|[Ff]orty|[Ff]ifty|[Ss]ixty|[Ss]eventy|[Ee]ighty|[Nn]inety|[Ff]irst|[Ss]econd|[Tt]hird|[Ff]ourth|[Ff]ifth|[Ll]ast|[Hh]alf|[Tt]wice|[Oo]nce|[Dd]ouble)\b)re"))},
      {u'C', EcmaRegex(QString::fromUtf16(uR"re([^\s"“”()\[\]]*\d[^\s"“”()\[\]]*)re"))},
      {u'N', EcmaRegex(QString::fromUtf16(uR"re(\b[A-Z][A-Z&'./-]*[A-Z](?:\s+[A-Z][A-Z0-9&'./-]*[A-Z0-9])*\b)re"))},
      {u'T', EcmaRegex(QString::fromUtf16(uR"re(\b[A-Z][a-zA-Z&.'-]*(?:\s+[A-Z][a-zA-Z&.'-]*)+)re"))},
      {u'S', EcmaRegex(QString::fromUtf16(uR"re(\b(?:Dr|Cr)\b)re"))},
  }};
  return list;
}

// Tells an amount from a plain number. "₹5,000" and "12%" carry a mark; a bare "5,000" has none,
// so the A pattern passes it over and the later C pattern for tokens with a digit picks it up.
const EcmaRegex& amountMark() {
  static const EcmaRegex re(QString::fromUtf16(
      uR"re(₹|Rs|%|[<>≤≥−]|\b(?:Cr|L|K|k|mn|bn|[Cc]rores?|[Ll]akhs?|[Ll]acs?|[Tt]housand|[Hh]undred)\b|\b(?:Dr|Cr)\b)re"));
  return re;
}
// The same expression as the T value pattern, so the check after masking looks for what masking
// looks for. It needs two capitalised words in a row; a single one does not match.
const EcmaRegex& looseName() {
  static const EcmaRegex re(QString::fromUtf16(uR"re(\b[A-Z][a-zA-Z&.'-]*(?:\s+[A-Z][a-zA-Z&.'-]*)+)re"));
  return re;
}
// Group 1 is the kind letter, group 2 the index. T is not among the letters because aiAskMask
// turns it into N before it writes a marker.
const EcmaRegex& marker() {
  static const EcmaRegex re(QString::fromUtf16(uR"re(⟦([ADNCS])(\d+)⟧)re"));
  return re;
}
const EcmaRegex& taxWord() {
  static const EcmaRegex re(QStringLiteral("\\b(?:") + taxWordList().join(u'|') + QStringLiteral(")\\b"));
  return re;
}


// The code point that ends just before `at`, or the one that starts at `at` (surrogate pairs joined).
char32_t pointBefore(const QString& s, qsizetype at) {
  // Needs `at` of at least 1, which whole() tests first. Half of a broken pair is returned as it
  // stands.
  const QChar low = s.at(at - 1);
  if (low.isLowSurrogate() && at >= 2 && s.at(at - 2).isHighSurrogate())
    return QChar::surrogateToUcs4(s.at(at - 2), low);
  return low.unicode();
}
char32_t pointAt(const QString& s, qsizetype at) {
  const QChar high = s.at(at);
  if (high.isHighSurrogate() && at + 1 < s.size() && s.at(at + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(high, s.at(at + 1));
  return high.unicode();
}

// `_wordChar`: a Unicode letter or number.
bool wordChar(char32_t c) { return QChar::isLetterOrNumber(c); }

// A hit counts when no letter or number touches it on either side: "Ravi" is refused inside
// "Ravindra" and accepted in "(Ravi)". Looking at whole code points keeps letters outside the
// 16-bit range from passing as punctuation.
bool whole(const QString& text, qsizetype start, qsizetype end) {
  if (start > 0 && wordChar(pointBefore(text, start))) return false;
  if (end < text.size() && wordChar(pointAt(text, end))) return false;
  return true;
}

// `_anyNumber`: a Unicode number, whatever the script.
bool anyNumber(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char32_t c = pointAt(text, i);
    if (QChar::isNumber(c)) return true;
    // A code point above 0xFFFF fills two units, so its second half is stepped over.
    if (c > 0xFFFF) ++i;
  }
  return false;
}

// `with` goes in literally; nothing in it is read as a group reference.
QString replaceMatches(const EcmaRegex& re, const QString& text, const QString& with) {
  QString out;
  qsizetype last = 0;
  for (const EcmaMatch& m : re.matchAll(text)) {
    out += QStringView(text).mid(last, m.start - last);
    out += with;
    last = m.end;
  }
  out += QStringView(text).mid(last);
  return out;
}

// Text order is kept and repeats stay, so comparing two of these lists compares order and count as
// well.
QStringList matchTexts(const EcmaRegex& re, const QString& text) {
  QStringList out;
  for (const EcmaMatch& m : re.matchAll(text)) out.append(text.mid(m.start, m.end - m.start));
  return out;
}

// For "⟦N0⟧ owes ⟦A1⟧" this gives "N0" and "A1". Both groups take part in any match, so they can
// be read without a test.
QStringList markerIds(const QString& text) {
  QStringList out;
  for (const EcmaMatch& m : marker().matchAll(text)) out.append(*m.groups.at(1) + *m.groups.at(2));
  return out;
}

bool hasRepeat(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()).size() != ids.size(); }

// Half-open, in UTF-16 units of the text being masked.
struct Span {
  qsizetype start;
  qsizetype end;
  QChar kind;
};

// Claimed stretches that are not empty and do not overlap. Both rules are kept by take().
class Spans {
 public:
  bool take(qsizetype start, qsizetype end, QChar kind) {
    if (end <= start) return false;
    // Stretches that merely touch are allowed: one may end where the next starts.
    for (const Span& s : spans_)
      if (!(s.end <= start || end <= s.start)) return false;
    spans_.append({start, end, kind});
    return true;
  }
  QList<Span> sorted() const {
    QList<Span> out = spans_;
    // Starts are distinct because spans are neither empty nor overlapping, so the order is fully
    // settled.
    std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    return out;
  }

 private:
  QList<Span> spans_;
};

// Whole occurrences of `needle`, searched left to right without overlapping one another.
void takeOccurrences(Spans& spans, const QString& text, const QString& needle, Qt::CaseSensitivity cs) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(needle, from, cs);
    if (at < 0) return;
    const qsizetype end = at + needle.size();
    if (whole(text, at, end)) spans.take(at, end, u'N');
    from = end;
  }
}

}  // namespace

bool aiAskIsJsSpace(char16_t c) {
  // Spelled out because QChar::isSpace differs: it accepts U+0085 and refuses U+FEFF.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

QString aiAskJsTrim(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && aiAskIsJsSpace(text.at(a).unicode())) ++a;
  while (b > a && aiAskIsJsSpace(text.at(b - 1).unicode())) --b;
  return text.mid(a, b - a);
}

QStringList aiAskMaskPatternSources() {
  // The value patterns come first, in masking order, followed by the four helper patterns. Kind
  // letters are not included.
  QStringList out;
  for (const ValuePattern& p : valuePatterns()) out.append(p.re.source());
  out << amountMark().source() << looseName().source() << marker().source() << taxWord().source();
  return out;
}

// With the name "Ravi Traders", the text "Ravi Traders owes ₹5,000 Dr" becomes "⟦N0⟧ owes ⟦A1⟧"
// and the values "Ravi Traders" and "₹5,000 Dr". The name is claimed first; the amount pattern
// then takes the figure with its side, so the later patterns for digits, capitalised words and
// Dr/Cr find those places occupied.
AiAskMasked aiAskMask(const QString& text, const QStringList& names) {
  Spans spans;
  QStringList kept;
  for (const QString& n : names) {
    const QString t = aiAskJsTrim(n);
    // A one-unit name would claim every stand-alone occurrence of that character, so it is
    // dropped, as are exact repeats.
    if (t.size() >= 2 && !kept.contains(t)) kept.append(t);
  }
  // Longest first, so "Ravi Traders Pune" claims its place before "Ravi Traders" can take part of
  // it.
  std::stable_sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& name : kept) takeOccurrences(spans, text, name, Qt::CaseInsensitive);
  for (const QString& name : builtInNames()) takeOccurrences(spans, text, name, Qt::CaseSensitive);

  static const QString trailing = QStringLiteral(".,;:!?");
  for (const ValuePattern& p : valuePatterns()) {
    for (const EcmaMatch& m : p.re.matchAll(text)) {
      // Patterns can swallow closing punctuation, as in "₹5,000, and". It is handed back so that
      // the sentence keeps its comma or full stop in the template.
      qsizetype start = m.start, end = m.end;
      while (end > start && trailing.contains(text.at(end - 1))) --end;
      const QString shortened = text.mid(start, end - start);
      if (p.kind == u'A' && !amountMark().test(shortened)) continue;
      // The whole hit must be a tax word. "GST" stays readable, while the capitals run "GST RATE"
      // is one hit and is masked.
      if (taxWordList().contains(shortened)) continue;
      QChar kind = p.kind;
      // "Did Ravi Traders" matches as one capitalised run. "Did" is a leading word, so the start
      // moves past it and its spaces, and "Ravi Traders" is masked as N.
      if (kind == u'T') {
        qsizetype firstEnd = start;
        while (firstEnd < end && !aiAskIsJsSpace(text.at(firstEnd).unicode())) ++firstEnd;
        if (leadingWords().contains(text.mid(start, firstEnd - start))) {
          start = firstEnd;
          while (start < end && text.at(start) == u' ') ++start;
        }
        kind = u'N';
      }
      // A refused claim is ignored on purpose: that place already belongs to an earlier name or
      // pattern.
      spans.take(start, end, kind);
    }
  }

  AiAskMasked out;
  qsizetype last = 0;
  for (const Span& s : spans.sorted()) {
    out.templateText += QStringView(text).mid(last, s.start - last);
    // The size before the append is the index of the value appended next, which ties marker i to
    // value i. Indexes rise in text order.
    out.templateText += kOpen + s.kind + QString::number(out.values.size()) + kClose;
    out.values.append(text.mid(s.start, s.end - s.start));
    last = s.end;
  }
  out.templateText += QStringView(text).mid(last);
  return out;
}

bool AiAskMasked::sendable() const { return !aiAskSourceProblem(templateText).has_value(); }

bool AiAskMasked::hasWords() const {
  // Markers go first, since their kind letters would otherwise count as words. "⟦A0⟧ / ⟦A1⟧" has
  // no words.
  const QString rest = replaceMatches(marker(), templateText, QString());
  return std::any_of(rest.cbegin(), rest.cend(), [](QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  });
}

// Returns the first problem found, or none. The order matters: the dropped and invented tests look
// at membership alone, so repeats have to be ruled out before them.
std::optional<QString> aiAskTemplateProblem(const QString& templateText, const QString& translation) {
  const QString t = aiAskJsTrim(translation);
  if (t.isEmpty()) return QStringLiteral("empty");
  // A template of 50 units allows a translation of up to 400.
  if (t.size() > 4 * templateText.size() + 200) return QStringLiteral("too long");
  const QStringList mine = markerIds(templateText);
  const QStringList theirs = markerIds(t);
  if (hasRepeat(mine) || hasRepeat(theirs)) return QStringLiteral("a marker repeated");
  // The id includes the kind letter, so ⟦A0⟧ returned as ⟦N0⟧ is reported as A0 dropped.
  for (const QString& id : mine)
    if (!theirs.contains(id)) return QStringLiteral("marker ") + kOpen + id + kClose + QStringLiteral(" dropped");
  for (const QString& id : theirs)
    if (!mine.contains(id)) return QStringLiteral("marker ") + kOpen + id + kClose + QStringLiteral(" invented");
  // Word order may change in translation, so markers of different kinds may pass one another.
  // Within one kind the order must hold: N0 before N2 may not come back as N2 before N0, as either
  // name would still read plausibly in the other's place.
  for (QChar letter : QStringLiteral("ADNCS")) {
    auto ofLetter = [letter](const QStringList& ids) {
      QStringList out;
      for (const QString& id : ids)
        if (id.at(0) == letter) out.append(id);
      return out;
    };
    if (ofLetter(mine) != ofLetter(theirs))
      return QStringLiteral("two ") + kOpen + letter + kClose + QStringLiteral(" markers swapped");
  }
  if (matchTexts(taxWord(), templateText) != matchTexts(taxWord(), t)) return QStringLiteral("a tax word changed");
  // Intact markers are removed first, so their own digits do not count and a bracket still present
  // must belong to a damaged one. Digits of other scripts count as numbers too.
  const QString rest = replaceMatches(marker(), t, QStringLiteral(" "));
  if (anyNumber(rest)) return QStringLiteral("a number outside a marker");
  if (rest.contains(kOpen) || rest.contains(kClose)) return QStringLiteral("a broken marker");
  return std::nullopt;
}

std::optional<QString> aiAskUnmask(const AiAskMasked& masked, const QString& translation) {
  if (aiAskTemplateProblem(masked.templateText, translation)) return std::nullopt;
  // Trimmed the same way as in the check, so the text filled in is the text that was checked.
  const QString t = aiAskJsTrim(translation);
  QString out;
  qsizetype last = 0;
  for (const EcmaMatch& m : marker().matchAll(t)) {
    bool ok = false;
    const qsizetype index = m.groups.at(2)->toLongLong(&ok);
    // The check compares markers with the template, not with the values list, so the index is
    // tested here as well. An index too long for the integer type also ends in none.
    if (!ok || index < 0 || index >= masked.values.size()) return std::nullopt;
    out += QStringView(t).mid(last, m.start - last);
    out += masked.values.at(index);
    last = m.end;
  }
  out += QStringView(t).mid(last);
  return out;
}

std::optional<QString> aiAskScriptProblem(const QString& language, const QString& translation) {
  // Markers and tax words are Latin in any language, so they are taken out before letters are
  // counted.
  const QString rest = replaceMatches(taxWord(), replaceMatches(marker(), translation, QStringLiteral(" ")),
                                      QStringLiteral(" "));
  int latin = 0, devanagari = 0, gujarati = 0;
  for (QChar c : rest) {
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) ++latin;
    else if (u >= 0x0900 && u <= 0x097F) ++devanagari;
    else if (u >= 0x0A80 && u <= 0x0AFF) ++gujarati;
  }
  // Some Latin is tolerated: 12 Devanagari units against 5 Latin pass, 5 against 12 fail, and a
  // tie passes. One Gujarati unit is enough to fail, and so is a text with no Devanagari. The "gu"
  // branch mirrors this; any other language code refuses both scripts.
  if (language == QLatin1String("hi")) {
    if (gujarati > 0 || devanagari == 0 || devanagari < latin) return QStringLiteral("not in Devanagari");
  } else if (language == QLatin1String("gu")) {
    if (devanagari > 0 || gujarati == 0 || gujarati < latin) return QStringLiteral("not in Gujarati script");
  } else if (devanagari > 0 || gujarati > 0) {
    return QStringLiteral("not in English letters");
  }
  return std::nullopt;
}

std::optional<QString> aiAskSourceProblem(const QString& templateText) {
  const QString rest = replaceMatches(marker(), templateText, QStringLiteral(" "));
  if (anyNumber(rest)) return QStringLiteral("a number outside a marker");
  if (rest.contains(kOpen) || rest.contains(kClose)) return QStringLiteral("a broken marker");
  if (looseName().test(rest)) return QStringLiteral("a name outside a marker");
  return std::nullopt;
}

}  // namespace ai_ask
