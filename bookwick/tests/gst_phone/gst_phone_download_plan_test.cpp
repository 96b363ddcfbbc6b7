// The download calendar and the job's reading: years, months over and missing, labels, the pick and the
// request, the job's states and sentences, outcomes and the retry rule.
#include "services/gst/gst_phone_download_model.h"
#include "services/gst/gst_phone_download_plan.h"
#include "services/gst/gst_phone_service.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_download_plan_test {

// Keeps the order given, which the comparisons rely on. Periods are month then year, as in 042024,
// so sorting them as text would not put them in date order. Financial years are listed through it
// too.
QStringList months(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* m : list) out.push_back(QString::fromLatin1(m));
  return out;
}

// The day is passed in and never taken from the clock, so the results hold whenever the test runs.
TEST(GstPhoneDownloadPlan, PlanOnThreeDays) {
  const QDate march15(2025, 3, 15), april1(2025, 4, 1), may10(2025, 5, 10);
  EXPECT_EQ(gstPlanFyOf(march15), "2024-25");
  // A month is over only once the next has begun. On 15 March 2025 that gives the eleven months
  // from April to February, and March is the first one not over.
  EXPECT_EQ(gstPlanMonthsOver("2024-25", march15),
            months({"042024", "052024", "062024", "072024", "082024", "092024", "102024", "112024", "122024", "012025",
                    "022025"}));
  EXPECT_EQ(gstPlanFirstNotOver("2024-25", march15), QString("032025"));

  // Years run newest first. On 1 April the new year is already listed although none of its months
  // is over.
  EXPECT_EQ(gstPlanYears(april1).first(), "2025-26");
  EXPECT_EQ(gstPlanYears(april1).last(), "2017-18");
  EXPECT_TRUE(gstPlanMonthsOver("2025-26", april1).isEmpty());
  // With no month of 2025-26 over yet, the pick falls back to the year before: twelve months less
  // the two held leaves ten, starting at June 2024.
  const GstPlanPick pick = gstPlanDefaultPick(months({"042024", "052024"}), april1);
  ASSERT_EQ(pick.size(), 1u);
  EXPECT_EQ(pick[0].first, "2024-25");
  EXPECT_EQ(pick[0].second.size(), 10);
  EXPECT_EQ(pick[0].second.first(), "062024");
  EXPECT_TRUE(gstPlanDefaultPick(gstPlanMonthsOf("2024-25"), april1).empty());

  // By 10 May the current year has one month over. Once that is held the pick is empty, even
  // though nothing of 2024-25 is held: the year before is used only while the current one has no
  // month over.
  EXPECT_TRUE(gstPlanDefaultPick(months({"042025"}), may10).empty());
  EXPECT_EQ(gstPlanDefaultPick({}, may10), (GstPlanPick{{"2025-26", months({"042025"})}}));

  // January 2026 still belongs to 2025-26, and counting from 2017-18 that makes nine years. A day
  // before the first year gives no years at all.
  EXPECT_EQ(gstPlanYears(QDate(2026, 1, 5)).size(), 9);
  EXPECT_TRUE(gstPlanYears(QDate(2017, 3, 1)).isEmpty());
  // The second half of the label is the next year's last two digits, so 2100 shows as 00.
  EXPECT_EQ(gstPlanFyOf(QDate(2099, 4, 1)), "2099-00");
  EXPECT_EQ(gstPlanFyOfPeriod("012025"), "2024-25");
}

TEST(GstPhoneDownloadPlan, FirstYearHasNineMonths) {
  // The first year starts in July 2017, so it has nine months up to March 2018. June 2017 is not
  // reported missing, and a day before the start still gives July as the first month not over.
  const QDate later(2019, 1, 1);
  EXPECT_EQ(gstPlanMonthsOver("2017-18", later).size(), 9);
  EXPECT_EQ(gstPlanMonthsOver("2017-18", later).first(), "072017");
  EXPECT_FALSE(gstPlanMissing("2017-18", {}, later).contains("062017"));
  EXPECT_FALSE(gstPlanFirstNotOver("2017-18", later).has_value());
  EXPECT_EQ(gstPlanFirstNotOver("2017-18", QDate(2017, 5, 1)), QString("072017"));
}

