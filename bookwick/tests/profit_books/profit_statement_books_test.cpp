// The profit statement against the books: the medium books with a depreciation, a loan-interest, a
// bank-charges and an income-tax ledger (each under Indirect Expenses, where the name rule puts it on its own
// line) and a journal on each in the second year, synced into the cloud stand-in. Every figure of the
// statement is the books' own to the paisa; each sheet's ledgers add up to its line; a ledger's parties and a
// party's vouchers are exactly the books' entries; the level question's levels are the statement's; the
// running expenses of both years are the books'.
#include "final/question_bank/profit/monthly_profit_detail_screen.h"
#include "final/question_bank/profit/monthly_profit_screen.h"
#include "final/question_bank/profit/profit_expenses_screen.h"
#include "final/question_bank/profit/profit_growth_detail.h"
#include "final/question_bank/profit/profit_growth_screen.h"
#include "final/question_bank/profit/profit_growth_together_screen.h"
#include "final/question_bank/profit/profit_comparison_screen.h"
#include "final/question_bank/profit/profit_margin_screen.h"
#include "final/question_bank/profit/profit_ledger_parties_screen.h"
#include "final/question_bank/profit/profit_line_sheet.h"
#include "final/question_bank/profit/profit_question_screen.h"
#include "final/question_bank/question_api/profit_drill_api.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/question_api/profit_expenses_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/profit_routes.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace profit_statement_books_test {

using namespace home_books_cloud;

// Runs the event loop in slices of up to 20 ms, so queued replies get handled on this same thread.
// The condition is read once more after the loop, so one met during the last slice still counts
// even though the time is up.
bool pumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// One extra ledger and the single journal booked on it. `line` is the key under the answer's
// `lists` where the ledger must turn up, and `amount` is in paise and positive, although the
// journal posts it as a debit.
struct Added {
  const char* name;
  const char* line;
  const char* date;
  sb::Paise amount;
};
// All four dates fall between 20240401 and 20250331, so the earlier year has none of these entries
// and the two years show different numbers of statement rows. Amounts are paise: 1834550 is
// 18,345.50 rupees.
const Added kAdded[] = {{"Depreciation - Shop Fittings", "depreciation", "20250331", 1834550},
                        {"Interest - Vehicle Loan", "interest", "20250115", 927025},
                        {"Bank Charges - Current Account", "finance_charges_and_other", "20241030", 45075},
                        {"Income Tax - Advance Tax", "income_tax", "20250320", 2500000}};

// The home figures' medium books with the four ledgers and their journals.
const sb::Books& profitBooks() {
  // Built on the first call and shared by all later ones, so the synced books and the figures
  // worked out from them come from one and the same object.
  static const sb::Books b = [] {
    sb::Books out = books();
    const sb::Ledger* cash = nullptr;
    const sb::Ledger* expense = nullptr;
    // These pointers look into `out.ledgers`, so they hold only until the first `push_back`
    // further down.
    for (const sb::Ledger& l : out.ledgers) {
      if (!cash && l.parent == "Cash-in-Hand") cash = &l;
      if (!expense && l.parent == "Indirect Expenses") expense = &l;
    }
    EXPECT_TRUE(cash && expense);
    // The name and the template ledger are copied out before the loop adds ledgers, because
    // growing the vector can move its elements and leave both pointers dangling.
    const std::string cashName = cash->name;
    const sb::Ledger base = *expense;
    const sb::Voucher* journal = nullptr;
    for (const sb::Voucher& v : out.vouchers)
      if (!journal && v.kind == sb::VoucherKind::Journal) journal = &v;
    EXPECT_TRUE(journal);
    // A copy for the same reason: inserting vouchers shifts the elements `journal` points at.
    // Books with no journal fall back to their first voucher as the pattern.
    const sb::Voucher tmpl = journal ? *journal : out.vouchers.front();
    // New ids carry on from the highest one in use. Each entry of `kAdded` takes two, one for the
    // ledger and one for its voucher, so four entries end at `lastAlterId` + 8.
    std::int64_t id = out.lastAlterId;
    int n = 0;
    for (const Added& a : kAdded) {
      sb::Ledger l = base;
      l.name = a.name;
      l.guid = out.company.guid + "-pl" + std::to_string(++n);
      l.masterId = l.alterId = ++id;
      // The copied ledger's opening balance must not come along, or the new ledger would hold more
      // than its one journal.
      l.openingBalance = 0;
      out.ledgers.push_back(l);
      sb::Voucher v = tmpl;
      v.guid = out.company.guid + "-pj" + std::to_string(n);
      // Identity fields copied from the template are cleared or replaced, so the new voucher
      // cannot be taken for the journal it was copied from.
      v.remoteId.clear();
      v.masterId = v.alterId = v.voucherKey = v.voucherRetainKey = ++id;
      v.voucherNumber = "PJ-" + std::to_string(n);
      v.date = v.effectiveDate = a.date;
      // With no party, these journals are filed under the empty party name in `LedgerBooks`.
      v.partyLedgerName.clear();
      v.narration = std::string("Booked for ") + a.name;
      v.stockLines.clear();
      // A debit is negative and a credit positive, so the two lines cancel: depreciation is
      // -1834550 on its ledger and +1834550 on cash.
      v.ledgerLines = {sb::LedgerLine{a.name, -a.amount, true, false, {}, {}, {}},
                       sb::LedgerLine{cashName, a.amount, false, false, {}, {}, {}}};
      // Finds the first voucher of a later day, so the journal goes in after those of its own day
      // and a list in date order stays in order. The yyyyMMdd text compares like the dates
      // themselves. With no later voucher the journal goes to the end.
      const auto at = std::find_if(out.vouchers.begin(), out.vouchers.end(), [&](const sb::Voucher& o) { return o.date > v.date; });
      out.vouchers.insert(at, v);
    }
    // Raised to the last id given out, so the books' own high mark covers the added ledgers and
    // vouchers.
    out.lastAlterId = id;
    return out;
  }();
  return b;
}

