// The card and the page drawn offscreen with their real QML: the trend's width and scroll, the figures'
// layout by text scale, the page's back control and Escape, and screenshots at phone and desktop sizes,
// text scale 1.0 and 1.3, light and dark.
#include "final/home/cash_bank/cash_bank_dashboard.h"
#include "final/home/cash_bank/cash_bank_home_report.h"
#include "final/home/cash_bank/cash_bank_screens.h"
#include "kits/base/navigator.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/home_cash_bank/cash_bank_fixtures.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/tooltip_probe.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace cash_bank_views_test {

using namespace cash_bank_fixtures;
using testing_support::run;

// QStringLiteral joins the macro and the file name into one literal, so VELMORA_CASH_BANK_TEST_DIR
// has to expand to a string literal at build time; a run-time path would not compile here.
const QUrl kCardHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_CASH_BANK_TEST_DIR "/CardHost.qml"));
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_CASH_BANK_TEST_DIR "/PageHost.qml"));

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// The period summary the card is drawn from, as the case gives it.
class CashViewsFixedFlow final : public CashPeriodLoad {
 public:
  explicit CashViewsFixedFlow(Json flow) : flow_(std::move(flow)) {}
  // The method is const, so co_return copies flow_ and leaves it intact: a card that loads again
  // gets the same summary. The task finishes without suspending.
  QCoro::Task<Json> load() const override { co_return flow_; }

 private:
  Json flow_;
};

// Shared by the card tests and the page tests. Harnesses are locals of the test bodies, so they go
// before this fixture does, and the callbacks that capture `this` do not outlive `rpc` and
// `opened`.
class CashBankViews : public ::testing::Test {
 protected:
  // Brightness and font scale live in process-wide singletons, so whatever look a test ended on
  // would carry into the next one. The destructor also runs when an ASSERT leaves a test early,
  // which a reset at the end of the body would miss.
  ~CashBankViews() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Call this before loading a harness, as the tests here do, so that the QML is created in the
  // look under test rather than switched to it afterwards.
  void look(bool dark, double scale) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(scale));
  }
  // The card over scripted reads; `balanceFails` answers the balances with another day.
  QObject* card(QmlHarness& h, Json flow, QSize size, bool balanceFails = false) {
    // Every call gets the same balance answer whatever it asks. With `balanceFails` the answer
    // carries the day 20250330 in place of the default one, which is how CardScreenshots brings up
    // the retry control without any transport error.
    rpc.answer = [balanceFails](const QString&, const Json&) {
      return balanceFails ? balanceAnswer("cash_bank.all_balances.v1", "all", "20250330") : balanceAnswer();
    };
    const CashPeriodLoader loader = std::make_shared<const CashViewsFixedFlow>(flow);
    // The callback hands the state its route and its open hook. An ASSERT inside the lambda
    // returns from the lambda alone, so card() carries on and a failed cast shows up as a recorded
    // test failure.
    QObject* root = h.load(kCardHost,
                           {{QStringLiteral("companyGuid"), kCompany},
                            {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading & Co.")},
                            {QStringLiteral("fromYmd"), kFrom},
                            {QStringLiteral("toYmd"), kTo},
                            {QStringLiteral("loadPeriodSummary"), QVariant::fromValue(loader)}},
                           size, [this](QObject* s) {
                             auto* state = qobject_cast<CashBankHomeReportState*>(s);
                             ASSERT_TRUE(state);
                             state->setRpc(rpc.route());
                             // Records the screen id and drops the properties, and nothing is
                             // navigated, so the card stays in place for the next click. The list
                             // is shared by every card a test creates.
                             state->setOpen([this](const QString& id, const QVariantMap&) { opened << id; });
                           });
    // ASSERT needs a function returning void, so this is an EXPECT, and a null root is returned
    // for the caller's ASSERT_TRUE to stop on.
    EXPECT_TRUE(root) << h.warnings().join('\n').toStdString();
    h.settleLayout();
    return root;
  }
  QQuickItem* item(QmlHarness& h, const QString& name) { return findIn(h.window()->contentItem(), name); }
  // A missing item counts as not shown. isVisible() takes hidden ancestors into account but not
  // clipping, so an item scrolled out of its viewport still counts as shown.
  bool shown(QmlHarness& h, const QString& name) {
    QQuickItem* i = item(h, name);
    return i && i->isVisible();
  }

  ScriptedRoute rpc;
  QStringList opened;
};

