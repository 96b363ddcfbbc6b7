// Readers of master replies: groups, ledgers, stock groups, stock items, units, godowns, voucher types.
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"

using tally_xml::forEachDescendant;
using namespace tally_readers;
using tally_xml::amountOf;
using tally_xml::flagOf;
using tally_xml::optionalFlagOf;
using tally_xml::intOf;
using tally_xml::textOf;
using tally_xml::optionalTextOf;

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
template <class T, class Fn>
QList<T> msGather(pugi::xml_node root, const char* element, Fn fn) {
  QList<T> out;
  try {
    forEachDescendant(root, element, [&](pugi::xml_node el) { fn(el, out); });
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

// A record's name: the attribute when present, even empty; else the child's text.
QString msNameOf(pugi::xml_node el, pugi::xml_node child) {
  if (const pugi::xml_attribute a = el.attribute("NAME")) return QString::fromUtf8(a.value());
  return textOf(child);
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
inline bool msEmpty(tally_xml::TextNode el) { return !el.hasChildren() && !*el.node().value(); }

// The text the readers give an empty element: empty, not null.
inline QString msEmptyText() {
  static const QString empty = QString::fromLatin1("", 0);
  return empty;
}

// optionalTextOf of a value that seldom repeats (numbers, addresses, GSTINs): not shared.
OptText msOptUnique(tally_xml::TextNode el) {
  if (tally_xml::isNull(el)) return std::nullopt;
  if (msEmpty(el)) return msEmptyText();
  return tally_xml::uniqueTextOf(el);
}

// flagOf, with Tally's plain "Yes" and "No" read on the spot.
bool msFlag(tally_xml::TextNode el) {
  if (tally_xml::isNull(el)) return false;
  if (!el.hasChildren()) {
    const char* v = el.node().value();
    if (v[0] == 'N' && v[1] == 'o' && !v[2]) return false;
    if (v[0] == 'Y' && v[1] == 'e' && v[2] == 's' && !v[3]) return true;
  }
  return flagOf(el);
}

// textOf, handing out `same` itself when the text is its (non-empty) text: a record's own name comes
// back in its alias and mailing lists.
QString msTextAs(tally_xml::TextNode el, const QString& same) {
  const char *b, *e;
  if (!same.isEmpty() && tally_xml::txSimpleText(el, b, e) && e - b == same.size()) {
    const char16_t* u = reinterpret_cast<const char16_t*>(same.constData());
    qsizetype i = 0;
    while (i < same.size() && u[i] == static_cast<unsigned char>(b[i])) ++i;
    if (i == same.size()) return same;
  }
  return textOf(el);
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

 private:
  static constexpr std::size_t kKeptRoom = 4096;
  std::array<const void*, tally_xml::TagSet::kMax> first_;  // see tally_xml::withLeaf
  std::array<std::vector<pugi::xml_node>, N>& lists_;
};

// Reads each list element into `out`; a failure ends the list with what was read so far.
template <class T, class Fn>
QList<T> msGatherFrom(const std::vector<pugi::xml_node>& elements, Fn fn) {
  QList<T> out;
  if (elements.empty()) return out;
  out.reserve(qsizetype(elements.size()));
  try {
    for (const pugi::xml_node el : elements) fn(el, out);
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
  MsLast billDate;
};

MsLedgerTexts& msLedgerTexts() {
  thread_local MsLedgerTexts texts;
  return texts;
}

QStringList msLanguageNames(pugi::xml_node languageList, const QString& recordName) {
  QStringList names;
  const pugi::xml_node list = languageList.child("NAME.LIST");
  if (!list) return names;
  forEachDescendant(list, "NAME", [&](pugi::xml_node n) {
    const QString t = msTextAs(n, recordName);
    if (!t.isEmpty()) names.append(t);
  });
  return names;
}

QList<ClosingBalance> msClosingBalances(pugi::xml_node first, MsLedgerTexts& texts);
QList<ContactDetail> msContactDetails(const std::vector<pugi::xml_node>& lists, MsLedgerTexts& texts);
QList<MailingDetail> msMailingDetails(const std::vector<pugi::xml_node>& lists, const QString& ledgerName,
                                      MsLedgerTexts& texts);
QList<GSTRegistrationDetail> msGstRegistrations(const std::vector<pugi::xml_node>& lists, MsLedgerTexts& texts);
QList<BillAllocation> msBillAllocations(const std::vector<pugi::xml_node>& lists, MsLedgerTexts& texts);

}  // namespace

Ledger TallyXmlParser::parseLedger(Node el, std::vector<Node>* nested) {
  Ledger l;
  msReadLedger(l, el, nested);
  return l;
}

namespace {

// parseLedger into a fresh Ledger `l`.
void msReadLedger(Ledger& l, pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
  // The four sub-lists may lie at any depth; one walk finds them all, the ledgers inside this one and the
  // fields. The lists are read before this returns and nothing here reads a ledger, so one set of them
  // a thread serves every ledger.
  thread_local std::array<std::vector<pugi::xml_node>, 5> lists;
  const MsRecordWalk<5> f(el, msLedgerTags(), kLedgerFields, lists);
  if (nested) nested->assign(lists[4].begin(), lists[4].end());
  l.guid = tally_xml::uniqueTextOf(f[lgGuid]);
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
  l.closingBalances = msClosingBalances(f[lgClosings], texts);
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
  l.languageNames = msLanguageNames(f[lgLanguages], l.name);
  l.contacts = msContactDetails(lists[0], texts);
  l.mailingDetails = msMailingDetails(lists[1], l.name, texts);
  l.gstRegistrations = msGstRegistrations(lists[2], texts);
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

QList<ClosingBalance> msClosingBalances(pugi::xml_node first, MsLedgerTexts& texts) {
  QList<ClosingBalance> out;
  try {
    for (pugi::xml_node c = first; c; c = c.next_sibling("LEDGERCLOSINGVALUES.LIST")) {
      const tally_xml::Fields f(c, msClosingTags());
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

QList<ContactDetail> msContactDetails(const std::vector<pugi::xml_node>& lists, MsLedgerTexts& texts) {
  return msGatherFrom<ContactDetail>(lists, [&](pugi::xml_node c, QList<ContactDetail>& out) {
    const tally_xml::Fields f(c, msContactTags());
    ContactDetail d;
    d.name = msText(texts.contactName, f[ctName]);
    d.phoneNumber = tally_xml::uniqueTextOf(f[ctPhone]);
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

QList<MailingDetail> msMailingDetails(const std::vector<pugi::xml_node>& lists, const QString& ledgerName,
                                      MsLedgerTexts& texts) {
  return msGatherFrom<MailingDetail>(lists, [&](pugi::xml_node c, QList<MailingDetail>& out) {
    const tally_xml::Fields f(c, msMailingTags());
    MailingDetail d;
    d.applicableFrom = msText(texts.mailFrom, f[mdFrom]);
    if (const pugi::xml_node name = f[mdName]; !tally_xml::isNull(name)) d.mailingName = msTextAs(name, ledgerName);
    d.state = msOptText(texts.mailState, f[mdState]);
    d.country = msOptText(texts.mailCountry, f[mdCountry]);
    d.pincode = msOptUnique(f[mdPincode]);
    if (const pugi::xml_node lines = f[mdAddress]) {
      forEachDescendant(lines, "ADDRESS", [&](pugi::xml_node a) {
        // A town repeats among the last few; a first line seldom does, and is not shared.
        const QString t = tally_xml::recentText(texts.mailAddress, a, tally_xml::uniqueTextOf);
        if (!t.isEmpty()) d.address.append(t);
      });
    }
    out.append(std::move(d));
  });
}

QList<GSTRegistrationDetail> msGstRegistrations(const std::vector<pugi::xml_node>& lists, MsLedgerTexts& texts) {
  return msGatherFrom<GSTRegistrationDetail>(lists, [&](pugi::xml_node c, QList<GSTRegistrationDetail>& out) {
    const tally_xml::Fields f(c, msGstRegTags());
    GSTRegistrationDetail d;
    d.applicableFrom = msText(texts.regFrom, f[grFrom]);
    d.gstRegistrationType = msOptText(texts.regType, f[grType]);
    d.placeOfSupply = msOptText(texts.regPlace, f[grPlace]);
    d.gstin = msOptUnique(f[grGstin]);
    d.transporterId = msOptUnique(f[grTransporterId]);
    d.isOthTerritoryAssessee = msFlag(f[grOtherTerritory]);
    d.considerPurchaseForExport = msFlag(f[grExport]);
    d.isTransporter = msFlag(f[grTransporter]);
    out.append(std::move(d));
  });
}

QList<BillAllocation> msBillAllocations(const std::vector<pugi::xml_node>& lists, MsLedgerTexts& texts) {
  return msGatherFrom<BillAllocation>(lists, [&](pugi::xml_node c, QList<BillAllocation>& out) {
    const tally_xml::Fields f(c, msBillTags());
    BillAllocation b;
    b.billName = tally_xml::uniqueTextOf(f[obName]);
    if (b.billName.isEmpty()) return;
    b.billAmount = amountOf(f[obAmount]);
    b.billDate = msText(texts.billDate, f[obDate]);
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
  return msGstRegistrations(lists, msLedgerTexts());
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

QStringList msMailingNames(pugi::xml_node list, const QString& itemName) {
  QStringList names;
  if (!list) return names;
  forEachDescendant(list, "MAILINGNAME", [&](pugi::xml_node n) {
    const QString t = msTextAs(n, itemName);
    if (!t.isEmpty()) names.append(t);
  });
  return names;
}

QList<StockBatchAllocation> msStockBatches(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts);
QList<MRPDetail> msMrpDetails(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts);
QList<GSTDetail> msGstDetails(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts);
QList<HSNDetail> msHsnDetails(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts);

}  // namespace

StockItem TallyXmlParser::parseStockItem(Node el, std::vector<Node>* nested) {
  StockItem it;
  msReadStockItem(it, el, nested);
  return it;
}

namespace {

// parseStockItem into a fresh StockItem `it`.
void msReadStockItem(StockItem& it, pugi::xml_node el, std::vector<pugi::xml_node>* nested) {
  // The four histories may lie at any depth; one walk finds them all, the items inside this one and the
  // fields (one set of lists a thread, as for ledgers).
  thread_local std::array<std::vector<pugi::xml_node>, 5> lists;
  const MsRecordWalk<5> f(el, msItemTags(), kItemFields, lists);
  if (nested) nested->assign(lists[4].begin(), lists[4].end());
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
  it.openingBalance = parseQuantity(tally_xml::uniqueTextOf(f[siOpeningBalance]));
  it.openingValue = amountOf(f[siOpeningValue]);
  it.openingRate = parseRate(tally_xml::uniqueTextOf(f[siOpeningRate]));
  it.isCostCentresOn = msFlag(f[siCostCentres]);
  it.isBatchwiseOn = msFlag(f[siBatchwise]);
  it.isPerishableOn = msFlag(f[siPerishable]);
  it.isDeleted = msFlag(f[siDeleted]);
  it.ignoreNegativeStock = msFlag(f[siIgnoreNegative]);
  it.mailingNames = msMailingNames(f[siMailingNames], it.name);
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

QList<StockBatchAllocation> msStockBatches(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts) {
  return msGatherFrom<StockBatchAllocation>(lists, [&](pugi::xml_node c, QList<StockBatchAllocation>& out) {
    const tally_xml::Fields f(c, msStockBatchTags());
    StockBatchAllocation b;
    b.godownName = msText(texts.godown, f[sbGodown]);
    if (b.godownName.isEmpty()) return;
    b.batchName = msOptText(texts.batch, f[sbBatch]);
    b.mfdOn = msOptText(texts.mfdOn, f[sbMfd]);
    b.openingBalance = parseQuantity(tally_xml::uniqueTextOf(f[sbBalance]));
    b.openingRate = parseRate(tally_xml::uniqueTextOf(f[sbRate]));
    // Tally writes a debit (stock held) as a negative value; the batch keeps it positive.
    double value = msNoNegativeZero(-tally_xml::optionalAmountOf(f[sbValue]).value_or(0.0));
    if (value == 0 && b.openingBalance != 0 && b.openingRate != 0) value = std::fabs(b.openingBalance) * b.openingRate;
    b.openingValue = value;
    out.append(std::move(b));
  });
}

QList<MRPRateDetail> msMrpRates(pugi::xml_node mrp, MsItemTexts& texts) {
  return msGather<MRPRateDetail>(mrp, "MRPRATEDETAILS.LIST", [&](pugi::xml_node c, QList<MRPRateDetail>& out) {
    const tally_xml::Fields f(c, msMrpRateTags());
    out.append({msCleanText(texts.mrpState, f[srState]), parseRate(tally_xml::uniqueTextOf(f[srRate]))});
  });
}

QList<MRPDetail> msMrpDetails(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts) {
  return msGatherFrom<MRPDetail>(lists, [&](pugi::xml_node c, QList<MRPDetail>& out) {
    out.append({msOptText(texts.mrpFrom, c.child("FROMDATE")), msMrpRates(c, texts)});
  });
}

QList<GSTRateDetail> msGstRates(pugi::xml_node statewise, MsItemTexts& texts) {
  return msGather<GSTRateDetail>(statewise, "RATEDETAILS.LIST", [&](pugi::xml_node c, QList<GSTRateDetail>& out) {
    const tally_xml::Fields f(c, msGstRateTags());
    GSTRateDetail r;
    r.dutyHead = msText(texts.dutyHead, f[rdHead]);
    if (r.dutyHead.isEmpty()) return;
    r.valuationType = msCleanText(texts.valuationType, f[rdValuation]);
    r.rate = amountOf(f[rdRate]);
    r.ratePerUnit = amountOf(f[rdPerUnit]);
    out.append(std::move(r));
  });
}

QList<StatewiseGSTDetail> msStatewise(pugi::xml_node gst, MsItemTexts& texts) {
  return msGather<StatewiseGSTDetail>(gst, "STATEWISEDETAILS.LIST", [&](pugi::xml_node c, QList<StatewiseGSTDetail>& out) {
    const tally_xml::Fields f(c, msStateTags());
    out.append({msCleanText(texts.state, f[0]), msGstRates(c, texts)});
  });
}

QList<GSTDetail> msGstDetails(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts) {
  return msGatherFrom<GSTDetail>(lists, [&](pugi::xml_node c, QList<GSTDetail>& out) {
    const tally_xml::Fields f(c, msGstDetailTags());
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

QList<HSNDetail> msHsnDetails(const std::vector<pugi::xml_node>& lists, MsItemTexts& texts) {
  return msGatherFrom<HSNDetail>(lists, [&](pugi::xml_node c, QList<HSNDetail>& out) {
    const tally_xml::Fields f(c, msHsnTags());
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
