#include "services/tally/tally_reply.h"

#include "services/tally/tally_xml_internal.h"

#include <QByteArrayView>
#include <QStringEncoder>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"

namespace tally_xml {

void checkExportReply(const pugi::xml_parse_result& parsed, const pugi::xml_document& doc, const QString& label) {
  if (!parsed) {
    const QString detail =
        QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
    throw TallyReplyError(
        TallyReplyError::Kind::NotXml,
        QStringLiteral("Tally's reply to %1 could not be read: it is not complete XML (%2). The reply "
                       "may have been cut off; try again.")
            .arg(label, detail),
        detail);
  }
  // The readers' own judgement, so that no export path takes a reply a reader would refuse.
  const std::optional<ReplyFault> fault = faultOf(doc);
  if (!fault) return;
  if (fault->tooDeep) {
    const QString detail =
        QStringLiteral("elements nested more than %1 levels deep, deeper than any Tally reply").arg(kMaxDepth);
    throw TallyReplyError(TallyReplyError::Kind::NotXml,
                          QStringLiteral("Tally's reply to %1 could not be read: %2.").arg(label, detail), detail);
  }
  const QString shown = fault->tallySays.isEmpty() ? QStringLiteral("it sent an empty error reply") : fault->tallySays;
  throw TallyReplyError(TallyReplyError::Kind::TallyReportedError,
                        QStringLiteral("Tally could not answer %1: %2").arg(label, shown), fault->tallySays);
}

namespace {

// The end of the reference to U+0000 at `p` ("&#0;", "&#x0;", any number of zeros), or nullptr.
const char* nulReferenceEnd(const char* p, const char* end) {
  const char* q = p + 1;
  if (q == end || *q != '#') return nullptr;
  if (++q != end && *q == 'x') ++q;
  const char* const digits = q;
  while (q != end && *q == '0') ++q;
  return q != digits && q != end && *q == ';' ? q + 1 : nullptr;
}

}  // namespace

void dropNulReferences(QByteArray& text) {
  const char* const begin = text.constData();
  const char* const end = begin + text.size();
  // Only "&" is looked for, by the C library, many bytes at a time: a reply holds few.
  const auto nextAmp = [end](const char* from) {
    return from < end ? static_cast<const char*>(std::memchr(from, '&', std::size_t(end - from))) : nullptr;
  };
  const char* p = nextAmp(begin);
  const char* found = nullptr;
  for (; p; p = nextAmp(p + 1))
    if ((found = nulReferenceEnd(p, end))) break;
  if (!found) return;
  // Rare: the text closes up over each such reference from the first on.
  const qsizetype at = p - begin;
  char* const d = text.data();  // our own copy from here
  char* w = d + at;
  const char* const e = d + text.size();
  const char* r = d + at;
  while (r < e) {
    if (*r == '&') {
      if (const char* skip = nulReferenceEnd(r, e)) {
        r = skip;
        continue;
      }
    }
    const char* amp = static_cast<const char*>(std::memchr(r + 1, '&', std::size_t(e - r - 1)));
    const char* upto = amp ? amp : e;
    std::memmove(w, r, std::size_t(upto - r));
    w += upto - r;
    r = upto;
  }
  text.truncate(w - d);
}

}  // namespace tally_xml

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Whether the bytes are UTF-16 and in which order: a byte-order mark, or "<" as the first unit (a NUL byte
// is never part of UTF-8 XML). nullopt: not UTF-16.
std::optional<bool> utf16LittleEndian(const QByteArray& bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0)) return true;
  if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<')) return false;
  return std::nullopt;
}

// Whether the bytes are well-formed UTF-8, and (when `nul` is given) whether they hold a NUL byte. Tally's
// replies are ASCII almost all through, with a few other characters scattered over them (a rupee sign in
// every ledger): the text is passed over 64 bytes at a time, a NUL looked for in the same loads, and only
// a run of other bytes is decoded, from its first byte to the first ASCII byte after its block. A
// multi-byte sequence holds no ASCII byte, so the text is well-formed when each such run is.
#if defined(__SSE2__)
// What judgeBlock found in a block: where the text goes on, whether what it judged is well-formed, and
// whether the block holds a NUL.
struct BlockJudged {
  const char* next;
  bool wellFormed;
  bool nul;
};

