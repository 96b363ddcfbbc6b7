/*
 * Checks the phone's reports list first as plain data and then as drawn in the phone shell.
 * items() supplies the rows, and target() on a row gives the screen and arguments that a tap
 * should open. A row's key is also the object name of its drawn item, which lets the shell tests
 * find and click the rows from the same list. The selected company is shared state in AppState
 * that target() reads when it is called, so tests that depend on it set it first.
 */
#include "app_state/app_state.h"
#include "models/voucher_kind.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/mobile/mobile_analytics_screen.h"
#include "screens/shell/app_shell_state.h"
#include "tab_bar_fixture.h"

#include <QSet>

#include <QQuickItem>

namespace reports_tab_test {

using mobile_analytics::items;

TEST(ReportsTabRows, RowsInOrderWithTheirSectionsAndWhatEachOpens) {
  // Clears any company an earlier test left selected, since the GST row's expected arguments below
  // are three empty texts.
  AppState::setSelectedCompany(std::nullopt);
  // byName returns null for a name it does not know, and the result is dereferenced at once, so
  // the names must be exact: "Debit Note", not the title "Debit Notes".
  auto kind = [](const char* name) { return QVariantMap{{QStringLiteral("voucherKind"), VoucherKind::byName(QString::fromLatin1(name))->toMap()}}; };
  auto report = [](const char* type) { return QVariantMap{{QStringLiteral("reportType"), QString::fromLatin1(type)}}; };
  // The order of this table is part of the test, as row i is compared with item i.
  const struct {
    const char* section;
    const char* title;
    const char* subtitle;  // null: none
    const char* key;
    QString screen;
    QVariantMap args;
  } rows[] = {
      {"Financial Reports", "Profit & Loss A/c", "Income, expenses & profitability", "reports-profit-loss-a-c",
       ScreenIds::profitLoss, {}},
      {"Financial Reports", "Balance Sheet", "Assets, liabilities & capital", "reports-balance-sheet",
       ScreenIds::reportView, report("ReportType.balanceSheet")},
      {"Financial Reports", "Trial Balance", "Trial Balance figures", "reports-trial-balance", ScreenIds::reportView,
       report("ReportType.trialBalance")},
      {"Account Books", "Payment Vouchers", nullptr, "reports-payment-vouchers", ScreenIds::voucherList, kind("Payment")},
      {"Account Books", "Receipt Vouchers", nullptr, "reports-receipt-vouchers", ScreenIds::voucherList, kind("Receipt")},
      {"Account Books", "Contra Vouchers", nullptr, "reports-contra-vouchers", ScreenIds::voucherList, kind("Contra")},
      {"Account Books", "Sales Vouchers", nullptr, "reports-sales-vouchers", ScreenIds::voucherList, kind("Sales")},
      {"Account Books", "Purchase Vouchers", nullptr, "reports-purchase-vouchers", ScreenIds::voucherList,
       kind("Purchase")},
      {"Account Books", "Journal Vouchers", nullptr, "reports-journal-vouchers", ScreenIds::voucherList, kind("Journal")},
      {"Account Books", "Debit Notes", nullptr, "reports-debit-notes", ScreenIds::voucherList, kind("Debit Note")},
      {"Account Books", "Credit Notes", nullptr, "reports-credit-notes", ScreenIds::voucherList, kind("Credit Note")},
      {"GST", "GST Returns", "Books vs Portal and downloads", "reports-gst-returns", ScreenIds::gstPhoneHome,
       {{QStringLiteral("companyGuid"), QString()}, {QStringLiteral("companyName"), QString()},
        {QStringLiteral("gstin"), QString()}}},
  };
  const auto got = items();
  // An ASSERT, because the loop indexes `got` by the table's length.
  ASSERT_EQ(got.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].title);
    EXPECT_EQ(got[i].section, QString::fromLatin1(rows[i].section));
    EXPECT_EQ(got[i].title, QString::fromLatin1(rows[i].title));
    // A row without a subtitle must hold no value at all; an empty text would not compare equal to
    // nullopt.
    EXPECT_EQ(got[i].subtitle, rows[i].subtitle ? std::optional(QString::fromLatin1(rows[i].subtitle)) : std::nullopt);
    EXPECT_EQ(got[i].key, QString::fromLatin1(rows[i].key));
    const auto target = got[i].target();
    EXPECT_EQ(target.screenId, rows[i].screen);
    // Whole maps are compared, so an extra argument fails as surely as a missing or wrong one.
    EXPECT_EQ(target.properties, rows[i].args);
  }
}

