// The period record, the periods reply and the period service's calls: one call per request and India
// day, a new call after a failure and after India midnight, and the echo checks.
#include "core/clock.h"
#include "kits/final_shared/final_date_api.h"
#include "platform/preferences_store.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_date_api_test {

using testing_support::run;

QString s(const char* t) { return QString::fromLatin1(t); }

// Turns a refusal into its user message so that it can be compared as text. A normal return gives
// "no failure", which then shows up in the failed comparison; an exception of another type passes
// through and fails the test.
QString formatFailure(const std::function<void()>& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return s("no failure");
}

TEST(FinalDateSelection, ReadsAndChecksPeriods) {
  // A date may come as a number or as text, and 29 February is accepted because 2024 is a leap
  // year. Without a key and label the period counts as a custom range.
  const auto leap = FinalDateSelection::fromJson(Json{{"from_date", 20240229}, {"to_date", "20240229"}});
  EXPECT_EQ(leap.fromYmd, s("20240229"));
  EXPECT_EQ(leap.fromDate(), QDate(2024, 2, 29));
  EXPECT_EQ(leap.label, s("Custom range"));
  EXPECT_EQ(leap.key, s("custom"));
  EXPECT_FALSE(leap.includesFuture);
  // Both ends of the allowed span, 1 January 1900 and 31 December 2100, are themselves allowed. A
  // numeric key is turned into text, but the text "true" does not set includesFuture.
  const auto keyed = FinalDateSelection::fromJson(
      Json{{"from_date", "19000101"}, {"to_date", "21001231"}, {"key", 3}, {"includes_future", "true"}});
  EXPECT_EQ(keyed.key, s("3"));
  EXPECT_FALSE(keyed.includesFuture);

  // In turn: 29 February in a common year, a day before 1900, a day after 2100, dashes, the end
  // before the start, a trailing newline and a missing start. All give the same message, so
  // bad.dump() is what tells which case failed.
  for (const Json& bad : {Json{{"from_date", "20230229"}, {"to_date", "20230301"}},
                          Json{{"from_date", "18991231"}, {"to_date", "19000101"}},
                          Json{{"from_date", "21001231"}, {"to_date", "21010101"}},
                          Json{{"from_date", "2024-04-01"}, {"to_date", "20240402"}},
                          Json{{"from_date", "20240402"}, {"to_date", "20240401"}},
                          Json{{"from_date", "20240401\n"}, {"to_date", "20240402"}},
                          Json{{"to_date", "20240402"}}})
    EXPECT_EQ(formatFailure([&] { FinalDateSelection::fromJson(bad); }), s("Invalid period dates.")) << bad.dump();

  // The year is padded to four digits, 999 to "0999", which keeps the text at eight characters.
  // Year 999 also shows that the 1900 limit applied by fromJson does not hold on this path.
  const auto typed = FinalDateSelection::fromDateTimes(QDate(999, 1, 5), QDate(2024, 4, 1));
  EXPECT_EQ(typed.fromYmd, s("09990105"));
  EXPECT_EQ(typed.key, s("custom"));
}

TEST(FinalDatePeriods, ReportsTheFirstMissingPart) {
  // The smallest reply that is accepted: both lists may be empty and the selection may be absent,
  // but the lists themselves must be there.
  const Json good = {{"reference_date", "20260415"}, {"unit", "months"}, {"mode", "complete"},
                     {"year_basis", "financial"}, {"options", Json::array()}, {"quick_periods", Json::array()}};
  EXPECT_FALSE(FinalDatePeriods::fromJson(good).selection);
  Json j = good;
  // With both lists gone the message names options, so options are checked before quick_periods.
  j.erase("options");
  j.erase("quick_periods");
  EXPECT_EQ(formatFailure([&] { FinalDatePeriods::fromJson(j); }), s("Missing options."));
  // The options are still missing here, yet the reference date is named, so it is checked earlier.
  // A date in the wrong form is reported as missing.
  j["reference_date"] = "2026-04-15";
  EXPECT_EQ(formatFailure([&] { FinalDatePeriods::fromJson(j); }), s("Missing reference date."));
  j = good;
  // A value of the wrong type is treated like an absent one.
  j["quick_periods"] = "none";
  EXPECT_EQ(formatFailure([&] { FinalDatePeriods::fromJson(j); }), s("Missing quick_periods."));
  j = good;
  // A bad period inside a list fails the whole reply, with the period's own message instead of one
  // about options.
  j["options"] = Json::array({{{"from_date", "20260102"}, {"to_date", "20260101"}}});
  EXPECT_EQ(formatFailure([&] { FinalDatePeriods::fromJson(j); }), s("Invalid period dates."));
  // Hint and selection may be left out, as the good reply shows, but once present they must have
  // the right type.
  for (const char* key : {"unit", "hint", "selection"}) {
    j = good;
    j[key] = 5;
    EXPECT_THROW(FinalDatePeriods::fromJson(j), FormatError) << key;
  }
}

