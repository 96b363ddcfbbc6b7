// Every wording and decision of the chase rows and bills as tables: day counts and dates, buckets and the
// opening bucket, captions and the basis line, lead bills and cues, notes, the preview split and bar, bill
// titles, facts and reasons, and the counting sheet's source.
#include "final/receivables/chase/chase_answer_card.h"
#include "final/receivables/chase/chase_texts.h"
#include "tests/chase_list/chase_fixture.h"

#include <gtest/gtest.h>

namespace chase_wording_test {

using namespace chase;
namespace cf = chase_fixture;

// Later pairs with the same key overwrite earlier ones. Keys that a case leaves out stay absent
// rather than null, and many cases below depend on that difference. Only leftover_kind is filled
// in, with "none", so a bill counts as a tail or dust only where the case says so.
Json billOf(std::initializer_list<std::pair<const char*, Json>> fields) {
  Json b = Json::object();
  for (const auto& [k, v] : fields) b[k] = v;
  if (!b.contains("leftover_kind")) b["leftover_kind"] = "none";
  return b;
}
// Puts the bills under supporting_bills, then copies the row-level fields over them, so a field
// with that same key would replace the bills.
Json rowOf(Json bills, std::initializer_list<std::pair<const char*, Json>> fields = {}) {
  Json r{{"supporting_bills", std::move(bills)}};
  for (const auto& [k, v] : fields) r[k] = v;
  return r;
}

// Below 365 the count stays in days; from 365 on it turns into years and months, with the months
// left out when there are none (365, 730). 395 is 365 + 30 and gives one month. 729 leaves 364
// days over, which must read 11 months although 364 / 30 is 12, so plain division by 30 would fail
// here.
TEST(ChaseWordingCases, DaysAndDates) {
  for (const auto& [n, want] : std::vector<std::pair<int, const char*>>{
           {0, "0 days"}, {1, "1 day"}, {364, "364 days"}, {365, "1 yr"}, {395, "1 yr 1 mo"}, {400, "1 yr 1 mo"},
           {729, "1 yr 11 mo"}, {730, "2 yr"}})
    EXPECT_EQ(days(n), QString::fromUtf8(want)) << n;
  // Only the eight-digit form is read. Seven digits, dashes or a null value give an empty string,
  // not an error.
  EXPECT_EQ(shortDate(Json("2024045")), QString());
  EXPECT_EQ(shortDate(Json("2024-04-05")), QString());
  EXPECT_EQ(shortDate(Json("20240405")), u"5 Apr 2024"_qs);
  // February 2024 has 29 days, so day 31 lands two days after the 29th, on 2 March.
  EXPECT_EQ(shortDate(Json("20240231")), u"2 Mar 2024"_qs) << "the civil calendar rolls over";
  EXPECT_EQ(shortDate(Json()), QString());
  EXPECT_EQ(old(1), u"1 day old"_qs);
  EXPECT_EQ(old(400), u"1 yr 1 mo old"_qs);
}

TEST(ChaseWordingCases, BucketsAndOpeningBucket) {
  // The voucher root wins over the band: a payment marked overdue belongs to paid out alone and
  // must not turn up among overdue bills.
  const Json payment = billOf({{"band", "overdue"}, {"voucher_root", "Payment"}});
  EXPECT_TRUE(billInBucket(payment, Bucket::paidOut));
  EXPECT_FALSE(billInBucket(payment, Bucket::overdue));
  EXPECT_EQ(availableBuckets(rowOf(Json::array({payment}))), std::vector<Bucket>{Bucket::paidOut});
  // A tail overdue with a live not-due bill opens on not due; overdue is still there, in grey.
  const Json tailRow = rowOf(Json::array({billOf({{"band", "overdue"}, {"leftover_kind", "tail"}}), billOf({{"band", "notYetDue"}})}));
  EXPECT_EQ(openingBucket(tailRow), Bucket::notDue);
  // The list keeps overdue first although the row opens on not due, so the first available bucket
  // cannot stand in for openingBucket.
  EXPECT_EQ(availableBuckets(tailRow), (std::vector<Bucket>{Bucket::overdue, Bucket::notDue}));
  // The only overdue bill here is a tail, so its bucket loses the overdue colour that the fixture
  // row gets in the next check.
  EXPECT_EQ(bucketColour(false, tailRow, Bucket::overdue), kNeutralGrey);
  EXPECT_EQ(bucketColour(true, cf::row("L0", "A", 5), Bucket::overdue), 0xFFF87171u);
  // The not-due bill comes first in the array, which shows that the bucket ranking decides and not
  // the order of the bills.
  EXPECT_EQ(openingBucket(rowOf(Json::array({billOf({{"band", "notYetDue"}}), billOf({{"band", "unassessed"}})}))), Bucket::unknown)
      << "timing unknown comes before not due";
  // A leftover gives way only when there is a live bill to open on. When dust is all the row has,
  // its own bucket still opens.
  EXPECT_EQ(openingBucket(rowOf(Json::array({billOf({{"band", "dueNow"}, {"leftover_kind", "dust"}})}))), Bucket::dueNow);
  EXPECT_EQ(openingBucket(rowOf(Json::array())), Bucket::unknown);
}

TEST(ChaseWordingCases, CaptionsAndBasisLine) {
  // Two bills share the noDate reason and a third has no due_basis. The caption must say each
  // distinct reason once, joined with a semicolon, with the second one starting in lower case.
  const Json noDate = billOf({{"band", "unassessed"}, {"due_basis", "noDate"}});
  EXPECT_EQ(bucketCaption(Bucket::unknown, {noDate, noDate, billOf({{"band", "unassessed"}})}),
            u"No date on the bill to count from; no credit terms in Tally and no payment history to count from."_qs);
  EXPECT_EQ(bucketCaption(Bucket::unknown, {}), u"No credit terms in Tally and no payment history to count from."_qs);
  // A margin of 0 would read badly as a day count, so the wording changes to "close" without a
  // number.
  EXPECT_EQ(bucketCaption(Bucket::dueNow, {billOf({{"chase_basis", "billTerms"}, {"due_now_margin_days", 0}})}), u"Tally due date close."_qs);
  // The margin of 5 does not bring a number into the text here: with due_now_after_days at 0 the
  // habit wording also drops its count.
  EXPECT_EQ(bucketCaption(Bucket::dueNow, {billOf({{"chase_basis", "ownHabit"}, {"due_now_margin_days", 5}, {"due_now_after_days", 0}})}),
            u"Expected date close to today."_qs);
  // Mixed bases are joined with "or", each in its own words. The 45 comes from the habit bill; the
  // Tally clause carries no count because its bill has none.
  EXPECT_EQ(bucketCaption(Bucket::overdue, {billOf({{"chase_basis", "billTerms"}}), billOf({{"chase_basis", "bookHabit"}, {"due_now_after_days", 45}})}),
            u"Past the Tally due date, or more than 45 days past the expected date."_qs);
  EXPECT_EQ(bucketCaption(Bucket::notDue, {billOf({{"chase_basis", "customerTerms"}, {"due_now_margin_days", 3}})}),
            u"Tally due date more than 3 days away."_qs);
  EXPECT_EQ(bucketCaption(Bucket::paidOut, {}), u"Payments you made to him. Never called late; still part of his balance, as in Tally."_qs);

  // A known habit is not enough by itself, as the line explains how assessed bills were dated.
  EXPECT_FALSE(basisLine(rowOf(Json::array({billOf({{"band", "unassessed"}})}), {{"habit_known", true}, {"habit_days", 30}})))
      << "no assessed bill, no basis line";
  const auto own = basisLine(rowOf(Json::array({billOf({{"band", "overdue"}, {"chase_basis", "ownHabit"}})}),
                                   {{"habit_known", true}, {"habit_days", 32}, {"last_payment_date", "20240405"}}));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->text, u"No credit terms in Tally. Usually paid 32 days after the bill, but nothing since 5 Apr 2024."_qs);
  // The html form is checked only for the emphasised day count, while the plain text above is
  // compared in full.
  EXPECT_TRUE(own->html.contains(u"font-weight:600\">32 days</span>"_qs));
  const auto terms = basisLine(rowOf(Json::array({billOf({{"band", "dueNow"}, {"chase_basis", "billTerms"}})})));
  ASSERT_TRUE(terms);
  EXPECT_EQ(terms->text, u"Due dates come from the credit terms in Tally."_qs);
  // The source follows the basis of the bills: billTerms counts as Tally and bookHabit as an
  // estimate, and a row with both names both.
  EXPECT_EQ(countingSource(rowOf(Json::array({billOf({{"band", "dueNow"}, {"chase_basis", "billTerms"}}),
                                              billOf({{"band", "overdue"}, {"chase_basis", "bookHabit"}})}))),
            u"Tally and estimate"_qs);
  // An unassessed bill still names Tally when its terms there were invalid; without a due_basis
  // there is no source to name and the result is empty.
  EXPECT_EQ(countingSource(rowOf(Json::array({billOf({{"band", "unassessed"}, {"due_basis", "invalidTerms"}})}))), u"Tally"_qs);
  EXPECT_EQ(countingSource(rowOf(Json::array({billOf({{"band", "unassessed"}})}))), QString());
}

