// One registration's screen: the download row in each of its states, the report year, and the 5-second
// re-poll that runs only while a job is active and stops while the download is open.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "screens/gst/phone/gst_phone_download_sheet.h"
#include "screens/gst/phone/gst_phone_register.h"
#include "screens/gst/phone/gst_phone_registration_screen.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "services/api/api_client.h"
#include "tests/account_screens/screen_items.h"
#include "tests/gst_phone_screens/recording_opener.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/scoped_look.h"
#include "tests/support/test_support.h"

#include <QTest>

#include <QQuickItem>
#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_registration_test {

using gst_phone_pages::RecordingOpener;
using testing_support::run;
using Row = GstPhoneDownloadRow;

// Goes through the same parser as the real replies, so the cases are written as server JSON and
// cover the reading of it as well.
std::optional<GstPhoneDownloadStatus> statusOf(Json reply) { return GstPhoneDownloadStatus::fromReply(reply); }

// A month is reported once for each form, so the same month can fail twice. The cases use this to
// check that months are counted, not outcomes.
Json failedOutcome(int month, const char* form = "GSTR2A") {
  return {{"fy", "2024-25"}, {"month", month}, {"form", form}, {"status", "failed"}};
}

// What goes into the download row and what must come out. The table serves two tests: one calls
// the row function directly, the other loads the screen with the same reply and compares the same
// subtitle.
struct RowCase {
  const char* name;
  bool failed;
  // Empty when no status has been read. Together with failed it tells a read that went wrong from
  // one still under way.
  std::optional<Json> reply;
  const char* subtitle;
  Row::Action action;
  bool busy = false;
  bool retry = false;
  // A blank name makes the row speak of "the client" instead.
  const char* client = "Sahyadri Trading & Co.";
};

// Built once, on the first call, and shared by both tests, so a new state added here is checked as
// a row and, if it has a reply, pictured too.
const std::vector<RowCase>& rowCases() {
  // Some cases set two facts against each other to fix which wins. Unavailable beats a running
  // job. April failing for two forms is "1 month", while April and May are "2 months". A cancelled
  // job with a failed month still shows the idle row, because the user stopped it and there is
  // nothing to retry.
  static const std::vector<RowCase> cases = {
      {"failed", true, std::nullopt, "Could not be checked. Tap to try again.", Row::Action::Refresh},
      {"checking", false, std::nullopt, "Checking…", Row::Action::None},
      {"unavailable", false, Json{{"available", false}, {"job", {{"state", "downloading"}}}},
       "Downloads are not available yet.", Row::Action::None},
      {"unavailable with reason", false, Json{{"available", false}, {"unavailableReason", "The portal is down for upkeep."}},
       "The portal is down for upkeep.", Row::Action::None},
      {"waiting for the code", false, Json{{"available", true}, {"job", {{"state", "awaiting_otp"}}}},
       "Waiting for Sahyadri Trading & Co.'s code", Row::Action::OpenSheet},
      {"waiting, no company name", false, Json{{"available", true}, {"job", {{"state", "awaiting_otp"}}}},
       "Waiting for the client's code", Row::Action::OpenSheet, false, false, " "},
      {"checking the code", false, Json{{"available", true}, {"job", {{"state", "awaiting_otp"}, {"otpPending", true}}}},
       "Checking the code…", Row::Action::OpenSheet, true},
      {"downloading one month", false,
       Json{{"available", true}, {"job", {{"state", "downloading"}, {"progress", {{"months", 1}}}}}},
       "Downloading · 1 month so far", Row::Action::OpenSheet, true},
      {"downloading three", false,
       Json{{"available", true}, {"job", {{"state", "downloading"}, {"progress", {{"months", 3}}}}}},
       "Downloading · 3 months so far", Row::Action::OpenSheet, true},
      {"downloading", false, Json{{"available", true}, {"job", {{"state", "downloading"}}}}, "Downloading…",
       Row::Action::OpenSheet, true},
      {"saving", false, Json{{"available", true}, {"job", {{"state", "pushing"}}}}, "Saving the returns…",
       Row::Action::OpenSheet, true},
      {"starting", false, Json{{"available", true}, {"job", {{"state", "queued"}}}}, "Starting the download…",
       Row::Action::OpenSheet, true},
      {"one month failed twice", false,
       Json{{"available", true},
            {"job", {{"state", "done"}, {"outcomes", Json::array({failedOutcome(4), failedOutcome(4, "GSTR2B")})}}}},
       "1 month could not be downloaded", Row::Action::OpenFailures, false, true},
      {"two months failed", false,
       Json{{"available", true},
            {"job", {{"state", "done"}, {"outcomes", Json::array({failedOutcome(4), failedOutcome(5)})}}}},
       "2 months could not be downloaded", Row::Action::OpenFailures, false, true},
      {"failed job", false, Json{{"available", true}, {"job", {{"state", "failed"}}}}, "The last download did not finish",
       Row::Action::OpenFailures, false, true},
      {"cancelled", false,
       Json{{"available", true}, {"job", {{"state", "cancelled"}, {"outcomes", Json::array({failedOutcome(4)})}}}},
       "From the GST portal", Row::Action::OpenSheet},
      {"idle", false, Json{{"available", true}}, "From the GST portal", Row::Action::OpenSheet},
  };
  return cases;
}

