/*
 * Runs regular expressions written in JavaScript's syntax on PCRE2's 16-bit library. The
 * constructor rewrites the source with translate and compiles the result; execAt does the
 * matching, and exec, matchAll and test are built on it. Syntax that translate does not take ends
 * the program through refuse. The second half is a fixed table of sources, which aiAskPattern
 * compiles on first use and keeps, one object per id shared by its callers.
 */
#include "ai_ask/ai_ask_pattern.h"

// Must stand before the include, as pcre2.h needs the width. With 16, a PCRE2 code unit is a
// QString unit, so offsets pass between the two unchanged.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QtGlobal>
#include <array>
#include <unordered_map>
#include <mutex>
#include <vector>

namespace ai_ask {
namespace {

// JavaScript's white space and line terminators, the meaning of `\s` whatever the unicode flag.
const char16_t kSpaceClass[] =
    u"\\x{09}-\\x{0D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

// qFatal ends the program, so a source has to come from the code itself. Text known only at run
// time goes through ecmaEscape before it becomes part of a source.
[[noreturn]] void refuse(const QString& source, const char* why) {
  qFatal("ai_ask pattern %s: %s", qPrintable(source), why);
}

// JavaScript's case folding without the unicode flag: a unit's single-unit upper case, except that a
// unit beyond ASCII never folds into ASCII. Kept as the groups of units beyond ASCII that fold alike.
const std::unordered_map<char16_t, std::vector<char16_t>>& foldGroups() {
  static const auto groups = [] {
    std::unordered_map<char16_t, std::vector<char16_t>> byCanon;
    // Starts at 128 because ASCII letters are folded by PCRE2 itself under PCRE2_CASELESS.
    for (uint u = 128; u < 0x10000; ++u) {
      const QString up = QString(QChar(char16_t(u))).toUpper();
      // é and É both give É and so share a group. ß gives the two units SS and stays on its own; ſ
      // gives the ASCII letter S, and the next line puts it back to itself.
      char16_t canon = up.size() == 1 ? up.at(0).unicode() : char16_t(u);
      if (canon < 128) canon = char16_t(u);
      byCanon[canon].push_back(char16_t(u));
    }
    // Each member of a group leads to the whole group, itself included. Units that fold with
    // nothing are left out, so a failed lookup means that the unit matches only itself.
    std::unordered_map<char16_t, std::vector<char16_t>> out;
    for (auto& [canon, units] : byCanon)
      if (units.size() > 1)
        for (char16_t u : units) out[u] = units;
    return out;
  }();
  return groups;
}

// é becomes \x{e9}. The braces end the number, so a digit that follows in the pattern cannot be
// read as part of it.
QString unitEscape(char16_t c) { return QStringLiteral("\\x{%1}").arg(uint(c), 0, 16); }

// A literal unit outside a class. Under ignoreCase a unit beyond ASCII becomes the class of every unit that
// folds like it (PCRE2's tables fold ASCII only).
QString literal(char16_t c, bool ignoreCase) {
  if (!ignoreCase || c < 128) return unitEscape(c);
  const auto it = foldGroups().find(c);
  if (it == foldGroups().end()) return unitEscape(c);
  // A class counts as one item, so a quantifier after the letter still applies to all its forms:
  // é+ becomes [\x{c9}\x{e9}]+.
  QString cls = QStringLiteral("[");
  for (char16_t u : it->second) cls += unitEscape(u);
  return cls + u']';
}

bool isHex(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// One pass from left to right, with inClass telling whether i stands between square brackets,
// where most characters lose their special meaning. Each branch leaves i on the last unit it used,
// since the loop itself steps on by one. What has the same meaning in both engines is copied, what
// differs is spelled out, and the rest is refused.
QString translate(const QString& src, EcmaFlags flags) {
  QString out;
  bool inClass = false;
  const qsizetype n = src.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = src.at(i).unicode();
    if (c == u'\\') {
      if (i + 1 >= n) refuse(src, "trailing backslash");
      const char16_t e = src.at(++i).unicode();
      switch (e) {
        case u's':
          // The set is kept without brackets so that it can join a class already open: [\s-]
          // becomes the listed ranges followed by the hyphen. Outside a class it needs brackets of
          // its own.
          out += inClass ? QString::fromUtf16(kSpaceClass) : QStringLiteral("[") + QString::fromUtf16(kSpaceClass) + u']';
          break;
        case u'S':
          // A negated set cannot be added to an open class as a list of ranges.
          if (inClass) refuse(src, "\\S inside a class");
          out += QStringLiteral("[^") + QString::fromUtf16(kSpaceClass) + u']';
          break;
        case u'b':
        case u'B':
          // Inside a class JavaScript reads \b as a backspace, not as a word boundary.
          if (inClass) refuse(src, "\\b inside a class");
          [[fallthrough]];
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u't':
        case u'n':
        case u'r':
        case u'f':
          out += u'\\';
          out += QChar(e);
          break;
        case u'v':
          // PCRE2 reads \v as any vertical white space, JavaScript as the one unit 0B.
          out += QStringLiteral("\\x{0b}");
          break;
        case u'0':
          if (i + 1 < n && src.at(i + 1).isDigit()) refuse(src, "octal escape");
          out += QStringLiteral("\\x{0}");
          break;
        case u'x':
        case u'u': {
          const int len = e == u'x' ? 2 : 4;
          // i stands on the x or u, so the last digit is at i + len and has to lie within the
          // source. For \x41, four units long, that is 1 + 2 = 3, which just fits.
          if (i + len >= n) refuse(src, "short hex escape");
          const QString hex = src.mid(i + 1, len);
          for (QChar h : hex)
            if (!isHex(h)) refuse(src, "bad hex escape");
          i += len;
          const char16_t unit = char16_t(hex.toUInt(nullptr, 16));
          out += inClass ? unitEscape(unit) : literal(unit, flags.ignoreCase);
          break;
        }
        default:
          // A back reference \1 to \9 outside a class; a group that took no part matches the empty text.
          if (!inClass && e >= u'1' && e <= u'9' && !(i + 1 < n && src.at(i + 1).isDigit())) {
            // \1 becomes \g{1}. \10 does not get here: its second digit fails the condition above
            // and it is refused below.
            out += QStringLiteral("\\g{%1}").arg(QChar(e));
            break;
          }
          // Only escaped punctuation and units beyond ASCII are left as plain literals, so \.
          // becomes \x{2e}. A letter such as the p of \p may name a feature in one engine only and
          // is refused.
          if ((e >= u'0' && e <= u'9') || (e < 128 && QChar(e).isLetter())) refuse(src, "unknown escape");
          out += inClass ? unitEscape(e) : literal(e, flags.ignoreCase);
      }
      continue;
    }
    if (inClass) {
      if (c == u']') {
        inClass = false;
        out += u']';
      } else if (c == u'[') {
        // Left bare, a [ followed by a colon could start a POSIX class name such as [:alpha:] in
        // PCRE2; in JavaScript it is an ordinary member.
        out += QStringLiteral("\\[");
      } else if (c >= 128) {
        // PCRE2 would match only the written case of such a letter, and its other forms are not
        // added to the class here.
        if (flags.ignoreCase) refuse(src, "a letter beyond ASCII inside a class under ignoreCase");
        out += unitEscape(c);
      } else {
        out += QChar(c);
      }
      continue;
    }
    switch (c) {
      case u'[':
        inClass = true;
        out += u'[';
        if (i + 1 < n && src.at(i + 1) == u'^') {
          out += u'^';
          ++i;
        }
        // JavaScript allows [] and [^], but PCRE2 takes a ] in first place as a member and would
        // read on for another one to close the class.
        if (i + 1 < n && src.at(i + 1) == u']') refuse(src, "empty class");
        break;
      case u'.':
        // Both forms are written out because PCRE2's own dot stops at its configured newline,
        // while JavaScript's stops at these four units. The dotAll range covers every 16-bit unit.
        out += flags.dotAll ? QStringLiteral("[\\x{0}-\\x{ffff}]") : QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
        break;
      case u'(':
        out += u'(';
        if (i + 1 < n && src.at(i + 1) == u'?') {
          // Look-behind, (?<= and (?<!, is taken as written; a named group is not.
          if (i + 3 < n && src.at(i + 2) == u'<' && (src.at(i + 3) == u'=' || src.at(i + 3) == u'!')) {
            out += QStringLiteral("?<");
            out += src.at(i + 3);
            i += 3;
            break;
          }
          if (i + 2 >= n || (src.at(i + 2) != u':' && src.at(i + 2) != u'=' && src.at(i + 2) != u'!'))
            refuse(src, "group kind");
          out += u'?';
          out += src.at(i + 2);
          i += 2;
        }
        break;
      case u'{': {
        // A bounded quantifier ({n}, {n,}, {n,m}) goes through whole; its comma is no literal.
        qsizetype j = i + 1;
        while (j < n && src.at(j).isDigit()) ++j;
        // {2,5} is copied whole and i moves to its closing brace. {,3} has no lower bound, so only
        // the brace goes out here and the main loop takes the rest, with the comma escaped as a
        // literal.
        const bool hasMin = j > i + 1;
        if (hasMin && j < n && src.at(j) == u',') {
          ++j;
          while (j < n && src.at(j).isDigit()) ++j;
        }
        if (hasMin && j < n && src.at(j) == u'}') {
          out += src.mid(i, j - i + 1);
          i = j;
        } else {
          out += QChar(c);
        }
        break;
      }
      case u'^': case u'$': case u'|': case u')': case u'*': case u'+': case u'?': case u'}':
        out += QChar(c);
        break;
      default:
        // ASCII punctuation with no case above, such as a lone ] or #, goes out as a hex escape,
        // so PCRE2 cannot give it a meaning of its own.
        if (c < 128 && (QChar(c).isLetterOrNumber() || c == u' ')) out += QChar(c);
        else out += literal(c, flags.ignoreCase);
    }
  }
  if (inClass) refuse(src, "open class");
  return out;
}

}  // namespace

// Owns the compiled pattern, so it must not be copied. pcre2_code_free_16 accepts null, which is
// what code holds until the compile has succeeded.
struct EcmaRegex::Code {
  pcre2_code_16* code = nullptr;
  ~Code() { pcre2_code_free_16(code); }
};

EcmaRegex::EcmaRegex(const QString& source, EcmaFlags flags) : source_(source), flags_(flags), code_(new Code) {
  const QString engine = translate(source, flags);
  // DOLLAR_ENDONLY keeps $ at the very end; without it $ would also match before a final line
  // break. MATCH_UNSET_BACKREF lets a back reference to an unused group match empty text, as in
  // JavaScript. The NEVER options keep the pattern working on single 16-bit units, with \w, \d and
  // \b limited to the character tables.
  uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
  if (flags.ignoreCase) options |= PCRE2_CASELESS;
  int err = 0;
  PCRE2_SIZE at = 0;
  code_->code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(engine.utf16()), PCRE2_SIZE(engine.size()), options,
                                 &err, &at, nullptr);
  if (!code_->code) refuse(source, "does not compile");
  pcre2_jit_compile_16(code_->code, PCRE2_JIT_COMPLETE);  // interpreted when JIT is unavailable
}

