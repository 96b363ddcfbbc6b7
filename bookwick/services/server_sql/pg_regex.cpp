/*
 * Translates PostgreSQL regular expressions to PCRE2's syntax, runs them on UTF-16 text, matches
 * LIKE patterns, and refuses input where the answer could differ from PostgreSQL's. A regex call
 * returns null for a null argument, checks that pattern and subject are ASCII, takes the compiled
 * pattern from a cache and searches; substring and replace then confirm the match's extent with a
 * second matcher. LIKE goes through its own cache to a prepared matcher. The caches and PCRE2
 * scratch data belong to the calling thread, and a cached pattern's reference lasts only until its
 * cache is cleared.
 */
#include "services/server_sql/pg_regex.h"

#include "services/server_sql/pg_semantics.h"

// Must come before the include. Width 16 matches QString's code units, so subjects go to the
// engine unconverted and match offsets are QString indexes.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>

#include <cstring>
#include <string.h>
#include <unordered_map>

namespace {

// A statement may feed a new pattern per row; past this many the worker starts its caches afresh.
constexpr std::size_t kRxCacheLimit = 4096;
// Reaching a limit makes the matcher return a negative code, which find and checkExtent turn into
// a refusal instead of letting a backtracking pattern run on.
constexpr uint32_t kRxMatchLimit = 5'000'000;
constexpr uint32_t kRxDepthLimit = 20'000;

// One per thread. Each search overwrites the shared match data, so find copies the spans out
// before it returns.
struct RxWorkerState {
  std::unordered_map<QString, std::unique_ptr<PgRegex>> re;
  std::unordered_map<QString, std::unique_ptr<PgPreparedLike>> like;
  pcre2_match_context_16* mctx = nullptr;
  pcre2_jit_stack_16* jitStack = nullptr;
  pcre2_match_data_16* data = nullptr;
  // Scratch space for the DFA matcher in checkExtent. A pattern that needs more gets a negative
  // code and is refused.
  std::vector<int> dfaWorkspace = std::vector<int>(4000);

  RxWorkerState() {
    mctx = pcre2_match_context_create_16(nullptr);
    pcre2_set_match_limit_16(mctx, kRxMatchLimit);
    pcre2_set_depth_limit_16(mctx, kRxDepthLimit);
    // Grows from 32 KiB to at most 1 MiB. If creation fails, nothing is assigned and JIT code
    // falls back to PCRE2's default stack.
    jitStack = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
    if (jitStack) pcre2_jit_stack_assign_16(mctx, nullptr, jitStack);
    // Room for 32 pairs: the whole match and 31 groups. find allocates its own block for patterns
    // with more.
    data = pcre2_match_data_create_16(32, nullptr);
  }
  // The free functions do nothing on null, so a JIT stack that could not be created needs no
  // special case.
  ~RxWorkerState() {
    re.clear();
    like.clear();
    pcre2_match_data_free_16(data);
    pcre2_jit_stack_free_16(jitStack);
    pcre2_match_context_free_16(mctx);
  }
};

// Being thread_local, the state needs no lock, but a cache cleared on one thread leaves the other
// threads' caches as they were.
RxWorkerState& rxState() {
  thread_local RxWorkerState state;
  return state;
}

[[noreturn]] void rxRefuse(const char* s) { PgSemantics::refuse(QString::fromUtf8(s)); }

const char* const kRxExtent = "a regular expression whose match could differ from PostgreSQL's";
const char* const kRxConstruct = "a regex construct the device does not read";

bool rxAsciiPattern(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 127) return false;
  return true;
}

// U+FFFD passes here but not in rxAsciiPattern: a regex pattern holding it is refused, while a
// subject, a replacement or an ILIKE pattern is not.
bool rxAsciiText(const QString& s) {
  for (QChar c : s)
    if (c.unicode() > 127 && c.unicode() != 0xFFFD) return false;
  return true;
}

// Callers test for null first; values that are not strings are matched by their pgValueText form.
QString rxText(const PgValue& v) {
  if (const auto* s = std::get_if<QString>(&v)) return *s;
  return pgValueText(v);
}

// The flags record traits that can make PCRE2 pick another match or capture than PostgreSQL. They
// refuse nothing by themselves: the substring and replace calls decide, and a plain yes-or-no
// match ignores them.
struct RxTranslation {
  QString engine;
  bool alternation = false;
  bool lazy = false;
  bool quantifiedGroup = false;
};

// The text is pasted inside a bracket without further escaping, so it carries its own backslashes.
// Null means an unknown name, which rxBracket refuses.
const char* rxClass(const QString& name) {
  static const std::pair<const char*, const char*> classes[] = {
      {"alpha", "a-zA-Z"}, {"digit", "0-9"},        {"alnum", "a-zA-Z0-9"},
      {"upper", "A-Z"},    {"lower", "a-z"},        {"space", " \\t\\n\\r\\f\\x0b"},
      {"blank", " \\t"},   {"xdigit", "0-9a-fA-F"}, {"punct", "!-\\/:-@\\[-`{-~"}};
  for (const auto& [n, chars] : classes)
    if (name == QLatin1String(n)) return chars;
  return nullptr;
}

