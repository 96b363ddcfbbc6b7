// The phone Home tab drawn offscreen as the navigator opens it, over scripted reads (the cards that read for
// themselves ask an empty cloud stand-in): every look saved, the header's fade with the date bar pinned, the
// company picker, pull to refresh renewing the generation-keyed cards, and every box, tile and row tapped
// for real, each page it opens left by its back control and by Escape.
#include "kits/base/navigator.h"
#include "final/home/home_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/shell/shell_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/phone_tabs/dashboard_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/scoped_look.h"
#include "tests/phone_tabs/sized_look_name.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace dashboard_page_test {

using dashboard_fixture::DashboardFixture;
using namespace Qt::StringLiterals;

struct NoRoutes {};

class DashboardPage : public DashboardFixture {
 protected:
  // The screens are registered before any page is opened, because the navigator finds pages by
  // their registered ids. The services pointer is given last, once navigatorOpens is set on it.
  DashboardPage() {
    registerShellScreens(nullptr);
    registerMobileScreens();
    // Taps go through the navigator here, as in the program.
    services->navigatorOpens = true;
    registerDashboardScreenServices(services);
  }
  // The order matters: pages are left while the window still runs, warnings are read before the
  // harness that holds them goes, and the services are withdrawn last, when no page is left to use
  // them. A QML warning at any point fails the test. A test that never opened a page has no
  // harness to clear up.
  ~DashboardPage() override {
    if (harness) {
      leaveAll();
      EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(u'\n').toStdString();
      harness.reset();
    }
    registerDashboardScreenServices(nullptr);
  }

