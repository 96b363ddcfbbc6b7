// The sales repository: what it asks, the replies it refuses, the records it makes, and its preload keys.
#include "kits/report/onb_sales_repository.h"

#include "core/errors.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <cmath>
#include <nlohmann/json.hpp>

namespace onb_sales_repository_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// A custom range is compared with the same dates one year earlier, so this period carries 20230401
// to 20230630 as its comparison. The expected request and the echoed selection both rest on that.
const OnbPeriod kPeriod = OnbPeriod::custom(QDate(2024, 4, 1), QDate(2024, 6, 30));

// Repeats the asked selection under the reply's own field names, which differ from the request's:
// compareFromDate goes out and previous_from_date comes back. The reader refuses a reply whose
// echo differs from what was asked.
Json selectionEcho(const OnbPeriod& p, const char* company = "C1") {
  return Json{{"company_guid", company},
              {"from_date", p.from.toStdString()},
              {"to_date", p.to.toStdString()},
              {"previous_from_date", p.compareFrom.toStdString()},
              {"previous_to_date", p.compareTo.toStdString()}};
}

// A whole dashboard answer for kPeriod; tests spoil one part of it.
Json dashboard() {
  // Some values are loose on purpose, to show how the reader treats them: a projected figure and
  // an amount given as text, 10.7 elapsed days, 2.9 bills, a null label, and a May value that is
  // no number.
  Json reply = Json::parse(R"({
    "page_id": "sales.dashboard",
    "summary": {"net_sales": 1000, "gross_sales": 1180, "gst": 180, "invoice_value": 1180, "bills": 3,
                "chart": [{"key": "2024-04", "label": "Apr", "value": 400, "partial": true, "projected": "450",
                           "elapsed_days": 10.7, "total_days": 30},
                          {"key": "2024-05", "label": "May", "value": "n/a"},
                          {"key": "2024-06", "label": "Jun", "value": 600}],
                "compare_chart": [{"key": "a", "label": "Apr", "previous_label": "Apr 23", "value": 1,
                                   "previous_value": 2},
                                  {"key": "b", "label": "May", "value": 3, "previous_value": 4}],
                "chart_comparison_available": true},
    "contribution": {
      "tabs": [{"id": "customers", "sections": [{"id": "customer", "rows": [
                  {"label": "Asha", "amount": 700, "share_pct": 70, "ledger_guid": "L1", "comparison_available": true,
                   "previous_amount": 500, "change": 200, "change_pct": 40, "bills": 2.9},
                  {"label": null, "amount": "300"}]}]},
               {"id": "items_ledgers", "sections": [{"id": "item", "total": 900, "rows": [
                  {"label": "Bolt", "amount": 900}]}]}],
      "ledger_tab": {"sections": [{"id": "sales_ledger", "rows": [{"label": "Sales 18%", "amount": 1000}]}]},
      "sales_without_items_amount": 100, "residual_amount": "5"}
  })");
  // Added after parsing so that its dates come from kPeriod and cannot drift from the period the
  // tests ask for.
  reply["selection"] = selectionEcho(kPeriod);
  return reply;
}

// Answers calls through a function the test supplies and records them in order. Answer must be set
// before the first call, since calling an empty std::function throws. The route points back at
// this object, so it must outlive the repository built on it.
struct Cloud {
  std::vector<std::pair<QString, Json>> calls;
  std::function<Json(const QString&, const Json&)> answer;
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      co_return answer(name, params);
    });
    // One route serves both places, so calls holds every request whichever of the two the
    // repository uses.
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

// Reads a reply without any call, against the selection that kPeriod would have asked for. Tests
// that spoil a reply go through here to reach the reader's checks alone.
OnbSalesSnapshot read(const Json& reply, bool compare = false) {
  return onbReadSalesSnapshot(reply, onbSalesSelection(u"C1"_s, kPeriod), kPeriod, compare);
}

// Gives the message of a FormatError as a value that can be compared. Other exceptions pass
// through and fail the test.
QString failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  // Stands for "nothing was refused". It matches no expected sentence, so a reply that is wrongly
  // accepted shows up as a plain mismatch.
  return u"(read)"_s;
}

