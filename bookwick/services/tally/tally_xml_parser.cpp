// Foundations of the Tally reply readers: loading a reply, finding elements, reading Tally's values.
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/tally/tally_record_scanner.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"

TallyReplyError::TallyReplyError(Kind kind, QString userMessage, QString detail)
    : FormatError(std::move(userMessage)), kind_(kind), detail_(std::move(detail)) {}

namespace {

// A debit reads negative; zero has no sign ("0.00 Dr" is 0, never -0).
inline double negativeOf(double v) { return v == 0 ? 0.0 : -std::fabs(v); }

}  // namespace

namespace tally_xml {

namespace {

thread_local QByteArray txScratch;
thread_local bool txScratchInUse = false;

// Buffers above this are given back after the reply, so one huge reply does not pin its memory.
constexpr qsizetype kKeepScratchBytes = 4 * 1024 * 1024;

}  // namespace

Reply::Reply() {
  shared = !txScratchInUse;
  buffer = shared ? &txScratch : &own;
  if (shared) txScratchInUse = true;
}

Reply::~Reply() {
  doc.reset();
  if (!shared) return;
  txScratchInUse = false;
  if (txScratch.capacity() > kKeepScratchBytes) txScratch = QByteArray();
}

bool tryLoad(Reply& reply, const QString& xml, QString* error) {
  QStringEncoder encoder(QStringEncoder::Utf8);
  reply.buffer->resize(encoder.requiredSpace(xml.size()) + 1);
  reply.buffer->truncate(encoder.appendToBuffer(reply.buffer->data(), xml) - reply.buffer->constData());
  dropNulReferences(*reply.buffer);
  const pugi::xml_parse_result res = reply.doc.load_buffer_inplace(
      reply.buffer->data(), size_t(reply.buffer->size()),
      pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata, pugi::encoding_utf8);
  if (res) return true;
  if (error) *error = QStringLiteral("%1 at byte %2").arg(QLatin1String(res.description())).arg(res.offset);
  return false;
}

void throwNotXml(const QString& parserError) {
  throw TallyReplyError(TallyReplyError::Kind::NotXml,
                        QStringLiteral("Tally's reply could not be read: it is not complete, well-formed XML (%1). "
                                       "Nothing was taken from it.")
                            .arg(parserError),
                        parserError);
}

namespace {

[[noreturn]] void txThrowTallyError(const QString& text) {
  const QString shown = text.isEmpty() ? QStringLiteral("it sent an empty error reply") : text;
  throw TallyReplyError(TallyReplyError::Kind::TallyReportedError,
                        QStringLiteral("Tally could not answer the request: %1").arg(shown), text);
}

// Tally puts LINEERROR near the top of its reply (ENVELOPE, BODY, DATA); looking a few levels deep finds
// it without walking every record of a large reply.
pugi::xml_node txLineError(pugi::xml_node node, int depth) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (!isElement(c)) continue;
    if (nameIs(c, "LINEERROR")) return c;
    if (depth > 1) {
      if (pugi::xml_node found = txLineError(c, depth - 1)) return found;
    }
  }
  return {};
}

// Tally's own error text, cut to a length a message can show.
QString txShownError(const QString& text) { return shownOutsideText(text); }

}  // namespace

namespace {

// pugixml walks the tree itself (its own loop, no recursion), one callback a node: cheaper than stepping
// through the nodes with an accessor call for each step.
// The walk goes down at most one level a node, so a node at depth d is followed by kMaxDepth - d nodes
// that cannot be too deep: the depth is asked for only once they have passed.
struct TxDepthWalker final : pugi::xml_tree_walker {
  explicit TxDepthWalker(int levels) : most(levels) {}
  const int most;
  bool tooDeep = false;
  int safe = 0;  // nodes still to come that cannot be too deep
  bool for_each(pugi::xml_node&) override {
    if (safe > 0) {
      --safe;
      return true;
    }
    const int d = depth();  // the document's children are at depth 0
    if (d <= most) {
      safe = most - d;
      return true;
    }
    tooDeep = true;
    return false;
  }
};

// Whether any node lies more than kMaxDepth levels below the document.
bool txTooDeep(const pugi::xml_document& doc) { return deeperThan(doc, kMaxDepth); }

}  // namespace

