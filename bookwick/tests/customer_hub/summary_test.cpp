// The sales and receipts summary: its readers and units as tables, the read and its echo check, the selected
// period's evidence and paging, one drill read per basis and period, one opening at a time; then the page
// reached through the navigator, with screenshots.
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_analysis/customer_summary_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QTest>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace summary_test {

namespace cs = customer_summary;

// Exercises the summary's helper functions as tables, then CustomerSummaryState against a scripted
// route, and last the page itself through the Navigator. The route answers with reply for the
// summary and bills for the drill; both echo the company, ledger and dates they were asked for, so
// a test gets a refusal by altering one echoed field. The Summary fixture logs the requests in
// asked, drills and opened, and tests count those to see what was read again and what was kept.
// Reads are coroutines, so the event loop has to turn through settle before a result can be
// checked.
void settle(int ms) { QTest::qWait(ms); }
QCoro::Task<void> pause(int ms) { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); }

// The figures hang together from net: for 250000 the gross is 250500, returns are -500, gst is
// 45000 and the invoice value is 295010, the last 10 being the other adjustments. Voucher ids
// start with the period's key, which lets a test name a row of one period, such as
// "month:202405-r0" or "month:202405-cn".
Json period(const std::string& key, const std::string& from, const std::string& to, double net, int receipts) {
  Json rows = Json::array();
  // Receipt rows are 1000 each, so they add up to the receipt amount set below: 60 rows make
  // 60000.
  for (int i = 0; i < receipts; ++i)
    rows.push_back({{"voucher_guid", key + "-r" + std::to_string(i)}, {"voucher_number", "R/" + std::to_string(i)},
                    {"date", from}, {"voucher_type", "Receipt"}, {"amount", 1000}});
  return Json{{"key", key}, {"name", key == "current" ? "Selected period" : "Comparison period"},
              {"label", "FY"}, {"from_date", from}, {"to_date", to}, {"sales_state", "available"},
              {"sales_reason_code", ""},
              {"sales", {{"gross_sales", net + 500}, {"returns", -500}, {"net_sales", net}, {"gst", net * 0.18},
                         {"other_invoice_adjustments", 10}, {"tcs", 0}, {"invoice_value", net * 1.18 + 10}}},
              {"receipt", {{"state", "available"}, {"amount", 1000.0 * receipts}, {"reason_code", ""}}},
              {"receipt_rows", rows},
              {"credit_note_rows", Json::array({{{"voucher_guid", key + "-cn"}, {"voucher_number", "CN/1"},
                                                  {"ymd", from}, {"voucher_type", "Credit Note"}, {"net_sales", -500}}})},
              {"drill", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", from}, {"to_date", to},
                         {"drill_key", "summary_bills"}}}};
}

// Takes the dates from period_request when the state sends one and from the top level otherwise,
// then echoes them as the selections.
Json reply(const Json& q, int receipts = 60) {
  const std::string from = q.contains("period_request") ? q["period_request"]["from_date"] : q["from_date"];
  const std::string to = q.contains("period_request") ? q["period_request"]["to_date"] : q["to_date"];
  // The second month carries the requested dates whatever its key says. With scope() it runs from
  // 20250401 to 20250430 and is still "month:202405", and that match of dates makes it the default
  // selection under the trend basis.
  Json months = Json::array({period("month:202404", "20240401", "20240430", 900, 2),
                             period("month:202405", from, to, 250000, receipts)});
  Json chart{{"kind", "paired_comparison"},
             {"points", Json::array({{{"key", "current"}, {"label", "Now"}, {"value", 250000}, {"ratio", 1}, {"drill_key", "current"}},
                                     {{"key", "comparison"}, {"label", "Then"}, {"value", 80000}, {"ratio", 0.32}, {"drill_key", "comparison"}}})}};
  Json charts = Json::object();
  // The five series share one chart, as no test here looks at chart values by series.
  for (const char* k : {"net_sales", "receipts", "returns", "invoice_value", "other_invoice_adjustments"}) charts[k] = chart;
  return Json{{"page_id", "customer.summary"},
              {"state", "available"},
              {"selections", {{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]}, {"from_date", from},
                              {"to_date", to}, {"compare_from_date", "20230401"}, {"compare_to_date", "20240331"}}},
              {"books", {{"from_date", "20240401"}, {"to_date", "20250331"}}},
              {"periods", Json::array({period("current", from, to, 250000, receipts),
                                       period("comparison", "20230401", "20240331", 80000, 3)})},
              {"trend", {{"state", "available"}, {"grain", "month"}, {"from_date", "20240401"}, {"to_date", to},
                         {"periods", months}}},
              {"charts", charts},
              {"comparison_charts", charts},
              {"pair_charts", {{"trend", chart}, {"comparison", chart}}},
              {"basis", {{"net_sales", "Sales less Credit Notes."}, {"invoice_value", "Bill totals."},
                         {"receipts", "Cash and bank."}, {"pair", "Billed against received."}}}};
}

