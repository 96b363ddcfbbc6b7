#pragma once
// Shared plumbing of the Tally reply readers (not part of their interface).
#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <thread>
#include <unordered_map>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/tally/tally_reply.h"

namespace tally_xml {

// A parsed reply. The reply is encoded into a per-thread buffer that is reused from one reply to the
// next (a fresh half-megabyte buffer per batch cost more in page faults than the parse itself) and parsed
// in place. A second Reply alive on the same thread gets a buffer of its own.
struct Reply {
  Reply();
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  QByteArray* buffer = nullptr;
  QByteArray own;
  bool shared = false;
  pugi::xml_document doc;
};

inline constexpr std::size_t kRecordsForTwoReaders = 64;

// What a reader gives over each document of the reply, in order (see TallyReply::forEachDocument). A
// reply read by records of many records is parsed and read by up to `readers` threads, each record's
// list kept in its place until all are read.
template <class List, class Read>
List readParts(const TallyReply& reply, Read&& read, int readers = 1) {
  if (!reply.byRecords()) return read(reply.document());  // one document: its list as it is, not moved again
  List out;
  if (readers <= 1 || std::size_t(reply.recordCount()) < kRecordsForTwoReaders) {
    out.reserve(reply.recordCount());  // most replies read by records give one item a record
    reply.forEachDocument([&](const pugi::xml_document& doc) { out.append(read(doc)); });
    return out;
  }
  std::vector<List> parts(std::size_t(reply.recordCount()) + 1);
  reply.forEachDocumentTogether(readers, [&](const pugi::xml_document& doc, qsizetype part) {
    parts[std::size_t(part)] = read(doc);
  });
  qsizetype total = 0;
  for (const List& l : parts) total += l.size();
  out.reserve(total);
  for (List& l : parts)
    for (auto& item : l) out.append(std::move(item));
  return out;
}

// What a reader gives over a reply's UTF-8 text (TallyReply::utf8) read by TallyReply::readUtf8InRuns: `read(document, readers, list)`
// appends each document's records to a list, the one document of a reply read whole by up to `readers`
// threads, each run's by one. On one thread the runs come in order and are read into the list given back;
// read by several at once, each into a list of its own, put together at the end.
template <class List, class Read>
List readRunParts(QByteArray bytes, const QString& label, int readers, qsizetype runsFrom, qsizetype runBytes,
                  Read&& read) {
  List out;
  std::vector<List> parts;
  qsizetype count = 0;
  TallyReply::readUtf8InRuns(
      std::move(bytes), label, readers,
      [&](qsizetype n) {
        count = n;
        out = List();
        parts.assign(readers > 1 && n > 1 ? std::size_t(n) : 0, List());
      },
      [&](const pugi::xml_document& doc, qsizetype part) {
        if (!parts.empty()) return read(doc, 1, parts[std::size_t(part)]);
        read(doc, count == 1 ? readers : 1, out);
        // The first run tells about how many records the rest hold: room for them all at once.
        if (part == 1 && count > 2) out.reserve(out.size() * (count - 1) + 1);
      },
      runsFrom, runBytes);
  if (parts.empty()) return out;
  qsizetype total = 0;
  for (const List& l : parts) total += l.size();
  out.reserve(total);
  for (List& l : parts) {
    for (auto& item : l) out.append(std::move(item));
    l = List();  // each run's list goes as soon as it is moved
  }
  return out;
}

// Whether any node lies more than `levels` levels below the document (its children are at level 0).
bool deeperThan(const pugi::xml_document& doc, int levels);

// Removes every reference to U+0000 from a reply's UTF-8 text before it is parsed: the parser would write
// the character as a NUL byte, which ends its text there ("AB&#0;CD" would read "AB"). The character is
// not one XML can carry, so it goes and the rest of the text stays. The text is searched for "&" only,
// and copied only when such a reference is there.
void dropNulReferences(QByteArray& text);

// Parses the reply. Throws TallyReplyError when it is not well-formed XML or when Tally reports an error
// in it.
void load(Reply& reply, const QString& xml);

// Parses without throwing: false when the text is not well-formed XML; `error` gets the parser's complaint.
bool tryLoad(Reply& reply, const QString& xml, QString* error);

// Elements nested deeper than this refuse the reply: real replies stay within a few dozen levels, and
// nothing that walks a reply may have to go deeper.
inline constexpr int kMaxDepth = 256;

// Why a parsed reply is refused: nested deeper than kMaxDepth (tooDeep), or Tally reports an error in it
// (a LINEERROR, a bare RESPONSE, or a HEADER whose STATUS is 0), with Tally's text. nullopt: a good reply.
struct ReplyFault {
  bool tooDeep = false;
  QString tallySays;
};
std::optional<ReplyFault> faultOf(const pugi::xml_document& doc);

// Throws TallyReplyError for a parsed reply that faultOf refuses.
void rejectTallyError(const pugi::xml_document& doc);

// The export paths' check of a parsed reply (the parser's result and the document), naming the request in
// its messages: throws TallyReplyError when the reply is not well-formed or is Tally's error reply.
void checkExportReply(const pugi::xml_parse_result& parsed, const pugi::xml_document& doc, const QString& label);

// The failure for a reply that is not well-formed.
[[noreturn]] void throwNotXml(const QString& parserError);

// pugixml's accessors are out-of-line calls into the shared library; on a large reply the walks below
// make tens of millions of them. A node is one pointer, so emptiness and identity are read inline.
static_assert(sizeof(pugi::xml_node) == sizeof(const void*) && std::is_trivially_copyable_v<pugi::xml_node>);
inline const void* nodeId(pugi::xml_node n) { return std::bit_cast<const void*>(n); }
inline bool isNull(pugi::xml_node n) { return nodeId(n) == nullptr; }
inline bool sameNode(pugi::xml_node a, pugi::xml_node b) { return nodeId(a) == nodeId(b); }

inline bool isElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

// A leaf element's text as the streaming reader found it (entities decoded, line ends as the parser makes
// them): what the parser would keep as the element's value, with its length.
struct RawText {
  const char* text;
  std::uint32_t length;
  bool printable = false;  // known to be ASCII from U+0020 on only (no blank but the space)
};

// An element to read the text of, with whether the walk that found it saw it has no child nodes (a plain
// node: not known). The text readers then need not ask: that question is a call into the library for
// every field read. Or a leaf the streaming reader found, as its text alone.
class TextNode {
 public:
  TextNode(pugi::xml_node n) : ptr_(nodeId(n)) {}  // NOLINT: implicit, so that any node can be read
  TextNode(pugi::xml_node n, bool leaf) : ptr_(nodeId(n)), leaf_(leaf) {}
  explicit TextNode(const RawText* raw) : ptr_(raw), leaf_(true), raw_(true) {}
  pugi::xml_node node() const {
    Q_ASSERT(!raw_);
    return std::bit_cast<pugi::xml_node>(ptr_);
  }
  operator pugi::xml_node() const { return node(); }  // NOLINT
  // A leaf read from the text, not a node of a document.
  bool isRaw() const { return raw_; }
  const RawText* raw() const { return static_cast<const RawText*>(ptr_); }
  bool missing() const { return ptr_ == nullptr; }
  // Whether the node is known to have no child nodes.
  bool knownLeaf() const { return leaf_; }
  // Whether the node has child nodes, asking only when that is not known.
  bool hasChildren() const { return !leaf_ && !isNull(node().first_child()); }
  // The element's own value (the text that came first in it) and its length.
  void value(const char*& p, std::size_t& n) const {
    if (raw_) {
      p = raw()->text;
      n = raw()->length;
      return;
    }
    p = node().value();
    n = std::strlen(p);
  }

