// The hub's panels, month grid, ITC window, tiles and band as drawn: their texts found by name, the
// pointer and taps going back to their owners, nothing cut or overlapping at text scale 1.0 and 1.3 in
// both brightnesses; each look saved for a person to look at.
#include "gst_hub_panels.h"
#include "gst_hub_tiles.h"
#include "gst_itc_window.h"
#include "gst_month_grid.h"

#include "core/clock.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gst_hub_parts_view_test {

using namespace Qt::StringLiterals;
using namespace gst_screens;
using gst_engine::GstItcYear;
using gst_engine::GstMonthStat;

QDateTime localAt(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime).toUTC(); }

struct Look {
  bool dark;
  double scale;
  QString suffix() const {
    return (dark ? u"dark"_s : u"light"_s) + (scale > 1 ? u"_x1.3"_s : u""_s);
  }
};
const Look kAllLooks[] = {{false, 1.0}, {true, 1.0}, {false, 1.3}, {true, 1.3}};

// The first item named `name` under `scope` in the drawn tree (Repeater rows included), breadth first.
QQuickItem* under(QQuickItem* scope, const QString& name) {
  if (!scope) return nullptr;
  QList<QQuickItem*> queue{scope};
  while (!queue.isEmpty()) {
    QQuickItem* i = queue.takeFirst();
    if (i->objectName() == name) return i;
    queue.append(i->childItems());
  }
  return nullptr;
}

