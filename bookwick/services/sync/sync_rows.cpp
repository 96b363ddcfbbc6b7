#include "services/sync/sync_rows.h"

#include <algorithm>

namespace {

using fields::Context;

Json cleaned(const OptText& t) { return fields::value(SyncRows::cleanValue(t)); }
Json cleaned(const QString& t) { return fields::value(SyncRows::cleanValue(OptText(t))); }

const QString kVouchers = QStringLiteral("vouchers");
const QDate kUnknownDate(1900, 1, 1);

// Replaces the entry in hand only by a later known date; an unknown date in hand counts as 1 January 1900.
template <class T, class DateOf>
std::optional<T> latestOf(const QList<T>& list, DateOf dateOf) {
  if (list.isEmpty()) return std::nullopt;
  std::optional<T> best;
  QDate bestDate;
  for (const T& e : list) {
    if (SyncRows::hasBadMonth(dateOf(e))) continue;
    const std::optional<QDate> d = SyncRows::parseTallyDate(dateOf(e));
    if (!best) {
      best = e;
      bestDate = d.value_or(kUnknownDate);
      continue;
    }
    if (d && *d > bestDate) {
      best = e;
      bestDate = *d;
    }
  }
  return best;
}

bool isAny(const QString& stateName) {
  const OptText c = SyncRows::cleanValue(OptText(stateName));
  return c && c->toLower() == QStringLiteral("any");
}

Json rate(const std::optional<double>& r) { return r ? Json(*r) : Json(nullptr); }

}  // namespace

OptText SyncRows::cleanValue(const OptText& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  QString s = *text;
  s.remove(QChar(0x0004));
  s.remove(QStringLiteral("&#4;"));
  qsizetype from = 0, to = s.size();
  const auto blank = [](QChar ch) { return ch.isSpace() || ch == QChar(0xFEFF); };
  while (from < to && blank(s[from])) ++from;
  while (to > from && blank(s[to - 1])) --to;
  return s.mid(from, to - from);
}

bool SyncRows::hasBadMonth(const OptText& text) {
  if (!text || text->size() != 8) return false;
  for (QChar ch : *text)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  const int month = text->mid(4, 2).toInt();
  return month < 1 || month > 12;
}

std::optional<QDate> SyncRows::parseTallyDate(const OptText& text) {
  if (!text || text->size() != 8) return std::nullopt;
  for (QChar ch : *text)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
  const int year = text->left(4).toInt(), month = text->mid(4, 2).toInt(), day = text->mid(6, 2).toInt();
  if (month < 1 || month > 12) return std::nullopt;
  return QDate(year, month, 1).addDays(day - 1);
}

// ---- vouchers ----------------------------------------------------------------

