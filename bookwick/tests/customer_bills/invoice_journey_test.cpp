// The bill journey by invoice key over a scripted route: no key reads nothing; the reply must be that one
// bill, reconciled, echoing the scope, with every voucher request of this customer, period and books
// version; an event's voucher request goes out unchanged as the drill.
#include "final/customer_analysis/bills/customer_bill_journey_screen.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace invoice_journey_test {

using testing_support::run;

// from_date is 5 April while report_from_date is 1 April. The two differ on purpose of the checks
// below, which can then tell the request's own period from the report's. The fingerprint equals
// the reply's data_fingerprint, as the screen demands.
Json vreq(const std::string& guid) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240405"}, {"to_date", "20250331"},
              {"report_from_date", "20240401"}, {"report_to_date", "20250331"}, {"payment_status_fingerprint", "fp-1"},
              {"report_id", "B4"}, {"voucher_guid", guid}};
}

// Builds a reply the screen accepts, so a test needs to spoil just one thing. The second event has
// no voucher_request and must not cause a refusal.
Json reply(const Json& q) {
  Json row{{"invoice_key", "k-7"}, {"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v-7"},
           {"principal_equation_state", "reconciled"}, {"label", "INV-7"}, {"voucher_request", vreq("v-7")},
           {"events", Json::array({{{"voucher_guid", "r-1"}, {"voucher_request", vreq("r-1")}}, {{"event_type", "adjustment_reduction"}}})}};
  Json sel = Json::object();
  // Six of the request's keys are echoed. q is const, and a const lookup of an absent key is not
  // allowed in nlohmann json, so q must hold all six.
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "invoice_key"}) sel[k] = q[k];
  return Json{{"state", "available"}, {"report_id", "B4"}, {"mode", "bills"}, {"selections", sel},
              {"data_fingerprint", "fp-1"}, {"rows", Json::array({row})}};
}

// names[i] and calls[i] belong to the same call, because both are pushed before the answer is
// built. The route points back at this object, so a Script must outlive the screen state that uses
// its route.
struct Script {
  std::vector<QString> names;
  std::vector<Json> calls;
  std::function<void(Json&)> bend;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      names.push_back(name);
      calls.push_back(q);
      // Calls other than the report get a bare answer and return before `bend`, so a bend can rely
      // on having rows and selections.
      if (name != u"getFinalReceivablesReport") co_return Json{{"state", "available"}};
      Json r = reply(q);
      if (bend) bend(r);
      co_return r;
    });
  }
};

// voucherGuid stays unset, so the row's voucher is not compared with one from the caller. No as-on
// day is given either; the screen's line reads 31 March 2025, the same day as toDate.
CustomerBillJourneyScreenState::Inputs inputs(CallRoutePtr rpc, std::optional<QString> key = u"k-7"_qs) {
  CustomerBillJourneyScreenState::Inputs in;
  in.companyGuid = u"co-1"_qs;
  in.companyName = u"Sahyadri"_qs;
  in.ledgerGuid = u"led-1"_qs;
  in.customerName = u"Apex"_qs;
  in.fromDate = u"20240401"_qs;
  in.toDate = u"20250331"_qs;
  in.invoiceKey = std::move(key);
  in.rpc = std::move(rpc);
  return in;
}

TEST(InvoiceJourneyChecks, NoKeyNoCallAndTheRequest) {
  // An absent key and a key of blanks both keep the screen from reading. They differ in one point:
  // Try again is offered for the blanks and not for the absent key.
  for (const std::optional<QString>& key : {std::optional<QString>(), std::optional<QString>(u"  "_qs)}) {
    Script script;
    CustomerBillJourneyScreenState s;
    s.setInputs(inputs(script.route(), key));
    EXPECT_TRUE(script.calls.empty());
    EXPECT_FALSE(s.loadingBill());
    EXPECT_FALSE(s.verified());
    EXPECT_EQ(s.canRetry(), key.has_value()) << "Try again is offered for a key of blanks";
  }
  Script script;
  CustomerBillJourneyScreenState s;
  s.setInputs(inputs(script.route()));
  ASSERT_EQ(script.calls.size(), 1u);
  std::vector<std::string> keys;
  for (auto it = script.calls[0].begin(); it != script.calls[0].end(); ++it) keys.push_back(it.key());
  // The keys are compared as a list, so their order counts, and so does a key too many or too few.
  EXPECT_EQ(keys, (std::vector<std::string>{"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "report_id",
                                            "invoice_key", "status", "search", "offset", "limit"}));
  EXPECT_EQ(script.calls[0]["limit"], 1);
  EXPECT_EQ(script.calls[0]["status"], "all");
  EXPECT_TRUE(s.verified()) << "an event without a voucher request passes";
  EXPECT_EQ(s.asOnLine(), u"As on 31 March 2025"_qs);
}

