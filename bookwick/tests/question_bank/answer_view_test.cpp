// The generic answer's view model: what one reply and one unit choice show, and the replies it refuses
// on arrival so drawing never meets a value of the wrong kind.
#include "core/errors.h"
#include "kits/qb/answer_view.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace answer_view_test {

// Customers by value, no measures: a money headline, a share per row, one own branch.
Json money() {
  // The five rows are chosen for their gaps, and the tests reach them by position, so their order
  // matters. Row 0 carries a share, row 1 has a negative value with the largest magnitude, row 2
  // turns drilling off, and rows 3 and 4 have no value. returns_pct is text that already ends in a
  // percent sign while growth_pct is a plain number, so both kinds meet the same template.
  return Json::parse(R"({
    "question": {
      "id": "sales.items.top_customers_for_item", "family": "Sales", "wording": "Who buys it?",
      "basis_line": "Net sales", "answer_state_field": "state",
      "states": {"unavailable": "No answer", "zero": "Nothing sold"}, "caveats": [],
      "list": {"row_fields": ["customer", "value", "contribution_pct"], "row_value_field": "value",
               "initial_rows": 10, "row_choices": [10, 20],
               "visible_value_field": "value", "visible_share_field": "contribution_pct"},
      "hero": {"value_field": "net_sales", "exact_value_metadata": true,
               "metadata_templates": ["Top {initial_rows} give {initial_rows_contribution_pct}",
                                      "Returns {summary.returns_pct}% · growth {summary.growth_pct}%"]},
      "search": {"returned_rows_search": true, "all_master_items_search": false},
      "drill": {"parent_identity_field": "ledger_guid", "source_identity_field": "ledger_name"}
    },
    "answer": {
      "state": "ready", "net_sales": 1234567.891,
      "summary": {"returns_pct": "4.5%", "growth_pct": 12.25},
      "rows": [
        {"customer": "Asha Traders", "value": 400, "contribution_pct": 12.5, "ledger_guid": "L1", "rank": 1},
        {"customer": "Bharat Stores", "value": -800, "ledger_guid": "L2", "rank": 2},
        {"customer": "Chetan & Co", "value": 200, "ledger_guid": "L3", "drill_available": false},
        {"customer": "Dev Agencies", "ledger_guid": "", "ledger_name": "Dev Agencies"},
        {"customer": "Esha", "ledger_guid": ""}
      ],
      "value_own_branch_rows": [{"customer": "Pune branch", "value": 50, "is_own_branch": true, "ledger_guid": "B1"}]
    }
  })");
}

// Quantities in unit groups.
Json quantity() {
  // The kg group holds one row for each quantity outcome: Rice is measured, Dal has 0 with a
  // no-sales state, and Oil has no quantity but a not-recorded state. The pcs group has one row
  // and ltr has none, which tells an empty group apart from an index that fits no group.
  return Json::parse(R"({
    "question": {
      "id": "sales.items.by_quantity", "family": "Items", "wording": "What sells most?",
      "basis_line": "Quantity sold", "answer_state_field": "state",
      "states": {"zero": "Nothing sold"}, "caveats": [],
      "list": {"row_fields": ["item", "quantity"], "initial_rows": 10, "row_choices": [],
               "visible_value_field": "quantity", "visible_share_field": "quantity_pct"},
      "hero": {"value_field": "total", "exact_value_metadata": false,
               "metadata_templates": ["Most sold: {highest_item}, {highest_item_quantity} {unit}"]},
      "search": {"returned_rows_search": true, "all_master_items_search": false},
      "quantity": {"unit_options_field": "groups", "unit_field": "unit", "unit_rows_field": "items",
                   "hero_quantity_field": "total_quantity", "hero_highest_item_field": "top_item",
                   "hero_highest_quantity_field": "top_quantity", "row_quantity_field": "quantity",
                   "row_unit_field": "unit", "row_taxable_value_metadata_field": "taxable",
                   "row_alternate_quantity_metadata_field": "alternates", "no_sales_state": "No sales this period",
                   "missing_quantity_state": "Quantity not recorded", "drill_quantities_field": "quantities",
                   "drill_taxable_value_metadata_field": "taxable"},
      "drill": {"parent_identity_field": "item_guid"}
    },
    "answer": {
      "state": "ready",
      "groups": [
        {"unit": "kg", "total_quantity": 1500.5, "top_item": "Rice", "top_quantity": 1200,
         "items": [
           {"item": "Rice", "item_guid": "I1", "quantity": 1200, "unit": "kg", "contribution_pct": 80, "taxable": 250000,
            "alternates": [{"quantity": 24, "unit": "bags"}, {"quantity": 3, "unit": ""}, "loose"]},
           {"item": "Dal", "item_guid": "I2", "quantity": 0, "unit": "kg", "sales_state": "no_sales_in_period"},
           {"item": "Oil", "item_guid": "I3", "unit": "kg", "quantity_state": "quantity_not_recorded"}
         ]},
        {"unit": "pcs", "total_quantity": 40, "items": [{"item": "Box", "item_guid": "I4", "quantity": 40, "unit": "pcs"}]},
        {"unit": "ltr", "total_quantity": 5, "items": []}
      ]
    }
  })");
}

