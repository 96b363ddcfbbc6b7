// The change reasons and the margins: their reads over scripted replies, the worded reasons and levels, the
// door to the full comparison, and both pages drawn offscreen.
#include "final/question_bank/profit/profit_bridge_reason_page.h"
#include "final/question_bank/profit/profit_change_reasons_screen.h"
#include "final/question_bank/profit/profit_margin_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "final/question_bank/question_api/profit_money.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_kit.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/support/qml_harness.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace profit_reasons_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;
using testing_support::run;

// Builds the part of a reply that repeats the request. The main dates are read with no fallback,
// so `p` must hold both. The earlier ones default to 20230401 and 20240331, which lets a request
// that names no earlier period come back with one, as if the server had chosen it.
Json echoOf(const Json& p) {
  return Json{{"company_guid", kCompany}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
              {"previous_from_date", p.value("previous_from_date", "20230401")}, {"previous_to_date", p.value("previous_to_date", "20240331")}};
}

// Each reason has a different shape: the first has a label and a sales change, the second only a
// summary label, a basis and a null percent, and the third a label and a basis. The three lists of
// notes likewise hold a plain string, an object with a message and an object without one.
Json reasons(const Json& p) {
  Json r = echoOf(p);
  // The figures agree with each other, so keep them in step: 290000 − 240000 = 50000, which is
  // 20.83% of 240000, and 60000 − 999.50 − 8500.50 − 500 = 50000. The running expenses' basis
  // gives the same effect, 9000.50 − 500 = 8500.50.
  r.update(Json{{"state", "available"}, {"statement", Json::array()}, {"drills", Json::object()},
                {"hero", {{"previous", "240000.00"}, {"current", "290000.00"}, {"change_percent", "20.83"}}},
                {"change_direction", "increased"}, {"net_profit_change", "50000.00"}, {"other_effect", "-500.00"},
                {"reason_info", "How it is worked out."},
                {"top_reasons", {Json{{"head", "sales_volume"}, {"label", "Sales volume"}, {"bar_fraction", "1"}, {"direction", "raised_profit"},
                                      {"effect_on_net_profit", "60000.00"}, {"sales_change", "100000.00"}},
                                 Json{{"head", "gross_margin"}, {"summary_label", "Gross margin"}, {"bar_fraction", "0.2"},
                                      {"direction", "cut_profit"}, {"effect_on_net_profit", "-999.50"}, {"basis", {{"previous", "1"}, {"current", "2"}}},
                                      {"earlier_gross_margin_percent", "44.00"}, {"current_gross_margin_percent", nullptr}},
                                 Json{{"head", "running_expenses"}, {"label", "Running expenses"}, {"bar_fraction", "0.1"},
                                      {"direction", "cut_profit"}, {"effect_on_net_profit", "-8500.50"},
                                      {"basis", {{"previous", "500"}, {"current", "9000.50"}}}}}},
                {"notes", {"General."}}, {"current_notes", {Json{{"message", "From the message."}}}},
                {"previous_notes", {Json{{"kind", "x"}}}}});
  return r;
}

// Builds a margins reply with the first `levels` names of the list below, all with the same
// amounts. Six makes a complete reply; other counts are for the cases that must be refused or
// never checked.
Json margins(const Json& p, int levels = 6) {
  Json r = echoOf(p);
  r["state"] = "available";
  // Both period answers are built from the dates in the echo, so the reply agrees with itself
  // until a test changes one side.
  r["current_answer"] = profitAnswer(p["from_date"], p["to_date"]);
  r["previous_answer"] = profitAnswer(r["previous_from_date"], r["previous_to_date"]);
  Json list = Json::array();
  // There are seven names, so `levels` may be 0 to 7. The last is there only to make one level too
  // many.
  const char* heads[] = {"gross_profit", "ebitda", "operating_profit", "profit_before_tax", "profit_after_tax", "net_profit", "extra"};
  for (int i = 0; i < levels; ++i)
    list.push_back({{"head", heads[i]}, {"label", heads[i]}, {"current", "100.00"}, {"previous", "90.00"},
                    {"current_percent_of_trade_income", "10.00"}, {"previous_percent_of_trade_income", nullptr}});
  r["profit_levels"] = std::move(list);
  return r;
}

