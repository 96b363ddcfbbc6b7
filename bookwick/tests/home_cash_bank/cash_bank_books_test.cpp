// End to end: the medium sample books synced into the cloud stand-in; the home card's accounts are the
// books' closings on the window's last day, each month's received and paid the books' money in and out of
// the cash and bank ledgers with transfers between them left out, and the page's money held and credit per
// scope the books' too.
#include "final/home/cash_bank/cash_bank_dashboard.h"
#include "final/home/cash_bank/cash_bank_home_report.h"
#include "kits/qb/qb_widgets.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "core/errors.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/support/sample_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace cash_bank_books_test {

using namespace sales_bill_cloud;

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

// Each ledger's root among the three cash and bank groups ("" for any other ledger).
using sample_books_groups::moneyRoots;

// An amount sent as a number or as its decimal text.
std::int64_t paiseOf(const Json& v) { return std::llround(*(v.is_string() ? QbFields::number(v) : json::asNumber(v)) * 100); }

class CashBankBooks : public SalesBillCloud {
 protected:
  CashBankBooks() { cloud_standin::registerCashBankRoutes(standin, cloud, cashSwitches); }
  template <typename Done>
  void waitUntil(Done done) {
    customer_books_checks::waitWhile([&] { return !done(); });
  }
  std::shared_ptr<cloud_standin::CashBankSwitches> cashSwitches = std::make_shared<cloud_standin::CashBankSwitches>();
};

