#include "core/errors.h"
#include "services/api/api_client.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace resolve_test {

using namespace voucher_inbox;
using testing_support::run;
using voucher_queue::QueueBatchAllocation;
using voucher_queue::QueueBillAllocation;
using voucher_queue::QueueEntry;
using voucher_queue::QueueItem;
using voucher_queue::QueueNewMaster;

const char* kMasters = R"({
  "company": {"company_name": "Acme Traders", "state": " Karnataka ", "gstin": "29AAACA1111A1Z5"},
  "voucher_types": [{"voucher_type_guid": "vt-sales", "name": "Sales"}],
  "ledgers": [
    {"ledger_guid": "l-party", "name": "Ravi Stores", "is_billwise_on": 1, "gstin": " 29BBBBB2222B1Z6\u0007 "},
    {"ledger_guid": "l-cash", "name": "Cash", "is_billwise_on": 0, "gstin": "Not Applicable"},
    {"ledger_guid": "l-sales", "name": "Sales A/c"},
    {"ledger_guid": "l-cgst", "name": "Output CGST 9%"},
    {"ledger_guid": "l-pay", "name": "CGST Payable"}],
  "stock_items": [
    {"stock_item_guid": "s-bolt", "name": "Bolt", "base_units": "nos", "latest_hsn_code": "7318", "is_batchwise_on": 0},
    {"stock_item_guid": "s-lot", "name": "Lot Paint", "base_units": "ltr", "is_batchwise_on": "TRUE"},
    {"stock_item_guid": "s-misc", "name": "Misc", "base_units": "not applicable"}],
  "godowns": [{"godown_guid": "g-1", "name": "Back Store"}]
})";

// Answers from `masters` and counts the fetches; `failure`, when set, is raised instead.
struct Cloud {
  // Read again at every fetch, so a change made here shows up only in masters fetched afterwards.
  Json masters = Json::parse(kMasters);
  std::function<void()> failure;
  int fetches = 0;
};

// The count goes up before the failure is raised, so a failed fetch counts too. Being a coroutine,
// it delivers the exception to whoever awaits the task, as a real call would.
QCoro::Task<VoucherMasters> answer(Cloud* cloud) {
  ++cloud->fetches;
  if (cloud->failure) cloud->failure();
  co_return VoucherMasters::fromJson(cloud->masters);
}

// The company GUID passed in is ignored: any company gets the same masters.
MobileVoucherInboxService serviceOver(Cloud& cloud) {
  return MobileVoucherInboxService([&cloud](QString) { return answer(&cloud); });
}

// The valid starting row. Its figures do not balance (118 for the party against 9 + 9 of tax and
// items worth 20.25 and 1.00), so the cases check amounts line by line and not a total.
LocalInboxVoucher sale() {
  LocalInboxVoucher row;
  row.remoteId = QStringLiteral("r-1");
  row.companyGuid = QStringLiteral("co-1");
  row.localStatus = QStringLiteral("pending");
  auto& p = row.payload;
  p.voucherTypeGuid = QStringLiteral("vt-sales");
  p.date = QStringLiteral("20240405");
  p.partyLedgerGuid = QStringLiteral("l-party");
  p.salesLedgerGuid = QStringLiteral("l-sales");
  // The party line's own allocation is named "x" so that a case can tell whether it was kept or
  // replaced by the party bill.
  p.entries = {QueueEntry{QStringLiteral("l-party"), true, 118, {QueueBillAllocation{"x", "Agst Ref", 118, {}}}, {}},
               QueueEntry{QStringLiteral("l-cgst"), false, 9, {QueueBillAllocation{"c", "On Account", 9, {}}}, {}},
               QueueEntry{QStringLiteral("l-pay"), false, 9, {}, {}}};
  // The first item names no godown and the second names g-1, which covers both the default godown
  // and a looked-up one.
  p.items = {QueueItem{QStringLiteral("s-bolt"), {}, 2, 10.125, {}, {}},
             QueueItem{QStringLiteral("s-bolt"), QStringLiteral("g-1"), 1, 1.005, {}, {}}};
  return row;
}

