// The profit dashboard page: its formatters and Overview rows as tables, the state over a scripted read (what
// each read sends, what tabs and months leave alone, late replies, the three tabs' words), and the page opened
// through the navigator as the home opens it, left by Escape, Alt+Left and its back button, drawn offscreen.
#include "core/reply_check.h"
#include "final/question_bank/profit/profit_dashboard_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/profit/profit_screens.h"
#include "final/question_bank/question_api/profit_dashboard_text.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace profit_dashboard_page_test {

using namespace Qt::StringLiterals;
using testing_support::run;
namespace pd = profit_dashboard;

const char* const kCo = "c0a1b2c3-0000-4000-8000-0000000pd002";

// Copies the company and both dates from the request over extra. A missing one is not created on
// reading a const value, so p must hold all three.
Json scope(const Json& p, Json extra = Json::object()) {
  for (const char* k : {"company_guid", "from_date", "to_date"}) extra[k] = p[k];
  return extra;
}

// A question as the page can link to it. The reply below gives "growth" an id without a wording,
// and that link stays shut.
Json listing(const char* id) {
  return Json{{"id", id}, {"wording", std::string("Question ") + id}, {"family", "Profit"}, {"basis_line", "b"}, {"state", "live"}};
}

// Twelve months from the asked first day; the earlier period is the request's or the year before.
Json reply(const Json& p) {
  // The fallback pair is fixed text and is the year before only for a period starting 20240401. A
  // test that picks another main period still gets these dates if it sends no earlier ones.
  const std::string pf = p.value("previous_from_date", "20230401"), pt = p.value("previous_to_date", "20240331");
  const Json earlier{{"previous_from_date", pf}, {"previous_to_date", pt}};
  Json months = Json::array(), points = Json::array();
  const QDate first = QDate::fromString(QString::fromStdString(p["from_date"].get<std::string>()), u"yyyyMMdd"_s);
  for (int i = 0; i < 12; ++i) {
    // Counted from the first day each time and not from the month before, so the twelve keys
    // follow the asked period: a read from 20220401 starts with 202204. The tests use these keys
    // to tell which reply is on show.
    const QDate m = first.addMonths(i);
    const std::string from = m.toString(u"yyyyMMdd"_s).toStdString();
    // The month's real last day, so February 2025 ends at 20250228. The period must start on the
    // first of a month for the last entry to end with it.
    const std::string to = QDate(m.year(), m.month(), m.daysInMonth()).toString(u"yyyyMMdd"_s).toStdString();
    // Special months sit at fixed places that the tests rely on: index 1 has no margin, index 2 a
    // profit of "-0.00", index 3 a loss of 1250.50, and index 11 is partial.
    months.push_back({{"key", from.substr(0, 6)}, {"label", m.toString(u"MMM yyyy"_s).toStdString()}, {"from_date", from},
                      {"to_date", to}, {"profit", i == 2 ? "-0.00" : i == 3 ? "-1250.50" : "10000.00"},
                      {"margin", i == 1 ? Json(nullptr) : Json("12.5")}, {"sales", "80000.00"}, {"partial", i == 11},
                      {"answer", {{"company_guid", p["company_guid"]}, {"from_date", from}, {"to_date", to}}}});
    // The label is taken from the month just added, so the month must be pushed before its point.
    // Dividing by 11 places twelve points from 0 to 1.
    points.push_back({{"index", i}, {"x_ratio", i / 11.0}, {"y_ratio", 0.5}, {"end_value", "10000.00"},
                      {"label", months.back()["label"]}, {"key", from.substr(0, 6)}});
  }
  // Both sections repeat the earlier dates as well as the main ones, because the reader compares
  // them with the reply's own pair and refuses a section that differs.
  Json comparison = scope(p, earlier), expenses = scope(p, earlier);
  // The first two drivers are labelled "x" so that a page showing the reply's label would be
  // caught. The third has a magnitude that is no number, to test that its bar falls to nothing.
  comparison.update({{"state", "available"},
                     {"net_profit_change", "-150000.00"},
                     {"notes", {"Stock counted at cost."}},
                     {"current_notes", {Json{{"text", "Two items below zero."}}}},
                     {"previous_notes", Json::array()},
                     {"bridge", {Json{{"head", "sales_volume"}, {"label", "x"}, {"direction", "raised_profit"},
                                      {"effect_on_net_profit", "50000.00"}, {"magnitude_fraction", 0.25}},
                                 Json{{"head", "running_expenses"}, {"label", "x"}, {"direction", "lowered_profit"},
                                      {"effect_on_net_profit", "-200000.00"}, {"magnitude_fraction", 1}},
                                 Json{{"head", "rounding"}, {"label", "Rounding"}, {"direction", "unchanged"},
                                      {"effect_on_net_profit", "0.00"}, {"magnitude_fraction", "x"}}}},
                     {"drills", {{"running_expenses", {{"adjustments", Json::array({Json::object()})}}}}}});
  // One bar fraction is a number and the other a text, since the page must read both forms.
  expenses.update({{"state", "available"},
                   {"top_largest", {Json{{"label", "Shop Rent"}, {"current", "240000.00"}, {"bar_fraction", 1}},
                                    Json{{"label", "Electricity"}, {"current", "60000.00"}, {"bar_fraction", "0.25"}}}}});
  // Two things here must stay off the Overview: the note item "tax_never" and the plain notes
  // list. Only the "stock" item is expected to show.
  return scope(p, Json{{"previous_from_date", pf},
                       {"previous_to_date", pt},
                       {"state", "available"},
                       {"period", scope(p, {{"figures", {{"gross_profit", "500000.00"}, {"indirect_income", "12.50"},
                                                         {"indirect_expenses", "350000.00"}, {"net_profit", "-150000.00"}}},
                                            {"percent_of_trade_income", {{"net_profit", 12.5}}},
                                            {"note_items", {Json{{"id", "stock"}, {"text", "Stock at cost."}},
                                                            Json{{"id", "tax_never"}, {"text", "No tax booked."}}}},
                                            {"notes", {"never shown"}}})},
                       {"monthly", scope(p, {{"months", months}, {"profit_months", 10}, {"loss_months", 1}, {"profit", "108749.50"},
                                             {"chart", {{"ticks", Json::array()}, {"zero_ratio", 0.2}, {"points", points}}}})},
                       {"comparison", comparison},
                       {"expenses", expenses},
                       {"questions", {{"statement", listing("profit.statement")}, {"monthly", listing("profit.monthly_trend")},
                                      {"expenses", listing("profit.expenses")}, {"growth", {{"id", "no wording"}}},
                                      {"comparison", listing("profit.compare")}}},
                       {"info", {{"basis", "Booked profit."}}}});
}

