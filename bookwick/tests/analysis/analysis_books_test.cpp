// End to end: the medium books synced in full (reports included) from the Tally stand-in into the cloud
// stand-in, today 20 March 2025 on the fake clock; the statements, the group detail and the ledger detail
// read through their pages' states tie to the books to the paisa.
#include "core/value_notifier.h"
#include "screens/analysis/group_detail_screen_state.h"
#include "screens/analysis/ledger_detail_screen_state.h"
#include "screens/analysis/ledger_exports.h"
#include "screens/analysis/profit_loss_screen_state.h"
#include "screens/analysis/voucher_list_screen_state.h"
#include "screens/analysis/voucher_list_kind.h"
#include "app_state/app_date_range.h"
#include "screens/analysis/report_view_screen_state.h"
#include "screens/analysis/statement_views.h"
#include "screens/analysis/stock_summary_screen_state.h"
#include "standins/cloud/ingest/analysis_routes.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "kits/statement_sheet/statement_sheet.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/xlsx_read.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "utils/amount_formatter.h"

#include <QTest>

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <cmath>
#include <map>

namespace analysis_books_test {

using namespace synced_books;

// Rounds to the nearest paisa instead of cutting off: 0.29 * 100.0 is 28.999999999999996 as a
// double, which a plain cast would turn into 28 and llround turns into 29. Page figures arrive as
// doubles in rupees, so they pass through here before an exact comparison with the books'
// integers.
sb::Paise paise(double rupees) { return std::llround(rupees * 100.0); }

// Works out the expected figures from the generated books, apart from the code that fills the
// pages. Ledger amounts carry a sign, credit above zero and debit below, while stock values are
// plain positive amounts; a stock value therefore has to be negated wherever it stands as a debit.
class StatementsTieToBooks : public SyncedMediumBooks {
 protected:
  // The books are put back from the process's first sync of them (see synced_books.h): no case writes to them.
  StatementsTieToBooks() : SyncedMediumBooks(KeptSync{}) { cloud_standin::registerAnalysisRoutes(standin, routes.ingest); }

  // The books' company row (or `companyRow`); no screen views, no sample company; pages opened go to
  // `openScreens` when set and nowhere else; a save answers `save`.
  class BooksAnalysis final : public AnalysisServices {
   public:
    std::optional<Json> companyRow;
    std::function<void(QString id)> openScreens;
    // Receives the bytes of an export and answers what the save returns; while it is unset, a save
    // answers nullopt.
    std::function<std::optional<QString>(QByteArray bytes)> save;

    QCoro::Task<std::optional<Json>> selectedCompany() override { co_return std::optional<Json>(companyRow); }
    void screenView(QString) override {}
    QCoro::Task<std::optional<QString>> writeSampleRow() override { co_return std::nullopt; }
    void openScreen(QString id, QVariantMap) override {
      if (openScreens) openScreens(id);
    }
    QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString, QString) override {
      co_return save ? save(std::move(bytes)) : std::nullopt;
    }
  };

  std::shared_ptr<BooksAnalysis> services() {
    auto s = std::make_shared<BooksAnalysis>();
    const sb::Company c = books().company;
    s->companyRow = Json{{"company_guid", c.guid}, {"company_name", c.name}};
    // The services point at the fixture's own notifier. The states that hold the services are
    // locals of the test body, so they are gone before the notifier is.
    s->companyChanges = &changes;
    return s;
  }

  // The primary group above a group of the books.
  const sb::Group* primaryOf(std::string group) const {
    // The cap of 64 steps ends the walk even if the parents formed a loop. A name that is not
    // among the groups, the empty name included, gives nullptr, and callers must check for it.
    for (int hops = 0; hops < 64; ++hops) {
      const auto it = std::find_if(books().groups.begin(), books().groups.end(), [&](const sb::Group& g) { return g.name == group; });
      if (it == books().groups.end()) return nullptr;
      // The pointer leads into the books' own list of groups, so it holds only as long as that
      // list is not changed.
      if (it->parent.empty()) return &*it;
      group = it->parent;
    }
    return nullptr;
  }
  // A group counts as being under itself: a ledger whose parent is "Sundry Debtors" matches on the
  // first step, and one in a subgroup of it matches a step or more later. An unknown group ends
  // the walk with false.
  bool under(std::string group, const std::string& wanted) const {
    for (int hops = 0; hops < 64 && !group.empty(); ++hops) {
      if (group == wanted) return true;
      const auto it = std::find_if(books().groups.begin(), books().groups.end(), [&](const sb::Group& g) { return g.name == group; });
      if (it == books().groups.end()) return false;
      group = it->parent;
    }
    return false;
  }
  sb::Paise stockAt(const std::string& ymd) const {
    sb::Paise v = 0;
    for (const sb::ItemClosing& c : sb::stockClosings(books(), ymd)) v += c.value;
    return v;
  }
  // Income less expenses summed from the start of the books, not from the start of a year, and
  // without stock. The figure for a period is therefore the difference of two calls, the later day
  // less the day before the period.
  sb::Paise revenueAt(const std::string& ymd) const {
    const std::vector<sb::Paise> closing = sb::ledgerClosings(books(), ymd);
    sb::Paise sum = 0;
    // Closings come in the order of the ledgers, so the same index serves both lists.
    for (size_t i = 0; i < books().ledgers.size(); ++i)
      if (const sb::Group* p = primaryOf(books().ledgers[i].parent); p && p->isRevenue) sum += closing[i];
    return sum;
  }
  std::map<QString, sb::Paise> linesOf(const ReportViewScreenState& state) const {
    std::map<QString, sb::Paise> out;
    // Lines of the same name are added together, each rounded to paise first, so the sums are
    // exact integers that can be compared with ==.
    for (const Report& r : statement_views::visibleLines(state.lines())) out[r.name] += paise(r.amount);
    return out;
  }