TEST(SalesSnapshotRead, LoadAsksWithTheSelectionInItsOrderAndReadsEveryPart) {
  Cloud cloud;
  cloud.answer = [](const QString&, const Json&) { return dashboard(); };
  const OnbSalesRepository repo(cloud.db());
  const OnbSalesSnapshot s = run(repo.load(u"C1"_s, true, kPeriod));
  ASSERT_EQ(cloud.calls.size(), 1u);
  EXPECT_EQ(cloud.calls[0].first, u"getFinalSalesDashboard"_s);
  // Compared as text, so the order of the fields counts as well as their values. The dates go as
  // eight digits with no separators, and the query is sent even when empty.
  EXPECT_EQ(cloud.calls[0].second.dump(),
            R"({"companyGuid":"C1","fromDate":"20240401","toDate":"20240630","compareFromDate":"20230401",)"
            R"("compareToDate":"20230630","query":"","limit":100000})");
  EXPECT_EQ(s.netSales, 1000);
  EXPECT_EQ(s.bills, 3);
  // Three points were sent and May is dropped, so June moves up to index 1.
  ASSERT_EQ(s.points.size(), 2u) << "a point whose value is no number is left out";
  EXPECT_EQ(s.points[0].key, u"2024-04"_s);
  EXPECT_TRUE(s.points[0].partial);
  // The projected figure came as the text "450" and is still read as a number, while 10.7 elapsed
  // days are cut to 10, not rounded to 11.
  EXPECT_EQ(s.points[0].projected, 450);
  EXPECT_EQ(s.points[0].elapsedDays, 10);
  EXPECT_EQ(s.points[1].label, u"Jun"_s);
  ASSERT_EQ(s.comparePreviousPoints.size(), 2u);
  EXPECT_EQ(s.comparePreviousPoints[0].label, u"Apr 23"_s);
  EXPECT_EQ(s.comparePreviousPoints[1].label, u"May"_s) << "without a previous label the label stands";
  // The earlier series takes previous_value, so May gives 4 here and not its current value of 3.
  EXPECT_EQ(s.comparePreviousPoints[1].value, 4);
  EXPECT_FALSE(s.comparePreviousPoints[0].projected);
  EXPECT_EQ(s.compareCurrentPoints.size(), 2u);
  ASSERT_EQ(s.rankedCustomers.size(), 2u);
  // A null label becomes empty text and the row stays in the ranking, with its amount read from
  // the text "300".
  EXPECT_EQ(s.rankedCustomers[1].label, u""_s);
  EXPECT_EQ(s.rankedCustomers[1].amount, 300);
  EXPECT_TRUE(s.itemRankingAvailable);
  ASSERT_EQ(s.rankedItems.size(), 1u);
  ASSERT_EQ(s.rankedLedgers.size(), 1u) << "the ledger tab is searched after the tabs";
  EXPECT_EQ(s.salesWithoutItemsAmount, 100);
  EXPECT_EQ(s.effectiveFromYmd, kPeriod.from);
  // The reply names no effective start, so the period's own first day stands.
  EXPECT_FALSE(s.effectiveFromLater);

  const OnbSalesSnapshot plain = read(dashboard());
  EXPECT_TRUE(plain.compareCurrentPoints.empty() && plain.comparePreviousPoints.empty())
      << "without compare both series are empty";
}

TEST(SalesSnapshotRead, RepliesThatBreakARuleAreRefusedWithTheirSentence) {
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* sentence;
  };
  // Each entry breaks one rule in an otherwise good reply. The money figures and the bill count
  // follow different rules: net sales may come as numeric text, as a later test shows, but bills
  // as the text "3" is refused. Text that reads as infinity is treated as missing. A bad row
  // refuses the whole answer, unlike a bad chart point, which is left out.
  const std::vector<Case> cases = {
      {"another page", [](Json& r) { r["page_id"] = "sales.dashboard.contribution"; }, "Sales answer does not match its selection"},
      {"another company", [](Json& r) { r["selection"]["company_guid"] = "C2"; }, "Sales answer does not match its selection"},
      {"other comparison dates", [](Json& r) { r["selection"]["previous_to_date"] = "20230629"; }, "Sales answer does not match its selection"},
      {"no selection", [](Json& r) { r.erase("selection"); }, "Sales answer does not match its selection"},
      {"net sales missing", [](Json& r) { r["summary"].erase("net_sales"); }, "Sales answer is missing net sales"},
      {"gross sales not a number", [](Json& r) { r["summary"]["gross_sales"] = "abc"; }, "Sales answer is missing gross sales"},
      {"GST not finite", [](Json& r) { r["summary"]["gst"] = "inf"; }, "Sales answer is missing GST"},
      {"invoice value null", [](Json& r) { r["summary"]["invoice_value"] = nullptr; }, "Sales answer is missing invoice value"},
      {"bills as text", [](Json& r) { r["summary"]["bills"] = "3"; }, "Sales answer is missing bills"},
      {"a row that is not a map", [](Json& r) { r["contribution"]["tabs"][0]["sections"][0]["rows"].push_back(7); },
       "Sales answer is missing a row amount"},
      {"a ledger row without an amount", [](Json& r) { r["contribution"]["ledger_tab"]["sections"][0]["rows"][0].erase("amount"); },
       "Sales answer is missing a row amount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh reply for each case, so one fault never carries over into the next.
    Json reply = dashboard();
    c.spoil(reply);
    EXPECT_EQ(failure([&] { read(reply); }), QString::fromUtf8(c.sentence));
  }
  Json badReason = dashboard();
  // A reason must be text. Just the kind of error is checked here, not its sentence.
  badReason["summary"]["comparison_reason"] = 5;
  EXPECT_THROW(read(badReason), FormatError);
}

