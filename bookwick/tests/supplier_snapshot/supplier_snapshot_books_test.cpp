// The supplier snapshot's reader over the cloud stand-in with the medium books synced into it, for the busiest
// supplier of a financial year: the reply is accepted whole, and its purchases, payments, closing and ledger
// are the books' own; the stand-in's misbehaviours are refused with the reader's sentences.
#include "core/errors.h"
#include "final/home/home_screen_ids.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_ids.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screens.h"
#include "final_records/final_home_search.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/home/home_search_destinations.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/supplier_snapshot/supplier_snapshot_fixture.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/supplier_snapshot/supplier_snapshot_api.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/supplier_snapshot_routes.h"
#include "standins/pg/pg_cluster.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace supplier_snapshot_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

class SupplierSnapshotBooks : public HomeBooksCloud {
 protected:
  SupplierSnapshotBooks() { cloud_standin::wireRoutes(standin, routes, {"supplier_snapshot", "final_masters"}); }
};

// The busiest supplier of the books' first financial year and the books' own sums for him.
struct Busiest {
  // Dates are yyyyMMdd text, which sorts in day order, so plain string comparison picks the
  // vouchers of the year.
  std::string fy, fyEnd, name;
  // Position in the books' ledger list, needed because the closings are looked up by that position
  // and not by name.
  size_t index = 0;
  SupplierSnapshotScope scope;
  // Whole paise. Debits and credits are both kept as positive sums, while closing is signed with a
  // credit balance above zero.
  sb::Paise bought = 0, paid = 0, debits = 0, credits = 0, closing = 0;
  std::set<std::string> lined;       // his vouchers with a line on his ledger
  std::set<std::string> purchaseBills;
};

// Works the figures out from the sample books alone, never from a reply, so the tests compare two
// separate reckonings. The name stays empty when the year has no purchase voucher with a party.
Busiest busiestOf(const sb::Books& b, const QString& company) {
  Busiest out;
  // The last day is a year on, less one day: a start of 20240401 gives 20250331.
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  const std::map<std::string, std::string> roots = rootsOf(b);
  // A ledger name with no known root gives an empty string, which matches no group name and so
  // adds nothing to the purchases.
  const auto rootOf = [&](const std::string& ledger) {
    const auto it = roots.find(ledger);
    return it == roots.end() ? std::string() : it->second;
  };
  // Cash and bank ledgers: under Cash-in-Hand, Bank Accounts or Bank OD A/c at any depth.
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::set<std::string> cashLedgers;
  for (const sb::Ledger& l : b.ledgers) {
    // Climbs from the ledger's parent group towards the top and stops at the first cash or bank
    // group, so a ledger in a nested subgroup is found too.
    int steps = 0;
    for (std::string g = l.parent; !g.empty() && cashLedgers.size() <= b.ledgers.size();) {
      const auto it = groups.find(g);
      // The reserved name is tested as well as the group's own name, so a renamed cash or bank
      // group is still recognised.
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c" || reserved == "Cash-in-Hand" ||
          reserved == "Bank Accounts" || reserved == "Bank OD A/c") {
        cashLedgers.insert(l.name);
        break;
      }
      // An unknown group, or one that is its own parent, ends the climb with an empty name.
      g = it == groups.end() || it->second->parent == g ? std::string() : it->second->parent;
      if (++steps > 64) break;  // the generated books hold no loop; a bound all the same
    }
  }
  // The supplier on the most purchase vouchers of the year.
  std::map<std::string, int> count;
  // Cancelled, deleted and optional vouchers do not count, here or in the sums below. Both end
  // days of the year are included.
  for (const sb::Voucher& v : b.vouchers)
    if (!v.isCancelled && !v.isDeleted && !v.isOptional && v.kind == sb::VoucherKind::Purchase && v.date >= fy && v.date <= fyEnd)
      ++count[v.partyLedgerName];
  std::string busiest;
  // Only a strictly higher count replaces the leader, so on a tie the name that sorts first wins
  // and the choice is the same on every run. Looking up the leader's count adds no key, as his
  // name came from this map.
  for (const auto& [name, n] : count)
    if (!name.empty() && (busiest.empty() || n > count[busiest])) busiest = name;
  // Returns before the ledger lookup, which would otherwise leave index at 0 and describe an
  // unrelated ledger. The tests assert on the name for this reason.
  if (busiest.empty()) return out;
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
    // Line amounts are signed with debits below zero. `mine` keeps that sign for his own ledger,
    // while `purchase` flips it so that goods bought come out positive.
    sb::Paise mine = 0, purchase = 0;
    bool cash = false;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName == busiest) mine += l.amount;
      if (rootOf(l.ledgerName) == "Purchase Accounts") purchase -= l.amount;
      cash = cash || cashLedgers.count(l.ledgerName);
    }
    // Asked apart from `mine`, because lines on his ledger can cancel to zero and the voucher is
    // still his.
    bool his = false;
    for (const sb::LedgerLine& l : v.ledgerLines) his = his || l.ledgerName == busiest;
    if (!his) continue;
    // A debit note lowers the figure through its sign. A bill with a purchase line of -100000 adds
    // 100000, a return with a line of +20000 adds -20000, and bought ends at 80000 paise.
    if (v.kind == sb::VoucherKind::Purchase || v.kind == sb::VoucherKind::DebitNote) bought += purchase;
    if (v.kind == sb::VoucherKind::Purchase) out.purchaseBills.insert(v.guid);
    // Only a debit to him counts, and only when some line of the voucher is on a cash or bank
    // ledger. A payment entry settled through another kind of ledger is left out.
    if (v.kind == sb::VoucherKind::Payment && mine < 0 && cash) paid += -mine;
    // His lines are netted within each voucher before they are split into sides: -50000 and +20000
    // make one debit of 30000 and no credit. A voucher that nets to zero is not listed and changes
    // neither sum.
    if (mine != 0) lined.insert(v.guid);
    (mine < 0 ? debits : credits) += mine < 0 ? -mine : mine;
  }
  // The balance at the end of the last day, so it also carries what was open before the year,
  // which the debits and credits above do not.
  const sb::Paise closing = sb::ledgerClosings(b, fyEnd)[index];

  out.fy = fy;
  out.fyEnd = fyEnd;
  out.name = busiest;
  out.index = index;
  out.scope = scope;
  out.bought = bought;
  out.paid = paid;
  out.debits = debits;
  out.credits = credits;
  out.closing = closing;
  out.lined = lined;
  return out;
}

