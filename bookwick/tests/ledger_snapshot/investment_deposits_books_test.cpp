// End to end over the medium sample books synced as the program sends them: in the second year the Deposits
// (Asset) group and its lists against the books' closings (the refunded deposit nil, the one received on the
// credit side), the fixed deposit carried over with its accrued interest, the liquid fund's movement, the page
// of a member opened from the group on the group's period, and the stand-in's switches refused by the page.
#include "core/reply_check.h"
#include "final/ledger_snapshot/advances_snapshot_api.h"
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/support/test_support.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <gtest/gtest.h>
#include <map>

namespace investment_deposits_books_test {

using namespace customer_books_cloud;

class InvestmentDepositsBooks : public CustomerBooksCloud {
 public:
  InvestmentDepositsBooks() { cloud_standin::wireRoutes(standin, routes, {"ledger_snapshots"}); }
};

sb::Paise paiseOf(const Json& decimal) { return sb::Paise(std::llround(std::stod(decimal.get<std::string>()) * 100)); }
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// The ledger's debits and credits in the period, each as a positive amount.
std::pair<sb::Paise, sb::Paise> movementOf(const sb::Books& books, const std::string& ledger, const std::string& from,
                                           const std::string& to) {
  sb::Paise debits = 0, credits = 0;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.date >= from && v.date <= to)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == ledger) (l.amount < 0 ? debits : credits) += std::llabs(l.amount);
  return {debits, credits};
}

TEST_F(InvestmentDepositsBooks, InvestmentAndDepositsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const auto [before, from, to] = customer_books_checks::secondFinancialYear(books);
  const std::vector<sb::Paise> opened = sb::ledgerClosings(books, before), closed = sb::ledgerClosings(books, to);
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < books.ledgers.size(); ++i) index[books.ledgers[i].name] = i;

  // The deposits group on its page: its closing the sum of its members' closings, each member in the list of
  // its closing's side.
  auto services = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
  QList<QPair<QString, QVariantMap>> opens;
  services->onOpen = [&](QString id, QVariantMap p) { opens << qMakePair(id, p); };
  services->onTopmost = [](const QObject*) { return true; };
  InvestmentSnapshotScreenState group;
  group.setServices(services);
  group.open({{QStringLiteral("companyGuid"), company}, {QStringLiteral("fromYmd"), qs(from)}, {QStringLiteral("toYmd"), qs(to)},
              {QStringLiteral("companyName"), qs(books.company.name)}, {QStringLiteral("apiClass"), QStringLiteral("DepositsSnapshotApi")}});
  ASSERT_TRUE(testing_support::pumpUntil([&] { return group.status() != ScreenState::Status::Loading; }));
  ASSERT_TRUE(group.available()) << group.errorText().toStdString();
  std::map<std::string, char> side;  // name -> 'D', 'C' or 'N' by the books' closing
  sb::Paise sum = 0;
  for (std::size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].parent == "Deposits (Asset)") {
      side[books.ledgers[i].name] = closed[i] < 0 ? 'D' : closed[i] > 0 ? 'C' : 'N';
      sum += closed[i];
    }
  ASSERT_EQ(side.at("Electricity Deposit"), 'N') << "paid, then refunded";
  ASSERT_EQ(side.at("Security Deposit Received"), 'C');
  ASSERT_EQ(side.at("Fixed Deposit - HDFC Bank"), 'D');
  const DepositsSnapshotApi deposits;
  const Json reply = run(deposits.load({company, qs(from), qs(to), std::nullopt}));
  EXPECT_EQ(reply["balances"]["closing"]["amount"], sb::rupees(sum));
  for (auto* list : {group.debitLedgers(), group.creditLedgers(), group.nilLedgers()}) {
    list->toggle();
    for (int i = 0; i < 3 && list->hasMore(); ++i) list->loadMore();
  }
  std::map<std::string, char> shown;
  for (const auto& [list, mark] : {std::pair{group.debitLedgers(), 'D'}, std::pair{group.creditLedgers(), 'C'}, std::pair{group.nilLedgers(), 'N'}})
    for (const AdvancesMemberRow& row : list->rowList()) shown[row.name.toStdString()] = mark;
  EXPECT_EQ(shown, side);

  // The fixed deposit: carried over from the first year, its additions the interest accrued on 31 March.
  const std::size_t fd = index.at("Fixed Deposit - HDFC Bank");
  ASSERT_NE(opened[fd], 0);
  const AdvancesSnapshotScope fdScope{company, qs(from), qs(to), qs(books.ledgers[fd].guid)};
  const Json fdPage = run(deposits.load(fdScope));
  EXPECT_EQ(fdPage["balances"]["opening"]["amount"], sb::rupees(opened[fd]));
  EXPECT_EQ(fdPage["balances"]["closing"]["amount"], sb::rupees(closed[fd]));
  const auto [fdDebits, fdCredits] = movementOf(books, books.ledgers[fd].name, from, to);
  ASSERT_GT(fdDebits, 0);
  EXPECT_EQ(fdPage["movement"]["additions"]["amount"], sb::rupees(fdDebits));
  ASSERT_EQ(fdPage["movement"]["additions"]["rows"].size(), 1u);
  EXPECT_EQ(fdPage["movement"]["additions"]["rows"][0]["counter_ledger_names"], Json::array({"Interest on Deposits"}));
  EXPECT_EQ(fdPage["movement"]["additions"]["rows"][0]["voucher_date"], to);

  // The liquid fund: its additions, reductions and closing the books' own.
  const std::size_t fund = index.at("Liquid Mutual Fund");
  const InvestmentSnapshotApi investments;
  const Json fundPage = run(investments.load({company, qs(from), qs(to), qs(books.ledgers[fund].guid)}));
  ASSERT_EQ(fundPage["state"], "available");
  const auto [fundDebits, fundCredits] = movementOf(books, books.ledgers[fund].name, from, to);
  ASSERT_GT(fundCredits, 0) << "partly redeemed in the second year";
  EXPECT_EQ(fundPage["movement"]["additions"]["amount"], sb::rupees(fundDebits));
  EXPECT_EQ(fundPage["movement"]["reductions"]["amount"], sb::rupees(fundCredits));
  EXPECT_EQ(fundPage["balances"]["opening"]["amount"], sb::rupees(opened[fund]));
  EXPECT_EQ(fundPage["balances"]["closing"]["amount"], sb::rupees(closed[fund]));

  // A member opened from the group shows the group's period.
  opens.clear();
  group.debitLedgers()->openRow(0);
  ASSERT_EQ(opens.size(), 1);
  EXPECT_EQ(opens[0].first, ScreenIds::depositsSnapshot);
  InvestmentSnapshotScreenState member;
  member.setServices(services);
  member.open(opens[0].second);
  ASSERT_TRUE(testing_support::pumpUntil([&] { return member.status() != ScreenState::Status::Loading; }));
  ASSERT_TRUE(member.available()) << member.errorText().toStdString();
  EXPECT_EQ(member.scope().fromDate, qs(from));
  EXPECT_EQ(member.scope().toDate, qs(to));
  EXPECT_EQ(member.balanceHeading(), QStringLiteral("Balance in books"));
  EXPECT_EQ(member.shownName(), group.debitLedgers()->rowList()[0].name);
}