Json twelveMonthsOneUnavailable() {
  Json f = flowAnswer(12);
  // Replaces the whole month object, index 6 being the seventh month, so no figures from
  // flowAnswer remain beside the unavailable state.
  f["months"][6] = {{"month", "2024-10"}, {"from_date", "20241001"}, {"to_date", "20241028"}, {"state", "unavailable"},
                    {"reason", "October not yet synced"}};
  return f;
}

TEST_F(CashBankViews, TwelveMonthsOnA360CardScrollToTheLatestAndThreeFillIt) {
  QmlHarness h;
  // 424 wide: a card of 392 with 16 of padding leaves 360 for the chart.
  ASSERT_TRUE(card(h, twelveMonthsOneUnavailable(), QSize(424, 844)));
  QQuickItem* chart = item(h, QStringLiteral("cash-bank-home-chart"));
  auto* scroll = qobject_cast<QQuickItem*>(item(h, QStringLiteral("cash-bank-home-trend-scroll")));
  ASSERT_TRUE(chart && scroll);
  EXPECT_EQ(scroll->width(), 360);
  // Twelve months over 624 make 52 each, wider in total than the 360 viewport, so the trend has to
  // scroll.
  EXPECT_EQ(chart->width(), 624);
  // 264 is the far right end of the chart: the view opens on the latest months, with the earliest
  // ones off to the left.
  EXPECT_EQ(scroll->property("contentX").toDouble(), 624 - 360);
  EXPECT_TRUE(shown(h, QStringLiteral("home-cash-month-2024-10")));
  EXPECT_TRUE(shown(h, QStringLiteral("home-cash-ledger-g-hdfc")));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  QmlHarness three;
  ASSERT_TRUE(card(three, flowAnswer(3), QSize(424, 844)));
  EXPECT_EQ(item(three, QStringLiteral("cash-bank-home-chart"))->width(), 360);
  // At 52 each, three months would take only 156, so the columns widen to share the viewport
  // instead: 360 / 3 = 120.
  EXPECT_EQ(item(three, QStringLiteral("home-cash-month-2024-05"))->width(), 120);
  // A tap on a month and on the explore link open their screens.
  QQuickItem* month = item(three, QStringLiteral("home-cash-month-2024-05"));
  // x = 60 is the middle of the 120 wide column. mapToScene turns the item's point into the window
  // coordinates that mouseClick expects.
  QTest::mouseClick(three.window(), Qt::LeftButton, {}, month->mapToScene(QPointF(60, 50)).toPoint());
  QQuickItem* explore = item(three, QStringLiteral("cash-bank-home-explore"));
  QTest::mouseClick(three.window(), Qt::LeftButton, {}, explore->mapToScene(QPointF(10, 10)).toPoint());
  // Compares the whole list, so the order counts and an extra or repeated opening fails too.
  EXPECT_EQ(opened, (QStringList{ScreenIds::cashBankPeriodSummary, ScreenIds::cashBankDashboard}));
  EXPECT_TRUE(three.warnings().isEmpty()) << three.warnings().join('\n').toStdString();
}