  TextNotifier changes;
};

TEST_F(StatementsTieToBooks, StatementsGroupAndLedgerAgreeWithTheBooks) {
  ASSERT_EQ(sync(true), std::nullopt);
  // The third date is the day before the year starts: closings on that day are the year's opening
  // balances. Dates are written yyyymmdd, so comparing them as strings puts them in date order.
  const std::string from = "20240401", to = "20250331", before = "20240331";
  const std::vector<sb::Paise> closing = sb::ledgerClosings(books(), to), opening = sb::ledgerClosings(books(), before);

  // Each primary group's figure in the books: the closing, or the year's movement for a revenue group.
  std::map<QString, sb::Paise> bs, tb, pl;
  // The trial balance takes every primary group, while the balance sheet takes the non-revenue
  // groups and the profit and loss the revenue ones. Using += also creates an entry for a group
  // whose figure is zero. The maps are later compared whole, so such a group must be on the page
  // too, and a line the books do not have fails the case.
  for (size_t i = 0; i < books().ledgers.size(); ++i) {
    const sb::Group* p = primaryOf(books().ledgers[i].parent);
    if (!p) {
      // Tally's own "Profit & Loss A/c" ledger sits under no group and is never posted to.
      EXPECT_EQ(closing[i], 0) << books().ledgers[i].name;
      continue;
    }
    const QString g = text(p->name);
    if (p->isRevenue) {
      tb[g] += closing[i] - opening[i];
      pl[g] += closing[i] - opening[i];
    } else {
      tb[g] += closing[i];
      bs[g] += closing[i];
    }
  }
  const sb::Paise stockBegan = stockAt("20230331"), stockBefore = stockAt(before), stockTo = stockAt(to);
  ASSERT_GT(stockTo, 0);
  // Profit is the movement of the revenue ledgers plus the growth in stock. With revenue up by 900
  // and stock going from 100 to 250, it is 900 + 250 - 100 = 1050.
  const sb::Paise firstYear = revenueAt(before) - revenueAt("20230331") + stockBefore - stockBegan;
  const sb::Paise thisYear = revenueAt(to) - revenueAt(before) + stockTo - stockBefore;
  // Opening stock is a debit, hence the minus. The first year's profit on the next line contains
  // the same stock as a credit, so the two offset each other in the trial balance.
  tb[u"Opening Stock"_s] = -stockBefore;
  tb[u"Profit & Loss A/c"_s] = firstYear;
  // Closing stock has no ledger in these sums, so it is added to Current Assets here as a debit:
  // ledgers at -500 with stock of 200 give -700. The same stock is a credit inside this year's
  // profit on the next line, which keeps the two sides equal.
  bs[u"Current Assets"_s] -= stockTo;
  bs[u"Profit & Loss A/c"_s] = firstYear + thisYear;
  pl[u"Opening Stock"_s] = -stockBefore;
  pl[u"Closing Stock"_s] = stockTo;

  auto trial = std::make_unique<ReportViewScreenState>();
  trial->setServices(services());
  trial->setWidth(1280);
  trial->openWith(ReportType::trialBalance);
  // qWaitFor keeps the event loop turning while it waits, which lets the page's asynchronous load
  // go on. After 30 seconds it gives up, and the message then shows the page's own error text.
  ASSERT_TRUE(QTest::qWaitFor([&] { return trial->status() == ScreenState::Status::Loaded; }, 30000)) << trial->errorText().toStdString();
  EXPECT_EQ(linesOf(*trial), tb);
  EXPECT_EQ(trial->banner(), QString());
  const statement_views::TbTable table = statement_views::trialBalanceTable(statement_views::visibleLines(trial->lines()));
  // Compares the two column totals of the page's table with each other, so it would catch a line
  // put in the wrong column even when every amount matches the books.
  EXPECT_EQ(table.debitTotal, table.creditTotal);
  EXPECT_TRUE(statement_views::trialBalanceStatement(statement_views::visibleLines(trial->lines()), false).issues.isEmpty());

  auto sheet = std::make_unique<ReportViewScreenState>();
  sheet->setServices(services());
  sheet->setWidth(1280);
  sheet->openWith(ReportType::balanceSheet);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->status() == ScreenState::Status::Loaded; }, 30000));
  EXPECT_EQ(linesOf(*sheet), bs);
  const statement_views::BsPanels panels = statement_views::balanceSheetPanels(statement_views::visibleLines(sheet->lines()));
  EXPECT_EQ(panels.liabilitiesTotal, panels.assetsTotal);
  EXPECT_EQ(panels.banner, QString());
  EXPECT_EQ(sheet->banner(), QString());
  EXPECT_EQ(sheet->leftTotal(), sheet->rightTotal());
  EXPECT_EQ(sheet->periodText(), u"As at 31 Mar 2025"_s);

  auto account = std::make_unique<ReportViewScreenState>();
  account->setServices(services());
  account->setWidth(1280);
  account->openWith(ReportType::profitLoss);
  ASSERT_TRUE(QTest::qWaitFor([&] { return account->status() == ScreenState::Status::Loaded; }, 30000));
  EXPECT_EQ(linesOf(*account), pl);
  const statement_views::PlTwoSided sides = statement_views::profitLossTwoSided(statement_views::visibleLines(account->lines()));
  ASSERT_FALSE(sides.expenses.empty());
  // A result of exactly zero would be neither a profit nor a loss, and the choice of side below
  // would have no right answer.
  ASSERT_NE(thisYear, 0);
  // The result is the balancing row and stands last on the shorter side: a profit closes the
  // expenses, a loss closes the income.
  const statement_views::PlRow& result = thisYear > 0 ? sides.expenses.back() : sides.income.back();
  EXPECT_EQ(result.name, thisYear > 0 ? u"Nett Profit"_s : u"Nett Loss"_s);
  // The row shows a size without a sign, as its name already says whether it is a profit or a
  // loss.
  EXPECT_EQ(result.amount, AmountFormatter::formatIndian(std::fabs(double(thisYear) / 100.0)));

  // The debtors of the year: each ledger opens and closes as the books do.
  GroupDetailScreenState group;
  group.setServices(services());
  group.open({{u"companyGuid"_s, company()}, {u"companyName"_s, text(books().company.name)},
              {u"groupName"_s, u"Sundry Debtors"_s}, {u"fromDate"_s, text(from)}, {u"toDate"_s, text(to)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return group.status() == ScreenState::Status::Loaded; }, 30000)) << group.errorText().toStdString();
  std::map<QString, std::pair<sb::Paise, sb::Paise>> want, got;
  // Ledgers in subgroups of Sundry Debtors are expected as well, because the test is under() and
  // not a plain comparison of the parent.
  for (size_t i = 0; i < books().ledgers.size(); ++i)
    if (under(books().ledgers[i].parent, "Sundry Debtors")) want[text(books().ledgers[i].name)] = {opening[i], closing[i]};
  // Guards against a comparison that proves little, such as two empty maps being equal.
  ASSERT_GT(want.size(), 5u);
  for (const GroupLedger& l : group.ledgers()) got[l.name] = {paise(l.opening), paise(l.closing)};
  EXPECT_EQ(got, want);

  // The bank: its detail, and both exports' totals.
  const sb::Ledger* bank = nullptr;
  for (const sb::Ledger& l : books().ledgers)
    if (!bank && l.parent == "Bank Accounts") bank = &l;
  ASSERT_TRUE(bank);
  // The pointer's distance from the start of the list is the ledger's index, which also finds its
  // figures in opening and closing.
  const size_t bankAt = size_t(bank - books().ledgers.data());
  // Both sums keep the books' sign, so debit ends at zero or below: lines of -300 and -200 give
  // -500. The checks further down negate it, since the page and the exports show debits as
  // positive amounts.
  sb::Paise debit = 0, credit = 0;
  // Cancelled, deleted and optional vouchers do not move a balance and are left out. Both end
  // dates belong to the year.
  for (const sb::Voucher& v : books().vouchers)
    if (!v.isCancelled && !v.isDeleted && !v.isOptional && v.date >= from && v.date <= to)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == bank->name) (l.amount < 0 ? debit : credit) += l.amount;
  LedgerDetailScreenState ledger;
  ledger.setServices(services());
  ledger.open({{u"companyGuid"_s, company()}, {u"companyName"_s, text(books().company.name)}, {u"ledgerName"_s, text(bank->name)},
               {u"fromDate"_s, text(from)}, {u"toDate"_s, text(to)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ledger.status() == ScreenState::Status::Loaded; }, 30000)) << ledger.errorText().toStdString();
  EXPECT_EQ(paise(ledger.openingBalance()), opening[bankAt]);
  // Rebuilds the closing balance from the opening one and the listed vouchers, so a voucher
  // missing from the list shows up here even if the page's closing text is right.
  EXPECT_EQ(paise(ledger_figures::closing(ledger.vouchers(), ledger.openingBalance())), closing[bankAt]);
  EXPECT_EQ(paise(ledger.footer().debit), -debit);
  EXPECT_EQ(paise(ledger.footer().credit), credit);
  EXPECT_EQ(ledger.closingText(), ledger_figures::formatBalance(double(closing[bankAt]) / 100.0));

  const QString xml = ledger_exports::buildXml(ledger.exportInput());
  // Takes the text of the first element with that name. An element that is absent gives an empty
  // string, which then fails the comparison with the expected amount.
  const auto element = [&](const char* name) {
    const QRegularExpression re(u"<%1>([^<]*)</%1>"_s.arg(QLatin1String(name)));
    return re.match(xml).captured(1);
  };
  // The XML is compared as text, so the way the amount is written is tested along with its value.
  EXPECT_EQ(element("OPENINGBALANCE"), QString::fromStdString(sb::rupees(opening[bankAt])));
  EXPECT_EQ(element("CLOSINGBALANCE"), QString::fromStdString(sb::rupees(closing[bankAt])));
  EXPECT_EQ(element("TOTALDEBIT"), QString::fromStdString(sb::rupees(-debit)));
  EXPECT_EQ(element("TOTALCREDIT"), QString::fromStdString(sb::rupees(credit)));
  const xlsx_read::Book book = xlsx_read::read(ledger_exports::buildWorkbook(ledger.exportInput()));
  ASSERT_EQ(book.error, QString());
  const xlsx_read::Sheet& s = book.sheets[0];
  // The totals row moves with the number of vouchers: with 12 of them it is row 20. A change to
  // the rows above the list in the workbook has to be matched by the 8 here.
  const QString last = QString::number(8 + ledger.vouchers().size());
  EXPECT_EQ(s.textAt(u"A"_s + last), u"Total (%1 txns)"_s.arg(ledger.vouchers().size()));
  EXPECT_EQ(paise(s.at(u"E"_s + last)->number), -debit);
  EXPECT_EQ(paise(s.at(u"F"_s + last)->number), credit);
  EXPECT_EQ(paise(s.at(u"G"_s + last)->number), closing[bankAt]);
  // The closing balance also stands near the top of the sheet and must agree with the one in the
  // totals row.
  EXPECT_EQ(paise(s.at(u"B5"_s)->number), closing[bankAt]);
}

