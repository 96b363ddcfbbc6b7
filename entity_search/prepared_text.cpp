#include "entity_search/prepared_text.h"

#include <QChar>
#include <QString>
#include <cstring>
#include <new>
#include <vector>

#include "entity_search/text_arena.h"
#include "entity_search/text_ops.h"
#include "entity_search/word_tables.h"

namespace entity_search::detail {

namespace {

enum CharClass : std::uint8_t { kOther = 0, kLetter = 1, kNumber = 2 };

CharClass classOf(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return kLetter;  // letters and marks form one token class
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
      return kNumber;
    default:
      return kOther;
  }
}

struct TokenSpan {
  std::uint32_t start, length;
  bool numeric;
  bool spaceAfter;  // a separator follows (ASCII path only)
};

// Token spans of one text: on the stack for names of ordinary length, on the heap beyond.
class SpanList {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  TokenSpan& back() { return data()[size_ - 1]; }
  TokenSpan& operator[](std::size_t k) { return data()[k]; }
  void clear() {
    size_ = 0;
    heap_.clear();
  }
  void push_back(const TokenSpan& s) {
    if (size_ == kInline && heap_.empty()) heap_.assign(inline_, inline_ + kInline);
    if (size_ >= kInline) {
      if (heap_.size() <= size_) heap_.resize(size_ + 1);
      heap_[size_] = s;
    } else {
      inline_[size_] = s;
    }
    ++size_;
  }

 private:
  static constexpr std::size_t kInline = 48;
  TokenSpan* data() { return size_ > kInline || !heap_.empty() ? heap_.data() : inline_; }
  TokenSpan inline_[kInline];
  std::vector<TokenSpan> heap_;
  std::size_t size_ = 0;
};

// Walks the lower-cased text once: washed text at out[0..), compact form after it.
// Returns the washed length; compact length and token spans (offsets into compact) through the arguments.
template <typename Next>
std::size_t washInto(char16_t* washed, char16_t* compact, std::size_t* compactLength, SpanList& tokens,
                     Next next) {
  std::size_t w = 0, c = 0;
  bool pendingSpace = false;
  CharClass open = kOther;
  char16_t units[2];
  int count = 0;
  CharClass cls;
  while (next(units, &count, &cls)) {
    if (cls == kOther) {
      if (w > 0) pendingSpace = true;
      open = kOther;
      continue;
    }
    const bool spaced = pendingSpace;
    if (pendingSpace) {
      washed[w++] = u' ';
      pendingSpace = false;
    }
    if (cls != open) {
      if (!tokens.empty()) tokens.back().spaceAfter = spaced;
      tokens.push_back({std::uint32_t(c), 0, cls == kNumber, false});
      open = cls;
    }
    for (int k = 0; k < count; ++k) {
      washed[w++] = units[k];
      compact[c++] = units[k];
    }
    tokens.back().length += std::uint32_t(count);
  }
  *compactLength = c;
  return w;
}

}  // namespace

namespace {

// ASCII: the lower-case form of each unit in the low byte, its class in the high byte; one load each.
struct AsciiTable {
  std::uint16_t entry[128];
  constexpr AsciiTable() : entry() {
    for (int c = 0; c < 128; ++c) {
      const int lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
      const int cls =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? kLetter : (c >= '0' && c <= '9') ? kNumber : kOther;
      entry[c] = std::uint16_t(lower | (cls << 8));
    }
  }
};
constexpr AsciiTable kAscii;


}  // namespace

