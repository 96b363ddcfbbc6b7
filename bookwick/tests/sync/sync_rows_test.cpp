// The rows built from the entity model: golden rows of a ledger, a stock item and a voucher of the sample
// books (columns in upload order), the folds that pick a ledger's latest closing and an item's current HSN,
// GST and MRP, and the cleaner. VELMORA_WRITE_GOLDEN=1 rewrites the golden files.
#include "standins/tally/tally_parse_render.h"
#include "core/clock.h"
#include "services/sync/sync_rows.h"
#include "services/tally/tally_xml_parser.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace sync_rows_test {

namespace sb = sample_books;

// The macro must expand to a string literal, since it is joined to the slash at compile time.
QString goldenPath(const char* name) {
  return QStringLiteral(VELMORA_SYNC_TEST_DATA "/") + QString::fromLatin1(name);
}

// The 250 milliseconds are not zero so that a stamp that dropped or rounded them would not match
// buildStamp.
const QDateTime kBuild(QDate(2025, 4, 2), QTime(8, 30, 15, 250), Qt::UTC);

// The build time as rows carry it: local time, no zone. Golden files hold a marker in its place, so they do
// not depend on the machine's zone.
QString buildStamp() { return kBuild.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// Replaces a stamp only when it equals the build time exactly. Any other updated_at stays in the
// text and shows up as a golden mismatch.
void markStamps(Json& v) {
  // Payloads are at most three levels deep: {table: [row]} or {key: row}.
  const auto fix = [](Json& row) {
    if (!row.is_object()) return;
    auto it = row.find("updated_at");
    if (it != row.end() && *it == json::toStd(buildStamp())) *it = "<build time>";
  };
  // Ledger and stock item payloads hold arrays of rows; a voucher payload also holds a single row
  // directly under its key, so both shapes are handled.
  for (auto& [key, value] : v.items()) {
    if (value.is_array())
      for (Json& row : value) fix(row);
    else
      fix(value);
  }
}

// Compares the rows' JSON text (so key order counts) with the golden file.
void expectGolden(Json rows, const char* name) {
  // rows came in by value, so the marker goes into this copy and the caller's payload keeps its
  // real stamp.
  markStamps(rows);
  const std::string text = rows.dump(2) + "\n";
  QFile f(goldenPath(name));
  // Being set is enough, even to an empty text or 0. In this mode the function returns before
  // comparing, so such a run checks nothing against the golden files.
  if (qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(text));
    return;
  }
  // A failed ASSERT leaves this helper only; the calling test goes on to its next statement.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  EXPECT_EQ(text, f.readAll().toStdString()) << name;
}

class SyncRowsTest : public ::testing::Test {
 protected:
  // Runs after both members below are built, so the fixed time is in place before the test body
  // builds any row.
  SyncRowsTest() { clock.setNow(kBuild); }
  // Must stay declared before scoped, which is constructed from it: members are built in this
  // order and destroyed in reverse, so the clock outlives its scope.
  FakeClock clock;
  ScopedClock scoped{clock};
  const QString company = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab");
};

// Generated on first use and then shared by reference. The golden files depend on both arguments,
// so changing either means writing them again.
const sb::Books& books() {
  static const sb::Books b = sb::generate(11, sb::Size::Small);
  return b;
}

