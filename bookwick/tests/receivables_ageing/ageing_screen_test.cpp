// The debtors ageing screen's state over a scripted route: its levels and the read each makes, back at each
// level, what a band or a debtor opens, the method and basis sheets, the view chips, the as-on date, late
// replies; and the pages it builds (the band summary, a band's debtors, the bill list) with their words.
#include "final/receivables/ageing_texts.h"
#include "final/receivables/screens/ageing_screen.h"
#include "kits/voucher_door/voucher_door.h"
#include "tests/receivables_ageing/ageing_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace ageing_screen_test {

// Runs a local event loop in slices of 5 ms, up to 1000 times, so a condition gets about five
// seconds to come true. The condition is tested before the first slice, so one that already holds
// returns without handling events. Running out of turns raises no failure here; the caller's next
// assertion has to catch it.
void waitFor(const std::function<bool()>& done) {
  QEventLoop loop;
  for (int i = 0; i < 1000 && !done(); ++i) {
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// The selection a request asks for, to answer it with the fixture.
ageing_reply::AgeingSelection asked(const Json& q) {
  // Rebuilds the selection from the request itself, so the fixture answers for the dates, method
  // and clock the screen really sent. A reply made from fixed values could not show that a changed
  // choice reached the call.
  ageing_reply::AgeingSelection s;
  s.companyGuid = json::textOf(q, "company_guid");
  s.fromDate = json::textOf(q, "from_date");
  s.toDate = json::textOf(q, "to_date");
  s.method = json::textOf(q, "method");
  s.clock = json::textOf(q, "clock");
  // Band, ledger and edges are copied only when the request has the key. A request with no band
  // then leaves the field unset, which differs from a band that is present but empty.
  if (q.contains("band")) s.band = json::textOf(q, "band");
  if (q.contains("ledger_guid")) s.ledgerGuid = json::textOf(q, "ledger_guid");
  if (q.contains("ageing_edges")) s.edges = q["ageing_edges"].get<std::vector<std::int64_t>>();
  return s;
}

// Holds one screen state with a scripted route, scripted dialogs and recording services around it.
// The route and the services keep a pointer to the object, so it must stay where it was built: no
// copy and no move. The state is declared last and therefore destroyed first, while the route and
// dialogs it was given still exist.
struct Ageing {
  // Makes the reply for an ageing request. Tests replace it before open() or load(); the default
  // answers each request with the fixture for its own selection.
  std::function<Json(const Json&)> answer = [](const Json& q) { return ageing_fixture::reply(asked(q)); };
  // Gives a delay for a request, in milliseconds. While it is empty, or for a result of zero or
  // less, the route answers without suspending.
  std::function<int(const Json&)> delayMs;
  // Collects the ageing requests in the order they were made. Its size is how the tests tell a
  // choice that reads from one that uses the held answer; period and voucher calls are not
  // counted.
  std::vector<Json> reads;
  // Keeps the id and properties of a pushed page in place of opening it, so a test can check what
  // the next screen would be given.
  std::vector<std::pair<QString, QVariantMap>> pushes;
  int pops = 0;
  // The day the period service reports. It is earlier than the 31 March end date that open()
  // passes, so a request shows by its date which of the two was followed.
  QString asOnToday = QStringLiteral("20260315");
  // The date the picker hands back. Left empty, it stands for a picker closed without a choice.
  std::optional<QString> pickedDay;
  // Runs in place of the voucher page. While it is unset, opening a voucher finishes at once.
  std::function<QCoro::Task<void>(UniversalVoucherRequest, VoucherDrilldownOptions)> voucher;
  ScriptedDialogs dialogs;
  // One coroutine serves the three calls by name. It reaches the harness through the lambda's
  // captured pointer even after a delay, so the route has to outlive a reply that is still
  // pending. EXPECT is used for the call name because a fatal assertion needs a plain return,
  // which a coroutine cannot have.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    // Answered before the recording below, so looking up today's date adds nothing to `reads`.
    if (name == u"getFinalAsOnDates")
      co_return Json{{"reference_date", asOnToday.toStdString()}, {"unit", "as_on"}, {"mode", "single"},
                     {"year_basis", "financial"}, {"options", Json::array()}, {"quick_periods", Json::array()}};
    // Names the voucher "V-other" whatever was asked for, which lets a test load a bill's voucher
    // and get a different identity back.
    if (name == u"getVoucherDetail")
      co_return Json{{"voucher", {{"company_guid", "C1"}, {"voucher_guid", "V-other"}}}};
    EXPECT_EQ(name, ageing_reply::kCallName);
    // Recorded before the delay, so the order is that of asking and a slow reply is counted as
    // soon as it is requested.
    reads.push_back(q);
    if (delayMs)
      if (const int ms = delayMs(q); ms > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    // The answer is made after the delay, so a delayed request uses whatever function `answer`
    // holds when it wakes.
    co_return answer(q);
  });
  AgeingState state;

  // Records the pages pushed and the pops; a voucher opens through `voucher`, the picker answers `pickedDay`.
  class Recording final : public AgeingServices {
   public:
    // Keeps a plain pointer without owning it. The harness contains the state that holds these
    // services, so the pointer stays good for as long as the state can call them.
    explicit Recording(Ageing* cases) : cases_(cases) {}
    void push(QString id, QVariantMap props) override { cases_->pushes.emplace_back(id, props); }
    void pop() override { ++cases_->pops; }
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      // The pointer is copied into the coroutine's frame before the await, so the wait for the
      // voucher does not depend on this services object staying alive.
      Ageing* cases = cases_;
      if (cases->voucher) co_await cases->voucher(r, o);
    }
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString, FinalDateApi*) override { co_return cases_->pickedDay; }

   private:
    Ageing* cases_;
  };

  // Opens the screen with one company and a full financial year, changed by the given properties,
  // and returns when the first read has ended. Failure also ends the wait, so a test that needs a
  // loaded screen has to assert the status.
  void open(QVariantMap p = {}) {
    // Services and dialogs go in before open(), because opening can start a read straight away.
    state.setServices(std::make_shared<Recording>(this));
    state.setDialogs(&dialogs);
    QVariantMap base{{"companyGuid", "C1"}, {"companyName", "Sahyadri Traders"}, {"fromDate", "20250401"}, {"toDate", "20260331"}};
    // QVariantMap::insert replaces an existing key, so a test's value wins over the base: passing
    // "fromDate" changes the date, while "ledgerGuid" adds a key.
    for (auto it = p.cbegin(); it != p.cend(); ++it) base.insert(it.key(), it.value());
    state.open(base, route);
    settle();
  }
  // Waits only while the status is Loading. A screen told to hold its load is not Loading, so this
  // returns at once for it, and a reply that came without suspending needs no turn of the loop.
  void settle() {
    waitFor([this] { return state.status() != ScreenState::Status::Loading; });
  }
  // Finds a line by its key and returns a pointer into the state's own list, or null when the line
  // is not shown. Fetch it again after anything that rebuilds the list, and assert it before use
  // where the line might be absent.
  const AgeingItem* item(const QString& key) const {
    for (const AgeingItem& i : state.itemList())
      if (i.key == key) return &i;
    return nullptr;
  }
  // Gives the index that tap(), tapCell() and cellTip() take. A missing key gives -1, so a tap on
  // a line that is not shown does not land on another line by chance.
  int row(const QString& key) const {
    const auto& l = state.itemList();
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].key == key) return int(i);
    return -1;
  }
  // Sets the choice for dialogs opened from now on, so it has to come before the call that opens
  // the sheet. Only the pointer is captured, which suits the string literals passed here; a
  // temporary string's buffer would be gone by the time the dialog is answered.
  void pick(const char* value) {
    // The optional holds a value, which means a choice was made; a dismissed dialog is scripted
    // with an empty optional instead.
    dialogs.answerDialog = [value](const ModalRequest&) { return std::optional<QVariant>(QString::fromLatin1(value)); };
  }
};

TEST(AgeingScreenLevels, CompanyBandsAndWhatABandOpens) {
  Ageing a;
  a.open();
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(a.state.title(), u"Debtors ageing"_qs);
  ASSERT_EQ(a.reads.size(), 1u);
  // The key is left out at the company level, not sent empty. The reply scripts in the tests below
  // rely on this: they ask whether "band" is present to tell the two levels apart.
  EXPECT_FALSE(a.reads[0].contains("band"));
  ASSERT_TRUE(a.item(u"ageing-band-0-30"_qs));
  // The key says 0-30 but the words start at 1, because the age runs from the due date and a bill
  // due today is not yet late. Counted from the bill date the same key reads 0–30, as
  // MethodBasisAndViews checks.
  EXPECT_EQ(a.item(u"ageing-band-0-30"_qs)->title, u"1–30 days"_qs);
  EXPECT_EQ(a.item(u"ageing-band-91+"_qs)->fraction, 1.0);
  EXPECT_FALSE(a.item(u"ageing-band-On Account"_qs)) << "an empty band is hidden";
  EXPECT_TRUE(a.item(u"ageing-view"_qs));
  EXPECT_EQ(a.item(u"ageing-bands-heading"_qs)->value, u"Tap a band for debtors"_qs);

  // A band at the company level is a new screen, pushed with the current selection.
  a.state.tap(a.row(u"ageing-band-91+"_qs));
  ASSERT_EQ(a.pushes.size(), 1u);
  const QVariantMap& p = a.pushes[0].second;
  // These properties are what make the pushed page a band page: it starts on the band, leaves when
  // back is pressed, and says in its tooltip where back leads.
  EXPECT_EQ(p.value("initialBand").toString(), u"91+"_qs);
  EXPECT_TRUE(p.value("popAtInitialBand").toBool());
  EXPECT_EQ(p.value("backLabel").toString(), u"Back to ageing report"_qs);
  EXPECT_FALSE(p.contains("netReceivable"));
  EXPECT_EQ(a.reads.size(), 1u) << "no read for a pushed band";
}

// takeBack() returns true when the screen dealt with back itself, by dropping the band and reading
// again, and false when there is nothing to undo and the page should be left. The cases differ in
// how the band was reached, which decides between the two.
TEST(AgeingScreenLevels, BackAtEachLevel) {
  {
    // A pushed band screen: back leaves it.
    Ageing a;
    a.open({{"initialBand", "91+"}, {"popAtInitialBand", true}, {"backLabel", "Back to ageing report"}});
    EXPECT_EQ(a.state.title(), u"More than 90 days"_qs);
    EXPECT_EQ(a.state.backTooltip(), u"Back to ageing report"_qs);
    EXPECT_EQ(a.reads[0]["band"], "91+");
    // popAtInitialBand makes the opening band the bottom level, so back is refused here and no
    // second read starts.
    EXPECT_FALSE(a.state.takeBack());
    EXPECT_EQ(a.reads.size(), 1u);
  }
  {
    // The explorer's "91+" door without popAtInitialBand: back returns to the bands and reads again.
    Ageing a;
    a.open({{"initialBand", "91+"}});
    EXPECT_EQ(a.state.backTooltip(), u"Back to ageing bands"_qs);
    EXPECT_TRUE(a.state.takeBack());
    a.settle();
    ASSERT_EQ(a.reads.size(), 2u);
    // The band has to be gone from the request as well as from the screen, or the reply would
    // again be that of the band.
    EXPECT_FALSE(a.reads[1].contains("band"));
    EXPECT_EQ(a.state.title(), u"Debtors ageing"_qs);
  }
  {
    // One debtor: a band opens in place; back returns to his bands.
    Ageing a;
    a.open({{"ledgerGuid", "D1"}, {"customer", "Asha Traders"}});
    EXPECT_EQ(a.state.title(), u"Ageing bands"_qs);
    EXPECT_FALSE(a.item(u"ageing-view"_qs));
    EXPECT_EQ(a.item(u"ageing-bands-heading"_qs)->value, u"Tap a band for bills"_qs);
    // With one debtor chosen the band opens on the same screen, so the request carries both the
    // band and the ledger and nothing is pushed.
    a.state.openBand(u"91+"_qs);
    a.settle();
    EXPECT_TRUE(a.pushes.empty());
    ASSERT_EQ(a.reads.size(), 2u);
    EXPECT_EQ(a.reads[1]["band"], "91+");
    EXPECT_EQ(a.reads[1]["ledger_guid"], "D1");
    EXPECT_EQ(a.state.backTooltip(), u"Back to ageing bands"_qs);
    ASSERT_TRUE(a.state.takeBack());
    a.settle();
    // Three reads: his bands, the band, and his bands again. Going back asks afresh; it does not
    // show the first answer again.
    EXPECT_EQ(a.reads.size(), 3u);
    EXPECT_FALSE(a.state.selectedBand());
  }
  {
    // The dashboard's card pushes a band even for one debtor.
    Ageing a;
    a.open({{"ledgerGuid", "D1"}, {"fromDashboard", true}});
    // fromDashboard outweighs the one-debtor rule above: the band is pushed, and the ledger goes
    // along so the new page stays on the same debtor.
    a.state.openBand(u"0-30"_qs);
    ASSERT_EQ(a.pushes.size(), 1u);
    EXPECT_EQ(a.pushes[0].second.value("backLabel").toString(), u"Back to receivables"_qs);
    EXPECT_EQ(a.pushes[0].second.value("ledgerGuid").toString(), u"D1"_qs);
  }
}

