// The Burn Report's reading: the snapshot's change in percent, comparison and emptiness; every live ledger
// placed in the group tree (reserved names, a loop, a parent that names no group) and the section a direct
// payment falls in; the statutory-tax names; the latest voucher date; stems, stem groups, clubbing and the
// pace cells of a window.
#include "kits/report/onb_burn_repository.h"

#include "core/errors.h"
#include "kits/report/onb_remote_db.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace burn_model_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Makes a leaf: no children and no note. Children or a note seen later in a result were therefore
// put there by stemFold or club.
OnbBurnUnit unit(const char* name, double amount, bool unnamed = false) {
  return {QString::fromUtf8(name), amount, {}, unnamed, std::nullopt};
}

TEST(BurnModelCases, ChangeComparisonAndEmptiness) {
  OnbBurnSnapshot s;
  s.totalBurn = 100;
  const struct {
    // The change is (totalBurn - comparison) / comparison * 100, and the divisor keeps its sign.
    // With a total of 100, a comparison of 50 gives 50 / 50, so 100; -200 gives 300 / -200, so
    // -150; 0.005 gives 99.995 / 0.005, so 1999900. A comparison of 0.004 either side of zero
    // counts as nothing to divide by and gives no percentage.
    std::optional<double> comparison;
    std::optional<double> pct;
  } cases[] = {{std::nullopt, std::nullopt}, {0.004, std::nullopt}, {-0.004, std::nullopt}, {-200, -150}, {50, 100}, {0.005, 1999900}};
  for (const auto& c : cases) {
    s.comparisonTotal = c.comparison;
    const auto pct = s.deltaPct();
    // ASSERT rather than EXPECT: the next check dereferences c.pct, which must not happen when
    // only one side has a value. In the message, -1 stands for no comparison.
    ASSERT_EQ(pct.has_value(), c.pct.has_value()) << c.comparison.value_or(-1);
    if (pct) EXPECT_NEAR(*pct, *c.pct, 1e-6);
  }
  // A comparison attached to a copy; with no cells and no total it is still compared.
  s.comparisonTotal.reset();
  // The compared flag is kept apart from the total, so a comparison that found nothing can be told
  // from one never asked for. The copy carries the flag; s must stay as it was, because it is used
  // again below.
  const OnbBurnSnapshot c = s.withComparison({}, std::nullopt);
  EXPECT_TRUE(c.compared);
  EXPECT_FALSE(s.compared);
  EXPECT_FALSE(c.comparisonTotal);
  const OnbBurnSnapshot d = s.withComparison({{u"20250301"_s, 5}}, 80.0);
  EXPECT_EQ(d.comparisonCells.size(), 1u);
  EXPECT_EQ(d.comparisonTotal, 80.0);
  EXPECT_TRUE(s.comparisonCells.empty());
  // Transfers only: no burn, not empty. An answer of 0.001 is empty whatever cells it has.
  OnbBurnSnapshot transfers;
  transfers.outflowVouchers = 1;
  // All the money out was transfers, so totalBurn stays 0 while a voucher was still counted.
  transfers.moneyOut = transfers.transfers = 5000;
  EXPECT_FALSE(transfers.isEmpty());
  EXPECT_TRUE(OnbBurnSnapshot{}.isEmpty());
  OnbBurnSnapshot server;
  server.fromServer = true;
  server.noActivity = true;
  server.cells = {{u"20250301"_s, 0.001}};
  EXPECT_TRUE(server.isEmpty());
  // Sections: one with units is never empty.
  EXPECT_TRUE((OnbBurnSection{OnbBurnSectionId::finance, {}, 0.004, {}}).isEmpty());
  EXPECT_FALSE((OnbBurnSection{OnbBurnSectionId::finance, {}, 0, {unit("EMI", 0)}}).isEmpty());
  // The size of the amount is what counts, not its sign: 0.004 above is empty, while -0.005
  // already is not.
  EXPECT_FALSE((OnbBurnSection{OnbBurnSectionId::finance, {}, -0.005, {}}).isEmpty());
  EXPECT_EQ(toString(OnbBurnSectionId::parked), u"OnbBurnSectionId.parked"_s);
  EXPECT_EQ(onbBurnSectionTitle(OnbBurnSectionId::finance), u"Finance burn \u00b7 EMIs"_s);
}

