// The customer sales directory: its reply checks as tables, its state over scripted pages (a server-chosen
// comparison, the search's wait, paging and a failed page, the orderings and chips that read nothing, rows
// that open or do not), and the page drawn offscreen in both themes and at large text.
#include "core/errors.h"
#include "final/customer_questions/customer_sales_question_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "tests/support/page_checks.h"
#include "tests/support/shown_item.h"
#include "tests/customer_questions/pushed_pages.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_sales_directory_test {

using testing_support::run;
namespace csd = customer_sales_directory;

// The tests send this as company_guid. pageOf and rowOf copy the company out of the request, never
// from here, so an echo matches only if the request carried it.
const char* const kCo = "c0a1b2c3-0000-4000-8000-00000000c0de";

// Builds the row at zero-based index i for a request p. Row 0 is led-0 with rank 1 and sales of 0;
// row 4 is led-4 with rank 5 and sales of 4002.
Json rowOf(int i, const Json& p, Json extra = Json::object()) {
  const std::string guid = "led-" + std::to_string(i);
  Json sel{{"company_guid", p["company_guid"]}, {"ledger_guid", guid}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]}};
  // A row repeats the comparison only when p has one. pageOf fills both dates in before it calls
  // here, so its rows carry them even when the request did not.
  if (p.contains("compare_from_date")) {
    sel["compare_from_date"] = p["compare_from_date"];
    sel["compare_to_date"] = p["compare_to_date"];
  }
  Json r{{"customer", "Customer " + std::to_string(i)}, {"ledger_guid", guid}, {"selections", sel},
         {"metric", {{"key", "net_sales"}, {"label", "Net sales"}, {"value", 1000.5 * i}, {"unit", "INR"}, {"info", "Net sales, highest first."}}},
         {"company_rank", i + 1}, {"rank_value", 1000.5 * i}, {"current_sales", 1000.5 * i}, {"prior_sales", 900},
         {"openable", true}, {"party_scope", "outside"}};
  // Each key in extra replaces the whole top-level value. A nested object such as selections is
  // swapped, not merged, so it has to be given complete.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// A directory of `total` customers answering pages as asked; the server picks a comparison when none is sent.
Json pageOf(const Json& p, int total, bool scoped = false) {
  // Comparison dates sent in the request are echoed. Without them the quarter from 20240101 to
  // 20240331 stands in for the server's own choice.
  Json sel{{"company_guid", p["company_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
           {"compare_from_date", p.value("compare_from_date", "20240101")}, {"compare_to_date", p.value("compare_to_date", "20240331")}};
  // The rows are built from this copy of the request, with the comparison filled in, so that each
  // row's selections agree with the page's.
  Json page = p;
  page["compare_from_date"] = sel["compare_from_date"];
  page["compare_to_date"] = sel["compare_to_date"];
  const int offset = p["offset"].get<int>();
  Json rows = Json::array();
  // A page holds at most five rows, whatever limit the request names. With a total of 12, offset 0
  // gives rows 0 to 4, offset 5 gives 5 to 9 and offset 10 gives only 10 and 11.
  for (int i = offset; i < total && i < offset + 5; ++i) rows.push_back(rowOf(i, page));
  // Question, search, measure and direction come back as asked, so an untouched reply passes the
  // echo check. next_offset turns null once offset + 5 reaches the total: for 12 customers it runs
  // 5, 10, null, and for exactly 10 it is null after the second page, so no empty page follows.
  Json r{{"question_id", p["report_id"]}, {"selections", sel}, {"search", p["search"]},
         {"measure", p.value("measure", "net_sales")}, {"direction", p.value("direction", "highest")}, {"rows", rows},
         {"next_offset", offset + 5 < total ? Json(offset + 5) : Json()},
         {"measure_options", {{{"key", "net_sales"}, {"label", "Net sales"}}, {{"key", "change"}, {"label", "Sales change"}}}},
         {"period_label", "1 Apr 2024 to 30 Jun 2024"}, {"basis_label", "Sales excluding GST"}, {"comparison_label", "1 Jan 2024 to 31 Mar 2024"},
         {"rank_label", "Net sales · highest first"}, {"match_count", total}, {"population_count", total}};
  // Only a scoped directory names its scope and offers options. A request without a scope is
  // answered as "outside", which is also the scope rowOf gives its rows.
  if (scoped) {
    r["party_scope"] = p.value("party_scope", "outside");
    r["party_scope_options"] = {{{"key", "outside"}, {"label", "Outside customers"}, {"count", total}},
                                {{"key", "own_branches"}, {"label", "Own branches"}, {"count", 0}},
                                {{"key", "all"}, {"label", "All parties"}, {"count", total}}};
  }
  return r;
}

// Answers calls from a function and keeps every request in order. The function is looked up at
// each call, so a test may replace answer between reads. The route holds a pointer to this object,
// which must therefore stay in place and outlive the route.
struct Scripted {
  std::function<Json(const Json&)> answer;
  std::vector<Json> calls = {};
  int failNext = 0;
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json params) -> QCoro::Task<Json> {
      // The request is noted before any failure is thrown, so a failed read is counted too and its
      // offset can be checked.
      calls.push_back(params);
      // Counts down one failure per call: failNext = 1 fails just the next read, and the one after
      // it is answered again.
      if (failNext > 0) {
        --failNext;
        throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
      }
      co_return answer(params);
    });
  }
};