// Reads money sent either as text or as a bare JSON number: text goes straight to `moneyPaise`,
// anything else is first turned into its text. Comparing whole paise keeps floating-point rounding
// out of the checks.
sb::Paise paise(const Json& v) { return moneyPaise(v.is_string() ? v : Json(json::toStd(json::valueText(v)))); }

// A ledger's movement in a window, in Tally's sign (a credit up), and by the voucher's party.
struct LedgerBooks {
  sb::Paise total = 0;
  std::map<std::string, sb::Paise> byParty;
  std::map<std::string, std::map<std::string, sb::Paise>> vouchersByParty;  // party -> voucher guid -> amount
};
// Works the expected figures straight from the vouchers, without the program's own sums. Both ends
// of the window are included, and cancelled, deleted and optional vouchers are left out, as in
// `rootNet`.
LedgerBooks ledgerBooks(const std::string& ledger, const std::string& from, const std::string& to) {
  LedgerBooks out;
  for (const sb::Voucher& v : profitBooks().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise sum = 0;
    // Kept apart from the sum because a voucher can touch the ledger and still net to zero, say
    // +500 and -500. Such a voucher must still be listed under its party.
    bool on = false;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == ledger) sum += l.amount, on = true;
    if (!on) continue;
    out.total += sum;
    // An empty party name is a key like the others, so entries without a party form one group of
    // their own.
    out.byParty[v.partyLedgerName] += sum;
    out.vouchersByParty[v.partyLedgerName][v.guid] += sum;
  }
  return out;
}

// Maps each ledger name to its root group. Worked out once, since `rootNet` looks it up for each
// voucher line in its window.
const std::map<std::string, std::string>& rootOfLedger() {
  static const std::map<std::string, std::string> roots = rootsOf(profitBooks());
  return roots;
}

// Net movement of all ledgers under one root group, with credits up. Income groups normally come
// out positive and expense groups negative, which is why callers put a minus before purchases and
// expenses. A ledger with no known root adds nothing.
sb::Paise rootNet(const char* root, const std::string& from, const std::string& to) {
  sb::Paise sum = 0;
  for (const sb::Voucher& v : profitBooks().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (const auto it = rootOfLedger().find(l.ledgerName); it != rootOfLedger().end() && it->second == root) sum += l.amount;
  }
  return sum;
}

// Total stock value at the close of the given day. A period's opening stock is therefore asked for
// with the day before the period starts.
sb::Paise stockOn(const std::string& on) {
  sb::Paise sum = 0;
  for (const sb::ItemClosing& c : sb::stockClosings(profitBooks(), on)) sum += c.value;
  return sum;
}

// Gives the tests the cloud with the profit routes wired in, and a way to open a page's state
// without its screen. Pages that a state asks to open are recorded in `opened`, and a test then
// opens them itself with the recorded properties.
class ProfitStatementBooks : public HomeBooksCloud {
 protected:
  ProfitStatementBooks() { cloud_standin::wireRoutes(standin, routes, {"profit_questions", "drilldown"}); }