// A database whose read answers the groups, ledgers and latest-date statements of a small chart.
struct Books {
  // Goes up on each call of the route, whichever statement it carries; the caching checks rest on
  // it.
  int reads = 0;
  // A reserved name may be "" (g-emi) or null (the loop groups), and in both cases the group's own
  // name serves as its key. Children may come before their parents, as g-bank does before g-ca, so
  // a chain can be followed only once all the groups have been read. Row 0 is altered by index in
  // a later check.
  Json groups = Json::array({
      {{"group_guid", "g-cap"}, {"name", "Capital Account"}, {"reserved_name", "Capital Account"}, {"parent_guid", nullptr}},
      {{"group_guid", "g-loans"}, {"name", "Loans (Liability)"}, {"reserved_name", "Loans (Liability)"}, {"parent_guid", nullptr}},
      {{"group_guid", "g-emi"}, {"name", "Car Loans"}, {"reserved_name", ""}, {"parent_guid", "g-loans"}},
      {{"group_guid", "g-bank"}, {"name", "Bank Accounts"}, {"reserved_name", "Bank Accounts"}, {"parent_guid", "g-ca"}},
      {{"group_guid", "g-od"}, {"name", "Overdraft"}, {"reserved_name", "Bank OD A/c"}, {"parent_guid", "g-loans"}},
      {{"group_guid", "g-ca"}, {"name", "Current Assets"}, {"reserved_name", "Current Assets"}, {"parent_guid", nullptr}},
      {{"group_guid", "g-adv"}, {"name", "Loans & Advances (Asset)"}, {"reserved_name", "Loans & Advances (Asset)"}, {"parent_guid", "g-ca"}},
      {{"group_guid", "g-dep"}, {"name", "Deposits (Asset)"}, {"reserved_name", "Deposits (Asset)"}, {"parent_guid", "g-ca"}},
      {{"group_guid", "g-cl"}, {"name", "Current Liabilities"}, {"reserved_name", "Current Liabilities"}, {"parent_guid", nullptr}},
      {{"group_guid", "g-vend"}, {"name", "Vendors"}, {"reserved_name", "Sundry Creditors"}, {"parent_guid", "g-cl"}},
      {{"group_guid", "g-a"}, {"name", "Loop A"}, {"reserved_name", nullptr}, {"parent_guid", "g-b"}},
      {{"group_guid", "g-b"}, {"name", "Loop B"}, {"reserved_name", nullptr}, {"parent_guid", "g-a"}},
      {{"group_guid", "g-ind"}, {"name", "Indirect Expenses"}, {"reserved_name", "Indirect Expenses"}, {"parent_guid", nullptr}},
      {{"group_guid", "g-fa"}, {"name", "Fixed Assets"}, {"reserved_name", "Fixed Assets"}, {"parent_guid", nullptr}},
      {{"group_guid", "g-inv"}, {"name", "Investments"}, {"reserved_name", "Investments"}, {"parent_guid", nullptr}},
  });
  // The ledgers cover the placing rules: l-lost points at g-gone, which is not among the groups,
  // and l-none has neither name nor parent. A ledger added here also changes the count of 15
  // expected below.
  Json ledgers = Json::array({
      {{"ledger_guid", "l-drawings"}, {"name", "Drawings"}, {"parent_guid", "g-cap"}},
      {{"ledger_guid", "l-car"}, {"name", "HDFC Car Loan"}, {"parent_guid", "g-emi"}},
      {{"ledger_guid", "l-hdfc"}, {"name", "HDFC Bank"}, {"parent_guid", "g-bank"}},
      {{"ledger_guid", "l-od"}, {"name", "SBI OD"}, {"parent_guid", "g-od"}},
      {{"ledger_guid", "l-aitax"}, {"name", "Advance Income Tax"}, {"parent_guid", "g-adv"}},
      {{"ledger_guid", "l-tds"}, {"name", "TDS Receivable"}, {"parent_guid", "g-adv"}},
      {{"ledger_guid", "l-staff"}, {"name", "Staff Advance"}, {"parent_guid", "g-adv"}},
      {{"ledger_guid", "l-dep"}, {"name", "Security Deposit"}, {"parent_guid", "g-dep"}},
      {{"ledger_guid", "l-steel"}, {"name", "Steel Mart"}, {"parent_guid", "g-vend"}},
      {{"ledger_guid", "l-loop"}, {"name", "Looped"}, {"parent_guid", "g-a"}},
      {{"ledger_guid", "l-lost"}, {"name", "Lost Parent"}, {"parent_guid", "g-gone"}},
      {{"ledger_guid", "l-taxi"}, {"name", "Taxi Hire"}, {"parent_guid", "g-ind"}},
      {{"ledger_guid", "l-van"}, {"name", "Delivery Van"}, {"parent_guid", "g-fa"}},
      {{"ledger_guid", "l-fd"}, {"name", "Fixed Deposit"}, {"parent_guid", "g-inv"}},
      {{"ledger_guid", "l-none"}, {"name", nullptr}, {"parent_guid", nullptr}},
  });
  Json latest = Json::array({{{"d", "20250331"}}});
  // The route holds a pointer to this Books, so the Books must outlive any database made from it.
  // The rows are looked up at each call, so a change to groups, ledgers or latest counts even
  // after db() has returned.
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString, Json a) -> QCoro::Task<Json> {
      ++reads;
      const std::string sql = a["sql"].get<std::string>();
      // Statements are told apart by their text alone, and groups are tried first: a single
      // statement naming both tables would be answered with group rows. A statement matching
      // neither gets the latest-date rows.
      if (sql.find("FROM groups") != std::string::npos) co_return Json{{"rows", groups}};
      if (sql.find("FROM ledgers") != std::string::npos) co_return Json{{"rows", ledgers}};
      co_return Json{{"rows", latest}};
    });
    // The same route fills both places, so a read is counted whichever of the two the database
    // uses.
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

