// The pushed payables pages as a payables page opens them: by id through the navigator, each row's tap
// opening its next page, the due-date journey or the voucher through the one opener (the page's company,
// getVoucherDetail held to the voucher asked for), and the back control, Escape and Alt+Left leaving them.
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_pages_test {

using testing_support::run;
namespace pv = payables_view;

// Opens payables pages in a QML host, drives them mostly by simulated clicks and keys, and reads
// the outcome from Navigator and PayablesPageState. The fixture registers the screens with
// services that record each voucher request and then run its loader, whose call lands in the
// fixture's route and is answered from the query itself. openPage puts the dashboard at the bottom
// of the stack before opening a page, so depths count from one. The last two tests work without
// openPage: one builds page states directly, the other loads a host that shows a single view and
// notes the action it hands out.
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_TEST_DIR "/PageHost.qml"));

// The search starts at the navigator's current page and not at the window, so an item of the same
// name on a page lower in the stack is not picked up. Look an item up again after each move to
// another page.
QQuickItem* shown(QmlHarness&, const QString& name) {
  QObject* page = Navigator::instance().currentPage();
  return firstShownDepthFirst(qobject_cast<QQuickItem*>(page), name);
}
// Clicks the middle across but at most 20 below the top: an item 30 high is hit at 15, one 300
// high at 20, so a tall item whose middle lies below the window can still be hit. The item must
// not be null, as it is dereferenced at once. Settling afterwards lets the next lookup see the
// result.
void click(QmlHarness& h, QQuickItem* item) {
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, std::min(item->height() / 2, 20.0))).toPoint());
  h.settleLayout();
}
// Gives null when there is no current page or when its screenState is not a PayablesPageState;
// openPage asserts on this before a test uses the state.
PayablesPageState* pageState() {
  QObject* page = Navigator::instance().currentPage();
  return page ? qobject_cast<PayablesPageState*>(page->property("screenState").value<QObject*>()) : nullptr;
}

// Nested as section, supplier, bill, so that two taps lead from the section down to the bill's
// journey. The journey here holds only as_on; the reference label the first test looks for has to
// be added on the way.
Json section() {
  return Json{{"amount", 1500}, {"count", 3},
              {"parties", Json::array({{{"supplier", "Mehta"}, {"amount", 1500}, {"count", 1},
                                        {"entries", Json::array({{{"label", "PB/7"}, {"payment_date", "20240401"}, {"estimated", false},
                                                                  {"amount", 1500}, {"voucher_guid", "v7"}, {"company_guid", "co-1"},
                                                                  {"supplier", "Mehta"}, {"reference", "PB/7"},
                                                                  {"due_date_journey", {{"as_on", "20240331"}}}}})}}})}};
}

// The bill inside names no company, so the row's company_guid is what tells whether the voucher
// belongs to the page's company.
Json supplierRow(const char* company) {
  return Json{{"ledger_guid", "s3"}, {"company_guid", company}, {"supplier", "MEHTA STEEL"}, {"amount", 1070},
              {"visible_bills", Json::array({{{"entry_label", "Purchase 9"}, {"reference", "PB/9"}, {"remaining_amount", 20},
                                              {"band", "dueNow"}, {"voucher_guid", "pb9"}, {"bill_date", "20240108"}}})}};
}