// A literal code unit in the engine's syntax.
QString rxLiteral(char16_t u) {
  if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) return QString(QChar(u));
  // A backslash before ASCII punctuation is a literal in PCRE2, but before a letter or digit it
  // could start an escape, so those go out bare above. '.' becomes \. and a newline becomes \x{a}.
  if (u >= 0x20 && u < 0x7F) return QStringLiteral("\\") + QChar(u);
  return QStringLiteral("\\x{%1}").arg(unsigned(u), 0, 16);
}

[[noreturn]] void rxInvalidRange() {
  // Fails as PostgreSQL fails the pattern, not as a refusal.
  throw VelmoraError(QStringLiteral("invalid regular expression: invalid character range"));
}

// One bracket expression from p[i] == '[' to its ']', in the engine's syntax; i ends past the ']'.
// Ranges are read as PostgreSQL reads them: an end before its start, a class at either end of a range
// and a range chained onto another ("a-c-e") are invalid patterns.
void rxBracket(const QString& p, qsizetype& i, QString& out) {
  const qsizetype n = p.size();
  out += u'[';
  ++i;
  if (i < n && p[i] == u'^') out += u'^', ++i;
  bool first = true;
  bool afterRange = false;
  // An element: a class (0) or one code unit.
  const auto element = [&](char16_t& unit) -> bool {
    const char16_t b = p[i].unicode();
    // A class writes its characters to `out` at once and returns false with `i` past the ':]'. A
    // single unit is only handed back, because the caller must first see whether it starts a
    // range.
    if (b == '[' && i + 1 < n && p[i + 1] == u':') {
      const qsizetype end = p.indexOf(QLatin1String(":]"), i + 2);
      if (end < 0) rxRefuse("an unclosed [: class");
      const QString name = p.mid(i + 2, end - i - 2);
      const char* chars = rxClass(name);
      if (!chars) PgSemantics::refuse(QStringLiteral("class [:") + name + QStringLiteral(":]"));
      out += QLatin1String(chars);
      i = end + 2;
      return false;
    }
    if (b == '[' && i + 1 < n && (p[i + 1] == u'.' || p[i + 1] == u'=')) rxRefuse("a collating element in brackets");
    if (b == '\\') rxRefuse("an escape inside brackets");
    unit = b;
    ++i;
    return true;
  };
  const auto literal = [&](char16_t u) {
    // These are the units with a meaning inside a PCRE2 bracket. PostgreSQL's literal '[' or a
    // closing '-' must not regain one there.
    if (u == '[' || u == ']' || u == '-' || u == '^' || u == '\\')
      out += u'\\', out += QChar(u);
    else if (u < 0x20 || u > 0x7E)
      out += rxLiteral(u);
    else
      out += QChar(u);
  };
  for (;;) {
    if (i >= n) rxRefuse("an unclosed bracket");
    // A ']' right after '[' or '[^' is a literal, so "[]a]" holds ']' and 'a' and comes out as
    // "[\]a]".
    if (p[i] == u']' && !first) {
      out += u']';
      ++i;
      return;
    }
    // A '-' that does not close the bracket may not follow a range.
    const bool dashInside = p[i] == u'-' && !first && i + 1 < n && p[i + 1] != u']';
    // In "[a-c-e]" the second '-' follows the finished range a-c and fails here. In "[a-c-]" it
    // stands before the ']' and is taken as a literal.
    if (afterRange && dashInside) rxInvalidRange();
    first = false;
    afterRange = false;
    char16_t lo = 0;
    const bool isUnit = element(lo);
    // `i` is already past the first element here. A '-' directly before ']' makes no range, so
    // "[a-]" holds 'a' and '-'.
    const bool range = i + 1 < n && p[i] == u'-' && p[i + 1] != u']';
    if (!range) {
      // A class has already been written by `element`; only a single unit still has to go out.
      if (isUnit) literal(lo);
      continue;
    }
    if (!isUnit) rxInvalidRange();
    ++i;  // the '-'
    char16_t hi = 0;
    const qsizetype mark = out.size();
    if (!element(hi)) rxInvalidRange();
    out.truncate(mark);
    // Equal ends are fine, so "[a-a]" passes while "[z-a]" is invalid.
    if (hi < lo) rxInvalidRange();
    literal(lo);
    out += u'-';
    literal(hi);
    afterRange = true;
  }
}

