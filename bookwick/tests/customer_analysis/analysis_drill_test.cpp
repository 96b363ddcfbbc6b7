// The entries behind a report's figures: the month rhythm's and the buying rhythm's geometry as tables, the
// supporting rows' presentations, caps, scope check and voucher opening, the inline bills' refusals, the report
// card and the sales sections over scripted loaders.
#include "final/customer_analysis/customer_analysis_month_rhythm.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_supporting_rows.h"
#include "final/customer_analysis/customer_buying_rhythm.h"
#include "final/customer_analysis/customer_sales_evidence.h"
#include "final/customer_analysis/customer_sales_performance.h"
#include "tests/customer_analysis/analysis_replies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <nlohmann/json.hpp>

namespace analysis_drill_test {

namespace mr = month_rhythm;
namespace br = buying_rhythm;
using analysis_replies::selections;

// Keeps the event loop turning until the time is up. A bare processEvents returns once nothing is
// pending, so a 1 ms QCoro::sleepFor may not be due yet; tests that release a held coroutine
// therefore spin for 30 ms.
void spinFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Builds a drill request on top of the shared selections. It comes back by value, so a test may
// erase or change keys without touching other requests.
Json request(const char* report, const char* key) {
  Json r = selections();
  r["report_id"] = report;
  r["drill_key"] = key;
  return r;
}

// Numbered Sales bills: row i has GUID g-i and net sales 1000 + i. Even rows belong to the current
// period and odd ones to the prior, so bills(3) gives current, prior, current. Zero gives an empty
// array, not null.
Json bills(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"ymd", "20240405"}, {"voucher_type", "Sales"}, {"voucher_number", "S/" + std::to_string(i)},
                    {"voucher_guid", "g-" + std::to_string(i)}, {"net_sales", 1000 + i}, {"customer", "Apex Traders"},
                    {"period", i % 2 ? "prior" : "current"}});
  return rows;
}

// A drill loader that answers each request with the next scripted reply, with the selections echoed.
struct Drill {
  // Requests in the order read, noted before the reply is made. Its size shows whether a step
  // caused another read.
  std::vector<Json> asked;
  // Voucher requests, noted before any hold or refusal, so an opening that fails is counted too.
  std::vector<Json> vouchers;
  // Must be set before the first read: calling an empty std::function throws.
  std::function<Json(const Json&)> answer;
  // Read through the isCurrent lambda at each call, so a test can turn it off after the state was
  // built.
  bool current = true;
  bool voucherFails = false;
  bool hold = false;  // a voucher stays opening while set
  // The rows read from `answer`, with the asked selections unless it names its own.
  struct Rows : CustomerAnalysisRead {
    explicit Rows(Drill* d) : d(d) {}
    // The request is taken by value and so lives in the coroutine's own frame. Nothing here
    // suspends: the reply is ready without waiting for a timer.
    QCoro::Task<Json> read(Json q) const override {
      d->asked.push_back(q);
      Json r = d->answer(q);
      // Without an echo the reply would fail the scope check. A test that wants a refusal puts its
      // own selections into the answer, and those are left as they are.
      if (!r.contains("selections")) r["selections"] = selections();
      co_return r;
    }
    // Not owned. The Drill has to outlive each state built from its services, which is why the
    // tests declare it first.
    Drill* d;
  };
  // A voucher opening, held while `hold`, refused while `voucherFails`.
  struct Opening : CustomerAnalysisVoucherOpening {
    explicit Opening(Drill* d) : d(d) {}
    QCoro::Task<void> open(Json q) const override {
      // Noted before the wait below, so a test can count openings while they are still held.
      d->vouchers.push_back(q);
      while (d->hold) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // Thrown inside the coroutine, so it reaches the caller when the task is awaited, not at the
      // call itself. It comes after the hold, so a held opening can still end in a refusal.
      if (d->voucherFails) throw std::runtime_error("refused");
      co_return;
    }
    Drill* d;
  };
  // The loaders and the lambda all point back at this Drill, so flags changed later take effect on
  // services already handed out. The Drill must not be moved or copied while they are in use.
  SupportingRowsServices services() {
    SupportingRowsServices s;
    s.loadRows = std::make_shared<const Rows>(this);
    s.openVoucher = std::make_shared<const Opening>(this);
    s.isCurrent = [this] { return current; };
    return s;
  }
};

// Builds a state and starts it, then lets the event loop run twice so that the first read has
// settled before the caller looks at it. The caller owns the state, which must go before the Drill
// does.
std::unique_ptr<SupportingRowsState> rowsFor(Drill& d, Json req, bool month = false) {
  SupportingRowsState::Inputs in;
  in.drillRequest = std::move(req);
  in.fallbackTitle = QStringLiteral("Sales performance");
  in.services = d.services();
  in.inMonthFocus = month;
  auto s = std::make_unique<SupportingRowsState>(std::move(in));
  s->start();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return s;
}

// Unpacks the map a list model keeps under its "row" role. A field the row lacks reads as an
// invalid QVariant, which converts to an empty string or false.
QVariantMap row(KeyedListModelBase* m, int i) { return m->get(i).value(QStringLiteral("row")).toMap(); }

// ---- Month rhythm ----

TEST(MonthRhythmGeometry, ColumnsTargetsAndLabelsStayInsideThePlot) {
  // Column width is 0.64 of a day's share of the plot, after 10 px margins on both sides, and is
  // held between 3 and 12. Five days over 400 would give 380 / 5 × 0.64 = 48.6, held at 12; 200
  // days over 100 would give 0.26, raised to 3. A plot of 10 is narrower than the margins and also
  // gets 3.
  const struct {
    int days;
    double width, column;
  } widths[] = {{31, 400, (400 - 20) / 31.0 * 0.64}, {5, 400, 12}, {200, 100, 3}, {3, 10, 3}};
  for (const auto& c : widths) EXPECT_DOUBLE_EQ(mr::columnWidth(c.days, c.width), c.column) << c.days << " " << c.width;
  // The same width worked by hand: 380 / 31 = 12.26, times 0.64 = 7.845.
  EXPECT_NEAR(mr::columnWidth(31, 400), 7.85, 0.01);
  // Ratios map onto the width less 10 px at either end, so 0.5 on a 400 px plot is at 200.
  EXPECT_DOUBLE_EQ(mr::dayX(0, 400), 10);
  EXPECT_DOUBLE_EQ(mr::dayX(1, 400), 390);
  // Heights run downwards from 28 for ratio 1 to 180 for ratio 0. The 152 px between them put 0.25
  // at 142 and 0.75 at 66.
  EXPECT_DOUBLE_EQ(mr::dayY(1), 28);
  EXPECT_DOUBLE_EQ(mr::dayY(0), 180);
  // Targets and the day-of-month slot are kept inside; on a plot too narrow the low bound wins.
  const struct {
    // A target is 44 wide and centred on its day: at 0.5 it starts at 200 − 22 = 178, while at
    // ratio 1 the 390 − 22 = 368 is pulled back to 400 − 44 = 356. The slot is centred by 10 and
    // kept between 20 and the width less 40. At width 30 those upper bounds turn negative, and the
    // lower ones, 0 and 20, are used.
    double ratio, width, target, slot;
  } edges[] = {{0, 400, 0, 20}, {1, 400, 356, 360}, {0.5, 400, 178, 190}, {0.5, 30, 0, 20}};
  for (const auto& e : edges) {
    EXPECT_DOUBLE_EQ(mr::targetLeft(e.ratio, e.width), e.target) << e.ratio << " " << e.width;
    EXPECT_DOUBLE_EQ(mr::daySlotLeft(e.ratio, e.width), e.slot) << e.ratio << " " << e.width;
  }
  // The value label over a day at the right edge and at the top stays inside the plot.
  const QRectF label = mr::valueLabel(Json{{"x_ratio", 1}, {"end_ratio", 1}}, QSizeF(60, 16), 400);
  // The day sits at x = 390, so a centred label would run past 400; it is shifted left until its
  // right edge meets the plot's.
  EXPECT_DOUBLE_EQ(label.right(), 400);
  EXPECT_DOUBLE_EQ(label.top(), 28 - 16 - 4);
  // The label is 2 px wider than the measured text.
  EXPECT_DOUBLE_EQ(label.width(), 62);
  // Here 80 + 2 = 82 px of label has to fit a plot of 50, so the width gives way and the label
  // starts at 0.
  const QRectF narrow = mr::valueLabel(Json{{"x_ratio", 0.5}}, QSizeF(80, 16), 50);
  EXPECT_DOUBLE_EQ(narrow.left(), 0);
  EXPECT_DOUBLE_EQ(narrow.width(), 50);
}