TEST(BurnModelCases, TheGroupTreeAndTheSectionOfADirectPayment) {
  Books books;
  OnbBurnRepository repo(books.db());
  const auto map = run(repo.ledgerMap(u"C1"_s));
  // No ledger is dropped: the looped one, the one with a lost parent and the one with no name are
  // all kept.
  ASSERT_EQ(map->order.size(), 15u);
  // One read for the groups and one for the ledgers.
  EXPECT_EQ(books.reads, 2);
  // Served from the cache the second time, and the third.
  EXPECT_EQ(run(repo.ledgerMap(u"C1"_s)), map);
  EXPECT_EQ(run(repo.ledgerMap(u"C1"_s)), map);
  EXPECT_EQ(books.reads, 2);

  // The result of find is dereferenced unchecked, so a guid passed here must be one of the ledgers
  // above.
  const auto led = [&](const char* guid) { return *map->find(QString::fromLatin1(guid)); };
  // A user group inside Loans (Liability): that primary key, finance.
  EXPECT_EQ(led("l-car").primaryKey, u"Loans (Liability)"_s);
  EXPECT_EQ(led("l-car").parentName, u"Car Loans"_s);
  // The keys run from the nearest group upwards. Car Loans has an empty reserved name and so
  // appears under its own.
  EXPECT_EQ(led("l-car").groupKeys, (QStringList{u"Car Loans"_s, u"Loans (Liability)"_s}));
  // Bank OD under a renamed group is cash or bank; so is a bank account.
  EXPECT_TRUE(led("l-od").isCashOrBank);
  EXPECT_TRUE(led("l-hdfc").isCashOrBank);
  // Car Loans and Overdraft share the parent g-loans, so being under Loans (Liability) does not
  // decide this; the reserved name Bank OD A/c does.
  EXPECT_FALSE(led("l-car").isCashOrBank);
  // Vendors is Sundry Creditors by its reserved name; the parent's own name stays.
  EXPECT_EQ(led("l-steel").parentKey, u"Sundry Creditors"_s);
  EXPECT_EQ(led("l-steel").parentName, u"Vendors"_s);
  EXPECT_EQ(led("l-steel").primaryKey, u"Current Liabilities"_s);
  // A loop ends at the repeat: the last group before it is the primary key.
  EXPECT_EQ(led("l-loop").primaryKey, u"Loop B"_s);
  // The walk goes from g-a to g-b and then meets g-a again, where it stops, so each group is
  // listed once.
  EXPECT_EQ(led("l-loop").groupKeys, (QStringList{u"Loop A"_s, u"Loop B"_s}));
  // A parent that names no group: nothing known, operating.
  const OnbBurnLed lost = led("l-lost");
  EXPECT_TRUE(lost.parentName.isEmpty() && lost.parentKey.isEmpty() && lost.primaryKey.isEmpty() && lost.groupKeys.isEmpty());
  // The guid is kept even though no group answers to it, which tells this ledger from l-none,
  // whose null parent gives no guid at all.
  EXPECT_EQ(lost.parentGuid, u"g-gone"_s);
  EXPECT_FALSE(led("l-none").parentGuid);
  EXPECT_TRUE(led("l-none").name.isEmpty());

  // Three ledgers share the group g-adv yet part ways: Staff Advance is parked, while Advance
  // Income Tax and TDS Receivable, whose names isStatutoryTax accepts, are operating.
  const struct {
    const char* guid;
    OnbBurnSectionId section;
  } sections[] = {{"l-drawings", OnbBurnSectionId::withdrawals}, {"l-car", OnbBurnSectionId::finance},
                  {"l-van", OnbBurnSectionId::assets},           {"l-fd", OnbBurnSectionId::parked},
                  {"l-dep", OnbBurnSectionId::parked},           {"l-aitax", OnbBurnSectionId::operating},
                  {"l-tds", OnbBurnSectionId::operating},        {"l-staff", OnbBurnSectionId::parked},
                  {"l-taxi", OnbBurnSectionId::operating},       {"l-lost", OnbBurnSectionId::operating}};
  for (const auto& c : sections) EXPECT_EQ(OnbBurnRepository::directSection(led(c.guid)), c.section) << c.guid;

  // Statutory tax words: digits and punctuation split words; TAXI is not TAX.
  const struct {
    // Case is ignored, as utgst shows. The word tax is not enough by itself: Tax Consultant fails
    // where Advance Income Tax passes.
    const char* name;
    bool tax;
  } taxes[] = {{"Cgst 9% Input", true}, {"TDS Receivable", true}, {"Advance Income Tax", true}, {"Self-Assessment Tax", true},
               {"Taxi Hire", false},    {"Tax Consultant", false}, {"Staff Advance", false},     {"utgst", true}, {"TCS@1%", true}};
  for (const auto& c : taxes) EXPECT_EQ(OnbBurnRepository::isStatutoryTax(QString::fromUtf8(c.name)), c.tax) << c.name;
  EXPECT_TRUE(OnbBurnRepository::cardName().match(u"HDFC Credit Card"_s).hasMatch());
  EXPECT_TRUE(OnbBurnRepository::cardName().match(u"amex cc"_s).hasMatch());
  // Neither the bare word Cards nor the letters CC inside a longer word, as in ACC, makes a card.
  EXPECT_FALSE(OnbBurnRepository::cardName().match(u"Visiting Cards"_s).hasMatch());
  EXPECT_FALSE(OnbBurnRepository::cardName().match(u"ACC Cement"_s).hasMatch());

  // A group GUID that is not text fails the read and keeps nothing.
  Books broken;
  broken.groups[0]["group_guid"] = 7;
  OnbBurnRepository other(broken.db());
  EXPECT_THROW(run(other.ledgerMap(u"C1"_s)), FormatError);
  // The failed read must leave no entry, or a later call could be served a map that was never
  // completed.
  EXPECT_TRUE(other.ledgerCache()->empty());
  Books badName;
  // A null name is accepted, as l-none shows, but a number in its place is refused.
  badName.ledgers[0]["name"] = 5;
  EXPECT_THROW(run(OnbBurnRepository(badName.db()).ledgerMap(u"C1"_s)), FormatError);
}

