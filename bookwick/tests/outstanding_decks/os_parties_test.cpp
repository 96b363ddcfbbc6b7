// The parties and advances cards: their order, paging, closing line and advances, as tables.
#include "onb_os_parties.h"

#include "kits/report/onb_fmt.h"

#include <gtest/gtest.h>

namespace os_parties_test {

using namespace Qt::StringLiterals;

OnbOutstandingSnapshot withParties(int n, double total = 0) {
  OnbOutstandingSnapshot s;
  for (int i = 0; i < n; ++i) s.parties.push_back({u"Party %1"_s.arg(i), u"L%1"_s.arg(i), {}, 1000.0 * (n - i)});
  s.total = total;
  return s;
}

TEST(OsViewCases, PartiesPagedFiveAtATime) {
  // 30 parties: 5 with "Show top 10"; 10 with both links; 20; 30 with "Show less" alone.
  const struct {
    int parties;
    std::vector<std::pair<qint64, const char*>> steps;  // listed, reveal label ("" none) after each tap
  } cases[] = {
      {30, {{5, "Show top 10"}, {10, "Load 10 more"}, {20, "Load 10 more"}, {30, ""}}},
      {25, {{5, "Show top 10"}, {10, "Load 10 more"}, {20, "Load 5 more"}, {25, ""}}},
      {6, {{5, "Show top 6"}, {6, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parties);
    OnbOsParties p;
    p.show(withParties(c.parties), OnbOsSide::receivable, false);
    for (size_t step = 0; step < c.steps.size(); ++step) {
      EXPECT_EQ(qint64(p.rowList().size()), c.steps[step].first) << step;
      EXPECT_EQ(p.revealLabel(), QString::fromUtf8(c.steps[step].second)) << step;
      EXPECT_EQ(p.showLess(), c.steps[step].first > 5) << step;
      EXPECT_EQ(p.showingLine(), u"Showing %1 of %2 customers."_s.arg(c.steps[step].first).arg(c.parties));
      p.revealMore();
    }
    p.collapse();
    EXPECT_EQ(p.rowList().size(), 5u);
  }
  // Five: all listed, no line and no links.
  OnbOsParties five;
  five.show(withParties(5), OnbOsSide::payable, false);
  EXPECT_EQ(five.rowList().size(), 5u);
  EXPECT_TRUE(five.showingLine().isEmpty() && five.revealLabel().isEmpty() && !five.showLess());
  EXPECT_EQ(onbPartiesNextReveal(20, 25), 5);
  EXPECT_EQ(onbPartiesNextReveal(5, 6), 6);
}

TEST(OsViewCases, PartiesOrderSwitchAndClosingLine) {
  // One party: no switch, its sentence per side.
  OnbOutstandingSnapshot one = withParties(1, 1000);
  one.parties[0].oldestBillDate = u"20240401"_s;
  OnbOsParties p;
  p.show(one, OnbOsSide::receivable, false);
  EXPECT_FALSE(p.switchShown());
  EXPECT_EQ(p.concentration(), u"Party 0 is the only customer who owes you anything."_s);
  p.show(one, OnbOsSide::payable, false);
  EXPECT_EQ(p.concentration(), u"Party 0 is the only supplier you owe anything to."_s);
  EXPECT_EQ(p.kicker(), u"Who you owe the most"_s);
  // Two without eight-character dates: no switch.
  OnbOutstandingSnapshot two = withParties(2, 3000);
  two.parties[0].oldestBillDate = u"2024-04-01"_s;
  p.show(two, OnbOsSide::receivable, false);
  EXPECT_FALSE(p.switchShown());
  // Dated ones first, oldest first, the larger amount first on the same day.
  OnbOutstandingSnapshot dated = withParties(4, 10000);
  dated.parties[0].oldestBillDate = u""_s;
  dated.parties[1].oldestBillDate = u"20240501"_s;
  dated.parties[2].oldestBillDate = u"20240301"_s;
  dated.parties[3].oldestBillDate = u"20240301"_s;
  dated.parties[3].amount = 5000;  // above party 2's 2000
  p.show(dated, OnbOsSide::receivable, false);
  EXPECT_TRUE(p.switchShown());
  p.chooseSort(1);
  ASSERT_EQ(p.rowList().size(), 4u);
  EXPECT_EQ(p.rowList()[0].ledgerGuid, u"L3"_s);
  EXPECT_EQ(p.rowList()[1].ledgerGuid, u"L2"_s);
  EXPECT_EQ(p.rowList()[2].ledgerGuid, u"L1"_s);
  EXPECT_EQ(p.rowList()[3].ledgerGuid, u"L0"_s);
  // The order outlives a reload; the count does not.
  p.show(withParties(12, 78000), OnbOsSide::receivable, false);
  EXPECT_EQ(p.sort(), OnbPartySort::oldest);
  p.revealMore();
  p.show(withParties(12, 78000), OnbOsSide::receivable, false);
  EXPECT_EQ(p.shown(), 5);
  // The share of those listed in the total: computed above 0.005, "NA" at or below.
  EXPECT_EQ(onbConcentrationLine(withParties(4).parties, 10000, 2, OnbOsSide::receivable),
            u"Share of these 2 in the total: "_s + OnbFmt::pct(70.0));
  EXPECT_EQ(onbConcentrationLine(withParties(4).parties, 0.005, 2, OnbOsSide::receivable), u"Share of these 2 in the total: NA"_s);
  EXPECT_EQ(onbConcentrationLine(withParties(4).parties, 10000, 0, OnbOsSide::receivable).left(20), u"Share of these 1 in "_s);
  // No parties: the empty sentence, nothing listed.
  p.show(withParties(0), OnbOsSide::payable, false);
  EXPECT_EQ(p.emptyLine(), u"No supplier carries a balance on this date."_s);
  EXPECT_TRUE(p.rowList().empty());
}

TEST(OsViewCases, AdvancesAndOpening) {
  OnbOutstandingSnapshot s = withParties(2, 3000);
  s.creditTotal = 250.5;
  s.creditParties = {{u"A"_s, u"C1"_s, {}, 99.99}, {u"B"_s, u"C2"_s, {}, 100.0}};
  OnbOsParties p;
  p.show(s, OnbOsSide::receivable, true);
  ASSERT_TRUE(p.advancesShown());
  ASSERT_EQ(p.advanceList().size(), 1u);
  EXPECT_EQ(p.advanceList()[0].name, u"B"_s);
  EXPECT_EQ(p.advancesAmount(), OnbFmt::compact(250.5)) << "the card's figure is the whole credit total";
  EXPECT_TRUE(p.advancesOthers().isEmpty());
  s.creditParties = {{u"A"_s, u"C1"_s, {}, 99.99}};
  p.show(s, OnbOsSide::receivable, true);
  EXPECT_FALSE(p.advancesShown());
  for (const auto& [n, words] : std::vector<std::pair<int, const char*>>{{4, "and 1 other"}, {5, "and 2 others"}, {3, ""}}) {
    s.creditParties.clear();
    for (int i = 0; i < n; ++i) s.creditParties.push_back({u"P%1"_s.arg(i), u"C%1"_s.arg(i), {}, 500});
    p.show(s, OnbOsSide::receivable, true);
    EXPECT_EQ(p.advanceList().size(), 3u);
    EXPECT_EQ(p.advancesOthers(), QString::fromUtf8(words)) << n;
  }
  p.show(s, OnbOsSide::payable, true);
  EXPECT_FALSE(p.advancesShown()) << "the receivable side's only";

  // Opening: only with the host's action and a ledger GUID.
  OnbOutstandingSnapshot open = withParties(2, 3000);
  open.parties[1].ledgerGuid.clear();
  QStringList opened;
  QObject::connect(&p, &OnbOsParties::partyOpened, [&](const QString& guid, const QString&) { opened << guid; });
  p.show(open, OnbOsSide::receivable, true);
  p.openParty(0);
  p.openParty(1);
  EXPECT_EQ(opened, QStringList{u"L0"_s});
  p.show(open, OnbOsSide::receivable, false);
  p.openParty(0);
  EXPECT_EQ(opened.size(), 1);
}

}  // namespace os_parties_test
