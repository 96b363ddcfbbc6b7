// The position pages drawn offscreen over scripted routes: no QML warning, the texts a user reads found by
// their keys, "Try again", the contrast of every text, and screenshots for a person to look at.
#include "final/customer_analysis/ledger/customer_ledger_screens.h"
#include "final/customer_analysis/position/customer_position_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_position/position_replies.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace position_views_test {

using namespace position_replies;

// Each test gets a fresh fixture, so classification, failing and shots start from their defaults.
// The route captures this fixture, and the harnesses are locals of the test bodies, so a page is
// gone before the route it calls.
class PositionViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // Animations are switched off and both sets of screens registered before a test loads its
    // first page.
    OnbMotion::setAnimationsOff(true);
    registerCustomerLedgerScreens();
    registerCustomerPositionScreens();
  }
  void TearDown() override {
    // Brightness and font scale are process-wide singletons, not part of the fixture. Without this
    // reset, the look of the last screenshot would carry over into the next test.
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Takes the properties by value, so adding the route does not touch the caller's map. The page
  // is laid out and given time to settle before it is returned, so the scripted reply can arrive
  // first. Callers check the returned root before using it.
  QObject* load(QmlHarness& h, const char* view, QVariantMap p, QSize size) {
    h.stepAnimations();
    p.insert(u"rpc"_qs, QVariant::fromValue(route));
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerPosition/") + QLatin1String(view)), p, size);
    h.settleLayout();
    h.settle(80);
    return root;
  }
  // Settles once more, since a test may have changed the page after load. The shots flag goes
  // along to the shared readability check; the Screenshots test is the one that turns it on.
  void shoot(QmlHarness& h, const QString& name) {
    h.settle(120);
    expectReadableShot(h, name, shots);
  }
  // Shared by the overdue movement, trend and concentration pages. The customer is the short
  // "Apex" here, while the replies that name a customer use the long name, so a text shows which
  // of the two it was built from.
  QVariantMap movementProps() const {
    return {{u"companyGuid"_qs, u"co-1"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
            {u"fromYmd"_qs, u"20240401"_qs}, {u"toYmd"_qs, u"20250331"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs},
            {u"customer"_qs, u"Apex"_qs}};
  }
  // This page gets its bills as JSON text in a property, so the list has to be dumped to a string
  // first. The three bills differ in shape, and the last has no guid.
  QVariantMap billsProps() const {
    return {{u"title"_qs, u"Bills behind this movement"_qs}, {u"asOnYmd"_qs, u"20250331"_qs},
            {u"companyGuid"_qs, u"co-1"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
            {u"customerName"_qs, u"Apex & Co. (Pune) Wholesale Distributors"_qs},
            {u"bills"_qs, QString::fromUtf8(json::dump(movementBills()))}};
  }
  // Seventeen rows are enough for the page to hold some back and offer to load more.
  QVariantMap supportProps() const {
    return {{u"title"_qs, u"Overdue bills"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs},
            {u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs},
            {u"note"_qs, u"Receipts that name no bill are applied to the oldest open bills first."_qs},
            {u"rows"_qs, QString::fromUtf8(json::dump(trendRows(17, "Sales")))}};
  }
  // The exposure page is handed a whole overdue movement reply as text, so its figures do not
  // depend on the fixture's classification.
  QVariantMap exposureProps() const {
    Json r = overdueMovement(Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"},
                                  {"to_date", "20250331"}}, "improved");
    return {{u"reply"_qs, QString::fromUtf8(json::dump(r))}, {u"customerName"_qs, u"Apex & Co. (Pune) Wholesale Distributors"_qs},
            {u"companyGuid"_qs, u"co-1"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs}};
  }

  std::string classification = "improved";
  bool failing = false, shots = false;
  // The flags are read when a call arrives, not when the route is made, so a test can change them
  // between calls on a page already open. Failure is played by a well-formed reply to another
  // question; no exception is thrown, and the page has to notice the wrong question_id.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (failing) co_return Json{{"question_id", "other"}};
    co_return answerFor(name, q, classification);
  });
};