TEST_F(SupplierSnapshotBooks, TheBusiestSuppliersSnapshotAndLedgerAreTheBooks) {
  sync();
  const Busiest x = busiestOf(books(), company);
  ASSERT_FALSE(x.name.empty());
  const std::string& busiest = x.name;
  const SupplierSnapshotScope& scope = x.scope;
  const sb::Paise bought = x.bought, paid = x.paid, debits = x.debits, credits = x.credits, closing = x.closing;
  const std::set<std::string>& lined = x.lined;
  const SupplierSnapshotApi api(clientRoute(*client));
  const SupplierSnapshotData d = run(api.load(scope));
  EXPECT_EQ(d.section(u"identity"_s).text(u"supplier"_s), qs(busiest));
  // Amounts arrive as text and are wrapped in Json for moneyPaise, so the comparison is between
  // whole paise and allows no rounding slack.
  EXPECT_EQ(moneyPaise(Json(d.section(u"purchases"_s).text(u"purchase_value_before_tax"_s).toStdString())), bought);
  sb::Paise listed = 0;
  for (const CustomerSnapshotSection& e : d.section(u"purchases"_s).rows(u"vouchers"_s))
    listed += moneyPaise(Json(e.text(u"purchase_value"_s).toStdString()));
  EXPECT_EQ(listed, bought);
  EXPECT_EQ(moneyPaise(Json(d.section(u"payments"_s).text(u"amount"_s).toStdString())), paid);
  // The closing as the books strike it (a credit up): a creditor's credit balance is what we owe.
  const CustomerSnapshotSection close = d.section(u"closing"_s);
  const sb::Paise shown = moneyPaise(Json(close.text(u"display_amount"_s).toStdString()));
  // The displayed amount has no sign of its own; the direction carries it. A closing of -50000
  // paise shows as 500.00 with "owed to us", and is negated here to match the books.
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
  // With credits counted up, an opening of 10000, credits of 50000 and debits of 30000 must close
  // at 30000.
  EXPECT_EQ(open + credits - debits, moneyPaise(Json(entries.text(u"closing_signed"_s).toStdString())));
  EXPECT_EQ(moneyPaise(Json(entries.text(u"closing_signed"_s).toStdString())), closing);

  // Each misbehaviour is refused with the reader's sentence.
  struct Case {
    // A pointer to the switch's member lets one loop turn on a different flag for each case.
    bool cloud_standin::SupplierSnapshotSwitches::*sw;
    const char* sentence;
  } cases[] = {{&cloud_standin::SupplierSnapshotSwitches::sectionOfOtherPeriod, "Supplier entries have a different period."},
               {&cloud_standin::SupplierSnapshotSwitches::emptyPeriodTo, "Supplier entries have a different period."},
               {&cloud_standin::SupplierSnapshotSwitches::entryAfterLastDay, "Supplier entry has a different selection."},
               {&cloud_standin::SupplierSnapshotSwitches::pointOutside, "Balance history has a different period."},
               {&cloud_standin::SupplierSnapshotSwitches::otherLedgerLine, "Original ledger entry does not match."}};
  // The switches are tried one at a time on the same scope that was accepted above, so a refusal
  // can only come from the switch in hand.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    routes.supplierSnapshot.get()->*c.sw = true;
    try {
      (void)run(api.load(scope));
      // Records the failure without leaving the loop, so the switch is still turned off and the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage().toStdString(), c.sentence);
    }
    // Left on, this switch could make the next case fail with the wrong sentence.
    routes.supplierSnapshot.get()->*c.sw = false;
  }
}

