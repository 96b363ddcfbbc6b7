// The books-vs-portal tabs, list, cards, menus and remarks over rows placed in the state as a run lands them.
#include "core/clock.h"
#include "gst_books_match_rows_fixture.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_bvp_remarks.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace gst_books_match_rows_test {

using namespace gst_rows_fixture;
using gst_recon::GstBucket;

std::vector<QString> rowKeys(const GstBooksMatchScreenState& st, const std::vector<int>& rows) {
  std::vector<QString> out;
  for (int i : rows) out.push_back(st.fields().rows[size_t(i)].voucherGuid + st.fields().rows[size_t(i)].portalInvoiceNo);
  return out;
}

const GstBvpTabView& tab(const std::vector<GstBvpTabView>& tabs, GstBucket b) { return tabs[size_t(int(b)) + 1]; }

TEST(BvpTallyCases, CountsDotsAndRefusal) {
  GstBooksMatchScreenState st;
  // No rows: "0", no dot, no "+".
  for (const auto& t : st.bvpTabs(false)) {
    if (t.objectName == s("bvp-tab-summary")) continue;
    EXPECT_EQ(t.count, s("0")) << t.objectName.toStdString();
    EXPECT_EQ(t.dot, GstBvpTone::none);
    EXPECT_TRUE(t.plus.isEmpty());
  }

  // Ten rows, three explained; one withdrawn row counts nowhere.
  std::vector<GstBvpRow> rows;
  for (int i = 0; i < 10; ++i) {
    const std::string g = "g" + std::to_string(i);
    auto init = booksRow(GstBucket::missingInPortal, g.c_str());
    rows.push_back(i < 3 ? explained(init) : GstBvpRow(init));
  }
  rows.push_back(withdrawn(booksRow(GstBucket::missingInPortal, "gw")));
  land(st, rows);
  auto tabs = st.bvpTabs(false);
  EXPECT_EQ(tab(tabs, GstBucket::missingInPortal).count, s("7"));
  EXPECT_EQ(tab(tabs, GstBucket::missingInPortal).plus, s("+3"));
  EXPECT_EQ(tab(tabs, GstBucket::missingInPortal).dot, GstBvpTone::danger);
  EXPECT_EQ(tab(tabs, GstBucket::missingInPortal).labelTone, GstBvpTone::accent);
  EXPECT_TRUE(tab(tabs, GstBucket::missingInPortal).underlined);
  EXPECT_EQ(st.count(GstBucket::missingInPortal), 10);
  EXPECT_NEAR(st.unreportedValue(), 7000, 1e-6);

  // All ten explained: "0", "+10" and no dot.
  std::vector<GstBvpRow> all;
  for (int i = 0; i < 10; ++i) all.push_back(explained(booksRow(GstBucket::amountDiffers, "a")));
  land(st, all);
  tabs = st.bvpTabs(false);
  EXPECT_EQ(tab(tabs, GstBucket::amountDiffers).count, s("0"));
  EXPECT_EQ(tab(tabs, GstBucket::amountDiffers).plus, s("+10"));
  EXPECT_EQ(tab(tabs, GstBucket::amountDiffers).dot, GstBvpTone::none);

  // Refused: "—", nothing responds or is underlined, Summary muted.
  for (const auto& t : st.bvpTabs(true)) {
    EXPECT_FALSE(t.enabled) << t.objectName.toStdString();
    EXPECT_FALSE(t.underlined);
    EXPECT_EQ(t.labelTone, GstBvpTone::muted);
    if (t.objectName != s("bvp-tab-summary")) {
      EXPECT_EQ(t.count, s("—"));
      EXPECT_TRUE(t.plus.isEmpty());
    }
  }
}