const fields::Table<Voucher>& SyncRows::voucherColumns() {
  using Rec = Voucher;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("voucher_guid", r.voucherGuid),
      VELMORA_FIELD("master_id", r.masterId),
      VELMORA_FIELD("alter_id", r.alterId),
      VELMORA_FIELD("voucher_key", r.voucherKey),
      VELMORA_FIELD("voucher_retain_key", r.voucherRetainKey),
      VELMORA_FIELD("date", r.date),
      VELMORA_FIELD("effective_date", r.effectiveDate),
      VELMORA_FIELD("voucher_type", r.voucherType),
      VELMORA_FIELD("voucher_type_guid", nullptr),
      VELMORA_FIELD("voucher_number", r.voucherNumber),
      VELMORA_FIELD("voucher_number_series", r.voucherNumberSeries),
      VELMORA_FIELD("persisted_view", r.persistedView),
      VELMORA_FIELD("party_ledger_name", r.partyLedgerName),
      VELMORA_FIELD("party_ledger_guid", nullptr),
      VELMORA_FIELD("party_gstin", r.partyGstin),
      VELMORA_FIELD("party_pincode", r.partyPincode),
      VELMORA_FIELD("consignee_ledger_name", r.consigneeLedgerName),
      VELMORA_FIELD("consignee_pincode", r.consigneePincode),
      VELMORA_FIELD("consignee_gstin", r.consigneeGstin),
      VELMORA_FIELD("consignee_state_name", r.consigneeStateName),
      VELMORA_FIELD("consignee_place", r.consigneePlace),
      VELMORA_FIELD("dispatch_from_name", r.dispatchFromName),
      VELMORA_FIELD("dispatch_from_pincode", r.dispatchFromPincode),
      VELMORA_FIELD("dispatch_from_place", r.dispatchFromPlace),
      VELMORA_FIELD("dispatch_from_state_name", r.dispatchFromStateName),
      VELMORA_FIELD("consignor_gstin", r.consignorGstin),
      VELMORA_FIELD("is_delivery_same_consignee", r.isDeliverySameConsignee),
      VELMORA_FIELD("is_dispatch_same_consignor", r.isDispatchSameConsignor),
      VELMORA_FIELD("is_eway_bill_applicable", r.isEwayBillApplicable),
      VELMORA_FIELD("capture_version", qint64(3)),
      VELMORA_FIELD("amount", r.amount),
      VELMORA_FIELD("total_amount", r.totalAmount),
      VELMORA_FIELD("discount", r.discount),
      VELMORA_FIELD("gst_registration_type", r.gstRegistrationType),
      VELMORA_FIELD("place_of_supply", r.placeOfSupply),
      VELMORA_FIELD("state_name", r.stateName),
      VELMORA_FIELD("country_of_residence", r.countryOfResidence),
      VELMORA_FIELD("e_way_bill_no", r.eWayBillNo),
      VELMORA_FIELD("e_way_bill_date", r.eWayBillDate),
      VELMORA_FIELD("narration", r.narration),
      VELMORA_FIELD("reference", r.reference),
      VELMORA_FIELD("is_deleted", r.isDeleted),
      VELMORA_FIELD("is_cancelled", r.isCancelled),
      VELMORA_FIELD("is_invoice", r.isInvoice),
      VELMORA_FIELD("is_optional", r.isOptional),
      VELMORA_FIELD("has_discounts", r.hasDiscounts),
      VELMORA_FIELD("is_deemed_positive", r.isDeemedPositive),
      VELMORA_FIELD("updated_at", c.time()),
  };
  return t;
}

const fields::Table<LedgerEntry>& SyncRows::voucherLedgerEntryColumns() {
  using Rec = LedgerEntry;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("voucher_guid", c.parent()),
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("ledger_name", r.ledgerName),
      VELMORA_FIELD("ledger_guid", nullptr),
      VELMORA_FIELD("amount", r.amount),
      VELMORA_FIELD("is_party_ledger", r.isPartyLedger),
      VELMORA_FIELD("is_deemed_positive", r.isDeemedPositive),
      VELMORA_FIELD("bill_name", r.billName),
      VELMORA_FIELD("bill_amount", r.billAmount),
      VELMORA_FIELD("bill_date", r.billDate),
      VELMORA_FIELD("bill_type", r.billType),
      VELMORA_FIELD("instrument_number", r.instrumentNumber),
      VELMORA_FIELD("instrument_date", r.instrumentDate),
      VELMORA_FIELD("transaction_type", r.transactionType),
      VELMORA_FIELD("cost_center_name", r.costCenterName),
      VELMORA_FIELD("cost_center_amount", r.costCenterAmount),
  };
  return t;
}

const fields::Table<BillAllocation>& SyncRows::voucherBillAllocationColumns() {
  using Rec = BillAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("voucher_guid", c.parent()),
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("ledger_guid", nullptr),
      VELMORA_FIELD("ledger_name", c.name()),
      VELMORA_FIELD("bill_name", r.billName),
      VELMORA_FIELD("bill_type", r.billType),
      VELMORA_FIELD("amount", r.billAmount),
      VELMORA_FIELD("bill_date", r.billDate),
      VELMORA_FIELD("bill_credit_period", r.billCreditPeriod),
  };
  return t;
}

