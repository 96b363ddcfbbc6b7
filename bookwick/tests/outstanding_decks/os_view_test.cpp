// The outstanding deck's small views: band colours and shades per side, the age bars' fills and words, a
// band picked and picked again, the readout's wordings, and the bars and readout drawn.
#include "kits/report/onb_outstanding.h"
#include "onb_os_parties.h"

#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/deck_looks.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace os_view_test {

using namespace Qt::StringLiterals;

TEST(OsViewCases, BandColoursAndShadesPerSide) {
  // Receivable greens grow paler with age while payable reds grow stronger, and both sides end in
  // the same dark red. "Not due" shares the youngest band's colour, and "On Account", which has no
  // age, is the same grey on either side.
  const struct {
    const char* label;
    QRgb receivable, payable;
  } colours[] = {{"Not due", 0xFF16A34A, 0xFFFCA5A5}, {"0-30", 0xFF16A34A, 0xFFFCA5A5}, {"31-60", 0xFF4EC97B, 0xFFF67575},
                 {"61-90", 0xFF86EFAC, 0xFFEF4444}, {"90+", 0xFF991B1B, 0xFF991B1B},   {"91+", 0xFF991B1B, 0xFF991B1B},
                 {"On Account", 0xFF9AA3AF, 0xFF9AA3AF}};
  for (const auto& c : colours) {
    EXPECT_EQ(onbOsBandColour(QString::fromUtf8(c.label), OnbOsSide::receivable), c.receivable) << c.label;
    EXPECT_EQ(onbOsBandColour(QString::fromUtf8(c.label), OnbOsSide::payable), c.payable) << c.label;
  }
  // The open-ended band goes by either name, so both spellings must be known as the tail; a closed
  // range such as 61-90 is not.
  EXPECT_TRUE(onbOsIsTail(u"90+"_s) && onbOsIsTail(u"91+"_s));
  EXPECT_FALSE(onbOsIsTail(u"61-90"_s));
  // The home card's swatches: the income base and the pale expense shade for the youngest band; a label off
  // the ramp among three bands the pale income shade, or the expense base.
  EXPECT_EQ(onbAgeShade(u"0-30"_s, 3, OnbOsSide::receivable), 0xFF16A34Au);
  EXPECT_EQ(onbAgeShade(u"0-30"_s, 3, OnbOsSide::payable), 0xFFFCA5A5u);
  // Unlike the deck's band colours, these swatches have no grey for "On Account". A label off the
  // ramp takes its shade from the number of bands: the pale green among three, the base green when
  // it stands alone.
  EXPECT_EQ(onbAgeShade(u"On Account"_s, 3, OnbOsSide::receivable), 0xFF86EFACu);
  EXPECT_EQ(onbAgeShade(u"On Account"_s, 3, OnbOsSide::payable), 0xFFEF4444u);
  EXPECT_EQ(onbAgeShade(u"On Account"_s, 1, OnbOsSide::receivable), 0xFF16A34Au);
  // The oldest band keeps its dark red whatever the number of bands, here two.
  EXPECT_EQ(onbAgeShade(u"91+"_s, 2, OnbOsSide::payable), 0xFF991B1Bu);
}

