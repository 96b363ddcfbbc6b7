// The profit comparison: the read's checks and its books-end cut, the scoreboard and lines worded from a
// scripted reply, the period handlers, and the page drawn offscreen.
#include "core/reply_check.h"
#include "final/question_bank/profit/profit_comparison_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "final/question_bank/question_api/profit_money.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/support/qml_harness.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace profit_comparison_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;
using testing_support::run;

// The shares are the same for each head: "10.00" before and null now, which the screen words as
// "10.00% → —%". Without a change argument the percent is null too.
Json head(const char* key, const char* current, const char* previous, Json change = nullptr) {
  return Json{{"head", key}, {"current", current}, {"previous", previous}, {"change_percent", change},
              {"previous_percent_of_trade_income", "10.00"}, {"current_percent_of_trade_income", nullptr}};
}

// A comparison of FY 2024-25 with the period the server chose; `params` is what was sent.
Json comparison(const Json& params, const char* change = "50000.00") {
  // The request must hold the main dates. Earlier dates are echoed when sent; otherwise 20230401
  // to 20240331 stands in for the server's own choice.
  const std::string from = params["from_date"], to = params["to_date"];
  const std::string pf = params.value("previous_from_date", "20230401"), pt = params.value("previous_to_date", "20240331");
  // The percents follow from the amounts: 100000 / 800000 = 12.5%, and 50000 / 240000 = 20.83%.
  // The chart's 0.8276 is 240000 / 290000. A rise in a cost is a negative effect, so cost of sales
  // going from 450000 to 500000 gives -50000.00. The effects add up to 44995.00 and not to the
  // 50000.00 change, which goes with statement_reconciles being false.
  return Json{{"state", "available"}, {"company_guid", kCompany}, {"from_date", from}, {"to_date", to},
              {"previous_from_date", pf}, {"previous_to_date", pt},
              {"current_answer", profitAnswer(from, to)}, {"previous_answer", profitAnswer(pf, pt)},
              {"heads", {head("trade_income", "900000.00", "800000.00", "12.5"), head("cost_of_sales", "500000.00", "450000.00"),
                         head("running_expenses", "100000.00", "90000.00"), head("depreciation", "0.00", "0.00"),
                         head("finance_cost", "15.00", "10.00"), head("other_income", "5000.00", "0.00"),
                         head("income_tax", "0.00", "0.00"), head("net_profit", "290000.00", "240000.00", "20.83")}},
              {"booked_effects", {{"trade_income", "100000.00"}, {"cost_of_sales", "-50000.00"}, {"running_expenses", "-10000.00"},
                                  {"depreciation", "0.00"}, {"finance_cost", "-5.00"}, {"other_income", "5000.00"}, {"income_tax", "0.00"}}},
              {"net_profit_change", change},
              {"statement_reconciles", false},
              {"profit_comparison_chart", {{"previous_fraction", "0.8276"}, {"current_fraction", "1"}, {"basis", "Against the larger."}}},
              {"notes", {"Stock is valued at cost."}},
              {"current_notes", {Json{{"kind", "book"}, {"text", "Stock is valued at cost."}}, Json{{"kind", "period"}, {"text", "Partial year."}}}},
              {"previous_notes", Json::array()}};
}

