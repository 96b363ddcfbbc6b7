// The payment status state over a scripted route: the request and its paging, the six reply checks, a
// continuation from another books version or repeating a bill, the status echo, the 300 ms search, tabs,
// period and customer choices, and the voucher opening through the drill route.
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "core/errors.h"
#include "kits/final_shared/final_date_selector.h"
#include "tests/support/answering_period_picker.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payment_status_test {

using testing_support::run;

// Runs a local event loop in 10 ms slices so timers and coroutines can make progress while the
// test waits. It also returns when the time is up, after 300 slices for the default 3000 ms, and
// reports nothing itself. The checks after a call must therefore be ones that fail if the work
// never finished.
void waitWhile(const std::function<bool()>& busy, int ms = 3000) {
  QEventLoop loop;
  for (int i = 0; i < ms / 10 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// The from_date here, 20240405, differs on purpose from the 20240401 that start() gives the state,
// so a test can tell whether a date came from the voucher request or from the chosen period.
Json vreq(const std::string& guid, const std::string& ledger = "led-1") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"from_date", "20240405"}, {"to_date", "20250331"},
              {"report_id", "B4"}, {"payment_status_fingerprint", "fp-1"}, {"voucher_guid", guid}};
}

// The same number always gives the same invoice_key, which is how a test makes a repeated bill.
// The row's own voucher_guid equals the one in its request, and the event carries a separate
// request with an "r-" guid, so rows and events can be spoilt independently.
Json billRow(int i) {
  const std::string k = "INV-" + std::to_string(i);
  return Json{{"invoice_key", k}, {"label", k}, {"amount", 1000 + i}, {"remaining_principal", 500},
              {"voucher_request", vreq("v-" + k)}, {"voucher_guid", "v-" + k},
              {"events", Json::array({{{"event_type", "settlement"}, {"voucher_request", vreq("r-" + k)}}})}};
}

// Answers from its public fields at the time of each call, so a test can change them between
// reads. The route keeps a plain pointer to this object, so the server must outlive every state
// using it; as a fixture member it does.
struct B4Server {
  int total = 12;
  std::string fingerprint = "fp-1";
  std::vector<Json> calls;
  std::vector<QString> names;
  std::function<void(Json&, const Json&)> bend;
  Json answer(const Json& q) {
    calls.push_back(q);
    const std::int64_t offset = q["offset"].get<std::int64_t>(), limit = q["limit"].get<std::int64_t>();
    Json rows = Json::array();
    // With 12 bills, offset 0 and limit 5 give bills 0 to 4; offset 5 and limit 10 give bills 5 to
    // 11, cut short by the total.
    for (std::int64_t i = offset; i < std::min<std::int64_t>(total, offset + limit); ++i) rows.push_back(billRow(int(i)));
    // The selections repeat the request's own values, so an unbent reply agrees with whatever was
    // asked and a refusal can only come from what a test changed.
    Json sel{{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]}, {"from_date", q["from_date"]},
             {"to_date", q["to_date"]}, {"as_on", q["as_on"]}, {"search", q["search"]}, {"requested_status", q["status"]},
             {"status", q["status"]}};
    // The end counts the rows really produced, not the limit. For the first page it is 5, below
    // 12, so next_offset is 5; for the second it is 5 + 7 = 12, so next_offset is null.
    const std::int64_t end = offset + std::int64_t(rows.size());
    Json reply{{"report_id", "B4"}, {"mode", "bills"}, {"selections", sel}, {"data_fingerprint", fingerprint},
               {"customer_name", "Apex Traders"},
               {"paging", {{"offset", offset}, {"limit", limit}, {"next_offset", end < total ? Json(end) : Json(nullptr)}}},
               {"tabs", Json::array({{{"key", "open"}, {"label", "Open"}, {"count", 12}}, {{"key", "all"}, {"label", "All"}, {"count", 20}}})},
               {"rows", rows}, {"credit_context", Json::object()},
               {"summary", {{"amount", 6000}, {"gross_open", 6000}, {"unapplied_credit", nullptr}, {"unlinked_balance", 0}}}};
    // Runs last, on the finished reply, and also gets the request, so a test can spoil one page
    // and leave the others alone by looking at the offset.
    if (bend) bend(reply, q);
    return reply;
  }
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      names.push_back(name);
      // Other calls are recorded by name only and get an empty object. The size of `calls`
      // therefore counts report reads alone.
      if (name != u"getFinalReceivablesReport") co_return Json::object();
      co_return answer(q);
    });
  }
};

