// Customers paying slower or faster over a scripted call: the request of each direction with the days
// undashed, the words of a row, paging, the summary lines of "zero" and "unavailable", a failure and
// "Try again", a late reply dropped, the payment-speed screen a row opens (once), the information
// paragraphs; then the section drawn offscreen in every look, its dialog too.
#include "core/errors.h"
#include "final/receivables/screens/customers_paying_slower_section.h"
#include "final/receivables/screens/receivables_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/routed_view.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace paying_slower_section_test {

using testing_support::run;

// Drives the customers-paying section against a scripted call route, first through its state
// object alone and then as a QML screen in a window. Server answers calls from fields that a test
// changes between reads, and records what was asked before it fails, waits or replies. The
// PayingSlower fixture hands the state a service object that records opened pages and information
// sheets, so navigation is checked without a real page. Replies arrive through coroutines, so
// tests let the event loop run before they look at the phase. PayingSlowerView loads this host
// file with the same kind of route and finds items by name.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_RECEIVABLES_TEST_DIR "/PayingSlowerHost.qml"));

// Builds one customer whose values depend on the index, so a single reply covers several wordings.
// Row 0 has a negative numeric amount, the others a positive amount as text. A faster row carries
// days_faster, 40 - 28 = 12; a slower row has a headline at even indexes only, so L0 shows a
// change line and L1 does not.
Json row(bool faster, int i) {
  // Faster: 40 days then 28; slower the other way round.
  const qint64 earlier = faster ? 40 : 28, recent = faster ? 28 : 40;
  const std::string ledger = "L" + std::to_string(i);
  Json r{{"company_guid", "C1"}, {"ledger_guid", ledger}, {"customer", "Customer " + std::to_string(i)},
         {"shift", faster ? "improved" : "worsened"}, {"earlier_days", earlier}, {"recent_days", recent}, {"sample_size", 3},
         {"amount", i == 0 ? Json(-2500) : Json("1500.50")},
         {"drill", {{"company_guid", "C1"}, {"ledger_guid", ledger}, {"from_date", "20250401"}, {"to_date", "20260331"}}}};
  if (faster) r["days_faster"] = earlier - recent;
  else if (i % 2 == 0) r["headline"] = "Now takes longer to pay";
  return r;
}

// The fields are read when a call comes in, so a test sets them before it triggers the read. One
// server can in this way answer zero, unavailable, failing and normal replies in turn.
struct Server {
  int rows = 12, unknown = 2, failures = 0;
  std::string state = "available";
  bool hold = false;  // keep the next reply back until released
  std::vector<std::pair<QString, Json>> asked;
  // The returned route captures this server by pointer, so the server must outlive the route and
  // any call still waiting in it.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      // Recorded before the failure check, so a failed call counts in asked too.
      asked.push_back({name, q});
      // Counts down, so failures = 1 fails one call and lets the following retry through with the
      // same settings.
      if (failures > 0) {
        --failures;
        throw FormatError(QStringLiteral("offline"));
      }
      const bool faster = name == u"getFinalCustomersPayingFaster";
      // Rows and state are copied before the wait, so a reply held back still describes the
      // settings at the time it was asked. The unknown count is read after the wait.
      const int n = rows;
      const std::string st = state;
      while (hold) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
      Json list = Json::array();
      for (int i = 0; i < n; ++i) list.push_back(row(faster, i));
      // The counts agree with each other: 12 rows give 15 assessed, and with 2 unknown 17
      // customers. The field_info keys run z then a, so a walk in sorted order would swap the two
      // paragraphs the information test expects.
      Json r{{"page_id", std::string("receivables.customers_paying_") + (faster ? "faster" : "slower")},
             {"selection", q}, {"state", st}, {"rows", list}, {"as_on", "20260331"},
             {faster ? "faster_count" : "slower_count", n}, {"assessed_count", n + 3}, {"unknown_count", unknown},
             {"customer_count", n + 3 + unknown},
             {"field_info", {{"z", "Recent bills against earlier bills."}, {"a", "Whole days from bill to payment."}}}};
      // The right side is built in full before the assignment, so page_id is still read from the
      // old reply. The counts, as_on and field_info are absent from this one.
      if (st == "unavailable") r = Json{{"page_id", r["page_id"]}, {"selection", q}, {"state", st}, {"rows", Json::array()},
                                        {"reason", "Sync the bills first."}};
      co_return r;
    });
  }
};

