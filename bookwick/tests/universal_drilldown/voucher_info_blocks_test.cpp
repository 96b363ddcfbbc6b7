// A voucher's short blocks (money movement, GST and transport, cost centres, bank instruments), their order,
// and the identifier fields.
#include "tests/support/qt_print.h"
#include "tests/universal_drilldown/voucher_fixture.h"

#include <functional>

namespace voucher_info_blocks_test {

using namespace voucher_fixture;

// Each case edits a fresh copy of a fixture reply, and the block is compared as "label=value"
// texts. A positive amount is a credit and names From, a negative one is a debit and names To: the
// bank at 25000 and the supplier at -25000 give "From=HDFC Bank" and "To=Supplier One". The block
// needs one ledger name on each side, so a second name, even a round-off of 0.40, leaves no rows.
TEST(VoucherInfoBlocks, MoneyMovement) {
  const struct {
    const char* what;
    const char* fixture;
    const char* entries;  // nullptr: the fixture's own
    const char* type;     // nullptr: the fixture's own
    // An empty list stands for a voucher that shows no such block. In the unbalanced case the two
    // lines of Customer A count as one name, and 9000 + 900 = 9900 is shown because it is less
    // than the 10000 debited.
    QStringList rows;
  } cases[] = {
      {"a payment from one bank to one supplier", "payment.json",
       R"([{"ledger_name": "HDFC Bank", "amount": 25000}, {"ledger_name": "Supplier One", "amount": -25000}])",
       nullptr, {"From=HDFC Bank", "To=Supplier One", "Amount=25,000.00"}},
      {"a payment split over two ledgers", "payment.json", nullptr, nullptr, {}},
      {"a contra from cash to the bank", "receipt.json",
       R"([{"ledger_name": "Cash", "amount": 5000}, {"ledger_name": "HDFC Bank", "amount": -5000}])", "Contra",
       {"From=Cash", "To=HDFC Bank", "Amount=5,000.00"}},
      {"a receipt crediting the party and a round-off", "receipt.json",
       R"([{"ledger_name": "HDFC Bank", "amount": -10000}, {"ledger_name": "Customer A", "amount": 9999.6},
           {"ledger_name": "Round Off", "amount": 0.4}])",
       nullptr, {}},
      {"the smaller side when the voucher does not balance", "receipt.json",
       R"([{"ledger_name": "HDFC Bank", "amount": -10000}, {"ledger_name": "Customer A", "amount": 9000},
           {"ledger_name": "Customer A", "amount": 900}])",
       nullptr, {"From=Customer A", "To=HDFC Bank", "Amount=9,900.00"}},
      {"a journal moving money is no money movement", "receipt.json", nullptr, "Journal", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply(c.fixture);
    // The whole array is replaced, so no ledger of the fixture can add a second name to either
    // side.
    if (c.entries) r["ledgerEntries"] = Json::parse(c.entries);
    if (c.type) {
      r["voucher"]["voucher_type"] = c.type;
      // The listed types are emptied along with the rename, so that no entry there for the
      // fixture's own type can speak against the new name.
      r["voucherTypes"] = Json::array();
    }
    const VoucherDetail d = detailOf(r);
    const VoucherInfoBlock* movement = block(d, "Money Movement");
    // The texts are compared before the null check, so a missing block has to read as an empty
    // list.
    EXPECT_EQ(rowTexts(movement), c.rows);
    if (movement) {
      // Amount is the last row of each block expected here, and it is the figure that is set in
      // mono type.
      EXPECT_TRUE(movement->rows.last().mono);
    }
  }
}

