// The customer ledger over a scripted route: the hero before a reply, both-sided and zero rows, paging from
// one books version, the echo checks, the period, the search delay, the voucher, the movement and the
// statement PDF read back with pdftotext.
#include "final/customer_analysis/ledger/customer_ledger_pdf.h"
#include "final/customer_analysis/ledger/customer_ledger_screen.h"
#include "kits/final_shared/final_date_selector.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_save_dialog.h"
#include "core/errors.h"
#include "core/latch.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_ledger_test {

using testing_support::run;

// The ids here are repeated in the rows and replies below. They have to agree, because the screen
// refuses a reply or a row for another ledger.
const CustomerSnapshotScope kScope{u"co-1"_qs, u"led-1"_qs, u"20240401"_qs, u"20250331"_qs, std::nullopt, std::nullopt};

// Debit and credit are Json rather than numbers so that a test can send a figure as text. The
// running balance is whatever the test passes; nothing here works it out from the two sides.
Json row(const std::string& guid, const std::string& date, Json debit, Json credit, double running,
         const std::string& number = "S/1", const std::string& type = "Sales") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", guid}, {"date", date},
              {"debit", debit}, {"credit", credit}, {"running_balance_raw", running},
              {"voucher_details", {{"voucher_number", number}, {"voucher_type", type}}}};
}

// A ledger server: pages of the rows it holds (5, then 10) from one fingerprint, echoing what it was asked;
// each switch bends one reply the way a faulty server could.
struct LedgerServer {
  // Served in the order given. The server neither sorts nor filters, so a test that cares about
  // order sets it here.
  std::vector<Json> rows;
  // Json so that a test can send null for a balance that is not available.
  Json opening = -1000.0, closing = -2500.5;
  std::string fingerprint = "fp-1";
  // Every request in the order received, stored before the reply is built, so refused and bent
  // replies are counted too.
  std::vector<Json> calls;
  // Empty by default. When set, it edits the finished reply in place and can look at the request
  // to bend only some of the calls.
  std::function<void(Json& reply, const Json& request)> bend;

  Json answer(const Json& q) {
    calls.push_back(q);
    // An export gets every row and ignores both the offset and the page size.
    const bool whole = q.value("export_all", false);
    size_t offset = 0;
    // A continuation is the letter c and the index of the next row, so "c5" starts at row 5.
    if (q.contains("activity_continuation")) offset = std::stoul(q["activity_continuation"].get<std::string>().substr(1));
    const size_t limit = size_t(q.value("activity_limit", 5));
    Json page = Json::array();
    // With 12 rows the first page ends at 5. The next has offset 5 and limit 10, which is cut from
    // 15 to 12.
    const size_t end = whole ? rows.size() : std::min(rows.size(), offset + limit);
    for (size_t i = whole ? 0 : offset; i < end; ++i) page.push_back(rows[i]);
    Json selections = Json::object();
    // Echoes the period and ids asked for, so a plain reply passes the screen's echo check. The
    // request must hold all four keys, since a const Json cannot add a missing one.
    for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"}) selections[k] = q[k];
    // loaded_count is the end of this page, not its length. This voucher_request carries
    // ledger_guid while the ledger section's does not, and the movement test tells the two apart
    // by that.
    Json entries{{"state", "available"}, {"rows", page}, {"loaded_count", end}, {"total_vouchers", rows.size()},
                 {"data_fingerprint", fingerprint},
                 {"voucher_request", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"parent_data_fingerprint", fingerprint}}},
                 {"info", {{"basis", "Counting vouchers only."}}}};
    // Left out on the last page, which is how the end is told. With 12 rows the first page sends
    // "c5" and a next page of 7.
    if (end < rows.size()) {
      entries["continuation"] = "c" + std::to_string(end);
      entries["next_page_count"] = std::min<size_t>(10, rows.size() - end);
    }
    Json reply{{"page_id", "customer.vouchers.ledger"},
               {"selections", selections},
               {"controls", {{"query", q["query"]}, {"kind", q["kind"]}, {"sort", q["sort"]}, {"month", q["month"]}}},
               {"sections",
                {{"identity", {{"state", "available"}, {"customer", "Apex & Co. (Pune)"}}},
                 {"ledger",
                  {{"state", "available"}, {"opening_raw", opening}, {"closing_raw", closing}, {"reason", ""},
                   {"months", Json::array({Json{{"value", "202404"}, {"label", "Apr 2024"}}})},
                   {"synced_at", "20250331"}, {"debit_total", 3000.5}, {"credit_total", 1500.0},
                   {"voucher_request", {{"company_guid", "co-1"}, {"parent_data_fingerprint", fingerprint}}}}},
                 {"entries", entries}}}};
    if (q.value("load_balance_movement", false))
      reply["sections"]["balance_movement"] = {{"state", "available"}, {"story_views", Json::object()},
                                               {"opening_raw", opening}, {"closing_raw", closing}};
    // Runs last so that it can overrule anything above, the movement section included.
    if (bend) bend(reply, q);
    return reply;
  }
  CallRoutePtr route() {
    // Reads the server through its pointer at each call, so rows or a bend changed later apply to
    // the next request. The server has to outlive the route.
    return makeCallRoute([this](QString, Json q) -> QCoro::Task<Json> { co_return answer(q); });
  }
};

