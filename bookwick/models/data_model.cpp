/*
 * Turns accounting records into JSON maps and upload rows through a column table per record type.
 * A table is built on first use and also drives operator==. MAP entries belong to the map, CLOUD
 * entries to the upload row, plain entries to both, and AS entries give each side its own key and
 * value. An entry reads the record as r and the facts around it (owner, company, time, extras) as
 * c. Unit, Godown and VoucherType put a stamp from localTimestampNow even into their maps, so
 * their toMap methods pass a context.
 */
#include "models/data_model.h"
#include "models/data_model_parts.h"

#include "core/clock.h"
#include "models/field_table.h"

#include <nlohmann/json.hpp>

namespace {

// The extras of the upload rows that take them; a row built without one reads as an item with no
// history and an entry with nothing set.
const StockItemLatest& itemLatest(const fields::Context& c) {
  static const StockItemLatest none;
  // extra carries no type of its own, so the caller must match it to the table: a StockItemLatest
  // for StockItem rows, a GSTDetail for StatewiseGSTDetail rows. A swapped pair would still
  // compile. The record must live until the row is built.
  return c.extra ? *static_cast<const StockItemLatest*>(c.extra) : none;
}
const GSTDetail& gstEntryOf(const fields::Context& c) {
  static const GSTDetail none;
  return c.extra ? *static_cast<const GSTDetail*>(c.extra) : none;
}

}  // namespace

// Gives the current time as local text to the millisecond, with no zone offset in it, so machines
// in different zones write different text for the same instant.
QString localTimestampNow() {
  const QDateTime now = Clock::instance().nowUtc();
  // Rows are built many to a millisecond, and the local time is dear to work out: the last text is kept.
  thread_local qint64 lastMs = 0;
  thread_local QString last;
  const qint64 ms = now.toMSecsSinceEpoch();
  // The empty test covers a thread's first call: without it a clock reading of 0 ms would match
  // lastMs and return empty text. Later, any change of millisecond, backwards included, makes new
  // text. The cache is per thread, so it needs no lock.
  if (last.isEmpty() || ms != lastMs) {
    last = now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    lastMs = ms;
  }
  return last;
}

// Both columns are map entries: the closing history travels whole in the ledger's map, while the
// ledger's upload row gets the single figure that latestClosing picks.
const fields::Table<ClosingBalance>& ClosingBalance::columns() {
  using Rec = ClosingBalance;
  static const fields::Table<Rec> t = {
      VELMORA_MAP_FIELD("date", r.date),
      VELMORA_MAP_FIELD("amount", r.amount),
  };
  return t;
}

// Takes the amount with the greatest date in one pass, so the list may come in any order. Dates
// are compared as plain text, which follows the calendar only when they are year first and of
// fixed width; day-first text would rank the 31st of one month above the 1st of the next. An empty
// list gives nullopt, which is not the same as a balance of 0.
std::optional<double> latestClosing(const QList<ClosingBalance>& closings) {
  if (closings.isEmpty()) return std::nullopt;
  // Moves on only for a strictly greater date, so among equal dates the first in the list wins:
  // amounts 100 then 250 on one day give 100. The pointer looks into the caller's list and is not
  // kept after the call.
  const ClosingBalance* best = &closings.front();
  for (const ClosingBalance& c : closings)
    if (QString::compare(c.date, best->date, Qt::CaseSensitive) > 0) best = &c;
  return best->amount;
}

// No context is passed here, nor in the other toJson methods, because their map entries read the
// record alone. If a map entry starts to read c, its toJson must pass a context, as Unit::toMap
// does.
Json ClosingBalance::toJson() const { return fields::toMap(*this, columns()); }

// The upload row takes the ledger and company guids from the context, so whoever builds it must
// set parent to the owning ledger. The map has neither key; it sits under that ledger's contacts.
// MailingDetail and GSTRegistrationDetail follow the same rule.
const fields::Table<ContactDetail>& ContactDetail::columns() {
  using Rec = ContactDetail;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("ledger_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_FIELD("name", r.name),
      VELMORA_FIELD("phone_number", r.phoneNumber),
      VELMORA_FIELD("country_isd_code", r.countryIsdCode),
      VELMORA_FIELD("is_default_whatsapp_num", r.isDefaultWhatsappNum),
  };
  return t;
}

