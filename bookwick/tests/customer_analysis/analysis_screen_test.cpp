// The host and the page frame over a scripted route: which call is read, the reply's checks, the read states
// with "Try again", the period button, basis line and missing report, the period picked in the host, the
// voucher's checks, a new reply forgetting per-report state, and screenshots.
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/customer_analysis/recorded_analysis_services.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QAccessible>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace analysis_screen_test {

using analysis_replies::analysis;
using Body = CustomerAnalysisPageState::Body;

// The least an opener passes. It has no comparison or history dates, so when those turn up in a
// later request they came from a reply.
Json baseSelections() {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}};
}

// A screen state wired to a scripted route and recording services. The route and the services keep
// a pointer to this Host, so it must stay where it was built. `state` is declared after the route
// and the records, and so is destroyed before them.
struct Host {
  std::vector<std::pair<QString, Json>> asked;
  // Looked up at each call, so a test can replace it between reads. The default echoes the asked
  // scope, which the host's checks accept.
  std::function<Json(const QString&, const Json&)> answer = [](const QString&, const Json& q) { return analysis(q); };
  std::optional<FinalDateSelection> picked;
  std::vector<FinalDatePickerInputs> offered;
  std::vector<std::pair<QString, QVariantMap>> opened;
  std::vector<SalesBillSnapshotScope> bills;
  int snapshotReads = 0;
  // The name and query are taken by value, so they live in the coroutine's own frame and not in
  // the caller's.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    // The whole analysis also reads the customer's summary figures for its tiles; counted apart.
    if (name == u"getFinalCustomerSnapshot") {
      // Kept out of `asked`, so the counts and indexes there cover analysis reads alone.
      ++snapshotReads;
      co_return Json::object();
    }
    // Recorded before the answer is made, so a read whose reply is then refused still counts.
    asked.emplace_back(name, q);
    co_return answer(name, q);
  });
  CustomerAnalysisScreenState state;
  // Screens are recorded and the period picker gives `picked`; sales bills are recorded, drilldowns show nothing.
  struct Recorded : CustomerAnalysisServices {
    explicit Recorded(Host* t) : t(t) {}
    void openScreen(QString id, QVariantMap p) override { t->opened.emplace_back(id, p); }
    // An empty `picked` is a picker closed without a choice. The inputs are kept so a test can see
    // what was preselected and which range was barred.
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs in) override {
      t->offered.push_back(in);
      co_return t->picked;
    }
    Host* t;
  };
  CustomerAnalysisServicesPtr services() {
    const auto s = std::make_shared<Recorded>(this);
    // The recorder gets this Host's `bills`, which is where an opened voucher shows up.
    s->voucherPages = std::make_shared<recorded_analysis::RecordedBillPages>(bills);
    return s;
  }
  // The services are set before opening, since opening starts the read. Processing events then
  // lets the scripted reply arrive, so tests can check the page on the next line.
  void open(std::optional<QString> reportId, Json sel = baseSelections()) {
    state.setServices(services());
    state.open(u"Sahyadri Trading"_qs, std::move(reportId), std::move(sel), route);
    QCoreApplication::processEvents();
  }
};

// May 2024 alone, as the date picker hands back a range.
FinalDateSelection may2024() {
  // No key or label is set, only the two days.
  FinalDateSelection may;
  may.fromYmd = u"20240501"_qs;
  may.toYmd = u"20240531"_qs;
  return may;
}