const fields::Table<InventoryEntry>& SyncRows::voucherInventoryEntryColumns() {
  using Rec = InventoryEntry;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("voucher_guid", c.parent()),
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("stock_item_name", r.stockItemName),
      VELMORA_FIELD("stock_item_guid", nullptr),
      VELMORA_FIELD("rate", r.rate),
      VELMORA_FIELD("amount", r.amount),
      VELMORA_FIELD("actual_qty", r.actualQty),
      VELMORA_FIELD("billed_qty", r.billedQty),
      VELMORA_FIELD("discount", r.discount),
      VELMORA_FIELD("discount_percent", r.discountPercent),
      VELMORA_FIELD("gst_rate", r.gstRate),
      VELMORA_FIELD("cgst_amount", r.cgstAmount),
      VELMORA_FIELD("sgst_amount", r.sgstAmount),
      VELMORA_FIELD("igst_amount", r.igstAmount),
      VELMORA_FIELD("cess_amount", r.cessAmount),
      VELMORA_FIELD("hsn_code", r.hsnCode),
      VELMORA_FIELD("hsn_description", r.hsnDescription),
      VELMORA_FIELD("unit", r.unit),
      VELMORA_FIELD("alternate_unit", r.alternateUnit),
      VELMORA_FIELD("tracking_number", r.trackingNumber),
      VELMORA_FIELD("order_number", r.orderNumber),
      VELMORA_FIELD("indent_number", r.indentNumber),
      VELMORA_FIELD("is_deemed_positive", r.isDeemedPositive),
  };
  return t;
}

const fields::Table<BatchAllocation>& SyncRows::voucherBatchAllocationColumns() {
  using Rec = BatchAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("voucher_guid", c.parent()),
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("godown_name", r.godownName),
      VELMORA_FIELD("godown_guid", nullptr),
      VELMORA_FIELD("stock_item_name", c.name()),
      VELMORA_FIELD("stock_item_guid", nullptr),
      VELMORA_FIELD("batch_name", r.batchName),
      VELMORA_FIELD("amount", r.amount),
      VELMORA_FIELD("actual_qty", r.actualQty),
      VELMORA_FIELD("billed_qty", r.billedQty),
      VELMORA_FIELD("batch_id", r.batchId),
      VELMORA_FIELD("tracking_number", r.trackingNumber),
      VELMORA_FIELD("mfg_date", r.mfgDate),
      VELMORA_FIELD("expiry_date", r.expiryDate),
      VELMORA_FIELD("batch_rate", r.batchRate),
      VELMORA_FIELD("destination_godown_name", r.destinationGodownName),
      VELMORA_FIELD("destination_godown_guid", nullptr),
      VELMORA_FIELD("order_number", r.orderNumber),
      VELMORA_FIELD("order_due_date", r.orderDueDate),
      VELMORA_FIELD("is_deemed_positive", r.isDeemedPositive),
  };
  return t;
}

const fields::Table<UdfValue>& SyncRows::udfValueColumns() {
  using Rec = UdfValue;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("parent_table", r.parentTable),
      VELMORA_FIELD("parent_guid", c.parent()),
      VELMORA_FIELD("udf_name", r.udfName),
      VELMORA_FIELD("udf_value", r.udfValue),
      VELMORA_FIELD("udf_index", r.udfIndex),
      VELMORA_FIELD("value_seq", r.valueSeq),
  };
  return t;
}

void SyncRows::appendVoucher(const Voucher& v, const QString& companyGuid, VoucherRows& out) {
  const QString stamp = localTimestampNow();
  Context ctx{&companyGuid, &v.voucherGuid, nullptr, &stamp};
  fields::appendRow(out.vouchers, v, voucherColumns(), ctx);
  for (const LedgerEntry& e : v.ledgerEntries) {
    fields::appendRow(out.ledgerEntries, e, voucherLedgerEntryColumns(), ctx);
    Context billCtx{&companyGuid, &v.voucherGuid, &e.ledgerName, &stamp};
    for (const BillAllocation& b : e.billAllocations)
      if (!b.billName.isEmpty() || (b.billType && !b.billType->isEmpty()))
        fields::appendRow(out.billAllocations, b, voucherBillAllocationColumns(), billCtx);
  }
  for (const InventoryEntry& e : v.inventoryEntries) {
    fields::appendRow(out.inventoryEntries, e, voucherInventoryEntryColumns(), ctx);
    Context batchCtx{&companyGuid, &v.voucherGuid, &e.stockItemName, &stamp};
    for (const BatchAllocation& b : e.batchAllocations)
      fields::appendRow(out.batchAllocations, b, voucherBatchAllocationColumns(), batchCtx);
  }
  for (const UdfValue& u : v.udfValues) fields::appendRow(out.udfValues, u, udfValueColumns(), ctx);
}

