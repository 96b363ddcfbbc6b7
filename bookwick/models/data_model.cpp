#include "models/data_model.h"

#include "core/clock.h"
#include "models/field_table.h"

#include <nlohmann/json.hpp>

namespace {

Json dmText(const QString& s) { return json::fromQString(s); }
Json dmOpt(const OptText& s) { return s ? json::fromQString(*s) : Json(nullptr); }
Json dmOptReal(const OptReal& v) { return v ? Json(*v) : Json(nullptr); }
Json dmList(const QStringList& list) {
  Json a = Json::array();
  for (const QString& s : list) a.push_back(json::fromQString(s));
  return a;
}
template <class T>
Json dmParts(const QList<T>& list) {
  Json a = Json::array();
  for (const T& p : list) a.push_back(p.toJson());
  return a;
}
int dmFlag(bool b) { return b ? 1 : 0; }

}  // namespace

QString localTimestampNow() {
  return Clock::instance().nowUtc().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

const fields::Table<ClosingBalance>& ClosingBalance::columns() {
  using Rec = ClosingBalance;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("date", Json(dmText(r.date))),
      VELMORA_FIELD("amount", Json(r.amount)),
  };
  return t;
}

Json ClosingBalance::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<ContactDetail>& ContactDetail::columns() {
  using Rec = ContactDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("phone_number", Json(dmText(r.phoneNumber))),
      VELMORA_FIELD("country_isd_code", Json(dmOpt(r.countryIsdCode))),
      VELMORA_FIELD("is_default_whatsapp_num", Json(r.isDefaultWhatsappNum)),
  };
  return t;
}

Json ContactDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<MailingDetail>& MailingDetail::columns() {
  using Rec = MailingDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("applicable_from", Json(dmText(r.applicableFrom))),
      VELMORA_FIELD("mailing_name", Json(dmOpt(r.mailingName))),
      VELMORA_FIELD("state", Json(dmOpt(r.state))),
      VELMORA_FIELD("country", Json(dmOpt(r.country))),
      VELMORA_FIELD("pincode", Json(dmOpt(r.pincode))),
      VELMORA_FIELD("address", Json(dmList(r.address))),
  };
  return t;
}

Json MailingDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<GSTRegistrationDetail>& GSTRegistrationDetail::columns() {
  using Rec = GSTRegistrationDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("applicable_from", Json(dmText(r.applicableFrom))),
      VELMORA_FIELD("gst_registration_type", Json(dmOpt(r.gstRegistrationType))),
      VELMORA_FIELD("place_of_supply", Json(dmOpt(r.placeOfSupply))),
      VELMORA_FIELD("gstin", Json(dmOpt(r.gstin))),
      VELMORA_FIELD("transporter_id", Json(dmOpt(r.transporterId))),
      VELMORA_FIELD("is_oth_territory_assessee", Json(r.isOthTerritoryAssessee)),
      VELMORA_FIELD("consider_purchase_for_export", Json(r.considerPurchaseForExport)),
      VELMORA_FIELD("is_transporter", Json(r.isTransporter)),
  };
  return t;
}

Json GSTRegistrationDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<BillAllocation>& BillAllocation::columns() {
  using Rec = BillAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("bill_name", Json(dmText(r.billName))),
      VELMORA_FIELD("bill_amount", Json(dmOptReal(r.billAmount))),
      VELMORA_FIELD("bill_date", Json(dmOpt(r.billDate))),
      VELMORA_FIELD("bill_type", Json(dmOpt(r.billType))),
      VELMORA_FIELD("bill_credit_period", Json(dmOpt(r.billCreditPeriod))),
  };
  return t;
}