CustomerSalesAsk askOf(const char* report) {
  // The five empty values are the two comparison dates, the measure, the direction and the party
  // scope. The ask is for the first page with no search text.
  return CustomerSalesAsk{QString::fromLatin1(report), QString::fromLatin1(kCo), QStringLiteral("20240401"), QStringLiteral("20240630"),
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString(), 0};
}

// Gives the text the user would see for a bad reply, or "passes". The echo is checked first, so a
// reply wrong in both ways reports the echo's message. Only FormatError is turned into text;
// another exception escapes and fails the test.
QString refusal(const CustomerSalesAsk& a, const Json& reply) {
  try {
    csd::checkEcho(a, reply);
    csd::checkBody(a, reply);
    return QStringLiteral("passes");
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(CustomerSalesDirectoryChecks, ScopeOptionsAndRows) {
  // Every case bends one thing in the same good reply, and the first case leaves it alone. That
  // shows the base passes, so a refusal in a later case comes from its own bend.
  const CustomerSalesAsk a = askOf("I3");
  const Json good = pageOf(csd::request(a), 3, true);
  // Each option gets its key as its label and a count of 2, both acceptable, so the cases built
  // with it differ only in which keys are present.
  const auto options = [](std::vector<const char*> keys) {
    Json o = Json::array();
    for (const char* k : keys) o.push_back({{"key", k}, {"label", k}, {"count", 2}});
    return o;
  };
  struct Case {
    const char* name;
    std::function<void(Json&)> bend;
    QString want;
  };
  // The options must be the full set of three or "outside" alone; a pair, a fourth key or a repeat
  // is refused. The row cases bend rows 0, 1 and 2 in turn, so a check that looked only at the
  // first row would not satisfy them.
  const std::vector<Case> cases = {
      {"three options", [](Json&) {}, QStringLiteral("passes")},
      {"only outside", [&](Json& r) { r["party_scope_options"] = options({"outside"}); }, QStringLiteral("passes")},
      {"outside and all only", [&](Json& r) { r["party_scope_options"] = options({"outside", "all"}); }, csd::kScopesIncomplete},
      {"four options", [&](Json& r) { r["party_scope_options"] = options({"outside", "own_branches", "all", "more"}); }, csd::kScopesIncomplete},
      {"a repeated key", [&](Json& r) { r["party_scope_options"] = options({"outside", "outside", "all"}); }, csd::kScopesIncomplete},
      {"a count as text", [](Json& r) { r["party_scope_options"][1]["count"] = "2"; }, csd::kScopesIncomplete},
      {"a negative count", [](Json& r) { r["party_scope_options"][1]["count"] = -1; }, csd::kScopesIncomplete},
      {"an empty label", [](Json& r) { r["party_scope_options"][2]["label"] = ""; }, csd::kScopesIncomplete},
      {"another ledger in a row", [](Json& r) { r["rows"][1]["selections"]["ledger_guid"] = "led-9"; }, csd::kOtherCustomer},
      {"a row of another period", [](Json& r) { r["rows"][0]["selections"]["to_date"] = "20240629"; }, csd::kOtherCustomer},
      {"an own branch under outside", [](Json& r) { r["rows"][2]["party_scope"] = "own_branches"; }, csd::kOtherScope},
      {"another question", [](Json& r) { r["question_id"] = "I4"; }, csd::kOtherSelection},
      {"another search", [](Json& r) { r["search"] = "x"; }, csd::kOtherSelection},
      {"another scope used", [](Json& r) { r["party_scope"] = "all"; }, csd::kOtherSelection},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one bend from leaking into the next.
    Json r = good;
    c.bend(r);
    EXPECT_EQ(refusal(a, r), c.want) << c.name;
  }
  // Under "all" both kinds of row pass.
  CustomerSalesAsk all = a;
  all.partyScope = QStringLiteral("all");
  // The reply takes its scope from this ask's request, so the echo agrees on "all" and only the
  // row rule is tested. The table refuses the same own branch under "outside".
  Json r = pageOf(csd::request(all), 3, true);
  r["rows"][0]["party_scope"] = "own_branches";
  EXPECT_EQ(refusal(all, r), "passes");
  // Compare dates of a row are checked only when the request carried them.
  CustomerSalesAsk plain = askOf("S1");
  // This ask has no comparison dates, so the server's choice cannot be held against it and the odd
  // date in row 0 passes.
  Json s = pageOf(csd::request(plain), 2);
  s["rows"][0]["selections"]["compare_from_date"] = "20200101";
  EXPECT_EQ(refusal(plain, s), "passes");
  // These are the dates pageOf chose above, so the page's echo still agrees. The refusal comes
  // from row 0 alone, which says 20200101 where 20240101 was asked.
  plain.compareFromYmd = QStringLiteral("20240101");
  plain.compareToYmd = QStringLiteral("20240331");
  EXPECT_EQ(refusal(plain, s), csd::kOtherCustomer);
}

TEST(CustomerSalesDirectoryChecks, MetricTexts) {
  // The unit picks the format: INR is money, percent a share, count a bare quantity, and another
  // unit such as kg is written after its quantity. A value that is missing or is not a JSON number
  // gives a dash.
  EXPECT_EQ(csd::metricText(Json{{"value", -1234.5}, {"unit", "INR"}}), QbMoney::exact(-1234.5));
  EXPECT_EQ(csd::metricText(Json{{"value", 12.25}, {"unit", "percent"}}), QbMoney::share(12.25));
  EXPECT_EQ(csd::metricText(Json{{"value", 1200}, {"unit", "count"}}), QbQty::format(1200.0));
  EXPECT_EQ(csd::metricText(Json{{"value", 3}, {"unit", "kg"}}), QbQty::withUnit(3.0, QStringLiteral("kg")));
  EXPECT_EQ(csd::metricText(Json{{"value", "12"}, {"unit", "INR"}}), "—") << "a text where a number belongs";
  EXPECT_EQ(csd::metricText(Json{{"unit", "INR"}}), "—");
}


// Drives the screen's state with no page drawn. Members are destroyed in reverse order, so the
// state goes first, while the script, the route and the page recorder it was given still exist.
class Directory : public ::testing::Test {
 protected:
  void open(const char* report, int total, bool scoped = false) {
    // Both values are captured by copy because the script goes on answering long after this call
    // has returned.
    script.answer = [total, scoped](const Json& p) { return pageOf(p, total, scoped); };
    state.setServices(pushed.services());
    state.open({{QStringLiteral("reportId"), QString::fromLatin1(report)}, {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)},
                {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                {QStringLiteral("toYmd"), QStringLiteral("20240630")}, {QStringLiteral("call"), QVariant::fromValue(route)}});
    settle();
  }
  // Waits out a first load or a further page. freshLoading is already true while a search waits
  // for typing to stop, so that wait is covered as well. A timeout records a failure but returns
  // only from this helper, and the test body carries on.
  void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !state.freshLoading() && !state.loadingMore(); }, 5000)); }
  Scripted script;
  // Made from script, so it must be declared after it.
  CallRoutePtr route = script.route();
  Pushed pushed;
  CustomerSalesQuestionScreenState state;
};