TEST_F(CashBankBooks, CashBankMatchesBooks) {
  const sb::Books& books = mediumBooks();
  uploadSameBooks(books, false);
  const std::string from = books.company.startingFrom;
  const std::string to = json::toStd(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
  const std::map<std::string, std::string> roots = moneyRoots(books);
  ASSERT_GE(roots.size(), 3u);

  // The home card: every cash and bank ledger of the books once, at its closing on the last day.
  CashBankHomeReportState card;
  card.setOpen({});
  card.setShown(true);
  card.setInputs(company, qs(books.company.name), qs(from), qs(to), cashBankHomePeriodLoader(nullptr, company, qs(from), qs(to)));
  waitUntil([&] { return card.balanceView() != CashBankHomeReportState::BalanceView::BalancesLoading && card.flowView() != CashBankHomeReportState::FlowView::FlowLoading; });
  ASSERT_EQ(card.balanceView(), CashBankHomeReportState::BalanceView::Accounts) << card.lastBalanceError().toStdString();
  ASSERT_EQ(card.flowView(), CashBankHomeReportState::FlowView::Trend) << card.lastFlowError().toStdString();
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, to);
  std::map<std::string, sb::Paise> closingOf;
  for (size_t i = 0; i < books.ledgers.size(); ++i) closingOf[books.ledgers[i].name] = closings[i];
  std::set<std::string> seen;
  for (const Json& g : (*card.balanceAnswer())["groups"])
    for (const char* list : {"accounts", "zero_accounts"})
      for (const Json& a : g[list]) {
        const std::string name = a["ledger_name"];
        ASSERT_TRUE(roots.count(name)) << name;
        EXPECT_EQ(roots.at(name), g["root_group"].get<std::string>()) << name;
        const sb::Paise c = closingOf.at(name);
        EXPECT_EQ(paiseOf(a["display_amount"]), std::llabs(c)) << name;
        EXPECT_EQ(a.value("direction", ""), c < 0 ? "Dr" : c > 0 ? "Cr" : "") << name;
        seen.insert(name);
      }
  EXPECT_EQ(seen.size(), roots.size());
  int rows = 0;
  for (const CashGroupRow& g : card.groupRows()) rows += int(g.accounts.size());
  EXPECT_EQ(rows, int(roots.size()));  // nothing is hidden from home here

  // The strip's history: the five days up to the last one, each the books' money held and credit that day.
  const Json& history = (*card.balanceAnswer())["history"];
  ASSERT_EQ(history.size(), 5u);
  const QDate last = QDate::fromString(qs(to), QStringLiteral("yyyyMMdd"));
  for (size_t i = 0; i < history.size(); ++i) {
    const std::string day = json::toStd(last.addDays(int(i) - 4).toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(history[i]["date"], day) << i;
    const std::vector<sb::Paise> onDay = sb::ledgerClosings(books, day);
    sb::Paise held = 0, credit = 0;
    for (size_t l = 0; l < books.ledgers.size(); ++l)
      if (roots.count(books.ledgers[l].name)) (onDay[l] < 0 ? held : credit) += std::llabs(onDay[l]);
    EXPECT_EQ(paiseOf(history[i]["balance_amount"]), held) << day;
    EXPECT_EQ(paiseOf(history[i]["credit_amount"]), credit) << day;
  }

  // Each month's received and paid: per voucher, the net of its cash and bank lines, so that a transfer
  // between them counts neither way.
  std::map<std::string, std::pair<sb::Paise, sb::Paise>> byMonth;
  int transfers = 0;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise net = 0;
    int moneyLines = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (roots.count(l.ledgerName)) net += l.amount, ++moneyLines;
    const std::string key = v.date.substr(0, 6);
    if (net < 0) byMonth[key].first += -net;
    if (net > 0) byMonth[key].second += net;
    if (moneyLines >= 2 && net == 0) ++transfers;
  }
  EXPECT_GT(transfers, 0);  // the books hold transfers for the rule to leave out
  const Json& months = (*card.flowAnswer())["months"];
  ASSERT_EQ(months.size(), 12u);
  sb::Paise received = 0;
  for (const Json& m : months) {
    const auto& [in, out] = byMonth[m["month"].get<std::string>()];
    EXPECT_EQ(paiseOf(m["money_in"]), in) << m["month"];
    EXPECT_EQ(paiseOf(m["money_out"]), out) << m["month"];
    received += in;
  }
  EXPECT_GT(received, 0);

  // The page's money held and credit per scope.
  for (const char* scope : {"bank", "cash", "all"}) {
    CashBankDashboardScreenState page;
    page.setShown(true);
    page.setInputs(company, qs(books.company.name), qs(from), qs(to), QString::fromLatin1(scope), nullptr);
    waitUntil([&] { return (page.status() != ScreenState::Status::Loading && page.status() != ScreenState::Status::Idle); });
    ASSERT_EQ(page.status(), ScreenState::Status::Loaded) << scope << ": " << page.lastError().toStdString();
    sb::Paise held = 0, credit = 0;
    for (const auto& [name, root] : roots) {
      const bool in = std::string(scope) == "all" || (std::string(scope) == "cash") == (root == "Cash-in-Hand");
      if (!in) continue;
      const sb::Paise c = closingOf.at(name);
      (c < 0 ? held : credit) += std::llabs(c);
    }
    const QVariantList figures = page.balanceCard().figures;
    ASSERT_EQ(figures.size(), 2);
    const Json reply = run(client->rpc(QStringLiteral("getFinalCashBankDashboard"),
                                       Json{{"company_guid", json::toStd(company)}, {"from_date", from}, {"to_date", to}, {"money_scope", scope}}));
    EXPECT_EQ(paiseOf(reply["balance"]["balance_amount"]), held) << scope;
    EXPECT_EQ(paiseOf(reply["balance"]["credit_amount"]), credit) << scope;
    EXPECT_EQ(figures[0].toMap().value("exact").toString(), QbMoney::exactText(reply["balance"]["balance_amount"])) << scope;
  }
}

