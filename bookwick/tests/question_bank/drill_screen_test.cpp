// The generic drill screen and the sales order snapshot: their texts as tables, the drill's state over a
// scripted question call (the hero before and after the reply, a reply it cannot draw, a reply that comes
// after the screen closed, the export's columns and rows, what each tap opens), and the sales order page
// drawn offscreen.
#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "final/question_bank/sales_order_snapshot_screen.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;
namespace fqd = final_question_drill;

namespace drill_screen_test {

// The reply is in (Loaded or Empty) and shown as the list, or as the order's detail.
bool replyShown(ScreenState::Status status, bool showsOrder, bool asOrder) {
  // A reply that is still loading or has failed gives false whichever body is asked for, so
  // passing here also means that the reply got through its checks.
  return (status == ScreenState::Status::Loaded || status == ScreenState::Status::Empty) && showsOrder == asOrder;
}

Json parse(const char* text) { return Json::parse(text); }

// ---- the sales order snapshot ------------------------------------------------------------------------------

TEST(SalesOrderSnapshot, WordsTheOrderAndLeavesOutWhatItCannotShow) {
  // List entries that are not maps are dropped, while a map with unusable fields stays and shows
  // dashes. Of the four rows, the text and the 7 go and two items remain; of the four ledger rows,
  // [1, 2] goes and three remain. A figure may come as a number or as numeric text, as the total
  // "11800.5" does.
  const SalesOrderSnapshotView v = salesOrderSnapshotView(parse(R"({
    "customer_name": "SHREE GANESH TRADERS", "voucher_number": "SO-14", "voucher_date": "20240407",
    "total": "11800.5", "voucher_type": "Sales Order",
    "rows": [{"stock_item_name": "STEEL PIPE 2 INCH", "ordered_quantity": 1200.5, "unit": "kg", "recorded_value": -250},
             "a text row", 7,
             {"stock_item_name": 12, "ordered_quantity": "10", "recorded_value": "abc"}],
    "ledger_rows": [{"ledger_name": "Shree Ganesh Traders", "amount": -11800.5}, [1, 2],
                    {"ledger_name": "Sales @ 18%", "amount": "10000"}, {"ledger_name": "Output CGST"}]})"));
  EXPECT_EQ(v.customer, "Shree Ganesh Traders");
  EXPECT_EQ(v.numberLine, "SO-14 · 07-Apr-2024");
  EXPECT_EQ(v.total, "₹11,800.50");
  EXPECT_EQ(v.totalNote, "");
  ASSERT_EQ(v.items.size(), 2u);
  EXPECT_EQ(v.items[0].name, "Steel Pipe 2 Inch");
  // A quantity keeps the decimals it has, so 1200.5 reads "1,200.5", while money is written with
  // two. The unit is added only when the row has one, which is why the second item reads just
  // "10".
  EXPECT_EQ(v.items[0].quantity, "1,200.5 kg");
  EXPECT_EQ(v.items[0].value, "-₹250.00");
  EXPECT_EQ(v.items[1].name, "—");
  EXPECT_EQ(v.items[1].quantity, "10");
  EXPECT_EQ(v.items[1].value, "—");
  ASSERT_EQ(v.ledgerRows.size(), 3u);
  // A negative ledger amount loses its minus sign and gains "Dr": -11800.5 becomes "₹11,800.50
  // Dr". An item's value keeps the sign in front, as in "-₹250.00". A ledger row without an amount
  // is kept and shows a dash.
  EXPECT_EQ(v.ledgerRows[0].amount, "₹11,800.50 Dr");
  EXPECT_EQ(v.ledgerRows[1].amount, "₹10,000.00");
  EXPECT_EQ(v.ledgerRows[2].amount, "—");
  EXPECT_EQ(v.voucherTypeLine, "Tally voucher type: Sales Order");
}

// Text counts as a total only when the whole of it is a number: "1180.00" gives ₹1,180.00, but
// "about 1180" is not searched for digits. Null, a list and an absent key end the same way, with a
// dash and the note that explains it. The lists are absent in these snapshots and read as empty.
TEST(SalesOrderSnapshot, TotalsThatAreNoNumberAndAbsentLists) {
  struct Case {
    const char* snapshot;
    const char* total;
    bool unavailable;
  } cases[] = {
      {R"({"total": 1180})", "₹1,180.00", false},
      {R"({"total": "1180.00"})", "₹1,180.00", false},
      {R"({"total": "about 1180"})", "—", true},
      {R"({"total": null})", "—", true},
      {R"({"total": [1180]})", "—", true},
      {R"({})", "—", true},
  };
  for (const Case& c : cases) {
    const SalesOrderSnapshotView v = salesOrderSnapshotView(parse(c.snapshot));
    EXPECT_EQ(v.total, c.total) << c.snapshot;
    // The note and the dash go together: the note is empty exactly when a total is shown.
    EXPECT_EQ(v.totalNote.isEmpty(), !c.unavailable) << c.snapshot;
    if (c.unavailable) {
      EXPECT_EQ(v.totalNote, "Order total unavailable: the party ledger entry is missing or ambiguous.");
    }
    EXPECT_TRUE(v.items.empty());
    EXPECT_TRUE(v.ledgerRows.empty());
  }
  // Values of the wrong type are not converted. The number 14 is no voucher number, the integer
  // 20240407 is no date even though its digits form one, and a map in place of the row list gives
  // no items.
  const SalesOrderSnapshotView wrong = salesOrderSnapshotView(parse(R"({"voucher_number": 14, "voucher_date": 20240407,
                                                                        "rows": {"a": 1}, "voucher_type": false})"));
  EXPECT_EQ(wrong.numberLine, "— · —");
  EXPECT_EQ(wrong.voucherTypeLine, "Tally voucher type: —");
  EXPECT_TRUE(wrong.items.empty());
}

const QUrl kOrderPage = QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/SalesOrderSnapshotScreen.qml"));

TEST(SalesOrderSnapshotPage, AnOrderWithoutLedgerRowsKeepsAnEmptyFoldOut) {
  QmlHarness h;
  h.stepAnimations();
  const Json snapshot = parse(R"({"customer_name": "Mehta Hardware", "voucher_number": "SO-2", "voucher_date": "20240512",
    "rows": [{"stock_item_name": "Widget", "ordered_quantity": 10, "unit": "Nos", "recorded_value": 1000}],
    "voucher_type": "Sales Order"})");
  // The snapshot is handed to the page as JSON text in one property, not as a map.
  QObject* root = h.load(kOrderPage, {{"snapshot", QString::fromUtf8(json::dump(snapshot))}}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  h.settle(100);
  const auto text = [&](const char* name) {
    QObject* o = h.find(QString::fromUtf8(name));
    // Repeater rows are found through the visual tree.
    QList<QQuickItem*> todo{h.window() ? h.window()->contentItem() : nullptr};
    while (!o && !todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      // A page without a window puts one null into the list, and this line lets the walk end
      // instead of crashing.
      if (!i) continue;
      if (i->objectName() == QString::fromUtf8(name)) o = i;
      todo.append(i->childItems());
    }
    return o ? o->property("text").toString() : QStringLiteral("<none>");
  };
  EXPECT_EQ(text("salesOrderTitle"), "Sales Order snapshot");
  EXPECT_EQ(text("salesOrderNumber"), "SO-2 · 12-May-2024");
  // The snapshot has no "total", and the item's recorded value of 1000 is not summed up to stand
  // in for it.
  EXPECT_EQ(text("salesOrderTotal"), "—");
  EXPECT_EQ(text("salesOrderTotalNote"), "Order total unavailable: the party ledger entry is missing or ambiguous.");
  EXPECT_EQ(text("salesOrderItemQuantity-0"), "10 Nos");
  EXPECT_EQ(text("salesOrderItemValue-0"), "₹1,000.00");
  auto* fold = qobject_cast<QQuickItem*>(h.find(QStringLiteral("salesOrderLedgerEntries")));
  ASSERT_TRUE(fold);
  // The fold-out itself stays on the page although the snapshot has no "ledger_rows" at all; just
  // its body is hidden.
  EXPECT_TRUE(fold->isVisible());
  auto* body = qobject_cast<QQuickItem*>(h.find(QStringLiteral("salesOrderLedgerEntries-body")));
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->isVisible());  // closed at first
  EXPECT_EQ(text("salesOrderVoucherType"), "Tally voucher type: Sales Order");
  // Errors in QML bindings are reported as warnings and do not stop the page from loading, so they
  // have to be checked for separately.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- the drill's texts -------------------------------------------------------------------------------------

FinalQuestionDrillResult reply(const Json& r) { return FinalQuestionDrillResult::fromReply(r); }

// Drill tests start from this block: a row's money is under "value", the hero's under "total" in
// the answer. Each call parses a new one, so a test can change the grain or the tap without
// touching the others.
Json voucherBlock() {
  return parse(R"({"parent_identity_field": "ledger_guid", "voucher_value_field": "value", "hero_value_field": "total",
                   "hero_share_field": "share_pct", "voucher_count_field": "voucher_count", "voucher_tap": "exact_voucher",
                   "exact_lines": true, "metadata_fields": ["voucher_type", "due_date"]})");
}

