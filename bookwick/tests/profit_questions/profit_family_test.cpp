// The profit family's requests and reply checks: one mutated reply per member and sentence.
#include "final/question_bank/question_api/monthly_profit_api.h"
#include "final/question_bank/question_api/profit_cash_api.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "final/question_bank/question_api/profit_drill_api.h"
#include "final/question_bank/question_api/profit_expenses_api.h"
#include "final/question_bank/question_api/profit_growth_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "tests/profit_questions/profit_fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace profit_fixtures;

namespace {

// Runs reads of the profit question services against a scripted route and checks what they end
// with. A lambda sends the request, the route answers with a function of the keys that were sent,
// and refusal() turns the outcome into a sentence, empty for a pass. The replies start from a
// well-formed echo of the request with a key or two changed, so a failing row points at the
// changed key. The second test looks at the recorded calls instead: their names, their keys and
// the keys left out.
const QString kCo = QString::fromLatin1(kCompany);

// Every key the request sent, echoed, over `extra`.
Json echo(const Json& params, Json extra) {
  // Starting from `extra` and adding just the missing keys lets a reply overrule the request: the
  // previous_from_date in expensesOk stays 20230401 whatever was sent.
  Json r = extra;
  for (auto it = params.begin(); it != params.end(); ++it)
    if (!r.contains(it.key())) r[it.key()] = it.value();
  return r;
}

// One row of the table: a request, the reply made for it and the expected outcome. `reply` gets
// the params really sent, so a row needs no copy of the request's keys.
struct Case {
  const char* what;
  // Sends one read through the route; the reply is made from what it sent.
  std::function<QCoro::Task<Json>(CallRoutePtr)> read;
  std::function<Json(const Json& params)> reply;
  QString sentence;  // empty: the read passes
};

// The month's dates and those inside its answer agree here. The case that needs them to differ
// builds its month by hand.
Json month(const std::string& from, const std::string& to) {
  return Json{{"from_date", from}, {"to_date", to}, {"answer", profitAnswer(from, to)}};
}

// Carries an empty list for both parties and periods, so it can answer the party and the ledger
// drill alike; empty lists are enough for those reads to pass.
Json drillReply(const Json& p) {
  Json r = echo(p, Json{{"state", "available"}, {"parties", Json::array()}, {"periods", Json::array()}});
  // echo would send the contract key back too. It belongs to the request, so the reply drops it.
  r.erase("__profit_drill_contract");
  // A fingerprint that was sent comes back through the echo; otherwise the reply names fp-1. The
  // pinned case relies on this difference: it asks with fp-9 and has fp-1 written over the reply.
  if (!r.contains("source_fingerprint")) r["source_fingerprint"] = "fp-1";
  return r;
}

}  // namespace