 private:
  const void* ptr_;  // the node, or the RawText
  bool leaf_ = false;
  bool raw_ = false;
};
static_assert(sizeof(TextNode) == 16);

inline bool isNull(const TextNode& t) { return t.missing(); }

// A node and what its walk saw of it, in one word: nodes are pointer-aligned, so the lowest bit is free
// to say the node has no child nodes, and the next to say the word is a RawText of the streaming reader.
inline const void* withLeaf(pugi::xml_node n, bool leaf) {
  const auto bits = reinterpret_cast<std::uintptr_t>(nodeId(n));
  Q_ASSERT((bits & 3) == 0);
  return reinterpret_cast<const void*>(bits | std::uintptr_t(leaf));
}
inline const void* rawWord(const RawText* raw) {
  static_assert(alignof(RawText) >= 4);
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(raw) | 2);
}
inline TextNode fromWord(const void* word) {
  const auto bits = reinterpret_cast<std::uintptr_t>(word);
  if (bits & 2) return TextNode(reinterpret_cast<const RawText*>(bits & ~std::uintptr_t(3)));
  return TextNode(std::bit_cast<pugi::xml_node>(reinterpret_cast<const void*>(bits & ~std::uintptr_t(1))),
                  (bits & 1) != 0);
}

// Tag names are short: an inline loop beats a call into the C library.
inline bool sameText(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (!*a) return true;
  return false;
}

