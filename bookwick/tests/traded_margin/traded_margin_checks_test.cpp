// The item margin call's reply checks as tables (another item, company or end date; year to date's start;
// a trend's periods; the voucher admission's refusals), its requests, and the margin texts' reading rules.
#include "core/errors.h"
#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace traded_margin_checks_test {

using namespace Qt::StringLiterals;
using stock_question_fixtures::ScriptedRoute;
using testing_support::run;

const TradedMarginAsk kAsk{u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s};

Json good() { return Json{{"company_guid", "c1"}, {"item_guid", "i1"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"state", "available"}}; }

QString refusal(const Json& reply, const TradedMarginAsk& ask) {
  try {
    TradedMarginApi::validate(reply, ask);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return u"accepted"_s;
}

TEST(TradedMarginChecks, ReadRefusesAnotherScopeAndAcceptsTheYearsOwnStart) {
  TradedMarginAsk ytd = kAsk;
  ytd.yearToDate = true;
  TradedMarginAsk trend = kAsk;
  trend.trend = true;
  const auto with = [](const char* key, Json v) {
    Json r = good();
    if (v.is_discarded()) r.erase(key);
    else r[key] = std::move(v);
    return r;
  };
  const Json gone = Json(Json::value_t::discarded);
  const struct {
    Json reply;
    const TradedMarginAsk* ask;
    bool accepted;
  } cases[] = {
      {good(), &kAsk, true},
      {with("item_guid", "i2"), &kAsk, false},
      {with("company_guid", "c2"), &kAsk, false},
      {with("to_date", "20250330"), &kAsk, false},
      {with("to_date", 20250331), &kAsk, false},
      {with("from_date", "20240101"), &kAsk, false},
      {with("from_date", "20240101"), &ytd, true},
      {with("from_date", gone), &ytd, false},
      {with("from_date", 20240401), &ytd, false},
      {with("state", gone), &kAsk, false},
      {with("state", 1), &kAsk, false},
      {with("periods", Json::array()), &trend, true},  // an empty trend passes
      {good(), &trend, false},                         // a trend needs its periods
      {with("periods", Json::object()), &trend, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    EXPECT_EQ(refusal(c.reply, *c.ask), c.accepted ? u"accepted"_s : u"Margin answer scope does not match."_s);
  }
}

TEST(TradedMarginChecks, TrendSendsTheSameMapUnderAnotherNameAndTheVoucherAdmissionRefuses) {
  ScriptedRoute rpc;
  rpc.answer = [](const QString& name, const Json& p) {
    if (name == "getFinalTradedMarginVoucher")
      return Json{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
                  {"voucher", {{"voucher_guid", p["voucherGuid"]}, {"company_guid", p["companyGuid"]}}}};
    Json r{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}, {"state", "available"}};
    if (name == "getFinalTradedMarginTrend") r["periods"] = Json::array();
    return r;
  };
  const TradedMarginApi api(rpc.route());
  run(api.read(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s));
  run(api.read(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s, true));
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalTradedMargin");
  EXPECT_EQ(rpc.calls[1].first, "getFinalTradedMarginTrend");
  EXPECT_EQ(rpc.calls[0].second, rpc.calls[1].second);
  EXPECT_EQ(rpc.calls[0].second.dump(), R"({"companyGuid":"c1","itemGuid":"i1","fromDate":"20240401","toDate":"20250331","periodMode":"selected"})");

  const Json voucher = run(api.voucher(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s, u"v1"_s));
  EXPECT_EQ(rpc.calls.back().second.dump(),
            R"({"companyGuid":"c1","itemGuid":"i1","fromDate":"20240401","toDate":"20250331","voucherGuid":"v1"})");
  EXPECT_EQ(voucher["voucher"]["voucher_guid"], "v1");

  const Json request = TradedMarginApi::voucherRequest(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s, u"v1"_s);
  const Json ok{{"company_guid", "c1"}, {"item_guid", "i1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                {"voucher", {{"voucher_guid", "v1"}, {"company_guid", "c1"}}}};
  const auto changed = [&](const Json::json_pointer& at, Json v) {
    Json r = ok;
    if (v.is_discarded()) r.erase(at.back());
    else r[at] = std::move(v);
    return r;
  };
  const Json cases[] = {changed("/voucher"_json_pointer, Json(Json::value_t::discarded)), changed("/voucher"_json_pointer, "v1"),
                        changed("/voucher/voucher_guid"_json_pointer, "v2"), changed("/voucher/company_guid"_json_pointer, "c2"),
                        changed("/from_date"_json_pointer, "20240402")};
  EXPECT_NO_THROW(TradedMarginApi::validateVoucher(ok, request));
  for (const Json& c : cases) {
    SCOPED_TRACE(c.dump());
    try {
      TradedMarginApi::validateVoucher(c, request);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), "Margin voucher scope does not match.");
    }
  }
}

TEST(TradedMarginChecks, ItemsReadTheStockMovementOverTheSameCall) {
  ScriptedRoute rpc;
  rpc.answer = [](const QString&, const Json&) { return Json{{"items", Json::array({{{"stock_item_guid", "i1"}, {"name", "Bolt"}}})}}; };
  const Json r = run(TradedMarginApi(rpc.route()).items(u"c1"_s, u"20240401"_s, u"20240430"_s));
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalStockMovement");
  EXPECT_FALSE(rpc.calls[0].second.contains("itemGuid"));
  EXPECT_EQ(r["items"].size(), 1u);
  rpc.answer = [](const QString&, const Json&) { return Json{{"items", "none"}}; };
  EXPECT_THROW(run(TradedMarginApi(rpc.route()).items(u"c1"_s, u"20240401"_s, u"20240430"_s)), FormatError);
}

TEST(MarginTexts, ReadingRules) {
  namespace mt = margin_texts;
  const struct {
    Json v;
    const char *money, *percent;
  } figures[] = {{"1.005", "₹1.01", "1.00%"},  // money rounds on the text, not on a double
                 {"-1200.5", "-₹1,200.50", "-1200.50%"},
                 {12.345, "₹12.35", "12.35%"},
                 {nullptr, "Unavailable", "Unavailable"},
                 {"inf", "—", "Unavailable"},
                 {"nan", "—", "Unavailable"},
                 {"abc", "—", "Unavailable"}};
  for (const auto& f : figures) {
    SCOPED_TRACE(f.v.dump());
    EXPECT_EQ(mt::money(f.v), QString::fromUtf8(f.money));
    EXPECT_EQ(mt::percent(f.v), QString::fromUtf8(f.percent));
  }
  EXPECT_EQ(mt::compact(Json("inf")), "Unavailable");
  EXPECT_FALSE(mt::compact(Json(150000)).contains(u' '));
  EXPECT_EQ(mt::quantity(Json("12.5"), Json("Nos")), "12.5 Nos");
  EXPECT_EQ(mt::quantity(Json("12"), Json()), "12");
  EXPECT_EQ(mt::quantity(Json(), Json("Nos")), "Not recorded");

  const struct {
    Json answer;
    bool nonPositive;
    const char* label;
  } bases[] = {{{{"state", "available"}, {"net_sales", "0"}, {"sales_summary", {{"bills", 0}}}}, true, "Nil sales"},
               {{{"state", "available"}, {"net_sales", "0.00"}, {"sales_summary", {{"bills", 3}}}}, true, "Nil net sales"},
               {{{"state", "available"}, {"net_sales", "-5"}}, true, "Negative net sales"},
               {{{"state", "no_cost"}, {"net_sales", "0"}}, false, "Nil net sales"},
               {{{"state", "available"}, {"net_sales", "10"}}, false, "Nil net sales"}};
  for (const auto& b : bases) {
    SCOPED_TRACE(b.answer.dump());
    EXPECT_EQ(mt::nonPositiveSales(b.answer), b.nonPositive);
    EXPECT_EQ(mt::salesBasisLabel(b.answer), QString::fromUtf8(b.label));
  }
  EXPECT_EQ(mt::billPercent({{"state", "available"}, {"margin_pct", nullptr}, {"sales_value", "0"}}), "Not applicable");
  EXPECT_EQ(mt::billPercent({{"state", "no_cost"}, {"margin_pct", nullptr}, {"sales_value", "0"}}), "Unavailable");
  const auto separate = mt::billRates({{"quantity_by_unit", Json::array({{{"unit", "Nos"}}, {{"unit", "Box"}}})}, {"is_estimated", true}});
  EXPECT_EQ(separate[0].figure, "Separate units");
  EXPECT_EQ(separate[1].caption, "Estimated cost / unit");
  const auto one = mt::billRates({{"quantity_by_unit", Json::array({{{"unit", "Nos"}}})}, {"unit", "Nos"}, {"sale_rate", "52.5"}});
  EXPECT_EQ(one[0].figure, "Not recorded");
  EXPECT_EQ(one[2].caption, "Sold / Nos");
  EXPECT_EQ(one[2].figure, "₹52.50");
}

}  // namespace traded_margin_checks_test