EcmaRegex::~EcmaRegex() = default;

// Finds the first match that starts at from or later. Positions count UTF-16 units from the start
// of the subject, not from from.
std::optional<EcmaMatch> EcmaRegex::execAt(const QString& subject, qsizetype from) const {
  // from may equal the size, since a pattern such as $ can still match the empty text at the end.
  if (from < 0 || from > subject.size()) return std::nullopt;
  pcre2_match_data_16* md = pcre2_match_data_create_from_pattern_16(code_->code, nullptr);
  // The whole subject is passed with an offset, not a cut copy, so that \b and look-behind still
  // see the text before from and ^ matches only at position 0.
  const int rc = pcre2_match_16(code_->code, reinterpret_cast<PCRE2_SPTR16>(subject.utf16()),
                                PCRE2_SIZE(subject.size()), PCRE2_SIZE(from), 0, md, nullptr);
  if (rc <= 0) {  // no match, or the engine gave up (its limits): no match either way
    pcre2_match_data_free_16(md);
    return std::nullopt;
  }
  uint32_t groups = 0;
  pcre2_pattern_info_16(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md);
  EcmaMatch m;
  m.start = qsizetype(ov[0]);
  m.end = qsizetype(ov[1]);
  // rc is one more than the highest group that took part. With three groups of which only the
  // first matched, rc is 2 and groups 2 and 3 become nullopt. The list thus always has groups + 1
  // entries, with the whole match first, and a group that matched empty text differs from one that
  // took no part.
  for (uint32_t g = 0; g <= groups; ++g) {
    if (int(g) < rc && ov[2 * g] != PCRE2_UNSET)
      m.groups.append(subject.mid(qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1] - ov[2 * g])));
    else
      m.groups.append(std::nullopt);
  }
  pcre2_match_data_free_16(md);
  return m;
}

