// The home boxes: the archetype table, each services figure from its reply, the box values and the four
// boxes of each archetype, what a load's replies make of them (a broken stock value stops the list), the
// memoised cash-and-bank period read, and the requests of the reads and of the program's own loaders.
#include "core/errors.h"
#include "core/latch.h"
#include "kits/qb/final_question_api.h"
#include "screens/mobile/dashboard_home_boxes.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>

namespace dashboard_home_boxes_test {

using namespace Qt::StringLiterals;
using namespace dashboard_home_boxes;
using testing_support::run;

// Wraps figures in a reply whose state is available, the state under which netProfitFigure reads
// net_profit. The argument is plain Json rather than an object, so a case can also pass an array
// and test malformed figures.
Json profitWith(Json figures) { return Json{{"state", "available"}, {"figures", std::move(figures)}}; }

// With no recorded type, the expected values fix the order of choice. Direct expenses beside stock
// give making; stock or purchases without direct expenses give goods; indirect expenses alone give
// services. When nothing counts, the answer falls back to goods. A figure counts by its size, not
// its sign: stock of -5000 still makes goods. The cut lies just above 0.01, since purchases of
// 0.02 count while 0.01 and -0.01 do not.
TEST(HomeArchetype, TheBooksDecideWhenNoTypeIsRecorded) {
  const struct {
    const char* what;
    // An empty optional stands for a profit read that gave no answer, which must end as goods and
    // not as an error.
    std::optional<Json> profit;
    CompanyArchetype expected;
  } cases[] = {
      {"stock and direct expenses", profitWith({{"closing_stock", 1500}, {"direct_expenses", "300"}}),
       CompanyArchetype::making},
      {"only indirect expenses",
       profitWith({{"closing_stock", 0}, {"purchases", 0}, {"direct_expenses", 0}, {"indirect_expenses", "12000"}}),
       CompanyArchetype::services},
      {"negative stock counts", profitWith({{"closing_stock", -5000}, {"indirect_expenses", 800}}),
       CompanyArchetype::goods},
      {"negative stock with direct expenses", profitWith({{"closing_stock", "-5000"}, {"direct_expenses", 10}}),
       CompanyArchetype::making},
      {"only purchases", profitWith({{"purchases", 0.02}, {"indirect_expenses", 900}}), CompanyArchetype::goods},
      {"every figure at most 0.01",
       profitWith(
           {{"closing_stock", 0.01}, {"purchases", -0.01}, {"direct_expenses", 0.005}, {"indirect_expenses", "0.01"}}),
       CompanyArchetype::goods},
      {"figures that are no numbers", profitWith({{"closing_stock", "lots"}, {"indirect_expenses", "1e3"}}),
       CompanyArchetype::services},
      {"figures not a map", profitWith(Json::array({1500})), CompanyArchetype::goods},
      {"no profit answer", std::nullopt, CompanyArchetype::goods},
  };
  for (const auto& c : cases) {
    int profitReads = 0;
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame.
    // Both closures here are temporaries that last to the end of this statement, and run finishes
    // the task inside it, so profitReads and c can still be reached.
    const CompanyArchetype got = run(resolveArchetype(
        [&]() -> QCoro::Task<std::optional<Json>> {
          ++profitReads;
          co_return c.profit;
        },
        []() -> QCoro::Task<std::optional<CompanyType>> { co_return std::nullopt; }));
    EXPECT_EQ(got, c.expected) << c.what;
    // Exactly one read is expected even where the answer is missing or malformed: a poor answer
    // must not cause a second request.
    EXPECT_EQ(profitReads, 1) << c.what;
  }
}

// The profit answer offered here would give making by the books, as it has stock of 1500 and
// direct expenses of 300. The trading and services cases can therefore pass only if the recorded
// type decides.
TEST(HomeArchetype, ARecordedTypeWinsWithoutReadingProfit) {
  const std::pair<CompanyType, CompanyArchetype> cases[] = {{CompanyType::trading, CompanyArchetype::goods},
                                                            {CompanyType::manufacturing, CompanyArchetype::making},
                                                            {CompanyType::services, CompanyArchetype::services}};
  for (const auto& [type, expected] : cases) {
    int profitReads = 0;
    const CompanyArchetype got = run(resolveArchetype(
        [&]() -> QCoro::Task<std::optional<Json>> {
          ++profitReads;
          co_return profitWith({{"closing_stock", 1500}, {"direct_expenses", 300}});
        },
        [type]() -> QCoro::Task<std::optional<CompanyType>> { co_return type; }));
    EXPECT_EQ(got, expected);
    // Zero reads shows that the type is looked up first and that a recorded type spares the profit
    // request altogether.
    EXPECT_EQ(profitReads, 0);
  }
}

// The unit follows the size without its sign: -3200 / 1000 gives -3.2 K, -250000 / 100000 gives
// -2.50 L and 12345678 / 10000000 gives 1.23 Cr. Below a thousand there is no unit; 999 stays
// whole while 0.3 is written 0.30. A failed figure has the same text as a true zero, so a caller
// must look at the failed mark to tell them apart.
TEST(HomeBoxValue, WritesTheCompactAmountWithItsSignOrNA) {
  const struct {
    HomeBoxFigure figure;
    QString value, unit;
  } cases[] = {
      {HomeBoxFigure::unavailableFigure(), u"NA"_s, u""_s},
      {HomeBoxFigure::of(-250000), u"-2.50"_s, u"L"_s},
      {HomeBoxFigure::of(999), u"999"_s, u""_s},
      {HomeBoxFigure::of(0.3), u"0.30"_s, u""_s},
      {HomeBoxFigure::of(12345678), u"1.23"_s, u"Cr"_s},
      {HomeBoxFigure::of(-3200), u"-3.2"_s, u"K"_s},
      {HomeBoxFigure::of(0), u"0"_s, u""_s},
      {HomeBoxFigure::failedFigure(), u"0"_s, u""_s},
  };
  for (const auto& c : cases) {
    const auto [value, unit] = boxValue(c.figure);
    EXPECT_EQ(value, c.value) << c.value.toStdString();
    EXPECT_EQ(unit, c.unit) << c.value.toStdString();
  }
}

// Each reader takes the reply and a flag saying whether the read failed. Amounts may be numbers or
// numeric strings. A figure ends in one of three ways: a value, unavailable when the reply cannot
// supply it, or failed when the read itself broke.
TEST(HomeServicesFigures, EachReadsItsOwnReplyField) {
  const Json revenue{{"state", "available"}, {"hero", {{"amount", "1200.50"}}}};
  EXPECT_EQ(revenueFigure(&revenue, false), HomeBoxFigure::of(1200.5));
  // A quiet period is a real zero, not a missing value, so it must not turn into NA.
  const Json quiet{{"state", "no_activity"}, {"hero", {{"amount", 0}}}};
  EXPECT_EQ(revenueFigure(&quiet, false), HomeBoxFigure::of(0));
  // The state is judged before the amount: the 5 is readable but must not be shown under a state
  // that asks for a comparison.
  const Json needsMore{{"state", "needs_comparison"}, {"hero", {{"amount", "5"}}}};
  EXPECT_EQ(revenueFigure(&needsMore, false), HomeBoxFigure::unavailableFigure());
  const Json noAmount{{"state", "available"}, {"hero", {{"amount", "n/a"}}}};
  EXPECT_EQ(revenueFigure(&noAmount, false), HomeBoxFigure::unavailableFigure());
  // The failed flag outranks the reply: even this usable revenue of 1200.50 is ignored once the
  // read is marked as failed.
  EXPECT_EQ(revenueFigure(&revenue, true), HomeBoxFigure::failedFigure());

  const Json profit = profitWith({{"net_profit", "-4500.25"}});
  EXPECT_EQ(netProfitFigure(&profit, false), HomeBoxFigure::of(-4500.25));
  // Has a readable net_profit of 10 under an unavailable state, so the figure must be refused
  // because of the state alone.
  const Json partial{{"state", "unavailable"}, {"figures", {{"net_profit", 10}}}};
  EXPECT_EQ(netProfitFigure(&partial, false), HomeBoxFigure::unavailableFigure());
  // No reply and no failure means unavailable, which is kept apart from failed.
  EXPECT_EQ(netProfitFigure(nullptr, false), HomeBoxFigure::unavailableFigure());
  EXPECT_EQ(netProfitFigure(&profit, true), HomeBoxFigure::failedFigure());
}

// ---- the box list ---------------------------------------------------------------------------------------

const QDate kFrom(2025, 4, 1), kTo(2025, 6, 30), kStockDay(2025, 6, 20);

// Inputs that mix a plain value, a missing one and a negative one, so one list shows several kinds
// of box. The three services figures are set to failed on purpose: if a goods list picked one up,
// its value would come out as 0 and the comparison would show it.
HomeBoxInputs goodsInputs() {
  HomeBoxInputs in;
  in.archetype = CompanyArchetype::goods;
  in.sales = HomeBoxFigure::of(125000);
  in.purchase = HomeBoxFigure::unavailableFigure();
  in.stock = HomeBoxFigure::of(999);
  in.receivables = HomeBoxFigure::of(-250000);
  in.receivablesAsOn = kTo;
  in.stockAsOn = kStockDay;
  in.stockInfo = u"Valued at cost"_s;
  in.revenue = in.operatingCost = in.profit = HomeBoxFigure::failedFigure();
  return in;
}

// Goods and making differ as archetypes but must give the same four boxes in the same order, so
// one table of expectations serves both.
TEST(HomeBoxList, GoodsAndMakingShowSalesPurchaseStockAndReceivables) {
  for (const CompanyArchetype a : {CompanyArchetype::goods, CompanyArchetype::making}) {
    HomeBoxInputs in = goodsInputs();
    in.archetype = a;
    const std::vector<DashboardMetricData> boxes = boxesFor(in, false);
    // An assertion rather than an expectation, because the loop and the checks after it index the
    // boxes up to 3 and must not run on a shorter list.
    ASSERT_EQ(boxes.size(), 4u);
    const struct {
      QString id, title, value, unit;
      std::optional<ReportMetric> target;
      // Only stock and receivables are balances on a day, so only they have a date. Their dates
      // differ: stock uses its own day, 20 June, while receivables use the end of the window, 30
      // June.
      std::optional<QDate> asOn;
      quint32 tint;
    } expected[] = {
        {u"net_sales"_s, u"Sales"_s, u"1.25"_s, u"L"_s, ReportMetric::sales, std::nullopt, 0xFFEBF5FF},
        {u"net_purchase"_s, u"Net Purchase"_s, u"NA"_s, u""_s, ReportMetric::purchase, std::nullopt, 0xFFFFFBEB},
        {u"closing_stock"_s, u"Closing Stock"_s, u"999"_s, u""_s, ReportMetric::stock, kStockDay, 0xFFFEF2F2},
        {u"receivables"_s, u"Receivables"_s, u"-2.50"_s, u"L"_s, ReportMetric::receivable, kTo, 0xFFECFDF5},
    };
    for (std::size_t i = 0; i < 4; ++i) {
      const DashboardMetricData& b = boxes[i];
      EXPECT_EQ(b.id, expected[i].id);
      EXPECT_EQ(b.title, expected[i].title);
      EXPECT_EQ(b.value, expected[i].value) << b.id.toStdString();
      EXPECT_EQ(b.unit, expected[i].unit) << b.id.toStdString();
      EXPECT_EQ(b.target, expected[i].target) << b.id.toStdString();
      EXPECT_EQ(b.asOnDate, expected[i].asOn) << b.id.toStdString();
      EXPECT_EQ(b.color, expected[i].tint) << b.id.toStdString();
      // Stops the test before meta is dereferenced on the next line. The meta must have the id of
      // its box, which catches a definition attached to the wrong figure.
      ASSERT_TRUE(b.meta) << b.id.toStdString();
      EXPECT_EQ(b.meta->id, b.id);
      EXPECT_TRUE(b.icon.startsWith(u"<svg"_s) && b.icon.endsWith(u"</svg>"_s));
    }
    EXPECT_TRUE(boxes[1].unavailable);
    // The info text given with the stock input lands on the stock box alone; the sales box has
    // none.
    EXPECT_EQ(boxes[2].info, u"Valued at cost"_s);
    EXPECT_EQ(boxes[0].info, std::nullopt);
  }
  // Dark tints, and the QML form of a box.
  const std::vector<DashboardMetricData> dark = boxesFor(goodsInputs(), true);
  // The dark flag changes the tint: sales goes from 0xFFEBF5FF to 0xFF1E3A5F. The leading FF is
  // full opacity in both.
  EXPECT_EQ(dark[0].color, 0xFF1E3A5Fu);
  EXPECT_EQ(dark[2].color, 0xFF4D1F1Fu);
  const QVariantMap stock = dark[2].toMap();
  // The map form turns typed fields into text: the date as yyyyMMdd and the enums by name. A
  // change to these spellings would reach the QML that reads them.
  EXPECT_EQ(stock.value(u"asOnDate"_s).toString(), u"20250620"_s);
  EXPECT_EQ(stock.value(u"target"_s).toString(), u"stock"_s);
  EXPECT_EQ(stock.value(u"meta"_s).toMap().value(u"timeBasis"_s).toString(), u"asOn"_s);
}

// The sales box shows that failed and unavailable are separate marks: the text is 0 and only the
// failed flag is set.
TEST(HomeBoxList, AFailedFigureShowsZeroWithItsMarkAndTheOwnPurchaseMetaWins) {
  HomeBoxInputs in = goodsInputs();
  in.sales = HomeBoxFigure::failedFigure();
  // A reply with a gap still fills its box. Its two warnings sit in different places,
  // coverage_caveat and the reason inside unresolved, and must come out as one list in that order.
  const Json purchase{{"state", "available_with_gap"},
                      {"hero", {{"value", "48000"}}},
                      {"basis", "Purchase Accounts, before GST"},
                      {"info", "Bought this period."},
                      {"coverage_caveat", "Books end on 20250615."},
                      {"unresolved", {{"reason", "Two postings could not be placed."}}}};
  // The figure and the meta are separate inputs, so a test or a caller has to set both. Here 48000
  // / 1000 is shown as 48.0 K.
  in.purchase = HomeBoxFigure::of(48000);
  in.purchaseMeta = purchaseMeta(&purchase);
  const std::vector<DashboardMetricData> boxes = boxesFor(in, false);
  EXPECT_TRUE(boxes[0].failed);
  EXPECT_FALSE(boxes[0].unavailable);
  EXPECT_EQ(boxes[0].value, u"0"_s);
  ASSERT_TRUE(boxes[1].meta);
  EXPECT_EQ(boxes[1].meta->info, u"Bought this period."_s);
  EXPECT_EQ(boxes[1].meta->basis, u"Purchase Accounts, before GST"_s);
  EXPECT_EQ(boxes[1].meta->caveats, (QStringList{u"Books end on 20250615."_s, u"Two postings could not be placed."_s}));
  EXPECT_EQ(boxes[1].meta->gstBasis, GstBasis::excludes);
  EXPECT_EQ(boxes[1].value, u"48.0"_s);
  EXPECT_EQ(boxes[1].unit, u"K"_s);
  // A reply that cannot fill its box gives no meta of its own.
  const Json unusable{{"state", "needs_unit"}, {"hero", {{"value", 1}}}, {"basis", "b"}, {"info", "i"}};
  EXPECT_EQ(purchaseMeta(&unusable), std::nullopt);
}

// Builds a question together with its answer. The question names the answer's fields rather than
// fixing them: answer_state_field points to data_state, and the hero's value_field points to
// total_booked_value. An answer passed in must use those keys, or the parsed result will find
// neither its state nor its total.
Json expensesReply(Json basisLine, Json answer) {
  return Json{{"question",
               {{"id", "expenses.money_went"},
                {"family", "expenses"},
                {"wording", "w"},
                {"basis_line", std::move(basisLine)},
                {"answer_state_field", "data_state"},
                {"states", {{"unavailable", "Nothing yet."}, {"zero", "No expenses."}, {"ready", "Ready."}}},
                {"caveats", Json::array()},
                {"list", {{"row_fields", {"name"}}, {"initial_rows", 5}, {"row_choices", Json::array()}}},
                {"hero",
                 {{"value_field", "total_booked_value"},
                  {"metadata_templates", Json::array()},
                  {"exact_value_metadata", false}}},
                {"search", {{"returned_rows_search", false}, {"all_master_items_search", false}}}}},
              {"answer", std::move(answer)}};
}

// Settled reads for a services company. The sales, purchase and stock reads are failures, so a
// services list that used one of them would show a failed box. The expenses answer belongs to
// co-1, and its total counts only when the inputs are built for that same company.
HomeBoxReplies servicesReplies(Json basisLine) {
  HomeBoxReplies r;
  r.sales = SettledRead<Json>::failure();
  r.purchase = SettledRead<Json>::failure();
  r.stock = SettledRead<Json>::failure();
  r.receivables = SettledRead<double>::of(-250000);
  r.revenue = SettledRead<Json>::of(Json{{"state", "available"}, {"hero", {{"amount", "880000"}}}});
  // The expenses go through the real reply parser, so the total of 12000 reaches the box the way a
  // server answer would. The row list is empty because the box needs only the total.
  r.expenses = SettledRead<FinalQuestionAnswer>::of(FinalQuestionAnswer::fromReply(expensesReply(
      std::move(basisLine),
      Json{
          {"company_guid", "co-1"}, {"data_state", "ready"}, {"total_booked_value", 12000}, {"rows", Json::array()}})));
  r.profit = SettledRead<Json>::of(profitWith({{"net_profit", "0.3"}}));
  return r;
}

// Runs the whole path from settled replies through inputsFrom to boxesFor. The amounts arrive in
// mixed forms, the strings 880000 and 0.3 and the number 12000, and are written as 8.80L, 0.30 and
// 12.0K.
TEST(HomeBoxList, AServicesCompanyShowsRevenueOperatingCostNetProfitAndReceivables) {
  const HomeBoxInputs in =
      inputsFrom(CompanyArchetype::services, servicesReplies("Every expense booked."), u"co-1"_s, kTo, kStockDay);
  const std::vector<DashboardMetricData> boxes = boxesFor(in, false);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].id, u"revenue"_s);
  EXPECT_EQ(boxes[0].value + boxes[0].unit, u"8.80L"_s);
  EXPECT_EQ(boxes[0].target, ReportMetric::sales);
  EXPECT_EQ(boxes[1].id, u"operating_cost"_s);
  EXPECT_EQ(boxes[1].value + boxes[1].unit, u"12.0K"_s);
  EXPECT_EQ(boxes[1].target, ReportMetric::purchase);
  ASSERT_TRUE(boxes[1].meta);
  // The question's one basis line serves as both the info and the basis of the operating cost box,
  // replacing the texts of the metric table.
  EXPECT_EQ(boxes[1].meta->info, u"Every expense booked."_s);
  EXPECT_EQ(boxes[1].meta->basis, u"Every expense booked."_s);
  EXPECT_EQ(boxes[1].meta->gstBasis, GstBasis::notApplicable);
  EXPECT_EQ(boxes[2].id, u"net_profit"_s);
  EXPECT_EQ(boxes[2].value, u"0.30"_s);
  EXPECT_EQ(boxes[2].target, std::nullopt) << "the net-profit box opens nothing";
  // A box without a target must read as empty text in the map form, so that QML does not take it
  // for a report to open.
  EXPECT_EQ(boxes[2].toMap().value(u"target"_s).toString(), QString());
  EXPECT_EQ(boxes[3].id, u"receivables"_s);
  EXPECT_EQ(boxes[3].value + boxes[3].unit, u"-2.50L"_s);
  EXPECT_EQ(boxes[3].asOnDate, kTo);
  // The goods reads failed but are not shown.
  for (const DashboardMetricData& b : boxes) EXPECT_FALSE(b.failed) << b.id.toStdString();
}

