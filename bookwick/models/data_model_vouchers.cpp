// The columns of the company's records (the company, its address and registrations) and of the voucher
// records (the voucher, its ledger and inventory entries, batch allocations and UDF values).
#include "models/data_model.h"
#include "models/data_model_parts.h"
#include "core/clock.h"
#include "models/field_table.h"
#include <nlohmann/json.hpp>

const fields::Table<Company>& Company::columns() {
  using Rec = Company;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("master_id", Json(r.masterId)),
      VELMORA_FIELD("alter_id", Json(r.alterId)),
      VELMORA_FIELD("company_name", Json(dm_parts::dmText(r.companyName))),
      VELMORA_FIELD("reserved_name", Json(dm_parts::dmOpt(r.reservedName))),
      VELMORA_FIELD("starting_from", Json(dm_parts::dmText(r.startingFrom))),
      VELMORA_FIELD("ending_at", Json(dm_parts::dmText(r.endingAt))),
      VELMORA_FIELD("books_from", Json(dm_parts::dmOpt(r.booksFrom))),
      VELMORA_FIELD("books_beginning_from", Json(dm_parts::dmOpt(r.booksBeginningFrom))),
      VELMORA_FIELD("gst_applicable_date", Json(dm_parts::dmOpt(r.gstApplicableDate))),
      VELMORA_FIELD("email", Json(dm_parts::dmOpt(r.email))),
      VELMORA_FIELD("phone_number", Json(dm_parts::dmOpt(r.phoneNumber))),
      VELMORA_FIELD("fax_number", Json(dm_parts::dmOpt(r.faxNumber))),
      VELMORA_FIELD("website", Json(dm_parts::dmOpt(r.website))),
      VELMORA_FIELD("address", Json(dm_parts::dmText(r.address))),
      VELMORA_FIELD("city", Json(dm_parts::dmOpt(r.city))),
      VELMORA_FIELD("pincode", Json(dm_parts::dmOpt(r.pincode))),
      VELMORA_FIELD("state", Json(dm_parts::dmOpt(r.state))),
      VELMORA_FIELD("country", Json(dm_parts::dmOpt(r.country))),
      VELMORA_FIELD("income_tax_number", Json(dm_parts::dmOpt(r.incomeTaxNumber))),
      VELMORA_FIELD("pan", Json(dm_parts::dmOpt(r.pan))),
      VELMORA_FIELD("gsttin", Json(dm_parts::dmOpt(r.gsttin))),
      VELMORA_FIELD("currency_name", Json(dm_parts::dmOpt(r.currencyName))),
      VELMORA_FIELD("base_currency_name", Json(dm_parts::dmOpt(r.baseCurrencyName))),
      VELMORA_FIELD("legal_name", Json(dm_parts::dmOpt(r.legalName))),
      VELMORA_FIELD("cin", Json(dm_parts::dmOpt(r.cin))),
      VELMORA_FIELD("tan", Json(dm_parts::dmOpt(r.tan))),
      VELMORA_FIELD("audited_upto", Json(dm_parts::dmOpt(r.auditedUpto))),
      VELMORA_FIELD("admin_email", Json(dm_parts::dmOpt(r.adminEmail))),
      VELMORA_FIELD("eway_bill_applicable_type", Json(dm_parts::dmOpt(r.ewayBillApplicableType))),
      VELMORA_FIELD("eway_bill_interstate_threshold", Json(dm_parts::dmOptReal(r.ewayBillInterstateThreshold))),
      VELMORA_FIELD("maintain_accounts", Json(dm_parts::dmFlag(r.maintainAccounts))),
      VELMORA_FIELD("maintain_bill_wise", Json(dm_parts::dmFlag(r.maintainBillWise))),
      VELMORA_FIELD("enable_cost_centres", Json(dm_parts::dmFlag(r.enableCostCentres))),
      VELMORA_FIELD("enable_interest_calc", Json(dm_parts::dmFlag(r.enableInterestCalc))),
      VELMORA_FIELD("maintain_inventory", Json(dm_parts::dmFlag(r.maintainInventory))),
      VELMORA_FIELD("integrate_inventory", Json(dm_parts::dmFlag(r.integrateInventory))),
      VELMORA_FIELD("multi_price_level", Json(dm_parts::dmFlag(r.multiPriceLevel))),
      VELMORA_FIELD("enable_batches", Json(dm_parts::dmFlag(r.enableBatches))),
      VELMORA_FIELD("maintain_expiry_date", Json(dm_parts::dmFlag(r.maintainExpiryDate))),
      VELMORA_FIELD("enable_job_order_processing", Json(dm_parts::dmFlag(r.enableJobOrderProcessing))),
      VELMORA_FIELD("enable_cost_tracking", Json(dm_parts::dmFlag(r.enableCostTracking))),
      VELMORA_FIELD("enable_job_costing", Json(dm_parts::dmFlag(r.enableJobCosting))),
      VELMORA_FIELD("use_discount_column", Json(dm_parts::dmFlag(r.useDiscountColumn))),
      VELMORA_FIELD("use_separate_actual_billed_qty", Json(dm_parts::dmFlag(r.useSeparateActualBilledQty))),
      VELMORA_FIELD("is_gst_applicable", Json(dm_parts::dmFlag(r.isGstApplicable))),
      VELMORA_FIELD("set_alter_company_gst_rate", Json(dm_parts::dmFlag(r.setAlterCompanyGstRate))),
      VELMORA_FIELD("is_tds_applicable", Json(dm_parts::dmFlag(r.isTdsApplicable))),
      VELMORA_FIELD("is_tcs_applicable", Json(dm_parts::dmFlag(r.isTcsApplicable))),
      VELMORA_FIELD("is_vat_applicable", Json(dm_parts::dmFlag(r.isVatApplicable))),
      VELMORA_FIELD("is_excise_applicable", Json(dm_parts::dmFlag(r.isExciseApplicable))),
      VELMORA_FIELD("is_service_tax_applicable", Json(dm_parts::dmFlag(r.isServiceTaxApplicable))),
      VELMORA_FIELD("enable_browser_reports", Json(dm_parts::dmFlag(r.enableBrowserReports))),
      VELMORA_FIELD("enable_tally_net", Json(dm_parts::dmFlag(r.enableTallyNet))),
      VELMORA_FIELD("is_payroll_enabled", Json(dm_parts::dmFlag(r.isPayrollEnabled))),
      VELMORA_FIELD("enable_payroll_statutory", Json(dm_parts::dmFlag(r.enablePayrollStatutory))),
      VELMORA_FIELD("enable_payment_link_qr", Json(dm_parts::dmFlag(r.enablePaymentLinkQr))),
      VELMORA_FIELD("enable_multi_address", Json(dm_parts::dmFlag(r.enableMultiAddress))),
      VELMORA_FIELD("mark_modified_vouchers", Json(dm_parts::dmFlag(r.markModifiedVouchers))),
      VELMORA_FIELD("is_deleted", Json(dm_parts::dmFlag(r.isDeleted))),
      VELMORA_FIELD("is_audited", Json(dm_parts::dmFlag(r.isAudited))),
      VELMORA_FIELD("is_security_enabled", Json(dm_parts::dmFlag(r.isSecurityEnabled))),
      VELMORA_FIELD("is_book_in_use", Json(dm_parts::dmFlag(r.isBookInUse))),
      VELMORA_FIELD("is_selected", Json(dm_parts::dmFlag(r.isSelected))),
      VELMORA_FIELD("created_at", Json(dm_parts::dmText(r.createdAt))),
      VELMORA_FIELD("updated_at", Json(dm_parts::dmText(r.updatedAt))),
  };
  return t;
}

