// The record scanner: one pass over a plain reply's text that reads its records without a document.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/tally/tally_record_scanner.h"
#include "services/tally/tally_xml_internal.h"

namespace tally_xml {

namespace {

inline bool scAllBlank(const char* p, const char* e) {
  for (; p < e; ++p)
    if (!tally_xml::xmlBlank(*p)) return false;
  return true;
}

// The first "<" in [p, end), or nullptr, noting in `special` whether a "&" or "\r" comes before it and
// in `unprintable` whether any byte there is below 0x20 or from 0x80 on: an element's text up to the tag
// after it, which mostly closes the element.
[[gnu::always_inline]] inline const char* scFindTagNoting(const char* p, const char* end, bool& special,
                                                          bool& unprintable) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'),
                space = _mm_set1_epi8(' ');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
    const unsigned marks = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, cr))));
    const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, space)));  // signed: 0x80 on too
    if (hits) {
      const unsigned before = (hits & (0u - hits)) - 1;
      special |= (marks & before) != 0;
      unprintable |= (low & before) != 0;
      return p + std::countr_zero(hits);
    }
    special |= marks != 0;
    unprintable |= low != 0;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '<') return p;
    special |= *p == '&' || *p == '\r';
    unprintable |= static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) >= 0x80;
  }
  return nullptr;
}

// What scFindTagNoting notes of [p, e), a byte at a time (for the rare run that is read after the fact).
inline void scNoteText(const char* p, const char* e, bool& special, bool& unprintable) {
  for (; p < e; ++p) {
    special |= *p == '&' || *p == '\r';
    unprintable |= static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) >= 0x80;
  }
}

// The first "<" in [p, end), or nullptr, noting in `nonblank` whether any byte before it is not a blank:
// the text between two tags is mostly a line end and indentation, which the parser drops.
[[gnu::always_inline]] inline const char* scFindTagPastBlanks(const char* p, const char* end, bool& nonblank) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), cr = _mm_set1_epi8('\r'), space = _mm_set1_epi8(' '),
                nl = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
    const unsigned blanks = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, nl), _mm_cmpeq_epi8(v, tab)))));
    const unsigned others = ~blanks & 0xFFFFu;
    if (hits) {
      nonblank |= (others & ((hits & (0u - hits)) - 1)) != 0;
      return p + std::countr_zero(hits);
    }
    nonblank |= others != 0;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '<') return p;
    nonblank |= !tally_xml::xmlBlank(*p);
  }
  return nullptr;
}

// Past the name that starts at `e`: where it ends, with every byte of it or-ed into `high`. Sixteen bytes
// at a time while they are ASCII name characters (Tally's names are upper-case letters, digits and
// points), then a byte at a time by the parser's table, which also takes the bytes from 0x80 on.
[[gnu::always_inline]] inline const char* scNameEnd(const char* e, const char* end, unsigned& high) {
#if defined(__SSE2__)
  const __m128i fold = _mm_set1_epi8(0x20), toLetters = _mm_set1_epi8(char(0x80 - 'a')),
                letters = _mm_set1_epi8(char(-128 + 26)), toMarks = _mm_set1_epi8(char(0x80 - '-')),
                marks = _mm_set1_epi8(char(-128 + (':' - '-' + 1))), slash = _mm_set1_epi8('/'),
                underscore = _mm_set1_epi8('_');
  for (; end - e >= 16; e += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e));
    // 'A'-'Z' and 'a'-'z'; '-' to ':' but '/' (the digits among them); '_'.
    const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(v, fold), toLetters), letters);
    const __m128i mark =
        _mm_andnot_si128(_mm_cmpeq_epi8(v, slash), _mm_cmplt_epi8(_mm_add_epi8(v, toMarks), marks));
    const unsigned name =
        unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, mark), _mm_cmpeq_epi8(v, underscore))));
    if (name != 0xFFFFu) {
      e += std::countr_one(name);
      // Every ASCII name character was taken: an ASCII byte here ends the name.
      if (static_cast<unsigned char>(*e) < 0x80) return e;
      break;
    }
  }
#endif
  while (e < end && tally_xml::xmlCharIs(*e, tally_xml::kXmlNameChar)) high |= static_cast<unsigned char>(*e++);
  return e;
}