// The stand-in's switches: a group without member lists, or with a member row that is text, fails on the page's
// arrival check with its retry; the reader's own check passes both (it does not cover the lists).
TEST_F(InvestmentDepositsBooks, GroupRepliesWithoutMemberListsAreRefusedByThePage) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const int year = std::stoi(books.company.startingFrom.substr(0, 4));
  const QString from = qs(std::to_string(year + 1) + "0401"), to = qs(std::to_string(year + 2) + "0331");
  for (const int which : {0, 1}) {
    SCOPED_TRACE(which == 0 ? "no member lists" : "a member row as text");
    routes.balanceSheetLedgers->groupWithoutMemberLists = which == 0;
    routes.balanceSheetLedgers->memberRowAsText = which == 1;
    EXPECT_NO_THROW(run(InvestmentSnapshotApi().load({company, from, to, std::nullopt})));
    InvestmentSnapshotScreenState page;
    page.open({{QStringLiteral("companyGuid"), company}, {QStringLiteral("fromYmd"), from}, {QStringLiteral("toYmd"), to},
               {QStringLiteral("apiClass"), QStringLiteral("InvestmentSnapshotApi")}});
    ASSERT_TRUE(testing_support::pumpUntil([&] { return page.status() != ScreenState::Status::Loading; }));
    EXPECT_EQ(page.status(), ScreenState::Status::Failed);
    EXPECT_EQ(page.errorText(), QStringLiteral("These ledger figures could not be read."));
  }
  routes.balanceSheetLedgers->groupWithoutMemberLists = routes.balanceSheetLedgers->memberRowAsText = false;
}

}  // namespace investment_deposits_books_test