// Dates cycle through 10 to 27 April, always two digits, so each stays a valid yyyymmdd day inside
// the scope. Row 16 has a debit of 1700 and a running balance of -1700: the balance follows the
// index and is not a sum of the debits before it.
std::vector<Json> manyRows(int n) {
  std::vector<Json> out;
  for (int i = 0; i < n; ++i)
    out.push_back(row("v-" + std::to_string(i), "202404" + QString::number(10 + i % 18).toStdString(), 100.0 * (i + 1), 0,
                      -100.0 * (i + 1), "S/" + std::to_string(i)));
  return out;
}

// Lets the event loop run in steps of about 10 ms, so 3000 allows 300 of them. The condition is
// tested before each step, and a finished state returns at once. Running out of time is not
// reported here; the checks after the call have to notice it.
void waitWhile(const std::function<bool()>& busy, int ms = 3000) {
  QEventLoop loop;
  for (int i = 0; i < ms / 10 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// A coroutine's arguments live in its frame (a lambda's captures would not outlive the lambda).
QCoro::Task<void> exportAndMark(CustomerLedgerScreenState* state, bool* done) {
  // The flag is set only after the export has run to its end, so a test can tell a dropped export
  // from one still waiting. The state and the flag are passed by pointer and must outlive the
  // task.
  co_await state->exportFlow(false);
  *done = true;
}

struct Opened {
  QString guid;
  Json request;
};

// Each test gets a fresh server and empty records. The doubles write into the fixture through a
// plain pointer, which holds because the screens are locals of the test and go before the fixture
// does.
class CustomerLedgerTest : public ::testing::Test {
 protected:
  // Notices, sheets and movements are recorded; the statement is saved for real, its bytes kept; it shares
  // through the recording sheet.
  class Recorded : public CustomerLedgerServices {
   public:
    explicit Recorded(CustomerLedgerTest* t) : t_(t) {}
    void notice(QObject*, QString text) override { t_->notices << text; }
    QCoro::Task<void> information(DialogHost*, QString title, QString body) override {
      // Title and body go in one after the other, so the first dialog is info[0] and info[1].
      t_->info << title << body;
      co_return;
    }
    QCoro::Task<void> openMovement(CustomerLedgerMovement m) override {
      t_->movements.push_back(m);
      co_return;
    }
    QCoro::Task<bool> save(ExportSaver::Context c, QByteArray bytes, QString name) override {
      // The bytes are copied into the record before they are moved on to the saver, so they can be
      // checked whatever the saving does.
      t_->saved.push_back({bytes, name});
      auto job = ExportSaver::saveWithToast(std::move(c), std::move(bytes), std::move(name));
      co_return co_await std::move(job);
    }
    QCoro::Task<std::optional<QString>> share(QByteArray bytes, QString mime, QString subject) override {
      auto job = t_->sheet.shareFile(std::move(bytes), std::move(mime), std::move(subject));
      co_return co_await std::move(job);
    }

   private:
    CustomerLedgerTest* t_;
  };
  // Records each voucher asked for.
  class RecordedOpening : public CustomerLedgerVoucherOpening {
   public:
    explicit RecordedOpening(CustomerLedgerTest* t) : t_(t) {}
    QCoro::Task<void> open(QPointer<QObject>, CustomerSnapshotScope, QString guid, Json request,
                           std::function<bool()>) const override {
      t_->opened.push_back({guid, request});
      co_return;
    }

   private:
    CustomerLedgerTest* t_;
  };
  // A voucher whose check fails.
  class RefusedOpening : public CustomerLedgerVoucherOpening {
   public:
    QCoro::Task<void> open(QPointer<QObject>, CustomerSnapshotScope, QString, Json,
                           std::function<bool()>) const override {
      // The co_return below is never reached, but it makes this a coroutine, so the error is held
      // in the task and raised where the screen awaits it, not at the call.
      throw FormatError(u"Voucher could not be verified"_qs);
      co_return;
    }
  };
  // The services go in first because setInputs starts the first read. The wait then returns once
  // that read has ended, whether it succeeded or not.
  void start(CustomerLedgerScreenState& s) {
    s.setServices(services);
    s.setInputs(kScope, u"Sahyadri Trading"_qs, u"Apex"_qs, server.route(), opener);
    waitWhile([&] { return s.loadingFirst(); });
  }

  LedgerServer server;
  // Built while the members below it do not exist yet. That works because the constructor only
  // stores the pointer.
  std::shared_ptr<Recorded> services = std::make_shared<Recorded>(this);
  CustomerLedgerVoucherOpener opener = std::make_shared<const RecordedOpening>(this);
  QStringList notices, info;
  std::vector<CustomerLedgerMovement> movements;
  std::vector<std::pair<QByteArray, QString>> saved;
  RecordingShareSheet sheet;
  std::vector<Opened> opened;
};

TEST_F(CustomerLedgerTest, BeforeTheFirstReplyTheHeroIsADashAndNothingActs) {
  server.rows = manyRows(3);
  auto gate = std::make_shared<Latch>();
  // Holds every reply until the gate fires, which keeps the screen in its state before the first
  // reply for as long as the checks need.
  const CallRoutePtr slow = makeCallRoute([this, gate](QString, Json q) -> QCoro::Task<Json> {
    co_await waitFor(gate);
    co_return server.answer(q);
  });
  CustomerLedgerScreenState s;
  s.setServices(services);
  s.setInputs(kScope, u"Sahyadri Trading"_qs, u"Apex"_qs, slow, opener);
  // An invalid value stands for "no figure", so it cannot be mistaken for a balance of zero.
  EXPECT_FALSE(s.heroAmount().isValid());
  EXPECT_EQ(s.statusLine(), u"Balance unavailable · as on 31 March 2025"_qs);
  EXPECT_FALSE(s.hasReply());
  EXPECT_FALSE(s.movementEnabled());
  EXPECT_TRUE(s.countLine().isEmpty());
  EXPECT_TRUE(s.progress());
  run(s.exportFlow(false));
  EXPECT_TRUE(saved.empty()) << "no statement before a reply";
  gate->fire();
  waitWhile([&] { return s.loadingFirst(); });
  // The amount keeps its sign; a negative closing is what the status line calls to receive.
  EXPECT_EQ(s.heroAmount().toDouble(), -2500.5);
  EXPECT_EQ(s.statusLine(), u"To receive · as on 31 March 2025"_qs);
  EXPECT_EQ(s.customerTitle(), u"Apex & Co. (Pune)"_qs);
  EXPECT_EQ(s.countLine(), u"3 of 3 vouchers"_qs);
  EXPECT_EQ(s.openingSide(), u"Dr"_qs);
  // The first request: the selections, then the controls, then the page size.
  const Json& q = server.calls.front();
  // Compared as a list in the order the request gives its keys, so a moved key fails as well as a
  // missing or extra one.
  std::vector<std::string> keys;
  for (auto it = q.begin(); it != q.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"company_guid", "ledger_guid", "from_date", "to_date", "query", "kind", "sort",
                                            "month", "activity_limit"}));
  EXPECT_EQ(q["activity_limit"], 5);
}

