// Readers of master replies: groups, ledgers, stock groups, stock items, units, godowns, voucher types.
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/tally/tally_record_scanner.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"
#include "services/tally/tally_xml_shorthand.h"

using namespace tally_xml_readers_shorthand;

namespace {

// A record's name (or reserved name): the attribute when present, even empty; else the child's text.
QString msAttrOrChild(pugi::xml_node el, const char* name) {
  if (const pugi::xml_attribute a = el.attribute(name)) return QString::fromUtf8(a.value());
  const pugi::xml_node c = el.child(name);
  return c ? tally_xml::innerText(c).trimmed() : QString();
}

// The last direct child with that name, or an empty node.
pugi::xml_node msLastChild(pugi::xml_node el, const char* name) {
  pugi::xml_node last;
  for (pugi::xml_node c = el.child(name); c; c = c.next_sibling(name)) last = c;
  return last;
}

// Reads every record of one kind; a record that fails or has no GUID is left out.
template <class T, class ReadFn, class GuidFn>
QList<T> msReadAll(const pugi::xml_node root, const char* element, ReadFn read, GuidFn guidOf) {
  QList<T> out;
  forEachDescendant(root, element, [&](pugi::xml_node el) {
    try {
      T record = read(el);
      if (!guidOf(record).isEmpty()) out.append(std::move(record));
    } catch (const std::exception&) {
      // one unreadable record never costs the rest of the reply
    }
  });
  return out;
}

// Gathers a sub-list; a failure ends it with what was gathered so far.
// ---- one reader over a document's nodes or a record read from the text -------------------------
//
// The ledger and stock item readers below take either a document's nodes or the elements of a record the
// text pass read (MsElement); these few steps are all they ask of either.

using tally_xml::StreamElement;

// The blocks a record read from the text puts its texts that seldom repeat in (see msStreamRecords);
// none where a document's records are read.
thread_local tally_xml::TextBlocks* msBlocks = nullptr;

// Thrown where a record read from the text holds what the pass does not read for certain (a field's text
// made of elements, an attribute it cannot decode): the reply is then read through its document. Not a
// std::exception, so the catches that drop one unreadable record let it through.
struct MsNotInPass {};

// An element of a record read from the text (at < 0: none).
struct MsElement {
  const std::vector<StreamElement>* els = nullptr;
  std::int32_t at = -1;
  const StreamElement& el() const { return (*els)[std::size_t(at)]; }
};

inline bool msNull(pugi::xml_node n) { return tally_xml::isNull(n); }
inline bool msNull(MsElement n) { return n.at < 0; }

inline pugi::xml_node msChild(pugi::xml_node n, const char* name) { return n.child(name); }
inline MsElement msChild(MsElement n, std::string_view name) {
  if (n.at < 0) return n;
  for (std::int32_t c = n.el().firstChild; c >= 0; c = (*n.els)[std::size_t(c)].nextSibling)
    if ((*n.els)[std::size_t(c)].named(name)) return {n.els, c};
  return {n.els, -1};
}

inline pugi::xml_node msNextNamed(pugi::xml_node n, const char* name) { return n.next_sibling(name); }
inline MsElement msNextNamed(MsElement n, std::string_view name) {
  for (std::int32_t c = n.el().nextSibling; c >= 0; c = (*n.els)[std::size_t(c)].nextSibling)
    if ((*n.els)[std::size_t(c)].named(name)) return {n.els, c};
  return {n.els, -1};
}

// f(element) for every element named `name` below `root`, in document order.
template <class F>
void msEachNamed(pugi::xml_node root, const char* name, F&& f) {
  forEachDescendant(root, name, f);
}
template <class F>
void msEachNamed(MsElement root, std::string_view name, F&& f) {
  if (root.at < 0) return;
  const std::vector<StreamElement>& els = *root.els;
  for (std::uint32_t i = std::uint32_t(root.at) + 1; i < els[std::size_t(root.at)].end; ++i)
    if (els[i].named(name)) f(MsElement{root.els, std::int32_t(i)});
}

// The element as a field to read the text of: a text pass's element only when it holds no elements.
inline tally_xml::TextNode msLeaf(pugi::xml_node n) { return n; }
inline tally_xml::TextNode msLeaf(MsElement n) {
  if (n.at < 0) return tally_xml::TextNode(pugi::xml_node());
  if (n.el().hasElements()) throw MsNotInPass{};
  return tally_xml::TextNode(&n.el().text);
}

// tally_xml::Fields over a record read from the text: the first child of each tag.
class MsElementFields {
 public:
  explicit MsElementFields(const std::vector<StreamElement>* els) : els_(els) { at_.fill(-1); }
  MsElementFields(MsElement parent, const tally_xml::TagSet& tags) : els_(parent.els) {
    at_.fill(-1);
    int previous = tally_xml::TagSet::kMax;
    for (std::int32_t c = parent.el().firstChild; c >= 0; c = (*els_)[std::size_t(c)].nextSibling) {
      const StreamElement& e = (*els_)[std::size_t(c)];
      const int id = tags.idAfter(previous, e.name, e.nameLength);
      if (id < 0) continue;
      previous = id;
      take(id, c);
    }
  }
  void take(int id, std::int32_t at) {
    if (at_[std::size_t(id)] < 0) at_[std::size_t(id)] = at;
  }
  tally_xml::TextNode operator[](int id) const { return msLeaf(node(id)); }
  MsElement node(int id) const { return {els_, at_[std::size_t(id)]}; }

 private:
  const std::vector<StreamElement>* els_;
  std::array<std::int32_t, tally_xml::TagSet::kMax> at_;
};

inline tally_xml::Fields msFieldsOf(pugi::xml_node c, const tally_xml::TagSet& tags) {
  return tally_xml::Fields(c, tags);
}
inline MsElementFields msFieldsOf(MsElement c, const tally_xml::TagSet& tags) { return MsElementFields(c, tags); }
inline pugi::xml_node msNodeAt(const tally_xml::Fields& f, int id) { return f[id].node(); }
inline MsElement msNodeAt(const MsElementFields& f, int id) { return f.node(id); }

// A record's name: the attribute when present, even empty; else the child's text.
QString msNameOf(pugi::xml_node el, tally_xml::TextNode child) {
  if (const pugi::xml_attribute a = el.attribute("NAME")) return QString::fromUtf8(a.value());
  return textOf(child);
}
// The raw value of attribute `name` of an element the scan read (its shape checked there): [b, e).
bool msRawAttribute(const StreamElement& el, std::string_view name, const char*& b, const char*& e) {
  const char* q = el.attributes;
  const char* const end = q + el.attributesLength;
  while (q < end) {
    while (q < end && tally_xml::xmlBlank(*q)) ++q;
    const char* n = q;
    while (q < end && tally_xml::xmlCharIs(*q, tally_xml::kXmlNameChar)) ++q;
    const std::string_view found(n, std::size_t(q - n));
    while (q < end && *q != '"' && *q != '\'') ++q;
    if (q >= end) return false;
    const char quote = *q++;
    b = q;
    while (q < end && *q != quote) ++q;
    e = q++;
    if (found == name) return true;
  }
  return false;
}

QString msNameOf(MsElement el, tally_xml::TextNode child) {
  const char *b, *e;
  if (!msRawAttribute(el.el(), "NAME", b, e)) return textOf(child);
  // Mostly no reference and no blank but the space: the value is the text as it stands.
  bool plain = true;
  unsigned high = 0;
  for (const char* p = b; p < e && plain; ++p) {
    plain = *p != '&' && (*p == ' ' || !tally_xml::xmlBlank(*p));
    high |= static_cast<unsigned char>(*p);
  }
  // An ASCII name (most are) needs no UTF-8 decoding; a name is its record's own, so it is not shared.
  if (plain) {
    if (high >= 0x80) return QString::fromUtf8(b, qsizetype(e - b));
    return msBlocks ? msBlocks->latin1(b, std::size_t(e - b)) : QString::fromLatin1(b, qsizetype(e - b));
  }
  thread_local std::string value;
  bool ok = true;
  if (tally_xml::RecordScanner::attribute(el.el(), "NAME", value, ok)) {
    if (!ok) throw MsNotInPass{};
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
  }
  return textOf(child);
}

// How many elements named `name` lie below `root`, where that costs little: a record read from the
// text has its elements in one array (a document's nodes are not counted: 0).
inline qsizetype msCountNamed(pugi::xml_node, const char*) { return 0; }
inline qsizetype msCountNamed(MsElement root, std::string_view name) {
  qsizetype n = 0;
  msEachNamed(root, name, [&n](MsElement) { ++n; });
  return n;
}

template <class T, class N, class Fn>
QList<T> msGather(N root, const char* element, Fn fn) {
  QList<T> out;
  if (const qsizetype n = msCountNamed(root, element)) out.reserve(n);  // room once, not grown entry by entry
  try {
    msEachNamed(root, element, [&](N el) { fn(el, out); });
  } catch (const std::exception&) {
  }
  return out;
}

double msNoNegativeZero(double v) { return v == 0 ? 0.0 : v; }

// Every record of one kind anywhere below `root`, in document order, as msReadAll reads them, by up to
// `readers` threads.
template <class T, class FillFn, class GuidFn>
QList<T> msReadNested(const pugi::xml_node root, const char* element, int readers, FillFn fill, GuidFn guidOf) {
  return tally_xml::readRecords<T>(tally_xml::outerRecords(root, element), readers,
                                   [&](T& record, pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
                                     fill(record, el, nested);
                                     return !guidOf(record).isEmpty();
                                   });
}

}  // namespace

