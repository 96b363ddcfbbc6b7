// "Who owes us?" and "Customer credit balances": the R1 read's checks as a table, the readers (paging,
// search, workings, CSV, explanations, the from date after a new as-on date), the state over a scripted
// route (stale replies, the date choice, new inputs, one snapshot scope for both sides, the export bytes),
// and the screen drawn offscreen as the Question Bank's route opens it.
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "final/receivables/balance_question_reply.h"
#include "final/receivables/screens/receivables_screens.h"
#include "core/errors.h"
#include "core/log.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/qb_sheets.h"
#include "platform/share_sheet.h"
#include "tests/support/routed_view.h"
#include "tests/support/qml_harness.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace balance_question_test {

namespace bq = balance_question_reply;
using testing_support::run;

// One turn of the event loop, awaited.
QCoro::Task<> tick() { co_await QCoro::sleepFor(std::chrono::milliseconds(1)); }
// Each turn waits 2 ms with events running, so the default is about 10 ms. A read held by the
// scripted route polls on a 1 ms timer and moves on only while the loop turns.
void spin(int turns = 5) {
  for (int i = 0; i < turns; ++i) QTest::qWait(2);
}

const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_RECEIVABLES_TEST_DIR "/PageHost.qml"));

// An R1 answer of `owing` debtors (the first named "Asha Traders") and `credits` in credit.
Json answer(int owing, int credits, const char* asOn = "20260331", const char* company = "C1") {
  // The totals are summed and the counts taken from the same loops that build the rows, so an
  // unchanged answer agrees with itself. Tests that need a bad reply alter a copy.
  Json rows = Json::array(), creditRows = Json::array();
  double owed = 0, credit = 0;
  for (int i = 0; i < owing; ++i) {
    // Amounts fall by 1000 a row, so the largest comes first: three debtors give 3000.5, 2000.5
    // and 1000.5, and total_owed is 6001.5. With 23 debtors, Asha Traders owes 23000.5.
    const double a = 1000.0 * (owing - i) + 0.5;
    owed += a;
    rows.push_back({{"company_guid", company}, {"ledger_guid", "D" + std::to_string(i)},
                    {"customer", i == 0 ? std::string("Asha Traders") : "Customer " + std::to_string(i)}, {"amount", a}});
  }
  for (int i = 0; i < credits; ++i) {
    credit += 250;
    // The credit amount is text while the debtors' amounts are numbers, so the readers meet both
    // forms. The CSV test relies on the two decimals in "250.00".
    creditRows.push_back({{"company_guid", company}, {"ledger_guid", "K" + std::to_string(i)},
                          {"customer", "Credit " + std::to_string(i)}, {"credit_amount", "250.00"}});
  }
  return Json{{"report_id", "R1"},
              {"state", owing ? "available" : "zero"},
              {"scope", {{"company_guid", company}, {"as_on", asOn}, {"report_id", "R1"}}},
              {"export_rows", rows},
              {"company_totals", {{"customer_credit_rows", creditRows}, {"customers_owing", owing}, {"customers_in_credit", credits},
                                  {"total_owed", owed}, {"customer_credit_total", credit}, {"net_receivable", owed - credit}}},
              {"metadata", {{"outputs", {{"totals.total_owed", {{"meaning", "What customers owe."}}},
                                         {"rows[].amount", {{"meaning", "Each customer's closing."}}}}}}}};
}