const fields::Table<CompanyAddress>& CompanyAddress::columns() {
  using Rec = CompanyAddress;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("address_name", Json(dm_parts::dmOpt(r.addressName))),
      VELMORA_FIELD("mailing_name", Json(dm_parts::dmOpt(r.mailingName))),
      VELMORA_FIELD("address", Json(dm_parts::dmOpt(r.address))),
      VELMORA_FIELD("pincode", Json(dm_parts::dmOpt(r.pincode))),
      VELMORA_FIELD("email", Json(dm_parts::dmOpt(r.email))),
      VELMORA_FIELD("phone_number", Json(dm_parts::dmOpt(r.phoneNumber))),
      VELMORA_FIELD("mobile_number", Json(dm_parts::dmOpt(r.mobileNumber))),
      VELMORA_FIELD("website", Json(dm_parts::dmOpt(r.website))),
      VELMORA_FIELD("country_isd_code", Json(dm_parts::dmOpt(r.countryIsdCode))),
      VELMORA_FIELD("sort_order", Json(r.sortOrder)),
  };
  return t;
}

const fields::Table<CompanyRegistration>& CompanyRegistration::columns() {
  using Rec = CompanyRegistration;
  static const fields::Table<Rec> t = {
      VELMORA_FIELD("company_guid", Json(dm_parts::dmText(r.companyGuid))),
      VELMORA_FIELD("kind", Json(dm_parts::dmText(r.kind))),
      VELMORA_FIELD("applicable_from", Json(dm_parts::dmText(r.applicableFrom))),
      VELMORA_FIELD("registration_number", Json(dm_parts::dmOpt(r.registrationNumber))),
      VELMORA_FIELD("category", Json(dm_parts::dmOpt(r.category))),
      VELMORA_FIELD("sub_category", Json(dm_parts::dmOpt(r.subCategory))),
      VELMORA_FIELD("amount", Json(dm_parts::dmOptReal(r.amount))),
  };
  return t;
}