TEST(ProfitPageCases, MoneyPercentAndAmountRowTexts) {
  // Money is shortened with a true minus sign (U+2212) before the rupee sign. 2500 becomes 2.50 K,
  // while a whole 1000 drops its decimals and becomes 1 K. A value that is no amount gives a dash
  // and not zero.
  const struct {
    Json value;
    QString money;
  } money[] = {{"-2500.00", u"\u2212₹2.50 K"_s}, {"999.994", u"₹999.99"_s}, {1000, u"₹1 K"_s}, {"x", u"—"_s}, {nullptr, u"—"_s}};
  for (const auto& c : money) EXPECT_EQ(pd::money(c.value), c.money) << c.value.dump();
  EXPECT_EQ(pd::pct(12.5), u"12.5%"_s);
  EXPECT_EQ(pd::pct(nullptr), u"—"_s);
  // A row drops the minus sign and marks the loss with Dr: 150000 is 1.50 lakh. The exact text
  // keeps an ordinary hyphen and groups digits the Indian way, 1,50,000.00.
  const pd::AmountText loss = pd::amountRow("-150000.00");
  EXPECT_EQ(loss.amount, u"₹1.50 L Dr"_s);
  EXPECT_EQ(loss.exact, u"-₹1,50,000.00"_s);
  EXPECT_EQ(pd::amountRow("twelve").amount, u"Unavailable"_s);
  // An unreadable fraction becomes 0, so a bar can always be drawn, and a numeric text counts as
  // its number.
  EXPECT_EQ(pd::fraction("x"), 0.0);
  EXPECT_EQ(pd::fraction("0.25"), 0.25);
}