Json BillAllocation::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<Group>& Group::columns() {
  using Rec = Group;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("group_guid", Json(dmText(r.groupGuid))),
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("reserved_name", Json(dmText(r.reservedName))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("parent_guid", Json(dmOpt(r.parentGuid))),
      VELMORA_FIELD("narration", Json(dmOpt(r.narration))),
      VELMORA_FIELD("is_billwise_on", Json(r.isBillwiseOn)),
      VELMORA_FIELD("is_addable", Json(r.isAddable)),
      VELMORA_FIELD("is_deleted", Json(r.isDeleted)),
      VELMORA_FIELD("is_subledger", Json(r.isSubledger)),
      VELMORA_FIELD("is_revenue", Json(r.isRevenue)),
      VELMORA_FIELD("affects_gross_profit", Json(r.affectsGrossProfit)),
      VELMORA_FIELD("is_deemed_positive", Json(r.isDeemedPositive)),
      VELMORA_FIELD("track_negative_balances", Json(r.trackNegativeBalances)),
      VELMORA_FIELD("is_condensed", Json(r.isCondensed)),
      VELMORA_FIELD("addl_alloc_type", Json(dmText(r.addlAllocType))),
      VELMORA_FIELD("gst_applicable", Json(dmOpt(r.gstApplicable))),
      VELMORA_FIELD("tds_applicable", Json(dmOpt(r.tdsApplicable))),
      VELMORA_FIELD("tcs_applicable", Json(dmOpt(r.tcsApplicable))),
      VELMORA_FIELD("sort_position", Json(r.sortPosition)),
      VELMORA_FIELD("language_names", Json(dmList(r.languageNames).dump())),
      VELMORA_FIELD("created_at", Json(dmOpt(r.createdAt))),
      VELMORA_FIELD("updated_at", Json(dmOpt(r.updatedAt))),
  };
  return t;
}

Json Group::toMap() const { return fields::toMap(*this, columns()); }

