// The supplier question pages as rows: the frame's states, each body's hero lines, notes and cards from
// small replies, the drills' inputs (old bills, entry lists with merged months, habit bills) and the words.
#include "final/payables/payables_words.h"
#include "final/payables/supplier_lane_pages.h"
#include "kits/report/onb_fmt.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace supplier_lane_pages_test {

namespace lp = supplier_lane_pages;
namespace pv = payables_view;
using namespace Qt::Literals::StringLiterals;

// Keeps the order of the rows, so heroLines(b)[2] is the third line of the hero box; tests count
// these lines to see which optional ones were added.
QStringList heroLines(const pv::Built& b) {
  QStringList out;
  for (const pv::Row& r : b.rows)
    if (r.key.startsWith(u"hero-line-"_s)) out << r.text;
  return out;
}
// A missing row reads as "(none)", which keeps it apart from a row that exists with empty text.
QString textOf(const pv::Built& b, const QString& key) {
  const pv::Row* r = b.find(key);
  return r ? r->text : u"(none)"_s;
}

// The bill row below belongs to s1 whatever suppliers are passed in; the drill at the end of
// OlderBillsPage relies on that to tell a supplier with bills from one without.
Json older(Json totals, Json suppliers, const char* state = "available") {
  return Json{{"state", state}, {"totals", std::move(totals)}, {"suppliers", std::move(suppliers)},
              {"rows", Json::array({{{"ledger_guid", "s1"}, {"voucher_guid", "v1"}, {"reference_occurrence", 1}}})}};
}
Json supplier(const char* guid) {
  return Json{{"ledger_guid", guid}, {"supplier", "MEHTA STEELS"}, {"bill_count", 2}, {"oldest_bill_date", "20231201"}, {"amount", "5000"}};
}

TEST(LanePages, TheFrameShowsPendingFailureOrTheReasonBeforeTheBody) {
  // The last argument is the reply pointer and the failed flag. Empty braces mean no reply and no
  // failure, which the frame shows as pending.
  const pv::Built pending = lp::olderBillsPage(u"Sahyadri Traders"_s, u"20240331"_s, 90, {});
  // Read by index, not by key, because the order is the point: question, company, then the
  // controls.
  EXPECT_EQ(pending.rows[0].key, u"lane-question"_s);
  EXPECT_EQ(pending.rows[0].text, u"How much do we owe suppliers on bills older than 90 days?"_s);
  EXPECT_EQ(pending.rows[1].text, u"Sahyadri Traders"_s);
  EXPECT_EQ(pending.rows[2].key, u"older-bills-date"_s) << "the controls under the company, at all times";
  EXPECT_TRUE(pending.firstOf(u"spinner"_s));
  EXPECT_EQ(pending.title, u"Old supplier bills"_s);
  const pv::Built failed = lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {nullptr, true});
  EXPECT_EQ(textOf(failed, u"lane-failed"_s), u"This answer could not be read."_s);
  // tapOf is dereferenced on the next line, so a missing button has to stop the test here.
  ASSERT_TRUE(failed.tapOf(u"lane-retry"_s));
  EXPECT_EQ(failed.tapOf(u"lane-retry"_s)->action, u"retry"_s);
  EXPECT_TRUE(failed.find(u"older-bills-days"_s)) << "the controls stay";
  // Neither totals nor suppliers are needed for the reason to appear; the frame adds it on its
  // own.
  Json r = older(Json::object(), Json::array());
  r["reason"] = "Bills without a date are left out.";
  const pv::Built ready = lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {&r, false});
  EXPECT_EQ(textOf(ready, u"lane-reason"_s), u"Bills without a date are left out."_s);
  // The page gets r by address, so this edit is seen by the next build. An empty reason gives no
  // row, not a blank one.
  r["reason"] = "";
  EXPECT_FALSE(lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {&r, false}).find(u"lane-reason"_s));
}

