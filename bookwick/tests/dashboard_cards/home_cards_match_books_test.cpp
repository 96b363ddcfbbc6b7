// End to end, the medium books synced into the cloud stand-in: the cash-on-hand card's headline is the
// money the books' bank and OD ledgers hold on the day and its cash row the cash ledgers' closing; each
// month of the money-flow card is the books' money in and out of cash and bank, transfers left out. With
// the books synced from the Tally stand-in as the connector does it: the stock card's value is the books'
// stock at cost on any day (before the first month-end closing, mid-month, a month end) and its rows the
// items of highest value; the top sellers card's first row is the books' best item, or with the company
// set to services at the cloud its largest customer; the outstanding tiles are the parties' closings.
#include "app_state/app_date_range.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "platform/secure_store.h"
#include "services/sync/company_type_resolver.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "standins/cloud/company_routes.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/tally/tally_standin.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/support/sample_books_groups.h"
#include "tests/support/standin_books.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qt_print.h"
#include "utils/amount_formatter.h"
#include "utils/app_config.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"
#include "widgets/home/home_money_cards_state.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <any>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace home_cards_match_books_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;

using sample_books_groups::moneyRoots;

std::int64_t paise(double v) { return std::llround(v * 100); }

class HomeCardsMatchBooks : public SalesBillCloud {
 protected:
  HomeCardsMatchBooks() {
    cloud_standin::wireRoutes(standin, routes, {"companies", "sales_dashboard", "home_money", "cash_bank"});
    companies = routes.companies;
    OnbPreload::reset();
  }
  ~HomeCardsMatchBooks() override {
    OnbPreload::reset();
    CompanyTypeResolver::invalidate({});
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }
  template <typename Done>
  void waitUntil(Done done) {
    customer_books_checks::waitWhile([&] { return !done(); });
  }

  // A full sync of the books from the Tally stand-in, as the connector runs it: masters, stock items,
  // vouchers, the ledger and stock closings of every month end.
  void syncFromTally(const sb::Books& books) {
    company = qs(books.company.guid);
    const auto failure = standin_books::syncFromStandin(books, *service, prefs, home.path() + u"/synctime.md"_s);
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }

  // What a card read and kept under its key.
  template <typename T>
  T kept(const QString& key) {
    const auto future = OnbPreload::futureFor(key);
    EXPECT_TRUE(future) << key.toStdString();
    if (!future) return T{};
    const auto value = std::any_cast<std::shared_ptr<const T>>(run(future->get()));
    EXPECT_TRUE(value) << key.toStdString();
    return value ? *value : T{};
  }

  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  std::shared_ptr<cloud_standin::CompanyBook> companies;
};

// Sums of money in the books' own paise, written as the stand-in's exact texts are read.
QString exact(sb::Paise p) { return OnbFmt::moneyText(Json(sb::rupees(p)), true); }
QString tileText(sb::Paise p) {
  const QMap<QString, QString> f = AmountFormatter::format(double(p) / 100.0);
  return f.value(u"value"_s) + u' ' + f.value(u"unit"_s);
}

// Each party's closing on the day summed over one side: what customers owe (debits, negative in the
// books) or what is owed to suppliers (credits, positive).
sb::Paise partiesOwing(const sb::Books& books, const std::string& day, const char* group, bool debit) {
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
  sb::Paise sum = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (under(books, books.ledgers[i].parent, group) && (debit ? closings[i] < 0 : closings[i] > 0))
      sum += debit ? -closings[i] : closings[i];
  return sum;
}

// Net sales of the window by item (the item lines of sales less those of credit notes) or by customer
// (the lines on sales accounts, credits positive, so credit notes come off), best first.
std::vector<std::pair<std::string, sb::Paise>> bestSellers(const sb::Books& books, const QString& from, const QString& to,
                                                           bool byCustomer) {
  std::set<std::string> salesLedgers;
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Sales Accounts")) salesLedgers.insert(l.name);
  std::map<std::string, sb::Paise> net;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.date < from.toStdString() || v.date > to.toStdString()) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    if (byCustomer) {
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (salesLedgers.count(l.ledgerName)) net[v.partyLedgerName] += l.amount;
    } else {
      for (const sb::StockLine& s : v.stockLines)
        net[s.itemName] += v.kind == sb::VoucherKind::Sales ? std::llabs(s.amount) : -std::llabs(s.amount);
    }
  }
  std::vector<std::pair<std::string, sb::Paise>> out(net.begin(), net.end());
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

