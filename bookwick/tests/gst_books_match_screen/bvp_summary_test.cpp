// The summary's sections over a landed state: the statement with its money, chip, notices and reading;
// what to open first, month by month, where the money sits, the ITC position, what was compared and notes.
#include "tests/gst_screens/gst_books_match_rows_fixture.h"

#include <gtest/gtest.h>

namespace bvp_summary_test {

using namespace gst_rows_fixture;
using gst_recon::GstBucket;

using gst_recon::GstHeads;
using gst_recon::GstReconciliationStatement;
using gst_recon::GstStmtLine;

// Takes IGST first but stores CGST first, as GstHeads is laid out. headsLine(1000, 500, 500)
// becomes heads {500, 1000, 500} with a total of 2000.
GstStmtLine headsLine(double igst, double cgst, double sgst) { return {GstHeads{cgst, igst, sgst}, igst + cgst + sgst}; }

// Builds a statement whose two sides agree at 2000 and whose difference is whatever the caller
// passes. The difference is not worked out from the sides, so a test can set a gap directly. With
// heads false the books and total lines keep their 2000 but lose the split, while the portal keeps
// its heads.
GstReconciliationStatement statement(GstStmtLine difference, bool heads = true) {
  GstReconciliationStatement st;
  st.headsStated = heads;
  st.books = heads ? headsLine(1000, 500, 500) : GstStmtLine{std::nullopt, 2000};
  st.portal = headsLine(1000, 500, 500);
  st.portalAll = st.portal;
  st.total = heads ? st.books : GstStmtLine{std::nullopt, 2000};
  st.difference = difference;
  return st;
}

// Lands an empty result, then sets the statement and the count of head-split mismatches over it.
// The view is returned by value and so outlives the local state.
GstBvpStatementView statementOf(std::optional<GstReconciliationStatement> st, int mismatches = 0) {
  GstBooksMatchScreenState state;
  land(state, {});
  state.update([&](GstBooksMatchFields& f) {
    f.statement = st;
    f.headSplitMismatches = mismatches;
  });
  return state.statementSection();
}

// Drops the tones so that a whole list of notices can be compared in order; tests that care about
// a tone read v.notices by index.
std::vector<QString> noticeTexts(const GstBvpStatementView& v) {
  std::vector<QString> out;
  for (const auto& n : v.notices) out.push_back(n.text);
  return out;
}

// Two ways of having no figures. Without a statement the reading says so; a withheld one gives its
// reason both as the reading and as a notice. Neither gets a chip, because there is nothing to
// judge as closing.
TEST(StatementSectionCases, NoStatementAndWithheld) {
  const auto none = statementOf(std::nullopt, 1);
  EXPECT_FALSE(none.chip);
  EXPECT_EQ(none.reading, s("Not computed yet."));
  // The table keeps its twelve rows without figures, and a dash stands in the cells so that an
  // absent figure is not taken for zero.
  ASSERT_EQ(none.rows.size(), 12u);
  for (const auto& r : none.rows)
    for (const auto& c : r.cells) EXPECT_EQ(c.text, s("—")) << r.label.toStdString();
  EXPECT_EQ(none.rows[1].label, s("Add: in 2A, not in your books")) << "no notes without figures";
  EXPECT_EQ(none.rows[11].cells[0].tone, GstBvpTone::muted);
  // The mismatch count is a field outside the statement, so its notice appears even when there is
  // no statement at all.
  EXPECT_EQ(noticeTexts(none), std::vector<QString>{s("1 voucher stated tax heads that did not sum to the voucher's total "
                                                      "— refused at the read, not carried.")});

  auto withheld = GstReconciliationStatement::withheld(s("the books were read by name only"), true);
  const auto w = statementOf(withheld);
  EXPECT_FALSE(w.chip);
  EXPECT_EQ(w.reading, s("Not computed — the books were read by name only."));
  EXPECT_EQ(noticeTexts(w), std::vector<QString>{s("Not computed — the books were read by name only.")});
  EXPECT_EQ(w.rows[0].cells[0].text, s("—"));
}

// The verdict rests on the largest absolute head, with 500 itself already too much: 499.99 closes
// and 500.00 does not. Heads of 1000, -500 and -500 sum to 0 and still do not close, which a check
// on the total would miss.
TEST(StatementSectionCases, ClosingOnTheWorstHead) {
  struct Case {
    const char* name;
    GstStmtLine difference;
    bool closes;
  } cases[] = {
      {"500.00 on one head", headsLine(500, 0, 0), false},
      {"499.99 on one head", headsLine(499.99, 0, 0), true},
      {"heads that net to zero", headsLine(1000, -500, -500), false},
  };
  for (const auto& c : cases) {
    const auto v = statementOf(statement(c.difference));
    ASSERT_TRUE(v.chip) << c.name;
    EXPECT_EQ(v.chip->label, c.closes ? s("closes") : s("does not close")) << c.name;
    // Row 11 is the difference row. Its total cell takes the tone of the verdict, so the netting
    // case is red even though that cell holds 0.
    EXPECT_EQ(v.rows[11].cells[0].tone, c.closes ? GstBvpTone::success : GstBvpTone::danger) << c.name;
  }
  GstBooksMatchScreenState state;
  land(state, {});
  state.update([](GstBooksMatchFields& f) { f.statement = statement(headsLine(500, 0, 0)); });
  // With ranAt empty, the text compared below is the statement's verdict alone.
  state.update([](GstBooksMatchFields& f) { f.booksCount = 1; f.ranAt.reset(); });
  EXPECT_EQ(state.statusBar().right, s("statement does NOT close — ₹ 500.00 unexplained"));
  state.update([](GstBooksMatchFields& f) { f.statement = statement(headsLine(499.99, 0, 0)); });
  EXPECT_EQ(state.statusBar().right, s("statement closes to ₹ 499.99"));
}

// One statement with several gaps at once, to hold the cell formats and the order of the notices
// together.
TEST(StatementSectionCases, CellsAndNotices) {
  auto st = statement(headsLine(1000, -500, -500), false);
  st.books = {std::nullopt, 1234.5};
  st.importsNotRead = true;
  st.nibUnnamed = 2;
  st.nibUnnamedReverseCharge = 2;
  st.differsUnresolved = 1;
  st.portal = headsLine(12345, 0, 0);
  auto v = statementOf(st);
  // Four whole digits are written without a separator, while 12345 below becomes 12,345.00.
  EXPECT_EQ(v.rows[0].cells[0].text, s("1234.50"));
  // Column 0 is the total, followed by IGST and CGST. The books gave a total and no split, so the
  // head cells are dashes and not zeros.
  EXPECT_EQ(v.rows[0].cells[1].text, s("—")) << "books heads not stated";
  EXPECT_EQ(v.rows[8].cells[1].text, s("12,345.00"));
  // importsNotRead changes the label as well as the cells, so an unread source cannot pass for an
  // amount of nil.
  EXPECT_EQ(v.rows[9].label, s("Add: bills of entry (IGST at customs) · NOT READ"));
  for (const auto& c : v.rows[9].cells) EXPECT_EQ(c.text, s("—"));
  const auto& cgst = v.rows[11].cells[2];
  // A negative amount is shown in brackets without a minus sign. The -500 is the second argument
  // of headsLine, which is CGST.
  EXPECT_EQ(cgst.text, s("(500.00)"));
  EXPECT_TRUE(cgst.italic);
  EXPECT_EQ(cgst.tone, GstBvpTone::danger);
  const auto texts = noticeTexts(v);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_TRUE(texts[0].startsWith(s("Books tax heads not stated")));
  EXPECT_TRUE(texts[1].startsWith(s("The notes register was not read")));
  EXPECT_EQ(texts[2], s("2 \"in 2A not in books\" rows not in the portal endpoint — 2 of them reverse charge, which the "
                        "endpoint excludes on purpose."));
  // Both unnamed rows are reverse charge, so the gap is fully accounted for and the notice stays
  // muted. With 3 unnamed and 2 of them reverse charge, one is left over and the tone turns to
  // danger.
  EXPECT_EQ(v.notices[2].tone, GstBvpTone::muted);
  EXPECT_EQ(texts[3], s("1 amount-mismatch row could not be resolved to both endpoints and sit on neither line."));
  st.nibUnnamed = 3;
  EXPECT_EQ(statementOf(st).notices[2].tone, GstBvpTone::danger);
}

// ---- the other sections ----

GstBvpRow::Init stale(const char* doc, const char* date) {
  // A bill present in the portal alone, with a chosen date that decides which month it counts
  // towards.
  auto r = portalRow(doc);
  r.date = s(date);
  return r;
}

// Cards appear when something holds the figures back, in the order unsynced months, pending
// decisions, uncounted ledgers. The state is built up step by step, so later expectations rely on
// the earlier updates.
TEST(SummarySectionCases, WhatToOpenFirst) {
  GstBooksMatchScreenState state;
  std::vector<GstBvpRow> rows;
  // The QByteArray temporaries live until the end of the full expression, so constData stays valid
  // while stale runs.
  for (int i = 0; i < 10; ++i) rows.emplace_back(stale(QByteArray("P-").append(QByteArray::number(i)).constData(), "2024-05-02"));
  land(state, rows);
  EXPECT_EQ(state.openFirstSection().cards.size(), 0u);
  EXPECT_TRUE(state.openFirstSection().subtitle.startsWith(s("Nothing gates the figures above")));
  // The unsynced month is April and the ten rows are dated in May, so the month by itself raises
  // no card.
  state.update([](GstBooksMatchFields& f) { f.unsyncedMonths = {s("202404")}; });
  EXPECT_EQ(state.openFirstSection().cards.size(), 0u) << "no missing-in-books row in the months";
  // The 3 in the card comes from this field and is not counted again from the row dates; the 10 is
  // the number of portal rows landed.
  state.update([](GstBooksMatchFields& f) { f.staleNotInBooks = 3; });
  auto cards = state.openFirstSection().cards;
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].chip.label, s("blocks 3 rows"));
  EXPECT_EQ(cards[0].detail, s("Apr 2024"));
  EXPECT_EQ(cards[0].body, s("3 of the 10 unmatched portal bills fall in month your books have not reached. They cannot "
                             "be judged until Tally syncs."));
  // Two months are written as first to last, although May is not in the list, and the sentence
  // moves to the plural.
  state.update([](GstBooksMatchFields& f) { f.unsyncedMonths = {s("202404"), s("202406")}; });
  cards = state.openFirstSection().cards;
  EXPECT_EQ(cards[0].detail, s("Apr 2024 – Jun 2024"));
  EXPECT_TRUE(cards[0].body.contains(s(" fall in months your books")));

  GstDecisionCase answered, open;
  answered.candidateId = s("case-1");
  open.candidateId = s("case-2");
  // Both cases carry nothing but an id, whatever the variables are called. The expected label
  // therefore takes its number from pendingDecisions and picks singular or plural from that.
  state.update([&](GstBooksMatchFields& f) {
    f.cases = {answered, open};
    f.ledgerSetup = gst_recon::GstLedgerSetup{};
    // One default question is enough for the ledger card, since the card depends on how many
    // questions there are.
    f.ledgerSetup->questions.resize(1);
  });
  cards = state.openFirstSection().cards;
  const int pending = state.pendingDecisions();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[1].chip.label, QString::number(pending) + (pending == 1 ? s(" question") : s(" questions")));
  EXPECT_EQ(cards[1].detail, s("case-1 · case-2"));
  EXPECT_EQ(cards[2].chip.label, s("1 ledger"));
  EXPECT_EQ(cards[2].title, s("One ledger is not counted yet"));
  EXPECT_EQ(cards[2].body, s("Until you answer, the tax on that ledger reaches no figure above."));
}

