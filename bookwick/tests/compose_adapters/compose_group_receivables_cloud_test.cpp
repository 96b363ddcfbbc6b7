// The ledger-group, receivables and customer families against the medium books synced into the cloud
// stand-in: each figure the books' own, the books changing while an answer loads, and the stand-in's
// faults.
#include "ai_ask/compose/compose_engine.h"
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_customer_adapters.h"
#include "final/ai_ask/compose/adapters/compose_ledger_group_adapters.h"
#include "final/ai_ask/compose/adapters/compose_receivables_adapters.h"
#include "services/api/cloud_route.h"
#include "services/api/receivables_overview.h"
#include "tests/support/sample_books_groups.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace compose_group_receivables_cloud_test {

using namespace compose;
namespace sb = sample_books;

constexpr auto under = sample_books_groups::underGroup;

// Every expected figure worked out from vouchers here skips cancelled, deleted and optional ones.
// The bills and the customer's sales and receipts share this one test, so a voucher is either in
// both sums or in neither.
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// The open debit bills of each ledger on the day: bills made by New Ref (and the opening bills), settled by
// Agst Ref naming them and by On Account money taken oldest first.
std::map<std::string, sb::Paise> openDebitBills(const sb::Books& b, const std::string& asOn) {
  // A bill's size is held without a sign and its side in `debit`. `settled` grows by parts capped
  // at `left()`, so `left()` never falls below zero.
  struct Bill {
    std::string ledger, name, date;
    bool debit;
    sb::Paise paise, settled = 0;
    sb::Paise left() const { return paise - settled; }
  };
  // Bills stay in the order they were made, and `byKey` holds an index into them. A stored pointer
  // would go stale when `push_back` moves the vector's elements.
  std::vector<Bill> bills;
  std::map<std::pair<std::string, std::string>, size_t> byKey;
  // The same ledger and name on the same side makes one larger bill: 300 and then 200 gives 500,
  // dated by the first. The same name on the other side is left out, so a debit bill never turns
  // into a credit one.
  const auto add = [&](Bill bill) {
    const auto key = std::make_pair(bill.ledger, bill.name);
    if (const auto it = byKey.find(key); it != byKey.end()) {
      if (bills[it->second].debit == bill.debit) bills[it->second].paise += bill.paise;
      return;
    }
    byKey.emplace(key, bills.size());
    bills.push_back(std::move(bill));
  };
  std::vector<std::pair<std::string, const sb::OpeningBill*>> openings;
  for (const sb::Ledger& l : b.ledgers)
    for (const sb::OpeningBill& o : l.openingBills) openings.push_back({l.name, &o});
  // Dates are compared as text, which gives day order while they share one fixed-width form. The
  // sort is stable, so bills of one day keep the books' order.
  std::stable_sort(openings.begin(), openings.end(), [](const auto& x, const auto& y) { return x.second->billDate < y.second->billDate; });
  // A negative opening balance is a debit, which is why the sign picks the side and the size is
  // passed without it. Zero openings and bills dated after the day asked for make no bill.
  for (const auto& [ledger, o] : openings)
    if (o->openingBalance != 0 && o->billDate <= asOn)
      add({ledger, o->name, o->billDate, o->openingBalance < 0, std::llabs(o->openingBalance)});
  // Spreads an amount over one ledger's open bills of the given side. With 300 and 500 open, 400
  // closes the first and leaves 400 on the second. Whatever is left after the last bill is
  // dropped, so it does not reduce a bill made later.
  const auto onAccount = [&](const std::string& ledger, bool debit, sb::Paise paise, const std::string& day) {
    // These pointers hold because nothing is added to `bills` while money is being spread.
    std::vector<Bill*> open;
    for (Bill& bill : bills)
      if (bill.ledger == ledger && bill.debit == debit && bill.date <= day && bill.left() > 0) open.push_back(&bill);
    // Oldest first is a sort by date and not the order of making. Bills of one day keep the order
    // in which they were made.
    std::stable_sort(open.begin(), open.end(), [](const Bill* x, const Bill* y) { return x->date < y->date; });
    for (Bill* bill : open) {
      const sb::Paise part = std::min(paise, bill->left());
      bill->settled += part;
      paise -= part;
      if (paise <= 0) break;
    }
  };
  std::vector<const sb::Voucher*> vouchers;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.date <= asOn) vouchers.push_back(&v);
  // Settlement depends on what is already open, so vouchers must run in date order: a payment read
  // before its bill would find nothing to settle. Within a day the books' own order stands.
  std::stable_sort(vouchers.begin(), vouchers.end(), [](const sb::Voucher* x, const sb::Voucher* y) { return x->date < y->date; });
  for (const sb::Voucher* v : vouchers)
    for (const sb::LedgerLine& line : v->ledgerLines)
      for (const sb::BillRef& ref : line.bills) {
        if (ref.amount == 0) continue;
        // The type is compared without blanks or capitals, so "New Ref", "new ref" and "NewRef"
        // all become "newref".
        std::string kind;
        for (char c : ref.billType)
          if (!std::isspace(static_cast<unsigned char>(c))) kind += char(std::tolower(static_cast<unsigned char>(c)));
        // A New Ref takes its side from the sign, as an opening bill does. One without a name
        // makes no bill and matches nothing further down.
        if (kind == "newref" && !ref.name.empty()) {
          add({line.ledgerName, ref.name, v->date, ref.amount < 0, std::llabs(ref.amount)});
          continue;
        }
        // A positive amount is a credit, and a credit settles debit bills; a negative one settles
        // credit bills.
        const bool settlesDebit = ref.amount > 0;
        if (kind == "agstref" && !ref.name.empty()) {
          // An Agst Ref whose bill is not found falls through and is spread as money on account.
          // One whose bill is found stops at the `continue`, even when the bill has the wrong side
          // or nothing left.
          if (const auto it = byKey.find({line.ledgerName, ref.name}); it != byKey.end()) {
            Bill& bill = bills[it->second];
            if (bill.debit == settlesDebit && bill.left() > 0) {
              const sb::Paise part = std::min<sb::Paise>(std::llabs(ref.amount), bill.left());
              bill.settled += part;
              // Paying 1,000 against a bill with 700 left settles the 700 here and spreads the
              // other 300 over the ledger's other bills, oldest first, as of the voucher's day.
              if (std::llabs(ref.amount) > part) onAccount(line.ledgerName, settlesDebit, std::llabs(ref.amount) - part, v->date);
            }
            continue;
          }
        }
        if (kind == "onaccount" || kind == "advance" || kind == "agstref") onAccount(line.ledgerName, settlesDebit, std::llabs(ref.amount), v->date);
      }
  // Keyed by ledger name, not GUID, and holding just the ledgers with something open. A missing
  // name therefore means nothing is owed on bills, and callers have to look before using `at`.
  std::map<std::string, sb::Paise> out;
  for (const Bill& bill : bills)
    if (bill.debit && bill.left() > 0) out[bill.ledger] += bill.left();
  return out;
}