// A block of 64 bytes at p that holds a byte outside ASCII or a NUL: the NUL noted (when looked for), and
// the run of other bytes from its first one to the first ASCII byte after the block judged by Qt's check.
// Out of line, and handed values, not references: inline, its loads and values stayed alive in the plain
// blocks' loop and slowed it a fifth.
[[gnu::noinline]] BlockJudged judgeBlock(const char* p, const char* end, bool lookForNul) {
  const auto at = [p](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)); };
  const __m128i a = at(0), b = at(16), c = at(32), d = at(48);
  const bool nul =
      lookForNul &&
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)), _mm_setzero_si128()));
  const std::uint64_t high = std::uint64_t(unsigned(_mm_movemask_epi8(a))) |
                             std::uint64_t(unsigned(_mm_movemask_epi8(b))) << 16 |
                             std::uint64_t(unsigned(_mm_movemask_epi8(c))) << 32 |
                             std::uint64_t(unsigned(_mm_movemask_epi8(d))) << 48;
  if (!high) return {p + 64, true, nul};  // only the NUL stopped it
  const char* const first = p + std::countr_zero(high);
  const char* runEnd = p + 64;
  while (runEnd < end && static_cast<unsigned char>(*runEnd) >= 0x80) ++runEnd;
  return {runEnd, QByteArrayView(first, runEnd - first).isValidUtf8(), nul};
}
#endif

bool wellFormedUtf8(const QByteArray& bytes, bool* nul = nullptr) {
  const char* p = bytes.constData();
  const char* const end = p + bytes.size();
  bool sawNul = false;
  bool lookForNul = nul != nullptr;
#if defined(__SSE2__)
  for (;;) {
    // The plain blocks (ASCII, and no NUL while one is looked for) in a loop of their own, one test a
    // block: a voucher reply is nothing else.
    for (; end - p >= 64; p += 64) {
      const auto at = [p](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)); };
      const __m128i a = at(0), b = at(16), c = at(32), d = at(48);
      __m128i stop = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));  // a byte outside ASCII
      if (lookForNul)  // or a NUL byte: the least byte of its lane is then 0
        stop = _mm_or_si128(
            stop, _mm_cmpeq_epi8(_mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)), _mm_setzero_si128()));
      if (_mm_movemask_epi8(stop)) break;
    }
    if (end - p < 64) break;
    const BlockJudged j = judgeBlock(p, end, lookForNul);
    if (!j.wellFormed) return false;
    if (j.nul) sawNul = true, lookForNul = false;
    p = j.next;
  }
#endif
  // The rest, shorter than a block.
  if (nul) *nul = sawNul || std::memchr(p, 0, std::size_t(end - p)) != nullptr;
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return QByteArrayView(p, end - p).isValidUtf8();
}

// UTF-16 to UTF-8 in one step into the buffer the parser reads. The units are put in this machine's order
// where they lie (the bytes are ours); an unpaired surrogate reads as U+FFFD and a last odd byte is dropped.
QByteArray fromUtf16(QByteArray bytes, bool littleEndian) {
  const qsizetype units = bytes.size() / 2;
  char* const d = bytes.data();
  if (littleEndian != (QSysInfo::ByteOrder == QSysInfo::LittleEndian))
    for (qsizetype i = 0; i < units; ++i) std::swap(d[2 * i], d[2 * i + 1]);
  QStringView text(reinterpret_cast<const char16_t*>(d), units);
  if (!text.isEmpty() && text.front() == QChar(0xFEFF)) text = text.mid(1);
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);  // Stateless: a last lone half too
  return encoder.encode(text);
}

// ---- the structure of a reply of records ------------------------------------------------------------

