// The by-place and Sundry Debtors screens over scripted routes: the notes of "unavailable" and "zero", the
// hero lines, counts and sides, the pages pushed for a state and a district, the CSV of every customer,
// the as-on date pulling the from date; the group's sections, paging, kept open sections, the credit lines
// and the customer it opens; then both drawn offscreen as the program opens them, with screenshots.
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "final/receivables/screens/receivables_screens.h"
#include "final/stories/ledger_party_month_drill.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "tests/support/routed_view.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace report_screens_test {

using receivables_screens::ReportLine;

using testing_support::run;

// The macro must expand to a string literal, because it is joined to "/PageHost.qml" at compile
// time. The page is then loaded from disk and not from a compiled-in resource.
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_RECEIVABLES_TEST_DIR "/PageHost.qml"));

// Each turn runs the event loop for about 2 ms, so queued replies and resumed coroutines get their
// chance. The callers' loops are bounded: 100 rounds of spin(1) give up after roughly 200 ms, and
// the phase check that follows then fails instead of the test hanging.
void spin(int turns = 5) {
  for (int i = 0; i < turns; ++i) QTest::qWait(2);
}

// The side picks the key that holds the amount, and the other key is left out, not set to zero.
// customer("L2", "Bala Stores", "credit", 200) has credit_amount 200 and no amount at all.
Json customer(const char* guid, const char* name, const char* side, double amount) {
  Json c{{"ledger_guid", guid}, {"customer", name}, {"side", side}, {"city", "Pune"}, {"state_conflict", false}};
  if (std::string(side) == "owes") c["amount"] = amount;
  else c["credit_amount"] = amount;
  return c;
}

// Builds a reply the tests address by position: Maharashtra is state 0 and Punjab state 1, Pune is
// district 0, and Asha and Bala are customers 0 and 1. Changing the order breaks those indexes.
// The company-wide credit total is 0 while Pune holds 200, so the credit line must be missing from
// the top hero and present on the district's.
Json byPlace(const char* state = "available", const char* asOn = "20260331") {
  Json punjab{{"key", "PB"}, {"label", "Punjab"}, {"owed", 0}, {"owed_exact", "0"}, {"customers_owing", 0}, {"customers_in_credit", 0},
              {"districts", Json::array()}};
  Json pune{{"key", "MH-PUNE"}, {"label", "Pune"}, {"owed", 1500}, {"owed_exact", "1500.00"}, {"customers_owing", 1},
            {"customers_in_credit", 1}, {"credit", 200}, {"credit_exact", "200.00"},
            {"customers", {customer("L1", "Asha Traders", "owes", 1500), customer("L2", "Bala Stores", "credit", 200)}}};
  // Index 1 is Bala Stores. This flag is what puts the "PIN is in another state" remark in that
  // customer's detail.
  pune["customers"][1]["state_conflict"] = true;
  Json mh{{"key", "MH"}, {"label", "Maharashtra"}, {"owed", 1500}, {"owed_exact", "1500.00"}, {"customers_owing", 1},
          {"customers_in_credit", 1}, {"credit", 200}, {"credit_exact", "200.00"}, {"districts", {pune}}};
  return Json{{"state", state}, {"company_guid", "C1"}, {"as_on", asOn},
              {"totals", {{"total_owed", 1500}, {"customers_owing", 1}, {"customers_in_credit", 1}, {"customer_credit_total", 0}}},
              {"presentation", {{"hero_label", "Customers owe us"}, {"basis", ""}, {"place_basis", "By mailing state and PIN."},
                                {"caveats", {"A PIN of another state is flagged."}}}},
              {"states", std::string(state) == "zero" ? Json::array() : Json{mh, punjab}}};
}

// Declared early because Server::route() calls it before its body appears. The default arguments
// belong here alone; C++ does not allow the definition to repeat them.
Json details(const Json& q, const char* state = "available", bool months = true);

