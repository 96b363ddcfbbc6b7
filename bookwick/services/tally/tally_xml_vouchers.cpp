// Readers of voucher replies and of user-defined fields.
#include <QHash>
#include <QSet>
#include <array>
#include <algorithm>
#include <functional>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "services/tally/tally_record_scanner.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"
#include "services/tally/tally_xml_shorthand.h"
#include "core/json_text.h"

using namespace tally_xml_readers_shorthand;

namespace {

OptText vcNullIfEmpty(OptText t) {
  if (t && t->isEmpty()) return std::nullopt;
  return t;
}

// The element's qualified name upper-cased. Names are ASCII almost always; others go through Unicode.
std::string vcUpperName(pugi::xml_node n) {
  std::string s = n.name();
  bool ascii = true;
  for (char& c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (!ascii) s = QString::fromUtf8(n.name()).toUpper().toStdString();
  return s;
}

// A cheap first look: only names ending in ".LIST" (any case; or holding non-ASCII bytes, which Unicode
// upper-casing could turn into it) can be lists.
bool vcMaybeList(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n >= 5) {
    const char* e = name + n - 5;
    if (e[0] == '.' && (e[1] | 0x20) == 'l' && (e[2] | 0x20) == 'i' && (e[3] | 0x20) == 's' && (e[4] | 0x20) == 't')
      return true;
  }
  // Any byte of 0x80 or above, eight at a time: every child of a voucher is looked at here.
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) seen |= tally_xml::load64(name + i);
  for (; i < n; ++i) seen |= static_cast<unsigned char>(name[i]);
  return (seen & 0x8080808080808080ull) != 0;
}

bool vcStartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool vcEndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

QString vcRemoveControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() >= 0x20) out.append(c);
  return out.trimmed();
}

}  // namespace

// An element found inside line `line` of a voucher's lines of one kind, and its fields (an index into
// VoucherParts::fields).
struct TallyXmlParser::PartOfLine {
  std::uint32_t line;
  Node node;
  std::uint32_t fields;
};
// A voucher's ledger lines of one kind, each with its fields, the bill allocations inside each and the
// first bank one.
namespace {

// A scratch list kept by a thread keeps the room of its longest use; past `kept` entries the room is
// given back, so one odd huge voucher's is not held after its reply is gone.
template <class List>
void vcGiveBackRoom(List& list, std::size_t kept = 4096) {
  if (list.capacity() > kept) List().swap(list);
}

}  // namespace

struct TallyXmlParser::LedgerLines {
  std::vector<Node> lines;
  std::vector<std::uint32_t> lineFields;
  std::vector<std::int32_t> banks;  // one a line: the fields of its first bank allocation (-1: none)
  std::vector<PartOfLine> bills;
  void clear() {
    lines.clear();
    lineFields.clear();
    banks.clear();
    bills.clear();
  }
  void giveBackRoom() {
    vcGiveBackRoom(lines);
    vcGiveBackRoom(lineFields);
    vcGiveBackRoom(banks);
    vcGiveBackRoom(bills);
  }
};
struct TallyXmlParser::VoucherParts {
  LedgerLines allLedger, ledger;
  std::vector<Node> stock;
  std::vector<std::uint32_t> stockFields;
  std::vector<PartOfLine> batches;  // the batch allocations inside each stock line
  std::vector<std::uint32_t> eways;  // the fields of each e-way bill list of the voucher
  // The fields of the voucher (first), of its lines and of the allocations in them, found by the walk
  // that finds those.
  std::vector<tally_xml::Fields> fields;
  void clear() {
    allLedger.clear();
    ledger.clear();
    stock.clear();
    stockFields.clear();
    batches.clear();
    eways.clear();
    fields.clear();
  }
  void giveBackRoom() {
    allLedger.giveBackRoom();
    ledger.giveBackRoom();
    vcGiveBackRoom(stock);
    vcGiveBackRoom(stockFields);
    vcGiveBackRoom(batches);
    vcGiveBackRoom(fields, 256);  // half a kilobyte each
  }
};

// ---- vouchers -----------------------------------------------------------------------------------

QList<Voucher> TallyXmlParser::parseVouchers(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return vouchersIn(reply.doc, replyReaders());
}

QList<Voucher> TallyXmlParser::parseVouchers(const TallyReply& reply) { return parseVouchers(reply, replyReaders()); }

QList<Voucher> TallyXmlParser::parseVouchers(const TallyReply& reply, int readers) {
  // By records, each record is read by one thread and the records by several at once.
  const int perDocument = reply.byRecords() ? 1 : readers;
  return tally_xml::readParts<QList<Voucher>>(
      reply, [perDocument](const Document& doc) { return vouchersIn(doc, perDocument); }, readers);
}

QList<Voucher> TallyXmlParser::readVouchers(QByteArray bytes, const QString& label) {
  const int readers = voucherReaders(bytes.size());
  return readVouchers(std::move(bytes), label, readers);
}

int TallyXmlParser::voucherReaders(qsizetype bytes) { return bytes < kOneReaderUpTo ? 1 : replyReaders(); }

QList<Voucher> TallyXmlParser::readVouchers(QByteArray bytes, const QString& label, int readers, qsizetype runsFrom,
                                            qsizetype runBytes) {
  const auto read = [](Voucher& v, Node el, std::vector<Node>* nested) {
    readVoucher(v, el, nested);
    return !v.voucherGuid.isEmpty();
  };
  // The pass refuses every reference to U+0000 that it would read (and none elsewhere changes what is
  // read): they are dropped only for the document.
  bool holdsNul = true;
  QByteArray text = TallyReply::utf8NoticingNul(std::move(bytes), holdsNul);
  if (readers <= 1 || text.size() < runsFrom) {
    QList<Voucher> out;
    if (streamVouchers(text.constData(), text.constData() + text.size(), out, holdsNul)) return out;
  }
  tally_xml::dropNulReferences(text);
  return tally_xml::readRunParts<QList<Voucher>>(
      std::move(text), label, readers, runsFrom, runBytes, [&](const Document& doc, int n, QList<Voucher>& out) {
        const std::vector<Node> tops = tally_xml::outerRecords(doc, "VOUCHER");
        if (n > 1 && tops.size() >= tally_xml::kRecordsForTwoReaders)
          out = tally_xml::readRecords<Voucher>(tops, n, read);  // only the reply read whole, into an empty list
        else
          tally_xml::readRecordsInto(out, tops, read);
      });
}

QList<Voucher> TallyXmlParser::vouchersIn(const pugi::xml_document& doc, int readers) {
  return tally_xml::readRecords<Voucher>(tally_xml::outerRecords(doc, "VOUCHER"), readers,
                                         [](Voucher& v, Node el, std::vector<Node>* nested) {
                                           readVoucher(v, el, nested);
                                           return !v.voucherGuid.isEmpty();
                                         });
}

QStringList TallyXmlParser::parseVoucherGuids(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  QStringList out;
  QSet<QString> seen;
  forEachDescendant(reply.doc, "VOUCHER", [&](Node el) {
    const Node guid = el.child("GUID");
    if (!guid) return;
    const QString raw = tally_xml::innerText(guid);
    if (raw.isEmpty()) return;
    const QString t = raw.trimmed();
    if (!seen.contains(t)) {
      seen.insert(t);
      out.append(t);
    }
  });
  return out;
}

QStringList TallyXmlParser::parseVoucherGuidEntries(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return voucherGuidEntriesIn(reply.doc);
}

QStringList TallyXmlParser::parseVoucherGuidEntries(const TallyReply& reply) {
  return tally_xml::readParts<QStringList>(reply, [](const Document& doc) { return voucherGuidEntriesIn(doc); });
}