  // The Home tab as the only page, at `size`; waits for its boxes and tiles unless told not to.
  DashboardScreenState* open(QSize size, bool wait = true) {
    // A window is kept for one size. Opening at another size closes the pages, checks the warnings
    // gathered so far and builds a new harness; opening again at the same size reuses it.
    if (harness && harnessSize != size) {
      leaveAll();
      EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(u'\n').toStdString();
      harness.reset();
    }
    if (!harness) {
      harnessSize = size;
      harness = std::make_unique<QmlHarness>();
      harness->stepAnimations();
      EXPECT_NE(
          harness->load(QUrl::fromLocalFile(QString::fromUtf8(VELMORA_PHONE_TABS_TEST_DIR "/HomeHost.qml")), {}, size),
          nullptr);
      harness->window()->show();
    }
    registerDashboardScreenServices(services);
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    // Null tells the caller that the page did not come up, so tests wrap the call in an assertion
    // before using the state.
    if (!waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; })) return nullptr;
    auto* s = state();
    if (!s) return nullptr;
    // Stock is the last of the three tile values to be read, so once it is no longer "--" the
    // refresh of the tiles has landed. A test that holds the reads back passes false, as this wait
    // could not succeed.
    if (wait) {
      EXPECT_TRUE(loaded(*s));
      EXPECT_TRUE(waitFor([&] { return tileValue(*s, "stock") != u"--"; }));
    }
    harness->settleLayout();
    harness->settle(100);
    return s;
  }
  // Gives null both when no page is open and when the page on top is not the dashboard, since the
  // cast then fails.
  DashboardScreenState* state() const {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<DashboardScreenState*>(qvariant_cast<QObject*>(page->property("screenState"))) : nullptr;
  }
  // Back to an empty stack, the cards' own reads ended.
  void leaveAll() {
    // The no-company page takes the dashboard's place, so the dashboard's cards are gone before a
    // harness is dropped or a look changes.
    Navigator::instance().replaceAll(ScreenIds::noCompany);
    waitFor([] { return Navigator::instance().currentId() == ScreenIds::noCompany; });
    harness->settle(200);
  }
  // Several items may carry one name, so the first visible one is taken. Null means "not on show",
  // which lets tests use it to check absence as well as presence.
  QQuickItem* item(const QString& name) const {
    for (QQuickItem* i : itemsNamed(harness->window()->contentItem(), name))
      if (i->isVisible()) return i;
    return nullptr;
  }
  QQuickItem* flick() const { return item(u"dash-scroll"_s); }
  // Scrolls so that `name` is in sight under the header, then taps it.
  void tapOnPage(const QString& name) {
    QQuickItem* target = item(name);
    ASSERT_TRUE(target) << name.toStdString();
    QQuickItem* f = flick();
    // The mapped position is relative to the viewport, so contentY is added to get the place
    // within the content. With contentY 500 and the target at 300, top is 800; in a viewport 800
    // high the page then scrolls to 400, which puts the target's top in the middle, clear of the
    // header.
    const double top = target->mapToItem(f, QPointF()).y() + f->property("contentY").toDouble();
    // Never below zero, because std::clamp needs its upper bound to be no less than the lower one,
    // even when the content is shorter than the viewport.
    const double range = std::max(0.0, f->property("contentHeight").toDouble() - f->height());
    f->setProperty("contentY", std::clamp(top - f->height() / 2, 0.0, range));
    harness->settle(50);
    tapItem(target);
  }
  void scrollTo(double y) {
    flick()->setProperty("contentY", y);
    harness->settle(60);
  }
  // Nothing drawn outside the window's width, boxes two to a row without overlapping, every text of the
  // boxes and rows inside its holder.
  void checkLayout(const QString& where) {
    const double w = harness->window()->width();
    QList<QRectF> boxes;
    for (QQuickItem* b : itemsNamed(harness->window()->contentItem(), u"metric-card"_s)) Q_UNUSED(b);
    // The ids cover both kinds of company; those that are not on the page are skipped, and the
    // count of four after the loop makes sure that skipping hides no missing box.
    for (const char* id :
         {"net_sales", "net_purchase", "closing_stock", "receivables", "revenue", "operating_cost", "net_profit"}) {
      QQuickItem* b = item(u"dash-box-"_s + QLatin1String(id));
      if (!b) continue;
      // Scene coordinates, so that boxes with different parents can be compared with each other
      // and with the window's edges.
      const QRectF r = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
      EXPECT_GE(r.left(), 0) << where.toStdString() << " " << id;
      EXPECT_LE(r.right(), w + 0.5) << where.toStdString() << " " << id;
      EXPECT_DOUBLE_EQ(b->width(), dashboard_texts::boxTileWidth(w)) << where.toStdString();
      // Each box is compared with those gathered before it, which covers each pair once.
      // Rectangles that merely touch do not count as intersecting.
      for (const QRectF& other : boxes) EXPECT_FALSE(r.intersects(other)) << where.toStdString() << " " << id;
      boxes << r;
    }
    EXPECT_EQ(boxes.size(), 4) << where.toStdString();
    for (const QString& name :
         {u"key-metric-title"_s, u"key-metric-value"_s, u"key-metric-subtitle"_s, u"metric-card-label"_s,
          u"dash-company-name"_s, u"dash-range-text"_s, u"dash-title"_s}) {
      for (QQuickItem* t : itemsNamed(harness->window()->contentItem(), name)) {
        // Hidden and empty texts are passed over. The rest may stray half a pixel for rounding,
        // and a text that neither elides nor wraps must also have its drawn width within its item,
        // since an item can fit the window while its text runs out of it.
        if (!t->isVisible() || t->property("text").toString().isEmpty()) continue;
        const QRectF r = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
        EXPECT_GE(r.left(), -0.5) << where.toStdString() << " " << name.toStdString();
        EXPECT_LE(r.right(), w + 0.5) << where.toStdString() << " " << name.toStdString();
        // A text that does not elide must fit its width.
        if (t->property("elide").toInt() == Qt::ElideNone && t->property("wrapMode").toInt() == 0) {
          EXPECT_LE(t->property("contentWidth").toDouble(), t->width() + 1)
              << where.toStdString() << " " << name.toStdString() << " "
              << t->property("text").toString().toStdString();
        }
      }
    }
  }
  // The picture is saved for people to look at; the check here is that saving worked, not what the
  // picture shows.
  void shoot(const QString& name) {
    EXPECT_FALSE(harness->savePng(u"dashboard_"_s + name).isEmpty()) << name.toStdString();
  }

  StandinCloudHarness<NoRoutes> cloud{[](cloud_standin::CloudStandin&, NoRoutes&, auto) {}};
  std::unique_ptr<QmlHarness> harness;
  // The size the current harness was built for; it says nothing while harness is null.
  QSize harnessSize;
  const QList<QSize> sizes{QSize(390, 844), QSize(360, 640)};
};

TEST_F(DashboardPage, TheHomePageInEveryLookWithItsHeaderCollapsed) {
  // Eight looks, but four windows: size changes outside the scale loop, so both font scales at one
  // size share a harness.
  for (const bool dark : {false, true})
    for (const QSize size : sizes)
      for (const double scale : {1.0, 1.3}) {
        // Set before opening, so the page is created in this look, and undone at the end of each
        // round.
        ScopedLook scope(dark, scale);
        ASSERT_TRUE(open(size));
        const QString l = sizedLookName(dark, size, scale);
        checkLayout(l);
        shoot(u"home_"_s + l);
        // Far beyond the 92 pixels over which the title fades.
        scrollTo(600);
        // A title that is hidden altogether is not found by item() and counts as faded out, just
        // like one still visible with opacity 0.
        EXPECT_DOUBLE_EQ(item(u"dash-title-area"_s) ? item(u"dash-title-area"_s)->opacity() : 0.0, 0.0);
        shoot(u"collapsed_"_s + l);
        // Back to the top, so that the next look does not begin with a collapsed header.
        scrollTo(0);
      }
}