// Zero as text and zero as a number both hide the row, but an unreadable income keeps it and says
// Unavailable, so a bad value is not taken for no income.
TEST(ProfitPageCases, IndirectIncomeShowsUnlessMissingOrZero) {
  const struct {
    Json income;
    bool shown;
    QString amount;
  } cases[] = {{Json(), false, {}}, {"0.00", false, {}}, {0, false, {}}, {"12.50", true, u"₹13 · ₹12.50"_s}, {"x", true, u"Unavailable · "_s}};
  for (const auto& c : cases) {
    Json figures{{"gross_profit", "1.00"}, {"indirect_expenses", "1.00"}, {"net_profit", "1.00"}};
    // A null in the table stands for a member that is absent, so it is left out of the figures and
    // not sent as null.
    if (!c.income.is_null()) figures["indirect_income"] = c.income;
    QStringList keys;
    QString amount;
    for (const pd::OverviewLine& l : pd::overviewLines(figures)) {
      keys << l.key;
      // The rounded and the exact text are joined to check both at once: 12.50 shows as ₹13 beside
      // ₹12.50, and an unreadable value leaves the exact part empty.
      if (l.key == u"indirect_income"_s) amount = pd::amountRow(*l.value).amount + u" · "_s + pd::amountRow(*l.value).exact;
    }
    EXPECT_EQ(keys.contains(u"indirect_income"_s), c.shown) << c.income.dump();
    EXPECT_EQ(keys.size(), c.shown ? 4 : 3);
    EXPECT_EQ(amount, c.amount) << c.income.dump();
  }
}

// A route that answers after `delays` in turn (none: at once) and keeps each call.
struct Script {
  // Holds the dashboard's reads only. The margin card's call returns before it is recorded, so the
  // counts in the tests are not affected by it.
  std::vector<Json> calls;
  std::vector<int> delays;
  std::function<Json(const Json&)> answer = reply;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Taken before the call is stored, so it is this call's own index into the delays even when
      // another call starts during the wait.
      const size_t n = calls.size();
      // The Overview's margin card reads its own call: answered with an empty total.
      if (name != u"getFinalProfitDashboard"_s)
        co_return Json{{"company_guid", params["companyGuid"]}, {"question_id", params["questionId"]}, {"from_date", params["fromDate"]},
                       {"to_date", params["toDate"]}, {"summary", {{"margin", "100.00"}, {"net_sales", "1000.00"}, {"goods_cost", "900.00"}}},
                       {"items", Json::array()}, {"customers", Json::array()}};
      // Stored before the wait, which keeps the list in the order of sending even when the replies
      // arrive in another order.
      calls.push_back(params);
      if (n < delays.size()) co_await QCoro::sleepFor(std::chrono::milliseconds(delays[n]));
      // The answer is chosen after the wait, so a delayed call uses whatever function is set by
      // then.
      co_return answer(params);
    });
  }
};