// The first `a` or `b` in [p, end), or nullptr: sixteen bytes at a time (attribute values are short).
[[gnu::always_inline]] inline const char* scFindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
    if (hits) return p + std::countr_zero(unsigned(hits));
  }
#endif
  for (; p < end; ++p)
    if (*p == a || *p == b) return p;
  return nullptr;
}

// Whether the n bytes at a and at b are the same, n at most RecordScanner::kShapeBytes, which both may be
// read in full: one compare of three 16-byte blocks, whatever n is (a branch on the length would guess
// wrong at every other tag).
[[gnu::always_inline]] inline bool scSameTag(const char* a, const char* b, std::size_t n) {
#if defined(__SSE2__)
  static_assert(RecordScanner::kShapeBytes == 48);
  const auto same = [&](int i) {
    return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))))));
  };
  const std::uint64_t all = same(0) | same(16) << 16 | same(32) << 32;
  const std::uint64_t want = (std::uint64_t(1) << n) - 1;
  return (all & want) == want;
#else
  return std::memcmp(a, b, n) == 0;
#endif
}

inline const char* scFind(const char* p, const char* end, std::string_view what) {
  if (p >= end) return nullptr;
  return static_cast<const char*>(memmem(p, std::size_t(end - p), what.data(), what.size()));
}

void scPutUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The reference at `p` ("&...;") appended as the character it names; the byte after it, or nullptr where
// it is not one of the five named entities or a plain character reference.
const char* scReference(const char* p, const char* end, std::string& out) {
  const char* semi = static_cast<const char*>(std::memchr(p, ';', std::size_t(std::min<std::ptrdiff_t>(end - p, 12))));
  if (!semi) return nullptr;
  const std::string_view ref(p + 1, std::size_t(semi - p - 1));
  if (ref == "lt") out += '<';
  else if (ref == "gt") out += '>';
  else if (ref == "amp") out += '&';
  else if (ref == "apos") out += '\'';
  else if (ref == "quot") out += '"';
  else if (ref.size() >= 2 && ref[0] == '#') {
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > (hex ? 6u : 7u)) return nullptr;
    std::uint32_t c = 0;
    for (const char d : digits) {
      std::uint32_t v;
      if (d >= '0' && d <= '9') v = std::uint32_t(d - '0');
      else if (hex && d >= 'a' && d <= 'f') v = std::uint32_t(d - 'a' + 10);
      else if (hex && d >= 'A' && d <= 'F') v = std::uint32_t(d - 'A' + 10);
      else return nullptr;
      c = c * (hex ? 16 : 10) + v;
    }
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return nullptr;
    scPutUtf8(out, c);
  } else {
    return nullptr;
  }
  return semi + 1;
}

// The text [p, e) as the parser gives an element's text, appended to `out`: references decoded, each line
// end ("\r\n" or "\r") one "\n"; an attribute's value (Attribute) has each blank a space instead. False
// where it holds a reference scReference does not read.
template <bool Attribute>
bool scDecode(const char* p, const char* e, std::string& out) {
  while (p < e) {
    // The bytes up to the next one to change go across in one copy.
    const char* run = p;
    while (p < e && *p != '&' && *p != '\r' && (!Attribute || (*p != '\n' && *p != '\t'))) ++p;
    if (p > run) out.append(run, std::size_t(p - run));
    if (p == e) break;
    const char c = *p;
    if (c == '\r') {
      out += Attribute ? ' ' : '\n';
      if (++p < e && *p == '\n') ++p;
    } else if (Attribute && (c == '\n' || c == '\t')) {
      out += ' ';
      ++p;
    } else {
      if (!(p = scReference(p, e, out))) return false;
    }
  }
  return true;
}
bool scDecodeText(const char* p, const char* e, std::string& out) { return scDecode<false>(p, e, out); }
bool scDecodeAttribute(const char* p, const char* e, std::string& out) { return scDecode<true>(p, e, out); }