TEST(AgeingScreenLevels, DebtorsOfABandOpenTheDebtor) {
  Ageing a;
  a.open({{"initialBand", "0-30"}, {"popAtInitialBand", true}});
  ASSERT_TRUE(a.item(u"ageing-band-debtor-D1"_qs));
  // The list is only those with something in the band, so the fixture's second debtor is left out
  // of 0-30.
  EXPECT_FALSE(a.item(u"ageing-band-debtor-D2"_qs));
  EXPECT_EQ(a.item(u"ageing-band-debtors-heading"_qs)->detail, u"1 debtors · including GST"_qs);
  a.state.tap(a.row(u"ageing-band-debtor-D1"_qs));
  ASSERT_EQ(a.pushes.size(), 1u);
  const QVariantMap& p = a.pushes[0].second;
  // The pushed page combines the tapped row's ledger and name with the band already open, so it
  // starts on that debtor's bills in the band, and back returns to the list it came from.
  EXPECT_EQ(p.value("ledgerGuid").toString(), u"D1"_qs);
  EXPECT_EQ(p.value("customer").toString(), u"Asha Traders"_qs);
  EXPECT_EQ(p.value("initialBand").toString(), u"0-30"_qs);
  EXPECT_TRUE(p.value("popAtInitialBand").toBool());
  EXPECT_EQ(p.value("backLabel").toString(), u"Back to debtor report"_qs);
}

TEST(AgeingScreenLevels, MethodBasisAndViews) {
  Ageing a;
  a.open();
  // "fifo_adjusted" is the method the screen starts with, so picking it is no change. The sheet
  // still opens, as the dialog count below shows, but no request follows.
  a.pick("fifo_adjusted");
  a.state.chooseMethod();
  a.settle();
  EXPECT_EQ(a.reads.size(), 1u) << "the same method reads nothing";
  ASSERT_EQ(a.dialogs.opened.size(), 1);
  EXPECT_EQ(a.dialogs.opened[0].properties.value("title").toString(), u"Bill matching"_qs);
  a.pick("tally_references");
  a.state.chooseMethod();
  a.settle();
  ASSERT_EQ(a.reads.size(), 2u);
  // A different method makes the held answer useless, so it is asked for again with the new value
  // in the request.
  EXPECT_EQ(a.reads[1]["method"], "tally_references");
  a.pick("bill_date");
  a.state.chooseBasis();
  a.settle();
  ASSERT_EQ(a.reads.size(), 3u);
  EXPECT_EQ(a.reads[2]["clock"], "bill_date");
  // Only the words follow the basis. The key stays "0-30", so requests and row keys do not change
  // when the reader switches from due date to bill date.
  EXPECT_EQ(a.item(u"ageing-band-0-30"_qs)->title, u"0–30 days"_qs);

  // Column-wise on a held answer that passes the column check: no read; one without a column view reads.
  a.state.chooseView(AgeingState::Columns);
  EXPECT_EQ(a.reads.size(), 3u);
  EXPECT_TRUE(a.item(u"ageing-column-debtor-C1/D1"_qs));
  a.state.chooseView(AgeingState::Bands);
  a.answer = [](const Json& q) {
    Json r = ageing_fixture::reply(asked(q));
    // Takes the column data out of the company reply only. The band summary does not need it, so
    // the load that follows succeeds with this same reply.
    if (!q.contains("band")) r["answer"]["totals"].erase("column_view");
    return r;
  };
  a.state.load();
  a.settle();
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded);
  // Four reads so far: the opening one, the method, the basis and this load. The switch to Bands
  // must leave it at four, and the switch to Columns makes it five.
  const size_t before = a.reads.size();
  a.state.chooseView(AgeingState::Bands);
  EXPECT_EQ(a.reads.size(), before) << "Ageing bands never reads";
  // The held answer has no column data, so the switch has to read. That read is checked with the
  // columns required, and as the reply lacks them again the screen ends as Failed, not with an
  // empty table.
  a.state.chooseView(AgeingState::Columns);
  a.settle();
  EXPECT_EQ(a.reads.size(), before + 1);
  EXPECT_EQ(a.state.status(), ScreenState::Status::Failed) << "the read checks the columns";
  EXPECT_EQ(a.state.errorText(), u"Ageing could not be read."_qs);
}

TEST(AgeingScreenLevels, DatesTodayAndLateReplies) {
  {
    // Following today reads the period service's date first; the as-on chooser stops it.
    Ageing a;
    // The given from date, 20 March, lies after the service's day, 15 March. Following today sets
    // the end to the 15th, and the start is brought down to match so the range is not turned
    // round.
    a.open({{"needsToday", true}, {"fromDate", "20260320"}});
    ASSERT_EQ(a.reads.size(), 1u);
    EXPECT_EQ(a.reads[0]["to_date"], "20260315");
    EXPECT_EQ(a.reads[0]["from_date"], "20260315") << "a from date after the as-on is pulled down";
    // Equal to the date already shown, so the chooser's answer changes nothing and the request
    // count stays at one.
    a.pickedDay = u"20260315"_qs;
    a.state.choosePeriod();
    a.settle();
    EXPECT_EQ(a.reads.size(), 1u) << "the same date reads nothing";
    // An earlier day than the start held so far, so both ends become 1 January by the same rule as
    // on opening.
    a.pickedDay = u"20260101"_qs;
    a.state.choosePeriod();
    a.settle();
    ASSERT_EQ(a.reads.size(), 2u);
    EXPECT_EQ(a.reads[1]["to_date"], "20260101");
    EXPECT_EQ(a.reads[1]["from_date"], "20260101");
  }
  {
    // The dashboard figure is checked only while the date is the dashboard's.
    Ageing a;
    // A figure of 1 does not agree with the fixture's net total, so the read is refused. Moving to
    // 1 March drops the comparison, since the figure belongs to the date the screen was opened
    // with.
    a.open({{"netReceivable", 1.0}});
    EXPECT_EQ(a.state.status(), ScreenState::Status::Failed);
    a.pickedDay = u"20260301"_qs;
    a.state.choosePeriod();
    a.settle();
    EXPECT_EQ(a.state.status(), ScreenState::Status::Loaded);
  }
  {
    // A reply overtaken by a newer read leaves no trace, also when it would fail its checks.
    Ageing a;
    a.delayMs = [](const Json& q) { return q["method"] == "fifo_adjusted" ? 80 : 0; };
    a.answer = [](const Json& q) {
      Json r = ageing_fixture::reply(asked(q));
      if (q["method"] == "fifo_adjusted") r["page_id"] = "wrong";
      return r;
    };
    a.open();
    a.pick("tally_references");
    a.state.chooseMethod();
    a.settle();
    QEventLoop loop;
    QTimer::singleShot(150, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(a.state.status(), ScreenState::Status::Loaded);
    EXPECT_EQ(a.state.held()->at("method"), "tally_references");
  }
  {
    // "Try again" reads the same selection.
    Ageing a;
    // Captured by reference, so turning it off changes the next reply without installing a new
    // function. The retry then makes the second request and loads.
    bool fail = true;
    a.answer = [&fail](const Json& q) {
      Json r = ageing_fixture::reply(asked(q));
      if (fail) r["answer"]["report_id"] = "R9";
      return r;
    };
    a.open();
    EXPECT_EQ(a.state.status(), ScreenState::Status::Failed);
    fail = false;
    a.state.retry();
    a.settle();
    EXPECT_EQ(a.state.status(), ScreenState::Status::Loaded);
    EXPECT_EQ(a.reads.size(), 2u);
  }
}

TEST(AgeingScreenLevels, VoucherIdentityDiffers) {
  Ageing a;
  a.open({{"ledgerGuid", "D1"}, {"initialBand", "91+"}, {"popAtInitialBand", true}});
  std::optional<QString> failure;
  // The lambda refers to the test's own variables, so the test must not end while it is running.
  // The wait on openingVoucher() below makes sure it has finished.
  a.voucher = [&](UniversalVoucherRequest r, VoucherDrilldownOptions o) -> QCoro::Task<void> {
    EXPECT_TRUE(a.state.openingVoucher());
    try {
      co_await o.load->load(r);
    } catch (const FormatError& e) {
      failure = e.userMessage();
    }
  };
  // The key is made of the ledger, the reference and the row's position: D1, INV-D1 and 0. The
  // position keeps two bills with one reference apart.
  const int bill = a.row(u"ageing-bill-D1-INV-D1-0"_qs);
  ASSERT_GE(bill, 0);
  a.state.tap(bill);
  waitFor([&] { return !a.state.openingVoucher(); });
  EXPECT_EQ(failure, u"Voucher identity differs"_qs);
  EXPECT_FALSE(a.state.openingVoucher());
}

TEST(AgeingScreenLevels, AboutAgeingAndThePeriodLine) {
  Ageing a;
  a.open();
  // Two parts joined by a blank line: the explanation of the method and the text kept in the
  // answer's metadata. With both taken away below, one fixed sentence stands in for them.
  EXPECT_EQ(a.state.infoText(), u"Receipts are set against the oldest open bills first.\n\nWhat the debtors owe."_qs);
  EXPECT_EQ(a.item(u"ageing-change-period"_qs)->title, u"Ageing as on 31 Mar 2026"_qs);
  a.state.chooseView(AgeingState::Rows);
  // The same line has two wordings, and switching to the row view changes it without a reload.
  EXPECT_EQ(a.item(u"ageing-change-period"_qs)->title, u"As on 31 Mar 2026"_qs) << "compact beside the debtor views";
  a.answer = [](const Json& q) {
    Json r = ageing_fixture::reply(asked(q));
    r.erase("method_explanation");
    r["answer"]["metadata"] = Json::object();
    return r;
  };
  // Replacing `answer` has no effect on the answer the screen already holds; only a new read
  // brings the reply without explanations in.
  a.state.load();
  a.settle();
  EXPECT_EQ(a.state.infoText(), u"Explanation unavailable."_qs);
}

// Makes one bill row, with `i` giving it its own reference, amount and voucher. The dates are
// fixed and the days are passed in, not worked out from them, so a test can give 12 days overdue
// and 40 days of age and see by the number which one a label used.
Json bill(int i, const char* basis, int overdue, int age) {
  return Json{{"company_guid", "C1"}, {"ledger_guid", "D1"}, {"customer", "Asha Traders"}, {"band", "91+"},
              {"reference", "INV-" + std::to_string(i)}, {"bill_date", "20251201"}, {"due_date", "20251231"},
              {"due_basis", basis}, {"age_known", true}, {"bill_age_days", age}, {"overdue_days", overdue},
              {"amount", 100 + i}, {"voucher_guid", "V" + std::to_string(i)}};
}

TEST(AgeingPagesCases, SummaryReconciliationAndBills) {
  {
    Ageing a;
    a.answer = [](const Json& q) {
      Json r = ageing_fixture::reply(asked(q));
      // One band gets -5 and the others 0, so no band has a positive amount to draw. The list then
      // says there are no open bills, though the total is not zero. The net figure below is set to
      // the same -5 as the bands add up to.
      for (auto& [k, v] : r["answer"]["totals"]["band_amounts"].items()) v = k == "0-30" ? -5 : 0;
      r["answer"]["state"] = "partial";
      r["answer"]["totals"]["net_receivable"] = -5;
      return r;
    };
    a.open();
    ASSERT_TRUE(a.item(u"ageing-no-bands"_qs));
    EXPECT_EQ(a.item(u"ageing-no-bands"_qs)->title, u"No open bills in this period."_qs);
    EXPECT_TRUE(a.item(u"ageing-partial"_qs));
    EXPECT_FALSE(a.item(u"ageing-tie-net"_qs)) << "closed until tapped";
    a.state.tap(a.row(u"ageing-reconciliation"_qs));
    ASSERT_TRUE(a.item(u"ageing-tie-net"_qs));
    // A net below zero changes the title to a credit balance; at exactly zero it stays "Net
    // receivable", as the dashboard card test checks.
    EXPECT_EQ(a.item(u"ageing-tie-net"_qs)->title, u"Ledger net credit balance"_qs);
    EXPECT_EQ(a.item(u"ageing-tie-credits"_qs)->title, u"Unapplied credits"_qs);
    EXPECT_TRUE(a.item(u"ageing-tie-open"_qs));
    a.state.load();
    a.settle();
    EXPECT_TRUE(a.item(u"ageing-tie-net"_qs)) << "the reconciliation stays open across reads";
  }
  // The three counts cover an empty list, the singular heading, and more than one page of five.
  // SCOPED_TRACE names the count in a failure inside the loop.
  for (const int count : {0, 1, 7}) {
    SCOPED_TRACE(count);
    Ageing a;
    a.answer = [count](const Json& q) {
      Json r = ageing_fixture::reply(asked(q));
      Json rows = Json::array();
      for (int i = 0; i < count; ++i) rows.push_back(bill(i, "billTerms", 12, 40));
      // Only the long list has the unusual rows, so the short ones test the headings alone. Rows
      // 1, 2 and 3 are changed, and row 0 stays plain for comparison.
      if (count == 7) {
        rows[1]["billwise_off"] = true;
        // An empty voucher id leaves nothing to open, so the line must say so and must not be
        // tappable.
        rows[1]["voucher_guid"] = "";
        for (const int i : {2, 3}) {
          rows[i]["customer_nothing_to_collect"] = true;
          rows[i]["customer_waiting_source"] = "money";
        }
        // Two rows with the same flag and source, differing in the waiting amount. 150.00 given as
        // text counts as money and adds the note; 0.004 comes to 0.00 at two decimals and adds
        // none.
        rows[2]["customer_waiting"] = "150.00";
        rows[3]["customer_waiting"] = 0.004;
      }
      r["bills"]["export_rows"] = rows;
      // The total is kept equal to the number of rows, since the heading and the "Showing" line
      // speak of the whole count while the list starts with five at most.
      r["bills"]["selection_totals"]["bill_count"] = count;
      return r;
    };
    a.open({{"ledgerGuid", "D1"}, {"initialBand", "91+"}, {"popAtInitialBand", true}});
    ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded);
    const QString heading = a.item(u"ageing-bills-heading"_qs)->title;
    EXPECT_EQ(heading, count == 1 ? u"1 open bill"_qs : QString::number(count) + u" open bills"_qs);
    // The first page holds five bills, so seven shows "5 of 7" with a load-more line, and one
    // shows "1 of 1" without it. With none, the line still reads "0 of 0" beside the empty
    // message.
    const int shown = std::min(count, 5);
    EXPECT_EQ(a.item(u"ageing-showing"_qs)->title,
              u"Showing "_qs + QString::number(shown) + u" of "_qs + QString::number(count) + u" bills"_qs);
    EXPECT_EQ(bool(a.item(u"ageing-no-bills"_qs)), count == 0);
    EXPECT_EQ(bool(a.item(u"ageing-load-more"_qs)), count > 5);
    if (count == 7) {
      EXPECT_EQ(a.item(u"ageing-bill-D1-INV-0-0"_qs)->detail, u"Due: 31 Dec 2025 · 12 days past due"_qs);
      // Extra notes follow the age on lines of their own, in a fixed order: how the bill was
      // matched first, the missing voucher last.
      EXPECT_EQ(a.item(u"ageing-bill-D1-INV-1-1"_qs)->detail,
                u"Due: 31 Dec 2025 · 12 days past due\nBill-wise is off in Tally for this customer · computed by oldest payment first\n"
                "Source voucher not available"_qs);
      EXPECT_FALSE(a.item(u"ageing-bill-D1-INV-1-1"_qs)->tappable) << "no voucher to open";
      EXPECT_TRUE(a.item(u"ageing-bill-D1-INV-2-2"_qs)->detail.endsWith(u"paid, not yet matched to these bills in Tally"_qs));
      EXPECT_EQ(a.item(u"ageing-bill-D1-INV-3-3"_qs)->detail, u"Due: 31 Dec 2025 · 12 days past due"_qs) << "0.004 is nothing";
      // One tap adds the remaining two bills and removes the load-more line, as nothing is left
      // behind it.
      a.state.tap(a.row(u"ageing-load-more"_qs));
      EXPECT_EQ(a.item(u"ageing-showing"_qs)->title, u"Showing 7 of 7 bills"_qs);
      EXPECT_FALSE(a.item(u"ageing-load-more"_qs));
    }
  }
}

