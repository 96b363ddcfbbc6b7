// Readers of master replies: groups, ledgers, stock groups, stock items, units, godowns, voucher types.
#include <cmath>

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

}  // namespace

// ---- groups and ledgers -------------------------------------------------------------------------

QList<Group> TallyXmlParser::parseGroups(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return groupsIn(reply.doc, companyGuid);
}

QList<Group> TallyXmlParser::parseGroups(const TallyReply& reply, const QString& companyGuid) {
  return groupsIn(reply.document(), companyGuid);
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

QStringList TallyXmlParser::parseLanguageNames(Node el) {
  QStringList names;
  const Node list = el.child("LANGUAGENAME.LIST").child("NAME.LIST");
  if (!list) return names;
  forEachDescendant(list, "NAME", [&](Node n) {
    const QString t = tally_xml::innerText(n).trimmed();
    if (!t.isEmpty()) names.append(t);
  });
  return names;
}

QList<Ledger> TallyXmlParser::parseLedgers(const QString& xml) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return ledgersIn(reply.doc);
}

QList<Ledger> TallyXmlParser::parseLedgers(const TallyReply& reply) {
  return ledgersIn(reply.document());
}

QList<Ledger> TallyXmlParser::ledgersIn(const Document& doc) {
  return msReadAll<Ledger>(
      doc, "LEDGER", [](Node el) { return parseLedger(el); }, [](const Ledger& l) { return l.guid; });
}

Ledger TallyXmlParser::parseLedger(Node el) {
  Ledger l;
  l.guid = getElementText(el, "GUID");
  if (l.guid.isEmpty()) return l;
  const auto text = [&](const char* tag) { return getElementTextOrNull(el, tag); };
  const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)); };
  l.name = msAttrOrChild(el, "NAME");
  l.alterId = parseInt(getElementText(el, "ALTERID"));
  l.parent = cleanValue(getElementText(el, "PARENT"));
  l.narration = text("NARRATION");
  l.currencyName = text("CURRENCYNAME");
  l.email = text("EMAIL");
  l.website = text("WEBSITE");
  l.description = text("DESCRIPTION");
  l.incomeTaxNumber = text("INCOMETAXNUMBER");
  l.partyGstin = text("PARTYGSTIN");
  l.priorStateName = text("PRIORSTATENAME");
  l.countryOfResidence = text("COUNTRYOFRESIDENCE");
  l.openingBalance = parseFormattedNumber(getElementText(el, "OPENINGBALANCE"));
  l.closingBalances = parseClosingBalances(el);
  l.creditLimit = parseFormattedNumber(getElementText(el, "CREDITLIMIT"));
  l.isBillwiseOn = flag("ISBILLWISEON");
  l.isCostCentresOn = flag("ISCOSTCENTRESON");
  l.isInterestOn = flag("ISINTERESTON");
  l.isDeleted = flag("ISDELETED");
  l.isCostTrackingOn = flag("ISCOSTTRACKINGON");
  l.isCreditDaysChkOn = flag("ISCREDITDAYSCHKON");
  l.affectsStock = flag("AFFECTSSTOCK");
  l.isGstApplicable = flag("ISGSTAPPLICABLE");
  l.isTdsApplicable = flag("ISTDSAPPLICABLE");
  l.isTcsApplicable = flag("ISTCSAPPLICABLE");
  l.taxClassificationName = cleanValue(getElementText(el, "TAXCLASSIFICATIONNAME"));
  l.taxType = text("TAXTYPE");
  l.gstDutyHead = cleanValue(getElementText(el, "GSTDUTYHEAD"));
  l.gstType = cleanValue(getElementText(el, "GSTTYPE"));
  l.gstNatureOfSupply = cleanValue(getElementText(el, "GSTNATUREOFSUPPLY"));
  l.billCreditPeriod = text("BILLCREDITPERIOD");
  l.ifscCode = text("IFSCODE");
  l.swiftCode = text("SWIFTCODE");
  l.bankAccountHolderName = text("BANKACCHOLDERNAME");
  l.ledgerPhone = text("LEDGERPHONE");
  l.ledgerMobile = text("LEDGERMOBILE");
  l.ledgerContact = text("LEDGERCONTACT");
  l.ledgerCountryIsdCode = text("LEDGERCOUNTRYISDCODE");
  l.sortPosition = parseInt(getElementText(el, "SORTPOSITION"));
  l.languageNames = parseLanguageNames(el);
  l.contacts = parseContactDetails(el);
  l.mailingDetails = parseMailingDetails(el);
  l.gstRegistrations = parseGSTRegistrations(el);
  l.billAllocations = parseBillAllocations(el);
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
  return l;
}