TEST(ChaseWordingCases, LeadBillsAndCues) {
  const Json a = billOf({{"band", "overdue"}, {"overdue_days", 12}, {"reference", "A"}});
  const Json b = billOf({{"band", "overdue"}, {"overdue_days", 12}, {"reference", "B"}});
  EXPECT_EQ(text(at(*leadBill(rowOf(Json::array({a, b})), Bucket::overdue), "reference")), u"A"_qs) << "of equals the earlier stays";
  // A bill without a date loses to a dated one wherever it stands in the array, and among dated
  // bills the earliest wins: 10 April beats 20 April. Alone, the undated bill is still returned.
  const Json undated = billOf({{"band", "dueNow"}, {"reference", "U"}});
  const Json dated = billOf({{"band", "dueNow"}, {"reference", "D"}, {"chase_due_date", "20250410"}});
  const Json later = billOf({{"band", "dueNow"}, {"reference", "L"}, {"chase_due_date", "20250420"}});
  EXPECT_EQ(text(at(*leadBill(rowOf(Json::array({undated, later, dated})), Bucket::dueNow), "reference")), u"D"_qs);
  EXPECT_EQ(text(at(*leadBill(rowOf(Json::array({undated})), Bucket::dueNow), "reference")), u"U"_qs);
  // A due date that is present but empty behaves unlike a missing one: U gave way to D above,
  // while E keeps its place.
  const Json emptyDue = billOf({{"band", "dueNow"}, {"reference", "E"}, {"chase_due_date", ""}});
  EXPECT_EQ(text(at(*leadBill(rowOf(Json::array({emptyDue, dated})), Bucket::dueNow), "reference")), u"E"_qs)
      << "a pick with an empty due date is never replaced";
  // Dust is not barred from leading when the bucket holds nothing else.
  const Json tail = billOf({{"band", "overdue"}, {"leftover_kind", "dust"}, {"overdue_days", 3}, {"reference", "T"}});
  EXPECT_EQ(text(at(*leadBill(rowOf(Json::array({tail})), Bucket::overdue), "reference")), u"T"_qs);

  const Json habit{{"habit_known", true}, {"habit_days", 30}};
  // Builds a one-bill row, merges any row-level fields into it and always asks for the overdue
  // bucket, so a bill of another band finds no lead here.
  const auto cue = [](Json bill, Json extra = Json::object()) {
    Json r = rowOf(Json::array({bill}));
    r.update(extra);
    return rowCue(r, Bucket::overdue);
  };
  // With late_days at 0 the cue falls back to overdue_days, and the basis decides what those days
  // are counted past.
  EXPECT_EQ(cue(billOf({{"band", "overdue"}, {"chase_basis", "billTerms"}, {"late_days", 0}, {"overdue_days", 12}})),
            u"12 days past Tally due date"_qs);
  EXPECT_EQ(cue(billOf({{"band", "overdue"}, {"chase_basis", "ownHabit"}, {"late_days", 0}, {"overdue_days", 12}})),
            u"12 days past usual paying time"_qs);
  // The habit has no habit_source, so it is worded as the company's pattern and not as this
  // customer's own.
  EXPECT_EQ(cue(billOf({{"band", "overdue"}, {"chase_basis", "billTerms"}, {"late_days", 12}, {"overdue_days", 12}}), habit),
            u"12 days past Tally due date · company pattern 30 days"_qs);
  // late_days and overdue_days differ here, and the cue must show the 40, not the 50.
  EXPECT_EQ(cue(billOf({{"band", "overdue"}, {"chase_basis", "ownHabit"}, {"late_days", 40}, {"overdue_days", 50}})),
            u"40 days late · counted from habit"_qs);
  EXPECT_EQ(cue(billOf({{"band", "overdue"}, {"chase_basis", "bookHabit"}, {"late_days", 400}, {"overdue_days", 410}})),
            u"1 yr 1 mo late · counted from company pattern"_qs);
  EXPECT_EQ(cue(billOf({{"band", "dueNow"}, {"chase_basis", "billTerms"}, {"recorded_due_date", ""}, {"chase_due_date", ""}})),
            u"Payment timing in bill details"_qs)
      << "no overdue bill: no lead in the overdue bucket";
  // The lead bill has no date at all, so a dash holds its place and the cue still names the basis.
  EXPECT_EQ(rowCue(rowOf(Json::array({billOf({{"band", "dueNow"}, {"chase_basis", "billTerms"}})})), Bucket::dueNow),
            u"Tally due date —"_qs);
  EXPECT_EQ(rowCue(rowOf(Json::array({billOf({{"band", "dueNow"}, {"chase_basis", "billTerms"}, {"chase_due_date", "20250405"}})})), Bucket::dueNow),
            u"Tally due date 5 April 2025"_qs);
  // Without bills the cue comes from the row itself. ownRecent makes it the customer's own habit,
  // and 0 days is a real value that reads "the same day". The next cases go through the company
  // pattern, the oldest bill and the final fixed text.
  EXPECT_EQ(rowCue(Json{{"habit_known", true}, {"habit_days", 0}, {"habit_source", "ownRecent"}}, Bucket::overdue),
            u"Usually pays in the same day"_qs);
  EXPECT_EQ(rowCue(Json{{"habit_known", true}, {"habit_days", 45}}, Bucket::notDue), u"Company pattern · 45 days"_qs);
  EXPECT_EQ(rowCue(Json{{"oldest_bill_days", 0}}, Bucket::overdue), u"Oldest bill · 0 days"_qs);
  EXPECT_EQ(rowCue(Json::object(), Bucket::overdue), u"Payment timing in bill details"_qs);
  // Three answers are possible: true for a Tally due date, false for a habit, and nullopt when the
  // cue has no source to mark.
  EXPECT_EQ(cueFromTally(rowOf(Json::array({billOf({{"band", "overdue"}, {"chase_basis", "billTerms"}})})), Bucket::overdue), true);
  EXPECT_EQ(cueFromTally(Json{{"habit_known", true}, {"habit_days", 4}}, Bucket::overdue), false);
  EXPECT_EQ(cueFromTally(Json::object(), Bucket::overdue), std::nullopt);
}