QStringList TallyXmlParser::voucherGuidEntriesIn(const Document& doc) {
  QStringList out;
  forEachDescendant(doc, "VOUCHER", [&](Node el) {
    const Node guid = el.child("GUID");
    out.append(guid ? tally_xml::innerText(guid).trimmed() : QString());
  });
  return out;
}

namespace {

enum VoucherTag {
  vGuid,
  vMasterId,
  vAlterId,
  vVoucherKey,
  vRetainKey,
  vDate,
  vEffectiveDate,
  vTypeName,
  vNumber,
  vSeries,
  vPersistedView,
  vParty,
  vPartyPincode,
  vPartyGstin,
  vConsigneeName,
  vConsigneePincode,
  vConsigneeGstin,
  vConsigneeState,
  vDispatchName,
  vDispatchPincode,
  vDispatchPlace,
  vDispatchState,
  vDeliverySame,
  vDispatchSame,
  vEwayApplicable,
  vGstRegType,
  vPlaceOfSupply,
  vStateName,
  vCountry,
  vNarration,
  vReference,
  vDeleted,
  vCancelled,
  vInvoice,
  vOptional,
  vHasDiscounts,
  vDeemedPositive
};

const tally_xml::TagSet& vcVoucherTags() {
  static const tally_xml::TagSet tags{"GUID",
                                      "MASTERID",
                                      "ALTERID",
                                      "VOUCHERKEY",
                                      "VOUCHERRETAINKEY",
                                      "DATE",
                                      "EFFECTIVEDATE",
                                      "VOUCHERTYPENAME",
                                      "VOUCHERNUMBER",
                                      "VOUCHERNUMBERSERIES",
                                      "PERSISTEDVIEW",
                                      "PARTYLEDGERNAME",
                                      "PARTYPINCODE",
                                      "PARTYGSTIN",
                                      "CONSIGNEEMAILINGNAME",
                                      "CONSIGNEEPINCODE",
                                      "CONSIGNEEGSTIN",
                                      "CONSIGNEESTATENAME",
                                      "DISPATCHFROMNAME",
                                      "DISPATCHFROMPINCODE",
                                      "DISPATCHFROMPLACE",
                                      "DISPATCHFROMSTATENAME",
                                      "ISDELIVERYSAMEASCONSIGNEE",
                                      "ISDISPATCHSAMEASCONSIGNOR",
                                      "ISEWAYBILLAPPLICABLE",
                                      "GSTREGISTRATIONTYPE",
                                      "PLACEOFSUPPLY",
                                      "STATENAME",
                                      "COUNTRYOFRESIDENCE",
                                      "NARRATION",
                                      "REFERENCE",
                                      "ISDELETED",
                                      "ISCANCELLED",
                                      "ISINVOICE",
                                      "ISOPTIONAL",
                                      "HASDISCOUNTS",
                                      "ISDEEMEDPOSITIVE"};
  return tags;
}

enum LineTag { lName, lAmount, lParty, lDeemed };
const tally_xml::TagSet& vcLineTags() {
  static const tally_xml::TagSet tags{"LEDGERNAME", "AMOUNT", "ISPARTYLEDGER", "ISDEEMEDPOSITIVE"};
  return tags;
}

enum StockTag { sItem, sRate, sAmount, sActual, sBilled, sDiscount, sHsn, sHsnDesc, sDeemed };
const tally_xml::TagSet& vcStockTags() {
  static const tally_xml::TagSet tags{"STOCKITEMNAME",   "RATE",     "AMOUNT",     "ACTUALQTY",
                                      "BILLEDQTY",       "DISCOUNT", "GSTHSNNAME", "GSTHSNDESCRIPTION",
                                      "ISDEEMEDPOSITIVE"};
  return tags;
}

enum BatchTag {
  bGodown,
  bBatch,
  bActual,
  bBilled,
  bAmount,
  bTracking,
  bMfg,
  bExpiry,
  bRate,
  bDestination,
  bOrder,
  bDue
};
const tally_xml::TagSet& vcBatchTags() {
  static const tally_xml::TagSet tags{
      "GODOWNNAME",     "BATCHNAME",   "ACTUALQTY",  "BILLEDQTY", "AMOUNT",
      "TRACKINGNUMBER", "MFGDATE",     "EXPIRYDATE", "BATCHRATE", "DESTINATIONGODOWNNAME",
      "ORDERNO",        "ORDERDUEDATE"};
  return tags;
}

enum BillTag { abName, abAmount, abDate, abType, abCredit };
const tally_xml::TagSet& vcBillTags() {
  static const tally_xml::TagSet tags{"NAME", "AMOUNT", "BILLDATE", "BILLTYPE", "BILLCREDITPERIOD"};
  return tags;
}

enum BankTag { kInstrumentNumber, kInstrumentDate, kTransactionType };
const tally_xml::TagSet& vcBankTags() {
  static const tally_xml::TagSet tags{"INSTRUMENTNUMBER", "INSTRUMENTDATE", "TRANSACTIONTYPE"};
  return tags;
}

enum EwayTag { eBillNumber, eBillDate, eCancelled, eConsignorGstin, eConsigneePlace, eConsignorPincode };
const tally_xml::TagSet& vcEwayTags() {
  static const tally_xml::TagSet tags{"BILLNUMBER",     "BILLDATE",       "ISCANCELLED",
                                      "CONSIGNORGSTIN", "CONSIGNEEPLACE", "CONSIGNORPINCODE"};
  return tags;
}

// The values of vouchers that mostly repeat from one voucher or line to the next (dates, types, states,
// the company's own details, the few ledgers of a kind of voucher, godowns), and those mostly left empty:
// a set a thread.
struct VcTexts {
  tally_xml::RecentTexts<> date, effectiveDate, type, series, view, regType, supply, state, country,
      consigneeState, dispatchName, dispatchPincode, dispatchPlace, dispatchState;
  tally_xml::RecentTexts<8> ledger;
  tally_xml::RecentTexts<> billDate, billType, billCredit;
  tally_xml::RecentTexts<> godown, tracking, mfg, expiry, destination;
};

VcTexts& vcTexts() {
  thread_local VcTexts texts;
  return texts;
}

template <int Kept>
QString vcText(tally_xml::RecentTexts<Kept>& last, tally_xml::TextNode el) {
  return tally_xml::recentText(last, el, textOf);
}

template <int Kept>
OptText vcOptText(tally_xml::RecentTexts<Kept>& last, tally_xml::TextNode el) {
  if (tally_xml::isNull(el)) return std::nullopt;
  return tally_xml::recentText(last, el, textOf);
}

// Whether two found elements hold the same raw text and no child nodes, so that they read alike.
bool vcSameLeaf(tally_xml::TextNode a, tally_xml::TextNode b) {
  if (tally_xml::isNull(a) || tally_xml::isNull(b) || a.hasChildren() || b.hasChildren()) return false;
  const char *pa, *pb;
  std::size_t na, nb;
  a.value(pa, na);
  b.value(pb, nb);
  return na == nb && std::memcmp(pa, pb, na) == 0;
}

// textOf(el), handing out `same`, the text read from `sameEl`, where the two read alike: a voucher's
// consignee is mostly its party, and a line's billed quantity mostly its actual one.
QString vcTextAs(tally_xml::TextNode el, tally_xml::TextNode sameEl, const QString& same) {
  return vcSameLeaf(el, sameEl) ? same : textOf(el);
}

OptText vcOptTextAs(tally_xml::TextNode el, tally_xml::TextNode sameEl, const OptText& same) {
  if (tally_xml::isNull(el)) return std::nullopt;
  return same && vcSameLeaf(el, sameEl) ? *same : textOf(el);
}

// What kind of line a voucher's walk is inside, and where that line's frame is: the line ends when the
// walk leaves it.
enum class VcLineKind { kAllLedger, kLedger, kStock };
struct VcOpenLine {
  std::size_t frame;
  VcLineKind kind;
  std::uint32_t line;
};

// An element a voucher's walk is inside, with the fields its children fill (-1: none) and the last of
// those tags met.
struct VcWalkFrame {
  pugi::xml_node node;
  int fields;
  const tally_xml::TagSet* tags;
  int previous;
};

// The elements above one that could hold a user-defined value: up to the voucher, or to where the last
// such element's chain began (it holds all above).
void vcNoteUdfChain(const std::vector<VcWalkFrame>& frames, std::vector<const void*>& udfAncestors,
                    const void*& lastUdfChain) {
  const void* chainStart = nullptr;
  for (std::size_t i = frames.size() - 1; i > 0; --i) {
    const void* id = tally_xml::nodeId(frames[i].node);
    if (id == lastUdfChain) break;
    if (!chainStart) chainStart = id;
    udfAncestors.push_back(id);
  }
  if (chainStart) lastUdfChain = chainStart;
}

// n's subtree is done: the lines it opened end, and the walk goes on at its next sibling, else at the
// next sibling of the nearest ancestor that has one (none: the voucher is done).
void vcLeaveSubtree(pugi::xml_node& n, std::vector<VcWalkFrame>& frames, std::vector<VcOpenLine>& open) {
  for (;;) {
    while (!open.empty() && open.back().frame == frames.size()) open.pop_back();
    const pugi::xml_node next = n.next_sibling();
    if (!tally_xml::isNull(next)) {
      n = next;
      return;
    }
    if (frames.size() == 1) {
      n = pugi::xml_node();
      return;
    }
    n = frames.back().node;
    frames.pop_back();
  }
}

}  // namespace