TEST(BurnModelCases, TheLatestVoucherDate) {
  const struct {
    Json rows;
    // Only the first eight characters are taken, so a time after the date is dropped. Seven
    // characters are too few and give no date, as does null.
    std::optional<QString> ymd;
  } cases[] = {{Json::array({{{"d", "2025033"}}}), std::nullopt},
               {Json::array({{{"d", "20250331"}}}), u"20250331"_s},
               {Json::array({{{"d", "20250331T10:00"}}}), u"20250331"_s},
               {Json::array({{{"d", nullptr}}}), std::nullopt}};
  for (const auto& c : cases) {
    Books books;
    books.latest = c.rows;
    EXPECT_EQ(run(OnbBurnRepository(books.db()).latestVoucherYmd(u"C1"_s)), c.ymd) << c.rows.dump();
  }
  Books none;
  none.latest = Json::array();
  // A row with a null date is a valid answer meaning none; an answer without any row is malformed
  // and throws.
  EXPECT_THROW(run(OnbBurnRepository(none.db()).latestVoucherYmd(u"C1"_s)), FormatError) << "no row at all";
}

TEST(BurnModelCases, StemsStemGroupsAndClubbing) {
  const struct {
    // Qualifying words come off the end: "Electricity A/c No. 45" loses 45, No. and A/c. There is
    // no stem when nothing comes off (Salary) or when nothing would be left (2024). Runs of spaces
    // do not matter.
    const char* name;
    std::optional<const char*> stem;
  } stems[] = {{"Rent - Shop 2", "Rent - Shop"}, {"Electricity A/c No. 45", "Electricity"}, {"Salary", std::nullopt},
               {"2024", std::nullopt},          {"Godown Rent GJ05", "Godown Rent"},       {"Interest 10.5%", "Interest"},
               {"  Rent   Nos  ", "Rent"},      {"Repairs (Shop)", std::nullopt},          {"Phone 2B", "Phone"}};
  for (const auto& c : stems) {
    const auto got = OnbBurnRepository::stemOf(QString::fromUtf8(c.name));
    ASSERT_EQ(got.has_value(), c.stem.has_value()) << c.name;
    if (got) EXPECT_EQ(*got, QString::fromUtf8(*c.stem)) << c.name;
  }
  EXPECT_TRUE(OnbBurnRepository::isQual(u"(#)"_s));
  EXPECT_TRUE(OnbBurnRepository::isQual(u"A1B2C3D"_s)) << "a code: digits, no three letters in a row";
  EXPECT_FALSE(OnbBurnRepository::isQual(u"Sale2024"_s));
  EXPECT_FALSE(OnbBurnRepository::isQual(u"Shop"_s));

  // Two shops under one parent gather; the same names under another parent stay apart; a lone one stays.
  OnbLedgerMap map;
  // Units carry only a name, so stemFold needs this map to learn each one's parent. Just the name
  // and parent guid are filled in.
  map.put(u"l1"_s, {u"Rent - Shop 1"_s, u"g-rent"_s, {}, {}, {}, {}, false});
  map.put(u"l2"_s, {u"Rent - Shop 2"_s, u"g-rent"_s, {}, {}, {}, {}, false});
  map.put(u"l3"_s, {u"Power - Unit 1"_s, u"g-a"_s, {}, {}, {}, {}, false});
  map.put(u"l4"_s, {u"Power - Unit 2"_s, u"g-b"_s, {}, {}, {}, {}, false});
  // The two Rent units become one of 100 + 300 = 400, so six units become five. The new unit
  // stands where its first member stood, and the result is not sorted by amount: 30 still comes
  // before 40.
  const std::vector<OnbBurnUnit> folded = OnbBurnRepository::stemFold(
      {unit("Salary", 900), unit("Rent - Shop 1", 100), unit("Power - Unit 1", 30), unit("Rent - Shop 2", 300, true),
       unit("Power - Unit 2", 40), unit("Suspense 9", 5)},
      map);
  ASSERT_EQ(folded.size(), 5u);
  EXPECT_EQ(folded[0].name, u"Salary"_s);
  EXPECT_EQ(folded[1].name, u"Rent - Shop"_s);
  EXPECT_DOUBLE_EQ(folded[1].amount, 400);
  // One unnamed member, here Shop 2, is enough to mark the whole group.
  EXPECT_TRUE(folded[1].unnamed);
  ASSERT_EQ(folded[1].children.size(), 2u);
  EXPECT_EQ(folded[1].children[0].name, u"Rent - Shop 2"_s) << "children by amount";
  EXPECT_EQ(folded[2].name, u"Power - Unit 1"_s);
  EXPECT_EQ(folded[3].name, u"Power - Unit 2"_s);
  // This name has no ledger in the map and no partner, so it keeps its full name instead of its
  // stem.
  EXPECT_EQ(folded[4].name, u"Suspense 9"_s);

  // Clubbing: 100, 2, 2, 1 gives 100 and "Other Exps" 5; 100, 50, 40, 1 stands; three units stand; a
  // negative sum stands.
  const auto clubbed = OnbBurnRepository::club({unit("A", 100), unit("B", 2), unit("C", 2, true), unit("D", 1)});
  ASSERT_EQ(clubbed.size(), 2u);
  EXPECT_EQ(clubbed[1].name, u"Other Exps"_s);
  EXPECT_DOUBLE_EQ(clubbed[1].amount, 5);
  EXPECT_EQ(clubbed[1].children.size(), 3u);
  EXPECT_TRUE(clubbed[1].unnamed);
  EXPECT_EQ(clubbed[1].note, u"includes money paid with no name in the books"_s);
  // The same amounts with no unnamed unit among them carry no note.
  EXPECT_FALSE(OnbBurnRepository::club({unit("A", 100), unit("B", 2), unit("C", 2), unit("D", 1)})[1].note);
  const std::vector<OnbBurnUnit> one{unit("A", 100), unit("B", 50), unit("C", 40), unit("D", 1)};
  EXPECT_EQ(OnbBurnRepository::club(one), one);
  const std::vector<OnbBurnUnit> three{unit("A", 100), unit("B", 1), unit("C", 1)};
  // B and C are as small here as those clubbed above, so it is the number of units that keeps the
  // list whole.
  EXPECT_EQ(OnbBurnRepository::club(three), three);
  const std::vector<OnbBurnUnit> negative{unit("A", -100), unit("B", 1), unit("C", 1), unit("D", 1)};
  // The sum is -100 + 3 = -97.
  EXPECT_EQ(OnbBurnRepository::club(negative), negative);
}

