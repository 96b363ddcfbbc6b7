// The findings hub over scripted replies: which findings the deck shows, the period text that follows the
// current finding, the report rows left under "Reports", and where each action and link goes.
#include "kits/base/page_action.h"
#include "core/async.h"
#include "final/customer_analysis/customer_analysis_hub.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/customer_analysis/recorded_analysis_services.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hub_test {

using analysis_replies::report;
using analysis_replies::selections;

// Collects what the page hands outwards, split by the way it left. A test can thus tell a report
// opened through the host from a page pushed by the hub, even when both carry the same id.
struct Opened {
  std::vector<std::pair<QString, Json>> reports;
  std::vector<Json> routines;
  std::vector<std::pair<QString, QVariantMap>> pages;  // pushed by the hub itself
};

// Takes the standard scripted reply and replaces just its deck, so the reports and routines it
// lists stay the same from test to test. The deck holds finding ids, and an id may name a report
// that the reply does not have.
Json hubReply(Json deck) {
  Json reply = analysis_replies::analysis();
  reply["deck"] = std::move(deck);
  return reply;
}

// Joins a page state to the recorder above. The callbacks and the signal handler capture this, so
// a Hub must stay where it was built. The recorder is declared before the page and therefore
// outlives it, which keeps the captured vectors valid while the page is torn down.
struct Hub {
  Opened opened;
  CustomerAnalysisPageState page;
  // Can be called again on the same Hub to stand for a new reply arriving, which is how the tests
  // check what is kept and what starts over. What was recorded earlier in opened is not cleared.
  void set(Json reply, bool withOpenReport = true) {
    CustomerAnalysisPageInputs in;
    in.reply = std::make_shared<const Json>(std::move(reply));
    in.companyName = QStringLiteral("Sahyadri Trading");
    in.openRoutine = [this](Json r) { opened.routines.push_back(r); };
    if (withOpenReport) in.openReport = [this](QString id, Json sel) { opened.reports.emplace_back(id, sel); };
    // A period read answers the preset it was asked, as the server does.
    struct PresetRead : CustomerAnalysisRead {
      // Answers with the report that was asked for, under a title that the first reply does not
      // use. A test can then recognise figures that came from this read by "Sales performance,
      // later" alone.
      QCoro::Task<Json> read(Json q) const override {
        Json r = report(json::toStd(json::textOf(q, "report_id")).c_str(), "Sales performance, later");
        Json sel = selections();
        // Starts from the standard selections and lets the question's own keys win. The report id
        // and the period request travel in the question but are not selections, so they are kept
        // out.
        for (auto& [k, v] : q.items())
          if (k != "report_id" && k != "period_request") sel[k] = v;
        // Must follow the copy above. Run before it, the question's old period keys could
        // overwrite the ones set here, and the answer would still describe the earlier period.
        analysis_replies::moveToYearAndPriorYear(sel);
        r["period_request"] = q["period_request"];
        r["selections"] = sel;
        co_return r;
      }
    };
    in.loadReport = std::make_shared<const PresetRead>();
    QObject::connect(page.hub(), &CustomerAnalysisHubState::reportPageRequested, page.hub(),
                     [this](const QString& id, const QVariantMap& reply, bool) { opened.pages.emplace_back(id, reply); });
    // Comes last, once every callback is filled in and the signal is connected, so nothing the
    // page sends out while taking its inputs can go unrecorded.
    page.setInputs(std::move(in));
  }
  CustomerAnalysisHubState& hub() { return *page.hub(); }
  // Reads the rows on show, not the whole list, so a key missing here may just be waiting behind
  // loadMore. The prefix of a key, "report-" or "routine-", tells how the row will open.
  QStringList rowKeys() {
    QStringList keys;
    for (const QVariant& r : hub().shownRows()) keys << r.toMap().value(QStringLiteral("key")).toString();
    return keys;
  }
  // Returns a copy of the row as it is now; ask again after a change. The index must be within the
  // deck, because at() does not tolerate one outside it.
  QVariantMap deckRow(int i) { return hub().deckRows().at(i).toMap(); }
};

using recorded_analysis::RecordedAnalysisServices;