// Runs the event loop in 2 ms steps while the state is loading, for at most 200 steps. It gives up
// silently, so the caller has to check the phase afterwards.
void settle(CustomersPayingSlowerSectionState& s) {
  for (int i = 0; i < 200 && s.phase() == CustomersPayingSlowerSectionState::Phase::Loading; ++i) QTest::qWait(2);
}

// Declaration order matters here: server comes before rpc, which is made from it, and both come
// before the state. Members are destroyed in reverse, so the state goes before the route it was
// given.
class PayingSlower : public ::testing::Test {
 protected:
  // Records the pages and sheets opened; a page fails to open while `pushFails` and stays open while `pageOpen`.
  class Recording final : public PayingSlowerServices {
   public:
    // Keeps a plain pointer to the fixture, which owns the state that receives this object; the
    // fixture must outlive its use.
    explicit Recording(PayingSlower* cases) : cases_(cases) {}
    QCoro::Task<void> openPaymentSpeed(QVariantMap p) override {
      // The pointer is copied into the coroutine frame, so the loop below does not reach through
      // this object after a suspension.
      PayingSlower* cases = cases_;
      // Recorded before the throw, so a page that fails to open still counts in opened.
      cases->opened.push_back(p);
      if (cases->pushFails) throw FormatError(QStringLiteral("no page"));
      while (cases->pageOpen) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    QCoro::Task<void> showInformation(DialogHost*, QString title, QString body) override {
      cases_->information.push_back({title, body});
      co_return;
    }

   private:
    PayingSlower* cases_;
  };
  PayingSlower() { state.setServices(std::make_shared<Recording>(this)); }
  // The days go in dashed on purpose; the request test expects 20250401 for 2025-04-01. Returns
  // once the first read has ended, or when settle gives up.
  void open(bool faster) {
    state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs}, {u"fromDate"_qs, u"2025-04-01"_qs},
                {u"toDate"_qs, u"2026-03-31"_qs}, {u"faster"_qs, faster}, {u"call"_qs, QVariant::fromValue(rpc)}});
    settle(state);
  }
  Server server;
  CallRoutePtr rpc = server.route();
  CustomersPayingSlowerSectionState state;
  std::vector<QVariantMap> opened;
  std::vector<std::pair<QString, QString>> information;
  bool pushFails = false, pageOpen = false;
};

