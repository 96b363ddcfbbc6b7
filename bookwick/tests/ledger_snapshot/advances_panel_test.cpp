// The balance-sheet panels offscreen: a label-and-amount row with and without an action, its prefix and paise,
// the dash for no amount and the balance line; and a gallery of panels at phone and desktop sizes, both
// themes and text scales 1.0 and 1.3.
#include "kits/balance_chart/advances_texts.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace advances_panel_test {

class Host : public QmlSnippetHost {
 public:
  Host()
      : QmlSnippetHost({QStringLiteral("Velmora.Report"), QStringLiteral("Velmora.BalanceChart")},
                       QStringLiteral("AppColors.page"), QSize(390, 844)) {}
};

class AdvancesPanelCases : public ::testing::Test {
 protected:
  ~AdvancesPanelCases() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

const QString kMinus = QStringLiteral("\u2212 ");

TEST_F(AdvancesPanelCases, AmountTexts) {
  EXPECT_EQ(advances_texts::pairAmount(kMinus, QStringLiteral("123456.50")), kMinus + QStringLiteral("\u20B91,23,456.50"));
  EXPECT_EQ(advances_texts::pairAmount(QStringLiteral("+ "), QStringLiteral("0")), QStringLiteral("+ \u20B90.00"));
  EXPECT_EQ(advances_texts::pairAmount(QString(), QStringLiteral("-2500")), QStringLiteral("-\u20B92,500.00"));
  EXPECT_EQ(advances_texts::pairAmount(kMinus, QVariant()), kMinus + QStringLiteral("\u2014"));
  EXPECT_EQ(advances_texts::pairAmount(QString(), QVariant::fromValue(nullptr)), QStringLiteral("\u2014"));
}

TEST_F(AdvancesPanelCases, ARowLeadsSomewhereOnlyWithAnAction) {
  Host h;
  ASSERT_TRUE(h.load(QStringLiteral(R"(
    property int taps: 0
    objectName: "page"
    Column {
      width: host.width
      AdvancesPanel {
        insetY: 0
        Column {
          width: parent.width
          AdvancesPair { objectName: "open"; label: "Loans given"; prefix: "\u2212 "; amount: "1234.56"
                         balanceLabel: "Receivable"; tappable: true; onTapped: host.taps++ }
          AdvancesPair { objectName: "still"; label: "Advances to staff"; amount: "10" }
          AdvancesPair { objectName: "none"; label: "Security deposits"; prefix: "+ " }
        }
      }
    })")));
  QQuickItem* open = h.one(QStringLiteral("open"));
  QQuickItem* still = h.one(QStringLiteral("still"));
  QQuickItem* none = h.one(QStringLiteral("none"));
  ASSERT_TRUE(open && still && none);
  QObject* page = h.one(QStringLiteral("page"));

  // The name style and a chevron with an action, the body style and none without.
  const auto labelOf = [&](QQuickItem* row) { return h.named(row, QStringLiteral("advancesPairLabel")); };
  EXPECT_TRUE(h.named(open, QStringLiteral("advancesPairChevron"))->isVisible());
  EXPECT_FALSE(h.named(still, QStringLiteral("advancesPairChevron"))->isVisible());
  EXPECT_NE(labelOf(open)->property("font").value<QFont>(), labelOf(still)->property("font").value<QFont>());
  h.tap(open);
  EXPECT_EQ(page->property("taps").toInt(), 1);
  h.tap(still);
  EXPECT_EQ(page->property("taps").toInt(), 1);

  // The prefix, then the exact amount; paise drawn smaller by the exact text's markup.
  QQuickItem* amount = h.named(open, QStringLiteral("advancesPairAmount"));
  EXPECT_EQ(amount->property("text").toString(), kMinus + QStringLiteral("\u20B91,234.56"));
  EXPECT_TRUE(h.named(amount, QStringLiteral("qbExactText"))->property("text").toString().contains(u"font-size"));
  EXPECT_EQ(h.named(none, QStringLiteral("advancesPairAmount"))->property("text").toString(), QStringLiteral("+ \u2014"));

  // The balance label is a second line under the label, or nothing.
  QQuickItem* balance = h.named(open, QStringLiteral("advancesPairBalanceLabel"));
  EXPECT_TRUE(balance->isVisible());
  EXPECT_EQ(balance->property("text").toString(), QStringLiteral("Receivable"));
  EXPECT_GE(balance->mapToScene({0, 0}).y(), labelOf(open)->mapToScene({0, labelOf(open)->height()}).y());
  EXPECT_FALSE(h.named(still, QStringLiteral("advancesPairBalanceLabel"))->isVisible());

  // 13 above and below each row, 18 under the card, and the card's own border and corners.
  EXPECT_DOUBLE_EQ(open->height(), h.named(open, QStringLiteral("movementPairLead"))->parentItem()->height() + 26);
  QQuickItem* card = h.one(QStringLiteral("advancesPanelCard"));
  EXPECT_DOUBLE_EQ(card->parentItem()->height(), card->height() + 18);
  EXPECT_DOUBLE_EQ(card->property("radius").toDouble(), 16);
  EXPECT_TRUE(h.harness.warnings().isEmpty()) << h.harness.warnings().join('\n').toStdString();
}

// A row keeps the height of its one line when its amount comes after it was first drawn (as a page's read
// answers): the amount laid out at no width first left the row as tall as the amount broken at every comma.
TEST_F(AdvancesPanelCases, ARowIsAsHighAsItsAmountWhenTheAmountComesLate) {
  for (const double scale : {1.0, 1.3}) {
    SCOPED_TRACE(scale);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    Host h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      Column {
        width: host.width
        AdvancesPanel {
          insetY: 0
          Column {
            width: parent.width
            AdvancesPair { objectName: "early"; label: "Debit balances"; amount: "963441.00" }
            AdvancesPair { objectName: "late"; label: "Debit balances" }
          }
        }
      })")));
    QQuickItem* early = h.one(QStringLiteral("early"));
    QQuickItem* late = h.one(QStringLiteral("late"));
    ASSERT_TRUE(early && late);
    late->setProperty("amount", QStringLiteral("963441.00"));
    h.harness.settleLayout();
    EXPECT_EQ(h.named(late, QStringLiteral("qbExactText"))->property("lineCount").toInt(), 1);
    EXPECT_DOUBLE_EQ(late->height(), early->height());
  }
}

TEST_F(AdvancesPanelCases, Screenshots) {
  for (const auto& [dark, size, scale] : themeLooks()) {
    applyAppLook(dark, scale);
    Host h;
    ASSERT_TRUE(h.load(QStringLiteral(R"(
      Column {
        x: 16; y: 16; width: host.width - 32
        AdvancesPanel {
          Column {
            width: parent.width
            AdvancesPair { label: "Opening balance"; amount: "1250000.00"; balanceLabel: "Debit balance" }
            AdvancesPair { label: "Closing balance"; amount: "987654321.75"; balanceLabel: "Debit balance" }
          }
        }
        AdvancesPanel {
          insetY: 0
          Column {
            width: parent.width
            AdvancesPair { label: "Additions"; prefix: "+ "; amount: "245000.00"; tappable: true }
            AdvancesPair { label: "Depreciation on computers and office equipment"; prefix: "\u2212 "; amount: "61250.40"; tappable: true }
            AdvancesPair { label: "Reductions"; prefix: "\u2212 " }
          }
        }
        AdvancesPanel { insetX: 12; insetY: 6
          AdvancesPair { width: parent.width; label: "1 Apr 2024 \u2013 31 Mar 2025"; amount: "0" } }
      })"),
                             size));
    h.harness.settle(80);
    const auto contrast = text_contrast::measure(h.harness.window());
    EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
    const QString name = QStringLiteral("advances_panels_%1_%2%3")
                             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                             .arg(size.width())
                             .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
    EXPECT_FALSE(h.harness.savePng(name).isEmpty());
    EXPECT_TRUE(h.harness.warnings().isEmpty()) << h.harness.warnings().join('\n').toStdString();
  }
}

}  // namespace advances_panel_test