TEST(ChaseWordingCases, AmountsNotesAndOrderLines) {
  EXPECT_EQ(bucketAmount(Json{{"paid_out_amount", 500}}, Bucket::paidOut), 0.0) << "no sale_overdue_amount key: nothing paid out";
  // The key's presence is what matters: a null sale_overdue_amount is enough for paid_out_amount
  // to be used.
  EXPECT_EQ(bucketAmount(Json{{"paid_out_amount", 500}, {"sale_overdue_amount", nullptr}}, Bucket::paidOut), 500.0);
  // A null sale figure falls back to the chase figure, but a value of the wrong type gives no
  // amount at all, even with a usable 9 beside it.
  EXPECT_EQ(bucketAmount(Json{{"sale_overdue_amount", "x"}, {"chase_overdue_amount", 9}}, Bucket::overdue), std::nullopt);
  EXPECT_EQ(bucketAmount(Json{{"sale_overdue_amount", nullptr}, {"chase_overdue_amount", 9}}, Bucket::overdue), 9.0);
  EXPECT_EQ(rankFigure(Json{{"oldest_bill_days", 1}}, u"oldestMoney"_qs), u"Oldest entry 1 day"_qs);
  // Ranking figures keep plain days, unlike days(), which would turn 400 into "1 yr 1 mo".
  EXPECT_EQ(rankFigure(Json{{"oldest_bill_days", 400}}, u"oldestMoney"_qs), u"Oldest entry 400 days"_qs);
  // A lakh is 100,000, so 123,456 becomes 1.23456 and shows as 1.23 L.
  EXPECT_EQ(rankFigure(Json{{"amount", 123456}}, u"mostMoney"_qs), u"Balance ₹1.23 L"_qs);
  // A known habit without past_habit_days must not be read as zero, since zero means within the
  // usual time.
  EXPECT_EQ(rankFigure(Json{{"habit_known", true}}, u"furthestPastHabit"_qs), u"Days past pattern not known"_qs);
  EXPECT_EQ(rankFigure(Json{{"habit_known", true}, {"past_habit_days", 0}}, u"furthestPastHabit"_qs), u"Oldest entry within usual time"_qs);
  EXPECT_EQ(rankFigure(Json::object(), u"furthestPastHabit"_qs), u"No payment pattern"_qs);
  EXPECT_EQ(rankFigure(Json::object(), u"other"_qs), std::nullopt);
  EXPECT_EQ(rowNotes(Json{{"bounced_cheques", 2}, {"reversed_receipts", 1}}), QStringList{u"2 cheques from him bounced · 1 receipt reversed"_qs});
  // The name is trimmed and its inner double space reduced to one. Three entries give one name and
  // "2 more"; the empty objects count too.
  const Json same = Json::array({Json{{"role", "buyer"}, {"name", " Asha  Traders "}, {"basis", "GSTIN"}, {"names_alike", false}}, Json::object(),
                                 Json::object()});
  EXPECT_EQ(rowNotes(Json{{"same_party", same}}), QStringList{u"Same GSTIN as Asha Traders (customer) and 2 more"_qs});
  // Alike names change the opening to "Seems the same party as" and move the basis into the
  // brackets.
  EXPECT_EQ(rowNotes(Json{{"same_party", Json::array({Json{{"role", "supplier"}, {"name", "Asha"}, {"basis", "PAN"}, {"names_alike", true}}})}}),
            QStringList{u"Seems the same party as Asha (supplier, same PAN)"_qs});
  const Json two = rowOf(Json::array({billOf({{"remaining_amount", 2}}), billOf({{"remaining_amount", 3}})}), {{"small_kind", "forex"}});
  EXPECT_EQ(smallCue(two), u"Possible bank charges or exchange differences, pending to be booked, on 2 bills"_qs);
  // The two amounts differ by only 0.005, so they count as equal and "left of" is dropped; against
  // 500 the original amount is worth showing.
  EXPECT_EQ(smallCue(rowOf(Json::array({billOf({{"remaining_amount", 2}, {"original_amount", 2.005}})}))), u"Small leftover: ₹2.00"_qs);
  EXPECT_EQ(smallCue(rowOf(Json::array({billOf({{"remaining_amount", 2}, {"original_amount", 500}})}))),
            u"Small leftover: ₹2.00 left of a ₹500.00 bill"_qs);
  EXPECT_EQ(shortNote(rowOf(Json::array({billOf({{"band", "overdue"}})}))), u"Short paid on 0 bills: ask him what he deducted"_qs);
  // The 200 remaining is exactly 2 percent of 10,000, the withheld rate. A single such bill is
  // described by its amounts instead of a count.
  EXPECT_EQ(shortNote(rowOf(Json::array({billOf({{"band", "overdue"}, {"tax_withheld_rate", 2}, {"remaining_amount", 200}, {"original_amount", 10000}})}))),
            u"Short by ₹200.00 on a ₹10,000.00 bill: ask him what he deducted"_qs);
}