  // A page's state opened as its router opens it, read to the end.
  template <typename State>
  void openAndLoad(State& state, QVariantMap props) {
    // `props` is taken by value, so adding the company and the route leaves the caller's map as it
    // was. The tests rely on this when they open the same recorded properties several times.
    props.insert(QStringLiteral("companyGuid"), company);
    props.insert(QStringLiteral("companyName"), QStringLiteral("Profit Books"));
    props.insert(QStringLiteral("call"), QVariant::fromValue(route));
    state.setServices(std::make_shared<RecordedProfitServices>(opened));
    state.open(props);
    // The result is not used here: a page still loading after 30 seconds shows up in the caller's
    // own check of its status or view.
    pumpUntil([&] { return state.status() != ScreenState::Status::Loading; }, 30000);
  }

  CallRoutePtr route = clientRoute(*client);
  // Screen id and properties of each page asked for, in order. Tests read it by position, so one
  // more or one fewer opening shifts the later indexes.
  std::vector<std::pair<QString, QVariantMap>> opened;
};

// Follows one path through the pages: statement, ledger sheet, parties, vouchers, single voucher.
// Then come the earlier year, the profit levels and the running expenses, and last the faulty
// replies. Later steps use the figures and recorded openings of earlier ones, so the order
// matters.
TEST_F(ProfitStatementBooks, ProfitStatementTiesToBooks) {
  syncBooks(profitBooks());
  const std::string fy1 = profitBooks().company.startingFrom, fy1End = "20240331", fy2 = "20240401", fy2End = "20250331";
  // The other dates are written out as fixed text, so they fit these books only if the first year
  // really starts on this day.
  ASSERT_EQ(fy1, "20230401");

  // The statement, opened as the Question Bank opens it for FY 2024-25.
  ProfitQuestionScreenState statement;
  openAndLoad(statement, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)},
                          {QStringLiteral("destination"), QStringLiteral("built_profit_question")}});
  // Must stop the test on failure, because the answer is dereferenced on the next line.
  ASSERT_EQ(statement.view(), ProfitQuestionScreenState::View::Statement) << statement.errorText().toStdString();
  // A copy, not a reference: `statement` is later switched to the earlier year, while `f` must go
  // on reading this year's figures.
  const Json a = *statement.answer();
  const Json& f = a["figures"];
  EXPECT_EQ(statement.statementRows().size(), 12u);  // income tax is booked in this year
  // Income is a credit and already positive. The purchase and expense totals are negated, so all
  // of these compare with the statement's positive amounts.
  const sb::Paise sales = rootNet("Sales Accounts", fy2, fy2End), directIncome = rootNet("Direct Incomes", fy2, fy2End);
  const sb::Paise purchases = -rootNet("Purchase Accounts", fy2, fy2End), directExp = -rootNet("Direct Expenses", fy2, fy2End);
  const sb::Paise otherIncome = rootNet("Indirect Incomes", fy2, fy2End), indirect = -rootNet("Indirect Expenses", fy2, fy2End);
  // Opening stock is the stock at the close of 31 March 2024, the last day of the earlier year.
  const sb::Paise opening = stockOn(fy1End), closing = stockOn(fy2End);
  EXPECT_EQ(paise(f["sales"]), sales);
  EXPECT_EQ(paise(f["direct_income"]), directIncome);
  EXPECT_EQ(paise(f["purchases"]), purchases);
  EXPECT_EQ(paise(f["direct_expenses"]), directExp);
  EXPECT_EQ(paise(f["opening_stock"]), opening);
  EXPECT_EQ(paise(f["closing_stock"]), closing);
  // Goods used up are what was there, plus what came in with its direct costs, less what is left.
  // With 100 opening, 500 bought, 20 direct and 150 closing, the cost is 470.
  EXPECT_EQ(paise(f["cost_of_sales"]), opening + purchases + directExp - closing);
  EXPECT_EQ(paise(f["gross_profit"]), sales + directIncome - (opening + purchases + directExp - closing));
  EXPECT_EQ(paise(f["other_income"]), otherIncome);
  // The four ledgers each on their own line, with the journal's amount; the rest of Indirect Expenses runs.
  for (const Added& add : kAdded) {
    SCOPED_TRACE(add.name);
    bool found = false;
    for (const Json& l : a["lists"][add.line])
      if (l["ledger_name"] == add.name) {
        found = true;
        EXPECT_EQ(paise(l["amount"]), add.amount);
      }
    EXPECT_TRUE(found);
  }
  // `finance_cost` already holds interest and bank charges, as the next check shows, so those two
  // are not added again. The four journals alone bring 1834550 + 972100 + 2500000 = 5306650 paise.
  const sb::Paise separate = paise(f["depreciation"]) + paise(f["finance_cost"]) + paise(f["income_tax"]);
  EXPECT_EQ(paise(f["finance_cost"]), paise(f["interest"]) + paise(f["finance_charges_and_other"]));
  EXPECT_EQ(paise(f["running_expenses"]) + separate, indirect);
  // Worked from the group totals alone, without going through gross profit, so it checks the whole
  // chain of subtotals. Stock counts by its rise over the year: closing less opening.
  const sb::Paise net = sales + directIncome + purchases * -1 - directExp + otherIncome - indirect + closing - opening;
  EXPECT_EQ(paise(f["net_profit"]), net);
  EXPECT_EQ(paise(f["net_profit"]), paise(f["profit_before_tax"]) - paise(f["income_tax"]));
  EXPECT_EQ(a["tax_booked_in_period"], true);

  // Each sheet's ledgers add up to its line, and each of them is the books' own movement.
  for (const char* line : {"sales", "direct_income", "purchases", "direct_expenses", "running_expenses", "depreciation",
                           "other_income", "income_tax"}) {
    SCOPED_TRACE(line);
    const profit_sheet::Sheet sheet = profit_sheet::build(a, QString::fromLatin1(line));
    // The sheet may have no ledger list, and both the loop and the dereference below need one.
    ASSERT_TRUE(sheet.ledgers);
    sb::Paise sum = 0;
    for (const Json& l : *sheet.ledgers) {
      sum += paise(l["amount"]);
      const sb::Paise own = ledgerBooks(l["ledger_name"], fy2, fy2End).total;
      // The sheet shows income and expenses alike as positive amounts, while the books hold
      // expenses as negative debits, so only the expense lines are negated.
      const bool income = std::string(line) == "sales" || std::string(line) == "direct_income" || std::string(line) == "other_income";
      EXPECT_EQ(paise(l["amount"]), income ? own : -own) << l["ledger_name"];
    }
    // `line` is a plain character pointer, so it is compared through `std::string` to compare text
    // and not addresses. Running expenses take their total from `amountOf`, the other lines
    // straight from the figures.
    EXPECT_EQ(sum, paise(line == std::string("running_expenses") ? Json(json::toStd(profit_sheet::amountOf(a, QStringLiteral("running_expenses"))))
                                                                  : f[line]));
  }

  // The busiest sales ledger's parties, from its sheet row, reconcile and add up to it.
  const profit_sheet::Sheet salesSheet = profit_sheet::build(a, QStringLiteral("sales"));
  // Picks the row with the largest amount, ignoring its sign; on a tie the earlier row stays. The
  // row's index is kept because `openLedger` is called with a position in the sheet.
  int busiest = 0;
  for (size_t i = 0; i < salesSheet.ledgers->size(); ++i)
    if (std::llabs(paise((*salesSheet.ledgers)[i]["amount"])) > std::llabs(paise((*salesSheet.ledgers)[size_t(busiest)]["amount"]))) busiest = int(i);
  const Json ledger = (*salesSheet.ledgers)[size_t(busiest)];
  statement.openLedger(QStringLiteral("sales"), busiest);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitLedgerParties);
  ProfitLedgerPartiesScreenState parties;
  // Opens the page from the properties the statement itself handed over, so the link between the
  // two pages is tested as well.
  openAndLoad(parties, opened[0].second);
  ASSERT_EQ(parties.status(), ScreenState::Status::Loaded) << parties.errorText().toStdString();
  const LedgerBooks own = ledgerBooks(ledger["ledger_name"], fy2, fy2End);
  sb::Paise partySum = 0;
  for (const Json& p : parties.reply()->at("parties")) {
    partySum += paise(p["now"]);
    // A party marked unresolved stands for vouchers with no party name, which the books keep under
    // the empty key. `at` throws for a name the books don't have on this ledger, so an invented
    // party fails the test.
    const std::string name = p["identity_status"] == "unresolved" ? std::string() : p["party"].get<std::string>();
    EXPECT_EQ(paise(p["now"]), own.byParty.at(name)) << name;
  }
  EXPECT_EQ(partySum, paise(ledger["amount"]));
  // The loop proves that each party shown is in the books; the equal count guards against one
  // being left out.
  EXPECT_EQ(parties.reply()->at("parties").size(), own.byParty.size());

  // The party with the most vouchers: its vouchers are exactly the books' on that ledger.
  std::string partyKey, partyName;
  // Only a strictly larger count replaces the choice, so the first of several equal parties is
  // taken.
  size_t most = 0;
  for (const Json& p : parties.reply()->at("parties")) {
    const std::string name = p["identity_status"] == "unresolved" ? std::string() : p["party"].get<std::string>();
    if (own.vouchersByParty.at(name).size() > most) most = own.vouchersByParty.at(name).size(), partyKey = p["party_key"], partyName = name;
  }
  parties.openParty(qs(partyKey));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].first, ScreenIds::profitPartyVouchers);
  const ProfitDrillApi drill(route);
  ProfitDrillApi::Scope scope{company, qs(fy2), qs(fy2End), ledger["ledger_guid"].get<std::string>().c_str()};
  scope.partyKey = qs(partyKey);
  // The fingerprint from the parties reply goes with the request and ties the vouchers to the same
  // data the parties were read from.
  scope.sourceFingerprint = qs(parties.reply()->at("source_fingerprint").get<std::string>());
  const Json vouchers = run(drill.load(scope));
  // Gathers amounts by voucher across periods and months, so a voucher shown twice would double
  // its amount and fail the comparison below.
  std::map<std::string, sb::Paise> shown;
  for (const Json& period : vouchers["periods"])
    for (const Json& m : period["months"])
      for (const Json& v : m["vouchers"]) shown[v["voucher_guid"]] += paise(v["amount"]);
  // Comparing whole maps catches a missing voucher, an extra one and a wrong amount alike.
  EXPECT_EQ(shown, own.vouchersByParty.at(partyName));

  // One of them opens with the books' lines.
  const std::string guid = shown.begin()->first;
  // Adding a voucher to the same scope narrows the request to that one, and the reply must name it
  // back.
  scope.voucherGuid = qs(guid);
  EXPECT_EQ(run(drill.load(scope))["voucher_guid"], guid);
  const std::optional<VoucherDetail> detail = run(drill.loadVoucher(UniversalVoucherRequest{company, QString(), qs(guid)}));
  ASSERT_TRUE(detail);
  const sb::Voucher* bookVoucher = nullptr;
  for (const sb::Voucher& v : profitBooks().vouchers)
    if (v.guid == guid) bookVoucher = &v;
  ASSERT_TRUE(bookVoucher);
  // Multisets leave the order of the lines free but still count repeats: a ledger on two lines of
  // the voucher must appear twice in the detail.
  std::multiset<std::string> bookLines, detailLines;
  for (const sb::LedgerLine& l : bookVoucher->ledgerLines) bookLines.insert(l.ledgerName);
  for (const VoucherLedgerLine& l : detail->ledgerLines) detailLines.insert(l.ledgerName.toStdString());
  EXPECT_EQ(detailLines, bookLines);

  // FY 2023-24: no income tax booked, ten lines.
  statement.choosePeriod({{QStringLiteral("fromYmd"), qs(fy1)}, {QStringLiteral("toYmd"), qs(fy1End)}});
  pumpUntil([&] { return statement.status() != ScreenState::Status::Loading; }, 30000);
  ASSERT_EQ(statement.view(), ProfitQuestionScreenState::View::Statement);
  EXPECT_EQ(statement.statementRows().size(), 10u);
  // Kept for the comparison of the previous year's running expenses further down.
  const Json first = *statement.answer();

  // The level question's six levels are the statement's.
  ProfitQuestionScreenState levels;
  openAndLoad(levels, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)},
                       {QStringLiteral("destination"), QStringLiteral("built_profit_level")},
                       {QStringLiteral("defaults"), QVariant::fromValue(std::make_shared<const Json>(Json{{"metric", "all"}}))}});
  ASSERT_EQ(levels.view(), ProfitQuestionScreenState::View::Levels) << levels.errorText().toStdString();
  // Six level names lead to five figures: profit after tax and net profit are both checked against
  // `net_profit`. An unknown level name makes `at` throw.
  const std::map<std::string, const char*> figureOf{{"gross_profit", "gross_profit"}, {"ebitda", "ebitda"},
                                                    {"operating_profit", "operating_profit"}, {"profit_before_tax", "profit_before_tax"},
                                                    {"profit_after_tax", "net_profit"}, {"net_profit", "net_profit"}};
  ASSERT_EQ(levels.answer()->at("profit_levels").size(), 6u);
  for (const Json& l : levels.answer()->at("profit_levels")) EXPECT_EQ(paise(l["amount"]), paise(f[figureOf.at(l["head"])])) << l["head"];

  // Running expenses of both years are the books'.
  ProfitExpensesScreenState expenses;
  openAndLoad(expenses, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)},
                         {QStringLiteral("previousFromYmd"), qs(fy1)}, {QStringLiteral("previousToYmd"), qs(fy1End)}});
  ASSERT_EQ(expenses.view(), ProfitExpensesScreenState::View::Available) << expenses.errorText().toStdString();
  // Asks the API directly, beside the page, to get at the raw amounts. Note the order of the
  // dates: this year's start, the earlier year's start and end, then this year's end.
  const Json reply = run(ProfitExpensesApi(route).load(company, qs(fy2), qs(fy1), qs(fy1End), qs(fy2End)));
  EXPECT_EQ(paise(reply["hero"]["current"]), paise(f["running_expenses"]));
  EXPECT_EQ(paise(reply["hero"]["previous"]), paise(first["figures"]["running_expenses"]));
  for (const Json& r : reply["largest"]) {
    // Expense ledgers are debits and negative in the books, so the sign is turned before
    // comparing. A ledger with no entries in a year gives zero.
    EXPECT_EQ(paise(r["current"]), -ledgerBooks(r["label"], fy2, fy2End).total) << r["label"];
    EXPECT_EQ(paise(r["previous"]), -ledgerBooks(r["label"], fy1, fy1End).total) << r["label"];
  }
  EXPECT_EQ(reply["count"], reply["largest"].size());
  // A running expense row opens its drill, which reconciles with both years.
  ASSERT_FALSE(expenses.rankingRows().empty());
  expenses.openLedger(expenses.rankingRows().front().guid);
  // The third opening recorded so far, after the sales ledger and its party.
  ASSERT_EQ(opened.size(), 3u);
  ProfitLedgerPartiesScreenState expenseDrill;
  openAndLoad(expenseDrill, opened[2].second);
  EXPECT_EQ(expenseDrill.status(), ScreenState::Status::Loaded) << expenseDrill.errorText().toStdString();
  EXPECT_FALSE(expenseDrill.changed());

  // The stand-in's misbehaviours, each refused (or, for a number, read) by the program.
  cloud_standin::ProfitDrillSwitches& sw = *routes.profitDrills;
  // Opens a new page each time with the first recorded properties, so nothing read earlier can
  // hide a bad reply.
  const auto drillStatus = [&] {
    ProfitLedgerPartiesScreenState again;
    openAndLoad(again, opened[0].second);
    return again.status();
  };
  // An amount sent as a number instead of text is the one change here that the parties page must
  // accept.
  sw.nowAsNumber = true;
  EXPECT_EQ(drillStatus(), ScreenState::Status::Loaded);
  sw.nowAsNumber = false;
  sw.wrongEcho = true;
  EXPECT_EQ(drillStatus(), ScreenState::Status::Failed);
  sw.wrongEcho = false;
  sw.strayVoucher = true;
  EXPECT_EQ(drillStatus(), ScreenState::Status::Failed);
  sw.strayVoucher = false;
  sw.changedFingerprint = true;
  ProfitPartyVouchersScreenState stale;
  // These properties were recorded before the switch was set, so the page asks with the earlier
  // fingerprint and must fail instead of showing vouchers from changed data.
  openAndLoad(stale, opened[1].second);
  EXPECT_EQ(stale.status(), ScreenState::Status::Failed);
  sw.changedFingerprint = false;
  sw.shareOver100 = true;
  ProfitExpensesScreenState over;
  openAndLoad(over, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
  ASSERT_EQ(over.view(), ProfitExpensesScreenState::View::Available);
  over.chooseLargest(true);
  ASSERT_FALSE(over.rankingRows().empty());
  // A share above 100 is shown as it stands, not cut down to 100.
  EXPECT_EQ(over.rankingRows().front().left, QStringLiteral("140.00% of running expenses"));
  sw.shareOver100 = false;
}


