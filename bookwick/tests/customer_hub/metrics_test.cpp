// The traded-margin card's question and answers, the customer's metric tiles and related reports, and the
// monthly balance history with the bills behind an overdue month, over scripted replies.
#include "core/async.h"
#include "core/call_route.h"
#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_metrics.h"
#include "final/customer_analysis/customer_traded_margin_concern.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace metrics_test {

// Runs a nested event loop for the given time, so that timers and waiting coroutines can move on
// inside a plain test. With 0 it gives way briefly, which is enough for replies that do not wait
// on a timer.
void spin(int ms = 0) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The scope that every scripted question and reply here is built from. Tests copy it and alter one
// key to stand for another period.
const Json kSel{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}};

// Sends the scope of the question back under the reply's own key names, so the card's scope check
// passes unless a test alters the result. The question must hold all four keys, because reading a
// missing key of a const Json is not allowed. The margin is text and the percentage a number, so
// both forms get read.
Json marginReply(const Json& q) {
  return Json{{"question_id", "stock.customer_traded_margin"}, {"company_guid", q["companyGuid"]}, {"customer_guid", q["customerGuid"]},
              {"from_date", q["fromDate"]}, {"to_date", q["toDate"]}, {"history_state", "covered"},
              {"summary", {{"margin", "1234567.8"}, {"margin_pct", 12.5}, {"sold_item_count", 4}, {"uncosted_lines", 0}, {"state", "available"}}}};
}

// A traded-margin read that counts its calls, keeps the last question, waits `delayMs` of it and answers from
// `answer`.
struct MarginRead : CustomerAnalysisRead {
  // Keeps a reference to the counter and a plain pointer for the last question, so both must
  // outlive this object. Without a delay function the answer is given at once.
  MarginRead(int& calls, std::function<Json(Json)> answer, Json* last = nullptr,
             std::function<int(const Json&)> delayMs = {})
      : calls(calls), answer(std::move(answer)), last(last), delayMs(std::move(delayMs)) {}
  // Takes the question by value, so it stays alive in the coroutine while the timer runs. The call
  // is counted before the wait, so a read counts even when its answer is later dropped.
  QCoro::Task<Json> read(Json q) const override {
    ++calls;
    if (last) *last = q;
    if (delayMs) {
      QTimer t;
      t.setSingleShot(true);
      t.start(delayMs(q));
      co_await t;
    }
    co_return answer(q);
  }
  // A reference, so that the const read can still raise the caller's counter; the pointer below
  // serves the last question in the same way.
  int& calls;
  std::function<Json(Json)> answer;
  Json* last;
  std::function<int(const Json&)> delayMs;
};