// Answers the screens' calls from plain fields. The route captures this object by pointer and
// reads the fields at each call, so a test can change a count or a reply between two loads, and
// the server must outlive its route.
struct Server {
  Json place = byPlace();
  // The number of coming calls that throw. It counts down by one per call, so 1 means the first
  // load fails and the retry succeeds.
  int failures = 0;
  // Every call is logged before the failure check, so a call that throws is counted here too.
  std::vector<std::pair<QString, Json>> asked;
  // 23 debits exercise both kinds of page: 5 show at first, a full page of 10 makes 15, and the
  // last page holds the remaining 8.
  int debits = 23, credits = 2, nils = 1;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      asked.push_back({name, q});
      if (failures > 0) {
        --failures;
        throw FormatError(QStringLiteral("offline"));
      }
      // The debtors page opens a customer over the same route, so the details call is answered
      // here as well. A name that matches neither branch gets the debtors reply below.
      if (name == u"getFinalCustomerDetails") co_return details(q);
      if (name == u"getFinalReceivablesByPlace") {
        Json r = place;
        // The requested day is echoed, so the reply agrees with whichever date a test applies. An
        // unavailable reply is returned exactly as the test wrote it, without an as_on.
        if (r["state"] != "unavailable") r["as_on"] = q["asOnDate"];
        co_return r;
      }
      Json d = Json::array(), c = Json::array(), n = Json::array();
      // Amounts fall by one per row, from 1000 for D0 to 978 for D22, so the rows arrive largest
      // first.
      for (int i = 0; i < debits; ++i)
        d.push_back({{"ledger_guid", "D" + std::to_string(i)}, {"customer", "Debtor " + std::to_string(i)}, {"amount", 1000 - i}});
      // The amount of -1 is a decoy: a line that shows it in place of credit_amount 300 fails the
      // credit check.
      for (int i = 0; i < credits; ++i)
        c.push_back({{"ledger_guid", "K" + std::to_string(i)}, {"customer", "Credit " + std::to_string(i)}, {"amount", -1}, {"credit_amount", 300}});
      for (int i = 0; i < nils; ++i) n.push_back({{"ledger_guid", "N" + std::to_string(i)}, {"customer", "Nil " + std::to_string(i)}, {"amount", 0}});
      // The request is sent back as the selections, with the ledger_guid set to "directory" on top
      // of it.
      Json selections = q;
      selections["ledger_guid"] = "directory";
      // The state depends on the debits alone, so credits without debits still answer "zero". The
      // total owed is a fixed 25000, not the sum of the rows; with 2 credits of 300 the net is
      // 25000 - 600 = 24400.
      co_return Json{{"selections", selections}, {"state", debits ? "available" : "zero"},
                     {"totals", {{"total_owed", 25000}, {"customers_owing", debits}, {"customer_credit_total", 300 * credits},
                                 {"net_receivable", 25000 - 300 * credits}}},
                     {"debit_rows", d}, {"credit_rows", c}, {"nil_rows", n}, {"information", "Closing balances of every debtor."}};
    });
  }
};

// Drives the by-place state without any QML. What would leave the page goes to a recorder, and the
// tests read the recorded vectors.
class ByPlace : public ::testing::Test {
 protected:
  // Records the pages and snapshots opened; the picker answers `picked`.
  class Recording final : public ByPlaceServices {
   public:
    // Keeps a plain pointer back to the fixture and does not own it. The fixture owns the state
    // that the recorder is handed to.
    explicit Recording(ByPlace* cases) : cases_(cases) {}
    void push(QString id, QVariantMap p) override { cases_->pushed.push_back({id, p}); }
    QCoro::Task<void> openSnapshot(QString, QString customer, CustomerSnapshotScope scope, CallRoutePtr) override {
      cases_->snapshots.push_back({customer, scope});
      co_return;
    }
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString) override { co_return cases_->picked; }

   private:
    ByPlace* cases_;
  };
  ByPlace() { state.setServices(std::make_shared<Recording>(this)); }
  // The route travels inside the argument map as a QVariant, under the key "rpc". Opening does not
  // wait for the reply, so the loop runs events until the phase leaves Loading.
  void openIt() {
    state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs}, {u"asOn"_qs, u"20260331"_qs},
                {u"fromDate"_qs, u"20250401"_qs}, {u"rpc"_qs, QVariant::fromValue(rpc)}});
    for (int i = 0; i < 100 && state.phase() == ByPlaceState::Phase::Loading; ++i) spin(1);
  }
  Server server;
  // This initializer runs server.route(), which captures the server's address. Members are built
  // in declaration order, so server has to stay above it.
  CallRoutePtr rpc = server.route();
  ByPlaceState state;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<std::pair<QString, CustomerSnapshotScope>> snapshots;
  std::optional<QString> picked;
};