// Records are the elements at this depth (the document element is at 1), below containers only.
constexpr std::size_t kRecordDepth = 5;
// Anything nested deeper is read as one document, where the depth check judges it.
constexpr std::size_t kMaxScanDepth = 64;

bool rrContainer(std::string_view name) {
  static constexpr std::string_view names[] = {"ENVELOPE",   "BODY",        "DATA",      "COLLECTION",
                                               "IMPORTDATA", "REQUESTDATA", "EXPORTDATA", "TALLYMESSAGE"};
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

struct Split {
  std::string skeleton;  // the text with every record cut out
  std::vector<std::pair<qsizetype, qsizetype>> records;  // [begin, end) of each record in the text
  // With `upToFirstRecord`: where the first record begins, its name, and the containers around it.
  qsizetype firstRecord = -1;
  std::string_view firstName;
  std::array<std::string_view, kRecordDepth - 1> containers;
};

// One pass over the text checking its structure (names, attributes, end tags matching their start tags)
// and finding the records. nullopt where the text is not of the plain shape of a reply of records:
// comments, character data, instructions other than the declaration, text or elements outside the records
// after the first one, NUL bytes, deep nesting, or anything malformed (the whole reply is then parsed as
// one document, which judges it as it judges every reply).
// With `upToFirstRecord`, the pass ends where the first record begins.
std::optional<Split> splitRecords(const char* const begin, const char* const end, bool upToFirstRecord = false) {
  if (begin == end || std::memchr(begin, 0, std::size_t(end - begin))) return std::nullopt;
  Split out;
  // The names of the open elements, outermost first.
  struct Open {
    const char* name;
    std::size_t length;
  };
  std::array<Open, kMaxScanDepth> open;
  std::size_t depth = 0;
  const char* p = begin;
  if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  while (p < end && tally_xml::xmlBlank(*p)) ++p;
  if (end - p > 5 && std::memcmp(p, "<?xml", 5) == 0 && tally_xml::xmlBlank(p[5])) {
    const std::string_view rest(p, std::size_t(end - p));
    const std::size_t close = rest.find("?>");
    if (close == std::string_view::npos) return std::nullopt;
    p += close + 2;
  }
  const char* copiedTo = begin;  // the skeleton holds the text up to here
  const char* record = nullptr;  // the start of the record being passed over
  bool recordsBegan = false;
  for (;;) {
    const char* lt = tally_xml::findTag(p, end);
    if (depth < kRecordDepth && (depth == 0 || recordsBegan)) {
      for (const char* t = p, *textEnd = lt ? lt : end; t < textEnd; ++t)
        if (!tally_xml::xmlBlank(*t)) return std::nullopt;
    }
    if (!lt) break;
    p = lt + 1;
    if (p >= end) return std::nullopt;
    if (*p == '/') {
      ++p;
      if (depth == 0) return std::nullopt;
      // The end tag names the innermost open element, and no more.
      const Open& closing = open[depth - 1];
      if (std::size_t(end - p) <= closing.length || !tally_xml::sameBytes(p, closing.name, closing.length) ||
          tally_xml::xmlCharIs(p[closing.length], tally_xml::kXmlNameChar))
        return std::nullopt;
      p += closing.length;
      while (p < end && tally_xml::xmlBlank(*p)) ++p;
      if (p >= end || *p != '>') return std::nullopt;
      ++p;
      --depth;
      if (record && depth == kRecordDepth - 1) {
        out.records.emplace_back(record - begin, p - begin);
        copiedTo = p;
        record = nullptr;
      }
      continue;
    }
    if (!tally_xml::xmlCharIs(*p, tally_xml::kXmlNameStart)) return std::nullopt;
    const char* name = p;
    while (p < end && tally_xml::xmlCharIs(*p, tally_xml::kXmlNameChar)) ++p;
    const std::size_t nameLength = std::size_t(p - name);
    bool empty = false;
    for (;;) {
      const char* blanks = p;
      while (p < end && tally_xml::xmlBlank(*p)) ++p;
      if (p >= end) return std::nullopt;
      if (*p == '>') {
        ++p;
        break;
      }
      if (*p == '/') {
        if (p + 1 >= end || p[1] != '>') return std::nullopt;
        p += 2;
        empty = true;
        break;
      }
      if (p == blanks || !tally_xml::xmlCharIs(*p, tally_xml::kXmlNameStart)) return std::nullopt;
      while (p < end && tally_xml::xmlCharIs(*p, tally_xml::kXmlNameChar)) ++p;
      while (p < end && tally_xml::xmlBlank(*p)) ++p;
      if (p >= end || *p != '=') return std::nullopt;
      ++p;
      while (p < end && tally_xml::xmlBlank(*p)) ++p;
      if (p >= end || (*p != '"' && *p != '\'')) return std::nullopt;
      const char quote = *p++;
      // Values are short: a byte loop, and no "<" in them.
      while (p < end && *p != quote) {
        if (*p == '<') return std::nullopt;
        ++p;
      }
      if (p >= end) return std::nullopt;
      ++p;
    }
    if (depth + 1 > kMaxScanDepth) return std::nullopt;
    if (depth + 1 < kRecordDepth) {
      if (recordsBegan) return std::nullopt;
    } else if (depth + 1 == kRecordDepth) {
      for (std::size_t i = 0; i < depth; ++i)
        if (!rrContainer(std::string_view(open[i].name, open[i].length))) return std::nullopt;
      if (upToFirstRecord) {
        out.firstRecord = lt - begin;
        out.firstName = std::string_view(name, nameLength);
        for (std::size_t i = 0; i < depth; ++i) out.containers[i] = std::string_view(open[i].name, open[i].length);
        return out;
      }
      out.skeleton.append(copiedTo, lt);
      recordsBegan = true;
      if (empty) {
        out.records.emplace_back(lt - begin, p - begin);
        copiedTo = p;
        continue;
      }
      record = lt;
    }
    if (!empty) open[depth++] = Open{name, nameLength};
  }
  if (depth != 0 || out.records.empty()) return std::nullopt;
  out.skeleton.append(copiedTo, end);
  return out;
}

// ---- a reply read a run of records at a time ---------------------------------------------------------

// A run is parsed as a document of its own, where a declaration or document type between its records would
// pass: here they become nodes, which plainRun refuses.
constexpr unsigned kRunOptions = kParseOptions | pugi::parse_fragment | pugi::parse_doctype | pugi::parse_declaration;

struct Runs {
  std::string skeleton;  // the text around the records
  std::vector<std::pair<qsizetype, qsizetype>> runs;  // [begin, end) of each run of records in the text
};

// Where the end tags of the records' containers begin, read back from the end of the text, or nullptr when
// anything else follows the records.
const char* rrRecordsEnd(const char* begin, const char* end, const Split& head) {
  const char* p = end;
  for (const std::string_view name : head.containers) {  // the outermost's end tag is the last
    while (p > begin && tally_xml::xmlBlank(p[-1])) --p;
    if (p == begin || p[-1] != '>') return nullptr;
    --p;
    while (p > begin && tally_xml::xmlBlank(p[-1])) --p;
    if (std::size_t(p - begin) < name.size() + 2) return nullptr;
    p -= name.size();
    if (!tally_xml::sameBytes(p, name.data(), name.size()) || p[-1] != '/' || p[-2] != '<') return nullptr;
    p -= 2;
  }
  return p;
}

// The text around the records and the records cut into runs, each run ending after an end tag named as the
// first record that is followed by the next record. Only the part before the first record is checked here:
// each run is checked by its parse (a cut that is not between two records leaves a run that does not
// parse). nullopt where the reply is not of the plain shape of a reply of records (see splitRecords).
std::optional<Runs> findRuns(const char* const begin, const char* const end, qsizetype runBytes) {
  const std::optional<Split> head = splitRecords(begin, end, true);
  if (!head || head->firstRecord < 0) return std::nullopt;
  const char* const first = begin + head->firstRecord;
  const char* const tail = rrRecordsEnd(first, end, *head);
  if (!tail) return std::nullopt;
  const char* last = tail;
  while (last > first && tally_xml::xmlBlank(last[-1])) --last;
  if (last == first || last[-1] != '>') return std::nullopt;
  Runs out;
  out.skeleton.reserve(std::size_t((first - begin) + (end - tail)));
  out.skeleton.append(begin, first).append(tail, end);
  const std::string close = "</" + std::string(head->firstName);
  for (const char* at = first; at < last;) {
    const char *runEnd = last, *next = last;
    for (const char* from = at + std::min(runBytes, qsizetype(last - at)); from < last;) {
      const void* hit = memmem(from, std::size_t(last - from), close.data(), close.size());
      if (!hit) break;
      const char* p = static_cast<const char*>(hit) + close.size();
      from = static_cast<const char*>(hit) + 1;
      while (p < last && tally_xml::xmlBlank(*p)) ++p;
      if (p == last || *p != '>') continue;
      const char* const afterTag = ++p;
      while (p < last && tally_xml::xmlBlank(*p)) ++p;
      if (p == last) break;
      if (*p == '<' && p + 1 < last && tally_xml::xmlCharIs(p[1], tally_xml::kXmlNameStart)) {
        runEnd = afterTag;
        next = p;
        break;
      }
    }
    out.runs.emplace_back(at - begin, runEnd - begin);
    at = next;
  }
  return out;
}

// Whether a run's document holds what the same text holds inside the reply: elements only at its top (no
// text, character data, declaration or document type between records) and no node deeper than the reply
// would allow there.
bool plainRun(const pugi::xml_document& run) {
  for (pugi::xml_node n = run.first_child(); n; n = n.next_sibling())
    if (n.type() != pugi::node_element) return false;
  return !tally_xml::deeperThan(run, tally_xml::kMaxDepth - int(kRecordDepth - 1));
}

// The skeleton, then each run (parsed from a copy, so the text stays whole), read by up to `readers`
// threads. False when any of it is not what the reply read whole would hold, or anything is thrown: the
// caller then reads the reply whole, which judges it as it judges every reply.
bool readRuns(Runs& runs, const char* text, int readers, const std::function<void(qsizetype)>& parts,
              const std::function<void(const pugi::xml_document&, qsizetype)>& f) {
  pugi::xml_document skeleton;
  if (!skeleton.load_buffer_inplace(runs.skeleton.data(), runs.skeleton.size(), kParseOptions, pugi::encoding_utf8) ||
      tally_xml::faultOf(skeleton))
    return false;
  const std::size_t count = runs.runs.size();
  struct Reader {
    pugi::xml_document run;
    std::string scratch;
  };
  std::atomic<bool> refused{false};
  try {
    parts(qsizetype(count) + 1);
    f(skeleton, 0);
    std::vector<Reader> work(tally_xml::blockReaders(count, readers, 1));
    const auto block = [&](std::size_t me, std::size_t from, std::size_t to) {
      Reader& r = work[me];
      for (std::size_t i = from; i < to; ++i) {
        const auto [begin, end] = runs.runs[i];
        r.scratch.assign(text + begin, std::size_t(end - begin));
        if (!r.run.load_buffer_inplace(r.scratch.data(), r.scratch.size(), kRunOptions, pugi::encoding_utf8) ||
            !plainRun(r.run)) {
          refused.store(true, std::memory_order_relaxed);
          return false;
        }
        f(r.run, qsizetype(i) + 1);
      }
      return true;
    };
    if (tally_xml::readInBlocks(count, readers, block, 1)) return false;
  } catch (...) {
    return false;
  }
  return !refused.load(std::memory_order_relaxed);
}

}  // namespace

