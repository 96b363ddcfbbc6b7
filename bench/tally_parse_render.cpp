/*
 * Turns the in-memory records of sample_books into Tally-style XML, one returned string per call.
 * Each public writer opens the same envelope with head, loops over one vector of the books, writes
 * an element per record and closes with tail, so an empty vector still gives a complete envelope
 * with an empty COLLECTION. The small helpers append to a string the caller passes by reference,
 * so output order is simply call order and no state survives between calls. Element text goes
 * through tag, which escapes it, while surrounding list elements are appended as raw literals that
 * must be opened and closed by hand in matching pairs.
 */
#include "bench/tally_parse_render.h"

namespace tally_render {

namespace sb = sample_books;

namespace {

// Appends s with the four characters replaced that would end or corrupt element text or a
// double-quoted attribute. It works on bytes, so multi-byte text and control characters such as
// \x04 pass through unchanged. Apostrophes are left alone, which holds only while attributes are
// delimited by double quotes, as they are throughout. Text must be escaped exactly once: a second
// pass would turn &amp; into &amp;amp;.
void esc(std::string& out, const std::string& s) {
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// Writes one element on its own line. The value is escaped but the name is not, so name has to be
// a valid element name already. An empty value still produces an element with no content; callers
// that want it left out test for empty first.
void tag(std::string& out, const char* name, const std::string& value) {
  out += '<';
  out += name;
  out += '>';
  esc(out, value);
  out += "</";
  out += name;
  out += ">\n";
}

void yesNo(std::string& out, const char* name, bool v) { tag(out, name, v ? "Yes" : "No"); }

// Amount without digit grouping, used for voucher figures. Opening balances, opening values and
// credit limits go through groupedAmount instead, so a reader of this output meets both forms.
std::string plainAmount(sb::Paise p) { return sb::rupees(p); }

// The leading space is part of the text: a quantity of 10 in Nos is rendered as " 10 Nos". Readers
// have to trim before parsing the number.
std::string qty(sb::Milli q, const std::string& unit) { return " " + sb::quantityText(q) + " " + unit; }

// Joins amount and unit with a slash and, unlike qty, puts no space in front: 250.00 per Nos
// becomes "250.00/Nos".
std::string rate(sb::Paise r, const std::string& unit) { return sb::rupees(r) + "/" + unit; }

// Each entry gets an outer element whose name ends in .LIST and, inside it, one element per value.
// The description sits between backticks within the quoted attribute and is repeated on every
// value. An entry without values still writes its outer element, while an empty list writes
// nothing.
void udfs(std::string& out, const std::vector<sb::Udf>& list) {
  for (const sb::Udf& u : list) {
    out += "<UDF:" + u.tag + ".LIST DESC=\"`";
    esc(out, u.desc);
    out += "`\" ISLIST=\"YES\" TYPE=\"String\" INDEX=\"" + std::to_string(u.index) + "\">\n";
    for (const std::string& v : u.values) {
      out += "<UDF:" + u.tag + " DESC=\"`";
      esc(out, u.desc);
      out += "`\">";
      esc(out, v);
      out += "</UDF:" + u.tag + ">\n";
    }
    out += "</UDF:" + u.tag + ".LIST>\n";
  }
}

// Opens ENVELOPE, BODY, DATA and COLLECTION and leaves them open. Every call needs one matching
// tail on the same string, after the last record.
void head(std::string& out) {
  out +=
      "<ENVELOPE>\n<HEADER>\n<VERSION>1</VERSION>\n<STATUS>1</STATUS>\n</HEADER>\n<BODY>\n<DESC>\n</DESC>\n<DATA>\n"
      "<COLLECTION>\n";
}

// Closes in reverse order exactly the elements head left open. Changing the nesting in one of the
// two means changing the other.
void tail(std::string& out) { out += "</COLLECTION>\n</DATA>\n</BODY>\n</ENVELOPE>\n"; }

void names(std::string& out, const std::vector<std::string>& aliases) {
  // No aliases means no LANGUAGENAME.LIST at all, rather than an empty list.
  if (aliases.empty()) return;
  out += "<LANGUAGENAME.LIST>\n<NAME.LIST TYPE=\"String\">\n";
  for (const auto& a : aliases) tag(out, "NAME", a);
  out += "</NAME.LIST>\n<LANGUAGEID> 1033</LANGUAGEID>\n</LANGUAGENAME.LIST>\n";
}

// Tally writes a top-level parent as a blank mark followed by "Primary".
void parentTag(std::string& out, const std::string& parent) {
  // The mark is written here as a ready-made character reference, so it must bypass tag: esc would
  // turn its ampersand into &amp; and the reference would become plain text. A named parent is
  // ordinary data and does go through tag.
  if (parent.empty())
    out += "<PARENT>&#4; Primary</PARENT>\n";
  else
    tag(out, "PARENT", parent);
}

}  // namespace

// Formats an amount with Indian digit grouping: the last three digits form one group and those
// before them go in pairs. If rupees gives 1234567.89, the result is 12,34,567.89. Relies on
// rupees returning text that contains a point.
std::string groupedAmount(sb::Paise amount) {
  const bool neg = amount < 0;
  // The sign is taken off before grouping and put back at the end, because the loop counts
  // characters. Left in place, the minus of -123 would count as a fourth digit and give "-,123".
  std::string whole = sb::rupees(neg ? -amount : amount);
  const std::size_t point = whole.find('.');
  std::string digits = whole.substr(0, point);
  std::string grouped;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    grouped += digits[static_cast<std::size_t>(i)];
    // Number of digits still to come after this one. A comma follows when that is 3, 5, 7 and so
    // on. With 1234567 it falls after the 2 (5 left) and after the 4 (3 left); the left > 0 test
    // keeps one from trailing the last digit.
    const int left = n - 1 - i;
    if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) grouped += ',';
  }
  // The part from the point onward is copied as it is, so the fraction is never grouped.
  return (neg ? "-" : "") + grouped + whole.substr(point);
}

