// The month sheet and the drill: the sheet's read of the month alone, its paging by one row limit, its share bars and headings,
// and a reply that comes after the sheet closed.
#include "final/home/sales/final_sales_drill.h"
#include "final/home/sales/sales_month_focus.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "tests/support/test_support.h"

#include <QTest>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sales_month_test {

// The key doubles as label and ledger guid, so a test that must tell them apart overwrites those
// fields. The share is taken as Json so that it can be null as well as a number.
Json row(const char* kind, const char* key, Json share) {
  return Json{{"kind", kind}, {"key", key}, {"label", key}, {"amount", 100}, {"share_pct", std::move(share)}, {"bills", 1}, {"can_open", true},
              {"ledger_guid", key}};
}
// next_limit is written just when more rows wait, and equals the matched count: 24 matched with
// more to come means the next read asks for 24.
Json section(const char* id, Json rows, int matched, bool more) {
  Json s{{"id", id}, {"total", 100}, {"matched_count", matched}, {"has_more", more}, {"rows", std::move(rows)}};
  if (more) s["next_limit"] = matched;
  return s;
}

// The dashboard's reply for April 2025 whose month sheet holds `sections`.
Json monthReply(const Json& sections) {
  // The three comparison fields are null, as nothing is compared in a read of one month alone.
  Json summary{{"net_sales", 100}, {"gross_sales", 100}, {"returns", 0}, {"gst", 0}, {"other_invoice_adjustments", 0},
               {"invoice_value", 100}, {"bills", 1}, {"previous_net_sales", nullptr}, {"change", nullptr}, {"change_pct", nullptr},
               {"chart", Json::array()}};
  // The echoed selection is fixed, whatever was asked, so a test using this reply has to open the
  // sheet for company C1 and 1 to 30 April 2025.
  return Json{{"page_id", "sales.dashboard"},
              {"selection", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250430"}}},
              {"summary", summary},
              {"contribution", {{"query", ""}, {"sales_without_items_amount", 0}, {"residual_amount", 0}, {"tabs", Json::array()}}},
              {"month_focus", {{"sections", sections}}}};
}

TEST(SalesMonthSheetCases, SharesHeadingsAndAdjustment) {
  // The scale reaches 100 even when the largest share is 50, so a share of 25 fills a quarter of
  // the track, not half.
  const SalesShareBar quarter = sales_month::shareBar(25, {25, 50});
  EXPECT_DOUBLE_EQ(quarter.zero, 0);
  EXPECT_DOUBLE_EQ(quarter.width, 0.25);
  const std::vector<double> shares{60, 30, -20};
  // A negative share stretches the scale below zero. Here it runs from -20 to 100, a span of 120,
  // so zero stands at 20/120 = 1/6, and the bar for -20 starts at the left edge and is 1/6 wide.
  const SalesShareBar negative = sales_month::shareBar(-20, shares);
  EXPECT_DOUBLE_EQ(negative.zero, 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(negative.from, 0);
  EXPECT_DOUBLE_EQ(negative.width, 1.0 / 6.0);

  // Two rows of 24 matched, one of them without a share, to which a further section for other
  // sales is added below.
  Json customer = section("customer", Json::array({row("customer", "A", 60), row("customer", "B", nullptr)}), 24, true);
  customer["additional_sections"] =
      Json::array({section("other", Json::array({row("other", "adjustment", 5)}), 1, false)});
  const Json reply{{"month_focus", {{"sections", Json::array({customer, section("item", Json::array(), 0, false)})}}}};
  // The rows of the section and of its additional section come back as one flat list: A, B, then
  // the adjustment. A heading sits on the first line of its section, and the "View all" text on
  // the last line of the customers.
  auto lines = sales_month::lines(reply, QStringLiteral("customer"), 3, false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].heading, QStringLiteral("Top 3"));
  EXPECT_EQ(lines[0].share, QStringLiteral("60.00% of sales"));
  // A null share is told apart from a share of 0: it has its own words and draws no bar.
  EXPECT_EQ(lines[1].share, QStringLiteral("Share unavailable"));
  EXPECT_FALSE(lines[1].hasShare);
  EXPECT_EQ(lines[1].more, QStringLiteral("View all 24 customers"));
  EXPECT_EQ(lines[2].heading, QStringLiteral("Other sales"));
  // The same reply read with a limit of 24 drops "Top 3" for the plain heading; the other
  // section's heading does not depend on the limit.
  lines = sales_month::lines(reply, QStringLiteral("customer"), 24, false);
  EXPECT_EQ(lines[0].heading, QStringLiteral("Customers"));
  EXPECT_EQ(lines[2].heading, QStringLiteral("Other sales"));
  EXPECT_TRUE(sales_month::adjustment(reply));
  // An empty section still yields one line to carry its note, while a section that is absent
  // yields no line at all.
  EXPECT_EQ(sales_month::lines(reply, QStringLiteral("item"), 3, false)[0].note, QStringLiteral("No entries in this period."));
  EXPECT_TRUE(sales_month::lines(reply, QStringLiteral("place"), 3, false).empty()) << "no section of that id: no body";

  // Only a share below zero takes the expense colour: a share of exactly 0 is drawn as sales.
  const Json signs{{"month_focus", {{"sections", Json::array({section("customer",
      Json::array({row("customer", "up", 12.5), row("customer", "nil", 0), row("customer", "tiny", -0.01), row("customer", "down", -3)}),
      4, false)})}}}};
  // The limit of 3 shapes the heading but does not cut the list: all four rows given come back.
  const std::vector<SalesMonthRow> shown = sales_month::lines(signs, QStringLiteral("customer"), 3, false);
  ASSERT_EQ(shown.size(), 4u);
  // The pair of 0 and -0.01 pins the edge: the sign is taken from the share itself, not from its
  // text rounded for display.
  const std::pair<const char*, bool> red[] = {{"up", false}, {"nil", false}, {"tiny", true}, {"down", true}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].label, QString::fromLatin1(red[i].first));
    EXPECT_TRUE(shown[i].hasShare);
    EXPECT_EQ(shown[i].negative, red[i].second) << red[i].first;
  }
}

