// The hub over the medium sample books synced as a sync sends them: for the busiest customer and a financial
// year, the deck's findings are reports the reply holds, the sales finding's net sales are the books', and a
// routine opened from the hub lands on its built screen in the reply's scope.
#include "final/customer_analysis/customer_analysis_hub.h"
#include "final/customer_analysis/customer_analysis_metrics.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_summary_screen.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QDate>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

namespace customer_hub_books_test {

using namespace customer_books_cloud;

std::int64_t paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100.0);
}

void waitWhile(const std::function<bool()>& busy) {
  QEventLoop loop;
  for (int i = 0; i < 3000 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

class CustomerHubBooks : public CustomerBooksCloud {
 public:
  CustomerHubBooks() { cloud_standin::wireRoutes(standin, routes, {"customer_analysis", "customer_snapshot", "drilldown"}); }
};

TEST_F(CustomerHubBooks, CustomerHubMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  // The books' own sales less credit notes per party and year, on ledgers under Sales Accounts.
  std::map<std::string, std::string> parentOf;
  for (const sb::Group& g : books.groups) parentOf[g.name] = g.parent;
  std::set<std::string> salesLedgers;
  for (const sb::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    for (int i = 0; i < 64 && parentOf.count(g) && !parentOf[g].empty(); ++i) g = parentOf[g];
    if (g == "Sales Accounts") salesLedgers.insert(l.name);
  }
  std::string first = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date);
  const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  std::map<std::string, int> bills;
  std::map<std::string, std::int64_t> net;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    ++bills[v.partyLedgerName];
    if (v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& line : v.ledgerLines)
      if (salesLedgers.count(line.ledgerName)) net[v.partyLedgerName] += line.amount;
  }
  const auto top = std::max_element(bills.begin(), bills.end(), [](auto& a, auto& b) { return a.second < b.second; });
  ASSERT_NE(top, bills.end());
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == top->first) customer = &l;
  ASSERT_TRUE(customer);
  SCOPED_TRACE(customer->name + " " + from);
  const Json scope{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from},
                   {"to_date", to}};

  std::vector<std::pair<QString, QVariantMap>> opened;
  CustomerAnalysisServices services;
  services.openScreen = [&](QString id, QVariantMap p) { opened.emplace_back(id, p); };
  CustomerAnalysisScreenState host;
  host.setServices(services);
  host.open(company, std::nullopt, scope, cloudRoute());
  waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
  CustomerAnalysisPageState& page = *host.page();
  ASSERT_EQ(page.body(), CustomerAnalysisPageState::Body::Hub);
  CustomerAnalysisHubState& hub = *page.hub();
  ASSERT_GT(hub.deckCount(), 0) << "a busy customer has findings";
  EXPECT_EQ(hub.header().value(QStringLiteral("customerName")).toString(), QString::fromStdString(customer->name));
  // Every finding of the deck is a report of the reply, and the sales finding's net sales are the books'.
  const auto byId = page.reportsById();
  for (const QVariant& row : hub.deckRows()) {
    const QVariantMap r = row.toMap();
    EXPECT_TRUE(r.value(QStringLiteral("readable")).toBool()) << r.value(QStringLiteral("id")).toString().toStdString();
  }
  ASSERT_TRUE(byId.count(QStringLiteral("S1")));
  const Json& s1 = byId.at(QStringLiteral("S1"));
  ASSERT_EQ(s1["sides"].size(), 2u);
  EXPECT_EQ(paise(s1["sides"][0]["net_sales"]), net[customer->name]);
  // No report row repeats a finding on the deck.
  QStringList deckIds;
  for (const QVariant& row : hub.deckRows()) deckIds << row.toMap().value(QStringLiteral("id")).toString();
  for (const QVariant& row : hub.shownRows()) {
    const QString id = row.toMap().value(QStringLiteral("id")).toString();
    EXPECT_FALSE(deckIds.contains(id) && id != u"stock.customer_traded_margin") << id.toStdString();
  }

  // The tiles: the closing is the books' at the year end, net sales and receipts the books' for the year.
  std::int64_t received = 0;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to || v.kind != sb::VoucherKind::Receipt) continue;
    for (const sb::LedgerLine& line : v.ledgerLines)
      if (line.ledgerName == customer->name) received += line.amount;
  }
  const size_t customerIndex = size_t(customer - books.ledgers.data());
  waitWhile([&] { return host.metrics()->view() == CustomerAnalysisMetricsState::View::Reading; });
  ASSERT_EQ(host.metrics()->view(), CustomerAnalysisMetricsState::View::Shown);
  std::map<QString, QVariantMap> tiles;
  for (const QVariant& t : host.metrics()->tileRows()) tiles[t.toMap().value(QStringLiteral("metric")).toString()] = t.toMap();
  const std::int64_t closing = sb::ledgerClosings(books, to)[customerIndex];
  EXPECT_EQ(std::llround(tiles[QStringLiteral("closing")].value(QStringLiteral("amount")).toDouble() * 100), std::llabs(closing));
  EXPECT_EQ(tiles[QStringLiteral("closing")].value(QStringLiteral("label")).toString(),
            closing > 0 ? QStringLiteral("Credit balance") : QStringLiteral("Closing O/S"));
  EXPECT_EQ(std::llround(tiles[QStringLiteral("sales")].value(QStringLiteral("amount")).toDouble() * 100), net[customer->name]);
  EXPECT_EQ(std::llround(tiles[QStringLiteral("receipts")].value(QStringLiteral("amount")).toDouble() * 100), received);

  // Its rank by net sales is its place among every customer of the books, larger first, ties by name.
  std::vector<std::pair<std::int64_t, std::string>> debtors;
  for (const sb::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    bool debtor = false;
    for (int i = 0; i < 64 && !g.empty(); ++i) {
      if (g == "Sundry Debtors") debtor = true;
      g = parentOf.count(g) ? parentOf[g] : std::string();
    }
    if (debtor) debtors.emplace_back(net.count(l.name) ? net[l.name] : 0, l.name);
  }
  int place = 1;
  for (const auto& [amount, name] : debtors)
    if (amount > net[customer->name] || (amount == net[customer->name] && name < customer->name)) ++place;
  ASSERT_TRUE(byId.count(QStringLiteral("customer.rankings")));
  const Json& rankings = byId.at(QStringLiteral("customer.rankings"));
  ASSERT_FALSE(rankings["measures"].empty());
  EXPECT_EQ(rankings["measures"][0]["key"], "net_sales");
  EXPECT_EQ(rankings["measures"][0]["selected"]["rank"].get<int>(), place);
  EXPECT_EQ(rankings["measures"][0]["rows"].size(), debtors.size());

  // The metric history's month-end closings are the books'.
  CustomerMetricHistoryState history;
  history.open(QStringLiteral("closing"), QString::fromStdString(customer->name), company, scope, cloudRoute());
  waitWhile([&] { return history.view() == CustomerMetricHistoryState::View::Loading; });
  ASSERT_EQ(history.view(), CustomerMetricHistoryState::View::Shown);
  const QVariantList months = history.monthRows();
  ASSERT_EQ(months.size(), 12);
  int month = 0;
  for (std::string day = from.substr(0, 6) + "01"; month < 12; ++month) {
    const QDate first = QDate::fromString(QString::fromStdString(day), QStringLiteral("yyyyMMdd"));
    const std::string end = first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
    const Json owes = double(-sb::ledgerClosings(books, end)[customerIndex]) / 100.0;
    EXPECT_EQ(months[month].toMap().value(QStringLiteral("amount")).toString(), customer_metrics::monthAmount(&owes)) << end;
    day = first.addMonths(1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  }

  // A routine of the hub lands on its built screen, in the reply's scope.
  hub.openRow(QStringLiteral("routine-customer.buying_payment_trend"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, QStringLiteral("customerBuyingPaymentTrend"));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QString::fromStdString(customer->guid));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("fromYmd")).toString(), QString::fromStdString(from));
  // A routine finding opened from the deck lands on its built screen.
  opened.clear();
  const int overdue = int(deckIds.indexOf(QStringLiteral("customer.overdue_movement")));
  ASSERT_GE(overdue, 0) << "a busy customer's overdue moved over the year";
  hub.deckAction(overdue);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, QStringLiteral("customerOverdueMovement"));
  // The ageing finding's bands open the ageing at that band.
  if (const int ageing = int(deckIds.indexOf(QStringLiteral("customer.ageing"))); ageing >= 0) {
    opened.clear();
    hub.deckAction(ageing);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, QStringLiteral("receivablesAgeing"));
  }
}

