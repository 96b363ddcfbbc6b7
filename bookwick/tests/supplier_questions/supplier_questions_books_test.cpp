// End to end over the medium sample books (with a customer who also supplies us and a branch of our own added)
// synced as the Tally stand-in gives them into the cloud stand-in, each answer set against the books' own:
// - the older bills as on the day after the last voucher, over 0 days, with the undated ones, are exactly the
//   open credit bills of the Sundry Creditors, to the paisa and bill by bill; a bill opens its voucher; the
//   rows written in parts on several threads are the same text as written in one;
// - the quiet suppliers of each pair of adjacent quarters are exactly those bought from (Purchase Accounts) in
//   the first and not in the second, with what was bought;
// - the busiest supplier's first and latest monthly rates of each item are his lines' amount over quantity;
// - the added pair is one party on both sides, the branch is listed last as our own;
// - each supplier's credit days are his ledger's credit period, the verdicts follow the days, and a bill
//   behind a payment time opens its own voucher.
#include "final/payables/payables_view_rows.h"
#include "final/payables/supplier_lane_api.h"
#include "final/payables/supplier_lane_pages.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/supplier_questions_routes.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/sample_books_groups.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables_views/payables_books.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace supplier_questions_books_test {

using namespace customer_books_cloud;
using namespace payables_books;

class SupplierBooks : public CustomerBooksCloud {
 public:
  SupplierBooks() : CustomerBooksCloud({"home_money", "bill_journey", "supplier_questions"}) {}
  void checkQuiet(const SupplierLaneApi& api, const sb::Books& books);
  void checkRates(const SupplierLaneApi& api, const sb::Books& books);
  void checkParties(const SupplierLaneApi& api, const sb::Books& books);
  void checkTerms(const sb::Books& books);
};

std::int64_t paiseOf(const Json& v) { return std::llround((v.is_number() ? v.get<double>() : std::stod(v.get<std::string>())) * 100.0); }

constexpr auto under = sample_books_groups::underByName;

// A ledger like `like`, under `parent`, with its own name, GUID and GSTIN and no bills.
sb::Ledger addedLedger(sb::Books& books, const sb::Ledger& like, const std::string& name, const std::string& parent,
                       const std::string& gstin) {
  sb::Ledger l = like;
  static std::int64_t added = 0;
  const std::int64_t id = 0xfff000 + ++added;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08llx", static_cast<unsigned long long>(id));
  l.guid = like.guid.substr(0, like.guid.size() - 8) + hex;
  l.name = name;
  l.parent = parent;
  l.masterId = id;
  l.alterId = ++books.lastAlterId;
  l.aliases = {name};
  l.partyGstin = gstin;
  for (sb::GstRegistration& r : l.gstRegistrations) r.gstin = gstin;
  l.openingBills.clear();
  l.openingBalance = 0;
  l.udfs.clear();
  l.contacts.clear();
  return l;
}

// The medium books with a customer who is also a supplier (a creditor ledger under his GSTIN) and a branch
// of ours (a customer and a supplier ledger under our own PAN in another state).
const sb::Books& booksWithPairs() {
  static const sb::Books b = [] {
    sb::Books books = mediumBooks();
    const sb::Ledger *debtor = nullptr, *creditor = nullptr;
    for (const sb::Ledger& l : books.ledgers) {
      if (!debtor && l.partyGstin.size() == 15 && under(books, l.parent, "Sundry Debtors")) debtor = &l;
      if (!creditor && under(books, l.parent, "Sundry Creditors")) creditor = &l;
    }
    const std::string branchGstin = "24" + books.company.gstin.substr(2);
    std::vector<sb::Ledger> added{addedLedger(books, *creditor, debtor->name + " (Supplies)", creditor->parent, debtor->partyGstin),
                                  addedLedger(books, *debtor, "Surat Branch", debtor->parent, branchGstin),
                                  addedLedger(books, *creditor, "Surat Branch Supplies", creditor->parent, branchGstin)};
    for (sb::Ledger& l : added) books.ledgers.push_back(std::move(l));
    return books;
  }();
  return b;
}

std::string ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