// Sends each scripted call to `reply`, which a test replaces between reads to choose what the next
// one gets. Pages the screens open through `services` are listed in the base's `opened`.
class ReasonsAndMargins : public ProfitPageCase {
 protected:
  void SetUp() override {
    // The lambda looks `reply` up at the time of the call, not now, so a later assignment takes
    // effect without setting `rpc.answer` again.
    rpc.answer = [this](const QString&, const Json& p) { return reply(p); };
  }
  // Hides the base's version and fixes the company name in mixed case, with the year's default
  // dates.
  profit_inputs::Inputs inputs() const { return ProfitPageCase::inputs(u"Sahyadri Trading"_s); }
  // A test of another page has to replace this before it opens the page, or its first read gets a
  // change-reasons reply.
  std::function<Json(const Json&)> reply = reasons;
  // Can be built from `opened` here because the base's members are constructed before this
  // class's.
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

// One screen goes through every step, and each step starts from what the last one left: the list
// of opened pages keeps growing, and the earlier period from the first reply is still expected
// after later reads.
TEST_F(ReasonsAndMargins, ChangeReasonsAndMarginCasesTheReasonsTheirPagesAndTheFullAnalysis) {
  ProfitChangeReasonsScreenState s;
  s.setServices(services);
  s.setShown(true);
  // Before any reply there is no text for the information button to show.
  EXPECT_FALSE(s.infoEnabled());
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitChangeReasons"_s);
  EXPECT_TRUE(s.infoEnabled());
  EXPECT_EQ(s.infoText(), "How it is worked out.");
  EXPECT_EQ(s.hero().heading, "Profit increased");
  // The arrow comes from the direction "increased"; the reply's percent itself carries no sign.
  EXPECT_EQ(s.hero().percent, "▲ 20.83%");
  // An assertion, not an expectation, because the rows are indexed right after it.
  ASSERT_EQ(s.reasonRows().size(), 3u);
  // Gross margin shows its two percents, never its basis; another head its basis through the money texts.
  EXPECT_EQ(s.reasonRows()[1].name, "Gross margin");
  // The main percent is null in the reply, so a dash takes the place of the number while the
  // percent sign stays.
  EXPECT_EQ(s.reasonRows()[1].basis, "44.00% → —%");
  // The minus is the typographic "−", not the keyboard hyphen, and the row's text ends with two
  // spaces and a "›".
  EXPECT_EQ(s.reasonRows()[1].effect, u"▼ −₹999.50  ›"_s);
  EXPECT_EQ(s.reasonRows()[2].basis, u"₹500.00 → "_s + profit_money::money("9000.50"));
  EXPECT_EQ(s.totals().other, u"−₹500.00"_s);
  // General notes come first without a prefix, then those of the main and of the earlier period. A
  // note object without a message is shown as its JSON text.
  EXPECT_EQ(s.notes(), (QStringList{u"General."_s, u"Main: From the message."_s, u"Earlier: {\"kind\":\"x\"}"_s}));
  // The bridge reasons open their page, the heads the profit detail, each through this screen's call.
  s.openReason(0);
  // Row 0 is sales volume, a bridge reason, and row 2 is running expenses, a head, so the two
  // calls take the two different routes.
  s.openReason(2);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitBridgeReason);
  EXPECT_EQ(opened[1].first, ScreenIds::profitGrowthDetail);
  EXPECT_EQ(opened[1].second.value("callName"), "getFinalProfitGrowth");
  // "See full analysis" opens the comparison with both periods, so its first read sends them.
  s.openFullAnalysis();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2].first, ScreenIds::profitComparison);
  // The inputs named no earlier period, so these dates can only have come from the reply.
  EXPECT_EQ(opened[2].second.value("previousFromYmd"), "20230401");
  EXPECT_EQ(opened[2].second.value("previousToYmd"), "20240331");
  EXPECT_EQ(opened[2].second.value("wording"), "How did my profit change?");

  // Empty reasons still show both totals and the button; a neutral direction has no arrow.
  reply = [](const Json& p) {
    Json r = reasons(p);
    r["top_reasons"] = Json::array();
    // "steady" stands for a direction that is neither a rise nor a fall: the percent stays,
    // without its arrow and in the neutral tone.
    r["change_direction"] = "steady";
    return r;
  };
  // `settled` looks only at the current status, so the wait means something only if `retry` has
  // left Loaded by the time it returns.
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.totals().heading, "No net effect in any head");
  EXPECT_FALSE(s.totals().net.isEmpty());
  EXPECT_EQ(s.hero().percent, "20.83%");
  EXPECT_EQ(s.hero().percentTone, int(OnbKit::Neutral));
  // The earlier period the server chose is sent after a main change.
  FinalDateSelection main;
  main.fromYmd = u"20240401"_s;
  main.toYmd = u"20240930"_s;
  s.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(s));
  // The empty default turns a date missing from the request into a failed comparison.
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20230401");

  // An available reply without reasons fails; after a failure the information button is off.
  reply = [](const Json& p) {
    Json r = reasons(p);
    // The state stays "available", so the missing amount alone makes the reply unusable.
    r.erase("other_effect");
    return r;
  };
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), "Profit could not be loaded. Please try again.");
  EXPECT_FALSE(s.infoEnabled());
  EXPECT_EQ(s.barActions()->rowCount(), 0);
}

