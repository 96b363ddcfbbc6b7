// The sales dashboard's reads over a scripted call, and its pages offscreen opened as the program opens them.
#include "final/home/home_screen_ids.h"
#include "final/home/sales/final_sales_screen.h"
#include "final/home/sales/final_sales_screens.h"
#include "final/home/sales/sales_month_focus.h"
#include "final/home/sales/sales_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/loading/loading_message_panel.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/page_look.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <set>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sales_screen_test {

// The first visible item of the window named `name`, in the visual tree's order.
QQuickItem* visibleNamed(QmlHarness& h, const QString& name) {
  // Searches from the content item each time. Pages and rows are made and dropped as the tests
  // move on, so a found item should be looked up again after a change of page.
  return firstShownNamed(h.window()->contentItem(), name);
}


using testing_support::run;

// Echoes every request with a small whole reply of its page.
struct Faults {
  std::set<QString> failing;  // calls that fail
  // Milliseconds each call waits before it answers; at 0 the call goes on without suspending for
  // it.
  int delayMs = 0;
  // While held, calls wait until released (a picture of the page while it reads).
  bool held = false;
  // Its timeout is what held calls wait on. It is shared, so a waiting call keeps it alive by
  // itself.
  std::shared_ptr<QTimer> released = std::make_shared<QTimer>();
  // Lowers the flag first, so calls made from now on do not wait, then fires the timer on the next
  // pass of the event loop, which wakes the calls already waiting. Nothing moves until the test
  // runs the loop.
  void release() {
    held = false;
    released->start(0);
  }
  // Goes into the summary when set; an empty one leaves the field out of the reply altogether.
  std::string comparisonLabel;
  Json preparedLoading;  // when set, the contribution's and the dashboard's replies carry it
};
// The log and the faults sit behind shared pointers, so a route already handed to a page keeps
// writing to the same log and obeys faults changed later. A test can therefore clear a failure and
// let the page try again over the same route.
struct Script {
  std::shared_ptr<std::vector<std::pair<QString, Json>>> calls = std::make_shared<std::vector<std::pair<QString, Json>>>();
  std::shared_ptr<Faults> faults = std::make_shared<Faults>();
  CallRoutePtr route() const {
    auto c = calls;
    auto f = faults;
    return makeCallRoute([c, f](QString name, Json p) -> QCoro::Task<Json> {
      // Logged before waiting or failing, so held and failed calls count as sent.
      c->push_back({name, p});
      if (f->delayMs) co_await QCoro::sleepFor(std::chrono::milliseconds(f->delayMs));
      if (f->held) {
        // A copy in the coroutine's own frame, which keeps the timer alive for as long as this
        // call is suspended on it.
        const std::shared_ptr<QTimer> released = f->released;
        co_await qCoro(released.get(), &QTimer::timeout);
      }
      // Tested after the waits, so a call fails as a late reply would, and the faults that count
      // are those set when it resumes.
      if (f->failing.count(name)) throw FormatError(QStringLiteral("scripted failure"));
      // Echoes what was asked in the reply's own field names. Comparison dates that were not sent
      // come back as null.
      Json sel{{"company_guid", p["companyGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
               {"previous_from_date", p.value("compareFromDate", Json(nullptr))}, {"previous_to_date", p.value("compareToDate", Json(nullptr))}};
      // The one customer row in each contribution. Key and ledger guid are both L1, and its amount
      // is the whole net sales, hence the share of 100.
      Json row{{"key", "L1"}, {"kind", "customer"}, {"label", "Acme Traders"}, {"ledger_guid", "L1"}, {"amount", 1500}, {"share_pct", 100},
               {"bills", 2}, {"can_open", true}};
      Json section{{"id", "customer"}, {"title", "Customers"}, {"total", 1500}, {"matched_count", 1}, {"has_more", false}, {"rows", {row}}};
      Json contribution{{"query", p.value("query", "")}, {"sales_without_items_amount", 0}, {"residual_amount", 0},
                        {"tabs", Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"sections", {section}}}})}};
      // The figures agree with each other: 3000 gross less 1500 returned is 1500 net, and 1500
      // with 270 GST makes the invoice value of 1770. Of the two chart points, the first has its
      // period's dates and the second has none, so one month can be opened and the other cannot.
      Json summary{{"net_sales", 1500}, {"gross_sales", 3000}, {"returns", 1500}, {"gst", 270}, {"other_invoice_adjustments", 0},
                   {"invoice_value", 1770}, {"bills", 2}, {"previous_net_sales", nullptr}, {"change", nullptr}, {"change_pct", nullptr},
                   {"basis", "Sales before GST"}, {"chart_bucket", "month"},
                   {"chart", Json::array({Json{{"key", "202504"}, {"label", "Apr 2025"}, {"value", 1500}, {"period_from_date", "20250401"},
                                               {"period_to_date", "20250430"}}, Json{{"key", "202505"}, {"label", "May 2025"}, {"value", 500}}})}};
      if (!f->comparisonLabel.empty()) summary["comparison_label"] = f->comparisonLabel;
      if (name == FinalSalesDashboardApi::kContributionCall) {
        Json reply{{"page_id", "sales.dashboard.contribution"}, {"selection", sel}, {"contribution", contribution}};
        if (!f->preparedLoading.is_null()) reply["prepared_loading"] = f->preparedLoading;
        co_return reply;
      }
      // A geography request carries no comparison, so its echo drops those two fields and adds the
      // place path.
      if (name == FinalSalesDashboardApi::kGeographyCall) {
        sel.erase("previous_from_date");
        sel.erase("previous_to_date");
        sel["geo_path"] = p["geoPath"];
        co_return Json{{"page_id", "sales.geography"}, {"selection", sel}, {"path", p["geoPath"]}, {"state", "unavailable"}};
      }
      if (name == FinalSalesDashboardApi::kSummaryCall) co_return Json{{"page_id", "sales.dashboard.summary"}, {"selection", sel}, {"summary", summary}};
      // Carries both the summary and the contribution, so one reply can fill the whole page.
      if (name == FinalSalesDashboardApi::kDashboardCall) {
        Json reply{{"page_id", "sales.dashboard"}, {"selection", sel}, {"summary", summary}, {"contribution", contribution}};
        if (!f->preparedLoading.is_null()) reply["prepared_loading"] = f->preparedLoading;
        // The month sheet's read is the one that asks for the current period alone; month_focus is
        // added for it and left out of the dashboard's own reply.
        if (p.value("currentOnly", false)) {
          // The month shows the same customer, followed by a book adjustment of -20 in a further
          // section. That row cannot be opened, so the sheet has one row of each sort.
          Json month = section;
          Json adjustment{{"key", "adjustment"}, {"kind", "other"}, {"label", "Book adjustment"}, {"amount", -20}, {"share_pct", -20},
                          {"bills", 0}, {"can_open", false}};
          month["additional_sections"] = Json::array({Json{{"id", "other"}, {"total", -20}, {"matched_count", 1}, {"has_more", false},
                                                           {"rows", {adjustment}}}});
          reply["month_focus"] = {{"sections", Json::array({month})}};
        }
        co_return reply;
      }
      if (name == FinalSalesDashboardApi::kDrillCall)
        co_return Json{{"page_id", "sales.dashboard.drill"}, {"selection", sel}, {"kind", p["kind"]}, {"key", p["key"]}, {"amount", 1500},
                       {"basis", "Net sales"}, {"has_more", false},
                       {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"can_open", true}, {"customer", "Acme Traders"},
                                                  {"customer_kind", "customer"}, {"ledger_guid", "L1"}, {"voucher_type", "Sales"},
                                                  {"voucher_number", "7"}, {"date", "20250410"}, {"amount", 1500}}})}};
      if (name == FinalSalesDashboardApi::kVoucherCall)
        co_return Json{{"page_id", "sales.dashboard.voucher"}, {"selection", sel}, {"voucher_guid", p["voucherGuid"]}, {"title", "Sales 7"},
                       {"customer", "Acme Traders"}, {"date", "20250410"}, {"field_labels", {{"narration", "Narration"}}},
                       {"summary", {{"final_total", 1770}, {"show_before_tds_tcs", false}, {"lines", Json::array()}}},
                       {"ledger_lines", Json::array({Json{{"ledger", "Sales"}, {"amount", 1500}}})}, {"item_lines", Json::array()},
                       {"recorded_voucher", {{"narration", "Goods sold"}}}};
      // A call with no reply here fails with its own name in the message, so a new call made by a
      // page is easy to spot.
      throw FormatError(name + QStringLiteral(" is not scripted"));
    });
  }
  // The call names in the order sent, for comparing with an expected order.
  std::vector<QString> names() const {
    std::vector<QString> out;
    for (const auto& [n, p] : *calls) out.push_back(n);
    return out;
  }
};

