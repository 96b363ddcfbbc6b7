// The journey lookup and the habit history reads: what is refused before anything is sent, and each
// sentence a reply that does not answer its request is refused with, against a scripted route.
#include "core/errors.h"
#include "final/stories/bill_journey_api.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bill_journey_api_test {

using namespace bill_journey;
using testing_support::run;

// "source" is not needed to ask the question. It is here because the reply must echo the whole
// map, extra keys included.
Json lookupRequest() {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"as_on", "20250331"},
              {"party_role", "customer"}, {"voucher_guid", "v-1"},    {"source", "receivables"}};
}

// habit_days is a whole number here, and the type matters: the same 30 as text or as 30.0 is
// refused before sending.
Json historyRequest() {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"as_on", "20250331"},
              {"party_role", "customer"}, {"basis", "ownHabit"},   {"history_sample_fingerprint", "fp-9"},
              {"habit_days", 30}};
}

// lookup_request is null but present. The check asks that the key is there, not that it holds
// something, so a case that erases it is refused while this element passes.
Json journeyElement(const Json& asOn) {
  return Json{{"label", "SB/1"}, {"reference", "SB/1"}, {"amount_remaining", "1200.50"},
              {"due_date_journey", {{"as_on", asOn}, {"lookup_request", nullptr}, {"basis", "billTerms"}}}};
}

// Two journeys, so that a case can spoil the second and show that the check does not stop at the
// first.
Json lookupReply(const Json& request) {
  return Json{{"question_id", "bill.due_date_journeys"}, {"scope", request}, {"state", "available"},
              {"journeys", Json::array({journeyElement(request["as_on"]), journeyElement(request["as_on"])})}};
}

// The bill's amount is a number and the payment's is text, so a passing reply covers both forms.
// The payment date lies before the report date of 31 Mar 2025, as it must.
Json invoice(const char* ledger, const char* date) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"bill_date", date}, {"original_amount", 1500.0},
              {"reference", "SB/7"},    {"fully_paid", true},
              {"payments", Json::array({{{"company_guid", "co-1"}, {"date", "20250110"}, {"amount", "1500"},
                                         {"named_the_bill", true}}})}};
}

// Three bills with sample_count 3 and the habit_days of the request: these have to agree, or the
// sample is refused before any single bill is looked at.
Json historyReply(const Json& request) {
  Json invoices = Json::array({invoice("led-1", "20241001"), invoice("led-1", "20241101"), invoice("led-1", "20241201")});
  return Json{{"question_id", "bill.payment_habit_evidence"},
              {"scope", request},
              {"state", "available"},
              {"history", {{"habit_days", 30}, {"sample_count", 3}, {"invoices", invoices}, {"line", "3 bills"}}}};
}

enum class Read { Lookup, History };

// One row of the table: request changes the map before it is handed in, and reply changes the
// scripted answer after it was built from what was sent. To add a rule, add a row that breaks just
// that one thing, so the sentence can have only one cause.
struct Case {
  const char* name;
  Read read;
  std::function<void(Json& request)> request;  // the journey's map as handed in
  std::function<void(Json& reply)> reply;      // the server's answer, built from what was sent
  const char* sentence;                        // nullptr: the reply passes
  // False for requests that must be refused before the route is called; then reply is never used.
  bool sent = true;
};

void none(Json&) {}

// Returns a reference into the reply, so an edit through it changes the reply itself. The list
// must still hold a bill.
Json& firstInvoice(Json& reply) { return reply["history"]["invoices"][0]; }

