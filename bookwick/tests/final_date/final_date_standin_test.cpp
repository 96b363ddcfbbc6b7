// The cloud stand-in's ready periods, worked out from its own day: every unit and mode, the echo, the quick
// periods, the 1900–2100 bound and the switches, read through the period service over a loopback port.
#include "core/clock.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_selector.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/period_calendar.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_date_standin_test {

// A model's rows as maps by role name.
QVariantList maps(const KeyedListModelBase* model) {
  // The rows are gathered at the moment of the call, so a list taken before a tap does not show
  // the change. The picker test calls this again after tapPeriod-style changes to read the
  // selected flag.
  QVariantList out;
  for (int i = 0; i < model->count(); ++i) out << model->get(i);
  return out;
}

using testing_support::run;
using cloud_standin::PeriodDesk;

QString s(const char* t) { return QString::fromUtf8(t); }

// Builds the request body the period service would send. A count or end year that is not given
// leaves its key out altogether; it is not sent as null.
Json ask(const char* unit, const char* mode, const char* basis, std::optional<qint64> count = std::nullopt,
         std::optional<qint64> endYear = std::nullopt) {
  // nlohmann reads a braced list of pairs that each begin with a string as an object, so this is a
  // JSON object and not an array of arrays.
  Json r = {{"p_unit", unit}, {"p_mode", mode}, {"p_year_basis", basis}};
  if (count) r["p_count"] = *count;
  if (endYear) r["p_end_year"] = *endYear;
  return r;
}

PeriodDesk deskOn(int y, int m, int d) {
  PeriodDesk desk;
  desk.day = QDate(y, m, d);
  return desk;
}

TEST(CloudPeriods, EveryUnitAndModeFromTheDay) {
  const PeriodDesk desk = deskOn(2026, 4, 15);
  struct Case {
    Json request;
    const char* from;
    const char* to;
  };
  // Current periods end on the day itself and count the running unit as one: 18 months back from
  // April 2026 begin in November 2024, and 30 days begin on 17 March. Complete periods end with
  // the last finished unit: 1515 months up to March 2026 is 126 years of 12 plus 3, which lands
  // exactly on 1 January 1900. Specific periods end with the named year, so three financial years
  // ending with 2024 begin in April 2022. The basis moves halves and the end of specific months,
  // but cy runs from January even when asked with financial.
  const Case cases[] = {
      {ask("days", "current", "financial", 1), "20260415", "20260415"},
      {ask("days", "current", "financial", 30), "20260317", "20260415"},
      {ask("days", "complete", "financial", 1), "20260414", "20260414"},
      {ask("months", "current", "financial", 1), "20260401", "20260415"},
      {ask("months", "current", "financial", 18), "20241101", "20260415"},
      {ask("months", "complete", "financial", 3), "20260101", "20260331"},
      {ask("months", "complete", "financial", 1515), "19000101", "20260331"},
      {ask("quarters", "current", "calendar", 1), "20260401", "20260415"},
      {ask("quarters", "complete", "financial", 2), "20251001", "20260331"},
      {ask("halves", "current", "financial", 1), "20260401", "20260415"},
      {ask("halves", "current", "calendar", 1), "20260101", "20260415"},
      {ask("halves", "complete", "financial", 1), "20251001", "20260331"},
      {ask("halves", "complete", "calendar", 1), "20250701", "20251231"},
      {ask("fy", "current", "financial", 1), "20260401", "20260415"},
      {ask("fy", "complete", "financial", 2), "20240401", "20260331"},
      {ask("fy", "specific", "financial", 1, 2024), "20240401", "20250331"},
      {ask("fy", "specific", "financial", 3, 2024), "20220401", "20250331"},
      {ask("fy", "specific", "financial", 1, 1900), "19000401", "19010331"},
      {ask("fy", "specific", "financial", 1, 2099), "20990401", "21000331"},
      {ask("cy", "current", "financial", 1), "20260101", "20260415"},
      {ask("cy", "complete", "financial", 1), "20250101", "20251231"},
      {ask("cy", "specific", "financial", 1, 2024), "20240101", "20241231"},
      {ask("cy", "specific", "financial", 1, 2100), "21000101", "21001231"},
      {ask("months", "specific", "financial", 1, 2024), "20250301", "20250331"},
      {ask("months", "specific", "calendar", 2, 2024), "20241101", "20241231"},
  };
  for (const Case& c : cases) {
    const auto [status, reply] = cloud_standin::finalDatePeriodsReply(desk, c.request);
    // This has to be fatal: the lines below index a const Json, where a missing key is undefined
    // behaviour and does not yield null.
    ASSERT_EQ(status, 200) << c.request.dump();
    const Json& sel = reply["data"]["selection"];
    ASSERT_TRUE(sel.is_object()) << c.request.dump();
    EXPECT_EQ(sel["from_date"], c.from) << c.request.dump();
    EXPECT_EQ(sel["to_date"], c.to) << c.request.dump();
    // The selection's key is its count written as decimal text, so 18 months has the key "18".
    EXPECT_EQ(sel["key"], std::to_string(c.request["p_count"].get<qint64>())) << c.request.dump();
    EXPECT_NO_THROW(FinalDatePeriods::fromJson(reply["data"])) << c.request.dump();
  }
}