// Renders the vouchers in the half-open range from..to, so calls for 0..100 and 100..200 neither
// overlap nor skip one. A range reaching past the end is cut short, and one starting past the end
// gives an envelope without vouchers. from must not exceed to, since the size computed for the
// reservation is an unsigned difference.
std::string voucherBatch(const sb::Books& books, std::size_t from, std::size_t to) {
  std::string out;
  // Reserves 4096 bytes per requested voucher to limit reallocation while appending; 50 vouchers
  // reserve 204800 bytes. It is an estimate and not a limit, as the string still grows when
  // vouchers are larger. It counts the requested range, before the loop cuts it to the vouchers
  // that exist.
  out.reserve((to - from) * 4096);
  head(out);
  for (std::size_t i = from; i < to && i < books.vouchers.size(); ++i) {
    const sb::Voucher& v = books.vouchers[i];
    out += "<VOUCHER REMOTEID=\"" + v.guid + "\" VCHTYPE=\"";
    esc(out, v.voucherType);
    out += "\" ACTION=\"Create\" OBJVIEW=\"" + v.persistedView + "\">\n";
    tag(out, "DATE", v.date);
    tag(out, "EFFECTIVEDATE", v.effectiveDate);
    tag(out, "GUID", v.guid);
    tag(out, "VOUCHERTYPENAME", v.voucherType);
    tag(out, "VOUCHERNUMBER", v.voucherNumber);
    // Optional fields are left out when empty, so for these a missing element stands for an empty
    // string. Fields written without such a test, like VOUCHERNUMBER, appear even when blank.
    if (!v.partyLedgerName.empty()) tag(out, "PARTYLEDGERNAME", v.partyLedgerName);
    if (!v.partyGstin.empty()) tag(out, "PARTYGSTIN", v.partyGstin);
    if (!v.narration.empty()) tag(out, "NARRATION", v.narration);
    if (!v.reference.empty()) tag(out, "REFERENCE", v.reference);
    // These two ids carry a leading space inside the element, whereas the voucher keys below do
    // not. A number parser has to accept both.
    tag(out, "MASTERID", " " + std::to_string(v.masterId));
    tag(out, "ALTERID", " " + std::to_string(v.alterId));
    tag(out, "VOUCHERKEY", std::to_string(v.voucherKey));
    tag(out, "VOUCHERRETAINKEY", std::to_string(v.voucherRetainKey));
    tag(out, "PERSISTEDVIEW", v.persistedView);
    tag(out, "VOUCHERNUMBERSERIES", v.voucherNumberSeries);
    yesNo(out, "ISDELETED", v.isDeleted);
    yesNo(out, "ISCANCELLED", v.isCancelled);
    yesNo(out, "ISINVOICE", v.isInvoice);
    yesNo(out, "ISOPTIONAL", v.isOptional);
    yesNo(out, "ISDEEMEDPOSITIVE", v.isDeemedPositive);
    yesNo(out, "HASDISCOUNTS", v.hasDiscounts);
    if (!v.gstRegistrationType.empty()) tag(out, "GSTREGISTRATIONTYPE", v.gstRegistrationType);
    if (!v.placeOfSupply.empty()) tag(out, "PLACEOFSUPPLY", v.placeOfSupply);
    if (!v.stateName.empty()) tag(out, "STATENAME", v.stateName);
    if (!v.countryOfResidence.empty()) tag(out, "COUNTRYOFRESIDENCE", v.countryOfResidence);
    if (!v.partyPincode.empty()) tag(out, "PARTYPINCODE", v.partyPincode);
    // The consignee mailing name alone decides about the whole consignee and dispatch block. With
    // it set, all ten elements appear, blank ones included; with it empty, none do, even if the
    // other fields hold data.
    if (!v.consigneeMailingName.empty()) {
      tag(out, "CONSIGNEEMAILINGNAME", v.consigneeMailingName);
      tag(out, "CONSIGNEEPINCODE", v.consigneePincode);
      tag(out, "CONSIGNEEGSTIN", v.consigneeGstin);
      tag(out, "CONSIGNEESTATENAME", v.consigneeStateName);
      tag(out, "DISPATCHFROMNAME", v.dispatchFromName);
      tag(out, "DISPATCHFROMPINCODE", v.dispatchFromPincode);
      tag(out, "DISPATCHFROMPLACE", v.dispatchFromPlace);
      tag(out, "DISPATCHFROMSTATENAME", v.dispatchFromStateName);
      yesNo(out, "ISDELIVERYSAMEASCONSIGNEE", v.isDeliverySameAsConsignee);
      yesNo(out, "ISDISPATCHSAMEASCONSIGNOR", v.isDispatchSameAsConsignor);
    }
    yesNo(out, "ISEWAYBILLAPPLICABLE", v.isEwayBillApplicable);
    // ISCANCELLED occurs both here and directly under the voucher, so a reader must tell them
    // apart by the enclosing element and not by tag name alone. The same goes for AMOUNT and
    // ISDEEMEDPOSITIVE in the entries further down.
    for (const sb::EwayBill& e : v.ewayBills) {
      out += "<EWAYBILLDETAILS.LIST>\n";
      tag(out, "BILLNUMBER", e.billNumber);
      tag(out, "BILLDATE", e.billDate);
      yesNo(out, "ISCANCELLED", e.isCancelled);
      tag(out, "CONSIGNORGSTIN", e.consignorGstin);
      tag(out, "CONSIGNORPINCODE", e.consignorPincode);
      tag(out, "CONSIGNEEPLACE", e.consigneePlace);
      out += "</EWAYBILLDETAILS.LIST>\n";
    }
    for (const sb::LedgerLine& l : v.ledgerLines) {
      out += "<ALLLEDGERENTRIES.LIST>\n";
      tag(out, "LEDGERNAME", l.ledgerName);
      yesNo(out, "ISDEEMEDPOSITIVE", l.isDeemedPositive);
      yesNo(out, "ISPARTYLEDGER", l.isPartyLedger);
      // The sign is written as stored; ISDEEMEDPOSITIVE comes from its own field and is not
      // derived from the amount.
      tag(out, "AMOUNT", plainAmount(l.amount));
      for (const sb::BillRef& b : l.bills) {
        out += "<BILLALLOCATIONS.LIST>\n";
        tag(out, "NAME", b.name);
        tag(out, "BILLTYPE", b.billType);
        if (!b.billDate.empty()) tag(out, "BILLDATE", b.billDate);
        if (!b.creditPeriod.empty()) tag(out, "BILLCREDITPERIOD", b.creditPeriod);
        tag(out, "AMOUNT", plainAmount(b.amount));
        out += "</BILLALLOCATIONS.LIST>\n";
      }
      // Bank details are optional on a ledger line, and this test must come before the
      // dereferences below. When present, all three fields are written, even blank ones.
      if (l.bank) {
        out += "<BANKALLOCATIONS.LIST>\n";
        tag(out, "INSTRUMENTNUMBER", l.bank->instrumentNumber);
        tag(out, "INSTRUMENTDATE", l.bank->instrumentDate);
        tag(out, "TRANSACTIONTYPE", l.bank->transactionType);
        out += "</BANKALLOCATIONS.LIST>\n";
      }
      udfs(out, l.udfs);
      out += "</ALLLEDGERENTRIES.LIST>\n";
    }
    for (const sb::StockLine& s : v.stockLines) {
      out += "<ALLINVENTORYENTRIES.LIST>\n";
      tag(out, "STOCKITEMNAME", s.itemName);
      yesNo(out, "ISDEEMEDPOSITIVE", s.isDeemedPositive);
      tag(out, "RATE", rate(s.rate, s.unit));
      // Zero means no discount and leaves the element out. A nonzero value is written whatever its
      // sign.
      if (s.discount) tag(out, "DISCOUNT", plainAmount(s.discount));
      tag(out, "AMOUNT", plainAmount(s.amount));
      std::string actual = qty(s.actualQty, s.unit);
      // A second unit extends the same text instead of getting its own element: 10 Nos with an
      // alternate quantity of 2 Box reads " 10 Nos = 2 Box". The billed quantity below never has
      // this second half.
      if (!s.altUnit.empty()) actual += " = " + sb::quantityText(s.altQty) + " " + s.altUnit;
      tag(out, "ACTUALQTY", actual);
      tag(out, "BILLEDQTY", qty(s.billedQty, s.unit));
      if (!s.hsnCode.empty()) tag(out, "GSTHSNNAME", s.hsnCode);
      if (!s.hsnDescription.empty()) tag(out, "GSTHSNDESCRIPTION", s.hsnDescription);
      // Batch quantities and rates are printed in the unit of the enclosing stock line, so they
      // must be held in that unit.
      for (const sb::BatchLine& b : s.batches) {
        out += "<BATCHALLOCATIONS.LIST>\n";
        tag(out, "GODOWNNAME", b.godownName);
        tag(out, "BATCHNAME", b.batchName);
        if (!b.destinationGodownName.empty()) tag(out, "DESTINATIONGODOWNNAME", b.destinationGodownName);
        tag(out, "AMOUNT", plainAmount(b.amount));
        tag(out, "ACTUALQTY", qty(b.actualQty, s.unit));
        tag(out, "BILLEDQTY", qty(b.billedQty, s.unit));
        if (b.rate) tag(out, "BATCHRATE", rate(b.rate, s.unit));
        if (!b.mfgDate.empty()) tag(out, "MFGDATE", b.mfgDate);
        if (!b.expiryDate.empty()) tag(out, "EXPIRYDATE", b.expiryDate);
        if (!b.trackingNumber.empty()) tag(out, "TRACKINGNUMBER", b.trackingNumber);
        if (!b.orderNo.empty()) tag(out, "ORDERNO", b.orderNo);
        if (!b.orderDueDate.empty()) tag(out, "ORDERDUEDATE", b.orderDueDate);
        udfs(out, b.udfs);
        out += "</BATCHALLOCATIONS.LIST>\n";
      }
      // The stock line's full amount is repeated under one accounting ledger, with no splitting. A
      // reader that adds up every AMOUNT inside the entry would therefore count it more than once.
      if (!s.accountingLedger.empty()) {
        out += "<ACCOUNTINGALLOCATIONS.LIST>\n";
        tag(out, "LEDGERNAME", s.accountingLedger);
        tag(out, "AMOUNT", plainAmount(s.amount));
        out += "</ACCOUNTINGALLOCATIONS.LIST>\n";
      }
      udfs(out, s.udfs);
      out += "</ALLINVENTORYENTRIES.LIST>\n";
    }
    udfs(out, v.udfs);
    out += "</VOUCHER>\n";
  }
  tail(out);
  return out;
}

