// The paid-bill evidence page's state over a scripted call: how many bills show and when the button goes,
// the facts, day texts, bill labels, remaining balances and match lines, and the voucher each opens.
#include "core/errors.h"
#include "final/stories/bill_habit_history_screen.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "kits/voucher_door/voucher_door.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bill_habit_history_test {

// These are the keys the page's request needs. Only the role varies, as it decides between "Sales
// bill" and "Purchase bill" in the labels.
Json requestFor(const char* role) {
  return Json{{"company_guid", "co"}, {"ledger_guid", "led"}, {"as_on", "20250331"}, {"party_role", role},
              {"basis", "bookHabit"}, {"history_sample_fingerprint", "fp"}, {"habit_days", 30}};
}

// The index runs through the amount, reference and voucher ids, so each bill and its payment can
// be told apart: invoice(0) has voucher v-0 and payment p-0. fully_paid is left out on
// purpose-built bills only where a test adds it.
Json invoice(int i) {
  return Json{{"company_guid", "co"}, {"ledger_guid", "led"}, {"bill_date", "20240601"}, {"original_amount", 1000 + i},
              {"reference", "SB/" + std::to_string(i)}, {"voucher_guid", "v-" + std::to_string(i)}, {"counted_days", 41.5},
              {"payments", Json::array({{{"company_guid", "co"}, {"date", "20240701"}, {"amount", 1000 + i},
                                         {"voucher_number", "RC/" + std::to_string(i)}, {"voucher_guid", "p-" + std::to_string(i)}}})}};
}

Json replyWith(Json invoices, const Json& request) {
  // Counted before the list is moved into the reply. sample_count has to equal the number of
  // bills, or the page refuses the whole reply.
  const size_t n = invoices.size();
  return Json{{"question_id", "bill.payment_habit_evidence"}, {"scope", request}, {"state", "available"},
              {"history", {{"habit_days", 30}, {"invoices", std::move(invoices)}, {"sample_count", n},
                           {"middle_days", 41}, {"cap_days", 180}, {"window_days", 365}, {"from", "20240401"}, {"to", "20250331"}}}};
}

// Opens the page on a scripted reply. The route answers without waiting, so the state can be
// checked as soon as the constructor returns. The callbacks hold this, so a Page must stay where
// it was made and not be copied or moved.
struct Page {
  explicit Page(Json reply, const char* role = "customer") {
    route = makeCallRoute([reply, this](QString name, Json params) -> QCoro::Task<Json> {
      // voucherReply is read when the call comes, so a test can set or change it after the page
      // has loaded.
      if (name == u"getVoucherDetail") co_return voucherReply;
      Json r = reply;
      // The scope is replaced by what was really sent, so the reply answers the request whatever
      // scope the test built it with.
      r["scope"] = params;
      co_return r;
    });
    BillHabitHistoryScreenState::Services services;
    // Stands in for the voucher door: it notes "company/voucher" and keeps the options, which the
    // strict reader test then uses. Both lists grow together, so index 0 in one matches index 0 in
    // the other.
    services.openVoucher = [this](QPointer<QObject>, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
      opened.push_back(request.companyGuid + u'/' + request.voucherGuid);
      EXPECT_EQ(request.companyName, QStringLiteral("Sahyadri"));
      openedWith.push_back(std::move(options));
    };
    state.setServices(services);
    state.setShown(true);
    // Comes last, so the services and the shown flag are already in place when the request
    // arrives.
    state.openWith(std::make_shared<const Json>(requestFor(role)), QStringLiteral("Sahyadri"), QStringLiteral("Mehta"), route);
  }
  BillHabitHistoryScreenState state;
  CallRoutePtr route;
  Json voucherReply;
  QStringList opened;
  std::vector<VoucherDrilldownOptions> openedWith;
};