TEST(BvpTallyCases, UnreportedTaxAndSelectingTabs) {
  GstBooksMatchScreenState st;
  auto unknown = booksRow(GstBucket::missingInPortal, "u");
  unknown.booksGst = -1;
  auto zero = booksRow(GstBucket::missingInPortal, "z");
  zero.booksGst = 0;
  auto taxed = booksRow(GstBucket::missingInPortal, "t");
  taxed.booksGst = 180;
  auto missing = portalRow("P-1", 1180);
  land(st, {GstBvpRow(unknown), GstBvpRow(zero), GstBvpRow(taxed), GstBvpRow(missing),
            withdrawn(portalRow("P-2", 5000))});
  EXPECT_EQ(st.unreportedTaxUnknown(), 1);
  EXPECT_NEAR(st.unreportedTax(), 180.0, 1e-9);
  EXPECT_NEAR(st.unrecordedTax(), 180.0, 1e-6);  // the withdrawn document adds nothing
  EXPECT_EQ(st.count(GstBucket::missingInBooks), 1);

  // Tapping the selected tab again still clears the selection, the notice and the drawer; filters stay.
  st.setListFilter(std::nullopt, s("pv"));
  st.toggleSelect(0);
  st.openDrawer(1);
  st.refuseRowDecision(s("Not this one."));
  st.select(GstBucket::missingInPortal);
  EXPECT_TRUE(st.fields().selected.isEmpty());
  EXPECT_FALSE(st.fields().selectionAnchor);
  EXPECT_TRUE(st.fields().rowNotice.isEmpty());
  EXPECT_FALSE(st.fields().drawerRow);
  EXPECT_EQ(st.fields().query, s("pv"));
  st.selectSummary();
  EXPECT_TRUE(st.bvpTabs(false).front().selected);
  EXPECT_FALSE(tab(st.bvpTabs(false), GstBucket::missingInPortal).selected);
  st.select(GstBucket::missingInBooks);
  EXPECT_FALSE(st.fields().summaryOpen);
  EXPECT_EQ(st.fields().query, s("pv"));
}

TEST(BvpTallyCases, MatchedEvidenceRestsOnNumbers) {
  struct Case {
    gst_recon::MatchKind kind;
    bool noGstin;
    bool onNumber;
  } cases[] = {{gst_recon::MatchKind::exact, false, true},       {gst_recon::MatchKind::pan, false, true},
               {gst_recon::MatchKind::valueWindow, false, false}, {gst_recon::MatchKind::nearValue, false, false},
               {gst_recon::MatchKind::number, true, true},        {gst_recon::MatchKind::exact, true, false}};
  GstBooksMatchScreenState st;
  std::vector<GstBvpRow> rows;
  for (const auto& c : cases) {
    auto i = booksRow(GstBucket::matched, "m");
    i.matchKind = c.kind;
    i.noGstinInBooks = c.noGstin;
    EXPECT_EQ(GstBooksMatchScreenState::restsOnDocNumber(GstBvpRow(i)), c.onNumber) << int(c.kind) << c.noGstin;
    rows.emplace_back(i);
  }
  land(st, rows);
  const auto e = st.bvpMatchedEvidence();
  EXPECT_EQ(e.all, 6);
  EXPECT_EQ(e.byDocNumber, 3);
  EXPECT_EQ(e.byMoneyAndDate, 3);
}

// A tab of five open rows, two explained and one settled.
std::vector<GstBvpRow> listRows() {
  std::vector<GstBvpRow> rows;
  for (int i = 0; i < 5; ++i) {
    const std::string g = "o" + std::to_string(i);
    auto init = booksRow(GstBucket::missingInPortal, g.c_str(), 5000 - i * 100);
    if (i == 2) init.narration = s("Cement bags for the WAREHOUSE roof");
    if (i == 4) init.date = s("2024-06-03");
    rows.emplace_back(init);
  }
  rows.push_back(explained(booksRow(GstBucket::missingInPortal, "e0", 300)));
  rows.push_back(explained(booksRow(GstBucket::missingInPortal, "e1", 200)));
  rows.push_back(withdrawn(booksRow(GstBucket::missingInPortal, "w0", 100)));
  rows.emplace_back(portalRow("ABC/778/24"));
  return rows;
}