// A measure with its own metadata fields.
Json measured() {
  // Rows and headline come from the mode here, through value_rows and hero_value, as the hero
  // block names no value_field. Rice has an average_rate_unit next to its primary_unit while Dal
  // has just unit, so the two rows find their units in different ways.
  return Json::parse(R"({
    "question": {
      "id": "sales.items.average_selling_rate", "family": "Items", "wording": "At what rate?",
      "basis_line": "Average rate", "answer_state_field": "state",
      "states": {"zero": "Nothing sold"}, "caveats": [],
      "modes": [{"key": "value", "label": "Value", "rows_field": "value_rows", "row_value_field": "value",
                 "hero_value_field": "hero_value", "row_contribution_field": "share",
                 "row_metadata_fields": ["bills", "alternate_quantities", "quantity", "average_rate", "primary_unit"]}],
      "list": {"row_fields": ["item"], "initial_rows": 10, "row_choices": [],
               "visible_value_field": "value", "visible_share_field": "share"},
      "hero": {"exact_value_metadata": false, "metadata_templates": []},
      "search": {"returned_rows_search": false, "all_master_items_search": false},
      "drill": {"parent_identity_field": "item_guid"}
    },
    "answer": {
      "state": "ready", "hero_value": 5000,
      "value_rows": [
        {"item": "Rice", "item_guid": "I1", "value": 3000, "share": 60, "bills": 1, "alternate_quantities": [],
         "quantity": 12.5, "primary_unit": "kg", "average_rate": 240, "average_rate_unit": "bag"},
        {"item": "Dal", "item_guid": "I2", "value": 2000, "bills": 2, "quantity": 4, "unit": "kg", "average_rate": 500}
      ]
    }
  })");
}

// Builds the view through fromReply, the call that refuses bad shapes, so a broken fixture throws
// here instead of giving a half-filled view.
AnswerView view(const Json& r, qint64 unitIndex = 0) { return AnswerView(FinalQuestionAnswer::fromReply(r), unitIndex); }

// The expected texts hold ₹, — and ·, which take several bytes in UTF-8 and would come out as
// wrong characters if read as Latin-1.
QString u8(const char* s) { return QString::fromUtf8(s); }