const fields::Table<Ledger>& Ledger::columns() {
  using Rec = Ledger;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("guid", Json(dmText(r.guid))),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("parent", Json(dmText(r.parent))),
      VELMORA_FIELD("parent_guid", Json(dmOpt(r.parentGuid))),
      VELMORA_FIELD("narration", Json(dmOpt(r.narration))),
      VELMORA_FIELD("currency_name", Json(dmOpt(r.currencyName))),
      VELMORA_FIELD("email", Json(dmOpt(r.email))),
      VELMORA_FIELD("website", Json(dmOpt(r.website))),
      VELMORA_FIELD("description", Json(dmOpt(r.description))),
      VELMORA_FIELD("income_tax_number", Json(dmOpt(r.incomeTaxNumber))),
      VELMORA_FIELD("party_gstin", Json(dmOpt(r.partyGstin))),
      VELMORA_FIELD("prior_state_name", Json(dmOpt(r.priorStateName))),
      VELMORA_FIELD("country_of_residence", Json(dmOpt(r.countryOfResidence))),
      VELMORA_FIELD("opening_balance", Json(r.openingBalance)),
      VELMORA_FIELD("closing_balances", Json(dmParts(r.closingBalances))),
      VELMORA_FIELD("credit_limit", Json(r.creditLimit)),
      VELMORA_FIELD("is_billwise_on", Json(r.isBillwiseOn)),
      VELMORA_FIELD("is_cost_centres_on", Json(r.isCostCentresOn)),
      VELMORA_FIELD("is_interest_on", Json(r.isInterestOn)),
      VELMORA_FIELD("is_deleted", Json(r.isDeleted)),
      VELMORA_FIELD("is_cost_tracking_on", Json(r.isCostTrackingOn)),
      VELMORA_FIELD("is_credit_days_chk_on", Json(r.isCreditDaysChkOn)),
      VELMORA_FIELD("affects_stock", Json(r.affectsStock)),
      VELMORA_FIELD("is_gst_applicable", Json(r.isGstApplicable)),
      VELMORA_FIELD("is_tds_applicable", Json(r.isTdsApplicable)),
      VELMORA_FIELD("is_tcs_applicable", Json(r.isTcsApplicable)),
      VELMORA_FIELD("tax_classification_name", Json(dmText(r.taxClassificationName))),
      VELMORA_FIELD("tax_type", Json(dmOpt(r.taxType))),
      VELMORA_FIELD("gst_duty_head", Json(dmText(r.gstDutyHead))),
      VELMORA_FIELD("gst_type", Json(dmText(r.gstType))),
      VELMORA_FIELD("gst_nature_of_supply", Json(dmText(r.gstNatureOfSupply))),
      VELMORA_FIELD("bill_credit_period", Json(dmOpt(r.billCreditPeriod))),
      VELMORA_FIELD("ifsc_code", Json(dmOpt(r.ifscCode))),
      VELMORA_FIELD("swift_code", Json(dmOpt(r.swiftCode))),
      VELMORA_FIELD("bank_account_holder_name", Json(dmOpt(r.bankAccountHolderName))),
      VELMORA_FIELD("ledger_phone", Json(dmOpt(r.ledgerPhone))),
      VELMORA_FIELD("ledger_mobile", Json(dmOpt(r.ledgerMobile))),
      VELMORA_FIELD("ledger_contact", Json(dmOpt(r.ledgerContact))),
      VELMORA_FIELD("ledger_country_isd_code", Json(dmOpt(r.ledgerCountryIsdCode))),
      VELMORA_FIELD("sort_position", Json(r.sortPosition)),
      VELMORA_FIELD("mailing_name", Json(dmOpt(r.mailingName))),
      VELMORA_FIELD("mailing_state", Json(dmOpt(r.mailingState))),
      VELMORA_FIELD("mailing_pincode", Json(dmOpt(r.mailingPincode))),
      VELMORA_FIELD("mailing_country", Json(dmOpt(r.mailingCountry))),
      VELMORA_FIELD("mailing_address", Json(dmList(r.mailingAddress))),
      VELMORA_FIELD("gst_registration_type", Json(dmOpt(r.gstRegistrationType))),
      VELMORA_FIELD("gst_applicable_from", Json(dmOpt(r.gstApplicableFrom))),
      VELMORA_FIELD("gst_place_of_supply", Json(dmOpt(r.gstPlaceOfSupply))),
      VELMORA_FIELD("gstin", Json(dmOpt(r.gstin))),
      VELMORA_FIELD("language_names", Json(dmList(r.languageNames))),
      VELMORA_FIELD("contacts", Json(dmParts(r.contacts))),
      VELMORA_FIELD("mailing_details", Json(dmParts(r.mailingDetails))),
      VELMORA_FIELD("gst_registrations", Json(dmParts(r.gstRegistrations))),
      VELMORA_FIELD("bill_allocations", Json(dmParts(r.billAllocations))),
  };
  return t;
}

Json Ledger::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<StockGroup>& StockGroup::columns() {
  using Rec = StockGroup;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("stock_group_guid", Json(dmText(r.stockGroupGuid))),
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("parent", Json(dmText(r.parent))),
      VELMORA_FIELD("parent_guid", Json(dmOpt(r.parentGuid))),
      VELMORA_FIELD("costing_method", Json(dmText(r.costingMethod))),
      VELMORA_FIELD("valuation_method", Json(dmText(r.valuationMethod))),
      VELMORA_FIELD("base_units", Json(dmText(r.baseUnits))),
      VELMORA_FIELD("additional_units", Json(dmText(r.additionalUnits))),
      VELMORA_FIELD("is_batch_wise_on", Json(r.isBatchWiseOn)),
      VELMORA_FIELD("is_perishable_on", Json(r.isPerishableOn)),
      VELMORA_FIELD("is_addable", Json(r.isAddable)),
      VELMORA_FIELD("ignore_negative_stock", Json(r.ignoreNegativeStock)),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
  };
  return t;
}

Json StockGroup::toMap() const { return fields::toMap(*this, columns()); }