FinalQuestionDrillInputs customerInputs() {
  FinalQuestionDrillInputs in;
  in.questionId = QStringLiteral("sales.customers.net_sales");
  in.companyGuid = QStringLiteral("co-1");
  in.companyName = QStringLiteral("Sahyadri Trading");
  in.fromYmd = QStringLiteral("20240401");
  in.toYmd = QStringLiteral("20250331");
  in.identity = QStringLiteral("led-1");
  in.selections = Json::object();
  in.parentRow = parse(R"({"name": "MEHTA HARDWARE STORES", "value": 1234567.5, "contribution_pct": 12.5, "bills": 3})");
  in.basisLine = QStringLiteral("Net sales before tax.");
  return in;
}

// A null reply stands for the time before the answer arrives. The value 1234567.5 is divided by
// 100,000 and rounded to "12.35 L", and since that loses digits the exact amount is given beside
// it, grouped the Indian way.
TEST(DrillTexts, BeforeTheReplyTheHeroShowsTheParentRowsFigures) {
  FinalQuestionDrillInputs in = customerInputs();
  DrillHeroView h = fqd::hero(in, nullptr);
  EXPECT_EQ(h.title, "Mehta Hardware Stores");
  EXPECT_EQ(h.headline, "₹12.35 L");
  EXPECT_EQ(h.exact.value_or("<none>"), "₹12,34,567.50");
  EXPECT_EQ(h.period, "01-Apr-2024 to 31-Mar-2025");
  EXPECT_EQ(h.facts, (QStringList{"12.5% of item sales", "3 bills"}));
  EXPECT_EQ(fqd::title(in, nullptr), "Bills");

  // A quantity answer's row: its quantity and unit, the taxable value, the vouchers it came from.
  in.quantity = parse(R"({"row_quantity_field": "quantity", "row_unit_field": "unit", "unit_field": "unit",
                           "row_taxable_value_metadata_field": "taxable_value", "drill_quantities_field": "quantities",
                           "drill_taxable_value_metadata_field": "value"})");
  in.parentRow = parse(R"({"name": "Widget", "quantity": 1250, "unit": "kg", "taxable_value": 99000, "contribution_pct": 40,
                           "vouchers": 1, "bills": 7})");
  h = fqd::hero(in, nullptr);
  // A quantity is written in full, so there is no exact figure to add and h.exact stays empty. The
  // money moves from the headline to the facts.
  EXPECT_EQ(h.headline, "1,250 kg");
  EXPECT_FALSE(h.exact);
  // The row carries both "vouchers": 1 and "bills": 7, and the count shown is 1, so "vouchers"
  // wins here. The share is worded by the row's unit, "of kg sold", not "of item sales".
  EXPECT_EQ(h.facts, (QStringList{"40.0% of kg sold", "₹99,000.00", "1 bill"}));
}

// The noun comes from the inputs, except for the "inventory_line" grain, which has its own words
// and ignores it. Just 1 takes the singular, so 0 reads "0 bills". The test goes by how the number
// was sent and not by its value: 3 is shown, 3.0 is not.
TEST(DrillTexts, CountsTakeTheirNounAndACountWithAPointIsNotShown) {
  struct Case {
    const char* count;
    const char* grain;
    const char* noun;
    const char* fact;  // "" when not shown
  } cases[] = {
      {"1", "voucher", "bill", "1 bill"},
      {"0", "voucher", "bill", "0 bills"},
      {"3", "voucher", "voucher", "3 vouchers"},
      {"3.0", "voucher", "voucher", ""},
      {"2.5", "voucher", "bill", ""},
      {"1", "inventory_line", "bill", "1 recorded line"},
      {"4", "inventory_line", "bill", "4 recorded lines"},
  };
  for (const Case& c : cases) {
    FinalQuestionDrillInputs in = customerInputs();
    in.rowNoun = QString::fromLatin1(c.noun);
    Json block = voucherBlock();
    block["row_grain"] = c.grain;
    // The count is parsed from text so that "3" becomes an integer and "3.0" a floating-point
    // number. The answer has no "share_pct", so the count is the only fact that can appear.
    const auto r = reply(Json{{"drill", block},
                              {"rows", Json::array()},
                              {"answer", {{"total", 10}, {"voucher_count", Json::parse(c.count)}}}});
    const DrillHeroView h = fqd::hero(in, &r);
    const QString fact = QString::fromUtf8(c.fact);
    if (fact.isEmpty())
      EXPECT_TRUE(h.facts.isEmpty()) << c.count;
    else
      EXPECT_EQ(h.facts, QStringList{fact}) << c.count << " " << c.grain;
  }
}