inline bool nameIs(pugi::xml_node n, const char* name) { return sameText(n.name(), name); }

// Loads of 8 and 4 bytes from anywhere (no alignment asked).
inline std::uint64_t load64(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline std::uint32_t load32(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The n bytes at p (n at most 8) in one word, read with loads that stay inside them: two that overlap
// when n is 4 or more, else the first, middle and last bytes, repeated. Every byte of the word is a byte
// of the text and every byte of the text is in it, so equal texts of one length give equal words and
// unequal ones unequal words; and no loop's end has to be guessed.
inline std::uint64_t shortWord(const char* p, std::size_t n) {
  if (n >= 4) return std::uint64_t(load32(p)) | std::uint64_t(load32(p + n - 4)) << 32;
  if (n == 0) return 0;
  const auto at = [p](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])); };
  const std::uint64_t w = at(0) | at(n / 2) << 8 | at(n - 1) << 16 | at(0) << 24;
  return w | w << 32;
}

// Whether the n bytes at a and at b are the same: a few word compares inline, where a call into the C
// library for a tag name would cost more than the compare. Up to 16 bytes (nearly every tag and short
// value) take no loop.
// What each byte can be in markup, as the parser sorts them: a blank, a character of a name, the first
// character of a name.
enum : unsigned char { kXmlBlank = 1, kXmlNameChar = 2, kXmlNameStart = 4 };
inline constexpr std::array<unsigned char, 256> kXmlCharKinds = [] {
  std::array<unsigned char, 256> t{};
  for (const char c : {' ', '\t', '\n', '\r'}) t[static_cast<unsigned char>(c)] = kXmlBlank;
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    if (start) t[std::size_t(c)] = kXmlNameStart | kXmlNameChar;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') t[std::size_t(c)] = kXmlNameChar;
  }
  return t;
}();
inline bool xmlCharIs(char c, unsigned char kind) { return (kXmlCharKinds[static_cast<unsigned char>(c)] & kind) != 0; }
inline bool xmlBlank(char c) { return xmlCharIs(c, kXmlBlank); }

// The first "<" in [p, end), or nullptr. Inline and sixteen bytes at a time: the text between two tags
// is mostly a line break and indentation, too short for a call into the C library to pay.
inline const char* findTag(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  for (; end - p >= 16; p += 16) {
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lt));
    if (hits) return p + std::countr_zero(unsigned(hits));
  }
#endif
  for (; p < end; ++p)
    if (*p == '<') return p;
  return nullptr;
}

[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      for (std::size_t i = 0; i + 8 < n; i += 8)
        if (load64(a + i) != load64(b + i)) return false;
      return load64(a + n - 8) == load64(b + n - 8);
    }
    return ((load64(a) ^ load64(b)) | (load64(a + n - 8) ^ load64(b + n - 8))) == 0;
  }
  return shortWord(a, n) == shortWord(b, n);
}

