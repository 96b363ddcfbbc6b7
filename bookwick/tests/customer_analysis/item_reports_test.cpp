// The item picker and rows, the goods and bill rows behind why sales changed, the why-sales-changed report
// itself, and the credit-note card and vouchers: each as tables of the cases that decide what shows.
#include "final/customer_analysis/customer_analysis_item_reports.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_credit_notes.h"
#include "final/customer_analysis/customer_sales_movement.h"
#include "final/customer_analysis/customer_sales_share.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace item_reports_test {

using analysis_replies::selections;

// Builds an item report with two choices that differ on purpose: bolt has a display_name and two
// units, while nut has just a name and one unit. The selected key is written as given, so a caller
// can pass a key such as "washer" that matches neither choice.
Json itemReport(const char* id, const char* selected, const char* unit = "Nos") {
  return Json{{"id", id},
              {"title", "Item quantities"},
              {"selections", selections()},
              {"item_choices", Json::array({{{"key", "bolt"}, {"display_name", "Bolt M8"}, {"units", Json::array({"Nos", "Box"})}},
                                            {{"key", "nut"}, {"name", "Nut M8"}, {"units", Json::array({"Nos"})}}})},
              {"selected_item_key", selected},
              {"selected_unit", unit}};
}

TEST(ItemSelectorCases, ChoicesUnitsAndPicks) {
  namespace ir = item_reports;
  {
    const ir::Selector s = ir::selectorOf(itemReport("I2", "bolt"));
    ASSERT_TRUE(s.shown);
    ASSERT_EQ(s.choices.size(), 2);
    EXPECT_EQ(s.choices[0].toMap().value(u"label"_qs), u"Bolt M8"_qs);
    EXPECT_EQ(s.choices[1].toMap().value(u"label"_qs), u"Nut M8"_qs) << "name when display_name is missing";
    // The units belong to the selected choice, not to the whole report, so with bolt selected both
    // Nos and Box are listed.
    EXPECT_EQ(s.units, (QStringList{u"Nos"_qs, u"Box"_qs}));
    EXPECT_EQ(s.caption, u"Choose an item from this history"_qs);
    // A pick gives back either nothing or the item key to ask for. The selected key gives nothing,
    // so tapping it again starts no read.
    EXPECT_FALSE(ir::itemPick(s, u"bolt"_qs)) << "the selected item again asks nothing";
    EXPECT_EQ(ir::itemPick(s, u"nut"_qs), u"nut"_qs);
    EXPECT_FALSE(ir::unitPickable(s, u"Nos"_qs)) << "the selected unit is inert";
    EXPECT_TRUE(ir::unitPickable(s, u"Box"_qs));
  }
  {
    // A selected key that matches no choice: the hint, no chips, any item may be picked.
    const ir::Selector s = ir::selectorOf(itemReport("I2", "washer"));
    EXPECT_FALSE(s.matched);
    EXPECT_TRUE(s.units.isEmpty());
    EXPECT_EQ(ir::itemPick(s, u"bolt"_qs), u"bolt"_qs);
  }
  {
    const ir::Selector s = ir::selectorOf(itemReport("I2", "nut"));
    EXPECT_EQ(s.units.size(), 1) << "one unit gives no chips";
    EXPECT_FALSE(ir::unitPickable(s, u"Nos"_qs));
  }
  // The selected key is valid here, yet the picker stays hidden, because item_choices is first a
  // plain string and then an empty array. Either shape must be handled without trying to read
  // choices from it.
  Json none = itemReport("I1", "bolt");
  none["item_choices"] = "bolt";
  EXPECT_FALSE(ir::selectorOf(none).shown);
  none["item_choices"] = Json::array();
  EXPECT_FALSE(ir::selectorOf(none).shown);
}

TEST(ItemRowCases, KeysTextsAndSteps) {
  namespace ir = item_reports;
  // The three details cover three outcomes: a value with its unit, a stated reason for having no
  // value, and a bare label. The last one has nothing to show beside its label and must not appear
  // as a row.
  const Json row{{"key", "bolt"}, {"unit", "Box"}, {"period", "current"}, {"drill_key", "item:bolt"},
                 {"display", {{"title", "Bolt"}, {"value", 12.5}, {"unit", "Box"}, {"tag", "New"},
                              {"details", Json::array({{{"label", "Comparison period"}, {"value", 3}, {"unit", "Box"}},
                                                       {{"label", "Rate"}, {"unavailable_text", "Not recorded"}},
                                                       {{"label", "Dropped"}}})}}}};
  // For I2 the row key includes the unit and for I1 it does not. The same bolt counted in Nos and
  // in Box gives two rows in I2, and without the unit part both would have one key.
  EXPECT_EQ(ir::rowKey(u"I2"_qs, row, 0), u"item-row-I2-bolt:unit:Box:current"_qs);
  EXPECT_EQ(ir::rowKey(u"I1"_qs, row, 0), u"item-row-I1-bolt:current"_qs);
  Json other = row;
  other["unit"] = "Nos";
  EXPECT_NE(ir::rowKey(u"I2"_qs, row, 0), ir::rowKey(u"I2"_qs, other, 0)) << "the same item in two units";
  // A row with no key of its own falls back to its index, here 4, and no period is appended
  // because the row has none.
  EXPECT_EQ(ir::rowKey(u"I5"_qs, Json{{"display", Json::object()}}, 4), u"item-row-I5-4"_qs);
  const QVariantMap v = ir::rowView(u"I2"_qs, row, 0);
  EXPECT_EQ(v.value(u"valueText"_qs), u"12.5 Box"_qs);
  const QVariantList details = v.value(u"details"_qs).toList();
  ASSERT_EQ(details.size(), 2) << "a detail without value or unavailable text is left out";
  EXPECT_EQ(details[0].toMap().value(u"text"_qs), u"3 Box"_qs);
  EXPECT_EQ(details[1].toMap().value(u"text"_qs), u"Not recorded"_qs);
  // A row with no value shows a dash, not 0 or an empty text, so an unknown quantity cannot be
  // read as nothing sold.
  EXPECT_EQ(ir::rowView(u"I1"_qs, Json{{"display", {{"title", "x"}}}}, 0).value(u"valueText"_qs), u"—"_qs);
  // Eleven rows: 3, then 8, then 11.
  EXPECT_EQ(ir::moreText(3, 11), u"Load next 5 · 8 more"_qs);
  // With 8 of 11 rows shown, 3 remain, which is fewer than a full step of 5, so the wording
  // changes to the last 3. With 3 shown, 8 remain and the next step is a full 5.
  EXPECT_EQ(ir::moreText(8, 11), u"Load the last 3"_qs);
  EXPECT_EQ(ir::moreText(11, 11), QString());
}