// Writes the account groups in vector order; nothing is sorted, and the parent is referred to by
// name only. A group whose parent is empty comes out under the Primary mark.
std::string groups(const sb::Books& books) {
  std::string out;
  head(out);
  for (const sb::Group& g : books.groups) {
    out += "<GROUP NAME=\"";
    esc(out, g.name);
    out += "\" RESERVEDNAME=\"";
    esc(out, g.reservedName);
    out += "\">\n";
    tag(out, "GUID", g.guid);
    parentTag(out, g.parent);
    tag(out, "ALTERID", " " + std::to_string(g.alterId));
    yesNo(out, "ISBILLWISEON", g.isBillwiseOn);
    yesNo(out, "ISADDABLE", g.isAddable);
    yesNo(out, "ISSUBLEDGER", g.isSubledger);
    yesNo(out, "ISREVENUE", g.isRevenue);
    yesNo(out, "AFFECTSGROSSPROFIT", g.affectsGrossProfit);
    yesNo(out, "ISDEEMEDPOSITIVE", g.isDeemedPositive);
    tag(out, "SORTPOSITION", " " + std::to_string(g.sortPosition));
    names(out, g.aliases);
    udfs(out, g.udfs);
    out += "</GROUP>\n";
  }
  tail(out);
  return out;
}