// Goes from no finding to one on the same Hub, so it also shows that the empty text leaves once a
// finding arrives.
TEST(HubDeckCases, EmptyAndSingleDecks) {
  Hub h;
  h.set(hubReply(Json::array()));
  EXPECT_EQ(h.page.body(), CustomerAnalysisPageState::Body::Hub);
  EXPECT_EQ(h.hub().deckCount(), 0);
  EXPECT_EQ(h.hub().emptyText(), QStringLiteral("No distinct finding for this period. Your reports are below."));
  EXPECT_EQ(h.hub().positionText(), QString());
  EXPECT_EQ(h.hub().periodKind(), CustomerAnalysisHubState::Period::Button);
  // With no finding to follow, the period text falls back to the period of the reply as a whole,
  // and the control is still a button.
  EXPECT_EQ(h.hub().periodText(), QStringLiteral("FY 2024–25"));
  EXPECT_FALSE(h.rowKeys().isEmpty()) << "the reports section still appears";
  // A message sent with the reply takes the place of the built-in sentence checked above.
  Json withMessage = hubReply(Json::array());
  withMessage["empty_message"] = "Nothing stands out.";
  h.set(withMessage);
  EXPECT_EQ(h.hub().emptyText(), QStringLiteral("Nothing stands out."));

  h.set(hubReply(Json::array({"S3"})));
  EXPECT_EQ(h.hub().deckCount(), 1);
  EXPECT_EQ(h.hub().positionText(), QString()) << "one finding: no position";
  EXPECT_EQ(h.hub().emptyText(), QString());
  EXPECT_FALSE(h.deckRow(0).value(QStringLiteral("actionShown")).toBool()) << "S3 has no action";
}

// Follows one finding whose action leads to a different report, and checks that every report
// already reachable from the deck, its links or the context rows is left out of the report rows.
TEST(HubDeckCases, S1LeadsToI6) {
  Hub h;
  Json reply = hubReply(Json::array({"S1", "S5"}));
  // The standard reply has no I6 report, and S1 leads there only when there is one. The second
  // half of this test leaves it out to show the other case.
  reply["reports"].push_back(report("I6", "What drove the change"));
  // Each list mixes good and unusable ids. Of S1's three, I6 is already its action and X9 has no
  // report, which leaves S9. Of the two context ids, Z1 has no report, which leaves S7.
  reply["attention"] = {{"related", {{"S1", Json::array({"I6", "S9", "X9"})}}}, {"context", Json::array({"S7", "Z1"})}};
  h.set(reply);
  const QVariantMap s1 = h.deckRow(0);
  // The row keeps its place as S1, while the effective id names the report that its action will
  // open.
  EXPECT_EQ(s1.value(QStringLiteral("effectiveId")).toString(), QStringLiteral("I6"));
  EXPECT_EQ(s1.value(QStringLiteral("actionLabel")).toString(), QStringLiteral("What drove the change?"));
  // No I6 link (it is the action) and no link to a report the reply lacks.
  QStringList related;
  for (const QVariant& r : s1.value(QStringLiteral("related")).toList()) related << r.toMap().value(QStringLiteral("key")).toString();
  EXPECT_EQ(related, QStringList{QStringLiteral("related-S1-S9")});
  // One row is left of the two ids, the one for S7.
  EXPECT_EQ(h.hub().contextRows().size(), 1);
  // I6, S9 (related) and S7 (context) are shown already; S5 is on the deck.
  EXPECT_EQ(h.rowKeys(), (QStringList{QStringLiteral("report-S3"), QStringLiteral("report-I1"), QStringLiteral("routine-customer.ageing")}));
  EXPECT_EQ(h.hub().positionText(), QStringLiteral("1 / 2"));
  // The argument is a position in the deck, not the finding in view: the second action is run
  // below while the position still reads "1 / 2".
  h.hub().deckAction(0);
  // An assertion that ends the test here keeps the next line from reading an element that does not
  // exist.
  ASSERT_EQ(h.opened.reports.size(), 1u);
  EXPECT_EQ(h.opened.reports[0].first, QStringLiteral("I6"));
  // S5's action opens the share view as a page the hub pushes.
  h.hub().deckAction(1);
  // The list of reports still holds the single I6 entry, so S5 went by the hub's own signal and
  // not through the host.
  ASSERT_EQ(h.opened.pages.size(), 1u);
  EXPECT_EQ(h.opened.pages[0].first, QStringLiteral("S5"));
  EXPECT_EQ(h.deckRow(1).value(QStringLiteral("actionLabel")).toString(), QStringLiteral("See both sides"));

  // Without an I6 report, S1 opens itself.
  Hub plain;
  plain.set(hubReply(Json::array({"S1"})));
  EXPECT_EQ(plain.deckRow(0).value(QStringLiteral("actionLabel")).toString(), QStringLiteral("Open full report"));
  plain.hub().deckAction(0);
  ASSERT_EQ(plain.opened.reports.size(), 1u);
  EXPECT_EQ(plain.opened.reports[0].first, QStringLiteral("S1"));
}