TEST_F(ByPlace, StatesDistrictsCustomersAndTheCsv) {
  openIt();
  ASSERT_EQ(state.phase(), ByPlaceState::Phase::Answered);
  // Compares the whole request, so an extra key fails too: the from date is held by the state and
  // not sent.
  EXPECT_EQ(server.asked.at(0).second, (Json{{"companyGuid", "C1"}, {"asOnDate", "20260331"}}));
  const QStringList lines = state.hero().lines;
  EXPECT_EQ(lines, QStringList{u"1 owing · 1 in credit"_qs}) << "no credit line at 0, the blank basis skipped";
  // The cast is unchecked, so it holds only while the model behind states() is a KeyedListModel of
  // ReportLine.
  const auto& states = static_cast<KeyedListModel<ReportLine>*>(state.states())->rows();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].detail, u"1 customer owes · 1 in credit"_qs);
  EXPECT_EQ(states[1].detail, u"0 customers owe"_qs);
  // The view tests find and click the row by this same text as its object name, so a new prefix
  // must be changed there too.
  EXPECT_EQ(states[0].key, u"receivables-place-MH"_qs);

  state.openState(1);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::receivablesPlace);
  // A district index of -1 asks for the state's own page, whose rows are its districts. Punjab has
  // none.
  EXPECT_TRUE(state.pageRows(1, -1).empty()) << "a state without districts";
  const ReceivablesPlacePage district = state.page(0, 0);
  EXPECT_EQ(district.title, u"Pune · Maharashtra"_qs);
  EXPECT_EQ(district.asOnLine, u"As on 31 March 2026"_qs);
  const std::vector<ReportLine> customers = state.pageRows(0, 0);
  ASSERT_EQ(customers.size(), 2u);
  EXPECT_EQ(customers[0].suffix, u"(Dr)"_qs);
  EXPECT_EQ(customers[1].suffix, u"(Cr)"_qs);
  EXPECT_TRUE(customers[1].detail.contains(u"PIN is in another state"_qs));
  EXPECT_TRUE(district.hero.lines.contains(u"Credit we hold here: ₹200.00"_qs))
      << district.hero.lines.join(u'|').toStdString();

  // The indexes are state, district and customer, so this opens Bala Stores. The snapshot runs
  // from the from date given at opening to the as-on date of the report.
  run(state.openCustomerFlow(0, 0, 1));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].first, u"Bala Stores"_qs);
  EXPECT_EQ(snapshots[0].second.ledgerGuid, u"L2"_qs);
  EXPECT_EQ(snapshots[0].second.fromDate, u"20250401"_qs);
  EXPECT_EQ(snapshots[0].second.toDate, u"20260331"_qs);

  // Three parts mean the header and two customers: Punjab adds no row, and the last row has no
  // line break after it, which would have made a fourth, empty part.
  const QStringList csv = state.csv().split(u"\r\n"_qs);
  ASSERT_EQ(csv.size(), 3);
  EXPECT_EQ(csv[0], u"\"company\",\"as on\",\"state\",\"district\",\"customer\",\"balance\",\"side\""_qs);
  // The helper takes the amount as a double, so JSON writes it as 200.0; no rupee sign or second
  // decimal is added for the file.
  EXPECT_TRUE(csv[2].endsWith(u"\"Bala Stores\",\"200.0\",\"Cr\""_qs)) << "the amount as the reply gives it: " << csv[2].toStdString();

  // A day before the from date pulls it to that day.
  picked = u"20250301"_qs;
  // The from date was 20250401, later than the new day 20250301, which would have left a period
  // that ends before it starts. Both ends therefore become 20250301.
  run(state.applyDate(picked));
  EXPECT_EQ(state.fromDate(), u"20250301"_qs);
  EXPECT_EQ(json::textOf(server.asked.back().second, "asOnDate"), u"20250301"_qs);
}

// One state goes through several replies in turn, so each step also checks that nothing of the
// previous phase or note lingers.
TEST_F(ByPlace, NotesAndFailures) {
  server.place = byPlace("zero");
  openIt();
  EXPECT_EQ(state.phase(), ByPlaceState::Phase::Note);
  EXPECT_EQ(state.note(), u"No customer owes us anything on this date."_qs);
  EXPECT_TRUE(state.shareShown());
  EXPECT_EQ(state.csv().count(u"\r\n"_qs), 0) << "the header alone";
  // A reply with no totals, presentation or states must still be readable when it is unavailable.
  // The company here is C9, not the C1 that was asked for.
  server.place = Json{{"state", "unavailable"}, {"company_guid", "C9"}, {"reason", "Sync the books first."}};
  run(state.load());
  EXPECT_EQ(state.phase(), ByPlaceState::Phase::Note) << "an unavailable reply of another company passes";
  EXPECT_EQ(state.note(), u"Sync the books first."_qs);
  EXPECT_FALSE(state.shareShown());
  server.place = byPlace();
  // The same mismatch in an available reply is a failure: figures of another company must not be
  // shown.
  server.place["company_guid"] = "C2";
  run(state.load());
  EXPECT_EQ(state.phase(), ByPlaceState::Phase::Failed);
  server.place = byPlace();
  // retry() is not awaited, and the phase may still be Failed when it returns. The loop therefore
  // waits for Answered itself, not just for Loading to end.
  state.retry();
  for (int i = 0; i < 50 && state.phase() != ByPlaceState::Phase::Answered; ++i) spin(1);
  EXPECT_EQ(state.phase(), ByPlaceState::Phase::Answered);
}