// Runs the event loop while it waits, so timers and replies go on, and gives up with false after 5
// seconds.
bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

// The dashboard on top of the navigator, with its contribution read (its rows are made only when in view).
bool dashboardRead() {
  // False when there is no page or when the top page's state is of another type, so it can be
  // polled while pages change. The summary is asked for separately because it has a reply of its
  // own and may come later than the contribution.
  QObject* page = Navigator::instance().currentPage();
  auto* s = page ? qobject_cast<FinalSalesScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  return s && s->hasData() && !s->reading() && s->hasSummary();
}

// Walks one screen state through its life and clears the call log before each step, so that each
// check sees just the reads of that step.
TEST(SalesDashboardReads, WireOrderSearchAndLimit) {
  Script script;
  FinalSalesScreenState s;
  SalesServices services;
  std::vector<std::pair<QString, QVariantMap>> opened;
  services.open = [&](const QString& id, const QVariantMap& p) { opened.push_back({id, p}); };
  s.setServices(services);
  // The opener passes no sync revision: the company's last sync is asked for.
  services.lastSynced = [](const QString& guid) { return guid == u"C1" ? QStringLiteral("2026-01-01T10:00:00Z") : QString(); };
  // Handed over again with lastSynced added, before the opening sends its first reads.
  s.setServices(services);
  // Dates are given here as QDate, as the home does; other tests give text such as 20250401, and
  // open takes both.
  s.open(QVariantMap{{"companyGuid", "C1"}, {"companyName", "Acme"}, {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2025, 9, 30)},
                     {"call", QVariant::fromValue(script.route())}});
  // Four calls sent does not yet mean four replies, so the dashboard's summary is waited for as
  // well.
  ASSERT_TRUE(waitFor([&] { return script.calls->size() == 4 && s.dashboard() && s.dashboard()->contains("summary"); }));
  // The order is part of the check: the dashboard is asked for last, after the three smaller
  // reads.
  EXPECT_EQ(script.names(), (std::vector<QString>{FinalSalesDashboardApi::kContributionCall, FinalSalesDashboardApi::kGeographyCall,
                                                  FinalSalesDashboardApi::kSummaryCall, FinalSalesDashboardApi::kDashboardCall}));
  // From the home: no comparison shown, the dates a year back in all but the geography, the sync revision too.
  for (const auto& [n, p] : *script.calls) {
    EXPECT_EQ(p["syncRevision"], "2026-01-01T10:00:00Z");
    if (n == FinalSalesDashboardApi::kGeographyCall) {
      EXPECT_FALSE(p.contains("compareFromDate"));
      EXPECT_EQ(p["geoPath"], Json::array());
      EXPECT_EQ(p["limit"], 3);
      continue;
    }
    // The same dates a year back: 1 April 2025 gives 20240401 and 30 September 2025 gives
    // 20240930.
    EXPECT_EQ(p["compareFromDate"], "20240401") << n.toStdString();
    EXPECT_EQ(p["compareToDate"], "20240930") << n.toStdString();
  }
  ASSERT_TRUE(s.geography());
  EXPECT_EQ((*s.geography())["state"], "unavailable");
  // The comparison dates are sent all the same, so sending them and showing a comparison are two
  // separate things.
  EXPECT_FALSE(s.comparing());
  EXPECT_EQ(s.rowList().size(), 1u);
  // A keystroke: after 300 ms only the contribution and the dashboard, limit 3.
  script.calls->clear();
  s.setSearch(QStringLiteral("ac"));
  // The screen counts as reading from the keystroke on, before any call is sent.
  EXPECT_TRUE(s.reading());
  QTest::qWait(150);
  EXPECT_TRUE(script.calls->empty());
  // The summary and the geography do not depend on the search text, so they are not read again.
  ASSERT_TRUE(waitFor([&] { return script.calls->size() == 2 && !s.reading(); }));
  EXPECT_EQ(script.names(), (std::vector<QString>{FinalSalesDashboardApi::kContributionCall, FinalSalesDashboardApi::kDashboardCall}));
  EXPECT_EQ((*script.calls)[0].second["query"], "ac");
  EXPECT_EQ((*script.calls)[0].second["limit"], 3);
  // A row opens its drill with the screen's selection.
  ASSERT_TRUE(waitFor([&] { return !s.rowList().empty() && s.rowList()[0].canOpen; }));
  s.openRow(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::salesDrill);
  EXPECT_EQ(opened[0].second.value("kind").toString(), QStringLiteral("customer"));
  // Its name opens the customer's snapshot for the period, in the snapshot's own inputs.
  ASSERT_TRUE(s.rowList()[0].customerLink);
  s.openCustomer(0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].first, QStringLiteral("customerSnapshot"));
  EXPECT_EQ(opened[1].second.value("customerName").toString(), QStringLiteral("Acme Traders"));
  EXPECT_EQ(opened[1].second.value("ledgerGuid").toString(), QStringLiteral("L1"));
  EXPECT_EQ(opened[1].second.value("companyGuid").toString(), QStringLiteral("C1"));
  EXPECT_EQ(opened[1].second.value("fromDate").toString(), QStringLiteral("20250401"));
  EXPECT_EQ(opened[1].second.value("toDate").toString(), QStringLiteral("20250930"));
  opened.clear();
  // Compare on: the previous half-year, not the same dates a year back: everything read again.
  script.calls->clear();
  s.compareOn();
  EXPECT_TRUE(s.comparing());
  ASSERT_TRUE(waitFor([&] { return script.calls->size() >= 3; })) << script.calls->size();
  // The period runs from 1 April to 30 September 2025, 183 days. The 183 days that end on 31 March
  // 2025 begin on 30 September 2024, not on 1 October.
  EXPECT_EQ((*script.calls)[0].second["compareFromDate"], "20240930");
  EXPECT_EQ((*script.calls)[0].second["compareToDate"], "20250331");
  script.calls->clear();
  // Removing the comparison hides it but keeps its dates, so turning it on again asks for the same
  // selection and needs no read.
  s.removeComparison();
  s.compareOn();
  QTest::qWait(50);
  EXPECT_TRUE(script.calls->empty()) << "the previous period was the comparison: nothing read";
  EXPECT_EQ(s.relation(), QStringLiteral("before"));

  // A comparison that overlaps the period is not taken; last year against custom dates reads again.
  const auto period = [](const char* from, const char* to) { return QVariantMap{{"fromYmd", from}, {"toYmd", to}}; };
  // January to June 2025 shares April to June with the period, so the whole change is ignored.
  s.applyCompare({{"main", period("20250401", "20250930")}, {"relation", "custom"}, {"compare", period("20250101", "20250630")}});
  QTest::qWait(50);
  EXPECT_TRUE(script.calls->empty());
  s.applyCompare({{"main", period("20250401", "20250930")}, {"relation", "custom"}, {"compare", period("20230401", "20230930")}});
  ASSERT_TRUE(waitFor([&] { return script.calls->size() >= 3 && !s.reading(); }));
  EXPECT_EQ((*script.calls)[0].second["compareFromDate"], "20230401");
  EXPECT_EQ(s.relation(), QStringLiteral("custom"));
  // New dates: the comparison becomes the period before them, the geography is read for them.
  script.calls->clear();
  // The custom comparison is given up with the old dates. For January to March 2025 the new one
  // ends on 31 December 2024, the day before the period starts.
  s.applyDates(period("20250101", "20250331"));
  ASSERT_TRUE(waitFor([&] { return script.calls->size() >= 4 && !s.reading(); }));
  // Read from the first call of the fresh log, so the new dates are already in the first request.
  EXPECT_EQ((*script.calls)[0].second["fromDate"], "20250101");
  EXPECT_EQ((*script.calls)[0].second["compareToDate"], "20241231");
  EXPECT_EQ(s.mainSelection().fromYmd, QStringLiteral("20250101"));
}