// Builds a new service for each call, so no masters are kept from one call to the next. A case
// about kept masters has to hold on to one service itself.
ResolvedVoucher resolveWith(Cloud& cloud, const LocalInboxVoucher& row, MadeMasters made = {}) {
  MobileVoucherInboxService service = serviceOver(cloud);
  return run(service.resolve(row, std::move(made)));
}

TEST(ResolveCases, ASaleResolvesToNamesAndExactAmounts) {
  Cloud cloud;
  LocalInboxVoucher row = sale();
  row.payload.partyBill = voucher_queue::QueuePartyBill{QStringLiteral("New Ref"), QStringLiteral("INV-7"), 30};
  // This item has no godown of its own, while its batch names g-1; the batch's godown is looked up
  // separately.
  row.payload.items.push_back(QueueItem{QStringLiteral("s-lot"), {}, 2, 10.125, {},
                                        {QueueBatchAllocation{"B-1", "g-1", "2", "20.25", {}}}});
  const ResolvedVoucher r = resolveWith(cloud, row);
  // Stops the case before the dereference below and prints the error sentence as the reason.
  ASSERT_TRUE(r.voucher) << r.error.value_or("").toStdString();
  const auto& v = *r.voucher;
  EXPECT_EQ(v.companyName, "Acme Traders");
  EXPECT_EQ(v.companyState, "Karnataka");
  EXPECT_EQ(v.companyGstin, "29AAACA1111A1Z5");
  EXPECT_EQ(v.voucherTypeName, "Sales");
  EXPECT_EQ(v.partyLedgerName, "Ravi Stores");
  EXPECT_EQ(v.partyGstin, "29BBBBB2222B1Z6");  // control characters and spaces removed
  EXPECT_TRUE(v.isOutward);
  EXPECT_EQ(v.remoteId, "r-1");
  ASSERT_EQ(v.ledgerEntries.size(), 3u);
  // The bill-wise party's line carries the party bill alone, with the line's amount.
  ASSERT_EQ(v.ledgerEntries[0].billAllocations.size(), 1u);
  EXPECT_EQ(v.ledgerEntries[0].billAllocations[0].name, "INV-7");
  EXPECT_EQ(v.ledgerEntries[0].billAllocations[0].billType, "New Ref");
  EXPECT_EQ(v.ledgerEntries[0].billAllocations[0].amount, 118);
  EXPECT_EQ(v.ledgerEntries[0].billAllocations[0].creditDays, 30);
  EXPECT_TRUE(v.ledgerEntries[0].isParty);
  EXPECT_EQ(v.ledgerEntries[1].billAllocations.size(), 1u);  // another line keeps its own
  // Both names contain "CGST", so the word alone does not make a line a tax line.
  EXPECT_TRUE(v.ledgerEntries[1].isGstTax);                  // Output CGST 9%
  EXPECT_FALSE(v.ledgerEntries[2].isGstTax);                 // CGST Payable
  ASSERT_EQ(v.items.size(), 3u);
  EXPECT_TRUE(v.items[2].isBatchWise);
  ASSERT_EQ(v.items[2].batchAllocations.size(), 1u);
  EXPECT_EQ(v.items[2].batchAllocations[0].godownName, "Back Store");
  EXPECT_EQ(v.items[0].amount, 20.25);
  // "Main Location" is not among the godowns in the masters; it is the default for an item queued
  // without one.
  EXPECT_EQ(v.items[0].godownName, "Main Location");
  EXPECT_EQ(v.items[0].unit, "nos");
  EXPECT_EQ(v.items[0].hsn, "7318");
  EXPECT_FALSE(v.items[0].isBatchWise);
  EXPECT_EQ(v.items[0].ledgerName, "Sales A/c");
  // Rounding the decimal text half up would give 1.01. The expected 1.00 holds the rounding to the
  // binary value, which lies just under the half.
  EXPECT_EQ(v.items[1].amount, 1.00);  // 1 × 1.005 is 1.00499… in binary
  EXPECT_EQ(v.items[1].godownName, "Back Store");

  // Without the party bill a bill-wise party keeps the allocations queued.
  const ResolvedVoucher plain = resolveWith(cloud, sale());
  ASSERT_TRUE(plain.voucher);
  EXPECT_EQ(plain.voucher->ledgerEntries[0].billAllocations[0].name, "x");
}