// Puts two routine findings and a plain report on one deck, then turns through them, because the
// header, period text and position are taken from the finding in view.
TEST(HubDeckCases, RoutineFindingsAndRows) {
  Hub h;
  Json reply = hubReply(Json::array({"stock.customer_traded_margin", "customer.ageing", "S6"}));
  Json margin{{"id", "stock.customer_traded_margin"}, {"title", "Traded margin"}, {"selections", selections()}};
  // The as_on date is what makes the period text of this finding read "As on" instead of naming a
  // range.
  Json ageing{{"id", "customer.ageing"}, {"title", "Ageing"}, {"as_on", "20250331"}, {"selections", selections()}};
  reply["reports"].push_back(margin);
  reply["reports"].push_back(ageing);
  reply["reports"].push_back(report("S6", "Credit notes"));
  // Replaces the routine list with four cases. The traded margin stays listed though it is on the
  // deck, ageing is dropped because it is on the deck, and the summary and dues are dropped
  // although they are not.
  reply["routine_reports"] = Json::array({{{"id", "stock.customer_traded_margin"}, {"label", "Customer margin"}},
                                          {{"id", "customer.summary"}, {"label", "Sales and receipts"}},
                                          {{"id", "customer.dues"}, {"label", "Dues"}},
                                          {{"id", "customer.ageing"}, {"label", "Ageing"}}});
  h.set(reply);
  // Brings in the rows held back at first. Without it, the checks for missing keys below could
  // pass just because a row had not been loaded yet.
  h.hub().loadMore();
  const QStringList keys = h.rowKeys();
  EXPECT_TRUE(keys.contains(QStringLiteral("routine-stock.customer_traded_margin"))) << "listed even on the deck";
  EXPECT_FALSE(keys.contains(QStringLiteral("routine-customer.summary")));
  EXPECT_FALSE(keys.contains(QStringLiteral("routine-customer.dues")));
  EXPECT_FALSE(keys.contains(QStringLiteral("routine-customer.ageing"))) << "on the deck";
  EXPECT_FALSE(keys.contains(QStringLiteral("report-stock.customer_traded_margin"))) << "a routine finding is no report row";
  EXPECT_EQ(h.deckRow(0).value(QStringLiteral("actionLabel")).toString(), QStringLiteral("See item-wise margin"));
  h.hub().deckAction(0);
  ASSERT_EQ(h.opened.routines.size(), 1u);
  EXPECT_EQ(h.opened.routines[0]["id"], "stock.customer_traded_margin");
  // A routine finding's action goes to the routine callback alone, never to the report callback as
  // well.
  EXPECT_TRUE(h.opened.reports.empty());
  // Turning to the ageing finding: "As on" its date.
  h.hub().setDeckPage(1);
  // Compares the opening words and the year but not the whole date, so the test does not depend on
  // how the day and month are written.
  EXPECT_EQ(h.hub().periodText().left(6), QStringLiteral("As on "));
  EXPECT_TRUE(h.hub().periodText().contains(QStringLiteral("2025")));
  EXPECT_EQ(h.hub().positionText(), QStringLiteral("2 / 3"));
  // While the period control is shown, the header gives no company name. S6 below has no control,
  // and the name appears there instead.
  EXPECT_EQ(h.hub().header().companyName, QString());
  // Turning to S6: no period control, the company under the customer, no action.
  h.hub().setDeckPage(2);
  EXPECT_EQ(h.hub().periodKind(), CustomerAnalysisHubState::Period::None);
  EXPECT_EQ(h.hub().header().companyName, QStringLiteral("Sahyadri Trading"));
  EXPECT_FALSE(h.deckRow(2).value(QStringLiteral("actionShown")).toBool());
  // Its card carries the deck's heading and position itself.
  EXPECT_FALSE(h.hub().headingShown());
  EXPECT_EQ(h.deckRow(2).value(QStringLiteral("position")).toString(), QStringLiteral("3 / 3"));
  // The deck has positions 0 to 2, so a request for 9 ends on 2 instead of being ignored or
  // wrapping round.
  h.hub().setDeckPage(9);
  EXPECT_EQ(h.hub().deckPage(), 2) << "held to the deck";
}