TEST_F(Directory, ServerComparisonPagingAndSearch) {
  open("S1", 12);
  ASSERT_EQ(script.calls.size(), 1u);
  // The first read leaves the comparison open; the dates checked below can only have come from the
  // reply.
  EXPECT_FALSE(script.calls[0].contains("compare_from_date"));
  EXPECT_EQ(script.calls[0]["limit"], 5);
  EXPECT_EQ(state.rowList().rowCount(), 5);
  EXPECT_EQ(state.comparison().fromYmd, "20240101") << "the server's comparison shown";
  EXPECT_EQ(state.countLine(), "12 customers");
  // "Load more customers" reads the next page and sends the adopted comparison; the last page has no more.
  ASSERT_TRUE(state.canLoadMore());
  state.load(true);
  settle();
  EXPECT_EQ(script.calls.back()["offset"], 5);
  // Later pages name the adopted comparison, so every page is measured against the same period as
  // the first.
  EXPECT_EQ(script.calls.back()["compare_from_date"], "20240101");
  // The third read, at offset 10, brings the last two rows and a null next_offset: 5 + 5 + 2 = 12.
  state.load(true);
  settle();
  EXPECT_EQ(state.rowList().rowCount(), 12);
  EXPECT_FALSE(state.canLoadMore());
  const size_t before = script.calls.size();
  state.load(true);
  // Runs the event loop for a moment, so that a read started by mistake would have time to reach
  // the script.
  QTest::qWait(50);
  EXPECT_EQ(script.calls.size(), before) << "no next_offset, no read";

  // Typing clears at once and reads once, 300 ms after the last key.
  state.searchChanged(QStringLiteral("cu"));
  EXPECT_EQ(state.rowList().rowCount(), 0);
  EXPECT_TRUE(state.freshLoading());
  QTest::qWait(100);
  state.searchChanged(QStringLiteral("cus"));
  // This ends about 300 ms after the first key but only 200 ms after the second. Still no read
  // shows that the second key restarted the wait instead of letting the first one run out.
  QTest::qWait(200);
  EXPECT_EQ(script.calls.size(), before) << "still waiting";
  settle();
  ASSERT_EQ(script.calls.size(), before + 1);
  EXPECT_EQ(script.calls.back()["search"], "cus");
  // A new search begins at the first page again, though paging had got as far as offset 10.
  EXPECT_EQ(script.calls.back()["offset"], 0);
  EXPECT_EQ(state.countLine(), "12 matching customers · positions remain company-wide");
}