// Goes through report, failure and recovery on one open page. The page words its own headline: it
// says "Overdue fell by", where the reply's headline says "Overdue position fell by".
TEST_F(PositionViews, OverdueMovementShowsItsReportAndTryAgain) {
  QmlHarness h;
  QObject* root = load(h, "CustomerOverdueMovementScreen.qml", movementProps(), QSize(390, 844));
  ASSERT_TRUE(root);
  EXPECT_EQ(textOfNamed(h, "overdue-headline"), u"Overdue fell by ₹1.25 L"_qs);
  EXPECT_EQ(textOfNamed(h, "overdue-comparison"), u"₹1.25 L lower"_qs);
  EXPECT_EQ(textOfNamed(h, "overdue-trend-label"), u"Overdue reduced"_qs);
  // The current position is 100000, and Indian grouping puts the first comma after three digits
  // and the next after two: ₹1,00,000. The change of 125000 is 1.25 lakh, a lakh being 100000.
  EXPECT_EQ(textOfNamed(h, "latest-overdue-exact"), u"₹1,00,000"_qs);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  // Set before retry(), because the route looks at the flag when the new call comes in.
  failing = true;
  auto* state = qobject_cast<CustomerOverdueMovementScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  state->retry();
  // The result of the wait is not checked here; if the state never fails, the expectations that
  // follow report it.
  h.settleUntil([&] { return state->body() == CustomerOverdueMovementScreenState::Body::Failed; });
  EXPECT_TRUE(h.find(u"overdue-movement-retry"_qs)->property("visible").toBool());
  EXPECT_EQ(textOfNamed(h, "overdue-movement-failed"), u"Overdue position could not be read."_qs);
  failing = false;
  // Emits the retry item's own signal in place of a mouse tap, so the link from the button to a
  // new load is tested too, unlike the direct retry() above.
  QMetaObject::invokeMethod(h.find(u"overdue-movement-retry"_qs), "retried");
  h.settleUntil([&] { return state->body() == CustomerOverdueMovementScreenState::Body::Report; });
  EXPECT_EQ(state->body(), CustomerOverdueMovementScreenState::Body::Report);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Here the first load already fails, whereas the overdue test breaks a page that has shown its
// report. This covers a page that has no earlier answer to fall back on.
TEST_F(PositionViews, TrendAndConcentrationFailThenTryAgain) {
  struct Case {
    const char *view, *failed, *retry, *sentence, *figure, *shown;
  };
  // The expected figures come from the replies. The trend opens on its last month, with sales of
  // 250000 + 2 * 90000 = 430000, or ₹4.30 L; the share of 12.345 is shown with one decimal.
  const Case cases[] = {
      {"CustomerBuyingPaymentTrendScreen.qml", "buying-payment-failed", "buying-payment-retry",
       "Buying and payment trend could not be read.", "selected-sales-compact", "₹4.30 L"},
      {"CustomerConcentrationPositionScreen.qml", "concentration-failed", "concentration-retry",
       "Customer concentration could not be read.", "concentration-position-sales-share", "12.3%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    // Set again on every round, since the previous page ended with the flag cleared for its
    // recovery.
    failing = true;
    QmlHarness h;
    ASSERT_TRUE(load(h, c.view, movementProps(), QSize(390, 844)));
    h.settleUntil([&] { return h.find(QString::fromLatin1(c.retry))->property("visible").toBool(); });
    EXPECT_TRUE(h.find(QString::fromLatin1(c.failed))->property("visible").toBool());
    EXPECT_EQ(textOfNamed(h, c.failed), QString::fromUtf8(c.sentence));
    // The figure must be missing before the retry; otherwise finding it afterwards would prove
    // nothing.
    EXPECT_NE(textOfNamed(h, c.figure), QString::fromUtf8(c.shown));
    failing = false;
    QMetaObject::invokeMethod(h.find(QString::fromLatin1(c.retry)), "retried");
    // Waits for the figure itself, not for the retry item to vanish, which could already happen
    // while the new call is still running.
    h.settleUntil([&] { return textOfNamed(h, c.figure) == QString::fromUtf8(c.shown); });
    EXPECT_EQ(textOfNamed(h, c.figure), QString::fromUtf8(c.shown));
    EXPECT_FALSE(h.find(QString::fromLatin1(c.retry))->property("visible").toBool());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

// These pages are fed through properties. Each block has its own harness, so its warnings belong
// to one page alone.
TEST_F(PositionViews, BillsAndExposurePagesDraw) {
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, "OverdueBillsScreen.qml", billsProps(), QSize(390, 844)));
    EXPECT_EQ(textOfNamed(h, "overdue-bills-as-on"), u"As on 31-Mar-2025"_qs);
    // The card is searched for from the window's content item down, through the items really
    // placed in the window; the name ends in the guid of the first scripted bill.
    EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"overdue-bill-v-1"_qs));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, "ExposureComparisonScreen.qml", exposureProps(), QSize(390, 844)));
    // The reply carries a small balance of 450 at the current date, which is what gives the Latest
    // card this line.
    EXPECT_TRUE(h.find(u"small-balances-Latest"_qs));
    EXPECT_FALSE(h.find(u"open-exposure-no-history"_qs)->property("visible").toBool());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    // No bills: the as-on line and "No supporting bills." only.
    QmlHarness h;
    QVariantMap p = billsProps();
    // An empty list as text, not a missing property: the page has to parse it and find no bills.
    p[u"bills"_qs] = u"[]"_qs;
    ASSERT_TRUE(load(h, "OverdueBillsScreen.qml", p, QSize(390, 844)));
    EXPECT_EQ(textOfNamed(h, "overdue-bills-as-on"), u"As on 31-Mar-2025"_qs);
    EXPECT_TRUE(h.find(u"overdue-bills-empty"_qs)->property("visible").toBool());
    EXPECT_FALSE(firstNamedDepthFirst(h.window()->contentItem(), u"overdue-bill-v-1"_qs));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    // An earlier date without history: the one line instead of the Earlier card.
    QmlHarness h;
    Json r = overdueMovement(Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"},
                                  {"to_date", "20250331"}}, "improved");
    // The single difference from the reply of the block before, whose earlier amounts are still in
    // place. The page therefore has to go by the classification and not by whether an earlier
    // amount is present.
    r["classification"] = "not_comparable";
    QVariantMap p = exposureProps();
    p[u"reply"_qs] = QString::fromUtf8(json::dump(r));
    ASSERT_TRUE(load(h, "ExposureComparisonScreen.qml", p, QSize(390, 844)));
    EXPECT_TRUE(h.find(u"open-exposure-no-history"_qs)->property("visible").toBool());
    // Passes when the Earlier part was never created as well as when it exists but is hidden.
    EXPECT_FALSE(h.find(u"small-balances-Earlier"_qs) && h.find(u"small-balances-Earlier"_qs)->property("visible").toBool());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(PositionViews, ConcentrationShowsItsShares) {
  QmlHarness h;
  ASSERT_TRUE(load(h, "CustomerConcentrationPositionScreen.qml", movementProps(), QSize(390, 844)));
  EXPECT_EQ(textOfNamed(h, "concentration-position-sales-share"), u"12.3%"_qs);
  // The amounts arrive as strings: 1250000.50 is 12.50 lakh and 32000000.00 is 3.20 crore, a crore
  // being 100 lakh.
  EXPECT_EQ(textOfNamed(h, "concentration-position-sales-compact"), u"₹12.50 L of ₹3.20 Cr company Sales"_qs);
  // This reply has no customer name, so "Apex" comes from the page's properties.
  EXPECT_EQ(textOfNamed(h, "concentration-headline"), u"Apex accounts for 12.3% of FY Sales."_qs);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(PositionViews, TrendAndSupportDraw) {
  {
    QmlHarness h;
    QObject* root = load(h, "CustomerBuyingPaymentTrendScreen.qml", movementProps(), QSize(390, 844));
    ASSERT_TRUE(root);
    EXPECT_EQ(textOfNamed(h, "selected-sales-compact"), u"₹4.30 L"_qs);
    // The newest month, built from index 11 as year 2025 and month 3.
    EXPECT_TRUE(firstNamedDepthFirst(h.window()->contentItem(), u"buying-payment-month-202503"_qs));
    EXPECT_EQ(textOfNamed(h, "overdue-unassessed"), u"₹12,000.00 more could not be checked"_qs);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    QmlHarness h;
    ASSERT_TRUE(load(h, "BuyingPaymentSupportScreen.qml", supportProps(), QSize(390, 844)));
    EXPECT_EQ(textOfNamed(h, "buying-payment-note"), u"Receipts that name no bill are applied to the oldest open bills first."_qs);
    // The label counts the step of the next load, not the rows in the list, which holds 17.
    EXPECT_EQ(h.find(u"buying-payment-load-more"_qs)->property("text").toString(), u"Load 10 more"_qs);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(PositionViews, Screenshots) {
  shots = true;
  for (const auto& [dark, size, scale] : themeLooks()) {
    // The look is applied before a harness loads a page, so each page is built in the look it is
    // shot in.
    applyAppLook(dark, scale);
    // Gives endings such as "_dark_390_x1.3". The height is not part of the name, so two looks
    // that differ in height alone would share a file name. The scale text is fixed: a scale above
    // 1 other than 1.3 would still be labelled x1.3.
    const QString tail = QStringLiteral("_%1_%2%3").arg(dark ? u"dark"_qs : u"light"_qs).arg(size.width())
                             .arg(scale > 1 ? u"_x1.3"_qs : QString());
    for (const char* c : {"improved", "worsened", "unavailable"}) {
      // Must come before load, since the page asks during loading and the route answers with the
      // value of that moment.
      classification = c;
      QmlHarness h;
      ASSERT_TRUE(load(h, "CustomerOverdueMovementScreen.qml", movementProps(), size));
      shoot(h, QStringLiteral("overdue_movement_%1").arg(QLatin1String(c)) + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    classification = "improved";
    {
      QmlHarness h;
      ASSERT_TRUE(load(h, "OverdueBillsScreen.qml", billsProps(), size));
      shoot(h, u"overdue_bills"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      ASSERT_TRUE(load(h, "ExposureComparisonScreen.qml", exposureProps(), size));
      shoot(h, u"open_exposure"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      QObject* root = load(h, "CustomerBuyingPaymentTrendScreen.qml", movementProps(), size);
      ASSERT_TRUE(root);
      auto* state = qobject_cast<CustomerBuyingPaymentTrendScreenState*>(root->property("screenState").value<QObject*>());
      state->selectMonth(9);
      // On narrow windows the list is moved down 700 pixels, so the shot shows what lies below the
      // top part; wide windows stay at the top. If the list is not found, the shot is taken
      // unscrolled.
      if (QObject* list = h.find(u"buying-payment-report"_qs); list && size.width() < 400) list->setProperty("contentY", 700);
      shoot(h, u"buying_payment_trend"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      ASSERT_TRUE(load(h, "BuyingPaymentSupportScreen.qml", supportProps(), size));
      shoot(h, u"buying_payment_support"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
    {
      QmlHarness h;
      ASSERT_TRUE(load(h, "CustomerConcentrationPositionScreen.qml", movementProps(), size));
      shoot(h, u"customer_concentration"_qs + tail);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace position_views_test
