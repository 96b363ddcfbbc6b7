// End to end over the medium sample books uploaded as a sync sends them: the customer with the most bills
// reads report B4 through the payment status screen page by page, and its open bills and what remains on
// each are the test's own reading of the books' references (On Account money applied oldest first); the
// summary adds up to the ledger's closing; payment timing groups the same open bills by their terms; payment
// speed's two medians are the test's own over the paid bills, and an older bill's voucher opens through B4; an event's voucher opens through the drill on the sales-bill page;
// another workspace's company is refused.
#include "core/errors.h"
#include "final/customer_analysis/bills/customer_bill_journey_screen.h"
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "final/customer_analysis/bills/customer_payment_timing_screen.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>

namespace customer_bills_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::waitWhile;

std::int64_t paise(const Json& rupees) { return std::llround(rupees.get<double>() * 100.0); }

// One bill as the test reads it from the books.
struct OwnBill {
  std::string name, date;
  bool debit = true;
  std::string creditPeriod;
  sb::Paise amount = 0, settled = 0;
  std::vector<std::pair<std::string, sb::Paise>> parts;  // what settled it, on which day
  sb::Paise remaining() const { return amount - settled; }
  void settle(sb::Paise take, const std::string& day) {
    settled += take;
    parts.emplace_back(day, take);
  }
};

// The customer's bills up to the day: opening bills, New Refs, Agst Refs naming a bill (any excess and every
// On Account or Advance amount set against the oldest open bills of the other side).
std::vector<OwnBill> ownReading(const sb::Books& books, const sb::Ledger& customer, const std::string& asOn) {
  std::vector<OwnBill> bills;
  const auto find = [&bills](const std::string& name) -> OwnBill* {
    for (OwnBill& b : bills)
      if (b.name == name) return &b;
    return nullptr;
  };
  const auto onAccount = [&bills](bool settlesDebit, sb::Paise amount, const std::string& date) {
    std::vector<OwnBill*> open;
    for (OwnBill& b : bills)
      if (b.debit == settlesDebit && b.date <= date && b.remaining() > 0) open.push_back(&b);
    std::stable_sort(open.begin(), open.end(), [](const OwnBill* x, const OwnBill* y) { return x->date < y->date; });
    for (OwnBill* b : open) {
      if (amount <= 0) break;
      const sb::Paise take = std::min(amount, b->remaining());
      b->settle(take, date);
      amount -= take;
    }
  };
  for (const sb::OpeningBill& o : customer.openingBills)
    if (o.openingBalance != 0 && o.billDate <= asOn) {
      if (OwnBill* known = find(o.name)) known->amount += std::llabs(o.openingBalance);
      else bills.push_back({o.name, o.billDate, o.openingBalance < 0, o.creditPeriod, std::llabs(o.openingBalance), 0, {}});
    }
  std::stable_sort(bills.begin(), bills.end(), [](const OwnBill& x, const OwnBill& y) { return x.date < y.date; });
  std::vector<const sb::Voucher*> vouchers;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.date <= asOn) vouchers.push_back(&v);
  std::stable_sort(vouchers.begin(), vouchers.end(), [](const sb::Voucher* x, const sb::Voucher* y) { return x->date < y->date; });
  for (const sb::Voucher* v : vouchers)
    for (const sb::LedgerLine& l : v->ledgerLines) {
      if (l.ledgerName != customer.name) continue;
      for (const sb::BillRef& r : l.bills) {
        if (r.amount == 0) continue;
        const bool settlesDebit = r.amount > 0;
        if (r.billType == "New Ref" && !r.name.empty()) {
          if (OwnBill* known = find(r.name)) {
            if (known->debit == (r.amount < 0)) known->amount += std::llabs(r.amount);
          } else {
            bills.push_back({r.name, v->date, r.amount < 0, r.creditPeriod, std::llabs(r.amount), 0, {}});
          }
          continue;
        }
        if (r.billType == "Agst Ref" && !r.name.empty()) {
          if (OwnBill* b = find(r.name)) {
            if (b->debit == settlesDebit && b->remaining() > 0) {
              const sb::Paise take = std::min<sb::Paise>(std::llabs(r.amount), b->remaining());
              b->settle(take, v->date);
              if (std::llabs(r.amount) > take) onAccount(settlesDebit, std::llabs(r.amount) - take, v->date);
            }
            continue;
          }
        }
        onAccount(settlesDebit, std::llabs(r.amount), v->date);
      }
    }
  return bills;
}