TEST(RowListCases, RunsDividersAndFolding) {
  GstBooksMatchScreenState st;
  st.setShown(true);
  land(st, listRows());
  // Default folding: the open rows, then two dividers with their counts and nothing under them.
  auto entries = st.listEntries();
  ASSERT_EQ(entries.size(), 7u);
  for (int i = 0; i < 5; ++i) EXPECT_GE(entries[size_t(i)].row, 0);
  EXPECT_EQ(entries[5].row, -1);
  EXPECT_EQ(entries[5].run, 1);
  EXPECT_EQ(entries[5].n, 2);
  EXPECT_EQ(entries[5].text, s("Not findings — listed with the reason on each row · 2 rows"));
  EXPECT_EQ(entries[6].run, 2);
  EXPECT_EQ(entries[6].text, s("Settled by a rule — kept with the sentence that settled it · 1 row"));
  EXPECT_EQ(st.visibleRows().size(), 5u);

  // Unfolded, the explained rows show and can be selected; folding again drops them from the selection.
  st.toggleRun(1);
  EXPECT_EQ(st.listEntries().size(), 9u);
  EXPECT_EQ(st.visibleRows().size(), 7u);
  const int explainedRow = st.visibleRows()[5];
  st.toggleSelect(st.visibleRows()[0]);
  st.toggleSelect(explainedRow);
  st.toggleRun(1);
  EXPECT_FALSE(st.fields().selected.contains(explainedRow));
  EXPECT_EQ(st.fields().selected.size(), 1);
  EXPECT_FALSE(st.fields().selectionAnchor) << "the anchor was the folded row";
  st.toggleRun(1);
  EXPECT_FALSE(st.fields().selected.contains(explainedRow)) << "unfolding brings nothing back";

  // Under a search the dividers count the matches, also when folded, and the filter bar keeps the tab's total.
  st.toggleRun(1);
  st.setListFilter(std::nullopt, s("e1"));
  entries = st.listEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].run, 1);
  EXPECT_EQ(entries[0].n, 1);
  EXPECT_TRUE(entries[0].folded);
  EXPECT_EQ(st.filterBar().showing, s("Showing 1 of 8 · the export still carries all 8"));

  // A tab of only explained rows starts with its divider; an all-open tab has none.
  st.clearFilters();
  land(st, {explained(booksRow(GstBucket::matched, "x"))});
  st.select(GstBucket::matched);
  entries = st.listEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].row, -1);
  land(st, {GstBvpRow(booksRow(GstBucket::matched, "y"))});
  EXPECT_EQ(st.listEntries().size(), 1u);
  EXPECT_EQ(st.listEntries()[0].row, 0);
}

TEST(RowListCases, SearchMonthAndReviewView) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock scoped(clock);
  GstBooksMatchScreenState st;
  st.setShown(true);
  auto rows = listRows();
  land(st, rows, GstReviewSnapshot({record(rows[0], "accepted")}));

  struct Search {
    const char* typed;
    std::vector<QString> found;
  } searches[] = {
      {"PV/o3", {s("o3")}},                   // part of a voucher number
      {"  warehouse ", {s("o2")}},            // a word of the narration, any case, edge spaces dropped
      {"abc/778", {}},                        // a portal number: its row is on another tab
      {"nothing like it", {}},
      {"o327", {}},                           // the end of a supplier's name and the start of its GSTIN
  };
  for (const auto& c : searches) {
    st.setSearchText(s(c.typed));
    clock.advance(std::chrono::milliseconds(300));
    waitUntil([&] { return st.fields().query == s(c.typed).trimmed(); }, 5000);
    EXPECT_EQ(rowKeys(st, st.visibleRows()), c.found) << c.typed;
  }
  st.select(GstBucket::missingInBooks);
  st.setSearchText(s("ABC/778"));
  clock.advance(std::chrono::milliseconds(300));
  waitUntil([&] { return st.fields().query == s("ABC/778"); }, 5000);
  EXPECT_EQ(rowKeys(st, st.visibleRows()), std::vector<QString>{s("ABC/778/24")});
  st.clearSearch();
  st.select(GstBucket::missingInPortal);

  // Fast typing filters once, after the last key.
  int changes = 0;
  QObject::connect(&st, &GstBooksMatchScreenState::changed, [&] { ++changes; });
  for (const char* typed : {"o", "o1", "o1 "}) {
    st.setSearchText(s(typed));
    clock.advance(std::chrono::milliseconds(200));
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(st.fields().query.isEmpty()) << "committed before the pause";
  EXPECT_EQ(changes, 0);
  clock.advance(std::chrono::milliseconds(100));
  waitUntil([&] { return !st.fields().query.isEmpty(); }, 5000);
  EXPECT_EQ(st.fields().query, s("o1"));
  EXPECT_EQ(changes, 1);
  st.clearSearch();

  // The pending view holds the undecided rows, the accepted one not.
  st.setReviewView(GstReviewStatus::pending);
  EXPECT_EQ(st.visibleRows().size(), 4u);
  st.setReviewView(GstReviewStatus::accepted);
  EXPECT_EQ(rowKeys(st, st.visibleRows()), std::vector<QString>{s("o0")});
  EXPECT_EQ(st.filterBar().reviewViewLabel, s("Accepted"));
  st.setReviewView(std::nullopt);

  // Months of every tab are offered; one that none of this tab's rows falls in matches nothing here.
  EXPECT_EQ(st.monthsPresent(), (QStringList{s("202404"), s("202405"), s("202406")}));
  const auto bar = st.filterBar();
  ASSERT_EQ(bar.monthMenu.size(), 4u);
  EXPECT_EQ(bar.monthMenu[2].label, s("May 2024"));
  st.setListFilter(s("202405"));
  EXPECT_EQ(st.body(), GstBvpBody::noMatch);
  EXPECT_EQ(st.noRowsMatchCount(), s("This tab holds 8 rows."));
  st.setListFilter(s("202406"));
  EXPECT_EQ(rowKeys(st, st.visibleRows()), std::vector<QString>{s("o4")});
  st.clearFilters();
  EXPECT_TRUE(st.filterBar().showing.isEmpty());

  // A keyless row shows under the pending view.
  land(st, {GstBvpRow(keylessRow("Nokey"))}, GstReviewSnapshot(std::vector<GstReviewRecord>{}));
  st.setReviewView(GstReviewStatus::pending);
  EXPECT_EQ(st.visibleRows().size(), 1u);
}