// An index from 0 to 2 picks its own group, even ltr with no rows; 5 and -1 fall back to group 0.
// Unit, headline and rows must move together, since a kg headline above pcs rows would mix units.
TEST(AnswerView, UnitGroupsPickTheIndexedGroupElseTheFirst) {
  struct Case {
    qint64 index;
    const char *unit, *hero, *firstRow;
    size_t rows;
  } cases[] = {
      {0, "kg", "1,500.5 kg", "Rice", 3}, {1, "pcs", "40 pcs", "Box", 1}, {2, "ltr", "5 ltr", nullptr, 0},
      {5, "kg", "1,500.5 kg", "Rice", 3}, {-1, "kg", "1,500.5 kg", "Rice", 3},
  };
  for (const Case& c : cases) {
    const AnswerView v = view(quantity(), c.index);
    EXPECT_EQ(v.unitOptions(), (QStringList{"kg", "pcs", "ltr"})) << c.index;
    EXPECT_EQ(v.unit(), QLatin1String(c.unit)) << c.index;
    EXPECT_EQ(v.heroValue(), QLatin1String(c.hero)) << c.index;
    EXPECT_FALSE(v.heroExact()) << c.index;
    ASSERT_EQ(v.rows().size(), c.rows) << c.index;
    if (c.firstRow) {
      EXPECT_EQ(QString::fromStdString((*v.rows()[0])["item"]), QLatin1String(c.firstRow));
    }
    EXPECT_TRUE(v.ownBranchRows().empty());
  }
  // With no groups there is no first one to fall back to, so index 5 must give no rows, an empty
  // unit and a dash.
  Json none = quantity();
  none["answer"]["groups"] = Json::array();
  const AnswerView empty = view(none, 5);
  EXPECT_TRUE(empty.rows().empty());
  EXPECT_TRUE(empty.unit().isEmpty());
  EXPECT_EQ(empty.heroValue(), u8("—"));
}

// The measure decides how the same 1234567.891 is written. Money is shortened to lakh (divided by
// 100000, so 12.35) with the full rupees on the exact line. A rate or a quantity is written in
// full and has no exact line.
TEST(AnswerView, HeadlineFollowsTheMeasure) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* hero;
    const char* exact;  // nullptr: no exact line
  } cases[] = {
      {"money", [](Json&) {}, "₹12.35 L", "₹12,34,567.89"},
      {"rate in kg", [](Json& r) { r["answer"]["hero"] = {{"measure", "rate"}, {"unit", "kg"}}; },
       "₹12,34,567.89 / kg", nullptr},
      {"rate, no unit", [](Json& r) { r["answer"]["hero"] = {{"measure", "rate"}}; }, "₹12,34,567.89", nullptr},
      {"rate, echoed unit", [](Json& r) {
         // The hero gives a measure but no unit, so the unit comes from the one echoed in
         // selections and the headline ends in "/ bag".
         r["answer"]["hero"] = {{"measure", "rate"}};
         r["answer"]["selections"] = {{"unit", "bag"}};
       }, "₹12,34,567.89 / bag", nullptr},
      {"quantity", [](Json& r) {
         r["answer"]["hero"] = {{"measure", "quantity"}};
         r["answer"]["primary_unit"] = "nos";
       }, "12,34,567.891 nos", nullptr},
      {"items", [](Json& r) { r["question"]["information"] = {{"net_sales", {{"unit", "items"}}}}; },
       "12,34,567.891", nullptr},
      {"absent", [](Json& r) { r["answer"].erase("net_sales"); }, "—", "—"},
  };
  // The absent case is not like the nullptr ones: its exact line exists and holds a dash, while
  // nullptr means that heroExact() returns nothing.
  for (const Case& c : cases) {
    Json r = money();
    c.change(r);
    const AnswerView v = view(r);
    EXPECT_EQ(v.heroValue(), u8(c.hero)) << c.what;
    if (c.exact) {
      EXPECT_EQ(v.heroExact(), u8(c.exact)) << c.what;
    } else {
      EXPECT_FALSE(v.heroExact()) << c.what;
    }
  }
}