// Reads the pattern once from left to right, and copies, rewrites or refuses each construct. For
// example, \mcat\M becomes \b(?=\w)cat\b(?<=\w). It tracks groups only as far as the flags and
// capture numbering need; unbalanced parentheses are left for PCRE2 to reject.
RxTranslation rxTranslate(const QString& p) {
  // Embedded options lead the pattern: "(?" not followed by a group kind; groups are read below.
  const bool group = p.startsWith(QLatin1String("(?:")) || p.startsWith(QLatin1String("(?=")) ||
                     p.startsWith(QLatin1String("(?!")) || p.startsWith(QLatin1String("(?<"));
  if (p.startsWith(QLatin1String("***")) || (p.startsWith(QLatin1String("(?")) && !group))
    rxRefuse("a regex director or embedded option");
  RxTranslation t;
  QString& out = t.engine;
  enum class Group { Capture, Plain, Look };
  struct Open {
    Group kind;
    bool quantified = false;         // holds a quantifier somewhere inside
    bool captureQuantified = false;  // holds a capture group that holds a quantifier, at any depth
  };
  std::vector<Open> groups;
  int lookDepth = 0;
  // What may follow: a quantifier after an atom, a lazy mark after a quantifier.
  bool canQuantify = false, canLazy = false, lastWasGroup = false;
  const auto atom = [&](bool group = false) {
    canQuantify = true;
    canLazy = false;
    lastWasGroup = group;
  };
  // Used after anchors, word boundaries, lookarounds, '(' and '|'. A quantifier there has nothing
  // to repeat, so "^*" is refused.
  const auto constraint = [&] { canQuantify = canLazy = lastWasGroup = false; };
  // A capture group that repeats something, repeated itself or inside any repeated group, may capture
  // differently in PostgreSQL.
  bool lastGroupCaptureQuantified = false, lastGroupWasCapture = false;
  const auto quantifier = [&] {
    if (!canQuantify) rxRefuse(kRxConstruct);
    // In "(a+)+" the inner '+' marks the open group, its ')' carries the mark out, and the outer
    // '+' sets the flag. "(a+)b" and "(a)+" leave it unset.
    if (lastWasGroup && lastGroupCaptureQuantified) t.quantifiedGroup = true;
    // A repeated capture group makes any group around it hold a varying capture.
    if (lastWasGroup && lastGroupWasCapture && !groups.empty()) groups.back().captureQuantified = true;
    // Every open group encloses this quantifier, not just the innermost one.
    for (Open& g : groups) g.quantified = true;
    canQuantify = false;
    canLazy = true;
    lastWasGroup = false;
  };
  const qsizetype n = p.size();
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = p[i].unicode();
    if (c == '[') {
      rxBracket(p, i, out);
      atom();
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= n) rxRefuse("a trailing backslash");
      const char16_t d = p[i + 1].unicode();
      i += 2;
      switch (d) {
        // PCRE2's \b holds at both ends of a word, so a lookahead narrows it to the start here,
        // and a lookbehind narrows it to the end for \M.
        case 'm':
          out += QStringLiteral("\\b(?=\\w)");
          constraint();
          continue;
        case 'M':
          out += QStringLiteral("\\b(?<=\\w)");
          constraint();
          continue;
        case 'y':
          out += QStringLiteral("\\b");
          constraint();
          continue;
        case 'Y':
          out += QStringLiteral("\\B");
          constraint();
          continue;
        case 'd':
        case 'D':
        case 's':
        case 'S':
        case 'w':
        case 'W':
        case 'n':
        case 't':
        case 'r':
          out += u'\\';
          out += QChar(d);
          atom();
          continue;
        // PostgreSQL reads \b as a backspace and \B as a backslash, where PCRE2 would read
        // word-boundary tests, so neither may be copied through.
        case 'b':
          out += QStringLiteral("\\x08");
          atom();
          continue;
        case 'B':
          out += QStringLiteral("\\\\");
          atom();
          continue;
        case 'a':
          out += QStringLiteral("\\x07");
          atom();
          continue;
        case 'f':
          out += QStringLiteral("\\f");
          atom();
          continue;
        // Written as a code because PCRE2's own \v matches a whole set of vertical space
        // characters, not just the vertical tab.
        case 'v':
          out += QStringLiteral("\\x0b");
          atom();
          continue;
        default:
          break;
      }
      // Any letter or digit not handled above is refused, since PCRE2 might give it another
      // meaning. Back references such as \1 end here, as do \A, \Z and \x.
      if ((d >= '0' && d <= '9') || (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))
        PgSemantics::refuse(QStringLiteral("regex escape \\") + QChar(d));
      out += rxLiteral(d);
      atom();
      continue;
    }
    if (c == '(') {
      if (i + 1 < n && p[i + 1] == u'?') {
        static const char* const allowed[] = {"(?:", "(?=", "(?!", "(?<=", "(?<!"};
        const char* hit = nullptr;
        for (const char* a : allowed)
          if (QStringView(p).mid(i).startsWith(QLatin1String(a))) hit = a;
        // A named group such as "(?<name>" has no entry in the list and ends here, as does an
        // option in the middle of a pattern.
        if (!hit) rxRefuse("a regex director or embedded option");
        const bool look = hit[2] != ':';
        groups.push_back({look ? Group::Look : Group::Plain});
        if (look) ++lookDepth;
        out += QLatin1String(hit);
        i += qsizetype(strlen(hit));
      } else {
        // PCRE2 reads "(*" as the start of a control verb, so it must not reach the engine.
        if (i + 1 < n && p[i + 1] == u'*') rxRefuse(kRxConstruct);
        // Parentheses inside a lookaround never capture in PostgreSQL.
        const bool capture = lookDepth == 0;
        // Making these plain keeps the group numbers aligned: "(?=(a))(b)" becomes "(?=(?:a))(b)",
        // where group 1 is the b.
        groups.push_back({capture ? Group::Capture : Group::Plain});
        out += capture ? QStringLiteral("(") : QStringLiteral("(?:");
        ++i;
      }
      constraint();
      continue;
    }
    if (c == ')') {
      out += u')';
      ++i;
      // With no group open, the ')' has still been copied, and PCRE2 then fails the pattern as
      // invalid.
      if (groups.empty()) {
        atom();
        continue;
      }
      const Open g = groups.back();
      groups.pop_back();
      lastGroupWasCapture = g.kind == Group::Capture;
      // The mark passes outward through plain groups too, so in "(?:(a+))+" the outer '+' still
      // learns that a varying capture lies inside.
      lastGroupCaptureQuantified = g.captureQuantified || (g.kind == Group::Capture && g.quantified);
      if (!groups.empty() && lastGroupCaptureQuantified) groups.back().captureQuantified = true;
      if (g.kind == Group::Look) {
        --lookDepth;
        constraint();  // a quantified lookaround is an error in PostgreSQL
      } else {
        atom(true);
      }
      continue;
    }
    if (c == '*' || c == '+' || c == '?') {
      // Only a '?' directly after a quantifier is a lazy mark. "a+?" is lazy, and a further '?'
      // finds nothing to quantify and is refused.
      if (c == '?' && canLazy) {
        t.lazy = true;
        canLazy = false;
        out += u'?';
        ++i;
        continue;
      }
      quantifier();
      out += QChar(c);
      ++i;
      continue;
    }
    if (c == '{') {
      // Only a well-formed bound within PostgreSQL's limit of 255.
      qsizetype j = i + 1;
      // For "{2,5}" the comma moves 2 into `lo` and the end leaves 5 in `hi`. "{3}" sets only
      // `lo`, and "{2,}" leaves `hi` at -1, meaning no upper limit.
      int lo = -1, hi = -1;
      bool comma = false;
      int cur = -1;
      bool ok = true;
      for (; j < n && p[j] != u'}'; ++j) {
        const char16_t b = p[j].unicode();
        if (b >= '0' && b <= '9') {
          // Stop counting past the limit: the bound is refused anyway.
          if (cur <= 255) cur = (cur < 0 ? 0 : cur) * 10 + (b - '0');
          if (cur > 255) ok = false;
        } else if (b == ',' && !comma) {
          comma = true;
          lo = cur;
          cur = -1;
        } else {
          ok = false;
          break;
        }
      }
      if (j >= n || !ok) rxRefuse(kRxConstruct);
      if (comma)
        hi = cur;
      else
        lo = cur;
      // Refuses a bound without a lower number, such as "{}" or "{,5}", and one whose ends are
      // reversed, such as "{5,2}".
      if (lo < 0 || (comma && hi >= 0 && hi < lo)) rxRefuse(kRxConstruct);
      quantifier();
      out += p.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (c == '|') {
      // PCRE2 takes the first branch that fits, PostgreSQL the longest match: "a|ab" on "ab" gives
      // "a" in one and "ab" in the other.
      t.alternation = true;
      out += u'|';
      ++i;
      constraint();
      continue;
    }
    if (c == '^' || c == '$') {
      out += QChar(c);
      ++i;
      constraint();
      continue;
    }
    if (c == '.') {
      out += u'.';
      ++i;
      atom();
      continue;
    }
    out += rxLiteral(c);
    ++i;
    atom();
  }
  return t;
}