// Row ids run from "b0" to "b" and n-1. The count matters against the page of 25: 30 bills leave a
// "more" row, 3 or 4 do not.
Json bills(const Json& q, int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"voucher_guid", "b" + std::to_string(i)}, {"voucher_number", "S/" + std::to_string(i)},
                    {"ymd", q["from_date"]}, {"voucher_type", "Sales"}, {"net_sales", 100}, {"invoice_value", 118}});
  // The selections echo the request without its drill_key and with an "extra" field. A bill
  // request that carries "extra" can only have been built from this reply.
  Json sel = q;
  sel.erase("drill_key");
  sel["extra"] = "kept";
  return Json{{"state", "available"}, {"rows", rows}, {"selections", sel}};
}

// April 2025 for one customer. The host_only field stands for anything the opening page adds for
// itself, and must not reach the route.
Json scope() {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20250401"}, {"to_date", "20250430"},
              {"host_only", "x"}};
}

// Both amounts of a pair share one unit, and the expected unit follows the larger: beside 250000
// the 80000 reads 0.80 L, not 80.00 K. Zero is written without a unit, and an absent amount has no
// say in the choice.
TEST(SummaryReaders, UnitsAndAmounts) {
  struct Case {
    std::vector<std::optional<double>> amounts;
    QString unit, first, second;
  } cases[] = {{{250000, 80000}, u"L"_qs, u"₹2.50 L"_qs, u"₹0.80 L"_qs},
               {{900, 1200}, u"K"_qs, u"₹0.90 K"_qs, u"₹1.20 K"_qs},
               {{400, 600}, u""_qs, u"₹400.00"_qs, u"₹600.00"_qs},
               {{0, 300000}, u"L"_qs, u"₹0"_qs, u"₹3.00 L"_qs},
               {{std::nullopt, 45000}, u"K"_qs, {}, u"₹45.00 K"_qs}};
  for (const Case& c : cases) {
    const QString unit = cs::unitOf(c.amounts);
    EXPECT_EQ(unit, c.unit);
    // The last case has no first amount, and an empty optional must not be dereferenced.
    if (c.amounts[0]) EXPECT_EQ(cs::inUnit(*c.amounts[0], unit), c.first);
    EXPECT_EQ(cs::inUnit(*c.amounts[1], unit), c.second);
  }
  // The minus goes before the rupee sign, and the unit is the one passed in.
  EXPECT_EQ(cs::inUnit(-45000, u"K"_qs), u"-₹45.00 K"_qs);
  EXPECT_EQ(cs::unitOf({}), QString());
}

