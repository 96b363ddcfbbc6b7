// Items without sales over a scripted question call: the answer's checks, three rows at a time, the detail
// page over the list's selection after a period change, the pages drawn offscreen, and an answer that comes
// after the list (or another item list) went.
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/fastest_moving_items_screen.h"
#include "final/question_bank/stock/items_without_sales_screen.h"
#include "final/question_bank/stock/most_returned_items_screen.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/final_question_api.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace items_without_sales_test {

using namespace stock_question_fixtures;
using testing_support::run;

// Builds the reply for the question: `rows` items keyed i-0, i-1 and on, with hero.value set to
// the same count. The selections repeat the dates of the request, so a reply left as it is matches
// whatever period was asked for. The initial_rows of 3 is what the paging test sees as its first
// page.
Json noSalesReply(const Json& params, int rows, const char* state = "ready") {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i)
    list.push_back({{"company_guid", kCompany}, {"item_key", "i-" + std::to_string(i)}, {"name", "WASHER " + std::to_string(i)}, {"drill_available", false}});
  return Json{{"question", {{"id", "sales.items.active_without_sales"}, {"family", "Items"}, {"wording", "Which items had no sales?"},
                            {"basis_line", "Current masters."}, {"answer_state_field", "data_state"},
                            {"list", {{"row_fields", {"name"}}, {"initial_rows", 3}, {"row_choices", Json::array()}, {"visible_value_field", "name"},
                                      {"visible_share_field", "share_pct"}}},
                            {"hero", {{"value_field", "hero.value"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", false}}},
                            {"search", {{"returned_rows_search", false}, {"all_master_items_search", false}}},
                            {"caveats", Json::array()},
                            {"states", {{"zero", "Every item sold."}, {"partial", "Some lines name no item."}, {"unavailable", "Unavailable."}}}}},
              {"answer", {{"data_state", state}, {"hero", {{"value", rows}}}, {"active_item_count", 40}, {"unresolved_item_lines", 0}, {"rows", list},
                          {"selections", {{"company_guid", kCompany}, {"from_date", params["fromDate"]}, {"to_date", params["toDate"]}}}}}};
}

class ItemSalesCases : public ::testing::Test {
 protected:
  // The period decides the answer: one starting on 1 May 2024 gets two items, any other gets
  // seven. `edit` is looked up at each call, so a test can replace it between two calls and change
  // just the later reply.
  ItemSalesCases() {
    rpc.answer = [this](const QString&, const Json& p) { return edit(noSalesReply(p, json::textOf(p, "fromDate") == "20240501" ? 2 : 7)); };
  }
  // Each call makes a new FinalQuestionApi and leaves it in `api`, so `api` stands for the latest
  // props handed out. A test that compares routes later must not call this again in between.
  QVariantMap listProps() {
    api = std::make_shared<FinalQuestionApi>(rpc.route());
    return {{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
            {QStringLiteral("fromYmd"), QStringLiteral("20240401")},      {QStringLiteral("toYmd"), QStringLiteral("20240430")},
            {QStringLiteral("api"), QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(api))}};
  }
  void watch(ItemsWithoutSalesScreenState& s) {
    s.setDoors(doors);
  }
  // Picks the item rows out by key prefix. The count, the headline and the "no-sales-more" line
  // have other keys and stay out of the tally.
  static std::vector<QString> itemKeys(const ItemsWithoutSalesScreenState& s) {
    std::vector<QString> out;
    for (const StockReportLine& l : s.lineList())
      if (l.key.startsWith(QStringLiteral("no-sales-item-"))) out.push_back(l.key);
    return out;
  }
  // An empty label matches any label, so a call without one asks whether the key is there at all.
  static bool has(const ItemsWithoutSalesScreenState& s, const QString& key, const QString& label = {}) {
    for (const StockReportLine& l : s.lineList())
      if (l.key == key && (label.isEmpty() || l.label == label)) return true;
    return false;
  }
  std::function<Json(Json)> edit = [](Json r) { return r; };
  ScriptedRoute rpc;
  std::shared_ptr<FinalQuestionApi> api;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  // Takes `pushed` in its initialiser, so it has to stay declared after it: members are built in
  // order of declaration.
  std::shared_ptr<RecordingStockDoors> doors = std::make_shared<RecordingStockDoors>(pushed);
};

TEST_F(ItemSalesCases, ChecksOfTheAnswer) {
  struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    ItemsWithoutSalesScreenState::Content content;
  };
  // The middle cases each change one thing in the sound seven-row reply. The last replaces the
  // whole answer: it has no hero, no selections and no unresolved count, and must still read as
  // Unavailable with its reason, not as Failed like the cases that lack a single one of these.
  const std::vector<Case> cases = {
      {"sound", [](Json&) {}, ItemsWithoutSalesScreenState::Content::Answer},
      {"a refused to_date", [](Json& r) { r["answer"]["selections"]["to_date"] = "20240429"; }, ItemsWithoutSalesScreenState::Content::Failed},
      {"hero.value 4.0", [](Json& r) { r["answer"]["hero"]["value"] = 4.0; }, ItemsWithoutSalesScreenState::Content::Failed},
      {"hero.value missing", [](Json& r) { r["answer"]["hero"].erase("value"); }, ItemsWithoutSalesScreenState::Content::Failed},
      {"unresolved lines missing", [](Json& r) { r["answer"].erase("unresolved_item_lines"); }, ItemsWithoutSalesScreenState::Content::Failed},
      {"unavailable, no rows",
       [](Json& r) { r["answer"] = Json{{"data_state", "unavailable"}, {"unavailable_reason", "Masters not synced."}, {"rows", Json::array()}}; },
       ItemsWithoutSalesScreenState::Content::Unavailable},
  };
  for (const Case& c : cases) {
    // Holds a reference to the case, which lives in `cases` for the whole loop. The wait below
    // sees this case's reply in before the next round replaces the edit.
    edit = [&c](Json r) {
      c.breakIt(r);
      return r;
    };
    ItemsWithoutSalesScreenState s;
    watch(s);
    s.open(listProps());
    // Waits for any end of loading, not for the expected content, so a wrong outcome shows up as a
    // failed comparison and not as a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.content() != ItemsWithoutSalesScreenState::Content::Loading; }, 5000)) << c.name;
    EXPECT_EQ(s.content(), c.content) << c.name;
    if (c.content == ItemsWithoutSalesScreenState::Content::Unavailable) EXPECT_EQ(s.unavailableText(), "Masters not synced.");
  }
  EXPECT_EQ(rpc.calls[0].first, "getFinalQuestionAnswer");
  EXPECT_EQ(json::textOf(rpc.calls[0].second, "questionId"), "sales.items.active_without_sales");
}

TEST_F(ItemSalesCases, RowsThreeAtATimeAndTheDetailAfterAPeriodChange) {
  ItemsWithoutSalesScreenState list;
  watch(list);
  list.open(listProps());
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.content() == ItemsWithoutSalesScreenState::Content::Answer; }, 5000));
  // Seven items in steps of three: 3, then 6, then the one that is left makes 7, and the "more"
  // line goes.
  EXPECT_EQ(itemKeys(list).size(), 3u);
  EXPECT_TRUE(has(list, "count", "7 items"));
  // The row counts from one where the key counts from zero, and the reply's "WASHER 0" is shown as
  // "Washer 0".
  EXPECT_TRUE(has(list, "no-sales-item-i-0", "1.  Washer 0"));
  list.act(QStringLiteral("more"));
  EXPECT_EQ(itemKeys(list).size(), 6u);
  list.act(QStringLiteral("more"));
  EXPECT_EQ(itemKeys(list).size(), 7u);
  EXPECT_FALSE(has(list, "no-sales-more"));

  // A detail page over the same selection.
  run(list.openItemFlow(QStringLiteral("i-4")));
  ASSERT_EQ(pushed.size(), 1u);
  // List and detail share one screen id; the pushed props are what make the second one an item
  // page.
  EXPECT_EQ(pushed[0].first, ScreenIds::itemsWithoutSales);
  ItemsWithoutSalesScreenState detail;
  watch(detail);
  detail.open(pushed[0].second);
  EXPECT_EQ(detail.title(), "Item sales");
  EXPECT_TRUE(detail.itemPage());
  EXPECT_FALSE(list.itemPage());
  EXPECT_EQ(detail.itemHeading(), "Washer 4");
  EXPECT_TRUE(has(detail, "detail-heading", "No sales recorded"));

  // The same period fetches nothing; another, chosen on the detail page, reloads the list too.
  detail.changePeriod(detail.applied());
  // Still the one call from opening the list: neither opening the detail page nor choosing the
  // period already applied asks again.
  EXPECT_EQ(rpc.calls.size(), 1u);
  // The fixture answers 1 May with i-0 and i-1, so the open item, i-4, drops out of the list and
  // the detail heading has to change.
  FinalDateSelection may = detail.applied();
  may.fromYmd = QStringLiteral("20240501");
  may.toYmd = QStringLiteral("20240531");
  detail.changePeriod(may);
  // The call count is part of the condition because the content was already Answer for April and
  // would satisfy the wait by itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 2u && detail.content() == ItemsWithoutSalesScreenState::Content::Answer; }, 5000));
  EXPECT_TRUE(has(detail, "detail-heading", "Not in this period’s list"));
  EXPECT_EQ(itemKeys(list).size(), 2u) << "the list reads the new answer, three rows again";

  // The movement opens for the new dates over the screen's own call.
  run(detail.openMovementFlow());
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[1].first, ScreenIds::stockMovement);
  EXPECT_EQ(pushed[1].second.value(QStringLiteral("fromYmd")).toString(), "20240501");
  EXPECT_EQ(pushed[1].second.value(QStringLiteral("itemGuid")).toString(), "i-4");
  // Compares the route pointers: the movement page must get the very route of the api that
  // listProps made at the start of this test.
  EXPECT_EQ(pushed[1].second.value(QStringLiteral("call")).value<CallRoutePtr>(), api->customerRoute());

  // Partial: the headline says so and carries the fixed note.
  edit = [](Json r) {
    r["answer"]["data_state"] = "partial";
    return r;
  };
  list.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 3u && list.content() == ItemsWithoutSalesScreenState::Content::Answer; }, 5000));
  EXPECT_TRUE(has(list, "headline", "No linked sales found"));
  EXPECT_TRUE(has(list, "partial", "Some Sales entries are not linked to an item. We cannot confirm that no sales occurred."));
}

