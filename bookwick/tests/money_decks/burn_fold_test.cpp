// A window folded into the Burn Report over a scripted books database: a contra between own banks, a receipt,
// rent paid straight from the bank, a supplier whose bills were purchases, creditors carried from before the
// window and unmatched ones, direct payments under user groups, the owner's drawings and a loan; a window
// without outflow; the comparison window; and the loaded answers with a comparison that fails.
#include "kits/report/onb_burn_repository.h"

#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_runway_host.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace burn_fold_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// A null `parent` becomes a JSON null, which marks a top-level group. An empty `reserved` marks a
// group the user made, such as Local Suppliers, as opposed to a built-in one.
Json group(const char* guid, const char* name, const char* reserved, const char* parent) {
  return {{"group_guid", guid}, {"name", name}, {"reserved_name", reserved}, {"parent_guid", parent ? Json(parent) : Json()}};
}
Json ledger(const char* guid, const char* name, const char* parent) {
  return {{"ledger_guid", guid}, {"name", name}, {"parent_guid", parent}};
}
// One ledger row of a voucher. A positive amount on a bank ledger is money leaving it, and the
// paid ledger carries the matching negative: rent of 30,000 is `rent` -30000 with `hdfc` 30000.
// `ln` stays empty, so the names the tests expect can only come from the `ledgers` rows.
Json line(const char* vg, const char* d, const char* lg, double a) {
  return {{"vg", vg}, {"d", d}, {"lg", lg}, {"ln", ""}, {"a", a}};
}

// The scripted books: rows to answer with, and a count of some of the queries sent. Each test owns
// its own instance and may change the rows before or between loads.
struct Books {
  Json groups = Json::array({group("g-ca", "Current Assets", "Current Assets", nullptr),
                             group("g-bank", "Bank Accounts", "Bank Accounts", "g-ca"),
                             group("g-cl", "Current Liabilities", "Current Liabilities", nullptr),
                             group("g-sc", "Sundry Creditors", "Sundry Creditors", "g-cl"),
                             group("g-local", "Local Suppliers", "", "g-sc"),
                             group("g-ind", "Indirect Expenses", "Indirect Expenses", nullptr),
                             group("g-office", "Office Running", "", "g-ind"),
                             group("g-util", "Utilities Payable", "", "g-cl"),
                             group("g-pur", "Purchase Accounts", "Purchase Accounts", nullptr),
                             group("g-cap", "Capital Account", "Capital Account", nullptr),
                             group("g-loan", "Loans (Liability)", "Loans (Liability)", nullptr)});
  // A ledger's place in the group tree is what sorts its payments in the fold: `hdfc` and `sbi`
  // under Bank Accounts make a move between them a contra, `drawings` sits under Capital Account
  // and `emi` under Loans. The guid `gone` is left out on purpose, so that a row can point at a
  // ledger that does not exist.
  Json ledgers = Json::array({ledger("hdfc", "HDFC Bank", "g-bank"),          ledger("sbi", "SBI", "g-bank"),
                              ledger("rent", "Shop Rent", "g-ind"),           ledger("steel", "Steel Mart", "g-sc"),
                              ledger("old", "Old Dues Co", "g-local"),        ledger("odd", "Odd Vendor", "g-sc"),
                              ledger("half", "Half Rupee Co", "g-sc"),        ledger("purch", "Purchases", "g-pur"),
                              ledger("power", "Electricity", "g-office"),     ledger("phone", "Telephone", "g-office"),
                              ledger("water", "Water Board", "g-util"),       ledger("gas", "Gas Agency", "g-util"),
                              ledger("drawings", "Drawings", "g-cap"),        ledger("emi", "Car Loan", "g-loan")});
  std::map<std::string, Json> windows;  // by the window's first date
  // Three opening balances, three outcomes: `old` at -5000 is carried from before the window,
  // `half` sits exactly on the 0.5 limit and is not, and `odd` has a null balance and is not.
  Json opening = Json::array({{{"g", "old"}, {"ob", -5000}}, {{"g", "half"}, {"ob", 0.5}}, {{"g", "odd"}, {"ob", nullptr}}});
  // Steel Mart's bills were purchases.
  Json billPayments = Json::array({{{"lg", "steel"}, {"bn", "B1"}, {"a", -8000}}});
  // The chain that explains Steel Mart's 8,000: the payment settles bill B1, B1 was opened by
  // voucher PV1, and PV1 was booked to `purch` under Purchase Accounts. That is why the payment
  // lands in Suppliers and not among the unmatched ones.
  Json openers = Json::array({{{"lg", "steel"}, {"bn", "B1"}, {"vg", "PV1"}}});
  Json heads = Json::array({{{"vg", "PV1"}, {"lg", "purch"}, {"a", -8000}}});
  std::map<std::string, int> sent;

