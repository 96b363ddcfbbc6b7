// End to end over the medium sample books uploaded as a sync sends them: the customer sales directory over
// all its pages is the books' customers with their net sales, in order, and the screen shows its first page;
// a customer's closing answer is the books' closing; the sales change's periods and change are the books' net
// sales; the sales-payment warning names exactly the customers whose middle payment days rose in the bill book;
// another workspace's company is refused.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/customer_questions/customer_sales_question_screen.h"
#include "services/api/cloud_route.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/ingest/bill_book.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QDate>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace customer_questions_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::firstFinancialYear;
using customer_books_checks::paise;

std::string ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
QDate day(const std::string& s) { return QDate::fromString(qs(s), QStringLiteral("yyyyMMdd")); }

// The books' net sales of each party between two days: lines on ledgers under Sales Accounts in counting
// sales and credit notes.
std::map<std::string, std::int64_t> netByParty(const sb::Books& books, const std::string& from, const std::string& to) {
  std::map<std::string, std::string> parentOf;
  for (const sb::Group& g : books.groups) parentOf[g.name] = g.parent;
  std::set<std::string> salesLedgers;
  for (const sb::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    for (int i = 0; i < 64 && g != "Sales Accounts" && parentOf.count(g); ++i) g = parentOf[g];
    if (g == "Sales Accounts") salesLedgers.insert(l.name);
  }
  std::map<std::string, std::int64_t> out;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || v.date < from || v.date > to || v.partyLedgerName.empty()) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    for (const sb::LedgerLine& line : v.ledgerLines)
      if (salesLedgers.count(line.ledgerName)) out[v.partyLedgerName] += line.amount;
  }
  return out;
}

class CustomerQuestionsBooks : public CustomerBooksCloud {
 public:
  CustomerQuestionsBooks()
      : CustomerBooksCloud({"customer_questions", "customer_snapshot", "receivables_questions"}) {}
  Json ask(const char* name, const Json& request) { return run(cloudRoute()->call(QString::fromLatin1(name), request)); }
};

