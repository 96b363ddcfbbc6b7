// The dashboard, places and rate-trend readers as one table each: every refusal sentence from a mutated
// reply, the replies they accept, and the requests they send.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/purchase/purchase_readers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace purchase_reader_test {

// Every reply built below that carries tags shares these, and each of the four lists has one
// entry. The readers refuse a reply whose tags are gone, or whose entity list is emptied, with
// "Purchase answer tags are missing."
const Json kTags{{"entity", {"purchase"}}, {"variable", {"net"}}, {"answer", {"total"}}, {"date_basis", {"voucher_date"}}};

// The scope the dashboard and places tests ask with. Supplier, top count and drill are all filled
// in so that a reply which carries one of them where it shouldn't, or changes it, can be told
// apart. The ledger stays unset, which lets the places table add one as a scope nobody asked for.
PurchaseQuestionScope pageScope() {
  PurchaseQuestionScope s;
  s.questionId = u"purchase.overview"_s;
  s.companyGuid = u"co-1"_s;
  s.fromDate = u"20240401"_s;
  s.toDate = u"20250331"_s;
  s.supplierGuid = u"s-1"_s;
  s.topN = 5;
  s.drill = std::make_shared<const Json>(Json{{"kind", "months"}, {"month", "202404"}});
  return s;
}

// A part of the dashboard reply with no rows, in the form the reader accepts: the page's company,
// dates and supplier under the part's own question id, but neither top count nor drill. The scope
// comes by value, so the changes here leave the caller's page scope as it was.
Json subAnswer(const char* id, PurchaseQuestionScope s) {
  s.questionId = QString::fromLatin1(id);
  s.topN.reset();
  // Drops only this copy's hold on the shared drill; the page scope still points at it.
  s.drill.reset();
  return {{"question_id", id},
          {"question", {{"id", id}, {"wording", "A purchase question"}, {"destination", "built_purchase_question"}, {"tags", kTags}}},
          {"state", "no_activity"},
          {"selection", s.selection()},
          {"rows", Json::array()},
          {"field_info", Json::object()}};
}

// A dashboard reply the reader accepts whole, and the starting point for each mutation. The page's
// own selection is the full scope, while the five parts carry the narrowed one from subAnswer. The
// directory shows both destinations the table relies on: a plain question and the rate trend.
Json dashboard(const PurchaseQuestionScope& s) {
  return {{"page_id", "purchase.dashboard"},
          {"selection", s.selection()},
          {"overview", subAnswer("purchase.overview", s)},
          {"suppliers", subAnswer("purchase.suppliers", s)},
          {"items", subAnswer("purchase.items.value", s)},
          {"ledgers", subAnswer("purchase.ledgers", s)},
          {"trend", subAnswer("purchase.trend", s)},
          {"questions", Json::array({Json{{"id", "purchase.tds_threshold"}, {"wording", "Who crossed the TDS threshold?"},
                                          {"destination", "built_purchase_question"}, {"tags", kTags}},
                                     Json{{"id", "purchase.items.rate_trend"}, {"wording", "How did this item's rate move?"},
                                          {"destination", "built_purchase_rate_trend"}, {"tags", kTags}}})}};
}

// Turns a check into the sentence it refuses with, so accepted and refused replies fit in one
// table. Only FormatError is caught: a JSON type error from a malformed reply would escape and
// fail the test instead of passing as a refusal.
template <typename Check>
QString refusal(const Check& check) {
  try {
    check();
  } catch (const FormatError& e) {
    return errorText(e);
  }
  // A null QString compares equal to the empty one made from "", so an accepted reply matches a
  // row whose sentence is "".
  return QString();
}

struct Case {
  const char* name;
  // Changes a freshly built reply in place. std::function lets lambdas of different types share
  // one array.
  std::function<void(Json&)> mutate;
  const char* sentence;  // "" when accepted
};