// ---- groups and ledgers -------------------------------------------------------------------------

QList<Group> TallyXmlParser::parseGroups(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return groupsIn(reply.doc, companyGuid);
}

QList<Group> TallyXmlParser::parseGroups(const TallyReply& reply, const QString& companyGuid) {
  return tally_xml::readParts<QList<Group>>(reply, [&](const Document& doc) { return groupsIn(doc, companyGuid); });
}

QList<Group> TallyXmlParser::groupsIn(const Document& doc, const QString& companyGuid) {
  return msReadAll<Group>(
      doc, "GROUP", [&](Node el) { return parseGroup(el, companyGuid); },
      [](const Group& g) { return g.groupGuid; });
}

Group TallyXmlParser::parseGroup(Node el, const QString& companyGuid) {
  Group g;
  g.groupGuid = getElementText(el, "GUID");
  if (g.groupGuid.isEmpty()) return g;
  const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)) ? 1 : 0; };
  g.companyGuid = companyGuid;
  g.name = msAttrOrChild(el, "NAME");
  g.reservedName = msAttrOrChild(el, "RESERVEDNAME");
  g.alterId = parseInt(getElementText(el, "ALTERID"));
  g.parentName = cleanValue(getElementText(el, "PARENT"));
  g.narration = getElementTextOrNull(el, "NARRATION");
  g.isBillwiseOn = flag("ISBILLWISEON");
  g.isAddable = flag("ISADDABLE");
  g.isDeleted = flag("ISDELETED");
  g.isSubledger = flag("ISSUBLEDGER");
  g.isRevenue = flag("ISREVENUE");
  g.affectsGrossProfit = flag("AFFECTSGROSSPROFIT");
  g.isDeemedPositive = flag("ISDEEMEDPOSITIVE");
  g.trackNegativeBalances = flag("TRACKNEGATIVEBALANCES");
  g.isCondensed = flag("ISCONDENSED");
  g.addlAllocType = cleanValue(getElementText(el, "ADDLALLOCTYPE"));
  g.gstApplicable = getElementTextOrNull(el, "GSTAPPLICABLE");
  g.tdsApplicable = getElementTextOrNull(el, "TDSAPPLICABLE");
  g.tcsApplicable = getElementTextOrNull(el, "TCSAPPLICABLE");
  g.sortPosition = parseInt(getElementText(el, "SORTPOSITION"));
  g.languageNames = parseLanguageNames(el);
  return g;
}

QStringList TallyXmlParser::parseLanguageNames(Node el) { return languageNamesIn(el.child("LANGUAGENAME.LIST")); }

QList<Ledger> TallyXmlParser::parseLedgers(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return ledgersIn(reply.doc, replyReaders());
}

QList<Ledger> TallyXmlParser::parseLedgers(const TallyReply& reply) { return parseLedgers(reply, replyReaders()); }

QList<Ledger> TallyXmlParser::parseLedgers(const TallyReply& reply, int readers) {
  const int perDocument = reply.byRecords() ? 1 : readers;  // by records: the records read by several at once
  return tally_xml::readParts<QList<Ledger>>(
      reply, [perDocument](const Document& doc) { return ledgersIn(doc, perDocument); }, readers);
}

namespace {
void msReadLedger(Ledger& l, pugi::xml_node el, std::vector<pugi::xml_node>* nested);
}  // namespace

QList<Ledger> TallyXmlParser::ledgersIn(const Document& doc, int readers) {
  return msReadNested<Ledger>(doc, "LEDGER", readers, msReadLedger,
                              [](const Ledger& l) -> const QString& { return l.guid; });
}