TEST_F(HomeCardsMatchBooks, CashOnHandAndMoneyFlowAreTheBooks) {
  const sb::Books& books = mediumBooks();
  company = qs(books.company.guid);
  uploadMasters(books);
  uploadVouchers(books);
  const std::string from = books.company.startingFrom;
  const std::string to = json::toStd(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
  const std::map<std::string, std::string> roots = moneyRoots(books);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, to);

  sb::Paise bankHeld = 0, cashHeld = 0;
  int bankAccounts = 0, cashAccounts = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const auto it = roots.find(books.ledgers[i].name);
    if (it == roots.end()) continue;
    const sb::Paise c = closings[i];
    if (it->second == "Cash-in-Hand") {
      ++cashAccounts;
      if (c < 0) cashHeld += -c;
    } else {
      ++bankAccounts;
      if (c < 0) bankHeld += -c;
    }
  }
  ASSERT_GT(bankAccounts, 0);
  ASSERT_GT(cashAccounts, 0);

  CashOnHandCardState cash;
  cash.setOpen({});
  cash.setShown(true);
  cash.setInputs(company, qs(books.company.name), qs(to), 0);
  waitUntil([&] { return cash.status() != ScreenState::Status::Loading; });
  ASSERT_EQ(cash.status(), ScreenState::Status::Loaded) << cash.lastError().toStdString();
  EXPECT_EQ(paise(cash.snapshot().bankBalance), bankHeld);
  EXPECT_EQ(cash.snapshot().bankAccountCount, bankAccounts);
  EXPECT_EQ(paise(cash.snapshot().cashBalance), cashHeld);
  EXPECT_EQ(cash.snapshot().cashAccountCount, cashAccounts);
  EXPECT_EQ(cash.rows().value(0).name, "Cash as per books");

  // Per voucher the net of its cash and bank lines, so a transfer between them counts neither way.
  std::map<std::string, std::pair<sb::Paise, sb::Paise>> byMonth;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise net = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (roots.count(l.ledgerName)) net += l.amount;
    const std::string key = v.date.substr(0, 6);
    if (net < 0) byMonth[key].first += -net;
    if (net > 0) byMonth[key].second += net;
  }
  MoneyFlowTrendCardState flow;
  flow.setShown(true);
  flow.setInputs(company, qs(from), qs(to), 0);
  waitUntil([&] { return flow.status() != ScreenState::Status::Loading; });
  ASSERT_EQ(flow.status(), ScreenState::Status::Loaded) << flow.lastError().toStdString();
  ASSERT_GE(flow.months().size(), 2);
  // Every month of the books where money moved, in order, and none other.
  QStringList moved;
  for (const auto& [month, inOut] : byMonth)
    if (inOut.first != 0 || inOut.second != 0) moved << qs(month);
  EXPECT_EQ(flow.months(), moved);
  for (int i = 0; i < flow.months().size(); ++i) {
    const auto& [in, out] = byMonth[json::toStd(flow.months()[i])];
    EXPECT_EQ(paise(flow.moneyIn()[i]), in) << flow.months()[i].toStdString();
    EXPECT_EQ(paise(flow.moneyOut()[i]), out) << flow.months()[i].toStdString();
  }
}

