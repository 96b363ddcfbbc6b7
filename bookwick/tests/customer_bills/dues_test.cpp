// The dues state over a scripted route: opened from B7 without a customer the picker comes first and the read
// asks 7 days on Upcoming; leaving the picker closes the screen; tabs never read; the window chips do; the
// bill list grows 5, 15, 17; the notices and empty lines; a reply that does not echo the request is refused.
#include "final/customer_analysis/bills/customer_dues_screen.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dues_test {

using testing_support::run;

// The day digit is 1 + i % 9, so due_date stays eight characters long: row 0 falls on 20250401,
// row 8 on 20250409 and row 9 on 20250401 again. Amounts run 100, 101 and so on, so two rows add
// up to 201, the due_now_amount sent below. Row 0 has an empty voucher_guid.
Json bills(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"due_date", "2025040" + std::to_string(1 + i % 9)}, {"bill_date", "20250301"}, {"amount", 100 + i},
                    {"voucher_guid", i == 0 ? "" : "v" + std::to_string(i)}, {"reference", "INV-" + std::to_string(i)},
                    {"due_basis", "billTerms"}});
  return rows;
}

struct DuesServer {
  std::vector<Json> calls;
  int upcoming = 17;
  std::function<void(Json&)> bend;
  // The route keeps a pointer to this object, so the server must outlive the state that was given
  // the route. `upcoming` and `bend` are read at call time: a change between two reads shows in
  // the next reply.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
      EXPECT_EQ(name, u"getFinalCustomerDues"_qs);
      calls.push_back(q);
      // All three tabs come in one reply, which is why a change of tab needs no read. The request
      // goes back whole as selections, so the echo check passes unless a bend spoils it. The from
      // and to days are fixed and do not follow window_days.
      Json r{{"page_id", "customer.dues"},
             {"selections", q},
             {"recently_overdue", {{"state", "zero"}, {"rows", Json::array()}, {"totals", {{"amount", 0}, {"from", "20250324"}, {"to", "20250330"}, {"unassessed_amount", "2500.50"}}}}},
             {"due_now", {{"state", "available"}, {"rows", bills(2)}, {"due_now_amount", "201"}, {"totals", {{"amount", 9}}}}},
             {"upcoming", {{"state", "available"}, {"rows", bills(upcoming)}, {"totals", {{"amount", 4000}, {"from", "20250401"}, {"to", "20250407"}, {"unassessed_amount", 0}}}}},
             {"overlap_notice", "Some bills show in both."}};
      // Runs on the finished reply, so a bend can erase or overwrite what was set above.
      if (bend) bend(r);
      co_return r;
    });
  }
};

class DuesChecks : public ::testing::Test {
 protected:
  // The picker gives `picked`, the as-on picker 15 Apr 2025 and the reference day 31 Mar 2025; closes are
  // counted; no voucher opens.
  class Scripted : public CustomerDuesServices {
   public:
    explicit Scripted(DuesChecks* t) : t_(t) {}
    QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
      ++t_->picks;
      // An unset `picked` stands for leaving the picker. It is read when the picker is asked, so a
      // test sets it just before the flow.
      co_return t_->picked;
    }
    void close(QObject*) override { ++t_->closes; }
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString asOn) override {
      t_->asked.push_back(asOn);
      co_return std::optional<QString>(u"20250415"_qs);
    }
    QCoro::Task<QString> referenceDay(CallRoutePtr) override { co_return u"20250331"_qs; }
    QCoro::Task<void> openVoucher(QPointer<QObject>, QString, QString, QString, CallRoutePtr,
                                  std::function<bool()>) override {
      co_return;
    }

   private:
    DuesChecks* t_;
  };
  void start(CustomerDuesState& s, QString ledger, CustomerDuesState::Tab tab, QString asOn = u"2025-03-31"_qs) {
    // The services go in before the inputs, because setInputs already starts the read when a
    // ledger is given. The route answers without suspending, so the tests look at the recorded
    // calls straight after.
    s.setServices(services);
    s.setInputs(u"co-1"_qs, u"Sahyadri"_qs, QString(), ledger, asOn, tab, server.route());
  }
  DuesServer server;
  std::shared_ptr<Scripted> services = std::make_shared<Scripted>(this);
  std::optional<QVariantMap> picked;
  int picks = 0, closes = 0;
  std::vector<QString> asked;
};

TEST_F(DuesChecks, FromB7WithoutACustomerThePickerComesFirst) {
  CustomerDuesState s;
  start(s, QString(), CustomerDuesState::Tab::Upcoming);
  EXPECT_TRUE(server.calls.empty());
  EXPECT_EQ(s.customerTitle(), u"Choose a customer"_qs);
  picked = QVariantMap{{u"ledger_guid"_qs, u" led-1 "_qs}, {u"customer"_qs, u"Apex"_qs}};
  run(s.chooseCustomerFlow());
  ASSERT_EQ(server.calls.size(), 1u);
  // The whole request is compared, so an extra key would fail too. The blanks around led-1 are
  // gone, and the day given as 2025-03-31 goes out as eight digits.
  EXPECT_EQ(server.calls[0], (Json{{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"as_on", "20250331"}, {"window_days", 7}}));
  EXPECT_EQ(s.hero().heading, u"Due in the next 7 days"_qs);
  EXPECT_EQ(s.customerTitle(), u"Apex"_qs);
  // Leaving the picker with a customer set changes nothing; without one the screen closes.
  picked.reset();
  run(s.chooseCustomerFlow());
  EXPECT_EQ(closes, 0);
  // A second state is needed here: the first one keeps Apex, and the close depends on having no
  // customer at all.
  CustomerDuesState fresh;
  start(fresh, QString(), CustomerDuesState::Tab::Upcoming);
  run(fresh.chooseCustomerFlow());
  EXPECT_EQ(closes, 1);
}

