// End to end, the medium books synced into the cloud stand-in, as on 15 Mar 2025: the Burn Report for its
// default window, folded on the device over runReadQuery and read through the burn loader, leaves the money
// that left cash and bank in that window less the moves between own accounts, worked out here from the
// books, and its comparison month likewise; the Outflow deck lists the open supplier bills due in the 28
// days, and its week columns add up to its total.
#include "kits/report/onb_burn_repository.h"
#include "screens/onb_decks/onb_burn_period.h"
#include "screens/onb_decks/onb_swipe_runway.h"

#include "core/clock.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "tests/support/sample_books_groups.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/onb_decks/deck_books_cloud.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace money_decks_books_test {

using namespace Qt::StringLiterals;
namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::qs;

// Every ledger under Cash-in-Hand, Bank Accounts or Bank OD A/c.
std::set<std::string> moneyLedgers(const sb::Books& b) {
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::set<std::string> out;
  for (const sb::Ledger& l : b.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      const auto money = [](const std::string& n) { return n == "Cash-in-Hand" || n == "Bank Accounts" || n == "Bank OD A/c"; };
      if (money(g) || money(reserved)) {
        out.insert(l.name);
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
  }
  return out;
}

class MoneyDecksBooks : public DeckBooksCloud {
 protected:
  MoneyDecksBooks() {
    cloud_standin::wireRoutes(standin, routes, {"outflow"});
    OnbRunwayHost::burn().clear();
  }
};

// The books' own money out of cash and bank in a window, by voucher, and what came back in the same voucher.
struct BooksBurn {
  sb::Paise out = 0, back = 0;
  sb::Paise net() const { return out - back; }
};
BooksBurn booksBurn(const sb::Books& b, const QString& from, const QString& to) {
  static const std::set<std::string> money = moneyLedgers(b);
  BooksBurn r;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || qs(v.date) < from || qs(v.date) > to) continue;
    sb::Paise o = 0, i = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (money.count(l.ledgerName)) (l.amount > 0 ? o : i) += l.amount > 0 ? l.amount : -l.amount;
    if (o <= 0) continue;
    r.out += o;
    r.back += i;
  }
  return r;
}

using sample_books_groups::underGroup;

// The supplier bills open on `asOf` (the bill's own line less every line naming it) that fall due, by their
// credit period, in the `days` after it or are already past due (those on the first day): ledger name, day
// and what is open, in paise; `overdue` gets the past-due ones with their due day.
std::multiset<std::tuple<std::string, std::string, sb::Paise>> supplierBillsDue(
    const sb::Books& b, const std::string& asOf, int days,
    std::multiset<std::tuple<std::string, std::string, sb::Paise>>* overdue = nullptr) {
  std::set<std::string> suppliers;
  for (const sb::Ledger& l : b.ledgers)
    if (underGroup(b, l.parent, "Sundry Creditors")) suppliers.insert(l.name);
  struct Bill {
    std::string date;
    int credit = -1;
    sb::Paise open = 0;
  };
  std::map<std::pair<std::string, std::string>, Bill> bills;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date > asOf) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (!suppliers.count(l.ledgerName)) continue;
      for (const sb::BillRef& r : l.bills) {
        if (r.name.empty() || (r.billType != "New Ref" && r.billType != "Agst Ref")) continue;
        Bill& bill = bills[{l.ledgerName, r.name}];
        bill.open += r.amount;
        if (r.billType == "New Ref") {
          bill.date = v.date;
          bill.credit = cloud_standin::creditDays(r.creditPeriod);
        }
      }
    }
  }
  const QDate first = QDate::fromString(qs(asOf), u"yyyyMMdd"_s).addDays(1), last = first.addDays(days - 1);
  std::multiset<std::tuple<std::string, std::string, sb::Paise>> out;
  for (const auto& [key, bill] : bills) {
    if (bill.date.empty() || bill.credit < 0 || bill.open <= 0) continue;
    const QDate due = QDate::fromString(qs(bill.date), u"yyyyMMdd"_s).addDays(bill.credit);
    if (due > last) continue;
    const QDate day = due < first ? first : due;
    out.insert({key.first, day.toString(u"yyyyMMdd"_s).toStdString(), bill.open});
    if (due < first && overdue) overdue->insert({key.first, due.toString(u"yyyyMMdd"_s).toStdString(), bill.open});
  }
  return out;
}