// The key metrics' icon squares are of the theme shown: dark squares on the dark card, pale ones on the light,
// also when the theme changes while the page is open.
TEST_F(DashboardPage, KeyMetricIconSquaresFollowTheTheme) {
  // Called anew for each check, so the colour is read from the row as it is at that moment.
  const auto squares = [&] {
    QList<QColor> out;
    for (QQuickItem* row : itemsNamed(harness->window()->contentItem(), u"dash-kpi-stock"_s))
      if (row->isVisible()) out << row->property("iconBackground").value<QColor>();
    return out;
  };
  const auto check = [&](bool dark, const char* when) {
    const QList<QColor> shown = squares();
    ASSERT_EQ(shown.size(), 1) << when;
    const QColor card = QColor::fromRgba(dark ? 0xFF1E1E2Au : 0xFFFFFFFFu);
    // Lightness below one half counts as a dark square, and that must agree with the theme in both
    // directions.
    EXPECT_EQ(shown[0].lightnessF() < 0.5, dark) << when << ": " << shown[0].name().toStdString();
    // Being dark or pale is not enough: the square must also stay close to the colour of the card
    // behind it.
    EXPECT_LT(AppColors::contrast(shown[0], card), 1.6) << when << ": a square that glares off its card";
  };
  {
    ScopedLook light(false, 1.0);
    ASSERT_TRUE(open(QSize(390, 844)));
    check(false, "light");
    // The page stays open through the change, so a colour worked out once when the row was made
    // would still be pale here and fail the next check.
    AppBrightness::instance().set(AppBrightness::Brightness::Dark);
    harness->settleLayout();
    check(true, "turned dark while open");
    leaveAll();
  }
  // A new harness, so the second half tests a page built dark from the start rather than one that
  // was switched.
  harness.reset();
  ScopedLook dark(true, 1.0);
  ASSERT_TRUE(open(QSize(390, 844)));
  check(true, "opened dark");
}

TEST_F(DashboardPage, TheTitleFadesAndTheDateBarStaysPinned) {
  ASSERT_TRUE(open(QSize(390, 844)));
  QQuickItem* title = item(u"dash-title-area"_s);
  QQuickItem* bar = item(u"dash-date-bar"_s);
  QQuickItem* header = item(u"dash-header"_s);
  ASSERT_TRUE(title && bar && header);
  // Measured at the top and compared after each scroll: the bar has to keep its height while the
  // header around it shrinks.
  const double barHeight = bar->height();
  // The opacities lie on a line that starts to fall after 34% of the 92 pixels and reaches zero at
  // the end. At 46 the share is 0.5, so 1 - (0.5 - 0.34) / 0.66 = 0.7576; at 80 it is 0.8696,
  // giving 0.1976; at 20 it is below 0.34, so the title is still whole.
  const struct {
    double scroll;
    double opacity;
  } cases[] = {{0, 1.0}, {20, 1.0}, {46, 0.7576}, {80, 0.1976}, {92, 0.0}, {400, 0.0}};
  for (const auto& c : cases) {
    scrollTo(c.scroll);
    EXPECT_NEAR(title->opacity(), c.opacity, 0.001) << c.scroll;
    const QRectF r = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    EXPECT_GE(r.top(), 0) << c.scroll;
    // The bar sits 4 pixels above the header's lower edge at each scroll position, so it rides up
    // with the edge and stops when the header stops shrinking.
    EXPECT_NEAR(r.bottom(), header->height() - 4, 0.5) << c.scroll;
    EXPECT_TRUE(bar->isVisible());
    EXPECT_DOUBLE_EQ(bar->height(), barHeight);
    // The header gives up one pixel per pixel scrolled until the bar and its 4 pixels remain: at
    // 46 it is the bar plus 50, and from 92 on, so also at 400, the bar plus 4.
    EXPECT_NEAR(header->height(), std::max(barHeight + 4, 92 + barHeight + 4 - c.scroll), 0.5) << c.scroll;
  }
}

