// The collections screen over a scripted route: paging and search of the customers, the title count, an
// unavailable customer still opening, a customer's receipts with his share only, the period control, the
// back gesture, and a receipt confirmed before its voucher opens (refused, late, or left behind); then the
// screen drawn offscreen as the program opens it by its id, with screenshots.
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/screens/receivables_screens.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/final_shared/final_date_control.h"
#include "tests/support/routed_view.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace collections_screen_test {

using testing_support::run;

// Drives the collections screen at two levels against one scripted server. The Collections fixture
// works on the CollectionsState alone, with services that record the opened vouchers and the
// notices; the CollectionsView fixture opens the real page through the Navigator and works it with
// clicks and keys. In both, the requests pass through a route into Server, which logs them and
// builds the replies from the dates asked. Loads finish in the event loop, so a test has to settle
// after each one before it looks at the state.
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_RECEIVABLES_TEST_DIR "/PageHost.qml"));

// Lets the event loop run for at least 2 ms a turn, about 10 ms by default, so that timers,
// waiting coroutines and queued signals get their chance.
void spin(int turns = 5) {
  for (int i = 0; i < turns; ++i) QTest::qWait(2);
}

// The date is fixed at 20250615, which lies inside every period these tests ask for; a test with a
// period that leaves out that day would have its reply refused.
Json share(const std::string& ledger, const std::string& voucher, double amount) {
  return {{"company_guid", "C1"}, {"voucher_guid", voucher}, {"ledger_guid", ledger}, {"date", "20250615"},
          {"state", "available"}, {"received_amount", amount}, {"voucher_number", "R-" + voucher}, {"voucher_type", "Receipt"}};
}

// `n` customers, largest first. L0 ("Asha Traders") paid by seven receipts, one of them shared with L1; the
// last customer's split is unavailable.
Json collections(int n, const std::string& from = "20250401", const std::string& to = "20260331") {
  // For 23 customers L0 has 7 × 1000 = 7000, L1 has 890 + 50 = 940, L2 has 880 and so on down to
  // 690 for L21, while L22 has no amount. The total comes to 23640.
  Json rows = Json::array(), vouchers = Json::array();
  const Json current{{"from", from}, {"to", to}};
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const std::string ledger = "L" + std::to_string(i);
    Json guids = Json::array();
    Json row{{"company_guid", "C1"}, {"ledger_guid", ledger},
             {"customer_name", i == 0 ? std::string("Asha Traders") : "Customer " + std::to_string(i)}};
    // The i > 1 keeps L0 and L1 available however short the list is, so one or two customers give
    // no unavailable row.
    if (i == n - 1 && i > 1) {
      row["state"] = "unavailable";
      // The voucher list is empty but present, since a row without one is refused as lacking its
      // identity.
      row["current"] = {{"from", from}, {"to", to}, {"voucher_guids", guids}};
      rows.push_back(row);
      // Leaves before the total is increased, so an unavailable customer adds nothing to the
      // answer's amount.
      continue;
    }
    double amount = 0;
    if (i == 0) {
      for (int k = 0; k < 7; ++k) {
        const std::string v = "V0_" + std::to_string(k);
        guids.push_back(v);
        Json occurrences = {share(ledger, v, 1000)};
        // V0_0 gets a second share for L1, and only if there is an L1 to own it. His row must then
        // list V0_0 as well, which is done below together with the 50 added to his amount.
        if (k == 0 && n > 1) occurrences.push_back(share("L1", v, 50));
        vouchers.push_back({{"company_guid", "C1"}, {"voucher_guid", v}, {"customer_occurrences", occurrences}});
        amount += 1000;
      }
    } else {
      const std::string v = "V" + std::to_string(i);
      guids.push_back(v);
      // Each customer gets 10 less than the one before, which keeps the rows in descending order:
      // 890 for L1, 880 for L2.
      const double a = 900 - 10 * i;
      vouchers.push_back({{"company_guid", "C1"}, {"voucher_guid", v}, {"customer_occurrences", {share(ledger, v, a)}}});
      amount += a;
      if (i == 1) {
        guids.push_back("V0_0");
        amount += 50;
      }
    }
    total += amount;
    row["state"] = "available";
    row["amount"] = amount;
    row["current"] = {{"from", from}, {"to", to}, {"voucher_guids", guids}};
    rows.push_back(row);
  }
  return Json{{"page_id", "receivables.customer_collections"}, {"company_guid", "C1"}, {"from_date", from}, {"to_date", to},
              {"months", Json::array()},
              {"answer", {{"selections", {{"company_guid", "C1"}}}, {"state", "available"}, {"amount", total},
                          {"current", current}, {"export_rows", rows}, {"evidence_vouchers", vouchers},
                          {"customer_count", n},
                          {"metadata", {{"cash_meaning", "Money received in cash and bank."}, {"zero_unavailable", "Blank means unknown."}}}}}};
}

