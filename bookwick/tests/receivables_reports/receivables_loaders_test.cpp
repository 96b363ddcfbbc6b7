// The shared receivables loaders: the group and details echo, the dashboard's lent answers across key order
// and epochs, the by-place scope, "Load more" steps, the month bars' thirds and the bill-age number.
#include "final/receivables/debtors_group_api.h"
#include "final/receivables/receivables_loaders.h"
#include "core/errors.h"
#include "services/api/receivables_memory_answers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <nlohmann/json.hpp>

namespace receivables_loaders_test {

using namespace receivables_loaders;

// Runs f and hands back the userMessage of a VelmoraError, or a null string when f returns, so one
// comparison covers both refusal and success. An exception of another type passes through and
// fails the test. An error with an empty message would read as success.
QString thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return {};
}

// Answers every call with `reply`, noting what was asked.
struct Fixed {
  // Read when a call runs, not when the route is made, so a test can alter it between two calls on
  // the same Fixed.
  Json reply;
  std::vector<std::pair<QString, Json>> asked;
  // The route's lambda holds a pointer to this object, so the Fixed must outlive the route and
  // stay where it is.
  CallRoutePtr route() {
    // The parameters are taken by value because a coroutine keeps its own copies of them, while a
    // reference could dangle after a suspension.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      asked.push_back({name, params});
      co_return Json(reply);  // a copy: co_return of a member would move it out
    });
  }
};

// The word "directory" stands where a single customer's ledger GUID would, as in withLedger("L1")
// further down.
const CustomerSnapshotScope kDirectory{QStringLiteral("C1"), QStringLiteral("directory"), QStringLiteral("20250401"),
                                       QStringLiteral("20260331")};

TEST(ReceivablesLoadersCases, GroupAndDetailsEcho) {
  // The echo a reply must carry for kDirectory. It includes ledger_guid, although the request
  // itself leaves that key out.
  const Json echo{{"company_guid", "C1"}, {"ledger_guid", "directory"}, {"from_date", "20250401"}, {"to_date", "20260331"}};
  struct Case {
    const char* name;
    Json selections;
    const char* state;
    const char* sentence;
  };
  Json extra = echo;
  extra["view"] = "debit";
  Json noLedger = echo;
  noLedger.erase("ledger_guid");
  Json other = echo;
  other["company_guid"] = "C2";
  // Keys beyond the scope are tolerated, but a missing or different one is refused. The states
  // zero and unavailable count as answers, while "partial" is refused even though its scope
  // matches.
  const std::vector<Case> cases{{"as asked", echo, "available", ""},
                                {"zero", echo, "zero", ""},
                                {"unavailable", echo, "unavailable", ""},
                                {"extra keys", extra, "available", ""},
                                {"no ledger_guid", noLedger, "available", "Customer scope differs"},
                                {"another company", other, "available", "Customer scope differs"},
                                {"odd state", echo, "partial", "Customer balances unavailable"}};
  for (const Case& c : cases) {
    Fixed server{{{"selections", c.selections}, {"state", c.state}, {"totals", {{"total_owed", "10.00"}}}}};
    Json got;
    EXPECT_EQ(thrown([&] { got = testing_support::run(DebtorsGroupApi(server.route()).load(kDirectory)); }),
              QString::fromUtf8(c.sentence))
        << c.name;
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0].first, DebtorsGroupApi::kCallName);
    EXPECT_FALSE(server.asked[0].second.contains("ledger_guid")) << c.name;
    // Compared only where no sentence is expected, because a refused load leaves got unassigned.
    // Equality of the whole Json shows that the totals pass through unaltered too.
    if (!*c.sentence) EXPECT_EQ(got, server.reply) << "returned as it came: " << c.name;
  }

  // A comparison needs both its dates echoed; details send and want the customer's own ledger.
  CustomerSnapshotScope compared = kDirectory;
  compared.compareFromDate = QStringLiteral("20240401");
  compared.compareToDate = QStringLiteral("20250331");
  Fixed half{{{"selections", echo}, {"state", "available"}}};
  // With one of the two comparison dates echoed the scope still differs; adding the second to the
  // same reply makes the next load pass.
  half.reply["selections"]["compare_from_date"] = "20240401";
  EXPECT_EQ(thrown([&] { testing_support::run(DebtorsGroupApi(half.route()).load(compared)); }),
            QStringLiteral("Customer scope differs"));
  half.reply["selections"]["compare_to_date"] = "20250331";
  EXPECT_EQ(thrown([&] { testing_support::run(DebtorsGroupApi(half.route()).load(compared)); }), QString());

  const CustomerSnapshotScope one = kDirectory.withLedger(QStringLiteral("L1"));
  Fixed details{{{"selections", one.selections()}, {"state", "available"}}};
  EXPECT_EQ(thrown([&] { testing_support::run(DebtorsGroupApi(details.route()).load(one, true)); }), QString());
  EXPECT_EQ(details.asked.at(0).first, DebtorsGroupApi::kDetailsCall);
  EXPECT_EQ(details.asked.at(0).second, one.selections());
  // The same reply that passed as details is refused without the true argument, because it names
  // L1.
  EXPECT_EQ(thrown([&] { testing_support::run(DebtorsGroupApi(details.route()).load(one)); }),
            QStringLiteral("Customer scope differs"))
      << "the group wants the directory";

  // A reply that is not an object is an error even through the plain call, which has no scope to
  // compare. debtorMap instead turns an array into an empty object.
  Fixed list{Json::array()};
  EXPECT_FALSE(thrown([&] { testing_support::run(DebtorsGroupApi(list.route()).call("getFinalDebtorsGroup", {})); }).isEmpty());
  EXPECT_EQ(debtorMap(Json::array()), Json::object());
}