Json SyncRows::voucherPayload(const Voucher& v, const QString& companyGuid) {
  VoucherRows rows;
  appendVoucher(v, companyGuid, rows);
  return Json{{"voucher", rows.vouchers.at(0)},
              {"ledger_entries", std::move(rows.ledgerEntries)},
              {"inventory_entries", std::move(rows.inventoryEntries)},
              {"batch_allocations", std::move(rows.batchAllocations)},
              {"bill_allocations", std::move(rows.billAllocations)},
              {"udf_values", std::move(rows.udfValues)}};
}

// ---- ledgers -----------------------------------------------------------------

std::optional<double> SyncRows::latestClosing(const QList<ClosingBalance>& closings) {
  if (closings.isEmpty()) return std::nullopt;
  // Texts compare by character code; of two equal dates the earlier in the list stays.
  const ClosingBalance* best = &closings.front();
  for (const ClosingBalance& c : closings)
    if (QString::compare(c.date, best->date, Qt::CaseSensitive) > 0) best = &c;
  return best->amount;
}

const fields::Table<Ledger>& SyncRows::ledgerColumns() {
  using Rec = Ledger;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("ledger_guid", r.guid),
      VELMORA_FIELD("name", r.name),
      VELMORA_FIELD("alter_id", r.alterId),
      VELMORA_FIELD("parent", cleaned(r.parent)),
      VELMORA_FIELD("parent_guid", nullptr),
      VELMORA_FIELD("narration", r.narration),
      VELMORA_FIELD("description", r.description),
      VELMORA_FIELD("currency_name", r.currencyName),
      VELMORA_FIELD("email", r.email),
      VELMORA_FIELD("website", r.website),
      VELMORA_FIELD("income_tax_number", r.incomeTaxNumber),
      VELMORA_FIELD("party_gstin", r.partyGstin),
      VELMORA_FIELD("prior_state_name", r.priorStateName),
      VELMORA_FIELD("country_of_residence", r.countryOfResidence),
      VELMORA_FIELD("opening_balance", r.openingBalance),
      VELMORA_FIELD("closing_balance", latestClosing(r.closingBalances) ? Json(*latestClosing(r.closingBalances))
                                                                         : Json(0)),
      VELMORA_FIELD("credit_limit", r.creditLimit),
      VELMORA_FIELD("is_billwise_on", r.isBillwiseOn),
      VELMORA_FIELD("is_cost_centres_on", r.isCostCentresOn),
      VELMORA_FIELD("is_interest_on", r.isInterestOn),
      VELMORA_FIELD("is_deleted", r.isDeleted),
      VELMORA_FIELD("is_cost_tracking_on", r.isCostTrackingOn),
      VELMORA_FIELD("is_credit_days_chk_on", r.isCreditDaysChkOn),
      VELMORA_FIELD("affects_stock", r.affectsStock),
      VELMORA_FIELD("is_gst_applicable", r.isGstApplicable),
      VELMORA_FIELD("is_tds_applicable", r.isTdsApplicable),
      VELMORA_FIELD("is_tcs_applicable", r.isTcsApplicable),
      VELMORA_FIELD("tax_classification_name", cleaned(r.taxClassificationName)),
      VELMORA_FIELD("tax_type", r.taxType),
      VELMORA_FIELD("gst_duty_head", cleaned(r.gstDutyHead)),
      VELMORA_FIELD("gst_type", cleaned(r.gstType)),
      VELMORA_FIELD("gst_nature_of_supply", cleaned(r.gstNatureOfSupply)),
      VELMORA_FIELD("bill_credit_period", r.billCreditPeriod),
      VELMORA_FIELD("ifsc_code", r.ifscCode),
      VELMORA_FIELD("swift_code", r.swiftCode),
      VELMORA_FIELD("bank_account_holder_name", r.bankAccountHolderName),
      VELMORA_FIELD("ledger_phone", r.ledgerPhone),
      VELMORA_FIELD("ledger_mobile", r.ledgerMobile),
      VELMORA_FIELD("ledger_contact", r.ledgerContact),
      VELMORA_FIELD("ledger_country_isd_code", r.ledgerCountryIsdCode),
      VELMORA_FIELD("sort_position", r.sortPosition),
      VELMORA_FIELD("mailing_name", r.mailingName),
      VELMORA_FIELD("mailing_state", r.mailingState),
      VELMORA_FIELD("mailing_pincode", r.mailingPincode),
      VELMORA_FIELD("mailing_country", r.mailingCountry),
      VELMORA_FIELD("mailing_address", r.mailingAddress),
      VELMORA_FIELD("gst_registration_type", r.gstRegistrationType),
      VELMORA_FIELD("gst_applicable_from", r.gstApplicableFrom),
      VELMORA_FIELD("gst_place_of_supply", r.gstPlaceOfSupply),
      VELMORA_FIELD("gstin", r.gstin),
      VELMORA_FIELD("language_names", r.languageNames),
      VELMORA_FIELD("updated_at", c.time()),
  };
  return t;
}