Voucher TallyXmlParser::parseVoucher(Node el, std::vector<Node>* nested) {
  Voucher v;
  readVoucher(v, el, nested);
  return v;
}

void TallyXmlParser::readVoucher(Voucher& v, Node el, std::vector<Node>* nested) {
  // Kept from voucher to voucher on this thread (a batch's vouchers are read one after another, and
  // nothing below reads another voucher), so the lists cost no allocations once they have grown.
  thread_local VoucherParts p;
  p.clear();
  p.fields.emplace_back(vcVoucherTags());
  const std::size_t nestedBefore = nested ? nested->size() : 0;
  // One walk finds the fields of the voucher and of its lines, the ledger lines (ALLLEDGERENTRIES, else
  // LEDGERENTRIES), the stock lines, what lies inside each line (bill and bank allocations, batches: a
  // line's whole subtree, so an allocation inside a line inside another belongs to both), any voucher
  // inside this one, and whether any element could hold a user-defined value.
  using enum VcLineKind;
  using Open = VcOpenLine;
  thread_local std::vector<Open> open;
  open.clear();
  // The elements the walk is inside, outermost (the voucher) first. An explicit stack: a reply's nesting
  // never becomes the program's own.
  thread_local std::vector<VcWalkFrame> frames;
  frames.clear();
  frames.push_back({el, 0, &vcVoucherTags(), tally_xml::TagSet::kMax});
  // The elements above any element that could hold a user-defined value (a list named UDF:..., in any
  // case; a non-ASCII name upper-cases through Unicode, so it may be one too): the only ones the walk for
  // those values needs to enter.
  thread_local std::vector<const void*> udfAncestors;
  udfAncestors.clear();
  const void* lastUdfChain = nullptr;
  bool mayHoldUdfs = false;
  // Whatever way this returns, an odd huge voucher's room goes back.
  struct GiveBack {
    ~GiveBack() {
      p.giveBackRoom();
      vcGiveBackRoom(udfAncestors);
    }
  } const giveBack;
  Node n = el.first_child();
  while (!tally_xml::isNull(n)) {
    const char* name = n.name();
    // The element's own frame when the walk enters it: the fields its children fill, if any.
    int ownFields = -1;
    const tally_xml::TagSet* ownTags = nullptr;
    // The fields of n, made the first time n needs them.
    const auto fieldsOfN = [&](const tally_xml::TagSet& tags) {
      if (ownFields < 0) {
        p.fields.emplace_back(tags);
        ownFields = int(p.fields.size() - 1);
        ownTags = &tags;
      }
      return std::uint32_t(ownFields);
    };
    const auto openLedgerLine = [&](LedgerLines& lines, VcLineKind kind) {
      open.push_back({frames.size(), kind, std::uint32_t(lines.lines.size())});
      lines.lines.push_back(n);
      lines.lineFields.push_back(fieldsOfN(vcLineTags()));
      lines.banks.push_back(-1);
    };
    // Text has no name, and no children. The readers' documents are parsed without instructions and
    // declarations (kParseOptions in tally_reply.cpp, tally_xml::tryLoad), so a node with a name is an
    // element: no call into the library to ask, for every node of every voucher.
    if (*name) {
      VcWalkFrame& parent = frames.back();
      const std::size_t length = std::strlen(name);
      const Node down = n.first_child();
      if (parent.fields >= 0)
        p.fields[std::size_t(parent.fields)].offerElement(n, name, length, *parent.tags, parent.previous,
                                                          tally_xml::isNull(down));
      // Whether n is named `tag`: the length first, as most names that share a first letter differ in it.
      const auto named = [&](std::string_view tag) {
        return length == tag.size() && tally_xml::sameBytes(name, tag.data(), length);
      };
      const auto first = static_cast<unsigned char>(name[0]);
      if ((first | 0x20) == 'u' || first >= 0x80) {
        mayHoldUdfs = true;
        vcNoteUdfChain(frames, udfAncestors, lastUdfChain);
      }
      switch (name[0]) {
        case 'B':
          if (open.empty()) break;
          if (named("BILLALLOCATIONS.LIST")) {
            for (const Open& o : open)
              if (o.kind != kStock)
                (o.kind == kAllLedger ? p.allLedger : p.ledger).bills.push_back({o.line, n, fieldsOfN(vcBillTags())});
          } else if (named("BANKALLOCATIONS.LIST")) {
            std::int32_t bankFields = -1;
            for (const Open& o : open) {
              if (o.kind == kStock) continue;
              std::int32_t& bank = (o.kind == kAllLedger ? p.allLedger : p.ledger).banks[o.line];
              if (bank >= 0) continue;
              if (bankFields < 0) {
                bankFields = std::int32_t(p.fields.size());
                p.fields.emplace_back(n, vcBankTags());
              }
              bank = bankFields;
            }
          } else if (named("BATCHALLOCATIONS.LIST")) {
            for (const Open& o : open)
              if (o.kind == kStock) p.batches.push_back({o.line, n, fieldsOfN(vcBatchTags())});
          }
          break;
        case 'E':
          if (frames.size() == 1 && named("EWAYBILLDETAILS.LIST"))
          {
            p.eways.push_back(std::uint32_t(p.fields.size()));
            p.fields.emplace_back(n, vcEwayTags());
          }
          break;
        case 'A':
          if (named("ALLLEDGERENTRIES.LIST")) {
            openLedgerLine(p.allLedger, kAllLedger);
          } else if (named("ALLINVENTORYENTRIES.LIST")) {
            open.push_back({frames.size(), kStock, std::uint32_t(p.stock.size())});
            p.stock.push_back(n);
            p.stockFields.push_back(fieldsOfN(vcStockTags()));
          }
          break;
        case 'L':
          if (named("LEDGERENTRIES.LIST")) openLedgerLine(p.ledger, kLedger);
          break;
        case 'V':
          if (nested && named("VOUCHER")) nested->push_back(n);
          break;
        default:
          break;
      }
      if (!tally_xml::isNull(down)) {
        frames.push_back({n, ownFields, ownTags, tally_xml::TagSet::kMax});
        n = down;
        continue;
      }
    }
    vcLeaveSubtree(n, frames, open);
  }
  if (!finishVoucher(v, p)) {
    if (nested) nested->resize(nestedBefore);  // a voucher not read gives no vouchers inside it either
    return;
  }
  if (mayHoldUdfs) {
    std::sort(udfAncestors.begin(), udfAncestors.end(), std::less<>());
    udfAncestors.erase(std::unique(udfAncestors.begin(), udfAncestors.end()), udfAncestors.end());
    v.udfValues = voucherUdfsWithin(el, udfAncestors);
  }
}