QList<ClosingBalance> TallyXmlParser::parseClosingBalances(Node ledger) {
  QList<ClosingBalance> out;
  try {
    for (Node c = ledger.child("LEDGERCLOSINGVALUES.LIST"); c; c = c.next_sibling("LEDGERCLOSINGVALUES.LIST")) {
      out.append({getElementText(c, "DATE"), parseTallyAmountOrNull(getElementTextOrNull(c, "AMOUNT")).value_or(0.0)});
    }
  } catch (const std::exception&) {
  }
  return out;
}

QList<ContactDetail> TallyXmlParser::parseContactDetails(Node ledger) {
  return msGather<ContactDetail>(ledger, "CONTACTDETAILS.LIST", [](Node c, QList<ContactDetail>& out) {
    ContactDetail d;
    d.name = getElementText(c, "NAME");
    d.phoneNumber = getElementText(c, "PHONENUMBER");
    if (d.name.isEmpty() && d.phoneNumber.isEmpty()) return;
    d.countryIsdCode = getElementTextOrNull(c, "COUNTRYISDCODE");
    d.isDefaultWhatsappNum = parseBool(getElementTextOrNull(c, "ISDEFAULTWHATSAPPNUM"));
    out.append(std::move(d));
  });
}

QList<MailingDetail> TallyXmlParser::parseMailingDetails(Node ledger) {
  return msGather<MailingDetail>(ledger, "LEDMAILINGDETAILS.LIST", [](Node c, QList<MailingDetail>& out) {
    MailingDetail d;
    d.applicableFrom = getElementText(c, "APPLICABLEFROM");
    d.mailingName = getElementTextOrNull(c, "MAILINGNAME");
    d.state = getElementTextOrNull(c, "STATE");
    d.country = getElementTextOrNull(c, "COUNTRY");
    d.pincode = getElementTextOrNull(c, "PINCODE");
    if (const Node lines = c.child("ADDRESS.LIST")) {
      forEachDescendant(lines, "ADDRESS", [&](Node a) {
        const QString t = tally_xml::innerText(a).trimmed();
        if (!t.isEmpty()) d.address.append(t);
      });
    }
    out.append(std::move(d));
  });
}

QList<GSTRegistrationDetail> TallyXmlParser::parseGSTRegistrations(Node ledger) {
  return msGather<GSTRegistrationDetail>(
      ledger, "LEDGSTREGDETAILS.LIST", [](Node c, QList<GSTRegistrationDetail>& out) {
        GSTRegistrationDetail d;
        d.applicableFrom = getElementText(c, "APPLICABLEFROM");
        d.gstRegistrationType = getElementTextOrNull(c, "GSTREGISTRATIONTYPE");
        d.placeOfSupply = getElementTextOrNull(c, "PLACEOFSUPPLY");
        d.gstin = getElementTextOrNull(c, "GSTIN");
        d.transporterId = getElementTextOrNull(c, "TRANSPORTERID");
        d.isOthTerritoryAssessee = parseBool(getElementTextOrNull(c, "ISOTHTERRITORYASSESSEE"));
        d.considerPurchaseForExport = parseBool(getElementTextOrNull(c, "CONSIDERPURCHASEFOREXPORT"));
        d.isTransporter = parseBool(getElementTextOrNull(c, "ISTRANSPORTER"));
        out.append(std::move(d));
      });
}

QList<BillAllocation> TallyXmlParser::parseBillAllocations(Node ledger) {
  return msGather<BillAllocation>(ledger, "BILLALLOCATIONS.LIST", [](Node c, QList<BillAllocation>& out) {
    BillAllocation b;
    b.billName = getElementText(c, "NAME");
    if (b.billName.isEmpty()) return;
    b.billAmount = parseFormattedNumber(getElementText(c, "OPENINGBALANCE"));
    b.billDate = getElementText(c, "BILLDATE");
    out.append(std::move(b));
  });
}

