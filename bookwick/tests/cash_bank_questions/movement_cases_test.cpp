// The monthly movement: the opening month and first page as a table, every check of the reply, the money
// texts, paging, the period change and a late reply, and the page drawn offscreen.
#include "final/question_bank/cash_bank/bank_monthly_movement_screen.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_fmt.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace movement_cases_test {

using namespace cash_bank_question_fixtures;
using namespace std::chrono_literals;
using testing_support::run;

// Tests the monthly movement from its plain functions up to the drawn page. The builders make a
// reply of consecutive months from April 2024, which the tests then trim or break. The table tests
// hand such data straight to the functions for the opening month, paging, reply checks and money
// texts. The screen tests put a reply in the fixture, whose route returns it with the requested id
// and dates whenever the screen reads, so an answer must be set before the open, choice or retry
// that is to receive it.
Json month(int year, int m, const char* in = "40000.00", const char* out = "30000.00", double fin = 0.8, double fout = 0.6) {
  const QDate first(year, m, 1);
  return Json{{"month", first.toString(QStringLiteral("yyyyMM")).toStdString()},
              {"state", "available"},
              {"from_date", first.toString(QStringLiteral("yyyyMMdd")).toStdString()},
              {"to_date", QDate(year, m, first.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString()},
              {"money_in", in}, {"money_out", out}, {"net", "10000.00"}, {"transfers_in", "0"}, {"transfers_out", "500.00"},
              {"money_in_fraction", fin}, {"money_out_fraction", fout}};
}
// Starts from a sound month so that its name and dates stay right, then erases the seven figures,
// so a check that still asked for one of them would fail.
Json unavailableMonth(int year, int m) {
  Json j = month(year, m);
  for (const char* k : {"money_in", "money_out", "net", "transfers_in", "transfers_out", "money_in_fraction", "money_out_fraction"}) j.erase(k);
  j["state"] = "unavailable";
  return j;
}

// `count` months from April 2024, the period their span.
Json movement(int count = 12, const std::string& id = "bank.monthly_movement.v1") {
  Json months = Json::array();
  // April counts as 3: i = 8 gives 11, December 2024, and i = 9 gives 12, which carries into 2025
  // and leaves month 0 + 1, January.
  for (int i = 0; i < count; ++i) months.push_back(month(2024 + (3 + i) / 12, (3 + i) % 12 + 1));
  // Taken before months is moved into the reply below. An empty list has no last day, so the
  // year's end stands in.
  const std::string to = count ? months.back()["to_date"].get<std::string>() : "20250331";
  return Json{{"question_id", id},
              {"selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", to}}},
              {"state", "available"},
              {"money_in", "300000.00"}, {"money_out", "50000.00"}, {"net", "250000.00"}, {"transfers_in", "0.00"}, {"transfers_out", "1200.00"},
              {"months", std::move(months)},
              {"presentation", {{"title", "Monthly bank movement"}, {"summary_label", "Bank movement"}, {"basis", "Receipts and payments."},
                                {"net_note", "Net is in less out."}, {"money_in_label", "Money in"}, {"money_out_label", "Money out"},
                                {"net_label", "Net"}, {"transfers_in_label", "Transfers in"}, {"transfers_out_label", "Transfers out"},
                                {"months_label", "By month"}}},
              {"field_info", {{"money_in", "In."}, {"money_out", "Out."}, {"net", "Net."}, {"transfers_in", "T in."}, {"transfers_out", "T out."}}}};
}
// The end date comes from the reply, so the two agree however many months were built. Company and
// start are fixed, which lets a reply for another company show up as a changed scope.
Json request(const Json& reply, const std::string& id = "bank.monthly_movement.v1") {
  return Json{{"report_id", id}, {"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", reply["selections"]["to_date"]}};
}

