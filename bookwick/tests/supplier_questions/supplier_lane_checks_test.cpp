// The supplier questions' calls: each request as sent, the common check (question and company, the company
// taken from the top level or else the scope), each call's own echo and lists, the terms call's stricter
// company, and rows of another company refused.
#include "core/errors.h"
#include "final/payables/supplier_lane_api.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace supplier_lane_checks_test {

namespace sl = supplier_lane;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// A route that records each call and answers with the scripted reply.
struct Route {
  // One entry per request, added in call order, so calls[i] can be held against the i-th expected
  // request.
  std::vector<std::pair<QString, Json>> calls;
  // Read when a call runs, not when the route is built, so a test can set a new reply between
  // calls and keep the same api.
  Json reply;
  // The lambda captures this, so a Route has to stay in place and outlive the api built on it; a
  // copied Route would carry a route that still records into the old object. co_return copies the
  // member, so the scripted reply survives the call.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    calls.emplace_back(name, q);
    co_return reply;
  });
};

// The one sample reply whose company stands only under scope, which exercises the fallback of the
// common check. Its row names a company too, because checkOlderBills also compares the rows.
Json olderReply() {
  return Json{{"question_id", "payables.bills_older_than"},
              {"scope", {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"older_than_days", 90}}},
              {"rows", Json::array({{{"ledger_guid", "s1"}, {"company_guid", "co-1"}}})},
              {"suppliers", Json::array()}};
}
// The reply names its periods main_* and compare_*, while the request calls them from_date,
// to_date, compare_from_date and compare_to_date; the check has to pair the two sets of names.
Json quietReply() {
  return Json{{"question_id", "purchase.suppliers_gone_quiet"}, {"company_guid", "co-1"}, {"main_from", "20240101"},
              {"main_to", "20240331"}, {"compare_from", "20231001"}, {"compare_to", "20231231"}, {"rows", Json::array()}};
}
Json rateReply() {
  return Json{{"question_id", "purchase.supplier_rate_change"}, {"company_guid", "co-1"}, {"supplier_guid", "s1"},
              {"from_date", "20240401"}, {"to_date", "20250331"}, {"items", Json::array()}};
}
Json partiesReply() {
  return Json{{"question_id", "parties.customer_and_supplier"}, {"company_guid", "co-1"}, {"as_on", "20240331"}, {"rows", Json::array()}};
}
// The row itself names no company; only the bill inside habit_invoices does, and that nested list
// is where checkTerms must notice another company.
Json termsReply() {
  return Json{{"question_id", "purchase.supplier_terms_vs_payment"}, {"company_guid", "co-1"}, {"from_date", "20240401"},
              {"to_date", "20250331"}, {"rows", Json::array({{{"ledger_guid", "s1"}, {"habit_invoices", Json::array({{{"company_guid", "co-1"}}})}}})},
              {"totals", Json::object()}};
}