TEST_F(MoneyDecksBooks, MoneyDecksMatchBooks) {
  const sb::Books& b = books();
  sync();
  clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
  Clock::setInstance(&clock);
  OnbBurnRepository repo(db(company));
  const std::optional<QString> latest = testing_support::run(repo.latestVoucherYmd(company));
  ASSERT_TRUE(latest);
  const OnbPeriod window = onbBurnWindowFor(QDateTime(QDate(2025, 3, 15), QTime(12, 0)), latest);
  ASSERT_FALSE(window.compareFrom.isEmpty());
  const BooksBurn here = booksBurn(b, window.from, window.to);
  const BooksBurn before = booksBurn(b, window.compareFrom, window.compareTo);
  ASSERT_GT(here.out, 0);
  ASSERT_GT(before.out, 0);

  const auto sumOf = [](const std::vector<OnbBurnCell>& cells) {
    double sum = 0;
    for (const OnbBurnCell& c : cells) sum += c.amount;
    return sum;
  };
  const auto expectBurn = [&](const OnbBurnSnapshot& s, const char* road) {
    SCOPED_TRACE(road);
    EXPECT_EQ(std::llround(s.totalBurn * 100), here.net());
    EXPECT_NEAR(sumOf(s.cells), s.totalBurn, 0.01 * double(s.cells.size()));
    ASSERT_TRUE(s.comparisonTotal);
    EXPECT_EQ(std::llround(*s.comparisonTotal * 100), before.net());
    EXPECT_NEAR(sumOf(s.comparisonCells), *s.comparisonTotal, 0.01 * double(s.comparisonCells.size()));
  };

  // On the device: each window folded from its voucher rows read over runReadQuery.
  const OnbBurnSnapshot folded = testing_support::run(repo.load(company, true, window));
  EXPECT_FALSE(folded.fromServer);
  expectBurn(folded, "the fold");
  EXPECT_EQ(std::llround(folded.moneyOut * 100), here.out);
  EXPECT_EQ(std::llround(folded.transfers * 100), here.back);
  double sections = 0;
  for (const OnbBurnSection& x : folded.sections) sections += x.total;
  EXPECT_NEAR(sections, folded.totalBurn, 1.0) << "heads under the thresholds count in the total but in no head";

  // Through the loaders, as the phone shell wires them: the cloud's payment answers and the outflow read.
  const OnbHostWiring wiring = wireOnbRunway(makeCallRoute([c = client.get()](QString name, Json params) -> QCoro::Task<Json> {
    auto asking = c->rpc(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  }));
  const OnbBurnSnapshot answered = testing_support::run(repo.load(company, true, window));
  EXPECT_TRUE(answered.fromServer);
  expectBurn(answered, "the loader");
  double heads = 0;
  for (const OnbBurnSection& x : answered.sections)
    for (const OnbBurnUnit& u : x.units) heads += u.amount;
  EXPECT_EQ(std::llround(heads * 100), here.net()) << "the purpose rows and the money no ledger was paired with";
  // "Where it went" names each parent group of the ledgers paid once, with those ledgers under it: the
  // suppliers right under Sundry Creditors and those of its sub-group are two heads.
  std::map<std::string, std::string> parentOf;
  for (const sb::Ledger& l : b.ledgers) parentOf[l.name] = l.parent;
  ASSERT_EQ(answered.sections.size(), 1u);
  std::set<QString> named;
  for (const OnbBurnUnit& u : answered.sections[0].units) {
    if (u.unnamed) continue;
    EXPECT_TRUE(named.insert(u.name).second) << "two heads named " << u.name.toStdString();
    sb::Paise lines = 0;
    for (const OnbBurnUnit& l : u.children) {
      lines += std::llround(l.amount * 100);
      EXPECT_EQ(parentOf[l.name.toStdString()], u.name.toStdString()) << l.name.toStdString();
    }
    EXPECT_EQ(lines, std::llround(u.amount * 100)) << u.name.toStdString();
  }
  EXPECT_TRUE(named.count(u"Sundry Creditors"_s) && named.count(u"Creditors - Local"_s));

  // The Outflow deck on the same day: its supplier lines the open supplier bills due in the 28 days.
  auto deck = std::make_unique<OnbRunwaySwipeState>();
  deck->setCompanyGuid(company);
  deck->start();
  testing_support::pumpUntil([&] { return deck->body() != OnbRunwaySwipeState::Body::Loading; }, std::chrono::seconds(60));
  ASSERT_EQ(deck->body(), OnbRunwaySwipeState::Body::Loaded);
  const OnbRunwaySnapshot& s = *deck->snapshot();
  EXPECT_EQ(onbYmd(s.asOf.date()), u"20250315"_s) << "today, inside the books";
  std::multiset<std::tuple<std::string, std::string, sb::Paise>> vendors, overdueLines;
  for (const OnbRunwayItem& l : s.items)
    if (l.cls == OnbRunwayClass::vendors) {
      if (l.estimated) {
        // A bill without a credit period is placed by the supplier's habit; in these books only those already
        // past it reach the four weeks, on their first day.
        ASSERT_TRUE(l.overdueSince) << l.name.toStdString();
        EXPECT_EQ(onbYmd(l.date.date()), u"20250316"_s);
        EXPECT_LT(*l.overdueSince, l.date);
        ASSERT_TRUE(l.habitDays);
        EXPECT_EQ(onbRunwayLineBasis(l), u"Expected 16 Mar \u00b7 past your usual ~%1 days on "_s.arg(*l.habitDays) +
                                             OnbFmt::date(onbYmd(l.overdueSince->date())) + u", so it leaves first"_s);
        continue;
      }
      vendors.insert({l.name.toStdString(), onbYmd(l.date.date()).toStdString(), std::llround(l.amount * 100)});
      if (!l.overdueSince) continue;
      overdueLines.insert({l.name.toStdString(), onbYmd(l.overdueSince->date()).toStdString(), std::llround(l.amount * 100)});
      // The deck says why a bill leaves first.
      EXPECT_EQ(onbRunwayLineBasis(l), u"Expected 16 Mar \u00b7 overdue since "_s + OnbFmt::date(onbYmd(l.overdueSince->date())) +
                                           u", so it leaves first"_s);
    }
  std::multiset<std::tuple<std::string, std::string, sb::Paise>> overdue;
  const auto due = supplierBillsDue(b, "20250315", OnbRunwayHost::kDays, &overdue);
  ASSERT_FALSE(due.empty());
  ASSERT_FALSE(overdue.empty()) << "some supplier bills of these books are past due on the day";
  EXPECT_EQ(vendors, due);
  EXPECT_EQ(overdueLines, overdue);
  // The week columns add up to the total card, which is every line of the weeks and the untied supplier money.
  ASSERT_EQ(s.weekTotals.size(), 4u);
  double columns = 0, inWeeks = 0;
  for (int w = 0; w < 4; ++w) {
    columns += deck->shownWeek(w);
    for (const OnbRunwayItem& l : s.itemsInWeek(w)) inWeeks += l.amount;
    EXPECT_GE(deck->shownWeek(w) + 0.005, s.namedIn(s.itemsInWeek(w))) << "week " << w;
  }
  EXPECT_NEAR(columns, deck->shownTotal(), 0.005);
  EXPECT_NEAR(deck->shownTotal(), inWeeks + s.spread, 0.005);
}

// Each ledger's payments out of cash and bank (vouchers that are not moves between own accounts), by month,
// in paise.
std::map<std::string, std::map<std::string, sb::Paise>> paymentsByMonth(const sb::Books& b) {
  static const std::set<std::string> money = moneyLedgers(b);
  std::map<std::string, std::map<std::string, sb::Paise>> out;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional) continue;
    sb::Paise net = 0;
    bool onlyMoney = true;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      onlyMoney = onlyMoney && money.count(l.ledgerName);
      if (money.count(l.ledgerName)) net += l.amount;
    }
    if (onlyMoney || v.kind == sb::VoucherKind::Contra || net <= 0) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (!money.count(l.ledgerName) && l.amount < 0) out[l.ledgerName][v.date.substr(0, 6)] += -l.amount;
  }
  return out;
}