TEST_F(CustomerLedgerTest, AnOpenerWithoutAValidPeriodReadsNothing) {
  CustomerLedgerScreenState s;
  s.setServices(services);
  // The period starts one day after it ends, so it is refused before the route is used.
  s.open({{u"companyGuid"_qs, u"co-1"_qs}, {u"ledgerGuid"_qs, u"led-1"_qs}, {u"fromYmd"_qs, u"20250401"_qs},
          {u"toYmd"_qs, u"20250331"_qs}, {u"rpc"_qs, QVariant::fromValue(server.route())}});
  EXPECT_TRUE(s.failed());
  EXPECT_FALSE(s.progress());
  EXPECT_EQ(s.errorText(), u"Select a customer and a valid period."_qs);
  // The retry meets the same invalid period, so it must not send a request either.
  s.retry();
  EXPECT_TRUE(server.calls.empty());
}

TEST_F(CustomerLedgerTest, BothSidedAndZeroRowsShowTheirFigures) {
  // The three shapes a row can take: both sides filled, with the credit sent as text; neither
  // side; and one side only.
  server.rows = {row("v-1", "20240410", 1200.0, "300.50", -900.0), row("v-2", "20240411", 0, 0, -900.0),
                 row("v-3", "20240412", 0, 1500.0, 600.0)};
  CustomerLedgerScreenState s;
  start(s);
  ASSERT_EQ(s.rowList().size(), 3u);
  const CustomerLedgerRow& both = s.rowList()[0];
  EXPECT_EQ(both.debit.toDouble(), 1200.0);
  EXPECT_EQ(both.credit.toDouble(), 300.5) << "a figure sent as text reads as its number";
  EXPECT_FALSE(both.zero);
  EXPECT_EQ(both.runningSide, u"Dr"_qs);
  EXPECT_EQ(both.dateText, u"10 April 2024"_qs);
  const CustomerLedgerRow& zero = s.rowList()[1];
  // A side of 0 is shown as no figure. The zero flag is set because both sides are 0.
  EXPECT_FALSE(zero.debit.isValid());
  EXPECT_FALSE(zero.credit.isValid());
  EXPECT_TRUE(zero.zero);
  // The side follows the sign of the running balance: 600 is Cr, while the -900 above is Dr.
  EXPECT_EQ(s.rowList()[2].runningSide, u"Cr"_qs);
  EXPECT_FALSE(s.rowList()[2].debit.isValid());
}