TEST(AgeingPagesCases, BillWords) {
  // Gives a row, the clock and the two labels expected. The same bill with 12 days overdue and 40
  // of age reads "12 days past due" by due date and "40 days old" by bill date. Overdue 0 is due
  // today, and -3 is not yet due.
  const struct {
    Json row;
    const char* clock;
    const char* label;
    const char* age;
  } cases[] = {
      {bill(1, "billTerms", 0, 30), "due_date", "INV-1", "Due: 31 Dec 2025 · Due today"},
      {bill(1, "billTerms", -3, 30), "due_date", "INV-1", "Due: 31 Dec 2025 · Not yet due"},
      {bill(1, "billTerms", 12, 40), "bill_date", "INV-1", "Due: 31 Dec 2025 · 40 days old"},
      {bill(1, "customerTerms", 12, 40), "due_date", "INV-1", "Customer terms · due 31 Dec 2025 · 12 days past due"},
      {Json{{"due_basis", "onBillDate"}, {"age_known", true}, {"voucher_number", "S/9"}, {"reference", "ENTRY:12"}},
       "due_date", "Voucher S/9", "No credit terms · counted from bill date"},
      {Json{{"due_basis", "billTerms"}, {"reference", "ENTRY:12"}}, "due_date", "Bill reference not recorded", "Age not recorded"},
      {Json{{"due_basis", "other"}, {"age_known", true}}, "due_date", "Bill reference not recorded", "Due date not available"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ageing_texts::billLabel(c.row), QString::fromUtf8(c.label)) << c.row.dump();
    EXPECT_EQ(ageing_texts::billAgeLabel(c.row, QString::fromLatin1(c.clock)), QString::fromUtf8(c.age)) << c.row.dump();
  }
  // Less than half a paisa on either side counts as nothing, so a rounding remainder does not turn
  // into a debt or a credit.
  EXPECT_EQ(ageing_texts::owesWords(0.003), u"nil"_qs);
  EXPECT_EQ(ageing_texts::owesWords(-0.003), u"nil"_qs);
  EXPECT_TRUE(ageing_texts::owesWords(-250).endsWith(u" in his favour"_qs));
  EXPECT_TRUE(ageing_texts::owesWords(-250).contains(u"250.00"_qs));
  // On Account amounts are not tied to bills, so its count is of customers, while an ordinary band
  // counts bills; one uses the singular.
  EXPECT_EQ(ageing_texts::countLabel(u"On Account"_qs, 1), u"1 customer"_qs);
  EXPECT_EQ(ageing_texts::countLabel(u"91+"_qs, 2), u"2 bills"_qs);
  EXPECT_EQ(ageing_texts::date({}), u"Not recorded"_qs);
}