class PaymentStatusReplyChecks : public ::testing::Test {
 protected:
  // Notices and vouchers are recorded (an opening fails while `failOpening`); the picker gives `picked`; no
  // ledger opens.
  class Scripted : public CustomerPaymentStatusServices {
   public:
    explicit Scripted(PaymentStatusReplyChecks* t) : t_(t) {}
    void notice(QObject*, QString text) override { t_->notices << text; }
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope scope, QString, QString guid, Json request,
                                  CallRoutePtr rpc, std::function<bool()>) override {
      // Recorded before the possible throw, so a failed opening also appears in `opened`.
      t_->opened.push_back(request);
      t_->scopes.push_back(scope);
      t_->voucherRoutes.push_back(rpc);
      EXPECT_EQ(request["voucher_guid"], guid.toStdString());
      if (t_->failOpening) throw FormatError(u"Voucher could not be verified"_qs);
      co_return;
    }
    QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
      // Counted before the answer is given, so a test can wait on `picks`. An empty `picked`
      // stands for leaving the picker without a choice.
      ++t_->picks;
      co_return t_->picked;
    }
    void openLedger(CustomerSnapshotScope, QString, QString, CallRoutePtr) override {}

   private:
    PaymentStatusReplyChecks* t_;
  };
  void SetUp() override {
    services->periods = std::make_shared<AnsweringPeriodPicker>(period);
  }
  // Returns once the first page has settled, whether it was accepted or refused, so callers check
  // the phase themselves. An empty ledger starts no read.
  void start(CustomerPaymentStatusState& s, QString ledger = u"led-1"_qs, QString name = u"Apex"_qs) {
    s.setServices(services);
    s.setInputs(u"co-1"_qs, u"Sahyadri"_qs, u"20240401"_qs, u"20250331"_qs, ledger, name, u"open"_qs, server.route());
    waitWhile([&] { return s.loadingFirst(); });
  }
  B4Server server;
  // Built while the members below it do not exist yet. That works because the constructor only
  // stores the pointer; it must not touch `notices` or the other records.
  std::shared_ptr<Scripted> services = std::make_shared<Scripted>(this);
  QStringList notices;
  std::vector<Json> opened;
  std::vector<CustomerSnapshotScope> scopes;
  std::vector<CallRoutePtr> voucherRoutes;
  bool failOpening = false;
  int picks = 0;
  std::optional<QVariantMap> picked;
  std::optional<FinalDateSelection> period;
};