TEST_F(CustomerLedgerTest, APageThatRepeatsAVoucherOrChangedBooksIsRefusedWhole) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    // Replacing the server clears the calls, the bend and the fingerprint of the variant before,
    // so the call counts below start from zero.
    server = LedgerServer();
    server.rows = manyRows(12);
    CustomerLedgerScreenState s;
    start(s);
    ASSERT_EQ(s.rowList().size(), 5u);
    EXPECT_EQ(s.loadMoreLabel(), u"Load 7 more"_qs);
    server.bend = [variant](Json& reply, const Json& q) {
      // The first page goes out unbent, so the fault always arrives on the second page, with five
      // good rows already held.
      if (!q.contains("activity_continuation")) return;
      Json& rows = reply["sections"]["entries"]["rows"];
      if (variant == 0) rows[1]["voucher_guid"] = "v-2";  // held from page 1
      if (variant == 1) reply["sections"]["entries"]["data_fingerprint"] = "fp-2";
      if (variant == 2) rows[0]["date"] = "20240331";  // the day before the period
    };
    run(s.loadPage(true));
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.rowList().size(), 5u) << "page 1 stays";
    EXPECT_FALSE(s.loadMoreEnabled());
    // One read for each page: the refused page is not asked for again by itself.
    ASSERT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls[1]["activity_limit"], 10);
    EXPECT_EQ(server.calls[1]["activity_continuation"], "c5");
    // While failed, rows open nothing; the retry line reads the first page again.
    run(s.voucherFlow(u"v-0"_qs, false));
    EXPECT_TRUE(opened.empty());
    server.bend = nullptr;
    s.retry();
    waitWhile([&] { return s.loadingFirst(); });
    EXPECT_FALSE(s.failed());
    // The retry starts over from the first page instead of repeating the continuation that failed.
    EXPECT_FALSE(server.calls.back().contains("activity_continuation"));
  }
}