namespace {

const fields::Table<ContactDetail>& ledgerContactColumns() {
  using Rec = ContactDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("ledger_guid", c.parent()),         VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("name", r.name),                    VELMORA_FIELD("phone_number", r.phoneNumber),
      VELMORA_FIELD("country_isd_code", r.countryIsdCode), VELMORA_FIELD("is_default_whatsapp_num", r.isDefaultWhatsappNum),
  };
  return t;
}

const fields::Table<BillAllocation>& ledgerBillColumns() {
  using Rec = BillAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("ledger_guid", c.parent()),     VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("bill_name", r.billName),       VELMORA_FIELD("opening_amount", r.billAmount),
      VELMORA_FIELD("bill_date", r.billDate),
  };
  return t;
}

const fields::Table<MailingDetail>& ledgerMailingColumns() {
  using Rec = MailingDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("ledger_guid", c.parent()),
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("applicable_from", r.applicableFrom),
      VELMORA_FIELD("mailing_name", r.mailingName),
      VELMORA_FIELD("state", r.state),
      VELMORA_FIELD("country", r.country),
      VELMORA_FIELD("pincode", r.pincode),
      VELMORA_FIELD("address", r.address),
  };
  return t;
}

const fields::Table<GSTRegistrationDetail>& ledgerGstColumns() {
  using Rec = GSTRegistrationDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("ledger_guid", c.parent()),
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("applicable_from", r.applicableFrom),
      VELMORA_FIELD("gst_registration_type", r.gstRegistrationType),
      VELMORA_FIELD("place_of_supply", r.placeOfSupply),
      VELMORA_FIELD("gstin", r.gstin),
      VELMORA_FIELD("transporter_id", r.transporterId),
      VELMORA_FIELD("is_oth_territory_assessee", r.isOthTerritoryAssessee),
      VELMORA_FIELD("consider_purchase_for_export", r.considerPurchaseForExport),
      VELMORA_FIELD("is_transporter", r.isTransporter),
  };
  return t;
}

}  // namespace

void SyncRows::appendLedger(const Ledger& l, const QString& companyGuid, LedgerRows& out) {
  const QString stamp = localTimestampNow();
  const Context ctx{&companyGuid, &l.guid, nullptr, &stamp};
  fields::appendRow(out.ledgers, l, ledgerColumns(), ctx);
  for (const ContactDetail& x : l.contacts) fields::appendRow(out.contacts, x, ledgerContactColumns(), ctx);
  for (const BillAllocation& x : l.billAllocations) fields::appendRow(out.billAllocations, x, ledgerBillColumns(), ctx);
  for (const MailingDetail& x : l.mailingDetails) fields::appendRow(out.mailingDetails, x, ledgerMailingColumns(), ctx);
  for (const GSTRegistrationDetail& x : l.gstRegistrations)
    fields::appendRow(out.gstRegistrations, x, ledgerGstColumns(), ctx);
}

Json SyncRows::ledgerRow(const Ledger& l, const QString& companyGuid) {
  const QString stamp = localTimestampNow();
  return fields::toMap(l, ledgerColumns(), Context{&companyGuid, &l.guid, nullptr, &stamp});
}

// ---- stock items -------------------------------------------------------------

