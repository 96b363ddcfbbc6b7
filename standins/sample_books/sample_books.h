#pragma once
// Deterministic books of an Indian trading company, as Tally holds them.
//
// The same books feed the Tally stand-in (which renders them into reply XML), the
// reader tests, the end-to-end test and the parse benchmark. Everything here is plain
// data: no Qt, no XML. Texts are UTF-8.
//
// Conventions (so that a renderer and a checker agree without talking):
// - Money is exact: `Paise` (1/100 rupee) as int64. Signed as Tally writes amounts:
//   a debit is negative, a credit is positive.
// - Quantities are exact: `Milli` (1/1000 of the unit) as int64, always >= 0; the
//   direction of a stock line is carried by its `isDeemedPositive` / `inward` flags.
// - Rates are paise per one unit of `rateUnit`.
// - Percentages are basis points (1800 = 18%).
// - Dates are Tally's yyyyMMdd text. Empty text means "not set".
// - GUIDs have Tally's shape: 8-4-4-4-12 lower-case hex, a hyphen, 8 hex digits
//   (the company part followed by the object's master id), e.g.
//   "1a2b3c4d-0000-4a5b-8c6d-0123456789ab-0000001f". Every GUID matches
//   ^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}-[0-9a-f]{8}$
// - Alteration ids come from one counter shared by masters and vouchers, as in Tally;
//   some objects were altered after creation, so alter ids are not in creation order.
// - Names may hold "&", "<", ">" and non-ASCII letters on purpose (escaping is the
//   renderer's job).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sample_books {

using Paise = std::int64_t;
using Milli = std::int64_t;

enum class Size { Small, Medium, Large };

// "small" / "medium" / "large" (anything else gives nullopt).
std::optional<Size> sizeFromName(const std::string& name);
const char* sizeName(Size size);

// One user-defined field as Tally exports it: a list tag "UDF:<tag>.LIST" with
// DESC="`<desc>`" and INDEX="<index>", holding one value element per value.
struct Udf {
  std::string tag;                  // e.g. "VEHICLENO" (upper case, no prefix)
  std::string desc;                 // e.g. "Vehicle No" (the renderer wraps it in backquotes)
  int index = 0;                    // INDEX attribute
  std::vector<std::string> values;  // one or more, never blank
};

// ---- company -------------------------------------------------------------

struct CompanyExtraAddress {
  std::string addressName;
  std::string mailingName;
  std::vector<std::string> addressLines;
  std::string pincode;
  std::string email;
  std::string phoneNumber;
  std::string mobileNumber;
  std::string website;
  std::string countryIsdCode;  // "+91"
};

struct Company {
  std::string guid;  // 8-4-4-4-12 (a company GUID has no master-id suffix)
  std::string name;
  std::string formalName;  // BASICCOMPANYFORMALNAME
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  std::string startingFrom;  // yyyyMMdd, 1 April of the first financial year
  std::string endingAt;      // yyyyMMdd, 31 March of the last financial year
  std::string booksFrom;     // yyyyMMdd
  std::string auditedUpto;   // yyyyMMdd or empty
  std::vector<std::string> addressLines;
  std::string pincode;
  std::string stateName;
  std::string countryName;  // "India"
  std::string phoneNumber;
  std::string email;
  std::string adminEmail;
  std::string website;
  std::string incomeTaxNumber;  // PAN
  std::string tan;
  std::string cin;
  std::string gstin;
  std::string gstRegistrationType;  // "Regular"
  std::string gstApplicableFrom;    // yyyyMMdd
  std::string currencyName;         // the rupee sign
  std::string ewayBillApplicableType;
  Paise ewayBillInterstateThreshold = 0;

  bool isAccountingOn = true;
  bool isInventoryOn = true;
  bool isIntegrated = true;
  bool isBillwiseOn = true;
  bool isCostCentresOn = false;
  bool isBatchwiseOn = true;
  bool isPerishableOn = true;
  bool isMultiAddressOn = true;
  bool isGstOn = true;
  bool isTdsOn = false;
  bool isTcsOn = false;
  bool isPayrollOn = false;
  bool isDiscountsOn = true;
  bool isInterestOn = false;
  bool isTrackVouchersOn = true;
  bool isSecurityOn = false;
  bool usePriceLevels = false;

  std::vector<CompanyExtraAddress> extraAddresses;

  // MSME registration (MSMEREGISTRATIONDETAILS.LIST)
  std::string udyamNumber;
  std::string msmeFromDate;      // yyyyMMdd
  std::string enterpriseType;    // "Micro"
  std::string msmeActivityType;  // "Trading"