TEST(OlderBillsPage, ChipsDialogWordsAndBody) {
  // The chips: the count's preset selected, else none and the action chip names the count.
  for (const auto& [days, selected, other] : {std::tuple{90, 2, "Other"}, {45, -1, "Over 45 days · Change"}, {30, 0, "Other"}}) {
    // No reply is passed: the chips depend on the days argument alone. An expected index of -1
    // equals none of 0 to 3, so 45 must leave all four presets unselected.
    const pv::Built b = lp::olderBillsPage(u"S"_s, u"20240331"_s, days, {});
    const pv::Row* chips = b.find(u"older-bills-days"_s);
    ASSERT_TRUE(chips);
    // Four presets and the action chip at index 4; the reads below depend on this size.
    ASSERT_EQ(chips->items.size(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chips->items[i].toMap()[u"selected"_s].toBool(), i == selected) << days << " " << i;
    EXPECT_EQ(chips->items[4].toMap()[u"text"_s].toString(), QString::fromUtf8(other));
    // A preset hands its number on as text in arg, while the action chip opens the dialog through
    // an action of its own.
    EXPECT_EQ(b.tapOf(u"older-bills-days-60"_s)->arg, u"60"_s);
    EXPECT_EQ(b.tapOf(u"older-bills-days-other"_s)->action, u"otherDays"_s);
  }
  EXPECT_EQ(textOf(lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {}), u"older-bills-date"_s), u"As on 31-Mar-2024 · Change"_s);
  // The dialog's rule.
  for (const auto& [typed, n] : {std::pair{"0", 0}, {"36500", 36500}, {" 45 ", 45}, {"90", 90}})
    EXPECT_EQ(lp::typedDays(QString::fromUtf8(typed)), std::optional<int>(n)) << typed;
  // Accepted are whole numbers from 0 to 36500, both ends included, with blanks around them. 36501
  // is one too many, a plus sign is refused although it reads as a number, and digits of another
  // script are refused too.
  for (const char* bad : {"36501", "-1", "45.5", "", "abc", "4 5", "+45", "٤٥"}) EXPECT_FALSE(lp::typedDays(QString::fromUtf8(bad))) << bad;

  // Unavailable: no hero without suppliers, the full body with them.
  Json none = older(Json::object(), Json::array(), "unavailable");
  // The state alone does not decide: with the same "unavailable" but one supplier in the list, the
  // hero figure is there again.
  EXPECT_FALSE(lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {&none, false}).find(u"hero-figure"_s));
  Json some = older({{"amount", "5000"}, {"bill_count", 2}}, Json::array({supplier("s1")}), "unavailable");
  const pv::Built b = lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {&some, false});
  EXPECT_TRUE(b.find(u"hero-figure"_s));
  EXPECT_EQ(textOf(b, u"hero-title"_s), u"Owed on bills older than 90 days"_s);
  EXPECT_EQ(heroLines(b), QStringList{u"2 bills · 1 suppliers"_s}) << "no we_owe, no unassessed: one line";
  // The reply holds the name in capitals; the page shows it in display case.
  EXPECT_EQ(textOf(b, u"older-bills-supplier-s1"_s), u"Mehta Steels"_s);
  EXPECT_EQ(textOf(b, u"older-bills-supplier-s1-line"_s), u"2 bills · oldest 01-Dec-2023"_s);
  EXPECT_EQ(b.tapOf(u"older-bills-supplier-s1-view"_s)->arg, u"s1"_s) << "the whole card opens";
  // we_owe adds a line; an unassessed "0.00" adds none, another amount does.
  for (const auto& [unassessed, lines] : {std::pair{Json("0.00"), 2}, {Json(0), 2}, {Json("12.50"), 3}, {Json("x"), 2}}) {
    // Two lines are the bill count and we_owe; a third comes only from an amount that reads as
    // other than zero. "0.00" and 0 are equal by value, and "x" cannot be read, so neither adds a
    // line, while "12.50" does.
    Json r = older({{"amount", "5000"}, {"bill_count", 2}, {"we_owe", "9000"}, {"unassessed_amount", unassessed}}, Json::array({supplier("s1")}));
    EXPECT_EQ(heroLines(lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {&r, false})).size(), lines) << unassessed.dump();
  }
  // The amount is a plain 0 here, and the 45 in the sentence comes from the page's argument, as
  // this reply holds no days.
  Json empty = older({{"amount", 0}}, Json::array());
  EXPECT_EQ(textOf(lp::olderBillsPage(u"S"_s, u"20240331"_s, 45, {&empty, false}), u"older-bills-none"_s),
            u"No supplier bill older than 45 days is unpaid on this date."_s);
  // An amount that cannot be read shows a dash, so that it is not mistaken for a debt of zero.
  Json unread = older({{"amount", "n/a"}}, Json::array());
  EXPECT_EQ(textOf(lp::olderBillsPage(u"S"_s, u"20240331"_s, 90, {&unread, false}), u"hero-figure"_s), u"—"_s);
  // The drill: the supplier's own rows only; a supplier without rows opens an empty page.
  const Json in = lp::oldBillsInputs(some, supplier("s1"), 90);
  // The reply's one row carries ledger_guid s1, so it goes to supplier s1; for s9 below the same
  // reply gives an empty list, not an error.
  EXPECT_EQ(in["bills"].size(), 1u);
  EXPECT_EQ(in["days"], 90);
  EXPECT_TRUE(lp::oldBillsInputs(some, supplier("s9"), 90)["bills"].empty());
}

