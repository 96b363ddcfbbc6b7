// The cloud stand-in's as-on dates, worked out from its own day: the quick dates, the period end asked for
// with its echo, the refusals and the switch that breaks the echo; and the two year conventions side by side
// (an as-on "fy" year is the year a financial year ends in, a periods end year the year it begins in).
#include "core/clock.h"
#include "kits/final_shared/final_date_api.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/as_on_calendar.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_as_on_standin_test {

using cloud_standin::PeriodDesk;
using testing_support::run;

// Calls the server side's reply function directly on a desk whose day the test sets, and reads the
// data with the client's own FinalDatePeriods, so both ends of the format are tried together.
// These plain tests need no server and look at the status and reply that the function returns. The
// last two go over HTTP through the client's period service, to pin the request fields as sent,
// the meaning of a year in its two calls, and what happens when the echo is wrong.
QString s(const char* t) { return QString::fromUtf8(t); }

PeriodDesk deskOn(int y, int m, int d) {
  PeriodDesk desk;
  desk.day = QDate(y, m, d);
  return desk;
}

// A missing year or month is left out of the request instead of being sent as null, which is how
// the refusal table gets requests that lack one.
Json closing(const char* kind, std::optional<qint64> year, std::optional<qint64> month = std::nullopt) {
  Json r = {{"p_closing", kind}};
  if (year) r["p_year"] = *year;
  if (month) r["p_month"] = *month;
  return r;
}

TEST(CloudAsOn, QuickDatesFromTheDay) {
  struct Case {
    QDate day;
    const char* today;
    const char* lastm;
    const char* lastq;
    const char* lastfy;
  };
  // A period that ends on the day itself has not ended yet: on 31 March 2024 the last month is
  // February, the last quarter ends in December and the last financial year in March 2023. One day
  // after an end is enough, as 1 January 2025 shows with 31 December.
  const Case cases[] = {
      // Mid-April: last month, last quarter and last financial year all ended on 31 March.
      {QDate(2026, 4, 15), "20260415", "20260331", "20260331", "20260331"},
      {QDate(2024, 6, 10), "20240610", "20240531", "20240331", "20240331"},
      {QDate(2025, 1, 1), "20250101", "20241231", "20241231", "20240331"},
      {QDate(2024, 3, 31), "20240331", "20240229", "20231231", "20230331"},
  };
  for (const Case& c : cases) {
    PeriodDesk desk;
    desk.day = c.day;
    const auto [status, reply] = cloud_standin::finalAsOnDatesReply(desk, Json::object());
    ASSERT_EQ(status, 200);
    const FinalDatePeriods p = FinalDatePeriods::fromJson(reply["data"]);
    EXPECT_EQ(p.referenceDate, s(c.today));
    EXPECT_EQ(p.unit, s("as_on"));
    EXPECT_EQ(p.mode, s("single"));
    EXPECT_FALSE(p.selection) << "no period end asked for";
    // ASSERT, because the loop below indexes four options.
    ASSERT_EQ(p.options.size(), 4u);
    const char* want[][2] = {{"today", c.today}, {"lastm", c.lastm}, {"lastq", c.lastq}, {"lastfy", c.lastfy}};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(p.options[i].key, s(want[i][0])) << c.today;
      EXPECT_EQ(p.options[i].fromYmd, s(want[i][1])) << c.today << " " << want[i][0];
      EXPECT_EQ(p.options[i].toYmd, p.options[i].fromYmd);
      EXPECT_FALSE(p.options[i].includesFuture);
    }
    // reply is const, and the const operator[] of nlohmann::json does not add a missing key, so
    // the three keys must be present and hold null.
    for (const char* key : {"closing", "year", "month"}) EXPECT_TRUE(reply["data"][key].is_null()) << key;
  }
}

TEST(CloudAsOn, PeriodEndsAndTheirEcho) {
  const PeriodDesk desk = deskOn(2026, 4, 15);
  struct Case {
    Json request;
    const char* date;
    const char* label;
    bool future;
  };
  // The future flag is measured from 15 April 2026: the month end of 30 April is future and 31
  // March is not. The fy rows give the year of the end, so 1900 means 31 March 1900.
  const Case cases[] = {
      {closing("fy", 2026), "20260331", "FY 2025-26 year end", false},
      {closing("fy", 2027), "20270331", "FY 2026-27 year end", true},
      {closing("fy", 1900), "19000331", "FY 1899-00 year end", false},
      {closing("cy", 2025), "20251231", "Calendar year 2025 end", false},
      {closing("cy", 2100), "21001231", "Calendar year 2100 end", true},
      {closing("quarter", 2025, 12), "20251231", "Oct–Dec 2025 quarter end", false},
      {closing("quarter", 2026, 3), "20260331", "Jan–Mar 2026 quarter end", false},
      {closing("month", 2024, 2), "20240229", "February 2024 month end", false},
      {closing("month", 2023, 2), "20230228", "February 2023 month end", false},
      {closing("month", 2026, 4), "20260430", "April 2026 month end", true},
  };
  for (const Case& c : cases) {
    const auto [status, reply] = cloud_standin::finalAsOnDatesReply(desk, c.request);
    ASSERT_EQ(status, 200) << c.request.dump();
    const Json& data = reply["data"];
    // The client refuses a reply whose echo differs from its request, so the values must come back
    // unchanged. A year end was asked without a month and gets null there.
    EXPECT_EQ(data["closing"], c.request["p_closing"]) << c.request.dump();
    EXPECT_EQ(data["year"], c.request["p_year"]) << c.request.dump();
    if (c.request.contains("p_month"))
      EXPECT_EQ(data["month"], c.request["p_month"]) << c.request.dump();
    else
      EXPECT_TRUE(data["month"].is_null()) << c.request.dump();
    const FinalDatePeriods p = FinalDatePeriods::fromJson(data);
    // ASSERT, because the selection is dereferenced below.
    ASSERT_TRUE(p.selection) << c.request.dump();
    EXPECT_EQ(p.selection->fromYmd, s(c.date)) << c.request.dump();
    EXPECT_EQ(p.selection->toYmd, s(c.date)) << c.request.dump();
    EXPECT_EQ(p.selection->label, s(c.label)) << c.request.dump();
    EXPECT_EQ(p.selection->includesFuture, c.future) << c.request.dump();
    // Dates alone would not tell them apart: the fy end of 2026 and the last FY end are both 31
    // March 2026.
    for (const FinalDateSelection& o : p.options) EXPECT_NE(o.key, p.selection->key) << "a period end has its own key";
  }
}