  // B2C threshold (BTOCLTHRESHOLDDETAILS.LIST); the value is whole rupees.
  std::string b2cThresholdFromDate;  // yyyyMMdd
  std::int64_t b2cThresholdRupees = 0;
};

// ---- accounting masters --------------------------------------------------

struct Group {
  std::string guid;
  std::string name;
  std::string parent;        // empty for a primary group (Tally writes "&#4; Primary")
  std::string reservedName;  // Tally's own name of a predefined group, else empty
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  bool isRevenue = false;
  bool affectsGrossProfit = false;
  bool isDeemedPositive = false;  // debit-natured
  bool isBillwiseOn = false;
  bool isAddable = false;
  bool isSubledger = false;
  int sortPosition = 0;
  std::vector<std::string> aliases;  // LANGUAGENAME.LIST / NAME.LIST, first is the name itself
  std::vector<Udf> udfs;
};

struct Contact {
  std::string name;
  std::string phoneNumber;
  std::string countryIsdCode;
  bool isDefaultWhatsappNum = false;
};

struct MailingDetail {
  std::string applicableFrom;  // yyyyMMdd
  std::string mailingName;
  std::vector<std::string> addressLines;
  std::string state;
  std::string country;
  std::string pincode;
};

struct GstRegistration {
  std::string applicableFrom;    // yyyyMMdd
  std::string registrationType;  // "Regular", "Composition", "Unregistered/Consumer"
  std::string placeOfSupply;     // state name
  std::string gstin;             // may be empty for unregistered
};

// An opening bill of a bill-wise ledger (BILLALLOCATIONS.LIST under the ledger).
struct OpeningBill {
  std::string name;
  std::string billDate;      // yyyyMMdd
  Paise openingBalance = 0;  // signed: debit negative
  std::string creditPeriod;  // "30 Days" or empty
};

struct Ledger {
  std::string guid;
  std::string name;
  std::string parent;  // group name
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  Paise openingBalance = 0;  // signed: debit negative; equals the sum of openingBills when bill-wise
  Paise creditLimit = 0;     // signed as written (a limit is written as a debit: negative), 0 = none
  std::string currencyName;
  std::string email;
  std::string website;
  std::string description;
  std::string narration;
  std::string incomeTaxNumber;
  std::string partyGstin;
  std::string priorStateName;
  std::string countryOfResidence;
  bool isBillwiseOn = false;
  bool isCostCentresOn = false;
  bool isInterestOn = false;
  bool affectsStock = false;
  bool isGstApplicable = false;
  bool isCreditDaysChkOn = false;
  std::string taxType;            // "GST" for duty ledgers, else empty
  std::string gstDutyHead;        // "CGST", "SGST/UTGST", "IGST" or empty
  std::string gstType;            // e.g. "Not Applicable"
  std::string gstNatureOfSupply;  // "Goods" / "Services" or empty
  std::string taxClassificationName;
  std::string billCreditPeriod;  // "30 Days" or empty
  std::string ifscCode;
  std::string swiftCode;
  std::string bankAccountHolderName;
  std::string ledgerPhone;
  std::string ledgerMobile;
  std::string ledgerContact;
  std::string ledgerCountryIsdCode;
  int sortPosition = 0;
  std::vector<std::string> aliases;
  std::vector<Contact> contacts;
  std::vector<MailingDetail> mailingDetails;      // dated; the last is current
  std::vector<GstRegistration> gstRegistrations;  // dated; the last is current
  std::vector<OpeningBill> openingBills;
  std::vector<Udf> udfs;
};

// ---- inventory masters ---------------------------------------------------

struct StockGroup {
  std::string guid;
  std::string name;
  std::string parent;  // empty for a primary stock group
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  std::string costingMethod;    // "Avg. Cost"
  std::string valuationMethod;  // "Avg. Price"
  std::string baseUnits;
  std::string additionalUnits;
  bool isBatchWiseOn = false;
  bool isPerishableOn = false;
  bool isAddable = true;
  bool ignoreNegativeStock = false;
};

struct UqcEntry {
  std::string applicableFrom;  // yyyyMMdd
  std::string reportingUqc;    // e.g. "NOS-NUMBERS"
};