TEST_F(PaymentStatusReplyChecks, TheRequestAndItsPaging) {
  CustomerPaymentStatusState s;
  start(s);
  ASSERT_EQ(s.phase(), CustomerPaymentStatusState::Phase::Bills);
  // A reference into `calls`, so it is used only before loadMore(): the next recorded call may
  // move the vector's elements.
  const Json& q = server.calls.front();
  std::vector<std::string> keys;
  for (auto it = q.begin(); it != q.end(); ++it) keys.push_back(it.key());
  // The expected list is not alphabetical, so this fixes the order of the request's keys as well
  // as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "report_id",
                                            "search", "status", "offset", "limit"}));
  EXPECT_EQ(q["as_on"], "20250331");
  EXPECT_EQ(q["offset"], 0);
  EXPECT_EQ(q["limit"], 5);
  EXPECT_EQ(s.billList().size(), 5u);
  EXPECT_EQ(s.customerName(), u"Apex Traders"_qs);
  EXPECT_EQ(s.dateBasis(), u"All recorded bills up to 31-Mar-2025"_qs);
  ASSERT_EQ(s.tabList().size(), 2u);
  // The 12 is the count the server sent with the tab; only five bills are loaded at this point.
  EXPECT_EQ(s.tabList()[0].label, u"Open (12)"_qs);
  EXPECT_TRUE(s.tabList()[0].selected);
  ASSERT_EQ(s.heroLineList().size(), 2u) << "a null summary figure shows no line";
  // This figure is 0 in the reply and still gets its line: zero is a value to show, null is not.
  EXPECT_EQ(s.heroLineList()[1].label, u"Unlinked ledger balance"_qs);
  s.loadMore();
  waitWhile([&] { return s.loadingMore(); });
  ASSERT_EQ(server.calls.size(), 2u);
  // The offset is the next_offset of the first page, and a continuation asks for 10 bills where
  // the first page asks for 5.
  EXPECT_EQ(server.calls[1]["offset"], 5);
  EXPECT_EQ(server.calls[1]["limit"], 10);
  EXPECT_EQ(s.billList().size(), 12u);
  EXPECT_FALSE(s.loadMoreShown()) << "next_offset null: no more";
}