// Of the series tried, only "pair" is kept as an opening series; "notes" and "adjustments" fall
// back to "sales", and the title follows the fallback.
TEST(SummaryReaders, SeriesReasonsAndWords) {
  EXPECT_EQ(cs::initialSeries(u"notes"_qs), u"sales"_qs);
  EXPECT_EQ(cs::initialSeries(u"adjustments"_qs), u"sales"_qs);
  EXPECT_EQ(cs::initialSeries(u"pair"_qs), u"pair"_qs);
  EXPECT_EQ(cs::pageTitle(u"notes"_qs), u"Sales summary"_qs);
  const Json books{{"from_date", "20240401"}, {"to_date", "20250331"}};
  // The date in the sentence comes from the books map, not from the period.
  EXPECT_EQ(cs::reason(Json{{"sales_reason_code", "before_books"}}, u"net_sales"_qs, books),
            u"Your books start on 01-Apr-2024. This period begins before that."_qs);
  // A code without wording of its own and with an empty reason ends in the general sentence.
  EXPECT_EQ(cs::reason(Json{{"receipt", {{"reason_code", "other"}, {"reason", ""}}}}, u"receipts"_qs, books),
            u"Not available for these dates."_qs);
  // Only the first 40 characters are compared, so the rest of the sentence may change freely.
  EXPECT_EQ(cs::reason(Json{{"receipt", {{"reason_code", "not_debtor"}}}}, u"receipts"_qs, books).left(40),
            u"Receipts are shown for ledgers under Sun"_qs);
  EXPECT_EQ(cs::trendLabel(Json{{"grain", "day"}, {"from_date", "20240401"}, {"to_date", "20240430"}}),
            u"01-Apr-2024 – 30-Apr-2024 · by period"_qs);
  EXPECT_EQ(cs::periodsWord(Json{{"grain", "day"}}), u"periods"_qs);
  // The arguments are the total and the number shown. Of 60 with 25 shown, 35 are hidden and the
  // next step is 25; with 50 shown only 10 remain, so the step shrinks to 10. A count past the
  // total, 75 of 60, gives no label.
  EXPECT_EQ(cs::moreLabel(60, 25), u"Show 25 more · 35 not shown"_qs);
  EXPECT_EQ(cs::moreLabel(60, 50), u"Show 10 more · 10 not shown"_qs);
  EXPECT_EQ(cs::moreLabel(30, 25), u"Show 5 more · 5 not shown"_qs);
  EXPECT_EQ(cs::moreLabel(60, 75), QString());
  // Cards: two a line at 250, three and two at 400, all halves at scale 1.2.
  EXPECT_EQ(cs::cardWidths(250, 1.0), std::vector<double>(5, 119));
  // The widths follow from gaps of 12: three cards on 400 leave 376 to share, two leave 388, which
  // is 194 each. On 250 two cards get 119 each, while at 230 each card takes the whole line.
  EXPECT_EQ(cs::cardWidths(400, 1.0), (std::vector<double>{376.0 / 3, 376.0 / 3, 376.0 / 3, 194, 194}));
  EXPECT_EQ(cs::cardWidths(400, 1.2), std::vector<double>(5, 194));
  EXPECT_EQ(cs::cardWidths(230, 1.0), std::vector<double>(5, 230));
  // The TCS row stands only for a TCS that is not zero.
  Json e{{"sales", {{"tcs", 0}}}};
  // A numeric zero and a decimal text are both read as amounts, so the text "1250" set next brings
  // the extra row in at index 5, just before the last one.
  EXPECT_EQ(cs::madeUpRows(e).size(), 6u);
  e["sales"]["tcs"] = "1250";
  const auto rows = cs::madeUpRows(e);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[5].label, u"  of which TCS"_qs);
  EXPECT_EQ(rows[5].amount, 1250);
}