// The summary of the busiest customer's first financial year: its bill value and receipts are the books', its
// receipts list sums to them, its bills come through the drill in the same period, and a receipt opens.
TEST_F(CustomerHubBooks, CustomerSummaryMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string first = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date);
  const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  std::map<std::string, int> count;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Sales) ++count[v.partyLedgerName];
  const auto top = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; });
  ASSERT_NE(top, count.end());
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == top->first) customer = &l;
  ASSERT_TRUE(customer);
  // The books: what the bills of the year post to the customer, and what its receipts credit it.
  std::int64_t billed = 0, received = 0;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& line : v.ledgerLines) {
      if (line.ledgerName != customer->name) continue;
      if ((v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote) && v.partyLedgerName == customer->name)
        billed -= line.amount;
      if (v.kind == sb::VoucherKind::Receipt) received += line.amount;
    }
  }
  SCOPED_TRACE(customer->name + " " + from);
  CustomerSummaryServices services = CustomerSummaryServices::defaults();
  int loadedReceipts = 0;
  services.openReceipt = [&](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) -> QCoro::Task<void> {
    const std::optional<VoucherDetail> d = co_await (*o.load)(r);
    if (d) ++loadedReceipts;
  };
  CustomerSummaryState page;
  page.setServices(services);
  page.open(Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from}, {"to_date", to}},
            company, QString::fromStdString(customer->name), QStringLiteral("pair"), cloudRoute());
  waitWhile([&] { return page.status() == ScreenState::Status::Loading || page.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(page.status(), ScreenState::Status::Loaded) << page.errorText().toStdString();
  const Json& current = (*page.data())["periods"][0];
  EXPECT_EQ(paise(current["sales"]["invoice_value"]), billed);
  EXPECT_EQ(paise(current["receipt"]["amount"]), received);
  std::int64_t listed = 0;
  for (const Json& r : current["receipt_rows"]) listed += paise(r["amount"]);
  EXPECT_EQ(listed, received);
  ASSERT_FALSE(current["receipt_rows"].empty());
  // The year's bills through the drill: each one of the year, their totals the bill value.
  page.setBasis(QStringLiteral("comparison"));
  page.toggleEvidence();
  waitWhile([&] {
    return page.evidence().size() == 1 && page.evidence()[0].toMap().value(QStringLiteral("kind")) == QStringLiteral("progress");
  });
  std::int64_t drilled = 0;
  int billRows = 0;
  for (const QVariant& v : page.evidence()) {
    const QVariantMap row = v.toMap();
    if (row.value(QStringLiteral("kind")) != QStringLiteral("bill")) continue;
    ++billRows;
    drilled += std::llround(row.value(QStringLiteral("amount")).toDouble() * 100.0);
  }
  ASSERT_GT(billRows, 0) << "the drill answered";
  if (billRows < 25) EXPECT_EQ(drilled, billed);
  page.openReceipt(QString::fromStdString(current["receipt_rows"][0]["voucher_guid"].get<std::string>()));
  waitWhile([&] { return loadedReceipts == 0; });
  EXPECT_EQ(loadedReceipts, 1);
}

}  // namespace customer_hub_books_test