  // The route captures `this`, so the Books must outlive the database and any repository built on
  // it. Rows are looked up when a query arrives, so changes made to the Books after this call are
  // still seen.
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString, Json a) -> QCoro::Task<Json> {
      const std::string sql = a["sql"].get<std::string>();
      // Queries are recognised by a fragment of their SQL, and the first match wins. The opening
      // balance test stands before the `FROM ledgers` one, so a query holding both fragments gets
      // the opening rows. Rewording a query in the repository can break the match here; it then
      // gets empty rows, not an error.
      const auto has = [&](const char* s) { return sql.find(s) != std::string::npos; };
      const Json& args = a["args"];
      Json rows = Json::array();
      if (has("FROM groups")) rows = groups, ++sent["groups"];
      else if (has("MAX(date)")) rows = Json::array({{{"d", "20250331"}}}), ++sent["latest"];
      else if (has("opening_balance ob")) rows = opening, ++sent["opening"];
      else if (has("FROM ledgers")) rows = ledgers, ++sent["ledgers"];
      else if (has("vle.ledger_name ln")) {
        ++sent["window"];
        // The second bound argument must be the window's first date as text. A date with no entry
        // in `windows` leaves `rows` empty, which is how a window without vouchers is played.
        const auto w = windows.find(args[1].get<std::string>());
        if (w != windows.end()) rows = w->second;
      } else if (has("bill_type = 'Agst Ref'")) rows = billPayments;
      else if (has("bill_type = 'New Ref'")) rows = openers;
      else if (has("SELECT voucher_guid vg")) rows = heads;
      co_return Json{{"rows", rows}};
    });
    // Both routes are the same one, so `sent` counts a query whichever of them carries it.
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

// Returns a pointer into `s`, valid only while that snapshot lives. Null means the section is
// absent, which the tests also use to check that no empty section is made.
const OnbBurnSection* sectionOf(const OnbBurnSnapshot& s, OnbBurnSectionId id) {
  for (const OnbBurnSection& x : s.sections)
    if (x.id == id) return &x;
  return nullptr;
}

// March with February as its comparison. The two first dates, 20250301 and 20250201, are the keys
// the tests use in `windows`, and day buckets give 31 and 28 cells.
OnbPeriod march() {
  return {OnbPeriodKind::custom, u"20250301"_s, u"20250331"_s, u"Mar 2025"_s, u"20250201"_s, u"20250228"_s, u"Feb 2025"_s,
          OnbBucket::day};
}

