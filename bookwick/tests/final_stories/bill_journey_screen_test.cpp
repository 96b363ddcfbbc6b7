// The journey page's state: which journey it shows, the milestones in date order with their rail flags,
// the explanation lines, the lookup of separate references (one opens at once, several are listed, a
// changed date fails before any call), and the due track's stretches, dot and sentences as tables.
#include "final/stories/bill_journey_screen.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bill_journey_screen_test {

using namespace bill_journey_view;

// Runs the event loop until the condition holds (at most two seconds).
template <typename F>
void waitUntil(F done) {
  // The wait gives up silently after two seconds, so a condition that never comes true shows up as
  // a failed expectation in the caller instead of a hung test. The condition is read before each
  // pass, so one that already holds costs no event processing.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A null due or late leaves its key out of the journey altogether instead of writing a JSON null.
// The clock start stays at 1 January 2025 and the status at overdue whatever dates are passed, so
// the tests below vary the milestones through the dates and the basis alone.
Json journeyOn(const char* asOn, const char* due, const char* late, const char* basis = "customerTerms") {
  Json j{{"as_on", asOn}, {"clock_start_date", "20250101"}, {"basis", basis}, {"status_label", "Late by 10 days"},
         {"status", "overdue"}, {"source_label", "Customer credit terms"}};
  if (due) j["due_date"] = due;
  if (late) j["overdue_from"] = late;
  return j;
}

// Reduces the milestones to their ids so that one comparison checks the order and the count
// together.
std::vector<QString> ids(const std::vector<Milestone>& m) {
  std::vector<QString> out;
  for (const Milestone& x : m) out.push_back(x.id);
  return out;
}

TEST(BillJourneyMilestones, FourOrdersAndTheirRail) {
  using V = std::vector<QString>;
  // Due and late before the report date: all solid, the report current.
  auto m = milestones(journeyOn("20250301", "20250131", "20250201"), QStringLiteral("20250301"));
  // In date order: 1 January, 31 January, 1 February, 1 March.
  EXPECT_EQ(ids(m), (V{"bill", "due", "overdue", "report"}));
  for (const Milestone& x : m) {
    EXPECT_FALSE(x.upcoming);
    EXPECT_FALSE(x.nextUpcoming);
  }
  EXPECT_TRUE(m[3].current);
  EXPECT_TRUE(m[3].last);
  // The report date before the due date: due and late upcoming, the connectors below report and due dotted.
  m = milestones(journeyOn("20250115", "20250131", "20250201"), QStringLiteral("20250115"));
  // 15 January falls between the start and the due date, so the report moves up to second place.
  // The journey still says overdue here, so the upcoming flags follow the dates and not the
  // status.
  EXPECT_EQ(ids(m), (V{"bill", "report", "due", "overdue"}));
  EXPECT_TRUE(m[2].upcoming && m[3].upcoming);
  // nextUpcoming describes the milestone below, not the one carrying the flag: the bill is
  // followed by the report, which is not upcoming.
  EXPECT_FALSE(m[0].nextUpcoming);
  EXPECT_TRUE(m[1].nextUpcoming && m[2].nextUpcoming);
  EXPECT_TRUE(m[3].last);
  // Due on the report date stays before it; no late day: three milestones.
  m = milestones(journeyOn("20250131", "20250131", "20250201"), QStringLiteral("20250131"));
  // Both fall on 31 January, so date order alone does not settle this; the tie has to put due
  // ahead of the report.
  EXPECT_EQ(ids(m), (V{"bill", "due", "report", "overdue"}));
  EXPECT_EQ(milestones(journeyOn("20250131", "20250131", nullptr), QStringLiteral("20250131")).size(), 3u);
  // Titles: an estimate and a record.
  m = milestones(journeyOn("20250301", "20250131", "20250201", "ownHabit"), QStringLiteral("20250301"));
  // The dates are those of the first case, so index 1 is still due and index 2 still overdue; the
  // basis alone changes their titles.
  EXPECT_EQ(m[1].title, QStringLiteral("Expected payment date"));
  EXPECT_EQ(m[2].title, QStringLiteral("Past usual payment time from"));
  m = milestones(journeyOn("20250301", "20250131", "20250201", "supplierTerms"), QStringLiteral("20250301"));
  EXPECT_EQ(m[1].title, QStringLiteral("Recorded payment due date"));
  EXPECT_EQ(m[2].title, QStringLiteral("Overdue from"));
  EXPECT_EQ(m[0].title, QStringLiteral("Starting date"));
  // Dashes start at 8 and repeat every 6: 8, 14, 20, and the next at 26 would pass 22. A length of
  // 8 leaves no room even for the first, which gives an empty list and not a single dash.
  EXPECT_EQ(railDashes(22), (std::vector<double>{8, 14, 20}));
  EXPECT_EQ(railDashes(8), std::vector<double>{});
}

TEST(BillJourneyPage, ShownJourneyAndExplanation) {
  BillDueDateJourneyScreenState s;
  BillDueDateJourneyInputs in;
  in.asOn = QStringLiteral("20250302");
  in.journey = std::make_shared<const Json>(journeyOn("20250301", "20250131", "20250201"));
  s.openWith(in);
  EXPECT_FALSE(s.hasJourney());  // a day off: never shown
  EXPECT_TRUE(s.milestoneList().empty());
  EXPECT_TRUE(s.whyLineList().empty());
  // The journey does carry the label "Late by 10 days"; a journey of another day must not lend its
  // status to this page.
  EXPECT_EQ(s.statusText(), QStringLiteral("Payment timing unavailable"));
  EXPECT_EQ(s.voucherText(), QStringLiteral("The original voucher cannot be opened from this journey."));

  Json habit = journeyOn("20250301", "20250131", "20250201", "ownHabit");
  // The 30 days have to agree with the fixed clock start and the due date, since the explanation
  // spells the sum out: 1 January + 30 = 31 January.
  habit["habit_days"] = 30;
  habit["due_now_from"] = "20250125";
  habit["due_now_to"] = "20250131";
  habit["history"] = {{"line", "Paid 1 bill"}, {"sample_count", 1}, {"window_days", 365},
                      {"invoices", Json::array({{{"reference", "SB/1"}, {"bill_date", "20240501"}, {"weighted_days", 24.5}}})}};
  in.asOn = QStringLiteral("20250301");
  in.journey = std::make_shared<const Json>(habit);
  // The same state object is opened again, so the refused journey must leave nothing behind that
  // blocks this one.
  s.openWith(in);
  EXPECT_TRUE(s.hasJourney());
  EXPECT_TRUE(s.overdue());
  EXPECT_EQ(s.statusText(), QStringLiteral("Late by 10 days"));
  QStringList lines;
  for (const auto& l : s.whyLineList()) lines << l.text;
  EXPECT_TRUE(lines.contains(QStringLiteral("1 January 2025 + 30 days = 31 January 2025"))) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("This is a payment-habit estimate, not an agreed due date.")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Due-now period: 25 January 2025 to 31 January 2025")));
  const StoriesHistorySummary h = s.history();
  EXPECT_EQ(h.lines,
            (QStringList{QStringLiteral("Paid 1 bill"), QStringLiteral("1 bills used"), QStringLiteral("History window: 365 days")}));
  // Stops the test here if the list is empty, because the next line indexes into it.
  ASSERT_FALSE(h.invoices.empty());
  EXPECT_EQ(h.invoices[0].detail, QStringLiteral("1 May 2024 · 24.5 days to pay"));
  EXPECT_EQ(s.missingHistoryText(), QString());
  // Only the history goes; the basis is still a habit, which is why the page has to say that the
  // evidence is absent.
  habit.erase("history");
  in.journey = std::make_shared<const Json>(habit);
  s.openWith(in);
  EXPECT_EQ(s.missingHistoryText(), QStringLiteral("The supporting paid bills are not available in this journey."));

  // A terms journey: no estimate note.
  in.journey = std::make_shared<const Json>(journeyOn("20250301", "20250131", "20250201", "supplierTerms"));
  s.openWith(in);
  for (const auto& l : s.whyLineList()) EXPECT_NE(l.text, QStringLiteral("This is a payment-habit estimate, not an agreed due date."));
}

// One entry of a lookup reply. Its own lookup_request is null, so the journey it opens does not
// ask for a further lookup.
Json element(const char* ref) {
  Json j = journeyOn("20250301", "20250131", "20250201");
  j["lookup_request"] = nullptr;
  return Json{{"label", ref}, {"reference", ref}, {"amount_remaining", 1200.5}, {"due_date_journey", j}};
}

TEST(BillJourneyPage, SeparateReferencesResolve) {
  Json lookup{{"company_guid", "co"}, {"ledger_guid", "led"}, {"as_on", "20250301"}, {"party_role", "customer"}, {"voucher_guid", "v"}};
  // The route reads this by reference at each call, so a block sets the next answer by assigning
  // it before opening a page.
  Json reply;
  int calls = 0;
  // Each reply is a copy with the request's parameters echoed as its scope, so the scope matches
  // whatever was asked. The counter shows whether the route was reached at all.
  const CallRoutePtr route = makeCallRoute([&](QString, Json params) -> QCoro::Task<Json> {
    ++calls;
    Json r = reply;
    r["scope"] = params;
    co_return r;
  });
  // Opens a page whose journey carries the given lookup and returns once the mode has left
  // Resolving, so callers can check the outcome directly.
  const auto openOn = [&](BillDueDateJourneyScreenState& s, Json request) {
    Json j = journeyOn("20250301", "20250131", "20250201");
    j["lookup_request"] = std::move(request);
    BillDueDateJourneyInputs in;
    in.asOn = QStringLiteral("20250301");
    in.billLabel = QStringLiteral("SB/9");
    in.journey = std::make_shared<const Json>(j);
    in.rpc = route;
    s.setShown(true);
    s.openWith(in);
    waitUntil([&] { return s.mode() != BillDueDateJourneyScreenState::Mode::Resolving; });
  };
  reply = Json{{"question_id", "bill.due_date_journeys"}, {"state", "available"}, {"journeys", Json::array({element("SB/9-A")})}};
  {
    BillDueDateJourneyScreenState s;
    openOn(s, lookup);
    EXPECT_EQ(s.mode(), BillDueDateJourneyScreenState::Mode::Journey);  // one reference: its page at once
    // The page was opened as SB/9; the header now names the reference that the lookup found.
    EXPECT_EQ(s.header().bill, QStringLiteral("SB/9-A"));
    EXPECT_EQ(s.amountText(), QStringLiteral("₹1,200.50"));
  }
  reply["journeys"].push_back(element("SB/9-B"));
  {
    BillDueDateJourneyScreenState s;
    std::vector<BillDueDateJourneyInputs> opened;
    BillDueDateJourneyScreenState::Services services;
    // Catches the inputs handed to the opener in place of real navigation. It is installed before
    // the page opens.
    services.openJourney = [&](BillDueDateJourneyInputs in) { opened.push_back(in); };
    s.setServices(services);
    openOn(s, lookup);
    EXPECT_EQ(s.mode(), BillDueDateJourneyScreenState::Mode::References);
    ASSERT_EQ(s.referenceList().size(), 2);
    EXPECT_EQ(s.referenceList()[1].title, QStringLiteral("SB/9-B"));
    // The index is zero-based, so 1 picks SB/9-B, the entry just added to the reply.
    s.openReference(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].billLabel, QStringLiteral("SB/9-B"));
  }
  reply = Json{{"question_id", "bill.due_date_journeys"}, {"state", "unavailable"}, {"reason", "The bill was settled."}};
  {
    BillDueDateJourneyScreenState s;
    openOn(s, lookup);
    EXPECT_EQ(s.mode(), BillDueDateJourneyScreenState::Mode::Unavailable);
    EXPECT_EQ(s.note(), QStringLiteral("The bill was settled."));
  }
  // Another as-on in the lookup: refused before any call, then the note with a retry.
  calls = 0;
  {
    BillDueDateJourneyScreenState s;
    Json other = lookup;
    // The lookup says 28 February while the page and its journey say 1 March.
    other["as_on"] = "20250228";
    openOn(s, other);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.mode(), BillDueDateJourneyScreenState::Mode::LookupFailed);
    EXPECT_EQ(s.note(), QStringLiteral("The bill references could not be matched. Please try again or refresh the original report."));
    // The retry meets the same mismatched request, so it ends in the same mode and the call count
    // stays at zero.
    s.retry();
    waitUntil([&] { return s.mode() != BillDueDateJourneyScreenState::Mode::Resolving; });
    EXPECT_EQ(s.mode(), BillDueDateJourneyScreenState::Mode::LookupFailed);
    EXPECT_EQ(calls, 0);
  }
}