// S2 is on the deck without a report in the reply. The rest of the page has to keep working around
// that one unreadable card.
TEST(HubDeckCases, LoadMoreMissingReportAndHeights) {
  Hub h;
  Json reply = hubReply(Json::array({"S5", "S2"}));
  reply["reports"].push_back(report("S8", "Contribution"));
  reply["reports"].push_back(report("I2", "Item rates"));
  // Added to the ageing routine already in the reply, this makes the two routines in the row count
  // below. The two reports pushed above bring the report rows to seven.
  reply["routine_reports"].push_back({{"id", "customer.vouchers"}, {"label", "Vouchers"}});
  h.set(reply);
  // S1 S7 S3 S9 I1 S8 I2 + 2 routines = 9 rows; 5 shown.
  EXPECT_EQ(h.hub().shownRows().size(), 5);
  EXPECT_TRUE(h.hub().moreRows());
  // A single call shows the remaining four rows, after which there is nothing more to offer.
  h.hub().loadMore();
  EXPECT_EQ(h.hub().shownRows().size(), 9);
  EXPECT_FALSE(h.hub().moreRows());
  // S2 has no report: its page alone cannot be read, and its action does nothing.
  EXPECT_FALSE(h.deckRow(1).value(QStringLiteral("readable")).toBool());
  EXPECT_FALSE(h.deckRow(1).value(QStringLiteral("actionShown")).toBool());
  h.hub().deckAction(1);
  EXPECT_TRUE(h.opened.reports.empty() && h.opened.pages.empty());
  // No card has been measured yet, so this is the starting height.
  EXPECT_DOUBLE_EQ(h.hub().deckHeight(), 520);
  // The measured height is below the starting one on purpose: 430 must replace 520, which shows
  // that 520 is not a minimum.
  h.hub().setCardHeight(QStringLiteral("S5"), 430);
  EXPECT_DOUBLE_EQ(h.hub().deckHeight(), 430);
  // A new reply starts over.
  h.set(reply);
  EXPECT_DOUBLE_EQ(h.hub().deckHeight(), 520);
  // The same reply set again folds the nine rows back to five, so the expanded list does not
  // survive a new reply even when its content is equal.
  EXPECT_EQ(h.hub().shownRows().size(), 5);
  // A routine row opens as a routine; a report row through the host.
  h.hub().openRow(QStringLiteral("routine-customer.ageing"));
  h.hub().openRow(QStringLiteral("report-S3"));
  ASSERT_EQ(h.opened.routines.size(), 1u);
  ASSERT_EQ(h.opened.reports.size(), 1u);
  EXPECT_EQ(h.opened.reports[0].first, QStringLiteral("S3"));
}

// Once a report has been moved to another period, its link must carry the moved figures along. The
// host knows the reply it was opened with, so this link has to take the hub's own route.
TEST(HubDeckCases, AReportMovedToAnotherPeriodIsPushedWithItsFigures) {
  Hub h;
  h.set(hubReply(Json::array({"S1"})));
  // Asks for the year 2024 against 2023. The scripted read sends this request back unchanged
  // beside the moved selections.
  const Json request{{"grain", "year"}, {"current_key", "fy-2024"}, {"comparison_key", "fy-2023"}};
  // Taken as a copy before the change, so the report passed to changeSalesPeriod is the one from
  // the first reply.
  const std::optional<Json> s1 = h.page.reportsById().at(QStringLiteral("S1"));
  ASSERT_TRUE(s1);
  testing_support::run(h.page.changeSalesPeriod(*s1, request));
  ASSERT_TRUE(h.page.storedReply(QStringLiteral("S1")).has_value()) << "the period read was stored";
  h.hub().openLink(QStringLiteral("S1"));
  EXPECT_TRUE(h.opened.reports.empty()) << "not through the host: it would read the old period";
  ASSERT_EQ(h.opened.pages.size(), 1u);
  // Looks through all reports of the pushed page, as the moved one may stand at any place. The
  // title comes from the scripted read alone, so finding it shows that the page has the new
  // figures.
  bool later = false;
  for (const QVariant& r : h.opened.pages[0].second.value(QStringLiteral("reports")).toList())
    later = later || r.toMap().value(QStringLiteral("title")).toString() == QStringLiteral("Sales performance, later");
  EXPECT_TRUE(later);
}