Json ContactDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<MailingDetail>& MailingDetail::columns() {
  using Rec = MailingDetail;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("ledger_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_FIELD("applicable_from", r.applicableFrom),
      VELMORA_FIELD("mailing_name", r.mailingName),
      VELMORA_FIELD("state", r.state),
      VELMORA_FIELD("country", r.country),
      VELMORA_FIELD("pincode", r.pincode),
      VELMORA_FIELD("address", r.address),
  };
  return t;
}

Json MailingDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<GSTRegistrationDetail>& GSTRegistrationDetail::columns() {
  using Rec = GSTRegistrationDetail;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("ledger_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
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

Json GSTRegistrationDetail::toJson() const { return fields::toMap(*this, columns()); }

// Describes a bill within a voucher, so parent is the voucher here. ledger_name comes from the
// context, and ledger_guid goes up as null. One amount has two names: a bill of 500 is bill_amount
// 500 in the map and amount 500 in the upload row.
const fields::Table<BillAllocation>& BillAllocation::columns() {
  using Rec = BillAllocation;
  // bill_type has two entries because its place differs: before the amount in the upload row,
  // after the date in the map. Merging them would move it on one side.
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("voucher_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("ledger_guid", nullptr),
      VELMORA_CLOUD_FIELD("ledger_name", c.name()),
      VELMORA_FIELD("bill_name", r.billName),
      VELMORA_MAP_FIELD("bill_amount", r.billAmount),
      VELMORA_CLOUD_FIELD("bill_type", r.billType),
      VELMORA_CLOUD_FIELD("amount", r.billAmount),
      VELMORA_FIELD("bill_date", r.billDate),
      VELMORA_MAP_FIELD("bill_type", r.billType),
      VELMORA_FIELD("bill_credit_period", r.billCreditPeriod),
  };
  return t;
}

// Reads the same record as a ledger's opening bill: parent now means the ledger, and a bill of 500
// goes out as opening_amount 500. It holds upload entries only, so toJson has to stay on
// columns().
const fields::Table<BillAllocation>& BillAllocation::openingColumns() {
  using Rec = BillAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("ledger_guid", c.parent()), VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("bill_name", r.billName),   VELMORA_CLOUD_FIELD("opening_amount", r.billAmount),
      VELMORA_CLOUD_FIELD("bill_date", r.billDate),
  };
  return t;
}

Json BillAllocation::toJson() const { return fields::toMap(*this, columns()); }

// Both guids come from the record, not from the context as in the ledger's table. The map links to
// the parent by parent_guid; the upload row sends that key as null and gives the parent's cleaned
// name instead.
const fields::Table<Group>& Group::columns() {
  using Rec = Group;
  // language_names goes out as a single string of JSON text, so names A and B become ["A","B"]
  // inside a string, and a reader has to parse it again. The ledger table hands over its list
  // itself.
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("group_guid", Json(dm_parts::dmText(r.groupGuid))),
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dm_parts::dmText(r.name))),
      VELMORA_FIELD("reserved_name", Json(dm_parts::dmText(r.reservedName))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD_AS("parent_guid", Json(dm_parts::dmOpt(r.parentGuid)), "parent_guid", nullptr),
      VELMORA_FIELD("narration", Json(dm_parts::dmOpt(r.narration))),
      VELMORA_FIELD("is_billwise_on", Json(r.isBillwiseOn)),
      VELMORA_FIELD("is_addable", Json(r.isAddable)),
      VELMORA_FIELD("is_deleted", Json(r.isDeleted)),
      VELMORA_FIELD("is_subledger", Json(r.isSubledger)),
      VELMORA_FIELD("is_revenue", Json(r.isRevenue)),
      VELMORA_FIELD("affects_gross_profit", Json(r.affectsGrossProfit)),
      VELMORA_FIELD("is_deemed_positive", Json(r.isDeemedPositive)),
      VELMORA_FIELD("track_negative_balances", Json(r.trackNegativeBalances)),
      VELMORA_FIELD("is_condensed", Json(r.isCondensed)),
      VELMORA_FIELD("addl_alloc_type", Json(dm_parts::dmText(r.addlAllocType))),
      VELMORA_FIELD("gst_applicable", Json(dm_parts::dmOpt(r.gstApplicable))),
      VELMORA_FIELD("tds_applicable", Json(dm_parts::dmOpt(r.tdsApplicable))),
      VELMORA_FIELD("tcs_applicable", Json(dm_parts::dmOpt(r.tcsApplicable))),
      VELMORA_FIELD("sort_position", Json(r.sortPosition)),
      VELMORA_FIELD("language_names", Json(dm_parts::dmList(r.languageNames).dump())),
      VELMORA_FIELD("created_at", Json(dm_parts::dmOpt(r.createdAt))),
      VELMORA_FIELD("updated_at", Json(dm_parts::dmOpt(r.updatedAt))),
      VELMORA_CLOUD_FIELD("parent", fields::cleaned(r.parentName)),
  };
  return t;
}