TEST(OsViewCases, AgeBarsFillsWordsAndTaps) {
  // 500, 2000 and 0: a quarter, the whole and nothing; the empty row a dash, read out as empty.
  const std::vector<OnbAgeBucket> bands{{u"0-30"_s, 500, 2}, {u"31-60"_s, 2000, 1}, {u"91+"_s, 0, 0}};
  // The second argument is the index of the picked band, so row 1 alone comes back selected.
  const std::vector<OnbAgeBarRow> rows = onbAgeBarRows(bands, 1, OnbOsSide::receivable);
  ASSERT_EQ(rows.size(), 3u);
  // Fills are measured against the largest band, not the total: 500 / 2000 = 0.25, where a share
  // of the 2500 total would be 0.2.
  EXPECT_DOUBLE_EQ(rows[0].fill, 0.25);
  EXPECT_DOUBLE_EQ(rows[1].fill, 1.0);
  EXPECT_DOUBLE_EQ(rows[2].fill, 0.0);
  EXPECT_TRUE(rows[2].empty);
  EXPECT_EQ(rows[2].amountText, u"\u2014"_s);
  // An empty row says that there is nothing to see instead of offering to view customers, matching
  // a row that takes no tap.
  EXPECT_EQ(rows[2].spoken, u"91+, no outstanding balance"_s);
  EXPECT_EQ(rows[0].spoken, u"View customers in 0-30"_s);
  EXPECT_TRUE(rows[1].selected && !rows[0].selected);
  EXPECT_TRUE(rows[2].tail);
  // A 10 beside 1,00,000 still shows its sliver; 0.005 is empty, 0.006 is not.
  const auto sliver = onbAgeBarRows({{u"0-30"_s, 10, 1}, {u"31-60"_s, 100000, 4}, {u"61-90"_s, 0.005, 1}, {u"91+"_s, 0.006, 1}},
                                    std::nullopt, OnbOsSide::payable);
  // 10 / 100000 is 0.0001, far too thin to see, so the fill is raised to a floor of 0.02. Empty
  // bands do not get the floor; they stay at 0.
  EXPECT_DOUBLE_EQ(sliver[0].fill, 0.02);
  // The amount decides, not the count: this band has one bill and is still empty.
  EXPECT_TRUE(sliver[2].empty);
  EXPECT_FALSE(sliver[3].empty);
  // With no amount above zero there is nothing to divide by, so the row is treated as empty.
  EXPECT_TRUE(onbAgeBarRows({{u"0-30"_s, -5, 1}}, std::nullopt, OnbOsSide::receivable)[0].empty) << "no scale above 0";
  // Tapping the selected band clears the pick.
  EXPECT_EQ(onbAgeTapped(1, std::nullopt), 1);
  // The tapped band comes first and the current pick second; tapping a different band moves the
  // pick straight over.
  EXPECT_EQ(onbAgeTapped(1, 2), 1);
  EXPECT_EQ(onbAgeTapped(1, 1), std::nullopt);
}

TEST(OsViewCases, ReadoutWordings) {
  // The bands are out of age order so that wording tied to position shows up. "On Account" appears
  // twice, with counts 1 and 2, to check singular and plural.
  const std::vector<OnbAgeBucket> bands{{u"Not due"_s, 100, 3}, {u"31-60"_s, 1200.5, 1}, {u"0-30"_s, 50, 2}, {u"On Account"_s, 80, 1},
                                        {u"On Account"_s, 80, 2}};
  EXPECT_TRUE(onbAgeReadout(bands, std::nullopt, OnbAgeClock::pastDue).hint);
  // Index 9 of five bands falls back to the hint rather than reading past the end, as can happen
  // when a pick outlives the bands it was made on.
  EXPECT_TRUE(onbAgeReadout(bands, 9, OnbAgeClock::pastDue).hint) << "outside the bands";
  const OnbAgeReadoutText overdue = onbAgeReadout(bands, 1, OnbAgeClock::pastDue);
  EXPECT_FALSE(overdue.hint);
  EXPECT_EQ(overdue.label, u"31-60 days overdue"_s);
  EXPECT_EQ(overdue.count, u"1 bill"_s);
  // The clock chooses the suffix: "days old" since the bill date, "days overdue" past the due
  // date.
  EXPECT_EQ(onbAgeReadout(bands, 2, OnbAgeClock::sinceBill).label, u"0-30 days old"_s);
  EXPECT_EQ(onbAgeReadout(bands, 2, OnbAgeClock::sinceBill).count, u"2 bills"_s);
  EXPECT_EQ(onbAgeReadout(bands, 0, OnbAgeClock::pastDue).label, u"Not due"_s);
  const OnbAgeReadoutText account = onbAgeReadout(bands, 3, OnbAgeClock::pastDue);
  EXPECT_EQ(account.label, u"On Account"_s);
  // On-account money belongs to no bill, so its count is worded in customers.
  EXPECT_EQ(account.count, u"1 customer"_s);
  EXPECT_EQ(onbAgeReadout(bands, 4, OnbAgeClock::pastDue).count, u"2 customers"_s);
  // Under the due-date clock the first band stands as it is, even when numbered.
  EXPECT_EQ(onbAgeReadout({{u"0-30"_s, 5, 1}}, 0, OnbAgeClock::pastDue).label, u"0-30"_s);
  // The exception for the first band belongs to the due-date clock only; since the bill date, the
  // same band gets its suffix.
  EXPECT_EQ(onbAgeReadout({{u"0-30"_s, 5, 1}}, 0, OnbAgeClock::sinceBill).label, u"0-30 days old"_s);
}