TEST(ProfitFamilyChecks, EachMemberRefusesAReplyThatDoesNotAnswerItsRequest) {
  const auto profit = [](CallRoutePtr r) { return ProfitQuestionApi(r).load(kCo, u"20240401"_s, u"20250331"_s); };
  const auto monthly = [](CallRoutePtr r) { return MonthlyProfitApi(r).load(kCo, u"20240401"_s, u"20240531"_s); };
  // The earlier period is left out of this request, so the reply has to name it. That is why
  // removing previous_from_date from the reply is refused although nothing was sent to compare it
  // with.
  const auto expenses = [](CallRoutePtr r) {
    return ProfitExpensesApi(r).load(kCo, u"20240401"_s, std::nullopt, std::nullopt, u"20250331"_s);
  };
  const auto comparison = [](CallRoutePtr r) {
    return ProfitComparisonApi(r).compare(kCo, u"20240401"_s, u"20250331"_s, u"20230401"_s, u"20240331"_s);
  };
  const auto growth = [](CallRoutePtr r) {
    return ProfitGrowthApi(ProfitGrowthApi::kChangeReasons, r).load(kCo, u"20240401"_s, u"20250331"_s, u"20230401"_s,
                                                                    u"20240331"_s);
  };
  const auto cash = [](CallRoutePtr r) { return ProfitCashApi(r).load(kCo, u"20240401"_s, u"20250331"_s); };
  // Asks for a ledger's entries without naming a voucher, which makes a voucher_guid in the reply
  // a sign that it answers something else.
  const auto cashDrill = [](CallRoutePtr r) {
    return ProfitCashApi(r).load(kCo, u"20240401"_s, u"20250331"_s, {u"receivables"_s, u"fp-1"_s, u"led-1"_s, {}});
  };
  const auto ledgerDrill = [](CallRoutePtr r) {
    return ProfitDrillApi(r).load({kCo, u"20240401"_s, u"20250331"_s, u"led-1"_s});
  };
  const auto pinnedDrill = [](CallRoutePtr r) {
    ProfitDrillApi::Scope s{kCo, u"20240401"_s, u"20250331"_s, u"led-1"_s};
    s.sourceFingerprint = u"fp-9"_s;
    return ProfitDrillApi(r).load(s);
  };
  // Wraps a reply function in one that changes a single key. The base runs first, so calls can be
  // nested: the inner one sets the state, the outer one then spoils the scope. The captures are
  // copies because the result outlives this call inside the table.
  const auto with = [](std::function<Json(const Json&)> base, const char* key, Json value) {
    return [base, key, value](const Json& p) {
      Json r = base(p);
      if (value.is_discarded()) r.erase(key);
      else r[key] = value;
      return r;
    };
  };
  // A discarded value marks a key for removal. Null could not do that, since one ledger drill case
  // needs a voucher_guid that is present and null.
  const Json gone = Json(Json::value_t::discarded);
  // The dates here come from profitAnswer and not from the echo, so they must match the ones the
  // `profit` read asks for.
  const auto profitOk = [](const Json& p) { return echo(p, profitAnswer("20240401", "20250331")); };
  const auto monthlyOk = [](const Json& p) {
    return echo(p, Json{{"state", "partial"}, {"months", {month("20240401", "20240430"), month("20240501", "20240531")}},
                        {"chart", Json::object()}, {"info", Json::object()}});
  };
  const auto expensesOk = [](const Json& p) {
    return echo(p, Json{{"state", "available"}, {"previous_from_date", "20230401"}, {"previous_to_date", "20240331"},
                        {"hero", Json::object()}, {"increases", Json::array()}, {"largest", Json::array()},
                        {"insight", Json::object()}, {"adjustments", Json::array()}});
  };
  // The dates stand twice: at the top as the echoed scope and inside each period answer. They are
  // checked apart and fail with different sentences, so the cases spoil them one at a time.
  const auto comparisonOk = [](const Json& p) {
    return echo(p, Json{{"state", "available"}, {"current_answer", profitAnswer("20240401", "20250331")},
                        {"previous_answer", profitAnswer("20230401", "20240331")}});
  };
  // The earlier dates are not listed because the growth read sends them and the echo brings them
  // back.
  const auto growthOk = [](const Json& p) {
    return echo(p, Json{{"state", "available"}, {"statement", Json::array()}, {"drills", Json::object()}, {"hero", Json::object()}});
  };
  const auto cashOk = [](const Json& p) {
    return echo(p, Json{{"state", "available"}, {"sections", Json::array()}, {"bridge", Json::array()}, {"source_fingerprint", "fp-1"}});
  };
  const auto cashDrillOk = [](const Json& p) { return echo(p, Json{{"state", "available"}, {"months", Json::array()}}); };
  // Available and for the right company, but with neither date of the earlier period 20230401 to
  // 20240331, so the dates alone get it refused as previous_answer.
  const Json otherAnswer = profitAnswer("20240402", "20250331");

  // The rows fix two rules. Scope is checked in any state: a no_books reply for company x is
  // refused. Completeness depends on the state: no_books without months passes, while partial
  // without info is refused. In the month case the second answer ends on 20240530 inside a month
  // ending 20240531, and that one day is enough.
  const Case cases[] = {
      {"profit: available", profit, profitOk, {}},
      {"profit: unavailable with the asked scope passes", profit,
       with(profitOk, "state", "books_later"), {}},
      {"profit: unavailable for other dates", profit,
       with(with(profitOk, "state", "books_later"), "from_date", "20240402"), u"Profit answer is for other dates."_s},
      {"profit: unavailable for another company", profit,
       with(with(profitOk, "state", "books_later"), "company_guid", "other"), u"Profit answer is for another company."_s},
      {"profit: lists a list", profit, with(profitOk, "lists", Json::array()), u"Profit answer is incomplete."_s},
      {"profit: no common size passes", profit, with(profitOk, "common_size", gone), {}},
      {"monthly: partial", monthly, monthlyOk, {}},
      {"monthly: another company, any state", monthly, with(with(monthlyOk, "state", "no_books"), "company_guid", "x"),
       u"Monthly profit scope differs"_s},
      {"monthly: unavailable without months passes", monthly, with(with(monthlyOk, "state", "no_books"), "months", gone), {}},
      {"monthly: partial without info", monthly, with(monthlyOk, "info", gone), u"Monthly profit is incomplete"_s},
      {"monthly: a month answer for other days", monthly,
       with(monthlyOk, "months", Json::array({month("20240401", "20240430"),
                                              Json{{"from_date", "20240501"}, {"to_date", "20240531"},
                                                   {"answer", profitAnswer("20240501", "20240530")}}})),
       u"Monthly detail scope differs"_s},
      {"expenses: available", expenses, expensesOk, {}},
      {"expenses: no previous_from_date though none was sent", expenses, with(expensesOk, "previous_from_date", gone),
       u"Expense period scope differs"_s},
      {"expenses: no largest list", expenses, with(expensesOk, "largest", Json::object()), u"Expense answer is incomplete"_s},
      {"comparison: available", comparison, comparisonOk, {}},
      {"comparison: the earlier period not echoed, any state", comparison,
       with(with(comparisonOk, "state", "no_books"), "previous_to_date", "20240330"), u"Profit comparison is for other dates."_s},
      {"comparison: a period answer of other dates", comparison, with(comparisonOk, "previous_answer", otherAnswer),
       u"Captured profit period scope differs."_s},
      {"growth: available", growth, growthOk, {}},
      {"growth: the earlier period not echoed", growth, with(growthOk, "previous_from_date", "20230402"),
       u"Profit comparison scope differs"_s},
      {"growth: no hero", growth, with(growthOk, "hero", gone), u"Profit comparison is incomplete"_s},
      {"cash: available", cash, cashOk, {}},
      {"cash: another company", cash, with(cashOk, "company_guid", "x"), u"Answer scope changed"_s},
      {"cash: a numeric fingerprint", cash, with(cashOk, "source_fingerprint", 7), u"Incomplete answer"_s},
      {"cash drill: available", cashDrill, cashDrillOk, {}},
      {"cash drill: a stray voucher", cashDrill, with(cashDrillOk, "voucher_guid", "v-1"), u"Supporting entries changed"_s},
      {"cash drill: not available", cashDrill, with(cashDrillOk, "state", "stale"), u"Supporting entries changed"_s},
      {"ledger drill: available", ledgerDrill, drillReply, {}},
      {"ledger drill: a stray voucher_guid", ledgerDrill, with(drillReply, "voucher_guid", "v-1"),
       u"Profit evidence does not match the selected scope."_s},
      {"ledger drill: a null voucher_guid passes", ledgerDrill, with(drillReply, "voucher_guid", nullptr), {}},
      {"ledger drill: a numeric fingerprint", ledgerDrill, with(drillReply, "source_fingerprint", 12),
       u"Profit evidence does not match the selected scope."_s},
      {"ledger drill: another fingerprint than the one sent", pinnedDrill, with(drillReply, "source_fingerprint", "fp-1"),
       u"Profit evidence does not match the selected scope."_s},
  };
  for (const Case& c : cases) {
    // A new route for each row keeps the recorded calls and the answer function of one row out of
    // the next.
    ScriptedRoute route;
    route.answer = [&c](const QString&, const Json& p) { return c.reply(p); };
    // One comparison serves both kinds of row, as a read that passes gives an empty string. EXPECT
    // lets the remaining rows run after a failure, and `what` names the row that failed.
    EXPECT_EQ(refusal(c.read(route.route())), c.sentence) << c.what;
  }
}