// An empty basis line says nothing about the figure, so the box must fall back to the shared
// metric table instead of showing a blank explanation.
TEST(HomeBoxList, AnEmptyBasisLineTakesTheTablesMetaAndAnotherCompanysTotalIsUnavailable) {
  HomeBoxReplies r = servicesReplies("");
  const std::vector<DashboardMetricData> boxes =
      boxesFor(inputsFrom(CompanyArchetype::services, r, u"co-1"_s, kTo, kStockDay), false);
  ASSERT_TRUE(boxes[1].meta);
  const std::optional<MetricMeta> table = metricMetaById(u"operating_cost"_s);
  ASSERT_TRUE(table);
  EXPECT_EQ(boxes[1].meta->info, table->info);
  EXPECT_EQ(boxes[1].title, table->label);
  // The same answer read for another company has no complete total.
  const HomeBoxInputs other = inputsFrom(CompanyArchetype::services, r, u"co-2"_s, kTo, kStockDay);
  EXPECT_EQ(other.operatingCost, HomeBoxFigure::unavailableFigure());
  // Failed services reads are failed boxes.
  r.revenue = SettledRead<Json>::failure();
  r.expenses = SettledRead<FinalQuestionAnswer>::failure();
  r.profit = SettledRead<Json>::failure();
  const HomeBoxInputs failed = inputsFrom(CompanyArchetype::services, r, u"co-1"_s, kTo, kStockDay);
  EXPECT_EQ(failed.revenue, HomeBoxFigure::failedFigure());
  EXPECT_EQ(failed.operatingCost, HomeBoxFigure::failedFigure());
  // A failed read leaves no meta either, so no text from an answer can stand beside the failed
  // mark.
  EXPECT_EQ(failed.operatingCostMeta, std::nullopt);
  EXPECT_EQ(failed.profit, HomeBoxFigure::failedFigure());
}