Json Group::toMap() const { return fields::toMap(*this, columns()); }

// The map keeps a ledger whole, with raw text and nested lists. The upload row is flat: guid is
// renamed ledger_guid, parent_guid is null, and names such as parent go through fields::cleaned,
// so the two sides can differ for one ledger.
const fields::Table<Ledger>& Ledger::columns() {
  using Rec = Ledger;
  // closing_balances is a list in the map but one number, closing_balance, in the upload row: the
  // latest amount, or 0 for an empty list. A ledger without closings therefore uploads the same
  // figure as one that closed at 0. description has two entries because it follows narration in
  // the upload row and website in the map.
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_FIELD_AS("guid", r.guid, "ledger_guid", r.guid),
      VELMORA_FIELD("name", r.name),
      VELMORA_FIELD("alter_id", r.alterId),
      VELMORA_FIELD_AS("parent", r.parent, "parent", fields::cleaned(r.parent)),
      VELMORA_FIELD_AS("parent_guid", r.parentGuid, "parent_guid", nullptr),
      VELMORA_FIELD("narration", r.narration),
      VELMORA_CLOUD_FIELD("description", r.description),
      VELMORA_FIELD("currency_name", r.currencyName),
      VELMORA_FIELD("email", r.email),
      VELMORA_FIELD("website", r.website),
      VELMORA_MAP_FIELD("description", r.description),
      VELMORA_FIELD("income_tax_number", r.incomeTaxNumber),
      VELMORA_FIELD("party_gstin", r.partyGstin),
      VELMORA_FIELD("prior_state_name", r.priorStateName),
      VELMORA_FIELD("country_of_residence", r.countryOfResidence),
      VELMORA_FIELD("opening_balance", r.openingBalance),
      VELMORA_FIELD_AS("closing_balances", r.closingBalances, "closing_balance",
                       latestClosing(r.closingBalances) ? Json(*latestClosing(r.closingBalances)) : Json(0)),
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
      VELMORA_FIELD_AS("tax_classification_name", r.taxClassificationName, "tax_classification_name",
                       fields::cleaned(r.taxClassificationName)),
      VELMORA_FIELD("tax_type", r.taxType),
      VELMORA_FIELD_AS("gst_duty_head", r.gstDutyHead, "gst_duty_head", fields::cleaned(r.gstDutyHead)),
      VELMORA_FIELD_AS("gst_type", r.gstType, "gst_type", fields::cleaned(r.gstType)),
      VELMORA_FIELD_AS("gst_nature_of_supply", r.gstNatureOfSupply, "gst_nature_of_supply",
                       fields::cleaned(r.gstNatureOfSupply)),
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
      VELMORA_CLOUD_FIELD("updated_at", c.time()),
      // The lists go to tables of their own (ContactDetail and the others).
      VELMORA_MAP_FIELD("contacts", r.contacts),
      VELMORA_MAP_FIELD("mailing_details", r.mailingDetails),
      VELMORA_MAP_FIELD("gst_registrations", r.gstRegistrations),
      VELMORA_MAP_FIELD("bill_allocations", r.billAllocations),
  };
  return t;
}

// updated_at is an upload entry, so no stamp is needed, and an unchanged ledger gives the same map
// each time, unlike a Unit.
Json Ledger::toJson() const { return fields::toMap(*this, columns()); }

// Both sides carry the parent's name, raw in the map and cleaned in the upload row, whereas Group
// puts it in the upload row only. parent_guid has a value in the map alone.
const fields::Table<StockGroup>& StockGroup::columns() {
  using Rec = StockGroup;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("stock_group_guid", Json(dm_parts::dmText(r.stockGroupGuid))),
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dm_parts::dmText(r.name))),
      VELMORA_FIELD_AS("parent", Json(dm_parts::dmText(r.parent)), "parent", fields::cleaned(r.parent)),
      VELMORA_FIELD_AS("parent_guid", Json(dm_parts::dmOpt(r.parentGuid)), "parent_guid", nullptr),
      VELMORA_FIELD("costing_method", Json(dm_parts::dmText(r.costingMethod))),
      VELMORA_FIELD("valuation_method", Json(dm_parts::dmText(r.valuationMethod))),
      VELMORA_FIELD("base_units", Json(dm_parts::dmText(r.baseUnits))),
      VELMORA_FIELD("additional_units", Json(dm_parts::dmText(r.additionalUnits))),
      VELMORA_FIELD("is_batch_wise_on", Json(r.isBatchWiseOn)),
      VELMORA_FIELD("is_perishable_on", Json(r.isPerishableOn)),
      VELMORA_FIELD("is_addable", Json(r.isAddable)),
      VELMORA_FIELD("ignore_negative_stock", Json(r.ignoreNegativeStock)),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
  };
  return t;
}

