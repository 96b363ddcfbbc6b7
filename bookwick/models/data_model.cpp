#include "models/data_model.h"

#include "core/clock.h"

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

Json ClosingBalance::toJson() const { return Json{{"date", dmText(date)}, {"amount", amount}}; }

Json ContactDetail::toJson() const {
  return Json{{"name", dmText(name)},
              {"phone_number", dmText(phoneNumber)},
              {"country_isd_code", dmOpt(countryIsdCode)},
              {"is_default_whatsapp_num", isDefaultWhatsappNum}};
}

Json MailingDetail::toJson() const {
  return Json{{"applicable_from", dmText(applicableFrom)},
              {"mailing_name", dmOpt(mailingName)},
              {"state", dmOpt(state)},
              {"country", dmOpt(country)},
              {"pincode", dmOpt(pincode)},
              {"address", dmList(address)}};
}

Json GSTRegistrationDetail::toJson() const {
  return Json{{"applicable_from", dmText(applicableFrom)},
              {"gst_registration_type", dmOpt(gstRegistrationType)},
              {"place_of_supply", dmOpt(placeOfSupply)},
              {"gstin", dmOpt(gstin)},
              {"transporter_id", dmOpt(transporterId)},
              {"is_oth_territory_assessee", isOthTerritoryAssessee},
              {"consider_purchase_for_export", considerPurchaseForExport},
              {"is_transporter", isTransporter}};
}

Json BillAllocation::toJson() const {
  return Json{{"bill_name", dmText(billName)},
              {"bill_amount", dmOptReal(billAmount)},
              {"bill_date", dmOpt(billDate)},
              {"bill_type", dmOpt(billType)},
              {"bill_credit_period", dmOpt(billCreditPeriod)}};
}

Json Group::toMap() const {
  Json m = Json::object();
  m["group_guid"] = dmText(groupGuid);
  m["company_guid"] = dmText(companyGuid);
  m["name"] = dmText(name);
  m["reserved_name"] = dmText(reservedName);
  m["alter_id"] = alterId;
  m["parent_guid"] = dmOpt(parentGuid);
  m["narration"] = dmOpt(narration);
  m["is_billwise_on"] = isBillwiseOn;
  m["is_addable"] = isAddable;
  m["is_deleted"] = isDeleted;
  m["is_subledger"] = isSubledger;
  m["is_revenue"] = isRevenue;
  m["affects_gross_profit"] = affectsGrossProfit;
  m["is_deemed_positive"] = isDeemedPositive;
  m["track_negative_balances"] = trackNegativeBalances;
  m["is_condensed"] = isCondensed;
  m["addl_alloc_type"] = dmText(addlAllocType);
  m["gst_applicable"] = dmOpt(gstApplicable);
  m["tds_applicable"] = dmOpt(tdsApplicable);
  m["tcs_applicable"] = dmOpt(tcsApplicable);
  m["sort_position"] = sortPosition;
  m["language_names"] = dmList(languageNames).dump();
  m["created_at"] = dmOpt(createdAt);
  m["updated_at"] = dmOpt(updatedAt);
  return m;
}

