/*
 * Answers Tally XML requests from generated books: answer() parses the body, picks a method by
 * type, subtype and id, and returns the finished bytes. The renderer refers to the books rather
 * than copying them, so they must outlive it, and it keeps an index from GUID to voucher position
 * along with ledger and stock closings cached by date. The books may grow between requests, but
 * booksChanged() must then run before the next answer. Where a method checks the company, a wrong
 * one gives a reply without records, not an error. Amounts are in paise, with debits negative.
 */
#include "standins/tally/tally_reply_render.h"
#include "standins/tally/tally_reply_xml.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tally_standin {

using sample_books::Milli;
using sample_books::Paise;

using namespace reply_xml;

// Gives the size of an amount in rupees with Indian grouping and two paise digits. The sign is
// dropped, so callers add it themselves: 12345678 paise splits into 123456 and 78 and comes out as
// 1,23,456.78, and -5 comes out as 0.05.
std::string groupedRupees(Paise amount) {
  // The lowest value has no positive counterpart, so negating it directly would overflow. Adding
  // one, negating, and adding the one back as unsigned avoids that.
  const std::uint64_t a =
      amount < 0 ? static_cast<std::uint64_t>(-(amount + 1)) + 1 : static_cast<std::uint64_t>(amount);
  std::string whole = std::to_string(a / 100);
  const unsigned paise = static_cast<unsigned>(a % 100);
  std::string grouped;
  // Last three digits, then pairs: 1,23,45,678.
  const int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    grouped += whole[static_cast<size_t>(i)];
    // Digits still to come after this one. For 123456 a comma follows where 5 and 3 are left,
    // giving 1,23,456.
    const int left = n - 1 - i;
    if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) grouped += ',';
  }
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%02u", paise);
  return grouped + frac;
}

// Returns nothing when the body is not XML or has no HEADER inside ENVELOPE. Any other gap just
// leaves a field empty, because pugixml's null nodes answer child() and child_value() without
// failing. Whether an empty date or company will do is left to the method that answers.
std::optional<ParsedRequest> parseRequest(const QByteArray& body) {
  pugi::xml_document doc;
  if (!doc.load_buffer(body.constData(), static_cast<size_t>(body.size()))) return std::nullopt;
  const pugi::xml_node env = doc.child("ENVELOPE");
  const pugi::xml_node header = env.child("HEADER");
  if (!header) return std::nullopt;
  ParsedRequest r;
  r.type = QString::fromUtf8(header.child("TYPE").child_value()).trimmed();
  r.id = QString::fromUtf8(header.child("ID").child_value()).trimmed();
  r.subtype = QString::fromUtf8(header.child("SUBTYPE").child_value()).trimmed();
  const pugi::xml_node statics = env.child("BODY").child("DESC").child("STATICVARIABLES");
  r.company = QString::fromUtf8(statics.child("SVCURRENTCOMPANY").child_value()).trimmed();
  r.fromDate = QString::fromUtf8(statics.child("SVFROMDATE").child_value()).trimmed();
  r.toDate = QString::fromUtf8(statics.child("SVTODATE").child_value()).trimmed();
  r.ledgerName = QString::fromUtf8(statics.child("LEDGERNAME").child_value()).trimmed();
  // The patterns run on text pugixml has already decoded, so an escaped greater-than sign or quote
  // matches as the plain character. From $AlterID > 120 the first takes 120; the GUID pattern
  // accepts both an equals sign and a colon before the quoted value.
  static const QRegularExpression alterRe(QStringLiteral("\\$AlterID\\s*>\\s*(-?\\d+)"));
  static const QRegularExpression guidRe(QStringLiteral("\\$GUID(?:\\s*=\\s*|:)\"([^\"]*)\""));
  static const QRegularExpression remoteRe(QStringLiteral("\\$RemoteID\\s*=\\s*\"([^\"]*)\""),
                                           QRegularExpression::CaseInsensitiveOption);
  // Conditions may be spread over several SYSTEM formulas. GUIDs from all of them collect in one
  // list, while a later AlterID or RemoteID replaces an earlier one.
  for (const pugi::xpath_node& n : env.select_nodes("//SYSTEM")) {
    const QString formula = QString::fromUtf8(n.node().child_value()).trimmed();
    const QRegularExpressionMatch a = alterRe.match(formula);
    if (a.hasMatch()) r.alterIdAbove = a.captured(1).toLongLong();
    const QRegularExpressionMatch rid = remoteRe.match(formula);
    if (rid.hasMatch()) r.remoteId = rid.captured(1);
    for (auto it = guidRe.globalMatch(formula); it.hasNext();) {
      r.guids << it.next().captured(1);
      // Set only on a match, so that stockClosings can tell a request for all items from one that
      // names some.
      r.hasGuidFormula = true;
    }
  }
  return r;
}

// The first fill is booksChanged() run on an empty index, so construction costs a pass over every
// voucher.
ReplyRenderer::ReplyRenderer(const sample_books::Books& books) : books_(books) { booksChanged(); }

// Run this after anything joins the books. Closings are matched to ledgers and items by position,
// so a vector cached before an import could be too short for the grown list. Clearing also ends
// the life of references got from ledgerClosingsAt and stockClosingsAt. The size of the index
// serves as the count of vouchers already entered, which holds only while voucher GUIDs are
// unique.
void ReplyRenderer::booksChanged() {
  // Imports only append, so the vouchers indexed so far keep their places.
  for (int i = static_cast<int>(voucherByGuid_.size()); i < static_cast<int>(books_.vouchers.size()); ++i)
    voucherByGuid_.insert(QString::fromStdString(books_.vouchers[static_cast<size_t>(i)].guid), i);
  ledgerClosings_.clear();
  stockClosings_.clear();
}

