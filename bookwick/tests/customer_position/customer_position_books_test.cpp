// End to end over the medium sample books uploaded as a sync sends them: a customer's overdue at two dates is
// the sum this test works out from the books themselves (each bill's date plus its credit period, else the
// party's, else the paying habit; open on the day), the movement bills account for the change, the
// concentration shares are the books' net sales and debit closings, and another workspace is refused.
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/customer_analysis/position/customer_buying_payment_trend_screen.h"
#include "final/customer_analysis/position/customer_concentration_position_screen.h"
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"
#include "kits/base/screen_state.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <QDate>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace customer_position_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::waitWhile;

// Amounts are compared as whole paise, so "1250.50" and 1250.5 both become 125050. Rounding is
// needed because a decimal times 100 can land just beside the whole number. A null throws here
// instead of passing as zero.
std::int64_t paise(const Json& v) { return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100.0); }

QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
// Days stay yyyyMMdd text throughout, because in that form plain string comparison is date order;
// QDate is used just for the arithmetic.
std::string plusDays(const std::string& ymd, std::int64_t n) {
  return dayOf(ymd).addDays(n).toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::int64_t daysFrom(const std::string& a, const std::string& b) { return dayOf(a).daysTo(dayOf(b)); }

// Reads the leading digits: "30 Days" gives 30, while empty text or text starting with a letter
// gives -1, meaning no term. "0 Days" gives 0, which is a real term and must not be taken for a
// missing one.
int termDays(const std::string& period) {
  const std::string digits = period.substr(0, period.find_first_not_of("0123456789"));
  return digits.empty() ? -1 : std::stoi(digits);
}

std::string lower(std::string s) {
  // Spaces go as well as case, so "New Ref" and "newref" match the same kind. The unsigned char
  // matters: the character functions are undefined for negative values.
  std::erase_if(s, [](unsigned char c) { return std::isspace(c); });
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The customer bills of the books up to a day, worked out here from the generated books.
struct Bill {
  // Ledger and name together identify a bill. `terms` is the bill's own credit period text, empty
  // for opening bills, which then take the ledger's.
  std::string ledger, name, date, terms;
  // In paise, with the books' negative debit turned positive. Payments are capped at what is left,
  // so left() does not go below zero.
  std::int64_t amount = 0;
  std::vector<std::pair<std::string, std::int64_t>> paid;  // day, paise
  std::int64_t left() const {
    std::int64_t l = amount;
    for (const auto& p : paid) l -= p.second;
    return l;
  }
  // Empty while something is owed. Otherwise it is the day of the last part added, which is the
  // closing day because parts are added in the order of the vouchers.
  std::string paidOn() const { return left() > 0 || paid.empty() ? std::string() : paid.back().first; }
};

// Replays the books from the start: opening bills first, then the vouchers in their stored order
// up to and including `day`. Order matters, since money is set against the bills known when its
// voucher is reached.
std::vector<Bill> billsUpTo(const sb::Books& books, const std::string& day) {
  std::vector<Bill> bills;
  // Holds positions in `bills`, not pointers, because adding a bill may move the whole vector.
  std::map<std::pair<std::string, std::string>, size_t> at;
  // Credit bills (advances) are kept by name only: money naming one, or a debit bill named alike, touches
  // no debit bill.
  std::set<std::pair<std::string, std::string>> credit;
  const auto add = [&](Bill b) {
    const auto key = std::make_pair(b.ledger, b.name);
    if (credit.count(key)) return;
    // A second debit under the same name enlarges the first bill, which keeps its own date and
    // terms: 300 and then 200 make one bill of 500, due by the first one's date.
    if (const auto it = at.find(key); it != at.end()) {
      bills[it->second].amount += b.amount;
      return;
    }
    // The position is taken before the bill is added, so it is the index the new bill is about to
    // get.
    at.emplace(key, bills.size());
    bills.push_back(std::move(b));
  };
  for (const sb::Ledger& l : books.ledgers)
    for (const sb::OpeningBill& o : l.openingBills)
      if (o.openingBalance < 0 && o.billDate <= day) add({l.name, o.name, o.billDate, "", -o.openingBalance, {}});
  // Spreads money over the ledger's open bills dated no later than the money, oldest first, with
  // ties in the order they were added. With bills of 300 and 400, a sum of 500 closes the first
  // and leaves 200 on the second. Money beyond the open bills is dropped. The pointers hold
  // because no bill is added meanwhile.
  const auto onAccount = [&](const std::string& ledger, std::int64_t money, const std::string& date) {
    std::vector<Bill*> open;
    for (Bill& b : bills)
      if (b.ledger == ledger && b.date <= date && b.left() > 0) open.push_back(&b);
    std::stable_sort(open.begin(), open.end(), [](const Bill* x, const Bill* y) { return x->date < y->date; });
    for (Bill* b : open) {
      if (money <= 0) break;
      const std::int64_t part = std::min(money, b->left());
      money -= part;
      b->paid.emplace_back(date, part);
    }
  };
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || v.date > day) continue;
    for (const sb::LedgerLine& line : v.ledgerLines)
      for (const sb::BillRef& r : line.bills) {
        // A zero new reference would otherwise reach the credit branch below and block its name
        // for later debit bills.
        if (r.amount == 0) continue;
        const std::string kind = lower(r.billType);
        if (kind == "newref" && !r.name.empty()) {
          // A negative amount is a debit and makes a bill. A positive one is an advance, and its
          // name is noted unless a debit bill already holds it.
          if (r.amount < 0) add({line.ledgerName, r.name, v.date, r.creditPeriod, -r.amount, {}});
          else if (!at.count({line.ledgerName, r.name})) credit.insert({line.ledgerName, r.name});
          continue;
        }
        if (r.amount < 0) continue;  // money against the customer's credit bills: none is overdue
        // Money naming a known bill pays that bill first, and the excess goes to the oldest open
        // ones: 500 against a bill with 300 left sends 200 on. If the named bill is already paid,
        // the money is dropped. An unknown name falls through to the on-account rule below.
        if (kind == "agstref" && !r.name.empty()) {
          if (credit.count({line.ledgerName, r.name})) continue;
          if (const auto it = at.find({line.ledgerName, r.name}); it != at.end()) {
            Bill& b = bills[it->second];
            if (b.left() > 0) {
              // The part is worked out before it is recorded, since recording it changes what
              // left() returns.
              const std::int64_t part = std::min(r.amount, b.left());
              b.paid.emplace_back(v.date, part);
              if (r.amount > part) onAccount(line.ledgerName, r.amount - part, v.date);
            }
            continue;
          }
        }
        if (kind == "onaccount" || kind == "advance" || kind == "agstref") onAccount(line.ledgerName, r.amount, v.date);
      }
  }
  return bills;
}