TEST(GstPhoneDownloadPlan, RtnprdAndLabels) {
  struct R {
    const char* fy;
    int month;
    const char* want;
  };
  // January to March belong to the second calendar year, so month 1 of 2024-25 is 012025 while
  // month 12 is 122024. A month outside 1 to 12 or a malformed year gives empty text.
  for (const R& r : {R{"2024-25", 1, "012025"}, R{"2024-25", 12, "122024"}, R{"2024-25", 0, ""}, R{"2024-25", 13, ""},
                     R{"202", 4, ""}, R{"abcd-ef", 4, ""}})
    EXPECT_EQ(gstPhoneRtnprd(r.fy, r.month), r.want) << r.fy << " " << r.month;

  struct L {
    QStringList periods;
    const char* label;
    const char* shortLabel;
  };
  // Periods are put in date order and repeats dropped before labelling. An unbroken run becomes a
  // range, naming both years when it crosses December; a gap turns the label into a list.
  for (const L& l : {L{months({"052024", "042024", "062024"}), "Apr – Jun 2024", "Apr – Jun"},
                     L{months({"112024", "122024", "012025"}), "Nov 2024 – Jan 2025", "Nov – Jan"},
                     L{months({"042024", "062024"}), "Apr 2024, Jun 2024", "Apr, Jun"},
                     L{months({"042024", "042024"}), "Apr 2024", "Apr"}}) {
    EXPECT_EQ(gstPlanRangeLabel(l.periods), QString::fromUtf8(l.label));
    EXPECT_EQ(gstPlanRangeShort(l.periods), QString::fromUtf8(l.shortLabel));
  }
  EXPECT_EQ(gstPlanMonthLong("092024"), "September 2024");
  // Years are compared before months; as plain text 122024 would sort after 012025.
  EXPECT_EQ(gstPlanComparePeriods("122024", "012025"), -1);
  EXPECT_EQ(gstPlanComparePeriods("012025", "012025"), 0);
}

TEST(GstPhoneDownloadPlan, HeldSummaryAndRequest) {
  const QList<GstPhoneOutcome> outcomes = {
      {"GSTR1", "052024", GstPhoneCell::downloaded, ""},  {"GSTR2B", "062024", GstPhoneCell::nothing, ""},
      {"GSTR2A", "042024", GstPhoneCell::downloaded, ""}, {"GSTR2A", "072024", GstPhoneCell::failed, ""},
      {"GSTR2A", "", GstPhoneCell::downloaded, ""}};
  // The months given come first, without the two malformed ones, then those the outcomes add. June
  // counts because there was nothing to download for it; the failed month, the outcome without a
  // period and the GSTR1 download add nothing. April is in both sources but appears once.
  EXPECT_EQ(gstPlanHeld(outcomes, months({"12-2024", "1224", "042024", "082024"})), months({"042024", "082024", "062024"}));

  const QDate now(2025, 3, 15);
  const QStringList held = months({"042024", "052024", "042023"});
  // The first number counts held months in the picked years and the second the months to fetch.
  // April 2023 lies outside 2024-25, so the last case gives 2 and 1. A year picked with no months
  // adds nothing, even though two of its months are held.
  EXPECT_EQ(gstPlanSummary({}, held, now), std::make_pair(0, 0));
  EXPECT_EQ(gstPlanSummary({{"2024-25", {}}}, held, now), std::make_pair(0, 0));
  EXPECT_EQ(gstPlanSummary({{"2024-25", months({"062024"})}}, held, now), std::make_pair(2, 1));

  // The pick is flattened and sorted by date, so March 2024 from the year listed second comes out
  // first.
  const auto [periods, years] =
      gstPlanRequest({{"2024-25", months({"052024", "042024"})}, {"2023-24", months({"032024"})}});
  EXPECT_EQ(periods, months({"032024", "042024", "052024"}));
  EXPECT_EQ(years, months({"2023-24", "2024-25"}));
  EXPECT_EQ(gstPlanRequest({}), std::make_pair(QStringList(), QStringList()));
}