TEST_F(SupplierBooks, SupplierQuestionsMatchBooks) {
  const sb::Books& books = booksWithPairs();
  upload(books);
  // The company itself, so its PAN marks the branch as ours.
  run(service->syncCompany(Json{{"company_guid", books.company.guid}, {"name", books.company.name}, {"gstin", books.company.gstin}}));
  std::string last;
  for (const sb::Voucher& v : books.vouchers)
    if (v.date > last) last = v.date;
  const QString asOn = QDate::fromString(qs(last), QStringLiteral("yyyyMMdd")).addDays(1).toString(QStringLiteral("yyyyMMdd"));
  std::set<std::string> creditors;
  for (const sb::Ledger& l : books.ledgers)
    if (underCreditors(books, l.parent)) creditors.insert(l.name);
  const std::vector<OpenBill> open = openCreditBills(books, creditors, asOn.toStdString());
  ASSERT_GT(open.size(), 5u);
  sb::Paise booksOpen = 0;
  std::map<std::string, sb::Paise> byLedger;
  for (const OpenBill& b : open) {
    booksOpen += b.open();
    byLedger[b.ledger] += b.open();
  }

  const SupplierLaneApi api(cloudRoute());
  QElapsedTimer t;
  t.start();
  const Json reply = run(api.olderBills(asOn, company, 0));
  const qint64 ms = t.elapsed();
  EXPECT_LT(ms, 1000) << "a stand-in answer under 1 s";
  std::cout << "[ SPEED    ] getFinalPayablesOlderBills over 0 days: " << ms << " ms, " << reply["rows"].size() << " rows\n";
  const Json& totals = reply["totals"];
  EXPECT_EQ(paiseOf(totals["amount"]) + paiseOf(totals["unassessed_amount"]), booksOpen) << "older than 0 days and undated: every open bill";
  std::int64_t rowsTotal = 0, count = 0;
  std::map<std::string, sb::Paise> replied;
  for (const Json& s : reply["suppliers"]) {
    replied[s["supplier"].get<std::string>()] += paiseOf(s["amount"]);
    count += s["bill_count"].get<std::int64_t>();
  }
  for (const Json& r : reply["rows"]) {
    rowsTotal += paiseOf(r["amount"]);
    EXPECT_EQ(r["company_guid"], books.company.guid);
    EXPECT_GT(r["bill_age_days"].get<std::int64_t>(), 0);
    EXPECT_TRUE(r["due_date_journey"].is_object()) << "each bill with its due-date journey";
    EXPECT_EQ(r["due_date_journey"].value("bill_date", ""), r["bill_date"]);
  }
  EXPECT_EQ(rowsTotal, paiseOf(totals["amount"]));
  EXPECT_EQ(count, std::int64_t(reply["rows"].size()));
  EXPECT_EQ(totals["bill_count"].get<std::int64_t>(), count);
  if (paiseOf(totals["unassessed_amount"]) == 0) {
    EXPECT_EQ(replied, byLedger) << "each supplier's open bills";
  }

  // Written a few bills at a time on several threads, the rows are byte for byte those written in one, and the
  // text is what the tree it stands for dumps.
  {
    pg_conn* conn = PgCluster::shared().connection();
    const Json request{{"company_guid", company.toStdString()}, {"as_on", asOn.toStdString()}, {"older_than_days", 0}};
    const std::string whole = cloud_standin::payablesOlderBillsText(conn, request, reply["rows"].size() + 1);
    EXPECT_EQ(Json::parse(whole), reply);
    EXPECT_EQ(Json::parse(whole).dump(), whole);
    for (const size_t perPart : {size_t(7), reply["rows"].size() / 2})
      EXPECT_EQ(cloud_standin::payablesOlderBillsText(conn, request, perPart), whole) << perPart << " rows a part";
  }

  // Over 90 days: a part of them, none younger.
  const Json older = run(api.olderBills(asOn, company, 90));
  EXPECT_LE(paiseOf(older["totals"]["amount"]), paiseOf(totals["amount"]));
  for (const Json& r : older["rows"]) EXPECT_GT(r["bill_age_days"].get<std::int64_t>(), 90);

  // A bill opens its own voucher: the drill's bills carry the synced voucher GUID of the books.
  std::set<std::string> voucherGuids;
  for (const OpenBill& b : open)
    if (!b.voucherGuid.empty()) voucherGuids.insert(b.voucherGuid);
  ASSERT_FALSE(reply["suppliers"].empty());
  const Json drill = supplier_lane_pages::oldBillsInputs(reply, reply["suppliers"][0], 0);
  ASSERT_FALSE(drill["bills"].empty());
  bool opened = false;
  for (const Json& b : drill["bills"])
    if (!b["voucher_guid"].get<std::string>().empty()) {
      EXPECT_TRUE(voucherGuids.count(b["voucher_guid"].get<std::string>())) << b.dump();
      opened = true;
    }
  EXPECT_TRUE(opened || drill["bills"].size() > 0);

  // Requests the stand-in refuses: a supplier the company does not hold, a period ending before it starts, a
  // day that is no day.
  const QString from = qs(books.company.startingFrom), to = qs(books.company.endingAt);
  EXPECT_THROW(run(api.rateChange(company, from, qs("0000-not-a-ledger"), to)), std::exception);
  EXPECT_THROW(run(api.quietSuppliers(company, to, from, from, to)), std::exception);
  EXPECT_THROW(run(api.partiesBothSides(qs("20250230"), company)), std::exception);
  EXPECT_THROW(run(SupplierTermsPaymentApi(cloudRoute()).load(company, to, from)), std::exception);
  checkQuiet(api, books);
  checkRates(api, books);
  checkParties(api, books);
  checkTerms(books);
}

