// The receivables home's one streamed read, driven by scripted streams.
#include "final/receivables/receivables_home_read.h"
#include "core/async.h"
#include "core/errors.h"
#include "core/latch.h"
#include "services/api/receivables_memory_answers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <deque>
#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <qcoro/qcorotimer.h>

namespace receivables_home_read_test {

using namespace std::chrono_literals;

// Three arguments vary the answer. `company` changes the debtor row alone and leaves the scope at
// "C1", so r1("20260331", "C2") is a well-scoped answer with a foreign debtor in it. `owed` fills
// the row, total_owed and net_receivable alike; with zero credit the totals tie, 1500.5 - 0 =
// 1500.5.
Json r1(const char* asOn = "20260331", const char* company = "C1", double owed = 1500.5) {
  return Json{{"report_id", "R1"},
              {"state", "available"},
              {"scope", {{"company_guid", "C1"}, {"as_on", asOn}, {"report_id", "R1"}}},
              {"export_rows", Json::array({{{"company_guid", company}, {"ledger_guid", "D0"}, {"customer", "Asha Traders"},
                                            {"amount", owed}}})},
              {"company_totals",
               {{"customer_credit_rows", Json::array()}, {"customers_owing", 1}, {"customers_in_credit", 0},
                {"total_owed", owed}, {"customer_credit_total", 0}, {"net_receivable", owed}}},
              {"outside_customer_balances",
               {{"state", "available"},
                {"export_rows", Json::array()},
                {"totals", {{"customer_credit_rows", Json::array()}}}}}};
}

// The chunk a Prepared step sends. Its selection repeats the company and dates that `home` opens
// with, so a test for a refused bundle copies this one and spoils a single field.
Json bundle(Json items, const char* ageingAsOn = "20260331", const char* asOn = "20260331") {
  return Json{{"page_id", "receivables.dashboard"},
              {"selection",
               {{"company_guid", "C1"}, {"from_date", "20250401"}, {"as_on", asOn}, {"ageing_as_on", ageingAsOn}}},
              {"prepared_answers", std::move(items)}};
}

const Json kAgeingRequest{{"company_guid", "C1"}, {"as_on", "20260331"}};

// The "prepared" source marks where an answer came from. The fallback route in `Server::services`
// says "cloud", so a test can tell memory from road by this one field.
Json ageingItem(Json request) {
  return Json{{"method", "getFinalReceivablesAgeing"}, {"request", std::move(request)}, {"answer", {{"source", "prepared"}}}};
}

// One scripted stream: what the server sends, step by step; a held step waits for `release`.
struct Step {
  // Balance and Prepared call back and go on, Hold and Sleep suspend the stream, and Break and End
  // finish it. Epoch sends nothing; it changes the server's epoch between two parts.
  enum Kind { Balance, Prepared, Epoch, Hold, Sleep, Break, End } kind;
  // Read for Balance, Prepared and End. The default lets a bare `{Step::Break}` stand in a script.
  Json chunk = Json();
};

// Streams and the route keep a plain pointer to this object, so it has to outlive the home under
// test and any stream still suspended. Tests declare it before the home for that reason.
struct Server {
  std::vector<Step> steps;
  // Read live through `epoch()`, so a change made by an Epoch step or by the test itself is seen
  // at the home's next look, even in the middle of a read.
  QString epoch = QStringLiteral("e1");
  int reads = 0;
  // Goes up when a stream's frame ends, by whatever way. `reads - readsEnded` is therefore the
  // number of streams still running, which the first test uses to drain them.
  int readsEnded = 0;
  Json lastRequest;
  std::shared_ptr<Latch> release = std::make_shared<Latch>();
  // Leaves out requests that carry "ageing_edges"; those go to `billAgeCalls`. A test can then
  // expect 0 here although a load has already made its bill-age read.
  int routeCalls = 0;
  int billAgeCalls = 0;