// The header sentence is kept between updates: after each step it must read as worded afresh over the rows, and
// the steps that change the run or the year must change some tab's sentence, so a kept one would show.
TEST(RowListCases, HeaderSentenceKeptOnlyWhileTheRunIs) {
  GstBooksMatchScreenState st;
  st.setShown(true);
  auto rows = listRows();
  rows.emplace_back(booksRow(GstBucket::matched, "m0"));
  land(st, rows);
  auto walked = [&] {
    std::array<QString, 4> out;
    for (GstBucket b : gst_recon::kAllGstBuckets) out[size_t(int(b))] = gstListHeader(st.fields().rows, b, st.fields().fy);
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
    bool wordingChanges;
  } steps[] = {
      {"fold", [&] { st.toggleRun(1); }, false},
      {"month filter", [&] { st.setListFilter(s("202406")); }, false},
      {"search", [&] { st.setListFilter(std::nullopt, s("o1")); }, false},
      {"review view", [&] { st.setReviewView(GstReviewStatus::accepted); }, false},
      {"filters cleared", [&] { st.clearFilters(); }, false},
      {"tab switch", [&] { st.select(GstBucket::matched); }, false},
      {"new snapshot", [&] { st.update([&](GstBooksMatchFields& f) { f.review = GstReviewSnapshot({record(rows[0], "accepted")}); }); },
       false},
      {"new run", [&] { land(st, listRows()); }, true},
      {"another year, the same rows", [&] { st.update([](GstBooksMatchFields& f) { f.fy = s("2025-26"); }); }, true},
      {"back to the summary", [&] { st.selectSummary(); }, false},
  };
  for (const auto& step : steps) {
    for (GstBucket b : gst_recon::kAllGstBuckets) (void)st.explainText(b);  // kept from before the step
    const auto before = walked();
    step.apply();
    const auto after = walked();
    EXPECT_EQ(before != after, step.wordingChanges) << step.what;
    for (GstBucket b : gst_recon::kAllGstBuckets)
      EXPECT_EQ(st.explainText(b), after[size_t(int(b))]) << step.what << " tab " << int(b);
  }
}

