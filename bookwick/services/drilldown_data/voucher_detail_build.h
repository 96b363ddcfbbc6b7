#pragma once
// The reading of one getVoucherDetail reply, shared by the steps of VoucherDetailService::fromPayload: the
// reply's lists, the working sums and the detail being filled. Each step is a function of its own file.
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <QStringList>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

struct VoucherBuild {
  VoucherBuild(const Json& voucherMap, const UniversalVoucherRequest& req) : voucher(voucherMap), request(req) {}

  const Json& voucher;  // the reply's voucher map
  const UniversalVoucherRequest& request;

  // The reply's lists: only their map elements, in reply order (pointers into the reply).
  std::vector<const Json*> ledgerEntries;
  std::vector<const Json*> inventoryEntries;
  std::vector<const Json*> batchAllocations;
  std::vector<const Json*> billAllocations;
  std::vector<const Json*> billSettlements;
  std::vector<const Json*> voucherTypes;
  const Json* ledgerMasters = nullptr;  // a map, or none
  const Json* partyLedger = nullptr;    // a map, or none

  // The ledger master at a flat name, or none.
  const Json* masterFor(const QString& flatName) const;
  // Indexes the ledger masters once, so a voucher of many lines does not scan them per line.
  void indexMasters();

  VoucherKind kind = VoucherKind::journal;
  // Stray list elements and unreadable amounts of ledger and inventory entries.
  qint64 unreadableLines = 0;

  // Ledger lines.
  double debitSum = 0;
  double creditSum = 0;
  double voucherAmount = 0;  // the larger of the two sums, less a round-off on the party's side
  // Items.
  double taxableSum = 0;
  double cgstSum = 0;
  double sgstSum = 0;
  double igstSum = 0;
  double cessSum = 0;
  QStringList gstRates;  // distinct, in order of first appearance
  bool taxBreakupMade = false;
  // The party.
  std::optional<double> partyAmount;
  QString partyAmountLedger;  // the ledger whose lines make the party amount
  QString partyRegistrationType;
  QString partyState;

  // A state mark (deleted, cancelled, optional) applied: no bill status then.
  bool stateMarked = false;
  // The bill status or settlement chip, put in front of all chips, and the "Bill status" block, put last.
  std::optional<VoucherChip> billChip;
  std::optional<VoucherInfoBlock> billStatusBlock;

  VoucherDetail detail;

 private:
  std::unordered_map<std::string_view, const Json*> masterIndex_;
};

// The ledger lines, the debit and credit sums, the voucher amount, the totals and the amount in words.
void buildLedgerLines(VoucherBuild& b);
// The party, the consignee and the party amount.
void buildParties(VoucherBuild& b);
// The item lines with their batch facts and taxes, and the item sums.
void buildItems(VoucherBuild& b);
// The tax breakup, then the summary strip (with the bills cell).
void buildTaxBreakupAndSummary(VoucherBuild& b);
// "Money Movement" and "GST & Transport".
void buildMovementAndGstBlocks(VoucherBuild& b);
// "Bill-wise Details".
void buildBillWiseBlock(VoucherBuild& b);
// "Cost Centres" and "Bank / Instrument".
void buildCostAndBankBlocks(VoucherBuild& b);
// "Date", "Effective", "Ref".
void buildIdFields(VoucherBuild& b);
// Only when no state mark applied: billChip and billStatusBlock.
void buildBillStatus(VoucherBuild& b);
// "Bills settled" or "Bill allocations" with the count, for a receipt, payment or contra naming two or more bills.
std::optional<VoucherSummaryCell> billsSummaryCell(const VoucherBuild& b);

// Lenient lookups into one reply map, shared by the steps' files.
namespace voucher_reply {

// The value under `key`, or null when the map lacks it or is not a map.
inline const Json& val(const Json& obj, const char* key) {
  static const Json kNull;
  if (!obj.is_object()) return kNull;
  const auto it = obj.find(key);
  return it == obj.end() ? kNull : *it;
}

inline QString str(const Json& obj, const char* key) { return VoucherDetailService::s(val(obj, key)); }

// "01-May-2025", or empty when the value is no date.
inline QString dateText(const Json& obj, const char* key) {
  const QString t = VoucherDetailService::dMY(str(obj, key));
  return t == QStringLiteral("—") ? QString() : t;
}

}  // namespace voucher_reply