SyncRows::GstRates SyncRows::gstRates(const StatewiseGSTDetail& state) {
  static const std::array<QString, 5> heads = {QStringLiteral("CGST"), QStringLiteral("SGST/UTGST"),
                                               QStringLiteral("IGST"), QStringLiteral("Cess"),
                                               QStringLiteral("State Cess")};
  GstRates rates;
  for (const GSTRateDetail& d : state.rateDetails)
    for (std::size_t i = 0; i < heads.size(); ++i)
      if (d.dutyHead == heads[i]) rates[i] = d.rate;
  return rates;
}

std::optional<HSNDetail> SyncRows::latestHsn(const QList<HSNDetail>& list) {
  return latestOf(list, [](const HSNDetail& e) { return e.applicableFrom; });
}

std::optional<GSTDetail> SyncRows::latestGst(const QList<GSTDetail>& list) {
  return latestOf(list, [](const GSTDetail& e) { return e.applicableFrom; });
}

std::optional<SyncRows::Mrp> SyncRows::latestMrp(const QList<MRPDetail>& list) {
  const std::optional<MRPDetail> latest = latestOf(list, [](const MRPDetail& e) { return e.fromDate; });
  if (!latest || latest->mrpRates.isEmpty()) return std::nullopt;
  const MRPRateDetail* pick = &latest->mrpRates.front();
  for (const MRPRateDetail& r : latest->mrpRates)
    if (isAny(r.stateName)) {
      pick = &r;
      break;
    }
  return Mrp{pick->mrpRate, latest->fromDate};
}

namespace {

// What the item row takes from the item's histories, computed once per item.
struct ItemLatest {
  std::optional<HSNDetail> hsn;
  std::optional<GSTDetail> gst;
  SyncRows::GstRates rates;
  std::optional<SyncRows::Mrp> mrp;
};

struct ItemRec {
  const StockItem& item;
  ItemLatest latest;
};

const fields::Table<ItemRec>& itemColumns() {
  using Rec = ItemRec;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("stock_item_guid", r.item.guid),
      VELMORA_FIELD("name", r.item.name),
      VELMORA_FIELD("alter_id", r.item.alterId),
      VELMORA_FIELD("parent", cleaned(r.item.parent)),
      VELMORA_FIELD("category", cleaned(r.item.category)),
      VELMORA_FIELD("description", r.item.description),
      VELMORA_FIELD("narration", r.item.narration),
      VELMORA_FIELD("base_units", r.item.baseUnits),
      VELMORA_FIELD("additional_units", r.item.additionalUnits),
      VELMORA_FIELD("denominator", r.item.denominator),
      VELMORA_FIELD("conversion", r.item.conversion),
      VELMORA_FIELD("gst_applicable", cleaned(r.item.gstApplicable)),
      VELMORA_FIELD("gst_type_of_supply", r.item.gstTypeOfSupply),
      VELMORA_FIELD("costing_method", r.item.costingMethod),
      VELMORA_FIELD("valuation_method", r.item.valuationMethod),
      VELMORA_FIELD("is_cost_centres_on", r.item.isCostCentresOn),
      VELMORA_FIELD("is_batchwise_on", r.item.isBatchwiseOn),
      VELMORA_FIELD("is_perishable_on", r.item.isPerishableOn),
      VELMORA_FIELD("is_deleted", r.item.isDeleted),
      VELMORA_FIELD("ignore_negative_stock", r.item.ignoreNegativeStock),
      VELMORA_FIELD("latest_hsn_code", r.latest.hsn ? Json(json::fromQString(r.latest.hsn->hsnCode)) : Json()),
      VELMORA_FIELD("latest_hsn_description", r.latest.hsn ? fields::value(r.latest.hsn->hsnDescription) : Json()),
      VELMORA_FIELD("latest_hsn_applicable_from",
                    r.latest.hsn ? fields::value(r.latest.hsn->applicableFrom) : Json()),
      VELMORA_FIELD("latest_gst_taxability", r.latest.gst ? json::fromQString(r.latest.gst->taxability) : Json()),
      VELMORA_FIELD("latest_gst_applicable_from",
                    r.latest.gst ? fields::value(r.latest.gst->applicableFrom) : Json()),
      VELMORA_FIELD("latest_gst_is_reverse_charge", r.latest.gst && r.latest.gst->isReverseChargeApplicable),
      VELMORA_FIELD("latest_cgst_rate", rate(r.latest.rates[0])),
      VELMORA_FIELD("latest_sgst_rate", rate(r.latest.rates[1])),
      VELMORA_FIELD("latest_igst_rate", rate(r.latest.rates[2])),
      VELMORA_FIELD("latest_cess_rate", rate(r.latest.rates[3])),
      VELMORA_FIELD("latest_state_cess_rate", rate(r.latest.rates[4])),
      VELMORA_FIELD("latest_mrp_rate", r.latest.mrp ? Json(r.latest.mrp->rate) : Json()),
      VELMORA_FIELD("latest_mrp_from_date", r.latest.mrp ? fields::value(r.latest.mrp->from) : Json()),
      VELMORA_FIELD("mailing_names", r.item.mailingNames),
      VELMORA_FIELD("updated_at", c.time()),
  };
  return t;
}

