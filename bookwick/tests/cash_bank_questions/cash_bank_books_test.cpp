// End to end: the medium sample books synced into the cloud stand-in; each cash and bank answer on the
// last day of the first year against the books' own closings.
#include "final/question_bank/cash_bank/bank_balance_position_screen.h"
#include "final/question_bank/cash_bank/bank_group_balances_screen.h"
#include "final/question_bank/cash_bank/bank_monthly_movement_screen.h"
#include "final/question_bank/cash_bank/cash_bank_counterparty_screen.h"
#include "final/question_bank/cash_bank/cash_bank_period_summary_screen.h"
#include "final/question_bank/cash_bank/biggest_payments_screen.h"
#include "final/question_bank/cash_bank/money_coming_in_screen.h"
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "final/question_bank/cash_bank/repeated_payments_screen.h"
#include "core/clock.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "standins/cloud/payment_question_listings.h"
#include "kits/voucher_door/voucher_door.h"
#include "kits/qb/qb_widgets.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "tests/support/sample_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QDate>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace cash_bank_answers_books_test {

using namespace sales_bill_cloud;

// The books are generated on the first call and kept for the life of the process, so both tests
// start from the same data without paying for it twice. The reference is const: a test that needs
// extra vouchers or ledgers must take its own copy, as PaymentsAnswersMatchBooks does.
const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

using sample_books_groups::moneyRoots;
using sample_books_groups::underGroup;

class CashBankAnswersBooks : public SalesBillCloud {
 protected:
  CashBankAnswersBooks() {
    cloud_standin::registerCashBankRoutes(standin, cloud, switches);
    cloud_standin::registerMoneyQuestionRoutes(standin, cloud);
    cloud_standin::wireRoutes(standin, routes, {"drilldown"});
  }
  // The route registration in the constructor receives this same shared object, so a flag flipped
  // in the middle of a test changes later replies. Its initialiser runs before the constructor
  // body although it is declared below it, so the pointer is set by the time the routes take it.
  std::shared_ptr<cloud_standin::CashBankSwitches> switches = std::make_shared<cloud_standin::CashBankSwitches>();
};

// The vouchers a page opens, each read in full through the page's own loader; nothing is shown.
class CashBooksPartyVouchers : public CashBankCounterpartyServices {
 public:
  // The request is recorded before the load is awaited and detail is filled once the load has
  // finished. A test therefore waits on detail, not on opened, to know that the voucher was read
  // in full. Without a loader the request is still recorded and detail stays empty.
  QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
    opened.push_back(r);
    if (o.load) detail = co_await o.load->load(r);
  }
  std::vector<UniversalVoucherRequest> opened;
  std::optional<VoucherDetail> detail;
};
class CashBooksBiggestVouchers : public BiggestPaymentsServices {
 public:
  // Keeps just the voucher's guid, which is enough to compare with the ranked list, then reads the
  // voucher through the page's loader. As above, detail having a value is the sign that the read
  // is over.
  QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
    opened.push_back(r.voucherGuid);
    detail = co_await o.load->load(r);
  }
  void leave() override {}
  std::vector<QString> opened;
  std::optional<VoucherDetail> detail;
};