struct Unit {
  std::string guid;
  std::string name;          // symbol, e.g. "Nos", "kg", "Box of 12 Nos" for a compound
  std::string formalName;    // ORIGINALNAME, e.g. "Numbers"
  std::string reservedName;  // written only as an attribute; empty for most units
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  bool isSimpleUnit = true;
  int decimalPlaces = 0;
  std::string baseUnits;             // compound units only
  std::string additionalUnits;       // compound units only
  Milli conversion = 0;              // compound units only: how many additional units in one base
  std::string gstRepUom;             // current reporting UQC
  std::vector<UqcEntry> uqcHistory;  // "Nos" has two entries
};

struct Godown {
  std::string guid;
  std::string name;
  std::string parent;  // empty for a top godown
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  bool hasNoSpace = false;
  bool hasNoStock = false;
  bool isExternal = false;
  bool isInternal = false;
};

struct HsnEntry {
  std::string applicableFrom;  // yyyyMMdd
  std::string hsnCode;
  std::string description;
  std::string source;  // "Specify Details Here"
};

struct GstRate {
  std::string dutyHead;       // "CGST", "SGST/UTGST", "IGST", "Cess"
  std::string valuationType;  // "Based on Value"
  int rateBp = 0;             // basis points
};

struct GstEntry {
  std::string applicableFrom;  // yyyyMMdd
  std::string taxability;      // "Taxable", "Exempt", "Nil Rated"
  bool isReverseChargeApplicable = false;
  bool isNonGstGoods = false;
  bool gstIneligibleItc = false;
  std::string stateName;  // "&#4; Any" in Tally; we keep "Any"
  std::vector<GstRate> rates;
};

struct MrpEntry {
  std::string fromDate;   // yyyyMMdd
  std::string stateName;  // "Any"
  Paise mrp = 0;          // per one unit of the item's base unit
};

struct OpeningBatch {
  std::string godownName;
  std::string batchName;  // "Primary Batch" when the item is not batch-wise
  std::string mfdOn;      // yyyyMMdd or empty
  Milli quantity = 0;
  Paise rate = 0;   // per base unit
  Paise value = 0;  // exact value of the batch (positive)
};

struct StockItem {
  std::string guid;
  std::string name;
  std::string parent;  // stock group name
  std::string category;
  std::string description;
  std::string narration;
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  std::string baseUnits;        // unit symbol: "Nos", "kg", "Ltr", "Mtr", "Box"
  std::string additionalUnits;  // alternate unit or empty
  Milli denominator = 0;        // base units per `conversion` additional units (0 = none)
  Milli conversion = 0;
  std::string gstApplicable;    // "Applicable"
  std::string gstTypeOfSupply;  // "Goods"
  std::string costingMethod;
  std::string valuationMethod;
  bool isBatchwiseOn = false;
  bool isPerishableOn = false;
  bool ignoreNegativeStock = false;
  Paise costRate = 0;  // paise per base unit: the rate at which stock is valued everywhere
  Paise saleRate = 0;  // paise per base unit: the usual selling rate
  // Opening stock: the sum of the opening batches.
  Milli openingQty = 0;
  Paise openingValue = 0;  // positive; Tally writes the item's opening value as a debit
  std::vector<std::string> mailingNames;
  std::vector<HsnEntry> hsnHistory;
  std::vector<GstEntry> gstHistory;
  std::vector<MrpEntry> mrpHistory;
  std::vector<OpeningBatch> openingBatches;
  std::vector<Udf> udfs;
};

// ---- voucher types -------------------------------------------------------

struct DatedName {
  std::string date;  // yyyyMMdd
  std::string name;  // prefix / suffix / restart period ("Yearly")
};

struct VoucherType {
  std::string guid;
  std::string name;
  std::string parent;  // the predefined type it derives from, "" for a predefined one
  std::string reservedName;
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  std::string numberingMethod;  // "Automatic", "Manual"
  bool isDeemedPositive = false;
  bool affectsStock = false;
  bool isOptional = false;
  bool isActive = true;
  bool preventDuplicates = false;
  bool isTaxInvoice = false;
  bool printAfterSave = false;
  std::vector<DatedName> prefixes;  // PREFIXLIST.LIST, in date order
  std::vector<DatedName> suffixes;  // SUFFIXLIST.LIST
  std::vector<DatedName> restarts;  // RESTARTFROMLIST.LIST
};

// ---- vouchers ------------------------------------------------------------

enum class VoucherKind { Sales, Purchase, Receipt, Payment, Journal, Contra, CreditNote, DebitNote, StockJournal };
const char* voucherKindName(VoucherKind kind);  // the predefined type name: "Sales", "Credit Note", ...

