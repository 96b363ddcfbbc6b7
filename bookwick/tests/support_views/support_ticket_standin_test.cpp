// The cloud stand-in's support tickets, through the cloud client: who files them, what it refuses and with
// which sentence, the hourly limit, a request id sent again, and faults from the queue.
#include "core/clock.h"
#include "services/api/api_client.h"
#include "standins/cloud/support_ticket_routes.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace support_ticket_standin_test {

struct TicketCloud : StandinCloudHarness<cloud_standin::SupportTicketCloud> {
  TicketCloud() : StandinCloudHarness(cloud_standin::registerSupportTicketRoutes) {
    // The lambda reads `at` anew on each call, so moving the time in a test takes effect at once.
    // It holds `this`, so the object must stay where it was built.
    cloud.now = [this] { return at; };
  }
  QDateTime at{QDate(2026, 4, 1), QTime(10, 0), Qt::UTC};

  Json file(Json body) { return run(ApiClient::instance().rpc(u"createSupportTicket"_s, std::move(body))); }
  // The refusal's status, code and message; status 0 when the call went through.
  std::tuple<int, QString, QString> refusal(Json body) {
    // Only an API error counts as a refusal; any other exception passes through and fails the
    // test.
    try {
      file(std::move(body));
    } catch (const ApiException& e) {
      return {e.statusCode(), e.code(), e.message()};
    }
    return {0, QString(), QString()};
  }
};

Json ticket(const char* kind, const QString& description, const char* requestId = nullptr) {
  Json body{{"kind", kind}, {"description", description.toStdString()}};
  // Without an id the key is left out altogether rather than sent as null.
  if (requestId) body["requestId"] = requestId;
  return body;
}

TEST(SupportTicketStandin, FilesForTheCallerWithARunningNumber) {
  TicketCloud c;
  const Json first = c.file(ticket("problem", u"  The sales total is off by one  "_s, "1-aa"));
  EXPECT_EQ(first.value("number", ""), "VLM-1001");
  // The body names no user: the reply address comes from the token the request was signed with.
  EXPECT_EQ(first.value("replyTo", ""), "owner@example.com");
  Json withCompany = ticket("feature", u"Show GST on the home page"_s, "2-bb");
  withCompany["companyGuid"] = "guid-1";
  EXPECT_EQ(c.file(withCompany).value("number", ""), "VLM-1002");
  ASSERT_EQ(c.cloud.tickets.size(), 2);
  EXPECT_EQ(c.cloud.tickets[0].description, u"The sales total is off by one"_s);
  EXPECT_EQ(c.cloud.tickets[0].user, u"owner@example.com"_s);
  EXPECT_TRUE(c.cloud.tickets[0].companyGuid.isEmpty());
  EXPECT_EQ(c.cloud.tickets[1].companyGuid, u"guid-1"_s);
  EXPECT_EQ(c.cloud.tickets[1].kind, u"feature"_s);
}

TEST(SupportTicketStandin, RefusesWhatIsNotATicketWithASentence) {
  TicketCloud c;
  // Length is counted after trimming: nine digits between blanks are refused, ten pass. At the
  // upper end 10,000 characters pass and 10,001 do not. Status 0 with an empty code marks the rows
  // that go through.
  struct Case {
    const char* name;
    Json body;
    int status;
    const char* code;
  } cases[] = {
      {"no kind", Json{{"description", "The sales total is off"}}, 400, "invalid_ticket"},
      {"unknown kind", ticket("bug", u"The sales total is off"_s), 400, "invalid_ticket"},
      {"nine after trimming", ticket("problem", u"   123456789   "_s), 400, "invalid_ticket"},
      {"ten after trimming", ticket("problem", u"   1234567890   "_s), 0, ""},
      {"10,000 characters", ticket("question", QString(10000, u'x')), 0, ""},
      {"10,001 characters", ticket("question", QString(10001, u'x')), 400, "invalid_ticket"},
      {"description not text", Json{{"kind", "problem"}, {"description", 1234567890123}}, 400, "invalid_ticket"},
      {"request id not text", Json{{"kind", "problem"}, {"description", "The sales total"}, {"requestId", 5}}, 400,
       "invalid_ticket"},
  };
  for (const Case& k : cases) {
    const auto [status, code, message] = c.refusal(k.body);
    EXPECT_EQ(status, k.status) << k.name;
    EXPECT_EQ(code, QString::fromLatin1(k.code)) << k.name;
    if (status) EXPECT_TRUE(message.endsWith(u'.') && message.size() > 20) << k.name << ": " << message.toStdString();
  }
  // Only the two accepted rows left a ticket, so a refusal stores nothing.
  EXPECT_EQ(c.cloud.tickets.size(), 2);
}