// A further page adds its rows below the ones shown and touches none of them: the list is what formatting
// every held row afresh gives.
TEST_F(CustomerLedgerTest, LoadMoreAddsOnlyItsOwnRows) {
  // Seventeen rows make pages of 5, 10 and 2, so both a full and a short further page are added.
  server.rows = manyRows(17);
  // Row 7 arrives with the second page, so the zero flag is also checked on an added row.
  server.rows[7]["debit"] = 0;
  server.rows[7]["credit"] = 0;
  CustomerLedgerScreenState s;
  start(s);
  ASSERT_EQ(s.rowList().size(), 5u);
  // Attached after the first page, so the signals counted come from the further pages alone.
  QSignalSpy inserted(s.rows(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(s.rows(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(s.rows(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(s.rows(), &QAbstractItemModel::modelReset);
  for (const int held : {15, 17}) {
    run(s.loadPage(true));
    ASSERT_FALSE(s.failed());
    ASSERT_EQ(s.rowList().size(), size_t(held));
  }
  ASSERT_EQ(inserted.size(), 2);
  // rowsInserted gives the parent, the first and the last index, both ends included: 5 to 14 is
  // ten rows, and 15 to 16 is two.
  EXPECT_EQ(inserted[0][1].toInt(), 5);
  EXPECT_EQ(inserted[0][2].toInt(), 14);
  EXPECT_EQ(inserted[1][1].toInt(), 15);
  EXPECT_EQ(inserted[1][2].toInt(), 16);
  EXPECT_TRUE(removed.isEmpty() && changed.isEmpty() && reset.isEmpty());
  // The same rows in one page, formatted in one go.
  CustomerLedgerScreenState whole;
  // Puts all the rows into the first reply and removes the continuation, so the second screen
  // formats 17 rows in one go.
  server.bend = [this](Json& reply, const Json&) {
    reply["sections"]["entries"]["rows"] = server.rows;
    reply["sections"]["entries"].erase("continuation");
  };
  start(whole);
  ASSERT_EQ(whole.rowList().size(), 17u);
  EXPECT_TRUE(whole.rowList() == s.rowList());
  EXPECT_TRUE(s.rowList()[7].zero);
  EXPECT_EQ(s.rowList()[16].voucherGuid, u"v-16"_qs);
  EXPECT_EQ(s.rowList()[16].running, QVariant(-1700.0));
  EXPECT_EQ(s.rowList()[16].runningSide, u"Dr"_qs);
}

TEST_F(CustomerLedgerTest, AnotherEchoOrABadRowIsRefused) {
  // Each entry spoils one thing in a first reply that would otherwise be accepted, so a case that
  // passes by mistake points to the one check concerned.
  const std::vector<std::pair<const char*, std::function<void(Json&, const Json&)>>> bends = {
      {"another month", [](Json& r, const Json&) { r["controls"]["month"] = "202405"; }},
      {"another sort", [](Json& r, const Json&) { r["controls"]["sort"] = "oldest"; }},
      {"another ledger", [](Json& r, const Json&) { r["selections"]["ledger_guid"] = "led-2"; }},
      {"another page", [](Json& r, const Json&) { r["page_id"] = "customer.vouchers"; }},
      {"a row of another ledger", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0]["ledger_guid"] = "led-2"; }},
      {"an unreadable debit", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0]["debit"] = "12a"; }},
      {"no credit", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0].erase("credit"); }},
      {"rows not a list", [](Json& r, const Json&) { r["sections"]["entries"]["rows"] = "none"; }},
      {"ledger unavailable", [](Json& r, const Json&) { r["sections"]["ledger"]["state"] = "unavailable"; }},
      {"a row after the period", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0]["date"] = "20250401"; }},
  };
  for (const auto& [name, bend] : bends) {
    SCOPED_TRACE(name);
    server = LedgerServer();
    server.rows = manyRows(3);
    server.bend = bend;
    CustomerLedgerScreenState s;
    start(s);
    EXPECT_TRUE(s.failed());
    EXPECT_FALSE(s.hasReply()) << "a refused reply's figures are never shown";
    EXPECT_FALSE(s.heroAmount().isValid());
  }
  // A row on to_date passes.
  server = LedgerServer();
  server.rows = {row("v-1", "20250331", 5.0, 0, -5.0)};
  CustomerLedgerScreenState s;
  start(s);
  EXPECT_FALSE(s.failed());
  EXPECT_EQ(s.rowList().size(), 1u);
}

TEST_F(CustomerLedgerTest, TheSamePeriodUnderAnotherPresetReadsNothing) {
  server.rows = manyRows(2);
  std::vector<FinalDateSelection> offered;
  std::optional<FinalDateSelection> answer;
  // Answers the test's period, noting the period it was opened on.
  struct OfferedOpener final : FinalDatePickerOpener {
    // Both members are references, so the test can change the answer between two openings and read
    // what was offered without a new opener.
    OfferedOpener(std::vector<FinalDateSelection>& offered, const std::optional<FinalDateSelection>& answer)
        : offered(offered), answer(answer) {}
    QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost*, FinalDatePickerInputs in) override {
      offered.push_back(in.initial);
      co_return answer;
    }
    std::vector<FinalDateSelection>& offered;
    const std::optional<FinalDateSelection>& answer;
  };
  services->periods = std::make_shared<OfferedOpener>(offered, answer);
  CustomerLedgerScreenState s;
  start(s);
  const size_t before = server.calls.size();
  FinalDateSelection fy;
  fy.fromYmd = u"20240401"_qs;
  fy.toYmd = u"20250331"_qs;
  fy.label = u"This FY"_qs;
  fy.key = u"this_fy"_qs;
  answer = fy;
  run(s.choosePeriodFlow());
  EXPECT_EQ(server.calls.size(), before) << "the same dates read nothing";
  ASSERT_EQ(offered.size(), 1u);
  // The scope holds only dates, so until a preset has been picked there is none to offer.
  EXPECT_EQ(offered[0].key, u"custom"_qs) << "first offered as a custom range of the scope";
  EXPECT_EQ(offered[0].label, u"Custom range"_qs);
  run(s.choosePeriodFlow());
  EXPECT_EQ(offered[1].key, u"this_fy"_qs) << "the picked preset is offered next time";
  // Another period reads at once, keeping the choices.
  s.chooseKind(1);
  waitWhile([&] { return s.loadingFirst(); });
  FinalDateSelection q1;
  q1.fromYmd = u"20240401"_qs;
  q1.toYmd = u"20240630"_qs;
  answer = q1;
  run(s.choosePeriodFlow());
  waitWhile([&] { return s.loadingFirst(); });
  EXPECT_EQ(server.calls.back()["to_date"], "20240630");
  // The kind chosen before the change of period is still sent with it.
  EXPECT_EQ(server.calls.back()["kind"], "sales");
  EXPECT_EQ(s.scope().toDate, u"20240630"_qs);
}

