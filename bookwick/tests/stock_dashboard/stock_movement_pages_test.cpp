// One item's movement pages: the charts' range, slots, tap halves and spoken texts as tables; the movement page
// over a scripted call (its notes, late replies, the month, orders, bills and snapshot doors); the month page's
// lists by chip and its one-at-a-time voucher check, and a check that answers after the month page went; the
// evidence pages; screenshots.
#include "core/latch.h"
#include "final/stock_dashboard/screens/low_stock_movement_screen.h"
#include "final/stock_dashboard/screens/movement_charts.h"
#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "tests/stock_dashboard/stock_replies.h"
#include "tests/stock_dashboard/stock_screen_fixture.h"
#include "tests/support/test_support.h"

#include <QAccessible>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>

namespace stock_movement_pages_test {
namespace {

using namespace stock_screen_fixture;
using movement_charts::Range;
using movement_charts::Slots;

// One month as the charts read it. The quantities are Json and not text, so a case can pass
// decimal text, a number or null, and `available` can deny quantities that are present.
Json month(const char* m, Json in, Json out, Json close, bool available = true) {
  return Json{{"month", m}, {"quantities_available", available},
              {"exact_decimal", {{"inward_quantity", in}, {"outward_quantity", out}, {"closing_quantity", close}}}};
}

}  // namespace

TEST(MovementChartCases, PlotRangeSlotsTapsAndSpokenTexts) {
  // With no values, or zeros alone, the range would have no height to scale by, so it becomes 0 to
  // 1.
  EXPECT_EQ(movement_charts::plotRange({}), (Range{0, 1}));
  EXPECT_EQ(movement_charts::plotRange({0, 0}), (Range{0, 1}));
  // Zero is part of the range even when all values lie on one side of it: 5 to 12 is drawn from 0,
  // and -4 to -2 is drawn up to 0.
  EXPECT_EQ(movement_charts::plotRange({5, 12}), (Range{0, 12}));
  EXPECT_EQ(movement_charts::plotRange({-4, 3}), (Range{-4, 3})) << "below zero stays below the zero line";
  EXPECT_EQ(movement_charts::plotRange({-4, -2}), (Range{-4, 0}));

  // One row of the table: a width, a number of months and a text scale, with the slots expected of
  // the bar chart and of the line chart.
  struct SlotCase {
    double width;
    int months;
    double scale;
    Slots bars, line;
  };
  // The bar chart gives 38 to its axis and the line chart has none. A slot is at least 44 wide:
  // twelve need 528, which 320 cannot hold, so the chart scrolls. At 1280 the bars share 1280 - 38
  // = 1242, or 103.5 each. Scale 1.3 turns 38 into 49.4 and 44 into 57.2, and six such slots take
  // 343.2.
  const std::vector<SlotCase> slotCases{
      // 320 wide, twelve months: each keeps 44 and the chart scrolls.
      {320, 12, 1.0, {38, 528, 44, true}, {0, 528, 44, true}},
      // 1280 wide: the months spread with no hint.
      {1280, 12, 1.0, {38, 1242, 103.5, false}, {0, 1280, 1280.0 / 12, false}},
      // Text scale 1.3 widens the axis and the slots.
      {320, 6, 1.3, {49.4, 343.2, 57.2, true}, {0, 343.2, 57.2, true}},
      // No months: one empty slot, no hint.
      {320, 0, 1.0, {38, 282, 282, false}, {0, 320, 320, false}}};
  for (const SlotCase& c : slotCases) {
    const Slots b = movement_charts::barSlots(c.width, c.months, c.scale), l = movement_charts::lineSlots(c.width, c.months, c.scale);
    // Compared with a small tolerance, because products such as 38 × 1.3 are not exact in floating
    // point.
    EXPECT_NEAR(b.axis, c.bars.axis, 1e-9) << c.width << "/" << c.months;
    EXPECT_NEAR(b.content, c.bars.content, 1e-9) << c.width << "/" << c.months;
    EXPECT_NEAR(b.slot, c.bars.slot, 1e-9) << c.width << "/" << c.months;
    EXPECT_EQ(b.swipe, c.bars.swipe) << c.width << "/" << c.months;
    EXPECT_NEAR(l.content, c.line.content, 1e-9) << c.width << "/" << c.months;
    EXPECT_NEAR(l.slot, c.line.slot, 1e-9) << c.width << "/" << c.months;
    EXPECT_EQ(l.swipe, c.line.swipe) << c.width << "/" << c.months;
  }
  // Half of a 44 wide slot is 22. Left of it is the received side, and the boundary itself already
  // counts as the right side.
  EXPECT_EQ(movement_charts::tapSeries(21.9, 44), u("inward"));
  EXPECT_EQ(movement_charts::tapSeries(22, 44), u("outward")) << "the centre opens the issued movements";

  // The three kinds of input at once: decimal text, a plain number and a negative text. All three
  // have to come out as numbers.
  const Json full = month("202504", "12", 3.5, "-2");
  const Json gap = month("202505", "12", "3", "4", false);
  EXPECT_EQ(movement_charts::value(full, "closing_quantity"), -2.0);
  // The month's flag wins over its numbers: "12" is readable, but with quantities unavailable
  // there is no value, and the spoken text has a dash.
  EXPECT_EQ(movement_charts::value(gap, "inward_quantity"), std::nullopt);
  // Text with a grouping comma is not taken as a number, so there is no value here and not 1 or
  // 1200.
  EXPECT_EQ(movement_charts::value(month("202504", "1,200", "12.", nullptr), "inward_quantity"), std::nullopt);
  EXPECT_EQ(movement_charts::barSpoken(full), u("Apr 2025. Received 12, issued 3.5."));
  EXPECT_EQ(movement_charts::barSpoken(gap), u("May 2025. Received —, issued —."));
  EXPECT_EQ(movement_charts::lineSpoken(full, u("kg")), u("Apr 2025, closing stock -2 kg. View movements."));
}

namespace {

// Four months, the last partial, each month's lines under its three keys.
Json movementReply(const Json& p) {
  Json r = stock_read_test::lowMovement();
  // The company, item and dates are echoed both at the top of the reply and inside the movement,
  // so one script can answer for whatever period a case asks.
  r["company_guid"] = p["companyGuid"];
  r["from_date"] = p["fromDate"];
  r["to_date"] = p["toDate"];
  r["item_guid"] = p["itemGuid"];
  r["movement"]["company_guid"] = p["companyGuid"];
  r["movement"]["item_guid"] = p["itemGuid"];
  r["movement"]["from_date"] = p["fromDate"];
  r["movement"]["to_date"] = p["toDate"];
  r["movement"]["item_name"] = "Basmati Rice 25 kg";
  r["cover"]["company_guid"] = p["companyGuid"];
  r["cover"]["guid"] = p["itemGuid"];
  // The cover and the movement both carry a name. The movement page takes its heading from the
  // cover, and the month page is headed by the movement's name.
  r["cover"]["name"] = "Basmati Rice 25 kg";
  r["customer"]["top"]["quantity"] = "42";
  r["customer"]["top"]["primary_unit"] = "kg";
  r["customer"]["top"]["bills"] = 3;
  Json months = Json::array();
  const char* ms[] = {"202501", "202502", "202503"};
  for (int i = 0; i < 3; ++i) {
    // Starts from the canned month and overwrites what differs, so fields not named here keep
    // their canned values.
    Json m = r["movement"]["months"][0];
    const std::string mm = ms[i];
    m["month"] = mm;
    m["from_date"] = mm + "01";
    // The middle month is February 2025, which has 28 days; January and March have 31.
    m["to_date"] = mm + (i == 1 ? "28" : "31");
    m["partial"] = i == 2;
    // The figures add up from month to month: opening 10, plus 5, less 3, closes at 12, which is
    // the next month's opening. The closings are 12, 14 and 16.
    m["exact_decimal"] = {{"opening_quantity", std::to_string(10 + i * 2)}, {"inward_quantity", "5"}, {"outward_quantity", "3"},
                          {"closing_quantity", std::to_string(12 + i * 2)}};
    // The issued line. Its id is 7 plus the month's index, and the received line uses 70 plus the
    // index, so February has 8 and 71. Those numbers come back in the ids of the open buttons.
    Json line{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"voucher_guid", "v-" + mm}, {"line_id", 7 + i},
              {"date", mm + "05"}, {"voucher_number", "S/" + mm}, {"kind", "Sales"}, {"party", "Asha Stores"}, {"godown", "Main"},
              {"inward", "0"}, {"outward", "3"}, {"source_multiplicity", 3}};
    Json in = line;
    in["voucher_guid"] = "p-" + mm;
    in["line_id"] = 70 + i;
    in["voucher_number"] = "P/" + mm;
    in["kind"] = "Purchase";
    // The received line drops its party and multiplicity, so the month page has one line with
    // these texts and one without them.
    in.erase("party");
    in.erase("source_multiplicity");
    in["inward"] = "5";
    in["outward"] = "0";
    m["inward_rows"] = Json::array({in});
    m["outward_rows"] = Json::array({line});
    // The closing list holds both lines with the received one first. The order matters to the
    // cases, which address a line by its position as well as its id.
    m["closing_rows"] = Json::array({in, line});
    // Only the months inside the period asked.
    if (m["from_date"].get<std::string>() >= p["fromDate"].get<std::string>() && m["to_date"].get<std::string>() <= p["toDate"].get<std::string>())
      months.push_back(m);
  }
  r["movement"]["months"] = months;
  // Dates are eight digits with the year first, so comparing them as text compares them as dates.
  // Bills after the end of the asked period are moved back to its last day.
  for (Json& b : r["customer"]["bills"])
    if (b["date"].get<std::string>() > p["toDate"].get<std::string>()) b["date"] = p["toDate"];
  for (Json& b : r["customer"]["bills"]) {
    b["company_guid"] = p["companyGuid"];
    b["voucher_number"] = "S/118";
    b["units"] = Json::array({Json{{"quantity", "14"}, {"unit", "kg"}}});
  }
  // An order line whose quantity is unavailable. It belongs to the lines needing a check and not
  // to the confirmed pending ones, so the orders page can show its empty text and a check line
  // together.
  r["orders"]["sales"]["unavailable_rows"] = Json::array(
      {Json{{"company_guid", p["companyGuid"]}, {"stock_item_guid", p["itemGuid"]}, {"voucher_number", "SO/7"}, {"voucher_guid", "so-7"}}});
  return r;
}

// Runs the movement page and the pages it opens over one scripted read. The services write what
// they were asked into `checks`, `vouchers` and `notices`, which lets a case see the order of
// events: a voucher's scope is checked first, and then it is opened or a notice is given.
class MovementPagesCases : public StockScreens {
 protected:
  // Records the voucher checks, the vouchers opened and the notices; the picker answers what the case set.
  class ScriptedMovement : public RecordingOpen<StockMovementPageServices> {
   public:
    explicit ScriptedMovement(MovementPagesCases* cases) : RecordingOpen(cases), cases_(cases) {}
    QCoro::Task<void> checkVoucher(CallRoutePtr, QString, QString from, QString, QString to, QString voucher) override {
      // Taken into a local before the pause, so what follows it reads the fixture and goes through
      // no member of the services.
      MovementPagesCases* cases = cases_;
      // Noted before the pause, so a check counts as asked even while its answer is outstanding.
      // The text joins the voucher and the dates, as in "v-202502@20250201-20250228".
      cases->checks << (voucher + u("@") + from + u("-") + to);
      // The pause keeps the page in its opening state long enough for a case to try a second
      // voucher and read the button's label.
      co_await QCoro::sleepFor(std::chrono::milliseconds(50));
      if (cases->refuseCheck) throw FormatError(u("Stock voucher scope does not match."));
    }
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, CallRoutePtr rpc) override {
      cases_->vouchers << r.voucherGuid;
      // The voucher has to be opened over the route the page was given.
      EXPECT_EQ(rpc, cases_->route);
      co_return;
    }
    void notify(QObject*, QString message) override { cases_->notices << message; }
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs) override {
      co_return cases_->picked;
    }