// Writes each ledger with its flat fields first, then the repeating lists, then the user-defined
// fields. Contacts, addresses, registrations and opening bills each produce one block per entry,
// so an empty vector adds nothing.
std::string ledgers(const sb::Books& books) {
  std::string out;
  head(out);
  for (const sb::Ledger& l : books.ledgers) {
    out += "<LEDGER NAME=\"";
    esc(out, l.name);
    out += "\" RESERVEDNAME=\"\">\n";
    tag(out, "GUID", l.guid);
    parentTag(out, l.parent);
    tag(out, "ALTERID", " " + std::to_string(l.alterId));
    tag(out, "CURRENCYNAME", l.currencyName);
    if (!l.email.empty()) tag(out, "EMAIL", l.email);
    if (!l.incomeTaxNumber.empty()) tag(out, "INCOMETAXNUMBER", l.incomeTaxNumber);
    if (!l.partyGstin.empty()) tag(out, "PARTYGSTIN", l.partyGstin);
    if (!l.priorStateName.empty()) tag(out, "PRIORSTATENAME", l.priorStateName);
    if (!l.countryOfResidence.empty()) tag(out, "COUNTRYOFRESIDENCE", l.countryOfResidence);
    if (!l.narration.empty()) tag(out, "NARRATION", l.narration);
    tag(out, "OPENINGBALANCE", groupedAmount(l.openingBalance));
    // A zero limit is left out, while the opening balance above is written even at zero.
    if (l.creditLimit) tag(out, "CREDITLIMIT", groupedAmount(l.creditLimit));
    yesNo(out, "ISBILLWISEON", l.isBillwiseOn);
    yesNo(out, "ISCOSTCENTRESON", l.isCostCentresOn);
    yesNo(out, "ISINTERESTON", l.isInterestOn);
    yesNo(out, "AFFECTSSTOCK", l.affectsStock);
    yesNo(out, "ISGSTAPPLICABLE", l.isGstApplicable);
    yesNo(out, "ISCREDITDAYSCHKON", l.isCreditDaysChkOn);
    if (!l.taxType.empty()) tag(out, "TAXTYPE", l.taxType);
    // An empty duty head is replaced by a marker text starting with the control character 4. Here
    // it passes through tag as a raw byte, unlike in parentTag, which writes a character
    // reference; a reader must recognise both spellings.
    tag(out, "GSTDUTYHEAD", l.gstDutyHead.empty() ? "\x04 Not Applicable" : l.gstDutyHead);
    if (!l.gstType.empty()) tag(out, "GSTTYPE", l.gstType);
    if (!l.gstNatureOfSupply.empty()) tag(out, "GSTNATUREOFSUPPLY", l.gstNatureOfSupply);
    if (!l.billCreditPeriod.empty()) tag(out, "BILLCREDITPERIOD", l.billCreditPeriod);
    if (!l.ifscCode.empty()) tag(out, "IFSCODE", l.ifscCode);
    if (!l.swiftCode.empty()) tag(out, "SWIFTCODE", l.swiftCode);
    if (!l.bankAccountHolderName.empty()) tag(out, "BANKACCHOLDERNAME", l.bankAccountHolderName);
    if (!l.ledgerMobile.empty()) tag(out, "LEDGERMOBILE", l.ledgerMobile);
    if (!l.ledgerContact.empty()) tag(out, "LEDGERCONTACT", l.ledgerContact);
    tag(out, "SORTPOSITION", " " + std::to_string(l.sortPosition));
    names(out, l.aliases);
    for (const sb::Contact& c : l.contacts) {
      out += "<CONTACTDETAILS.LIST>\n";
      tag(out, "NAME", c.name);
      tag(out, "PHONENUMBER", c.phoneNumber);
      tag(out, "COUNTRYISDCODE", c.countryIsdCode);
      yesNo(out, "ISDEFAULTWHATSAPPNUM", c.isDefaultWhatsappNum);
      out += "</CONTACTDETAILS.LIST>\n";
    }
    // The address lines sit in a nested list that is opened and closed even when there are none.
    // The other fields of the entry follow outside that inner list.
    for (const sb::MailingDetail& m : l.mailingDetails) {
      out += "<LEDMAILINGDETAILS.LIST>\n<ADDRESS.LIST TYPE=\"String\">\n";
      for (const auto& a : m.addressLines) tag(out, "ADDRESS", a);
      out += "</ADDRESS.LIST>\n";
      tag(out, "APPLICABLEFROM", m.applicableFrom);
      tag(out, "PINCODE", m.pincode);
      tag(out, "MAILINGNAME", m.mailingName);
      tag(out, "STATE", m.state);
      tag(out, "COUNTRY", m.country);
      out += "</LEDMAILINGDETAILS.LIST>\n";
    }
    // Only the GSTIN may be missing from a registration; the date, type and place of supply are
    // written even when blank.
    for (const sb::GstRegistration& g : l.gstRegistrations) {
      out += "<LEDGSTREGDETAILS.LIST>\n";
      tag(out, "APPLICABLEFROM", g.applicableFrom);
      tag(out, "GSTREGISTRATIONTYPE", g.registrationType);
      tag(out, "PLACEOFSUPPLY", g.placeOfSupply);
      if (!g.gstin.empty()) tag(out, "GSTIN", g.gstin);
      out += "</LEDGSTREGDETAILS.LIST>\n";
    }
    // Uses the same element name as the bill allocations inside vouchers but carries
    // OPENINGBALANCE in grouped form, not a plain AMOUNT.
    for (const sb::OpeningBill& b : l.openingBills) {
      out += "<BILLALLOCATIONS.LIST>\n";
      tag(out, "NAME", b.name);
      tag(out, "BILLDATE", b.billDate);
      tag(out, "OPENINGBALANCE", groupedAmount(b.openingBalance));
      if (!b.creditPeriod.empty()) tag(out, "BILLCREDITPERIOD", b.creditPeriod);
      out += "</BILLALLOCATIONS.LIST>\n";
    }
    udfs(out, l.udfs);
    out += "</LEDGER>\n";
  }
  tail(out);
  return out;
}