Json StockGroup::toMap() const { return fields::toMap(*this, columns()); }

// parent is the stock item here. The upload row tells the godown by name only, since godown_guid
// goes up as null.
const fields::Table<StockBatchAllocation>& StockBatchAllocation::columns() {
  using Rec = StockBatchAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("stock_item_guid", c.parent()),
      VELMORA_FIELD("godown_name", r.godownName),
      VELMORA_CLOUD_FIELD("godown_guid", nullptr),
      VELMORA_FIELD("batch_name", r.batchName),
      VELMORA_FIELD("mfd_on", r.mfdOn),
      VELMORA_FIELD("opening_balance", r.openingBalance),
      VELMORA_FIELD("opening_value", r.openingValue),
      VELMORA_FIELD("opening_rate", r.openingRate),
  };
  return t;
}

Json StockBatchAllocation::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<MRPRateDetail>& MRPRateDetail::columns() {
  using Rec = MRPRateDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("state_name", Json(dm_parts::dmText(r.stateName))),
      VELMORA_FIELD("mrp_rate", Json(r.mrpRate)),
  };
  return t;
}

Json MRPRateDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<MRPDetail>& MRPDetail::columns() {
  using Rec = MRPDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("from_date", Json(dm_parts::dmOpt(r.fromDate))),
      VELMORA_FIELD("mrp_rates", Json(dm_parts::dmParts(r.mrpRates))),
  };
  return t;
}

Json MRPDetail::toJson() const { return fields::toMap(*this, columns()); }

// StatewiseGSTDetail::rates matches dutyHead by its exact text, so a change in how that field is
// filled also changes the uploaded rates.
const fields::Table<GSTRateDetail>& GSTRateDetail::columns() {
  using Rec = GSTRateDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("duty_head", Json(dm_parts::dmText(r.dutyHead))),
      VELMORA_FIELD("valuation_type", Json(dm_parts::dmText(r.valuationType))),
      VELMORA_FIELD("rate", Json(r.rate)),
      VELMORA_FIELD("rate_per_unit", Json(r.ratePerUnit)),
  };
  return t;
}

Json GSTRateDetail::toJson() const { return fields::toMap(*this, columns()); }

// Flattens three levels into one upload row: the start date, taxability and flags come from the
// enclosing GSTDetail in the context's extra, the state from this record, and the five rates from
// its rateDetails. A GST entry with two states thus needs two rows that repeat the same
// applicable_from. Without the extra the row is still built, with the values of an empty
// GSTDetail.
const fields::Table<StatewiseGSTDetail>& StatewiseGSTDetail::columns() {
  using Rec = StatewiseGSTDetail;
  // Indexes 0 to 4 follow the heads list in rates(). Reorder one without the other and, for
  // instance, the IGST figure lands under sgst_rate.
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("stock_item_guid", c.parent()),
      VELMORA_CLOUD_FIELD("applicable_from", gstEntryOf(c).applicableFrom),
      VELMORA_CLOUD_FIELD("taxability", gstEntryOf(c).taxability),
      VELMORA_FIELD_AS("state_name", r.stateName, "state_name", fields::cleaned(r.stateName)),
      VELMORA_MAP_FIELD("rate_details", r.rateDetails),
      VELMORA_CLOUD_FIELD("cgst_rate", r.rates()[0]),
      VELMORA_CLOUD_FIELD("sgst_rate", r.rates()[1]),
      VELMORA_CLOUD_FIELD("igst_rate", r.rates()[2]),
      VELMORA_CLOUD_FIELD("cess_rate", r.rates()[3]),
      VELMORA_CLOUD_FIELD("state_cess_rate", r.rates()[4]),
      VELMORA_CLOUD_FIELD("is_reverse_charge_applicable", gstEntryOf(c).isReverseChargeApplicable),
      VELMORA_CLOUD_FIELD("is_non_gst_goods", gstEntryOf(c).isNonGstGoods),
      VELMORA_CLOUD_FIELD("gst_ineligible_itc", gstEntryOf(c).gstIneligibleItc),
  };
  return t;
}

