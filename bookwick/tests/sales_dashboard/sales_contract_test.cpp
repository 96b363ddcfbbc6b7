// The sales read contract: each page's reply tests, one mutated reply per sentence, and what the calls send.
#include "kits/home/final_sales_dashboard_api.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sales_contract_test {

using testing_support::run;

// Requests use camelCase names and replies snake_case ones, so compareFromDate here answers to
// previous_from_date in selection(). The values must stay in step with the reply builders: the
// query "ac" is repeated in contribution(), and the case that changes it to "a" is refused.
const Json kRequest{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"},
                    {"compareFromDate", "20240401"}, {"compareToDate", "20250331"}, {"query", "ac"}, {"limit", 3}};

// Echoes the company, the period and the comparison period of kRequest under the reply's names.
// The builders below embed it, so a date changed here and not in kRequest would turn the passing
// cases into selection mismatches.
Json selection() {
  return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"},
              {"previous_from_date", "20240401"}, {"previous_to_date", "20250331"}};
}
// The amount is a JSON number while share_pct is text, so the whole replies that pass carry
// figures in both forms.
Json row() {
  return Json{{"key", "L1"}, {"kind", "customer"}, {"label", "Acme"}, {"amount", 10.5}, {"share_pct", "100"}, {"bills", 1},
              {"can_open", true}};
}
// With has_more false the section can leave out next_limit. The paging case flips has_more to true
// without adding next_limit, and that combination is refused.
Json section(const char* id = "customer") {
  return Json{{"id", id}, {"total", 10.5}, {"matched_count", 1}, {"has_more", false}, {"rows", Json::array({row()})}};
}
// A null figure such as residual_amount passes as long as its key is present; erasing a figure's
// key, as the gst case does, is what counts as missing. The braces around section() make a
// one-element array, which is why the pointer /contribution/tabs/0/sections/0 reaches it.
Json contribution() {
  return Json{{"query", "ac"},
              {"sales_without_items_amount", 0},
              {"residual_amount", nullptr},
              {"tabs", Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"sections", {section()}}}})},
              {"ledger_tab", Json{{"id", "sales_ledgers"}, {"label", "Sales without items"}, {"sections", {section("sales_ledger")}}}}};
}
// The figures agree with each other: 12 gross less 1.5 returns is 10.5 net, and 1.89 gst on top
// gives 12.39. The chart month, 20250401 to 20250430, starts on the first day of the requested
// period, so moving its start back one day to 20250331 puts it outside.
Json summary() {
  Json point{{"key", "202504"}, {"label", "Apr 2025"}, {"value", 10.5}, {"period_from_date", "20250401"}, {"period_to_date", "20250430"}};
  return Json{{"net_sales", 10.5}, {"gross_sales", 12}, {"returns", 1.5}, {"gst", 1.89}, {"other_invoice_adjustments", 0},
              {"invoice_value", 12.39}, {"bills", 1}, {"previous_net_sales", nullptr}, {"change", nullptr}, {"change_pct", nullptr},
              {"chart", Json::array({point})},
              {"compare_chart", Json::array({Json{{"key", "202504"}, {"label", "Apr"}, {"value", 10.5}, {"previous_value", 2}}})},
              {"chart_comparison_available", true}};
}
// The month section holds a further list, additional_sections, whose rows are checked too: erasing
// "kind" from the nested row is refused. The nested id "other" is accepted here, while an outer id
// of "town" is not.
Json dashboard() {
  Json focusSection = section("customer");
  focusSection["additional_sections"] = Json::array({section("other")});
  return Json{{"page_id", "sales.dashboard"}, {"selection", selection()}, {"summary", summary()}, {"contribution", contribution()},
              {"month_focus", {{"sections", Json::array({focusSection})}}}};
}
// The place is stated twice, in selection.geo_path and in path, and both start as the empty array.
// Changing path alone to ["IN"] is refused, so a new variant has to move the two together.
Json geography() {
  Json sel = selection();
  sel["geo_path"] = Json::array();
  Json place{{"key", "IN"}, {"label", "India"}, {"level", "country"}, {"path", {"IN"}}, {"amount", 1}, {"bills", 1}, {"can_open", true}};
  Json geoRow{{"key", "L1"}, {"kind", "customer"}, {"label", "Acme"}, {"amount", 1}, {"bills", 1}, {"can_open", true}};
  Json tab{{"id", "customers"}, {"label", "Customers"},
           {"sections", Json::array({Json{{"total", 1}, {"matched_count", 1}, {"has_more", false}, {"rows", {geoRow}}}})}};
  Json out{{"page_id", "sales.geography"}, {"selection", sel}, {"path", Json::array()}, {"node", {{"amount", 1}, {"bills", 1}}},
           {"breadcrumbs", Json::array()}, {"places", {place}}, {"tabs", {tab}}};
  // The copy is taken before navigation is attached to out, so the entry is a complete geography
  // reply without a navigation of its own. Taken later it would nest one, which is refused.
  Json entry = out;
  // The entry describes the place one step down, so both statements of its path become ["IN"], the
  // same path that the place above carries.
  entry["selection"]["geo_path"] = Json::array({"IN"});
  entry["path"] = Json::array({"IN"});
  out["navigation"] = Json::array({entry});
  return out;
}
// Unlike section(), this starts with more rows to come, so next_limit is required and erasing it
// is a case of its own. The amount is negative and given as text.
Json drill() {
  return Json{{"page_id", "sales.dashboard.drill"}, {"selection", selection()}, {"kind", "customer"}, {"key", "L1"},
              {"has_more", true}, {"next_limit", 20},
              {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"can_open", true}, {"amount", "-1250"}}})}};
}
// Empty line lists are enough for a voucher to pass, but the item_lines key itself has to be
// there: erasing it counts as a wrong shape.
Json voucher() {
  return Json{{"page_id", "sales.dashboard.voucher"}, {"selection", selection()}, {"voucher_guid", "V1"},
              {"ledger_lines", Json::array()}, {"item_lines", Json::array()}};
}