TEST_F(Directory, FailedPageKeepsRowsAndRetriesIt) {
  open("S1", 12);
  // Set after the first page has loaded, so the failure falls on the second page.
  script.failNext = 1;
  state.load(true);
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.rowList().rowCount(), 5) << "the rows shown stay";
  // After a failure the way on is tryAgain, not another load, even though the reply had named a
  // next offset.
  EXPECT_FALSE(state.canLoadMore());
  state.tryAgain();
  settle();
  EXPECT_EQ(script.calls.back()["offset"], 5) << "the same page again";
  EXPECT_EQ(state.rowList().rowCount(), 10);
  // A refused first page fails the load with no rows.
  script.answer = [](const Json& p) {
    // Row 1 keeps led-1 as its own ledger while its selections name another, which the row check
    // refuses.
    Json r = pageOf(p, 3);
    r["rows"][1]["selections"]["ledger_guid"] = "led-x";
    return r;
  };
  // A new period is a fresh load and drops the rows of the old one, so its failure leaves none. A
  // failed further page, as above, keeps what was shown.
  state.applyPeriod(finalSelectionToMap(FinalDateSelection{QStringLiteral("20240701"), QStringLiteral("20240930")}));
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.rowList().rowCount(), 0);
}

TEST_F(Directory, UnchangedChoicesReadNothing) {
  open("I2", 3, true);
  // The ordering sheet offers the reply's measures in its order.
  ASSERT_EQ(state.measureList().rowCount(), 2);
  EXPECT_EQ(state.measureList().at(0).key, "net_sales");
  EXPECT_EQ(state.measureList().at(1).label, "Sales change");
  // Counted once the first load is done. The four choices that follow all equal what is already in
  // force, so the count must not move.
  const size_t n = script.calls.size();
  state.applyOrdering(QStringLiteral("net_sales"), QStringLiteral("highest"));
  state.chooseScope(QStringLiteral("outside"));
  QVariantMap same = finalSelectionToMap(FinalDateSelection{QStringLiteral("20240401"), QStringLiteral("20240630")});
  // The dates are unchanged and only the label differs. It is taken over for display without a
  // read.
  same.insert(QStringLiteral("label"), QStringLiteral("Q1"));
  state.applyPeriod(same);
  // The comparison was picked by the server, not by the user, yet choosing it again still counts
  // as no change.
  state.applyComparison(finalSelectionToMap(state.comparison()));
  QTest::qWait(50);
  EXPECT_EQ(script.calls.size(), n);
  EXPECT_EQ(state.mainPeriod().label, "Q1") << "only the label moves";
  EXPECT_EQ(state.searchHint(), "Search outside customers");
  state.chooseScope(QStringLiteral("all"));
  settle();
  EXPECT_EQ(script.calls.back()["party_scope"], "all");
  EXPECT_EQ(state.countLine(), "3 all parties");
  // Changes measure and direction together. orderingOpened is not called in this test, and the
  // ordering still applies after the scope's read.
  state.applyOrdering(QStringLiteral("change"), QStringLiteral("lowest"));
  settle();
  EXPECT_EQ(script.calls.back()["measure"], "change");
  EXPECT_EQ(script.calls.back()["direction"], "lowest");
}

