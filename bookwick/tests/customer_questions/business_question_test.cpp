// The sales change and the sales-payment warning: their loads over scripted replies (what waits for a
// comparison, an echo adopted or refused, figures of the wrong kind, the local paging of the export), their
// wordings, and both pages drawn offscreen in both themes and at large text.
#include "core/clock.h"
#include "core/errors.h"
#include "final/customer_questions/business_question_bank_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "tests/support/page_checks.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace business_question_test {

using testing_support::run;
using Mode = BusinessQuestionBankScreenState::Mode;

const char* const kCo = "c0a1b2c3-0000-4000-8000-00000000c0de";

// Reads the three base keys with [] on a const Json, which nlohmann allows only for keys that
// exist, so a call has to carry them. The comparison dates travel as a pair: the presence of the
// first decides for both.
Json echoOf(const Json& p) {
  Json sel{{"company_guid", p["company_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]}};
  if (p.contains("compare_from_date")) {
    sel["compare_from_date"] = p["compare_from_date"];
    sel["compare_to_date"] = p["compare_to_date"];
  }
  return sel;
}

// The hero value is the difference of the two sales figures: 1250000.5 - 1000000 = 250000.5. The
// rows cover a positive, a negative and a missing value. Effects hang on a row by its key, and the
// second effect has no name, so the page needs a fallback text.
Json movementReply(const Json& p) {
  return Json{{"question_id", p["report_id"]}, {"selections", echoOf(p)}, {"state", "available"},
              {"hero", {{"value", 250000.5}, {"current_sales", 1250000.5}, {"previous_sales", 1000000}}},
              {"rows", {{{"key", "new_customers"}, {"label", "New customers"}, {"value", 300000}, {"info", "Bought only now."}},
                        {{"key", "lost_customers"}, {"label", "Customers who stopped buying"}, {"value", -1234.5}},
                        {{"key", "continuing_customers"}, {"label", "Customers buying in both periods"}}}},
              {"effects", {{"new_customers", {{{"name", "Ravi Traders"}, {"effect", 200000}}, {{"effect", 100000}}}}}}};
}

// The numbers of confirmed and unassessed customers are free, so a test can go just past a page of
// 25. The headline always says 26, whatever the count, so it is no proof of how many rows were
// read.
Json warningReply(const Json& p, int confirmed, int unassessed) {
  Json sel = echoOf(p);
  // Unlike the sales change, this report answers a call without comparison dates and supplies its
  // own, 1 January to 31 March 2024. That is what lets a test see the page adopt dates from the
  // echo.
  sel["compare_from_date"] = p.value("compare_from_date", "20240101");
  sel["compare_to_date"] = p.value("compare_to_date", "20240331");
  Json rows = Json::array(), left = Json::array();
  for (int i = 0; i < confirmed; ++i)
    rows.push_back({{"customer", "Customer " + std::to_string(i)}, {"current_sales", 1000 + i}, {"prior_sales", 900},
                    {"payment_pace", {{"change_days", 6}}}});
  for (int i = 0; i < unassessed; ++i) left.push_back({{"customer", "Quiet " + std::to_string(i)}, {"reason", "Fewer than three paid bills."}});
  return Json{{"question_id", p["report_id"]}, {"selections", sel}, {"headline", "26 customers are paying more slowly."},
              {"basis_line", "Middle days from bill to payment."}, {"information", "Three paid bills a period."},
              {"sales_basis", {{"comparison_period", "1 Jan 2024 to 31 Mar 2024"}}}, {"export_rows", rows},
              {"unassessed_review", {{"export_rows", left}}}};
}

// Stands in for the server and keeps what it was asked. The route's lambda holds a pointer to this
// object, so the object has to stay in place and outlive every call made through the route.
struct Scripted {
  std::function<Json(const Json&)> answer;
  std::vector<Json> calls = {};
  std::vector<QString> names = {};
  int failNext = 0;
  int delayMs = 0;
  CallRoutePtr route() {
    // Name and params are taken by value, so they live in the coroutine and are still valid after
    // the delay below.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Recorded before the wait, so a slow call counts as sent even while its answer is
      // outstanding.
      calls.push_back(params);
      names.push_back(name);
      // The delay is read as the call starts, but the answer is produced after it, so the reply
      // comes from whatever answer function is set by then.
      if (delayMs > 0) co_await Clock::instance().sleep(std::chrono::milliseconds(delayMs));
      if (failNext > 0) {
        --failNext;
        throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
      }
      co_return answer(params);
    });
  }
};

// Wraps two dates in the map form that applyPeriod and applyComparison take; no label is set, and
// a test adds one when it needs it.
QVariantMap range(const char* from, const char* to) {
  return finalSelectionToMap(FinalDateSelection{QString::fromLatin1(from), QString::fromLatin1(to)});
}

// The order of the fields matters: route is made from script, and on destruction state goes first,
// then route, then script, so the state never outlives what it calls.
class Business : public ::testing::Test {
 protected:
  // The main period is fixed at 1 April to 30 June 2024, which is 30 + 31 + 30 = 91 days.
  // Comparisons in the tests are measured against that length.
  void open(const char* report) {
    state.open({{QStringLiteral("reportId"), QString::fromLatin1(report)}, {QStringLiteral("wording"), QStringLiteral("Why did sales change?")},
                {QStringLiteral("companyGuid"), QString::fromLatin1(kCo)}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                {QStringLiteral("toYmd"), QStringLiteral("20240630")}, {QStringLiteral("call"), QVariant::fromValue(route)}});
  }
  // Runs the event loop for up to five seconds until the state has left Loading. It returns at
  // once if nothing is loading, so it belongs right after the step that starts a load. A failed
  // ASSERT here ends this helper and not the calling test.
  void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return state.mode() != Mode::Loading; }, 5000)); }
  Scripted script;
  CallRoutePtr route = script.route();
  BusinessQuestionBankScreenState state;
};