// The bars and the readout side by side in a card, as the deck holds them.
const QByteArray kCard = R"(
import QtQuick
import Velmora
import Velmora.Report
Rectangle {
    id: page
    color: AppColors.page
    property int picked: -1
    property QtObject parties
    property var bands: [{"label": "Not due", "amount": 52000, "count": 4}, {"label": "0-30", "amount": 10, "count": 1},
                         {"label": "31-60", "amount": 100000, "count": 6}, {"label": "91+", "amount": 24500, "count": 2},
                         {"label": "On Account", "amount": 0, "count": 0}]
    Column {
        x: 16; y: 16
        width: page.width - 32
        spacing: 12
        OnbOsTile {
            OnbOsKicker { heading: "Age of what customers owe" }
            OnbOsSwitch {
                objectName: "clockSwitch"
                options: ["due", "bill"]
                labelOf: function (o) { return o === "due" ? "Past due date" : "Since bill date" }
                selected: "due"
            }
            OnbAgeBars { objectName: "bars"; bands: page.bands; selected: page.picked; onSelectionChanged: (i) => page.picked = i }
            OnbAgeReadout { objectName: "readout"; bands: page.bands; selected: page.picked }
            OnbOsLink { text: "Open debtors ageing" }
        }
        OnbOsPartiesCard { parties: page.parties }
        OnbCreditSide { parties: page.parties }
        OnbOsSwitch { objectName: "lonely"; options: ["only"]; selected: "only" }
    }
}
)";

// Drives the real QML items with mouse clicks. The helpers find items by object name, so renaming
// one in the QML breaks these tests.
class OsViewsDrawn : public ::testing::Test {
 protected:
  // Brightness and font scale are shared by the whole process, and the test ends on dark at 1.3.
  // Restoring them in the destructor also covers a test that an ASSERT ended early.
  ~OsViewsDrawn() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  static QQuickItem* item(QmlHarness& h, const QString& name) { return deck_looks::itemNamed(h.root(), name); }
  // The click goes to the item's centre, mapped to the scene because the mouse event is sent to
  // the window. An ASSERT here returns from this helper only; the calling test goes on.
  static void tap(QmlHarness& h, QQuickItem* i) {
    ASSERT_NE(i, nullptr);
    const QPointF c = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, c.toPoint());
    h.settle(50);
  }
};