// Choosing a day by arrow key and by position, then the columns drawn for days with and without
// movement.
TEST(MonthRhythmGeometry, ArrowsNearestDayAndFlatDays) {
  const struct {
    // With nothing selected, an arrow in either direction picks the first day. At either end the
    // selection stays where it is, and with no days it remains -1.
    int selected, count, direction, next;
  } arrows[] = {{-1, 5, 1, 0}, {-1, 5, -1, 0}, {4, 5, 1, 4}, {0, 5, -1, 0}, {2, 5, 1, 3}, {-1, 0, 1, -1}};
  for (const auto& a : arrows) EXPECT_EQ(mr::arrowStep(a.selected, a.count, a.direction), a.next);
  const std::vector<Json> days = {{{"key", "20240401"}, {"x_ratio", 0}}, {{"key", "20240402"}, {"x_ratio", 0.5}},
                                  {{"key", "20240403"}, {"x_ratio", 1}}};
  // Centres at 10, 200 and 390 on a 400 px plot: the gap between selects the nearer, a tie the earlier.
  EXPECT_EQ(mr::nearestDay(days, 400, 90), 0);
  // The midpoint between the centres at 10 and 200 is 105, so 110 falls to the second day.
  EXPECT_EQ(mr::nearestDay(days, 400, 110), 1);
  EXPECT_EQ(mr::nearestDay(days, 400, 105), 0);
  // No days gives -1, the value also used for nothing selected.
  EXPECT_EQ(mr::nearestDay({}, 400, 105), -1);
  // A day without movement is a hairline of column width at its height; the selected day is marked.
  const Json activity{{"zero_ratio", 0.25}};
  // Day "a" ends at the zero line's own ratio, 0.25, and so has no movement. Day "b" ends above it
  // at 0.75.
  const std::vector<Json> pts = {{{"key", "a"}, {"x_ratio", 0}, {"end_ratio", 0.25}},
                                 {{"key", "b"}, {"x_ratio", 1}, {"end_ratio", 0.75}}};
  const mr::Plot p = mr::plot(activity, pts, QStringLiteral("b"), 400);
  ASSERT_EQ(p.columns.size(), 2u);
  EXPECT_TRUE(p.columns[0].hairline);
  // Two days over 400 would give 380 / 2 × 0.64 = 121.6, so the width is at its cap of 12.
  EXPECT_DOUBLE_EQ(p.columns[0].rect.width(), 12);
  EXPECT_DOUBLE_EQ(p.columns[0].rect.top(), mr::dayY(0.25));
  EXPECT_FALSE(p.columns[1].hairline);
  EXPECT_TRUE(p.columns[1].selected);
  // A rising column hangs from its end value down to the zero line: from 66 to 142, not to the
  // bottom of the plot at 180.
  EXPECT_DOUBLE_EQ(p.columns[1].rect.top(), mr::dayY(0.75));
  EXPECT_DOUBLE_EQ(p.columns[1].rect.bottom(), mr::dayY(0.25));
  EXPECT_TRUE(mr::plot(activity, pts, {}, 12).columns.empty()) << "narrower than the margins: nothing drawn";
}

// A month of three days in which day d has d − 1 bills: none, one and two. Bill GUIDs are "v", the
// day and the bill's index, so v31 is the second bill of day three. The first bill of a day is
// negative, to exercise the sign. The bills metric is 1 in metrics and 3 in display_metrics, so a
// test can tell which was used.
Json monthReply() {
  Json points = Json::array();
  for (int d = 1; d <= 3; ++d) {
    Json vouchers = Json::array();
    for (int b = 0; b < d - 1; ++b)
      vouchers.push_back({{"voucher_guid", "v" + std::to_string(d) + std::to_string(b)}, {"voucher_type", "Sales"},
                          {"voucher_number", std::to_string(b)}, {"net_sales", b == 0 ? -250.5 : 1200}});
    // The divisors are floating point on purpose: with whole numbers the second day's x_ratio, 1 /
    // 2, would be 0 and it would fall on the first.
    points.push_back({{"key", "2024040" + std::to_string(d)}, {"label", std::to_string(d) + " Apr"}, {"x_ratio", (d - 1) / 2.0},
                      {"end_ratio", d / 3.0}, {"value", d * 100}, {"unit", "INR"}, {"bills", d - 1}, {"voucher_rows", vouchers}});
  }
  return Json{{"title", "April 2024"},
              {"metrics", Json::array({{{"key", "net_sales"}, {"value", 600}, {"unit", "INR"}},
                                       {{"key", "bills"}, {"value", 1}, {"unit", "count"}}})},
              {"display_metrics", Json::array({{{"key", "bills"}, {"value", 3}, {"unit", "count"}}})},
              {"month_activity", {{"points", points}, {"initial_selected_key", "20240402"}, {"from_date", "20240401"},
                                  {"to_date", "20240430"}, {"kind", "daily_columns"}}},
              {"month_items", {{"period_label", "Apr 2024"},
                               {"value_rows", Json::array({{{"name", "Tea"}, {"drill_item_key", "tea"}, {"value", 400},
                                                            {"quantity_units", Json::array({{{"quantity", 2}, {"unit", "kg"}}})}},
                                                           {{"name", "Loose"}, {"value", -50}}})}}}};
}