TEST_F(CashBankAnswersBooks, CashBankAnswersMatchBooks) {
  const sb::Books& books = mediumBooks();
  uploadSameBooks(books, false);
  const std::string from = books.company.startingFrom;
  // Adding a year and taking a day off gives the inclusive last day: books starting on 20240401
  // give 20250331.
  const std::string to = json::toStd(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
  // Maps a ledger's name to its root group. A ledger missing from the map is not a cash, bank or
  // overdraft ledger, and the loops below depend on that when they skip or classify a line.
  const std::map<std::string, std::string> roots = moneyRoots(books);
  // One closing per ledger, in the order of books.ledgers, so the same index serves both. Credits
  // are positive and debits negative, hence the sign changes wherever money held is worked out.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, to);

  // The bank position: money in bank the Bank Accounts' closings, the OD ledgers' credit their credit part.
  sb::Paise inBank = 0, odUsed = 0;
  int bankRows = 0, odRows = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const auto it = roots.find(books.ledgers[i].name);
    if (it == roots.end()) continue;
    // A bank account in debit has a negative closing, so subtracting adds it: -500000 paise puts
    // 5,000.00 into inBank. An account in credit takes its amount off instead.
    if (it->second == "Bank Accounts") inBank -= closings[i], ++bankRows;
    // Overdraft ledgers are not netted against each other. Closings of 30000 and -10000 give 30000
    // used, not 20000, while both ledgers count as rows.
    if (it->second == "Bank OD A/c") odUsed += std::max<sb::Paise>(closings[i], 0), ++odRows;
  }
  BankBalancePositionScreenState position;
  position.setShown(true);
  position.open(company, qs(books.company.name), qs(to), nullptr);
  // The wait ends on Failed as well as Loaded, so a refused reply shows up at once with the
  // screen's error text and does not run out the 15 seconds. The status check that follows then
  // stops the test before a view that was not loaded is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return position.status() == ScreenState::Status::Loaded || position.status() == ScreenState::Status::Failed; }, 15000));
  ASSERT_EQ(position.status(), ScreenState::Status::Loaded) << position.errorText().toStdString();
  EXPECT_EQ(position.view().bank.size(), size_t(bankRows));
  EXPECT_EQ(position.view().od.size(), size_t(odRows));
  EXPECT_EQ(position.totalExact(), QbMoney::exact(double(inBank) / 100.0));
  EXPECT_EQ(position.view().odShown, odRows > 0);
  EXPECT_EQ(position.odExact(), QbMoney::exact(double(odUsed) / 100.0));

  // Each balance report, checked whole by the screen: per group and account the books' closings, a debit
  // being money held; the zero accounts those at zero.
  std::map<std::string, sb::Paise> closingOf;
  // The replies name their accounts, so the closings are looked up by name here and not by
  // position.
  for (size_t i = 0; i < books.ledgers.size(); ++i) closingOf[books.ledgers[i].name] = closings[i];
  // Takes an amount sent as text or as a number and turns rupees into whole paise. The rounding
  // matters because binary fractions fall short: 1.15 * 100 comes out just under 115, and a plain
  // cast would give 114.
  const auto paise = [](const Json& v) { return std::llround(*(v.is_string() ? QbFields::number(v) : json::asNumber(v)) * 100); };
  for (const char* reportId : {"cash.balances.v1", "cash_bank.all_balances.v1", "bank.accounts_balance.v1", "cash_bank.balances.v1",
                               "bank.od_balances.v1", "bank.accounts_od_balances.v1"}) {
    BankGroupBalancesScreenState s;
    s.setShown(true);
    s.open({QString::fromLatin1(reportId), company, qs(books.company.name), qs(to), {}, nullptr, false, nullptr});
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 15000));
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << reportId;
    const Json& r = *s.reply();
    ASSERT_EQ(r["state"], "available") << reportId;
    // The screen's own definition of the report says which root groups belong to it. A group in
    // the reply from outside that list fails below, even if its figures agree with the books.
    const bank_balances::Report* report = bank_balances::reportOf(QString::fromLatin1(reportId));
    sb::Paise held = 0, credit = 0;
    std::int64_t zeros = 0, accounts = 0;
    for (const Json& g : r["groups"]) {
      const std::string root = g["root_group"];
      EXPECT_TRUE(report->groups.contains(qs(root))) << reportId;
      sb::Paise gHeld = 0, gCredit = 0;
      std::int64_t gZeros = 0, gCount = 0;
      for (const auto& [name, ledgerRoot] : roots) {
        if (ledgerRoot != root) continue;
        // Held and credit are gross sums, not a net. Two accounts in one group closing at -50000
        // and 20000 give 50000 held and 20000 in credit.
        const sb::Paise c = closingOf.at(name);
        (c < 0 ? gHeld : gCredit) += std::llabs(c);
        // The comparison counts as 1 or 0, so this adds one for each account whose closing is
        // exactly zero.
        gZeros += c == 0;
        ++gCount;
      }
      EXPECT_EQ(paise(g["balance_amount"]), gHeld) << reportId << " " << root;
      EXPECT_EQ(paise(g["credit_amount"]), gCredit) << reportId << " " << root;
      EXPECT_EQ(g["zero_count"], gZeros) << root;
      EXPECT_EQ(g["account_count"], gCount) << root;
      for (const char* list : {"accounts", "zero_accounts"})
        for (const Json& a : g[list]) {
          // Both lists go through the same checks, and the list an account stands in must follow
          // from its closing: zero_accounts holds those at zero and accounts the rest. The
          // displayed amount has no sign, so the direction carries it, and an account at zero has
          // an empty or absent direction.
          const std::string name = a["ledger_name"];
          const sb::Paise c = closingOf.at(name);
          EXPECT_EQ(paise(a["display_amount"]), std::llabs(c)) << name;
          EXPECT_EQ(a.value("direction", ""), c < 0 ? "Dr" : c > 0 ? "Cr" : "") << name;
          EXPECT_EQ(std::string(list) == "zero_accounts", c == 0) << name;
        }
      // The report's totals are built from the groups the reply names, using the books' figures
      // and not the reply's, so the checks after the loop compare the top of the reply with the
      // books.
      held += gHeld, credit += gCredit, zeros += gZeros, accounts += gCount;
    }
    EXPECT_EQ(paise(r["balance_amount"]), held) << reportId;
    EXPECT_EQ(paise(r["credit_amount"]), credit) << reportId;
    EXPECT_EQ(r["zero_count"], zeros) << reportId;
    EXPECT_EQ(r["account_count"], accounts) << reportId;
    EXPECT_EQ(std::int64_t(r["zero_accounts"].size()), zeros) << reportId;
    // "How much do cash and bank hold, by group?" holds every cash, bank and overdraft account of the books.
    if (std::string(reportId) == "cash_bank.balances.v1") {
      // If the sample had no overdraft account, the count below could match without that group
      // being tried at all.
      EXPECT_GT(odRows, 0) << "the books hold an overdraft account";
      // The totals above are summed over the groups in the reply, so they would agree even if a
      // whole group were absent. Comparing the count with the size of roots closes that gap for
      // this report.
      EXPECT_EQ(accounts, std::int64_t(roots.size())) << reportId;
    }
  }

  // The year's bank and cash months: per voucher, money into the scope's ledgers less what the other cash
  // and bank ledgers gave is money in, that part a transfer in; the other way round for money out.
  for (const bool cash : {false, true}) {
    struct Month {
      sb::Paise in = 0, out = 0, tin = 0, tout = 0;
    };
    std::map<std::string, Month> expected;
    for (const sb::Voucher& v : books.vouchers) {
      // Dates are eight digit yyyyMMdd text, so comparing them as strings puts them in calendar
      // order, and both ends of the year are included. Cancelled, deleted and optional vouchers
      // move no money.
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
      sb::Paise scope = 0, other = 0;
      bool touches = false;
      for (const sb::LedgerLine& l : v.ledgerLines) {
        const auto it = roots.find(l.ledgerName);
        if (it == roots.end()) continue;
        // The bank scope is everything in roots other than Cash-in-Hand, so overdraft ledgers are
        // part of it and a move between a bank account and an overdraft nets out inside the scope.
        const bool inScope = cash ? it->second == "Cash-in-Hand" : it->second != "Cash-in-Hand";
        (inScope ? scope : other) += l.amount;
        touches = touches || inScope;
      }
      // Vouchers without a line in the scope are left out before the month is looked up. The month
      // key is the first six digits of the date, so 20240815 goes to 202408.
      if (!touches) continue;
      Month& m = expected[v.date.substr(0, 6)];
      if (scope < 0) {
        // The transfer is the part of the scope's gain that other money ledgers gave, capped at
        // the gain itself. With the bank at -100000, cash at 60000 and a customer at 40000, t is
        // 60000: that much is a transfer in and the remaining 40000 is money in. If the other
        // money ledgers also gained, the inner max makes the transfer zero.
        const sb::Paise t = std::min(-scope, std::max<sb::Paise>(other, 0));
        m.tin += t, m.in += -scope - t;
      } else if (scope > 0) {
        // The mirror case. Bank at 100000 and cash at -100000 gives t of 100000, so the whole
        // withdrawal is a transfer out and nothing is counted as money out.
        const sb::Paise t = std::min(scope, std::max<sb::Paise>(-other, 0));
        m.tout += t, m.out += scope - t;
      }
    }
    BankMonthlyMovementScreenState s;
    s.setShown(true);
    s.open({company, qs(books.company.name), qs(from), qs(to), nullptr, cash});
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 15000));
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << cash << s.errorText().toStdString();
    ASSERT_EQ(s.columnList().size(), 3u);
    // The same question is put straight to the cloud as well, because the checks below need the
    // parts of every month in paise and not the screen's formatted columns.
    const Json reply = run(cash_bank_inputs::businessQuestion(nullptr, Json{{"report_id", cash ? "cash.monthly_movement.v1" : "bank.monthly_movement.v1"},
                                                                            {"company_guid", json::toStd(company)}, {"from_date", from}, {"to_date", to}}));
    ASSERT_EQ(reply["months"].size(), 12u);
    sb::Paise totalIn = 0;
    for (const Json& m : reply["months"]) {
      // A month without vouchers is not in the map, and indexing it yields zeros, which is what
      // the reply must show for that month.
      const Month e = expected[m["month"].get<std::string>()];
      EXPECT_EQ(paise(m["money_in"]), e.in) << cash << m["month"];
      EXPECT_EQ(paise(m["money_out"]), e.out) << cash << m["month"];
      EXPECT_EQ(paise(m["transfers_in"]), e.tin) << cash << m["month"];
      EXPECT_EQ(paise(m["transfers_out"]), e.tout) << cash << m["month"];
      totalIn += e.in;
    }
    EXPECT_EQ(paise(reply["money_in"]), totalIn) << cash;
    // Guards against an empty agreement, where the books and the reply both hold nothing and every
    // comparison passes.
    EXPECT_GT(totalIn, 0) << cash;
  }

  // The year's summary over all money and over the bank: money in and out and the transfers worked out
  // from the vouchers as above, and the check from the books' closings the day before the year to its last.
  const std::string dayBefore = json::toStd(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
  // The closings of the day before the year are the year's openings. For a year starting on
  // 20240401 that is the closing of 20240331.
  const std::vector<sb::Paise> openings = sb::ledgerClosings(books, dayBefore);
  for (const char* scopeKey : {"all", "bank"}) {
    const bool all = std::string(scopeKey) == "all";
    // With the scope "all" every ledger in roots is in scope, so other stays zero and no transfer
    // can arise. A cash deposit into the bank then nets to zero and is counted nowhere, while
    // under "bank" it is a transfer in.
    const auto inScope = [&](const std::string& root) { return all || root != "Cash-in-Hand"; };
    sb::Paise in = 0, out = 0, tin = 0, tout = 0;
    for (const sb::Voucher& v : books.vouchers) {
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
      sb::Paise scope = 0, other = 0;
      for (const sb::LedgerLine& l : v.ledgerLines) {
        const auto it = roots.find(l.ledgerName);
        if (it != roots.end()) (inScope(it->second) ? scope : other) += l.amount;
      }
      if (scope < 0) {
        const sb::Paise t = std::min(-scope, std::max<sb::Paise>(other, 0));
        tin += t, in += -scope - t;
      } else if (scope > 0) {
        const sb::Paise t = std::min(scope, std::max<sb::Paise>(-other, 0));
        tout += t, out += scope - t;
      }
    }
    sb::Paise opening = 0, closing = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (const auto it = roots.find(books.ledgers[i].name); it != roots.end() && inScope(it->second))
        opening -= openings[i], closing -= closings[i];
    // The expected figures are proved against the books before the screen is asked: opening plus
    // everything in, less everything out, must give the closing. A failure here points to the
    // test's own sums or the sample, not to the answer. It relies on ledgerClosings leaving out
    // the same vouchers as the loop above.
    ASSERT_EQ(opening + in + tin - out - tout, closing) << scopeKey;

    CashBankPeriodSummaryScreenState s;
    s.setServices({});
    s.setShown(true);
    s.open({company, qs(books.company.name), qs(from), qs(to), nullptr});
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 15000));
    if (!all) {
      // The screen is opened without naming a scope. For "all" it is left as it opened, so the
      // comparison also holds the default in place. For "bank" the scope is chosen after the first
      // load, as a user would, and a second wait follows.
      s.chooseScope(QStringLiteral("bank"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 15000));
    }
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << scopeKey << s.errorText().toStdString();
    EXPECT_EQ(s.balance().verdict, "Matches") << scopeKey;
    EXPECT_EQ(s.columnList().size(), 3u) << scopeKey;
    // Sending the screen's own request ties the figures below to the question the screen asked,
    // scope included.
    const Json reply = run(cash_bank_inputs::businessQuestion(nullptr, s.request()));
    EXPECT_EQ(paise(reply["money_in"]), in) << scopeKey;
    EXPECT_EQ(paise(reply["money_out"]), out) << scopeKey;
    EXPECT_EQ(paise(reply["net"]), in - out) << scopeKey;
    EXPECT_EQ(paise(reply["transfers_in"]), tin) << scopeKey;
    EXPECT_EQ(paise(reply["transfers_out"]), tout) << scopeKey;
    EXPECT_GT(in, 0) << scopeKey;
    // Holds both ways: over all money there must be no transfers, and over the bank there must be
    // at least one, so the sample has to contain a move between cash and bank.
    EXPECT_EQ(all, tin == 0 && tout == 0) << scopeKey;
    const Json& c = reply["reconciliation"];
    EXPECT_EQ(c["matches"], true) << scopeKey;
    EXPECT_EQ(paise(c["opening"]), opening) << scopeKey;
    EXPECT_EQ(paise(c["closing"]), closing) << scopeKey;
    // The reconciliation counts transfers because they change the scope's balance, whereas the
    // headline money in and the net leave them out. The two figures differ exactly by tin here and
    // by tout on the next line.
    EXPECT_EQ(paise(c["money_in"]), in + tin) << scopeKey;
    EXPECT_EQ(paise(c["money_out"]), out + tout) << scopeKey;
    EXPECT_EQ(paise(c["difference"]), 0) << scopeKey;
    EXPECT_EQ(reply["months"].size(), 12u) << scopeKey;
  }

  // Money received by the other side's ledger over the year: each voucher of outside money into the
  // company's accounts goes to its one paying ledger, or stays unallocated; together they are the money in.
  std::map<std::string, sb::Paise> byParty;
  std::map<std::string, int> partyVouchers;
  sb::Paise received = 0, unplaced = 0;
  std::set<std::string> moneyNames;
  for (const auto& [name, root] : roots) moneyNames.insert(name);
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise net = 0;
    bool touches = false, onlyMoney = true;
    std::set<std::string> payers;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const bool money = moneyNames.count(l.ledgerName) > 0;
      onlyMoney = onlyMoney && money;
      // Every money line goes into the net, but a line outside money makes its ledger a payer only
      // when it is a credit. A debit there, such as a charge deducted, is not a source. Payers are
      // a set, so two credit lines of one ledger still make one payer.
      if (money) net += l.amount, touches = true;
      else if (l.amount > 0) payers.insert(l.ledgerName);
    }
    // Leaves out vouchers without a money line, moves between money ledgers, contra vouchers, and
    // those where money went out or came to nothing. What is left has a negative net, a gain, so
    // subtracting it adds.
    if (!touches || onlyMoney || v.kind == sb::VoucherKind::Contra || net >= 0) continue;
    received -= net;
    // The single payer is given the net money received and not its own line. A customer credited
    // 100000 with 5000 of charges debited and 95000 reaching the bank is entered at 95000. With
    // two different payers the whole net goes to unplaced, with no attempt to split it.
    if (payers.size() == 1) byParty[*payers.begin()] -= net, ++partyVouchers[*payers.begin()];
    else unplaced -= net;
  }
  ASSERT_GT(received, 0);
  // One services object serves both counterparty screens below, and the references read straight
  // from it. Whatever either screen opens lands in the same list, so the later count of one covers
  // both.
  const auto services = std::make_shared<CashBooksPartyVouchers>();
  std::vector<UniversalVoucherRequest>& opened = services->opened;
  std::optional<VoucherDetail>& detail = services->detail;
  CashBankCounterpartyScreenState parties;
  parties.setServices(services);
  parties.setShown(true);
  CashBankCounterpartyScreenState::Inputs in;
  in.companyGuid = company;
  in.companyName = qs(books.company.name);
  in.fromYmd = qs(from);
  in.toYmd = qs(to);
  in.listingId = QStringLiteral("cash_bank.received.all.v1");
  in.destination = QStringLiteral("cash_bank_counterparties");
  parties.open(in);
  ASSERT_TRUE(QTest::qWaitFor([&] { return parties.status() == ScreenState::Status::Loaded || parties.status() == ScreenState::Status::Failed; }, 15000));
  ASSERT_EQ(parties.status(), ScreenState::Status::Loaded) << parties.errorText().toStdString();
  const Json answer = run(cash_bank_inputs::businessQuestion(nullptr, parties.request()));
  EXPECT_EQ(paise(answer["total"]), received);
  EXPECT_EQ(paise(answer["unallocated"]), unplaced);
  sb::Paise rowSum = 0;
  std::string topGuid, topName;
  sb::Paise top = 0;
  for (const Json& row : answer["rows"]) {
    const std::string name = row["ledger_name"];
    // Indexing a ledger the books do not know gives zero, so a row for a stranger with an amount
    // fails here. The size check after the loop finds the opposite case, a payer the answer leaves
    // out.
    EXPECT_EQ(paise(row["amount"]), byParty[name]) << name;
    rowSum += paise(row["amount"]);
    // A strict comparison keeps the first of equal rows, so guid and name come from the same row
    // as the amount. That ledger is the one opened next.
    if (paise(row["amount"]) > top) top = paise(row["amount"]), topGuid = row["ledger_guid"], topName = name;
  }
  EXPECT_EQ(answer["rows"].size(), byParty.size());
  EXPECT_EQ(rowSum + unplaced, received) << "the rows and the unallocated add up to the money in";
  const Json summaryAll = run(cash_bank_inputs::businessQuestion(nullptr, Json{{"report_id", "cash_bank.period_summary.v1"},
      {"company_guid", json::toStd(company)}, {"from_date", from}, {"to_date", to}, {"money_scope", "all"}}));
  EXPECT_EQ(paise(summaryAll["money_in"]), received) << "the counterparties are the summary's money in";

  // The largest payer's period: its receipts month by month and voucher by voucher; a voucher opens.
  CashBankCounterpartyScreenState party;
  party.setServices(services);
  party.setShown(true);
  // The company and the period stay in the inputs from the first screen. The listing, the
  // destination and the party are what turn the same request into one ledger's period.
  in.listingId = QStringLiteral("cash_bank.party_received.v1");
  in.destination = QStringLiteral("cash_bank_party_period");
  in.partyGuid = qs(topGuid);
  party.open(in);
  ASSERT_TRUE(QTest::qWaitFor([&] { return party.status() == ScreenState::Status::Loaded || party.status() == ScreenState::Status::Failed; }, 15000));
  ASSERT_EQ(party.status(), ScreenState::Status::Loaded) << party.errorText().toStdString();
  EXPECT_EQ(party.answer().partyName, qs(topName));
  EXPECT_EQ(std::llround(party.answer().total * 100), top);
  const Json one = run(cash_bank_inputs::businessQuestion(nullptr, party.request()));
  ASSERT_EQ(one["rows"].size(), 1u);
  sb::Paise monthSum = 0;
  for (const Json& m : one["rows"][0]["months"]) monthSum += paise(m["amount"]);
  EXPECT_EQ(monthSum, top);
  EXPECT_EQ(int(one["rows"][0]["events"].size()), partyVouchers[topName]);
  ASSERT_FALSE(party.rowList().empty());
  // Two taps are needed: the first goes from a month to its vouchers, the second opens the
  // voucher. The list changes in between, which is why it is checked again for being empty.
  // Exactly one opened request at the end shows that the first tap opened no voucher.
  party.tapRow(0);
  ASSERT_FALSE(party.rowList().empty());
  party.tapRow(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return detail.has_value(); }, 15000));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].companyGuid, company);

  // The stand-in misbehaving on demand, each caught by the screen's check.
  switches->otherSideEchoed = true;
  parties.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return parties.status() == ScreenState::Status::Failed; }, 15000));
  switches->otherSideEchoed = false;
  for (bool* sw : {&switches->groupTwice, &switches->shortHistory}) {
    *sw = true;
    // A new screen for each switch, so no state from the previous failure is carried over. The
    // status is checked with EXPECT, which lets the loop go on to turn the switch off and try the
    // next one.
    BankGroupBalancesScreenState s;
    s.setShown(true);
    s.open({QStringLiteral("cash_bank.all_balances.v1"), company, qs(books.company.name), qs(to), {}, nullptr, false, nullptr});
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 15000));
    EXPECT_EQ(s.status(), ScreenState::Status::Failed);
    *sw = false;
  }

  // Before the books begin the answer is unavailable, with its scope id, and the screen says so.
  BankGroupBalancesScreenState early;
  early.setShown(true);
  early.open({QStringLiteral("cash_bank.all_balances.v1"), company, qs(books.company.name), QStringLiteral("20000101"), {}, nullptr, false, nullptr});
  ASSERT_TRUE(QTest::qWaitFor([&] { return early.status() == ScreenState::Status::Loaded || early.status() == ScreenState::Status::Failed; }, 15000));
  // An unavailable answer is a valid reply, so the screen must load it and show it in the view.
  // Failed is kept for replies that its check refuses.
  ASSERT_EQ(early.status(), ScreenState::Status::Loaded);
  EXPECT_EQ(early.view(), BankGroupBalancesScreenState::View::Unavailable);
  EXPECT_EQ(early.unavailableText(), "The books begin after this date.");
}