// Whether the n UTF-16 units at u are the n Latin-1 bytes at b: eight at a time, the last eight
// overlapping those before; four to seven as the first four and the last four.
inline bool txSameLatin1(const char16_t* u, const char* b, std::ptrdiff_t n) {
#if defined(__SSE2__)
  if (n >= 8) {
    const __m128i zero = _mm_setzero_si128();
    const auto same = [&](std::ptrdiff_t i) {
      const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i)), zero);
      const __m128i have = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
      return _mm_movemask_epi8(_mm_cmpeq_epi16(wide, have)) == 0xFFFF;
    };
    for (std::ptrdiff_t i = 0; n - i > 8; i += 8)
      if (!same(i)) return false;
    return same(n - 8);
  }
  if (n >= 4) {  // the first four and the last four
    const __m128i zero = _mm_setzero_si128();
    const auto same = [&](std::ptrdiff_t i) {
      const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(load32(b + i))), zero);
      const __m128i have = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + i));
      return (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, have)) & 0xFF) == 0xFF;
    };
    return same(0) && same(n - 4);
  }
#endif
  for (std::ptrdiff_t i = 0; i < n; ++i)
    if (u[i] != static_cast<unsigned char>(b[i])) return false;
  return true;
}

// The first element among `n` and its following siblings, or an empty node. walkElements calls it twice a
// node: kept inline, where the compiler would otherwise make it a call.
[[gnu::always_inline]] inline pugi::xml_node elementFrom(pugi::xml_node n) {
  while (!isNull(n) && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

// Calls f(node) for every element below `root` (not root itself), in document order. When f returns
// false the walk does not enter that element.
template <class F>
void walkElements(pugi::xml_node root, F&& f) {
  pugi::xml_node cur = elementFrom(root.first_child());
  while (!isNull(cur)) {
    if (f(cur)) {
      const pugi::xml_node down = elementFrom(cur.first_child());
      if (!isNull(down)) {
        cur = down;
        continue;
      }
    }
    for (;;) {
      const pugi::xml_node next = elementFrom(cur.next_sibling());
      if (!isNull(next)) {
        cur = next;
        break;
      }
      cur = cur.parent();
      if (isNull(cur) || sameNode(cur, root)) return;
    }
  }
}

// Every element named `element` below `root` that is not inside another such, in document order. The
// walk does not enter one: its reader's own walk names the records inside it.
inline std::vector<pugi::xml_node> outerRecords(pugi::xml_node root, const char* element) {
  std::vector<pugi::xml_node> tops;
  walkElements(root, [&](pugi::xml_node n) {
    if (!nameIs(n, element)) return true;
    tops.push_back(n);
    return false;
  });
  return tops;
}

// From this many records (kRecordsForTwoReaders, above) a reply's records are read by several threads;
// below it a thread costs more than it saves.
// The records a reader takes at a time: few enough that the readers end together.
inline constexpr std::size_t kRecordBlock = 16;
// However many a caller asks for.
inline constexpr std::size_t kMostReaders = 16;

// How many threads read `count` records when a caller asks for `readers`: no more than there are blocks.
inline std::size_t blockReaders(std::size_t count, int readers, std::size_t blockSize = kRecordBlock) {
  const std::size_t blocks = (count + blockSize - 1) / blockSize;
  return std::max<std::size_t>(1, std::min({std::size_t(std::max(readers, 1)), blocks, kMostReaders}));
}

// The one loop of every reader that reads records by several threads: `block(reader, from, to)` is called
// for each block [from, to) of [0, count), a block at a time by whichever of the blockReaders(count,
// readers) threads is free (the caller's is reader 0). When a block returns false or throws, no reader
// takes another block. Gives what was thrown (the first reader's first), or nothing.
template <class Block>
std::exception_ptr readInBlocks(std::size_t count, int readers, Block&& block, std::size_t blockSize = kRecordBlock) {
  const std::size_t threads = blockReaders(count, readers, blockSize);
  std::vector<std::exception_ptr> failed(threads);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  const auto run = [&](std::size_t me) {
    try {
      while (!stop.load(std::memory_order_relaxed)) {
        const std::size_t from = next.fetch_add(blockSize, std::memory_order_relaxed);
        if (from >= count) return;
        if (!block(me, from, std::min(count, from + blockSize))) break;
      }
    } catch (...) {
      failed[me] = std::current_exception();
    }
    stop.store(true, std::memory_order_relaxed);
  };
  {
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
      for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run, t);
    } catch (...) {
      // No thread to be had: the readers there are (at least this one) read it all.
    }
    run(0);
    for (std::thread& h : helpers) h.join();
  }
  for (const std::exception_ptr& f : failed)
    if (f) return f;
  return nullptr;
}