TEST_F(DashboardPage, PlaceholdersWhileLoadingThenAFailedAndAnNaBox) {
  for (const bool dark : {false, true}) {
    ScopedLook scope(dark, dark ? 1.3 : 1.0);
    const QSize size = dark ? QSize(360, 640) : QSize(390, 844);
    // Set before the page opens, so that its reads are caught. The page is then opened without
    // waiting, because the boxes cannot load until the release.
    script.hold = true;
    auto* s = open(size, false);
    ASSERT_TRUE(s);
    // Waits until the receivables read is really being held; checking earlier could catch the page
    // before it had asked for anything.
    ASSERT_TRUE(waitFor([&] { return script.held(u"receivables"_s) == 1; }));
    harness->settle(100);
    EXPECT_EQ(itemsNamed(harness->window()->contentItem(), u"dash-box-placeholder"_s).size(), 4);
    EXPECT_TRUE(item(u"dash-progress"_s));
    EXPECT_FALSE(item(u"dash-recent-activity"_s)) << "sections that need boxes wait for them";
    shoot(u"loading_"_s + sizedLookName(dark, size, dark ? 1.3 : 1.0));
    // The failure and the missing stock are scripted while the reads are still held, so they take
    // effect when the reads are released.
    script.failing << u"purchase"_s;
    script.stockAvailable = false;
    // Holding is switched off before the release, so reads that follow from the released ones are
    // not caught in turn.
    script.hold = false;
    script.releaseAll();
    ASSERT_TRUE(loaded(*s));
    harness->settle(100);
    EXPECT_FALSE(item(u"dash-progress"_s));
    EXPECT_EQ(itemsNamed(harness->window()->contentItem(), u"dash-box-placeholder"_s).size(), 0);
    // Two different outcomes: stock that the reply calls unavailable is marked notAvailable, while
    // the purchase read that failed is marked failed. The other boxes load as usual, and
    // checkLayout still wants four.
    EXPECT_TRUE(item(u"dash-box-closing_stock"_s) &&
                item(u"dash-box-closing_stock"_s)->property("notAvailable").toBool());
    EXPECT_TRUE(item(u"dash-box-net_purchase"_s) && item(u"dash-box-net_purchase"_s)->property("failed").toBool());
    checkLayout(u"failed"_s);
    shoot(u"failed_and_na_"_s + sizedLookName(dark, size, dark ? 1.3 : 1.0));
    // The script outlives the round, so it is put right again before the dark page loads.
    script.failing.clear();
    script.stockAvailable = true;
  }
}

TEST_F(DashboardPage, ATypedServicesCompany) {
  // Set before the page is opened, so its first load already builds the boxes for this type.
  script.type = CompanyType::services;
  for (const bool dark : {false, true}) {
    ScopedLook scope(dark, dark ? 1.3 : 1.0);
    const QSize size = dark ? QSize(360, 640) : QSize(390, 844);
    ASSERT_TRUE(open(size));
    EXPECT_TRUE(item(u"dash-box-revenue"_s));
    EXPECT_TRUE(item(u"dash-box-net_profit"_s));
    // The other taps are tested on pages they open; this box has nowhere to go, so it must not
    // offer itself as tappable.
    EXPECT_FALSE(item(u"dash-box-net_profit"_s)->property("tappable").toBool()) << "net profit has no target";
    checkLayout(u"services"_s);
    shoot(u"services_"_s + sizedLookName(dark, size, dark ? 1.3 : 1.0));
  }
}