namespace {

enum LedgerTag {
  lgGuid,
  lgName,
  lgAlterId,
  lgParent,
  lgNarration,
  lgCurrency,
  lgEmail,
  lgWebsite,
  lgDescription,
  lgIncomeTax,
  lgPartyGstin,
  lgPriorState,
  lgCountry,
  lgOpening,
  lgCreditLimit,
  lgBillwise,
  lgCostCentres,
  lgInterest,
  lgDeleted,
  lgCostTracking,
  lgCreditDaysChk,
  lgAffectsStock,
  lgGst,
  lgTds,
  lgTcs,
  lgTaxClass,
  lgTaxType,
  lgDutyHead,
  lgGstType,
  lgNature,
  lgCreditPeriod,
  lgIfsc,
  lgSwift,
  lgHolder,
  lgPhone,
  lgMobile,
  lgContact,
  lgIsd,
  lgSort,
  lgLanguages,
  lgClosings,
  kLedgerFields
};

const tally_xml::TagSet& msLedgerTags() {
  static const tally_xml::TagSet tags{
      "GUID",           "NAME",           "ALTERID",           "PARENT",          "NARRATION",
      "CURRENCYNAME",   "EMAIL",          "WEBSITE",           "DESCRIPTION",     "INCOMETAXNUMBER",
      "PARTYGSTIN",     "PRIORSTATENAME", "COUNTRYOFRESIDENCE", "OPENINGBALANCE",  "CREDITLIMIT",
      "ISBILLWISEON",   "ISCOSTCENTRESON", "ISINTERESTON",     "ISDELETED",       "ISCOSTTRACKINGON",
      "ISCREDITDAYSCHKON", "AFFECTSSTOCK", "ISGSTAPPLICABLE",   "ISTDSAPPLICABLE", "ISTCSAPPLICABLE",
      "TAXCLASSIFICATIONNAME", "TAXTYPE", "GSTDUTYHEAD",       "GSTTYPE",         "GSTNATUREOFSUPPLY",
      "BILLCREDITPERIOD", "IFSCODE",      "SWIFTCODE",         "BANKACCHOLDERNAME", "LEDGERPHONE",
      "LEDGERMOBILE",   "LEDGERCONTACT",  "LEDGERCOUNTRYISDCODE", "SORTPOSITION",   "LANGUAGENAME.LIST",
      "LEDGERCLOSINGVALUES.LIST",
      // the lists, from kLedgerFields on
      "CONTACTDETAILS.LIST", "LEDMAILINGDETAILS.LIST", "LEDGSTREGDETAILS.LIST", "BILLALLOCATIONS.LIST", "LEDGER"};
  return tags;
}

using MsLast = tally_xml::RecentTexts<>;

// textOf, optionalTextOf and cleanTextOf of a value that mostly repeats.
QString msText(MsLast& last, tally_xml::TextNode el) { return tally_xml::recentText(last, el, tally_xml::textOf); }
OptText msOptText(MsLast& last, tally_xml::TextNode el) {
  if (tally_xml::isNull(el)) return std::nullopt;
  return msText(last, el);
}
QString msCleanText(MsLast& last, tally_xml::TextNode el) {
  return tally_xml::recentText(last, el, tally_xml::cleanTextOf);
}

// Whether the element is empty: no child nodes and no text. Most of a master's optional fields are.
inline bool msEmpty(tally_xml::TextNode el) {
  if (el.isRaw()) return el.raw()->length == 0;
  return !el.hasChildren() && !*el.node().value();
}

// The text the readers give an empty element: empty, not null.
inline QString msEmptyText() {
  static const QString empty = QString::fromLatin1("", 0);
  return empty;
}

// uniqueTextOf, in the record's blocks where it has them.
QString msUnique(tally_xml::TextNode el) {
  return msBlocks ? tally_xml::uniqueTextIn(*msBlocks, el) : tally_xml::uniqueTextOf(el);
}

// parse(text) of a text read only for its number: a plain ASCII one is handed over in place, not copied.
template <class Parse>
double msNumber(tally_xml::TextNode el, Parse parse) {
  const char *b, *e;
  if (tally_xml::txSimpleText(el, b, e) && e - b <= 64) {
    char16_t units[64];
    const std::ptrdiff_t n = e - b;
    for (std::ptrdiff_t i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(b[i]);
    return parse(QString::fromRawData(reinterpret_cast<const QChar*>(units), qsizetype(n)));
  }
  return parse(tally_xml::uniqueTextOf(el));
}

// optionalTextOf of a value that seldom repeats (numbers, addresses, GSTINs): not shared.
OptText msOptUnique(tally_xml::TextNode el) {
  if (tally_xml::isNull(el)) return std::nullopt;
  if (msEmpty(el)) return msEmptyText();
  return msUnique(el);
}

// flagOf, with Tally's plain "Yes" and "No" read on the spot.
bool msFlag(tally_xml::TextNode el) {
  if (tally_xml::isNull(el)) return false;
  if (el.isRaw()) {
    const tally_xml::RawText& r = *el.raw();
    if (r.length == 2 && r.text[0] == 'N' && r.text[1] == 'o') return false;
    if (r.length == 3 && r.text[0] == 'Y' && r.text[1] == 'e' && r.text[2] == 's') return true;
  } else if (!el.hasChildren()) {
    const char* v = el.node().value();
    if (v[0] == 'N' && v[1] == 'o' && !v[2]) return false;
    if (v[0] == 'Y' && v[1] == 'e' && v[2] == 's' && !v[3]) return true;
  }
  return flagOf(el);
}

// Whether the element's text is `same`'s (non-empty) text.
bool msSameText(tally_xml::TextNode el, const QString& same) {
  const char *b, *e;
  if (same.isEmpty() || !tally_xml::txSimpleText(el, b, e) || e - b != same.size()) return false;
  return tally_xml::txSameLatin1(reinterpret_cast<const char16_t*>(same.constData()), b, e - b);
}

// textOf, handing out `same` itself when the text is its (non-empty) text: a record's own name comes
// back in its alias and mailing lists.
QString msTextAs(tally_xml::TextNode el, const QString& same) { return msSameText(el, same) ? same : textOf(el); }

// msOptUnique, handing out `same` itself when the text is its text.
OptText msOptUniqueAs(tally_xml::TextNode el, const OptText& same) {
  if (same && msSameText(el, *same)) return *same;
  return msOptUnique(el);
}

// One walk over a record's subtree in place of a lookup of its fields and a second walk for its lists:
// the first child element of each field tag of `tags` (ids below `fieldCount`), and every element named
// by a list tag (ids from `fieldCount` on) at any depth, each list's in document order. A direct child is
// looked up once among all the tags; a deeper node is only asked whether it is one of the few lists.
template <std::size_t N>
class MsRecordWalk {
 public:
  MsRecordWalk(pugi::xml_node record, const tally_xml::TagSet& tags, int fieldCount,
               std::array<std::vector<pugi::xml_node>, N>& lists)
      : lists_(lists) {
    static_assert(N <= 8);
    for (auto& l : lists_) l.clear();
    std::memset(first_.data(), 0, sizeof(const void*) * std::size_t(fieldCount));
    const char* listNames[N];
    for (std::size_t i = 0; i < N; ++i) listNames[i] = tags.tag(fieldCount + int(i));
    int previous = tally_xml::TagSet::kMax;  // the last direct child's tag: its usual successor is tried first
    pugi::xml_node cur = record.first_child();
    int depth = 1;
    while (!tally_xml::isNull(cur)) {
      const char* name = cur.name();
      const pugi::xml_node down = cur.first_child();
      if (*name) {
        if (depth == 1) {
          const int id = tags.idAfter(previous, name, std::strlen(name));
          if (id >= 0) {
            previous = id;
            if (id < fieldCount) {
              if (!first_[std::size_t(id)] && tally_xml::isElement(cur))
                first_[std::size_t(id)] = tally_xml::withLeaf(cur, tally_xml::isNull(down));
            } else if (tally_xml::isElement(cur)) {
              lists_[std::size_t(id - fieldCount)].push_back(cur);
            }
          }
        } else {
          for (std::size_t i = 0; i < N; ++i)
            if (name[0] == listNames[i][0] && tally_xml::sameText(name, listNames[i])) {
              if (tally_xml::isElement(cur)) lists_[i].push_back(cur);
              break;
            }
        }
      }
      if (!tally_xml::isNull(down)) {
        cur = down;
        ++depth;
        continue;
      }
      for (;;) {
        const pugi::xml_node next = cur.next_sibling();
        if (!tally_xml::isNull(next)) {
          cur = next;
          break;
        }
        cur = cur.parent();
        if (--depth == 0) return;
      }
    }
  }
  // The record's lists are read while the walk lives. Room for the usual few entries is kept for the next
  // record; an odd huge list's is given back, not held by the thread after its reply is gone.
  ~MsRecordWalk() {
    for (auto& l : lists_)
      if (l.capacity() > kKeptRoom) std::vector<pugi::xml_node>().swap(l);
  }
  MsRecordWalk(const MsRecordWalk&) = delete;
  MsRecordWalk& operator=(const MsRecordWalk&) = delete;
  tally_xml::TextNode operator[](int id) const { return tally_xml::fromWord(first_[std::size_t(id)]); }
  pugi::xml_node node(int id) const { return (*this)[id].node(); }

 private:
  static constexpr std::size_t kKeptRoom = 4096;
  std::array<const void*, tally_xml::TagSet::kMax> first_;  // see tally_xml::withLeaf
  std::array<std::vector<pugi::xml_node>, N>& lists_;
};

// Reads each list element into `out`; a failure ends the list with what was read so far.
template <class T, class N, class Fn>
QList<T> msGatherFrom(const std::vector<N>& elements, Fn fn) {
  QList<T> out;
  if (elements.empty()) return out;
  out.reserve(qsizetype(elements.size()));
  try {
    for (const N& el : elements) fn(el, out);
  } catch (const std::exception&) {
  }
  return out;
}

}  // namespace

namespace {

// The values of ledgers that mostly repeat from one ledger to the next, a set a thread.
struct MsLedgerTexts {
  MsLast parent, currency, priorState, country, taxClass, taxType, dutyHead, gstType, nature, creditPeriod, isd;
  MsLast closingDate;
  MsLast contactName, contactIsd;
  MsLast mailFrom, mailState, mailCountry, mailAddress;
  MsLast regFrom, regType, regPlace;
};

MsLedgerTexts& msLedgerTexts() {
  thread_local MsLedgerTexts texts;
  return texts;
}

template <class N>
QStringList msLanguageNames(N languageList, const QString& recordName) {
  QStringList names;
  if (msNull(languageList)) return names;
  const N list = msChild(languageList, "NAME.LIST");
  if (msNull(list)) return names;
  msEachNamed(list, "NAME", [&](N n) {
    const QString t = msTextAs(msLeaf(n), recordName);
    if (!t.isEmpty()) names.append(t);
  });
  return names;
}

template <class N>
QList<ClosingBalance> msClosingBalances(N first, MsLedgerTexts& texts);
template <class N>
QList<ContactDetail> msContactDetails(const std::vector<N>& lists, MsLedgerTexts& texts);
template <class N>
QList<MailingDetail> msMailingDetails(const std::vector<N>& lists, const QString& ledgerName, MsLedgerTexts& texts);
template <class N>
QList<GSTRegistrationDetail> msGstRegistrations(const std::vector<N>& lists, const OptText& partyGstin,
                                                MsLedgerTexts& texts);
template <class N>
QList<BillAllocation> msBillAllocations(const std::vector<N>& lists, MsLedgerTexts& texts);

}  // namespace

Ledger TallyXmlParser::parseLedger(Node el, std::vector<Node>* nested) {
  Ledger l;
  msReadLedger(l, el, nested);
  return l;
}

namespace {

template <class N, class F, std::size_t L>
void msFinishLedger(Ledger& l, N el, const F& f, const std::array<std::vector<N>, L>& lists);

// parseLedger into a fresh Ledger `l`.
void msReadLedger(Ledger& l, pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
  // The four sub-lists may lie at any depth; one walk finds them all, the ledgers inside this one and the
  // fields. The lists are read before this returns and nothing here reads a ledger, so one set of them
  // a thread serves every ledger.
  thread_local std::array<std::vector<pugi::xml_node>, 5> lists;
  const MsRecordWalk<5> f(el, msLedgerTags(), kLedgerFields, lists);
  if (nested) nested->assign(lists[4].begin(), lists[4].end());
  msFinishLedger(l, el, f, lists);
}

// The ledger's fields and lists, once its walk found them: the same for a document's record and one read
// from the text.
template <class N, class F, std::size_t L>
void msFinishLedger(Ledger& l, N el, const F& f, const std::array<std::vector<N>, L>& lists) {
  l.guid = msUnique(f[lgGuid]);
  if (l.guid.isEmpty()) return;
  MsLedgerTexts& texts = msLedgerTexts();
  l.name = msNameOf(el, f[lgName]);
  l.alterId = intOf(f[lgAlterId]);
  l.parent = msCleanText(texts.parent, f[lgParent]);
  l.narration = msOptUnique(f[lgNarration]);
  l.currencyName = msOptText(texts.currency, f[lgCurrency]);
  l.email = msOptUnique(f[lgEmail]);
  l.website = msOptUnique(f[lgWebsite]);
  l.description = msOptUnique(f[lgDescription]);
  l.incomeTaxNumber = msOptUnique(f[lgIncomeTax]);
  l.partyGstin = msOptUnique(f[lgPartyGstin]);
  l.priorStateName = msOptText(texts.priorState, f[lgPriorState]);
  l.countryOfResidence = msOptText(texts.country, f[lgCountry]);
  l.openingBalance = amountOf(f[lgOpening]);
  l.closingBalances = msClosingBalances(f.node(lgClosings), texts);
  l.creditLimit = amountOf(f[lgCreditLimit]);
  l.isBillwiseOn = msFlag(f[lgBillwise]);
  l.isCostCentresOn = msFlag(f[lgCostCentres]);
  l.isInterestOn = msFlag(f[lgInterest]);
  l.isDeleted = msFlag(f[lgDeleted]);
  l.isCostTrackingOn = msFlag(f[lgCostTracking]);
  l.isCreditDaysChkOn = msFlag(f[lgCreditDaysChk]);
  l.affectsStock = msFlag(f[lgAffectsStock]);
  l.isGstApplicable = msFlag(f[lgGst]);
  l.isTdsApplicable = msFlag(f[lgTds]);
  l.isTcsApplicable = msFlag(f[lgTcs]);
  l.taxClassificationName = msCleanText(texts.taxClass, f[lgTaxClass]);
  l.taxType = msOptText(texts.taxType, f[lgTaxType]);
  l.gstDutyHead = msCleanText(texts.dutyHead, f[lgDutyHead]);
  l.gstType = msCleanText(texts.gstType, f[lgGstType]);
  l.gstNatureOfSupply = msCleanText(texts.nature, f[lgNature]);
  l.billCreditPeriod = msOptText(texts.creditPeriod, f[lgCreditPeriod]);
  l.ifscCode = msOptUnique(f[lgIfsc]);
  l.swiftCode = msOptUnique(f[lgSwift]);
  l.bankAccountHolderName = msOptUnique(f[lgHolder]);
  l.ledgerPhone = msOptUnique(f[lgPhone]);
  l.ledgerMobile = msOptUnique(f[lgMobile]);
  l.ledgerContact = msOptUnique(f[lgContact]);
  l.ledgerCountryIsdCode = msOptText(texts.isd, f[lgIsd]);
  l.sortPosition = intOf(f[lgSort]);
  l.languageNames = msLanguageNames(f.node(lgLanguages), l.name);
  l.contacts = msContactDetails(lists[0], texts);
  l.mailingDetails = msMailingDetails(lists[1], l.name, texts);
  l.gstRegistrations = msGstRegistrations(lists[2], l.partyGstin, texts);
  l.billAllocations = msBillAllocations(lists[3], texts);
  if (!l.mailingDetails.isEmpty()) {
    const MailingDetail& m = l.mailingDetails.constLast();
    l.mailingName = m.mailingName;
    l.mailingState = m.state;
    l.mailingPincode = m.pincode;
    l.mailingCountry = m.country;
    l.mailingAddress = m.address;
  }
  if (!l.gstRegistrations.isEmpty()) {
    const GSTRegistrationDetail& g = l.gstRegistrations.constLast();
    l.gstRegistrationType = g.gstRegistrationType;
    l.gstApplicableFrom = g.applicableFrom;
    l.gstPlaceOfSupply = g.placeOfSupply;
    l.gstin = g.gstin;
  }
}

}  // namespace

namespace {

const tally_xml::TagSet& msClosingTags() {
  static const tally_xml::TagSet tags{"DATE", "AMOUNT"};
  return tags;
}

template <class N>
QList<ClosingBalance> msClosingBalances(N first, MsLedgerTexts& texts) {
  QList<ClosingBalance> out;
  try {
    for (N c = first; !msNull(c); c = msNextNamed(c, "LEDGERCLOSINGVALUES.LIST")) {
      const auto f = msFieldsOf(c, msClosingTags());
      out.append({msText(texts.closingDate, f[0]), tally_xml::optionalAmountOf(f[1]).value_or(0.0)});
    }
  } catch (const std::exception&) {
  }
  return out;
}

enum ContactTag { ctName, ctPhone, ctIsd, ctWhatsapp };
const tally_xml::TagSet& msContactTags() {
  static const tally_xml::TagSet tags{"NAME", "PHONENUMBER", "COUNTRYISDCODE", "ISDEFAULTWHATSAPPNUM"};
  return tags;
}

template <class N>
QList<ContactDetail> msContactDetails(const std::vector<N>& lists, MsLedgerTexts& texts) {
  return msGatherFrom<ContactDetail>(lists, [&](N c, QList<ContactDetail>& out) {
    const auto f = msFieldsOf(c, msContactTags());
    ContactDetail d;
    d.name = msText(texts.contactName, f[ctName]);
    d.phoneNumber = msUnique(f[ctPhone]);
    if (d.name.isEmpty() && d.phoneNumber.isEmpty()) return;
    d.countryIsdCode = msOptText(texts.contactIsd, f[ctIsd]);
    d.isDefaultWhatsappNum = msFlag(f[ctWhatsapp]);
    out.append(std::move(d));
  });
}

enum LedgerMailingTag { mdFrom, mdName, mdState, mdCountry, mdPincode, mdAddress };
const tally_xml::TagSet& msMailingTags() {
  static const tally_xml::TagSet tags{"APPLICABLEFROM", "MAILINGNAME", "STATE", "COUNTRY", "PINCODE", "ADDRESS.LIST"};
  return tags;
}

enum LedgerGstRegTag { grFrom, grType, grPlace, grGstin, grTransporterId, grOtherTerritory, grExport, grTransporter };
const tally_xml::TagSet& msGstRegTags() {
  static const tally_xml::TagSet tags{"APPLICABLEFROM", "GSTREGISTRATIONTYPE",    "PLACEOFSUPPLY",
                                      "GSTIN",          "TRANSPORTERID",          "ISOTHTERRITORYASSESSEE",
                                      "CONSIDERPURCHASEFOREXPORT", "ISTRANSPORTER"};
  return tags;
}

enum OpeningBillTag { obName, obAmount, obDate };
const tally_xml::TagSet& msBillTags() {
  static const tally_xml::TagSet tags{"NAME", "OPENINGBALANCE", "BILLDATE"};
  return tags;
}

template <class N>
QList<MailingDetail> msMailingDetails(const std::vector<N>& lists, const QString& ledgerName,
                                      MsLedgerTexts& texts) {
  return msGatherFrom<MailingDetail>(lists, [&](N c, QList<MailingDetail>& out) {
    const auto f = msFieldsOf(c, msMailingTags());
    MailingDetail d;
    d.applicableFrom = msText(texts.mailFrom, f[mdFrom]);
    if (const tally_xml::TextNode name = f[mdName]; !tally_xml::isNull(name)) d.mailingName = msTextAs(name, ledgerName);
    d.state = msOptText(texts.mailState, f[mdState]);
    d.country = msOptText(texts.mailCountry, f[mdCountry]);
    d.pincode = msOptUnique(f[mdPincode]);
    if (const N lines = msNodeAt(f, mdAddress); !msNull(lines)) {
      bool first = true;
      msEachNamed(lines, "ADDRESS", [&](N a) {
        // A first line (a shop, a street) seldom repeats and is not shared (but for the last few lines,
        // which keep their blocks); the later ones (an area, a town) repeat across parties, more of them
        // than the last few: the thread's shared texts hold them.
        const tally_xml::TextNode el = msLeaf(a);
        const QString t = first ? tally_xml::recentText(texts.mailAddress, el, msUnique) : textOf(el);
        first = false;
        if (!t.isEmpty()) d.address.append(t);
      });
    }
    out.append(std::move(d));
  });
}

template <class N>
QList<GSTRegistrationDetail> msGstRegistrations(const std::vector<N>& lists, const OptText& partyGstin,
                                                MsLedgerTexts& texts) {
  return msGatherFrom<GSTRegistrationDetail>(lists, [&](N c, QList<GSTRegistrationDetail>& out) {
    const auto f = msFieldsOf(c, msGstRegTags());
    GSTRegistrationDetail d;
    d.applicableFrom = msText(texts.regFrom, f[grFrom]);
    d.gstRegistrationType = msOptText(texts.regType, f[grType]);
    d.placeOfSupply = msOptText(texts.regPlace, f[grPlace]);
    d.gstin = msOptUniqueAs(f[grGstin], partyGstin);  // mostly the ledger's party GSTIN again: not a second copy
    d.transporterId = msOptUnique(f[grTransporterId]);
    d.isOthTerritoryAssessee = msFlag(f[grOtherTerritory]);
    d.considerPurchaseForExport = msFlag(f[grExport]);
    d.isTransporter = msFlag(f[grTransporter]);
    out.append(std::move(d));
  });
}

template <class N>
QList<BillAllocation> msBillAllocations(const std::vector<N>& lists, MsLedgerTexts& /*texts*/) {
  return msGatherFrom<BillAllocation>(lists, [&](N c, QList<BillAllocation>& out) {
    const auto f = msFieldsOf(c, msBillTags());
    BillAllocation b;
    b.billName = msUnique(f[obName]);
    if (b.billName.isEmpty()) return;
    b.billAmount = amountOf(f[obAmount]);
    b.billDate = textOf(f[obDate]);  // dates of bills seldom follow one another: the shared texts, not the last few
    out.append(std::move(b));
  });
}

}  // namespace

QStringList TallyXmlParser::languageNamesIn(Node languageList) { return msLanguageNames(languageList, QString()); }

QList<ClosingBalance> TallyXmlParser::closingBalancesFrom(Node first) {
  return msClosingBalances(first, msLedgerTexts());
}

QList<ContactDetail> TallyXmlParser::parseContactDetails(const std::vector<Node>& lists) {
  return msContactDetails(lists, msLedgerTexts());
}

QList<MailingDetail> TallyXmlParser::parseMailingDetails(const std::vector<Node>& lists) {
  return msMailingDetails(lists, QString(), msLedgerTexts());
}

QList<GSTRegistrationDetail> TallyXmlParser::parseGSTRegistrations(const std::vector<Node>& lists) {
  return msGstRegistrations(lists, std::nullopt, msLedgerTexts());
}

QList<BillAllocation> TallyXmlParser::parseBillAllocations(const std::vector<Node>& lists) {
  return msBillAllocations(lists, msLedgerTexts());
}

// ---- inventory masters --------------------------------------------------------------------------

QList<StockGroup> TallyXmlParser::parseStockGroups(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return stockGroupsIn(reply.doc, companyGuid);
}

QList<StockGroup> TallyXmlParser::parseStockGroups(const TallyReply& reply, const QString& companyGuid) {
  return tally_xml::readParts<QList<StockGroup>>(reply, [&](const Document& doc) { return stockGroupsIn(doc, companyGuid); });
}

QList<StockGroup> TallyXmlParser::stockGroupsIn(const Document& doc, const QString& companyGuid) {
  return msReadAll<StockGroup>(
      doc, "STOCKGROUP",
      [&](Node el) {
        StockGroup g;
        g.stockGroupGuid = getElementText(el, "GUID");
        if (g.stockGroupGuid.isEmpty()) return g;
        const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)) ? 1 : 0; };
        g.companyGuid = companyGuid;
        g.name = msAttrOrChild(el, "NAME");
        g.parent = cleanValue(getElementText(el, "PARENT"));
        g.costingMethod = cleanValue(getElementText(el, "COSTINGMETHOD"));
        g.valuationMethod = cleanValue(getElementText(el, "VALUATIONMETHOD"));
        g.baseUnits = cleanValue(getElementText(el, "BASEUNITS"));
        g.additionalUnits = cleanValue(getElementText(el, "ADDITIONALUNITS"));
        g.isBatchWiseOn = flag("ISBATCHWISEON");
        g.isPerishableOn = flag("ISPERISHABLEON");
        g.isAddable = flag("ISADDABLE");
        g.ignoreNegativeStock = flag("IGNORENEGATIVESTOCK");
        g.alterId = parseInt(getElementText(el, "ALTERID"));
        return g;
      },
      [](const StockGroup& g) { return g.stockGroupGuid; });
}