// Past an element's name at q: its attributes (each after a blank: name, "=", a quoted value with no "<")
// and the tag's end, "/>" (`empty`) or ">". False where the tag is malformed; `q` then past it.
[[gnu::always_inline]] inline bool scTagRest(const char*& q, const char* end, const char*& attrs,
                                             std::uint32_t& attrsLength, bool& empty) {
  attrs = q;
  for (;;) {
    const char* blanks = q;
    while (q < end && tally_xml::xmlBlank(*q)) ++q;
    if (q >= end) return false;
    if (*q == '>') {
      attrsLength = std::uint32_t(q - attrs);
      ++q;
      empty = false;
      return true;
    }
    if (*q == '/') {
      if (q + 1 >= end || q[1] != '>') return false;
      attrsLength = std::uint32_t(q - attrs);
      q += 2;
      empty = true;
      return true;
    }
    if (q == blanks || !tally_xml::xmlCharIs(*q, tally_xml::kXmlNameStart)) return false;
    while (q < end && tally_xml::xmlCharIs(*q, tally_xml::kXmlNameChar)) ++q;
    while (q < end && tally_xml::xmlBlank(*q)) ++q;
    if (q >= end || *q != '=') return false;
    ++q;
    while (q < end && tally_xml::xmlBlank(*q)) ++q;
    if (q >= end || (*q != '"' && *q != '\'')) return false;
    const char quote = *q++;
    q = scFindEither(q, end, quote, '<');
    if (!q || *q != quote) return false;
    ++q;
  }
}

}  // namespace

int RecordScanner::learnShape(const char* tag, std::size_t length, std::size_t nameLength,
                              std::uint32_t attributesLength, bool empty) {
  // Only tags whose bytes say all the scan reads of them: a LINEERROR's refusal depends on its depth too.
  if (length > kShapeBytes || end_ - tag < std::ptrdiff_t(kShapeBytes) || attributesLength > 0xFF ||
      (nameLength == 9 && sameBytes(tag, "LINEERROR", 9)))
    return -1;
  const auto word = [&](std::size_t at) { return load32(tag + std::min(at, length >= 4 ? length - 4 : 0)); };
  std::uint32_t h = std::uint32_t(length) * 0x9E3779B1u ^ word(0) * 0x85EBCA6Bu ^ word(length / 2) * 0x27D4EB2Fu ^
                    word(length - 4) * 0xC2B2AE35u;
  h ^= h >> 15;
  for (std::size_t i = h & (kShapeSlots - 1);; i = (i + 1) & (kShapeSlots - 1)) {
    const int id = shapeSlots_[i];
    if (id < 0) {
      if (shapeCount_ > int(kShapes)) return -1;  // a reply of that many kinds of tag reads them all
      const int fresh = shapeCount_++;
      shapes_[std::size_t(fresh)] = TagShape{tag, std::uint8_t(length), std::uint8_t(nameLength),
                                             std::uint8_t(attributesLength), empty, -1};
      shapeSlots_[i] = std::int16_t(fresh);
      return fresh;
    }
    const TagShape& s = shapes_[std::size_t(id)];
    if (s.length == length && scSameTag(tag, s.tag, length)) return id;
  }
}

bool RecordScanner::attribute(const StreamElement& el, std::string_view name, std::string& out, bool& ok) {
  ok = true;
  const char* q = el.attributes;
  const char* const end = q + el.attributesLength;
  while (q < end) {
    while (q < end && tally_xml::xmlBlank(*q)) ++q;
    if (q >= end) break;
    const char* n = q;
    while (q < end && tally_xml::xmlCharIs(*q, tally_xml::kXmlNameChar)) ++q;
    const std::string_view found(n, std::size_t(q - n));
    while (q < end && *q != '"' && *q != '\'') ++q;  // the scan checked the shape: blanks, "=", blanks
    if (q >= end) break;
    const char quote = *q++;
    const char* v = q;
    while (q < end && *q != quote) ++q;
    if (found == name) {
      out.clear();
      ok = scDecodeAttribute(v, q, out);
      return true;
    }
    ++q;
  }
  return false;
}