// Follows one faster reply of 12 rows from the request to the row words, then pages through it and
// opens the information sheet.
TEST_F(PayingSlower, FasterAsksUndashedDaysAndWordsItsRows) {
  open(true);
  ASSERT_EQ(server.asked.size(), 1u);
  EXPECT_EQ(server.asked[0].first, u"getFinalCustomersPayingFaster"_qs);
  // Compares the whole object, so an extra key in the request fails as surely as a dashed day.
  EXPECT_EQ(server.asked[0].second, (Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}));
  ASSERT_EQ(state.phase(), CustomersPayingSlowerSectionState::Phase::Ready);
  EXPECT_EQ(state.title(), u"Customers paying faster"_qs);
  EXPECT_EQ(state.count(), u"12"_qs);
  // 15 is the 12 rows plus the 3 further assessed customers the server adds; 2 is its default
  // unknown count.
  EXPECT_EQ(state.lines(), (QStringList{u"As on 31-Mar-2026"_qs, u"Based on 15 customer comparisons"_qs,
                                        u"2 customers need more payment history."_qs}));
  // The same model pointer is used again after loadMore, so paging has to extend this model and
  // not put a new one in its place.
  const auto* rows = dynamic_cast<KeyedListModel<PayingSlowerRow>*>(state.rows());
  ASSERT_TRUE(rows);
  // The first page holds 5 of the 12 rows, which leaves the 7 named on the button.
  ASSERT_EQ(rows->rows().size(), 5u);
  const PayingSlowerRow& first = rows->rows()[0];
  EXPECT_EQ(first.key, u"faster-L0"_qs);
  EXPECT_EQ(first.change, u"12 days faster"_qs);
  EXPECT_EQ(first.earlier, u"40 days"_qs);
  EXPECT_EQ(first.recent, u"28 days"_qs);
  EXPECT_EQ(first.balanceLabel, u"Credit balance"_qs);
  EXPECT_EQ(first.amount, -2500);
  EXPECT_EQ(first.sample, u"3 bills in each comparison group"_qs);
  EXPECT_EQ(rows->rows()[1].balanceLabel, u"To receive"_qs);
  EXPECT_EQ(rows->rows()[1].amount, 1500.5) << "a numeric text";

  // 12 rows: 5, "Load 7 more", then all and no button.
  EXPECT_EQ(state.loadMoreLabel(), u"Load 7 more"_qs);
  state.loadMore();
  EXPECT_EQ(rows->rows().size(), 12u);
  EXPECT_EQ(state.loadMoreLabel(), QString());
  EXPECT_EQ(server.asked.size(), 1u) << "paging reads nothing";

  // The dialog's paragraphs in the reply's order.
  state.information();
  ASSERT_EQ(information.size(), 1u);
  EXPECT_EQ(information[0].first, u"Customers paying faster"_qs);
  EXPECT_EQ(information[0].second, u"Recent bills against earlier bills.\n\nWhole days from bill to payment."_qs);
}

// Takes one state object through zero, unavailable, failed and ready again, so what an earlier
// phase left behind would show in a later one.
TEST_F(PayingSlower, ZeroUnavailableAndAFailureWithTryAgain) {
  server.rows = 0;
  server.unknown = 0;
  server.state = "zero";
  open(false);
  EXPECT_EQ(server.asked.back().first, u"getFinalCustomersPayingSlower"_qs);
  // Zero is an answer, not a missing one: the phase is Ready and the summary has its own sentence
  // for it.
  ASSERT_EQ(state.phase(), CustomersPayingSlowerSectionState::Phase::Ready);
  EXPECT_EQ(state.count(), u"0"_qs);
  EXPECT_EQ(state.lines(), (QStringList{u"As on 31-Mar-2026"_qs, u"Based on 3 customer comparisons"_qs,
                                        u"No slower payment pattern found in the available comparisons."_qs}));

  server.state = "unavailable";
  // run drives the returned task to its end, so no settle is needed here, unlike after retry.
  run(state.load());
  EXPECT_EQ(state.phase(), CustomersPayingSlowerSectionState::Phase::Unavailable);
  EXPECT_EQ(state.reason(), u"Sync the bills first."_qs);
  EXPECT_FALSE(state.informationShown());
  EXPECT_EQ(state.rows()->rowCount(), 0);

  // A failed call, then a reply whose count is off by one: both show the failure line; "Try again" reads.
  server.state = "available";
  server.rows = 3;
  // Just the next call fails; the retry below then finds the 3 rows already set up.
  server.failures = 1;
  run(state.load());
  EXPECT_EQ(state.phase(), CustomersPayingSlowerSectionState::Phase::Failed);
  EXPECT_EQ(state.errorText(), u"Payment history could not be read."_qs);
  state.retry();
  settle(state);
  ASSERT_EQ(state.phase(), CustomersPayingSlowerSectionState::Phase::Ready);
  EXPECT_EQ(state.rows()->rowCount(), 3);
  // The two lines left are the date and the comparison count, here 3 + 3 = 6.
  EXPECT_EQ(state.lines().size(), 2) << "unknown_count 0: no history line";
}