// Walks one state through a month in order, each step building on the selection left by the one
// before: the server's pick on day two, then the arrows to day three, its bills, the items and a
// second reply. The replies without days use fresh states at the end.
TEST(MonthRhythmCases, PickedDayBillsItemsAndEmptyMonths) {
  MonthRhythmState m;
  std::vector<Json> opened, items;
  m.setCallbacks({[&](const Json& b) { opened.push_back(b); }, [&](const Json& i) { items.push_back(i); }, {},
                  &supporting_rows::quantityLines});
  m.setReply(monthReply());
  // The heading uses the period_label of month_items, not the reply's own title, "April 2024".
  EXPECT_EQ(m.head().title, u"Apr 2024"_qs);
  EXPECT_EQ(m.head().counts, u"3 bills"_qs) << "display_metrics replaces metrics of one key";
  // The server's pick is shown, yet the hint stays until the user picks.
  EXPECT_EQ(m.selectedIndex(), 1);
  EXPECT_FALSE(m.touched());
  // One bill that day: no amount.
  ASSERT_EQ(m.billsModel()->count(), 1);
  EXPECT_EQ(row(m.billsModel(), 0).value(u"amount"_qs), u""_qs);
  EXPECT_TRUE(m.arrow(1));
  EXPECT_TRUE(m.touched());
  EXPECT_EQ(m.selectedIndex(), 2);
  // The key still counts as handled at the last day, though the selection cannot move.
  EXPECT_TRUE(m.arrow(1));
  EXPECT_EQ(m.selectedIndex(), 2) << "the last day stays";
  ASSERT_EQ(m.billsModel()->count(), 2);
  // The sign comes before the currency mark, and -250.5 is padded to two decimals. Only the start
  // of the text is compared.
  EXPECT_TRUE(row(m.billsModel(), 0).value(u"amount"_qs).toString().startsWith(u"-₹250.50"_qs));
  // One bill opens at a time.
  m.openBill(1);
  ASSERT_EQ(opened.size(), 1u);
  m.setOpeningVoucher(u"v31"_qs);
  EXPECT_EQ(row(m.billsModel(), 1).value(u"action"_qs), u"Opening…"_qs);
  // The other bill is disabled while v31 opens, and calling openBill on it directly is ignored as
  // well.
  EXPECT_FALSE(row(m.billsModel(), 0).value(u"enabled"_qs).toBool());
  m.openBill(0);
  EXPECT_EQ(opened.size(), 1u);
  // Items: an item without a drill key is inert.
  ASSERT_EQ(m.itemsModel()->count(), 2);
  EXPECT_EQ(row(m.itemsModel(), 0).value(u"quantities"_qs), u"Qty 2 kg"_qs);
  // The second item, "Loose", has no drill_item_key. Opening it first shows that only the tea
  // below reaches the callback.
  m.openItem(1);
  m.openItem(0);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["drill_item_key"], "tea");
  // "These entries": the title, then each metric's label and exact figure.
  QStringList about;
  for (int i = 0; i < m.aboutModel()->count(); ++i) about << row(m.aboutModel(), i).value(u"text"_qs).toString();
  // The 3 is the display_metrics count; the net sales of 600 given in metrics get no line of their
  // own here.
  EXPECT_EQ(about, (QStringList{u"These entries"_qs, u"3"_qs}));
  // A later reply keeps the user's pick.
  m.setReply(monthReply());
  // The reply again names 20240402, index 1, as its initial day. Since the user has picked, index
  // 2 stands.
  EXPECT_EQ(m.selectedIndex(), 2);

  // Two messages for a month without days. A zero data_state, or an activity that merely has no
  // points, means there were no sales. An activity marked unavailable, or none at all, means the
  // figures could not be had.
  const struct {
    Json reply;
    const char* text;
  } empty[] = {{{{"data_state", "zero"}}, "No Sales entries this month."},
               {{{"month_activity", {{"kind", "daily_columns"}}}}, "No Sales entries this month."},
               {{{"month_activity", {{"kind", "daily_columns"}, {"state", "unavailable"}}}}, "Daily sales are unavailable for this month."},
               {Json::object(), "Daily sales are unavailable for this month."}};
  for (const auto& e : empty) {
    MonthRhythmState none;
    none.setReply(e.reply);
    EXPECT_FALSE(none.hasDays());
    EXPECT_EQ(none.noDaysText(), QString::fromUtf8(e.text)) << e.reply.dump();
    EXPECT_FALSE(none.arrow(1)) << "keys pass on without days";
  }
}

// ---- Buying rhythm ----

TEST(BuyingRhythmGeometry, WidthsTapsScaleLabelsAndLiftedLabels) {
  // The chart fills the view until its bars need more, then grows wider than it. Three bars need 3
  // × 68 + 36 = 240 and keep 400; fifteen need 1056. Large text takes 130 a bar and a left margin
  // of 62, so fifteen need 2020.
  EXPECT_DOUBLE_EQ(br::chartWidth(400, 3, false), 400);
  EXPECT_DOUBLE_EQ(br::chartWidth(400, 15, false), 15 * 68 + 28 + 8);
  EXPECT_DOUBLE_EQ(br::chartWidth(400, 15, true), 15 * 130 + 62 + 8);
  // Three bars over 400: slots of (400 − 36) / 3 from x = 28.
  const struct {
    // The slots end at 392, 8 px short of the edge, and a tap in either margin hits no bar. At 150
    // the offset of 122 is just past one slot of 121.3, which makes it bar 1.
    double x;
    int bar;
  } taps[] = {{10, -1}, {27.9, -1}, {28, 0}, {150, 1}, {391, 2}, {393, -1}, {399, -1}};
  for (const auto& t : taps) EXPECT_EQ(br::tapIndex(t.x, 400, 3, false), t.bar) << t.x;
  const struct {
    // A whole number shows no decimals even when held as a double, a text passes as it is and a
    // JSON null gives an empty label.
    Json value;
    const char* text;
  } labels[] = {{30, "30"}, {12.5, "12.5"}, {30.0, "30"}, {"18", "18"}, {nullptr, ""}};
  for (const auto& l : labels) EXPECT_EQ(br::scaleLabel(&l.value), QString::fromLatin1(l.text)) << l.value.dump();

  const std::vector<Json> bars = {{{"days", 30}, {"height_ratio", 1}, {"end_date", "20240410"}},
                                  {{"days", 15}, {"height_ratio", 0.5}, {"end_date", "20240425"}, {"recent", true}},
                                  {{"days", 10}, {"height_ratio", 0.3}, {"month_label", "May"}}};
  // 205 high: baseline 153, plot 125; the average at 0.5 sits at 90.5.
  const br::GapPaint withAverage = br::gapPaint(bars, Json{{"average_gap_ratio", 0.5}, {"gap_scale_max_days", 30}}, 400, 205, false, 15.6);
  // The baseline is 52 px above the bottom, 205 − 52 = 153, and the plot starts at 28. A
  // full-height bar is therefore 125 px tall.
  ASSERT_EQ(withAverage.bars.size(), 3u);
  EXPECT_DOUBLE_EQ(withAverage.bars[0].top(), 153 - 125);
  EXPECT_DOUBLE_EQ(withAverage.bars[0].width(), 23) << "0.55 of a 121 px slot, kept at 23";
  EXPECT_FALSE(withAverage.dashes.empty());
  // The average line starts at the left margin and ends at 394, 2 px beyond the last slot's end at
  // 392.
  EXPECT_DOUBLE_EQ(withAverage.dashes.front().x1(), 28);
  EXPECT_DOUBLE_EQ(withAverage.dashes.back().x2(), 394);
  // Dashes start 10 px apart, at 0, 10 and 20.
  const std::vector<QLineF> cut = br::dashes(0, 23, 5, 6, 10);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_DOUBLE_EQ(cut[2].x1(), 20);
  EXPECT_DOUBLE_EQ(cut[2].x2(), 23) << "the last dash cut at the end";
  // Finds a bar's own label by its text. Scale labels can read the same, such as the 30 at the
  // top, so right-aligned ones are passed over. With no match the result is a default Label.
  const auto dayLabel = [](const br::GapPaint& g, const char* text) {
    for (const br::Label& l : g.labels)
      if (l.text == QString::fromLatin1(text) && !l.rightAligned) return l;
    return br::Label{};
  };
  // The 15-day label would sit at 90.5 − 24 = 66.5 .. 82.1: clear of the band, unmoved; the 10-day one at
  // 115.5 − 24 = 91.5 crosses it and is lifted above the line.
  EXPECT_DOUBLE_EQ(dayLabel(withAverage, "15").top, 153 - 62.5 - 24);
  // Lifted, the label's bottom is 5 px above the average line: 90.5 − 5 − 15.6 = 69.9.
  EXPECT_DOUBLE_EQ(dayLabel(withAverage, "10").top, 90.5 - 15.6 - 5);
  // Only this bar is marked recent in the data, and that is what makes its label strong.
  EXPECT_TRUE(dayLabel(withAverage, "15").strong);
  const br::GapPaint noAverage = br::gapPaint(bars, Json::object(), 400, 205, false, 15.6);
  EXPECT_TRUE(noAverage.dashes.empty());
  EXPECT_DOUBLE_EQ(dayLabel(noAverage, "10").top, 153 - 37.5 - 24) << "no average line: labels never move";
  // Two gaps closing in April share one rule; the third's month comes from its label.
  int months = 0;
  // The conditional binds more loosely than ||, so a label adds one if either test holds.
  for (const br::Label& l : noAverage.labels) months += l.text == u"May" || l.text.contains(u"Apr") ? 1 : 0;
  EXPECT_EQ(months, 2);
  // Two of the five lines are the month rules counted above.
  EXPECT_EQ(noAverage.grid.size(), 3u + 2u);
  // Scale labels: 30 at the top, none for the missing middle, 0 at the bottom.
  QStringList scale;
  for (const br::Label& l : withAverage.labels)
    if (l.rightAligned) scale << l.text;
  // The scale's maximum of 30 comes from gap_scale_max_days. No middle value is given, so it is
  // left out, not worked out as 15.
  EXPECT_EQ(scale, (QStringList{u"30"_qs, u"0"_qs}));
  EXPECT_TRUE(br::gapPaint(bars, Json::object(), 30, 205, false, 15.6).bars.empty()) << "narrower than its margins";
  // Large text: bars 28 wide, 80 under the baseline.
  const br::GapPaint large = br::gapPaint(bars, Json::object(), 600, 250, true, 20);
  // Three bars need 3 × 130 + 70 = 460, so 600 is kept. A slot is then 176.7 px, and 0.55 of it,
  // 97, is held at 28.
  EXPECT_DOUBLE_EQ(large.bars[0].width(), 28);
  EXPECT_DOUBLE_EQ(large.bars[0].bottom(), 250 - 80);
}