   private:
    MovementPagesCases* cases_;
  };
  void configure(StockDashboardAreaServices& s) override { s.movement = std::make_shared<ScriptedMovement>(this); }
  void SetUp() override {
    StockScreens::SetUp();
    script.answer = [this](const QString& name, const Json& p) {
      if (name != u"getFinalLowStockMovement") throw TransportError(TransportError::Kind::Other, u("not scripted"));
      Json r = movementReply(p);
      // Applied last, so a case can empty or remove parts of the finished reply. It is read at
      // each call and may be replaced between two reads.
      if (shape) shape(r);
      return r;
    };
  }
  // Opens the item's page for the first quarter of 2025, in which all three scripted months lie,
  // and waits until the read has ended either way.
  LowStockMovementScreenState* openPage(QSize size = QSize(390, 844)) {
    auto* s = open<LowStockMovementScreenState>(ScreenIds::lowStockMovement,
                                                {{u("companyGuid"), u("co-1")}, {u("companyName"), u("Sahyadri Traders")},
                                                 {u("itemGuid"), u("it-1")}, {u("fromYmd"), u("20250101")}, {u("toYmd"), u("20250331")}},
                                                size);
    if (s) h.settleUntil([&] { return s->hasReply() || s->failed(); });
    return s;
  }
  std::function<void(Json&)> shape;
  QStringList checks, vouchers, notices;
  bool refuseCheck = false;
  std::optional<FinalDateSelection> picked;
};

}  // namespace