TEST_F(PayingSlower, ALateReplyIsDroppedAndNewInputsReadAgain) {
  open(false);
  const size_t before = server.asked.size();
  // Only the company name changed: no read.
  state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Renamed"_qs}, {u"fromDate"_qs, u"20250401"_qs},
              {u"toDate"_qs, u"20260331"_qs}, {u"call"_qs, QVariant::fromValue(rpc)}});
  EXPECT_EQ(server.asked.size(), before);
  // A read held back, then overtaken by the faster direction: only the newer reply shows.
  server.hold = true;
  state.retry();
  // Gives the retried call time to reach the server and park in its hold loop before the hold is
  // lifted.
  QTest::qWait(10);
  // Lifted before the next open, so the newer call does not wait, while the older one wakes at its
  // next 5 ms poll and can still deliver its slower rows.
  server.hold = false;
  state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"fromDate"_qs, u"20250401"_qs}, {u"toDate"_qs, u"20260331"_qs},
              {u"faster"_qs, true}, {u"call"_qs, QVariant::fromValue(rpc)}});
  settle(state);
  // Leaves time for the older reply to come in after the newer one is shown; checking at once
  // could pass before the late reply had a chance to overwrite anything.
  QTest::qWait(30);
  EXPECT_EQ(server.asked.back().first, u"getFinalCustomersPayingFaster"_qs);
  EXPECT_EQ(state.title(), u"Customers paying faster"_qs);
  ASSERT_EQ(state.phase(), CustomersPayingSlowerSectionState::Phase::Ready);
  // Both directions use ledger L0, so it is the faster- prefix of the row key that tells which
  // reply is on show. The role number is looked up from its name.
  EXPECT_EQ(state.rows()->data(state.rows()->index(0), state.rows()->roleNames().key("rowKey")).toString(), u"faster-L0"_qs);
}

TEST_F(PayingSlower, ARowOpensItsPaymentSpeedOnce) {
  open(false);
  // Keeps the page's coroutine pending, so opening() stays true while the second tap arrives.
  pageOpen = true;
  state.openCustomer(u"L1"_qs);
  state.openCustomer(u"L2"_qs);  // while the first is open: nothing
  QTest::qWait(10);
  ASSERT_EQ(opened.size(), 1u);
  const QVariantMap& p = opened[0];
  EXPECT_EQ(p.value(u"companyGuid"_qs).toString(), u"C1"_qs);
  EXPECT_EQ(p.value(u"companyName"_qs).toString(), u"Sahyadri Traders"_qs);
  EXPECT_EQ(p.value(u"ledgerGuid"_qs).toString(), u"L1"_qs);
  // The tap passes only the ledger; the customer name and the sample size of 3 come from the
  // matching row.
  EXPECT_EQ(p.value(u"customerName"_qs).toString(), u"Customer 1"_qs);
  EXPECT_EQ(p.value(u"fromDate"_qs).toString(), u"20250401"_qs);
  EXPECT_EQ(p.value(u"toDate"_qs).toString(), u"20260331"_qs);
  EXPECT_TRUE(p.value(u"changeView"_qs).toBool());
  EXPECT_EQ(p.value(u"sampleSize"_qs).toLongLong(), 3);
  EXPECT_EQ(p.value(u"initialGroup"_qs).toString(), u"recent"_qs);
  EXPECT_EQ(p.value(u"rpc"_qs).value<CallRoutePtr>(), rpc);
  EXPECT_TRUE(state.opening());
  pageOpen = false;
  for (int i = 0; i < 100 && state.opening(); ++i) QTest::qWait(2);
  EXPECT_FALSE(state.opening());
  // A push that fails leaves the row tappable again.
  pushFails = true;
  state.openCustomer(u"L2"_qs);
  for (int i = 0; i < 100 && state.opening(); ++i) QTest::qWait(2);
  EXPECT_FALSE(state.opening());
  // One for L1 and one for the failed L2. The L2 tap made while L1 was open never reached the
  // service.
  EXPECT_EQ(opened.size(), 2u);
}