bool TallyXmlParser::finishVoucher(Voucher& v, const VoucherParts& p) {
  const tally_xml::Fields& f = p.fields[0];
  v.voucherGuid = tally_xml::uniqueTextOf(f[vGuid]);
  if (v.voucherGuid.isEmpty()) return false;
  v.voucherNumber = tally_xml::uniqueTextOf(f[vNumber]);
  v.ledgerEntries = parseLedgerEntries(p, p.allLedger.lines.empty() ? p.ledger : p.allLedger, v.voucherNumber);
  v.inventoryEntries = parseInventoryEntries(p);
  // The e-way bill shown is the last live one with a number, else the last cancelled one; the consignment
  // details come from the last list that has any.
  const tally_xml::Fields* eway = nullptr;
  const tally_xml::Fields* consignment = nullptr;
  if (!p.eways.empty()) {
    const tally_xml::Fields* cancelled = nullptr;
    for (const std::uint32_t c : p.eways) {
      const tally_xml::Fields& ef = p.fields[c];
      if (!textOf(ef[eBillNumber]).isEmpty()) {
        if (flagOf(ef[eCancelled]))
          cancelled = &ef;
        else
          eway = &ef;
      }
      if (!textOf(ef[eConsignorGstin]).isEmpty() || !textOf(ef[eConsigneePlace]).isEmpty() ||
          !textOf(ef[eConsignorPincode]).isEmpty())
        consignment = &ef;
    }
    if (!eway) eway = cancelled;
  }
  VcTexts& texts = vcTexts();
  v.masterId = intOf(f[vMasterId]);
  v.alterId = intOf(f[vAlterId]);
  // Keys are plain digits almost always; those need no text.
  const auto keyOf = [](tally_xml::TextNode n) -> OptInt {
    const char *b, *e;
    if (!tally_xml::isNull(n) && tally_xml::txSimpleText(n, b, e) && b != e)
      if (const std::optional<qint64> k = tally_xml::simpleInt(n)) return *k;
    return parseIntOrNull(optionalTextOf(n));
  };
  v.voucherKey = keyOf(f[vVoucherKey]);
  v.voucherRetainKey = keyOf(f[vRetainKey]);
  v.date = vcText(texts.date, f[vDate]);
  v.effectiveDate = vcOptText(texts.effectiveDate, f[vEffectiveDate]);
  v.voucherType = vcText(texts.type, f[vTypeName]);
  v.voucherNumberSeries = vcOptText(texts.series, f[vSeries]);
  v.persistedView = vcOptText(texts.view, f[vPersistedView]);
  v.partyLedgerName = optionalTextOf(f[vParty]);
  v.partyPincode = optionalTextOf(f[vPartyPincode]);
  v.partyGstin = optionalTextOf(f[vPartyGstin]);
  v.consigneeLedgerName = vcOptTextAs(f[vConsigneeName], f[vParty], v.partyLedgerName);
  v.consigneePincode = vcOptTextAs(f[vConsigneePincode], f[vPartyPincode], v.partyPincode);
  v.consigneeGstin = vcOptTextAs(f[vConsigneeGstin], f[vPartyGstin], v.partyGstin);
  v.consigneeStateName = vcOptText(texts.consigneeState, f[vConsigneeState]);
  if (consignment) {
    v.consigneePlace = optionalTextOf((*consignment)[eConsigneePlace]);
    v.consignorGstin = optionalTextOf((*consignment)[eConsignorGstin]);
  }
  v.dispatchFromName = vcOptText(texts.dispatchName, f[vDispatchName]);
  v.dispatchFromPincode = vcOptText(texts.dispatchPincode, f[vDispatchPincode]);
  v.dispatchFromPlace = vcOptText(texts.dispatchPlace, f[vDispatchPlace]);
  v.dispatchFromStateName = vcOptText(texts.dispatchState, f[vDispatchState]);
  v.isDeliverySameConsignee = optionalFlagOf(f[vDeliverySame]);
  v.isDispatchSameConsignor = optionalFlagOf(f[vDispatchSame]);
  v.isEwayBillApplicable = optionalFlagOf(f[vEwayApplicable]);
  v.gstRegistrationType = vcOptText(texts.regType, f[vGstRegType]);
  v.placeOfSupply = vcOptText(texts.supply, f[vPlaceOfSupply]);
  v.stateName = vcOptText(texts.state, f[vStateName]);
  v.countryOfResidence = vcOptText(texts.country, f[vCountry]);
  if (eway) {
    v.eWayBillNo = optionalTextOf((*eway)[eBillNumber]);
    v.eWayBillDate = optionalTextOf((*eway)[eBillDate]);
  }
  v.narration = optionalTextOf(f[vNarration]);
  // Mostly the voucher's number, as its bills' names are: those are handed the number's text.
  if (!tally_xml::isNull(f[vReference])) v.reference = vcTextAs(f[vReference], f[vNumber], v.voucherNumber);
  v.isDeleted = flagOf(f[vDeleted]);
  v.isCancelled = flagOf(f[vCancelled]);
  v.isInvoice = flagOf(f[vInvoice]);
  v.isOptional = optionalFlagOf(f[vOptional]);
  v.hasDiscounts = optionalFlagOf(f[vHasDiscounts]);
  v.isDeemedPositive = optionalFlagOf(f[vDeemedPositive]);
  return true;
}

QList<LedgerEntry> TallyXmlParser::parseLedgerEntries(const VoucherParts& parts, const LedgerLines& lines,
                                                      const QString& number) {
  QList<LedgerEntry> out;
  VcTexts& texts = vcTexts();
  const tally_xml::TextNode numberEl = parts.fields[0][vNumber];
  try {
    out.reserve(qsizetype(lines.lines.size()));
    for (std::uint32_t i = 0; i < lines.lines.size(); ++i) {
      const tally_xml::Fields& f = parts.fields[lines.lineFields[i]];
      // Read where it goes in the list, as the vouchers are; a line without a ledger is dropped.
      LedgerEntry& e = out.emplaceBack();
      try {
        e.ledgerName = vcText(texts.ledger, f[lName]);
        if (e.ledgerName.isEmpty()) {
          out.removeLast();
          continue;
        }
        e.amount = amountOf(f[lAmount]);
        e.isPartyLedger = flagOf(f[lParty]);
        e.isDeemedPositive = optionalFlagOf(f[lDeemed]);
        const std::int32_t bank = lines.banks[i];
        try {
          qsizetype bills = 0;
          for (const PartOfLine& part : lines.bills) bills += part.line == i;
          if (bills > 0) e.billAllocations.reserve(bills);
          for (const PartOfLine& part : lines.bills) {
            if (part.line != i) continue;
            const tally_xml::Fields& bf = parts.fields[part.fields];
            BillAllocation& a = e.billAllocations.emplaceBack();
            try {
              a.billName = vcSameLeaf(bf[abName], numberEl) ? number : tally_xml::uniqueTextOf(bf[abName]);
              a.billAmount = tally_xml::optionalAmountOf(bf[abAmount]);
              a.billDate = vcOptText(texts.billDate, bf[abDate]);
              a.billType = vcOptText(texts.billType, bf[abType]);
              a.billCreditPeriod = vcOptText(texts.billCredit, bf[abCredit]);
            } catch (...) {
              e.billAllocations.removeLast();
              throw;
            }
            if (a.billName.isEmpty() && a.billType.value_or(QString()).isEmpty()) e.billAllocations.removeLast();
          }
        } catch (const std::exception&) {
        }
        for (const BillAllocation& a : std::as_const(e.billAllocations)) {
          if (a.billName.isEmpty()) continue;
          e.billName = a.billName;
          e.billAmount = a.billAmount;
          e.billDate = a.billDate;
          e.billType = a.billType;
          break;
        }
        if (bank >= 0) {
          const tally_xml::Fields& kf = parts.fields[std::size_t(bank)];
          e.instrumentNumber = vcNullIfEmpty(optionalTextOf(kf[kInstrumentNumber]));
          e.instrumentDate = vcNullIfEmpty(optionalTextOf(kf[kInstrumentDate]));
          e.transactionType = vcNullIfEmpty(optionalTextOf(kf[kTransactionType]));
        }
      } catch (...) {
        out.removeLast();  // a line half read is not given
        throw;
      }
    }
  } catch (const std::exception&) {
  }
  return out;
}

