// The godown snapshot page in its real QML: opened on its screen id through the navigator, back keys, the
// first failure's "Try again", the banner of a failed later read, and screenshots in both themes.
#include "core/errors.h"
#include "final/godown_snapshot/screen/godown_snapshot_screen_state.h"
#include "final/godown_snapshot/screen/godown_snapshot_screens.h"
#include "final/home/home_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/stock_snapshots/stock_page_shots.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace godown_page_view_test {
namespace {

// The literals here hold non-ASCII text such as the rupee sign, so they are read as UTF-8 whatever
// the locale.
QString u(const char* s) { return QString::fromUtf8(s); }

// Builds a reply that repeats the request's company, godown, mode and paging fields, since the
// reader refuses a reply whose echoes differ from what was asked. The as-on date is fixed at
// 20250331, so the request has to ask for that date, as open() does.
Json answer(const Json& r) {
  Json rows = Json::array();
  const qint64 offset = r["itemOffset"].get<qint64>();
  // There are seven items in pages of five, whatever itemLimit says. Offset 0 gives i0 to i4 with
  // has_more true and next_offset 5; offset 5 gives i5 and i6 with has_more false and next_offset
  // 7.
  for (qint64 i = offset; i < std::min<qint64>(offset + 5, 7); ++i)
    rows.push_back({{"item_guid", "i" + std::to_string(i)}, {"item_name", "Basmati Rice 25 kg bag, export grade " + std::to_string(i)},
                    {"value", 125000 - i * 1000}, {"exact_decimal", {{"value", std::to_string(125000 - i * 1000) + ".50"}}}});
  const bool item = r["movementMode"] == "item";
  Json movement{{"mode", r["movementMode"]},
                {"available_items", {{{"item_guid", "i0"}, {"item_name", "Basmati Rice 25 kg bag, export grade 0"}}, {{"item_guid", "i1"}, {"item_name", "Item 1"}}}},
                {"period", {{"kind", "month"}, {"from_date", "20250301"}, {"to_date", "20250331"}, {"display_label", "March 2025"}}},
                {"rows", Json::array({{{"opening_value", "410000.00"}, {"inward_value", "52000.25"}, {"outward_value", "61000.00"},
                                       {"other_value", nullptr}, {"closing_value", "401000.25"},
                                       {"movement_cost_note", "Valued at the item's cost rate."}}})}};
  // Item mode must name the item it answers for, or the movement check fails. The guid follows the
  // request while the name stays that of item 0, which fits a test that lets the page pick the
  // first item.
  if (item) {
    movement["item_guid"] = r["movementItemGuid"];
    movement["item_name"] = "Basmati Rice 25 kg bag, export grade 0";
  }
  return Json{{"context", {{"company_guid", r["companyGuid"]}, {"godown_guid", r["godownGuid"]}, {"as_on_date", "20250331"},
                           {"company_name", "Sahyadri Trading & Co."}, {"godown_name", "Bhiwandi Warehouse"},
                           {"synced_at_utc", "2025-04-01T04:30:00Z"}, {"synced_date_ist", "20250401"}, {"synced_time_ist", "10:00"}}},
              {"summary", {{"stock_value", "1234567.50"}, {"exact_decimal", {{"stock_value", "1234567.50"}}}, {"state", "available"}}},
              {"items", {{"rows", rows}, {"offset", r["itemOffset"]}, {"limit", r["itemLimit"]}, {"search", r["itemSearch"]},
                         {"has_more", offset + 5 < 7}, {"next_offset", offset + qint64(rows.size())}}},
              {"movement", movement}};
}

using Script = stock_page_shots::FailingRoute<answer>;

// The script is declared before the harness, so it is destroyed after it and the route given to
// the page does not outlive its counters while the QML is torn down.
class GodownPageView : public ::testing::Test {
 protected:
  // Both screens have to be registered before open() asks the navigator for them. Home is a
  // placeholder because it only has to be a page that Back can return to.
  void SetUp() override {
    h.stepAnimations();
    registerGodownSnapshotScreens();
    ScreenRegistry::registerPlaceholder(u("home"), u("Home"));
  }
  // Loads a new host at the given size, puts home on the navigator first and the godown page above
  // it, then returns that page's state. The result is null when the host does not load or the
  // current page has no state of this type, so callers assert on it before use.
  GodownSnapshotScreenState* open(QSize size = QSize(390, 844)) {
    root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STOCK_SNAPSHOTS_TEST_DIR "/PageHost.qml")), {}, size);
    if (!root) return nullptr;
    Navigator::instance().open(u("home"), {});
    Navigator::instance().open(ScreenIds::godownSnapshot, {{u("companyGuid"), u("C1")}, {u("godownGuid"), u("G1")},
                                                           {u("asOnYmd"), u("20250331")}, {u("api"), QVariant::fromValue(script.route())}});
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<GodownSnapshotScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // A missing object gives a marker text, so a comparison fails with a readable value instead of a
  // null dereference.
  QString text(const char* name) { return h.find(u(name)) ? h.find(u(name))->property("text").toString() : u("<missing>"); }
  Script script;
  QmlHarness h;
  QObject* root = nullptr;
};

}  // namespace