// Whether the ledger sits under the group (by name or reserved name).
// A voucher's external money in and out of cash and bank, as the books hold it (credit up).
struct BookMoney {
  // At most one of the two is above zero for a voucher. Both stay zero for a transfer and for a
  // voucher whose money lines cancel out.
  sb::Paise in = 0, out = 0;
  bool transfer = false;
};
// Nets all cash, bank and overdraft lines of one voucher and reports the result as money in or
// money out. It looks at the voucher alone, so the caller must first drop cancelled, deleted and
// optional vouchers and those outside the period.
BookMoney moneyOf(const sb::Voucher& v, const std::map<std::string, std::string>& roots) {
  BookMoney m;
  sb::Paise net = 0;
  bool onlyMoney = true;
  for (const sb::LedgerLine& l : v.ledgerLines) {
    const bool money = roots.count(l.ledgerName) > 0;
    onlyMoney = onlyMoney && money;
    if (money) net += l.amount;
  }
  m.transfer = onlyMoney || v.kind == sb::VoucherKind::Contra;
  // The sign of the net picks the field and the amount is stored without it. A supplier paid
  // 43,210.99 from the bank leaves a net of 4321099, a credit, so it becomes out; a debit becomes
  // in. A net of zero writes zero.
  if (!m.transfer) (net > 0 ? m.out : m.in) = std::llabs(net);
  return m;
}