const fields::Table<StockBatchAllocation>& StockBatchAllocation::columns() {
  using Rec = StockBatchAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("godown_name", Json(dmText(r.godownName))),
      VELMORA_FIELD("batch_name", Json(dmOpt(r.batchName))),
      VELMORA_FIELD("mfd_on", Json(dmOpt(r.mfdOn))),
      VELMORA_FIELD("opening_balance", Json(r.openingBalance)),
      VELMORA_FIELD("opening_value", Json(r.openingValue)),
      VELMORA_FIELD("opening_rate", Json(r.openingRate)),
  };
  return t;
}

Json StockBatchAllocation::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<MRPRateDetail>& MRPRateDetail::columns() {
  using Rec = MRPRateDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("state_name", Json(dmText(r.stateName))),
      VELMORA_FIELD("mrp_rate", Json(r.mrpRate)),
  };
  return t;
}

Json MRPRateDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<MRPDetail>& MRPDetail::columns() {
  using Rec = MRPDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("from_date", Json(dmOpt(r.fromDate))),
      VELMORA_FIELD("mrp_rates", Json(dmParts(r.mrpRates))),
  };
  return t;
}

Json MRPDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<GSTRateDetail>& GSTRateDetail::columns() {
  using Rec = GSTRateDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("duty_head", Json(dmText(r.dutyHead))),
      VELMORA_FIELD("valuation_type", Json(dmText(r.valuationType))),
      VELMORA_FIELD("rate", Json(r.rate)),
      VELMORA_FIELD("rate_per_unit", Json(r.ratePerUnit)),
  };
  return t;
}

Json GSTRateDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<StatewiseGSTDetail>& StatewiseGSTDetail::columns() {
  using Rec = StatewiseGSTDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("state_name", Json(dmText(r.stateName))),
      VELMORA_FIELD("rate_details", Json(dmParts(r.rateDetails))),
  };
  return t;
}

Json StatewiseGSTDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<GSTDetail>& GSTDetail::columns() {
  using Rec = GSTDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("applicable_from", Json(dmOpt(r.applicableFrom))),
      VELMORA_FIELD("taxability", Json(dmText(r.taxability))),
      VELMORA_FIELD("is_reverse_charge_applicable", Json(r.isReverseChargeApplicable)),
      VELMORA_FIELD("is_non_gst_goods", Json(r.isNonGstGoods)),
      VELMORA_FIELD("gst_ineligible_itc", Json(r.gstIneligibleItc)),
      VELMORA_FIELD("statewise_details", Json(dmParts(r.statewiseDetails))),
  };
  return t;
}

Json GSTDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<HSNDetail>& HSNDetail::columns() {
  using Rec = HSNDetail;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("applicable_from", Json(dmOpt(r.applicableFrom))),
      VELMORA_FIELD("hsn_code", Json(dmText(r.hsnCode))),
      VELMORA_FIELD("hsn_description", Json(dmOpt(r.hsnDescription))),
      VELMORA_FIELD("source_of_details", Json(dmOpt(r.sourceOfDetails))),
  };
  return t;
}

