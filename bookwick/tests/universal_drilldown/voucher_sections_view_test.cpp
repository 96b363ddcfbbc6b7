// The three figure sections laid out in a page: what a reader and a screen reader find, in order, and
// screenshots for a person to look at (card widths, text scales, app themes).
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "voucher_fixture.h"
#include "widgets/universal_drilldown/voucher/voucher_view_sections.h"
#include "tests/support/item_depth_first.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace voucher_sections_view_test {

using namespace voucher_fixture;

// The directory macro must expand to a string literal, because it is joined to the file name at
// compile time. The page is then read from that path on disk.
QUrl page() { return QUrl::fromLocalFile(QStringLiteral(VELMORA_DRILLDOWN_TEST_DIR "/VoucherSectionsPage.qml")); }

// Debits of 1,000.00 against credits of 990.00 and 0.00, which leaves 10.00. Totals, flag and
// difference are filled in by hand and nothing here adds them up, so a changed line needs the four
// fields below changed with it. The long debtor name strains the column width, and the last line
// has no group.
VoucherDetail unbalancedJournal() {
  VoucherDetail d;
  d.ledgerLines = {VoucherLedgerLine{QStringLiteral("Cr"), QStringLiteral("Sales Account"), QStringLiteral("990.00"),
                                     QStringLiteral("Sales Accounts")},
                   VoucherLedgerLine{QStringLiteral("Dr"), QStringLiteral("Sharma Traders and Distributors Private Limited"),
                                     QStringLiteral("1,000.00"), QStringLiteral("Sundry Debtors")},
                   VoucherLedgerLine{QStringLiteral("Cr"), QStringLiteral("Round Off"), QStringLiteral("0.00"), {}}};
  d.debitTotal = QStringLiteral("1,000.00");
  d.creditTotal = QStringLiteral("990.00");
  d.balanced = false;
  d.difference = QStringLiteral("10.00");
  return d;
}

// The page gets a bare pointer to the state held here, so item pointers taken from a View are good
// only while that View lives.
struct View {
  QmlHarness harness;
  VoucherSectionsState state;
  QObject* root = nullptr;
  View(const VoucherDetail& detail, QSize size) {
    harness.stepAnimations();
    // The voucher is set before the page loads, so the first bindings already see its rows.
    state.setDetail(detail);
    root = harness.load(page(), {{QStringLiteral("sections"), QVariant::fromValue<QObject*>(&state)}}, size);
    harness.settleLayout();
  }
  // Searches the tree again on each call, so a lookup made after setDetail finds the items as they
  // are then.
  QQuickItem* item(const QString& name) const { return firstNamedDepthFirst(qobject_cast<QQuickItem*>(root), name); }
};