TEST_F(Business, SalesChangeWaitsForAComparisonOfTheSameLength) {
  script.answer = movementReply;
  open("sales.movement_drivers");
  // A short turn of the event loop gives an unwanted call the chance to show up; checking at once
  // could miss one still queued.
  QTest::qWait(30);
  EXPECT_TRUE(script.calls.empty()) << "opening sends nothing";
  EXPECT_EQ(state.message(), "Choose Compare with to explain the Sales change.");
  // 2024 is a leap year, so 1 January to 30 March has 31 + 29 + 30 = 90 days against the 91 of the
  // main period. Ending on 31 March makes them equal, and only then is the call sent.
  state.applyComparison(range("20240101", "20240330"));  // one day shorter
  QTest::qWait(30);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(state.message(), "Choose Main period and Compare with of the same length.");
  state.applyComparison(range("20240101", "20240331"));
  settle();
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.names[0], "getFinalBusinessQuestion");
  EXPECT_EQ(script.calls[0]["compare_to_date"], "20240331");
  // The sales change sends no as_on; the payment warning does, with the end of the main period.
  EXPECT_FALSE(script.calls[0].contains("as_on"));
  EXPECT_EQ(state.mode(), Mode::Answer);
  EXPECT_EQ(state.heroExact(), QbMoney::exact(250000.5));
  ASSERT_EQ(state.driverList().rowCount(), 3);
  // Driver 1 shows the minus sign in front of the rupee sign. Driver 2 has no value in the reply
  // and gets a dash, not zero, so missing and nil stay apart.
  EXPECT_EQ(state.driverList().at(1).amount, "-₹1,234.50");
  EXPECT_EQ(state.driverList().at(2).amount, "—");
  ASSERT_EQ(state.driverList().at(0).items.size(), 2);
  EXPECT_EQ(state.driverList().at(0).items[1].toMap().value(QStringLiteral("name")).toString(), "Item name unavailable");

  // A slow reply is dropped once the periods stop matching.
  script.delayMs = 100;
  // 1 October to 30 December 2023 has 31 + 30 + 30 = 91 days, so this comparison is accepted and a
  // second call goes out, now answered 100 ms late.
  state.applyComparison(range("20231001", "20231230"));
  // Long enough for the call to be under way, yet well short of its delay, so the periods change
  // while the answer is still outstanding.
  QTest::qWait(20);
  // One day less makes 90 days. The state has to ask for equal lengths again and send nothing,
  // which is why the count stays at two.
  state.applyComparison(range("20231001", "20231229"));
  // Waits past the 100 ms, so the late answer has arrived by the time the mode is checked.
  QTest::qWait(200);
  EXPECT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(state.mode(), Mode::AskSameLength) << "the late reply changes nothing";
}