TEST_F(CustomerLedgerTest, ThreeQuickLettersReadOnceTrimmed) {
  server.rows = manyRows(4);
  CustomerLedgerScreenState s;
  start(s);
  const size_t before = server.calls.size();
  s.searchEdited(u" a"_qs);
  EXPECT_TRUE(s.rowList().empty()) << "the list empties at the first letter";
  EXPECT_TRUE(s.progress());
  s.searchEdited(u" ab"_qs);
  s.searchEdited(u" abc "_qs);
  EXPECT_EQ(server.calls.size(), before);
  // The first half of the condition waits out the search delay, the second the read that follows.
  // The limit is longer than usual because it has to cover both.
  waitWhile([&] { return server.calls.size() == before || s.loadingFirst(); }, 5000);
  ASSERT_EQ(server.calls.size(), before + 1);
  EXPECT_EQ(server.calls.back()["query"], "abc");
  // Only the request is trimmed; the box keeps the text as typed, spaces included.
  EXPECT_EQ(s.search(), u" abc "_qs);
}

TEST_F(CustomerLedgerTest, AVoucherOpensWithTheServersRequestAndItsGuid) {
  server.rows = manyRows(2);
  CustomerLedgerScreenState s;
  start(s);
  run(s.voucherFlow(u"v-1"_qs, false));
  ASSERT_EQ(opened.size(), 1u);
  // The guid of the row is added to the request the reply supplied; the fingerprint and ledger
  // below come from that reply unchanged.
  EXPECT_EQ(opened[0].request["voucher_guid"], "v-1");
  EXPECT_EQ(opened[0].request["parent_data_fingerprint"], "fp-1");
  EXPECT_EQ(opened[0].request["ledger_guid"], "led-1");

  // Without a fingerprint: the notice, and no call.
  server.bend = [](Json& r, const Json&) { r["sections"]["entries"]["voucher_request"].erase("parent_data_fingerprint"); };
  s.retry();
  waitWhile([&] { return s.loadingFirst(); });
  run(s.voucherFlow(u"v-1"_qs, false));
  // The count stays at the one opening from before.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(notices.back(), u"Refresh the ledger before opening this voucher."_qs);

  // A failed opening is a short notice only.
  server.bend = nullptr;
  s.retry();
  waitWhile([&] { return s.loadingFirst(); });
  // Takes effect for the screen started next; the first screen keeps the opener it was given.
  opener = std::make_shared<const RefusedOpening>();
  CustomerLedgerScreenState t;
  start(t);
  run(t.voucherFlow(u"v-1"_qs, false));
  EXPECT_EQ(notices.back(), u"Could not open this voucher. Refresh and try again."_qs);
  EXPECT_FALSE(t.openingVoucher());
  // A voucher that cannot be opened leaves the ledger itself usable, unlike a page that is
  // refused.
  EXPECT_FALSE(t.failed());
}

TEST_F(CustomerLedgerTest, TheMovementOpensFromTheSameBooks) {
  server.rows = manyRows(2);
  CustomerLedgerScreenState s;
  start(s);
  // The movement is a read of its own: the first page again with load_balance_movement set. Its
  // fingerprint must match the one the screen holds.
  run(s.movementFlow());
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_TRUE(movements[0].movement.available());
  EXPECT_EQ(movements[0].customerName, u"Apex & Co. (Pune)"_qs);
  EXPECT_EQ(server.calls.back()["load_balance_movement"], true);
  EXPECT_EQ(server.calls.back()["activity_limit"], 5);
  // Its voucher opens from the ledger section's request.
  movements[0].onVoucher(u"v-0"_qs);
  waitWhile([&] { return opened.empty(); });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].request.contains("ledger_guid"), false) << "the ledger section's request, not the entries'";
  // Another books version: not shown.
  server.bend = [](Json& r, const Json& q) {
    // Only the movement's read is bent, so the screen still holds fp-1 when fp-9 comes back.
    if (q.value("load_balance_movement", false)) r["sections"]["entries"]["data_fingerprint"] = "fp-9";
  };
  run(s.movementFlow());
  EXPECT_EQ(movements.size(), 1u);
  EXPECT_EQ(notices.back(), u"Could not read how the balance moved. Refresh and try again."_qs);
}