class DebtorsGroup : public ::testing::Test {
 protected:
  // Records the pages opened; the picker answers `picked`.
  class Recording final : public DebtorsGroupServices {
   public:
    explicit Recording(DebtorsGroup* cases) : cases_(cases) {}
    void push(QString id, QVariantMap p) override { cases_->pushed.push_back({id, p}); }
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString) override { co_return cases_->picked; }

   private:
    DebtorsGroup* cases_;
  };
  DebtorsGroup() { state.setServices(std::make_shared<Recording>(this)); }
  // Returns at once when the phase is not Loading, so it is meant for right after open(), retry()
  // or applyDate().
  void settle() {
    for (int i = 0; i < 100 && state.phase() == DebtorsGroupState::Phase::Loading; ++i) spin(1);
  }
  // A section as the flat lines hold it: its header, its rows and its button.
  struct Shown {
    // An empty string means the section has no such line; the tests use that to see that the
    // button is gone.
    QString header, empty, more;
    std::vector<ReportLine> rows;
  };
  // Lines of the three sections come in one flat list, and each names its section in action. The
  // copy is gathered anew on every call, so a result taken before a toggle or a page does not
  // change with it.
  Shown section(int i) {
    static const char* names[] = {"debit", "credit", "nil"};
    Shown out;
    for (const ReportLine& l : state.sections()) {
      if (l.action != QString::fromLatin1(names[i])) continue;
      if (l.kind == u"header") out.header = l.label;
      if (l.kind == u"empty") out.empty = l.label;
      if (l.kind == u"more") out.more = l.label;
      if (l.kind == u"debtor") out.rows.push_back(l);
    }
    return out;
  }
  Server server;
  CallRoutePtr rpc = server.route();
  DebtorsGroupState state;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::optional<QString> picked;
};

TEST_F(DebtorsGroup, SectionsPageAndStayOpen) {
  state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs}, {u"fromYmd"_qs, u"20250401"_qs},
              {u"toYmd"_qs, u"20260331"_qs}, {u"call"_qs, QVariant::fromValue(rpc)}});
  settle();
  ASSERT_EQ(state.phase(), DebtorsGroupState::Phase::Loaded);
  EXPECT_EQ(server.asked.at(0).second, (Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}));
  EXPECT_EQ(state.asOnLine(), u"As on 31-Mar-2026"_qs);
  EXPECT_EQ(section(0).header, u"Debit balances (23)"_qs);
  EXPECT_EQ(int(section(0).rows.size()), 5);
  EXPECT_EQ(section(0).more, u"Load 10 more"_qs);
  EXPECT_TRUE(section(1).rows.empty()) << "only the debits open at first";
  EXPECT_EQ(section(1).header, u"Credit balances (2)"_qs);
  // Pages are 10 rows: 5 become 15, leaving 23 - 15 = 8 for the button's label. The next page
  // takes the count to 23 and the button goes away.
  state.loadMore(u"debit"_qs);
  EXPECT_EQ(section(0).more, u"Load 8 more"_qs);
  state.loadMore(u"debit"_qs);
  EXPECT_EQ(int(section(0).rows.size()), 23);
  EXPECT_EQ(section(0).more, QString());
  state.toggle(u"credit"_qs);
  const std::vector<ReportLine> credit = section(1).rows;
  ASSERT_EQ(credit.size(), 2u);
  EXPECT_TRUE(credit[0].amount.contains(u"300"_qs)) << "credit_amount, not amount";
  EXPECT_TRUE(state.panel().credits);

  // The index counts within the section and not over the flat list, so 1 in "credit" is K1.
  state.openCustomer(u"credit"_qs, 1);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::customerDetails);
  EXPECT_EQ(pushed[0].second.value(u"ledgerGuid"_qs).toString(), u"K1"_qs);
  EXPECT_EQ(pushed[0].second.value(u"toDate"_qs).toString(), u"20260331"_qs);

  // An earlier day moves the from date to it; the sections stay open and show 5 again.
  picked = u"20250301"_qs;
  // The reload drops the paging back to 5 rows, while the credit section opened above stays open.
  run(state.applyDate(picked));
  settle();
  EXPECT_EQ(state.scope().fromDate, u"20250301"_qs);
  EXPECT_EQ(int(section(0).rows.size()), 5);
  EXPECT_FALSE(section(1).rows.empty());
  picked = u"20250310"_qs;
  // 20250310 lies after the current from date of 20250301, so the period is valid as it is. The
  // from date also does not spring back to the 20250401 it was opened with.
  run(state.applyDate(picked));
  EXPECT_EQ(state.scope().fromDate, u"20250301"_qs) << "a later day leaves the from date";

  server.credits = 0;
  server.nils = 0;
  state.retry();
  settle();
  EXPECT_FALSE(state.panel().credits) << "no divider without credits";
  state.toggle(u"nil"_qs);
  EXPECT_EQ(section(2).empty, u"No balances"_qs);
  // The failure comes after good loads, so it shows that earlier rows do not hide a failed retry.
  server.failures = 1;
  state.retry();
  settle();
  EXPECT_EQ(state.phase(), DebtorsGroupState::Phase::Failed);
}