// Sorts the rate list into five fixed slots: CGST 9 and SGST/UTGST 9 fill slots 0 and 1. The match
// is exact and case-sensitive, and a head outside the list is skipped. Only rate is read, so a
// per-unit rate stays in the map and does not reach these upload columns.
StatewiseGSTDetail::Rates StatewiseGSTDetail::rates() const {
  static const std::array<QString, 5> heads = {QStringLiteral("CGST"), QStringLiteral("SGST/UTGST"),
                                               QStringLiteral("IGST"), QStringLiteral("Cess"),
                                               QStringLiteral("State Cess")};
  Rates out;
  // The scan does not stop at a match, so a later duplicate wins: CGST 6 followed by CGST 9 ends
  // as 9.
  for (const GSTRateDetail& d : rateDetails)
    for (std::size_t i = 0; i < heads.size(); ++i)
      if (d.dutyHead == heads[i]) out[i] = d.rate;
  return out;
}

Json StatewiseGSTDetail::toJson() const { return fields::toMap(*this, columns()); }

// StatewiseGSTDetail's upload columns read these same entry fields through gstEntryOf, so a new
// field here needs a column there too if the per-state rows are to carry it.
const fields::Table<GSTDetail>& GSTDetail::columns() {
  using Rec = GSTDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("applicable_from", Json(dm_parts::dmOpt(r.applicableFrom))),
      VELMORA_FIELD("taxability", Json(dm_parts::dmText(r.taxability))),
      VELMORA_FIELD("is_reverse_charge_applicable", Json(r.isReverseChargeApplicable)),
      VELMORA_FIELD("is_non_gst_goods", Json(r.isNonGstGoods)),
      VELMORA_FIELD("gst_ineligible_itc", Json(r.gstIneligibleItc)),
      VELMORA_FIELD("statewise_details", Json(dm_parts::dmParts(r.statewiseDetails))),
  };
  return t;
}

Json GSTDetail::toJson() const { return fields::toMap(*this, columns()); }

// The item's own upload row can repeat one of these entries under its latest_hsn keys, so a change
// to these fields touches both tables.
const fields::Table<HSNDetail>& HSNDetail::columns() {
  using Rec = HSNDetail;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("stock_item_guid", c.parent()),
      VELMORA_FIELD("applicable_from", r.applicableFrom),
      VELMORA_FIELD("hsn_code", r.hsnCode),
      VELMORA_FIELD("hsn_description", r.hsnDescription),
      VELMORA_FIELD("source_of_details", r.sourceOfDetails),
  };
  return t;
}

Json HSNDetail::toJson() const { return fields::toMap(*this, columns()); }