// 23 bills show as 10, then 20, then 23: the last step adds just the 3 that remain, and the button
// goes.
TEST(BillHabitHistory, ShowsTenAtATime) {
  Json many = Json::array();
  for (int i = 0; i < 23; ++i) many.push_back(invoice(i));
  Page p(replyWith(many, requestFor("customer")));
  ASSERT_EQ(p.state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(p.state.bills()->size(), 10);
  EXPECT_TRUE(p.state.canShowMore());
  p.state.showMore();
  EXPECT_EQ(p.state.bills()->size(), 20);
  p.state.showMore();
  EXPECT_EQ(p.state.bills()->size(), 23);
  EXPECT_FALSE(p.state.canShowMore());
  EXPECT_EQ(p.state.facts()[0], QStringLiteral("23 bills used"));

  // Exactly ten is the edge case: the first page already holds them all, so no button is offered.
  Json ten = Json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(invoice(i));
  Page t(replyWith(ten, requestFor("customer")));
  EXPECT_EQ(t.state.bills()->size(), 10);
  EXPECT_FALSE(t.state.canShowMore());
}

TEST(BillHabitHistory, TextsAndVouchers) {
  Json bills = Json::array({invoice(0)});
  // A reference starting with "ENTRY:" is not shown as the bill's name; the label uses the voucher
  // number with the role's word instead.
  bills[0]["reference"] = "ENTRY:77";
  bills[0]["voucher_number"] = "PB/77";
  // Text that is no number must end up as a dash, not as 0 days.
  bills[0]["weighted_days"] = "n/a";
  bills[0]["fully_paid"] = false;
  // The balance shows because fully_paid is false; 250.5 is written with two decimals.
  bills[0]["remaining_amount"] = 250.5;
  // Null means it is not known whether the payment named the bill, so the line says "not recorded"
  // and gives neither a yes nor a no.
  bills[0]["payments"][0]["named_the_bill"] = nullptr;
  Page p(replyWith(bills, requestFor("supplier")), "supplier");
  ASSERT_EQ(p.state.status(), ScreenState::Status::Loaded);
  const QStringList facts = p.state.facts();
  EXPECT_EQ(facts, (QStringList{QStringLiteral("1 bill used"), QStringLiteral("Middle payment time · 41 days"),
                                QStringLiteral("Maximum days counted per bill · 180"), QStringLiteral("History window · 365 days"),
                                QStringLiteral("1 April 2024 to 31 March 2025")}));
  EXPECT_EQ(p.state.heading(), QStringLiteral("Payment habit · 30 days"));
  const QVariantMap b = p.state.bills()->get(0);
  EXPECT_EQ(b.value("title").toString(), QStringLiteral("Purchase bill PB/77"));
  EXPECT_EQ(b.value("countedDays").toString(), QStringLiteral("Payment days used · 41.50"));
  EXPECT_EQ(b.value("weightedDays").toString(), QStringLiteral("Amount-weighted payment days · —"));
  EXPECT_EQ(b.value("remaining").toString(), QStringLiteral("₹250.50"));
  EXPECT_EQ(b.value("payments").toList()[0].toMap().value("match").toString(), QStringLiteral("Bill-reference match not recorded"));
  // Payment index -1 means the bill's own voucher, v-0; 0 and up pick from that bill's payments,
  // so 0 opens p-0.
  p.state.openVoucher(0, -1);
  p.state.openVoucher(0, 0);
  EXPECT_EQ(p.opened, (QStringList{QStringLiteral("co/v-0"), QStringLiteral("co/p-0")}));

  // Whole days carry no decimals and part days carry two; a number given as text is read as a
  // number.
  EXPECT_EQ(habit_history::days(Json(41)), QStringLiteral("41"));
  EXPECT_EQ(habit_history::days(Json(41.5)), QStringLiteral("41.50"));
  EXPECT_EQ(habit_history::days(Json("12")), QStringLiteral("12"));
  EXPECT_EQ(habit_history::days(Json("soon")), QStringLiteral("—"));
  // The voucher number is used when the reference is blank or an "ENTRY:" one; without either, the
  // role's word stands alone. A usable reference is trimmed and shown by itself, so " SB/4 "
  // becomes "SB/4".
  EXPECT_EQ(habit_history::billLabel(Json{{"reference", "ENTRY:1"}}, QStringLiteral("supplier")), QStringLiteral("Purchase bill"));
  EXPECT_EQ(habit_history::billLabel(Json{{"reference", " "}, {"voucher_number", "S/1"}}, QStringLiteral("customer")), QStringLiteral("Sales bill S/1"));
  EXPECT_EQ(habit_history::billLabel(Json{{"reference", " SB/4 "}}, QStringLiteral("customer")), QStringLiteral("SB/4"));

  // fully_paid absent: no balance; a failed check: the note and Try again.
  Json paid = Json::array({invoice(1)});
  Page q(replyWith(paid, requestFor("customer")));
  EXPECT_EQ(q.state.bills()->get(0).value("remaining").toString(), QString());
  Json broken = replyWith(paid, requestFor("customer"));
  // The count says 2 and the list holds one bill. The page then fails as a whole and does not show
  // the bill it has.
  broken["history"]["sample_count"] = 2;
  Page f(broken);
  EXPECT_EQ(f.state.status(), ScreenState::Status::Failed);
  EXPECT_EQ(f.state.note(), QStringLiteral("The paid bills could not be matched to this due-date journey. Please try again, or refresh the original report."));
}

// The voucher opens through the reader that holds the reply to the company and voucher asked for.
TEST(BillHabitHistory, VouchersOpenThroughTheStrictReader) {
  Page p(replyWith(Json::array({invoice(0)}), requestFor("customer")));
  ASSERT_EQ(p.state.status(), ScreenState::Status::Loaded);
  p.state.openVoucher(0, 0);
  // Has to hold before the options at index 0 are read.
  ASSERT_EQ(p.opened, QStringList{QStringLiteral("co/p-0")});
  const VoucherDrilldownOptions& options = p.openedWith.at(0);
  EXPECT_EQ(options.snapshotRpc, p.route);
  ASSERT_TRUE(options.load) << "the door's own reader takes any voucher the reply holds";
  const UniversalVoucherRequest asked{QStringLiteral("co"), QStringLiteral("Sahyadri"), QStringLiteral("p-0")};
  const Json own{{"company_guid", "co"}, {"voucher_guid", "p-0"}, {"voucher_number", "RC/0"}, {"voucher_type", "Receipt"},
                 {"date", "20240701"}};
  // A matching reply is read first, so each refusal below comes down to the one key that was
  // changed.
  p.voucherReply = Json{{"voucher", own}};
  const std::optional<VoucherDetail> read = testing_support::run(options.load->load(asked));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->voucherNumber, QStringLiteral("RC/0"));
  // Each key is tried alone, first naming another company or voucher, then absent. An absent id is
  // refused just like a wrong one, so a reply cannot pass by leaving it out.
  for (const char* key : {"company_guid", "voucher_guid"}) {
    Json other = own;
    other[key] = "another";
    p.voucherReply = Json{{"voucher", other}};
    EXPECT_THROW(testing_support::run(options.load->load(asked)), FormatError) << key;
    other.erase(key);
    p.voucherReply = Json{{"voucher", other}};
    EXPECT_THROW(testing_support::run(options.load->load(asked)), FormatError) << key << " absent";
  }
}

// A failed read offers Try again, which reads once more and shows the bills.
TEST(BillHabitHistory, TryAgainReadsAgain) {
  int calls = 0;
  const Json good = replyWith(Json::array({invoice(0)}), requestFor("customer"));
  // The counter is held by reference, so the test sees each read; only the first one fails.
  const CallRoutePtr route = makeCallRoute([&calls, good](QString, Json params) -> QCoro::Task<Json> {
    if (++calls == 1) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
    Json r = good;
    r["scope"] = params;
    co_return r;
  });
  BillHabitHistoryScreenState state;
  state.setShown(true);
  state.openWith(std::make_shared<const Json>(requestFor("customer")), QStringLiteral("Sahyadri"), QStringLiteral("Mehta"), route);
  ASSERT_EQ(state.status(), ScreenState::Status::Failed);
  state.retry();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(state.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(state.bills()->size(), 1);
  // Retry does nothing once the page is loaded, so the count stays at 2.
  state.retry();
  EXPECT_EQ(calls, 2) << "a page that has its bills does not read again";
}

}  // namespace bill_habit_history_test