// The stock summary at 31 March 2025: the total is the books' closing stock, each top group its items'.
TEST_F(StatementsTieToBooks, StockSummaryMatchesBooks) {
  ASSERT_EQ(sync(true), std::nullopt);
  AnalysisStockSummaryState state;
  state.setServices(services());
  state.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Loaded; }, 30000)) << state.errorText().toStdString();
  ASSERT_FALSE(state.availableMonths().isEmpty());
  EXPECT_EQ(state.selectedMonth(), state.availableMonths().first()) << "the newest month comes first";
  ASSERT_TRUE(state.availableMonths().contains(u"20250331"_s));
  // Chosen explicitly, because the page opens on the newest month, which need not be March 2025.
  state.chooseMonth(u"20250331"_s);
  // Status alone is not enough here, since it may still be Loaded from the month shown before; the
  // selected month is checked with it, and the short pause and second wait below give a load that
  // is just starting time to run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Loaded && state.selectedMonth() == u"20250331"_s; }, 30000));
  QTest::qWait(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Loaded; }, 30000));

  const std::vector<sb::ItemClosing> closings = sb::stockClosings(books(), "20250331");
  // The top group of each item in the books.
  const auto topOf = [&](std::string g) {
    for (int hops = 0; hops < 64; ++hops) {
      const auto it = std::find_if(books().stockGroups.begin(), books().stockGroups.end(),
                                   [&](const sb::StockGroup& x) { return x.name == g; });
      if (it == books().stockGroups.end() || it->parent.empty()) return g;
      g = it->parent;
    }
    return g;
  };
  std::map<QString, sb::Paise> byTop;
  sb::Paise total = 0;
  for (size_t i = 0; i < closings.size(); ++i) {
    // Closings are in the order of the stock items, so closings[i] belongs to stockItems[i].
    total += closings[i].value;
    // Items worth nothing are skipped, so a top group holding only such items is not demanded of
    // the page.
    if (closings[i].value != 0) byTop[text(topOf(books().stockItems[i].parent))] += closings[i].value;
  }
  ASSERT_GT(total, 0);
  EXPECT_EQ(paise(state.tree().currentTotalValue()), total);
  EXPECT_EQ(state.footerTotal(), AmountFormatter::formatIndian(double(total) / 100.0));
  std::map<QString, sb::Paise> shown;
  for (const StockGroupRecord& g : state.tree().rootGroups()) shown[g.name] = paise(state.tree().subtreeValue(g.name));
  // Only the groups expected from the books are looked up. One that the page lacks reads as 0 and
  // fails against its value; a further group on the page is not compared here.
  for (const auto& [group, value] : byTop) EXPECT_EQ(shown[group], value) << group.toStdString();
}