// The sentence a check raises, "" when it passes.
template <class F>
QString failure(F&& f) {
  // Only FormatError is turned into a sentence. Any other exception leaves the helper and gtest
  // reports it as a failure, so a JSON type error on a badly shaped reply cannot pass for a
  // refusal.
  try {
    f();
    return {};
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(LaneReplyChecks, RequestsGoOutInTheirOrderAndRepliesComeBackUnchanged) {
  Route r;
  const SupplierLaneApi api(r.route);
  r.reply = olderReply();
  EXPECT_EQ(run(api.olderBills(u"20240331"_s, u"co-1"_s, 90)), olderReply());
  r.reply = quietReply();
  // The comparison period goes in before the main one: the first date pair comes out as
  // compare_from_date and compare_to_date, the second as from_date and to_date. All five arguments
  // are strings, so the compiler would not notice a swap.
  run(api.quietSuppliers(u"co-1"_s, u"20231001"_s, u"20231231"_s, u"20240101"_s, u"20240331"_s));
  r.reply = rateReply();
  // Here the supplier stands between the two dates, again with only strings to tell them apart.
  run(api.rateChange(u"co-1"_s, u"20240401"_s, u"s1"_s, u"20250331"_s));
  r.reply = partiesReply();
  run(api.partiesBothSides(u"20240331"_s, u"co-1"_s));
  r.reply = termsReply();
  run(SupplierTermsPaymentApi(r.route).load(u"co-1"_s, u"20240401"_s, u"20250331"_s));
  // Stops the test before the loop below indexes calls.
  ASSERT_EQ(r.calls.size(), 5u);
  // Same order as the calls made above, since the loop pairs the two lists by index. The text is
  // compact because dump() without an argument adds no spaces.
  const std::vector<std::pair<const char*, const char*>> want{
      {"getFinalPayablesOlderBills", R"({"company_guid":"co-1","as_on":"20240331","older_than_days":90})"},
      {"getFinalQuietSuppliers",
       R"({"company_guid":"co-1","from_date":"20240101","to_date":"20240331","compare_from_date":"20231001","compare_to_date":"20231231"})"},
      {"getFinalSupplierRateChange", R"({"company_guid":"co-1","supplier_guid":"s1","from_date":"20240401","to_date":"20250331"})"},
      {"getFinalPartiesBothSides", R"({"company_guid":"co-1","as_on":"20240331"})"},
      {"getFinalSupplierTermsVsPayment", R"({"company_guid":"co-1","from_date":"20240401","to_date":"20250331"})"}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.calls[i].first, QString::fromLatin1(want[i].first));
    // Order matters: the parameters are sent as an ordered map.
    EXPECT_EQ(r.calls[i].second.dump(), want[i].second) << want[i].first;
  }
  // The days go out as an integer; a double would be written as 90.0. The reply is read more
  // loosely: the 90.0 case in EachCallsOwnChecks passes.
  EXPECT_TRUE(r.calls[0].second["older_than_days"].is_number_integer());
}

TEST(LaneReplyChecks, CommonCheckTakesTheCompanyFromTheTopOrTheScope) {
  const QString mismatch = u"The answer does not match this selection."_s;
  // Only in the scope: passes.
  EXPECT_EQ(failure([] { sl::checkOlderBills(olderReply(), u"20240331"_s, u"co-1"_s, 90); }), QString());
  // The scope still says co-1, so this failure shows that a top-level company, once present,
  // decides alone and the scope is no second chance.
  Json wrongTop = olderReply();
  wrongTop["company_guid"] = "co-2";
  EXPECT_EQ(failure([&] { sl::checkOlderBills(wrongTop, u"20240331"_s, u"co-1"_s, 90); }), mismatch) << "a wrong top-level company fails";
  // Now neither place names a company; a missing company is refused, not taken as a match.
  Json none = olderReply();
  none["scope"].erase("company_guid");
  EXPECT_EQ(failure([&] { sl::checkOlderBills(none, u"20240331"_s, u"co-1"_s, 90); }), mismatch);
  // Company and all four dates still fit, so only the question id can cause the refusal.
  Json otherQuestion = quietReply();
  otherQuestion["question_id"] = "payables.bills_older_than";
  EXPECT_EQ(failure([&] { sl::checkQuiet(otherQuestion, u"co-1"_s, u"20231001"_s, u"20231231"_s, u"20240101"_s, u"20240331"_s); }), mismatch);
}

TEST(LaneReplyChecks, EachCallsOwnChecks) {
  struct Case {
    const char* what;
    // Holds a check with its edited reply already bound; it runs when the loop at the end calls
    // it.
    std::function<void()> check;
    const char* sentence;  // "" passes
  };
  // Each of these helpers starts from a fresh passing reply, so a case differs from it just by its
  // own edit. The returned lambda copies r, because the local is gone by the time the check runs.
  const auto older = [](auto edit) {
    Json r = olderReply();
    edit(r);
    return [r] { sl::checkOlderBills(r, u"20240331"_s, u"co-1"_s, 90); };
  };
  const auto quiet = [](auto edit) {
    Json r = quietReply();
    edit(r);
    return [r] { sl::checkQuiet(r, u"co-1"_s, u"20231001"_s, u"20231231"_s, u"20240101"_s, u"20240331"_s); };
  };
  const auto rate = [](auto edit) {
    Json r = rateReply();
    edit(r);
    return [r] { sl::checkRate(r, u"co-1"_s, u"20240401"_s, u"s1"_s, u"20250331"_s); };
  };
  const auto parties = [](auto edit) {
    Json r = partiesReply();
    edit(r);
    return [r] { sl::checkParties(r, u"20240331"_s, u"co-1"_s); };
  };
  const char* older_ = "The older-bills answer is incomplete.";
  const char* quiet_ = "The quiet-supplier answer is incomplete.";
  const char* rate_ = "The rate answer is incomplete.";
  const char* parties_ = "The parties answer is incomplete.";
  // "no scope" puts the company at the top so that the common check passes and the refusal comes
  // from the call's own check. The days are compared as numbers but must be a number: 90.0 passes
  // for 90, the text "90" does not.
  const std::vector<Case> cases{
      {"90.0 for 90", older([](Json& r) { r["scope"]["older_than_days"] = 90.0; }), ""},
      {"\"90\" as text", older([](Json& r) { r["scope"]["older_than_days"] = "90"; }), older_},
      {"45 for 90", older([](Json& r) { r["scope"]["older_than_days"] = 45; }), older_},
      {"another as-on", older([](Json& r) { r["scope"]["as_on"] = "20240330"; }), older_},
      {"no scope", older([](Json& r) { r.erase("scope"); r["company_guid"] = "co-1"; }), older_},
      {"rows not a list", older([](Json& r) { r["rows"] = Json::object(); }), older_},
      {"no suppliers", older([](Json& r) { r.erase("suppliers"); }), older_},
      {"a row of another company", older([](Json& r) { r["rows"].push_back({{"ledger_guid", "s2"}, {"company_guid", "co-2"}}); }), older_},
      {"quiet as sent", quiet([](Json&) {}), ""},
      {"quiet dates swapped",
       quiet([](Json& r) {
         // Both pairs change places, so all four dates are present and well formed, only under the
         // wrong keys. The check must compare each key with its own date.
         std::swap(r["main_from"], r["compare_from"]);
         std::swap(r["main_to"], r["compare_to"]);
       }),
       quiet_},
      {"quiet without rows", quiet([](Json& r) { r.erase("rows"); }), quiet_},
      {"rate as sent", rate([](Json&) {}), ""},
      {"rate of another supplier", rate([](Json& r) { r["supplier_guid"] = "s2"; }), rate_},
      {"rate other dates", rate([](Json& r) { r["to_date"] = "20250330"; }), rate_},
      {"rate without items", rate([](Json& r) { r["items"] = "none"; }), rate_},
      {"parties as sent", parties([](Json&) {}), ""},
      {"parties another date", parties([](Json& r) { r["as_on"] = "20240401"; }), parties_},
      {"parties without rows", parties([](Json& r) { r.erase("rows"); }), parties_},
  };
  // failure() returns a null string on a pass and fromUtf8("") an empty one; QString's == treats
  // the two as equal.
  for (const Case& c : cases) EXPECT_EQ(failure(c.check), QString::fromUtf8(c.sentence)) << c.what;
}

TEST(TermsReplyChecks, TheCompanyMustStandAtTheTopAndEveryHabitBillBeItsOwn) {
  const QString mismatch = u"The answer does not match this selection."_s;
  const auto check = [](const Json& r) { return failure([&] { sl::checkTerms(r, u"co-1"_s, u"20240401"_s, u"20250331"_s); }); };
  EXPECT_EQ(check(termsReply()), QString());
  // The first edit moves the company to the place the older-bills check accepts, and the terms
  // check still refuses it. Wrong dates and wrong shapes raise the mismatch sentence here too,
  // where the other calls have an "incomplete" sentence.
  std::vector<std::pair<const char*, std::function<void(Json&)>>> edits{
      {"company only in scope", [](Json& r) { r.erase("company_guid"); r["scope"] = {{"company_guid", "co-1"}}; }},
      {"another question", [](Json& r) { r["question_id"] = "purchase.supplier_rate_change"; }},
      {"another from", [](Json& r) { r["from_date"] = "20240402"; }},
      {"another to", [](Json& r) { r["to_date"] = "20250330"; }},
      {"rows not a list", [](Json& r) { r["rows"] = Json::object(); }},
      {"totals not a map", [](Json& r) { r["totals"] = Json::array(); }},
      {"another company's habit bill", [](Json& r) { r["rows"][0]["habit_invoices"].push_back({{"company_guid", "co-2"}}); }},
  };
  for (auto& [what, edit] : edits) {
    // A fresh reply per edit, so an earlier edit cannot cause a later refusal.
    Json r = termsReply();
    edit(r);
    EXPECT_EQ(check(r), mismatch) << what;
  }
}

// The refusal cases above call the checks directly. This one goes through the route, to show that
// the exception comes out of the awaited call in place of the reply.
TEST(LaneReplyChecks, AFailedCheckFailsTheCall) {
  Route r;
  r.reply = olderReply();
  r.reply["scope"]["older_than_days"] = "90";
  EXPECT_THROW(run(SupplierLaneApi(r.route).olderBills(u"20240331"_s, u"co-1"_s, 90)), FormatError);
  r.reply = termsReply();
  r.reply["company_guid"] = "co-2";
  EXPECT_THROW(run(SupplierTermsPaymentApi(r.route).load(u"co-1"_s, u"20240401"_s, u"20250331"_s)), FormatError);
}

TEST(NotTestedLineCases, NounsTailAndValue) {
  struct Case {
    Json outside;
    // nullopt means that no line is expected at all.
    std::optional<const char*> line;
  };
  // Bill and party nouns follow their own counts, and a party count of 0 or none drops the "from"
  // tail. "2.9" as text is cut to 2, not rounded to 3. Without value_exact the plain value is
  // used, and 0 bills give no line whatever the value.
  const std::vector<Case> cases{
      {{{"bill_count", 1}, {"party_count", 1}, {"value_exact", "1200.00"}},
       "Not tested: 1 Purchase-type bill of the earlier period entered to expense, asset or other accounts, ₹1,200.00 before GST, from 1 party"},
      {{{"bill_count", 2}, {"party_count", 3}, {"value_exact", "500"}},
       "Not tested: 2 Purchase-type bills of the earlier period entered to expense, asset or other accounts, ₹500.00 before GST, from 3 parties"},
      {{{"bill_count", "2.9"}, {"party_count", 0}, {"value_exact", "500"}},
       "Not tested: 2 Purchase-type bills of the earlier period entered to expense, asset or other accounts, ₹500.00 before GST"},
      {{{"bill_count", 1}, {"value", "75"}},
       "Not tested: 1 Purchase-type bill of the earlier period entered to expense, asset or other accounts, ₹75.00 before GST"},
      {{{"bill_count", 0}, {"party_count", 2}, {"value_exact", "500"}}, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    // For the null case the key is left out of the reply altogether rather than stored as null.
    Json reply = Json::object();
    if (!c.outside.is_null()) reply["outside_comparison"] = c.outside;
    const std::optional<QString> got = quietSuppliersNotTestedLine(reply);
    if (!c.line) EXPECT_FALSE(got) << c.outside.dump();
    else EXPECT_EQ(got.value_or(u"(none)"_s), QString::fromUtf8(*c.line)) << c.outside.dump();
  }
}

TEST(RateSentenceCases, CountsNounsAndVerbs) {
  // The count picks "carries" or "carry"; a not_an_invoice count turns "invoice" into "voucher"
  // and adds the second clause. The reason outranks the count: no_bills with 3 still says there is
  // no invoice, and so does no_item_lines with 0. The credited amount may be text or a number.
  const std::vector<std::pair<Json, const char*>> cases{
      {{{"state", "no_activity"}, {"empty_reason", "no_item_lines"}, {"bills_without_items", {{"count", 1}, {"credited_to_supplier", "900"}}}},
       "1 Purchase invoice from this supplier in this period (₹900.00 credited to him) carries no item lines, so no item rate can be compared."},
      {{{"state", "no_activity"},
        {"empty_reason", "no_item_lines"},
        {"bills_without_items", {{"count", 3}, {"credited_to_supplier", "900"}, {"not_an_invoice", 2}}}},
       "3 Purchase vouchers from this supplier in this period (₹900.00 credited to him) carry no item lines or were not entered as an "
       "invoice, so no item rate can be compared."},
      {{{"state", "no_activity"}, {"empty_reason", "no_item_lines"}, {"bills_without_items", {{"count", 1}, {"not_an_invoice", 1}, {"credited_to_supplier", 5}}}},
       "1 Purchase voucher from this supplier in this period (₹5.00 credited to him) carries no item lines or was not entered as an "
       "invoice, so no item rate can be compared."},
      {{{"state", "no_activity"}, {"empty_reason", "no_bills"}, {"bills_without_items", {{"count", 3}}}},
       "No Purchase invoice from this supplier in this period."},
      {{{"state", "no_activity"}, {"empty_reason", "no_item_lines"}, {"bills_without_items", {{"count", 0}}}},
       "No Purchase invoice from this supplier in this period."},
  };
  for (const auto& [reply, sentence] : cases) EXPECT_EQ(supplierRateEmptySentence(reply), QString::fromUtf8(sentence)) << reply.dump();
}

}  // namespace supplier_lane_checks_test
