// The snapshot and ledger calls against the medium books synced into the cloud stand-in: for the busiest
// customer of each financial year, every figure the books' own to the paisa.
#include "final/customer_snapshot/customer_snapshot_api.h"
#include "final/stories/ledger_party_month_drill.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/customer_snapshot_routes.h"
#include "tests/support/sample_books_groups.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/final_stories/scripted_drill_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include <set>

namespace customer_snapshot_books_test {

namespace sb = sample_books;
using home_books_cloud::moneyPaise;
using home_books_cloud::qs;

constexpr auto under = sample_books_groups::underGroup;

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// What the books say of one customer over a period.
struct Worked {
  sb::Paise netSales = 0, received = 0, debits = 0, credits = 0;
  size_t entries = 0;
};

Worked workOut(const sb::Books& b, const std::string& name, const std::string& from, const std::string& to) {
  std::set<std::string> money, sales;
  for (const sb::Ledger& l : b.ledgers) {
    if (under(b, l.parent, "Cash-in-Hand") || under(b, l.parent, "Bank Accounts") || under(b, l.parent, "Bank OD A/c"))
      money.insert(l.name);
    if (under(b, l.parent, "Sales Accounts")) sales.insert(l.name);
  }
  struct Mine {
    const sb::Voucher* v;
    sb::Paise paise;
    bool money;
  };
  std::vector<Mine> mine;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date > to) continue;
    sb::Paise p = 0;
    bool his = false, touches = false, onlyMoney = true;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName == name) his = true, p += l.amount;
      touches = touches || money.count(l.ledgerName);
      onlyMoney = onlyMoney && money.count(l.ledgerName);
    }
    if (his) mine.push_back({&v, p, touches && !onlyMoney && v.kind != sb::VoucherKind::Contra});
  }
  std::stable_sort(mine.begin(), mine.end(), [](const Mine& x, const Mine& y) { return x.v->date < y.v->date; });
  // A receipt a later journal, refund or returned cheque of the same amount undid is not counted.
  std::set<size_t> left;
  for (size_t i = 0; i < mine.size(); ++i) {
    const Mine& u = mine[i];
    const QString n = qs(u.v->narration).toLower();
    const bool cheque = n.contains(QLatin1String("cheque")) && (n.contains(QLatin1String("return")) || n.contains(QLatin1String("bounce")));
    if (u.paise >= 0 || !(cheque || u.v->kind == sb::VoucherKind::Journal || (u.v->kind == sb::VoucherKind::Payment && u.money))) continue;
    for (size_t j = i; j-- > 0;)
      if (mine[j].paise == -u.paise && mine[j].money && !left.count(j)) {
        left.insert(j);
        left.insert(i);
        break;
      }
  }
  Worked w;
  for (size_t i = 0; i < mine.size(); ++i) {
    const sb::Voucher& v = *mine[i].v;
    if (v.date < from) continue;
    if (mine[i].money && !left.count(i)) w.received += mine[i].paise;
    if (v.partyLedgerName == name)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (sales.count(l.ledgerName)) w.netSales += l.amount;
    if (mine[i].paise != 0) {
      ++w.entries;
      (mine[i].paise < 0 ? w.debits : w.credits) += std::llabs(mine[i].paise);
    }
  }
  return w;
}

// The month drill of the amount received walked as a user taps it: every cash or bank ledger, each of its
// months, each month's vouchers. Gives what the vouchers received and how many there are.
std::pair<sb::Paise, size_t> walkReceivedDrill(const Json& groups) {
  std::vector<std::shared_ptr<const LedgerPartyMonthInputs>> pages;
  auto first = std::make_shared<LedgerPartyMonthInputs>();
  first->movementLabel = QStringLiteral("Amount received");
  first->source = drillRows(groups);
  pages.push_back(first);
  sb::Paise received = 0;
  size_t vouchers = 0;
  for (size_t at = 0; at < pages.size(); ++at) {
    auto in = std::make_shared<LedgerPartyMonthInputs>(*pages[at]);
    std::vector<std::shared_ptr<const LedgerPartyMonthInputs>> pushed;
    in->push = [&pushed](std::shared_ptr<const LedgerPartyMonthInputs> next) { pushed.push_back(std::move(next)); };
    LedgerPartyMonthDrillState page;
    page.setShown(true);
    page.openWith(in);
    EXPECT_FALSE(page.failed());
    EXPECT_FALSE(page.rowList().empty()) << "level " << in->drillLevel << " " << in->groupLabel.toStdString();
    if (in->drillLevel == 2) {
      Json rows = testing_support::run(in->source->rows());
      for (const Json& row : rows) {
        EXPECT_FALSE(row.value("voucher_guid", std::string()).empty());
        received += moneyPaise(row["signed_amount"]);
        ++vouchers;
      }
      continue;
    }
    for (int i = 0; i < int(page.rowList().size()); ++i) {
      EXPECT_FALSE(page.rowList()[size_t(i)].figures.join(u' ').contains(u'\u2014')) << page.rowList()[size_t(i)].title.toStdString();
      page.tap(i);
      EXPECT_EQ(pushed.size(), size_t(i + 1)) << "level " << in->drillLevel << ": " << page.rowList()[size_t(i)].title.toStdString()
                                             << " opens nothing";
    }
    for (auto& next : pushed) pages.push_back(std::move(next));
  }
  return {received, vouchers};
}

class SnapshotBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  SnapshotBooks() { cloud_standin::wireRoutes(standin, routes, {"customer_snapshot", "question_answers"}); }
  const sb::Books& b = home_books_cloud::books();
};

TEST_F(SnapshotBooks, SnapshotMatchesBooks) {
  sync();
  std::map<std::string, size_t> ledgerIndex;
  for (size_t i = 0; i < b.ledgers.size(); ++i) ledgerIndex[b.ledgers[i].name] = i;
  int years = 0;
  for (QDate start = home_books_cloud::day(b.company.startingFrom); home_books_cloud::ymd(start) < b.company.endingAt;
       start = start.addYears(1)) {
    const std::string from = home_books_cloud::ymd(start), to = std::min(home_books_cloud::ymd(start.addYears(1).addDays(-1)), b.company.endingAt);
    // The customer with the most vouchers in the year.
    std::map<std::string, int> seen;
    for (const sb::Voucher& v : b.vouchers)
      if (counts(v) && v.date >= from && v.date <= to && !v.partyLedgerName.empty() &&
          under(b, b.ledgers[ledgerIndex.at(v.partyLedgerName)].parent, "Sundry Debtors"))
        ++seen[v.partyLedgerName];
    if (seen.empty()) continue;
    const std::string name = std::max_element(seen.begin(), seen.end(), [](auto& x, auto& y) { return x.second < y.second; })->first;
    const sb::Ledger& ledger = b.ledgers[ledgerIndex.at(name)];
    SCOPED_TRACE(name + " " + from);
    ++years;

    const CustomerSnapshotScope scope{company, qs(ledger.guid), qs(from), qs(to)};
    const CustomerSnapshotData data = testing_support::run(CustomerSnapshotApi(cloudRoute()).load(scope, 5, 5));
    const Worked w = workOut(b, name, from, to);
    ASSERT_NE(w.netSales, 0);
    const CustomerSnapshotSection net = data.section(QStringLiteral("net_sales"));
    EXPECT_EQ(moneyPaise((*data.reply)["sections"]["net_sales"]["amount"]), w.netSales);
    EXPECT_EQ(moneyPaise((*data.reply)["sections"]["receipts"]["amount"]), w.received);
    EXPECT_GT(w.received, 0);
    const auto [drilled, drilledVouchers] = walkReceivedDrill((*data.reply)["sections"]["receipts"]["groups"]);
    EXPECT_EQ(drilled, w.received) << "the received drill's vouchers add up to the figure";
    EXPECT_GT(drilledVouchers, 0u);
    const sb::Paise closing = sb::ledgerClosings(b, to)[ledgerIndex.at(name)];
    EXPECT_EQ(moneyPaise((*data.reply)["sections"]["closing"]["amount"]), closing);
    EXPECT_EQ(data.section(QStringLiteral("closing")).text(QStringLiteral("direction")),
              closing < 0 ? QStringLiteral("Dr") : closing > 0 ? QStringLiteral("Cr") : QString());
    // The sheet's vouchers add up to the figure.
    sb::Paise sheet = 0;
    for (const Json& row : (*data.reply)["sections"]["net_sales"]["vouchers"]) sheet += moneyPaise(row["net_sales"]);
    EXPECT_EQ(sheet, w.netSales);
    EXPECT_TRUE(net.available());
    // Five entries beyond the limit when held, so the next "Load more activity" needs no call.
    EXPECT_LE(data.section(QStringLiteral("recent_activity")).rows(QStringLiteral("rows")).size(), 10u);
    EXPECT_EQ(data.section(QStringLiteral("balance_movement")).text(QStringLiteral("state")), QStringLiteral("not_loaded"));

    // The top item's bills, as the item's row opens them: the catalogue's drill for this one customer adds up
    // to the row's value.
    const std::vector<CustomerSnapshotSection> items = data.section(QStringLiteral("top_items")).rows(QStringLiteral("value_rows"));
    if (!items.empty()) {
      const Json drill = testing_support::run(cloudRoute()->call(
          QStringLiteral("getFinalQuestionDrill"),
          Json{{"questionId", "sales.items.top_for_customer"}, {"companyGuid", company.toStdString()},
               {"fromDate", from}, {"toDate", to}, {"drillKind", "row"},
               {"identity", items[0].text(QStringLiteral("item_key")).toStdString()},
               {"selections", {{"counterparty_key", (*data.reply)["sections"]["top_items"]["counterparty_key"]}}}}));
      EXPECT_FALSE(drill["rows"].empty());
      const auto paise = [](const Json& v) { return v.is_number() ? sb::Paise(std::llround(v.get<double>() * 100)) : moneyPaise(v); };
      const sb::Paise drilled = paise(drill["answer"]["total"]);
      EXPECT_EQ(drilled, moneyPaise((*data.reply)["sections"]["top_items"]["value_rows"][0]["value"]));
      // The fields the item drill's value fields name: the hero's value and each bill's taxable value.
      EXPECT_EQ(paise(drill["hero"]["value"]), drilled);
      sb::Paise bills = 0;
      for (const Json& row : drill["rows"]) bills += paise(row["taxable_value"]);
      EXPECT_EQ(bills, drilled);
    }

    // The ledger page's totals, and every entry reached 25 more at a time.
    Json body = scope.selections();
    size_t limit = 25, shown = 0;
    Json reply;
    for (int step = 0; step < 200; ++step, limit += 25) {
      body["activity_limit"] = limit;
      reply = testing_support::run(cloudRoute()->call(QStringLiteral("getFinalCustomerSnapshotLedger"), body));
      shown = reply["sections"]["entries"]["rows"].size();
      if (!reply["sections"]["entries"].contains("continuation")) break;
      EXPECT_EQ(shown, limit);
    }
    EXPECT_EQ(reply["page_id"], "customer.ledger");
    EXPECT_EQ(shown, w.entries);
    EXPECT_EQ(moneyPaise(reply["sections"]["entries"]["debit_total"]), w.debits);
    EXPECT_EQ(moneyPaise(reply["sections"]["entries"]["credit_total"]), w.credits);
    EXPECT_EQ(moneyPaise(reply["sections"]["balance_movement"]["closing_raw"]), closing);
    EXPECT_EQ(moneyPaise(reply["sections"]["balance_movement"]["opening_raw"]),
              sb::ledgerClosings(b, home_books_cloud::ymd(start.addDays(-1)))[ledgerIndex.at(name)]);
  }
  EXPECT_GE(years, 1);
}