bool deeperThan(const pugi::xml_document& doc, int levels) {
  TxDepthWalker walker(levels);
  pugi::xml_node(doc).traverse(walker);  // a handle on the document: the walk changes nothing
  return walker.tooDeep;
}

std::optional<ReplyFault> faultOf(const pugi::xml_document& doc) {
  if (txTooDeep(doc)) return ReplyFault{true, {}};
  const pugi::xml_node root = doc.document_element();
  if (pugi::xml_node err = txLineError(doc, 4)) return ReplyFault{false, txShownError(innerText(err).trimmed())};
  if (root && nameIs(root, "RESPONSE")) {
    bool hasElementChild = false;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) hasElementChild |= isElement(c);
    if (!hasElementChild) return ReplyFault{false, txShownError(innerText(root).trimmed())};
  }
  const pugi::xml_node status = root.child("HEADER").child("STATUS");
  if (status && innerText(status).trimmed() == QLatin1String("0"))
    return ReplyFault{false, QStringLiteral("the request failed (status 0)")};
  return std::nullopt;
}

void rejectTallyError(const pugi::xml_document& doc) {
  const std::optional<ReplyFault> fault = faultOf(doc);
  if (!fault) return;
  if (fault->tooDeep)
    throwNotXml(QStringLiteral("elements nested more than %1 levels deep, deeper than any Tally reply").arg(kMaxDepth));
  txThrowTallyError(fault->tallySays);
}

void load(Reply& reply, const QString& xml) {
  QString error;
  if (!tryLoad(reply, xml, &error)) throwNotXml(error);
  rejectTallyError(reply.doc);
}

namespace {

// A cheap hash of a tag name from its length and three of its bytes (the tag sets are small and a match
// is confirmed byte for byte), of `n` bytes.
inline std::uint32_t txNameHash(const char* name, std::size_t n) {
  if (n == 0) return 0;
  const auto at = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(name[i])); };
  return (std::uint32_t(n) * 0x9E3779B1u) ^ (at(0) * 0x85EBCA6Bu) ^ (at(n - 1) * 0xC2B2AE35u) ^
         (at(n / 2) * 0x27D4EB2Fu);
}

}  // namespace

TagSet::TagSet(std::initializer_list<const char*> tags) {
  Q_ASSERT(tags.size() <= std::size_t(kMax) && tags.size() < kSlots / 2);
  for (std::atomic<int>& n : next_) n.store(-1, std::memory_order_relaxed);
  for (const char* t : tags) {
    const int id = count_++;
    tags_[std::size_t(id)] = t;
    const std::size_t length = std::strlen(t);
    lengths_[std::size_t(id)] = length;
    const std::uint32_t h = txNameHash(t, length);
    std::size_t i = (h ^ (h >> 16)) & (kSlots - 1);
    bool duplicate = false;
    while (slots_[i].tag) {
      if (slots_[i].hash == h && slots_[i].length == length && std::memcmp(slots_[i].tag, t, length) == 0) {
        duplicate = true;  // the first position of a tag named twice wins
        break;
      }
      i = (i + 1) & (kSlots - 1);
    }
    if (!duplicate) slots_[i] = Slot{t, h, std::uint32_t(length), id};
  }
}

int TagSet::find(const char* name, std::size_t length) const {
  const std::uint32_t h = txNameHash(name, length);
  for (std::size_t i = (h ^ (h >> 16)) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    const Slot& s = slots_[i];
    if (!s.tag) return -1;
    if (s.hash == h && s.length == length && sameBytes(s.tag, name, length)) return s.id;
  }
}

Fields::Fields(pugi::xml_node element, const TagSet& tags) : Fields(tags) {
  int previous = TagSet::kMax;  // the last tag found: its usual successor is tried first
  for (pugi::xml_node c = element.first_child(); !isNull(c); c = c.next_sibling()) {
    const char* name = c.name();
    if (*name) offer(c, name, tags, previous);  // text and other unnamed nodes hold no field
  }
}

