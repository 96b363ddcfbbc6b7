// The hub over the medium sample books synced as a sync sends them: for the busiest customer and a financial
// year, the deck's findings are reports the reply holds, the sales finding's net sales are the books', and a
// routine opened from the hub lands on its built screen in the reply's scope.
#include "final/customer_analysis/customer_analysis_hub.h"
#include "final/customer_analysis/customer_credit_notes.h"
#include "final/customer_analysis/customer_analysis_metrics.h"
#include "final/customer_analysis/customer_analysis_orders.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_summary_screen.h"
#include "kits/qb/qb_widgets.h"
#include "models/data_model.h"
#include "services/api/cloud_route.h"
#include "tests/customer_analysis/recorded_analysis_services.h"
#include "tests/customer_ledger/customer_books_checks.h"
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
using customer_books_checks::firstFinancialYear;
using customer_books_checks::paise;
using customer_books_checks::salesLedgerNames;
using customer_books_checks::waitWhile;
namespace ca = customer_analysis;

class CustomerHubBooks : public CustomerBooksCloud {
 public:
  CustomerHubBooks() { cloud_standin::wireRoutes(standin, routes, {"customer_analysis", "customer_snapshot", "drilldown"}); }
};

using recorded_analysis::RecordedAnalysisServices;

TEST_F(CustomerHubBooks, CustomerHubMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  // The books' own sales less credit notes per party and year, on ledgers under Sales Accounts.
  const std::set<std::string> salesLedgers = salesLedgerNames(books);
  const int year = firstFinancialYear(books);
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
  CustomerAnalysisScreenState host;
  host.setServices(std::make_shared<RecordedAnalysisServices>(&opened));
  host.open(company, std::nullopt, scope, cloudRoute());
  waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
  CustomerAnalysisPageState& page = *host.page();
  ASSERT_EQ(page.body(), CustomerAnalysisPageState::Body::Hub);
  CustomerAnalysisHubState& hub = *page.hub();
  ASSERT_GT(hub.deckCount(), 0) << "a busy customer has findings";
  EXPECT_EQ(hub.header().customerName, QString::fromStdString(customer->name));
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
  std::map<std::string, std::string> parentOf;
  for (const sb::Group& g : books.groups) parentOf[g.name] = g.parent;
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

// S6 on the deck of the customer with the most credit notes in the first financial year: the card's credit notes,
// gross sales, rate and worked sum are the books', and its vouchers, opened from the card, are the books' credit
// notes of the year.
TEST_F(CustomerHubBooks, CreditNoteCardMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::set<std::string> salesLedgers = salesLedgerNames(books);
  const int year = firstFinancialYear(books);
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  // Per party: gross sales and credit notes on the sales ledgers, and the credit notes' guids.
  std::map<std::string, std::int64_t> gross, credited;
  std::map<std::string, std::set<std::string>> notes;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    std::int64_t onSales = 0;
    for (const sb::LedgerLine& line : v.ledgerLines)
      if (salesLedgers.count(line.ledgerName)) onSales += line.amount;
    if (v.kind == sb::VoucherKind::Sales) {
      gross[v.partyLedgerName] += onSales;
    } else {
      credited[v.partyLedgerName] -= onSales;
      notes[v.partyLedgerName].insert(v.guid);
    }
  }
  const auto most = std::max_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.second.size() < b.second.size(); });
  ASSERT_NE(most, notes.end());
  ASSERT_GT(most->second.size(), 1u) << "the books hold credit notes";
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == most->first) customer = &l;
  ASSERT_TRUE(customer);
  SCOPED_TRACE(customer->name + " " + from);
  const Json scope{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from}, {"to_date", to}};

  CustomerAnalysisScreenState host;
  host.setServices(std::make_shared<RecordedAnalysisServices>());
  host.open(company, std::nullopt, scope, cloudRoute());
  waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
  CustomerAnalysisPageState& page = *host.page();
  CustomerAnalysisHubState& hub = *page.hub();
  int at = -1;
  for (int i = 0; i < hub.deckCount(); ++i)
    if (hub.deckRows()[i].toMap().value(QStringLiteral("id")).toString() == u"S6") at = i;
  ASSERT_GE(at, 0) << "S6 is on the deck";
  hub.setDeckPage(at);
  EXPECT_FALSE(hub.headingShown());

  // The card as the deck builds it.
  CreditNoteSwipeState card;
  card.setProperty("fullReport", false);
  card.setPage(&page);
  const CreditNoteSwipeView view = card.view();
  const std::int64_t g = gross[customer->name], c = credited[customer->name];
  EXPECT_EQ(view.compactNotes, QbMoney::compact(double(c) / 100.0));
  EXPECT_EQ(view.compactGross, QbMoney::compact(double(g) / 100.0));
  EXPECT_EQ(view.exactLine, QString()) << "no exact amounts on the deck";
  EXPECT_FALSE(view.openPrior);
  ASSERT_TRUE(view.openCurrent);
  const QString rate = QString::number(100.0 * double(c) / double(g), 'f', 2) + QLatin1Char('%');
  EXPECT_EQ(view.currentLine.rateText, rate);
  // The worked sum: gross, less the credit notes, gives the net sales; nothing left to round.
  const QVariantList sum = card.explanation().rows;
  ASSERT_EQ(sum.size(), 3);
  EXPECT_EQ(sum[0].toMap().value(QStringLiteral("amount")).toString(), QbMoney::exact(double(g) / 100.0));
  EXPECT_EQ(sum[1].toMap().value(QStringLiteral("amount")).toString(), QbMoney::exact(double(c) / 100.0));
  EXPECT_EQ(sum[2].toMap().value(QStringLiteral("amount")).toString(), QbMoney::exact(double(g - c) / 100.0));

  // "See items & Credit Notes": the year's credit notes, as the books hold them.
  QVariantMap props;
  CreditNoteSwipeState::openScreen() = [&](QString id, QVariantMap p) {
    EXPECT_EQ(id, QStringLiteral("customerCreditNoteVouchers"));
    props = p;
  };
  card.openVouchers(QStringLiteral("current"));
  CreditNoteSwipeState::openScreen() = [](QString, QVariantMap) {};
  ASSERT_FALSE(props.isEmpty());
  CreditNoteVoucherScreenState vouchers;
  vouchers.open(props);
  waitWhile([&] { return vouchers.body() == CreditNoteVoucherScreenState::Body::Reading; });
  ASSERT_EQ(vouchers.body(), CreditNoteVoucherScreenState::Body::Shown);
  std::set<std::string> got;
  std::int64_t total = 0;
  for (const Json& r : ca::maps(*vouchers.reply(), "rows")) {
    got.insert(json::toStd(ca::text(r, "voucher_guid")));
    total -= std::llround(*ca::number(ca::at(r, "net_sales")) * 100.0);
  }
  EXPECT_EQ(got, most->second);
  EXPECT_EQ(total, c);
  EXPECT_EQ(vouchers.lines().countLine,
            QString::number(most->second.size()) + QStringLiteral(" vouchers · Sales excluding GST"));
}