// Gives the sentence a refused reply carries, or an empty string when validate accepts it. Only
// VelmoraError is caught, so any other exception fails the test that called this.
QString refusal(const Json& reply, const char* asOn = "20260331") {
  try {
    (void)bq::validate(reply, QStringLiteral("C1"), QString::fromLatin1(asOn));
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return {};
}

TEST(ReceivablesLoadersCases, BalanceQuestionReadChecks) {
  // Each altered reply starts as a good answer of three debtors and one credit and breaks one
  // thing, so its sentence can be tied to one check.
  Json otherDay = answer(3, 1);
  otherDay["scope"]["as_on"] = "20260330";
  Json otherReport = answer(3, 1);
  otherReport["scope"]["report_id"] = "R2";
  Json countOff = answer(3, 1);
  // The totals now claim 4 debtors while export_rows still holds 3.
  countOff["company_totals"]["customers_owing"] = 4;
  Json rowElsewhere = answer(3, 1);
  rowElsewhere["company_totals"]["customer_credit_rows"][0]["company_guid"] = "C2";
  Json notAMap = answer(3, 1);
  notAMap["export_rows"].push_back(7);
  // The count is raised along with the added 7, so a plain count of entries agrees at 4 and the
  // refusal has to come from the entry itself.
  notAMap["company_totals"]["customers_owing"] = 4;
  struct Case {
    const char* name;
    Json reply;
    const char* sentence;
  };
  const std::vector<Case> cases{
      {"as asked", {{"answer", answer(3, 1)}}, ""},
      {"an empty R1", {{"answer", answer(0, 0)}}, ""},
      {"another company", {{"answer", answer(3, 1, "20260331", "C2")}}, "Receivable scope differs"},
      {"another day", {{"answer", otherDay}}, "Receivable scope differs"},
      {"another report", {{"answer", otherReport}}, "Receivable scope differs"},
      {"no answer", Json::object(), "Receivable scope differs"},
      {"counts off", {{"answer", countOff}}, "R1 debtor population is incomplete"},
      {"a credit row of another company", {{"answer", rowElsewhere}}, "Customer company differs"},
  };
  // An empty sentence means the reply must be accepted. An R1 with no rows, whose state is "zero",
  // is such a case and not an error.
  for (const Case& c : cases) EXPECT_EQ(refusal(c.reply).toStdString(), c.sentence) << c.name;
  EXPECT_FALSE(refusal({{"answer", notAMap}}).isEmpty()) << "a row that is no map is refused";
}

TEST(ReceivablesLoadersCases, BalanceQuestionReaders) {
  // Debtors D0 to D22 and credits K0 and K1, enough to tell the two sides apart by size alone.
  const Json a = answer(23, 2);
  const std::vector<Json> owing = bq::rows(a, false);
  ASSERT_EQ(owing.size(), 23u);
  EXPECT_EQ(bq::rows(a, true).size(), 2u);
  EXPECT_EQ(bq::matching(owing, QStringLiteral("  ASHA ")).size(), 1u) << "case and blanks do not count";
  // A search of blanks alone counts as no search and keeps all 23 rows, while a word that matches
  // nothing gives an empty list.
  EXPECT_EQ(bq::matching(owing, QStringLiteral("   ")).size(), 23u);
  EXPECT_EQ(bq::matching(owing, QStringLiteral("nobody")).size(), 0u);
  EXPECT_EQ(bq::emptyLine(QStringLiteral("nobody"), false), QStringLiteral("No matching customer."));
  EXPECT_EQ(bq::emptyLine(QString(), true), QStringLiteral("No customer credit balances at this date."));
  EXPECT_EQ(bq::emptyLine(QString(), false), QStringLiteral("No customers owe you at this date."));
  EXPECT_EQ(bq::countLine(answer(1, 0), false), QStringLiteral("1 customer · Ledger closing balances"));
  EXPECT_EQ(bq::countLine(a, true), QStringLiteral("2 customers · Ledger closing balances"));

  Json inCredit = answer(1, 0);
  // Only the net is changed, so the label must follow the sign of net_receivable itself and not a
  // fresh sum of the owed and credit totals.
  inCredit["company_totals"]["net_receivable"] = -2500;
  const std::vector<bq::Working> w = bq::workings(inCredit);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2].label, QStringLiteral("Net credit balance"));
  EXPECT_TRUE(w[2].amount.startsWith(u'-')) << w[2].amount.toStdString();
  EXPECT_EQ(bq::workings(a)[2].label, QStringLiteral("Net receivable"));
  // A missing net must not throw, and it takes the label of a net that is not negative.
  Json noNet = a;
  noNet["company_totals"].erase("net_receivable");
  EXPECT_EQ(bq::workings(noNet)[2].label, QStringLiteral("Net receivable"));

  // Every row of the side, with its side, whatever the search; the header shows "as on".
  const QString owingCsv = bq::csv(a, false, QStringLiteral("Sahyadri Traders"), QStringLiteral("20260331"));
  const QStringList lines = owingCsv.split(QStringLiteral("\r\n"));
  // One header and 23 rows. The line end stands between lines only: one after the last row would
  // make split return a 25th, empty line.
  ASSERT_EQ(lines.size(), 24);
  EXPECT_EQ(lines[0], QStringLiteral("\"company\",\"as on\",\"basis\",\"customer\",\"balance\",\"side\""));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Sahyadri Traders\",\"")));
  // The balance is written as a bare number without grouping or padding: 1000 × 23 + 0.5 becomes
  // 23000.5.
  EXPECT_TRUE(lines[1].contains(QStringLiteral("\"Asha Traders\",\"23000.5\",\"Dr\""))) << lines[1].toStdString();
  const QString creditCsv = bq::csv(a, true, QStringLiteral("Sahyadri Traders"), QStringLiteral("20260331"));
  EXPECT_EQ(creditCsv.count(QStringLiteral("\"Cr\"")), 2);
  EXPECT_TRUE(creditCsv.contains(QStringLiteral("\"250.00\""))) << "the amount as it came";
  // With no rows the header stands alone, so no line end is written.
  EXPECT_EQ(bq::csv(answer(0, 0), false, QStringLiteral("S"), QStringLiteral("20260331")).count(QStringLiteral("\r\n")), 0);

  EXPECT_EQ(bq::information(a), QStringLiteral("What customers owe.\n\nEach customer's closing."));
  EXPECT_EQ(bq::information(answer(0, 0).erase("metadata") ? Json::object() : Json::object()), QStringLiteral("Explanation unavailable."));

  // A day before the from date moves it to the 1 April on or before that day; a later one leaves it.
  EXPECT_EQ(bq::fromDateFor(QStringLiteral("20250401"), QStringLiteral("20250315")), QStringLiteral("20240401"));
  // 20 April 2025 is past that year's 1 April, so the from date stays in 2025. 15 March 2025 above
  // falls before it and goes back to 2024.
  EXPECT_EQ(bq::fromDateFor(QStringLiteral("20250601"), QStringLiteral("20250420")), QStringLiteral("20250401"));
  EXPECT_EQ(bq::fromDateFor(QStringLiteral("20240401"), QStringLiteral("20260331")), QStringLiteral("20240401"));
}