// Takes the exact part as loose Json, so that a test can pass an object, an object with a null
// value, or a bare string.
Json stockReply(Json exact, bool available = true) {
  return Json{{"value_available", available}, {"exact_decimal", std::move(exact)}, {"information", "At cost."}};
}

// The goods reads treat trouble in two ways. A read that failed marks its own box and the others
// go on, but a stock reply that claims a value and gives a malformed one throws out of inputsFrom,
// so no list is built at all.
TEST(HomeBoxList, TheGoodsReadsBecomeFiguresAndABrokenStockValueStopsTheList) {
  HomeBoxReplies r;
  r.sales = SettledRead<Json>::of(Json{{"summary", {{"net_sales", "125000.5"}}}});
  r.purchase = SettledRead<Json>::failure();
  r.stock = SettledRead<Json>::of(stockReply(Json{{"value", "-5000.00"}}));
  r.receivables = SettledRead<double>::failure();
  const HomeBoxInputs in = inputsFrom(CompanyArchetype::making, r, u"co-1"_s, kTo, kStockDay);
  EXPECT_EQ(in.sales, HomeBoxFigure::of(125000.5));
  EXPECT_EQ(in.purchase, HomeBoxFigure::failedFigure());
  EXPECT_EQ(in.purchaseMeta, std::nullopt);
  // Stock keeps its sign through the exact decimal text: -5000.00 becomes -5000 and is not clamped
  // to zero.
  EXPECT_EQ(in.stock, HomeBoxFigure::of(-5000));
  EXPECT_EQ(in.stockInfo, u"At cost."_s);
  EXPECT_EQ(in.receivables, HomeBoxFigure::failedFigure());
  // The revenue read was not set in these replies, and its input still comes out as failed rather
  // than as a zero that looks real.
  EXPECT_EQ(in.revenue, HomeBoxFigure::failedFigure());
  EXPECT_EQ(in.stockAsOn, kStockDay);
  EXPECT_EQ(in.receivablesAsOn, kTo);

  // A usable purchase answer brings its own definition to the box.
  r.purchase = SettledRead<Json>::of(Json{
      {"state", "no_activity"}, {"hero", {{"value", 0}}}, {"basis", "Purchase Accounts"}, {"info", "None bought."}});
  // The purchase reply reports no activity, which gives a true zero with a meta of its own, unlike
  // the failed read above, which gave neither a value nor a meta.
  const HomeBoxInputs bought = inputsFrom(CompanyArchetype::goods, r, u"co-1"_s, kTo, kStockDay);
  EXPECT_EQ(bought.purchase, HomeBoxFigure::of(0));
  ASSERT_TRUE(bought.purchaseMeta);
  EXPECT_EQ(bought.purchaseMeta->info, u"None bought."_s);
  EXPECT_EQ(boxesFor(bought, false)[1].meta->basis, u"Purchase Accounts"_s);

  // With value_available false the null value is not an error; the box is simply unavailable. The
  // flag has to be looked at before the value is parsed.
  r.stock = SettledRead<Json>::of(stockReply(Json{{"value", nullptr}}, false));
  EXPECT_EQ(inputsFrom(CompanyArchetype::goods, r, u"co-1"_s, kTo, kStockDay).stock,
            HomeBoxFigure::unavailableFigure());
  // Two ways to break an available value: the exact part is a bare string instead of an object,
  // which raises HomeBoxTypeError, or the object is right but its text is no number, which raises
  // FormatError. Even the readable string 5000 is refused for its shape.
  r.stock = SettledRead<Json>::of(stockReply("5000"));
  EXPECT_THROW(inputsFrom(CompanyArchetype::goods, r, u"co-1"_s, kTo, kStockDay), HomeBoxTypeError);
  r.stock = SettledRead<Json>::of(stockReply(Json{{"value", "five"}}));
  EXPECT_THROW(inputsFrom(CompanyArchetype::goods, r, u"co-1"_s, kTo, kStockDay), FormatError);
}