// The document counts are fixed at 4 and 1, which is where "4 · 1 bills" in the rows and "1 bill"
// in the tip come from.
gst_recon::GstMonthSummary month(const char* key, double books, double portal, bool unsynced = false) {
  gst_recon::GstMonthSummary m;
  m.yyyymm = s(key);
  m.booksTax = books;
  m.portalTax = portal;
  m.booksDocs = 4;
  m.portalDocs = 1;
  m.unsynced = unsynced;
  return m;
}

// Covers the empty section, the point where a month stops being in agreement, an unsynced month,
// and bars with nothing to scale to.
TEST(SummarySectionCases, MonthByMonth) {
  GstBooksMatchScreenState state;
  land(state, {});
  auto v = state.monthSection();
  EXPECT_EQ(v.subtitle, s("Not computed for this run."));
  EXPECT_FALSE(v.legend);
  EXPECT_TRUE(v.rows.empty());
  state.update([](GstBooksMatchFields& f) {
    // Month one has a gap of exactly 50000 and counts as books ahead; month two is a paisa under
    // it and is in agreement. The 300000 of month three is the largest amount and sets the bar
    // scale, so 150000 gives 0.5.
    f.months = {month("202404", 150000, 100000), month("202405", 150000, 100000.01), month("202406", 0, 300000, true)};
  });
  v = state.monthSection();
  ASSERT_EQ(v.rows.size(), 3u);
  EXPECT_EQ(v.rows[0].right, s("4 · 1 bills · books ahead by ₹ 50.0 K"));
  EXPECT_EQ(v.rows[0].rightTone, GstBvpTone::warning);
  EXPECT_DOUBLE_EQ(v.rows[0].booksFraction, 0.5);
  EXPECT_EQ(v.rows[1].right, s("4 · 1 bills · in agreement"));
  EXPECT_EQ(v.rows[1].rightTone, GstBvpTone::muted);
  EXPECT_EQ(v.rows[1].tone, GstBvpTone::success);
  // An unsynced month gets a dash for the books count even though the record holds 4, and no ahead
  // or behind verdict.
  EXPECT_EQ(v.rows[2].right, s("— · 1 bills · books not synced"));
  EXPECT_EQ(v.rows[2].tone, GstBvpTone::unsynced);
  EXPECT_TRUE(v.rows[2].tip.startsWith(s("Your books have not reached this month")));
  EXPECT_DOUBLE_EQ(v.rows[2].portalFraction, 1.0);
  EXPECT_EQ(v.rows[0].tip, s("Books claim ₹ 1.50 L on 4 purchase vouchers\nPortal offers ₹ 1.00 L on 1 bill"));
  // With the largest amount at 0 there is nothing to divide by. A NaN fraction would fail this
  // comparison, so both bars must really be 0.
  state.update([](GstBooksMatchFields& f) { f.months = {month("202404", 0, 0), month("202405", 0, 0)}; });
  for (const auto& r : state.monthSection().rows) EXPECT_EQ(r.booksFraction + r.portalFraction, 0.0) << "scale 0: empty bars";
}

