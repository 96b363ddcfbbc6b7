// The recent-activity card and its full list over the medium books synced into the cloud stand-in, through
// the program's own roads: the card opens on a voucher of the window's latest voucher date; "View all"
// pushes the list, which pages through every listed voucher once; a sync between two pages starts it over
// with "Books changed. Recent activity refreshed."; back and Escape leave the list.
#include "core/clock.h"
#include "final/home/home_activity_screens.h"
#include "final/home/home_recent_activity_state.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/navigator.h"
#include "final/home/home_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace home_activity_books_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using testing_support::run;

const QUrl kCard = QUrl::fromLocalFile(QStringLiteral(VELMORA_HOME_ACTIVITY_TEST_DIR "/CardHost.qml"));

class ActivityBooks : public SalesBillCloud {
 public:
  ActivityBooks() {
    cloud_standin::registerHomeActivityRoutes(standin, cloud);
    registerHomeActivityScreens();
    OnbMotion::setAnimationsOff(true);
    uploadSameBooks(mediumBooks(), false);
  }
  ~ActivityBooks() override {
    h.reset();
    OnbMotion::setAnimationsOff(false);
  }

  static std::set<std::string> listed() {
    using K = sb::VoucherKind;
    const sb::Books& books = mediumBooks();
    std::set<std::string> out;
    for (const sb::Voucher& v : books.vouchers) {
      const bool kind = v.kind == K::Sales || v.kind == K::CreditNote || v.kind == K::DebitNote || v.kind == K::Purchase ||
                        v.kind == K::Receipt || v.kind == K::Payment;
      if (kind && !v.isCancelled && !v.isOptional && !v.isDeleted && v.date >= books.company.startingFrom &&
          v.date <= books.company.endingAt)
        out.insert(v.guid);
    }
    return out;
  }
  HomeRecentActivityState* top() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<HomeRecentActivityState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // Until the state's read ends, while the stand-in answers.
  void waitIdle(HomeRecentActivityState* s) {
    for (int i = 0; i < 750 && s && (s->loading() || s->count() == 0); ++i) h->settle(20);
    h->settle(20);
  }

  std::unique_ptr<QmlHarness> h;
};

// Until the state's read ends, while the stand-in answers.
void waitRead(HomeRecentActivityState& s) {
  testing_support::pumpUntil([&] { return !s.loading(); }, std::chrono::seconds(20));
}

TEST_F(ActivityBooks, TheCardOpensOnTheLatestDayAndTheListPagesEveryVoucherOnce) {
  const sb::Books& books = mediumBooks();
  const std::set<std::string> expected = listed();
  std::string latest;
  for (const sb::Voucher& v : books.vouchers)
    if (expected.count(v.guid)) latest = std::max(latest, v.date);
  const HomeActivityScope scope{company, qs(books.company.name), qs(books.company.startingFrom), qs(books.company.endingAt), u"k|1"_s};

  // The card, through the program's own read.
  HomeRecentActivityState card;
  // The fixture's clock ends every sleep at once: the card's advance (tested on a still clock) is kept off.
  card.dragStart();
  card.setScope(scope);
  card.start();
  waitRead(card);
  ASSERT_EQ(card.count(), 5);
  EXPECT_EQ(card.rowList().first().date, qs(latest)) << "the card opens on the window's latest voucher date";
  EXPECT_TRUE(card.hasMore());

  // The full list, paged to its end.
  HomeRecentActivityState list;
  list.setListMode(true);
  list.setScope(scope);
  list.start();
  waitRead(list);
  int pages = 1;
  while (list.hasMore() && !list.failed()) {
    list.loadMore();
    waitRead(list);
    ++pages;
  }
  EXPECT_FALSE(list.failed());
  EXPECT_GT(pages, 2);
  std::map<std::string, int> seen;
  for (const HomeActivityRow& r : list.rowList()) ++seen[r.voucherGuid.toStdString()];
  EXPECT_EQ(seen.size(), expected.size());
  for (const std::string& g : expected) EXPECT_EQ(seen[g], 1) << g;
}

TEST_F(ActivityBooks, ASyncBetweenTwoPagesStartsTheListOver) {
  const sb::Books& books = mediumBooks();
  HomeRecentActivityState list;
  list.setListMode(true);
  list.setScope({company, qs(books.company.name), qs(books.company.startingFrom), qs(books.company.endingAt), u"k|1"_s});
  QStringList said;
  QObject::connect(&list, &HomeRecentActivityState::changed, [&] {
    if (!list.snackText().isEmpty() && (said.isEmpty() || said.last() != list.snackText())) said << list.snackText();
  });
  list.start();
  waitRead(list);
  list.loadMore();
  waitRead(list);
  ASSERT_EQ(list.count(), 60);
  // A sync that changes a voucher of the books.
  sb::Books changed = books;
  changed.vouchers.resize(1);
  changed.vouchers[0].narration += " (edited)";
  uploadVouchers(changed);
  list.loadMore();
  testing_support::pumpUntil([&] { return !said.isEmpty() && !list.loading(); }, std::chrono::seconds(20));
  EXPECT_EQ(said, QStringList{u"Books changed. Recent activity refreshed."_s});
  EXPECT_EQ(list.count(), 30) << "started over from the first page";
  EXPECT_FALSE(list.failed());
}

TEST_F(ActivityBooks, BackAndEscapeLeaveTheList) {
  const sb::Books& books = mediumBooks();
  ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, u"Home"_s);
  h = std::make_unique<QmlHarness>();
  h->stepAnimations();
  // The program's own root window, with its window-wide back shortcut.
  ASSERT_NE(h->load(QUrl(u"qrc:/Velmora/Main.qml"_s), {}, QSize(390, 844)), nullptr);
  h->window()->show();
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  QTest::qWaitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }, 3000);
  h->settle(30);
  const QVariantMap props{{u"companyGuid"_s, company}, {u"companyName"_s, qs(books.company.name)},
                          {u"fromYmd"_s, qs(books.company.startingFrom)}, {u"toYmd"_s, qs(books.company.endingAt)}};
  for (const bool escape : {true, false}) {
    Navigator::instance().open(ScreenIds::homeRecentActivity, props);
    h->settle(30);
    HomeRecentActivityState* list = top();
    ASSERT_NE(list, nullptr);
    testing_support::pumpUntil([&] { return list->count() > 0 && !list->loading(); }, std::chrono::seconds(20));
    h->settle(30);
    ASSERT_EQ(Navigator::instance().depth(), 2);
    if (escape) {
      QTest::keyClick(h->window(), Qt::Key_Escape);
    } else {
      auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
      QQuickItem* back = page ? page->findChild<QQuickItem*>(u"backButton"_s) : nullptr;
      ASSERT_NE(back, nullptr);
      QMetaObject::invokeMethod(back, "tapped");
    }
    QTest::qWaitFor([] { return Navigator::instance().depth() == 1; }, 3000);
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard) << (escape ? "Escape" : "back");
  }
}

}  // namespace home_activity_books_test
