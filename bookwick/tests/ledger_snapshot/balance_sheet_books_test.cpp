// End to end over the medium sample books synced as the program sends them: the Fixed Assets group, the
// Duties & Taxes group and the Sundry Creditors group in the second year, read through their readers,
// against the books' own closings and lines.
#include "core/reply_check.h"
#include "final/ledger_snapshot/advances_snapshot_api.h"
#include "final/ledger_snapshot/duties_tax_snapshot_api.h"
#include "final/ledger_snapshot/fixed_asset_group_api.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/support/sample_books_groups.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace balance_sheet_books_test {

using namespace customer_books_cloud;

class BalanceSheetBooks : public CustomerBooksCloud {
 public:
  // The base constructor has finished by now, so standin and routes exist. The wiring has to come
  // before the test body, whose Api calls need these routes.
  BalanceSheetBooks() { cloud_standin::wireRoutes(standin, routes, {"ledger_snapshots", "receivables_questions"}); }
};

// Turns a reply's decimal text into whole paise, keeping its sign. Rounding matters: "1.15" times
// 100 is 114.99999999999999 in a double, which llround makes 115 and a plain cast would cut to
// 114. The value must be JSON text without thousands separators: a JSON number or null throws, and
// "1,234.00" would be read as 1.
sb::Paise paiseOf(const Json& decimal) { return sb::Paise(std::llround(std::stod(decimal.get<std::string>()) * 100)); }

// Called below with a ledger's parent and the name of a root group, so the expected members are
// picked from the books and not from the reply under test.
constexpr auto underGroup = sample_books_groups::underByName;