TEST(ChaseWordingCases, CallTodayNotes) {
  EXPECT_EQ(andList({}), QString());
  EXPECT_EQ(andList({u"A"_qs}), u"A"_qs);
  EXPECT_EQ(andList({u"A"_qs, u"B"_qs, u"C"_qs}), u"A, B and C"_qs);
  const QString start = u"20240401"_qs;
  // 0.004 rounds to ₹0.00, so it counts as nothing billed and only the payment date is given.
  EXPECT_EQ(paymentNote(Json{{"billed_since_last_payment", 0.004}, {"last_payment_date", "20250105"}}, start, u"20250412"_qs),
            u"Last paid on 5 Jan 2025"_qs);
  EXPECT_EQ(paymentNote(Json{{"billed_since_last_payment", 52000}, {"last_payment_date", "20250105"}}, start, u"20250412"_qs),
            u"Billed ₹52 K since 5 Jan 2025 · nothing paid since"_qs);
  // Without a last payment date there is nothing to count "since" from, so the billed amount is
  // left out.
  EXPECT_EQ(paymentNote(Json{{"billed_since_last_payment", 5}}, start, u"20250412"_qs), u"Nothing paid on these bills"_qs);
  // The books start on 1 April 2024. On 31 March 2025 they cover less than a year, so the note
  // names that start; by 12 April they cover more, and the flat "never" is used.
  EXPECT_EQ(paymentNote(Json{{"never_paid", true}}, start, u"20250331"_qs), u"No payment from him in these books (from 1 Apr 2024)"_qs);
  EXPECT_EQ(paymentNote(Json{{"never_paid", true}}, start, u"20250412"_qs), u"Has never paid you"_qs);
  // An opening bill is older than the books, so the note claims only what has happened since they
  // began.
  EXPECT_EQ(paymentNote(rowOf(Json::array({billOf({{"source_kind", "opening"}})}), {{"never_paid", true}}), u""_qs, u"20250412"_qs),
            u"No payment from him since the books began"_qs);
  // The list is split at commas, trimmed, and its empty piece dropped, leaving A, B, C and D: two
  // are named and two counted.
  EXPECT_EQ(journalNote(Json{{"last_payment_by_journal", true}, {"last_payment_against", "A, B ,, C,D"}, {"last_receipt_date", "20250105"}}),
            u"Last entry was a journal entry against A, B and 2 more, not actual money received in bank · money last came in 5 Jan 2025"_qs);
  EXPECT_EQ(journalNote(Json{{"last_payment_by_journal", true}, {"last_payment_tds", true}}),
            u"Last entry was a TDS journal entry, not actual money received in bank · no money has come in by bank or cash in these books"_qs);
  EXPECT_EQ(journalNote(Json::object()), std::nullopt);
  EXPECT_EQ(saleNote(Json{{"last_sale_date", "20250301"}, {"still_buying", true}}), u"Still buying · last sale 1 Mar 2025"_qs);
  EXPECT_EQ(saleNote(Json{{"last_sale_date", "20250301"}}), u"No sale since 1 Mar 2025"_qs);
}