Json HSNDetail::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<StockItem>& StockItem::columns() {
  using Rec = StockItem;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("guid", Json(dmText(r.guid))),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("parent", Json(dmOpt(r.parent))),
      VELMORA_FIELD("category", Json(dmText(r.category))),
      VELMORA_FIELD("description", Json(dmOpt(r.description))),
      VELMORA_FIELD("narration", Json(dmOpt(r.narration))),
      VELMORA_FIELD("base_units", Json(dmOpt(r.baseUnits))),
      VELMORA_FIELD("additional_units", Json(dmOpt(r.additionalUnits))),
      VELMORA_FIELD("denominator", Json(r.denominator)),
      VELMORA_FIELD("conversion", Json(r.conversion)),
      VELMORA_FIELD("gst_applicable", Json(dmText(r.gstApplicable))),
      VELMORA_FIELD("gst_type_of_supply", Json(dmOpt(r.gstTypeOfSupply))),
      VELMORA_FIELD("costing_method", Json(dmOpt(r.costingMethod))),
      VELMORA_FIELD("valuation_method", Json(dmOpt(r.valuationMethod))),
      VELMORA_FIELD("opening_balance", Json(r.openingBalance)),
      VELMORA_FIELD("opening_value", Json(r.openingValue)),
      VELMORA_FIELD("opening_rate", Json(r.openingRate)),
      VELMORA_FIELD("is_cost_centres_on", Json(r.isCostCentresOn)),
      VELMORA_FIELD("is_batchwise_on", Json(r.isBatchwiseOn)),
      VELMORA_FIELD("is_perishable_on", Json(r.isPerishableOn)),
      VELMORA_FIELD("is_deleted", Json(r.isDeleted)),
      VELMORA_FIELD("ignore_negative_stock", Json(r.ignoreNegativeStock)),
      VELMORA_FIELD("mailing_names", Json(dmList(r.mailingNames))),
      VELMORA_FIELD("hsn_details", Json(dmParts(r.hsnDetails))),
      VELMORA_FIELD("gst_details", Json(dmParts(r.gstDetails))),
      VELMORA_FIELD("mrp_details", Json(dmParts(r.mrpDetails))),
      VELMORA_FIELD("batch_allocations", Json(dmParts(r.batchAllocations))),
  };
  return t;
}

Json StockItem::toJson() const { return fields::toMap(*this, columns()); }

const fields::Table<Unit>& Unit::columns() {
  using Rec = Unit;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("unit_guid", Json(dmText(r.unitGuid))),
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("formal_name", Json(dmText(r.formalName))),
      VELMORA_FIELD("reserved_name", Json(dmText(r.reservedName))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("is_simple_unit", Json(dmFlag(r.isSimpleUnit))),
      VELMORA_FIELD("decimal_places", Json(r.decimalPlaces)),
      VELMORA_FIELD("base_units", Json(dmText(r.baseUnits))),
      VELMORA_FIELD("base_units_guid", Json(dmOpt(r.baseUnitsGuid))),
      VELMORA_FIELD("additional_units", Json(dmText(r.additionalUnits))),
      VELMORA_FIELD("additional_units_guid", Json(dmOpt(r.additionalUnitsGuid))),
      VELMORA_FIELD("conversion", Json(r.conversion)),
      VELMORA_FIELD("gst_rep_uom", Json(dmText(r.gstRepUom))),
      VELMORA_FIELD("is_gst_excluded", Json(dmFlag(r.isGstExcluded))),
      VELMORA_FIELD("is_deleted", Json(dmFlag(r.isDeleted))),
      VELMORA_FIELD("entered_by", Json(dmText(r.enteredBy))),
      VELMORA_FIELD("altered_by", Json(dmText(r.alteredBy))),
      VELMORA_FIELD("synced_at", c.time()),
  };
  return t;
}

Json Unit::toMap() const {
  const QString stamp = localTimestampNow();
  return fields::toMap(*this, columns(), fields::Context{nullptr, nullptr, nullptr, &stamp});
}

const fields::Table<Godown>& Godown::columns() {
  using Rec = Godown;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("godown_guid", Json(dmText(r.godownGuid))),
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("parent", Json(dmText(r.parent))),
      VELMORA_FIELD("parent_guid", Json(dmOpt(r.parentGuid))),
      VELMORA_FIELD("is_deleted", Json(dmFlag(r.isDeleted))),
      VELMORA_FIELD("has_no_space", Json(dmFlag(r.hasNoSpace))),
      VELMORA_FIELD("has_no_stock", Json(dmFlag(r.hasNoStock))),
      VELMORA_FIELD("is_external", Json(dmFlag(r.isExternal))),
      VELMORA_FIELD("is_internal", Json(dmFlag(r.isInternal))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("synced_at", c.time()),
  };
  return t;
}

Json Godown::toMap() const {
  const QString stamp = localTimestampNow();
  return fields::toMap(*this, columns(), fields::Context{nullptr, nullptr, nullptr, &stamp});
}