class ViewHost {
 public:
  // `data` holds the root's data1, data2, data3 and grid, given as the view is made (as the hub gives its
  // parts theirs), so nothing animates from an empty look.
  QObject* load(const QString& body, QSize size, const QVariantMap& data = {}) {
    QFile f(dir_.filePath(u"Host%1.qml"_s.arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.Gst\n"
             "Rectangle { color: AppColors.background\n  property var data1: ({})\n  property var data2: ({})\n"
             "  property var data3: ({})\n  property var grid: null\n  property var tapped: []\n" +
             body + "\n}\n")
                .toUtf8());
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), data, size);
    harness.settle(80);
    return root;
  }
  QQuickItem* item(const QString& name) const {
    return harness.window() ? under(harness.window()->contentItem(), name) : nullptr;
  }
  QString text(const QString& name) const {
    QObject* o = item(name);
    return o ? o->property("text").toString() : u"<missing %1>"_s.arg(name);
  }
  bool shown(const QString& name) const {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

// `inner` lies within `outer` on screen: nothing runs out of its box.
void expectInside(QQuickItem* outer, QQuickItem* inner, const char* what) {
  ASSERT_TRUE(outer && inner) << what;
  const QRectF o = sceneRect(outer), i = sceneRect(inner);
  EXPECT_LE(o.left() - 0.5, i.left()) << what;
  EXPECT_GE(o.right() + 0.5, i.right()) << what;
  EXPECT_LE(o.top() - 0.5, i.top()) << what;
  EXPECT_GE(o.bottom() + 0.5, i.bottom()) << what;
}

GstMonthStat month(const char* fy, int m, int y, double tax, int docs, double atRisk, int blocked, int notFiled) {
  return GstMonthStat(Json{{"period", QStringLiteral("%1-%2").arg(y).arg(m, 2, 10, QLatin1Char('0')).toStdString()},
                           {"financialYear", fy}, {"month", m}, {"year", y}, {"documents", docs}, {"totalTax", tax},
                           {"taxAtRisk", atRisk}, {"itcBlocked", blocked}, {"gstr3bNotFiled", notFiled}});
}

// Two years of months seen on 10 June 2025: 2024-25 whole, 2025-26 to May (still filling).
std::vector<GstMonthStat> twoYears() {
  std::vector<GstMonthStat> out;
  const int months[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3};
  for (int i = 0; i < 12; ++i) {
    const int m = months[i];
    const double tax = 40000 + 9000 * ((i * 7) % 12);
    out.push_back(month("2024-25", m, m <= 3 ? 2025 : 2024, tax, 20 + i, i % 4 == 1 ? tax * 0.2 : 0, i == 5 ? 2 : 0,
                        i % 4 == 1 ? 3 : 0));
  }
  out.push_back(month("2025-26", 4, 2025, 61000, 31, 0, 0, 0));
  out.push_back(month("2025-26", 5, 2025, 23000, 12, 9000, 1, 4));
  return out;
}

gst_engine::GstSupplierRanking threeSuppliers() {
  return gst_engine::GstSupplierRanking::fromJson(Json{
      {"suppliers",
       Json::array({Json{{"supplierGstin", "29AAAAA0000A1Z5"}, {"supplierName", "Sri Lakshmi Venkateswara Agro Industries Private Limited"},
                         {"taxAtRisk", 48200}, {"totalTax", 120000}, {"gstr3bNotFiled", 3}, {"itcBlocked", 1}},
                    Json{{"supplierGstin", "27BBBBB1111B1Z5"}, {"supplierName", "Mehta Packaging"}, {"taxAtRisk", 12900},
                         {"totalTax", 64000}, {"gstr3bNotFiled", 2}},
                    Json{{"supplierGstin", "24CCCCC2222C1Z5"}, {"taxAtRisk", 3100}, {"totalTax", 3100}}})},
      {"totalSuppliers", 41},
      {"riskySuppliers", 3},
      {"totalTaxAtRisk", 64200},
      {"suppliersNotYetDue", 2},
      {"totalTaxNotYetDue", 7400}});
}

std::vector<GstItcYear> itcYears() {
  return {GstItcYear(Json{{"financialYear", "2024-25"}, {"available", 1480000}, {"claimed", 1312000}, {"difference", 168000},
                          {"comparable", true}, {"atRisk", 64200}, {"atRiskNotYetDue", 7400}, {"claimedOutside2B", 21500},
                          {"claimedOutside2BByType", {{"IMPS", 18000}, {"ISRC", 3500}}}}),
          GstItcYear(Json{{"financialYear", "2023-24"}, {"available", 1210000}, {"claimed", 1205000}, {"reversed", 4210.5},
                          {"difference", 5000}, {"comparable", true}, {"cancelledTax", 18400}, {"cancelledDocs", 2}}),
          GstItcYear(Json{{"financialYear", "2022-23"}, {"available", 990000}, {"claimed", 990000}, {"difference", 0},
                          {"comparable", true}}),
          GstItcYear(Json{{"financialYear", "2020-21"}, {"comparable", false}, {"notComparableReason", "partial2b"},
                          {"availableMonths", 8}, {"claimedMonths", 12}, {"cancelledTax", 2600}, {"cancelledDocs", 1}})};
}

class HubPartsView : public ::testing::Test {
 protected:
  FakeClock clock{localAt(2025, 6, 10, 12)};
  ScopedClock scoped{clock};
};

TEST_F(HubPartsView, PanelsReadAndASupplierRowOpens) {
  const auto years = gst_engine::GstYears::fromJson(Json{{"downloaded", {{"2024-25", 48}, {"2025-26", 8}}}});
  const auto noFiles = gst_engine::GstYears::fromJson(Json{{"downloaded", {{"2024-25", 0}}}});
  const std::vector<GstMonthStat> stats = twoYears();
  // A settled latest month for the change figure: drop the provisional May.
  std::vector<GstMonthStat> settled(stats.begin(), stats.end() - 1);
  for (const Look& look : kAllLooks) {
    LookScope scope(look.dark, look.scale);
    for (int width : {500, 700}) {
      // Drawn while the tapped row's press colour fades, so on the wall clock the picture has always had.
      ViewHost host;
      QObject* root = host.load(
          u"GstStatusColumn { objectName: \"col1\"; x: 24; y: 24; width: %1; column: parent.data1\n"
          u"  openSupplier: function(i) { parent.tapped = parent.tapped.concat([i]) } }\n"
          u"GstStatusColumn { objectName: \"col2\"; x: 24 + %1 + 24; y: 24; width: 320; column: parent.data2 }\n"
          u"GstStatusColumn { objectName: \"col3\"; x: 24 + %1 + 24; y: 260; width: 320; column: parent.data3 }"_s.arg(width),
          QSize(width + 400, 720),
          {{u"data1"_s, QVariant::fromValue(gstStatusColumnLook(gstStatusColumn(years, settled, true, threeSuppliers()), look.dark))},
           {u"data2"_s, QVariant::fromValue(gstStatusColumnLook(gstStatusColumn(noFiles, stats, true, std::nullopt), look.dark))},
           {u"data3"_s, QVariant::fromValue(gstStatusColumnLook(
                            gstStatusColumn(years, {}, false, gst_engine::GstSupplierRanking{}), look.dark))}});
      ASSERT_TRUE(root);
      QQuickItem* col1 = host.item(u"col1"_s);
      QQuickItem* col2 = host.item(u"col2"_s);
      QQuickItem* col3 = host.item(u"col3"_s);
      ASSERT_TRUE(col1 && col2 && col3);
      EXPECT_EQ(host.text(u"gstCreditLatest"_s), u"Apr 2025"_s);
      EXPECT_EQ(host.text(u"gstCreditChange"_s), u"-28%"_s);
      EXPECT_EQ(host.text(u"gstCreditVersus"_s), u"vs Mar"_s);
      EXPECT_EQ(host.text(u"gstCreditFooterText"_s), u"Nothing flagged in Apr 2025."_s);
      EXPECT_EQ(host.text(u"gstSuppliersCounts"_s), u"3 of 41"_s);
      EXPECT_FALSE(under(col1, u"gstNoDataCard"_s)->isVisible());
      EXPECT_TRUE(under(col2, u"gstNoDataCard"_s)->isVisible());
      EXPECT_FALSE(under(col2, u"gstCreditPanel"_s)->isVisible());
      EXPECT_TRUE(under(col3, u"gstCreditReading"_s)->isVisible());
      EXPECT_TRUE(under(col3, u"gstNoSupplierAtRisk"_s)->isVisible());
      // The figure line and the risk boxes stay inside the card.
      for (const char* name : {"gstCreditTax", "gstCreditVersus", "gstRiskNotFiled", "gstCreditFooterText"}) {
        expectInside(under(col1, u"gstCreditPanel"_s), under(col1, QString::fromLatin1(name)), name);
      }
      expectInside(under(col1, u"gstSuppliersPanel"_s), under(col1, u"gstSupplierRow2"_s), "last supplier row");
      tapItem(under(col1, u"gstSupplierRow1"_s));
      host.harness.settle(30);
      EXPECT_EQ(root->property("tapped").toList(), QVariantList{1});
      host.harness.savePng(u"gst_hub_panels_%1_%2"_s.arg(look.suffix()).arg(width));
    }
  }
}

TEST_F(HubPartsView, MonthGridLegendHoverAndSelected) {
  for (const Look& look : kAllLooks) {
    LookScope scope(look.dark, look.scale);
    GstMonthGridState grid;
    QQmlEngine::setObjectOwnership(&grid, QQmlEngine::CppOwnership);
    QStringList opened;
    grid.setOnOpenMonth([&](const GstMonthStat& m) { opened << m.label(); });
    grid.setStats(twoYears());
    ViewHost host;
    host.harness.stepAnimations();
    QObject* root = host.load(u"GstMonthGrid { x: 24; y: 24; grid: parent.grid }"_s, QSize(520, 260),
                              {{u"grid"_s, QVariant::fromValue(static_cast<QObject*>(&grid))}});
    ASSERT_TRUE(root);
    EXPECT_EQ(host.text(u"gstMonthGridPeriods"_s), u"14 periods"_s);
    EXPECT_TRUE(host.shown(u"gstMonthGridLegend"_s));
    EXPECT_FALSE(host.shown(u"gstMonthGridReadout"_s));
    // July 2025 onwards is future: nothing drawn.
    QQuickItem* july = host.item(u"gstMonthCell_2025-26_3"_s);
    ASSERT_TRUE(july);
    EXPECT_FALSE(july->findChild<QQuickItem*>(u"box"_s)->isVisible());
    host.harness.savePng(u"gst_month_grid_legend_%1"_s.arg(look.suffix()));

    // The pointer over September 2024 shows its readout.
    QQuickItem* sept = host.item(u"gstMonthCell_2024-25_5"_s);
    ASSERT_TRUE(sept);
    QTest::mouseMove(host.harness.window(), sept->mapToScene(QPointF(15, 13)).toPoint());
    host.harness.settle(60);
    EXPECT_EQ(host.text(u"gstMonthGridReadoutLabel"_s), u"Sep 2024"_s);
    EXPECT_TRUE(host.shown(u"gstMonthGridReadout"_s));
    expectInside(host.item(u"gstMonthGridReadoutLine"_s), host.item(u"gstMonthGridReadoutLabel"_s), "readout");
    host.harness.savePng(u"gst_month_grid_hover_%1"_s.arg(look.suffix()));

    // A tap on May 2025 selects it and opens it; with the pointer gone the readout stays on it.
    tapItem(host.item(u"gstMonthCell_2025-26_1"_s));
    QTest::mouseMove(host.harness.window(), QPoint(5, 250));
    host.harness.settle(60);
    EXPECT_EQ(opened, QStringList{u"May 2025"_s});
    EXPECT_EQ(host.text(u"gstMonthGridReadoutLabel"_s), u"May 2025"_s);
    EXPECT_TRUE(host.shown(u"gstMonthGridStillFilling"_s));
    // The cells are made again for the selection.
    QQuickItem* may = host.item(u"gstMonthCell_2025-26_1"_s);
    ASSERT_TRUE(may);
    EXPECT_EQ(may->findChild<QQuickItem*>(u"box"_s)->property("border").value<QObject*>()->property("width").toDouble(), 1.6);
    host.harness.savePng(u"gst_month_grid_selected_%1"_s.arg(look.suffix()));
  }
}

TEST_F(HubPartsView, ItcWindowFullAndCannotCompare) {
  for (const Look& look : kAllLooks) {
    LookScope scope(look.dark, look.scale);
    for (int width : {820, 560}) {
      ViewHost host;
      host.harness.stepAnimations();
      QObject* root = host.load(
          u"GstItcWindow { x: 24; y: 24; width: %1; itc: parent.data1\n"
          u"  openYear: function(fy) { parent.tapped = parent.tapped.concat([fy]) } }"_s.arg(width),
          QSize(width + 48, 760), {{u"data1"_s, QVariant::fromValue(GstItcWindow::look(GstItcWindow::view(itcYears(), true), look.dark))}});
      ASSERT_TRUE(root);
      EXPECT_TRUE(host.shown(u"gstItcRow2"_s));
      EXPECT_FALSE(host.shown(u"gstItcRow3"_s));
      EXPECT_TRUE(host.text(u"gstItcDeniedText"_s).contains(u"FY 2020-21 ₹ 2.6 K on 1 bill"_s));
      EXPECT_TRUE(host.text(u"gstItcCannotCompareText"_s).startsWith(u"GSTR-2B covers only 8 of the 12 months"_s));
      expectInside(host.item(u"gstItcWindow"_s), host.item(u"gstItcFootnote"_s), "footnote");
      expectInside(host.item(u"gstItcRow0"_s), host.item(u"gstItcReview0"_s), "review button");
      tapItem(host.item(u"gstItcReview1"_s));
      host.harness.settle(30);
      EXPECT_EQ(root->property("tapped").toList(), QVariantList{u"2023-24"_s});
      host.harness.savePng(u"gst_itc_window_full_%1_%2"_s.arg(look.suffix()).arg(width));
    }
    // No review action: every Review disabled, a tap does nothing. Only non-comparable years: the card.
    ViewHost host;
    host.harness.stepAnimations();
    const std::vector<GstItcYear> all = itcYears();
    std::vector<GstItcYear> notComparable(all.begin() + 3, all.end());
    notComparable.push_back(GstItcYear(Json{{"financialYear", "2019-20"}, {"comparable", false},
                                            {"notComparableReason", "no3b"}}));
    QObject* root = host.load(u"Column { x: 24; y: 24; width: 600; spacing: 24\n"
                              u"  GstItcWindow { width: 600; itc: parent.parent.data1 }\n"
                              u"  GstItcWindow { width: 600; itc: parent.parent.data2 } }"_s,
                              QSize(648, 1200),
                              {{u"data1"_s, QVariant::fromValue(GstItcWindow::look(GstItcWindow::view(itcYears(), false), look.dark))},
                               {u"data2"_s, QVariant::fromValue(GstItcWindow::look(GstItcWindow::view(notComparable, false), look.dark))}});
    ASSERT_TRUE(root);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(host.item(u"gstItcReview%1"_s.arg(i))->property("active").toBool()) << i;
    host.harness.savePng(u"gst_itc_window_review_off_and_cannot_compare_%1"_s.arg(look.suffix()));
  }
}

TEST_F(HubPartsView, TilesOpenAndClosedWithTheBand) {
  QStringList eight;
  for (int i = 1; i <= 8; ++i) eight << u"2024-25/%1/GSTR2B_29ABCDE1234F1Z5.json"_s.arg(i + 3, 2, 10, QLatin1Char('0'));
  for (const Look& look : kAllLooks) {
    LookScope scope(look.dark, look.scale);
    for (int width : {640, 520}) {
      // Drawn while the taps' press colours fade, so on the wall clock the picture has always had.
      ViewHost host;
      QObject* root = host.load(
          u"Column { x: 24; y: 24; width: %1; spacing: 18\n"
          u"  GstIncompletePortalBand { width: parent.width; texts: parent.parent.data1 }\n"
          u"  GstHubTiles { objectName: \"closedTiles\"; width: parent.width; tile: parent.parent.data2\n"
          u"    openBooksMatch: function() { parent.parent.tapped = parent.parent.tapped.concat([\"books\"]) }\n"
          u"    openRegister: function() { parent.parent.tapped = parent.parent.tapped.concat([\"register\"]) }\n"
          u"    openReconciliation: function() { parent.parent.tapped = parent.parent.tapped.concat([\"recon\"]) } }\n"
          u"  GstHubTiles { width: parent.width; tile: parent.parent.data3 } }"_s.arg(width),
          QSize(width + 48, 900),
          {{u"data1"_s, QVariant::fromValue(gstIncompleteBandTexts(gstIncompleteBand(8, eight)))},
           {u"data2"_s, QVariant::fromValue(gstFeatureTileLook(gstFeatureTile(8), look.dark))},
           {u"data3"_s, QVariant::fromValue(gstFeatureTileLook(gstFeatureTile(0), look.dark))}});
      ASSERT_TRUE(root);
      EXPECT_EQ(host.text(u"gstBandTitle"_s), u"8 portal files on this computer could not be read"_s);
      EXPECT_EQ(host.text(u"gstBandMore"_s), u"and 2 more"_s);
      EXPECT_EQ(host.harness.find(u"gstBandNames"_s)->property("count").toInt(), 6);
      expectInside(host.item(u"gstIncompletePortalBand"_s), host.item(u"gstBandMore"_s), "band's last line");
      QQuickItem* closed = host.item(u"closedTiles"_s);
      auto* closedTile = under(closed, u"gstBooksMatchTile"_s);
      expectInside(closedTile, under(closed, u"gstBooksMatchSubtitle"_s), "closed subtitle");
      tapItem(closedTile);
      tapItem(under(closed, u"gstRegisterTile"_s));
      tapItem(under(closed, u"gstReconciliationTile"_s));
      host.harness.settle(30);
      EXPECT_EQ(root->property("tapped").toList(), (QVariantList{u"books"_s, u"register"_s, u"recon"_s}));
      host.harness.savePng(u"gst_hub_tiles_band_%1_%2"_s.arg(look.suffix()).arg(width));
    }
  }
}

}  // namespace gst_hub_parts_view_test