const fields::Table<HSNDetail>& hsnColumns() {
  using Rec = HSNDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),         VELMORA_FIELD("stock_item_guid", c.parent()),
      VELMORA_FIELD("applicable_from", r.applicableFrom), VELMORA_FIELD("hsn_code", r.hsnCode),
      VELMORA_FIELD("hsn_description", r.hsnDescription), VELMORA_FIELD("source_of_details", r.sourceOfDetails),
  };
  return t;
}

const fields::Table<StockBatchAllocation>& itemBatchColumns() {
  using Rec = StockBatchAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("stock_item_guid", c.parent()),
      VELMORA_FIELD("godown_name", r.godownName),
      VELMORA_FIELD("godown_guid", nullptr),
      VELMORA_FIELD("batch_name", r.batchName),
      VELMORA_FIELD("mfd_on", r.mfdOn),
      VELMORA_FIELD("opening_balance", r.openingBalance),
      VELMORA_FIELD("opening_value", r.openingValue),
      VELMORA_FIELD("opening_rate", r.openingRate),
  };
  return t;
}

struct GstHistoryRec {
  const GSTDetail& entry;
  const StatewiseGSTDetail& state;
  SyncRows::GstRates rates;
};

const fields::Table<GstHistoryRec>& gstHistoryColumns() {
  using Rec = GstHistoryRec;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("stock_item_guid", c.parent()),
      VELMORA_FIELD("applicable_from", r.entry.applicableFrom),
      VELMORA_FIELD("taxability", r.entry.taxability),
      VELMORA_FIELD("state_name", cleaned(r.state.stateName)),
      VELMORA_FIELD("cgst_rate", rate(r.rates[0])),
      VELMORA_FIELD("sgst_rate", rate(r.rates[1])),
      VELMORA_FIELD("igst_rate", rate(r.rates[2])),
      VELMORA_FIELD("cess_rate", rate(r.rates[3])),
      VELMORA_FIELD("state_cess_rate", rate(r.rates[4])),
      VELMORA_FIELD("is_reverse_charge_applicable", r.entry.isReverseChargeApplicable),
      VELMORA_FIELD("is_non_gst_goods", r.entry.isNonGstGoods),
      VELMORA_FIELD("gst_ineligible_itc", r.entry.gstIneligibleItc),
  };
  return t;
}

ItemLatest latestOfItem(const StockItem& item) {
  ItemLatest l;
  l.hsn = SyncRows::latestHsn(item.hsnDetails);
  l.gst = SyncRows::latestGst(item.gstDetails);
  if (l.gst && !l.gst->statewiseDetails.isEmpty()) {
    const StatewiseGSTDetail* pick = &l.gst->statewiseDetails.front();
    for (const StatewiseGSTDetail& s : l.gst->statewiseDetails)
      if (isAny(s.stateName)) {
        pick = &s;
        break;
      }
    l.rates = SyncRows::gstRates(*pick);
  }
  l.mrp = SyncRows::latestMrp(item.mrpDetails);
  return l;
}

}  // namespace