class ProfitPageState : public ::testing::Test {
 protected:
  void openState(ProfitDashboardScreenState& s) {
    s.setServices(services);
    s.setShown(true);
    s.open(profit_inputs::Inputs{QString::fromLatin1(kCo), u"Acme Traders"_s, u"20240401"_s, u"20250331"_s, {}, {}, {}, route});
    settle(s);
  }
  // Idle counts as unfinished because a read may not have started yet. A status left over from the
  // last read ends the wait at once, so after a reload this relies on the state having already
  // moved to loading. It gives false after five seconds.
  bool settle(ScreenState& s) {
    return QTest::qWaitFor([&] { return s.status() != ScreenState::Status::Loading && s.status() != ScreenState::Status::Idle; }, 5000);
  }
  // The shape in which a chosen period reaches the state, for the main period and the comparison
  // alike.
  static QVariantMap periodMap(const char* from, const char* to) {
    return {{u"fromYmd"_s, QString::fromLatin1(from)}, {u"toYmd"_s, QString::fromLatin1(to)}, {u"label"_s, u"Custom range"_s},
            {u"key"_s, u"custom"_s}, {u"description"_s, QString()}, {u"includesFuture"_s, false}};
  }
  // The order of these members matters: the route points into the script and the services are
  // built on the opened list, so script and opened must come before the members that use them.
  Script script;
  CallRoutePtr route = script.route();
  std::vector<std::pair<QString, QVariantMap>> opened;
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

// Follows one state through its first read, the three tabs, a reload and a new comparison,
// counting reads along the way.
TEST_F(ProfitPageState, ReadsSendTheReplysEarlierPeriodAndTabsAndMonthsReadNothing) {
  ProfitDashboardScreenState s;
  openState(s);
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_FALSE(script.calls[0].contains("previous_from_date"));
  // Nothing was sent for the earlier period, so this date can only come from the reply.
  EXPECT_EQ(s.comparison().fromYmd, u"20230401"_s);
  EXPECT_EQ(s.requestCounter(), 1);

  // Overview: the rows, the margin, the notes but "tax_never".
  QStringList labels, amounts;
  for (const auto& r : s.overviewRowList()) labels << r.label, amounts << r.amount;
  EXPECT_EQ(labels, QStringList({u"Gross profit"_s, u"Add: indirect income"_s, u"Less: indirect expenses"_s, u"Net profit"_s}));
  // The last row is a net loss, so it shows the size with Dr and the sign only in the exact text
  // beside it.
  EXPECT_EQ(amounts.last(), u"₹1.50 L Dr"_s);
  EXPECT_EQ(s.overviewRowList().back().exact, u"-₹1,50,000.00"_s);
  EXPECT_EQ(s.netMargin(), u"12.5%"_s);
  ASSERT_EQ(s.periodNoteList().size(), 1u);
  EXPECT_EQ(s.periodNoteList()[0].text, u"Stock at cost."_s);

  // Trend: a −0.00 month and a loss month in red, a month without margin, the total.
  EXPECT_EQ(s.monthCounts(), u"10 profit months · 1 loss months"_s);
  ASSERT_EQ(s.monthList().size(), 12u);
  // A plain comparison with zero would not see "-0.00" as below zero, so the sign itself must
  // count as a loss here.
  EXPECT_TRUE(s.monthList()[2].loss);
  EXPECT_TRUE(s.monthList()[3].loss);
  EXPECT_FALSE(s.monthList()[0].loss);
  // 1250.50 is 1.2505 thousand, shown with two decimals.
  EXPECT_EQ(s.monthList()[3].profit, u"\u2212₹1.25 K"_s);
  EXPECT_EQ(s.monthList()[1].margin, u"Margin —"_s);
  EXPECT_EQ(s.monthList()[0].margin, u"Margin 12.5%"_s);
  // Taken from the reply's own total, 108749.50, or 1.09 lakh, and not added up from the month
  // rows.
  EXPECT_EQ(s.periodTotal(), u"₹1.09 L"_s);
  // No month has been picked yet, so this is the line of the first one.
  EXPECT_EQ(s.month().line, u"Margin 12.5% · Sales ₹80 K"_s);

  // Changes: the net change, the notes in order, the drivers' labels, marks and bars, the expenses.
  EXPECT_TRUE(s.comparisonAvailable());
  EXPECT_EQ(s.netChange(), u"\u2212₹1.50 L"_s);
  QStringList notes;
  for (const auto& n : s.comparisonNoteList()) notes << n.text;
  // The comparison's own notes come first as they stand, then those of the main period with a
  // prefix. The earlier period's list is empty here and adds nothing.
  EXPECT_EQ(notes, QStringList({u"Stock counted at cost."_s, u"Main period: Two items below zero."_s}));
  ASSERT_EQ(s.driverList().size(), 3u);
  // The reply's label for this head is "x", so the words come from the page.
  EXPECT_EQ(s.driverList()[0].label, u"Sales and direct income"_s);
  // The mark follows the direction the reply gives: up for raised, down for lowered and a dash for
  // unchanged.
  EXPECT_EQ(s.driverList()[0].value, u"▲ ₹50 K"_s);
  EXPECT_EQ(s.driverList()[1].label, u"Running expenses and reclassification"_s);
  EXPECT_EQ(s.driverList()[1].value, u"▼ \u2212₹2 L"_s);
  EXPECT_TRUE(s.driverList()[1].lowered);
  EXPECT_EQ(s.driverList()[2].label, u"Rounding"_s);
  EXPECT_EQ(s.driverList()[2].value, u"— ₹0.00"_s);
  EXPECT_FALSE(s.driverList()[2].lowered);
  EXPECT_EQ(s.driverList()[2].fraction, 0.0);
  ASSERT_EQ(s.expenseList().size(), 2u);
  EXPECT_EQ(s.expenseList()[1].fraction, 0.25);

  // Tabs and months change what shows only.
  s.setTab(1);
  s.selectMonth(4);
  s.selectMonth(40);  // outside the months: nothing
  // An index past the last month is ignored and not cut down to the last one, so the earlier
  // choice of 4 stays.
  EXPECT_EQ(s.selectedIndex(), 4);
  s.setTab(2);
  EXPECT_EQ(script.calls.size(), 1u);

  // A reload on the Trend tab sends the earlier period of the reply and shows the first month again.
  s.setTab(1);
  // By now the state holds the earlier period from the first reply, so the reload names it and no
  // longer leaves the choice to the server.
  s.retry();
  settle(s);
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[1]["previous_from_date"], "20230401");
  EXPECT_EQ(script.calls[1]["previous_to_date"], "20240331");
  // The picked month goes back to the first because the months are new, while the open tab is
  // kept.
  EXPECT_EQ(s.selectedIndex(), 0);
  EXPECT_EQ(s.tab(), 1);
  EXPECT_EQ(s.requestCounter(), 2);