  // The stream the steps script, the epoch the server's, the as-on service's day `asOn`.
  class ScriptedStream final : public ReceivablesHomeServices {
   public:
    ScriptedStream(Server* server, std::optional<QString> asOn) : server_(server), asOn_(std::move(asOn)) {}
    QString epoch() const override { return server_->epoch; }
    // A copy: co_return of the member itself would move it out.
    QCoro::Task<std::optional<QString>> loadAsOn() override { co_return std::optional<QString>(asOn_); }
    // A QCoro task starts at once and runs to its first real suspension. Steps scripted before a
    // Hold or Sleep are thus delivered within the call itself, with no turn of the event loop.
    QCoro::Task<Json> prepare(Json args, ChunkAction balance, ChunkAction prepared) override {
      // The pointer is copied into the coroutine's frame because the home, and this services
      // object with it, may be gone when a held stream resumes. After a suspension the body uses
      // the local and no member.
      Server* server = server_;
      ++server->reads;
      // A destructor does the counting, so End, Break, a script that runs out and a destroyed
      // frame all count as ended.
      struct Ended {
        int& count;
        ~Ended() { ++count; }
      } ended{server->readsEnded};
      server->lastRequest = args;
      // A copy, since tests replace `server.steps` between loads while an earlier stream may still
      // be walking its own script.
      const std::vector<Step> script = server->steps;
      Json last;
      for (const Step& step : script) {
        switch (step.kind) {
          case Step::Balance:
            // The balance part is wrapped under "answer", the same shape End returns. A Prepared
            // chunk is passed on as it stands.
            last = Json{{"answer", step.chunk}};
            balance(last);
            break;
          case Step::Prepared:
            prepared(step.chunk);
            break;
          case Step::Epoch:
            server->epoch = QStringLiteral("e2");
            break;
          case Step::Hold:
            co_await waitFor(server->release);
            break;
          case Step::Sleep:
            // Well past the 150 ms that `services` sets as the read's limit: the next step comes
            // about 250 ms too late, while the stream itself still runs to its end.
            co_await QCoro::sleepFor(400ms);
            break;
          case Step::Break:
            throw FormatError(QStringLiteral("The stream broke off."));
          case Step::End:
            co_return Json{{"answer", step.chunk}};
        }
      }
      // A script without End or Break also ends in an error, so a forgotten last step can't pass
      // for a whole answer.
      throw FormatError(QStringLiteral("no end"));
    }

   private:
    Server* server_;
    std::optional<QString> asOn_;
  };