struct BillRef {
  std::string name;          // empty only for "On Account"
  std::string billType;      // "New Ref", "Agst Ref", "Advance", "On Account"
  std::string billDate;      // yyyyMMdd of the original bill, empty for On Account
  std::string creditPeriod;  // "30 Days" or empty
  Paise amount = 0;          // signed like the ledger line
};

struct BankDetail {
  std::string instrumentNumber;
  std::string instrumentDate;   // yyyyMMdd
  std::string transactionType;  // "Cheque", "NEFT", "UPI"
};

struct LedgerLine {
  std::string ledgerName;
  Paise amount = 0;               // signed: debit negative
  bool isDeemedPositive = false;  // true for a debit line
  bool isPartyLedger = false;
  std::vector<BillRef> bills;
  std::optional<BankDetail> bank;
  std::vector<Udf> udfs;
};

struct BatchLine {
  std::string godownName;
  std::string batchName;              // "Primary Batch" when not batch-wise
  std::string destinationGodownName;  // stock transfers only
  Milli actualQty = 0;
  Milli billedQty = 0;
  Paise amount = 0;        // signed like the stock line
  Paise rate = 0;          // per base unit; 0 means "not written"
  std::string mfgDate;     // yyyyMMdd or empty
  std::string expiryDate;  // yyyyMMdd or empty
  std::string trackingNumber;
  std::string orderNo;
  std::string orderDueDate;  // Tally writes it as d-Mon-yy, e.g. "5-Jun-24"; empty when none
  std::vector<Udf> udfs;
};

struct StockLine {
  std::string itemName;
  std::string unit;     // the item's base unit symbol
  std::string altUnit;  // alternate unit or empty
  Milli actualQty = 0;
  Milli billedQty = 0;
  Milli altQty = 0;               // quantity in the alternate unit (0 when no alternate)
  Paise rate = 0;                 // per base unit
  Paise discount = 0;             // positive discount amount, 0 = none
  Paise amount = 0;               // signed: outward (sales, debit-note) positive, inward negative
  bool isDeemedPositive = false;  // true for stock coming in
  std::string hsnCode;
  std::string hsnDescription;
  std::string accountingLedger;  // sales/purchase ledger this line posts to ("" for stock journals)
  std::vector<BatchLine> batches;
  std::vector<Udf> udfs;
};

struct EwayBill {
  std::string billNumber;  // 12 digits
  std::string billDate;    // yyyyMMdd
  bool isCancelled = false;
  std::string consignorGstin;
  std::string consignorPincode;
  std::string consigneePlace;
};

struct Voucher {
  std::string guid;
  std::string remoteId;  // empty: the GUID (a voucher made in Tally); set for an imported one
  std::int64_t masterId = 0;
  std::int64_t alterId = 0;
  std::int64_t voucherKey = 0;
  std::int64_t voucherRetainKey = 0;
  VoucherKind kind = VoucherKind::Journal;
  std::string voucherType;  // the type's name (may be a derived type)
  std::string voucherNumber;
  std::string voucherNumberSeries;  // "Default"
  std::string date;                 // yyyyMMdd
  std::string effectiveDate;        // yyyyMMdd
  std::string persistedView;        // "Invoice Voucher View", "Accounting Voucher View", ...
  std::string partyLedgerName;
  std::string partyGstin;
  std::string partyPincode;
  std::string placeOfSupply;
  std::string stateName;
  std::string countryOfResidence;
  std::string gstRegistrationType;
  std::string narration;
  std::string reference;
  std::string consigneeMailingName;
  std::string consigneePincode;
  std::string consigneeGstin;
  std::string consigneeStateName;
  std::string dispatchFromName;
  std::string dispatchFromPincode;
  std::string dispatchFromPlace;
  std::string dispatchFromStateName;
  bool isInvoice = false;
  bool isDeemedPositive = false;
  bool isOptional = false;
  bool isCancelled = false;
  bool isDeleted = false;
  bool hasDiscounts = false;
  bool isDeliverySameAsConsignee = false;
  bool isDispatchSameAsConsignor = false;
  bool isEwayBillApplicable = false;
  std::vector<EwayBill> ewayBills;      // may hold a cancelled one before the live one
  std::vector<LedgerLine> ledgerLines;  // balanced: the amounts sum to 0
  std::vector<StockLine> stockLines;
  std::vector<Udf> udfs;
};

// ---- the books -----------------------------------------------------------