// The comparison dates are dropped although geography() still echoes them through selection(). A
// comparison that was not asked for is not held against the reply.
Json geoRequest() {
  Json r = kRequest;
  r["geoPath"] = Json::array();
  r.erase("compareFromDate");
  r.erase("compareToDate");
  return r;
}
// The kind and key repeat those in drill(); the reply has to name the same identity, so answering
// with "L2" is refused.
Json drillRequest() {
  Json r = kRequest;
  r["kind"] = "customer";
  r["key"] = "L1";
  return r;
}
Json voucherRequest() { return Json{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}, {"voucherGuid", "V1"}}; }

// What a mutated reply raises: the fixed sentence, "type" for a wrong shape, "" for a pass.
std::string outcome(const Json& reply, const QString& page, const Json& request) {
  // Two exception types are turned into text. Anything else, such as an error thrown by the JSON
  // library itself, leaves this function and ends the running test instead of failing one case.
  try {
    FinalSalesDashboardApi::validate(reply, page, request);
    return "";
  } catch (const SalesTypeError&) {
    return "type";
  } catch (const FormatError& e) {
    return e.userMessage().toStdString();
  }
}

// Takes the reply by value, so the caller's copy is untouched. Assigning through a pointer creates
// what is absent: "/state" adds a key, and "/navigation/1" appends to a list of one. Passing
// nullptr leaves the key present with a null value, which differs from without().
Json with(Json j, const char* path, Json v) {
  j[Json::json_pointer(path)] = std::move(v);
  return j;
}
// The parent pointer and the key are separate because erasing works on the containing object; an
// empty parent means the root. Erasing an absent key does nothing, so a misspelt key in a case
// that expects a pass would go unnoticed.
Json without(Json j, const char* parent, const char* key) {
  j[Json::json_pointer(parent)].erase(key);
  return j;
}