TEST_F(Business, RefusedAndUnavailableAnswers) {
  open("sales.movement_drivers");
  struct Case {
    const char* name;
    std::function<void(Json&)> bend;
    bool fails;
  };
  // Each case spoils one spot of a good reply. A value of the wrong type fails the whole answer,
  // while a missing value is allowed and shown as a dash in the test above. The untouched reply
  // comes last and shows that the state recovers from a failure.
  const std::vector<Case> cases = {
      {"another report", [](Json& r) { r["question_id"] = "customer.sales_payment_warning"; }, true},
      {"a comparison date missing", [](Json& r) { r["selections"].erase("compare_from_date"); }, true},
      {"selections not a map", [](Json& r) { r["selections"] = "x"; }, true},
      {"hero as text", [](Json& r) { r["hero"]["value"] = "a lot"; }, true},
      {"a driver as text", [](Json& r) { r["rows"][0]["value"] = "12"; }, true},
      {"an effect as text", [](Json& r) { r["effects"]["new_customers"][0]["effect"] = "1"; }, true},
      {"fine", [](Json&) {}, false},
  };
  for (const Case& c : cases) {
    // Builds a fresh reply for every call, so the damage of one case does not leak into the next.
    script.answer = [&](const Json& p) {
      Json r = movementReply(p);
      c.bend(r);
      return r;
    };
    state.applyComparison(range("20240101", "20240331"));
    // The dates are the same in every round, so a load is asked for outright; otherwise a round
    // could end up judging the answer of the round before.
    state.load();
    settle();
    EXPECT_EQ(state.mode() == Mode::Failed, c.fails) << c.name;
    if (c.fails) EXPECT_EQ(state.message(), "This answer could not be loaded.") << c.name;
  }
  script.answer = [](const Json& p) {
    Json r = movementReply(p);
    // The hero and the rows are still in the reply, so the dash and the empty driver list show
    // that the state is what counts. Without a reason, the note falls back to a standard sentence.
    r["state"] = "unavailable";
    r.erase("reason");
    return r;
  };
  state.load();
  settle();
  EXPECT_EQ(state.heroFigure(), "—");
  EXPECT_EQ(state.heroNote(), "Comparison unavailable.");
  EXPECT_FALSE(state.available());
  EXPECT_EQ(state.driverList().rowCount(), 0);
}

TEST_F(Business, WarningAdoptsTheEchoAndPagesLocally) {
  script.answer = [](const Json& p) { return warningReply(p, 26, 30); };
  open("customer.sales_payment_warning");
  settle();
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.names[0], "getFinalBusinessQuestionExport");
  // Opening this report sends a call straight away, without comparison dates, and the state takes
  // them from the echo.
  EXPECT_FALSE(script.calls[0].contains("compare_from_date"));
  EXPECT_EQ(script.calls[0]["as_on"], "20240630");
  EXPECT_EQ(script.calls[0]["limit"], 25);
  EXPECT_EQ(state.comparison().fromYmd, "20240101") << "the echo fills Compare with";
  EXPECT_EQ(state.confirmedLine(), "26 confirmed customers");
  // All 26 customers came in one reply, but the list starts with 25. The next line of business,
  // showing more, reveals the last one at once, with no wait for a call in between.
  EXPECT_EQ(state.confirmedList().rowCount(), 25);
  EXPECT_TRUE(state.moreConfirmed());
  state.showMoreConfirmed();
  EXPECT_EQ(state.confirmedList().rowCount(), 26);
  EXPECT_FALSE(state.moreConfirmed());
  EXPECT_EQ(state.confirmedList().at(0).pace, "Payment pace slowed by 6 days");
  EXPECT_EQ(state.unassessedTitle(), "30 customers not assessed");
  // The unassessed customers are paged on their own: 30 came, 25 are listed, and the title gives
  // the full number.
  EXPECT_EQ(state.unassessedList().rowCount(), 25);
  EXPECT_TRUE(state.summaryLines().contains(QStringLiteral("Earlier Sales period: 1 Jan 2024 to 31 Mar 2024")));
  // The next load sends the adopted comparison; an echo without it fails.
  script.answer = [](const Json& p) {
    Json r = warningReply(p, 1, 0);
    // Half a comparison is not adopted: with the end date gone, the answer is refused, although
    // the request did carry both dates.
    r["selections"].erase("compare_to_date");
    return r;
  };
  // July to September has 92 days against the adopted 91, and the call is still sent: this report
  // does not ask for periods of equal length as the sales change does.
  state.applyPeriod(range("20240701", "20240930"));
  settle();
  EXPECT_EQ(script.calls.back()["compare_from_date"], "20240101");
  EXPECT_EQ(state.mode(), Mode::Failed);
  // A rows list stands in for a missing export; an export that is no list lists nothing.
  script.answer = [](const Json& p) {
    Json r = warningReply(p, 3, 0);
    // The rows are moved, not copied, so the three customers can come from "rows" alone.
    r["rows"] = r["export_rows"];
    r.erase("export_rows");
    return r;
  };
  state.load();
  settle();
  EXPECT_EQ(state.confirmedList().rowCount(), 3);
  script.answer = [](const Json& p) {
    Json r = warningReply(p, 3, 0);
    r["rows"] = r["export_rows"];
    // Here "rows" holds a good list beside a text under "export_rows". The fallback is for a
    // missing key, so the unusable value wins and nothing is listed.
    r["export_rows"] = "all";
    return r;
  };
  state.load();
  settle();
  EXPECT_EQ(state.confirmedList().rowCount(), 0);
  // An overlapping period is ignored; the same dates only relabel.
  const size_t n = script.calls.size();
  // Starting on 1 March would reach into the comparison, which runs to 31 March, so the main
  // period stays as it was.
  state.applyPeriod(range("20240301", "20240930"));
  // The dates already in use with a new label: the label is taken over, and no call is sent for an
  // answer that would be the same.
  QVariantMap same = range("20240701", "20240930");
  same.insert(QStringLiteral("label"), QStringLiteral("Q2"));
  state.applyPeriod(same);
  QTest::qWait(30);
  EXPECT_EQ(script.calls.size(), n);
  EXPECT_EQ(state.mainPeriod().label, "Q2");
}