class PayablesPages : public ::testing::Test {
 protected:
  PayablesPages() {
    OnbMotion::setAnimationsOff(true);
    // Placeholders give the navigator ids to land on, so a test can check the id and the
    // properties handed over without drawing those pages.
    ScreenRegistry::registerPlaceholder(u"dashboard"_qs, u"Home"_qs);
    ScreenRegistry::registerPlaceholder(pv::page_ids::journey, u"Due-date journey"_qs);
    ScreenRegistry::registerPlaceholder(pv::page_ids::supplierClosing, u"Supplier closing"_qs);
    // Records the vouchers opened and reads each through its loader.
    struct Recorded : PayablesServices {
      explicit Recorded(PayablesPages* t) : t(t) {}
      QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
        // Recorded before the load starts, so a request is counted even if its loader throws;
        // loaded is set only when the read succeeds.
        t->opened.push_back(r);
        auto job = o.load->load(r);
        t->loaded = co_await std::move(job);
      }
      PayablesPages* t;
    };
    // Each fixture registers its own recorder, as the recorder writes into the lists of the test
    // that made it.
    registerPayablesScreens(std::make_shared<Recorded>(this));
  }
  // The navigator outlives the fixture, while the opened pages hold a route and services that
  // point back into it. Going back to the dashboard drops those pages before the members are
  // destroyed.
  ~PayablesPages() override { Navigator::instance().replaceAll(u"dashboard"_qs); }

  void openPage(QmlHarness& h, const QString& id, Json map, const QString& company = u"co-1"_qs) {
    ASSERT_TRUE(h.load(kPageHost, {}, QSize(390, 844)));
    Navigator::instance().replaceAll(u"dashboard"_qs);
    h.settleLayout();
    // The map travels as JSON text, but the route as the shared pointer itself, which lets the
    // closing test compare it by identity.
    Navigator::instance().open(id, {{u"companyGuid"_qs, company}, {u"companyName"_qs, u"Sahyadri Traders"_qs},
                                    {u"asOn"_qs, u"20240331"_qs}, {u"map"_qs, QString::fromUtf8(json::dump(map))},
                                    {u"call"_qs, QVariant::fromValue(route)}});
    h.settleLayout();
    ASSERT_EQ(Navigator::instance().currentId(), id);
    ASSERT_TRUE(pageState());
  }

  std::vector<UniversalVoucherRequest> opened;
  std::optional<VoucherDetail> loaded;
  std::vector<Json> calls;
  bool otherVoucher = false;
  // Echoes the company and voucher asked for, so the reply passes the loader's identity check;
  // otherVoucher swaps the voucher GUID to make that check fail. The query is read by camel-case
  // keys and the reply written with snake-case ones. It captures the fixture, so it must not be
  // called after the test ends.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    calls.push_back(Json{{"name", json::toStd(name)}, {"q", q}});
    co_return Json{{"voucher", {{"company_guid", q.value("companyGuid", std::string())},
                                {"voucher_guid", otherVoucher ? std::string("else") : q.value("voucherGuid", std::string())},
                                {"voucher_number", "9"}, {"voucher_type", "Purchase"}, {"date", "20240108"},
                                {"ledger_entries", Json::array()}}}};
  });
};