TEST(RowListCases, ShiftControlAndSelectAll) {
  GstBooksMatchScreenState st;
  land(st, listRows());
  const auto v = st.visibleRows();
  ASSERT_EQ(v.size(), 5u);

  // Select-all takes the open run only; the box is ticked then.
  EXPECT_EQ(st.filterBar().selectAllTooltip, s("Select the 5 rows shown"));
  st.selectAllVisible();
  EXPECT_EQ(st.fields().selected.size(), 5);
  EXPECT_TRUE(st.filterBar().allSelected);
  EXPECT_EQ(st.filterBar().selectAllTooltip, s("Clear the selection"));
  // As many ticked as shown, but one of them in a folded run: not all are ticked.
  {
    std::vector<int> folded;
    for (int r : st.sorted(st.fields().bucket))
      if (std::find(v.begin(), v.end(), r) == v.end()) folded.push_back(r);
    ASSERT_FALSE(folded.empty());
    st.update([&](GstBooksMatchFields& f) {
      f.selected.remove(v[0]);
      f.selected.insert(folded[0]);
    });
    EXPECT_FALSE(st.filterBar().allSelected);
    st.update([&](GstBooksMatchFields& f) {
      f.selected.remove(folded[0]);
      f.selected.insert(v[0]);
    });
    EXPECT_TRUE(st.filterBar().allSelected);
  }

  // Shift with no anchor toggles only the clicked row (off, here) and makes it the anchor.
  st.rowTapped(v[2], Qt::ShiftModifier);
  EXPECT_EQ(st.fields().selected.size(), 4);
  EXPECT_FALSE(st.fields().selected.contains(v[2]));
  EXPECT_EQ(st.fields().selectionAnchor, v[2]);

  // Control then Shift selects the range between them, both ends, in the order shown.
  st.clearSelection();
  st.rowTapped(v[3], Qt::ControlModifier);
  st.rowTapped(v[1], Qt::ShiftModifier);
  EXPECT_EQ(st.fields().selected, (QSet<int>{v[1], v[2], v[3]}));
  EXPECT_EQ(st.fields().selectionAnchor, v[3]);

  // An anchor that is not visible: Shift toggles only the clicked row.
  st.clearSelection();
  st.toggleRun(1);
  const int hidden = st.visibleRows()[5];
  st.toggleSelect(hidden);
  st.update([&](GstBooksMatchFields& f) { f.closedRuns.insert(1); });
  st.rowTapped(v[4], Qt::ShiftModifier);
  EXPECT_TRUE(st.fields().selected.contains(v[4]));
  EXPECT_EQ(st.fields().selected.size(), 2);

  // A plain click opens and closes the row's panel, leaving the selection.
  st.rowTapped(v[0], Qt::NoModifier);
  EXPECT_EQ(st.fields().expandedRow, v[0]);
  st.rowTapped(v[0], Qt::NoModifier);
  EXPECT_FALSE(st.fields().expandedRow);
  EXPECT_EQ(st.fields().selected.size(), 2);

  // One open row: the singular.
  land(st, {GstBvpRow(booksRow(GstBucket::missingInPortal, "one"))});
  EXPECT_EQ(st.filterBar().selectAllTooltip, s("Select the 1 row shown"));
  st.clearSelection();
  st.toggleSelect(0);
  EXPECT_EQ(st.bulkBar().count, s("1 row selected"));
}

TEST(RowListCases, EmptyTabsAndWidth) {
  GstBooksMatchScreenState st;
  land(st, {GstBvpRow(booksRow(GstBucket::missingInPortal, "a"))});
  st.select(GstBucket::matched);
  EXPECT_EQ(st.body(), GstBvpBody::empty);
  EXPECT_TRUE(st.emptyBucketView().alarming);
  st.select(GstBucket::amountDiffers);
  EXPECT_FALSE(st.emptyBucketView().alarming);
  EXPECT_FALSE(st.emptyBucketView().title.isEmpty());

  EXPECT_TRUE(GstBooksMatchScreenState::compactAt(1279));
  EXPECT_FALSE(GstBooksMatchScreenState::compactAt(1280));
  st.select(GstBucket::missingInPortal);
  EXPECT_EQ(st.rowCard(0, GstBooksMatchScreenState::compactAt(1279)).amounts[0].width, 92);
  EXPECT_EQ(st.rowCard(0, GstBooksMatchScreenState::compactAt(1280)).amounts[0].width, 118);
}