TEST(BillDueTrackGeometry, StretchesDotAndSentences) {
  // The stretches run from the clock start to the due-now window (1 January to 2 March, 60 days),
  // then to the late day (3 March, 1 day), then to the report date (10 March, 7 days).
  Json j{{"as_on", "20250310"}, {"clock_start_date", "20250101"}, {"due_now_from", "20250302"}, {"due_now_to", "20250302"},
         {"overdue_from", "20250303"}, {"due_date", "20250302"}, {"status", "overdue"}, {"late_days", 1}, {"basis", "customerTerms"}};
  // Drawing needs the journey's as-on to equal the report date and the due-now window to have both
  // ends.
  EXPECT_TRUE(BillDueTrack::canDraw(j, QStringLiteral("20250310")));
  EXPECT_FALSE(BillDueTrack::canDraw(j, QStringLiteral("20250311")));
  Json noTo = j;
  noTo.erase("due_now_to");
  EXPECT_FALSE(BillDueTrack::canDraw(noTo, QStringLiteral("20250310")));

  // 60, 1 and 7 days: 60/68, 0.12, 0.12 before normalising.
  const BillDueTrack t(j, QStringLiteral("20250310"), std::nullopt);
  EXPECT_EQ(t.days[0], 60);
  EXPECT_EQ(t.days[1], 1);
  EXPECT_EQ(t.days[2], 7);
  EXPECT_DOUBLE_EQ(t.weights[0], 60.0 / 68);
  // 1/68 is about 0.015 and 7/68 about 0.103, so both are raised to the minimum of 0.12. The
  // weights then add up to about 1.12, which is why they still need normalising.
  EXPECT_DOUBLE_EQ(t.weights[1], 0.12);
  EXPECT_DOUBLE_EQ(t.weights[2], 0.12);
  EXPECT_DOUBLE_EQ(t.reportPosition, 1.0);  // after the late day the bar ends on the report date
  // The "1 day" is the journey's late_days, not the 7 days of the last stretch.
  EXPECT_EQ(t.lateFromText, QStringLiteral("3 Mar · 1 day"));
  // A window that starts and ends on one day is written as a single date, without the year because
  // it is the report's own.
  EXPECT_EQ(t.dueNowText, QStringLiteral("2 Mar"));
  EXPECT_EQ(t.expectedLine, QStringLiteral("Tally due date 2 Mar."));

  // On or before the late day the bar ends seven days after it.
  Json early = j;
  early["as_on"] = "20250303";
  early["status"] = "due_now";
  const BillDueTrack e(early, QStringLiteral("20250303"), std::nullopt);
  EXPECT_EQ(e.barEnd, QDate(2025, 3, 10));
  EXPECT_LT(e.reportPosition, 1.0);
  // late_days is still 1 in this journey, but the count is left out while the bill is only due
  // now.
  EXPECT_EQ(e.lateFromText, QStringLiteral("3 Mar"));

  Json habit = j;
  habit["basis"] = "ownHabit";
  habit["habit_days"] = 30;
  habit["late_days"] = 12;
  // The third argument is the date after which nothing was paid. With it the sentence reports the
  // silence and the late days; without it the same journey gives the plain expectation.
  EXPECT_EQ(BillDueTrack(habit, QStringLiteral("20250310"), QStringLiteral("20250115")).expectedLine,
            QStringLiteral("Usually paid in 30 days, but nothing since 15 Jan: this bill is 12 days late."));
  EXPECT_EQ(BillDueTrack(habit, QStringLiteral("20250310"), std::nullopt).expectedLine,
            QStringLiteral("Expected 2 Mar: he usually pays in 30 days."));
  habit["basis"] = "bookHabit";
  EXPECT_EQ(BillDueTrack(habit, QStringLiteral("20250310"), std::nullopt).expectedLine,
            QStringLiteral("Expected 2 Mar: your customers usually pay in 30 days."));
  // The due date and habit days are still present, yet supplier terms give no sentence.
  habit["basis"] = "supplierTerms";
  EXPECT_EQ(BillDueTrack(habit, QStringLiteral("20250310"), std::nullopt).expectedLine, QString());

  // A window across the new year keeps the year on the date of another year.
  Json year = j;
  year["due_now_from"] = "20241230";
  year["due_now_to"] = "20250105";
  EXPECT_EQ(BillDueTrack(year, QStringLiteral("20250310"), std::nullopt).dueNowText, QStringLiteral("30 Dec 2024 – 5 Jan"));
  // A clock start inside the window: no first stretch.
  Json late = j;
  // The start now equals due_now_from, so the first stretch has zero days. Its fraction must be
  // exactly 0: the 0.12 minimum does not apply to an empty stretch.
  late["clock_start_date"] = "20250302";
  EXPECT_EQ(BillDueTrack(late, QStringLiteral("20250310"), std::nullopt).fractions[0], 0);
}

}  // namespace bill_journey_screen_test