// The books count in whole paise and the replies in rupees, so 150050 becomes 1500.50. Sums are
// made in paise first and converted once, which keeps rounding out of the expected figure.
double rupees(sb::Paise p) { return double(p) / 100.0; }

class GroupCloud : public home_books_cloud::HomeBooksCloud {
 protected:
  GroupCloud() { cloud_standin::wireRoutes(standin, routes, {"home_money", "receivables_questions", "customer_snapshot"}); }

  // Runs an adapter by its id to the end and returns its read. `names` is moved inside the loop,
  // which is sound because the first match returns at once.
  ComposeRead read(const QList<ComposeAdapter>& family, const char* id, const std::string& from, const std::string& to,
                   ComposeEntities names = {}) {
    for (const ComposeAdapter& a : family)
      if (a.id == QLatin1String(id))
        return testing_support::run(
            a.read(ComposeRequest({std::move(names), a.id, company, QString::fromStdString(from), QString::fromStdString(to)})));
    // An unknown id marks the test failed and hands back a blank read, as the function has to
    // return one.
    ADD_FAILURE() << "no adapter " << id;
    return ComposeRead(ComposeReadFields{});
  }

  // The members below are set in the order they are declared: `to` is worked out from `from`, and
  // `from` from `b`, so this order must stay.
  const sb::Books& b = home_books_cloud::books();
  const std::string from = b.company.startingFrom;
  // The last day of the first year, counted inclusively: a start on 1 April gives 31 March of the
  // next year.
  const std::string to = home_books_cloud::ymd(home_books_cloud::day(from).addYears(1).addDays(-1));

  // Each ledger's closing on the year's last day under a group, by GUID, debit negative.
  std::map<std::string, sb::Paise> closingsUnder(const std::string& root) const {
    // The closings line up with `b.ledgers` by position, so the loop below uses one index for
    // both.
    const std::vector<sb::Paise> closings = sb::ledgerClosings(b, to);
    std::map<std::string, sb::Paise> out;
    for (size_t i = 0; i < b.ledgers.size(); ++i)
      if (under(b, b.ledgers[i].parent, root)) out[b.ledgers[i].guid] = closings[i];
    return out;
  }
};