TEST(RowCardCases, IdentityAmountsAndChips) {
  GstBooksMatchScreenState st;
  auto nameless = portalRow("D-9");
  nameless.supplier = s("  ");
  auto differs = booksRow(GstBucket::amountDiffers, "d", 1200);
  differs.portalValue = 1000;
  auto settledToMatched = booksRow(GstBucket::amountDiffers, "sm", 1100);
  settledToMatched.portalValue = 1000;
  auto one = booksRow(GstBucket::matched, "one");
  one.duplicate = true;
  auto three = booksRow(GstBucket::matched, "three");
  three.duplicate = true;
  three.dupFiling = true;
  three.negligible = true;
  auto filed3b = booksRow(GstBucket::matched, "3b");
  filed3b.supplierFiled3B = s("Not filed");
  auto negligible = booksRow(GstBucket::matched, "neg");
  negligible.negligible = true;
  auto noTax = booksRow(GstBucket::matched, "nt");
  noTax.booksGst = -1;
  GstBvpRow toMatched(settledToMatched);
  toMatched.resolveAs(GstBucket::matched, s("Rounded by the supplier."));
  land(st, {GstBvpRow(nameless), GstBvpRow(differs), toMatched, GstBvpRow(one), GstBvpRow(three), GstBvpRow(filed3b),
            GstBvpRow(negligible), GstBvpRow(noTax), GstBvpRow(booksRow(GstBucket::missingInPortal, "mp"))});

  // No supplier name: the GSTIN is the title and stands below too; the missing side reads "—".
  auto c = st.rowCard(0, false);
  EXPECT_EQ(c.title, s("29BBBBB1111B1Z2"));
  EXPECT_EQ(c.gstin, s("29BBBBB1111B1Z2"));
  EXPECT_EQ(c.identityLine, s("  ·  D-9  ·  2 May 2024"));
  ASSERT_EQ(c.amounts.size(), 2u);
  EXPECT_EQ(c.amounts[0].label, s("BOOKS"));
  EXPECT_EQ(c.amounts[0].value, s("—"));
  EXPECT_EQ(c.amounts[1].value, s("₹ 1,000.00"));
  EXPECT_EQ(st.rowCard(8, false).amounts[1].value, s("—"));

  // "Difference" for the engine's amount bucket only, also when listed elsewhere, in the warning tone.
  c = st.rowCard(1, false);
  ASSERT_EQ(c.amounts.size(), 3u);
  EXPECT_EQ(c.amounts[2].label, s("DIFFERENCE"));
  EXPECT_EQ(c.amounts[2].value, s("₹ 200.00"));
  EXPECT_EQ(c.amounts[2].tone, GstBvpTone::warning);
  EXPECT_EQ(st.rowCard(2, false).amounts.size(), 3u);
  EXPECT_EQ(st.rowCard(3, false).amounts.size(), 2u);

  // One chip: shown with its tooltip and no plus chip. Three: "+2" listing the other two.
  c = st.rowCard(3, false);
  ASSERT_TRUE(c.topChip);
  EXPECT_EQ(c.topChip->label, s("in books twice"));
  EXPECT_EQ(c.topChip->tone, GstBvpTone::warning);
  EXPECT_TRUE(c.topChip->tooltip.startsWith(s("This supplier + invoice number")));
  EXPECT_FALSE(c.plusChip);
  c = st.rowCard(4, false);
  ASSERT_TRUE(c.plusChip);
  EXPECT_EQ(c.plusChip->label, s("+2"));
  EXPECT_EQ(c.plusChip->tooltip, s("Also on this row:\n·  possible duplicate filing\n·  negligible / cancelled"));
  // Ranks 1 and 19 carry no tooltip (3B not filed always comes under the portal's own warning).
  EXPECT_EQ(st.rowCard(5, false).topChip->tone, GstBvpTone::danger);
  EXPECT_FALSE(st.rowCard(5, false).topChip->tooltip.isEmpty());
  const auto rank1 = GstBooksMatchScreenState::chipView(st.fields().rows[5], s("3B not filed"), 1);
  EXPECT_EQ(rank1.tone, GstBvpTone::warning);
  EXPECT_TRUE(rank1.tooltip.isEmpty());
  EXPECT_EQ(st.rowCard(6, false).topChip->label, s("negligible / cancelled"));
  EXPECT_TRUE(st.rowCard(6, false).topChip->tooltip.isEmpty());

  // The panel's money: six pairs for a matched row, "Books GST" left out without a books tax figure.
  const auto six = st.rowPanel(3).money;
  ASSERT_EQ(six.size(), 6u);
  const char* labels[] = {"Books value", "Books GST", "Portal taxable", "Portal tax", "Portal value", "Difference"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(six[i].label, s(labels[i]));
  const auto five = st.rowPanel(7).money;
  ASSERT_EQ(five.size(), 5u);
  EXPECT_EQ(five[1].label, s("Portal taxable"));
  EXPECT_EQ(st.rowPanel(0).money.size(), 3u);
  EXPECT_EQ(st.rowPanel(8).money.size(), 2u);
  EXPECT_EQ(st.rowPanel(3).inTally, s("Purchase  ·  PV/one  ·  10 Apr 2024"));
  EXPECT_TRUE(st.rowPanel(0).inTally.isEmpty());
  EXPECT_EQ(st.rowPanel(3).flagged, QStringList{s("·  in books twice")});
}

TEST(RowCardCases, ProvisionalBadgesAndPanels) {
  GstBooksMatchScreenState st;
  auto a = booksRow(GstBucket::matched, "acc");
  auto r = booksRow(GstBucket::matched, "rej");
  auto ch = booksRow(GstBucket::matched, "chs");
  auto plainExplained = booksRow(GstBucket::amountDiffers, "ex");  // explained by the tax within a rupee
  plainExplained.portalValue = 900;
  plainExplained.portalTax = plainExplained.booksGst;
  std::vector<GstBvpRow> rows{GstBvpRow(a), GstBvpRow(r), GstBvpRow(ch), GstBvpRow(booksRow(GstBucket::matched, "none")),
                              GstBvpRow(plainExplained), withdrawn(booksRow(GstBucket::matched, "wd"), "A later copy.")};
  land(st, rows, GstReviewSnapshot({record(rows[0], "accepted"), record(rows[1], "rejected"), record(rows[2], "chasing")}));
  st.update([](GstBooksMatchFields& f) { f.unsyncedMonths = {s("202404")}; });

  // An unsynced month: every amount "~ ", the provisional tooltip on each column, and the chip.
  auto c = st.rowCard(0, false);
  ASSERT_TRUE(c.provisional);
  EXPECT_EQ(c.provisional->label, s("Apr 2024 not synced"));
  EXPECT_EQ(c.provisional->tone, GstBvpTone::unsynced);
  for (const auto& amount : c.amounts) {
    EXPECT_TRUE(amount.value.startsWith(s("~ ₹ "))) << amount.value.toStdString();
    EXPECT_TRUE(amount.tooltip.contains(s("Your books have not synced Apr 2024 yet")));
  }

  // The three badges, none for an undecided row.
  struct Badge {
    int row;
    const char* label;
    GstBvpTone tone;
  } badges[] = {{0, "Accepted", GstBvpTone::success}, {1, "Rejected", GstBvpTone::danger},
                {2, "Asked the supplier", GstBvpTone::warning}};
  for (const auto& b : badges) {
    const auto badge = st.rowCard(b.row, false).badge;
    ASSERT_TRUE(badge) << b.label;
    EXPECT_EQ(badge->label, s(b.label));
    EXPECT_EQ(badge->tone, b.tone);
  }
  EXPECT_FALSE(st.rowCard(3, false).badge);

  // An explained row without chips: the short sentence and no flagged section; a settled row its sentence.
  auto p = st.rowPanel(4);
  EXPECT_EQ(p.why, s("Listed for information, not as a finding, and not in the number on the tab."));
  EXPECT_TRUE(p.flagged.isEmpty());
  EXPECT_EQ(st.rowPanel(5).why, s("Settled by a correction rule: A later copy."));
  EXPECT_EQ(st.rowCard(5, false).settledLine, s("A later copy."));

  // "Open full evidence" everywhere but in the drawer's own panel.
  EXPECT_TRUE(st.rowPanel(3).openEvidence);
  st.openDrawer(3);
  EXPECT_FALSE(st.rowPanel(3).openEvidence);
  EXPECT_FALSE(st.drawerView().panel.openEvidence);
  EXPECT_TRUE(st.rowPanel(2).openEvidence);
}

TEST(RowMenuCases, EntriesAndKeylessRows) {
  GstBooksMatchScreenState st;
  std::vector<GstBvpRow> rows{GstBvpRow(booksRow(GstBucket::matched, "p")), GstBvpRow(booksRow(GstBucket::matched, "a")),
                              GstBvpRow(keylessRow("nokey"))};
  land(st, rows, GstReviewSnapshot({record(rows[1], "accepted")}));

  auto menu = st.rowMenuItems(0);
  ASSERT_EQ(menu.size(), 3u);
  for (const auto& e : menu) {
    EXPECT_TRUE(e.enabled) << e.label.toStdString();
    EXPECT_FALSE(e.dividerBefore);
  }
  menu = st.rowMenuItems(1);
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].label, s("Accept"));
  EXPECT_FALSE(menu[0].enabled);
  EXPECT_TRUE(menu[1].enabled);
  EXPECT_TRUE(menu[3].dividerBefore);
  EXPECT_EQ(menu[3].label, s("Clear the decision"));
  EXPECT_EQ(menu[3].status, GstReviewStatus::pending);

  EXPECT_EQ(st.rowMenuButton(0).tooltip, s("Decide this row"));
  const auto keyless = st.rowMenuButton(2);
  EXPECT_TRUE(keyless.keyless);
  EXPECT_TRUE(keyless.tooltip.startsWith(s("No decision can be filed on this row.\n\nThis row carries no Tally voucher")));

  // A right click on the keyless row files nothing and shows the reason.
  testing_support::run(st.showRowMenuAt(2, QPointF(10, 10)));
  EXPECT_TRUE(st.fields().rowNotice.startsWith(s("This row carries no Tally voucher")));

  // A busy bar disables every button.
  st.update([](GstBooksMatchFields& f) {
    f.selected = {0};
    f.bulkBusy = true;
  });
  const auto bar = st.bulkBar();
  ASSERT_EQ(bar.buttons.size(), 5u);
  for (const auto& b : bar.buttons) EXPECT_FALSE(b.enabled) << b.label.toStdString();
}