// Writes each stock item with its dated histories (HSN, GST, MRP) as repeated blocks in the order
// stored. Quantities and rates, including those of the opening batches, are printed in the item's
// base unit. The parent goes through tag and not parentTag, so an empty one gives an empty element
// rather than the Primary mark.
std::string stockItems(const sb::Books& books) {
  std::string out;
  head(out);
  for (const sb::StockItem& it : books.stockItems) {
    out += "<STOCKITEM NAME=\"";
    esc(out, it.name);
    out += "\" RESERVEDNAME=\"\">\n";
    tag(out, "GUID", it.guid);
    tag(out, "PARENT", it.parent);
    if (!it.category.empty()) tag(out, "CATEGORY", it.category);
    tag(out, "DESCRIPTION", it.description);
    tag(out, "ALTERID", " " + std::to_string(it.alterId));
    tag(out, "BASEUNITS", it.baseUnits);
    tag(out, "ADDITIONALUNITS", it.additionalUnits);
    // Denominator and conversion are tested separately, so a zero in one leaves out only that
    // element.
    if (it.denominator) tag(out, "DENOMINATOR", " " + sb::quantityText(it.denominator));
    if (it.conversion) tag(out, "CONVERSION", " " + sb::quantityText(it.conversion));
    // The control mark is put before the stored value unconditionally, unlike the duty head of a
    // ledger, where it appears only in the fallback text. The state names below are treated the
    // same way, so an empty one leaves the mark and a space.
    tag(out, "GSTAPPLICABLE", "\x04 " + it.gstApplicable);
    tag(out, "GSTTYPEOFSUPPLY", it.gstTypeOfSupply);
    tag(out, "COSTINGMETHOD", it.costingMethod);
    tag(out, "VALUATIONMETHOD", it.valuationMethod);
    yesNo(out, "ISBATCHWISEON", it.isBatchwiseOn);
    yesNo(out, "ISPERISHABLEON", it.isPerishableOn);
    tag(out, "OPENINGBALANCE", qty(it.openingQty, it.baseUnits));
    // The value is negated on output: a stored value of 1500.00 is written as -1,500.00. The
    // opening quantity and rate keep their sign, so a reader needs to flip only the value to get
    // the stored figure back.
    tag(out, "OPENINGVALUE", groupedAmount(-it.openingValue));
    tag(out, "OPENINGRATE", rate(it.costRate, it.baseUnits));
    if (!it.mailingNames.empty()) {
      out += "<MAILINGNAME.LIST TYPE=\"String\">\n";
      for (const auto& m : it.mailingNames) tag(out, "MAILINGNAME", m);
      out += "</MAILINGNAME.LIST>\n";
    }
    for (const sb::HsnEntry& h : it.hsnHistory) {
      out += "<HSNDETAILS.LIST>\n";
      tag(out, "APPLICABLEFROM", h.applicableFrom);
      tag(out, "HSNCODE", h.hsnCode);
      tag(out, "HSN", h.description);
      tag(out, "SRCOFHSNDETAILS", h.source);
      out += "</HSNDETAILS.LIST>\n";
    }
    for (const sb::GstEntry& g : it.gstHistory) {
      out += "<GSTDETAILS.LIST>\n";
      tag(out, "APPLICABLEFROM", g.applicableFrom);
      tag(out, "TAXABILITY", g.taxability);
      yesNo(out, "ISREVERSECHARGEAPPLICABLE", g.isReverseChargeApplicable);
      // Each GST entry has exactly one state block, and all its rates go inside it, one
      // RATEDETAILS.LIST per duty head entry. Without rates the block holds only the state name.
      out += "<STATEWISEDETAILS.LIST>\n";
      tag(out, "STATENAME", "\x04 " + g.stateName);
      for (const sb::GstRate& r : g.rates) {
        out += "<RATEDETAILS.LIST>\n";
        tag(out, "GSTRATEDUTYHEAD", r.dutyHead);
        tag(out, "GSTRATEVALUATIONTYPE", r.valuationType);
        tag(out, "GSTRATE",
            " " + std::to_string(r.rateBp / 100) + (r.rateBp % 100 ? "." + std::to_string(r.rateBp % 100) : ""));
        out += "</RATEDETAILS.LIST>\n";
      }
      out += "</STATEWISEDETAILS.LIST>\n</GSTDETAILS.LIST>\n";
    }
    for (const sb::MrpEntry& m : it.mrpHistory) {
      out += "<MRPDETAILS.LIST>\n";
      tag(out, "FROMDATE", m.fromDate);
      out += "<MRPRATEDETAILS.LIST>\n";
      tag(out, "STATENAME", "\x04 " + m.stateName);
      tag(out, "MRPRATE", rate(m.mrp, it.baseUnits));
      out += "</MRPRATEDETAILS.LIST>\n</MRPDETAILS.LIST>\n";
    }
    for (const sb::OpeningBatch& b : it.openingBatches) {
      out += "<BATCHALLOCATIONS.LIST>\n";
      tag(out, "GODOWNNAME", b.godownName);
      tag(out, "BATCHNAME", b.batchName);
      if (!b.mfdOn.empty()) tag(out, "MFDON", b.mfdOn);
      tag(out, "OPENINGBALANCE", qty(b.quantity, it.baseUnits));
      // Negated like the item's own opening value, so that the batch figures and the item total
      // share one sign convention.
      tag(out, "OPENINGVALUE", groupedAmount(-b.value));
      tag(out, "OPENINGRATE", rate(b.rate, it.baseUnits));
      out += "</BATCHALLOCATIONS.LIST>\n";
    }
    udfs(out, it.udfs);
    out += "</STOCKITEM>\n";
  }
  tail(out);
  return out;
}