std::optional<QList<std::optional<QString>>> EcmaRegex::exec(const QString& subject) const {
  auto m = execAt(subject, 0);
  if (!m) return std::nullopt;
  return std::move(m->groups);
}

// Matches come in order and do not overlap, each search starting where the last match ended: the
// word run pattern on "a-bc" gives 0 to 1, then 2 to 4.
QList<EcmaMatch> EcmaRegex::matchAll(const QString& subject) const {
  QList<EcmaMatch> out;
  qsizetype at = 0;
  while (auto m = execAt(subject, at)) {
    // An empty match moves one unit on, or the same place would be found for ever. After an empty
    // match at the end, at is one past the size, execAt gives nullopt and the loop stops. This is
    // read before m is moved from.
    at = m->end == m->start ? m->end + 1 : m->end;
    out.append(std::move(*m));
  }
  return out;
}

bool EcmaRegex::test(const QString& subject) const { return exec(subject).has_value(); }

// Makes text match as itself inside a source: "A/C (1)" becomes "A\/C \(1\)". Letters and digits
// must stay without a backslash, since translate would give them another meaning or refuse them.
QString ecmaEscape(const QString& text) {
  static const QString special = QStringLiteral("\\^$.*+?()[]{}|/-");
  QString out;
  out.reserve(text.size() * 2);
  for (QChar c : text) {
    if (special.contains(c)) out += u'\\';
    out += c;
  }
  return out;
}