// Net profit of a window from the books: revenue movements and the stock at both ends.
sb::Paise netOf(const std::string& from, const std::string& to) {
  const sb::Paise revenue = rootNet("Sales Accounts", from, to) + rootNet("Direct Incomes", from, to) + rootNet("Purchase Accounts", from, to) +
                            rootNet("Direct Expenses", from, to) + rootNet("Indirect Incomes", from, to) + rootNet("Indirect Expenses", from, to);
  const QDate first = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  return revenue + stockOn(to) - stockOn(first.addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString());
}

// Checks the pages that set periods side by side: months within a year, then one year against the
// one before. The first test covers the figures of a single statement; this one covers how periods
// add up and differ.
TEST_F(ProfitStatementBooks, ProfitOverTimeTiesToBooks) {
  syncBooks(profitBooks());
  const std::string fy1 = "20230401", fy1End = "20240331", fy2 = "20240401", fy2End = "20250331";
  const sb::Paise net2 = netOf(fy2, fy2End), net1 = netOf(fy1, fy1End);

  // The monthly page of FY 2024-25: twelve months, each the books' own month, adding up to the year.
  MonthlyProfitScreenState monthly;
  openAndLoad(monthly, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
  ASSERT_EQ(monthly.status(), ScreenState::Status::Loaded) << monthly.errorText().toStdString();
  // A reference into the monthly page's reply, as `march` is below, so `monthly` has to stay as
  // loaded while they are in use.
  const Json& months = monthly.reply()->at("months");
  ASSERT_EQ(months.size(), 12u);
  sb::Paise total = 0;
  for (const Json& m : months) {
    SCOPED_TRACE(m["label"].get<std::string>());
    // Each month carries its own opening and closing stock. One month's closing is the next one's
    // opening, so these cancel in the sum and leave only the year's two ends.
    EXPECT_EQ(paise(m["profit"]), netOf(m["from_date"], m["to_date"]));
    total += paise(m["profit"]);
  }
  EXPECT_EQ(total, net2);
  EXPECT_EQ(paise(monthly.reply()->at("profit")), net2);

  // A month's ladder is that month's statement; a head page's ledgers add up to its line.
  const Json& march = months[11];
  MonthlyProfitDetailState ladder;
  // The month's figures are handed over inside the properties, as a shared JSON value.
  openAndLoad(ladder, {{QStringLiteral("month"), QVariant::fromValue(std::make_shared<const Json>(march))}});
  ASSERT_EQ(ladder.status(), ScreenState::Status::Loaded);
  const Json& marchFigures = march["answer"]["figures"];
  EXPECT_EQ(paise(marchFigures["net_profit"]), netOf(march["from_date"], march["to_date"]));
  EXPECT_EQ(ladder.lineRows().back().label, march["answer"]["tax_booked_in_period"] == true ? "= PAT" : "= Profit");
  for (const char* head : {"sales", "purchases", "running_expenses"}) {
    SCOPED_TRACE(head);
    MonthlyProfitDetailState page;
    openAndLoad(page, {{QStringLiteral("month"), QVariant::fromValue(std::make_shared<const Json>(march))}, {QStringLiteral("head"), QString::fromLatin1(head)}});
    sb::Paise sum = 0;
    for (const Json& l : monthly_detail::ledgerRows(march["answer"], QString::fromLatin1(head))) sum += paise(l["amount"]);
    EXPECT_EQ(sum, paise(marchFigures[head]));
    EXPECT_FALSE(page.lineRows().empty());
  }

  // The growth of FY 2024-25 over FY 2023-24: both years' net profit, effects adding up to the change.
  opened.clear();
  ProfitGrowthScreenState growth;
  // No earlier period is given, so the reply has to settle on the year before by itself, which the
  // check of `previous_from_date` confirms.
  openAndLoad(growth, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
  ASSERT_EQ(growth.status(), ScreenState::Status::Loaded) << growth.errorText().toStdString();
  const Json& g = *growth.reply();
  EXPECT_EQ(g["previous_from_date"], fy1);
  EXPECT_EQ(paise(g["hero"]["current"]), net2);
  EXPECT_EQ(paise(g["hero"]["previous"]), net1);
  sb::Paise effects = 0;
  // The change in net profit is split twice, in `bridge` and in `booked_effects`, and each split
  // must account for all of it. A rise from 100 to 130 needs effects that sum to 30.
  for (const Json& b : g["bridge"]) effects += paise(b["effect_on_net_profit"]);
  EXPECT_EQ(effects, net2 - net1);
  sb::Paise booked = 0;
  for (const auto& [head, effect] : g["booked_effects"].items()) booked += paise(effect);
  EXPECT_EQ(booked, net2 - net1);
  EXPECT_EQ(growth.hero().hero, profit_money::growth(g["hero"]["current"]));
  // A growth ledger opens its parties, which reconcile in both periods.
  growth.openDetail(QStringLiteral("running_expenses"));
  ASSERT_EQ(opened.size(), 1u);
  ProfitGrowthDetailState detail;
  openAndLoad(detail, opened[0].second);
  ASSERT_FALSE(detail.groupRows().empty());
  const QVariantMap firstLedger = detail.groupRows()[0].rows.at(0).toMap();
  // `detail` has already been loaded from the first entry, so the list can be emptied and the next
  // opening is again at position 0.
  opened.clear();
  detail.openLedger(firstLedger.value(QStringLiteral("guid")).toString());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitLedgerParties);
  ProfitLedgerPartiesScreenState parties;
  openAndLoad(parties, opened[0].second);
  EXPECT_EQ(parties.status(), ScreenState::Status::Loaded) << parties.errorText().toStdString();
  const std::string ledgerName = json::toStd(firstLedger.value(QStringLiteral("label")).toString());
  // The opened page is told the amounts of both years, as positive expenses. They must equal the
  // books' debits with the sign turned.
  EXPECT_EQ(-ledgerBooks(ledgerName, fy2, fy2End).total, paise(json::fromQString(opened[0].second.value(QStringLiteral("expected")).toString())));
  EXPECT_EQ(-ledgerBooks(ledgerName, fy1, fy1End).total, paise(json::fromQString(opened[0].second.value(QStringLiteral("expectedPrevious")).toString())));

  // Margins: net profit over trade income from paise; growth together's sales are both years' trade income.
  ProfitGrowthTogetherState together;
  openAndLoad(together, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
  ASSERT_EQ(together.status(), ScreenState::Status::Loaded) << together.errorText().toStdString();
  const Json& gt = together.reply()->at("growth_together");
  // Trade income is sales plus direct income; indirect income is not part of it, though it does
  // count in net profit.
  const sb::Paise trade2 = rootNet("Sales Accounts", fy2, fy2End) + rootNet("Direct Incomes", fy2, fy2End);
  const sb::Paise trade1 = rootNet("Sales Accounts", fy1, fy1End) + rootNet("Direct Incomes", fy1, fy1End);
  EXPECT_EQ(paise(gt["sales"]["current"]), trade2);
  EXPECT_EQ(paise(gt["sales"]["previous"]), trade1);
  char margin[40];
  // The margin is compared as text with two decimals: a net profit of 1250 on trade income of
  // 10000 gives "12.50".
  std::snprintf(margin, sizeof margin, "%.2f", double(net2) / double(trade2) * 100.0);
  EXPECT_EQ(gt["current_margin"], margin);
  for (const Json& level : together.reply()->at("profit_levels"))
    if (level["head"] == "net_profit") EXPECT_EQ(level["current_percent_of_trade_income"], margin);

  // The stand-in's misbehaviours, each refused or worded by the pages.
  cloud_standin::GrowthSwitches& sw = *routes.profitGrowth;
  const QVariantMap chosen{{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)},
                           {QStringLiteral("previousFromYmd"), qs(fy1)}, {QStringLiteral("previousToYmd"), qs(fy1End)}};
  // A new page for each call, with both periods named, so each result depends only on the switch
  // set at that moment.
  const auto compared = [&] {
    ProfitComparisonScreenState s;
    openAndLoad(s, chosen);
    return s.status();
  };
  // The page must load with all switches off; otherwise the failures below would prove nothing.
  EXPECT_EQ(compared(), ScreenState::Status::Loaded);
  sw.otherEarlierDates = true;
  EXPECT_EQ(compared(), ScreenState::Status::Failed);
  {
    ProfitGrowthTogetherState s;
    openAndLoad(s, chosen);
    EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  }
  sw.otherEarlierDates = false;
  sw.headsWithoutTax = true;
  EXPECT_EQ(compared(), ScreenState::Status::Failed);
  sw.headsWithoutTax = false;
  // Here a number in place of text is refused, unlike the parties page in the first test, which
  // reads it.
  sw.effectAsNumber = true;
  EXPECT_EQ(compared(), ScreenState::Status::Failed);
  sw.effectAsNumber = false;
  sw.fiveLevels = true;
  {
    ProfitMarginScreenState s;
    openAndLoad(s, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
    EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  }
  sw.fiveLevels = false;
  sw.monthForOtherDays = true;
  {
    MonthlyProfitScreenState s;
    openAndLoad(s, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
    EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  }
  sw.monthForOtherDays = false;
  // An earlier year of zero leaves nothing to divide by. The page must still load, say that growth
  // is unavailable with a reason, and offer no chart.
  sw.zeroEarlierYear = true;
  {
    ProfitGrowthTogetherState s;
    openAndLoad(s, {{QStringLiteral("fromYmd"), qs(fy2)}, {QStringLiteral("toYmd"), qs(fy2End)}});
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded);
    // Stops the test on a wrong count, because the first row is read by position right after.
    ASSERT_EQ(s.metricRows().size(), 2u);
    EXPECT_EQ(s.metricRows()[0].delta, "Growth unavailable");
    EXPECT_FALSE(s.metricRows()[0].reason.isEmpty());
    EXPECT_FALSE(s.chart().available);
  }
  sw.zeroEarlierYear = false;
}

}  // namespace profit_statement_books_test