TEST(GstPhoneDownloadModel, JobStatesAndPlainTexts) {
  struct C {
    Json job;
    bool active;
    const char* plain;
  };
  // Progress values count only with the right type: `otpPending` as text is ignored, and so is a
  // month count as text. Zero months is still reported, while zero failures reads as a plain
  // finish. A state that is not known is shown by its own name and is not active.
  const std::vector<C> cases = {
      {Json::object(), false, ""},
      {{{"state", "queued"}}, true, "Starting the download…"},
      {{{"state", "starting"}}, true, "Starting the download…"},
      {{{"state", "awaiting_otp"}}, true, "Waiting for the code sent to the client’s phone"},
      {{{"state", "awaiting_otp"}, {"otpPending", true}}, true, "Checking the code…"},
      {{{"state", "awaiting_otp"}, {"otpPending", "true"}}, true, "Waiting for the code sent to the client’s phone"},
      {{{"state", "downloading"}}, true, "Downloading returns…"},
      {{{"state", "downloading"}, {"progress", {{"months", 1}}}}, true, "Downloading returns — 1 month so far"},
      {{{"state", "downloading"}, {"progress", {{"months", 0}}}}, true, "Downloading returns — 0 months so far"},
      {{{"state", "downloading"}, {"progress", {{"months", "3"}}}}, true, "Downloading returns…"},
      {{{"state", "pushing"}}, true, "Saving the returns…"},
      {{{"state", "done"}}, false, "Downloaded"},
      {{{"state", "done"}, {"progress", {{"failures", 0}}}}, false, "Downloaded"},
      {{{"state", "done"}, {"progress", {{"failures", 2}}}}, false, "Downloaded, but 2 returns could not be fetched"},
      {{{"state", "done"}, {"progress", {{"failures", 1}}}}, false, "Downloaded, but 1 return could not be fetched"},
      {{{"state", "failed"}}, false, "The download did not finish."},
      {{{"state", "failed"}, {"error", "Portal refused the user name."}}, false, "Portal refused the user name."},
      {{{"state", "cancelled"}}, false, "Cancelled"},
      {{{"state", "abandoned"}}, false, "The download stopped answering and was given up. Start it again."},
      {{{"state", "paused"}}, false, "paused"},
  };
  for (const auto& c : cases) {
    const GstPhoneJob job(c.job);
    EXPECT_EQ(job.active(), c.active) << c.job.dump();
    EXPECT_EQ(job.plain(), QString::fromUtf8(c.plain)) << c.job.dump();
  }
  const GstPhoneJob empty(Json::object());
  EXPECT_EQ(empty.jobId(), "");
  EXPECT_TRUE(empty.outcomes().isEmpty());
  EXPECT_TRUE(empty.years().isEmpty());
  // A year sent as a number is kept, as text.
  EXPECT_EQ(GstPhoneJob(Json{{"asked", {{"financialYears", Json::array({"2024-25", 2023})}}}}).years(),
            months({"2024-25", "2023"}));
}