// The middle paying days of the bills paid in full in the year to `day` (capped at 180), of one ledger or all.
std::optional<std::int64_t> habit(const std::vector<Bill>& bills, const std::string& ledger, const std::string& day) {
  // An empty ledger name means all ledgers. One ledger with fewer than three paid bills gives
  // nullopt, telling the caller to try all of them; -1 means that even those have no paid bill in
  // the window.
  std::vector<std::int64_t> d;
  for (const Bill& b : bills) {
    const std::string paid = b.paidOn();
    // The window is 365 days with both ends in it: for 20250331 it starts on 20240401. A bill paid
    // before its own date counts as 0 days.
    if ((ledger.empty() || b.ledger == ledger) && !paid.empty() && paid >= plusDays(day, -364) && paid <= day)
      d.push_back(std::min<std::int64_t>(180, std::max<std::int64_t>(0, daysFrom(b.date, paid))));
  }
  if (!ledger.empty() && d.size() < 3) return std::nullopt;
  if (d.empty()) return -1;  // nothing to lean on: unassessed
  std::sort(d.begin(), d.end());
  const size_t n = d.size();
  // With an even count the two middle values are averaged and a half rounds up: 10 and 15 give
  // 12.5, so 13 days.
  return std::llround(n % 2 ? double(d[n / 2]) : (double(d[n / 2 - 1]) + double(d[n / 2])) / 2.0);
}

