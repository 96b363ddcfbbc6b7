// The reads behind the home boxes, each over the scripted transport: the request each sends and the reply
// checks (replies for another company or other dates refused with their sentences, the states that pass
// unchecked), plus the complete expenses total.
#include "core/errors.h"
#include "final/expenses/final_expenses_dashboard_api.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/home/home_boxes.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/income_question_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "services/api/cached_api_client.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace home_box_apis_test {

using namespace Qt::StringLiterals;

// A fixture whose cloud client is the scripted transport's.
class HomeBoxApis : public api_test::ApiFixture {
 protected:
  // The client member has its initialiser run before this body, so the pointer is already valid
  // here. APIs that the tests build without arguments, such as PurchaseQuestionApi(), reach the
  // scripted transport through this shared instance; the fixture's unique_ptr keeps ownership.
  HomeBoxApis() { ApiClient::setInstance(client.get()); }

  // Requests are numbered in sending order over the whole test. With the default 0 this is the
  // first request, even after a loop has sent many more, so pass an index to look at a later one.
  Json sentBody(int i = 0) const { return Json::parse(transport->sent.at(i).body.toStdString()); }
  // Takes the text after the last slash of the path, which is the name of the remote call; the
  // host and the path before it do not matter to the tests.
  QString sentCall(int i = 0) const { return transport->sent.at(i).url.path().section(u'/', -1); }

  // The sentence a failed read ends with (empty, and a test failure, when it did not fail).
  template <typename T>
  QString refusal(QCoro::Task<T> task) {
    // Catches VelmoraError alone. Any other exception leaves this helper and fails the running
    // test, which is why the wrong-shape cases use EXPECT_THROW instead.
    try {
      run(std::move(task));
    } catch (const VelmoraError& e) {
      return e.userMessage();
    }
    // A fatal assertion cannot be used in a function that returns a value. This one records the
    // failure and goes on, so a table loop still runs its remaining cases.
    ADD_FAILURE() << "the read was accepted";
    return QString();
  }

  std::unique_ptr<ApiClient> client = makeClient();
};

// ---- the sales summary ----------------------------------------------------------------------------------

Json salesSelection() {
  // The request names differ from those of the echo: compareFromDate comes back as
  // previous_from_date and companyGuid as company_guid. syncRevision has no counterpart in
  // salesReply, and that reply is still accepted.
  return Json{{"companyGuid", "co-1"},         {"fromDate", "20250401"},      {"toDate", "20250630"},
              {"compareFromDate", "20240401"}, {"compareToDate", "20240630"}, {"syncRevision", "r9"}};
}