// Answers a request for one ledger or stock item, whose name arrives in r.id. Names compare
// without regard to case, and since the loops run on after a match, the last of several equal
// names wins. An unknown name gives a LINEERROR reply, not an empty envelope.
QByteArray ReplyRenderer::masterObject(const ParsedRequest& r) const {
  const bool ledger = r.subtype == QLatin1String("Ledger");
  const QString wanted = r.id;
  auto same = [&wanted](const std::string& name) {
    return QString::fromStdString(name).compare(wanted, Qt::CaseInsensitive) == 0;
  };
  // Both pointers are set together and point into the books, so testing name alone covers guid
  // too.
  const std::string* name = nullptr;
  const std::string* guid = nullptr;
  if (ledger) {
    for (const auto& l : books_.ledgers)
      if (same(l.name)) name = &l.name, guid = &l.guid;
  } else {
    for (const auto& s : books_.stockItems)
      if (same(s.name)) name = &s.name, guid = &s.guid;
  }
  const char* tag = ledger ? "LEDGER" : "STOCKITEM";
  if (!name)
    return lineErrorReply(QStringLiteral("Could not find %1 '%2'").arg(ledger ? QStringLiteral("Ledger") : QStringLiteral("Stock Item"), wanted));
  Xml x(true);
  envelopeOpen(x);
  x.open("TALLYMESSAGE");
  x.open(tag, attr("NAME", *name) + " RESERVEDNAME=\"\"");
  x.leaf("GUID", *guid);
  x.open("NAME.LIST", "TYPE=\"String\"");
  x.item("NAME", *name);
  x.close("NAME.LIST");
  x.close(tag);
  x.close("TALLYMESSAGE");
  envelopeClose(x);
  return x.bytes();
}

