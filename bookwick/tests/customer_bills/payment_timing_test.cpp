// The payment timing state over a scripted route: the date it waits for, the request, each reply check with
// its case and Retry, the summary's texts, a group's drill and the date it brings back, the 300 ms search,
// and what a bill or an entry opens.
#include "final/customer_analysis/bills/customer_payment_timing_screen.h"
#include "core/errors.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace payment_timing_test {

using namespace std::chrono_literals;

// Spins a nested event loop in slices of about 10 ms, so timers and coroutines move on while the
// test waits. It gives up after ms / 10 rounds, 300 for the default 3000, and reports nothing, so
// the caller has to assert the outcome afterwards.
void waitWhile(const std::function<bool()>& busy, int ms = 3000) {
  QEventLoop loop;
  for (int i = 0; i < ms / 10 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// The defaults name the same company, ledger and last day that the tests open the screen with, so
// a case has to change just the one part it wants refused.
Json vreq(const std::string& guid, const std::string& report = "B4", const std::string& ledger = "led-1",
          const std::string& to = "20250331") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"from_date", "20240405"}, {"to_date", to},
              {"report_id", report}, {"voucher_guid", guid}};
}

// Row i is bill INV-i with 500 + i left to pay, its own voucher v-INV-i and a settlement voucher
// r-INV-i. Both requests end on asOn, because the screen refuses a row whose voucher request is
// for another day. One timing piece means the bill is not split.
Json billRow(int i, const std::string& asOn = "20250331") {
  const std::string k = "INV-" + std::to_string(i);
  return Json{{"date_label", "05-Apr-2024"}, {"label", k}, {"remaining_principal", 500 + i},
              {"timing_basis_label", "Bill credit terms"}, {"timing_date", "20240505"}, {"timing_date_label", "Due date"},
              {"timing_group", "overdue"}, {"voucher_request", vreq("v-" + k, "B4", "led-1", asOn)},
              {"journey_row", {{"label", k}, {"timing_pieces", Json::array({Json::object()})}}},
              {"events", Json::array({{{"event_type", "settlement"}, {"voucher_request", vreq("r-" + k, "B4", "led-1", asOn)}}})}};
}

// Answers the report read from its own fields at the moment of the call, so a test can change them
// between two reads of the same screen.
struct TimingServer {
  int total = 12;
  std::string fingerprint = "fp-1", mode = "bills";
  // Holds report requests, including those a test makes by calling answer() itself; names below
  // holds the name of whatever came through the route.
  std::vector<Json> calls;
  std::vector<QString> names;
  // Runs last on the finished reply, with the request beside it, so a test can spoil one field of
  // an otherwise good answer. Empty means the reply goes out as built.
  std::function<void(Json&, const Json&)> bend;
  // The unassessed 0.4 is chosen for SummaryTexts: it is more than zero but too small for the
  // compact amount format.
  Json summary{{"overdue_count", 2}, {"overdue_amount", 1500}, {"unassessed_count", 1}, {"unassessed_amount", 0.4},
               {"total_count", 12}, {"total_amount", 6000}};
  Json answer(const Json& q) {
    // Recorded before the reply is built or bent, so a request is counted even when the screen
    // then refuses its answer.
    calls.push_back(q);
    const std::int64_t offset = q["offset"].get<std::int64_t>(), limit = q["limit"].get<std::int64_t>();
    Json rows = Json::array();
    // With 12 bills, offset 0 and limit 5 give rows 0 to 4; offset 5 and limit 10 stop at min(12,
    // 15) and give rows 5 to 11.
    for (std::int64_t i = offset; i < std::min<std::int64_t>(total, offset + limit); ++i)
      rows.push_back(billRow(int(i), q["as_on"].get<std::string>()));
    Json sel = Json::object();
    // The screen compares this echo with what it asked. The request is const here, so it must
    // carry all seven keys: reading a missing key of a const Json is undefined.
    for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "group", "search"}) sel[k] = q[k];
    // After the first page end is 5, so has_more is true and next_offset is 5; after the second it
    // is 12, so has_more is false and next_offset is null.
    const std::int64_t end = offset + std::int64_t(rows.size());
    const std::string asOn = q["as_on"];
    // The receipt and the ledger scope take their day from the request, so a read for any date
    // passes the day checks unless bend changes it.
    Json reply{{"report_id", "customer.payment_timing"}, {"state", "available"}, {"mode", mode}, {"selections", sel},
               {"data_fingerprint", fingerprint}, {"customer_name", "Apex Traders"},
               {"summary", summary},
               {"groups", Json::array({{{"id", "overdue"}, {"label", "Overdue"}, {"subtitle", "2 bills"}, {"amount", 1500}, {"count", 2}},
                                       {{"id", "not_due"}, {"label", "Not yet due"}, {"subtitle", "0 bills"}, {"amount", 0}, {"count", 0}}})},
               {"paging", {{"offset", offset}, {"limit", limit}, {"has_more", end < total},
                           {"next_offset", end < total ? Json(end) : Json(nullptr)}}},
               {"rows", rows},
               {"book_summary", {{"label", "Customer balance"}, {"amount", 6000}, {"unapplied_credit", 0}, {"unlinked_balance", 250}}},
               {"last_payment", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"as_on", asOn}, {"state", "available"},
                                 {"date", "20250301"}}},
               {"ledger_scope", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", asOn}}}};
    if (bend) bend(reply, q);
    return reply;
  }
  CallRoutePtr route() {
    // Nothing is awaited inside, so the answer is complete when the coroutine returns. The route
    // keeps a plain pointer to this server, which must outlive the screens using it.
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      names.push_back(name);
      // Other calls, such as a voucher opening, get an empty object and leave no entry in calls,
      // so the size of calls counts report reads.
      if (name != u"getFinalReceivablesReport") co_return Json::object();
      co_return answer(q);
    });
  }
};