// The records `tops` (each followed by the records its reading names inside it) read by up to `readers`
// threads at once, the caller's among them, into the list one reader gives: a record is kept when
// `read(record, node, nested)` says so, and one that throws a std::exception is left out. Each top record
// is read into its own place of a list made to size, a block at a time by whichever reader is free; the
// records inside one (rare) are read by the same reader into a list of their own and fitted in after
// their outer one at the end. Anything else thrown ends the whole read, as on one thread.
template <class T, class Read>
QList<T> readTogether(const std::vector<pugi::xml_node>& tops, int readers, Read read) {
  const std::size_t count = tops.size();
  QList<T> out;
  out.resize(qsizetype(count));
  T* const places = out.data();
  // 1: read and kept. Each reader writes only the bytes of its own records.
  std::vector<unsigned char> kept(count, 0);
  struct Inside {
    std::size_t outer;
    QList<T> records;
  };
  struct Reader {
    std::vector<Inside> inside;
    std::vector<pugi::xml_node> nested;
  };
  std::vector<Reader> work(blockReaders(count, readers));

  const auto readOne = [&read](T& record, pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
    try {
      return bool(read(record, el, nested));
    } catch (const std::exception&) {
      return false;  // one unreadable record never costs the rest of the reply
    }
  };
  const std::exception_ptr failed = readInBlocks(count, readers, [&](std::size_t me, std::size_t from, std::size_t to) {
    Reader& r = work[me];
    for (std::size_t i = from; i < to; ++i) {
      r.nested.clear();
      kept[i] = readOne(places[i], tops[i], &r.nested);
      if (r.nested.empty()) continue;
      Inside in{i, {}};
      for (const pugi::xml_node inner : r.nested) {
        T& rec = in.records.emplaceBack();
        if (!readOne(rec, inner, nullptr)) in.records.removeLast();
      }
      if (!in.records.isEmpty()) r.inside.push_back(std::move(in));
    }
    return true;
  });
  if (failed) std::rethrow_exception(failed);

  std::vector<Inside> inside;
  for (Reader& r : work)
    for (Inside& in : r.inside) inside.push_back(std::move(in));
  if (inside.empty()) {
    // Only the records not kept leave: the rest move up into their places.
    std::size_t to = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!kept[i]) continue;
      if (to != i) places[to] = std::move(places[i]);
      ++to;
    }
    out.resize(qsizetype(to));
    return out;
  }
  std::sort(inside.begin(), inside.end(), [](const Inside& a, const Inside& b) { return a.outer < b.outer; });
  qsizetype total = 0;
  for (std::size_t i = 0; i < count; ++i) total += kept[i];
  for (const Inside& in : inside) total += in.records.size();
  QList<T> all;
  all.reserve(total);
  auto next = inside.begin();
  for (std::size_t i = 0; i < count; ++i) {
    if (kept[i]) all.append(std::move(places[i]));
    if (next != inside.end() && next->outer == i) {
      for (T& r : next->records) all.append(std::move(r));
      ++next;
    }
  }
  return all;
}

// The records `tops` as readTogether gives them, read on the caller's thread alone when there are few or
// `readers` is one: each read where it goes in the list (a record is a kilobyte of fields or more: moving
// one in would cost a pass over them all, and another to destroy what was moved from).
template <class T, class Read>
void readRecordsInto(QList<T>& out, const std::vector<pugi::xml_node>& tops, Read read);
template <class T, class Read>
QList<T> readRecords(const std::vector<pugi::xml_node>& tops, int readers, Read read) {
  if (readers > 1 && tops.size() >= kRecordsForTwoReaders) return readTogether<T>(tops, readers, read);
  QList<T> out;
  readRecordsInto(out, tops, read);
  return out;
}

// As readRecords on one thread, each record read where it goes at the end of `out`.
template <class T, class Read>
void readRecordsInto(QList<T>& out, const std::vector<pugi::xml_node>& tops, Read read) {
  const qsizetype need = out.size() + qsizetype(tops.size());
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));  // runs after runs: no regrowth each
  const auto readOne = [&](pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
    T& record = out.emplaceBack();
    try {
      if (read(record, el, nested)) return;
    } catch (const std::exception&) {
      // one unreadable record never costs the rest of the reply
    }
    out.removeLast();
  };
  std::vector<pugi::xml_node> nested;
  for (const pugi::xml_node top : tops) {
    nested.clear();
    readOne(top, &nested);
    for (const pugi::xml_node inner : nested) readOne(inner, nullptr);
  }
}