const fields::Table<Voucher>& Voucher::columns() {
  using Rec = Voucher;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("voucher_guid", r.voucherGuid),
      VELMORA_CLOUD_FIELD("master_id", r.masterId),
      VELMORA_CLOUD_FIELD("alter_id", r.alterId),
      VELMORA_CLOUD_FIELD("voucher_key", r.voucherKey),
      VELMORA_CLOUD_FIELD("voucher_retain_key", r.voucherRetainKey),
      VELMORA_CLOUD_FIELD("date", r.date),
      VELMORA_CLOUD_FIELD("effective_date", r.effectiveDate),
      VELMORA_CLOUD_FIELD("voucher_type", r.voucherType),
      VELMORA_CLOUD_FIELD("voucher_type_guid", nullptr),
      VELMORA_CLOUD_FIELD("voucher_number", r.voucherNumber),
      VELMORA_CLOUD_FIELD("voucher_number_series", r.voucherNumberSeries),
      VELMORA_CLOUD_FIELD("persisted_view", r.persistedView),
      VELMORA_CLOUD_FIELD("party_ledger_name", r.partyLedgerName),
      VELMORA_CLOUD_FIELD("party_ledger_guid", nullptr),
      VELMORA_CLOUD_FIELD("party_gstin", r.partyGstin),
      VELMORA_CLOUD_FIELD("party_pincode", r.partyPincode),
      VELMORA_CLOUD_FIELD("consignee_ledger_name", r.consigneeLedgerName),
      VELMORA_CLOUD_FIELD("consignee_pincode", r.consigneePincode),
      VELMORA_CLOUD_FIELD("consignee_gstin", r.consigneeGstin),
      VELMORA_CLOUD_FIELD("consignee_state_name", r.consigneeStateName),
      VELMORA_CLOUD_FIELD("consignee_place", r.consigneePlace),
      VELMORA_CLOUD_FIELD("dispatch_from_name", r.dispatchFromName),
      VELMORA_CLOUD_FIELD("dispatch_from_pincode", r.dispatchFromPincode),
      VELMORA_CLOUD_FIELD("dispatch_from_place", r.dispatchFromPlace),
      VELMORA_CLOUD_FIELD("dispatch_from_state_name", r.dispatchFromStateName),
      VELMORA_CLOUD_FIELD("consignor_gstin", r.consignorGstin),
      VELMORA_CLOUD_FIELD("is_delivery_same_consignee", r.isDeliverySameConsignee),
      VELMORA_CLOUD_FIELD("is_dispatch_same_consignor", r.isDispatchSameConsignor),
      VELMORA_CLOUD_FIELD("is_eway_bill_applicable", r.isEwayBillApplicable),
      VELMORA_CLOUD_FIELD("capture_version", qint64(3)),
      VELMORA_CLOUD_FIELD("amount", r.amount),
      VELMORA_CLOUD_FIELD("total_amount", r.totalAmount),
      VELMORA_CLOUD_FIELD("discount", r.discount),
      VELMORA_CLOUD_FIELD("gst_registration_type", r.gstRegistrationType),
      VELMORA_CLOUD_FIELD("place_of_supply", r.placeOfSupply),
      VELMORA_CLOUD_FIELD("state_name", r.stateName),
      VELMORA_CLOUD_FIELD("country_of_residence", r.countryOfResidence),
      VELMORA_CLOUD_FIELD("e_way_bill_no", r.eWayBillNo),
      VELMORA_CLOUD_FIELD("e_way_bill_date", r.eWayBillDate),
      VELMORA_CLOUD_FIELD("narration", r.narration),
      VELMORA_CLOUD_FIELD("reference", r.reference),
      VELMORA_CLOUD_FIELD("is_deleted", r.isDeleted),
      VELMORA_CLOUD_FIELD("is_cancelled", r.isCancelled),
      VELMORA_CLOUD_FIELD("is_invoice", r.isInvoice),
      VELMORA_CLOUD_FIELD("is_optional", r.isOptional),
      VELMORA_CLOUD_FIELD("has_discounts", r.hasDiscounts),
      VELMORA_CLOUD_FIELD("is_deemed_positive", r.isDeemedPositive),
      VELMORA_CLOUD_FIELD("updated_at", c.time()),
  };
  return t;
}