TEST(BurnFoldCases, AWindowFoldedIntoSectionsAndHeads) {
  Books b;
  b.windows["20250301"] = Json::array({
      // Contra: 20,000 from HDFC to SBI.
      line("c1", "20250302", "hdfc", 20000), line("c1", "20250302", "sbi", -20000),
      // Receipt into the bank: nothing.
      line("r1", "20250303", "hdfc", -9000), line("r1", "20250303", "odd", 9000),
      // Rent straight from the bank.
      line("p1", "20250304", "rent", -30000), line("p1", "20250304", "hdfc", 30000),
      // Steel Mart (bills were purchases), an old creditor carried from before, one unmatched, one of 0.5.
      line("p2", "20250305", "steel", -8000), line("p2", "20250305", "hdfc", 8000),
      line("p3", "20250305", "old", -4000), line("p3", "20250305", "hdfc", 4000),
      line("p4", "20250306", "odd", -300), line("p4", "20250306", "hdfc", 300),
      line("p5", "20250306", "half", -200), line("p5", "20250306", "hdfc", 200),
      // Two ledgers under a user group inside Indirect Expenses: each its own head; two under one inside
      // Current Liabilities: one head named after the group.
      line("p6", "20250307", "power", -1500), line("p6", "20250307", "phone", -500), line("p6", "20250307", "hdfc", 2000),
      line("p7", "20250308", "water", -700), line("p7", "20250308", "gas", -900), line("p7", "20250308", "sbi", 1600),
      // The owner's drawings and a loan instalment.
      line("p8", "20250309", "drawings", -10000), line("p8", "20250309", "hdfc", 10000),
      line("p9", "20250310", "emi", -12000), line("p9", "20250310", "hdfc", 12000),
      // A row of a deleted ledger counts nowhere.
      line("p9", "20250310", "gone", -1),
  });
  // The burn host is shared by the whole process. Clearing it first keeps a loader set by another
  // test from answering in place of the fold.
  OnbRunwayHost::burn().clear();
  OnbBurnRepository repo(b.db());
  const OnbBurnSnapshot s = run(repo.load(u"C1"_s, true, march()));
  EXPECT_FALSE(s.fromServer);
  EXPECT_EQ(s.booksEndYmd, u"20250331"_s);
  // Ten vouchers: c1 and p1 to p9.
  EXPECT_EQ(s.outflowVouchers, 10) << "the contra counts, the receipt does not";
  EXPECT_DOUBLE_EQ(s.transfers, 20000);
  // Comes to 88,100, with the contra included; taking off the 20,000 transfer leaves a burn of
  // 68,100. The row of -1 on the deleted ledger changes neither figure.
  EXPECT_DOUBLE_EQ(s.moneyOut, 20000 + 30000 + 8000 + 4000 + 300 + 200 + 2000 + 1600 + 10000 + 12000);
  EXPECT_DOUBLE_EQ(s.totalBurn, s.moneyOut - s.transfers);
  ASSERT_EQ(s.cells.size(), 31u);
  EXPECT_DOUBLE_EQ(s.cells[1].amount, 0) << "the contra's day nets to 0";
  // Cells are indexed from 0 at the first day, so index 3 is 4 March, the day of the rent.
  EXPECT_DOUBLE_EQ(s.cells[3].amount, 30000);
  EXPECT_TRUE(s.cellsAreDays);
  EXPECT_EQ(s.spanDays, 31);
  // The days from 4 to 10 March. The 2nd has only the contra, which nets to 0, and the 3rd only
  // the receipt.
  EXPECT_EQ(s.activeDays, 7);
  EXPECT_FALSE(s.comparisonTotal) << "February had no outflow";
  EXPECT_TRUE(s.comparisonCells.empty());

  const OnbBurnSection* op = sectionOf(s, OnbBurnSectionId::operating);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->title, u"Operating burn"_s);
  QStringList names;
  double sum = 0;
  for (const OnbBurnUnit& u : op->units) names << u.name, sum += u.amount;
  // The total must equal its units, so clubbing may neither lose nor double an amount: 30,000 +
  // 8,000 + 4,000 + 3,600 + 500 = 46,100.
  EXPECT_DOUBLE_EQ(op->total, sum);
  // Rent, Suppliers, the carried creditor under its own group, the heads under 4 % clubbed (the utilities
  // group, electricity and telephone each their own head first), and "Other payments" last.
  EXPECT_EQ(names, (QStringList{u"Shop Rent"_s, u"Suppliers"_s, u"Local Suppliers"_s, u"Other Exps"_s, u"Other payments"_s}));
  // Compares the whole list of children, so an extra child under the rent would fail here too.
  EXPECT_EQ(op->units[0].children, (std::vector<OnbBurnUnit>{{u"Paid direct"_s, 30000, {}, false, std::nullopt}}));
  EXPECT_EQ(op->units[1].children.front().name, u"Steel Mart"_s);
  QStringList clubbed;
  for (const OnbBurnUnit& u : op->units[3].children) clubbed << u.name;
  // Largest first: 1,600, then 1,500, then 500.
  EXPECT_EQ(clubbed, (QStringList{u"Utilities Payable"_s, u"Electricity"_s, u"Telephone"_s}));
  EXPECT_EQ(op->units[3].children[0].children.size(), 2u) << "water and gas under their group";
  EXPECT_EQ(op->units[3].children[1].children.front().name, u"Paid direct"_s);
  const OnbBurnUnit& other = op->units.back();
  EXPECT_EQ(other.note, u"not matched to any bill or expense in the books"_s);
  QStringList unmatched;
  for (const OnbBurnUnit& u : other.children) unmatched << u.name;
  // Odd Vendor's 300 and Half Rupee Co's 200 have neither a settled bill nor an opening balance
  // that counts, so both end up here.
  EXPECT_EQ(unmatched, (QStringList{u"Odd Vendor"_s, u"Half Rupee Co"_s})) << "an opening of exactly 0.5 is not carried";
  ASSERT_NE(sectionOf(s, OnbBurnSectionId::withdrawals), nullptr);
  EXPECT_EQ(sectionOf(s, OnbBurnSectionId::withdrawals)->units.front().name, u"Drawings"_s);
  ASSERT_NE(sectionOf(s, OnbBurnSectionId::finance), nullptr);
  EXPECT_EQ(sectionOf(s, OnbBurnSectionId::finance)->title, u"Finance burn \u00b7 EMIs"_s);
  EXPECT_EQ(sectionOf(s, OnbBurnSectionId::assets), nullptr);
  // The ledger map is read once for both folds.
  EXPECT_EQ(b.sent["groups"], 1);
  // One read for March and one for February. The comparison window is queried even though it turns
  // out to be empty.
  EXPECT_EQ(b.sent["window"], 2);

  // A window without outflow: no sections, all cells 0, empty.
  const OnbBurnSnapshot quiet = run(repo.load(u"C1"_s, false,
                                               OnbPeriod{OnbPeriodKind::custom, u"20250101"_s, u"20250131"_s, {}, {}, {}, {}, OnbBucket::day}));
  EXPECT_TRUE(quiet.isEmpty());
  EXPECT_TRUE(quiet.sections.empty());
  EXPECT_EQ(quiet.cells.size(), 31u);
  EXPECT_EQ(b.sent["groups"], 1) << "the chart is read once per company";

  // A comparison window with outflow gives its total and cells.
  b.windows["20250201"] = Json::array({line("f1", "20250210", "rent", -1000), line("f1", "20250210", "hdfc", 1000)});
  // February now has a rent payment of 1,000. The new repository reads the same Books, so it finds
  // the entry added just above.
  const OnbBurnSnapshot compared = run(OnbBurnRepository(b.db()).load(u"C1"_s, true, march()));
  ASSERT_TRUE(compared.comparisonTotal);
  EXPECT_DOUBLE_EQ(*compared.comparisonTotal, 1000);
  EXPECT_EQ(compared.comparisonCells.size(), 28u);
  ASSERT_TRUE(compared.deltaPct());
}

