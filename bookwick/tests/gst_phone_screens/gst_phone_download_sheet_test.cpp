// The download sheet's state over a scripted service (the pick, the code, the wait, the failures, the
// poll) and the sheet drawn in each of its four steps.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "screens/gst/phone/gst_phone_download_sheet.h"
#include "services/api/api_client.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/qt_print.h"
#include "tests/support/scoped_look.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_download_sheet_test {

using testing_support::run;

// Stands in for the server. A test fills replies and status before it acts, the state calls
// through service(), and sent shows afterwards what was asked. The route keeps a pointer to this
// object, so a Cloud must outlive the states using it; the tests declare it first for that reason.
struct Cloud {
  // Holds status requests as well as posts, in the order they were made.
  std::vector<std::pair<QString, Json>> sent;
  // Used up from the front, one for each call that is not a status request. When none is left the
  // answer is an empty object.
  std::deque<Json> replies;   // for posts
  // Unlike a queued reply this is not used up: it answers each status request until the test
  // replaces it.
  Json status = Json{{"available", true}};
  std::shared_ptr<const GstPhoneService> service() {
    // Path and body are taken by value so that the coroutine's own frame holds them if it is
    // suspended.
    return std::make_shared<const GstPhoneService>(makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
      sent.emplace_back(path, body);
      // Answered before the queue is touched, so a poll that comes between two actions cannot eat
      // a reply meant for a post.
      if (path == QLatin1String("/v1/rpc/getGstDownloadStatus")) co_return status;
      if (replies.empty()) co_return Json::object();
      // Copied before the pop, which destroys the element.
      Json next = replies.front();
      replies.pop_front();
      // A scripted {"refuse": sentence} turns into the exception a real refusal would raise. It
      // has already left the queue, so it refuses one call and the next one goes on normally.
      if (next.contains("refuse")) throw ApiException(409, "refused", json::textOf(next, "refuse"));
      co_return next;
    }));
  }
  int posts(const char* path) const {
    int n = 0;
    for (const auto& s : sent) n += s.first == QLatin1String(path);
    return n;
  }
};

// The status given here is the one the sheet opens with; later polls read cloud.status, which a
// test sets separately. The date is passed in so that the years and months offered do not depend
// on the day the test runs.
GstPhoneDownloadSheetState::Inputs inputs(Cloud& cloud, Json status, QDate now, bool failures = false) {
  GstPhoneDownloadSheetState::Inputs in;
  in.companyGuid = "c-1";
  in.companyName = "Sahyadri Trading & Co.";
  in.registration = {"27AAACP1234A1Z5", "sahyadri.gst", ""};
  in.service = cloud.service();
  in.status = GstPhoneDownloadStatus::fromReply(status);
  in.failures = failures;
  in.now = now;
  return in;
}

// Null means no line has that key, which is how a test sees that a year is not listed.
const GstPhoneSheetLine* lineOf(const GstPhoneDownloadSheetState& st, const QString& key) {
  for (const auto& l : st.lineRows())
    if (l.key == key) return &l;
  return nullptr;
}

using Step = GstPhoneDownloadSheetState::Step;