  // A new comparison period reads with it; the main period stays.
  s.chooseComparison(periodMap("20220401", "20230331"));
  settle(s);
  EXPECT_EQ(script.calls.back()["previous_from_date"], "20220401");
  EXPECT_EQ(script.calls.back()["from_date"], "20240401");
}

TEST_F(ProfitPageState, TwoFastPeriodsKeepTheSecond) {
  // One delay per dashboard read: the opening answers at once, the first new period after 300 ms
  // and the second after 10 ms. The older reply therefore arrives last, when it must no longer
  // count.
  script.delays = {0, 300, 10};
  ProfitDashboardScreenState s;
  openState(s);
  // No wait between the two choices, so the second is made while the first is still being read.
  s.choosePeriod(periodMap("20230401", "20240331"));
  s.choosePeriod(periodMap("20220401", "20230331"));
  settle(s);
  // Longer than the 300 ms of the older read, so its late reply has come in before the checks.
  // Without this wait the test would pass even if that reply replaced the newer one.
  QTest::qWait(400);
  ASSERT_EQ(script.calls.size(), 3u);
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(s.monthList().front().key, u"dashboard-month-202204"_s);
  // The counter includes the read that was overtaken.
  EXPECT_EQ(s.requestCounter(), 3);
}

TEST_F(ProfitPageState, FailuresUnavailableRepliesAndComparisonsAndLinks) {
  // A reply breaking what the tabs draw from is refused whole.
  script.answer = [](const Json& p) {
    // The scopes are all in order, so only the page's check of the chart's kind can refuse this.
    // The whole page fails and not just the Trend tab.
    Json r = reply(p);
    r["monthly"]["chart"] = Json::array();
    return r;
  };
  ProfitDashboardScreenState s;
  openState(s);
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), u"Profit could not be read."_s);

  // Not available: its reason, or the page's sentence.
  script.answer = [](const Json& p) { return scope(p, {{"previous_from_date", "x"}, {"previous_to_date", "y"}, {"state", "no_books"}}); };
  s.retry();
  settle(s);
  EXPECT_EQ(s.status(), ScreenState::Status::Empty);
  EXPECT_EQ(s.unavailableText(), u"Profit is unavailable for these dates."_s);

  // A comparison that is not available shows its reason alone, whatever the expenses say.
  script.answer = [](const Json& p) {
    Json r = reply(p);
    // The expenses still say they are available in this reply, so hiding them must follow from the
    // comparison's state.
    r["comparison"]["state"] = "before_books";
    r["comparison"]["reason"] = "The books begin later.";
    return r;
  };
  s.retry();
  settle(s);
  EXPECT_FALSE(s.comparisonAvailable());
  EXPECT_FALSE(s.expensesAvailable());
  EXPECT_EQ(s.comparisonReason(), u"The books begin later."_s);

  // Links open their pages with the period, and the earlier period where the page compares; a listing that
  // does not read leaves its link shut.
  EXPECT_EQ(s.links().growth, false);
  s.openLink(u"growth"_s);
  // Opening a shut link does nothing, so no page is recorded.
  EXPECT_TRUE(opened.empty());
  // Ties each link's key to the page it opens, and says whether the earlier period goes with it.
  // Only the two pages that compare periods get one.
  const struct {
    const char* key;
    QString id;
    bool earlier;
  } links[] = {{"statement", ScreenIds::profitQuestion, false},
               {"monthly", ScreenIds::monthlyProfit, false},
               {"expenses", ScreenIds::profitExpenses, true},
               {"comparison", ScreenIds::profitComparison, true}};
  for (const auto& l : links) {
    opened.clear();
    s.openLink(QString::fromLatin1(l.key));
    ASSERT_EQ(opened.size(), 1u) << l.key;
    EXPECT_EQ(opened[0].first, l.id);
    EXPECT_EQ(opened[0].second.value(u"fromYmd"_s), u"20240401"_s);
    EXPECT_EQ(opened[0].second.contains(u"previousFromYmd"_s), l.earlier) << l.key;
  }
  opened.clear();
  // Index 3 counts from the period's first month, so April 2024 leads to July 2024. The page opens
  // with that month's dates and not the year's.
  s.openMonth(3);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::monthlyProfitDetail);
  EXPECT_EQ(opened[0].second.value(u"fromYmd"_s), u"20240701"_s);
  EXPECT_EQ(opened[0].second.value(u"toYmd"_s), u"20240731"_s);
  // The month's entry goes whole, its own answer with it.
  const auto entry = opened[0].second.value(u"month"_s).value<std::shared_ptr<const Json>>();
  // The entry travels as a shared pointer inside a variant, and a value of another type would come
  // out as null here.
  ASSERT_TRUE(entry);
  EXPECT_EQ(json::textAt(*entry, "from_date"), u"20240701"_s);
  EXPECT_TRUE((*entry)["answer"].is_object());
}