// The dashboard is at depth 1, the section's page at 2, the supplier's at 3 and the journey at 4.
// Escape, Alt+Left and the back button must then each take off exactly one page.
TEST_F(PayablesPages, DuePagesOpenByIdAndLeaveByEveryBackWay) {
  QmlHarness h;
  openPage(h, ScreenIds::payablesDueEvidence, Json{{"title", "Overdue"}, {"section", "overdue"}, {"data", section()}});
  EXPECT_EQ(pageState()->title(), u"Overdue"_qs);
  QQuickItem* party = shown(h, u"due-party-0"_qs);
  ASSERT_TRUE(party);
  click(h, party);
  // The supplier's page has the same id as the section's, so only the depth and the title show
  // that a new page opened.
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesDueEvidence);
  ASSERT_EQ(Navigator::instance().depth(), 3) << "the supplier's page over the section's";
  EXPECT_EQ(pageState()->title(), u"Supplier bills"_qs);
  QQuickItem* entry = shown(h, u"due-entry-0"_qs);
  ASSERT_TRUE(entry);
  click(h, entry);
  ASSERT_EQ(Navigator::instance().currentId(), pv::page_ids::journey) << "the bill page is the due-date journey";
  const QVariantMap journey = Navigator::instance().currentProperties();
  EXPECT_EQ(journey.value(u"reference"_qs).toString(), u"PB/7"_qs);
  EXPECT_EQ(journey.value(u"party"_qs).toString(), u"Mehta"_qs);
  EXPECT_EQ(journey.value(u"amount"_qs).toString(), u"1500"_qs);
  EXPECT_TRUE(journey.value(u"journey"_qs).toString().contains(u"\"reference_label\":\"PB/7\""_qs));
  ASSERT_TRUE(journey.value(u"voucherAction"_qs).value<PageAction>());
  // The journey is a placeholder here with nothing to tap for the voucher, so the action it was
  // handed is run directly. The voucher is read asynchronously, hence the wait for loaded.
  journey.value(u"voucherAction"_qs).value<PageAction>().run();
  ASSERT_TRUE(h.settleUntil([&] { return loaded.has_value(); }));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].companyGuid, u"co-1"_qs);
  EXPECT_EQ(opened[0].voucherGuid, u"v7"_qs);
  EXPECT_EQ(calls.back()["name"], "getVoucherDetail");

  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 3);
  QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 2);
  QQuickItem* back = shown(h, u"backButton"_qs);
  ASSERT_TRUE(back);
  click(h, back);
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(PayablesPages, PriorityDetailOpensItsVoucherForThePagesCompanyAndExplainsTheClosing) {
  QmlHarness h;
  openPage(h, ScreenIds::supplierDueDetail, Json{{"row", supplierRow("co-1")}});
  QQuickItem* voucher = shown(h, u"due-voucher-pb9"_qs);
  ASSERT_TRUE(voucher);
  click(h, voucher);
  ASSERT_TRUE(h.settleUntil([&] { return loaded.has_value(); }));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].voucherGuid, u"pb9"_qs);


  // A reply naming another voucher is refused by the loader: the drilldown's notice tells it.
  otherVoucher = true;
  loaded.reset();
  UniversalVoucherRequest r{u"co-1"_qs, u"Sahyadri Traders"_qs, u"pb9"_qs};
  VoucherDrilldownOptions caught;
  // Keeps the drilldown's options.
  struct Caught : PayablesServices {
    explicit Caught(VoucherDrilldownOptions& caught) : caught(caught) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions o) override {
      caught = std::move(o);
      co_return;
    }
    VoucherDrilldownOptions& caught;
  };
  run(openPayablesVoucher(pageState(), route, r.companyGuid, r.companyName, r.voucherGuid, {},
                          std::make_shared<Caught>(caught)));
  ASSERT_TRUE(caught.load);
  try {
    // The request asks for pb9 while the route now answers with another GUID, so the load has to
    // throw; the line after it is reached only if the wrong voucher was accepted.
    run(caught.load->load(r));
    ADD_FAILURE() << "another voucher's reply was shown";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Voucher identity changed.");
  }

  QQuickItem* explain = nullptr;
  if (QObject* list = firstShownDepthFirst(qobject_cast<QQuickItem*>(Navigator::instance().currentPage()), u"payables-rows"_qs)) {
    // The list makes only the rows near its view, so the closing's row may not exist until the
    // list is scrolled down to it. The lookup therefore comes after the scroll and the settling.
    list->setProperty("contentY", 2000);
    h.settleLayout();
    explain = shown(h, u"detail-explain"_qs);
  }
  ASSERT_TRUE(explain);
  click(h, explain);
  ASSERT_EQ(Navigator::instance().currentId(), pv::page_ids::supplierClosing) << "the supplier closing page, on its id";
  const QVariantMap p = Navigator::instance().currentProperties();
  EXPECT_EQ(p.value(u"companyGuid"_qs).toString(), u"co-1"_qs);
  EXPECT_EQ(p.value(u"companyName"_qs).toString(), u"Sahyadri Traders"_qs);
  EXPECT_EQ(p.value(u"ledgerGuid"_qs).toString(), u"s3"_qs);
  EXPECT_EQ(p.value(u"supplier"_qs).toString(), u"MEHTA STEEL"_qs);
  EXPECT_EQ(p.value(u"asOn"_qs).toString(), u"20240331"_qs);
  // Pointer equality: the closing page must get the very route this page used, not another one
  // that answers alike.
  EXPECT_EQ(p.value(u"call"_qs).value<CallRoutePtr>(), route);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(PayablesPages, ARowOfAnotherCompanyOpensNothing) {
  QmlHarness h;
  openPage(h, ScreenIds::supplierDueDetail, Json{{"row", supplierRow("co-2")}});
  // The capture has to be in place before the tap, or the refusal would be logged unseen.
  vlog::Capture log;
  pageState()->tap(u"due-voucher-pb9"_qs);
  // Nothing happening cannot be waited for, so a short fixed pause gives a voucher wrongly opened
  // the time to show up in opened.
  h.settle(50);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.contains(u"[PAYABLES] voucher of another company"_qs));
  // An empty voucher GUID finishes at once.
  run(openPayablesVoucher(pageState(), route, u"co-1"_qs, u"S"_qs, {}, {}, std::make_shared<PayablesServices>()));
  EXPECT_TRUE(opened.empty());
}