// The trading and profit and loss account of FY 2024-25, today 15 April 2025: every figure is the books' own.
class ProfitLossTiesToBooks : public StatementsTieToBooks {};

TEST_F(ProfitLossTiesToBooks, EveryFigureAndTheStockDrill) {
  // Six in the morning UTC is 11:30 in India, so the date is 15 April in both zones.
  clock.setNow(QDateTime(QDate(2025, 4, 15), QTime(6, 0), Qt::UTC));
  ASSERT_EQ(sync(true), std::nullopt);
  // The app range is this financial year; the books end on 31 March 2025, before today.
  AppDateRange::set(QDate(2025, 4, 1), QDate(2025, 4, 15));
  const std::string before = "20240331", to = "20250331";
  const std::vector<sb::Paise> closing = sb::ledgerClosings(books(), to), opening = sb::ledgerClosings(books(), before);
  std::map<std::string, sb::Paise> moved;  // each root's movement in the year, credit up
  std::map<std::string, std::map<QString, sb::Paise>> byLedger;
  for (size_t i = 0; i < books().ledgers.size(); ++i)
    for (const char* root : {"Sales Accounts", "Purchase Accounts", "Direct Expenses", "Direct Incomes", "Indirect Expenses", "Indirect Incomes"})
      if (under(books().ledgers[i].parent, root)) {
        // Credit less debit: sales come out positive, purchases and expenses negative. A ledger is
        // counted under the first root that matches, and the break keeps it from being counted
        // twice.
        const sb::Paise m = closing[i] - opening[i];
        moved[root] += m;
        if (m != 0) byLedger[root][text(books().ledgers[i].name)] = m;
        break;
      }
  const sb::Paise stockBefore = stockAt(before), stockTo = stockAt(to);
  // Everything is added because costs are already negative. Sales of 1000, stock from 200 to 300,
  // purchases of -600 and direct expenses of -50 give 1000 + 300 - 200 - 600 - 50 = 450.
  const sb::Paise gross = moved["Sales Accounts"] + moved["Direct Incomes"] + stockTo - stockBefore + moved["Purchase Accounts"] +
                          moved["Direct Expenses"];
  const sb::Paise net = gross + moved["Indirect Incomes"] + moved["Indirect Expenses"];
  ASSERT_NE(moved["Sales Accounts"], 0);

  auto s = services();
  const sb::Company c = books().company;
  // Unlike the row services() builds, this one carries ending_at, the day the books end. The page
  // is expected to open on the year of that day, not on the app range of April 2025 set above.
  s->companyRow = Json{{"company_guid", c.guid}, {"company_name", c.name}, {"ending_at", c.endingAt}};
  std::vector<QString> opened;
  s->openScreens = [&](QString id) { opened.push_back(id); };
  ProfitLossScreenState state;
  state.setServices(s);
  state.open();
  // A load that stopped without an answer does not pass, since a reply is asked for as well as the
  // end of loading.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading() && state.hasReply(); }, 30000)) << state.lastNotice().toStdString();
  EXPECT_EQ(state.periodStart(), QDate(2024, 4, 1));
  EXPECT_EQ(state.periodEnd(), QDate(2025, 3, 31));
  EXPECT_EQ(state.periodChip(), u"FY 2024-25"_s);
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2025, 4, 1), QDate(2025, 4, 15)})) << "the app range keeps its value";
  const pnl::Figures& f = state.figures();
  EXPECT_EQ(paise(f.sales), moved["Sales Accounts"]);
  // The page gives purchases and expenses as positive amounts, so the books' negative movements
  // are turned round; sales and incomes are compared as they are.
  EXPECT_EQ(paise(f.purchase), -moved["Purchase Accounts"]);
  EXPECT_EQ(paise(f.directExpenses), -moved["Direct Expenses"]);
  EXPECT_EQ(paise(f.directIncomes), moved["Direct Incomes"]);
  EXPECT_EQ(paise(f.indirectExpenses), -moved["Indirect Expenses"]);
  EXPECT_EQ(paise(f.indirectIncomes), moved["Indirect Incomes"]);
  EXPECT_EQ(paise(f.openingStock), stockBefore);
  EXPECT_EQ(paise(f.closingStock), stockTo);
  EXPECT_EQ(paise(f.gross), gross);
  EXPECT_EQ(paise(f.net), net);
  // These books have no primary expense group beyond the usual ones; ExtraExpenseBooks below
  // covers the case where there is one.
  EXPECT_TRUE(f.extraExpenses.isEmpty());
  // Each group's ledgers add up to its total, one line per ledger booked on.
  const auto ledgersOf = [](const QList<std::pair<QString, double>>& list) {
    std::map<QString, sb::Paise> out;
    for (const auto& [name, balance] : list) out[name] += paise(balance);
    return out;
  };
  // The single ledgers keep the books' sign, credit above zero, even though the group totals above
  // are positive for expenses. Ledgers that did not move are absent from byLedger, so the page
  // must not list them either.
  EXPECT_EQ(ledgersOf(f.directExpenseLedgers), byLedger["Direct Expenses"]);
  EXPECT_EQ(ledgersOf(f.directIncomeLedgers), byLedger["Direct Incomes"]);
  EXPECT_EQ(ledgersOf(f.indirectExpenseLedgers), byLedger["Indirect Expenses"]);
  EXPECT_EQ(ledgersOf(f.indirectIncomeLedgers), byLedger["Indirect Incomes"]);
  ASSERT_FALSE(f.indirectExpenseLedgers.isEmpty());
  EXPECT_EQ(state.tieIssues(), QStringList()) << "the narrow tie line reads \"Both accounts balance.\"";
  EXPECT_EQ(statementTieSentence(state.tieSentence(), state.tieIssues()), u"Both accounts balance."_s);

  // The saved profit and loss of the same year: its Nett Profit is this net profit.
  auto account = std::make_unique<ReportViewScreenState>();
  account->setServices(services());
  account->setWidth(1280);
  account->openWith(ReportType::profitLoss);
  ASSERT_TRUE(QTest::qWaitFor([&] { return account->status() == ScreenState::Status::Loaded; }, 30000));
  // choosePeriod takes a position in the list, so the year is found first and its distance from
  // the beginning is passed on.
  const auto year = std::find(account->periods().begin(), account->periods().end(), AnalysisPeriod{u"20240401"_s, u"20250331"_s});
  ASSERT_NE(year, account->periods().end());
  account->choosePeriod(int(year - account->periods().begin()));
  QTest::qWait(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return account->status() == ScreenState::Status::Loaded; }, 30000));
  const statement_views::PlTwoSided sides = statement_views::profitLossTwoSided(statement_views::visibleLines(account->lines()));
  ASSERT_FALSE(sides.expenses.empty() || sides.income.empty());
  const statement_views::PlRow& result = net > 0 ? sides.expenses.back() : sides.income.back();
  EXPECT_EQ(result.name, net > 0 ? u"Nett Profit"_s : u"Nett Loss"_s);
  EXPECT_EQ(result.amount, AmountFormatter::formatIndian(std::fabs(double(net) / 100.0)));

  // Closing Stock opens the stock summary, whose total at Mar 2025 is the books' closing stock.
  const auto closingRow = std::find_if(state.trading().credit.begin(), state.trading().credit.end(),
                                       [](const pnl::BodyRow& r) { return r.label == u"Closing Stock"_s; });
  ASSERT_NE(closingRow, state.trading().credit.end());
  state.act(closingRow->rowAction);
  // Exactly one page must have been asked for. The services only record its id, so the stock
  // summary is opened by hand below.
  ASSERT_EQ(opened, std::vector<QString>{ScreenIds::analysisStockSummary});
  AnalysisStockSummaryState stock;
  stock.setServices(services());
  stock.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stock.status() == ScreenState::Status::Loaded; }, 30000));
  stock.chooseMonth(u"20250331"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stock.status() == ScreenState::Status::Loaded && stock.footerAsOf() == u"As of Mar 2025"_s; }, 30000));
  QTest::qWait(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stock.status() == ScreenState::Status::Loaded; }, 30000));
  EXPECT_EQ(stock.footerTitle(), u"Total Closing Stock"_s);
  EXPECT_EQ(paise(stock.tree().currentTotalValue()), stockTo);
  // Items listed beside the top groups are added to the groups' values, so stock that sits in no
  // group is counted too.
  sb::Paise groups = 0;
  for (const StockGroupRecord& g : stock.tree().rootGroups()) groups += paise(stock.tree().subtreeValue(g.name));
  for (const StockItemInfo& i : stock.tree().currentItems()) groups += paise(i.closingValue);
  EXPECT_EQ(groups, stockTo) << "each group's value is its items'";
  // The range is static and outlives this case, so it is not left on April 2025 for the cases that
  // follow.
  AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31));
}