class ProfitPageView : public ::testing::Test {
 protected:
  // The ids and the profit screens are registered before the navigator is asked to open any of
  // them by id.
  void SetUp() override {
    declareMobileScreenIds();
    registerProfitScreens();
  }
  // Theme and text scale belong to shared instances that outlive the test, so both are put back
  // for the tests that follow.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Opened as the home's money reports open it: by the registry id, with the home window's dates.
  ProfitDashboardScreenState* openFromHome(QSize size) {
    root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PROFIT_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, size);
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    Navigator::instance().replaceAll(ScreenIds::dashboard, {});
    h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::dashboard; });
    Navigator::instance().open(ScreenIds::profitDashboard,
                               {{u"companyGuid"_s, QString::fromLatin1(kCo)}, {u"companyName"_s, u"Acme Traders"_s},
                                {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}});
    h.settleLayout();
    auto* p = Navigator::instance().currentPage();
    // The cast gives null if the page on show has another kind of state, for instance when the
    // open did not take effect.
    auto* s = p ? qobject_cast<ProfitDashboardScreenState*>(p->property("screenState").value<QObject*>()) : nullptr;
    if (s) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return s->status() == ScreenState::Status::Loaded; }, 5000));
    }
    h.settleLayout();
    return s;
  }
  QQuickItem* item(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  // Walks the shown items level by level. A hidden item is skipped together with its children, and
  // the text must match in full. An item scrolled out of sight still counts, since only visibility
  // is asked.
  bool textShown(const QString& text) {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i->isVisible()) continue;
      if (i->property("text").toString() == text) return true;
      todo.append(i->childItems());
    }
    return false;
  }
  // Members are destroyed in reverse order, so the harness and its pages go before the route and
  // the script they read from.
  Script script;
  CallRoutePtr route = script.route();
  QmlHarness h;
  QObject* root = nullptr;
};