// Holds one state with its scripted route and the logs that route writes to. The state is declared
// last and so is destroyed first, while the route and the logs it refers to still exist.
class Summary : public ::testing::Test {
 protected:
  void SetUp() override { OnbMotion::setAnimationsOff(true); }
  // Services go in before open, which starts the first read. The 20 ms let an undelayed reply
  // land, so callers can check the state at once; flags that shape the first reply must be set
  // before this call.
  CustomerSummaryState* make(const QString& series = u"sales"_qs) {
    state.setServices(services());
    state.open(scope(), u"Sahyadri"_qs, u"Mehta Stores"_qs, series, route);
    settle(20);
    return &state;
  }
  // Bills opened are kept, taking a moment and refused while `failOpen`; receipts are kept.
  struct Recorded : CustomerSummaryServices {
    explicit Recorded(Summary* t) : t(t) {}
    QCoro::Task<void> openBill(QPointer<QObject>, CallRoutePtr, std::function<bool()>, QString, Json request) override {
      // Noted before the pause, so an opening that fails later is still counted. The 30 ms keep
      // the first opening under way while a test sends a second tap.
      t->opened.push_back(request);
      co_await pause(30);
      if (t->failOpen) throw std::runtime_error("no");
    }
    Summary* t;
  };
  CustomerSummaryServicesPtr services() {
    const auto s = std::make_shared<Recorded>(this);
    // Notes the receipt it is asked to open.
    struct NotingDoor final : VoucherDoor {
      // Keeps a reference to the fixture's list, so the ids stay readable after the door is gone.
      explicit NotingDoor(QStringList& opened) : opened(opened) {}
      QCoro::Task<void> open(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) override {
        opened.push_back(r.voucherGuid);
        co_return;
      }
      QStringList& opened;
    };
    s->openReceipt = std::make_shared<NotingDoor>(receiptsOpened);
    return s;
  }
  // Summary requests, drill requests and bill openings, each in the order they came.
  std::vector<Json> asked, drills, opened;
  QStringList receiptsOpened;
  // delayFirst is in milliseconds and holds back the first summary reply only. The default counts
  // both exceed the page of 25, so lists start cut short.
  int delayFirst = 0, billCount = 30, receipts = 60;
  bool otherLedger = false, failOpen = false;
  // Any call that is not the drill counts as a summary read. The flags and counts are looked at
  // during the call, so a test can change them between two reads on the same route.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (name == u"getFinalCustomerAnalysisDrill") {
      drills.push_back(q);
      co_return bills(q, billCount);
    }
    asked.push_back(q);
    // The number is taken before the pause. A delayed first reply thus stays number 1 even when a
    // second request has been logged meanwhile.
    const size_t n = asked.size();
    if (n == 1 && delayFirst) co_await pause(delayFirst);
    Json r = reply(q, receipts);
    if (otherLedger) r["selections"]["ledger_guid"] = "led-2";
    r["n"] = n;
    co_return r;
  });
  CustomerSummaryState state;
};

// The reply names ledger led-2 for a request about led-1, and the state must fail rather than show
// another customer's figures.
TEST_F(Summary, ReadSendsScopeOnlyAndRefusesAnotherCustomer) {
  otherLedger = true;
  make();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].contains("host_only"));
  EXPECT_EQ(asked[0]["ledger_guid"], "led-1");
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_EQ(state.errorText(), u"Customer summary could not be read."_qs);
  // The retry repeats the same period.
  state.load(Json{{"grain", "custom"}, {"from_date", "20250501"}, {"to_date", "20250531"}});
  settle(20);
  otherLedger = false;
  state.retry();
  settle(20);
  // The opening, the load and the retry make three reads.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2]["period_request"]["from_date"], "20250501");
  EXPECT_EQ(asked[2]["period_report_id"], "S1");
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
}

TEST_F(Summary, ReplyForOtherDatesIsRefused) {
  // The route is replaced before make(), because open is handed the route as it is then.
  route = makeCallRoute([](QString, Json q) -> QCoro::Task<Json> {
    Json r = reply(q);
    // Only the end date differs, 20250331 for a requested 20250430, so one wrong date is enough to
    // refuse the reply.
    r["selections"]["to_date"] = "20250331";
    co_return r;
  });
  make();
  EXPECT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_FALSE(state.hasData() && state.status() == ScreenState::Status::Loaded);
}