TEST(MovementCases, OpeningMonthAndPageStart) {
  struct Case {
    const char* name;
    Json months;
    int selected, start;
  };
  Json twelve = movement(12)["months"], lastOff = twelve, allOff = Json::array();
  lastOff[11] = unavailableMonth(2025, 3);
  for (int m = 1; m <= 3; ++m) allOff.push_back(unavailableMonth(2024, m));
  // The opening month is the latest available one, and the page starts two before it so that it
  // stands last of three: 11 gives 9 and 10 gives 8. With two months the start stops at 0. If none
  // is available the last month is taken, and an empty list gives 0 for both.
  const std::vector<Case> cases = {{"twelve", twelve, 11, 9},
                                   {"the last unavailable", lastOff, 10, 8},
                                   {"none", Json::array(), 0, 0},
                                   {"two", movement(2)["months"], 1, 0},
                                   {"all unavailable", allOff, 2, 0}};
  for (const Case& c : cases) {
    const int selected = bankMovementOpeningMonth(c.months);
    EXPECT_EQ(selected, c.selected) << c.name;
    EXPECT_EQ(bank_movement::pageStart(selected, int(c.months.size())), c.start) << c.name;
  }
  // Paging four and five months.
  EXPECT_EQ(bank_movement::move(1, -1, 4), (bank_movement::Page{0, 2}));
  // A page moves by three months, stops at the ends, and selects its last month. Forward from 0
  // would be 3, but among four months the last full page starts at 1, so the result is start 1 and
  // selected 3.
  EXPECT_EQ(bank_movement::move(0, 1, 4), (bank_movement::Page{1, 3}));
  EXPECT_EQ(bank_movement::move(2, -1, 5), (bank_movement::Page{0, 2}));
}

TEST(MovementCases, ReplyChecks) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* sentence;
  };
  // An amount has to be plain decimal text, with digits after the point if there is one. Net may
  // be negative and money out may not, yet minus zero passes because it is not below zero. Months
  // must rise without repeats and start inside both the period and the month they name. A fraction
  // must be a number from 0 to 1, both ends allowed. A month text that does not read gets its own
  // sentence; a readable month in the wrong place counts as changed scope.
  const std::vector<Case> cases = {
      {"sound", [](Json&) {}, "passes"},
      {"no months", [](Json& r) { r["months"] = Json::array(); }, "passes"},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "x"; }, "Incomplete bank answer or changed scope"},
      {"another state", [](Json& r) { r["state"] = "partial"; }, "Incomplete bank answer or changed scope"},
      {"a blank label", [](Json& r) { r["presentation"]["net_label"] = "  "; }, "Missing bank presentation"},
      {"no explanation", [](Json& r) { r["field_info"].erase("transfers_out"); }, "Missing amount explanation"},
      {"a thousands separator", [](Json& r) { r["money_in"] = "3,00,000.00"; }, "Missing bank amount"},
      {"a leading plus", [](Json& r) { r["money_in"] = "+5"; }, "Missing bank amount"},
      {"a leading blank", [](Json& r) { r["money_out"] = " 5"; }, "Missing bank amount"},
      {"a trailing point", [](Json& r) { r["money_out"] = "5."; }, "Missing bank amount"},
      {"a number", [](Json& r) { r["net"] = 5; }, "Missing bank amount"},
      {"an exponent", [](Json& r) { r["net"] = "1e5"; }, "Missing bank amount"},
      {"a negative net with paise", [](Json& r) { r["net"] = "-12.40"; }, "passes"},
      {"a negative money out", [](Json& r) { r["money_out"] = "-1.00"; }, "Missing bank amount"},
      {"minus zero", [](Json& r) { r["transfers_in"] = "-0"; r["months"][0]["money_out"] = "-0.00"; }, "passes"},
      {"unavailable with no amounts", [](Json& r) { r["state"] = "unavailable"; for (const char* k : {"money_in", "money_out", "net"}) r.erase(k); }, "passes"},
      {"newest first", [](Json& r) { std::swap(r["months"][0], r["months"][1]); }, "Changed month scope"},
      {"a month twice", [](Json& r) { r["months"][1] = r["months"][0]; }, "Changed month scope"},
      {"month 13", [](Json& r) { r["months"][0]["month"] = "202413"; }, "Invalid bank month"},
      {"a dash", [](Json& r) { r["months"][0]["month"] = "2024-04"; }, "Invalid bank month"},
      {"a from in the month before", [](Json& r) { r["months"][1]["from_date"] = "20240430"; }, "Changed month scope"},
      {"before the period", [](Json& r) { r["months"][0]["from_date"] = "20240331"; r["months"][0]["month"] = "202404"; }, "Changed month scope"},
      {"impossible dates", [](Json& r) { r["months"][0]["to_date"] = "20240431"; }, "Invalid period dates."},
      {"fractions 0 and 1", [](Json& r) { r["months"][0]["money_in_fraction"] = 0; r["months"][0]["money_out_fraction"] = 1; }, "passes"},
      {"a fraction above 1", [](Json& r) { r["months"][0]["money_in_fraction"] = 1.0001; }, "Missing chart evidence"},
      {"a fraction below 0", [](Json& r) { r["months"][0]["money_out_fraction"] = -0.01; }, "Missing chart evidence"},
      {"a fraction as text", [](Json& r) { r["months"][0]["money_out_fraction"] = "0.5"; }, "Missing chart evidence"},
      {"an unavailable month without figures", [](Json& r) { r["months"][2] = unavailableMonth(2024, 6); }, "passes"},
      {"an unavailable period's months still checked", [](Json& r) { r["state"] = "unavailable"; r["months"][0]["month"] = "2024-4"; }, "Invalid bank month"},
  };
  for (const Case& c : cases) {
    Json r = movement(3);
    c.breakIt(r);
    QString sentence = QStringLiteral("passes");
    try {
      // The request is built after the reply was altered, so it differs from it just where the
      // case touched something the request holds fixed.
      bank_movement::validate(r, request(r), QStringLiteral("bank.monthly_movement.v1"));
    } catch (const FormatError& e) {
      // Without a throw the sentence stays at passes, so sound and refused replies share one
      // comparison. Another kind of exception is not caught here and fails the test.
      sentence = e.userMessage();
    }
    EXPECT_EQ(sentence, QString::fromUtf8(c.sentence)) << c.name;
  }
}