QList<StockItem> TallyXmlParser::parseStockItems(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return stockItemsIn(reply.doc, replyReaders());
}

QList<StockItem> TallyXmlParser::parseStockItems(const TallyReply& reply) {
  return parseStockItems(reply, replyReaders());
}

QList<StockItem> TallyXmlParser::parseStockItems(const TallyReply& reply, int readers) {
  const int perDocument = reply.byRecords() ? 1 : readers;  // by records: the records read by several at once
  return tally_xml::readParts<QList<StockItem>>(
      reply, [perDocument](const Document& doc) { return stockItemsIn(doc, perDocument); }, readers);
}

namespace {
void msReadStockItem(StockItem& it, pugi::xml_node el, std::vector<pugi::xml_node>* nested);
}  // namespace

QList<StockItem> TallyXmlParser::stockItemsIn(const Document& doc, int readers) {
  return msReadNested<StockItem>(doc, "STOCKITEM", readers, msReadStockItem,
                                 [](const StockItem& i) -> const QString& { return i.guid; });
}

namespace {

enum ItemTag {
  siGuid,
  siName,
  siAlterId,
  siParent,
  siCategory,
  siDescription,
  siNarration,
  siBaseUnits,
  siAdditionalUnits,
  siDenominator,
  siConversion,
  siGstApplicable,
  siTypeOfSupply,
  siCosting,
  siValuation,
  siOpeningBalance,
  siOpeningValue,
  siOpeningRate,
  siCostCentres,
  siBatchwise,
  siPerishable,
  siDeleted,
  siIgnoreNegative,
  siMailingNames,
  kItemFields
};

const tally_xml::TagSet& msItemTags() {
  static const tally_xml::TagSet tags{
      "GUID",           "NAME",           "ALTERID",         "PARENT",         "CATEGORY",      "DESCRIPTION",
      "NARRATION",      "BASEUNITS",      "ADDITIONALUNITS", "DENOMINATOR",    "CONVERSION",    "GSTAPPLICABLE",
      "GSTTYPEOFSUPPLY", "COSTINGMETHOD", "VALUATIONMETHOD", "OPENINGBALANCE", "OPENINGVALUE",  "OPENINGRATE",
      "ISCOSTCENTRESON", "ISBATCHWISEON", "ISPERISHABLEON",  "ISDELETED",      "IGNORENEGATIVESTOCK",
      "MAILINGNAME.LIST",
      // the lists, from kItemFields on
      "HSNDETAILS.LIST", "GSTDETAILS.LIST", "MRPDETAILS.LIST", "BATCHALLOCATIONS.LIST", "STOCKITEM"};
  return tags;
}

}  // namespace