TEST_F(MovementPagesCases, TheMovementPageItsNotesAndItsDoors) {
  LowStockMovementScreenState* s = openPage();
  ASSERT_TRUE(s) << h.warnings().join(u'\n').toStdString();
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.calls[0].name, u("getFinalLowStockMovement"));
  EXPECT_EQ(script.last()["itemGuid"], "it-1");
  ASSERT_TRUE(s->hasReply()) << s->errorText().toStdString();
  // A copy of the texts, so the checks below all look at one and the same state of the page.
  const LowStockMovementContent c = s->content();
  EXPECT_EQ(c.name, u("Basmati Rice 25 kg"));
  EXPECT_EQ(c.inStock, u("30 kg"));
  EXPECT_EQ(c.partialNote, u("Mar 2025 through 31-Mar-2025.")) << "only the last month's partial counts";
  EXPECT_EQ(c.latestPoint, u("Latest point: 31-Mar-2025 (partial month)"));
  EXPECT_EQ(c.stateNote, QString());
  EXPECT_EQ(c.customer.line, u("42 kg · 3 bills"));
  EXPECT_EQ(s->monthList().size(), 3u);
  // The axis tops out at the highest bar, the 5 received in each month, and not at the closing
  // stock of 16.
  EXPECT_EQ(text("stock-movement-axis-high"), u("5"));
  EXPECT_EQ(s->periodLineText(), u("01-Jan-2025 – 31-Mar-2025 · All godowns"));
  // A month's label opens all its movements; the month page is headed by the movement's item name.
  tap("stock-movement-month-202502");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::stockMovementMonth);
  EXPECT_EQ(opened.back().second[u("series")], u("closing"));
  EXPECT_EQ(opened.back().second[u("itemName")], u("Basmati Rice 25 kg"));
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::stockMovementMonth; }));
  back();
  // Compared with the pointer kept from the opening: going back returns to the same page state and
  // does not build a new one.
  ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
  // 30 lies right of 22, the middle of a 44 wide slot, so the first month opens on its issued
  // side.
  s->openMonth(0, s->tapSeries(30, 44));
  EXPECT_EQ(opened.back().second[u("series")], u("outward")) << "a tap right of a slot's centre";
  back();
  ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
  // A screen reader meets each bar slot as one button spoken as the month and its two quantities: its press
  // opens all the month's movements, "Received movements" and "Issued movements" only one side.
  QQuickItem* slot = item("stock-movement-slot-202502");
  ASSERT_TRUE(slot);
  // Asks Qt for what a screen reader would be given for this item, so the role, name and actions
  // are tested as they are exposed and not as the page sets them.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(slot);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->role(), QAccessible::Button);
  // Index 1 is February, the month named in the slot's id.
  EXPECT_EQ(node->text(QAccessible::Name), s->monthList()[1].spoken);
  EXPECT_TRUE(node->text(QAccessible::Name).startsWith(u("Feb 2025. Received "))) << node->text(QAccessible::Name).toStdString();
  QAccessibleActionInterface* actions = node->actionInterface();
  ASSERT_TRUE(actions);
  // The plain press comes first and the two named sides follow. The list is compared whole, so an
  // extra action or another order also breaks it.
  EXPECT_EQ(actions->actionNames(),
            (QStringList{QAccessibleActionInterface::pressAction(), u("Received movements"), u("Issued movements")}));
  EXPECT_EQ(actions->localizedActionName(u("Issued movements")), u("Issued movements"));
  for (const auto& [action, series] : std::vector<std::pair<QString, QString>>{
           {QAccessibleActionInterface::pressAction(), u("closing")}, {u("Received movements"), u("inward")}, {u("Issued movements"), u("outward")}}) {
    const std::size_t before = opened.size();
    actions->doAction(action);
    // Exactly one page is opened per action. A slot that reacted both to the press and to the side
    // would add two.
    ASSERT_EQ(opened.size(), before + 1) << action.toStdString();
    EXPECT_EQ(opened.back().first, ScreenIds::stockMovementMonth);
    EXPECT_EQ(opened.back().second[u("series")].toString(), series) << action.toStdString();
    // The month travels as Json text. The quotes around 202502 make this match the month's own
    // value and not the start of a date such as 20250201.
    EXPECT_TRUE(opened.back().second[u("month")].toString().contains(u("\"202502\""))) << action.toStdString();
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::stockMovementMonth; }));
    back();
    ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
  }
  tap("stock-movement-bills");
  EXPECT_EQ(opened.back().first, ScreenIds::lowStockEvidence);
  EXPECT_EQ(opened.back().second[u("title")], u("Item sales bills"));
  // The bills page is headed by the customer, and the item moves to the line below with the
  // period. That second text is two lines in one string, parted by a line break.
  EXPECT_EQ(opened.back().second[u("heading")], u("Asha Stores"));
  EXPECT_EQ(opened.back().second[u("subheading")], u("Basmati Rice 25 kg · 01-Jan-2025 – 31-Mar-2025\nNet item sales before GST"));
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::lowStockEvidence; }));
  auto* bills = current<LowStockEvidenceScreenState>();
  ASSERT_TRUE(bills);
  ASSERT_EQ(bills->lineList().size(), 1u);
  EXPECT_EQ(bills->lineList()[0].number, u("S/118"));
  EXPECT_EQ(bills->lineList()[0].amount, u("₹1,200.50"));
  EXPECT_EQ(bills->amount(), u("₹1,200.50"));
  h.settleLayout();
  tap("stock-evidence-open-line-0");
  // Opening runs as a task, so the case waits for the voucher to be noted before it reads which
  // one it was.
  ASSERT_TRUE(h.settleUntil([&] { return !vouchers.isEmpty(); }));
  EXPECT_EQ(vouchers.last(), u("v-9"));
  EXPECT_TRUE(checks.isEmpty()) << "the evidence page checks nothing itself";
  back();
  ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
  tap("stock-movement-orders");
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::lowStockEvidence; }));
  auto* orders = current<LowStockEvidenceScreenState>();
  ASSERT_TRUE(orders);
  EXPECT_EQ(orders->emptyText(), u("No confirmed pending lines are listed for this item."));
  ASSERT_EQ(orders->checkList().size(), 1u);
  EXPECT_EQ(orders->checkList()[0].subtitle, u("Pending quantity cannot be established."));
  h.settleLayout();
  EXPECT_TRUE(shown("stock-evidence-check-0")) << "the order line needing checking shows under its heading";
  EXPECT_EQ(orders->notes(), (QStringList{u("No sales orders."), u("Purchase orders are not listed.")}));
  back();
  ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
  // The snapshot opens on the to date shown now, not the one first given.
  picked = stock_screens::customRange(u("20250101"), u("20250228"));
  s->choosePeriod();
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 2 && s->hasReply(); }));
  tap("stock-movement-snapshot");
  EXPECT_EQ(opened.back().first, ScreenIds::stockSnapshot);
  EXPECT_EQ(opened.back().second[u("asOnYmd")], u("20250228"));
  // Two reads in all: the opening and the new period. All the trips to the month and evidence
  // pages in between added none.
  EXPECT_EQ(s->readCount(), 2) << "coming back from the pages reads nothing";
  noWarnings();
}