// Starts with six unchanged replies that must pass. The later cases alter those same replies, or
// ask a different request of them, so a refusal can be put down to that one difference.
TEST(SalesContractCases, EachPageRefusesOneMutatedReplyPerSentence) {
  const QString dash = FinalSalesDashboardApi::kDashboardPage, sum = FinalSalesDashboardApi::kSummaryPage;
  const QString con = FinalSalesDashboardApi::kContributionPage, geo = FinalSalesDashboardApi::kGeographyPage;
  const QString dr = FinalSalesDashboardApi::kDrillPage, vo = FinalSalesDashboardApi::kVoucherPage;
  // The same contribution also sits inside dashboard(), yet the page decides how strictly it is
  // read: a tab without a label passes on the dashboard and is refused here.
  Json contributionReply{{"page_id", "sales.dashboard.contribution"}, {"selection", selection()}, {"contribution", contribution()}};
  Json summaryReply{{"page_id", "sales.dashboard.summary"}, {"selection", selection()}, {"summary", summary()}};
  // Erases one comparison date and keeps the other. The matching case sets previous_from_date to
  // "x" and still passes, because that date was not requested.
  Json noCompare = kRequest;
  noCompare.erase("compareFromDate");
  // A null date has to behave like an absent one, so this request goes with the same "x" reply and
  // the same pass.
  Json nullCompare = kRequest;
  nullCompare["compareFromDate"] = nullptr;
  // An empty geoPath asks for the top place, which is not the same as asking for no place. The
  // summary's selection has no geo_path at all, so it is refused here though it passes with plain
  // kRequest.
  Json emptyPath = kRequest;
  emptyPath["geoPath"] = Json::array();
  const struct {
    const char* what;
    Json reply;
    QString page;
    Json request;
    std::string expected;
  } cases[] = {
      {"a whole dashboard", dashboard(), dash, kRequest, ""},
      {"a whole summary", summaryReply, sum, kRequest, ""},
      {"a whole contribution", contributionReply, con, kRequest, ""},
      {"a whole geography", geography(), geo, geoRequest(), ""},
      {"a whole drill", drill(), dr, drillRequest(), ""},
      {"a whole voucher", voucher(), vo, voucherRequest(), ""},
      {"another page", with(dashboard(), "/page_id", "sales.dashboard.summary"), dash, kRequest, "Sales reply does not match its selection"},
      {"another company", with(dashboard(), "/selection/company_guid", "C2"), dash, kRequest, "Sales reply does not match its selection"},
      {"another comparison", with(summaryReply, "/selection/previous_to_date", "20250330"), sum, kRequest,
       "Sales reply does not match its selection"},
      {"no comparison asked", with(summaryReply, "/selection/previous_from_date", "x"), sum, noCompare, ""},
      {"a null comparison asked", with(summaryReply, "/selection/previous_from_date", "x"), sum, nullCompare, ""},
      {"the top place against no geo_path", summaryReply, sum, emptyPath, "Sales reply does not match its place"},
      {"another search", with(dashboard(), "/contribution/query", "a"), dash, kRequest, "Sales reply does not match its search"},
      {"a missing figure", without(dashboard(), "/summary", "gst"), dash, kRequest, "A declared sales figure is missing"},
      {"a NaN figure", with(dashboard(), "/summary/net_sales", "NaN"), dash, kRequest, "A sales figure is not finite"},
      {"a figure of letters", with(dashboard(), "/summary/net_sales", "abc"), dash, kRequest, "A sales figure is not a number: abc"},
      {"a figure as a flag", with(dashboard(), "/summary/net_sales", true), dash, kRequest, "type"},
      {"a chart point without label", without(summaryReply, "/summary/chart/0", "label"), sum, kRequest, "Sales chart is incomplete"},
      {"a month with one date", with(summaryReply, "/summary/chart/0/period_to_date", nullptr), sum, kRequest,
       "Sales month does not match its selection"},
      {"a month with no dates", without(without(summaryReply, "/summary/chart/0", "period_to_date"), "/summary/chart/0", "period_from_date"),
       sum, kRequest, ""},
      {"a month before the period", with(summaryReply, "/summary/chart/0/period_from_date", "20250331"), sum, kRequest,
       "Sales month does not match its selection"},
      {"no chart", without(summaryReply, "/summary", "chart"), sum, kRequest, "type"},
      {"no compare chart", without(summaryReply, "/summary", "compare_chart"), sum, kRequest, ""},
      {"a compare point without value", with(summaryReply, "/summary/compare_chart/0/value", nullptr), sum, kRequest,
       "Sales comparison chart is incomplete"},
      {"a compare point without previous", with(summaryReply, "/summary/compare_chart/0/previous_value", nullptr), sum, kRequest,
       "Sales chart comparison is incomplete"},
      {"an unknown month section", with(dashboard(), "/month_focus/sections/0/id", "town"), dash, kRequest, "Month section is unknown"},
      {"an added month row without identity", without(dashboard(), "/month_focus/sections/0/additional_sections/0/rows/0", "kind"), dash,
       kRequest, "Month row has no declared identity"},
      {"has_more without next_limit", with(dashboard(), "/contribution/tabs/0/sections/0/has_more", true), dash, kRequest,
       "Sales paging is incomplete"},
      {"has_more absent", without(contributionReply, "/contribution/tabs/0/sections/0", "has_more"), con, kRequest, "Sales paging is incomplete"},
      {"a row without can_open", without(dashboard(), "/contribution/tabs/0/sections/0/rows/0", "can_open"), dash, kRequest,
       "Sales row has no declared identity"},
      {"a tab without label on the dashboard", without(dashboard(), "/contribution/tabs/0", "label"), dash, kRequest, ""},
      {"a tab without label on the contribution", without(contributionReply, "/contribution/tabs/0", "label"), con, kRequest,
       "Sales tabs are incomplete"},
      {"a contribution marked unavailable", with(without(contributionReply, "/contribution", "tabs"), "/state", "unavailable"), con,
       kRequest, "type"},
      {"a geography of another path", with(geography(), "/path", Json::array({"IN"})), geo, geoRequest(),
       "Prepared Sales does not match its selection"},
      {"an unavailable geography", Json{{"page_id", "sales.geography"}, {"selection", with(selection(), "/geo_path", Json::array())},
                                        {"state", "unavailable"}}, geo, geoRequest(), ""},
      {"a place without level", without(geography(), "/places/0", "level"), geo, geoRequest(), "Sales place has no declared identity"},
      {"a place tab without id", without(geography(), "/tabs/0", "id"), geo, geoRequest(), "Sales place tabs are incomplete"},
      {"a place row without key", without(geography(), "/tabs/0/sections/0/rows/0", "key"), geo, geoRequest(),
       "Sales place row has no declared identity"},
      {"repeated navigation", with(geography(), "/navigation/1", geography()["navigation"][0]), geo, geoRequest(),
       "Prepared Sales navigation is invalid"},
      {"nested navigation", with(geography(), "/navigation/0/navigation", Json::array()), geo, geoRequest(),
       "Prepared Sales navigation is invalid"},
      {"a drill of another key", with(drill(), "/key", "L2"), dr, drillRequest(), "Sales drill does not match its selected identity"},
      {"a drill row without guid", without(drill(), "/rows/0", "voucher_guid"), dr, drillRequest(), "Sales voucher has no declared identity"},
      {"a drill paging without next", without(drill(), "", "next_limit"), dr, drillRequest(), "Sales paging is incomplete"},
      {"an unavailable drill", with(without(drill(), "", "rows"), "/state", "unavailable"), dr, drillRequest(), ""},
      {"another voucher", with(voucher(), "/voucher_guid", "V2"), vo, voucherRequest(), "Recorded voucher does not match its selected identity"},
      {"a voucher without item lines", without(voucher(), "", "item_lines"), vo, voucherRequest(), "type"},
  };
  // EXPECT_EQ lets the loop carry on after a mismatch, and the case's description is printed with
  // it, so one run reports the failing cases by name.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.reply, c.page, c.request), c.expected) << c.what;
}

