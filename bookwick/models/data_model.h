#pragma once
// The entity model: Tally's masters and vouchers as the readers of TallyXmlParser give them.
// Fields are named after the keys the sync engine uploads them under. Amounts are reals signed as Tally
// writes them (a debit is negative); "or null" fields are optionals.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/json.h"

// A record's column table, fields::Table<T> of models/field_table.h, which is std::vector<fields::Field<T>>.
// Spelled out here so that this header needs only the JSON declarations: files that build rows or maps
// include models/field_table.h.
namespace fields {
template <class T>
struct Field;
}

using OptText = std::optional<QString>;
using OptBool = std::optional<bool>;
using OptInt = std::optional<qint64>;
using OptReal = std::optional<double>;

// The local time of a record's map, as the upload stamps it: 2024-06-05T14:03:07.123 (no zone).
QString localTimestampNow();

// ---- accounting masters ----------------------------------------------------

struct ClosingBalance {
  QString date;  // as Tally writes it
  double amount = 0;
  Json toJson() const;
  static const std::vector<fields::Field<ClosingBalance>>& columns();
  bool operator==(const ClosingBalance& o) const;
};

// The amount of the entry with the greatest date text (compared by character code; of two equal dates the
// earlier in the list); none for an empty list.
std::optional<double> latestClosing(const QList<ClosingBalance>& closings);

struct ContactDetail {
  QString name;
  QString phoneNumber;
  OptText countryIsdCode;
  bool isDefaultWhatsappNum = false;
  Json toJson() const;
  static const std::vector<fields::Field<ContactDetail>>& columns();
  bool operator==(const ContactDetail& o) const;
};

struct MailingDetail {
  QString applicableFrom;
  OptText mailingName;
  OptText state;
  OptText country;
  OptText pincode;
  QStringList address;
  Json toJson() const;
  static const std::vector<fields::Field<MailingDetail>>& columns();
  bool operator==(const MailingDetail& o) const;
};

struct GSTRegistrationDetail {
  QString applicableFrom;
  OptText gstRegistrationType;
  OptText placeOfSupply;
  OptText gstin;
  OptText transporterId;
  bool isOthTerritoryAssessee = false;
  bool considerPurchaseForExport = false;
  bool isTransporter = false;
  Json toJson() const;
  static const std::vector<fields::Field<GSTRegistrationDetail>>& columns();
  bool operator==(const GSTRegistrationDetail& o) const;
};

// One bill of a ledger (an opening bill) or of a voucher's ledger line.
struct BillAllocation {
  QString billName;
  OptReal billAmount;
  OptText billDate;
  OptText billType;
  OptText billCreditPeriod;
  Json toJson() const;
  // The map and a voucher's bill row; the context's name is the ledger line's ledger.
  static const std::vector<fields::Field<BillAllocation>>& columns();
  // A ledger's opening bill goes to a table of its own, with fewer columns.
  static const std::vector<fields::Field<BillAllocation>>& openingColumns();
  bool operator==(const BillAllocation& o) const;
};

struct Group {
  QString groupGuid;
  QString companyGuid;
  QString name;
  QString reservedName;
  qint64 alterId = 0;
  QString parentName;  // held, not written by toMap
  OptText parentGuid;  // never filled by the reader
  OptText narration;
  int isBillwiseOn = 0;
  int isAddable = 0;
  int isDeleted = 0;
  int isSubledger = 0;
  int isRevenue = 0;
  int affectsGrossProfit = 0;
  int isDeemedPositive = 0;
  int trackNegativeBalances = 0;
  int isCondensed = 0;
  QString addlAllocType;
  OptText gstApplicable;
  OptText tdsApplicable;
  OptText tcsApplicable;
  qint64 sortPosition = 0;
  QStringList languageNames;
  OptText createdAt;
  OptText updatedAt;
  Json toMap() const;  // 24 keys; language_names as one JSON text
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<Group>>& columns();
  bool operator==(const Group& o) const;
};