// Calls f(node) for every node below `root` (not root itself), in document order. pugixml walks the tree
// itself, in a loop of its own (no recursion): one callback a node instead of an accessor call for every
// step of the walk.
template <class F>
void forEachNode(pugi::xml_node root, F&& f) {
  struct Walker final : pugi::xml_tree_walker {
    explicit Walker(F& fn) : f(fn) {}
    bool for_each(pugi::xml_node& n) override {
      f(n);
      return true;
    }
    F& f;
  } walker(f);
  root.traverse(walker);
}

// Calls f(node) for every element below `root` (not root itself) named `name`, in document order.
template <class F>
void forEachDescendant(pugi::xml_node root, const char* name, F&& f) {
  forEachNode(root, [&](pugi::xml_node n) {
    if (nameIs(n, name) && isElement(n)) f(n);
  });
}

// Calls f(node) for every element below `root`, in document order.
template <class F>
void forEachElement(pugi::xml_node root, F&& f) {
  forEachNode(root, [&](pugi::xml_node n) {
    if (isElement(n)) f(n);
  });
}

// The first element below `root` named `name` (depth first), or an empty node.
pugi::xml_node firstDescendant(pugi::xml_node root, const char* name);

// The concatenation of every text and character-data node below the element, in document order.
QString innerText(pugi::xml_node element);

// The element's qualified name as text.
inline QString nameOf(pugi::xml_node n) { return QString::fromUtf8(n.name()); }

// The value of an attribute, or nullopt when the element has no such attribute.
inline bool hasAttribute(pugi::xml_node n, const char* name) { return !n.attribute(name).empty(); }

// The tags a record reader looks for among an element's children, each with its position in the list.
class TagSet {
 public:
  static constexpr int kMax = 64;
  TagSet(std::initializer_list<const char*> tags);
  int find(const char* name) const { return find(name, std::strlen(name)); }
  // As find, for a name of `length` bytes.
  int find(const char* name, std::size_t length) const;
  // Whether tag `id` is the `length` bytes at `name` (and nothing more).
  bool is(int id, const char* name, std::size_t length) const {
    return lengths_[std::size_t(id)] == length && sameBytes(tags_[std::size_t(id)], name, length);
  }
  int size() const { return count_; }
  const char* tag(int id) const { return tags_[std::size_t(id)]; }
  // The tag that followed tag `id` (kMax: the first child) when last seen, or -1. Records of one kind
  // keep their children in the same order, so this mostly names the next child without a lookup. A
  // guess is only ever confirmed by comparing names, so threads sharing a set only cost each other hits.
  int guessAfter(int id) const { return next_[std::size_t(id)].load(std::memory_order_relaxed); }
  void learn(int id, int after) const { next_[std::size_t(id)].store(after, std::memory_order_relaxed); }
  // The id of the `length` bytes at `name` (-1: none of the set), the tag that followed `previous` tried
  // first; a tag found otherwise is learnt as previous's successor.
  int idAfter(int previous, const char* name, std::size_t length) const {
    const int guess = guessAfter(previous);
    if (guess >= 0 && is(guess, name, length)) return guess;
    const int id = find(name, length);
    if (id >= 0) learn(previous, id);
    return id;
  }

 private:
  // Open addressing over a cheap hash of the name's length and a few of its bytes.
  static constexpr std::size_t kSlots = 256;
  struct Slot {
    const char* tag = nullptr;
    std::uint32_t hash = 0;
    std::uint32_t length = 0;
    int id = -1;
  };
  std::array<Slot, kSlots> slots_{};
  std::array<const char*, kMax> tags_{};
  std::array<std::size_t, kMax> lengths_{};
  mutable std::array<std::atomic<int>, kMax + 1> next_;
  int count_ = 0;
};