TEST(CloudPeriods, CountsOutsideTheCalendarAreRefused) {
  const PeriodDesk desk = deskOn(2026, 4, 15);
  // The first six rows break the 1900–2100 bound, at its edges where possible: 1516 months is one
  // more than the longest count accepted above, and fy 2100 would end in March 2101. The rest are
  // malformed: a zero count, an unknown unit, an unknown mode, and a count sent as the text "3",
  // which is refused and not converted.
  const Json refused[] = {
      ask("months", "complete", "financial", 1516),       // would start in December 1899
      ask("days", "current", "financial", 50000),         // 1889
      ask("days", "current", "financial", 4'000'000'000), // no overflow on the way to the refusal
      ask("fy", "specific", "financial", 1, 2100),        // runs into 2101
      ask("fy", "specific", "financial", 1, 1899),        // starts in 1899
      ask("cy", "specific", "financial", 1, 2101),
      ask("months", "current", "financial", 0),
      ask("weeks", "current", "financial", 1),
      ask("months", "sometimes", "financial", 1),
      Json{{"p_unit", "months"}, {"p_mode", "current"}, {"p_year_basis", "financial"}, {"p_count", "3"}},
  };
  for (const Json& r : refused) {
    const auto [status, reply] = cloud_standin::finalDatePeriodsReply(desk, r);
    EXPECT_EQ(status, 400) << r.dump();
    EXPECT_EQ(reply["ok"], false) << r.dump();
  }
}

TEST(CloudPeriods, OptionsQuickPeriodsAndEcho) {
  // With no count the reply still carries options and quick periods, and echoes the missing count
  // and end year as null.
  const auto [status, reply] =
      cloud_standin::finalDatePeriodsReply(deskOn(2024, 6, 10), ask("months", "complete", "financial"));
  ASSERT_EQ(status, 200);
  const Json& data = reply["data"];
  EXPECT_EQ(data["reference_date"], "20240610");
  EXPECT_EQ(data["unit"], "months");
  EXPECT_EQ(data["mode"], "complete");
  EXPECT_EQ(data["year_basis"], "financial");
  EXPECT_TRUE(data["count"].is_null());
  EXPECT_TRUE(data["end_year"].is_null());
  EXPECT_TRUE(data["selection"].is_null()) << "no count, no selection";

  const FinalDatePeriods periods = FinalDatePeriods::fromJson(data);
  QStringList keys;
  for (const auto& o : periods.options) keys << o.key;
  EXPECT_EQ(keys, (QStringList{s("1"), s("2"), s("3"), s("6"), s("12")}));
  // Index 3 is the option with key "6". Six complete months before 10 June 2024 run from December
  // 2023 to May 2024.
  EXPECT_EQ(periods.options[3].fromYmd, s("20231201")) << "six whole months before June";

  struct Quick {
    const char* key;
    const char* from;
    const char* to;
    bool future;
  };
  // The order matters, since the reply is compared by position. Only fy runs past the day: it
  // covers the whole financial year to 31 March 2025, while thism stops on 10 June. The 30 days of
  // d30 include the day itself: 20 in May and 10 in June.
  const Quick quick[] = {
      {"thism", "20240601", "20240610", false}, {"lastm", "20240501", "20240531", false},
      {"lastq", "20240101", "20240331", false}, {"fy", "20240401", "20250331", true},
      {"lastfy", "20230401", "20240331", false}, {"lastcy", "20230101", "20231231", false},
      {"d30", "20240512", "20240610", false},   {"c3", "20240301", "20240531", false},
      {"c6", "20231201", "20240531", false},    {"c12", "20230601", "20240531", false},
  };
  // A fatal check, because the loop below indexes both lists by the same position.
  ASSERT_EQ(periods.quickPeriods.size(), std::size(quick));
  for (size_t i = 0; i < std::size(quick); ++i) {
    const FinalDateSelection& p = periods.quickPeriods[i];
    EXPECT_EQ(p.key, s(quick[i].key));
    EXPECT_EQ(p.fromYmd, s(quick[i].from)) << quick[i].key;
    EXPECT_EQ(p.toYmd, s(quick[i].to)) << quick[i].key;
    EXPECT_EQ(p.includesFuture, quick[i].future) << quick[i].key;
  }

  // Near the calendar's first day the periods that would reach before it are left out, not refused.
  const auto [early, earlyReply] =
      cloud_standin::finalDatePeriodsReply(deskOn(1900, 2, 10), ask("months", "complete", "financial"));
  ASSERT_EQ(early, 200);
  // On 10 February 1900 only January 1900 is complete; two months would already begin in December
  // 1899, so a single option remains.
  EXPECT_EQ(earlyReply["data"]["options"].size(), 1u);
  // Dates are fixed-width yyyymmdd text, so comparing the strings compares the dates.
  for (const Json& q : earlyReply["data"]["quick_periods"]) EXPECT_GE(q["from_date"].get<std::string>(), "19000101");
}

// The service against the stand-in on a free port, its day 15 April 2026.
class CloudPeriodsOverHttp : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  // Bases are built in the order they are declared, so CloudClientStores must stay ahead of
  // PeriodsCloud for home to be usable here.
  CloudPeriodsOverHttp() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  }
  int calls() const { return standin.countFor("/v1/rpc/getFinalDatePeriods"); }

};