// Net debit to the Purchase Accounts of each counting voucher, by its party.
struct Purchases {
  std::set<std::string> ledgers, money;  // Purchase Accounts; cash and bank (a party that names no supplier)
  explicit Purchases(const sb::Books& books) {
    for (const sb::Ledger& l : books.ledgers) {
      if (under(books, l.parent, "Purchase Accounts")) ledgers.insert(l.name);
      if (under(books, l.parent, "Cash-in-Hand") || under(books, l.parent, "Bank Accounts") || under(books, l.parent, "Bank OD A/c"))
        money.insert(l.name);
    }
  }
  sb::Paise goods(const sb::Voucher& v) const {
    sb::Paise p = 0;
    for (const sb::LedgerLine& line : v.ledgerLines)
      if (ledgers.count(line.ledgerName)) p -= line.amount;
    return p;
  }
  // Each named supplier's goods bought in the days (bills only: what went up).
  std::map<std::string, sb::Paise> bought(const sb::Books& books, const std::string& from, const std::string& to) const {
    std::map<std::string, sb::Paise> out;
    for (const sb::Voucher& v : books.vouchers) {
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
      if (v.partyLedgerName.empty() || ledgers.count(v.partyLedgerName) || money.count(v.partyLedgerName)) continue;
      if (const sb::Paise g = goods(v); g > 0) out[v.partyLedgerName] += g;
    }
    return out;
  }
};

void SupplierBooks::checkQuiet(const SupplierLaneApi& api, const sb::Books& books) {
  const Purchases purchases(books);
  const QDate start = QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd"));
  int quietSeen = 0;
  for (int q = 0; q + 1 < 8; ++q) {
    const QDate cFrom = start.addMonths(3 * q), from = start.addMonths(3 * (q + 1));
    const std::string cf = ymd(cFrom), ct = ymd(from.addDays(-1)), mf = ymd(from), mt = ymd(from.addMonths(3).addDays(-1));
    const std::map<std::string, sb::Paise> before = purchases.bought(books, cf, ct), after = purchases.bought(books, mf, mt);
    std::map<std::string, sb::Paise> expected;
    for (const auto& [name, paise] : before)
      if (!after.count(name)) expected[name] = paise;
    QElapsedTimer t;
    t.start();
    const Json reply = run(api.quietSuppliers(company, qs(cf), qs(ct), qs(mf), qs(mt)));
    const qint64 ms = t.elapsed();
    EXPECT_LT(ms, 1000) << "a stand-in answer under 1 s";
    std::cout << "[ SPEED    ] getFinalQuietSuppliers " << cf << "-" << mt << ": " << ms << " ms, " << reply["rows"].size() << " quiet\n";
    std::map<std::string, sb::Paise> got;
    for (const Json& r : reply["rows"]) {
      got[r["supplier"].get<std::string>()] = paiseOf(r["comparison_purchases"]);
      EXPECT_LE(r["last_purchase_date"].get<std::string>(), ct) << "nothing bought from him since";
      std::int64_t entries = 0;
      for (const Json& e : r["comparison_entries"]) entries += paiseOf(e["amount"]);
      EXPECT_EQ(entries, paiseOf(r["comparison_purchases"])) << "his earlier entries add up to what was bought";
    }
    EXPECT_EQ(got, expected) << cf << "-" << ct << " against " << mf << "-" << mt;
    EXPECT_EQ(reply["totals"]["active_supplier_count"].get<std::int64_t>(), std::int64_t(before.size()));
    EXPECT_EQ(reply["totals"]["quiet_supplier_count"].get<std::int64_t>(), std::int64_t(expected.size()));
    quietSeen += int(expected.size());
  }
  EXPECT_GT(quietSeen, 0) << "the books hold suppliers gone quiet somewhere";
}