// The upload row joins the item with a StockItemLatest summary from the context's extra; the map
// carries the full histories and no latest_ keys. Nothing here picks the latest entries, so the
// summary must be worked out before the row is built.
const fields::Table<StockItem>& StockItem::columns() {
  using Rec = StockItem;
  // Without an HSN or GST entry, the code, text and date columns drawn from it are null, but
  // latest_gst_is_reverse_charge becomes false. latest_mrp_from_date hangs on mrpRate: a date
  // without a rate goes up as null. The latest rates use the slot order of
  // StatewiseGSTDetail::rates. Opening balance, value and rate are map entries, so the upload row
  // omits them.
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_FIELD_AS("guid", r.guid, "stock_item_guid", r.guid),
      VELMORA_FIELD("name", r.name),
      VELMORA_FIELD("alter_id", r.alterId),
      VELMORA_FIELD_AS("parent", r.parent, "parent", fields::cleaned(r.parent)),
      VELMORA_FIELD_AS("category", r.category, "category", fields::cleaned(r.category)),
      VELMORA_FIELD("description", r.description),
      VELMORA_FIELD("narration", r.narration),
      VELMORA_FIELD("base_units", r.baseUnits),
      VELMORA_FIELD("additional_units", r.additionalUnits),
      VELMORA_FIELD("denominator", r.denominator),
      VELMORA_FIELD("conversion", r.conversion),
      VELMORA_FIELD_AS("gst_applicable", r.gstApplicable, "gst_applicable", fields::cleaned(r.gstApplicable)),
      VELMORA_FIELD("gst_type_of_supply", r.gstTypeOfSupply),
      VELMORA_FIELD("costing_method", r.costingMethod),
      VELMORA_FIELD("valuation_method", r.valuationMethod),
      VELMORA_MAP_FIELD("opening_balance", r.openingBalance),
      VELMORA_MAP_FIELD("opening_value", r.openingValue),
      VELMORA_MAP_FIELD("opening_rate", r.openingRate),
      VELMORA_FIELD("is_cost_centres_on", r.isCostCentresOn),
      VELMORA_FIELD("is_batchwise_on", r.isBatchwiseOn),
      VELMORA_FIELD("is_perishable_on", r.isPerishableOn),
      VELMORA_FIELD("is_deleted", r.isDeleted),
      VELMORA_FIELD("ignore_negative_stock", r.ignoreNegativeStock),
      VELMORA_CLOUD_FIELD("latest_hsn_code", itemLatest(c).hsn ? fields::value(itemLatest(c).hsn->hsnCode) : Json()),
      VELMORA_CLOUD_FIELD("latest_hsn_description",
                          itemLatest(c).hsn ? fields::value(itemLatest(c).hsn->hsnDescription) : Json()),
      VELMORA_CLOUD_FIELD("latest_hsn_applicable_from",
                          itemLatest(c).hsn ? fields::value(itemLatest(c).hsn->applicableFrom) : Json()),
      VELMORA_CLOUD_FIELD("latest_gst_taxability",
                          itemLatest(c).gst ? fields::value(itemLatest(c).gst->taxability) : Json()),
      VELMORA_CLOUD_FIELD("latest_gst_applicable_from",
                          itemLatest(c).gst ? fields::value(itemLatest(c).gst->applicableFrom) : Json()),
      VELMORA_CLOUD_FIELD("latest_gst_is_reverse_charge",
                          itemLatest(c).gst && itemLatest(c).gst->isReverseChargeApplicable),
      VELMORA_CLOUD_FIELD("latest_cgst_rate", itemLatest(c).rates[0]),
      VELMORA_CLOUD_FIELD("latest_sgst_rate", itemLatest(c).rates[1]),
      VELMORA_CLOUD_FIELD("latest_igst_rate", itemLatest(c).rates[2]),
      VELMORA_CLOUD_FIELD("latest_cess_rate", itemLatest(c).rates[3]),
      VELMORA_CLOUD_FIELD("latest_state_cess_rate", itemLatest(c).rates[4]),
      VELMORA_CLOUD_FIELD("latest_mrp_rate", itemLatest(c).mrpRate),
      VELMORA_CLOUD_FIELD("latest_mrp_from_date",
                          itemLatest(c).mrpRate ? fields::value(itemLatest(c).mrpFrom) : Json()),
      VELMORA_FIELD("mailing_names", r.mailingNames),
      VELMORA_CLOUD_FIELD("updated_at", c.time()),
      // The histories go to tables of their own (HSNDetail and the others).
      VELMORA_MAP_FIELD("hsn_details", r.hsnDetails),
      VELMORA_MAP_FIELD("gst_details", r.gstDetails),
      VELMORA_MAP_FIELD("mrp_details", r.mrpDetails),
      VELMORA_MAP_FIELD("batch_allocations", r.batchAllocations),
  };
  return t;
}

Json StockItem::toJson() const { return fields::toMap(*this, columns()); }

// synced_at is a plain entry read from c.time(), so map and upload row both need a stamp in the
// context. Related units go up by name, with their guids null. Flags pass through dmFlag here,
// while Group writes bare bools; mind this when copying entries between the tables.
const fields::Table<Unit>& Unit::columns() {
  using Rec = Unit;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("unit_guid", Json(dm_parts::dmText(r.unitGuid))),
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dm_parts::dmText(r.name))),
      VELMORA_FIELD("formal_name", Json(dm_parts::dmText(r.formalName))),
      VELMORA_FIELD("reserved_name", Json(dm_parts::dmText(r.reservedName))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("is_simple_unit", Json(dm_parts::dmFlag(r.isSimpleUnit))),
      VELMORA_FIELD("decimal_places", Json(r.decimalPlaces)),
      VELMORA_FIELD("base_units", Json(dm_parts::dmText(r.baseUnits))),
      VELMORA_FIELD_AS("base_units_guid", Json(dm_parts::dmOpt(r.baseUnitsGuid)), "base_units_guid", nullptr),
      VELMORA_FIELD("additional_units", Json(dm_parts::dmText(r.additionalUnits))),
      VELMORA_FIELD_AS("additional_units_guid", Json(dm_parts::dmOpt(r.additionalUnitsGuid)), "additional_units_guid", nullptr),
      VELMORA_FIELD("conversion", Json(r.conversion)),
      VELMORA_FIELD("gst_rep_uom", Json(dm_parts::dmText(r.gstRepUom))),
      VELMORA_FIELD("is_gst_excluded", Json(dm_parts::dmFlag(r.isGstExcluded))),
      VELMORA_FIELD("is_deleted", Json(dm_parts::dmFlag(r.isDeleted))),
      VELMORA_FIELD("entered_by", Json(dm_parts::dmText(r.enteredBy))),
      VELMORA_FIELD("altered_by", Json(dm_parts::dmText(r.alteredBy))),
      VELMORA_FIELD("synced_at", c.time()),
  };
  return t;
}

