// The ledger questions of the cloud stand-in over the medium books synced into it, read through the
// program's own readers, against the books' own figures: closings, period sides, the last receipt and
// payment, every debtor's balance with its story, and a customer's unpaid bills.
#include "core/service_code_error.h"
#include "final/customer_questions/customer_buying_payments_api.h"
#include "final/customer_questions/ledger_closing_question.h"
#include "final/customer_questions/party_balance_api.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/ledger_questions.h"
#include "tests/support/sample_books_groups.h"
#include "tests/home_figures/home_books_cloud.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace ledger_questions_books_test {

using namespace home_books_cloud;

constexpr auto under = sample_books_groups::underGroup;

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

struct Day {
  std::string date;
  std::set<std::string> vouchers;
  sb::Paise total = 0;
};

// The books' latest day on or before `asOn` where money came in from (`in`) or went out to the party.
Day latestMoneyDay(const sb::Books& b, const std::string& party, const std::string& asOn, bool in) {
  std::set<std::string> money;
  for (const sb::Ledger& l : b.ledgers)
    if (under(b, l.parent, "Cash-in-Hand") || under(b, l.parent, "Bank Accounts") || under(b, l.parent, "Bank OD A/c"))
      money.insert(l.name);
  Day best;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date > asOn || v.date < best.date) continue;
    sb::Paise mine = 0;
    bool moneyMoved = false;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName == party) mine += l.amount;
      if (money.count(l.ledgerName) && (in ? l.amount < 0 : l.amount > 0)) moneyMoved = true;
    }
    if (!moneyMoved || (in ? mine <= 0 : mine >= 0)) continue;
    if (v.date > best.date) best = Day{v.date, {}, 0};
    best.vouchers.insert(v.guid);
    best.total += in ? mine : -mine;
  }
  return best;
}

class LedgerQuestionsBooks : public HomeBooksCloud {
 protected:
  LedgerQuestionsBooks() { cloud_standin::wireRoutes(standin, routes, {"ledger_questions"}); }

  const sb::Ledger* firstUnder(const char* root, const std::function<bool(const sb::Ledger&)>& fits = {}) const {
    for (const sb::Ledger& l : books().ledgers)
      if (under(books(), l.parent, root) && (!fits || fits(l))) return &l;
    return nullptr;
  }
  size_t indexOf(const sb::Ledger* l) const { return size_t(l - books().ledgers.data()); }

  CallRoutePtr route = clientRoute(*client);
};