// Runs the event loop until `done` holds (an action, then the poll it runs); false at the time-out.
bool waitFor(const std::function<bool()>& done, int ms = 4000) {
  // The condition is tested before the deadline, so one that already holds returns at once without
  // running any events. Each round processes events for up to 10 ms; without them the awaited
  // replies and polls would make no progress.
  QDeadlineTimer until(ms);
  while (!done()) {
    if (until.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST(PhoneGstDownloadSheet, PickInAprilTicksAndOlderYears) {
  Cloud cloud;
  GstPhoneDownloadSheetState st;
  // The financial year runs from April to March. On 10 April 2025 no month of 2025-26 is over, so
  // the sheet is expected to tick 2024-25 in its place, with all twelve months.
  st.setInputs(inputs(cloud, {{"available", true}, {"serverDownloaded", false}}, QDate(2025, 4, 10)));
  EXPECT_EQ(st.step(), Step::Pick);
  EXPECT_EQ(lineOf(st, "gst-dl-year-2025-26")->note, "No month over yet");
  const auto* last = lineOf(st, "gst-dl-year-2024-25");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->tick, 1);
  EXPECT_EQ(last->note, QString::fromUtf8("Apr – Mar"));
  EXPECT_TRUE(last->expanded);
  EXPECT_EQ(st.summaryWill(), "Will download: 12 months");
  EXPECT_FALSE(st.summaryFirst().isEmpty());
  EXPECT_EQ(st.startLabel(), "Download 12 months");
  EXPECT_TRUE(st.startEnabled());
  // Eight years: three shown and "Older years"; after it, all of them.
  EXPECT_TRUE(st.olderButton());
  // 2022-23 has no line until showOlder() is called; after it the list goes back as far as
  // 2017-18.
  EXPECT_EQ(lineOf(st, "gst-dl-year-2022-23"), nullptr);
  st.showOlder();
  EXPECT_FALSE(st.olderButton());
  EXPECT_NE(lineOf(st, "gst-dl-year-2017-18"), nullptr);
  // Unticking a month gives a partial box; the year's box ticks them all; again unticks the year.
  st.tickMonth("2024-25", "042024");
  // Periods are written month first, so 042024 is April 2024. With it off, 11 of 12 months remain
  // and the box reads 2 for partly ticked, where 1 means full.
  EXPECT_EQ(lineOf(st, "gst-dl-year-2024-25")->tick, 2);
  // From a partial box the first click fills the year; the second, from a full box, clears it. The
  // order of these calls matters for the checks.
  st.tickYear("2024-25");
  EXPECT_EQ(lineOf(st, "gst-dl-year-2024-25")->tick, 1);
  st.tickYear("2024-25");
  // Nothing is held in this status, so an unticked year counts all twelve months as missing, and
  // with no month left to ask for the start goes off.
  EXPECT_EQ(lineOf(st, "gst-dl-year-2024-25")->note, "12 missing");
  EXPECT_EQ(st.startLabel(), "Pick months to download");
  EXPECT_FALSE(st.startEnabled());
  // Not available: months tick, the start stays off.
  GstPhoneDownloadSheetState off;
  // The date is the same as above and availability is what differs, so the disabled start comes
  // from that flag.
  off.setInputs(inputs(cloud, {{"available", false}}, QDate(2025, 4, 10)));
  EXPECT_FALSE(off.startEnabled());
}

TEST(PhoneGstDownloadSheet, StartCodeWaitAndCloseAtDownloading) {
  Cloud cloud;
  GstPhoneDownloadSheetState st;
  bool closed = false;
  QObject::connect(&st, &GstPhoneDownloadSheetState::closeRequested, [&] { closed = true; });
  // On 5 July 2024 April, May and June are over. April is already held, which leaves two months to
  // ask for.
  st.setInputs(inputs(cloud, {{"available", true}, {"heldMonths", Json::array({"042024"})}}, QDate(2024, 7, 5)));
  EXPECT_EQ(st.summaryHave(), QString::fromUtf8("Already have: 1 month · not downloaded again"));
  cloud.replies = {Json{{"job", {{"jobId", "j-1"}, {"state", "queued"}}}}};
  // Set before start(), because the poll follows the post within the same wait. The job's error
  // text is expected beside the code field.
  cloud.status = Json{{"available", true}, {"job", {{"jobId", "j-1"}, {"state", "awaiting_otp"}, {"error", "Wrong code."}}}};
  st.start();
  ASSERT_TRUE(waitFor([&] { return st.step() == Step::Code; }));
  EXPECT_EQ(st.title(), "Enter Sahyadri Trading & Co.'s code");
  EXPECT_EQ(st.codeError(), "Wrong code.");
  EXPECT_TRUE(st.polling());
  st.setCode("12a34");
  // The letter is dropped and the digits close up: 12a34 becomes 1234.
  EXPECT_EQ(st.code(), "1234");
  st.setCode("12345");
  // Five digits are not enough; the next check shows that six are.
  EXPECT_FALSE(st.continueEnabled());
  st.setCode("123456");
  EXPECT_TRUE(st.continueEnabled());
  // The reply to the code still says awaiting_otp, with otpPending set. It is the later poll,
  // reporting downloading, that moves this run on and closes the sheet.
  cloud.replies = {Json{{"job", {{"jobId", "j-1"}, {"state", "awaiting_otp"}, {"otpPending", true}}}}};
  cloud.status = Json{{"available", true}, {"job", {{"jobId", "j-1"}, {"state", "downloading"}}}};
  st.submitCode();
  ASSERT_TRUE(waitFor([&] { return closed; }));
  EXPECT_TRUE(st.code().isEmpty()) << "the typed code goes with the sheet";
  EXPECT_FALSE(st.polling());
  // The first call recorded is the start itself, so setInputs() sent nothing. Polling has ended by
  // now, so sent no longer grows and this reference into it stays valid.
  const auto& start = cloud.sent[0];
  EXPECT_EQ(start.first, "/v1/gst/startDownload");
  EXPECT_EQ(start.second["periods"].size(), 2u) << "May and June 2024; April is held";
}

TEST(PhoneGstDownloadSheet, OpenedOverAJobItDidNotStartAndCancel) {
  Cloud cloud;
  GstPhoneDownloadSheetState st;
  bool closed = false;
  QObject::connect(&st, &GstPhoneDownloadSheetState::closeRequested, [&] { closed = true; });
  // The same status opens the sheet and answers the poll, so the job looks unchanged between the
  // two.
  cloud.status = Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "downloading"}, {"progress", {{"months", 2}}}}}};
  st.setInputs(inputs(cloud, cloud.status, QDate(2025, 5, 1)));
  EXPECT_EQ(st.step(), Step::Wait);
  EXPECT_EQ(st.waitText(), QString::fromUtf8("Downloading · 2 months so far"));
  // Runs one poll to its end, so the checks after it need no waitFor().
  run(st.refresh());
  EXPECT_FALSE(closed) << "a download it did not start keeps the sheet open";
  EXPECT_TRUE(st.polling());
  cloud.replies = {Json{{"job", {{"jobId", "j"}, {"state", "cancelled"}}}}};
  // Both the reply to the cancel and the poll after it must say cancelled; a poll still reporting
  // downloading would contradict the reply.
  cloud.status = Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "cancelled"}}}};
  st.cancelDownload();
  ASSERT_TRUE(waitFor([&] { return st.step() == Step::Pick; }));
  EXPECT_FALSE(st.polling());
  // A refused action shows its sentence and changes nothing else.
  cloud.replies = {Json{{"refuse", "A download is already running for this GSTIN."}}};
  st.tickYear("2024-25");
  st.start();
  ASSERT_TRUE(waitFor([&] { return !st.refusal().isEmpty(); }));
  EXPECT_EQ(st.refusal(), "A download is already running for this GSTIN.");
  // Busy must be cleared on the failing path too, or the sheet would stay blocked after a refusal.
  EXPECT_FALSE(st.busy());
}