// The measure decides the form of the same 1240. Money is shortened (1240 / 1000 gives "1.24 K")
// with the exact amount beside it; a quantity and a rate are written in full and need none. The
// unit comes from the hero and, for a quantity without one, from the inputs' selections. A rate
// with no unit drops the "/ unit" ending.
TEST(DrillTexts, TheReplysHeroByMeasure) {
  struct Case {
    const char* hero;
    const char* selections;
    const char* headline;
    const char* exact;  // "" for none
  } cases[] = {
      {R"({"measure": "value"})", "{}", "₹1.24 K", "₹1,240.00"},
      {R"({"measure": "quantity", "unit": "kg"})", "{}", "1,240 kg", ""},
      {R"({"measure": "quantity"})", R"({"unit": "Nos"})", "1,240 Nos", ""},
      {R"({"measure": "rate", "unit": "kg"})", "{}", "₹1,240.00 / kg", ""},
      {R"({"measure": "rate"})", "{}", "₹1,240.00", ""},
  };
  for (const Case& c : cases) {
    FinalQuestionDrillInputs in = customerInputs();
    in.selections = parse(c.selections);
    const auto r = reply(Json{{"drill", voucherBlock()}, {"answer", {{"total", 1240}}}, {"hero", parse(c.hero)}});
    const DrillHeroView h = fqd::hero(in, &r);
    EXPECT_EQ(h.headline, c.headline) << c.hero;
    EXPECT_EQ(h.exact.value_or(QString()), c.exact) << c.hero;
  }
}

// An opener's value fields (the snapshot's item drill): the parent row's value before the reply, then the
// hero value and each bill's value from the fields they name, over the reply block's own.
TEST(DrillTexts, TheOpenersValueFieldsNameTheHeroAndRowValues) {
  // Each candidate field holds a different number, so the result shows which one was read: the row
  // has "value" 99 and "taxable_value" 1180.5, and the answer's own total is 7.
  FinalQuestionDrillInputs in = customerInputs();
  in.parentRow = parse(R"({"name": "STEEL PIPE", "value": 50000, "taxable_value": 1})");
  // "key" names the field in the parent row, the two drill fields name places in the reply. Before
  // the reply the headline is therefore 50000 from "value" and not the 1 under "taxable_value".
  in.valueFields = parse(R"({"key": "value", "drill_hero_value_field": "hero.value", "drill_voucher_value_field": "taxable_value"})");
  EXPECT_EQ(fqd::hero(in, nullptr).headline, "₹50 K");
  const Json rows = parse(R"([{"voucher_guid": "v1", "voucher_number": "S/1", "date": "20240405", "value": 99, "taxable_value": 1180.5}])");
  struct Case {
    const char* data;  // the drill reply's hero and answer
    const char* headline;
  } cases[] = {
      {R"({"hero": {"measure": "value", "value": 2500}, "answer": {"total": 7}})", "₹2.50 K"},
      // Named in the answer: the answer's wins.
      {R"({"hero": {"measure": "value", "value": 2500}, "answer": {"total": 7, "hero": {"value": 3000}}})", "₹3 K"},
      // Not there: the block's hero field.
      {R"({"hero": {"measure": "value"}, "answer": {"total": 7}})", "₹7"},
  };
  // The path "hero.value" is tried inside the answer, then from the top of the reply, and the
  // block's "total" comes last. So 3000 beats 2500 in the second case, and 7 is left in the third.
  // The row value stays ₹1,180.50 throughout because it does not depend on where the hero was
  // found.
  for (const Case& c : cases) {
    Json data = parse(c.data);
    data["drill"] = voucherBlock();
    data["rows"] = rows;
    const auto r = reply(data);
    // Throws FormatError for a reply the screen could not draw, so reaching the next line is part
    // of the test.
    fqd::checkForScreen(r, in);
    EXPECT_EQ(fqd::hero(in, &r).headline, c.headline) << c.data;
    EXPECT_EQ(fqd::rowValue(in, r, *r.rows()[0]), "₹1,180.50") << c.data;
  }
  // Without value fields the block's fields hold: the row's "value".
  FinalQuestionDrillInputs plain = customerInputs();
  Json data = parse(R"({"hero": {"measure": "value", "value": 2500}, "answer": {"total": 7}})");
  data["drill"] = voucherBlock();
  data["rows"] = rows;
  const auto r = reply(data);
  EXPECT_EQ(fqd::hero(plain, &r).headline, "₹7");
  EXPECT_EQ(fqd::rowValue(plain, r, *r.rows()[0]), "₹99.00");
  // A named hero value or row value that is no number fails the reply for the screen.
  for (const char* bad : {R"({"hero": {"measure": "value", "value": "lots"}})", R"({"hero": {"measure": "value"}})"}) {
    Json d = parse(bad);
    d["drill"] = voucherBlock();
    d["rows"] = parse(R"([{"voucher_guid": "v1", "taxable_value": "much"}])");
    if (d["hero"].contains("value")) d["rows"] = rows;
    // Reading the reply succeeds, since the block says nothing of "hero.value" or "taxable_value".
    // Those names come from the opener, so only the check that also takes the inputs can find the
    // fault.
    const auto bad_reply = reply(d);
    EXPECT_THROW(fqd::checkForScreen(bad_reply, in), FormatError) << bad;
  }
  // Through the navigator's properties, as a map from C++ or QML.
  EXPECT_EQ(finalQuestionDrillInputs(finalQuestionDrillProperties(in)).valueFields, in.valueFields);
  QVariantMap p = finalQuestionDrillProperties(customerInputs());
  // A nested QVariantMap, which is what QML hands over, has to give the same JSON as a value
  // packed by finalQuestionDrillProperties.
  p["valueFields"] = QVariantMap{{"key", "value"}, {"drill_voucher_value_field", "taxable_value"}};
  const std::optional<Json> fromQml = finalQuestionDrillInputs(p).valueFields;
  ASSERT_TRUE(fromQml);
  EXPECT_TRUE(json::equals(*fromQml, parse(R"({"key": "value", "drill_voucher_value_field": "taxable_value"})"))) << fromQml->dump();
}