class CustomerBillsBooks : public CustomerBooksCloud {
 public:
  CustomerBillsBooks() : CustomerBooksCloud({"bill_journey", "customer_bills", "ledger_questions"}) {}
};

TEST_F(CustomerBillsBooks, CustomerBillsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::string asOn = books.vouchers.back().date;
  // The bill-wise customer with the most bills.
  const sb::Ledger* customer = nullptr;
  size_t most = 0;
  std::vector<OwnBill> expected;
  for (const sb::Ledger& l : books.ledgers) {
    if (l.parent != "Sundry Debtors" || !l.isBillwiseOn) continue;
    std::vector<OwnBill> own = ownReading(books, l, asOn);
    const size_t n = size_t(std::count_if(own.begin(), own.end(), [](const OwnBill& b) { return b.debit; }));
    if (n > most) {
      most = n;
      customer = &l;
      expected = std::move(own);
    }
  }
  ASSERT_TRUE(customer);
  std::cout << "[ customer with most bills ] " << customer->name << ": " << most << " bills" << std::endl;
  std::map<std::string, sb::Paise> open;
  sb::Paise grossOpen = 0, unapplied = 0;
  for (const OwnBill& b : expected) {
    if (!b.debit) {
      unapplied += b.remaining();
      continue;
    }
    grossOpen += b.remaining();
    if (b.remaining() > 0) open[b.name] = b.remaining();
  }
  ASSERT_GT(open.size(), 5u) << "the open bills take more than one page";

  const std::string fromYmd = asOn.substr(0, 4) + "0101";
  CustomerPaymentStatusState screen;
  std::vector<Json> openedRequests;
  std::vector<QString> salesBills;
  // Notes the sales bills opened; a drilldown fails the test when `billsOnly`.
  struct BillPages final : CustomerVoucherPages {
    BillPages(std::vector<QString>& bills, bool billsOnly) : bills(bills), billsOnly(billsOnly) {}
    QCoro::Task<void> salesBill(SalesBillSnapshotScope bill, QString, SalesBillLoader) override {
      bills.push_back(bill.voucherGuid);
      co_return;
    }
    QCoro::Task<void> drilldown(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) override {
      if (billsOnly) ADD_FAILURE() << "a sales bill opened in the drilldown";
      co_return;
    }
    std::vector<QString>& bills;
    bool billsOnly;
  };
  // The one road to a customer's voucher, the sales bills it opens recorded in place of shown.
  struct Recorded : CustomerPaymentStatusServices {
    Recorded(std::vector<Json>& requests, std::vector<QString>& bills) : requests(requests), bills(bills) {}
    QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                  QString guid, Json request, CallRoutePtr rpc,
                                  std::function<bool()> canPresent) override {
      requests.push_back(request);
      const auto pages = std::make_shared<BillPages>(bills, true);
      auto job = openCustomerVoucher(context, scope, companyName, guid, request, rpc, canPresent, pages);
      co_await std::move(job);
    }
    void notice(QObject*, QString) override {}
    std::vector<Json>& requests;
    std::vector<QString>& bills;
  };
  screen.setServices(std::make_shared<Recorded>(openedRequests, salesBills));
  screen.setInputs(company, qs(books.company.name), qs(fromYmd), qs(asOn), qs(customer->guid), qs(customer->name),
                   u"open"_qs, nullptr);
  waitWhile([&] { return screen.loadingFirst(); });
  ASSERT_EQ(screen.phase(), CustomerPaymentStatusState::Phase::Bills);
  EXPECT_EQ(screen.pageRows().size(), 5u);
  while (screen.loadMoreShown()) {
    screen.loadMore();
    waitWhile([&] { return screen.loadingMore(); });
    ASSERT_EQ(screen.phase(), CustomerPaymentStatusState::Phase::Bills);
  }
  std::map<std::string, sb::Paise> shown;
  for (const Json& r : screen.pageRows()) shown[r["reference"].get<std::string>()] = paise(r["remaining_principal"]);
  EXPECT_EQ(shown, open);
  // A bill row shows its `amount`, before `remaining_principal`, as the balance remaining.
  std::map<std::string, sb::Paise> balances;
  for (const Json& r : screen.pageRows())
    balances[r["reference"].get<std::string>()] = paise(r.contains("amount") ? r["amount"] : r["remaining_principal"]);
  EXPECT_EQ(balances, open);

  const Json& summary = (*screen.reply())["summary"];
  EXPECT_EQ(paise(summary["gross_open"]), grossOpen);
  EXPECT_EQ(paise(summary["unapplied_credit"]), unapplied);
  size_t index = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].guid == customer->guid) index = i;
  const sb::Paise owes = -sb::ledgerClosings(books, asOn)[index];
  EXPECT_EQ(paise(summary["gross_open"]) - paise(summary["unapplied_credit"]) + paise(summary["unlinked_balance"]), owes);
  EXPECT_EQ(paise(summary["amount"]), owes);

  // A bill's own event opens its sales bill through getFinalReceivablesDrill.
  const Json* raised = nullptr;
  for (const Json& r : screen.pageRows())
    for (const Json& e : r["events"])
      if (!raised && e["event_type"] == "original_receivable" && e["voucher_request"]["from_date"] >= fromYmd) raised = &e;
  ASSERT_TRUE(raised);
  run(screen.openVoucherFlow(*raised));
  ASSERT_EQ(openedRequests.size(), 1u);
  EXPECT_EQ(openedRequests[0], (*raised)["voucher_request"]);
  ASSERT_EQ(salesBills.size(), 1u);
  EXPECT_EQ(salesBills[0], qs((*raised)["voucher_request"]["voucher_guid"].get<std::string>()));
  EXPECT_TRUE(screen.lastNotice().isEmpty()) << screen.lastNotice().toStdString();

  // One bill by its invoice key verifies whole: one reconciled row whose every voucher request is of this report.
  CustomerBillJourneyScreenState byKey;
  CustomerBillJourneyScreenState::Inputs in;
  in.companyGuid = company;
  in.companyName = qs(books.company.name);
  in.ledgerGuid = qs(customer->guid);
  in.customerName = qs(customer->name);
  in.fromDate = qs(fromYmd);
  in.toDate = qs(asOn);
  in.invoiceKey = qs(screen.pageRows().back()["invoice_key"].get<std::string>());
  byKey.setInputs(in);
  waitWhile([&] { return byKey.loadingBill(); });
  ASSERT_TRUE(byKey.verified());
  EXPECT_EQ((*byKey.verifiedBill())["remaining_principal"], screen.pageRows().back()["remaining_principal"]);

  // The buying and payments answer hands its open bills' keys to the same journey: each one verifies.
  const Json activity = run(client->rpc(QStringLiteral("getFinalCustomerBuyingPaymentActivity"),
                                        Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid},
                                             {"as_on_date", asOn}}));
  std::vector<Json> handed;
  for (const Json& b : activity["bills"]["rows"]) handed.push_back(b);
  ASSERT_FALSE(handed.empty()) << activity.dump();
  for (const Json& b : handed) {
    CustomerBillJourneyScreenState fromAnswer;
    in.invoiceKey = qs(b["invoice_key"].get<std::string>());
    fromAnswer.setInputs(in);
    waitWhile([&] { return fromAnswer.loadingBill(); });
    EXPECT_TRUE(fromAnswer.verified()) << b.dump();
    // The answer writes its amounts as text, the report as numbers.
    const Json& left = b["remaining_principal"];
    const std::int64_t handedPaise = left.is_string() ? std::llround(std::stod(left.get<std::string>()) * 100.0) : paise(left);
    if (fromAnswer.verified()) EXPECT_EQ(paise((*fromAnswer.verifiedBill())["remaining_principal"]), handedPaise);
  }

  // Dues place each bill on recorded terms by its date plus its credit period, else the customer's.
  const Json dues = run(client->rpc(QStringLiteral("getFinalCustomerDues"),
                                    Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid},
                                         {"as_on", asOn}, {"window_days", 30}}));
  size_t placed = 0;
  std::set<std::string> listed;
  for (const char* key : {"recently_overdue", "upcoming"})
    for (const Json& row : dues[key]["rows"]) {
      const auto bill = std::find_if(expected.begin(), expected.end(), [&](const OwnBill& b) { return b.name == row["reference"]; });
      ASSERT_NE(bill, expected.end());
      const int own = cloud_standin::creditDays(bill->creditPeriod);
      const int days = own >= 0 ? own : cloud_standin::creditDays(customer->billCreditPeriod);
      ASSERT_GE(days, 0) << "a bill on recorded terms";
      EXPECT_EQ(row["due_date"], cloud_standin::addDays(bill->date, days)) << bill->name;
      EXPECT_EQ(paise(row["amount"]), bill->remaining());
      listed.insert(bill->name);
      ++placed;
    }
  for (const OwnBill& b : expected) {
    if (!b.debit || b.remaining() <= 0 || listed.count(b.name)) continue;
    const int own = cloud_standin::creditDays(b.creditPeriod);
    const int days = own >= 0 ? own : cloud_standin::creditDays(customer->billCreditPeriod);
    if (days < 0) continue;  // habit: outside the recorded windows
    const std::string due = cloud_standin::addDays(b.date, days);
    EXPECT_TRUE(due < cloud_standin::addDays(asOn, -30) || due > cloud_standin::addDays(asOn, 30) || due == asOn) << b.name;
  }
  std::cout << "[ dues placed on recorded terms ] " << placed << std::endl;

  // Payment timing: the summary holds every open bill, and each group's pages put a bill on recorded terms
  // overdue exactly when its date plus its credit period is before the day.
  CustomerPaymentTimingState timing;
  const auto timingServices = std::make_shared<CustomerPaymentTimingServices>();
  timing.setServices(timingServices);
  timing.setInputs(company, qs(customer->guid), qs(books.company.name), qs(customer->name), qs(asOn), {}, std::nullopt, {},
                   nullptr);
  waitWhile([&] { return timing.loading(); });
  ASSERT_EQ(timing.phase(), CustomerPaymentTimingState::Phase::Answered);
  const Json timingSummary = (*timing.reply())["summary"];
  EXPECT_EQ(paise(timingSummary["total_amount"]), grossOpen);
  EXPECT_EQ(timingSummary["total_count"], open.size());
  EXPECT_EQ(paise((*timing.reply())["book_summary"]["amount"]), owes);
  std::map<std::string, sb::Paise> timed;
  size_t judgedOnTerms = 0;
  for (const char* group : {"overdue", "not_due", "unassessed"}) {
    CustomerPaymentTimingState drill;
    drill.setServices(timingServices);
    drill.setInputs(company, qs(customer->guid), qs(books.company.name), qs(customer->name), {}, qs(asOn),
                    Json{{"id", group}, {"label", group}}, {}, nullptr);
    waitWhile([&] { return drill.loading(); });
    ASSERT_EQ(drill.phase(), CustomerPaymentTimingState::Phase::Answered) << group;
    while (drill.loadMoreShown()) {
      drill.loadMore();
      waitWhile([&] { return drill.loadingMore(); });
      ASSERT_EQ(drill.phase(), CustomerPaymentTimingState::Phase::Answered) << group;
    }
    sb::Paise groupPaise = 0;
    for (const Json& row : drill.pageRows()) {
      const std::string name = row["label"];
      EXPECT_TRUE(timed.emplace(name, paise(row["remaining_principal"])).second) << name << " in two groups";
      groupPaise += paise(row["remaining_principal"]);
      const auto bill = std::find_if(expected.begin(), expected.end(), [&](const OwnBill& b) { return b.name == name; });
      ASSERT_NE(bill, expected.end()) << name;
      const int own = cloud_standin::creditDays(bill->creditPeriod);
      const int days = own >= 0 ? own : cloud_standin::creditDays(customer->billCreditPeriod);
      if (days < 0) continue;  // judged by habit
      ++judgedOnTerms;
      const bool late = cloud_standin::addDays(bill->date, days) < asOn;
      EXPECT_EQ(std::string(group), late ? "overdue" : "not_due") << name;
    }
    if (std::string(group) == "overdue") {
      EXPECT_EQ(paise(timingSummary["overdue_amount"]), groupPaise);
    }
  }
  EXPECT_EQ(timed, open);
  std::cout << "[ payment timing on recorded terms ] " << judgedOnTerms << " of " << timed.size() << std::endl;

  // Payment speed: the customer's bills paid in full, newest payment first; the recent and earlier medians of
  // their amount-weighted payment days are the test's own.
  struct PaidBill {
    std::string name, date, paidOn;
    double days;
  };
  std::vector<PaidBill> paid;
  for (const OwnBill& b : expected) {
    if (!b.debit || b.amount <= 0 || b.remaining() > 0 || b.parts.empty()) continue;
    double weighted = 0;
    for (const auto& [day, take] : b.parts)
      weighted += double(take) * double(std::max<std::int64_t>(0, cloud_standin::daysBetween(b.date, day)));
    paid.push_back({b.name, b.date, b.parts.back().first, weighted / double(b.amount)});
  }
  std::stable_sort(paid.begin(), paid.end(), [](const PaidBill& x, const PaidBill& y) {
    return x.paidOn != y.paidOn ? x.paidOn > y.paidOn : x.date > y.date;
  });
  ASSERT_GE(paid.size(), 10u) << "enough paid bills for two groups of five";
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  std::vector<double> recentDays, earlierDays;
  for (size_t i = 0; i < 5; ++i) {
    recentDays.push_back(paid[i].days);
    earlierDays.push_back(paid[5 + i].days);
  }
  // The speed screen reads from the month's start, so older bills lie outside the vouchers list's selection.
  const std::string speedFrom = asOn.substr(0, 6) + "01";
  CustomerPaymentSpeedState speed;
  std::vector<QString> speedSalesBills;
  QStringList speedNotices;
  // The one road to a customer's voucher, the sales bills it opens recorded in place of shown; notices kept.
  struct SpeedRecorded : PaymentSpeedServices {
    SpeedRecorded(std::vector<QString>& bills, QStringList& notices) : bills(bills), notices(notices) {}
    void notice(QObject*, QString text) override { notices << text; }
    QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                  QString guid, Json request, CallRoutePtr rpc,
                                  std::function<bool()> canPresent) override {
      const auto pages = std::make_shared<BillPages>(bills, false);
      auto job = openCustomerVoucher(context, scope, companyName, guid, request, rpc, canPresent, pages);
      co_await std::move(job);
    }
    std::vector<QString>& bills;
    QStringList& notices;
  };
  const auto speedServices = std::make_shared<SpeedRecorded>(speedSalesBills, speedNotices);
  speed.setServices(speedServices);
  CustomerPaymentSpeedState::Inputs speedIn;
  speedIn.companyGuid = company;
  speedIn.companyName = qs(books.company.name);
  speedIn.fromDate = qs(speedFrom);
  speedIn.toDate = qs(asOn);
  speedIn.ledgerGuid = qs(customer->guid);
  speedIn.customerName = qs(customer->name);
  speedIn.changeView = true;
  speed.setInputs(speedIn);
  waitWhile([&] { return speed.phase() == CustomerPaymentSpeedState::Phase::Loading; });
  ASSERT_EQ(speed.phase(), CustomerPaymentSpeedState::Phase::Available);
  const Json& answer = *speed.reply();
  EXPECT_EQ(answer["sample_max"], std::int64_t(paid.size() / 2));
  EXPECT_NEAR(answer["recent"]["median_days"].get<double>(), median(recentDays), 0.006);
  EXPECT_NEAR(answer["earlier"]["median_days"].get<double>(), median(earlierDays), 0.006);
  ASSERT_EQ(answer["recent"]["invoices"].size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(answer["recent"]["invoices"][i]["reference"], paid[i].name) << i;
  std::cout << "[ payment speed medians ] recent " << median(recentDays) << ", earlier " << median(earlierDays) << " of "
            << paid.size() << " paid bills" << std::endl;
  // Its closing and overdue: the ledger's closing, and what is open past its journey's due day.
  EXPECT_EQ(paise(answer["closing_balance"]), owes);
  EXPECT_EQ(paise(answer["overdue"]["amount"]), paise(timingSummary["overdue_amount"]));
  EXPECT_EQ(answer["overdue"]["bills"].size(), std::size_t(timingSummary["overdue_count"].get<std::int64_t>()));
  // A bill from before the period: the voucher check says it is not in the selection, and B4's drill opens it.
  const Json* older = nullptr;
  for (const char* g : {"recent", "earlier"})
    for (const Json& row : answer[g]["invoices"])
      if (!older && row["bill_date"].get<std::string>() < speedFrom && !row["voucher_guid"].get<std::string>().empty()) older = &row;
  ASSERT_TRUE(older);
  run(openPaymentSpeedVoucher(QPointer<ScreenState>(&speed), *older, qs(books.company.name), company, qs(customer->guid),
                              cloudRoute(), speedServices));
  EXPECT_TRUE(speedNotices.isEmpty()) << speedNotices.join(u'\n').toStdString();
  ASSERT_EQ(speedSalesBills.size(), 1u);
  EXPECT_EQ(speedSalesBills[0], qs((*older)["voucher_guid"].get<std::string>()));

  // A bill-wise customer with too few paid bills has nothing to compare.
  for (const sb::Ledger& l : books.ledgers) {
    if (l.parent != "Sundry Debtors" || !l.isBillwiseOn) continue;
    const std::vector<OwnBill> own = ownReading(books, l, asOn);
    const auto paidCount = std::count_if(own.begin(), own.end(), [](const OwnBill& b) {
      return b.debit && b.amount > 0 && b.remaining() == 0 && !b.parts.empty();
    });
    if (paidCount >= 6) continue;
    const Json few = run(client->rpc(QStringLiteral("getFinalCustomerPaymentSpeed"),
                                     Json{{"company_guid", company.toStdString()}, {"ledger_guid", l.guid},
                                          {"from_date", speedFrom}, {"to_date", asOn}}));
    EXPECT_EQ(few["state"], "unavailable") << l.name;
    EXPECT_EQ(few["sample_max"], std::int64_t(paidCount / 2)) << l.name;
    std::cout << "[ payment speed without history ] " << l.name << ": " << paidCount << " paid" << std::endl;
    break;
  }

  // Another workspace's company is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    run(client->rpc(QStringLiteral("getFinalReceivablesReport"), screen.request(false)));
    ADD_FAILURE() << "another workspace read the bills";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
  try {
    run(client->rpc(QStringLiteral("getFinalCustomerPaymentSpeed"), speed.request()));
    ADD_FAILURE() << "another workspace read the payment speed";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

}  // namespace customer_bills_books_test