// The first child element of each tag of a TagSet, found in one pass over the children (a reader asks
// for dozens of tags; looking each up by scanning the children again cost more than the parse).
class Fields {
 public:
  static constexpr int kMax = TagSet::kMax;
  Fields(pugi::xml_node element, const TagSet& tags);
  // None found yet: a walk that meets the element's children offers them in turn.
  explicit Fields(const TagSet& tags) { std::memset(nodes_.data(), 0, sizeof(const void*) * std::size_t(tags.size())); }
  // Takes the next child, named `name` (not empty), as the walk over the children does. `previous`: the
  // last tag found among the children, TagSet::kMax before the first.
  void offer(pugi::xml_node child, const char* name, const TagSet& tags, int& previous) {
    place<false>(child, name, std::strlen(name), tags, previous, false);
  }
  // As offer, for a child the walk knows is an element, named `name` of `length` bytes; `leaf`: the walk saw
  // the child has no child nodes.
  void offerElement(pugi::xml_node child, const char* name, std::size_t length, const TagSet& tags, int& previous,
                    bool leaf) {
    place<true>(child, name, length, tags, previous, leaf);
  }
  TextNode operator[](int id) const { return fromWord(nodes_[std::size_t(id)]); }
  // As offerElement, for a leaf the streaming reader found: tag `id` of the set, its text.
  void offerRaw(int id, const RawText* raw) {
    if (!nodes_[std::size_t(id)]) nodes_[std::size_t(id)] = rawWord(raw);
  }

 private:
  // A named child moves `previous` on whatever its kind; only an element is kept, and the library is asked
  // only when the slot is still empty.
  template <bool kKnownElement>
  void place(pugi::xml_node child, const char* name, std::size_t length, const TagSet& tags, int& previous, bool leaf) {
    const int id = tags.idAfter(previous, name, length);
    if (id < 0) return;
    previous = id;
    if (!nodes_[std::size_t(id)] && (kKnownElement || child.type() == pugi::node_element))
      nodes_[std::size_t(id)] = withLeaf(child, leaf);
  }
  // Raw node pointers (see withLeaf): pugixml's node constructor is a call into the library, and there
  // are kMax of them.
  std::array<const void*, kMax> nodes_;
};

// ---- reading records straight from a reply's text ------------------------------------------------

// One element of a record read from the text: its leaf text (the first member, so a StreamElement is the
// RawText a field reads), name, attributes as they stand, and where it lies among the record's elements
// (all of them in document order, the record first).
struct StreamElement {
  RawText text{"", 0};
  const char* name = nullptr;
  const char* attributes = nullptr;  // the start tag's text after the name
  std::uint32_t nameLength = 0;
  std::uint32_t attributesLength = 0;
  std::int32_t parent = -1;
  std::int32_t firstChild = -1, nextSibling = -1;
  std::uint32_t end = 0;  // one past its last descendant
  // For the record readers: the fields this element's children fill (-1: none), their tags and the last
  // tag met among them.
  std::int32_t fields = -1;
  int previous = 0;
  const TagSet* tags = nullptr;
  bool hasElements() const { return firstChild >= 0; }
  bool named(std::string_view n) const { return nameLength == n.size() && sameBytes(name, n.data(), n.size()); }
};

// Fast paths over an element's UTF-8 text for the common shapes; nullopt means "not the simple shape:
// take the general reader". Each gives exactly what the general reader gives for the shapes it accepts.
bool txSimpleText(TextNode element, const char*& begin, const char*& end);
// The text of ASCII bytes [b, e), shared with earlier equal texts of this thread where it can be.
QString latin1Text(const char* b, const char* e);