// The ledger's lines are read from his own lines: no step of the read goes over more rows than his vouchers
// hold lines (and the voucher types), however many vouchers the books have up to the last day.
TEST_F(SupplierSnapshotBooks, TheLedgerReadGoesByHisOwnLines) {
  sync();
  const Busiest x = busiestOf(books(), company);
  ASSERT_FALSE(x.name.empty());
  size_t hisLines = 0, vouchersToLastDay = 0;
  for (const sb::Voucher& v : books().vouchers) {
    // There is no lower bound on the date: the opening balance rests on his earlier vouchers, so
    // the read may go over those too.
    if (v.date > x.fyEnd) continue;
    ++vouchersToLastDay;
    bool his = false;
    for (const sb::LedgerLine& l : v.ledgerLines) his = his || l.ledgerName == x.name;
    // All lines of a voucher that touches him are counted, not just those on his ledger.
    if (his) hisLines += v.ledgerLines.size();
  }
  // Twice his lines plus a fixed allowance for small reads such as the voucher types: 300 lines
  // give a bound of 800 rows.
  const size_t bound = 2 * hisLines + 200;
  // A read that went through every voucher would go over at least this many rows. Demanding more
  // than four times the bound keeps such a read from slipping under it; with a bound of 800 the
  // books need over 3,200 vouchers.
  ASSERT_GT(vouchersToLastDay, 4 * bound) << "the books are too small to tell the two reads apart";
  // ANALYZE makes PostgreSQL run the query, so the plan holds the rows really read and not the
  // planner's estimates.
  const std::string sql = std::string("EXPLAIN (ANALYZE, FORMAT JSON) ") + cloud_standin::supplierSnapshotLinesSql();
  const auto plan = stored_rows::textRows(PgCluster::shared().connection(), sql.c_str(), {company.toStdString(), x.name, x.fyEnd});
  ASSERT_EQ(plan.size(), 1u);
  // A null cell becomes an empty array, which the next assertion reports in place of a parse
  // error.
  const Json parsed = Json::parse(plan[0][0].value_or("[]"));
  ASSERT_TRUE(parsed.is_array() && !parsed.empty());
  double most = 0;
  std::string where;
  // A stack of plan nodes still to visit. The pointers lead into `parsed`, which is const and
  // outlives the loop.
  std::vector<const Json*> todo{&parsed[0]["Plan"]};
  while (!todo.empty()) {
    // The reference is to the node in `parsed`, not to the stack's slot, so it stays good after
    // the pop.
    const Json& node = *todo.back();
    todo.pop_back();
    if (node.value("Relation Name", std::string()) == "ingest_rows") {
      // PostgreSQL gives both row counts as averages per loop, so they are multiplied by the
      // loops: 4 rows kept and 1 filtered out over 50 loops is 250 rows read. A count missing from
      // the node is taken as zero.
      const double read = (node.value("Actual Rows", 0.0) + node.value("Rows Removed by Filter", 0.0)) * node.value("Actual Loops", 1.0);
      if (read > most) {
        most = read;
        where = node.value("Index Name", node.value("Node Type", std::string()));
      }
    }
    if (node.contains("Plans"))
      for (const Json& child : node["Plans"]) todo.push_back(&child);
  }
  // If no scan of the table were found, `most` would stay 0 and the bound below would pass without
  // having measured anything.
  EXPECT_GT(most, 0);
  EXPECT_LE(most, double(bound)) << "read " << most << " rows by " << where << " for " << hisLines << " lines of his";
}