Json Ledger::toJson() const {
  Json m = Json::object();
  m["guid"] = dmText(guid);
  m["name"] = dmText(name);
  m["alter_id"] = alterId;
  m["parent"] = dmText(parent);
  m["parent_guid"] = dmOpt(parentGuid);
  m["narration"] = dmOpt(narration);
  m["currency_name"] = dmOpt(currencyName);
  m["email"] = dmOpt(email);
  m["website"] = dmOpt(website);
  m["description"] = dmOpt(description);
  m["income_tax_number"] = dmOpt(incomeTaxNumber);
  m["party_gstin"] = dmOpt(partyGstin);
  m["prior_state_name"] = dmOpt(priorStateName);
  m["country_of_residence"] = dmOpt(countryOfResidence);
  m["opening_balance"] = openingBalance;
  m["closing_balances"] = dmParts(closingBalances);
  m["credit_limit"] = creditLimit;
  m["is_billwise_on"] = isBillwiseOn;
  m["is_cost_centres_on"] = isCostCentresOn;
  m["is_interest_on"] = isInterestOn;
  m["is_deleted"] = isDeleted;
  m["is_cost_tracking_on"] = isCostTrackingOn;
  m["is_credit_days_chk_on"] = isCreditDaysChkOn;
  m["affects_stock"] = affectsStock;
  m["is_gst_applicable"] = isGstApplicable;
  m["is_tds_applicable"] = isTdsApplicable;
  m["is_tcs_applicable"] = isTcsApplicable;
  m["tax_classification_name"] = dmText(taxClassificationName);
  m["tax_type"] = dmOpt(taxType);
  m["gst_duty_head"] = dmText(gstDutyHead);
  m["gst_type"] = dmText(gstType);
  m["gst_nature_of_supply"] = dmText(gstNatureOfSupply);
  m["bill_credit_period"] = dmOpt(billCreditPeriod);
  m["ifsc_code"] = dmOpt(ifscCode);
  m["swift_code"] = dmOpt(swiftCode);
  m["bank_account_holder_name"] = dmOpt(bankAccountHolderName);
  m["ledger_phone"] = dmOpt(ledgerPhone);
  m["ledger_mobile"] = dmOpt(ledgerMobile);
  m["ledger_contact"] = dmOpt(ledgerContact);
  m["ledger_country_isd_code"] = dmOpt(ledgerCountryIsdCode);
  m["sort_position"] = sortPosition;
  m["mailing_name"] = dmOpt(mailingName);
  m["mailing_state"] = dmOpt(mailingState);
  m["mailing_pincode"] = dmOpt(mailingPincode);
  m["mailing_country"] = dmOpt(mailingCountry);
  m["mailing_address"] = dmList(mailingAddress);
  m["gst_registration_type"] = dmOpt(gstRegistrationType);
  m["gst_applicable_from"] = dmOpt(gstApplicableFrom);
  m["gst_place_of_supply"] = dmOpt(gstPlaceOfSupply);
  m["gstin"] = dmOpt(gstin);
  m["language_names"] = dmList(languageNames);
  m["contacts"] = dmParts(contacts);
  m["mailing_details"] = dmParts(mailingDetails);
  m["gst_registrations"] = dmParts(gstRegistrations);
  m["bill_allocations"] = dmParts(billAllocations);
  return m;
}

Json StockGroup::toMap() const {
  Json m = Json::object();
  m["stock_group_guid"] = dmText(stockGroupGuid);
  m["company_guid"] = dmText(companyGuid);
  m["name"] = dmText(name);
  m["parent"] = dmText(parent);
  m["parent_guid"] = dmOpt(parentGuid);
  m["costing_method"] = dmText(costingMethod);
  m["valuation_method"] = dmText(valuationMethod);
  m["base_units"] = dmText(baseUnits);
  m["additional_units"] = dmText(additionalUnits);
  m["is_batch_wise_on"] = isBatchWiseOn;
  m["is_perishable_on"] = isPerishableOn;
  m["is_addable"] = isAddable;
  m["ignore_negative_stock"] = ignoreNegativeStock;
  m["alter_id"] = alterId;
  return m;
}

Json StockBatchAllocation::toJson() const {
  return Json{{"godown_name", dmText(godownName)}, {"batch_name", dmOpt(batchName)}, {"mfd_on", dmOpt(mfdOn)},
              {"opening_balance", openingBalance}, {"opening_value", openingValue},  {"opening_rate", openingRate}};
}

Json MRPRateDetail::toJson() const { return Json{{"state_name", dmText(stateName)}, {"mrp_rate", mrpRate}}; }

Json MRPDetail::toJson() const { return Json{{"from_date", dmOpt(fromDate)}, {"mrp_rates", dmParts(mrpRates)}}; }