TEST(VoucherSectionsView, AccountingRowsInOrderWithTotalsAndNotice) {
  View v(unbalancedJournal(), QSize(1280, 800));
  ASSERT_NE(v.root, nullptr);
  EXPECT_TRUE(v.harness.warnings().isEmpty()) << v.harness.warnings().join('\n').toStdString();
  QQuickItem* title = v.item(QStringLiteral("vch:accounting"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), "ACCOUNTING");
  QQuickItem* r0 = v.item(QStringLiteral("vch:accounting:row:0"));
  QQuickItem* r1 = v.item(QStringLiteral("vch:accounting:row:1"));
  QQuickItem* r2 = v.item(QStringLiteral("vch:accounting:row:2"));
  ASSERT_TRUE(r0 && r1 && r2);
  // An item's own y is relative to its parent. Scene positions make rows with different parents
  // comparable.
  const qreal y0 = r0->mapToScene({0, 0}).y(), y1 = r1->mapToScene({0, 0}).y(), y2 = r2->mapToScene({0, 0}).y();
  EXPECT_LT(y0, y1);
  EXPECT_LT(y1, y2);
  QQuickItem* notice = v.item(QStringLiteral("vch:accounting:notice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  // An item can be visible and still collapsed to nothing, so the height is checked as well.
  EXPECT_GT(notice->height(), 0);
  QQuickItem* total = v.item(QStringLiteral("vch:accounting:total"));
  ASSERT_NE(total, nullptr);
  EXPECT_GT(total->mapToScene({0, 0}).y(), y2);
  EXPECT_GT(notice->mapToScene({0, 0}).y(), total->mapToScene({0, 0}).y());
  EXPECT_EQ(v.item(QStringLiteral("vch:accounting:totalLabel"))->property("text").toString(), "TOTAL");
  EXPECT_EQ(v.item(QStringLiteral("vch:accounting:count"))->property("text").toString(), "3 ledgers");

  // Only the flag changes. The difference text still says 10.00 and the totals still disagree, so
  // the notice has to follow the flag.
  VoucherDetail balanced = unbalancedJournal();
  balanced.balanced = true;
  v.state.setDetail(balanced);
  v.harness.settleLayout();
  // A balanced entry has no notice: none is made, or none shows.
  const QQuickItem* gone = v.item(QStringLiteral("vch:accounting:notice"));
  EXPECT_TRUE(!gone || !gone->isVisible());
}

// What every look must hold: each section shown exactly when it has rows, each row drawn once and below the
// one before, and every text drawn inside the card.
void expectLaidOut(const View& v, const std::string& where) {
  // The same checks run for eight looks of each voucher; the trace names the look in a failure
  // message.
  SCOPED_TRACE(where);
  // A section counts as shown when it exists, is visible and has height. A missing item and a
  // hidden one both count as not shown.
  const auto sectionShown = [&](const char* name) {
    QQuickItem* i = v.item(QString::fromLatin1(name));
    return i && i->isVisible() && i->height() > 0;
  };
  EXPECT_EQ(sectionShown("itemsSection"), v.state.hasItems());
  EXPECT_EQ(sectionShown("vch:tax"), v.state.hasTax());
  EXPECT_EQ(sectionShown("accountingSection"), v.state.hasAccounting());
  for (const auto& [prefix, rows] : {std::pair{"vch:items:row:", v.state.itemRows()->size()},
                                     std::pair{"vch:accounting:row:", v.state.accountingRows()->size()}}) {
    // Starting at -1 lets a first row at y 0 pass the strict comparison.
    qreal below = -1;
    for (qsizetype i = 0; i < rows; ++i) {
      QQuickItem* row = v.item(QString::fromLatin1(prefix) + QString::number(i));
      // A fatal check leaves this function but not its caller, so shoot goes on to save the
      // picture.
      ASSERT_NE(row, nullptr) << prefix << i;
      EXPECT_TRUE(row->isVisible()) << prefix << i;
      const qreal y = row->mapToScene({0, 0}).y();
      EXPECT_GT(y, below) << prefix << i;
      below = y;
    }
    // Rows are numbered from 0, so with three rows the name ending in 3 must not exist. With no
    // rows the loop is skipped and this checks that row 0 is missing.
    EXPECT_EQ(v.item(QString::fromLatin1(prefix) + QString::number(rows)), nullptr) << prefix << "one row too many";
  }
  QQuickItem* card = v.item(QStringLiteral("card"));
  ASSERT_NE(card, nullptr);
  // One unit of slack on each side keeps fractional positions from failing the edge checks.
  const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).adjusted(-1, -1, 1, 1);
  std::vector<QQuickItem*> pending{card};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    // Skipping here also drops the children, since they are pushed below: whatever sits in a
    // hidden or fully transparent item is not measured.
    if (!item->isVisible() || item->opacity() == 0) continue;
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
    const QString text = item->property("text").toString();
    if (!item->inherits("QQuickText") || text.isEmpty()) continue;
    // Where the glyphs fall: a text wider than its box runs out on the side its alignment leaves open (a
    // right-aligned column heading runs into the empty space on its left).
    const qreal drawn = item->property("contentWidth").toReal();
    const int align = item->property("horizontalAlignment").toInt();
    // For a box 100 wide and a text 130 wide, the glyphs start at -30 when right-aligned, at -15
    // when centred and at 0 otherwise.
    const qreal left = align == Qt::AlignRight ? item->width() - drawn
                       : align == Qt::AlignHCenter ? (item->width() - drawn) / 2
                                                    : 0;
    // Covers both box and glyphs. The right-aligned example spans -30 to 100 and the centred one
    // -15 to 115; a text of 60 in the same box gives 0 to 100.
    const QRectF r = item->mapRectToScene(QRectF(std::min<qreal>(0, left), 0, std::max(item->width(), drawn), item->height()));
    EXPECT_GE(r.left(), frame.left()) << text.toStdString();
    EXPECT_LE(r.right(), frame.right()) << text.toStdString();
  }
}

void shoot(const char* name, const VoucherDetail& detail) {
  // Two themes, two text scales and two sizes make eight pictures per voucher. Scale and theme
  // live in process-wide objects and are set before the View is built, so the page is created
  // under them.
  for (bool dark : {false, true})
    for (double scale : {1.0, 1.3})
      for (QSize size : {QSize(1280, 800), QSize(720, 844)}) {
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
        AppBrightness::instance().syncBrightness();
        View v(detail, size);
        v.harness.settle(300);  // colour changes animate
        ASSERT_NE(v.root, nullptr);
        EXPECT_TRUE(v.harness.warnings().isEmpty()) << v.harness.warnings().join('\n').toStdString();
        expectLaidOut(v, std::string(name) + (dark ? " dark " : " light ") + std::to_string(size.width()) +
                             (scale > 1 ? " x1.3" : ""));
        // Gives names such as voucher_sections_sales_dark_1280_x1.3. Theme, width and scale are
        // all in the name, so the eight pictures of one voucher do not share a file name.
        const QString file = QStringLiteral("voucher_sections_%1_%2_%3%4")
                                 .arg(QLatin1String(name), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(size.width())
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        EXPECT_FALSE(v.harness.savePng(file).isEmpty());
      }
  // Puts back scale 1.0 and the system theme, as later tests in the same process read the same
  // objects.
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
  AppBrightness::instance().syncBrightness();
}

TEST(VoucherSectionsView, Screenshots) {
  VoucherDetail sales = detailOf(reply("sales_invoice.json"));
  shoot("sales", sales);
  VoucherDetail stock = detailOf(reply("stock_items.json"));
  shoot("stock", stock);
  shoot("journal", unbalancedJournal());
}

}  // namespace voucher_sections_view_test