TEST_F(OsViewsDrawn, ABandPickedReadsOutThenClearsAndTheViewsAreDrawn) {
  // The directory is deleted with this object, so it must stay in scope while the QML file is in
  // use.
  QTemporaryDir dir;
  QFile file(dir.filePath(u"OsViewsCard.qml"_s));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kCard);
  // Closing writes out the buffered text, without which the loader could read an incomplete file.
  file.close();
  OnbOutstandingSnapshot snapshot;
  snapshot.total = 250000;
  snapshot.creditTotal = 4200;
  for (int i = 0; i < 8; ++i)
    snapshot.parties.push_back({i == 0 ? u"SHARMA TRADERS"_s : u"Customer %1"_s.arg(i), u"L%1"_s.arg(i), u"2024110%1"_s.arg(i), 60000.0 - 5000 * i});
  // Of these five, four reach the 100 from which an advance is listed. Three are shown, which
  // leaves the "and 1 other" checked further down; the zero is not counted.
  snapshot.creditParties = {{u"Rao Brothers"_s, u"C1"_s, {}, 2500}, {u"Iyer Stores"_s, u"C2"_s, {}, 1200},
                            {u"Khan Traders"_s, u"C3"_s, {}, 400}, {u"Das & Sons"_s, u"C4"_s, {}, 100}, {u"Small"_s, u"C5"_s, {}, 0}};
  // Declared before the harness and so destroyed after it: the scene holds only a plain pointer to
  // this object.
  OnbOsParties parties;
  parties.show(snapshot, OnbOsSide::receivable, true);
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(QUrl::fromLocalFile(file.fileName()), {{u"parties"_s, QVariant::fromValue(static_cast<QObject*>(&parties))}},
                   QSize(390, 844)),
            nullptr);
  h.settleStill();  // the fills grow in
  QQuickItem* hint = item(h, u"onb-os-readout-hint"_s);
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  // The sliver of the band of 10, the whole of the largest.
  std::vector<double> fills;
  for (int i = 0; i < 5; ++i) {
    QQuickItem* row = item(h, u"onb-os-age-row-"_s + QString::number(i));
    ASSERT_NE(row, nullptr) << i;
    // The track is looked for among the row's direct children, and its first child is taken as the
    // fill. The ratio of their widths is what is really drawn, whatever the window's size.
    for (QQuickItem* c : row->childItems())
      if (c->objectName() == u"onb-os-age-track"_s) {
        fills.push_back(c->childItems().at(0)->width() / c->width());
      }
  }
  // Stops here if a track was not found, as the checks below index up to 4.
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_NEAR(fills[1], 0.02, 1e-6);
  EXPECT_NEAR(fills[2], 1.0, 1e-6);
  EXPECT_NEAR(fills[4], 0.0, 1e-6);
  // A pick reads the band out; the empty band takes no tap; a second tap clears it.
  tap(h, item(h, u"onb-os-age-row-2"_s));
  // The click travels from the bars' signal to page.picked, and the bindings carry it back to both
  // the bars and the readout.
  EXPECT_EQ(h.root()->property("picked").toInt(), 2);
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(item(h, u"onb-os-readout-label"_s)->property("text").toString(), u"31-60 days overdue"_s);
  EXPECT_EQ(item(h, u"onb-os-readout-count"_s)->property("text").toString(), u"6 bills"_s);
  tap(h, item(h, u"onb-os-age-row-4"_s));
  EXPECT_EQ(h.root()->property("picked").toInt(), 2) << "an empty band does not react";
  tap(h, item(h, u"onb-os-age-row-2"_s));
  // In the QML, -1 stands for no pick, where the C++ functions use an empty optional.
  EXPECT_EQ(h.root()->property("picked").toInt(), -1);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_FALSE(item(h, u"lonely"_s)->isVisible()) << "a switch of one option shows nothing";
  EXPECT_TRUE(item(h, u"clockSwitch"_s)->isVisible());

  // The parties card: "Show top 8" lists them all; a row opens its party.
  ASSERT_NE(item(h, u"onb-os-parties-more"_s), nullptr);
  // The first step would go to ten, but only eight customers exist, so the label names eight.
  EXPECT_EQ(item(h, u"onb-os-parties-more"_s)->property("text").toString(), u"Show top 8"_s);
  QString opened;
  QObject::connect(&parties, &OnbOsParties::partyOpened, [&](const QString& guid, const QString&) { opened = guid; });
  // Each row's rank, the first's badge in the side's colour.
  for (const auto& [key, rank] : std::vector<std::pair<QString, QString>>{{u"onb-os-party-L0"_s, u"1"_s}, {u"onb-os-party-L1"_s, u"2"_s}}) {
    QQuickItem* row = item(h, key);
    ASSERT_NE(row, nullptr) << key.toStdString();
    // Walks the whole subtree with its own stack, because the rank figure may sit at any depth
    // inside the row.
    std::vector<QQuickItem*> todo{row};
    QString figure;
    while (!todo.empty()) {
      QQuickItem* i = todo.back();
      todo.pop_back();
      if (i->objectName() == u"onb-os-rank-figure"_s) figure = i->property("text").toString();
      for (QQuickItem* c : i->childItems()) todo.push_back(c);
    }
    EXPECT_EQ(figure, rank) << key.toStdString();
  }
  // The row opens its party because show() was given true for the host's action and this customer
  // has a ledger GUID.
  tap(h, item(h, u"onb-os-party-L1"_s));
  EXPECT_EQ(opened, u"L1"_s);
  tap(h, item(h, u"onb-os-parties-more"_s));
  EXPECT_EQ(parties.rowList().size(), 8u);
  EXPECT_EQ(item(h, u"onb-os-advances-others"_s)->property("text").toString(), u"and 1 other"_s);

  // Leaves a band picked so that the pictures show the readout filled in and not just its hint.
  tap(h, item(h, u"onb-os-age-row-3"_s));
  // Two brightnesses, two font scales and two sizes make eight pictures.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        h.window()->resize(size);
        // The root item is resized as well as the window, because the card's column takes its
        // width from the page.
        qobject_cast<QQuickItem*>(h.root())->setSize(size);
        h.settleStill();
        // Size, brightness and scale all go into the name, so no picture overwrites another.
        h.savePng(QStringLiteral("outstanding_views_%1_%2_%3").arg(size.width() < 600 ? u"phone"_s : u"desktop"_s,
                                                                       dark ? u"dark"_s : u"light"_s, QString::number(scale)));
      }
  // Checked last, so that warnings raised by the taps and by every change of look count as well.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

}  // namespace os_view_test