const fields::Table<VoucherType>& VoucherType::columns() {
  using Rec = VoucherType;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", c.company()),
      VELMORA_FIELD("name", Json(dmText(r.name))),
      VELMORA_FIELD("reserved_name", Json(dmText(r.reservedName))),
      VELMORA_FIELD("voucher_type_guid", Json(dmText(r.voucherTypeGuid))),
      VELMORA_FIELD("parent_guid", Json(dmOpt(r.parentGuid))),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("master_id", Json(r.masterId)),
      VELMORA_FIELD("is_deemed_positive", Json(dmFlag(r.isDeemedPositive))),
      VELMORA_FIELD("affects_stock", Json(dmFlag(r.affectsStock))),
      VELMORA_FIELD("is_optional", Json(dmFlag(r.isOptional))),
      VELMORA_FIELD("is_active", Json(dmFlag(r.isActive))),
      VELMORA_FIELD("is_deleted", Json(dmFlag(r.isDeleted))),
      VELMORA_FIELD("numbering_method", Json(dmText(r.numberingMethod))),
      VELMORA_FIELD("prevent_duplicates", Json(dmFlag(r.preventDuplicates))),
      VELMORA_FIELD("current_prefix", Json(dmOpt(r.currentPrefix))),
      VELMORA_FIELD("current_suffix", Json(dmOpt(r.currentSuffix))),
      VELMORA_FIELD("restart_period", Json(dmOpt(r.restartPeriod))),
      VELMORA_FIELD("is_tax_invoice", Json(dmFlag(r.isTaxInvoice))),
      VELMORA_FIELD("print_after_save", Json(dmFlag(r.printAfterSave))),
      VELMORA_FIELD("updated_at", c.time()),
  };
  return t;
}

Json VoucherType::toMap(const QString& companyGuid) const {
  const QString stamp = localTimestampNow();
  return fields::toMap(*this, columns(), fields::Context{&companyGuid, nullptr, nullptr, &stamp});
}

QString VoucherType::getCurrentFormat() const {
  return currentPrefix.value_or(QString()) + QLatin1Char('1') + currentSuffix.value_or(QString());
}

QString VoucherType::toString() const {
  return QStringLiteral("VoucherType(name: ") + name + QStringLiteral(", affects_stock: ") +
         (affectsStock ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", format: ") +
         getCurrentFormat() + QLatin1Char(')');
}

