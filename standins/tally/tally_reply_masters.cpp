/*
 * Turns the master records of the books into Tally collection XML. masters() opens the envelope,
 * checks the company and hands one Xml writer to the function for the named collection, which adds
 * an element for each record that passes the request's AlterID filter. gstMasters() writes shorter
 * group and ledger lists without that filter, and voucherTypes() takes no request at all. In the
 * two that check it, a wrong company still gets a well-formed reply with an empty COLLECTION, so a
 * client sees no records rather than an error. The books are only read; ledger closings come from
 * the renderer's cache by date.
 */
#include "standins/tally/tally_reply_render.h"
#include "standins/tally/tally_reply_xml.h"

// The master collections: groups, ledgers, stock, units, godowns and voucher types.

namespace tally_standin {

using namespace reply_xml;

namespace {

// Writes the groups in the books' order. Flags given as a literal false are fixed, so they read
// the same for every group. The reserved name is taken from the group, whereas the ledger and
// stock writers send a fixed empty one.
void writeGroupMasters(Xml& x, const sample_books::Books& books, const ParsedRequest& r) {
  for (const auto& g : books.groups) {
    if (!passesAlterFilter(g.alterId, r)) continue;
    x.open("GROUP", attr("NAME", g.name) + " " + attr("RESERVEDNAME", g.reservedName));
    x.leaf("GUID", g.guid);
    x.leafRaw("PARENT", blankMarked(g.parent, "Primary"));
    x.leaf("NARRATION", "");
    x.yesNo("ISBILLWISEON", g.isBillwiseOn);
    x.yesNo("ISADDABLE", g.isAddable);
    x.yesNo("ISSUBLEDGER", g.isSubledger);
    x.yesNo("ISREVENUE", g.isRevenue);
    x.yesNo("AFFECTSGROSSPROFIT", g.affectsGrossProfit);
    x.yesNo("ISDEEMEDPOSITIVE", g.isDeemedPositive);
    x.yesNo("TRACKNEGATIVEBALANCES", false);
    x.yesNo("ISCONDENSED", false);
    x.yesNo("ISDELETED", false);
    // The &#4; has to reach the client as an entity, so this goes through leafRaw, which leaves
    // escaping to the caller. Text from the books set beside such a marker must pass through esc
    // first, as GSTAPPLICABLE and STATENAME do for stock items.
    x.leafRaw("ADDLALLOCTYPE", "&#4; Not Applicable");
    x.leafRaw("SORTPOSITION", " " + std::to_string(g.sortPosition));
    // Ids go out with a leading space, so a reader has to trim before converting: master id 57 is
    // sent as a space and then 57.
    x.leafRaw("MASTERID", " " + std::to_string(g.masterId));
    x.leafRaw("ALTERID", " " + std::to_string(g.alterId));
    languageNames(x, g.aliases);
    udfs(x, g.udfs);
    x.close("GROUP");
  }
}

// `closing` holds each ledger's closing at `to`, or nothing when no date was asked for.
void writeLedgerMasters(Xml& x, const sample_books::Books& books, const ParsedRequest& r, const std::string& to,
                        const std::vector<Paise>& closing) {
  // The loop goes by index because closing runs parallel to books.ledgers and covers the filtered
  // ledgers too. If the first two are skipped, the third still reads closing[2]; counting only the
  // written ones would give it another ledger's balance.
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const auto& l = books.ledgers[i];
    if (!passesAlterFilter(l.alterId, r)) continue;
    x.open("LEDGER", attr("NAME", l.name) + " RESERVEDNAME=\"\"");
    x.leaf("GUID", l.guid);
    x.leafRaw("PARENT", blankMarked(l.parent, "Primary"));
    x.leaf("CURRENCYNAME", l.currencyName);
    x.leaf("EMAIL", l.email);
    x.leaf("WEBSITE", l.website);
    x.leaf("DESCRIPTION", l.description);
    x.leaf("NARRATION", l.narration);
    x.leaf("INCOMETAXNUMBER", l.incomeTaxNumber);
    x.leaf("PARTYGSTIN", l.partyGstin);
    x.leaf("PRIORSTATENAME", l.priorStateName);
    x.leaf("COUNTRYOFRESIDENCE", l.countryOfResidence);
    x.leaf("TAXTYPE", l.taxType);
    x.leafRaw("GSTDUTYHEAD", blankMarked(l.gstDutyHead, "Not Applicable"));
    x.leafRaw("GSTTYPE", blankMarked(l.gstType, "Not Applicable"));
    x.leaf("GSTNATUREOFSUPPLY", l.gstNatureOfSupply);
    x.leafRaw("TAXCLASSIFICATIONNAME", blankMarked(l.taxClassificationName, "Not Applicable"));
    x.leaf("BILLCREDITPERIOD", l.billCreditPeriod);
    x.leaf("IFSCODE", l.ifscCode);
    x.leaf("SWIFTCODE", l.swiftCode);
    x.leaf("BANKACCHOLDERNAME", l.bankAccountHolderName);
    x.leaf("LEDGERPHONE", l.ledgerPhone);
    x.leaf("LEDGERMOBILE", l.ledgerMobile);
    x.leaf("LEDGERCONTACT", l.ledgerContact);
    x.leaf("LEDGERCOUNTRYISDCODE", l.ledgerCountryIsdCode);
    x.yesNo("ISBILLWISEON", l.isBillwiseOn);
    x.yesNo("ISCOSTCENTRESON", l.isCostCentresOn);
    x.yesNo("ISINTERESTON", l.isInterestOn);
    x.yesNo("ISDELETED", false);
    x.yesNo("ISCOSTTRACKINGON", false);
    x.yesNo("ISCREDITDAYSCHKON", l.isCreditDaysChkOn);
    x.yesNo("AFFECTSSTOCK", l.affectsStock);
    x.yesNo("ISGSTAPPLICABLE", l.isGstApplicable);
    x.yesNo("ISTDSAPPLICABLE", false);
    x.yesNo("ISTCSAPPLICABLE", false);
    // Openings in Tally's display form (grouping commas, Dr/Cr); the other amounts plain.
    x.leaf("OPENINGBALANCE", drCr(l.openingBalance));
    // A limit of zero is sent as an empty element, so to the client no limit and a limit of
    // nothing look the same.
    x.leaf("CREDITLIMIT", l.creditLimit == 0 ? std::string() : plain(l.creditLimit));
    x.leafRaw("SORTPOSITION", " " + std::to_string(l.sortPosition));
    x.leafRaw("MASTERID", " " + std::to_string(l.masterId));
    x.leafRaw("ALTERID", " " + std::to_string(l.alterId));
    languageNames(x, l.aliases);
    // With no closings the element is left out altogether, which a client can tell apart from a
    // closing of zero.
    if (!closing.empty()) {
      x.open("LEDGERCLOSINGVALUES.LIST");
      x.leaf("DATE", to);
      x.leaf("AMOUNT", plain(closing[i]));
      x.close("LEDGERCLOSINGVALUES.LIST");
    }
    // Here and in the lists below, each entry becomes a sibling element straight under LEDGER with
    // no outer wrapper, and an empty list writes nothing.
    for (const auto& c : l.contacts) {
      x.open("CONTACTDETAILS.LIST");
      x.leaf("NAME", c.name);
      x.leaf("PHONENUMBER", c.phoneNumber);
      x.leaf("COUNTRYISDCODE", c.countryIsdCode);
      x.yesNo("ISDEFAULTWHATSAPPNUM", c.isDefaultWhatsappNum);
      x.close("CONTACTDETAILS.LIST");
    }
    // Mailing and GST details are dated by APPLICABLEFROM and go out in the order held. None is
    // picked as the current one, so the reader has to choose the entry that fits its date.
    for (const auto& m : l.mailingDetails) {
      x.open("LEDMAILINGDETAILS.LIST");
      addressList(x, m.addressLines);
      x.leaf("APPLICABLEFROM", m.applicableFrom);
      x.leaf("PINCODE", m.pincode);
      x.leaf("MAILINGNAME", m.mailingName);
      x.leaf("STATE", m.state);
      x.leaf("COUNTRY", m.country);
      x.close("LEDMAILINGDETAILS.LIST");
    }
    for (const auto& g : l.gstRegistrations) {
      x.open("LEDGSTREGDETAILS.LIST");
      x.leaf("APPLICABLEFROM", g.applicableFrom);
      x.leaf("GSTREGISTRATIONTYPE", g.registrationType);
      x.leaf("PLACEOFSUPPLY", g.placeOfSupply);
      x.leaf("GSTIN", g.gstin);
      x.yesNo("ISOTHTERRITORYASSESSEE", false);
      x.yesNo("CONSIDERPURCHASEFOREXPORT", false);
      x.yesNo("ISTRANSPORTER", false);
      x.close("LEDGSTREGDETAILS.LIST");
    }
    // Bill openings use the same Dr/Cr form as the ledger's own opening, so a reader must not
    // treat them as plain signed amounts.
    for (const auto& b : l.openingBills) {
      x.open("BILLALLOCATIONS.LIST");
      x.leaf("NAME", b.name);
      x.leaf("BILLDATE", b.billDate);
      x.leaf("OPENINGBALANCE", drCr(b.openingBalance));
      x.leaf("BILLCREDITPERIOD", b.creditPeriod);
      x.close("BILLALLOCATIONS.LIST");
    }
    udfs(x, l.udfs);
    x.close("LEDGER");
  }
}

// Stock groups repeat the name as an element beside the attribute and carry an ALTERID but no
// MASTERID, which leaves a client the GUID or the name to match on.
void writeStockGroupMasters(Xml& x, const sample_books::Books& books, const ParsedRequest& r) {
  for (const auto& g : books.stockGroups) {
    if (!passesAlterFilter(g.alterId, r)) continue;
    x.open("STOCKGROUP", attr("NAME", g.name) + " RESERVEDNAME=\"\"");
    x.leaf("NAME", g.name);
    x.leaf("GUID", g.guid);
    x.leafRaw("PARENT", blankMarked(g.parent, "Primary"));
    x.leaf("COSTINGMETHOD", g.costingMethod);
    x.leaf("VALUATIONMETHOD", g.valuationMethod);
    x.leaf("BASEUNITS", g.baseUnits);
    x.leaf("ADDITIONALUNITS", g.additionalUnits);
    x.yesNo("ISBATCHWISEON", g.isBatchWiseOn);
    x.yesNo("ISPERISHABLEON", g.isPerishableOn);
    x.yesNo("ISADDABLE", g.isAddable);
    x.yesNo("IGNORENEGATIVESTOCK", g.ignoreNegativeStock);
    x.leafRaw("ALTERID", " " + std::to_string(g.alterId));
    x.close("STOCKGROUP");
  }
}

// Quantities and rates are written with the item's base unit, in the openings as well as in the
// batches and prices below, so a change of baseUnits alters all of them. The dated HSN, GST and
// MRP entries are written in full, in the order held.
void writeStockItemMasters(Xml& x, const sample_books::Books& books, const ParsedRequest& r) {
  for (const auto& s : books.stockItems) {
    if (!passesAlterFilter(s.alterId, r)) continue;
    x.open("STOCKITEM", attr("NAME", s.name) + " RESERVEDNAME=\"\"");
    x.leaf("GUID", s.guid);
    x.leafRaw("PARENT", blankMarked(s.parent, "Primary"));
    x.leafRaw("CATEGORY", blankMarked(s.category, "Not Applicable"));
    x.leaf("DESCRIPTION", s.description);
    x.leaf("NARRATION", s.narration);
    x.leaf("BASEUNITS", s.baseUnits);
    x.leaf("ADDITIONALUNITS", s.additionalUnits);
    // Zero is sent as an empty element here and in CONVERSION, so an unset figure is not taken for
    // a factor of zero.
    x.leaf("DENOMINATOR", s.denominator ? sample_books::quantityText(s.denominator) : std::string());
    x.leaf("CONVERSION", s.conversion ? sample_books::quantityText(s.conversion) : std::string());
    x.leafRaw("GSTAPPLICABLE", "&#4; " + esc(s.gstApplicable));
    x.leaf("GSTTYPEOFSUPPLY", s.gstTypeOfSupply);
    x.leaf("COSTINGMETHOD", s.costingMethod);
    x.leaf("VALUATIONMETHOD", s.valuationMethod);
    x.yesNo("ISCOSTCENTRESON", false);
    x.yesNo("ISBATCHWISEON", s.isBatchwiseOn);
    x.yesNo("ISPERISHABLEON", s.isPerishableOn);
    x.yesNo("ISDELETED", false);
    x.yesNo("IGNORENEGATIVESTOCK", s.ignoreNegativeStock);
    x.leaf("OPENINGBALANCE", qty(s.openingQty, s.baseUnits));
    // Tally writes an opening stock value as a debit.
    x.leaf("OPENINGVALUE", plain(-s.openingValue));
    x.leaf("OPENINGRATE", rate(s.costRate, s.baseUnits));
    x.leafRaw("MASTERID", " " + std::to_string(s.masterId));
    x.leafRaw("ALTERID", " " + std::to_string(s.alterId));
    // The wrapper is opened outside the loop, so without this test an item with no mailing names
    // would send an empty MAILINGNAME.LIST.
    if (!s.mailingNames.empty()) {
      x.open("MAILINGNAME.LIST", "TYPE=\"String\"");
      for (const auto& m : s.mailingNames) x.leaf("MAILINGNAME", m);
      x.close("MAILINGNAME.LIST");
    }
    for (const auto& h : s.hsnHistory) {
      x.open("HSNDETAILS.LIST");
      x.leaf("APPLICABLEFROM", h.applicableFrom);
      x.leaf("HSNCODE", h.hsnCode);
      x.leaf("HSN", h.description);
      x.leaf("SRCOFHSNDETAILS", h.source);
      x.close("HSNDETAILS.LIST");
    }
    for (const auto& g : s.gstHistory) {
      x.open("GSTDETAILS.LIST");
      x.leaf("APPLICABLEFROM", g.applicableFrom);
      x.leaf("TAXABILITY", g.taxability);
      x.yesNo("ISREVERSECHARGEAPPLICABLE", g.isReverseChargeApplicable);
      x.yesNo("ISNONGSTGOODS", g.isNonGstGoods);
      x.yesNo("GSTINELIGIBLEITC", g.gstIneligibleItc);
      // The rates of one dated entry share a single state block: an entry with three duty heads
      // gives one STATEWISEDETAILS.LIST holding three RATEDETAILS.LIST.
      x.open("STATEWISEDETAILS.LIST");
      x.leafRaw("STATENAME", "&#4; " + esc(g.stateName));
      for (const auto& rt : g.rates) {
        x.open("RATEDETAILS.LIST");
        x.leaf("GSTRATEDUTYHEAD", rt.dutyHead);
        x.leaf("GSTRATEVALUATIONTYPE", rt.valuationType);
        // quantityText takes thousandths and rateBp counts hundredths of a percent, hence the
        // factor of ten: 1800 becomes 18000 thousandths, that is 18 percent. The cast comes first
        // so that the product is worked out in Milli.
        x.leaf("GSTRATE", " " + sample_books::quantityText(static_cast<Milli>(rt.rateBp) * 10));
        x.close("RATEDETAILS.LIST");
      }
      x.close("STATEWISEDETAILS.LIST");
      x.close("GSTDETAILS.LIST");
    }
    for (const auto& m : s.mrpHistory) {
      x.open("MRPDETAILS.LIST");
      x.leaf("FROMDATE", m.fromDate);
      // The price is nested below its date and state, and takes its unit from the item.
      x.open("MRPRATEDETAILS.LIST");
      x.leafRaw("STATENAME", "&#4; " + esc(m.stateName));
      x.leaf("MRPRATE", rate(m.mrp, s.baseUnits));
      x.close("MRPRATEDETAILS.LIST");
      x.close("MRPDETAILS.LIST");
    }
    for (const auto& b : s.openingBatches) {
      x.open("BATCHALLOCATIONS.LIST");
      x.leaf("GODOWNNAME", b.godownName);
      x.leaf("BATCHNAME", b.batchName);
      x.leaf("MFDON", b.mfdOn);
      x.leaf("OPENINGBALANCE", qty(b.quantity, s.baseUnits));
      // Negated like the item's OPENINGVALUE, so that batch values and the item's total carry the
      // same sign.
      x.leaf("OPENINGVALUE", plain(-b.value));
      x.leaf("OPENINGRATE", rate(b.rate, s.baseUnits));
      x.close("BATCHALLOCATIONS.LIST");
    }
    udfs(x, s.udfs);
    x.close("STOCKITEM");
  }
}

// A unit has the RESERVEDNAME attribute only when there is a reserved name; the other masters here
// send the attribute even when it is empty.
void writeUnitMasters(Xml& x, const sample_books::Books& books, const ParsedRequest& r) {
  for (const auto& u : books.units) {
    if (!passesAlterFilter(u.alterId, r)) continue;
    std::string attrs = attr("NAME", u.name);
    if (!u.reservedName.empty()) attrs += " " + attr("RESERVEDNAME", u.reservedName);
    x.open("UNIT", attrs);
    x.leaf("GUID", u.guid);
    x.leaf("ORIGINALNAME", u.formalName);
    x.leaf("BASEUNITS", u.baseUnits);
    x.leaf("ADDITIONALUNITS", u.additionalUnits);
    // Blank for zero, so a unit with no conversion does not look like a compound one with a factor
    // of zero.
    x.leaf("CONVERSION", u.conversion ? sample_books::quantityText(u.conversion) : std::string());
    x.leafRaw("GSTREPUOM", blankMarked(u.gstRepUom, "Not Applicable"));
    x.yesNo("ISSIMPLEUNIT", u.isSimpleUnit);
    x.yesNo("ISGSTEXCLUDED", false);
    x.yesNo("ISDELETED", false);
    x.leafRaw("DECIMALPLACES", " " + std::to_string(u.decimalPlaces));
    x.leafRaw("ALTERID", " " + std::to_string(u.alterId));
    for (const auto& q : u.uqcHistory) {
      x.open("REPORTINGUQCDETAILS.LIST");
      x.leaf("APPLICABLEFROM", q.applicableFrom);
      x.leaf("REPORTINGUQCNAME", q.reportingUqc);
      x.close("REPORTINGUQCDETAILS.LIST");
    }
    x.close("UNIT");
  }
}

// Shaped like the stock group writer, with the name sent both ways and no MASTERID; ISDELETED is
// fixed while the other flags come from the godown.
void writeGodownMasters(Xml& x, const sample_books::Books& books, const ParsedRequest& r) {
  for (const auto& g : books.godowns) {
    if (!passesAlterFilter(g.alterId, r)) continue;
    x.open("GODOWN", attr("NAME", g.name) + " RESERVEDNAME=\"\"");
    x.leaf("NAME", g.name);
    x.leaf("GUID", g.guid);
    x.leafRaw("PARENT", blankMarked(g.parent, "Primary"));
    x.yesNo("ISDELETED", false);
    x.yesNo("HASNOSPACE", g.hasNoSpace);
    x.yesNo("HASNOSTOCK", g.hasNoStock);
    x.yesNo("ISEXTERNAL", g.isExternal);
    x.yesNo("ISINTERNAL", g.isInternal);
    x.leafRaw("ALTERID", " " + std::to_string(g.alterId));
    x.close("GODOWN");
  }
}

}  // namespace