// ---- inventory masters --------------------------------------------------------------------------

QList<StockGroup> TallyXmlParser::parseStockGroups(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return stockGroupsIn(reply.doc, companyGuid);
}

QList<StockGroup> TallyXmlParser::parseStockGroups(const TallyReply& reply, const QString& companyGuid) {
  return stockGroupsIn(reply.document(), companyGuid);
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
  return stockItemsIn(reply.doc);
}

QList<StockItem> TallyXmlParser::parseStockItems(const TallyReply& reply) {
  return stockItemsIn(reply.document());
}

QList<StockItem> TallyXmlParser::stockItemsIn(const Document& doc) {
  return msReadAll<StockItem>(
      doc, "STOCKITEM", [](Node el) { return parseStockItem(el); }, [](const StockItem& i) { return i.guid; });
}

StockItem TallyXmlParser::parseStockItem(Node el) {
  StockItem it;
  it.guid = getElementText(el, "GUID");
  if (it.guid.isEmpty()) return it;
  const auto text = [&](const char* tag) { return getElementTextOrNull(el, tag); };
  const auto flag = [&](const char* tag) { return parseBool(getElementTextOrNull(el, tag)); };
  it.name = cleanValue(msAttrOrChild(el, "NAME"));
  it.alterId = parseInt(getElementText(el, "ALTERID"));
  it.parent = text("PARENT");
  it.category = cleanValue(getElementText(el, "CATEGORY"));
  it.description = text("DESCRIPTION");
  it.narration = text("NARRATION");
  it.baseUnits = text("BASEUNITS");
  it.additionalUnits = text("ADDITIONALUNITS");
  it.denominator = parseFormattedNumber(getElementText(el, "DENOMINATOR"));
  it.conversion = parseFormattedNumber(getElementText(el, "CONVERSION"));
  it.gstApplicable = cleanValue(getElementText(el, "GSTAPPLICABLE"));
  it.gstTypeOfSupply = text("GSTTYPEOFSUPPLY");
  it.costingMethod = text("COSTINGMETHOD");
  it.valuationMethod = text("VALUATIONMETHOD");
  it.openingBalance = parseQuantity(getElementText(el, "OPENINGBALANCE"));
  it.openingValue = parseFormattedNumber(getElementText(el, "OPENINGVALUE"));
  it.openingRate = parseRate(getElementText(el, "OPENINGRATE"));
  it.isCostCentresOn = flag("ISCOSTCENTRESON");
  it.isBatchwiseOn = flag("ISBATCHWISEON");
  it.isPerishableOn = flag("ISPERISHABLEON");
  it.isDeleted = flag("ISDELETED");
  it.ignoreNegativeStock = flag("IGNORENEGATIVESTOCK");
  it.mailingNames = parseMailingNames(el);
  it.hsnDetails = parseHSNDetails(el);
  it.gstDetails = parseGSTDetails(el);
  it.mrpDetails = parseMRPDetails(el);
  it.batchAllocations = parseStockBatchAllocations(el);
  return it;
}

QList<StockBatchAllocation> TallyXmlParser::parseStockBatchAllocations(Node item) {
  return msGather<StockBatchAllocation>(item, "BATCHALLOCATIONS.LIST", [](Node c, QList<StockBatchAllocation>& out) {
    StockBatchAllocation b;
    b.godownName = getElementText(c, "GODOWNNAME");
    if (b.godownName.isEmpty()) return;
    b.batchName = getElementTextOrNull(c, "BATCHNAME");
    b.mfdOn = getElementTextOrNull(c, "MFDON");
    b.openingBalance = parseQuantity(getElementText(c, "OPENINGBALANCE"));
    b.openingRate = parseRate(getElementText(c, "OPENINGRATE"));
    // Tally writes a debit (stock held) as a negative value; the batch keeps it positive.
    double value = msNoNegativeZero(-parseTallyAmountOrNull(getElementTextOrNull(c, "OPENINGVALUE")).value_or(0.0));
    if (value == 0 && b.openingBalance != 0 && b.openingRate != 0) value = std::fabs(b.openingBalance) * b.openingRate;
    b.openingValue = value;
    out.append(std::move(b));
  });
}