TEST(ItemRowCases, EffectAndBillRows) {
  namespace ir = item_reports;
  // Both quantities and both rates are present, so the second line can set them side by side. This
  // is the base that the reason case below alters.
  const Json comparable{{"key", "bolt|Nos"}, {"name", "Bolt"}, {"effect", -1250.5}, {"unit", "Nos"},
                        {"previous_quantity", 10}, {"current_quantity", 8}, {"previous_rate", 100}, {"current_rate", 110.25}};
  EXPECT_EQ(ir::effectSecondLine(comparable), u"10 Nos → 8 Nos · ₹100.00 → ₹110.25 per Nos"_qs);
  Json reasoned = comparable;
  // A reason replaces the whole quantity and rate line, even though those four numbers are still
  // in the row.
  reasoned["reason"] = "Bought this period only.";
  EXPECT_EQ(ir::effectSecondLine(reasoned), u"Bought this period only."_qs);
  // Without quantities the line compares values instead. The current value is absent and becomes a
  // dash; the lone current_rate of 3 is not put in its place.
  const Json valued{{"key", "k"}, {"previous_value", 500}, {"current_rate", 3}};
  EXPECT_EQ(ir::effectSecondLine(valued), u"₹500.00 → —"_qs);
  const QVariantMap effect = ir::effectRowView(comparable);
  EXPECT_EQ(effect.value(u"key"_qs), u"effect-item-bolt|Nos"_qs);
  EXPECT_EQ(effect.value(u"effectText"_qs), u"-₹1,250.50"_qs);

  // The flag passed to movementBillView decides what the amount means. With false it is the bill's
  // own net_sales, 5000. With true it must come from item_value, and net_sales moves to the full
  // bill line.
  const Json bill{{"voucher_guid", "v1"}, {"ymd", "20240405"}, {"voucher_type", "Sales"}, {"voucher_number", "S-12"},
                  {"net_sales", 5000}, {"reference", "PO 7"}};
  QVariantMap b = ir::movementBillView(bill, false);
  EXPECT_EQ(b.value(u"key"_qs), u"voucher-v1"_qs);
  EXPECT_TRUE(b.value(u"dateLine"_qs).toString().endsWith(u"This period"_qs)) << "a missing period is this period";
  EXPECT_EQ(b.value(u"amount"_qs).toDouble(), 5000);
  EXPECT_EQ(b.value(u"reference"_qs), u"Ref PO 7"_qs);
  Json prior = bill;
  prior["period"] = "prior";
  EXPECT_TRUE(ir::movementBillView(prior, false).value(u"dateLine"_qs).toString().endsWith(u"Comparison period"_qs));
  b = ir::movementBillView(bill, true);
  // The bill has net_sales but no item_value. The amount is reported as missing instead of
  // borrowing 5000, which would credit the whole bill to one item.
  EXPECT_TRUE(b.value(u"amountMissing"_qs).toBool()) << "item-scoped without item_value";
  EXPECT_EQ(b.value(u"fullBillLine"_qs), u"Full bill Sales ₹5,000.00 · excluding GST"_qs);
  Json bare = bill;
  bare.erase("net_sales");
  EXPECT_EQ(ir::movementBillView(bare, true).value(u"fullBillLine"_qs), u"Full bill Sales unavailable"_qs);
}

// A read that keeps each request in `asked`, waits `delay`, and answers from `answer`.
struct ScriptedRead : CustomerAnalysisRead {
  ScriptedRead(std::vector<Json>& asked, std::function<Json(const Json&)> answer,
               std::chrono::milliseconds delay = std::chrono::milliseconds(0))
      : asked(asked), answer(std::move(answer)), delay(delay) {}
  // The request is taken by value, so the coroutine owns it across the wait. It is recorded before
  // any wait, and a QCoro task starts running when called, so a test can count requests while the
  // answer is still on its way.
  QCoro::Task<Json> read(Json q) const override {
    asked.push_back(q);
    if (delay.count() > 0) co_await QCoro::sleepFor(delay);
    co_return answer(q);
  }
  // Held by reference so that the const read can append to it and the test can still look at the
  // requests after handing the loader to the page. The vector has to outlive the loader.
  std::vector<Json>& asked;
  std::function<Json(const Json&)> answer;
  std::chrono::milliseconds delay;
};

// The page with one item report, its item read again through a scripted loader.
struct ItemPage {
  CustomerAnalysisPageState page;
  std::vector<Json> asked;
  std::vector<std::shared_ptr<QCoro::Task<Json>>> pending;
  // Looked up through the fixture at the time of each read, so a test may set or replace it after
  // the loader is built. The loader keeps a pointer to the fixture, which therefore must stay
  // where it is.
  std::function<Json(const Json&)> answer;
  void setUp(Json report) {
    CustomerAnalysisPageInputs in;
    in.reply = std::make_shared<const Json>(Json{{"page_id", "customer.analysis"}, {"selections", selections()},
                                                 {"reports", Json::array({std::move(report)})}});
    in.reportId = ca_id;
    in.loadReport = std::make_shared<const ScriptedRead>(asked, [this](const Json& q) { return answer(q); });
    page.setInputs(std::move(in));
  }
  // Passed to the page as the report to show, so it has to equal the id inside the report given to
  // setUp.
  QString ca_id = u"I2"_qs;
};