  std::shared_ptr<ReceivablesHomeServices> services(std::optional<QString> asOnService = QStringLiteral("20260331")) {
    auto s = std::make_shared<ScriptedStream>(this, std::move(asOnService));
    // The bill-age read beside every load is counted apart.
    s->source = makeCallRoute([this](QString, Json params) -> QCoro::Task<Json> {
      // The key decides, not the method's name: a plain ageing request and the bill-age read ask
      // for the same method and differ in "ageing_edges".
      if (params.contains("ageing_edges")) ++billAgeCalls; else ++routeCalls;
      co_return Json{{"source", "cloud"}};
    });
    // Short enough for the limit cases to run quickly, yet long enough for the steps that don't
    // wait, which are delivered at once.
    s->readLimit = 150ms;
    return s;
  }
};

// Company and dates agree with the defaults of `r1` and `bundle`. A test that opens or moves the
// home to another as-on day must script an `r1` of that day, or the balance part is refused.
std::unique_ptr<ReceivablesHomeRead> home(Server& server, std::optional<QString> asOnService = QStringLiteral("20260331")) {
  return std::make_unique<ReceivablesHomeRead>(QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331"),
                                               server.services(asOnService));
}

TEST(ReceivablesHomeReadCases, EndsAsTheStreamGoes) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The expected end. The table shows the rule: trouble before a balance part is accepted gives
    // failed and no answer; trouble after it gives partial with the balance answer kept. An epoch
    // change is the exception, for it drops an answer already accepted.
    bool failed, partial, answer;
  };
  // Good in every field but the outside credit row, which names company C2. It shows that the
  // check reaches the nested outside rows and not just the scope and the debtors.
  Json otherCredit = r1();
  otherCredit["outside_customer_balances"]["totals"]["customer_credit_rows"] =
      Json::array({{{"company_guid", "C2"}, {"ledger_guid", "K"}, {"customer", "K"}, {"credit_amount", 10}}});
  const std::vector<Case> cases{
      {"whole", {{Step::Balance, r1()}, {Step::Prepared, bundle(Json::array())}, {Step::End, r1()}}, false, false, true},
      {"break after the balance part", {{Step::Balance, r1()}, {Step::Break}}, false, true, true},
      {"break before it", {{Step::Break}}, true, false, false},
      {"epoch change between parts", {{Step::Balance, r1()}, {Step::Epoch}, {Step::End, r1()}}, true, false, false},
      {"as_on other than asked", {{Step::Balance, r1("20260330")}, {Step::End, r1()}}, true, false, false},
      {"as_on differs at the end", {{Step::Balance, r1()}, {Step::End, r1("20260330")}}, false, true, true},
      {"outside credit of another company", {{Step::Balance, otherCredit}, {Step::End, otherCredit}}, true, false, false},
      {"debtor of another company at the end", {{Step::Balance, r1()}, {Step::End, r1("20260331", "C2")}}, false, true, true},
      {"prepared of another company",
       {{Step::Balance, r1()}, {Step::Prepared, [] { Json b = bundle(Json::array()); b["selection"]["company_guid"] = "C2"; return b; }()},
        {Step::End, r1()}},
       false, true, true},
      {"prepared_answers not a list",
       {{Step::Balance, r1()}, {Step::Prepared, [] { Json b = bundle(Json::array()); b["prepared_answers"] = Json::object(); return b; }()},
        {Step::End, r1()}},
       false, true, true},
      {"the read's limit (a part held too long)", {{Step::Balance, r1()}, {Step::Sleep}, {Step::End, r1()}}, false, true, true},
      {"the limit before any part", {{Step::Sleep}, {Step::End, r1()}}, true, false, false},
  };
  // Kept to the end: a stream that outlived its limit still runs on.
  std::deque<Server> servers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A deque keeps references to its elements valid when more are added at the end. Streams that
    // sleep on from earlier cases still point at their servers; a growing vector would move those
    // away.
    Server& server = servers.emplace_back();
    server.steps = c.steps;
    // The home goes at the end of each round, before a sleeping stream has finished, so the limit
    // cases also run a stream on past its home.
    auto h = home(server);
    waitForTask(h->load());
    EXPECT_FALSE(h->loading());
    EXPECT_TRUE(h->settled());
    EXPECT_EQ(h->failed(), c.failed);
    EXPECT_EQ(h->partial(), c.partial);
    EXPECT_EQ(h->answer() != nullptr, c.answer);
    // The ageing day is given out after a whole read alone; a partial one withholds it although
    // its balance answer is on show.
    if (c.failed || c.partial) {
      EXPECT_FALSE(h->ageingAsOn());
    }
  }
  // The test ends once those streams have run out too.
  QDeadlineTimer draining(3000);
  // Compares ended reads with started ones on each server. Leaving the test earlier would destroy
  // servers that a sleeping stream still writes to.
  auto running = [&] { return std::any_of(servers.begin(), servers.end(), [](const Server& s) { return s.readsEnded < s.reads; }); };
  while (running() && !draining.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(running());
}