struct Expected {
  // Overdue bills of 10000 paise or more go to `overdue`, smaller ones to `small`; a bill is in
  // one of the two, not both.
  std::int64_t overdue = 0, small = 0;
  std::map<std::string, std::int64_t> perBill;  // counted overdue by reference
};

// Works from the bills as they stood on `day`, so a payment made later does not lower an earlier
// position, and the habit too is the one known that day.
Expected overdueOn(const sb::Books& books, const sb::Ledger& customer, const std::string& day) {
  const std::vector<Bill> bills = billsUpTo(books, day);
  Expected e;
  std::optional<std::int64_t> own, all;
  // The flags are separate from the values because nullopt is itself an answer from habit().
  // Without them a ledger with too few paid bills would be worked out again for each bill.
  bool ownRead = false, allRead = false;
  for (const Bill& b : bills) {
    if (b.ledger != customer.name || b.left() <= 0) continue;
    // The first term found wins: the bill's own, the ledger's, the ledger's habit, then the habit
    // of all ledgers.
    int days = termDays(b.terms);
    if (days < 0) days = termDays(customer.billCreditPeriod);
    if (days < 0) {
      if (!ownRead) own = habit(bills, customer.name, day), ownRead = true;
      if (!own) {
        if (!allRead) all = habit(bills, {}, day), allRead = true;
        days = int(*all);
      } else {
        days = int(*own);
      }
      // With no term and no habit anywhere the bill has no due day, so it enters neither total.
      if (days < 0) continue;
    }
    // The due day itself still counts as open. A bill of 20250301 at 30 days is due on 20250331
    // and becomes overdue on 20250401.
    if (day <= plusDays(b.date, days)) continue;
    (b.left() < 10000 ? e.small : e.overdue) += b.left();
    // A bill of 9999 paise is in `small` and has no entry here, so a reply listing it as overdue
    // fails the lookup in the test.
    if (b.left() >= 10000) e.perBill[b.name] = b.left();
  }
  return e;
}

class CustomerPositionBooks : public CustomerBooksCloud {
 public:
  CustomerPositionBooks() {
    cloud_standin::wireRoutes(standin, routes, {"customer_position", "bill_journey", "customer_bills"});
  }
  // Waits for the call to finish. A refusal comes out as an exception, which the workspace check
  // at the end of the first test relies on.
  Json ask(const char* name, const Json& request) { return run(cloudRoute()->call(QString::fromLatin1(name), request)); }
};