// The Sales list of FY 2024-25: its count and total are the books' counting sales vouchers' party lines.
TEST_F(StatementsTieToBooks, VoucherListMatchesBooks) {
  ASSERT_EQ(sync(true), std::nullopt);
  AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 3, 31));
  std::map<std::string, std::vector<std::string>> byParty;  // party -> voucher GUIDs
  sb::Paise total = 0;
  size_t count = 0;
  for (const sb::Voucher& v : books().vouchers) {
    // The same rules the page must follow: only sales vouchers that count and fall within the
    // year, both end days included.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.kind != sb::VoucherKind::Sales || v.date < "20240401" || v.date > "20250331")
      continue;
    ++count;
    // The party's debit line, else the debit lines together.
    sb::Paise party = 0, debits = 0;
    bool partyFound = false;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.amount < 0) {
        debits -= l.amount;
        if (!v.partyLedgerName.empty() && l.ledgerName == v.partyLedgerName) party -= l.amount, partyFound = true;
      }
    total += partyFound ? party : debits;
    // Only vouchers with a party line are filed by party; the others count in the total but cannot
    // be the expected result of a name search.
    if (partyFound) byParty[v.partyLedgerName].push_back(v.guid);
  }
  ASSERT_GT(count, 20u);

  auto s = services();
  QByteArray saved;
  // The hook writes no file. It keeps the bytes for reading back and answers a path, which the
  // page then repeats in its notice.
  s->save = [&](QByteArray bytes) {
    saved = bytes;
    return std::optional<QString>(u"/tmp/sales.xlsx"_s);
  };
  VoucherListScreenState state;
  state.setServices(s);
  state.open({{u"voucherKind"_s, voucherListKindMap(u"Sales"_s)}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.status() == ScreenState::Status::Loaded; }, 30000)) << state.errorText().toStdString();
  EXPECT_EQ(state.loaded().size(), count);
  EXPECT_EQ(paise(state.total()), total);
  EXPECT_EQ(state.pill(), u"%1 Vouchers"_s.arg(count));
  for (size_t i = 1; i < state.loaded().size(); ++i) ASSERT_LE(state.loaded()[i - 1].date, state.loaded()[i].date) << "by date";

  // A customer's name lists exactly its vouchers.
  const auto busiest = std::max_element(byParty.begin(), byParty.end(), [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
  ASSERT_NE(busiest, byParty.end());
  state.setSearch(text(busiest->first));
  std::vector<std::string> listed;
  for (int i : state.shownIndices()) listed.push_back(state.loaded()[size_t(i)].guid.toStdString());
  // Sorted on both sides, because the page may rank its results in an order other than the books'.
  std::vector<std::string> want = busiest->second;
  std::sort(want.begin(), want.end());
  std::sort(listed.begin(), listed.end());
  // Another party whose name holds this one's words may rank too: every voucher of this party is listed first.
  std::vector<std::string> ofParty;
  for (int i : state.shownIndices())
    if (state.loaded()[size_t(i)].party == text(busiest->first)) ofParty.push_back(state.loaded()[size_t(i)].guid.toStdString());
  std::sort(ofParty.begin(), ofParty.end());
  EXPECT_EQ(ofParty, want);
  EXPECT_EQ(state.loaded()[size_t(state.shownIndices().front())].party, text(busiest->first));

  // The exported workbook's amount column sums to the shown total.
  state.setSearch({});
  testing_support::run(state.exportFlow(u"xlsx"_s));
  EXPECT_EQ(state.lastNotice(), u"Saved to /tmp/sales.xlsx"_s);
  const xlsx_read::Book book = xlsx_read::read(saved);
  ASSERT_EQ(book.error, QString());
  sb::Paise column = 0;
  size_t numbers = 0;
  // Only numeric cells are summed, which passes over the headings. Their number must equal the
  // number of vouchers, so a total written as a number into this column would be noticed, and
  // would also double the sum.
  for (auto it = book.sheets[0].cells.cbegin(); it != book.sheets[0].cells.cend(); ++it)
    if (it.key().startsWith(u'D') && it->kind == xlsx_read::Cell::Kind::number) {
      column += paise(it->number);
      ++numbers;
    }
  EXPECT_EQ(numbers, count);
  EXPECT_EQ(column, paise(state.total()));
}

// Another primary group of expense nature: the stand-in lists it apart, and the account still balances.
class ExtraExpenseBooks : public sales_bill_cloud::SalesBillCloud {
 protected:
  ExtraExpenseBooks() { cloud_standin::registerAnalysisRoutes(standin, cloud); }
};

TEST_F(ExtraExpenseBooks, ProfitLossTiesToBooksWithAnotherExpenseGroup) {
  // A local set of books that is altered before it is uploaded, so the kept books of the other
  // fixture are not touched.
  sb::Books books = sb::generate(5, sb::Size::Small);
  const auto indirect = std::find_if(books.groups.begin(), books.groups.end(), [](const sb::Group& g) { return g.name == "Indirect Expenses"; });
  ASSERT_NE(indirect, books.groups.end());
  // Copied from Indirect Expenses so that the new group has the same expense nature. Clearing the
  // parent makes it a primary group, and clearing the reserved name and giving it its own GUID
  // keep it from passing for the original.
  sb::Group extra = *indirect;
  extra.name = "Works Overheads";
  extra.reservedName.clear();
  extra.parent.clear();
  extra.guid = books.company.guid + "-e0e0e0e0";
  books.groups.push_back(extra);
  const QDate first = QDate::fromString(sales_bill_cloud::qs(books.company.startingFrom), u"yyyyMMdd"_s);
  // The first year runs to the day before its anniversary: a start on 20230401 gives an end on
  // 20240331.
  const std::string from = first.toString(u"yyyyMMdd"_s).toStdString(), to = first.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  // The first indirect expense ledger booked on in the first year.
  auto oldLedger = books.ledgers.end();
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to || oldLedger != books.ledgers.end()) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const auto it = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& x) { return x.name == l.ledgerName; });
      if (it != books.ledgers.end() && it->parent == "Indirect Expenses" && l.amount < 0) oldLedger = it;
    }
  }
  ASSERT_NE(oldLedger, books.ledgers.end());
  // The ledger and its name are copied before push_back below, which may move the list in memory
  // and leave oldLedger pointing nowhere.
  sb::Ledger power = *oldLedger;
  power.name = "Factory Power";
  power.parent = extra.name;
  power.guid = books.company.guid + "-e0e0e0e1";
  // Without an opening balance, the new ledger's figure for the year is the one line moved to it
  // and nothing else.
  power.openingBalance = 0;
  const std::string moved = oldLedger->name;
  books.ledgers.push_back(power);
  // Doubles as a flag: zero means no line has moved yet. Only a debit line is taken, so after the
  // first one it is below zero and no second line follows.
  sb::Paise booked = 0;
  for (sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    for (sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == moved && booked == 0 && l.amount < 0) {
        // Only the ledger's name changes, not the amount, so the voucher still balances.
        l.ledgerName = power.name;
        booked = l.amount;
      }
  }
  ASSERT_LT(booked, 0) << "an expense line moved to the new group";
  // Masters go up before vouchers, whose lines refer to the ledgers by name, the new one included.
  uploadMasters(books);
  uploadVouchers(books);
  const Json reply = testing_support::run(client->rpc(
      u"getProfitLossDetailed"_s, Json{{"companyGuid", books.company.guid}, {"fromDate", from}, {"toDate", to}}));
  ASSERT_EQ(reply["extra_expenses"].size(), 1u) << reply.dump();
  EXPECT_EQ(reply["extra_expenses"][0]["name"], "Works Overheads");
  EXPECT_EQ(paise(reply["extra_expenses"][0]["total"].get<double>()), -booked);
  const pnl::Figures f = pnl::figuresOf(reply);
  // booked is negative, so adding it lowers the net profit. With gross 500, indirect incomes 20,
  // indirect expenses 100 and booked -30, the net is 500 + 20 - 100 - 30 = 390. Leaving the extra
  // group out would give 420.
  EXPECT_EQ(paise(f.net), paise(f.gross) + paise(f.indirectIncomes) - paise(f.indirectExpenses) + booked);
  EXPECT_TRUE(pnl::narrowForm(f).issues.isEmpty()) << pnl::narrowForm(f).issues.join(u"; "_s).toStdString();
  // Refusals: dates that are not days in order.
  EXPECT_THROW(testing_support::run(client->rpc(u"getProfitLossDetailed"_s,
                                                Json{{"companyGuid", books.company.guid}, {"fromDate", to}, {"toDate", from}})),
               ApiException);
}

}  // namespace analysis_books_test