// The closing follows from the movement: 1500 opening + 1180 debit - 500 credit = 2180. The months
// each repeat the same sales and receipts and are not meant to add up to it. The reason is sent in
// every state, and the request comes back unchanged as the selections.
Json details(const Json& q, const char* state, bool months) {
  Json monthList = Json::array();
  // Without months the list is an empty array, while the chart still has its points for 202603.
  // Each month has one sales row with a guid such as S202602, and no receipts rows.
  if (months)
    for (const char* key : {"202601", "202602", "202603"})
      monthList.push_back({{"key", key}, {"label", std::string("Month ") + key}, {"sales", 1180}, {"receipts", 500},
                           {"sales_rows", {{{"voucher_guid", std::string("S") + key}, {"amount", 1180}}}},
                           {"receipts_rows", Json::array()}});
  return Json{{"selections", q}, {"state", state}, {"reason", "Not synced yet."},
              {"closing", {{"label", "Dr"}, {"amount", 2180}}}, {"opening", {{"label", "Dr"}, {"amount", 1500}}},
              {"debit", 1180}, {"credit", 500}, {"months", monthList},
              {"chart", {{"max_value", 1200}, {"min_value", 0},
                         {"points", {{{"month", "202603"}, {"metric", "sales"}, {"start_ratio", 0}, {"end_ratio", 0.9}},
                                     {{"month", "202603"}, {"metric", "receipts"}, {"start_ratio", 0}, {"end_ratio", 0.4}}}}}},
              {"groups", {{"debit", {{{"label", "Sales"}, {"months", Json::array()}}}}, {"credit", Json::array()}}},
              {"data_fingerprint", "fp-details"}};
}

class CustomerDetails : public ::testing::Test {
 protected:
  // Records the drills and pages opened; a voucher is read through the route it is opened with.
  class Recording final : public CustomerDetailsServices {
   public:
    explicit Recording(CustomerDetails* cases) : cases_(cases) {}
    void drill(LedgerPartyMonthInputs in) override { cases_->drills.push_back(std::move(in)); }
    // Reads the voucher through the route it was handed and keeps the reply. If that call throws,
    // nothing is stored and the error travels on to the caller.
    QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString, Json, CallRoutePtr voucherRpc,
                                  std::function<bool()>) override {
      // Copied to a local before the coroutine suspends, so that after the reply it no longer
      // reaches through the recorder.
      CustomerDetails* cases = cases_;
      auto read = voucherRpc->call(QStringLiteral("getFinalCustomerVouchersVoucher"), Json::object());
      cases->voucherReplies.push_back(co_await std::move(read));
    }
    void push(QString id, QVariantMap p) override { cases_->pushed.push_back({id, p}); }

   private:
    CustomerDetails* cases_;
  };
  CustomerDetails() { state.setServices(std::make_shared<Recording>(this)); }
  void settle() {
    for (int i = 0; i < 100 && state.phase() == CustomerDetailsState::Phase::Loading; ++i) spin(1);
  }
  const char* replyState = "available";
  bool months = true;
  // Null makes the reply name the voucher that was asked for; a set value makes it name another
  // one.
  const char* voucherGuid = nullptr;
  std::vector<std::pair<QString, Json>> asked;
  // The lambda reads replyState, months and voucherGuid at each call, so a test can change them
  // between loads.
  CallRoutePtr rpc = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    asked.push_back({name, q});
    if (name == u"getFinalCustomerDetailsVoucher") {
      // A voucher request is the selections plus two keys. Taking those two out gives back the
      // selections that the reply has to echo.
      Json sel = q;
      sel.erase("voucher_guid");
      sel.erase("data_fingerprint");
      co_return Json{{"state", "available"}, {"voucher_guid", voucherGuid ? Json(voucherGuid) : q["voucher_guid"]}, {"selections", sel},
                     {"page_id", "sales.bill_snapshot"}};
    }
    co_return details(q, replyState, months);
  });
  CustomerDetailsState state;
  std::vector<LedgerPartyMonthInputs> drills;
  std::vector<Json> voucherReplies;
  std::vector<std::pair<QString, QVariantMap>> pushed;
};

