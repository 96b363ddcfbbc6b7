// The row-wise supplier details (paging, search, the nil section, each block's lines) and the in-favour sheet.
#include "final/payables/payables_details.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_details_test {

namespace pd = payables_details;
using namespace Qt::Literals::StringLiterals;

// The rows built below carry counts for "0-30" and "31-60" alone, so "91+" also tests a band key
// that is absent from a row's band_counts.
const QStringList kBands{u"0-30"_s, u"31-60"_s, u"91+"_s};
const QHash<QString, QString> kWords{{u"0-30"_s, u"0–30 days"_s}, {u"31-60"_s, u"31–60 days"_s}, {u"91+"_s, u"More than 90 days"_s}};

// Odd numbers are "Kiran", even ones "Mohan", and the ledger GUID is "l" plus the number; the
// search counts further down rest on this. The defaults describe a creditor owed 500 in one bill
// with nothing unapplied, so his bills equal his closing balance.
Json supplier(int i, Json extra = Json::object()) {
  Json r{{"company_guid", "co"}, {"ledger_guid", "l" + std::to_string(i)}, {"supplier", (i % 2 ? "Kiran " : "Mohan ") + std::to_string(i)},
         {"band_counts", {{"0-30", 1}, {"31-60", 0}}}, {"band_amounts", {{"0-30", 500}, {"31-60", 0}}},
         {"gross_open_bills", 500}, {"amount", 500}, {"unapplied_payments", 0}, {"settled", false}, {"ties", true}, {"difference", 0}};
  // An override replaces the whole value under its key and merges nothing: passing an empty
  // band_counts removes both default bands.
  for (const auto& [k, v] : extra.items()) r[k] = v;
  return r;
}

TEST(AgeingSupplierDetails, PagingSearchAndNilSection) {
  std::vector<Json> rows;
  QStringList nil;
  for (int i = 0; i < 120; ++i) rows.push_back(supplier(i));
  // The 75 nil rows, l200 to l274, go into the same vector as the others. The GUID list is what
  // moves them into the nil section, so the two must name the same ledgers.
  for (int i = 200; i < 275; ++i) {
    rows.push_back(supplier(i, {{"amount", 0}, {"gross_open_bills", 0}, {"band_counts", Json::object()}}));
    nil << u"l%1"_s.arg(i);
  }
  pd::State s;
  pd::Shown v = pd::build(rows, kBands, kWords, nil, s);
  // 120 ordinary rows show 50 at first. The button names the next step and what is left: 50 of 70,
  // then 20 of 20, then no button once 120 are shown.
  EXPECT_EQ(v.blocks.size(), 50u);
  EXPECT_EQ(v.moreButton, u"Show 50 more of 70"_s);
  EXPECT_TRUE(v.matchingLine.isEmpty());
  pd::showMore(s);
  v = pd::build(rows, kBands, kWords, nil, s);
  EXPECT_EQ(v.blocks.size(), 100u);
  EXPECT_EQ(v.moreButton, u"Show 20 more of 20"_s);
  pd::showMore(s);
  v = pd::build(rows, kBands, kWords, nil, s);
  EXPECT_EQ(v.blocks.size(), 120u);
  EXPECT_TRUE(v.moreButton.isEmpty());
  // While closed, the section still counts its 75 suppliers but builds no blocks for them.
  EXPECT_EQ(v.nilLine, u"75 suppliers with nothing open and a nil balance · Show"_s);
  EXPECT_TRUE(v.nilBlocks.empty());
  pd::toggleNil(s);
  v = pd::build(rows, kBands, kWords, nil, s);
  EXPECT_EQ(v.nilBlocks.size(), 50u);
  EXPECT_EQ(v.nilMore, u"Show 25 more of 25"_s);
  pd::showMoreNil(s);
  EXPECT_EQ(pd::build(rows, kBands, kWords, nil, s).nilBlocks.size(), 75u);
  pd::toggleNil(s);
  pd::toggleNil(s);
  EXPECT_EQ(pd::build(rows, kBands, kWords, nil, s).nilBlocks.size(), 50u) << "closing and opening sets the count back to 50";

  // Searching shows every match, opens the nil section without its toggle; clearing returns to the same counts.
  s.search = u" kiran "_s;
  v = pd::build(rows, kBands, kWords, nil, s);
  EXPECT_EQ(v.matchingLine, u"Matching creditors · report totals unchanged"_s);
  EXPECT_EQ(v.blocks.size(), 60u);
  EXPECT_TRUE(v.moreButton.isEmpty());
  EXPECT_FALSE(v.nilToggle);
  EXPECT_EQ(v.nilBlocks.size(), 37u);
  EXPECT_EQ(v.nilLine, u"37 suppliers with nothing open and a nil balance"_s);
  // 202 is even and lies in the nil range, so this full name matches one nil row and no ordinary
  // one.
  s.search = u"Mohan 202"_s;
  v = pd::build(rows, kBands, kWords, nil, s);
  EXPECT_TRUE(v.blocks.empty());
  EXPECT_TRUE(v.emptyLine.isEmpty()) << "only nil matches: the nil section, no empty line";
  EXPECT_EQ(v.nilBlocks.size(), 1u);
  s.search = u"nobody"_s;
  EXPECT_EQ(pd::build(rows, kBands, kWords, nil, s).emptyLine, u"No creditor matches this name."_s);
  // With no rows and no search the line speaks of balances, not of a name that failed to match.
  EXPECT_EQ(pd::build({}, kBands, kWords, {}, pd::State{}).emptyLine, u"No creditor balances to show."_s);
}