// Checks the label function by itself first, then the two actions that neither open a report nor
// follow the plain routine path.
TEST(HubDeckCases, LabelsAndRankings) {
  // Both ids are equal in every row, so this covers findings that open themselves. I6 opened from
  // its own card reads "See what drove Sales", while S1 leading to I6 reads "What drove the
  // change?" in the test above. S9 shows the label used when no special one applies.
  const struct {
    const char* d;
    const char* e;
    const char* label;
  } cases[] = {{"I6", "I6", "See what drove Sales"},
               {"customer.rankings", "customer.rankings", "View all customer rankings"},
               {"customer.payment_speed", "customer.payment_speed", "See payment history"},
               {"customer.concentration_position", "customer.concentration_position", "View both shares"},
               {"customer.overdue_movement", "customer.overdue_movement", "View overdue position"},
               {"customer.recent_sales_orders", "customer.recent_sales_orders", "View order & item evidence"},
               {"customer.ageing", "customer.ageing", "View ageing bands"},
               {"S9", "S9", "Open full report"}};
  for (const auto& c : cases)
    EXPECT_EQ(customer_hub::deckActionLabel(QString::fromLatin1(c.d), QString::fromLatin1(c.e)), QString::fromUtf8(c.label)) << c.d;
  Hub h;
  Json reply = hubReply(Json::array({"customer.rankings", "customer.payment_speed"}));
  reply["reports"].push_back({{"id", "customer.rankings"}, {"title", "Rankings"}});
  reply["reports"].push_back({{"id", "customer.payment_speed"}, {"title", "Payment speed"}});
  h.set(reply);
  QVariantMap ranked;
  // Rankings leave through a signal of their own, which the Hub above does not record, so the test
  // listens for it here.
  QObject::connect(h.page.hub(), &CustomerAnalysisHubState::rankingsRequested, h.page.hub(),
                   [&](const QVariantMap& r, const QString&) { ranked = r; });
  h.hub().deckAction(0);
  EXPECT_EQ(ranked.value(QStringLiteral("id")).toString(), QStringLiteral("customer.rankings"));
  h.hub().deckAction(1);
  ASSERT_EQ(h.opened.routines.size(), 1u);
  // The payment routine is handed over with an extra flag that the reply did not contain.
  EXPECT_EQ(h.opened.routines[0]["velmora_payment"], true);
  // The payment report pushed above has no selections, so the routine gets those of the whole
  // reply.
  EXPECT_EQ(h.opened.routines[0]["selections"], h.page.inputs().reply->at("selections"));
}