// The two directions of mismatch are kept apart: books higher by 1500 - 500 = 1000 and portal
// higher by 500 - 100 = 400. The headline amount is the 1000, not the net 600.
TEST(SummarySectionCases, WhereTheMoneySits) {
  auto higher = booksRow(GstBucket::amountDiffers, "v-1");
  higher.booksGst = 1500;
  higher.portalTax = 500;
  auto lower = booksRow(GstBucket::amountDiffers, "v-2");
  lower.booksGst = 100;
  lower.portalTax = 500;
  GstBooksMatchScreenState state;
  land(state, rowsOf({higher, lower}));
  auto v = state.moneySection();
  ASSERT_EQ(v.lines.size(), 4u);
  EXPECT_EQ(v.lines[1].amount, s("₹ 1.0 K"));
  EXPECT_EQ(v.lines[1].subline, s("books higher ₹ 1.0 K · portal higher ₹ 400, shown apart"));
  EXPECT_EQ(v.lines[1].count, s("2 bills"));
  EXPECT_TRUE(v.lines[0].subline.isEmpty());
  EXPECT_FALSE(v.lines[2].chip);
  EXPECT_EQ(v.closingBold, s("the statement below could not be computed, so this is not established."));
  EXPECT_EQ(v.closingTone, GstBvpTone::danger);
  state.update([](GstBooksMatchFields& f) {
    // A withheld statement closes the section with the same words as a missing one.
    f.statement = GstReconciliationStatement::withheld(s("no"), false);
    // Rows in months not yet synced may still find their match, so the line gets a subline and a
    // provisional chip.
    f.staleNotInBooks = 2;
  });
  v = state.moneySection();
  EXPECT_EQ(v.closingBold, s("the statement below could not be computed, so this is not established."));
  EXPECT_EQ(v.lines[2].subline, s("2 fall in months Tally has not synced"));
  ASSERT_TRUE(v.lines[2].chip);
  EXPECT_EQ(v.lines[2].chip->label, s("provisional"));
  // 120 lies under the 500 limit, so the closing line turns to success but still states the
  // amount.
  state.update([](GstBooksMatchFields& f) { f.statement = statement(headsLine(120, 0, 0)); });
  v = state.moneySection();
  EXPECT_EQ(v.closingBold, s("unexplained ₹ 120.00 on the worst head."));
  EXPECT_EQ(v.closingTone, GstBvpTone::success);
}