void rxCheckPattern(const QString& pattern, const char* refusal) {
  if (!rxAsciiPattern(pattern)) rxRefuse(refusal);
}

// The reference stays good until the cache is cleared, either by beginWorkerRun or by a later call
// here that finds the cache full. Don't hold it across another lookup.
const PgRegex& rxCached(const QString& pattern, bool insensitive) {
  RxWorkerState& st = rxState();
  // The leading letter keeps the case-sensitive and case-insensitive forms of one pattern apart.
  const QString key = (insensitive ? QStringLiteral("i") : QStringLiteral("c")) + pattern;
  auto it = st.re.find(key);
  if (it != st.re.end()) return *it->second;
  if (st.re.size() >= kRxCacheLimit) st.re.clear();
  // A pattern that is refused or invalid throws here, before the insertion, so failures are not
  // cached and fail again on each use.
  auto compiled = PgRegex::compile(pattern, insensitive);
  return *st.re.emplace(key, std::move(compiled)).first->second;
}

const PgPreparedLike& likeCached(const QString& pattern, const QString& escape, bool insensitive) {
  RxWorkerState& st = rxState();
  // The NUL marks where the escape ends. Without it, escape "a" with pattern "b" and an empty
  // escape with pattern "ab" would share a key.
  const QString key = (insensitive ? QStringLiteral("i") : QStringLiteral("c")) + escape + QChar(0) + pattern;
  auto it = st.like.find(key);
  if (it != st.like.end()) return *it->second;
  if (st.like.size() >= kRxCacheLimit) st.like.clear();
  auto m = std::make_unique<PgPreparedLike>(pattern, escape, insensitive);
  return *st.like.emplace(key, std::move(m)).first->second;
}

}  // namespace