TEST(SalesSnapshotRead, LooseFiguresAndSections) {
  Json r = dashboard();
  r["summary"]["net_sales"] = "1200.50";
  r["summary"]["bills"] = 3.7;
  // The period starts on 20240401 and the answer says its figures start on 20240415, so the
  // snapshot must flag the later start.
  r["summary"]["effective_from_ymd"] = "20240415";
  r["summary"]["return_bills"] = "2";
  const OnbSalesSnapshot s = read(r);
  EXPECT_EQ(s.netSales, 1200.50);
  EXPECT_EQ(s.bills, 3);
  EXPECT_TRUE(s.effectiveFromLater);
  EXPECT_EQ(s.returnBills, 0) << "a return count given as text counts none";

  // No items_ledgers tab: no item ranking, even with an item section in another tab.
  Json noItems = dashboard();
  // The section inside is still called "item". Renaming its tab alone is enough to lose the
  // ranking, so items are looked up through the tab's id first.
  noItems["contribution"]["tabs"][1]["id"] = "items";
  const OnbSalesSnapshot n = read(noItems);
  EXPECT_FALSE(n.itemRankingAvailable);
  EXPECT_TRUE(n.rankedItems.empty());
  EXPECT_TRUE(onbReadSalesContribution(noItems["contribution"], u"x"_s).items.empty());

  // A section both in a tab and in the ledger tab is taken from the tab.
  Json twice = dashboard();
  // The reply now holds two sections named sales_ledger. The one labelled "Tab" must win, because
  // the tabs are searched before the ledger tab.
  twice["contribution"]["tabs"][0]["sections"].push_back(Json::parse(R"({"id": "sales_ledger", "rows": [{"label": "Tab", "amount": 1}]})"));
  EXPECT_EQ(read(twice).rankedLedgers.at(0).label, u"Tab"_s);
}

TEST(SalesContributionRead, PendingComparisonFallsBackToTheContributionCall) {
  Cloud cloud;
  cloud.answer = [](const QString& name, const Json&) {
    Json r = dashboard();
    if (name == u"getFinalSalesDashboard"_s) {
      // A pending comparison sends the repository to its second call. That reply needs its own
      // page id to be accepted, and the changed label proves which of the two answers was used.
      r["summary"]["comparison_pending"] = true;
    } else {
      r["page_id"] = "sales.dashboard.contribution";
      r["contribution"]["tabs"][0]["sections"][0]["rows"][0]["label"] = "From the contribution call";
    }
    return r;
  };
  const OnbSalesRepository repo(cloud.db());
  const OnbSalesContribution c = run(repo.loadContribution(kPeriod));
  ASSERT_EQ(cloud.calls.size(), 2u);
  EXPECT_EQ(cloud.calls[1].first, u"getFinalSalesContribution"_s);
  // The second call repeats the first one's parameters, so both answers cover the same selection.
  EXPECT_EQ(cloud.calls[1].second, cloud.calls[0].second);
  // Neither reply carries a reason, so these are the words the repository supplies after a pending
  // comparison. An answer that was not pending gets a different sentence, checked in the next
  // test.
  EXPECT_EQ(c.comparisonReason, u"Last year could not be read."_s);
  ASSERT_EQ(c.customers.size(), 2u);
  EXPECT_EQ(c.customers[0].label, u"From the contribution call"_s);
  EXPECT_EQ(c.customers[0].ledgerGuid, u"L1"_s);
  EXPECT_EQ(c.customers[0].previousAmount, 500);
  // 2.9 bills are cut to 2.
  EXPECT_EQ(c.customers[0].bills, 2);
  EXPECT_EQ(c.customers[0].changePct, 40);
  EXPECT_TRUE(std::isnan(c.customers[1].sharePct)) << "no share is not a share of 0";
  EXPECT_EQ(c.customers[1].amount, 300);
  // The second row sends no change, so the value stays unset and cannot be mistaken for a change
  // of 0 percent.
  EXPECT_FALSE(c.customers[1].changePct);
  EXPECT_TRUE(c.comparisonAvailable);
  // Taken from the item section's own total of 900. The residual below it arrives as the text "5"
  // and is read as a number.
  EXPECT_EQ(c.itemLinesTotal, 900);
  EXPECT_EQ(c.residualAmount, 5);
  ASSERT_EQ(c.items.size(), 1u);
  EXPECT_TRUE(c.places.empty());
}