// ---- the cash-and-bank period memo ----------------------------------------------------------------------

// Each period read waits for its own gate and then answers, or fails when told to.
class GatedCashLoaders : public DashboardHomeLoaders {
 public:
  // The call number and the failure flag are taken before the wait, so they belong to the order of
  // the calls and not to the order in which the gates open. A QCoro task starts running as soon as
  // it is called, so calls has already risen when the caller gets the task back.
  QCoro::Task<Json> loadCashPeriod(QString guid, QDate from, QDate to) const override {
    const int call = ++calls;
    const bool fail = !failures.empty() && failures.front();
    // Each call uses up one entry from the front. An empty queue means success, so a test lists
    // only the calls it wants to steer.
    if (!failures.empty()) failures.pop_front();
    // Thrown before a gate exists, so the task is already finished with an error when it is
    // returned. The call has been counted by then and uses up a number.
    if (failAtOnce) throw FormatError(u"Cash and bank summary changed scope."_s);
    auto gate = std::make_shared<Latch>();
    // The gate has to be stored before the wait, otherwise openAll could not reach it and the read
    // would stay pending.
    gates.push_back(gate);
    co_await waitFor(gate);
    if (fail) throw TransportError(TransportError::Kind::Other, u"No connection."_s);
    // Echoes the request and its call number, so a test can tell which read an answer came from
    // and whether it was shared.
    co_return Json{{"call", call},
                   {"company", json::toStd(guid)},
                   {"from", json::toStd(from.toString(u"yyyyMMdd"_s))},
                   {"to", json::toStd(to.toString(u"yyyyMMdd"_s))}};
  }
  // Fires the gates in call order. Gates are not removed, so a later openAll also fires those
  // opened earlier; a read started afterwards has a new gate and needs another openAll.
  void openAll() const {
    for (auto& g : gates) g->fire();
  }