QList<InventoryEntry> TallyXmlParser::parseInventoryEntries(const VoucherParts& parts) {
  QList<InventoryEntry> out;
  try {
    out.reserve(qsizetype(parts.stock.size()));
    for (std::uint32_t i = 0; i < parts.stock.size(); ++i) {
      const tally_xml::Fields& f = parts.fields[parts.stockFields[i]];
      // Read where it goes in the list; a line without an item is dropped.
      InventoryEntry& e = out.emplaceBack();
      try {
        e.stockItemName = textOf(f[sItem]);
        if (e.stockItemName.isEmpty()) {
          out.removeLast();
          continue;
        }
        e.rate = textOf(f[sRate]);
        e.amount = amountOf(f[sAmount]);
        e.actualQty = textOf(f[sActual]);
        e.billedQty = vcTextAs(f[sBilled], f[sActual], e.actualQty);
        e.discount = tally_xml::optionalAmountOf(f[sDiscount]);
        e.hsnCode = optionalTextOf(f[sHsn]);
        e.hsnDescription = optionalTextOf(f[sHsnDesc]);
        auto [unit, alternate] = parseUnitSymbols(e.actualQty);
        if (!unit) {
          auto [billedUnit, billedAlternate] = parseUnitSymbols(e.billedQty);
          unit = billedUnit;
          if (!alternate) alternate = billedAlternate;
        }
        if (!unit) unit = parseRateUnit(e.rate);
        e.unit = unit;
        e.alternateUnit = alternate;
        e.isDeemedPositive = optionalFlagOf(f[sDeemed]);
        e.batchAllocations = parseBatchAllocations(parts, i, parseRate(e.rate), std::fabs(e.amount),
                                                   std::fabs(parseQuantity(e.actualQty)), e.isDeemedPositive,
                                                   e.actualQty);
      } catch (...) {
        out.removeLast();  // a line half read is not given
        throw;
      }
    }
  } catch (const std::exception&) {
  }
  return out;
}

QList<BatchAllocation> TallyXmlParser::parseBatchAllocations(const VoucherParts& parts, std::uint32_t line,
                                                             double lineRate, double lineAmount, double lineQty,
                                                             OptBool deemedPositive, const QString& lineQtyText) {
  QList<BatchAllocation> out;
  VcTexts& texts = vcTexts();
  const std::vector<PartOfLine>& batches = parts.batches;
  qsizetype count = 0;
  for (const PartOfLine& part : batches) count += part.line == line;
  if (count == 0) return out;
  out.reserve(count);
  const tally_xml::TextNode lineActual = parts.fields[parts.stockFields[line]][sActual];
  try {
    for (const PartOfLine& part : batches) {
      if (part.line != line) continue;
      const tally_xml::Fields& f = parts.fields[part.fields];
      BatchAllocation& a = out.emplaceBack();  // read where it goes in the list
      try {
        a.godownName = vcText(texts.godown, f[bGodown]);
        a.batchName = textOf(f[bBatch]);
        a.actualQty = vcTextAs(f[bActual], lineActual, lineQtyText);
        a.billedQty = vcTextAs(f[bBilled], f[bActual], a.actualQty);
        a.amount = amountOf(f[bAmount]);
        if (a.amount == 0) {
          // No amount of its own: the line's amount shared by quantity, else quantity times the line rate.
          const double qty = std::fabs(parseQuantity(a.actualQty));
          if (lineAmount != 0 && lineQty != 0)
            a.amount = qty / lineQty * lineAmount;
          else if (lineRate != 0)
            a.amount = qty * lineRate;
          else
            a.amount = 0.0;
        }
        a.trackingNumber = vcText(texts.tracking, f[bTracking]);
        a.mfgDate = vcOptText(texts.mfg, f[bMfg]);
        a.expiryDate = vcOptText(texts.expiry, f[bExpiry]);
        a.batchRate = tally_xml::optionalAmountOf(f[bRate]);
        if ((!a.batchRate || *a.batchRate == 0) && lineRate != 0) a.batchRate = lineRate;
        a.destinationGodownName = vcOptText(texts.destination, f[bDestination]);
        a.orderNumber = optionalTextOf(f[bOrder]);
        a.orderDueDate = orderDueDateYmd(optionalTextOf(f[bDue]));
        a.isDeemedPositive = deemedPositive;
      } catch (...) {
        out.removeLast();  // an allocation half read is not given
        throw;
      }
    }
  } catch (const std::exception&) {
  }
  return out;
}

TallyXmlParser::Node TallyXmlParser::ewayBillDetails(Node voucher) {
  Node live, cancelled;
  for (Node c = voucher.child("EWAYBILLDETAILS.LIST"); c; c = c.next_sibling("EWAYBILLDETAILS.LIST")) {
    if (getElementText(c, "BILLNUMBER").isEmpty()) continue;
    if (parseBool(getElementTextOrNull(c, "ISCANCELLED")))
      cancelled = c;
    else
      live = c;
  }
  return live ? live : cancelled;
}

TallyXmlParser::Node TallyXmlParser::consignmentDetails(Node voucher) {
  Node found;
  for (Node c = voucher.child("EWAYBILLDETAILS.LIST"); c; c = c.next_sibling("EWAYBILLDETAILS.LIST")) {
    if (!getElementText(c, "CONSIGNORGSTIN").isEmpty() || !getElementText(c, "CONSIGNEEPLACE").isEmpty() ||
        !getElementText(c, "CONSIGNORPINCODE").isEmpty())
      found = c;
  }
  return found;
}

// ---- user-defined fields ------------------------------------------------------------------------