// The sheet notes the newest read as it opens: a read started while it is open (a chip, a keystroke) makes
// its result stale, so "Apply ordering" then reads nothing; a sheet opened afresh applies.
TEST_F(Directory, AnOrderingSheetOutlivedByANewReadAppliesNothing) {
  open("I2", 3, true);
  state.orderingOpened();
  // This read starts after the sheet was opened, so the sheet's mark is out of date even though
  // the read has finished by the time the ordering is applied.
  state.chooseScope(QStringLiteral("all"));
  settle();
  const size_t n = script.calls.size();
  state.applyOrdering(QStringLiteral("change"), QStringLiteral("lowest"));
  QTest::qWait(50);
  EXPECT_EQ(script.calls.size(), n);
  EXPECT_EQ(state.measure(), "net_sales");
  state.orderingOpened();
  state.searchChanged(QStringLiteral("Cust"));
  // Applied straight after the keystroke, while the search is still in its 300 ms wait. The
  // keystroke itself makes the sheet stale, before any request has gone out.
  state.applyOrdering(QStringLiteral("change"), QStringLiteral("lowest"));
  settle();
  // The search's own read does arrive, so a bare count would prove nothing. Each call since n is
  // looked at instead, and none may carry the refused measure.
  for (size_t i = n; i < script.calls.size(); ++i) EXPECT_FALSE(script.calls[i].contains("measure") && script.calls[i]["measure"] == "change");
  // Opening the sheet again takes a new mark with no read after it, so the same ordering now goes
  // through.
  state.orderingOpened();
  state.applyOrdering(QStringLiteral("change"), QStringLiteral("lowest"));
  settle();
  EXPECT_EQ(script.calls.back()["measure"], "change");
  EXPECT_EQ(state.measure(), "change");
}