TEST(PhoneGstRegistration, DownloadRowCases) {
  for (const auto& c : rowCases()) {
    const auto status = c.reply ? statusOf(*c.reply) : std::nullopt;
    // The row function expects a name ready for use, so the test picks the fallback itself. The
    // picture test passes the blank name to the screen and so checks that the screen does the
    // same.
    const QString client = QString::fromUtf8(c.client).trimmed().isEmpty() ? QStringLiteral("the client")
                                                                           : QString::fromUtf8(c.client);
    const Row row = gstPhoneDownloadRow(c.failed, status, client);
    EXPECT_EQ(row.subtitle, QString::fromUtf8(c.subtitle)) << c.name;
    EXPECT_EQ(row.action, c.action) << c.name;
    EXPECT_EQ(row.busy, c.busy) << c.name;
    EXPECT_EQ(row.retry, c.retry) << c.name;
  }
  // The year runs from April to March, so with nothing read 10 May 2025 falls in 2025-26.
  EXPECT_EQ(gstPhoneReportYear(std::nullopt, QDate(2025, 5, 10)), "2025-26");
  // Held months are written as month then year: March 2025 and April 2024 both lie in 2024-25.
  // That wins over the date, which alone would give 2025-26 for January 2026.
  EXPECT_EQ(gstPhoneReportYear(statusOf({{"heldMonths", Json::array({"032025", "042024"})}}), QDate(2026, 1, 1)), "2024-25");
}

// A server that can be held, made to fail or given a line of replies, and switched between these
// while the screen is running. Its route keeps a pointer to it, so it must outlive the screens
// built on its deps.
struct Cloud {
  std::vector<std::pair<QString, Json>> sent;
  std::deque<Json> replies;
  bool fail = false;
  bool hold = false;  // the status read waits until released
  GstPhoneDepsPtr deps() {
    auto d = std::make_shared<GstPhoneDeps>();
    d->service = std::make_shared<const GstPhoneService>(makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
      // Recorded before any waiting or failing, so a held or refused call still counts as sent.
      sent.emplace_back(path, body);
      while (hold) co_await nextTurn();
      // Looked at after the hold, so what counts is the value at the moment of release, not at the
      // moment of the call.
      if (fail) throw ApiException(503, "unavailable", "down");
      // With nothing scripted the server is available and has no job, which gives the idle row.
      if (replies.empty()) co_return Json{{"available", true}};
      Json next = replies.front();
      // The last reply is never taken off, so any number of re-polls gets the same answer until
      // the test puts in another.
      if (replies.size() > 1) replies.pop_front();
      co_return next;
    }));
    return d;
  }
};