const fields::Table<LedgerEntry>& LedgerEntry::columns() {
  using Rec = LedgerEntry;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("voucher_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("ledger_name", r.ledgerName),
      VELMORA_CLOUD_FIELD("ledger_guid", nullptr),
      VELMORA_CLOUD_FIELD("amount", r.amount),
      VELMORA_CLOUD_FIELD("is_party_ledger", r.isPartyLedger),
      VELMORA_CLOUD_FIELD("is_deemed_positive", r.isDeemedPositive),
      VELMORA_CLOUD_FIELD("bill_name", r.billName),
      VELMORA_CLOUD_FIELD("bill_amount", r.billAmount),
      VELMORA_CLOUD_FIELD("bill_date", r.billDate),
      VELMORA_CLOUD_FIELD("bill_type", r.billType),
      VELMORA_CLOUD_FIELD("instrument_number", r.instrumentNumber),
      VELMORA_CLOUD_FIELD("instrument_date", r.instrumentDate),
      VELMORA_CLOUD_FIELD("transaction_type", r.transactionType),
      VELMORA_CLOUD_FIELD("cost_center_name", r.costCenterName),
      VELMORA_CLOUD_FIELD("cost_center_amount", r.costCenterAmount),
  };
  return t;
}

const fields::Table<InventoryEntry>& InventoryEntry::columns() {
  using Rec = InventoryEntry;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("voucher_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("stock_item_name", r.stockItemName),
      VELMORA_CLOUD_FIELD("stock_item_guid", nullptr),
      VELMORA_CLOUD_FIELD("rate", r.rate),
      VELMORA_CLOUD_FIELD("amount", r.amount),
      VELMORA_CLOUD_FIELD("actual_qty", r.actualQty),
      VELMORA_CLOUD_FIELD("billed_qty", r.billedQty),
      VELMORA_CLOUD_FIELD("discount", r.discount),
      VELMORA_CLOUD_FIELD("discount_percent", r.discountPercent),
      VELMORA_CLOUD_FIELD("gst_rate", r.gstRate),
      VELMORA_CLOUD_FIELD("cgst_amount", r.cgstAmount),
      VELMORA_CLOUD_FIELD("sgst_amount", r.sgstAmount),
      VELMORA_CLOUD_FIELD("igst_amount", r.igstAmount),
      VELMORA_CLOUD_FIELD("cess_amount", r.cessAmount),
      VELMORA_CLOUD_FIELD("hsn_code", r.hsnCode),
      VELMORA_CLOUD_FIELD("hsn_description", r.hsnDescription),
      VELMORA_CLOUD_FIELD("unit", r.unit),
      VELMORA_CLOUD_FIELD("alternate_unit", r.alternateUnit),
      VELMORA_CLOUD_FIELD("tracking_number", r.trackingNumber),
      VELMORA_CLOUD_FIELD("order_number", r.orderNumber),
      VELMORA_CLOUD_FIELD("indent_number", r.indentNumber),
      VELMORA_CLOUD_FIELD("is_deemed_positive", r.isDeemedPositive),
  };
  return t;
}

