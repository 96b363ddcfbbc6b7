// End to end over the medium sample books uploaded as a sync sends them: the busiest customer's ledger opens
// on the books' opening before the period and closes on the books' closing, paging to the end gives exactly
// its counting vouchers with the books' debits and credits, and the statement's totals are the same.
#include "core/errors.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/customer_analysis/ledger/customer_ledger_screen.h"
#include "final/customer_analysis/ledger/customer_sales_orders_screen.h"
#include "final/customer_analysis/ledger/customer_vouchers_screen.h"
#include "models/data_model.h"
#include "kits/base/screen_state.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace customer_ledger_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::waitWhile;

// The customer under Sundry Debtors with the most counting vouchers.
const sb::Ledger& busiestCustomer(const sb::Books& books) {
  std::map<std::string, int> n;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v)) {
      // A voucher can carry several lines on one ledger, so the set lets each name add one per
      // voucher. Lines Apex, Sales, Apex raise Apex by 1, not 2.
      std::set<std::string> seen;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (seen.insert(l.ledgerName).second) ++n[l.ledgerName];
    }
  // The strict comparison keeps the earlier ledger of the books on a tie. A ledger without
  // vouchers reads as 0 from the map, so it can win only if no other debtor has more.
  const sb::Ledger* best = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && (!best || n[l.name] > n[best->name])) best = &l;
  // Needs at least one ledger whose parent is exactly Sundry Debtors. A ledger in a group below
  // that one is not considered.
  return *best;
}

// What one voucher does to the customer, in whole paise. Both sides are sums of absolute amounts,
// so neither is negative, and one voucher may fill both.
struct BookRow {
  sb::Paise debit = 0, credit = 0;
};

// Rounds to the nearest paisa, because a rupee figure held as a double can fall just short of it:
// 0.29 * 100 is 28.999999999999996, which a plain cast would make 28 and this makes 29.
std::int64_t paise(double rupees) { return std::llround(rupees * 100.0); }

// Adds nothing to the shared fixture; the subclass gives these tests a suite name of their own.
class CustomerLedgerBooks : public CustomerBooksCloud {};