TEST(FinalDateRules, CutsCeilingsOverlapAndLength) {
  FinalDateSelection jan = FinalDateSelection::fromDateTimes(QDate(2024, 1, 1), QDate(2024, 1, 31));
  auto reply = [](const char* end) { return Json{{"reason_code", "after_books"}, {"books_end_ymd", end}}; };
  // A cut is returned when the books end inside the period, its first day included. An end on 31
  // January, the period's last day, cuts nothing, so the result is empty.
  EXPECT_EQ(finalBooksEndCut(reply("20240101"), jan), s("20240101"));
  EXPECT_EQ(finalBooksEndCut(reply("20240115"), jan), s("20240115"));
  EXPECT_FALSE(finalBooksEndCut(reply("20240131"), jan));
  // Reading is strict here: dashes, a number in place of text and a reason code in another letter
  // case each give no cut. Period dates in fromJson, by contrast, may be numbers.
  EXPECT_FALSE(finalBooksEndCut(reply("2024-01-15"), jan));
  EXPECT_FALSE(finalBooksEndCut(Json{{"reason_code", "after_books"}, {"books_end_ymd", 20240115}}, jan));
  EXPECT_FALSE(finalBooksEndCut(Json{{"reason_code", "After_books"}, {"books_end_ymd", "20240115"}}, jan));

  // The earlier day wins: books ending 31 March 2026 hold the ceiling below 15 April. An
  // impossible day such as 30 February, or no day at all, falls back to the given date.
  EXPECT_EQ(finalBookDateCeiling(QDate(2026, 4, 15), s("20260331")), s("20260331"));
  EXPECT_EQ(finalBookDateCeiling(QDate(2026, 4, 15), s("20260415")), s("20260415"));
  EXPECT_EQ(finalBookDateCeiling(QDate(2026, 4, 15), s("20260230")), s("20260415"));
  EXPECT_EQ(finalBookDateCeiling(QDate(2026, 4, 15), std::nullopt), s("20260415"));

  // Both ends count, so sharing just 31 January is an overlap, and ending one day earlier is not.
  EXPECT_TRUE(finalDatesOverlap(s("20240101"), s("20240131"), s("20240131"), s("20240228")));
  EXPECT_FALSE(finalDatesOverlap(s("20240101"), s("20240130"), s("20240131"), s("20240228")));
  const auto mar = FinalDateSelection::fromDateTimes(QDate(2024, 3, 1), QDate(2024, 3, 31));
  const auto feb23 = FinalDateSelection::fromDateTimes(QDate(2023, 2, 1), QDate(2023, 2, 28));
  // Length is counted in days: January and March have 31 each, February 2023 has 28.
  EXPECT_TRUE(finalDateRangesHaveSameLength(jan, mar));
  EXPECT_FALSE(finalDateRangesHaveSameLength(jan, feb23));

  EXPECT_EQ(finalBooksEndNote(s("20240115")),
            s("Books synced till 15-Jan-2024, so this comparison runs to 15-Jan-2024. Later dates are not offered: "
              "with no entries after that day, the comparison would mislead."));
  const Json sent = {{"company_guid", "C1"}, {"from_date", "20240101"}, {"to_date", "20240131"}};
  EXPECT_TRUE(finalEchoMatches(sent, sent, {"company_guid", "from_date", "to_date"}));
  Json other = sent;
  // The same digits as a number do not match the text that was sent, so the echo compares type as
  // well as value.
  other["to_date"] = 20240131;
  EXPECT_FALSE(finalEchoMatches(other, sent, {"company_guid", "from_date", "to_date"}));
}