TEST(ItemSelectorCases, APickReadsTheReportAgainForThatItem) {
  ItemPage p;
  // The reply names the requested item as its selected one, as an accepted reply must. The
  // temporary strings behind c_str() last until the full expression ends, by which time itemReport
  // has copied them into the JSON.
  p.answer = [](const Json& q) {
    Json r = itemReport("I2", json::toStd(json::textOf(q, "item_key")).c_str(),
                        q.contains("unit") ? json::toStd(json::textOf(q, "unit")).c_str() : "Nos");
    // One row, against eleven in the first report, so the later row count shows that the list was
    // replaced and not merely trimmed or extended.
    r["rows"] = Json::array({{{"key", "nut"}, {"unit", "Nos"}, {"display", {{"title", "Nut"}}}}});
    return r;
  };
  // Starts with Box selected so that the unit check further down means something: Box is a unit of
  // bolt that nut does not offer, and sending it along would ask for a pair that does not exist.
  Json report = itemReport("I2", "bolt", "Box");
  for (int i = 0; i < 11; ++i) report["rows"].push_back({{"key", "r" + std::to_string(i)}, {"display", {{"title", "x"}}}});
  p.setUp(report);
  ItemReportState state;
  state.setPage(&p.page);
  state.setReportId(u"I2"_qs);
  // The list opens with 3 rows and grows by up to 5 at a time: 3, then 8, then 11, where the last
  // step adds just the 3 that are left.
  EXPECT_EQ(state.rowsModel()->rowCount(), 3);
  state.loadMore();
  EXPECT_EQ(state.rowsModel()->rowCount(), 8);
  state.loadMore();
  EXPECT_EQ(state.rowsModel()->rowCount(), 11);
  EXPECT_EQ(state.moreText(), QString());
  state.chooseItem(u"bolt"_qs);
  EXPECT_TRUE(p.asked.empty()) << "the selected item again";
  state.chooseItem(u"nut"_qs);
  QCoreApplication::processEvents();
  ASSERT_EQ(p.asked.size(), 1u);
  EXPECT_EQ(p.asked[0]["item_key"], "nut");
  EXPECT_FALSE(p.asked[0].contains("unit")) << "another item sends no unit, though a unit was selected";
  EXPECT_EQ(state.selectedKey(), u"nut"_qs);
  EXPECT_EQ(state.rowsModel()->rowCount(), 1) << "the new report's rows";
  // Nut is selected by now and has one unit, so a pick of Box, left over from bolt, must be
  // ignored. The request count stays at 1.
  state.chooseUnit(u"Box"_qs);
  EXPECT_EQ(p.asked.size(), 1u) << "a single unit gives no chips";
}

// Runs the event loop in 5 ms slices until the condition holds, for at most 500 slices, or about
// 2.5 seconds. It returns quietly when time runs out, so the expectation after each call is what
// reports a failure.
void waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) testing_support::run(QCoro::sleepFor(std::chrono::milliseconds(5)));
}

// While the report is read again the picker is busy and asks nothing more; a reply for another item is refused.
TEST(ItemSelectorCases, BusyWhileReadingAndAnotherItemRefused) {
  CustomerAnalysisPageState page;
  std::vector<Json> asked;
  // Captured by reference in the loader below, so one loader can answer the first read correctly
  // and the second with a different item.
  bool wrongItem = false;
  CustomerAnalysisPageInputs in;
  in.reply = std::make_shared<const Json>(Json{{"selections", selections()}, {"reports", Json::array({itemReport("I2", "bolt")})}});
  in.reportId = u"I2"_qs;
  in.loadReport = std::make_shared<const ScriptedRead>(
      asked,
      [&](const Json& q) {
        return itemReport("I2", wrongItem ? "washer" : json::toStd(json::textOf(q, "item_key")).c_str());
      },
      std::chrono::milliseconds(20));
  // The 20 ms delay in the loader keeps the first read open while the test makes its further
  // picks. With an immediate answer the busy state could not be observed.
  page.setInputs(std::move(in));
  ItemReportState state;
  state.setPage(&page);
  state.setReportId(u"I2"_qs);
  std::vector<QString> snacks;
  QObject::connect(&page, &CustomerAnalysisPageState::snack, [&](const QString& t) { snacks.push_back(t); });
  state.chooseItem(u"nut"_qs);
  EXPECT_TRUE(state.loading());
  // Both picks would be valid when idle: Box is an unselected unit of bolt, and bolt is no longer
  // the item being asked for. They are dropped because a read is running, not because they are
  // inert.
  state.chooseUnit(u"Box"_qs);
  state.chooseItem(u"bolt"_qs);
  EXPECT_EQ(asked.size(), 1u) << "nothing more while reading";
  waitUntil([&] { return !state.loading(); });
  EXPECT_EQ(state.selectedKey(), u"nut"_qs);
  // From here the loader answers "washer" whatever is asked. The request for bolt completes, but
  // its reply fails the item check, so nut remains selected.
  wrongItem = true;
  state.chooseItem(u"bolt"_qs);
  waitUntil([&] { return !state.loading(); });
  EXPECT_EQ(state.selectedKey(), u"nut"_qs) << "the selection stays as it was";
  // Comparing the whole list also shows that the first, accepted read raised no message.
  EXPECT_EQ(snacks, std::vector<QString>{u"That item could not be read. Try again."_qs});
}