// A route that answers each read with the R1 answer of the day asked, or holds it until released.
struct Server {
  int owing = 23, credits = 2;
  // How many of the coming reads fail. Each failure takes one off, so a value of 1 makes one read
  // fail and the next one answer.
  int failures = 0;
  bool hold = false;
  std::vector<Json> asked;
  // One release for each held read, in the order asked. Call an entry once, while its read still
  // waits.
  std::vector<std::function<void()>> held;
  CallRoutePtr route() {
    // The lambda is a coroutine that uses its captured `this` again after it resumes, so both the
    // lambda object and the Server must outlive any read still waiting. The request is taken by
    // value and lives in the coroutine's own frame.
    return makeCallRoute([this](QString, Json q) -> QCoro::Task<Json> {
      // Recorded before the hold and the failure, so asked also counts reads that are still
      // waiting or that fail.
      asked.push_back(q);
      if (hold) {
        bool go = false;
        // The release writes to a local of the waiting coroutine. That variable is gone once the
        // read has finished.
        held.push_back([&go] { go = true; });
        while (!go) co_await tick();
      }
      // Checked after the hold, so a held read uses up a failure when it is released, not when it
      // is asked.
      if (failures > 0) {
        --failures;
        throw FormatError(QStringLiteral("offline"));
      }
      // The answer takes its day from the request, so a late reply still carries its own date and
      // passes the scope check. That date is how a test can tell which reply is on show.
      co_return Json{{"answer", answer(owing, credits, q["asOnDate"].get<std::string>().c_str())}};
    });
  }
};