TEST_F(DashboardPage, TheCompanyPickerOnlyWithCompaniesAndPickingTheShownOneChangesNothing) {
  for (const bool dark : {false, true}) {
    ScopedLook scope(dark, dark ? 1.3 : 1.0);
    const QSize size = dark ? QSize(360, 640) : QSize(390, 844);
    auto* s = open(size);
    ASSERT_TRUE(s);
    ASSERT_TRUE(item(u"dash-company-arrow"_s));
    // The header shows the name without its company suffix, while the pages opened from here are
    // given the full "Green Valley Traders Pvt. Ltd.".
    EXPECT_EQ(item(u"dash-company-name"_s)->property("text").toString(), u"Green Valley Traders"_s);
    tapItem(item(u"dash-company-tap"_s));
    ASSERT_TRUE(waitFor([&] { return item(u"dashCompanySheetTitle"_s) != nullptr; }));
    // Time for the sheet to finish rising, so that the picture and the tap find the rows in their
    // final place.
    harness->settle(400);
    shoot(u"picker_"_s + sizedLookName(dark, size, dark ? 1.3 : 1.0));
    // The shown company: the sheet closes and nothing changes.
    QQuickItem* row = item(u"g-1"_s);
    ASSERT_TRUE(row);
    // The sheet's rows are named by company guid; the second one shows that there was a real
    // choice.
    EXPECT_TRUE(item(u"g-2"_s));
    tapItem(row);
    ASSERT_TRUE(waitFor([&] { return item(u"dashCompanySheetTitle"_s) == nullptr; }));
    harness->settle(100);
    // Nothing was stored, the refresh generation did not move and the selection is the same, so
    // picking the company already shown costs no new reads.
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(s->refreshGeneration(), 0);
    EXPECT_EQ(AppState::selectedCompany()->companyGuid, u"g-1"_s);
  }
  // No companies listed: no arrow, and the line ignores taps.
  AppState::setCompanies({});
  // The page is still open from the last round: the header has to follow the list as it empties,
  // not just when it is built.
  harness->settle(50);
  EXPECT_FALSE(item(u"dash-company-arrow"_s));
  tapItem(item(u"dash-company-name"_s));
  harness->settle(200);
  EXPECT_FALSE(item(u"dashCompanySheetTitle"_s));
}

TEST_F(DashboardPage, PullToRefreshRenewsTheGenerationKeyedCards) {
  auto* s = open(QSize(390, 844));
  ASSERT_TRUE(s);
  // The names tell which cards a refresh rebuilds: those ending in "-g-1-0" carry the company and
  // the refresh generation, the other cards with a guid carry the company alone.
  for (const QString& key :
       {u"home-payables-g-1-0"_s, u"home-cash-bank-g-1-0"_s, u"home-expenses-g-1-0"_s, u"dash-your-money-g-1"_s,
        u"dash-moneyflow-g-1"_s, u"dash-cash-g-1"_s, u"dash-stock-g-1"_s, u"onb-warm-g-1"_s, u"dash-deck-card"_s,
        u"dash-profit-dashboard"_s, u"dash-expenses-report"_s})
    EXPECT_FALSE(itemsNamed(harness->window()->contentItem(), key).isEmpty()) << key.toStdString();
  // The item itself is remembered, so the end of the test can tell a card that stayed from a new
  // one with the same name.
  QQuickItem* money = itemsNamed(harness->window()->contentItem(), u"dash-your-money-g-1"_s).value(0);
  // A pull past the mark: the page drags down and lets go.
  QQuickItem* f = flick();
  // Starts 260 pixels down the scrolling area, halfway across, to be on the page rather than on
  // the pinned header.
  const QPoint from = f->mapToScene(QPointF(f->width() / 2, 260)).toPoint();
  QTest::mousePress(harness->window(), Qt::LeftButton, {}, from);
  // Moved in steps of 10 pixels with a short delay, since a drag is recognised from a run of
  // moves. The button stays down, so the spinner can be examined in the middle of the pull.
  for (int dy = 10; dy <= 260; dy += 10) QTest::mouseMove(harness->window(), from + QPoint(0, dy), 8);
  // Held down: the gap the pull opens under the pinned header shows the spinner, whole and uncovered.
  ASSERT_LT(f->property("contentY").toDouble(), -72);
  // Looked up while the page is still held below its top, where contentY is negative.
  QQuickItem* spinner = item(u"dash-refreshing"_s);
  ASSERT_TRUE(spinner) << "no spinner while pulling";
  const QRectF spun = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height()));
  QQuickItem* header = item(u"dash-header"_s);
  ASSERT_TRUE(header);
  // Together with the comparison against the search bar this pins the spinner to the gap: its top
  // is not above the header's lower edge and its bottom is not below the first thing on the page.
  EXPECT_GE(spun.top(), header->mapRectToScene(QRectF(0, 0, header->width(), header->height())).bottom())
      << "the spinner is under the header";
  QQuickItem* search = item(u"dash-search"_s);
  ASSERT_TRUE(search);
  EXPECT_LE(spun.bottom(), search->mapToScene(QPointF(0, 0)).y()) << "the spinner is under the page";
  // A spinner of no height could pass both edge checks, so it has to have some.
  EXPECT_GT(spun.height(), 0);
  // Letting go is what the refresh is waited for after; the generation then goes from 0 to 1.
  QTest::mouseRelease(harness->window(), Qt::LeftButton, {}, from + QPoint(0, 260));
  ASSERT_TRUE(waitFor([&] { return s->refreshGeneration() == 1; }));
  ASSERT_TRUE(waitFor([&] { return !s->refreshing() && !s->boxesLoading(); }));
  harness->settle(200);
  // The generation is part of the name, so the old card is gone and one ending in "-1" has taken
  // its place, which is how such a card comes to read again.
  EXPECT_TRUE(itemsNamed(harness->window()->contentItem(), u"home-cash-bank-g-1-0"_s).isEmpty());
  EXPECT_FALSE(itemsNamed(harness->window()->contentItem(), u"home-cash-bank-g-1-1"_s).isEmpty());
  EXPECT_FALSE(itemsNamed(harness->window()->contentItem(), u"home-payables-g-1-1"_s).isEmpty());
  EXPECT_FALSE(itemsNamed(harness->window()->contentItem(), u"home-expenses-g-1-1"_s).isEmpty());
  EXPECT_EQ(itemsNamed(harness->window()->contentItem(), u"dash-your-money-g-1"_s).value(0), money)
      << "a card keyed by the company alone stays";
}