const fields::Table<BatchAllocation>& BatchAllocation::columns() {
  using Rec = BatchAllocation;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("voucher_guid", c.parent()),
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("godown_name", r.godownName),
      VELMORA_CLOUD_FIELD("godown_guid", nullptr),
      VELMORA_CLOUD_FIELD("stock_item_name", c.name()),
      VELMORA_CLOUD_FIELD("stock_item_guid", nullptr),
      VELMORA_CLOUD_FIELD("batch_name", r.batchName),
      VELMORA_CLOUD_FIELD("amount", r.amount),
      VELMORA_CLOUD_FIELD("actual_qty", r.actualQty),
      VELMORA_CLOUD_FIELD("billed_qty", r.billedQty),
      VELMORA_CLOUD_FIELD("batch_id", r.batchId),
      VELMORA_CLOUD_FIELD("tracking_number", r.trackingNumber),
      VELMORA_CLOUD_FIELD("mfg_date", r.mfgDate),
      VELMORA_CLOUD_FIELD("expiry_date", r.expiryDate),
      VELMORA_CLOUD_FIELD("batch_rate", r.batchRate),
      VELMORA_CLOUD_FIELD("destination_godown_name", r.destinationGodownName),
      VELMORA_CLOUD_FIELD("destination_godown_guid", nullptr),
      VELMORA_CLOUD_FIELD("order_number", r.orderNumber),
      VELMORA_CLOUD_FIELD("order_due_date", r.orderDueDate),
      VELMORA_CLOUD_FIELD("is_deemed_positive", r.isDeemedPositive),
  };
  return t;
}

const fields::Table<UdfValue>& UdfValue::columns() {
  using Rec = UdfValue;
  static const fields::Table<Rec> t = {
      VELMORA_CLOUD_FIELD("company_guid", c.company()),
      VELMORA_CLOUD_FIELD("parent_table", r.parentTable),
      VELMORA_CLOUD_FIELD("parent_guid", c.parent()),
      VELMORA_CLOUD_FIELD("udf_name", r.udfName),
      VELMORA_CLOUD_FIELD("udf_value", r.udfValue),
      VELMORA_CLOUD_FIELD("udf_index", r.udfIndex),
      VELMORA_CLOUD_FIELD("value_seq", r.valueSeq),
  };
  return t;
}