// The report id decides the call: a report id reads that page alone, while none, or a routine's
// id, reads the whole analysis.
TEST(AnalysisHostCases, ReadsTheReportPageOrTheWholeAnalysis) {
  Host h;
  h.open(u"S1"_qs);
  ASSERT_EQ(h.asked.size(), 1u);
  EXPECT_EQ(h.asked[0].first, u"getFinalCustomerAnalysisReportPage"_qs);
  EXPECT_EQ(h.asked[0].second["report_id"], "S1");
  EXPECT_EQ(h.state.page()->body(), Body::Report);
  // The bar's title is not the report's own, which is spelled "Sales performance".
  EXPECT_EQ(h.state.page()->appTitle(), u"Sales Performance"_qs);
  EXPECT_TRUE(h.state.page()->allAnalysisShown());
  Host all;
  all.open(std::nullopt);
  EXPECT_EQ(all.asked[0].first, u"getFinalCustomerAnalysis"_qs);
  EXPECT_FALSE(all.asked[0].second.contains("report_id"));
  EXPECT_EQ(all.state.page()->body(), Body::Hub);
  EXPECT_FALSE(all.state.page()->allAnalysisShown());
  EXPECT_EQ(all.snapshotReads, 1) << "the tiles' figures";
  EXPECT_EQ(h.snapshotReads, 0) << "a report page has no tiles";
  // An opener that names the customer (the home's biggest customer) rather than passing selections.
  Host named;
  named.state.setServices(named.services());
  // The opener's names are turned into the selection's keys, such as fromYmd into from_date. The
  // comparison below is on the whole request, so a key too many would fail as well.
  named.state.open(QVariantMap{{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs},
                               {u"fromYmd"_qs, u"20240401"_qs}, {u"toYmd"_qs, u"20250331"_qs},
                               {u"rpc"_qs, QVariant::fromValue(named.route)}});
  QCoreApplication::processEvents();
  ASSERT_EQ(named.asked.size(), 1u);
  EXPECT_EQ(named.asked[0].second, baseSelections());
  EXPECT_EQ(named.state.page()->body(), Body::Hub);
  // A routine id is no report page.
  Host routine;
  routine.open(u"customer.rankings"_qs);
  EXPECT_EQ(routine.asked[0].first, u"getFinalCustomerAnalysis"_qs);
}

TEST(AnalysisHostCases, ARepliedScopeMustBeTheAskedOne) {
  // Each entry spoils one thing in an otherwise good reply. A date sent as the number 20240401 is
  // refused although its digits match, and erasing index 0 removes S1, the report asked for.
  const std::vector<std::pair<const char*, std::function<void(Json&)>>> spoil = {
      {"another page", [](Json& r) { r["page_id"] = "customer.summary"; }},
      {"another ledger", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }},
      {"a date as a number", [](Json& r) { r["selections"]["from_date"] = 20240401; }},
      {"the report missing", [](Json& r) { r["reports"].erase(0); }},
  };
  for (const auto& [what, f] : spoil) {
    SCOPED_TRACE(what);
    Host h;
    // The init capture copies the function under its own name; C++17 does not allow a structured
    // binding to be captured directly.
    h.answer = [f = f](const QString&, const Json& q) {
      Json r = analysis(q);
      f(r);
      return r;
    };
    h.open(u"S1"_qs);
    EXPECT_EQ(h.state.status(), ScreenState::Status::Failed);
    // The host keeps a fixed retry text, while the page puts its own sentence on screen.
    EXPECT_EQ(h.state.errorText(), kAnalysisRetry);
    EXPECT_EQ(h.state.page()->body(), Body::Failed);
    EXPECT_EQ(h.state.page()->readStateText(), u"Customer sales could not be read."_qs);
  }
  // An unavailable report page need not hold its report; the page says so.
  Host h;
  h.answer = [](const QString&, const Json& q) {
    Json r = analysis(q);
    // Removing the reports from an available reply fails the read, as above; with this state the
    // same gap is accepted and shown as Missing.
    r["state"] = "unavailable";
    r["reports"] = Json::array();
    return r;
  };
  h.open(u"S1"_qs);
  EXPECT_EQ(h.state.page()->body(), Body::Missing);
  EXPECT_EQ(h.state.page()->readStateText(), u"This question could not be read."_qs);
  h.answer = [](const QString&, const Json& q) {
    Json r = analysis(q);
    r["state"] = "error";
    return r;
  };
  // The route picks up the new answer on this second read. Its scope is right, but the state
  // "error" alone makes the page fail.
  h.state.page()->tryAgain();
  QCoreApplication::processEvents();
  EXPECT_EQ(h.state.page()->body(), Body::Failed);
  EXPECT_EQ(h.asked.size(), 2u);
}