// Expected figures are worked out from the books alone, then compared in turn with the ledger
// screen, the statement reply, the vouchers screen and the sales bill. The later stages reuse the
// ledger's scope, so they ask about the same customer and period.
TEST_F(CustomerLedgerBooks, CustomerLedgerMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const sb::Ledger& customer = busiestCustomer(books);
  // The second financial year: everything of the first is the opening.
  const std::string from = books.vouchers.front().date.substr(0, 4);
  // Finds the first 1 April after the financial year the books start in, taking the front voucher
  // as that start. A first date of 20230615 has month 06, so the year moves on to 20240401;
  // 20230210 still belongs to the year before, so the answer is 20230401.
  const std::string fromYmd = std::to_string(std::stoi(from) + (books.vouchers.front().date.substr(4, 2) >= "04" ? 1 : 0)) + "0401";
  // The period ends on 31 March of the next year: 20240401 gives 20250331.
  const std::string toYmd = std::to_string(std::stoi(fromYmd.substr(0, 4)) + 1) + "0331";
  const std::string dayBefore = cloud_standin::addDays(fromYmd, -1);
  // The closings come back as a list read by the ledger's position in the books, so the customer's
  // position is found by guid first.
  size_t index = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].guid == customer.guid) index = i;
  // The opening is the closing of the day before, so a voucher dated on the first day counts as
  // movement in the period and not in the opening.
  const sb::Paise opening = sb::ledgerClosings(books, dayBefore)[index];
  const sb::Paise closing = sb::ledgerClosings(books, toYmd)[index];

  std::map<std::string, BookRow> expected;
  for (const sb::Voucher& v : books.vouchers) {
    // Dates are yyyymmdd text of equal length, so comparing them as strings orders them as days.
    // Both ends of the period are included.
    if (!counts(v) || v.date < fromYmd || v.date > toYmd) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == customer.name) {
        // Lines of the same voucher gather under its guid. The entry is made before any amount is
        // added, so a voucher whose line on the customer is zero is still expected as a row. A
        // negative amount is a debit: -50000 adds 50000 to the debit.
        BookRow& r = expected[v.guid];
        (l.amount < 0 ? r.debit : r.credit) += std::llabs(l.amount);
      }
  }
  // The first page holds 5 rows and the second 10, so more than 15 vouchers force at least a third
  // read, which continues from a continued page.
  ASSERT_GT(expected.size(), 15u) << "the busiest customer has three pages of vouchers";

  CustomerLedgerScreenState ledger;
  ledger.setServices(std::make_shared<CustomerLedgerServices>());
  ledger.setInputs({company, qs(customer.guid), qs(fromYmd), qs(toYmd), std::nullopt, std::nullopt},
                   qs(books.company.name), qs(customer.name), nullptr, nullptr);
  waitWhile([&] { return ledger.loadingFirst(); });
  ASSERT_TRUE(ledger.hasReply()) << ledger.lastNotice().toStdString();
  EXPECT_EQ(paise(ledger.openingAmount().toDouble()), opening);
  EXPECT_EQ(paise(ledger.closingAmount().toDouble()), closing);
  EXPECT_EQ(ledger.heldRows().size(), 5u);
  // loadMore only starts the read, so the event loop has to run until it ends. Checking for
  // failure inside the loop stops the test at the first refused page instead of asking again.
  while (ledger.loadMoreShown()) {
    ledger.loadMore();
    waitWhile([&] { return ledger.loadingMore(); });
    ASSERT_FALSE(ledger.failed());
  }
  // The counts must agree before the rows are looked up one by one. The lookup goes by guid, so
  // the order the screen shows them in plays no part here.
  ASSERT_EQ(ledger.heldRows().size(), expected.size());
  sb::Paise debit = 0, credit = 0;
  for (const CustomerSnapshotSection& r : ledger.heldRows()) {
    const auto it = expected.find(r.text(QStringLiteral("voucher_guid")).toStdString());
    ASSERT_NE(it, expected.end());
    EXPECT_EQ(paise(*r.number(QStringLiteral("debit"))), it->second.debit);
    EXPECT_EQ(paise(*r.number(QStringLiteral("credit"))), it->second.credit);
    // Sums the books' figures, not the screen's, so the statement's totals below are held against
    // the books directly.
    debit += it->second.debit;
    credit += it->second.credit;
  }
  // QString::arg replaces both %1 marks with the same number, so 23 vouchers read "23 of 23
  // vouchers".
  EXPECT_EQ(ledger.countLine(), QStringLiteral("%1 of %1 vouchers").arg(expected.size()));

  // The statement's totals are the books' own.
  const Json statement = run(client->rpc(QStringLiteral("getFinalCustomerVouchersLedger"),
                                         CustomerLedgerScreenState::statementRequest(ledger.scope())));
  EXPECT_EQ(paise(statement["sections"]["ledger"]["debit_total"].get<double>()), debit);
  EXPECT_EQ(paise(statement["sections"]["ledger"]["credit_total"].get<double>()), credit);
  EXPECT_EQ(statement["sections"]["entries"]["rows"].size(), expected.size());
  // Each statement row names its voucher as the books do.
  std::map<std::string, const sb::Voucher*> voucherOf;
  // The map keeps pointers into the books' own list, which stays unchanged for the whole test.
  for (const sb::Voucher& v : books.vouchers) voucherOf[v.guid] = &v;
  for (const Json& r : statement["sections"]["entries"]["rows"]) {
    // at() throws on a guid the books do not have, where operator[] would add a null pointer and
    // dereference it.
    const sb::Voucher& v = *voucherOf.at(r["voucher_guid"].get<std::string>());
    EXPECT_EQ(r["voucher_details"]["voucher_number"], v.voucherNumber) << v.guid;
    EXPECT_EQ(r["voucher_details"]["voucher_type"], v.voucherType) << v.guid;
    EXPECT_EQ(r["voucher_details"]["narration"], v.narration) << v.guid;
  }
  // Without a continuation the reply is the whole list, which the row count above relies on.
  EXPECT_FALSE(statement["sections"]["entries"].contains("continuation"));
  // Balances are signed with credit positive, so a debit lowers them: an opening of -100000 with
  // credit 50000 and debit 20000 closes on -70000.
  EXPECT_EQ(opening + credit - debit, closing);

  // The vouchers screen lists the same vouchers.
  CustomerVouchersScreenState vouchers;
  vouchers.setServices(std::make_shared<CustomerVouchersServices>());
  vouchers.setInputs(ledger.scope(), qs(books.company.name), qs(customer.name), nullptr);
  waitWhile([&] { return vouchers.loadingFirst(); });
  while (vouchers.loadMoreShown() && !vouchers.failed()) run(vouchers.loadPage(true));
  ASSERT_FALSE(vouchers.failed());
  // Sets compare which vouchers are listed and leave their order out.
  std::set<std::string> listed, wanted;
  for (const CustomerVoucherRow& r : vouchers.rowList()) listed.insert(r.voucherGuid.toStdString());
  for (const auto& [guid, _] : expected) wanted.insert(guid);
  EXPECT_EQ(listed, wanted);

  // A sales voucher of the customer opens the sales-bill page, whose total is the books' own.
  const sb::Voucher* sale = nullptr;
  const sb::Voucher* foreign = nullptr;
  for (const sb::Voucher& v : books.vouchers) {
    // Looks for two sales in the period: one touching this customer, and one that does not, for
    // the refusal at the end.
    if (!counts(v) || v.date < fromYmd || v.date > toYmd || v.kind != sb::VoucherKind::Sales) continue;
    if (!sale && expected.count(v.guid)) sale = &v;
    if (!foreign && !expected.count(v.guid)) foreign = &v;
  }
  ASSERT_TRUE(sale && foreign);
  Json probe = ledger.scope().selections();
  probe["query"] = "";
  probe["kind"] = "all";
  probe["sort"] = "newest";
  // Copied before the page size is added, so the voucher request holds the selections, the query,
  // kind and sort, and then the fingerprint, but no activity_limit.
  Json request = probe;
  probe["activity_limit"] = 1;
  // One row is enough, since this read is made only for the fingerprint of the books version the
  // voucher request must name.
  const Json first = run(client->rpc(QStringLiteral("getFinalCustomerVouchers"), probe));
  request["parent_data_fingerprint"] = first["sections"]["entries"]["data_fingerprint"];
  std::vector<SalesBillLoader> loaders;
  // Notes the sales bills' loaders; a drilldown fails the test.
  struct BillPages final : CustomerVoucherPages {
    explicit BillPages(std::vector<SalesBillLoader>& loaders) : loaders(loaders) {}
    QCoro::Task<void> salesBill(SalesBillSnapshotScope, QString, SalesBillLoader loader) override {
      // Keeps the loader without opening anything, so the test can call it itself and look at the
      // bill it returns.
      loaders.push_back(loader);
      co_return;
    }
    QCoro::Task<void> drilldown(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) override {
      ADD_FAILURE() << "a sales bill opens on its own page";
      co_return;
    }
    // A reference to the test's own list, which is declared before the pages and so outlives them.
    std::vector<SalesBillLoader>& loaders;
  };
  const auto pages = std::make_shared<BillPages>(loaders);
  ScreenState caller;
  caller.setShown(true);
  Json saleRequest = request;
  saleRequest["voucher_guid"] = sale->guid;
  run(openCustomerVoucher(&caller, ledger.scope(), qs(books.company.name), qs(sale->guid), saleRequest, cloudRoute(),
                          [] { return true; }, pages));
  // Must hold before the first loader is used below.
  ASSERT_EQ(loaders.size(), 1u);
  // The bill is asked for with the sale's own date as both ends of the range.
  const QDate day = QDate::fromString(qs(sale->date), QStringLiteral("yyyyMMdd"));
  const Json bill = run(loaders[0]->load({company, qs(sale->guid), day, day}, 3));
  // The party line of a sale is a debit and so negative in the books; negating it gives the
  // positive bill total, -1180000 becoming 1180000.
  sb::Paise party = 0;
  for (const sb::LedgerLine& l : sale->ledgerLines)
    if (l.isPartyLedger) party = -l.amount;
  EXPECT_EQ(paise(bill["sections"]["bill"]["bill_summary"]["final_total"].get<double>()), party);

  // Another customer's voucher is refused before any page.
  Json foreignRequest = request;
  // Everything but the guid still belongs to this customer, fingerprint included, so the refusal
  // can only come from whose voucher it is.
  foreignRequest["voucher_guid"] = foreign->guid;
  EXPECT_THROW(run(openCustomerVoucher(&caller, ledger.scope(), qs(books.company.name), qs(foreign->guid), foreignRequest,
                                       cloudRoute(), [] { return true; }, pages)),
               FormatError);
  // Still the one loader of the customer's own sale: the refused voucher never reached salesBill.
  EXPECT_EQ(loaders.size(), 1u);
}