TEST(GstPhoneDownloadModel, OutcomeMonthsYearsAndOrder) {
  struct M {
    Json value;
    std::optional<int> want;
  };
  // Numbers lose their fraction and must name a real month, so 4.7 gives 4 and 13 gives none.
  // Names may be short, long or followed by other text, but two letters are too few.
  for (const M& m : {M{4, 4}, M{4.7, 4}, M{13, std::nullopt}, M{"Apr-24", 4}, M{"sept", 9}, M{"april 2024", 4},
                     M{"mar.", 3}, M{"ma", std::nullopt}, M{"2024-04", std::nullopt}, M{"4.0", std::nullopt},
                     M{"0", std::nullopt}, M{"", std::nullopt}, M{nullptr, std::nullopt}})
    EXPECT_EQ(gstPhoneMonthOf(m.value), m.want) << m.value.dump();
  EXPECT_EQ(gstPhoneFyOf("FY 2024-25"), "2024-25");
  EXPECT_EQ(gstPhoneFyOf("2024-2025"), "2024-20");
  EXPECT_EQ(gstPhoneFyOf(2024), "");

  // Seven entries give six outcomes, because the one that is not an object is skipped. Month 13
  // does not drop its entry: it stays with an empty period and sorts last. Month 3 of 2024-25
  // becomes 032025 and so follows April 2024. Form names lose spaces and dashes, and a status is
  // trimmed before it is matched.
  const Json list = Json::array(
      {{{"fy", "2024-25"}, {"month", 13}, {"form", "GSTR-2A"}, {"status", "downloaded"}},
       {{"fy", "2024-25"}, {"month", 4}, {"form", "gstr 1"}, {"status", "downloaded"}},
       {{"fy", "2024-25"}, {"month", "Apr"}, {"form", "GSTR2B"}, {"status", " failed "}, {"note", "http 502"}},
       "not an object",
       {{"fy", "FY 2024-25"}, {"month", 4}, {"form", "GSTR-2A"}, {"status", "no_download_offered"}},
       {{"fy", "2024-25"}, {"month", 4}, {"form", "IMS"}, {"status", "generation_requested"}},
       {{"fy", "2024-25"}, {"month", 3}, {"form", "GSTR2A"}, {"status", "Downloaded"}}});
  const auto outcomes = gstPhoneOutcomes(list);
  ASSERT_EQ(outcomes.size(), 6);
  QStringList order;
  for (const auto& o : outcomes) order.push_back(o.form + "@" + o.period);
  EXPECT_EQ(order, months({"IMS@042024", "GSTR2A@042024", "GSTR2B@042024", "GSTR1@042024", "GSTR2A@032025", "GSTR2A@"}));
  EXPECT_EQ(outcomes[0].cell, GstPhoneCell::pending);
  EXPECT_EQ(outcomes[1].cell, GstPhoneCell::nothing);
  EXPECT_EQ(outcomes[2].cell, GstPhoneCell::failed);
  EXPECT_EQ(outcomes[2].note, "http 502");
  EXPECT_EQ(outcomes[4].cell, GstPhoneCell::unknown);  // case matters
  EXPECT_TRUE(gstPhoneOutcomes(Json{{"a", 1}}).isEmpty());
}

TEST(GstPhoneDownloadModel, RetryRuleAndHeld) {
  const Json failed2A = Json::array({{{"fy", "2024-25"}, {"month", 4}, {"form", "GSTR2A"}, {"status", "failed"}},
                                     {{"fy", "2024-25"}, {"month", 5}, {"form", "GSTR2B"}, {"status", "downloaded"}}});
  // Null stands for no job at all, which differs from a job with an empty record. June 2024 is
  // held in each case, apart from anything the job fetched.
  const auto status = [](Json job) {
    GstPhoneDownloadStatus s;
    if (!job.is_null()) s.job = GstPhoneJob(job);
    s.heldMonths = {"062024"};
    return s;
  };
  struct C {
    Json job;
    bool retry;
  };
  // A failed or abandoned run needs a retry even without outcomes. A finished one needs it only
  // when an outcome itself failed; a failure count in its progress is not enough. Running and
  // cancelled jobs never ask for one, whatever their outcomes say.
  for (const C& c : {C{nullptr, false}, C{{{"state", "downloading"}, {"outcomes", failed2A}}, false},
                     C{{{"state", "failed"}}, true}, C{{{"state", "abandoned"}}, true},
                     C{{{"state", "done"}, {"outcomes", failed2A}}, true},
                     C{{{"state", "done"}, {"progress", {{"failures", 3}}}}, false},
                     C{{{"state", "cancelled"}, {"outcomes", failed2A}}, false}})
    EXPECT_EQ(gstPhoneLastRunNeedsRetry(status(c.job)), c.retry) << c.job.dump();
  const auto s = status({{"state", "done"}, {"outcomes", failed2A}});
  // The months already held come first, then May from the job's downloaded outcome. April failed,
  // so it is listed under failures instead.
  EXPECT_EQ(gstPhoneHeld(s), months({"062024", "052024"}));
  ASSERT_EQ(gstPhoneFailures(s).size(), 1);
  EXPECT_EQ(gstPhoneFailures(s)[0].period, "042024");
}

}  // namespace gst_phone_download_plan_test