PreparedText prepareText(QStringView raw, TextArena& arena, std::int64_t* cost, TokenLookups lookups,
                         bool knownAscii) {
  SpanList spans;
  std::size_t n = std::size_t(raw.size());
  char16_t* buf = arena.reserveChars(2 * n);
  char16_t* compactTmp = buf + n;
  std::size_t compactLength = 0;
  std::size_t washedLength = 0;
  const char16_t* p = reinterpret_cast<const char16_t*>(raw.utf16());
  bool ascii = true;
  bool compactFirst = false;  // the ASCII path lays out compact then washed
  {
    // ASCII: one write per kept unit into the compact form; the washed text is then the tokens joined
    // with a space wherever a separator came between them.
    char16_t* out = buf;
    std::uint32_t c = 0;
    CharClass previous = kOther;
    bool separator = false;
    // Non-ASCII text goes the general way; a caller that hashed the text already knows.
    if (!knownAscii) {
      char16_t any = 0;
      for (std::size_t i = 0; i < n; ++i) any |= p[i];
      ascii = any < 0x80;
    }
    if (ascii) {
      std::size_t i = 0;
      while (i < n) {
        std::uint16_t e = kAscii.entry[p[i]];
        const CharClass cls = CharClass(e >> 8);
        if (cls == kOther) {
          separator = true;
          previous = kOther;
          ++i;
          continue;
        }
        if (cls != previous) {
          if (!spans.empty()) {
            spans.back().length = c - spans.back().start;
            spans.back().spaceAfter = separator;
          }
          spans.push_back({c, 0, cls == kNumber, false});
          previous = cls;
          separator = false;
        }
        // The rest of this run of one class in a tight loop.
        for (;;) {
          out[c++] = char16_t(e & 0xFF);
          if (++i >= n) break;
          e = kAscii.entry[p[i]];
          if ((e >> 8) != cls) break;
        }
      }
    }
    if (ascii) {
      if (!spans.empty()) spans.back().length = c - spans.back().start;
      char16_t* washed = buf + c;
      std::size_t w = 0;
      for (std::size_t k = 0; k < spans.size(); ++k) {
        const TokenSpan& s = spans[k];
        if (lookups.washed) std::memcpy(washed + w, out + s.start, s.length * sizeof(char16_t));
        w += s.length;
        if (s.spaceAfter && k + 1 < spans.size()) {
          if (lookups.washed) washed[w] = u' ';
          ++w;
        }
      }
      compactLength = c;
      washedLength = w;
      compactFirst = true;
    }
  }
  QString lowered;  // only for text beyond ASCII
  if (!ascii) {
    arena.commitChars(0);
    spans.clear();
    lowered = raw.toString().toLower();
    n = std::size_t(lowered.size());
    buf = arena.reserveChars(2 * n);
    compactTmp = buf + n;
    p = reinterpret_cast<const char16_t*>(lowered.utf16());
    std::size_t i = 0;
    washedLength = washInto(buf, compactTmp, &compactLength, spans, [&](char16_t* u, int* count, CharClass* cls) {
      if (i >= n) return false;
      const char16_t c = p[i];
      if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
        u[0] = c;
        u[1] = p[i + 1];
        *count = 2;
        *cls = classOf(QChar::surrogateToUcs4(c, p[i + 1]));
        i += 2;
      } else {
        u[0] = c;
        *count = 1;
        *cls = classOf(char32_t(c));
        ++i;
      }
      return true;
    });
  }
  char16_t* compact;
  char16_t* washedStart;
  if (compactFirst) {
    compact = buf;
    washedStart = buf + compactLength;
  } else {
    // Compact form right after the washed text.
    washedStart = buf;
    compact = buf + washedLength;
    if (compactLength) std::memmove(compact, compactTmp, compactLength * sizeof(char16_t));
  }
  const bool washedBuilt = !compactFirst || lookups.washed;
  arena.commitChars((washedBuilt ? washedLength : 0) + compactLength);  // give back the rest
  const std::size_t count = spans.size();
  SearchToken* tokens = arena.tokens(count);
  for (std::size_t k = 0; k < count; ++k) {
    const TokenSpan& s = spans[k];
    SearchToken* t = new (tokens + k) SearchToken{QStringView(compact + s.start, qsizetype(s.length)), s.numeric};
    t->spaceAfter = s.spaceAfter && k + 1 < count;
    if (!s.numeric && lookups.allCorporate && mayBeCorporateWord(t->text)) t->corporate = corporateWordOf(t->text);
    if (!s.numeric && lookups.phonetic && (!lookups.phoneticOnly || lookups.phoneticOnly->mayMatch(t->text)))
      t->phonetic = phoneticGroupOf(t->text);
  }
  if (!lookups.allCorporate && count > 0) {
    // The last token, then the run of corporate words just before it.
    SearchToken& last = tokens[count - 1];
    if (!last.numeric && mayBeCorporateWord(last.text)) last.corporate = corporateWordOf(last.text);
    for (std::size_t k = count - 1; k-- > 0;) {
      SearchToken& t = tokens[k];
      if (!t.numeric && mayBeCorporateWord(t.text)) t.corporate = corporateWordOf(t.text);
      if (t.corporate < 0) break;
    }
  }
  if (cost) *cost = std::int64_t(raw.size()) + std::int64_t(washedLength) + 2 * std::int64_t(compactLength);
  const QStringView compactView(compact, qsizetype(compactLength));
  return {washedBuilt ? QStringView(washedStart, qsizetype(washedLength)) : QStringView(), compactView,
          std::span<const SearchToken>(tokens, spans.size()), characterSet(compactView)};
}

namespace {

// Compact offsets, in order, of the spaces of the washed text below limit; -1 when there is no more.
qsizetype nextSpace(const PreparedText& p, std::size_t& k, qsizetype limit) {
  for (; k < p.tokens.size(); ++k) {
    const SearchToken& t = p.tokens[k];
    if (!t.spaceAfter) continue;
    ++k;
    const qsizetype end = qsizetype(t.text.utf16() - p.compact.utf16()) + t.text.size();
    return end < limit ? end : -1;
  }
  return -1;
}

bool sameSpaces(const PreparedText& a, const PreparedText& b, qsizetype limit) {
  std::size_t i = 0, j = 0;
  for (;;) {
    const qsizetype x = nextSpace(a, i, limit), y = nextSpace(b, j, limit);
    if (x != y) return false;
    if (x < 0) return true;
  }
}

}  // namespace

bool sameWashed(const PreparedText& a, const PreparedText& b) {
  return sameText(a.compact, b.compact) && sameSpaces(a, b, a.compact.size());
}

bool washedBeginsWith(const PreparedText& wording, const PreparedText& query) {
  return beginsWith(wording.compact, query.compact) && sameSpaces(wording, query, query.compact.size());
}

int meaningfulLength(QStringView raw) {
  int count = 0;
  const qsizetype n = raw.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = raw[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < n && raw[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(raw[i], raw[i + 1]);
      ++i;
    }
    const QChar::Category cat = QChar::category(c);
    const bool letter = cat >= QChar::Letter_Uppercase && cat <= QChar::Letter_Other;
    const bool number = cat >= QChar::Number_DecimalDigit && cat <= QChar::Number_Other;
    if (letter || number) ++count;
  }
  return count;
}

}  // namespace entity_search::detail
