// The purchase dashboard over the cloud stand-in with the medium books synced into it: the home purchase box's
// door opens it for a financial year whose headline is the books' net purchases and the box's own figure, its
// months add up to it, its top supplier is the books' largest, and a month's page is that month's purchases.
#include "final/home/home_screen_ids.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_dashboard_screen.h"
#include "final/purchase/screen/purchase_places_screen.h"
#include "kits/voucher_door/voucher_door.h"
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
#include <set>

namespace purchase_dashboard_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

// Adds the purchase dashboard's routes while the fixture is being constructed, so they are in
// place before the test body syncs the books and asks its first question.
class PurchaseDashboardBooks : public HomeBooksCloud {
 protected:
  PurchaseDashboardBooks() { cloud_standin::wireRoutes(standin, routes, {"purchase_dashboard"}); }
};

// Turns a reply's number into whole paise so totals compare exactly. Rounding is needed because
// 0.29 * 100 comes out just under 29 in floating point and would be cut to 28. A value that isn't
// a number becomes the smallest possible amount, which can't pass for a real total.
sb::Paise paiseOf(const Json& v) {
  const std::optional<double> n = QbFields::number(v);
  return n ? sb::Paise(std::llround(*n * 100)) : std::numeric_limits<sb::Paise>::min();
}

// Reads a displayed amount back into paise: "-₹1,25,000.50" is stripped to "125000.50", gets its
// minus back and goes to moneyPaise as text. The sign counts only when it is the first character.
sb::Paise exactPaise(const QString& exact) {
  QString t = exact;
  const bool negative = t.startsWith(u'-');
  t.remove(u'-').remove(u'₹').remove(u',');
  return moneyPaise(Json(((negative ? u"-"_s : QString()) + t).toStdString()));
}