// The RPC answers every method with the comparison, so tests tell reads apart by the keys sent and
// not by name. Pages opened through the services land in the `opened` list.
class ProfitComparison : public ProfitPageCase {
 protected:
  void SetUp() override {
    // `reply` is looked up at each call, so setting it between two reads changes the next answer,
    // and setting it to null brings the plain comparison back.
    rpc.answer = [this](const QString&, const Json& p) { return reply ? reply(p) : comparison(p); };
  }
  // The base inputs with the question's wording added; the earlier dates are left for each test to
  // fill in.
  profit_inputs::Inputs inputs() const {
    profit_inputs::Inputs in = ProfitPageCase::inputs();
    in.wording = u"How did my profit change?"_s;
    return in;
  }
  std::function<Json(const Json&)> reply;
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

// Reads twice on one screen: first the plain reply, then, through retry, one with no change in
// profit and some direct income. The second half shows that the titles and hints are worded anew
// from each answer.
TEST_F(ProfitComparison, ProfitComparisonCasesTheScoreboardAndTheSevenLines) {
  ProfitComparisonScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  // The first read lets the server choose the earlier period; it becomes the comparison period.
  EXPECT_FALSE(rpc.calls[0].second.contains("previous_from_date"));
  EXPECT_EQ(s.comparisonPeriod()->fromYmd, "20230401");
  EXPECT_TRUE(s.showsAnswer());
  // The reply has eight heads; net profit belongs to the scoreboard, which leaves seven lines in
  // the order of the heads.
  ASSERT_EQ(s.lineRows().size(), 7u);
  EXPECT_EQ(s.lineRows()[0].title, "Sales");  // no direct income in either period
  EXPECT_EQ(s.lineRows()[0].hint, "12.5% more sales");
  EXPECT_EQ(s.lineRows()[1].hint, "10.00% → —% of sales");
  // The glyph follows the booked effect, not the amounts: depreciation's 0.00 gives a dash, and
  // cost of sales' -50000.00 points down although the cost itself rose.
  EXPECT_EQ(s.lineRows()[3].glyph, "—");
  EXPECT_EQ(s.lineRows()[1].glyph, "▼");
  EXPECT_EQ(s.lineRows()[0].effect, u"+"_s + OnbFmt::compact(100000.0));
  // The two parts add up to the head's current 15.00.
  EXPECT_EQ(s.lineRows()[4].hint, u"Interest ₹10 · charges ₹5"_s);
  EXPECT_EQ(s.cameFrom().title, u"Where the extra "_s + OnbFmt::compact(50000.0) + u" came from"_s);
  EXPECT_EQ(s.cameFrom().totalLabel, "Increase in net profit");
  EXPECT_FALSE(s.cameFrom().warning.isEmpty());  // statement_reconciles false
  EXPECT_TRUE(s.scoreboard().pill.startsWith(u"▲ "_s));
  // The percent is the net_profit head's own change_percent, shown as it came.
  EXPECT_TRUE(s.scoreboard().pill.endsWith(u" · 20.83% more"_s));
  EXPECT_EQ(s.scoreboard().shareLabel, "Profit as % of sales");
  // Labels keep their dates on one line; a note given twice is shown once.
  EXPECT_FALSE(s.nowLabel().contains(u'-'));
  EXPECT_FALSE(s.beforeLabel().contains(u'-'));
  // Three notes come in and two are shown: the stock note stands both in the shared notes and in
  // the current ones. The "period" note is given the current period's label, so a reader can tell
  // which side it speaks of.
  EXPECT_EQ(s.notes().size(), 2);
  EXPECT_EQ(s.notes()[1], s.nowLabel() + u": Partial year."_s);
  // A line opens its head's detail through this screen's own call.
  s.openLine(u"cost_of_sales"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value("head"), "cost_of_sales");
  EXPECT_EQ(profit_inputs::routeOf(opened[0].second.value("call")), route);

  // Direct income in either period titles the line "Sales and direct income", lower-cased in every hint.
  reply = [](const Json& p) {
    // Only the change is set to zero; the net_profit head still says 20.83. The pill below leaves
    // that percent out, so its wording follows net_profit_change.
    Json r = comparison(p, "0.00");
    r["previous_answer"]["figures"]["direct_income"] = "12.00";
    // The percent alone is blanked and the earlier amount stays 800000.00, so the hint for a
    // missing earlier period is picked by the null percent.
    r["heads"][0]["change_percent"] = nullptr;
    return r;
  };
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.lineRows()[0].title, "Sales and direct income");
  EXPECT_EQ(s.lineRows()[0].hint, "No sales and direct income in the earlier period");
  EXPECT_EQ(s.cameFrom().title, "What balanced out");
  EXPECT_EQ(s.scoreboard().pill, "— No change in net profit");
  EXPECT_EQ(s.cameFrom().totalLabel, "No change in net profit");
  // Not chosen by hand: the server chooses the earlier period again.
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "");
}