struct Books {
  std::uint64_t seed = 0;
  Size size = Size::Small;
  Company company;
  std::vector<Group> groups;
  std::vector<Ledger> ledgers;
  std::vector<StockGroup> stockGroups;
  std::vector<Unit> units;
  std::vector<Godown> godowns;
  std::vector<StockItem> stockItems;
  std::vector<VoucherType> voucherTypes;
  std::vector<Voucher> vouchers;  // in date order
  std::int64_t lastAlterId = 0;   // the highest alter id handed out
};

// The generated books for (seed, size). Same inputs, same books, on every machine.
// small: a few dozen vouchers; medium: a few thousand; large: 100,000 vouchers.
// Vouchers cover two financial years (1 April of the first to 31 March of the second).
Books generate(std::uint64_t seed, Size size);

// The same books moved by whole years so that their second financial year is the one holding `todayYmd`
// (yyyyMMdd), and with every voucher dated on or before that day: books that run up to today. Every date,
// the company's period and the financial-year parts of voucher numbers move together. Throws
// std::invalid_argument for a text that is not a day.
Books generateUpTo(std::uint64_t seed, Size size, const std::string& todayYmd);

// ---- the books' own figures ----------------------------------------------

// Counts and exact sums over the books, for comparing with what the readers produce.
struct Totals {
  std::int64_t groups = 0;
  std::int64_t ledgers = 0;
  std::int64_t stockGroups = 0;
  std::int64_t units = 0;
  std::int64_t godowns = 0;
  std::int64_t stockItems = 0;
  std::int64_t voucherTypes = 0;
  std::int64_t vouchers = 0;
  std::int64_t ledgerLines = 0;
  std::int64_t stockLines = 0;
  std::int64_t batchLines = 0;
  std::int64_t voucherBills = 0;  // bill references on voucher ledger lines
  std::int64_t openingBills = 0;  // opening bills on ledgers
  std::int64_t contacts = 0;
  std::int64_t udfValues = 0;           // values of vouchers and of their lines (not masters)
  std::int64_t masterUdfValues = 0;     // values on masters
  std::int64_t vouchersByKind[9] = {};  // indexed by VoucherKind

  Paise ledgerOpeningSum = 0;     // sum of ledger opening balances (signed)
  Paise voucherDebitSum = 0;      // sum of the negative ledger-line amounts (a negative number)
  Paise voucherCreditSum = 0;     // sum of the positive ledger-line amounts
  Paise stockLineAmountSum = 0;   // sum of stock-line amounts (signed)
  Paise batchAmountSum = 0;       // sum of batch-line amounts (signed)
  Paise billAmountSum = 0;        // sum of voucher bill amounts (signed)
  Paise itemOpeningValueSum = 0;  // sum of stock items' opening values
  Milli stockLineQtySum = 0;      // sum of stock-line actual quantities
};
Totals totals(const Books& books);

// ---- closings (what Tally shows "as at" a date) ---------------------------

// Closing balance of every ledger at the end of `dateYmd` (inclusive), signed (debit
// negative): the opening balance plus every ledger line dated on or before it.
// Indexed like books.ledgers. Cancelled, deleted and optional vouchers do not count.
std::vector<Paise> ledgerClosings(const Books& books, const std::string& dateYmd);

// The closings as Tally shows them on `dateYmd`: a revenue ledger (its primary group's nature) starts at zero
// on 1 April of the date's financial year, and its earlier years' lines go to the "Profit & Loss A/c";
// a balance-sheet ledger is as ledgerClosings gives it. Indexed like books.ledgers.
std::vector<Paise> tallyClosings(const Books& books, const std::string& dateYmd);

struct GodownBatchClosing {
  std::string godownName;
  std::string batchName;
  Milli quantity = 0;  // may be negative if more went out than came in
  Paise amount = 0;    // quantity x the item's cost rate, rounded to the paisa
};

struct ItemClosing {
  Milli quantity = 0;
  Paise rate = 0;                                 // the item's cost rate per base unit
  Paise value = 0;                                // quantity x rate, rounded to the paisa (positive for stock on hand)
  std::vector<GodownBatchClosing> byGodownBatch;  // sorted by godown then batch; zero rows dropped
};

// Stock position of every item at the end of `dateYmd` (inclusive): opening batches plus
// every stock line on or before it. Indexed like books.stockItems.
std::vector<ItemClosing> stockClosings(const Books& books, const std::string& dateYmd);

// Text helpers a renderer usually needs.
std::string rupees(Paise amount);          // "1234.50", "-20.00": plain, no grouping
std::string quantityText(Milli quantity);  // "12", "2.5", "0.125": shortest exact decimal

}  // namespace sample_books