// ---- the pages drawn ---------------------------------------------------------------------------------------

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// Two reports, two themes, two text sizes and two windows make sixteen rounds, each with a new
// harness but one shared script. The script tells the pages apart by the report id in the call.
TEST(BusinessQuestionPages, DrawnInEveryLook) {
  Scripted script;
  script.answer = [](const Json& p) {
    if (p["report_id"] == "sales.movement_drivers") return movementReply(p);
    return warningReply(p, 26, 3);
  };
  const CallRoutePtr route = script.route();
  struct Page {
    const char* report;
    const char* ready;
    const char* shot;
  };
  // "ready" names an item that needs the answer: the first driver, or the button for more
  // customers, which is there because 26 customers exceed the first 25.
  for (const Page& page : {Page{"sales.movement_drivers", "businessQuestionDriver-0", "sales_change"},
                           Page{"customer.sales_payment_warning", "businessQuestionLoadNext", "sales_payment_warning"}})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          // Theme and text scale belong to the whole process and are set before the page is
          // loaded.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          // Gives names such as "sales_change_390x844_13_dark", with the scale written as 10 or 13
          // to keep a dot out of the name.
          const QString name = QStringLiteral("%1_%2x%3_%4_%5").arg(QLatin1String(page.shot)).arg(size.width()).arg(size.height())
                                   .arg(scale == 1.0 ? 10 : 13).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
          QmlHarness h;
          h.stepAnimations();
          QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/BusinessQuestionBankScreen.qml")),
                                 {{"reportId", page.report}, {"wording", "How did sales and payments move?"}, {"companyGuid", kCo},
                                  {"companyName", "Sahyadri Trading"}, {"fromYmd", "20240401"}, {"toYmd", "20240630"},
                                  {"call", QVariant::fromValue(route)}},
                                 size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          if (QString::fromLatin1(page.report) == u"sales.movement_drivers") {
            auto* s = qobject_cast<BusinessQuestionBankScreenState*>(root->property("screenState").value<QObject*>());
            ASSERT_TRUE(s);
            // This page sends nothing until it has a comparison of equal length; without this step
            // the wait for the first driver would run out.
            s->applyComparison(range("20240101", "20240331"));
          }
          ASSERT_TRUE(h.settleUntil([&] {
            QQuickItem* r = findIn(h.window()->contentItem(), QString::fromLatin1(page.ready));
            return r && r->isVisible();
          })) << name.toStdString();
          h.settleLayout();
          h.savePng(name);
          // The warning also with every customer shown and the list at its end, round "Load next 25".
          if (QString::fromLatin1(page.report) == u"customer.sales_payment_warning") {
            auto* s = qobject_cast<BusinessQuestionBankScreenState*>(root->property("screenState").value<QObject*>());
            QQuickItem* l = findIn(h.window()->contentItem(), QStringLiteral("businessQuestionList"));
            ASSERT_TRUE(s && l);
            s->showMoreConfirmed();
            // The new rows have to be laid out before the list's end is known, and again after
            // scrolling before the picture is taken.
            h.settleLayout();
            scrollListToEnd(l);
            h.settleLayout();
            h.savePng(name + QStringLiteral("_end"));
          }
          // Runs last, so for the warning it looks at the list scrolled to its end, while the
          // first picture shows the top.
          expectReadableAndQuiet(h, name);
        }
  // Puts the shared look back to light and normal size for the tests that follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// A long warning builds only the cards near sight, before and after "Load next 25"; the tap keeps the cards