TEST_F(CustomerLedgerTest, TheInformationDialogJoinsItsParagraphs) {
  server.rows = manyRows(1);
  CustomerLedgerScreenState s;
  start(s);
  run(s.informationFlow());
  ASSERT_EQ(info.size(), 2);
  EXPECT_EQ(info[0], u"Customer ledger amounts"_qs);
  // The last paragraph is the basis text the server sent, set off by an empty line from the
  // screen's own words.
  EXPECT_TRUE(info[1].endsWith(u"Dr and Cr mean debit and credit.\n\nCounting vouchers only."_qs)) << info[1].toStdString();
}

// ---- the statement ------------------------------------------------------------------------------------------

TEST(CustomerLedgerPdfText, FigureAndFileNameCases) {
  // Zero has no side. Other balances lose their sign and carry Dr or Cr instead, and a missing one
  // is spelled out so that it does not read as zero.
  EXPECT_EQ(CustomerLedgerPdf::balance(0.0), u"₹0.00"_qs);
  EXPECT_EQ(CustomerLedgerPdf::balance(std::nullopt), u"Unavailable"_qs);
  EXPECT_EQ(CustomerLedgerPdf::balance(-1500.0), u"₹1,500.00 Dr"_qs);
  EXPECT_EQ(CustomerLedgerPdf::balance(250.5), u"₹250.50 Cr"_qs);
  EXPECT_EQ(CustomerLedgerPdf::money(std::nullopt), u"—"_qs);
  EXPECT_EQ(CustomerLedgerPdf::money(1500.0), u"₹1,500.00"_qs);
  // The ampersand, full stop and brackets are dropped, but the spaces around the ampersand both
  // stay, which leaves two in a row.
  EXPECT_EQ(CustomerLedgerPdf::fileName(u"Apex & Co. (Pune)"_qs), u"Apex  Co Pune ledger.pdf"_qs);
  EXPECT_EQ(CustomerLedgerPdf::fileName(u"अपेक्स"_qs), u" ledger.pdf"_qs);
  // Tabs and line breaks turn into a space so the words stay apart, while the control character in
  // the next case is removed with nothing in its place.
  EXPECT_EQ(CustomerLedgerPdf::fileName(u"Apex\tTraders\nPune"_qs), u"Apex Traders Pune ledger.pdf"_qs);
  EXPECT_EQ(CustomerLedgerPdf::fileName(u"Apex\u0007Traders"_qs), u"ApexTraders ledger.pdf"_qs);
}

