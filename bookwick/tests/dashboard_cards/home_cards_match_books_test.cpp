// End to end, the medium books synced into the cloud stand-in: the cash-on-hand card's headline is the
// money the books' bank and OD ledgers hold on the day and its cash row the cash ledgers' closing; each
// month of the money-flow card is the books' money in and out of cash and bank, transfers left out.
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace home_cards_match_books_test {

using namespace sales_bill_cloud;

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

// Each ledger's root among the three cash and bank groups.
std::map<std::string, std::string> moneyRoots(const sb::Books& books) {
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : books.groups) groups[g.name] = &g;
  std::map<std::string, std::string> out;
  for (const sb::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c") break;
      if (reserved == "Cash-in-Hand" || reserved == "Bank Accounts" || reserved == "Bank OD A/c") {
        g = reserved;
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
    if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c") out[l.name] = g;
  }
  return out;
}

std::int64_t paise(double v) { return std::llround(v * 100); }

class HomeCardsMatchBooks : public SalesBillCloud {
 protected:
  HomeCardsMatchBooks() { cloud_standin::registerCashBankRoutes(standin, cloud, std::make_shared<cloud_standin::CashBankSwitches>()); }
  template <typename Done>
  void waitUntil(Done done) {
    QEventLoop loop;
    for (int i = 0; i < 1500 && !done(); ++i) {
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
};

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
  waitUntil([&] { return cash.view() != "loading"; });
  ASSERT_EQ(cash.view(), "card") << cash.lastError().toStdString();
  EXPECT_EQ(paise(cash.snapshot().bankBalance), bankHeld);
  EXPECT_EQ(cash.snapshot().bankAccountCount, bankAccounts);
  EXPECT_EQ(paise(cash.snapshot().cashBalance), cashHeld);
  EXPECT_EQ(cash.snapshot().cashAccountCount, cashAccounts);
  EXPECT_EQ(cash.rows().value(0).toMap().value("name"), "Cash as per books");

  // Per voucher the net of its cash and bank lines, so a transfer between them counts neither way.
  std::map<std::string, std::pair<sb::Paise, sb::Paise>> byMonth;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise net = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (roots.count(l.ledgerName)) net += l.amount;
    const std::string key = v.date.substr(0, 4) + "-" + v.date.substr(4, 2);
    if (net < 0) byMonth[key].first += -net;
    if (net > 0) byMonth[key].second += net;
  }
  MoneyFlowTrendCardState flow;
  flow.setShown(true);
  flow.setInputs(company, qs(from), qs(to), 0);
  waitUntil([&] { return flow.view() != "loading"; });
  ASSERT_EQ(flow.view(), "chart") << flow.lastError().toStdString();
  ASSERT_GE(flow.months().size(), 2);
  for (int i = 0; i < flow.months().size(); ++i) {
    const auto& [in, out] = byMonth[json::toStd(flow.months()[i])];
    EXPECT_EQ(paise(flow.moneyIn()[i]), in) << flow.months()[i].toStdString();
    EXPECT_EQ(paise(flow.moneyOut()[i]), out) << flow.months()[i].toStdString();
  }
}

}  // namespace home_cards_match_books_test