TEST_F(Summary, OnlyTheLatestOfTwoQuickReadsLands) {
  // The first reply comes after the second: it waits 80 ms while the second is answered at once.
  // The 200 ms wait outlasts both, so a late first reply would have had time to overwrite the
  // newer one.
  delayFirst = 80;
  state.setServices(services());
  state.open(scope(), {}, {}, u"sales"_qs, route);
  state.load(Json{{"grain", "custom"}, {"from_date", "20250501"}, {"to_date", "20250531"}});
  settle(200);
  ASSERT_TRUE(state.data());
  // The route's stamp tells which reply was kept.
  EXPECT_EQ((*state.data())["n"], 2);
  EXPECT_EQ((*state.data())["selections"]["from_date"], "20250501");
}

TEST_F(Summary, HeroUnitsAndDefaultKeys) {
  make(u"notes"_qs);
  EXPECT_EQ(state.seriesId(), u"sales"_qs);
  EXPECT_EQ(state.title(), u"Sales summary"_qs);
  const QVariantList hero = state.hero();
  ASSERT_EQ(hero.size(), 1);
  const QVariantList sides = hero[0].toMap()[u"sides"_qs].toList();
  // The unit is chosen for both sides together, as in the table above: 250000 sets lakh, and 80000
  // becomes 0.80 L.
  EXPECT_EQ(sides[0].toMap()[u"amountText"_qs], u"₹2.50 L"_qs);
  EXPECT_EQ(sides[1].toMap()[u"amountText"_qs], u"₹0.80 L"_qs);
  // The rounded text does not replace the figure; the full rupees stay beside it.
  EXPECT_EQ(sides[0].toMap()[u"exact"_qs].toDouble(), 250000);
  // Trend: the month with the selected period's dates; comparison: "current".
  EXPECT_EQ(state.selectedKey(), u"month:202405"_qs);
  state.setBasis(u"comparison"_qs);
  EXPECT_EQ(state.selectedKey(), u"current"_qs);
  state.setSeries(u"pair"_qs);
  EXPECT_EQ(state.title(), u"Sales & receipts"_qs);
  // The pair shows sales and receipts, each with its own hero entry, where the sales series has
  // one.
  EXPECT_EQ(state.hero().size(), 2);
}

// The selected month has 60 receipts, so the list grows from 25 to 50 to 60 and the "more" row
// goes with the last step.
TEST_F(Summary, ReceiptsPageAndOneCountForAllLists) {
  make(u"receipts"_qs);
  state.toggleEvidence();
  auto count = [&](const char* kind) {
    int n = 0;
    for (const QVariant& v : state.evidence()) n += v.toMap()[u"kind"_qs].toString() == QLatin1String(kind);
    return n;
  };
  // Gives the text of the first "more" row, or an empty string when the evidence has none.
  auto more = [&] {
    for (const QVariant& v : state.evidence())
      if (v.toMap()[u"kind"_qs].toString() == u"more") return v.toMap()[u"text"_qs].toString();
    return QString();
  };
  EXPECT_EQ(count("receipt"), 25);
  EXPECT_EQ(more(), u"Show 25 more · 35 not shown"_qs);
  state.showMore();
  EXPECT_EQ(count("receipt"), 50);
  EXPECT_EQ(more(), u"Show 10 more · 10 not shown"_qs);
  state.showMore();
  EXPECT_EQ(count("receipt"), 60);
  EXPECT_EQ(more(), QString());
  // "pair": 30 bills and 30 receipts each page at 25, one tap shows both whole.
  receipts = 30;
  state.setSeries(u"pair"_qs);
  // The new receipt count takes effect only in a new reply, hence another read. The lists are
  // expected back at 25 although two taps had raised the count before.
  state.load(std::nullopt);
  settle(20);
  state.toggleEvidence();
  settle(20);
  EXPECT_EQ(count("bill"), 25);
  EXPECT_EQ(count("receipt"), 25);
  EXPECT_EQ(count("more"), 2);
  // One tap raises the shared count from 25 to 50, which covers the 30 rows of both lists.
  state.showMore();
  EXPECT_EQ(count("bill"), 30);
  EXPECT_EQ(count("receipt"), 30);
  EXPECT_EQ(count("more"), 0);
}