// One test serves two collections: GstGroupMasters gives groups and any other name gives ledgers.
// answer() passes only the two GST names, and a third one routed here would be answered with
// ledgers. The request's AlterID condition is not applied, so each call returns the full list.
QByteArray ReplyRenderer::gstMasters(const QString& collection, const ParsedRequest& r) const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  if (isOurCompany(r.company)) {
    if (collection == QLatin1String("GstGroupMasters")) {
      for (const auto& g : books_.groups) {
        // NAME first, as Tally writes it; the reserved name only on Tally's own groups.
        x.open("GROUP", attr("NAME", g.name) + " RESERVEDNAME=\"" + esc(g.reservedName) + "\"");
        x.leaf("GUID", g.guid);
        x.leafRaw("PARENT", blankMarked(g.parent, "Primary"));
        x.close("GROUP");
      }
    } else {
      for (const auto& l : books_.ledgers) {
        x.open("LEDGER", attr("NAME", l.name) + " RESERVEDNAME=\"\"");
        x.leaf("GUID", l.guid);
        x.leafRaw("PARENT", blankMarked(l.parent, "Primary"));
        // Empty tax fields are left out here, while writeLedgerMasters sends an element for them
        // every time, so a reader of both must treat absent and blank alike.
        if (!l.taxType.empty()) x.leaf("TAXTYPE", l.taxType);
        if (!l.gstDutyHead.empty()) x.leaf("GSTDUTYHEAD", l.gstDutyHead);
        x.close("LEDGER");
      }
    }
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// Picks the writer by collection name, and an unknown name falls through to an empty COLLECTION.
// answer() checks its own list of the same names before calling, so a new collection has to be
// added in both places to be served.
QByteArray ReplyRenderer::masters(const QString& collection, const ParsedRequest& r) const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  if (isOurCompany(r.company)) {
    if (collection == QLatin1String("AllGroups")) {
      writeGroupMasters(x, books_, r);
    } else if (collection == QLatin1String("AllLedgers")) {
      std::vector<Paise> closing;
      const std::string to = r.toDate.toStdString();
      // Only an eight-character date such as 20240331 asks for closings; any other text leaves the
      // vector empty and the ledgers go out without them. The assignment copies the cached vector.
      if (to.size() == 8) closing = ledgerClosingsAt(to);
      writeLedgerMasters(x, books_, r, to, closing);
    } else if (collection == QLatin1String("StockGroupList")) {
      writeStockGroupMasters(x, books_, r);
    } else if (collection == QLatin1String("AllStockItems")) {
      writeStockItemMasters(x, books_, r);
    } else if (collection == QLatin1String("UnitList")) {
      writeUnitMasters(x, books_, r);
    } else if (collection == QLatin1String("GodownList")) {
      writeGodownMasters(x, books_, r);
    }
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

// No request comes in, so there is no company check and no AlterID filter: the full list goes out
// whatever the client asked for.
QByteArray ReplyRenderer::voucherTypes() const {
  Xml x(true);
  envelopeOpen(x);
  x.open("COLLECTION");
  for (const auto& t : books_.voucherTypes) {
    x.open("VOUCHERTYPE", attr("NAME", t.name) + " " + attr("RESERVEDNAME", t.reservedName));
    x.leaf("GUID", t.guid);
    x.leaf("PARENT", t.parent);
    x.leafRaw("ALTERID", " " + std::to_string(t.alterId));
    x.leafRaw("MASTERID", " " + std::to_string(t.masterId));
    x.yesNo("ISDEEMEDPOSITIVE", t.isDeemedPositive);
    x.yesNo("AFFECTSSTOCK", t.affectsStock);
    x.yesNo("ISOPTIONAL", t.isOptional);
    x.yesNo("ISACTIVE", t.isActive);
    x.yesNo("ISDELETED", false);
    x.leaf("NUMBERINGMETHOD", t.numberingMethod);
    x.yesNo("PREVENTDUPLICATES", t.preventDuplicates);
    x.yesNo("ISTAXINVOICE", t.isTaxInvoice);
    x.yesNo("PRINTAFTERSAVE", t.printAfterSave);
    // Prefixes, suffixes and restarts are dated entries, sent whole in the order held. A type
    // without them adds no element.
    for (const auto& p : t.prefixes) {
      x.open("PREFIXLIST.LIST");
      x.leaf("DATE", p.date);
      x.leaf("NAME", p.name);
      x.close("PREFIXLIST.LIST");
    }
    for (const auto& s : t.suffixes) {
      x.open("SUFFIXLIST.LIST");
      x.leaf("DATE", s.date);
      x.leaf("NAME", s.name);
      x.close("SUFFIXLIST.LIST");
    }
    for (const auto& rs : t.restarts) {
      x.open("RESTARTFROMLIST.LIST");
      x.leaf("DATE", rs.date);
      // The restart value sits in the same name field that prefixes and suffixes use; only the tag
      // differs.
      x.leaf("RESTARTFROM", rs.name);
      x.close("RESTARTFROMLIST.LIST");
    }
    x.close("VOUCHERTYPE");
  }
  x.close("COLLECTION");
  envelopeClose(x);
  return x.bytes();
}

}  // namespace tally_standin