// Follows one state through the compared section and then the ITC section.
TEST(SummarySectionCases, WhatWasComparedAndItc) {
  GstBooksMatchScreenState state;
  land(state, {});
  // One voucher and two invoices check the singular on one side and the plural on the other.
  state.update([](GstBooksMatchFields& f) { f.booksCount = 1; f.portalCount = 2; });
  auto v = state.comparedSection();
  EXPECT_EQ(v.facts[0].value, s("1 purchase-side voucher"));
  EXPECT_EQ(v.facts[1].value, s("2 invoices in GSTR-2A / 2B"));
  EXPECT_EQ(v.facts[2].value, s("GSTIN + the supplier's own bill number, where both sides state one"));
  EXPECT_EQ(v.facts[2].tone, GstBvpTone::none);
  EXPECT_EQ(v.allInvoices, s("Every document fetched for FY 2024-25 is an invoice, so nothing was left out of the comparison."));
  state.update([](GstBooksMatchFields& f) {
    // ISD is given first, yet CN comes out first. A code without a known label is still listed as
    // not classified, so its documents and tax do not vanish from the account.
    f.uncomparedByDocType = {{s("ISD"), {2, 360}}, {s("CN"), {1, 90}}};
    f.skippedNoKey = 3;
  });
  v = state.comparedSection();
  EXPECT_EQ(v.facts[0].value, s("1 purchase-side voucher (3 without a GSTIN could not be compared)"));
  ASSERT_EQ(v.kinds.size(), 2u);
  EXPECT_EQ(v.kinds[0].label, s("Credit note"));
  EXPECT_EQ(v.kinds[0].directionTone, GstBvpTone::danger);
  EXPECT_EQ(v.kinds[1].label, s("ISD - not classified"));
  EXPECT_EQ(v.kinds[1].counts, s("2 documents · ₹ 360 tax"));
  EXPECT_EQ(v.kinds[1].directionTone, GstBvpTone::danger);
  EXPECT_TRUE(v.allInvoices.isEmpty());

  // 40 matched, 35 on the document number.
  std::vector<GstBvpRow> rows;
  for (int i = 0; i < 40; ++i) {
    auto r = booksRow(GstBucket::matched, QByteArray("m-").append(QByteArray::number(i)).constData());
    // The last five rows get a portal number different from the books' own, leaving 35 pairs
    // joined on the number.
    if (i >= 35) r.portalInvoiceNo = s("OTHER-") + QString::number(i);
    rows.emplace_back(r);
  }
  land(state, rows);
  // The expected sentence is built from the state's own counts. With 35 of 40 by number it ends in
  // "alone on 5" and the tone is a warning.
  const auto e = state.bvpMatchedEvidence();
  const auto joined = state.comparedSection().facts[2];
  EXPECT_EQ(joined.value, s("GSTIN + the supplier's own bill number on ") + QString::number(e.byDocNumber) + s(" pairs") +
                              (e.all > e.byDocNumber ? s(" · money and a date window alone on ") + QString::number(e.all - e.byDocNumber) : QString()));
  EXPECT_EQ(joined.tone, e.all > e.byDocNumber ? GstBvpTone::warning : GstBvpTone::none);

  // The ITC section: the failed read wins over "Reading"; other years only: "No position".
  state.update([](GstBooksMatchFields& f) { f.itcError = s("The engine is not running."); });
  ASSERT_TRUE(state.itcSection().fact);
  EXPECT_EQ(state.itcSection().fact->label, s("Not read"));
  EXPECT_EQ(state.itcSection().fact->tone, GstBvpTone::danger);
  // No error and no years yet means the read is still under way.
  state.update([](GstBooksMatchFields& f) { f.itcError.clear(); });
  EXPECT_EQ(state.itcSection().fact->label, s("Reading"));
  // Years have arrived but none for the year on screen, which is a different answer from still
  // reading.
  state.update([](GstBooksMatchFields& f) {
    f.itcYears = std::vector{gst_engine::GstItcYear(Json{{"financialYear", "2023-24"}, {"available", 5}})};
  });
  EXPECT_EQ(state.itcSection().fact->value, s("the engine holds no 3B / 2B position for FY 2024-25"));
  state.update([](GstBooksMatchFields& f) {
    f.itcYears->push_back(gst_engine::GstItcYear(Json{{"financialYear", "2024-25"}, {"available", 5}}));
  });
  EXPECT_FALSE(state.itcSection().fact);
  // The section returns positions in itcYears, not year names: 2024-25 was appended second, hence
  // 1.
  EXPECT_EQ(state.itcSection().years, std::vector<int>{1});
}