// money() has neither modes nor unit groups, so these texts come from the list's own fields. A row
// without contribution_pct gives no share at all, but a row without a value still gives a label,
// the dash.
TEST(AnswerView, RowTextsWithoutMeasures) {
  const AnswerView v = view(money());
  const Json& a = *v.answer().answer();
  const Json& rows = a["rows"];
  EXPECT_EQ(v.rowShare(rows[0]), u8("12.5% of item sales"));
  EXPECT_FALSE(v.rowShare(rows[1]));
  EXPECT_EQ(v.rowValueLabel(rows[0]), u8("₹400"));
  EXPECT_EQ(v.rowValueLabel(rows[3]), u8("—"));
  EXPECT_EQ(v.rowRank(rows[1]), 2);
  EXPECT_FALSE(v.rowRank(rows[2]));

  // The bar: magnitude against the largest magnitude in the whole list.
  EXPECT_EQ(v.largestRowValue(), 800);
  // The largest magnitude is 800, from the row with -800, so that row fills the bar (800 / 800)
  // and 400 fills half of it. No value means an empty bar.
  EXPECT_EQ(v.barFraction(-800), 1);
  EXPECT_EQ(v.barFraction(400), 0.5);
  EXPECT_EQ(v.barFraction(std::nullopt), 0);
  // With all values at zero the largest magnitude is 0 as well, and dividing by it would give no
  // usable fraction, so each bar must come out as 0. The last row loses its value, which covers
  // zero and absent in one list.
  Json zeros = money();
  for (Json& row : zeros["answer"]["rows"]) row["value"] = 0;
  zeros["answer"]["rows"][4].erase("value");
  const AnswerView z = view(zeros);
  for (const Json& row : (*z.answer().answer())["rows"]) EXPECT_EQ(z.barFraction(z.rowValue(row)), 0);

  // Notes and arrows.
  ASSERT_EQ(v.ownBranchRows().size(), 1u);
  EXPECT_EQ(v.shownRowNote(*v.ownBranchRows()[0]), u8("Own branch · included in Sales total"));
  EXPECT_FALSE(v.shownRowNote(rows[0]));
  EXPECT_TRUE(v.rowOpensDrill(rows[0]));
  EXPECT_FALSE(v.rowIsDrillable(rows[2]));
  EXPECT_FALSE(v.rowOpensDrill(rows[2]));
  EXPECT_TRUE(v.rowOpensDrill(rows[3]));   // by its source identity
  EXPECT_FALSE(v.rowOpensDrill(rows[4]));  // neither identity
  // With identity_bind set, the row that has no identity of its own opens too, so its own fields
  // no longer decide.
  Json bound = money();
  bound["question"]["drill"]["identity_bind"] = "state";
  EXPECT_TRUE(view(bound).rowOpensDrill(rows[4]));
}

// A share names what it is a share of: item sales on a sales question only.
TEST(AnswerView, ShareNamesItsBase) {
  // The base is chosen by the question's id. cash_bank.all_balances.v1 and
  // cash_bank.period_summary.v1 share their first part and still differ, so that part alone can't
  // decide. An id that fits nothing falls back to "the total".
  const std::pair<const char*, const char*> cases[] = {
      {"sales.items.top_by_value", "12.5% of item sales"},  {"customer.top_customer_sales", "12.5% of item sales"},
      {"stock.closing", "12.5% of closing stock"},          {"cash.balances.v1", "12.5% of cash and bank"},
      {"bank.accounts_od_balances.v1", "12.5% of cash and bank"},
      {"cash_bank.all_balances.v1", "12.5% of cash and bank"},
      {"cash_bank.period_summary.v1", "12.5% of the net movement"},
      {"receivables.overdue", "12.5% of open bills"},       {"R2", "12.5% of open bills"},
      {"expenses.heads.top", "12.5% of expenses"},          {"something.else", "12.5% of the total"}};
  for (const auto& [id, line] : cases) {
    Json r = money();
    r["question"]["id"] = id;
    const AnswerView v = view(r);
    EXPECT_EQ(v.rowShare((*v.answer().answer())["rows"][0]), u8(line)) << id;
  }
}