TEST(SalesMovementCases, ValuesEffectsAndTitles) {
  namespace sm = sales_movement;
  // Holds both prior_sales and previous_sales with different values, 1000 and 7, so that reading
  // the wrong metric is caught by the number alone.
  const Json metrics = Json::array({{{"key", "current_sales"}, {"value", "1200.50"}},
                                    {{"key", "prior_sales"}, {"value", 1000}},
                                    {{"key", "previous_sales"}, {"value", 7}}});
  const Json r{{"metrics", metrics}};
  EXPECT_EQ(sm::valueOf(r, "current_sales", "current_sales"), 1200.5) << "from the metric, numeric text read";
  EXPECT_EQ(sm::valueOf(r, "previous_sales", "prior_sales"), 1000) << "prior_sales, not previous_sales";
  // A field on the report itself wins over the metrics: 5 is returned although prior_sales says
  // 1000.
  EXPECT_EQ(sm::valueOf(Json{{"previous_sales", 5}, {"metrics", metrics}}, "previous_sales", "prior_sales"), 5);
  // Nothing carries this value in either place, so the result is empty. It must not become 0,
  // which would claim that Sales did not change.
  EXPECT_FALSE(sm::valueOf(r, "sales_change", "sales_change"));

  const auto steps = [](std::vector<double> values) {
    Json s = Json::array();
    for (double v : values) s.push_back({{"value", v}});
    return Json{{"bridge_steps", s}};
  };
  // A step counts as an effect when its size reaches 0.005, in either direction. 0.0049 and -0.004
  // both fall short, while in the next cases 0.005 or -0.005 alone is enough.
  EXPECT_FALSE(sm::effectsPresent(steps({0.0049, -0.004})));
  EXPECT_TRUE(sm::effectsPresent(steps({0.0049, 0.005})));
  EXPECT_TRUE(sm::effectsPresent(steps({-0.005})));
  EXPECT_FALSE(sm::effectsPresent(Json{{"metrics", Json::array({{{"key", "sales_change"}, {"value", 500}}})}}))
      << "a metric with another key never counts";
  EXPECT_TRUE(sm::effectsPresent(Json{{"metrics", Json::array({{{"key", "bill_level_change"}, {"value", -2}}})}}));
  EXPECT_FALSE(sm::effectsPresent(Json{{"bridge_steps", Json::array({{{"value", 0}}})},
                                       {"metrics", Json::array({{{"key", "quantity_effect"}, {"value", 500}}})}}))
      << "steps present decide";

  // The title takes its direction from movement_label regardless of letter case. Without a label
  // it uses the sign of sales_change, which may be numeric text such as "-3". With neither, it
  // stays neutral.
  EXPECT_EQ(sm::frameTitle(Json{{"movement_label", "Sales FELL"}}), u"Why did Sales fall?"_qs);
  EXPECT_EQ(sm::frameTitle(Json{{"sales_change", "-3"}}), u"Why did Sales fall?"_qs);
  EXPECT_EQ(sm::frameTitle(Json{{"movement_label", "Sales rose"}}), u"Why did Sales rise?"_qs);
  EXPECT_EQ(sm::frameTitle(Json::object()), u"Why did Sales change?"_qs);
  EXPECT_EQ(sm::totalText(std::nullopt, OnbUnit::lakh), u"—"_qs);
  EXPECT_TRUE(sm::totalText(-250000, OnbUnit::lakh).startsWith(u"-"_qs));

  // The point runs backwards, from 0.8 to 0.3. The bar must start at the smaller ratio, 0.3, and
  // be 0.8 - 0.3 = 0.5 wide, since a negative width could not be drawn. The cause's own value of 0
  // is separate from the point's 10.
  const Json cause{{"key", "q"}, {"value", 0}, {"chart", {{"zero_ratio", 0}, {"points", Json::array({{{"start_ratio", 0.8}, {"end_ratio", 0.3}, {"unit", "INR"}, {"value", 10}}})}}}};
  const QVariantMap v = sm::causeView(cause);
  const QVariantMap bar = v.value(u"bars"_qs).toList()[0].toMap();
  EXPECT_DOUBLE_EQ(bar.value(u"start"_qs).toDouble(), 0.3) << "start above end draws the reverse";
  EXPECT_DOUBLE_EQ(bar.value(u"width"_qs).toDouble(), 0.5);
  EXPECT_EQ(bar.value(u"amount"_qs), u"₹10.00"_qs);
  // A negative number stands for no zero line, because 0 itself would be a valid place on the
  // track.
  EXPECT_LT(v.value(u"zero"_qs).toDouble(), 0) << "a zero ratio of 0 draws no zero line";
  EXPECT_EQ(sm::causeValueText(cause), u"₹0.00"_qs) << "no plus at 0";
  EXPECT_EQ(sm::causeValueText(Json{{"value", 12}}), u"+₹12.00"_qs);
  EXPECT_EQ(sm::causeValueText(Json{{"value", -12}}), u"-₹12.00"_qs);
}

TEST(SalesMovementCases, PresentationsCausesAndExplanation) {
  SalesMovementReportState s;
  Json causes = Json::array();
  // Seven causes are two more than the first step of five, so there is something left to load and
  // one further step finishes the list.
  for (int i = 0; i < 7; ++i) causes.push_back({{"key", "c" + std::to_string(i)}, {"title", "Cause"}, {"drill_key", "movement_bills"}});
  // A goods row and current_sales are both present, so the checks that goods and totals are hidden
  // depend on the cause presentation and not on absent data.
  Json report{{"id", "I6"}, {"presentation_causes", causes}, {"rows", Json::array({{{"key", "g"}, {"display", {{"title", "Bolt"}}}}})},
              {"current_sales", 100}};
  s.setReport(report);
  EXPECT_TRUE(s.causes());
  EXPECT_EQ(s.causesModel()->rowCount(), 5);
  EXPECT_TRUE(s.moreCauses());
  EXPECT_FALSE(s.goodsShown()) << "goods wait for the explanation in the cause presentation";
  EXPECT_FALSE(s.lines().totalsShown);
  s.loadMoreCauses();
  EXPECT_EQ(s.causesModel()->rowCount(), 7);
  EXPECT_FALSE(s.moreCauses());
  s.toggleExplanation();
  EXPECT_TRUE(s.goodsShown());
  // Setting the same report again still counts as a new one: the cause list goes back to five,
  // while the explanation the reader opened is left open.
  s.setReport(report);
  EXPECT_EQ(s.causesModel()->rowCount(), 5) << "a new report map shows five again";
  EXPECT_TRUE(s.explanationOpen()) << "the explanation stays";
  std::vector<QString> drilled;
  QObject::connect(&s, &SalesMovementReportState::drillRequested, [&](const QString& k) { drilled.push_back(k); });
  // The list's key is the cause's key with a prefix, so sales-cause-c1 has to be traced back to
  // its cause. What is emitted is that cause's drill_key, not the row key.
  s.openCause(u"sales-cause-c1"_qs);
  EXPECT_EQ(drilled, std::vector<QString>{u"movement_bills"_qs});

  // An empty causes list is still the cause presentation, with the empty sentence.
  s.setReport(Json{{"presentation_causes", Json::array()}});
  EXPECT_TRUE(s.causes());
  EXPECT_FALSE(s.effectsShown());
  EXPECT_EQ(s.lines().empty, u"No separate Sales effects for these periods."_qs);
  // The bridge: one total present shows both, the other as "—"; neither present, none.
  s.setReport(Json{{"previous_sales", 80000}});
  EXPECT_TRUE(s.lines().totalsShown);
  EXPECT_EQ(s.lines().currentText, u"—"_qs);
  EXPECT_EQ(s.lines().currentLabel, u"This period"_qs);
  // An available report without either total hides the totals, instead of showing two dashes.
  s.setReport(Json{{"state", "available"}});
  EXPECT_FALSE(s.lines().totalsShown);
  s.setReport(Json{{"state", "unavailable"}, {"summary", "No sales."}});
  EXPECT_EQ(s.body(), SalesMovementReportState::Body::Unavailable);
  EXPECT_EQ(s.lines().unavailable, u"No sales."_qs);
}

