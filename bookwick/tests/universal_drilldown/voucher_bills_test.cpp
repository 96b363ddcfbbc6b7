// Where a voucher's bills stand: an invoice's new bill unpaid, paid or part paid; what a receipt or payment
// settled; the bill-wise rows with what was left unallocated.
#include "tests/support/qt_print.h"
#include "tests/universal_drilldown/voucher_fixture.h"

#include <functional>

namespace voucher_bills_test {

using namespace voucher_fixture;

// The date is text in year, month, day order and goes in unchecked, so a case can also pass one
// that cannot be read.
Json settlement(double amount, const char* date, const char* type, const char* number) {
  return Json{{"amount", amount}, {"date", date}, {"voucher_type", type}, {"voucher_number", number}};
}

// Clears voucherTypes as well, so that only the voucher's own type name tells what it is. The bill
// keeps the sales fixture's amount, date and credit period, so sales and purchase wording are
// compared on the same numbers.
void makePurchase(Json& r) {
  r["voucher"]["voucher_type"] = "Purchase";
  r["voucherTypes"] = Json::array();
}

TEST(VoucherBills, StatusOfAnInvoicesNewBill) {
  // Unless a case changes it, the bill is 11,800.00 dated 01-Apr-2025 with 30 days credit, so it
  // falls due on 01-May-2025. Differences under a rupee are ignored at both ends: 11,799.60
  // settled leaves 0.40 and counts as paid, while 0.40 settled counts as nothing received.
  const struct {
    const char* what;
    // Edits the reply before the detail is built from it; an empty function tests the fixture as
    // it stands.
    std::function<void(Json&)> change;
    // The chip shortens the settling voucher's type to its kind, so "Bank Receipt" and "Cash
    // Receipt" both read Receipt, while "Cheque" is kept whole. An empty voucher number is simply
    // left off.
    const char* chip;
    VoucherTone tone;
    const char* narration;
  } cases[] = {
      {"nothing received", [](Json&) {}, "Unpaid · due 01-May-2025", VoucherTone::progress,
       "30 days credit on this bill. Nothing received against it yet."},
      {"settled in full before the due date",
       [](Json& r) { r["billSettlements"].push_back(settlement(11800, "20250426", "Bank Receipt", "41")); },
       "Paid 26-Apr-2025 · Receipt 41", VoucherTone::positive,
       "30 days credit, due 01-May-2025. Paid 5 days before the due date."},
      {"settled in two parts: the latest one names the payment",
       [](Json& r) {
         // The signs differ on purpose: sizes are added, 6,000 + 5,800 = 11,800, where a signed
         // sum would give -200 and leave the bill open. The later settlement is listed first, so
         // the latest has to be found by date and not by position.
         r["billSettlements"].push_back(settlement(-6000, "20250510", "Cash Receipt", "52"));
         r["billSettlements"].push_back(settlement(5800, "20250426", "Bank Receipt", "41"));
       },
       "Paid 10-May-2025 · Receipt 52", VoucherTone::positive,
       "30 days credit, due 01-May-2025. Paid 9 days after the due date."},
      {"paid on the due date, the voucher type kept when it names no kind",
       [](Json& r) { r["billSettlements"].push_back(settlement(11800, "20250501", "Cheque", "")); },
       "Paid 01-May-2025 · Cheque", VoucherTone::positive, "30 days credit, due 01-May-2025. Paid on the due date."},
      {"part paid",
       [](Json& r) { r["billSettlements"].push_back(settlement(5000, "20250420", "Bank Receipt", "40")); },
       "Part paid · 6,800.00 left", VoucherTone::progress,
       "Due 01-May-2025. 5,000.00 received so far; 6,800.00 still to come."},
      {"a remainder of 0.40 counts as paid",
       [](Json& r) { r["billSettlements"].push_back(settlement(11799.60, "20250426", "Receipt", "41")); },
       "Paid 26-Apr-2025 · Receipt 41", VoucherTone::positive,
       "30 days credit, due 01-May-2025. Paid 5 days before the due date."},
      {"settlements of 0.40 count as unpaid",
       [](Json& r) { r["billSettlements"].push_back(settlement(0.40, "20250426", "Receipt", "41")); },
       "Unpaid · due 01-May-2025", VoucherTone::progress,
       "30 days credit on this bill. Nothing received against it yet."},
      {"no credit period, unpaid",
       [](Json& r) { r["billAllocations"][0]["bill_credit_period"] = ""; }, "Unpaid · no credit period",
       VoucherTone::progress, "No credit period on this bill. Nothing received against it yet."},
      {"credit period in other words, bill date taken from the voucher",
       [](Json& r) {
         // The number of days must be found after another word, with no space before the unit and
         // in capitals. 45 days from 01-Apr-2025 is 16-May-2025.
         r["billAllocations"][0]["bill_credit_period"] = "net 45DAYS";
         // Without its own date the bill takes the voucher's, and the due date is counted from
         // there.
         r["billAllocations"][0].erase("bill_date");
       },
       "Unpaid · due 16-May-2025", VoucherTone::progress,
       "45 days credit on this bill. Nothing received against it yet."},
      {"purchase without a credit period, paid 33 days after the bill",
       [](Json& r) {
         makePurchase(r);
         r["billAllocations"][0]["bill_credit_period"] = "";
         // With no credit period there is no due date to measure against, so the days run from the
         // bill date: 01-Apr to 04-May is 33.
         r["billSettlements"].push_back(settlement(11800, "20250504", "Bank Payment", "7"));
       },
       "Paid 04-May-2025 · Payment 7", VoucherTone::positive,
       "No credit period recorded on this bill. Paid 33 days after the bill."},
      {"purchase without a credit period, paid on an unreadable date",
       [](Json& r) {
         makePurchase(r);
         r["billAllocations"][0]["bill_credit_period"] = "";
         // A settlement with an unreadable date still counts towards the amount, so the bill is
         // paid; the chip shows a dash for the date and the sentence that counts days is dropped.
         r["billSettlements"].push_back(settlement(11800, "soon", "Bank Payment", "7"));
       },
       "Paid — · Payment 7", VoucherTone::positive, "No credit period recorded on this bill."},
      {"purchase unpaid", [](Json& r) { makePurchase(r); }, "Unpaid · due 01-May-2025", VoucherTone::progress,
       "30 days credit on this bill. Nothing settled against it yet."},
      {"purchase part settled",
       [](Json& r) {
         makePurchase(r);
         // 11,800 - 1,800 leaves 10,000.00. A purchase says "settled" and "outstanding" where a
         // sale says "received" and "still to come".
         r["billSettlements"].push_back(settlement(1800, "20250420", "Payment", "3"));
       },
       "Part paid · 10,000.00 left", VoucherTone::progress,
       "Due 01-May-2025. 1,800.00 settled so far; 10,000.00 still outstanding."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Read afresh for each case, so one case's edits cannot reach the next.
    Json r = reply("sales_invoice.json");
    c.change(r);
    const VoucherDetail d = detailOf(r);
    // first() and last() need a list that is not empty, so an empty one must end the test here.
    ASSERT_FALSE(d.chips.isEmpty());
    EXPECT_EQ(d.chips.first(), (VoucherChip{q(c.chip), c.tone}));
    ASSERT_FALSE(d.infoBlocks.isEmpty());
    EXPECT_EQ(d.infoBlocks.last(), (VoucherInfoBlock{q("Bill status"), {}, q(c.narration)}));
  }
}

TEST(VoucherBills, AStateMarkWinsOverTheBillStatus) {
  Json r = reply("sales_invoice.json");
  // Cancelling takes away both the bill chip and the Bill status block, not just the chip.
  r["voucher"]["is_cancelled"] = 1;
  const VoucherDetail d = detailOf(r);
  EXPECT_EQ(chipLabels(d), QStringList{q("Cancelled")});
  EXPECT_EQ(block(d, "Bill status"), nullptr);
  // The bill-wise rows still show.
  EXPECT_EQ(rowTexts(block(d, "Bill-wise Details")),
            QStringList{q("S-17=New Ref · 11,800.00 Dr · dated 01-Apr-2025 · 30 Days credit")});

  // The bill chip goes in front of the other chips.
  Json future = reply("sales_invoice.json");
  // The year 2999 keeps the voucher in the future whenever the test runs. The bill carries its own
  // date, so its due date does not move with the voucher's.
  future["voucher"]["date"] = "29991231";
  EXPECT_EQ(chipLabels(detailOf(future)), (QStringList{q("Unpaid · due 01-May-2025"), q("Dated in the future")}));
}

TEST(VoucherBills, WhatAMoneyVoucherSettled) {
  // Bill types are matched loosely: "Agst Ref", "AgstRef" and " against  ref" all count as
  // settling a bill. Once amounts fall on both sides the chip speaks of allocations in a neutral
  // tone, and only those against a bill are counted, so 10,500 against S-17 with a -500 advance
  // gives 1. On account wins over an advance when both occur.
  const struct {
    const char* what;
    const char* allocations;  // the receipt's billAllocations
    // No value means the voucher must show no chips at all, not merely no bill chip.
    std::optional<VoucherChip> chip;
    // The cell is expected only when the count is above one; a single bill is told by the chip
    // alone.
    const char* billsCell;  // "" for none
  } cases[] = {
      {"one bill", nullptr, VoucherChip{q("Settles 1 bill"), VoucherTone::positive}, ""},
      {"two invoices",
       R"([{"ledger_name": "Customer A", "bill_name": "S-17", "bill_type": "Agst Ref", "amount": 6000},
           {"ledger_name": "Customer A", "bill_name": "S-18", "bill_type": " against  ref", "amount": 4000}])",
       VoucherChip{q("Settles 2 bills"), VoucherTone::positive}, "Bills settled=2"},
      {"allocations on both sides",
       R"([{"ledger_name": "Customer A", "bill_name": "S-17", "bill_type": "Agst Ref", "amount": 10500},
           {"ledger_name": "Customer A", "bill_name": "CN-2", "bill_type": "AgstRef", "amount": -500}])",
       VoucherChip{q("2 bill allocations"), VoucherTone::neutral}, "Bill allocations=2"},
      {"one allocation each side",
       R"([{"ledger_name": "Customer A", "bill_name": "S-17", "bill_type": "Agst Ref", "amount": 10500},
           {"ledger_name": "Customer A", "bill_name": "A-1", "bill_type": "Advance", "amount": -500}])",
       VoucherChip{q("1 bill allocation"), VoucherTone::neutral}, ""},
      {"held as an advance",
       R"([{"ledger_name": "Customer A", "bill_name": "ADV-1", "bill_type": "Advance", "amount": 10000}])",
       VoucherChip{q("Advance"), VoucherTone::neutral}, ""},
      {"an allocation without a type",
       R"([{"ledger_name": "Customer A", "bill_name": "", "bill_type": "", "amount": 10000}])",
       VoucherChip{q("On account · no bill named"), VoucherTone::neutral}, ""},
      {"advance and on account",
       R"([{"ledger_name": "Customer A", "bill_name": "ADV-1", "bill_type": "Advance", "amount": 5000},
           {"ledger_name": "Customer A", "bill_type": "On Account", "amount": 5000}])",
       VoucherChip{q("On account · no bill named"), VoucherTone::neutral}, ""},
      {"a new bill on a receipt names nothing settled",
       R"([{"ledger_name": "Customer A", "bill_name": "X", "bill_type": "New Ref", "amount": 10000}])", std::nullopt,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply("receipt.json");
    // A null text keeps the allocations that receipt.json came with.
    if (c.allocations) r["billAllocations"] = Json::parse(c.allocations);
    const VoucherDetail d = detailOf(r);
    if (c.chip) {
      ASSERT_FALSE(d.chips.isEmpty());
      EXPECT_EQ(d.chips.first(), *c.chip);
    } else {
      EXPECT_TRUE(d.chips.isEmpty());
    }
    EXPECT_EQ(block(d, "Bill status"), nullptr);  // a money voucher tells no bill status
    QStringList cells;
    // Label and value are joined into one text so that a single comparison covers the content, the
    // order and the absence of further cells.
    for (const VoucherSummaryCell& cell : d.summary) cells << cell.label + QLatin1Char('=') + cell.value;
    QStringList expected;
    // Tests the first character, so "" adds nothing; otherwise the bills cell must stand before
    // the amount.
    if (*c.billsCell) expected << q(c.billsCell);
    // The amount is the voucher's own and stays 10,000.00 however the allocations are split.
    expected << q("Amount (₹)=10,000.00");
    EXPECT_EQ(cells, expected);
  }
}

