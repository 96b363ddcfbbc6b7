// The supplier snapshot's reader over the cloud stand-in with the medium books synced into it, for the busiest
// supplier of a financial year: the reply is accepted whole, and its purchases, payments, closing and ledger
// are the books' own; the stand-in's misbehaviours are refused with the reader's sentences.
#include "core/errors.h"
#include "final/supplier_snapshot/supplier_snapshot_api.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace supplier_snapshot_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

class SupplierSnapshotBooks : public HomeBooksCloud {
 protected:
  SupplierSnapshotBooks() { cloud_standin::wireRoutes(standin, routes, {"supplier_snapshot"}); }
};

TEST_F(SupplierSnapshotBooks, TheBusiestSuppliersSnapshotAndLedgerAreTheBooks) {
  sync();
  const sb::Books& b = books();
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  const std::map<std::string, std::string> roots = rootsOf(b);
  const auto rootOf = [&](const std::string& ledger) {
    const auto it = roots.find(ledger);
    return it == roots.end() ? std::string() : it->second;
  };
  // Cash and bank ledgers: under Cash-in-Hand, Bank Accounts or Bank OD A/c at any depth.
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::set<std::string> cashLedgers;
  for (const sb::Ledger& l : b.ledgers) {
    int steps = 0;
    for (std::string g = l.parent; !g.empty() && cashLedgers.size() <= b.ledgers.size();) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c" || reserved == "Cash-in-Hand" ||
          reserved == "Bank Accounts" || reserved == "Bank OD A/c") {
        cashLedgers.insert(l.name);
        break;
      }
      g = it == groups.end() || it->second->parent == g ? std::string() : it->second->parent;
      if (++steps > 64) break;  // the generated books hold no loop; a bound all the same
    }
  }
  // The supplier on the most purchase vouchers of the year.
  std::map<std::string, int> count;
  for (const sb::Voucher& v : b.vouchers)
    if (!v.isCancelled && !v.isDeleted && !v.isOptional && v.kind == sb::VoucherKind::Purchase && v.date >= fy && v.date <= fyEnd)
      ++count[v.partyLedgerName];
  std::string busiest;
  for (const auto& [name, n] : count)
    if (!name.empty() && (busiest.empty() || n > count[busiest])) busiest = name;
  ASSERT_FALSE(busiest.empty());
  size_t index = 0;
  for (size_t i = 0; i < b.ledgers.size(); ++i)
    if (b.ledgers[i].name == busiest) index = i;
  const SupplierSnapshotScope scope{company, qs(b.ledgers[index].guid), qs(fy), qs(fyEnd)};

  // The books: his purchases (Purchase Accounts lines of his purchases and debit notes), his cash and bank
  // payments, his lines of the year.
  sb::Paise bought = 0, paid = 0, debits = 0, credits = 0;
  std::set<std::string> lined;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    sb::Paise mine = 0, purchase = 0;
    bool cash = false;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName == busiest) mine += l.amount;
      if (rootOf(l.ledgerName) == "Purchase Accounts") purchase -= l.amount;
      cash = cash || cashLedgers.count(l.ledgerName);
    }
    bool his = false;
    for (const sb::LedgerLine& l : v.ledgerLines) his = his || l.ledgerName == busiest;
    if (!his) continue;
    if (v.kind == sb::VoucherKind::Purchase || v.kind == sb::VoucherKind::DebitNote) bought += purchase;
    if (v.kind == sb::VoucherKind::Payment && mine < 0 && cash) paid += -mine;
    if (mine != 0) lined.insert(v.guid);
    (mine < 0 ? debits : credits) += mine < 0 ? -mine : mine;
  }
  const sb::Paise closing = sb::ledgerClosings(b, fyEnd)[index];

  const SupplierSnapshotApi api(clientRoute(*client));
  const SupplierSnapshotData d = run(api.load(scope));
  EXPECT_EQ(d.section(u"identity"_s).text(u"supplier"_s), qs(busiest));
  EXPECT_EQ(moneyPaise(Json(d.section(u"purchases"_s).text(u"purchase_value_before_tax"_s).toStdString())), bought);
  sb::Paise listed = 0;
  for (const CustomerSnapshotSection& e : d.section(u"purchases"_s).rows(u"vouchers"_s))
    listed += moneyPaise(Json(e.text(u"purchase_value"_s).toStdString()));
  EXPECT_EQ(listed, bought);
  EXPECT_EQ(moneyPaise(Json(d.section(u"payments"_s).text(u"amount"_s).toStdString())), paid);
  // The closing as the books strike it (a credit up): a creditor's credit balance is what we owe.
  const CustomerSnapshotSection close = d.section(u"closing"_s);
  const sb::Paise shown = moneyPaise(Json(close.text(u"display_amount"_s).toStdString()));
  EXPECT_EQ(close.text(u"direction"_s) == u"owed to us"_s ? -shown : shown, closing);
  EXPECT_EQ(close.text(u"direction"_s), closing > 0 ? u"we owe"_s : closing < 0 ? u"owed to us"_s : u"settled"_s);
  EXPECT_EQ(d.section(u"recent_activity"_s).rows(u"rows"_s).size(), 3u);

  // The ledger: the books' lines of the year, opening plus movement is the closing.
  const CustomerSnapshotSection entries = run(api.ledger(scope));
  std::set<std::string> got;
  for (const CustomerSnapshotSection& r : entries.rows(u"rows"_s)) got.insert(r.text(u"voucher_guid"_s).toStdString());
  EXPECT_EQ(got, lined);
  EXPECT_EQ(moneyPaise(Json(entries.text(u"debit_total"_s).toStdString())), debits);
  EXPECT_EQ(moneyPaise(Json(entries.text(u"credit_total"_s).toStdString())), credits);
  EXPECT_TRUE(entries.flag(u"reconciled"_s));
  const sb::Paise open = moneyPaise(Json(entries.text(u"opening_signed"_s).toStdString()));
  EXPECT_EQ(open + credits - debits, moneyPaise(Json(entries.text(u"closing_signed"_s).toStdString())));
  EXPECT_EQ(moneyPaise(Json(entries.text(u"closing_signed"_s).toStdString())), closing);

  // Each misbehaviour is refused with the reader's sentence.
  struct Case {
    bool cloud_standin::SupplierSnapshotSwitches::*sw;
    const char* sentence;
  } cases[] = {{&cloud_standin::SupplierSnapshotSwitches::sectionOfOtherPeriod, "Supplier entries have a different period."},
               {&cloud_standin::SupplierSnapshotSwitches::emptyPeriodTo, "Supplier entries have a different period."},
               {&cloud_standin::SupplierSnapshotSwitches::entryAfterLastDay, "Supplier entry has a different selection."},
               {&cloud_standin::SupplierSnapshotSwitches::pointOutside, "Balance history has a different period."},
               {&cloud_standin::SupplierSnapshotSwitches::otherLedgerLine, "Original ledger entry does not match."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    routes.supplierSnapshot.get()->*c.sw = true;
    try {
      (void)run(api.load(scope));
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage().toStdString(), c.sentence);
    }
    routes.supplierSnapshot.get()->*c.sw = false;
  }
}

}  // namespace supplier_snapshot_books_test