TEST(ReportsTabRows, TheVoucherKindsCarryTheirSixFields) {
  const struct {
    const char* name;
    const char* title;
    const char* total;
    // Written as alpha, red, green, blue; the leading FF makes each colour opaque.
    quint32 color;
    const char* side;
  } kinds[] = {
      {"Payment", "Payment Vouchers", "Total Payments", 0xFFDC2626, "D"},
      {"Receipt", "Receipt Vouchers", "Total Receipts", 0xFF059669, "C"},
      {"Contra", "Contra Vouchers", "Total Contra", 0xFF2563EB, "ALL"},
      {"Sales", "Sales Vouchers", "Total Sales", 0xFF059669, "D"},
      {"Purchase", "Purchase Vouchers", "Total Purchases", 0xFFDC2626, "C"},
      {"Journal", "Journal Vouchers", "Total Journal", 0xFF2563EB, "ALL"},
      {"Debit Note", "Debit Notes", "Total Debit Notes", 0xFF7C3AED, "D"},
      {"Credit Note", "Credit Notes", "Total Credit Notes", 0xFFB45309, "C"},
  };
  // Both the number and the order of the kinds are fixed here, since the loop pairs them by index.
  ASSERT_EQ(VoucherKind::all().size(), std::size(kinds));
  // A set drops repeats, so it ends with eight entries only if no two kinds share an icon.
  QSet<QString> icons;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const VoucherKind& k = VoucherKind::all()[i];
    SCOPED_TRACE(kinds[i].name);
    EXPECT_EQ(k.name, QString::fromLatin1(kinds[i].name));
    EXPECT_EQ(k.title, QString::fromLatin1(kinds[i].title));
    EXPECT_EQ(k.totalLabel, QString::fromLatin1(kinds[i].total));
    EXPECT_EQ(k.color, kinds[i].color);
    EXPECT_EQ(k.side, QString::fromLatin1(kinds[i].side));
    EXPECT_FALSE(k.icon.isEmpty());
    icons.insert(k.icon);
    const QVariantMap map = k.toMap();
    // The map carries the colour as text, with alpha first and in capitals: 0xFFDC2626 becomes
    // "#ffdc2626" and then "#FFDC2626".
    EXPECT_EQ(map.value(QStringLiteral("color")).toString(), QStringLiteral("#%1").arg(kinds[i].color, 8, 16).toUpper());
    EXPECT_EQ(map.value(QStringLiteral("totalLabel")).toString(), k.totalLabel);
    // Fixes the size of the map that is handed to the voucher list as its argument, so a field
    // added or dropped shows up here.
    EXPECT_EQ(map.size(), 6);
  }
  EXPECT_EQ(icons.size(), 8) << "each kind has its own icon";
  EXPECT_EQ(VoucherKind::byName(QStringLiteral("payment")), nullptr) << "names compare exactly";
}

TEST(ReportsTabRows, RowIconsByExactVoucherNameWithTheReceiptForAnyOther) {
  using mobile_analytics::iconForVoucher;
  // Eight different icons also prove that each kind is matched by name: one that fell through to
  // the fallback would share the Receipt icon and leave seven.
  QSet<QString> seen;
  for (const VoucherKind& k : VoucherKind::all()) seen.insert(iconForVoucher(k.name));
  EXPECT_EQ(seen.size(), 8);
  // An empty name, a wrong case, a trailing space and a name outside the eight kinds: none is
  // trimmed or folded into a match.
  for (const char* other : {"", "receipt", "Sales ", "Stock Journal"})
    EXPECT_EQ(iconForVoucher(QString::fromLatin1(other)), iconForVoucher(QStringLiteral("Receipt"))) << other;
}

TEST(ReportsTabRows, GstReturnsTakesTheCompanySelectedAtTheTap) {
  // Finds the row once and keeps a copy for the whole test. The answers below differ though the
  // item stays the same, which shows that the company is read at each target() call and not when
  // the list is built.
  auto gst = [] {
    for (const auto& item : items())
      if (item.key == QLatin1String("reports-gst-returns")) return item;
    return mobile_analytics::AnalyticsItem{};
  }();
  auto args = [](const char* guid, const char* name, const char* gstin) {
    return QVariantMap{{QStringLiteral("companyGuid"), QString::fromLatin1(guid)},
                       {QStringLiteral("companyName"), QString::fromLatin1(name)},
                       {QStringLiteral("gstin"), QString::fromLatin1(gstin)}};
  };
  TabBarFixture::selectCompany(QStringLiteral("g-1"), QStringLiteral("Shree Traders"), QStringLiteral("27ABCDE1234F1Z5"));
  EXPECT_EQ(gst.target().properties, args("g-1", "Shree Traders", "27ABCDE1234F1Z5"));
  TabBarFixture::selectCompany(QStringLiteral("g-2"), QStringLiteral("No Gst Co"));
  EXPECT_EQ(gst.target().properties, args("g-2", "No Gst Co", "")) << "no GSTIN: an empty GSTIN";
  // Clearing after g-2 shows that nothing of the last company lingers in the arguments.
  AppState::setSelectedCompany(std::nullopt);
  EXPECT_EQ(gst.target().properties, args("", "", "")) << "no company: three empty texts";
}