struct Opened {
  QString company, customer;
  CustomerSnapshotScope scope;
  CallRoutePtr rpc;
};

// Drives BalanceQuestionState with no window. The scripted server stands behind rpc, and the
// recording services write what the state asks for into the fixture's own fields, where the tests
// read it.
class BalanceQuestion : public ::testing::Test {
 protected:
  // The picker answers `picked` and records its day; the snapshots opened are recorded.
  class Recording final : public BalanceQuestionServices {
   public:
    explicit Recording(BalanceQuestion* cases) : cases_(cases) {}
    // Answers at once with whatever the test put in picked, which holds no value until then. The
    // day passed in is kept, so the length of pickerAsked tells whether the picker was opened at
    // all.
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString asOn) override {
      cases_->pickerAsked.push_back(asOn);
      co_return cases_->picked;
    }
    QCoro::Task<void> openSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc) override {
      cases_->opened.push_back({company, customer, scope, rpc});
      co_return;
    }

   private:
    BalanceQuestion* cases_;
  };
  // The body runs after the members are built, so state exists by now. Recording keeps a bare
  // pointer back to this fixture.
  BalanceQuestion() { state.setServices(std::make_shared<Recording>(this)); }
  // Each call hands over the same rpc, so two calls with equal arguments give equal inputs. That
  // is what the "same inputs read nothing" check depends on.
  QVariantMap inputs(bool credit = false, const char* asOn = "20260331") {
    return {{QStringLiteral("companyGuid"), QStringLiteral("C1")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
            {QStringLiteral("asOn"), QString::fromLatin1(asOn)},   {QStringLiteral("fromDate"), QStringLiteral("20250401")},
            {QStringLiteral("credit"), credit},                    {QStringLiteral("rpc"), QVariant::fromValue(rpc)}};
  }
  // Waits up to 200 turns for a read to end, then runs five more so that work following the status
  // change can finish. It does not fail when time runs out, so tests check the status afterwards.
  // When nothing is loading it is just a short pause.
  void settle() {
    for (int i = 0; i < 200 && (state.status() == ScreenState::Status::Loading || state.status() == ScreenState::Status::Idle); ++i)
      spin(1);
    spin();
  }
  Server server;
  // Built from server, so it must stay declared after it: members are initialised in the order
  // they are declared.
  CallRoutePtr rpc = server.route();
  BalanceQuestionState state;
  std::optional<QString> picked;
  std::vector<QString> pickerAsked;
  std::vector<Opened> opened;
};