PgRegex::~PgRegex() { pcre2_code_free_16(static_cast<pcre2_code_16*>(code_)); }

// Fails in two ways: rxTranslate refuses constructs it cannot carry over, and a pattern PCRE2
// rejects raises an invalid-pattern error.
std::unique_ptr<PgRegex> PgRegex::compile(const QString& pattern, bool insensitive) {
  const RxTranslation t = rxTranslate(pattern);
  // DOTALL lets '.' match a newline, and DOLLAR_ENDONLY keeps "a$" from matching "a" followed by a
  // newline. With UTF mode barred, one code unit is one character.
  uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C |
                     PCRE2_NO_UTF_CHECK;
  if (insensitive) options |= PCRE2_CASELESS;
  int err = 0;
  PCRE2_SIZE errOffset = 0;
  pcre2_code_16* code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(t.engine.utf16()), t.engine.size(), options,
                                         &err, &errOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR16 msg[256];
    pcre2_get_error_message_16(err, msg, 256);
    // Not a refusal: the statement fails with the engine's reason, as an invalid pattern does in PostgreSQL.
    throw VelmoraError(QStringLiteral("invalid regular expression: ") +
                       QString::fromUtf16(reinterpret_cast<const char16_t*>(msg)));
  }
  pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE);  // interpreted when JIT is unavailable
  std::unique_ptr<PgRegex> r(new PgRegex);
  r->code_ = code;
  // Parentheses inside lookarounds were made plain, so this counts just the groups PostgreSQL
  // would number.
  uint32_t groups = 0;
  pcre2_pattern_info_16(code, PCRE2_INFO_CAPTURECOUNT, &groups);
  r->groups_ = static_cast<int>(groups);
  r->alternation_ = t.alternation;
  r->lazy_ = t.lazy;
  r->quantifiedGroup_ = t.quantifiedGroup;
  return r;
}

// The whole subject is passed along with the start offset, so '^', word boundaries and lookbehinds
// still see the text before `from`. The result has one span for the match and one for each group,
// with -1 for a group that took no part.
std::optional<PgRegexMatch> PgRegex::find(const QString& subject, qsizetype from) const {
  RxWorkerState& st = rxState();
  auto* code = static_cast<pcre2_code_16*>(code_);
  pcre2_match_data_16* md = st.data;
  std::unique_ptr<pcre2_match_data_16, void (*)(pcre2_match_data_16*)> own(nullptr, pcre2_match_data_free_16);
  // 31 groups still fit the shared block; from 32 on, a block sized for the pattern is made for
  // this call.
  if (groups_ + 1 > 32) {
    own.reset(pcre2_match_data_create_from_pattern_16(code, nullptr));
    md = own.get();
  }
  const int rc = pcre2_match_16(code, reinterpret_cast<PCRE2_SPTR16>(subject.utf16()), subject.size(),
                                static_cast<PCRE2_SIZE>(from), 0, md, st.mctx);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) rxRefuse("a regular expression too costly for the device");
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md);
  PgRegexMatch m;
  for (int g = 0; g <= groups_; ++g) {
    // rc is one more than the highest group that was set. For "(a)|(b)" on "a" it is 2, so group 2
    // gets -1 from the first test.
    if (g < rc && ov[2 * g] != PCRE2_UNSET)
      m.spans.emplace_back(qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1]));
    else
      m.spans.emplace_back(-1, -1);
  }
  return m;
}

// Searches again with PCRE2's DFA matcher, which finds the longest match at the leftmost start,
// and refuses when that is not the span find returned. "a|ab" on "ab" gives 0 to 1 in find but 0
// to 2 here. Group spans are not compared, so callers must rule out doubtful groups themselves.
void PgRegex::checkExtent(const QString& subject, qsizetype from, const PgRegexMatch& m) const {
  RxWorkerState& st = rxState();
  std::unique_ptr<pcre2_match_data_16, void (*)(pcre2_match_data_16*)> md(pcre2_match_data_create_16(1, nullptr),
                                                                          pcre2_match_data_free_16);
  const int rc = pcre2_dfa_match_16(static_cast<pcre2_code_16*>(code_), reinterpret_cast<PCRE2_SPTR16>(subject.utf16()),
                                    subject.size(), static_cast<PCRE2_SIZE>(from), 0, md.get(), st.mctx,
                                    st.dfaWorkspace.data(), st.dfaWorkspace.size());
  // Zero is no failure: it means more matches than the one pair can hold, and the longest is still
  // stored first.
  if (rc < 0) rxRefuse(rc == PCRE2_ERROR_NOMATCH ? kRxExtent : "a regular expression too costly for the device");
  // The first pair holds the longest match at the leftmost start, which PostgreSQL takes.
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(md.get());
  if (qsizetype(ov[0]) != m.spans[0].first || qsizetype(ov[1]) != m.spans[0].second) rxRefuse(kRxExtent);
}

// Checks only the pattern; the subject is left to the caller. The reference lasts no longer than
// the cache entry.
const PgRegex& regExpOf(const QString& pattern) {
  rxCheckPattern(pattern, "a non-ASCII pattern");
  return rxCached(pattern, false);
}