TEST(TradedMarginCard, AsksOnlyInViewAndChecksTheScope) {
  int calls = 0;
  Json lastQuestion;
  // The read below calls this by reference. Assigning another function changes the replies without
  // giving the card a new read object, so the selections and the active flag are the only inputs
  // that change.
  std::function<Json(Json)> answer = marginReply;
  CustomerTradedMarginConcernState card;
  const auto ask = std::make_shared<const MarginRead>(
      calls, [&](Json q) { return answer(q); }, &lastQuestion);
  // The selections are complete and the read is there; the false flag alone holds the question
  // back.
  card.setValues(kSel, false, ask);
  spin();
  EXPECT_EQ(calls, 0) << "an inactive card makes no call";
  EXPECT_EQ(card.view(), CustomerTradedMarginConcernState::View::NotAsked);
  card.setValues(kSel, true, ask);
  spin();
  EXPECT_EQ(calls, 1);
  // The question uses other key names than the selections: the ledger's guid goes out as
  // customerGuid, and the dates as fromDate and toDate.
  EXPECT_EQ(lastQuestion, (Json{{"questionId", "stock.customer_traded_margin"}, {"companyGuid", "co-1"}, {"customerGuid", "led-1"},
                                {"fromDate", "20240401"}, {"toDate", "20250331"}}));
  ASSERT_EQ(card.view(), CustomerTradedMarginConcernState::View::Summary);
  // The reply's 1234567.8 divided by 100000 is 12.345678, shown with two decimals as 12.35 lakh.
  EXPECT_EQ(card.face().margin, QStringLiteral("₹12.35 L"));
  EXPECT_EQ(card.face().pctLine, QStringLiteral("Bill gross profit · 12.5% margin"));
  EXPECT_EQ(card.periodLine(), QStringLiteral("01-Apr-2024 to 31-Mar-2025"));
  // The same values again ask nothing more.
  card.setValues(kSel, true, ask);
  spin();
  // Unchanged inputs must not lead to another read, as setValues may be called again with what the
  // card already has.
  EXPECT_EQ(calls, 1);
  // Another customer in the reply: failed, and "Try again" asks again.
  answer = [](Json q) {
    Json r = marginReply(q);
    r["customer_guid"] = "led-2";
    return r;
  };
  // A new end date is needed for the card to ask at all, since it already has an answer for the
  // first selections. The reply repeats this date correctly, so the customer is the only thing
  // that does not match.
  Json other = kSel;
  other["to_date"] = "20250330";
  card.setValues(other, true, ask);
  spin();
  EXPECT_EQ(card.view(), CustomerTradedMarginConcernState::View::Failed);
  // The count stays at 2, so a failure does not repeat itself each time the same values are set.
  card.setValues(other, true, ask);
  spin();
  EXPECT_EQ(calls, 2) << "a failed card asks again only through Try again or new selections";
  // Puts the matching reply back first, so the third call can succeed with the same selections
  // that failed before.
  answer = marginReply;
  card.tryAgain();
  spin();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(card.view(), CustomerTradedMarginConcernState::View::Summary);
  // No ask function at all: failed.
  CustomerTradedMarginConcernState lone;
  // With no read to call, an active card goes to the failed view and does not stay loading.
  lone.setValues(kSel, true, nullptr);
  spin();
  EXPECT_EQ(lone.view(), CustomerTradedMarginConcernState::View::Failed);
}

TEST(TradedMarginCard, APeriodChangeDropsTheAnswerInFlight) {
  int calls = 0;
  CustomerTradedMarginConcernState card;
  // The wait depends on the end date of the question. Both periods below end on 20250331, so both
  // reads take 60 ms.
  const auto slow = std::make_shared<const MarginRead>(
      calls, marginReply, nullptr, [](const Json& q) { return q["toDate"] == "20250331" ? 60 : 5; });
  card.setValues(kSel, true, slow);
  Json later = kSel;
  later["from_date"] = "20250101";
  card.setValues(later, true, slow);
  // Checked before any event has run: setting the new period puts the card into loading straight
  // away.
  EXPECT_EQ(card.view(), CustomerTradedMarginConcernState::View::Loading);
  // Lasts well beyond the 60 ms of either read, so the outdated answer has had its chance to
  // arrive as well.
  spin(120);
  EXPECT_EQ(calls, 2) << "asked again for the new period while shown";
  ASSERT_EQ(card.view(), CustomerTradedMarginConcernState::View::Summary);
  // The start date is the only difference between the two periods, so 01-Jan-2025 shows that the
  // card belongs to the later question.
  EXPECT_EQ(card.periodLine(), QStringLiteral("01-Jan-2025 to 31-Mar-2025"));
}