namespace {

// The values of stock items that mostly repeat from one item to the next, a set a thread.
struct MsItemTexts {
  MsLast parent, category, description, baseUnits, additionalUnits, gstApplicable, typeOfSupply, costing, valuation;
  MsLast godown, batch, mfdOn;
  MsLast mrpFrom, mrpState;
  MsLast taxability, gstFrom, state, dutyHead, valuationType;
  MsLast hsnCode, hsnFrom, hsnDescription, hsnSource;
};

MsItemTexts& msItemTexts() {
  thread_local MsItemTexts texts;
  return texts;
}

template <class N>
QStringList msMailingNames(N list, const QString& itemName) {
  QStringList names;
  if (msNull(list)) return names;
  msEachNamed(list, "MAILINGNAME", [&](N n) {
    const QString t = msTextAs(msLeaf(n), itemName);
    if (!t.isEmpty()) names.append(t);
  });
  return names;
}

template <class N>
QList<StockBatchAllocation> msStockBatches(const std::vector<N>& lists, MsItemTexts& texts);
template <class N>
QList<MRPDetail> msMrpDetails(const std::vector<N>& lists, MsItemTexts& texts);
template <class N>
QList<GSTDetail> msGstDetails(const std::vector<N>& lists, MsItemTexts& texts);
template <class N>
QList<HSNDetail> msHsnDetails(const std::vector<N>& lists, MsItemTexts& texts);

}  // namespace

StockItem TallyXmlParser::parseStockItem(Node el, std::vector<Node>* nested) {
  StockItem it;
  msReadStockItem(it, el, nested);
  return it;
}

namespace {

template <class N, class F, std::size_t L>
void msFinishStockItem(StockItem& it, N el, const F& f, const std::array<std::vector<N>, L>& lists);

// parseStockItem into a fresh StockItem `it`.
void msReadStockItem(StockItem& it, pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
  // The four histories may lie at any depth; one walk finds them all, the items inside this one and the
  // fields (one set of lists a thread, as for ledgers).
  thread_local std::array<std::vector<pugi::xml_node>, 5> lists;
  const MsRecordWalk<5> f(el, msItemTags(), kItemFields, lists);
  if (nested) nested->assign(lists[4].begin(), lists[4].end());
  msFinishStockItem(it, el, f, lists);
}

// The item's fields and lists, once its walk found them (as msFinishLedger).
template <class N, class F, std::size_t L>
void msFinishStockItem(StockItem& it, N el, const F& f, const std::array<std::vector<N>, L>& lists) {
  // Its own copy, not in the blocks: the sync keeps the items' GUIDs for the whole run, and each would keep
  // its block (the item's other texts) with it.
  it.guid = tally_xml::uniqueTextOf(f[siGuid]);
  if (it.guid.isEmpty()) return;
  MsItemTexts& texts = msItemTexts();
  it.name = cleanValue(msNameOf(el, f[siName]));
  it.alterId = intOf(f[siAlterId]);
  it.parent = msOptText(texts.parent, f[siParent]);
  it.category = msCleanText(texts.category, f[siCategory]);
  it.description = msOptText(texts.description, f[siDescription]);
  it.narration = msOptUnique(f[siNarration]);
  it.baseUnits = msOptText(texts.baseUnits, f[siBaseUnits]);
  it.additionalUnits = msOptText(texts.additionalUnits, f[siAdditionalUnits]);
  it.denominator = amountOf(f[siDenominator]);
  it.conversion = amountOf(f[siConversion]);
  it.gstApplicable = msCleanText(texts.gstApplicable, f[siGstApplicable]);
  it.gstTypeOfSupply = msOptText(texts.typeOfSupply, f[siTypeOfSupply]);
  it.costingMethod = msOptText(texts.costing, f[siCosting]);
  it.valuationMethod = msOptText(texts.valuation, f[siValuation]);
  // Texts read only for their number are not shared.
  it.openingBalance = msNumber(f[siOpeningBalance], parseQuantity);
  it.openingValue = amountOf(f[siOpeningValue]);
  it.openingRate = msNumber(f[siOpeningRate], parseRate);
  it.isCostCentresOn = msFlag(f[siCostCentres]);
  it.isBatchwiseOn = msFlag(f[siBatchwise]);
  it.isPerishableOn = msFlag(f[siPerishable]);
  it.isDeleted = msFlag(f[siDeleted]);
  it.ignoreNegativeStock = msFlag(f[siIgnoreNegative]);
  it.mailingNames = msMailingNames(f.node(siMailingNames), it.name);
  it.hsnDetails = msHsnDetails(lists[0], texts);
  it.gstDetails = msGstDetails(lists[1], texts);
  it.mrpDetails = msMrpDetails(lists[2], texts);
  it.batchAllocations = msStockBatches(lists[3], texts);
}

}  // namespace