TEST(BurnFoldCases, AVoucherWhoseRowsComeApartFoldsAsWhenTheyCameTogether) {
  // Rent, a split office bill, drawings and a contra, first met in the same order both times; apart, the
  // vouchers' rows are interleaved and two amounts come as numeric text, as PostgreSQL's numeric may.
  Json apartPhone = line("p6", "20250307", "phone", 0), apartHdfc = line("p6", "20250307", "hdfc", 0);
  // `line` takes a double, so the rows are built with 0 and the text amounts are put in
  // afterwards.
  apartPhone["a"] = "-500.00";
  apartHdfc["a"] = "2000";
  Books together, apart;
  together.windows["20250301"] = Json::array({
      line("p1", "20250304", "rent", -30000), line("p1", "20250304", "hdfc", 30000),
      line("p6", "20250307", "power", -1500), line("p6", "20250307", "phone", -500), line("p6", "20250307", "hdfc", 2000),
      line("p8", "20250309", "drawings", -10000), line("p8", "20250309", "hdfc", 10000),
      line("c1", "20250309", "hdfc", 5000), line("c1", "20250309", "sbi", -5000)});
  // Vouchers are still first met as p1, p6, p8, c1, and p6 still runs power, phone, bank. Keep
  // that order when editing, since the final comparison covers the whole snapshot.
  apart.windows["20250301"] = Json::array({
      line("p1", "20250304", "rent", -30000), line("p6", "20250307", "power", -1500), line("p1", "20250304", "hdfc", 30000),
      line("p8", "20250309", "drawings", -10000), apartPhone, line("c1", "20250309", "hdfc", 5000),
      line("p8", "20250309", "hdfc", 10000), apartHdfc, line("c1", "20250309", "sbi", -5000)});
  OnbRunwayHost::burn().clear();
  const OnbBurnSnapshot a = run(OnbBurnRepository(together.db()).load(u"C1"_s, false, march()));
  const OnbBurnSnapshot b = run(OnbBurnRepository(apart.db()).load(u"C1"_s, false, march()));
  EXPECT_EQ(a.outflowVouchers, 4);
  // 30,000 rent + 2,000 office + 10,000 drawings. The contra's 5,000 is a transfer and stays out.
  EXPECT_DOUBLE_EQ(a.totalBurn, 42000);
  EXPECT_DOUBLE_EQ(a.cells[8].amount, 10000) << "the contra's day holds the drawings only";
  // The figures checked above pin down `a`, so this equality cannot pass merely because both folds
  // came out empty.
  EXPECT_EQ(b, a);
}