TEST(ReceivablesHomeReadCases, RequestAndBalancePartShownBeforeTheEnd) {
  Server server;
  // The end carries 99 where the balance part had 1500.5, so the last check can tell that the
  // final answer took the place of the early one.
  server.steps = {{Step::Balance, r1()}, {Step::Hold}, {Step::End, r1("20260331", "C1", 99)}};
  auto h = home(server);
  // Kept and not waited for: the load runs as far as the Hold and hands control back with the
  // balance part already delivered.
  auto task = h->load();
  // The balance part is on show while the stream goes on.
  ASSERT_TRUE(h->answer());
  EXPECT_FALSE(h->loading());
  EXPECT_FALSE(h->settled());
  // The whole request is compared, so a field added to it or dropped from it fails here as well as
  // a wrong value.
  EXPECT_EQ(server.lastRequest, (Json{{"companyGuid", "C1"}, {"asOnDate", "20260331"}, {"fromDate", "20250401"},
                                     {"ageingAsOnDate", "20260331"}, {"prepareRelated", true}}));
  server.release->fire();
  waitForTask(std::move(task));
  EXPECT_TRUE(h->settled());
  EXPECT_EQ((*h->answer())["company_totals"]["net_receivable"], 99);
}

TEST(ReceivablesHomeReadCases, TryAgainAndRefreshGeneration) {
  Server server;
  server.steps = {{Step::Balance, r1()}, {Step::Break}};
  auto h = home(server);
  waitForTask(h->load());
  ASSERT_TRUE(h->partial());
  // The partial note's "Try again" refreshes: a new generation.
  waitForTask(h->refresh());
  // The first load leaves the generation at 0 and each refresh adds one, whether its read ends
  // partial or failed: 0, then 1, then 2.
  EXPECT_EQ(h->generation(), 1u);
  server.steps = {{Step::Break}};
  waitForTask(h->refresh());
  ASSERT_TRUE(h->failed());
  EXPECT_EQ(h->generation(), 2u);
  // The error card's "Try again" loads alone.
  server.steps = {{Step::Balance, r1()}, {Step::End, r1()}};
  waitForTask(h->load());
  EXPECT_EQ(h->generation(), 2u);
  EXPECT_FALSE(h->failed());
  // Two loads and two refreshes. The failed and partial reads count too, and each had its bill-age
  // read beside it.
  EXPECT_EQ(server.reads, 4);
  EXPECT_EQ(server.billAgeCalls, 4);  // one beside every load
}