TEST(AnalysisHostCases, PeriodControlBasisLineAndTitles) {
  // Rows hold the id, the period control, the basis line and the bar's title. S7 and S1 have no
  // period control, and S1 no basis line either. I6 is not among the scripted reports; its row
  // expects an empty basis line and the title "Back".
  const struct {
    const char* id;
    CustomerAnalysisPageState::PeriodKind kind;
    const char16_t* basis;
    const char16_t* title;
  } cases[] = {
      {"S7", CustomerAnalysisPageState::PeriodKind::NoControl, u"Net sales before GST", u"Monthly net Sales"},
      {"S1", CustomerAnalysisPageState::PeriodKind::NoControl, u"", u"Sales Performance"},
      {"S3", CustomerAnalysisPageState::PeriodKind::PeriodButton, u"Net sales before GST", u"Customer analysis"},
      {"I1", CustomerAnalysisPageState::PeriodKind::ReportDates, u"Net sales before GST", u"Customer analysis"},
      {"I6", CustomerAnalysisPageState::PeriodKind::PeriodButton, u"", u"Back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Host h;
    h.open(QString::fromLatin1(c.id));
    EXPECT_EQ(h.state.page()->periodKind(), c.kind);
    EXPECT_EQ(h.state.page()->basisLine(), QString::fromUtf16(c.basis));
    EXPECT_EQ(h.state.page()->appTitle(), QString::fromUtf16(c.title));
  }
  // I1 without its report: the period button and the missing read state.
  Host h;
  h.answer = [](const QString&, const Json& q) {
    Json r = analysis(q);
    r["state"] = "partial";
    // Index 5 is I1. Without its report there are no report dates to offer, so the control goes
    // back to the period button, labelled from the reply's current_label.
    r["reports"].erase(5);
    return r;
  };
  h.open(u"I1"_qs);
  EXPECT_EQ(h.state.page()->body(), Body::Missing);
  EXPECT_EQ(h.state.page()->periodKind(), CustomerAnalysisPageState::PeriodKind::PeriodButton);
  EXPECT_EQ(h.state.page()->periodLabel(), u"FY 2024–25"_qs);
}

TEST(AnalysisHostCases, ANewReplyForgetsPerReportState) {
  Host h;
  h.open(u"S1"_qs);
  // Answers by call name: the question call returns a bare report, not a whole analysis, while the
  // later reload needs the full reply. The report takes the asked scope as its selections.
  h.answer = [](const QString& name, const Json& q) {
    if (name == u"getFinalCustomerAnalysisQuestion") {
      Json r = analysis_replies::report("S1", "Re-read");
      r["selections"] = analysis(q)["selections"];
      return r;
    }
    return analysis(q);
  };
  const Json custom{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", "20240401"},
                    {"to_date", "20250331"}, {"compare_from_date", "20230401"}, {"compare_to_date", "20240331"}};
  // The changed period is read for this one report, and its reply is kept under the report's id.
  testing_support::run(h.state.page()->changeSalesPeriod(*h.state.page()->shownReport(), custom));
  ASSERT_TRUE(h.state.page()->storedReply(u"S1"_qs));
  EXPECT_EQ(h.asked.back().first, u"getFinalCustomerAnalysisQuestion"_qs);
  testing_support::run(h.state.reload());
  EXPECT_FALSE(h.state.page()->storedReply(u"S1"_qs));
  // After the reload the title comes from the new reply, not from the stored "Re-read".
  EXPECT_EQ((*h.state.page()->shownReport())["title"], "Sales performance");
}

TEST(AnalysisHostCases, PickingAnAnalysisPeriod) {
  Host h;
  Json sel = baseSelections();
  // A request for a whole year sent along by the opener; it must be gone once other dates are
  // picked.
  sel["period_request"] = {{"grain", "year"}};
  h.open(std::nullopt, sel);
  // The same two days as the open period, but with a preset's key and label.
  FinalDateSelection same;
  same.fromYmd = u"20240401"_qs;
  same.toYmd = u"20250331"_qs;
  same.label = u"This year"_qs;
  same.key = u"this_year"_qs;
  h.picked = same;
  testing_support::run(h.state.changePeriod());
  ASSERT_EQ(h.offered.size(), 1u);
  // Before any pick, the period is offered as custom.
  EXPECT_EQ(h.offered[0].initial.key, u"custom"_qs);
  ASSERT_TRUE(h.offered[0].mustNotOverlap);
  // The start of the comparison period. The opener sent no comparison dates, so this comes from
  // the reply.
  EXPECT_EQ(h.offered[0].mustNotOverlap->fromYmd, u"20230401"_qs);
  EXPECT_EQ(h.asked.size(), 1u) << "the same dates only remember the choice";
  // Closing the picker reads nothing, but the offer now starts from the choice remembered in the
  // step before.
  h.picked.reset();
  testing_support::run(h.state.changePeriod());
  EXPECT_EQ(h.offered[1].initial.key, u"this_year"_qs);
  EXPECT_EQ(h.asked.size(), 1u);
  h.picked = may2024();
  testing_support::run(h.state.changePeriod());
  ASSERT_EQ(h.asked.size(), 2u);
  EXPECT_EQ(h.asked[1].second["from_date"], "20240501");
  EXPECT_EQ(h.asked[1].second["to_date"], "20240531");
  EXPECT_FALSE(h.asked[1].second.contains("period_request"));

  // The hub's period reload: the customer must stay the same.
  Json echo = analysis()["selections"];
  // Only the start date moves; the company, the ledger and the history dates stay, and the request
  // carries them on.
  echo["from_date"] = "20240601";
  testing_support::run(h.state.reloadAnalysisPeriod(echo));
  EXPECT_EQ(h.asked.back().second["from_date"], "20240601");
  EXPECT_EQ(h.asked.back().second["history_to_date"], "20250331");
  echo["ledger_guid"] = "led-2";
  // A scope for another ledger throws instead of being read.
  EXPECT_THROW(testing_support::run(h.state.reloadAnalysisPeriod(echo)), FormatError);
}

// The server does not steer later requests: only the selection's keys come back from a reply, an opener's
// dashed days are sent as yyyyMMdd, and a period read elsewhere sets every date key (null when it has none).
TEST(AnalysisHostCases, SelectionsCarryOnlyTheirOwnKeys) {
  Host h;
  // Adds three keys to the reply's selections that must not find their way into the next request.
  h.answer = [](const QString&, const Json& q) {
    Json r = analysis(q);
    r["selections"]["period_request"] = {{"grain", "year"}};
    r["selections"]["period_report_id"] = "S1";
    r["selections"]["steer"] = "elsewhere";
    return r;
  };
  Json dashed = baseSelections();
  dashed["from_date"] = "2024-04-01";
  dashed["to_date"] = "2025-03-31";
  h.open(std::nullopt, dashed);
  ASSERT_EQ(h.asked.size(), 1u);
  EXPECT_EQ(h.asked[0].second["from_date"], "20240401");
  EXPECT_EQ(h.asked[0].second["to_date"], "20250331");
  h.picked = may2024();
  testing_support::run(h.state.changePeriod());
  ASSERT_EQ(h.asked.size(), 2u);
  for (const char* key : {"period_request", "period_report_id", "steer"}) EXPECT_FALSE(h.asked[1].second.contains(key)) << key;
  // The opener never sent this key, so it was taken from the first reply: the selection's own keys
  // do carry over.
  EXPECT_EQ(h.asked[1].second["history_from_date"], analysis()["selections"]["history_from_date"]);
  Json echo{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240601"}, {"to_date", "20240630"}};
  testing_support::run(h.state.reloadAnalysisPeriod(echo));
  ASSERT_EQ(h.asked.size(), 3u);
  // Checked before the value, because operator[] on a non-const Json inserts null for an absent
  // key, and the next line would then pass without the key having been sent.
  EXPECT_TRUE(h.asked[2].second.contains("history_from_date"));
  EXPECT_TRUE(h.asked[2].second["history_from_date"].is_null()) << "a null history_from_date is sent";
}

// A routine's own fields: a band that is a number gives none, velmora_payment must be true, dues read as on
// the routine's last day.
TEST(AnalysisHostCases, RoutineFields) {
  Host h;
  h.open(std::nullopt);
  const Json sel = analysis()["selections"];
  // Lays the extra fields over a minimal routine; an empty object adds nothing.
  const auto routine = [&](const char* id, Json extra) {
    Json r{{"id", id}, {"selections", sel}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
  };
  // The result is asserted because a routine that did not open would leave opened.back() pointing
  // at an earlier one, or at nothing.
  ASSERT_TRUE(h.state.openRoutine(routine("customer.ageing", {{"band", 30}})));
  EXPECT_FALSE(h.opened.back().second.contains(u"band"_qs));
  ASSERT_TRUE(h.state.openRoutine(routine("customer.ageing", {{"band", "31-60"}})));
  EXPECT_EQ(h.opened.back().second.value(u"band"_qs).toString(), u"31-60"_qs);
  ASSERT_TRUE(h.state.openRoutine(routine("customer.payment_speed", {{"velmora_payment", false}})));
  // False leaves the key out altogether instead of passing false on.
  EXPECT_FALSE(h.opened.back().second.contains(u"velmoraPayment"_qs));
  ASSERT_TRUE(h.state.openRoutine(routine("customer.payment_speed", {{"velmora_payment", true}})));
  EXPECT_TRUE(h.opened.back().second.value(u"velmoraPayment"_qs).toBool());
  ASSERT_TRUE(h.state.openRoutine(routine("customer.dues", Json::object())));
  // The scripted to_date, 20250331, becomes the day the dues are read for.
  EXPECT_EQ(h.opened.back().second.value(u"asOnYmd"_qs).toString().toStdString(), sel["to_date"].get<std::string>());
  EXPECT_FALSE(h.state.openRoutine(routine("customer.rankings", Json::object()))) << "not one of the twelve";
}

TEST(AnalysisHostCases, AVoucherOpensOnlyForItsScopeAndHistory) {
  Host h;
  h.open(u"S1"_qs);
  // The row carries the full scope next to the drill key and voucher, since the reply is checked
  // against the scope and history.
  Json row = analysis()["selections"];
  row["report_id"] = "S1";
  row["drill_key"] = "month:202405";
  row["voucher_guid"] = "v-1";
  // Echoes a scope and adds the bill's own selection, whose first and last day are the same.
  const auto reply = [](Json analysisSel, const char* day) {
    return Json{{"analysis_selections", std::move(analysisSel)},
                {"selections", {{"company_guid", "co-1"}, {"from_date", day}, {"to_date", day}}},
                {"company_guid", "co-1"}, {"voucher_guid", "v-1"}, {"destination", "sales.bill_snapshot"}};
  };
  const struct {
    const char* what;
    std::function<Json(const Json&)> answer;
    // Empty means the bill opens. A scope that differs gives the mismatch text, even if only the
    // history's last day is off by one. A bill must be one day within the comparison or the
    // history: 20240331 is the comparison's last day and opens, 20230331 is the day before its
    // first and does not.
    std::optional<QString> error;
    QDate day = QDate(2024, 5, 12);  // the bill's day, when it opens
  } cases[] = {
      {"the bill", [&](const Json& q) { return reply(q, "20240512"); }, std::nullopt},
      {"another ledger", [&](const Json& q) { Json s = q; s["ledger_guid"] = "led-2"; return reply(s, "20240512"); }, kAnalysisBillMismatch},
      {"another history", [&](const Json& q) { Json s = q; s["history_to_date"] = "20250330"; return reply(s, "20240512"); }, kAnalysisBillMismatch},
      {"a bill of the comparison period, before the history", [&](const Json& q) { return reply(q, "20240331"); }, std::nullopt,
       QDate(2024, 3, 31)},
      {"a day before the comparison and the history", [&](const Json& q) { return reply(q, "20230331"); }, kAnalysisBillOutside},
      {"two days", [&](const Json& q) { Json r = reply(q, "20240512"); r["selections"]["to_date"] = "20240513"; return r; }, kAnalysisBillOutside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One Host serves all the cases, so bills from the row before have to go first.
    h.bills.clear();
    h.answer = [&](const QString& name, const Json& q) {
      EXPECT_EQ(name, u"getFinalCustomerAnalysisVoucher"_qs);
      return c.answer(q);
    };
    try {
      // Either this returns and exactly one bill was opened, or it throws. A row expecting success
      // also fails in the catch, since an empty optional never equals a message.
      testing_support::run(h.state.voucher(row));
      EXPECT_FALSE(c.error);
      ASSERT_EQ(h.bills.size(), 1u);
      EXPECT_EQ(h.bills[0].voucherGuid, u"v-1"_qs);
      EXPECT_EQ(h.bills[0].fromDate, c.day);
    } catch (const FormatError& e) {
      EXPECT_EQ(std::optional(QString::fromUtf8(e.what())), c.error);
      // A refused voucher must not have opened anything before it threw.
      EXPECT_TRUE(h.bills.empty());
    }
  }
}

TEST(AnalysisHostCases, OpeningAReportOrTheWholeAnalysis) {
  Host h;
  h.open(u"S1"_qs);
  h.state.page()->openAllAnalysis();
  ASSERT_EQ(h.opened.size(), 1u);
  EXPECT_EQ(h.opened[0].first, u"customerAnalysis"_qs);
  // The whole analysis is the same screen opened without a report id, with the scope passed along
  // as a map.
  EXPECT_FALSE(h.opened[0].second.contains(u"reportId"_qs));
  EXPECT_EQ(h.opened[0].second.value(u"selections"_qs).toMap().value(u"ledger_guid"_qs), u"led-1"_qs);
  Host all;
  all.open(std::nullopt);
  all.state.page()->openListed(u"all-report-S9"_qs);
  // A routine opens its own screen, where the ledger goes as ledgerGuid and not inside a
  // selections map.
  all.state.page()->openListed(u"all-report-customer.ageing"_qs);
  ASSERT_EQ(all.opened.size(), 2u);
  EXPECT_EQ(all.opened[0].second.value(u"reportId"_qs), u"S9"_qs);
  EXPECT_TRUE(all.opened[0].second.value(u"openedFromHub"_qs).toBool());
  EXPECT_EQ(all.opened[1].first, u"receivablesAgeing"_qs);
  EXPECT_EQ(all.opened[1].second.value(u"ledgerGuid"_qs), u"led-1"_qs);
}

// Loads the real QML screen over a scripted route, so these tests cover the bindings between host,
// page and items as well.
class AnalysisViews : public ::testing::Test {
 protected:
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    // The screen's types must be registered before its QML is loaded.
    registerCustomerAnalysisScreens();
  }
  void TearDown() override {
    // Brightness and font scale are shared by the whole process, so a dark or enlarged run would
    // carry over into the next test without this.
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  QObject* load(QmlHarness& h, const QString& reportId, QSize size) {
    h.stepAnimations();
    QVariantMap p{{u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"reportId"_qs, reportId},
                  {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                  {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                  {u"rpc"_qs, QVariant::fromValue(route)}};
    QObject* root = h.load(QUrl(u"qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml"_qs), p, size);
    h.settleLayout();
    h.settle(80);
    return root;
  }
  // False for an item that is hidden and for anything that is not a QQuickItem, so EXPECT_FALSE
  // does not tell those apart.
  bool shown(QmlHarness& h, const char* name) {
    auto* item = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name)));
    return item && item->isVisible();
  }
  void shoot(QmlHarness& h, const QString& name) {
    h.settle(120);
    expectReadableShot(h, name);
  }
  // Read at each call, so a test can fail one read and let the next succeed on the same page.
  bool failing = false;
  CallRoutePtr route = makeCallRoute([this](QString, Json q) -> QCoro::Task<Json> {
    // The wrong page_id makes the host refuse the reply; the route itself does not throw.
    if (failing) co_return Json{{"page_id", "other"}};
    co_return analysis(q);
  });
};

// The router's metric question names its metric as `metricFocus`; the page hands it to the host.
TEST_F(AnalysisViews, TheOpenersMetricReachesTheHost) {
  QmlHarness h;
  QVariantMap p{{u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"metricFocus"_qs, u"closing"_qs},
                {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                {u"rpc"_qs, QVariant::fromValue(route)}};
  QObject* root = h.load(QUrl(u"qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml"_qs), p, QSize(390, 844));
  ASSERT_TRUE(root);
  h.settle(80);
  // The host is reached through the root's screenState property, so the test sees the very object
  // the QML uses.
  auto* host = qobject_cast<CustomerAnalysisScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(host);
  EXPECT_EQ(host->focus(), std::optional<QString>(u"closing"_qs));
}

// Each block has its own harness, destroyed before the next loads, so names found and warnings
// collected belong to one page.
TEST_F(AnalysisViews, PageFrameShowsReportsReadStatesAndTryAgain) {
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, u"S7"_qs, QSize(390, 844)));
    EXPECT_EQ(textOfNamed(h, "customer-analysis-customer"), u"Apex Traders"_qs);
    EXPECT_EQ(textOfNamed(h, "customer-analysis-basis"), u"Net sales before GST"_qs);
    EXPECT_EQ(textOfNamed(h, "customer-analysis-report-title"), u"Monthly net Sales"_qs);
    EXPECT_FALSE(shown(h, "customer-analysis-period"));
    // S7 is answered by the report card, its month strip inside.
    EXPECT_TRUE(shown(h, "selected-S7"));
    EXPECT_TRUE(shown(h, "s7-monthly-sales-scroll"));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    QObject* root = load(h, u"I1"_qs, QSize(390, 844));
    ASSERT_TRUE(root);
    auto* host = qobject_cast<CustomerAnalysisScreenState*>(root->property("screenState").value<QObject*>());
    ASSERT_TRUE(host);
    // Set after the first load, so the failure hits a page that already shows a report.
    failing = true;
    host->retry();
    h.settleUntil([&] { return host->status() == ScreenState::Status::Failed; });
    EXPECT_TRUE(shown(h, "customer-analysis-read-state"));
    // Must come before the retry, as the route looks at the flag when it is called.
    failing = false;
    // Invokes the button's `retried` directly, so the check does not depend on where the button
    // lies or on pointer events.
    QMetaObject::invokeMethod(h.find(u"customer-analysis-try-again"_qs), "retried");
    h.settleUntil([&] { return host->status() == ScreenState::Status::Loaded; });
    EXPECT_EQ(host->page()->body(), Body::Report);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, u"S3"_qs, QSize(390, 844)));
    EXPECT_TRUE(shown(h, "customer-analysis-period"));
    EXPECT_TRUE(shown(h, "customer-party-scope-label"));
  }
}