// The rows depend on what the rest of the card already says: registration and state appear only
// where they differ from the party's, and the note on how the voucher was recorded only where the
// invoice flag is present and zero on a GST document.
TEST(VoucherInfoBlocks, GstAndTransport) {
  const struct {
    const char* what;
    // Works on a reply loaded anew for each case, so an erased or changed field does not reach the
    // next one.
    std::function<void(Json&)> change;
    QStringList rows;
  } cases[] = {
      {"the invoice's facts; state and registration repeat the place and the party", [](Json&) {},
       {"Place of supply=Maharashtra", "e-Way bill=EWB 1234", "e-Way bill date=02-Apr-2025"}},
      {"a purchase recorded as an accounting voucher",
       [](Json& r) {
         r["voucher"]["voucher_type"] = "Purchase";
         r["voucherTypes"] = Json::array();
         // The flag is text here and a number in the sales order case. Zero must be told apart
         // from an absent flag, which brings no "Recorded as" row.
         r["voucher"]["is_invoice"] = "0";
       },
       {"Recorded as=Accounting voucher, not an invoice — the shared PDF will not cite Rule 46",
        "Place of supply=Maharashtra", "e-Way bill=EWB 1234", "e-Way bill date=02-Apr-2025"}},
      {"the invoice flag absent: nothing said",
       [](Json& r) { r["voucher"].erase("is_invoice"); },
       {"Place of supply=Maharashtra", "e-Way bill=EWB 1234", "e-Way bill date=02-Apr-2025"}},
      {"a sales order is no GST document",
       [](Json& r) {
         r["voucher"]["voucher_type"] = "Sales Order";
         r["voucherTypes"] = Json::array();
         // The same zero that adds a row to the purchase adds none here, because the type is not a
         // GST document.
         r["voucher"]["is_invoice"] = 0;
       },
       {"Place of supply=Maharashtra", "e-Way bill=EWB 1234", "e-Way bill date=02-Apr-2025"}},
      {"another registration and state than the party's",
       [](Json& r) {
         r["voucher"]["gst_registration_type"] = "Composition";
         r["voucher"]["state_name"] = "Goa";
         // February has no 31st day, so the date row drops out while the e-Way bill number keeps
         // its own row.
         r["voucher"]["e_way_bill_date"] = "20250231";
       },
       {"Registration=Composition", "Place of supply=Maharashtra", "State=Goa", "e-Way bill=EWB 1234"}},
      {"the state repeats the party's",
       [](Json& r) {
         // Capitals and outer blanks must not make the state look different from the party's
         // Maharashtra.
         r["voucher"]["state_name"] = " MAHARASHTRA ";
         // With the place of supply blank, only the match with the party's state can hide the
         // state row. The two e-Way fields go as well, so nothing is left to show.
         r["voucher"]["place_of_supply"] = "";
         r["voucher"].erase("e_way_bill_no");
         r["voucher"].erase("e_way_bill_date");
       },
       {}},
      {"a receipt names neither registration nor state", [](Json& r) {
         r["voucher"]["voucher_type"] = "Receipt";
         r["voucherTypes"] = Json::array();
         // The same two values give rows in the case with another registration and state; here the
         // receipt type alone keeps them out.
         r["voucher"]["gst_registration_type"] = "Composition";
         r["voucher"]["state_name"] = "Goa";
       },
       {"Place of supply=Maharashtra", "e-Way bill=EWB 1234", "e-Way bill date=02-Apr-2025"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply("sales_invoice.json");
    c.change(r);
    const VoucherDetail d = detailOf(r);
    const VoucherInfoBlock* gst = block(d, "GST & Transport");
    EXPECT_EQ(rowTexts(gst), c.rows);
    // The case whose rows are all hidden may have no block to look into.
    if (!gst) continue;
    // Only the e-Way number and date are set in mono; the worded rows are not.
    for (const VoucherInfoRow& row : gst->rows)
      EXPECT_EQ(row.mono, row.label.startsWith(QLatin1String("e-Way"))) << row.label.toStdString();
  }
}

TEST(VoucherInfoBlocks, CostCentresAndInstruments) {
  Json r = reply("payment.json");
  // The ledger amount is zero, so the line has no side and its cost centre reads 200.00 without Dr
  // or Cr.
  r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Travel", "amount": 0, "cost_center_name": "Field",
      "cost_center_amount": 200})"));
  // An unreadable cost centre amount keeps the row but leaves its value empty, and the blanks
  // around the name are trimmed.
  r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Sales Promotion", "amount": 300,
      "cost_center_name": " Stall ", "cost_center_amount": "abc"})"));
  // Type, number and date on one line are joined into a single value, in that order.
  r["ledgerEntries"][0]["transaction_type"] = "Cheque";
  r["ledgerEntries"][0]["instrument_number"] = "004512";
  r["ledgerEntries"][0]["instrument_date"] = "20250405";
  // An empty number and 30 February leave nothing to tell, so ICICI Bank gets no row.
  r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "ICICI Bank", "amount": 1, "instrument_number": "",
      "instrument_date": "20250230"})"));
  // A date alone is enough for a row, and the dashed form is read like the plain eight digits.
  r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Axis Bank", "amount": 1,
      "instrument_date": "2025-04-06"})"));
  const VoucherDetail d = detailOf(r);
  EXPECT_EQ(rowTexts(block(d, "Cost Centres")),
            (QStringList{q("Office Rent · Head Office=1,500.00 Dr"), q("Travel · Field=200.00"),
                         q("Sales Promotion · Stall=")}));
  EXPECT_EQ(rowTexts(block(d, "Bank / Instrument")),
            (QStringList{q("HDFC Bank=Cheque · 004512 · 05-Apr-2025"), q("Axis Bank=06-Apr-2025")}));
  for (const char* title : {"Cost Centres", "Bank / Instrument"})
    for (const VoucherInfoRow& row : block(d, title)->rows) EXPECT_TRUE(row.mono);
}