TEST(CreditNoteCases, RatesTrackAndCard) {
  namespace cn = credit_notes;
  // The rate is passed by pointer so that an absent field can be told from a present one. Null
  // gives an empty text, not a dash.
  EXPECT_EQ(cn::rate(nullptr), QString());
  // A leading number is read without its commas and written back with two decimals, and what
  // follows the first slash is kept whole, so 10/Nos/day becomes ₹10.00/Nos/day. Text that does
  // not start with a number passes through unchanged.
  const std::vector<std::pair<Json, QString>> rates = {
      {Json("1,250/Nos"), u"₹1,250.00/Nos"_qs}, {Json(12.5), u"₹12.50"_qs}, {Json("12.5"), u"₹12.50"_qs},
      {Json("per box"), u"per box"_qs},       {Json(""), QString()},        {Json("10/Nos/day"), u"₹10.00/Nos/day"_qs}};
  for (const auto& [in, out] : rates) EXPECT_EQ(cn::rate(&in), out) << in.dump();

  // The first ratio is the value and the second is zero, both scaled by the width: 0.25 × 200 = 50
  // and 0.4 × 200 = 80. The value lies left of zero, so the bar runs from 50 to 80 and the zero
  // mark stands at 80.
  cn::TrackPaint t = cn::trackPaint(0.25, 0.4, 200, 18);
  ASSERT_TRUE(t.bar);
  EXPECT_DOUBLE_EQ(t.bar->left(), 50);
  EXPECT_DOUBLE_EQ(t.bar->right(), 80);
  EXPECT_EQ(t.zeroX, 80);
  t = cn::trackPaint(0.3, 0, 200, 18);
  EXPECT_FALSE(t.zeroX) << "zero at the edge: no mark";
  EXPECT_DOUBLE_EQ(t.bar->left(), 0);
  // A value equal to zero's place gives no bar at all, instead of one with no width.
  EXPECT_FALSE(cn::trackPaint(0.4, 0.4, 200, 18).bar);
  EXPECT_DOUBLE_EQ(cn::trackPaint(1.4, 0, 200, 18).bar->width(), 200) << "clamped";

  // The figures agree with each other: 1,200 of 34,722 is 3.456%, shown as 3.46%. The earlier
  // period has a rate of 2 but is marked unavailable, and the plot claims to be available while
  // lacking prior_ratio.
  Json report{{"credit_note_comparison",
               {{"current", {{"label", "Latest period"}, {"credit_note_rate_pct", 3.456}, {"credit_note_bills", 2},
                             {"credit_notes", 1200}, {"gross_sales", 34722}, {"date_range_label", "Apr 2024 – Mar 2025"}, {"days", 365}}},
                {"prior", {{"label", "Earlier period"}, {"credit_note_rate_pct", 2}, {"available", false}}},
                {"plot", {{"available", true}, {"zero_ratio", 0}, {"current_ratio", 0.8}}},
                {"rate_note", "Cannot plot."}}}};
  // The second argument turns the exact amounts line on; with false, further down, that line is
  // empty for the same report. The missing ratio blocks both lines, and the rate note is given in
  // their place.
  CreditNoteSwipeView v = cn::swipeView(report, true);
  EXPECT_FALSE(v.linesReady) << "prior_ratio missing";
  EXPECT_EQ(v.currentRate, u"3.46% of latest gross Sales credited"_qs);
  EXPECT_EQ(v.priorRate, QString()) << "prior unavailable";
  EXPECT_EQ(v.rateNote, u"Cannot plot."_qs);
  EXPECT_TRUE(v.openCurrent);
  EXPECT_FALSE(v.openPrior) << "no earlier credit notes";
  EXPECT_EQ(v.exactLine, u"₹1,200.00 of ₹34,722.00 · excluding GST"_qs);
  EXPECT_EQ(cn::swipeView(report, false).exactLine, QString());
  // Adding this one ratio is enough to make the lines ready, although the earlier period is still
  // marked unavailable. Readiness follows the plot's ratios, not that flag.
  report["credit_note_comparison"]["plot"]["prior_ratio"] = 0.5;
  v = cn::swipeView(report, true);
  EXPECT_TRUE(v.linesReady);
  const CreditNoteShareLine latest = v.currentLine;
  EXPECT_EQ(latest.word, u"Latest"_qs);
  EXPECT_EQ(latest.rateText, u"3.46%"_qs);
  EXPECT_EQ(latest.caption, u"Apr 2024 – Mar 2025 · 365 days"_qs);
  EXPECT_EQ(v.priorLine.word, u"Earlier"_qs);
  // Each line stands at its own period's place on the common scale.
  EXPECT_DOUBLE_EQ(latest.position, 0.8);
  EXPECT_DOUBLE_EQ(v.priorLine.position, 0.5);
}