struct TallyReply::Parsed {
  QByteArray buffer;  // the reply's text: parsed in place, or kept as it came when read by records
  pugi::xml_document doc;  // the reply, or the part around its records
  std::string skeleton;  // the part around the records, parsed in place
  std::vector<std::pair<qsizetype, qsizetype>> records;
  mutable std::once_flag wholeOnce;
  mutable pugi::xml_document whole;  // a reply read by records, as one document, for readers that ask

  QString label;  // the request, for the refusal of a record that cannot be parsed

  bool byRecords() const { return !records.empty(); }

  // The scan lets through only records the parser takes, so this is not expected: the refusal is then
  // the one the whole text gets, as if it had been read as one document.
  [[noreturn]] void refuseRecord(const pugi::xml_parse_result& failed, qsizetype at) const {
    pugi::xml_document all;
    const pugi::xml_parse_result result =
        all.load_buffer(buffer.constData(), std::size_t(buffer.size()), kParseOptions, pugi::encoding_utf8);
    tally_xml::checkExportReply(result, all, label);
    tally_xml::throwNotXml(
        QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(failed.description())).arg(at + failed.offset));
  }
};

TallyReply::TallyReply() = default;

TallyReply::TallyReply(std::shared_ptr<const Parsed> parsed) : parsed_(std::move(parsed)) {}