TEST_F(BalanceQuestion, PagesSearchesAndOpensOneScopeForBothSides) {
  state.open(inputs());
  settle();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded);
  // The whole object is compared, so the request carries the company and the day and nothing else.
  // The from date and the side are not sent.
  EXPECT_EQ(server.asked.at(0), (Json{{"companyGuid", "C1"}, {"asOnDate", "20260331"}}));
  EXPECT_EQ(state.title(), QStringLiteral("Who owes us?"));
  // The list starts at 5 rows and grows by 10: 5, 15, then 23. The button names what the next step
  // will really add, so the last one says 8, and its text is empty once every row is shown.
  EXPECT_EQ(state.rows()->rowCount(), 5);
  EXPECT_EQ(state.moreText(), QStringLiteral("Load 10 more"));
  state.loadMore();
  EXPECT_EQ(state.rows()->rowCount(), 15);
  EXPECT_EQ(state.moreText(), QStringLiteral("Load 8 more"));
  state.loadMore();
  EXPECT_EQ(state.rows()->rowCount(), 23);
  EXPECT_EQ(state.moreText(), QString());
  state.setSearch(QStringLiteral("customer 1"));
  EXPECT_EQ(state.shown(), 5) << "typing returns to 5 rows";
  EXPECT_EQ(state.matches(), 11);
  EXPECT_TRUE(state.clearShown());
  // Blanks alone do not count as a search, so the clear button goes and all 23 rows match again.
  state.setSearch(QStringLiteral("   "));
  EXPECT_FALSE(state.clearShown());
  EXPECT_EQ(state.matches(), 23);
  state.setSearch(QStringLiteral("zz"));
  EXPECT_EQ(state.emptyLine(), QStringLiteral("No matching customer."));
  state.clearSearch();

  // The customer is opened by the row's key as the model gives it, found through the role's name,
  // just as a delegate in the list would read it.
  state.openCustomer(state.rows()->data(state.rows()->index(0), state.rows()->roleNames().key("rowKey")).toString());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].customer, QStringLiteral("Asha Traders"));
  EXPECT_EQ(opened[0].company, QStringLiteral("Sahyadri Traders"));
  EXPECT_EQ(opened[0].rpc, rpc) << "the opener's route is handed on";

  // Only the side changes, on the same state, so the second snapshot can be compared with the
  // first.
  state.open(inputs(true));
  settle();
  EXPECT_EQ(state.title(), QStringLiteral("Customer credit balances"));
  EXPECT_EQ(state.rows()->rowCount(), 2);
  state.openCustomer(state.rows()->data(state.rows()->index(0), state.rows()->roleNames().key("rowKey")).toString());
  ASSERT_EQ(opened.size(), 2u);
  // Company, from date and to date must be the same for a debtor and a customer in credit, and no
  // comparison date is set. Only the ledger tells the two scopes apart.
  for (const Opened& o : opened) {
    EXPECT_EQ(o.scope.companyGuid, QStringLiteral("C1"));
    EXPECT_EQ(o.scope.fromDate, QStringLiteral("20250401"));
    EXPECT_EQ(o.scope.toDate, QStringLiteral("20260331"));
    EXPECT_FALSE(o.scope.compareFromDate);
  }
  EXPECT_EQ(opened[1].scope.ledgerGuid, QStringLiteral("K0"));
}

// "Load more" adds only the next matches after the rows shown; those stay, and a row it added opens its
// own customer, while searching too.
TEST_F(BalanceQuestion, LoadMoreAddsTheNextMatchesOnly) {
  state.open(inputs());
  settle();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded);
  state.setSearch(QStringLiteral("customer 1"));  // Customer 1 and 10 to 19: 11 matches
  ASSERT_EQ(state.rows()->rowCount(), 5);
  const int nameRole = state.rows()->roleNames().key("name"), keyRole = state.rows()->roleNames().key("rowKey");
  const auto names = [&] {
    QStringList out;
    for (int i = 0; i < state.rows()->rowCount(); ++i) out << state.rows()->data(state.rows()->index(i), nameRole).toString();
    return out;
  };
  const QStringList first = names();
  std::vector<std::pair<int, int>> inserted;
  int removedOrReset = 0;
  QObject::connect(state.rows(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int b) { inserted.push_back({a, b}); });
  QObject::connect(state.rows(), &QAbstractItemModel::rowsRemoved, [&] { ++removedOrReset; });
  QObject::connect(state.rows(), &QAbstractItemModel::modelReset, [&] { ++removedOrReset; });
  // A change to rows already shown counts with removals and resets, so rebuilding or refreshing
  // the list in place fails the test too.
  QObject::connect(state.rows(), &QAbstractItemModel::dataChanged, [&] { ++removedOrReset; });
  state.loadMore();
  // Rows 0 to 4 were there, and 11 matches leave 5 to 10 to add. They must arrive as one
  // insertion.
  EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{5, 10}}));
  EXPECT_EQ(removedOrReset, 0) << "the rows shown are left as they are";
  const QStringList all = names();
  ASSERT_EQ(all.size(), 11);
  EXPECT_EQ(all.mid(0, 5), first);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(all[i].startsWith(QStringLiteral("Customer 1"))) << all[i].toStdString();
  // The first five were Customer 1, 10, 11, 12 and 13, so the added ones begin at 14.
  EXPECT_EQ(all.mid(5), (QStringList{u"Customer 14"_qs, u"Customer 15"_qs, u"Customer 16"_qs, u"Customer 17"_qs,
                                     u"Customer 18"_qs, u"Customer 19"_qs}))
      << "the matches in the answer's order, most owed first";
  EXPECT_EQ(state.moreText(), QString());
  // shown() is the limit, 5 + 10, and not the number of rows, which stops at 11.
  EXPECT_EQ(state.shown(), 15);
  state.loadMore();
  EXPECT_EQ(inserted.size(), 1u) << "nothing is left to add";
  // Row 6 was added by the second page: after 1, 10, 11, 12, 13 and 14 comes Customer 15, whose
  // ledger is D15. An index taken from the unfiltered list would open Customer 6.
  state.openCustomer(state.rows()->data(state.rows()->index(6), keyRole).toString());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].customer, QStringLiteral("Customer 15"));
  EXPECT_EQ(opened[0].scope.ledgerGuid, QStringLiteral("D15"));
}