  // The loader methods are const, so the counters and gates they change have to be mutable.
  mutable int calls = 0;
  mutable std::deque<bool> failures;
  mutable bool failAtOnce = false;
  mutable std::vector<std::shared_ptr<Latch>> gates;
};

// GoogleTest builds a new fixture for each test, so the memo starts empty and call numbers begin
// at 1. The start of the window stays fixed, while the generation, the end date and the company
// can be varied to change the key.
class HomeCashPeriod : public ::testing::Test {
 protected:
  QCoro::Task<Json> ask(int generation, QDate to = kTo, QString guid = u"co-1"_s) {
    return memo.read(loaders, guid, kFrom, to, generation);
  }
  std::shared_ptr<GatedCashLoaders> loaders = std::make_shared<GatedCashLoaders>();
  HomeCashPeriodMemo memo;
};

TEST_F(HomeCashPeriod, AsksInOneGenerationShareOneReadPendingOrDone) {
  auto first = ask(1);
  auto second = ask(1);
  EXPECT_EQ(loaders->calls, 1) << "the second ask waits for the pending read";
  loaders->openAll();
  const Json a = run(std::move(first));
  EXPECT_EQ(run(std::move(second)), a);
  // No gate is opened between this ask and its run, so it can finish only from the kept answer.
  EXPECT_EQ(run(ask(1)), a) << "a finished read is reused";
  EXPECT_EQ(loaders->calls, 1);
  EXPECT_EQ(a["to"], "20250630");
  // A new refresh generation, window or company reads again.
  auto pulled = ask(2);
  auto shorter = ask(2, QDate(2025, 6, 29));
  auto other = ask(2, QDate(2025, 6, 29), u"co-2"_s);
  loaders->openAll();
  EXPECT_EQ(run(std::move(pulled))["call"], 2);
  EXPECT_EQ(run(std::move(shorter))["call"], 3);
  EXPECT_EQ(run(std::move(other))["company"], "co-2");
  // One read from generation 1 and three from generation 2; the two shared asks of the first key
  // are not counted.
  EXPECT_EQ(memo.started(), 4);
}