// The dashboard's replies bring the messages the server prepared for the voucher drill; a drill it opens
// gets that set, bound to the session stamped before the reads. Without a set the drill gets none.
TEST(SalesDashboardReads, PreparedLoadingGoesToTheDrill) {
  // Each round has a script and a screen of its own, so the messages of the first cannot reach the
  // second.
  for (const bool prepared : {true, false}) {
    SCOPED_TRACE(prepared);
    Script script;
    if (prepared)
      script.faults->preparedLoading =
          Json{{"user_key", "asha"}, {"messages", Json::array({Json{{"category", "feature"}, {"id", "tip.search"},
                                                                    {"title", "Search vouchers"}, {"body", "Type a name."}}})}};
    FinalSalesScreenState s;
    SalesServices services;
    std::vector<std::pair<QString, QVariantMap>> opened;
    services.open = [&](const QString& id, const QVariantMap& p) { opened.push_back({id, p}); };
    s.setServices(services);
    // Taken before the screen opens, so that it can be compared with the session the messages are
    // bound to.
    const LoadingSessionStamp session = PreparedLoadingMessages::currentSession();
    s.open(QVariantMap{{"companyGuid", "C1"}, {"companyName", "Acme"}, {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2025, 9, 30)},
                       {"call", QVariant::fromValue(script.route())}});
    ASSERT_TRUE(waitFor([&] { return s.dashboard() && s.dashboard()->contains("summary") && !s.reading(); }));
    EXPECT_EQ(bool(s.preparedLoading()), prepared);
    if (prepared) {
      EXPECT_EQ(s.preparedLoading()->userKey(), "asha");
      EXPECT_EQ(s.preparedLoading()->session(), session);
    }
    s.openFigure(QStringLiteral("net_sales"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, ScreenIds::salesDrill);
    // A missing key gives an invalid QVariant, so this tells "not handed over" from "handed over
    // but empty".
    const QVariant handed = opened[0].second.value(QStringLiteral("loadingMessages"));
    EXPECT_EQ(handed.isValid(), prepared);
    // Handles are compared, so the drill gets the very set the screen holds and not one built
    // again from the reply.
    if (prepared) EXPECT_EQ(handed.value<PreparedLoadingHandle>(), s.preparedLoading());
  }
}