TEST_F(BalanceQuestion, NewInputsClearTheSearchOnlyForAnotherSideOrCompany) {
  state.open(inputs());
  settle();
  state.setSearch(QStringLiteral("asha"));
  state.open(inputs());
  // No settling is needed here: a read is recorded while open() is still running, because a QCoro
  // task runs at once up to its first wait.
  EXPECT_EQ(server.asked.size(), 1u) << "the same inputs read nothing";
  state.open(inputs(false, "20260301"));
  settle();
  EXPECT_EQ(server.asked.size(), 2u);
  EXPECT_EQ(state.search(), QStringLiteral("asha")) << "only the date changed";
  // The day stays as it was and only the side changes, so the cleared search is due to the side.
  state.open(inputs(true, "20260301"));
  settle();
  EXPECT_EQ(server.asked.size(), 3u);
  EXPECT_EQ(state.search(), QString());
}

TEST_F(BalanceQuestion, FailureLogsAndTryAgainReads) {
  // The capture has to exist before open(), or the line for the failed read would be missed.
  vlog::Capture log;
  server.failures = 1;
  state.open(inputs());
  settle();
  ASSERT_EQ(state.status(), ScreenState::Status::Failed);
  EXPECT_EQ(state.errorText(), QStringLiteral("Could not load these balances."));
  EXPECT_FALSE(state.answer());
  // The log names the question, the day and the cause, while the page shows only the general
  // sentence. "offline" is the text the scripted route threw.
  EXPECT_TRUE(log.contains(QStringLiteral("[RECEIVABLES-QUESTION] Who owes us? as on 20260331 failed: offline")))
      << log.lines().join(u'\n').toStdString();
  state.retry();
  settle();
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
}

TEST_F(BalanceQuestion, ALateReplyChangesNothing) {
  server.hold = true;
  state.open(inputs());
  state.open(inputs(false, "20260301"));
  // Both reads are already waiting before the loop has turned once, the older at 0 and the newer
  // at 1. They are released in the opposite order, so the older reply comes last.
  ASSERT_EQ(server.held.size(), 2u);
  server.held[1]();
  settle();
  ASSERT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.asOn(), QStringLiteral("20260301"));
  server.held[0]();
  // The status is Loaded already, so there is no change to wait for. The longer spin gives the old
  // reply time to arrive and be dropped.
  spin(20);
  // Had the old reply been taken, its scope would say 20260331.
  EXPECT_EQ(json::textOf((*state.answer())["scope"], "as_on"), QStringLiteral("20260301"));
}