TEST_F(MovementPagesCases, EmptyMonthsStateNotesNoCustomerAndReadsThatDoNotStart) {
  shape = [](Json& r) {
    // No months, no customer and a partial state with no information text, so the page has to fall
    // back on its own note and leave out the parts that have nothing to show.
    r["movement"]["months"] = Json::array();
    r["movement"]["state"] = "partial";
    r["movement"].erase("information");
    r["customer"]["top"] = nullptr;
    r["customer"]["bills"] = Json::array();
  };
  LowStockMovementScreenState* s = openPage();
  ASSERT_TRUE(s);
  const LowStockMovementContent c = s->content();
  EXPECT_TRUE(c.monthsEmpty);
  EXPECT_EQ(c.partialNote, QString());
  EXPECT_EQ(c.latestPoint, QString());
  EXPECT_EQ(c.firstValue, QString());
  EXPECT_EQ(c.stateNote, u("Some movement quantities are unavailable."));
  EXPECT_FALSE(c.customer.shown);
  EXPECT_FALSE(shown("stock-movement-bills"));
  EXPECT_FALSE(shown("stock-movement-swipe"));
  // The same dates under another label read nothing; a new to date reads.
  FinalDateSelection same = stock_screens::customRange(u("20250101"), u("20250331"));
  same.label = u("This quarter");
  s->changePeriod(same);
  h.settle(50);
  EXPECT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(s->period().label, u("This quarter"));
  // A first reply arriving last is dropped.
  script.delays = {300, 0};
  // Names the item after the start date that was asked, which shows which read the page holds.
  // Replacing the hook also brings the three months back, since the old one emptied them.
  shape = [](Json& r) { r["cover"]["name"] = "From " + r["from_date"].get<std::string>(); };
  s->changePeriod(stock_screens::customRange(u("20241201"), u("20250331")));
  s->changePeriod(stock_screens::customRange(u("20241101"), u("20250331")));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  // The wait above is over with the quick reply. This one lets the slow reply arrive as well,
  // which is the moment at which it could replace the newer content.
  ASSERT_TRUE(h.settleUntil([&] { return allAnswered(); }));
  EXPECT_EQ(s->content().name, u("From 20241101")) << "the slow first read, ending last, is dropped";
  EXPECT_EQ(s->period().fromYmd, u("20241101"));
  EXPECT_EQ(s->monthList().size(), 3u);
  script.failures = 1;
  s->retry();
  ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
  EXPECT_TRUE(shown("stock-movement-failure"));
  EXPECT_FALSE(shown("stock-movement-name")) << "nothing of the earlier reply stays";
  noWarnings();
}