TEST_F(DuesChecks, TabsNeverReadChipsDoAndTheListGrows) {
  CustomerDuesState s;
  start(s, u"led-1"_qs, CustomerDuesState::Tab::Upcoming);
  ASSERT_EQ(server.calls.size(), 1u);
  EXPECT_EQ(s.billList().size(), 5u);
  // Of 17 bills 5 are listed and 12 remain, but one step adds at most 10, so the label says 10.
  // After it 15 are listed and the label names the 2 that are left; with none left it is empty.
  EXPECT_EQ(s.moreLabel(), u"Show 10 more bills"_qs);
  s.showMore();
  EXPECT_EQ(s.billList().size(), 15u);
  EXPECT_EQ(s.moreLabel(), u"Show 2 more bills"_qs);
  s.showMore();
  EXPECT_EQ(s.billList().size(), 17u);
  EXPECT_EQ(s.moreLabel(), QString());
  EXPECT_EQ(s.notice(), u"Based on recorded terms in Tally."_qs);
  EXPECT_EQ(s.billList()[1].basis, u"Bill terms recorded in Tally"_qs);
  s.selectTab(int(CustomerDuesState::Tab::DueNow));
  EXPECT_EQ(server.calls.size(), 1u) << "a tab reads nothing";
  EXPECT_FALSE(s.windowShown());
  // The section's totals hold 9 as a different amount, so a hero that read the totals would show
  // ₹9.00 here.
  EXPECT_EQ(s.hero().exact, u"₹201.00"_qs) << "due now reads due_now_amount";
  EXPECT_EQ(s.hero().badge, u"2 unpaid bills"_qs);
  EXPECT_EQ(s.notice(), u"Some bills show in both."_qs);
  s.selectTab(int(CustomerDuesState::Tab::RecentlyOverdue));
  EXPECT_EQ(s.emptyText(), u"No bills with recorded due dates fall in this window. Bills without recorded terms remain unassessed."_qs);
  EXPECT_EQ(s.notice(), u"₹2,500.50 has no recorded due terms and is outside these windows."_qs);
  s.chooseWindow(7);
  EXPECT_EQ(server.calls.size(), 1u) << "the selected chip reads nothing";
  // The window is changed while Recently overdue is selected, yet the Upcoming heading below says
  // 14 days: both tabs share one window.
  s.chooseWindow(14);
  ASSERT_EQ(server.calls.size(), 2u);
  EXPECT_EQ(server.calls[1]["window_days"], 14);
  s.selectTab(int(CustomerDuesState::Tab::Upcoming));
  EXPECT_EQ(s.hero().heading, u"Due in the next 14 days"_qs);
  EXPECT_EQ(s.billList().size(), 5u) << "a new read lists five again";
  server.upcoming = 1;
  s.retry();
  EXPECT_EQ(s.hero().badge, u"1 unpaid bill"_qs);
}

TEST_F(DuesChecks, ARefusedReplyAndTheAsOnChoice) {
  for (const auto& bend : std::vector<std::function<void(Json&)>>{
           [](Json& r) { r["selections"].erase("window_days"); }, [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; },
           [](Json& r) { r["page_id"] = "customer.other"; }}) {
    server.bend = bend;
    CustomerDuesState s;
    start(s, u"led-1"_qs, CustomerDuesState::Tab::DueNow);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.errorText(), u"Customer dues could not be read."_qs);
  }
  // Without this the last bend, another page_id, would stay in force and the reads below would be
  // refused as well.
  server.bend = nullptr;
  // Without a report date the picker starts from the reference day, and the chosen day is read.
  CustomerDuesState s;
  start(s, u"led-1"_qs, CustomerDuesState::Tab::DueNow, QString());
  // A missing report date goes out as an empty text; the key is not left out. back() is needed
  // because the three refused reads are in the same list.
  EXPECT_EQ(server.calls.back()["as_on"], "");
  run(s.chooseAsOnFlow());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"20250331"_qs);
  EXPECT_EQ(server.calls.back()["as_on"], "20250415");
}

TEST(DuesPicker, NoCashBankNorAnotherCompany) {
  const CallRoutePtr route = makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    // Six items come back and two may stay, Apex and Bharat Apex. The others fall out one reason
    // each: a cash_bank kind, company co-2, a ledger_guid of blanks, and a bare 7 that is no
    // record.
    co_return Json{{"rows", Json::array({{{"customer", "Apex"}, {"ledger_guid", "l1"}, {"company_guid", "co-1"}},
                                         {{"customer", "Cash"}, {"ledger_guid", "l2"}, {"company_guid", "co-1"}, {"customer_kind", "cash_bank"}},
                                         {{"customer", "Other"}, {"ledger_guid", "l3"}, {"company_guid", "co-2"}},
                                         {{"customer", "Blank"}, {"ledger_guid", "  "}, {"company_guid", "co-1"}}, 7,
                                         {{"customer", "Bharat Apex"}, {"ledger_guid", "l4"}, {"company_guid", "co-1"}}})}};
  });
  DuesCustomerPickerState p;
  p.setInputs(u"co-1"_qs, u"Sahyadri"_qs, route);
  ASSERT_EQ(p.rowList().size(), 2u);
  // The route ignores its query and returns the same rows, so the narrowing to one row is the
  // picker's own work. It ignores case and the blanks around the text.
  p.searchEdited(u" BHARAT "_qs);
  ASSERT_EQ(p.rowList().size(), 1u);
  EXPECT_EQ(p.rowAt(u"l4"_qs).value(u"customer"_qs).toString(), u"Bharat Apex"_qs);
}

}  // namespace dues_test