// The service against the cloud stand-in, its day 15 April 2026, with the clock at 23:00 in India.
class FinalDateApiTest : public ::testing::Test, protected CloudClientStores {
 protected:
  FinalDateApiTest() {
    // India is 5:30 ahead of UTC, so 17:30 UTC is 23:00 there. That leaves one hour to the India
    // midnight which the caching test crosses.
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(17, 30), Qt::UTC));
    standin.periods().day = QDate(2026, 4, 15);
    EXPECT_TRUE(standin.listen());
    cache = std::make_unique<ApiCache>(home.path() + s("/api_cache.db"));
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                         std::make_shared<StaticAuthTokens>(TokenResult::ok(s("tok-1"))), options);
    // The route goes through the real client and HTTP transport, so these tests cover the request
    // that is sent as well as the parsing.
    api = std::make_unique<FinalDateApi>(makeCallRoute([this](QString name, Json args) { return client->rpc(name, args); }));
  }
  int calls(const char* name) const { return standin.countFor(QByteArray("/v1/rpc/") + name); }

  cloud_standin::CloudStandin standin;
  // The order matters: members are destroyed in reverse, so the api goes before the client its
  // route calls, and the client before the cache it holds by plain pointer.
  std::unique_ptr<ApiCache> cache;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<FinalDateApi> api;
};

TEST_F(FinalDateApiTest, OneCallPerKeyAndIndiaDay) {
  // Both loads are made before either is run to its end, so this covers sharing a call and not
  // just reusing a finished answer.
  auto first = api->load();
  auto second = api->load();
  const FinalDatePeriods a = run(std::move(first));
  const FinalDatePeriods b = run(std::move(second));
  EXPECT_EQ(calls("getFinalDatePeriods"), 1) << "two loads with one key on one India day share one call";
  ASSERT_EQ(a.options.size(), 5u) << "counts 1, 2, 3, 6 and 12";
  // Index 2 is the count of 3: the three complete months before April 2026, January to March.
  EXPECT_EQ(a.options[2].fromYmd, s("20260101"));
  EXPECT_EQ(a.options[2].toYmd, s("20260331"));
  EXPECT_EQ(a.quickPeriods[3].key, s("fy"));
  // On 15 April 2026 the financial year runs on to 31 March 2027, so it includes days still to
  // come.
  EXPECT_TRUE(a.quickPeriods[3].includesFuture);
  EXPECT_EQ(b.referenceDate, s("20260415"));
  // A count and end year that were not given are left out of the request, not sent as null.
  EXPECT_EQ(standin.requests().last().json(),
            (Json{{"p_unit", "months"}, {"p_mode", "complete"}, {"p_year_basis", "financial"}}));

  // Another unit, mode, count and year make another key, so the answer kept for the default load
  // does not serve it.
  run(api->load({s("fy"), s("specific"), s("financial"), 1, 2023}));
  EXPECT_EQ(calls("getFinalDatePeriods"), 2);
  EXPECT_EQ(standin.requests().last().json(), (Json{{"p_unit", "fy"},
                                                    {"p_mode", "specific"},
                                                    {"p_year_basis", "financial"},
                                                    {"p_count", 1},
                                                    {"p_end_year", 2023}}));

  // 23:59 in India is still the same day; 00:00 is the next one.
  clock.advance(std::chrono::minutes(59));
  // The clock now reads 23:59, and the default key is still answered from the first call although
  // another key was loaded in between.
  run(api->load());
  EXPECT_EQ(calls("getFinalDatePeriods"), 2);
  // One more minute makes it 00:00 on 16 April in India, though the UTC date is still 15 April. A
  // day taken from UTC would keep the old answer.
  clock.advance(std::chrono::minutes(1));
  run(api->load());
  EXPECT_EQ(calls("getFinalDatePeriods"), 3) << "India midnight drops the cached answers";
}