bool RecordScanner::next(std::vector<StreamElement>& elements) {
  if (refused_) return false;
  if (!started_) {
    started_ = true;
    if (mayHoldNul_ && std::memchr(p_, 0, std::size_t(end_ - p_))) return refuse();  // the parser would stop at it
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) return refuse();
    while (p_ < end_ && tally_xml::xmlBlank(*p_)) ++p_;
    if (end_ - p_ > 5 && std::memcmp(p_, "<?xml", 5) == 0 && tally_xml::xmlBlank(p_[5])) {
      const char* close = scFind(p_, end_, "?>");
      if (!close) return refuse();
      p_ = close + 2;
    }
  }
  for (;;) {
    const char* lt = tally_xml::findTag(p_, end_);
    const char* textEnd = lt ? lt : end_;
    if (textEnd > p_ && !scAllBlank(p_, textEnd)) {
      // Text only in an element around the records that holds no elements (a header's field).
      if (open_.empty() || open_.back().children) return refuse();
      Outer& o = open_.back();
      o.text = true;
      if (o.runs++ == 0) {
        o.textBegin = p_;
        o.textEnd = textEnd;
      }
    } else if (textEnd > p_ && !open_.empty() && open_.back().runs++ == 0) {
      open_.back().textBegin = p_;
      open_.back().textEnd = textEnd;
    }
    if (!lt) {
      if (!open_.empty() || !rootSeen_) return refuse();
      p_ = end_;
      return false;
    }
    p_ = lt;
    if (end_ - p_ < 2) return refuse();
    const char c = p_[1];
    if (c == '!') {
      if (end_ - p_ < 4 || std::memcmp(p_, "<!--", 4) != 0) return refuse();
      const char* close = scFind(p_ + 4, end_, "-->");
      if (!close) return refuse();
      if (!open_.empty()) open_.back().comment = true;
      p_ = close + 3;
      continue;
    }
    if (c == '?') return refuse();
    if (c == '/') {
      if (open_.empty()) return refuse();
      const Outer& o = open_.back();
      const char* q = p_ + 2;
      if (std::size_t(end_ - q) <= o.length || !sameBytes(q, o.name, o.length) || tally_xml::xmlCharIs(q[o.length], tally_xml::kXmlNameChar))
        return refuse();
      q += o.length;
      while (q < end_ && tally_xml::xmlBlank(*q)) ++q;
      if (q >= end_ || *q != '>') return refuse();
      if (o.text && (o.comment || o.runs > 1)) return refuse();
      if (o.status) {
        // The reply check refuses a header whose status reads 0.
        if (o.children || o.comment || o.runs > 1) return refuse();
        if (o.runs == 1) {
          std::string text;
          if (!scDecodeText(o.textBegin, o.textEnd, text)) return refuse();
          if (QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed() == QLatin1String("0")) return refuse();
        }
      }
      p_ = q + 1;
      open_.pop_back();
      continue;
    }
    const char* name = p_ + 1;
    if (!tally_xml::xmlCharIs(*name, tally_xml::kXmlNameStart)) return refuse();
    const char* q = name;
    while (q < end_ && tally_xml::xmlCharIs(*q, tally_xml::kXmlNameChar)) ++q;
    const std::string_view tag(name, std::size_t(q - name));
    if (!open_.empty()) {
      if (open_.back().text) return refuse();  // an element beside text
      open_.back().children = true;
    }
    if (tag == record_) {
      if (open_.empty()) return refuse();  // the record as the document: read by the document
      recordBegin_ = p_;
      return readRecord(elements);
    }
    if (open_.size() + 1 > kMostDepth) return refuse();
    if (tag == "LINEERROR" || (open_.empty() && tag == "RESPONSE")) return refuse();
    if (open_.empty()) {
      if (rootSeen_) return refuse();
      rootSeen_ = true;
    }
    Outer o{name, tag.size()};
    if (open_.size() == 1 && tag == "HEADER" && !headerSeen_) {
      headerSeen_ = true;
      o.header = true;
    } else if (open_.size() == 2 && open_.back().header && tag == "STATUS" && !statusSeen_) {
      statusSeen_ = true;
      o.status = true;
    }
    const char* attrs;
    std::uint32_t attrsLength;
    bool empty;
    if (!scTagRest(q, end_, attrs, attrsLength, empty)) return refuse();
    if (!empty) open_.push_back(o);
    p_ = q;
  }
}