namespace {

enum StockBatchTag { sbGodown, sbBatch, sbMfd, sbBalance, sbRate, sbValue };
const tally_xml::TagSet& msStockBatchTags() {
  static const tally_xml::TagSet tags{"GODOWNNAME",     "BATCHNAME",   "MFDON",
                                      "OPENINGBALANCE", "OPENINGRATE", "OPENINGVALUE"};
  return tags;
}

enum StateRateTag { srState, srRate };
const tally_xml::TagSet& msMrpRateTags() {
  static const tally_xml::TagSet tags{"STATENAME", "MRPRATE"};
  return tags;
}

enum GstDetailTag { gdTaxability, gdFrom, gdReverse, gdNonGst, gdIneligible };
const tally_xml::TagSet& msGstDetailTags() {
  static const tally_xml::TagSet tags{"TAXABILITY", "APPLICABLEFROM", "ISREVERSECHARGEAPPLICABLE", "ISNONGSTGOODS",
                                      "GSTINELIGIBLEITC"};
  return tags;
}

const tally_xml::TagSet& msStateTags() {
  static const tally_xml::TagSet tags{"STATENAME"};
  return tags;
}

enum GstRateTag { rdHead, rdValuation, rdRate, rdPerUnit };
const tally_xml::TagSet& msGstRateTags() {
  static const tally_xml::TagSet tags{"GSTRATEDUTYHEAD", "GSTRATEVALUATIONTYPE", "GSTRATE", "GSTRATEPERUNIT"};
  return tags;
}

enum HsnTag { hsCode, hsFrom, hsDescription, hsSource };
const tally_xml::TagSet& msHsnTags() {
  static const tally_xml::TagSet tags{"HSNCODE", "APPLICABLEFROM", "HSN", "SRCOFHSNDETAILS"};
  return tags;
}

template <class N>
QList<StockBatchAllocation> msStockBatches(const std::vector<N>& lists, MsItemTexts& texts) {
  return msGatherFrom<StockBatchAllocation>(lists, [&](N c, QList<StockBatchAllocation>& out) {
    const auto f = msFieldsOf(c, msStockBatchTags());
    StockBatchAllocation b;
    b.godownName = msText(texts.godown, f[sbGodown]);
    if (b.godownName.isEmpty()) return;
    b.batchName = msOptText(texts.batch, f[sbBatch]);
    b.mfdOn = msOptText(texts.mfdOn, f[sbMfd]);
    b.openingBalance = msNumber(f[sbBalance], parseQuantity);
    b.openingRate = msNumber(f[sbRate], parseRate);
    // Tally writes a debit (stock held) as a negative value; the batch keeps it positive.
    double value = msNoNegativeZero(-tally_xml::optionalAmountOf(f[sbValue]).value_or(0.0));
    if (value == 0 && b.openingBalance != 0 && b.openingRate != 0) value = std::fabs(b.openingBalance) * b.openingRate;
    b.openingValue = value;
    out.append(std::move(b));
  });
}

template <class N>
QList<MRPRateDetail> msMrpRates(N mrp, MsItemTexts& texts) {
  return msGather<MRPRateDetail>(mrp, "MRPRATEDETAILS.LIST", [&](N c, QList<MRPRateDetail>& out) {
    const auto f = msFieldsOf(c, msMrpRateTags());
    out.append({msCleanText(texts.mrpState, f[srState]), msNumber(f[srRate], parseRate)});
  });
}

template <class N>
QList<MRPDetail> msMrpDetails(const std::vector<N>& lists, MsItemTexts& texts) {
  return msGatherFrom<MRPDetail>(lists, [&](N c, QList<MRPDetail>& out) {
    out.append({msOptText(texts.mrpFrom, msLeaf(msChild(c, "FROMDATE"))), msMrpRates(c, texts)});
  });
}

template <class N>
QList<GSTRateDetail> msGstRates(N statewise, MsItemTexts& texts) {
  return msGather<GSTRateDetail>(statewise, "RATEDETAILS.LIST", [&](N c, QList<GSTRateDetail>& out) {
    const auto f = msFieldsOf(c, msGstRateTags());
    GSTRateDetail r;
    r.dutyHead = msText(texts.dutyHead, f[rdHead]);
    if (r.dutyHead.isEmpty()) return;
    r.valuationType = msCleanText(texts.valuationType, f[rdValuation]);
    r.rate = amountOf(f[rdRate]);
    r.ratePerUnit = amountOf(f[rdPerUnit]);
    out.append(std::move(r));
  });
}

template <class N>
QList<StatewiseGSTDetail> msStatewise(N gst, MsItemTexts& texts) {
  return msGather<StatewiseGSTDetail>(gst, "STATEWISEDETAILS.LIST", [&](N c, QList<StatewiseGSTDetail>& out) {
    const auto f = msFieldsOf(c, msStateTags());
    out.append({msCleanText(texts.state, f[0]), msGstRates(c, texts)});
  });
}

template <class N>
QList<GSTDetail> msGstDetails(const std::vector<N>& lists, MsItemTexts& texts) {
  return msGatherFrom<GSTDetail>(lists, [&](N c, QList<GSTDetail>& out) {
    const auto f = msFieldsOf(c, msGstDetailTags());
    GSTDetail d;
    d.taxability = msText(texts.taxability, f[gdTaxability]);
    if (d.taxability.isEmpty()) return;
    d.applicableFrom = msOptText(texts.gstFrom, f[gdFrom]);
    d.isReverseChargeApplicable = msFlag(f[gdReverse]);
    d.isNonGstGoods = msFlag(f[gdNonGst]);
    d.gstIneligibleItc = msFlag(f[gdIneligible]);
    d.statewiseDetails = msStatewise(c, texts);
    out.append(std::move(d));
  });
}

template <class N>
QList<HSNDetail> msHsnDetails(const std::vector<N>& lists, MsItemTexts& texts) {
  return msGatherFrom<HSNDetail>(lists, [&](N c, QList<HSNDetail>& out) {
    const auto f = msFieldsOf(c, msHsnTags());
    HSNDetail h;
    h.hsnCode = msText(texts.hsnCode, f[hsCode]);
    if (h.hsnCode.isEmpty()) return;
    h.applicableFrom = msOptText(texts.hsnFrom, f[hsFrom]);
    h.hsnDescription = msOptText(texts.hsnDescription, f[hsDescription]);
    h.sourceOfDetails = msOptText(texts.hsnSource, f[hsSource]);
    out.append(std::move(h));
  });
}

}  // namespace

QList<StockBatchAllocation> TallyXmlParser::parseStockBatchAllocations(const std::vector<Node>& lists) {
  return msStockBatches(lists, msItemTexts());
}

QList<MRPDetail> TallyXmlParser::parseMRPDetails(const std::vector<Node>& lists) {
  return msMrpDetails(lists, msItemTexts());
}

QList<MRPRateDetail> TallyXmlParser::parseMRPRateDetails(Node mrp) { return msMrpRates(mrp, msItemTexts()); }

QList<GSTDetail> TallyXmlParser::parseGSTDetails(const std::vector<Node>& lists) {
  return msGstDetails(lists, msItemTexts());
}

QList<StatewiseGSTDetail> TallyXmlParser::parseStatewiseDetails(Node gst) { return msStatewise(gst, msItemTexts()); }

QList<GSTRateDetail> TallyXmlParser::parseGSTRateDetails(Node statewise) {
  return msGstRates(statewise, msItemTexts());
}

QList<HSNDetail> TallyXmlParser::parseHSNDetails(const std::vector<Node>& lists) {
  return msHsnDetails(lists, msItemTexts());
}

QStringList TallyXmlParser::mailingNamesIn(Node list) { return msMailingNames(list, QString()); }

QList<Unit> TallyXmlParser::parseUnits(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return unitsIn(reply.doc, companyGuid);
}

QList<Unit> TallyXmlParser::parseUnits(const TallyReply& reply, const QString& companyGuid) {
  return tally_xml::readParts<QList<Unit>>(reply, [&](const Document& doc) { return unitsIn(doc, companyGuid); });
}

QList<Unit> TallyXmlParser::unitsIn(const Document& doc, const QString& companyGuid) {
  return msReadAll<Unit>(
      doc, "UNIT",
      [&](Node el) {
        Unit u;
        u.unitGuid = getElementText(el, "GUID");
        if (u.unitGuid.isEmpty()) return u;
        const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)); };
        u.companyGuid = companyGuid;
        u.name = cleanValue(msAttrOrChild(el, "NAME"));
        u.formalName = cleanValue(getElementText(el, "ORIGINALNAME"));
        if (const pugi::xml_attribute a = el.attribute("RESERVEDNAME"))
          u.reservedName = cleanValue(QString::fromUtf8(a.value()));
        u.alterId = parseInt(getElementText(el, "ALTERID"));
        u.isSimpleUnit = flag("ISSIMPLEUNIT");
        u.decimalPlaces = parseInt(getElementText(el, "DECIMALPLACES"));
        u.baseUnits = cleanValue(getElementText(el, "BASEUNITS"));
        u.additionalUnits = cleanValue(getElementText(el, "ADDITIONALUNITS"));
        u.conversion = parseFormattedNumber(getElementText(el, "CONVERSION"));
        u.gstRepUom = cleanValue(getElementText(el, "GSTREPUOM"));
        u.isGstExcluded = flag("ISGSTEXCLUDED");
        u.isDeleted = flag("ISDELETED");
        u.enteredBy = cleanValue(getElementText(el, "ENTEREDBY"));
        u.alteredBy = cleanValue(getElementText(el, "ALTEREDBY"));
        u.uqcHistory = parseUnitUqcHistory(el);  // a failure here leaves the whole unit out
        return u;
      },
      [](const Unit& u) { return u.unitGuid; });
}

QList<UnitUqcEntry> TallyXmlParser::parseUnitUqcHistory(Node unit) {
  QList<UnitUqcEntry> out;
  for (Node c = unit.child("REPORTINGUQCDETAILS.LIST"); c; c = c.next_sibling("REPORTINGUQCDETAILS.LIST")) {
    UnitUqcEntry e{cleanValue(getElementText(c, "APPLICABLEFROM")), cleanValue(getElementText(c, "REPORTINGUQCNAME"))};
    if (e.applicableFrom.isEmpty() && e.reportingUqc.isEmpty()) continue;
    out.append(std::move(e));
  }
  return out;
}

