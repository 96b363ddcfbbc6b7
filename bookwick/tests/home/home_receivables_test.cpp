// The home receivables read: its request, the reply rules as a table, the cached road (a second read from
// the cache, a saved answer that fails the rules read again) and the injected call that caches nothing.
#include "core/errors.h"
#include "kits/home/final_home_receivables_api.h"
#include "services/api/cached_api_client.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace home_receivables_test {

using namespace Qt::StringLiterals;

// This is the request with no revision. The validation tests check replies against it, and the
// injected-call test expects exactly these parameters. Its day and company must stay equal to the
// default selection in reply(), or the accepting cases start to throw.
const Json kRequest = FinalHomeReceivablesApi::request(u"20250331"_s, u"co-1"_s, std::nullopt);

// Builds a reply that passes against kRequest when the amount is good, so a test can spoil one
// part and know what caused the refusal. The reply echoes the request under other key names:
// companyGuid comes back as company_guid, and asOnDate as as_on.
Json reply(Json amount, Json selection = Json{{"company_guid", "co-1"}, {"as_on", "20250331"}},
           Json page = "home.receivables") {
  return Json{{"page_id", std::move(page)}, {"selection", std::move(selection)}, {"net_receivable", std::move(amount)}};
}

TEST(HomeReceivablesReply, RequestCarriesTheRevisionOnlyWhenGiven) {
  // With no revision the key is left out altogether, since a syncRevision holding null would make
  // the objects differ.
  EXPECT_EQ(kRequest, (Json{{"companyGuid", "co-1"}, {"asOnDate", "20250331"}}));
  EXPECT_EQ(FinalHomeReceivablesApi::request(u"20250331"_s, u"co-1"_s, u"r7"_s),
            (Json{{"companyGuid", "co-1"}, {"asOnDate", "20250331"}, {"syncRevision", "r7"}}));
}