namespace {

// The element's text when it is one plain text node with no control characters but blanks (false
// otherwise), trimmed of ASCII blanks into [begin, end); `ascii` tells whether every byte is ASCII.
bool txPlainText(TextNode element, const char*& begin, const char*& end, bool& ascii) {
  // Replies are parsed with an element's leading text kept as its value; documents parsed otherwise keep
  // it in a child node. Both shapes are read here.
  const char* p;
  std::size_t n;
  if (element.isRaw()) {
    const RawText& r = *element.raw();
    p = r.text;
    n = r.length;
    if (r.printable) {  // the scan saw every byte: only spaces to trim
      const char* e = p + n;
      while (p < e && *p == ' ') ++p;
      while (e > p && e[-1] == ' ') --e;
      begin = p;
      end = e;
      ascii = true;
      return true;
    }
  } else {
    p = element.node().value();
    const pugi::xml_node t = element.knownLeaf() ? pugi::xml_node() : element.node().first_child();
    if (*p) {
      if (!isNull(t)) return false;
    } else {
      if (isNull(t)) {
        begin = end = "";
        ascii = true;
        return true;
      }
      if (!isNull(t.next_sibling()) || t.type() != pugi::node_pcdata) return false;
      p = t.value();
    }
    n = std::strlen(p);
  }
  if (n == 0) {
    begin = end = p;
    ascii = true;
    return true;
  }
  const auto allowed = [](unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; };
  const char* e = p + n;
  // Eight bytes at a time, the last eight overlapping those before, and a short text in one word (see
  // shortWord): values are read by the hundred thousand, mostly a few bytes long, and GUIDs and names
  // are long.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  std::uint64_t high = 0;
  // Whether the k bytes at q, whose word is w, hold no control character but blanks.
  const auto clean = [&](const char* q, std::uint64_t w, std::size_t k) {
    high |= w;
    if (!((w - 0x20 * kOnes) & ~w & kHighs)) return true;  // no byte below 0x20
    for (std::size_t i = 0; i < k; ++i)
      if (!allowed(static_cast<unsigned char>(q[i]))) return false;
    return true;
  };
  if (n >= 8) {
    for (const char* q = p; e - q > 8; q += 8)
      if (!clean(q, load64(q), 8)) return false;
    if (!clean(e - 8, load64(e - 8), 8)) return false;
  } else if (n > 0 && !clean(p, shortWord(p, n), n)) {
    return false;
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (p < e && blank(*p)) ++p;
  while (e > p && blank(e[-1])) --e;
  begin = p;
  end = e;
  ascii = (high & kHighs) == 0;
  return true;
}

}  // namespace

// The element's text when it is one plain ASCII text node (false otherwise), trimmed of ASCII blanks
// into [begin, end).
bool txSimpleText(TextNode element, const char*& begin, const char*& end) {
  bool ascii = false;
  return txPlainText(element, begin, end, ascii) && ascii;
}

namespace {

// Replies repeat most of their short texts (ledger and item names, dates, states, units); handing out one
// shared copy of each spares an allocation and a conversion per field, and the memory of the copies.
// A small direct-mapped cache per thread: a miss simply replaces the slot.
struct TxInternSlot {
  std::uint64_t hash = 0;
  QString text;
};

// A quick hash of a short text, eight bytes at a time, the last eight overlapping those before; a text
// of under eight bytes in one word (see shortWord).
inline std::uint64_t txTextHash(const char* p, std::size_t n) {
  std::uint64_t h = std::uint64_t(n) * 0x9E3779B97F4A7C15ull;
  const auto mix = [&](std::uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) mix(load64(p + i));
    mix(load64(p + n - 8));
  } else {
    mix(shortWord(p, n));
  }
  // A product's low bits depend on the low bits of what was multiplied only: without a last multiply of
  // the folded value, texts that differ in their last bytes (dates, "20230204" and "20230217") fell in a
  // few slots and pushed each other out (116 bill dates of a large book in 32 of them).
  h = (h ^ (h >> 29)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 32);
}

constexpr std::size_t kInternSlots = 4096;
constexpr std::ptrdiff_t kInternMaxLength = 64;
using TxInternTable = std::array<TxInternSlot, kInternSlots>;
// On the heap, made by the first read in a thread: a 128 KB array in the thread's own storage would be
// zeroed for every thread the process starts (the renderer's and the QML loader's too), reading or not.
thread_local TxInternTable* txInternTable = nullptr;

TxInternTable& txIntern() {
  if (!txInternTable) [[unlikely]] {
    thread_local const std::unique_ptr<TxInternTable> owned = std::make_unique<TxInternTable>();
    txInternTable = owned.get();
  }
  return *txInternTable;
}

}  // namespace