TEST_F(SyncRowsTest, GoldenRowsOfALedgerAStockItemAndAVoucher) {
  // The books are rendered to XML and parsed back before any row is built, so a golden difference
  // can come from the renderer, the parser or the row builder.
  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(QString::fromStdString(tally_render::ledgers(books())));
  // The first ledger with contacts and opening bills shows every child table.
  const Ledger* ledger = nullptr;
  for (const Ledger& l : ledgers)
    if (!l.contacts.isEmpty() && !l.billAllocations.isEmpty()) {
      ledger = &l;
      break;
    }
  // Stops the test before the pointer is followed if the sample books hold no such ledger. The
  // pointer refers into the list above, which must live as long as it is used.
  ASSERT_NE(ledger, nullptr);
  SyncRows::LedgerRows lr;
  SyncRows::appendLedger(*ledger, company, lr);
  EXPECT_EQ(lr.ledgers[0].size(), 53u);
  expectGolden(Json{{"ledgers", lr.ledgers},
                    {"ledger_contacts", lr.contacts},
                    {"ledger_bill_allocations", lr.billAllocations},
                    {"ledger_mailing_details", lr.mailingDetails},
                    {"ledger_gst_registrations", lr.gstRegistrations}},
               "ledger_rows.json");

  const QList<StockItem> items =
      TallyXmlParser::parseStockItems(QString::fromStdString(tally_render::stockItems(books())));
  const StockItem* item = nullptr;
  // The three conditions keep the HSN, GST and batch child tables from being empty in the golden
  // file.
  for (const StockItem& it : items)
    if (!it.gstDetails.isEmpty() && !it.hsnDetails.isEmpty() && !it.batchAllocations.isEmpty()) {
      item = &it;
      break;
    }
  ASSERT_NE(item, nullptr);
  SyncRows::StockItemRows sr;
  SyncRows::appendStockItem(*item, company, sr);
  EXPECT_EQ(sr.items[0].size(), 36u);
  expectGolden(Json{{"stock_items", sr.items},
                    {"stock_item_hsn_history", sr.hsnHistory},
                    {"stock_item_batch_allocation", sr.batchAllocations},
                    {"stock_item_gst_history", sr.gstHistory}},
               "stock_item_rows.json");

  // A sales voucher with stock lines, batches and a bill.
  const std::vector<std::string> batches = tally_render::voucherBatches(books(), 150);
  // Only the first batch is parsed, so a fitting voucher has to be among its vouchers or the
  // ASSERT below fails.
  const QList<Voucher> vouchers = TallyXmlParser::parseVouchers(QString::fromStdString(batches.front()));
  const Voucher* voucher = nullptr;
  for (const Voucher& v : vouchers) {
    bool bills = false;
    // A bill on any ledger entry is enough, while for stock only the first line's batches are
    // looked at; the isEmpty test must come before front().
    for (const LedgerEntry& e : v.ledgerEntries) bills = bills || !e.billAllocations.isEmpty();
    if (bills && !v.inventoryEntries.isEmpty() && !v.inventoryEntries.front().batchAllocations.isEmpty()) {
      voucher = &v;
      break;
    }
  }
  ASSERT_NE(voucher, nullptr);
  const Json payload = SyncRows::voucherPayload(*voucher, company);
  EXPECT_EQ(payload["voucher"].size(), 49u);
  EXPECT_EQ(payload["voucher"]["capture_version"], 3);
  // Checked here on the real value, because the golden file shows just the marker.
  EXPECT_EQ(payload["voucher"]["updated_at"], json::toStd(buildStamp()));
  expectGolden(payload, "voucher_payload.json");
}

