// End to end over the medium sample books synced as the program sends them: the Sales Accounts and Purchase
// Accounts groups, one ledger of each and the Indirect Incomes group against the books' own lines, each group
// ledger and entry list paged to the end, a voucher opened from each, another workspace refused.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/ledger_snapshot/income_snapshot_api.h"
#include "final/ledger_snapshot/revenue_group_ledger_api.h"
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "kits/qb/income_question_api.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "tests/support/sample_books_groups.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

namespace revenue_snapshot_books_test {

using namespace customer_books_cloud;

class RevenueSnapshotBooks : public CustomerBooksCloud {
 public:
  RevenueSnapshotBooks() : CustomerBooksCloud({"revenue_snapshots", "money_questions"}) {}
};

// The expected sums below all pass through this filter, so a change here moves the sales, purchase
// and income figures together.
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// The medium books with interest received on a few receipts of each year, and once given back, so the
// Indirect Incomes group has credits and a debit.
const sb::Books& revenueBooks() {
  // Built on the first call and kept for the whole run, so references and pointers into the books,
  // such as the ledger pointer the test holds, stay valid.
  static const sb::Books b = [] {
    sb::Books out = mediumBooks();
    std::map<std::string, int> perYear;
    for (sb::Voucher& v : out.vouchers) {
      if (v.kind != sb::VoucherKind::Receipt || !counts(v)) continue;
      // The year runs from April to March and is keyed by its first calendar year: 20240215 has
      // month 02, below 04, so it belongs to 2023, while 20240405 belongs to 2024. Two-digit
      // months compare correctly as text.
      const std::string fy = std::to_string(std::stoi(v.date.substr(0, 4)) - (v.date.substr(4, 2) < "04" ? 1 : 0));
      int& n = perYear[fy];
      // Each year gets at most four interest lines, counted separately, so both years the test
      // reads have their own.
      if (n >= 4) continue;
      for (sb::LedgerLine& l : v.ledgerLines)
        if (l.amount < 0 && !l.isPartyLedger) {
          // With n from 0 to 3 the amounts are 50000, 51000, 52000 and -20000 paise, so a year
          // with four such receipts nets 133000. The differing amounts keep one line from being
          // mistaken for another.
          const sb::Paise interest = n == 3 ? -20'000 : 50'000 + 1'000 * n;  // the fourth gives some back
          // Taking the interest off this line keeps the voucher's total unchanged: a line of
          // -500000 becomes -550000 beside a new line of +50000.
          l.amount -= interest;
          sb::LedgerLine line;
          line.ledgerName = "Interest Received";
          line.amount = interest;
          // The flag follows the sign, true for a negative amount, so the line that gives interest
          // back is marked as a debit.
          line.isDeemedPositive = interest < 0;
          // Adding a line can invalidate both l and the loop over the same lines, so neither may
          // be used after this; the break below ends the loop at once.
          v.ledgerLines.push_back(line);
          // Counted only when a line was really added, so a receipt with no suitable line does not
          // use up one of the four places.
          ++n;
          break;
        }
    }
    return out;
  }();
  return b;
}

constexpr auto under = sample_books_groups::underByName;

std::set<std::string> ledgersUnder(const sb::Books& books, const std::string& root) {
  std::set<std::string> out;
  // The result holds names rather than guids because voucher lines refer to their ledger by name.
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, root)) out.insert(l.name);
  return out;
}

// Replies carry rupees as text. The product is rounded rather than cut off because 1.15 * 100
// comes out as 114.99999999999999 in a double and would lose a paisa. Text that is not a number
// throws.
sb::Paise paise(const Json& text) { return sb::Paise(std::llround(std::stod(text.get<std::string>()) * 100)); }

// Gives the guid of the first group with this exact name, or an empty string when there is none.
std::string groupGuid(const sb::Books& books, const std::string& name) {
  for (const sb::Group& g : books.groups)
    if (g.name == name) return g.guid;
  return {};
}