TEST(SalesContractCases, NumbersAreReadStrictly) {
  // Text holding a number is accepted, and as the next line shows, surrounding spaces and an
  // exponent are too: " 1e3 " reads as 1000.
  EXPECT_EQ(salesNumber(Json("12")), 12.0);
  EXPECT_EQ(salesNumber(Json(" 1e3 ")), 1000.0);
  // Reading "NaN" succeeds at this level; validate() is what refuses it, as a figure that is not
  // finite. The check uses isnan because NaN never equals itself.
  EXPECT_TRUE(std::isnan(*salesNumber(Json("NaN"))));
  EXPECT_THROW(salesNumber(Json("abc")), FormatError);
  EXPECT_THROW(salesNumber(Json(true)), SalesTypeError);
  // Null is a legitimate absent number and gives an empty optional, whereas null where a map is
  // expected throws, as does a list with an element that is not a map.
  EXPECT_EQ(salesNumber(Json(nullptr)), std::nullopt);
  EXPECT_THROW(salesMap(Json(nullptr)), SalesTypeError);
  EXPECT_THROW(salesMaps(Json::array({1})), SalesTypeError);
}

// What each call sends, through a route (no mark) and with the caller's map left as it was.
TEST(SalesContractCases, CallsSendTheirRequestsAndLeaveTheSelectionAlone) {
  struct Sent {
    QString name;
    Json params;
  };
  // Shared ownership lets the route's lambda hold the log by value while the test reads the same
  // vector, in call order: index 0 is the first call.
  auto sent = std::make_shared<std::vector<Sent>>();
  // Returns a drill reply for every call except the voucher one, echoing the kind and key
  // received. The params are const here, so both keys must have been sent: reading an absent key
  // from a const object does not create it.
  const auto replyFor = [](const QString& name, const Json& p) -> Json {
    if (name == FinalSalesDashboardApi::kVoucherCall) return voucher();
    Json d = drill();
    d["kind"] = p["kind"];
    d["key"] = p["key"];
    return d;
  };
  // The coroutine takes name and params by value, so its frame owns them for as long as it runs.
  const FinalSalesDashboardApi api(makeCallRoute([sent, replyFor](QString name, Json params) -> QCoro::Task<Json> {
    sent->push_back({name, params});
    co_return replyFor(name, params);
  }));
  Json sel{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}, {"compareFromDate", "20240401"},
           {"compareToDate", "20250331"}, {"syncRevision", "r1"}};
  const Json before = sel;
  // The selection has neither query nor limit, so both come from the call: the padded text arrives
  // trimmed as "ac", and leaving out the last argument sends a limit of 10.
  run(api.drill(sel, QStringLiteral("customer"), QStringLiteral("L1"), QStringLiteral("  ac ")));
  EXPECT_EQ(sel, before);
  // An ASSERT, because the lines after it index into the log and would read past its end if
  // nothing had been recorded.
  ASSERT_EQ(sent->size(), 1u);
  EXPECT_EQ((*sent)[0].name, FinalSalesDashboardApi::kDrillCall);
  EXPECT_EQ((*sent)[0].params["query"], "ac");
  EXPECT_EQ((*sent)[0].params["limit"], 10);
  EXPECT_FALSE((*sent)[0].params.contains(FinalSalesDashboardApi::kContractKey));
  run(api.geographyDrill(sel, QStringLiteral("customer"), QStringLiteral("L1"), QString(), 20));
  EXPECT_EQ((*sent)[1].name, FinalSalesDashboardApi::kGeographyDrillCall);
  EXPECT_EQ((*sent)[1].params["limit"], 20);
  run(api.voucher(sel, QStringLiteral("V1")));
  // Comparing the whole map also proves what is left out: the comparison dates in the selection do
  // not travel with a voucher call, while syncRevision does.
  EXPECT_EQ((*sent)[2].params, (Json{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}, {"voucherGuid", "V1"},
                                     {"syncRevision", "r1"}}));
  Json unsynced = sel;
  // A null revision is dropped from the request, not sent as null; contains() would still be true
  // for a key holding null.
  unsynced["syncRevision"] = nullptr;
  run(api.voucher(unsynced, QStringLiteral("V1")));
  EXPECT_FALSE((*sent)[3].params.contains("syncRevision"));
}

}  // namespace sales_contract_test