TEST(ChaseWordingCases, PreviewSplitAndBar) {
  Json r = cf::row("L0", "A", 1000);
  EXPECT_TRUE(hasDashboardSplit(r));
  // Each of these keys is needed for the split, so each is removed in turn from a fresh copy.
  for (const char* key : {"unassessed_amount", "unlinked_amount", "allocation_pending_amount", "not_due_amount"}) {
    Json broken = r;
    broken.erase(key);
    EXPECT_FALSE(hasDashboardSplit(broken)) << key;
  }
  Json zero = r;
  zero["amount"] = 0;
  EXPECT_FALSE(hasDashboardSplit(zero));
  Json split = r;
  split["sale_overdue_amount"] = 600;
  split["sale_due_now_amount"] = 100;
  const std::vector<BarPart> parts = barParts(false, split);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(barLabel(parts), u"Balance split: Overdue ₹600.00, Due now ₹100.00"_qs);
  // Two parts in a width of 102 share 100: 600 / 1000 gives 60 and 100 / 1000 gives 10.
  const std::vector<double> w = barWidths(parts, 1000, 102);
  EXPECT_DOUBLE_EQ(w[0], 60);
  EXPECT_DOUBLE_EQ(w[1], 10) << "drawn against the whole balance: the end stays empty";
  // Unscaled, 900 and 300 against 1000 would take 90 and 30, or 120 in all. The tiny allowance
  // covers floating-point rounding.
  const std::vector<double> over = barWidths({{Bucket::overdue, 900, 0}, {Bucket::dueNow, 300, 0}}, 1000, 102);
  EXPECT_LE(over[0] + over[1], 100.0 + 1e-9) << "parts above the balance stay inside the bar";
}