// The host opens a routine only in the reply's scope, each on its screen.
TEST(HubDeckCases, HostRoutinesAndTheirScope) {
  // The services write through a pointer to this vector, so it is declared before the host and
  // outlives it.
  std::vector<std::pair<QString, QVariantMap>> opened;
  CallRoutePtr route = makeCallRoute([](QString, Json q) -> QCoro::Task<Json> { co_return analysis_replies::analysis(q); });
  CustomerAnalysisScreenState host;
  host.setServices(std::make_shared<RecordedAnalysisServices>(&opened));
  const Json sel = selections();
  // Refused although the id is known and the selections are complete: without a reply there is no
  // scope to compare them with.
  EXPECT_FALSE(host.openRoutine(Json{{"id", "customer.ageing"}, {"selections", sel}})) << "no reply yet";
  host.open(QStringLiteral("Sahyadri Trading"), std::nullopt,
            Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}}, route);
  // Lets the read started by open run on, since every routine below depends on its reply having
  // arrived.
  QCoreApplication::processEvents();
  ASSERT_TRUE(host.reply());
  // Each pair is spelled out because a screen name cannot be worked out from its id: ageing opens
  // receivablesAgeing, the recent orders open customerSalesOrders, and B4 opens
  // customerPaymentStatus.
  const struct {
    const char* id;
    const char* screen;
  } routes[] = {{"stock.customer_traded_margin", "customerTradedMargin"},
                {"customer.buying_payment_trend", "customerBuyingPaymentTrend"},
                {"customer.payment_speed", "customerPaymentSpeed"},
                {"customer.payment_timing", "customerPaymentTiming"},
                {"customer.overdue_movement", "customerOverdueMovement"},
                {"customer.concentration_position", "customerConcentrationPosition"},
                {"customer.recent_sales_orders", "customerSalesOrders"},
                {"customer.ageing", "receivablesAgeing"},
                {"customer.dues", "customerDues"},
                {"customer.summary", "customerSummary"},
                {"customer.vouchers", "customerVouchers"},
                {"B4", "customerPaymentStatus"}};
  for (const auto& r : routes) {
    // Emptied for every route, so the count of one below belongs to this id alone.
    opened.clear();
    // The same band is sent with every id, which also shows that a key outside the selections does
    // not lead to a refusal.
    EXPECT_TRUE(host.openRoutine(Json{{"id", r.id}, {"selections", sel}, {"band", "31_60"}})) << r.id;
    ASSERT_EQ(opened.size(), 1u) << r.id;
    EXPECT_EQ(opened[0].first, QString::fromLatin1(r.screen));
    EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("led-1"));
  }
  opened.clear();
  Json other = sel;
  other["ledger_guid"] = "led-2";
  Json numeric = sel;
  // Has the same digits as the accepted date, but as a number. A JSON number does not equal a JSON
  // string, so the scope is not matched.
  numeric["from_date"] = 20240401;
  Json shorter = sel;
  shorter.erase("to_date");
  EXPECT_FALSE(host.openRoutine(Json{{"id", "customer.ageing"}, {"selections", other}}));
  EXPECT_FALSE(host.openRoutine(Json{{"id", "customer.ageing"}, {"selections", numeric}}));
  EXPECT_FALSE(host.openRoutine(Json{{"id", "customer.ageing"}, {"selections", shorter}}));
  // The scope is right here and the id alone is unknown, so this refusal comes from the routing.
  EXPECT_FALSE(host.openRoutine(Json{{"id", "customer.unknown"}, {"selections", sel}}));
  // The selections match the reply, but the second argument names another ledger, and that is
  // enough to refuse.
  EXPECT_FALSE(host.openRoutine(Json{{"id", "customer.ageing"}, {"selections", sel}}, Json{{"company_guid", "co-1"}, {"ledger_guid", "led-9"}}));
  EXPECT_TRUE(opened.empty());
}

// The metric tiles' doors: overdue opens the built chase list focused on the customer, whose action opens
// the overdue history; the other tiles open their own screens.
TEST(HubDeckCases, MetricTilesOpenTheChaseListAndTheHistories) {
  std::vector<std::pair<QString, QVariantMap>> opened;
  CallRoutePtr route = makeCallRoute([](QString, Json q) -> QCoro::Task<Json> { co_return analysis_replies::analysis(q); });
  CustomerAnalysisScreenState host;
  host.setServices(std::make_shared<RecordedAnalysisServices>(&opened));
  host.open(QStringLiteral("Sahyadri Trading"), std::nullopt,
            Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}}, route);
  QCoreApplication::processEvents();
  ASSERT_TRUE(host.reply());
  // Overdue differs from the other tiles: it leads to the chase list first, with the history one
  // step further on.
  host.openMetric(QStringLiteral("overdue"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, QStringLiteral("chaseList"));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("led-1"));
  EXPECT_TRUE(opened[0].second.value(QStringLiteral("fromCustomer")).toBool());
  const PageAction history = opened[0].second.value(QStringLiteral("onOverdueHistory")).value<PageAction>();
  // A QVariant that does not hold a PageAction yields a default one, so the action is checked
  // before it is run.
  ASSERT_TRUE(history.run);
  history.run();
  // The chase list entry is still first in the vector; running its action adds the history as the
  // second.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].first, QStringLiteral("customerMetricHistory"));
  EXPECT_EQ(opened[1].second.value(QStringLiteral("metric")).toString(), QStringLiteral("overdue"));
  opened.clear();
  // Closing shares its history screen with overdue, while sales goes to the summary.
  host.openMetric(QStringLiteral("closing"));
  host.openMetric(QStringLiteral("sales"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, QStringLiteral("customerMetricHistory"));
  EXPECT_EQ(opened[1].first, QStringLiteral("customerSummary"));
}

}  // namespace hub_test