QByteArray TallyReply::utf8(QByteArray bytes, bool dropNul) {
  QByteArray out;
  if (const std::optional<bool> little = utf16LittleEndian(bytes))
    out = fromUtf16(std::exchange(bytes, QByteArray()), *little);
  else if (wellFormedUtf8(bytes))
    out = std::move(bytes);
  else  // read as the client's text of it reads: malformed sequences become U+FFFD
    out = QString::fromUtf8(std::exchange(bytes, QByteArray())).toUtf8();
  if (dropNul) tally_xml::dropNulReferences(out);
  return out;
}

QByteArray TallyReply::utf8NoticingNul(QByteArray bytes, bool& holdsNul) {
  if (!utf16LittleEndian(bytes) && wellFormedUtf8(bytes, &holdsNul)) return bytes;
  QByteArray out = utf8(std::move(bytes), false);  // decoded afresh: rare
  holdsNul = std::memchr(out.constData(), 0, std::size_t(out.size())) != nullptr;
  return out;
}

TallyReply TallyReply::read(QByteArray bytes, const QString& label, qsizetype recordsFrom) {
  return readUtf8(utf8(std::move(bytes)), label, recordsFrom);
}

void TallyReply::readInRuns(QByteArray bytes, const QString& label, int readers,
                            const std::function<void(qsizetype)>& parts,
                            const std::function<void(const pugi::xml_document&, qsizetype)>& f,
                            qsizetype runsFrom, qsizetype runBytes) {
  readUtf8InRuns(utf8(std::move(bytes)), label, readers, parts, f, runsFrom, runBytes);
}