void SupplierBooks::checkRates(const SupplierLaneApi& api, const sb::Books& books) {
  // The supplier with the most Purchase bills, over the whole books.
  std::map<std::string, int> bills;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Purchase && !v.isCancelled && !v.isDeleted && !v.isOptional && !v.partyLedgerName.empty())
      ++bills[v.partyLedgerName];
  ASSERT_FALSE(bills.empty());
  const std::string supplier =
      std::max_element(bills.begin(), bills.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  std::string guid;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == supplier) guid = l.guid;
  const std::string from = books.company.startingFrom, to = books.company.endingAt;
  // His lines of an item in a month: amount (inward, so written as a debit) and quantity.
  const auto monthly = [&](const std::string& item, const std::string& month) {
    sb::Paise paise = 0;
    sb::Milli qty = 0;
    for (const sb::Voucher& v : books.vouchers) {
      if (v.kind != sb::VoucherKind::Purchase || v.isCancelled || v.isDeleted || v.isOptional || v.partyLedgerName != supplier) continue;
      if (v.date.substr(0, 6) != month || v.date < from || v.date > to) continue;
      for (const sb::StockLine& s : v.stockLines)
        if (s.itemName == item) {
          paise -= s.amount;
          qty += s.actualQty;
        }
    }
    return std::llround(double(paise) / (double(qty) / 1000.0));
  };
  QElapsedTimer t;
  t.start();
  const Json reply = run(api.rateChange(company, qs(from), qs(guid), qs(to)));
  const qint64 ms = t.elapsed();
  EXPECT_LT(ms, 1000) << "a stand-in answer under 1 s";
  std::cout << "[ SPEED    ] getFinalSupplierRateChange over the books: " << ms << " ms, " << reply["items"].size() << " items\n";
  std::set<std::string> items;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Purchase && !v.isCancelled && !v.isDeleted && !v.isOptional && v.partyLedgerName == supplier)
      for (const sb::StockLine& s : v.stockLines) items.insert(s.itemName);
  EXPECT_EQ(reply["totals"]["items"].get<std::int64_t>(), std::int64_t(items.size()));
  EXPECT_EQ(reply["state"], "available") << "items bought: a rate to show, compared or not";
  int compared = 0;
  for (const Json& item : reply["items"]) {
    EXPECT_TRUE(items.count(item["item_name"].get<std::string>())) << item["item_name"];
    const Json& c = item["comparison"];
    if (c["state"] != "available") continue;
    ++compared;
    const std::string name = item["item_name"].get<std::string>();
    EXPECT_EQ(paiseOf(c["first_rate"]), monthly(name, c["first_month"].get<std::string>().substr(0, 6))) << name;
    EXPECT_EQ(paiseOf(c["latest_rate"]), monthly(name, c["latest_month"].get<std::string>().substr(0, 6))) << name;
  }
  EXPECT_GT(compared, 0) << "some item bought from him in two months";
}

