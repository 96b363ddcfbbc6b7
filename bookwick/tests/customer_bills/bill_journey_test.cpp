// The bill journey and its rows as tables of their edge cases: the bill's own event added only when missing,
// the timing area, the state and basis texts, the fact order around the as-on date, money and dates, the
// allocation sentences, the event labels, the row forms and the small readers.
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final/customer_analysis/kit/customer_bill_journey.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bill_journey_test {

namespace bj = bill_journey;
namespace cbj = customer_bill_journey;

// A part-paid bill: 5000 less the 3500 settled leaves 1500, which is also the settlement's
// balance_after. `extra` is laid over it at the top level, so a given `events` or
// `voucher_request` replaces the whole value. A key cannot be taken away like this; tests that
// need one absent erase it afterwards.
Json bill(Json extra = Json::object()) {
  Json b{{"label", "INV-7"},
         {"customer_name", "Apex Traders"},
         {"invoice_date_ymd", "20240405"},
         {"original_principal", 5000},
         {"remaining_principal", 1500},
         {"settled_or_adjusted_total", 3500},
         {"voucher_request", {{"voucher_guid", "v-bill"}}},
         {"events", Json::array({{{"event_type", "settlement"},
                                  {"amount", 3500},
                                  {"balance_effect", -3500},
                                  {"balance_after", 1500},
                                  {"date_ymd", "20240420"},
                                  {"source", {{"voucher_type", "Receipt"}, {"voucher_number", "R/9"}}},
                                  {"voucher_request", {{"voucher_guid", "v-rec"}}}}})}};
  b.update(extra);
  return b;
}

// The as-on date defaults to 30 April 2024, 25 days after the bill date, so the expected texts do
// not depend on today. No voucher opening is set; the event test adds its own.
BillJourneyScreenState::Inputs inputs(Json b, QString asOn = u"20240430"_qs) {
  BillJourneyScreenState::Inputs in;
  in.bill = std::move(b);
  in.asOn = std::move(asOn);
  in.companyName = u"Sahyadri"_qs;
  return in;
}

TEST(BillJourneyTexts, TheBillsOwnEventIsAddedOnlyWhenMissing) {
  std::vector<Json> events = bj::preparedEvents(bill());
  ASSERT_EQ(events.size(), 2u);
  // The fixture's one event is the settlement, so the second comes from the bill itself and is
  // placed before it.
  EXPECT_EQ(events[0]["event_type"], "original_receivable");
  EXPECT_EQ(events[0]["amount"], 5000) << "the bill's own point carries original_principal";
  EXPECT_EQ(bj::eventLabel(events[0]), u"Bill raised"_qs);
  Json own = bill();
  // The event's voucher_guid v-bill equals the bill's own, which marks the point as already there:
  // the settlement and this one stay at two.
  own["events"].push_back({{"event_type", "original_receivable"}, {"voucher_request", {{"voucher_guid", "v-bill"}}}});
  EXPECT_EQ(bj::preparedEvents(own).size(), 2u) << "its own voucher already among the events";
  Json none = bill({{"events", Json::array()}});
  // Emptying `events` is not enough for this case: with its voucher_request left in, the bill
  // would still add its own event.
  none.erase("voucher_request");
  BillJourneyScreenState s;
  s.setInputs(inputs(none));
  EXPECT_TRUE(s.noEvents()) << "no events and no voucher: only the closing point";
  EXPECT_EQ(s.closingHeading(), u"30 Apr 2024"_qs);
  EXPECT_EQ(s.closingLabel(), u"Still unpaid"_qs);
  EXPECT_EQ(s.closingMoney(), u"₹1,500"_qs);
}

TEST(BillJourneyTexts, TimingAreaByReferenceCardOrPieces) {
  // `extra` goes onto the bill and not onto the selected reference, so in the second row it is the
  // bill's own chase that turns ByReference into Card.
  struct Case {
    const char* name;
    Json extra;
    bool selected;
    BillJourneyScreenState::Timing timing;
    size_t links;
  };
  const Json piece{{"label", "INV-7/A"}, {"due_date_journey", Json::object()}};
  const std::vector<Case> cases = {
      {"selected reference, empty chase", Json::object(), true, BillJourneyScreenState::Timing::ByReference, 0},
      {"selected reference with a chase", {{"chase", {{"band", "overdue"}}}}, true, BillJourneyScreenState::Timing::Card, 0},
      {"no pieces", Json::object(), false, BillJourneyScreenState::Timing::Card, 0},
      {"one piece", {{"timing_pieces", Json::array({piece})}}, false, BillJourneyScreenState::Timing::Card, 0},
      {"two pieces", {{"timing_pieces", Json::array({piece, {{"reference", "INV-7/B"}}, 7})}}, false,
       BillJourneyScreenState::Timing::Pieces, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BillJourneyScreenState s;
    auto in = inputs(bill(c.extra));
    if (c.selected) in.selectedReference = Json{{"label", "INV-7/A"}, {"remaining_principal", 700}, {"timing_date", "20240510"},
                                                {"timing_date_label", "Due"}};
    s.setInputs(in);
    EXPECT_EQ(s.timing(), c.timing);
    // Of the three entries in timing_pieces the bare 7 is no map and is passed over, which leaves
    // two links. A single piece gives none, as the card already covers it.
    ASSERT_EQ(s.dueLinkList().size(), c.links);
    // The second piece has no label, so its link is named by its reference.
    if (c.links) EXPECT_EQ(s.dueLinkList()[1].text, u"See due-date journey · INV-7/B"_qs);
    // The label "Due" and the date 20240510 make this text in both selected rows, whichever timing
    // area is shown.
    if (c.selected) EXPECT_EQ(s.selected().timing, u"Due: 10 May 2024"_qs);
  }
}

TEST(BillJourneyTexts, StateBasisAndFactOrder) {
  // A `basis` of {} expects an empty line. That holds for billTerms and customerTerms; ownHabit
  // and bookHabit name the payment pattern, and a chase without chase_basis reads "Payment timing
  // unavailable".
  struct Case {
    const char* name;
    Json extra;
    QString state, basis;
    bool late;
  };
  // The wording follows the day count and basis sent: late_days 1 gives the singular "1 day late",
  // while overdue_days 12 under ownHabit counts past the expected payment. A closed bill reads as
  // settled even with late_days 9, so being settled has to outrank the band.
  const std::vector<Case> cases = {
      {"one day late", {{"chase", {{"band", "overdue"}, {"late_days", 1}, {"chase_basis", "billTerms"}}}}, u"1 day late"_qs, {}, true},
      {"past expected payment", {{"chase", {{"band", "overdue"}, {"overdue_days", 12}, {"chase_basis", "ownHabit"}}}},
       u"12 days past expected payment"_qs, u"Expected from customer payment history"_qs, true},
      {"recorded, only overdue days", {{"chase", {{"band", "overdue"}, {"overdue_days", 3}, {"chase_basis", "customerTerms"}}}},
       u"Payment is 3 days late"_qs, {}, true},
      {"overdue without days", {{"chase", {{"band", "overdue"}, {"chase_basis", "bookHabit"}}}}, u"Overdue"_qs,
       u"Expected from company payment pattern"_qs, true},
      {"closed never late", {{"status", "closed"}, {"chase", {{"band", "overdue"}, {"late_days", 9}}}}, u"Settled against bill"_qs,
       u"Payment timing unavailable"_qs, false},
      {"cleared never late", {{"cleared_state", "cleared"}, {"chase", {{"band", "overdue"}}}}, u"Settled against bill"_qs,
       u"Payment timing unavailable"_qs, false},
      {"due now", {{"chase", {{"band", "due_now"}, {"chase_basis", "billTerms"}}}}, u"Payment due now"_qs, {}, false},
      {"not yet due", {{"chase", {{"band", "notYetDue"}, {"chase_basis", "billTerms"}}}}, u"Payment not due yet"_qs, {}, false},
      {"no judgement", {{"chase", {{"band", "later"}}}}, u"Payment timing unavailable"_qs, u"Payment timing unavailable"_qs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BillJourneyScreenState s;
    s.setInputs(inputs(bill(c.extra)));
    EXPECT_EQ(s.status().text, c.state);
    EXPECT_EQ(s.status().basis, c.basis);
    EXPECT_EQ(s.status().late, c.late);
  }
  // A drawable track stands in for the basis line.
  const Json journey{{"as_on", "20240430"}, {"clock_start_date", "20240405"}, {"due_now_from", "20240413"},
                     {"due_now_to", "20240419"}, {"overdue_from", "20240420"}};
  // The track's dates run in order: clock from 5 April, due now 13 to 19 April, overdue from the
  // 20th, seen on the 30th. The same chase without them gave "Expected from customer payment
  // history" in the table above.
  BillJourneyScreenState s;
  s.setInputs(inputs(bill({{"chase", {{"band", "overdue"}, {"overdue_days", 12}, {"chase_basis", "ownHabit"}}},
                           {"due_date_journey", journey}})));
  EXPECT_TRUE(s.status().track);
  EXPECT_EQ(s.status().basis, QString());
  // The as-on fact first only when the due date reads and is after it.
  const Json later = "20240501", same = "20240430", bad = "20240231";
  // The comparison is strict: 20240501 lies after 20240430 and puts the as-on fact first, an equal
  // date does not. 20240231 is no calendar day, and an unreadable date on either side gives false.
  EXPECT_TRUE(bj::asOnFirst(&later, u"20240430"_qs));
  EXPECT_FALSE(bj::asOnFirst(&same, u"20240430"_qs));
  EXPECT_FALSE(bj::asOnFirst(&bad, u"20240430"_qs));
  EXPECT_FALSE(bj::asOnFirst(nullptr, u"20240430"_qs));
  EXPECT_FALSE(bj::asOnFirst(&later, u"soon"_qs));
}

TEST(BillJourneyTexts, MoneyDatesAndAllocationSentences) {
  const Json minus = -1500, paise = 1250.5, word = "abc", text = "-2500.00";
  // Whole rupees drop the paise and other amounts show two places, so the text "-2500.00" becomes
  // −₹2,500. The sign is the true minus character before the rupee sign; an ASCII hyphen typed
  // here would fail the comparison.
  EXPECT_EQ(bj::exact(&minus), u"−₹1,500"_qs);
  EXPECT_EQ(bj::exact(&paise), u"₹1,250.50"_qs);
  EXPECT_EQ(bj::exact(&text), u"−₹2,500"_qs);
  EXPECT_EQ(bj::exact(&word), u"—"_qs);
  EXPECT_EQ(bj::exact(nullptr), u"—"_qs);
  const Json day = "20240405", typed = "05-04-2024", none = "2024-02-31";
  EXPECT_EQ(bj::date(&day), u"5 Apr 2024"_qs);
  // Read day first, hence 5 April and not 4 May.
  EXPECT_EQ(bj::date(&typed), u"5 Apr 2024"_qs);
  EXPECT_EQ(bj::date(&none), u"Date unavailable"_qs);
  EXPECT_EQ(bj::date(nullptr), u"Date unavailable"_qs);

  // A null `tags` leaves tally_tags out altogether, which keeps that case apart from an empty
  // array; both end in the sentence without an amount.
  const auto applied = [](Json tags, const char* type = "settlement") {
    Json e{{"event_type", type}, {"amount", 1500}, {"named_the_invoice", false}};
    if (!tags.is_null()) e["tally_tags"] = std::move(tags);
    return bj::velmoraApplied(e);
  };
  // Unlike `exact`, this sentence keeps the paise on a whole amount: ₹1,500.00.
  EXPECT_EQ(applied(Json::array({"agst_ref"})),
            u"Payment of ₹1,500.00 applied by Velmora to the oldest bill. Tally has it against another bill reference."_qs);
  EXPECT_EQ(applied(Json::array({"on_account", "advance"})),
            u"Payment of ₹1,500.00 applied by Velmora to the oldest bill. Tally has it as On Account and an Advance."_qs);
  // Tags are worded in the order sent, joined by commas and a last "and". The unknown "x" becomes
  // "another bill type" instead of being skipped, and the event type decides between Payment and
  // Adjustment.
  EXPECT_EQ(applied(Json::array({"new_ref", "x", "on_account"}), "adjustment_reduction"),
            u"Adjustment of ₹1,500.00 applied by Velmora to the oldest bill. Tally has it as a New Ref, another bill type and On Account."_qs);
  EXPECT_EQ(applied(Json::array({"none"})), u"Payment of ₹1,500.00 applied by Velmora to the oldest bill. Tally did not name a bill."_qs);
  EXPECT_EQ(applied(Json()), u"Applied to oldest unpaid bill; this entry did not name the bill."_qs);
  EXPECT_EQ(applied(Json::array()), u"Applied to oldest unpaid bill; this entry did not name the bill."_qs);
}

TEST(BillJourneyTexts, EventPointsAndTheSheet) {
  Json b = bill();
  // Four events go in and five come out, as the bill's own point is put in front. Each event
  // therefore sits one place further on in the list than in this array.
  b["events"] = Json::array({{{"event_type", "bounced_receipt"}, {"whole_account", true}, {"amount", 900}, {"balance_effect", -900},
                              {"returned_on_ymd", "20240422"}, {"returned_by_type", "Journal"}, {"returned_by_number", "J/4"}},
                             {{"event_type", "bounced_return"}, {"bounce_kind", "cheque_return"}, {"amount", 900}},
                             {{"event_type", "later_debit_addition"}, {"balance_effect", 200}, {"balance_after", "1700"},
                              {"voucher_number", "DN/1"}, {"source", {{"voucher_type", "Debit Note"}}},
                              {"voucher_request", {{"voucher_guid", "v-dn"}}}},
                             {{"event_type", "settlement"}, {"named_the_invoice", false}, {"amount", 300},
                              {"source", {{"label", "Contra adjust"}}}}});
  BillJourneyScreenState s;
  s.setInputs(inputs(b));
  // May refer to a list held by `s`, so it is read in full before setInputs is called again below.
  const auto& e = s.eventList();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].label, u"Bill raised"_qs);
  EXPECT_TRUE(e[0].left.isEmpty()) << "no balance after on the bill's own point";
  EXPECT_EQ(e[0].voucherText, u"Open original voucher ›"_qs);
  EXPECT_EQ(e[1].label, u"Receipt · paid back"_qs);
  EXPECT_EQ(e[1].money, u"₹900"_qs) << "a bounce shows its amount, not its effect";
  EXPECT_TRUE(e[1].muted);
  EXPECT_EQ(e[1].note, u"For the customer's whole account, not against this bill."_qs);
  EXPECT_EQ(e[1].voucherText, u"Original voucher unavailable"_qs);
  EXPECT_EQ(e[2].label, u"Cheque returned"_qs);
  EXPECT_EQ(e[2].note, u"Not counted as paid. Both entries are in Tally."_qs);
  EXPECT_EQ(e[3].label, u"Later debit / bill reopened"_qs);
  // This event has no amount, so its effect of 200 is shown. Its balance_after comes as the text
  // "1700" and is still read as money.
  EXPECT_EQ(e[3].money, u"₹200"_qs);
  EXPECT_EQ(e[3].left, u"₹1,700 left"_qs);
  EXPECT_EQ(e[3].voucherText, u"Debit Note DN/1 ›"_qs);
  EXPECT_EQ(e[4].label, u"Contra adjust"_qs);
  EXPECT_EQ(e[4].velmoraNote, u"Applied to oldest unpaid bill; this entry did not name the bill."_qs);
  // The line's place in the sheet is left open, so it is searched for. The flag fails the test
  // when no line matches, which the loop alone would let pass.
  bool bounceLine = false;
  for (const bj::SheetLine& l : s.sheetList())
    if (l.text.startsWith(u"Probable cheque bounce, no reason written,"_qs)) {
      bounceLine = true;
      EXPECT_EQ(l.text, u"Probable cheque bounce, no reason written, on 22 Apr 2024 · Journal J/4. Not counted as paid."_qs);
    }
  EXPECT_TRUE(bounceLine);

  // Opening an event's voucher hands the event record to onVoucher; one without a request opens nothing.
  std::vector<Json> opened;
  auto in = inputs(b);
  struct Recorded : BillVoucherOpening {
    explicit Recorded(std::vector<Json>& opened) : opened(opened) {}
    QCoro::Task<void> open(Json r) const override {
      opened.push_back(r);
      co_return;
    }
    // Held by reference, so the vector must outlive every call that can reach this opening.
    std::vector<Json>& opened;
  };
  in.onVoucher.opening = std::make_shared<const Recorded>(opened);
  s.setInputs(in);
  // Index 3 is the debit note with voucher v-dn, index 1 the bounced receipt without a
  // voucher_request. One record after two calls shows that the second did nothing.
  s.openEventVoucher(3);
  s.openEventVoucher(1);
  ASSERT_EQ(opened.size(), 1u);
  // voucher_number sits outside voucher_request, so finding it proves that the whole event was
  // handed over and not just the request.
  EXPECT_EQ(opened[0]["voucher_number"], "DN/1");
  // The status card pushes the bill's own due-date journey; its voucher button opens the bill's voucher.
  std::vector<BillJourneyScreenState::Inputs> pushed;
  BillJourneyScreenState::Services services;
  services.openJourney = [&pushed](BillJourneyScreenState::Inputs i) { pushed.push_back(i); };
  s.setServices(services);
  s.openStatus();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_TRUE(pushed[0].dueJourneyOnly);
  EXPECT_FALSE(pushed[0].selectedReference);
  // Read from `s` itself, not from the pushed inputs: the journey is named by the bill's label.
  EXPECT_EQ(s.dueJourney().reference, u"INV-7"_qs);
  EXPECT_TRUE(s.dueJourney().voucherAction.isValid());
}

TEST(BillJourneyTexts, NonBillNounsAndLaterDebits) {
  BillJourneyScreenState s;
  // A source_noun changes the first fact from "Original bill · including GST" to "Original
  // amount". The later debits go in at index 1, making three facts out of two.
  s.setInputs(inputs(bill({{"source_noun", "Advance paid"}, {"show_later_debits", true}, {"later_debit_additions", 250}})));
  ASSERT_EQ(s.factList().size(), 3u);
  EXPECT_EQ(s.factList()[0].label, u"Original amount"_qs);
  EXPECT_EQ(s.factList()[1].money, u"₹250"_qs);
  EXPECT_EQ(s.header().sourceNoun, u"Advance paid"_qs);
  EXPECT_EQ(s.header().dateLine, u"5 Apr 2024 · As on 30 Apr 2024"_qs);
  s.setInputs(inputs(bill({{"show_later_debits", "true"}})));
  EXPECT_EQ(s.factList().size(), 2u) << "later debits only when the flag is exactly true";
  EXPECT_EQ(s.factList()[0].label, u"Original bill · including GST"_qs);
}

TEST(BillJourneyTexts, RowFormsReadersAndStacking) {
  CustomerBillJourneyState r;
  // Of the last two flags the first asks for the journey form and the second for the event form;
  // both are set here to see which one is used.
  r.setRow(bill(), {}, {}, nullptr, {}, true, true);
  EXPECT_EQ(r.form(), CustomerBillJourneyState::Form::Event) << "eventOnly wins over journeyOnly";
  r.setRow(bill({{"amount", 9000}, {"date_label", "05-Apr-2024"}, {"due_label", " Due 5 May "}, {"invoice_key", "k-7"}}), {}, {},
           nullptr, {}, false, false);
  EXPECT_EQ(r.amount().toDouble(), 9000) << "amount before remaining_principal";
  EXPECT_EQ(r.subtitle(), u"05-Apr-2024 • Due 5 May"_qs);
  // The key is "bill-" followed by invoice_key.
  EXPECT_EQ(r.key(), u"bill-k-7"_qs);
  Json bare = bill();
  bare.erase("remaining_principal");
  // With neither amount nor remaining_principal on the bill, the row reads outstanding.
  bare["outstanding"] = -2500;
  bare["voucher_scope"] = {{"to_date", "20240601"}};
  // Removed so that voucher_scope is the one place left to give the as-on date.
  bare.erase("voucher_request");
  r.setRow(bare, {}, {}, nullptr, {}, false, false);
  EXPECT_EQ(r.amount().toDouble(), -2500) << "the money view shows it unsigned";
  EXPECT_EQ(r.journeyAsOn(), u"20240601"_qs);
  // The subtitle wants a ready-made date_label; invoice_date_ymd still holds 20240405 here and is
  // not used for it.
  EXPECT_EQ(r.subtitle(), u"Date unavailable"_qs);
  bare.erase("voucher_scope");
  r.setRow(bare, {}, {}, nullptr, {}, false, false);
  EXPECT_EQ(r.journeyAsOn(), QString());
  // The update replaces voucher_request whole, so it now holds to_date alone and the as-on date
  // comes from there.
  r.setRow(bill({{"voucher_request", {{"to_date", "20240702"}}}}), {}, {}, nullptr, {}, false, false);
  EXPECT_EQ(r.journeyAsOn(), u"20240702"_qs);
  // The third argument gives the as-on date directly. This bill's voucher_request has no to_date,
  // so the two sources do not compete here.
  r.setRow(bill(), {}, u"20240430"_qs, nullptr, {}, false, false);
  EXPECT_EQ(r.journeyAsOn(), u"20240430"_qs);

  // An event row: title, voucher words, counter ledgers, caveat; the whole voucher's lines.
  const Json event{{"amount", -2500},
                   {"date_label", "20-Apr-2024"},
                   {"source", {{"voucher_type", "Receipt"}, {"voucher_number", "R/9"}, {"caveat", " part "},
                               {"counter_ledgers", Json::array({{{"name", "Bank"}}, "Cash", 5})},
                               {"cash_bank_received", 2500},
                               {"original_lines", Json::array({{{"ledger_name", "Apex"}, {"amount", 2500}}, {{"label", "HDFC"}}, 3})}}}};
  r.setRow(event, {}, {}, nullptr, {}, false, true);
  EXPECT_EQ(r.title(), u"Payment / settlement"_qs);
  // The counter ledgers mix a map with a name, a text and a number, and each becomes a word. The
  // caveat " part " is trimmed before it is joined on.
  EXPECT_EQ(r.subtitle(), u"20-Apr-2024 • Receipt R/9 • Bank, Cash, 5 • part"_qs);
  EXPECT_EQ(r.amount().toDouble(), -2500) << "an event keeps its sign";
  EXPECT_FALSE(r.tappable()) << "no voucher request";
  // Three original_lines go in and the bare 3 is dropped. HDFC was sent without an amount, and
  // hasAmount says so; its name comes from label where Apex uses ledger_name.
  ASSERT_EQ(r.lineList().size(), 2u);
  EXPECT_TRUE(r.lineList()[0].hasAmount);
  EXPECT_FALSE(r.lineList()[1].hasAmount);
  EXPECT_EQ(r.lineList()[1].name, u"HDFC"_qs);

  const Json names = Json::array({{{"name", "Bank"}}, "Cash"});
  EXPECT_EQ(cbj::sourceNames(&names), u"Bank, Cash"_qs);
  const Json notList = "Bank";
  // A lone text is not taken as a list of one.
  EXPECT_EQ(cbj::sourceNames(&notList), QString());
  const Json t1 = "1250.50", t2 = "₹1,250", n7 = 7, spaced = "  INV-1 ", blank = "   ", zero = 0;
  EXPECT_EQ(customer_readers::number(&t1), 1250.5);
  // Plain decimal text is read, but text with a rupee sign and a grouping comma gives no number at
  // all, not a partial one or zero.
  EXPECT_EQ(customer_readers::number(&t2), std::nullopt);
  EXPECT_EQ(customer_readers::number(&n7), 7);
  EXPECT_EQ(customer_readers::number(nullptr), std::nullopt);
  EXPECT_EQ(customer_readers::clean(&spaced), u"INV-1"_qs);
  EXPECT_EQ(customer_readers::clean(&blank), std::nullopt);
  // Zero is a value and becomes "0", while text of spaces alone counts as nothing.
  EXPECT_EQ(customer_readers::clean(&zero), u"0"_qs);
  // Both limits must be met and both include their edge: the first value at most 360, the second
  // at least 1.3. Either 361 or 1.29 is enough to turn stacking off.
  EXPECT_TRUE(cbj::stackExactMoney(360, 1.3));
  EXPECT_FALSE(cbj::stackExactMoney(361, 1.3));
  EXPECT_FALSE(cbj::stackExactMoney(360, 1.29));
}

}  // namespace bill_journey_test