// On the page, the plot's node hangs in the scene's tree: each parent up to the window lists its child, and it lists a node a month.
TEST_F(AnalysisViews, PlotPointsReachableByAssistiveTools) {
  QmlHarness h;
  ASSERT_TRUE(load(h, u"S9"_qs, QSize(390, 844)));
  QObject* area = h.find(u"sales-trend-chart"_qs);
  ASSERT_TRUE(area);
  AnalysisPlotItem* plot = nullptr;
  // More than one plot can sit below the area, so only a visible one is taken, the last if there
  // are several.
  for (auto* p : area->findChildren<AnalysisPlotItem*>())
    if (p->isVisible()) plot = p;
  ASSERT_TRUE(plot);
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(plot);
  ASSERT_TRUE(node);
  // One child for each of the twelve points, including the month without sales.
  EXPECT_EQ(node->childCount(), 12);
  // Up to the window, each parent a node names lists it.
  int depth = 0;
  // Climbs from the plot until it meets the window. The first assertion stops the climb before a
  // null parent is followed; the second fails at -1, which indexOfChild gives when a parent does
  // not list the node. The depth in the message shows where the chain breaks.
  for (QAccessibleInterface* at = node; at->role() != QAccessible::Window; at = at->parent(), ++depth) {
    ASSERT_TRUE(at->parent()) << depth;
    ASSERT_GE(at->parent()->indexOfChild(at), 0) << depth << " " << at->text(QAccessible::Name).toStdString();
  }
  EXPECT_EQ(node->child(0)->role(), QAccessible::Button);
  EXPECT_TRUE(node->child(0)->rect().isValid());
}

// Two brightness settings, two font scales, two sizes and six pages give 48 shots. Brightness and
// scale are set before each page loads, and every shot gets a new harness.
TEST_F(AnalysisViews, Screenshots) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const QString& id : {u"S3"_qs, u"I1"_qs, u"S1"_qs, u"S7"_qs, u"S9"_qs, u""_qs}) {
          QmlHarness h;
          ASSERT_TRUE(load(h, id, size));
          // The parts are page, width, scale and brightness, as in
          // customer_analysis_S3_390_10_light. An empty id is the whole analysis and is named
          // all_reports, which keeps each name different.
          const QString name = u"customer_analysis_%1_%2_%3_%4"_qs.arg(id.isEmpty() ? u"all_reports"_qs : id)
                                   .arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs)
                                   .arg(dark ? u"dark"_qs : u"light"_qs);
          shoot(h, name);
          // Checked for every combination, so a warning that shows up only in one size or scale
          // still fails, with the shot's name in the message.
          EXPECT_TRUE(h.warnings().isEmpty()) << name.toStdString() << h.warnings().join('\n').toStdString();
        }
    }
}

}  // namespace analysis_screen_test