// A row without a value becomes 0, and two rows with one key become one entry. The size checks in
// the tests are what notice a repeated or missing row.
std::map<std::string, double> valuesOf(const ComposeRead& r) {
  std::map<std::string, double> out;
  for (const ComposeRow& row : r->rows) out[row->key.toStdString()] = row->value.value_or(0);
  return out;
}

TEST_F(GroupCloud, EveryFamilyMatchesBooksLedgerGroups) {
  sync();
  const QList<ComposeAdapter> groups = composeLedgerGroupAdapters(nullptr);

  // Owed to suppliers, net: credit closings plus, debit closings minus, each supplier its own.
  const std::map<std::string, sb::Paise> creditors = closingsUnder("Sundry Creditors");
  // With no suppliers the net would be 0 and the checks below would pass on an empty reply.
  ASSERT_FALSE(creditors.empty());
  sb::Paise net = 0;
  for (const auto& [guid, p] : creditors) net += p;
  const ComposeRead owed = read(groups, "group.creditors.snapshot", from, to);
  ASSERT_EQ(owed->state, ComposeState::ready);
  EXPECT_TRUE(owed->asOn);
  // Half a paisa of room takes up the rounding of doubles while a figure one paisa out still
  // fails.
  EXPECT_NEAR(owed->figure.value_or(0), rupees(net), 0.005);
  const std::map<std::string, double> suppliers = valuesOf(owed);
  // The sizes must agree before the loop, since `at` throws on a missing key and an extra supplier
  // in the reply would otherwise go unseen.
  ASSERT_EQ(suppliers.size(), creditors.size());
  for (const auto& [guid, p] : creditors) EXPECT_NEAR(suppliers.at(guid), rupees(p), 0.005) << guid;

  // Duties & Taxes: the group's net balance, payable plus, by tax type.
  const std::map<std::string, sb::Paise> duties = closingsUnder("Duties & Taxes");
  ASSERT_FALSE(duties.empty());
  sb::Paise dutiesNet = 0;
  for (const auto& [guid, p] : duties) dutiesNet += p;
  const ComposeRead taxes = read(groups, "group.duties_tax.snapshot", from, to);
  EXPECT_NEAR(taxes->figure.value_or(0), rupees(dutiesNet), 0.005);
  const std::map<std::string, double> types = valuesOf(taxes);
  // The reply lists four tax types although the books use one, so types with nothing in them still
  // have their row.
  EXPECT_EQ(types.size(), 4u);
  EXPECT_NEAR(types.at("GST"), rupees(dutiesNet), 0.005) << "every duty ledger of the books is a GST one";
  EXPECT_EQ(types.at("TDS"), 0.0);

  // What customers owe: the customers in debit.
  sb::Paise owing = 0;
  // Debit closings are negative, so subtracting them builds a positive total: -150000 paise adds
  // 1,500 rupees. Customers in credit are counted in neither the sum nor the rows.
  qsizetype inDebit = 0;
  for (const auto& [guid, p] : closingsUnder("Sundry Debtors"))
    if (p < 0) {
      owing -= p;
      ++inDebit;
    }
  const ComposeRead debtors = read(groups, "customer.debtors.group_snapshot", from, to);
  EXPECT_NEAR(debtors->figure.value_or(0), rupees(owing), 0.005);
  EXPECT_EQ(debtors->rows.size(), inDebit);

  // Another workspace reads none of it.
  session.accountId = QStringLiteral("ws-2");
  try {
    read(groups, "group.creditors.snapshot", from, to);
    ADD_FAILURE() << "another workspace read the books";
  } catch (const ServiceCodeError& err) {
    // The refusal has to come as a `ServiceCodeError` with status 403; an exception of another
    // type leaves the `try` and fails the test.
    EXPECT_EQ(err.statusCode(), 403);
  }
}