TEST(InvoiceJourneyChecks, EachRefusal) {
  struct Case {
    const char* name;
    std::function<void(Json&)> bend;
  };
  // Each bend spoils one fact of a reply that would otherwise pass, so a refusal can be put down
  // to that fact. In the last case the event is renamed to r-2 while its request still names r-1;
  // the two must agree.
  const std::vector<Case> cases = {
      {"two rows", [](Json& r) { r["rows"].push_back(r["rows"][0]); }},
      {"no rows", [](Json& r) { r["rows"] = Json::array(); }},
      {"another as_on", [](Json& r) { r["selections"]["as_on"] = "20250330"; }},
      {"another mode", [](Json& r) { r["mode"] = "ledger"; }},
      {"not reconciled", [](Json& r) { r["rows"][0]["principal_equation_state"] = "unreconciled"; }},
      {"another invoice", [](Json& r) { r["rows"][0]["invoice_key"] = "k-8"; }},
      {"no fingerprint in an event", [](Json& r) { r["rows"][0]["events"][0]["voucher_request"].erase("payment_status_fingerprint"); }},
      {"another fingerprint", [](Json& r) { r["rows"][0]["events"][0]["voucher_request"]["payment_status_fingerprint"] = "fp-2"; }},
      {"seven-digit from_date", [](Json& r) { r["rows"][0]["voucher_request"]["from_date"] = "2024040"; }},
      {"another report period", [](Json& r) { r["rows"][0]["events"][0]["voucher_request"]["report_from_date"] = "20240402"; }},
      {"a request naming another voucher", [](Json& r) { r["rows"][0]["events"][0]["voucher_guid"] = "r-2"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.bend = c.bend;
    CustomerBillJourneyScreenState s;
    s.setInputs(inputs(script.route()));
    EXPECT_FALSE(s.verified());
    // A refusal must also end the loading, or the screen would go on waiting for a bill it has
    // turned down.
    EXPECT_FALSE(s.loadingBill());
  }
  // The caller's voucher GUID must be the row's; without one any passes.
  Script script;
  CustomerBillJourneyScreenState s;
  auto in = inputs(script.route());
  // The row's voucher is v-7 and the reply is not bent, so the caller's v-8 is the sole reason for
  // the refusal.
  in.voucherGuid = u"v-8"_qs;
  s.setInputs(in);
  EXPECT_FALSE(s.verified());
}

TEST(InvoiceJourneyChecks, AnEventsRequestGoesOutUnchangedAsTheDrill) {
  Script script;
  CustomerBillJourneyScreenState s;
  std::vector<Json> sent;
  // Sends the event's request as the drill does, and keeps it; no notice shows.
  struct Sent : CustomerBillJourneyServices {
    explicit Sent(std::vector<Json>& sent) : sent(sent) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope scope, QString, QString guid, Json request,
                                  CallRoutePtr rpc, std::function<bool()>) override {
      EXPECT_EQ(guid, u"r-1"_qs);
      // The scope comes from the event's request, 20240405, and not from the screen's own
      // fromDate, 20240401.
      EXPECT_EQ(scope.fromDate, u"20240405"_qs);
      sent.push_back(request);
      // The call is made under the voucher method's name, yet the script receives
      // getFinalReceivablesDrill. The route handed to openVoucher therefore renames the call on
      // its way out, while the request passes through as it is.
      auto job = rpc->call(u"getFinalCustomerVouchersVoucher"_qs, request);
      co_await std::move(job);
    }
    void notice(QObject*, QString) override {}
    std::vector<Json>& sent;
  };
  s.setServices(std::make_shared<Sent>(sent));
  s.setInputs(inputs(script.route()));
  ASSERT_TRUE(s.verified());
  // Event 0 is the one with a voucher_request; event 1 has none and could not serve here.
  run(s.openVoucher((*s.verifiedBill())["events"][0]));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], vreq("r-1"));
  EXPECT_EQ(script.names.back(), u"getFinalReceivablesDrill"_qs);
  EXPECT_EQ(script.calls.back(), vreq("r-1"));
}

}  // namespace invoice_journey_test