TEST(ProfitFamilyChecks, RequestsLeaveOutWhatTheCallerHasNotAndNameTheirCall) {
  ScriptedRoute route;
  route.answer = [](const QString& name, const Json& p) {
    // The voucher is the one asked for, but its company is not, so the refusal below can come only
    // from the company check.
    if (name == ProfitDrillApi::kVoucherDetail) return Json{{"voucher", {{"company_guid", "other"}, {"voucher_guid", "v-1"}}}};
    Json r = drillReply(p);
    r["state"] = "available";
    return r;
  };
  const ProfitDrillApi drill(route.route());
  ProfitDrillApi::Scope s{kCo, u"20240401"_s, u"20250331"_s, u"led-1"_s};
  // The party key picks the call: set, the read goes to kPartyVouchers; cleared, the same scope
  // goes to kLedgerDrill.
  s.partyKey = u"party-7"_s;
  EXPECT_EQ(refusal(drill.load(s)), QString());
  s.partyKey.clear();
  // Only the start of the earlier period is set, which lets the check below show that its missing
  // end is not sent as a key.
  s.previousFrom = u"20230401"_s;
  EXPECT_EQ(refusal(drill.load(s)), QString());
  // Stops here when a call is missing, because the next lines index into the list.
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[0].first, ProfitDrillApi::kPartyVouchers);
  EXPECT_EQ(route.calls[1].first, ProfitDrillApi::kLedgerDrill);
  // Compares the whole request as text, so a key too many, such as an empty fingerprint, fails as
  // surely as a wrong value.
  EXPECT_EQ(route.calls[0].second.dump(),
            Json({{"company_guid", kCompany}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                  {"party_key", "party-7"}, {"__profit_drill_contract", "20261014-1"}}).dump());
  EXPECT_EQ(route.calls[1].second.value("__profit_drill_contract", ""), "20261014-1");
  EXPECT_FALSE(route.calls[1].second.contains("previous_to_date"));
  // Another company's voucher is refused before anything of it is read.
  EXPECT_EQ(refusal(drill.loadVoucher({kCo, u"Co"_s, u"v-1"_s})),
            u"The original voucher does not match this company and entry."_s);
  // This call spells its keys in camel case, unlike the drills, and the company name "Co" is not
  // among them.
  EXPECT_EQ(route.calls[2].second, (Json{{"companyGuid", kCompany}, {"voucherGuid", "v-1"}}));

  // Empty earlier days are never sent as empty keys.
  route.calls.clear();
  // The request names no earlier period, so the reply must supply one of its own.
  route.answer = [](const QString&, const Json& p) { return echo(p, Json{{"state", "none"}, {"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}}); };
  // An empty string and nullopt are the two ways a caller can lack a day; both must vanish from
  // the request.
  EXPECT_EQ(refusal(ProfitComparisonApi(route.route()).compare(kCo, u"20240401"_s, u"20250331"_s, u""_s, std::nullopt)), QString());
  EXPECT_EQ(route.calls[0].second, (Json{{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20250331"}}));
  EXPECT_EQ(route.calls[0].first, u"getFinalProfitComparison"_s);
}