struct Ledger {
  QString guid;
  QString name;
  qint64 alterId = 0;
  QString parent;
  OptText parentGuid;
  OptText narration;
  OptText currencyName;
  OptText email;
  OptText website;
  OptText description;
  OptText incomeTaxNumber;
  OptText partyGstin;
  OptText priorStateName;
  OptText countryOfResidence;
  double openingBalance = 0;
  QList<ClosingBalance> closingBalances;
  double creditLimit = 0;
  bool isBillwiseOn = false;
  bool isCostCentresOn = false;
  bool isInterestOn = false;
  bool isDeleted = false;
  bool isCostTrackingOn = false;
  bool isCreditDaysChkOn = false;
  bool affectsStock = false;
  bool isGstApplicable = false;
  bool isTdsApplicable = false;
  bool isTcsApplicable = false;
  QString taxClassificationName;
  OptText taxType;
  QString gstDutyHead;
  QString gstType;
  QString gstNatureOfSupply;
  OptText billCreditPeriod;
  OptText ifscCode;
  OptText swiftCode;
  OptText bankAccountHolderName;
  OptText ledgerPhone;
  OptText ledgerMobile;
  OptText ledgerContact;
  OptText ledgerCountryIsdCode;
  qint64 sortPosition = 0;
  OptText mailingName;
  OptText mailingState;
  OptText mailingPincode;
  OptText mailingCountry;
  QStringList mailingAddress;
  OptText gstRegistrationType;
  OptText gstApplicableFrom;
  OptText gstPlaceOfSupply;
  OptText gstin;
  QStringList languageNames;
  QList<ContactDetail> contacts;
  QList<MailingDetail> mailingDetails;
  QList<GSTRegistrationDetail> gstRegistrations;
  QList<BillAllocation> billAllocations;
  Json toJson() const;  // 55 keys
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<Ledger>>& columns();
  bool operator==(const Ledger& o) const;
};

// ---- inventory masters -----------------------------------------------------

struct StockGroup {
  QString stockGroupGuid;
  QString companyGuid;
  QString name;
  QString parent;
  OptText parentGuid;
  QString costingMethod;
  QString valuationMethod;
  QString baseUnits;
  QString additionalUnits;
  int isBatchWiseOn = 0;
  int isPerishableOn = 0;
  int isAddable = 0;
  int ignoreNegativeStock = 0;
  qint64 alterId = 0;
  Json toMap() const;  // 14 keys
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<StockGroup>>& columns();
  bool operator==(const StockGroup& o) const;
};

struct StockBatchAllocation {
  QString godownName;
  OptText batchName;
  OptText mfdOn;
  double openingBalance = 0;
  double openingValue = 0;
  double openingRate = 0;
  Json toJson() const;
  static const std::vector<fields::Field<StockBatchAllocation>>& columns();
  bool operator==(const StockBatchAllocation& o) const;
};

struct MRPRateDetail {
  QString stateName;
  double mrpRate = 0;
  Json toJson() const;
  static const std::vector<fields::Field<MRPRateDetail>>& columns();
  bool operator==(const MRPRateDetail& o) const;
};

struct MRPDetail {
  OptText fromDate;
  QList<MRPRateDetail> mrpRates;
  Json toJson() const;
  static const std::vector<fields::Field<MRPDetail>>& columns();
  bool operator==(const MRPDetail& o) const;
};

struct GSTRateDetail {
  QString dutyHead;
  QString valuationType;
  double rate = 0;
  double ratePerUnit = 0;
  Json toJson() const;
  static const std::vector<fields::Field<GSTRateDetail>>& columns();
  bool operator==(const GSTRateDetail& o) const;
};

// One state's rates of a GST entry; uploaded as a row of the item's GST history, with the entry (a
// GSTDetail) as the context's extra.
struct StatewiseGSTDetail {
  QString stateName;
  QList<GSTRateDetail> rateDetails;
  // The five duty heads in column order: CGST, SGST/UTGST, IGST, Cess, State Cess; a head given twice
  // keeps the later rate.
  using Rates = std::array<std::optional<double>, 5>;
  Rates rates() const;
  Json toJson() const;
  static const std::vector<fields::Field<StatewiseGSTDetail>>& columns();
  bool operator==(const StatewiseGSTDetail& o) const;
};