TEST(MovementCases, MoneyTexts) {
  Json m{{"money_in", "300000.00"}, {"money_out", "50000.00"}, {"net", "0.40"}, {"zero", "0.00"}};
  // One unit serves the whole group, here the lakh of 100000, so that amounts side by side
  // compare: 300000 is 3.00 and 50000 is 0.50.
  const OnbUnit unit = bank_movement::unitOf(m);
  EXPECT_EQ(bank_movement::shortText(m, "money_in", unit, false), "₹3.00 L");
  EXPECT_EQ(bank_movement::shortText(m, "money_out", unit, false), "₹0.50 L");
  // With the last argument true the shared unit is set aside and the amount takes its own, without
  // trailing zeros: 50000 turns from ₹0.50 L into ₹50 K.
  EXPECT_EQ(bank_movement::shortText(m, "money_in", unit, true), "₹3 L");
  EXPECT_EQ(bank_movement::shortText(m, "money_out", unit, true), "₹50 K");
  EXPECT_EQ(bank_movement::shortText(m, "net", std::nullopt, false), "₹0.40");
  EXPECT_EQ(bank_movement::shortText(m, "zero", std::nullopt, false), "₹0");
}

class MovementCasesScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies the answer at call time and puts the request's id and dates over it, so one bank
    // answer also serves the cash screen. Months and company are left as they are: months outside
    // the requested dates, or another company, still get the reply refused.
    rpc.answer = [this](const QString&, const Json& p) {
      Json r = answer;
      r["question_id"] = p["report_id"];
      r["selections"]["from_date"] = p["from_date"];
      r["selections"]["to_date"] = p["to_date"];
      if (!echoPeriod) return r;
      return r;
    };
  }
  BankMonthlyMovementScreenState::Inputs inputs(bool cash = false) {
    return {QString::fromLatin1(kCompany), QStringLiteral("Sahyadri Trading"), QStringLiteral("20240401"), QStringLiteral("20250331"), route, cash};
  }
  Json answer = movement(12);
  bool echoPeriod = true;
  ScriptedRoute rpc;
  CallRoutePtr route = rpc.route();
};

