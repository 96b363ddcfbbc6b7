// The profit dashboard's read: what it sends, and one mutated reply per check and sentence.
#include "final/question_bank/question_api/profit_dashboard_api.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Requests name this one company, and month() writes it straight into a month's answer instead of
// copying it from the request. A test that asked for another company would therefore fail the
// month check unless its months were changed too.
const char* const kCo = "c0a1b2c3-0000-4000-8000-0000000pd001";

// Answers from a function of what was sent, keeping every call.
struct ScriptedRoute {
  // Called when a read arrives, so a test may change what it captures between two loads and the
  // next reply follows.
  std::function<Json(const Json& params)> answer;
  std::vector<std::pair<QString, Json>> calls;
  // The route keeps a pointer to this object, so the ScriptedRoute must outlive the route and the
  // api built on it. A call is stored before it is answered, so it is on record even if the answer
  // throws.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      co_return answer(params);
    });
  }
};

// Copies the three scope members over whatever extra holds. The request is const, so a missing key
// is not created on reading: p must carry all three.
Json scope(const Json& p, Json extra = Json::object()) {
  for (const char* k : {"company_guid", "from_date", "to_date"}) extra[k] = p[k];
  return extra;
}

// A month of the period with its own answer.
Json month(const std::string& from, const std::string& to) {
  // Key and label are the first six digits, so "20240401" gives "202404". The answer repeats the
  // month's own dates and not the period's, which is the rule the month cases below break one
  // member at a time.
  return Json{{"key", from.substr(0, 6)}, {"label", from.substr(0, 6)}, {"from_date", from}, {"to_date", to},
              {"profit", "10.00"}, {"answer", {{"company_guid", kCo}, {"from_date", from}, {"to_date", to}}}};
}

// A well-formed available reply to what was sent; the earlier period is the request's or the year before.
Json available(const Json& p) {
  // The fallback dates are fixed text, not worked out from the request. They are the year before
  // only for a read of 20240401..20250331, the period these tests ask for.
  const std::string pf = p.value("previous_from_date", "20230401"), pt = p.value("previous_to_date", "20240331");
  const Json earlier{{"previous_from_date", pf}, {"previous_to_date", pt}};
  Json comparison = scope(p, earlier), expenses = scope(p, earlier);
  comparison["state"] = "available";
  expenses["state"] = "available";
  // The two months cover the period without a gap: April 2024 alone, then one long entry from May
  // to 20250331. The last one ends exactly on the period's last day, so the plain reply already
  // tests that bound.
  return scope(p, Json{{"previous_from_date", pf},
                       {"previous_to_date", pt},
                       {"state", "available"},
                       {"period", scope(p, {{"figures", {{"net_profit", "250.00"}}}})},
                       {"monthly", scope(p, {{"months", {month("20240401", "20240430"), month("20240501", "20250331")}}})},
                       {"comparison", comparison},
                       {"expenses", expenses},
                       {"questions", Json::object()},
                       {"info", Json::object()}});
}

// The sentence a read fails with (empty when it passed) and whether it failed as the months' type error.
struct Outcome {
  QString sentence;
  bool typeError = false;
};

// The type error has its handler first, so it keeps its own flag even if it is also a kind of
// FormatError. An exception of another kind is not turned into an outcome and fails the test.
Outcome outcome(QCoro::Task<Json> task) {
  try {
    testing_support::run(std::move(task));
  } catch (const ProfitDashboardTypeError& e) {
    return {e.userMessage(), true};
  } catch (const FormatError& e) {
    return {e.userMessage(), false};
  }
  return {};
}

using Mutation = std::function<void(Json&)>;

// A member set or removed by its JSON pointer ("/monthly/months/0/from_date").
Mutation set(const char* path, Json value) {
  // The pointer is parsed when the mutation is built and not when it runs. Assigning through it
  // replaces a value or adds a missing member, so a mistyped path adds a stray member silently and
  // leaves the reply otherwise well formed.
  return [path = Json::json_pointer(path), value](Json& r) { r[path] = value; };
}

Mutation erase(const char* path) {
  // The parent is looked up with at(), which throws when it is absent, and the last token is then
  // erased from it. For "/period" the parent is the whole reply. The parent must be an object,
  // since erasing by key does not work on a list.
  return [path = Json::json_pointer(path)](Json& r) { r.at(path.parent_pointer()).erase(path.back()); };
}

Mutation both(Mutation a, Mutation b) {
  // Runs a before b on the same reply, so b sees what a changed. Longer chains are made by
  // nesting.
  return [a, b](Json& r) { a(r), b(r); };
}

}  // namespace