// Two reports on one state: the first with gaps and bars to tap, the second unavailable, which
// must clear away what the first showed.
TEST(BuyingRhythmCases, PanelTextsAndBarTaps) {
  BuyingRhythmState s;
  QStringList drilled;
  QObject::connect(&s, &BuyingRhythmState::drill, [&](const QString& k) { drilled << k; });
  s.setReport(Json{{"headline", "Buys about every 30 days."},
                   {"metrics", Json::array({{{"key", "observed_gaps"}, {"value", 3}, {"unit", "count"}}})},
                   {"chart", {{"points", Json::array({Json::object()})}, {"show_gap_chart", true}, {"last_label", "2 Mar 2025"},
                              {"gap_bars", Json::array({{{"days", 34}, {"drill_key", "buying_day:20240501"}},
                                                        {{"days", 41}, {"drill_key", "buying_day:20240611"}}})},
                              {"recent_gaps", Json::array({34, 41, 29})}, {"completed_gap_total_days", 104}}}});
  const BuyingRhythmLines l = s.lines();
  EXPECT_EQ(l.last, u"Last purchase: 2 Mar 2025"_qs);
  // The gaps keep the order the server gave.
  EXPECT_EQ(l.recentLine, u"Last recorded gaps: 34 → 41 → 29 days"_qs);
  EXPECT_EQ(l.legend, u""_qs) << "no average metric: no legend";
  // The 3 is the observed_gaps metric, not the number of bars, which is 2. Although 34 + 41 + 29 =
  // 104 is known, the missing average shows as a dash and is not computed as 104 / 3.
  EXPECT_EQ(l.workedOut, u"104 ÷ 3 completed gaps = —. The current wait is not included."_qs);
  EXPECT_TRUE(l.showChart);
  // True here without has_buying_dates in the chart, which the second report below does send.
  EXPECT_TRUE(l.hasDates);
  // 20 lies in the left margin, before 28, and drills nothing. Two bars over 400 have slots of
  // 182, so 300 is past 210 and hits the second bar, buying_day:20240611.
  s.tap(20, 400, false);
  s.tap(300, 400, false);
  s.viewBuyingDates();
  EXPECT_EQ(drilled, (QStringList{u"buying_day:20240611"_qs, u"buying_history"_qs}));
  // Unavailable: the empty message, no chart, and the buying dates while the server says there are some.
  s.setReport(Json{{"state", "unavailable"}, {"summary", "Nothing bought."},
                   {"chart", {{"has_buying_dates", true}, {"show_gap_chart", true}}}});
  EXPECT_EQ(s.lines().emptyText, u"Nothing bought."_qs);
  // The unavailable state wins over the report's own show_gap_chart.
  EXPECT_FALSE(s.lines().showChart);
  EXPECT_TRUE(s.lines().hasDates);
}

// ---- Supporting rows ----

TEST(SupportingRowsCases, WhyChangedBillsGrowByTenAndAReadStartsAgain) {
  // Each pair is a bill count and the button's text at each step. Thirty bills show 5, 15, 25 and
  // then 30, so the button offers 10, 10, 5 and finally nothing. Twelve show 5 and then the
  // remaining 7.
  for (const auto& [count, steps] : std::vector<std::pair<int, std::vector<QString>>>{
           {12, {u"Load 7 more"_qs, u""_qs}}, {30, {u"Load 10 more"_qs, u"Load 10 more"_qs, u"Load 5 more"_qs, u""_qs}}}) {
    Drill d;
    // The count is copied into the lambda by an init capture, since a structured binding could not
    // be captured by name before C++20.
    d.answer = [count = count](const Json&) { return Json{{"rows", bills(count)}}; };
    auto s = rowsFor(d, request("I6", "bills:all"));
    ASSERT_EQ(s->presentation(), SupportingRowsState::Presentation::MovementBills);
    // The line counts the whole reply, not the rows shown so far.
    EXPECT_EQ(s->lines().countLine, QString::number(count) + u" supporting bills · this customer only"_qs);
    EXPECT_EQ(s->lines().customer, u"Apex Traders"_qs);
    int shown = 5;
    for (const QString& step : steps) {
      // The cap keeps growing by ten past the number of bills, so the expected count is the
      // smaller of the two.
      EXPECT_EQ(s->rowsModel()->count(), std::min(shown, count));
      EXPECT_EQ(s->lines().loadMore, step);
      s->loadMore();
      shown += 10;
    }
    s->read();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->rowsModel()->count(), 5) << "a read resets the cap";
  }
}