// A reply with one quiet supplier, q1; extra changes it for a single case.
Json quiet(Json extra = Json::object()) {
  Json r{{"totals", {{"quiet_supplier_count", 1}, {"quiet_comparison_purchases", "8000"}, {"active_supplier_count", 4}}},
         {"rows", Json::array({{{"ledger_guid", "q1"},
                                {"supplier", "GUPTA AGENCIES"},
                                {"comparison_purchases", "8000"},
                                {"last_purchase_date", "20231115"},
                                {"days_since_last_purchase", 137},
                                {"main_period_outside_bills", {{"bill_count", 2}, {"value_exact", "300"}}},
                                {"comparison_entries", Json::array()},
                                {"main_period_entries", Json::array({{{"voucher_guid", "d1"}}})}}})}};
  // Replaces a top-level key whole and does not merge. A case that passes its own totals therefore
  // loses quiet_supplier_count and the other two figures.
  for (auto& [k, v] : extra.items()) r[k] = v;
  return r;
}

TEST(QuietSuppliersPage, FigureNotesLinesAndCards) {
  // Several cases pass a temporary reply and read the page after it is gone, so what is built must
  // not point back into the reply.
  const auto page = [](const Json& r) {
    return lp::quietSuppliersPage(u"S"_s, u"20240101"_s, u"20240331"_s, u"20231001"_s, u"20231231"_s, u"before"_s, {&r, false});
  };
  // Kept under a name because the entry list at the end is built from its first row.
  const Json r = quiet();
  const pv::Built b = page(r);
  EXPECT_EQ(textOf(b, u"hero-figure"_s), u"1 suppliers"_s);
  // The expected text is built with OnbFmt::window, so this line fixes the order, chosen period
  // before earlier period, and not how a window is written.
  EXPECT_EQ(textOf(b, u"hero-date"_s), u"No purchase "_s + OnbFmt::window(u"20240101"_s, u"20240331"_s) + u" · bought "_s +
                                            OnbFmt::window(u"20231001"_s, u"20231231"_s));
  EXPECT_EQ(heroLines(b).size(), 2);
  // The comparison control gets both periods and the relation.
  const pv::Row* compare = b.find(u"quiet-compare"_s);
  ASSERT_TRUE(compare);
  EXPECT_EQ(compare->kind, u"compare"_s);
  // The control has no date fields of its own: text and caption carry the chosen period, figure
  // and detail the earlier one, note the relation. Whatever draws the "compare" kind must read
  // them in these roles.
  EXPECT_EQ(QStringList({compare->text, compare->caption, compare->figure, compare->detail, compare->note}),
            QStringList({u"20240101"_s, u"20240331"_s, u"20231001"_s, u"20231231"_s, u"before"_s}));
  EXPECT_EQ(textOf(b, u"quiet-supplier-q1-last"_s), u"Last purchase"_s);
  // The sample's 137 days fit its dates: 15 in November, 31 each in December, January and March
  // and 29 in February 2024 bring 15 November to 31 March.
  EXPECT_EQ(b.find(u"quiet-supplier-q1-last"_s)->amount, u"15-Nov-2023 · 137 days ago"_s);
  EXPECT_TRUE(textOf(b, u"quiet-supplier-q1-outside"_s).startsWith(u"Billed us 2 Purchase-type bills"_s));
  EXPECT_FALSE(b.find(u"quiet-empty"_s)) << "rows: no note";
  // The unassigned line and the not-tested line join the box.
  const pv::Built more = page(quiet({{"totals", {{"unassigned_comparison_entries", 3}, {"unassigned_comparison_amount", "45"}}},
                                     {"outside_comparison", {{"bill_count", 1}, {"value_exact", "10"}}}}));
  // The two usual lines plus one for each addition. The unassigned line stands at index 2, ahead
  // of the not-tested line.
  EXPECT_EQ(heroLines(more).size(), 4);
  EXPECT_EQ(heroLines(more)[2], u"3 earlier purchase entries name no supplier (₹45.00); not tested"_s);
  // no_activity with and without the outside reason.
  const pv::Built outside = page(quiet({{"state", "no_activity"}, {"empty_reason", "only_bills_outside_purchase_accounts"}, {"rows", Json::array()}}));
  // Only this empty_reason replaces the figure. The plain no_activity case below keeps "1
  // suppliers" from the totals and changes just the note.
  EXPECT_EQ(textOf(outside, u"hero-figure"_s), u"Not checked"_s);
  EXPECT_TRUE(textOf(outside, u"quiet-empty"_s).startsWith(u"No goods purchase (Purchase Accounts)"_s));
  const pv::Built plain = page(quiet({{"state", "no_activity"}, {"rows", Json::array()}}));
  EXPECT_EQ(textOf(plain, u"hero-figure"_s), u"1 suppliers"_s);
  EXPECT_EQ(textOf(plain, u"quiet-empty"_s), u"No purchase from a named supplier in the earlier period."_s);
  // Without a state, empty rows are good news: there were earlier suppliers and none went quiet.
  // The sentence must differ from the no_activity one above.
  EXPECT_EQ(textOf(page(quiet({{"rows", Json::array()}})), u"quiet-empty"_s),
            u"Every supplier bought from in the earlier period has been bought from again."_s);
  // The entry list: two sections in order, the title in display case.
  const Json in = lp::quietEntriesInputs(r["rows"][0]);
  EXPECT_EQ(in["title"], "Gupta Agencies");
  // Both sections are handed over even when one has no entries, so their positions stay fixed;
  // leaving out the empty one is up to the list that shows them.
  ASSERT_EQ(in["sections"].size(), 2u);
  EXPECT_EQ(in["sections"][0]["heading"], "Earlier period purchases");
  EXPECT_TRUE(in["sections"][0]["entries"].empty()) << "the entry list leaves an empty section out";
  EXPECT_EQ(in["sections"][1]["heading"], "Reductions in the chosen period");
}