// Runs a table of replies, each a well-formed one with a small change. An empty sentence in the
// table means the read must pass.
TEST(ProfitReplyChecks, EachCheckRefusesWithItsSentence) {
  const QString scopeDiffers = u"Profit dashboard scope differs"_s, incomplete = u"Profit dashboard is incomplete"_s,
                sectionDiffers = u"Profit dashboard section scope differs"_s,
                comparisonDiffers = u"Profit dashboard comparison scope differs"_s,
                monthDiffers = u"Profit dashboard month scope differs"_s;
  const Mutation none = [](Json&) {};
  // Any state but "available" would do here. The sections then go unchecked while the company, the
  // dates and the earlier dates are still compared, and the cases using this show both halves.
  const Mutation unavailable = set("/state", "books_later");
  struct Case {
    const char* what;
    bool withEarlier;  // the request names the earlier period 20220401..20230331
    Mutation mutate;
    QString sentence;
  };
  // Where a case moves a month's date it moves the answer's date as well, so only the period's
  // bounds are broken: 20240331 is one day before 20240401. The cases that touch the answer alone
  // test the other rule, that a month and its answer agree.
  const Case cases[] = {
      {"available, no earlier dates sent: the server's pair passes", false, none, {}},
      {"available, the earlier dates sent and echoed", true, none, {}},
      {"no earlier dates sent: any two texts pass", false,
       both(set("/previous_from_date", "x"), both(set("/previous_to_date", ""), both(set("/comparison/previous_from_date", "x"),
            both(set("/comparison/previous_to_date", ""), both(set("/expenses/previous_from_date", "x"), set("/expenses/previous_to_date", "")))))),
       {}},
      {"another company", false, set("/company_guid", "other"), scopeDiffers},
      {"other dates", false, set("/to_date", "20250330"), scopeDiffers},
      {"a date as a number", false, set("/from_date", 20240401), scopeDiffers},
      {"no earlier from date, even unavailable", false, both(unavailable, erase("/previous_from_date")), scopeDiffers},
      {"an earlier to date that is no text", false, set("/previous_to_date", 20240331), scopeDiffers},
      {"the earlier from date sent, another echoed", true, set("/previous_from_date", "20220402"), scopeDiffers},
      {"the earlier to date sent, another echoed", true, set("/previous_to_date", "20230330"), scopeDiffers},
      {"unavailable without any section passes", false,
       both(unavailable, both(erase("/period"), both(erase("/monthly"), erase("/questions")))), {}},
      {"unavailable with sections of other dates passes", false, both(unavailable, set("/period/from_date", "x")), {}},
      {"no period", false, erase("/period"), incomplete},
      {"monthly a list", false, set("/monthly", Json::array()), incomplete},
      {"no comparison", false, erase("/comparison"), incomplete},
      {"expenses a text", false, set("/expenses", "none"), incomplete},
      {"questions a list", false, set("/questions", Json::array()), incomplete},
      {"no info", false, erase("/info"), incomplete},
      {"the period of another company", false, set("/period/company_guid", "other"), sectionDiffers},
      {"the months of other dates", false, set("/monthly/to_date", "20250330"), sectionDiffers},
      {"the comparison without its from date", false, erase("/comparison/from_date"), sectionDiffers},
      {"the expenses of other dates", false, set("/expenses/from_date", "20240402"), sectionDiffers},
      {"a section's scope is checked before a later section is", false,
       both(set("/period/to_date", "x"), set("/comparison/previous_to_date", "x")), sectionDiffers},
      {"the comparison of another earlier from date", false, set("/comparison/previous_from_date", "20220401"),
       comparisonDiffers},
      {"the comparison of another earlier to date", true, set("/comparison/previous_to_date", "20230330"), comparisonDiffers},
      {"the expenses of another earlier from date", false, set("/expenses/previous_from_date", "20220401"), comparisonDiffers},
      {"the expenses without an earlier to date", false, erase("/expenses/previous_to_date"), comparisonDiffers},
      {"no months", false, set("/monthly/months", Json::array()), {}},
      {"a month one day before the period", false, both(set("/monthly/months/0/from_date", "20240331"), set("/monthly/months/0/answer/from_date", "20240331")),
       monthDiffers},
      {"a month ending on the period's last day passes", false, none, {}},
      {"a month ending after the period", false, both(set("/monthly/months/1/to_date", "20250401"), set("/monthly/months/1/answer/to_date", "20250401")),
       monthDiffers},
      {"a month's answer ending at the period's end", false, set("/monthly/months/0/answer/to_date", "20250331"),
       monthDiffers},
      {"a month's answer of another company", false, set("/monthly/months/1/answer/company_guid", "other"),
       monthDiffers},
      {"a month without an answer", false, erase("/monthly/months/0/answer"), monthDiffers},
      {"a month whose from date is a number", false, set("/monthly/months/0/from_date", 20240401), monthDiffers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRoute route;
    // The reply is built afresh from the request before it is changed, so no case sees the
    // mutation of another.
    route.answer = [&c](const Json& p) {
      Json r = available(p);
      c.mutate(r);
      return r;
    };
    const ProfitDashboardApi api(route.route());
    // The earlier pair sits between the main from date and the main to date in load's arguments.
    // All four are dates, so a swapped pair would compile.
    const Outcome o = c.withEarlier ? outcome(api.load(QString::fromLatin1(kCo), u"20240401"_s, u"20220401"_s, u"20230331"_s,
                                                       u"20250331"_s))
                                    : outcome(api.load(QString::fromLatin1(kCo), u"20240401"_s, std::nullopt, std::nullopt,
                                                       u"20250331"_s));
    EXPECT_EQ(o.sentence, c.sentence);
    // These refusals must come as a FormatError; only months that are no list count as the type
    // error.
    EXPECT_FALSE(o.typeError);
  }
}

// Months given as an object separate two failures: the wrong kind of value, and a month whose
// scope differs.
TEST(ProfitReplyChecks, MonthsThatAreNoListFailAsATypeErrorOnlyWhenAvailable) {
  ScriptedRoute route;
  std::string state = "available";
  // The state is captured by reference, so changing the variable below changes the next reply
  // without a new route.
  route.answer = [&state](const Json& p) {
    Json r = available(p);
    r["state"] = state;
    r["monthly"]["months"] = Json::object();
    return r;
  };
  const ProfitDashboardApi api(route.route());
  const Outcome o = outcome(api.load(QString::fromLatin1(kCo), u"20240401"_s, std::nullopt, std::nullopt, u"20250331"_s));
  EXPECT_TRUE(o.typeError);
  EXPECT_NE(o.sentence, u"Profit dashboard month scope differs"_s);
  // The months are still an object, but with this state they are not looked at and the same reply
  // passes.
  state = "no_books";
  EXPECT_EQ(outcome(api.load(QString::fromLatin1(kCo), u"20240401"_s, std::nullopt, std::nullopt, u"20250331"_s)).sentence,
            QString());
}

TEST(ProfitReplyChecks, TheRequestNamesTheEarlierPeriodOnlyWhenGivenAndTheReplyComesBackWhole) {
  ScriptedRoute route;
  route.answer = [](const Json& p) {
    Json r = available(p);
    // A member the reader has no check for, put in to show that the reply is handed back whole and
    // not rebuilt from known members.
    r["extra"] = {{"kept", true}};
    return r;
  };
  const ProfitDashboardApi api(route.route());
  // One earlier date is absent and the other is an empty text. Both must be left out of the
  // request, so the first call below has three members only.
  const Json first =
      testing_support::run(api.load(QString::fromLatin1(kCo), u"20240401"_s, std::nullopt, u""_s, u"20250331"_s));
  testing_support::run(api.load(QString::fromLatin1(kCo), u"20240401"_s, u"20220401"_s, u"20230331"_s, u"20250331"_s));
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[0].first, u"getFinalProfitDashboard"_s);
  // Comparing the dumped text catches an extra member as well as a wrong value; looking up the
  // three keys would miss a stray earlier date.
  EXPECT_EQ(route.calls[0].second.dump(),
            Json({{"company_guid", kCo}, {"from_date", "20240401"}, {"to_date", "20250331"}}).dump());
  EXPECT_EQ(route.calls[1].second.dump(), Json({{"company_guid", kCo}, {"from_date", "20240401"}, {"to_date", "20250331"},
                                                {"previous_from_date", "20220401"}, {"previous_to_date", "20230331"}})
                                              .dump());
  // Rebuilt from the three members the first read sent, so it carries the same fallback earlier
  // dates as the reply that was given.
  Json expected = available(Json{{"company_guid", kCo}, {"from_date", "20240401"}, {"to_date", "20250331"}});
  expected["extra"] = {{"kept", true}};
  EXPECT_EQ(first.dump(), expected.dump());
}