// Five screens share one set of services: a failed comparison and its notes, two ways of choosing
// comparison dates, a page opened on the ledgers, and a failed summary. The map from is the common
// start, copied and changed for each.
TEST(SalesDashboardReads, FailuresNotesAndTheMonth) {
  Script script;
  // The dashboard's call alone fails. The contribution and the summary still arrive, so the page
  // keeps its sales and reports just the comparison as unreadable.
  script.faults->failing = {FinalSalesDashboardApi::kDashboardCall};
  script.faults->comparisonLabel = "1 Apr 2024 to 20 Mar 2025";
  FinalSalesScreenState s;
  std::vector<QString> snacks;
  SalesServices services;
  services.open = [](const QString&, const QVariantMap&) {};
  services.snack = [&](const QString& t) { snacks.push_back(t); };
  s.setServices(services);
  const QVariantMap from{{"companyGuid", "C1"}, {"companyName", "Acme"}, {"fromDate", "20250401"}, {"toDate", "20260331"},
                         {"compare", true}, {"compareFromDate", "20240401"}, {"compareToDate", "20250331"},
                         {"call", QVariant::fromValue(script.route())}};
  s.open(from);
  ASSERT_TRUE(waitFor([&] { return !s.comparisonUnavailable().isEmpty(); }));
  const QString sentence = QStringLiteral("Comparison could not be read. Current Sales remain available.");
  EXPECT_EQ(s.comparisonUnavailable(), sentence);
  // The sentence also has to be among the lines shown, not just held in the state.
  EXPECT_TRUE(s.comparisonLines().contains(sentence)) << s.comparisonLines().join('|').toStdString();
  EXPECT_TRUE(s.comparing());
  // The books end before the comparison does: the note says which dates the figures use.
  EXPECT_EQ(s.comparisonNote(), QStringLiteral("Figures use 1 Apr 2024 to 20 Mar 2025 (books end earlier)."));
  // A name change alone keeps the data and reads nothing.
  const size_t calls = script.calls->size();
  QVariantMap renamed = from;
  renamed["companyName"] = "Acme Two";
  s.open(renamed);
  EXPECT_EQ(script.calls->size(), calls);
  EXPECT_EQ(s.companyName(), QStringLiteral("Acme Two"));
  EXPECT_TRUE(s.hasSummary());
  // A month without its dates says so; a month with them opens the sheet, and a second tap does nothing.
  s.removeComparison();
  // The second chart point has no period dates, so there is nothing to ask for and the user is
  // told so.
  s.openMonth(1);
  EXPECT_EQ(snacks, std::vector<QString>{QStringLiteral("Month details are unavailable. Refresh Sales and try again.")});
  s.openMonth(0);
  ASSERT_TRUE(s.month()->isOpen());
  EXPECT_EQ(s.month()->label(), QStringLiteral("Apr 2025"));
  // Taken after the sheet opened, so the month's own first read is already in the count.
  const size_t before = script.calls->size();
  s.openMonth(0);
  EXPECT_EQ(script.calls->size(), before);
  s.month()->close();

  // A comparison that overlaps the period is ignored: the same dates a year back.
  FinalSalesScreenState o;
  o.setServices(services);
  QVariantMap overlapping = from;
  // All of 2025 shares April to December with the period of April 2025 to March 2026.
  overlapping["compareFromDate"] = "20250101";
  overlapping["compareToDate"] = "20251231";
  o.open(overlapping);
  // open settles the selection before it returns, so it can be checked without waiting for a
  // reply.
  EXPECT_EQ(o.selection()["compareFromDate"], "20240401");
  EXPECT_EQ(o.selection()["compareToDate"], "20250331");
  QVariantMap custom = from;
  // The year 2023 lies clear of the period, so it is taken as given, though it is not the period a
  // year back.
  custom["compareFromDate"] = "20230101";
  custom["compareToDate"] = "20231231";
  o.open(custom);
  EXPECT_EQ(o.selection()["compareFromDate"], "20230101");

  // Opened on the sales ledgers: a reply without the ledger tab shows the failure card.
  Script ledgers;
  FinalSalesScreenState l;
  l.setServices(services);
  QVariantMap onLedgers = from;
  // The scripted replies hold a customers tab and no ledger tab, which is a failure for a page
  // opened on the ledgers.
  onLedgers["initialTab"] = "sales_ledgers";
  onLedgers["call"] = QVariant::fromValue(ledgers.route());
  l.open(onLedgers);
  ASSERT_TRUE(waitFor([&] { return l.contributionFailed(); }));
  EXPECT_FALSE(l.showAsk()) << "no ask button on the ledger-only page";
  EXPECT_TRUE(s.showAsk());
  // A failed summary shows its card.
  Script summaryFails;
  // The dashboard's reply carries a summary too, so it is made to fail along with the summary's
  // own call.
  summaryFails.faults->failing = {FinalSalesDashboardApi::kSummaryCall, FinalSalesDashboardApi::kDashboardCall};
  FinalSalesScreenState f;
  f.setServices(services);
  QVariantMap failing = from;
  failing["call"] = QVariant::fromValue(summaryFails.route());
  f.open(failing);
  ASSERT_TRUE(waitFor([&] { return f.summaryFailed(); }));
  EXPECT_FALSE(f.hasSummary());
}