QList<MRPDetail> TallyXmlParser::parseMRPDetails(Node item) {
  return msGather<MRPDetail>(item, "MRPDETAILS.LIST", [](Node c, QList<MRPDetail>& out) {
    out.append({getElementTextOrNull(c, "FROMDATE"), parseMRPRateDetails(c)});
  });
}

QList<MRPRateDetail> TallyXmlParser::parseMRPRateDetails(Node mrp) {
  return msGather<MRPRateDetail>(mrp, "MRPRATEDETAILS.LIST", [](Node c, QList<MRPRateDetail>& out) {
    out.append({cleanValue(getElementText(c, "STATENAME")), parseRate(getElementText(c, "MRPRATE"))});
  });
}

QList<GSTDetail> TallyXmlParser::parseGSTDetails(Node item) {
  return msGather<GSTDetail>(item, "GSTDETAILS.LIST", [](Node c, QList<GSTDetail>& out) {
    GSTDetail d;
    d.taxability = getElementText(c, "TAXABILITY");
    if (d.taxability.isEmpty()) return;
    d.applicableFrom = getElementTextOrNull(c, "APPLICABLEFROM");
    d.isReverseChargeApplicable = parseBool(getElementTextOrNull(c, "ISREVERSECHARGEAPPLICABLE"));
    d.isNonGstGoods = parseBool(getElementTextOrNull(c, "ISNONGSTGOODS"));
    d.gstIneligibleItc = parseBool(getElementTextOrNull(c, "GSTINELIGIBLEITC"));
    d.statewiseDetails = parseStatewiseDetails(c);
    out.append(std::move(d));
  });
}

QList<StatewiseGSTDetail> TallyXmlParser::parseStatewiseDetails(Node gst) {
  return msGather<StatewiseGSTDetail>(gst, "STATEWISEDETAILS.LIST", [](Node c, QList<StatewiseGSTDetail>& out) {
    out.append({cleanValue(getElementText(c, "STATENAME")), parseGSTRateDetails(c)});
  });
}

QList<GSTRateDetail> TallyXmlParser::parseGSTRateDetails(Node statewise) {
  return msGather<GSTRateDetail>(statewise, "RATEDETAILS.LIST", [](Node c, QList<GSTRateDetail>& out) {
    GSTRateDetail r;
    r.dutyHead = getElementText(c, "GSTRATEDUTYHEAD");
    if (r.dutyHead.isEmpty()) return;
    r.valuationType = cleanValue(getElementText(c, "GSTRATEVALUATIONTYPE"));
    r.rate = parseFormattedNumber(getElementText(c, "GSTRATE"));
    r.ratePerUnit = parseFormattedNumber(getElementText(c, "GSTRATEPERUNIT"));
    out.append(std::move(r));
  });
}

QList<HSNDetail> TallyXmlParser::parseHSNDetails(Node item) {
  return msGather<HSNDetail>(item, "HSNDETAILS.LIST", [](Node c, QList<HSNDetail>& out) {
    HSNDetail h;
    h.hsnCode = getElementText(c, "HSNCODE");
    if (h.hsnCode.isEmpty()) return;
    h.applicableFrom = getElementTextOrNull(c, "APPLICABLEFROM");
    h.hsnDescription = getElementTextOrNull(c, "HSN");
    h.sourceOfDetails = getElementTextOrNull(c, "SRCOFHSNDETAILS");
    out.append(std::move(h));
  });
}

QStringList TallyXmlParser::parseMailingNames(Node item) {
  QStringList names;
  const Node list = item.child("MAILINGNAME.LIST");
  if (!list) return names;
  forEachDescendant(list, "MAILINGNAME", [&](Node n) {
    const QString t = tally_xml::innerText(n).trimmed();
    if (!t.isEmpty()) names.append(t);
  });
  return names;
}

QList<Unit> TallyXmlParser::parseUnits(const QString& xml, const QString& companyGuid) {
  tally_xml::Reply reply;
  tally_xml::load(reply, xml);
  return unitsIn(reply.doc, companyGuid);
}

QList<Unit> TallyXmlParser::parseUnits(const TallyReply& reply, const QString& companyGuid) {
  return unitsIn(reply.document(), companyGuid);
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
  return godownsIn(reply.document(), companyGuid);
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
  return voucherTypesIn(reply.document());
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
