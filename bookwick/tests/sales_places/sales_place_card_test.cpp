// The card's cases and both designs drawn offscreen: the full screen opened as the program opens it (world,
// country, state, town, the about sheet, a failed read) and the card with and without its map, in both themes,
// at both sizes and text scales.
#include "final/home/sales/final_sales_geography.h"
#include "final/home/sales/final_sales_screens.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/support/shown_item.h"
#include "tests/sales_places/place_script.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/page_look.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace sales_place_card_test {

using namespace place_script;
using testing_support::run;

// Null means no such item is showing, and the tests lean on that: EXPECT_FALSE on a result checks
// that a part of the card is hidden.
QQuickItem* findItem(QQuickWindow* w, const QString& name) {
  return firstShownNamed(w->contentItem(), name);
}
void click(QmlHarness& h, QQuickItem* item) {
  // A fatal gtest assertion returns only from the function it stands in, so a null item ends this
  // helper and marks the test failed, while the caller runs on to its next wait.
  ASSERT_TRUE(item);
  // The click goes to the item's centre, mapped from the item's own coordinates to the scene's,
  // because mouseClick takes a position in the window.
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

TEST(SalesPlaceCardCases, PillsTitlesAndBars) {
  const Json one{{"id", "places"}, {"sections", Json::array({Json{{"matched_count", "7"}}})}};
  const Json two{{"id", "places"}, {"sections", Json::array({Json{{"matched_count", 7}}, Json{{"matched_count", 2}}})}};
  const Json other{{"id", "customers"}, {"sections", Json::array({Json{{"matched_count", 7}}})}};
  EXPECT_EQ(sales_places::pillCount(one), QStringLiteral("7")) << "a count given as text";
  EXPECT_EQ(sales_places::pillCount(two), QString()) << "two sections: no count";
  EXPECT_EQ(sales_places::pillCount(other), QString()) << "only the places tab counts";
  EXPECT_FALSE(sales_places::lines(one)[0].multi) << "no title in a one-section tab";
  EXPECT_TRUE(sales_places::lines(two)[0].multi);
  // The arguments are the row's position and its amount. Position picks the green, not size: 5 in
  // first place is dark, 500 in second place is pale. Colours are compared as #AARRGGBB text, so
  // the leading ff is full opacity.
  EXPECT_EQ(sales_places::cardBarColor(0, 5), QStringLiteral("#ff16a34a"));
  EXPECT_EQ(sales_places::cardBarColor(1, 500), QStringLiteral("#ffb7e4c7"));
  // A negative amount overrides the position: the first row with -5 takes the theme's expense
  // colour instead of dark green.
  EXPECT_EQ(sales_places::cardBarColor(0, -5), QColor::fromRgba(OnbTheme::base(OnbFamily::expense)).name(QColor::HexArgb));
  // The fraction is the amount's magnitude over the largest, with a floor of 0.015 so that a tiny
  // bar still shows. -50 of 100 gives 0.5; 0.1 of 100 would be 0.001 and is raised to 0.015; a
  // largest of 0 also gives 0.015 rather than a division by zero.
  const struct {
    double amount, largest, fraction;
  } bars[] = {{50, 100, 0.5}, {-50, 100, 0.5}, {0.1, 100, 0.015}, {100, 100, 1}, {5, 0, 0.015}};
  for (const auto& b : bars) EXPECT_DOUBLE_EQ(sales_places::barFraction(b.amount, b.largest), b.fraction) << b.amount;
  EXPECT_TRUE(sales_places::samePath(Json::array({"a"}), Json::array({"a"})));
  EXPECT_FALSE(sales_places::samePath(Json::array({"a"}), Json::array({"a", "b"})));
  // A path counts only as a list of names. A list holding a number, or a bare string, does not
  // match even its own equal.
  EXPECT_FALSE(sales_places::samePath(Json::array({1}), Json::array({1})));
  EXPECT_FALSE(sales_places::samePath(Json("a"), Json("a")));
  // A place row without its path cannot be opened.
  const Json tab{{"id", "places"}, {"sections", Json::array({Json{{"id", "places"}, {"title", "Towns"}, {"matched_count", 1}, {"has_more", false},
                                                                  {"rows", Json::array({Json{{"key", "K"}, {"kind", "place"}, {"label", "Khed"},
                                                                                             {"amount", 1}, {"bills", 1}, {"can_open", true}}})}}})}};
  // Index 1 is the place row, since the section's own line comes first at index 0. The row says
  // can_open is true, so the missing path alone turns it off.
  EXPECT_FALSE(sales_places::lines(tab)[1].canOpen);
}

// Walks one embedded card through root, India, Maharashtra and an unavailable Khed. Each step
// starts from where the last one left the card, so the order matters.
TEST(SalesPlaceCardCases, TheCardOnAPage) {
  registerSalesScreens();
  Script script;
  // Declared after the script, so it is destroyed first, while the script whose route the page was
  // given still exists.
  QmlHarness h;
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_PLACES_TEST_DIR "/CardHost.qml")),
                         {{"call", QVariant::fromValue(script.route())}}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* card = root->property("card").value<QObject*>();
  auto* s = qobject_cast<FinalSalesGeographyState*>(card->property("placeState").value<QObject*>());
  ASSERT_TRUE(s);
  // Both halves are needed: hasReply() rules out a state that is idle with nothing to show, and
  // !reading() rules out a read still under way.
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply() && !s->reading(); }));
  s->navigate(QVariantList{"India"});
  // Waits for the drawn items and not just the state, because the checks below look at the bars
  // and rows themselves.
  ASSERT_TRUE(h.settleUntil([&] { return findItem(h.window(), "sales-geography-map") && findItem(h.window(), "sales-geography-row-Maharashtra"); }));
  EXPECT_EQ(s->pillList()[0].count, QStringLiteral("2")) << "the places pill counts its one section";
  // The first bar dark green, the next pale green.
  ASSERT_TRUE(findItem(h.window(), "sales-geography-bar-Karnataka"));
  EXPECT_EQ(findItem(h.window(), "sales-geography-bar-Maharashtra")->property("fillColor").toString(), QStringLiteral("#ff16a34a"));
  EXPECT_EQ(findItem(h.window(), "sales-geography-bar-Karnataka")->property("fillColor").toString(), QStringLiteral("#ffb7e4c7"));
  // Hiding the map keeps the tabs, the search and the rows, and reads nothing.
  const int reads = script.reads();
  click(h, findItem(h.window(), "sales-map-toggle"));
  ASSERT_TRUE(h.settleUntil([&] { return !findItem(h.window(), "sales-geography-map"); }));
  EXPECT_TRUE(findItem(h.window(), "sales-geography-search"));
  EXPECT_TRUE(findItem(h.window(), "sales-geography-pills"));
  EXPECT_TRUE(findItem(h.window(), "sales-geography-row-Maharashtra"));
  // The count was taken just before the toggle, so equality means that hiding the map sent no
  // request.
  EXPECT_EQ(script.reads(), reads);
  // A crumb walks up from the card; a row walks down.
  click(h, findItem(h.window(), "sales-geography-row-Maharashtra"));
  ASSERT_TRUE(h.settleUntil([&] { return s->nodeLabel() == u"Maharashtra" && !s->reading(); }));
  // An unavailable place: only its reason line under the header and the crumbs.
  script.knobs->unavailableKhed = true;
  // The full path jumps from the state to the town without stopping at Pune. The knob is set
  // beforehand so that this read meets it.
  s->navigate(QVariantList{"India", "Maharashtra", "Pune", "Khed"});
  ASSERT_TRUE(h.settleUntil([&] { return s->unavailable() && !s->reading(); }));
  h.settleLayout();
  EXPECT_EQ(findItem(h.window(), "sales-geography-unavailable")->property("text").toString(), QStringLiteral("Khed has no sales in this period."));
  EXPECT_FALSE(findItem(h.window(), "sales-geography-search"));
  EXPECT_FALSE(findItem(h.window(), "sales-geography-pills"));
  EXPECT_FALSE(findItem(h.window(), "sales-geography-summary"));
  EXPECT_TRUE(findItem(h.window(), "sales-map-toggle"));
  // Left to the end so that it covers warnings from every state the card went through.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The full screen from the navigator, as the Question Bank opens it, and the card: each state looked at.