// The page as a user reaches it: the home search finds the busiest supplier, its destination opens the
// snapshot, whose purchases, paid and closing are the books'; the sheets add up; a recent entry opens its voucher.
TEST_F(SupplierSnapshotBooks, SupplierSnapshotMatchesBooks) {
  sync();
  const Busiest x = busiestOf(books(), company);
  ASSERT_FALSE(x.name.empty());
  OnbMotion::setAnimationsOff(true);
  SupplierSnapshotServices services = SupplierSnapshotServices::defaults();
  services.route = clientRoute(*client);
  QStringList openedVouchers;
  // The capture copies the default opener before the assignment replaces it, so the wrapper notes
  // the GUID and then navigates as usual. This must come before the screens are registered with
  // these services.
  services.openVoucher = [&openedVouchers, open = services.openVoucher](QString c, QString n, QString g) {
    openedVouchers << g;
    open(c, n, g);
  };
  registerSupplierSnapshotScreens(services);
  // A placeholder stands in for the voucher page, so the test checks that it is reached and not
  // what it shows.
  ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, u"Voucher"_s);
  QmlHarness h;
  ASSERT_NE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SUPPLIER_SNAPSHOT_TEST_DIR "/SupplierHost.qml")), {}, QSize(390, 844)), nullptr);
  ScreenRegistry::registerPlaceholder(ScreenIds::homeRecentActivity, u"Recent activity"_s);
  Navigator::instance().open(ScreenIds::homeRecentActivity, {});
  // Remembered with the home page open, so the end of the test can tell that every page opened
  // since has been closed.
  const int depth = Navigator::instance().depth();

  // The home search: his ledger row, its opener and where it leads.
  const HomeSearchScope scope{company, u"Sahyadri Trading & Co."_s, day(x.fy), day(x.fyEnd)};
  const FinalHomeSearchSections found = run(FinalHomeSearchSectionsApi(clientRoute(*client)).search(scope, qs(x.name)));
  // The row is matched by ledger GUID, since a search by name may also return other rows.
  std::optional<FinalHomeSearchRow> hit;
  for (const FinalHomeSearchSection& s : found.sections)
    for (const FinalHomeSearchRow& r : s.rows)
      if (r.entityGuid == x.scope.ledgerGuid) hit = r;
  ASSERT_TRUE(hit) << "the search does not find " << x.name;
  const HomeSearchOpener opener = home_search::rowOpener(*hit);
  ASSERT_EQ(opener, HomeSearchOpener::Supplier);
  const std::optional<home_search::Destination> to = home_search::destination(opener, *hit, scope);
  ASSERT_TRUE(to);
  ASSERT_EQ(to->screenId, ScreenIds::supplierSnapshot);
  // The page is opened with the destination's own arguments and not with the scope worked out from
  // the books; the comparison of scopes further down shows that the two agree.
  Navigator::instance().open(to->screenId, to->arguments);
  QObject* pageItem = Navigator::instance().currentPage();
  ASSERT_TRUE(pageItem);
  auto* page = qobject_cast<SupplierSnapshotScreenState*>(pageItem->property("screenState").value<QObject*>());
  ASSERT_TRUE(page);
  ASSERT_TRUE(h.settleUntil([&] { return !page->busy(); }, 20000));
  ASSERT_EQ(page->body(), SupplierSnapshotScreenState::Body::Snapshot);
  h.settleLayout();
  h.savePng(u"supplier-snapshot-books-390"_s);
  EXPECT_EQ(page->supplierName(), qs(x.name));
  EXPECT_TRUE(page->scope().sameAs(x.scope));
  const auto paise = [](const QString& exact) {
    // "₹1,23,456.70" or "-₹…" in paise.
    QString t = exact;
    // The sign is noted first because it stands before the rupee sign, then put back once the
    // marks and commas are gone: "-₹1,23,456.70" becomes "-123456.70", or -12345670 paise.
    const bool negative = t.startsWith(u'-');
    t.remove(u'-').remove(u'₹').remove(u',');
    return moneyPaise(Json(((negative ? u"-"_s : QString()) + t).toStdString()));
  };
  EXPECT_EQ(paise(page->purchases().exact), x.bought);
  EXPECT_EQ(paise(page->payments().exact), x.paid);
  const QString side = page->closing().direction;
  const sb::Paise shown = paise(page->closing().exact);
  EXPECT_EQ(side == u"owed to us"_s ? -shown : shown, x.closing);
  // The checks above read the screen's state object; this one reads the text of the item on the
  // page.
  EXPECT_EQ(paise(h.find(u"supplierClosingExact"_s)->property("text").toString()), shown);
  EXPECT_EQ(page->recentList().size(), 3u);

  // The purchases sheet adds up to its total, bill by bill the books' purchases.
  page->openEvidence(u"purchases"_s);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshotEvidence; }));
  auto* evidence = qobject_cast<SupplierSheetState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(evidence);
  sb::Paise listed = 0, total = 0;
  std::set<std::string> bills;
  for (const SupplierSheetPart& p : evidence->partList()) {
    if (p.kind == SupplierSheetPart::Entry) {
      listed += paise(p.firstAmount);
      bills.insert(p.guid.toStdString());
    }
    if (p.key == u"evidence-total"_s) total = paise(p.value);
  }
  EXPECT_EQ(total, x.bought);
  EXPECT_EQ(listed, total);
  // Tested as a subset only, because his lined vouchers also include payments and other entries
  // that are not purchases.
  for (const std::string& g : bills) EXPECT_TRUE(x.lined.count(g)) << g;
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));

  // The ledger sheet: the books' lines, and opening plus the movement is the closing.
  page->openLedger();
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshotLedger; }));
  auto* ledger = qobject_cast<SupplierSheetState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(ledger);
  ASSERT_TRUE(h.settleUntil([&] { return !ledger->busy(); }, 20000));
  ASSERT_FALSE(ledger->failed());
  std::set<std::string> lines;
  sb::Paise dr = 0, cr = 0, debitTotal = 0, creditTotal = 0;
  // Optional, so that a missing balance row is told apart from a balance of zero.
  std::optional<sb::Paise> opening, closing;
  QString openingSide, closingSide;
  for (const SupplierSheetPart& p : ledger->partList()) {
    if (p.kind == SupplierSheetPart::Entry) {
      lines.insert(p.guid.toStdString());
      // An entry has two amount slots, and the label says which side each belongs to. A slot with
      // neither label is skipped and its text is never parsed.
      for (const auto& [amount, label] : {std::pair{p.firstAmount, p.firstLabel}, std::pair{p.secondAmount, p.secondLabel}}) {
        if (label == u"Dr"_s) dr += paise(amount);
        if (label == u"Cr"_s) cr += paise(amount);
      }
    }
    if (p.key == u"ledger-debits"_s) debitTotal = paise(p.value);
    if (p.key == u"ledger-credits"_s) creditTotal = paise(p.value);
    if (p.key == u"ledger-opening"_s) opening = paise(p.value), openingSide = p.side;
    if (p.key == u"ledger-closing"_s) closing = paise(p.value), closingSide = p.side;
  }
  EXPECT_EQ(lines, x.lined);
  EXPECT_EQ(dr, x.debits);
  EXPECT_EQ(cr, x.credits);
  EXPECT_EQ(debitTotal, x.debits);
  EXPECT_EQ(creditTotal, x.credits);
  ASSERT_TRUE(opening && closing);
  // Puts the sign back from the side text, as for the closing on the main page, so that the sum
  // below runs with credits up.
  const auto signedBalance = [](sb::Paise v, const QString& s) { return s == u"owed to us"_s ? -v : v; };
  EXPECT_EQ(signedBalance(*opening, openingSide) + x.credits - x.debits, signedBalance(*closing, closingSide));
  EXPECT_EQ(signedBalance(*closing, closingSide), x.closing);
  QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));

  // A recent entry opens its voucher.
  const QString recent = page->recentList().front().guid;
  auto* row = findItem(h.window(), u"supplier-voucher-"_s + recent);
  ASSERT_TRUE(row);
  auto* flick = qobject_cast<QQuickItem*>(h.find(u"supplier-snapshot-content"_s));
  // Scrolls the row to 100 below the top, or to the very start if it is nearer than that: a row at
  // 640 gives 540, one at 60 gives 0. The row's y equals its content position only while the page
  // has not yet been scrolled.
  flick->setProperty("contentY", std::max(0.0, row->mapToItem(flick, QPointF(0, 0)).y() - 100));
  h.settleLayout();
  // The click point is taken after the layout settles, since scrolling moves the row within the
  // window.
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::universalVoucherDrilldown; }));
  // Comparing the whole list also catches a second opening from the one click.
  EXPECT_EQ(openedVouchers, QStringList{recent});
  // His voucher in the books, whichever year it is of.
  bool his = false;
  for (const sb::Voucher& v : books().vouchers)
    if (v.guid == recent.toStdString())
      for (const sb::LedgerLine& l : v.ledgerLines) his = his || l.ledgerName == x.name;
  EXPECT_TRUE(his) << recent.toStdString();
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::supplierSnapshot; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth; }));
  // Any QML warning gathered during the whole walk fails the test, even when every figure was
  // right.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace supplier_snapshot_books_test