TEST(AgeingSupplierDetails, BlockLinesSettledAndReconciliation) {
  const Json plain = supplier(1);
  // A block is built from one row without any paging state. The "31-60" band has a count of 0 and
  // gets no line, and the band key joins company, ledger and band so that it stays distinct
  // between suppliers.
  pd::Block b = pd::block(plain, kBands, kWords);
  ASSERT_EQ(b.bands.size(), 1u) << "only bands holding bills";
  EXPECT_EQ(b.bands[0].key, u"payables-details-band-co/l1-0-30"_s);
  EXPECT_EQ(b.bands[0].label, u"0–30 days"_s);
  EXPECT_EQ(b.bands[0].amount, u"₹500.00"_s);
  EXPECT_TRUE(b.reconciliation.empty()) << "nothing unapplied and open bills equal to the closing";
  EXPECT_TRUE(b.settledLine.isEmpty());

  const Json settled = supplier(2, {{"settled", true}, {"amount", 0}, {"band_counts", Json::object()}, {"gross_open_bills", 0}});
  b = pd::block(settled, kBands, kWords);
  EXPECT_EQ(b.settledLine, u"Nothing to pay · his account is settled"_s);
  EXPECT_TRUE(b.noBills);
  EXPECT_EQ(b.totalExact, u"₹0.00"_s);
  // The figures agree: 500 of open bills less 1700 unapplied gives -1200. The minus sign is not
  // drawn; the label's "in our favour" carries the direction, so label and amount must change
  // together.
  const Json favour = supplier(3, {{"settled", true}, {"amount", -1200}, {"unapplied_payments", 1700}});
  b = pd::block(favour, kBands, kWords);
  EXPECT_EQ(b.settledLine, u"Nothing to pay · his account is in our favour"_s);
  ASSERT_EQ(b.reconciliation.size(), 2u);
  EXPECT_EQ(b.reconciliation[0].label, u"In our favour, not set against a bill"_s);
  EXPECT_EQ(b.reconciliation[0].amount, u"₹1,700.00"_s);
  EXPECT_EQ(b.reconciliation[1].label, u"Closing balance · in our favour"_s);
  EXPECT_EQ(b.reconciliation[1].amount, u"₹1,200.00"_s);

  // An absent figure is unknown, not zero: the reconciliation still appears, with a dash for the
  // amount.
  Json missing = supplier(4);
  missing.erase("unapplied_payments");
  b = pd::block(missing, kBands, kWords);
  ASSERT_EQ(b.reconciliation.size(), 2u) << "unapplied payments missing count as not 0";
  EXPECT_EQ(b.reconciliation[0].amount, u"—"_s);

  // A row that does not tie gets its difference as the last reconciliation line, after any others.
  b = pd::block(supplier(5, {{"ties", false}, {"difference", 75.5}}), kBands, kWords);
  EXPECT_TRUE(b.untied);
  ASSERT_FALSE(b.reconciliation.empty());
  EXPECT_EQ(b.reconciliation.back().label, u"Difference"_s);
  EXPECT_EQ(b.reconciliation.back().amount, u"₹75.50"_s);
}