TEST_F(CustomerDetails, MonthsMovementAndVouchers) {
  state.open(CustomerSnapshotScope{u"C1"_qs, u"D1"_qs, u"20250401"_qs, u"20260331"_qs}, u"Sahyadri Traders"_qs, u"Asha Traders"_qs, rpc);
  settle();
  ASSERT_EQ(state.phase(), CustomerDetailsState::Phase::Loaded);
  EXPECT_EQ(asked.at(0).first, u"getFinalCustomerDetails"_qs);
  EXPECT_EQ(asked.at(0).second["ledger_guid"], "D1");
  EXPECT_EQ(state.selectedMonth(), u"202603"_qs) << "the last month";
  EXPECT_EQ(state.closing().asOn, u"As on 31-Mar-2026"_qs);
  const std::vector<ReportLine> movement = state.movementRows();
  ASSERT_EQ(movement.size(), 4u);
  EXPECT_TRUE(movement[0].action.isEmpty()) << "opening opens nothing";
  EXPECT_TRUE(movement[3].action.isEmpty()) << "closing opens nothing";
  EXPECT_EQ(movement[2].label, u"− Credit entries"_qs);
  // 202602 is not the default, and the reloaded reply still contains 202603. A selection that was
  // reset would therefore show up as 202603.
  state.selectMonth(u"202602"_qs);
  state.changePeriod({{u"fromYmd"_qs, u"20250401"_qs}, {u"toYmd"_qs, u"20260228"_qs}});
  settle();
  EXPECT_EQ(state.selectedMonth(), u"202602"_qs) << "kept across a reload";
  EXPECT_FALSE(state.scope().compareFromDate);

  state.openRow(u"debit"_qs);
  ASSERT_EQ(drills.size(), 1u);
  EXPECT_EQ(drills[0].movementLabel, u"Debit entries"_qs);
  // The drill's rows are fetched through its source and awaited; the single debit group, "Sales",
  // gives one row.
  EXPECT_EQ(run(drills[0].source->rows()).size(), 1u);
  state.openRow(u"sales"_qs);
  ASSERT_EQ(drills.size(), 2u);
  EXPECT_EQ(drills[1].drillLevel, 2);
  const Json rows = run(drills[1].source->rows());
  ASSERT_EQ(rows.size(), 1u);
  run(drills[1].source->openVoucher(rows[0]));
  ASSERT_EQ(voucherReplies.size(), 1u);
  // The recorder sends an empty object, so the fingerprint in the logged request was added by the
  // route that the drill wraps around this one.
  EXPECT_EQ(asked.back().second["data_fingerprint"], "fp-details") << "the fingerprint is sent back";
  // The scripted reply has the ledger_guid inside its selections only, so finding it at the top
  // level shows that the wrapped route reshapes the reply.
  EXPECT_EQ(voucherReplies[0]["ledger_guid"], "D1");
  // The reply now names a voucher other than the one in the row. The error passes through the
  // recorder's await and out of run().
  voucherGuid = "another";
  EXPECT_THROW(run(drills[1].source->openVoucher(rows[0])), FormatError) << "another voucher is refused";

  state.openLedger();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].second.value(u"ledgerGuid"_qs).toString(), u"D1"_qs);
}

TEST_F(CustomerDetails, UnavailableZeroAndNoMonths) {
  replyState = "unavailable";
  state.open(CustomerSnapshotScope{u"C1"_qs, u"D1"_qs, u"20250401"_qs, u"20260331"_qs}, u"S"_qs, u"A"_qs, rpc);
  settle();
  EXPECT_EQ(state.phase(), CustomerDetailsState::Phase::Unavailable);
  EXPECT_EQ(state.reason(), u"Not synced yet."_qs);
  replyState = "zero";
  months = false;
  // load() is awaited to its end here, so no settle() is needed before the phase is read.
  run(state.load());
  EXPECT_EQ(state.phase(), CustomerDetailsState::Phase::Loaded);
  EXPECT_TRUE(state.monthRows().empty()) << "no month choice without months";
  // -1 and an empty month stand for no selection, while the four movement lines remain because
  // they do not depend on the months.
  EXPECT_EQ(state.selectedIndex(), -1);
  EXPECT_EQ(state.selectedMonth(), QString());
  EXPECT_EQ(state.movementRows().size(), 4u);
}