QString latin1Text(const char* b, const char* e) {
  const std::ptrdiff_t n = e - b;
  if (n == 0 || n > kInternMaxLength) return QString::fromLatin1(b, qsizetype(n));
  const std::uint64_t h = txTextHash(b, std::size_t(n));
  TxInternSlot& slot = txIntern()[h & (kInternSlots - 1)];
  if (slot.hash == h && slot.text.size() == n &&
      txSameLatin1(reinterpret_cast<const char16_t*>(slot.text.constData()), b, n))
    return slot.text;
  slot.hash = h;
  slot.text = QString::fromLatin1(b, qsizetype(n));
  return slot.text;
}

namespace {

bool txLowerEquals(const char* b, const char* e, const char* word) {
  const std::size_t n = std::strlen(word);
  if (std::size_t(e - b) != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if ((b[i] | 0x20) != word[i]) return false;
  return true;
}

}  // namespace

std::optional<bool> simpleFlag(TextNode element) {
  const char *b, *e;
  if (!txSimpleText(element, b, e)) return std::nullopt;
  return txLowerEquals(b, e, "yes") || txLowerEquals(b, e, "true");
}

std::optional<double> simpleTallyAmount(TextNode element, bool* blank) {
  const char *b, *e;
  if (!txSimpleText(element, b, e)) return std::nullopt;
  if (b == e) {
    if (blank) *blank = true;
    return std::nullopt;
  }
  if (e - b > 300) return std::nullopt;
  const char* p = b;
  const bool minus = *p == '-';
  if (minus) ++p;
  // The number: a digit, digits and commas, then optionally a point and digits.
  if (p == e || *p < '0' || *p > '9') return std::nullopt;
  char digits[304];
  int k = 0;
  // The digits as a whole number too, and how many follow the point: most amounts have few digits.
  std::uint64_t whole = 0;
  int count = 0, decimals = 0;
  for (; p < e && ((*p >= '0' && *p <= '9') || *p == ','); ++p)
    if (*p != ',') {
      digits[k++] = *p;
      whole = whole * 10 + std::uint64_t(*p - '0');
      ++count;
    }
  if (p + 1 < e && *p == '.' && p[1] >= '0' && p[1] <= '9') {
    digits[k++] = *p++;
    for (; p < e && *p >= '0' && *p <= '9'; ++p) {
      digits[k++] = *p;
      whole = whole * 10 + std::uint64_t(*p - '0');
      ++count;
      ++decimals;
    }
  }
  // What may follow: nothing, Tally's " Dr" or " Cr", or a rate's "/" and a unit of letters.
  bool debit = minus;
  if (p < e) {
    const std::string_view rest(p, std::size_t(e - p));
    if (rest == " Dr") {
      debit = true;
    } else if (rest != " Cr") {
      if (*p != '/' || e - p < 2) return std::nullopt;
      for (const char* u = p + 1; u < e; ++u)
        if (!((*u >= 'A' && *u <= 'Z') || (*u >= 'a' && *u <= 'z'))) return std::nullopt;
    }
  }
  double v = 0;
  if (count <= 15) {
    // Fifteen digits or fewer and a power of ten up to 10^15 are both exact as doubles, so one division
    // rounds once, to the nearest double: the value the full conversion gives.
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    v = double(whole) / kTens[decimals];
  } else {
    const auto res = std::from_chars(digits, digits + k, v);
    if (res.ec != std::errc() || res.ptr != digits + k || !std::isfinite(v)) return std::nullopt;
  }
  return debit ? negativeOf(v) : v;
}

std::optional<qint64> simpleInt(TextNode element) {
  const char *b, *e;
  if (!txSimpleText(element, b, e)) return std::nullopt;
  if (b == e) return qint64(0);
  const char* p = b;
  if (*p == '-' || *p == '+') ++p;
  if (p == e || e - p > 18) return std::nullopt;  // longer numbers take the careful path
  qint64 v = 0;
  for (; p < e; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    v = v * 10 + (*p - '0');
  }
  return *b == '-' ? -v : v;
}

pugi::xml_node firstDescendant(pugi::xml_node root, const char* name) {
  pugi::xml_node found;
  pugi::xml_node cur = root.first_child();
  while (cur && cur != root) {
    if (isElement(cur) && nameIs(cur, name)) return cur;
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != root && !cur.next_sibling()) cur = cur.parent();
    if (cur == root) break;
    cur = cur.next_sibling();
  }
  return found;
}