// The voucher list's confirmation of one customer's period.
Json vouchersReply(const Json& q, const char* ledger = nullptr) {
  // Echoes the company, ledger and dates of the request, so the confirmation agrees with what was
  // asked. A given ledger replaces the echoed one and makes the reply speak of somebody else. The
  // fingerprint is the value the receipt test later expects in the voucher request.
  return Json{{"page_id", "customer.vouchers"},
              {"sections", {{"entries", {{"company_guid", q["company_guid"]}, {"ledger_guid", ledger ? Json(ledger) : q["ledger_guid"]},
                                         {"period_from", q["from_date"]}, {"period_to", q["to_date"]},
                                         {"data_fingerprint", "fp-1"}}}}}};
}

// The server side of both fixtures, steered by plain fields that a test sets before or between
// calls. The route keeps a pointer to it, so it must outlive the route and any reply still being
// held.
struct Server {
  int customers = 23;
  int failures = 0;
  bool holdVouchers = false, otherLedger = false;
  bool release = false;
  std::vector<std::pair<QString, Json>> asked;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      // Logged before the outcome is decided, so failed and held calls count as asked too.
      asked.push_back({name, q});
      if (name == u"getFinalCustomerVouchers") {
        while (holdVouchers && !release) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // The ledger is chosen after the wait, so otherLedger counts as it stands when the reply
        // is let go.
        co_return vouchersReply(q, otherLedger ? "L9" : nullptr);
      }
      // Counts down one failure per collections read: with failures at 1 the first read throws and
      // the retry gets its reply. Voucher requests have returned above and don't use it up.
      if (failures > 0) {
        --failures;
        throw FormatError(QStringLiteral("offline"));
      }
      // Follows the requested dates but always answers for C1, so a read for another company gets
      // a reply of the wrong scope.
      co_return collections(customers, q["from_date"], q["to_date"]);
    });
  }
  // Counts the collections reads alone, leaving out voucher confirmations; the tests use it to
  // show that an action was answered from the reply already held.
  int reads() const {
    int n = 0;
    for (const auto& [name, q] : asked) n += name == u"getFinalCustomerCollections";
    return n;
  }
};

class Collections : public ::testing::Test {
 protected:
  // Records the receipts presented and the notices.
  class Recording final : public CollectionsServices {
   public:
    explicit Recording(Collections* cases) : cases_(cases) {}
    // Asks canPresent at the moment the voucher would be shown and records it only on a yes, so a
    // receipt whose screen was left in the meantime leaves no trace in opened.
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope scope, QString, QString voucher, Json request, CallRoutePtr,
                                  std::function<bool()> canPresent) override {
      if (canPresent()) cases_->opened.push_back({voucher, request, scope});
      co_return;
    }
    void notice(QObject*, QString m) override { cases_->notices.push_back(m); }

   private:
    Collections* cases_;
  };
  // The recording services are in place before a test can open anything.
  Collections() { state.setServices(std::make_shared<Recording>(this)); }
  QVariantMap inputs(const char* from = "20250401", const char* to = "20260331", const char* company = "C1") {
    return {{QStringLiteral("companyGuid"), QString::fromLatin1(company)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
            {QStringLiteral("fromDate"), QString::fromLatin1(from)},      {QStringLiteral("toDate"), QString::fromLatin1(to)},
            {QStringLiteral("rpc"), QVariant::fromValue(rpc)}};
  }
  // Waits for the end of loading, at most 200 turns of about 2 ms, then gives the loop a few more.
  // It doesn't fail on a timeout; the test's own check of the phase has to catch a load that never
  // ends.
  void settle() {
    for (int i = 0; i < 200 && state.phase() == CollectionsState::Phase::Loading; ++i) spin(1);
    spin();
  }
  struct Opened {
    QString voucher;
    Json request;
    CustomerSnapshotScope scope;
  };
  Server server;
  // Members are built in the order they are declared, so server must stand above rpc, which is
  // made from it. They are destroyed in reverse, so state goes before the route and the server it
  // calls.
  CallRoutePtr rpc = server.route();
  CollectionsState state;
  std::vector<Opened> opened;
  std::vector<QString> notices;
};