TEST_F(MoneyDecksBooks, OutflowRouteReadsTheBooks) {
  const sb::Books& b = books();
  sync();
  const auto ask = [&](Json args) { return testing_support::run(client->rpc(u"getOnbOutflow"_s, std::move(args))); };
  const std::string co = company.toStdString();

  // From 1 Mar 2025: the regular payments of December to February at their median, and the advance tax of
  // 15 March left to the owner.
  const Json r = ask({{"companyGuid", co}, {"days", 28}, {"today", "20250301"}});
  EXPECT_EQ(r["asOf"], "20250301");
  const auto paid = paymentsByMonth(b);
  int regular = 0, advanceTax = 0;
  for (const Json& l : r["items"]) {
    const std::string name = l["name"].get<std::string>();
    if (l["askOwner"] == true) {
      ++advanceTax;
      EXPECT_EQ(l["date"], "20250315");
      EXPECT_EQ(l["amount"], 0);
      EXPECT_EQ(l["cls"], "locked");
      continue;
    }
    if (l["cls"] == "vendors") continue;
    ++regular;
    SCOPED_TRACE(name);
    EXPECT_EQ(l["basis"], "median of recent months");
    const auto it = paid.find(name);
    ASSERT_NE(it, paid.end());
    std::vector<sb::Paise> months;
    for (const char* m : {"202412", "202501", "202502"}) {
      const auto p = it->second.find(m);
      ASSERT_NE(p, it->second.end()) << "paid in " << m;
      months.push_back(p->second);
    }
    std::sort(months.begin(), months.end());
    EXPECT_EQ(std::llround(l["amount"].get<double>() * 100), months[1]);
    const std::string day = l["date"].get<std::string>();
    EXPECT_TRUE(day >= "20250302" && day <= "20250329") << day;
  }
  EXPECT_GT(regular, 0) << "rent and the like are paid every month in these books";
  EXPECT_EQ(advanceTax, 1);
  double weeks = 0;
  for (const Json& w : r["weekTotals"]) weeks += w.get<double>();
  double lines = 0;
  for (const Json& l : r["items"]) lines += l["amount"].get<double>();
  EXPECT_NEAR(weeks, lines + r["spread"].get<double>(), 0.01) << "every line falls in the four weeks";
  EXPECT_EQ(r["booksWrittenUp"], true);
  EXPECT_GT(r["bankVouchersLast28"].get<std::int64_t>(), 0);

  // A day after the books' end is held to their last day.
  EXPECT_EQ(ask({{"companyGuid", co}, {"days", 28}, {"today", "20260101"}})["asOf"], r["booksEnd"]);

  // What the read cannot take is refused, and another workspace does not read these books.
  const auto refused = [&](Json args) { return api_test::apiFailure(client->rpc(u"getOnbOutflow"_s, std::move(args))).statusCode(); };
  EXPECT_EQ(refused({{"companyGuid", co}, {"days", 28}, {"today", "2025-03-01"}}), 400);
  EXPECT_EQ(refused({{"companyGuid", co}, {"days", "28"}, {"today", "20250301"}}), 400);
  EXPECT_EQ(refused({{"companyGuid", co}, {"days", 0}, {"today", "20250301"}}), 400);
  EXPECT_EQ(refused({{"days", 28}, {"today", "20250301"}}), 400);
  session.accountId = u"ws-2"_s;
  EXPECT_EQ(refused({{"companyGuid", co}, {"days", 28}, {"today", "20250301"}}), 403);
}