// Both sides decide the presentation. An S3 request needs a buying key for its special pages, a
// month reply limited to one item falls back to the general list, and so does an error state even
// under a buying key.
TEST(SupportingRowsCases, PresentationsByReplyAndRequest) {
  const struct {
    const char* what;
    Json request;
    Json reply;
    SupportingRowsState::Presentation presentation;
  } cases[] = {
      {"a month", request("S9", "month:202404"), monthReply(), SupportingRowsState::Presentation::MonthRhythm},
      {"a month of one item", request("S9", "month:202404"), [] { Json r = monthReply(); r["item_scope"] = {{"item", "tea"}}; return r; }(),
       SupportingRowsState::Presentation::General},
      {"buying dates", request("S3", "buying_history"), Json{{"buying_dates", Json::array()}}, SupportingRowsState::Presentation::BuyingDates},
      {"a buying day", request("S3", "buying_day:20240401"), Json{{"rows", bills(1)}}, SupportingRowsState::Presentation::DayBills},
      {"another S3 key", request("S3", "side:current"), Json{{"rows", bills(1)}}, SupportingRowsState::Presentation::General},
      {"an error state", request("S3", "buying_history"), Json{{"state", "error"}}, SupportingRowsState::Presentation::General},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drill d;
    d.answer = [&](const Json&) { return c.reply; };
    // Opened without the month focus flag, and the month case still gives the month rhythm: the
    // flag does not choose the presentation.
    auto s = rowsFor(d, c.request);
    EXPECT_EQ(s->presentation(), c.presentation);
  }
  // The day's page: "bill" for one row, "bills" otherwise, the number from row_count when given.
  for (const auto& [n, rowCount, line] : std::vector<std::tuple<int, Json, QString>>{
           {1, nullptr, u"1 Sales bill · excluding GST"_qs}, {2, nullptr, u"2 Sales bills · excluding GST"_qs},
           {2, 9, u"9 Sales bills · excluding GST"_qs}}) {
    Drill d;
    d.answer = [&, n = n, rowCount = rowCount](const Json&) {
      Json r{{"rows", bills(n)}, {"day_label", "1 Apr 2024"}};
      // A null in the table means the reply has no row_count, and the rows are counted instead.
      // Given 9 with two rows present, the line says 9.
      if (!rowCount.is_null()) r["row_count"] = rowCount;
      return r;
    };
    auto s = rowsFor(d, request("S3", "buying_day:20240401"));
    EXPECT_EQ(s->lines().countLine, line);
  }
}

// A reply is shown only if its selections match those asked. First come replies spoiled in one key
// each, then one where both sides lack the same key, and last an analysis that changes after a
// good read.
TEST(SupportingRowsCases, RefusesAnotherScopeAndShowsTheChangedNotice) {
  const struct {
    const char* what;
    std::function<void(Json&)> spoil;
  } spoils[] = {{"another ledger", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }},
                {"another company", [](Json& r) { r["selections"]["company_guid"] = "co-2"; }},
                {"another period", [](Json& r) { r["selections"]["to_date"] = "20250430"; }},
                {"a date as a number", [](Json& r) { r["selections"]["from_date"] = 20240401; }},
                {"history missing in the reply", [](Json& r) { r["selections"].erase("history_from_date"); }}};
  for (const auto& sp : spoils) {
    SCOPED_TRACE(sp.what);
    Drill d;
    d.answer = [&](const Json&) {
      // The selections are set here, before the spoiling, so that the Drill does not fill in
      // matching ones afterwards.
      Json r{{"rows", bills(3)}, {"selections", selections()}};
      sp.spoil(r);
      return r;
    };
    auto s = rowsFor(d, request("S1", "side:current"));
    EXPECT_EQ(s->body(), SupportingRowsState::Body::Failed);
    EXPECT_EQ(s->message(), u"These entries could not be read."_qs);
    // No row of a refused reply reaches the list, though the reply held three.
    EXPECT_EQ(s->rowsModel()->count(), 0);
  }
  // Both without the history: accepted.
  Drill both;
  both.answer = [](const Json&) {
    Json sel = selections();
    sel.erase("history_from_date");
    return Json{{"rows", bills(2)}, {"selections", sel}};
  };
  Json req = request("S1", "side:current");
  // A key absent from both sides counts as equal, while the last spoiled case, absent from the
  // reply alone, does not.
  req.erase("history_from_date");
  EXPECT_EQ(rowsFor(both, req)->body(), SupportingRowsState::Body::Shown);
  // The analysis changed: the notice, no retry, nothing opens.
  Drill d;
  d.answer = [](const Json&) { return Json{{"rows", bills(2)}}; };
  auto s = rowsFor(d, request("S1", "side:current"));
  // Flipped after a successful read, with no turn of the event loop before the check below: the
  // body has to follow isCurrent without a new read.
  d.current = false;
  EXPECT_EQ(s->body(), SupportingRowsState::Body::Changed);
  EXPECT_EQ(s->message(), u"The customer or period changed. Return to the analysis."_qs);
  s->openRow(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(d.vouchers.empty());
}

