// The customer vouchers screen over a scripted route: the request, the echo and row checks, paging from one
// books version, the period, a new customer, the amounts of a row and the explanation.
#include "final/customer_analysis/ledger/customer_vouchers_screen.h"
#include "core/errors.h"
#include "tests/support/answering_period_picker.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_vouchers_test {

using testing_support::run;

// Row dates are checked against this period with both ends included. The two unset fields at the
// end are left out of the list's request.
const CustomerSnapshotScope kScope{u"co-1"_qs, u"led-1"_qs, u"20240401"_qs, u"20250331"_qs, std::nullopt, std::nullopt};

// Debit and credit are passed as Json so that a test can send a number or a decimal string.
Json vrow(const std::string& guid, const std::string& date, Json debit, Json credit, const std::string& ledger = "led-1") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"voucher_guid", guid}, {"date", date},
              {"debit", debit}, {"credit", credit},
              {"voucher_details", {{"voucher_number", "V/" + guid}, {"voucher_type", "Sales"}}}};
}

// Stands in for the server with real paging: it echoes the selections and controls of each
// request, cuts five rows from the offset in the continuation, and names the next offset while
// rows remain. Eight rows give a first page of 0 to 4 with continuation "5", then 5 to 7 with
// none. By default each reply agrees with its request, so a test breaks just the part it is about.
struct VouchersServer {
  std::vector<Json> rows;
  std::string fingerprint = "fp-1";
  std::vector<Json> calls;
  std::function<void(Json&, const Json&)> bend;
  Json answer(const Json& q) {
    calls.push_back(q);
    size_t offset = 0;
    // The continuation is this server's own row offset written as text; the screen only has to
    // hand it back unchanged.
    if (q.contains("activity_continuation")) offset = std::stoul(q["activity_continuation"].get<std::string>());
    Json page = Json::array();
    const size_t end = std::min(rows.size(), offset + 5);
    for (size_t i = offset; i < end; ++i) page.push_back(rows[i]);
    Json sel = Json::object();
    // The request is const, so reading a key does not create it: each of these four must be
    // present in it.
    for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"}) sel[k] = q[k];
    // total_vouchers counts all rows and not those on the page, and every page carries the same
    // fingerprint unless a test bends it.
    Json entries{{"state", "available"}, {"rows", page}, {"total_vouchers", rows.size()}, {"data_fingerprint", fingerprint}};
    if (end < rows.size()) entries["continuation"] = std::to_string(end);
    Json reply{{"page_id", "customer.vouchers"},
               {"selections", sel},
               {"controls", {{"query", q["query"]}, {"kind", q["kind"]}, {"sort", q["sort"]}}},
               {"sections", {{"identity", {{"state", "available"}, {"customer", "Apex Traders"}}}, {"entries", entries}}}};
    // The bend comes last and sees the request too, so it can overwrite any part of the finished
    // reply or act on chosen pages only.
    if (bend) bend(reply, q);
    return reply;
  }
  CallRoutePtr route() {
    // The lambda holds the server's address. Assigning a new VouchersServer to the same variable
    // keeps that address, so a route made earlier answers from the new contents.
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      EXPECT_EQ(name, u"getFinalCustomerVouchers"_qs);
      co_return answer(q);
    });
  }
};