TEST_F(GodownPageView, OpensOnItsIdShowsTheCardsAndGoesBack) {
  GodownSnapshotScreenState* s = open();
  ASSERT_TRUE(s) << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
  EXPECT_EQ(text("godownName"), u("Bhiwandi Warehouse"));
  // Indian digit grouping: 1234567.50 has its last three digits together and then pairs, giving
  // 12,34,567.50.
  EXPECT_EQ(text("godown-stock-exact"), u("₹12,34,567.50"));
  // The scripted summary has no location_holdings_certified field, and anything but true there
  // brings up this sentence.
  EXPECT_EQ(text("godown-stock-certified"), u("Not a certified complete location holding."));
  // 04:30 UTC in the reply is 10:00 in India, five and a half hours ahead, so its UTC and IST
  // fields agree.
  EXPECT_EQ(text("godown-sync-note"), u("Synced 01-Apr-2025, 10:00 IST."));
  EXPECT_EQ(s->items()->rowCount(), 5);
  ASSERT_TRUE(h.find(u("godown-items-load-more")));
  EXPECT_TRUE(h.find(u("godown-items-load-more"))->property("visible").toBool());
  QMetaObject::invokeMethod(s, "loadMore");
  // Waiting for the row count as well as for idle keeps the wait from ending before the second
  // page has been added: 5 + 2 = 7.
  ASSERT_TRUE(h.settleUntil([&] { return !s->busy() && s->items()->rowCount() == 7; }));
  EXPECT_FALSE(h.find(u("godown-items-load-more"))->property("visible").toBool());
  // Escape leaves, and Alt+Left as well.
  stock_page_shots::expectBackKeysLeave(h, [&] { return (s = open()) != nullptr; });
}

TEST_F(GodownPageView, TryAgainAfterAFirstFailureAndRetryUnderTheBanner) {
  // The two numbers bound the failing calls, with the end left out: from 0 until 1 fails the first
  // call alone, so the retry below gets an answer.
  script.failFrom = 0;
  script.failUntil = 1;
  GodownSnapshotScreenState* s = open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(h.settleUntil([&] { return s->body() == GodownSnapshotScreenState::Body::FirstFailed; }));
  EXPECT_EQ(text("godownSnapshotMessage"), u("The godown snapshot could not be loaded."));
  QObject* tryAgain = h.find(u("godownSnapshotTryAgain"));
  ASSERT_TRUE(tryAgain);
  // The retry goes straight to the state object; the button itself only has to be present.
  QMetaObject::invokeMethod(s, "retry");
  ASSERT_TRUE(h.settleUntil([&] { return s->body() == GodownSnapshotScreenState::Body::Snapshot && !s->busy(); }));
  // Moves the failing window to the next call, counted from the calls made so far, so that the
  // mode change fails and the retry after it succeeds.
  script.failFrom = script.calls;
  script.failUntil = script.calls + 1;
  QMetaObject::invokeMethod(s, "chooseMode", Q_ARG(QString, u("item")));
  ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
  EXPECT_TRUE(h.find(u("godownSnapshotFailedBanner"))->property("visible").toBool());
  // With the banner up the snapshot view is hidden, so figures of the earlier selection do not
  // show as if they answered the new one.
  EXPECT_FALSE(h.find(u("godownSnapshotView"))->property("visible").toBool());
  QMetaObject::invokeMethod(s, "retry");
  ASSERT_TRUE(h.settleUntil([&] { return !s->failed() && !s->busy(); }));
  // The retry repeats the selection that failed, so the page ends in item mode and does not fall
  // back to total.
  EXPECT_TRUE(s->content().mode == u"item");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(GodownPageView, Screenshots) {
  stock_page_shots::inEveryLook([&](const stock_page_shots::Look& look) {
    const auto& [dark, size, scale, tag] = look;
    // Each look ends with a failure window set, so the script starts afresh here; otherwise the
    // old window and call count would carry into the next look.
    script = Script{};
    GodownSnapshotScreenState* s = open(size);
    ASSERT_TRUE(s);
    ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
    const auto save = [&](const QString& what) { stock_page_shots::saveStill(h, u("godown-snapshot-") + what + u("-") + tag); };
    save(u("top"));
    // The page stays light in dark mode: its Back, buttons and texts still read.
    stock_page_shots::expectTextsRead(h, tag);
    // The movement card lies further down the page, so the view is scrolled to its end before the
    // next pictures.
    auto* scroll = h.find(u("godownSnapshotView"));
    ASSERT_TRUE(scroll);
    stock_page_shots::scrollToEnd(scroll);
    save(u("movement"));
    QMetaObject::invokeMethod(s, "chooseMode", Q_ARG(QString, u("item")));
    ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
    save(u("item"));
    // Only the coming change back to total fails, which leaves a loaded page with a failed later
    // read for the last picture.
    script.failFrom = script.calls;
    script.failUntil = script.calls + 1;
    QMetaObject::invokeMethod(s, "chooseMode", Q_ARG(QString, u("total")));
    ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
    save(u("failed"));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  });
}

}  // namespace godown_page_view_test