// The ledger read page by page (five, then tens, as the screen asks) gives exactly the rows of one read of
// the whole list, running balances included, under every sort and filter; oldest first, the running balance
// goes on from the opening row by row to the closing. A voucher synced after a page makes the next page refuse
// the held continuation, and a new read holds it.
TEST_F(CustomerLedgerBooks, LedgerPagesMatchOneRead) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const sb::Ledger& customer = busiestCustomer(books);
  const std::string first = books.vouchers.front().date;
  const std::string fromYmd =
      std::to_string(std::stoi(first.substr(0, 4)) + (first.substr(4, 2) >= "04" ? 1 : 0)) + "0401";
  const std::string toYmd = std::to_string(std::stoi(fromYmd.substr(0, 4)) + 1) + "0331";
  const CustomerSnapshotScope scope{company, qs(customer.guid), qs(fromYmd), qs(toYmd), std::nullopt, std::nullopt};
  const auto read = [&](Json params) {
    return run(client->rpc(QStringLiteral("getFinalCustomerVouchersLedger"), std::move(params)));
  };
  const auto ask = [&](const char* sort, const char* kind, const std::string& month, const std::string& query) {
    Json r = scope.selections();
    r.update(Json{{"query", query}, {"kind", kind}, {"sort", sort}, {"month", month}});
    return r;
  };
  // Asks for up to 500 rows and checks that no continuation came back, so the reply can stand as
  // the full list the pages are measured against.
  const auto whole = [&](Json params) {
    params["activity_limit"] = 500;
    Json reply = read(params);
    EXPECT_FALSE(reply["sections"]["entries"].contains("continuation"));
    return reply;
  };
  // Follows each reply's continuation until one comes without it. With 23 rows the reads bring 5,
  // 10 and 8. The parameters are a copy, so the caller's request keeps no continuation.
  const auto paged = [&](Json params) {
    params["activity_limit"] = 5;
    Json reply = read(params);
    Json rows = reply["sections"]["entries"]["rows"];
    EXPECT_LE(rows.size(), 5u);
    while (reply["sections"]["entries"].contains("continuation")) {
      params["activity_limit"] = 10;
      params["activity_continuation"] = reply["sections"]["entries"]["continuation"];
      reply = read(params);
      for (const Json& r : reply["sections"]["entries"]["rows"]) rows.push_back(r);
    }
    // loaded_count runs over all pages so far, so on the last reply it equals every row gathered:
    // 23, not 8.
    EXPECT_EQ(reply["sections"]["entries"]["loaded_count"], rows.size());
    return rows;
  };

  const Json oldest = whole(ask("oldest", "all", "all", ""));
  const Json& rows = oldest["sections"]["entries"]["rows"];
  ASSERT_GT(rows.size(), 15u);
  std::int64_t balance = paise(oldest["sections"]["ledger"]["opening_raw"].get<double>());
  // A zero opening would let a running balance that wrongly starts from nothing pass the loop
  // below.
  ASSERT_NE(balance, 0) << "the second year opens on the first year's lines";
  for (const Json& r : rows) {
    // Works in whole paise so no rounding builds up over the rows. From -100000, a debit of 200.00
    // leads to -120000.
    balance += paise(r["credit"].get<double>()) - paise(r["debit"].get<double>());
    ASSERT_EQ(paise(r["running_balance_raw"].get<double>()), balance) << r.dump();
  }
  EXPECT_EQ(paise(oldest["sections"]["ledger"]["closing_raw"].get<double>()), balance);

  const std::string month = oldest["sections"]["ledger"]["months"].at(1)["value"].get<std::string>();
  const std::string number = rows.at(3)["voucher_details"]["voucher_number"].get<std::string>();
  // Drops the last character and lowers the case, so a number such as SB/12 is searched as sb/1.
  // The query then tests a partial match in another case.
  const std::string part = QString::fromStdString(number.substr(0, number.size() - 1)).toLower().toStdString();
  struct Case {
    const char* sort;
    const char* kind;
    std::string month, query;
  };
  for (const Case& c : std::vector<Case>{{"newest", "all", "all", ""},
                                         {"oldest", "all", "all", ""},
                                         {"biggest", "all", "all", ""},
                                         {"smallest", "all", "all", ""},
                                         {"newest", "sales", "all", ""},
                                         {"oldest", "receipt", "all", ""},
                                         {"newest", "all", month, ""},
                                         {"biggest", "all", "all", part}}) {
    SCOPED_TRACE(std::string(c.sort) + " " + c.kind + " " + c.month + " '" + c.query + "'");
    const Json one = whole(ask(c.sort, c.kind, c.month, c.query));
    EXPECT_EQ(paged(ask(c.sort, c.kind, c.month, c.query)), one["sections"]["entries"]["rows"]);
    // Sort, kind, month and query choose rows only. The ledger's opening, closing, totals and
    // months must stay those of the unfiltered read.
    for (const char* key : {"opening_raw", "closing_raw", "debit_total", "credit_total", "months"})
      EXPECT_EQ(one["sections"]["ledger"][key], oldest["sections"]["ledger"][key]) << key;
  }

  // A sale synced after the first page: the held continuation is refused, and the ledger read again holds it.
  Json params = ask("newest", "all", "all", "");
  params["activity_limit"] = 5;
  const Json before = read(params);
  ASSERT_TRUE(before["sections"]["entries"].contains("continuation"));
  Voucher sale;
  sale.voucherGuid = company.left(36) + QStringLiteral("-0ee00001");
  sale.voucherType = QStringLiteral("Sales");
  sale.voucherNumber = QStringLiteral("SB/7001");
  // Dated on the last day of the period, so that newest first puts it at the top.
  sale.date = qs(toYmd);
  sale.partyLedgerName = qs(customer.name);
  LedgerEntry party;
  party.ledgerName = qs(customer.name);
  // Negative, so a debit: it takes 123456 paise off the closing.
  party.amount = -1234.56;
  party.isPartyLedger = true;
  sale.ledgerEntries << party;
  run(service->syncVoucherModels({sale}, company));
  run(service->resolveForeignKeys(company));
  Json next = params;
  next["activity_limit"] = 10;
  next["activity_continuation"] = before["sections"]["entries"]["continuation"];
  EXPECT_ANY_THROW(read(next));
  // The first request again, unchanged and without a continuation, so it starts from the books as
  // they now are.
  const Json after = read(params);
  EXPECT_EQ(after["sections"]["entries"]["rows"].at(0)["voucher_guid"], sale.voucherGuid.toStdString());
  EXPECT_EQ(after["sections"]["entries"]["total_vouchers"].get<int>(), int(rows.size()) + 1);
  EXPECT_EQ(paise(after["sections"]["ledger"]["closing_raw"].get<double>()), balance - 123456);
  // Newest first, the top row is the last movement, so its running balance equals the closing.
  EXPECT_EQ(paise(after["sections"]["entries"]["rows"].at(0)["running_balance_raw"].get<double>()), balance - 123456);
}