class ReportsTabTest : public TabBarFixture {
 protected:
  // Opens the shell at this size and goes to the reports tab, which has index 2. An ASSERT that
  // fails here ends only this helper, not the test that called it.
  void openReports(QSize size) {
    ASSERT_NE(openPhoneShell(size), nullptr);
    shellState()->onBottomNavTapped(2);
    harness->settleLayout();
    ASSERT_NE(find(QStringLiteral("mobileAnalyticsScreen")), nullptr);
  }
};

TEST_F(ReportsTabTest, ARowTapOpensItsScreenWithItsArgumentsAndBackReturns) {
  selectCompany(QStringLiteral("g-1"), QStringLiteral("Shree Traders"), QStringLiteral("27ABCDE1234F1Z5"));
  openReports(QSize(390, 844));
  click(find(QStringLiteral("reports-purchase-vouchers")));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::voucherList; }));
  // Reads the arguments the navigator holds for the pushed page. The kind travels as a nested map,
  // and its side "C" matches the Purchase entry in the table of kinds.
  const QVariantMap kind = Navigator::instance().currentProperties().value(QStringLiteral("voucherKind")).toMap();
  EXPECT_EQ(kind.value(QStringLiteral("name")).toString(), QStringLiteral("Purchase"));
  EXPECT_EQ(kind.value(QStringLiteral("side")).toString(), QStringLiteral("C"));
  EXPECT_NE(find(QStringLiteral("backButton")), nullptr) << "the pushed page has its back control";
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
  harness->settle();
  // Going back must restore the tab the user left, not the shell's first one.
  EXPECT_EQ(shellState()->currentTab(), 2) << "back on the reports tab";
}

TEST_F(ReportsTabTest, EveryRowKeepsOneLineAndTheLastScrollsClearOfTheBar) {
  // A long company name, so that the layout is checked with more than a short sample.
  selectCompany(QStringLiteral("g-1"), QStringLiteral("Shree Ganesh Trading Company Private Limited"));
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      for (QSize size : {QSize(390, 844), QSize(360, 640)}) {
        // Gives each of the eight looks its own picture name, such as
        // "reports_tab_390x844_100_light". Comparing `scale` with 1.0 is exact because it comes
        // straight from the list above.
        const QString shot = QStringLiteral("reports_tab_%1x%2_%3_%4")
                                 .arg(size.width()).arg(size.height())
                                 .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light");
        SCOPED_TRACE(shot.toStdString());
        // Theme and text scale are set before the shell opens, so the page is laid out in the look
        // under test.
        setDark(dark);
        setTextScale(scale);
        openReports(size);
        harness->savePng(shot + QStringLiteral("_top"));
        for (const auto& item : items()) {
          QObject* row = find(item.key);
          ASSERT_NE(row, nullptr) << item.key.toStdString();
          // The title and chevron names repeat in every row, so the search is limited to this row.
          QObject* title = find(QStringLiteral("reportsRowTitle"), row);
          EXPECT_EQ(title->property("lineCount").toInt(), 1);
          const QRectF chevron = sceneRect(find(QStringLiteral("reportsRowChevron"), row));
          EXPECT_LE(chevron.right(), size.width()) << "the chevron stays in sight";
          // A title may be on one line and still run under the chevron, so their edges are
          // compared as well.
          EXPECT_LE(sceneRect(title).right(), chevron.left());
        }
        auto* scroller = qobject_cast<QQuickItem*>(find(QStringLiteral("reportsScroller")));
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        // Content of 700 in a viewport of 600 scrolls to 100; content of 500 gives -100 and stays
        // at 0. The type is spelled out because 0 is an int and `end` a qreal, which std::max
        // would not accept together.
        scroller->setProperty("contentY", std::max<qreal>(0, end));
        harness->settle();
        // Measured after the scroll has settled, as these are places in the scene and move with
        // it.
        const QRectF last = sceneRect(find(QStringLiteral("reports-gst-returns")));
        const QRectF bar = sceneRect(find(QStringLiteral("phoneTabBar")));
        const QRectF disc = sceneRect(find(QStringLiteral("askVelmoraTabButton")));
        EXPECT_LE(last.bottom(), bar.top()) << "the last row scrolls clear of the bar";
        // The disc rises above the bar, so clearing the bar's top edge does not by itself keep the
        // row clear of it.
        EXPECT_FALSE(last.intersects(disc)) << "and of the raised disc";
        harness->savePng(shot + QStringLiteral("_end"));
      }
    }
  }
}

}  // namespace reports_tab_test