TEST_F(MovementCasesScreen, ReadsPagesAndSelects) {
  BankMonthlyMovementScreenState s;
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].second, (Json{{"report_id", "bank.monthly_movement.v1"}, {"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20250331"}}));
  EXPECT_EQ(s.selectedMonth(), 11);
  EXPECT_EQ(s.pageStart(), 9);
  EXPECT_EQ(s.monthsCard().navLabel, "Jan 2025 – Mar 2025");
  EXPECT_EQ(s.monthsCard().name, "Mar 2025");
  ASSERT_EQ(s.columnList().size(), 3u);
  EXPECT_EQ(s.columnList()[2].key, "bank-month-202503");
  EXPECT_TRUE(s.columnList()[2].selected);
  // Number and unit come as separate texts, and the unit brings its own leading space. Money out
  // follows the lakh of money in, hence 0.50.
  EXPECT_EQ(s.summary().inHero, "₹3.00");
  EXPECT_EQ(s.summary().inUnit, " L");
  EXPECT_EQ(s.summary().outHero, "₹0.50");
  EXPECT_EQ(s.title(), "Monthly bank movement");
  const QString exactKey = s.summary().exactKey;
  // From 9 back by three is 6, and the last month of that page, 8, is December 2024.
  s.movePage(-1);
  EXPECT_EQ(s.pageStart(), 6);
  EXPECT_EQ(s.selectedMonth(), 8);
  // The index counts in the whole list, not on the page: 6 is October 2024, the first column
  // shown.
  s.selectMonth(6);
  EXPECT_EQ(s.monthsCard().name, "Oct 2024");
  EXPECT_FALSE(s.monthsCard().nextEnabled == false);

  // A preset of the same dates relabels and reads nothing; other dates read, and a new read closes the
  // exact sections again.
  FinalDateSelection same = s.selection();
  same.label = QStringLiteral("Financial year");
  same.key = QStringLiteral("fy");
  s.choose(same);
  EXPECT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(s.period().label, "Financial year");
  // Set before choosing, since twelve months would run past a period of April alone and be
  // refused.
  answer = movement(1);
  FinalDateSelection april;
  april.fromYmd = QStringLiteral("20240401");
  april.toYmd = QStringLiteral("20240430");
  s.choose(april);
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(s.monthsCard().navLabel, "Apr 2024");
  EXPECT_FALSE(s.monthsCard().previousEnabled);
  EXPECT_FALSE(s.monthsCard().nextEnabled);
  EXPECT_NE(s.summary().exactKey, exactKey);

  // Past 1.3 the rows stack.
  s.setLayoutWidth(358);
  s.setTextScale(1.35);
  EXPECT_FALSE(s.rowsInline());
  s.setTextScale(1.3);
  EXPECT_TRUE(s.rowsInline());
}

TEST_F(MovementCasesScreen, AnUnavailableMonthAndTheFallbackSentence) {
  answer = movement(4);
  // Index 3 is July, the last of the four, so the opening month falls back to June at index 2.
  answer["months"][3] = unavailableMonth(2024, 7);
  // A reason made of blanks counts as none, so the screen's own sentence takes its place.
  answer["months"][3]["reason"] = "  ";
  answer["months"][2]["no_movement"] = true;
  BankMonthlyMovementScreenState s;
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.selectedMonth(), 2);
  EXPECT_EQ(s.pageStart(), 0);
  EXPECT_EQ(s.monthsCard().noMovement, "No bank movement in this month.");
  // An unavailable month can still be chosen; it shows a sentence and no rows of figures, while
  // the columns stay.
  s.selectMonth(3);
  EXPECT_EQ(s.monthsCard().unavailableText, "Bank movement is unavailable for these dates.");
  EXPECT_TRUE(s.monthRowList().empty());
  EXPECT_TRUE(s.columnList().empty() == false);
}