TEST_F(PayablesPages, EveryPageDrawsWithoutWarningsAndBuildsOnlyRowsInView) {
  struct Case {
    QString id;
    Json map;
  };
  Json many = Json::array();
  for (int i = 0; i < 400; ++i)
    many.push_back({{"voucher_guid", "p" + std::to_string(i)}, {"voucher_type", "Purchase"}, {"voucher_number", std::to_string(i)},
                    {"voucher_date", "20240105"}, {"amount", 99 + i}});
  // The maps are sparse, down to an empty object for the last case, so each page must find a title
  // and draw without warnings when most of its fields are absent.
  const std::vector<Case> cases{
      {ScreenIds::supplierClosingEntry, Json{{"entry", {{"supplier_name", "Mehta"}, {"voucher_guid", "v1"}, {"voucher_number", "1"}}}}},
      {ScreenIds::itcBillDetail, Json{{"bill", {{"supplier", "Rao"}, {"reference", "PB/3"}}}}},
      {ScreenIds::supplierOldBills, Json{{"supplier", {{"supplier", "Rao"}}}, {"days", 90}}},
      {ScreenIds::payablesEntryList, Json{{"title", "Quiet suppliers"}, {"sections", Json::array({{{"heading", "All"}, {"entries", many}}})}}},
      {ScreenIds::supplierHabitBills, Json{{"row", {{"supplier", "Rao"}}}}},
      {ScreenIds::supplierDueDetail, Json::object()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    QmlHarness h;
    openPage(h, c.id, c.map);
    EXPECT_FALSE(pageState()->title().isEmpty());
    if (c.id == ScreenIds::payablesEntryList) {
      EXPECT_FALSE(pageState()->partial()) << "the rest came after the first frame";
      // The 400 entries and their one heading.
      EXPECT_EQ(pageState()->rows()->rowCount(), 401);
      QObject* list = firstShownDepthFirst(qobject_cast<QQuickItem*>(Navigator::instance().currentPage()), u"payables-rows"_qs);
      ASSERT_TRUE(list);
      int made = 0;
      for (QQuickItem* item : qobject_cast<QQuickItem*>(list)->findChildren<QQuickItem*>())
        if (item->objectName().startsWith(u"entry-p"_qs)) ++made;
      // A loose bound, half of the 400 entries: the number made depends on the row height and on
      // how far the list builds beyond its view, but a list that made them all would fail.
      EXPECT_LT(made, 200) << "only the rows in view are made";
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

const QUrl kViewHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_TEST_DIR "/ViewHost.qml"));

// Searches breadth first, taking from the front and adding children at the back, so a text near
// the row's surface wins over one nested deeper. A null row gives an empty string, which makes the
// caller's comparison fail instead of crashing.
QString textAt(QQuickItem* row) {
  // The row's first text: its title.
  if (!row) return {};
  std::vector<QQuickItem*> pending{row};
  while (!pending.empty()) {
    QQuickItem* at = pending.front();
    pending.erase(pending.begin());
    // The row itself and empty texts are passed over. The meta-object test keeps to declared
    // properties, since property() also answers for dynamic ones.
    if (at != row && at->property("text").isValid() && at->metaObject()->indexOfProperty("text") >= 0 &&
        !at->property("text").toString().isEmpty())
      return at->property("text").toString();
    for (QQuickItem* c : at->childItems()) pending.push_back(c);
  }
  return {};
}

TEST_F(PayablesPages, ALongEntryListFirstHoldsItsFirstScreensThenAll) {
  Json many = Json::array();
  for (int i = 0; i < 500; ++i)
    many.push_back({{"voucher_guid", "p" + std::to_string(i)}, {"voucher_type", "Purchase"}, {"voucher_number", std::to_string(i)},
                    {"voucher_date", "20240105"}, {"amount", 99 + i}});
  payables_view::PageInputs in;
  in.map = Json{{"title", "Quiet suppliers"}, {"sections", Json::array({{{"heading", "All"}, {"entries", many}}})}};
  PayablesPageState state;
  // Must be set before openWith, which builds the rows; without it the state builds all 501 at
  // once, as the second state below shows.
  state.setProperty("firstScreenFirst", true);
  // The entry list is built from the map alone, so no route is given.
  state.openWith(PayablesPageState::View::EntryList, in, nullptr);
  EXPECT_TRUE(state.partial());
  EXPECT_EQ(state.rows()->rowCount(), 61) << "the heading and sixty entries";
  // Rows held back have no tap either: the built content grows together with the row count.
  EXPECT_FALSE(state.built().tapOf(u"entry-p499"_qs));
  state.showAll();
  // The remaining rows may arrive after showAll returns, so the full count, 500 entries and the
  // heading, is waited for with the event loop running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.rows()->rowCount() == 501; }, 2000));
  EXPECT_FALSE(state.partial());
  ASSERT_TRUE(state.built().tapOf(u"entry-p499"_qs)) << "the last entry taps once it is there";

  PayablesPageState whole;  // a state no page set up builds every entry at once
  whole.openWith(PayablesPageState::View::EntryList, in, nullptr);
  EXPECT_EQ(whole.rows()->rowCount(), 501);
}

TEST_F(PayablesPages, HostedViewsHandTheirTapsToThePage) {
  // One supplier owed and one overpaid give each tab a single row to tap. The clock is billDate,
  // which makes the bill clock the one already chosen in the ageing view.
  const Json reply{{"position", {{"totals", {{"total_owed", 1000}, {"supplier_overpaid_total", 50}, {"suppliers_owed", 1}, {"suppliers_overpaid", 1}}}}},
                   {"owed_rows", Json::array({{{"supplier", "Mehta"}, {"ledger_guid", "s1"}, {"amount", 1000}}})},
                   {"debit_rows", Json::array({{{"supplier", "Rao"}, {"ledger_guid", "d1"}, {"overpaid_amount", 50}}})},
                   {"ageing", {{"state", "available"}, {"totals", {{"bands", Json::array({"0-30", "91+"})},
                                                                 {"band_amounts", {{"0-30", 600}, {"91+", 400}}}, {"clock", "billDate"}}}}}};
  const QString text = QString::fromUtf8(json::dump(reply));
  {
    QmlHarness h;
    QObject* host = h.load(kViewHost, {{u"view"_qs, u"BalancePanel"_qs}, {u"reply"_qs, text}}, QSize(390, 844));
    ASSERT_TRUE(host);
    h.settleLayout();
    QQuickItem* content = h.window()->contentItem();
    EXPECT_EQ(textAt(firstShownDepthFirst(content, u"payables-panel-title"_qs)), u"We owe suppliers"_qs);
    QQuickItem* debit = firstShownDepthFirst(content, u"payables-tab-debit"_qs);
    ASSERT_TRUE(debit);
    click(h, debit);
    EXPECT_EQ(host->property("lastAction").toString(), u"tab:true"_qs);
    // The view must switch its own side as well as report the tab, since the row tapped next
    // exists only on the debit side.
    EXPECT_EQ(textAt(firstShownDepthFirst(content, u"payables-panel-title"_qs)), u"Balances in our favour"_qs);
    ASSERT_TRUE(firstShownDepthFirst(content, u"payables-ranked-d1"_qs));
    click(h, firstShownDepthFirst(content, u"payables-ranked-d1"_qs));
    EXPECT_EQ(host->property("lastAction").toString(), u"open:d1"_qs);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    // A new host starts with an empty lastAction, which the check on the chosen clock relies on;
    // it has to come before the tap on the other clock fills it.
    QmlHarness h;
    QObject* host = h.load(kViewHost, {{u"view"_qs, u"AgeingRows"_qs}, {u"reply"_qs, text}}, QSize(390, 844));
    ASSERT_TRUE(host);
    h.settleLayout();
    QQuickItem* content = h.window()->contentItem();
    click(h, firstShownDepthFirst(content, u"payables-ageing-clock-bill"_qs));
    EXPECT_TRUE(host->property("lastAction").toString().isEmpty()) << "the chosen clock does nothing";
    click(h, firstShownDepthFirst(content, u"payables-ageing-clock-due"_qs));
    EXPECT_EQ(host->property("lastAction").toString(), u"choose:due_date"_qs);
    // The band's name, plus sign included, is part of the item's name and comes back unchanged in
    // the action.
    click(h, firstShownDepthFirst(content, u"payables-ageing-band-91+"_qs));
    EXPECT_EQ(host->property("lastAction").toString(), u"band:91+"_qs);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace payables_pages_test