// Each case spoils an otherwise good reply and is read by a new state, so nothing carries over
// from the case before.
TEST_F(PaymentStatusReplyChecks, EachCheckRefusesItsCase) {
  struct Case {
    const char* name;
    std::function<void(Json&)> bend;
  };
  const std::vector<Case> cases = {
      {"another report", [](Json& r) { r["report_id"] = "B5"; }},
      {"another mode", [](Json& r) { r["mode"] = "vouchers"; }},
      {"another customer echoed", [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; }},
      {"as_on as a number", [](Json& r) { r["selections"]["as_on"] = 20250331; }},
      {"another search echoed", [](Json& r) { r["selections"]["search"] = "x"; }},
      {"another status asked", [](Json& r) {
         // With requested_status gone, the comparison falls to status, which says "all" where
         // "open" was asked. While requested_status is present and matches, a differing status
         // passes, as the accepted reply further down shows.
         r["selections"].erase("requested_status");
         r["selections"]["status"] = "all";
       }},
      {"first page echoes limit 10", [](Json& r) { r["paging"]["limit"] = 10; }},
      {"another offset", [](Json& r) { r["paging"]["offset"] = 5; }},
      {"unavailable with rows", [](Json& r) {
         // The default reply has both rows and tabs, so the tabs are emptied to leave the rows as
         // the only reason to refuse. The next case does the reverse.
         r.erase("mode");
         r["tabs"] = Json::array();
       }},
      {"unavailable with tabs", [](Json& r) {
         r.erase("mode");
         r["rows"] = Json::array();
       }},
      {"a row of another customer", [](Json& r) { r["rows"][2]["voucher_request"]["ledger_guid"] = "led-2"; }},
      {"a row without its voucher", [](Json& r) { r["rows"][0]["voucher_request"].erase("voucher_guid"); }},
      {"an event of another company", [](Json& r) { r["rows"][1]["events"][0]["voucher_request"]["company_guid"] = "co-2"; }},
      {"a seven-digit date", [](Json& r) { r["rows"][1]["events"][0]["voucher_request"]["from_date"] = "2024040"; }},
      {"a credit row of another customer", [](Json& r) { r["credit_context"] = {{"rows", Json::array({{{"voucher_request", vreq("c", "led-9")}}})}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.bend = [&c](Json& r, const Json&) { c.bend(r); };
    CustomerPaymentStatusState s;
    start(s);
    EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::Failed);
    EXPECT_TRUE(s.billList().empty()) << "a refused reply shows nothing";
  }
  // What passes: an absent paging, a row without a voucher request, requested_status matching while status differs.
  server.bend = [](Json& r, const Json&) {
    r.erase("paging");
    // A row may lack the request altogether, but a request that is present must be complete: the
    // case above that removes only its voucher_guid is refused.
    r["rows"][0].erase("voucher_request");
    r["selections"]["status"] = "all";
  };
  CustomerPaymentStatusState s;
  start(s);
  EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::Bills);
  EXPECT_EQ(s.status(), u"all"_qs) << "from then on the status follows selections.status";
  // An unavailable answer with neither rows nor tabs is the server's reason.
  server.bend = [](Json& r, const Json&) {
    r.erase("mode");
    r["rows"] = Json::array();
    r["tabs"] = Json::array();
    r["reason"] = "Bills are being prepared.";
  };
  CustomerPaymentStatusState u;
  start(u);
  EXPECT_EQ(u.phase(), CustomerPaymentStatusState::Phase::Unavailable);
  EXPECT_EQ(u.unavailableReason(), u"Bills are being prepared."_qs);
}

TEST_F(PaymentStatusReplyChecks, ContinuationsFromAnotherVersionOrRepeatingABillAreRefused) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "repeated bill" : "new fingerprint");
    server.bend = [repeat](Json& r, const Json& q) {
      // The first page stays good, so the failure comes from the continuation.
      if (q["offset"] == 0) return;
      // Bill 4 is the last of the first page (0 to 4) and takes the place of bill 5. The
      // fingerprint stays the same, so only the repetition can cause the refusal.
      if (repeat) r["rows"][0] = billRow(4);
      else r["data_fingerprint"] = "fp-2";
    };
    CustomerPaymentStatusState s;
    start(s);
    s.loadMore();
    waitWhile([&] { return s.loadingMore(); });
    EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::Failed);
    // "Try again" reads the first page afresh.
    server.bend = nullptr;
    s.retry();
    waitWhile([&] { return s.loadingFirst(); });
    EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::Bills);
    EXPECT_EQ(server.calls.back()["offset"], 0);
    server.calls.clear();
  }
  // Without a fingerprint on the previous page the version test is skipped.
  server.bend = [](Json& r, const Json& q) {
    // The continuation brings "fp-9", but there is no earlier value to compare it with, so it is
    // accepted.
    if (q["offset"] == 0) r.erase("data_fingerprint");
    else r["data_fingerprint"] = "fp-9";
  };
  CustomerPaymentStatusState s;
  start(s);
  s.loadMore();
  waitWhile([&] { return s.loadingMore(); });
  EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::Bills);
}