// Four reads in a row: the opening, "view all", the return to three, which fails, and a retry
// whose reply arrives after the close. The same sheet is used throughout, so each step rests on
// the state the one before left behind.
TEST(SalesMonthSheetCases, ReadsTheMonthAlonePagesAndDropsLateReplies) {
  // The route's lambda holds shared pointers, so the test can change the next reply and the delay
  // after the route is built, and both outlive a reply that is still waiting.
  auto sent = std::make_shared<std::vector<Json>>();
  auto sections = std::make_shared<Json>(Json::array({section("customer", Json::array({row("customer", "A", 100)}), 24, true)}));
  auto hold = std::make_shared<bool>(false);
  const CallRoutePtr route = makeCallRoute([sent, sections, hold](QString, Json p) -> QCoro::Task<Json> {
    // Logged before any wait, so the count shows requests sent, not replies received.
    sent->push_back(p);
    if (*hold) co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    co_return monthReply(*sections);
  });
  SalesMonthFocusState sheet;
  std::vector<QString> opened;
  SalesServices services;
  services.open = [&](const QString& id, const QVariantMap&) { opened.push_back(id); };
  sheet.setServices(services);
  const Json month{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20250430"}};
  sheet.openMonth(month, QStringLiteral("Apr 2025"), QStringLiteral("Acme"), route);
  // The wait runs the event loop, on which replies that are not ready at once are delivered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.hasSummary(); }, 3000));
  EXPECT_EQ((*sent)[0]["currentOnly"], true);
  EXPECT_EQ((*sent)[0]["limit"], 3);
  // Takes the next limit from the customers' section, 24, instead of adding a step to the 3 asked
  // before.
  sheet.viewAll(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent->size() == 2 && !sheet.reading(); }, 3000));
  EXPECT_EQ((*sent)[1]["limit"], 24);
  EXPECT_TRUE(sheet.showTop());
  sheet.openRow(0);
  EXPECT_EQ(opened.size(), 1u);
  // Empty sections fail the read.
  *sections = Json::array();
  // The third read; its reply has an empty list of sections, which the sheet treats as a failure
  // and not as a month without sales.
  sheet.showTopThree();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.failed(); }, 3000));
  sheet.openFigure(QStringLiteral("net_sales"));
  EXPECT_EQ(opened.size(), 1u) << "no drill after a failed read";
  // A reply after close changes nothing.
  *sections = Json::array({section("customer", Json::array({row("customer", "A", 100)}), 1, false)});
  *hold = true;
  // The fourth read is sent at once but its reply is held for 100 ms, so the close below comes
  // first. The 250 ms wait then outlasts the reply.
  sheet.retry();
  sheet.close();
  QTest::qWait(250);
  // The failed read left the earlier rows in place. The late reply has one matched customer and
  // nothing more, so the text naming 24 shows that it was not taken.
  ASSERT_FALSE(sheet.rowList().empty());
  EXPECT_EQ(sheet.rowList()[0].more, QStringLiteral("View all 24 customers")) << "the reply after close was dropped";
  EXPECT_EQ(sent->size(), 4u);
  EXPECT_FALSE(sheet.isOpen());
}

