#pragma once
// The cloud rows of every table the sync engine uploads, built from the entity model: each record's one
// field table (models/data_model.cpp) says its upload columns; the builders here walk a record and its
// lists and work out what a row takes from beside its record (the current HSN, GST rates and MRP of a
// stock item).
#include "models/data_model.h"
#include "core/json_text.h"
#include "models/field_table.h"

#include <QDate>
#include <QString>
#include <optional>

class SyncRows {
 public:
  SyncRows() = delete;

  // The six tables of a batch of vouchers as upload text, in voucher order, each row keyed under its
  // table's replace scope: what the sync sends. The same bytes as VoucherRows' rows dumped.
  struct VoucherText {
    JsonRows vouchers;
    JsonRows ledgerEntries;
    JsonRows inventoryEntries;
    JsonRows batchAllocations;
    JsonRows billAllocations;
    JsonRows udfValues;
  };
  static void appendVoucherText(const Voucher& v, const QString& companyGuid, VoucherText& out);

  // The six row lists of a batch of vouchers, each a JSON array, in voucher order: the rows as values, for
  // reading them and as the reference the text is held to.
  struct VoucherRows {
    Json vouchers = Json::array();
    Json ledgerEntries = Json::array();
    Json inventoryEntries = Json::array();
    Json batchAllocations = Json::array();
    Json billAllocations = Json::array();
    Json udfValues = Json::array();
  };
  static void appendVoucher(const Voucher& v, const QString& companyGuid, VoucherRows& out);
  // One voucher as {voucher, ledger_entries, inventory_entries, batch_allocations, bill_allocations, udf_values}.
  static Json voucherPayload(const Voucher& v, const QString& companyGuid);

  struct LedgerRows {
    Json ledgers = Json::array();
    Json contacts = Json::array();
    Json billAllocations = Json::array();
    Json mailingDetails = Json::array();
    Json gstRegistrations = Json::array();
  };
  static void appendLedger(const Ledger& l, const QString& companyGuid, LedgerRows& out);
  static Json ledgerRow(const Ledger& l, const QString& companyGuid);

  struct StockItemRows {
    Json items = Json::array();
    Json hsnHistory = Json::array();
    Json batchAllocations = Json::array();
    Json gstHistory = Json::array();
    int badDates = 0;  // history entries left out because their month is not 1 to 12
  };
  // Items with an empty GUID give nothing.
  static void appendStockItem(const StockItem& item, const QString& companyGuid, StockItemRows& out);
  static Json stockItemRow(const StockItem& item, const QString& companyGuid);

  static std::optional<HSNDetail> latestHsn(const QList<HSNDetail>& list);
  static std::optional<GSTDetail> latestGst(const QList<GSTDetail>& list);
  struct Mrp {
    double rate = 0;
    OptText from;
  };
  static std::optional<Mrp> latestMrp(const QList<MRPDetail>& list);
  // yyyyMMdd as a calendar date; a day out of range rolls over as calendar arithmetic does. Unknown (none)
  // for a text that is not eight digits or whose month is not 1 to 12.
  static std::optional<QDate> parseTallyDate(const OptText& text);
  // Eight digits whose month is outside 1 to 12: an unreadable date, not one to roll over.
  static bool hasBadMonth(const OptText& text);

  static Json voucherTypeRow(const VoucherType& vt, const QString& companyGuid);
  static Json stockGroupRow(const StockGroup& sg);
  static Json groupRow(const Group& g);
  static Json unitRow(const Unit& u);
  // One row per reporting-UQC entry; a unit without entries gives one row of empty texts.
  static void appendUnitUqcRows(const Unit& u, const QString& companyGuid, Json& out);
  static Json godownRow(const Godown& g);

  static Json companyRow(const Company& c, const std::optional<QString>& userId, const QString& accountId);
  static Json stockItemClosingRow(const StockItemClosingData& c, const QString& companyGuid);
};