TEST(PurchaseReaderChecks, TheDashboardsSentences) {
  const PurchaseQuestionScope s = pageScope();
  // Each row departs from the accepted reply in one respect, so its sentence belongs to that
  // departure. Putting top_n 5 or the drill back into the ledgers part repeats the page's own
  // values and is still refused, because a part has to answer the narrowed scope.
  const Case cases[] = {
      {"as sent", [](Json&) {}, ""},
      {"another page", [](Json& r) { r["page_id"] = "purchase.places"; }, "Purchase dashboard is incomplete."},
      {"no selection", [](Json& r) { r.erase("selection"); }, "Purchase selection is missing."},
      {"a sub-answer with top_n", [](Json& r) { r["ledgers"]["selection"]["top_n"] = 5; }, "Purchase answer changed its scope."},
      {"a sub-answer with the page's drill",
       [](Json& r) { r["ledgers"]["selection"]["drill"] = r["selection"]["drill"]; }, "Purchase answer changed its scope."},
      {"no trend", [](Json& r) { r.erase("trend"); }, "Purchase answer is incomplete."},
      {"no directory", [](Json& r) { r.erase("questions"); }, "Purchase question directory is missing."},
      {"another destination", [](Json& r) { r["questions"][1]["destination"] = "built_item_snapshot"; },
       "Purchase question destination is missing."},
      {"a directory entry that is no map", [](Json& r) { r["questions"].push_back(5); }, "Purchase question destination is missing."},
      {"an empty tag list", [](Json& r) { r["questions"][0]["tags"]["entity"] = Json::array(); }, "Purchase answer tags are missing."},
  };
  for (const Case& c : cases) {
    // Built anew for each row, since a mutation left in place would make later rows fail for an
    // earlier row's reason.
    Json reply = dashboard(s);
    c.mutate(reply);
    EXPECT_EQ(refusal([&] { FinalPurchaseDashboardApi::validate(reply, s); }), QString::fromUtf8(c.sentence)) << c.name;
  }
}