// The end tag at q ("</...") of element `at`, whose one run of text (if `runs`) is [textBegin, textEnd):
// q past it, the text kept. False where it does not close the element.
bool RecordScanner::scanEndTag(std::vector<StreamElement>& els, const char*& q, std::int32_t at, int runs,
                               const char* textBegin, const char* textEnd, bool special, bool unprintable) {
  const char* const end = end_;
  StreamElement& el = els[std::size_t(at)];
  q += 2;
  const std::size_t n = el.nameLength;
  // The name read back in one compare, whatever its length, where the text leaves room for it.
  if (end - q >= std::ptrdiff_t(kShapeBytes) && n < kShapeBytes) {
    if (!scSameTag(q, el.name, n)) return false;
  } else if (std::size_t(end - q) <= n || !sameBytes(q, el.name, n)) {
    return false;
  }
  q += n;
  if (*q != '>') {
    if (tally_xml::xmlCharIs(*q, tally_xml::kXmlNameChar)) return false;
    while (q < end && tally_xml::xmlBlank(*q)) ++q;
    if (q >= end || *q != '>') return false;
  }
  ++q;
  if (runs == 1) {
    if (!special) {
      el.text = RawText{textBegin, std::uint32_t(textEnd - textBegin), !unprintable};
    } else {
      const std::size_t from = decoded_.size();
      if (!scDecodeText(textBegin, textEnd, decoded_)) return false;
      el.text.length = std::uint32_t(decoded_.size() - from);
      decodedAt_.emplace_back(at, std::uint32_t(from));
    }
  }
  return true;
}

// Past the start tag at q, whose parent is `parent`: 1 open, 0 read whole (empty, or a leaf closed at
// once: most elements hold one text and are never put on the stack), -1 refused.
int RecordScanner::scanStartTag(std::vector<StreamElement>& els, const char*& q, std::int32_t parent,
                                std::size_t depth0) {
  const char* const end = end_;
  const char* name = q + 1;
  const std::int32_t at = std::int32_t(els.size());
  StreamElement& el = els.emplace_back();  // (left behind where the tag is refused: the scan then ends)
  el.name = name;
  el.parent = parent;
  // Mostly the tag that followed the last start tag when that was last seen: its bytes say the rest.
  const int guess = parent >= 0 && lastShape_ >= 0 ? shapes_[std::size_t(lastShape_)].next : -1;
  const char* e;  // past the tag
  bool empty;
  if (guess > 0 && end - name >= std::ptrdiff_t(kShapeBytes) &&
      scSameTag(name, shapes_[std::size_t(guess)].tag, shapes_[std::size_t(guess)].length)) {
    const TagShape& shape = shapes_[std::size_t(guess)];
    if (depth0 + stack_.size() > kMostDepth) return -1;
    el.nameLength = shape.nameLength;
    el.attributes = name + shape.nameLength;
    el.attributesLength = shape.attributesLength;
    empty = shape.empty;
    e = name + shape.length;
    lastShape_ = guess;
  } else {
    if (!tally_xml::xmlCharIs(*name, tally_xml::kXmlNameStart)) return -1;
    unsigned high = 0;
    e = scNameEnd(name, end, high);
    if (high & 0x80) return -1;  // such names upper-case through Unicode where the readers compare them
    const std::size_t n = std::size_t(e - name);
    if (parent >= 0) {
      if (n == record_.size() && sameBytes(name, record_.data(), n)) return -1;  // a record in a record
      const std::size_t depth = depth0 + stack_.size();
      if (depth > kMostDepth) return -1;
      if (depth <= 4 && n == 9 && sameBytes(name, "LINEERROR", 9)) return -1;
    }
    el.nameLength = std::uint32_t(n);
    const char* typeEnd = nullptr;
    if (*e == '>') {  // mostly no attributes
      el.attributes = e;
      ++e;
      empty = false;
    } else if (end - e > 8 && load32(e) == load32(" TYPE=\"") && load32(e + 3) == load32(" TYPE=\"" + 3) &&
               (typeEnd = scFindEither(e + 7, end, '"', '<')) &&
               *typeEnd == '"' && end - typeEnd > 2 &&
               (typeEnd[1] == '>' || (typeEnd[1] == '/' && typeEnd[2] == '>'))) {
      // Else a field's one attribute, its type, as typed replies write it (an empty field's too).
      el.attributes = e;
      el.attributesLength = std::uint32_t(typeEnd + 1 - e);
      empty = typeEnd[1] == '/';
      e = typeEnd + (empty ? 3 : 2);
    } else if (!scTagRest(e, end, el.attributes, el.attributesLength, empty)) {
      return -1;
    }
    if (parent < 0) {
      lastShape_ = 0;
    } else {
      const int shape = learnShape(name, std::size_t(e - name), n, el.attributesLength, empty);
      if (lastShape_ >= 0 && shape > 0) shapes_[std::size_t(lastShape_)].next = std::int16_t(shape);
      lastShape_ = shape;
    }
  }
  if (parent >= 0) {
    Frame& up = stack_.back();
    if (up.lastChild >= 0)
      els[std::size_t(up.lastChild)].nextSibling = at;
    else
      els[std::size_t(parent)].firstChild = at;
    up.lastChild = at;
  }
  if (empty) {
    q = e;
    els[std::size_t(at)].end = std::uint32_t(at + 1);
    return 0;
  }
  // Its first run of text, up to the next tag: that tag mostly closes it.
  bool special = false, unprintable = false;
  const char* lt = scFindTagNoting(e, end, special, unprintable);
  if (!lt || end - lt < 2) return -1;
  const int runs = lt > e ? 1 : 0;
  if (lt[1] == '/') {
    q = lt;
    if (!scanEndTag(els, q, at, runs, e, lt, special, unprintable)) return -1;
    els[std::size_t(at)].end = std::uint32_t(at + 1);
    return 0;
  }
  Frame f{at};
  f.runs = runs;
  f.textBegin = e;
  f.textEnd = lt;
  f.special = special;
  f.unprintable = unprintable;
  f.blank = scAllBlank(e, lt);  // an element with children: its first run is mostly a line end and indentation
  stack_.push_back(f);
  q = lt;
  return 1;
}