TEST_F(SyncRowsTest, FlagsAndReferenceColumnsOfABareVoucher) {
  Voucher v;
  v.voucherGuid = QStringLiteral("g");
  LedgerEntry e;
  e.ledgerName = QStringLiteral("Cash");
  // The first bill has a number but neither name nor type and is dropped. The second stays for its
  // type alone and the third for its name alone, so On Account moves up to index 0.
  e.billAllocations << BillAllocation{QString(), 5.0, std::nullopt, std::nullopt, std::nullopt}
                    << BillAllocation{QString(), 6.0, std::nullopt, QStringLiteral("On Account"), std::nullopt}
                    << BillAllocation{QStringLiteral("INV-1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  v.ledgerEntries << e;
  const Json p = SyncRows::voucherPayload(v, company);
  // Unset flags are written as 0, whereas the missing references and amounts below become null.
  for (const char* flag : {"is_delivery_same_consignee", "is_dispatch_same_consignor", "is_eway_bill_applicable",
                           "is_deleted", "is_cancelled", "is_invoice", "is_optional", "has_discounts",
                           "is_deemed_positive"})
    EXPECT_EQ(p["voucher"][flag], 0) << flag;
  for (const char* ref : {"voucher_type_guid", "party_ledger_guid", "amount", "total_amount", "discount"})
    EXPECT_TRUE(p["voucher"][ref].is_null()) << ref;
  ASSERT_EQ(p["bill_allocations"].size(), 2u);  // the nameless, typeless one is left out
  EXPECT_EQ(p["bill_allocations"][0]["bill_type"], "On Account");
  EXPECT_EQ(p["bill_allocations"][1]["bill_name"], "INV-1");
  // The ledger name is not part of the bill; it comes from the entry that holds it.
  EXPECT_EQ(p["bill_allocations"][1]["ledger_name"], "Cash");
  EXPECT_TRUE(p["ledger_entries"][0]["ledger_guid"].is_null());
}

TEST_F(SyncRowsTest, LatestClosingAndTheItemsCurrentHsnGstAndMrp) {
  using CB = ClosingBalance;
  // The same two balances in both orders must give 250.5, so the pick goes by date and not by
  // position. On equal dates the first one stays.
  EXPECT_EQ(latestClosing({CB{"20240331", 100}, CB{"20250331", 250.5}}), 250.5);
  EXPECT_EQ(latestClosing({CB{"20250331", 250.5}, CB{"20240331", 100}}), 250.5);
  EXPECT_EQ(latestClosing({CB{"20250331", 1}, CB{"20250331", 2}}), 1);
  EXPECT_FALSE(latestClosing({}).has_value());
  Ledger none;
  EXPECT_EQ(SyncRows::ledgerRow(none, company)["closing_balance"], 0);
  // JSON numbers compare by value, so 0.0 would pass the line above; this pins the integer, which
  // is also written differently in the row's text.
  EXPECT_TRUE(SyncRows::ledgerRow(none, company)["closing_balance"].is_number_integer());

  // A null from makes an entry with no date at all, as opposed to one with an unreadable date.
  const auto hsn = [](const char* from, const char* code) {
    return HSNDetail{from ? OptText(QString::fromLatin1(from)) : std::nullopt, QString::fromLatin1(code), {}, {}};
  };
  EXPECT_EQ(SyncRows::latestHsn({hsn("20170701", "a"), hsn("20220401", "b")})->hsnCode, QStringLiteral("b"));
  EXPECT_EQ(SyncRows::latestHsn({hsn("20220401", "b"), hsn("20170701", "a")})->hsnCode, QStringLiteral("b"));
  EXPECT_EQ(SyncRows::latestHsn({hsn("20220401", "first"), hsn("20220401", "second")})->hsnCode, QStringLiteral("first"));
  // The seven-character date would sort after 20170701 as plain text and win. It has to lose in
  // both orders.
  EXPECT_EQ(SyncRows::latestHsn({hsn("2022041", "short"), hsn("20170701", "a")})->hsnCode, QStringLiteral("a"));
  EXPECT_EQ(SyncRows::latestHsn({hsn("20170701", "a"), hsn("2022041", "short")})->hsnCode, QStringLiteral("a"));
  // An undated entry is still taken when there is nothing else to choose.
  EXPECT_EQ(SyncRows::latestHsn({hsn(nullptr, "only")})->hsnCode, QStringLiteral("only"));
  EXPECT_FALSE(SyncRows::latestHsn({}).has_value());
  // A month of 13 is an unreadable date, never January of the next year: that entry is left out.
  EXPECT_FALSE(SyncRows::parseTallyDate(QStringLiteral("20231301")).has_value());
  EXPECT_TRUE(SyncRows::hasBadMonth(QStringLiteral("20231301")));
  EXPECT_TRUE(SyncRows::hasBadMonth(QStringLiteral("20230001")));
  EXPECT_EQ(SyncRows::latestHsn({hsn("20220401", "b"), hsn("20231301", "bad")})->hsnCode, QStringLiteral("b"));
  // Too large a day rolls over, unlike a month: February 2023 has 28 days, so the 30th becomes 2
  // March.
  EXPECT_EQ(SyncRows::parseTallyDate(QStringLiteral("20230230")), QDate(2023, 3, 2));
  // This text is also eight characters long, so a length check alone would let it through.
  EXPECT_FALSE(SyncRows::parseTallyDate(QStringLiteral("2023-1-1")).has_value());

  StockItem item;
  item.guid = QStringLiteral("sg");
  // Read as January 2025, the second entry would be the later one and 9999 would become the
  // current code.
  item.hsnDetails << hsn("20220401", "1006") << hsn("20241301", "9999");
  GSTDetail old, latest;
  old.applicableFrom = QStringLiteral("20170701");
  old.statewiseDetails << StatewiseGSTDetail{QStringLiteral("Any"), {GSTRateDetail{"IGST", "", 5, 0}}};
  latest.applicableFrom = QStringLiteral("20230401");
  latest.isReverseChargeApplicable = true;
  // The item's current rates come from the state named Any, matched after cleaning and without
  // regard to case. Kerala's 28 must therefore not reach latest_igst_rate, and the rate named
  // Other fills neither cess column.
  latest.statewiseDetails << StatewiseGSTDetail{QStringLiteral("Kerala"), {GSTRateDetail{"IGST", "", 28, 0}}}
                          << StatewiseGSTDetail{QStringLiteral("\x04 aNy "),
                                                {GSTRateDetail{"CGST", "", 9, 0}, GSTRateDetail{"SGST/UTGST", "", 9, 0},
                                                 GSTRateDetail{"Other", "", 1, 0}}};
  item.gstDetails << old << latest;
  MRPDetail mrpOld, mrpNew;
  mrpOld.fromDate = QStringLiteral("20200101");
  mrpOld.mrpRates << MRPRateDetail{QStringLiteral("Any"), 50};
  // The newer MRP entry has no rates. The result is null for both MRP columns, not a fall back to
  // the older 50.
  mrpNew.fromDate = QStringLiteral("20240101");
  item.mrpDetails << mrpOld << mrpNew;
  SyncRows::StockItemRows rows;
  SyncRows::appendStockItem(item, company, rows);
  const Json& r = rows.items[0];
  EXPECT_EQ(r["latest_hsn_code"], "1006");
  EXPECT_EQ(r["latest_gst_applicable_from"], "20230401");
  EXPECT_EQ(r["latest_gst_is_reverse_charge"], 1);
  EXPECT_EQ(r["latest_cgst_rate"], 9.0);
  EXPECT_EQ(r["latest_sgst_rate"], 9.0);
  // IGST is null although the older GST entry has 5 under Any: rates are not mixed across entries.
  for (const char* c : {"latest_igst_rate", "latest_cess_rate", "latest_state_cess_rate", "latest_mrp_rate",
                        "latest_mrp_from_date"})
    EXPECT_TRUE(r[c].is_null()) << c;
  EXPECT_EQ(rows.hsnHistory.size(), 1u);  // the month-13 entry is left out and counted
  EXPECT_EQ(rows.badDates, 1);
  // One row for each state: one from the old entry and two from the latest. The stored name is
  // cleaned but keeps its own casing.
  ASSERT_EQ(rows.gstHistory.size(), 3u);
  EXPECT_EQ(rows.gstHistory[2]["state_name"], "aNy");
  EXPECT_TRUE(rows.gstHistory[2]["igst_rate"].is_null());

  // With no GST entry the reverse charge flag is still 0, while the HSN code is null.
  StockItem plain;
  plain.guid = QStringLiteral("p");
  const Json pr = SyncRows::stockItemRow(plain, company);
  EXPECT_EQ(pr["latest_gst_is_reverse_charge"], 0);
  EXPECT_TRUE(pr["latest_hsn_code"].is_null());
}

// Each record's one table: how many keys its map and columns its upload row have, and none twice (a field
// listed once for the map and once for the row must not land in both).
struct TableShape {
  const char* record;
  std::vector<const char*> keys;
  std::vector<const char*> columns;
  std::size_t mapKeys;
  std::size_t rowColumns;
};

template <class T>
TableShape shapeOf(const char* record, const fields::Table<T>& table, std::size_t mapKeys, std::size_t rowColumns) {
  return {record, fields::columns(table), fields::cloudColumns(table), mapKeys, rowColumns};
}

TEST(SyncRowsTables, EveryRecordHasItsKeysAndColumnsOnceEach) {
  // The first number counts map keys, the second upload columns; 0 marks a table that gives no map
  // keys. Adding or removing a field means changing its number here and, where they exist, the row
  // sizes checked in the other tests.
  const std::vector<TableShape> shapes = {
      shapeOf("Ledger", Ledger::columns(), 55, 53),
      shapeOf("ContactDetail", ContactDetail::columns(), 4, 6),
      shapeOf("MailingDetail", MailingDetail::columns(), 6, 8),
      shapeOf("GSTRegistrationDetail", GSTRegistrationDetail::columns(), 8, 10),
      shapeOf("BillAllocation", BillAllocation::columns(), 5, 9),
      shapeOf("BillAllocation opening", BillAllocation::openingColumns(), 0, 5),
      shapeOf("StockItem", StockItem::columns(), 28, 36),
      shapeOf("HSNDetail", HSNDetail::columns(), 4, 6),
      shapeOf("StockBatchAllocation", StockBatchAllocation::columns(), 6, 9),
      shapeOf("StatewiseGSTDetail", StatewiseGSTDetail::columns(), 2, 13),
      shapeOf("Group", Group::columns(), 24, 25),
      shapeOf("StockGroup", StockGroup::columns(), 14, 14),
      shapeOf("Unit", Unit::columns(), 19, 19),
      shapeOf("Godown", Godown::columns(), 12, 12),
      shapeOf("VoucherType", VoucherType::columns(), 20, 21),
      shapeOf("Company", Company::columns(), 66, 66),
      shapeOf("Voucher", Voucher::columns(), 0, 49),
      shapeOf("LedgerEntry", LedgerEntry::columns(), 0, 16),
      shapeOf("InventoryEntry", InventoryEntry::columns(), 0, 23),
      shapeOf("BatchAllocation", BatchAllocation::columns(), 0, 20),
      shapeOf("UdfValue", UdfValue::columns(), 0, 7),
  };
  for (const TableShape& s : shapes) {
    SCOPED_TRACE(s.record);
    EXPECT_EQ(s.keys.size(), s.mapKeys);
    EXPECT_EQ(s.columns.size(), s.rowColumns);
    // seen starts afresh for each list, so a name may stand in both the map and the row but not
    // twice in either.
    for (const std::vector<const char*>* names : {&s.keys, &s.columns}) {
      std::set<std::string> seen;
      for (const char* n : *names) EXPECT_TRUE(seen.insert(n).second) << n << " twice";
    }
  }
}

TEST(SyncRowsClean, CleanValue) {
  EXPECT_FALSE(fields::cleanValue(std::nullopt).has_value());
  // A null text gives no value, but a text that cleaning empties, like the lone control character
  // below, stays present as an empty one. The rows keep that difference as null against "".
  EXPECT_FALSE(fields::cleanValue(QString()).has_value());
  EXPECT_EQ(fields::cleanValue(QStringLiteral("\x04Sundry Debtors ")), QStringLiteral("Sundry Debtors"));
  // The control character is also removed when it arrives spelled out as a character reference, at
  // either end.
  EXPECT_EQ(fields::cleanValue(QStringLiteral("&#4; Primary&#4;")), QStringLiteral("Primary"));
  EXPECT_EQ(fields::cleanValue(QStringLiteral("\x04")), QString(""));
  // A leading byte order mark and a trailing ideographic space go as well, not just ASCII blanks.
  EXPECT_EQ(fields::cleanValue(QString(QChar(0xFEFF)) + QStringLiteral("x\u3000")), QStringLiteral("x"));

  Godown g;
  g.parent = QStringLiteral("\x04");
  EXPECT_EQ(SyncRows::godownRow(g)["parent"], "");
  g.parent.clear();
  EXPECT_TRUE(SyncRows::godownRow(g)["parent"].is_null());
  VoucherType vt;
  vt.parentName = QStringLiteral(" Sales ");
  const Json vr = SyncRows::voucherTypeRow(vt, QStringLiteral("co"));
  EXPECT_EQ(vr.size(), 21u);
  // The row keeps its columns in insertion order, so the last key shows that parent is placed
  // after all the others.
  EXPECT_EQ(std::prev(vr.end()).key(), "parent");
  EXPECT_EQ(vr["parent"], "Sales");
  Group gr;
  const Json grow = SyncRows::groupRow(gr);
  EXPECT_EQ(grow.size(), 25u);
  EXPECT_EQ(std::prev(grow.end()).key(), "parent");
  // Even a default record yields its full set of columns, with the same counts as in the table
  // test above.
  EXPECT_EQ(SyncRows::stockGroupRow(StockGroup()).size(), 14u);
  EXPECT_EQ(SyncRows::unitRow(Unit()).size(), 19u);
  EXPECT_EQ(SyncRows::godownRow(Godown()).size(), 12u);
}

}  // namespace sync_rows_test