TEST(BurnFoldCases, AnUnreadableRowRefusesTheWindow) {
  // Both helpers take the row by value, so the shared `rent` and `bank` rows stay intact from case
  // to case.
  const auto without = [](Json row, const char* key) {
    row.erase(key);
    return row;
  };
  const auto with = [](Json row, const char* key, Json value) {
    row[key] = std::move(value);
    return row;
  };
  const Json rent = line("p1", "20250304", "rent", -30000), bank = line("p1", "20250304", "hdfc", 30000);
  struct Case {
    const char* what;
    Json rows;
    const char* sentence;
  };
  // Each case spoils a valid rent payment. The third has two faults: the ledger of the wrong kind
  // comes first, yet the missing voucher guid in the last row must be the one reported, which
  // fixes the order of the checks.
  const Case cases[] = {
      {"a row without its voucher", Json::array({rent, bank, without(bank, "vg")}), "A books row has no GUID."},
      {"a ledger that is not text", Json::array({with(rent, "lg", 5), bank}), "A books row has a column of the wrong kind."},
      {"every voucher is checked before any ledger", Json::array({with(rent, "lg", 5), bank, without(bank, "vg")}),
       "A books row has no GUID."},
      {"a bank amount in letters", Json::array({rent, with(bank, "a", "thirty")}), "A books row has an amount of the wrong kind."},
      {"a paid ledger without its amount", Json::array({without(rent, "a"), bank}), "A books row has no amount."},
      {"a date that is not text", Json::array({with(rent, "d", 20250304), bank}), "A books row has a column of the wrong kind."},
      {"a voucher without its date", Json::array({without(rent, "d"), bank}), "A voucher has no date."},
  };
  OnbRunwayHost::burn().clear();
  for (const Case& c : cases) {
    Books b;
    b.windows["20250301"] = c.rows;
    // A load that returns is a failure, because one bad row must refuse the window and not be
    // skipped. Only `FormatError` is caught; an exception of another type escapes and fails the
    // test.
    try {
      (void)run(OnbBurnRepository(b.db()).load(u"C1"_s, false, march()));
      ADD_FAILURE() << c.what << ": folded";
    } catch (const FormatError& e) {
      EXPECT_STREQ(e.what(), c.sentence) << c.what;
    }
  }
}

TEST(BurnFoldCases, TheLoaderAnswersAndAFailedComparisonLeavesItUncompared) {
  Books b;
  // Declared outside the loader so that the count can still be read once the loader has been
  // replaced.
  int calls = 0;
  // Counts the reads; the comparison's fails.
  struct FailingComparison final : OnbBurnLoader {
    explicit FailingComparison(int& calls) : OnbBurnLoader(nullptr), calls(calls) {}
    QCoro::Task<OnbBurnSnapshot> load(QString, OnbPeriod period, QString booksEnd) override {
      // Counted before the throw, so the failed comparison is part of the expected 2.
      ++calls;
      if (period.from == u"20250201"_s) throw std::runtime_error("no line");
      OnbBurnSnapshot s;
      s.fromServer = true;
      s.period = period;
      // Echoes the argument, so the later check on `booksEndYmd` shows that the books' last date,
      // 20250331 from the scripted database, was handed to the loader.
      s.booksEndYmd = booksEnd;
      s.totalBurn = 500;
      co_return s;
    }
    // Refers to a local of the test, so this loader must not stay in the shared host after the
    // test ends.
    int& calls;
  };
  OnbRunwayHost::burn().setPlain(std::make_shared<FailingComparison>(calls));
  const OnbBurnSnapshot s = run(OnbBurnRepository(b.db()).load(u"C1"_s, true, march()));
  EXPECT_TRUE(s.fromServer);
  EXPECT_EQ(s.booksEndYmd, u"20250331"_s);
  // The failure in February is absorbed: March's answer is still returned, only marked as not
  // compared.
  EXPECT_FALSE(s.compared);
  EXPECT_EQ(calls, 2);
  // Reading a missing key of `sent` creates it as 0, so this holds when no window query was sent.
  EXPECT_EQ(b.sent["window"], 0) << "nothing folded here";
  // An empty comparison: compared, with nothing to compare.
  struct EmptyComparison final : OnbBurnLoader {
    EmptyComparison() : OnbBurnLoader(nullptr) {}
    QCoro::Task<OnbBurnSnapshot> load(QString, OnbPeriod period, QString) override {
      OnbBurnSnapshot s;
      s.fromServer = true;
      s.period = period;
      // February is flagged as without activity while its `totalBurn` is still 500. The comparison
      // total must then be absent, so the flag decides and not the amount.
      s.noActivity = period.from == u"20250201"_s;
      s.totalBurn = 500;
      co_return s;
    }
  };
  OnbRunwayHost::burn().setPlain(std::make_shared<EmptyComparison>());
  const OnbBurnSnapshot e = run(OnbBurnRepository(b.db()).load(u"C1"_s, true, march()));
  EXPECT_TRUE(e.compared);
  EXPECT_FALSE(e.comparisonTotal);
  // Takes the test's loader out of the shared host, so that later tests do not get its answers.
  OnbRunwayHost::burn().clear();
}

}  // namespace burn_fold_test