class PaymentTimingChecks : public ::testing::Test {
 protected:
  // The reference day comes after a moment (or fails while `referenceFails`); the picker gives `picked`;
  // drills, journeys, vouchers, ledgers and notices are recorded; the last payment opens nowhere.
  class Scripted : public CustomerPaymentTimingServices {
   public:
    // Keeps a plain pointer back to the fixture and reads the fixture's switches at call time,
    // which lets a test flip them after the screen has its services.
    explicit Scripted(PaymentTimingChecks* t) : t_(t) {}
    QCoro::Task<QString> referenceDay(CallRoutePtr) override {
      // The pause leaves a span in which the screen has no date yet, so its waiting text can be
      // seen. The failure switch is read after the pause.
      co_await QCoro::sleepFor(50ms);
      if (t_->referenceFails) throw FormatError(u"no periods"_qs);
      co_return u"20250331"_qs;
    }
    QCoro::Task<std::optional<QString>> chooseDate(DialogHost*, QString, CallRoutePtr) override {
      co_return t_->picked;
    }
    QCoro::Task<void> openDrill(QVariantMap p) override {
      t_->drills.push_back(p);
      // The new date is told while the drill's task is still running, so the screen already has it
      // when the task ends and it decides whether to read again.
      if (t_->drillPicks) p.value(u"onDateChanged"_qs).value<TimingDateSink>().tell(*t_->drillPicks);
      co_return;
    }
    void openJourney(BillJourneyScreenState::Inputs in) override { t_->journeys.push_back(in); }
    // Records the request first, then sends it over the route the screen handed in, and fails
    // last. A failed opening therefore still counts in opened, and the name the server saw shows
    // how the screen's route passed the call on.
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString guid, Json request,
                                  CallRoutePtr rpc, std::function<bool()>) override {
      t_->opened.push_back(request);
      EXPECT_EQ(request["voucher_guid"], guid.toStdString());
      auto job = rpc->call(u"getFinalCustomerVouchersVoucher"_qs, request);
      co_await std::move(job);
      if (t_->failOpening) throw FormatError(u"Voucher could not be verified"_qs);
    }
    void openLedger(CustomerSnapshotScope scope, QString, QString, CallRoutePtr) override {
      t_->ledgers.push_back(scope);
    }
    void notice(QObject*, QString text) override { t_->notices << text; }
    void openLastPayment(QVariantMap) override {}