// The switches: a bank account hidden from home is left out, a month can be unavailable, a spoiled reply
// fails one half, a broken echo fails both reads.
TEST_F(CashBankBooks, SwitchesHideAnAccountBreakAMonthAndTheEcho) {
  const sb::Books& books = mediumBooks();
  uploadSameBooks(books, false);
  const std::string from = books.company.startingFrom;
  const std::string to = json::toStd(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")).addMonths(3).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
  std::string bank;
  for (const auto& [name, root] : moneyRoots(books))
    if (root == "Bank Accounts")
      for (const sb::Ledger& l : books.ledgers)
        if (l.name == name) bank = l.guid;
  ASSERT_FALSE(bank.empty());
  cashSwitches->hiddenFromHome = {bank};
  cashSwitches->unavailableMonths = {{from.substr(0, 4) + "-" + from.substr(4, 2), "Not synced yet"}};
  CashBankHomeReportState card;
  card.setOpen({});
  card.setShown(true);
  card.setInputs(company, "Co", qs(from), qs(to), cashBankHomePeriodLoader(nullptr, company, qs(from), qs(to)));
  waitUntil([&] { return card.balanceView() != CashBankHomeReportState::BalanceView::BalancesLoading && card.flowView() != CashBankHomeReportState::FlowView::FlowLoading; });
  ASSERT_EQ(card.balanceView(), CashBankHomeReportState::BalanceView::Accounts) << card.lastBalanceError().toStdString();
  for (const CashGroupRow& g : card.groupRows())
    for (const CashAccountRow& r : g.accounts) EXPECT_NE(r.guid, qs(bank));
  ASSERT_EQ(card.monthRows().size(), 3u);
  EXPECT_TRUE(card.monthRows()[0].unavailable);
  EXPECT_EQ(card.monthRows()[0].tooltip, "Not synced yet");

  // A reply the fault queue spoils fails its own half; the other half shows.
  standin.queueFault(QStringLiteral("getFinalBusinessQuestion"), {cloud_standin::Fault::NonJson, 0});
  CashBankHomeReportState spoiled;
  spoiled.setOpen({});
  spoiled.setShown(true);
  spoiled.setInputs(company, "Co", qs(from), qs(to), cashBankHomePeriodLoader(nullptr, company, qs(from), qs(to)));
  waitUntil([&] { return spoiled.balanceView() != CashBankHomeReportState::BalanceView::BalancesLoading && spoiled.flowView() != CashBankHomeReportState::FlowView::FlowLoading; });
  EXPECT_NE(spoiled.balanceFailed(), spoiled.flowFailed());
  EXPECT_EQ(spoiled.balanceView() == CashBankHomeReportState::BalanceView::Accounts, spoiled.flowFailed());
  EXPECT_EQ(spoiled.flowView() == CashBankHomeReportState::FlowView::Trend, spoiled.balanceFailed());

  // A period past ten years is refused rather than answered with a month row for each of its months.
  EXPECT_THROW(run(client->rpc(QStringLiteral("getFinalCashBankDashboard"),
                               Json{{"company_guid", json::toStd(company)}, {"from_date", "20000401"}, {"to_date", to},
                                    {"money_scope", "all"}})),
               VelmoraError);

  cashSwitches->brokenEcho = true;
  CashBankHomeReportState broken;
  broken.setOpen({});
  broken.setShown(true);
  broken.setInputs(company, "Co", qs(from), qs(to), cashBankHomePeriodLoader(nullptr, company, qs(from), qs(to)));
  waitUntil([&] { return broken.balanceView() != CashBankHomeReportState::BalanceView::BalancesLoading && broken.flowView() != CashBankHomeReportState::FlowView::FlowLoading; });
  EXPECT_EQ(broken.balanceView(), CashBankHomeReportState::BalanceView::BalancesFailed);
  EXPECT_EQ(broken.lastBalanceError(), "Balance scope changed");
  EXPECT_EQ(broken.flowView(), CashBankHomeReportState::FlowView::FlowFailed);
  EXPECT_EQ(broken.lastFlowError(), "Cash and bank summary changed scope.");
}

}  // namespace cash_bank_books_test