TEST(AgeingColumnsCases, RowWiseSectionsSearchAndTies) {
  Ageing a;
  a.answer = [](const Json& q) {
    Json r = ageing_fixture::reply(asked(q));
    // A reference into the reply, so the changes and the added row below go straight into what is
    // returned. Row 0 is D1 and stays untouched, row 1 is D2.
    Json& rows = r["answer"]["export_rows"];
    // Bharat: credits in his favour beyond his bills, and bills that do not tie; a third with nothing to age.
    rows[1]["unapplied_credits"] = 150;
    rows[1]["amount"] = 250;
    rows[1]["ties"] = false;
    rows[1]["difference"] = "12.5";
    rows[1]["band_amounts"]["Money you paid"] = 500;
    // A third debtor with zero in the bands and a closing amount of one paisa, given as text. The
    // `ties` flag is removed, not set to false, because a missing answer must not be read as a
    // mismatch.
    Json none = ageing_fixture::debtor("D3", "chandra agencies", 0, 0, 0);
    none["unapplied_credits"] = 0;
    none["amount"] = "0.01";
    none.erase("ties");
    rows.push_back(none);
    // The source count and the list of ledgers outside the aged ones are brought in step with the
    // added row, so the reply agrees with itself.
    r["answer"]["full_source_count"] = 3;
    r["answer"]["totals"]["column_view"]["other_ledger_guids"] = {"D2", "D3"};
    return r;
  };
  a.open({{"showRows", true}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  ASSERT_EQ(a.state.view(), AgeingState::Rows);
  const QString d1 = u"C1/D1"_qs, d2 = u"C1/D2"_qs, d3 = u"C1/D3"_qs;
  // Asha: only the bands with entries, signed exact amounts; bills tie, so no reconciliation lines.
  EXPECT_EQ(a.item(u"ageing-details-band-"_qs + d1 + u"-0-30"_qs)->value, u"₹1,000.00"_qs);
  // 1,000.00 and 2,500.50 are his two lines and 3,500.50 their total. A band without entries gets
  // no line, which the check on "Not due" makes sure of.
  EXPECT_EQ(a.item(u"ageing-details-band-"_qs + d1 + u"-91+"_qs)->value, u"₹2,500.50"_qs);
  EXPECT_FALSE(a.item(u"ageing-details-band-"_qs + d1 + u"-Not due"_qs));
  EXPECT_EQ(a.item(u"ageing-details-total-"_qs + d1)->detail, u"₹3,500.50"_qs);
  EXPECT_FALSE(a.item(u"ageing-details-credits-"_qs + d1));
  EXPECT_FALSE(a.item(u"ageing-details-difference-"_qs + d1));
  // Bharat: credits and closing shown, the mismatch with its difference; the paid-out note is left to his band.
  EXPECT_EQ(a.item(u"ageing-details-credits-"_qs + d2)->value, u"₹150.00"_qs);
  EXPECT_EQ(a.item(u"ageing-details-closing-"_qs + d2)->value, u"₹250.00"_qs);
  EXPECT_EQ(a.item(u"ageing-details-mismatch-"_qs + d2)->title, u"Bill amounts do not fully match the ledger."_qs);
  EXPECT_EQ(a.item(u"ageing-details-difference-"_qs + d2)->value, u"₹12.50"_qs);
  EXPECT_FALSE(a.item(u"ageing-details-note-"_qs + d2));
  // Chandra: no counts above 0; credits of 0 but a closing that differs to the paisa still shows both lines;
  // ties missing shows no difference.
  EXPECT_EQ(a.item(u"ageing-details-none-"_qs + d3)->title, u"No open amounts to age."_qs);
  EXPECT_TRUE(a.item(u"ageing-details-total-"_qs + d3));
  // One paisa is enough to show the closing line. The comparison is made on the amount to the
  // paisa and does not depend on there being credits.
  EXPECT_EQ(a.item(u"ageing-details-closing-"_qs + d3)->value, u"₹0.01"_qs);
  EXPECT_FALSE(a.item(u"ageing-details-difference-"_qs + d3));

  // A band line opens the debtor at his band, his header without one; both come back to the debtor report.
  a.state.tap(a.row(u"ageing-details-band-"_qs + d1 + u"-91+"_qs));
  a.state.tap(a.row(u"ageing-details-debtor-"_qs + d2));
  ASSERT_EQ(a.pushes.size(), 2u);
  EXPECT_EQ(a.pushes[0].second.value(u"initialBand"_qs), u"91+"_qs);
  EXPECT_EQ(a.pushes[0].second.value(u"ledgerGuid"_qs), u"D1"_qs);
  EXPECT_EQ(a.pushes[0].second.value(u"backLabel"_qs), u"Back to debtor report"_qs);
  EXPECT_FALSE(a.pushes[1].second.contains(u"initialBand"_qs));

  // Search: spaces are no query; capitals find small letters anywhere in the name; no match has its words.
  a.state.setDebtorSearch(u"   "_qs);
  EXPECT_FALSE(a.item(u"ageing-details-match"_qs));
  EXPECT_TRUE(a.item(u"ageing-details-debtor-"_qs + d1));
  // "AGEN" finds "chandra agencies": the match ignores case and may start in the middle of the
  // name. The heading warns that the totals are still those of the whole report.
  a.state.setDebtorSearch(u"AGEN"_qs);
  EXPECT_EQ(a.item(u"ageing-details-match"_qs)->title, u"Matching debtors · report totals unchanged"_qs);
  EXPECT_TRUE(a.item(u"ageing-details-debtor-"_qs + d3));
  EXPECT_FALSE(a.item(u"ageing-details-debtor-"_qs + d1));
  a.state.setDebtorSearch(u"zeta"_qs);
  EXPECT_EQ(a.item(u"ageing-details-empty"_qs)->title, u"No debtor matches this name."_qs);
  // The state's own read counter is compared here, before and after, so a read begun by the search
  // would be seen even before its reply came.
  const int reads = a.state.reads();
  a.state.setDebtorSearch(u"asha"_qs);
  EXPECT_EQ(a.state.reads(), reads) << "the search reads nothing";
  // Another basis is a fresh table.
  a.pick("bill_date");
  a.state.chooseBasis();
  a.settle();
  // The query "asha" was still set before the basis changed. It is cleared with the new table,
  // which is why D2 is back in the list.
  EXPECT_EQ(a.state.debtorSearch(), QString());
  EXPECT_TRUE(a.item(u"ageing-details-debtor-"_qs + d2));
}

TEST(AgeingColumnsCases, RowWiseWithoutDebtors) {
  Ageing a;
  a.answer = [](const Json& q) {
    Json r = ageing_fixture::reply(asked(q));
    r["answer"]["export_rows"] = Json::array();
    r["answer"]["full_source_count"] = 0;
    // An empty report still has its full shape: each band keeps an empty ledger list and a count
    // of 0. The read checks the column data for this view, so the keys are emptied, not removed.
    r["answer"]["totals"]["column_view"] = {{"aged_ledger_guids", Json::array()}, {"other_ledger_guids", Json::array()},
                                            {"band_ledger_guids", {{"Not due", Json::array()}, {"0-30", Json::array()},
                                                                   {"91+", Json::array()}, {"On Account", Json::array()}}},
                                            {"nil_ledger_guids", Json::array()}};
    r["answer"]["totals"]["band_customer_counts"] = {{"Not due", 0}, {"0-30", 0}, {"91+", 0}, {"On Account", 0}};
    return r;
  };
  a.open({{"debtorRows", true}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  // The words differ from those of a search without a match, so an empty report is not taken for a
  // mistyped name.
  EXPECT_EQ(a.item(u"ageing-details-empty"_qs)->title, u"No debtor balances to show."_qs);
}

TEST(AgeingColumnsCases, RowNotesNilLedgersAndCellTexts) {
  // Has both kinds of note: money paid to the debtor, which is not from sales, and a credit that
  // leaves nothing to collect. The notes come back in that order, one string each.
  const Json row{{"band_amounts", {{"Money you paid", 500}}}, {"nothing_to_collect", true}, {"unapplied_credits", 1200},
                 {"unapplied_source", "money"}};
  EXPECT_EQ(ageing_texts::ageingRowNotes(row),
            (QStringList{u"Also ₹500.00 money you paid him · not from sales"_qs,
                         u"Nothing to collect · ₹1,200.00 paid, not yet matched to these bills in Tally"_qs}));
  // The second argument leaves out the paid-out note and keeps the other. The row-wise view shows
  // no such note for D2 either, although his row has that band.
  EXPECT_EQ(ageing_texts::ageingRowNotes(row, true),
            QStringList{u"Nothing to collect · ₹1,200.00 paid, not yet matched to these bills in Tally"_qs});
  Json favour = row;
  favour["unapplied_source"] = "credit_note";
  // The text "true" is not the boolean true. A reply with the wrong type therefore gives no note,
  // since telling the reader that nothing is to be collected needs a real flag.
  favour["nothing_to_collect"] = "true";
  EXPECT_TRUE(ageing_texts::ageingRowNotes(favour, true).isEmpty()) << "only a true flag";
  favour["nothing_to_collect"] = true;
  // The source picks the words: "money" reads as paid, while a credit note reads as being in his
  // favour, because no money came in.
  EXPECT_EQ(ageing_texts::ageingRowNotes(favour, true).value(0),
            u"Nothing to collect · ₹1,200.00 in his favour, not yet matched to these bills in Tally"_qs);

  // Ids are turned into text, so the number 7 becomes "7". Anything that is not a list inside an
  // object gives an empty set without throwing, as the two checks below show.
  EXPECT_EQ(ageing_texts::ageingNilLedgerGuids(Json{{"column_view", {{"nil_ledger_guids", {"L1", 7}}}}}),
            (QSet<QString>{u"L1"_qs, u"7"_qs}));
  EXPECT_TRUE(ageing_texts::ageingNilLedgerGuids(Json{{"column_view", {{"nil_ledger_guids", "L1"}}}}).isEmpty());
  EXPECT_TRUE(ageing_texts::ageingNilLedgerGuids(Json{{"column_view", Json::array()}}).isEmpty());

  // `entries` says whether the band has any entry behind the amount and `full` picks whole rupees
  // over lakh. The texts are meant for narrow table cells, so the lakh form has no currency sign.
  struct Cell { Json v; bool entries, full; const char* text; };
  // A value that is no number reads "Not available" whatever the flags. One lakh is 100,000, so
  // 123456 gives 1.23 and -250000 gives -2.50. 300 would round to 0.00 and is shown as below 0.01
  // instead, so it is not mistaken for zero. Full rupees group the Indian way: 1,23,456.50.
  const Cell cells[] = {
      {"abc", true, false, "Not available"}, {nullptr, false, true, "Not available"}, {0, false, false, "—"},
      {0, true, false, "0.00"}, {123456, true, false, "1.23"}, {300, true, false, "< 0.01"},
      {-250000, true, false, "-2.50"}, {"123456.5", true, true, "₹1,23,456.50"}, {-40, true, true, "-₹40.00"},
  };
  for (const Cell& c : cells)
    EXPECT_EQ(ageing_texts::cellText(c.v, c.entries, c.full), QString::fromUtf8(c.text)) << c.v.dump();
}

// Six bands for the column table: Asha has 0 with an entry in "31-60", Bharat has nothing aged.
Json sixBands(const Json& q) {
  Json r = ageing_fixture::reply(asked(q));
  // Six bands are more than a narrow screen shows at once, which the tests of scrolling, shifting
  // and paging need.
  const std::vector<std::string> keys{"0-30", "31-60", "61-90", "91-120", "121-180", "181+"};
  Json& totals = r["answer"]["totals"];
  totals["bands"] = keys;
  // The maps are emptied before they are filled, so no band key from the fixture is left beside
  // the new six.
  totals["band_amounts"] = Json::object();
  totals["band_counts"] = Json::object();
  totals["band_customer_counts"] = Json::object();
  totals["column_view"]["band_ledger_guids"] = Json::object();
  for (Json& row : r["answer"]["export_rows"]) {
    row["band_amounts"] = Json::object();
    row["band_counts"] = Json::object();
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    // The amounts run 1000, 0, 3000, 4000, 5000, 6000. The second is zero but still gets a count
    // of 1 below, which makes it a zero with an entry behind it.
    const double a = i == 1 ? 0 : 1000.0 * double(i + 1);
    for (Json& row : r["answer"]["export_rows"]) {
      const bool asha = row["ledger_guid"] == "D1";
      row["band_amounts"][k] = asha ? a : 0;
      row["band_counts"][k] = asha ? 1 : 0;
    }
    totals["band_amounts"][k] = a;
    totals["band_counts"][k] = 1;
    totals["band_customer_counts"][k] = 1;
    totals["column_view"]["band_ledger_guids"][k] = {"D1"};
  }
  return r;
}

TEST(AgeingColumnsCases, BandsInViewUnitsAndOneBand) {
  Ageing a;
  a.answer = sixBands;
  // The view's part: a requested move of the band strip lands, and the strip reports where it is.
  QObject::connect(&a.state, &AgeingState::scrollRequested, &a.state, [&a](double to, bool) { a.state.setBandScroll(to); });
  a.open({{"showColumns", true}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  ASSERT_EQ(a.state.view(), AgeingState::Columns);
  // Returns the cell as a copy, so it stays good when a later change rebuilds the lines. An
  // unknown band gives an empty map, and the text compared with it then fails.
  auto cellOf = [](const AgeingItem* i, const char* band) {
    for (const QVariant& c : i->cells)
      if (c.toMap().value(u"band"_qs) == QString::fromLatin1(band)) return c.toMap();
    return QVariantMap();
  };
  // The frame above the table: open amounts with the counts, and the compact choices.
  EXPECT_EQ(a.item(u"ageing-debtors-open"_qs)->title, u"Open amounts"_qs);
  EXPECT_EQ(a.item(u"ageing-debtors-open"_qs)->subtitle, u"2 ledgers\n3 open bills\nIncluding GST"_qs);
  EXPECT_EQ(a.item(u"ageing-controls"_qs)->value, u"Age: due date"_qs);
  EXPECT_EQ(a.item(u"ageing-controls"_qs)->detail, u"Match: oldest first"_qs);
  a.state.setTableWidth(2000);
  EXPECT_EQ(a.item(u"ageing-columns-nav"_qs)->subtitle, u"Swipe bands · 1–6 of 6"_qs) << "every band fits";
  // On the navigation line `strong` tells that older bands can be reached and `accent` that
  // younger ones can. With all six in view neither way is open.
  EXPECT_FALSE(a.item(u"ageing-columns-nav"_qs)->strong);
  a.state.setTableWidth(360);
  // How many columns fit depends on measured text and so on the fonts of the machine. The test
  // takes the number from the state and only demands that it lies from 2 to 5, so that there is
  // something to scroll.
  const int n = a.state.bandsInView();
  ASSERT_GE(n, 2);
  ASSERT_LT(n, 6);
  const QString of6 = u" of 6"_qs;
  EXPECT_EQ(a.item(u"ageing-columns-nav"_qs)->title, u"Open amounts · ₹ lakh"_qs);
  EXPECT_EQ(a.item(u"ageing-columns-nav"_qs)->subtitle, u"Swipe bands · 1–"_qs + QString::number(n) + of6);
  EXPECT_FALSE(a.item(u"ageing-columns-nav"_qs)->accent) << "no younger bands at the first";
  EXPECT_TRUE(a.item(u"ageing-columns-nav"_qs)->strong);
  a.state.shift(1);
  EXPECT_EQ(a.item(u"ageing-columns-nav"_qs)->subtitle, u"Swipe bands · 2–"_qs + QString::number(n + 1) + of6);
  EXPECT_TRUE(a.item(u"ageing-columns-nav"_qs)->accent);
  // Eight steps are more than there are bands, so the strip must stop with the last band at its
  // edge. The first in view is then 7 - n: with three in view, that reads 4–6.
  for (int i = 0; i < 8; ++i) a.state.shift(1);
  EXPECT_EQ(a.item(u"ageing-columns-nav"_qs)->subtitle, u"Swipe bands · "_qs + QString::number(7 - n) + u"–6"_qs + of6);
  EXPECT_FALSE(a.item(u"ageing-columns-nav"_qs)->strong) << "older bands stops at the last";

  // Zero with an entry reads 0.00 and opens; zero without one is nil and does not.
  a.state.shift(-10);
  a.state.shift(1);
  const AgeingItem* asha = a.item(u"ageing-column-debtor-C1/D1"_qs);
  ASSERT_TRUE(asha);
  // The row carries a cell for all six bands, not just those in view, so the strip can scroll
  // without the lines being made again.
  EXPECT_EQ(asha->cells.size(), 6) << "the strip holds every band";
  const QVariantMap zero = cellOf(asha, "31-60");
  EXPECT_EQ(zero.value(u"band"_qs), u"31-60"_qs);
  EXPECT_EQ(zero.value(u"text"_qs), u"0.00"_qs);
  // The tip gives the exact amount in rupees although the table is in lakh at this point, so the
  // rounded figure in the cell can be checked against it.
  EXPECT_EQ(a.state.cellTip(a.row(u"ageing-column-debtor-C1/D1"_qs), u"31-60"_qs), u"31–60 days · ₹0.00"_qs);
  EXPECT_TRUE(a.state.cellTip(a.row(u"ageing-columns-totals"_qs), u"61-90"_qs).startsWith(u"61–90 days · ₹"_qs));
  EXPECT_EQ(a.state.cellTip(a.row(u"ageing-columns-header"_qs), u"61-90"_qs), QString()) << "a band heading has no amount";
  // A cell is named by its row and its band key, not by a column number. The tap opens this zero
  // because an entry stands behind it.
  a.state.tapCell(a.row(u"ageing-column-debtor-C1/D1"_qs), u"31-60"_qs);
  ASSERT_EQ(a.pushes.size(), 1u);
  EXPECT_EQ(a.pushes[0].second.value(u"initialBand"_qs), u"31-60"_qs);
  a.state.tapCell(a.row(u"ageing-columns-totals"_qs), u"61-90"_qs);
  ASSERT_EQ(a.pushes.size(), 2u);
  EXPECT_EQ(a.pushes[1].second.value(u"initialBand"_qs), u"61-90"_qs) << "a total opens the band for all debtors";
  // The totals row belongs to no debtor, so the pushed page gets the band alone.
  EXPECT_FALSE(a.pushes[1].second.contains(u"ledgerGuid"_qs));

  // Lakh to full rupees keeps the first band in view.
  a.state.changeMoney(true);
  EXPECT_TRUE(a.item(u"ageing-columns-nav"_qs)->subtitle.startsWith(u"Swipe bands · 2"_qs));
  EXPECT_EQ(a.item(u"ageing-columns-nav"_qs)->title, u"Open amounts · Full ₹"_qs);
  EXPECT_EQ(cellOf(a.item(u"ageing-column-debtor-C1/D1"_qs), "61-90").value(u"text"_qs), u"₹3,000.00"_qs);

  // Large text: one band as a list on the band first in view; back at small text the table starts there again.
  a.state.shift(1);
  // At this text size the columns give way to a list of a single band. It takes over the band
  // first in view, the third after the step above, and hands the position back when the text is
  // small again.
  a.state.setTextScale(1.5);
  EXPECT_EQ(a.item(u"ageing-columns-single-band"_qs)->title, u"Band 3 of 6"_qs);
  EXPECT_TRUE(a.item(u"ageing-column-band-61-90"_qs));
  EXPECT_EQ(a.item(u"ageing-column-total-61-90"_qs)->title, u"61–90 days total"_qs);
  a.state.setTextScale(1.0);
  EXPECT_TRUE(a.item(u"ageing-columns-nav"_qs)->subtitle.startsWith(u"Swipe bands · 3"_qs));
  // The strip needs its width measured and its scroll position reported before the first band
  // counts as settled. Index 2 is the third band, since firstBand() counts from zero.
  waitFor([&a] { return a.state.bandWidth() > 0 && std::abs(a.state.firstBand() - 2) == 0; });
  // A swipe of the strip by one band width and a half moves the first band to the nearest whole band.
  a.state.setBandScroll(3.6 * a.state.bandWidth());
  EXPECT_EQ(a.state.firstBand(), std::min(4, 6 - 1));
  // A narrow band area in lakh: a column is never narrower than its text plus padding.
  a.state.changeMoney(false);
  // A width so small that not even one lakh column fits. The column keeps the width of its text
  // and becomes wider than the area, so its figures are not cut off.
  a.state.setTableWidth(80);
  EXPECT_GT(a.state.bandWidth(), a.state.bandArea()) << "the strip scrolls to reach a column wider than the area";
  // In full rupees it takes the band area and wraps its amounts instead.
  a.state.changeMoney(true);
  // The opposite rule for full rupees: the column is exactly the width of the area, because these
  // longer amounts may wrap onto more lines.
  EXPECT_DOUBLE_EQ(a.state.bandWidth(), a.state.bandArea());
}

// The table's lines are kept for the held reply: after a round of views, units, searches, widths and text
// sizes each state shows exactly what a screen opened on it afresh shows, and a new reply is drawn anew.
TEST(AgeingColumnsCases, HeldTableMatchesAFreshOne) {
  // Compares a screen that has been through every change with one that makes its table once. A
  // line kept past the change that should have replaced it shows up as a difference between the
  // lists.
  Ageing a;
  a.answer = sixBands;
  a.open();
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded);
  // Pairs a change with a name, so a failure says after which step the two screens parted.
  struct Step {
    const char* name;
    std::function<void(AgeingState&)> apply;
  };
  a.state.chooseView(AgeingState::Columns);
  // The fresh screen takes every choice so far at the bands, then opens the table once.
  const std::vector<Step> steps{
      {"width", [](AgeingState& s) { s.setTableWidth(360); }},
      {"full rupees", [](AgeingState& s) { s.changeMoney(true); }},
      {"search", [](AgeingState& s) { s.setDebtorSearch(QStringLiteral("asha")); }},
      {"search cleared", [](AgeingState& s) { s.setDebtorSearch(QString()); }},
      {"lakh", [](AgeingState& s) { s.changeMoney(false); }},
      {"narrow", [](AgeingState& s) { s.setTableWidth(100); }},
      {"large text", [](AgeingState& s) { s.setTextScale(1.5); }},
      {"small text", [](AgeingState& s) { s.setTextScale(1.0); }},
  };
  // Points into `steps`, which is const and does not grow, so the addresses stay good for the
  // whole test.
  std::vector<const Step*> done;
  for (const Step& step : steps) {
    // Through the bands and back, so the table is shown again from what was kept.
    step.apply(a.state);
    a.state.chooseView(AgeingState::Bands);
    a.state.chooseView(AgeingState::Columns);
    done.push_back(&step);
    Ageing fresh;
    fresh.answer = sixBands;
    fresh.open();
    // The new screen takes all steps up to now while it still shows the bands. After the third
    // round, for example, that is width, full rupees and search, and the table is then made in one
    // go.
    for (const Step* d : done) d->apply(fresh.state);
    fresh.state.chooseView(AgeingState::Columns);
    ASSERT_EQ(fresh.state.view(), AgeingState::Columns);
    EXPECT_EQ(a.state.itemList(), fresh.state.itemList()) << "after " << step.name;
  }
  // A new reply with other amounts: its cells, not the held ones.
  const auto other = [](const Json& q) {
    Json r = sixBands(q);
    // Row 0 is D1: his 61-90 amount goes from 3000 to 4500 and his name changes too, so both the
    // cells and the name column differ from the held ones.
    r["answer"]["export_rows"][0]["band_amounts"]["61-90"] = 4500;
    r["answer"]["export_rows"][0]["customer"] = "Asha Stores (Pune)";
    return r;
  };
  // A copy, not a reference, since load() replaces the lines and the old ones are needed for the
  // last comparison.
  const std::vector<AgeingItem> before = a.state.itemList();
  a.answer = other;
  a.state.load();
  a.settle();
  Ageing fresh;
  fresh.answer = other;
  fresh.open();
  for (const Step* d : done) d->apply(fresh.state);
  fresh.state.chooseView(AgeingState::Columns);
  EXPECT_EQ(a.state.itemList(), fresh.state.itemList());
  // Equality with the new screen is not enough: this makes sure the altered reply led to different
  // lines at all.
  EXPECT_NE(a.state.itemList(), before);
}

// The table's lines made in the idle after a reply's first frame are the ones a switch would make, in both
// units, and leave the shown level as it was; a band's level makes none.
TEST(AgeingColumnsCases, TableMadeAheadMatchesAFreshOne) {
  Ageing a;
  a.answer = sixBands;
  a.open();
  // The width is given before waiting, because the lines made ahead depend on it.
  a.state.setTableWidth(360);
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded);
  // Taken as a copy, so any change the work in the background makes to the shown lines can be seen
  // afterwards.
  const std::vector<AgeingItem> bands = a.state.itemList();
  // The preparation runs when the event loop is idle, so the test has to let the loop turn. Three
  // seconds is a limit, not a delay: the wait ends as soon as the flag is set.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.state.tablePrepared(); }, 3000));
  EXPECT_EQ(a.state.itemList(), bands) << "the bands stay as shown";
  // Both units are prepared, yet the reader's own choice of lakh must be left alone.
  EXPECT_FALSE(a.state.fullRupees());
  Ageing fresh;
  fresh.answer = sixBands;
  fresh.open();
  fresh.state.setTableWidth(360);
  // Lakh first, then full rupees. The second screen makes its lines at the switch, without waiting
  // for any preparation, so equal lists mean the prepared ones are no different.
  for (const bool full : {false, true}) {
    fresh.state.chooseView(AgeingState::Columns);
    fresh.state.changeMoney(full);
    a.state.chooseView(AgeingState::Columns);
    a.state.changeMoney(full);
    EXPECT_EQ(a.state.itemList(), fresh.state.itemList()) << (full ? "full rupees" : "lakh");
    EXPECT_EQ(a.state.bandWidth(), fresh.state.bandWidth());
  }
  // A width reported while the bands show makes them again at that width.
  a.state.chooseView(AgeingState::Bands);
  a.state.setTableWidth(300);
  // The lines made for 360 do not fit a width of 300, so the flag falls at once and the idle work
  // has to be done again.
  EXPECT_FALSE(a.state.tablePrepared());
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.state.tablePrepared(); }, 3000));

  Ageing band;
  band.answer = sixBands;
  band.open({{"initialBand", "31-60"}});
  // Proving that nothing happens needs time in which it could. The loop runs for 200 ms, and a
  // band's level, which has no table, must still have prepared nothing.
  QTest::qWait(200);
  EXPECT_FALSE(band.state.tablePrepared());
}

TEST(AgeingColumnsCases, ColumnSearchAndOtherLedgers) {
  Ageing a;
  a.open({{"debtorsOnly", true}});
  ASSERT_EQ(a.state.view(), AgeingState::Columns);
  EXPECT_TRUE(a.item(u"ageing-columns-totals"_qs));
  // The fixture's D2 has no aged amount and is kept in a section of its own. The heading gives the
  // number in it, so it is noticed while closed.
  EXPECT_EQ(a.item(u"ageing-columns-other-toggle"_qs)->title, u"Other ledger balances (1)"_qs);
  EXPECT_FALSE(a.item(u"ageing-column-other-C1/D2"_qs)) << "closed until tapped";
  a.state.tap(a.row(u"ageing-columns-other-toggle"_qs));
  EXPECT_TRUE(a.item(u"ageing-column-other-C1/D2"_qs));
  // Tapped a second time to close the section again, so that its opening in the next step can only
  // come from the search.
  a.state.tap(a.row(u"ageing-columns-other-toggle"_qs));
  // A query matching only the other ledger: no aged debtor, the other section open of itself.
  a.state.setDebtorSearch(u"BHAR"_qs);
  EXPECT_EQ(a.item(u"ageing-columns-empty"_qs)->title, u"No aged debtor matches this name."_qs);
  EXPECT_EQ(a.item(u"ageing-columns-match"_qs)->title, u"1 matching ledgers · report totals unchanged"_qs);
  EXPECT_TRUE(a.item(u"ageing-column-other-C1/D2"_qs));
  // A search hides the totals.
  a.state.setDebtorSearch(u"a"_qs);
  EXPECT_EQ(a.item(u"ageing-columns-match"_qs)->title, u"2 matching ledgers · report totals unchanged"_qs);
  EXPECT_TRUE(a.item(u"ageing-column-debtor-C1/D1"_qs));
  EXPECT_FALSE(a.item(u"ageing-columns-totals"_qs));
}

// The On Account band: twelve customers with something unpaid and one settled, Tally differing for one more.
Json onAccountReply(const Json& q, int unpaid, bool differs) {
  Json r = ageing_fixture::reply(asked(q));
  // The company level gets the plain fixture; only the band's reply is changed.
  if (!q.contains("band")) return r;
  Json& totals = r["answer"]["totals"];
  // Fixed totals for twelve customers at 100 each. With the 300 covered they make the 1,500 of the
  // selection total below.
  totals["on_account_unpaid"] = 1200;
  totals["on_account_unpaid_customers"] = unpaid;
  totals["on_account_covered"] = 300;
  if (differs) {
    // Adds the second way of tying out: 2000 with 500 read apart leaves the same 1500. The one
    // customer named as unlisted has no row of his own and is known only from this list.
    totals["on_account_tally_differs"] = 1;
    totals["on_account_tally_differs_unlisted"] = {"Kiran Agencies"};
    totals["on_account_in_tally"] = 2000;
    totals["on_account_in_tally_customers"] = 14;
    totals["on_account_read_apart_less"] = 500;
  }
  Json rows = Json::array();
  // Each row owes 100 here and 250 on dated bills, 350 in all. The first has an age of 0 days and
  // the rest 30, so both wordings of the age appear.
  for (int i = 0; i < unpaid; ++i)
    rows.push_back({{"company_guid", "C1"}, {"band", "On Account"}, {"on_account", true}, {"customer", "Customer " + std::to_string(i)}, {"ledger_guid", "U" + std::to_string(i)},
                    {"amount", 100}, {"party_balance", 350}, {"on_account_unpaid", 100}, {"dated_bills", 250},
                    {"on_account_debit_count", 1}, {"on_account_since", "20260301"}, {"on_account_since_days", i == 0 ? 0 : 30},
                    {"on_account_since_voucher", "Sale 12"},
                    {"on_account_since_paid_by", {{{"count", 1}, {"source", "money"}}, {{"count", 2}, {"source", "credit_note"}},
                                                  {{"count", 1}, {"source", "transferred"}}}}});
  // The one customer with nothing unpaid comes after the others. 500 of the 800 in his two
  // receipts covers what is on account, and he has paid 200 more than he owes.
  rows.push_back({{"company_guid", "C1"}, {"band", "On Account"}, {"on_account", true}, {"customer", "Settled Co"}, {"ledger_guid", "S1"}, {"amount", 800}, {"party_balance", -200},
                  {"nothing_unpaid", true}, {"paid_more_than_owes", 200}, {"on_account_covered", 500},
                  {"on_account_against", {{"count", 2}, {"source", "money"}, {"amount", 800}}}});
  r["bills"]["export_rows"] = rows;
  // The bill count is the number of rows, the settled one included: 13 for twelve unpaid, and 1
  // when there are none.
  r["bills"]["selection_totals"] = {{"amount", 1500}, {"bill_count", rows.size()}};
  return r;
}

TEST(AgeingPagesCases, OnAccountPage) {
  Ageing a;
  a.answer = [](const Json& q) { return onAccountReply(q, 12, false); };
  a.open({{"initialBand", "On Account"}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  EXPECT_EQ(a.item(u"ageing-on-account-unpaid"_qs)->detail, u"₹1,200.00"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-from"_qs)->title, u"from 12 customers"_qs);
  // No customer differs: the three-row tie-out.
  EXPECT_EQ(a.item(u"ageing-on-account-tie-0"_qs)->title, u"On Account in Tally (13 customers)"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-tie-0"_qs)->value, u"₹1,500.00"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-tie-1"_qs)->title, u"Less: receipts and credits set against it"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-tie-2"_qs)->title, u"Still unpaid"_qs);
  EXPECT_FALSE(a.item(u"ageing-on-account-tie-3"_qs));
  EXPECT_FALSE(a.item(u"ageing-on-account-differs"_qs));
  // Five of twelve, then all after one "Load more customers".
  EXPECT_EQ(a.item(u"ageing-on-account-showing"_qs)->title, u"Showing 5 of 12 customers"_qs);
  EXPECT_FALSE(a.item(u"ageing-on-account-U5"_qs));
  // Used only until the next tap, which makes the list again.
  const AgeingItem* first = a.item(u"ageing-on-account-U0"_qs);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->value, u"₹100.00"_qs);
  // Four lines, each from its own fields. The receipt, credit-note and journal counts become words
  // with their own singular or plural, joined by commas and a last "and". The final line gives 250
  // on dated bills and the 350 total.
  EXPECT_EQ(first->subtitle.toStdString(), std::string("On Account in Tally ₹100.00 (1 entry)\n"
                             "Oldest unpaid: Sale 12 of 01 Mar 2026 · today\n"
                             "Older entries counted as paid by 1 receipt, 2 credit notes and 1 journal moving his dues to another customer\n"
                             "Also owes ₹250.00 on dated bills · ₹350.00 in all"));
  EXPECT_TRUE(a.item(u"ageing-on-account-U1"_qs)->subtitle.contains(u"· 30 days since the entry"_qs));
  // One tap shows all twelve, not the next five.
  a.state.tap(a.row(u"ageing-load-more"_qs));
  EXPECT_EQ(a.item(u"ageing-on-account-showing"_qs)->title, u"Showing 12 of 12 customers"_qs);
  EXPECT_FALSE(a.item(u"ageing-load-more"_qs));
  // The settled group opens on its heading; covered 500 of kept-apart 800.
  EXPECT_FALSE(a.item(u"ageing-on-account-S1"_qs));
  a.state.tap(a.row(u"ageing-on-account-nothing-unpaid"_qs));
  const AgeingItem* settled = a.item(u"ageing-on-account-S1"_qs);
  ASSERT_TRUE(settled);
  // The covered part and the whole amount are both given, since 500 of 800 means that 300 of his
  // receipts is not used here.
  EXPECT_EQ(settled->subtitle, u"Nothing unpaid · paid ₹200.00 more than he owes\n"
                               "On Account in Tally ₹800.00 · covered by ₹500.00 of 2 receipts ₹800.00\n"
                               "Ask your accountant to match them in Tally."_qs);
  // A customer's row opens his own page, so the push carries his ledger id.
  a.state.tap(a.row(u"ageing-on-account-U0"_qs));
  ASSERT_EQ(a.pushes.size(), 1u);
  EXPECT_EQ(a.pushes[0].second.value(u"ledgerGuid"_qs), u"U0"_qs);
}

TEST(AgeingPagesCases, OnAccountDiffersAndAllSettled) {
  Ageing a;
  // No unpaid rows, so the settled customer is the only one left and takes index 0, which the
  // broken reply further down uses.
  a.answer = [](const Json& q) { return onAccountReply(q, 0, true); };
  a.open({{"initialBand", "On Account"}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  // The three titles follow the totals: 14 customers in the books, less the entries left out, and
  // then the one row listed here.
  EXPECT_EQ(a.item(u"ageing-on-account-tie-0"_qs)->title, u"On Account in Tally (14 customers)"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-tie-1"_qs)->title, u"Less: bounced cheques and money that went back out"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-tie-2"_qs)->title, u"On Account in Velmora (1 customer)"_qs);
  EXPECT_EQ(a.item(u"ageing-on-account-differs"_qs)->title,
            u"For 1 customer Tally shows a different On Account figure, because Velmora leaves a bounced cheque or money that went back out; their rows say why."_qs);
  EXPECT_TRUE(a.item(u"ageing-on-account-differs-unlisted"_qs)->title.startsWith(u"Tally also shows On Account for 1 more customer: Kiran Agencies. "_qs));
  EXPECT_TRUE(a.item(u"ageing-on-account-differs-unlisted"_qs)->title.endsWith(u"so that customer is not listed."_qs));
  // All settled: the group open from the start, no unpaid section and no showing line.
  EXPECT_TRUE(a.item(u"ageing-on-account-S1"_qs));
  EXPECT_FALSE(a.item(u"ageing-on-account-unpaid-heading"_qs));
  EXPECT_FALSE(a.item(u"ageing-on-account-showing"_qs));
  // A kept-apart figure that does not read fails the read, not the page.
  a.answer = [](const Json& q) {
    Json r = onAccountReply(q, 0, true);
    // Words where an amount belongs. The figure is needed only deep in the page, but it is checked
    // when the reply arrives, so the whole read is refused and no line is built from it.
    if (q.contains("band")) r["bills"]["export_rows"][0]["on_account_against"]["amount"] = "eight hundred";
    return r;
  };
  a.state.load();
  a.settle();
  EXPECT_EQ(a.state.status(), ScreenState::Status::Failed);
  EXPECT_EQ(a.state.errorText(), u"Ageing could not be read."_qs);
}

TEST(AgeingPagesCases, OnAccountWords) {
  // The days for an opening balance are a lower bound, so the words say "at least". Without days
  // the line still names the opening balance, whereas a dated entry without days gives no line at
  // all.
  EXPECT_EQ(ageing_texts::oldestLine(Json{{"on_account_since_opening", true}, {"on_account_since_days", 40}}),
            u"Oldest unpaid: the opening balance · at least 40 days"_qs);
  EXPECT_EQ(ageing_texts::oldestLine(Json{{"on_account_since_opening", true}}), u"Oldest unpaid: the opening balance"_qs);
  EXPECT_EQ(ageing_texts::oldestLine(Json{{"on_account_since", "20260301"}}), QString()) << "no days, no line";
  // A group with a count of 0 is dropped, and as it was the only one the line comes out empty, not
  // as a sentence with nothing after "by".
  EXPECT_EQ(ageing_texts::paidByLine(Json{{"on_account_since_paid_by", {{{"count", 0}, {"source", "money"}}}}}), QString());
  EXPECT_EQ(ageing_texts::paidByLine(Json{{"on_account_since_paid_by", {{{"count", 1}, {"source", "purchase"}}}}}),
            u"Older entries counted as paid by 1 purchase bill from him"_qs);
  EXPECT_EQ(ageing_texts::keptApartNoun(u"other"_qs, 2), u"entries not linked to a bill"_qs);
  EXPECT_EQ(ageing_texts::keptApartHeading(u"credit_note"_qs), u"Credit notes not set against a bill in Tally"_qs);
  EXPECT_EQ(ageing_texts::keptApartKind(u"transferred"_qs), u"Journal moving his dues"_qs);
  // A voucher type that is given wins over the root: root "Payment" with type "Pay" reads "Pay".
  // Otherwise the root supplies the word, "Sales" becoming "Sale", and with neither it is just an
  // "Entry".
  struct Kind { Json e; const char* kind; };
  const Kind kinds[] = {{{{"side", "owes"}, {"voucher_root", "Payment"}}, "Payment"}, {{{"voucher_root", "Payment"}, {"voucher_type", "Pay"}}, "Pay"},
                        {{{"voucher_root", "Sales"}}, "Sale"}, {{{"voucher_root", "Debit Note"}}, "Debit note"},
                        {{{"voucher_root", "Credit Note"}}, "Credit note"}, {Json::object(), "Entry"}};
  for (const Kind& k : kinds) EXPECT_EQ(ageing_texts::entryKind(k.e), QString::fromUtf8(k.kind)) << k.e.dump();
}

// A bounced cheque Tally still counts: the pair of entries, one without a voucher.
Json tallyDifference() {
  // The two entries are -500 and 500 and cancel out, which is why the balance is the same with or
  // without them. The second lacks voucher, date and name, so one sample tests both the full and
  // the bare form. The 0.003 has to read as nil.
  return Json{{"pairs", {{{"kind", "cheque_return"}, {"receipt_number", "R7"}, {"amount", 500},
                          {"entries", {{{"voucher_guid", "VR7"}, {"voucher_type", ""}, {"is_receipt", true}, {"voucher_number", "R7"},
                                        {"date", "20260105"}, {"entered", "own_number"}, {"name", "R7"}, {"amount", -500}},
                                       {{"voucher_guid", ""}, {"voucher_type", "Payment"}, {"is_receipt", false}, {"voucher_number", "P3"},
                                        {"date", ""}, {"entered", "on_account"}, {"name", ""}, {"amount", 500}}}}}}},
              {"tally_on_account", -500}, {"our_on_account", 0.003}, {"balance", 1200}};
}

// The Tally note on a bill and on an On Account row opens its sheet; an entry there opens its voucher.
TEST(AgeingPagesCases, TallyDifferenceSheet) {
  Ageing a;
  a.answer = [](const Json& q) {
    Json r = ageing_fixture::reply(asked(q));
    // Only the band's reply lists the bills that can carry the note, so the request is checked
    // before its row is touched.
    if (q.contains("band")) {
      r["bills"]["export_rows"][0]["tally_difference"] = tallyDifference();
      // The occurrence becomes the end of the note's key, giving D1-2, so the notes of bills that
      // share a reference have keys of their own.
      r["bills"]["export_rows"][0]["reference_occurrence"] = 2;
    }
    return r;
  };
  a.open({{"ledgerGuid", "D1"}, {"initialBand", "91+"}, {"popAtInitialBand", true}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  const AgeingItem* row = a.item(u"ageing-bill-D1-INV-D1-0"_qs);
  ASSERT_TRUE(row);
  // One link, as a bill has just the note; a row of the On Account page can have a second link for
  // its entries.
  ASSERT_EQ(row->links.size(), 1);
  const QVariantMap note = row->links[0].toMap();
  EXPECT_EQ(note.value(u"key"_qs), u"ageing-tally-difference-D1-2"_qs);
  EXPECT_EQ(note.value(u"text"_qs), u"Your Tally may show a different figure · see why ›"_qs);

  QStringList opened;
  // Records which voucher would open. `opened` is captured by reference, and the wait below lets
  // the coroutine fill it before the test goes on.
  a.voucher = [&](UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
    opened << r.voucherGuid;
    co_return;
  };
  // The sheet's answer is the voucher id of the tapped entry, which the state then passes on to be
  // opened.
  a.dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(u"VR7"_qs); };
  // The action and the row come out of the link itself, as the view would send them, so a link
  // with a wrong row number would open another bill's sheet and be noticed.
  a.state.openSheet(note.value(u"action"_qs).toString(), note.value(u"row"_qs).toInt());
  waitFor([&] { return !opened.isEmpty(); });
  ASSERT_EQ(a.dialogs.opened.size(), 1);
  EXPECT_TRUE(a.dialogs.opened[0].view.toString().endsWith(u"AgeingEntriesSheet.qml"_qs));
  EXPECT_EQ(opened, QStringList{u"VR7"_qs});

  // Calls the text function on a bare row with two fields, to check the sheet's lines without a
  // screen around it.
  const auto lines = ageing_texts::tallyDifferenceLines(Json{{"customer", "Asha Traders"}, {"tally_difference", tallyDifference()}});
  using L = ageing_texts::SheetLine;
  // Nine lines: the heading, the pair's title and story, two entries, a divider, and three closing
  // lines with both figures and the balance.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].title, u"Why Tally may read differently"_qs);
  EXPECT_EQ(lines[0].subtitle, u"Asha Traders"_qs);
  EXPECT_EQ(lines[1].title, u"Cheque on receipt R7 bounced · ₹500.00"_qs);
  EXPECT_EQ(lines[2].title, u"The cheque bounced, so no money came in. Tally still shows both entries; Velmora leaves both out."_qs);
  // The key joins voucher, place of entry and name, because one voucher can have more than one
  // entry and the id alone would not tell them apart.
  EXPECT_EQ(lines[3].key, u"ageing-tally-entry-VR7-own_number-R7"_qs);
  // The voucher type is empty here, so the word "Receipt" comes from the is_receipt flag.
  EXPECT_EQ(lines[3].title, u"Receipt R7 · 05 Jan 2026"_qs);
  EXPECT_EQ(lines[3].subtitle, u"Under its own number R7"_qs);
  EXPECT_EQ(lines[3].value, u"-₹500.00"_qs);
  // An empty date is simply left off on this sheet. The sheet of On Account entries writes "no
  // date" in its place.
  EXPECT_EQ(lines[4].title, u"Payment P3"_qs);
  EXPECT_EQ(lines[4].subtitle, u"On Account"_qs);
  EXPECT_TRUE(lines[4].voucher.isEmpty()) << "an entry without a voucher opens nothing";
  EXPECT_EQ(lines[5].kind, L::Divider);
  // The sign is put into words: -500 is shown as 500.00 in his favour.
  EXPECT_EQ(lines[6].title, u"On Account in Tally: ₹500.00 in his favour"_qs);
  EXPECT_EQ(lines[7].title, u"On Account in Velmora: nil"_qs);
  EXPECT_EQ(lines[8].title, u"His balance is the same either way: ₹1,200.00 he owes."_qs);

  // Receipt number and amount are given the other way round in type, a number and a text, and both
  // are accepted. A kind with no wording of its own reads as having gone back out, so the heading
  // is not left blank.
  const struct { const char* kind; const char* heading; } pairs[] = {
      {"probable_bounce", "Cheque on receipt 9 bounced · ₹10.00"}, {"reversal", "Receipt 9 reversed · ₹10.00"},
      {"refund", "Receipt 9 refunded to him · ₹10.00"}, {"paid_for", "Receipt 9 paid on for him · ₹10.00"},
      {"other", "Receipt 9 went back out · ₹10.00"}};
  for (const auto& p : pairs)
    EXPECT_EQ(ageing_texts::pairHeading(Json{{"kind", p.kind}, {"receipt_number", 9}, {"amount", "10"}}), QString::fromUtf8(p.heading));
  EXPECT_EQ(ageing_texts::pairStory(u"refund"_qs),
            u"The money went back to him. Tally still shows both entries; Velmora leaves both out."_qs);

  // A Tally-difference figure that does not read fails the read before any sheet opens.
  a.answer = [](const Json& q) {
    Json r = ageing_fixture::reply(asked(q));
    Json d = tallyDifference();
    // The bad figure sits in the second entry of a pair, so the check on reading has to go down to
    // every entry and not stop at the totals.
    d["pairs"][0]["entries"][1]["amount"] = "five hundred";
    if (q.contains("band")) r["bills"]["export_rows"][0]["tally_difference"] = d;
    return r;
  };
  a.state.load();
  a.settle();
  EXPECT_EQ(a.state.status(), ScreenState::Status::Failed);
}

TEST(AgeingPagesCases, OnAccountEntriesSheet) {
  Ageing a;
  a.answer = [](const Json& q) {
    // One unpaid customer, so he is row 0 and the settled one follows him. The later openSheet
    // call uses that index.
    Json r = onAccountReply(q, 1, false);
    if (!q.contains("band")) return r;
    Json& u = r["bills"]["export_rows"][0];
    // Each entry shows one wording: all of it left, a part left given as text, a payment fully
    // covered, an entry on the paid side with a negative covered amount, and an opening balance
    // with 0.001 left, which counts as covered.
    u["on_account_entries"] = {
        {{"voucher_guid", "VS1"}, {"voucher_number", "S1"}, {"voucher_root", "Sales"}, {"date", "20260110"}, {"amount", 300},
         {"side", "owes"}, {"left", 300}},
        {{"voucher_guid", "VS2"}, {"voucher_number", "S2"}, {"voucher_root", "Sales"}, {"date", "20260112"}, {"amount", 300},
         {"side", "owes"}, {"left", "120.50"}},
        {{"voucher_guid", "VP1"}, {"voucher_number", "P1"}, {"voucher_root", "Payment"}, {"date", ""}, {"amount", 50},
         {"side", "owes"}, {"left", 0}},
        {{"voucher_guid", ""}, {"voucher_number", "J4"}, {"voucher_root", "Journal"}, {"date", "20260115"}, {"amount", 80},
         {"side", "paid"}, {"covered", -80}},
        {{"opening", true}, {"amount", 10}, {"side", "owes"}, {"left", 0.001}}};
    // A credit note of 40 is kept apart from the entries. It brings a second heading in the sheet
    // and the "less" part in the customer's row.
    u["on_account_against"] = {{"count", 1}, {"source", "credit_note"}, {"amount", 40},
                               {"entries", {{{"voucher_guid", "VC1"}, {"voucher_number", "C1"}, {"date", "20260120"},
                                             {"amount", 40}, {"source", "credit_note"}}}}};
    u["tally_difference"] = tallyDifference();
    return r;
  };
  a.open({{"initialBand", "On Account"}});
  ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
  const AgeingItem* row = a.item(u"ageing-on-account-U0"_qs);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->links.size(), 2) << "the Tally note, then the entries";
  EXPECT_EQ(row->links[0].toMap().value(u"action"_qs), u"tally"_qs);
  EXPECT_EQ(row->links[1].toMap().value(u"key"_qs), u"ageing-on-account-entries-U0"_qs);
  EXPECT_EQ(row->links[1].toMap().value(u"text"_qs), u"See the entries ›"_qs);
  // With a difference on the row, the amount is named as this app's own figure, as the books show
  // another one.
  EXPECT_TRUE(row->subtitle.startsWith(u"On Account in Velmora ₹100.00 · less 1 credit note ₹40.00"_qs)) << row->subtitle.toStdString();

  // An empty optional stands for closing the sheet without choosing an entry.
  a.dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  a.state.openSheet(u"entries"_qs, 0);
  waitFor([&] { return !a.dialogs.opened.isEmpty(); });
  ASSERT_EQ(a.dialogs.opened.size(), 1);
  const QVariantList lines = a.dialogs.opened[0].properties.value(u"lines"_qs).toList();
  // Each line is flattened into key, title, subtitle and value, so one comparison covers the
  // texts, the order and the number of lines.
  QStringList seen;
  for (const QVariant& l : lines) {
    const QVariantMap m = l.toMap();
    seen << m.value(u"key"_qs).toString() + u" | "_qs + m.value(u"title"_qs).toString() + u" | "_qs +
                m.value(u"subtitle"_qs).toString() + u" | "_qs + m.value(u"value"_qs).toString();
  }
  // The entries keep the order of the reply and the kept-apart group comes last. The key ends in
  // the voucher id, or in the number when there is no id, as for J4, or in nothing for the opening
  // balance.
  const QStringList expected{
      u"ageing-on-account-entries-heading | What makes up On Account | Customer 0 | "_qs,
      u"ageing-on-account-entry-VS1 | Sale S1 · 10 Jan 2026 | Unpaid | ₹300.00"_qs,
      u"ageing-on-account-entry-VS2 | Sale S2 · 12 Jan 2026 | ₹120.50 of it unpaid | ₹300.00"_qs,
      u"ageing-on-account-entry-VP1 | Payment P1 · no date | You paid him · covered by his bills | ₹50.00"_qs,
      u"ageing-on-account-entry-J4 | Journal J4 · 15 Jan 2026 | -₹80.00 used against these entries | ₹80.00"_qs,
      u"ageing-on-account-entry- | Opening balance | Covered by his receipts, oldest first | ₹10.00"_qs,
      u"ageing-on-account-kept-heading | Credit notes not set against a bill in Tally |  | "_qs,
      u"ageing-on-account-entry-VC1 | Credit note C1 · 20 Jan 2026 | Not set against any bill in Tally | ₹40.00"_qs};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(a.reads.size(), 1u) << "a dismissed sheet reads nothing";

  // An entry's figure that does not read fails the read.
  a.answer = [](const Json& q) {
    Json r = onAccountReply(q, 1, false);
    if (q.contains("band"))
      r["bills"]["export_rows"][0]["on_account_entries"] = {{{"voucher_guid", "VS1"}, {"amount", 300}, {"side", "owes"}, {"left", nullptr}}};
    return r;
  };
  a.state.load();
  a.settle();
  EXPECT_EQ(a.state.status(), ScreenState::Status::Failed);
}

// The host's new inputs: waiting reads nothing, a new epoch reads with the user's own date and band, a scope
// changed while waiting resets them even when it changed back, and a picked date stops following today.
TEST(AgeingScreenLevels, NewInputsFromTheHost) {
  const QVariantMap base{{"companyGuid", "C1"}, {"companyName", "Sahyadri Traders"}, {"fromDate", "20250401"},
                         {"toDate", "20260331"}, {"ledgerGuid", "D1"}, {"reloadToken", 1}};
  // Builds a full set of inputs from the base and the given changes. update() takes the whole set
  // and not just what changed, so a value left out here goes back to its base, which is why later
  // calls repeat the token and the figure.
  auto with = [&](std::initializer_list<std::pair<const char*, QVariant>> changes) {
    QVariantMap p = base;
    for (const auto& [k, v] : changes) p.insert(QString::fromLatin1(k), v);
    return p;
  };
  Ageing a;
  // deferLoad holds back the first read. Nothing is loading, so open() returns at once, and the
  // zero reads below do not come from looking too early.
  a.open({{"ledgerGuid", "D1"}, {"reloadToken", 1}, {"deferLoad", true}});
  EXPECT_EQ(a.reads.size(), 0u) << "waiting reads nothing";
  EXPECT_NE(a.state.status(), ScreenState::Status::Loaded);
  // The base has no deferLoad and is otherwise what the screen was opened with, so the only change
  // is that the wait ends.
  a.state.update(base);
  a.settle();
  ASSERT_EQ(a.reads.size(), 1u) << "the wait lifted";
  a.state.update(base);
  a.settle();
  EXPECT_EQ(a.reads.size(), 1u) << "the same inputs read nothing";

  // The user picks a date and a band; a new epoch reads again with both.
  a.pickedDay = u"20260101"_qs;
  a.state.choosePeriod();
  a.settle();
  a.state.openBand(u"91+"_qs);
  a.settle();
  ASSERT_EQ(a.reads.size(), 3u);
  // A higher token means that the data may have changed, not the question. The read keeps the
  // user's date and band, although the inputs still say 31 March and no band.
  a.state.update(with({{"reloadToken", 2}}));
  a.settle();
  ASSERT_EQ(a.reads.size(), 4u);
  EXPECT_EQ(a.reads.back()["to_date"], "20260101");
  EXPECT_EQ(a.reads.back()["band"], "91+");
  a.state.update(with({{"reloadToken", 2}, {"netReceivable", 3500.5}}));
  a.settle();
  EXPECT_EQ(a.reads.size(), 5u) << "a new dashboard figure reads again";

  // Waiting with the scope changed and changed back: the inputs' dates and no band all the same.
  a.state.update(with({{"reloadToken", 2}, {"netReceivable", 3500.5}, {"toDate", "20260228"}, {"deferLoad", true}}));
  a.state.update(with({{"reloadToken", 2}, {"netReceivable", 3500.5}, {"deferLoad", true}}));
  a.settle();
  EXPECT_EQ(a.reads.size(), 5u);
  // The wait ends and today is to be followed, so the date comes from the period service. The
  // user's 1 January and his band are given up because the scope had changed in between.
  a.state.update(with({{"reloadToken", 2}, {"netReceivable", 3500.5}, {"needsToday", true}}));
  a.settle();
  ASSERT_EQ(a.reads.size(), 6u);
  EXPECT_EQ(a.reads.back()["to_date"], "20260315") << "the scope changed: the user's date gives way, today is followed";
  EXPECT_FALSE(a.reads.back().contains("band"));
  EXPECT_FALSE(a.state.selectedBand());
}

// Seven ordinary bands of which the last three are red, one in the muted colour.
Json sevenBands(const Json& q) {
  Json r = ageing_fixture::reply(asked(q));
  Json& t = r["answer"]["totals"];
  // Gives the order of the bands, which the card's colours depend on; "On Account" stands last,
  // outside the ordinary ones.
  t["bands"] = {"Not due", "0-15", "16-30", "31-45", "46-60", "61-90", "91+", "On Account"};
  // The amounts add up to 2650, the figure set for all three totals below. The band 0-15 is empty
  // on purpose, to see that it still counts as a place when colours are given out.
  t["band_amounts"] = {{"Not due", 100}, {"0-15", 0}, {"16-30", 300}, {"31-45", 400}, {"46-60", 500}, {"61-90", 600},
                       {"91+", 700}, {"On Account", 50}};
  t["band_counts"] = {{"Not due", 1}, {"0-15", 0}, {"16-30", 1}, {"31-45", 1}, {"46-60", 1}, {"61-90", 1}, {"91+", 1}, {"On Account", 1}};
  t["gross_open_bills"] = t["sale_open_bills"] = t["net_receivable"] = 2650;
  r["answer"].erase("export_rows");
  // The card is drawn from totals alone, so the debtor rows are emptied and their count is set to
  // 0 to match.
  r["answer"]["export_rows"] = Json::array();
  r["answer"]["full_source_count"] = 0;
  return r;
}

TEST(AgeingPagesCases, PencilCard) {
  {
    Ageing a;
    a.answer = sevenBands;
    // Both flags together choose this design. Embedded without fromDashboard gives the plain card,
    // tested at the end.
    a.open({{"fromDashboard", true}, {"embedded", true}});
    ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
    EXPECT_EQ(a.state.design(), AgeingState::PencilCard);
    EXPECT_EQ(a.item(u"ageing-controls"_qs)->title, u"Age from"_qs);
    EXPECT_EQ(a.item(u"ageing-controls"_qs)->value, u"Due date"_qs);
    EXPECT_EQ(a.item(u"ageing-controls"_qs)->detail, u"Oldest bills first"_qs);
    EXPECT_EQ(a.item(u"ageing-change-period"_qs)->title, u"As on 31 Mar 2026 · including GST · tap a band for its bills"_qs);
    // Colours go by a band's place in the full list, not among those shown. 0-15 is hidden, yet
    // 16-30 still gets the colour of the third place. The last three ordinary bands are red, and
    // On Account is muted as it has no age.
    const struct { const char* band; const char* colour; } colours[] = {
        {"Not due", "#22c55e"}, {"16-30", "#f97316"}, {"31-45", "#ea580c"}, {"46-60", "#dc2626"}, {"61-90", "#dc2626"},
        {"91+", "#dc2626"}, {"On Account", "muted"}};
    for (const auto& c : colours) {
      const AgeingItem* band = a.item(u"ageing-band-"_qs + QString::fromLatin1(c.band));
      ASSERT_TRUE(band) << c.band;
      EXPECT_EQ(band->colour, QString::fromLatin1(c.colour)) << c.band << ": an empty band keeps its place";
    }
    EXPECT_FALSE(a.item(u"ageing-band-0-15"_qs)) << "an empty band is not shown";
    // 700 is the largest of the amounts, so its bar is drawn at full length.
    EXPECT_DOUBLE_EQ(a.item(u"ageing-band-91+"_qs)->fraction, 1.0);
    // No tap came before this, unlike on the full page, where these lines stay closed until the
    // heading is tapped.
    EXPECT_TRUE(a.item(u"ageing-tie-net"_qs)) << "the reconciliation is always open";
    EXPECT_FALSE(a.item(u"ageing-view"_qs));
    // A band on the card always pushes the full page, back to the receivables.
    a.state.tap(a.row(u"ageing-band-91+"_qs));
    ASSERT_EQ(a.pushes.size(), 1u);
    EXPECT_EQ(a.pushes[0].second.value(u"backLabel"_qs), u"Back to receivables"_qs);
    // The pushed page must not be embedded as well, or a card would open where the full page is
    // expected.
    EXPECT_FALSE(a.pushes[0].second.value(u"embedded"_qs).toBool());
    EXPECT_TRUE(a.pushes[0].second.value(u"dateApi"_qs).isValid()) << "the date service is handed on";
  }
  {
    Ageing a;
    a.answer = [](const Json& q) {
      Json r = ageing_fixture::reply(asked(q));
      // The loop variable is a reference into the reply, so the assignment sets the amounts
      // themselves to zero.
      for (auto& [k, v] : r["answer"]["totals"]["band_amounts"].items()) v = 0;
      r["answer"]["state"] = "zero";
      r["answer"]["totals"]["gross_open_bills"] = r["answer"]["totals"]["sale_open_bills"] = r["answer"]["totals"]["net_receivable"] = 0;
      return r;
    };
    // A dashboard figure of 0 is a real figure that is given, and it agrees with the zero totals,
    // so the read passes.
    a.open({{"fromDashboard", true}, {"embedded", true}, {"netReceivable", 0}});
    ASSERT_EQ(a.state.status(), ScreenState::Status::Loaded) << a.state.errorText().toStdString();
    EXPECT_EQ(a.item(u"ageing-no-bands"_qs)->title, u"No open bills in this period."_qs);
    EXPECT_EQ(a.item(u"ageing-tie-net"_qs)->title, u"Net receivable"_qs);
  }
  {
    // A bad On Account figure fails the read: the card shows its failure, not a broken line.
    Ageing a;
    a.answer = [](const Json& q) {
      Json r = ageing_fixture::reply(asked(q));
      // The figure is text that is no amount. It is refused on reading, and the failed card keeps
      // no lines at all, not even those whose figures were good.
      r["answer"]["totals"]["on_account_unpaid"] = "n/a";
      return r;
    };
    a.open({{"fromDashboard", true}, {"embedded", true}});
    EXPECT_EQ(a.state.status(), ScreenState::Status::Failed);
    EXPECT_TRUE(a.state.itemList().empty());
  }
  {
    // Embedded alone: the plain card, the as-on line over the band summary.
    Ageing a;
    // Without fromDashboard the card keeps the full page's wording for the date and its tappable
    // reconciliation heading.
    a.open({{"embedded", true}});
    EXPECT_EQ(a.state.design(), AgeingState::PlainCard);
    EXPECT_EQ(a.item(u"ageing-change-period"_qs)->title, u"Ageing as on 31 Mar 2026"_qs);
    EXPECT_TRUE(a.item(u"ageing-reconciliation"_qs));
    EXPECT_TRUE(a.item(u"ageing-band-91+"_qs));
  }
  // A band for missing dates has no age to colour, so it is muted even though it is in the list.
  // An unknown band falls to red, so it is not shown as if it were current.
  EXPECT_EQ(ageing_texts::pencilBandColour(u"Date not recorded"_qs, {u"Not due"_qs, u"Date not recorded"_qs}), u"muted"_qs);
  EXPECT_EQ(ageing_texts::pencilBandColour(u"999+"_qs, {u"Not due"_qs}), u"#dc2626"_qs) << "a band not found is red";
}

}  // namespace ageing_screen_test
