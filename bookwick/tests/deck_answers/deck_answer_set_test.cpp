// The phone's set of prepared deck answers: what a fetch keeps, when a lookup answers (the company, the
// India day, the deck read cache's refresh), and the rpc-shaped function that answers from a set still on
// its way.
#include "core/clock.h"
#include "core/latch.h"
#include "kits/report/onb_preload.h"
#include "services/deck_answers/deck_answer_key.h"
#include "services/deck_answers/deck_answer_set.h"
#include "tests/support/test_support.h"

#include <QTimer>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace deck_answer_set_test {

using testing_support::run;

// The key is made from the method and this whole body, so a test that stores an answer and one
// that looks it up must build the body alike.
Json body(const char* company) { return Json{{"companyGuid", company}, {"asOn", "20260401"}}; }

// A cloud whose getDeckAnswers reply is given, counting its calls.
struct Cloud {
  // The route captures this object, so a Cloud must outlive the calls made through its route. A
  // call is counted before it may fail, so failed calls are recorded too.
  Json reply;
  bool fail = false;
  int calls = 0;
  QStringList asked;
  CallRoutePtr rpc() {
    return makeCallRoute([this](QString name, Json) -> QCoro::Task<Json> {
      ++calls;
      asked << name;
      if (fail) throw std::runtime_error("offline");
      co_return reply;
    });
  }
};

Json answersWith(const QString& key, Json answer) {
  Json answers = Json::object();
  answers[key.toStdString()] = std::move(answer);
  // Put into each reply made here, so a set that kept every entry would have length 2 instead of
  // 1.
  answers["not-an-object"] = 5;
  return Json{{"answers", answers}};
}

class DeckAnswerSetTest : public ::testing::Test {
 protected:
  // 06:30 UTC: 12:00 in India, 1 April 2026.
  FakeClock clock;
  // Declared after the clock it refers to, so it is destroyed before that clock.
  ScopedClock scoped{clock};
  // The preload cache is shared by the whole process, and a set is tied to its refresh, so each
  // test starts from a fresh one.
  void SetUp() override { OnbPreload::reset(); }
};

