// What tapping a hit does, over scripted services: the screens it pushes, the voucher opener's bill read,
// its two notices, and the openings it drops.
#include "core/clock.h"
#include "core/errors.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "widgets/home/home_search_view_state.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace home_search_opener_test {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// Taps rows through openRow on a real HomeSearchViewState and records what comes out. The
// fixture's constructor runs a scripted search so that rows exist before a test begins; the
// scripted services then forward to fixture members, which write to pushed, notices and loads.
// Bill loads sleep on a fake clock, so a test can act while one is pending and finish it with
// tick. billState is read when that sleep ends, so a test sets it before ticking.
FinalHomeSearchRow voucher(const char* guid, std::optional<QString> family) {
  FinalHomeSearchRow r{u"C1"_s, u"voucher"_s, QString::fromLatin1(guid), u"Sales 1"_s, {}, family};
  r.date = QDate(2025, 8, 1);
  return r;
}

class OpenerTest : public ::testing::Test {
 protected:
  OpenerTest() : scoped(clock) {
    // Without this the 100 ms bill load could end by itself; held still, it stays pending until
    // tick, which lets a test open a second row or type in between.
    clock.setAutoAdvance(false);
    view.setCompanyGuid(u"C1"_s);
    view.setCompanyName(u"Acme Traders"_s);
    view.setFromDate(QDate(2025, 4, 1));
    view.setToDate(QDate(2026, 3, 31));
    // Both services go in before submit below, which already needs the search's answer.
    view.search().setServices(std::make_shared<ScriptedSearch>(*this));
    view.setServices(std::make_shared<ScriptedOpen>(*this));
    view.start(QString());
    view.activate();
    view.editingChanged(u"acme"_s, -1, -1);
    view.submit();
  }
  // The search answers the fixture's reply below, with no examples.
  struct ScriptedSearch final : NewHomeSearchServices {
    explicit ScriptedSearch(OpenerTest& t) : t(t) {}
    QCoro::Task<FinalHomeSearchSections> sections(HomeSearchScope, QString, std::optional<QString>, qint64,
                                                  std::optional<QString>, bool) override {
      return t.searchReply();
    }
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList(); }
    OpenerTest& t;
  };
  // What the rows open, recorded by the fixture's members below.
  struct ScriptedOpen final : HomeSearchOpenServices {
    explicit ScriptedOpen(OpenerTest& t) : t(t) {}
    // The overrides are plain functions that hand on the fixture's coroutines. Those take their
    // arguments by value, so the moved values live in the coroutine's own frame and outlast this
    // call.
    QCoro::Task<void> push(QString id, QVariantMap a) override { return t.pushReply(std::move(id), std::move(a)); }
    QCoro::Task<Json> loadBill(SalesBillSnapshotScope scope, int limit) override { return t.loadBillReply(std::move(scope), limit); }
    QCoro::Task<void> showSalesBill(SalesBillSnapshotScope scope, QString, SalesBillLoader loader) override {
      return t.showSalesBillReply(std::move(scope), std::move(loader));
    }
    QCoro::Task<void> showVoucher(UniversalVoucherRequest r, std::function<bool()> canPresent) override {
      return t.showVoucherReply(std::move(r), std::move(canPresent));
    }
    void notice(QString m) override { t.noticeReply(std::move(m)); }
    OpenerTest& t;
  };
  QCoro::Task<FinalHomeSearchSections> searchReply() {
    FinalHomeSearchSections s;
    s.snapshot = u"s"_s;
    for (const char* k : {"ledger", "item", "group", "stock_group", "godown", "voucher", "narration"}) {
      FinalHomeSearchSection c;
      c.key = QString::fromLatin1(k);
      c.total = 0;
      if (c.key == u"voucher") {
        // The family decides the way a voucher opens: V1 and V2 are Sales and go to the bill page,
        // V3 is a Receipt and goes to the drill-down.
        c.rows = {voucher("V1", u"Sales"_s), voucher("V2", u"Sales"_s), voucher("V3", u"Receipt"_s)};
        c.total = 3;
      }
      if (c.key == u"ledger") {
        FinalHomeSearchRow l{u"C1"_s, u"ledger"_s, u"L1"_s, u"Acme Traders"_s, {}, {}};
        l.isCustomer = true;
        c.rows = {l};
        c.total = 1;
      }
      s.sections << c;
    }
    co_return s;
  }
  QCoro::Task<void> pushReply(QString id, QVariantMap a) {
    pushed << id;
    (void)a;
    co_return;
  }
  QCoro::Task<Json> loadBillReply(SalesBillSnapshotScope scope, int limit) {
    // Recorded before the sleep, so loads counts the calls started, not those finished; a test can
    // check it while the bill is still pending.
    loads.push_back({scope.voucherGuid, limit});
    auto sleep = clock.sleep(milliseconds(100));
    co_await std::move(sleep);
    Json reply{{"page_id", "sales.bill_snapshot"}, {"selections", scope.selections()}, {"state", billState}};
    // Only an available bill carries sections; with any other state the opener gets a reply
    // without them and is expected to give a notice.
    if (billState == "available")
      reply["sections"] = Json{{"bill", {{"company_guid", "C1"}, {"voucher_guid", json::toStd(scope.voucherGuid)}, {"bill_summary", Json::object()}}},
                               {"items", {{"rows", Json::array()}, {"has_inventory", false}, {"has_more", false}, {"total_count", 0}, {"shown_count", 0}}}};
    co_return reply;
  }
  QCoro::Task<void> showSalesBillReply(SalesBillSnapshotScope scope, SalesBillLoader loader) {
    pushed << ScreenIds::salesBillSnapshot;
    // The page's first read is the reply already loaded; a later one calls again.
    auto first = loader->load(scope, 3);
    firstRead = co_await std::move(first);
    const size_t before = loads.size();
    auto more = loader->load(scope, 50);
    // The second load is already asleep on the fake clock here, and the tick that led to this page
    // has made its advance. Without another 100 ms the await below would stay pending.
    clock.advance(milliseconds(100));
    co_await std::move(more);
    // True only if the second read made exactly one new call, with its own limit of 50; a reply
    // reused from the first read would leave the count as it was.
    calledAgain = loads.size() == before + 1 && loads.back().second == 50;
  }
  QCoro::Task<void> showVoucherReply(UniversalVoucherRequest r, std::function<bool()> canPresent) {
    // Asked at the moment of showing, so an opening dropped in the meantime leaves no entry in
    // pushed.
    if (canPresent()) pushed << u"drilldown:"_s + r.voucherGuid;
    co_return;
  }
  void noticeReply(QString m) { notices << m; }
  void tick(int ms) {
    clock.advance(milliseconds(ms));
    // Several rounds, because a coroutine resumed in one may queue work that only the next one
    // runs.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Builds the row key from company, kind and guid, so "V1" gives "C1|voucher|V1".
  QString key(const char* guid) const { return u"C1|voucher|"_s + QLatin1String(guid); }

  // The order of these members counts: scoped is built from clock, and view is made while the fake
  // clock is in force. Destruction runs backwards, so view goes first.
  FakeClock clock;
  ScopedClock scoped;
  HomeSearchViewState view;
  QStringList pushed;
  QStringList notices;
  std::vector<std::pair<QString, int>> loads;
  std::string billState = "available";
  Json firstRead;
  bool calledAgain = false;
};

