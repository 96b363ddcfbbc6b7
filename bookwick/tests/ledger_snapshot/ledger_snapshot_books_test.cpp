// End to end over the medium sample books synced as the program sends them: the cash and bank ledger's
// snapshot and full ledger, the overdraft account's daily extremes and the clue, and an expense ledger's
// snapshot, months and entry pages, each against the books' own lines; another workspace reads none of it.
#include "core/reply_check.h"
#include "core/service_code_error.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/expense_ledger_api.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>

namespace ledger_snapshot_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::ledgerNamed;

class LedgerSnapshotBooks : public CustomerBooksCloud {
 public:
  LedgerSnapshotBooks() { cloud_standin::wireRoutes(standin, routes, {"ledger_snapshots"}); }
};

std::string money(sb::Paise p) { return sb::rupees(p); }

std::string dayBefore(const std::string& ymd) {
  return QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
}

sb::Paise closingOn(const sb::Books& books, const std::string& ledger, const std::string& day) {
  const std::vector<sb::Paise> closings = sb::tallyClosings(books, day);
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].name == ledger) return closings[i];
  return 0;
}

// The ledger's counting lines in the period, by voucher (in date order) and each line.
struct BookLine {
  std::string voucher, date;
  sb::Paise paise = 0;
};
std::vector<BookLine> linesOf(const sb::Books& books, const std::string& ledger, const std::string& from, const std::string& to) {
  std::vector<BookLine> out;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.date >= from && v.date <= to)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == ledger) out.push_back({v.guid, v.date, l.amount});
  std::stable_sort(out.begin(), out.end(), [](const BookLine& a, const BookLine& b) { return a.date < b.date; });
  return out;
}

CustomerSnapshotScope scopeOf(const QString& company, const sb::Ledger& l, const std::string& from, const std::string& to) {
  return {company, qs(l.guid), qs(from), qs(to)};
}