// An item list's state that keeps its answer, gone while the answer is read (its page left): the answer that
// comes after writes nothing where the state was. Each is made in storage of the test's own, which is cleared
// once the state is destroyed.
TEST_F(ItemSalesCases, AnAnswerAfterItsStateWentWritesNothing) {
  struct Case {
    const char* name;
    // Builds a state in the storage given, starts its read and hands it back as its base, so one
    // loop can end all three kinds.
    std::function<ScreenState*(void* at)> start;
  };
  const std::vector<Case> cases = {
      {"items without sales",
       [this](void* at) -> ScreenState* {
         // This case is the selection that holds the answer, not a screen, so it has no open():
         // its reload is launched by hand with the api the fixture made.
         auto* s = new (at) NoSalesSelection(QString::fromLatin1(kCompany), QStringLiteral("Sahyadri Trading"),
                                             QStringLiteral("20240401"), QStringLiteral("20240430"), api, nullptr);
         launchAndLog(s->reload(), QStringLiteral("[TEST] "));
         return s;
       }},
      {"fastest moving items",
       [this](void* at) -> ScreenState* {
         auto* s = new (at) FastestMovingItemsScreenState;
         s->open(listProps());
         return s;
       }},
      {"most returned items",
       [this](void* at) -> ScreenState* {
         auto* s = new (at) MostReturnedItemsScreenState;
         s->open(listProps());
         return s;
       }},
  };
  // One buffer serves each case in turn, so it takes the largest of the three sizes and the
  // strictest ordinary alignment, which placement new relies on.
  constexpr std::size_t kSize =
      std::max({sizeof(NoSalesSelection), sizeof(FastestMovingItemsScreenState), sizeof(MostReturnedItemsScreenState)});
  alignas(std::max_align_t) unsigned char place[kSize];
  int answered = 0;
  // Counts the replies being built. With the route on hold that happens after the release, so a
  // rise tells that the held call has been answered.
  edit = [&answered](Json r) {
    ++answered;
    return r;
  };
  // Called for its side effect: the first case reads `api` directly, and it would be null without
  // this.
  listProps();
  rpc.hold = true;
  for (const Case& c : cases) {
    const std::size_t before = rpc.calls.size();
    ScreenState* state = c.start(place);
    // Finds this case's question call by name, starting at the calls made since `before`. The
    // result is an index into all of rpc.calls, which is the number `released` takes.
    const auto asked = [&] {
      for (std::size_t i = before; i < rpc.calls.size(); ++i)
        if (rpc.calls[i].first == u"getFinalQuestionAnswer") return int(i);
      return -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked() >= 0; }, 5000)) << c.name;
    // The order matters: the state is destroyed while its reply is held, the bytes it leaves are
    // cleared, and then the reply is let go. The destructor is called directly because the storage
    // belongs to the test and must not be freed.
    state->~ScreenState();
    std::memset(place, 0, kSize);
    const int was = answered;
    rpc.released.push_back(asked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered > was; }, 5000)) << c.name;
    // `answered` rises while the reply is still being made; this pause gives the code waiting for
    // it time to run before the bytes are looked at.
    QTest::qWait(20);
    EXPECT_TRUE(std::all_of(place, place + kSize, [](unsigned char b) { return b == 0; }))
        << c.name << ": the late answer was written where the state was";
  }
}

TEST_F(ItemSalesCases, PagesFollowTheTheme) {
  registerStockQuestionScreens();
  // Two themes, two font scales and two window sizes give eight pages, each with a harness of its
  // own and the look set before the page loads.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/ItemsWithoutSalesScreen.qml")), listProps(), size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        // The first item row exists once the answer has been drawn, so the colour, contrast and
        // picture below are not taken from a loading page.
        ASSERT_TRUE(h.settleUntil([&] { return firstNamed(h.window()->contentItem(), QStringLiteral("no-sales-item-i-0")) != nullptr; }));
        h.settleLayout();
        EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page));
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
        // The scale goes into the name as 10 or 13, which keeps a dot out of it:
        // items_without_sales_390x844_13_dark.
        h.savePng(QStringLiteral("items_without_sales_%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  // Brightness and font scale are shared by the whole process, so they are put back for the tests
  // that follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace items_without_sales_test