TEST_F(OpenerTest, ASalesVoucherOpensTheBillPageWithItsFirstReadAlreadyLoaded) {
  ASSERT_TRUE(view.search().sections().has_value());
  view.openRow(key("V1"));
  EXPECT_EQ(view.search().billGuid(), u"V1"_s);
  view.openRow(key("V2"));  // a second voucher while one opens
  // Still one load: V2 was ignored while V1 was opening, not queued behind it.
  EXPECT_EQ(loads.size(), 1u);
  tick(100);
  EXPECT_EQ(pushed, QStringList{ScreenIds::salesBillSnapshot});
  EXPECT_EQ(firstRead["sections"]["bill"]["voucher_guid"], "V1");
  EXPECT_EQ(loads.at(0).second, 3);
  EXPECT_TRUE(calledAgain);
  // The row's mark is cleared after the page's own coroutine ends, so events are given another
  // turn before the check.
  tick(1);
  EXPECT_EQ(view.search().billGuid(), std::nullopt);
}

TEST_F(OpenerTest, AnUnavailableBillSaysSoAndTheRowGetsItsIconBack) {
  billState = "unavailable";
  view.openRow(key("V1"));
  tick(100);
  EXPECT_EQ(notices, QStringList{u"A Sales bill snapshot is not available for this voucher."_s});
  EXPECT_EQ(view.search().billGuid(), std::nullopt);
  // Neither of the known states, so the reply counts as unreadable and gets the other notice. V2
  // can open here because the failed V1 has cleared billGuid.
  billState = "odd";
  view.openRow(key("V2"));
  tick(100);
  EXPECT_EQ(notices.last(), u"This bill could not be read. Please try again."_s);
  EXPECT_TRUE(pushed.isEmpty());
}

TEST_F(OpenerTest, TypingWhileTheBillLoadsDropsItSilently) {
  view.openRow(key("V1"));
  view.editingChanged(u"acme t"_s, -1, -1);
  // The load started before the typing still finishes here, but its result is thrown away: no page
  // and no notice.
  tick(100);
  EXPECT_TRUE(pushed.isEmpty());
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(OpenerTest, OtherVouchersGoThroughTheDrillDownAndMastersToTheirScreens) {
  view.openRow(key("V3"));
  tick(1);
  EXPECT_EQ(pushed, QStringList{u"drilldown:V3"_s});
  view.openRow(u"C1|ledger|L1"_s);
  tick(1);
  EXPECT_EQ(pushed.last(), ScreenIds::customerSnapshot);
  // Nothing opens while a refresh runs.
  struct FailingSearch final : NewHomeSearchServices {
    QCoro::Task<FinalHomeSearchSections> sections(HomeSearchScope, QString, std::optional<QString>, qint64,
                                                  std::optional<QString>, bool) override {
      // The co_return after it is never reached, yet it makes this function a coroutine, so the
      // exception is kept in the task and appears where it is awaited instead of leaving the call
      // itself.
      throw FormatError(u"Search categories changed their scope"_s);
      co_return FinalHomeSearchSections();
    }
  };
  view.search().setServices(std::make_shared<FailingSearch>());
  view.refresh();
  // Two entries by now, the drill-down for V3 and the customer page for L1; neither tap below may
  // add a third.
  const qsizetype before = pushed.size();
  view.openRow(u"C1|ledger|L1"_s);
  view.openRow(key("V3"));
  tick(1);
  EXPECT_EQ(pushed.size(), before);
}

}  // namespace home_search_opener_test