TEST(ReceivablesLoadersCases, LentRouteAnswersFromMemoryForItsEpoch) {
  ReceivablesMemoryAnswers memory;
  const Json scope{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"asOnDate", "20260331"}, {"ageingAsOnDate", "20260331"}};
  const Json request{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}};
  const Json held{{"page_id", "receivables.customer_collections"}, {"answer", {{"amount", "5.00"}}}};
  QString epoch = QStringLiteral("e1");
  memory.useEpoch(epoch);
  // The selection and the scope spell their keys differently but carry the same company and dates.
  // The prepared answer is stored under its method and request, which is what the calls below look
  // up.
  memory.seed(Json{{"page_id", "receivables.dashboard"},
                   {"selection", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"as_on", "20260331"}, {"ageing_as_on", "20260331"}}},
                   {"prepared_answers", Json::array({{{"method", "getFinalCustomerCollections"}, {"request", request}, {"answer", held}}})}},
              scope);
  ASSERT_EQ(memory.size(), 1);
  Fixed road{{{"from", "road"}}};
  // The epoch is read through a lambda over the local variable, so assigning to it later is enough
  // to make the held answer stale.
  const ReceivablesLentRoute lent(memory, [&] { return epoch; }, road.route());
  const Json reordered{{"to_date", "20260331"}, {"company_guid", "C1"}, {"from_date", "20250401"}};
  Json first = testing_support::run(lent.call(QStringLiteral("getFinalCustomerCollections"), request));
  Json second = testing_support::run(lent.call(QStringLiteral("getFinalCustomerCollections"), reordered));
  EXPECT_EQ(first, held);
  EXPECT_EQ(second, held);
  // Changing one returned answer must not reach the held one, or a screen could alter what the
  // next screen reads.
  first["answer"]["amount"] = "changed";
  EXPECT_EQ(testing_support::run(lent.call(QStringLiteral("getFinalCustomerCollections"), request)), held) << "separate copies";
  EXPECT_TRUE(road.asked.empty());

  // Another call goes on the road, and so does everything once the epoch moved.
  EXPECT_EQ(testing_support::run(lent.call(QStringLiteral("getFinalDebtorsGroup"), request)), road.reply);
  epoch = QStringLiteral("e2");
  EXPECT_EQ(testing_support::run(lent.call(QStringLiteral("getFinalCustomerCollections"), request)), road.reply);
  ASSERT_EQ(road.asked.size(), 2u);
  EXPECT_EQ(road.asked[1].second, request);
  // The size was 1 after seeding, so the answer of the old epoch is gone as well.
  EXPECT_EQ(memory.size(), 0) << "replies of the road are not kept";
}

TEST(ReceivablesLoadersCases, ByPlaceScope) {
  struct Case {
    const char* name;
    Json reply;
    bool fails;
  };
  // An unavailable reply is accepted with another company and no as_on at all, so the scope is
  // compared only for replies that carry figures.
  const std::vector<Case> cases{
      {"as asked", {{"state", "available"}, {"company_guid", "C1"}, {"as_on", "20260331"}}, false},
      {"zero", {{"state", "zero"}, {"company_guid", "C1"}, {"as_on", "20260331"}}, false},
      {"another day", {{"state", "available"}, {"company_guid", "C1"}, {"as_on", "20260330"}}, true},
      {"another company", {{"state", "partial"}, {"company_guid", "C2"}, {"as_on", "20260331"}}, true},
      {"unavailable of another company", {{"state", "unavailable"}, {"company_guid", "C2"}, {"reason", "Not synced"}}, false}};
  for (const Case& c : cases) {
    Fixed server{c.reply};
    int changes = 0;
    ByPlaceRead read(QStringLiteral("C1"), QStringLiteral("20260331"), server.route(), [&] { ++changes; });
    // A refused reply does not throw out of load; it shows in failed() and in the absent reply.
    testing_support::run(read.load());
    EXPECT_EQ(read.failed(), c.fails) << c.name;
    EXPECT_EQ(read.reply().has_value(), !c.fails) << c.name;
    EXPECT_FALSE(read.loading()) << c.name;
    // The callback runs twice per load, on failure as on success.
    EXPECT_EQ(changes, 2) << c.name;
    EXPECT_EQ(server.asked.at(0).second, Json({{"companyGuid", "C1"}, {"asOnDate", "20260331"}})) << c.name;
    // The same day asks nothing more.
    testing_support::run(read.setAsOn(QStringLiteral("20260331")));
    // This holds after a failed load too: setting the same day is not a retry.
    EXPECT_EQ(server.asked.size(), 1u);
  }
}