// value_field is a dotted path here, totals and then net. After the share, the line goes on with
// other fields of the row: town with its name in front, units as the bare value. customer, value,
// contribution_pct and ledger_guid stay out of it although row_fields lists them.
TEST(AnswerView, DottedHeadlineListsTheRowsOtherFields) {
  Json r = money();
  r["question"]["hero"]["value_field"] = "totals.net";
  r["answer"]["totals"] = {{"net", 10}};
  r["question"]["list"]["row_fields"] = {"customer", "value", "contribution_pct", "town", "ledger_guid", "units"};
  r["answer"]["rows"][0]["town"] = "Pune";
  r["answer"]["rows"][0]["units"] = "kg";
  const AnswerView v = view(r);
  EXPECT_EQ(v.rowShare((*v.answer().answer())["rows"][0]), u8("12.5% of item sales · town: Pune · kg"));
}

TEST(AnswerView, MeasureMetadataLines) {
  const AnswerView v = view(measured());
  const Json& rows = (*v.answer().answer())["value_rows"];
  EXPECT_EQ(v.heroValue(), u8("₹5 K"));
  // The parts follow the order of row_metadata_fields. The empty alternate_quantities adds
  // nothing, and primary_unit is no part of its own but the unit of the quantity. The rate has a
  // unit of its own, so 12.5 is in kg and 240 is per bag.
  EXPECT_EQ(v.rowShare(rows[0]), u8("60.0% of selected value · 1 bill · 12.5 kg · ₹240.00 / bag average rate"));
  // Without a share the line starts at the bills. Without primary_unit or average_rate_unit,
  // quantity and rate both use unit, kg.
  EXPECT_EQ(v.rowShare(rows[1]), u8("2 bills · 4 kg · ₹500.00 / kg average rate"));
}

TEST(AnswerView, QuantityRowTexts) {
  const AnswerView v = view(quantity());
  const auto& rows = v.rows();
  // The share names the group's unit, the taxable value follows in lakh (250000 / 100000 = 2.50),
  // then come the alternates joined by commas: one with its unit, one without, and the bare text
  // as it stands.
  EXPECT_EQ(v.rowShare(*rows[0]), u8("80.0% of kg sold  ·  ₹2.50 L  ·  24 bags, 3, loose"));
  EXPECT_FALSE(v.rowShare(*rows[1]));
  EXPECT_EQ(v.rowValueLabel(*rows[0]), u8("1,200 kg"));
  // Dal and Oil both show a note worded by the question, but the no-sales row closes its drill
  // while the row with an unrecorded quantity still opens.
  EXPECT_EQ(v.rowNote(*rows[1]), u8("No sales this period"));
  EXPECT_FALSE(v.rowIsDrillable(*rows[1]));
  EXPECT_EQ(v.rowNote(*rows[2]), u8("Quantity not recorded"));
  EXPECT_TRUE(v.rowOpensDrill(*rows[2]));
  EXPECT_EQ(v.metadataLines(1), QStringList{u8("Most sold: Rice, 1,200 kg")});
}

// The argument is the number of rows shown, capped at the rows there are, so 99 becomes 5. Row 0
// alone gives 12.5%. The top five include rows without contribution_pct, and the share becomes a
// dash instead of a partial sum.
TEST(AnswerView, MetadataTemplates) {
  const AnswerView v = view(money());
  // A path whose value already ends in "%" gets no second one.
  EXPECT_EQ(v.metadataLines(1), (QStringList{u8("Top 1 give 12.5%"), u8("Returns 4.5% · growth 12.25%")}));
  EXPECT_EQ(v.metadataLines(99).first(), u8("Top 5 give —"));
  EXPECT_EQ(v.metadataLines(0).first(), u8("Top 0 give —"));
  // A filled-in name holding braces stays as it is.
  Json q = quantity();
  // A filled-in value is not scanned again; otherwise the braces inside this item's name would be
  // taken as a placeholder.
  q["answer"]["groups"][0]["top_item"] = "Rice {summary}";
  EXPECT_EQ(view(q).metadataLines(1).first(), u8("Most sold: Rice {summary}, 1,200 kg"));
}