// The rows differ in what they lack. The first is complete, the second has an empty number and no
// GUID, and the third has no customer, date or value, so the stock item's name takes the party's
// place and its units fill the meta line.
TEST(DrillTexts, RowsWordTheirVoucherPartyValueAndMeta) {
  FinalQuestionDrillInputs in = customerInputs();
  const auto r = reply(Json{{"drill", voucherBlock()},
                            {"rows", parse(R"([
      {"voucher_guid": "v-1", "voucher_number": "SB/12", "date": "20240405", "customer": "OTHER PARTY", "value": 1180,
       "voucher_type": "Sales", "due_date": "20240505"},
      {"voucher_number": "", "date": "20240406", "customer": "Mehta Hardware Stores", "value": -50.5},
      {"voucher_guid": "v-3", "voucher_number": "SB/13", "stock_item_name": "WIDGET", "units": [{"quantity": 2, "unit": "kg"}]}
    ])")}});
  const DrillRowView a = fqd::row(in, r, *r.rows()[0], 0);
  EXPECT_EQ(a.number, "SB/12");
  EXPECT_EQ(a.party, "Other Party");
  EXPECT_EQ(a.date, "05-Apr-2024");
  EXPECT_EQ(a.value, "₹1,180.00");
  // The meta line follows the block's "metadata_fields" in order. Underscores in a field name
  // become spaces, a date is worded, and the parts are joined with a middle dot. A field the row
  // lacks is left out, as the third row shows.
  EXPECT_EQ(a.meta, "voucher type: Sales · due date: 05-May-2024");
  EXPECT_TRUE(a.opensVoucher);
  // Item lines need both the block's "exact_lines" and a GUID in the row. The second row has the
  // same block but no GUID, and so offers none.
  EXPECT_TRUE(a.itemLines);
  // No GUID: titled "Voucher", the parent's own name not repeated, inert.
  const DrillRowView b = fqd::row(in, r, *r.rows()[1], 1);
  EXPECT_EQ(b.number, "Voucher");
  // The customer matches the parent row's name although the two are written in different case, so
  // the party is left blank.
  EXPECT_EQ(b.party, "");
  EXPECT_EQ(b.value, "-₹50.50");
  EXPECT_FALSE(b.opensVoucher);
  EXPECT_FALSE(b.itemLines);
  const DrillRowView c = fqd::row(in, r, *r.rows()[2], 2);
  EXPECT_EQ(c.party, "Widget");
  EXPECT_EQ(c.value, "—");
  EXPECT_EQ(c.meta, "2 kg");

  // "voucher_tap" of another kind leaves every row without a voucher to open.
  Json block = voucherBlock();
  block["voucher_tap"] = "ledger";
  const auto noTap = reply(Json{{"drill", block}, {"rows", parse(R"([{"voucher_guid": "v-1", "value": 1}])")}});
  // The row has a GUID, yet it stays closed: the block's tap and the row's GUID are both needed.
  EXPECT_FALSE(fqd::row(in, noTap, *noTap.rows()[0], 0).opensVoucher);
}

// For a quantity answer the "quantities" list comes first, and the entry in the parent row's unit
// is taken: kg gives 4.25, not the 3 Nos before it or the plain "quantity" of 9. A row without the
// list falls back to its "quantity", worded with the parent's unit: "7 kg".
TEST(DrillTexts, QuantityRowsReadTheirUnitsQuantity) {
  FinalQuestionDrillInputs in = customerInputs();
  in.quantity = parse(R"({"row_quantity_field": "quantity", "row_unit_field": "unit", "unit_field": "unit",
                           "drill_quantities_field": "quantities", "drill_taxable_value_metadata_field": "value"})");
  in.parentRow = parse(R"({"name": "Widget", "quantity": 12, "unit": "kg"})");
  const auto r = reply(Json{{"drill", voucherBlock()},
                            {"rows", parse(R"([
      {"voucher_guid": "v-1", "value": 500, "quantity": 9, "quantities": [{"unit": "Nos", "quantity": 3}, {"unit": "kg", "quantity": 4.25}]},
      {"voucher_guid": "v-2", "value": 700, "quantity": 7}
    ])")}});
  EXPECT_EQ(fqd::rowValue(in, r, *r.rows()[0]), "4.25 kg");
  EXPECT_EQ(fqd::rowValue(in, r, *r.rows()[1]), "7 kg");
  // The headline place is taken by the quantity, so the money from "value" moves to the meta line.
  EXPECT_EQ(fqd::rowMeta(in, r, *r.rows()[0]).value_or("<none>"), "₹500.00");

  // Item lines under a quantity answer: each line's own quantity, its money in the meta line.
  Json lines = voucherBlock();
  lines["row_grain"] = "inventory_line";
  lines["quantity_field"] = "qty";
  lines["unit_field"] = "uom";
  lines["metadata_fields"] = Json::array();
  // The block's own "qty" and "uom" fields win for item lines, so the value reads "2.5 Box"
  // although the parent row counts in kg. The date is taken from "d", and with no metadata fields
  // the meta line holds just the money.
  const auto l = reply(Json{{"drill", lines}, {"rows", parse(R"([{"voucher_guid": "v-1", "qty": 2.5, "uom": "Box", "value": 90, "d": "20240410",
                                                                   "stock_item_name": "GEAR BOX", "customer": "WIDGET"}])")}});
  const DrillRowView row = fqd::row(in, l, *l.rows()[0], 0);
  EXPECT_EQ(row.value, "2.5 Box");
  EXPECT_EQ(row.meta, "₹90.00");
  EXPECT_EQ(row.date, "10-Apr-2024");
  EXPECT_EQ(row.itemName, "Gear BOX");  // short words stay as written
  EXPECT_EQ(row.party, "");  // the parent's own name

  // Without a quantity block, under a quantity headline, the value is the list entry of the hero's unit.
  FinalQuestionDrillInputs plain = customerInputs();
  // The mode points the row value at "quantity", which is a list here, and the hero's unit picks
  // the entry: 6 for kg. The second row has no kg entry and shows "— kg". Showing its 1 Nos would
  // put a figure of another unit under a kg headline.
  plain.mode = parse(R"({"key": "quantity", "drill_voucher_value_field": "quantity"})");
  const auto q = reply(Json{{"drill", voucherBlock()},
                            {"hero", {{"measure", "quantity"}, {"unit", "kg"}}},
                            {"rows", parse(R"([{"voucher_guid": "v-1", "value": 10, "quantity": [{"unit": "Nos", "quantity": 1}, {"unit": "kg", "quantity": 6}]},
                                               {"voucher_guid": "v-2", "value": 20, "quantity": [{"unit": "Nos", "quantity": 1}]}])")}});
  EXPECT_EQ(fqd::rowValue(plain, q, *q.rows()[0]), "6 kg");
  EXPECT_EQ(fqd::rowValue(plain, q, *q.rows()[1]), "— kg");
  EXPECT_EQ(fqd::rowMeta(plain, q, *q.rows()[0]).value_or("<none>"), "₹10.00");
}

// The fixed columns come first, then the block's value field, the mode's, the quantity and the
// unit. After them come the information keys under "rows.", each cut to its first part and added
// once: "rows.batch.name" and "rows.batch.qty" give one "batch", and "rows.value" adds nothing.
// "total" and "rowsx.other" do not start with "rows." and are passed over. The block's "due_date"
// metadata gives no column by itself.
TEST(DrillTexts, ExportColumnsEachOnceWithTheInformationsRowKeys) {
  FinalQuestionDrillInputs in = customerInputs();
  in.mode = parse(R"({"drill_voucher_value_field": "taxable_value"})");
  Json block = voucherBlock();
  block["quantity_field"] = "quantity";
  block["unit_field"] = "unit";
  const auto r = reply(Json{{"drill", block},
                            {"rows", parse(R"([{"d": "20240401", "date": "x", "voucher_number": "1", "value": 1}])")},
                            {"information", parse(R"({"rows.voucher_type": {}, "rows.value": {}, "total": {}, "rows.batch.name": {},
                                                       "rows.batch.qty": {}, "rows.godown": {}, "rowsx.other": {}})")}});
  EXPECT_EQ(fqd::exportColumns(in, r), (QStringList{"date", "voucher_number", "customer", "value", "taxable_value", "quantity",
                                                    "unit", "voucher_type", "batch", "godown"}));
  // Item lines: the item's column, and each row's date from its "d".
  block["row_grain"] = "inventory_line";
  const auto l = reply(Json{{"drill", block}, {"rows", parse(R"([{"d": "20240401", "date": "x", "value": 1}, {"value": 2}])")}});
  EXPECT_EQ(fqd::exportColumns(in, l).mid(0, 5), (QStringList{"date", "voucher_number", "customer", "stock_item_name", "value"}));
  const std::vector<Json> rows = fqd::exportRows(l);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["date"], "20240401");
  // A line without "d" still gets a "date" key, set to null. The rows are const here, and
  // nlohmann's const operator[] needs the key to exist.
  EXPECT_TRUE(rows[1]["date"].is_null());
  // For the voucher grain "d" is ignored and the row's own "date" is exported, even when it is not
  // a date.
  EXPECT_EQ(fqd::exportRows(r)[0]["date"], "x");
}

// A document opens its own screen only when everything that screen needs is there; otherwise its
// ledger entries are shown. An order needs "order_snapshot" in the answer, so the same document
// gives two results in the first two cases. A bill needs a real date in eight digits: "2024049" is
// too short, "20241332" has a thirteenth month and "2024-4-9" has dashes. A destination it does
// not know also leads to the ledger entries.
TEST(DrillTexts, LinkedDocumentsLeadToTheOrderTheBillOrTheLedgerEntries) {
  const Json answer = parse(R"({"order_snapshot": {"voucher_number": "SO-1"}, "linked_documents": []})");
  const auto with = reply(Json{{"drill", voucherBlock()}, {"answer", answer}});
  const auto without = reply(Json{{"drill", voucherBlock()}, {"answer", {{"linked_documents", Json::array()}}}});
  struct Case {
    const char* document;
    bool snapshot;
    DrillDocumentTarget::Kind kind;
  } cases[] = {
      {R"({"destination": "order_snapshot", "kind": "Sales Order", "voucher_number": "SO-1"})", true, DrillDocumentTarget::Kind::OrderSnapshot},
      {R"({"destination": "order_snapshot", "kind": "Sales Order", "voucher_number": "SO-1"})", false, DrillDocumentTarget::Kind::LedgerEntries},
      {R"({"destination": "sales_bill_snapshot", "voucher_date": "20240409", "voucher_guid": "b-1"})", true, DrillDocumentTarget::Kind::SalesBill},
      {R"({"destination": "sales_bill_snapshot", "voucher_date": "2024049", "voucher_guid": "b-1"})", true, DrillDocumentTarget::Kind::LedgerEntries},
      {R"({"destination": "sales_bill_snapshot", "voucher_date": "20241332", "voucher_guid": "b-1"})", true, DrillDocumentTarget::Kind::LedgerEntries},
      {R"({"destination": "sales_bill_snapshot", "voucher_date": "2024-4-9", "voucher_guid": "b-1"})", true, DrillDocumentTarget::Kind::LedgerEntries},
      {R"({"destination": "delivery_note", "voucher_date": "20240409"})", true, DrillDocumentTarget::Kind::LedgerEntries},
  };
  for (const Case& c : cases) {
    const DrillDocumentTarget t = fqd::documentTarget(c.snapshot ? with : without, parse(c.document));
    EXPECT_EQ(int(t.kind), int(c.kind)) << c.document << " snapshot " << c.snapshot;
  }
  // Index 2 is the valid bill in the table above, so a case put in before it would shift this
  // lookup.
  const DrillDocumentTarget bill = fqd::documentTarget(with, parse(cases[2].document));
  EXPECT_EQ(bill.day, QDate(2024, 4, 9));
  EXPECT_EQ(bill.voucherGuid, "b-1");
  // The sheet's title joins the document's kind and number. Its lines follow the rules of the
  // order snapshot: -1180 becomes a "Dr" amount, the text "1000" is read as a number, and the
  // stray 5 is dropped, which leaves two lines.
  const DrillDocumentTarget sheet = fqd::documentTarget(
      without, parse(R"({"destination": "order_snapshot", "kind": "Sales Order", "voucher_number": "SO-1",
                          "ledger_rows": [{"ledger_name": "MEHTA", "amount": -1180}, {"ledger_name": "Sales", "amount": "1000"}, 5]})"));
  EXPECT_EQ(sheet.sheetTitle, "Sales Order SO-1");
  ASSERT_EQ(sheet.sheetLines.size(), 2);
  EXPECT_EQ(sheet.sheetLines[0].toMap().value("amount").toString(), "₹1,180.00 Dr");
  EXPECT_EQ(sheet.sheetLines[1].toMap().value("amount").toString(), "₹1,000.00");
}

TEST(DrillTexts, ARowOrDocumentTheScreenCannotDrawFailsTheReply) {
  const FinalQuestionDrillInputs in = customerInputs();
  const char* bad[] = {
      R"([{"voucher_number": 12}])",
      R"([{"customer": {"name": "x"}}])",
      R"([{"due_date_journey": "soon"}])",
      R"([{"units": [1, 2]}])",
      R"([{"date": 20240401}])",
  };
  for (const char* rows : bad) {
    // The reply is read outside the expectation, so fromReply must accept these rows. It checks
    // the figures; the texts, dates and nested maps a row is drawn from are checked by
    // checkForScreen.
    const auto r = reply(Json{{"drill", voucherBlock()}, {"rows", parse(rows)}});
    EXPECT_THROW(fqd::checkForScreen(r, in), FormatError) << rows;
  }
  FinalQuestionDrillInputs order = in;
  // The linked documents and the order snapshot are tested under the order question, whose screen
  // draws them. The documents must be a list of maps with text dates, and the snapshot must be a
  // map.
  order.questionId = QStringLiteral("sales.order_service_time");
  for (const char* answer : {R"({"linked_documents": "SO-1"})", R"({"linked_documents": [3]})",
                             R"({"linked_documents": [{"voucher_date": 20240401}]})", R"({"order_snapshot": [1]})"}) {
    const auto r = reply(Json{{"drill", voucherBlock()}, {"answer", parse(answer)}});
    EXPECT_THROW(fqd::checkForScreen(r, order), FormatError) << answer;
  }
  const auto fine = reply(Json{{"drill", voucherBlock()}, {"rows", parse(R"([{"voucher_number": "1", "due_date_journey": {"as_on": "20240501"}}])")}});
  EXPECT_NO_THROW(fqd::checkForScreen(fine, in));
}

// ---- the drill's state -------------------------------------------------------------------------------------

// A question call that answers the drill after a pause, with the reply the test holds, and counts the calls.
struct ScriptedDrill {
  Json reply;
  Json exportReply;
  std::chrono::milliseconds pause = 0ms;
  QList<Json> calls;
  QStringList names;
  // The call route keeps a pointer to this object, so the script must outlive the api and any
  // screen state that uses it. The tests declare the script first, and it is therefore destroyed
  // last.
  std::shared_ptr<const FinalQuestionApi> api() {
    return std::make_shared<const FinalQuestionApi>(makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // A call is recorded before the pause, so the lists also count calls that are still waiting.
      names << name;
      calls << params;
      // The answer is copied before the wait. A test can change the reply while a call is on its
      // way, and that call still returns the old one. After the wait the coroutine uses only this
      // local copy. With no exportReply set, an export call gets the ordinary reply.
      const Json answer = name.endsWith(QStringLiteral("Export")) && !exportReply.is_null() ? exportReply : reply;
      if (pause > 0ms) co_await QCoro::sleepFor(pause);
      co_return answer;
    }));
  }
};

// Runs a nested event loop for the given time, so timers fire and waiting coroutines go on.
// Sleeping the thread instead would hold up the very work the test waits for.
void settle(int ms = 50) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Stands in for the navigation. The log keeps the order of what was opened, and the other fields
// hold the last arguments of their kind. The callbacks point back to this object, so it has to be
// declared before the screen state that receives them.
struct Opened {
  QStringList log;
  std::optional<FinalQuestionDrillInputs> drill;
  std::optional<Json> snapshot;
  std::shared_ptr<const FinalQuestionApi> billApi;
  QDate billDay;
  std::optional<BillDueDateJourneyRequest> journey;
  FinalQuestionDrillServices services() {
    FinalQuestionDrillServices s;
    s.openVoucher = [this](QString, QString, QString guid) { log << QStringLiteral("voucher ") + guid; };
    s.openDrill = [this](FinalQuestionDrillInputs in) {
      log << QStringLiteral("drill ") + in.identity;
      drill = in;
    };
    s.openOrderSnapshot = [this](Json map) {
      log << QStringLiteral("order");
      snapshot = map;
    };
    s.openSalesBill = [this](QString, QString guid, QDate day, QString, std::shared_ptr<const FinalQuestionApi> api) {
      log << QStringLiteral("bill ") + guid;
      billApi = api;
      billDay = day;
    };
    s.openJourney = [this](BillDueDateJourneyRequest r) {
      log << QStringLiteral("journey ") + r.reference;
      journey = r;
    };
    return s;
  }
};

// The rows complement each other: the first has a GUID and can be opened, the second has none but
// carries a due date journey. The second row's "amount" of 354 differs from its "value" of 300,
// which shows which one the journey takes. The echoed selections hold a "unit" that an export has
// to send back.
Json customerReply() {
  return Json{{"drill", voucherBlock()},
              {"rows", parse(R"([
      {"voucher_guid": "v-1", "voucher_number": "SB/12", "date": "20240405", "customer": "MEHTA HARDWARE STORES", "value": 700},
      {"voucher_number": "SB/13", "date": "20240406", "value": 300,
       "due_date_journey": {"as_on": "20240430"}, "amount": 354, "reference": "R-13"}])")},
              {"answer", {{"total", 1000}, {"share_pct", 8}, {"voucher_count", 2}, {"selections", {{"from_date", "20240401"}, {"unit", "kg"}}}}},
              {"information", {{"rows.voucher_type", {{"info", "Type"}}}, {"rows.value", {{"info", "Value"}}}}}};
}

TEST(DrillState, TheHeroFollowsTheParentUntilTheReplyAndALateReplyIsDropped) {
  ScriptedDrill script;
  script.reply = customerReply();
  script.pause = 150ms;
  FinalQuestionDrillInputs in = customerInputs();
  in.api = script.api();
  FinalQuestionDrillScreenState s;
  // Setting the inputs starts the load at once. The 150 ms pause leaves time to see the loading
  // state, in which the parent's figures stand and no action is offered.
  s.setInputs(in);
  EXPECT_EQ(s.status(), ScreenState::Status::Loading);
  EXPECT_EQ(s.heroView().headline, "₹12.35 L");
  EXPECT_TRUE(s.actions().empty());
  // Waits in steps of 20 ms and stops as soon as the status changes. The limit of 40 steps, about
  // 800 ms, makes a load that never ends fail the test instead of hanging it.
  for (int i = 0; i < 40 && s.status() == ScreenState::Status::Loading; ++i) settle(20);
  ASSERT_TRUE(replyShown(s.status(), s.showsOrder(), false));
  // The hero has moved to the reply: its total of 1000 gives "₹1 K", and the share and count are
  // now 8 and 2 in place of the parent's 12.5 and 3.
  EXPECT_EQ(s.heroView().headline, "₹1 K");
  EXPECT_EQ(s.heroView().facts, (QStringList{"8.0% of item sales", "2 bills"}));
  EXPECT_EQ(s.rows()->count(), 2);
  EXPECT_EQ(s.actions().size(), 2u);  // information and export: no voucher of its own
  ASSERT_EQ(script.calls.size(), 1);
  EXPECT_EQ(script.names[0], "getFinalQuestionDrill");
  EXPECT_EQ(script.calls[0]["identity"], "led-1");
  EXPECT_EQ(script.calls[0]["drillKind"], "row");

  // The screen closes while a second load is on its way: the reply falls away.
  script.reply = Json{{"drill", "not a map"}};
  FinalQuestionDrillScreenState late;
  late.setInputs(in);
  late.setShown(false);
  // Longer than the 150 ms pause, so the reply has surely had time to arrive when the state is
  // checked.
  settle(250);
  EXPECT_EQ(late.status(), ScreenState::Status::Loading);
  EXPECT_FALSE(late.reply());
}

TEST(DrillState, AReplyItCannotDrawFailsWithTryAgainWhichLoadsAfresh) {
  ScriptedDrill script;
  script.reply = customerReply();
  script.reply["rows"][0]["value"] = "700";  // a figure sent as text
  FinalQuestionDrillInputs in = customerInputs();
  in.api = script.api();
  FinalQuestionDrillScreenState s;
  s.setInputs(in);
  settle(50);
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_TRUE(s.failed());
  // The user gets a general sentence and not the text of the FormatError. No rows are left either:
  // one bad figure fails the whole reply.
  EXPECT_EQ(s.errorText(), "These entries could not be loaded.");
  EXPECT_EQ(s.rows()->count(), 0);

  script.reply = customerReply();
  // Without a pause the new reply could be in before the next lines look, and the loading state
  // would not be seen.
  script.pause = 100ms;
  s.retry();
  EXPECT_EQ(s.status(), ScreenState::Status::Loading);
  EXPECT_EQ(s.heroView().headline, "₹12.35 L");  // the parent's figures again
  for (int i = 0; i < 40 && s.status() == ScreenState::Status::Loading; ++i) settle(20);
  EXPECT_TRUE(replyShown(s.status(), s.showsOrder(), false));
  // Trying again sends a second call; the refused reply is not used again.
  EXPECT_EQ(script.calls.size(), 2);
}

TEST(DrillState, TapsOpenTheVoucherTheItemLinesAndTheJourney) {
  ScriptedDrill script;
  script.reply = customerReply();
  FinalQuestionDrillInputs in = customerInputs();
  in.api = script.api();
  in.selections = parse(R"({"measure": "value"})");
  Opened opened;
  FinalQuestionDrillScreenState s;
  s.setServices(opened.services());
  s.setInputs(in);
  settle(50);
  ASSERT_TRUE(replyShown(s.status(), s.showsOrder(), false));
  // Both taps on the row without a GUID do nothing, but openJourney below works on this same row,
  // because it depends on "due_date_journey" and not on the GUID.
  s.tapRow(1);  // no GUID: inert
  s.openItemLines(1);
  EXPECT_TRUE(opened.log.isEmpty());
  s.tapRow(0);
  s.openItemLines(0);
  s.openJourney(1);
  EXPECT_EQ(opened.log, (QStringList{"voucher v-1", "drill v-1", "journey R-13"}));
  ASSERT_TRUE(opened.drill);
  // Item lines open as another drill of the same question. The kind becomes "voucher", the
  // identity is the row's GUID and the voucher number becomes the parent row's name, so the new
  // hero has a title before its reply.
  EXPECT_EQ(opened.drill->drillKind, "voucher");
  EXPECT_EQ(opened.drill->questionId, in.questionId);
  EXPECT_EQ(opened.drill->parentRow["name"], "SB/12");
  EXPECT_EQ(opened.drill->api, in.api);
  // The new drill gets the opener's selections with the reply's echoed ones merged in, so it looks
  // at the same period and unit as the screen it came from.
  EXPECT_EQ(opened.drill->selections, parse(R"({"measure": "value", "from_date": "20240401", "unit": "kg"})"));
  ASSERT_TRUE(opened.journey);
  EXPECT_EQ(opened.journey->asOn, "20240430");
  EXPECT_EQ(opened.journey->amount, 354);
  EXPECT_EQ(opened.journey->voucherGuid, "");  // the row opens no voucher
  EXPECT_EQ(opened.journey->party, "");
  EXPECT_EQ(opened.journey->reference, "R-13");
  EXPECT_TRUE(opened.journey->call);
}

TEST(DrillState, ExportSendsTheEchoedSelectionsAndBuildsItsCsvOnce) {
  ScriptedDrill script;
  script.reply = customerReply();
  script.exportReply = customerReply();
  // Only the export reply has this value, so finding "Sales" in the CSV proves that the file was
  // built from the export call and not from the rows on the screen.
  script.exportReply["rows"][0]["voucher_type"] = "Sales";
  FinalQuestionDrillInputs in = customerInputs();
  in.api = script.api();
  in.selections = parse(R"({"measure": "value", "unit": "Nos"})");
  ScriptedDialogs dialogs;
  FinalQuestionDrillScreenState s;
  s.setDialogs(&dialogs);
  s.setInputs(in);
  settle(50);
  ASSERT_TRUE(replyShown(s.status(), s.showsOrder(), false));
  waitForTask(s.exportFlow());
  ASSERT_EQ(script.names.size(), 2);
  EXPECT_EQ(script.names[1], "getFinalQuestionDrillExport");
  // An echoed selection replaces the opener's: "Nos" was asked for, the reply says "kg", and "kg"
  // is sent. What the reply does not echo, such as the measure, is kept.
  EXPECT_EQ(script.calls[1]["selections"], parse(R"({"measure": "value", "unit": "kg", "from_date": "20240401"})"));
  const QStringList lines = s.lastExportCsv().split(QStringLiteral("\r\n"));
  // One header and two rows with no line break at the end; a final one would give a fourth, empty
  // part. Cells are quoted, the number 700 too, and hold the values as they were sent: the raw
  // date and the name in capitals. Only the header is reworded, with spaces for underscores.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], R"("date","voucher number","customer","value","voucher type")") << lines[0].toStdString();
  EXPECT_EQ(lines[1], R"("20240405","SB/12","MEHTA HARDWARE STORES","700","Sales")");
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_TRUE(dialogs.opened[0].view.toString().endsWith("QbExportSheet.qml"));

  // The information sheet: the basis, the period and the reply's notes, under the parent's name.
  waitForTask(s.informationFlow());
  ASSERT_EQ(dialogs.opened.size(), 2);
  EXPECT_TRUE(dialogs.opened[1].view.toString().endsWith("QbInformationSheet.qml"));
  EXPECT_EQ(dialogs.opened[1].properties.value("title").toString(), "MEHTA HARDWARE STORES");
  const QStringList paragraphs = dialogs.opened[1].properties.value("paragraphs").toStringList();
  // The first paragraph joins the basis line and the period with a line break, so they count as
  // one; the notes come after it.
  ASSERT_GE(paragraphs.size(), 2);
  EXPECT_EQ(paragraphs[0], "Net sales before tax.\n01-Apr-2024 to 31-Mar-2025");
  EXPECT_TRUE(paragraphs.join(' ').contains("01-Apr-2024 to 31-Mar-2025"));

  // An unavailable export reply is a failed export: the snack bar, nothing opened.
  script.exportReply = Json{{"drill", voucherBlock()}, {"unavailable_reason", "Too many rows."}};
  waitForTask(s.exportFlow());
  EXPECT_EQ(s.notice(), "This export could not be loaded.");
  // The count still stands at the two sheets from before, so the failed export opened none.
  EXPECT_EQ(dialogs.opened.size(), 2);
}

// The order question draws its reply as an order and not as a list. The three documents each take
// another way: the first has its snapshot in the answer, the second is a bill with a usable date,
// and the third has dashes in its date and falls back to its ledger entries.
TEST(DrillState, AnOrdersDocumentsOpenTheOrderTheBillThroughItsApiOrTheLedgerSheet) {
  ScriptedDrill script;
  script.reply = Json{{"drill", voucherBlock()},
                      {"rows", parse(R"([{"stock_item_name": "WIDGET", "ordered_quantity": 10, "unit": "Nos", "recorded_value": "-1000",
                                          "d": "20240401", "fulfilled_date": "20240407"}])")},
                      {"answer", parse(R"({"service_days": 6, "order_snapshot": {"voucher_number": "SO-1"},
                         "linked_documents": [
                           {"kind": "Sales Order", "voucher_number": "SO-1", "voucher_date": "20240401", "destination": "order_snapshot"},
                           {"kind": "Sales", "voucher_number": "INV-3", "voucher_date": "20240403", "voucher_guid": "b-3", "destination": "sales_bill_snapshot"},
                           {"kind": "Sales", "voucher_number": "INV-4", "voucher_date": "2024-04-07", "voucher_guid": "b-4", "destination": "sales_bill_snapshot",
                            "ledger_rows": [{"ledger_name": "MEHTA", "amount": -590}]}]})")}};
  FinalQuestionDrillInputs in = customerInputs();
  in.questionId = QStringLiteral("sales.order_service_time");
  in.parentRow = parse(R"({"name": "ORDER 14", "customer_name": "MEHTA HARDWARE"})");
  in.api = script.api();
  Opened opened;
  ScriptedDialogs dialogs;
  FinalQuestionDrillScreenState s;
  s.setServices(opened.services());
  s.setDialogs(&dialogs);
  s.setInputs(in);
  settle(50);
  ASSERT_TRUE(replyShown(s.status(), s.showsOrder(), true));
  EXPECT_EQ(s.title(), "Order 14");  // the parent name in display case
  const QbDrillOrder order = s.orderView();
  // The customer is taken from the opener's parent row, since neither the answer nor the rows name
  // one.
  EXPECT_EQ(order.customer, "Mehta Hardware");
  EXPECT_EQ(order.serviceTime, "6 days");
  // The fields are read by position: quantity first, then the value, with the fulfilled date at
  // index 3. The value was sent as the text "-1000" and is still worded as money.
  const QVariantList fields = s.orderLineRows()[0].lineFields;
  EXPECT_EQ(fields[0].toMap().value("value").toString(), "10 Nos");
  EXPECT_EQ(fields[1].toMap().value("value").toString(), "-₹1,000.00");
  EXPECT_EQ(fields[3].toMap().value("value").toString(), "07-Apr-2024");
  EXPECT_EQ(s.orderDocumentRows()[1].kindLine, "Sales invoice · 03-Apr-2024");

  // The flows run one after another, so the order of the log is fixed. The third leaves no entry
  // there because it opens a dialog, which is counted below.
  waitForTask(s.documentFlow(0));
  waitForTask(s.documentFlow(1));
  waitForTask(s.documentFlow(2));
  EXPECT_EQ(opened.log, (QStringList{"order", "bill b-3"}));
  EXPECT_EQ(opened.snapshot.value_or(Json()), parse(R"({"voucher_number": "SO-1"})"));
  // The bill screen gets the very api object of this drill, so its calls go the same way.
  EXPECT_EQ(opened.billApi, in.api);
  EXPECT_EQ(opened.billDay, QDate(2024, 4, 3));
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened[0].properties.value("title").toString(), "Sales INV-4");
  EXPECT_EQ(dialogs.opened[0].properties.value("lines").toList().size(), 1);

  // Unavailable: the ordinary body with the reason, not the order.
  script.reply = Json{{"drill", voucherBlock()}, {"unavailable_reason", "This order is not in the period."}};
  FinalQuestionDrillScreenState u;
  u.setInputs(in);
  settle(50);
  EXPECT_TRUE(replyShown(u.status(), u.showsOrder(), false));
  EXPECT_EQ(u.unavailable(), "This order is not in the period.");

  // An unavailable reply whose block names no figures keeps the parent's hero.
  script.reply = Json{{"drill", {{"parent_identity_field", "x"}}},
                      {"answer", {{"total", 5}}},
                      {"unavailable_reason", "Not offered."}};
  FinalQuestionDrillScreenState bare;
  bare.setInputs([&] {
    FinalQuestionDrillInputs i = customerInputs();
    i.api = script.api();
    return i;
  }());
  settle(50);
  EXPECT_TRUE(replyShown(bare.status(), bare.showsOrder(), false));
  EXPECT_FALSE(bare.loading());  // the load ran to its end
  EXPECT_EQ(bare.unavailable(), "Not offered.");
  EXPECT_EQ(bare.heroView().headline, "₹12.35 L");
}

// The inputs travel as a property map and must come back unchanged, including the JSON values, the
// optional ones and the shared api pointer.
TEST(DrillState, PropertiesCarryTheInputsThroughTheNavigator) {
  FinalQuestionDrillInputs in = customerInputs();
  in.quantity = parse(R"({"row_unit_field": "unit"})");
  in.mode = parse(R"({"key": "rate", "n": 5.0})");
  in.api = std::make_shared<const FinalQuestionApi>();
  const FinalQuestionDrillInputs back = finalQuestionDrillInputs(finalQuestionDrillProperties(in));
  EXPECT_EQ(back.questionId, in.questionId);
  EXPECT_EQ(back.parentRow, in.parentRow);
  // Compared as text because nlohmann treats 5 and 5.0 as equal, so comparing the values would not
  // notice a changed number type. The difference matters: a count with a point is not shown.
  EXPECT_EQ(json::dump(*back.mode), json::dump(*in.mode));  // 5.0 stays 5.0
  EXPECT_EQ(back.quantity, in.quantity);
  EXPECT_EQ(back.api, in.api);
  // A map from QML and a non-const API are taken too.
  QVariantMap p = finalQuestionDrillProperties(in);
  p["selections"] = QVariantMap{{"unit", "kg"}};
  // To QVariant, a shared pointer to a non-const api is another type than one to a const api, so
  // reading only the const kind would leave the api empty.
  p["api"] = QVariant::fromValue(std::make_shared<FinalQuestionApi>());
  const FinalQuestionDrillInputs fromQml = finalQuestionDrillInputs(p);
  EXPECT_EQ(fromQml.selections, parse(R"({"unit": "kg"})"));
  EXPECT_TRUE(fromQml.api);
}

}  // namespace drill_screen_test