TEST(ReceivablesLoadersCases, LoadMoreBarsAndNumbers) {
  // 17 rows: 5 shown offer 10, then 15 offer 2, then none.
  EXPECT_EQ(loadMoreText(5, 17), QStringLiteral("Load 10 more"));
  EXPECT_EQ(loadMoreText(moreShown(5), 17), QStringLiteral("Load 2 more"));
  // A step from 15 would pass the end, so the count is capped at 17 before asking what is left.
  EXPECT_EQ(moreOffered(std::min(17, moreShown(15)), 17), 0);
  EXPECT_EQ(loadMoreText(5, 5), QString());

  EXPECT_EQ(number(Json(" 12.5 ")), 12.5);
  EXPECT_EQ(number(Json(3)), 3.0);
  // Text that is not a number gives no value rather than zero, so it can't be mistaken for a real
  // amount.
  EXPECT_FALSE(number(Json("twelve")));
  EXPECT_FALSE(number(Json(nullptr)));

  const Json points = Json::array({{{"month", "202604"}, {"metric", "sales"}, {"start_ratio", 0.6}, {"end_ratio", 0.2}},
                                   {{"month", "202604"}, {"metric", "receipts"}, {"start_ratio", 0}, {"end_ratio", 0.5}}});
  // A width of 90 gives thirds of 30. Sales run from 0 + 2 to 30 + 1, receipts from 30 + 2 to 60 +
  // 1. Heights count down from the top: ratio 0.6 of 100 lies at y 40, 0.2 at 80 and 0 at 100.
  const std::vector<MonthBar> bars = monthBars(points, 90, 100);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_TRUE(bars[0].sales);
  EXPECT_EQ(bars[0].rect, QRectF(QPointF(2, 40), QPointF(31, 80)));
  EXPECT_FALSE(bars[1].sales);
  EXPECT_EQ(bars[1].rect, QRectF(QPointF(32, 50), QPointF(61, 100)));
  for (const MonthBar& b : bars) EXPECT_LT(b.rect.right(), 60 + 2) << "the last third stays empty";
}

}  // namespace receivables_loaders_test

namespace receivables_loaders_test {

TEST(ReceivablesLoadersCases, GroupReadKeepsOnlyTheNewestReply) {
  Fixed server{{{"selections", {{"company_guid", "C1"}, {"ledger_guid", "directory"}, {"from_date", "20250401"}, {"to_date", "20260331"}}},
                {"state", "zero"}}};
  int changes = 0;
  DebtorsGroupRead read(kDirectory, server.route(), [&] { ++changes; });
  // Set before the load so that its clearing can be seen: row counts opened for an earlier reply
  // don't carry over to a new one.
  read.shown["debit"] = 15;
  testing_support::run(read.load());
  ASSERT_TRUE(read.reply());
  EXPECT_EQ((*read.reply())["state"], "zero");
  EXPECT_TRUE(read.shown.empty());
  EXPECT_FALSE(read.loading());
  EXPECT_EQ(changes, 2);

  // The second load fails after a good first one. The earlier reply must go as well, or figures
  // from before would stand beside the error.
  server.reply["selections"]["company_guid"] = "C2";
  testing_support::run(read.load());
  EXPECT_TRUE(read.failed());
  EXPECT_FALSE(read.reply());
  EXPECT_EQ(read.error(), QStringLiteral("Customer scope differs"));
}

}  // namespace receivables_loaders_test

namespace receivables_loaders_test {

// The dashboard's customer API carries every customer call on the dashboard's lent route, and the soft
// text colour is the muted one when dark, a fixed grey when light.
TEST(ReceivablesLoadersCases, DashboardCustomerApiAndSoftColour) {
  Fixed dashboard{{{"from", "dashboard"}}};
  const auto api = std::make_shared<DashboardCustomerApi>(dashboard.route());
  const Json got = testing_support::run(api->customerRpc(QStringLiteral("getFinalCustomerCollections"), Json{{"company_guid", "C1"}}));
  EXPECT_EQ(got, (Json{{"from", "dashboard"}}));
  ASSERT_EQ(dashboard.asked.size(), 1u);
  EXPECT_EQ(dashboard.asked[0].first, QStringLiteral("getFinalCustomerCollections"));
  // The route taken from the API ends at the same Fixed, so its count rises from 1 to 2.
  const CallRoutePtr route = api->customerRoute();
  testing_support::run(route->call(QStringLiteral("getFinalDebtorsGroup"), Json::object()));
  EXPECT_EQ(dashboard.asked.size(), 2u) << "a screen handed the API as its route reads through the dashboard";
  EXPECT_EQ(soft(true, QColor(Qt::red)), QColor(Qt::red));
  // rgba() puts alpha in the top byte, so this also checks that the grey is opaque. The red passed
  // in has no effect when light.
  EXPECT_EQ(soft(false, QColor(Qt::red)).rgba(), 0xFF4A4A5Au);
}

}  // namespace receivables_loaders_test