TEST(ResolveCases, PartyRulesAndNewMasters) {
  Cloud cloud;
  // A party that is not bill-wise carries no allocations, whatever was queued.
  LocalInboxVoucher cash = sale();
  // The header and the line change together, because a line is the party's when both name the same
  // ledger.
  cash.payload.partyLedgerGuid = QStringLiteral("l-cash");
  cash.payload.entries[0].ledgerGuid = QStringLiteral("l-cash");
  cash.payload.partyBill = voucher_queue::QueuePartyBill{QStringLiteral("New Ref"), QStringLiteral("INV-7"), 30};
  ResolvedVoucher r = resolveWith(cloud, cash);
  ASSERT_TRUE(r.voucher);
  EXPECT_TRUE(r.voucher->ledgerEntries[0].billAllocations.empty());
  EXPECT_FALSE(r.voucher->partyGstin);  // "Not Applicable" is none

  // No party: the empty name, no party lines, not outward.
  LocalInboxVoucher none = sale();
  none.payload.partyLedgerGuid.reset();
  none.payload.party = voucher_queue::QueueParty{};
  // With no party ledger to read a GSTIN from, this one is used, trimmed of its spaces.
  none.payload.party->buyerGstin = QStringLiteral(" 29CCCCC3333C1Z7 ");
  r = resolveWith(cloud, none);
  ASSERT_TRUE(r.voucher);
  EXPECT_EQ(r.voucher->partyLedgerName, "");
  EXPECT_FALSE(r.voucher->isOutward);
  EXPECT_FALSE(r.voucher->ledgerEntries[0].isParty);
  EXPECT_EQ(r.voucher->partyGstin, "29CCCCC3333C1Z7");  // from the bill's party block
  // The party block left these two blank, so the expected values are defaults.
  EXPECT_EQ(r.voucher->party->gstRegistrationType, "Regular");
  EXPECT_EQ(r.voucher->party->consigneeCountry, "India");

  // "new:" references: made ones resolve to their names, unmade ones fail with the whole GUID.
  LocalInboxVoucher fresh = sale();
  fresh.payload.entries[2].ledgerGuid = QStringLiteral("new:l1");
  fresh.payload.items[0].stockItemGuid = QStringLiteral("new:s1");
  // Fills just the three fields that ledgers and items share; the item's unit is added below.
  const auto master = [](const char* ref, const char* kind, const char* name) {
    QueueNewMaster m;
    m.ref = QString::fromUtf8(ref);
    m.kind = QString::fromUtf8(kind);
    m.name = QString::fromUtf8(name);
    return m;
  };
  const QueueNewMaster ledger = master("l1", "ledger", "Freight Out");
  QueueNewMaster item = master("s1", "stockItem", "Washer");
  // A made item has no stock item record in the masters, so its unit has to come from here.
  item.unit = QStringLiteral("pcs");
  // The map is keyed by the bare ref: "new:l1" in the voucher is found under "l1".
  r = resolveWith(cloud, fresh, MadeMasters{{"l1", ledger}, {"s1", item}});
  ASSERT_TRUE(r.voucher) << r.error.value_or("").toStdString();
  EXPECT_EQ(r.voucher->ledgerEntries[2].ledgerName, "Freight Out");
  EXPECT_EQ(r.voucher->items[0].stockItemName, "Washer");
  EXPECT_EQ(r.voucher->items[0].unit, "pcs");
  // The item is still supplied, so the missing ledger is the one thing that can fail.
  r = resolveWith(cloud, fresh, MadeMasters{{"s1", item}});
  EXPECT_EQ(r.error, "Ledger new:l1 not found.");
}