void TallyReply::readUtf8InRuns(QByteArray text, const QString& label, int readers,
                                const std::function<void(qsizetype)>& parts,
                                const std::function<void(const pugi::xml_document&, qsizetype)>& f,
                                qsizetype runsFrom, qsizetype runBytes) {
  if (text.size() >= runsFrom) {
    const char* const begin = text.constData();
    if (std::optional<Runs> runs = findRuns(begin, begin + text.size(), runBytes))
      if (readRuns(*runs, begin, readers, parts, f)) return;
  }
  const TallyReply whole = readUtf8(std::move(text), label, kRecordsFrom);
  parts(whole.byRecords() ? whole.recordCount() + 1 : 1);
  whole.forEachDocumentTogether(readers, f);
}

TallyReply TallyReply::readUtf8(QByteArray utf8Text, const QString& label, qsizetype recordsFrom) {
  auto parsed = std::make_shared<Parsed>();
  parsed->buffer = std::move(utf8Text);

  if (parsed->buffer.size() >= recordsFrom) {
    const char* const text = parsed->buffer.constData();  // kept as it is: each record is parsed from it
    if (std::optional<Split> split = splitRecords(text, text + parsed->buffer.size())) {
      parsed->skeleton = std::move(split->skeleton);
      const pugi::xml_parse_result result = parsed->doc.load_buffer_inplace(
          parsed->skeleton.data(), parsed->skeleton.size(), kParseOptions, pugi::encoding_utf8);
      if (result) {
        tally_xml::checkExportReply(result, parsed->doc, label);
        parsed->records = std::move(split->records);
        parsed->label = label;
        return TallyReply(std::move(parsed));
      }
      parsed->doc.reset();
      parsed->skeleton = std::string();
    }
  }

  char* const text = parsed->buffer.data();  // a buffer of our own: the parse writes into it
  const pugi::xml_parse_result result =
      parsed->doc.load_buffer_inplace(text, std::size_t(parsed->buffer.size()), kParseOptions, pugi::encoding_utf8);
  tally_xml::checkExportReply(result, parsed->doc, label);
  return TallyReply(std::move(parsed));
}