TEST_F(PaymentStatusReplyChecks, SearchTabsPeriodAndCustomer) {
  CustomerPaymentStatusState s;
  start(s);
  // Drops the first read, so the counts and indexes below start at the search.
  server.calls.clear();
  // The three edits follow each other without the event loop running, so no timer can fire between
  // them.
  for (const QString& t : {u"a"_qs, u"ap"_qs, u"apx"_qs}) s.searchEdited(t);
  // Both conditions are needed: the first covers the delay before the request is sent, when
  // nothing is loading yet, and the second covers the wait for its reply.
  waitWhile([&] { return server.calls.empty() || s.loadingFirst(); });
  ASSERT_EQ(server.calls.size(), 1u) << "one request after the last letter";
  EXPECT_EQ(server.calls[0]["search"], "apx");
  s.chooseTab(u"open"_qs);
  EXPECT_EQ(server.calls.size(), 1u) << "the selected tab reads nothing";
  s.chooseTab(u"all"_qs);
  waitWhile([&] { return s.loadingFirst(); });
  ASSERT_EQ(server.calls.size(), 2u);
  EXPECT_EQ(server.calls[1]["status"], "all");
  EXPECT_EQ(server.calls[1]["search"], "apx") << "the search stays";
  FinalDateSelection same;
  same.fromYmd = u"20240401"_qs;
  same.toYmd = u"20250331"_qs;
  same.label = u"This financial year"_qs;
  period = same;
  run(s.choosePeriodFlow());
  EXPECT_EQ(server.calls.size(), 2u) << "the same dates under another label read nothing";
  // The spaces around the values are deliberate: the request must carry "led-2" without them.
  picked = QVariantMap{{u"ledger_guid"_qs, u" led-2 "_qs}, {u"customer"_qs, u" Bharat "_qs}};
  run(s.chooseCustomerFlow());
  ASSERT_EQ(server.calls.size(), 3u);
  EXPECT_EQ(server.calls[2]["ledger_guid"], "led-2");
  EXPECT_EQ(server.calls[2]["search"], "") << "another customer empties the search";
  // The "all" tab was selected before, so a new customer also goes back to "open".
  EXPECT_EQ(server.calls[2]["status"], "open");
  picked = QVariantMap{{u"customer"_qs, u"No guid"_qs}};
  run(s.chooseCustomerFlow());
  EXPECT_EQ(server.calls.size(), 3u) << "a row without a ledger changes nothing";
}

TEST_F(PaymentStatusReplyChecks, WithoutACustomerThePickerOpensAndLeavingItReadsNothing) {
  CustomerPaymentStatusState s;
  start(s, QString(), QString());
  EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::NoCustomer);
  EXPECT_EQ(s.customerLabel(), u"Choose customer"_qs);
  s.startPicking();
  // Waits on the picker's counter, since no read starts that loadingFirst() could report.
  waitWhile([&] { return picks == 0; });
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(server.calls.empty());
  EXPECT_EQ(s.phase(), CustomerPaymentStatusState::Phase::NoCustomer);
}

TEST_F(PaymentStatusReplyChecks, VouchersOpenThroughTheDrillRouteAndOnlyForThisCustomer) {
  CustomerPaymentStatusState s;
  start(s);
  run(s.openVoucherFlow(billRow(1)));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], vreq("v-INV-1")) << "the voucher request is sent as the server sent it";
  // This is the request's own start date; the state's period begins on 20240401.
  EXPECT_EQ(scopes[0].fromDate, u"20240405"_qs);
  // The voucher route sends the confirming call as the drill, and everything else unchanged.
  server.names.clear();
  run(voucherRoutes[0]->call(u"getFinalCustomerVouchersVoucher"_qs, vreq("v")));
  run(voucherRoutes[0]->call(u"getVoucherDetail"_qs, vreq("v")));
  EXPECT_EQ(server.names, (std::vector<QString>{u"getFinalReceivablesDrill"_qs, u"getVoucherDetail"_qs}));
  // A row whose own GUID differs from its request's, or of another customer, opens nothing.
  Json other = billRow(2);
  // Only the row's own guid changes; its request is still valid for this customer. The next row is
  // the reverse, with matching guids but another ledger in the request.
  other["voucher_guid"] = "v-else";
  run(s.openVoucherFlow(other));
  Json elsewhere = billRow(3);
  elsewhere["voucher_request"]["ledger_guid"] = "led-2";
  run(s.openVoucherFlow(elsewhere));
  EXPECT_EQ(opened.size(), 1u);
  // A row that does not match is ignored silently, unlike an opening that was tried and failed.
  EXPECT_TRUE(notices.isEmpty());
  // A confirmed request that fails to open says so.
  failOpening = true;
  run(s.openVoucherFlow(billRow(4)));
  // The user sees this general text, not the message of the thrown error.
  EXPECT_EQ(notices, QStringList{u"Could not open this voucher. Refresh and try again."_qs});
  // The flag must be cleared on the failure path too, not only after a successful opening.
  EXPECT_FALSE(s.openingVoucher());
}

}  // namespace payment_status_test