TEST(PhoneGstDownloadSheet, FailuresAndRetry) {
  Cloud cloud;
  // Year and month number together give the name shown: 2024-25 with month 4 reads April 2024. The
  // first entry's note, HTTP 503, is expected as a plain sentence about a server error; the second
  // has no note.
  const Json failed = Json::array({{{"fy", "2024-25"}, {"month", 4}, {"form", "GSTR2A"}, {"status", "failed"}, {"note", "HTTP 503"}},
                                   {{"fy", "2024-25"}, {"month", 5}, {"form", "GSTR2B"}, {"status", "failed"}}});
  GstPhoneDownloadSheetState st;
  st.setInputs(inputs(cloud,
                      {{"available", true},
                       {"job", {{"jobId", "j"}, {"state", "done"}, {"outcomes", failed},
                                {"asked", {{"financialYears", Json::array({"2024-25"})}, {"periods", Json::array({"042024", "052024"})}}}}}},
                      QDate(2025, 6, 1), true));
  EXPECT_EQ(st.step(), Step::Failures);
  EXPECT_EQ(st.title(), "2 returns could not be downloaded");
  ASSERT_EQ(st.failuresModel()->count(), 2);
  EXPECT_EQ(st.failuresModel()->get(0).value("title").toString(), QString::fromUtf8("April 2024 · GSTR-2A"));
  EXPECT_EQ(st.failuresModel()->get(0).value("reason").toString(), "The GST portal returned a server error. Try again later.");
  cloud.replies = {Json{{"job", {{"jobId", "j2"}, {"state", "queued"}}}}};
  st.retryRun();
  // The route records a call before it looks for a reply, so this count rises as soon as the
  // request is made.
  ASSERT_TRUE(waitFor([&] { return cloud.posts("/v1/gst/startDownload") == 1; }));
  // The retry repeats the periods listed under asked in the finished job, in the same order.
  EXPECT_EQ(cloud.sent.front().second["periods"].dump(), R"(["042024","052024"])");
  // An abandoned run without failed outcomes, and a retry without years: the pick step, nothing sent.
  Cloud other;
  GstPhoneDownloadSheetState gone;
  // This job has neither outcomes nor asked, so there is nothing to list and nothing to repeat. A
  // separate Cloud keeps its record free of the calls above.
  gone.setInputs(inputs(other, {{"available", true}, {"job", {{"jobId", "j"}, {"state", "abandoned"}}}}, QDate(2025, 6, 1), true));
  EXPECT_EQ(gone.title(), "The last download did not finish");
  EXPECT_EQ(gone.failuresPlain(), "The download stopped answering and was given up. Start it again.");
  gone.retryRun();
  EXPECT_EQ(gone.step(), Step::Pick);
  EXPECT_TRUE(other.sent.empty());
}