TEST_F(LedgerQuestionsBooks, LedgerQuestionsMatchBooks) {
  sync();
  const sb::Books& b = books();
  const QString co = qs(b.company.guid);
  // A day in the second year, so balances carry a year of lines and revenue ledgers restart.
  const std::string asOn = ymd(day(b.company.startingFrom).addYears(1).addDays(200));
  const std::string fyStart = ymd(day(b.company.startingFrom).addYears(1));
  const std::vector<sb::Paise> closings = sb::tallyClosings(b, asOn);

  // A ledger's closing and its period sides, for a debtor, a bank, a creditor and a sales ledger.
  const sb::Ledger* debtor = firstUnder("Sundry Debtors", [&](const sb::Ledger& l) {
    return !latestMoneyDay(b, l.name, asOn, true).date.empty();
  });
  const sb::Ledger* creditor = firstUnder("Sundry Creditors", [&](const sb::Ledger& l) {
    return !latestMoneyDay(b, l.name, asOn, false).date.empty();
  });
  ASSERT_TRUE(debtor && creditor);
  for (const sb::Ledger* l : {debtor, creditor, firstUnder("Bank Accounts"), firstUnder("Sales Accounts")}) {
    ASSERT_TRUE(l);
    SCOPED_TRACE(l->name);
    LedgerClosingAsk ask{co, qs(l->guid), qs(asOn), QStringLiteral("ledger.closing_as_on"), std::nullopt, std::nullopt};
    const Json closing = run(ledger_closing::load(route, ask));
    ASSERT_EQ(closing["state"], "available");
    EXPECT_EQ(moneyPaise(closing["amount"]), closings[indexOf(l)]);
    EXPECT_EQ(closing["identity"]["ledger_name"], l->name);
    sb::Paise debit = 0, credit = 0;
    for (const sb::Voucher& v : b.vouchers)
      if (counts(v) && v.date >= fyStart && v.date <= asOn)
        for (const sb::LedgerLine& line : v.ledgerLines)
          if (line.ledgerName == l->name) (line.amount < 0 ? debit : credit) += line.amount < 0 ? -line.amount : line.amount;
    for (const auto& [measure, want] : {std::pair{"debit", debit}, std::pair{"credit", credit}, std::pair{"net", credit - debit}}) {
      ask.fromDate = qs(fyStart);
      ask.measure = QString::fromLatin1(measure);
      ask.questionId = QStringLiteral("ledger.period_") + QString::fromLatin1(measure);
      const Json figure = run(ledger_closing::load(route, ask));
      EXPECT_EQ(moneyPaise(figure["amount"]), want) << measure;
    }
  }

  // The last receipt and the last payment name the books' vouchers of that day with their total.
  const LatestLedgerDayApi days(route);
  for (const auto& [kind, party, in] : {std::tuple{LatestLedgerDayKind::receipt, debtor, true},
                                        std::tuple{LatestLedgerDayKind::payment, creditor, false}}) {
    SCOPED_TRACE(party->name);
    const Day want = latestMoneyDay(b, party->name, asOn, in);
    const Json reply = run(days.load(kind, {co, qs(party->guid), qs(asOn)}));
    ASSERT_EQ(reply["state"], "available");
    EXPECT_EQ(reply["date"], want.date);
    std::set<std::string> got;
    for (const Json& e : reply["entries"]) got.insert(e["voucher_guid"].get<std::string>());
    EXPECT_EQ(got, want.vouchers);
    EXPECT_EQ(moneyPaise(reply["day_total"]), want.total);
    EXPECT_EQ(reply["days_before_as_on"], day(want.date).daysTo(day(asOn)));
  }
  const std::vector<Json> suppliers = run(days.suppliers(co));
  std::set<std::string> creditors;
  for (const sb::Ledger& l : b.ledgers)
    if (under(b, l.parent, "Sundry Creditors")) creditors.insert(l.name);
  std::set<std::string> listed;
  for (const Json& s : suppliers) listed.insert(s["supplier"].get<std::string>());
  EXPECT_EQ(listed, creditors);

  // Every debtor in debit, largest first, the leader the largest; its story closes on the books.
  const PartyBalanceScope receivable{co, qs(asOn), QStringLiteral("party.biggest_balance"), QStringLiteral("receivable")};
  const PartyBalanceApi parties(route);
  const Json balances = run(parties.load(receivable));
  std::map<std::string, sb::Paise> want;
  for (size_t i = 0; i < b.ledgers.size(); ++i)
    if (under(b, b.ledgers[i].parent, "Sundry Debtors") && closings[i] < 0) want[b.ledgers[i].guid] = -closings[i];
  ASSERT_FALSE(want.empty());
  std::map<std::string, sb::Paise> got;
  sb::Paise previous = std::numeric_limits<sb::Paise>::max();
  for (const Json& r : balances["rows"]) {
    const sb::Paise p = moneyPaise(r["display_amount"]);
    EXPECT_LE(p, previous);
    previous = p;
    got[r["ledger_guid"].get<std::string>()] = p;
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(balances["count"], want.size());
  const Json& leader = balances["leaders"][0];
  EXPECT_EQ(moneyPaise(balances["leader_amount"]),
            std::max_element(want.begin(), want.end(), [](auto& x, auto& y) { return x.second < y.second; })->second);
  const Json story = run(parties.evidence(receivable, qs(leader["ledger_guid"].get<std::string>())));
  EXPECT_EQ(story["ledger"]["reconciled"], true);
  EXPECT_EQ(moneyPaise(story["parent_row"]["display_amount"]), moneyPaise(balances["leader_amount"]));

  // The evidence page as it reads, for the biggest debtor and the biggest creditor: each balance toward its
  // side, each month's movement by the legend ("+ increases receivable", "+ increases payable"), and opening
  // plus the months reach the closing; each month is the books' own movement of the party in that month.
  const PartyBalanceScope payable{co, qs(asOn), QStringLiteral("party.biggest_balance"), QStringLiteral("payable")};
  // The story's figures are numbers of rupees to two places.
  const auto storyPaise = [](const Json& v) { return v.is_number() ? sb::Paise(std::llround(v.get<double>() * 100.0)) : moneyPaise(v); };
  for (const PartyBalanceScope* scope : {&receivable, &payable}) {
    SCOPED_TRACE(scope->side.toStdString());
    const Json leaders = run(parties.load(*scope))["leaders"];
    ASSERT_FALSE(leaders.empty());
    const std::string guid = leaders[0]["ledger_guid"].get<std::string>();
    const auto party = std::find_if(b.ledgers.begin(), b.ledgers.end(), [&](const sb::Ledger& l) { return l.guid == guid; });
    ASSERT_NE(party, b.ledgers.end());
    // The books keep a debit negative: a debtor's side is the debit one.
    const sb::Paise toward = scope == &receivable ? -1 : 1;
    std::map<std::string, sb::Paise> booksMonths;
    for (const sb::Voucher& v : b.vouchers)
      if (counts(v) && v.date >= fyStart && v.date <= asOn)
        for (const sb::LedgerLine& line : v.ledgerLines)
          if (line.ledgerName == party->name) booksMonths[v.date.substr(0, 6)] += toward * line.amount;
    std::erase_if(booksMonths, [](const auto& m) { return m.second == 0; });
    const Json evidence = run(parties.evidence(*scope, qs(guid)));
    ASSERT_EQ(evidence["ledger"]["reconciled"], true);
    std::map<std::string, sb::Paise> pageMonths;
    sb::Paise movement = 0;
    for (const Json& month : evidence["ledger"]["story_views"]["voucher"]["rows"]) {
      const sb::Paise p = storyPaise(month["amount"]);
      movement += p;
      if (p != 0) pageMonths[month["month"].get<std::string>()] = p;
      sb::Paise lines = 0;
      for (const Json& line : month["children"]) lines += storyPaise(line["amount"]);
      EXPECT_EQ(lines, p) << month["month"];
    }
    EXPECT_EQ(pageMonths, booksMonths);
    ASSERT_FALSE(pageMonths.empty());
    const sb::Paise opening = toward * storyPaise(evidence["ledger"]["opening_raw"]);
    const sb::Paise closing = toward * storyPaise(evidence["ledger"]["closing_raw"]);
    EXPECT_EQ(opening + movement, closing);
    EXPECT_EQ(closing, toward * closings[indexOf(&*party)]);
  }

  // The customer's unpaid bills, every page, sum to what it owes.
  const CustomerBuyingPaymentsApi activity(route);
  std::vector<Json> bills;
  qint64 offset = 0;
  std::optional<QString> on = qs(asOn);
  for (int page = 0; page < 50; ++page) {
    const Json r = run(activity.load(on, co, qs(debtor->guid), offset));
    ASSERT_EQ(r["state"], "available");
    for (const Json& row : r["bills"]["rows"]) bills.push_back(row);
    if (!CustomerBuyingPaymentsApi::hasMore(r)) {
      EXPECT_EQ(moneyPaise(r["closing"]["display_amount"]), std::llabs(closings[indexOf(debtor)]));
      EXPECT_EQ(r["last_receipt"]["date"], latestMoneyDay(b, debtor->name, asOn, true).date);
      break;
    }
    offset = r["bills"]["paging"]["next_offset"].get<qint64>();
  }
  sb::Paise unpaid = 0;
  std::set<std::string> names;
  for (const Json& row : bills) {
    unpaid += moneyPaise(row["remaining_principal"]);
    EXPECT_TRUE(names.insert(row["invoice_key"].get<std::string>()).second) << "a bill twice";
  }
  if (closings[indexOf(debtor)] < 0) {
    EXPECT_EQ(unpaid, -closings[indexOf(debtor)]);
  }

  // A company of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  for (const char* call : {"getFinalLedgerLastEntry", "getFinalLedgerClosingQuestion", "getFinalPartyBalanceQuestion",
                           "getFinalCustomerBuyingPaymentActivity", "getFinalSupplierChoices"}) {
    try {
      run(route->call(QString::fromLatin1(call),
                      Json{{"company_guid", json::toStd(co)}, {"ledger_guid", debtor->guid}, {"as_on", asOn}}));
      ADD_FAILURE() << call << ": another workspace read the books";
    } catch (const ServiceCodeError& e) {
      EXPECT_EQ(e.statusCode(), 403) << call;
    }
  }
}

}  // namespace ledger_questions_books_test