TEST(ReceivablesHomeReadCases, PreparedAgeingReleasesTheCard) {
  const struct {
    const char* name;
    Json item;
    // What `carriesPlainAgeing` should say. A request with no band or none at all counts as the
    // plain ageing; a band narrows it, and an answer that is not an object can't serve the card.
    bool released;
  } cases[] = {
      {"plain read", ageingItem(kAgeingRequest), true},
      {"null request", ageingItem(Json()), true},
      {"a band", ageingItem(Json{{"company_guid", "C1"}, {"as_on", "20260331"}, {"band", "0-30"}}), false},
      {"no answer", Json{{"method", "getFinalReceivablesAgeing"}, {"request", kAgeingRequest}, {"answer", "x"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReceivablesHomeRead::carriesPlainAgeing(bundle(Json::array({c.item}))), c.released);
  }
  Server server;
  // The Hold after the bundle keeps the read open, so the checks that follow see the state between
  // the prepared part and the end.
  server.steps = {{Step::Balance, r1()}, {Step::Prepared, bundle(Json::array({ageingItem(kAgeingRequest)}))}, {Step::Hold},
                  {Step::End, r1()}};
  auto h = home(server);
  auto task = h->load();
  // Released before the end; the lent route answers the card from memory with no second request.
  EXPECT_TRUE(h->preparedAgeing());
  // The request has to equal the prepared item's for the memory to answer; the same constant
  // builds both.
  const Json held = waitForTask(h->rpc()->call(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest));
  EXPECT_EQ(held["source"], "prepared");
  EXPECT_EQ(server.routeCalls, 0);
  server.release->fire();
  waitForTask(std::move(task));
  // Another read goes to the road; after the books change the memory answers nothing.
  (void)waitForTask(h->rpc()->call(QStringLiteral("getFinalCustomerLedger"), Json{{"company_guid", "C1"}}));
  EXPECT_EQ(server.routeCalls, 1);
  // Changed by hand after the read is over. The same request that memory answered above now goes
  // to the route, and the remembered answers are dropped as well.
  server.epoch = QStringLiteral("e9");
  EXPECT_EQ(waitForTask(h->rpc()->call(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest))["source"], "cloud");
  EXPECT_EQ(h->memory().size(), 0);
}

TEST(ReceivablesHomeReadCases, SameDatesPickedTwiceReloadOnce) {
  Server server;
  server.steps = {{Step::Balance, r1()}, {Step::End, r1()}};
  // The as-on service says another day than the page's.
  auto h = home(server, QStringLiteral("20260301"));
  waitForTask(h->load());
  EXPECT_EQ(h->ageingAsOn(), QStringLiteral("20260301"));
  // These are the dates the home already has, yet the first pick still reads again: the ageing day
  // moves from the service's 20260301 to the picked 20260331. The second pick changes nothing
  // more, so the count stays at 2.
  const auto same = std::make_pair(QStringLiteral("20250401"), QStringLiteral("20260331"));
  waitForTask(h->datesPicked(same));
  EXPECT_EQ(server.reads, 2);
  EXPECT_EQ(h->ageingAsOn(), QStringLiteral("20260331"));
  waitForTask(h->datesPicked(same));
  // No dates at all, as when a picker is closed without a choice: no read and no new generation.
  waitForTask(h->datesPicked(std::nullopt));
  EXPECT_EQ(server.reads, 2);
  EXPECT_EQ(h->generation(), 1u);
  // New dates: a new generation and a read on them; an as-on before the from date is the picker's to mend.
  server.steps = {{Step::Balance, r1("20260131")}, {Step::End, r1("20260131")}};
  // The script was changed to as-on 20260131 first. With the old answer the read would fail on its
  // scope, as "as_on other than asked" shows.
  waitForTask(h->datesPicked(std::make_pair(QStringLiteral("20250401"), QStringLiteral("20260131"))));
  EXPECT_EQ(server.reads, 3);
  EXPECT_EQ(server.lastRequest["asOnDate"], "20260131");
  EXPECT_FALSE(h->failed());
}

TEST(ReceivablesHomeReadCases, BalancesListAndBack) {
  Server server;
  server.steps = {{Step::Balance, r1()}, {Step::End, r1()}};
  auto h = home(server);
  waitForTask(h->load());
  // Credits first, then search-all. The two part ways on `back`: search-all and the search text
  // are cleared while the credit side stays chosen.
  h->showBalances(true, true);
  h->searchText = QStringLiteral("ash");
  h->setRowsShown(15);
  EXPECT_TRUE(h->balancesOpen());
  // The one debtor, D0, stands in the group's rows, and `r1` has no outside rows. So the count is
  // 1 while searching all and 0 once the list is closed.
  EXPECT_EQ(h->debits().size(), 1u);  // search all: the whole group
  EXPECT_TRUE(h->back());
  EXPECT_FALSE(h->balancesOpen());
  EXPECT_FALSE(h->searchAll());
  EXPECT_TRUE(h->credits());  // kept
  EXPECT_TRUE(h->searchText.isEmpty());
  EXPECT_EQ(h->debits().size(), 0u);  // outside customers only
  // Closed: the system back leaves the page.
  EXPECT_FALSE(h->back());
}

TEST(ReceivablesHomeReadCases, CloseDuringTheRead) {
  Server server;
  server.steps = {{Step::Balance, r1()}, {Step::Prepared, bundle(Json::array({ageingItem(kAgeingRequest)}))}, {Step::Hold},
                  {Step::End, r1()}};
  auto h = home(server);
  auto task = h->load();
  // Taken before the home goes, as a report opened from it would hold the route.
  const CallRoutePtr lent = h->rpc();
  // The stream is held at this point, after its bundle was remembered. The load's task must still
  // finish once the latch fires, with its home gone.
  h.reset();
  server.release->fire();
  waitForTask(std::move(task));
  // A report still holding the lent route finds nothing remembered.
  EXPECT_EQ(waitForTask(lent->call(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest))["source"], "cloud");
}

TEST(ReceivablesHomeReadCases, NewArgumentsStartAfresh) {
  Server server;
  server.steps = {{Step::Balance, r1()}, {Step::End, r1()}};
  auto h = home(server);
  waitForTask(h->load());
  // Gives the home a picked range of its own, so the later change of arguments has something to
  // clear besides the open list.
  waitForTask(h->datesPicked(std::make_pair(QStringLiteral("20250401"), QStringLiteral("20260331"))));
  h->showBalances(false);
  waitForTask(h->setArguments(QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331")));
  EXPECT_TRUE(h->balancesOpen());  // the same three: nothing
  server.steps = {{Step::Balance, r1("20260228")}, {Step::End, r1("20260228")}};
  const quint64 before = h->generation();
  // One changed argument is enough to start over: the list closes, the picked dates are forgotten
  // and the generation rises by exactly one.
  waitForTask(h->setArguments(QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260228")));
  EXPECT_FALSE(h->balancesOpen());
  EXPECT_FALSE(h->datesChosen());
  EXPECT_EQ(h->generation(), before + 1);
  EXPECT_FALSE(h->failed());
}

TEST(ReceivablesHomeReadCases, AgeingFeedFollowsTheRead) {
  Server server;
  // O1 is among the outside rows alone and D0 among the group's rows alone, so `rowFor` on the two
  // tells which list feeds the cards.
  Json whole = r1();
  whole["outside_customer_balances"]["export_rows"] =
      Json::array({{{"company_guid", "C1"}, {"ledger_guid", "O1"}, {"customer", "Outside"}, {"amount", 10}}});
  // One object serves both parts, and later the refresh too, so any difference between feeds comes
  // from the record and not from its content.
  server.steps = {{Step::Balance, whole}, {Step::Hold}, {Step::End, whole}};
  auto h = home(server);
  auto task = h->load();
  // While the read goes on neither flag is on.
  const PartyAgeingFeed during = h->ageingFeed(nullptr, true, false);
  EXPECT_FALSE(during.ready());
  EXPECT_FALSE(during.incomplete());
  server.release->fire();
  waitForTask(std::move(task));
  const PartyAgeingFeed first = h->ageingFeed(nullptr, false, false);
  EXPECT_TRUE(first.ready());
  EXPECT_TRUE(first == h->ageingFeed(nullptr, false, false));  // a rebuild over the same answer
  EXPECT_TRUE(first.rowFor("O1"));
  EXPECT_FALSE(first.rowFor("D0"));
  // The whole group's list switches the rows.
  h->showBalances(false, true);
  EXPECT_TRUE(h->ageingFeed(nullptr, false, false).rowFor("D0"));
  h->back();
  // An answer equal in content but new is a new record; a partial end is incomplete.
  server.steps = {{Step::Balance, whole}, {Step::Break}};
  waitForTask(h->refresh());
  const PartyAgeingFeed after = h->ageingFeed(nullptr, false, false);
  // Equality goes by the answer record, not by its values. A refresh therefore counts as a change
  // for whoever compares feeds, even when the figures are the same.
  EXPECT_FALSE(after == first);
  EXPECT_TRUE(after.incomplete());
  EXPECT_FALSE(after.ready());
}

// The whole gross sits in the youngest band with no unapplied credit, so bands, gross and net tie
// for any amount. The gross then serves as a label telling one reply from another.
Json billAgeReply(double gross) {
  const Json bands{{"0-30", gross}, {"31-60", 0}, {"61-90", 0}, {"91+", 0}, {"Date not recorded", 0}};
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"to_date", "20260331"},
              {"method", "fifo_adjusted"}, {"clock", "bill_date"},
              {"answer",
               {{"report_id", "R2"}, {"state", "available"},
                {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"method", "fifoAdjusted"}, {"clock", "billDate"}}},
                {"company_totals",
                 {{"bands", {"0-30", "31-60", "61-90", "91+", "Date not recorded"}}, {"band_amounts", bands},
                  {"gross_open_bills", gross}, {"unapplied_credits", 0}, {"net_receivable", gross},
                  {"parties_that_do_not_tie", 0}}},
                {"export_rows", Json::array()}}}};
}

TEST(BillAgeSplitCases, ReadBesideTheLoad) {
  Server server;
  server.steps = {{Step::Balance, r1()}, {Step::End, r1()}};
  // Each bill-age read waits for its own latch and answers with its own gross.
  std::vector<std::shared_ptr<Latch>> gates;
  std::vector<Json> asked;
  int nth = 0;
  auto services = server.services();
  // Takes the place of the counting route, so `billAgeCalls` stays untouched here. It must be set
  // before the home is made and loaded.
  services->source = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    if (name != u"getFinalReceivablesAgeing") co_return Json::object();
    asked.push_back(params);
    // Numbered when the request is made, not when it is answered: the first call carries 100, the
    // second 200, the third 300, in whatever order their latches fire.
    const double gross = 100.0 * ++nth;
    // A copy of the pointer, not a reference into the vector: later calls add to `gates` and may
    // move its elements while this one waits.
    auto gate = gates.emplace_back(std::make_shared<Latch>());
    co_await waitFor(gate);
    // The fourth request gets a reply of another page, which the home must refuse.
    if (gross == 400) co_return Json{{"page_id", "other"}};
    co_return billAgeReply(gross);
  });
  ReceivablesHomeRead h(QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331"), services);
  // Finishes although the bill-age read still waits at its latch, so the balances don't wait for
  // the split.
  waitForTask(h.load());
  // The placeholder while reading.
  EXPECT_TRUE(h.billAgesLoading());
  EXPECT_FALSE(h.billAges());
  EXPECT_EQ(asked.at(0), bill_age_split::billAgeRequest("C1", "20250401", "20260331"));
  // Two retries: the last one wins, whatever order the replies come in.
  launchAndLog(h.loadBillAges(), QString());
  launchAndLog(h.loadBillAges(), QString());
  // Fired newest first. The replies with 200 and 100 arrive after the one with 300 and must not
  // replace it.
  gates.at(2)->fire();
  gates.at(1)->fire();
  gates.at(0)->fire();
  QCoreApplication::processEvents();
  ASSERT_TRUE(h.billAges());
  EXPECT_DOUBLE_EQ(h.billAges()->company().grossOpenBills(), 300);
  EXPECT_FALSE(h.billAgesLoading());
  EXPECT_EQ(h.ageingFeed().split(), h.billAges());
  // A refused reply fails the summary.
  launchAndLog(h.loadBillAges(), QString());
  gates.at(3)->fire();
  QCoreApplication::processEvents();
  // The refusal also takes away the split of 300 shown before, so old figures don't stay beside a
  // failed summary.
  EXPECT_TRUE(h.billAgesFailed());
  EXPECT_FALSE(h.billAges());
  // Books that changed during the read: failed, nothing shown.
  launchAndLog(h.loadBillAges(), QString());
  // Changed after the request went out and before its reply. The reply, with gross 500, is in good
  // form and is refused for the epoch alone.
  server.epoch = QStringLiteral("e7");
  gates.at(4)->fire();
  QCoreApplication::processEvents();
  EXPECT_TRUE(h.billAgesFailed());
  EXPECT_FALSE(h.billAges());
}

}  // namespace receivables_home_read_test