TEST_F(GroupCloud, EveryFamilyMatchesBooksReceivablesAndCustomers) {
  sync();
  const QList<ComposeAdapter> receivables = composeReceivablesAdapters(nullptr);
  const std::map<std::string, sb::Paise> debtors = closingsUnder("Sundry Debtors");
  // Kept as a list with positive amounts, since it is later sorted and its first customer used for
  // the one-customer questions.
  std::vector<std::pair<std::string, sb::Paise>> owing;
  sb::Paise owed = 0;
  for (const auto& [guid, p] : debtors)
    if (p < 0) {
      owing.push_back({guid, -p});
      owed -= p;
    }
  ASSERT_GT(owing.size(), 1u);

  // R1: the total owed and every customer owing, counted.
  const ComposeRead r1 = read(receivables, "R1", from, to);
  ASSERT_EQ(r1->state, ComposeState::ready);
  EXPECT_NEAR(r1->figure.value_or(0), rupees(owed), 0.005);
  const std::map<std::string, double> rows = valuesOf(r1);
  ASSERT_EQ(rows.size(), owing.size());
  for (const auto& [guid, p] : owing) EXPECT_NEAR(rows.at(guid), rupees(p), 0.005) << guid;

  // R2: the bands add up to the open bills, and the open bills are the books'.
  std::map<std::string, std::string> nameOf, guidOf;
  // Bills and voucher lines know a ledger by its name, while replies and closings use its GUID, so
  // both directions are needed.
  for (const sb::Ledger& l : b.ledgers) {
    nameOf[l.guid] = l.name;
    guidOf[l.name] = l.guid;
  }
  const std::map<std::string, sb::Paise> open = openDebitBills(b, to);
  sb::Paise openBills = 0;
  // `open` covers the debit bills of every ledger in the books, suppliers included, so it is cut
  // down to customers before it is compared.
  for (const auto& [ledger, p] : open)
    if (debtors.count(guidOf.at(ledger))) openBills += p;
  ASSERT_GT(openBills, 0);
  const ComposeRead r2 = read(receivables, "R2", from, to);
  ASSERT_EQ(r2->state, ComposeState::ready);
  EXPECT_NEAR(r2->figure.value_or(0), rupees(openBills), 0.005);
  double bands = 0;
  for (const ComposeRow& band : r2->rows) bands += band->value.value_or(0);
  // The bands are added as doubles, each already rounded on its own, so the sum gets a little more
  // room than a single figure.
  EXPECT_NEAR(bands, rupees(openBills), 0.01);
  EXPECT_EQ(r2->rows.first()->key, QStringLiteral("Not due"));

  // The follow-up list: customers owing with money late, due now or of unknown timing, most money first.
  const ComposeRead priority = read(receivables, "receivables.collection_priority", from, to);
  ASSERT_FALSE(priority->rows.isEmpty());
  ASSERT_LE(priority->rows.size(), qsizetype(debtors.size()));
  // This order also decides which customer the rest of the test asks about: the one owing most
  // becomes `owing.front()`.
  std::stable_sort(owing.begin(), owing.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  for (qsizetype i = 0; i < priority->rows.size(); ++i) {
    const std::string key = priority->rows[i]->key.toStdString();
    ASSERT_TRUE(debtors.count(key)) << key;
    // The amount beside each name is the whole closing balance with its sign turned, not just the
    // part that is late.
    EXPECT_NEAR(priority->rows[i]->value.value_or(0), rupees(-debtors.at(key)), 0.005) << "his ledger closing";
    if (i > 0) EXPECT_GE(priority->rows[i - 1]->value.value_or(0), priority->rows[i]->value.value_or(0));
  }

  // One customer: its closing, net sales and receipts, and its own open bills by age.
  const std::string guid = owing.front().first, name = nameOf.at(guid);
  const ComposeEntities one{{QStringLiteral("customer"), ComposeEntity({QStringLiteral("customer"), QString::fromStdString(guid), QString::fromStdString(name)})}};
  const QList<ComposeAdapter> customers = composeCustomerAdapters(nullptr);
  const ComposeRead closing = read(customers, "customer.closing", from, to, one);
  ASSERT_EQ(closing->state, ComposeState::ready);
  EXPECT_NEAR(closing->figure.value_or(0), rupees(owing.front().second), 0.005) << "a debit closing is what the customer owes";
  // Names are collected here because voucher lines carry no GUID. A bank overdraft counts as money
  // like cash and bank.
  std::set<std::string> money;
  for (const sb::Ledger& l : b.ledgers)
    if (under(b, l.parent, "Cash-in-Hand") || under(b, l.parent, "Bank Accounts") || under(b, l.parent, "Bank OD A/c")) money.insert(l.name);
  sb::Paise sales = 0, received = 0;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date < from || v.date > to) continue;
    // A voucher whose lines are all money ledgers is a transfer between the firm's own accounts. A
    // receipt of 700 has a bank line of -700 and a customer line of +700, so it touches money
    // without being only money.
    bool touchesMoney = false, onlyMoney = true;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      touchesMoney = touchesMoney || money.count(l.ledgerName);
      onlyMoney = onlyMoney && money.count(l.ledgerName);
    }
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const auto it = std::find_if(b.ledgers.begin(), b.ledgers.end(), [&](const sb::Ledger& x) { return x.name == l.ledgerName; });
      // Sales belong to the customer through the voucher's party, and the amount keeps its sign: a
      // sales line of 1,000 and a later one of -200 give net sales of 800.
      if (v.partyLedgerName == name && it != b.ledgers.end() && under(b, it->parent, "Sales Accounts")) sales += l.amount;
      // The customer's own line is what counts, with its sign, so money paid back to the customer
      // lowers the receipts. Contra vouchers are left out by kind as well.
      if (l.ledgerName == name && touchesMoney && !onlyMoney && v.kind != sb::VoucherKind::Contra) received += l.amount;
    }
  }
  // Both sums must hold something, or the comparisons below would also pass on replies of zero.
  ASSERT_NE(sales, 0);
  ASSERT_GT(received, 0);
  EXPECT_NEAR(read(customers, "customer.net_sales", from, to, one)->figure.value_or(0), rupees(sales), 0.005);
  EXPECT_NEAR(read(customers, "customer.receipts", from, to, one)->figure.value_or(0), rupees(received), 0.005);
  const ComposeRead itsBills = read(receivables, "customer.ageing", from, to, one);
  // A customer with no open bills is missing from `open`, which stands for 0.
  EXPECT_NEAR(itsBills->figure.value_or(0), rupees(open.count(name) ? open.at(name) : 0), 0.005);
  EXPECT_TRUE(read(customers, "customer.overdue", from, to, one)->figure.has_value());

  // The stand-in's R1 now counts its customers, which the app's own R1 reader checks too.
  const Json reply = testing_support::run(cloudRoute()->call(QStringLiteral("getFinalReceivablesDashboard"),
                                                             Json{{"companyGuid", json::toStd(company)}, {"asOnDate", to}}));
  // The count has to equal the customers in debit, read through a second reader that shares the R1
  // reply.
  EXPECT_EQ(ReceivablesOverview::fromFinalR1(reply["answer"]).owingCount, int(owing.size()));
  EXPECT_EQ(reply["answer"]["state"], "available");

}