TEST_F(MovementCasesScreen, TheCashIdAndALateReply) {
  BankMonthlyMovementScreenState s;
  s.setShown(true);
  answer = movement(12);
  // The cash screen refuses a bank answer.
  ScriptedRoute bankOnly{[this](const QString&, const Json&) { return answer; }, {}};
  auto in = inputs(true);
  // Unlike the fixture's route, this one leaves the id in the answer alone, so a request with the
  // cash id gets the bank id back.
  in.route = bankOnly.route();
  s.open(in);
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(json::textOf(bankOnly.calls[0].second, "report_id"), "cash.monthly_movement.v1");
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_EQ(s.errorText(), "Cash movement could not be loaded.");

  // The first read answers late, after a second one: only the second lands.
  int call = 0;
  // The counter is captured by reference and, like the route, must live until the delayed reply is
  // done. The arguments come by value because p is used after the wait.
  const CallRoutePtr slow = makeCallRoute([&, this](QString, Json p) -> QCoro::Task<Json> {
    // Decided before the wait, since the second call raises the counter while the first one
    // sleeps.
    const bool first = call++ == 0;
    if (first) co_await QCoro::sleepFor(300ms);
    // Twelve months against two tell the replies apart, and each reply names the end date its own
    // request asked for.
    Json r = movement(first ? 12 : 2, "bank.monthly_movement.v1");
    r["selections"]["to_date"] = p["to_date"];
    for (Json& m : r["months"]) (void)m;
    co_return r;
  });
  BankMonthlyMovementScreenState late;
  late.setShown(true);
  auto lateIn = inputs();
  lateIn.route = slow;
  lateIn.toYmd = QStringLiteral("20250331");
  late.open(lateIn);
  expectTheLaterChoiceShown(late);
}

const QUrl kView = QUrl(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/BankMonthlyMovementScreen.qml"));

TEST_F(MovementCasesScreen, PageDrawnRetriesAndTaps) {
  for (const bool cash : {false, true})
    for (const auto& [dark, scale, size] : everyLook()) {
      applyLook(dark, scale);
      answer = movement(12);
      // The route does not replace the company in the answer, so this guid gets the reply refused
      // and brings up the retry button.
      answer["selections"]["company_guid"] = "other";  // fails first
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(h.load(kView,
                         {{QStringLiteral("companyGuid"), kCompany}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                          {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                          {QStringLiteral("cash"), cash}, {QStringLiteral("call"), QVariant::fromValue(route)}},
                         size))
          << h.warnings().join('\n').toStdString();
      ASSERT_TRUE(h.settleUntil([&] { return firstShownNamed(h.window()->contentItem(), QStringLiteral("bankMovementRetry")) != nullptr; }));
      // Put right before the tap, because the retry gets the answer as it stands when the call
      // comes in.
      answer = movement(12);
      QQuickItem* retry = firstShownNamed(h.window()->contentItem(), QStringLiteral("bankMovementRetry"));
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(20, retry->height() / 2)).toPoint());
      ASSERT_TRUE(h.settleUntil([&] { return firstShownNamed(h.window()->contentItem(), QStringLiteral("bankMovementMonths")) != nullptr; }));
      // The months may still be taking their places on a busy machine: tap where the month ends up.
      h.settleLayout();
      // January has index 9, the first of the three months on the opening page, so it can be
      // tapped without paging. The page opens on March, so the text checked below has to come from
      // the tap.
      QQuickItem* jan = firstShownNamed(h.window()->contentItem(), QStringLiteral("bank-month-202501"));
      ASSERT_TRUE(jan);
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, jan->mapToScene(QPointF(jan->width() / 2, 40)).toPoint());
      h.settleLayout();
      auto* selected = firstShownNamed(h.window()->contentItem(), QStringLiteral("bank-selected-month"));
      ASSERT_TRUE(selected);
      EXPECT_EQ(selected->property("text").toString(), "Jan 2025");
      // Kind, size, scale and brightness go into the name to keep the pictures of one run apart; a
      // scale of 1.0 is written as 10 and another as 13.
      h.savePng(QStringLiteral("bank_movement_%1_%2x%3_%4_%5").arg(cash ? QStringLiteral("cash") : QStringLiteral("bank"))
                    .arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13).arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  // Brightness and font scale are shared by the whole process, so tests that run next would
  // otherwise inherit the last look.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace movement_cases_test