// Walks the list and the receipts on a single read. The list starts at 5 rows and grows by up to
// 10: 5, 15, then 23, with the label naming what the next step would add.
TEST_F(Collections, CustomersPageSearchAndOpen) {
  state.open(inputs());
  settle();
  ASSERT_EQ(state.phase(), CollectionsState::Phase::Customers);
  EXPECT_EQ(server.asked.at(0).second, (Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}));
  EXPECT_EQ(state.customers()->rowCount(), 5);
  EXPECT_EQ(state.customersMore(), QStringLiteral("Load 10 more"));
  state.loadMoreCustomers();
  EXPECT_EQ(state.customers()->rowCount(), 15);
  EXPECT_EQ(state.customersMore(), QStringLiteral("Load 8 more"));
  state.loadMoreCustomers();
  EXPECT_EQ(state.customers()->rowCount(), 23);
  EXPECT_EQ(state.customersMore(), QString());
  // The search ignores case and outer spaces. It matches Customer 1 and Customer 10 to 19, eleven
  // in all, of which 5 are shown and 6 are left. With the trailing space kept, nothing would
  // match.
  state.setSearch(QStringLiteral("  CUSTOMER 1 "));
  EXPECT_EQ(state.customers()->rowCount(), 5) << "typing returns to 5 rows";
  EXPECT_EQ(state.customersMore(), QStringLiteral("Load 6 more"));
  EXPECT_EQ(state.listTitle(), QStringLiteral("Customers · 23")) << "the reply's count, not the matches";
  state.setSearch(QStringLiteral("nobody"));
  EXPECT_EQ(state.customersEmpty(), QStringLiteral("No matching customers"));
  state.setSearch(QString());
  // Compares the text with itself behind a rupee sign, so it checks the leading sign and leaves
  // the figure open.
  EXPECT_EQ(state.heroExact(), QStringLiteral("₹") + state.heroExact().mid(1));

  // The unavailable customer still opens his receipts view.
  state.chooseCustomer(QStringLiteral("L22"));
  ASSERT_EQ(state.phase(), CollectionsState::Phase::Receipts);
  EXPECT_EQ(state.title(), QStringLiteral("Receipts"));
  EXPECT_EQ(state.customerExact(), QStringLiteral("Receipt split unavailable"));
  EXPECT_EQ(state.receiptsEmpty(), QStringLiteral("Receipt details unavailable"));
  // takeBack answers whether it used the gesture, the reverse of the read's back(): true when it
  // closed the customer, false when the screen itself should go.
  EXPECT_TRUE(state.takeBack());
  EXPECT_EQ(state.phase(), CollectionsState::Phase::Customers);
  EXPECT_FALSE(state.takeBack()) << "in the list the back leaves the screen";

  // Seven receipts, 5 at first and 2 on request. The evidence holds eight shares on these
  // vouchers, the eighth being L1's 50.
  state.chooseCustomer(QStringLiteral("L0"));
  EXPECT_EQ(state.receipts()->rowCount(), 5);
  EXPECT_EQ(state.receiptsMore(), QStringLiteral("Load 2 more receipts"));
  state.loadMoreReceipts();
  EXPECT_EQ(state.receipts()->rowCount(), 7) << "L1's share of V0_0 is not listed";
  state.takeBack();
  state.chooseCustomer(QStringLiteral("L1"));
  // His own V1 and the shared V0_0.
  EXPECT_EQ(state.receipts()->rowCount(), 2);
  EXPECT_EQ(server.reads(), 1) << "choosing reads nothing";
}