PgLikeMatcher::PgLikeMatcher(const QString& pattern, const QString& escape, bool insensitive)
    : insensitive_(insensitive) {
  const bool hasEscape = !escape.isEmpty();
  const char16_t esc = hasEscape ? escape[0].unicode() : 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    char16_t u = pattern[i].unicode();
    // Tested before the wildcards, so an escaped '%' or '_' is a literal, and the escape wins even
    // if it is itself a wildcard character. With a backslash escape, "50\%%" is the literals 5, 0
    // and % and then one wildcard.
    if (hasEscape && u == esc) {
      if (i + 1 >= pattern.size()) rxRefuse("LIKE pattern ends with the escape");
      u = pattern[++i].unicode();
    } else if (u == '%') {
      // Consecutive '%' collapse into one token, so no empty run arises between them.
      if (toks_.empty() || toks_.back().kind != Any) toks_.push_back({Any, 0});
      continue;
    } else if (u == '_') {
      toks_.push_back({One, 0});
      hasOne_ = true;
      continue;
    }
    if (insensitive && u >= 'A' && u <= 'Z') u = char16_t(u + 32);
    toks_.push_back({Lit, u});
  }
  // Splits the tokens into runs between '%' signs. "a%b_%" gives the runs "a" and "b_", and
  // trailingAny_ ends up true because the last token is a wildcard.
  for (qsizetype i = 0; i < qsizetype(toks_.size());) {
    if (toks_[std::size_t(i)].kind == Any) {
      anyWildcard_ = true;
      if (i == 0) leadingAny_ = true;
      trailingAny_ = true;
      ++i;
      continue;
    }
    trailingAny_ = false;
    Run r{i, 0, false, {}};
    while (i < qsizetype(toks_.size()) && toks_[std::size_t(i)].kind != Any) {
      r.hasOne = r.hasOne || toks_[std::size_t(i)].kind == One;
      ++i;
    }
    r.size = i - r.begin;
    if (!r.hasOne) {
      r.fail.assign(std::size_t(r.size), 0);
      // Builds the Knuth-Morris-Pratt table: for each position, the length of the longest proper
      // prefix that also ends there. "abab" gives 0, 0, 1, 2. A run with '_' gets none, because a
      // wildcard breaks the equality the table relies on.
      for (qsizetype j = 1, k = 0; j < r.size; ++j) {
        const char16_t c = toks_[std::size_t(r.begin + j)].unit;
        while (k > 0 && toks_[std::size_t(r.begin + k)].unit != c) k = r.fail[std::size_t(k - 1)];
        if (toks_[std::size_t(r.begin + k)].unit == c) ++k;
        r.fail[std::size_t(j)] = k;
      }
    }
    runs_.push_back(std::move(r));
  }
}

bool PgLikeMatcher::matches(const QString& subject) const {
  return matchUnits(reinterpret_cast<const char16_t*>(subject.utf16()), subject.size());
}

namespace {
// The checks LIKE makes on its pattern and escape before anything is compiled.
const QString& likeCheckedPattern(const QString& pattern, const QString& escape, bool insensitive) {
  if (escape.size() > 1) rxRefuse("a multi-character ESCAPE");
  if (insensitive && !rxAsciiText(pattern)) rxRefuse("ILIKE on non-ASCII text");
  return pattern;
}
}  // namespace

PgPreparedLike::PgPreparedLike(const QString& pattern, const QString& escape, bool insensitive)
    : matcher_(likeCheckedPattern(pattern, escape, insensitive), escape, insensitive),
      escape_(escape),
      insensitive_(insensitive),
      backslash_(escape == QLatin1String("\\")),
      ascii_(asciiRunsOf(pattern, escape, insensitive)) {}

// Read after the matcher, which has refused what LIKE refuses in the pattern and escape.
std::optional<PgPreparedLike::AsciiRuns> PgPreparedLike::asciiRunsOf(const QString& pattern, const QString& escape,
                                                                      bool insensitive) {
  // Nothing returned means there is no byte plan, and matchUtf8 falls back to the token matcher.
  // That covers case-insensitive patterns, '_' and non-ASCII literals.
  if (insensitive) return std::nullopt;
  AsciiRuns plan;
  std::string run;
  bool inRun = false;
  const bool hasEscape = !escape.isEmpty();
  const char16_t esc = hasEscape ? escape[0].unicode() : 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    char16_t u = pattern[i].unicode();
    if (hasEscape && u == esc) {
      // Stays in range only because a pattern that ends with the escape was refused when the
      // matcher was built.
      u = pattern[++i].unicode();
    } else if (u == '%') {
      if (plan.runs.empty() && !inRun) plan.leadingAny = true;
      if (inRun) plan.runs.push_back(std::move(run));
      // A moved-from string has unspecified contents, so it must be cleared before the next run is
      // collected.
      run.clear();
      inRun = false;
      plan.anyWildcard = true;
      continue;
    } else if (u == '_') {
      return std::nullopt;
    }
    if (u >= 0x80) return std::nullopt;
    run += char(u);
    inRun = true;
  }
  plan.trailingAny = plan.anyWildcard && !inRun;
  // An empty pattern still gets one empty run, which the exact comparison needs and which matches
  // only an empty subject. "%" alone gets no runs.
  if (inRun || !plan.anyWildcard) plan.runs.push_back(std::move(run));
  return plan;
}

