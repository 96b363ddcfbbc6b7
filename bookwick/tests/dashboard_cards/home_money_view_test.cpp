// The key-metric rows and the home money kit offscreen: what a row leaves out, the badge's colour by its
// flag, an amount that breaks after a comma yet is spoken whole, the title reaching the chevron, a gapless
// card, the age bar's weights, the side switch and period pill; with pictures of them all (the "Your money"
// block itself is drawn over its states in home_money_cards_view_test).
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/sent_tap.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "widgets/home/home_money_cards_state.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace home_money_view_test {

// Wraps one loaded QML page: load() writes the page to a temporary file and hands it to the
// harness, and the lookups below then search its window by objectName. Lookups and taps need a
// loaded page, and models named by the page must be given first. Each test builds its own Host, so
// no page or context property carries over.
class Host {
 public:
  Host() { harness.stepAnimations(); }
  // Gives the page, under `name`, age bands before it loads, as the outstanding card gives them: each an
  // amount's share and its colour.
  void giveBands(const char* name, const std::vector<std::pair<int, QColor>>& bands) {
    // Row keys are taken from the size before the push, so three bands are keyed "band 0", "band
    // 1" and "band 2". They stay distinct even when two bands have the same share and colour.
    std::vector<HomeAgeBand> rows;
    for (const auto& [share, colour] : bands) rows.push_back({QStringLiteral("band %1").arg(rows.size()), {}, colour, share});
    auto* model = HomeAgeBand::model(&harness.engine());
    model->setRows(std::move(rows));
    // The page refers to the model by this bare name, as in "bands: threeBands", so the name must
    // match the body exactly. The pointer is wrapped as the model's base type.
    harness.engine().rootContext()->setContextProperty(QString::fromLatin1(name), QVariant::fromValue<KeyedListModelBase*>(model));
  }
  // The body lands inside a Rectangle with the id "host", so its handlers can write host.taps and
  // host.lastSide for the test to read back. Returns nullptr when the file cannot be opened, which
  // is why tests assert on the result before any lookup.
  QObject* load(const QString& body, QSize size = QSize(390, 844)) {
    // The counter gives every load its own file name. The QML engine caches components by URL, so
    // a reused name could bring back the page loaded before.
    QFile f(dir_.filePath(QStringLiteral("Host%1.qml").arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.DashboardCards\n"
             "Rectangle { id: host; color: AppColors.background\nproperty int taps: 0\nproperty string lastSide: ''\n" +
             body + "\n}\n").toUtf8());
    // Closing writes out what QFile still buffers; without it the engine could read a page that is
    // cut short.
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
    harness.settleLayout();
    return root;
  }
  // Without `under` the whole window is searched. Pass a row or card when several of them hold
  // parts with the same objectName.
  QList<QQuickItem*> visible(const QString& name, QQuickItem* under = nullptr) const {
    return allShownNamed(under ? under : harness.window()->contentItem(), name);
  }
  // value(0) on an empty list gives nullptr instead of asserting, so a null result means that
  // nothing of that name is shown.
  QQuickItem* one(const QString& name, QQuickItem* under = nullptr) const { return visible(name, under).value(0); }
  // Lets the views replaced by a new key go.
  void settleAndCollect() {
    harness.settleLayout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void tap(QQuickItem* item) {
    sendTapAt(item);
    harness.settle(20);
  }
  // Scene coordinates let items with different parents be compared; x() and y() alone are relative
  // to each item's own parent.
  QRectF sceneRect(QQuickItem* i) const { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }
  int taps() const { return harness.root()->property("taps").toInt(); }
  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

class HomeMoneyViewTest : public ::testing::Test {
 protected:
  // Brightness and font scale live in singletons that outlast a test, and the drawing test changes
  // both. Resetting them in the destructor also covers a test that an ASSERT ended early.
  ~HomeMoneyViewTest() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

TEST_F(HomeMoneyViewTest, KeyMetricRowsShowOnlyWhatTheyAreGivenAndTheBadgeFollowsItsFlag) {
  Host h;
  ASSERT_NE(h.load("KpiSection { width: parent.width\n"
                   " KeyMetricRow { objectName: 'plain'; title: 'Net sales'; value: '₹12.3 L' }\n"
                   " KeyMetricRow { objectName: 'full'; title: 'Gross margin'; value: '31%'; subtitle: 'Before GST';"
                   "  trendText: '+4.0%'; trendPositive: false; divider: true; tapAction: () => host.taps++ } }"),
            nullptr);
  auto* plain = h.one("plain");
  auto* full = h.one("full");
  ASSERT_TRUE(plain && full);
  EXPECT_EQ(h.one("kpi-section-title")->property("text").toString(), "Key Metrics");
  // The search stays inside the plain row, because the full row has parts of the same names and a
  // search over the window would find those.
  EXPECT_EQ(h.one("key-metric-subtitle", plain), nullptr);
  EXPECT_EQ(h.one("trend-badge", plain), nullptr);
  EXPECT_EQ(h.one("key-metric-chevron", plain), nullptr);
  EXPECT_EQ(h.one("key-metric-divider", plain), nullptr);
  h.tap(plain);
  EXPECT_EQ(h.taps(), 0) << "a row without an action does not react";
  ASSERT_NE(h.one("key-metric-chevron", full), nullptr);
  ASSERT_NE(h.one("key-metric-divider", full), nullptr);
  EXPECT_DOUBLE_EQ(h.one("key-metric-divider", full)->x(), 68);
  h.tap(full);
  EXPECT_EQ(h.taps(), 1);
  // "+4.0%" with the flag off reads red: the flag decides, not the text.
  auto* badge = h.one("trend-badge", full);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(h.one("trend-badge-text", badge)->property("color").value<QColor>(), QColor::fromRgba(0xFFEF4444u));
  // The rows sit inside the card, in the order given.
  EXPECT_LT(h.sceneRect(plain).top(), h.sceneRect(full).top());
  // The section starts at the left edge of the scene, so 20 is the inset that the card gives its
  // rows.
  EXPECT_DOUBLE_EQ(h.sceneRect(plain).left(), 20);
}

TEST_F(HomeMoneyViewTest, AnAmountBreaksAfterACommaAndTheTitleTakesTheRoomOfAMissingValue) {
  Host h;
  ASSERT_NE(h.load("Column { width: 200\n"
                   " HomeMoneyRow { objectName: 'narrow'; width: 200; title: 'Sharma Traders'; value: '₹1,23,45,678';"
                   "  secondValue: '12 bills'; valueFontSize: 15 }\n"
                   " HomeMoneyRow { objectName: 'bare'; width: 200; title: 'Om Steel' } }"),
            nullptr);
  auto* value = h.one("home-money-row-value", h.one("narrow"));
  ASSERT_NE(value, nullptr);
  EXPECT_GT(value->property("lineCount").toInt(), 1) << "broken instead of cut";
  EXPECT_FALSE(value->property("truncated").toBool());
  // U+200B is a zero-width space, which gives the text a place to break that the eye does not see.
  // Without such places a grouped amount is one long word.
  EXPECT_TRUE(value->property("text").toString().contains(QChar(0x200B)));
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(value);
  ASSERT_NE(spoken, nullptr);
  // An exact comparison, so a zero-width space left in the spoken name would fail here even though
  // both texts look alike.
  EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromUtf8("₹1,23,45,678"));
  // The values block may take at most 42% of the row: 200 × 0.42 = 84. The extra 0.01 only allows
  // for rounding.
  EXPECT_LE(h.one("home-money-row-values", h.one("narrow"))->width(), 200 * 0.42 + 0.01);

  auto* bare = h.one("bare");
  EXPECT_EQ(h.one("home-money-row-values", bare), nullptr);
  const QRectF title = h.sceneRect(h.one("home-money-row-texts", bare));
  const QRectF chevron = h.sceneRect(h.one("home-money-row-chevron", bare));
  // With no values block the title's right edge lies 12 before the chevron, so no room is held
  // back for the absent amount.
  EXPECT_NEAR(title.right(), chevron.left() - 12, 0.01) << "the title reaches the chevron";
}

TEST_F(HomeMoneyViewTest, GaplessCardsAgeBarWeightsAndThePills) {
  Host h;
  // Context properties go in before load() so that the bindings find them the first time they run.
  // Two of the three shares are zero on purpose, to show what an empty band gets next to a full
  // one.
  h.giveBands("threeBands", {{0, QColor(0x16, 0xA3, 0x4A)}, {0, QColor(0xF5, 0x9E, 0x0B)}, {500, QColor(0xEF, 0x44, 0x44)}});
  h.giveBands("zeroBand", {{0, QColor(0x16, 0xA3, 0x4A)}});
  ASSERT_NE(h.load("Column { width: 320; spacing: 10\n"
                   " HomeMoneyCard { objectName: 'gapless'; gap: 0\n"
                   "  Rectangle { objectName: 'a'; width: parent.width; height: 20; color: 'red' }\n"
                   "  Rectangle { objectName: 'b'; width: parent.width; height: 20; color: 'blue' } }\n"
                   " HomeAgeBar { objectName: 'bar'; width: 320; bands: threeBands }\n"
                   " HomeAgeBar { objectName: 'zero'; width: 320; bands: zeroBand }\n"
                   " HomeSidePill { objectName: 'side'; side: 'payable'; onSideTapped: s => { host.lastSide = s; host.taps++ } }\n"
                   " HomePeriodPill { label: 'This month'; tapAction: () => host.taps++ } }"),
            nullptr);
  EXPECT_DOUBLE_EQ(h.sceneRect(h.one("b")).top(), h.sceneRect(h.one("a")).bottom());

  const auto segments = h.visible("home-age-bar-segment", h.one("bar"));
  ASSERT_EQ(segments.size(), 3);
  // Three segments leave two gaps of 2, so 316 of the 320 is shared out. The zero bands weigh 1
  // each and the band holding the whole amount weighs 1000, which makes 1002: about 0.32 wide for
  // a zero band and 315.37 for the full one.
  const double free = 320 - 2 * 2;
  EXPECT_NEAR(segments[0]->width(), free * 1 / 1002, 1e-6);
  EXPECT_NEAR(segments[2]->width(), free * 1000 / 1002, 1e-6);
  EXPECT_EQ(segments[2]->property("color").value<QColor>(), QColor(0xEF, 0x44, 0x44));
  // A zero band gets a sliver beside a band with an amount, but when nothing has an amount no
  // segment is drawn and the empty bar stands in.
  EXPECT_TRUE(h.visible("home-age-bar-segment", h.one("zero")).isEmpty());
  EXPECT_NE(h.one("home-age-bar-empty", h.one("zero")), nullptr);

  // A tap on the side already shown still reports it; the owner ignores it.
  h.tap(h.one("home-side-payable"));
  EXPECT_EQ(h.harness.root()->property("lastSide").toString(), "payable");
  h.tap(h.one("home-side-receivable"));
  EXPECT_EQ(h.harness.root()->property("lastSide").toString(), "receivable");

  auto* period = h.one("home-top-sellers-period-button");
  ASSERT_NE(period, nullptr);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(period);
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), "Period: This month. Change");
  h.tap(period);
  // The two side taps and this one share the counter: payable makes 1, receivable 2, the period
  // pill 3. A tap that was lost or reported twice would show here.
  EXPECT_EQ(h.taps(), 3);
}