// Sales orders the sample books do not hold, ingested as a sync sends them, in the 30 days to the year's end
// and one before: the deck's recent orders finding values what is still to supply at the orders' rates, flags the
// line whose due day is not after its order, and its action lands on the sales orders screen.
TEST_F(CustomerHubBooks, RecentOrdersFindingMatchesTheOrders) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const int year = firstFinancialYear(books);
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  const QString march = QString::number(year + 1) + QStringLiteral("03");
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (!customer && l.parent == "Sundry Debtors") customer = &l;
  ASSERT_TRUE(customer);
  const QString item = qs(books.stockItems.front().name), other = qs(books.stockItems.back().name);
  const auto stock = [](const QString& name, const QString& qty, const QString& rate, std::optional<QString> order,
                        std::optional<QString> due) {
    InventoryEntry e;
    e.stockItemName = name;
    e.actualQty = e.billedQty = qty;
    e.rate = rate;
    e.amount = 100;
    BatchAllocation b;
    b.godownName = QStringLiteral("Main Location");
    b.batchName = QStringLiteral("Primary Batch");
    b.actualQty = b.billedQty = qty;
    if (order) b.orderNumber = *order;
    if (due) b.orderDueDate = *due;
    e.batchAllocations << b;
    return e;
  };
  const auto voucher = [&](const char* guid, const char* type, const char* number, const QString& date, InventoryEntry line) {
    Voucher v;
    v.voucherGuid = company.left(36) + QStringLiteral("-") + QLatin1String(guid);
    v.voucherType = QLatin1String(type);
    v.voucherNumber = QLatin1String(number);
    v.date = date;
    v.partyLedgerName = qs(customer->name);
    LedgerEntry party;
    party.ledgerName = qs(customer->name);
    party.amount = 0;
    party.isPartyLedger = true;
    v.ledgerEntries << party;
    v.inventoryEntries << line;
    return v;
  };
  run(service->syncVoucherModels(
      {voucher("0ee00001", "Sales Order", "SO/1", march + u"10"_qs, stock(item, u"10 Nos"_qs, u"100.00/Nos"_qs, u"SO/1"_qs, march + u"25"_qs)),
       voucher("0ee00002", "Sales Order", "SO/2", march + u"12"_qs, stock(other, u"5 Nos"_qs, QString(), u"SO/2"_qs, march + u"28"_qs)),
       voucher("0ee00003", "Sales Order", "SO/3", march + u"14"_qs, stock(other, u"3 Nos"_qs, u"50.00/Nos"_qs, u"SO/3"_qs, march + u"14"_qs)),
       voucher("0ee00004", "Sales Order", "SO/0", QString::number(year + 1) + u"0201"_qs,
               stock(item, u"2 Nos"_qs, u"100.00/Nos"_qs, u"SO/0"_qs, QString::number(year + 1) + u"0301"_qs)),
       voucher("0ee00005", "Sales", "SB/9101", march + u"15"_qs, stock(item, u"4 Nos"_qs, u"100.00/Nos"_qs, u"SO/1"_qs, std::nullopt))},
      company));
  run(service->resolveForeignKeys(company));

  std::vector<std::pair<QString, QVariantMap>> opened;
  CustomerAnalysisScreenState host;
  host.setServices(std::make_shared<RecordedAnalysisServices>(&opened));
  host.open(company, std::nullopt,
            Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from}, {"to_date", to}},
            cloudRoute());
  waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
  CustomerAnalysisHubState& hub = *host.page()->hub();
  const auto& byId = host.page()->reportsById();
  ASSERT_TRUE(byId.count(u"customer.recent_sales_orders"_qs)) << "pending lines in the last 30 days";
  const Json& orders = byId.at(u"customer.recent_sales_orders"_qs);
  // SO/1: 10 less the 4 its sale supplied, at 100; SO/3: 3 at 50; SO/2 has no rate; SO/0 is older than 30 days.
  EXPECT_EQ(paise(orders["known_pending_value"]), 75000);
  EXPECT_EQ(orders["order_count"].get<int>(), 3);
  EXPECT_EQ(orders["as_on_date"], to);
  ASSERT_EQ(orders["rows"].size(), 3u);
  EXPECT_EQ(orders["rows"][0]["pending_quantity"], "6");
  EXPECT_EQ(paise(orders["rows"][0]["pending_value"]), 60000);
  EXPECT_DOUBLE_EQ(orders["rows"][1]["bar_fraction"].get<double>(), 0.25);
  EXPECT_EQ(orders["rows"][1]["story_due_state"], "needs_checking") << "due on its order's day";
  EXPECT_EQ(orders["rows"][0]["story_due_state"], "due_recorded");
  EXPECT_TRUE(orders["rows"][2]["pending_value"].is_null()) << "no rate on the order line";
  int at = -1;
  for (int i = 0; i < hub.deckCount(); ++i)
    if (hub.deckRows()[i].toMap().value(u"id"_qs).toString() == u"customer.recent_sales_orders") at = i;
  ASSERT_GE(at, 0) << "on the deck";
  const HubCardFace face = recent_orders::face(orders);
  EXPECT_EQ(face.counts, u"3 orders · 3 item lines"_qs);
  EXPECT_TRUE(face.checking);
  hub.deckAction(at);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, u"customerSalesOrders"_qs);
  EXPECT_EQ(opened[0].second.value(u"ledgerGuid"_qs).toString(), qs(customer->guid));
}

// The summary of the busiest customer's first financial year: its bill value and receipts are the books', its
// receipts list sums to them, its bills come through the drill in the same period, and a receipt opens.
TEST_F(CustomerHubBooks, CustomerSummaryMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const int year = firstFinancialYear(books);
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
  const auto services = std::make_shared<CustomerSummaryServices>();
  int loadedReceipts = 0;
  // Loads the receipt with the loader the page gave, counting the ones that came.
  struct LoadingDoor final : VoucherDoor {
    explicit LoadingDoor(int& loaded) : loaded(loaded) {}
    QCoro::Task<void> open(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      const std::optional<VoucherDetail> d = co_await o.load->load(r);
      if (d) ++loaded;
    }
    int& loaded;
  };
  services->openReceipt = std::make_shared<LoadingDoor>(loadedReceipts);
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