Json GSTRateDetail::toJson() const {
  return Json{{"duty_head", dmText(dutyHead)},
              {"valuation_type", dmText(valuationType)},
              {"rate", rate},
              {"rate_per_unit", ratePerUnit}};
}

Json StatewiseGSTDetail::toJson() const {
  return Json{{"state_name", dmText(stateName)}, {"rate_details", dmParts(rateDetails)}};
}

Json GSTDetail::toJson() const {
  return Json{{"applicable_from", dmOpt(applicableFrom)},
              {"taxability", dmText(taxability)},
              {"is_reverse_charge_applicable", isReverseChargeApplicable},
              {"is_non_gst_goods", isNonGstGoods},
              {"gst_ineligible_itc", gstIneligibleItc},
              {"statewise_details", dmParts(statewiseDetails)}};
}

Json HSNDetail::toJson() const {
  return Json{{"applicable_from", dmOpt(applicableFrom)},
              {"hsn_code", dmText(hsnCode)},
              {"hsn_description", dmOpt(hsnDescription)},
              {"source_of_details", dmOpt(sourceOfDetails)}};
}

Json StockItem::toJson() const {
  Json m = Json::object();
  m["guid"] = dmText(guid);
  m["name"] = dmText(name);
  m["alter_id"] = alterId;
  m["parent"] = dmOpt(parent);
  m["category"] = dmText(category);
  m["description"] = dmOpt(description);
  m["narration"] = dmOpt(narration);
  m["base_units"] = dmOpt(baseUnits);
  m["additional_units"] = dmOpt(additionalUnits);
  m["denominator"] = denominator;
  m["conversion"] = conversion;
  m["gst_applicable"] = dmText(gstApplicable);
  m["gst_type_of_supply"] = dmOpt(gstTypeOfSupply);
  m["costing_method"] = dmOpt(costingMethod);
  m["valuation_method"] = dmOpt(valuationMethod);
  m["opening_balance"] = openingBalance;
  m["opening_value"] = openingValue;
  m["opening_rate"] = openingRate;
  m["is_cost_centres_on"] = isCostCentresOn;
  m["is_batchwise_on"] = isBatchwiseOn;
  m["is_perishable_on"] = isPerishableOn;
  m["is_deleted"] = isDeleted;
  m["ignore_negative_stock"] = ignoreNegativeStock;
  m["mailing_names"] = dmList(mailingNames);
  m["hsn_details"] = dmParts(hsnDetails);
  m["gst_details"] = dmParts(gstDetails);
  m["mrp_details"] = dmParts(mrpDetails);
  m["batch_allocations"] = dmParts(batchAllocations);
  return m;
}

Json Unit::toMap() const {
  Json m = Json::object();
  m["unit_guid"] = dmText(unitGuid);
  m["company_guid"] = dmText(companyGuid);
  m["name"] = dmText(name);
  m["formal_name"] = dmText(formalName);
  m["reserved_name"] = dmText(reservedName);
  m["alter_id"] = alterId;
  m["is_simple_unit"] = dmFlag(isSimpleUnit);
  m["decimal_places"] = decimalPlaces;
  m["base_units"] = dmText(baseUnits);
  m["base_units_guid"] = dmOpt(baseUnitsGuid);
  m["additional_units"] = dmText(additionalUnits);
  m["additional_units_guid"] = dmOpt(additionalUnitsGuid);
  m["conversion"] = conversion;
  m["gst_rep_uom"] = dmText(gstRepUom);
  m["is_gst_excluded"] = dmFlag(isGstExcluded);
  m["is_deleted"] = dmFlag(isDeleted);
  m["entered_by"] = dmText(enteredBy);
  m["altered_by"] = dmText(alteredBy);
  m["synced_at"] = dmText(localTimestampNow());
  return m;
}