   private:
    PaymentTimingChecks* t_;
  };
  // Services go in before the inputs because setInputs starts the read itself. It returns once
  // loading ends or the wait runs out, so tests check the phase. A drill passes a group and a date
  // and leaves toDate empty.
  void start(CustomerPaymentTimingState& s, QString toDate = u"20250331"_qs, std::optional<Json> group = std::nullopt,
             QString date = {}) {
    s.setServices(services);
    s.setInputs(u"co-1"_qs, u"led-1"_qs, u"Sahyadri"_qs, u"Apex"_qs, toDate, date, std::move(group), {}, server.route());
    waitWhile([&] { return s.loading(); });
  }
  TimingServer server;
  std::shared_ptr<Scripted> services = std::make_shared<Scripted>(this);
  // Both are read when the service is called, so clearing one before a retry is enough to let that
  // retry succeed.
  bool referenceFails = false, failOpening = false;
  // An empty picked means no date was chosen. drillPicks stays in force for later drills until a
  // test changes it.
  std::optional<QString> picked, drillPicks;
  std::vector<QVariantMap> drills;
  std::vector<BillJourneyScreenState::Inputs> journeys;
  std::vector<Json> opened;
  std::vector<CustomerSnapshotScope> ledgers;
  QStringList notices;
};

// An empty date and one of seven digits are treated alike: neither is sent, and the reference day
// is asked for instead.
TEST_F(PaymentTimingChecks, ChoosingTodaysDateBeforeTheFirstRead) {
  for (const QString toDate : {QString(), u"2025033"_qs}) {
    server.calls.clear();
    CustomerPaymentTimingState s;
    s.setServices(services);
    s.setInputs(u"co-1"_qs, u"led-1"_qs, u"Sahyadri"_qs, u"Apex"_qs, toDate, {}, std::nullopt, {}, server.route());
    // These checks come before any event loop runs, while the reference day is still pending;
    // after the wait the text would be gone.
    EXPECT_EQ(s.dateLine(), u"Choosing today’s date…"_qs) << toDate.toStdString();
    EXPECT_FALSE(s.dateReady());
    EXPECT_TRUE(server.calls.empty());
    waitWhile([&] { return s.loading(); });
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0]["as_on"], "20250331");
    EXPECT_TRUE(s.dateReady());
  }
  // An eight-digit date reads at once; a failing date service fails the screen and Retry asks again.
  CustomerPaymentTimingState now;
  server.calls.clear();
  now.setServices(services);
  now.setInputs(u"co-1"_qs, u"led-1"_qs, u"S"_qs, u"A"_qs, u"20250115"_qs, {}, std::nullopt, {}, server.route());
  // No event loop has run since setInputs, so this shows the read started inside that call,
  // without asking for the reference day.
  ASSERT_EQ(server.calls.size(), 1u);
  EXPECT_EQ(server.calls[0]["as_on"], "20250115");
  referenceFails = true;
  CustomerPaymentTimingState failing;
  start(failing, QString());
  EXPECT_EQ(failing.phase(), CustomerPaymentTimingState::Phase::Failed);
  // Cleared before the retry, which asks the date service again because the first attempt never
  // got a day to read for.
  referenceFails = false;
  failing.retry();
  waitWhile([&] { return failing.loading(); });
  EXPECT_EQ(failing.phase(), CustomerPaymentTimingState::Phase::Answered);
}

TEST_F(PaymentTimingChecks, TheRequestOnTheSummaryAndInADrill) {
  CustomerPaymentTimingState s;
  start(s);
  ASSERT_EQ(s.phase(), CustomerPaymentTimingState::Phase::Answered);
  // The whole object is compared, so an added or a missing key fails too. On the summary both
  // range ends equal the as-on day, the group is "all" and the first page asks for 5.
  EXPECT_EQ(server.calls[0], (Json{{"report_id", "customer.payment_timing"}, {"company_guid", "co-1"}, {"ledger_guid", "led-1"},
                                   {"from_date", "20250331"}, {"to_date", "20250331"}, {"as_on", "20250331"},
                                   {"group", "all"}, {"search", ""}, {"offset", 0}, {"limit", 5}}));
  // The screen was opened as "Apex"; the name in the reply replaces it.
  EXPECT_EQ(s.customerLabel(), u"Apex Traders"_qs);
  CustomerPaymentTimingState d;
  start(d, {}, Json{{"id", "overdue"}, {"label", "Overdue"}}, u"20250331"_qs);
  EXPECT_EQ(d.title(), u"Overdue"_qs);
  EXPECT_EQ(server.calls.back()["group"], "overdue");
  EXPECT_EQ(d.rowList().size(), 5u);
  d.loadMore();
  waitWhile([&] { return d.loadingMore(); });
  EXPECT_EQ(server.calls.back()["offset"], 5);
  EXPECT_EQ(server.calls.back()["limit"], 10);
  // Five rows from the first page and seven from the second; with has_more false the button goes
  // away.
  EXPECT_EQ(d.rowList().size(), 12u);
  EXPECT_FALSE(d.loadMoreShown());
}

