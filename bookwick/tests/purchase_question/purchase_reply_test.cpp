// The purchase reader as one table: each refusal sentence from a mutated reply, the replies it accepts, the
// voucher proof and the voucher detail's echo.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/purchase/purchase_question_api.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace purchase_reply_test {

PurchaseQuestionScope scopeOf(const char* id) {
  PurchaseQuestionScope s;
  s.questionId = QString::fromLatin1(id);
  s.companyGuid = u"co-1"_s;
  s.fromDate = u"20240401"_s;
  s.toDate = u"20250331"_s;
  // Padded with spaces so that trimming can be seen. The scope keeps the raw text; selection() and
  // request() send ram.
  s.search = u"  ram  "_s;
  return s;
}

// Builds a reply the reader accepts for the given scope, so that each case can break one thing in
// it. It must stay acceptable: a second problem could trigger an earlier check and hide the
// sentence under test.
Json replyFor(const PurchaseQuestionScope& s) {
  // Several values sit on the edge of what is allowed: the fractions 1, -1 and 0, a null row
  // value, and a booking date on the period's first day. The case sent unchanged shows that these
  // pass. The selection comes from the scope itself, so it already holds the trimmed search.
  Json r{{"question_id", json::toStd(s.questionId)},
         {"question", {{"id", json::toStd(s.questionId)}, {"wording", "How much did we purchase?"},
                       {"destination", "built_purchase_question"},
                       {"tags", {{"entity", {"purchase"}}, {"variable", {"net"}}, {"answer", {"total"}}, {"date_basis", {"voucher_date"}}}}}},
         {"state", "available"},
         {"selection", s.selection()},
         {"rows", Json::array({Json{{"key", "r-1"}, {"label", "Raw Material"}, {"value", "1200.50"}, {"bar_fraction", 1},
                                    {"voucher_guid", "v-1"}, {"booking_date", "20240401"}, {"voucher_purchase_value", "1500.00"}},
                               Json{{"key", "r-2"}, {"label", "Freight"}, {"value", nullptr}, {"bar_fraction", -1},
                                    {"bar_start_fraction", 0}, {"bar_height_fraction", 1}}})},
         {"field_info", Json::object()},
         {"hero", {{"label", "Net purchase"}, {"value", "1200.50"}, {"kind", "money"}}},
         {"metrics", Json::array({Json{{"label", "Bills"}, {"value", 3}, {"kind", "count"}}})},
         {"row_count", 2},
         {"shown_count", 2},
         {"has_more", false},
         {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Name"}}})}, {"complete", true}, {"rows", Json::array()}}}};
  // In the TDS part a null and an absent key differ: prior_turnover_value may be null but not
  // missing, while threshold may not be null. tds_adjustment is null on each row and the reply
  // still passes.
  if (s.questionId == u"purchase.tds_threshold") {
    r["tds_view"] = "suppliers";
    r["tds"] = {{"turnover_state", "met"}, {"law_label", "194Q"}, {"instruction", "Deduct"}, {"status_label", "Met"},
                {"caveat", "Check"}, {"calculation_basis", "Before GST"}, {"tds_label", "TDS"}, {"rate_percent", 0.1},
                {"threshold", 5000000}, {"prior_turnover_value", nullptr}};
    for (Json& row : r["rows"]) {
      row["tds_amount"] = "10.00";
      row["tds_adjustment"] = nullptr;
      row["cumulative_purchase"] = "100.00";
      row["threshold_crossed"] = true;
      row["crossing_order_provisional"] = false;
    }
  }
  // Recent bills need more than the common shape: the latest date, totals, and on each row the
  // recorded items and a description. The latest date is the period's last day, so one case moves
  // it a single day on, to 20250401, to be refused.
  if (s.questionId == u"purchase.recent_bills") {
    r["latest_purchase_date"] = "20250331";
    r["shown_total"] = {{"value", "1200.50"}, {"kind", "money"}, {"label", "x"}};
    r["full_bill_count"] = 9;
    for (Json& row : r["rows"]) {
      row["recorded_items"] = Json::array({Json{{"label", "Steel"}, {"value", "10"}, {"kind", "quantity"}, {"unit", "kg"}, {"quantity", "2.5"}}});
      row["purchase_description"] = "Steel bars";
    }
    // A drill into one voucher must come with its ledger breakup; the voucher-level case removes
    // these ledgers to get its refusal.
    r["purchase_ledgers"] = Json::array({Json{{"label", "Purchase"}, {"value", "1.00"}, {"kind", "money"}}});
  }
  return r;
}

struct Case {
  const char* name;
  const char* question;
  // Gets the scope as well as the reply, because a drill has to be asked for and echoed alike
  // before the reader gets to the later checks.
  std::function<void(Json&, PurchaseQuestionScope&)> mutate;
  const char* sentence;  // nullptr: accepted
  // Passed to validate() to demand a full export. The number of exported rows then has to agree
  // with row_count: 0 and 0 pass, 1 against 2 does not.
  bool completeExport = false;
};

TEST(PurchaseReplyChecks, EachSentenceFromAMutatedReplyAndTheAcceptedCases) {
  // Changes the scope alone. A case must copy selection() into the reply afterwards, or the scope
  // check fails before the rule it is about. The case with the short echo does so and then removes
  // the drill's kind, so that the scope check itself answers.
  const auto drill = [](PurchaseQuestionScope& s, Json d) { s.drill = std::make_shared<const Json>(std::move(d)); };
  // Limits are met from both sides: a booking on 20250331 passes and 20250401 does not, a bar of
  // -1 passes in the reply as sent and -1.01 does not. A next offset of 0 is refused because the
  // read began at 0, so paging would never move on; 3 shown rows are refused against a count of 2.
  // States matter too: needs_supplier passes without a hero but not without field_info, and
  // comparison dates are asked for even under no_activity.
  const Case cases[] = {
      {"as sent", "purchase.overview", [](Json&, PurchaseQuestionScope&) {}, nullptr},
      {"another question", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["question"]["id"] = "purchase.trend"; }, "Purchase answer is incomplete."},
      {"rate trend destination", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["question"]["destination"] = "built_purchase_rate_trend"; }, "Purchase answer is incomplete."},
      {"an unknown state", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["state"] = "fine"; }, "Purchase answer is incomplete."},
      {"no field_info", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r.erase("field_info"); }, "Purchase answer is incomplete."},
      {"needs a supplier, no hero", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["state"] = "needs_supplier"; r.erase("hero"); r["rows"] = Json::array(); }, nullptr},
      {"needs a supplier without field_info", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["state"] = "needs_supplier"; r.erase("field_info"); }, "Purchase answer is incomplete."},
      {"no selection", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r.erase("selection"); }, "Purchase selection is missing."},
      {"untrimmed search echo", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["selection"]["search"] = "  ram  "; }, "Purchase answer changed its scope."},
      {"top_n added", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["selection"]["top_n"] = 3; }, "Purchase answer changed its scope."},
      {"drill echoed short", "purchase.overview", [&](Json& r, PurchaseQuestionScope& s) { drill(s, {{"kind", "ledger"}, {"ledger_guid", "l-1"}}); r["selection"] = s.selection(); r["selection"]["drill"].erase("kind"); }, "Purchase answer changed its scope."},
      {"empty tag list", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["question"]["tags"]["answer"] = Json::array(); }, "Purchase answer tags are missing."},
      {"comparison evidence without dates, no activity", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["state"] = "no_activity"; r["comparison_unresolved"] = {{"line_count", 2}}; }, "Comparison posting evidence changed its period."},
      {"an unreadable group value", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["item_bridge"] = {{"difference", "abc"}}; }, "Purchase figure or unit is missing."},
      {"a null group value", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["item_bridge"] = {{"difference", nullptr}}; }, nullptr},
      {"TDS view unknown", "purchase.tds_threshold", [](Json& r, PurchaseQuestionScope&) { r["tds_view"] = "ledgers"; }, "Purchase TDS explanation is incomplete."},
      {"TDS caveat missing", "purchase.tds_threshold", [](Json& r, PurchaseQuestionScope&) { r["tds"].erase("caveat"); }, "Purchase TDS explanation is incomplete."},
      {"TDS threshold null", "purchase.tds_threshold", [](Json& r, PurchaseQuestionScope&) { r["tds"]["threshold"] = nullptr; }, "Purchase TDS basis is missing."},
      {"TDS prior turnover absent", "purchase.tds_threshold", [](Json& r, PurchaseQuestionScope&) { r["tds"].erase("prior_turnover_value"); }, "Purchase TDS basis is missing."},
      {"TDS row without its amount", "purchase.tds_threshold", [](Json& r, PurchaseQuestionScope&) { r["rows"][0].erase("tds_amount"); }, "Purchase TDS figure is missing."},
      {"TDS crossing not a boolean", "purchase.tds_threshold", [](Json& r, PurchaseQuestionScope&) { r["rows"][1]["crossing_order_provisional"] = "no"; }, "Purchase TDS crossing evidence is missing."},
      {"TDS as sent", "purchase.tds_threshold", [](Json&, PurchaseQuestionScope&) {}, nullptr},
      {"latest date after the period", "purchase.recent_bills", [](Json& r, PurchaseQuestionScope&) { r["latest_purchase_date"] = "20250401"; }, "Latest Purchase date changed its period."},
      {"no full bill count", "purchase.recent_bills", [](Json& r, PurchaseQuestionScope&) { r["full_bill_count"] = "9"; }, "Recent Purchase totals are incomplete."},
      {"no particulars", "purchase.recent_bills", [](Json& r, PurchaseQuestionScope&) { r["rows"][0].erase("purchase_description"); }, "Recent Purchase particulars are incomplete."},
      {"unreadable item quantity", "purchase.recent_bills", [](Json& r, PurchaseQuestionScope&) { r["rows"][0]["recorded_items"][0]["quantity"] = "two"; }, "Recorded Purchase quantity is incomplete."},
      {"voucher level without ledgers", "purchase.recent_bills", [&](Json& r, PurchaseQuestionScope& s) { drill(s, {{"kind", "voucher"}, {"voucher_guid", "v-1"}}); r["selection"] = s.selection(); r.erase("purchase_ledgers"); }, "Purchase ledger breakup is missing."},
      {"recent checks skipped on unplaced postings", "purchase.recent_bills", [&](Json& r, PurchaseQuestionScope& s) { drill(s, {{"evidence", "unresolved_postings"}}); r["selection"] = s.selection(); r.erase("shown_total"); r["rows"][0].erase("recorded_items"); }, nullptr},
      {"hero unreadable", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["hero"]["value"] = "1,200"; }, "Purchase figure or unit is missing."},
      {"next offset at the asked one", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["has_more"] = true; r["next_offset"] = 0; }, "Purchase paging is incomplete."},
      {"shown above the count", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["shown_count"] = 3; }, "Purchase paging is incomplete."},
      {"comparison drill without dates", "purchase.overview", [&](Json& r, PurchaseQuestionScope& s) { drill(s, {{"side", "comparison"}}); r["selection"] = s.selection(); }, "Purchase comparison dates are missing."},
      {"a quantity row without unit", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["hero"]["kind"] = "quantity"; r["hero"]["unit"] = "kg"; }, "Purchase figure or unit is missing."},
      {"a row without key", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][1]["key"] = 2; }, "Purchase row identity is missing."},
      {"whole voucher value unreadable", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][0]["voucher_purchase_value"] = "x"; }, "Purchase figure or unit is missing."},
      {"bar below -1", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][0]["bar_fraction"] = -1.01; }, "Purchase chart scale is incomplete."},
      {"bar height below 0", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][1]["bar_height_fraction"] = -0.1; }, "Purchase chart coordinate is incomplete."},
      {"booking on the last day", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][0]["booking_date"] = "20250331"; }, nullptr},
      {"booking the day after", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][0]["booking_date"] = "20250401"; }, "Purchase voucher changed its period."},
      {"empty voucher guid", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"][0]["voucher_guid"] = ""; }, "Purchase voucher changed its period."},
      {"a metric unreadable", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["metrics"][0]["kind"] = "ratio"; }, "Purchase figure is incomplete."},
      {"an export column without label", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["export"]["columns"][0].erase("label"); }, "Purchase export is incomplete."},
      {"a complete export a row short", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["export"]["rows"] = Json::array({Json::object()}); }, "Complete Purchase export is missing.", true},
      {"a complete export of 0 rows", "purchase.overview", [](Json& r, PurchaseQuestionScope&) { r["rows"] = Json::array(); r["row_count"] = 0; r["shown_count"] = 0; }, nullptr, true},
  };
  for (const Case& c : cases) {
    // Scope and reply are built afresh for each case, so a change made by one cannot reach the
    // next.
    PurchaseQuestionScope s = scopeOf(c.question);
    Json r = replyFor(s);
    c.mutate(r, s);
    try {
      // The 0 is the offset of the read being checked, the number next_offset has to pass.
      PurchaseQuestionApi::validate(r, s, 0, c.completeExport);
      EXPECT_EQ(c.sentence, nullptr) << c.name << ": accepted";
    } catch (const FormatError& e) {
      // An accepted case has a null sentence, so "(accepted)" is put in its place: the mismatch
      // then shows the refusal's text instead of reading a null pointer. Other exception types are
      // not caught here and fail the test.
      EXPECT_EQ(errorText(e), QString::fromLatin1(c.sentence ? c.sentence : "(accepted)")) << c.name;
    }
  }
}