TEST_F(MovementPagesCases, TheMonthPageChipsOccurrencesAndOneVoucherAtATime) {
  LowStockMovementScreenState* s = openPage();
  ASSERT_TRUE(s);
  // Index 1 is February, opened on its received side. The month page takes its lines from the
  // month handed over and so has no read of its own to wait for.
  s->openMonth(1, u("inward"));
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::stockMovementMonth; }));
  auto* m = current<LowStockMonthScreenState>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->title(), u("Feb 2025 movements"));
  EXPECT_EQ(text("lowStockTitle"), u("Feb 2025 movements"));
  EXPECT_EQ(m->dates(), u("01-Feb-2025 – 28-Feb-2025 · All godowns"));
  ASSERT_EQ(m->factList().size(), 4u);
  // The first fact is the opening stock, 10 + 1 × 2 = 12 for February.
  EXPECT_EQ(m->factList()[0].value, u("12 kg"));
  ASSERT_EQ(m->lineList().size(), 1u);
  EXPECT_EQ(m->lineList()[0].number, u("P/202502"));
  EXPECT_EQ(m->lineList()[0].party, QString()) << "no party, no line";
  EXPECT_EQ(m->lineList()[0].occurrences, QString()) << "no multiplicity, no line";
  tap("stock-month-chip-closing");
  EXPECT_EQ(m->series(), u("closing"));
  ASSERT_EQ(m->lineList().size(), 2u);
  // The received line comes first in the closing list, so the issued one with its multiplicity of
  // 3 is at index 1.
  EXPECT_EQ(m->lineList()[1].occurrences, u("3 recorded occurrences"));
  EXPECT_EQ(m->lineList()[1].dateLine, u("05-Feb-2025 · Sales"));
  EXPECT_EQ(script.calls.size(), 1u) << "chips read nothing";
  // One voucher at a time: the check runs on the month's dates, a second tap while opening is ignored.
  m->openVoucher(u("v-202502"));
  // Called while the first check is still in its 50 ms pause. It is dropped, not queued: the lists
  // below hold the first voucher alone.
  m->openVoucher(u("p-202502"));
  ASSERT_TRUE(m->opening());
  h.settleLayout();
  // The button's id is made of the line's id and its position: 8 for February's issued line,
  // second in the list.
  EXPECT_EQ(label("stock-month-open-line-8-1"), u("Opening voucher…"));
  ASSERT_TRUE(h.settleUntil([&] { return !m->opening(); }));
  EXPECT_EQ(checks, QStringList{u("v-202502@20250201-20250228")});
  EXPECT_EQ(vouchers, QStringList{u("v-202502")});
  EXPECT_TRUE(notices.isEmpty());
  // The refusal is thrown after the pause, so the page has been in its opening state and has to
  // leave it on failure as well as on success.
  refuseCheck = true;
  m->openVoucher(u("p-202502"));
  ASSERT_TRUE(h.settleUntil([&] { return !m->opening(); }));
  EXPECT_EQ(notices, QStringList{stock_movement_pages::kVoucherFailed});
  EXPECT_EQ(vouchers.size(), 1) << "a refused check opens nothing";
  h.settleLayout();
  // The received line, id 71 and first in the list, is back to its normal label after the refusal,
  // so it can be tried again.
  EXPECT_EQ(label("stock-month-open-line-71-0"), u("Open full voucher →"));
  noWarnings();
}