// Both waiters share one read, so one queued failure must reach both of them. Keeping the failure
// would leave the key broken until the next refresh, so the entry has to go and the next ask must
// call the loader again.
TEST_F(HomeCashPeriod, AFailureReachesEveryWaiterAndIsNotKept) {
  loaders->failures = {true};
  auto first = ask(1);
  auto second = ask(1);
  loaders->openAll();
  EXPECT_THROW(run(std::move(first)), TransportError);
  EXPECT_THROW(run(std::move(second)), TransportError);
  auto again = ask(1);
  loaders->openAll();
  EXPECT_EQ(run(std::move(again))["call"], 2) << "the same key asks again after a failure";
  // The retry, unlike the failure, is kept: the same answer comes back without another gate.
  EXPECT_EQ(run(ask(1))["call"], 2);
  // A read that fails before it waits is not kept either.
  loaders->failAtOnce = true;
  // This error happens while the read is being started. If the memo stored the task without
  // noticing that it had already failed, the next ask for generation 3 would get the old error.
  EXPECT_THROW(run(ask(3)), FormatError);
  loaders->failAtOnce = false;
  auto retried = ask(3);
  loaders->openAll();
  // The failed start was call 3, so a real retry answers as call 4.
  EXPECT_EQ(run(std::move(retried))["call"], 4);
}

// The older read is called first and takes the true flag; the newer one succeeds. When the older
// failure settles, the memo already holds generation 2, so the clean-up may remove only the entry
// of the read that failed. Clearing whatever is held would make the last ask start a third call.
TEST_F(HomeCashPeriod, AnOlderReadsFailureLeavesTheNewerReadInTheMemo) {
  loaders->failures = {true, false};
  auto old = ask(1);
  auto newer = ask(2);
  loaders->openAll();
  EXPECT_THROW(run(std::move(old)), TransportError);
  EXPECT_EQ(run(std::move(newer))["call"], 2);
  EXPECT_EQ(run(ask(2))["call"], 2);
  EXPECT_EQ(loaders->calls, 2);
  // Copies share the memo; clearing it reads again.
  const HomeCashPeriodMemo copy = memo;
  copy.clear();
  auto fresh = ask(2);
  loaders->openAll();
  EXPECT_EQ(run(std::move(fresh))["call"], 3);
}

// Profit reads counted, each waiting for its gate; the first fails when told to.
class CountedProfitLoaders : public DashboardHomeLoaders {
 public:
  // The fail flag is looked at after the wait, so its value when the gate opens decides the
  // outcome. The figures serve both users of the read: no stock with indirect expenses of 12000
  // gives services, and net_profit of -700 fills the box.
  QCoro::Task<Json> loadProfit(QString, QDate, QDate) const override {
    ++calls;
    auto gate = std::make_shared<Latch>();
    gates.push_back(gate);
    co_await waitFor(gate);
    if (fail) throw TransportError(TransportError::Kind::Other, u"No connection."_s);
    co_return profitWith({{"closing_stock", 0}, {"indirect_expenses", 12000}, {"net_profit", "-700"}});
  }
  mutable int calls = 0;
  mutable bool fail = false;
  mutable std::vector<std::shared_ptr<Latch>> gates;
};