// One screen goes through the failed reads first and a good one last, so the final Loaded status
// also shows that a failure does not stick.
TEST_F(ProfitComparison, ProfitComparisonCasesAWordAmountOtherEarlierDatesAndTheBooksEndCut) {
  ProfitComparisonScreenState s;
  s.setServices(services);
  s.setShown(true);
  // A word where an effect belongs fails the read instead of showing ₹0 and "No change".
  reply = [](const Json& p) {
    Json r = comparison(p);
    r["booked_effects"]["depreciation"] = "nil";
    return r;
  };
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_FALSE(s.showsAnswer());
  for (const char* key : {"net_profit_change"}) {
    reply = [key](const Json& p) {
      Json r = comparison(p);
      // Amounts travel as text, so a JSON number is refused even when its value would make sense.
      r[key] = 5;
      return r;
    };
    s.retry();
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(s.status(), ScreenState::Status::Failed) << key;
  }
  // Other earlier dates than those sent are refused whatever the state.
  profit_inputs::Inputs in = inputs();
  in.previousFromYmd = u"20220401"_s;
  in.previousToYmd = u"20230331"_s;
  // Only the earlier start differs: 20220401 was sent and 20230401 comes back, while the end date
  // is echoed. The state is "no_books", so a check made only on available answers would let this
  // through.
  reply = [](const Json& p) {
    Json r = comparison(p);
    r["state"] = "no_books";
    r["previous_from_date"] = "20230401";
    return r;
  };
  s.open(in);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20220401");
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), "Profit could not be compared.");

  // A books-end cut: two calls, the shortened period and its line.
  rpc.calls.clear();
  // The full period is answered with the date the books end, 20250228, and any shorter one with a
  // comparison. The screen must ask again by itself with the end moved back, keeping the user from
  // a dead end.
  reply = [](const Json& p) {
    if (p["to_date"] == "20250331") {
      Json r = comparison(p);
      r = Json{{"state", "unavailable"}, {"company_guid", kCompany}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
               {"previous_from_date", p["previous_from_date"]}, {"previous_to_date", p["previous_to_date"]},
               {"reason_code", "after_books"}, {"books_end_ymd", "20250228"}};
      return r;
    }
    return comparison(p);
  };
  // The earlier dates stay filled in because the unavailable reply reads them from the request to
  // echo them.
  in.previousFromYmd = u"20230401"_s;
  s.open(in);
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[1].second["to_date"], "20250228");
  EXPECT_EQ(s.mainPeriod().toYmd, "20250228");
  EXPECT_TRUE(s.showBooksEnd());
}

// Each combination goes through the error view first, then a real click on retry, and is drawn
// only once the answer shows. This covers the way from failure to answer in the page itself, not
// just in its state.
TEST_F(ProfitComparison, ProfitComparisonCasesPageDrawn) {
  const QUrl view(u"qrc:/Velmora/Final/Profit/ProfitComparisonScreen.qml"_s);
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        reply = [](const Json& p) {
          Json r = comparison(p);
          // An answer for another company fails the read even though the rest of it is complete.
          r["company_guid"] = "other";  // the first read fails
          return r;
        };
        QmlHarness h;
        h.stepAnimations();
        ASSERT_TRUE(h.load(view,
                           {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                            {u"toYmd"_s, u"20250331"_s}, {u"wording"_s, u"How did my profit change?"_s},
                            {u"call"_s, QVariant::fromValue(route)}},
                           size, [this](QObject* st) { qobject_cast<ProfitComparisonScreenState*>(st)->setServices(services); }))
            << h.warnings().join('\n').toStdString();
        // An item that has not been created yet counts as not visible, so this can be polled while
        // the page is still building.
        auto visible = [&](const QString& name) {
          auto* item = qobject_cast<QQuickItem*>(h.find(name));
          return item && item->isVisible();
        };
        ASSERT_TRUE(h.settleUntil([&] { return visible(u"profit-compare-error"_s); }));
        // Must come before the click, or the retry would meet the wrong company again.
        reply = nullptr;
        auto* retry = qobject_cast<QQuickItem*>(h.find(u"profitCompareRetry"_s));
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(10, retry->height() / 2)).toPoint());
        ASSERT_TRUE(h.settleUntil([&] { return visible(u"profitCompareCameFrom"_s); }));
        h.savePng(u"profit_comparison_%1x%2_%3_%4"_s.arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                      .arg(dark ? u"dark"_s : u"light"_s));
        // A line opens its detail.
        QQuickItem* line = findIn(h.window()->contentItem(), u"profit-compare-line-running_expenses"_s);
        ASSERT_TRUE(line);
        // The line must stay at least 44 high to be easy to tap, in each window size and at both
        // font scales.
        EXPECT_GE(line->height(), 44);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  // Brightness and font scale are shared by the whole process, so the defaults are put back for
  // later tests.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}