// Runs the event loop in steps of 10 ms, so 3000 ms allows 300 steps. It ends at once when nothing
// is busy and gives up silently at the limit, leaving the checks after it to fail instead of
// hanging the test.
void waitWhile(const std::function<bool()>& busy, int ms = 3000) {
  QEventLoop loop;
  for (int i = 0; i < ms / 10 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

std::vector<Json> many(int n) {
  std::vector<Json> out;
  // GUIDs run from "v0", dates lie inside the scope and amounts differ, so these rows pass the row
  // checks for led-1 as they stand.
  for (int i = 0; i < n; ++i) out.push_back(vrow("v" + std::to_string(i), "20240501", 100.0 + i, 0));
  return out;
}

class CustomerVouchersTest : public ::testing::Test {
 protected:
  // Notices, sheets and vouchers are recorded; the picker gives `pickedRow`; a refused voucher throws.
  class Recorded : public CustomerVouchersServices {
   public:
    explicit Recorded(CustomerVouchersTest* t) : t_(t) {}
    void notice(QObject*, QString text) override { t_->notices << text; }
    QCoro::Task<void> information(DialogHost*, QString, QString body) override {
      t_->info << body;
      co_return;
    }
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString guid, Json request,
                                  CallRoutePtr rpc, std::function<bool()>) override {
      // The refusal is thrown before anything is recorded, so a refused voucher leaves opened
      // empty.
      if (t_->voucherRefused) throw FormatError(u"Voucher could not be verified"_qs);
      t_->opened.push_back(request);
      t_->routes.push_back(rpc);
      // The GUID travels twice, as an argument and inside the request, and the two must agree.
      EXPECT_EQ(request["voucher_guid"], guid.toStdString());
      co_return;
    }
    QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString company, QString, CallRoutePtr rpc) override {
      EXPECT_EQ(company, u"co-1"_qs);
      t_->pickerRoutes.push_back(rpc);
      co_return t_->pickedRow;
    }
    void openLedger(CustomerSnapshotScope, QString, QString, CallRoutePtr) override {}

   private:
    CustomerVouchersTest* t_;
  };
  void start(CustomerVouchersScreenState& s) {
    s.setServices(services);
    // A fresh route is made and kept at each start, so a test can compare it by pointer with the
    // routes handed to the picker and the voucher.
    route = server.route();
    s.setInputs(kScope, u"Sahyadri"_qs, u"Apex"_qs, route);
    // Returns only after the first page has settled, whether it loaded or failed.
    waitWhile([&] { return s.loadingFirst(); });
  }
  VouchersServer server;
  CallRoutePtr route;
  // Only the address of the fixture is stored here, so it does not matter that the members below
  // are not yet constructed.
  std::shared_ptr<Recorded> services = std::make_shared<Recorded>(this);
  QStringList notices, info;
  std::optional<QVariantMap> pickedRow;
  std::vector<CallRoutePtr> pickerRoutes;
  bool voucherRefused = false;
  std::vector<Json> opened;
  std::vector<CallRoutePtr> routes;
};

TEST_F(CustomerVouchersTest, TheRequestAndARowsAmounts) {
  // The first two rows are dated on the very first and last day of the period. Their amounts cover
  // a credit alone, both sides zero, and a debit sent as a string.
  server.rows = {vrow("a", "20240401", 0, 1500.0), vrow("b", "20250331", 0, 0), vrow("c", "20240601", "250.5", 0)};
  CustomerVouchersScreenState s;
  start(s);
  ASSERT_FALSE(s.failed()) << "a row dated exactly to_date passes";
  const Json& q = server.calls.front();
  std::vector<std::string> keys;
  for (auto it = q.begin(); it != q.end(); ++it) keys.push_back(it.key());
  // The keys are compared in the order they were put into the request. A first page carries no
  // activity_continuation.
  EXPECT_EQ(keys, (std::vector<std::string>{"company_guid", "ledger_guid", "from_date", "to_date", "query", "kind", "sort",
                                            "activity_limit"}));
  ASSERT_EQ(s.rowList().size(), 3u);
  EXPECT_EQ(s.rowList()[0].debitLine, QString()) << "a credit alone shows only the credit line";
  EXPECT_EQ(s.rowList()[0].creditLine, u"₹1,500.00 Cr"_qs);
  EXPECT_EQ(s.rowList()[1].debitLine, u"₹0.00 Dr"_qs) << "both zero: one debit line of zero";
  EXPECT_EQ(s.rowList()[1].creditLine, QString());
  EXPECT_EQ(s.rowList()[2].debitLine, u"₹250.50 Dr"_qs);
  EXPECT_EQ(s.rowList()[0].title, u"Sales · V/a"_qs);
  EXPECT_EQ(s.rowList()[0].dateText, u"01-Apr-2024"_qs);
  EXPECT_EQ(s.countLine(), u"Showing 3 of 3 vouchers"_qs);
  // The screen was opened with "Apex"; the name in the reply's identity section replaces it.
  EXPECT_EQ(s.name(), u"Apex Traders"_qs);
  // A spaces-only search goes out empty.
  s.searchEdited(u"   "_qs);
  waitWhile([&] { return s.loadingFirst(); }, 5000);
  EXPECT_EQ(server.calls.back()["query"], "");
  // A voucher opens with the list's request, its GUID and the list's fingerprint, over the same route.
  run(s.voucherFlow(u"a"_qs));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["parent_data_fingerprint"], "fp-1");
  EXPECT_EQ(opened[0]["kind"], "all");
  // The limit belongs to paging the list, so it is taken out of the request that opens one
  // voucher.
  EXPECT_FALSE(opened[0].contains("activity_limit"));
  EXPECT_EQ(routes[0], route);
}