// The search bar's suggestions come from the books: the books end on 31 March 2025, so a period that reaches
// into them gives the bar three labels, and a later one none.
void suggestFromTheBooks(cloud_standin::CloudStandin& standin) {
  standin.addRoute("POST", "/v1/rpc/getFinalHomeSearchExamples",
                   [](const cloud_standin::RecordedRequest& request, std::shared_ptr<cloud_standin::Responder> r) {
                     const Json body = request.json();
                     const std::string company = body.value("companyGuid", ""), from = body.value("fromDate", "");
                     const auto example = [&](const char* kind, const char* guid, const char* label) {
                       return Json{{"kind", kind}, {"guid", guid}, {"label", label}, {"company_guid", company}};
                     };
                     Json examples = Json::array();
                     // Dates written as year, month, day compare as text in calendar order:
                     // "20240401" is not after "20250331" and gets three examples, while
                     // "20250401" is after it and gets none.
                     if (from <= "20250331")
                       examples = Json::array({example("ledger", "l-1", "SHARMA TRADERS"),
                                               example("ledger", "l-2", "Kaveri Dyes and Chemicals of Pune, Maharashtra"),
                                               example("item", "i-1", "steel rod 12mm")});
                     // The company and both dates are sent back as they were asked, so the reply
                     // can be matched to the period it is for.
                     r->replyJson(200, Json{{"ok", true},
                                            {"data",
                                             {{"company_guid", company},
                                              {"from_date", from},
                                              {"to_date", body.value("toDate", "")},
                                              {"examples", std::move(examples)}}}});
                   });
}