TEST_F(GroupCloud, BooksChangedWhileLoadingIsReadOnceMore) {
  sync();
  // The step is run through the engine's `readStep`, not by calling the adapter, because reading
  // again after a change is the engine's work.
  const ComposeRegistry registry = composeAppRegistry(nullptr);
  const ComposeAdapter* priority = registry.adapter(QStringLiteral("receivables.collection_priority"));
  ASSERT_NE(priority, nullptr);
  const ComposePlan plan(ComposePlan::Fields{});
  const ComposeStep step(priority->id, std::nullopt, {});
  const ComposeWindow window(QString::fromStdString(from), QString::fromStdString(to), ComposePeriodSource::window);
  // The plan, window and step are the same on each run, so the two outcomes differ just by the
  // fault set before each one.
  const auto runStep = [&] { return testing_support::run(detail::readStep(priority, step, {}, window, plan, company)); };

  // Once: the engine reads again and the step has its read.
  routes.receivablesQuestions->booksChanged = 1;
  const ComposeStepRun once = runStep();
  EXPECT_TRUE(once.ok()) << once->error.value_or(QString()).toStdString();
  EXPECT_FALSE((*once->read)->rows.isEmpty());
  // The fault counter back at 0 shows the change was really met on the way; a run that never met
  // it would pass the checks above as well.
  EXPECT_EQ(routes.receivablesQuestions->booksChanged, 0);

  // Twice: the step fails.
  routes.receivablesQuestions->booksChanged = 2;
  const ComposeStepRun twice = runStep();
  EXPECT_FALSE(twice.ok());
  // Both faults were used up, so the step failed after its second attempt and not at the first
  // change.
  EXPECT_EQ(routes.receivablesQuestions->booksChanged, 0);

  // A collections page echoing a month that was never sent is not read.
  routes.receivablesQuestions->echoUnsentMonth = true;
  const ComposeAdapter* collections = registry.adapter(QStringLiteral("R12"));
  ASSERT_NE(collections, nullptr);
  const ComposeStepRun echoed = testing_support::run(
      detail::readStep(collections, ComposeStep(collections->id, std::nullopt, {}), {}, window, plan, company));
  EXPECT_FALSE(echoed.ok());
  // The step carries a general wording instead of a reader's own message about what was wrong with
  // the page.
  EXPECT_EQ(echoed->error, QStringLiteral("the answer could not be read"));
}

}  // namespace compose_group_receivables_cloud_test
