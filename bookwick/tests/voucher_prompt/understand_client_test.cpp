// The voucher reading's client against a recording route: what goes out, in which order, what is refused
// before anything is sent, and how every failure of the balance preview ends as none.
#include "core/clock.h"
#include "core/errors.h"
#include "services/api/api_client.h"
#include "services/voucher_understanding/voucher_understand_client.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace understand_client_test {

using testing_support::run;

// One call as it reached the route. The body is kept whole so that tests can check its key order
// as well as its values.
struct Recorded {
  QString name;
  Json body;
};

// Answers every call with `reply` (or throws `failure`) and keeps what was sent.
struct Recorder {
  std::vector<Recorded> calls;
  Json reply = Json::object();
  // Runs inside the route's coroutine, so what it throws is held by the task and reaches the
  // client when it awaits, as a failed call would. Set it to nullptr to answer with reply again.
  std::function<void()> failure;
  // The route keeps a pointer to this recorder, so the recorder must outlive every client built on
  // it and must not be moved or copied in its place.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json body) -> QCoro::Task<Json> {
      // Recorded before the failure runs, so a call that fails still counts as sent.
      calls.push_back({name, body});
      if (failure) failure();
      Json answer = reply;  // a copy: the task would move from the member
      co_return answer;
    });
  }
};

// The least that the reading's check accepts. Its status is "ask" despite the name, and the first
// test reads that back.
Json readyReply() { return {{"companyGuid", "CO-1"}, {"status", "ask"}, {"requiresConfirmation", true}, {"modelCalls", 0}}; }

// Lists the keys in the body's own order. The expected lists are not alphabetical, so they hold
// only while Json keeps insertion order.
std::vector<std::string> keysOf(const Json& body) {
  std::vector<std::string> out;
  for (auto it = body.begin(); it != body.end(); ++it) out.push_back(it.key());
  return out;
}

// A zone whose day runs ahead of UTC, for as long as it lives.
class Zone {
 public:
  // had_ is needed beside old_ because qgetenv returns an empty array both for an unset variable
  // and for an empty one. Both are read before TZ is overwritten.
  explicit Zone(const char* tz) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    // Makes the C library take up the new TZ at once; changing the variable alone may leave the
    // former zone in use.
    tzset();
  }
  // Puts back the former value, or removes the variable if there was none, so later tests in the
  // process keep their own zone.
  ~Zone() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray old_;
  bool had_;
};

class UnderstandClient : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the clock exists by the time it is installed.
  // The destructor body likewise runs before they are destroyed and clears the pointer while the
  // clock is still alive.
  UnderstandClient() { Clock::setInstance(&clock); }
  ~UnderstandClient() override { Clock::setInstance(nullptr); }
  FakeClock clock{QDateTime(QDate(2025, 3, 14), QTime(20, 0), Qt::UTC)};  // 15 March in India
  Zone zone{"Asia/Kolkata"};
  // Must stay above client: the client's route points into rec, and members are destroyed in
  // reverse order, so the client goes first.
  Recorder rec;
  VoucherUnderstandClient client{rec.route()};
};

TEST_F(UnderstandClient, TheBodyInOrderAndOnlyWhatWasGiven) {
  rec.reply = readyReply();
  const VoucherUnderstanding u = run(client.understand(QStringLiteral("CO-1"), QStringLiteral("  paid 500  ")));
  EXPECT_EQ(u.status(), QStringLiteral("ask"));
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].name, QStringLiteral("understandVoucherPrompt"));
  EXPECT_EQ(keysOf(rec.calls[0].body), (std::vector<std::string>{"companyGuid", "text", "answers", "today"}));
  EXPECT_EQ(rec.calls[0].body["text"], "  paid 500  ");  // sent untrimmed
  EXPECT_EQ(rec.calls[0].body["today"], "2025-03-15");   // the local day while UTC is still on the 14th
  EXPECT_EQ(rec.calls[0].body["answers"], Json::object());

  // The answers replace the empty object, and remoteId and allowAi are added at the end only when
  // given. An allowAi of false is sent and not left out as if it were unset.
  run(client.understand(QStringLiteral("CO-1"), QStringLiteral("paid"), Json{{"party", "G1"}}, QStringLiteral("R-9"), false));
  EXPECT_EQ(keysOf(rec.calls[1].body),
            (std::vector<std::string>{"companyGuid", "text", "answers", "today", "remoteId", "allowAi"}));
  EXPECT_EQ(rec.calls[1].body["allowAi"], false);
  EXPECT_EQ(rec.calls[1].body["answers"]["party"], "G1");
}