TEST_F(BalanceQuestion, TheDateChoice) {
  server.hold = true;
  state.open(inputs());
  // The read is still held, so the state is loading and the picker must not even be opened.
  state.chooseDate();
  EXPECT_TRUE(pickerAsked.empty()) << "the button does nothing while a read runs";
  server.held[0]();
  settle();
  // From here reads answer without a release. The count of 1 below is the first read, so choosing
  // the day already shown adds none.
  server.hold = false;
  picked = QStringLiteral("20260331");
  state.chooseDate();
  settle();
  EXPECT_EQ(pickerAsked.size(), 1u);
  EXPECT_EQ(server.asked.size(), 1u) << "the same date reads nothing";
  // This day lies before the from date of 20250401, so the range would run backwards unless the
  // from date moved as well.
  picked = QStringLiteral("20250315");
  state.chooseDate();
  settle();
  EXPECT_EQ(server.asked.size(), 2u);
  EXPECT_EQ(state.asOn(), QStringLiteral("20250315"));
  EXPECT_EQ(state.fromDate(), QStringLiteral("20240401")) << "moved back to the 1 April before";
  // The later day is checked against the moved from date, 20240401, and not against the one first
  // given. It is not before it, so nothing moves.
  picked = QStringLiteral("20260331");
  state.chooseDate();
  settle();
  EXPECT_EQ(state.fromDate(), QStringLiteral("20240401")) << "never moved forward again";
}

TEST_F(BalanceQuestion, TheExportSharesEveryRowWhileSearching) {
  RecordingShareSheet recorder;
  ShareSheet::setInstance(&recorder);
  ScriptedDialogs dialogs;
  QString sheetCsv;
  // The program's own, its export sheet sharing at once and its text kept.
  class SharingExport final : public BalanceQuestionServices {
   public:
    explicit SharingExport(QString* kept) : kept_(kept) {}
    // Only the export is replaced; the other services stay those of the base class. The text is
    // kept before sharing, so it can be compared with the bytes that reach the share sheet.
    QCoro::Task<void> showExport(DialogHost*, QString csv, QString title) override {
      *kept_ = csv;
      // The sheet's state lives in this coroutine's frame, and awaiting share() keeps it there
      // until sharing is done.
      QbExportSheetState sheet(csv, title);
      co_await sheet.share();
    }

   private:
    QString* kept_;
  };
  // Takes the place of the recording services that the fixture's constructor set.
  state.setServices(std::make_shared<SharingExport>(&sheetCsv));
  state.setDialogs(&dialogs);
  state.open(inputs());
  settle();
  state.setSearch(QStringLiteral("asha"));
  state.exportList();
  settle();
  ASSERT_EQ(recorder.files.size(), 1u);
  EXPECT_EQ(recorder.files[0].mimeType, QStringLiteral("text/csv"));
  EXPECT_EQ(recorder.files[0].subject, QStringLiteral("Who owes us?"));
  EXPECT_EQ(QString::fromUtf8(recorder.files[0].bytes), sheetCsv);
  // The search for "asha" leaves one row on the page, yet the file holds all 23 debtors.
  EXPECT_EQ(sheetCsv.count(QStringLiteral("\"Dr\"")), 23);
  ShareSheet::setInstance(nullptr);
}