bool PgPreparedLike::AsciiRuns::matches(const char* s, std::size_t n) const {
  if (!anyWildcard) return runs.front().size() == n && std::memcmp(runs.front().data(), s, n) == 0;
  std::size_t from = 0, end = n, first = 0, last = runs.size();
  if (!leadingAny) {
    const std::string& r = runs.front();
    if (r.size() > n || std::memcmp(r.data(), s, r.size()) != 0) return false;
    from = r.size();
    first = 1;
  }
  if (!trailingAny) {
    const std::string& r = runs.back();
    // Measured against what the first run left over, so the two ends cannot share bytes: "ab%ba"
    // does not match "aba".
    if (r.size() > end - from || std::memcmp(r.data(), s + n - r.size(), r.size()) != 0) return false;
    end = n - r.size();
    --last;
  }
  // Each run between is taken where it first occurs: the leftmost place never loses a match.
  for (std::size_t k = first; k < last; ++k) {
    const std::string& r = runs[k];
    if (r.size() > end - from) return false;
    const void* at = memmem(s + from, end - from, r.data(), r.size());
    if (!at) return false;
    from = std::size_t(static_cast<const char*>(at) - s) + r.size();
    if (end - from > 0xFFFF) PgSemantics::checkpoint();
  }
  return true;
}

// The constructor has checked the pattern already; only the subject can still bring in text that
// has to be refused.
bool PgPreparedLike::match(const QString& subject) const {
  if (insensitive_ && !rxAsciiText(subject)) rxRefuse("ILIKE on non-ASCII text");
  if (matcher_.hasOneWildcard()) {
    // '_' stands for one code unit here but one character in PostgreSQL: refuse where they differ.
    for (QChar c : subject)
      if (c.isSurrogate()) rxRefuse("LIKE with _ on text outside the Basic Multilingual Plane");
  }
  return matcher_.matches(subject);
}

bool PgPreparedLike::matchUtf8(const char* s, int n) const {
  // Eight bytes at a time: most subjects are ASCII.
  int i = 0;
  for (std::uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, s + i, 8);
    // The mask picks the top bit of each of the eight bytes. One byte of 0x80 or more sends the
    // whole subject through match, with its refusals.
    if (word & 0x8080808080808080ull) return match(QString::fromUtf8(s, n));
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return match(QString::fromUtf8(s, n));
  // From here the subject is pure ASCII, so each byte equals its UTF-16 unit and both matchers can
  // read the bytes directly.
  if (ascii_) return ascii_->matches(s, std::size_t(n));
  return matcher_.matchUnits(reinterpret_cast<const unsigned char*>(s), n);
}

bool PgSemantics::regexSubjectOk(const QString& subject, const QString& pattern) {
  if (!rxAsciiText(subject)) return false;
  // The list used for [:punct:] is ASCII only and leaves out U+FFFD, so the two together are not
  // answered.
  return !(subject.contains(QChar(0xFFFD)) && pattern.contains(QLatin1String("[:punct:]")));
}

// Neither checks for ASCII nor compiles, so the result may still be a pattern PCRE2 rejects.
QString PgSemantics::translatePattern(const QString& pattern) { return rxTranslate(pattern).engine; }

std::size_t PgSemantics::cachedPatternCount() { return rxState().re.size() + rxState().like.size(); }

// Clears only the calling thread's caches and ends the life of references taken from them; the
// match context and buffers are kept.
void PgSemantics::beginWorkerRun() {
  clearLastRefusal();
  rxState().re.clear();
  rxState().like.clear();
}

// Needs no extent check: whether a match exists does not depend on which of several matches the
// engine prefers.
PgValue PgSemantics::regex(const PgValue& pattern, const PgValue& subject, bool insensitive) {
  if (pgIsNull(pattern) || pgIsNull(subject)) return {};
  const QString p = rxText(pattern), s = rxText(subject);
  const char* refusal = "a regular expression on non-ASCII text";
  rxCheckPattern(p, refusal);
  if (!regexSubjectOk(s, p)) rxRefuse(refusal);
  return qint64(rxCached(p, insensitive).find(s) ? 1 : 0);
}

// Returns group 1 if the pattern has groups, otherwise the whole match: "o(.)b" on "foobar" gives
// "o".
PgValue PgSemantics::regexSubstr(const PgValue& subject, const PgValue& pattern) {
  if (pgIsNull(pattern) || pgIsNull(subject)) return {};
  const QString p = rxText(pattern), s = rxText(subject);
  const char* refusal = "SUBSTRING pattern on non-ASCII text";
  rxCheckPattern(p, refusal);
  if (!regexSubjectOk(s, p)) rxRefuse(refusal);
  const PgRegex& re = rxCached(p, false);
  // PostgreSQL takes the longest match and fills groups by its own rules; refuse where they may differ.
  if (re.hasLazy() || (re.groupCount() > 0 && (re.hasAlternation() || re.hasQuantifiedGroup()))) rxRefuse(kRxExtent);
  const auto m = re.find(s);
  if (!m) return {};
  re.checkExtent(s, 0, *m);
  const auto [b, e] = m->spans[re.groupCount() > 0 ? 1 : 0];
  // The pattern matched but group 1 took no part, as with "a(b)?c" on "ac"; the result is null,
  // not an empty string.
  if (b < 0) return {};
  return s.mid(b, e - b);
}