TEST_F(CustomerLedgerTest, TheStatementPrintsOpeningToClosingInTheRepliesOrder) {
  // The newer row is put first although the export asks for oldest first. If the PDF sorted the
  // rows itself, S/1 would come before R/7.
  server.rows = {row("v-2", "20240502", 0, 1500.0, 500.0, "R/7", "Receipt"),
                 row("v-1", "20240410", 1000.0, 0, -1000.0, "S/1", "Sales")};
  // Zero and null print differently: ₹0.00 for the opening and Unavailable for the closing.
  server.opening = 0.0;
  server.closing = nullptr;
  CustomerLedgerScreenState s;
  start(s);
  ASSERT_TRUE(s.hasReply());
  // The statement's own rows: one without a debit.
  server.bend = [](Json& r, const Json& q) {
    // Applies to the export alone. The ledger on screen was loaded with a debit in every row and
    // is not affected.
    if (q.value("export_all", false)) r["sections"]["entries"]["rows"][1].erase("debit");
  };
  ScriptedSaveDialog dialog;
  testing_support::TempHome home;
  const QString path = home.path() + u"/statement.pdf"_qs;
  dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  run(s.exportFlow(false));
  // A reference into the list of calls, so it must not be used after the next export adds to that
  // list.
  const Json& q = server.calls.back();
  EXPECT_EQ(q["export_all"], true);
  // The statement is asked for oldest first and with no search.
  EXPECT_EQ(q["sort"], "oldest");
  EXPECT_EQ(q["query"], "");
  EXPECT_EQ(q["activity_limit"], 10);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].second, u"Apex  Co Pune ledger.pdf"_qs);
  EXPECT_EQ(notices.back(), u"Saved · "_qs + path);
  const pdf_probe::Probe probe(saved[0].first);
  const QString text = probe.text(0, true);
  // The first page as a picture, for a person to look at.
  const QImage page = probe.image(1, 100);
  EXPECT_FALSE(page.isNull());
  page.save(testing_support::outputDir(u"screens"_qs) + u"/customer_ledger_pdf_page1.png"_qs);
  for (const QString& h : CustomerLedgerPdf::kHeaders) EXPECT_TRUE(text.contains(h)) << h.toStdString();
  const qsizetype opening = text.indexOf(u"Opening"_qs), r7 = text.indexOf(u"R/7"_qs),
                  s1 = text.indexOf(u"S/1"_qs), closing = text.indexOf(u"Closing"_qs);
  // indexOf gives -1 for text that is not found. Each position must be greater than the one
  // before, so a missing piece fails the check as surely as a wrong order.
  EXPECT_TRUE(opening >= 0 && opening < r7 && r7 < s1 && s1 < closing) << text.toStdString();
  EXPECT_TRUE(text.contains(u"₹0.00"_qs));
  EXPECT_TRUE(text.contains(u"Unavailable"_qs));
  // 3,000.50 is the server's debit_total; the rows' own debits come to no such sum, so the total
  // printed is the one sent.
  EXPECT_TRUE(text.contains(u"₹3,000.50"_qs) && text.contains(u"₹1,500.00"_qs)) << "the totals";
  EXPECT_TRUE(text.contains(u"—"_qs)) << "an absent debit";
  EXPECT_TRUE(text.contains(u"Customer ledger · 1 April 2024 to 31 March 2025"_qs));

  // Share hands the bytes as a PDF.
  run(s.exportFlow(true));
  ASSERT_EQ(sheet.files.size(), 1u);
  EXPECT_EQ(sheet.files[0].mimeType, u"application/pdf"_qs);
  EXPECT_TRUE(sheet.files[0].bytes.startsWith("%PDF"));
}

TEST_F(CustomerLedgerTest, AStatementNotWholeOrUnreadableMakesNoFile) {
  server.rows = manyRows(3);
  // Three ways an export can be unfit: more rows remain, a running balance cannot be read, or a
  // total cannot be read.
  const std::vector<std::function<void(Json&, const Json&)>> bends = {
      [](Json& r, const Json& q) {
        if (q.value("export_all", false)) r["sections"]["entries"]["continuation"] = "c1";
      },
      [](Json& r, const Json& q) {
        if (q.value("export_all", false)) r["sections"]["entries"]["rows"][0]["running_balance_raw"] = "lots";
      },
      [](Json& r, const Json& q) {
        if (q.value("export_all", false)) r["sections"]["ledger"]["debit_total"] = "n/a";
      },
  };
  for (const auto& bend : bends) {
    // The ledger loads from a good reply first and the bend comes after, so the failure belongs to
    // the export alone.
    server.bend = nullptr;
    CustomerLedgerScreenState s;
    start(s);
    server.bend = bend;
    notices.clear();
    run(s.exportFlow(false));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(notices, QStringList{u"Could not prepare the full statement. Try again."_qs});
    EXPECT_TRUE(s.hasReply()) << "the ledger held is not touched";
    EXPECT_FALSE(s.exporting());
  }
}

TEST_F(CustomerLedgerTest, ASearchEditDuringTheExportDropsItUnsaved) {
  server.rows = manyRows(3);
  CustomerLedgerScreenState s;
  start(s);
  auto gate = std::make_shared<Latch>();
  const CallRoutePtr held = makeCallRoute([this, gate](QString, Json q) -> QCoro::Task<Json> {
    // Only the export waits at the gate; the first page loads as usual.
    if (q.value("export_all", false)) co_await waitFor(gate);
    co_return server.answer(q);
  });
  CustomerLedgerScreenState t;
  t.setServices(services);
  t.setInputs(kScope, u"Sahyadri Trading"_qs, u"Apex"_qs, held, opener);
  waitWhile([&] { return t.loadingFirst(); });
  bool done = false;
  // Runs as far as the closed gate and then hands control back, with the export still under way.
  auto exporting = exportAndMark(&t, &done);
  QCoreApplication::processEvents();
  EXPECT_TRUE(t.exporting());
  t.searchEdited(u"x"_qs);
  // The edit ends the export at once, before its reply has come.
  EXPECT_FALSE(t.exporting());
  gate->fire();
  // The reply is now let through and the flow runs to its end, so the empty records below mean
  // that it was dropped and not that it is still waiting.
  run(std::move(exporting));
  EXPECT_TRUE(done);
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(notices.isEmpty());
}

}  // namespace customer_ledger_test