// The scope asked for must survive into the voucher request. After that, the opening states: held,
// finished, failed, and a row that cannot open at all.
TEST(SupportingRowsCases, VoucherRequestsKeepTheAskedScopeAndOpenOneAtATime) {
  Drill d;
  d.answer = [](const Json&) {
    Json sel = selections();
    sel["extra"] = "kept";
    return Json{{"rows", bills(3)}, {"selections", sel}};
  };
  auto s = rowsFor(d, request("S1", "side:current"));
  // The period is the fourth line of a row's text. QStringList::value gives an empty string when a
  // line is missing, so a shorter row fails the comparison and does not crash.
  EXPECT_EQ(row(s->rowsModel(), 0).value(u"lines"_qs).toString().split(u'\n').value(3), u"This period"_qs);
  EXPECT_EQ(row(s->rowsModel(), 1).value(u"lines"_qs).toString().split(u'\n').value(3), u"Comparison period"_qs);
  // The voucher request: the drill request, the reply's other selections, the GUID.
  const Json v = supporting_rows::voucherRequest(request("S1", "side:current"),
                                                 Json{{"ledger_guid", "led-2"}, {"extra", "kept"}}, u"g-1"_qs);
  // The reply names led-2, but the request's own ledger is kept; only keys that are not part of
  // the scope are taken over from the reply.
  EXPECT_EQ(v["ledger_guid"], "led-1") << "a scope key stays as asked";
  EXPECT_EQ(v["extra"], "kept");
  EXPECT_EQ(v["voucher_guid"], "g-1");
  EXPECT_EQ(v["drill_key"], "side:current");
  // One open at a time: a second tap while the first is opening does nothing.
  d.hold = true;
  s->openRow(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(s->opening());
  EXPECT_EQ(row(s->rowsModel(), 0).value(u"action"_qs), u"Opening…"_qs);
  EXPECT_FALSE(row(s->rowsModel(), 1).value(u"enabled"_qs).toBool());
  s->openRow(1);
  d.hold = false;
  // The held opening polls on a 1 ms timer, so it needs real time to notice the release, and a
  // single processEvents might be too early.
  spinFor(30);
  ASSERT_EQ(d.vouchers.size(), 1u);
  EXPECT_FALSE(s->opening());
  // The real opening carries the reply's extra selection too, not just the request built directly
  // above.
  EXPECT_EQ(d.vouchers[0]["extra"], "kept");
  // A failed open: the snack bar, and the rows open again.
  d.voucherFails = true;
  QStringList snacks;
  QObject::connect(s.get(), &SupportingRowsState::snack, [&](const QString& t) { snacks << t; });
  s->openRow(2);
  // The hold is off by now, so the opening throws without waiting for a timer and one pass is
  // enough.
  QCoreApplication::processEvents();
  EXPECT_EQ(snacks, QStringList{u"The voucher could not be opened. Try again."_qs});
  EXPECT_FALSE(s->opening());
  // A row without a GUID has no open button.
  Drill plain;
  // The period is neither current nor prior, so it gets no words, and the missing GUID disables
  // the row.
  plain.answer = [](const Json&) { return Json{{"rows", Json::array({{{"voucher_number", "1"}, {"period", "other"}}})}}; };
  auto p = rowsFor(plain, request("S1", "side:current"));
  EXPECT_FALSE(row(p->rowsModel(), 0).value(u"enabled"_qs).toBool());
  EXPECT_EQ(row(p->rowsModel(), 0).value(u"lines"_qs).toString().split(u'\n').size(), 2) << "no period line";
}

TEST(SupportingRowsCases, DeeperLevelsBuyingDatesAndAllBills) {
  Drill d;
  // Answers by drill key: the buying history gets its three dates and any other request the month.
  // The dates cover one bill known in advance, several bills, and a key that is no buying day.
  d.answer = [](const Json& q) {
    if (customer_analysis::text(q, "drill_key") == u"buying_history")
      return Json{{"buying_dates", Json::array({{{"date", "20240401"}, {"label", "1 Apr"}, {"drill_key", "buying_day:20240401"},
                                                 {"single_voucher", {{"voucher_guid", "one"}, {"voucher_number", "S/1"}}}},
                                                {{"date", "20240402"}, {"label", "2 Apr"}, {"drill_key", "buying_day:20240402"},
                                                 {"voucher_count", 2}},
                                                {{"date", "20240403"}, {"label", "3 Apr"}, {"drill_key", "other"}}})}};
    return monthReply();
  };
  auto s = rowsFor(d, request("S3", "buying_history"));
  // The pushed states are held as raw pointers, and this test deletes them itself.
  std::vector<SupportingRowsState*> pushed;
  QObject::connect(s.get(), &SupportingRowsState::pushRequested, [&](SupportingRowsState* n) { pushed.push_back(n); });
  EXPECT_EQ(row(s->datesModel(), 0).value(u"detail"_qs), u"Invoice S/1"_qs);
  EXPECT_EQ(row(s->datesModel(), 1).value(u"detail"_qs), u"2 Sales bills"_qs);
  // The first date carries its single_voucher, so the voucher opens directly and no page for the
  // day is pushed.
  s->openDate(0);
  QCoreApplication::processEvents();
  ASSERT_EQ(d.vouchers.size(), 1u) << "a single bill opens at once";
  EXPECT_EQ(d.vouchers[0]["voucher_guid"], "one");
  s->openDate(2);
  EXPECT_TRUE(pushed.empty()) << "no buying day, no single bill: nothing";
  s->openDate(1);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0]->drillRequest()["drill_key"], "buying_day:20240402");
  delete pushed[0];
  // The deleted pointer must leave the list, which the second half fills again and deletes in full
  // at the end.
  pushed.clear();
  // A month: "All bills" shows the reply it has under its own title, without reading; an item reads with its key.
  auto m = rowsFor(d, request("S9", "month:202404"), true);
  QObject::connect(m.get(), &SupportingRowsState::pushRequested, [&](SupportingRowsState* n) { pushed.push_back(n); });
  ASSERT_EQ(m->presentation(), SupportingRowsState::Presentation::MonthRhythm);
  // Counted after the month itself was read, so any growth would come from "All bills".
  const size_t reads = d.asked.size();
  m->month()->allBills();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0]->appTitle(), u"All bills"_qs);
  EXPECT_EQ(pushed[0]->presentation(), SupportingRowsState::Presentation::General);
  EXPECT_TRUE(pushed[0]->inMonthFocus()) << "keeps the month focus's close button";
  EXPECT_EQ(d.asked.size(), reads);
  m->month()->openItem(0);
  QCoreApplication::processEvents();
  ASSERT_EQ(pushed.size(), 2u);
  // The item's drill_item_key becomes item_key in the request, and the month's drill key stays, so
  // the reply covers that item within that month.
  EXPECT_EQ(d.asked.back()["item_key"], "tea");
  EXPECT_EQ(d.asked.back()["drill_key"], "month:202404");
  // Deleted while the Drill is still alive, since their services point into it.
  for (auto* p : pushed) delete p;
}

// The entries a drill opens go with the page state they were opened from: the page they are pushed on only
// shows them, and nothing else deletes them.
TEST(SupportingRowsCases, TheEntriesGoWithThePageTheyWereOpenedFrom) {
  Drill d;
  d.answer = [](const Json&) { return Json{{"rows", Json::array()}}; };
  auto page = std::make_unique<CustomerAnalysisPageState>();
  CustomerAnalysisPageInputs in;
  in.reply = std::make_shared<const Json>(analysis_replies::analysis());
  in.loadDrill = d.services().loadRows;
  page->setInputs(in);
  // A QPointer turns null when its object is deleted, so the test can watch the entries without
  // owning them.
  std::vector<QPointer<SupportingRowsState>> opened;
  QObject::connect(page.get(), &CustomerAnalysisPageState::supportingRequested,
                   [&](SupportingRowsState* rows, bool) { opened.emplace_back(rows); });
  for (const char* key : {"movement_bills", "month:202404"})
    ASSERT_TRUE(page->openSupporting(analysis_replies::report("I6", "Why sales changed"), QString::fromLatin1(key))) << key;
  QCoreApplication::processEvents();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(opened[0] && opened[1]) << "kept while the page lives";
  // One read for each of the two entries, though nothing has displayed them.
  EXPECT_EQ(d.asked.size(), 2u);
  // Destroying the page state must delete both entries.
  page.reset();
  EXPECT_TRUE(opened[0].isNull());
  EXPECT_TRUE(opened[1].isNull());
}

// ---- Inline evidence ----