// The month page left while a voucher's check runs: once the check answers, nothing is read of the state or
// opened. The state is made in storage of the test's own, filled with a pattern once it is destroyed, so a
// late read of any of its texts breaks. The services count in statics, so they read nothing of the page either.
TEST(MovementPagesTexts, ACheckAfterItsMonthPageWentReadsNothing) {
  // Static, because a local class cannot use the test's ordinary locals, and because a late call
  // can then count without touching the page or the services object.
  static std::shared_ptr<Latch> released;
  static int asked, answered, opened, told;
  released = std::make_shared<Latch>();
  // Statics keep their values if the case runs more than once in a process, so the counts are set
  // back by hand.
  asked = answered = opened = told = 0;
  // Counts what the page asks of it in statics: nothing of it is read once the page has gone.
  class CountingServices : public StockMovementPageServices {
   public:
    QCoro::Task<void> checkVoucher(CallRoutePtr, QString, QString, QString, QString, QString) override {
      ++asked;
      // The check hangs here until the case fires the latch, which puts the page's end exactly
      // between question and answer.
      co_await waitFor(released);
      ++answered;
    }
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest, CallRoutePtr) override {
      ++opened;
      co_return;
    }
    void notify(QObject*, QString) override { ++told; }
  };
  // Raw storage with the state's size and alignment. It stays valid memory after the state is
  // destroyed, so the case may overwrite it.
  alignas(LowStockMonthScreenState) unsigned char place[sizeof(LowStockMonthScreenState)];
  auto* month = new (place) LowStockMonthScreenState;
  month->setServices(std::make_shared<CountingServices>());
  month->open({{u("companyGuid"), u("co-1")}, {u("companyName"), u("Sahyadri Traders")}, {u("itemGuid"), u("it-1")},
               {u("unit"), u("kg")}, {u("series"), u("inward")},
               {u("month"), QString::fromStdString(Json{{"month", "202504"}, {"from_date", "20250401"}, {"to_date", "20250430"},
                                                        {"quantities_available", true},
                                                        {"inward_rows", Json::array({Json{{"date", "20250405"}, {"line_id", 1},
                                                                                          {"voucher_guid", "v-1"}}})}}
                                                      .dump())}});
  month->openVoucher(u("v-1"));
  // Already 1 when openVoucher() returns: the check begins at once, with no turn of the event loop
  // in between.
  ASSERT_EQ(asked, 1);
  // Objects made by placement new are destroyed by an explicit call. This ends the state but frees
  // nothing, as the storage is the test's own.
  month->~LowStockMonthScreenState();
  // Destroyed members could still look intact in memory. The pattern makes their pointers and
  // sizes nonsense, so a read of them is not likely to go unnoticed.
  std::memset(place, 0xA5, sizeof place);
  released->fire();
  ASSERT_TRUE(testing_support::pumpUntil([] { return answered == 1; }, std::chrono::seconds(5)));
  // The check has answered, but what the page does after it may still be queued. Another turn of
  // the event loop lets that run before the counts are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(opened, 0) << "a voucher opened for a page that went";
  EXPECT_EQ(told, 0);
  // The static would otherwise hold the latch until the process ends.
  released.reset();
}