struct GSTDetail {
  OptText applicableFrom;
  QString taxability;
  bool isReverseChargeApplicable = false;
  bool isNonGstGoods = false;
  bool gstIneligibleItc = false;
  QList<StatewiseGSTDetail> statewiseDetails;
  Json toJson() const;
  static const std::vector<fields::Field<GSTDetail>>& columns();
  bool operator==(const GSTDetail& o) const;
};

struct HSNDetail {
  OptText applicableFrom;
  QString hsnCode;
  OptText hsnDescription;
  OptText sourceOfDetails;
  Json toJson() const;
  static const std::vector<fields::Field<HSNDetail>>& columns();
  bool operator==(const HSNDetail& o) const;
};

struct StockItemLatest;

// Uploaded with a StockItemLatest as the context's extra.
struct StockItem {
  QString guid;
  QString name;
  qint64 alterId = 0;
  OptText parent;
  QString category;
  OptText description;
  OptText narration;
  OptText baseUnits;
  OptText additionalUnits;
  double denominator = 0;
  double conversion = 0;
  QString gstApplicable;
  OptText gstTypeOfSupply;
  OptText costingMethod;
  OptText valuationMethod;
  double openingBalance = 0;
  double openingValue = 0;
  double openingRate = 0;
  bool isCostCentresOn = false;
  bool isBatchwiseOn = false;
  bool isPerishableOn = false;
  bool isDeleted = false;
  bool ignoreNegativeStock = false;
  QStringList mailingNames;
  QList<HSNDetail> hsnDetails;
  QList<GSTDetail> gstDetails;
  QList<MRPDetail> mrpDetails;
  QList<StockBatchAllocation> batchAllocations;
  Json toJson() const;  // 28 keys
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<StockItem>>& columns();
  bool operator==(const StockItem& o) const;
};

// What a stock item's upload row takes from its histories, worked out once per item.
struct StockItemLatest {
  std::optional<HSNDetail> hsn;
  std::optional<GSTDetail> gst;
  StatewiseGSTDetail::Rates rates;
  std::optional<double> mrpRate;
  OptText mrpFrom;  // meaningful with mrpRate only
};

struct UnitUqcEntry {
  QString applicableFrom;
  QString reportingUqc;
};

struct Unit {
  QString unitGuid;
  QString companyGuid;
  QString name;
  QString formalName;
  QString reservedName;
  qint64 alterId = 0;
  bool isSimpleUnit = false;
  qint64 decimalPlaces = 0;
  QString baseUnits;
  OptText baseUnitsGuid;
  QString additionalUnits;
  OptText additionalUnitsGuid;
  double conversion = 0;
  QString gstRepUom;
  bool isGstExcluded = false;
  bool isDeleted = false;
  QString enteredBy;
  QString alteredBy;
  QList<UnitUqcEntry> uqcHistory;
  Json toMap() const;  // 19 keys, synced_at stamped now
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<Unit>>& columns();
  bool operator==(const Unit& o) const;
};

struct Godown {
  QString godownGuid;
  QString companyGuid;
  QString name;
  QString parent;
  OptText parentGuid;
  bool isDeleted = false;
  bool hasNoSpace = false;
  bool hasNoStock = false;
  bool isExternal = false;
  bool isInternal = false;
  qint64 alterId = 0;
  Json toMap() const;  // 12 keys, synced_at stamped now
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<Godown>>& columns();
  bool operator==(const Godown& o) const;
};

// ---- voucher types ---------------------------------------------------------

struct VoucherType {
  QString name;
  QString reservedName;
  QString voucherTypeGuid;
  QString parentName;  // held, not written by toMap
  OptText parentGuid;
  qint64 alterId = 0;
  qint64 masterId = 0;
  bool isDeemedPositive = false;
  bool affectsStock = false;
  bool isOptional = false;
  bool isActive = false;
  bool isDeleted = false;
  QString numberingMethod;
  bool preventDuplicates = false;
  OptText currentPrefix;
  OptText currentSuffix;
  OptText restartPeriod;
  bool isTaxInvoice = false;
  bool printAfterSave = false;