TEST(SalesEvidenceCases, RefusalsCapAndLateReplies) {
  const struct {
    const char* what;
    Json request;
    std::function<void(Json&)> spoil;
    bool accepted;
  } cases[] = {
      {"S1 with another drill key", request("S1", "side:current"), [](Json& r) { r["drill_key"] = "side:comparison"; }, true},
      {"S5 with another drill key", request("S5", "share:x"), [](Json& r) { r["report_id"] = "S5"; r["drill_key"] = "share:y"; }, false},
      {"S5 echoed", request("S5", "share:x"), [](Json& r) { r["report_id"] = "S5"; r["drill_key"] = "share:x"; }, true},
      {"history missing in the reply", request("S1", "side:current"), [](Json& r) { r["selections"].erase("history_from_date"); }, false},
      {"an error state", request("S1", "side:current"), [](Json& r) { r["state"] = "error"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A reply that fits the S1 requests as it stands; each case then changes it.
    Json reply{{"rows", bills(7)}, {"selections", selections()}};
    c.spoil(reply);
    EXPECT_EQ(sales_evidence::accepts(c.request, reply), c.accepted);
  }
  Drill d;
  d.answer = [](const Json&) { return Json{{"rows", bills(7)}}; };
  // The inline view does not read when built; read() is called for it.
  SalesInlineEvidenceState e(request("S1", "side:current"), d.services());
  e.read();
  QCoreApplication::processEvents();
  ASSERT_EQ(e.body(), SalesInlineEvidenceState::Body::Bills);
  EXPECT_EQ(e.billsModel()->count(), 5);
  EXPECT_TRUE(e.moreShown());
  e.showMore();
  // Five of the seven are shown at first, and one step brings the other two.
  EXPECT_EQ(e.billsModel()->count(), 7);
  EXPECT_FALSE(e.moreShown());
  // While a bill opens every open button is off.
  d.hold = true;
  e.openBill(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(row(e.billsModel(), 2).value(u"enabled"_qs).toBool());
  // Ignored while the first opening is held, so only g-1 is asked for below.
  e.openBill(2);
  d.hold = false;
  spinFor(30);
  EXPECT_EQ(d.vouchers.size(), 1u);
  EXPECT_EQ(d.vouchers[0]["voucher_guid"], "g-1");
  // A month: the rhythm, "All bills" to the list with the way back.
  Drill month;
  month.answer = [](const Json&) { return monthReply(); };
  SalesInlineEvidenceState m(request("S9", "month:202404"), month.services());
  m.read();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.body(), SalesInlineEvidenceState::Body::Month);
  m.month()->allBills();
  // The inline view switches its own body to the list here, where the supporting rows push a
  // further page for the same action.
  EXPECT_EQ(m.body(), SalesInlineEvidenceState::Body::Bills);
  EXPECT_TRUE(m.showBills());
  // The month's reply has no rows, so its list shows the empty message.
  EXPECT_EQ(m.emptyText(), u"No supporting bills in this period."_qs);
  m.backToMonth();
  EXPECT_EQ(m.body(), SalesInlineEvidenceState::Body::Month);
  // An item of the month opens its supporting rows with its key; its page goes stale once this view reads anew.
  std::vector<SupportingRowsState*> pushed;
  QObject::connect(&m, &SalesInlineEvidenceState::pushRequested, [&](SupportingRowsState* r) { pushed.push_back(r); });
  m.month()->openItem(0);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0]->drillRequest()["item_key"], "tea");
  // Month.current stays true throughout. The pushed page goes stale because this view has read
  // again, so its services must also depend on the view's own reads.
  m.read();
  QCoreApplication::processEvents();
  EXPECT_EQ(pushed[0]->body(), SupportingRowsState::Body::Changed);
  delete pushed[0];
}

// Two reads overlap and are released newest first, so the older reply arrives last. The first
// reply has one bill and the second has two, which tells by the count alone which one was kept.
TEST(SalesEvidenceCases, AnOlderReplyArrivingLateIsDropped) {
  std::vector<std::function<void()>> release;
  int n = 0;
  // Each read waits until released, its bills numbered in the order asked.
  struct Held : CustomerAnalysisRead {
    Held(int& n, std::vector<std::function<void()>>& release) : n(n), release(release) {}
    QCoro::Task<Json> read(Json) const override {
      const int mine = ++n;
      bool done = false;
      // The closure refers to a local in the coroutine's frame, which exists only while the read
      // waits. Each may be called only before its read has finished.
      release.push_back([&done] { done = true; });
      while (!done) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      co_return Json{{"rows", bills(mine)}, {"selections", selections()}};
    }
    int& n;
    std::vector<std::function<void()>>& release;
  };
  // Only the loader is given. With isCurrent and openVoucher unset the view must still read and
  // show its bills.
  SupportingRowsServices s;
  s.loadRows = std::make_shared<const Held>(n, release);
  SalesInlineEvidenceState e(request("S1", "side:current"), s);
  e.read();
  // Changing the request starts a read by itself: two reads are waiting below after a single call
  // of read().
  e.setRequest(request("S1", "side:comparison"));
  QCoreApplication::processEvents();
  ASSERT_EQ(release.size(), 2u);
  release[1]();
  spinFor(30);
  release[0]();
  spinFor(30);
  ASSERT_EQ(e.body(), SalesInlineEvidenceState::Body::Bills);
  EXPECT_EQ(e.billsModel()->count(), 2) << "the newer read decides";
}

// ---- Report card and sales sections ----