TEST(HomeProfitOnce, TheArchetypeAndTheNetProfitBoxShareOneRead) {
  for (const bool fail : {false, true}) {
    const auto loaders = std::make_shared<CountedProfitLoaders>();
    loaders->fail = fail;
    const HomeProfitRead profit(loaders, u"co-1"_s, kFrom, kTo);
    // Building the object must not send a request, because a company with a recorded type may not
    // need the profit for its archetype.
    EXPECT_FALSE(profit.started());
    auto archetype =
        resolveArchetype(profit.once(), []() -> QCoro::Task<std::optional<CompanyType>> { co_return std::nullopt; });
    // Asked while the archetype's read still waits at its gate, so this covers joining a pending
    // read. The count below is checked before the gate opens for the same reason.
    auto box = profit.get();
    EXPECT_EQ(loaders->calls, 1);
    for (auto& g : loaders->gates) g->fire();
    // A failed profit read leaves the archetype to goods and fails the box.
    EXPECT_EQ(run(std::move(archetype)), fail ? CompanyArchetype::goods : CompanyArchetype::services);
    // The same failure is handled differently by the two users: the archetype swallows it and
    // falls back, while the box must receive the error to be marked as failed.
    if (fail) {
      EXPECT_THROW(run(std::move(box)), TransportError);
    } else {
      const Json answer = run(std::move(box));
      EXPECT_EQ(netProfitFigure(&answer, false), HomeBoxFigure::of(-700));
    }
    EXPECT_EQ(loaders->calls, 1) << "one getFinalProfit per load";
  }
}

// ---- the reads' requests --------------------------------------------------------------------------------

// A route that records every call and answers from a table by call name.
struct RecordingRoute : CallRoute {
  // The call is recorded before its answer is looked up, so a test can check a request even if its
  // reply is later refused. A name without an entry makes at throw, so an unexpected call fails
  // the test instead of getting an empty reply.
  QCoro::Task<Json> call(QString name, Json params) const override {
    calls.emplace_back(name, params);
    co_return replies.at(name)(params);
  }
  mutable std::vector<std::pair<QString, Json>> calls;
  std::map<QString, std::function<Json(const Json&)>> replies;
};

TEST(HomeBoxReadsRequests, SendTheirCompanyDatesAndComparisonPeriod) {
  // Each end of the window moves back one year by the calendar, not by a number of days. 29
  // February 2024 has no match in 2023 and becomes 28 February, while 31 March 2025 becomes 31
  // March 2024. Without a revision the syncRevision key is left out, which the comparison of the
  // whole object confirms.
  EXPECT_EQ(HomeBoxReads::salesSelection(u"co-1"_s, QDate(2024, 2, 29), QDate(2025, 3, 31), std::nullopt),
            (Json{{"companyGuid", "co-1"},
                  {"fromDate", "20240229"},
                  {"toDate", "20250331"},
                  {"compareFromDate", "20230228"},
                  {"compareToDate", "20240331"}}));
  EXPECT_EQ(HomeBoxReads::salesSelection(u"co-1"_s, kFrom, kTo, u"2025-06-30T10:00:00"_s)["syncRevision"],
            "2025-06-30T10:00:00");

  auto route = std::make_shared<RecordingRoute>();
  // Replies repeat the company and date they were made for, and these match the request, so the
  // reads accept them. The amount is text and must come back as the number -250000.
  route->replies[u"getFinalHomeReceivables"_s] = [](const Json&) {
    return Json{{"page_id", "home.receivables"},
                {"selection", {{"company_guid", "co-1"}, {"as_on", "20250630"}}},
                {"net_receivable", "-250000"}};
  };
  route->replies[u"getFinalStockHeadline"_s] = [](const Json&) {
    return Json{{"calculation_id", "stock.headline.v1"},
                {"company_guid", "co-1"},
                {"as_on_date", "20250620"},
                {"basis", "inventory"},
                {"state", "ready"},
                {"value_available", true},
                {"tags", Json::object()},
                {"information", "i"},
                {"exact_decimal", {{"value", "42.50"}}}};
  };
  // Has a valid id and state but no company, dates or search, so the reply cannot be matched with
  // the question asked and must be refused.
  route->replies[u"getFinalPurchaseQuestion"_s] = [](const Json&) {
    return Json{{"question_id", "purchase.overview"}, {"state", "no_activity"}};
  };
  const HomeBoxReads reads(route);
  EXPECT_EQ(run(reads.receivables(u"co-1"_s, kTo, std::nullopt)), -250000.0);
  EXPECT_EQ(route->calls.back().second, (Json{{"companyGuid", "co-1"}, {"asOnDate", "20250630"}}));
  EXPECT_EQ(run(reads.stock(u"co-1"_s, kStockDay))["exact_decimal"]["value"], "42.50");
  EXPECT_EQ(route->calls.back().second, (Json{{"companyGuid", "co-1"}, {"asOnDate", "20250620"}}));
  // The purchase overview asked with an empty search is checked against that scope.
  EXPECT_THROW(run(reads.purchase(u"co-1"_s, kFrom, kTo)), FormatError);
  // The request was recorded before the refusal, so its content can still be checked. The empty
  // search is sent as a key of its own, not left out.
  EXPECT_EQ(route->calls.back().second, (Json{{"question_id", "purchase.overview"},
                                              {"company_guid", "co-1"},
                                              {"from_date", "20250401"},
                                              {"to_date", "20250630"},
                                              {"search", ""},
                                              {"offset", 0},
                                              {"limit", 10}}));
}