TEST(SupplierRatePage, ChangesNotesUnitsAndMergedMonths) {
  // The comparison is the part that varies; the guid i1 ends up in the row keys read below.
  const auto item = [](Json cmp) { return Json{{"item_guid", "i1"}, {"item_name", "MS ROD 8mm"}, {"comparison", std::move(cmp)}}; };
  const auto available = [](Json pct, const char* unit = "kg") {
    Json c{{"state", "available"}, {"first_month", "202404"}, {"latest_month", "202409"}, {"first_rate", "52.5"}, {"latest_rate", "55"},
           {"unit", unit}, {"direction", "up"}};
    // For null the key is left out, which makes the page fall back on the direction word "up".
    if (!pct.is_null()) c["percent_change"] = pct;
    return c;
  };
  const auto page = [](const Json& r) { return lp::rateChangePage(u"S"_s, u"MEHTA STEELS"_s, u"20240401"_s, u"20250331"_s, {&r, false}); };
  // One decimal and a sign: -3.25 becomes -3.3% and 4.76 becomes +4.8%, while 0 carries no sign.
  for (const auto& [pct, shown] : {std::pair{Json(0), "0.0%"}, {Json(-3.25), "-3.3%"}, {Json(4.76), "+4.8%"}, {Json(nullptr), "up"}}) {
    const Json r{{"items", Json::array({item(available(pct))})}};
    const pv::Built b = page(r);
    EXPECT_EQ(b.find(u"rate-item-i1-change"_s)->amount, QString::fromUtf8(shown)) << pct.dump();
    EXPECT_EQ(textOf(b, u"rate-item-i1-first"_s), u"Apr 2024"_s);
    // The rate comes as "52.5" and is filled up to two decimals; the unit follows after a slash.
    EXPECT_EQ(b.find(u"rate-item-i1-first"_s)->amount, u"₹52.50 / kg"_s);
  }
  // An empty or null unit drops the slash as well, leaving the bare rate.
  EXPECT_EQ(lp::rateText(Json("52.5"), Json("")), u"₹52.50"_s);
  EXPECT_EQ(lp::rateText(Json("52.5"), Json(nullptr)), u"₹52.50"_s);
  // A state other than available, with no reason given, still gets its note, so the item does not
  // stand there without explanation.
  const Json notCompared{{"items", Json::array({item({{"state", "one_month"}})})}};
  EXPECT_EQ(textOf(page(notCompared), u"rate-item-i1-note"_s), u"Not compared."_s);
  EXPECT_EQ(textOf(page(notCompared), u"lane-question"_s), u"Have Mehta Steels's purchase rates gone up?"_s);
  // "Not in any rate" only beside items.
  const Json without{{"state", "no_activity"}, {"empty_reason", "no_item_lines"}, {"items", Json::array()},
                     {"bills_without_items", {{"count", 4}, {"credited_to_supplier", "100"}}}};
  // The state and reason here match the cases of supplierRateEmptySentence, and the page uses that
  // wording for its empty note.
  const pv::Built empty = page(without);
  EXPECT_EQ(heroLines(empty).size(), 2);
  EXPECT_TRUE(textOf(empty, u"rate-empty"_s).startsWith(u"4 Purchase invoices"_s));
  // Only the items change; the state stays no_activity. The third hero line thus depends on the
  // presence of items and not on the state.
  Json with = without;
  with["items"] = Json::array({item(available(1))});
  EXPECT_EQ(heroLines(page(with)).size(), 3);
  // The entry list: a month per section, merged headings keep both months' bills in date order.
  const Json months{{"item_name", "MS ROD"},
                    {"months", Json::array({{{"month", "20240401"}, {"rate", "50"}, {"unit", "kg"},
                                             {"bills", Json::array({{{"voucher_guid", "b2"}, {"voucher_date", "20240420"}, {"item_amount", "500"}}})}},
                                            {{"month", "20240501"}, {"unit", "kg"}},
                                            {{"month", "20240415"}, {"rate", "50"}, {"unit", "kg"},
                                             {"bills", Json::array({{{"voucher_guid", "b1"}, {"voucher_date", "20240405"}, {"item_amount", "300"}}})}}})}};
  // The first and third months both fall in April 2024 with rate 50 per kg, so they get the same
  // heading and become one section. May lies between them in the reply but comes second in the
  // result.
  const Json in = lp::rateEntriesInputs(months);
  // The item name stays as written, while the quiet list puts its supplier's name in display case.
  EXPECT_EQ(in["title"], "MS ROD");
  ASSERT_EQ(in["sections"].size(), 2u);
  EXPECT_EQ(in["sections"][0]["heading"], "Apr 2024 · ₹50.00 / kg");
  EXPECT_EQ(in["sections"][1]["heading"], "May 2024 · no complete rate");
  ASSERT_EQ(in["sections"][0]["entries"].size(), 2u) << "both months' bills kept";
  // b1 of 5 April comes before b2 of 20 April although its month stood later in the reply: merged
  // bills are sorted by date, not appended.
  EXPECT_EQ(in["sections"][0]["entries"][0]["voucher_guid"], "b1");
  // The bill's item_amount is passed on as amount, still as text.
  EXPECT_EQ(in["sections"][0]["entries"][0]["amount"], "300");
  // The bills carry no voucher type, so the list input fills it in.
  EXPECT_EQ(in["sections"][0]["entries"][0]["voucher_type"], "Purchase");
  // May has neither a rate nor a bills key; it keeps its section with an empty list instead of
  // failing on the missing key.
  EXPECT_TRUE(in["sections"][1]["entries"].empty());
}