TEST(MovementPagesTexts, QuantitiesEmptyListsAndTheKindlessDate) {
  // The trailing zero is dropped here: "1200.50" becomes 1,200.5.
  EXPECT_EQ(stock_movement_pages::quantity(Json("1200.50"), u("kg")), u("1,200.5 kg"));
  EXPECT_EQ(stock_movement_pages::quantity(Json(12), u("kg")), u("— kg")) << "a number, not decimal text";
  // The state is used without its QML page: its texts are worked out from the opening map alone,
  // so no services are set either.
  LowStockMonthScreenState m;
  m.open({{u("unit"), u("kg")}, {u("series"), u("inward")},
          {u("month"), QString::fromStdString(Json{{"month", "202504"}, {"quantities_available", false}, {"inward_rows", Json::array()}}.dump())}});
  EXPECT_EQ(m.emptyText(), u("Movement quantities are unavailable."));
  // The same state is opened a second time, and the lines now come from the new month. This one
  // names neither kind, number nor voucher, so the fallback texts are used.
  m.open({{u("unit"), u("kg")}, {u("series"), u("inward")},
          {u("month"), QString::fromStdString(Json{{"month", "202504"}, {"quantities_available", true},
                                                   {"inward_rows", Json::array({Json{{"date", "20250405"}, {"line_id", 1}}})}}.dump())}});
  ASSERT_EQ(m.lineList().size(), 1u);
  EXPECT_EQ(m.lineList()[0].dateLine, u("05-Apr-2025")) << "a line without its kind shows its date alone";
  EXPECT_EQ(m.lineList()[0].number, u("Recorded voucher"));
  LowStockEvidenceScreenState e;
  e.open({{u("kind"), u("orders")},
          {u("lines"), QString::fromStdString(Json::array({Json{{"voucher_date", "20250402"}, {"pending_quantity", "12"}, {"pending_value", "-500"}}}).dump())}});
  ASSERT_EQ(e.lineList().size(), 1u);
  EXPECT_EQ(e.lineList()[0].figure, u("Pending 12 ")) << "no unit: a trailing space";
  EXPECT_EQ(e.lineList()[0].date, u("02-Apr-2025"));
  EXPECT_EQ(e.lineList()[0].amount, u("-₹500.00"));
}