// Both sides get the same count and tax whatever the reading is, which works because the section
// takes the reading from the row and does not derive it from the amounts.
Json noteRow(const char* supplier, const char* reading, double tax) {
  return Json{{"supplier", supplier}, {"gstin", "27AAAAA0000A1Z5"}, {"booksNotes", 1}, {"booksTax", tax},
              {"portalNotes", 1}, {"portalTax", tax}, {"reading", reading}, {"sentence", "one sentence"}};
}

TEST(SummarySectionCases, NotesBySupplier) {
  GstBooksMatchScreenState state;
  land(state, {});
  EXPECT_EQ(state.notesSection().none, s("Neither side holds a credit or debit note for FY 2024-25."));
  // Fills n suppliers, the first notAgreeing of them as "books only". The tax is 100 + i, so no
  // two rows tie when ordered by size, and supplier 0 has a blank name.
  auto withRows = [&](int n, int notAgreeing) {
    state.update([&](GstBooksMatchFields& f) {
      f.noteRecon.clear();
      for (int i = 0; i < n; ++i) f.noteRecon.push_back(noteRow(i == 0 ? "  " : "Supplier", i < notAgreeing ? "books only" : "agreed", 100 + i));
      f.noteReconTotals = Json{{"suppliers", n}, {"toReview", notAgreeing}};
    });
    return state.notesSection();
  };
  // Twelve suppliers fit without a further line; the thirteenth, tested below, brings in the
  // "more" sentence.
  auto v = withRows(12, 0);
  EXPECT_EQ(v.rows.size(), 12u);
  EXPECT_FALSE(v.more);
  EXPECT_EQ(v.verdict->text, s("Both sides agree for all 12 suppliers."));
  EXPECT_EQ(v.verdict->tone, GstBvpTone::muted);
  // Looked for over all rows, as the section chooses its own order and the blank supplier is the
  // one with the smallest tax.
  bool blank = false;
  for (const auto& r : v.rows) blank |= r.supplier == s("27AAAAA0000A1Z5");
  EXPECT_TRUE(blank) << "a blank supplier shows its GSTIN";
  v = withRows(13, 0);
  ASSERT_TRUE(v.more);
  EXPECT_EQ(v.more->text, s("1 more supplier below this, smallest first, all of them agreeing — the Excel this app "
                            "exports does not list them."));
  EXPECT_EQ(v.more->tone, GstBvpTone::muted);

  state.update([](GstBooksMatchFields& f) {
    // The reading outranks the amount: E has the largest tax at 50, but "portal only" leads, and
    // within it B with 20 comes before A with 10.
    f.noteRecon = {noteRow("A", "portal only", 10), noteRow("B", "portal only", 20), noteRow("C", "books only", 30),
                   noteRow("D", "agreed", 40), noteRow("E", "agreed", 50)};
    f.noteReconTotals = Json{{"suppliers", 5}, {"toReview", 3}};
    f.identityTotals = Json{{"defects", 1}};
  });
  v = state.notesSection();
  EXPECT_EQ(v.rows[0].supplier, s("B")) << "portal only first, the larger first";
  EXPECT_EQ(v.rows[0].readingTone, GstBvpTone::danger);
  // Two rows read "portal only"; the other 1 is toReview less those, 3 - 2. The totals have to
  // agree with the rows for the sentence to hold.
  EXPECT_EQ(v.verdict->text, s("\"Portal only\" is the reading that costs money — the supplier has reversed credit you may "
                               "still be claiming. 2 of 5 suppliers read that way, and 1 more do not agree for another reason."));
  ASSERT_TRUE(v.identity);
  EXPECT_TRUE(v.identity->text.startsWith(s("1 supplier ledger in Tally state an identity")));
}

}  // namespace bvp_summary_test