  Json toMap(const QString& companyGuid) const;  // 20 keys, updated_at stamped now
  QString getCurrentFormat() const;
  QString toString() const;
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<VoucherType>>& columns();
  bool operator==(const VoucherType& o) const;
};

// ---- vouchers --------------------------------------------------------------

struct UdfValue {
  QString parentTable;
  QString udfName;
  QString udfValue;
  OptInt udfIndex;
  qint64 valueSeq = 0;
  bool operator==(const UdfValue&) const = default;
  // The voucher records have no map; their tables give the upload rows only.
  static const std::vector<fields::Field<UdfValue>>& columns();
};

struct LedgerEntry {
  QString ledgerName;
  double amount = 0;
  bool isPartyLedger = false;
  OptBool isDeemedPositive;
  OptText billName;
  OptReal billAmount;
  OptText billDate;
  OptText billType;
  QList<BillAllocation> billAllocations;
  OptText instrumentNumber;
  OptText instrumentDate;
  OptText transactionType;
  OptText costCenterName;
  OptReal costCenterAmount;
  static const std::vector<fields::Field<LedgerEntry>>& columns();
};

struct BatchAllocation {
  QString godownName;
  QString batchName;
  double amount = 0;
  QString actualQty;
  QString billedQty;
  QString trackingNumber;
  OptText batchId;
  OptText mfgDate;
  OptText expiryDate;
  OptReal batchRate;
  OptText destinationGodownName;
  OptText orderNumber;
  OptText orderDueDate;
  OptBool isDeemedPositive;
  // The context's name is the stock line's item.
  static const std::vector<fields::Field<BatchAllocation>>& columns();
};

struct InventoryEntry {
  QString stockItemName;
  QString rate;
  double amount = 0;
  QString actualQty;
  QString billedQty;
  OptReal discount;
  OptReal discountPercent;
  OptReal gstRate;
  OptReal cgstAmount;
  OptReal sgstAmount;
  OptReal igstAmount;
  OptReal cessAmount;
  OptText hsnCode;
  OptText hsnDescription;
  OptText unit;
  OptText alternateUnit;
  OptText trackingNumber;
  OptText orderNumber;
  OptText indentNumber;
  OptBool isDeemedPositive;
  QList<BatchAllocation> batchAllocations;
  static const std::vector<fields::Field<InventoryEntry>>& columns();
};

struct Voucher {
  QString voucherGuid;
  qint64 masterId = 0;
  qint64 alterId = 0;
  OptInt voucherKey;
  OptInt voucherRetainKey;
  QString date;
  OptText effectiveDate;
  QString voucherType;
  QString voucherNumber;
  OptText voucherNumberSeries;
  OptText persistedView;
  OptText partyLedgerName;
  OptText partyPincode;
  OptText partyGstin;
  OptText consigneeLedgerName;
  OptText consigneePincode;
  OptText consigneeGstin;
  OptText consigneeStateName;
  OptText consigneePlace;
  OptText dispatchFromName;
  OptText dispatchFromPincode;
  OptText dispatchFromPlace;
  OptText dispatchFromStateName;
  OptText consignorGstin;
  OptBool isDeliverySameConsignee;
  OptBool isDispatchSameConsignor;
  OptBool isEwayBillApplicable;
  OptReal amount;
  OptReal totalAmount;
  OptReal discount;
  OptText gstRegistrationType;
  OptText placeOfSupply;
  OptText stateName;
  OptText countryOfResidence;
  OptText eWayBillNo;
  OptText eWayBillDate;
  OptText narration;
  OptText reference;
  bool isDeleted = false;
  bool isCancelled = false;
  bool isInvoice = false;
  OptBool isOptional;
  OptBool hasDiscounts;
  OptBool isDeemedPositive;
  QList<LedgerEntry> ledgerEntries;
  QList<InventoryEntry> inventoryEntries;
  QList<UdfValue> udfValues;
  static const std::vector<fields::Field<Voucher>>& columns();
};

// ---- closings --------------------------------------------------------------