const std::vector<Case>& cases() {
  // The pairs mark the edges. A bill dated 20250331 passes and 20250401 fails, as the report date
  // itself counts. " 1500.25 " is read as an amount, "1,500" is not. A stale state with a reason
  // is an answer for the history but not for the lookup. A numeric as_on is accepted in a history
  // request, yet a lookup echo that turns the text into a number is refused. Bills from other
  // ledgers pass for bookHabit only, and even there the ledger may not be blank.
  static const std::vector<Case> all = {
      // The lookup.
      {"lookup passes", Read::Lookup, none, none, nullptr},
      {"null voucher guid", Read::Lookup, [](Json& q) { q["voucher_guid"] = nullptr; }, none, kLookupIncomplete, false},
      {"absent ledger guid", Read::Lookup, [](Json& q) { q.erase("ledger_guid"); }, none, kLookupIncomplete, false},
      {"another party role", Read::Lookup, [](Json& q) { q["party_role"] = "agent"; }, none, kLookupIncomplete, false},
      {"as_on echoed as a number", Read::Lookup, none, [](Json& r) { r["scope"]["as_on"] = 20250331; }, kLookupOtherBill},
      {"extra key not echoed", Read::Lookup, none, [](Json& r) { r["scope"].erase("source"); }, kLookupOtherBill},
      {"scope not a map", Read::Lookup, none, [](Json& r) { r["scope"] = Json::array(); }, kLookupOtherBill},
      {"another question", Read::Lookup, none, [](Json& r) { r["question_id"] = "bill.payment_habit_evidence"; }, kLookupOtherBill},
      {"stale lookup", Read::Lookup, none, [](Json& r) { r["state"] = "stale"; r["reason"] = "Books changed."; }, kLookupOtherBill},
      {"unavailable with reason", Read::Lookup, none, [](Json& r) { r["state"] = "unavailable"; r["reason"] = "No bill."; r.erase("journeys"); }, nullptr},
      {"unavailable with blank reason", Read::Lookup, none, [](Json& r) { r["state"] = "unavailable"; r["reason"] = "  "; }, kLookupNoReason},
      {"unavailable with null reason", Read::Lookup, none, [](Json& r) { r["state"] = "unavailable"; r["reason"] = nullptr; }, kLookupNoReason},
      {"empty journeys", Read::Lookup, none, [](Json& r) { r["journeys"] = Json::array(); }, kLookupJourneys},
      {"journeys a map", Read::Lookup, none, [](Json& r) { r["journeys"] = Json::object(); }, kLookupJourneys},
      {"element without lookup_request", Read::Lookup, none, [](Json& r) { r["journeys"][1]["due_date_journey"].erase("lookup_request"); }, kLookupJourneys},
      {"element for another as_on", Read::Lookup, none, [](Json& r) { r["journeys"][0]["due_date_journey"]["as_on"] = "20250330"; }, kLookupJourneys},
      {"element not a map", Read::Lookup, none, [](Json& r) { r["journeys"][0] = "SB/1"; }, kLookupJourneys},
      // The habit history.
      {"history passes", Read::History, none, none, nullptr},
      {"habit days as text", Read::History, [](Json& q) { q["habit_days"] = "30"; }, none, kHistoryIncomplete, false},
      {"habit days as a decimal", Read::History, [](Json& q) { q["habit_days"] = 30.0; }, none, kHistoryIncomplete, false},
      {"dashed as_on", Read::History, [](Json& q) { q["as_on"] = "2025-03-31"; }, none, kHistoryIncomplete, false},
      {"another basis", Read::History, [](Json& q) { q["basis"] = "billTerms"; }, none, kHistoryIncomplete, false},
      {"no fingerprint", Read::History, [](Json& q) { q["history_sample_fingerprint"] = ""; }, none, kHistoryIncomplete, false},
      {"as_on as a number reads", Read::History, [](Json& q) { q["as_on"] = 20250331; }, none, nullptr},
      {"history scope another fingerprint", Read::History, none, [](Json& r) { r["scope"]["history_sample_fingerprint"] = "fp-8"; }, kHistoryOtherBill},
      {"history state other", Read::History, none, [](Json& r) { r["state"] = "pending"; }, kHistoryOtherBill},
      {"stale with reason", Read::History, none, [](Json& r) { r["state"] = "stale"; r["reason"] = "Books changed."; r.erase("history"); }, nullptr},
      {"stale without reason", Read::History, none, [](Json& r) { r["state"] = "stale"; }, kHistoryNoReason},
      {"history absent", Read::History, none, [](Json& r) { r.erase("history"); }, kHistorySample},
      {"other habit days", Read::History, none, [](Json& r) { r["history"]["habit_days"] = 31; }, kHistorySample},
      {"sample count 3 with four bills", Read::History, none, [](Json& r) { r["history"]["invoices"].push_back(invoice("led-1", "20241215")); }, kHistorySample},
      {"invoices not a list", Read::History, none, [](Json& r) { r["history"]["invoices"] = Json::object(); }, kHistorySample},
      {"own habit, another ledger", Read::History, none, [](Json& r) { r["history"]["invoices"][2]["ledger_guid"] = "led-2"; }, kHistoryInvoice},
      {"book habit, other ledgers", Read::History, [](Json& q) { q["basis"] = "bookHabit"; },
       [](Json& r) { r["history"]["invoices"][1]["ledger_guid"] = "led-2"; r["history"]["invoices"][2]["ledger_guid"] = "led-3"; }, nullptr},
      {"book habit, blank ledger", Read::History, [](Json& q) { q["basis"] = "bookHabit"; },
       [](Json& r) { r["history"]["invoices"][1]["ledger_guid"] = nullptr; }, kHistoryInvoice},
      {"invoice of another company", Read::History, none, [](Json& r) { firstInvoice(r)["company_guid"] = "co-2"; }, kHistoryInvoice},
      {"bill on the report date", Read::History, none, [](Json& r) { firstInvoice(r)["bill_date"] = "20250331"; }, nullptr},
      {"bill the day after", Read::History, none, [](Json& r) { firstInvoice(r)["bill_date"] = "20250401"; }, kHistoryInvoice},
      {"bill date dashed", Read::History, none, [](Json& r) { firstInvoice(r)["bill_date"] = "2024-10-01"; }, kHistoryInvoice},
      {"amount unreadable", Read::History, none, [](Json& r) { firstInvoice(r)["original_amount"] = "1,500"; }, kHistoryInvoice},
      {"amount missing", Read::History, none, [](Json& r) { firstInvoice(r).erase("original_amount"); }, kHistoryInvoice},
      {"amount as padded text", Read::History, none, [](Json& r) { firstInvoice(r)["original_amount"] = " 1500.25 "; }, nullptr},
      {"payments absent", Read::History, none, [](Json& r) { firstInvoice(r).erase("payments"); }, kHistoryInvoice},
      {"payments empty", Read::History, none, [](Json& r) { firstInvoice(r)["payments"] = Json::array(); }, nullptr},
      {"payment of another company", Read::History, none, [](Json& r) { firstInvoice(r)["payments"][0]["company_guid"] = "co-2"; }, kHistoryPayment},
      {"payment after the report date", Read::History, none, [](Json& r) { firstInvoice(r)["payments"][0]["date"] = "20250401"; }, kHistoryPayment},
      {"payment amount unreadable", Read::History, none, [](Json& r) { firstInvoice(r)["payments"][0]["amount"] = "n/a"; }, kHistoryPayment},
      // The first failure met decides: a bad payment of the first bill before a bad second bill.
      {"first failure decides", Read::History, none,
       [](Json& r) { firstInvoice(r)["payments"][0]["amount"] = nullptr; r["history"]["invoices"][1]["company_guid"] = "co-2"; },
       kHistoryPayment},
  };
  return all;
}