TEST(CreditNoteCases, ExplanationAndSheet) {
  namespace cn = credit_notes;
  // Joins each explanation row into one "label=amount" text, so a check can cover the count of
  // rows, or a label together with its amount.
  const auto rowsOf = [](const Json& current) {
    QStringList labels;
    for (const QVariant& r : cn::explanationView(Json{{"current", current}}).rows)
      labels << r.toMap().value(u"label"_qs).toString() + u"="_qs + r.toMap().value(u"amount"_qs).toString();
    return labels;
  };
  EXPECT_EQ(rowsOf(Json{{"gross_sales", 100}, {"credit_notes", 10}, {"net_sales", 90}}).size(), 3);
  EXPECT_EQ(rowsOf(Json{{"rounding_difference", 0}}).size(), 3) << "a zero rounding has no line";
  // The same zero rounding does get a line when the period is unavailable. Its amount is then a
  // dash, because a zero from an unavailable period is not a known zero.
  EXPECT_TRUE(rowsOf(Json{{"rounding_difference", 0}, {"available", false}}).contains(u"Plus: rounding adjustment=—"_qs));
  EXPECT_TRUE(cn::explanationView(Json{{"current", {{"credit_notes", -1200}}}}).negative);

  // The same sentence sits in the report and in two metrics. sheetData keeps the report's copy and
  // sets the repeats to null, while the third metric's different text survives.
  const Json report{{"info", "Same words."},
                    {"metrics", Json::array({{{"info", "Same words."}}, {{"info", "Same words."}}, {{"info", "Other."}}})},
                    {"credit_note_comparison", {{"current", {{"period_label", "FY 2024-25"}, {"credit_notes_without_item_lines", -50}, {"recorded_discounts", "200"}}},
                                                {"prior", {{"period_label", "FY 2023-24"}, {"available", false}, {"recorded_discounts", 3}}}}}};
  const Json sheet = cn::sheetData(report);
  EXPECT_EQ(sheet["info"], "Same words.");
  EXPECT_TRUE(sheet["metrics"][0]["info"].is_null());
  EXPECT_TRUE(sheet["metrics"][1]["info"].is_null());
  EXPECT_EQ(sheet["metrics"][2]["info"], "Other.");
  ASSERT_EQ(sheet["field_info"].size(), 3u);
  // The discount arrives as the text "200" and is still formatted as money, and the negative
  // amount keeps its minus before the rupee sign.
  EXPECT_EQ(sheet["field_info"][0], "FY 2024-25: Credit Notes without item lines -₹50.00. Recorded invoice discounts ₹200.00.");
  // The earlier period records discounts of 3, yet shows a dash, because an unavailable period's
  // numbers are not quoted.
  EXPECT_EQ(sheet["field_info"][1], "FY 2023-24: Credit Notes without item lines —. Recorded invoice discounts —.");
  const QStringList texts = cn::sheetTexts(sheet);
  EXPECT_EQ(texts.count(u"Same words."_qs), 1) << "the sheet shows the text once";
  EXPECT_EQ(texts.last(), u"Recorded invoice discounts are already included in Sales; do not deduct again."_qs);
}

// The index goes into both the guid and the number, so a voucher can be found by either: 4 gives
// cn-4 and CN/4. The net is negative, as a credit lowers Sales, and there is one item line.
Json voucher(int i, const char* type = "Credit Note") {
  return Json{{"voucher_guid", "cn-" + std::to_string(i)}, {"voucher_type", type}, {"voucher_number", "CN/" + std::to_string(i)},
              {"ymd", "20240401"}, {"net_sales", -12500}, {"item_lines", Json::array({{{"item_name", "Steel pipe"}, {"quantity", 2}}})}};
}

TEST(CreditNoteCases, SearchText) {
  namespace cn = credit_notes;
  const QString text = cn::searchText(voucher(4));
  const QString other = cn::searchText(voucher(7, "Sales Return"));
  // The search is split at spaces, ignoring case and repeated spaces, and each piece must be found
  // somewhere in the text. "credit 9" fails on its second piece, and an empty search has no pieces
  // to fail, so it matches.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"credit 4", true}, {"CREDIT", true}, {"1 april", true}, {"12,500", true}, {"credit  4", true},
      {"steel", true},    {"credit 9", false}, {"", true}};
  for (const auto& [search, hit] : cases) EXPECT_EQ(cn::matches(text, cn::searchPieces(QString::fromUtf8(search))), hit) << search;
  // This voucher differs in type, and its number holds just CN/7. The miss shows that the word
  // "credit" comes from the voucher's own type and is not added to the search text.
  EXPECT_FALSE(cn::matches(other, cn::searchPieces(u"credit"_qs)));
  // With neither quantity nor rate there is a single sentence for both. Once a rate is recorded,
  // even an unreadable one like "abc", the quantity is reported separately and the rate is shown
  // as written.
  EXPECT_EQ(cn::itemLineView(Json{{"item_name", "x"}}, false).value(u"quantityLine"_qs),
            u"Value-only adjustment · quantity and rate not recorded"_qs);
  EXPECT_EQ(cn::itemLineView(Json{{"recorded_rate_text", "abc"}}, false).value(u"quantityLine"_qs),
            u"Quantity not recorded · Rate abc"_qs);
  EXPECT_EQ(cn::itemLineView(Json{{"voucher_number", "9"}, {"voucher_type", "Credit Note"}, {"ymd", "20240401"}}, true)
                .value(u"voucherLine"_qs), u"Credit Note 9 · 1 April 2024  →"_qs);
  // A positive net on a credit note adds to Sales, so it is marked as a reversal; the usual
  // negative net is not.
  EXPECT_TRUE(cn::voucherView(Json{{"net_sales", 500}}).value(u"reversal"_qs).toBool());
  EXPECT_FALSE(cn::voucherView(Json{{"net_sales", -500}}).value(u"reversal"_qs).toBool());
  EXPECT_EQ(cn::voucherView(voucher(1)).value(u"subtitle"_qs), u"1 April 2024 · 1 item line"_qs);
}