TEST_F(HomeMoneyViewTest, DrawnAtPhoneAndDesktopSizesInBothThemesAndTextScales) {
  // %1 stands in two places, the widths of both blocks, and a single arg() call fills them both.
  // The lone percent sign in "32% of sales" has no digit after it, so arg() leaves it alone.
  const QString body = QStringLiteral(
      "Flickable { objectName: 'page'; anchors.fill: parent; contentHeight: flow.height + 32\n"
      "Flow { id: flow; y: 16; width: parent.width; spacing: 16\n"
      "KpiSection { width: %1\n"
      " KeyMetricRow { title: 'Net sales'; value: '₹12.34 L'; subtitle: 'This month'; trendText: '+8.2%'; trendPositive: true;"
      "  divider: true; iconSvg: DashKit.icon('receipt', '#1A6FD8'); iconBackground: '#E8F1FC'; tapAction: () => {} }\n"
      " KeyMetricRow { title: 'Purchases'; value: '₹7.80 L'; trendText: '-3.1%'; divider: true;"
      "  iconSvg: DashKit.icon('pie', '#D97706'); iconBackground: '#FEF3C7'; tapAction: () => {} }\n"
      " KeyMetricRow { title: 'Cash in hand'; value: '₹1,23,45,678'; subtitle: 'As on today' } }\n"
      "Column { objectName: 'kit'; width: %1; spacing: 12\n"
      " HomeMoneyCard { x: 20; width: parent.width - 40; gap: 4\n"
      "  HomeMoneyCardTitle { title: 'Top sellers'; trailing: HomePeriodPill { label: 'This month' } }\n"
      "  HomeMoneyRow { title: 'Basmati rice 25 kg'; subtitle: '120 bags'; value: '₹1,23,45,678'; secondValue: '32% of sales';"
      "   leading: HomeMoneyChip { color: '#E8F1FC'; VText { text: '1'; font.bold: true; color: '#1A6FD8' } } }\n"
      "  HomeMoneyDivider { indent: 48 }\n"
      "  HomeMoneyRow { title: 'Sunflower oil 15 L tin, refined, double filtered'; value: '₹8,40,000';"
      "   leading: HomeMoneyChip { color: '#E8F1FC'; VText { text: '2'; font.bold: true; color: '#1A6FD8' } } }\n"
      "  HomeMoneyDivider { indent: 48 }\n"
      "  HomeMoneyRow { title: 'No value row reaches the chevron' } }\n"
      " HomeMoneyCard { x: 20; width: parent.width - 40; gap: 10\n"
      "  HomeMoneyCardTitle { title: 'Ageing · Money to collect'; trailing: HomeSidePill { side: 'receivable' } }\n"
      "  HomeAgeBar { bands: galleryBands }\n"
      "  HomeUspMessage { implicitHeight: 132; message: 'Could not load what customers owe.'; retryAction: () => {} } } } } }\n");
  for (const auto& [size, dark, scale, lookTag] : drawnLooks()) {
    // The look is set before the Host is made, so the page is built in its final theme and text
    // scale.
    applyAppLook(dark, scale);
    Host h;
    // Shares are plain amounts here, 660000 in all, not percentages. The zero third band puts a
    // sliver between two real segments into the picture.
    h.giveBands("galleryBands", {{420000, QColor(0x16, 0xA3, 0x4A)}, {150000, QColor(0xF5, 0x9E, 0x0B)},
                                 {0, QColor(0xF9, 0x73, 0x16)}, {90000, QColor(0xEF, 0x44, 0x44)}});
    // Under 600 wide the Flow has room for one block per line, so they stack. Two blocks of 400
    // with the spacing of 16 need 816 to stand side by side.
    const QString w = size.width() < 600 ? QStringLiteral("390") : QStringLiteral("400");
    ASSERT_NE(h.load(body.arg(w), size), nullptr);
    // Every part of the look goes into the name, so pictures do not overwrite one another: a dark
    // 390 by 844 look at scale 1 gives home_money_390x844_dark_1.0. The scale keeps one decimal,
    // so scales closer than that would share a name.
    const QString name = QStringLiteral("home_money_%1x%2_%3_%4")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(dark ? "dark" : "light")
                             .arg(scale, 0, 'f', 1);
    EXPECT_FALSE(h.harness.savePng(name).isEmpty());
    // Nothing is cut at the right edge.
    for (const char* part : {"kpi-section", "kit"})
      EXPECT_LE(h.sceneRect(qobject_cast<QQuickItem*>(h.harness.find(part))).right(), size.width() + 0.5) << part;
    // On a narrow page the kit lies below the key metrics and can fall outside the first picture,
    // so a second one is taken further down.
    if (size.width() < 600) {
      auto* page = h.harness.find(QStringLiteral("page"));
      auto* kit = qobject_cast<QQuickItem*>(h.harness.find(QStringLiteral("kit")));
      // kit->y() is counted from the Flow, which itself starts 16 down the page, so scrolling by
      // it leaves a margin of 16 above the kit.
      page->setProperty("contentY", kit->y());
      EXPECT_FALSE(h.harness.savePng(name + QStringLiteral("_p2")).isEmpty());
    }
  }
}

}  // namespace home_money_view_test
