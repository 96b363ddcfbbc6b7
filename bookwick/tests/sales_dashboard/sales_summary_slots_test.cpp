// The summary card's replacement parts, as another dashboard puts in its own figure, chart and break-up: what
// the caller gives stands in place of the card's own, in both designs, and the rest of the card stays.
#include "tests/support/qml_snippet_host.h"

#include <gtest/gtest.h>

namespace sales_summary_slots_test {

// A source with the card's figures worded, two months and a break-up line, counting the taps it is handed.
const char* const kSource = R"(
    Item {
        id: source
        visible: false
        property int toggles: 0
        property var opened: []
        property bool hasSummary: true
        property bool pencil: false
        property string companyName: "Sahyadri Traders"
        property string netCompact: "₹1.20 L"
        property string netExactLine: "₹1,20,000.00 · Sales vouchers"
        property bool netOpens: true
        property var comparisonLines: ["+12.0% · Last year"]
        property var summaryCaveats: []
        property var summaryInformation: ["Net of credit notes."]
        property var monthLines: []
        property string monthPill: ""
        property bool breakupOpen: false
        property ListModel months: ListModel {
            ListElement { key: "2025-04"; label: "Apr"; fraction: 0.5; partial: false; canOpen: true }
            ListElement { key: "2025-05"; label: "May"; fraction: 1; partial: false; canOpen: true }
        }
        property ListModel plainBreakup: ListModel {
            ListElement { key: "gross_sales"; label: "Sales before credit notes"; amount: "₹1.30 L"; tooltip: "₹1,30,000.00"; canOpen: true }
        }
        property ListModel breakup: ListModel {
            ListElement { key: "gross_sales"; sign: ""; label: "Sales before credit notes"; amount: "₹1.30 L"; exact: "₹1,30,000.00"; tone: 0; canOpen: true }
        }
        property ListModel tiles: ListModel {
            ListElement { key: "bills"; caption: "Vouchers"; value: "12"; foot: "in the period"; canOpen: true }
        }
        function openFigure(key) { opened = opened.concat([key]) }
        function openMonth(i) {}
        function selectMonth(i) {}
        function toggleBreakup() { toggles += 1; breakupOpen = !breakupOpen }
        function amountLineStacked(w, s) { return false }
    }
)";