QString innerText(pugi::xml_node element) {
  // An element's own value is text that came first in it (see txSimpleText), so it goes before its
  // children's text.
  const char* own = element.value();
  pugi::xml_node c = element.first_child();
  if (!c) return *own ? QString::fromUtf8(own) : QString();
  const auto isText = [](pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; };
  if (!*own && !c.next_sibling() && isText(c)) return QString::fromUtf8(c.value());
  QByteArray acc;
  if (*own) acc.append(own);
  pugi::xml_node cur = c;
  while (cur && cur != element) {
    const pugi::xml_node_type type = cur.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_element) {
      const char* v = cur.value();
      if (*v) acc.append(v);
    }
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != element && !cur.next_sibling()) cur = cur.parent();
    if (cur == element) break;
    cur = cur.next_sibling();
  }
  return QString::fromUtf8(acc);
}

}  // namespace tally_xml

namespace tally_xml {

// ---- element access ----------------------------------------------------------------------------

QString textOf(TextNode element) {
  if (isNull(element)) return QString();
  const char *b, *e;
  bool ascii = false;
  if (txPlainText(element, b, e, ascii)) {
    // Plain ASCII text (most of Tally's) needs no UTF-8 decoding and no second copy for trimming.
    if (ascii) return latin1Text(b, e);
    // Other plain text: only Unicode blanks at either end are left to trim.
    QString text = QString::fromUtf8(b, qsizetype(e - b));
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace())) return text.trimmed();
    return text;
  }
  return innerTextOf(element).trimmed();
}

QString innerTextOf(TextNode element) {
  if (!element.isRaw()) return innerText(element.node());
  const RawText& r = *element.raw();
  return r.length ? QString::fromUtf8(r.text, qsizetype(r.length)) : QString();
}

QString uniqueTextOf(TextNode element) {
  if (isNull(element)) return QString();
  const char *b, *e;
  if (txSimpleText(element, b, e)) return QString::fromLatin1(b, qsizetype(e - b));
  return textOf(element);
}

QString TextBlocks::latin1(const char* p, std::size_t n) {
  if (n == 0 || n > kMaxLength) return QString::fromLatin1(p, qsizetype(n));
  if (std::size_t(end_ - next_) < n + 1) {
    release();
    auto [d, data] = QTypedArrayData<char16_t>::allocate(qsizetype(kBlockUnits));
    if (!d) return QString::fromLatin1(p, qsizetype(n));
    d->ref_.storeRelaxed(1 + kCountAhead);  // no one else holds it yet
    block_ = d;
    next_ = data;
    end_ = data + kBlockUnits;
    handed_ = 0;
  }
  char16_t* const at = next_;
#if defined(__SSE2__)
  if (n >= 8) {
    // Eight bytes widened at a time, the last eight overlapping those before.
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](std::size_t i) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi8(bytes, zero));
    };
    for (std::size_t i = 0; i + 8 < n; i += 8) widen(i);
    widen(n - 8);
  } else
#endif
  {
    for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(p[i]);
  }
  at[n] = 0;
  next_ = at + n + 1;
  ++handed_;  // its count was added ahead
  return QString(QStringPrivate(block_, at, qsizetype(n)));
}