// A customer's snapshot opens only for a scope that checks; otherwise the user is told why and nothing opens.
TEST(SalesDashboardReads, CustomerSnapshotScopes) {
  struct Case {
    const char* ledger;
    const char* from;
    const char* to;
    bool opens;
  };
  // One good scope and four bad ones: a ledger with a space in front, an empty ledger, 31 April,
  // which is no date, and a period that ends before it starts.
  for (const Case& c : {Case{"L1", "20250401", "20250430", true}, Case{" L1", "20250401", "20250430", false},
                        Case{"", "20250401", "20250430", false}, Case{"L1", "20250431", "20250501", false},
                        Case{"L1", "20250501", "20250401", false}}) {
    // New lists for each case, so the counts below belong to it alone.
    std::vector<QString> opened, snacks;
    SalesServices services;
    services.open = [&](const QString& id, const QVariantMap&) { opened.push_back(id); };
    services.snack = [&](const QString& t) { snacks.push_back(t); };
    services.openCustomer(QStringLiteral("Acme"), QStringLiteral("Acme Traders"), QStringLiteral("C1"), QString::fromLatin1(c.ledger),
                          QString::fromLatin1(c.from), QString::fromLatin1(c.to));
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.ledger << ' ' << c.from;
    // Exactly one of the two must happen: the snapshot opens or the user is told, not both and not
    // neither.
    EXPECT_EQ(snacks.size(), c.opens ? 0u : 1u) << c.ledger << ' ' << c.from;
    // EXPECT does not stop the test, so the list is checked for emptiness before its first entry
    // is read.
    if (!c.opens && !snacks.empty()) {
      EXPECT_EQ(snacks[0], QStringLiteral("Select a customer and a valid period."));
    }
  }
}