// Opening, closing and reopening the evidence must cost one drill read, since the reply is kept.
TEST_F(Summary, OneDrillPerBasisAndPeriodAndBillRequests) {
  make();
  state.toggleEvidence();
  settle(20);
  state.toggleEvidence();
  state.toggleEvidence();
  settle(20);
  EXPECT_EQ(drills.size(), 1u);
  // Under the comparison basis the selected key is "current". It covers the same dates as the
  // trend's month, yet is read separately because the basis is part of what a kept drill belongs
  // to. Going back to the trend adds no third read.
  state.setBasis(u"comparison"_qs);
  state.toggleEvidence();
  settle(20);
  state.setBasis(u"trend"_qs);
  state.toggleEvidence();
  settle(20);
  EXPECT_EQ(drills.size(), 2u);
  // Two quick taps: only the first bill opens; its request carries the drill's selections.
  state.openBill(u"b1"_qs);
  // Comes while b1 is still in its 30 ms opening and is dropped, not queued; the 80 ms wait would
  // have shown a queued one.
  state.openBill(u"b2"_qs);
  settle(80);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["voucher_guid"], "b1");
  EXPECT_EQ(opened[0]["extra"], "kept");
  // A credit note opens with the period's drill map alone.
  state.setSeries(u"notes"_qs);
  state.toggleEvidence();
  // The id is the one period() builds from the month's key. Credit notes come with the summary
  // reply itself, so there are no drill selections to take over.
  state.openBill(u"month:202405-cn"_qs);
  settle(80);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_FALSE(opened[1].contains("extra"));
  EXPECT_EQ(opened[1]["drill_key"], "summary_bills");
  // The adjustments evidence reads no drill.
  state.setSeries(u"adjustments"_qs);
  state.toggleEvidence();
  settle(20);
  EXPECT_EQ(drills.size(), 2u);
  // Just the first 30 characters of the closing note are compared.
  EXPECT_EQ(state.evidence().last().toMap()[u"text"_qs].toString().left(30), u"The split of these amounts by "_qs);
}

TEST_F(Summary, DrillOfAnotherPeriodIsNotShown) {
  route = makeCallRoute([](QString name, Json q) -> QCoro::Task<Json> {
    if (name == u"getFinalCustomerAnalysisDrill") {
      Json b = bills(q, 3);
      // The drill is checked like the summary: with a foreign end date its three rows are dropped,
      // and one message takes their place as the first evidence row.
      b["selections"]["to_date"] = "20991231";
      co_return b;
    }
    co_return reply(q);
  });
  make();
  state.toggleEvidence();
  settle(20);
  // Stops the test before the first element of an empty list is read.
  ASSERT_FALSE(state.evidence().isEmpty());
  EXPECT_EQ(state.evidence()[0].toMap()[u"text"_qs], u"Supporting bills could not be read."_qs);
}