TEST_F(ReasonsAndMargins, ChangeReasonsAndMarginCasesMarginsNeedSixCompleteLevels) {
  ProfitMarginScreenState s;
  s.setServices(services);
  s.setShown(true);
  // Set before the open, since the fixture starts with the change-reasons reply.
  reply = [](const Json& p) { return margins(p); };
  QVariantMap props = profit_inputs::properties(inputs());
  // The value is wrapped as a shared pointer to const Json, and QVariant keeps that exact type, so
  // a reader has to ask for the same one.
  props.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(Json{{"metric", "all"}})));
  s.open(props);
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  // No tax in either period: PBT and PAT stand as net profit.
  ASSERT_EQ(s.levelRows().size(), 4u);
  EXPECT_EQ(s.levelRows()[0].key, "profit-margin-gross_profit");
  // The percent is null, and here the dash stands alone, unlike the "—%" of the change reasons.
  EXPECT_EQ(s.levelRows()[0].previous, "—");
  EXPECT_EQ(s.levelRows()[0].current, "10.00%");
  // The first read leaves the earlier period to the server. The one in its reply is then held, and
  // the cases below are checked against it.
  EXPECT_FALSE(rpc.calls[0].second.contains("previous_from_date"));
  // A period's statement opens with its answer in hand.
  s.openStatement(false);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitQuestion);
  // `false` picks the earlier period, whose start date came from the reply.
  EXPECT_EQ(opened[0].second.value("fromYmd"), "20230401");

  // Each case takes a complete reply and breaks one thing in it, so a failure points to a single
  // rule.
  const struct {
    const char* what;
    std::function<Json(const Json&)> reply;
  } refused[] = {
      {"five levels", [](const Json& p) { return margins(p, 5); }},
      {"seven levels", [](const Json& p) { return margins(p, 7); }},
      {"a null previous", [](const Json& p) {
         Json r = margins(p);
         // An amount may not be null, although the null percent in every level of the accepted
         // reply is fine.
         r["profit_levels"][3]["previous"] = nullptr;
         return r;
       }},
      {"another earlier period than the one held", [](const Json& p) {
         Json r = margins(p);
         r["previous_from_date"] = "20220401";
         // The answer's start date moves together with the echoed one, so the reply still agrees
         // with itself there and differs from the period held.
         r["previous_answer"]["from_date"] = "20220401";
         return r;
       }},
      {"a period answer of another company", [](const Json& p) {
         Json r = margins(p);
         r["current_answer"]["company_guid"] = "other";
         return r;
       }},
  };
  // The same screen is used for all cases, so each one also shows that a retry after a failure
  // checks the new reply afresh.
  for (const auto& c : refused) {
    reply = c.reply;
    s.retry();
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(s.status(), ScreenState::Status::Failed) << c.what;
    EXPECT_EQ(s.errorText(), "Profit margins could not be shown.") << c.what;
  }
  // The server's earlier period goes with a later read after a main change; an unavailable reply is shown
  // without any check of its levels.
  reply = [](const Json& p) {
    // Two levels would be refused in an available reply, just as five are; the state set next is
    // what lets them through.
    Json r = margins(p, 2);
    r["state"] = "no_books";
    r["reason"] = "Nothing booked yet.";
    return r;
  };
  FinalDateSelection main;
  main.fromYmd = u"20240401"_s;
  main.toYmd = u"20240630"_s;
  s.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Loaded);
  // Still the period of the first accepted reply: the 20220401 in a refused one did not replace
  // it.
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20230401");
  EXPECT_EQ(s.unavailableText(), "Nothing booked yet.");
}