// Changes the period in two ways, through the period control and by opening the same state with
// new inputs, with a customer chosen all the while.
TEST_F(Collections, PeriodsAndNewInputs) {
  state.open(inputs());
  settle();
  state.chooseCustomer(QStringLiteral("L1"));
  run(state.applyPeriod(QStringLiteral("20250401"), QStringLiteral("20260331"), {}));
  EXPECT_EQ(server.reads(), 1) << "the same period reads nothing";
  run(state.applyPeriod(QStringLiteral("20250401"), QStringLiteral("20250930"), {}));
  settle();
  EXPECT_EQ(server.reads(), 2);
  EXPECT_EQ(json::textOf(server.asked.back().second, "to_date"), QStringLiteral("20250930"));
  ASSERT_EQ(state.phase(), CollectionsState::Phase::Receipts) << "the customer is found again";
  EXPECT_FALSE(state.missing());
  // With one customer the next reply has a row for L0 alone, so the chosen L1 is not in it.
  server.customers = 1;
  state.open(inputs("20250401", "20251231"));
  settle();
  EXPECT_TRUE(state.missing()) << "a customer the new period lacks stays, as missing";
  // His name has to come from the earlier row, as the new reply has none for him.
  EXPECT_EQ(state.customerName(), QStringLiteral("Customer 1"));
  EXPECT_EQ(state.receipts()->rowCount(), 0);
  state.open(inputs("20250401", "20251231"));
  // The three reads are the first open, the changed period and the open with a new end date.
  EXPECT_EQ(server.reads(), 3) << "the same inputs read nothing";
  state.setSearch(QStringLiteral("asha"));
  state.open(inputs("20250401", "20251231", "C2"));
  EXPECT_EQ(state.search(), QString()) << "another company clears the search";
  settle();
  EXPECT_EQ(state.phase(), CollectionsState::Phase::Failed) << "a reply of C1 for C2 is refused";
}

// Opening a receipt first asks for the voucher list of the customer's period. The test goes
// through a confirmation that fits, one for another ledger, and one that arrives after the
// customer was closed.
TEST_F(Collections, AReceiptIsConfirmedBeforeItOpens) {
  state.open(inputs());
  settle();
  state.chooseCustomer(QStringLiteral("L0"));
  run(state.openReceiptFlow(QStringLiteral("V0_3")));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].voucher, QStringLiteral("V0_3"));
  // The fingerprint of the confirmation travels on into the request for the voucher, tying the
  // voucher to the list it was confirmed against.
  EXPECT_EQ(opened[0].request["parent_data_fingerprint"], "fp-1");
  EXPECT_EQ(opened[0].request["voucher_guid"], "V0_3");
  EXPECT_EQ(opened[0].request["kind"], "all");
  EXPECT_EQ(opened[0].scope.ledgerGuid, QStringLiteral("L0"));
  // A reference into server.asked, valid only until another call is logged, because the vector may
  // then move its entries. It must not be used after the next openReceiptFlow.
  const Json& ask = server.asked.back().second;
  EXPECT_EQ(ask["activity_limit"], 1);
  EXPECT_EQ(ask["sort"], "newest");
  EXPECT_FALSE(state.opening());

  // The confirmation now names L9 although L0 was asked for, so nothing opens and a single notice
  // is given.
  server.otherLedger = true;
  run(state.openReceiptFlow(QStringLiteral("V0_3")));
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], QStringLiteral("Receipt could not be opened. Please try again."));

  // Back to the list while the confirmation is on its way: nothing opens, nothing is said.
  server.otherLedger = false;
  server.holdVouchers = true;
  // Started without waiting, unlike openReceiptFlow above, because the held confirmation would
  // otherwise never let the test go on to the back gesture.
  state.openReceipt(QStringLiteral("V0_4"));
  spin();
  EXPECT_TRUE(state.opening());
  // A second receipt is chosen while the first is still being confirmed; after going back, neither
  // may open.
  state.openReceipt(QStringLiteral("V0_5"));
  EXPECT_TRUE(state.takeBack());
  // The released confirmation is a matching one, so having left the receipts is all that stops the
  // voucher from opening.
  server.release = true;
  spin(20);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_FALSE(state.opening());
}

// A failed read leaves no reply, and a retry with the same inputs recovers. The rest checks the
// information text and two static helpers.
TEST_F(Collections, FailureAndRetry) {
  server.failures = 1;
  state.open(inputs());
  settle();
  EXPECT_EQ(state.phase(), CollectionsState::Phase::Failed);
  EXPECT_FALSE(state.hasReply());
  state.retry();
  settle();
  EXPECT_EQ(state.phase(), CollectionsState::Phase::Customers);
  // The two metadata texts of the reply are joined with an empty line between them.
  EXPECT_EQ(state.information(), QStringLiteral("Money received in cash and bank.\n\nBlank means unknown."));
  // At normal text size the change falls between 279 and 280 wide; at a scale of 1.34 the row is
  // stacked even at 600.
  EXPECT_TRUE(CollectionsState::rowStacked(279, 1.0));
  EXPECT_FALSE(CollectionsState::rowStacked(280, 1.0));
  EXPECT_TRUE(CollectionsState::rowStacked(600, 1.34));
  // The number the next load would add: 7 in all with 5 shown leaves 2, and with more shown than
  // there are it is 0, never negative.
  EXPECT_EQ(CollectionsState::batch(7, 5), 2);
  EXPECT_EQ(CollectionsState::batch(3, 5), 0);
}