// A customer line opens the snapshot of its ledger, which the reply gives apart from the line's key.
TEST(SalesMonthSheetCases, ACustomerLineOpensItsLedgerNotItsKey) {
  // Key, label and ledger guid all differ here, so a mix-up between them shows in what is opened.
  Json line = row("customer", "rank-7", 40);
  line["label"] = "Mehta & Sons";
  line["ledger_guid"] = "5f0c1d2e-0000-4000-8000-00000000abcd";
  auto sections = std::make_shared<Json>(Json::array({section("customer", Json::array({line}), 1, false)}));
  const CallRoutePtr route = makeCallRoute([sections](QString, Json) -> QCoro::Task<Json> {
    co_return monthReply(*sections);
  });
  SalesMonthFocusState sheet;
  std::vector<QVariantMap> props;
  SalesServices services;
  services.open = [&](const QString&, const QVariantMap& p) { props.push_back(p); };
  sheet.setServices(services);
  sheet.openMonth(Json{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20250430"}}, QStringLiteral("Apr 2025"),
                  QStringLiteral("Acme"), route);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.hasSummary() && !sheet.reading(); }, 3000));
  ASSERT_TRUE(sheet.rowList().at(0).customerLink);
  sheet.openCustomer(0);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].value("ledgerGuid").toString(), QStringLiteral("5f0c1d2e-0000-4000-8000-00000000abcd"));
  EXPECT_EQ(props[0].value("customerName").toString(), QStringLiteral("Mehta & Sons"));
}

}  // namespace sales_month_test