// The page as the navigator opens it for the Question Bank's destination.
class SummaryScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    registerCustomerAnalysisScreens();
    ScreenRegistry::registerPlaceholder(u"summaryBase"_qs, u"Home"_qs);
  }
  // Brightness and font scale belong to the whole process, so the dark theme and the 1.3 scale
  // would otherwise carry over into tests that run later.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The host has to be loaded before the Navigator is used, as it draws the Navigator's pages.
  // Replacing the stack with the plain base page drops the page of the previous round, so each
  // round opens a new one. The route travels in the "rpc" argument, which makes the page read the
  // scripted replies.
  void open(QSize size) {
    host.harness.stepAnimations();
    host.load(u"NavigatorHost { anchors.fill: parent }"_qs, size);
    Navigator::instance().replaceAll(u"summaryBase"_qs);
    settle();
    Navigator::instance().open(ScreenIds::customerSummary,
                               {{u"companyName"_qs, u"Sahyadri Trading"_qs}, {u"companyGuid"_qs, u"co-1"_qs},
                                {u"ledgerGuid"_qs, u"led-1"_qs}, {u"fromYmd"_qs, u"20250401"_qs}, {u"toYmd"_qs, u"20250430"_qs},
                                {u"customer"_qs, u"Mehta Stores"_qs}, {u"mode"_qs, u"pair"_qs},
                                {u"rpc"_qs, QVariant::fromValue(route)}});
    settle();
  }
  void settle() {
    host.harness.settleLayout();
    host.harness.settle(60);
  }
  // Raises the tapped() signal of a visible child directly, without a mouse event, so it does not
  // show that the item can be reached by a pointer. With several such children the last one found
  // is used. A failed ASSERT leaves this function only; the calling test goes on.
  void tap(const QString& name) {
    QQuickItem* item = host.firstVisible(name);
    ASSERT_TRUE(item) << name.toStdString();
    QObject* area = nullptr;
    for (QQuickItem* child : item->findChildren<QQuickItem*>())
      if (child->metaObject()->indexOfSignal("tapped()") >= 0 && child->isVisible()) area = child;
    ASSERT_TRUE(area) << name.toStdString();
    QMetaObject::invokeMethod(area, "tapped");
    settle();
  }
  // Four bills and four receipts stay below the page of 25, so the lists show whole.
  CallRoutePtr route = makeCallRoute([](QString name, Json q) -> QCoro::Task<Json> {
    if (name == u"getFinalCustomerAnalysisDrill") co_return bills(q, 4);
    co_return reply(q, 4);
  });
  QmlSnippetHost host{{u"Velmora.Final.CustomerAnalysis"_qs}, u"AppColors.background"_qs, QSize(390, 844)};
};

// Two themes, two font scales and two window sizes give eight rounds with two pictures each. The
// file names carry all three, as in "390_13_dark", so no round overwrites another's picture.
TEST_F(SummaryScreen, PairWithEvidenceOpenScreenshots) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        open(size);
        ASSERT_TRUE(host.firstVisible(u"customer-summary-list"_qs)) << host.harness.warnings().join('\n').toStdString();
        ASSERT_TRUE(host.firstVisible(u"customer-summary-series-pair"_qs));
        const QString look = u"%1_%2_%3"_qs.arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs)
                                 .arg(dark ? u"dark"_qs : u"light"_qs);
        EXPECT_FALSE(host.harness.savePng(u"customer_summary_top_"_qs + look).isEmpty());
        tap(u"customer-summary-evidence-toggle"_qs);
        tap(u"customer-summary-made-up"_qs);
        // The bill row needs the drill reply and the receipt row the summary reply, so together
        // they show that both reads reached the page.
        EXPECT_TRUE(host.firstVisible(u"customer-summary-voucher-b0"_qs));
        EXPECT_TRUE(host.firstVisible(u"customer-summary-receipt-month:202405-r0"_qs));
        // The selected period's evidence in sight.
        QQuickItem* list = host.firstVisible(u"customer-summary-list"_qs);
        QQuickItem* block = host.firstVisible(u"customer-summary-selected"_qs);
        ASSERT_TRUE(list && block);
        // Mapping to the list's content item gives a position that does not depend on the present
        // scroll offset. Taking off 40 leaves a strip of that height above the block.
        list->setProperty("contentY", block->mapToItem(list->property("contentItem").value<QQuickItem*>(), QPointF()).y() - 40);
        settle();
        const QString name = u"customer_summary_pair_%1_%2_%3"_qs.arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs)
                                 .arg(dark ? u"dark"_qs : u"light"_qs);
        EXPECT_FALSE(host.harness.savePng(name).isEmpty());
      }
    }
  // Checked once at the end, so a warning from any of the eight rounds fails the test.
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

}  // namespace summary_test