TEST(ChaseWordingCases, BillFacesAndReasons) {
  const Json opening = billOf({{"reference", "OPENING BALANCE"}, {"source_kind", "opening"}, {"band", "overdue"},
                               {"chase_basis", "billTerms"}, {"chase_due_date", "20240401"}});
  const BillFace f = billFace(opening, u"C1"_qs);
  EXPECT_EQ(f.title, u"OPENING BALANCE"_qs);
  EXPECT_EQ(f.facts, u"Opening balance, no bill dates in Tally"_qs);
  EXPECT_TRUE(f.openingNoDates);
  // The due date equals the start of the books, so the reason says where it came from. Only the
  // beginning is compared.
  EXPECT_TRUE(billReason(opening, u"20250412"_qs, true)->lead.startsWith(u"Due 1 April 2024, from the books start · "_qs));
  // References made up by the system, with the ENTRY: prefix or the company id in front, are not
  // shown as titles. The voucher type and number are used instead, with a dash when both are
  // missing.
  const BillFace synthetic = billFace(billOf({{"reference", "ENTRY:9"}}), u"C1"_qs);
  EXPECT_EQ(synthetic.title, u"Voucher —"_qs);
  EXPECT_EQ(synthetic.facts, u"Voucher date not recorded"_qs);
  EXPECT_EQ(billFace(billOf({{"reference", "C1-77"}, {"voucher_type", "Sales"}, {"voucher_number", "9"}}), u"C1"_qs).title, u"Sales 9"_qs);
  EXPECT_EQ(billFace(billOf({{"reference", "R"}}), QString()).title, u"Voucher —"_qs) << "an empty company makes every reference synthetic";
  const BillFace real = billFace(billOf({{"reference", "INV-1"}, {"voucher_type", "Sales"}, {"voucher_number", "S/1"}, {"bill_date", "20250301"},
                                         {"age_days", 1}, {"leftover_kind", "tail"}}), u"C1"_qs);
  EXPECT_EQ(real.subtitle, u"Sales S/1"_qs);
  EXPECT_EQ(real.facts, u"1 March 2025 · 1 day old · Small tail, still owed"_qs);
  // A negative age is left out rather than printed as "-3 days old".
  EXPECT_EQ(billFace(billOf({{"reference", "INV-1"}, {"age_days", -3}}), u"C1"_qs).facts, u"Reference date not recorded"_qs);

  // Turns a missing reason into "(none)", so that both outcomes can be compared as text.
  const auto reason = [](Json bill, const char* asOn = "20250412") {
    const std::optional<BillReason> r = billReason(bill, QString::fromLatin1(asOn), false);
    return r ? r->text() : u"(none)"_qs;
  };
  EXPECT_EQ(reason(billOf({{"band", "overdue"}, {"chase_basis", "billTerms"}, {"chase_due_date", "20250412"}})),
            u"Tally due date 12 April 2025 · today"_qs);
  // Without a chase due date the recorded one is shown. The 40 is taken from late_days as given; 5
  // March to 12 April would be 38 days.
  EXPECT_EQ(reason(billOf({{"band", "overdue"}, {"chase_basis", "billTerms"}, {"recorded_due_date", "20250305"}, {"late_days", 40}})),
            u"Tally due date 5 March 2025 · 40 days late"_qs);
  // For a habit basis the chase date is used and the recorded date ignored: 12 to 24 April is 12
  // days.
  EXPECT_EQ(reason(billOf({{"band", "notYetDue"}, {"chase_basis", "ownHabit"}, {"chase_due_date", "20250424"}, {"recorded_due_date", "20250101"}})),
            u"Expected 24 April 2025 · in 12 days"_qs);
  EXPECT_EQ(reason(billOf({{"band", "dueNow"}, {"chase_basis", "customerTerms"}, {"chase_due_date", "20250410"}, {"terms", " 30 Days "}})),
            u"Due 10 April 2025 by the customer’s credit period (30 Days) · 2 days ago"_qs);
  // A date that cannot be read is treated as unknown and never shown raw.
  EXPECT_EQ(reason(billOf({{"band", "dueNow"}, {"chase_due_date", "2025-04-10"}})), u"Payment date not known"_qs);
  EXPECT_EQ(reason(billOf({{"band", "unassessed"}})), u"(none)"_qs);
  // Here source_kind marks the payment, and as with the voucher root it overrides the overdue
  // band.
  EXPECT_EQ(reason(billOf({{"source_kind", "Payment"}, {"band", "overdue"}})), u"Money you paid him · never called late"_qs);
  // A missing middle field is written as null, so the parts of the key keep their positions.
  EXPECT_EQ(entryKey(billOf({{"voucher_guid", "V"}, {"band", "overdue"}})), u"V|null|overdue"_qs);
}

}  // namespace chase_wording_test