TEST_F(MoneyDecksBooks, PaymentAnswersOfBooksNotYetSyncedAreUnavailable) {
  // The company's masters are in, its vouchers not yet.
  company = qs(books().company.guid);
  uploadMasters(books());
  const OnbPeriod window = onbBurnWindowFor(QDateTime(QDate(2025, 3, 15), QTime(12, 0)), std::nullopt);
  const Json asked{{"report_id", "cash_bank.payment_purpose.v1"}, {"company_guid", company.toStdString()},
                   {"from_date", window.from.toStdString()}, {"to_date", window.to.toStdString()}, {"money_scope", "all"}};
  const Json r = testing_support::run(client->rpc(u"getFinalBusinessQuestion"_s, asked));
  EXPECT_EQ(r["state"], "unavailable");
  EXPECT_EQ(r["selections"]["from_date"], window.from.toStdString());
  // The burn loader says so with the answer's reason, never a Burn Report of nothing spent.
  const auto route = makeCallRoute([c = client.get()](QString name, Json params) -> QCoro::Task<Json> {
    auto asking = c->rpc(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  });
  try {
    (void)testing_support::run(loadOnbBurn(route, QString(), company, window));
    ADD_FAILURE() << "a Burn Report of books not synced";
  } catch (const OnbStateError& e) {
    EXPECT_EQ(e.userMessage(), u"This company's books have not been synced yet."_s);
  }
}

}  // namespace money_decks_books_test