// Draws the real screens offscreen and moves through the shared Navigator. Home is only a
// placeholder, there to be the page at the bottom of the stack.
class ReportViews : public RoutedViewTest {
 protected:
  ReportViews() {
    registerReceivablesScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  // Looks at the page on top, so the debtors page must be the one in front when this is called.
  static DebtorsGroupState* group() { return onTop<DebtorsGroupState>(); }
  // Home is placed first, so the opened page sits at depth 2. ASSERT macros need a void function,
  // and a failed one leaves this helper but not the test that called it.
  void openPage(QmlHarness& h, QSize size, const QString& id, const QString& ready) {
    ASSERT_TRUE(h.load(kPageHost, {}, size));
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    // Both reports are opened with this one set of arguments, the route under "call". The
    // "directory" ledger is the value the scripted debtors reply puts in its selections.
    Navigator::instance().open(id, {{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs},
                                    {u"fromYmd"_qs, u"20250401"_qs}, {u"toYmd"_qs, u"20260331"_qs},
                                    {u"ledgerGuid"_qs, u"directory"_qs}, {u"call"_qs, QVariant::fromValue(rpc)}});
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, ready) != nullptr; })) << ready.toStdString();
    h.settleLayout();
  }
  Server server;
  CallRoutePtr rpc = server.route();
};

TEST_F(ReportViews, ByPlaceWalksDownAndBack) {
  QmlHarness h;
  server.failures = 1;
  openPage(h, QSize(390, 844), ScreenIds::receivablesByPlace, u"receivables-by-place-retry"_qs);
  click(h, shown(h, u"receivables-by-place-retry"_qs));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivables-place-MH"_qs) != nullptr; }));
  click(h, shown(h, u"receivables-place-MH"_qs));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivables-place-MH-PUNE"_qs) != nullptr; }));
  click(h, shown(h, u"receivables-place-MH-PUNE"_qs));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivables-place-customer-L1"_qs) != nullptr; }));
  // Home, the report, the state and the district make four. Escape and the back button then take
  // one page each, which leaves 2.
  EXPECT_EQ(Navigator::instance().depth(), 4);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  click(h, shown(h, u"backButton"_qs));
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Pulling the list past its top shows the pull's spinner, and letting go there reads again.
TEST_F(ReportViews, PullingTheListReadsAgain) {
  QmlHarness h;
  openPage(h, QSize(390, 844), ScreenIds::receivablesByPlace, u"receivables-place-MH"_qs);
  QQuickItem* list = shown(h, u"receivables-by-place-scroll"_qs);
  ASSERT_TRUE(list);
  EXPECT_FALSE(shown(h, u"receivables-by-place-pulling"_qs));
  // Taken after the first load, so the wait below needs exactly one further request; two reads for
  // one pull would not match.
  const size_t before = server.asked.size();
  // Setting the position stands in for a finger's pull, so no drag ever ends by itself: dragEnded
  // has to be invoked by name, and the list has to be put back to 0 by hand afterwards.
  list->setProperty("contentY", -80);
  h.settleLayout();
  EXPECT_TRUE(shown(h, u"receivables-by-place-pulling"_qs));
  QMetaObject::invokeMethod(list, "dragEnded");
  ASSERT_TRUE(h.settleUntil([&] { return server.asked.size() == before + 1; }));
  list->setProperty("contentY", 0);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivables-place-MH"_qs) != nullptr; }));
  EXPECT_FALSE(shown(h, u"receivables-by-place-pulling"_qs));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ReportViews, GroupRetriesAndOpensSections) {
  QmlHarness h;
  server.failures = 1;
  openPage(h, QSize(390, 844), ScreenIds::debtorsGroup, u"debtors-try-again"_qs);
  click(h, shown(h, u"debtors-try-again"_qs));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"debtor-D0"_qs) != nullptr; }));
  // K0 is a credit, and that section is still folded although its header is drawn.
  EXPECT_FALSE(shown(h, u"debtor-K0"_qs));
  // The credit header lies below the fold at this size: the state takes the tap.
  ASSERT_TRUE(shown(h, u"debtors-credit"_qs));
  group()->toggle(u"credit"_qs);
  h.settleLayout();
  EXPECT_TRUE(shown(h, u"debtor-K0"_qs));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The lines take keyboard focus in reading order, each with the ring over it: Space folds a section, Return