// Opened the way the home opens it, the drill and the recorded voucher pushed from it, every back key, and
// the pages saved in both themes at both sizes and text scales.
TEST(SalesDashboardReads, ScreensOpenFromTheNavigatorAndDraw) {
  // The navigator opens pages by id, so the ids have to be registered before the first page is
  // asked for.
  registerSalesScreens();
  Script script;
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  const auto find = [&](const QString& name) { return visibleNamed(h, name); };
  // Two themes, two sizes and two text scales make eight rounds. Each goes through the pencil
  // dashboard, the plain one, the drill and the voucher, then back with the keys.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        useLook(h, dark, scale, size, root);
        // Replaces the whole stack, so a round starts from one fresh page whatever the round
        // before left open.
        Navigator::instance().replaceAll(ScreenIds::salesDashboard,
                                         {{"companyGuid", "C1"}, {"companyName", "Acme Traders"}, {"fromDate", QDate(2025, 4, 1)},
                                          {"toDate", QDate(2026, 3, 31)}, {"call", QVariant::fromValue(script.route())}});
        ASSERT_TRUE(h.settleUntil(dashboardRead));
        h.settleLayout();
        // Makes one file name ending for each look, so no picture overwrites another; the light
        // phone look at scale 1.3 gives light-390x844-1.3.
        const QString tag = QStringLiteral("%1-%2x%3-%4").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()).arg(scale);
        h.savePng(QStringLiteral("sales-dashboard-") + tag);
        // The rows at the foot of the page: each line makes only the parts it shows, in the design in use.
        {
          QQuickItem* list = find(QStringLiteral("sales-dashboard-scroll"));
          ASSERT_TRUE(list);
          // The list makes a row when it comes into view, so the customer's row can be found just
          // after scrolling to the end. The call goes by name because the method belongs to the
          // QML list.
          QMetaObject::invokeMethod(list, "positionViewAtEnd");
          h.settleLayout();
          QQuickItem* row = find(QStringLiteral("sales-row-customer-L1"));
          ASSERT_TRUE(row) << "the pencil row of the first customer";
          EXPECT_GT(row->height(), 0);
          h.savePng(QStringLiteral("sales-dashboard-rows-") + tag);
          // Back to the top before the next step, which clicks the summary's information button
          // and needs it on screen.
          QMetaObject::invokeMethod(list, "positionViewAtBeginning");
          h.settleLayout();
        }
        // The summary's information sheet: its title and the summary's basis; Escape closes it.
        {
          QQuickItem* info = find(QStringLiteral("sales-summary-information"));
          ASSERT_TRUE(info);
          // The click goes through the window at the button's centre in scene coordinates, so it
          // also tests that nothing lies over the button.
          QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(info->width() / 2, info->height() / 2)).toPoint());
          ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-summary-information-title")) != nullptr; }));
          h.settleLayout();
          h.settle(300);  // the sheet opened, in animation time
          // The title is looked up again after the settling, and its text is read as a property of
          // the QML item.
          EXPECT_EQ(find(QStringLiteral("sales-summary-information-title"))->property("text").toString(), QStringLiteral("Sales Summary"));
          h.savePng(QStringLiteral("sales-information-") + tag);
          QTest::keyClick(h.window(), Qt::Key_Escape);
          ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-summary-information-title")) == nullptr; }));
          // Escape may close just the sheet: the dashboard has to be the current page still.
          EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesDashboard);
        }
        // The plain design of the same page, its break-up opened: seven lines, ranked rows with their bars.
        Navigator::instance().replaceAll(ScreenIds::salesDashboard,
                                         {{"companyGuid", "C1"}, {"companyName", "Acme Traders"}, {"fromDate", QDate(2025, 4, 1)},
                                          {"toDate", QDate(2026, 3, 31)}, {"pencil", false}, {"call", QVariant::fromValue(script.route())}});
        ASSERT_TRUE(h.settleUntil(dashboardRead));
        {
          QObject* page = Navigator::instance().currentPage();
          auto* plain = qobject_cast<FinalSalesScreenState*>(page->property("screenState").value<QObject*>());
          // Checks that the "pencil" input reached the state; without it the plain checks below
          // would look at the wrong design.
          ASSERT_TRUE(plain && !plain->pencil());
          // The break-up starts closed, so its lines do not exist until it is toggled.
          EXPECT_FALSE(find(QStringLiteral("sales-breakup-bills")));
          plain->toggleBreakup();
          ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-breakup-bills")) && find(QStringLiteral("sales-bar-customer-L1")); }));
          // The count of bills from the scripted summary, shown as a plain number and not as
          // money.
          EXPECT_EQ(find(QStringLiteral("sales-breakup-bills-amount"))->property("text").toString(), QStringLiteral("2"));
          EXPECT_TRUE(find(QStringLiteral("sales-summary-plain")));
          EXPECT_FALSE(find(QStringLiteral("sales-tile-bills"))) << "no pencil tiles in the plain design";
          // The plain card's tabs are a segmented control over the reply's tabs, the shown one chosen.
          EXPECT_TRUE(find(QStringLiteral("sales-contribution-plain")));
          EXPECT_FALSE(find(QStringLiteral("sales-contribution"))) << "one design's card is made";
          QQuickItem* tabs = find(QStringLiteral("sales-contribution-tabs"));
          ASSERT_TRUE(tabs);
          // Without this guard two empty lists would pass as equal tabs.
          ASSERT_FALSE(plain->tabIds().isEmpty());
          EXPECT_EQ(tabs->property("labels").toStringList(), plain->tabLabels());
          EXPECT_EQ(tabs->property("value").toString(), plain->tab());
          EXPECT_TRUE(find(QStringLiteral("segmentOption")));
        }
        h.settleLayout();
        h.savePng(QStringLiteral("sales-dashboard-plain-") + tag);
        // Opened on top of the dashboard, not in its place, because the back keys below have to
        // return through both pages. The dates in the selection are the dashboard's own.
        Navigator::instance().open(ScreenIds::salesDrill, {{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20260331"})"},
                                                           {"kind", "all"}, {"drillKey", "net_sales"}, {"companyName", "Acme Traders"},
                                                           {"call", QVariant::fromValue(script.route())}});
        ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-voucher-V1")) != nullptr; }));
        h.settleLayout();
        h.savePng(QStringLiteral("sales-drill-") + tag);
        Navigator::instance().open(ScreenIds::salesRecordedVoucher, {{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20260331"})"},
                                                                     {"voucherGuid", "V1"}, {"call", QVariant::fromValue(script.route())}});
        ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-voucher-header")) != nullptr; }));
        h.settleLayout();
        h.savePng(QStringLiteral("sales-voucher-") + tag);
        // Escape takes the voucher back to the drill, then Alt and Left take the drill back to the
        // dashboard, so both back keys are tried on a real stack.
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::salesDrill; }, 3000));
        QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::salesDashboard; }, 3000));
      }
  // Brightness and text scale belong to the whole program, so they are set back for the tests that
  // run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  // Checked once at the end, so a QML warning from any of the eight rounds fails the test.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The dashboard's other states, looked at: loading, comparing, both reads failed, and the month sheet.