// Each row is run on its own request and route, and three things are checked: whether a call went
// out and under which name, the sentence or the unchanged reply, and that the caller's map stayed
// as it was.
TEST(BillJourneyRequestChecks, EachCase) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Json request = c.read == Read::Lookup ? lookupRequest() : historyRequest();
    c.request(request);
    // Copied after the row's own change, so the last check compares with what was really handed
    // in.
    const Json handedIn = request;
    int calls = 0;
    QString name;
    const CallRoutePtr route = makeCallRoute([&](QString n, Json params) -> QCoro::Task<Json> {
      ++calls;
      name = n;
      // Built from the parameters received, not from the test's map, so the scope is a true echo
      // until the row spoils it.
      Json reply = c.read == Read::Lookup ? lookupReply(params) : historyReply(params);
      c.reply(reply);
      // Done after the reply is built, so the echo stays right. The change must not reach the
      // caller's map, which the last check of the loop proves.
      params["company_guid"] = "changed by the route";
      co_return reply;
    });
    std::optional<QString> refused;
    Json got;
    // Only FormatError is caught, as that is how a refusal is reported; any other exception fails
    // the test.
    try {
      got = c.read == Read::Lookup ? run(BillDueDateJourneyApi(route).load(request))
                                   : run(BillHabitHistoryApi(route).load(request));
    } catch (const FormatError& e) {
      refused = e.userMessage();
    }
    // A refused request must not reach the route at all, and a sent one goes out once, with no
    // second try.
    EXPECT_EQ(calls, c.sent ? 1 : 0);
    if (c.sent) {
      EXPECT_EQ(name, c.read == Read::Lookup ? "getFinalBillDueDateJourneys" : "getFinalBillPaymentHabitEvidence");
    }
    if (c.sentence) {
      // A row that passes when it should not then shows "(passed)" beside the expected sentence.
      EXPECT_EQ(refused.value_or(QStringLiteral("(passed)")), QString::fromUtf8(c.sentence));
    } else {
      // The streamed text is evaluated only when the check fails, and then refused holds a
      // sentence.
      EXPECT_FALSE(refused) << refused->toStdString();
      // Rebuilt by the same two steps as the scripted reply. For "unavailable with reason" it
      // therefore has no journeys either, and the loader must hand it on just so.
      Json want = c.read == Read::Lookup ? lookupReply(request) : historyReply(request);
      c.reply(want);
      EXPECT_EQ(got, want);  // the reply unchanged
    }
    EXPECT_EQ(request, handedIn);  // the caller's map as it was
  }
}

// The route's own failures are not turned into format errors.
TEST(BillJourneyRequestChecks, RouteFailuresPassThrough) {
  // A connection failure has to stay a TransportError, so that callers can tell it from a reply
  // that was refused.
  const CallRoutePtr route = makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    throw TransportError(TransportError::Kind::Other, QStringLiteral("The connection failed."));
    // Never reached, but a co_return is what makes the lambda a coroutine, so the throw comes out
    // when the task is awaited.
    co_return Json();
  });
  EXPECT_THROW(run(BillDueDateJourneyApi(route).load(lookupRequest())), TransportError);
  EXPECT_THROW(run(BillHabitHistoryApi(route).load(historyRequest())), TransportError);
}

}  // namespace bill_journey_api_test