// Stamps the map at the moment of the call, so two maps of an unchanged unit can differ in
// synced_at. Leave that key out when comparing maps.
Json Unit::toMap() const {
  // The context holds only the address of stamp, so it has to be a named local that outlives the
  // toMap call. The other slots can stay null because this table takes nothing but the time from
  // the context.
  const QString stamp = localTimestampNow();
  return fields::toMap(*this, columns(), fields::Context{nullptr, nullptr, nullptr, &stamp});
}

const fields::Table<Godown>& Godown::columns() {
  using Rec = Godown;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("godown_guid", Json(dm_parts::dmText(r.godownGuid))),
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dm_parts::dmText(r.name))),
      VELMORA_FIELD_AS("parent", Json(dm_parts::dmText(r.parent)), "parent", fields::cleaned(r.parent)),
      VELMORA_FIELD_AS("parent_guid", Json(dm_parts::dmOpt(r.parentGuid)), "parent_guid", nullptr),
      VELMORA_FIELD("is_deleted", Json(dm_parts::dmFlag(r.isDeleted))),
      VELMORA_FIELD("has_no_space", Json(dm_parts::dmFlag(r.hasNoSpace))),
      VELMORA_FIELD("has_no_stock", Json(dm_parts::dmFlag(r.hasNoStock))),
      VELMORA_FIELD("is_external", Json(dm_parts::dmFlag(r.isExternal))),
      VELMORA_FIELD("is_internal", Json(dm_parts::dmFlag(r.isInternal))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("synced_at", c.time()),
  };
  return t;
}

// Works as Unit::toMap does: the godown supplies its own company_guid, and the context brings only
// the time.
Json Godown::toMap() const {
  const QString stamp = localTimestampNow();
  return fields::toMap(*this, columns(), fields::Context{nullptr, nullptr, nullptr, &stamp});
}

// company_guid is read from the context on both sides, unlike units and godowns, which hold their
// own. The upload row adds the parent's cleaned name because parent_guid is null there.
const fields::Table<VoucherType>& VoucherType::columns() {
  using Rec = VoucherType;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("name", Json(dm_parts::dmText(r.name))),
      VELMORA_FIELD("reserved_name", Json(dm_parts::dmText(r.reservedName))),
      VELMORA_FIELD("voucher_type_guid", Json(dm_parts::dmText(r.voucherTypeGuid))),
      VELMORA_FIELD_AS("parent_guid", Json(dm_parts::dmOpt(r.parentGuid)), "parent_guid", nullptr),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("master_id", Json(r.masterId)),
      VELMORA_FIELD("is_deemed_positive", Json(dm_parts::dmFlag(r.isDeemedPositive))),
      VELMORA_FIELD("affects_stock", Json(dm_parts::dmFlag(r.affectsStock))),
      VELMORA_FIELD("is_optional", Json(dm_parts::dmFlag(r.isOptional))),
      VELMORA_FIELD("is_active", Json(dm_parts::dmFlag(r.isActive))),
      VELMORA_FIELD("is_deleted", Json(dm_parts::dmFlag(r.isDeleted))),
      VELMORA_FIELD("numbering_method", Json(dm_parts::dmText(r.numberingMethod))),
      VELMORA_FIELD("prevent_duplicates", Json(dm_parts::dmFlag(r.preventDuplicates))),
      VELMORA_FIELD("current_prefix", Json(dm_parts::dmOpt(r.currentPrefix))),
      VELMORA_FIELD("current_suffix", Json(dm_parts::dmOpt(r.currentSuffix))),
      VELMORA_FIELD("restart_period", Json(dm_parts::dmOpt(r.restartPeriod))),
      VELMORA_FIELD("is_tax_invoice", Json(dm_parts::dmFlag(r.isTaxInvoice))),
      VELMORA_FIELD("print_after_save", Json(dm_parts::dmFlag(r.printAfterSave))),
      VELMORA_FIELD("updated_at", c.time()),
      VELMORA_CLOUD_FIELD("parent", fields::cleaned(r.parentName)),
  };
  return t;
}