TEST(PurchaseReplyChecks, TheRequestTrimsTheSearchAndTheHelpersNeverFail) {
  PurchaseQuestionScope s = scopeOf("purchase.overview");
  const Json r = s.request(true, 500, 20);
  EXPECT_EQ(r["search"], "ram");
  EXPECT_EQ(r["limit"], 500);
  EXPECT_EQ(r["offset"], 20);
  EXPECT_EQ(r["export"], true);
  // Without an export the key is left out rather than sent as false.
  EXPECT_FALSE(s.request().contains("export"));
  EXPECT_FALSE(r.contains("top_n"));
  // withDrill() gives a new scope with the drill added and the search carried over. The search is
  // compared with its spaces still in it, so trimming happens on the way out and not in the copy.
  const PurchaseQuestionScope d = s.withDrill(std::make_shared<const Json>(Json{{"kind", "ledger"}}));
  EXPECT_EQ(d.selection()["drill"], (Json{{"kind", "ledger"}}));
  EXPECT_EQ(d.search, s.search);
  // An entry that is not an object becomes an empty one instead of being dropped, so the other
  // entries keep their positions: 5 turns into {} at index 1. A value that is not a list gives an
  // empty list.
  const Json maps = purchaseMaps(Json::array({Json{{"a", 1}}, 5}));
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[1], Json::object());
  EXPECT_EQ(purchaseMaps(Json{{"a", 1}}), Json::array());
  EXPECT_EQ(purchaseMap(Json(3)), Json::object());
}