// Writes the units of measure. Simple and compound units share one element type, and the
// ISSIMPLEUNIT flag tells a reader whether the compound fields follow.
std::string units(const sb::Books& books) {
  std::string out;
  head(out);
  for (const sb::Unit& u : books.units) {
    out += "<UNIT NAME=\"";
    esc(out, u.name);
    out += "\">\n";
    tag(out, "GUID", u.guid);
    tag(out, "ORIGINALNAME", u.formalName);
    tag(out, "ALTERID", " " + std::to_string(u.alterId));
    yesNo(out, "ISSIMPLEUNIT", u.isSimpleUnit);
    tag(out, "DECIMALPLACES", " " + std::to_string(u.decimalPlaces));
    // Only a compound unit is defined through two others and a factor, so a simple unit leaves
    // these three out, even if the record has values in them.
    if (!u.isSimpleUnit) {
      tag(out, "BASEUNITS", u.baseUnits);
      tag(out, "ADDITIONALUNITS", u.additionalUnits);
      tag(out, "CONVERSION", " " + sb::quantityText(u.conversion));
    }
    // An empty reporting unit becomes the same marked "Not Applicable" text as a ledger's empty
    // duty head, so the element is present either way.
    tag(out, "GSTREPUOM", u.gstRepUom.empty() ? "\x04 Not Applicable" : u.gstRepUom);
    for (const sb::UqcEntry& q : u.uqcHistory) {
      out += "<REPORTINGUQCDETAILS.LIST>\n";
      tag(out, "APPLICABLEFROM", q.applicableFrom);
      tag(out, "REPORTINGUQCNAME", q.reportingUqc);
      out += "</REPORTINGUQCDETAILS.LIST>\n";
    }
    out += "</UNIT>\n";
  }
  tail(out);
  return out;
}