namespace {

// Each source in the table below expects text in a certain state. The negation words, for
// instance, are spelled "isn t" and "don t", so they match only where the apostrophe has already
// become a space.
constexpr EcmaFlags kCase{};
constexpr EcmaFlags kNoCase{true, false};

// Sources exactly as JavaScript reads them.
const std::array<AiAskPatternInfo, size_t(AiAskPatternId::Count_)> kPatterns{{
    {"payment word", u"\\b(?:pay|pays|paid|paying|payment|payments|collections?|collecting|settling|settle)\\b", kCase},
    {"faster", u"\\b(?:faster|fastest|quicker|quickly|earlier|sooner|improving|improved|improvement)\\b", kCase},
    {"faster phrase", u"\\b(?:fewer days|less time|shorter time)\\b", kCase},
    {"slower", u"\\b(?:slower|slowest|slowly|longer|worsening|worsened|deteriorating|delayed)\\b", kCase},
    {"slower phrase", u"\\b(?:more time|more days)\\b", kCase},
    {"speed", u"\\b(?:speed|pace)\\b", kCase},
    {"customers", u"\\b(?:which|who|whose|anyone|everyone|someone|customers|clients|debtors|parties|all|list)\\b", kCase},
    {"each customer", u"\\b(?:(?:any|every|some|each) (?:customer|client|debtor|party))\\b", kCase},
    {"one customer", u"\\b(?:this customer|that customer|a customer|the customer|named customer)\\b", kCase},
    {"one customer verb", u"\\b(?:is|does|has|for|of)\\b", kCase},
    {"negation", u"\\b(?:not|never|no|isn t|aren t|don t|doesn t|without|except|exclude)\\b", kCase},
    {"extreme or softened", u"\\b(?:fastest|slowest|less slowly|less quickly|less slow|less fast)\\b", kCase},
    {"trailing question marks", u"[?]+$", kCase},
    {"typed name by verb",
     u"^(?:(?:is|does|has)\\s+)?(.+?)\\s+(?:paying|pays?|paid)\\s+(?:faster|slower|more quickly|more slowly|sooner)",
     kNoCase},
    {"typed name by speed of", u"^payment (?:speed|pace) (?:of|for)\\s+(.+)$", kNoCase},
    {"not a name",
     u"\\b(which|who|whose|any|every|each|some|anyone|everyone|someone|this|that|customer|customers|clients|debtors|"
     u"parties|all|list|we|they|people)\\b",
     kNoCase},
    {"needs customer choice", u"^(?:is )?this customer paying (?:faster or slower|slower or faster|faster|slower)$", kCase},
    {"customers local phrase",
     u"^(?:(?:please )?(?:show me |show |list |tell me )?)(?:(?:which |what )?(?:customers?|clients?|debtors?|parties)"
     u"(?: are)? |who(?: is)? )(?:(?:are )?(?:paying|pay) (?:faster or slower|slower or faster|faster|slower|more "
     u"quickly|more slowly|sooner|earlier|quicker|taking fewer days to pay|taking more days to pay)(?: than before| "
     u"now)?|(?:are )?taking (?:fewer|more) days to pay|(?:payment speed|payment pace) (?:improved|worsened))$",
     kCase},
    {"compound stock question", u"\\b(?:and|or|also|plus)\\b|;", kNoCase},
    {"closing date tail",
     u"^(?:as (?:on|of)|on|at|today\\b|yesterday\\b|this (?:month|quarter|year|fy)\\b|last (?:month|quarter|year|fy)\\b)",
     kCase},
    {"item closing other",
     u"\\b(?:godowns?|stock\\s+groups?|batches|batch|compare|versus)\\b|\\band\\s+(?:sales|purchases?|profit|margin|"
     u"receipts?|payments?|show|how|who|compare)\\b",
     kNoCase},
    {"profit why", u"\\b(why|reason|reasons|drivers|drove|explain)\\b", kCase},
    {"profit entity", u"\\b(item|customer|supplier|ledger|voucher|cash|bank)\\b", kCase},
    {"profit comparison", u"\\b(compare|comparison|compared|versus|vs|against)\\b", kCase},
    {"profit percentage", u"\\b(margin|margins|percentage|percent)\\b", kCase},
    {"cash scope",
     u"\\b(cash (expenses?|expenditure|payments?|paid|purchases?|only|in hand|book)|(in|by|through|via|from) "
     u"cash|(paid|spent|expenses?|payments?) in cash)\\b",
     kCase},
    {"bank scope",
     u"\\b(bank (expenses?|payments?|paid|only)|(by|through|via|from) (the )?bank|(paid|spent|payments?) "
     u"(by|through|from) (the )?bank)\\b",
     kCase},
    {"expense word", u"\\b(expenses?|exps)\\b", kNoCase},
    {"expense rise", u"\\b(increased?|increases|rose|went up|gone up)\\b", kNoCase},
    {"expense not a rise", u"\\b(sales|profit|percentage|percent|not|never|didn.t|decreased?|fell|down)\\b|%", kNoCase},
    {"expense count",
     u"\\b(?:top\\s+)?(\\d+|one|two|three|four|five|six|seven|eight|nine|ten)\\s+(?:biggest\\s+|largest\\s+)?(?:"
     u"expenses?|exps)\\b",
     kNoCase},
    {"as on date", u"\\bas[\\s-]+(?:on|of)\\s+(\\d{4})[-/]?(\\d{2})[-/]?(\\d{2})\\b", kCase},
    {"as on day month", u"\\bas[\\s-]+(?:on|of)\\s+(\\d{1,2})\\s+(jan|january|feb|february|mar|march|apr|april|may|jun|june|jul|july|aug|august|sep|sept|september|oct|october|nov|november|dec|december)\\s+(\\d{4})\\b", kCase},
    {"last n days", u"\\b(last|past|previous)\\s+(\\d{1,3})\\s+days?\\b", kCase},
    {"month", u"\\b(jan|january|feb|february|mar|march|apr|april|may|jun|june|jul|july|aug|august|sep|sept|september|oct|october|nov|november|dec|december)\\s*'?(\\d{4}|\\d{2})\\b", kCase},
    {"last fy", u"\\b(last|previous|pichhle|pichle|gaya)\\s+(financial\\s+year|fy|year|saal|varsh)\\b", kCase},
    {"this fy", u"\\b(this|current|is)\\s+(financial\\s+year|fy|year|saal|varsh)\\b", kCase},
    {"last quarter", u"\\b(last|previous)\\s+quarter\\b", kCase},
    {"this quarter", u"\\b(this|current)\\s+quarter\\b", kCase},
    {"last month", u"\\b(last|previous|pichhle|pichle|gaya)\\s+(month|mahine|mahina)\\b", kCase},
    {"this month", u"\\b(this|current|is)\\s+(month|mahine|mahina)\\b", kCase},
    {"last week", u"\\b(last|previous)\\s+week\\b", kCase},
    {"this week", u"\\b(this|current)\\s+week\\b", kCase},
    {"yesterday", u"\\byesterday\\b|\\bkal\\b", kCase},
    {"today", u"\\btoday\\b|\\baaj\\b", kCase},
    {"rows", u"\\b(top|highest|best|max|maximum|bottom|lowest|least|worst|min|minimum)\\s+(\\d{1,3})\\b", kCase},
    {"lowest", u"\\b(bottom|lowest|least|worst|min|minimum)\\b", kCase},
    {"highest", u"\\b(top|highest|best|max|maximum|most|biggest|largest)\\b", kCase},
    {"typed word", u"[A-Za-z0-9][A-Za-z0-9'&./-]*", kCase},
    {"dangling preposition", u"\\s+(?:in|during|from|for)\\s*$", kNoCase},
    {"as on", u"\\bas[\\s-]+(?:on|of)\\b", kNoCase},
    {"name placeholder", u"<[a-z_]+>", kCase},
    {"name cue", u"([a-z]+)\\s+<([a-z_]+)>", kCase},
    {"what's", u"^what(?:'|\u2019)?s\\b", kNoCase},
    {"all parties", u"^(?:all|every|each|total)\\s+(?:customers?|suppliers?|creditors?|debtors?|parties|ledgers?)\\b", kNoCase},
    {"loose range", u"\\bfrom\\b.*\\bto\\b", kNoCase},
    {"explicit range", u"\\bfrom\\s+(?:\\d{1,4}\\b|(?:jan|january|feb|february|mar|march|apr|april|may|jun|june|jul|july|aug|august|sep|sept|september|oct|october|nov|november|dec|december)\\s+\\d{4}\\b).*\\bto\\s+(?:\\d{1,4}\\b|(?:jan|january|feb|february|mar|march|apr|april|may|jun|june|jul|july|aug|august|sep|sept|september|oct|october|nov|november|dec|december)\\s+\\d{4}\\b)", kNoCase},
    {"ledger span", u"\\bledger\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"customer span", u"\\bcustomer\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"item span", u"\\b(?:stock\\s+)?item\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"group span", u"\\bledger\\s+group\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"stock group span", u"\\bstock\\s+group\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"godown span", u"\\bgodown\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"sales bill span", u"\\b(?:sales\\s+)?(?:bill|invoice)\\s+(.+?)(?=\\s+(?:did\\s+we|do\\s+we|have\\s+we|has\\s+been|and\\s+who|during\\s+this|in\\s+this)\\b|,\\s*(?:and|who)\\b|[?]?$)", kNoCase},
    {"span trailing marks", u"[,?]+$", kCase},
    {"span not a name", u"^(?:all|every|each|total|this|that|the)$", kNoCase},
    {"word run", u"[A-Za-z0-9]+", kCase},
}};

}  // namespace

// The id is used as a position, so the rows must stand in the order of AiAskPatternId. The array's
// size rejects a row too many but not two rows exchanged. Count_ itself is not a valid id.
const AiAskPatternInfo& aiAskPatternInfo(AiAskPatternId id) { return kPatterns[size_t(id)]; }

// The returned reference stays valid while the program runs, so callers may keep it.
const EcmaRegex& aiAskPattern(AiAskPatternId id) {
  static std::array<std::unique_ptr<EcmaRegex>, size_t(AiAskPatternId::Count_)> compiled;
  static std::array<std::once_flag, size_t(AiAskPatternId::Count_)> once;
  const size_t i = size_t(id);
  // Each id has its own flag: threads that ask for the same pattern wait for one compile, while
  // other patterns are not held up. A source that translate refuses therefore shows itself only
  // when its id is first used.
  std::call_once(once[i], [i] {
    compiled[i] = std::make_unique<EcmaRegex>(QString::fromUtf16(kPatterns[i].source), kPatterns[i].flags);
  });
  return *compiled[i];
}

}  // namespace ai_ask