TEST(PartiesPage, LinesNotesAndLedgerButtons) {
  const auto page = [](const Json& r) { return lp::partiesPage(u"S"_s, u"20240331"_s, {&r, false}); };
  // is_own_unit is the text "true" on purpose; a later copy turns it into a real boolean to show
  // the difference.
  Json party{{"party_key", "p1"}, {"label", "SHAH BROTHERS"}, {"is_own_unit", "true"}, {"separate_ledgers", true}, {"trades_both_ways", true},
             {"purchase_vouchers", 3}, {"sales_vouchers", 5},
             {"debtor_ledgers", Json::array({{{"ledger_guid", "d1"}, {"name", "SHAH BROS (SALES)"}}, {{"ledger_guid", "d2"}, {"name", "SHAH 2"}}})},
             {"creditor_ledgers", Json::array({{{"ledger_guid", "c1"}, {"name", "SHAH BROS (PURCHASE)"}}})}};
  // Null stands for a reply without own_units. Zero and absent must look alike: two hero lines,
  // none about own units.
  for (const Json& own : {Json(0), Json(nullptr)}) {
    Json r{{"totals", {{"parties", 1}, {"separate_ledgers", 1}}}, {"rows", Json::array({party})}};
    if (!own.is_null()) r["totals"]["own_units"] = own;
    EXPECT_EQ(heroLines(page(r)).size(), 2) << own.dump();
  }
  const Json r{{"totals", {{"parties", 1}, {"own_units", 1}}}, {"rows", Json::array({party})}};
  const pv::Built b = page(r);
  // One own unit adds the third line. It is taken from the totals, as the row's own flag is still
  // text here.
  EXPECT_EQ(heroLines(b).size(), 3);
  EXPECT_EQ(textOf(b, u"hero-figure"_s), u"1 parties"_s);
  EXPECT_FALSE(b.find(u"party-p1-gstin"_s));
  EXPECT_FALSE(b.find(u"party-p1-own"_s)) << "\"true\" as text is not true";
  EXPECT_EQ(textOf(b, u"party-p1-both"_s), u"On 3 purchase bills and 5 sales bills."_s);
  std::vector<QString> buttons;
  // Collected in row order, so the comparison below also fixes that both customer ledgers come
  // before the supplier ledger.
  for (const pv::Row& row : b.rows)
    if (row.key.startsWith(u"party-ledger-"_s)) buttons.push_back(row.text);
  EXPECT_EQ(buttons, (std::vector<QString>{u"Customer ledger: Shah Bros (Sales) ›"_s, u"Customer ledger: Shah 2 ›"_s,
                                           u"Supplier ledger: Shah Bros (Purchase) ›"_s}));
  EXPECT_EQ(b.tapOf(u"party-ledger-c1"_s)->action, u"ledger"_s);
  // Only the ledger buttons open something, since one party can have several ledgers and a tap on
  // the card could not tell which is meant.
  EXPECT_FALSE(b.tapOf(u"party-p1"_s)) << "the card itself does not react";
  // A copy, so that r stays without a GSTIN for the check made above.
  Json gst = r;
  gst["rows"][0]["gstin"] = "27AAAPS1234F1Z5";
  gst["rows"][0]["is_own_unit"] = true;
  EXPECT_EQ(textOf(page(gst), u"party-p1-gstin"_s), u"GSTIN 27AAAPS1234F1Z5"_s);
  EXPECT_TRUE(page(gst).find(u"party-p1-own"_s));
  // This reply has no totals at all; the empty sentence needs only the empty rows.
  EXPECT_EQ(textOf(page(Json{{"rows", Json::array()}}), u"parties-none"_s), u"No party is both a customer and a supplier."_s);
}

