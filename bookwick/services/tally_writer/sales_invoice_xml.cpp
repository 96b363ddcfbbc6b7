#include "services/tally_writer/sales_invoice_xml.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/tally_writer/tally_import_xml.h"
#include "utils/fixed_decimal.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace tally_writer {
namespace xml_parts {
namespace {

QString yesNo(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }

bool blank(const std::optional<QString>& t) { return !t || t->trimmed().isEmpty(); }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool realDay(const QString& t) {
  if (t.size() != 8) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  const int y = t.left(4).toInt(), m = t.mid(4, 2).toInt(), d = t.mid(6, 2).toInt();
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  const int most = m == 2 && leapYear(y) ? 29 : days[m - 1];
  return d <= most;
}

// Written as "NaN" or "Infinity", Tally would refuse the voucher or read something else.
double finite(double figure) {
  if (!std::isfinite(figure))
    throw FormatError(QStringLiteral("An amount, quantity or rate of this voucher is not a number Tally can take."));
  return figure;
}

}  // namespace

void requireTallyDay(const QString& date) {
  if (!realDay(date))
    throw FormatError(QStringLiteral("The voucher date \"%1\" is not a day (YYYYMMDD).").arg(date.left(40)));
}

QString rateText(double rate) { return fixed_decimal::text(finite(rate), 2); }

QString amountText(double amount) {
  finite(amount);
  const QString text = fixed_decimal::text(amount, 2);
  // A negated zero (a debit of nothing) keeps its sign, as Tally's own exports write it.
  if (std::signbit(amount) && !text.startsWith(u'-')) return u'-' + text;
  return text;
}

QString quantityText(double quantity) {
  finite(quantity);
  if (quantity == std::round(quantity)) return fixed_decimal::text(quantity, 0);
  return fixed_decimal::text(quantity, 3);
}

std::optional<QString> tallyDate(const std::optional<QString>& text) {
  if (blank(text)) return std::nullopt;
  const QString t = text->trimmed();
  if (realDay(t)) return t;
  vlog::print(QStringLiteral("XML WARNING: \"") + *text + QStringLiteral("\" is not a YYYYMMDD date; not written."));
  return std::nullopt;
}

std::optional<QString> tallyTransactionType(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString key = text->simplified().toLower();
  if (key.isEmpty()) return std::nullopt;
  static const char* const types[] = {"Cheque",           "Cheque/DD",           "Cash",
                                      "e-Fund Transfer",  "Electronic Cheque",   "Electronic DD/PO",
                                      "Inter Bank Transfer", "Same Bank Transfer", "Others"};
  for (const char* t : types)
    if (key.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return QString::fromLatin1(t);
  vlog::print(QStringLiteral("XML WARNING: bank transaction type \"") + *text +
              QStringLiteral("\" is not one of Tally's types, so TRANSACTIONTYPE was not written."));
  return std::nullopt;
}

std::optional<QString> gstRegistrationEnum(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression markers(QStringLiteral("^(?:(?:\\x04|&#(?:0*4|[xX]0*4);)\\s*)+"));
  const QRegularExpressionMatch m = markers.match(t);
  if (!m.hasMatch()) return t;
  const QString rest = t.mid(m.capturedLength());
  if (rest.isEmpty() || rest.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0) return std::nullopt;
  return rest;
}

bool isOverseas(const QString& countryOfResidence) {
  const QString c = countryOfResidence.trimmed().toLower();
  return !(c.isEmpty() || c == QLatin1String("india") || c == QLatin1String("in") || c == QLatin1String("bharat"));
}

std::optional<QString> panFromGstin(const QString& gstin) {
  const QString g = gstin.trimmed();
  if (g.size() < 12) return std::nullopt;
  return g.mid(2, 10);
}

QString shortCompanyName(const QString& companyName) {
  const qsizetype at = companyName.indexOf(QStringLiteral(" ("));
  return (at > 0 ? companyName.left(at) : companyName).trimmed();
}

void writeOptional(XmlElement& parent, const QString& tag, const std::optional<QString>& text) {
  if (!blank(text)) parent.text(tag, text->trimmed());
}

void writeBillCreditPeriod(XmlElement& parent, const std::optional<qint64>& days) {
  if (!days || *days <= 0) return;
  const QString text = QString::number(*days) + QStringLiteral(" Days");
  parent.child(QStringLiteral("BILLCREDITPERIOD")).attr(QStringLiteral("P"), text).setText(text);
}

void writeBankAllocations(XmlElement& entry, const LedgerEntry& line, const QString& date,
                          const std::optional<QString>& partyLedgerName) {
  std::optional<QString> bankParty;
  if (partyLedgerName && *partyLedgerName != line.ledgerName) bankParty = partyLedgerName->trimmed();
  for (const BankAllocation& b : line.bankAllocations) {
    XmlElement& list = entry.child(QStringLiteral("BANKALLOCATIONS.LIST"));
    list.text(QStringLiteral("DATE"), date);
    writeOptional(list, QStringLiteral("INSTRUMENTDATE"), tallyDate(b.instrumentDate));
    writeOptional(list, QStringLiteral("TRANSACTIONTYPE"), tallyTransactionType(b.transactionType));
    writeOptional(list, QStringLiteral("PAYMENTFAVOURING"), b.favouring);
    writeOptional(list, QStringLiteral("TRANSFERMODE"), b.transferMode);
    writeOptional(list, QStringLiteral("INSTRUMENTNUMBER"), b.instrumentNumber);
    writeOptional(list, QStringLiteral("BANKPARTYNAME"), bankParty);
    list.text(QStringLiteral("AMOUNT"), amountText(line.isDebit ? -b.amount : b.amount));
  }
}

void writeIrnBlock(XmlElement& voucher, const std::optional<EInvoiceDetails>& e) {
  if (!e || !e->hasAny()) return;
  voucher.text(QStringLiteral("IRN"), e->irn.trimmed());
  writeOptional(voucher, QStringLiteral("IRNACKNO"), e->ackNo);
  writeOptional(voucher, QStringLiteral("IRNACKDATE"), e->ackDate);
  writeOptional(voucher, QStringLiteral("IRNQRCODE"), e->qrCode);
  voucher.text(QStringLiteral("IRNIRPSOURCE"), QStringLiteral("NIC1"));
  writeOptional(voucher, QStringLiteral("IRNACKUPDATEDATETIME"), e->ackDateTime);
  voucher.text(QStringLiteral("IRNJSONEXPORTED"), QStringLiteral("No"));
  voucher.text(QStringLiteral("IRNCANCELLED"), QStringLiteral("No"));
  voucher.child(QStringLiteral("VCHALTEREDBYTYPEID.LIST"))
      .attr(QStringLiteral("TYPE"), QStringLiteral("String"))
      .text(QStringLiteral("VCHALTEREDBYTYPEID"), QStringLiteral("eInvoice"));
}

void writeLedgerEntry(XmlElement& voucher, const LedgerEntry& line, const QString& date,
                      const std::optional<QString>& partyLedgerName) {
  XmlElement& e = voucher.child(QStringLiteral("LEDGERENTRIES.LIST"));
  const QString amount = amountText(line.isDebit ? -line.amount : line.amount);
  if (line.isGstTax) {
    e.text(QStringLiteral("APPROPRIATEFOR"), QStringLiteral("Not Applicable"));
    e.text(QStringLiteral("ROUNDTYPE"), QStringLiteral("Not Applicable"));
  }
  e.text(QStringLiteral("LEDGERNAME"), line.ledgerName);
  if (line.isGstTax) {
    e.text(QStringLiteral("METHODTYPE"), QStringLiteral("GST"));
    e.text(QStringLiteral("GSTCLASS"), QStringLiteral("Not Applicable"));
  }
  e.text(QStringLiteral("ISDEEMEDPOSITIVE"), yesNo(line.isDebit));
  if (line.isGstTax) {
    e.text(QStringLiteral("LEDGERFROMITEM"), QStringLiteral("No"));
    e.text(QStringLiteral("REMOVEZEROENTRIES"), QStringLiteral("Yes"));
  }
  if (line.isParty)
    e.text(QStringLiteral("ISPARTYLEDGER"), QStringLiteral("Yes"));
  else if (line.isGstTax)
    e.text(QStringLiteral("ISPARTYLEDGER"), QStringLiteral("No"));
  e.text(QStringLiteral("AMOUNT"), amount);
  if (line.isGstTax) e.text(QStringLiteral("VATEXPAMOUNT"), amount);
  writeBankAllocations(e, line, date, partyLedgerName);
  for (const BillAllocation& b : line.billAllocations) {
    XmlElement& bill = e.child(QStringLiteral("BILLALLOCATIONS.LIST"));
    bill.text(QStringLiteral("NAME"), b.name);
    writeBillCreditPeriod(bill, b.creditDays);
    bill.text(QStringLiteral("BILLTYPE"), b.billType);
    bill.text(QStringLiteral("AMOUNT"), amountText(line.isDebit ? -b.amount : b.amount));
  }
}

XmlElement& importVoucher(XmlElement& envelope, const QString& company, const QString& voucherType,
                          const QString& view) {
  envelope.child(QStringLiteral("HEADER")).text(QStringLiteral("TALLYREQUEST"), QStringLiteral("Import Data"));
  XmlElement& import = envelope.child(QStringLiteral("BODY")).child(QStringLiteral("IMPORTDATA"));
  XmlElement& desc = import.child(QStringLiteral("REQUESTDESC"));
  desc.text(QStringLiteral("REPORTNAME"), QStringLiteral("Vouchers"));
  desc.child(QStringLiteral("STATICVARIABLES")).text(QStringLiteral("SVCURRENTCOMPANY"), company);
  XmlElement& v = import.child(QStringLiteral("REQUESTDATA"))
                      .child(QStringLiteral("TALLYMESSAGE"))
                      .attr(QStringLiteral("xmlns:UDF"), QStringLiteral("TallyUDF"))
                      .child(QStringLiteral("VOUCHER"));
  v.attr(QStringLiteral("VCHTYPE"), voucherType)
      .attr(QStringLiteral("ACTION"), QStringLiteral("Create"))
      .attr(QStringLiteral("OBJVIEW"), view);
  return v;
}

}  // namespace xml_parts
}  // namespace tally_writer