// Orders the sample books do not hold, ingested as a sync sends them: an order of 10 and one of 5, a sale
// supplying 4 of the first under its number, and a later sale of the same item naming no order.
TEST_F(CustomerLedgerBooks, IngestedOrdersLessTheirSuppliedSalesGiveThePendingValue) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const sb::Ledger& customer = busiestCustomer(books);
  const QString item = qs(books.stockItems.front().name);
  // The amount is 100 whatever the quantity and rate, so the pending value expected below cannot
  // come from it; it has to come from quantity times rate.
  const auto stock = [&](const QString& qty, const QString& rate) {
    InventoryEntry e;
    e.stockItemName = item;
    e.actualQty = qty;
    e.billedQty = qty;
    e.rate = rate;
    e.amount = 100;
    return e;
  };
  // An order number or due date that is not given leaves the field at its default, which is how a
  // sale names an order without a due date.
  const auto batch = [](const QString& qty, std::optional<QString> order, std::optional<QString> due) {
    BatchAllocation b;
    b.godownName = QStringLiteral("Main Location");
    b.batchName = QStringLiteral("Primary Batch");
    b.actualQty = qty;
    b.billedQty = qty;
    if (order) b.orderNumber = *order;
    if (due) b.orderDueDate = *due;
    return b;
  };
  const auto voucher = [&](const char* guid, const char* type, const char* number, const char* date) {
    Voucher v;
    v.voucherGuid = company.left(36) + QStringLiteral("-") + QLatin1String(guid);
    v.voucherType = QLatin1String(type);
    v.voucherNumber = QLatin1String(number);
    v.date = QLatin1String(date);
    v.partyLedgerName = qs(customer.name);
    LedgerEntry party;
    party.ledgerName = qs(customer.name);
    party.amount = 0;
    party.isPartyLedger = true;
    v.ledgerEntries << party;
    return v;
  };
  Voucher first = voucher("0dd00001", "Sales Order", "SO/1", "20250310");
  InventoryEntry a = stock(u"10 Nos"_qs, u"100.00/Nos"_qs);
  a.batchAllocations << batch(u"10 Nos"_qs, u"SO/1"_qs, u"20250401"_qs);
  first.inventoryEntries << a;
  Voucher second = voucher("0dd00002", "Sales Order", "SO/2", "20250312");
  // No rate on purpose: this line cannot be valued, and it is the one the checks heading counts.
  InventoryEntry b = stock(u"5 Nos"_qs, QString());
  b.batchAllocations << batch(u"5 Nos"_qs, u"SO/2"_qs, u"20250402"_qs);
  second.inventoryEntries << b;
  Voucher supply = voucher("0dd00003", "Sales", "SB/9001", "20250315");
  InventoryEntry c = stock(u"4 Nos"_qs, u"100.00/Nos"_qs);
  // The order number on the batch ties this sale to the first order and leaves 10 - 4 = 6 to
  // supply.
  c.batchAllocations << batch(u"4 Nos"_qs, u"SO/1"_qs, std::nullopt);
  supply.inventoryEntries << c;
  Voucher loose = voucher("0dd00004", "Sales", "SB/9002", "20250320");
  // Has no batch and so no order number. If its 2 were taken off as well, the value would be 400
  // instead of 600.
  loose.inventoryEntries << stock(u"2 Nos"_qs, u"100.00/Nos"_qs);
  run(service->syncVoucherModels({first, second, supply, loose}, company));
  run(service->resolveForeignKeys(company));

  CustomerSalesOrdersState orders;
  // The lines page opens nowhere.
  struct NoLines : CustomerSalesOrdersServices {
    void openLines(QVariantMap) override {}
  };
  orders.setServices(std::make_shared<NoLines>());
  // March 2025 holds the dates of all four vouchers; the orders' due dates in April lie after it.
  orders.open(company, qs(books.company.name), qs(customer.name), qs(customer.guid), u"20250301"_qs, u"20250331"_qs,
              cloudRoute());
  waitWhile([&] { return orders.loading(); });
  ASSERT_EQ(orders.status(), ScreenState::Status::Loaded) << orders.errorText().toStdString();
  EXPECT_EQ(orders.valueHeading(), u"Pending order value"_qs);
  EXPECT_EQ(orders.valueExact(), u"₹600.00"_qs) << "10 ordered less 4 supplied at the order's rate";
  ASSERT_EQ(orders.itemList().size(), 2u);
  EXPECT_EQ(orders.itemList()[0].title, u"Order SO/1 →"_qs);
  EXPECT_EQ(orders.itemList()[1].meta, u"6 Nos still to supply"_qs);
  EXPECT_TRUE(orders.itemList()[1].saleButton) << "the later sale naming no order";
  EXPECT_EQ(orders.checksHeading(), u"1 order checks"_qs) << "the order line without a rate";
}

}  // namespace customer_ledger_books_test