TEST(TermsPage, DaysVerdictsFiguresAndNotes) {
  // Singular goes by value, so 1 and 1.0 both give "1 day". A fraction is kept, text holding a
  // number is read, and null or other text shows a dash, which differs from the "0 days" of a real
  // zero.
  for (const auto& [v, shown] : {std::pair{Json(30), "30 days"}, {Json(1), "1 day"}, {Json(1.0), "1 day"}, {Json(12.5), "12.5 days"},
                                 {Json("45"), "45 days"}, {Json(0), "0 days"}, {Json(nullptr), "—"}, {Json("soon"), "—"}})
    EXPECT_EQ(payables_words::days(v), QString::fromUtf8(shown)) << v.dump();
  // ownRecent marks the payment time as taken from this supplier's own bills, which gives the
  // label "We pay in"; the second row below has "books" and gets the label for the whole book's
  // time.
  const Json row{{"ledger_guid", "s1"}, {"supplier", "MEHTA STEELS"}, {"credit_days", 30}, {"habit_source", "ownRecent"},
                 {"habit_days", 41.5}, {"verdict", "later"}, {"terms_source_label", "Credit period on his ledger"},
                 {"habit_source_label", "From 6 of his bills"}};
  Json unknown = row;
  unknown["ledger_guid"] = "s2";
  // A verdict the page has no words for: it must appear as it came, in the neutral tone, and not
  // vanish or be coloured as late.
  unknown["verdict"] = "disputed";
  unknown["habit_source"] = "books";
  const auto page = [](const Json& r) { return lp::termsPage(u"S"_s, u"20240401"_s, u"20250331"_s, {&r, false}); };
  const Json r{{"state", "unavailable"}, {"habit_as_on", "20250331"}, {"rows", Json::array({row, unknown})},
               {"totals", {{"later_than_terms", 1}, {"suppliers_with_terms", 2}, {"suppliers_without_terms", 0}}}};
  // An unavailable state blanks only the hero figure; the supplier cards and the hero lines are
  // still built from the rows and totals.
  const pv::Built b = page(r);
  EXPECT_EQ(b.title, u"Credit terms"_s);
  EXPECT_EQ(textOf(b, u"hero-figure"_s), u"—"_s);
  // suppliers_without_terms is 0 here and still gets its line; further down the key is erased and
  // the line goes. Own units on the parties page work differently, where 0 is hidden.
  EXPECT_EQ(heroLines(b).size(), 3) << "0 without terms shown";
  EXPECT_EQ(b.find(u"terms-payment-supplier-s1-terms"_s)->amount, u"30 days"_s);
  EXPECT_EQ(textOf(b, u"terms-payment-supplier-s1-habit"_s), u"We pay in"_s);
  EXPECT_EQ(textOf(b, u"terms-payment-supplier-s2-habit"_s), u"Book's typical time"_s);
  EXPECT_EQ(textOf(b, u"terms-payment-verdict-s1"_s), u"Paid later than terms"_s);
  EXPECT_EQ(b.find(u"terms-payment-verdict-s1"_s)->tone, u"danger"_s);
  EXPECT_EQ(textOf(b, u"terms-payment-verdict-s2"_s), u"disputed"_s);
  EXPECT_EQ(b.find(u"terms-payment-verdict-s2"_s)->tone, u"ink"_s);
  Json available = r;
  available["state"] = "available";
  available["totals"].erase("suppliers_without_terms");
  // Built from later_than_terms 1 and suppliers_with_terms 2; suppliers without terms are not part
  // of the second number.
  EXPECT_EQ(textOf(page(available), u"hero-figure"_s), u"1 of 2 suppliers"_s);
  EXPECT_EQ(heroLines(page(available)).size(), 2) << "absent without-terms hidden";
  // With state zero and empty totals the hero, the reason and the zero note all appear together;
  // none replaces another.
  const Json zero{{"state", "zero"}, {"reason", "No credit periods."}, {"rows", Json::array()}, {"totals", Json::object()}};
  const pv::Built z = page(zero);
  EXPECT_TRUE(z.find(u"hero-figure"_s));
  EXPECT_EQ(textOf(z, u"terms-payment-reason"_s), u"No credit periods."_s);
  EXPECT_TRUE(z.find(u"terms-payment-zero"_s));
  // This page has its own key prefix, so its retry button is terms-payment-retry and not
  // lane-retry, but the action is the same.
  const pv::Built failed = lp::termsPage(u"S"_s, u"20240401"_s, u"20250331"_s, {nullptr, true});
  EXPECT_EQ(failed.tapOf(u"terms-payment-retry"_s)->action, u"retry"_s);
  // These two verdicts occur in no row above, so the words are checked directly.
  EXPECT_EQ(lp::verdictWords(Json("within")), u"Paid within terms"_s);
  EXPECT_EQ(lp::verdictWords(Json("not_judged")), u"Not judged: not his own payment time"_s);
}

}  // namespace supplier_lane_pages_test