namespace tally_writer {
namespace {

using namespace xml_parts;

QString yes(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

bool set(const std::optional<QString>& t) { return t && !t->trimmed().isEmpty(); }

std::optional<QString> firstOf(std::initializer_list<std::optional<QString>> texts) {
  for (const auto& t : texts)
    if (set(t)) return t->trimmed();
  return std::nullopt;
}

void stringList(XmlElement& parent, const QString& itemTag, const QStringList& lines, const QString& listTag) {
  QStringList kept;
  for (const QString& l : lines)
    if (!l.trimmed().isEmpty()) kept << l.trimmed();
  if (kept.isEmpty()) return;
  XmlElement& list = parent.child(listTag);
  list.attr(QStringLiteral("TYPE"), QStringLiteral("String"));
  for (const QString& l : kept) list.text(itemTag, l);
}

void writeIfNotEmpty(XmlElement& parent, const QString& tag, const std::optional<QString>& text) {
  if (text && !text->isEmpty()) parent.text(tag, *text);
}

void writePartyBlock(XmlElement& v, const PartyDetails& p) {
  writeIfNotEmpty(v, QStringLiteral("BASICBUYERNAME"), p.buyerName);
  if (!p.buyerAddress.isEmpty()) {
    XmlElement& list = v.child(QStringLiteral("BASICBUYERADDRESS.LIST"));
    for (const QString& l : p.buyerAddress) list.text(QStringLiteral("BASICBUYERADDRESS"), l);
  }
  writeIfNotEmpty(v, QStringLiteral("CONSIGNEENAME"), p.consigneeName);
  if (!p.consigneeAddress.isEmpty()) {
    XmlElement& list = v.child(QStringLiteral("CONSIGNEEADDRESS.LIST"));
    for (const QString& l : p.consigneeAddress) list.text(QStringLiteral("CONSIGNEEADDRESS"), l);
  }
  writeIfNotEmpty(v, QStringLiteral("CONSIGNEESTATENAME"), p.consigneeState);
  writeIfNotEmpty(v, QStringLiteral("CONSIGNEECOUNTRYNAME"), p.consigneeCountry);
  writeIfNotEmpty(v, QStringLiteral("CONSIGNEEGSTIN"), p.consigneeGstin);
  if (p.placeOfSupply && !p.placeOfSupply->isEmpty()) {
    v.text(QStringLiteral("PLACEOFSUPPLY"), *p.placeOfSupply);
    v.text(QStringLiteral("STATENAME"), *p.placeOfSupply);
  }
  writeIfNotEmpty(v, QStringLiteral("COUNTRYOFRESIDENCE"), p.countryOfResidence);
  if (!isOverseas(p.countryOfResidence))
    if (const auto type = gstRegistrationEnum(p.gstRegistrationType)) v.text(QStringLiteral("GSTREGISTRATIONTYPE"), *type);
  v.text(QStringLiteral("VATDEALERTYPE"), QStringLiteral("Regular"));
}

void writeCompanyGstIdentity(XmlElement& v, const SalesVoucherPayload& s) {
  const QString gstin = s.companyGstin.value_or(QString()).trimmed();
  const QString registration = set(s.companyState) ? s.companyState->trimmed() + QStringLiteral(" Registration") : QString();
  if (!gstin.isEmpty()) {
    v.child(QStringLiteral("GSTREGISTRATION"))
        .attr(QStringLiteral("TAXTYPE"), QStringLiteral("GST"))
        .attr(QStringLiteral("TAXREGISTRATION"), gstin)
        .setText(registration.isEmpty() ? QStringLiteral("GST Registration") : registration);
    v.text(QStringLiteral("CMPGSTIN"), gstin);
  } else {
    vlog::print(QStringLiteral(
        "XML WARNING: company GSTIN is blank, so GSTREGISTRATION and CMPGSTIN were not written. Tally will file "
        "this voucher as GST-uncertain and leave it out of the return."));
  }
  writeOptional(v, QStringLiteral("CMPGSTSTATE"), s.companyState);
  v.text(QStringLiteral("CMPGSTREGISTRATIONTYPE"), QStringLiteral("Regular"));
  v.text(QStringLiteral("VCHSTATUSTAXADJUSTMENT"), QStringLiteral("Default"));
  v.text(QStringLiteral("VCHSTATUSVOUCHERTYPE"), s.voucherTypeName);
  writeOptional(v, QStringLiteral("VCHSTATUSTAXUNIT"),
                registration.isEmpty() ? std::nullopt : std::optional<QString>(registration));
}

void writeEwayHeaderFields(XmlElement& v, const SalesVoucherPayload& s) {
  const EwayBillDetails& e = *s.eway;
  const auto partyField = [&](std::optional<QString> PartyDetails::*m) {
    return s.party ? (*s.party).*m : std::nullopt;
  };
  const std::optional<QString> party = s.partyLedgerName;
  writeOptional(v, QStringLiteral("PARTYMAILINGNAME"), firstOf({partyField(&PartyDetails::buyerName), party}));
  writeOptional(v, QStringLiteral("PARTYPINCODE"), e.consigneePincode);
  writeOptional(v, QStringLiteral("BILLTOPLACE"), e.consigneePlace);
  writeOptional(v, QStringLiteral("DISPATCHFROMNAME"), shortCompanyName(s.companyName));
  writeOptional(v, QStringLiteral("DISPATCHFROMSTATENAME"), e.shippedFromState);
  writeOptional(v, QStringLiteral("DISPATCHFROMPINCODE"), e.consignorPincode);
  writeOptional(v, QStringLiteral("DISPATCHFROMPLACE"), e.consignorPlace);
  writeOptional(v, QStringLiteral("SHIPTOPLACE"), e.consigneePlace);
  writeOptional(v, QStringLiteral("CONSIGNEEMAILINGNAME"),
                firstOf({partyField(&PartyDetails::consigneeName), partyField(&PartyDetails::buyerName), party}));
  writeOptional(v, QStringLiteral("CONSIGNEEPINCODE"), e.consigneePincode);
  writeOptional(v, QStringLiteral("BASICBASEPARTYNAME"), party);
  const auto buyerGstin = firstOf({partyField(&PartyDetails::buyerGstin), s.partyGstin});
  const auto consigneeGstin =
      firstOf({partyField(&PartyDetails::consigneeGstin), partyField(&PartyDetails::buyerGstin), s.partyGstin});
  writeOptional(v, QStringLiteral("BUYERPINNUMBER"), buyerGstin ? panFromGstin(*buyerGstin) : std::nullopt);
  writeOptional(v, QStringLiteral("CONSIGNEEPINNUMBER"), consigneeGstin ? panFromGstin(*consigneeGstin) : std::nullopt);
}

void writeDispatchBlock(XmlElement& v, const DispatchDetails& d) {
  const auto whenSet = [&](const QString& tag, const std::optional<QString>& t) {
    if (t && !t->isEmpty()) v.text(tag, *t);
  };
  whenSet(QStringLiteral("BASICSHIPDELIVERYNOTE"), d.deliveryNoteNo);
  whenSet(QStringLiteral("BASICSHIPDOCUMENTNO"), d.dispatchDocNo);
  whenSet(QStringLiteral("BASICSHIPPEDBY"), d.dispatchedThrough);
  if (d.destination && !d.destination->isEmpty()) {
    v.text(QStringLiteral("BASICDESTINATION"), *d.destination);
    v.text(QStringLiteral("BASICFINALDESTINATION"), *d.destination);
  }
  QStringList terms;
  for (const auto* t : {&d.dispatchedThrough, &d.carrierName, &d.destination})
    if (*t) terms << **t;
  stringList(v, QStringLiteral("BASICORDERTERMS"), terms, QStringLiteral("BASICORDERTERMS.LIST"));
  whenSet(QStringLiteral("BASICSHIPCARRIERNAME"), d.carrierName);
  whenSet(QStringLiteral("BASICSHIPPINGBILLNO"), d.billOfLadingNo);
  const std::optional<QString> lrDate = tallyDate(d.lrDate);
  if (d.billOfLadingDate && !d.billOfLadingDate->isEmpty()) {
    v.text(QStringLiteral("BASICSHIPPINGBILLDATE"), *d.billOfLadingDate);
    if (!lrDate) v.text(QStringLiteral("BILLOFLADINGDATE"), *d.billOfLadingDate);
  }
  writeOptional(v, QStringLiteral("BILLOFLADINGNO"), d.lrNo);
  writeOptional(v, QStringLiteral("BILLOFLADINGDATE"), lrDate);
  whenSet(QStringLiteral("BASICSHIPVESSELNO"), d.motorVehicleNo);
}

void writeEwayBillBlock(XmlElement& v, const EwayBillDetails& e) {
  XmlElement& b = v.child(QStringLiteral("EWAYBILLDETAILS.LIST"));
  stringList(b, QStringLiteral("CONSIGNORADDRESS"), e.consignorAddress, QStringLiteral("CONSIGNORADDRESS.LIST"));
  stringList(b, QStringLiteral("CONSIGNEEADDRESS"), e.consigneeAddress, QStringLiteral("CONSIGNEEADDRESS.LIST"));
  writeOptional(b, QStringLiteral("BILLDATE"), e.billDate);
  writeOptional(b, QStringLiteral("DOCUMENTTYPE"), e.documentType);
  writeOptional(b, QStringLiteral("CONSIGNEEPINCODE"), e.consigneePincode);
  writeOptional(b, QStringLiteral("BILLNUMBER"), e.billNumber);
  writeOptional(b, QStringLiteral("SUBTYPE"), e.subType);
  writeOptional(b, QStringLiteral("CONSIGNORPLACE"), e.consignorPlace);
  writeOptional(b, QStringLiteral("CONSIGNORPINCODE"), e.consignorPincode);
  writeOptional(b, QStringLiteral("CONSIGNEEPLACE"), e.consigneePlace);
  writeOptional(b, QStringLiteral("SHIPPEDFROMSTATE"), e.shippedFromState);
  writeOptional(b, QStringLiteral("SHIPPEDTOSTATE"), e.shippedToState);
  for (const char* tag : {"ISCANCELLED", "IGNOREGSTINVALIDATION", "ISCANCELPENDING", "IGNOREGENERATIONVALIDATION",
                          "ISEXPORTEDFORGENERATION", "INTRASTATEAPPLICABILITY"})
    b.text(QString::fromLatin1(tag), QStringLiteral("No"));
  if (e.hasTransportDetails()) {
    XmlElement& t = b.child(QStringLiteral("TRANSPORTDETAILS.LIST"));
    const bool partB = set(e.transportMode) || set(e.vehicleNumber) || set(e.vehicleType);
    const QString vehicleType = set(e.vehicleType)     ? e.vehicleType->trimmed()
                                : set(e.vehicleNumber) ? QStringLiteral("R - Regular")
                                                       : QStringLiteral("Not Applicable");
    writeOptional(t, QStringLiteral("DOCUMENTDATE"), e.transportDocDate);
    writeOptional(t, QStringLiteral("TRANSPORTERID"), e.transporterId);
    writeOptional(t, QStringLiteral("TRANSPORTMODE"), e.transportMode);
    writeOptional(t, QStringLiteral("VEHICLENUMBER"), e.vehicleNumber);
    t.text(QStringLiteral("OLDVEHICLETYPE"), vehicleType);
    if (partB) t.text(QStringLiteral("VEHICLETYPE"), vehicleType);
    t.text(QStringLiteral("IGNOREVEHICLENOVALIDATION"), QStringLiteral("No"));
    t.text(QStringLiteral("ISTRANSIDPENDING"), QStringLiteral("No"));
    t.text(QStringLiteral("ISTRANSIDUPDATED"), yes(set(e.transporterId)));
    t.text(QStringLiteral("IGNORETRANSIDVALIDATION"), QStringLiteral("No"));
    t.text(QStringLiteral("ISEXPORTEDFORTRANSPORTERID"), QStringLiteral("No"));
    t.text(QStringLiteral("ISPARTBPENDING"), QStringLiteral("No"));
    t.text(QStringLiteral("ISPARTBUPDATED"), yes(partB));
    t.text(QStringLiteral("IGNOREPARTBVALIDATION"), QStringLiteral("No"));
    t.text(QStringLiteral("ISEXPORTEDFORPARTB"), QStringLiteral("No"));
    writeOptional(t, QStringLiteral("DISTANCE"), e.distance);
  }
  b.child(QStringLiteral("EXTENSIONDETAILS.LIST"));
  b.child(QStringLiteral("MULTIVEHICLEDETAILS.LIST"));
  b.child(QStringLiteral("STATEWISETHRESHOLD.LIST"));
}

void writeStockLine(XmlElement& v, const InventoryItem& item, bool outward) {
  XmlElement& l = v.child(QStringLiteral("ALLINVENTORYENTRIES.LIST"));
  const QString deemed = yes(!outward);
  const QString amount = amountText(outward ? item.amount : -item.amount);
  l.text(QStringLiteral("STOCKITEMNAME"), item.stockItemName);
  l.text(QStringLiteral("ISDEEMEDPOSITIVE"), deemed);
  if (item.hsn && !item.hsn->isEmpty()) l.text(QStringLiteral("GSTHSNNAME"), *item.hsn);
  l.text(QStringLiteral("RATE"), rateText(item.rate) + u'/' + item.unit);
  l.text(QStringLiteral("AMOUNT"), amount);
  QString qty = quantityText(item.quantity) + u' ' + item.unit;
  if (item.alternateQty) qty += QStringLiteral(" = ") + *item.alternateQty + u' ' + item.alternateUnit.value_or(QString());
  l.text(QStringLiteral("ACTUALQTY"), qty);
  l.text(QStringLiteral("BILLEDQTY"), qty);
  if (item.batchAllocations.empty()) {
    const QString plain = quantityText(item.quantity) + u' ' + item.unit;
    l.child(QStringLiteral("BATCHALLOCATIONS.LIST"))
        .text(QStringLiteral("GODOWNNAME"), item.godownName)
        .text(QStringLiteral("BATCHNAME"), QStringLiteral("Primary Batch"))
        .text(QStringLiteral("AMOUNT"), amount)
        .text(QStringLiteral("ACTUALQTY"), plain)
        .text(QStringLiteral("BILLEDQTY"), plain);
  } else {
    for (const InventoryBatchAllocation& row : item.batchAllocations) {
      const LedgerMovementDecimal rowAmount(row.amount);
      QString rowQty = row.quantity + u' ' + item.unit;
      if (row.alternateQty) rowQty += QStringLiteral(" = ") + *row.alternateQty + u' ' + item.alternateUnit.value_or(QString());
      l.child(QStringLiteral("BATCHALLOCATIONS.LIST"))
          .text(QStringLiteral("GODOWNNAME"), row.godownName)
          .text(QStringLiteral("BATCHNAME"), row.batchName)
          .text(QStringLiteral("AMOUNT"), (outward ? rowAmount : -rowAmount).rounded(2).toString())
          .text(QStringLiteral("ACTUALQTY"), rowQty)
          .text(QStringLiteral("BILLEDQTY"), rowQty);
    }
  }
  l.child(QStringLiteral("ACCOUNTINGALLOCATIONS.LIST"))
      .text(QStringLiteral("LEDGERNAME"), item.ledgerName)
      .text(QStringLiteral("ISDEEMEDPOSITIVE"), deemed)
      .text(QStringLiteral("AMOUNT"), amount);
}

}  // namespace

QString buildSalesEnvelope(const SalesVoucherPayload& s) {
  requireTallyDay(s.date);
  for (const InventoryItem& item : s.items) item.validateBatchAllocations();
  const bool ewayOn = s.eway && s.eway->hasAny();
  if (ewayOn && s.companyGstin.value_or(QString()).trimmed().isEmpty())
    vlog::print(QStringLiteral("E-WAY XML WARNING: company GSTIN is blank, so GSTREGISTRATION and CMPGSTIN were not written."));

  XmlElement envelope(QStringLiteral("ENVELOPE"));
  XmlElement& v = importVoucher(envelope, s.companyName, s.voucherTypeName, QStringLiteral("Invoice Voucher View"));

  if (ewayOn) {
    const QStringList& address =
        s.party && !s.party->buyerAddress.isEmpty() ? s.party->buyerAddress : s.eway->consigneeAddress;
    stringList(v, QStringLiteral("ADDRESS"), address, QStringLiteral("ADDRESS.LIST"));
    stringList(v, QStringLiteral("DISPATCHFROMADDRESS"), s.eway->consignorAddress,
               QStringLiteral("DISPATCHFROMADDRESS.LIST"));
  }
  v.text(QStringLiteral("DATE"), s.date);
  if (ewayOn) v.text(QStringLiteral("VCHSTATUSDATE"), s.date);
  v.text(QStringLiteral("EFFECTIVEDATE"), s.date);
  v.text(QStringLiteral("VOUCHERTYPENAME"), s.voucherTypeName);
  if (set(s.voucherNumber)) v.text(QStringLiteral("VOUCHERNUMBER"), *s.voucherNumber);
  v.text(QStringLiteral("PARTYNAME"), s.partyLedgerName);
  v.text(QStringLiteral("PARTYLEDGERNAME"), s.partyLedgerName);
  if (s.partyGstin && !s.partyGstin->isEmpty()) v.text(QStringLiteral("PARTYGSTIN"), *s.partyGstin);
  if (s.party) writePartyBlock(v, *s.party);
  writeCompanyGstIdentity(v, s);
  if (ewayOn) writeEwayHeaderFields(v, s);
  if (s.dispatch) writeDispatchBlock(v, *s.dispatch);
  v.text(QStringLiteral("PERSISTEDVIEW"), QStringLiteral("Invoice Voucher View"));
  if (s.reference && !s.reference->isEmpty()) v.text(QStringLiteral("REFERENCE"), *s.reference);
  writeOptional(v, QStringLiteral("REFERENCEDATE"), tallyDate(s.referenceDate));
  if (const auto narration = s.narrationForTally(); narration && !narration->isEmpty())
    v.text(QStringLiteral("NARRATION"), *narration);
  writeIrnBlock(v, s.eInvoice);
  v.text(QStringLiteral("ISINVOICE"), QStringLiteral("Yes"));
  v.text(QStringLiteral("VCHENTRYMODE"), s.items.empty() ? QStringLiteral("Accounting Invoice") : QStringLiteral("Item Invoice"));
  if (ewayOn) {
    v.text(QStringLiteral("ISEWAYBILLAPPLICABLE"), QStringLiteral("Yes"));
    v.text(QStringLiteral("VCHGSTSTATUSISINCLUDED"), QStringLiteral("Yes"));
    v.text(QStringLiteral("VCHGSTSTATUSISUNCERTAIN"), QStringLiteral("No"));
    v.text(QStringLiteral("VCHGSTSTATUSISEXCLUDED"), QStringLiteral("No"));
    v.text(QStringLiteral("VCHGSTSTATUSISAPPLICABLE"), QStringLiteral("Yes"));
    v.text(QStringLiteral("OVRDNEWAYBILLAPPLICABILITY"), QStringLiteral("No"));
    v.text(QStringLiteral("ISDELIVERYSAMEASCONSIGNEE"), QStringLiteral("No"));
    v.text(QStringLiteral("ISDISPATCHSAMEASCONSIGNOR"), QStringLiteral("No"));
    writeEwayBillBlock(v, *s.eway);
  }
  v.text(QStringLiteral("REMOTEID"), s.remoteId);
  if (s.items.empty()) v.child(QStringLiteral("ALLINVENTORYENTRIES.LIST"));
  for (const InventoryItem& item : s.items) writeStockLine(v, item, s.isOutward);
  const std::optional<QString> party =
      s.partyLedgerName.isEmpty() ? std::nullopt : std::optional<QString>(s.partyLedgerName);
  for (const LedgerEntry& line : s.ledgerEntries) writeLedgerEntry(v, line, s.date, party);
  return envelope.document();
}

}  // namespace tally_writer