TEST_F(CashBankAnswersBooks, PaymentsAnswersMatchBooks) {
  // The expected receipts are worked out as on today, so the day is fixed at 15 April 2025 for the
  // whole test. At 06:00 UTC it is the same date in India. The fake is declared before the scope
  // that installs it and is therefore destroyed after it.
  FakeClock fake(QDateTime(QDate(2025, 4, 15), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(fake);
  // A copy, since vouchers and a ledger are added below and the shared books must stay as
  // generated for the other test.
  sb::Books books = mediumBooks();
  const std::map<std::string, std::string> roots = moneyRoots(books);
  const std::string from = "20240401", to = "20250331";
  const auto counts = [](const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; };

  // Two payments to one supplier on one day, and its receipt that day: the one repeated case.
  const sb::Voucher* pay = nullptr;
  const sb::Voucher* rec = nullptr;
  for (const sb::Voucher& v : books.vouchers) {
    // Exactly two lines are required because the loop below gives both the same amount with
    // opposite signs. A third line would leave the copied voucher out of balance.
    if (!counts(v) || v.date < "20240701" || v.date > to || v.ledgerLines.size() != 2) continue;
    const auto party = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) { return l.name == v.partyLedgerName; });
    if (!pay && v.kind == sb::VoucherKind::Payment && party != books.ledgers.end() && underGroup(books, party->parent, "Sundry Creditors")) pay = &v;
    if (!rec && v.kind == sb::VoucherKind::Receipt) rec = &v;
  }
  ASSERT_TRUE(pay && rec);
  const std::string supplier = pay->partyLedgerName, day = "20240815";
  // The new vouchers are gathered here and appended after the loop because pay and rec point into
  // books.vouchers. Appending inside the loop could move the vector's storage and leave both
  // pointers dangling.
  std::vector<sb::Voucher> added;
  for (int i = 0; i < 3; ++i) {
    sb::Voucher v = i < 2 ? *pay : *rec;
    // Each copy gets its own guid, ids, key and number, as it starts as a duplicate of a voucher
    // already in the books. The suffix, such as rp00, replaces the last four characters, so the
    // guid keeps its length.
    v.guid = pay->guid.substr(0, pay->guid.size() - 4) + "rp0" + std::to_string(i);
    v.masterId = v.alterId = 9000000 + i;
    v.voucherKey += 900000 + i;
    v.voucherNumber = "RP-" + std::to_string(i + 1);
    v.date = v.effectiveDate = day;
    v.partyLedgerName = supplier;
    const sb::Paise amount = i < 2 ? 4321099 : 150000;  // the repeats' 43,210.99 each; 1,500 back
    for (sb::LedgerLine& l : v.ledgerLines) {
      // The copied bill references belong to the original voucher and its amount, so they are
      // dropped.
      l.bills.clear();
      const bool money = roots.count(l.ledgerName) > 0;
      if (!money) l.ledgerName = supplier;
      // A payment debits the supplier; the receipt credits it.
      l.amount = (i < 2) == money ? amount : -amount;
    }
    added.push_back(std::move(v));
  }
  for (sb::Voucher& v : added) books.vouchers.push_back(std::move(v));
  // A customer new to the books: one sale on 1 April, no terms and no paying record, so its bill's day is
  // the customers' usual days on.
  const std::string newcomer = "Nayak Newcomer Traders";
  sb::Paise newcomerBill = 0;
  {
    const auto seller = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) {
      return l.parent == "Sundry Debtors";
    });
    ASSERT_NE(seller, books.ledgers.end());
    sb::Ledger l = *seller;
    l.guid = l.guid.substr(0, l.guid.size() - 4) + "nw01";
    l.name = newcomer;
    l.aliases = {newcomer};
    l.masterId = l.alterId = 9100000;
    // With the opening balance, opening bills and credit terms cleared, the one sale below is all
    // that this customer owes. Anything kept from the copied ledger would add to the amount or
    // give the bill a day of its own.
    l.openingBalance = 0;
    l.openingBills.clear();
    l.billCreditPeriod.clear();
    l.isCreditDaysChkOn = false;
    books.ledgers.push_back(std::move(l));
    const auto sale = std::find_if(books.vouchers.begin(), books.vouchers.end(), [&](const sb::Voucher& v) {
      // The sale to copy must have a party and no cash or bank line, so that it remains owed. The
      // party's line must also hold exactly one bill, because bills[0] is rewritten below and must
      // stand for the whole amount.
      if (!counts(v) || v.kind != sb::VoucherKind::Sales || v.partyLedgerName.empty()) return false;
      for (const sb::LedgerLine& line : v.ledgerLines)
        if (roots.count(line.ledgerName) || (line.ledgerName == v.partyLedgerName && line.bills.size() != 1)) return false;
      return true;
    });
    ASSERT_NE(sale, books.vouchers.end());
    sb::Voucher v = *sale;
    v.guid = v.guid.substr(0, v.guid.size() - 4) + "nw02";
    v.masterId = v.alterId = 9100001;
    v.voucherKey += 910000;
    v.voucherNumber = "NW-1";
    // The day after the year's end, so the sale stays out of the year's figures, yet before the
    // fixed today of 15 April, so it is already owed when the expected receipts are asked for.
    v.date = v.effectiveDate = "20250401";
    for (sb::LedgerLine& line : v.ledgerLines)
      if (line.ledgerName == v.partyLedgerName) {
        line.ledgerName = newcomer;
        line.bills[0].name = "NW-1";
        line.bills[0].billType = "New Ref";
        line.bills[0].billDate = "20250401";
        line.bills[0].creditPeriod.clear();
        // The customer's line in a sale is a debit and so negative. The sign is turned to give the
        // amount owed, which the check after this block requires to be above zero.
        newcomerBill = -line.amount;
      }
    // Renamed after the loop, because the loop finds the customer's lines by comparing them with
    // the old party name.
    v.partyLedgerName = newcomer;
    books.vouchers.push_back(std::move(v));
  }
  ASSERT_GT(newcomerBill, 0);
  company = qs(books.company.guid);
  uploadMasters(books);
  uploadVouchers(books);

  // The books' external payments and receipts of the year, ranked as the answer ranks them.
  struct Ranked {
    sb::Paise amount;
    std::string date, number, guid;
  };
  std::vector<Ranked> payments, receipts;
  std::map<std::string, sb::Paise> spentByDay;
  sb::Paise received = 0, spent = 0;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || v.date < from || v.date > to) continue;
    const BookMoney m = moneyOf(v, roots);
    if (m.out > 0) payments.push_back({m.out, v.date, v.voucherNumber, v.guid}), spentByDay[v.date] += m.out, spent += m.out;
    if (m.in > 0) receipts.push_back({m.in, v.date, v.voucherNumber, v.guid}), received += m.in;
  }
  for (auto* list : {&payments, &receipts})
    std::stable_sort(list->begin(), list->end(), [](const Ranked& a, const Ranked& b) {
      // Largest first, then the earlier date, then the voucher number compared as text. The two
      // added payments share amount and day, so RP-1 must come before RP-2, and the answer is
      // compared with this order row by row.
      if (a.amount != b.amount) return a.amount > b.amount;
      if (a.date != b.date) return a.date < b.date;
      return a.number < b.number;
    });
  // Besides proving that there is something to rank, this protects expected[0] and expected.size()
  // - 1 below; on an empty list the unsigned subtraction would wrap to a huge number.
  ASSERT_FALSE(payments.empty());
  ASSERT_FALSE(receipts.empty());
  const auto paise = [](const Json& v) { return std::llround(*QbFields::number(v) * 100); };
  for (const bool receiptsAsked : {false, true}) {
    const std::vector<Ranked>& expected = receiptsAsked ? receipts : payments;
    BiggestPaymentsScreenState s;
    const auto services = std::make_shared<CashBooksBiggestVouchers>();
    std::vector<QString>& opened = services->opened;
    std::optional<VoucherDetail>& detail = services->detail;
    s.setServices(services);
    s.setShown(true);
    s.open({receiptsAsked ? kBiggestReceiptsQuestion : QStringLiteral("cash_bank.biggest_payments.v1"), {}, company,
            qs(books.company.name), qs(from), qs(to), nullptr});
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 15000));
    ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
    const Json& r = *s.reply();
    ASSERT_EQ(r["count"], std::int64_t(expected.size())) << receiptsAsked;
    ASSERT_EQ(r["rows"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(r["rows"][i]["voucher_guid"], expected[i].guid) << i;
      EXPECT_EQ(paise(r["rows"][i]["amount"]), expected[i].amount) << i;
    }
    EXPECT_EQ(r["largest"]["voucher_guid"], expected[0].guid);
    EXPECT_EQ(s.hero().exact, QbMoney::exact(double(expected[0].amount) / 100));
    // The largest has its own place at the top, so the list shows the next ones, five at most.
    // Three payments give two rows, fifty give five.
    EXPECT_EQ(s.rowList().size(), std::min<size_t>(5, expected.size() - 1));
    s.openHero();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail.has_value(); }, 15000)) << receiptsAsked;
    EXPECT_EQ(opened, (std::vector<QString>{qs(expected[0].guid)}));
    EXPECT_EQ(detail->voucherNumber, qs(expected[0].number));
  }

  // The page's daily series: every day of the year, ending on the card's total, peaking on the books' day.
  const Json page = run(orCloud(nullptr)->call(QStringLiteral("getFinalCashBankDashboard"),
                                               Json{{"company_guid", json::toStd(company)}, {"from_date", from}, {"to_date", to}, {"money_scope", "all"}}));
  const Json& series = page["spend"]["daily_series"];
  ASSERT_EQ(series["state"], "available");
  // The year from 1 April 2024 to 31 March 2025 contains no 29 February, so it has 365 days, and
  // days without a payment need an entry too.
  ASSERT_EQ(series["days"].size(), 365u);
  EXPECT_EQ(paise(series["days"].back()["cumulative"]), paise(page["spend"]["total"]));
  EXPECT_EQ(paise(series["axis_max"]), spent);
  // The map is in date order and max_element returns the first of equals, so on a tie the expected
  // peak is the earliest day.
  const auto peak = std::max_element(spentByDay.begin(), spentByDay.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(series["peak_date"], peak->first);
  EXPECT_EQ(paise(series["max_daily"]), peak->second);

  // Receipt sources: the sources add up to the money received, each source to its ledgers, each ledger to its months.
  ReceiptSourcesScreenState sources;
  sources.setShown(true);
  sources.open({QStringLiteral("cash_bank.receipt_sources.v1"), company, qs(books.company.name), qs(from), qs(to), nullptr});
  ASSERT_TRUE(QTest::qWaitFor([&] { return sources.status() == ScreenState::Status::Loaded || sources.status() == ScreenState::Status::Failed; }, 15000));
  ASSERT_EQ(sources.status(), ScreenState::Status::Loaded) << sources.errorText().toStdString();
  const Json& rs = *sources.reply();
  EXPECT_EQ(paise(rs["total"]), received);
  // Starts from the adjustments because they stand outside the categories; without them the
  // sources would not reach the money received.
  sb::Paise bySource = paise(rs["adjustments"]["amount"]);
  std::int64_t weights = 0;
  for (const Json& c : rs["categories"]) {
    bySource += paise(c["amount"]);
    weights += c["chart_weight"].get<std::int64_t>();
    sb::Paise byLedger = 0;
    for (const Json& l : c["ledgers"]) {
      byLedger += paise(l["amount"]);
      sb::Paise byMonth = 0;
      for (const Json& m : l["months"]) byMonth += paise(m["amount"]);
      EXPECT_EQ(byMonth, paise(l["amount"])) << l["name"];
    }
    EXPECT_EQ(byLedger, paise(c["amount"])) << c["id"];
  }
  EXPECT_EQ(bySource, received);
  // The page shows the books' money received, and drills to the first source's first ledger.
  EXPECT_EQ(sources.mainView().totalExact, QbMoney::exact(double(received) / 100));
  ASSERT_FALSE(rs["categories"].empty());
  sources.openSource(qs(rs["categories"][0]["id"].get<std::string>()), 0);
  EXPECT_EQ(sources.drillView().rows.size(), int(rs["categories"][0]["ledgers"].size()));
  // Returns from the drill so that the trail walked at the end of the test starts from the main
  // view.
  sources.takeBack();
  // The weights are whole numbers, so rounding each share can leave their sum slightly off 1000;
  // three either way is allowed.
  EXPECT_NEAR(double(weights), 1000, 3);

  // Repeated payments: exactly the added case, with its receipt beside.
  RepeatedPaymentsScreenState repeated;
  repeated.setShown(true);
  repeated.open({QStringLiteral("cash_bank.repeated_payments.v1"), company, qs(books.company.name), qs(from), qs(to),
                 std::make_shared<const Json>(cloud_standin::repeatedPaymentsTags()), nullptr});
  ASSERT_TRUE(QTest::qWaitFor([&] { return repeated.status() == ScreenState::Status::Loaded || repeated.status() == ScreenState::Status::Failed; }, 15000));
  ASSERT_EQ(repeated.status(), ScreenState::Status::Loaded) << repeated.errorText().toStdString();
  const Json& cases = (*repeated.reply())["cases"];
  // One case in total also means that the generated vouchers hold no repeat of their own in this
  // period. The cases are printed on failure to show which one was unexpected.
  ASSERT_EQ(cases.size(), 1u) << cases.dump();
  EXPECT_EQ(cases[0]["ledger_name"], supplier);
  EXPECT_EQ(cases[0]["date"], day);
  EXPECT_EQ(cases[0]["amount_each"], "43210.99");
  EXPECT_EQ(cases[0]["payment_count"], 2);
  // Its card on the page: one case of two payments, both vouchers to open.
  ASSERT_EQ(repeated.cases().size(), 1);
  const QVariantMap card = repeated.cases()[0].toMap();
  EXPECT_EQ(card.value(QStringLiteral("totalLabel")).toString(), QStringLiteral("Both payments total"));
  EXPECT_EQ(card.value(QStringLiteral("payments")).toList().size(), 2);
  EXPECT_EQ(card.value(QStringLiteral("receipts")).toList().size(), 1);
  ASSERT_EQ(cases[0]["receipts"].size(), 1u);
  EXPECT_EQ(cases[0]["receipts"][0]["amount"], "1500.00");

  // Expected receipts: the total owed is the customers' debit balances today.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, "20250415");
  sb::Paise owed = 0;
  // Customers in credit are left out and do not reduce the total: closings of -80000 and 30000
  // give 80000 owed.
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underGroup(books, books.ledgers[i].parent, "Sundry Debtors") && closings[i] < 0) owed += -closings[i];
  MoneyComingInScreenState coming;
  coming.setShown(true);
  coming.open(company, qs(books.company.name), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return coming.status() == ScreenState::Status::Loaded || coming.status() == ScreenState::Status::Failed; }, 15000));
  ASSERT_EQ(coming.status(), ScreenState::Status::Loaded) << coming.errorText().toStdString();
  const Json& totals = (*coming.reply())["totals"];
  EXPECT_EQ(paise(totals["owed"]), owed);
  // The page's tie line ends on the books' own total owed.
  EXPECT_TRUE(coming.tieLine().contains(QStringLiteral("(") + QbMoney::exact(double(owed) / 100) + QStringLiteral(")")))
      << coming.tieLine().toStdString();
  EXPECT_GT(owed, 0);
  EXPECT_EQ((*coming.reply())["selections"]["as_on"], "20250415");
  // The window has seven days counting both ends, the 15th to the 21st.
  EXPECT_EQ((*coming.reply())["selections"]["to_date"], "20250421");
  // Every section, set apart or not, is its parties, and all of them add up to the owed; coming in is the
  // three parts counted; a stuck customer's books hold no entry of the last 180 days.
  std::map<std::string, sb::Paise> bySection;
  sb::Paise sectionsTotal = 0;
  std::set<std::string> newOnes;
  for (const Json& sec : (*coming.reply())["sections"]) {
    const std::string k = sec["key"];
    sb::Paise parties = 0;
    for (const Json& party : sec["parties"]) {
      parties += paise(party["amount"]);
      // Picks the parties timed by the company's habit, but only in the three sections that make
      // up coming in. A set is used because one party may stand in several sections and must count
      // once.
      if ((k == "due_now" || k == "next" || k == "overdue") && party["basis"] == "company_habit") newOnes.insert(party["party"]);
    }
    EXPECT_EQ(paise(sec["amount"]), parties) << k;
    bySection[k] = paise(sec["amount"]);
    sectionsTotal += paise(sec["amount"]);
  }
  EXPECT_EQ(sectionsTotal, owed);
  // Every section must be present even when its amount is zero. This is checked before the sums
  // below, since indexing a missing key would quietly read as zero and hide its absence.
  for (const char* k : {"due_now", "next", "overdue", "own_branches", "stuck", "paid_out", "later", "undated", "small", "unbilled"})
    EXPECT_TRUE(bySection.count(k)) << k;
  EXPECT_EQ(paise(totals["coming_in"]), bySection["due_now"] + bySection["next"] + bySection["overdue"]);
  EXPECT_EQ(paise(totals["due_now"]), bySection["due_now"]);
  EXPECT_EQ(paise(totals["overdue"]), bySection["overdue"]);
  EXPECT_GE(totals["new_customers"].get<std::int64_t>(), std::int64_t(newOnes.size()));
  EXPECT_TRUE(newOnes.count(newcomer)) << totals.dump();
  // At least, not exactly, because other customers may be new as well. The newcomer's bill sets
  // the lower bound and coming in the upper one.
  EXPECT_GE(paise(totals["new_customers_amount"]), newcomerBill);
  ASSERT_TRUE(totals.contains("company_usual_days"));
  EXPECT_LE(paise(totals["new_customers_amount"]), paise(totals["coming_in"]));
  EXPECT_EQ(totals["new_customers"].get<std::int64_t>() > 0, paise(totals["new_customers_amount"]) > 0);
  // 180 days before 15 April 2025 is 17 October 2024. The comparison below is strict, so 18
  // October is the first day on which an entry would disprove that a customer is stuck.
  const std::string quietFrom =
      QDate(2025, 4, 15).addDays(-180).toString(QStringLiteral("yyyyMMdd")).toStdString();
  for (const Json& sec : (*coming.reply())["sections"]) {
    if (sec["key"] != "stuck") continue;
    for (const Json& party : sec["parties"])
      for (const sb::Voucher& v : books.vouchers)
        if (!v.isCancelled && !v.isOptional && v.date > quietFrom && v.date <= "20250415") {
          for (const sb::LedgerLine& l : v.ledgerLines) EXPECT_NE(l.ledgerName, party["party"].get<std::string>()) << v.date;
        }
  }
  EXPECT_TRUE(coming.tieLine().startsWith(QStringLiteral("Adds up to the "))) << coming.tieLine().toStdString();
  // A section that the page sets apart must have an amount, so an empty one may not be listed.
  for (const QString& k : coming.apartKeys()) EXPECT_NE(bySection[k.toStdString()], 0) << k.toStdString();

  // The stand-in's switches, each refused by its screen (each on a period of its own, not read before).
  const auto settles = [](ScreenState& st) {
    return QTest::qWaitFor([&] { return st.status() == ScreenState::Status::Loaded || st.status() == ScreenState::Status::Failed; }, 15000);
  };
  // The last day is a parameter so that each switch gets its own period. The cases from here to
  // the end use 20250330 back to 20250326, one each.
  const auto biggestOn = [&](const char* last) {
    auto st = std::make_unique<BiggestPaymentsScreenState>();
    st->setServices({});
    st->setShown(true);
    st->open({QStringLiteral("cash_bank.biggest_payments.v1"), {}, company, qs(books.company.name), qs(from), QString::fromLatin1(last), nullptr});
    return st;
  };
  // Turned on before the screen opens and off once it has settled, so that the reply is built
  // while the switch is on and the next case starts without it.
  switches->payments.largestOtherCompany = true;
  auto foreign = biggestOn("20250330");
  ASSERT_TRUE(settles(*foreign));
  EXPECT_EQ(foreign->status(), ScreenState::Status::Failed);
  switches->payments.largestOtherCompany = false;
  switches->payments.fractionTooBig = true;
  auto tooBig = biggestOn("20250329");
  ASSERT_TRUE(settles(*tooBig));
  EXPECT_EQ(tooBig->status(), ScreenState::Status::Failed);
  switches->payments.fractionTooBig = false;
  for (const int which : {0, 1}) {
    (which == 0 ? switches->payments.tagsReordered : switches->payments.paymentDayOff) = true;
    RepeatedPaymentsScreenState bad;
    bad.setShown(true);
    bad.open({QStringLiteral("cash_bank.repeated_payments.v1"), company, qs(books.company.name), qs(from),
              which == 0 ? QStringLiteral("20250328") : QStringLiteral("20250327"),
              std::make_shared<const Json>(cloud_standin::repeatedPaymentsTags()), nullptr});
    ASSERT_TRUE(settles(bad));
    EXPECT_EQ(bad.status(), ScreenState::Status::Failed) << which;
    switches->payments.tagsReordered = switches->payments.paymentDayOff = false;
  }
  // A month gone from a later period: the trail comes back to the ledger with the notice.
  const Json& firstSource = rs["categories"][0];
  const Json* withMonths = nullptr;
  // The ledger needs at least two months, so that it still has one left after the dropped month
  // and the trail has a ledger to come back to.
  for (const Json& l : firstSource["ledgers"])
    if (l["months"].size() >= 2) {
      withMonths = &l;
      break;
    }
  ASSERT_TRUE(withMonths);
  sources.openLevel(firstSource, 0);
  sources.openLevel(*withMonths, 0);
  sources.openLevel((*withMonths)["months"][0], 0);
  // The month is copied into the switch before the period changes. firstSource and withMonths
  // refer into the reply the screen holds now, so this is the last point where they are read.
  switches->payments.droppedMonth = (*withMonths)["months"][0]["month"];
  FinalDateSelection later;
  later.fromYmd = qs(from);
  later.toYmd = QStringLiteral("20250326");
  sources.change(later);
  ASSERT_TRUE(settles(sources));
  ASSERT_EQ(sources.status(), ScreenState::Status::Loaded);
  // Three levels were opened: source, ledger and month. With the month gone the first two remain,
  // so the depth is 2, and the answer still loads, with a notice in place of a failure.
  EXPECT_EQ(sources.depth(), 2);
  EXPECT_EQ(sources.notice(), receipt_sources::kMonthGone);
  switches->payments.droppedMonth.clear();
}

}  // namespace cash_bank_answers_books_test