// The caller names the company because the table does not read it from the record. Only the
// address of companyGuid is passed on, and only for this call, so a temporary argument will do.
Json VoucherType::toMap(const QString& companyGuid) const {
  const QString stamp = localTimestampNow();
  return fields::toMap(*this, columns(), fields::Context{&companyGuid, nullptr, nullptr, &stamp});
}

// Shows how a number of this type looks, with 1 as the sample: prefix INV/ and suffix /A give
// INV/1/A, and with neither set the result is just 1. It is a pattern, not the next free number.
QString VoucherType::getCurrentFormat() const {
  return currentPrefix.value_or(QString()) + QLatin1Char('1') + currentSuffix.value_or(QString());
}

// With name Sales, stock affected and prefix INV/ alone, this reads VoucherType(name: Sales,
// affects_stock: true, format: INV/1).
QString VoucherType::toString() const {
  return QStringLiteral("VoucherType(name: ") + name + QStringLiteral(", affects_stock: ") +
         (affectsStock ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", format: ") +
         getCurrentFormat() + QLatin1Char(')');
}

Json Company::toMap() const { return fields::toMap(*this, columns()); }

Json CompanyAddress::toMap() const { return fields::toMap(*this, columns()); }

Json CompanyRegistration::toMap() const { return fields::toMap(*this, columns()); }

// ---- voucher records: upload rows only ----

// Records are equal when every column of their table is equal (as the app's values compare).
bool ClosingBalance::operator==(const ClosingBalance& o) const { return fields::equal(*this, o, columns()); }
// A field without a column takes no part, so two records that differ only there are equal. A new
// field left out of columns() therefore hides its changes from code that compares records.
bool ContactDetail::operator==(const ContactDetail& o) const { return fields::equal(*this, o, columns()); }
bool MailingDetail::operator==(const MailingDetail& o) const { return fields::equal(*this, o, columns()); }
bool GSTRegistrationDetail::operator==(const GSTRegistrationDetail& o) const { return fields::equal(*this, o, columns()); }
// openingColumns() is not consulted, and nothing is missed by that: the name, amount and date it
// reads are in columns() too.
bool BillAllocation::operator==(const BillAllocation& o) const { return fields::equal(*this, o, columns()); }
bool Group::operator==(const Group& o) const { return fields::equal(*this, o, columns()); }
// The closings list is a column, so a changed older closing makes two ledgers unequal even when
// latestClosing gives the same figure for both.
bool Ledger::operator==(const Ledger& o) const { return fields::equal(*this, o, columns()); }
bool StockGroup::operator==(const StockGroup& o) const { return fields::equal(*this, o, columns()); }
bool StockBatchAllocation::operator==(const StockBatchAllocation& o) const { return fields::equal(*this, o, columns()); }
bool MRPRateDetail::operator==(const MRPRateDetail& o) const { return fields::equal(*this, o, columns()); }
bool MRPDetail::operator==(const MRPDetail& o) const { return fields::equal(*this, o, columns()); }
bool GSTRateDetail::operator==(const GSTRateDetail& o) const { return fields::equal(*this, o, columns()); }
bool StatewiseGSTDetail::operator==(const StatewiseGSTDetail& o) const { return fields::equal(*this, o, columns()); }
bool GSTDetail::operator==(const GSTDetail& o) const { return fields::equal(*this, o, columns()); }
bool HSNDetail::operator==(const HSNDetail& o) const { return fields::equal(*this, o, columns()); }
bool StockItem::operator==(const StockItem& o) const { return fields::equal(*this, o, columns()); }
bool Unit::operator==(const Unit& o) const { return fields::equal(*this, o, columns()); }
bool Godown::operator==(const Godown& o) const { return fields::equal(*this, o, columns()); }
// company_guid and updated_at come from the context, not from the records, so like types of two
// companies can compare equal.
bool VoucherType::operator==(const VoucherType& o) const { return fields::equal(*this, o, columns()); }
bool Company::operator==(const Company& o) const { return fields::equal(*this, o, columns()); }
bool CompanyAddress::operator==(const CompanyAddress& o) const { return fields::equal(*this, o, columns()); }
bool CompanyRegistration::operator==(const CompanyRegistration& o) const { return fields::equal(*this, o, columns()); }