bool RecordScanner::readRecord(std::vector<StreamElement>& els) {
  els.clear();
  decoded_.clear();
  stack_.clear();
  decodedAt_.clear();
  const std::size_t depth0 = open_.size() + 1;  // the record's depth in the reply
  if (depth0 > kMostDepth) return refuse();
  const char* const end = end_;
  const char* p = p_;
  const int first = scanStartTag(els, p, -1, depth0);
  if (first < 0) return refuse();
  if (first == 0) {
    p_ = p;
    return true;
  }
  for (;;) {
    bool nonblank = false;
    const char* lt = scFindTagPastBlanks(p, end, nonblank);
    if (!lt) return refuse();
    Frame& f = stack_.back();
    if (lt > p) {
      // Text is looked at only where it cannot be an element's value: beside child elements it must be
      // blanks, which the parser drops.
      if (f.lastChild >= 0 && nonblank) return refuse();
      if (f.runs++ == 0) {
        // The element's first run (after a comment at its start): what it holds, noted now.
        f.textBegin = p;
        f.textEnd = lt;
        f.special = f.unprintable = false;
        scNoteText(p, lt, f.special, f.unprintable);
        f.blank = !nonblank;
      }
    }
    p = lt;
    if (end - p < 2) return refuse();
    const char c = p[1];
    if (c == '/') {
      const std::int32_t at = f.at;
      if (f.lastChild < 0) {
        if (f.comment || f.runs > 1) return refuse();
        if (!scanEndTag(els, p, at, f.runs, f.textBegin, f.textEnd, f.special, f.unprintable)) return refuse();
      } else if (!scanEndTag(els, p, at, 0, nullptr, nullptr, false, false)) {
        return refuse();
      }
      els[std::size_t(at)].end = std::uint32_t(els.size());
      stack_.pop_back();
      if (stack_.empty()) break;
      continue;
    }
    if (c == '!') {
      if (end - p < 4 || std::memcmp(p, "<!--", 4) != 0) return refuse();
      const char* close = scFind(p + 4, end, "-->");
      if (!close) return refuse();
      f.comment = true;
      p = close + 3;
      continue;
    }
    if (c == '?') return refuse();
    if (f.lastChild < 0 && f.runs > 0 && (f.runs > 1 || !f.blank)) return refuse();  // text beside child elements
    if (scanStartTag(els, p, f.at, depth0) < 0) return refuse();
  }
  p_ = p;
  for (const auto& [at, from] : decodedAt_) els[std::size_t(at)].text.text = decoded_.data() + from;
  return true;
}

}  // namespace tally_xml