// The count is read from quantity_not_recorded_lines or from the summary's missing_quantity_lines.
// The closing sentence depends on the measure: a value answer still includes those lines, a
// quantity answer leaves them out. Zero and absent both give no line.
TEST(AnswerView, StateCardLines) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* line;  // nullptr: none
  } cases[] = {
      {"one", [](Json& r) { r["answer"]["quantity_not_recorded_lines"] = 1; },
       "1 item line has no readable Actual Quantity. Their recorded sales value remains included."},
      {"three in the summary", [](Json& r) { r["answer"]["summary"]["missing_quantity_lines"] = 3; },
       "3 item lines have no readable Actual Quantity. Their recorded sales value remains included."},
      {"grouped, quantity answer", [](Json& r) {
         // A count that arrives as text is accepted and grouped the Indian way: 123456 becomes
         // 1,23,456.
         r["answer"]["quantity_not_recorded_lines"] = "123456";
         r["answer"]["hero"] = {{"measure", "quantity"}};
       }, "1,23,456 item lines have no readable Actual Quantity. Those lines are outside this quantity total."},
      {"zero", [](Json& r) { r["answer"]["quantity_not_recorded_lines"] = 0; }, nullptr},
      {"absent", [](Json&) {}, nullptr},
  };
  for (const Case& c : cases) {
    Json r = money();
    c.change(r);
    const auto line = view(r).missingQuantityLine();
    if (c.line) {
      EXPECT_EQ(line, u8(c.line)) << c.what;
    } else {
      EXPECT_FALSE(line) << c.what;
    }
  }
  Json r = money();
  r["answer"]["without_items_bills"] = 2;
  r["answer"]["without_items_value"] = -150.5;
  EXPECT_EQ(view(r).withoutItemsLine(),
            u8("2 of them. Their net Sales amount is -₹150.50; positive and negative vouchers may offset. This "
               "amount is not assigned to any item."));
}

// Shapes the drawing reads are refused when the reply arrives.
TEST(AnswerView, RepliesBreakingADrawnShapeFailOnArrival) {
  struct Case {
    const char* what;
    Json (*base)();
    std::function<void(Json&)> change;
  } cases[] = {
      {"headline as text", money, [](Json& r) { r["answer"]["net_sales"] = "12"; }},
      {"row value as text", money, [](Json& r) { r["answer"]["rows"][0]["value"] = "400"; }},
      {"row not a map", money, [](Json& r) { r["answer"]["rows"][1] = 5; }},
      {"own branch value as text", money, [](Json& r) { r["answer"]["value_own_branch_rows"][0]["value"] = "50"; }},
      {"own branch not a map", money, [](Json& r) { r["answer"]["value_own_branch_rows"][0] = "Pune"; }},
      {"no row choices", money, [](Json& r) { r["question"]["list"].erase("row_choices"); }},
      {"no templates", money, [](Json& r) { r["question"]["hero"].erase("metadata_templates"); }},
      {"group quantity as text", quantity, [](Json& r) { r["answer"]["groups"][1]["total_quantity"] = "40"; }},
      {"group row value as text", quantity, [](Json& r) { r["answer"]["groups"][1]["items"][0]["quantity"] = "40"; }},
      {"group row not a map", quantity, [](Json& r) { r["answer"]["groups"][2]["items"] = {"Box"}; }},
      {"mode without metadata fields", measured, [](Json& r) { r["question"]["modes"][0].erase("row_metadata_fields"); }},
      {"measure value as text", measured, [](Json& r) { r["answer"]["value_rows"][1]["value"] = "2000"; }},
  };
  for (const Case& c : cases) {
    Json r = c.base();
    // The unchanged reply must pass first; a broken fixture would throw as well, and the case
    // would prove nothing about its change.
    EXPECT_NO_THROW(view(r)) << c.what;
    c.change(r);
    // fromReply is called without a view, so the refusal can't come from drawing. In the quantity
    // cases the bad value sits in group 1 or 2 while a view opens on group 0, so groups out of
    // sight are checked too.
    EXPECT_THROW(FinalQuestionAnswer::fromReply(r), FormatError) << c.what;
  }
}

}  // namespace answer_view_test