struct LedgerClosingData {
  QString ledgerGuid;
  double closingBalance = 0;
  QString closingDate;  // yyyyMMdd; empty until set
  LedgerClosingData withDate(const QString& date) const {
    LedgerClosingData c = *this;
    c.closingDate = date;
    return c;
  }
};

struct StockItemClosingData {
  QString stockItemGuid;
  double closingRate = 0;
  double closingQty = 0;
  double closingValue = 0;
  QString closingDate;
};

struct GodownStockClosing {
  QString stockItemName;
  QString godownName;
  QString batchName;
  double quantity = 0;
  double rate = 0;
  double amount = 0;
  QString asOnDate;
  GodownStockClosing withDate(const QString& date) const {
    GodownStockClosing c = *this;
    c.asOnDate = date;
    return c;
  }
};

// ---- companies (entity model) ---------------------------------------------

struct CompanyListEntry {
  QString name;
};

struct Company {
  QString companyGuid;
  qint64 masterId = 0;
  qint64 alterId = 0;
  QString companyName;
  OptText reservedName;
  QString startingFrom;
  QString endingAt;
  OptText booksFrom;
  OptText booksBeginningFrom;
  OptText gstApplicableDate;
  OptText email;
  OptText phoneNumber;
  OptText faxNumber;
  OptText website;
  QString address;
  OptText city;
  OptText pincode;
  OptText state;
  OptText country;
  OptText incomeTaxNumber;
  OptText pan;
  OptText gsttin;
  OptText currencyName;
  OptText baseCurrencyName;
  OptText legalName;
  OptText cin;
  OptText tan;
  OptText auditedUpto;
  OptText adminEmail;
  OptText ewayBillApplicableType;
  OptReal ewayBillInterstateThreshold;
  bool maintainAccounts = false;
  bool maintainBillWise = false;
  bool enableCostCentres = false;
  bool enableInterestCalc = false;
  bool maintainInventory = false;
  bool integrateInventory = false;
  bool multiPriceLevel = false;
  bool enableBatches = false;
  bool maintainExpiryDate = false;
  bool enableJobOrderProcessing = false;
  bool enableCostTracking = false;
  bool enableJobCosting = false;
  bool useDiscountColumn = false;
  bool useSeparateActualBilledQty = false;
  bool isGstApplicable = false;
  bool setAlterCompanyGstRate = false;
  bool isTdsApplicable = false;
  bool isTcsApplicable = false;
  bool isVatApplicable = false;
  bool isExciseApplicable = false;
  bool isServiceTaxApplicable = false;
  bool enableBrowserReports = false;
  bool enableTallyNet = false;
  bool isPayrollEnabled = false;
  bool enablePayrollStatutory = false;
  bool enablePaymentLinkQr = false;
  bool enableMultiAddress = false;
  bool markModifiedVouchers = false;
  bool isDeleted = false;
  bool isAudited = false;
  bool isSecurityEnabled = false;
  bool isBookInUse = true;
  bool isSelected = false;
  QString createdAt;
  QString updatedAt;
  Json toMap() const;  // 66 keys; flags as 1 or 0
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<Company>>& columns();
  bool operator==(const Company& o) const;
};

struct CompanyAddress {
  QString companyGuid;
  OptText addressName;
  OptText mailingName;
  OptText address;
  OptText pincode;
  OptText email;
  OptText phoneNumber;
  OptText mobileNumber;
  OptText website;
  OptText countryIsdCode;
  qint64 sortOrder = 0;
  Json toMap() const;
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<CompanyAddress>>& columns();
  bool operator==(const CompanyAddress& o) const;
};

struct CompanyRegistration {
  QString companyGuid;
  QString kind;  // "msme", "b2c_threshold", "gst"
  QString applicableFrom;
  OptText registrationNumber;
  OptText category;
  OptText subCategory;
  OptReal amount;
  Json toMap() const;
  // Every column of the record once: toMap, equality and the upload row walk it.
  static const std::vector<fields::Field<CompanyRegistration>>& columns();
  bool operator==(const CompanyRegistration& o) const;
};

struct CompanyDetail {
  Company company;
  QList<CompanyAddress> addresses;
  QList<CompanyRegistration> registrations;
  QMap<QString, qint64> masterCounts;
};