TEST_F(FinalDateApiTest, AFailureIsNotRemembered) {
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  // Together with the one above this makes six faults, one for each of the six loads below.
  for (int i = 0; i < 5; ++i) {
    standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  }
  for (int i = 0; i < 6; ++i) EXPECT_ANY_THROW(run(api->load())) << i;
  // Exactly six also means that the client does not retry a 502 by itself; a retry would use up
  // the faults sooner and change the count.
  EXPECT_EQ(calls("getFinalDatePeriods"), 6) << "each failed load asked again";
  // The faults are used up, so this load succeeds with the seventh call, and the next is answered
  // from it without an eighth.
  run(api->load());
  run(api->load());
  EXPECT_EQ(calls("getFinalDatePeriods"), 7);
}

TEST_F(FinalDateApiTest, EchoChecks) {
  Json reply = json::parse(R"({"ok":true,"data":{"reference_date":"20260415","unit":"months","mode":"current",
    "year_basis":"financial","options":[],"quick_periods":[]}})");
  standin.setReply(s("getFinalDatePeriods"), reply);
  // The default request asks for mode "complete" and the reply says "current", so a well-formed
  // answer is still refused.
  EXPECT_EQ(formatFailure([&] { run(api->load()); }), s("Period request does not match reply."));
  reply["data"]["mode"] = "complete";
  standin.setReply(s("getFinalDatePeriods"), reply);
  // The same key works once the reply agrees, so the refused answer was not kept.
  EXPECT_NO_THROW(run(api->load()));
  // Unit, mode and year basis all agree here; what fails is that a count of 4 was asked for and
  // the reply has no selection.
  EXPECT_EQ(formatFailure([&] { run(api->load({s("months"), s("complete"), s("financial"), 4, std::nullopt})); }),
            s("Period request does not match reply.")) << "a count asks for a selection";

  const FinalDatePeriods asOn = run(api->loadAsOn({s("fy"), 2024, std::nullopt}));
  EXPECT_EQ(asOn.selection->fromYmd, s("20240331"));
  EXPECT_EQ(standin.requests().last().json(), (Json{{"p_closing", "fy"}, {"p_year", 2024}}));

  Json asOnReply = json::parse(R"({"ok":true,"data":{"reference_date":"20260415","unit":"as_on","mode":"single",
    "year_basis":"financial","closing":"fy","year":2024,"month":3,
    "options":[{"from_date":"20250331","to_date":"20250331"}],"quick_periods":[],
    "selection":{"from_date":"20250331","to_date":"20250331"}}})");
  standin.setReply(s("getFinalAsOnDates"), asOnReply);
  EXPECT_EQ(formatFailure([&] { run(api->loadAsOn({s("fy"), 2023, std::nullopt})); }),
            s("As on request does not match reply.")) << "a month not asked for must be absent";
  // Month and year now agree with the request, which leaves the option's end date as the one thing
  // to refuse.
  asOnReply["data"].erase("month");
  asOnReply["data"]["year"] = 2023;
  // 31 March to 1 April is a valid period by itself, so it passes the date check and fails on the
  // one-day rule.
  asOnReply["data"]["options"][0]["to_date"] = "20250401";
  standin.setReply(s("getFinalAsOnDates"), asOnReply);
  EXPECT_EQ(formatFailure([&] { run(api->loadAsOn({s("fy"), 2023, std::nullopt})); }),
            s("As on request does not match reply.")) << "every option is one day";
  asOnReply["data"]["options"][0]["to_date"] = "20250331";
  standin.setReply(s("getFinalAsOnDates"), asOnReply);
  // The same request failed twice above and now succeeds, so refused as-on answers are not kept
  // either.
  EXPECT_EQ(run(api->loadAsOn({s("fy"), 2023, std::nullopt})).options.size(), 1u);
}

}  // namespace final_date_api_test