class PayingSlowerView : public RoutedViewTest {
 protected:
  PayingSlowerView() { registerReceivablesScreens(); }
  // Gives null when no item has the name, which the tests use to check that something is absent.
  QQuickItem* shown(const QString& name) { return findIn(h.window()->contentItem(), name); }
  // Clicks the item's centre in window coordinates, so the item must exist and its centre must lie
  // inside the window.
  void click(QQuickItem* item) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    h.settleLayout();
  }
  // A failed ASSERT here leaves only this helper, not the calling test, so callers go on to wait
  // for an item they need.
  void load(QSize size, bool faster) {
    ASSERT_TRUE(h.load(kHost, {{u"properties"_qs, QVariantMap{{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs},
                                                              {u"fromYmd"_qs, u"20250401"_qs}, {u"toYmd"_qs, u"20260331"_qs},
                                                              {u"faster"_qs, faster}, {u"call"_qs, QVariant::fromValue(rpc)}}}},
                       size));
  }
  // Declared before the harness, so the window and its screen are destroyed before the route and
  // the server behind it.
  Server server;
  CallRoutePtr rpc = server.route();
  QmlHarness h;
};

TEST_F(PayingSlowerView, TryAgainThenEveryLookWithItsDialog) {
  server.failures = 1;
  load(QSize(390, 844), false);
  ASSERT_TRUE(h.settleUntil([&] { return shown(u"paying-retry"_qs) != nullptr; }));
  EXPECT_TRUE(shown(u"customers-paying-slower"_qs));
  EXPECT_FALSE(shown(u"paying-info"_qs));
  click(shown(u"paying-retry"_qs));
  ASSERT_TRUE(h.settleUntil([&] { return shown(u"slower-L0"_qs) != nullptr; }));
  EXPECT_EQ(shown(u"slower-L0-change"_qs)->property("text").toString(), u"Now takes longer to pay"_qs);
  EXPECT_FALSE(shown(u"slower-L1-change"_qs)) << "no headline, no line";
  ASSERT_TRUE(shown(u"slower-load-more"_qs));
  // Below the fold at this size: the state takes the tap.
  QMetaObject::invokeMethod(shown(u"customers-paying-slower"_qs)->property("screenState").value<QObject*>(), "loadMore");
  h.settleLayout();
  EXPECT_TRUE(shown(u"slower-L11"_qs));
  EXPECT_FALSE(shown(u"slower-load-more"_qs));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();

  // Two brightnesses, two sizes and two font scales make 8 looks, each drawn in both directions.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // For example 390x844_1.3_dark; the tag keeps the picture names of the looks apart.
        const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale).arg(dark ? "dark" : "light");
        for (const bool faster : {false, true}) {
          load(size, faster);
          const QString direction = faster ? u"faster"_qs : u"slower"_qs;
          ASSERT_TRUE(h.settleUntil([&] { return shown(direction + u"-L0"_qs) != nullptr; })) << tag.toStdString();
          h.settleLayout();
          // The card's texts stay inside it.
          QQuickItem* card = shown(direction + u"-L0"_qs);
          QQuickItem* amount = shown(direction + u"-L0-amount"_qs);
          ASSERT_TRUE(card && amount);
          // Maps the amount into the card's coordinates, so its right edge can be compared with
          // the card's width directly.
          const QRectF inCard = amount->mapRectToItem(card, QRectF(0, 0, amount->width(), amount->height()));
          EXPECT_LE(inCard.right(), card->width()) << tag.toStdString();
          EXPECT_FALSE(h.savePng(u"paying_"_qs + direction + u"_"_qs + tag).isEmpty());
        }
        // The direction loop ends with faster, so this opens the dialog of the faster screen.
        click(shown(u"paying-info"_qs));
        ASSERT_TRUE(h.settleUntil([&] { return shown(u"receivablesAboutBody"_qs) != nullptr; })) << tag.toStdString();
        EXPECT_TRUE(shown(u"receivablesAboutBody"_qs)->property("text").toString().contains(u"Whole days"_qs));
        EXPECT_FALSE(h.savePng(u"paying_information_"_qs + tag).isEmpty());
        click(shown(u"receivablesAboutClose"_qs));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        // Emptied after each look, so a warning is reported under the look that caused it and not
        // again under the next.
        h.clearWarnings();
      }
}

}  // namespace paying_slower_section_test