TEST_F(CustomerQuestionsBooks, CustomerQuestionsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const int year = firstFinancialYear(books);
  // The second year's first half, against the stretch of the same length just before it.
  const std::string from = std::to_string(year + 1) + "0401", to = std::to_string(year + 1) + "0930";
  const QDate cTo = day(from).addDays(-1), cFrom = cTo.addDays(-day(from).daysTo(day(to)));
  const std::string compareFrom = ymd(cFrom), compareTo = ymd(cTo);
  const auto now = netByParty(books, from, to), before = netByParty(books, compareFrom, compareTo);
  const std::string co = company.toStdString();

  // The directory by net sales, page after page to the end: the books' customers of either period, largest
  // first, each with its sales of both; each page passes the screen's checks.
  std::vector<std::pair<std::string, std::int64_t>> want;
  std::set<std::string> parties;
  for (const auto& [p, n] : now) parties.insert(p);
  for (const auto& [p, n] : before) parties.insert(p);
  for (const std::string& p : parties) want.push_back({p, now.count(p) ? now.at(p) : 0});
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  ASSERT_GT(want.size(), 10u);
  CustomerSalesAsk a{QStringLiteral("S1"), company, qs(from), qs(to), std::nullopt, std::nullopt, QStringLiteral("net_sales"),
                     QStringLiteral("highest"), std::nullopt, QString(), 0};
  std::vector<Json> rows;
  for (int page = 0; page < 200; ++page) {
    const Json reply = ask("getFinalCustomerSalesDirectory", customer_sales_directory::request(a));
    customer_sales_directory::checkEcho(a, reply);
    customer_sales_directory::checkBody(a, reply);
    EXPECT_EQ(reply["selections"]["compare_to_date"], compareTo) << "the stretch just before, chosen and echoed";
    EXPECT_LE(reply["rows"].size(), 5u);
    for (const Json& r : reply["rows"]) rows.push_back(r);
    if (reply["next_offset"].is_null()) break;
    a.offset = reply["next_offset"].get<std::int64_t>();
  }
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["customer"], want[i].first) << i;
    EXPECT_EQ(paise(rows[i]["current_sales"]), want[i].second) << want[i].first;
    EXPECT_EQ(paise(rows[i]["prior_sales"]), before.count(want[i].first) ? before.at(want[i].first) : 0) << want[i].first;
    EXPECT_EQ(rows[i]["company_rank"], std::int64_t(i) + 1);
  }

  // The screen over the same call shows the first five, the books' count, and grows by "Load more customers".
  CustomerSalesQuestionScreenState screen;
  screen.open({{QStringLiteral("reportId"), QStringLiteral("S1")}, {QStringLiteral("companyGuid"), company},
               {QStringLiteral("companyName"), QStringLiteral("Books")}, {QStringLiteral("fromYmd"), qs(from)},
               {QStringLiteral("toYmd"), qs(to)}, {QStringLiteral("call"), QVariant::fromValue(cloudRoute())}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.freshLoading(); }, 20000));
  ASSERT_FALSE(screen.failed());
  ASSERT_EQ(screen.rowList().rowCount(), 5);
  EXPECT_EQ(screen.rowList().at(0).customer, qs(want[0].first));
  EXPECT_EQ(screen.comparison().toYmd, qs(compareTo)) << "the server's comparison shown";
  EXPECT_TRUE(screen.canLoadMore());
  screen.load(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loadingMore(); }, 20000));
  EXPECT_EQ(screen.rowList().rowCount(), 10);
  EXPECT_EQ(screen.ask().compareToYmd.value_or(QString()), qs(compareTo)) << "and sent from then on";

  // The busiest customer's closing answer is its closing in the books on the period's last day.
  const sb::Ledger* busiest = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == want[0].first) busiest = &l;
  ASSERT_TRUE(busiest);
  const Json snapshot = ask("getFinalCustomerSnapshot", Json{{"company_guid", co}, {"ledger_guid", busiest->guid}, {"from_date", from},
                                                             {"to_date", to}, {"focus_question", "closing"}});
  const Json& presentation = snapshot["presentation"]["sections"]["closing"];
  ASSERT_EQ(presentation["hero_field"], "amount");
  EXPECT_EQ(presentation["simple_answer"]["money_role"], "exact_ledger");
  EXPECT_EQ(presentation["simple_answer"]["date_basis"], "as_on");
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, to);
  EXPECT_EQ(paise(snapshot["sections"]["closing"]["amount"]), closings[size_t(busiest - books.ledgers.data())]);

  // The sales change: both periods' net sales and the change are the books', and the drivers add up to it.
  std::int64_t nowTotal = 0, beforeTotal = 0;
  for (const auto& [p, n] : now) nowTotal += n;
  for (const auto& [p, n] : before) beforeTotal += n;
  const Json change = ask("getFinalBusinessQuestion", Json{{"report_id", "sales.movement_drivers"}, {"company_guid", co}, {"from_date", from},
                                                           {"to_date", to}, {"compare_from_date", compareFrom}, {"compare_to_date", compareTo}});
  ASSERT_EQ(change["state"], "available");
  EXPECT_EQ(change["selections"]["compare_from_date"], compareFrom);
  EXPECT_EQ(paise(change["hero"]["current_sales"]), nowTotal);
  EXPECT_EQ(paise(change["hero"]["previous_sales"]), beforeTotal);
  EXPECT_EQ(paise(change["hero"]["value"]), nowTotal - beforeTotal);
  std::int64_t drivers = 0;
  for (const Json& r : change["rows"]) drivers += paise(r["value"]);
  EXPECT_EQ(drivers, nowTotal - beforeTotal);

  // The warning: exactly the debtors whose middle days from bill to payment rose, with three paid bills a period.
  const Json warning = ask("getFinalBusinessQuestionExport", Json{{"report_id", "customer.sales_payment_warning"}, {"company_guid", co},
                                                                  {"from_date", from}, {"to_date", to}, {"as_on", to},
                                                                  {"offset", 0}, {"limit", 25}, {"search", ""}});
  EXPECT_EQ(warning["question_id"], "customer.sales_payment_warning");
  EXPECT_EQ(warning["selections"]["compare_to_date"], compareTo);
  const cloud_standin::BillBook book = cloud_standin::BillBook::read(store->connection(), co, to);
  std::map<std::string, std::pair<std::vector<std::int64_t>, std::vector<std::int64_t>>> paid;
  std::set<std::string> debtors;
  std::map<std::string, std::string> parentOf;
  for (const sb::Group& g : books.groups) parentOf[g.name] = g.parent;
  for (const sb::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    for (int i = 0; i < 64 && g != "Sundry Debtors" && parentOf.count(g); ++i) g = parentOf[g];
    if (g == "Sundry Debtors") debtors.insert(l.name);
  }
  for (const cloud_standin::BookBill& b : book.bills()) {
    if (!b.debit || b.opening || b.paidOn().empty() || !debtors.count(b.ledgerName)) continue;
    const std::int64_t days = day(b.date).daysTo(day(b.paidOn()));
    if (b.date >= from && b.date <= to) paid[b.ledgerName].first.push_back(days);
    if (b.date >= compareFrom && b.date <= compareTo) paid[b.ledgerName].second.push_back(days);
  }
  const auto middle = [](std::vector<std::int64_t> d) {
    std::sort(d.begin(), d.end());
    return d.size() % 2 ? double(d[d.size() / 2]) : (d[d.size() / 2 - 1] + d[d.size() / 2]) / 2.0;
  };
  std::set<std::string> slower, unassessed, listed, leftOut;
  for (const auto& [name, p] : paid) {
    if (p.first.size() < 3 || p.second.size() < 3) unassessed.insert(name);
    else if (middle(p.first) > middle(p.second)) slower.insert(name);
  }
  for (const Json& r : warning["export_rows"]) listed.insert(r["customer"].get<std::string>());
  for (const Json& r : warning["unassessed_review"]["export_rows"]) leftOut.insert(r["customer"].get<std::string>());
  EXPECT_EQ(listed, slower);
  EXPECT_EQ(leftOut, unassessed);
  EXPECT_FALSE(slower.empty() && unassessed.empty()) << "the half-year has paid bills to weigh";
  for (const Json& r : warning["export_rows"]) {
    const std::string name = r["customer"];
    EXPECT_EQ(paise(r["current_sales"]), now.count(name) ? now.at(name) : 0) << name;
  }

  // A company of another workspace is refused, on every call of these questions.
  session.accountId = QStringLiteral("ws-2");
  for (const auto& [call, request] :
       {std::pair{"getFinalCustomerSalesDirectory", customer_sales_directory::request(a)},
        std::pair{"getFinalBusinessQuestion", Json{{"report_id", "sales.movement_drivers"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}}},
        std::pair{"getFinalBusinessQuestionExport", Json{{"report_id", "customer.sales_payment_warning"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}}}}) {
    try {
      ask(call, request);
      ADD_FAILURE() << call << ": another workspace read the books";
    } catch (const ServiceCodeError& e) {
      EXPECT_EQ(e.statusCode(), 403) << call;
      EXPECT_EQ(e.code(), "company_not_in_workspace") << call;
    }
  }
}

}  // namespace customer_questions_books_test