// Holds each dialog open until released, and hands a real sheet state what the screen prepares.
class HoldingDialogs : public DialogHost {
 public:
  bool hold = false;
  bool open_ = false;
  std::vector<GstPhoneDownloadSheetState*> sheets;
  // Any yes-or-no question is declined.
  QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    // Kept in sheets beyond the end of the dialog, so a test can still read what was picked after
    // it has closed.
    auto* st = new GstPhoneDownloadSheetState(this);
    QObject holder;
    // The screen's prepare step finds the sheet through this property, as it would on the real
    // dialog. A bare QObject is enough to carry it, and no QML is loaded.
    holder.setProperty("sheetState", QVariant::fromValue<QObject*>(st));
    if (request.prepare) request.prepare(&holder);
    // The sheet is listed and open_ set only after prepare has run, so a test that waits for open_
    // finds the sheet already filled in.
    sheets.push_back(st);
    open_ = true;
    while (hold) co_await nextTurn();
    open_ = false;
    st->close();
    co_return std::nullopt;
  }
};

using Look = scoped_look::ScopedLook;

// Loads the registration screen against the held server and dialogs. The harness is a local of
// each test and goes first, so the screen never outlives the members it points at.
class RegistrationScreen : public ::testing::Test {
 protected:
  RegistrationScreen() { registerGstPhoneScreens(); }
  QObject* load(QmlHarness& h, const char* companyName = "Sahyadri Trading & Co.") {
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegistrationScreen.qml")),
                           {{"companyGuid", "c-1"}, {"companyName", companyName}, {"companyGstin", "27AAACP1234A1Z5"},
                            {"registration", QVariantMap{{"recipientGstin", "27AAACP1234A1Z5"}, {"gstUsername", "u"},
                                                         {"label", "Head office"}}},
                            {"deps", QVariant::fromValue(cloud.deps())}},
                           QSize(390, 844), [this](QObject* st) {
                             state = qobject_cast<GstPhoneRegistrationScreenState*>(st);
                             // A fixed day keeps the years stable: on 10 May 2025 the current one
                             // is 2025-26, whenever the tests are run.
                             state->setToday([] { return QDate(2025, 5, 10); });
                             state->setDialogs(&dialogs);
                             state->setOpener(std::make_shared<RecordingOpener>(&opened, nullptr));
                           });
    h.settleLayout();
    return root;
  }
  // Counts by path, so other calls don't disturb it. The record is never emptied, so tests compare
  // with an earlier count instead of expecting a fixed number.
  int statusReads() const {
    int n = 0;
    for (const auto& s : cloud.sent) n += s.first == QLatin1String("/v1/rpc/getGstDownloadStatus");
    return n;
  }
  Cloud cloud;
  GstPhoneRegistrationScreenState* state = nullptr;
  std::vector<std::pair<QString, QVariantMap>> opened;
  HoldingDialogs dialogs;
};