QList<Godown> TallyXmlParser::parseGodowns(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return godownsIn(reply.doc, companyGuid);
}

QList<Godown> TallyXmlParser::parseGodowns(const TallyReply& reply, const QString& companyGuid) {
  return tally_xml::readParts<QList<Godown>>(reply, [&](const Document& doc) { return godownsIn(doc, companyGuid); });
}

QList<Godown> TallyXmlParser::godownsIn(const Document& doc, const QString& companyGuid) {
  return msReadAll<Godown>(
      doc, "GODOWN",
      [&](Node el) {
        Godown g;
        g.godownGuid = getElementText(el, "GUID");
        if (g.godownGuid.isEmpty()) return g;
        const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)); };
        g.companyGuid = companyGuid;
        g.name = msAttrOrChild(el, "NAME");
        g.parent = cleanValue(getElementText(el, "PARENT"));
        g.isDeleted = flag("ISDELETED");
        g.hasNoSpace = flag("HASNOSPACE");
        g.hasNoStock = flag("HASNOSTOCK");
        g.isExternal = flag("ISEXTERNAL");
        g.isInternal = flag("ISINTERNAL");
        g.alterId = parseInt(getElementText(el, "ALTERID"));
        return g;
      },
      [](const Godown& g) { return g.godownGuid; });
}

// ---- voucher types ------------------------------------------------------------------------------

QList<VoucherType> TallyXmlParser::parseVoucherTypes(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return voucherTypesIn(reply.doc);
}

QList<VoucherType> TallyXmlParser::parseVoucherTypes(const TallyReply& reply) {
  return tally_xml::readParts<QList<VoucherType>>(reply, [&](const Document& doc) { return voucherTypesIn(doc); });
}

QList<VoucherType> TallyXmlParser::voucherTypesIn(const Document& doc) {
  return msReadAll<VoucherType>(
      doc, "VOUCHERTYPE", [](Node el) { return parseVoucherType(el); },
      [](const VoucherType& t) { return t.voucherTypeGuid; });
}

VoucherType TallyXmlParser::parseVoucherType(Node el) {
  VoucherType t;
  t.voucherTypeGuid = getElementText(el, "GUID");
  if (t.voucherTypeGuid.isEmpty()) return t;
  const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)); };
  t.name = msAttrOrChild(el, "NAME");
  t.reservedName = msAttrOrChild(el, "RESERVEDNAME");
  t.parentName = getElementText(el, "PARENT");
  t.alterId = parseInt(getElementText(el, "ALTERID"));
  t.masterId = parseInt(getElementText(el, "MASTERID"));
  t.isDeemedPositive = flag("ISDEEMEDPOSITIVE");
  t.affectsStock = flag("AFFECTSSTOCK");
  t.isOptional = flag("ISOPTIONAL");
  t.isActive = flag("ISACTIVE");
  t.isDeleted = flag("ISDELETED");
  t.numberingMethod = getElementText(el, "NUMBERINGMETHOD");
  t.preventDuplicates = flag("PREVENTDUPLICATES");
  // Only the latest entry of each numbering list counts.
  if (const Node p = msLastChild(el, "PREFIXLIST.LIST")) t.currentPrefix = getElementText(p, "NAME");
  if (const Node s = msLastChild(el, "SUFFIXLIST.LIST")) t.currentSuffix = getElementText(s, "NAME");
  if (const Node r = msLastChild(el, "RESTARTFROMLIST.LIST")) t.restartPeriod = getElementText(r, "RESTARTFROM");
  t.isTaxInvoice = flag("ISTAXINVOICE");
  t.printAfterSave = flag("PRINTAFTERSAVE");
  return t;
}

// ---- ledgers and stock items read straight from the text ------------------------------------------