// shown where they were, leaves the keyboard focus alone, and the last customer is reached by scrolling.
TEST(BusinessQuestionPages, LongWarningBuildsOnlyCardsInSight) {
  Scripted script;
  // 46 customers are one page of 25 and a rest of 21, so a single tap shows everyone and the
  // button has to disappear.
  script.answer = [](const Json& p) { return warningReply(p, 46, 0); };
  const CallRoutePtr route = script.route();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/BusinessQuestionBankScreen.qml")),
                         {{"reportId", "customer.sales_payment_warning"}, {"wording", "How did sales and payments move?"},
                          {"companyGuid", kCo}, {"fromYmd", "20240401"}, {"toYmd", "20240630"}, {"call", QVariant::fromValue(route)}},
                         QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<BusinessQuestionBankScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  QQuickItem* content = h.window()->contentItem();
  ASSERT_TRUE(h.settleUntil([&] {
    QQuickItem* b = findIn(content, QStringLiteral("businessQuestionLoadNext"));
    return b && b->isVisible();
  }));
  h.settleLayout();
  // Counts the cards that exist as items, in sight or not, by looking up each of the 46 names. A
  // list that built every row would give 25 here before the tap and 46 after it.
  auto built = [&] {
    int n = 0;
    for (int i = 0; i < 46; ++i) n += findIn(content, QStringLiteral("businessQuestionCustomer-%1").arg(i)) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(state->confirmedList().rowCount(), 25);
  EXPECT_GT(built(), 0);
  EXPECT_LT(built(), 15) << "cards far below the window were built";
  h.window()->requestActivate();
  auto* screenItem = qobject_cast<QQuickItem*>(root);
  ASSERT_TRUE(screenItem);
  screenItem->forceActiveFocus();
  // Kept as a pointer, to be compared after the tap; a button that took the focus would change it.
  QQuickItem* focused = h.window()->activeFocusItem();
  ASSERT_TRUE(focused);
  QQuickItem* list = findIn(content, QStringLiteral("businessQuestionList"));
  ASSERT_TRUE(list);
  // The end of the list is originY + contentHeight - height: with 0, 5000 and 700 that is 4300.
  // originY is included because a ListView can shift its origin away from 0 as it builds and drops
  // rows.
  list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height());
  h.settleLayout();
  QQuickItem* loadNext = findIn(content, QStringLiteral("businessQuestionLoadNext"));
  // Index 24 is the last card of the first page, directly above the button, so it shows whether
  // the tap moves what the user is looking at.
  QQuickItem* above = findIn(content, QStringLiteral("businessQuestionCustomer-24"));
  ASSERT_TRUE(loadNext && above);
  const double aboveY = above->mapToScene(QPointF(0, 0)).y();
  // A real click at the middle of the button, converted to scene coordinates, so the button must
  // be in sight and able to take the mouse.
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, loadNext->mapToScene(QPointF(loadNext->width() / 2, loadNext->height() / 2)).toPoint());
  h.settleLayout();
  ASSERT_EQ(state->confirmedList().rowCount(), 46);
  EXPECT_FALSE(loadNext->isVisible());
  // The same pointer means that the card was kept; a list reset would have built a new one under
  // the same name.
  EXPECT_EQ(findIn(content, QStringLiteral("businessQuestionCustomer-24")), above);
  EXPECT_DOUBLE_EQ(above->mapToScene(QPointF(0, 0)).y(), aboveY) << "the tap moved the cards in sight";
  EXPECT_TRUE(findIn(content, QStringLiteral("businessQuestionCustomer-25"))) << "the first new card, in sight, not built";
  EXPECT_LT(built(), 20) << "the new cards were all built at once";
  EXPECT_EQ(h.window()->activeFocusItem(), focused);
  // Worked out anew, because the 21 added rows have changed the content height.
  list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height());
  h.settleLayout();
  QQuickItem* last = findIn(content, QStringLiteral("businessQuestionCustomer-45"));
  ASSERT_TRUE(last);
  // Measured against the list and not the window: the last card has to lie wholly inside the
  // visible part, with its top at 0 or below and its bottom above the list's lower edge.
  const double lastTop = last->mapToItem(list, QPointF(0, 0)).y();
  EXPECT_GE(lastTop, 0);
  EXPECT_LT(lastTop + last->height(), list->height());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace business_question_test