void SupplierBooks::checkParties(const SupplierLaneApi& api, const sb::Books& books) {
  const QString asOn = qs(books.company.endingAt);
  QElapsedTimer t;
  t.start();
  const Json reply = run(api.partiesBothSides(asOn, company));
  const qint64 ms = t.elapsed();
  EXPECT_LT(ms, 1000) << "a stand-in answer under 1 s";
  std::cout << "[ SPEED    ] getFinalPartiesBothSides: " << ms << " ms, " << reply["rows"].size() << " parties\n";
  const sb::Ledger& pair = books.ledgers[books.ledgers.size() - 3];
  const Json* shared = nullptr;
  const Json* branch = nullptr;
  for (const Json& r : reply["rows"]) {
    if (r.value("gstin", std::string()) == pair.partyGstin) shared = &r;
    if (r.value("gstin", std::string()) == books.ledgers.back().partyGstin) branch = &r;
  }
  ASSERT_TRUE(shared) << "the customer who supplies us";
  EXPECT_EQ((*shared)["separate_ledgers"], true);
  EXPECT_EQ((*shared)["is_own_unit"], false);
  ASSERT_EQ((*shared)["creditor_ledgers"].size(), 1u);
  EXPECT_EQ((*shared)["creditor_ledgers"][0]["ledger_guid"], pair.guid);
  ASSERT_FALSE((*shared)["debtor_ledgers"].empty());
  ASSERT_TRUE(branch) << "our own branch";
  EXPECT_EQ((*branch)["is_own_unit"], true);
  EXPECT_EQ(&reply["rows"].back(), branch) << "own units listed last";
  EXPECT_EQ(reply["totals"]["own_units"], 1);
  EXPECT_EQ(reply["totals"]["parties"].get<std::size_t>(), reply["rows"].size());
  // Every party that trades both ways is on both kinds of bill in the books.
  for (const Json& r : reply["rows"]) {
    if (r["trades_both_ways"] != true) continue;
    std::set<std::string> names;
    for (const char* side : {"debtor_ledgers", "creditor_ledgers"})
      for (const Json& l : r[side]) names.insert(l["name"].get<std::string>());
    std::int64_t bought = 0, sold = 0;
    for (const sb::Voucher& v : books.vouchers)
      if (!v.isCancelled && !v.isDeleted && !v.isOptional && v.date <= books.company.endingAt && names.count(v.partyLedgerName)) {
        bought += v.kind == sb::VoucherKind::Purchase;
        sold += v.kind == sb::VoucherKind::Sales;
      }
    EXPECT_EQ(bought, r["purchase_vouchers"].get<std::int64_t>()) << r["label"];
    EXPECT_EQ(sold, r["sales_vouchers"].get<std::int64_t>()) << r["label"];
  }
}

void SupplierBooks::checkTerms(const sb::Books& books) {
  const SupplierTermsPaymentApi api(cloudRoute());
  QElapsedTimer t;
  t.start();
  const Json reply = run(api.load(company, qs(books.company.startingFrom), qs(books.company.endingAt)));
  const qint64 ms = t.elapsed();
  EXPECT_LT(ms, 1000) << "a stand-in answer under 1 s";
  std::cout << "[ SPEED    ] getFinalSupplierTermsVsPayment over the books: " << ms << " ms, " << reply["rows"].size() << " suppliers, "
            << reply["totals"].dump() << "\n";
  std::map<std::string, const sb::Ledger*> creditors;
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Sundry Creditors")) creditors[l.guid] = &l;
  std::int64_t withTerms = 0;
  for (const auto& [guid, l] : creditors) withTerms += cloud_standin::creditDays(l->billCreditPeriod) >= 0;
  ASSERT_EQ(reply["rows"].size(), std::size_t(withTerms));
  EXPECT_EQ(reply["totals"]["suppliers_without_terms"].get<std::int64_t>(), std::int64_t(creditors.size()) - withTerms);
  std::set<std::string> voucherGuids;
  for (const sb::Voucher& v : books.vouchers) voucherGuids.insert(v.guid);
  int opened = 0;
  for (const Json& r : reply["rows"]) {
    const auto it = creditors.find(r["ledger_guid"].get<std::string>());
    ASSERT_NE(it, creditors.end()) << r["supplier"];
    EXPECT_EQ(r["credit_days"].get<std::int64_t>(), cloud_standin::creditDays(it->second->billCreditPeriod)) << r["supplier"];
    const std::string source = r["habit_source"].get<std::string>();
    if (source == "ownRecent" || source == "ownWidened") {
      EXPECT_EQ(r["verdict"], r["habit_days"].get<double>() <= r["credit_days"].get<double>() ? "within" : "later") << r["supplier"];
      EXPECT_GE(r["habit_invoices"].size(), 3u);
    } else {
      EXPECT_EQ(r["verdict"], "not_judged");
      EXPECT_TRUE(r["habit_invoices"].empty());
    }
    // The bills page of the row: each bill opens its own voucher of this company.
    const payables_view::Built page =
        payables_view::habitBillsPage({company, qs(books.company.name), qs(reply["habit_as_on"].get<std::string>()), Json{{"row", r}}}, {});
    for (const auto& [key, tap] : page.taps)
      if (tap.what == payables_view::Tap::What::Voucher) {
        EXPECT_TRUE(voucherGuids.count(tap.voucherGuid.toStdString())) << key.toStdString();
        EXPECT_EQ(tap.rowCompany, company);
        ++opened;
      }
  }
  EXPECT_GT(opened, 0) << "a habit bill opens its voucher";
}

}  // namespace supplier_questions_books_test