TEST_F(Directory, RowsOpenTheirCustomer) {
  script.answer = [](const Json& p) {
    Json r = pageOf(p, 2);
    // A text is not the boolean true, so this row must count as one that cannot be opened; its
    // reason is still shown.
    r["rows"][1]["openable"] = "yes";
    r["rows"][1]["opening_reason"] = "This party has no ledger.";
    return r;
  };
  state.setServices(pushed.services());
  state.open({{QStringLiteral("reportId"), QStringLiteral("B7")}, {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)},
              {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20240630")},
              {QStringLiteral("call"), QVariant::fromValue(route)}});
  settle();
  ASSERT_EQ(state.rowList().rowCount(), 2);
  EXPECT_EQ(state.rowList().at(1).openingReason, "This party has no ledger.");
  state.openRow(1);
  QTest::qWait(20);
  EXPECT_TRUE(pushed.pages.empty()) << "an unopenable row is inert";
  state.openRow(0);
  // The page is pushed from the event loop rather than inside openRow, so the test waits for it to
  // be recorded.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.pages.empty(); }, 2000));
  EXPECT_EQ(pushed.pages[0].first, ScreenIds::customerDues);
  // Question B7 leads to the customer's dues at the upcoming tab, whereas S1 below leads to the
  // analysis page.
  EXPECT_EQ(pushed.pages[0].second.value(QStringLiteral("tab")).toString(), "upcoming");
  // Another question opens the customer's analysis with the row's selections and metric.
  state.open({{QStringLiteral("reportId"), QStringLiteral("S1")}, {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)},
              {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20240630")},
              {QStringLiteral("call"), QVariant::fromValue(route)}});
  settle();
  state.openRow(0);
  // The recorder keeps the first page, so the second opening is the entry at index 1.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.pages.size() == 2; }, 2000));
  EXPECT_EQ(pushed.pages[1].first, ScreenIds::customerAnalysis);
  EXPECT_EQ(pushed.pages[1].second.value(QStringLiteral("reportId")).toString(), "S1");
  EXPECT_EQ(pushed.pages[1].second.value(QStringLiteral("displayMetricKey")).toString(), "net_sales");
  EXPECT_EQ(pushed.pages[1].second.value(QStringLiteral("selections")).toMap().value(QStringLiteral("ledger_guid")).toString(), "led-0");
}

// ---- the page drawn ---------------------------------------------------------------------------------------

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