// Follows one screen through a running job, the open sheet, a finished job, a failed read and the
// reports. The re-poll is checked by asking whether it is armed, which spares the test the 5
// seconds.
TEST_F(RegistrationScreen, RepollOnlyWhileActiveAndNotWhileTheSheetIsOpen) {
  cloud.replies = {Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "downloading"}}}}};
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(h.settleUntil([&] { return state->status().has_value(); }));
  EXPECT_EQ(state->title(), "Sahyadri Trading & Co.");
  EXPECT_EQ(state->subtitle(), "Head office · 27AAACP1234A1Z5");
  EXPECT_TRUE(state->repollArmed()) << "an active job is read again in 5 s";
  // The sheet open: no re-poll; closed: one read at once.
  dialogs.hold = true;
  state->tapDownload();
  ASSERT_TRUE(h.settleUntil([&] { return dialogs.open_; }));
  EXPECT_FALSE(state->repollArmed());
  ASSERT_EQ(dialogs.sheets.size(), 1u);
  // Taken while the sheet is still held open, and the reply is changed before the release as well.
  // The one read made on closing is then sure to be counted and to find the finished job.
  const int before = statusReads();
  cloud.replies = {Json{{"available", true}, {"job", {{"jobId", "j"}, {"state", "done"}}}}};
  dialogs.hold = false;
  ASSERT_TRUE(h.settleUntil([&] { return statusReads() >= before + 1 && !dialogs.open_; }));
  h.settle();
  EXPECT_FALSE(state->repollArmed()) << "a finished job is not polled";
  // A failed read stops polling until the row is tapped.
  cloud.fail = true;
  // A failure must not arm the timer again, or a server that is down would be asked every 5
  // seconds.
  run(state->refresh());
  EXPECT_EQ(state->rowSubtitle(), "Could not be checked. Tap to try again.");
  EXPECT_FALSE(state->repollArmed());
  cloud.fail = false;
  // After a failed read the tap means "try again" and opens no sheet. The reply still in place is
  // the finished job without failed months, so the row returns to its idle text.
  state->tapDownload();
  ASSERT_TRUE(h.settleUntil([&] { return state->rowSubtitle() == QLatin1String("From the GST portal"); }));
  // A report opens on the year of the latest held month, with the years offered.
  cloud.replies = {Json{{"available", true}, {"heldMonths", Json::array({"042024", "032025"})}}};
  run(state->refresh());
  state->openReport("register");
  h.settle();
  EXPECT_EQ(opened.back().first, ScreenIds::gstPhoneRegister);
  // The day alone would give 2025-26; the held months move it to 2024-25. The list of years still
  // begins with the current one.
  EXPECT_EQ(opened.back().second.value("fy").toString(), "2024-25");
  EXPECT_EQ(opened.back().second.value("years").toStringList().first(), "2025-26");
  // A year's download picks its missing months.
  state->downloadYear("2024-25", nullptr);
  h.settle();
  // The second sheet of this test: one from the first tap and one from the year's download. The
  // tap after the failed read added none.
  ASSERT_EQ(dialogs.sheets.size(), 2u);
  const GstPlanPick& pick = dialogs.sheets.back()->pick();
  ASSERT_EQ(pick.size(), 1u);
  EXPECT_EQ(pick[0].first, "2024-25");
  // Twelve months less the two held leaves ten.
  EXPECT_EQ(pick[0].second.size(), 10) << "April 2024 and March 2025 are held";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A tap on the download row while its status is still read is not lost: the row shows it is at work, and
// the sheet opens once the status is in; a read that fails then only says so.
TEST_F(RegistrationScreen, ATapWhileCheckingOpensTheSheetOnceRead) {
  for (const bool readFails : {false, true}) {
    SCOPED_TRACE(readFails ? "the read fails" : "the read answers");
    // Held before the screen loads, so its first read is still out when the tap comes. The failure
    // flag is set now as well and takes effect at the release.
    cloud.hold = true;
    cloud.fail = readFails;
    dialogs.hold = true;
    // Both rounds use the same dialogs, so the list is emptied to count only the sheets of this
    // one.
    dialogs.sheets.clear();
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h);
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    ASSERT_EQ(state->rowSubtitle(), "Checking…");
    // Several items can share a name, some of them hidden; only a visible one can take a click.
    const auto shownNamed = [](QObject* under, const char* name) -> QQuickItem* {
      for (QQuickItem* i : itemsNamed(under, QString::fromLatin1(name)))
        if (i->isVisible()) return i;
      return nullptr;
    };
    QQuickItem* row = shownNamed(root, "gst-reg-download");
    ASSERT_NE(row, nullptr);
    // Searched for under the download row, because the name belongs to the menu row in general and
    // others on the screen may carry it.
    QQuickItem* tapArea = shownNamed(row, "gstMenuRowTap");
    ASSERT_NE(tapArea, nullptr) << "the row takes the tap while checking";
    // A real click at the middle of the tap area, mapped to window coordinates. Calling
    // tapDownload() would miss a row that is disabled while checking.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, tapArea->mapToScene(QPointF(tapArea->width() / 2, tapArea->height() / 2)).toPoint());
    h.settle();
    EXPECT_TRUE(state->rowBusy()) << "the tap shows it is being acted on";
    EXPECT_FALSE(dialogs.open_);
    cloud.hold = false;
    if (readFails) {
      ASSERT_TRUE(h.settleUntil([&] { return state->rowSubtitle() == QLatin1String("Could not be checked. Tap to try again."); }));
      // One more settle before the negative check, so that a sheet opened by mistake a moment
      // later would still be seen.
      h.settle();
      EXPECT_FALSE(dialogs.open_);
      EXPECT_FALSE(state->rowBusy());
    } else {
      ASSERT_TRUE(h.settleUntil([&] { return dialogs.open_; }));
      EXPECT_EQ(dialogs.sheets.size(), 1u);
      EXPECT_FALSE(state->rowBusy());
    }
    // The held dialog is let go and seen to close before the harness is destroyed, so nothing is
    // left waiting on a screen that is gone. In the failing round none was open and the wait ends
    // at once.
    dialogs.hold = false;
    ASSERT_TRUE(h.settleUntil([&] { return !dialogs.open_; }));
    h.settle();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  cloud.fail = false;
}