TEST_F(LedgerSnapshotBooks, CashBankAndExpenseMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const CashBankLedgerApi api;  // the process's cloud client, as home search opens it
  const std::string first = books.company.startingFrom;
  ASSERT_EQ(first.size(), 8u);
  const int year = std::stoi(first.substr(0, 4));
  const std::vector<std::pair<std::string, std::string>> years = {
      {first, std::to_string(year + 1) + "0331"}, {std::to_string(year + 1) + "0401", std::to_string(year + 2) + "0331"}};

  // The main bank: each year opens and closes on the books, its receipts and payments are its lines, and its
  // full ledger paged to the end holds each voucher once and ends on the closing.
  const sb::Ledger& bank = ledgerNamed(books, "HDFC Bank A/c 50100012345");
  for (const auto& [from, to] : years) {
    SCOPED_TRACE(from);
    const CustomerSnapshotScope scope = scopeOf(company, bank, from, to);
    const Json snap = run(api.loadWithAccountType(scope, std::nullopt, Json(), false));
    ASSERT_EQ(snap["state"], "available");
    EXPECT_EQ(snap["identity"]["root_group"], "Bank Accounts");
    EXPECT_TRUE(snap["bank_cc"].is_null());
    const sb::Paise opening = closingOn(books, bank.name, dayBefore(from)), closing = closingOn(books, bank.name, to);
    EXPECT_EQ(snap["balances"]["opening"]["amount"], money(opening));
    EXPECT_EQ(snap["balances"]["closing"]["amount"], money(closing));
    EXPECT_EQ(snap["balances"]["closing"]["signed_cash_amount"], money(-closing));
    sb::Paise debit = 0, credit = 0;
    std::set<std::string> vouchers;
    for (const BookLine& l : linesOf(books, bank.name, from, to)) {
      (l.paise < 0 ? debit : credit) += std::llabs(l.paise);
      vouchers.insert(l.voucher);
    }
    EXPECT_EQ(snap["balances"]["period_debit"], money(debit));
    EXPECT_EQ(snap["balances"]["period_credit"], money(credit));
    for (const char* key : {"opening", "closing", "period_debit", "period_credit"})
      EXPECT_TRUE(json::member(json::member(snap, "field_info"), key).is_string()) << key;

    std::set<std::string> listed;
    Json continuation;
    Json last;
    int pages = 0;
    for (; pages < 100; ++pages) {
      const Json page = run(api.load(scope, true, continuation));
      ASSERT_EQ(page["page_id"], "ledger.cash_bank.ledger");
      // Every page explains its figures, which the page's info buttons show.
      for (const char* key : {"opening", "closing", "running_balance"})
        EXPECT_TRUE(json::member(json::member(page, "field_info"), key).is_string()) << key;
      for (const char* key : {"rows.debit", "rows.credit"})
        EXPECT_TRUE(json::member(json::member(json::member(page, "entries"), "explanations"), key).is_string()) << key;
      for (const Json& row : page["entries"]["rows"]) {
        EXPECT_TRUE(listed.insert(row["voucher_guid"].get<std::string>()).second) << row["voucher_guid"];
        last = row;
      }
      continuation = page["entries"]["continuation"];
      if (continuation.is_null()) break;
    }
    EXPECT_EQ(listed, vouchers);
    EXPECT_GT(pages, 0) << "the busiest bank should need more than one page";
    ASSERT_FALSE(last.is_null());
    EXPECT_EQ(last["running_balance"]["amount"], money(closing));
  }

  // The OD account: its CC/OD block's lowest and highest are the books' daily closings; the clue asks only for
  // a ledger whose every closing of the period is a credit.
  const sb::Ledger& od = ledgerNamed(books, "State Bank of India CC");
  const sb::Ledger& overdrawn = ledgerNamed(books, "Kotak Bank A/c 8812004567");
  for (const sb::Ledger* l : {&od, &bank, &overdrawn}) {
    const auto& [from, to] = years[1];
    SCOPED_TRACE(l->name);
    const CustomerSnapshotScope scope = scopeOf(company, *l, from, to);
    sb::Paise balance = closingOn(books, l->name, dayBefore(from));
    std::map<std::string, sb::Paise> daily{{from, balance}};
    for (const BookLine& line : linesOf(books, l->name, from, to)) daily[line.date] = (balance += line.paise);
    sb::Paise low = -daily.begin()->second, high = low;
    bool allCredit = true;
    for (const auto& [d, p] : daily) {
      low = std::min(low, -p);
      high = std::max(high, -p);
      allCredit = allCredit && p > 0;
    }
    const Json clue = run(api.bankAccountTypeClue(scope));
    EXPECT_EQ(clue["suggest_cc"], allCredit);
    // Of the two under "Bank Accounts", the one overdrawn every day of the year is the one the page asks about.
    if (l != &od) EXPECT_EQ(allCredit, l == &overdrawn);
    if (l != &od) continue;
    const Json snap = run(api.loadWithAccountType(scope, std::nullopt, Json(), false));
    ASSERT_TRUE(snap["bank_cc"].is_object());
    EXPECT_EQ(snap["bank_cc"]["lowest"]["amount"], money(low));
    EXPECT_EQ(snap["bank_cc"]["highest"]["amount"], money(high));
    // Its chart is the books' daily closings: the period's first day, each day with entries and the last day,
    // each placed between the highest closing (at the top) and the lowest (at the bottom).
    std::vector<std::pair<std::string, sb::Paise>> closings(daily.begin(), daily.end());
    if (closings.back().first != to) closings.emplace_back(to, balance);
    sb::Paise top = closings.front().second, bottom = top;
    for (const auto& [d, p] : closings) top = std::max(top, p), bottom = std::min(bottom, p);
    ASSERT_NE(top, bottom) << "a flat year shows nothing of the placing";
    const Json& points = snap["bank_cc"]["chart"]["points"];
    ASSERT_EQ(points.size(), closings.size());
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(closings[i].first);
      EXPECT_EQ(points[i]["date"], closings[i].first);
      EXPECT_EQ(points[i]["amount"], money(closings[i].second));
      EXPECT_NEAR(points[i]["y_fraction"].get<double>(), double(top - closings[i].second) / double(top - bottom), 1e-9);
    }
    // Its activity pages follow each other to the last voucher, each voucher once.
    std::set<std::string> seen;
    for (const Json& r : snap["bank_cc"]["latest_activity"]) seen.insert(r["voucher_guid"].get<std::string>());
    Json next = snap["bank_cc"]["activity_continuation"];
    for (int guard = 0; !next.is_null() && guard < 500; ++guard) {
      const Json page = run(api.loadBankCcActivity(scope, next, std::nullopt));
      for (const Json& r : page["latest_activity"]) EXPECT_TRUE(seen.insert(r["voucher_guid"].get<std::string>()).second);
      next = page["continuation"];
    }
    EXPECT_EQ(std::int64_t(seen.size()), snap["bank_cc"]["voucher_count"].get<std::int64_t>());
  }
  // Read as CC/OD on this device, the bank ledger carries the block too.
  const Json asCc = run(api.loadWithAccountType(scopeOf(company, bank, years[1].first, years[1].second), QStringLiteral("cc"),
                                                Json(), false));
  EXPECT_TRUE(asCc["bank_cc"].is_object());

  // Shop Rent in the second year: the net, the months and every entry page are that year's lines alone.
  const sb::Ledger& rent = ledgerNamed(books, "Shop Rent");
  const ExpenseLedgerApi expenses;
  const auto& [from, to] = years[1];
  const CustomerSnapshotScope scope = scopeOf(company, rent, from, to);
  const Json snap = run(expenses.load(scope));
  ASSERT_EQ(snap["state"], "available");
  sb::Paise net = 0;
  std::map<std::string, sb::Paise> months;
  std::map<std::string, sb::Paise> entries;  // voucher -> its lines' effect
  const std::vector<BookLine> lines = linesOf(books, rent.name, from, to);
  for (const BookLine& l : lines) {
    net -= l.paise;
    months[l.date.substr(0, 6)] -= l.paise;
    entries[l.voucher] -= l.paise;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(snap["summary"]["net_expense"], money(net));
  EXPECT_EQ(snap["months"].size(), 12u);
  for (const Json& m : snap["months"]) EXPECT_EQ(m["net_expense"], money(months[m["month"].get<std::string>()])) << m["month"];
  std::map<std::string, sb::Paise> paged;
  std::int64_t offset = 0, rows = 0;
  for (int guard = 0; guard < 100; ++guard) {
    const Json page = run(expenses.entries(scope, qs(snap["data_fingerprint"].get<std::string>()), std::nullopt, "all", offset));
    for (const Json& r : page["rows"]) {
      paged[r["voucher_guid"].get<std::string>()] += sb::Paise(std::llround(std::stod(r["effect_amount"].get<std::string>()) * 100));
      ++rows;
    }
    if (page["has_more"] != true) break;
    offset = page["next_offset"].get<std::int64_t>();
  }
  EXPECT_EQ(rows, std::int64_t(lines.size()));
  EXPECT_EQ(paged, entries);
  // Its debit groups hold each debit line once, under its voucher's month.
  std::map<std::string, sb::Paise> debits, grouped;
  for (const BookLine& l : lines)
    if (l.paise < 0) debits[l.voucher] -= l.paise;
  ASSERT_FALSE(debits.empty());
  std::int64_t groupedRows = 0;
  const Json groups = run(expenses.movementGroups(scope, qs(snap["data_fingerprint"].get<std::string>()), "debit"));
  for (const Json& party : groups)
    for (const Json& month : party["months"])
      for (const Json& r : month["rows"]) {
        EXPECT_EQ(r["voucher_date"].get<std::string>().substr(0, 6), month["key"].get<std::string>());
        grouped[r["voucher_guid"].get<std::string>()] += sb::Paise(std::llround(r["signed_amount"].get<double>() * 100));
        ++groupedRows;
      }
  EXPECT_EQ(grouped, debits);
  EXPECT_EQ(groupedRows, std::int64_t(std::count_if(lines.begin(), lines.end(), [](const BookLine& l) { return l.paise < 0; })));
  // Its story opens the year at zero: a revenue ledger's earlier lines went to profit and loss.
  ASSERT_FALSE(linesOf(books, rent.name, years[0].first, years[0].second).empty());
  const Json story = cloud_standin::ledgerStory(store->connection(), company.toStdString(), rent.name, from, to);
  EXPECT_DOUBLE_EQ(story["opening"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(story["closing"].get<double>(), double(-net) / 100.0);

  // The interest ledger's refund month is a net credit: its bar sits below zero, the rest above.
  const sb::Ledger& interest = ledgerNamed(books, "Bank Interest Paid");
  const Json interestSnap = run(expenses.load(scopeOf(company, interest, from, to)));
  ASSERT_EQ(interestSnap["state"], "available");
  std::map<std::string, sb::Paise> interestMonths;
  for (const BookLine& l : linesOf(books, interest.name, from, to)) interestMonths[l.date.substr(0, 6)] -= l.paise;
  int creditMonths = 0;
  for (const Json& m : interestSnap["months"]) {
    const sb::Paise net = interestMonths[m["month"].get<std::string>()];
    EXPECT_EQ(m["net_expense"], money(net)) << m["month"];
    creditMonths += net < 0;
  }
  EXPECT_EQ(creditMonths, 1);
  EXPECT_TRUE(interestSnap["summary"]["has_credits"].get<bool>());
  EXPECT_LT(std::stod(interestSnap["chart"]["min"].get<std::string>()), 0.0);

  // Another workspace's company is refused.
  session.accountId = QStringLiteral("ws-2");
  for (int read = 0; read < 2; ++read) {
    try {
      if (read == 0) run(api.load(scopeOf(company, bank, from, to)));
      else run(expenses.load(scope));
      ADD_FAILURE() << "another workspace read the books";
    } catch (const ServiceCodeError& e) {
      EXPECT_EQ(e.statusCode(), 403);
    }
  }
}

}  // namespace ledger_snapshot_books_test