// Picking a period through the period sheet (Change, More periods, Fin. years, a year, Apply) while the
// search bar's suggestions for the new period arrive: the page stays up and shows that period.
TEST_F(DashboardPage, APeriodHoldingTheBooksPickedThroughTheSheetKeepsThePage) {
  suggestFromTheBooks(cloud.standin);
  auto* s = open(QSize(390, 844));
  ASSERT_TRUE(s);
  QQuickItem* bar = item(u"dash-search"_s);
  ASSERT_TRUE(bar);
  auto* barState = qvariant_cast<QObject*>(bar->property("barState"));
  ASSERT_TRUE(barState);
  // The bar searches the page's range, day for day.
  ASSERT_TRUE(s->rangeStart().isValid());
  // The bar's own range is compared with the page's, because the suggestions depend on the dates
  // the bar sends.
  EXPECT_EQ(barState->property("fromDate").toDate(), s->rangeStart());
  EXPECT_EQ(barState->property("toDate").toDate(), s->rangeEnd());
  // This FY holds none of the books: the bar says "your books".
  ASSERT_TRUE(waitFor([&] { return barState->property("labels").toStringList() == QStringList{u"Your books"_s}; }))
      << barState->property("labels").toStringList().join(u", "_s).toStdString();
  // A visible item of the sheet, scrolled into sight first.
  const auto sheetItem = [&](const std::function<bool(QQuickItem*)>& pick) -> QQuickItem* {
    // Walks the whole item tree with a stack of its own. Taking from the end looks at later
    // children first, and null means that nothing visible matched.
    QList<QQuickItem*> stack{harness->window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* i = stack.takeLast();
      if (i->isVisible() && pick(i)) return i;
      stack << i->childItems();
    }
    return nullptr;
  };
  // Waits until what `find` gives stays where it is (the sheet rising, a page loading, a scroll).
  const auto steady = [&](const std::function<QQuickItem*()>& find) {
    // The last rectangle starts empty, so the first reading of a real item counts as a change.
    // Three more equal readings are needed, making four alike in a row with a short settle before
    // each.
    QRectF last;
    int same = 0;
    return waitFor([&] {
      QQuickItem* i = find();
      if (!i) return false;
      harness->settle(5);
      const QRectF now = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
      same = now == last ? same + 1 : 0;
      last = now;
      return same >= 3;
    }, 15000);
  };
  // Scrolls the sheet until the item `find` gives stays in sight (a relayout may scroll it back), then taps it.
  const auto tapFound = [&](const std::function<QQuickItem*()>& find) {
    // Looked up for each tap rather than kept, as the sheet changes its pages between taps.
    QQuickItem* scroll = item(u"final-date-scroll"_s);
    const auto inside = [&](QQuickItem* i) {
      for (; i; i = i->parentItem())
        if (i == scroll) return true;
      return false;
    };
    const auto inSight = [&] {
      QQuickItem* target = find();
      // A target that does not sit inside the scrolling part needs no scrolling and counts as in
      // sight as soon as it exists; a missing one does not.
      if (!target || !inside(target)) return target != nullptr;
      const QPointF centre = target->mapToItem(scroll, QPointF(target->width() / 2, target->height() / 2));
      return centre.y() > 0 && centre.y() < scroll->height();
    };
    // Each attempt first waits for the target to hold still, then checks it, and scrolls only if
    // one of the two fails. Ten attempts bound the loop if the sheet keeps moving it away.
    for (int attempt = 0; attempt < 10 && !(steady(find) && inSight()); ++attempt) {
      QQuickItem* target = find();
      ASSERT_TRUE(target && scroll);
      const double y = target->mapToItem(scroll, QPointF()).y() + scroll->property("contentY").toDouble();
      const double range = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
      scroll->setProperty("contentY", std::clamp(y - scroll->height() / 2, 0.0, range));
    }
    ASSERT_TRUE(inSight());
    // Found once more right before the tap, since the item seen earlier may have been replaced in
    // the meantime.
    tapItem(find());
    harness->settle(20);
  };
  const auto tapInSheet = [&](QQuickItem* target) {
    // A QPointer turns null when its item is destroyed, so a target that vanishes is reported as
    // missing instead of being used after its end. For rows that are rebuilt this is not enough,
    // and tapFound is given a fresh search instead.
    QPointer<QQuickItem> held(target);
    tapFound([&] { return held.data(); });
  };
  // The first year comes back at the end, so the test also covers returning to a period that was
  // shown before.
  const struct {
    int from, to;
  } years[] = {{2024, 2025}, {2023, 2024}, {2024, 2025}};
  for (const auto& year : years) {
    // The end year is cut to two digits: 2024 and 2025 give "FY 2024-25", the label the row must
    // carry.
    const QString label = u"FY %1-%2"_s.arg(year.from).arg(year.to % 100);
    tapItem(item(u"dash-change"_s));
    ASSERT_TRUE(waitFor([&] { return item(u"final-date-title"_s) != nullptr; }, 15000)) << label.toStdString();
    tapInSheet(item(u"final-date-more"_s));
    ASSERT_TRUE(waitFor([&] { return item(u"final-date-page-more"_s) && item(u"final-date-unit-fy"_s); }, 15000));
    tapFound([&] { return item(u"final-date-unit-fy"_s); });
    ASSERT_TRUE(waitFor([&] { return item(u"final-date-unit-fy"_s)->property("selected").toBool(); }, 15000));
    // The year's row, found afresh each time: the rows are made again as the sheet's choice changes.
    const auto yearRow = [&] {
      return sheetItem([&](QQuickItem* i) {
        return i->objectName().startsWith(u"final-date-full-"_s) && i->property("label").toString() == label;
      });
    };
    // The row may be there before it can be chosen, so the tap waits until it is marked live.
    ASSERT_TRUE(waitFor([&] { return yearRow() && yearRow()->property("live").toBool(); }, 15000)) << label.toStdString();
    tapFound(yearRow);
    ASSERT_TRUE(waitFor([&] { return yearRow() && yearRow()->property("selected").toBool(); }, 15000))
        << label.toStdString();
    // Apply is tapped once it is enabled, and the missing title afterwards is the sign that the
    // sheet has closed.
    ASSERT_TRUE(waitFor([&] { return item(u"final-date-apply"_s) && item(u"final-date-apply"_s)->isEnabled(); }, 15000));
    tapInSheet(item(u"final-date-apply"_s));
    ASSERT_TRUE(waitFor([&] { return item(u"final-date-title"_s) == nullptr; }, 15000)) << label.toStdString();
    // A financial year runs from 1 April to 31 March, so FY 2024-25 has to give 1 April 2024 to 31
    // March 2025.
    ASSERT_TRUE(waitFor([&] { return s->rangeEnd() == QDate(year.to, 3, 31); }, 15000)) << label.toStdString();
    EXPECT_EQ(s->rangeStart(), QDate(year.from, 4, 1));
    // The labels for the new period arrive and are laid out.
    ASSERT_TRUE(waitFor([&] { return barState->property("labels").toStringList().size() == 3; }, 15000));
    ASSERT_TRUE(loaded(*s));
    harness->settleLayout();
    harness->settle(200);
    // The book's "SHARMA TRADERS" is shown as "Sharma traders": the bar changes the case of the
    // label for display.
    EXPECT_EQ(item(u"homeSearchBarLabel"_s) ? item(u"homeSearchBarLabel"_s)->property("text").toString() : QString(),
              u"Sharma traders"_s);
    QQuickItem* prompt = item(u"homeSearchBarLabel"_s);
    ASSERT_TRUE(prompt);
    // An item can be visible and hold the right text inside a parent of no height, so the height
    // is checked as well.
    EXPECT_GT(prompt->parentItem()->height(), 0) << "the prompt is as tall as its tallest label";
  }
  shoot(u"period_fy_picked"_s);
}