TEST(TradedMarginCard, AnswerStates) {
  using tmc = CustomerTradedMarginConcernState;
  const struct {
    // Merged into the good reply key by key, so a patch names just what differs. A null removes
    // its key: the case with a null margin tests a summary without one, and the rest of the
    // summary stays.
    Json patch;  // merged into the reply
    tmc::View view;
    // Points to the field of the card's face that a row checks, so one loop can serve cases that
    // differ in the text they affect.
    QString TradedMarginFace::*field;  // none: the history text
    QString want;
  } cases[] = {
      {{{"history_state", "partial"}, {"history_reason", nullptr}}, tmc::View::History, nullptr,
       QStringLiteral("History is unavailable for this period.")},
      {{{"summary", {{"margin_pct", nullptr}}}}, tmc::View::Summary, &TradedMarginFace::pctLine, QStringLiteral("Bill gross profit · Unavailable margin")},
      {{{"summary", {{"margin", nullptr}}}}, tmc::View::Summary, &TradedMarginFace::margin, QStringLiteral("Unavailable")},
      {{{"summary", {{"sold_item_count", 0}}}}, tmc::View::Summary, &TradedMarginFace::note, QStringLiteral("No traded-item sales in this period.")},
      {{{"summary", {{"state", "partial"}}}}, tmc::View::Summary, &TradedMarginFace::note,
       QStringLiteral("Some margin is unavailable; open the report for its coverage.")},
      {{{"summary", {{"uncosted_lines", 3}}}, {"velmora_eligible", true}}, tmc::View::Summary, &TradedMarginFace::uncosted,
       QStringLiteral("3 sale or return lines still need purchase cost. Complete margin is unavailable; their sales are not profit.")},
      {{{"summary", {{"estimated_cost_lines", 2}, {"estimate_caveat", "Costs from the last purchase."}}}}, tmc::View::Summary,
       &TradedMarginFace::estimatedLine, QStringLiteral("2 sale lines include estimated cost. Costs from the last purchase.")},
  };
  for (const auto& c : cases) {
    // Every case gets a card of its own, so no answer or failure is carried over from the case
    // before.
    CustomerTradedMarginConcernState card;
    const Json patch = c.patch;
    int calls = 0;
    card.setValues(kSel, true, std::make_shared<const MarginRead>(calls, [patch](Json q) {
                     Json r = marginReply(q);
                     r.merge_patch(patch);
                     return r;
                   }));
    spin();
    // Ends the test on a wrong view, because the next line picks its text by the expected one.
    ASSERT_EQ(card.view(), c.view) << c.patch.dump();
    // Just the chosen side is evaluated. That matters for the history case, whose field pointer is
    // null and must not be followed.
    const QString got = c.view == tmc::View::History ? card.historyText() : card.face().*c.field;
    EXPECT_EQ(got, c.want) << c.patch.dump();
  }
  // The contribution bands: a loss in red between its ratios, a text ratio unavailable, an item filter.
  const Json chart{{"zero_ratio", 1},
                   {"points", Json::array({{{"item_guid", "a"}, {"item_name", "Rice"}, {"value", -5000}, {"start_ratio", 0.6}, {"end_ratio", 0.4}},
                                           {{"item_guid", "b"}, {"item_name", "Dal"}, {"value", 100}, {"start_ratio", 0.1}, {"end_ratio", "0.5"}},
                                           7})}};
  // The list mixes a good loss, a point whose end ratio is text, and a bare number. All three come
  // back as rows, so a point that cannot be drawn keeps its place and is marked unavailable.
  const QVariantList bars = traded_margin_card::contributionBars(chart);
  ASSERT_EQ(bars.size(), 3);
  // The value -5000 becomes 5 thousand with its minus sign before the currency sign. Its start
  // ratio of 0.6 lies beyond its end of 0.4, and that order is accepted for a loss.
  EXPECT_EQ(bars[0].toMap().value("label").toString(), QStringLiteral("Rice · -₹5 K"));
  EXPECT_FALSE(bars[0].toMap().value("unavailable").toBool());
  // The zero line belongs to the chart as a whole and is copied into the bar; the integer 1 is
  // read as 1.0.
  EXPECT_EQ(bars[0].toMap().value("zero").toDouble(), 1.0);
  EXPECT_TRUE(bars[1].toMap().value("unavailable").toBool());
  EXPECT_TRUE(bars[2].toMap().value("unavailable").toBool());
  // Of the three points, one has the guid "b". The bare number has no guid and does not get
  // through the filter.
  EXPECT_EQ(traded_margin_card::contributionBars(chart, QStringLiteral("b")).size(), 1);
}