TEST_F(MovementPagesCases, Screenshots) {
  OnbMotion::setAnimationsOff(true);
  // Eight looks again, with five pictures planned in each: the movement page at its top and end,
  // one month, the bills and the orders.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        const QString tag = useLook(dark, size, scale);
        LowStockMovementScreenState* s = openPage(size);
        ASSERT_TRUE(s);
        // Lets the layout and drawing come to rest before the picture is taken. An empty path from
        // savePng() counts as a failure.
        const auto save = [&](const QString& what) {
          h.settleLayout();
          h.settle(100);
          EXPECT_FALSE(h.savePng(what + u("-") + tag).isEmpty());
        };
        save(u("stock-movement"));
        if (auto* f = item("stock-movement-scroll")) {
          // Scrolls to the end, which is the content's height less the visible height. On a large
          // window the content may be shorter than the view, and the lower bound of 0 keeps the
          // position from turning negative.
          f->setProperty("contentY", std::max(0.0, f->property("contentHeight").toDouble() - f->property("height").toDouble()));
          save(u("stock-movement-end"));
        }
        // Index 2 is March, the month marked partial, with both of its lines in the closing list.
        s->openMonth(2, u("closing"));
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::stockMovementMonth; }));
        save(u("stock-month"));
        back();
        ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
        s->openBills();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::lowStockEvidence; }));
        save(u("stock-evidence-bills"));
        back();
        ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
        s->openOrders();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::lowStockEvidence; }));
        save(u("stock-evidence-orders"));
        back();
        ASSERT_TRUE(h.settleUntil([&] { return current<LowStockMovementScreenState>() == s; }));
        // The pages opened from here have been left one by one, so this last step leaves the
        // movement page itself and ends at home for the next look.
        back();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == u("home"); }));
      }
  // The final look was dark and at 1.3, and both settings outlive the page, so they are reset for
  // the cases that follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  noWarnings();
}

}  // namespace stock_movement_pages_test