Json Godown::toMap() const {
  Json m = Json::object();
  m["godown_guid"] = dmText(godownGuid);
  m["company_guid"] = dmText(companyGuid);
  m["name"] = dmText(name);
  m["parent"] = dmText(parent);
  m["parent_guid"] = dmOpt(parentGuid);
  m["is_deleted"] = dmFlag(isDeleted);
  m["has_no_space"] = dmFlag(hasNoSpace);
  m["has_no_stock"] = dmFlag(hasNoStock);
  m["is_external"] = dmFlag(isExternal);
  m["is_internal"] = dmFlag(isInternal);
  m["alter_id"] = alterId;
  m["synced_at"] = dmText(localTimestampNow());
  return m;
}

Json VoucherType::toMap(const QString& companyGuid) const {
  Json m = Json::object();
  m["company_guid"] = dmText(companyGuid);
  m["name"] = dmText(name);
  m["reserved_name"] = dmText(reservedName);
  m["voucher_type_guid"] = dmText(voucherTypeGuid);
  m["parent_guid"] = dmOpt(parentGuid);
  m["alter_id"] = alterId;
  m["master_id"] = masterId;
  m["is_deemed_positive"] = dmFlag(isDeemedPositive);
  m["affects_stock"] = dmFlag(affectsStock);
  m["is_optional"] = dmFlag(isOptional);
  m["is_active"] = dmFlag(isActive);
  m["is_deleted"] = dmFlag(isDeleted);
  m["numbering_method"] = dmText(numberingMethod);
  m["prevent_duplicates"] = dmFlag(preventDuplicates);
  m["current_prefix"] = dmOpt(currentPrefix);
  m["current_suffix"] = dmOpt(currentSuffix);
  m["restart_period"] = dmOpt(restartPeriod);
  m["is_tax_invoice"] = dmFlag(isTaxInvoice);
  m["print_after_save"] = dmFlag(printAfterSave);
  m["updated_at"] = dmText(localTimestampNow());
  return m;
}

QString VoucherType::getCurrentFormat() const {
  return currentPrefix.value_or(QString()) + QLatin1Char('1') + currentSuffix.value_or(QString());
}

QString VoucherType::toString() const {
  return QStringLiteral("VoucherType(name: ") + name + QStringLiteral(", affects_stock: ") +
         (affectsStock ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", format: ") +
         getCurrentFormat() + QLatin1Char(')');
}