// The cloud's reason for an unavailable month is shown in the month's tooltip as written: markup in it
// neither rendered nor its images fetched.
TEST_F(CashBankViews, OutsideTextNeverRich) {
  ImageFetchProbe probe;
  // Without a listening probe the later check that no image was asked for would pass without
  // proving anything.
  ASSERT_TRUE(probe.listening());
  const QString reason = probe.markup(QStringLiteral("Not yet synced"));
  Json flow = flowAnswer(3);
  const std::string month = flow["months"][1]["month"].get<std::string>();
  // Only the state and the reason change here; the month keeps its other fields, and its key, read
  // just above, names the column to hover.
  flow["months"][1]["state"] = "unavailable";
  flow["months"][1]["reason"] = reason.toStdString();
  QmlHarness h;
  ASSERT_TRUE(card(h, flow, QSize(424, 844)));
  QQuickItem* column = item(h, QStringLiteral("home-cash-month-") + QString::fromStdString(month));
  ASSERT_TRUE(column);
  // The wait is for the literal tag in a popup's text, so the loop below has a tooltip to inspect.
  ASSERT_TRUE(hoverUntilShown(column, QStringLiteral("<img")));
  for (const PopupText& shown : popupTexts(h.window(), QStringLiteral("<img"))) {
    EXPECT_EQ(shown.text, reason);
    // The text alone cannot settle it, as a rich text item also holds its source markup in `text`.
    // The format is what decides whether tags are interpreted.
    EXPECT_EQ(shown.format, int(Qt::PlainText));
  }
  // An image fetch is asynchronous, so the probe is given 1500 ms; asking at once could miss a
  // request still on its way.
  EXPECT_FALSE(probe.askedWithin(1500));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(CashBankViews, CardScreenshots) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    look(dark, scale);
    QmlHarness h;
    ASSERT_TRUE(card(h, twelveMonthsOneUnavailable(), size));
    EXPECT_TRUE(shown(h, QStringLiteral("cash-bank-home-trend")));
    // An empty result from savePng counts as a failure. A 390x844 look at scale 1.3 in dark is
    // saved as cash_bank_home_390x844_13_dark; any scale other than 1.0 is labelled 13.
    EXPECT_FALSE(h.savePng(QStringLiteral("cash_bank_home_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                               .arg(scale == 1.0 ? "10" : "13", dark ? "dark" : "light")).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // The loop leaves the last grid look set, so the retry case returns to light and 1.0 first.
  look(false, 1.0);
  QmlHarness h;
  ASSERT_TRUE(card(h, twelveMonthsOneUnavailable(), QSize(390, 844), true));
  EXPECT_TRUE(shown(h, QStringLiteral("cash-bank-home-balances-retry")));
  // Balances and trend load apart from each other: a refused balance answer must not take the
  // trend away.
  EXPECT_TRUE(shown(h, QStringLiteral("cash-bank-home-trend")));
  EXPECT_FALSE(h.savePng(QStringLiteral("cash_bank_home_balances_retry")).isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

Json pageReply(const Json& params) {
  const std::string scope = json::toStd(json::textOf(params, "money_scope"));
  // Echoes the period and scope that were asked for, so each reply agrees with its request, also
  // after the page switches scope.
  const Json sel{{"company_guid", kCompany}, {"from_date", params["from_date"]}, {"to_date", params["to_date"]}, {"money_scope", scope}};
  // Any scope other than bank or cash, an empty one included, falls through to the whole company's
  // money.
  const auto ids = scope == "bank" ? std::pair("bank.accounts_od_balances.v1", "bank_accounts_od")
                   : scope == "cash" ? std::pair("cash.balances.v1", "cash")
                                     : std::pair("cash_bank.all_balances.v1", "all");
  Json spend{{"question_id", "cash_bank.cash_spent.v1"}, {"selections", sel}, {"tags", Json::object()}, {"state", "available"},
             {"total", 91500.25}, {"purpose_rows", Json::array({{{"label", "Rent"}, {"amount", 40000}}, {{"label", "Salaries"}, {"amount", 30000}}})}};
  // A daily series of the period: a payment every third day, the largest on the 10th.
  Json days = Json::array();
  double running = 0;
  const QDate first = QDate::fromString(json::textOf(params, "from_date"), QStringLiteral("yyyyMMdd"));
  const QDate last = QDate::fromString(json::textOf(params, "to_date"), QStringLiteral("yyyyMMdd"));
  // An invalid first or last date gives no days at all, and the size limit stops a very long
  // period at 400 entries.
  for (QDate d = first; d.isValid() && d <= last && days.size() < 400; d = d.addDays(1)) {
    const int i = int(first.daysTo(d));
    // Day 9 must be tested first because it is also a multiple of 3. Days 0, 3 and 6 bring 1500.25
    // each, so after day 9 the running sum is 4500.75 + 12000 = 16500.75.
    const double amount = i == 9 ? 12000 : i % 3 == 0 ? 1500.25 : 0;
    running += amount;
    days.push_back({{"date", d.toString(QStringLiteral("yyyyMMdd")).toStdString()}, {"amount", json::doubleText(amount).toStdString()},
                    {"cumulative", json::doubleText(running).toStdString()}});
  }
  // peak_date and max_daily repeat the 12000 payment at index 9, so change them together with the
  // loop; CashSpentCasesOnThePage expects index 9 to be selected first. `running` now holds the
  // last cumulative value, which is the top of the axis.
  spend["daily_series"] = {{"state", "available"}, {"days", std::move(days)}, {"peak_date", first.addDays(9).toString(QStringLiteral("yyyyMMdd")).toStdString()},
                           {"axis_min", "0"}, {"axis_max", json::doubleText(running).toStdString()}, {"max_daily", "12000"}};
  Json receipts{{"question_id", "cash_bank.received.all.v1"}, {"selections", sel}, {"tags", Json::object()}, {"state", "available"},
                {"total", 240000}, {"rows", Json::array()}};
  const char* names[] = {"Mehta Hardware", "Patil Traders", "Kulkarni & Sons", "Desai Stores", "Joshi Agencies"};
  // These add up to the 240000 given as the receipts' total. The largest comes last, so the rows
  // are not sorted by amount.
  const int amounts[] = {50000, 40000, 30000, 20000, 100000};
  for (int i = 0; i < 5; ++i)
    receipts["rows"].push_back({{"ledger_name", names[i]}, {"amount", amounts[i]}, {"group", "Sundry Debtors"}, {"ledger_guid", "p" + std::to_string(i)}});
  // Questions are live unless told otherwise. The one marked built_not_verified is the question
  // whose note the page test looks for at the end of the scroll.
  const auto listing = [](const char* id, const char* wording, const char* state = "live") {
    return Json{{"id", id}, {"wording", wording}, {"family", "Cash"}, {"basis_line", "Basis."}, {"state", state}};
  };
  Json directory{{"title", "Cash & bank"}, {"sections", Json::array()},
                 {"questions", Json::array({listing("bank.accounts_od_balances.v1", "What is in the bank?"),
                                            listing("cash.balances.v1", "How much cash do we hold?"),
                                            listing("cash_bank.all_balances.v1", "What do cash and bank hold?"),
                                            listing("cash_bank.cash_spent.v1", "Where did our cash go?"),
                                            listing("cash_bank.received.all.v1", "Who paid us?"),
                                            listing("cash_bank.biggest_payments.v1", "What were our biggest payments?", "built_not_verified")})}};
  return Json{{"selections", sel}, {"balance", balanceAnswer(ids.first, ids.second, json::toStd(json::textOf(params, "to_date")))},
              {"spend", spend}, {"receipts", receipts}, {"directory", directory}};
}

// The boxes wider than a chip drawn dark on the page: on a page that stays light, a control that followed the
// app's dark theme in its place.
QStringList darkBoxes(QQuickItem* page) {
  QStringList out;
  // An explicit stack walks the item tree, parents before their children.
  std::vector<QQuickItem*> pending{page};
  while (!pending.empty()) {
    QQuickItem* i = pending.back();
    pending.pop_back();
    // Skipping here also leaves out the children, so nothing under a hidden or fully transparent
    // item is reported.
    if (!i->isVisible() || i->opacity() == 0) continue;
    // The class is matched by name, which also takes in types derived from Rectangle without
    // needing Qt's private headers.
    if (i->inherits("QQuickRectangle") && i->width() >= 120 && i->height() >= 24) {
      const QColor c = i->property("color").value<QColor>();
      // Lightness runs from 0 to 255: an opaque #1e1e1e has 30 and is listed, white has 255 and is
      // not. Boxes at half opacity or less are taken as tints over what lies below.
      if (c.alphaF() > 0.5 && c.lightness() < 80)
        out << QStringLiteral("%1 in %2 (%3)").arg(QString::fromLatin1(i->metaObject()->className()),
                                                  i->parentItem() ? QString::fromLatin1(i->parentItem()->metaObject()->className()) : QString(),
                                                  c.name());
    }
    for (QQuickItem* child : i->childItems()) pending.push_back(child);
  }
  return out;
}

// Registers the screens over a Home placeholder, answers every call from pageReply, and gives the page's
// properties for the whole company's money.
QVariantMap allMoneyPage(ScriptedRoute& rpc) {
  registerCashBankScreens();
  ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  // The reply is computed from each call's parameters, so a changed scope or period is answered
  // without scripting it again.
  rpc.answer = [](const QString&, const Json& params) { return pageReply(params); };
  return {{QStringLiteral("companyGuid"), kCompany},
          {QStringLiteral("companyName"), QStringLiteral("SAHYADRI TRADING & CO.")},
          {QStringLiteral("fromYmd"), kFrom},
          {QStringLiteral("toYmd"), kTo},
          {QStringLiteral("moneyScope"), QStringLiteral("all")},
          {QStringLiteral("rpc"), QVariant::fromValue(rpc.route())}};
}

// Home in a host window of `size`, then the cash and bank page opened over it.
bool openOverHome(QmlHarness& h, QSize size, const QVariantMap& props) {
  if (!h.load(kPageHost, {}, size)) return false;
  // The navigator is a singleton shared by all the looks, so its stack is reset for each one. Home
  // at the bottom gives back and Escape somewhere to return to.
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  h.settleLayout();
  Navigator::instance().open(ScreenIds::cashBankDashboard, props);
  h.settleLayout();
  return true;
}

TEST_F(CashBankViews, ThePageLeavesByBackAndEscapeAndStaysLight) {
  const QVariantMap props = allMoneyPage(rpc);
  for (const auto& [size, scale, dark] : lookGrid()) {
    look(dark, scale);
    QmlHarness h;
    ASSERT_TRUE(openOverHome(h, size, props));
    ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::cashBankDashboard);
    auto* s = qobject_cast<CashBankDashboardScreenState*>(
        Navigator::instance().currentPage()->property("screenState").value<QObject*>());
    ASSERT_TRUE(s);
    ASSERT_EQ(s->status(), ScreenState::Status::Loaded) << s->lastError().toStdString();
    h.settleLayout();
    EXPECT_TRUE(shown(h, QStringLiteral("cash-bank-receipt-2")));
    EXPECT_TRUE(shown(h, QStringLiteral("ai-ask-screen-fab-cash_bank")));
    // The period band too stays light in the dark app.
    EXPECT_EQ(darkBoxes(qobject_cast<QQuickItem*>(Navigator::instance().currentPage())), QStringList()) << dark;
    // The row of figures is expected up to a text scale of 1.5 and hidden above it.
    EXPECT_EQ(item(h, QStringLiteral("cash-bank-figures-row"))->isVisible(), scale <= 1.5);
    const QString name = QStringLiteral("cash_bank_dashboard_all_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                             .arg(scale == 1.0 ? "10" : "13", dark ? "dark" : "light");
    EXPECT_FALSE(h.savePng(name).isEmpty());
    // The lower cards and the question list, scrolled to the end.
    QQuickItem* scroll = item(h, QStringLiteral("cash-bank-dashboard-scroll"));
    ASSERT_TRUE(scroll);
    // contentY is set directly, so the end position is worked out here. When the content is
    // shorter than the view the difference is negative, and max keeps the page at 0.
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    h.settleLayout();
    EXPECT_TRUE(shown(h, QStringLiteral("cash-bank-related-cash_bank.biggest_payments.v1-note")));
    EXPECT_FALSE(h.savePng(name + QStringLiteral("_end")).isEmpty());
    // One look of the grid also goes through the other scopes and leaves by Escape; the rest leave
    // by the back button, so both ways out are covered.
    if (size.width() == 390 && scale == 1.0 && !dark) {
      // Back to the top, so the scope screenshots show the head of the page and not its end.
      scroll->setProperty("contentY", 0);
      for (const char* scope : {"bank", "cash"}) {
        s->chooseScope(QString::fromLatin1(scope));
        h.settleLayout();
        EXPECT_EQ(s->status(), ScreenState::Status::Loaded);
        EXPECT_FALSE(h.savePng(QStringLiteral("cash_bank_dashboard_%1_390x844").arg(scope)).isEmpty());
      }
      QTest::keyClick(h.window(), Qt::Key_Escape);
    } else {
      QQuickItem* back = item(h, QStringLiteral("backButton"));
      ASSERT_TRUE(back);
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, back->mapToScene(QPointF(20, 20)).toPoint());
    }
    h.settleLayout();
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard) << name.toStdString();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

// The daily chart in the spend card: bare, on the peak day at first; a tapped day opens that day's payments.
TEST_F(CashBankViews, CashSpentCasesOnThePage) {
  const QVariantMap props = allMoneyPage(rpc);
  for (const auto& [size, scale, dark] : lookGrid()) {
    look(dark, scale);
    QmlHarness h;
    ASSERT_TRUE(openOverHome(h, size, props));
    auto* s = qobject_cast<CashBankDashboardScreenState*>(
        Navigator::instance().currentPage()->property("screenState").value<QObject*>());
    ASSERT_TRUE(s);
    ASSERT_EQ(s->status(), ScreenState::Status::Loaded) << s->lastError().toStdString();
    h.settleLayout();
    QQuickItem* slot = item(h, QStringLiteral("cash-bank-dashboard-daily-slot"));
    QQuickItem* chart = item(h, QStringLiteral("cash-bank-dashboard-daily-chart"));
    ASSERT_TRUE(slot && chart);
    EXPECT_GT(slot->height(), 234);
    // The chart's own card must still exist under this name, only hidden: the pointer is used
    // without a null check.
    EXPECT_FALSE(item(h, QStringLiteral("cash-spent-card"))->isVisible());  // bare inside the page's card
    QObject* chartState = chart->property("chartState").value<QObject*>();
    ASSERT_TRUE(chartState);
    EXPECT_EQ(chartState->property("selectedIndex").toInt(), 9);
    // A redraw of the same answer keeps the pick.
    chartState->setProperty("selectedIndex", 3);
    // The small step, 1.0 to 1.01 or 1.3 to 1.31, is a real change of scale but stays below the
    // 1.5 limit for the figures row.
    s->setTextScale(scale + 0.01);
    h.settleLayout();
    EXPECT_EQ(chartState->property("selectedIndex").toInt(), 3);
    QQuickItem* scroll = item(h, QStringLiteral("cash-bank-dashboard-scroll"));
    // mapToItem gives the slot's place relative to the visible top of the scroll area, so the
    // current contentY is added to get its place in the content. From contentY 0 a slot at 900
    // scrolls to 820, leaving 80 above it.
    const QPointF at = slot->mapToItem(scroll, QPointF(0, 0));
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentY").toDouble() + at.y() - 80));
    h.settleLayout();
    const QString name = QStringLiteral("cash_bank_dashboard_chart_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                             .arg(scale == 1.0 ? "10" : "13", dark ? "dark" : "light");
    EXPECT_FALSE(h.savePng(name).isEmpty());
    QQuickItem* openDay = item(h, QStringLiteral("cash-spent-open-day"));
    ASSERT_TRUE(openDay);
    // The click lands at the button's place in the window, which is why the chart is scrolled into
    // view first.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, openDay->mapToScene(QPointF(openDay->width() / 2, openDay->height() / 2)).toPoint());
    h.settleLayout();
    ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::paymentPurpose);
    // The day must be the picked index 3, three days after kFrom, and not the peak at index 9.
    // Both ends of the opened period are that one day.
    const QString picked = QDate::fromString(QString::fromLatin1(kFrom), QStringLiteral("yyyyMMdd")).addDays(3).toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("fromDate")).toString(), picked);
    EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("toDate")).toString(), picked);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace cash_bank_views_test