TEST_F(DeckAnswerSetTest, ALookupAnswersACopyOnlyForItsCompanyDayAndRefresh) {
  const QString key = deckAnswerKey(QStringLiteral("getFinalReceivablesDashboard"), body("g-1"));
  Cloud cloud;
  cloud.reply = answersWith(key, Json{{"total", 10}, {"rows", Json::array({1, 2})}});
  auto set = run(DeckAnswerSet::fetch(QStringLiteral("g-1"), cloud.rpc()));
  EXPECT_EQ(cloud.asked, QStringList{"getDeckAnswers"});
  EXPECT_EQ(set->length(), 1) << "entries that are not objects are skipped";
  EXPECT_EQ(set->day(), "20260401");
  auto hit = set->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-1"));
  ASSERT_TRUE(hit);
  (*hit)["total"] = 99;  // a deck may change its copy
  // Still 10 after the first copy was set to 99, so the lookup hands out a copy and not the stored
  // answer.
  EXPECT_EQ(set->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-1"))->at("total"), 10);
  EXPECT_EQ(set->hits(), 2);

  EXPECT_FALSE(set->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-2"))) << "another company";
  EXPECT_FALSE(set->lookup(QStringLiteral("getFinalSalesDashboard"), body("g-1"))) << "not kept";
  // India is 5 h 30 min ahead of UTC, so 18:30 is 00:00 on 2 April there and the set's day,
  // 20260401, is over.
  clock.setNow(QDateTime(QDate(2026, 4, 1), QTime(18, 30), Qt::UTC));  // midnight in India
  EXPECT_FALSE(set->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-1"))) << "after India midnight";
  // One minute earlier is 23:59 in India, still the set's day. The miss just before did not spoil
  // the set, since it answers again.
  clock.setNow(QDateTime(QDate(2026, 4, 1), QTime(18, 29), Qt::UTC));
  EXPECT_TRUE(set->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-1")));
  // The day and company still match here, so the miss that follows comes from the refresh alone.
  OnbPreload::reset();
  EXPECT_FALSE(set->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-1"))) << "after a preload reset";
  // Two hits at first and one at 18:29 make 3. The misses are the other company, the method not
  // kept, midnight and the reset, which make 4.
  EXPECT_EQ(set->hits(), 3);
  EXPECT_EQ(set->misses(), 4);

  auto empty = DeckAnswerSet::empty(QStringLiteral("g-1"));
  EXPECT_FALSE(empty->lookup(QStringLiteral("getFinalReceivablesDashboard"), body("g-1")));
  EXPECT_EQ(empty->misses(), 1);
  EXPECT_EQ(empty->refreshCount(), 0);
}

TEST_F(DeckAnswerSetTest, ACallThatNamesItsCompanyCompanyGuidIsAnsweredToo) {
  // This call spells the company company_guid, and its key is made from the body as it stands. The
  // lookup has to recognise g-1 under either spelling.
  const Json ageing{{"company_guid", "g-1"}, {"to_date", "20260401"}, {"clock", "due_date"}};
  Cloud cloud;
  cloud.reply = answersWith(deckAnswerKey(QStringLiteral("getFinalReceivablesAgeing"), ageing), Json{{"total", 5}});
  auto set = run(DeckAnswerSet::fetch(QStringLiteral("g-1"), cloud.rpc()));
  EXPECT_TRUE(set->lookup(QStringLiteral("getFinalReceivablesAgeing"), ageing));
  Json other = ageing;
  other["company_guid"] = "g-2";
  EXPECT_FALSE(set->lookup(QStringLiteral("getFinalReceivablesAgeing"), other)) << "another company";
}

TEST_F(DeckAnswerSetTest, AFailedOrMisshapenFetchGivesAnEmptySet) {
  Cloud failing;
  // The exception from the call must not reach whoever fetches. They get a set that knows its
  // company but has no day and no answers.
  failing.fail = true;
  auto set = run(DeckAnswerSet::fetch(QStringLiteral("g-1"), failing.rpc()));
  EXPECT_EQ(set->length(), 0);
  EXPECT_EQ(set->companyGuid(), "g-1");
  EXPECT_EQ(set->day(), "");
  // The answers as a list, missing, and as a string: each gives an empty set and no exception.
  for (const Json& reply : {Json{{"answers", Json::array()}}, Json::object(), Json{{"answers", "x"}}}) {
    Cloud odd;
    odd.reply = reply;
    EXPECT_EQ(run(DeckAnswerSet::fetch(QStringLiteral("g-1"), odd.rpc()))->length(), 0) << reply.dump();
  }
}

// Both pointers are taken by value, so the coroutine keeps the latch and the set alive while it
// waits.
QCoro::Task<std::shared_ptr<DeckAnswerSet>> arriving(std::shared_ptr<Latch> go, std::shared_ptr<DeckAnswerSet> set) {
  co_await waitFor(go);
  co_return set;
}

TEST_F(DeckAnswerSetTest, AFirstCallBeforeTheSetGoesToTheFallbackALaterOneWaitsForIt) {
  const QString key = deckAnswerKey(QStringLiteral("getFinalReceivablesDashboard"), body("g-1"));
  Cloud cloud;
  cloud.reply = answersWith(key, Json{{"from", "set"}});
  auto set = run(DeckAnswerSet::fetch(QStringLiteral("g-1"), cloud.rpc()));
  auto go = std::make_shared<Latch>();
  // The set is already fetched; the latch holds back only its arrival, so the test decides when
  // calls can see it.
  auto future = SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(arriving(go, set));
  int fallbacks = 0;
  const CallRoutePtr fallback = makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
    ++fallbacks;
    co_return Json{{"from", "cloud"}};
  });
  const CallRoutePtr answer = answeringFrom(future, fallback);
  const QString method = QStringLiteral("getFinalReceivablesDashboard");
  EXPECT_EQ(run(answer->call(method, body("g-1")))["from"], "cloud") << "the first call waits for nothing";
  EXPECT_EQ(fallbacks, 1);
  // The timer fires while run() is driving the event loop for the second call, so that call is
  // already waiting when the set arrives.
  QTimer::singleShot(150, [go] { go->fire(); });
  EXPECT_EQ(run(answer->call(method, body("g-1")))["from"], "set") << "a later call waits for the set";
  EXPECT_EQ(fallbacks, 1);
  EXPECT_EQ(run(answer->call(QStringLiteral("getFinalSalesDashboard"), body("g-1")))["from"], "cloud") << "a miss";
  // Three calls but only two lookups: the first went straight to the fallback without asking the
  // set, so it counts as neither a hit nor a miss.
  EXPECT_EQ(set->hits(), 1);
  EXPECT_EQ(set->misses(), 1);
}

TEST_F(DeckAnswerSetTest, ASetThatDoesNotComeInTimeLeavesTheCallsToTheFallback) {
  auto go = std::make_shared<Latch>();
  auto future = SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(arriving(go, DeckAnswerSet::empty("g-1")));
  int fallbacks = 0;
  const CallRoutePtr answer = answeringFrom(
      future,
      makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
        ++fallbacks;
        co_return Json::object();
      }),
      std::chrono::milliseconds(100));
  // The first call does not wait. The second waits up to the 100 ms given above and then falls
  // back, which makes two fallbacks.
  run(answer->call(QStringLiteral("getX"), body("g-1")));
  run(answer->call(QStringLiteral("getX"), body("g-1")));
  EXPECT_EQ(fallbacks, 2);
  // The set comes at last, so nothing is still waiting for it when the test ends.
  go->fire();
  // A few rounds let whatever the latch woke run to its end. The count must stay at 2, since both
  // calls were already answered.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(fallbacks, 2);
}

}  // namespace deck_answer_set_test
