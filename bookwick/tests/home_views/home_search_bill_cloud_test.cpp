// The voucher opener against the cloud stand-in's sales bills: the bill page gets the reply already loaded
// for its first read and calls again for more items; a bill outside its dates is unavailable.
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/home/home_search_view_state.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace home_search_bill_cloud_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

class BillCloud : public SalesBillCloud {
 protected:
  void SetUp() override {
    uploadBills();
    ASSERT_EQ(snapshot(kTdsBill())["state"], "available");
    view.setCompanyGuid(company);
    view.setCompanyName(u"Acme Traders"_s);
    view.setFromDate(billDay);
    view.setToDate(billDay);
    view.search().setServices(std::make_shared<ScriptedSearch>(*this));
    view.setServices(std::make_shared<RecordingOpen>(*this, &view));
    view.start(QString());
    view.activate();
    view.editingChanged(u"sales"_s, -1, -1);
    view.submit();
    ASSERT_TRUE(waitFor([&] { return view.search().sections().has_value(); }));
  }
  // The search answers the fixture's reply below, with no examples.
  struct ScriptedSearch final : NewHomeSearchServices {
    explicit ScriptedSearch(BillCloud& t) : t(t) {}
    QCoro::Task<FinalHomeSearchSections> sections(HomeSearchScope, QString, std::optional<QString>, qint64,
                                                  std::optional<QString>, bool) override {
      return t.searchReply();
    }
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList(); }
    BillCloud& t;
  };
  // The program's own bill read; the pages it would open and its notices are recorded by the members below.
  struct RecordingOpen final : HomeSearchOpenServices {
    RecordingOpen(BillCloud& t, QObject* view) : HomeSearchOpenServices(view), t(t) {}
    QCoro::Task<void> showSalesBill(SalesBillSnapshotScope scope, QString, SalesBillLoader loader) override {
      return t.showSalesBillReply(std::move(scope), std::move(loader));
    }
    void notice(QString m) override { t.noticeReply(std::move(m)); }
    BillCloud& t;
  };
  QCoro::Task<FinalHomeSearchSections> searchReply() {
    FinalHomeSearchSections s;
    s.snapshot = u"s"_s;
    for (const char* k : {"ledger", "item", "group", "stock_group", "godown", "voucher", "narration"}) {
      FinalHomeSearchSection c;
      c.key = QString::fromLatin1(k);
      c.total = 0;
      if (c.key == u"voucher") {
        FinalHomeSearchRow bill{company, u"voucher"_s, kTdsBill(), u"Sales 1"_s, {}, u"Sales"_s};
        bill.date = billDay;
        c.rows = {bill};
        c.total = 1;
      }
      s.sections << c;
    }
    co_return s;
  }
  QCoro::Task<void> showSalesBillReply(SalesBillSnapshotScope scope, SalesBillLoader loader) {
    const qsizetype before = billCalls();
    auto first = loader->load(scope, 3);
    firstRead = co_await std::move(first);
    firstReadCalled = billCalls() != before;
    auto more = loader->load(scope, 20);
    moreRead = co_await std::move(more);
    moreCalled = billCalls() == before + 1;
  }
  void noticeReply(QString m) { notices << m; }
  qsizetype billCalls() const {
    qsizetype n = 0;
    for (const standin_http::RecordedRequest& r : standin.requests()) n += r.path.endsWith("getFinalSalesBillSnapshot");
    return n;
  }
  // A nested event loop (deferred deletes included, which the client's connections wait on) until done.
  bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
  }

  HomeSearchViewState view;
  Json firstRead, moreRead;
  bool firstReadCalled = true, moreCalled = false;
  QStringList notices;
};

TEST_F(BillCloud, TheBillPageReadsTheLoadedReplyFirstAndCallsAgainForMore) {
  const qsizetype before = billCalls();
  view.openRow(company + u"|voucher|"_s + kTdsBill());
  ASSERT_TRUE(waitFor([&] { return !view.search().billGuid().has_value(); }))
      << billCalls() - before << " calls; " << notices.join(u"; "_s).toStdString() << firstRead.dump().substr(0, 200);
  EXPECT_EQ(billCalls(), before + 2);  // the opener's read, then the page's "more"
  EXPECT_FALSE(firstReadCalled);
  EXPECT_TRUE(moreCalled);
  EXPECT_EQ(firstRead["state"], "available");
  EXPECT_EQ(firstRead["sections"]["bill"]["voucher_guid"], kTdsBill().toStdString());
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(BillCloud, ABillOutsideItsDatesIsNotAvailable) {
  // The same bill asked for a later period.
  view.setFromDate(billDay.addDays(1));
  view.setToDate(billDay.addDays(9));
  view.editingChanged(u"sales 1"_s, -1, -1);
  view.submit();
  ASSERT_TRUE(waitFor([&] { return view.search().sections().has_value(); }));
  view.openRow(company + u"|voucher|"_s + kTdsBill());
  ASSERT_TRUE(waitFor([&] { return !notices.isEmpty(); }));
  EXPECT_EQ(notices, QStringList{u"A Sales bill snapshot is not available for this voucher."_s});
  EXPECT_TRUE(waitFor([&] { return !view.search().billGuid().has_value(); }));
}

}  // namespace home_search_bill_cloud_test