TEST(SalesDashboardReads, StatesDrawInBothThemesSizesAndScales) {
  registerSalesScreens();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  const auto find = [&](const QString& name) { return visibleNamed(h, name); };
  // Asks the navigator each time for the top page's state, since a state kept from before an open
  // would belong to a page that has been replaced.
  const auto state = [] { return topPageState<FinalSalesScreenState>(); };
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        useLook(h, dark, scale, size, root);
        const QString tag = QStringLiteral("%1-%2x%3-%4").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()).arg(scale);
        // Puts another page below and waits for it before opening the dashboard, so the last back
        // key of the round has somewhere to go.
        const auto open = [&](const Script& script, bool compare) {
          // Over another page, as the home opens it, so the window's back keys are live.
          Navigator::instance().replaceAll(ScreenIds::purchaseDashboard, {});
          h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::purchaseDashboard; });
          Navigator::instance().open(ScreenIds::salesDashboard,
                                           {{"companyGuid", "C1"}, {"companyName", "Acme Traders"}, {"fromDate", QDate(2025, 4, 1)},
                                            {"toDate", QDate(2026, 3, 31)}, {"compare", compare},
                                            {"call", QVariant::fromValue(script.route())}});
        };
        Script slow;
        // Held before the page opens, so its very first reads wait and the loading look stays for
        // the picture.
        slow.faults->held = true;
        // A timer with a zero interval that repeated would fire on every pass of the event loop;
        // single shot wakes the held calls once.
        slow.faults->released->setSingleShot(true);
        open(slow, false);
        ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-summary-loading")) != nullptr; }));
        h.settleLayout();
        h.savePng(QStringLiteral("sales-dashboard-loading-") + tag);
        slow.faults->release();
        ASSERT_TRUE(h.settleUntil(dashboardRead)) << Navigator::instance().currentId().toStdString();

        Script failing;
        // The two cards fail by their own calls, so both failure cards can be seen on one page.
        failing.faults->failing = {FinalSalesDashboardApi::kSummaryCall, FinalSalesDashboardApi::kContributionCall};
        open(failing, false);
        ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-contribution-failure")) && find(QStringLiteral("sales-summary-failure")); }));
        h.settleLayout();
        h.savePng(QStringLiteral("sales-dashboard-failure-") + tag);
        // Try again reads everything again.
        failing.faults->failing.clear();
        state()->retry();
        ASSERT_TRUE(h.settleUntil(dashboardRead));

        Script comparing;
        open(comparing, true);
        // The comparison box alone may be there before the figures, so the page's reads are waited
        // for too.
        ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("final-compare-box")) && dashboardRead(); }));
        h.settleLayout();
        h.savePng(QStringLiteral("sales-dashboard-comparing-") + tag);
        FinalSalesScreenState* dash = state();
        // The comparison is taken off before the month opens, as the test of failures and the
        // month does too.
        dash->removeComparison();
        dash->openMonth(0);
        // The month is a page of its own over the dashboard, once faded in.
        ASSERT_TRUE(h.settleUntil([&] {
          // Full opacity is part of the wait, or the picture could catch the page half faded in;
          // the row shows that the month's own read has come.
          QQuickItem* route = find(QStringLiteral("finalSalesMonthRoute"));
          return route && route->opacity() == 1 && find(QStringLiteral("sales-month-row-customer-L1")) != nullptr;
        }));
        EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesMonth);
        h.settleLayout();
        h.savePng(QStringLiteral("sales-month-") + tag);
        // A row's drill opens above the month; back comes back to the month, still open.
        {
          const auto& rows = dash->month()->rowList();
          // The book adjustment cannot be opened, so the row is chosen by canOpen and its place in
          // the list is passed on.
          const auto it = std::find_if(rows.begin(), rows.end(), [](const SalesMonthRow& r) { return r.canOpen; });
          ASSERT_NE(it, rows.end());
          dash->month()->openRow(int(it - rows.begin()));
          ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::salesDrill; }));
          QTest::keyClick(h.window(), Qt::Key_Escape);
          ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::salesMonth; }));
          // The navigator naming the month is not enough: its content must be drawn again as well.
          ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-month-content")) != nullptr; }));
        }
        // Back closes the month (a page of its own), then the dashboard stays; the next back leaves it.
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(h.settleUntil([&] { return !find(QStringLiteral("sales-month-content")); }));
        EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesDashboard);
        // The state has to agree with the navigator. If it still counted as open, the next tap on
        // this month would do nothing, as a second tap on an open month is ignored.
        EXPECT_FALSE(dash->month()->isOpen());
        // The close button closes the route as well.
        dash->openMonth(0);
        ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::salesMonth; }));
        // Closes from the state's side this time, where the key above closed from the navigator's;
        // either way the page has to leave the stack.
        dash->month()->close();
        ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::salesDashboard; }));
        // Leaves the dashboard for the page put below it.
        QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::purchaseDashboard; }));
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace sales_screen_test