namespace {

using Node = pugi::xml_node;

void emitUdf(Node list, const QString& parentTable, qint64 position, QList<UdfValue>& out);

bool vcAsciiName(const char* name) {
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

// The table a voucher's sub-list belongs to, by its upper-cased name: nullptr for none; `skip` for lists
// whose fields are not gathered.
const QString* vcSubTableOf(std::string_view upper, bool& skip) {
  static const QString inventory = QStringLiteral("voucher_inventory_entries");
  static const QString ledger = QStringLiteral("voucher_ledger_entries");
  static const QString batch = QStringLiteral("voucher_batch_allocations");
  static const QString bill = QStringLiteral("voucher_bill_allocations");
  static const std::pair<std::string_view, const QString*> rules[] = {
      {"INVENTORYALLOCATIONS", nullptr}, {"ALLINVENTORYENTRIES", &inventory}, {"INVENTORYENTRIES", &inventory},
      {"ALLLEDGERENTRIES", &ledger},     {"LEDGERENTRIES", &ledger},          {"BATCHALLOCATIONS", &batch},
      {"BILLALLOCATIONS", &bill},
  };
  skip = false;
  for (const auto& [prefix, table] : rules) {
    if (!vcStartsWith(upper, prefix)) continue;
    skip = table == nullptr;
    return table;
  }
  return nullptr;
}

// Sub-list names met so far among one element's children, upper-cased into `seenNames`, with how often.
// Equal upper-cased bytes are the names equal once upper-cased, whatever their script.
struct VcSeenList {
  std::uint32_t at;
  std::uint32_t length;
  qint64 count;
};

// How many lists named `upper` came before this one among an element's children (their names from `base`
// on); this one is counted in.
qint64 vcCountList(std::vector<VcSeenList>& seen, std::string& seenNames, std::size_t base, std::string_view upper) {
  for (std::size_t i = base; i < seen.size(); ++i)
    if (seen[i].length == upper.size() &&
        tally_xml::sameBytes(seenNames.data() + seen[i].at, upper.data(), upper.size()))
      return seen[i].count++;
  seen.push_back({std::uint32_t(seenNames.size()), std::uint32_t(upper.size()), 1});
  seenNames.append(upper);
  return 0;
}

// The walk over an element's lists for their user-defined values, the same over a document's nodes and over
// a voucher's scanned elements (`Tree`): lists named "UDF:..." give their values to the table and position of
// the list they stand in; a voucher's sub-lists start rows of their own tables, each counted among its
// siblings of that name for its position; elsewhere a list's values belong to the element's. `Tree` gives
// each node's first child and next sibling, a list's name upper-cased (false for what is not a list),
// whether a list is worth entering, and a "UDF:" list's values (udfValues: false where they cannot be read
// for certain, which ends the walk with false). An explicit stack: a reply's nesting never becomes the
// program's own.
template <class Tree>
bool vcWalkUdfLists(const Tree& tree, typename Tree::Id first, const QString& parentTable, bool voucherRoot,
                    qint64 position, QList<UdfValue>& out) {
  using Id = typename Tree::Id;
  // One open element: the next child to look at, the table and position its values belong to, and where
  // its names start in `seen`.
  struct Frame {
    Id next;
    const QString* table;
    qint64 position;
    std::size_t seenBase;
  };
  // Reused from call to call (one per voucher); nothing below calls back in here.
  thread_local std::vector<VcSeenList> seen;
  thread_local std::string seenNames;
  thread_local std::vector<Frame> frames;
  seen.clear();
  seenNames.clear();
  frames.clear();
  // Whatever way this returns, an odd huge voucher's room goes back.
  struct GiveBack {
    ~GiveBack() {
      vcGiveBackRoom(seen);
      vcGiveBackRoom(seenNames);
      vcGiveBackRoom(frames);
    }
  } const giveBack;
  frames.push_back({first, &parentTable, position, 0});
  char upperBuf[128];
  std::string upperHeap;
  while (!frames.empty()) {
    Frame& top = frames.back();
    const Id c = top.next;
    if (tree.isNull(c)) {
      if (top.seenBase < seen.size()) seenNames.resize(seen[top.seenBase].at);
      seen.resize(top.seenBase);
      frames.pop_back();
      continue;
    }
    top.next = tree.nextSibling(c);
    const QString* table = top.table;
    const qint64 at = top.position;
    const std::size_t seenBase = top.seenBase;
    std::string_view upper;
    if (!tree.listName(c, upperBuf, sizeof upperBuf, upperHeap, upper)) continue;
    if (vcStartsWith(upper, "UDF:")) {
      if (!tree.udfValues(c, *table, at, out)) return false;
      continue;
    }
    const qint64 occurrence = vcCountList(seen, seenNames, seenBase, upper);
    if (!tree.worthEntering(c)) continue;
    if (!voucherRoot) {
      frames.push_back({tree.firstChild(c), table, at, seen.size()});
      continue;
    }
    bool skip = false;
    const QString* subTable = vcSubTableOf(upper, skip);
    if (skip) continue;
    if (!subTable)
      frames.push_back({tree.firstChild(c), table, at, seen.size()});
    else
      frames.push_back({tree.firstChild(c), subTable, occurrence, seen.size()});
  }
  return true;
}

// A document's nodes for vcWalkUdfLists. `within`, when given, names (sorted) the only elements worth
// entering: those with a possible user-defined value somewhere below them (lists are still counted where
// they are not entered, for their positions).
struct VcDocumentTree {
  using Id = Node;
  const std::vector<const void*>* within;
  bool isNull(Node c) const { return tally_xml::isNull(c); }
  Node nextSibling(Node c) const { return c.next_sibling(); }
  Node firstChild(Node c) const { return c.first_child(); }
  bool listName(Node c, char* buf, std::size_t room, std::string& heap, std::string_view& upper) const {
    const char* rawName = c.name();
    if (!*rawName || !vcMaybeList(rawName) || !tally_xml::isElement(c)) return false;
    const std::size_t rawLength = std::strlen(rawName);
    if (rawLength < room && vcAsciiName(rawName)) {
      for (std::size_t i = 0; i < rawLength; ++i) {
        const char ch = rawName[i];
        buf[i] = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
      }
      upper = std::string_view(buf, rawLength);
    } else {
      heap = vcUpperName(c);
      upper = heap;
    }
    return vcEndsWith(upper, ".LIST");
  }
  bool worthEntering(Node c) const {
    return !within || std::binary_search(within->begin(), within->end(), tally_xml::nodeId(c), std::less<>());
  }
  bool udfValues(Node list, const QString& table, qint64 at, QList<UdfValue>& out) const {
    emitUdf(list, table, at, out);
    return true;
  }
};

void collectUdfs(Node element, const QString& parentTable, const QString& rootKind, qint64 position,
                 QList<UdfValue>& out, const std::vector<const void*>* within = nullptr) {
  vcWalkUdfLists(VcDocumentTree{within}, element.first_child(), parentTable, rootKind == QLatin1String("VOUCHER"),
                 position, out);
}

}  // namespace

std::optional<QString> TallyXmlParser::voucherSubTable(const QString& upperListName) {
  static const std::pair<const char*, const char*> rules[] = {
      {"INVENTORYALLOCATIONS", "__skip__"},
      {"ALLINVENTORYENTRIES", "voucher_inventory_entries"},
      {"INVENTORYENTRIES", "voucher_inventory_entries"},
      {"ALLLEDGERENTRIES", "voucher_ledger_entries"},
      {"LEDGERENTRIES", "voucher_ledger_entries"},
      {"BATCHALLOCATIONS", "voucher_batch_allocations"},
      {"BILLALLOCATIONS", "voucher_bill_allocations"},
  };
  for (const auto& [prefix, table] : rules)
    if (upperListName.startsWith(QLatin1String(prefix))) return QString::fromLatin1(table);
  return std::nullopt;
}

QString tally_readers::udfFieldName(const std::string_view* desc, std::string_view listName) {
  QString name;
  if (desc) {
    name = QString::fromUtf8(desc->data(), qsizetype(desc->size()));
    name.remove(QChar(0x60));
    name.remove(QChar(0x22));
    name = name.trimmed();
  }
  if (name.isEmpty()) {
    name = QString::fromUtf8(listName.data(), qsizetype(listName.size()));
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    if (name.endsWith(QLatin1String(".LIST"), Qt::CaseInsensitive)) name.chop(5);
  }
  return name;
}

namespace {

void emitUdf(Node list, const QString& parentTable, qint64 position, QList<UdfValue>& out) {
  const pugi::xml_attribute descAttribute = list.attribute("DESC");
  const std::string_view desc = descAttribute.value();
  const QString name = tally_readers::udfFieldName(descAttribute ? &desc : nullptr, list.name());
  OptInt index;
  if (const pugi::xml_attribute a = list.attribute("INDEX")) index = parseIntOrNull(QString::fromUtf8(a.value()));
  for (Node v = list.first_child(); v; v = v.next_sibling()) {
    if (!tally_xml::isElement(v)) continue;
    const QString value = vcRemoveControls(tally_xml::innerText(v));
    if (value.isEmpty()) continue;
    out.append({parentTable, name, value, index, position});
  }
}

// The same value twice: the same table, row, name and text (its index aside).
bool vcSameUdf(const UdfValue& a, const UdfValue& b) {
  return a.valueSeq == b.valueSeq && a.udfValue == b.udfValue && a.udfName == b.udfName &&
         a.parentTable == b.parentTable;
}

// Each value once, in the order first met. A voucher has a few: each is compared with those kept; many are
// sorted into buckets by their fields' hash first. Fields are compared one by one, never joined into one
// text, so two values that a separator inside a name or text would make read alike both stay.
QList<UdfValue> dedupUdfs(const QList<UdfValue>& values) {
  if (values.size() < 2) return values;  // nothing to repeat
  QList<UdfValue> out;
  out.reserve(values.size());
  if (values.size() <= 32) {
    for (const UdfValue& v : values)
      if (std::none_of(out.cbegin(), out.cend(), [&v](const UdfValue& k) { return vcSameUdf(k, v); }))
        out.append(v);
    return out;
  }
  QMultiHash<std::size_t, qsizetype> kept;  // hash of a kept value's fields -> its place in `out`
  for (const UdfValue& v : values) {
    const std::size_t h = qHashMulti(0, v.parentTable, v.valueSeq, v.udfName, v.udfValue);
    bool seen = false;
    for (auto it = kept.constFind(h); it != kept.cend() && it.key() == h && !seen; ++it)
      seen = vcSameUdf(out[*it], v);
    if (seen) continue;
    kept.insert(h, out.size());
    out.append(v);
  }
  return out;
}

}  // namespace

QList<UdfValue> tally_readers::parseVoucherUdfs(pugi::xml_node voucher) {
  QList<UdfValue> values;
  collectUdfs(voucher, QStringLiteral("vouchers"), QStringLiteral("VOUCHER"), 0, values);
  return dedupUdfs(values);
}

QString tally_readers::udfValueText(const QString& raw) { return vcRemoveControls(raw); }

void tally_readers::appendEntityUdfRows(QList<Json>& rows, const QString& guid, const QList<UdfValue>& values,
                                        const QString& companyGuid) {
  if (values.isEmpty()) return;
  const Json company = json::fromQString(companyGuid);
  const Json parent = json::fromQString(guid);
  for (const UdfValue& v : dedupUdfs(values)) {
    Json row = Json::object();
    row.get_ref<Json::object_t&>().reserve(7);
    row["company_guid"] = company;
    row["parent_table"] = json::fromQString(v.parentTable);
    row["parent_guid"] = parent;
    row["udf_name"] = json::fromQString(v.udfName);
    row["udf_value"] = json::fromQString(v.udfValue);
    row["udf_index"] = v.udfIndex ? Json(*v.udfIndex) : Json(nullptr);
    row["value_seq"] = v.valueSeq;
    rows.append(std::move(row));
  }
}

void tally_readers::appendEntityUdfText(JsonRows& rows, const QString& guid, const QList<UdfValue>& values,
                                        const QString& companyGuid) {
  if (values.isEmpty()) return;
  // The members appendEntityUdfRows gives a row, in its order; the row's scope key is its parent's GUID.
  thread_local std::string company, parent;
  company.clear();
  parent.clear();
  JsonText(company).text(companyGuid);
  JsonText(parent).text(guid);
  const std::string key = json::toStd(guid);
  std::string& out = rows.text();
  JsonText w(out);
  for (const UdfValue& v : dedupUdfs(values)) {
    out.append("{\"company_guid\":", 16).append(company);
    out.append(",\"parent_table\":", 16);
    w.text(v.parentTable);
    out.append(",\"parent_guid\":", 15).append(parent);
    out.append(",\"udf_name\":", 12);
    w.text(v.udfName);
    out.append(",\"udf_value\":", 13);
    w.text(v.udfValue);
    out.append(",\"udf_index\":", 13);
    if (v.udfIndex)
      w.integer(*v.udfIndex);
    else
      w.null();
    out.append(",\"value_seq\":", 13);
    w.integer(v.valueSeq);
    out.push_back('}');
    rows.endRow();
    rows.setKey(key);
  }
}

QList<UdfValue> TallyXmlParser::voucherUdfsWithin(Node voucher, const std::vector<const void*>& within) {
  QList<UdfValue> values;
  collectUdfs(voucher, QStringLiteral("vouchers"), QStringLiteral("VOUCHER"), 0, values, &within);
  return dedupUdfs(values);
}

QList<Json> TallyXmlParser::parseEntityUdfs(const QString& xml, const QString& elementName, const QString& parentTable,
                                            const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return entityUdfsIn(reply.doc, elementName, parentTable, companyGuid);
}

QList<Json> TallyXmlParser::parseEntityUdfs(const TallyReply& reply, const QString& elementName,
                                            const QString& parentTable, const QString& companyGuid) {
  return tally_xml::readParts<QList<Json>>(
      reply, [&](const Document& doc) { return entityUdfsIn(doc, elementName, parentTable, companyGuid); });
}

QList<Json> TallyXmlParser::entityUdfsIn(const Document& doc, const QString& elementName, const QString& parentTable,
                                         const QString& companyGuid) {
  QList<Json> rows;
  const QByteArray element = elementName.toUtf8();
  const QString rootKind = elementName.toUpper();
  try {
    forEachDescendant(doc, element.constData(), [&](Node el) {
      const Node guidNode = el.child("GUID");
      if (!guidNode) return;
      const QString guid = tally_xml::innerText(guidNode).trimmed();
      if (guid.isEmpty()) return;
      QList<UdfValue> values;
      collectUdfs(el, parentTable, rootKind, 0, values);
      tally_readers::appendEntityUdfRows(rows, guid, values, companyGuid);
    });
  } catch (const std::exception&) {
    // rows gathered so far stand
  }
  return rows;
}

// ---- vouchers read straight from the text -------------------------------------------------------

namespace {

using tally_xml::StreamElement;

// collectUdfs over a voucher read from the text, whose names are ASCII: each list element looked at (a
// voucher has few elements, so none is passed over as the walk over a document does). False where a value
// is not one the scan reads for certain.
bool vcStreamEmitUdf(const std::vector<StreamElement>& els, std::int32_t at, const QString& parentTable,
                     qint64 position, QList<UdfValue>& out) {
  const StreamElement& list = els[std::size_t(at)];
  thread_local std::string value;
  bool ok = true;
  const bool described = tally_xml::RecordScanner::attribute(list, "DESC", value, ok);
  if (described && !ok) return false;
  const std::string_view desc = value;
  const QString name = tally_readers::udfFieldName(described ? &desc : nullptr, {list.name, list.nameLength});
  OptInt index;
  if (tally_xml::RecordScanner::attribute(list, "INDEX", value, ok)) {
    if (!ok) return false;
    index = parseIntOrNull(QString::fromUtf8(value.data(), qsizetype(value.size())));
  }
  for (std::int32_t c = list.firstChild; c >= 0; c = els[std::size_t(c)].nextSibling) {
    const StreamElement& v = els[std::size_t(c)];
    if (v.hasElements()) return false;  // its text is its children's: read through the document
    const QString raw = v.text.length ? QString::fromUtf8(v.text.text, qsizetype(v.text.length)) : QString();
    const QString text = vcRemoveControls(raw);
    if (text.isEmpty()) continue;
    out.append({parentTable, name, text, index, position});
  }
  return true;
}

// A voucher's scanned elements for vcWalkUdfLists. `udfAt`: the elements (ascending) whose names begin "UDF:"
// in any case; a list with none of them below it holds no value, and is counted for its position but not
// entered.
struct VcScannedTree {
  using Id = std::int32_t;
  const std::vector<StreamElement>& els;
  const std::vector<std::uint32_t>& udfAt;
  bool isNull(std::int32_t c) const { return c < 0; }
  std::int32_t nextSibling(std::int32_t c) const { return els[std::size_t(c)].nextSibling; }
  std::int32_t firstChild(std::int32_t c) const { return els[std::size_t(c)].firstChild; }
  bool listName(std::int32_t c, char* buf, std::size_t room, std::string& heap, std::string_view& upper) const {
    const StreamElement& el = els[std::size_t(c)];
    const std::size_t length = el.nameLength;
    if (length < 5) return false;
    const char* e = el.name + length - 5;
    if (!(e[0] == '.' && (e[1] | 0x20) == 'l' && (e[2] | 0x20) == 'i' && (e[3] | 0x20) == 's' &&
          (e[4] | 0x20) == 't'))
      return false;
    char* upperAt = buf;
    if (length >= room) {
      heap.resize(length);
      upperAt = heap.data();
    }
    for (std::size_t i = 0; i < length; ++i) {
      const char ch = el.name[i];
      upperAt[i] = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
    }
    upper = std::string_view(upperAt, length);
    return true;
  }
  bool worthEntering(std::int32_t c) const {
    const auto below = std::upper_bound(udfAt.begin(), udfAt.end(), std::uint32_t(c));
    return below != udfAt.end() && *below < els[std::size_t(c)].end;
  }
  bool udfValues(std::int32_t list, const QString& table, qint64 at, QList<UdfValue>& out) const {
    return vcStreamEmitUdf(els, list, table, at, out);
  }
};

bool vcStreamUdfs(const std::vector<StreamElement>& els, const std::vector<std::uint32_t>& udfAt,
                  const QString& parentTable, QList<UdfValue>& out) {
  return vcWalkUdfLists(VcScannedTree{els, udfAt}, els[0].firstChild, parentTable, true, 0, out);
}

}  // namespace

bool TallyXmlParser::streamVouchers(const char* begin, const char* end, QList<Voucher>& out, bool mayHoldNul) {
  const qsizetype before = out.size();
  tally_xml::RecordScanner scan(begin, end, "VOUCHER", mayHoldNul);
  thread_local std::vector<StreamElement> els;
  thread_local VoucherParts p;
  enum Kind { kAllLedger, kLedger, kStock };
  struct Open {
    std::uint32_t end;  // one past the line's last element: the line ends there
    Kind kind;
    std::uint32_t line;
  };
  thread_local std::vector<Open> open;
  thread_local std::vector<std::uint32_t> udfAt;  // the elements that may be user-defined lists
  struct GiveBack {
    ~GiveBack() {
      p.giveBackRoom();
      vcGiveBackRoom(els, 1024);
    }
  } const giveBack;
  static const QString vouchersTable = QStringLiteral("vouchers");
  // The same walk as readVoucher's over the voucher's elements, which lie in document order: 1 read, 0
  // not given, -1 refused (the reply is then read through its document).
  const auto readOne = [&](Voucher& v) -> int {
    p.clear();
    open.clear();
    udfAt.clear();
    p.fields.emplace_back(vcVoucherTags());
    els[0].fields = 0;
    els[0].tags = &vcVoucherTags();
    els[0].previous = tally_xml::TagSet::kMax;
    bool mayHoldUdfs = false;
    const std::uint32_t count = std::uint32_t(els.size());
    for (std::uint32_t i = 1; i < count; ++i) {
      StreamElement& n = els[i];
      while (!open.empty() && open.back().end <= i) open.pop_back();
      StreamElement& parent = els[std::size_t(n.parent)];
      if (parent.fields >= 0) {
        const int id = parent.tags->idAfter(parent.previous, n.name, n.nameLength);
        if (id >= 0) {
          parent.previous = id;
          if (n.hasElements()) return -1;  // a field's text from its children: read through the document
          p.fields[std::size_t(parent.fields)].offerRaw(id, &n.text);
        }
      }
      const auto fieldsOfN = [&](const tally_xml::TagSet& tags) {
        if (n.fields < 0) {
          n.fields = std::int32_t(p.fields.size());
          p.fields.emplace_back(tags);
          n.tags = &tags;
          n.previous = tally_xml::TagSet::kMax;
        }
        return std::uint32_t(n.fields);
      };
      const auto openLedgerLine = [&](LedgerLines& lines, Kind kind) {
        open.push_back({n.end, kind, std::uint32_t(lines.lines.size())});
        lines.lines.emplace_back();
        lines.lineFields.push_back(fieldsOfN(vcLineTags()));
        lines.banks.push_back(-1);
      };
      const char first = n.name[0];
      if ((first | 0x20) == 'u') {
        mayHoldUdfs = true;
        if (n.nameLength > 4 && (n.name[1] | 0x20) == 'd' && (n.name[2] | 0x20) == 'f' && n.name[3] == ':')
          udfAt.push_back(i);
      }
      // The lists below are all named "....LIST" in 18 bytes or more: most elements are fields, passed
      // over on a branch that mostly goes one way (the switch on the first letter mostly guessed wrong).
      if (n.nameLength < 18 || n.name[n.nameLength - 1] != 'T') continue;
      switch (first) {
        case 'B':
          if (open.empty()) break;
          if (n.named("BILLALLOCATIONS.LIST")) {
            for (const Open& o : open)
              if (o.kind != kStock)
                (o.kind == kAllLedger ? p.allLedger : p.ledger).bills.push_back({o.line, Node(), fieldsOfN(vcBillTags())});
          } else if (n.named("BANKALLOCATIONS.LIST")) {
            for (const Open& o : open) {
              if (o.kind == kStock) continue;
              std::int32_t& bank = (o.kind == kAllLedger ? p.allLedger : p.ledger).banks[o.line];
              if (bank < 0) bank = std::int32_t(fieldsOfN(vcBankTags()));
            }
          } else if (n.named("BATCHALLOCATIONS.LIST")) {
            for (const Open& o : open)
              if (o.kind == kStock) p.batches.push_back({o.line, Node(), fieldsOfN(vcBatchTags())});
          }
          break;
        case 'E':
          if (n.parent == 0 && n.named("EWAYBILLDETAILS.LIST")) p.eways.push_back(fieldsOfN(vcEwayTags()));
          break;
        case 'A':
          if (n.named("ALLLEDGERENTRIES.LIST")) {
            openLedgerLine(p.allLedger, kAllLedger);
          } else if (n.named("ALLINVENTORYENTRIES.LIST")) {
            open.push_back({n.end, kStock, std::uint32_t(p.stock.size())});
            p.stock.emplace_back();
            p.stockFields.push_back(fieldsOfN(vcStockTags()));
          }
          break;
        case 'L':
          if (n.named("LEDGERENTRIES.LIST")) openLedgerLine(p.ledger, kLedger);
          break;
        default:
          break;
      }
    }
    if (!finishVoucher(v, p)) return 0;
    if (mayHoldUdfs) {
      QList<UdfValue> values;
      if (!vcStreamUdfs(els, udfAt, vouchersTable, values)) return -1;
      v.udfValues = dedupUdfs(values);
    }
    return 1;
  };
  bool refused = false;
  while (scan.next(els)) {
    Voucher& v = out.emplaceBack();  // read where it goes in the list
    int read = 0;
    try {
      read = readOne(v);
    } catch (const std::exception&) {
      read = 0;  // one unreadable record never costs the rest of the reply
    }
    if (read < 0) {
      refused = true;
      break;
    }
    if (read == 0) out.removeLast();
    // The first voucher tells about how many the text holds: room for them all at once.
    if (out.size() == before + 1 && read > 0) {
      const std::ptrdiff_t first = scan.position() - scan.recordBegin();
      if (first > 0) out.reserve(before + qsizetype((end - scan.recordBegin()) / first) + 2);
    }
  }
  if (refused || scan.refused()) {
    out.resize(before);
    return false;
  }
  return true;
}
