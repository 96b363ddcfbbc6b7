// End to end: the medium sample books, with a credit card's charges and repayment and a supplier paid twice
// on one day added, synced into the cloud stand-in; what the money was paid for, the cash spent on the cash
// ledger with its balance check, a supplier's bookings, the card's allocation, receipt sources and repeated
// payments, each against the books' own figures worked out here.
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/cash_bank/cash_bank_period_summary_screen.h"
#include "final/question_bank/cash_bank/money_coming_in_screen.h"
#include "final/question_bank/cash_bank/payment_purpose_screen.h"
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "final/question_bank/cash_bank/repeated_payments_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "core/clock.h"
#include "kits/qb/qb_widgets.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/payment_question_listings.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/question_bank/recorded_question_pages.h"
#include "tests/support/sample_books_groups.h"

#include <QDate>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>

namespace cash_payment_books_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using sample_books_groups::underGroup;

// Takes the name of a ledger's parent group, not the ledger's own name. Overdraft accounts are
// asked for by their own group, so a payment out of an overdraft counts as money leaving just like
// one out of cash.
bool isMoney(const sb::Books& books, const std::string& parent) {
  return underGroup(books, parent, "Cash-in-Hand") || underGroup(books, parent, "Bank Accounts") || underGroup(books, parent, "Bank OD A/c");
}

class CashPaymentBooks : public SalesBillCloud {
 protected:
  CashPaymentBooks() {
    cloud_standin::registerCashBankRoutes(standin, cloud, switches);
    cloud_standin::wireRoutes(standin, routes, {"drilldown"});
  }
  std::shared_ptr<cloud_standin::CashBankSwitches> switches = std::make_shared<cloud_standin::CashBankSwitches>();
};

// Waits for either end state, so a screen that fails stops the wait at once instead of using up
// the 20 seconds. A true result therefore doesn't mean loaded: callers check the status next.
template <typename S>
bool settled(S& s) {
  return QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 20000);
}

// The vouchers the payment purpose page opens, each given the page's call.
class CashBooksPurposeVouchers : public PaymentPurposeServices {
 public:
  // Records the guid and finishes without reading anything; a request that arrives without the
  // page's call fails the expectation but is still recorded.
  QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
    EXPECT_TRUE(o.snapshotRpc);
    opened.push_back(r.voucherGuid);
    co_return;
  }
  std::vector<QString> opened;
};
// The vouchers the repeated payments page opens: each voucher's detail as the voucher view reads it, over the
// call it is given.
class CashBooksRepeatedVouchers : public RepeatedPaymentsServices {
 public:
  // The guid recorded is the one in the answer, not the one asked for, and it is added only after
  // the call returns. A wait on the size of opened is thus also a wait for the reads to succeed.
  QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
    const CallRoutePtr route = orCloud(o.snapshotRpc);
    const Json detail = co_await route->call(u"getVoucherDetail"_s, VoucherDetailService::params(r));
    opened.push_back(qs(detail["voucher"]["voucher_guid"].get<std::string>()));
  }
  std::vector<QString> opened;
};