// Every box, tile and row of the page tapped: the registry id and arguments it opens, and the way back.
TEST_F(DashboardPage, EveryTapOpensItsPageWhichLeavesByBackAndByEscape) {
  auto* s = open(QSize(390, 844));
  ASSERT_TRUE(s);
  // The arguments list what must be among those the page is given, not the whole set. Dates go out
  // in two forms: the sales page takes a QDate, while the others checked here take text such as
  // "20251215".
  const struct {
    QString tap;
    QString id;
    QVariantMap arguments;
  } cases[] = {
      {u"dash-box-net_sales"_s,
       ScreenIds::salesDashboard,
       {{u"companyGuid"_s, u"g-1"_s}, {u"toDate"_s, QDate(2025, 12, 15)}}},
      {u"dash-box-net_purchase"_s,
       ScreenIds::purchaseDashboard,
       {{u"fromYmd"_s, u"20250401"_s}, {u"toYmd"_s, u"20251215"_s}}},
      {u"dash-box-closing_stock"_s, ScreenIds::stockDashboard, {{u"toYmd"_s, u"20251215"_s}}},
      {u"dash-box-receivables"_s, ScreenIds::receivablesDashboard, {{u"asOnYmd"_s, u"20251215"_s}}},
      {u"dash-kpi-receipts"_s, ScreenIds::metricDetail, {{u"metric"_s, u"receipts"_s}, {u"fromYmd"_s, u"20250401"_s}}},
      {u"dash-kpi-payments"_s, ScreenIds::metricDetail, {{u"metric"_s, u"payments"_s}, {u"toYmd"_s, u"20251215"_s}}},
      {u"dash-kpi-stock"_s, ScreenIds::stockDashboard, {{u"companyGuid"_s, u"g-1"_s}}},
      {u"dash-expenses-report"_s,
       ScreenIds::expensesDashboard,
       {{u"companyGuid"_s, u"g-1"_s}, {u"toYmd"_s, u"20251215"_s}}},
      {u"dash-profit-dashboard-row"_s,
       ScreenIds::profitDashboard,
       {{u"companyName"_s, u"Green Valley Traders Pvt. Ltd."_s}}},
  };
  for (const auto& c : cases)
    for (const bool byEscape : {true, false}) {
      // Each target is opened twice, left first by Escape and then by the back control. The tap
      // scrolls to its target by itself, so it does not matter where the previous round left the
      // page.
      tapOnPage(c.tap);
      ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == c.id; })) << c.tap.toStdString();
      // Read while the opened page is still on top, since these are the properties of whichever
      // page is current.
      const QVariantMap got = Navigator::instance().currentProperties();
      for (auto it = c.arguments.begin(); it != c.arguments.end(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << c.tap.toStdString() << " " << it.key().toStdString();
      harness->settle(100);
      if (byEscape) {
        pressKey(harness->window(), Qt::Key_Escape);
      } else {
        QQuickItem* back = item(u"backButton"_s);
        ASSERT_TRUE(back) << c.tap.toStdString();
        tapItem(back);
      }
      // Both ways out must end on the dashboard itself before the next tap, which would otherwise
      // land on the page being left.
      ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }))
          << c.tap.toStdString();
      harness->settle(50);
    }
}

}  // namespace dashboard_page_test