TEST(BurnModelCases, PaceCells) {
  const std::map<QString, double> days{{u"20250101"_s, 100}, {u"20250109"_s, 50}, {u"20250201"_s, 7}, {u"20251231"_s, 3}};
  // 31 days: a cell a day, the empty ones 0.
  const auto jan = OnbBurnRepository::cells(u"20250101"_s, u"20250131"_s, days);
  ASSERT_EQ(jan.size(), 31u);
  EXPECT_EQ(jan[0], (OnbBurnCell{u"20250101"_s, 100}));
  EXPECT_EQ(jan[1], (OnbBurnCell{u"20250102"_s, 0}));
  // Both end days count.
  EXPECT_EQ(OnbBurnRepository::span(u"20250101"_s, u"20250131"_s), 31);
  // 32 days: weeks from 1, 8, 15, 22 and 29 January, the last to 1 February.
  const auto weeks = OnbBurnRepository::cells(u"20250101"_s, u"20250201"_s, days);
  ASSERT_EQ(weeks.size(), 5u);
  // Weeks run from the window's first day, not from a weekday. The 50 of 9 January falls in the
  // cell of 8 to 14 January, which carries its first day's date.
  EXPECT_EQ(weeks[1], (OnbBurnCell{u"20250108"_s, 50}));
  // 32 days are four full weeks and four days over, so the last cell is short and takes in the 7
  // of 1 February.
  EXPECT_EQ(weeks[4], (OnbBurnCell{u"20250129"_s, 7}));
  // 352 days: twelve months from January.
  const auto months = OnbBurnRepository::cells(u"20250115"_s, u"20251231"_s, days);
  ASSERT_EQ(months.size(), 12u);
  // A month's cell is dated the first of the month, even though this window opens on the 15th.
  EXPECT_EQ(months[0].ymd, u"20250101"_s);
  EXPECT_EQ(months[11], (OnbBurnCell{u"20251201"_s, 3}));
  // From day 15 to day 365 of the year, both counted: 365 - 15 + 1 = 351.
  EXPECT_EQ(OnbBurnRepository::span(u"20250115"_s, u"20251231"_s), 351);
  // 100 days is still weeks; 101 months.
  EXPECT_EQ(OnbBurnRepository::cells(u"20250101"_s, u"20250410"_s, {}).size(), 15u);
  // 1 January to 10 April is 31 + 28 + 31 + 10 = 100 days, which is 14 weeks and two days, so 15
  // cells. One day more turns to months, January to April.
  EXPECT_EQ(OnbBurnRepository::cells(u"20250101"_s, u"20250411"_s, {}).size(), 4u);
  // No data still gives every cell; an inverted window none.
  EXPECT_EQ(OnbBurnRepository::cells(u"20250201"_s, u"20250228"_s, {}).size(), 28u);
  // The amounts in days lie between these dates, so it is the reversed order alone that leaves the
  // result empty.
  EXPECT_TRUE(OnbBurnRepository::cells(u"20250201"_s, u"20250101"_s, days).empty());
}

}  // namespace burn_model_test