const fields::Table<Company>& Company::columns() {
  using Rec = Company;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("master_id", Json(r.masterId)),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("company_name", Json(dmText(r.companyName))),
      VELMORA_FIELD("reserved_name", Json(dmOpt(r.reservedName))),
      VELMORA_FIELD("starting_from", Json(dmText(r.startingFrom))),
      VELMORA_FIELD("ending_at", Json(dmText(r.endingAt))),
      VELMORA_FIELD("books_from", Json(dmOpt(r.booksFrom))),
      VELMORA_FIELD("books_beginning_from", Json(dmOpt(r.booksBeginningFrom))),
      VELMORA_FIELD("gst_applicable_date", Json(dmOpt(r.gstApplicableDate))),
      VELMORA_FIELD("email", Json(dmOpt(r.email))),
      VELMORA_FIELD("phone_number", Json(dmOpt(r.phoneNumber))),
      VELMORA_FIELD("fax_number", Json(dmOpt(r.faxNumber))),
      VELMORA_FIELD("website", Json(dmOpt(r.website))),
      VELMORA_FIELD("address", Json(dmText(r.address))),
      VELMORA_FIELD("city", Json(dmOpt(r.city))),
      VELMORA_FIELD("pincode", Json(dmOpt(r.pincode))),
      VELMORA_FIELD("state", Json(dmOpt(r.state))),
      VELMORA_FIELD("country", Json(dmOpt(r.country))),
      VELMORA_FIELD("income_tax_number", Json(dmOpt(r.incomeTaxNumber))),
      VELMORA_FIELD("pan", Json(dmOpt(r.pan))),
      VELMORA_FIELD("gsttin", Json(dmOpt(r.gsttin))),
      VELMORA_FIELD("currency_name", Json(dmOpt(r.currencyName))),
      VELMORA_FIELD("base_currency_name", Json(dmOpt(r.baseCurrencyName))),
      VELMORA_FIELD("legal_name", Json(dmOpt(r.legalName))),
      VELMORA_FIELD("cin", Json(dmOpt(r.cin))),
      VELMORA_FIELD("tan", Json(dmOpt(r.tan))),
      VELMORA_FIELD("audited_upto", Json(dmOpt(r.auditedUpto))),
      VELMORA_FIELD("admin_email", Json(dmOpt(r.adminEmail))),
      VELMORA_FIELD("eway_bill_applicable_type", Json(dmOpt(r.ewayBillApplicableType))),
      VELMORA_FIELD("eway_bill_interstate_threshold", Json(dmOptReal(r.ewayBillInterstateThreshold))),
      VELMORA_FIELD("maintain_accounts", Json(dmFlag(r.maintainAccounts))),
      VELMORA_FIELD("maintain_bill_wise", Json(dmFlag(r.maintainBillWise))),
      VELMORA_FIELD("enable_cost_centres", Json(dmFlag(r.enableCostCentres))),
      VELMORA_FIELD("enable_interest_calc", Json(dmFlag(r.enableInterestCalc))),
      VELMORA_FIELD("maintain_inventory", Json(dmFlag(r.maintainInventory))),
      VELMORA_FIELD("integrate_inventory", Json(dmFlag(r.integrateInventory))),
      VELMORA_FIELD("multi_price_level", Json(dmFlag(r.multiPriceLevel))),
      VELMORA_FIELD("enable_batches", Json(dmFlag(r.enableBatches))),
      VELMORA_FIELD("maintain_expiry_date", Json(dmFlag(r.maintainExpiryDate))),
      VELMORA_FIELD("enable_job_order_processing", Json(dmFlag(r.enableJobOrderProcessing))),
      VELMORA_FIELD("enable_cost_tracking", Json(dmFlag(r.enableCostTracking))),
      VELMORA_FIELD("enable_job_costing", Json(dmFlag(r.enableJobCosting))),
      VELMORA_FIELD("use_discount_column", Json(dmFlag(r.useDiscountColumn))),
      VELMORA_FIELD("use_separate_actual_billed_qty", Json(dmFlag(r.useSeparateActualBilledQty))),
      VELMORA_FIELD("is_gst_applicable", Json(dmFlag(r.isGstApplicable))),
      VELMORA_FIELD("set_alter_company_gst_rate", Json(dmFlag(r.setAlterCompanyGstRate))),
      VELMORA_FIELD("is_tds_applicable", Json(dmFlag(r.isTdsApplicable))),
      VELMORA_FIELD("is_tcs_applicable", Json(dmFlag(r.isTcsApplicable))),
      VELMORA_FIELD("is_vat_applicable", Json(dmFlag(r.isVatApplicable))),
      VELMORA_FIELD("is_excise_applicable", Json(dmFlag(r.isExciseApplicable))),
      VELMORA_FIELD("is_service_tax_applicable", Json(dmFlag(r.isServiceTaxApplicable))),
      VELMORA_FIELD("enable_browser_reports", Json(dmFlag(r.enableBrowserReports))),
      VELMORA_FIELD("enable_tally_net", Json(dmFlag(r.enableTallyNet))),
      VELMORA_FIELD("is_payroll_enabled", Json(dmFlag(r.isPayrollEnabled))),
      VELMORA_FIELD("enable_payroll_statutory", Json(dmFlag(r.enablePayrollStatutory))),
      VELMORA_FIELD("enable_payment_link_qr", Json(dmFlag(r.enablePaymentLinkQr))),
      VELMORA_FIELD("enable_multi_address", Json(dmFlag(r.enableMultiAddress))),
      VELMORA_FIELD("mark_modified_vouchers", Json(dmFlag(r.markModifiedVouchers))),
      VELMORA_FIELD("is_deleted", Json(dmFlag(r.isDeleted))),
      VELMORA_FIELD("is_audited", Json(dmFlag(r.isAudited))),
      VELMORA_FIELD("is_security_enabled", Json(dmFlag(r.isSecurityEnabled))),
      VELMORA_FIELD("is_book_in_use", Json(dmFlag(r.isBookInUse))),
      VELMORA_FIELD("is_selected", Json(dmFlag(r.isSelected))),
      VELMORA_FIELD("created_at", Json(dmText(r.createdAt))),
      VELMORA_FIELD("updated_at", Json(dmText(r.updatedAt))),
  };
  return t;
}