TEST_F(SnapshotBooks, SectionsAndSwitches) {
  sync();
  // The customer whose last sale the books hold, over the books' first year.
  const std::string from = b.company.startingFrom, to = home_books_cloud::ymd(home_books_cloud::day(from).addYears(1).addDays(-1));
  const sb::Voucher* sale = nullptr;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.kind == sb::VoucherKind::Sales && v.date <= to && !v.stockLines.empty()) sale = &v;
  ASSERT_NE(sale, nullptr);
  std::string guid;
  for (const sb::Ledger& l : b.ledgers)
    if (l.name == sale->partyLedgerName) guid = l.guid;
  const CustomerSnapshotScope scope{company, qs(guid), qs(from), qs(to)};
  const CustomerSnapshotApi api(cloudRoute());
  const CustomerSnapshotData data = testing_support::run(api.load(scope, 2, 2, true));
  EXPECT_EQ(data.section(QStringLiteral("balance_movement")).text(QStringLiteral("state")), QStringLiteral("available"));
  EXPECT_TRUE(data.section(QStringLiteral("balance_movement")).at(QStringLiteral("story_views"))->is_object());
  const CustomerSnapshotSection last = data.section(QStringLiteral("last_sale"));
  EXPECT_TRUE(last.available());
  EXPECT_FALSE(last.rows(QStringLiteral("item_lines")).empty());
  // The comparison the server chose: the year before, echoed.
  const CustomerSnapshotSection cmp = data.section(QStringLiteral("sales_comparison"));
  EXPECT_EQ(cmp.text(QStringLiteral("selections.compare_to_date")),
            qs(home_books_cloud::ymd(home_books_cloud::day(from).addDays(-1))));
  // Items: the limit and five more when held.
  const size_t held = data.section(QStringLiteral("top_items")).rows(QStringLiteral("value_rows")).size();
  EXPECT_LE(held, 7u);
  EXPECT_GT(held, 0u);

  // The server's faults, each refused by the check.
  const auto fails = [&](bool cloud_standin::CustomerSnapshotSwitches::*sw) {
    *routes.customerSnapshot = {};
    routes.customerSnapshot.get()->*sw = true;
    try {
      testing_support::run(api.load(scope));
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("read");
  };
  EXPECT_EQ(fails(&cloud_standin::CustomerSnapshotSwitches::sectionOfOtherPeriod), QStringLiteral("Customer section has a different period."));
  EXPECT_EQ(fails(&cloud_standin::CustomerSnapshotSwitches::listSection), QStringLiteral("Customer reply has an unreadable section."));
  EXPECT_EQ(fails(&cloud_standin::CustomerSnapshotSwitches::sectionOfOtherCompany), QStringLiteral("Customer section belongs to another ledger."));
  EXPECT_EQ(fails(&cloud_standin::CustomerSnapshotSwitches::identityUnavailable), QStringLiteral("read"));
  *routes.customerSnapshot = {};
  // A ledger the books do not hold: identity unavailable, with the server's reason.
  const CustomerSnapshotData none = testing_support::run(api.load({company, QStringLiteral("no-such-ledger"), qs(from), qs(to)}));
  EXPECT_FALSE(none.section(QStringLiteral("identity")).available());
  EXPECT_FALSE(none.section(QStringLiteral("identity")).reason().isEmpty());
}

}  // namespace customer_snapshot_books_test
