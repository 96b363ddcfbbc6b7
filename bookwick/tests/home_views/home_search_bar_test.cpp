// The home search bar's labels on the fake clock, and its taps.
#include "core/clock.h"
#include "core/wake.h"
#include "widgets/home/home_search_bar_state.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace home_search_bar_test {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

class BarTest : public ::testing::Test {
 protected:
  BarTest() : scoped(clock) {
    clock.setAutoAdvance(false);
    bar.setServices(std::make_shared<Scripted>(*this));
    bar.setCompanyGuid(u"C1"_s);
    bar.setCompanyName(u"Acme"_s);
    bar.setFromDate(QDate(2025, 4, 1));
    bar.setToDate(QDate(2026, 3, 31));
  }
  // The test's labels; a layer of its own that stays open for a long while, counted.
  struct Scripted final : HomeSearchBarServices {
    explicit Scripted(BarTest& t) : t(t) {}
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList(t.labels); }
    bool opensOwnLayer() const override { return true; }
    QCoro::Task<void> openOwnLayer(HomeSearchScope, bool, QPointer<QObject>& layer) override {
      ++t.opened;
      layer = &t.fakeLayer;
      auto sleep = t.clock.sleep(milliseconds(1000000));
      co_await std::move(sleep);
    }
    BarTest& t;
  };
  ~BarTest() override {
    // A layer the test left open closes now, so its opening is not left waiting when the test ends.
    tick(1000000);
  }
  void tick(int ms) {
    clock.advance(milliseconds(ms));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The label shown after each of the next `n` ticks of 3.5 s.
  QStringList shownOver(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) {
      tick(3500);
      out << bar.label();
    }
    return out;
  }

  FakeClock clock;
  ScopedClock scoped;
  HomeSearchBarState bar;
  QStringList labels{u"ACME traders"_s, u"tea"_s, u"9 mm bolts"_s};
  QObject fakeLayer;
  int opened = 0;
};

TEST_F(BarTest, ThreeLabelsChangeEveryThreeAndAHalfSecondsForOneRound) {
  EXPECT_EQ(HomeSearchBarState::suggestionLabel(u"your books"_s), u"Your books"_s);
  EXPECT_EQ(HomeSearchBarState::suggestionLabel(u"9 mm BOLTS"_s), u"9 Mm bolts"_s);
  EXPECT_EQ(HomeSearchBarState::suggestionLabel(u"123-45"_s), u"123-45"_s);
  bar.start();
  EXPECT_EQ(bar.labels(), (QStringList{u"Acme traders"_s, u"Tea"_s, u"9 Mm bolts"_s}));
  EXPECT_EQ(bar.label(), u"Acme traders"_s);
  tick(3499);
  EXPECT_EQ(bar.label(), u"Acme traders"_s);
  tick(1);
  EXPECT_EQ(bar.label(), u"Tea"_s);
  EXPECT_EQ(shownOver(4), (QStringList{u"9 Mm bolts"_s, u"Acme traders"_s, u"Acme traders"_s, u"Acme traders"_s}));
  EXPECT_TRUE(bar.cycleDone());
  EXPECT_EQ(bar.accessibleName(), u"Search Acme"_s);
}

// A clock whose waits never end, counting what still waits on it: a coroutine inside sleep(), or a callAfter
// whose owner is still there.
class HoldingClock final : public Clock {
 public:
  QDateTime nowUtc() const override { return QDateTime(QDate(2026, 4, 1), QTime(6, 30), Qt::UTC); }
  std::chrono::nanoseconds monotonic() const override { return {}; }
  QCoro::Task<void> sleep(milliseconds) override {
    ++sleeping;
    co_await never.wait(milliseconds(-1));
  }
  void callAfter(milliseconds, QObject* owner, std::function<void()>) override { owners.emplace_back(owner); }
  int waiting() const {
    return sleeping + int(std::count_if(owners.begin(), owners.end(), [](const QPointer<QObject>& o) { return !o.isNull(); }));
  }
  int sleeping = 0;
  std::vector<QPointer<QObject>> owners;
  Wake never;
};

TEST(BarRotation, NothingOfItWaitsOnceTheBarHasGone) {
  HoldingClock clock;
  ScopedClock scoped(clock);
  auto bar = std::make_unique<HomeSearchBarState>();
  struct TwoLabels final : HomeSearchBarServices {
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList{u"tea"_s, u"rice"_s}; }
  };
  bar->setServices(std::make_shared<TwoLabels>());
  bar->setCompanyGuid(u"C1"_s);
  bar->setCompanyName(u"Acme"_s);
  bar->start();
  ASSERT_GT(clock.waiting(), 0) << "the rotation's first tick waits";
  bar.reset();
  EXPECT_EQ(clock.waiting(), 0);
}

TEST_F(BarTest, NoChangeWhileCoveredInTheBackgroundOrWithReducedMotion) {
  bar.start();
  bar.setOnTop(false);
  EXPECT_EQ(shownOver(3), (QStringList{u"Acme traders"_s, u"Acme traders"_s, u"Acme traders"_s}));
  bar.setOnTop(true);
  bar.setResumed(false);
  EXPECT_EQ(shownOver(2), (QStringList{u"Acme traders"_s, u"Acme traders"_s}));
  bar.setResumed(true);
  EXPECT_EQ(shownOver(1), QStringList{u"Tea"_s});
  bar.setReduceMotion(true);
  EXPECT_EQ(shownOver(3), (QStringList{u"Tea"_s, u"Tea"_s, u"Tea"_s}));
}

TEST_F(BarTest, AnEmptyListShowsYourBooksAndDoesNotTurn) {
  labels.clear();
  bar.start();
  EXPECT_EQ(bar.labels(), QStringList{u"Your books"_s});
  EXPECT_EQ(shownOver(2), (QStringList{u"Your books"_s, u"Your books"_s}));
  // Labels given by the host are used as given, through the same capitals.
  bar.setExamples(QStringList{u"rice"_s, u"sugar"_s});
  EXPECT_EQ(bar.label(), u"Rice"_s);
  EXPECT_EQ(shownOver(1), QStringList{u"Sugar"_s});
}

TEST_F(BarTest, TapsOpenOneLayerAndAChangeOfBooksTakesItAway) {
  bar.start();
  bar.setCompanyGuid(QString());
  bar.open();
  EXPECT_EQ(opened, 0) << "no company";
  bar.setCompanyGuid(u"C1"_s);
  bar.open();
  bar.open();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(bar.layerOpen());
  // No turning while the layer is open.
  const QString before = bar.label();
  tick(7000);
  EXPECT_EQ(bar.label(), before);
  // Another period: the layer goes and the labels start again from "your books".
  labels = {u"Other"_s, u"Names"_s};
  bar.setToDate(QDate(2025, 12, 31));
  EXPECT_FALSE(bar.layerOpen());
  EXPECT_EQ(bar.index(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.labels(), (QStringList{u"Other"_s, u"Names"_s}));
  // A host that opens the search itself is told instead.
  int asked = 0;
  QObject::connect(&bar, &HomeSearchBarState::openRequested, [&] { ++asked; });
  bar.setHostOpens(true);
  bar.open();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(opened, 1);
}

}  // namespace home_search_bar_test