Json SyncRows::stockItemRow(const StockItem& item, const QString& companyGuid) {
  const QString stamp = localTimestampNow();
  const ItemRec rec{item, latestOfItem(item)};
  return fields::toMap(rec, itemColumns(), Context{&companyGuid, &item.guid, nullptr, &stamp});
}

void SyncRows::appendStockItem(const StockItem& item, const QString& companyGuid, StockItemRows& out) {
  if (item.guid.isEmpty()) return;
  const QString stamp = localTimestampNow();
  const Context ctx{&companyGuid, &item.guid, nullptr, &stamp};
  const ItemRec rec{item, latestOfItem(item)};
  fields::appendRow(out.items, rec, itemColumns(), ctx);
  for (const HSNDetail& h : item.hsnDetails) {
    if (hasBadMonth(h.applicableFrom)) {
      ++out.badDates;
      continue;
    }
    fields::appendRow(out.hsnHistory, h, hsnColumns(), ctx);
  }
  for (const StockBatchAllocation& b : item.batchAllocations)
    fields::appendRow(out.batchAllocations, b, itemBatchColumns(), ctx);
  for (const GSTDetail& g : item.gstDetails) {
    if (hasBadMonth(g.applicableFrom)) {
      ++out.badDates;
      continue;
    }
    for (const StatewiseGSTDetail& s : g.statewiseDetails)
      fields::appendRow(out.gstHistory, GstHistoryRec{g, s, gstRates(s)}, gstHistoryColumns(), ctx);
  }
  for (const MRPDetail& m : item.mrpDetails)
    if (hasBadMonth(m.fromDate)) ++out.badDates;
}

// ---- other masters -------------------------------------------------------------

namespace {

// Rewrites a column in place, or adds it at the end when the map lacks it.
void put(Json& row, const char* column, Json value) { row[column] = std::move(value); }

}  // namespace

Json SyncRows::voucherTypeRow(const VoucherType& vt, const QString& companyGuid) {
  Json row = vt.toMap(companyGuid);
  put(row, "parent_guid", nullptr);
  put(row, "parent", cleaned(vt.parentName));
  return row;
}

Json SyncRows::stockGroupRow(const StockGroup& sg) {
  Json row = sg.toMap();
  put(row, "parent", cleaned(sg.parent));
  put(row, "parent_guid", nullptr);
  return row;
}

Json SyncRows::groupRow(const Group& g) {
  Json row = g.toMap();
  put(row, "parent_guid", nullptr);
  put(row, "parent", cleaned(g.parentName));
  return row;
}

Json SyncRows::unitRow(const Unit& u) {
  Json row = u.toMap();
  put(row, "base_units_guid", nullptr);
  put(row, "additional_units_guid", nullptr);
  return row;
}

void SyncRows::appendUnitUqcRows(const Unit& u, const QString& companyGuid, Json& out) {
  const auto add = [&](const QString& from, const QString& uqc) {
    out.push_back(Json{{"company_guid", json::fromQString(companyGuid)},
                       {"unit_guid", json::fromQString(u.unitGuid)},
                       {"applicable_from", json::fromQString(from)},
                       {"reporting_uqc", json::fromQString(uqc)}});
  };
  if (u.uqcHistory.isEmpty()) add(QString(""), QString(""));
  for (const UnitUqcEntry& e : u.uqcHistory) add(e.applicableFrom, e.reportingUqc);
}

Json SyncRows::godownRow(const Godown& g) {
  Json row = g.toMap();
  put(row, "parent", cleaned(g.parent));
  put(row, "parent_guid", nullptr);
  return row;
}

Json SyncRows::companyRow(const Company& c, const std::optional<QString>& userId, const QString& accountId) {
  Json row = c.toMap();
  row["user_id"] = userId ? json::fromQString(*userId) : Json(nullptr);
  row["account_id"] = json::fromQString(accountId);
  return row;
}

Json SyncRows::stockItemClosingRow(const StockItemClosingData& c, const QString& companyGuid) {
  return Json{{"company_guid", json::fromQString(companyGuid)},
              {"stock_item_guid", json::fromQString(c.stockItemGuid)},
              {"closing_balance", c.closingQty},
              {"closing_value", c.closingValue},
              {"closing_rate", c.closingRate},
              {"closing_date", json::fromQString(c.closingDate)}};
}