// Finds vouchers by remote id; one that has none answers to its own GUID. The scan does not stop
// at a match, so every match inside the date window is written. Without a RemoteID condition in
// the request the collection is empty.
QByteArray ReplyRenderer::voucherByRemoteId(const ParsedRequest& r) const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  if (isOurCompany(r.company) && r.remoteId) {
    const std::string wanted = r.remoteId->toStdString();
    for (const auto& v : books_.vouchers) {
      const std::string& remote = v.remoteId.empty() ? v.guid : v.remoteId;
      if (remote != wanted || !inWindow(v.date, r)) continue;
      x.open("VOUCHER", attr("REMOTEID", remote) + " " + attr("VCHTYPE", v.voucherType));
      x.leaf("GUID", v.guid);
      x.leafRaw("MASTERID", " " + std::to_string(v.masterId));
      x.leaf("DATE", v.date);
      x.close("VOUCHER");
    }
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// Works out the closings for a date on first use and keeps them until booksChanged(). Callers
// index the result by a ledger's position in the books. A reference stays good when another date
// is added, which report() relies on while it holds two, because the standard maps do not move
// their elements. The method is const yet fills the cache, so calls on one renderer from two
// threads need a lock.
const std::vector<Paise>& ReplyRenderer::ledgerClosingsAt(const std::string& dateYmd) const {
  auto it = ledgerClosings_.find(dateYmd);
  if (it == ledgerClosings_.end()) it = ledgerClosings_.emplace(dateYmd, sample_books::ledgerClosings(books_, dateYmd)).first;
  return it->second;
}

// The same kind of cache for stock, indexed by an item's position. Each entry also holds the split
// by godown and batch that stockSummary writes.
const std::vector<sample_books::ItemClosing>& ReplyRenderer::stockClosingsAt(const std::string& dateYmd) const {
  auto it = stockClosings_.find(dateYmd);
  if (it == stockClosings_.end()) it = stockClosings_.emplace(dateYmd, sample_books::stockClosings(books_, dateYmd)).first;
  return it->second;
}

// The match is exact, case included, unlike the name lookup in masterObject.
bool ReplyRenderer::isOurCompany(const QString& name) const {
  return name == QString::fromStdString(books_.company.name);
}

// Sent for a body that cannot be parsed as well as for an unknown type or id, so a client cannot
// tell these apart.
QByteArray ReplyRenderer::unknownRequestReply() {
  return QByteArrayLiteral("<RESPONSE>Unknown Request, cannot be processed</RESPONSE>\r\n");
}

// The message can hold a name taken from the request, so it goes through leaf rather than leafRaw.
QByteArray ReplyRenderer::lineErrorReply(const QString& message) {
  Xml x;
  x.open("ENVELOPE");
  x.open("HEADER");
  x.leafRaw("VERSION", "1");
  x.leafRaw("STATUS", "0");
  x.close("HEADER");
  x.open("BODY");
  x.open("DATA");
  x.leaf("LINEERROR", message.toStdString());
  x.close("DATA");
  x.close("BODY");
  x.close("ENVELOPE");
  return x.bytes();
}

// Routes by type, then by subtype or id, all compared with exact case. Order matters for Object:
// ledgers and stock items are taken first, because the next test sends any other Object to
// companyDetail with the id as the company name.
QByteArray ReplyRenderer::answer(const QByteArray& requestBody) const {
  const auto parsed = parseRequest(requestBody);
  if (!parsed) return unknownRequestReply();
  const ParsedRequest& r = *parsed;
  if (r.type == QLatin1String("Data") && r.id == QLatin1String("CompanyList")) return companyList();
  if (r.type == QLatin1String("Object") &&
      (r.subtype == QLatin1String("Ledger") || r.subtype == QLatin1String("Stock Item")))
    return masterObject(r);
  if (r.type == QLatin1String("Object")) return companyDetail(r.id);
  if (r.type == QLatin1String("Data") && r.id == QLatin1String("Stock Summary")) return stockSummary(r);
  if (r.type == QLatin1String("Data") && r.id == QLatin1String("Ledger Vouchers")) return ledgerVouchers(r);
  if (r.type == QLatin1String("Data") &&
      (r.id == QLatin1String("Trial Balance") || r.id == QLatin1String("Profit and Loss") ||
       r.id == QLatin1String("Balance Sheet")))
    return report(r.id, r);
  // Only collections get past this point. CompanyList is valid both as Data and as Collection, and
  // the type decides which of two layouts is sent.
  if (r.type != QLatin1String("Collection")) return unknownRequestReply();
  if (r.id == QLatin1String("CompanyList")) return loadedCompanyCollection();
  static const QStringList kMasters = {QStringLiteral("AllGroups"),      QStringLiteral("AllLedgers"),
                                       QStringLiteral("StockGroupList"), QStringLiteral("AllStockItems"),
                                       QStringLiteral("UnitList"),       QStringLiteral("GodownList")};
  if (kMasters.contains(r.id)) return masters(r.id, r);
  if (r.id == QLatin1String("GstLedgerMasters") || r.id == QLatin1String("GstGroupMasters")) return gstMasters(r.id, r);
  if (r.id == QLatin1String("AllVoucherTypes")) return voucherTypes();
  // Three ids share one reply; whether it holds all vouchers or only changed ones depends on the
  // AlterID condition the request carries, not on the id.
  if (r.id == QLatin1String("VoucherGUIDs") || r.id == QLatin1String("AllVouchers") ||
      r.id == QLatin1String("ChangedVoucherGUIDs"))
    return voucherList(r, false);
  if (r.id == QLatin1String("VoucherGuidAlterIds")) return voucherList(r, true);
  if (r.id == QLatin1String("VoucherCountByType")) return voucherCount(r);
  if (r.id == QLatin1String("VoucherBatch")) return voucherBatch(r);
  if (r.id == QLatin1String("VoucherByRemoteId")) return voucherByRemoteId(r);
  if (r.id == QLatin1String("LedgerClosing")) return ledgerClosings(r);
  if (r.id == QLatin1String("StockClosing")) return stockClosings(r);
  return unknownRequestReply();
}

QByteArray ReplyRenderer::companyList() const { return companyListOf({&books_.company}); }

QByteArray ReplyRenderer::loadedCompanyCollection() const { return loadedCompanyCollectionOf({&books_.company}); }

// Needs no renderer, so it can list the companies of several books at once. The pointers are read
// directly and must not be null. An empty list gives a bare ENVELOPE.
QByteArray ReplyRenderer::companyListOf(const std::vector<const sample_books::Company*>& companies) {
  Xml x;
  x.open("ENVELOPE");
  for (const sample_books::Company* c : companies) {
    x.open("COMPANY");
    x.leaf("FLDNAME", c->name);
    x.leaf("FLDGUID", c->guid);
    x.leaf("FLDSTART", c->startingFrom);
    x.leaf("FLDEND", c->endingAt);
    x.leafRaw("FLDALTERID", " " + std::to_string(c->alterId));
    x.close("COMPANY");
  }
  x.close("ENVELOPE");
  return x.bytes();
}

QByteArray ReplyRenderer::loadedCompanyCollectionOf(const std::vector<const sample_books::Company*>& companies) {
  Xml x(true);
  envelopeOpen(x);
  for (const sample_books::Company* c : companies) {
    x.open("COMPANY", attr("NAME", c->name) + " RESERVEDNAME=\"\"");
    x.leaf("NAME", c->name);
    x.leaf("GUID", c->guid);
    x.leaf("STARTINGFROM", c->startingFrom);
    x.close("COMPANY");
  }
  envelopeClose(x);
  return x.bytes();
}

// The name comes from the request's id, not from SVCURRENTCOMPANY. A name that is not this
// company's gives an envelope with nothing inside.
QByteArray ReplyRenderer::companyDetail(const QString& name) const {
  Xml x(true);
  envelopeOpen(x);
  if (isOurCompany(name)) {
    const auto& c = books_.company;
    x.open("TALLYMESSAGE", "xmlns:UDF=\"TallyUDF\"");
    x.open("COMPANY", attr("NAME", c.name) + " RESERVEDNAME=\"\"");
    addressList(x, c.addressLines);
    x.leaf("NAME", c.name);
    x.leaf("BASICCOMPANYFORMALNAME", c.formalName);
    x.leaf("GUID", c.guid);
    x.leafRaw("MASTERID", " " + std::to_string(c.masterId));
    x.leafRaw("ALTERID", " " + std::to_string(c.alterId));
    x.leaf("STARTINGFROM", c.startingFrom);
    x.leaf("ENDINGAT", c.endingAt);
    x.leaf("BOOKSFROM", c.booksFrom);
    x.leaf("AUDITEDUPTO", c.auditedUpto);
    x.leaf("PINCODE", c.pincode);
    x.leaf("STATENAME", c.stateName);
    x.leaf("COUNTRYNAME", c.countryName);
    x.leaf("PHONENUMBER", c.phoneNumber);
    x.leaf("EMAIL", c.email);
    x.leaf("ADMINEMAILID", c.adminEmail);
    x.leaf("WEBSITE", c.website);
    x.leaf("INCOMETAXNUMBER", c.incomeTaxNumber);
    x.leaf("TANUMBER", c.tan);
    x.leaf("CORPORATEIDENTITYNO", c.cin);
    x.leaf("GSTREGISTRATIONNUMBER", c.gstin);
    x.leaf("GSTREGISTRATIONTYPE", c.gstRegistrationType);
    x.leaf("CURRENCYNAME", c.currencyName);
    x.leaf("EWAYBILLAPPLICABLETYPE", c.ewayBillApplicableType);
    x.leaf("EWAYBILLINTERSTATETHRESHOLD", plain(c.ewayBillInterstateThreshold));
    x.yesNo("ISACCOUNTINGON", c.isAccountingOn);
    x.yesNo("ISINVENTORYON", c.isInventoryOn);
    x.yesNo("ISINTEGRATED", c.isIntegrated);
    x.yesNo("ISBILLWISEON", c.isBillwiseOn);
    x.yesNo("ISCOSTCENTRESON", c.isCostCentresOn);
    x.yesNo("ISBATCHWISEON", c.isBatchwiseOn);
    x.yesNo("ISPERISHABLEON", c.isPerishableOn);
    x.yesNo("ISMULTIADDRESSON", c.isMultiAddressOn);
    x.yesNo("ISGSTON", c.isGstOn);
    x.yesNo("ISTDSON", c.isTdsOn);
    x.yesNo("ISTCSON", c.isTcsOn);
    x.yesNo("ISPAYROLLON", c.isPayrollOn);
    x.yesNo("ISDISCOUNTSON", c.isDiscountsOn);
    x.yesNo("ISINTERESTON", c.isInterestOn);
    x.yesNo("ISTRACKVOUCHERSON", c.isTrackVouchersOn);
    x.yesNo("ISSECURITYON", c.isSecurityOn);
    x.yesNo("USEPRICELEVELS", c.usePriceLevels);
    x.yesNo("ISJOBCOSTINGON", false);
    for (const auto& a : c.extraAddresses) {
      x.open("MULTIADDRESSLIST.LIST");
      addressList(x, a.addressLines);
      x.leaf("ADDRESSNAME", a.addressName);
      x.leaf("MAILINGNAME", a.mailingName);
      x.leaf("PINCODE", a.pincode);
      x.leaf("EMAIL", a.email);
      x.leaf("PHONENUMBER", a.phoneNumber);
      x.leaf("MOBILENUMBER", a.mobileNumber);
      x.leaf("WEBSITE", a.website);
      x.leaf("COUNTRYISDCODE", a.countryIsdCode);
      x.close("MULTIADDRESSLIST.LIST");
    }
    // This block and the two after it are left out whole when their key fields are empty. Here
    // either the number or the date is enough, so the other may be blank inside the block.
    if (!c.udyamNumber.empty() || !c.msmeFromDate.empty()) {
      x.open("MSMEREGISTRATIONDETAILS.LIST");
      x.leaf("UDYAMREGNUMBER", c.udyamNumber);
      x.leaf("FROMDATE", c.msmeFromDate);
      x.leaf("ENTERPRISETYPE", c.enterpriseType);
      x.leaf("MSMEACTIVITYTYPE", c.msmeActivityType);
      x.close("MSMEREGISTRATIONDETAILS.LIST");
    }
    if (!c.b2cThresholdFromDate.empty()) {
      x.open("BTOCLTHRESHOLDDETAILS.LIST");
      x.leaf("FROMDATE", c.b2cThresholdFromDate);
      // Held in whole rupees and written directly, whereas the e-way bill threshold above goes
      // through plain like the other amounts.
      x.leaf("BTOCLTHRESHOLDVALUE", std::to_string(c.b2cThresholdRupees));
      x.close("BTOCLTHRESHOLDDETAILS.LIST");
    }
    if (!c.gstApplicableFrom.empty()) {
      x.open("CMPGSTDETAILS.LIST");
      x.leaf("APPLICABLEFROM", c.gstApplicableFrom);
      x.close("CMPGSTDETAILS.LIST");
    }
    // Counted from the books on each request rather than stored, so ledgers and stock items that
    // an import adds are included.
    const std::pair<const char*, std::size_t> counts[] = {{"NUMGROUPS", books_.groups.size()},
                                                          {"NUMLEDGERS", books_.ledgers.size()},
                                                          {"NUMSTOCKGROUPS", books_.stockGroups.size()},
                                                          {"NUMSTOCKITEMS", books_.stockItems.size()},
                                                          {"NUMGODOWNS", books_.godowns.size()},
                                                          {"NUMUNITS", books_.units.size()},
                                                          {"NUMVOUCHERTYPES", books_.voucherTypes.size()}};
    for (const auto& [tag, n] : counts) x.leafRaw(tag, " " + std::to_string(n));
    x.close("COMPANY");
    x.close("TALLYMESSAGE");
  }
  envelopeClose(x);
  return x.bytes();
}

// Lists ids without the voucher contents, which voucherBatch gives by GUID. A voucher must pass
// both the date window and the AlterID filter. REMOTEID falls back to the GUID by the same rule
// that voucherByRemoteId searches with, so the two must change together.
QByteArray ReplyRenderer::voucherList(const ParsedRequest& r, bool withAlterIds) const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  if (isOurCompany(r.company)) {
    for (const auto& v : books_.vouchers) {
      if (!inWindow(v.date, r) || !passesAlterFilter(v.alterId, r)) continue;
      x.open("VOUCHER", attr("REMOTEID", v.remoteId.empty() ? v.guid : v.remoteId) + " " + attr("VCHTYPE", v.voucherType));
      x.leaf("GUID", v.guid);
      if (withAlterIds) x.leafRaw("ALTERID", " " + std::to_string(v.alterId));
      x.close("VOUCHER");
    }
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// The ordered map puts the rows in order of type name, so the same books give the same bytes. A
// type with no voucher in the window has no row. Only the date decides what is counted: the
// AlterID condition is not applied, and cancelled, deleted or optional vouchers count too.
QByteArray ReplyRenderer::voucherCount(const ParsedRequest& r) const {
  std::map<std::string, std::int64_t> byType;
  if (isOurCompany(r.company))
    for (const auto& v : books_.vouchers)
      if (inWindow(v.date, r)) ++byType[v.voucherType];
  Xml x;
  envelopeOpen(x);
  x.open("COLLECTION");
  for (const auto& [type, n] : byType) {
    x.open("VOUCHER");
    x.leaf("VOUCHERTYPENAME", type);
    x.leafRaw("VOUCHERCOUNT", " " + std::to_string(n));
    x.close("VOUCHER");
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// Writes full vouchers for the GUIDs named in the request, found through the index. A GUID that is
// unknown or outside the window is dropped without notice, so the client has to compare what came
// back with what it asked for. A request that names no GUID gets an empty collection.
QByteArray ReplyRenderer::voucherBatch(const ParsedRequest& r) const {
  std::vector<int> picked;
  if (isOurCompany(r.company)) {
    for (const QString& g : r.guids) {
      const auto it = voucherByGuid_.constFind(g);
      if (it == voucherByGuid_.constEnd()) continue;
      if (inWindow(books_.vouchers[static_cast<size_t>(*it)].date, r)) picked.push_back(*it);
    }
    // Tally gives a collection in its own order (by date), not in the formula's order.
    std::sort(picked.begin(), picked.end());
    // unique removes only equal neighbours, so it has to follow the sort. Positions 7, 3, 7 become
    // 3, 7, and each voucher is written once.
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
  }
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  for (const int idx : picked) {
    const auto& v = books_.vouchers[static_cast<size_t>(idx)];
    x.open("VOUCHER", attr("REMOTEID", v.remoteId.empty() ? v.guid : v.remoteId) + " " + attr("VCHKEY", std::to_string(v.voucherKey)) + " " +
                          attr("VCHTYPE", v.voucherType) + " ACTION=\"Create\" " + attr("OBJVIEW", v.persistedView));
    x.leaf("GUID", v.guid);
    x.leaf("DATE", v.date);
    x.leaf("EFFECTIVEDATE", v.effectiveDate);
    x.leaf("VOUCHERTYPENAME", v.voucherType);
    x.leaf("VOUCHERNUMBER", v.voucherNumber);
    x.leaf("PARTYLEDGERNAME", v.partyLedgerName);
    x.leaf("PARTYGSTIN", v.partyGstin);
    x.leaf("NARRATION", v.narration);
    x.leaf("REFERENCE", v.reference);
    x.leafRaw("MASTERID", " " + std::to_string(v.masterId));
    x.leafRaw("ALTERID", " " + std::to_string(v.alterId));
    x.leafRaw("VOUCHERKEY", std::to_string(v.voucherKey));
    x.leafRaw("VOUCHERRETAINKEY", std::to_string(v.voucherRetainKey));
    x.leaf("PERSISTEDVIEW", v.persistedView);
    x.leaf("VOUCHERNUMBERSERIES", v.voucherNumberSeries);
    x.yesNo("ISDELETED", v.isDeleted);
    x.yesNo("ISCANCELLED", v.isCancelled);
    x.yesNo("ISINVOICE", v.isInvoice);
    x.yesNo("ISOPTIONAL", v.isOptional);
    x.yesNo("ISDEEMEDPOSITIVE", v.isDeemedPositive);
    x.yesNo("HASDISCOUNTS", v.hasDiscounts);
    x.leaf("GSTREGISTRATIONTYPE", v.gstRegistrationType);
    x.leaf("PLACEOFSUPPLY", v.placeOfSupply);
    x.leaf("STATENAME", v.stateName);
    x.leaf("COUNTRYOFRESIDENCE", v.countryOfResidence);
    x.leaf("PARTYPINCODE", v.partyPincode);
    x.leaf("CONSIGNEEMAILINGNAME", v.consigneeMailingName);
    x.leaf("CONSIGNEEPINCODE", v.consigneePincode);
    x.leaf("CONSIGNEEGSTIN", v.consigneeGstin);
    x.leaf("CONSIGNEESTATENAME", v.consigneeStateName);
    x.leaf("DISPATCHFROMNAME", v.dispatchFromName);
    x.leaf("DISPATCHFROMPINCODE", v.dispatchFromPincode);
    x.leaf("DISPATCHFROMPLACE", v.dispatchFromPlace);
    x.leaf("DISPATCHFROMSTATENAME", v.dispatchFromStateName);
    x.yesNo("ISDELIVERYSAMEASCONSIGNEE", v.isDeliverySameAsConsignee);
    x.yesNo("ISDISPATCHSAMEASCONSIGNOR", v.isDispatchSameAsConsignor);
    x.yesNo("ISEWAYBILLAPPLICABLE", v.isEwayBillApplicable);
    for (const auto& e : v.ewayBills) {
      x.open("EWAYBILLDETAILS.LIST");
      x.leaf("CONSIGNORGSTIN", e.consignorGstin);
      x.leaf("CONSIGNORPINCODE", e.consignorPincode);
      x.leaf("CONSIGNEEPLACE", e.consigneePlace);
      x.leaf("BILLNUMBER", e.billNumber);
      x.leaf("BILLDATE", e.billDate);
      x.yesNo("ISCANCELLED", e.isCancelled);
      x.close("EWAYBILLDETAILS.LIST");
    }
    for (const auto& s : v.stockLines) {
      x.open("ALLINVENTORYENTRIES.LIST");
      x.leaf("STOCKITEMNAME", s.itemName);
      x.yesNo("ISDEEMEDPOSITIVE", s.isDeemedPositive);
      x.leaf("RATE", rate(s.rate, s.unit));
      x.leaf("DISCOUNT", s.discount ? plain(s.discount) : std::string());
      x.leaf("AMOUNT", plain(s.amount));
      // An alternate quantity is joined on after an equals sign. The one altQty serves both the
      // actual and the billed quantity below, even where those two differ.
      const std::string alt = s.altUnit.empty() ? std::string() : " = " + qty(s.altQty, s.altUnit);
      x.leaf("ACTUALQTY", " " + qty(s.actualQty, s.unit) + alt);
      x.leaf("BILLEDQTY", " " + qty(s.billedQty, s.unit) + alt);
      x.leaf("GSTHSNNAME", s.hsnCode);
      x.leaf("GSTHSNDESCRIPTION", s.hsnDescription);
      for (const auto& b : s.batches) {
        x.open("BATCHALLOCATIONS.LIST");
        x.leaf("GODOWNNAME", b.godownName);
        x.leaf("BATCHNAME", b.batchName);
        x.leaf("DESTINATIONGODOWNNAME", b.destinationGodownName);
        x.leaf("AMOUNT", plain(b.amount));
        x.leaf("ACTUALQTY", " " + qty(b.actualQty, s.unit));
        x.leaf("BILLEDQTY", " " + qty(b.billedQty, s.unit));
        x.leaf("BATCHRATE", b.rate ? rate(b.rate, s.unit) : std::string());
        x.leaf("MFGDATE", b.mfgDate);
        x.leaf("EXPIRYDATE", b.expiryDate);
        x.leaf("TRACKINGNUMBER", b.trackingNumber);
        x.leaf("ORDERNO", b.orderNo);
        x.leaf("ORDERDUEDATE", b.orderDueDate);
        udfs(x, b.udfs);
        x.close("BATCHALLOCATIONS.LIST");
      }
      // A stock line has at most one accounting ledger, which takes the line's whole amount, so
      // the allocation equals the AMOUNT above.
      if (!s.accountingLedger.empty()) {
        x.open("ACCOUNTINGALLOCATIONS.LIST");
        x.leaf("LEDGERNAME", s.accountingLedger);
        x.leaf("AMOUNT", plain(s.amount));
        x.close("ACCOUNTINGALLOCATIONS.LIST");
      }
      udfs(x, s.udfs);
      x.close("ALLINVENTORYENTRIES.LIST");
    }
    for (const auto& l : v.ledgerLines) {
      x.open("ALLLEDGERENTRIES.LIST");
      x.leaf("LEDGERNAME", l.ledgerName);
      x.yesNo("ISDEEMEDPOSITIVE", l.isDeemedPositive);
      x.yesNo("ISPARTYLEDGER", l.isPartyLedger);
      x.leaf("AMOUNT", plain(l.amount));
      for (const auto& b : l.bills) {
        x.open("BILLALLOCATIONS.LIST");
        x.leaf("NAME", b.name);
        x.leaf("BILLDATE", b.billDate);
        x.leaf("BILLTYPE", b.billType);
        x.leaf("BILLCREDITPERIOD", b.creditPeriod);
        x.leaf("AMOUNT", plain(b.amount));
        x.close("BILLALLOCATIONS.LIST");
      }
      // Written only for a line with bank details. The amount is the ledger line's own, so the
      // single allocation covers it in full.
      if (l.bank) {
        x.open("BANKALLOCATIONS.LIST");
        x.leaf("INSTRUMENTNUMBER", l.bank->instrumentNumber);
        x.leaf("INSTRUMENTDATE", l.bank->instrumentDate);
        x.leaf("TRANSACTIONTYPE", l.bank->transactionType);
        x.leaf("AMOUNT", plain(l.amount));
        x.close("BANKALLOCATIONS.LIST");
      }
      udfs(x, l.udfs);
      x.close("ALLLEDGERENTRIES.LIST");
    }
    udfs(x, v.udfs);
    x.close("VOUCHER");
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// Uses only the end date of the request; unless that has eight characters the collection is empty.
// Every ledger is sent, as neither the AlterID condition nor a GUID list is applied.
QByteArray ReplyRenderer::ledgerClosings(const ParsedRequest& r) const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  const std::string to = r.toDate.toStdString();
  if (isOurCompany(r.company) && to.size() == 8) {
    const std::vector<Paise>& closing = ledgerClosingsAt(to);
    for (size_t i = 0; i < books_.ledgers.size(); ++i) {
      x.open("LEDGER", attr("NAME", books_.ledgers[i].name));
      x.leaf("GUID", books_.ledgers[i].guid);
      x.leaf("CLOSINGBALANCE", plain(closing[i]));
      x.close("LEDGER");
    }
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// The stock counterpart of ledgerClosings, but this one can be narrowed to the items whose GUIDs
// the request names.
QByteArray ReplyRenderer::stockClosings(const ParsedRequest& r) const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  const std::string to = r.toDate.toStdString();
  if (isOurCompany(r.company) && to.size() == 8) {
    const std::vector<sample_books::ItemClosing>& closing = stockClosingsAt(to);
    const QSet<QString> wanted(r.guids.begin(), r.guids.end());
    for (size_t i = 0; i < books_.stockItems.size(); ++i) {
      const auto& s = books_.stockItems[i];
      // Skipping an item leaves i in step with closing, which covers all items whether or not they
      // were asked for.
      if (r.hasGuidFormula && !wanted.contains(QString::fromStdString(s.guid))) continue;
      x.open("STOCKITEM", attr("NAME", s.name));
      x.leaf("NAME", s.name);
      x.leaf("GUID", s.guid);
      x.leafAs("CLOSINGBALANCE", " " + qty(closing[i].quantity, s.baseUnits), "Quantity");
      // Stock on hand is a debit.
      x.leaf("CLOSINGVALUE", closing[i].value == 0 ? std::string() : plain(-closing[i].value));
      x.leaf("CLOSINGRATE", rate(closing[i].rate, s.baseUnits));
      x.close("STOCKITEM");
    }
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// Only order ties figures to their heading: an item's name, its total, then a heading and figures
// for each godown and batch. A line moved or left out would give the figures to the wrong heading.
QByteArray ReplyRenderer::stockSummary(const ParsedRequest& r) const {
  // A display report: a flat run of headings and figure lines straight under ENVELOPE.
  Xml x;
  x.open("ENVELOPE");
  const std::string to = r.toDate.toStdString();
  if (isOurCompany(r.company) && to.size() == 8) {
    const std::vector<sample_books::ItemClosing>& closing = stockClosingsAt(to);
    // Writes the figures for the heading sent just before. The sign has to be put on by hand since
    // groupedRupees drops it: stock worth 250000 paise reads -2,500.00, and a value of zero is
    // blank.
    auto figures = [&x](Milli q, Paise rt, Paise amount, const std::string& unit) {
      x.open("DSPSTKINFO");
      x.open("DSPSTKCL");
      x.leaf("DSPCLQTY", qty(q, unit));
      x.leaf("DSPCLRATE", groupedRupees(rt));
      // Stock on hand is a debit (written with a minus); negative stock a credit.
      x.leaf("DSPCLAMTA", amount == 0  ? std::string()
                          : amount > 0 ? "-" + groupedRupees(amount)
                                       : groupedRupees(-amount));
      x.close("DSPSTKCL");
      x.close("DSPSTKINFO");
    };
    for (size_t i = 0; i < books_.stockItems.size(); ++i) {
      const auto& s = books_.stockItems[i];
      const auto& c = closing[i];
      x.open("DSPACCNAME");
      x.leaf("DSPDISPNAME", s.name);
      x.close("DSPACCNAME");
      figures(c.quantity, c.rate, c.value, s.baseUnits);  // the item's own total line
      for (const auto& gb : c.byGodownBatch) {
        x.open("SSBATCHNAME");
        x.leaf("SSGODOWN", gb.godownName);
        // A batch called Primary Batch is sent without a batch name, so the reader sees the godown
        // alone.
        if (gb.batchName != "Primary Batch") x.leaf("SSBATCH", gb.batchName);
        x.close("SSBATCHNAME");
        // The rate is the item's overall one; the quantity and amount belong to this godown and
        // batch.
        figures(gb.quantity, c.rate, gb.amount, s.baseUnits);
      }
    }
  }
  x.close("ENVELOPE");
  return x.bytes();
}

// Lists one ledger's entries in the window between an opening and a closing balance. Entries
// before the window go into the opening, and each printed line then moves the balance on, so
// opening plus lines gives closing unless a revenue ledger restarts at a new year. The ledger name
// must match exactly; an unknown ledger, another company or a date not eight characters long gives
// a bare ENVELOPE.
QByteArray ReplyRenderer::ledgerVouchers(const ParsedRequest& r) const {
  Xml x;
  x.open("ENVELOPE");
  const std::string from = r.fromDate.toStdString(), to = r.toDate.toStdString(), name = r.ledgerName.toStdString();
  const auto ledger = std::find_if(books_.ledgers.begin(), books_.ledgers.end(),
                                   [&](const sample_books::Ledger& l) { return l.name == name; });
  if (isOurCompany(r.company) && from.size() == 8 && to.size() == 8 && ledger != books_.ledgers.end()) {
    std::unordered_map<std::string, const sample_books::Group*> groupByName;
    for (const auto& g : books_.groups) groupByName[g.name] = &g;
    bool revenue = false;
    std::string group = ledger->parent;
    // Climbs to the group that has no parent, whose flag decides whether the ledger is a revenue
    // one. The limit of 64 ends the climb if parents form a loop, and a missing group leaves
    // revenue false.
    for (int hops = 0; hops < 64; ++hops) {
      const auto it = groupByName.find(group);
      if (it == groupByName.end()) break;
      if (it->second->parent.empty()) {
        revenue = it->second->isRevenue;
        break;
      }
      group = it->second->parent;
    }
    // The financial year (from 1 April) a day falls in.
    const auto yearOf = [](const std::string& ymd) {
      // The month decides the year: 20240331 belongs to 2023 and 20240401 to 2024.
      const int year = std::stoi(ymd.substr(0, 4));
      return std::stoi(ymd.substr(4, 2)) >= 4 ? year : year - 1;
    };
    const std::string& begins = books_.company.startingFrom;
    // A revenue ledger's opening counts only in the year the books start in. With books from
    // 20220401 and a window from 20230401, 2022 is below 2023 and the balance starts from zero.
    // Other ledgers keep their opening whatever the year.
    Paise balance = revenue && begins.size() == 8 && yearOf(begins) < yearOf(from) ? 0 : ledger->openingBalance;
    int year = yearOf(from);
    struct Line {
      const sample_books::Voucher* voucher;
      Paise amount;
    };
    std::vector<Line> lines;
    for (const sample_books::Voucher& v : books_.vouchers) {
      // Dates are eight digits with the year first, so comparing them as text gives date order.
      // Cancelled, deleted and optional vouchers move neither the balance nor the list.
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date > to) continue;
      for (const sample_books::LedgerLine& l : v.ledgerLines) {
        if (l.ledgerName != name) continue;
        // For a revenue ledger and a window from 20240701, an entry of 20240510 goes into the
        // opening, while one of 20240215 is passed over because its year has closed. Any other
        // ledger counts both.
        if (v.date >= from)
          lines.push_back({&v, l.amount});
        else if (!revenue || yearOf(v.date) == yearOf(from))
          balance += l.amount;
      }
    }
    // Imported vouchers are appended whatever their date, so the lines must be in date order
    // before the balance runs over them. A stable sort keeps the vouchers of one day in the books'
    // order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.voucher->date < b.voucher->date; });
    const auto amount = [](Paise p) { return p < 0 ? "-" + groupedRupees(-p) : groupedRupees(p); };
    x.open("DSPOPENING");
    x.leaf("DSPOPAMTA", amount(balance));
    x.close("DSPOPENING");
    for (const Line& l : lines) {
      // A revenue ledger's year closes into profit and loss: the next one starts again from zero.
      if (revenue && yearOf(l.voucher->date) != year) {
        // Moving year on here makes the reset happen once for each new year met, and lines in the
        // window's first year keep the opening balance.
        year = yearOf(l.voucher->date);
        balance = 0;
      }
      balance += l.amount;
      x.open("DSPVCHLINE");
      x.leaf("DSPVCHDATE", l.voucher->date);
      x.leaf("DSPVCHTYPE", l.voucher->voucherType);
      x.leaf("DSPVCHNUMBER", l.voucher->voucherNumber);
      x.leaf("DSPVCHAMT", amount(l.amount));
      x.close("DSPVCHLINE");
    }
    x.open("DSPCLOSING");
    x.leaf("DSPCLAMTA", amount(balance));
    x.close("DSPCLOSING");
  }
  x.close("ENVELOPE");
  return x.bytes();
}

// Builds one signed total for each primary group, then adds the stock and the carried result, and
// writes the rows last, when every adjustment has been made. The name decides which groups take
// part, which adjustments apply and which tags are used.
QByteArray ReplyRenderer::report(const QString& name, const ParsedRequest& r) const {
  Xml x;
  x.open("ENVELOPE");
  const std::string from = r.fromDate.toStdString();
  const std::string to = r.toDate.toStdString();
  if (isOurCompany(r.company) && to.size() == 8 && from.size() == 8) {
    // Each ledger under its primary group; revenue groups report the period's movement, the rest the closing.
    std::unordered_map<std::string, const sample_books::Group*> groupByName;
    for (const auto& g : books_.groups) groupByName[g.name] = &g;
    // Gives null for a group that is missing or whose parents loop, and a ledger under such a
    // group is left out of the report.
    auto primaryOf = [&](std::string group) -> const sample_books::Group* {
      for (int hops = 0; hops < 64; ++hops) {
        const auto it = groupByName.find(group);
        if (it == groupByName.end() || it->second->parent.empty())
          return it == groupByName.end() ? nullptr : it->second;
        group = it->second->parent;
      }
      return nullptr;
    };
    const std::vector<Paise>& closing = ledgerClosingsAt(to);
    // Taken the day before the window so that entries on its first day count as movement: for a
    // window from 20240401 this is the closing at 20240331.
    const std::vector<Paise>& before = ledgerClosingsAt(dayBefore(from));
    std::map<std::string, Paise> byPrimary;  // ordered: a stable report
    for (size_t i = 0; i < books_.ledgers.size(); ++i) {
      const sample_books::Group* primary = primaryOf(books_.ledgers[i].parent);
      if (!primary) continue;
      const bool revenue = primary->isRevenue;
      if (name == QLatin1String("Profit and Loss") && !revenue) continue;
      if (name == QLatin1String("Balance Sheet") && revenue) continue;
      // A revenue ledger that stood at 60,000 before the window and at 90,000 at its end adds
      // 30,000; any other ledger adds its full closing.
      byPrimary[primary->name] += revenue ? closing[i] - before[i] : closing[i];
    }
    // What makes Tally's statements balance beside the ledgers: the stock (a debit, so negative) and the
    // results carried to the capital side. Each year's result includes the stock it closed with, less the
    // stock it opened with, so the profit and loss account to a day is the revenue ledgers' closings plus the
    // stock on that day less the stock the books began with.
    const auto stockAt = [&](const std::string& ymd) {
      Paise value = 0;
      for (const sample_books::ItemClosing& c : stockClosingsAt(ymd)) value += c.value;
      return value;
    };
    const auto revenueAt = [&](const std::vector<Paise>& closings) {
      Paise sum = 0;
      for (size_t i = 0; i < books_.ledgers.size(); ++i)
        if (const sample_books::Group* primary = primaryOf(books_.ledgers[i].parent); primary && primary->isRevenue)
          sum += closings[i];
      return sum;
    };
    // A date ahead of the vouchers leaves only the opening stock. This rests on no voucher being
    // dated so early.
    const Paise stockBegan = stockAt("19000101");
    if (name == QLatin1String("Trial Balance")) {
      const Paise stockBefore = stockAt(dayBefore(from));
      byPrimary["Opening Stock"] -= stockBefore;
      // Revenue groups show only the window's movement, so earlier results come in here. With
      // earlier revenue of 50, stock of 30 the day before and 100 at the start, Opening Stock gets
      // -30 and this row 50 + 30 - 100 = -20. The 30 cancels out between the two rows.
      const Paise carried = revenueAt(before) + stockBefore - stockBegan;
      if (carried != 0) byPrimary["Profit & Loss A/c"] += carried;
    } else if (name == QLatin1String("Balance Sheet")) {
      const Paise stockTo = stockAt(to);
      // Stock joins the Current Assets total instead of having a row of its own; the row is
      // created if no ledger falls under that group.
      byPrimary["Current Assets"] -= stockTo;
      // Books that began with capital of 100 and stock of 100, then sold it all for 50 in cash,
      // show capital 100, cash -50 and stock 0. The result is 50 + 0 - 100 = -50, and the
      // statement adds up to zero.
      const Paise result = revenueAt(closing) + stockTo - stockBegan;
      if (result != 0) byPrimary["Profit & Loss A/c"] += result;
    } else {
      // The remaining report is Profit and Loss. Stock at the start goes in as a debit and stock
      // at the end as a credit, so a rise from 30 to 45 adds 15 to the result.
      byPrimary["Opening Stock"] -= stockAt(dayBefore(from));
      byPrimary["Closing Stock"] += stockAt(to);
    }
    for (const auto& [groupName, amount] : byPrimary) {
      x.open("DSPACCNAME");
      x.leaf("DSPDISPNAME", groupName);
      x.close("DSPACCNAME");
      // Debits and credits have a column each and the other stays blank; a total of zero leaves
      // both blank but keeps its row. The other two reports put one signed figure in BSMAINAMT and
      // write zero as 0.00.
      if (name == QLatin1String("Trial Balance")) {
        x.open("DSPACCINFO");
        x.open("DSPCLDRAMT");
        x.leaf("DSPCLDRAMTA", amount < 0 ? "-" + groupedRupees(-amount) : std::string());
        x.close("DSPCLDRAMT");
        x.open("DSPCLCRAMT");
        x.leaf("DSPCLCRAMTA", amount > 0 ? groupedRupees(amount) : std::string());
        x.close("DSPCLCRAMT");
        x.close("DSPACCINFO");
      } else {
        const char* outer = name == QLatin1String("Balance Sheet") ? "BSAMT" : "PLAMT";
        x.open(outer);
        x.leaf("BSSUBAMT", "");
        x.leaf("BSMAINAMT", amount < 0 ? "-" + groupedRupees(-amount) : groupedRupees(amount));
        x.close(outer);
      }
    }
  }
  x.close("ENVELOPE");
  return x.bytes();
}

}  // namespace tally_standin
