// The purchase dashboard over the cloud stand-in with the medium books synced into it: the home purchase box's
// door opens it for a financial year whose headline is the books' net purchases and the box's own figure, its
// months add up to it, its top supplier is the books' largest, and a month's page is that month's purchases.
#include "final/home/home_screen_ids.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_dashboard_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/home/home_boxes.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace purchase_dashboard_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

class PurchaseDashboardBooks : public HomeBooksCloud {
 protected:
  PurchaseDashboardBooks() { cloud_standin::wireRoutes(standin, routes, {"purchase_dashboard"}); }
};

sb::Paise paiseOf(const Json& v) {
  const std::optional<double> n = QbFields::number(v);
  return n ? sb::Paise(std::llround(*n * 100)) : std::numeric_limits<sb::Paise>::min();
}

sb::Paise exactPaise(const QString& exact) {
  QString t = exact;
  const bool negative = t.startsWith(u'-');
  t.remove(u'-').remove(u'₹').remove(u',');
  return moneyPaise(Json(((negative ? u"-"_s : QString()) + t).toStdString()));
}

TEST_F(PurchaseDashboardBooks, PurchaseDashboardMatchesBooks) {
  sync();
  const sb::Books& b = books();
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  // Net purchases: the debit to the ledgers under Purchase Accounts (Tally's sign is a credit up).
  const sb::Paise net = -expected(fy, fyEnd).net("Purchase Accounts");
  ASSERT_GT(net, 0);
  // Each supplier's: the Purchase Accounts lines of his purchases and debit notes.
  const std::map<std::string, std::string> roots = rootsOf(b);
  std::map<std::string, sb::Paise> bySupplier;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    if (v.kind != sb::VoucherKind::Purchase && v.kind != sb::VoucherKind::DebitNote) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (const auto it = roots.find(l.ledgerName); it != roots.end() && it->second == "Purchase Accounts")
        bySupplier[v.partyLedgerName] -= l.amount;
  }
  std::string largest;
  for (const auto& [name, value] : bySupplier)
    if (!name.empty() && (largest.empty() || value > bySupplier[largest])) largest = name;

  // The home purchase box: its figure and its door.
  const CallRoutePtr route = clientRoute(*client);
  PurchaseQuestionScope overview;
  overview.questionId = u"purchase.overview"_s;
  overview.companyGuid = company;
  overview.fromDate = qs(fy);
  overview.toDate = qs(fyEnd);
  const Json boxAnswer = run(PurchaseQuestionApi(route).load(overview));
  const HomeBoxFigure box = home_boxes::homePurchaseFigure(&boxAnswer, false);
  ASSERT_TRUE(box.value);
  HomeBoxDestination door = home_boxes::purchaseScreenFor({company, u"Sahyadri Trading & Co."_s, {}}, day(fy), day(fyEnd));
  ASSERT_EQ(door.screenId, ScreenIds::purchaseDashboard);
  door.arguments.insert(u"call"_s, QVariant::fromValue(route));

  OnbMotion::setAnimationsOff(true);
  registerPurchaseScreens();
  ScreenRegistry::registerPlaceholder(ScreenIds::homeRecentActivity, u"Recent activity"_s);
  QmlHarness h;
  ASSERT_NE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PURCHASE_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, QSize(390, 844)), nullptr);
  Navigator::instance().open(ScreenIds::homeRecentActivity, {});
  const int depth = Navigator::instance().depth();
  Navigator::instance().open(door.screenId, door.arguments);
  auto* page = qobject_cast<FinalPurchaseScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(page);
  ASSERT_TRUE(h.settleUntil([&] { return !page->reading(); }, 30000));
  ASSERT_TRUE(page->shownReply()) << "the dashboard did not load";
  h.settleLayout();
  h.savePng(u"purchase-dashboard-books-390"_s);

  // The headline: the books' net purchases and the box's figure.
  const sb::Paise headline = exactPaise(page->hero().value(u"exact"_s).toString());
  EXPECT_EQ(headline, net);
  EXPECT_EQ(sb::Paise(std::llround(*box.value * 100)), headline);
  // Its months add up to it.
  sb::Paise months = 0;
  for (const PurchaseDashRow& m : page->monthList()) months += exactPaise(m.exact);
  EXPECT_EQ(months, headline);
  // The top supplier is the books' largest, at his figure.
  const Json& suppliers = (*page->reply())["suppliers"];
  ASSERT_TRUE(suppliers["rows"].is_array() && !suppliers["rows"].empty());
  EXPECT_EQ(suppliers["rows"][0]["label"].get<std::string>(), largest);
  EXPECT_EQ(paiseOf(suppliers["rows"][0]["value"]), bySupplier[largest]);
  ASSERT_FALSE(page->topList().empty());
  EXPECT_TRUE(page->topList()[0].first);

  // A month's page is that month's purchases.
  int opened = -1;
  const Json monthRows = (*page->reply())["overview"]["trend"]["rows"];
  for (size_t i = 0; i < page->monthList().size(); ++i)
    if (page->monthList()[i].opens && exactPaise(page->monthList()[i].exact) != 0) {
      opened = int(i);
      break;
    }
  ASSERT_GE(opened, 0);
  page->openMonth(opened);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::purchaseMonth; }));
  auto* month = qobject_cast<FinalPurchaseScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(month);
  ASSERT_TRUE(h.settleUntil([&] { return !month->reading(); }, 30000));
  ASSERT_TRUE(month->shownReply());
  const QString from = month->period().value(u"fromYmd"_s).toString(), to = month->period().value(u"toYmd"_s).toString();
  EXPECT_EQ(exactPaise(month->hero().value(u"exact"_s).toString()), -expected(from.toStdString(), to.toStdString()).net("Purchase Accounts"));
  EXPECT_EQ(exactPaise(month->hero().value(u"exact"_s).toString()), exactPaise(page->monthList()[size_t(opened)].exact));
  h.settleLayout();
  h.savePng(u"purchase-month-books-390"_s);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::purchaseDashboard; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth; }));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace purchase_dashboard_books_test