// Writes the storage locations as flat records. Nesting is expressed only through the parent's
// name, with the Primary mark for a location that has none.
std::string godowns(const sb::Books& books) {
  std::string out;
  head(out);
  for (const sb::Godown& g : books.godowns) {
    out += "<GODOWN NAME=\"";
    esc(out, g.name);
    out += "\">\n";
    tag(out, "GUID", g.guid);
    parentTag(out, g.parent);
    tag(out, "ALTERID", " " + std::to_string(g.alterId));
    yesNo(out, "HASNOSPACE", g.hasNoSpace);
    yesNo(out, "HASNOSTOCK", g.hasNoStock);
    yesNo(out, "ISEXTERNAL", g.isExternal);
    yesNo(out, "ISINTERNAL", g.isInternal);
    out += "</GODOWN>\n";
  }
  tail(out);
  return out;
}

// Writes the voucher types, including the dated prefix, suffix and restart lists that go with
// their numbering.
std::string voucherTypes(const sb::Books& books) {
  std::string out;
  head(out);
  for (const sb::VoucherType& t : books.voucherTypes) {
    out += "<VOUCHERTYPE NAME=\"";
    esc(out, t.name);
    out += "\" RESERVEDNAME=\"";
    esc(out, t.reservedName);
    out += "\">\n";
    tag(out, "GUID", t.guid);
    // A type without a parent names itself as parent, not Primary as groups do. Code that walks up
    // the parent chain has to stop when name and parent are equal, or it would loop forever.
    tag(out, "PARENT", t.parent.empty() ? t.name : t.parent);
    tag(out, "ALTERID", " " + std::to_string(t.alterId));
    tag(out, "MASTERID", " " + std::to_string(t.masterId));
    tag(out, "NUMBERINGMETHOD", t.numberingMethod);
    yesNo(out, "ISDEEMEDPOSITIVE", t.isDeemedPositive);
    yesNo(out, "AFFECTSSTOCK", t.affectsStock);
    yesNo(out, "ISOPTIONAL", t.isOptional);
    yesNo(out, "ISACTIVE", t.isActive);
    yesNo(out, "PREVENTDUPLICATES", t.preventDuplicates);
    yesNo(out, "ISTAXINVOICE", t.isTaxInvoice);
    yesNo(out, "PRINTAFTERSAVE", t.printAfterSave);
    // Shared by the three dated lists, which differ only in the wrapper's name and the element
    // holding the value. It appends to out through the reference capture, so each call must come
    // where its block belongs. The wrapper is written once per entry, not once around the whole
    // list.
    const auto list = [&](const char* name, const char* field, const std::vector<sb::DatedName>& entries) {
      for (const sb::DatedName& e : entries) {
        out += std::string("<") + name + ">\n";
        tag(out, "DATE", e.date);
        tag(out, field, e.name);
        out += std::string("</") + name + ">\n";
      }
    };
    list("PREFIXLIST.LIST", "NAME", t.prefixes);
    list("SUFFIXLIST.LIST", "NAME", t.suffixes);
    // Restart entries reuse the same date and name record, but the name is written as RESTARTFROM
    // rather than NAME.
    list("RESTARTFROMLIST.LIST", "RESTARTFROM", t.restarts);
    out += "</VOUCHERTYPE>\n";
  }
  tail(out);
  return out;
}

}  // namespace tally_render