TEST_F(CustomerVouchersTest, ARefusedReplyFailsWhole) {
  // Each bend spoils one thing in a reply that would otherwise pass. The repeated GUID works
  // because row 0 is already "v0", and the unreadable credit must fail the list instead of
  // counting as zero.
  const std::vector<std::pair<const char*, std::function<void(Json&, const Json&)>>> bends = {
      {"another sort", [](Json& r, const Json&) { r["controls"]["sort"] = "oldest"; }},
      {"a row before from_date", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0]["date"] = "20240331"; }},
      {"another ledger's row", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0]["ledger_guid"] = "led-2"; }},
      {"a repeated GUID", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][1]["voucher_guid"] = "v0"; }},
      {"an unreadable credit", [](Json& r, const Json&) { r["sections"]["entries"]["rows"][0]["credit"] = "abc"; }},
      {"another period", [](Json& r, const Json&) { r["selections"]["to_date"] = "20250330"; }},
      {"identity unavailable", [](Json& r, const Json&) { r["sections"]["identity"]["state"] = "error"; }},
  };
  for (const auto& [name, bend] : bends) {
    SCOPED_TRACE(name);
    // Starting from a new server drops the previous case's bend, rows and recorded calls.
    server = VouchersServer();
    server.rows = many(3);
    server.bend = bend;
    CustomerVouchersScreenState s;
    start(s);
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(s.rowList().empty());
    // A failed first page leaves no rows to refresh, unlike a failed later page, which keeps its
    // rows and does offer the refresh.
    EXPECT_FALSE(s.refreshShown());
  }
}

TEST_F(CustomerVouchersTest, ASecondPageFromOtherBooksOrRepeatingAVoucherIsRefused) {
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    server = VouchersServer();
    // Eight rows make exactly two pages, five and then three.
    server.rows = many(8);
    CustomerVouchersScreenState s;
    start(s);
    ASSERT_EQ(s.rowList().size(), 5u);
    server.bend = [variant](Json& r, const Json& q) {
      // Requests without a continuation pass unbent, so only the second page is spoilt.
      if (!q.contains("activity_continuation")) return;
      // "v1" is already on the first page, so GUIDs must be unique across pages and not just
      // within one. The other variant changes the fingerprint, which would mix rows from two
      // states of the books.
      if (variant == 0) r["sections"]["entries"]["rows"][0]["voucher_guid"] = "v1";
      if (variant == 1) r["sections"]["entries"]["data_fingerprint"] = "fp-2";
    };
    run(s.loadPage(true));
    EXPECT_EQ(server.calls.back()["activity_continuation"], "5");
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.rowList().size(), 5u) << "the first page stays";
    EXPECT_FALSE(s.tappable());
    EXPECT_TRUE(s.refreshShown());
    // The flow itself checks that rows can be opened, so a call made directly, without a tap, is
    // stopped as well.
    run(s.voucherFlow(u"v0"_qs));
    EXPECT_TRUE(opened.empty()) << "rows cannot be opened after a failure";
    server.bend = nullptr;
    s.refreshList();
    waitWhile([&] { return s.loadingFirst(); });
    EXPECT_FALSE(server.calls.back().contains("activity_continuation")) << "Refresh list reads the first page";
    EXPECT_FALSE(s.failed());
  }
}