TEST(HomeReceivablesReply, AcceptsReadableFiniteAmountsForItsSelection) {
  // An amount may come as a number or as text, and blanks around the text are dropped: " 1234.5 "
  // reads as 1234.5. Exponents are accepted too, so "1e3" gives 1000.
  const struct {
    Json amount;
    double expected;
  } cases[] = {{" 1234.5 ", 1234.5}, {1234.5, 1234.5}, {-250, -250.0}, {"0", 0.0}, {"-12.50", -12.5}, {"1e3", 1000.0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(FinalHomeReceivablesApi::validate(reply(c.amount), kRequest), c.expected) << c.amount.dump();
  // The revision's echo is not checked.
  Json echoed = reply(5);
  echoed["sync_revision"] = "other";
  EXPECT_DOUBLE_EQ(FinalHomeReceivablesApi::validate(echoed, kRequest), 5.0);
}

TEST(HomeReceivablesReply, RefusesEveryReplyNotForItsRequestOrWithoutAFiniteAmount) {
  // Most rows change one part of a reply that would otherwise pass. "Infinity" and "NaN" are here
  // because common text-to-double parsers accept them, so parsing alone is not enough. The as-on
  // day must match in kind as well as in digits: the number 20250331 does not match the text
  // "20250331".
  const struct {
    const char* what;
    Json reply;
  } cases[] = {
      {"null amount", reply(nullptr)},
      {"no amount", Json{{"page_id", "home.receivables"}, {"selection", {{"company_guid", "co-1"}, {"as_on", "20250331"}}}}},
      {"infinity", reply("Infinity")},
      {"not a number", reply("NaN")},
      {"letters", reply("twelve")},
      {"grouped", reply("1,200")},
      {"trailing letters", reply("12abc")},
      {"blank", reply("  ")},
      {"a list", reply(Json::array({1}))},
      {"a flag", reply(true)},
      {"another as-on", reply(1, Json{{"company_guid", "co-1"}, {"as_on", "20250330"}})},
      {"another company", reply(1, Json{{"company_guid", "co-2"}, {"as_on", "20250331"}})},
      {"as-on as a number", reply(1, Json{{"company_guid", "co-1"}, {"as_on", 20250331}})},
      {"selection not a map", reply(1, Json::array())},
      {"no selection", Json{{"page_id", "home.receivables"}, {"net_receivable", 1}}},
      {"another page", reply(1, Json{{"company_guid", "co-1"}, {"as_on", "20250331"}}, "home.payables")},
      {"not a map", Json::array()},
  };
  for (const auto& c : cases) {
    // A try block is used rather than EXPECT_THROW because the sentence shown to the user is
    // checked too, and it is the same for each kind of refusal.
    try {
      FinalHomeReceivablesApi::validate(c.reply, kRequest);
      // This failure does not end the test, so the remaining cases still run and are reported by
      // name.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Receivables reply does not match its selection"_s) << c.what;
    }
  }
}

class HomeReceivablesRead : public api_test::ApiFixture {
 protected:
  // Stands in for the server. The answer is read through the pointer at each call, so a test can
  // change the reply between two reads. The Json must therefore outlive the client, which is why
  // the tests declare it first.
  CachedApiClient::ReadFn server(Json* answer) {
    return [this, answer](QString name, Json args, bool) -> QCoro::Task<Json> {
      ++reads;
      lastName = name;
      lastArgs = args;
      co_return Json(*answer);
    };
  }
  // Counts only the reads that reach the server; an answer taken from the cache leaves it
  // unchanged.
  int reads = 0;
  QString lastName;
  Json lastArgs;
};

TEST_F(HomeReceivablesRead, ASecondReadComesFromTheCache) {
  Json answer = reply("98765.40");
  CachedApiClient cached(cache.get(), server(&answer));
  const FinalHomeReceivablesApi api(nullptr, &cached);
  EXPECT_DOUBLE_EQ(run(api.netClosing(u"20250331"_s, u"co-1"_s, u"r1"_s)), 98765.4);
  EXPECT_EQ(lastName, u"getFinalHomeReceivables"_s);
  EXPECT_EQ(lastArgs, (Json{{"companyGuid", "co-1"}, {"asOnDate", "20250331"}, {"syncRevision", "r1"}}));
  // From here the server would answer 1, so a second 98765.4 can only have come from the cache.
  answer = reply(1);
  EXPECT_DOUBLE_EQ(run(api.netClosing(u"20250331"_s, u"co-1"_s, u"r1"_s)), 98765.4);
  EXPECT_EQ(reads, 1);
  // Another day is another answer.
  answer = reply(7, Json{{"company_guid", "co-1"}, {"as_on", "20250401"}});
  // The new day makes a different request, so the answer saved for 20250331 is not used. The
  // reply's as_on had to move to 20250401 as well, or validation would refuse it.
  EXPECT_DOUBLE_EQ(run(api.netClosing(u"20250401"_s, u"co-1"_s, u"r1"_s)), 7.0);
  EXPECT_EQ(reads, 2);
}

TEST_F(HomeReceivablesRead, AWrongReplyIsNeitherShownNorKept) {
  Json answer = reply(10, Json{{"company_guid", "co-1"}, {"as_on", "20250330"}});
  CachedApiClient cached(cache.get(), server(&answer));
  const FinalHomeReceivablesApi api(nullptr, &cached);
  // The reply is for 20250330 while 20250331 was asked, so the read throws instead of returning
  // 10.
  EXPECT_THROW(run(api.netClosing(u"20250331"_s, u"co-1"_s)), FormatError);
  answer = reply(11);
  EXPECT_DOUBLE_EQ(run(api.netClosing(u"20250331"_s, u"co-1"_s)), 11.0);
  EXPECT_EQ(reads, 2) << "the refused reply was not saved";
}

TEST_F(HomeReceivablesRead, ASavedAnswerThatFailsTheRulesIsReadAgain) {
  const Json req = FinalHomeReceivablesApi::request(u"20250331"_s, u"co-1"_s, std::nullopt);
  // Puts a bad reply straight into the cache, past validation. The key is built from the same call
  // name and the same request without a revision that netClosing uses below; with another key the
  // read would miss, and the saved answer would never be tested.
  run(cache->put(u"co-1"_s, ApiCache::keyFor(u"getFinalHomeReceivables"_s, req), u"getFinalHomeReceivables"_s,
                 reply("NaN"), std::chrono::hours(1)));
  Json answer = reply(42);
  CachedApiClient cached(cache.get(), server(&answer));
  EXPECT_DOUBLE_EQ(run(FinalHomeReceivablesApi(nullptr, &cached).netClosing(u"20250331"_s, u"co-1"_s)), 42.0);
  // The one server read is the replacement for the saved "NaN".
  EXPECT_EQ(reads, 1);
}

TEST_F(HomeReceivablesRead, AnInjectedCallIsCheckedAndNothingIsCached) {
  int calls = 0;
  Json answer = reply(" 1234.5 ");
  // The lambda holds calls and answer by reference, so both must live as long as the api is used.
  // No CachedApiClient is passed on this road.
  const FinalHomeReceivablesApi api(makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    ++calls;
    EXPECT_EQ(name, u"getFinalHomeReceivables"_s);
    EXPECT_EQ(params, kRequest);
    co_return Json(answer);
  }));
  EXPECT_DOUBLE_EQ(run(api.netClosing(u"20250331"_s, u"co-1"_s)), 1234.5);
  EXPECT_DOUBLE_EQ(run(api.netClosing(u"20250331"_s, u"co-1"_s)), 1234.5);
  // Two equal requests make two calls, where the cached road would have made one.
  EXPECT_EQ(calls, 2);
  // Validation applies on this road too: the third call returns a value that is not finite, and
  // the read throws.
  answer = reply("Infinity");
  EXPECT_THROW(run(api.netClosing(u"20250331"_s, u"co-1"_s)), FormatError);
}

}  // namespace home_receivables_test