Json Company::toMap() const {
  Json m = Json::object();
  m["company_guid"] = dmText(companyGuid);
  m["master_id"] = masterId;
  m["alter_id"] = alterId;
  m["company_name"] = dmText(companyName);
  m["reserved_name"] = dmOpt(reservedName);
  m["starting_from"] = dmText(startingFrom);
  m["ending_at"] = dmText(endingAt);
  m["books_from"] = dmOpt(booksFrom);
  m["books_beginning_from"] = dmOpt(booksBeginningFrom);
  m["gst_applicable_date"] = dmOpt(gstApplicableDate);
  m["email"] = dmOpt(email);
  m["phone_number"] = dmOpt(phoneNumber);
  m["fax_number"] = dmOpt(faxNumber);
  m["website"] = dmOpt(website);
  m["address"] = dmText(address);
  m["city"] = dmOpt(city);
  m["pincode"] = dmOpt(pincode);
  m["state"] = dmOpt(state);
  m["country"] = dmOpt(country);
  m["income_tax_number"] = dmOpt(incomeTaxNumber);
  m["pan"] = dmOpt(pan);
  m["gsttin"] = dmOpt(gsttin);
  m["currency_name"] = dmOpt(currencyName);
  m["base_currency_name"] = dmOpt(baseCurrencyName);
  m["legal_name"] = dmOpt(legalName);
  m["cin"] = dmOpt(cin);
  m["tan"] = dmOpt(tan);
  m["audited_upto"] = dmOpt(auditedUpto);
  m["admin_email"] = dmOpt(adminEmail);
  m["eway_bill_applicable_type"] = dmOpt(ewayBillApplicableType);
  m["eway_bill_interstate_threshold"] = dmOptReal(ewayBillInterstateThreshold);
  m["maintain_accounts"] = dmFlag(maintainAccounts);
  m["maintain_bill_wise"] = dmFlag(maintainBillWise);
  m["enable_cost_centres"] = dmFlag(enableCostCentres);
  m["enable_interest_calc"] = dmFlag(enableInterestCalc);
  m["maintain_inventory"] = dmFlag(maintainInventory);
  m["integrate_inventory"] = dmFlag(integrateInventory);
  m["multi_price_level"] = dmFlag(multiPriceLevel);
  m["enable_batches"] = dmFlag(enableBatches);
  m["maintain_expiry_date"] = dmFlag(maintainExpiryDate);
  m["enable_job_order_processing"] = dmFlag(enableJobOrderProcessing);
  m["enable_cost_tracking"] = dmFlag(enableCostTracking);
  m["enable_job_costing"] = dmFlag(enableJobCosting);
  m["use_discount_column"] = dmFlag(useDiscountColumn);
  m["use_separate_actual_billed_qty"] = dmFlag(useSeparateActualBilledQty);
  m["is_gst_applicable"] = dmFlag(isGstApplicable);
  m["set_alter_company_gst_rate"] = dmFlag(setAlterCompanyGstRate);
  m["is_tds_applicable"] = dmFlag(isTdsApplicable);
  m["is_tcs_applicable"] = dmFlag(isTcsApplicable);
  m["is_vat_applicable"] = dmFlag(isVatApplicable);
  m["is_excise_applicable"] = dmFlag(isExciseApplicable);
  m["is_service_tax_applicable"] = dmFlag(isServiceTaxApplicable);
  m["enable_browser_reports"] = dmFlag(enableBrowserReports);
  m["enable_tally_net"] = dmFlag(enableTallyNet);
  m["is_payroll_enabled"] = dmFlag(isPayrollEnabled);
  m["enable_payroll_statutory"] = dmFlag(enablePayrollStatutory);
  m["enable_payment_link_qr"] = dmFlag(enablePaymentLinkQr);
  m["enable_multi_address"] = dmFlag(enableMultiAddress);
  m["mark_modified_vouchers"] = dmFlag(markModifiedVouchers);
  m["is_deleted"] = dmFlag(isDeleted);
  m["is_audited"] = dmFlag(isAudited);
  m["is_security_enabled"] = dmFlag(isSecurityEnabled);
  m["is_book_in_use"] = dmFlag(isBookInUse);
  m["is_selected"] = dmFlag(isSelected);
  m["created_at"] = dmText(createdAt);
  m["updated_at"] = dmText(updatedAt);
  return m;
}

Json CompanyAddress::toMap() const {
  Json m = Json::object();
  m["company_guid"] = dmText(companyGuid);
  m["address_name"] = dmOpt(addressName);
  m["mailing_name"] = dmOpt(mailingName);
  m["address"] = dmOpt(address);
  m["pincode"] = dmOpt(pincode);
  m["email"] = dmOpt(email);
  m["phone_number"] = dmOpt(phoneNumber);
  m["mobile_number"] = dmOpt(mobileNumber);
  m["website"] = dmOpt(website);
  m["country_isd_code"] = dmOpt(countryIsdCode);
  m["sort_order"] = sortOrder;
  return m;
}

Json CompanyRegistration::toMap() const {
  Json m = Json::object();
  m["company_guid"] = dmText(companyGuid);
  m["kind"] = dmText(kind);
  m["applicable_from"] = dmText(applicableFrom);
  m["registration_number"] = dmOpt(registrationNumber);
  m["category"] = dmOpt(category);
  m["sub_category"] = dmOpt(subCategory);
  m["amount"] = dmOptReal(amount);
  return m;
}