TEST(RemarkCases, Table) {
  auto dupNoGst = booksRow(GstBucket::missingInPortal, "d");
  dupNoGst.duplicate = true;
  dupNoGst.gstClaimed = false;
  auto noGst = booksRow(GstBucket::missingInPortal, "n");
  noGst.gstClaimed = false;
  auto rounding = booksRow(GstBucket::amountDiffers, "r", 1000);
  rounding.portalValue = 1000.60;
  rounding.booksGst = 180.00;
  rounding.portalTax = 180.40;
  auto far = rounding;
  far.portalValue = 1001.20;
  auto found = portalRow("F-1");
  found.prevYear = true;
  GstBvpRow foundRow(found);
  foundRow.foundInBooks = s("Journal 12");
  auto late = portalRow("L-1");
  late.prevYear = true;
  auto barred = portalRow("B-1");
  barred.itcAvailable = s("N");
  auto withdrawnLate = portalRow("W-1");
  withdrawnLate.prevYear = true;

  struct Case {
    const char* name;
    GstBvpRow row;
    const char* title;  // nullptr: no remark
    GstRemarkKind kind;
    const char* text;
  } cases[] = {
      {"duplicate without GST", GstBvpRow(dupNoGst), "Entered twice in Tally", GstRemarkKind::toFix, nullptr},
      {"no GST", GstBvpRow(noGst), "No GST claimed in the books", GstRemarkKind::explained, nullptr},
      {"rounding", GstBvpRow(rounding), "Small difference, rounding", GstRemarkKind::explained,
       "The two sides differ by ₹0.60 at most."},
      {"too far", GstBvpRow(far), nullptr, GstRemarkKind::explained, nullptr},
      {"matched", GstBvpRow(booksRow(GstBucket::matched, "m")), nullptr, GstRemarkKind::explained, nullptr},
      {"found in books first", foundRow, "Booked another way (JV or payment)", GstRemarkKind::explained,
       "Found in the books as Journal 12, value and tax to the rupee."},
      {"late", GstBvpRow(late), "Bill of another month or year", GstRemarkKind::explained, nullptr},
      {"credit barred", GstBvpRow(barred), "Credit not available per the portal", GstRemarkKind::explained, nullptr},
      {"withdrawn, by its engine bucket", withdrawn(withdrawnLate), "Bill of another month or year",
       GstRemarkKind::explained, nullptr},
  };
  for (const auto& c : cases) {
    const auto remark = gstSuggestedRemark(c.row);
    if (!c.title) {
      EXPECT_FALSE(remark) << c.name << ": " << (remark ? remark->title.toStdString() : "");
      continue;
    }
    ASSERT_TRUE(remark) << c.name;
    EXPECT_EQ(remark->title, s(c.title)) << c.name;
    EXPECT_EQ(remark->kind, c.kind) << c.name;
    if (c.text) EXPECT_EQ(remark->text, s(c.text)) << c.name;
  }
  EXPECT_EQ(gstSuggestedRemark(GstBvpRow(dupNoGst))->textForm(), s("GstRemark(Entered twice in Tally, GstRemarkKind.toFix)"));
}

}  // namespace gst_books_match_rows_test