const pugi::xml_document& TallyReply::document() const {
  static const pugi::xml_document empty;
  if (!parsed_) return empty;
  if (!parsed_->byRecords()) return parsed_->doc;
  const Parsed& p = *parsed_;
  std::call_once(p.wholeOnce, [&p] {
    p.whole.load_buffer(p.buffer.constData(), std::size_t(p.buffer.size()), kParseOptions, pugi::encoding_utf8);
  });
  return p.whole;
}

void TallyReply::forEachDocument(const std::function<void(const pugi::xml_document&)>& f) const {
  if (!parsed_ || !parsed_->byRecords()) {
    f(document());
    return;
  }
  f(parsed_->doc);
  // Each record is copied out of the kept text and parsed in place there: the copy is a few kilobytes,
  // still in cache when the parser and then the reader go over it and its tree.
  pugi::xml_document record;
  std::string scratch;
  const char* const text = parsed_->buffer.constData();
  for (const auto& [from, to] : parsed_->records) {
    scratch.assign(text + from, std::size_t(to - from));
    const pugi::xml_parse_result result =
        record.load_buffer_inplace(scratch.data(), scratch.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) parsed_->refuseRecord(result, from);
    f(record);
  }
}

void TallyReply::forEachDocumentTogether(int readers,
                                         const std::function<void(const pugi::xml_document&, qsizetype)>& f) const {
  if (!parsed_ || !parsed_->byRecords()) {
    f(document(), 0);
    return;
  }
  const Parsed& p = *parsed_;
  const std::size_t count = p.records.size();
  // Each reader parses its records into a document and a copy of the text of its own.
  struct Reader {
    pugi::xml_document record;
    std::string scratch;
  };
  std::atomic<bool> unparsed{false};
  bool failed = false;
  try {
    f(p.doc, 0);
    std::vector<Reader> work(tally_xml::blockReaders(count, readers));
    const char* const text = p.buffer.constData();
    failed = bool(tally_xml::readInBlocks(count, readers, [&](std::size_t me, std::size_t from, std::size_t to) {
      Reader& r = work[me];
      for (std::size_t i = from; i < to; ++i) {
        const auto [begin, end] = p.records[i];
        r.scratch.assign(text + begin, std::size_t(end - begin));
        if (!r.record.load_buffer_inplace(r.scratch.data(), r.scratch.size(), kParseOptions, pugi::encoding_utf8)) {
          unparsed.store(true, std::memory_order_relaxed);
          return false;
        }
        f(r.record, qsizetype(i) + 1);
      }
      return true;
    }));
  } catch (...) {
    failed = true;
  }
  if (!failed && !unparsed.load(std::memory_order_relaxed)) return;
  // Rare: in order, as one reader reads, so the failure is the one that reader meets first.
  qsizetype part = 0;
  forEachDocument([&](const pugi::xml_document& doc) { f(doc, part++); });
}

bool TallyReply::byRecords() const { return parsed_ && parsed_->byRecords(); }

qsizetype TallyReply::recordCount() const { return parsed_ ? qsizetype(parsed_->records.size()) : 0; }

qsizetype TallyReply::size() const { return parsed_ ? parsed_->buffer.size() : 0; }