// The screen as the Question Bank's route opens it: failure with "Try again", the list, the credit rows
// at 400 and 401 wide, back and Escape; screenshots of each state and the about dialog.
class BalanceQuestionView : public RoutedViewTest {
 protected:
  BalanceQuestionView() {
    registerReceivablesScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  static BalanceQuestionState* state() { return onTop<BalanceQuestionState>(); }
  // Puts the dashboard at the bottom of the stack and the page on top, so leaving the page brings
  // the depth back to 1. It returns void because the ASSERT macros need that.
  void openPage(QmlHarness& h, QSize size, bool credit) {
    ASSERT_TRUE(h.load(kPageHost, {}, size));
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    // The route's names for the dates are fromYmd and toYmd, while the state itself is given
    // fromDate and asOn in the tests above.
    Navigator::instance().open(ScreenIds::receivablesBalanceQuestion,
                               {{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs},
                                {u"fromYmd"_qs, u"20250401"_qs}, {u"toYmd"_qs, u"20260331"_qs}, {u"credit"_qs, credit},
                                {u"rpc"_qs, QVariant::fromValue(rpc)}});
    // A failed read ends this wait just as a loaded one does, which the retry test needs. The
    // state is null until the page is on top, hence the first check.
    ASSERT_TRUE(h.settleUntil([] { return state() && state()->status() != ScreenState::Status::Loading; }));
    h.settleLayout();
  }
  Server server;
  CallRoutePtr rpc = server.route();
};

TEST_F(BalanceQuestionView, ReachedByItsIdRetriedAndLeft) {
  QmlHarness h;
  // Set before the page opens, so its first read fails and the one made by "Try again" is
  // answered.
  server.failures = 1;
  openPage(h, QSize(390, 844), false);
  ASSERT_TRUE(shown(h, u"receivables-question-failed"_qs));
  click(h, shown(h, u"receivables-question-retry"_qs));
  ASSERT_TRUE(h.settleUntil([] { return state()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  EXPECT_TRUE(shown(h, u"receivable-customer-D0"_qs));
  EXPECT_TRUE(shown(h, u"receivables-question-more"_qs));
  // The back button may carry either name, so the page's own is looked for first and the shared
  // one after it.
  click(h, shown(h, u"receivables-question-back"_qs) ? shown(h, u"receivables-question-back"_qs) : shown(h, u"backButton"_qs));
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // Opened this time without a company name, a from date or a side. The page must manage without
  // them, and the check on warnings at the end covers this visit too.
  Navigator::instance().open(ScreenIds::receivablesBalanceQuestion, {{u"companyGuid"_qs, u"C1"_qs}, {u"toYmd"_qs, u"20260331"_qs},
                                                                      {u"rpc"_qs, QVariant::fromValue(rpc)}});
  h.settleLayout();
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(BalanceQuestionView, CreditRowsStackAtFourHundredWide) {
  std::map<int, double> heights;
  // One width on each side of the edge, each with its own window, so the height is measured on a
  // fresh layout.
  for (const int width : {400, 401}) {
    QmlHarness h;
    openPage(h, QSize(width, 844), true);
    QQuickItem* row = shown(h, u"receivable-customer-K0"_qs);
    ASSERT_TRUE(row);
    heights[width] = row->height();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  EXPECT_TRUE(BalanceQuestionState::creditRowStacked(400, 1.0));
  EXPECT_FALSE(BalanceQuestionState::creditRowStacked(401, 1.0));
  // A large text scale stacks the row however wide the page is: at 1.0 the width decides, at 1.31
  // even 1280 stacks.
  EXPECT_TRUE(BalanceQuestionState::creditRowStacked(1280, 1.31));
  // The margin of 10 keeps a small rounding difference from passing for a second line.
  EXPECT_GT(heights[400], heights[401] + 10) << "the name stands above the amount at 400 wide only";
}

TEST_F(BalanceQuestionView, Screenshots) {
  for (const auto& [size, scale, dark, tag] : routed_view::everyLook()) {
    // The look is set before the page is loaded, so the page is built with it.
    routed_view::useLook(dark, scale);
    for (const bool credit : {false, true}) {
      QmlHarness h;
      h.stepAnimations();
      openPage(h, size, credit);
      state()->toggleWorkings();
      h.settleLayout();
      // This checks only that a picture was saved; it is not compared with an earlier one. The
      // workings are opened first so that they are in it.
      EXPECT_FALSE(h.savePng(QStringLiteral("balance_question_%1_").arg(credit ? "credit" : "owing") + tag).isEmpty());
      // The about dialog and the failed page are taken once for each look, on the owing side only.
      if (!credit) {
        state()->info();
        ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivablesAboutClose"_qs) != nullptr; }));
        h.settleLayout();
        EXPECT_FALSE(h.savePng(QStringLiteral("balance_question_about_") + tag).isEmpty());
        // The dialog is closed before the next read, or it would cover the picture of the failed
        // page.
        click(h, shown(h, u"receivablesAboutClose"_qs));
        h.settleLayout();
        // The server is shared by all rounds of the loop. Retrying uses up this one failure, so
        // the next page opened loads as usual.
        server.failures = 1;
        state()->retry();
        ASSERT_TRUE(h.settleUntil([] { return state()->status() == ScreenState::Status::Failed; }));
        h.settleLayout();
        EXPECT_FALSE(h.savePng(QStringLiteral("balance_question_failed_") + tag).isEmpty());
      }
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace balance_question_test