TEST_F(CustomerPositionBooks, CustomerPositionMatchesBooks) {
  // Every generated customer has terms: two of the busiest lose theirs (ledger and bills), so their due days
  // come from the paying habit.
  sb::Books books = mediumBooks();
  const std::string first = books.vouchers.front().date;
  // The financial year starts in April, so a first voucher of 20240215 belongs to the year
  // starting 2023. The two dates are then 20240331, the end of that year, and 20241231 in the
  // next.
  const int startYear = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  const std::string fromYmd = std::to_string(startYear + 1) + "0331";
  const std::string toYmd = std::to_string(startYear + 1) + "1231";
  std::map<std::string, int> billCount;
  for (const Bill& b : billsUpTo(books, toYmd)) ++billCount[b.ledger];
  // These point into books.ledgers, so the terms can be cleared through them; the ledger list must
  // not grow or be reordered while they are in use.
  std::vector<sb::Ledger*> customers;
  for (sb::Ledger& l : books.ledgers)
    if ((l.parent == "Sundry Debtors" || l.parent.rfind("Debtors", 0) == 0) && billCount[l.name] > 0)
      customers.push_back(&l);
  std::sort(customers.begin(), customers.end(),
            [&](const sb::Ledger* a, const sb::Ledger* b) { return billCount[a->name] > billCount[b->name]; });
  ASSERT_GE(customers.size(), 4u);
  std::set<std::string> untermed;
  // The third and fourth busiest lose their terms and the first two keep them, so the four
  // compared below cover both ways of finding a due day.
  for (size_t i = 2; i < 4; ++i) {
    customers[i]->billCreditPeriod.clear();
    untermed.insert(customers[i]->name);
  }
  // Clearing the ledger's term is not enough, because a term on the bill itself is taken first.
  for (sb::Voucher& v : books.vouchers)
    for (sb::LedgerLine& l : v.ledgerLines)
      if (untermed.count(l.ledgerName))
        for (sb::BillRef& r : l.bills) r.creditPeriod.clear();
  // Uploaded after the edits, so the server and this test's own sums start from the same books.
  upload(books);
  const std::vector<const sb::Ledger*> chosen(customers.begin(), customers.begin() + 4);

  // These show that the comparisons met real figures; without them the test could pass on books
  // where nothing is overdue or moves.
  bool anyOverdue = false, anyMovement = false, anyHabit = false;
  for (const sb::Ledger* customer : chosen) {
    SCOPED_TRACE(customer->name);
    const Json request{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid},
                       {"from_date", fromYmd}, {"to_date", toYmd}};
    const Json reply = ask("getFinalCustomerOverdueMovement", request);
    const Expected early = overdueOn(books, *customer, fromYmd), late = overdueOn(books, *customer, toYmd);
    EXPECT_EQ(paise(reply["earlier_position"]["amount"]), early.overdue);
    EXPECT_EQ(paise(reply["current_position"]["amount"]), late.overdue);
    EXPECT_EQ(paise(reply["small_balances"]["current_amount"]), late.small);
    std::int64_t listed = 0;
    for (const Json& b : reply["current_position"]["bills"]) {
      // at() throws if the reply lists a bill the books do not count as overdue. Together with the
      // sum below, this also catches one left out.
      EXPECT_EQ(paise(b["amount"]), late.perBill.at(b["reference"].get<std::string>()));
      listed += paise(b["amount"]);
    }
    EXPECT_EQ(listed, late.overdue);
    // A customer without terms is timed by a habit, one with terms never.
    for (const Json& b : reply["current_position"]["bills"])
      EXPECT_EQ(b["basis_label"].get<std::string>().find("habit") != std::string::npos, untermed.count(customer->name) > 0)
          << b["basis_label"];
    // The movement bills account for the change, bill by bill.
    std::int64_t moved = 0;
    for (const Json& b : reply["movement_bills"]["bills"]) {
      const std::string ref = b["reference"];
      // A bill absent on one of the dates counts as 0 there. One that falls from 500 to 300 moves
      // by -200, and one newly overdue by its full amount.
      const std::int64_t was = early.perBill.count(ref) ? early.perBill.at(ref) : 0;
      const std::int64_t now = late.perBill.count(ref) ? late.perBill.at(ref) : 0;
      EXPECT_EQ(paise(b["net_movement_amount"]), now - was) << ref;
      moved += paise(b["net_movement_amount"]);
    }
    // The totals are compared just when the server calls the dates comparable; the bill-by-bill
    // checks above run in either case.
    if (reply["classification"] != "not_comparable") {
      EXPECT_EQ(paise(reply["change"]), late.overdue - early.overdue);
      EXPECT_EQ(moved, late.overdue - early.overdue);
    }
    EXPECT_EQ(reply["movement_bills"]["bill_count"], reply["movement_bills"]["bills"].size());
    EXPECT_EQ(reply["selections"], request);
    anyOverdue = anyOverdue || late.overdue > 0;
    anyHabit = anyHabit || (untermed.count(customer->name) && late.overdue > 0);
    anyMovement = anyMovement || !reply["movement_bills"]["bills"].empty();
  }
  // Every customer, not only the busiest: the overdue position and the bill-wise report leave the same on
  // each bill, and both what the books leave.
  for (const sb::Ledger* customer : customers) {
    SCOPED_TRACE("every customer: " + customer->name);
    const Json reply = ask("getFinalCustomerOverdueMovement",
                           Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid},
                                {"from_date", fromYmd}, {"to_date", toYmd}});
    const Json b4 = ask("getFinalReceivablesReport",
                        Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid},
                             {"from_date", fromYmd}, {"to_date", toYmd}, {"as_on", toYmd}, {"report_id", "B4"},
                             {"status", "all"}, {"search", ""}, {"offset", 0}, {"limit", 500}});
    std::map<std::string, std::int64_t> leftByReport;
    for (const Json& r : b4["rows"]) leftByReport[r["reference"].get<std::string>()] = paise(r["remaining_principal"]);
    // Bills the report does not list are passed over here. The loop after this one is strict: an
    // overdue bill must be in the report.
    for (const Bill& own : billsUpTo(books, toYmd))
      if (own.ledger == customer->name && leftByReport.count(own.name))
        EXPECT_EQ(leftByReport.at(own.name), own.left()) << "B4 " << own.name;
    for (const Json& b : reply["current_position"]["bills"]) {
      const std::string ref = b["reference"];
      ASSERT_TRUE(leftByReport.count(ref)) << ref;
      EXPECT_EQ(paise(b["amount"]), leftByReport.at(ref)) << "overdue " << ref;
    }
  }
  EXPECT_TRUE(anyOverdue) << "the books give an overdue customer to compare";
  EXPECT_TRUE(anyHabit) << "a customer without terms is overdue by its habit";
  EXPECT_TRUE(anyMovement);

  // The screen shows the books' figure for the first of them.
  {
    CustomerOverdueMovementScreenState state;
    // The customer's name is passed empty, so the name checked below has to come from the reply.
    state.open(company, qs(books.company.name), qs(fromYmd), qs(toYmd), qs(chosen[0]->guid), QString(), cloudRoute());
    waitWhile([&] { return state.body() == CustomerOverdueMovementScreenState::Body::Loading; });
    ASSERT_EQ(state.body(), CustomerOverdueMovementScreenState::Body::Report);
    EXPECT_EQ(state.customerName(), qs(chosen[0]->name));
    // Compared with a fresh sum from the books, not with the earlier reply, so the screen and the
    // server cannot agree on a wrong figure.
    EXPECT_EQ(paise(Json((*state.held())["current_position"]["amount"])), overdueOn(books, *chosen[0], toYmd).overdue);
  }

  // Concentration: the year's net sales before GST, and the debit closings of every customer.
  const std::string fyStart = std::to_string(startYear + 1) + "0401";
  std::set<std::string> salesLedgers, debtorLedgers;
  for (const sb::Ledger& l : books.ledgers) {
    std::string group = l.parent;
    // Climbs from the ledger's group to the top, so ledgers in subgroups are found too. An unknown
    // group leaves `up` empty and ends the climb; the limit of 20 steps ends it if groups form a
    // circle.
    for (int guard = 0; guard < 20 && !group.empty(); ++guard) {
      if (group == "Sales Accounts") salesLedgers.insert(l.name);
      if (group == "Sundry Debtors") debtorLedgers.insert(l.name);
      std::string up;
      for (const sb::Group& g : books.groups)
        if (g.name == group) up = g.parent;
      group = up;
    }
  }
  // The closings are in the same order as books.ledgers, so one index serves both. Negative is a
  // debit, money owed by the customer.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, toYmd);
  std::int64_t allOwe = 0;
  // Credit balances are left out, not netted: closings of -500 and +200 give 500 owed, not 300.
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (debtorLedgers.count(books.ledgers[i].name) && closings[i] < 0) allOwe += -closings[i];
  for (const sb::Ledger* customer : chosen) {
    SCOPED_TRACE(customer->name);
    // The local `company` hides the fixture's member of that name, which is why the request below
    // writes this->company.
    std::int64_t mine = 0, company = 0;
    for (const sb::Voucher& v : books.vouchers) {
      if (!counts(v) || v.date < fyStart || v.date > toYmd) continue;
      if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (salesLedgers.count(l.ledgerName)) {
          // The amounts keep their sign, so the debit lines of a credit note reduce the sales. Tax
          // lines stay out because their ledgers are not under Sales Accounts.
          company += l.amount;
          // The line names the sales ledger, so the customer has to be taken from the voucher's
          // party.
          if (v.partyLedgerName == customer->name) mine += l.amount;
        }
    }
    std::int64_t owes = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (books.ledgers[i].guid == customer->guid) owes = std::max<std::int64_t>(0, -closings[i]);
    const Json reply = ask("getFinalCustomerConcentrationPosition",
                           Json{{"company_guid", this->company.toStdString()}, {"ledger_guid", customer->guid},
                                {"from_date", fromYmd}, {"to_date", toYmd}});
    // The request starts on 31 March, the day before this year begins, so the server must find the
    // year from the to date.
    EXPECT_EQ(reply["financial_year"]["from_date"], fyStart);
    EXPECT_EQ(paise(reply["sales"]["customer_amount"]), mine);
    EXPECT_EQ(paise(reply["sales"]["company_amount"]), company);
    EXPECT_NEAR(reply["sales"]["share_pct"].get<double>(), double(mine) * 100.0 / double(company), 1e-9);
    EXPECT_EQ(paise(reply["outstanding"]["customer_amount"]), owes);
    EXPECT_EQ(paise(reply["outstanding"]["company_amount"]), allOwe);
    EXPECT_NEAR(reply["outstanding"]["fill_ratio"].get<double>(), double(owes) / double(allOwe), 1e-12);
  }

  // The trend: each month's sales (invoice values), receipts and month-end closing are the books'; the rows
  // behind a month add up to it and open their vouchers.
  int opened = 0;
  for (const sb::Ledger* customer : chosen) {
    SCOPED_TRACE(customer->name);
    const Json reply = ask("getFinalCustomerBuyingPaymentTrend",
                           Json{{"company_guid", this->company.toStdString()}, {"ledger_guid", customer->guid},
                                {"from_date", fyStart}, {"to_date", toYmd}});
    size_t index = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (books.ledgers[i].guid == customer->guid) index = i;
    // April to December, both included.
    ASSERT_EQ(reply["months"].size(), 9u);
    for (const Json& m : reply["months"]) {
      const std::string key = m["key"], end = m["to_date"];
      std::int64_t sales = 0, receipts = 0;
      for (const sb::Voucher& v : books.vouchers) {
        if (!counts(v) || v.date.substr(0, 6) != key) continue;
        for (const sb::LedgerLine& l : v.ledgerLines) {
          if (l.ledgerName != customer->name) continue;
          // Read from the customer's own line, which carries the full invoice value with tax,
          // unlike the concentration sales above.
          if (v.kind == sb::VoucherKind::Sales && l.amount < 0) sales += -l.amount;
          if (v.kind == sb::VoucherKind::Receipt && l.amount > 0) receipts += l.amount;
        }
      }
      const sb::Paise closing = sb::ledgerClosings(books, end)[index];
      EXPECT_EQ(paise(m["sales"]), sales) << key;
      EXPECT_EQ(paise(m["receipts"]), receipts) << key;
      EXPECT_EQ(paise(m["closing"]), std::llabs(closing)) << key;
      // A closing of exactly zero is expected as "Cr".
      EXPECT_EQ(m["closing_direction"], closing < 0 ? "Dr" : "Cr") << key;
      std::int64_t rowsSales = 0, rowsReceipts = 0;
      for (const Json& r : m["sales_vouchers"]) rowsSales += paise(r["amount"]);
      for (const Json& r : m["receipt_vouchers"]) rowsReceipts += paise(r["amount"]);
      EXPECT_EQ(rowsSales, sales) << key;
      EXPECT_EQ(rowsReceipts, receipts) << key;
    }
    // The latest month with sales: its first bill opens through the support list, after the server confirms it.
    for (auto it = reply["months"].rbegin(); it != reply["months"].rend() && opened < 1; ++it) {
      // One voucher is opened in the whole test: `opened` stops the search for the remaining
      // months and customers.
      if ((*it)["sales_vouchers"].empty()) continue;
      std::vector<QString> pages;
      // Names the page each voucher opened on.
      struct NamingPages final : CustomerVoucherPages {
        explicit NamingPages(std::vector<QString>& pages) : pages(pages) {}
        QCoro::Task<void> salesBill(SalesBillSnapshotScope, QString, SalesBillLoader) override {
          pages.push_back(QStringLiteral("sales bill"));
          co_return;
        }
        QCoro::Task<void> drilldown(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) override {
          pages.push_back(QStringLiteral("drilldown"));
          co_return;
        }
        std::vector<QString>& pages;
      };
      // The one road to a customer's voucher, with its pages recorded in place of opened.
      struct Recorded : BuyingPaymentServices {
        explicit Recorded(std::vector<QString>& pages) : pages(pages) {}
        QCoro::Task<void> openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString name,
                                      QString guid, Json request, CallRoutePtr rpc,
                                      std::function<bool()> canPresent) override {
          const auto record = std::make_shared<NamingPages>(pages);
          // The real opening code runs, with its confirming call to the server, and just the last
          // step, showing a page, is replaced by the recorder.
          auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(name), std::move(guid),
                                         std::move(request), std::move(rpc), std::move(canPresent), record);
          co_await std::move(job);
        }
        void notice(QObject*, QString) override {}
        std::vector<QString>& pages;
      };
      BuyingPaymentSupportState support;
      support.setServices(std::make_shared<Recorded>(pages));
      support.open(u"Supporting bills"_qs, qs(books.company.name), company, qs(customer->guid), QString(),
                   (*it)["sales_vouchers"], cloudRoute());
      support.openRow(0);
      // Either result ends the wait: a recorded page, or a notice if the voucher was refused,
      // which the next check then prints.
      waitWhile([&] { return pages.empty() && support.lastNotice().isEmpty(); });
      EXPECT_TRUE(support.lastNotice().isEmpty()) << support.lastNotice().toStdString();
      EXPECT_EQ(pages.size(), 1u);
      ++opened;
    }
  }
  EXPECT_EQ(opened, 1);

  // Each bad reply the stand-in gives on demand is refused by its screen, or drawn as the screen's rule says.
  const QString led = qs(chosen[0]->guid), co = qs(books.company.name);
  // Builds a new screen for each call, so nothing held from an earlier reply can hide a bad one.
  // The result is a pointer, so the screen keeps its address while its request is running.
  const auto movement = [&] {
    auto state = std::make_unique<CustomerOverdueMovementScreenState>();
    state->open(company, co, qs(fromYmd), qs(toYmd), led, QString(), cloudRoute());
    waitWhile([&] { return state->body() == CustomerOverdueMovementScreenState::Body::Loading; });
    return state;
  };
  const auto concentration = [&] {
    auto state = std::make_unique<CustomerConcentrationPositionScreenState>();
    state->open(company, led, co, QString(), qs(fromYmd), qs(toYmd), cloudRoute());
    waitWhile([&] { return state->status() == ScreenState::Status::Loading; });
    return state;
  };
  const auto trend = [&] {
    auto state = std::make_unique<CustomerBuyingPaymentTrendScreenState>();
    state->open(company, co, qs(fyStart), qs(toYmd), led, QString(), cloudRoute());
    waitWhile([&] { return state->body() == CustomerBuyingPaymentTrendScreenState::Body::Loading; });
    return state;
  };
  cloud_standin::CustomerPositionSwitches& sw = *routes.customerPosition;
  // With no switch set, the three screens load. This shows that the failures below come from the
  // switches, and each reset to {} keeps one fault from leaking into the next check.
  EXPECT_EQ(movement()->body(), CustomerOverdueMovementScreenState::Body::Report);
  EXPECT_EQ(concentration()->status(), ScreenState::Status::Loaded);
  EXPECT_EQ(trend()->body(), CustomerBuyingPaymentTrendScreenState::Body::Report);
  sw.otherToDate = true;
  EXPECT_EQ(movement()->body(), CustomerOverdueMovementScreenState::Body::Failed);
  EXPECT_EQ(concentration()->status(), ScreenState::Status::Failed);
  sw = {};
  sw.missingSupport = true;
  EXPECT_EQ(movement()->body(), CustomerOverdueMovementScreenState::Body::Failed);
  EXPECT_EQ(concentration()->status(), ScreenState::Status::Failed);
  EXPECT_EQ(trend()->body(), CustomerBuyingPaymentTrendScreenState::Body::Failed);
  sw = {};
  sw.otherLedger = true;
  EXPECT_EQ(trend()->body(), CustomerBuyingPaymentTrendScreenState::Body::Failed);
  EXPECT_EQ(movement()->body(), CustomerOverdueMovementScreenState::Body::Failed);
  sw = {};
  // A count of the wrong type turns off the movement part; the check is on that part, not on the
  // screen failing.
  sw.billCountAsText = true;
  EXPECT_FALSE(movement()->movementEnabled());
  sw = {};
  sw.negativeLatest = true;
  {
    const auto m = movement();
    EXPECT_FALSE(m->trendDrawable());
    EXPECT_EQ(m->trendLabel(), u"Overdue comparison incomplete"_qs);
  }
  sw = {};

  // A company of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  // Asked directly instead of through the screens, so that the status and code of the refusal can
  // be read. A call that returns normally is reported as a failure.
  for (const char* call : {"getFinalCustomerOverdueMovement", "getFinalCustomerConcentrationPosition",
                           "getFinalCustomerBuyingPaymentTrend"}) {
    try {
      ask(call, Json{{"company_guid", company.toStdString()}, {"ledger_guid", chosen[0]->guid}, {"from_date", fromYmd},
                     {"to_date", toYmd}});
      ADD_FAILURE() << call << ": another workspace read the position";
    } catch (const ServiceCodeError& e) {
      EXPECT_EQ(e.statusCode(), 403) << call;
      EXPECT_EQ(e.code(), "company_not_in_workspace") << call;
    }
  }
}