TEST_F(CustomerVouchersTest, ANewCustomerKeepsTheSortAndResetsTheTypeAndSearch) {
  server.rows = many(2);
  pickedRow = QVariantMap{{u"ledger_guid"_qs, u"led-2"_qs}, {u"customer"_qs, u"Bharat Steel"_qs}};
  CustomerVouchersScreenState s;
  start(s);
  // Sort, type and search are all moved away from their defaults first; otherwise the checks below
  // could not tell a kept value from a reset one.
  s.chooseSort(2);
  waitWhile([&] { return s.loadingFirst(); });
  s.chooseKind(1);
  waitWhile([&] { return s.loadingFirst(); });
  s.searchEdited(u"steel"_qs);
  waitWhile([&] { return s.loadingFirst(); }, 5000);
  // Without a name in the reply the screen has to use the picked row's. Left in, "Apex Traders"
  // from the server would win, as in the first test.
  server.bend = [](Json& r, const Json&) { r["sections"]["identity"].erase("customer"); };
  // The rows must move to the new ledger too, because one row of another ledger fails the list.
  // The echo needs no change, as it copies the request.
  for (Json& r : server.rows) r["ledger_guid"] = "led-2";
  run(s.changeCustomerFlow());
  ASSERT_EQ(pickerRoutes.size(), 1u);
  EXPECT_EQ(pickerRoutes[0], route) << "the picker reads through the same route";
  const Json& q = server.calls.back();
  EXPECT_EQ(q["ledger_guid"], "led-2");
  EXPECT_EQ(q["sort"], "biggest");
  EXPECT_EQ(q["kind"], "all");
  EXPECT_EQ(q["query"], "");
  EXPECT_EQ(s.name(), u"Bharat Steel"_qs);
  EXPECT_TRUE(s.search().isEmpty());
}

TEST_F(CustomerVouchersTest, TheSamePeriodReadsNothingAndTheExplanationFallsBack) {
  server.rows = many(1);
  std::optional<FinalDateSelection> answer;
  // The picker is given answer while it is still unset and sees the value assigned later in the
  // test.
  services->periods = std::make_shared<AnsweringPeriodPicker>(answer);
  CustomerVouchersScreenState s;
  start(s);
  FinalDateSelection same;
  same.fromYmd = kScope.fromDate;
  same.toYmd = kScope.toDate;
  // Only the dates decide: a named period with the same two dates is no change.
  same.key = u"this_fy"_qs;
  answer = same;
  const size_t before = server.calls.size();
  run(s.choosePeriodFlow());
  EXPECT_EQ(server.calls.size(), before);
  run(s.informationFlow());
  EXPECT_EQ(info.back(), u"Explanation unavailable."_qs);
  server.bend = [](Json& r, const Json&) {
    // The basis and the text for total_vouchers are joined by a blank line. Without an info map
    // the sheet falls back to a fixed sentence.
    r["sections"]["entries"]["info"] = {{"basis", "Counting vouchers."}, {"outputs", {{"total_vouchers", "All of them."}}}};
  };
  s.refreshList();
  waitWhile([&] { return s.loadingFirst(); });
  run(s.informationFlow());
  EXPECT_EQ(info.back(), u"Counting vouchers.\n\nAll of them."_qs);
}

TEST_F(CustomerVouchersTest, AVoucherThatCannotOpenIsAShortNotice) {
  server.rows = many(1);
  voucherRefused = true;
  CustomerVouchersScreenState s;
  start(s);
  // The error thrown by the opener ends inside the flow. The user gets a general notice instead of
  // the error's own text, the opening mark is cleared, and the list stays usable.
  run(s.voucherFlow(u"v0"_qs));
  EXPECT_EQ(notices, QStringList{u"Could not open this voucher. Refresh and try again."_qs});
  EXPECT_FALSE(s.opening());
  EXPECT_FALSE(s.failed());
}

TEST_F(CustomerVouchersTest, AnOpenerWithoutACustomerReadsNothing) {
  CustomerVouchersScreenState s;
  s.setServices(services);
  // The parameters name a company but no ledger, so the screen settles as failed at once instead
  // of showing progress for a read that has no customer.
  s.open({{u"companyGuid"_qs, u"co-1"_qs}, {u"companyName"_qs, u"Sahyadri"_qs}});
  EXPECT_TRUE(s.failed());
  EXPECT_FALSE(s.progress());
  s.retry();
  s.refreshList();
  EXPECT_TRUE(server.calls.empty());
}

}  // namespace customer_vouchers_test