// A valid reply to salesSelection(), which the refusal cases spoil in one place at a time. It
// mixes numbers with decimal text, as both are accepted for a figure. If it stopped being valid,
// those cases could fail on the wrong check.
Json salesReply() {
  Json figures = Json::object();
  for (const char* f : {"gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                        "previous_net_sales", "change", "change_pct"})
    figures[f] = 0;
  figures["net_sales"] = "125000.50";
  // The first month carries both of its dates and the second carries neither, and both points
  // pass. The refusal cases show that one date without the other does not, so the second point
  // must stay without dates to keep that case covered.
  figures["chart"] = Json::array({Json{{"key", "202504"},
                                       {"label", "Apr-25"},
                                       {"value", "100"},
                                       {"period_from_date", "20250401"},
                                       {"period_to_date", "20250430"}},
                                  Json{{"key", "202505"}, {"label", "May-25"}, {"value", 25000.5}}});
  return Json{{"page_id", "sales.dashboard.summary"},
              {"selection",
               {{"company_guid", "co-1"},
                {"from_date", "20250401"},
                {"to_date", "20250630"},
                {"previous_from_date", "20240401"},
                {"previous_to_date", "20240630"}}},
              {"summary", figures}};
}

TEST_F(HomeBoxApis, TheSalesSummaryGoesThroughTheCacheWithItsContractAndIsCheckedOnTheWayOut) {
  // One reply is scripted for the two reads below; the second has to be answered without the
  // transport.
  transport->steps.push_back(api_test::ok(salesReply()));
  CachedApiClient cached(cache.get(), [this](QString name, Json args, bool) { return client->rpc(name, args); });
  // The two arguments are alternative ways out: no route here, so the read goes through the cache.
  // The refusal test passes a route and no cache.
  const FinalSalesDashboardApi api(nullptr, &cached);
  EXPECT_EQ(run(api.summary(salesSelection())), salesReply());
  EXPECT_EQ(sentCall(), u"getFinalSalesSummary"_s);
  // On the cached way the request is the selection plus this one extra key. The reply is still
  // compared with the plain selection and returned unchanged.
  Json marked = salesSelection();
  marked["__sales_contract"] = "20261014-1";
  EXPECT_EQ(sentBody(), marked);
  // The kept answer serves the same selection again.
  EXPECT_EQ(run(api.summary(salesSelection())), salesReply());
  EXPECT_EQ(transport->sent.size(), 1);
}

TEST_F(HomeBoxApis, TheSalesSummaryRefusesARepliesNotForItsSelectionOrNotWhole) {
  // Replaces or adds the value at a JSON pointer, for example /summary/chart/0/period_to_date for
  // the first month's end. Passing nullptr leaves the key in place holding null, so a key that
  // must be absent is erased separately below.
  const auto with = [](const char* path, Json value) {
    Json r = salesReply();
    r[Json::json_pointer(path)] = std::move(value);
    return r;
  };
  Json noChart = salesReply();
  noChart["summary"].erase("chart");
  Json noFigure = salesReply();
  noFigure["summary"].erase("bills");
  // The sentence tells which check refused the reply, so a case cannot pass because some other
  // check failed first. The month case uses 20250331, one day before the selection starts on
  // 20250401. The text "NaN" counts as a figure that is present but not finite, not as one left
  // out.
  const struct {
    const char* what;
    Json reply;
    QString sentence;
  } cases[] = {
      {"another company", with("/selection/company_guid", "co-2"), u"Sales reply does not match its selection"_s},
      {"another end", with("/selection/to_date", "20250629"), u"Sales reply does not match its selection"_s},
      {"another comparison", with("/selection/previous_from_date", "20240402"),
       u"Sales reply does not match its selection"_s},
      {"another page", with("/page_id", "sales.dashboard"), u"Sales reply does not match its selection"_s},
      {"a month outside the period", with("/summary/chart/0/period_from_date", "20250331"),
       u"Sales month does not match its selection"_s},
      {"one month date missing", with("/summary/chart/0/period_to_date", nullptr),
       u"Sales month does not match its selection"_s},
      {"a point without a value", with("/summary/chart/1/value", nullptr), u"Sales chart is incomplete"_s},
      {"a figure missing", noFigure, u"A declared sales figure is missing"_s},
      {"a figure not finite", with("/summary/net_sales", "NaN"), u"A sales figure is not finite"_s},
  };
  // Every case asks for the same selection, so the reads go by a plain route: each one sends a
  // request and takes the next scripted reply, with no kept answer in between.
  const FinalSalesDashboardApi api(
      makeCallRoute([this](QString name, Json params) { return client->rpc(name, params); }));
  for (const auto& c : cases) {
    transport->steps.push_back(api_test::ok(c.reply));
    EXPECT_EQ(refusal(api.summary(salesSelection())), c.sentence) << c.what;
  }
  // A summary without its chart, or a figure of the wrong kind, is the wrong shape.
  transport->steps.push_back(api_test::ok(noChart));
  // A chart that is absent raises the type error, while an absent figure such as bills is refused
  // with a sentence. The two kinds of failure must stay apart.
  EXPECT_THROW(run(api.summary(salesSelection())), SalesTypeError);
  // Figures may be numbers or decimal text, but true is neither and is not read as 1.
  transport->steps.push_back(api_test::ok(with("/summary/gst", true)));
  EXPECT_THROW(run(api.summary(salesSelection())), SalesTypeError);
  // A route's request carries no contract mark.
  EXPECT_EQ(sentBody(), salesSelection());
}

TEST_F(HomeBoxApis, ASalesRequestWithoutComparisonDatesDoesNotTestTheirEcho) {
  Json selection = salesSelection();
  // One comparison date is absent and the other is null, so both ways of not asking for a
  // comparison are covered.
  selection.erase("compareFromDate");
  selection["compareToDate"] = nullptr;
  Json reply = salesReply();
  // This date matches nothing in the request and the other echo is absent altogether. The company
  // and the main dates still match, and the reply is accepted.
  reply["selection"]["previous_from_date"] = "19990101";
  reply["selection"].erase("previous_to_date");
  transport->steps.push_back(api_test::ok(reply));
  const FinalSalesDashboardApi api(
      makeCallRoute([this](QString name, Json params) { return client->rpc(name, params); }));
  EXPECT_EQ(run(api.summary(selection)), reply);
}

// ---- the purchase overview ------------------------------------------------------------------------------

// A question's scope for co-1 over April to June 2025.
template <typename Scope>
Scope quarterScope(const QString& questionId) {
  // Works for any scope type with these four fields. The rest keep their defaults, which is where
  // the offset 0 and limit 10 seen in the sent requests come from.
  Scope s;
  s.questionId = questionId;
  s.companyGuid = u"co-1"_s;
  s.fromDate = u"20250401"_s;
  s.toDate = u"20250630"_s;
  return s;
}

PurchaseQuestionScope overviewScope() {
  PurchaseQuestionScope s = quarterScope<PurchaseQuestionScope>(u"purchase.overview"_s);
  // Two spaces stand for a search box with nothing useful in it. The request carries an empty
  // search, and the echo must be empty too: an echo of the same two spaces is refused. The trimmed
  // text is therefore what counts on both sides.
  s.search = u"  "_s;
  return s;
}

// Several values sit exactly on a limit so that the refusals can step just over it. The bill is
// dated 20250630, the last day of the period, and the bar is at 1, a full bar. The single row
// agrees with both row_count and shown_count.
Json purchaseReply() {
  return Json{
      {"question_id", "purchase.overview"},
      {"question",
       {{"id", "purchase.overview"},
        {"wording", "How much did we buy?"},
        {"destination", "built_purchase_question"},
        {"tags",
         {{"entity", {"purchase"}}, {"variable", {"value"}}, {"answer", {"total"}}, {"date_basis", {"voucher"}}}}}},
      {"state", "available"},
      {"selection", {{"company_guid", "co-1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"search", ""}}},
      {"rows", Json::array({Json{{"key", "202504"},
                                 {"label", "Apr-25"},
                                 {"value", "1200.50"},
                                 {"voucher_guid", "v-1"},
                                 {"booking_date", "20250630"},
                                 {"bar_fraction", 1}}})},
      {"field_info", Json::object()},
      {"hero", {{"label", "Net Purchase"}, {"value", "48000.25"}, {"kind", "money"}}},
      {"metrics", Json::array({Json{{"label", "Bills"}, {"value", 12}, {"kind", "count"}}})},
      {"row_count", 1},
      {"shown_count", 1},
      {"has_more", false},
      {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Month"}}})}}},
      {"basis", "Purchase Accounts before GST"},
      {"info", "What was bought in the period."},
  };
}

TEST_F(HomeBoxApis, ThePurchaseOverviewSendsItsScopeAndAcceptsItsOwnAnswer) {
  transport->steps.push_back(api_test::ok(purchaseReply()));
  const Json accepted = run(PurchaseQuestionApi().load(overviewScope()));
  EXPECT_EQ(accepted, purchaseReply());
  // The answer the reader accepts fills the home box.
  EXPECT_EQ(home_boxes::homePurchaseFigure(&accepted, false), HomeBoxFigure::of(48000.25));
  EXPECT_EQ(sentCall(), u"getFinalPurchaseQuestion"_s);
  // Held in a named variable because items() only refers to the object it walks; looping over the
  // items of a temporary would read an object already destroyed.
  const Json body = sentBody();
  EXPECT_EQ(body, (Json{{"question_id", "purchase.overview"},
                        {"company_guid", "co-1"},
                        {"from_date", "20250401"},
                        {"to_date", "20250630"},
                        {"search", ""},
                        {"offset", 0},
                        {"limit", 10}}));
  // The keys must come out in the order they were sent. A map sorted by key would start with
  // company_guid, so this also relies on Json keeping insertion order.
  std::vector<std::string> order;
  for (const auto& [key, value] : body.items()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"question_id", "company_guid", "from_date", "to_date", "search", "offset",
                                             "limit"}));
}

TEST_F(HomeBoxApis, ThePurchaseOverviewRefusesAnAnswerToAnotherQuestion) {
  // A pointer to a key that does not exist yet adds it, which is how top_n gets into the selection
  // although the request never named it.
  const auto with = [](const char* path, Json value) {
    Json r = purchaseReply();
    r[Json::json_pointer(path)] = std::move(value);
    return r;
  };
  // Each reply differs from the accepted one in one place. For paging, shown_count 2 exceeds
  // row_count 1, and has_more set to true lacks the next offset it requires. For dates, 20250701
  // is one day past the period's end, while 20250630 in the base reply passes.
  const struct {
    const char* what;
    Json reply;
    QString sentence;
  } cases[] = {
      {"another company", with("/selection/company_guid", "co-2"), u"Purchase answer changed its scope."_s},
      {"other dates", with("/selection/from_date", "20250402"), u"Purchase answer changed its scope."_s},
      {"a top count not asked", with("/selection/top_n", 5), u"Purchase answer changed its scope."_s},
      {"the search untrimmed", with("/selection/search", "  "), u"Purchase answer changed its scope."_s},
      {"no selection", with("/selection", "all"), u"Purchase selection is missing."_s},
      {"another question", with("/question_id", "purchase.suppliers"), u"Purchase answer is incomplete."_s},
      {"an unknown state", with("/state", "ready"), u"Purchase answer is incomplete."_s},
      {"an empty tag list", with("/question/tags/answer", Json::array()), u"Purchase answer tags are missing."_s},
      {"a headline of letters", with("/hero/value", "lots"), u"Purchase figure or unit is missing."_s},
      {"more shown than counted", with("/shown_count", 2), u"Purchase paging is incomplete."_s},
      {"more without a next offset", with("/has_more", true), u"Purchase paging is incomplete."_s},
      {"a bill after the period", with("/rows/0/booking_date", "20250701"), u"Purchase voucher changed its period."_s},
      {"a bar past full", with("/rows/0/bar_fraction", 1.5), u"Purchase chart scale is incomplete."_s},
      {"export columns missing", with("/export", Json::object()), u"Purchase export is incomplete."_s},
  };
  const PurchaseQuestionApi api;
  for (const auto& c : cases) {
    transport->steps.push_back(api_test::ok(c.reply));
    EXPECT_EQ(refusal(api.load(overviewScope())), c.sentence) << c.what;
  }
  // An answer with nothing to show is accepted on its echo alone.
  Json none = purchaseReply();
  // While the state is available, an export without columns is refused. In this state the whole
  // export and the headline can be gone, and the answer is returned as it came.
  none["state"] = "no_activity";
  none.erase("hero");
  none.erase("export");
  transport->steps.push_back(api_test::ok(none));
  EXPECT_EQ(run(api.load(overviewScope())), none);
}

// The number 5 equals 5.0 and the order of map keys does not matter, but the order of a list does.
// A key holding null is not the same as an absent key, so {a: 5} differs from {a: 5, b: null}. The
// text "5" never equals the number 5.
TEST(PurchaseSameness, ComparesMapsKeyByKeyNumbersByValueAndNullOnlyToNull) {
  EXPECT_TRUE(purchaseSame(Json{{"a", 5}, {"b", {1, "x"}}}, Json{{"b", {1.0, "x"}}, {"a", 5.0}}));
  EXPECT_FALSE(purchaseSame(Json{{"a", 5}}, Json{{"a", 5}, {"b", nullptr}}));
  EXPECT_FALSE(purchaseSame(Json("5"), Json(5)));
  EXPECT_FALSE(purchaseSame(Json(nullptr), Json("")));
  EXPECT_FALSE(purchaseSame(Json::array({1, 2}), Json::array({2, 1})));
  // A deeply nested drill is walked without recursion.
  Json deep = Json::array();
  // Each pass moves the previous value into a new one-element list. Copying it instead would
  // duplicate the whole nest at every step. A comparison that called itself for each level would
  // need 100000 stack frames here.
  for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
  EXPECT_TRUE(purchaseSame(deep, deep));
}

// ---- the profit statement -------------------------------------------------------------------------------

Json profitReply() {
  // The company and dates stand at the top level, not under a selection as in the sales and
  // purchase replies. An empty lists map is enough to count as present.
  return Json{{"state", "available"},
              {"company_guid", "co-1"},
              {"from_date", "20250401"},
              {"to_date", "20250630"},
              {"figures", {{"net_profit", "1500.00"}, {"purchases", "0"}}},
              {"lists", Json::object()}};
}

TEST_F(HomeBoxApis, TheProfitStatementIsCheckedOnlyWhenItIsAvailable) {
  const ProfitQuestionApi api;
  transport->steps.push_back(api_test::ok(profitReply()));
  EXPECT_EQ(run(api.load(u"co-1"_s, u"20250401"_s, u"20250630"_s)), profitReply());
  EXPECT_EQ(sentCall(), u"getFinalProfit"_s);
  EXPECT_EQ(sentBody(), (Json{{"company_guid", "co-1"}, {"from_date", "20250401"}, {"to_date", "20250630"}}));

  // Takes a plain top-level key, not a JSON pointer, so a path with slashes would merely add an
  // oddly named key and leave the reply valid.
  const auto with = [](const char* key, Json value) {
    Json r = profitReply();
    r[key] = std::move(value);
    return r;
  };
  // The echo is strict about type as well as value: to_date as the number 20250630 has the right
  // digits and is still refused as other dates. An empty list is no substitute for the figures
  // map, nor null for the lists map.
  const struct {
    const char* what;
    Json reply;
    QString sentence;
  } cases[] = {
      {"another start", with("from_date", "20250402"), u"Profit answer is for other dates."_s},
      {"another end", with("to_date", 20250630), u"Profit answer is for other dates."_s},
      {"another company", with("company_guid", "co-2"), u"Profit answer is for another company."_s},
      {"no figures", with("figures", Json::array()), u"Profit answer is incomplete."_s},
      {"no lists", with("lists", nullptr), u"Profit answer is incomplete."_s},
  };
  for (const auto& c : cases) {
    transport->steps.push_back(api_test::ok(c.reply));
    EXPECT_EQ(refusal(api.load(u"co-1"_s, u"20250401"_s, u"20250630"_s)), c.sentence) << c.what;
  }
  // No answer for these dates: only whom and when it answers is checked, so another company's or period's
  // reason is never shown.
  const Json unavailable{{"state", "unavailable"}, {"reason", "Books start later."}, {"company_guid", "co-1"},
                         {"from_date", "20250401"}, {"to_date", "20250630"}};
  // This answer has neither figures nor lists, which an available one is refused for, yet it
  // passes because its company and dates match the request.
  transport->steps.push_back(api_test::ok(unavailable));
  EXPECT_EQ(run(api.load(u"co-1"_s, u"20250401"_s, u"20250630"_s)), unavailable);
  // Only the first entry names std::pair; the loop takes its element type from that one, and the
  // second entry is converted to it.
  for (const auto& [key, value] : {std::pair{"company_guid", "co-2"}, {"to_date", "20250629"}}) {
    Json other = unavailable;
    other[key] = value;
    transport->steps.push_back(api_test::ok(other));
    // Any non-empty sentence will do here. What matters is that the mismatch is refused although
    // the state is unavailable.
    EXPECT_FALSE(refusal(api.load(u"co-1"_s, u"20250401"_s, u"20250630"_s)).isEmpty()) << key;
  }
  // An echo left out counts as a mismatch, not as nothing to check. The company is absent here
  // too, but the sentence about the dates is the one that comes out.
  transport->steps.push_back(api_test::ok(Json{{"state", "unavailable"}, {"reason", "Books start later."}}));
  EXPECT_EQ(refusal(api.load(u"co-1"_s, u"20250401"_s, u"20250630"_s)), u"Profit answer is for other dates."_s);
}

// ---- the sales-and-income overview ----------------------------------------------------------------------

IncomeQuestionScope revenueScope() { return quarterScope<IncomeQuestionScope>(u"sales_income.overview"_s); }

// Unlike the purchase reply, this one keeps its echo under selections, its tags as plain text
// instead of lists, and its amounts under amount. Amounts must be decimal text: the same 1200 sent
// as a number is refused.
Json incomeReply() {
  return Json{
      {"question_id", "sales_income.overview"},
      {"question",
       {{"id", "sales_income.overview"},
        {"destination", "built_sales_income_question"},
        {"tags", {{"entity", "x"}, {"variable", "x"}, {"answer", "x"}, {"date_basis", "x"}}},
        {"wording", "w"}}},
      {"selections", {{"company_guid", "co-1"}, {"from_date", "20250401"}, {"to_date", "20250630"}}},
      {"state", "available"},
      {"rows",
       Json::array({Json{{"key", "sales"}, {"label", "Sales Accounts"}, {"amount", "900.00"}, {"bar_fraction", 1}}})},
      {"field_info", Json::object()},
      {"hero", {{"label", "Revenue"}, {"amount", "1200.00"}, {"main_amount", "1200.00"}}},
      {"row_count", 1},
      {"shown_count", 1},
      {"has_more", false},
      {"export", {{"columns", {"label", "amount"}}}},
  };
}

TEST_F(HomeBoxApis, TheSalesIncomeOverviewSendsItsRequestInOrderAndChecksTheEcho) {
  const SalesIncomeQuestionApi api;
  transport->steps.push_back(api_test::ok(incomeReply()));
  EXPECT_EQ(run(api.load(revenueScope())), incomeReply());
  EXPECT_EQ(sentCall(), u"getFinalSalesIncomeQuestion"_s);
  std::vector<std::string> order;
  const Json body = sentBody();
  // Here limit comes before offset, the reverse of the purchase request. No key for a group or a
  // drill is sent when none was chosen, which the unchosen-scope and drill refusals below depend
  // on.
  for (const auto& [key, value] : body.items()) order.push_back(key);
  EXPECT_EQ(order,
            (std::vector<std::string>{"question_id", "company_guid", "from_date", "to_date", "limit", "offset"}));
  EXPECT_EQ(sentBody()["limit"], 10);
  EXPECT_EQ(sentBody()["offset"], 0);

  const auto with = [](const char* path, Json value) {
    Json r = incomeReply();
    r[Json::json_pointer(path)] = std::move(value);
    return r;
  };
  Json nullScope = with("/selections/root_group_guid", nullptr);
  // A bar at 1 passes and one at 1.0001 does not, so there is no tolerance for rounding. The text
  // "Infinity" is refused like a missing amount. The destination must be the one belonging to this
  // call, even when the question id is right.
  const struct {
    const char* what;
    Json reply;
    QString sentence;
  } cases[] = {
      {"another company", with("/selections/company_guid", "co-2"), u"Income answer changed its scope."_s},
      {"other dates", with("/selections/to_date", "20250701"), u"Income answer changed its scope."_s},
      {"a head not chosen", with("/selections/root_group_guid", "g-1"), u"Income answer added an unchosen scope."_s},
      {"a drill not sent", with("/selections/drill", Json{{"period", "main"}}), u"Income answer changed its drill."_s},
      {"the income call's destination", with("/question/destination", "built_income_question"),
       u"Income answer is incomplete."_s},
      {"no tags", with("/question/tags", Json{{"entity", 1}}), u"Income answer has no declared tags."_s},
      {"an amount as a number", with("/hero/amount", 1200), u"Income amount is missing."_s},
      {"an amount not finite", with("/hero/amount", "Infinity"), u"Income amount is missing."_s},
      {"more without a next offset", with("/has_more", true), u"Income totals or paging are missing."_s},
      {"a bar past full", with("/rows/0/bar_fraction", 1.0001), u"Income chart scale is missing."_s},
  };
  for (const auto& c : cases) {
    transport->steps.push_back(api_test::ok(c.reply));
    EXPECT_EQ(refusal(api.load(revenueScope())), c.sentence) << c.what;
  }
  // A null for a scope key not sent is no added scope; an answer with nothing to show needs no headline.
  transport->steps.push_back(api_test::ok(nullScope));
  EXPECT_EQ(run(api.load(revenueScope())), nullScope);
  Json empty = incomeReply();
  empty["state"] = "empty";
  empty["rows"] = Json::array();
  // The row counts and has_more go as well as the headline and export, so none of the paging
  // checks may apply to an empty answer. The rows stay as an empty list.
  for (const char* key : {"hero", "row_count", "shown_count", "has_more", "export"}) empty.erase(key);
  transport->steps.push_back(api_test::ok(empty));
  EXPECT_EQ(run(api.load(revenueScope())), empty);
}

// ---- where the money went -------------------------------------------------------------------------------

Json moneyWentReply(Json answer) {
  // The question half refers to the answer half by field name. answer_state_field points to
  // data_state, whose value is one of the keys under states, and the hero's value_field points to
  // group_count. Renaming a field in moneyWent() therefore means changing it here too.
  return Json{
      {"question",
       {{"id", "expenses.money_went"},
        {"family", "expenses"},
        {"wording", "Where did the money go?"},
        {"basis_line", "Expenses booked in the period."},
        {"answer_state_field", "data_state"},
        {"states",
         {{"zero", "No expenses."},
          {"partial", "Part of the period."},
          {"ready", "Ready."},
          {"unavailable", "Not yet."}}},
        {"caveats", Json::array()},
        {"list", {{"row_fields", {"name"}}, {"initial_rows", 5}, {"row_choices", Json::array()}}},
        {"hero",
         {{"value_field", "group_count"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", false}}},
        {"search", {{"returned_rows_search", false}, {"all_master_items_search", false}}}}},
      {"answer", std::move(answer)}};
}

// Starts from a complete, ready answer for co-1 and lays the changes over it, replacing whole
// top-level values. A change to null stores null; it does not remove the key.
Json moneyWent(Json changes = Json::object()) {
  Json a{{"company_guid", "co-1"}, {"data_state", "ready"},   {"total_booked_value", 12000.5},
         {"rows", Json::array()},  {"groups", Json::array()}, {"heads", Json::array()},
         {"group_count", 0}};
  a.update(changes);
  return a;
}

TEST_F(HomeBoxApis, WhereTheMoneyWentIsTheGenericAnswerForTheCompanyAndPeriod) {
  transport->steps.push_back(api_test::ok(moneyWentReply(moneyWent())));
  const FinalQuestionAnswer answer = run(FinalExpensesDashboardApi().summary(u"co-1"_s, u"20250401"_s, u"20250630"_s));
  EXPECT_EQ(sentCall(), u"getFinalQuestionAnswer"_s);
  // This call takes camelCase names, unlike the snake_case of the purchase and profit requests,
  // and sends selections as an empty map even though nothing is selected.
  EXPECT_EQ(sentBody(), (Json{{"questionId", "expenses.money_went"},
                              {"companyGuid", "co-1"},
                              {"fromDate", "20250401"},
                              {"toDate", "20250630"},
                              {"selections", Json::object()}}));
  EXPECT_EQ(FinalExpensesDashboardApi::completeTotal(&answer, u"co-1"_s), 12000.5);
}

TEST(FinalExpensesCompleteTotal, GivesTheTotalOnlyForAWholeAnswerOfThisCompany) {
  // The extra keys are merged beside question and answer, not inside the answer, so
  // unavailable_reason lands at the top level of the reply.
  const auto total = [](Json answer, Json extra = Json::object()) {
    Json reply = moneyWentReply(std::move(answer));
    reply.update(extra);
    const FinalQuestionAnswer a = FinalQuestionAnswer::fromReply(std::move(reply));
    return FinalExpensesDashboardApi::completeTotal(&a, u"co-1"_s);
  };
  // The totals are worked out while the table is built; the loop only compares them. A state of
  // zero gives 0.0, a real total, which must not be confused with having none. A null company is
  // accepted as naming nobody, but an empty one counts as a different company. An unavailable
  // reason withholds the total even when the state is ready.
  const struct {
    const char* what;
    std::optional<double> expected;
    std::optional<double> got;
  } cases[] = {
      {"ready", 12000.5, total(moneyWent())},
      {"zero", 0.0, total(moneyWent({{"data_state", "zero"}, {"total_booked_value", 0}}))},
      {"naming no company", 12000.5, total(moneyWent({{"company_guid", nullptr}}))},
      {"partial", std::nullopt, total(moneyWent({{"data_state", "partial"}}))},
      {"another company", std::nullopt, total(moneyWent({{"company_guid", "co-2"}}))},
      {"an empty company", std::nullopt, total(moneyWent({{"company_guid", ""}}))},
      {"a total sent as text", std::nullopt, total(moneyWent({{"total_booked_value", "12000.5"}}))},
      {"no total", std::nullopt, total(moneyWent({{"total_booked_value", nullptr}}))},
      {"an unavailable reason", std::nullopt, total(moneyWent(), Json{{"unavailable_reason", "Not synced."}})},
      {"no answer", std::nullopt, total(nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Having no answer object at all is allowed and gives no total, so a caller may pass null before
  // it has one.
  EXPECT_EQ(FinalExpensesDashboardApi::completeTotal(nullptr, u"co-1"_s), std::nullopt);
}

}  // namespace home_box_apis_test