TEST(CloudAsOn, RequestsItCannotAnswerAreRefused) {
  const PeriodDesk desk = deskOn(2026, 4, 15);
  // The years 1899 and 2101 lie one step outside the range. The last two rows have the wrong
  // types, a year as text and a kind as a number, and must be refused, not converted.
  const Json refused[] = {
      closing("week", 2026),
      closing("fy", std::nullopt),
      closing("fy", 1899),
      closing("cy", 2101),
      closing("fy", 2026, 3),         // a year end takes no month
      closing("month", 2026),         // a month end needs its month
      closing("month", 2026, 13),
      closing("quarter", 2026, 5),    // no quarter ends in May
      Json{{"p_closing", "fy"}, {"p_year", "2026"}},
      Json{{"p_closing", 3}, {"p_year", 2026}},
  };
  for (const Json& r : refused) {
    const auto [status, reply] = cloud_standin::finalAsOnDatesReply(desk, r);
    // A refusal shows in two places, the status and the ok field in the body, and both are
    // checked.
    EXPECT_EQ(status, 400) << r.dump();
    EXPECT_EQ(reply["ok"], false) << r.dump();
  }
}

// The period service against the stand-in on a free port, its day 15 April 2026.
class CloudAsOnOverHttp : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  // The client's clock is set to the server's day, so both sides mean the same date by today.
  CloudAsOnOverHttp() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  }

};

// The same number names different years in the two calls: pinned here so neither side drifts.
TEST_F(CloudAsOnOverHttp, TheTwoYearConventions) {
  const FinalDatePeriods asOn = run(api->loadAsOn({s("fy"), 2026, std::nullopt}));
  ASSERT_TRUE(asOn.selection);
  EXPECT_EQ(asOn.selection->toYmd, s("20260331")) << "as-on fy 2026: the year that ends on 31 March 2026";
  EXPECT_EQ(asOn.selection->label, s("FY 2025-26 year end"));
  EXPECT_EQ(standin.requests().last().json(), (Json{{"p_closing", "fy"}, {"p_year", 2026}}));

  // The year 2024 here starts the period, which runs to 31 March 2025; loadAsOn would call that
  // same end 2025. Passing a year from one call to the other without adding or taking one is off
  // by a whole year.
  const FinalDatePeriods periods = run(api->load({s("fy"), s("specific"), s("financial"), 1, 2024}));
  ASSERT_TRUE(periods.selection);
  EXPECT_EQ(periods.selection->fromYmd, s("20240401")) << "periods end year 2024: the year that begins in April 2024";
  EXPECT_EQ(periods.selection->toYmd, s("20250331"));
  EXPECT_EQ(periods.selection->label, s("FY 2024-25"));

  // A quarter goes by its last month, so 12 stands for Oct–Dec, and the request carries p_month,
  // which the fy request above leaves out.
  const FinalDatePeriods quarter = run(api->loadAsOn({s("quarter"), 2025, 12}));
  EXPECT_EQ(quarter.selection->toYmd, s("20251231"));
  EXPECT_EQ(standin.requests().last().json(), (Json{{"p_closing", "quarter"}, {"p_year", 2025}, {"p_month", 12}}));
}

TEST_F(CloudAsOnOverHttp, ABrokenEchoFailsOnlyThePeriodEnds) {
  standin.periods().breakAsOnEcho = true;
  try {
    run(api->loadAsOn({s("fy"), 2026, std::nullopt}));
    // Reached when nothing was thrown. Without this line a reply taken by mistake would let the
    // test pass.
    ADD_FAILURE() << "a broken echo was taken";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), s("As on request does not match reply."));
  }
  // The quick dates ask for no period end, so there is nothing to echo.
  EXPECT_EQ(run(api->loadAsOn()).options.size(), 4u);
  standin.periods().breakAsOnEcho = false;
  // The arguments are those of the refused call, so a remembered failure would come back here.
  EXPECT_EQ(run(api->loadAsOn({s("fy"), 2026, std::nullopt})).selection->toYmd, s("20260331"))
      << "the failed request is asked again, not remembered";
}

}  // namespace final_as_on_standin_test