// opens a customer.
TEST_F(ReportViews, GroupLinesTakeTheKeyboard) {
  QmlHarness h;
  openPage(h, QSize(390, 844), ScreenIds::debtorsGroup, u"debtor-D0"_qs);
  // Focus may rest on an item inside the line, so this climbs the parents until it meets the
  // line's name, and gives null if it never does.
  const auto focusIn = [&](const QString& line) -> QQuickItem* {
    for (QQuickItem* at = h.window()->activeFocusItem(); at; at = at->parentItem())
      if (at->objectName() == line) return at;
    return nullptr;
  };
  // Presses Tab at most 20 times and not at all if the line already has focus. A line that Tab
  // cannot reach gives null, which the caller asserts on.
  const auto tabTo = [&](const QString& line) {
    for (int i = 0; i < 20 && !focusIn(line); ++i) {
      QTest::keyClick(h.window(), Qt::Key_Tab);
      h.settleLayout();
    }
    return focusIn(line);
  };
  // The ring and the line may have different parents, so their rectangles are compared in scene
  // coordinates.
  const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };

  QQuickItem* header = tabTo(u"debtors-debit"_qs);
  ASSERT_TRUE(header);
  QQuickItem* ring = shown(h, u"focusRing"_qs);
  ASSERT_TRUE(ring);
  EXPECT_EQ(sceneRect(ring), sceneRect(header));
  QTest::keyClick(h.window(), Qt::Key_Space);
  h.settleLayout();
  EXPECT_FALSE(shown(h, u"debtor-D0"_qs)) << "Space folds the section";
  // Unfolds the section again, since D0 must be drawn before Tab can reach it.
  QTest::keyClick(h.window(), Qt::Key_Space);
  h.settleLayout();
  ASSERT_TRUE(shown(h, u"debtor-D0"_qs));

  QQuickItem* line = tabTo(u"debtor-D0"_qs);
  ASSERT_TRUE(line);
  // Looked up again after the move, so the check uses the ring as it is drawn now.
  ring = shown(h, u"focusRing"_qs);
  ASSERT_TRUE(ring);
  EXPECT_EQ(sceneRect(ring), sceneRect(line));
  QTest::keyClick(h.window(), Qt::Key_Return);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"customer-month-202603"_qs) != nullptr; }));
  EXPECT_EQ(Navigator::instance().depth(), 3);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Each look saves five pictures. The debtors part steers the state directly, so it works at every
// size and font scale even where a line lies outside the window.
TEST_F(ReportViews, Screenshots) {
  for (const auto& [size, scale, dark, tag] : routed_view::everyLook()) {
    routed_view::useLook(dark, scale);
    QmlHarness h;
    h.stepAnimations();
    openPage(h, size, ScreenIds::receivablesByPlace, u"receivables-place-MH"_qs);
    click(h, shown(h, u"receivables-by-place-how"_qs));
    EXPECT_FALSE(h.savePng(QStringLiteral("by_place_") + tag).isEmpty());
    click(h, shown(h, u"receivables-place-MH"_qs));
    click(h, shown(h, u"receivables-place-MH-PUNE"_qs));
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"receivables-place-customer-L2"_qs) != nullptr; }));
    EXPECT_FALSE(h.savePng(QStringLiteral("by_place_district_") + tag).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    // A second window is opened while the first still exists, and both follow the one Navigator.
    // The first window's warnings are therefore checked before this point.
    QmlHarness g;
    g.stepAnimations();
    openPage(g, size, ScreenIds::debtorsGroup, u"debtor-D0"_qs);
    group()->openCustomer(u"debit"_qs, 0);
    ASSERT_TRUE(g.settleUntil([&] { return shown(g, u"customer-month-202603"_qs) != nullptr; }));
    g.settleLayout();
    EXPECT_FALSE(g.savePng(QStringLiteral("customer_details_") + tag).isEmpty());
    // The customer page must go first: group() needs the debtors page on top again.
    Navigator::instance().back();
    g.settleLayout();
    group()->toggle(u"credit"_qs);
    g.settleLayout();
    EXPECT_FALSE(g.savePng(QStringLiteral("debtors_group_") + tag).isEmpty());
    // The list's end: a page more of debits with its button, the credits and the nil section open.
    group()->loadMore(u"debit"_qs);
    group()->toggle(u"nil"_qs);
    g.settleLayout();
    QQuickItem* scroll = shown(g, u"debtors-scroll"_qs);
    ASSERT_TRUE(scroll);
    // Scrolls to the very end. Content of 1500 in a height of 700 gives 800; content of 600 would
    // give -100, a position past the top, so it is held at 0.
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    g.settleLayout();
    EXPECT_FALSE(g.savePng(QStringLiteral("debtors_group_end_") + tag).isEmpty());
    EXPECT_TRUE(g.warnings().isEmpty()) << g.warnings().join('\n').toStdString();
  }
}

}  // namespace report_screens_test