// The program's own loaders reach the cloud client and check every reply.
class StandardHomeLoaders : public api_test::ApiFixture {
 protected:
  // Members are built before the constructor body runs, so loaders exists before the instance is
  // set. These tests therefore need loaders that look up the client when called, not when created.
  StandardHomeLoaders() { ApiClient::setInstance(client.get()); }
  Json sentBody() const { return Json::parse(transport->sent.back().body.toStdString()); }
  // The call name is the last part of the URL path; section with -1 counts from the end.
  QString sentCall() const { return transport->sent.back().url.path().section(u'/', -1); }
  std::unique_ptr<ApiClient> client = makeClient();
  const DashboardHomeLoadersPtr loaders = DashboardHomeLoaders::standard();
};

// An accepted summary is passed on unchanged, with money_in still text and money_out still a
// number. The request names the question in report_id, while the reply repeats it in question_id
// and puts its scope under selections.
TEST_F(StandardHomeLoaders, TheCashPeriodIsTheAllMoneySummaryOfTheWindowAndOtherScopesAreRefused) {
  const Json summary{
      {"question_id", "cash_bank.period_summary.v1"},
      {"selections",
       {{"company_guid", "co-1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"money_scope", "all"}}},
      {"state", "ready"},
      {"money_in", "125000.5"},
      {"money_out", -3200}};
  transport->steps.push_back(api_test::ok(summary));
  EXPECT_EQ(run(loaders->loadCashPeriod(u"co-1"_s, kFrom, kTo)), summary);
  EXPECT_EQ(sentCall(), u"getFinalBusinessQuestion"_s);
  EXPECT_EQ(sentBody(), (Json{{"report_id", "cash_bank.period_summary.v1"},
                              {"company_guid", "co-1"},
                              {"from_date", "20250401"},
                              {"to_date", "20250630"},
                              {"money_scope", "all"}}));
  // Each round spoils one field of a reply that is otherwise right, so a refusal can come only
  // from the check on that field.
  for (const char* path :
       {"/selections/company_guid", "/selections/to_date", "/selections/money_scope", "/question_id"}) {
    Json wrong = summary;
    wrong[Json::json_pointer(path)] = "other";
    transport->steps.push_back(api_test::ok(wrong));
    // A try block is used instead of EXPECT_THROW because the message shown to the user matters
    // too. ADD_FAILURE does not end the test, so the remaining paths are still tried.
    try {
      run(loaders->loadCashPeriod(u"co-1"_s, kFrom, kTo));
      ADD_FAILURE() << path << " was accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Cash and bank summary changed scope."_s) << path;
    }
  }
}

TEST_F(StandardHomeLoaders, RevenueExpensesAndProfitGoToTheirCalls) {
  // An unavailable profit is a valid reply once its company and dates match. It is returned for
  // the caller to judge and not raised as an error.
  transport->steps.push_back(api_test::ok(
      Json{{"state", "unavailable"}, {"company_guid", "co-1"}, {"from_date", "20250401"}, {"to_date", "20250630"}}));
  EXPECT_EQ(run(loaders->loadProfit(u"co-1"_s, kFrom, kTo))["state"], "unavailable");
  EXPECT_EQ(sentCall(), u"getFinalProfit"_s);
  EXPECT_EQ(sentBody(), (Json{{"company_guid", "co-1"}, {"from_date", "20250401"}, {"to_date", "20250630"}}));

  // The reply has its question but a null answer; this is parsed as an answer that is absent, not
  // as a malformed reply.
  transport->steps.push_back(api_test::ok(expensesReply("Booked.", nullptr)));
  EXPECT_EQ(run(loaders->loadExpenses(u"co-1"_s, kFrom, kTo)).answer(), nullptr);
  EXPECT_EQ(sentCall(), u"getFinalQuestionAnswer"_s);
  EXPECT_EQ(sentBody()["questionId"], "expenses.money_went");

  // A revenue reply for another company is refused.
  transport->steps.push_back(
      api_test::ok(Json{{"question_id", "sales_income.overview"},
                        {"question",
                         {{"id", "sales_income.overview"},
                          {"destination", "built_sales_income_question"},
                          {"tags", {{"entity", 1}, {"variable", 1}, {"answer", 1}, {"date_basis", 1}}}}},
                        {"selections", {{"company_guid", "co-2"}, {"from_date", "20250401"}, {"to_date", "20250630"}}},
                        {"state", "empty"},
                        {"rows", Json::array()},
                        {"field_info", Json::object()}}));
  // The dates and the question match the request, and co-2 stands where co-1 was asked. The check
  // happens after sending, so the request can still be inspected below.
  EXPECT_THROW(run(loaders->loadRevenue(u"co-1"_s, kFrom, kTo)), FormatError);
  EXPECT_EQ(sentCall(), u"getFinalSalesIncomeQuestion"_s);
  EXPECT_EQ(sentBody(), (Json{{"question_id", "sales_income.overview"},
                              {"company_guid", "co-1"},
                              {"from_date", "20250401"},
                              {"to_date", "20250630"},
                              {"limit", 10},
                              {"offset", 0}}));
}

}  // namespace dashboard_home_boxes_test
