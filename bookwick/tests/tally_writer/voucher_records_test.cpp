/*
 * Checks the rules a sales item line must meet before posting, by the sentence a refusal shows the
 * user. Batch cases take the good line from line(), alter it and read the result through
 * checkOutcome(), so an expected outcome is either kPasses or an exact message. Two more tests
 * cover the narration built from the user's text and the e-invoice details, and when e-way bill
 * details count as present.
 */
#include "services/tally_writer/tally_voucher_records.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace voucher_records_test {

using namespace tally_writer;

const QString kPasses = QStringLiteral("passes");

// Turns a thrown refusal into a value a table can hold. Only FormatError is caught, so another
// exception type leaves the function and fails the test.
QString checkOutcome(const InventoryItem& item) {
  try {
    item.validateBatchAllocations();
    return kPasses;
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

InventoryBatchAllocation batch(const char* qty, const char* amount, std::optional<QString> alt = std::nullopt) {
  // The fields are filled by position: batch name, godown, quantity, amount, alternate quantity.
  // The first four are all text, so swapping two would still compile.
  return InventoryBatchAllocation{QStringLiteral("B-1"), QStringLiteral("Main Location"), QString::fromUtf8(qty),
                                  QString::fromUtf8(amount), std::move(alt)};
}

// A batch-wise line of 2.5 units for 250.00 in two rows.
InventoryItem line() {
  InventoryItem i;
  i.stockItemName = QStringLiteral("Widget");
  i.ledgerName = QStringLiteral("Sales");
  i.quantity = 2.5;
  i.rate = 100;
  i.amount = 250;
  i.unit = QStringLiteral("Nos");
  i.isBatchWise = true;
  // 1.25 + 1.250 = 2.5 and 125 + 125.00 = 250. The uneven trailing zeros are harmless only because
  // the figures are added as numbers.
  i.batchAllocations = {batch("1.25", "125"), batch("1.250", "125.00")};
  return i;
}

TEST(BatchCheckCases, EachSentenceAndTheEdgesAroundIt) {
  // A case can break several rules but gets one sentence back, so the outcomes also fix the order
  // of the checks. A line quantity of 0 no longer matches the rows' 2.5, yet checkItem is expected
  // and not match.
  const QString choose = QStringLiteral("Choose the item batch details before posting.");
  const QString checkItem = QStringLiteral("Check the item and batch quantities.");
  const QString figure = QStringLiteral("Check the batch quantity or amount.");
  const QString precision = QStringLiteral("Check the batch quantity or amount precision.");
  const QString altUnit = QStringLiteral("Choose the item alternate unit from its master.");
  const QString name = QStringLiteral("Each batch needs its exact name and godown.");
  const QString altEvery = QStringLiteral("Keep the alternate quantity on every batch.");
  const QString match = QStringLiteral("Batch quantities and amounts must match the item line.");
  struct Case {
    const char* what;
    std::function<void(InventoryItem&)> change;
    QString outcome;
  };
  // A figure not written as a plain unsigned decimal (exponent, sign, comma, 41 characters) gives
  // figure; one that is well written but too fine or out of range gives precision. In a double 0.1
  // + 0.2 is 0.30000000000000004, which is too fine, while 1.5000 has only a zero past the third
  // place and passes.
  const std::vector<Case> cases = {
      {"1.25 + 1.250 against 2.5", [](InventoryItem&) {}, kPasses},
      {"no rows, not batch-wise, empty unit",
       [](InventoryItem& i) {
         // With no rows and no batch-wise flag even an empty unit is accepted. A blank unit with
         // rows present is refused below.
         i.batchAllocations.clear();
         i.isBatchWise = false;
         i.unit.clear();
       },
       kPasses},
      {"batch-wise without rows", [](InventoryItem& i) { i.batchAllocations.clear(); }, choose},
      {"alternate quantity without rows",
       [](InventoryItem& i) {
         // An alternate quantity is enough to demand batch rows, even with the batch-wise flag
         // off.
         i.batchAllocations.clear();
         i.isBatchWise = false;
         i.alternateQty = QStringLiteral("1");
       },
       choose},
      {"201 rows",
       [](InventoryItem& i) { i.batchAllocations.assign(201, batch("0.01", "0")); },
       checkItem},
      {"blank unit", [](InventoryItem& i) { i.unit = QStringLiteral("  "); }, checkItem},
      {"zero quantity line", [](InventoryItem& i) { i.quantity = 0; }, checkItem},
      {"negative amount line", [](InventoryItem& i) { i.amount = -1; }, checkItem},
      {"infinite quantity", [](InventoryItem& i) { i.quantity = INFINITY; }, checkItem},
      {"line quantity 0.1 + 0.2", [](InventoryItem& i) { i.quantity = 0.1 + 0.2; }, precision},
      {"line quantity 1e-7 prints with an exponent", [](InventoryItem& i) { i.quantity = 1e-7; }, figure},
      {"row quantity 1.5000 passes the 3-place test",
       [](InventoryItem& i) { i.batchAllocations = {batch("1.5000", "150"), batch("1", "100")}; }, kPasses},
      {"row quantity 1.5001",
       [](InventoryItem& i) { i.batchAllocations = {batch("1.5001", "150"), batch("1", "100")}; }, precision},
      {"negative row quantity", [](InventoryItem& i) { i.batchAllocations[0].quantity = QStringLiteral("-1.25"); }, figure},
      {"grouped row amount", [](InventoryItem& i) { i.batchAllocations[0].amount = QStringLiteral("1,25"); }, figure},
      {"row amount with 3 places", [](InventoryItem& i) { i.batchAllocations[0].amount = QStringLiteral("124.999"); },
       precision},
      {"41-character row quantity", [](InventoryItem& i) { i.batchAllocations[0].quantity = QString(41, u'1'); }, figure},
      {"row quantity above 10^12",
       [](InventoryItem& i) { i.batchAllocations[0].quantity = QStringLiteral("1000000000000.001"); }, precision},
      {"zero row quantity", [](InventoryItem& i) { i.batchAllocations[0].quantity = QStringLiteral("0.000"); }, precision},
      {"zero row amount",
       [](InventoryItem& i) {
         // The second row still holds 125.00, so 0 + 125.00 matches this line amount. A row may
         // have a zero amount but not a zero quantity.
         i.amount = 125;
         i.batchAllocations[0].amount = QStringLiteral("0");
       },
       kPasses},
      {"leading space in a batch name", [](InventoryItem& i) { i.batchAllocations[0].batchName = QStringLiteral(" B-1"); },
       kPasses},
      {"a tab in a batch name", [](InventoryItem& i) { i.batchAllocations[0].batchName = QStringLiteral("B\t1"); }, name},
      {"blank batch name", [](InventoryItem& i) { i.batchAllocations[1].batchName = QStringLiteral("  "); }, name},
      {"257-unit batch name", [](InventoryItem& i) { i.batchAllocations[0].batchName = QString(257, u'x'); }, name},
      {"256 units, one character outside the BMP counting twice",
       [](InventoryItem& i) { i.batchAllocations[0].batchName = QString(254, u'x') + QString::fromUtf8("😀"); }, kPasses},
      {"blank godown", [](InventoryItem& i) { i.batchAllocations[0].godownName.clear(); }, name},
      {"alternate quantity without its unit",
       [](InventoryItem& i) {
         // 2.5 + 2.5 = 5 adds up, which leaves the missing unit as the only thing wrong.
         i.alternateQty = QStringLiteral("5");
         for (auto& b : i.batchAllocations) b.alternateQty = QStringLiteral("2.5");
       },
       altUnit},
      {"alternate quantity on one row only",
       [](InventoryItem& i) {
         // The one filled row carries the whole 5, so the refusal comes from the gap in the second
         // row and not from the total.
         i.alternateQty = QStringLiteral("5");
         i.alternateUnit = QStringLiteral("Box");
         i.batchAllocations[0].alternateQty = QStringLiteral("5");
       },
       altEvery},
      {"alternate quantities that add up",
       [](InventoryItem& i) {
         i.alternateQty = QStringLiteral("5");
         i.alternateUnit = QStringLiteral("Box");
         i.batchAllocations[0].alternateQty = QStringLiteral("2.5");
         i.batchAllocations[1].alternateQty = QStringLiteral("2.500");
       },
       kPasses},
      {"alternate quantities that do not",
       [](InventoryItem& i) {
         // 2.5 + 2.4 = 4.9 against 5, refused with the same sentence as a mismatch in the main
         // quantities.
         i.alternateQty = QStringLiteral("5");
         i.alternateUnit = QStringLiteral("Box");
         i.batchAllocations[0].alternateQty = QStringLiteral("2.5");
         i.batchAllocations[1].alternateQty = QStringLiteral("2.4");
       },
       match},
      {"quantities that do not add up", [](InventoryItem& i) { i.batchAllocations[1].quantity = QStringLiteral("1.2"); },
       match},
      {"amounts a paisa short", [](InventoryItem& i) { i.batchAllocations[1].amount = QStringLiteral("124.99"); }, match},
      {"line amount from its double: 250.004 reads as 250.00",
       [](InventoryItem& i) { i.amount = 250.004; }, kPasses},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so one case's change cannot reach the next.
    InventoryItem item = line();
    c.change(item);
    EXPECT_EQ(checkOutcome(item), c.outcome);
  }
}

TEST(BatchCheckCases, RowCountLimitIsInclusive) {
  InventoryItem item = line();
  // 200 rows of 0.01 and 0 add up to 2 and 0. With the line set to match, the row count is the
  // only limit in play.
  item.quantity = 2;
  item.amount = 0;
  item.batchAllocations.assign(200, batch("0.01", "0"));
  EXPECT_EQ(checkOutcome(item), kPasses);
  // The extra row also takes the total to 2.01 against 2, but the count is judged first and its
  // sentence is the one returned.
  item.batchAllocations.push_back(batch("0.01", "0"));
  EXPECT_EQ(checkOutcome(item), QStringLiteral("Check the item and batch quantities."));
}

TEST(BatchCheckCases, NarrationCases) {
  struct Case {
    std::optional<QString> narration;
    std::optional<EInvoiceDetails> eInvoice;
    // An absent narration and an empty one are different results, hence the optional.
    std::optional<QString> expected;
  };
  // Spaces around both numbers are dropped, and 20240405 comes out as 05-04-2024.
  const EInvoiceDetails full{QStringLiteral(" abc123 "), QStringLiteral(" 1122 "), QStringLiteral("20240405"), {}, {}};
  // A date of seven digits is left out, while the rest of the sentence stays.
  const EInvoiceDetails shortDate{QStringLiteral("abc123"), QStringLiteral("1122"), QStringLiteral("2024045"), {}, {}};
  const EInvoiceDetails irnOnly{QStringLiteral("abc123"), {}, QStringLiteral("20240405"), {}, {}};
  // The acknowledgement number counts for nothing without an IRN: no e-invoice text is added and
  // hasAny() is false.
  const EInvoiceDetails blank{QStringLiteral("   "), QStringLiteral("1"), {}, {}, {}};
  // The user's text comes first, trimmed, then the e-invoice sentence after one space. A blank
  // narration without e-invoice details gives a present but empty text; a missing one stays
  // missing.
  const Case cases[] = {
      {QStringLiteral("  Goods sold  "), full, QStringLiteral("Goods sold IRN abc123, Ack 1122 dated 05-04-2024.")},
      {QStringLiteral("   "), full, QStringLiteral("IRN abc123, Ack 1122 dated 05-04-2024.")},
      {std::nullopt, shortDate, QStringLiteral("IRN abc123, Ack 1122.")},
      {std::nullopt, irnOnly, QStringLiteral("IRN abc123 dated 05-04-2024.")},
      {QStringLiteral("   "), std::nullopt, QString()},
      {QStringLiteral(" x "), blank, QStringLiteral("x")},
      {std::nullopt, blank, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SalesVoucherPayload p;
    p.narration = c.narration;
    p.eInvoice = c.eInvoice;
    EXPECT_EQ(p.narrationForTally(), c.expected) << c.narration.value_or(QStringLiteral("<none>")).toStdString();
  }
  EXPECT_FALSE(blank.hasAny());
  EXPECT_TRUE(full.hasAny());
}

TEST(BatchCheckCases, EwayPresence) {
  EwayBillDetails e;
  EXPECT_FALSE(e.hasAny());
  // Address lines of spaces or nothing, like a blank bill number, do not count as filled in.
  e.consignorAddress = {QStringLiteral("  "), QString()};
  e.billNumber = QStringLiteral("   ");
  EXPECT_FALSE(e.hasAny());
  e.vehicleNumber = QStringLiteral("KA01AB1234");
  EXPECT_TRUE(e.hasTransportDetails());
  EXPECT_TRUE(e.hasAny());
  EwayBillDetails address;
  // One filled line is enough, even after an empty one. It makes the details present without
  // making them transport details.
  address.consigneeAddress = {QString(), QStringLiteral("12 MG Road")};
  EXPECT_TRUE(address.hasAny());
  EXPECT_FALSE(address.hasTransportDetails());
}

}  // namespace voucher_records_test