TEST(SupportTicketStandin, ASixthTicketWithinAnHourIsRefused) {
  TicketCloud c;
  // The clock moves before each filing, so the five tickets stand at 10:01 to 10:05 and the sixth
  // comes at 10:05 as well.
  for (int i = 0; i < 5; ++i) {
    c.at = c.at.addSecs(60);
    c.file(ticket("problem", u"Report number %1 here"_s.arg(i)));
  }
  const auto [status, code, message] = c.refusal(ticket("problem", u"One report too many"_s));
  EXPECT_EQ(status, 429);
  EXPECT_EQ(code, u"too_many_tickets"_s);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(c.cloud.tickets.size(), 5);
  // An hour after the first, one more goes.
  c.at = c.at.addSecs(3600 - 4 * 60);
  EXPECT_EQ(c.file(ticket("problem", u"One report later on"_s)).value("number", ""), "VLM-1006");
}

TEST(SupportTicketStandin, TheSameRequestIdFromTheSameUserAnswersTheFirstTicket) {
  TicketCloud c;
  const Json first = c.file(ticket("problem", u"The sales total is off"_s, "1743501600123456-ab12"));
  // Even past the hourly limit and with another text, the same request is the same ticket.
  for (int i = 0; i < 6; ++i) {
    // With the first call this makes seven within the hour, more than the limit of five, so a
    // repeated id must be answered before the limit is checked.
    const Json again = c.file(ticket("problem", u"The sales total is off"_s, "1743501600123456-ab12"));
    EXPECT_EQ(again, first);
  }
  EXPECT_EQ(c.cloud.tickets.size(), 1);

  // Another user with the same id gets a ticket of their own.
  c.standin.addToken("tok-ca", u"ca@example.com"_s);
  c.session.accountId.reset();
  ApiClient::Options options;
  options.baseUrl = c.standin.baseUrl();
  ApiClient other(std::make_shared<QtHttpTransport>(),
                  std::make_shared<StaticAuthTokens>(TokenResult::ok(u"tok-ca"_s)), options);
  ApiClient::setInstance(&other);
  const Json theirs = c.file(ticket("problem", u"The sales total is off"_s, "1743501600123456-ab12"));
  // The harness's client must be the instance again before `other` is destroyed at the end of the
  // test.
  ApiClient::setInstance(c.client.get());
  // Ticket numbers run on across users, while a request id is matched only within one user's
  // tickets.
  EXPECT_EQ(theirs.value("number", ""), "VLM-1002");
  EXPECT_EQ(theirs.value("replyTo", ""), "ca@example.com");
  EXPECT_EQ(c.cloud.of(u"ca@example.com"_s).size(), 1);
  EXPECT_EQ(c.cloud.of(u"owner@example.com"_s).size(), 1);
}

TEST(SupportTicketStandin, FaultsComeFromTheQueueAndNobodyUnsignedFiles) {
  TicketCloud c;
  // The fault is used up by one call. It has to reach the caller rather than vanish behind a
  // repeated request, and it stores nothing, so the next filing still gets the first number.
  c.standin.queueFault(u"createSupportTicket"_s, {standin_http::Fault::Html502, 0});
  EXPECT_THROW(c.file(ticket("problem", u"The sales total is off"_s)), std::exception);
  EXPECT_TRUE(c.cloud.tickets.isEmpty());
  EXPECT_EQ(c.file(ticket("problem", u"The sales total is off"_s)).value("number", ""), "VLM-1001");

  ApiClient::Options options;
  options.baseUrl = c.standin.baseUrl();
  ApiClient stranger(std::make_shared<QtHttpTransport>(),
                     std::make_shared<StaticAuthTokens>(TokenResult::ok(u"not-a-token"_s)), options);
  ApiClient::setInstance(&stranger);
  EXPECT_THROW(c.file(ticket("problem", u"The sales total is off"_s)), std::exception);
  ApiClient::setInstance(c.client.get());
  // The one ticket is from the call after the fault; the unknown token added none.
  EXPECT_EQ(c.cloud.tickets.size(), 1);
}

}  // namespace support_ticket_standin_test