TEST(VoucherInfoBlocks, BlocksInTheirOrder) {
  Json r = reply("receipt.json");
  // The added cost centre completes the set, so that all five titles take part in the order check.
  r["ledgerEntries"][1]["cost_center_name"] = "North";
  r["ledgerEntries"][1]["cost_center_amount"] = 10000;
  const VoucherDetail d = detailOf(r);
  EXPECT_EQ(blockTitles(d), (QStringList{q("Money Movement"), q("GST & Transport"), q("Bill-wise Details"),
                                         q("Cost Centres"), q("Bank / Instrument")}));
  // The side comes with the amount: the customer's line is a credit, hence Cr.
  EXPECT_EQ(rowTexts(block(d, "Cost Centres")), QStringList{q("Customer A · North=10,000.00 Cr")});

  // An invoice moves no money, so its list starts at GST, and the bill status closes it.
  EXPECT_EQ(blockTitles(detailOf(reply("sales_invoice.json"))),
            (QStringList{q("GST & Transport"), q("Bill-wise Details"), q("Bill status")}));
}

TEST(VoucherInfoBlocks, IdentifierFields) {
  const struct {
    const char* what;
    const char* date;
    // Shown only when it is a real date and not the same day as the voucher date. Days are
    // compared, not texts: "2025-04-01T00:00:00" equals "20250401" and adds nothing, while 31
    // April is no date at all.
    const char* effective;
    // Trimmed before it is shown, so " R-9 " gives "Ref=R-9"; an empty one gives no field.
    const char* reference;
    QStringList fields;
  } cases[] = {
      {"effective the same day", "20250401", "20250401", "PO-881", {"Date=01-Apr-2025", "Ref=PO-881"}},
      {"effective later", "20250401", "2025-04-03", "", {"Date=01-Apr-2025", "Effective=03-Apr-2025"}},
      {"effective the same day written otherwise", "20250401", "2025-04-01T00:00:00", "",
       {"Date=01-Apr-2025"}},
      {"an invalid effective date", "20250401", "20250431", "", {"Date=01-Apr-2025"}},
      {"no date", "", "20250403", " R-9 ", {"Effective=03-Apr-2025", "Ref=R-9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply("sales_invoice.json");
    r["voucher"]["date"] = c.date;
    r["voucher"]["effective_date"] = c.effective;
    r["voucher"]["reference"] = c.reference;
    QStringList fields;
    // Joined in the order of the fields, so a swapped pair fails as well as a wrong value.
    for (const VoucherIdField& f : detailOf(r).idFields) fields << f.label + QLatin1Char('=') + f.value;
    EXPECT_EQ(fields, c.fields);
  }
}

}  // namespace voucher_info_blocks_test