// The balances of many ledgers read at once are each ledger's own, read alone: balance-sheet ledgers carry
// every line before the day, revenue ledgers only the day's financial year, and a name with no ledger is 0.
TEST_F(CustomerPositionBooks, ManyLedgersOpenAsEachAlone) {
  const sb::Books& books = mediumBooks();
  upload(books);
  pg_conn* conn = store->connection();
  const std::string company = books.company.guid;
  const books_model::Books model(conn, company);
  // The made-up name goes in first, to show that it gets an entry of 0 and does not disturb the
  // real ledgers beside it.
  std::vector<std::string> names{"No such ledger"};
  bool revenue = false, balanceSheet = false;
  for (const sb::Ledger& l : books.ledgers) {
    names.push_back(l.name);
    (stored_rows::isRevenueLedger(conn, company, l.name, &model) ? revenue : balanceSheet) = true;
  }
  // The two kinds follow different rules for how far back they add, so books with just one kind
  // would leave half of this unproved.
  ASSERT_TRUE(revenue && balanceSheet);
  const std::string first = books.vouchers.front().date;
  const int startYear = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  // The days are the first voucher's date, the first day of the next financial year, when revenue
  // ledgers start again, a day within that year, and the day after the books end.
  for (const std::string& day : {first, std::to_string(startYear + 1) + "0401", std::to_string(startYear + 1) + "1015",
                                 plusDays(books.company.endingAt, 1)}) {
    const std::map<std::string, std::int64_t> all = stored_rows::ledgerOpeningsPaise(conn, company, names, day, model);
    // Compared with the set of names, because a map holds a repeated name once.
    ASSERT_EQ(all.size(), std::set<std::string>(names.begin(), names.end()).size());
    int nonZero = 0;
    for (const std::string& name : names) {
      EXPECT_EQ(all.at(name), stored_rows::ledgerOpeningPaise(conn, company, name, day)) << name << " on " << day;
      nonZero += all.at(name) != 0;
    }
    EXPECT_EQ(all.at("No such ledger"), 0);
    // Guards against comparing zeros with zeros. The first day is exempt, as no voucher comes
    // before it and the openings may well be zero.
    if (day != first) EXPECT_GT(nonZero, 10) << day;
  }
}

}  // namespace customer_position_books_test