// Builds a good snapshot in which the callers vary the closing direction, the unassessed overdue
// amount and the state of the sales section. Closing and sales amounts are text and the others
// numbers. The receivables section has no selections of its own, and the scope check accepts that.
Json snapshot(const char* direction, Json unassessed, const char* salesState = "available") {
  Json s = kSel;
  return Json{{"page_id", "customer.snapshot"},
              {"selections", kSel},
              {"sections",
               {{"closing", {{"state", "available"}, {"display_amount", "125000"}, {"direction", direction}, {"selections", kSel}}},
                {"receivables", {{"state", "available"}, {"overdue", {{"state", "available"}, {"amount", 50000}, {"unassessed_amount", unassessed}}}}},
                {"net_sales", {{"state", salesState}, {"amount", "900000"}, {"selections", kSel}}},
                {"receipts", {{"state", "available"}, {"amount", 700000}, {"selections", kSel}}}}}};
}

TEST(MetricTiles, LabelsAvailabilityAndColumns) {
  // Three cases: a credit balance with 1250 unassessed changes both labels and adds a line; a
  // debit balance with 0 gives the plain labels and no line; an empty direction with null gives
  // the same as the second, so an unknown unassessed amount is not reported as one.
  for (const auto& [direction, unassessed, closingLabel, overdueLabel, line] :
       {std::tuple{"Cr", Json(1250), "Credit balance", "Known overdue", "₹1,250.00 timing unavailable"},
        std::tuple{"Dr", Json(0), "Closing O/S", "Overdue", ""}, std::tuple{"", Json(nullptr), "Closing O/S", "Overdue", ""}}) {
    const Json data = snapshot(direction, unassessed);
    // Throws on a mismatch, so reaching the next line is the check that this snapshot fits the
    // scope.
    customer_metrics::checkSnapshot(data, kSel);
    const QVariantList t = customer_metrics::tiles(data);
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].toMap().value("label").toString(), QString::fromUtf8(closingLabel));
    EXPECT_EQ(t[0].toMap().value("amount").toDouble(), 125000.0);
    EXPECT_EQ(t[1].toMap().value("label").toString(), QString::fromUtf8(overdueLabel));
    EXPECT_EQ(customer_metrics::unassessedLine(data), QString::fromUtf8(line));
    EXPECT_EQ(t[2].toMap().value("label").toString(), QStringLiteral("Sales · excl. GST"));
    EXPECT_EQ(t[3].toMap().value("label").toString(), QStringLiteral("Cash/bank received"));
  }
  // Another period in a section, another ledger, another page: refused.
  for (const auto& spoil : std::vector<std::function<void(Json&)>>{
           [](Json& r) { r["sections"]["net_sales"]["selections"]["to_date"] = "20250330"; },
           [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; },
           [](Json& r) { r["sections"]["receipts"]["ledger_guid"] = "led-2"; },
           [](Json& r) { r["page_id"] = "customer.analysis"; }}) {
    // A fresh snapshot for each entry, so that the refusal can come from that one change alone.
    Json bad = snapshot("Dr", 0);
    spoil(bad);
    EXPECT_THROW(customer_metrics::checkSnapshot(bad, kSel), FormatError);
  }
  CustomerAnalysisMetricsState tiles;
  // The withheld section still contains its amount of 900000. The tile shows a dash all the same,
  // because the state decides and not the presence of a figure.
  tiles.setData(snapshot("Dr", 0, "withheld"));
  const QVariantMap sales = tiles.tileRows()[2].toMap();
  EXPECT_FALSE(sales.value("available").toBool());
  EXPECT_EQ(sales.value("figure").toString(), QStringLiteral("—"));
  QStringList opened;
  QObject::connect(&tiles, &CustomerAnalysisMetricsState::metricRequested, [&](const QString& k) { opened << k; });
  tiles.openMetric(sales.value("metric").toString());
  EXPECT_EQ(opened, QStringList{QStringLiteral("sales")}) << "a section not available still opens";
  // Both arguments count: at 360 the tiles keep more than one column with 1.0, but fall back to
  // one with 1.6.
  EXPECT_TRUE(customer_metrics::oneColumn(280, 1.0));
  EXPECT_FALSE(customer_metrics::oneColumn(360, 1.0));
  EXPECT_TRUE(customer_metrics::oneColumn(360, 1.6));
  // Related reports: labelled, and routed as routines or reports.
  EXPECT_EQ(customer_metrics::relatedLabel(QStringLiteral("S1")), QStringLiteral("Sales Performance"));
  // An id without a label of its own is shown as it is.
  EXPECT_EQ(customer_metrics::relatedLabel(QStringLiteral("S9")), QStringLiteral("S9"));
  EXPECT_TRUE(customer_metrics::relatedIsRoutine(QStringLiteral("customer.ageing")));
  // B4 is a routine although it looks like a report id such as S9, so the form of the id does not
  // settle the matter.
  EXPECT_TRUE(customer_metrics::relatedIsRoutine(QStringLiteral("B4")));
  EXPECT_FALSE(customer_metrics::relatedIsRoutine(QStringLiteral("S9")));
}