// A year chosen on a report is the year the next report opens on, until another is chosen.
TEST_F(RegistrationScreen, ReportsOpenOnTheYearLastChosen) {
  cloud.replies = {Json{{"available", true}, {"heldMonths", Json::array({"042024", "032025"})}}};
  QmlHarness h;
  QObject* root = load(h);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(h.settleUntil([&] { return state->status().has_value(); }));
  state->openReport("register");
  h.settle();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().second.value("fy").toString(), "2024-25");
  // A real register page without its QML. It is given the registration screen's state when opened,
  // and through that a year chosen on the page gets back to the screen.
  GstPhoneRegisterScreenState page;
  // The page has its own route that says nothing is loaded, so its reads leave the screen's cloud
  // and its replies alone.
  page.setRoute(makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    co_return Json{{"loaded", false}, {"documents", Json::array()}};
  }));
  // Refers into the opened list, so it must be used up before the next openReport adds an entry
  // and may move the others.
  const QVariantMap& props = opened.back().second;
  page.open(props.value("companyGuid").toString(), props.value("recipientGstin").toString(),
            props.value("fy").toString(), props.value("years").toStringList(), state);
  page.start();
  page.chooseYear("2023-24");
  h.settle();
  // All three reports must open on 2023-24, although the held months alone would still give
  // 2024-25. The choice belongs to the screen, not to the one report it was made on.
  for (const char* which : {"register", "crossCheck", "books"}) {
    state->openReport(which);
    h.settle();
    EXPECT_EQ(opened.back().second.value("fy").toString(), "2023-24") << which;
  }
  page.stop();
}

TEST_F(RegistrationScreen, EveryDownloadRowPictured) {
  int k = 0;
  for (const auto& c : rowCases()) {
    // Cases without a reply have no status to wait for, so they are left to the row test.
    if (!c.reply) continue;
    // Themes alternate by pictures taken, not by place in the table: the counter moves only at the
    // end of a round, so skipped cases don't upset it.
    const bool dark = (k % 2) == 1;
    Look look(dark, 1.3);
    // A single reply is repeated for each read, so an active job that is polled again keeps its
    // row.
    cloud.replies = {*c.reply};
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, c.client);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return state->status().has_value(); })) << c.name;
    h.settleLayout();
    EXPECT_EQ(state->rowSubtitle(), QString::fromUtf8(c.subtitle)) << c.name;
    EXPECT_EQ(visibleNamed(root, "gst-reg-retry"), c.retry) << c.name;
    // Makes the case name fit for a file: "waiting, no company name" is the fourth picture, so it
    // is saved as gst_phone_registration_waiting_no_company_name_dark_130.
    QString name = QString::fromUtf8(c.name).replace(' ', '_').replace(',', "");
    h.savePng(QStringLiteral("gst_phone_registration_%1_%2_130").arg(name, dark ? "dark" : "light"));
    EXPECT_TRUE(h.warnings().isEmpty()) << c.name << h.warnings().join('\n').toStdString();
    ++k;
  }
}

}  // namespace gst_phone_registration_test