struct VoucherScreen {
  CreditNoteVoucherScreenState state;
  // Built from the shared selections, so by default it agrees with the reply below. Tests change
  // it before start, which copies it into the screen's inputs.
  Json request = [] {
    Json r = selections();
    r["report_id"] = "S6";
    r["drill_key"] = "credit_notes:current";
    return r;
  }();
  // Echoes the requested drill key and the same selections, which the screen compares with its
  // request before showing anything. Seventeen rows give three uneven steps: 5, then 10 more, then
  // the last 2.
  std::function<Json(const Json&)> reply = [](const Json& q) {
    Json rows = Json::array();
    for (int i = 0; i < 17; ++i) rows.push_back(voucher(i));
    return Json{{"report_id", "S6"}, {"drill_key", q["drill_key"]}, {"selections", selections()}, {"rows", rows}};
  };
  std::vector<Json> opened, drillAsked;
  int reads = 0;
  bool failOpen = false;
  void start() {
    CreditNoteVoucherScreenState::Inputs in;
    in.request = request;
    in.period = Json{{"period_label", "FY 2024-25"}, {"credit_notes", 4800}};
    // Calls reply through the fixture at read time, so a replacement made before start is the one
    // used.
    in.loadDrill = std::make_shared<const ScriptedRead>(drillAsked, [this](const Json& q) {
      ++reads;
      return reply(q);
    });
    // Each opening kept, taking a moment, refused while `failOpen`.
    struct Opening : CustomerAnalysisVoucherOpening {
      explicit Opening(VoucherScreen* t) : t(t) {}
      QCoro::Task<void> open(Json q) const override {
        t->opened.push_back(q);
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        // Thrown after the wait, so the failure reaches the awaiting code later, through the task,
        // and not at the moment open is called.
        if (t->failOpen) throw std::runtime_error("no");
      }
      VoucherScreen* t;
    };
    in.openVoucher = std::make_shared<const Opening>(this);
    state.start(std::move(in));
    QCoreApplication::processEvents();
  }
};

TEST(CreditNoteVoucherCases, EchoChecks) {
  // Each entry changes one thing in a reply that would otherwise be accepted, so a failed check
  // points to that field alone.
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> spoil = {
      {"the earlier period's key", [](Json& r) { r["drill_key"] = "credit_notes:comparison"; }},
      {"another report", [](Json& r) { r["report_id"] = "S1"; }},
      {"state error", [](Json& r) { r["state"] = "error"; }},
      {"history missing in the reply", [](Json& r) { r["selections"].erase("history_from_date"); }},
      {"another ledger", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }},
  };
  for (const auto& [what, f] : spoil) {
    SCOPED_TRACE(what);
    VoucherScreen s;
    // The base copy is taken before the assignment replaces s.reply, so the new function calls the
    // original and not itself. The structured binding f is copied into a capture of its own name.
    s.reply = [f = f, base = s.reply](const Json& q) {
      Json r = base(q);
      f(r);
      return r;
    };
    s.start();
    EXPECT_EQ(s.state.body(), CreditNoteVoucherScreenState::Body::Failed);
  }
  // Missing on both sides counts as equal.
  VoucherScreen both;
  both.request.erase("history_from_date");
  both.reply = [base = both.reply](const Json& q) {
    Json r = base(q);
    r["selections"].erase("history_from_date");
    return r;
  };
  both.start();
  EXPECT_EQ(both.state.body(), CreditNoteVoucherScreenState::Body::Shown);
}

TEST(CreditNoteVoucherCases, StepsSearchAndOneOpening) {
  VoucherScreen s;
  s.start();
  ASSERT_EQ(s.state.body(), CreditNoteVoucherScreenState::Body::Shown);
  EXPECT_EQ(s.state.vouchersModel()->rowCount(), 5);
  EXPECT_EQ(s.state.lines().vouchersMore, u"Load 10 more"_qs);
  EXPECT_EQ(s.state.lines().countLine, u"17 vouchers · Sales excluding GST"_qs);
  EXPECT_EQ(s.state.lines().exactLine, u"₹4,800.00 Credit Notes"_qs) << "no totals: the period's credit notes";
  s.state.loadMoreVouchers();
  EXPECT_EQ(s.state.vouchersModel()->rowCount(), 15);
  EXPECT_EQ(s.state.lines().vouchersMore, u"Load 2 more"_qs);
  s.state.loadMoreVouchers();
  EXPECT_EQ(s.state.vouchersModel()->rowCount(), 17);
  EXPECT_EQ(s.state.lines().vouchersMore, QString());
  // Eight vouchers match, CN/1 and CN/10 to CN/16, after all seventeen had been listed. Five rows
  // therefore show that the search also sets the list back to its first step.
  s.state.setSearch(u"cn/1"_qs);
  EXPECT_EQ(s.state.vouchersModel()->rowCount(), 5) << "a new search lists five again";
  s.state.setSearch(u"nothing like it"_qs);
  EXPECT_EQ(s.state.lines().vouchersEmpty, u"No Credit Notes match this search."_qs);
  EXPECT_EQ(s.state.lines().itemsEmpty, u"No recorded items match this search."_qs);
  // Clearing the search changes the wording even though these vouchers do carry item lines: the
  // sentence follows from whether a search is set.
  s.state.setSearch(QString());
  EXPECT_EQ(s.state.lines().itemsEmpty, u"No item lines recorded on these Credit Notes."_qs);

  // One voucher at a time; the request keeps its scope and names the voucher.
  QCoro::Task<void> first = s.state.open(voucher(3));
  s.state.openVoucher(u"cn-4"_qs);
  testing_support::run(std::move(first));
  ASSERT_EQ(s.opened.size(), 1u);
  EXPECT_EQ(s.opened[0]["voucher_guid"], "cn-3");
  EXPECT_EQ(s.opened[0]["history_to_date"], "20250331");
  std::vector<QString> snacks;
  QObject::connect(&s.state, &CreditNoteVoucherScreenState::snack, [&](const QString& t) { snacks.push_back(t); });
  // The exception must end inside open: it becomes one message, and the opening flag is cleared.
  // If the flag stayed set, later vouchers would be turned away.
  s.failOpen = true;
  testing_support::run(s.state.open(voucher(5)));
  EXPECT_EQ(snacks, std::vector<QString>{u"Voucher could not be opened. Please try again."_qs});
  EXPECT_FALSE(s.state.opening());
}