// GoogleTest builds a new fixture, and so a new host, for each test. Within one test the
// successive loads share that host.
class SalesSummarySlots : public ::testing::Test {
 protected:
  // The window is 390 wide and load() places a card 358 wide at x 16, which leaves 390 - 16 - 358
  // = 16 on the right as well.
  QmlSnippetHost host{{QStringLiteral("Velmora.Report"), QStringLiteral("Velmora.Final.Shared")}, QStringLiteral("AppColors.page"),
                      QSize(390, 1200)};
  // Only the card's pencil property follows the argument; the source's own pencil property stays
  // false in both designs. A null result means the snippet gave no object, so the tests assert on
  // it before looking anything up.
  QObject* load(bool pencil, bool replaced) {
    // Each replacement has an own- object name, so a lookup can tell it from the card's part.
    // Without replacements the string is empty and the second marker simply vanishes from the
    // snippet.
    const QString parts = replaced ? QStringLiteral(R"(
            heroLabel: Component { VText { objectName: "own-title"; text: "Purchase Summary" } }
            heroValue: Component { VText { objectName: "own-hero"; text: "₹5.00 L" } }
            chart: Component { Rectangle { objectName: "own-chart"; height: 40; color: "grey" } }
            breakup: Component { VText { objectName: "own-breakup"; text: "Purchases by ledger" } }
            extra: Component { VText { objectName: "own-extra"; text: "Against last year" } }
            information: Component { VText { objectName: "own-information"; text: "i" } }
            breakupAlwaysOpen: true
            breakupTitle: "Purchase breakup"
            breakupKey: "purchase-breakup-title"
    )")
                                   : QString();
    // The call to arg binds tighter than the plus, so only the card's text is searched for markers
    // and the percent sign in the source's comparison line is left alone. fromUtf8 keeps the rupee
    // signs intact.
    return host.load(QString::fromUtf8(kSource) + QStringLiteral(R"(
        FinalSalesSummary {
            objectName: "card"
            width: 358
            x: 16
            source: source
            pencil: %1
            companyName: source.companyName
            %2
        }
    )").arg(pencil ? QStringLiteral("true") : QStringLiteral("false"), parts));
  }
  bool shown(const char* name) const { return host.firstVisible(QString::fromLatin1(name)) != nullptr; }
};

TEST_F(SalesSummarySlots, TheCardsOwnPartsWithoutReplacements) {
  for (const bool pencil : {false, true}) {
    SCOPED_TRACE(pencil ? "pencil" : "plain");
    ASSERT_TRUE(load(pencil, false));
    EXPECT_TRUE(shown("sales-summary-net"));
    EXPECT_TRUE(shown("sales-breakup-toggle"));
    // The comparison checks both ways: the tile must be there when pencil is true and must be
    // missing when it is false.
    EXPECT_EQ(shown("sales-tile-bills"), pencil) << "tiles are the pencil design's";
    EXPECT_EQ(shown("2025-05"), pencil) << "the pencil bars carry their month keys";
    EXPECT_FALSE(shown("own-hero"));
    EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
  }
  // The plain break-up opens by its toggle.
  ASSERT_TRUE(load(false, false));
  // The source starts with breakupOpen false, so the line must be missing before the tap;
  // otherwise the check after it would prove nothing.
  EXPECT_FALSE(shown("sales-breakup-gross_sales"));
  host.tap(host.firstVisible(QStringLiteral("sales-breakup-toggle")));
  EXPECT_TRUE(shown("sales-breakup-gross_sales"));
  host.tap(host.firstVisible(QStringLiteral("sales-summary-net")));
  // The source begins with an empty list and openFigure appends one key per call. Comparing the
  // whole list therefore also fails if the figure is reported twice or the toggle's tap opens a
  // figure.
  EXPECT_EQ(host.one(QStringLiteral("card"))->property("source").value<QObject*>()->property("opened").toStringList(),
            QStringList{QStringLiteral("net_sales")});
}

TEST_F(SalesSummarySlots, ACallersPartsStandInPlaceOfTheCards) {
  for (const bool pencil : {false, true}) {
    SCOPED_TRACE(pencil ? "pencil" : "plain");
    ASSERT_TRUE(load(pencil, true));
    EXPECT_TRUE(shown("own-hero"));
    // The first test finds this same name in both designs, so its absence here comes from the
    // replacement.
    EXPECT_FALSE(shown("sales-summary-net")) << "the figure block is replaced whole";
    EXPECT_TRUE(shown("own-chart"));
    EXPECT_FALSE(shown("sales-month-pill"));
    // This tells something only in the pencil pass, since the plain design shows no such key even
    // with its own chart.
    EXPECT_FALSE(shown("2025-05")) << "the chart is replaced whole";
    EXPECT_TRUE(shown("own-breakup"));
    // breakupAlwaysOpen is set here, so a missing line cannot be put down to a closed break-up.
    EXPECT_FALSE(shown("sales-breakup-gross_sales")) << "the break-up lines are replaced";
    EXPECT_TRUE(shown("own-extra"));
    EXPECT_TRUE(shown("own-information"));
    EXPECT_FALSE(shown("sales-summary-information")) << "the information button is replaced";
    EXPECT_FALSE(shown("sales-summary-information-plain"));
    // The name looked up is the breakupKey value handed in by load().
    EXPECT_TRUE(shown("purchase-breakup-title"));
    EXPECT_EQ(shown("own-title"), !pencil) << "the title label is the plain design's alone";
    EXPECT_EQ(shown("sales-tile-bills"), pencil) << "the tiles stay";
    EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
  }
  // Always open: no toggle to tap, the caller's break-up shows from the start.
  ASSERT_TRUE(load(false, true));
  // The loop ended on the pencil design, hence the fresh plain load. The title is asserted before
  // it is tapped because the lookup can return null.
  QQuickItem* title = host.firstVisible(QStringLiteral("purchase-breakup-title"));
  ASSERT_TRUE(title);
  host.tap(title);
  // toggleBreakup adds one to toggles on every call, so zero shows that the tap never reached it.
  // breakupOpen is then still false, and the break-up seen next does not depend on it.
  EXPECT_EQ(host.one(QStringLiteral("card"))->property("source").value<QObject*>()->property("toggles").toInt(), 0);
  EXPECT_TRUE(shown("own-breakup"));
  // Only an empty result fails here; the picture is not compared with another.
  EXPECT_FALSE(host.harness.savePng(QStringLiteral("sales_summary_own_parts_plain")).isEmpty());
}

}  // namespace sales_summary_slots_test