PgValue PgSemantics::regexpReplace(const PgValue& subject, const PgValue& pattern, const PgValue& replacement,
                                   const PgValue& flags, PgSemantics* run) {
  if (pgIsNull(subject) || pgIsNull(pattern) || pgIsNull(replacement) || pgIsNull(flags)) return {};
  const QString s = rxText(subject), p = rxText(pattern), r = rxText(replacement), f = rxText(flags);
  for (QChar c : f)
    if (c != u'g' && c != u'i') refuse(QStringLiteral("regexp_replace flags \"%1\"").arg(f));
  const char* refusal = "regexp_replace on non-ASCII text";
  rxCheckPattern(p, refusal);
  if (!regexSubjectOk(s, p) || !rxAsciiText(r)) rxRefuse(refusal);
  const bool global = f.contains(u'g');
  const PgRegex& re = rxCached(p, f.contains(u'i'));
  bool usesGroups = false;
  // Checks group references before searching, so a number above the group count is refused even
  // when nothing would match.
  for (qsizetype i = 0; i + 1 < r.size(); ++i) {
    if (r[i] != u'\\') continue;
    const char16_t d = r[i + 1].unicode();
    if (d >= '1' && d <= '9') {
      usesGroups = true;
      if (d - '0' > re.groupCount()) refuse(QStringLiteral("regexp_replace group \\") + QChar(d));
    }
    // Skips the escaped unit, so in a doubled backslash followed by 1 the digit is not taken for a
    // group reference.
    ++i;
  }
  // Groups that the replacement never mentions cannot alter the result, so alternation and
  // repeated groups count only when it uses one.
  if (re.hasLazy() || (usesGroups && (re.hasAlternation() || re.hasQuantifiedGroup()))) rxRefuse(kRxExtent);

  QString out;
  qsizetype copied = 0, searchFrom = 0;
  const auto tooLong = [] {
    refuse(QStringLiteral("a regexp_replace result over %1 characters").arg(kMaxReplaceResult));
  };
  // `copied` is the end of the last replaced match, and `searchFrom` is where the next search
  // starts. The test includes the subject's length so that an empty match at the end counts: "x*"
  // replaced by "-" with g turns "ab" into "-a-b-".
  while (searchFrom <= s.size()) {
    if (run) run->tick();
    const auto m = re.find(s, searchFrom);
    if (!m) break;
    re.checkExtent(s, searchFrom, *m);
    const auto [so, eo] = m->spans[0];
    out += QStringView(s).mid(copied, so - copied);
    for (qsizetype i = 0; i < r.size(); ++i) {
      // Checked per replacement unit, because a replacement with many group references can outgrow
      // the limit within a single match.
      if (out.size() > kMaxReplaceResult) tooLong();
      const QChar c = r[i];
      if (c != u'\\' || i + 1 >= r.size()) {
        out += c;
        continue;
      }
      const char16_t d = r[i + 1].unicode();
      if (d >= '1' && d <= '9') {
        // The index is in range thanks to the earlier group check. A group that took no part adds
        // nothing.
        const auto [gb, ge] = m->spans[d - '0'];
        if (gb >= 0) out += QStringView(s).mid(gb, ge - gb);
        ++i;
      } else if (d == '&') {
        out += QStringView(s).mid(so, eo - so);
        ++i;
      } else if (d == '\\') {
        out += u'\\';
        ++i;
      } else {
        // Any other escape is copied as it stands, the backslash included.
        out += c;
      }
    }
    if (out.size() > kMaxReplaceResult) tooLong();
    copied = eo;
    if (!global) break;
    // After an empty match the search moves on one unit, or it would find the same place forever.
    // The unit passed over is not lost, since `copied` stays behind it.
    searchFrom = so == eo ? eo + 1 : eo;
  }
  // Counts the tail before copying it. With no match at all the tail is the whole subject, so an
  // overlong subject is refused even when left unchanged.
  if (out.size() + (s.size() - copied) > kMaxReplaceResult) tooLong();
  out += QStringView(s).mid(copied);
  return out;
}

PgValue PgSemantics::like(const PgValue& pattern, const PgValue& subject, const PgValue& escape, bool insensitive) {
  if (pgIsNull(pattern) || pgIsNull(subject) || pgIsNull(escape)) return {};
  const QString p = rxText(pattern), s = rxText(subject), e = rxText(escape);
  // Must precede the cache lookup, whose key is unambiguous only for an escape of at most one
  // unit. An empty escape means no unit acts as one.
  if (e.size() > 1) rxRefuse("a multi-character ESCAPE");
  return qint64(likeCached(p, e, insensitive).match(s) ? 1 : 0);
}