TEST(ReportCardCases, SectionsUnitsAndZeroSales) {
  const struct {
    const char* what;
    Json report;
    bool metric, chart, open;
  } cases[] = {
      {"display metric named", {{"id", "S2"}, {"display_metric_key", "net_sales"}, {"drill_key", "all"},
                                {"metrics", Json::array({{{"key", "net_sales"}, {"value", 5}, {"unit", "INR"}}})},
                                {"chart", {{"points", Json::array({{{"value", 1}}})}}}}, true, true, true},
      {"display metric naming none", {{"id", "S2"}, {"display_metric_key", "other"}, {"metrics", Json::array({{{"key", "net_sales"}}})}}, false, false, false},
      {"unavailable keeps the metric", {{"id", "S2"}, {"state", "unavailable"}, {"display_metric_key", "net_sales"}, {"drill_key", "all"},
                                        {"metrics", Json::array({{{"key", "net_sales"}, {"value", 5}, {"unit", "INR"}}})},
                                        {"chart", {{"points", Json::array({{{"value", 1}}})}}}}, true, false, false},
      {"S7 all zero", {{"id", "S7"}, {"drill_key", "all"}, {"chart", {{"points", Json::array({{{"value", 0}}, {{"value", "x"}}})}}}}, false, false, true},
      {"S7 data zero", {{"id", "S7"}, {"data_state", "zero"}, {"drill_key", "all"}, {"chart", {{"points", Json::array({{{"value", 3}}})}}}}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportCardState card;
    card.setReport(c.report);
    // Whether a metric is shown is judged by its accessible text, which is empty when there is
    // none.
    EXPECT_EQ(!card.card().metricAccessible.isEmpty(), c.metric);
    EXPECT_EQ(card.chart()->layout() != AnalysisChartState::Layout::Empty, c.chart);
    EXPECT_EQ(card.card().openShown, c.open);
  }
  ReportCardState card;
  card.setReport(Json{{"id", "I1"}, {"item_choices", Json::array()}, {"family", "Customer items"}, {"rows", Json::array()}});
  EXPECT_TRUE(card.card().itemSelector) << "an empty choice list still gives the selector";
  EXPECT_FALSE(card.card().itemRowsShown);
  // Set on the same card, so the new report replaces the item selector's. The chart's kind is what
  // makes it a buying rhythm.
  card.setReport(Json{{"id", "S3"}, {"chart", {{"kind", "buying_timeline"}}}});
  EXPECT_TRUE(card.isBuyingRhythm());
}

// The prior amount is a text on purpose, as amounts may arrive either way. At 1 crore = 10,000,000
// the two sides are 2.00 and 0.40.
Json s1Report() {
  return Json{{"id", "S1"}, {"selections", selections()},
              {"performance", {{"direction_label", "Sales rose"}, {"current_label", "This year"}, {"prior_label", "Last year"}}},
              {"metrics", Json::array({{{"key", "current_sales"}, {"value", 20000000}, {"unit", "INR"}, {"drill_key", "side:current"}},
                                       {{"key", "prior_sales"}, {"value", "4000000"}, {"unit", "INR"}, {"drill_key", "side:comparison"}}})}};
}

// The third month's value is turned into a text before the chart is copied, so chart and
// history_chart both carry it. The quarter grain shows in the words only where no history chart
// takes its place.
Json s9Report() {
  Json chart = analysis_replies::monthChart("line");
  chart["points"][2]["value"] = "123.5";
  return Json{{"id", "S9"}, {"selections", selections()}, {"chart", chart}, {"history_chart", chart},
              {"history_has_activity", true}, {"history_has_net_sales", true}, {"period_request", {{"grain", "quarter"}}}};
}

// The S1 section with its two sides, then one S9 section put through selecting, listing and
// expanding, and through two further reports. The order matters: each S9 check relies on the
// selection and toggles left by the steps before it.
TEST(SalesSectionCases, SidesOneUnitOneBillsViewAndTrendWords) {
  Drill d;
  d.answer = [](const Json&) { return Json{{"rows", bills(2)}}; };
  SalesReportSectionState s1;
  s1.setServices({d.services(), {}, {}});
  s1.setReport(s1Report(), selections(), false, std::nullopt);
  ASSERT_EQ(s1.sidesModel()->count(), 2);
  EXPECT_EQ(row(s1.sidesModel(), 0).value(u"summary"_qs), u"₹2.00 Cr"_qs);
  // On its own 4,000,000 would not reach a crore; it takes the unit of the larger side so that the
  // two can be compared.
  EXPECT_EQ(row(s1.sidesModel(), 1).value(u"summary"_qs), u"₹0.40 Cr"_qs) << "both sides in crore";
  EXPECT_EQ(row(s1.sidesModel(), 0).value(u"label"_qs), u"This year"_qs);
  s1.expand(u"side:current"_qs);
  ASSERT_TRUE(s1.evidence());
  EXPECT_EQ(s1.evidence()->request()["drill_key"], "side:current");
  s1.expand(u"side:comparison"_qs);
  EXPECT_EQ(s1.evidence()->request()["drill_key"], "side:comparison") << "opening one side's bills closes the other's";
  EXPECT_FALSE(row(s1.sidesModel(), 0).value(u"expanded"_qs).toBool());
  // Expanding the side that is already open closes it, and its evidence goes with it.
  s1.expand(u"side:comparison"_qs);
  EXPECT_EQ(s1.evidence(), nullptr);

  SalesReportSectionState s9;
  s9.setServices({d.services(), {}, {}});
  s9.setReport(s9Report(), selections(), false, std::nullopt);
  EXPECT_EQ(s9.form(), SalesReportSectionState::Form::Trend);
  EXPECT_EQ(s9.view().showAll, u"List monthly amounts"_qs);
  EXPECT_EQ(s9.view().allMonths, u"Show selected periods"_qs);
  // June 2024 is the third point, the one whose value is a text, and is row 2 in the list below.
  s9.select(u"month:202406"_qs);
  EXPECT_EQ(s9.view().selectedExact, u"₹123.50"_qs) << "the selected amount reads a numeric text";
  EXPECT_TRUE(s9.view().hasSelection);
  s9.toggleShowAll();
  EXPECT_EQ(row(s9.periodsModel(), 2).value(u"amount"_qs), u"—"_qs) << "a numeric text lists as —";
  EXPECT_TRUE(row(s9.periodsModel(), 2).value(u"selected"_qs).toBool());
  s9.expand(u"month:202406"_qs);
  EXPECT_TRUE(s9.view().expanded);
  s9.select(u"month:202406"_qs);
  EXPECT_FALSE(s9.view().expanded) << "choosing the selected period again closes its bills";
  EXPECT_TRUE(s9.view().hasSelection);
  // Switching between the whole history and the selected periods drops the selection and closes
  // the list, as a month picked in one need not exist in the other.
  s9.toggleAllMonths();
  EXPECT_FALSE(s9.view().hasSelection);
  EXPECT_EQ(s9.periodsModel()->count(), 0);
  EXPECT_EQ(s9.view().showAll, u"List period amounts"_qs);
  // Without a history chart the words follow the grain.
  Json quarterly = s9Report();
  // With no history to switch to, the button takes its word from the grain in period_request.
  quarterly.erase("history_chart");
  s9.setReport(quarterly, selections(), false, std::nullopt);
  EXPECT_EQ(s9.view().showAll, u"Show all quarters"_qs);
  // No activity in the history: the headline alone.
  Json quiet = s9Report();
  // Quiet wins even though a history chart and the net sales flag are still present.
  quiet["history_has_activity"] = false;
  quiet["headline"] = "No sales in this history.";
  s9.setReport(quiet, selections(), false, std::nullopt);
  EXPECT_EQ(s9.trend(), SalesReportSectionState::Trend::Words);
  EXPECT_TRUE(s9.view().showAll.isEmpty());
  EXPECT_TRUE(s9.view().allMonths.isEmpty());
}

// A history with vouchers whose net sales are zero lists its recorded months instead of drawing a
// chart, until the user asks for the quiet months. No services are set, since no step here opens
// bills.
TEST(SalesSectionCases, NetZeroListsRecordedMonthsAndAReloadClearsThePick) {
  Json zero = s9Report();
  zero["history_has_net_sales"] = false;
  SalesReportSectionState s;
  s.setReport(zero, selections(), false, std::nullopt);
  ASSERT_EQ(s.trend(), SalesReportSectionState::Trend::NetZero);
  EXPECT_EQ(s.activityModel()->count(), 11) << "one row per month with vouchers";
  EXPECT_EQ(s.view().quietMonths, u"Show all months"_qs);
  EXPECT_TRUE(s.view().showAll.isEmpty());
  // Asking for the quiet months brings the chart back and turns the button's words round.
  s.toggleQuietMonths();
  EXPECT_EQ(s.trend(), SalesReportSectionState::Trend::Chart);
  EXPECT_EQ(s.view().quietMonths, u"Show recorded months only"_qs);
  s.select(u"month:202404"_qs);
  // The third argument marks a reload in progress and the fourth, used below, carries the failure
  // text. The pick is cleared although the report itself is the same.
  s.setReport(zero, selections(), true, std::nullopt);
  EXPECT_FALSE(s.selectedKey()) << "a reload clears the pick";
  EXPECT_EQ(s.status(), SalesReportSectionState::Status::Loading);
  s.setReport(zero, selections(), false, u"These periods could not be read. Try again."_qs);
  EXPECT_EQ(s.status(), SalesReportSectionState::Status::Failed);
  EXPECT_EQ(s.trend(), SalesReportSectionState::Trend::NetZero) << "quiet months off again";
}

}  // namespace analysis_drill_test