TEST_F(PurchaseDashboardBooks, PurchaseDashboardMatchesBooks) {
  sync();
  const sb::Books& b = books();
  // The year ends the day before its next start: 20240401 gives 20250331. Both ends are inclusive
  // in the comparisons below.
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  // Net purchases: the debit to the ledgers under Purchase Accounts (Tally's sign is a credit up).
  const sb::Paise net = -expected(fy, fyEnd).net("Purchase Accounts");
  // With no purchases at all the equalities that follow could hold as zero against zero and prove
  // nothing.
  ASSERT_GT(net, 0);
  // Each supplier's: the Purchase Accounts lines of his purchases and debit notes.
  const std::map<std::string, std::string> roots = rootsOf(b);
  std::map<std::string, sb::Paise> bySupplier;
  for (const sb::Voucher& v : b.vouchers) {
    // Dates are compared as text, which is sound because year-first day strings sort in date
    // order.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    if (v.kind != sb::VoucherKind::Purchase && v.kind != sb::VoucherKind::DebitNote) continue;
    // A debit is a negative amount, so subtracting it adds to the supplier: a purchase line of
    // -1000 and a debit note line of 200 leave him at 800.
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (const auto it = roots.find(l.ledgerName); it != roots.end() && it->second == "Purchase Accounts")
        bySupplier[v.partyLedgerName] -= l.amount;
  }
  std::string largest;
  // Once a first name is held, the lookup of the largest finds an existing key, so the map isn't
  // changed while it is being walked. Vouchers without a party are passed over, and on a tie the
  // name that sorts first stays.
  for (const auto& [name, value] : bySupplier)
    if (!name.empty() && (largest.empty() || value > bySupplier[largest])) largest = name;

  // The home purchase box: its figure and its door.
  const CallRoutePtr route = clientRoute(*client);
  // Asks the overview question over the same year as the books' net, so the box, the dashboard and
  // the books all speak of the same days.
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
  // The test puts its own route into the door's arguments, so the dashboard reads from the same
  // source as the box.
  door.arguments.insert(u"call"_s, QVariant::fromValue(route));

  OnbMotion::setAnimationsOff(true);
  registerPurchaseScreens();
  // A plain page under the dashboard gives the last Escape somewhere to return to, and its depth
  // is the base for the depth checks below.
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
  const sb::Paise headline = exactPaise(page->hero().exact);
  EXPECT_EQ(headline, net);
  // The box holds rupees as a floating number, hence the rounding to paise before the comparison.
  EXPECT_EQ(sb::Paise(std::llround(*box.value * 100)), headline);
  // Its months add up to it.
  sb::Paise months = 0;
  // Adds up the exact texts, not shortened ones, so the months must meet the headline to the
  // paisa.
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
  // Takes the first month that can be opened and isn't zero, so the month page has purchases to
  // compare. The index stays -1 when none qualifies, and the check after the loop stops the test
  // before it is used.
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
  const QString from = month->period().fromYmd, to = month->period().toYmd;
  // The period is read from the month page itself, so the books are asked for exactly the days the
  // page claims to show.
  EXPECT_EQ(exactPaise(month->hero().exact), -expected(from.toStdString(), to.toStdString()).net("Purchase Accounts"));
  EXPECT_EQ(exactPaise(month->hero().exact), exactPaise(page->monthList()[size_t(opened)].exact));
  h.settleLayout();
  h.savePng(u"purchase-month-books-390"_s);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::purchaseDashboard; }));

  // By place: the top level is the net purchases, a state its suppliers' purchases by their address on each
  // bill's day, and a supplier's month lists exactly his bills of that month.
  const auto placesPage = [&]() -> PurchasePlacesScreenState* {
    // Looks up the current page afresh on each use, since each step down is a page of its own. The
    // result is null for another kind of page, and a reading that doesn't end isn't reported here,
    // so callers check the pointer and its answer.
    auto* s = qobject_cast<PurchasePlacesScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
    if (s) h.settleUntil([&] { return !s->reading(); }, 30000);
    return s;
  };
  // The place of each bill as the books hold the supplier's mailing address on its day.
  std::map<std::string, const sb::Ledger*> ledgerByName;
  // Holds pointers into the books' own ledgers, so the books must stay unchanged while the map is
  // in use.
  for (const sb::Ledger& l : b.ledgers) ledgerByName[l.name] = &l;
  struct BillFact {
    std::string guid, day, supplier, country, state;
    sb::Paise value = 0;
  };
  std::vector<BillFact> facts;
  for (const sb::Voucher& v : b.vouchers) {
    // Unlike the supplier totals above, this loop doesn't filter by voucher kind: whatever moves a
    // purchase ledger counts, as the places must add up to the whole net.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    sb::Paise value = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (const auto it = roots.find(l.ledgerName); it != roots.end() && it->second == "Purchase Accounts") value -= l.amount;
    // A voucher that leaves the purchase ledgers at zero is no bill here and would otherwise be
    // expected in a list.
    if (value == 0) continue;
    BillFact f{v.guid, v.date, v.partyLedgerName, "", "", value};
    // The last address in force on the bill's day wins, which relies on the details being in date
    // order; one without a start date applies from the beginning. With a second address from
    // 20240901, a bill of 20240831 keeps the first and one of 20240901 takes the second.
    if (const auto it = ledgerByName.find(v.partyLedgerName); it != ledgerByName.end())
      for (const sb::MailingDetail& m : it->second->mailingDetails)
        if (m.applicableFrom.empty() || m.applicableFrom <= v.date) f.country = m.country, f.state = m.state;
    // A state without a country is counted under India; an address with neither stays blank and
    // joins no country.
    if (f.country.empty() && !f.state.empty()) f.country = "India";
    facts.push_back(f);
  }
  page->openPlaces();
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::purchasePlaces; }));
  PurchasePlacesScreenState* top = placesPage();
  ASSERT_TRUE(top && top->hasAnswer()) << "the places did not load";
  h.settleLayout();
  h.savePng(u"purchase-places-top-books-390"_s);
  EXPECT_EQ(paiseOf((*top->answer())["full_total"]), net);
  int india = -1;
  // India is found by its label because its position depends on the amounts in the books.
  for (size_t i = 0; i < top->rowList().size(); ++i)
    if (top->rowList()[i].label == u"India"_s) india = int(i);
  ASSERT_GE(india, 0);
  sb::Paise indian = 0;
  for (const BillFact& f : facts) indian += f.country == "India" ? f.value : 0;
  EXPECT_EQ(exactPaise(top->rowList()[size_t(india)].amount), indian);
  // When India is the sole row, no purchase may be left over under a blank or another country.
  if (top->rowList().size() == 1) EXPECT_EQ(indian, net);
  top->openRow(india);
  // The dashboard, the top level and the states are one step each above the base page. Depth is
  // what the wait counts, because one level of places follows another.
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth + 3; }));
  PurchasePlacesScreenState* states = placesPage();
  ASSERT_TRUE(states && states->hasAnswer() && !states->rowList().empty());
  h.settleLayout();
  h.savePng(u"purchase-places-states-books-390"_s);
  const std::string state = states->rowList()[0].label.toStdString();
  sb::Paise inState = 0;
  for (const BillFact& f : facts) inState += f.country == "India" && f.state == state ? f.value : 0;
  EXPECT_EQ(exactPaise(states->rowList()[0].amount), inState) << state;
  // Down to a supplier's month: district, city, supplier, month.
  PurchasePlacesScreenState* level = states;
  // Opens the first row four times: the states lead to districts, then cities, suppliers and that
  // supplier's months. Each round waits for the new page to answer before its first row is used.
  for (int step = 0; step < 4; ++step) {
    const int d = Navigator::instance().depth();
    level->openRow(0);
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == d + 1; })) << step;
    level = placesPage();
    ASSERT_TRUE(level && level->hasAnswer() && !level->rowList().empty()) << step;
  }
  // At this level the rows are the supplier's months, and the last key of a row's path is the
  // month, such as "202404", which is compared with the first six digits of a bill's day.
  const Json& supplierRow = (*level->answer())["rows"][0];
  // Copies the keys into strings of its own before the next page is opened.
  const QStringList monthPath = [&] {
    QStringList out;
    for (const Json& k : supplierRow["path"]) out << qs(k.get<std::string>());
    return out;
  }();
  // The month's rows are his bills of that month.
  const int d = Navigator::instance().depth();
  level->openRow(0);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == d + 1; }));
  PurchasePlacesScreenState* bills = placesPage();
  ASSERT_TRUE(bills && bills->hasAnswer());
  h.settleLayout();
  h.savePng(u"purchase-places-bills-books-390"_s);
  const std::string monthKey = monthPath.last().toStdString();
  const Json& node = (*bills->answer())["breadcrumbs"];
  std::string supplierName;
  // The supplier is taken from the trail of the bills page, so the expected set is built for
  // whoever the first rows led to.
  for (const Json& c : node)
    if (c.value("level", "") == "supplier") supplierName = c.value("label", "");
  std::set<std::string> expectedBills, shownBills;
  for (const BillFact& f : facts)
    if (f.supplier == supplierName && f.day.substr(0, 6) == monthKey && f.country == "India" && f.state == state) expectedBills.insert(f.guid);
  for (const Json& r : (*bills->answer())["rows"]) shownBills.insert(r.value("voucher_guid", ""));
  // A first page with more to follow shows just part of the month, so the full match is asked only
  // when the list is complete. The loop after it holds in both cases: no shown bill may be a
  // stranger to the month.
  if (!(*bills->answer())["has_more"].get<bool>()) EXPECT_EQ(shownBills, expectedBills) << supplierName << " " << monthKey;
  for (const std::string& g : shownBills) EXPECT_TRUE(expectedBills.count(g)) << g;
  // One bill opens, after the proof.
  ASSERT_FALSE(bills->rowList().empty());
  ASSERT_TRUE(bills->rowList()[0].bill);
  std::vector<QString> openedBills;
  // Records the bills the page may still present.
  struct Opened : PurchasePlacesServices {
    explicit Opened(std::vector<QString>& opened) : opened(opened) {}
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      // A missing canPresent counts as consent. When it is given and refuses, the bill isn't
      // recorded and the count below fails.
      if (!o.canPresent || o.canPresent()) opened.push_back(r.voucherGuid);
      co_return;
    }
    std::vector<QString>& opened;
  };
  // The recorder goes in after the list has loaded and before the tap, so the tap reaches it and
  // no voucher page is opened.
  bills->setServices(std::make_shared<Opened>(openedBills));
  bills->openRow(0);
  // Stops on an error as well as on an opening, so a refused proof shows its text at once instead
  // of running out the 20 seconds.
  ASSERT_TRUE(h.settleUntil([&] { return !openedBills.empty() || !bills->voucherError().isEmpty(); }, 20000));
  EXPECT_EQ(bills->voucherError(), QString());
  ASSERT_EQ(openedBills.size(), 1u);
  EXPECT_TRUE(expectedBills.count(openedBills[0].toStdString()));
  // Goes back one page per Escape and waits for the depth to fall before the next key, so no key
  // press meets a page that is still leaving. The bills page is eight above the base, so seven
  // steps lead to the dashboard.
  while (Navigator::instance().depth() > depth + 1) {
    const int before = Navigator::instance().depth();
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() < before; }));
  }
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::purchaseDashboard);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth; }));
  // Checked last so that it covers the warnings of all the pages opened on the way.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace purchase_dashboard_books_test