// End year y of a financial year is the one that begins in April of y, on the stand-in's side.
TEST_F(CloudPeriodsOverHttp, FinancialYearEndYear) {
  const FinalDatePeriods fy2024 = run(api->load({s("fy"), s("specific"), s("financial"), 1, 2024}));
  ASSERT_TRUE(fy2024.selection);
  EXPECT_EQ(fy2024.selection->fromYmd, s("20240401"));
  EXPECT_EQ(fy2024.selection->toYmd, s("20250331"));
  EXPECT_EQ(fy2024.selection->label, s("FY 2024-25"));
  // The whole body is compared, so an extra key or a number sent as text would fail here.
  EXPECT_EQ(standin.requests().last().json(), (Json{{"p_unit", "fy"},
                                                    {"p_mode", "specific"},
                                                    {"p_year_basis", "financial"},
                                                    {"p_count", 1},
                                                    {"p_end_year", 2024}}));
  const FinalDatePeriods fy2023 = run(api->load({s("fy"), s("specific"), s("financial"), 1, 2023}));
  EXPECT_EQ(fy2023.selection->fromYmd, s("20230401"));
  EXPECT_EQ(fy2023.selection->toYmd, s("20240331"));
  // The last whole financial year on 15 April 2026 began in April 2025.
  const FinalDatePeriods current = run(api->load({s("fy"), s("current"), s("financial"), std::nullopt, std::nullopt}));
  const auto lastfy = std::find_if(current.quickPeriods.begin(), current.quickPeriods.end(),
                                   [](const FinalDateSelection& p) { return p.key == QLatin1String("lastfy"); });
  // Checked before the iterator is dereferenced below.
  ASSERT_NE(lastfy, current.quickPeriods.end());
  EXPECT_EQ(lastfy->fromYmd, s("20250401"));
  EXPECT_EQ(lastfy->toYmd, s("20260331"));
  // Three different requests, three calls. This is counted before the picker starts, as the picker
  // makes loads of its own.
  EXPECT_EQ(calls(), 3);

  // The picker's side: Fin. years lists the last whole year and the two before, each named for the year it
  // begins, and asks for them by that year.
  FinalDatePickerInputs in;
  in.initial = FinalDateSelection::fromDateTimes(QDate(2026, 4, 1), QDate(2026, 4, 15));
  in.api = api.get();
  in.openMorePeriods = true;
  FinalDatePickerState picker;
  picker.setInputs(in);
  picker.start();
  picker.changeUnit(s("fy"));
  QElapsedTimer waited;
  waited.start();
  // Replies arrive through the event loop, so it has to be pumped while waiting. After five
  // seconds the loop gives up and the checks below report the missing years.
  while (picker.fullYears().size() < 3 && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QStringList names, keys;
  for (const QVariant& row : maps(picker.fullRows())) {
    names << row.toMap().value(s("label")).toString();
    keys << row.toMap().value(s("rowName")).toString();
  }
  EXPECT_EQ(names, (QStringList{s("FY 2025-26"), s("FY 2024-25"), s("FY 2023-24")}));
  // The newest year carries the key lastfy, where the earlier two are keyed by the year they
  // begin.
  EXPECT_EQ(keys, (QStringList{s("final-date-full-lastfy"), s("final-date-full-fy-2024"), s("final-date-full-fy-2023")}));
  ASSERT_EQ(picker.fullYears().size(), 3u);
  EXPECT_EQ(picker.fullYears()[1].fromYmd, s("20240401"));
  EXPECT_EQ(picker.fullYears()[2].toYmd, s("20240331"));
  EXPECT_EQ(picker.fullHeading(), s("Full years"));
  // The argument is a position in the full rows, so 1 is FY 2024-25; the draft and that row's
  // selected flag must both follow.
  picker.tapFullPeriod(1);
  EXPECT_EQ(picker.draft().label, s("FY 2024-25"));
  EXPECT_TRUE(maps(picker.fullRows())[1].toMap().value(s("selected")).toBool());
  // The second year is shown by its last two digits with the zero kept, so 1999 is followed by 00.
  EXPECT_EQ(final_date_picker::yearName(s("fy"), 1999), s("FY 1999-00"));
  // The months the picker opened on are still being read (the years came from the cache): they end first.
  EXPECT_TRUE(testing_support::pumpUntil([&] { return !picker.quickLoading(); }));
}

TEST_F(CloudPeriodsOverHttp, RefusalsFaultsAndSwitches) {
  try {
    run(api->load({s("months"), s("current"), s("financial"), 1600, std::nullopt}));
    ADD_FAILURE() << "a count before 1900 loaded";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 400);
  }

  // A queued delay holds the reply back without changing it.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 300});
  QElapsedTimer timer;
  timer.start();
  const FinalDatePeriods slow = run(api->load({s("months"), s("current"), s("financial"), 18, std::nullopt}));
  // The bound sits 20 ms under the queued 300 ms to allow for timer rounding.
  EXPECT_GE(timer.elapsed(), 280);
  EXPECT_EQ(slow.selection->fromYmd, s("20241101"));

  standin.periods().droppedQuick = {s("d30"), s("lastq")};
  const FinalDatePeriods dropped = run(api->load({s("quarters"), s("current"), s("calendar"), std::nullopt, std::nullopt}));
  QStringList keys;
  for (const auto& p : dropped.quickPeriods) keys << p.key;
  EXPECT_EQ(keys, (QStringList{s("thism"), s("lastm"), s("fy"), s("lastfy"), s("lastcy"), s("c3"), s("c6"), s("c12")}));

  standin.periods().breakEcho = true;
  try {
    run(api->load({s("halves"), s("current"), s("calendar"), std::nullopt, std::nullopt}));
    ADD_FAILURE() << "a broken echo was taken";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), s("Period request does not match reply."));
  }
  EXPECT_EQ(calls(), 4) << "the refusal, the slow reply, the quarters and the broken echo";
}

}  // namespace final_date_standin_test