// Each row breaks one thing in a valid sale or its masters and names the exact sentence expected.
// Near neighbours differ on purpose: a blank company name and an empty company object give
// different sentences, and so does an item without a unit once it has an alternate quantity. A
// sales ledger that is set but empty counts as not selected, while "l-x" counts as not found.
TEST(ResolveCases, EachSentence) {
  struct Case {
    const char* sentence;
    std::function<void(LocalInboxVoucher&, Json&)> change;
  };
  const Case cases[] = {
      {"Company name missing on server.", [](auto&, Json& m) { m["company"]["company_name"] = ""; }},
      {"Voucher type vt-x not found. Re-sync.", [](auto& r, Json&) { r.payload.voucherTypeGuid = "vt-x"; }},
      {"Party ledger l-x not found.", [](auto& r, Json&) { r.payload.partyLedgerGuid = "l-x"; }},
      {"Sales/Purchase ledger l-x not found.", [](auto& r, Json&) { r.payload.salesLedgerGuid = "l-x"; }},
      {"Ledger l-x not found.", [](auto& r, Json&) { r.payload.entries[2].ledgerGuid = "l-x"; }},
      {"Invoice has items but no sales/purchase ledger was selected.",
       [](auto& r, Json&) { r.payload.salesLedgerGuid = QString(); }},
      {"Stock item s-x not found. Re-sync masters.", [](auto& r, Json&) { r.payload.items[0].stockItemGuid = "s-x"; }},
      {"An item of this voucher has no unit in Tally. Add it to the item, sync, then try again.",
       [](auto& r, Json&) { r.payload.items[1].stockItemGuid = "s-misc"; }},
      {"An item with batch quantities needs its Tally unit.",
       [](auto& r, Json&) {
         r.payload.items[1].stockItemGuid = "s-misc";
         r.payload.items[1].alternateQty = "2 box";
       }},
      {"Godown g-x not found. Re-sync masters.", [](auto& r, Json&) { r.payload.items[1].godownGuid = "g-x"; }},
      {"The batch godown is not in this company. Re-sync masters.",
       [](auto& r, Json&) { r.payload.items[0].batchAllocations = {QueueBatchAllocation{"B1", "g-x", "2", "20.25", {}}}; }},
      {"Company co-1 not found on server. Run a sync.", [](auto&, Json& m) { m["company"] = Json::object(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    // A new cloud for each row keeps one row's change to the masters out of the next.
    Cloud cloud;
    LocalInboxVoucher row = sale();
    c.change(row, cloud.masters);
    const ResolvedVoucher r = resolveWith(cloud, row);
    EXPECT_FALSE(r.voucher);
    EXPECT_EQ(r.error, QString::fromUtf8(c.sentence));
    // Trying again would not help with these, so they must not leave the voucher waiting.
    EXPECT_FALSE(r.passing);
  }
}

TEST(ResolveCases, MastersFailuresAndAMasterSyncedLater) {
  // A refusal is the company's absence; a failure that may pass leaves the voucher to wait.
  Cloud refused;
  // A 403 ends in the same sentence as an empty company object, while the 503 below is taken as
  // passing: the status decides, not the exception type.
  refused.failure = [] { throw ApiException(403, "forbidden", "Not yours"); };
  ResolvedVoucher r = resolveWith(refused, sale());
  EXPECT_EQ(r.error, "Company co-1 not found on server. Run a sync.");
  EXPECT_FALSE(r.passing);
  for (auto fail : std::vector<std::function<void()>>{
           [] { throw TransportError(TransportError::Kind::ConnectionRefused, "No connection"); },
           [] { throw TimeoutError("Timed out"); }, [] { throw ApiException(503, "down", "Down for now"); }}) {
    Cloud cloud;
    cloud.failure = fail;
    r = resolveWith(cloud, sale());
    EXPECT_TRUE(r.passing);
    EXPECT_FALSE(r.voucher);
  }

  // Kept masters that lack a GUID are fetched once more; a failure after that is final.
  Cloud cloud;
  MobileVoucherInboxService service = serviceOver(cloud);
  // Fetch one. The ledger is added to the cloud only afterwards, so the kept masters lack it and
  // resolving has to make fetch two.
  run(service.mastersFor("co-1"));
  cloud.masters["ledgers"].push_back(Json{{"ledger_guid", "l-late"}, {"name", "Synced Later"}});
  LocalInboxVoucher late = sale();
  late.payload.entries[2].ledgerGuid = QStringLiteral("l-late");
  r = run(service.resolve(late));
  ASSERT_TRUE(r.voucher);
  EXPECT_EQ(r.voucher->ledgerEntries[2].ledgerName, "Synced Later");
  EXPECT_EQ(cloud.fetches, 2);
  // This GUID is nowhere, so fetch three is made and the failure stands; there is no fourth
  // attempt within the call.
  late.payload.entries[2].ledgerGuid = QStringLiteral("l-never");
  r = run(service.resolve(late));
  EXPECT_EQ(r.error, "Ledger l-never not found.");
  EXPECT_EQ(cloud.fetches, 3);
  run(service.resolve(sale()));  // found in the kept masters: no fetch
  EXPECT_EQ(cloud.fetches, 3);
}

TEST(ResolveCases, CompanyGstinFallbacksAndEwayTransport) {
  Cloud cloud;
  // With both spellings of the key present, "gsttin" wins; "gstin" is read once the other is gone.
  cloud.masters["company"] = Json{{"company_name", "Acme"}, {"gsttin", "G-OLD"}, {"gstin", "G-NEW"}};
  EXPECT_EQ(resolveWith(cloud, sale()).voucher->companyGstin, "G-OLD");
  cloud.masters["company"].erase("gsttin");
  EXPECT_EQ(resolveWith(cloud, sale()).voucher->companyGstin, "G-NEW");

  LocalInboxVoucher row = sale();
  row.payload.eway = voucher_queue::QueueEway{};
  // Two spaces are a value that was given and is blank, so the company's G-NEW does not take its
  // place.
  row.payload.eway->companyGstin = QStringLiteral("  ");
  row.payload.eway->distance = QStringLiteral("12");
  row.payload.dispatch = voucher_queue::QueueDispatch{};
  // A blank vehicle number counts as none: mode, vehicle type and document date stay unset even
  // though a distance of 12 was given.
  row.payload.dispatch->motorVehicleNo = QStringLiteral(" ");
  ResolvedVoucher r = resolveWith(cloud, row);
  ASSERT_TRUE(r.voucher && r.voucher->eway);
  EXPECT_FALSE(r.voucher->companyGstin);  // a blank e-way company GSTIN stays blank
  EXPECT_FALSE(r.voucher->eway->transportMode);
  EXPECT_FALSE(r.voucher->eway->vehicleType);
  EXPECT_FALSE(r.voucher->eway->transportDocDate);
  EXPECT_EQ(r.voucher->eway->documentType, "Tax Invoice");
  row.payload.dispatch->motorVehicleNo = QStringLiteral("KA01AB1234");
  r = resolveWith(cloud, row);
  EXPECT_EQ(r.voucher->eway->transportMode, "1 - Road");
  // Once there is a vehicle, the transport document date is the voucher's own date.
  EXPECT_EQ(r.voucher->eway->transportDocDate, "20240405");
}

}  // namespace resolve_test