TEST(CustomerSalesDirectoryPage, DrawnInEveryLook) {
  Scripted script;
  // Eight customers need two pages, so the first reply leaves a next offset and the "load more"
  // button appears, which the wait below relies on.
  script.answer = [](const Json& p) { return pageOf(p, 8, true); };
  const CallRoutePtr route = script.route();
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Brightness and font scale are shared by the whole process. They are set before the page
        // is loaded and put back after the loops, so later tests start from the light theme at
        // scale 1.0.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // The scale is written as 10 or 13 to keep a dot out of the picture's name, as in
        // customer_sales_390x844_13_dark.
        const QString name = QStringLiteral("customer_sales_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                                 .arg(scale == 1.0 ? 10 : 13).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/CustomerSalesQuestionScreen.qml")),
                               {{"reportId", "I3"}, {"wording", "Which customers bought the most?"}, {"companyGuid", kCo},
                                {"companyName", "Sahyadri Trading"}, {"fromYmd", "20240401"}, {"toYmd", "20240630"},
                                {"call", QVariant::fromValue(route)}},
                               size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        // The button needs a reply with a further page, so seeing it means the rows have arrived
        // and the picture will not show a loading state.
        ASSERT_TRUE(h.settleUntil([&] {
          QQuickItem* r = findIn(h.window()->contentItem(), QStringLiteral("customerSalesLoadMore"));
          return r && r->isVisible();
        })) << name.toStdString();
        h.settleLayout();
        h.savePng(name);
        // A second picture is taken at the foot of the list, which a single window's height may
        // not reach.
        if (QQuickItem* l = findIn(h.window()->contentItem(), QStringLiteral("customerSalesList"))) {
          scrollListToEnd(l);
          h.settleLayout();
          h.savePng(name + QStringLiteral("_end"));
        }
        expectReadableAndQuiet(h, name);
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// The search field sits in the list's header: the reload a keystroke starts empties the rows and fills them
// again without rebuilding the field, so typing goes on where it was.
TEST(CustomerSalesDirectoryPage, SearchFieldKeepsFocusThroughItsReload) {
  Scripted script;
  script.answer = [](const Json& p) { return pageOf(p, 8); };
  const CallRoutePtr route = script.route();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/CustomerSalesQuestionScreen.qml")),
                         {{"reportId", "S1"}, {"companyGuid", kCo}, {"fromYmd", "20240401"}, {"toYmd", "20240630"},
                          {"call", QVariant::fromValue(route)}},
                         QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<CustomerSalesQuestionScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  ASSERT_TRUE(h.settleUntil([&] { return state->rowList().rowCount() == 5; }));
  QQuickItem* field = findIn(h.window()->contentItem(), QStringLiteral("customerSalesSearch"));
  ASSERT_TRUE(field);
  h.window()->requestActivate();
  // Keys are sent to the window, which passes them to the item holding active focus, so the field
  // must have it before typing starts.
  QMetaObject::invokeMethod(field, "forceActiveFocus");
  ASSERT_TRUE(field->hasActiveFocus());
  for (const char c : {'C', 'u', 's'}) QTest::keyClick(h.window(), c);
  EXPECT_EQ(state->searchText(), "Cus");
  // Waits for the reload of the full text and not an earlier read. The emptiness test comes first
  // because back() on an empty vector is undefined.
  ASSERT_TRUE(h.settleUntil([&] { return !script.calls.empty() && script.calls.back()["search"] == "Cus" && !state->freshLoading(); }));
  h.settleLayout();
  // Compares the item itself, not just its name: a field built again would carry the same name but
  // be another object, without the focus or cursor.
  EXPECT_EQ(findIn(h.window()->contentItem(), QStringLiteral("customerSalesSearch")), field) << "the field was built again";
  EXPECT_TRUE(field->hasActiveFocus());
  // Typed after the reload. Getting "Cust" shows that the text was kept and the cursor still stood
  // at its end.
  QTest::keyClick(h.window(), 't');
  EXPECT_EQ(field->property("text").toString(), "Cust");
  EXPECT_EQ(state->searchText(), "Cust");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Read to the end, a long directory still opens at its heading, builds only the cards near sight, and
// reaches its last customer by scrolling.
TEST(CustomerSalesDirectoryPage, LongListBuildsOnlyRowsInSight) {
  Scripted script;
  script.answer = [](const Json& p) { return pageOf(p, 40); };
  const CallRoutePtr route = script.route();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/CustomerSalesQuestionScreen.qml")),
                         {{"reportId", "S1"}, {"wording", "Which customers bought the most?"}, {"companyGuid", kCo},
                          {"fromYmd", "20240401"}, {"toYmd", "20240630"}, {"call", QVariant::fromValue(route)}},
                         QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<CustomerSalesQuestionScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  ASSERT_TRUE(h.settleUntil([&] { return state->canLoadMore(); }));
  // Forty customers take the first read and seven more. Each page is waited for before the next is
  // asked. A failed page would also end the loop, which the row count below would catch.
  while (state->canLoadMore()) {
    state->load(true);
    ASSERT_TRUE(h.settleUntil([&] { return !state->loadingMore(); }));
  }
  h.settleLayout();
  ASSERT_EQ(state->rowList().rowCount(), 40);
  QQuickItem* content = h.window()->contentItem();
  QQuickItem* list = findIn(content, QStringLiteral("customerSalesList"));
  QQuickItem* heading = findIn(content, QStringLiteral("customerSalesHeading"));
  ASSERT_TRUE(list && heading);
  // The heading sits at the top of the list, not scrolled away as the reply's lines grew above the rows.
  const double headingTop = heading->mapToItem(list, QPointF(0, 0)).y();
  // Measured in the list's own coordinates, where 0 is its top edge. A heading scrolled out of
  // sight would have a negative top.
  EXPECT_GE(headingTop, 0);
  EXPECT_LT(headingTop, 60);
  int built = 0;
  // Counts the cards that exist as items, in sight or not. The limit of 15 leaves room for a few
  // kept ready just outside the window.
  for (int i = 0; i < 40; ++i) built += findIn(content, QStringLiteral("customerSalesRow-%1").arg(i)) ? 1 : 0;
  EXPECT_GT(built, 0);
  EXPECT_LT(built, 15) << "cards far below the window were built";
  // Scrolls to the very end. A list's origin can move as cards are built, so it is added in: with
  // an origin of -200, a content height of 6000 and a list height of 800, contentY becomes 5000.
  list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height());
  h.settleLayout();
  QQuickItem* last = findIn(content, QStringLiteral("customerSalesRow-39"));
  ASSERT_TRUE(last);
  const double lastTop = last->mapToItem(list, QPointF(0, 0)).y();
  EXPECT_GE(lastTop, 0);
  // The last card must lie wholly inside the list, bottom edge included, so nothing of it is cut
  // off at the end of the scroll.
  EXPECT_LT(lastTop + last->height(), list->height());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace customer_sales_directory_test