TEST(InFavourSheet, RowsCountsAndWhatARowOpens) {
  // The listed GUID "ghost" has no export row, and supplier 1 has a row but is not listed, so
  // neither gives a line and the count is 0. The total stays the string "2500" as the reply sent
  // it.
  const Json none{{"totals", {{"unapplied_payments", "2500"}, {"column_view", {{"in_favour_ledger_guids", Json::array({"ghost"})}}}}},
                  {"export_rows", Json::array({supplier(1)})}};
  pd::FavourSheet sheet = pd::inFavour(none, u"20240331"_s);
  EXPECT_TRUE(sheet.rows.empty());
  EXPECT_TRUE(sheet.line.startsWith(u"Paid ahead or set off, not matched to any bill, as on "_s));
  EXPECT_TRUE(sheet.line.endsWith(u" · 0 suppliers."_s)) << sheet.line.toStdString();
  EXPECT_EQ(sheet.amount, "2500");

  // "l7" has a row and "missing" does not, hence 1 supplier. His row shows the unapplied 900,
  // while the subtitle comes from the closing balance of 4000, which is still owed to him. The
  // camel-case method and clock come out as snake-case keys.
  const Json one{{"totals", {{"unapplied_payments", 900}, {"method", "tallyReferences"}, {"clock", "dueDate"},
                             {"column_view", {{"in_favour_ledger_guids", Json::array({"l7", "missing"})}}}}},
                 {"export_rows", Json::array({supplier(7, {{"unapplied_payments", 900}, {"amount", 4000}})})}};
  sheet = pd::inFavour(one, u"20240331"_s);
  ASSERT_EQ(sheet.rows.size(), 1u);
  EXPECT_TRUE(sheet.line.endsWith(u" · 1 supplier."_s));
  EXPECT_EQ(sheet.rows[0].key, u"payables-in-favour-l7"_s);
  EXPECT_EQ(sheet.rows[0].amount, 900);
  EXPECT_TRUE(sheet.rows[0].subtitle.startsWith(u"We still owe him "_s)) << "the firm still owes him on balance";
  EXPECT_EQ(sheet.methodKey, u"tally_references"_s);
  EXPECT_EQ(sheet.clockKey, u"due_date"_s);

  // With -10 on balance nothing is owed to him, so the subtitle is empty. The totals name no
  // method here, which gives the fallback key checked last.
  const Json ahead{{"totals", {{"column_view", {{"in_favour_ledger_guids", Json::array({"l8", "l8"})}}}}},
                   {"export_rows", Json::array({supplier(8, {{"amount", -10}})})}};
  sheet = pd::inFavour(ahead, u"20240331"_s);
  ASSERT_EQ(sheet.rows.size(), 2u) << "a GUID listed twice gives its row twice";
  EXPECT_TRUE(sheet.rows[0].subtitle.isEmpty());
  EXPECT_EQ(sheet.methodKey, u"fifo_adjusted"_s);
}

}  // namespace payables_details_test