// Opens the page three times, once for each way of leaving: 0 is Escape, 1 is Alt+Left and 2 is
// the back button.
TEST_F(ProfitPageView, OpensFromTheHomeShowsEachTabAndLeavesByEveryBackKey) {
  for (const int way : {0, 1, 2}) {
    ProfitDashboardScreenState* s = openFromHome(QSize(390, 844));
    ASSERT_TRUE(s);
    EXPECT_TRUE(item(u"dashboard-row-net_profit"_s));
    EXPECT_TRUE(textShown(u"Stock at cost."_s));
    // Drawn from the margin card's own call, which the script answers but does not count.
    EXPECT_TRUE(item(u"profit-margin-margin"_s));
    ASSERT_TRUE(item(u"dashboard-tab-1"_s));
    tapItem(item(u"dashboard-tab-1"_s));
    h.settleLayout();
    EXPECT_EQ(s->tab(), 1);
    EXPECT_TRUE(item(u"dashboard-month-202407"_s));
    // The Overview's row must be gone once the Trend tab is open, which shows that the tabs
    // replace each other.
    EXPECT_FALSE(item(u"dashboard-row-net_profit"_s));
    tapItem(item(u"dashboard-tab-2"_s));
    h.settleLayout();
    EXPECT_TRUE(item(u"dashboard-driver-1"_s));
    EXPECT_TRUE(textShown(u"Main period: Two items below zero."_s));
    EXPECT_TRUE(item(u"dashboard-expense-0"_s));
    // The script lives across the three rounds, so the count grows by one per opening. A larger
    // count would mean that changing tabs had read again.
    EXPECT_EQ(script.calls.size(), size_t(way + 1));
    if (way == 0) pressKey(h.window(), Qt::Key_Escape);
    else if (way == 1) QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
    else tapItem(item(u"backButton"_s));
    // The next round opens the home again, so this one must have returned to it first.
    ASSERT_TRUE(QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }, 3000)) << way;
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The assistant's button floats over the page with room left under the list; each tab's list keeps its
// own place, so coming back to a tab finds it where it was left.
TEST_F(ProfitPageView, TheAssistantButtonShowsAndEachTabKeepsItsPlace) {
  ProfitDashboardScreenState* s = openFromHome(QSize(390, 844));
  ASSERT_TRUE(s);
  QQuickItem* fab = item(u"ai-ask-screen-fab-profit"_s);
  ASSERT_TRUE(fab);
  EXPECT_EQ(fab->property("scopeId").toString(), u"profit"_s);
  EXPECT_EQ(fab->property("companyGuid").toString(), QString::fromLatin1(kCo));
  EXPECT_EQ(fab->property("fromYmd").toString(), u"20240401"_s);
  QQuickItem* overview = item(u"dashboard-scroll-0"_s);
  ASSERT_TRUE(overview);
  // The distance the list can scroll. It must be more than 150, or the position set below would
  // lie past the end and prove nothing.
  const double room = overview->property("contentHeight").toDouble() - overview->height();
  ASSERT_GT(room, 150);
  overview->setProperty("contentY", 150);
  tapItem(item(u"dashboard-tab-1"_s));
  h.settleLayout();
  QQuickItem* trend = item(u"dashboard-scroll-1"_s);
  ASSERT_TRUE(trend);
  EXPECT_EQ(trend->property("contentY").toDouble(), 0) << "a tab opened first starts at its top";
  // A different place from the Overview's 150, so a position shared by the tabs would show up in
  // the checks below.
  trend->setProperty("contentY", 40);
  tapItem(item(u"dashboard-tab-0"_s));
  h.settleLayout();
  h.settle(50);
  // The list is looked up again by name and not through the earlier pointer, which may be stale if
  // the tab was rebuilt on the way back.
  ASSERT_TRUE(item(u"dashboard-scroll-0"_s));
  EXPECT_EQ(item(u"dashboard-scroll-0"_s)->property("contentY").toDouble(), 150);
  tapItem(item(u"dashboard-tab-1"_s));
  h.settleLayout();
  h.settle(50);
  EXPECT_EQ(item(u"dashboard-scroll-1"_s)->property("contentY").toDouble(), 40);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Two themes, two sizes and two text scales make eight openings, and with three tabs each that is
// twenty-four pictures.
TEST_F(ProfitPageView, TheThreeTabsDrawWithoutOverlapInBothThemesSizesAndScales) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Theme and scale are set before the page opens, so it is built with them from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        ProfitDashboardScreenState* s = openFromHome(size);
        ASSERT_TRUE(s);
        for (const int tab : {0, 1, 2}) {
          // The tab is set on the state directly, since this test is about how the tabs look and
          // not how they are reached.
          s->setTab(tab);
          h.settleLayout();
          h.settle(50);
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << tab << "\n" << contrast.describe().join('\n').toStdString();
          // The name holds the tab, theme, width and scale, such as
          // profit_dashboard_tab2_dark_1280_x1.3, so no picture overwrites another. An empty
          // result means that nothing was saved.
          EXPECT_FALSE(h.savePng(QStringLiteral("profit_dashboard_tab%1_%2_%3%4")
                                     .arg(tab)
                                     .arg(dark ? u"dark"_s : u"light"_s)
                                     .arg(size.width())
                                     .arg(scale > 1 ? u"_x1.3"_s : QString()))
                           .isEmpty());
        }
      }
  // Checked once at the end, so a warning from any of the combinations fails the test.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace profit_dashboard_page_test