namespace sales_drill_test {

// The drill's reads: a search of three quick letters is one read at 10; more rows by next_limit; a place's
// selection reads through the place drill.
TEST(SalesDrillAndVoucherCases, SearchPagingAndThePlaceDrill) {
  // Keeps each call's name beside its inputs, since the last part of the test tells two calls
  // apart by name.
  auto sent = std::make_shared<std::vector<std::pair<QString, Json>>>();
  const CallRoutePtr route = makeCallRoute([sent](QString name, Json p) -> QCoro::Task<Json> {
    sent->push_back({name, p});
    Json sel{{"company_guid", p["companyGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}};
    // The place is echoed just when it was asked for, so the reply's selection matches the request
    // in both kinds of drill.
    if (p.contains("geoPath")) sel["geo_path"] = p["geoPath"];
    // Each reply says there is more and names 20 as the next limit, whatever limit was asked. The
    // card has no customer fields, which the name link check below relies on.
    co_return Json{{"page_id", "sales.dashboard.drill"}, {"selection", sel}, {"kind", p["kind"]}, {"key", p["key"]},
                   {"has_more", true}, {"next_limit", 20},
                   {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"can_open", true}, {"amount", 1}}})}};
  });
  FinalSalesDrillState drill;
  std::vector<QString> opened;
  std::vector<QVariantMap> props;
  SalesServices drillServices;
  drillServices.open = [&](const QString& id, const QVariantMap& p) { opened.push_back(id), props.push_back(p); };
  drill.setServices(drillServices);
  // The selection travels as JSON text and the route wrapped in a QVariant, because a screen's
  // inputs are a QVariantMap.
  drill.open({{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20250430"})"}, {"kind", "customer"},
              {"drillKey", "L1"}, {"call", QVariant::fromValue(route)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return drill.hasReply() && !drill.reading(); }, 3000));
  ASSERT_EQ(sent->size(), 1u);
  EXPECT_EQ((*sent)[0].first, FinalSalesDashboardApi::kDrillCall);
  drill.loadMore();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent->size() == 2 && !drill.reading(); }, 3000));
  EXPECT_EQ((*sent)[1].second["limit"], 20);
  // The three changes come with no event loop run between them, so no read can start until the
  // last one is set.
  for (const char* typed : {"a", "ab", "abc"}) drill.setSearch(QString::fromLatin1(typed));
  QTest::qWait(150);
  EXPECT_EQ(sent->size(), 2u) << "nothing read while typing";
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent->size() == 3 && !drill.reading(); }, 3000));
  // Waits on after the read has come, so that a second, late one for "a" or "ab" would be counted.
  QTest::qWait(400);
  EXPECT_EQ(sent->size(), 3u) << "one read for the three letters";
  EXPECT_EQ((*sent)[2].second["query"], "abc");
  // A new search starts again at 10 and does not keep the 20 reached by loading more.
  EXPECT_EQ((*sent)[2].second["limit"], 10);
  drill.openCard(0);
  EXPECT_EQ(opened.size(), 1u);
  // A card without a customer of kind "customer" has no name link.
  drill.openCustomer(0);
  EXPECT_EQ(opened.size(), 1u);

  // The same drill reply with a card that names a customer of kind "customer" and its ledger,
  // which is what gives it a name link.
  const CallRoutePtr customers = makeCallRoute([](QString, Json p) -> QCoro::Task<Json> {
    Json sel{{"company_guid", p["companyGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}};
    co_return Json{{"page_id", "sales.dashboard.drill"}, {"selection", sel}, {"kind", p["kind"]}, {"key", p["key"]}, {"has_more", false},
                   {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"can_open", true}, {"amount", 1}, {"customer", "Acme Traders"},
                                              {"customer_kind", "customer"}, {"ledger_guid", "L1"}}})}};
  });
  // Shares the services of the first drill, so its opening is added to the same lists as entry 1,
  // after the card opened above.
  FinalSalesDrillState named;
  named.setServices(drillServices);
  named.open({{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20250430"})"}, {"kind", "all"},
              {"drillKey", "net_sales"}, {"companyName", "Acme"}, {"call", QVariant::fromValue(customers)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return named.hasReply() && !named.reading(); }, 3000));
  ASSERT_TRUE(named.cardList()[0].customerLink);
  named.openCustomer(0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], QStringLiteral("customerSnapshot"));
  EXPECT_EQ(props[1].value("customerName").toString(), QStringLiteral("Acme Traders"));
  EXPECT_EQ(props[1].value("ledgerGuid").toString(), QStringLiteral("L1"));
  // The snapshot gets the dates of the drill's selection; the card carries none.
  EXPECT_EQ(props[1].value("fromDate").toString(), QStringLiteral("20250401"));
  EXPECT_EQ(props[1].value("toDate").toString(), QStringLiteral("20250430"));
  EXPECT_EQ(props[1].value("companyName").toString(), QStringLiteral("Acme"));

  FinalSalesDrillState place;
  // The geoPath inside the selection is what sends the same kind and key through the place drill.
  place.open({{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20250430","geoPath":["IN"]})"},
              {"kind", "customer"}, {"drillKey", "L1"}, {"call", QVariant::fromValue(route)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return place.hasReply(); }, 3000));
  EXPECT_EQ(sent->back().first, FinalSalesDashboardApi::kGeographyDrillCall);
}

}  // namespace sales_drill_test