// Draws both pages in two brightnesses, two font scales and two sizes, 16 runs in all. Each run
// begins with a refused reply and goes on through "Try again", so the error view and the loaded
// view are both drawn.
TEST_F(ReasonsAndMargins, ChangeReasonsAndMarginCasesPagesDrawn) {
  // `retry` and `shown` are the names of the items to look for in the drawn page, and `setup`
  // gives the page's state its recorded services.
  struct Page {
    const char* file;
    const char* name;
    const char* retry;
    const char* shown;
    std::function<Json(const Json&)> answer;
    std::function<void(QObject*)> setup;
  };
  const Page pages[] = {
      {"ProfitChangeReasonsScreen.qml", "profit_reasons", "profitReasonsRetry", "profitReasonsCard", reasons,
       [this](QObject* st) { qobject_cast<ProfitChangeReasonsScreenState*>(st)->setServices(services); }},
      {"ProfitMarginScreen.qml", "profit_margins", "profitMarginRetry", "profit-margin-hero", [](const Json& p) { return margins(p); },
       [this](QObject* st) { qobject_cast<ProfitMarginScreenState*>(st)->setServices(services); }},
  };
  for (const Page& page : pages)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          // Another company's guid makes the first read fail, which is what brings up the retry
          // button. It is set before the load so that the page's first read gets it.
          reply = [](const Json& p) {
            Json r = echoOf(p);
            r["company_guid"] = "other";
            return r;
          };
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Profit/"_s + QString::fromLatin1(page.file)),
                             {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"Sahyadri Trading"_s}, {u"fromYmd"_s, u"20240401"_s},
                              {u"toYmd"_s, u"20250331"_s}, {u"wording"_s, u"Why did my profit change?"_s},
                              {u"call"_s, QVariant::fromValue(route)}},
                             size, page.setup))
              << h.warnings().join('\n').toStdString();
          QQuickItem* root = h.window()->contentItem();
          // Answers false while the item does not exist yet, so it can be polled during loading.
          auto visible = [&](const char* name) {
            QQuickItem* item = findIn(root, QString::fromLatin1(name));
            return item && item->isVisible();
          };
          ASSERT_TRUE(h.settleUntil([&] { return visible(page.retry); })) << page.name;
          // Swapped only once the error is showing; any earlier, and the first read could succeed
          // and leave no button to click.
          reply = page.answer;
          QQuickItem* retry = findIn(root, QString::fromLatin1(page.retry));
          // The point is ten pixels in from the button's left edge at half its height, mapped to
          // the scene because `mouseClick` takes window coordinates.
          QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(10, retry->height() / 2)).toPoint());
          ASSERT_TRUE(h.settleUntil([&] { return visible(page.shown); })) << page.name;
          // The scale is written as 10 or 13 to keep a dot out of the name, as in
          // profit_reasons_390x844_13_dark.
          h.savePng(u"%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(page.name)).arg(size.width()).arg(size.height())
                        .arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s));
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
  // Brightness and font scale are shared by the whole process, so they go back to light and 1.0
  // for the tests that follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// The bridge page of a sales-volume or gross-margin reason shows what the change-reasons reply holds for it;