TEST(VoucherBills, BillWiseRows) {
  // What is left over is the ledger's entry less the signed sum of its allocations: 10,000 -
  // (9,000 + 0 - 1,000.50) = 2,000.50. With two bill ledgers it is worked out for each: Customer A
  // is fully covered and gets no row, while Customer B has 4,000 - 1,000 = 3,000 left. A remainder
  // of 0.001 gives no row either.
  const struct {
    const char* what;
    const char* fixture;
    const char* allocations;  // nullptr: the fixture's own
    const char* entries;      // nullptr: the fixture's own
    // Each row is written as key=value. A date that does not exist, such as 20250231, is left out
    // of the text, a negative zero reads 0.00 Cr, and an allocation with neither name nor type is
    // called Unreferenced.
    QStringList rows;
  } cases[] = {
      {"a receipt of 10,000 against one bill of 8,000", "receipt.json", nullptr, nullptr,
       {"S-17=Agst Ref · 8,000.00 Cr · dated 01-Apr-2025 · 30 Days credit", "Not allocated=2,000.00"}},
      {"unnamed allocations and a bill on the debit side", "receipt.json",
       R"([{"ledger_name": "Customer A", "bill_type": "On Account", "amount": 9000, "bill_date": "20250231"},
           {"ledger_name": "Customer A", "amount": -0.0, "bill_credit_period": " 15 Days "},
           {"ledger_name": "Customer A", "bill_name": "DN-4", "bill_type": "Agst Ref", "amount": -1000.5}])",
       nullptr,
       {"On Account=9,000.00 Cr", "Unreferenced=0.00 Cr · 15 Days credit", "DN-4=Agst Ref · 1,000.50 Dr",
        "Not allocated=2,000.50"}},
      {"two bill ledgers name their ledger", "receipt.json",
       R"([{"ledger_name": "Customer A", "bill_name": "S-17", "bill_type": "Agst Ref", "amount": 6000},
           {"ledger_name": "Customer B", "bill_name": "S-30", "bill_type": "Agst Ref", "amount": 1000}])",
       R"([{"ledger_name": "HDFC Bank", "amount": -10000}, {"ledger_name": "Customer A", "amount": 6000},
           {"ledger_name": "Customer B", "amount": "4000"}])",
       {"S-17=Customer A · Agst Ref · 6,000.00 Cr", "S-30=Customer B · Agst Ref · 1,000.00 Cr",
        "Not allocated · Customer B=3,000.00"}},
      {"bills covering the ledger within a paisa", "receipt.json",
       R"([{"ledger_name": "Customer A", "bill_name": "S-17", "bill_type": "Agst Ref", "amount": 9999.999}])",
       nullptr, {"S-17=Agst Ref · 10,000.00 Cr"}},
      {"no allocations: no block", "receipt.json", "[]", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply(c.fixture);
    if (c.allocations) r["billAllocations"] = Json::parse(c.allocations);
    // Replaces the whole list of entries, so the case has to supply the bank side as well as the
    // customers.
    if (c.entries) r["ledgerEntries"] = Json::parse(c.entries);
    const VoucherDetail d = detailOf(r);
    const VoucherInfoBlock* bills = block(d, "Bill-wise Details");
    EXPECT_EQ(rowTexts(bills), c.rows);
    // The case without allocations has no block, so there are no rows left to look at.
    if (!bills) continue;
    for (const VoucherInfoRow& row : bills->rows) {
      // Holds for the "Not allocated" row too, not only for those that stand for a bill.
      EXPECT_TRUE(row.mono);
      EXPECT_EQ(row.tone, VoucherTone::neutral);
    }
    // Only a named bill's reference is set in the monospace face.
    EXPECT_EQ(bills->rows.first().monoKey, !r["billAllocations"][0].value("bill_name", std::string()).empty());
  }
}

}  // namespace voucher_bills_test