namespace {

// How a record's element counts in entityUdfsIn's walk over its lists: not a list, a list the walk goes
// into, or a list of user-defined values (its name, as upper-cased ASCII, ends ".LIST"; "UDF:" first).
enum MsListKind : unsigned char { kMsNotList, kMsList, kMsUdfList };
inline MsListKind msListKind(const StreamElement& n) {
  const std::size_t length = n.nameLength;
  if (length < 5) return kMsNotList;
  const char* e = n.name + length - 5;
  if (!(e[0] == '.' && (e[1] | 0x20) == 'l' && (e[2] | 0x20) == 'i' && (e[3] | 0x20) == 's' && (e[4] | 0x20) == 't'))
    return kMsNotList;
  const char* b = n.name;
  if ((b[0] | 0x20) == 'u' && (b[1] | 0x20) == 'd' && (b[2] | 0x20) == 'f' && b[3] == ':') return kMsUdfList;
  return kMsList;
}

// The value of attribute `name` of a record's element into `value`; false when it has none. Throws
// MsNotInPass where the pass does not read it for certain.
bool msAttribute(const StreamElement& el, std::string_view name, std::string& value) {
  bool ok = true;
  const bool found = tally_xml::RecordScanner::attribute(el, name, value, ok);
  if (!ok) throw MsNotInPass{};
  return found;
}

// The text of a record's element that holds no elements (else the document reads it: MsNotInPass).
QString msLeafText(const StreamElement& el) {
  if (el.hasElements()) throw MsNotInPass{};
  return el.text.length ? QString::fromUtf8(el.text.text, qsizetype(el.text.length)) : QString();
}

// entityUdfsIn's rows for one record read from the text, whose lists of user-defined values are `lists`
// (in document order; the record's names are ASCII, the scan refuses others).
void msEntityUdfs(const std::vector<StreamElement>& els, const std::vector<std::int32_t>& lists,
                  TallyXmlParser::EntityUdfRows& udfs) {
  // The record's first GUID child, its text trimmed: none, no rows.
  std::int32_t g = els[0].firstChild;
  while (g >= 0 && !els[std::size_t(g)].named("GUID")) g = els[std::size_t(g)].nextSibling;
  if (g < 0) return;
  const QString guid = msLeafText(els[std::size_t(g)]).trimmed();
  if (guid.isEmpty()) return;
  thread_local std::string value;
  // A field's name mostly repeats from one record to the next: the last one is handed out again for the
  // same list name and description.
  thread_local std::string lastKey;
  thread_local QString lastName;
  QList<UdfValue> values;
  for (const std::int32_t at : lists) {
    const StreamElement& list = els[std::size_t(at)];
    const bool described = msAttribute(list, "DESC", value);
    thread_local std::string key;
    key.assign(list.name, list.nameLength);
    if (described) key.append(1, '\0').append(value);
    QString name;
    if (key == lastKey) {
      name = lastName;
    } else {
      const std::string_view desc = value;
      name = tally_readers::udfFieldName(described ? &desc : nullptr, {list.name, list.nameLength});
      if (key.size() <= tally_xml::RecentTexts<>::kMaxLength) {
        lastKey = key;
        lastName = name;
      }
    }
    OptInt index;
    if (msAttribute(list, "INDEX", value)) index = parseIntOrNull(QString::fromUtf8(value.data(), qsizetype(value.size())));
    for (std::int32_t c = list.firstChild; c >= 0; c = els[std::size_t(c)].nextSibling) {
      const StreamElement& v = els[std::size_t(c)];
      QString text;
      if (!v.hasElements() && v.text.printable) {
        // Printable ASCII: no controls to drop, only spaces to trim.
        const char* b = v.text.text;
        const char* e = b + v.text.length;
        while (b < e && *b == ' ') ++b;
        while (e > b && e[-1] == ' ') --e;
        if (b == e) continue;
        text = tally_xml::latin1Text(b, e);
      } else {
        text = tally_readers::udfValueText(msLeafText(v));
        if (text.isEmpty()) continue;
      }
      values.append({udfs.parentTable, name, std::move(text), index, 0});
    }
  }
  tally_readers::appendEntityUdfText(udfs.rows, guid, values, udfs.companyGuid);
}

// The records named `record` of a reply's UTF-8 text, each read by `finish(record, element, fields,
// lists)` after the same walk MsRecordWalk makes over a document's record: the first child of each field
// tag (ids below `fieldCount`), and every list (ids from `fieldCount` on) at any depth. Appended to `out`,
// and, with `udfs`, each record's user-defined values to its rows (those entityUdfsIn finds: the walk
// goes into lists only); false, and both as they were, where the pass hands the reply to its document.
template <class T, std::size_t L, class Finish, class GuidFn>
bool msStreamRecords(const char* begin, const char* end, std::string_view record, const tally_xml::TagSet& tags,
                     int fieldCount, QList<T>& out, TallyXmlParser::EntityUdfRows* udfs, bool mayHoldNul,
                     Finish finish, GuidFn guidOf) {
  const qsizetype before = out.size();
  const std::size_t udfsBefore = udfs ? udfs->rows.size() : 0;
  tally_xml::RecordScanner scan(begin, end, record, mayHoldNul);
  thread_local std::vector<StreamElement> els;
  thread_local std::array<std::vector<MsElement>, L> lists;
  thread_local std::vector<std::int32_t> udfLists;
  thread_local std::vector<unsigned char> udfWalked;  // the elements the user fields' walk goes into
  struct GiveBack {
    ~GiveBack() {
      // An odd huge record's room is not held by the thread after its reply is gone.
      if (els.capacity() > 4096) std::vector<StreamElement>().swap(els);
      for (auto& l : lists)
        if (l.capacity() > 4096) std::vector<MsElement>().swap(l);
      if (udfLists.capacity() > 4096) std::vector<std::int32_t>().swap(udfLists);
      if (udfWalked.capacity() > 4096) std::vector<unsigned char>().swap(udfWalked);
    }
  } const giveBack;
  std::array<std::string_view, L> listNames;
  for (std::size_t i = 0; i < L; ++i) listNames[i] = tags.tag(fieldCount + int(i));
  // The records' texts that seldom repeat go into blocks they share; the last block is let go at the end.
  tally_xml::TextBlocks blocks;
  struct BlocksScope {
    explicit BlocksScope(tally_xml::TextBlocks* b) { msBlocks = b; }
    ~BlocksScope() { msBlocks = nullptr; }
  } const blocksScope(&blocks);
  const bool withUdfs = udfs != nullptr;
  bool refused = false;
  for (;;) {
    // The next record's room in the list, asked for now so that the scan of its text hides the wait:
    // a large book's records (over 2 MB) leave the core's cache, and the record's first shared text
    // (a count changed in place) would otherwise stall on every line written before it.
    if (out.capacity() > out.size()) {
      const char* slot = reinterpret_cast<const char*>(out.constData() + out.size());
      for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(slot + at, 1);
    }
    if (!scan.next(els)) break;
    for (auto& l : lists) l.clear();
    MsElementFields f(&els);
    int previous = tally_xml::TagSet::kMax;
    const std::uint32_t count = std::uint32_t(els.size());
    if (withUdfs) {
      udfLists.clear();
      udfWalked.assign(count, 0);
      udfWalked[0] = 1;
    }
    for (std::uint32_t i = 1; i < count; ++i) {
      const StreamElement& n = els[i];
      if (withUdfs && udfWalked[std::size_t(n.parent)]) {
        const MsListKind kind = msListKind(n);
        if (kind == kMsUdfList)
          udfLists.push_back(std::int32_t(i));
        else if (kind == kMsList)
          udfWalked[i] = 1;
      }
      if (n.parent == 0) {
        const int id = tags.idAfter(previous, n.name, n.nameLength);
        if (id < 0) continue;
        previous = id;
        if (id < fieldCount)
          f.take(id, std::int32_t(i));
        else
          lists[std::size_t(id - fieldCount)].push_back({&els, std::int32_t(i)});
      } else if (n.nameLength > 5 && n.name[n.nameLength - 1] == 'T' && n.name[n.nameLength - 5] == '.') {
        // Deeper, only the lists count (every list tag ends ".LIST"; a record inside a record the scan refuses).
        for (std::size_t k = 0; k < L; ++k)
          if (n.named(listNames[k])) {
            lists[k].push_back({&els, std::int32_t(i)});
            break;
          }
      }
    }
    if (withUdfs && !udfLists.empty() && !udfs->stopped) {
      try {
        msEntityUdfs(els, udfLists, *udfs);
      } catch (const MsNotInPass&) {
        refused = true;
        break;
      } catch (const std::exception&) {
        udfs->stopped = true;  // the rows read so far stand, as where the document is read
      }
    }
    T& item = out.emplaceBack();  // read where it goes in the list
    bool read = false;
    try {
      finish(item, MsElement{&els, 0}, f, lists);
      read = !guidOf(item).isEmpty();
    } catch (const MsNotInPass&) {
      refused = true;
      break;
    } catch (const std::exception&) {
      read = false;  // one unreadable record never costs the rest of the reply
    }
    if (!read) {
      out.removeLast();
      continue;
    }
    // The first record tells about how many the text holds: room for them all at once.
    if (out.size() == before + 1) {
      const std::ptrdiff_t first = scan.position() - scan.recordBegin();
      if (first > 0) out.reserve(before + qsizetype((end - scan.recordBegin()) / first) + 2);
    }
  }
  if (refused || scan.refused()) {
    out.resize(before);
    if (udfs) {
      udfs->rows.truncate(udfsBefore);
      udfs->stopped = false;
    }
    return false;
  }
  return true;
}

// readLedgersAndUdfs and readStockItemsAndUdfs: `stream` is the pass, `parse` the document's reader.
template <class T, class Stream, class Parse>
TallyXmlParser::MastersRead<T> msReadWithUdfs(QByteArray bytes, const QString& label, const QString& element,
                                              const QString& parentTable, const QString& companyGuid, int readers,
                                              Stream stream, Parse parse) {
  TallyXmlParser::MastersRead<T> r;
  if (readers <= 1 || bytes.size() < TallyReply::kRunsFrom) {
    TallyXmlParser::EntityUdfRows udfs{parentTable, companyGuid, {}, false};
    // The pass refuses every reference to U+0000; a NUL byte is looked for in the UTF-8 check's loads.
    bool holdsNul = true;
    const QByteArray text = TallyReply::utf8NoticingNul(bytes, holdsNul);
    if (stream(text.constData(), text.constData() + text.size(), r.records, &udfs, holdsNul)) {
      r.udfs = std::move(udfs.rows);
      return r;
    }
  }
  const TallyReply reply = TallyReply::read(std::move(bytes), label);
  try {
    // Rare: the document's rows written out as the pass writes its own.
    for (const Json& row : TallyXmlParser::parseEntityUdfs(reply, element, parentTable, companyGuid)) {
      const QByteArray text = json::dump(row);
      r.udfs.text().append(text.constData(), std::size_t(text.size()));
      r.udfs.endRow();
      r.udfs.setKey(row.at("parent_guid").get_ref<const std::string&>());
    }
  } catch (...) {
    r.udfsFailed = std::current_exception();
  }
  try {
    r.records = parse(reply, readers);
  } catch (...) {
    r.recordsFailed = std::current_exception();
  }
  return r;
}

}  // namespace

bool TallyXmlParser::streamLedgers(const char* begin, const char* end, QList<Ledger>& out, EntityUdfRows* udfs,
                                   bool mayHoldNul) {
  return msStreamRecords<Ledger, 5>(
      begin, end, "LEDGER", msLedgerTags(), kLedgerFields, out, udfs, mayHoldNul,
      [](Ledger& l, MsElement el, const MsElementFields& f, const std::array<std::vector<MsElement>, 5>& lists) {
        msFinishLedger(l, el, f, lists);
      },
      [](const Ledger& l) -> const QString& { return l.guid; });
}

bool TallyXmlParser::streamStockItems(const char* begin, const char* end, QList<StockItem>& out,
                                      EntityUdfRows* udfs, bool mayHoldNul) {
  return msStreamRecords<StockItem, 5>(
      begin, end, "STOCKITEM", msItemTags(), kItemFields, out, udfs, mayHoldNul,
      [](StockItem& it, MsElement el, const MsElementFields& f, const std::array<std::vector<MsElement>, 5>& lists) {
        msFinishStockItem(it, el, f, lists);
      },
      [](const StockItem& i) -> const QString& { return i.guid; });
}

TallyXmlParser::MastersRead<Ledger> TallyXmlParser::readLedgersAndUdfs(QByteArray bytes, const QString& label,
                                                                       const QString& parentTable,
                                                                       const QString& companyGuid, int readers) {
  return msReadWithUdfs<Ledger>(
      std::move(bytes), label, QStringLiteral("LEDGER"), parentTable, companyGuid, readers,
      [](const char* b, const char* e, QList<Ledger>& out, EntityUdfRows* u, bool nul) {
        return streamLedgers(b, e, out, u, nul);
      },
      [](const TallyReply& reply, int n) { return parseLedgers(reply, n); });
}

TallyXmlParser::MastersRead<StockItem> TallyXmlParser::readStockItemsAndUdfs(QByteArray bytes, const QString& label,
                                                                             const QString& parentTable,
                                                                             const QString& companyGuid,
                                                                             int readers) {
  return msReadWithUdfs<StockItem>(
      std::move(bytes), label, QStringLiteral("STOCKITEM"), parentTable, companyGuid, readers,
      [](const char* b, const char* e, QList<StockItem>& out, EntityUdfRows* u, bool nul) {
        return streamStockItems(b, e, out, u, nul);
      },
      [](const TallyReply& reply, int n) { return parseStockItems(reply, n); });
}
QList<Ledger> TallyXmlParser::readLedgers(QByteArray bytes, const QString& label, int readers) {
  if (readers <= 1 || bytes.size() < TallyReply::kRunsFrom) {
    QList<Ledger> out;
    bool holdsNul = true;  // the pass refuses every reference to U+0000
    const QByteArray text = TallyReply::utf8NoticingNul(bytes, holdsNul);
    if (streamLedgers(text.constData(), text.constData() + text.size(), out, nullptr, holdsNul)) return out;
  }
  return parseLedgers(TallyReply::read(std::move(bytes), label), readers);
}

QList<StockItem> TallyXmlParser::readStockItems(QByteArray bytes, const QString& label, int readers) {
  if (readers <= 1 || bytes.size() < TallyReply::kRunsFrom) {
    QList<StockItem> out;
    bool holdsNul = true;
    const QByteArray text = TallyReply::utf8NoticingNul(bytes, holdsNul);
    if (streamStockItems(text.constData(), text.constData() + text.size(), out, nullptr, holdsNul)) return out;
  }
  return parseStockItems(TallyReply::read(std::move(bytes), label), readers);
}