TEST_F(CashPaymentBooks, CashPaymentsMatchBooks) {
  // Today is fixed at 15 April 2025, after the period's end. The closings taken for the money
  // coming in check further down use the same day, so the two dates must change together.
  FakeClock fake(QDateTime(QDate(2025, 4, 15), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(fake);
  sb::Books books = sb::generate(11, sb::Size::Medium);
  const std::string from = "20240401", to = "20250331";
  // Cancelled, deleted and optional vouchers stay in the books and are uploaded with the rest, but
  // they must not add to any expected figure.
  const auto counts = [](const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; };
  std::map<std::string, std::string> parentOf;
  // A copy of each ledger's parent, used for all the grouping below. It doesn't follow changes in
  // books, so adding or moving a ledger has to update it too.
  for (const sb::Ledger& l : books.ledgers) parentOf[l.name] = l.parent;
  // The count check comes first because the subscript would insert an empty parent for an unknown
  // name. Such a ledger is simply not money.
  const auto money = [&](const std::string& ledger) { return parentOf.count(ledger) && isMoney(books, parentOf[ledger]); };

  // A payment of two lines out of a bank, to copy.
  const sb::Voucher* pay = nullptr;
  // The !pay condition keeps the first match although the loop runs on. Two lines mean one debit
  // and one credit, the shape that the vouchers made below fill in by position.
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.kind == sb::VoucherKind::Payment && v.date >= "20240701" && v.ledgerLines.size() == 2 &&
        underGroup(books, parentOf[v.partyLedgerName], "Sundry Creditors") && !pay)
      pay = &v;
  ASSERT_TRUE(pay);
  std::string bank;
  for (const sb::LedgerLine& l : pay->ledgerLines)
    if (money(l.ledgerName)) bank = l.ledgerName;
  ASSERT_FALSE(bank.empty());
  std::string expenseA, expenseB;
  // Takes two different expense ledgers, so that the card's charges fall under two heads and its
  // detail can be expected to have two rows.
  for (const sb::Ledger& l : books.ledgers) {
    if (!underGroup(books, l.parent, "Indirect Expenses")) continue;
    if (expenseA.empty()) expenseA = l.name;
    else if (expenseB.empty()) expenseB = l.name;
  }
  ASSERT_FALSE(expenseA.empty());
  ASSERT_FALSE(expenseB.empty());

  // The card: a liability ledger charged twice on journals and repaid once from the bank.
  const std::string card = "Velmora Business Card";
  {
    // Starts from the supplier's ledger so that fields not set here hold usable values. Whatever
    // identifies the ledger is then replaced; the guid keeps its length because four characters
    // are cut and four added.
    sb::Ledger l = *std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& x) { return x.name == pay->partyLedgerName; });
    l.guid = l.guid.substr(0, l.guid.size() - 4) + "cc01";
    l.name = card;
    l.aliases = {card};
    l.parent = "Current Liabilities";
    l.masterId = l.alterId = 9200000;
    // With no opening balance and no opening bills, the card's balance comes from the three
    // vouchers below alone.
    l.openingBalance = 0;
    l.openingBills.clear();
    books.ledgers.push_back(std::move(l));
    // Current Liabilities is not a money group, so a payment to the card counts as money spent and
    // not as a move between own accounts.
    parentOf[card] = "Current Liabilities";
  }
  // Makes a voucher of one debit and one credit. The index i keeps the vouchers apart: for i = 2
  // the guid ends in cp12, the master id is 9200003 and the number is CP-3. A new call needs an
  // index not used before.
  const auto added = [&](int i, sb::VoucherKind kind, const std::string& date, const std::string& debit, const std::string& credit, sb::Paise amount) {
    sb::Voucher v = *pay;
    v.guid = pay->guid.substr(0, pay->guid.size() - 4) + "cp" + std::to_string(10 + i);
    v.masterId = v.alterId = 9200001 + i;
    v.voucherKey += 920000 + i;
    v.kind = kind;
    v.voucherType = sb::voucherKindName(kind);
    v.voucherNumber = "CP-" + std::to_string(i + 1);
    v.date = v.effectiveDate = date;
    // A journal has no party here; for a payment the party is the ledger debited.
    v.partyLedgerName = kind == sb::VoucherKind::Journal ? std::string() : debit;
    v.ledgerLines[0].ledgerName = debit;
    // Debits are negative and credits positive in these books, and the two lines cancel out. The
    // totals below rely on this sign.
    v.ledgerLines[0].amount = -amount;
    // The copied bill allocations belong to the original amount and party, so they are dropped
    // from both lines.
    v.ledgerLines[0].bills.clear();
    v.ledgerLines[1].ledgerName = credit;
    v.ledgerLines[1].amount = amount;
    v.ledgerLines[1].bills.clear();
    books.vouchers.push_back(std::move(v));
  };
  // The charges come to 300000 + 200001 = 500001 paise and both are dated before the repayment of
  // 400000. The repayment is smaller than the charges, so it has to be shared out, and the odd
  // paisa keeps the charges from dividing evenly.
  added(0, sb::VoucherKind::Journal, "20240920", expenseA, card, 300000);
  added(1, sb::VoucherKind::Journal, "20241005", expenseB, card, 200001);
  added(2, sb::VoucherKind::Payment, "20241020", card, bank, 400000);
  // A supplier paid the same amount twice on one day.
  const std::string supplier = pay->partyLedgerName;
  // This voucher and the next agree in date, party, bank and amount and differ only in their ids
  // and numbers, which makes them a repeated payment.
  added(3, sb::VoucherKind::Payment, "20240815", supplier, bank, 4321099);
  added(4, sb::VoucherKind::Payment, "20240815", supplier, bank, 4321099);
  // A second sub-group of Sundry Creditors beside the books' "Creditors - Local", holding every other
  // supplier right under Sundry Creditors but the one copied above.
  const std::string outstation = "Creditors - Outstation";
  {
    // Copying the existing sub-group keeps its place under the same parent; only the identity and
    // the name change.
    sb::Group g = *std::find_if(books.groups.begin(), books.groups.end(), [](const sb::Group& x) { return x.name == "Creditors - Local"; });
    g.guid = g.guid.substr(0, g.guid.size() - 4) + "cg02";
    g.name = outstation;
    g.masterId = g.alterId = 9200100;
    books.groups.push_back(std::move(g));
    // Flipped for each ledger that passes the first two conditions, since && stops before the
    // assignment for the others. The first, third and fifth such suppliers move and the second and
    // fourth stay, so both groups keep ledgers.
    bool move = false;
    for (sb::Ledger& l : books.ledgers)
      if (l.parent == "Sundry Creditors" && l.name != supplier && (move = !move)) l.parent = outstation, parentOf[l.name] = outstation;
  }
  switches->purpose.cardLedgers = {card};
  company = qs(books.company.guid);
  uploadMasters(books);
  uploadVouchers(books);

  // The books' payments out of cash, bank and OD, contras and own-account moves left out, carried to the
  // debited ledgers where they carry them one to one.
  std::map<std::string, sb::Paise> byLedger, creditsTo;
  // Each counted payment adds to total, and then either to unallocated or to byLedger, never to
  // both. So total equals unallocated plus the sum of byLedger.
  sb::Paise total = 0, unallocated = 0, received = 0;
  for (const sb::Voucher& v : books.vouchers) {
    // Dates are yyyymmdd text, so comparing them as strings orders them by day; both ends of the
    // period are included.
    if (!counts(v) || v.date < from || v.date > to) continue;
    // net is the sum of the money lines: positive when money left, negative when it came in. For
    // the card's repayment the bank line gives net 400000 and the card's line gives debited
    // 400000.
    sb::Paise net = 0, debited = 0;
    bool onlyMoney = true, otherCredits = false;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const bool m = money(l.ledgerName);
      onlyMoney = onlyMoney && m;
      // Credits to other ledgers are gathered in this loop, ahead of the skips below, so creditsTo
      // also covers journals and other vouchers that moved no money. That is what a supplier's
      // bookings are compared with.
      if (m) net += l.amount;
      else if (l.amount < 0) debited += -l.amount;
      else if (l.amount > 0) otherCredits = true, creditsTo[l.ledgerName] += l.amount;
    }
    // A voucher made up of money lines only moves funds between own accounts, so it is neither
    // spending nor income, whatever its kind.
    if (onlyMoney || v.kind == sb::VoucherKind::Contra) continue;
    if (net < 0) received += -net;
    // Drops receipts, already added to received, and vouchers with no net money, such as a journal
    // between two expense ledgers.
    if (net <= 0) continue;
    total += net;
    // When something else is credited too, the money can't be tied to the debits one to one, so
    // the whole payment stays unallocated. With a supplier debited 1000, a discount credited 50
    // and the bank 950, net is 950, debited is 1000, and 950 goes to unallocated.
    if (otherCredits || debited != net) {
      unallocated += net;
      continue;
    }
    // The debits now add up to net exactly, so each ledger takes its own line's amount and nothing
    // is left over.
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (!money(l.ledgerName) && l.amount < 0) byLedger[l.ledgerName] += -l.amount;
  }
  // Guards against books without payments, where the comparisons below would agree on zero and
  // prove nothing.
  ASSERT_GT(total, 0);
  // Rounds rather than truncates, because a decimal amount times 100 can fall just short: 0.29 *
  // 100 is 28.999999999999996 as a double, and must give 29. The value has to be readable as a
  // number, as the result is dereferenced unchecked.
  const auto paise = [](const Json& v) { return std::llround(*QbFields::number(v) * 100); };

  const auto services = std::make_shared<CashBooksPurposeVouchers>();
  std::vector<QString>& opened = services->opened;
  PaymentPurposeScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(PaymentPurposeScreenState::Inputs{u"cash_bank.payment_purpose.v1"_s, u"What did we pay for?"_s, company,
                                           qs(books.company.name), qs(from), qs(to), u"all"_s, std::nullopt, nullptr});
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  // A copy, so the row pointers taken from it below stay valid while the screen drills in and out.
  const Json answer = *s.answer();
  EXPECT_EQ(paise(answer["total"]), total);
  EXPECT_EQ(paise(answer["unallocated"]), unallocated);
  // Together with the amounts checked per row, the equal count shows that no paid ledger is
  // missing. A name not in byLedger would be looked up as 0 and fail on its amount.
  ASSERT_EQ(answer["rows"].size(), byLedger.size());
  sb::Paise rowsTotal = 0, groupsTotal = 0;
  const Json* supplierRow = nullptr;
  const Json* cardRow = nullptr;
  for (const Json& r : answer["rows"]) {
    const std::string name = r["ledger_name"];
    EXPECT_EQ(paise(r["amount"]), byLedger[name]) << name;
    rowsTotal += paise(r["amount"]);
    if (name == supplier) supplierRow = &r;
    if (name == card) cardRow = &r;
  }
  for (const Json& g : answer["purpose_rows"]) groupsTotal += paise(g["amount"]);
  // Unallocated money has no row of its own, so the rows fall short of the total by exactly that
  // much, and the groups add up to the rows, not to the total.
  EXPECT_EQ(rowsTotal + unallocated, total);
  EXPECT_EQ(groupsTotal, rowsTotal);
  ASSERT_TRUE(supplierRow && cardRow);
  EXPECT_EQ((*cardRow)["purpose"]["detail_kind"], "allocated_card_repayment");
  EXPECT_EQ(paise((*cardRow)["amount"]), 400000);

  // The purpose groups: one per parent group of the ledgers paid, named by it, the card's repayments a
  // group of their own; each under a key no other group has, "supplier" only for Sundry Creditors itself.
  std::map<std::string, std::pair<sb::Paise, size_t>> byGroup;  // label -> paid, ledgers
  for (const auto& [name, paid] : byLedger) {
    // The card is taken out of its parent group, Current Liabilities, by name; any other ledger
    // falls under its parent as changed above.
    auto& [sum, count] = byGroup[name == card ? std::string("Card repayments") : parentOf[name]];
    sum += paid;
    ++count;
  }
  // The checks below look these groups up by label. If the books paid no ledger in one of them,
  // the lookup would create an empty entry instead of saying what is wrong.
  for (const char* g : {"Sundry Creditors", "Creditors - Local", "Creditors - Outstation", "Direct Expenses", "Indirect Expenses"})
    ASSERT_TRUE(byGroup.count(g)) << g << " has no ledger paid in these books";
  std::map<std::string, std::pair<sb::Paise, size_t>> shownGroups;
  std::set<std::string> keys;
  // Starts at the largest value so the first group always passes; equal amounts in a row are
  // allowed.
  sb::Paise previous = std::numeric_limits<sb::Paise>::max();
  std::map<std::string, std::string> keyOf;  // label -> category
  for (const Json& g : answer["purpose_rows"]) {
    const std::string label = g["label"], category = g["category"];
    EXPECT_TRUE(keys.insert(category).second) << "two groups under " << category;
    EXPECT_TRUE(shownGroups.emplace(label, std::make_pair(paise(g["amount"]), std::size_t(g["ledger_count"]))).second) << label;
    keyOf[label] = category;
    EXPECT_LE(paise(g["amount"]), previous) << "largest first";
    previous = paise(g["amount"]);
    sb::Paise rows = 0;
    for (const Json& r : g["rows"]) {
      rows += paise(r["amount"]);
      // The card group is left out because its label is not the name of a parent group that its
      // rows could carry.
      if (category != "card") EXPECT_EQ(r["group"], label) << r["ledger_name"];
    }
    EXPECT_EQ(rows, paise(g["amount"])) << label;
    EXPECT_EQ(g["rows"].size(), std::size_t(g["ledger_count"])) << label;
  }
  // Comparing the whole maps catches a missing group, an extra one, a wrong sum and a wrong ledger
  // count alike.
  EXPECT_EQ(shownGroups, byGroup);
  EXPECT_EQ(keyOf["Sundry Creditors"], "supplier");
  EXPECT_EQ(keyOf["Card repayments"], "card");
  EXPECT_NE(keyOf["Creditors - Local"], keyOf["Creditors - Outstation"]);
  EXPECT_NE(keyOf["Direct Expenses"], keyOf["Indirect Expenses"]);
  // A sub-group's ledgers keep their supplier bookings.
  for (const Json& g : answer["purpose_rows"])
    if (g["label"] == outstation) EXPECT_EQ(g["rows"][0]["purpose"]["detail_kind"], "recorded_party_bookings");
  // On the page: two supplier sub-groups, each its own row with its own name and parties; Sundry Creditors
  // itself is "Paid to suppliers".
  const auto partAt = [&](const QString& key) {
    for (const QVariant& v : s.parts())
      if (v.toMap().value(u"key"_s) == key) return v.toMap();
    return QVariantMap();
  };
  // A group's row key on the page is built from its category, not its label, which is why the
  // categories have to be unique for a tap to reach the right group.
  const QString local = u"payment-group-"_s + qs(keyOf["Creditors - Local"]), far = u"payment-group-"_s + qs(keyOf[outstation]);
  EXPECT_EQ(partAt(u"payment-group-supplier"_s).value(u"name"_s).toString().toStdString(), "Paid to suppliers");
  EXPECT_EQ(partAt(local).value(u"name"_s).toString().toStdString(), "Creditors - Local");
  EXPECT_EQ(partAt(far).value(u"name"_s).toString().toStdString(), outstation);
  EXPECT_EQ(partAt(far).value(u"note"_s).toString().toStdString(), std::to_string(byGroup[outstation].second) + " ledgers");
  s.tap(far);
  // Collects the parties of whichever groups are open. An exact match with one group's ledgers
  // thus also shows that no other group is open.
  const auto partiesShown = [&] {
    std::set<std::string> out;
    for (const QVariant& v : s.parts())
      if (const QString key = v.toMap().value(u"key"_s).toString(); key.startsWith(u"payment-party-"_s))
        out.insert(v.toMap().value(u"name"_s).toString().toStdString());
    return out;
  };
  std::set<std::string> outstationLedgers;
  for (const auto& [name, paid] : byLedger)
    if (parentOf[name] == outstation) outstationLedgers.insert(name);
  EXPECT_EQ(partiesShown(), outstationLedgers);
  // The second tap on the same row closes the group again.
  s.tap(far);
  EXPECT_TRUE(partiesShown().empty());

  // A supplier's bookings: what the period credited it.
  s.openParty(*supplierRow);
  s.readDetail();
  // Waits for either outcome, so a failed read ends the wait and is reported by the assert that
  // follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.drill().detail.has_value() || s.drill().detailFailed; }, 20000));
  ASSERT_TRUE(s.drill().detail) << "detail failed";
  const Json& booked = (*s.drill().detail)["booked_heads"];
  EXPECT_EQ(paise(booked["recorded_party_credit_total"]), creditsTo[supplier]);
  EXPECT_GT(creditsTo[supplier], 0);
  s.back();
  s.back();
  EXPECT_TRUE(s.drill().ledgerGuid.isEmpty());

  // The card: its repayment allocated over its two charges, adding up to the repayment; a head drills.
  s.openParty(*cardRow);
  s.readDetail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.drill().detail.has_value() || s.drill().detailFailed; }, 20000));
  ASSERT_TRUE(s.drill().detail);
  // Copied before the taps below, which move the drill on to other pages.
  const Json evidence = (*s.drill().detail)["evidence"];
  sb::Paise allocated = 0;
  for (const Json& r : evidence["rows"]) allocated += paise(r["allocated_repayment"]);
  EXPECT_EQ(evidence["rows"].size(), 2u);
  // Only the sum is fixed, not how the repayment is split over the two charges, so any rounding is
  // accepted as long as no paisa is lost.
  EXPECT_EQ(allocated + paise(evidence["unallocated_total"]), 400000);
  EXPECT_EQ(paise(evidence["actual_spending_gross"]), 500001);
  s.tap(u"payment-card-head-"_s + qs(evidence["rows"][0]["ledger_guid"].get<std::string>()));
  s.tap(u"card-head-allocated"_s);
  // Each of the two taps adds a page, first the head and then its allocated amounts; the voucher
  // tapped next comes from the last page.
  ASSERT_EQ(s.drill().detailPages.size(), 2u);
  const Json page = s.drill().detailPages.back();
  s.tap(u"payment-evidence-row-"_s + qs(page["rows"][0]["voucher_guid"].get<std::string>()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
  s.close();

  // Cash spent on the cash ledger: the balance check from the books' closings, the days adding up.
  std::string cashLedger, cashGuid;
  for (const sb::Ledger& l : books.ledgers)
    if (cashLedger.empty() && underGroup(books, l.parent, "Cash-in-Hand")) cashLedger = l.name, cashGuid = l.guid;
  ASSERT_FALSE(cashLedger.empty());
  // The opening balance is the closing of the day before the period starts. If from changes, this
  // date has to change with it.
  const std::vector<sb::Paise> before = sb::ledgerClosings(books, "20240331"), after = sb::ledgerClosings(books, to);
  // The closings are read by a ledger's position in books.ledgers, so the cash ledger's index is
  // needed. The loop has no bound of its own and relies on the name having been found above.
  size_t cashIndex = 0;
  while (books.ledgers[cashIndex].name != cashLedger) ++cashIndex;
  PaymentPurposeScreenState spent;
  spent.setShown(true);
  spent.open(PaymentPurposeScreenState::Inputs{u"cash_bank.cash_spent.v1"_s, u"Where did our cash go?"_s, company, qs(books.company.name),
                                               qs(from), qs(to), u"account"_s, qs(cashGuid), nullptr});
  ASSERT_TRUE(settled(spent));
  ASSERT_EQ(spent.status(), ScreenState::Status::Loaded) << spent.errorText().toStdString();
  const Json& cs = *spent.answer();
  const Json& check = cs["reconciliation"];
  // The sign is turned because the books hold a debit balance as negative, while the page shows
  // cash in hand as positive: -50000 paise in the books is 500.00 on the page.
  EXPECT_EQ(paise(check["opening"]), -before[cashIndex]);
  EXPECT_EQ(paise(check["closing"]), -after[cashIndex]);
  EXPECT_EQ(check["matches"], true);
  sb::Paise days = 0;
  for (const Json& d : cs["daily_series"]["days"]) days += paise(d["amount"]);
  EXPECT_EQ(days, paise(cs["total"]));
  // The running total of the last day must arrive at the same figure as the sum of the days.
  EXPECT_EQ(paise(cs["daily_series"]["days"].back()["cumulative"]), paise(cs["total"]));
  spent.tap(u"cash-spent-reconciliation"_s);
  bool matches = false;
  for (const QVariant& part : spent.parts())
    if (part.toMap().value(u"text"_s) == u"Matches to the paisa"_s) matches = true;
  EXPECT_TRUE(matches);
  spent.close();

  // Receipt sources: the money received is the books' external receipts.
  ReceiptSourcesScreenState sources;
  sources.setShown(true);
  sources.open({QStringLiteral("cash_bank.receipt_sources.v1"), company, qs(books.company.name), qs(from), qs(to), nullptr});
  ASSERT_TRUE(settled(sources));
  ASSERT_EQ(sources.status(), ScreenState::Status::Loaded) << sources.errorText().toStdString();
  EXPECT_EQ(paise((*sources.reply())["total"]), received);

  // The same-day pair: one case of its two payments.
  RepeatedPaymentsScreenState repeated;
  repeated.setShown(true);
  repeated.open({QStringLiteral("cash_bank.repeated_payments.v1"), company, qs(books.company.name), qs(from), qs(to),
                 std::make_shared<const Json>(cloud_standin::repeatedPaymentsTags()), nullptr});
  ASSERT_TRUE(settled(repeated));
  ASSERT_EQ(repeated.status(), ScreenState::Status::Loaded) << repeated.errorText().toStdString();
  int pairs = 0;
  QString pairCase;
  std::vector<std::string> pairVouchers;
  // The sample books may hold repeated payments of their own, so only the case for this day and
  // supplier is counted. Two cases would mean the pair was split or reported twice.
  for (const Json& c : (*repeated.reply())["cases"])
    if (c["date"] == "20240815" && c["ledger_name"] == supplier) {
      ++pairs;
      pairCase = qs(c["case_id"].get<std::string>());
      for (const Json& v : c["payments"]) pairVouchers.push_back(v["voucher_guid"]);
    }
  EXPECT_EQ(pairs, 1);
  ASSERT_EQ(pairVouchers.size(), 2u);
  // Its two vouchers open, each in the voucher view over the screen's call.
  const auto repeatedServices = std::make_shared<CashBooksRepeatedVouchers>();
  std::vector<QString>& pairOpened = repeatedServices->opened;
  repeated.setServices(repeatedServices);
  // Both are opened without a wait in between, and the checks below expect the answers to be
  // recorded in the order asked.
  for (const std::string& v : pairVouchers) repeated.openVoucher(qs(v));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pairOpened.size() == 2; }, 5000));
  EXPECT_EQ(pairOpened[0], qs(pairVouchers[0]));
  EXPECT_EQ(pairOpened[1], qs(pairVouchers[1]));
  repeated.close();

  // Each screen as the Question Bank opens it: the router's screen and inputs, read over the books.
  QObject caller;
  // Keyed by listing id, with the last page pushed for it. A listing that pushes nothing has no
  // entry, and its lookup below then gives an empty screen id that fails the assert.
  std::map<QString, std::pair<QString, QVariantMap>> routed;
  for (const Json& l : cloud_standin::paymentQuestionListings()) {
    const FinalQuestionListing listing = FinalQuestionListing::fromJson(l);
    BuiltQuestionArgs args{&caller, std::make_shared<FinalQuestionApi>(), company, qs(books.company.name), qs(from), qs(to), listing};
    const auto pages = std::make_shared<RecordedQuestionPages>();
    testing_support::run(openBuiltQuestion(std::move(args), pages));
    if (!pages->pushed.empty()) routed[listing.id()] = pages->pushed.back();
  }
  ASSERT_EQ(routed[u"cash_bank.payment_purpose.v1"_s].first, ScreenIds::paymentPurpose);
  ASSERT_EQ(routed[u"cash_bank.receipt_sources.v1"_s].first, ScreenIds::receiptSources);
  ASSERT_EQ(routed[u"cash_bank.repeated_payments.v1"_s].first, ScreenIds::repeatedPayments);
  ASSERT_EQ(routed[u"bank.expected_receipts.v1"_s].first, ScreenIds::moneyComingIn);
  {
    // A new screen that gets nothing but the routed inputs, so an equal total shows that they
    // carry the company, the period and the scope.
    PaymentPurposeScreenState fromBank;
    fromBank.open(routed[u"cash_bank.payment_purpose.v1"_s].second);
    ASSERT_TRUE(settled(fromBank));
    ASSERT_EQ(fromBank.status(), ScreenState::Status::Loaded) << fromBank.errorText().toStdString();
    EXPECT_EQ(paise((*fromBank.answer())["total"]), total);
    EXPECT_EQ(fromBank.moneyScope(), u"all"_s);
    fromBank.close();
  }
  {
    ReceiptSourcesScreenState fromBank;
    fromBank.open(routed[u"cash_bank.receipt_sources.v1"_s].second);
    ASSERT_TRUE(settled(fromBank));
    ASSERT_EQ(fromBank.status(), ScreenState::Status::Loaded) << fromBank.errorText().toStdString();
    EXPECT_EQ(paise((*fromBank.reply())["total"]), received);
    fromBank.close();
  }
  {
    RepeatedPaymentsScreenState fromBank;
    fromBank.open(routed[u"cash_bank.repeated_payments.v1"_s].second);
    ASSERT_TRUE(settled(fromBank));
    ASSERT_EQ(fromBank.status(), ScreenState::Status::Loaded) << fromBank.errorText().toStdString();
    bool found = false;
    // The case id must be the same in a separate read, not just unique within one answer.
    for (const Json& c : (*fromBank.reply())["cases"]) found = found || qs(c["case_id"].get<std::string>()) == pairCase;
    EXPECT_TRUE(found);
    fromBank.close();
  }
  {
    // Money coming in: what is owed is the customers' debit balances of today.
    const std::vector<sb::Paise> today = sb::ledgerClosings(books, "20250415");
    sb::Paise owed = 0;
    // Only debit balances count, and customers in credit are not set off against them: balances of
    // -1000 and 300 give 1000 owed, not 700.
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (underGroup(books, books.ledgers[i].parent, "Sundry Debtors") && today[i] < 0) owed += -today[i];
    MoneyComingInScreenState fromBank;
    fromBank.open(routed[u"bank.expected_receipts.v1"_s].second);
    ASSERT_TRUE(settled(fromBank));
    ASSERT_EQ(fromBank.status(), ScreenState::Status::Loaded) << fromBank.errorText().toStdString();
    EXPECT_GT(owed, 0);
    EXPECT_EQ(paise((*fromBank.reply())["totals"]["owed"]), owed);
    fromBank.close();
  }

  // The payment purpose from the period summary's "View payments": the summary's scope and period.
  CashBankPeriodSummaryScreenState summary;
  std::vector<std::pair<QString, QVariantMap>> doors;
  CashBankSummaryServices summaryServices;
  // Records the door instead of opening it, so the inputs can be handed to a real screen below.
  summaryServices.open = [&](const QString& id, const QVariantMap& props) { doors.push_back({id, props}); };
  summary.setServices(summaryServices);
  summary.setShown(true);
  summary.open(CashBankPeriodSummaryScreenState::Inputs{company, qs(books.company.name), qs(from), qs(to), nullptr});
  ASSERT_TRUE(settled(summary));
  ASSERT_EQ(summary.status(), ScreenState::Status::Loaded) << summary.errorText().toStdString();
  summary.openMoney(false);
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_EQ(doors[0].first, ScreenIds::paymentPurpose);
  PaymentPurposeScreenState fromSummary;
  fromSummary.open(doors[0].second);
  ASSERT_TRUE(settled(fromSummary));
  ASSERT_EQ(fromSummary.status(), ScreenState::Status::Loaded) << fromSummary.errorText().toStdString();
  EXPECT_EQ(paise((*fromSummary.answer())["total"]), total);
  fromSummary.close();

  // The stand-in's switches, each refused by the screen (each on a period of its own, not read before).
  const auto purposeOn = [&](const char* last) {
    auto st = std::make_unique<PaymentPurposeScreenState>();
    st->setShown(true);
    st->open(PaymentPurposeScreenState::Inputs{u"cash_bank.payment_purpose.v1"_s, u"What did we pay for?"_s, company,
                                               qs(books.company.name), qs(from), QString::fromLatin1(last), u"all"_s, std::nullopt, nullptr});
    return st;
  };
  // One switch at a time: it is on before the screen reads and off once the screen has settled, so
  // each failure has a single cause.
  for (bool* on : {&switches->purpose.ledgerEchoed, &switches->purpose.singleMonthText, &switches->purpose.totalMissing}) {
    *on = true;
    auto bad = purposeOn(on == &switches->purpose.ledgerEchoed ? "20250330" : on == &switches->purpose.singleMonthText ? "20250329" : "20250328");
    ASSERT_TRUE(settled(*bad));
    EXPECT_EQ(bad->status(), ScreenState::Status::Failed);
    *on = false;
  }
  // A detail whose party amount comes back as a number (43210.5 for "43210.50"): the detail's retry, the
  // answer kept.
  switches->purpose.cashRowNumber = true;
  auto numbered = purposeOn("20250327");
  ASSERT_TRUE(settled(*numbered));
  ASSERT_EQ(numbered->status(), ScreenState::Status::Loaded) << numbered->errorText().toStdString();
  // Needs an amount ending in 0, since only there does the number form lose a digit: 43210.50
  // becomes 43210.5, while 43210.55 would keep all of its digits.
  const Json* trailingZero = nullptr;
  for (const Json& r : (*numbered->answer())["rows"])
    if (!trailingZero && r["amount"].is_string() && r["amount"].get<std::string>().back() == '0' &&
        r["purpose"]["detail_kind"] == "recorded_party_bookings")
      trailingZero = &r;
  ASSERT_TRUE(trailingZero);
  numbered->openParty(*trailingZero);
  numbered->readDetail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return numbered->drill().detail.has_value() || numbered->drill().detailFailed; }, 20000));
  EXPECT_TRUE(numbered->drill().detailFailed);
  switches->purpose.cashRowNumber = false;
}

}  // namespace cash_payment_books_test