Json Company::toMap() const { return fields::toMap(*this, columns()); }

const fields::Table<CompanyAddress>& CompanyAddress::columns() {
  using Rec = CompanyAddress;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("address_name", Json(dmOpt(r.addressName))),
      VELMORA_FIELD("mailing_name", Json(dmOpt(r.mailingName))),
      VELMORA_FIELD("address", Json(dmOpt(r.address))),
      VELMORA_FIELD("pincode", Json(dmOpt(r.pincode))),
      VELMORA_FIELD("email", Json(dmOpt(r.email))),
      VELMORA_FIELD("phone_number", Json(dmOpt(r.phoneNumber))),
      VELMORA_FIELD("mobile_number", Json(dmOpt(r.mobileNumber))),
      VELMORA_FIELD("website", Json(dmOpt(r.website))),
      VELMORA_FIELD("country_isd_code", Json(dmOpt(r.countryIsdCode))),
      VELMORA_FIELD("sort_order", Json(r.sortOrder)),
  };
  return t;
}

Json CompanyAddress::toMap() const { return fields::toMap(*this, columns()); }

const fields::Table<CompanyRegistration>& CompanyRegistration::columns() {
  using Rec = CompanyRegistration;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", Json(dmText(r.companyGuid))),
      VELMORA_FIELD("kind", Json(dmText(r.kind))),
      VELMORA_FIELD("applicable_from", Json(dmText(r.applicableFrom))),
      VELMORA_FIELD("registration_number", Json(dmOpt(r.registrationNumber))),
      VELMORA_FIELD("category", Json(dmOpt(r.category))),
      VELMORA_FIELD("sub_category", Json(dmOpt(r.subCategory))),
      VELMORA_FIELD("amount", Json(dmOptReal(r.amount))),
  };
  return t;
}

Json CompanyRegistration::toMap() const { return fields::toMap(*this, columns()); }

// Records are equal when every column of their table is equal (as the app's values compare).
bool ClosingBalance::operator==(const ClosingBalance& o) const { return fields::equal(*this, o, columns()); }
bool ContactDetail::operator==(const ContactDetail& o) const { return fields::equal(*this, o, columns()); }
bool MailingDetail::operator==(const MailingDetail& o) const { return fields::equal(*this, o, columns()); }
bool GSTRegistrationDetail::operator==(const GSTRegistrationDetail& o) const { return fields::equal(*this, o, columns()); }
bool BillAllocation::operator==(const BillAllocation& o) const { return fields::equal(*this, o, columns()); }
bool Group::operator==(const Group& o) const { return fields::equal(*this, o, columns()); }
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
bool VoucherType::operator==(const VoucherType& o) const { return fields::equal(*this, o, columns()); }
bool Company::operator==(const Company& o) const { return fields::equal(*this, o, columns()); }
bool CompanyAddress::operator==(const CompanyAddress& o) const { return fields::equal(*this, o, columns()); }
bool CompanyRegistration::operator==(const CompanyRegistration& o) const { return fields::equal(*this, o, columns()); }