// Texts that seldom repeat (a record's GUID, name, numbers, address lines) copied into blocks of memory
// that several texts share: one allocation and one free a block (the texts of two or three ledgers) in
// place of one of each a text, and their counts in one cache line when the records go. Each text is an
// ordinary QString holding a count on its block, as if it were a slice of a longer one: the block goes
// when its last text does (a text kept on its own keeps its block, 1 KB, with it), and a text changed
// while the block is shared is copied first, as any shared QString is.
class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;
  ~TextBlocks() { release(); }
  // The n ASCII bytes at p as a text in the current block (a fresh block when it has no room left).
  QString latin1(const char* p, std::size_t n);
  // Lets the current block go: its texts hold it now.
  void release();
  // Longer texts get an allocation of their own.
  static constexpr std::size_t kMaxLength = 96;
  // A block's UTF-16 units: with its header just under 1 KB, a size the allocator keeps ready per thread.
  static constexpr std::size_t kBlockUnits = 496;

 private:
  // The current block's count is raised by this much when it is made, and each text handed out takes
  // its share of that in `handed_`, not by an atomic add of its own: an atomic add waits for the writes
  // before it, and a large book's records and blocks lie out of the core's cache. The texts of a block
  // (two units at least each) are fewer, so the count cannot reach 0 while the block is current however
  // many of them go; release() gives back what was not handed out.
  static constexpr int kCountAhead = int(kBlockUnits);
  QTypedArrayData<char16_t>* block_ = nullptr;
  char16_t* next_ = nullptr;
  char16_t* end_ = nullptr;
  int handed_ = 0;
};

// uniqueTextOf with a plain ASCII text copied into `blocks`.
QString uniqueTextIn(TextBlocks& blocks, TextNode element);
std::optional<bool> simpleFlag(TextNode element);   // as parseBool of the trimmed text
std::optional<qint64> simpleInt(TextNode element);  // as parseInt: [-]digits, blanks around
// As parseTallyAmountOrNull for [-]number, with grouping commas, and then nothing, " Dr", " Cr" or "/unit"
// (letters only). `blank`, when given, is set when the text is only ASCII blanks or nothing.
std::optional<double> simpleTallyAmount(TextNode element, bool* blank = nullptr);

// The last few texts read at one place of a reader, with the raw texts they came from. Records of one
// kind repeat most of their short values from one record to the next (a state, a date, a parent, a unit,
// a duty head among four): handing one out again after a compare of raw bytes still in cache spares the
// look-up among the thread's shared texts, whose slots and strings lie cold in memory.
template <int Kept = 4>
struct RecentTexts {
  static constexpr int kKept = Kept;
  // Longer texts are read afresh: kept here, an odd huge one would stay with the thread for good (a slot's
  // string keeps its room) after its reply and records are gone.
  static constexpr std::size_t kMaxLength = 256;
  std::array<std::string, kKept> raw;
  std::array<QString, kKept> text;
  int held = 0;  // slots in use
  int next = 0;  // the slot the next new text takes
};

// read(el), taken from `last` when the element is a short raw text seen there with no child nodes (its
// answer then depends on that text alone).
template <int Kept, class Read>
QString recentText(RecentTexts<Kept>& last, TextNode el, Read read) {
  if (isNull(el) || el.hasChildren()) return read(el);
  const char* v;
  std::size_t n;
  el.value(v, n);
  if (n > RecentTexts<Kept>::kMaxLength) return read(el);
  for (int i = 0; i < last.held; ++i) {
    const std::string& r = last.raw[std::size_t(i)];
    if (r.size() == n && sameBytes(v, r.data(), n)) return last.text[std::size_t(i)];
  }
  QString t = read(el);
  const std::size_t slot = std::size_t(last.next);
  last.raw[slot].assign(v, n);
  last.text[slot] = t;
  last.next = (last.next + 1) % Kept;
  if (last.held < Kept) ++last.held;
  return t;
}

// An element already found (empty node: missing) read as the value readers of
// services/tally/tally_xml_readers.h read its text, with the fast paths above for the plain shapes.
QString textOf(TextNode element);
// innerText of the element, a raw leaf's own text too.
QString innerTextOf(TextNode element);
// As textOf, for texts that seldom repeat (GUIDs, numbers, references): they are not shared, so they do
// not push the texts that do repeat out of the shared ones.
QString uniqueTextOf(TextNode element);
std::optional<QString> optionalTextOf(TextNode element);
bool flagOf(TextNode element);
std::optional<bool> optionalFlagOf(TextNode element);
qint64 intOf(TextNode element);
double amountOf(TextNode element);  // parseFormattedNumber of the text
QString cleanTextOf(TextNode element);  // cleanValue of textOf
std::optional<double> optionalAmountOf(TextNode element);  // parseTallyAmountOrNull of the text

}  // namespace tally_xml