// Runs the real page inside the test host window. The screens are registered in the constructor,
// before any test opens one by its id, and the placeholder dashboard gives the way back somewhere
// to arrive.
class CollectionsView : public RoutedViewTest {
 protected:
  CollectionsView() {
    registerReceivablesScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  // Looked up anew on each call instead of being kept, since every opening of the page brings
  // another state. The wait in openPage checks it for null before reading the phase.
  static CollectionsState* state() { return onTop<CollectionsState>(); }
  // The ASSERT checks here end this helper only, not the test that called it, so a failed opening
  // still lets the caller run on.
  void openPage(QmlHarness& h, QSize size) {
    ASSERT_TRUE(h.load(kPageHost, {}, size));
    // Leaves the dashboard alone on the stack, so the collections page opened next makes the depth
    // 2.
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    Navigator::instance().open(ScreenIds::customerCollections,
                               {{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs},
                                {u"fromYmd"_qs, u"20250401"_qs}, {u"toYmd"_qs, u"20260331"_qs}, {u"rpc"_qs, QVariant::fromValue(rpc)}});
    ASSERT_TRUE(h.settleUntil([] { return state() && state()->phase() != CollectionsState::Phase::Loading; }));
    h.settleLayout();
  }
  Server server;
  CallRoutePtr rpc = server.route();
};

// Goes through the page as a user would: a failed load, the retry button, a customer, then Escape
// twice.
TEST_F(CollectionsView, RetriedOpenedAndLeftByTheWayBack) {
  QmlHarness h;
  // Set before the page opens, because opening it starts the first read.
  server.failures = 1;
  openPage(h, QSize(390, 844));
  ASSERT_TRUE(shown(h, u"collections-failed"_qs));
  click(h, shown(h, u"collections-retry"_qs));
  ASSERT_TRUE(h.settleUntil([] { return state()->phase() == CollectionsState::Phase::Customers; }));
  h.settleLayout();
  QQuickItem* row = shown(h, u"collections-customer-L0"_qs);
  ASSERT_TRUE(row);
  click(h, row);
  EXPECT_EQ(state()->phase(), CollectionsState::Phase::Receipts);
  EXPECT_TRUE(shown(h, u"collections-detail-L0"_qs));
  EXPECT_TRUE(shown(h, u"collections-more-receipts"_qs));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(state()->phase(), CollectionsState::Phase::Customers) << "Escape closes the customer first";
  // Still the dashboard and the collections page: the first Escape was used up by closing the
  // customer. The second one removes the page and leaves a depth of 1.
  EXPECT_EQ(Navigator::instance().depth(), 2);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // QML reports errors such as broken bindings as warnings, so the run must end without one.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Draws the customers, the receipts and the information panel once for every combination of size,
// text scale and brightness.
TEST_F(CollectionsView, Screenshots) {
  for (const auto& [size, scale, dark, tag] : routed_view::everyLook()) {
    // Set before the harness loads the page, so that the page is built in this look from the
    // start.
    routed_view::useLook(dark, scale);
    // A new window for each look. openPage also resets the navigation stack, so nothing of the
    // previous look stays open.
    QmlHarness h;
    h.stepAnimations();
    openPage(h, size);
    EXPECT_FALSE(h.savePng(QStringLiteral("collections_customers_") + tag).isEmpty());
    state()->chooseCustomer(u"L0"_qs);
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("collections_receipts_") + tag).isEmpty());
    state()->info();
    // The panel's close button shows that the panel is up; a picture taken before that could miss
    // it.
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivablesAboutClose"_qs) != nullptr; }));
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("collections_about_") + tag).isEmpty());
    // The panel is closed again before the warnings are checked, so closing it is covered by that
    // check too.
    click(h, shown(h, u"receivablesAboutClose"_qs));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace collections_screen_test