// A scripted server for the proof and the voucher detail.
struct ProofServer {
  Json proofReply;
  Json detail;
  std::vector<Json> calls;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
      calls.push_back(p);
      if (name == u"getVoucherDetail"_s) co_return detail;
      Json r = proofReply;
      PurchaseQuestionScope s = scopeOf("purchase.overview");
      // The proof asks with a drill of its own, kind voucher, which differs from the drill the
      // template was built for. Echoing the request keeps the scope check satisfied, so a refusal
      // comes from the proof's own rule.
      r["selection"] = p;
      for (const char* k : {"question_id", "offset", "limit"}) r["selection"].erase(k);
      co_return r;
    });
  }
};

TEST(PurchaseReplyChecks, TheVoucherProofAndTheDetailsEcho) {
  ProofServer server;
  const PurchaseQuestionApi api(server.route());
  PurchaseQuestionScope s = scopeOf("purchase.overview");
  s.drill = std::make_shared<const Json>(Json{{"kind", "ledger"}, {"ledger_guid", "l-1"}});
  server.proofReply = replyFor(s);
  server.proofReply["voucher_guid"] = "v-1";
  run(api.proveVoucher(s, u"v-1"_s));
  ASSERT_EQ(server.calls.size(), 1u);
  // The list's drill is narrowed, not replaced: ledger_guid stays, kind turns from ledger into
  // voucher and the guid is added. The proof then covers the list the bill was picked from.
  EXPECT_EQ(server.calls[0]["drill"], (Json{{"kind", "voucher"}, {"ledger_guid", "l-1"}, {"voucher_guid", "v-1"}}));
  EXPECT_EQ(server.calls[0]["limit"], 10);
  // Returns the refusal's sentence, or an empty string when the proof was accepted, so that a
  // wrong acceptance shows as a failed comparison.
  const auto refused = [&](const char* guid) {
    try {
      run(api.proveVoucher(s, QString::fromLatin1(guid)));
    } catch (const FormatError& e) {
      return errorText(e);
    }
    return QString();
  };
  // The reply is available but still names v-1, so the proof for v-2 fails on the guid.
  EXPECT_EQ(refused("v-2"), u"Purchase voucher is outside this evidence."_s);
  // Now the guid is right and the state is not. A matching guid alone is no proof.
  server.proofReply["state"] = "no_activity";
  server.proofReply["voucher_guid"] = "v-1";
  EXPECT_EQ(refused("v-1"), u"Purchase voucher is outside this evidence."_s);

  server.detail = {{"voucher", {{"company_guid", "co-1"}, {"voucher_guid", "v-9"}}}};
  try {
    run(api.loadVoucher(UniversalVoucherRequest{u"co-1"_s, u"Co"_s, u"v-1"_s}));
    ADD_FAILURE() << "another voucher accepted";
  } catch (const FormatError& e) {
    EXPECT_EQ(errorText(e), u"Purchase voucher identity changed."_s);
  }
  // The detail call uses its own key style, companyGuid and not company_guid, and leaves out the
  // company name given in the request.
  EXPECT_EQ(server.calls.back(), (Json{{"companyGuid", "co-1"}, {"voucherGuid", "v-1"}}));
}

// The dashboard's read goes out by its own name with the parameters as given, and its reply comes back as it
// is: the dashboard reader checks it, not this one.
TEST(PurchaseReplyChecks, TheDashboardReadPassesThroughUnchecked) {
  std::vector<std::pair<QString, Json>> calls;
  // The question reader would refuse this reply, since the state is not one it knows and rows is
  // not a list. Getting it back unchanged shows that the check is skipped for the dashboard.
  const Json odd{{"state", "whatever"}, {"rows", 5}};
  const PurchaseQuestionApi api(makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    calls.emplace_back(name, p);
    co_return odd;
  }));
  const Json parameters{{"company_guid", "co-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"limit", 5}};
  EXPECT_EQ(run(api.readDashboard(parameters)), odd);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, u"getFinalPurchaseDashboard"_s);
  EXPECT_EQ(calls[0].second, parameters);
}

}  // namespace purchase_reply_test