namespace sales_screen_test {

// While the drill reads, its loading panel stands for the selection's company and days and deals from the
// messages its opener handed over; the panel goes when the vouchers come.
TEST(SalesDashboardReads, TheDrillsLoadingPanelDealsFromTheOpenersMessages) {
  // Opens the drill by itself, without a dashboard, so the messages can come just from its inputs.
  registerSalesScreens();
  Script script;
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  const auto find = [&](const QString& name) { return visibleNamed(h, name); };
  // Built the way a reply brings them and stamped with the session now running.
  const PreparedLoadingHandle messages = PreparedLoadingMessages::fromJson(
      Json{{"user_key", "asha"},
           {"messages", Json::array({Json{{"category", "feature"}, {"id", "tip.search"}, {"title", "Search vouchers"}, {"body", "Type a name."}}})}},
      PreparedLoadingMessages::currentSession());
  ASSERT_TRUE(messages);
  // Set before the drill opens; otherwise its reply could come before the panel was ever seen.
  script.faults->held = true;
  Navigator::instance().replaceAll(ScreenIds::salesDrill, {{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20260331"})"},
                                                          {"kind", "all"}, {"drillKey", "net_sales"}, {"companyName", "Acme Traders"},
                                                          {"call", QVariant::fromValue(script.route())},
                                                          {"loadingMessages", QVariant::fromValue(messages)}});
  QQuickItem* panel = nullptr;
  // The found item is stored from inside the condition, so the panel used below is the one that
  // ended the wait.
  ASSERT_TRUE(h.settleUntil([&] { return (panel = find(QStringLiteral("sales-drill-loading"))) != nullptr; }));
  auto* panelState = panel->property("panelState").value<LoadingMessagePanelState*>();
  ASSERT_TRUE(panelState);
  // The same handle as the one passed in, so the panel deals from the opener's set.
  EXPECT_EQ(panelState->prepared().value<PreparedLoadingHandle>(), messages);
  // The drill got no company guid or dates as separate inputs; these three come out of its
  // selection text.
  EXPECT_EQ(panelState->companyGuid().toString(), "C1");
  EXPECT_EQ(panelState->fromDate().toString(), "20250401");
  EXPECT_EQ(panelState->toDate().toString(), "20260331");
  EXPECT_EQ(panelState->topic(), "sales");
  EXPECT_EQ(panelState->label(), QStringLiteral("Preparing supporting Sales vouchers…"));
  script.faults->release();
  ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("sales-voucher-V1")) != nullptr; }));
  // The search sees visible items, so this holds whether the panel was removed or hidden.
  EXPECT_FALSE(find(QStringLiteral("sales-drill-loading")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A month's bar, tapped, flies from the chart into the month panel's colour slot as the route opens and stays as
// its stripe; closing sends it back before the route leaves.
TEST(SalesDashboardReads, TheTappedBarFliesIntoTheMonthAndBack) {
  // Follows one bar through the whole flight: a real click opens the month, then the route's
  // progress is set by hand to look at chosen moments, and the close is left to run by itself.
  registerSalesScreens();
  Script script;
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  const auto find = [&](const QString& name) { return visibleNamed(h, name); };
  Navigator::instance().replaceAll(ScreenIds::salesDashboard,
                                   {{"companyGuid", "C1"}, {"companyName", "Acme Traders"}, {"fromDate", QDate(2025, 4, 1)},
                                    {"toDate", QDate(2026, 3, 31)}, {"call", QVariant::fromValue(script.route())}});
  ASSERT_TRUE(h.settleUntil(dashboardRead));
  h.settleLayout();
  auto* dash = qobject_cast<FinalSalesScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(dash);
  const std::vector<SalesMonthBar>& bars = dash->monthList();
  ASSERT_FALSE(bars.empty());
  // The bar needs a month with period dates; in the scripted chart the first point has them.
  ASSERT_TRUE(bars[0].canOpen);
  // The column's object name is the bar's key, which is how the state's list and the drawn chart
  // are tied together.
  QQuickItem* column = find(bars[0].key);
  ASSERT_TRUE(column);
  // value(0) gives null for a column without children, which the next check reports; indexing
  // would not.
  QQuickItem* bar = column->childItems().value(0);
  ASSERT_TRUE(bar);
  // Measured before the click, while the chart still stands as the user sees it.
  const QRectF barScene(bar->mapToScene(QPointF(0, 0)), bar->size());
  // Clicks one pixel above the bar's foot, halfway across, so the point lies on the bar however
  // short it is.
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 1)).toPoint());
  ASSERT_TRUE(h.settleUntil([&] { return find(QStringLiteral("finalSalesMonthRoute")) && find(QStringLiteral("sales-month-slot")); }));
  QQuickItem* route = find(QStringLiteral("finalSalesMonthRoute"));
  EXPECT_EQ(route->property("barRect").toRectF(), barScene) << "the route is given the tapped bar where it stands";
  // Progress runs from 0 at the chart to 1 at the slot, so the colours are checked after the
  // flight has ended.
  ASSERT_TRUE(h.settleUntil([&] { return route->property("progress").toDouble() >= 1; }));
  h.settleLayout();
  QQuickItem* slot = find(QStringLiteral("sales-month-slot"));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->property("color").value<QColor>(), QColor(0xFF15803D)) << "arrived, the bar is the stripe";
  // The flying bar is out of sight on arrival and the slot shows the colour in its place, so the
  // two are not drawn over each other.
  EXPECT_FALSE(find(QStringLiteral("sales-month-flying-bar")));

  // On its way: at the start it covers the chart's bar, half way it is half way to the slot.
  QQuickItem* flying = nullptr;
  // Goes through the route's children directly, because the usual search finds visible items and
  // the flying bar is hidden now.
  for (QQuickItem* c : route->childItems())
    if (c->objectName() == QStringLiteral("sales-month-flying-bar")) flying = c;
  ASSERT_TRUE(flying);
  // Both ends are put into the route's own coordinates, the ones the flying bar's x and y are
  // given in.
  const QRectF start(route->mapFromScene(barScene.topLeft()), barScene.size());
  const QRectF end(slot->mapToItem(route, QPointF(0, 0)), slot->size());
  const auto at = [&](double p) {
    // Sets the moment by hand and reads the geometry at once, so the check does not depend on the
    // clock.
    route->setProperty("progress", p);
    return QRectF(flying->x(), flying->y(), flying->width(), flying->height());
  };
  const QRectF first = at(0);
  EXPECT_TRUE(flying->isVisible());
  // Half a pixel of play allows for rounding while still holding the bar to its place.
  EXPECT_NEAR(first.x(), start.x(), 0.5);
  EXPECT_NEAR(first.y(), start.y(), 0.5);
  EXPECT_NEAR(first.height(), start.height(), 0.5);
  EXPECT_EQ(slot->property("color").value<QColor>().alpha(), 0) << "the slot is empty while the bar travels";
  const QRectF half = at(0.5);
  // Halfway means the mean of both ends: a bar going from x 100 to x 20 must stand at 60.
  EXPECT_NEAR(half.x(), (start.x() + end.x()) / 2, 0.5);
  EXPECT_NEAR(half.y(), (start.y() + end.y()) / 2, 0.5);
  EXPECT_NEAR(half.width(), (start.width() + end.width()) / 2, 0.5);
  // Put back to the arrived state, so the close below starts from where a user would start it.
  route->setProperty("progress", 1);

  // Closing: the bar travels back, then the route leaves and the dashboard is on top again.
  dash->month()->close();
  // The route must stay until the bar is home, so the test waits for it to go and then asks which
  // page is on top.
  ASSERT_TRUE(h.settleUntil([&] { return !find(QStringLiteral("finalSalesMonthRoute")); }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesDashboard);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace sales_screen_test