using Look = scoped_look::ScopedLook;

TEST(PhoneGstDownloadSheet, TheFourStepsPictured) {
  const Json failed = Json::array({{{"fy", "2024-25"}, {"month", 4}, {"form", "GSTR2A"}, {"status", "failed"}, {"note", "HTTP 503"}}});
  struct Shot {
    const char* name;
    Json status;
    bool failures;
    Step step;
  };
  // Each status is both the opening state and the poll's answer, so the sheet stays in the
  // expected step while it is pictured.
  const std::vector<Shot> shots = {
      {"pick", Json{{"available", true}, {"heldMonths", Json::array({"042024", "052024"})}, {"serverDownloaded", true}}, false, Step::Pick},
      {"code", Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "awaiting_otp"}, {"error", "The GST portal did not accept that code. Check the SMS and type it again."}}}}, false, Step::Code},
      {"wait", Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "queued"}}}}, false, Step::Wait},
      {"failures", Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "done"}, {"outcomes", failed}}}}, true, Step::Failures},
  };
  // Two brightnesses, two scales and four steps give sixteen pictures, each from a new host and
  // sheet.
  for (bool dark : {false, true})
    for (double scale : {1.0, 1.3})
      for (const auto& shot : shots) {
        Look look(dark, scale);
        // Declared before the host, so it is still there when the sheet and its state are
        // destroyed.
        Cloud cloud;
        cloud.status = shot.status;
        QmlSnippetHost host({QStringLiteral("Velmora.GstPhone")}, QStringLiteral("AppColors.background"), QSize(390, 844));
        host.harness.stepAnimations();
        QObject* root = host.load(QStringLiteral("GstPhoneDownloadSheet { objectName: \"sheetUnderTest\" }"));
        ASSERT_NE(root, nullptr) << host.harness.warnings().join('\n').toStdString();
        QObject* sheet = root->findChild<QObject*>(QStringLiteral("sheetUnderTest"));
        ASSERT_NE(sheet, nullptr);
        // The sheet owns the state here, unlike in the tests above, so it is fetched through the
        // sheetState property. The cast gives null if the property holds another type.
        auto* st = qobject_cast<GstPhoneDownloadSheetState*>(sheet->property("sheetState").value<QObject*>());
        ASSERT_NE(st, nullptr);
        st->setInputs(inputs(cloud, shot.status, QDate(2025, 3, 15), shot.failures));
        // Four of the six digits, to picture a code that is only partly typed.
        if (shot.step == Step::Code) st->setCode("1234");
        EXPECT_EQ(st->step(), shot.step) << shot.name;
        QMetaObject::invokeMethod(sheet, "open");
        // Waits until the sheet reports itself opened, so the picture does not catch it halfway
        // in.
        host.harness.settleUntil([&] { return sheet->property("opened").toBool(); });
        host.harness.settleLayout();
        host.harness.savePng(QStringLiteral("gst_phone_sheet_%1_%2_%3")
                                 .arg(shot.name, dark ? "dark" : "light", scale > 1 ? "130" : "100"));
        EXPECT_TRUE(host.harness.warnings().isEmpty()) << shot.name << host.harness.warnings().join('\n').toStdString();
        // Closed while the Cloud and the host still exist; the code and wait shots hold a job that
        // has not ended.
        st->close();
      }
}

}  // namespace gst_phone_download_sheet_test