// A voucher of the page opens: its check, then its detail.
template <typename Api>
void opensVoucher(const Api& api, const RevenueGroupScope& scope, const Json& page, const QString& company) {
  const Json& rows = page["entries"]["rows"];
  // A failed ASSERT here leaves only this helper; the calling test carries on with its next check.
  ASSERT_FALSE(rows.empty());
  const QString guid = qs(rows[0]["voucher_guid"].template get<std::string>());
  // The fingerprint comes from the same page as the row, so the voucher is asked for against the
  // state of the ledger that page showed.
  const std::optional<VoucherDetail> detail =
      testing_support::run(api.voucher(scope, guid, qs(page["entries"]["data_fingerprint"].template get<std::string>()),
                                       UniversalVoucherRequest{company, QStringLiteral("Co"), guid}));
  EXPECT_TRUE(detail.has_value());
}

TEST_F(RevenueSnapshotBooks, RevenueSnapshotsMatchBooks) {
  const sb::Books& books = revenueBooks();
  upload(books);
  const std::string first = books.company.startingFrom;
  const int year = std::stoi(first.substr(0, 4));
  // Two years running, each from 1 April to 31 March: books starting at 20240401 give 20240401 to
  // 20250331 and 20250401 to 20260331.
  const std::vector<std::pair<std::string, std::string>> years = {
      {first, std::to_string(year + 1) + "0331"}, {std::to_string(year + 1) + "0401", std::to_string(year + 2) + "0331"}};
  const std::set<std::string> sales = ledgersUnder(books, "Sales Accounts"), purchases = ledgersUnder(books, "Purchase Accounts");
  const std::set<std::string> duties = ledgersUnder(books, "Duties & Taxes");
  // With no ledgers found, the expected sums would be zero and the expected lists empty, and the
  // comparisons below would prove little.
  ASSERT_FALSE(sales.empty());
  ASSERT_FALSE(purchases.empty());

  const SalesLedgerApi salesApi;  // the process's cloud client, as home search opens it
  const PurchaseLedgerApi purchaseApi;
  const SalesGroupLedgerApi salesLedger;
  const PurchaseGroupLedgerApi purchaseLedger;
  const QString salesGuid = qs(groupGuid(books, "Sales Accounts")), purchaseGuid = qs(groupGuid(books, "Purchase Accounts"));

  for (const auto& [from, to] : years) {
    SCOPED_TRACE(from);
    // The books' sales and credit notes of the year.
    sb::Paise gross = 0, returns = 0, gst = 0, salesMovement = 0, purchaseNet = 0;
    std::int64_t bills = 0;
    std::set<std::string> salesVouchers, purchaseVouchers;
    std::map<std::string, sb::Paise> purchaseByLedger;
    for (const sb::Voucher& v : books.vouchers) {
      // Dates are YYYYMMDD text, so comparing them as strings gives calendar order, and both ends
      // of the year are included.
      if (!counts(v) || v.date < from || v.date > to) continue;
      sb::Paise onSales = 0;
      bool touchesSales = false;
      for (const sb::LedgerLine& l : v.ledgerLines) {
        if (sales.count(l.ledgerName)) {
          // The voucher's sales lines are added up first, with their signs, because whether they
          // count as sales or returns is known only from the voucher's kind further down.
          onSales += l.amount;
          touchesSales = true;
          salesMovement += l.amount;
        }
        if (purchases.count(l.ledgerName)) {
          // Purchase lines are debits, held as negative amounts, so subtracting turns them
          // positive: a line of -1000 adds 1000.
          purchaseNet -= l.amount;
          purchaseByLedger[l.ledgerName] -= l.amount;
          purchaseVouchers.insert(v.guid);
        }
      }
      if (touchesSales) salesVouchers.insert(v.guid);
      const bool invoice = v.kind == sb::VoucherKind::Sales, note = v.kind == sb::VoucherKind::CreditNote;
      // The group ledger lists any voucher that touches a sales ledger, so salesVouchers and
      // salesMovement are taken before this line. The summary's figures come from invoices and
      // credit notes alone; a credit note of -300 on sales adds 300 to returns.
      if (!touchesSales || (!invoice && !note)) continue;
      (invoice ? gross : returns) += invoice ? onSales : -onSales;
      // The bool adds one for an invoice and nothing for a credit note.
      bills += invoice;
      // Tax keeps its sign, so a credit note's tax lowers the total. A duty ledger that is itself
      // the voucher's party is left out.
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (duties.count(l.ledgerName) && l.ledgerName != v.partyLedgerName) gst += l.amount;
    }
    ASSERT_GT(bills, 0);

    const SalesGroupScope salesScope{{company, salesGuid, qs(from), qs(to)}};
    const Json members = run(salesApi.loadMembers(salesScope));
    EXPECT_EQ(members.size(), sales.size());
    const Json group = run(salesApi.loadGroup(salesScope));
    ASSERT_EQ(group["state"], "available");
    const Json& s = group["summary"];
    EXPECT_EQ(s["gross_sales"], sb::rupees(gross));
    EXPECT_EQ(s["returns"], sb::rupees(returns));
    EXPECT_EQ(s["net_sales"], sb::rupees(gross - returns));
    EXPECT_EQ(s["gst"], sb::rupees(gst));
    EXPECT_EQ(s["bills"], bills);
    EXPECT_EQ(s["chart_bucket"], "month");
    EXPECT_EQ(s["chart"].size(), 12u);
    // Invoice value: the net, its tax and its other lines.
    EXPECT_EQ(paise(s["invoice_value"]), gross - returns + gst + paise(s["other_invoice_adjustments"]));

    // The group ledger paged to the end lists each voucher once and sums to its net movement.
    const auto pageThrough = [&](const RevenueGroupLedgerApi& api, const RevenueGroupScope& scope, const char* amountKey,
                                 const std::set<std::string>& expected, sb::Paise movement) {
      std::set<std::string> listed;
      sb::Paise sum = 0;
      // A null continuation asks for the first page; after that each reply supplies the value for
      // the next request.
      Json continuation;
      int pages = 0;
      Json firstPage;
      // The bound ends the loop even if the replies keep offering another page; the comparison
      // with the expected vouchers would then show what went wrong.
      for (; pages < 500; ++pages) {
        const Json page = run(api.load(scope, continuation));
        if (pages == 0) firstPage = page;
        for (const Json& r : page["entries"]["rows"]) {
          // insert reports false for a guid already seen, so a voucher repeated on any later page
          // fails here, with its guid in the message.
          EXPECT_TRUE(listed.insert(r["voucher_guid"].get<std::string>()).second) << r["voucher_guid"];
          sum += paise(r[amountKey]);
        }
        continuation = page["entries"]["continuation"];
        if (continuation.is_null()) break;
      }
      EXPECT_GT(pages, 1) << "the group should need more than one page";
      EXPECT_EQ(listed, expected);
      EXPECT_EQ(sum, movement);
      // purchase_movement counts debits as positive while signed_total keeps the books' sign, so a
      // purchase movement of 500 is expected as a total of -500.
      EXPECT_EQ(sb::rupees(api.side().purchase ? -movement : movement), firstPage["entries"]["signed_total"].get<std::string>());
      opensVoucher(api, scope, firstPage, company);
    };
    pageThrough(salesLedger, salesScope, "signed_amount", salesVouchers, salesMovement);

    const PurchaseGroupScope purchaseScope{{company, purchaseGuid, qs(from), qs(to)}};
    const Json pgroup = run(purchaseApi.loadGroup(purchaseScope));
    ASSERT_EQ(pgroup["state"], "available");
    EXPECT_EQ(pgroup["summary"]["net_purchase"], sb::rupees(purchaseNet));
    sb::Paise components = 0;
    for (const Json& c : pgroup["summary"]["components"]) components += paise(c["value"]);
    EXPECT_EQ(components, purchaseNet);
    // Each purchase ledger is listed, including one without a line in the year; the map lookup
    // below then supplies zero as its expected value.
    EXPECT_EQ(pgroup["ledgers"].size(), purchases.size());
    for (const Json& l : pgroup["ledgers"])
      EXPECT_EQ(l["value"], sb::rupees(purchaseByLedger[l["ledger_name"].get<std::string>()])) << l["ledger_name"];
    pageThrough(purchaseLedger, purchaseScope, "purchase_movement", purchaseVouchers, purchaseNet);
  }

  // One sales and one purchase ledger: the second year's net is that year's lines alone, and the statement
  // opens the year at zero.
  const auto& [from, to] = years[1];
  for (const bool purchase : {false, true}) {
    const std::set<std::string>& names = purchase ? purchases : sales;
    const sb::Ledger* ledger = nullptr;
    sb::Paise net = 0, earlier = 0;
    for (const sb::Ledger& l : books.ledgers) {
      if (!names.count(l.name)) continue;
      // Both sums start again for each ledger, otherwise the lines of a ledger already passed over
      // would stay in them.
      net = earlier = 0;
      for (const sb::Voucher& v : books.vouchers)
        if (counts(v))
          for (const sb::LedgerLine& line : v.ledgerLines)
            if (line.ledgerName == l.name) (v.date >= from && v.date <= to ? net : v.date < from ? earlier : net) += line.amount;
      // The ledger must have moved in both years. Only then would a reply that carried the first
      // year into the second differ from the expected net.
      if (net != 0 && earlier != 0) {
        ledger = &l;
        break;
      }
    }
    ASSERT_NE(ledger, nullptr);
    SCOPED_TRACE(ledger->name);
    const CustomerSnapshotScope scope{company, qs(ledger->guid), qs(from), qs(to)};
    const Json snap = run(purchase ? purchaseApi.load(scope) : salesApi.load(scope));
    ASSERT_EQ(snap["state"], "available");
    EXPECT_EQ(snap["summary"][purchase ? "net_purchase" : "net_sales"], sb::rupees(purchase ? -net : net));
    sb::Paise charted = 0;
    for (const Json& p : snap["chart"]) charted += paise(p["value"]);
    // The bars must add up to the same net, in the side's own sign, so a month left out or counted
    // twice shows up.
    EXPECT_EQ(charted, purchase ? -net : net);
    const Json story = cloud_standin::ledgerStory(store->connection(), company.toStdString(), ledger->name, from, to);
    // The ledger picked above has a nonzero earlier movement, so an opening of zero shows that the
    // movement was not carried forward.
    EXPECT_DOUBLE_EQ(story["opening"].get<double>(), 0.0);
  }

  // Indirect Incomes: its net, months and members are its ledgers' lines, and its entries paged to the end
  // sum to that net.
  const std::set<std::string> incomes = ledgersUnder(books, "Indirect Incomes");
  ASSERT_FALSE(incomes.empty());
  sb::Paise incomeNet = 0;
  std::map<std::string, sb::Paise> byMonth, byLedger;
  std::int64_t lines = 0;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.date >= from && v.date <= to)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (incomes.count(l.ledgerName)) {
          incomeNet += l.amount;
          byMonth[v.date.substr(0, 6)] += l.amount;
          byLedger[l.ledgerName] += l.amount;
          // Lines are counted, not vouchers: a voucher with two income lines counts twice, just as
          // the entry list is expected to give it two rows.
          ++lines;
        }
  ASSERT_GT(lines, 0);
  const IncomeSnapshotScope incomeScope{company, qs(from), qs(to), std::nullopt, qs(groupGuid(books, "Indirect Incomes"))};
  const IncomeSnapshotApi incomeApi;
  const Json income = run(incomeApi.load(incomeScope));
  ASSERT_EQ(income["status"], "ready");
  EXPECT_EQ(income["net_income"], sb::rupees(incomeNet));
  EXPECT_EQ(income["months"].size(), 12u);
  // A month with no income lines is still expected in the reply; the map lookup gives zero for it.
  for (const Json& m : income["months"]) EXPECT_EQ(m["net_income"], sb::rupees(byMonth[m["month"].get<std::string>()])) << m["month"];
  EXPECT_EQ(income["members"].size(), incomes.size());
  for (const Json& m : income["members"])
    EXPECT_EQ(m["net_income"], sb::rupees(byLedger[m["ledger_name"].get<std::string>()])) << m["ledger_name"];

  const IncomeQuestionApi question;
  IncomeQuestionScope entries{QStringLiteral("income.recent_entries"), company, qs(from), qs(to), incomeScope.rootGroupGuid,
                              std::nullopt, std::nullopt, std::nullopt, std::make_shared<const Json>(Json{{"kind", "entries"}})};
  sb::Paise entrySum = 0;
  std::set<std::string> keys;
  std::int64_t offset = 0;
  Json firstRow;
  for (int guard = 0; guard < 100; ++guard) {
    const Json page = run(question.load(entries, false, 50, offset));
    // row_count is the total over the whole list and must be the same on each page, not the number
    // of rows on that page.
    EXPECT_EQ(page["row_count"], lines);
    for (const Json& r : page["rows"]) {
      if (firstRow.is_null()) firstRow = r;
      EXPECT_TRUE(keys.insert(r["key"].get<std::string>()).second) << r["key"];
      entrySum += paise(r["amount"]);
    }
    if (page["has_more"] != true) break;
    // The next offset is taken from the reply rather than worked out from the page size, so the
    // paging follows what the service says.
    offset = page["next_offset"].get<std::int64_t>();
  }
  EXPECT_EQ(std::int64_t(keys.size()), lines);
  EXPECT_EQ(entrySum, incomeNet);
  ASSERT_FALSE(firstRow.is_null());
  const QString voucher = qs(firstRow["voucher_guid"].get<std::string>());
  EXPECT_TRUE(run(question.loadVoucher(UniversalVoucherRequest{company, QStringLiteral("Co"), voucher})).has_value());

  // The stand-in's bad pages on demand, each refused by the group ledger's checks.
  const SalesGroupScope secondYear{{company, salesGuid, qs(from), qs(to)}};
  const Json page1 = run(salesLedger.load(secondYear));
  const Json next = page1["entries"]["continuation"];
  ASSERT_TRUE(next.is_object());
  // flag is a pointer to the member to turn on, later asks for the second page instead of the
  // first, and an empty sentence means the read is expected to succeed.
  struct Switch {
    bool cloud_standin::RevenueSnapshotSwitches::*flag;
    bool later;
    const char* sentence;
  };
  for (const Switch& sw : {Switch{&cloud_standin::RevenueSnapshotSwitches::shortPage, false, "Ledger page is incomplete."},
                           Switch{&cloud_standin::RevenueSnapshotSwitches::realCount, false, "Ledger page is incomplete."},
                           Switch{&cloud_standin::RevenueSnapshotSwitches::otherFingerprint, true, "The ledger changed. Refresh it."},
                           Switch{&cloud_standin::RevenueSnapshotSwitches::repeatVoucher, true, ""}}) {
    *routes.revenueSnapshots = {};
    (*routes.revenueSnapshots).*sw.flag = true;
    try {
      const Json page = run(salesLedger.load(secondYear, sw.later ? next : Json()));
      // A repeat of the page before passes the page's own checks: the page holding both finds it.
      EXPECT_STREQ(sw.sentence, "");
      // The good first page has twenty rows, so its last is row 19; the spoiled second page opens
      // with that same voucher.
      EXPECT_EQ(page["entries"]["rows"][0]["voucher_guid"], page1["entries"]["rows"][19]["voucher_guid"]);
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), QString::fromUtf8(sw.sentence));
    }
  }
  *routes.revenueSnapshots = {};

  // Another workspace's company is refused.
  session.accountId = QStringLiteral("ws-2");
  // One read for each kind of data. The failure line is reached only when a read returns instead
  // of throwing.
  for (int read = 0; read < 3; ++read) {
    try {
      if (read == 0) run(salesApi.loadGroup(SalesGroupScope{{company, salesGuid, qs(from), qs(to)}}));
      else if (read == 1) run(purchaseLedger.load(PurchaseGroupScope{{company, purchaseGuid, qs(from), qs(to)}}));
      else run(incomeApi.load(incomeScope));
      ADD_FAILURE() << "another workspace read the books";
    } catch (const ServiceCodeError& e) {
      EXPECT_EQ(e.statusCode(), 403);
    }
  }
}

}  // namespace revenue_snapshot_books_test