TEST(ConcentrationCases, PointsCaptionsAndRanking) {
  namespace ss = sales_share;
  // One decimal, with a plus for gains and none at 0. An unknown change is a dash, kept apart from
  // no change.
  EXPECT_EQ(ss::points(2.5), u"+2.5 points"_qs);
  EXPECT_EQ(ss::points(-1), u"-1.0 points"_qs);
  EXPECT_EQ(ss::points(0), u"0.0 points"_qs);
  EXPECT_EQ(ss::points(std::nullopt), u"—"_qs);
  Json report{{"share_view", {{"current_share_pct", 12.5}, {"current_label", "FY 2024-25"}, {"current_fill_ratio", 1.4},
                              {"current_composition_available", true}, {"prior_composition_available", false},
                              {"prior_share_note", "No company sales."}, {"share_change_pp", 2.5}}}};
  SalesShareView v = ss::salesView(report);
  EXPECT_EQ(v.hero, u"12.5%"_qs);
  EXPECT_EQ(v.heroCaption, u"of full company Sales in FY 2024-25"_qs);
  EXPECT_EQ(v.movement, u"Share movement: +2.5 points"_qs);
  const QVariantList tracks = v.tracks;
  EXPECT_DOUBLE_EQ(tracks[0].toMap().value(u"fill"_qs).toDouble(), 1.0) << "a fill above 1 fills the bar";
  EXPECT_FALSE(tracks[1].toMap().value(u"available"_qs).toBool());
  EXPECT_EQ(tracks[1].toMap().value(u"shareText"_qs), u"—"_qs);
  // Without the current share the headline is hidden altogether, not shown as 0%.
  report["share_view"].erase("current_share_pct");
  EXPECT_FALSE(ss::salesView(report).heroShown);

  const auto caption = [](Json side) {
    return ss::outstandingSide(Json{{"outstanding_view", {{"current", side}}}}, "current").caption;
  };
  // A balance of 0 is a known fact and gets its own sentence; no totals at all means unavailable.
  // A reason supplied with the data replaces that general sentence, and a positive share gives the
  // ordinary caption.
  EXPECT_EQ(caption(Json{{"totals", {{"selected_actual_balance", 0}}}}), u"This customer has no positive outstanding to concentrate."_qs);
  EXPECT_EQ(caption(Json::object()), u"Customer outstanding is unavailable for this date."_qs);
  EXPECT_EQ(caption(Json{{"reason", "Closed ledger."}}), u"Closed ledger."_qs);
  EXPECT_EQ(caption(Json{{"totals", {{"selected_positive_share", "4"}}}}), u"of total customer outstanding"_qs);

  Json customers = Json::array();
  for (int i = 0; i < 23; ++i)
    customers.push_back({{"customer", "C" + std::to_string(i)}, {"ledger_guid", "l" + std::to_string(i)},
                         {"net_sales", i == 22 ? -2000 : 10000 - i * 100}, {"share_pct", 4}});
  const Json ranking{{"customers", customers}, {"shares_available", false}};
  bool more = false;
  QVariantList rows = ss::rankedRows(ranking, u"l1"_qs, 5, &more);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(more);
  EXPECT_EQ(ss::moreCustomersText(5, 23), u"Show more customers (5 of 23)"_qs);
  EXPECT_EQ(ss::moreCustomersText(23, 23), QString());
  EXPECT_EQ(rows[1].toMap().value(u"detail"_qs), u"— · This customer"_qs) << "shares unavailable; the selected ledger";
  rows = ss::rankedRows(ranking, u"l1"_qs, 23);
  // The bar length uses the size of the amount without its sign: 2,000 / 10,000 = 0.2. The
  // negative flag carries the direction separately.
  EXPECT_DOUBLE_EQ(rows[22].toMap().value(u"fraction"_qs).toDouble(), 0.2) << "a fifth of the largest";
  EXPECT_TRUE(rows[22].toMap().value(u"negative"_qs).toBool());
}

TEST(ConcentrationCases, BasisChipsAndTheDefaultYear) {
  CustomerAnalysisPageState page;
  std::vector<Json> asked;
  Json s5{{"id", "S5"}, {"selections", selections()}, {"concentration_basis", "sales"},
          {"period_request", {{"grain", "year"}, {"current_key", "fy-2024"}, {"comparison_key", "fy-2023"}}},
          {"initial_period_request", {{"grain", "year"}, {"current_key", "fy-2024"}, {"comparison_key", "fy-2023"}}}};
  const auto inputs = [&](bool fromHub) {
    CustomerAnalysisPageInputs in;
    in.reply = std::make_shared<const Json>(Json{{"selections", selections()}, {"reports", Json::array({s5})}});
    in.reportId = u"S5"_qs;
    in.openedFromHub = fromHub;
    // Refused by the echo check: nothing stored.
    in.loadReport = std::make_shared<const ScriptedRead>(asked, [](const Json&) { return Json{{"id", "S5"}}; });
    return in;
  };
  {
    page.setInputs(inputs(true));
    // Lives in its own scope, so it is gone before the second half begins and cannot add requests
    // to the list being counted there.
    CustomerSalesShareReportState share;
    share.setPage(&page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.empty()) << "opened from the hub: never asked";
    share.chooseBasis(u"sales"_qs);
    EXPECT_TRUE(asked.empty()) << "the selected chip";
    share.chooseBasis(u"outstanding"_qs);
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["concentration_basis"], "outstanding");
    // Changing the basis keeps the period being viewed, so the reader does not jump to another
    // year.
    EXPECT_EQ(asked[0]["period_request"]["current_key"], "fy-2024");
    // One bill list is open at a time: another key takes over, and the same key again closes it.
    share.toggleBills(u"current"_qs);
    EXPECT_EQ(share.openBills(), u"current"_qs);
    share.toggleBills(u"company_current"_qs);
    EXPECT_EQ(share.openBills(), u"company_current"_qs);
    share.toggleBills(u"company_current"_qs);
    EXPECT_EQ(share.openBills(), QString());
  }
  asked.clear();
  page.setInputs(inputs(false));
  CustomerSalesShareReportState share;
  share.setPage(&page);
  // Busy is set as soon as the page is attached, before the request goes out, so the first frame
  // already shows the indicator and not figures about to be replaced.
  EXPECT_TRUE(share.busy()) << "the default year shows the indicator at once";
  EXPECT_TRUE(asked.empty()) << "asked after the frame";
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["period_request"], s5["initial_period_request"]);
  // A further pass gives a repeated request the chance to appear. The refused reply left the
  // report as it was, so asking again whenever the report looks unchanged would loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(asked.size(), 1u) << "once";
}

}  // namespace item_reports_test