// Counts from 0, so month(8) is 202409 and month(9) is 202410, where the added zero stops. The
// 28th exists in every month and serves as the balance date and as the end of the drill, which
// have to agree.
Json month(int i, Json amount = 1000) {
  const std::string ym = "2024" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
  const std::string asOn = ym + "28";
  return Json{{"label", "M" + std::to_string(i + 1)}, {"amount", amount}, {"as_on", asOn},
              {"drill", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", ym + "01"}, {"to_date", asOn}}}};
}

// Repeats the question as the reply's scope and makes one point for each month. The points stand
// on a flat line at half height, a twelfth of the width apart, with a break before the sixth.
Json history(const Json& q, Json months) {
  Json points = Json::array();
  for (size_t i = 0; i < months.size(); ++i) points.push_back({{"x_ratio", double(i) / 12}, {"y_ratio", 0.5}, {"slot", i}, {"break_before", i == 5}});
  return Json{{"page_id", "customer.metric_history"}, {"metric", q["metric"]}, {"selections", q},
              {"months", months}, {"chart", {{"min_value", 0}, {"max_value", 250000}, {"points", points}}}, {"basis", "Month ends"}};
}

// Opens a history over a scripted route and keeps the question it was asked. The route captures
// this, so a run is built in place and not moved.
struct HistoryRun {
  CustomerMetricHistoryState state;
  Json asked;
  HistoryRun(const char* metric, std::function<Json(Json)> answer) {
    state.open(QString::fromLatin1(metric), QStringLiteral("Joshi"), QStringLiteral("Co"), kSel,
               makeCallRoute([this, answer](QString, Json q) -> QCoro::Task<Json> {
                 asked = q;
                 co_return answer(q);
               }));
    // By the time the constructor ends the reply has been taken in, so tests can read the state
    // directly.
    spin();
  }
};

TEST(MetricHistory, MonthsSelectionAndTheirRows) {
  Json twelve = Json::array();
  for (int i = 0; i < 12; ++i) twelve.push_back(month(i));
  // Removes the amount of the fourth month and gives a reason instead. The month stays in the
  // list, but it has no balance to show or open.
  twelve[3].erase("amount");
  twelve[3]["reason"] = "Before the books begin.";
  twelve[11]["direction"] = "Cr";
  HistoryRun run("closing", [&](Json q) { return history(q, twelve); });
  // The metric is added to the four keys of the scope in one flat question.
  EXPECT_EQ(run.asked, (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                             {"metric", "closing"}}));
  ASSERT_EQ(run.state.view(), CustomerMetricHistoryState::View::Shown);
  // With nothing chosen yet, the last month is the selected one.
  EXPECT_EQ(run.state.selected(), 11);
  EXPECT_EQ(run.state.lines().label, QStringLiteral("M12"));
  EXPECT_EQ(run.state.lines().direction, QStringLiteral("Credit balance"));
  EXPECT_EQ(run.state.lines().lastLabel, QStringLiteral("M12"));
  EXPECT_EQ(run.state.lines().scale, QStringLiteral("Chart scale: ₹0 to ₹2.50 L"));
  EXPECT_EQ(run.state.title(), QStringLiteral("Closing outstanding"));
  const QVariantMap missing = run.state.monthRows()[3].toMap();
  EXPECT_FALSE(missing.value("hasAmount").toBool());
  EXPECT_EQ(missing.value("amount").toString(), QStringLiteral("—"));
  EXPECT_EQ(missing.value("reason").toString(), QStringLiteral("Before the books begin."));
  EXPECT_EQ(run.state.monthRows()[11].toMap().value("rowLabel").toString(), QStringLiteral("M12 · Cr"));
  // The chart: the 12th point carries the mark, and the break starts a new stretch.
  Json asked = kSel;
  asked["metric"] = "closing";
  // Builds the same points as the run above, since the geometry function takes them directly and
  // needs no state.
  const Json points = history(asked, twelve)["chart"]["points"];
  const customer_metrics::HistoryGeometry g = customer_metrics::historyGeometry(points, 312, 150, 11);
  // The break stands before slot 5, so slots 0 to 4 form the first stretch of five points and the
  // rest form the second.
  ASSERT_EQ(g.stretches.size(), 2u);
  EXPECT_EQ(g.stretches[0].size(), 5u);
  ASSERT_TRUE(g.selected.has_value());
  // There are 6 units left free at each side, so 312 leaves 300 to draw on, and 11/12 of that plus
  // 6 is 281.
  EXPECT_DOUBLE_EQ(g.selected->x(), 6 + 11.0 / 12 * 300);
  // The height works the same way: 150 leaves 138, and half of it plus 6 is 75.
  EXPECT_DOUBLE_EQ(g.selected->y(), 6 + 0.5 * 138);
  // A closing month opens the ledger for that month; one without an amount opens nothing.
  QVariantList ledgers;
  QObject::connect(&run.state, &CustomerMetricHistoryState::ledgerRequested, [&](const QVariantMap& p) { ledgers << p; });
  // The fourth month lost its amount above, so this sends nothing, and the single request counted
  // below comes from the second month.
  run.state.openMonth(3);
  run.state.openMonth(1);
  ASSERT_EQ(ledgers.size(), 1);
  EXPECT_EQ(ledgers[0].toMap().value("fromYmd").toString(), QStringLiteral("20240201"));
  EXPECT_EQ(ledgers[0].toMap().value("toYmd").toString(), QStringLiteral("20240228"));
  // Selecting counts from 0, so 2 highlights the month labelled M3.
  run.state.select(2);
  EXPECT_EQ(run.state.lines().highlighted, QStringLiteral("Highlighted: M3"));
  // No month at all, and one month.
  HistoryRun none("closing", [](Json q) { return history(q, Json::array()); });
  // An empty list of months is a valid reply and not a failure: the lines fall back to general
  // words and a dash.
  EXPECT_EQ(none.state.lines().label, QStringLiteral("Selected period"));
  EXPECT_EQ(none.state.lines().highlighted, QStringLiteral("Highlighted: No balance available"));
  EXPECT_EQ(none.state.lines().figure, QStringLiteral("—"));
  EXPECT_TRUE(none.state.monthRows().isEmpty());
  HistoryRun one("closing", [](Json q) { return history(q, Json::array({month(0)})); });
  EXPECT_EQ(one.state.lines().firstLabel, QStringLiteral("M1"));
  // With a single month the first label already names it, so the last one is left empty.
  EXPECT_TRUE(one.state.lines().lastLabel.isEmpty());
}

TEST(MetricHistory, RefusesAnotherScopeAndMonthDrill) {
  // One change per case. The first three break the scope of the whole reply; the last two break
  // the drill of a single month, whose end must match its balance date of 20240128 and whose
  // ledger must be the one asked for.
  const struct {
    std::function<void(Json&)> spoil;
  } cases[] = {{[](Json& r) { r["metric"] = "overdue"; }},
               {[](Json& r) { r["page_id"] = "customer.snapshot"; }},
               {[](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }},
               {[](Json& r) { r["months"][0]["drill"]["to_date"] = "20240427"; }},
               {[](Json& r) { r["months"][0]["drill"]["ledger_guid"] = "led-2"; }}};
  for (const auto& c : cases) {
    HistoryRun run("closing", [&](Json q) {
      // Two months, of which at most the first is spoiled, so the case also shows that one bad
      // month refuses the entire reply.
      Json r = history(q, Json::array({month(0), month(1)}));
      c.spoil(r);
      return r;
    });
    EXPECT_EQ(run.state.view(), CustomerMetricHistoryState::View::Failed);
    EXPECT_TRUE(run.state.monthRows().isEmpty()) << "only the retry is left";
  }
}

TEST(MetricHistory, OverdueBillsPagedAndOpenedOneAtATime) {
  Json bills = Json::array();
  for (int i = 0; i < 23; ++i) bills.push_back({{"voucher_number", "S/" + std::to_string(i)}, {"amount", 100 + i}, {"bill_date", "20240301"},
                                                {"voucher_guid", "v" + std::to_string(i)}});
  // Replaces the second bill with one that has neither voucher number nor voucher guid, and whose
  // date comes under origin_date.
  bills[1] = Json{{"amount", 50}, {"origin_date", "20230101"}};
  Json m = month(0);
  m["supporting_bills"] = bills;
  HistoryRun run("overdue", [&](Json q) { return history(q, Json::array({m})); });
  EXPECT_EQ(run.state.title(), QStringLiteral("Overdue history"));
  QVariantMap props;
  // The history does not show the bills itself; it sends out the properties that the bills state
  // is then opened with.
  QObject::connect(&run.state, &CustomerMetricHistoryState::billsRequested, [&](const QVariantMap& p) { props = p; });
  run.state.openMonth(0);
  ASSERT_FALSE(props.isEmpty());
  int opening = 0, finish = 0;
  // Each opening takes a moment; both ends counted.
  struct Timed : HistoricalOverdueBillsState {
    Timed(int& opening, int& finish) : began(opening), ended(finish) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, Json, Json) override {
      // Counted on entry, and the other counter after the wait, so a voucher that is still opening
      // shows as a difference between the two.
      ++began;
      QTimer t;
      t.setSingleShot(true);
      t.start(20);
      co_await t;
      ++ended;
    }
    // Refers to a counter of the test, which is declared before the state and so outlives it.
    int& began;
    int& ended;
  };
  Timed state(opening, finish);
  state.open(props);
  EXPECT_EQ(state.billRows().size(), 5);
  // Five of the 23 bills are on show at first, so 18 remain and a full step of 10 is offered.
  // After that step 15 are shown, and the label names the 8 left.
  EXPECT_EQ(state.lines().loadMore, QStringLiteral("Load 10 more"));
  state.loadMore();
  EXPECT_EQ(state.billRows().size(), 15);
  EXPECT_EQ(state.lines().loadMore, QStringLiteral("Load 8 more"));
  state.loadMore();
  EXPECT_EQ(state.billRows().size(), 23);
  EXPECT_TRUE(state.lines().loadMore.isEmpty());
  const QVariantMap opening1 = state.billRows()[1].toMap();
  EXPECT_EQ(opening1.value("title").toString(), QStringLiteral("Opening reference"));
  EXPECT_FALSE(opening1.value("openable").toBool());
  EXPECT_EQ(opening1.value("date").toString(), QStringLiteral("01-Jan-2023"));
  // Asks to open a bill that is not openable; the request must stop before openVoucher is reached.
  state.openBill(1);
  spin();
  EXPECT_EQ(opening, 0) << "an opening reference has no voucher";
  state.openBill(0);
  // Arrives while the first voucher is still in its 20 ms wait, and is dropped, not queued.
  state.openBill(2);
  // Two openings in a row would take 40 ms, so 60 ms is long enough for a queued second one to
  // show up in the count.
  spin(60);
  EXPECT_EQ(opening, 1) << "one voucher opening at a time";
  EXPECT_EQ(finish, 1);
  // The state lets go once the voucher has finished, so a later bill could be opened.
  EXPECT_FALSE(state.opening());
}

}  // namespace metrics_test