// A places reply with values set at the edges of what is accepted. The rows add up to 1200.50 - 40
// = 1160.50, one amount has spaces around it, and the two totals write the same sum with different
// decimals. Each row's path is one step longer than the asked "in", the voucher falls on the
// period's last day, and next_limit 4 is just above the limit of 3. The state row needs no
// company, GUID or date.
Json places() {
  return {{"page_id", "purchase.geography"},
          {"selection", {{"company_guid", "co-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"supplier_guid", "s-1"}}},
          {"path", {"in"}},
          {"rows", Json::array({Json{{"label", "Maharashtra"}, {"path", {"in", "mh"}}, {"amount", "1200.50"}, {"level", "state"}},
                                Json{{"label", "Bill 7"}, {"path", {"in", "v-7"}}, {"amount", " -40 "}, {"level", "voucher"},
                                     {"company_guid", "co-1"}, {"voucher_guid", "v-7"}, {"voucher_date", "20250331"}}})},
          {"info", Json::object()},
          {"coverage", Json::object()},
          {"state", "available"},
          {"tags", kTags},
          {"full_total", "1160.50"},
          {"shown_total", "1160.5"},
          {"has_more", true},
          {"next_limit", 4}};
}

TEST(PurchaseReaderChecks, ThePlacesSentences) {
  // This scope also holds a top count and a drill, which the places reply leaves out of its
  // selection and is still accepted.
  const PurchaseQuestionScope s = pageScope();
  const QStringList path{u"in"_s};
  // An unavailable state lets missing totals and an unreadable amount through, but "empty" is not
  // a state this reader knows. The path rows try a step too few, a step too many, and the right
  // length under another parent. A voucher dated 20250401 is one day past the period's end.
  const Case cases[] = {
      {"as sent", [](Json&) {}, ""},
      {"unavailable without totals or row checks",
       [](Json& r) {
         r["state"] = "unavailable";
         r.erase("full_total");
         r["rows"][0]["amount"] = "n/a";
       },
       ""},
      {"another supplier", [](Json& r) { r["selection"]["supplier_guid"] = "s-2"; }, "Purchase places changed scope."},
      {"a ledger not asked", [](Json& r) { r["selection"]["ledger_guid"] = "l-1"; }, "Purchase places changed scope."},
      {"another path", [](Json& r) { r["path"] = {"in", "mh"}; }, "Purchase places changed scope."},
      {"no coverage", [](Json& r) { r.erase("coverage"); }, "Purchase places changed scope."},
      {"state empty", [](Json& r) { r["state"] = "empty"; }, "Missing Purchase coverage."},
      {"no tags", [](Json& r) { r.erase("tags"); }, "Purchase answer tags are missing."},
      {"a thousands comma", [](Json& r) { r["full_total"] = "1,160.50"; }, "Missing place amount."},
      {"a number, not a text", [](Json& r) { r["shown_total"] = 1160.5; }, "Missing place amount."},
      {"an amount that does not read", [](Json& r) { r["rows"][0]["amount"] = "12a"; }, "Incomplete Purchase place."},
      {"a path +0", [](Json& r) { r["rows"][0]["path"] = {"in"}; }, "Purchase drill changed scope."},
      {"a path +2", [](Json& r) { r["rows"][0]["path"] = {"in", "mh", "pune"}; }, "Purchase drill changed scope."},
      {"a path off the asked one", [](Json& r) { r["rows"][0]["path"] = {"us", "ny"}; }, "Purchase drill changed scope."},
      {"another company's voucher", [](Json& r) { r["rows"][1]["company_guid"] = "co-2"; }, "Purchase voucher changed scope."},
      {"a voucher after the period", [](Json& r) { r["rows"][1]["voucher_date"] = "20250401"; }, "Purchase voucher changed scope."},
      {"next_limit equal to the limit", [](Json& r) { r["next_limit"] = 3; }, "Incomplete Purchase paging."},
      {"no next_limit without more", [](Json& r) {
         r["has_more"] = false;
         r.erase("next_limit");
       },
       ""},
  };
  for (const Case& c : cases) {
    Json reply = places();
    c.mutate(reply);
    // The 3 is the limit asked for. With has_more set, next_limit must be greater, so 4 passes and
    // 3 is refused; without more rows it may be absent.
    EXPECT_EQ(refusal([&] { PurchasePlacesApi::validate(reply, s, 3, path); }), QString::fromUtf8(c.sentence)) << c.name;
  }
}

// A rate reply of two months that together fill the period. April's only bill is on the month's
// last day, and May has an empty bill list, which is accepted where a missing list is not.
Json rates() {
  return {{"question_id", "purchase.items.rate_trend"},
          {"company_guid", "co-1"},
          {"item_guid", "i-1"},
          {"from_date", "20240401"},
          {"to_date", "20240531"},
          {"state", "available"},
          {"series", Json::array({Json{{"month", "202404"}, {"from_date", "20240401"}, {"to_date", "20240430"},
                                       {"bills", Json::array({Json{{"voucher_guid", "v-1"}, {"voucher_date", "20240430"}}})}},
                                  Json{{"month", "202405"}, {"from_date", "20240501"}, {"to_date", "20240531"}, {"bills", Json::array()}}})},
          {"comparison", Json::object()}};
}

TEST(PurchaseReaderChecks, TheRateTrendSentences) {
  const PurchaseRateTrendScope s{u"co-1"_s, u"i-1"_s, u"20240401"_s, u"20240531"_s};
  const char* mismatch = "Purchase rate reply does not match this selection.";
  const char* month = "Purchase rate month is incomplete.";
  const char* outside = "Purchase rate voucher is outside this month.";
  // The month rows step one day outside the period at either end. The bill dated 20240501 is still
  // inside the period but not inside April, which shows that bills are held to their own month's
  // dates.
  const Case cases[] = {
      {"as sent", [](Json&) {}, ""},
      {"another item", [](Json& r) { r["item_guid"] = "i-2"; }, mismatch},
      {"state empty", [](Json& r) { r["state"] = "empty"; }, mismatch},
      {"no comparison", [](Json& r) { r.erase("comparison"); }, mismatch},
      {"another question", [](Json& r) { r["question_id"] = "purchase.trend"; }, mismatch},
      {"a month before the period", [](Json& r) { r["series"][0]["from_date"] = "20240331"; }, month},
      {"a month after it", [](Json& r) { r["series"][1]["to_date"] = "20240601"; }, month},
      {"a month without bills", [](Json& r) { r["series"][1].erase("bills"); }, month},
      {"a bill without a GUID", [](Json& r) { r["series"][0]["bills"][0].erase("voucher_guid"); }, outside},
      {"a GUID of spaces", [](Json& r) { r["series"][0]["bills"][0]["voucher_guid"] = "   "; }, outside},
      {"a bill after its month", [](Json& r) { r["series"][0]["bills"][0]["voucher_date"] = "20240501"; }, outside},
      {"a bill that is no map", [](Json& r) { r["series"][1]["bills"].push_back("v-2"); }, outside},
  };
  for (const Case& c : cases) {
    Json reply = rates();
    c.mutate(reply);
    EXPECT_EQ(refusal([&] { PurchaseRateTrendApi::validate(reply, s); }), QString::fromUtf8(c.sentence)) << c.name;
  }
  // Moving the dates keeps the company and the item.
  EXPECT_EQ(s.withDates(u"20230401"_s, u"20230430"_s), (PurchaseRateTrendScope{u"co-1"_s, u"i-1"_s, u"20230401"_s, u"20230430"_s}));
}

// Each reader sends its own call with its own request, and hands back the reply it accepted unchanged.
TEST(PurchaseReaderChecks, TheRequestsAndTheAcceptedReplies) {
  const PurchaseQuestionScope s = pageScope();
  std::vector<std::pair<QString, Json>> calls;
  Json answer;
  // Stands in for the server: it records each call and replies with whatever answer holds at that
  // moment, so answer must be set before each load. The parameters are taken by value because a
  // coroutine may outlive the caller's arguments.
  const CallRoutePtr route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    calls.emplace_back(name, p);
    // Parentheses make a plain copy, where braces could wrap the value in a one-element array. The
    // copy leaves answer intact for the comparison after the load.
    co_return Json(answer);
  });
  answer = dashboard(s);
  EXPECT_EQ(run(FinalPurchaseDashboardApi(PurchaseQuestionApi(route)).load(s, 3)), answer);
  // The dashboard request is the page's selection with the limit added beside it, compared whole
  // so that an extra or lost key fails.
  Json expected = s.selection();
  expected["limit"] = 3;
  EXPECT_EQ(calls.back(), (std::pair<QString, Json>{u"getFinalPurchaseDashboard"_s, expected}));

  answer = places();
  // The search text goes out trimmed, "  pune " as "pune", and the path as a JSON array.
  EXPECT_EQ(run(PurchasePlacesApi(route).load(s, 3, {u"in"_s}, u"  pune "_s)), answer);
  EXPECT_EQ(calls.back().first, u"getFinalPurchasePlaces"_s);
  EXPECT_EQ(calls.back().second["path"], Json::array({"in"}));
  EXPECT_EQ(calls.back().second["search"], "pune");
  EXPECT_EQ(calls.back().second["limit"], 3);

  answer = rates();
  EXPECT_EQ(run(PurchaseRateTrendApi(route).load({u"co-1"_s, u"i-1"_s, u"20240401"_s, u"20240531"_s})), answer);
  // This request spells its keys in camel case, unlike the reply's company_guid and from_date, and
  // carries no limit.
  EXPECT_EQ(calls.back(), (std::pair<QString, Json>{u"getFinalPurchaseRateTrend"_s,
                                                     Json{{"companyGuid", "co-1"}, {"itemGuid", "i-1"},
                                                          {"fromDate", "20240401"}, {"toDate", "20240531"}}}));
  // Shows that load itself runs the check: the route now returns a refused state, and the
  // FormatError comes out through run.
  answer["state"] = "empty";
  EXPECT_THROW(run(PurchaseRateTrendApi(route).load({u"co-1"_s, u"i-1"_s, u"20240401"_s, u"20240531"_s})), FormatError);
}

}  // namespace purchase_reader_test
