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

// The four fields are filled by position as company, start date, item, end date, with the item
// between the two dates. All are strings, so a swapped pair would still compile. The calls to read
// and voucher below take the same order.
const TradedMarginAsk kAsk{u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s};

// Echoes each part of kAsk and is built afresh on every call, so a case can alter its own copy
// without touching the next one.
Json good() { return Json{{"company_guid", "c1"}, {"item_guid", "i1"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"state", "available"}}; }

// Turns the outcome of validate into text, so one EXPECT_EQ can cover accepted and refused rows
// alike. Only FormatError is caught; any other exception escapes and fails the test instead of
// passing for a refusal.
QString refusal(const Json& reply, const TradedMarginAsk& ask) {
  try {
    TradedMarginApi::validate(reply, ask);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return u"accepted"_s;
}

TEST(TradedMarginChecks, ReadRefusesAnotherScopeAndAcceptsTheYearsOwnStart) {
  // Year to date loosens just one check: the reply may carry its own start, so 20240101 passes
  // here although the ask says 20240401. The start must still be there as a string, which is why
  // the rows with it erased or sent as the number 20240401 are refused.
  TradedMarginAsk ytd = kAsk;
  ytd.yearToDate = true;
  TradedMarginAsk trend = kAsk;
  trend.trend = true;
  // Changes a single member of a good reply, so a refused row can be put down to that member
  // alone. A discarded value serves as the marker for erasing the key, because null would leave
  // the key in place.
  const auto with = [](const char* key, Json v) {
    Json r = good();
    if (v.is_discarded()) r.erase(key);
    else r[key] = std::move(v);
    return r;
  };
  const Json gone = Json(Json::value_t::discarded);
  const struct {
    Json reply;
    // Points at the asks declared above rather than copying them, so those have to outlive the
    // table.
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
    // All refusals share one message, so this table proves that a reply is refused but not which
    // check refused it. The trace with the dumped reply tells a reader which row failed.
    EXPECT_EQ(refusal(c.reply, *c.ask), c.accepted ? u"accepted"_s : u"Margin answer scope does not match."_s);
  }
}

TEST(TradedMarginChecks, TrendSendsTheSameMapUnderAnotherNameAndTheVoucherAdmissionRefuses) {
  ScriptedRoute rpc;
  // The scripted answer copies the scope out of the request it receives, so the replies match
  // whatever the calls below ask for.
  rpc.answer = [](const QString& name, const Json& p) {
    if (name == "getFinalTradedMarginVoucher")
      return Json{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
                  {"voucher", {{"voucher_guid", p["voucherGuid"]}, {"company_guid", p["companyGuid"]}}}};
    Json r{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}, {"state", "available"}};
    // The trend answer needs a periods array, even an empty one, since the table above shows a
    // trend reply without it being refused.
    if (name == "getFinalTradedMarginTrend") r["periods"] = Json::array();
    return r;
  };
  const TradedMarginApi api(rpc.route());
  run(api.read(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s));
  // The trailing true picks the trend; everything else equals the call before, which lets the two
  // recorded requests be compared directly.
  run(api.read(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s, true));
  // ASSERT rather than EXPECT, because the lines below index both calls and would read past the
  // end if one had not been made.
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[0].first, "getFinalTradedMargin");
  EXPECT_EQ(rpc.calls[1].first, "getFinalTradedMarginTrend");
  EXPECT_EQ(rpc.calls[0].second, rpc.calls[1].second);
  // Comparing the dumped text pins the order of the keys as well as their values. The expected
  // order is not alphabetical, so it relies on Json keeping members in the order they were
  // inserted.
  EXPECT_EQ(rpc.calls[0].second.dump(), R"({"companyGuid":"c1","itemGuid":"i1","fromDate":"20240401","toDate":"20250331","periodMode":"selected"})");

  const Json voucher = run(api.voucher(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s, u"v1"_s));
  // The voucher request carries voucherGuid where the margin request has periodMode; the other
  // four keys keep their order.
  EXPECT_EQ(rpc.calls.back().second.dump(),
            R"({"companyGuid":"c1","itemGuid":"i1","fromDate":"20240401","toDate":"20250331","voucherGuid":"v1"})");
  EXPECT_EQ(voucher["voucher"]["voucher_guid"], "v1");

  // validateVoucher compares the reply with the request map itself, not with an ask, so the test
  // builds that map through the same public builder.
  const Json request = TradedMarginApi::voucherRequest(u"c1"_s, u"20240401"_s, u"i1"_s, u"20250331"_s, u"v1"_s);
  const Json ok{{"company_guid", "c1"}, {"item_guid", "i1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                {"voucher", {{"voucher_guid", "v1"}, {"company_guid", "c1"}}}};
  // Takes a JSON pointer so that a case can reach inside the nested voucher object as well as the
  // top level.
  const auto changed = [&](const Json::json_pointer& at, Json v) {
    Json r = ok;
    // Erasing uses just the last token on the outer object, so the discarded marker works for
    // one-token pointers such as /voucher and not for nested ones.
    if (v.is_discarded()) r.erase(at.back());
    else r[at] = std::move(v);
    return r;
  };
  // Covers a voucher that is absent, one that is a string instead of an object, a different
  // voucher, a different company inside the voucher, and a start one day off in the outer scope.
  const Json cases[] = {changed("/voucher"_json_pointer, Json(Json::value_t::discarded)), changed("/voucher"_json_pointer, "v1"),
                        changed("/voucher/voucher_guid"_json_pointer, "v2"), changed("/voucher/company_guid"_json_pointer, "c2"),
                        changed("/from_date"_json_pointer, "20240402")};
  // The unaltered reply has to pass first; otherwise the refusals below could come from something
  // other than the single change.
  EXPECT_NO_THROW(TradedMarginApi::validateVoucher(ok, request));
  for (const Json& c : cases) {
    SCOPED_TRACE(c.dump());
    try {
      TradedMarginApi::validateVoucher(c, request);
      // Reached only when nothing was thrown. ADD_FAILURE does not stop the test, so the remaining
      // cases still run.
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
  // The item list covers the whole company for the period, so the request must not narrow it to
  // one item.
  EXPECT_FALSE(rpc.calls[0].second.contains("itemGuid"));
  EXPECT_EQ(r["items"].size(), 1u);
  // Replacing the answer reuses the same recorder with items as a string, which must end in a
  // FormatError instead of reaching the caller as a list.
  rpc.answer = [](const QString&, const Json&) { return Json{{"items", "none"}}; };
  EXPECT_THROW(run(TradedMarginApi(rpc.route()).items(u"c1"_s, u"20240401"_s, u"20240430"_s)), FormatError);
}

// The customer-wise call: the echoes, and a shape per kind of question.
TEST(TradedMarginChecks, CustomerReplyShapesAndEchoes) {
  const auto ask = [](const char* id) {
    CustomerTradedMarginAsk a;
    a.companyGuid = u"c1"_s;
    a.fromDate = u"20240401"_s;
    a.toDate = u"20240630"_s;
    a.questionId = QString::fromLatin1(id);
    return a;
  };
  // The part each customer-wise reply must echo whatever its question. The cases add to it only
  // what their own question calls for.
  const auto base = [](const char* id) {
    return Json{{"company_guid", "c1"}, {"question_id", id}, {"from_date", "20240401"}, {"to_date", "20240630"}};
  };
  // Adds or overwrites members but cannot remove one. A missing member is therefore tested by
  // leaving it out of extra, and a null given here stays in the reply as null.
  const auto with = [](Json r, const Json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
  };
  // A row's selection repeats the scope it was computed for: company, both dates and the row's own
  // item.
  const Json sel{{"company_guid", "c1"}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"item_guid", "i1"}};
  const Json row{{"item_guid", "i1"}, {"margin", 5}, {"selection", sel}};
  const Json rowAsReal{{"item_guid", "i1"}, {"margin", 5.0}, {"selection", sel}};  // equal by value
  const Json other{{"item_guid", "i1"}, {"margin", 6}, {"selection", sel}};
  // Json keeps insertion order, so this row differs from the top row in layout. It is accepted
  // below, so matching a group row to a top row must not depend on member order.
  const Json reordered{{"selection", sel}, {"margin", 5.0}, {"item_guid", "i1"}};  // the same map, members in another order
  // Builds a reply whose top rows hold exactly one entry, row, and whose single group holds the
  // rows passed in. The defaults form an accepted reply, so a case overrides just the argument it
  // is about, such as the number 3 for the label.
  const auto groups = [&](Json groupRows, Json label = "High sales", Json id = "high_sales_low_margin", Json dimension = "items") {
    return Json{{"summary", Json::object()}, {"rows", Json::array({row})}, {"dimension", dimension}, {"state", "available"},
                {"groups", Json::array({{{"id", id}, {"label", label}, {"rows", groupRows}}})}};
  };
  // For the bills dimension the selection also names the voucher. In the last bills case the row
  // says i2 while this selection says i1, and that mismatch alone turns the accepted reply into a
  // refused one.
  const Json billSel{{"company_guid", "c1"}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"voucher_guid", "v1"}, {"item_guid", "i1"}};
  const struct {
    const char* id;
    Json extra;
    bool accepted;
  } cases[] = {
      {"stock.margin_monthly_trend", {{"selected", Json::object()}, {"periods", Json::array()}, {"charts", Json::object()}}, true},
      {"stock.margin_monthly_trend", {{"summary", Json::object()}}, false},
      {"stock.margin_reconciliation", {{"rows", Json::array()}}, true},
      {"stock.margin_reconciliation", {{"summary", Json::object()}}, false},
      {"stock.margin_quantity_change", {{"previous_summary", Json::object()}, {"current_summary", Json::object()}}, true},
      {"stock.margin_quantity_change", {{"previous_summary", Json::object()}}, false},
      {"stock.margin_highest_rate", {{"summary", Json::object()}, {"rows", Json::array()}}, true},
      {"stock.margin_highest_rate", {{"summary", Json::object()}}, false},
      {"stock.traded_margin_total", {{"summary", Json::object()}}, true},  // outside every list: a summary only
      {"stock.traded_margin_total", {{"rows", Json::array()}}, false},
      {"stock.margin_sales_rate_groups",
       {{"summary", Json::object()}, {"rows", Json::array()}, {"groups", Json::array()}, {"dimension", "customers"}, {"state", "available"}}, true},
      {"stock.margin_sales_rate_groups", groups(Json::array({rowAsReal})), true},
      {"stock.margin_sales_rate_groups", groups(Json::array({reordered})), true},
      {"stock.margin_sales_rate_groups", groups(Json::array({other})), false},       // a group row equal to no top row
      {"stock.margin_sales_rate_groups", groups(Json::array({row}), 3), false},       // a number label
      {"stock.margin_sales_rate_groups", groups(Json::array({row}), "X", "fourth"), false},
      {"stock.margin_sales_rate_groups", groups(Json::array({row}), "X", "other", "bills"), false},  // bills check voucher and item
      {"stock.margin_sales_rate_groups",
       {{"summary", Json::object()}, {"dimension", "bills"}, {"state", "available"}, {"groups", Json::array()},
        {"rows", Json::array({{{"voucher_guid", "v1"}, {"item_guid", "i1"}, {"selection", billSel}}})}}, true},
      {"stock.margin_sales_rate_groups",
       {{"summary", Json::object()}, {"dimension", "bills"}, {"state", "available"}, {"groups", Json::array()},
        {"rows", Json::array({{{"voucher_guid", "v1"}, {"item_guid", "i2"}, {"selection", billSel}}})}}, false},
      {"stock.margin_sales_rate_groups", with(groups(Json::array()), {{"state", "pending"}}), false},
  };
  for (const auto& c : cases) {
    // The id belongs in the trace because the same extra can be right for one question and wrong
    // for another: a lone summary passes for stock.traded_margin_total and fails for
    // stock.margin_highest_rate.
    SCOPED_TRACE(std::string(c.id) + " " + c.extra.dump());
    const CustomerTradedMarginAsk a = ask(c.id);
    const Json reply = with(base(c.id), c.extra);
    if (c.accepted) EXPECT_NO_THROW(CustomerTradedMarginApi::validate(reply, a));
    else EXPECT_THROW(CustomerTradedMarginApi::validate(reply, a), FormatError);
  }
  // A customer echoed when none was asked, missing when one was; a limit not echoed; a dimension echoed otherwise.
  const Json total = with(base("stock.traded_margin_total"), {{"summary", Json::object()}});
  // An echo nobody asked for is refused too, so a reply narrowed to one customer cannot pass as
  // the total for all.
  EXPECT_THROW(CustomerTradedMarginApi::validate(with(total, {{"customer_guid", "k1"}}), ask("stock.traded_margin_total")), FormatError);
  CustomerTradedMarginAsk customer = ask("stock.traded_margin_total");
  customer.customerGuid = u"k1"_s;
  EXPECT_THROW(CustomerTradedMarginApi::validate(total, customer), FormatError);
  EXPECT_NO_THROW(CustomerTradedMarginApi::validate(with(total, {{"customer_guid", "k1"}}), customer));
  CustomerTradedMarginAsk limited = ask("stock.margin_concentration");
  limited.limit = 3;
  limited.dimension = u"items"_s;
  // Carries no limit although the ask sets 3, and is still accepted: the limit is sent but its
  // echo is not required.
  const Json ranked = with(base("stock.margin_concentration"), {{"summary", Json::object()}, {"rows", Json::array()}, {"dimension", "items"}});
  EXPECT_NO_THROW(CustomerTradedMarginApi::validate(ranked, limited));
  EXPECT_THROW(CustomerTradedMarginApi::validate(with(ranked, {{"dimension", "bills"}}), limited), FormatError);
  // Keys left out when absent, in order.
  EXPECT_EQ(limited.request().dump(),
            R"({"companyGuid":"c1","questionId":"stock.margin_concentration","fromDate":"20240401","toDate":"20240630","dimension":"items","limit":3})");
  // The voucher admission: its request, and its refusals.
  const Json request = CustomerTradedMarginApi::voucherRequest(u"c1"_s, std::nullopt, u"20240401"_s, u"i1"_s, u"20240630"_s, u"v1"_s);
  // With nullopt for the customer the customerGuid key is left out rather than sent as null. The
  // question id is not an argument; the builder supplies it.
  EXPECT_EQ(request.dump(), R"({"questionId":"stock.customer_traded_margin_bills","companyGuid":"c1","itemGuid":"i1","voucherGuid":"v1","fromDate":"20240401","toDate":"20240630"})");
  const Json admitted{{"company_guid", "c1"}, {"item_guid", "i1"}, {"from_date", "20240401"}, {"to_date", "20240630"},
                      {"voucher", {{"company_guid", "c1"}, {"voucher_guid", "v1"}}}};
  EXPECT_NO_THROW(CustomerTradedMarginApi::validateVoucher(admitted, request));
  // A null voucher, another voucher, and a customer echoed although the request named none.
  for (const Json& bad : {with(admitted, {{"voucher", nullptr}}), with(admitted, {{"voucher", {{"company_guid", "c1"}, {"voucher_guid", "v2"}}}}),
                          with(admitted, {{"customer_guid", "k1"}})})
    EXPECT_THROW(CustomerTradedMarginApi::validateVoucher(bad, request), FormatError) << bad.dump();
}

TEST(MarginTexts, ReadingRules) {
  namespace mt = margin_texts;
  // The text "1.005" shows the two roads: money rounds the decimal digits up to 1.01, while
  // percent gives 1.00, as a double holds slightly less than 1.005. Money also separates null,
  // shown as Unavailable, from unreadable text, shown as a dash; percent uses one word for both.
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
  // Unlike money, compact answers an infinite value with the word and not the dash.
  EXPECT_EQ(mt::compact(Json("inf")), "Unavailable");
  EXPECT_FALSE(mt::compact(Json(150000)).contains(u' '));
  EXPECT_EQ(mt::quantity(Json("12.5"), Json("Nos")), "12.5 Nos");
  // A null unit leaves the bare figure, while a null quantity gives Not recorded whatever the
  // unit, so a unit is never shown alone.
  EXPECT_EQ(mt::quantity(Json("12"), Json()), "12");
  EXPECT_EQ(mt::quantity(Json(), Json("Nos")), "Not recorded");

  // Zero is judged by value, so "0.00" counts like "0", and the bill count then separates no sales
  // at all from sales that net to nothing. With no_cost the answer is not counted as non-positive
  // even at zero. The last row gets a label despite sales of 10, so the label means something only
  // after nonPositiveSales has said yes.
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
  // A null percentage has two readings: with a known state and zero sales there is nothing to
  // divide by, whereas no_cost means the margin could not be worked out.
  EXPECT_EQ(mt::billPercent({{"state", "available"}, {"margin_pct", nullptr}, {"sales_value", "0"}}), "Not applicable");
  EXPECT_EQ(mt::billPercent({{"state", "no_cost"}, {"margin_pct", nullptr}, {"sales_value", "0"}}), "Unavailable");
  // Quantities in Nos and Box cannot be added up, so the first figure says so instead of giving a
  // total. The estimate flag shows in the caption of the second entry.
  const auto separate = mt::billRates({{"quantity_by_unit", Json::array({{{"unit", "Nos"}}, {{"unit", "Box"}}})}, {"is_estimated", true}});
  EXPECT_EQ(separate[0].figure, "Separate units");
  EXPECT_EQ(separate[1].caption, "Estimated cost / unit");
  // The entries are read by position, with the sale rate third. A rate that is absent from the
  // bill reads Not recorded in its own slot, so the later entries do not shift.
  const auto one = mt::billRates({{"quantity_by_unit", Json::array({{{"unit", "Nos"}}})}, {"unit", "Nos"}, {"sale_rate", "52.5"}});
  EXPECT_EQ(one[0].figure, "Not recorded");
  EXPECT_EQ(one[2].caption, "Sold / Nos");
  EXPECT_EQ(one[2].figure, "₹52.50");
}

}  // namespace traded_margin_checks_test