void TextBlocks::release() {
  if (block_) {
    // This holder's own count and what was added ahead for texts never handed out.
    const int back = 1 + kCountAhead - handed_;
    if (block_->ref_.fetchAndSubOrdered(back) == back) QTypedArrayData<char16_t>::deallocate(block_);
  }
  block_ = nullptr;
  next_ = end_ = nullptr;
  handed_ = 0;
}

QString uniqueTextIn(TextBlocks& blocks, TextNode element) {
  if (isNull(element)) return QString();
  const char *b, *e;
  if (txSimpleText(element, b, e)) return blocks.latin1(b, std::size_t(e - b));
  return textOf(element);
}

OptText optionalTextOf(TextNode element) {
  if (isNull(element)) return std::nullopt;
  return textOf(element);
}

bool flagOf(TextNode element) {
  if (const std::optional<bool> f = simpleFlag(element)) return *f;
  return tally_readers::parseBool(optionalTextOf(element));
}

OptBool optionalFlagOf(TextNode element) {
  if (isNull(element)) return std::nullopt;
  const char *b, *e;
  if (txSimpleText(element, b, e)) {
    if (b == e) return std::nullopt;
    return txLowerEquals(b, e, "yes") || txLowerEquals(b, e, "true") || (e - b == 1 && *b == '1');
  }
  return tally_readers::parseBoolOrNull(optionalTextOf(element));
}

qint64 intOf(TextNode element) {
  if (const std::optional<qint64> v = simpleInt(element)) return *v;
  return tally_readers::parseInt(textOf(element));
}

// An amount left empty (most discounts and bill amounts of a line) reads as no amount without its text
// being made.
double amountOf(TextNode element) {
  bool blank = false;
  if (const std::optional<double> v = simpleTallyAmount(element, &blank)) return *v;
  if (blank) return 0;
  return tally_readers::parseFormattedNumber(textOf(element));
}

std::optional<double> optionalAmountOf(TextNode element) {
  if (isNull(element)) return std::nullopt;
  bool blank = false;
  if (const std::optional<double> v = simpleTallyAmount(element, &blank)) return *v;
  if (blank) return std::nullopt;
  return tally_readers::parseTallyAmountOrNull(textOf(element));
}

QString cleanTextOf(TextNode element) {
  if (isNull(element)) return QString();
  // One text node of ASCII without "&": the controls (Tally's blank marks among them) go, then the
  // blanks at either end, as cleanValue does.
  const char* p;
  const char* end = nullptr;  // the end of a raw text; a node's value ends at its NUL
  if (element.isRaw()) {
    p = element.raw()->text;
    end = p + element.raw()->length;
  } else {
    p = element.node().value();
    const pugi::xml_node t = element.knownLeaf() ? pugi::xml_node() : element.node().first_child();
    if (!*p) {
      if (!isNull(t)) {
        if (!isNull(t.next_sibling()) || t.type() != pugi::node_pcdata)
          return tally_readers::cleanValue(textOf(element));
        p = t.value();
      }
    } else if (!isNull(t)) {
      return tally_readers::cleanValue(textOf(element));
    }
    end = p + std::strlen(p);
  }
  char buf[256];
  std::size_t k = 0;
  for (; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80 || c == '&' || k == sizeof buf) return tally_readers::cleanValue(textOf(element));
    if (c >= 0x20) buf[k++] = char(c);
  }
  std::size_t from = 0;
  while (from < k && buf[from] == ' ') ++from;
  while (k > from && buf[k - 1] == ' ') --k;
  return latin1Text(buf + from, buf + k);
}

}  // namespace tally_xml

int TallyXmlParser::replyReaders() {
  // The cores this process may run on (a process pinned to one core gains nothing from threads and pays
  // for starting them), four at most, so one reply does not take every core of a large machine. Asked
  // afresh each time (one call): the mask can change while the program runs.
  // The count of all cores is asked only when the mask cannot be had: it reads files each time.
  unsigned cores = 0;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = unsigned(CPU_COUNT(&set));
#endif
  if (cores == 0) cores = std::thread::hardware_concurrency();
  return int(std::clamp(cores, 1u, 4u));
}