TEST(SalesPlaceCardCases, BothDesignsDrawInBothThemesSizesAndScales) {
  registerSalesScreens();
  // One script and one route serve the page and the card in all rounds. Its knobs keep their
  // values between steps, so each round has to set or reset the ones it uses.
  Script script;
  const CallRoutePtr route = script.route();
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_PLACES_TEST_DIR "/PlacesHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  // Looked up afresh on each call because the top page changes. The result is null until the place
  // page is on top, which is why the wait below tests it first.
  const auto state = [] { return topPageState<FinalSalesGeographyState>(); };
  // Two themes, two sizes and two scales make 8 rounds. Each saves 8 pictures, so a full run
  // leaves 64.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        useLook(h, dark, scale, size);
        // The card's window of the last round took the focus: the keys go to this one again.
        h.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h.window()));
        // The host page is loaded once at 390 by 844, so its root has to be given each round's
        // size by hand.
        root->setProperty("width", size.width());
        root->setProperty("height", size.height());
        // Keeps the rounds' pictures apart: the first round's tag is light-390x844-1, since a
        // scale of 1.0 prints as 1.
        const QString tag = QStringLiteral("%1-%2x%3-%4").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()).arg(scale);
        // With two countries the page opens on the world, where India's dot can be clicked. The
        // card part below goes back to one.
        script.knobs->twoCountries = true;
        // Replacing the whole stack starts every round alike, and puts a page under the place page
        // for the last Escape to return to.
        Navigator::instance().replaceAll(ScreenIds::salesDrill, {{"selection", R"({"companyGuid":"C1","fromDate":"20250401","toDate":"20260331","geoPath":[]})"},
                                                                 {"kind", "all"}, {"drillKey", "net_sales"}, {"call", QVariant::fromValue(route)}});
        ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::salesDrill; }));
        Navigator::instance().open(ScreenIds::salesGeography, {{"companyGuid", "C1"}, {"companyName", "Acme Traders"},
                                                               {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2026, 3, 31)},
                                                               {"call", QVariant::fromValue(route)}, {"embedded", false}});
        ASSERT_TRUE(h.settleUntil([&] { return state() && state()->hasReply() && !state()->reading(); }));
        // Belongs to the page just opened, so it may be used only until the Escape at the world
        // closes that page.
        FinalSalesGeographyState* s = state();
        ASSERT_TRUE(h.settleUntil([&] { return findItem(h.window(), "sales-map-dot-India") != nullptr; })) << tag.toStdString();
        h.settleLayout();
        h.savePng(QStringLiteral("places-world-") + tag);
        // A dot opens its country; a row opens the state, then the district and a town.
        QQuickItem* dot = nullptr;
        // The dot is found again here instead of being kept from the earlier wait, as a layout
        // pass and a picture came in between.
        ASSERT_TRUE(h.settleUntil([&] { return (dot = findItem(h.window(), "sales-map-dot-India")) != nullptr; }));
        click(h, dot);
        ASSERT_TRUE(h.settleUntil([&] { return s->nodeLabel() == u"India" && !s->reading(); }));
        h.settleLayout();
        QTest::qWait(30);
        h.savePng(QStringLiteral("places-country-") + tag);
        // Moves by path, not by a click on the row; the row click is exercised in TheCardOnAPage.
        s->navigate(QVariantList{"India", "Maharashtra"});
        ASSERT_TRUE(h.settleUntil([&] { return s->nodeLabel() == u"Maharashtra" && !s->reading(); }));
        h.settleLayout();
        h.savePng(QStringLiteral("places-state-") + tag);
        s->navigate(QVariantList{"India", "Maharashtra", "Pune", "Khed"});
        ASSERT_TRUE(h.settleUntil([&] { return s->nodeLabel() == u"Khed" && !s->reading(); }));
        h.settleLayout();
        QTest::qWait(30);
        h.savePng(QStringLiteral("places-town-") + tag);
        // The about sheet.
        QQuickItem* about = findItem(h.window(), "sales-map-about");
        ASSERT_TRUE(about);
        click(h, about);
        ASSERT_TRUE(h.settleUntil([&] { return findItem(h.window(), "sales-map-about-text") != nullptr; }));
        h.settle(1200);  // the sheet slides in on animation time
        h.savePng(QStringLiteral("places-about-") + tag);
        QQuickItem* close = findItem(h.window(), "info-sheet-close");
        ASSERT_TRUE(close) << "the sheet's close button";
        click(h, close);
        // The sheet must be gone before the Escape below, which is meant for the page under it.
        ASSERT_TRUE(h.settleUntil([&] { return findItem(h.window(), "sales-map-about-text") == nullptr; }));
        h.settle(1200);
        // The system back walks up one place, not off the page.
        QTest::keyClick(h.window(), Qt::Key_Escape);
        // Pune was never opened in this round: the walk went from Maharashtra straight to Khed.
        // Back therefore drops the last name of the path and does not return to the view shown
        // before.
        ASSERT_TRUE(h.settleUntil([&] { return s->nodeLabel() == u"Pune" && !s->reading(); }))
            << s->nodeLabel().toStdString() << " " << Navigator::instance().currentId().toStdString() << " " << tag.toStdString();
        EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesGeography);
        // A failed read.
        script.knobs->fail = true;
        // Karnataka has not been opened on this page yet, so going there needs a read, and that
        // read meets the fail knob.
        s->navigate(QVariantList{"India", "Karnataka"});
        ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
        h.settleLayout();
        h.savePng(QStringLiteral("places-failed-") + tag);
        // Reset before the walk back to the world, and because the card below reads through the
        // same route.
        script.knobs->fail = false;
        // At the world the back closes the page.
        s->navigate(Json::array());
        ASSERT_TRUE(h.settleUntil([&] { return s->hasReply() && !s->reading(); }));
        // The empty path has no parent to walk up to, so the same key that went from Khed to Pune
        // now leaves the page.
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() != ScreenIds::salesGeography; }));

        // The card, with and without its map, over a single country.
        script.knobs->twoCountries = false;
        // A new window for each round, destroyed at the end of the loop body. Its warnings are
        // collected apart from the page's and so are checked inside the loop.
        QmlHarness c;
        c.stepAnimations();
        QObject* host = c.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_PLACES_TEST_DIR "/CardHost.qml")),
                               {{"call", QVariant::fromValue(route)}}, size);
        ASSERT_TRUE(host) << c.warnings().join('\n').toStdString();
        auto* cs = qobject_cast<FinalSalesGeographyState*>(host->property("card").value<QObject*>()->property("placeState").value<QObject*>());
        ASSERT_TRUE(c.settleUntil([&] { return cs->hasReply() && !cs->reading() && findItem(c.window(), "sales-geography-map"); }));
        c.settleLayout();
        QTest::qWait(30);
        c.savePng(QStringLiteral("places-card-") + tag);
        // The wait above saw the map drawn, so a single toggle hides it.
        cs->toggleMap();
        c.settleLayout();
        c.savePng(QStringLiteral("places-card-nomap-") + tag);
        EXPECT_TRUE(c.warnings().isEmpty()) << c.warnings().join('\n').toStdString();
      }
  // Brightness and font scale live in singletons that outlast this test. The last round leaves
  // them dark and at 1.3, which later tests in the same process would otherwise inherit.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace sales_place_card_test