TEST_F(UnderstandClient, WordsAreCheckedBeforeAnythingIsSent) {
  rec.reply = readyReply();
  // Exactly 6000 is still accepted, which fixes the limit together with the 6001 below.
  run(client.understand(QStringLiteral("CO-1"), QString(6000, QLatin1Char('a'))));
  EXPECT_EQ(rec.calls.size(), 1u);
  // Length is counted in UTF-16 code units: 5999 letters and one emoji are 6000 characters but
  // 6001 units, so they are refused. A missing company ends with the same message as missing
  // words.
  const struct {
    const char* what;
    QString company, text;
  } refused[] = {
      {"6001 code units", QStringLiteral("CO-1"), QString(6001, QLatin1Char('a'))},
      {"6000 and a surrogate pair", QStringLiteral("CO-1"), QString(5999, QLatin1Char('a')) + QString::fromUtf8("😀")},
      {"only spaces", QStringLiteral("CO-1"), QStringLiteral("   \n ")},
      {"no company", QString(), QStringLiteral("paid 500")},
  };
  for (const auto& r : refused) {
    try {
      run(client.understand(r.company, r.text));
      // Reached only when nothing was thrown. It records the failure without throwing, so the
      // remaining rows still run.
      ADD_FAILURE() << r.what;
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), VoucherUnderstandClient::kNoWords) << r.what;
    }
  }
  EXPECT_EQ(rec.calls.size(), 1u);  // nothing more was posted
}

TEST_F(UnderstandClient, FailuresReachTheCallerUnchanged) {
  rec.failure = [] { throw ApiException(500, QStringLiteral("internal"), QStringLiteral("Boom")); };
  try {
    run(client.understand(QStringLiteral("CO-1"), QStringLiteral("paid")));
    ADD_FAILURE();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), QStringLiteral("internal"));
  }
  rec.failure = nullptr;
  rec.reply = readyReply();
  // The client adds no handling of its own to the reading's company check: a reply for CO-2 ends
  // in the same FormatError that fromJson gives.
  rec.reply["companyGuid"] = "CO-2";
  try {
    run(client.understand(QStringLiteral("CO-1"), QStringLiteral("paid")));
    ADD_FAILURE();
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), VoucherUnderstanding::kOtherCompany);
  }
}

TEST_F(UnderstandClient, PartyBalanceBodyAndEveryFailureIsNone) {
  rec.reply = {{"partyBalance", {{"before", {{"display", "10.00"}}}}}};
  const auto b = run(client.partyBalance(QStringLiteral("CO-1"), std::nullopt, QStringLiteral("P1"), std::nullopt, std::nullopt));
  // Stops here if the balance is missing, since the next line dereferences it.
  ASSERT_TRUE(b);
  EXPECT_EQ(b->before->display, QStringLiteral("10.00"));
  EXPECT_EQ(rec.calls.back().name, QStringLiteral("voucherPromptPartyBalance"));
  EXPECT_EQ(keysOf(rec.calls.back().body), (std::vector<std::string>{"companyGuid", "partyGuid", "today"}));
  // With every argument given, remoteId comes first and payload stands before kind. Arguments that
  // are nullopt leave no key behind, as the three-key body above shows.
  run(client.partyBalance(QStringLiteral("CO-1"), QStringLiteral("Receipt"), QStringLiteral("P1"),
                          Json{{"entries", Json::array()}}, QStringLiteral("R-1")));
  EXPECT_EQ(keysOf(rec.calls.back().body),
            (std::vector<std::string>{"remoteId", "companyGuid", "partyGuid", "today", "payload", "kind"}));
  EXPECT_EQ(rec.calls.back().body["today"], "2025-03-15");

  // A server error, a refused connection and a timeout are different exception types, so catching
  // only one of them in the client would let the others through.
  const std::function<void()> throwers[] = {
      [] { throw ApiException(500, QStringLiteral("internal"), QStringLiteral("Boom")); },
      [] { throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("refused")); },
      [] { throw TimeoutError(QStringLiteral("late")); },
  };
  for (const auto& t : throwers) {
    rec.failure = t;
    EXPECT_EQ(run(client.partyBalance(QStringLiteral("CO-1"), std::nullopt, QStringLiteral("P1"), std::nullopt, std::nullopt)),
              std::nullopt);
  }
  rec.failure = nullptr;
  // Replies that arrive but cannot be read must also end as none: no balance, text in its place, a
  // direction sent as a number, and null.
  for (const Json& reply : {Json::object(), Json{{"partyBalance", "x"}}, Json{{"partyBalance", {{"before", {{"display", "1"}, {"direction", 5}}}}}},
                            Json{{"partyBalance", nullptr}}}) {
    rec.reply = reply;
    EXPECT_EQ(run(client.partyBalance(QStringLiteral("CO-1"), std::nullopt, QStringLiteral("P1"), std::nullopt, std::nullopt)),
              std::nullopt)
        << reply.dump();
  }
}

}  // namespace understand_client_test