// anything else handed to it shows why, and "Try again" checks it once more.
TEST_F(ReasonsAndMargins, ChangeReasonsAndMarginCasesTheBridgePage) {
  // This local `reply`, like the `opened` helper below, hides the fixture's member of the same
  // name, which is why the members are reached through `this->` further down.
  Json reply = reasons(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
  reply["field_info"] = {{"bridge", "Sales volume is the change in sales at the earlier gross margin."}};
  const auto shared = [](const Json& j) { return QVariant::fromValue(std::make_shared<const Json>(j)); };
  // Opens a state on its properties alone. No services are set, as all that the page shows comes
  // from the reason and the reply handed to it.
  const auto opened = [&](const Json& reason, const Json& r) {
    auto s = std::make_unique<ProfitBridgeReasonState>();
    s->open({{u"reason"_s, shared(reason)}, {u"reply"_s, shared(r)}, {u"companyName"_s, u"Sahyadri Trading"_s}});
    return s;
  };
  {
    auto s = opened(reply["top_reasons"][0], reply);
    ASSERT_TRUE(settled(*s));
    ASSERT_EQ(s->status(), ScreenState::Status::Loaded) << s->errorText().toStdString();
    const ProfitBridgeLines l = s->lines();
    EXPECT_EQ(l.label, "Sales volume");
    EXPECT_EQ(l.effect, profit_money::money("60000.00", true));
    EXPECT_EQ(l.salesChange, u"Change in sales and direct income: "_s + profit_money::money("100000.00", true));
    // The two margins treat a missing percent differently: the earlier one keeps its line with a
    // dash, while the main one's line is left empty.
    EXPECT_EQ(l.earlierMargin, u"Earlier gross margin: —%"_s);
    EXPECT_EQ(l.currentMargin, QString());
    // The earlier dates were not in the request above, so they are the defaults that `echoOf`
    // fills in.
    EXPECT_EQ(l.periods, u"Main: "_s + OnbFmt::date(u"20240401"_s) + u" – "_s + OnbFmt::date(u"20250331"_s) +
                             u"\nEarlier: "_s + OnbFmt::date(u"20230401"_s) + u" – "_s + OnbFmt::date(u"20240331"_s));
    EXPECT_EQ(l.info, "Sales volume is the change in sales at the earlier gross margin.");
    EXPECT_EQ(s->companyName(), "Sahyadri Trading");
  }
  {
    // Gross margin: its summary label, both percents (a null one "—"), a negative effect signed.
    auto s = opened(reply["top_reasons"][1], reply);
    ASSERT_TRUE(settled(*s));
    ASSERT_EQ(s->status(), ScreenState::Status::Loaded);
    EXPECT_EQ(s->lines().label, "Gross margin");
    EXPECT_EQ(s->lines().earlierMargin, u"Earlier gross margin: 44.00%"_s);
    // A null main margin counts as absent: only the earlier margin's line shows.
    EXPECT_EQ(s->lines().currentMargin, QString());
    EXPECT_EQ(s->lines().effect, u"−₹999.50"_s);
    EXPECT_EQ(s->lines().salesChange, QString());
  }
  // The effect's compact figure and exact amount, and no sales line without a sales change.
  const struct {
    const char* effect;
    QString figure, exact;
  } effects[] = {{"-125000.5", u"−₹1.25\u00a0L"_s, u"−₹1,25,000.50"_s}, {"640", u"+₹640.00"_s, u"₹640.00"_s}};
  // −125000.5 is 1.25 lakh, so the figure is shortened to "L" after a no-break space, while the
  // exact amount keeps Indian grouping, 1,25,000.50. 640 is shown in full in both; its plus sign
  // appears only in the figure.
  for (const auto& e : effects) {
    Json reason{{"head", "gross_margin"}, {"label", "Gross margin"}, {"effect_on_net_profit", e.effect}, {"current_gross_margin_percent", "41.00"}};
    auto s = opened(reason, reply);
    ASSERT_TRUE(settled(*s));
    EXPECT_EQ(s->lines().effect, e.figure) << e.effect;
    EXPECT_EQ(s->lines().exact, e.exact) << e.effect;
    EXPECT_EQ(s->lines().salesChange, QString());
    EXPECT_EQ(s->lines().earlierMargin, u"Earlier gross margin: —%"_s);
    EXPECT_EQ(s->lines().currentMargin, u"Main gross margin: 41.00%"_s);
  }
  // An earlier period left out shows "—" for its days.
  Json noDates = reply;
  // Only the end date goes, so the line keeps its start date and ends in the dash.
  noDates.erase("previous_to_date");
  {
    auto s = opened(reply["top_reasons"][0], noDates);
    ASSERT_TRUE(settled(*s));
    EXPECT_TRUE(s->lines().periods.endsWith(u" – —"_s));
  }
  // A null Json is still wrapped in a valid pointer by `shared`, so these cases test empty
  // content, not a missing property.
  const struct {
    const char* what;
    Json reason, reply;
  } refused[] = {
      {"no reason", Json(), reply},
      {"a head's reason", reply["top_reasons"][2], reply},
      {"no reply", reply["top_reasons"][0], Json()},
  };
  for (const auto& c : refused) {
    auto s = opened(c.reason, c.reply);
    ASSERT_TRUE(settled(*s)) << c.what;
    EXPECT_EQ(s->status(), ScreenState::Status::Failed) << c.what;
    EXPECT_EQ(s->errorText(), "This effect could not be shown. Please try again.") << c.what;
    // A refused page holds no half-filled lines; they equal a default-constructed value.
    EXPECT_EQ(s->lines(), ProfitBridgeLines{}) << c.what;
  }

  // Drawn from the change-reasons screen's own open: its "Try again" checks once more, and the page shows its lines.
  ProfitChangeReasonsScreenState source;
  source.setServices(services);
  source.setShown(true);
  this->reply = [](const Json& p) {
    Json r = reasons(p);
    r["field_info"] = {{"bridge", "Sales volume is the change in sales at the earlier gross margin."}};
    return r;
  };
  source.open(inputs());
  ASSERT_TRUE(settled(source));
  source.openReason(1);
  ASSERT_EQ(this->opened.size(), 1u);
  // The drawn page gets the very properties that the change-reasons screen passed on, so the two
  // sides are tested together.
  QVariantMap props = this->opened[0].second;
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitBridgeReasonPage.qml"_s), props, size))
            << h.warnings().join('\n').toStdString();
        QQuickItem* root = h.window()->contentItem();
        auto visible = [&](const char* name) {
          QQuickItem* item = findIn(root, QString::fromLatin1(name));
          return item && item->isVisible();
        };
        ASSERT_TRUE(h.settleUntil([&] { return visible("profitBridgeCard"); }));
        QQuickItem* effect = findIn(root, u"profitBridgeEffect"_s);
        ASSERT_TRUE(effect);
        // Reads the text from the drawn item itself, so the binding between state and page is
        // covered as well.
        EXPECT_EQ(effect->property("text").toString(), u"−₹999.50"_s);
        EXPECT_TRUE(visible("profitBridgeInfo"));
        h.savePng(u"profit_bridge_%1x%2_%3_%4"_s.arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  // A page handed a head's reason shows the error; its "Try again" reads it once more, and fails again.
  props.insert(u"reason"_s, shared(reply["top_reasons"][2]));
  QmlHarness h;
  ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitBridgeReasonPage.qml"_s), props, QSize(390, 844)));
  QQuickItem* root = h.window()->contentItem();
  QQuickItem* retry = nullptr;
  // The lambda stores the item it finds in the outer `retry`, so the click below uses the button
  // that was seen to be visible.
  ASSERT_TRUE(h.settleUntil([&] { retry = findIn(root, u"profitBridgeRetry"_s); return retry && retry->isVisible(); }));
  auto* state = qvariant_cast<ProfitBridgeReasonState*>(h.root()->property("screenState"));
  ASSERT_TRUE(state);
  // Created after the first failure and before the click, so it counts only the changes that the
  // retry causes.
  QSignalSpy statuses(state, &ScreenState::statusChanged);
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(10, retry->height() / 2)).toPoint());
  // The status is already Failed before the click, so checking it alone would pass at once. Two
  // changes show that it left Failed and came back.
  ASSERT_TRUE(h.settleUntil([&] { return statuses.count() >= 2 && state->status() == ScreenState::Status::Failed; }));
  EXPECT_FALSE(findIn(root, u"profitBridgeCard"_s)->isVisible());
}

}  // namespace profit_reasons_test