TEST_F(HomeCardsMatchBooks, StockTopSellersAndOutstandingAreTheBooks) {
  const sb::Books& books = mediumBooks();
  syncFromTally(books);
  if (HasFatalFailure()) return;

  // Stock: before the first month-end closing (opening stock and the lines since), mid-month, a month end.
  int shares = 0, withNegative = 0;
  for (const std::string day : {"20230415", "20231115", "20240229", "20240331"}) {
    SCOPED_TRACE(day);
    const std::vector<sb::ItemClosing> closings = sb::stockClosings(books, day);
    std::vector<size_t> held;
    sb::Paise total = 0, inStock = 0;
    int negative = 0;
    for (size_t i = 0; i < closings.size(); ++i) {
      total += closings[i].value;
      if (closings[i].value != 0) held.push_back(i);
      if (closings[i].value > 0) inStock += closings[i].value;
      if (closings[i].value < 0) ++negative;
    }
    std::sort(held.begin(), held.end(), [&](size_t a, size_t b) {
      return closings[a].value != closings[b].value ? closings[a].value > closings[b].value
                                                    : books.stockItems[a].name < books.stockItems[b].name;
    });
    ASSERT_GE(held.size(), 3u);
    StockMoneyCardState stock;
    stock.setOpen({});
    stock.setShown(true);
    stock.setInputs(company, qs(day), qs(books.company.name), qs(books.company.startingFrom), qs(day), 0);
    waitUntil([&] { return stock.status() != ScreenState::Status::Loading; });
    ASSERT_EQ(stock.status(), ScreenState::Status::Loaded) << stock.lastError().toStdString();
    EXPECT_TRUE(stock.heroCaption().startsWith(exact(total) + u" · "_s)) << stock.heroCaption().toStdString() << " want " << total;
    EXPECT_EQ(stock.badge(), QString::number(held.size()) + u" items"_s);
    const QList<MoneyCardRow> rows = stock.rows();
    ASSERT_EQ(rows.size(), 3);
    for (int k = 0; k < 3; ++k) {
      const size_t i = held[size_t(k)];
      const MoneyCardRow& row = rows[k];
      EXPECT_EQ(row.name, qs(books.stockItems[i].name)) << k;
      EXPECT_EQ(row.value, exact(closings[i].value)) << k;
      EXPECT_EQ(row.note, QbQty::format(double(closings[i].quantity) / 1000.0) + u' ' + qs(books.stockItems[i].baseUnits)) << k;
    }
    // The top two's share of the value of the items in stock, said only while the stock is worth something;
    // items below zero are counted apart, so the share never passes 100%.
    const QString note = stock.note();
    if (total <= 0) {
      EXPECT_EQ(note, QString());
      continue;
    }
    ++shares;
    const double share = double(std::max<sb::Paise>(closings[held[0]].value, 0) + std::max<sb::Paise>(closings[held[1]].value, 0)) *
                         100.0 / double(inStock);
    ASSERT_TRUE(note.startsWith(u"The two largest items hold "_s)) << note.toStdString();
    EXPECT_NEAR(note.mid(27).section(u'%', 0, 0).toDouble(), share, 0.051) << note.toStdString();
    EXPECT_LE(note.mid(27).section(u'%', 0, 0).toDouble(), 100.0) << note.toStdString();
    if (negative > 0) {
      ++withNegative;
      EXPECT_TRUE(note.endsWith(QString::number(negative) + (negative == 1 ? u" item holds"_s : u" items hold"_s) +
                                u" negative stock, counted apart."_s))
          << note.toStdString();
    } else {
      EXPECT_TRUE(note.endsWith(u"% of the closing value."_s)) << note.toStdString();
    }
  }
  EXPECT_GE(shares, 1);
  RecordProperty("stock_days_with_negative_holdings", withNegative);

  // Top sellers on 10 April 2024: the last twelve months, the books' first year.
  clock.setNow(QDateTime(QDate(2024, 4, 10), QTime(6, 0), Qt::UTC));
  HomeUspStripState strip;
  int typesRead = 0;  // the program's resolver, counted
  // No local copy; the program's type resolver, counted; the program's cloud database.
  struct CountingStripServices final : HomeUspStripServices {
    explicit CountingStripServices(int& typesRead) : typesRead(typesRead) {}
    QCoro::Task<bool> hasLocalCopy(QString) override { co_return false; }
    QCoro::Task<std::optional<CompanyType>> companyType(QString guid) override {
      const std::optional<CompanyType> t = co_await HomeUspStripServices::companyType(std::move(guid));
      ++typesRead;
      co_return t;
    }
    int& typesRead;
  };
  strip.setServices(std::make_shared<CountingStripServices>(typesRead));
  strip.setCompanyGuid(company);
  strip.start();
  waitUntil([&] { return typesRead == 1; });
  ASSERT_EQ(typesRead, 1);
  ASSERT_FALSE(strip.companyType());  // the cloud holds no type yet
  const auto topSellers = [&](bool wantClients) {
    HomeTopSellersCardState card;
    card.setSales(strip.sales());
    card.setCompanyGuid(company);
    card.setCompanyName(qs(books.company.name));
    card.setCompanyType(strip.companyType());
    card.start();
    waitUntil([&] { return card.status() != ScreenState::Status::Loading && card.status() != ScreenState::Status::Idle; });
    ASSERT_EQ(card.status(), ScreenState::Status::Loaded) << card.message().toStdString();
    EXPECT_EQ(card.periodFrom(), "20230401");
    EXPECT_EQ(card.periodTo(), "20240331");
    const auto best = bestSellers(books, card.periodFrom(), card.periodTo(), wantClients);
    ASSERT_GE(best.size(), 4u);
    ASSERT_GT(best[0].second, best[1].second);
    EXPECT_EQ(card.title(), wantClients ? "Top clients" : "Top selling items");
    EXPECT_EQ(card.rows().value(0).name, OnbLedgerName::displayCase(qs(best[0].first)));
    // The card read only the rows it shows; the lists' counts are still the whole lists'.
    EXPECT_FALSE(OnbPreload::futureFor(card.key()));
    const OnbSalesSnapshot kept = this->kept<OnbSalesSnapshot>(card.topRowsKey());
    const std::vector<OnbRankedRow>& ranked = wantClients ? kept.rankedCustomers : kept.rankedItems;
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(wantClients ? kept.rankedCustomersCount() : kept.rankedItemsMergedCount(), qint64(best.size()));
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(ranked[k].label.toStdString(), best[k].first) << k;
      EXPECT_EQ(std::llround(ranked[k].amount * 100), best[k].second) << k;
    }
    EXPECT_TRUE(card.footnote().startsWith(u"Top 3 of "_s + OnbFmt::count(double(best.size())))) << card.footnote().toStdString();
  };
  topSellers(false);
  if (HasFatalFailure()) return;
  // Services, told to the cloud: the strip finds it on its next refresh, the card ranks clients.
  companies->types.insert(u"ws-1"_s + QChar(0x1f) + company, company_types::id(CompanyType::services));
  strip.setRefreshTick(1);
  waitUntil([&] { return typesRead == 2; });
  ASSERT_EQ(strip.companyType(), CompanyType::services);
  topSellers(true);
  if (HasFatalFailure()) return;

  // Outstanding on the period's last day, then on a mid-month day the period picker moves to.
  AppDateRange::set(QDate(2023, 4, 1), QDate(2024, 3, 31));
  HomeOutstandingCardState outstanding;
  outstanding.setCompanyGuid(company);
  outstanding.setCompanyName(qs(books.company.name));
  outstanding.start();
  for (const std::string day : {"20240331", "20231115"}) {
    SCOPED_TRACE(day);
    if (day != "20240331") AppDateRange::set(QDate(2023, 4, 1), QDate::fromString(qs(day), u"yyyyMMdd"_s));
    waitUntil([&] { return outstanding.sideDone(OnbOsSide::receivable) && outstanding.sideDone(OnbOsSide::payable); });
    ASSERT_EQ(outstanding.asOnYmd(), qs(day));
    const sb::Paise collect = partiesOwing(books, day, "Sundry Debtors", true);
    const sb::Paise pay = partiesOwing(books, day, "Sundry Creditors", false);
    ASSERT_GT(collect, 0);
    ASSERT_GT(pay, 0);
    const QList<OutstandingTile> tiles = outstanding.tiles();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0].value + u' ' + tiles[0].unit, tileText(collect));
    EXPECT_EQ(tiles[1].value + u' ' + tiles[1].unit, tileText(pay));
    // Each day's reading under its own day.
    EXPECT_EQ(std::llround(kept<OnbOutstandingSnapshot>(onbOsTopKey(company, OnbOsSide::receivable, qs(day))).total * 100), collect);
    EXPECT_EQ(std::llround(kept<OnbOutstandingSnapshot>(onbOsTopKey(company, OnbOsSide::payable, qs(day))).total * 100), pay);
  }
  outstanding.stop();
  strip.stop();
}

}  // namespace home_cards_match_books_test