TEST(SalesContributionRead, TheDashboardAnswerStandsWithItsReasonAndAFailedFallbackFails) {
  Cloud cloud;
  cloud.answer = [](const QString&, const Json&) { return dashboard(); };
  const OnbSalesRepository repo(cloud.db());
  EXPECT_EQ(run(repo.loadContribution(kPeriod)).comparisonReason, u"Last year is not available."_s);
  EXPECT_EQ(cloud.calls.size(), 1u);

  Cloud broken;
  // Both replies echo the wrong company. The contribution reply does get its right page id, so the
  // company is the one thing left to refuse it for.
  broken.answer = [](const QString& name, const Json&) {
    Json r = dashboard();
    r["selection"]["company_guid"] = "C9";
    if (name == u"getFinalSalesContribution"_s) r["page_id"] = "sales.dashboard.contribution";
    return r;
  };
  const OnbSalesRepository other(broken.db());
  EXPECT_EQ(failure([&] { run(other.loadContribution(kPeriod)); }), u"Sales answer does not match its selection"_s);
  // Two calls show that a refused dashboard answer also leads to the contribution call. The error
  // of that second answer is what the caller receives.
  EXPECT_EQ(broken.calls.size(), 2u);
}

TEST(SalesPreloadKeys, CarryThePeriodsDatesAndItsKindWhenNotTheDefault) {
  const QDate may10(2024, 5, 10);
  const OnbPeriodKind def = OnbPeriod::defaultKind(may10);
  const OnbPeriod p = OnbPeriod::build(def, may10);
  // The default kind is left out of the key, which is then just the company and the two dates.
  EXPECT_EQ(OnbSalesRepository::preloadKey(u"G"_s, def, may10), u"sales:G:"_s + p.from + u':' + p.to);
  // A period built from the default kind must give the same key by either way in, or a warmed read
  // would not be found by the deck that asks by period.
  EXPECT_EQ(OnbSalesRepository::preloadKeyForPeriod(u"G"_s, p, may10), OnbSalesRepository::preloadKey(u"G"_s, def, may10));
  EXPECT_NE(OnbSalesRepository::preloadKey(u"G"_s, def, may10.addDays(1)), OnbSalesRepository::preloadKey(u"G"_s, def, may10))
      << "the next day's default period is another read";
  // Picks a kind that is certain not to be the default, so the key has to name it.
  const OnbPeriodKind other = def == OnbPeriodKind::lastFy ? OnbPeriodKind::thisFy : OnbPeriodKind::lastFy;
  EXPECT_TRUE(OnbSalesRepository::preloadKey(u"G"_s, other, may10).startsWith(u"sales:G:"_s + kindName(other) + u':'));
  EXPECT_EQ(OnbSalesRepository::preloadKeyForPeriod(u"G"_s, kPeriod, may10), u"sales:G:range:20240401:20240630"_s);
  // A custom range has fixed dates, so the day on which it is asked makes no difference to its
  // key.
  EXPECT_EQ(OnbSalesRepository::preloadKeyForPeriod(u"G"_s, kPeriod, QDate(2030, 1, 1)), u"sales:G:range:20240401:20240630"_s);
  EXPECT_EQ(OnbSalesRepository::contributionPreloadKeyForPeriod(u"G"_s, kPeriod, may10),
            u"sales:G:range:20240401:20240630:contribution"_s);
  // Keys of a company begin with its prefix, so they can be matched together without knowing their
  // periods.
  EXPECT_TRUE(OnbSalesRepository::preloadKey(u"G"_s, def, may10).startsWith(OnbSalesRepository::preloadPrefix(u"G"_s)));
}

}  // namespace onb_sales_repository_test