TEST_F(PaymentTimingChecks, EachReplyCheckFailsTheScreenAndRetryReadsAgain) {
  struct Case {
    const char* name;
    bool onPage2;
    std::function<void(Json&)> bend;
  };
  // Each case spoils one thing. The screen is opened on the group "overdue", which is why an echo
  // of "all" is wrong. Bill 4 closes the first page, so finding it again at the top of the second
  // is a repeat.
  const std::vector<Case> cases = {
      {"another report", false, [](Json& r) { r["report_id"] = "B4"; }},
      {"another search echo", false, [](Json& r) { r["selections"]["search"] = "INV"; }},
      {"another group echo", false, [](Json& r) { r["selections"]["group"] = "all"; }},
      {"limit 10 on a first page", false, [](Json& r) { r["paging"]["limit"] = 10; }},
      {"ledger scope of another day", false, [](Json& r) { r["ledger_scope"]["to_date"] = "20250401"; }},
      {"an unreadable ledger scope", false, [](Json& r) { r["ledger_scope"]["from_date"] = "2024"; }},
      {"receipt of another ledger", false, [](Json& r) { r["last_payment"]["ledger_guid"] = "led-2"; }},
      {"a row's request of another ledger", false, [](Json& r) { r["rows"][0]["voucher_request"]["ledger_guid"] = "led-2"; }},
      {"an event's request of another day", false,
       [](Json& r) { r["rows"][1]["events"][0]["voucher_request"]["to_date"] = "20250330"; }},
      {"page 2 from another books version", true, [](Json& r) { r["data_fingerprint"] = "fp-2"; }},
      {"page 2 repeating a bill shown", true, [](Json& r) { r["rows"][0] = billRow(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.calls.clear();
    server.bend = [&c](Json& r, const Json& q) {
      // Offset 0 is the first page. A page 2 case leaves the first page good, or the screen would
      // fail before loadMore() could be tried.
      if ((q["offset"] != 0) == c.onPage2) c.bend(r);
    };
    CustomerPaymentTimingState s;
    start(s, {}, Json{{"id", "overdue"}, {"label", "Overdue"}}, u"20250331"_qs);
    if (c.onPage2) {
      ASSERT_EQ(s.phase(), CustomerPaymentTimingState::Phase::Answered);
      s.loadMore();
      waitWhile([&] { return s.loadingMore(); });
    }
    // A bad second page fails the whole screen and not just the added rows, since the pages could
    // no longer be shown as one list.
    EXPECT_EQ(s.phase(), CustomerPaymentTimingState::Phase::Failed);
    // Must go before the retry, otherwise the same spoiled reply would come back; it also drops
    // the reference to this round's case.
    server.bend = nullptr;
    s.retry();
    waitWhile([&] { return s.loading(); });
    EXPECT_EQ(s.phase(), CustomerPaymentTimingState::Phase::Answered);
    EXPECT_EQ(server.calls.back()["offset"], 0) << "Retry starts from page one";
    // Back to five rows: the retry replaces the list and does not add to what was shown before.
    EXPECT_EQ(s.rowList().size(), 5u);
  }
}

TEST_F(PaymentTimingChecks, SummaryTexts) {
  CustomerPaymentTimingState s;
  start(s);
  const Json forty = 0.4, zero = 0;
  PaymentTimingHero hero = s.hero();
  EXPECT_EQ(hero.heading, u"Overdue"_qs);
  EXPECT_EQ(hero.countLine, u"2 bills"_qs);
  // 0.40 would read as the compact zero: its exact text shows instead.
  EXPECT_EQ(hero.unassessedLine,
            u"No payment timing for "_qs + payment_timing::compact(&forty) + u" · 1 bill"_qs);
  // 0.4 falls back to its exact text, while a true zero keeps the compact form, so the two can be
  // told apart on screen.
  EXPECT_TRUE(payment_timing::compactFallsBack(&forty));
  EXPECT_NE(payment_timing::compact(&forty), payment_timing::compact(&zero));
  EXPECT_FALSE(payment_timing::compactFallsBack(&zero));
  // The server sends two groups; the third line is made from the summary's total count of 12.
  ASSERT_EQ(s.groupList().size(), 3u);
  EXPECT_EQ(s.groupList()[2].label, u"Total open bills"_qs);
  EXPECT_EQ(s.groupList()[2].subtitle, u"12 bills"_qs);
  EXPECT_FALSE(s.groupList()[1].tappable) << "a group of no bills";
  s.openGroup(u"not_due"_qs);
  EXPECT_TRUE(drills.empty());
  // Three figures come in the reply. The unapplied credit of 0 is dropped, so the balance of 250
  // not linked to a bill moves up to index 1.
  ASSERT_EQ(s.balanceList().size(), 2u) << "a zero unapplied credit shows no line";
  EXPECT_EQ(s.balanceList()[1].label, u"Balance not linked to a bill"_qs);
  EXPECT_EQ(s.lastPayment().line, u"Cash or bank receipt"_qs);

  // No bill judged: "No payment timing" with the unassessed count, in entries mode counted as entries.
  server.summary = Json{{"overdue_count", 0}, {"unassessed_count", 3}, {"unassessed_amount", 900}, {"total_count", 3},
                        {"total_amount", 900}};
  // All 3 open items are unassessed here, so "Overdue" with a zero would mislead; just the noun
  // changes with the mode.
  for (const auto& [mode, line] : {std::pair{"bills", u"3 bills · none assessed overdue"_qs},
                                   std::pair{"entries", u"3 entries · none assessed overdue"_qs}}) {
    server.mode = mode;
    CustomerPaymentTimingState n;
    start(n);
    EXPECT_EQ(n.hero().heading, u"No payment timing"_qs);
    EXPECT_EQ(n.hero().countLine, line);
  }
  // A state with no inputs can already give its help text. The first 34 characters are compared,
  // so the rest may be reworded.
  EXPECT_EQ(CustomerPaymentTimingState().infoText().left(34), u"Recorded credit terms take priorit"_qs);
}

TEST_F(PaymentTimingChecks, ADrillsNewDateReloadsTheSummaryOnReturn) {
  CustomerPaymentTimingState s;
  start(s);
  s.openGroup(u"overdue"_qs);
  // The drill is awaited by the screen, so the test waits for the record itself and not for a
  // loading phase.
  waitWhile([&] { return drills.empty(); });
  ASSERT_EQ(drills.size(), 1u);
  EXPECT_EQ(drills[0].value(u"date"_qs), u"20250331"_qs);
  EXPECT_EQ(drills[0].value(u"customerName"_qs), u"Apex Traders"_qs);
  EXPECT_EQ(server.calls.size(), 1u) << "back without a change reads nothing";
  drillPicks = u"20250228"_qs;
  s.openGroup(u"all"_qs);
  // The reload starts after the drill has returned, so loading() could still be false here;
  // waiting for the second request avoids reading too early.
  waitWhile([&] { return server.calls.size() < 2; });
  ASSERT_EQ(server.calls.size(), 2u);
  EXPECT_EQ(server.calls[1]["as_on"], "20250228");
  // The reload belongs to the summary, so it asks for "all" with the new day whichever group was
  // opened.
  EXPECT_EQ(server.calls[1]["group"], "all");
  waitWhile([&] { return s.loading(); });
  EXPECT_EQ(s.phase(), CustomerPaymentTimingState::Phase::Answered);
  EXPECT_EQ(s.dateLine(), u"As on 28 Feb 2025"_qs);
  // The date changed here reads again and tells the parent.
  QString told;
  CustomerPaymentTimingState d;
  d.setServices(services);
  picked = u"20250115"_qs;
  // The sink writes to a local declared before the state, so the target is still there when the
  // state is destroyed.
  d.setInputs(u"co-1"_qs, u"led-1"_qs, u"S"_qs, u"A"_qs, {}, u"20250331"_qs, Json{{"id", "overdue"}},
              TimingDateSink{[&told](QString t) { told = t; }}, server.route());
  waitWhile([&] { return d.loading(); });
  d.changeDate();
  waitWhile([&] { return server.calls.back()["as_on"] != "20250115"; });
  EXPECT_EQ(told, u"20250115"_qs);
}

TEST_F(PaymentTimingChecks, OneReadThreeHundredMillisecondsAfterTyping) {
  CustomerPaymentTimingState d;
  start(d, {}, Json{{"id", "overdue"}}, u"20250331"_qs);
  const size_t before = server.calls.size();
  // The three edits arrive with no event loop between them, so each restarts the wait and the last
  // text alone is sent, trimmed from " INV " to "INV".
  d.searchEdited(u"I"_qs);
  d.searchEdited(u"IN"_qs);
  d.searchEdited(u" INV "_qs);
  // Loading is shown from the first keystroke, before a request exists, which lets the wait below
  // cover the pause as well as the read.
  EXPECT_EQ(d.phase(), CustomerPaymentTimingState::Phase::Loading);
  waitWhile([&] { return d.loading(); });
  ASSERT_EQ(server.calls.size(), before + 1);
  EXPECT_EQ(server.calls.back()["search"], "INV");
}

TEST_F(PaymentTimingChecks, WhatARowOpens) {
  CustomerPaymentTimingState d;
  // Row 1 becomes a bill split in two, row 2 loses its journey row and row 3 its voucher request.
  // It applies to each later reply too, so row 3 stays without a voucher in entries mode.
  server.bend = [](Json& r, const Json&) {
    r["rows"][1]["journey_row"]["timing_pieces"] = Json::array({Json::object(), Json::object()});
    r["rows"][2]["journey_row"] = Json::object();
    r["rows"][3]["voucher_request"] = Json::object();
  };
  start(d, {}, Json{{"id", "overdue"}}, u"20250331"_qs);
  d.openRow(u"0"_qs);
  ASSERT_EQ(journeys.size(), 1u);
  EXPECT_EQ(journeys[0].bill["label"], "INV-0");
  EXPECT_FALSE(journeys[0].selectedReference);
  EXPECT_EQ(journeys[0].asOn, u"20250331"_qs);
  d.openRow(u"1"_qs);
  ASSERT_TRUE(journeys[1].selectedReference) << "one piece of a split bill";
  EXPECT_EQ((*journeys[1].selectedReference)["label"], "INV-1");
  EXPECT_TRUE(d.rowList()[1].detail.contains(u"Part of bill INV-1"_qs));
  d.openRow(u"2"_qs);
  EXPECT_EQ(journeys[2].bill["label"], "INV-2") << "the row itself without a journey row";
  // The journey's voucher goes through this screen: a B4 request is confirmed as the drill.
  auto job = journeys[0].onVoucher.open(server.answer(d.request(false))["rows"][0]["events"][0]);
  waitWhile([&] { return opened.empty(); });
  ASSERT_EQ(opened.size(), 1u);
  // The service asked for getFinalCustomerVouchersVoucher, yet the server was asked for the drill:
  // the screen's own route swaps the call for a B4 request.
  EXPECT_EQ(server.names.back(), u"getFinalReceivablesDrill"_qs);

  // Entries mode: a row opens its voucher; one without a voucher request does nothing; a failure says so.
  server.mode = "entries";
  CustomerPaymentTimingState e;
  start(e, {}, Json{{"id", "overdue"}}, u"20250331"_qs);
  EXPECT_EQ(e.searchHint(), u"Search entries"_qs);
  e.openRow(u"3"_qs);
  waitWhile([] { return false; }, 50);
  EXPECT_EQ(opened.size(), 1u);
  failOpening = true;
  e.openRow(u"0"_qs);
  waitWhile([&] { return notices.isEmpty(); });
  // The request is recorded before the failure, so the count goes from 1 to 2.
  EXPECT_EQ(opened.size(), 2u);
  // The user sees one fixed sentence, not the text of the exception, and the row without a voucher
  // added no notice of its own.
  EXPECT_EQ(notices, QStringList{u"Could not open this voucher. Refresh and try again."_qs});
  EXPECT_EQ(journeys.size(), 3u) << "entries open no journey";
  e.openLedger();
  ASSERT_EQ(ledgers.size(), 1u);
  EXPECT_EQ(ledgers[0].toDate, u"20250331"_qs);
}

}  // namespace payment_timing_test