// One test covers all the groups because they share one upload and the same opening and closing
// figures. Later parts also reuse earlier results: the GST page takes its ledger from the duties
// reply and its expected balances from the duty maps.
TEST_F(BalanceSheetBooks, BalanceSheetSnapshotsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  // The closings on the day named by before serve as the year's openings, so the opening figures
  // carry the whole first year.
  const auto [before, from, to] = customer_books_checks::secondFinancialYear(books);
  // Both lists run parallel to books.ledgers: opened[i] and closed[i] belong to books.ledgers[i].
  // A credit balance is positive and a debit balance negative, and the sign flips and side choices
  // below all rest on that.
  const std::vector<sb::Paise> opened = sb::ledgerClosings(books, before), closed = sb::ledgerClosings(books, to);

  std::map<std::string, std::pair<sb::Paise, sb::Paise>> members;  // guid -> opening, closing in the books' sign
  sb::Paise opening = 0, closing = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underGroup(books, books.ledgers[i].parent, "Fixed Assets")) {
      members[books.ledgers[i].guid] = {opened[i], closed[i]};
      opening += opened[i];
      closing += closed[i];
    }
  // With a single member, the group's total and that member's balance would be the same figure,
  // and a reader that skipped the summing would still pass.
  ASSERT_GE(members.size(), 2u);
  // If the opening were zero, a reader that ignored the first year would match it by accident.
  ASSERT_NE(opening, 0) << "the second year opens on the first year's closings";

  const FixedAssetGroupApi api;
  // The same company and dates are copied into the duties and creditors scopes further down, so
  // all three group readers are asked about one period.
  const FixedAssetGroupScope scope{company, qs(from), qs(to)};
  const Json reply = run(api.load(scope));
  ASSERT_EQ(reply["state"], "available");
  // Amounts are compared as text, so the reply must match the format of sb::rupees as well as the
  // value.
  EXPECT_EQ(reply["balances"]["opening"]["amount"], sb::rupees(opening));
  EXPECT_EQ(reply["balances"]["closing"]["amount"], sb::rupees(closing));
  // The loop below visits the rows the reply returned and would not notice a ledger left out; the
  // count does.
  ASSERT_EQ(reply["ledgers"].size(), members.size());
  for (const Json& l : reply["ledgers"]) {
    const auto it = members.find(l["ledger_guid"].get<std::string>());
    // This has to be an ASSERT: the iterator is dereferenced on the next lines, and end() must not
    // be.
    ASSERT_NE(it, members.end()) << l["ledger_name"];
    EXPECT_EQ(l["opening"]["amount"], sb::rupees(it->second.first)) << l["ledger_name"];
    EXPECT_EQ(l["closing"]["amount"], sb::rupees(it->second.second)) << l["ledger_name"];
  }
  // Opening (as a debit figure), plus additions and reversals, less depreciation and reductions, plus the
  // transfers' net (zero within the group) is the closing.
  sb::Paise moved = 0;
  std::map<std::string, sb::Paise> lines;
  for (const Json& line : reply["summary_rows"]) {
    const sb::Paise amount = paiseOf(line["amount"]);
    lines[line["key"].get<std::string>()] = amount;
    // Fixed assets normally stand on the debit side, so debit lines raise the figure and the
    // others lower it. This is the opposite of the books' sign, and the final sum turns the books'
    // figures round to match.
    moved += line["direction"] == "Dr" ? amount : -amount;
  }
  // A key the reply did not send is created here as 0, so a missing additions or depreciation line
  // fails the comparison.
  EXPECT_GT(lines["additions"], 0);
  EXPECT_GT(lines["depreciation"], 0);
  sb::Paise transferNet = 0;
  // A transfer between two ledgers of the group appears once on each side. With 5000 paise moved,
  // the debit entry adds 5000 and the credit entry takes it off again, leaving 0.
  for (const Json& e : reply["internal_transfers"]["rows"]) transferNet += e["side"] == "debit" ? paiseOf(e["amount"]) : -paiseOf(e["amount"]);
  EXPECT_EQ(transferNet, 0);
  // For example, an opening of -100000 paise is a debit of 100000. Additions of 20000 less
  // depreciation of 10000 make moved 10000, and 100000 + 10000 equals -closing when the books
  // close on -110000.
  EXPECT_EQ(-opening + moved + transferNet, -closing);

  // One addition's voucher opens from the page: its posting passes the ledger's presentation check.
  const Json& first = reply["summary_rows"][0]["rows"][0];
  // The voucher check works on one ledger, so the group's scope is narrowed to the ledger that the
  // chosen row names.
  const CustomerSnapshotScope ledger{company, qs(first["ledger_guid"].get<std::string>()), qs(from), qs(to)};
  const FixedAssetLedgerApi assets;
  // The identifiers and the fingerprint go back just as the group reply gave them. A refusal would
  // come as an exception, so not throwing is the pass condition.
  EXPECT_NO_THROW(run(assets.voucherPresentation(ledger, qs(first["voucher_guid"].get<std::string>()),
                                                 qs(first["entry_id"].get<std::string>()),
                                                 qs(first["parent_data_fingerprint"].get<std::string>()))));

  // Duties & Taxes: every ledger under it in one category with its closing, never opening at zero in the
  // second year, the categories' gross sides and the net the sums of their ledgers.
  std::map<std::string, sb::Paise> dutyClosing, dutyOpening;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underGroup(books, books.ledgers[i].parent, "Duties & Taxes")) {
      dutyClosing[books.ledgers[i].guid] = closed[i];
      dutyOpening[books.ledgers[i].guid] = opened[i];
    }
  ASSERT_GE(dutyClosing.size(), 2u);
  const DutiesTaxGroupApi duties;
  DutiesTaxGroupScope dutyScope;
  // The duties scope derives from the fixed asset scope. Assigning through the base reference
  // copies the company and dates and leaves the fields that the derived type adds at their
  // defaults.
  static_cast<FixedAssetGroupScope&>(dutyScope) = scope;
  const Json tax = run(duties.load(dutyScope));
  ASSERT_EQ(tax["state"], "available");
  sb::Paise net = 0, netOpening = 0, grossDr = 0, grossCr = 0;
  std::size_t listed = 0;
  bool gst = false, openedNonZero = false;
  for (const Json& c : tax["categories"]) {
    // Each category is summed afresh, with the sign choosing the side. Closings of 500, -200 and 0
    // give cr 500 and dr 200, while they add 300 to net; the zero falls to the credit side and
    // changes nothing.
    sb::Paise dr = 0, cr = 0;
    gst = gst || c["name"] == "GST";
    for (const Json& l : c["ledgers"]) {
      const auto it = dutyClosing.find(l["ledger_guid"].get<std::string>());
      ASSERT_NE(it, dutyClosing.end()) << l["ledger_name"];
      EXPECT_EQ(l["closing"]["amount"], sb::rupees(it->second)) << l["ledger_name"];
      // Both duty maps were filled in the same loop with the same guids, so this lookup finds an
      // existing entry and does not invent a zero.
      EXPECT_EQ(l["opening"]["amount"], sb::rupees(dutyOpening[it->first])) << l["ledger_name"];
      openedNonZero = openedNonZero || dutyOpening[it->first] != 0;
      EXPECT_EQ(l["is_nil_closing"], it->second == 0);
      (it->second < 0 ? dr : cr) += std::llabs(it->second);
      net += it->second;
      netOpening += dutyOpening[it->first];
      ++listed;
    }
    EXPECT_EQ(c["gross_debit_balances"], sb::rupees(dr)) << c["name"];
    EXPECT_EQ(c["gross_credit_balances"], sb::rupees(cr)) << c["name"];
    grossDr += dr;
    grossCr += cr;
  }
  // The GST page further down picks its ledger from this category, so it must be in the reply.
  EXPECT_TRUE(gst);
  EXPECT_TRUE(openedNonZero) << "the second year opens on the first year's closings";
  // Each row was found in the books above; the count then shows that the reply did not leave
  // ledgers out.
  EXPECT_EQ(listed, dutyClosing.size());
  EXPECT_EQ(tax["balances"]["closing"]["amount"], sb::rupees(net));
  EXPECT_EQ(tax["balances"]["opening"]["amount"], sb::rupees(netOpening));
  // The overall gross sides add up the categories' gross sides, not the net: debits in one
  // category are not set off against credits in another.
  EXPECT_EQ(tax["gross_debit_balances"], sb::rupees(grossDr));
  EXPECT_EQ(tax["gross_credit_balances"], sb::rupees(grossCr));

  // Sundry Creditors: every creditor once, in the section of its closing's side; "To pay" the net.
  std::map<std::string, sb::Paise> creditorClosing;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underGroup(books, books.ledgers[i].parent, "Sundry Creditors")) creditorClosing[books.ledgers[i].guid] = closed[i];
  ASSERT_GE(creditorClosing.size(), 2u);
  const CreditorsGroupApi creditors;
  CreditorsGroupScope creditorScope;
  // The same base assignment as for duties: the company and dates are taken over and the creditors
  // scope keeps its own defaults.
  static_cast<FixedAssetGroupScope&>(creditorScope) = scope;
  const Json group = run(creditors.load(creditorScope));
  sb::Paise owed = 0;
  std::size_t seen = 0;
  std::string busiest;
  for (const Json& section : group["sections"])
    for (const Json& row : section["rows"]) {
      const auto it = creditorClosing.find(row["ledger_guid"].get<std::string>());
      ASSERT_NE(it, creditorClosing.end()) << row["ledger_name"];
      EXPECT_EQ(row["closing"]["amount"], sb::rupees(it->second)) << row["ledger_name"];
      // The section follows from the sign of the books' closing: above zero is credit, below zero
      // is debit, and exactly zero is nil. A creditor paid too much therefore belongs under debit.
      EXPECT_EQ(section["key"], it->second > 0 ? "credit" : it->second < 0 ? "debit" : "nil") << row["ledger_name"];
      owed += it->second;
      ++seen;
      // Takes the first creditor in the reply's order with a credit closing. Later ones are passed
      // over because the guid is no longer empty.
      if (busiest.empty() && it->second > 0) busiest = it->first;
    }
  EXPECT_EQ(seen, creditorClosing.size());
  EXPECT_EQ(group["closing"]["amount"], sb::rupees(owed));
  // The headline follows the sign of the net. Creditors closing on 900 and -300 net to 600 and
  // read "To pay", even though one of them stands on the debit side.
  EXPECT_EQ(group["headline_label"], owed > 0 ? "To pay" : owed < 0 ? "Debit balance" : "No balance");
  // The months are read for this guid, so the test stops here if no creditor closed in credit.
  ASSERT_FALSE(busiest.empty());
  // One creditor's months: their credits less debits move its opening to its closing, and a voucher of
  // theirs is one of the books'.
  const Json months = run(creditors.months(creditorScope, qs(busiest)));
  EXPECT_EQ(months["closing"]["amount"], sb::rupees(creditorClosing[busiest]));
  sb::Paise moved2 = 0;
  std::string voucher;
  for (const Json& m : months["months"]) {
    // Credits count up and debits down, which is the books' own sign, so no flip is needed here.
    // An opening of 400, credits of 1000 and debits of 600 close on 800.
    moved2 += paiseOf(m["credit"]) - paiseOf(m["debit"]);
    // Months without rows are skipped, so the voucher comes from the first month that lists one.
    if (voucher.empty() && !m["rows"].empty()) voucher = m["rows"][0]["voucher_guid"].get<std::string>();
  }
  sb::Paise creditorOpening = 0;
  // The openings are held by position and not by guid, so the creditor's index has to be found
  // again.
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].guid == busiest) creditorOpening = opened[i];
  EXPECT_EQ(creditorOpening + moved2, creditorClosing[busiest]);
  ASSERT_FALSE(voucher.empty());
  bool known = false;
  for (const sb::Voucher& v : books.vouchers) known = known || v.guid == voucher;
  EXPECT_TRUE(known) << voucher;

  // The busiest GST ledger on its own page: its balances are the books', its credits less debits move its
  // opening to its closing, and a voucher of its drill passes the ledger's check.
  std::string gstLedger;
  std::size_t gstLines = 0;
  for (const Json& c : tax["categories"])
    if (c["name"] == "GST")
      for (const Json& l : c["ledgers"]) {
        std::size_t n = 0;
        // Counts the lines posted to this ledger over all the books' vouchers, not just the second
        // year's. Each comparison adds 1 or 0. Lines carry a ledger name and no guid is compared,
        // hence the match by name.
        for (const sb::Voucher& v : books.vouchers)
          for (const sb::LedgerLine& line : v.ledgerLines) n += line.ledgerName == l["ledger_name"].get<std::string>();
        // The strict comparison keeps the earlier ledger on a tie and never picks one without
        // lines, so gstLedger stays empty if no GST ledger was used.
        if (n > gstLines) {
          gstLines = n;
          gstLedger = l["ledger_guid"].get<std::string>();
        }
      }
  ASSERT_FALSE(gstLedger.empty());
  const DutiesTaxSnapshotScope gstScope{company, qs(gstLedger), qs(from), qs(to)};
  const DutiesTaxSnapshotApi gstApi;
  const Json ledgerTax = run(gstApi.load(gstScope));
  ASSERT_EQ(ledgerTax["state"], "available");
  EXPECT_EQ(ledgerTax["balances"]["closing"]["amount"], sb::rupees(dutyClosing[gstLedger]));
  EXPECT_EQ(ledgerTax["balances"]["opening"]["amount"], sb::rupees(dutyOpening[gstLedger]));
  // For this ledger additions are the credit side and reductions the debit side, so opening plus
  // additions less reductions gives the closing in the books' sign.
  EXPECT_EQ(paiseOf(ledgerTax["balances"]["opening"]["amount"]) + paiseOf(ledgerTax["movement"]["additions"]["amount"]) -
                paiseOf(ledgerTax["movement"]["reductions"]["amount"]),
            dutyClosing[gstLedger]);
  // The chart's days close on the books' balance of that day.
  std::size_t gstIndex = 0;
  while (gstIndex < books.ledgers.size() && books.ledgers[gstIndex].guid != gstLedger) ++gstIndex;
  const Json& daily = ledgerTax["chart"]["daily_points"];
  // More than 300 points shows that the chart has a point for nearly each day of the year, not one
  // per month.
  ASSERT_GT(daily.size(), 300u);
  // Samples about one day in 29, because each check works out the closings of all ledgers again.
  // With 365 points it visits 0, 29 and so on to 348, then takes a short step of 16 to land on the
  // last, 364. On the last point the step is 1; the min would give 0 there and the loop would
  // never end.
  for (std::size_t i = 0; i < daily.size(); i += i + 1 == daily.size() ? 1 : std::min<std::size_t>(29, daily.size() - 1 - i)) {
    const std::string day = daily[i]["date"].get<std::string>();
    EXPECT_EQ(paiseOf(daily[i]["amount"]), sb::ledgerClosings(books, day)[gstIndex]) << day;
  }
  const Json& taxVoucher = ledgerTax["groups"]["all"][0]["months"][0]["rows"][0];
  EXPECT_NO_THROW(run(gstApi.voucherPresentation(gstScope, taxVoucher, qs(ledgerTax["data_fingerprint"].get<std::string>()))));

  // Loans and advances, investments and deposits: each group closes on its members' sums, each member on
  // the books' closing; an entry's voucher opens from a member's page.
  const std::vector<std::pair<std::string, std::shared_ptr<const AdvancesSnapshotApi>>> families = {
      {"Loans & Advances (Asset)", std::make_shared<const AdvancesSnapshotApi>()},
      {"Investments", std::make_shared<const InvestmentSnapshotApi>()},
      {"Deposits (Asset)", std::make_shared<const DepositsSnapshotApi>()}};
  // The three readers are used through their shared base type, so one body checks them all, and
  // the trace names the root that failed.
  for (const auto& [root, api] : families) {
    SCOPED_TRACE(root);
    std::map<std::string, std::pair<sb::Paise, sb::Paise>> members;
    sb::Paise groupClosing = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (underGroup(books, books.ledgers[i].parent, root)) {
        members[books.ledgers[i].guid] = {opened[i], closed[i]};
        groupClosing += closed[i];
      }
    // Without a ledger guid the scope means the whole group; the same Api gives one member's page
    // when a guid is set, as below.
    const Json group = run(api->load({company, qs(from), qs(to), std::nullopt}));
    ASSERT_EQ(group["state"], "available");
    EXPECT_EQ(group["member_count"], members.size());
    EXPECT_EQ(group["balances"]["closing"]["amount"], sb::rupees(groupClosing));
    sb::Paise sum = 0;
    for (const Json& m : group["members"]) {
      const auto it = members.find(m["ledger_guid"].get<std::string>());
      ASSERT_NE(it, members.end()) << m["ledger_name"];
      EXPECT_EQ(m["closing"]["amount"], sb::rupees(it->second.second)) << m["ledger_name"];
      sum += paiseOf(m["closing"]["amount"]);
    }
    // The members' amounts as the reply gives them must add up to the total too, so the list and
    // the headline cannot drift apart.
    EXPECT_EQ(sum, groupClosing);
    for (const auto& [guid, balances] : members) {
      const AdvancesSnapshotScope one{company, qs(from), qs(to), qs(guid)};
      const Json page = run(api->load(one));
      ASSERT_EQ(page["state"], "available");
      EXPECT_EQ(page["balances"]["opening"]["amount"], sb::rupees(balances.first));
      EXPECT_EQ(page["balances"]["closing"]["amount"], sb::rupees(balances.second));
      // Checks the first entry on each side. A member that did not move on a side has no row to
      // open and is passed over.
      for (const char* side : {"additions", "reductions"})
        if (!page["movement"][side]["rows"].empty())
          EXPECT_NO_THROW(run(api->voucherPresentation(one, page["movement"][side]["rows"][0],
                                                       qs(page["data_fingerprint"].get<std::string>()))));
      // The second argument asks for the entries as well. Their number must be that of the two
      // movement lists together, so no entry is lost or listed twice between the two views.
      const Json full = run(api->load(one, true));
      EXPECT_EQ(full["ledger_entries"].size(), page["movement"]["additions"]["rows"].size() + page["movement"]["reductions"]["rows"].size());
    }
  }
}

}  // namespace balance_sheet_books_test