// The change mark takes the family's zero test, half away from zero: 0.004 is zero, -0.005 is not.
TEST(ComparisonCases, TheDotOfAnEffect) {
  const QColor muted(0x6B, 0x72, 0x80), neutral(0xF3, 0xF4, 0xF6), lightRed(0xFE, 0xE2, 0xE2), lightGreen(0xDC, 0xFC, 0xE7);
  // Zero is tested ahead of direction: "0.00" and "0.004" do not begin with "-", so they are
  // passed as up, and still must give the neutral dash. "-0.005" rounds to -0.01, so it keeps its
  // sign and its red.
  const struct {
    const char* effect;
    QString glyph;
    QColor fill;
  } cases[] = {{"0.00", u"—"_s, neutral},         {"0.004", u"—"_s, neutral},       {"-1250.00", u"▼"_s, lightRed},
               {"1250.00", u"▲"_s, lightGreen},   {"-0.005", u"▼"_s, lightRed}};
  for (const auto& c : cases) {
    // The driver lines give the mark up and good alike: an effect not beginning with "-" is up.
    const profit_comparison::Dot d =
        profit_comparison::dot(!QString::fromLatin1(c.effect).startsWith(u'-'), profit_money::isZero(Json(c.effect)), muted, neutral);
    EXPECT_EQ(d.glyph, c.glyph) << c.effect;
    EXPECT_EQ(d.fill, c.fill) << c.effect;
  }
}

// The rule under test is who chose the earlier period. Dates given at opening or picked by hand
// are sent with every later read; dates that came from a reply are shown but not sent.
TEST_F(ProfitComparison, ComparisonCasesEarlierDatesChosenOrNotAndIncompleteReplies) {
  // Opened with earlier dates: every read sends them, a main change too.
  ProfitComparisonScreenState chosen;
  chosen.setServices(services);
  chosen.setShown(true);
  profit_inputs::Inputs in = inputs();
  in.previousFromYmd = u"20220401"_s;
  in.previousToYmd = u"20230331"_s;
  chosen.open(in);
  ASSERT_TRUE(settled(chosen));
  FinalDateSelection main;
  main.fromYmd = u"20240401"_s;
  main.toYmd = u"20240930"_s;
  chosen.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(chosen));
  ASSERT_EQ(rpc.calls.size(), 2u);
  // The first call is the opening and the second the change to the half year; both must carry the
  // chosen start.
  for (const auto& c : rpc.calls) EXPECT_EQ(c.second.value("previous_from_date", ""), "20220401");

  // Without: the first read sends none, a main change drops the reply's, a comparison pick sends for good.
  rpc.calls.clear();
  ProfitComparisonScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(rpc.calls.back().second.contains("previous_from_date"));
  // The period is known to the screen from the reply at this point, which makes the missing key in
  // the next read meaningful.
  EXPECT_EQ(s.comparison().fromYmd, "20230401");
  s.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(rpc.calls.back().second.contains("previous_from_date"));
  FinalDateSelection earlier;
  earlier.fromYmd = u"20210401"_s;
  earlier.toYmd = u"20220331"_s;
  s.chooseComparison(finalSelectionToMap(earlier));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20210401");
  // A second change of the main period after the pick shows that the picked dates are kept and not
  // used just once.
  main.toYmd = u"20250331"_s;
  s.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20210401");

  // Heads without income tax, or an effect as a number: "Comparison is incomplete.", even for a zero tax effect.
  const struct {
    const char* what;
    std::function<void(Json&)> change;
  } incomplete[] = {{"heads without income tax", [](Json& r) { r["heads"].erase(6); }},
                    {"an effect as a number", [](Json& r) { r["booked_effects"]["running_expenses"] = -10000; }}};
  for (const auto& c : incomplete) {
    reply = [&c](const Json& p) {
      Json r = comparison(p);
      c.change(r);
      return r;
    };
    // The same damage is tried twice: straight on readEffects, to pin the exact message, and then
    // through the screen, to show that the whole read fails. The comparison echoes the dates the
    // screen sends, so the damage is the only thing wrong with the reply.
    Json r = comparison(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
    c.change(r);
    std::map<QString, Json> heads;
    for (const Json& h : r["heads"]) heads[json::textAt(h, "head")] = h;
    try {
      // Must throw; getting past this line is itself the failure.
      profit_comparison::readEffects(r, heads);
      ADD_FAILURE() << c.what;
    } catch (const VelmoraError& e) {
      EXPECT_EQ(e.userMessage(), u"Comparison is incomplete."_s) << c.what;
    }
    s.retry();
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(s.status(), ScreenState::Status::Failed) << c.what;
  }
}

}  // namespace profit_comparison_test
