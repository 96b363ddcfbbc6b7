// The payables views' rows as their views draw them: the words, layout choices, shares, weights, timings and
// what each tap opens, built from small maps of the replies.
#include "final/payables/payables_view_rows.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_rows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_rows_test {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Tap;

// Every amount measures 100 wide: the thresholds are the widths.
pv::Layout fixed(double width, double scale = 1) {
  pv::Layout l;
  l.width = width;
  l.textScale = scale;
  // The callback ignores the text it is given, so the stacking thresholds below can be checked
  // without loading a font. With an amount of 100, a rule such as "amount + 120 over the width"
  // becomes a plain boundary at 220.
  l.figureWidth = [](const QString&) { return 100.0; };
  return l;
}

// Every page builder tested here gets its input through this helper, so the company "co-1", the
// name "Sahyadri Traders" and the date 31-Mar-2024 in later expectations come from here and not
// from the maps. Changing a value here changes those expectations too.
pv::PageInputs inputs(Json map) {
  pv::PageInputs in;
  in.companyGuid = QStringLiteral("co-1");
  in.companyName = QStringLiteral("Sahyadri Traders");
  in.asOn = QStringLiteral("20240331");
  in.map = std::move(map);
  return in;
}

QString textOf(const pv::Built& b, const char* key) {
  const pv::Row* r = b.find(QString::fromLatin1(key));
  return r ? r->text : QStringLiteral("<none>");
}

// Keeps the rows in page order, so comparing the whole list also proves that no further row was
// added, which looking up single keys cannot show.
std::vector<QString> texts(const pv::Built& b) {
  std::vector<QString> out;
  for (const pv::Row& r : b.rows) out.push_back(r.text);
  return out;
}

bool shows(const pv::Built& b, const QString& t) {
  for (const pv::Row& r : b.rows)
    if (r.text == t) return true;
  return false;
}

TEST(PayablesWords, ReadersAndWords) {
  // Elements that are not maps are dropped from a list: of 1, {"a": 1} and "x" one row is left.
  EXPECT_EQ(pw::payablesRows(Json::array({1, Json{{"a", 1}}, "x"})).size(), 1u);
  // A map where a list was expected gives no rows; it is not taken as a single row. The next check
  // is the mirror case, where a list in place of a map becomes an empty map.
  EXPECT_TRUE(pw::payablesRows(Json{{"a", 1}}).empty());
  EXPECT_EQ(pw::payablesMap(Json::array()), Json::object());
  // Amounts may arrive as text. Text that is not a number gives no value instead of 0, which is
  // what lets the rows show "—" for unknown and "₹0.00" for nothing.
  EXPECT_EQ(pw::amount(Json("12.50")), 12.5);
  EXPECT_FALSE(pw::amount(Json("twelve")).has_value());
  // Empty text and null lead to the same words, so a page never has to tell the two apart for a
  // date.
  EXPECT_EQ(pw::date(Json("")), u"Not recorded"_qs);
  EXPECT_EQ(pw::date(Json()), u"Not recorded"_qs);
  // The count picks singular or plural and the optional flag picks the noun, "entries" in place of
  // "bills"; the unknown section of the due pages relies on that flag.
  EXPECT_EQ(pw::count(Json(1)), u"1 bill"_qs);
  EXPECT_EQ(pw::count(Json(2), true), u"2 entries"_qs);
  EXPECT_EQ(pw::count(Json(1), true), u"1 entry"_qs);
  EXPECT_EQ(pw::reference(Json{{"reference", ""}}), u"Unreferenced entry"_qs);
  EXPECT_EQ(pw::reference(Json{{"reference", "PB/7"}}), u"Bill PB/7"_qs);
  // The supplier's own invoice number wins over the voucher number when both are present. Without
  // it the source noun decides: money received becomes "Receipt 7" with a space, while another
  // noun such as "Debit note" is kept and joined with a middle dot.
  EXPECT_EQ(pw::entryTitle(Json{{"supplier_invoice_number", "INV-9"}, {"voucher_number", "7"}}), u"Bill INV-9"_qs);
  EXPECT_EQ(pw::entryTitle(Json{{"source_noun", "Money received from him"}, {"voucher_number", "7"}}), u"Receipt 7"_qs);
  EXPECT_EQ(pw::entryTitle(Json{{"source_noun", "Debit note"}, {"voucher_number", "7"}}), u"Debit note · 7"_qs);
  // Numbers and numeric text are both accepted. A whole number held as a double drops its decimals
  // (9.0 reads "9 days"), 41.5 keeps one, 1 is singular, and null or unreadable text gives a dash.
  const std::vector<std::pair<Json, QString>> days{{Json(30), u"30 days"_qs},   {Json(41.5), u"41.5 days"_qs}, {Json(1), u"1 day"_qs},
                                                   {Json(), u"—"_qs},           {Json("x"), u"—"_qs},          {Json("12.4"), u"12.4 days"_qs},
                                                   {Json(9.0), u"9 days"_qs}};
  for (const auto& [v, want] : days) EXPECT_EQ(pw::days(v), want) << v.dump();
}

// The view draws a row by its kind's enum: each word a builder gives is its own kind, whatever its humps;
// a word the view has no kind for is plain text.
TEST(PayablesViews, RowKindWords) {
  // The match is case-sensitive: "divider" has a kind, while "Divider" falls back to Plain, as do
  // the empty word and an unknown one.
  const std::vector<std::pair<QString, PayablesRows::Kind>> cases{
      {u"divider"_qs, PayablesRows::Divider},        {u"dueNow"_qs, PayablesRows::DueNow},
      {u"titleInfo"_qs, PayablesRows::TitleInfo},    {u"matrixTotals"_qs, PayablesRows::MatrixTotals},
      {u"linkLine"_qs, PayablesRows::LinkLine},      {u"window"_qs, PayablesRows::Window},
      {u"text"_qs, PayablesRows::Text},              {u"Divider"_qs, PayablesRows::Plain},
      {u""_qs, PayablesRows::Plain},                 {u"nothing"_qs, PayablesRows::Plain}};
  for (const auto& [word, kind] : cases) EXPECT_EQ(PayablesRows::of(word), kind) << word.toStdString();
  // Every row of a built page has a kind of its own or is plain text by name.
  const pv::Row rows[] = {pv::failureRow(u"f"_qs), pv::headingRow(u"h"_qs, u"Suppliers"_qs, {}),
                          pv::emptyRow(u"e"_qs, u"None"_qs), pv::linkRow(u"d"_qs, u"Choose"_qs, {}, u"chevron"_qs),
                          pv::dateRow(u"dr"_qs, u"31-Mar-2024"_qs, u"Change"_qs), pv::clockChoice(true, false)};
  // A builder whose kind word is misspelt would still compile and would quietly be drawn as plain
  // text. Running real builder output through the same lookup catches that.
  for (const pv::Row& r : rows) EXPECT_NE(PayablesRows::of(r.kind), PayablesRows::Plain) << r.kind.toStdString();
}

TEST(PayablesViews, PayablesRowCases) {
  // One line while width − amount − 30 is 110; two lines at 109.
  EXPECT_FALSE(pv::moneyRow(u"m"_qs, u"Balance"_qs, Json(12.5), {}, false, fixed(240)).stacked);
  EXPECT_TRUE(pv::moneyRow(u"m"_qs, u"Balance"_qs, Json(12.5), {}, false, fixed(239)).stacked);
  // The chevron slot is kept empty on a row without a tap, so amounts line up: only the chevron differs.
  const pv::Row plain = pv::moneyRow(u"m"_qs, u"Balance"_qs, Json("1234.5"), {}, false, fixed(300));
  const pv::Row tapped = pv::moneyRow(u"m"_qs, u"Balance"_qs, Json("1234.5"), {}, true, fixed(300));
  EXPECT_FALSE(plain.chevron);
  EXPECT_TRUE(tapped.chevron);
  EXPECT_EQ(plain.amount, tapped.amount);
  // Text amounts are formatted like numbers, with grouping and two decimals: "1234.5" becomes
  // ₹1,234.50.
  EXPECT_EQ(plain.amount, u"₹1,234.50"_qs);
  // A null amount shows a dash, not a zero. In the next check the minus sign stands before the
  // currency sign, so "-5" reads -₹5.00.
  EXPECT_EQ(pv::moneyRow(u"m"_qs, u"x"_qs, Json(), {}, false, fixed(300)).amount, u"—"_qs);
  EXPECT_EQ(pv::moneyRow(u"m"_qs, u"x"_qs, Json("-5"), {}, false, fixed(300)).amount, u"-₹5.00"_qs);
  // A heading without action label; a door without subtitle keeps its icon.
  const pv::Row heading = pv::headingRow(u"h"_qs, u"Suppliers"_qs, {});
  // The heading's caption is its action label, and an empty one also makes the heading untappable,
  // so no tap target exists without words for it.
  EXPECT_TRUE(heading.caption.isEmpty());
  EXPECT_FALSE(heading.tappable);
  EXPECT_EQ(pv::headingRow(u"h"_qs, u"Suppliers"_qs, u"See all"_qs).caption, u"See all"_qs);
  const pv::Row door = pv::linkRow(u"d"_qs, u"Choose supplier"_qs, {}, u"chevron"_qs);
  EXPECT_TRUE(door.caption.isEmpty());
  // The icon travels as a name in the row's figure field, separate from the subtitle, which is why
  // leaving out the subtitle cannot shift it.
  EXPECT_EQ(door.figure, u"chevron"_qs);
  EXPECT_EQ(pv::failureRow(u"f"_qs).text, u"This answer could not be read."_qs);
  EXPECT_EQ(pv::failureRow(u"f"_qs).caption, u"Try again"_qs);
  // A voucher row: its title and its money row run one action; without a detail line the money row has none.
  pv::Built v;
  Tap open;
  open.what = Tap::What::Voucher;
  open.voucherGuid = u"v-1"_qs;
  // voucherRow appends to the page it is given instead of returning a row: a title under the key
  // plus "-title", the money row under the key itself, and a closing divider.
  pv::voucherRow(v, u"vr"_qs, u"Purchase 12"_qs, u"Due 01-Apr-2024"_qs, Json(10), {}, open, fixed(300));
  // An ASSERT is used because the next line dereferences both pointers; an EXPECT would carry on
  // into a null dereference.
  ASSERT_TRUE(v.tapOf(u"vr-title"_qs) && v.tapOf(u"vr"_qs));
  EXPECT_EQ(*v.tapOf(u"vr-title"_qs), *v.tapOf(u"vr"_qs));
  EXPECT_TRUE(v.find(u"vr"_qs)->detail.isEmpty());
  EXPECT_EQ(v.rows.back().kind, u"divider"_qs);

  // The entry page.
  const Json received{{"supplier_name", "MEHTA STEEL WORKS"}, {"source_noun", "Money received from him"}, {"voucher_number", "RC/7"},
                      {"original_principal", 5000}, {"later_debit_additions", "0.00"}, {"settled_or_adjusted_total", 0},
                      {"remaining_principal", -5000}, {"voucher_guid", "rc-7"}, {"company_guid", "co-1"},
                      {"additions", Json::array()}};
  // This entry has a voucher and zero later additions, and the list of additions is empty while
  // reductions is absent. One page therefore covers both "nothing there" shapes next to the
  // opening balance built further down.
  const pv::Built page = pv::closingEntryPage(inputs(Json{{"entry", received}, {"note", "Matched oldest first."}}), fixed(300));
  EXPECT_EQ(page.title, u"Balance entry"_qs);
  // The name in capitals is shown in title case; the reply itself still holds "MEHTA STEEL WORKS".
  EXPECT_EQ(textOf(page, "entry-supplier"), u"Mehta Steel Works"_qs);
  EXPECT_EQ(textOf(page, "entry-company"), u"Sahyadri Traders · As on 31-Mar-2024"_qs);
  EXPECT_EQ(textOf(page, "entry-title"), u"Receipt RC/7"_qs);
  // The label of the original amount follows the source noun, so money received is not presented
  // as a bill.
  EXPECT_EQ(textOf(page, "entry-original"), u"Money received"_qs);
  EXPECT_FALSE(page.find(u"entry-later"_qs)) << "0.00 later additions are left out";
  EXPECT_EQ(textOf(page, "entry-note"), u"Matched oldest first."_qs);
  EXPECT_FALSE(page.find(u"entry-additions"_qs)) << "an empty list and a missing one show no section";
  EXPECT_FALSE(page.find(u"entry-reductions"_qs));
  // The key is fixed and not built from the voucher, and the voucher to open comes from the
  // entry's voucher_guid, "rc-7".
  ASSERT_TRUE(page.tapOf(u"supplier-original-voucher"_qs));
  EXPECT_EQ(page.tapOf(u"supplier-original-voucher"_qs)->voucherGuid, u"rc-7"_qs);

  // An opening balance with a journey, a missing later addition, movements with and without a voucher.
  Json opening{{"supplier_name", "Mehta"}, {"supplier_invoice_number", ""}, {"source_noun", "Opening balance"}, {"voucher_number", ""},
               {"original_principal", 800}, {"settled_or_adjusted_total", 300}, {"remaining_principal", 500},
               {"due_date_journey", {{"as_on", "20240331"}, {"status", "overdue"}}},
               {"reductions", Json::array({{{"source_noun", "Payment"}, {"voucher_number", "PY/1"}, {"amount", 300}, {"date_ymd", 20240105},
                                            {"voucher_guid", "py-1"}},
                                           {{"source_noun", "Journal"}, {"voucher_number", "J/2"}, {"amount", 0}, {"date_ymd", "20240106"}}})}};
  // Here later_debit_additions is absent rather than zero. A known zero is left out of the page,
  // while an unknown value must stay visible as a dash so the reader does not take it for nothing.
  const pv::Built ob = pv::closingEntryPage(inputs(Json{{"entry", opening}}), fixed(300));
  EXPECT_EQ(ob.find(u"entry-later"_qs)->amount, u"—"_qs) << "a missing later addition is shown";
  EXPECT_EQ(textOf(ob, "entry-no-voucher"), u"This opening balance has no original voucher."_qs);
  // The explanation and the voucher link exclude each other: with no voucher_guid the page gives
  // the reason and builds no link row.
  EXPECT_FALSE(ob.find(u"supplier-original-voucher"_qs));
  ASSERT_TRUE(ob.tapOf(u"entry-journey"_qs));
  EXPECT_EQ(ob.tapOf(u"entry-journey"_qs)->what, Tap::What::Journey);
  EXPECT_FALSE(ob.tapOf(u"entry-journey"_qs)->inputs.contains("voucher")) << "no voucher action on the journey";
  // The amount handed to the journey is the remaining principal, 500, not the original 800, and it
  // is sent as text. A JSON number 500 would not equal the string "500" here.
  EXPECT_EQ(ob.tapOf(u"entry-journey"_qs)->inputs["amount"], "500");
  EXPECT_EQ(textOf(ob, "entry-reductions"), u"Payments and adjustments"_qs);
  // Movement rows are keyed by section and position in the list, so the first reduction is
  // entry-reductions-0. Reordering the reply's list moves the keys with it.
  const pv::Row* paid = ob.find(u"entry-reductions-0"_qs);
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->text, u"Payment · PY/1"_qs);
  EXPECT_EQ(paid->detail, u"05-Jan-2024"_qs) << "a date that is not text is turned into text";
  EXPECT_TRUE(paid->chevron);
  const pv::Row* inert = ob.find(u"entry-reductions-1"_qs);
  ASSERT_TRUE(inert);
  // The second reduction has no voucher_guid, so the chevron, the tappable flag and the tap entry
  // must all be missing together; a chevron left behind would promise something that does nothing.
  EXPECT_FALSE(inert->chevron);
  EXPECT_FALSE(inert->tappable);
  EXPECT_FALSE(ob.tapOf(u"entry-reductions-1"_qs)) << "a movement without a voucher does nothing";
}

// Builds a position reply in which supplier i is owed 1000 × (i + 1), so the list arrives smallest
// first and the ranking has to reverse it.
Json position(int suppliers) {
  Json owed = Json::array();
  for (int i = 0; i < suppliers; ++i)
    owed.push_back({{"supplier", "SUPPLIER " + std::to_string(i)}, {"ledger_guid", "s" + std::to_string(i)}, {"amount", 1000.0 * (i + 1)}});
  // The totals are fixed while the number of owed rows varies. With six suppliers the rows add up
  // to the total, 1000 + 2000 + … + 6000 = 21000; with one supplier they do not, so such a reply
  // suits the ageing checks alone. The "91+" band is named in the list but given no amount, to
  // exercise a missing value.
  return Json{{"position", {{"totals", {{"total_owed", 21000}, {"supplier_overpaid_total", 750.5}, {"suppliers_owed", suppliers},
                                        {"suppliers_overpaid", 2}}}}},
              {"owed_rows", owed},
              {"debit_rows", Json::array({{{"supplier", "A"}, {"ledger_guid", "d1"}, {"overpaid_amount", 500.5}},
                                          {{"supplier", "B"}, {"ledger_guid", "d2"}, {"overpaid_amount", 250}}})},
              {"ageing", {{"state", "available"},
                          {"totals", {{"bands", Json::array({"0-30", "31-60", "91+", "Date not recorded"})},
                                      {"band_amounts", {{"0-30", 600}, {"31-60", 300}, {"Date not recorded", 100}}},
                                      {"clock", "dueDate"}}}}}};
}

TEST(PayablesViews, BalanceBarsCases) {
  // The second argument chooses the side: false for what is owed to suppliers, true for balances
  // in our favour.
  const pv::Built credit = pv::balancePanel(position(6), false, fixed(340));
  const auto bars = credit.allOf(u"graph"_qs);
  ASSERT_EQ(bars.size(), 5u) << "six suppliers give five";
  // Sorted by amount, the largest first, s5 (6000) leads and s1 (2000) comes fifth; s0, the
  // smallest, is the one cut off. The key carries the ledger guid, so it stays with the supplier
  // whatever its rank.
  EXPECT_EQ(bars[0]->key, u"payables-ranked-s5"_qs);
  EXPECT_EQ(bars[0]->text, u"Supplier 5"_qs);
  // The leading bar is full width because shares are measured against the largest amount.
  EXPECT_DOUBLE_EQ(bars[0]->share, 1.0);
  EXPECT_EQ(bars[4]->key, u"payables-ranked-s1"_qs);
  EXPECT_EQ(bars[0]->tone, u"expense"_qs);
  EXPECT_EQ(textOf(credit, "payables-panel-title"), u"We owe suppliers"_qs);
  EXPECT_EQ(textOf(credit, "payables-panel-count"), u"6 creditors · all subgroups"_qs);
  EXPECT_EQ(textOf(credit, "payables-view-all"), u"View all 6 ›"_qs);
  EXPECT_FALSE(credit.find(u"payables-panel-advances"_qs));
  // The tap passes the ledger guid alone, not the name or the amount. The tab's argument in the
  // next check is the text "true", since arg is a string, and stands for the debit side.
  EXPECT_EQ(credit.tapOf(u"payables-ranked-s5"_qs)->arg, u"s5"_qs);
  EXPECT_EQ(credit.tapOf(u"payables-tab-debit"_qs)->arg, u"true"_qs);
  EXPECT_EQ(credit.tapOf(u"payables-view-all"_qs)->action, u"viewAll"_qs);

  // A missing amount sorts as 0 and reads "—" over an empty bar.
  const std::vector<Json> rows{{{"supplier", "X"}, {"ledger_guid", "x"}}, {{"supplier", "Y"}, {"ledger_guid", "y"}, {"amount", "40.5"}}};
  const pv::Built ranked = pv::rankedBalances(rows, false, 5, false, fixed(340));
  // The count is asserted first because index 1 is read below. Y's amount is the text "40.5" and
  // still sorts as a number above X, which has none.
  ASSERT_EQ(ranked.allOf(u"graph"_qs).size(), 2u);
  EXPECT_EQ(ranked.allOf(u"graph"_qs)[1]->key, u"payables-ranked-x"_qs);
  EXPECT_EQ(ranked.allOf(u"graph"_qs)[1]->amount, u"—"_qs);
  EXPECT_DOUBLE_EQ(ranked.allOf(u"graph"_qs)[1]->share, 0.0);
  EXPECT_EQ(ranked.rows.back().kind, u"divider"_qs) << "the last bar keeps its divider";
  // The fourth argument changes the room given to the first row: with it set, the space is 12.
  EXPECT_EQ(pv::rankedBalances(rows, false, 5, true, fixed(340)).rows[0].space, 12);

  // The debit tab.
  const pv::Built debit = pv::balancePanel(position(6), true, fixed(340));
  EXPECT_EQ(textOf(debit, "payables-panel-title"), u"Balances in our favour"_qs);
  EXPECT_EQ(debit.find(u"payables-panel-figure"_qs)->amount, u"₹750.50"_qs);
  EXPECT_EQ(textOf(debit, "payables-panel-count"), u"2 creditors · all subgroups"_qs);
  EXPECT_EQ(textOf(debit, "payables-panel-advances"), u"Includes advances, returns and other debit balances."_qs);
  // Bars in our favour take the neutral tone and the neutral flag, while owed ones use "expense";
  // both marks are checked so that the two cannot drift apart.
  for (const pv::Row* r : debit.allOf(u"graph"_qs)) EXPECT_TRUE(r->neutral && r->tone == u"neutral") << r->key.toStdString();
  // On this side the rows carry overpaid_amount and no amount, so the builder has to read a
  // different field from the one used for owed suppliers; reading the wrong one would give a dash.
  EXPECT_EQ(debit.allOf(u"graph"_qs)[0]->amount, u"₹500.50"_qs);
  // An empty reply still builds a panel with a sentence in it, so the builder must cope with
  // missing position, rows and ageing.
  const pv::Built none = pv::balancePanel(Json::object(), false, fixed(340));
  EXPECT_EQ(textOf(none, "payables-panel-empty"), u"No creditors in this balance group."_qs);

  // "unavailable" without a reason: heading, subtitle and the card only.
  const pv::Built unavailable = pv::ageChart(Json{{"ageing", {{"state", "unavailable"}}}}, fixed(340));
  EXPECT_EQ(texts(unavailable), (std::vector<QString>{u"How old is the payable balance?"_qs,
                                                      u"Days since the bill date · tap a band for its suppliers"_qs,
                                                      u"Ageing is not available for these books."_qs}));
  // A reason in the reply replaces the stock sentence under the same row key.
  EXPECT_EQ(textOf(pv::ageChart(Json{{"ageing", {{"state", "unavailable"}, {"reason", "Bill-wise is off."}}}}, fixed(340)),
                   "payables-age-empty"),
            u"Bill-wise is off."_qs);

  const pv::Built chart = pv::ageChart(position(6), fixed(340));
  EXPECT_EQ(textOf(chart, "payables-band-0-30"), u"1–30 days"_qs) << "the due-date wording";
  // Shares are taken against the largest band, not the total. The bands hold 600, 300 and 100, so
  // 300 gives 300 / 600 = 0.5; against the total of 1000 it would be 0.3, and the first band would
  // be 0.6.
  EXPECT_DOUBLE_EQ(chart.find(u"payables-band-0-30"_qs)->share, 1.0);
  EXPECT_DOUBLE_EQ(chart.find(u"payables-band-31-60"_qs)->share, 0.5);
  // A band that is listed without an amount keeps its row, so the scale of ages stays complete: it
  // shows a dash and a bar of share 0.
  const pv::Row* missing = chart.find(u"payables-band-91+"_qs);
  EXPECT_EQ(missing->amount, u"—"_qs);
  EXPECT_DOUBLE_EQ(missing->share, 0.0);
  // The key holds the band's raw word from the reply, spaces included. This band is not an age,
  // hence the neutral bar and the note.
  const pv::Row* undated = chart.find(u"payables-band-Date not recorded"_qs);
  EXPECT_TRUE(undated->neutral);
  EXPECT_EQ(undated->note, u"No bill date recorded"_qs);
  // undated points into chart.rows, so subtracting the start of the storage gives its index, and
  // one less is the row before it. This needs chart.rows to stay unchanged after the lookup, and
  // the row not to be the first.
  EXPECT_EQ(chart.rows[size_t(undated - chart.rows.data()) - 1].kind, u"divider"_qs) << "set apart by a divider";
  EXPECT_EQ(chart.tapOf(u"payables-band-31-60"_qs)->arg, u"31-60"_qs);
  // With the same band and amounts, only the clock differs. A bill can be 0 days old counted from
  // its own date, but lateness against a due date starts at day 1, so "0-30" reads "0–30 days"
  // here and "1–30 days" above.
  Json billClock = position(1);
  billClock["ageing"]["totals"]["clock"] = "billDate";
  EXPECT_EQ(textOf(pv::ageChart(billClock, fixed(340)), "payables-band-0-30"), u"0–30 days"_qs);
  // A share that is not a finite number draws no bar.
  EXPECT_LT(pv::graphRow(u"g"_qs, u"x"_qs, Json(1), std::nan(""), false, false, {}, {}, fixed(340)).share, 0);

  // At 1.45 the tabs stack and every bar row puts its label above the amount; at 1.4 a wide row does not.
  EXPECT_TRUE(pv::balancePanel(position(6), false, fixed(340, 1.45)).find(u"payables-tabs"_qs)->stacked);
  EXPECT_FALSE(pv::balancePanel(position(6), false, fixed(340, 1.4)).find(u"payables-tabs"_qs)->stacked);
  const pv::Built largeChart = pv::ageChart(position(6), fixed(340, 1.45));  // the bars point into it
  for (const pv::Row* r : largeChart.allOf(u"graph"_qs)) EXPECT_TRUE(r->stacked);
  for (const pv::Row* r : chart.allOf(u"graph"_qs)) EXPECT_FALSE(r->stacked);
  // The bound is strict: 100 + 120 = 220 is more than 219 and stacks, but is not more than 220, so
  // that width keeps one line.
  EXPECT_TRUE(pv::graphRowStacked(219, 100, 1)) << "amount + 120 over the width";
  EXPECT_FALSE(pv::graphRowStacked(220, 100, 1));
}

TEST(PayablesViews, AgeingRowCases) {
  const pv::Row missing = pv::ageingAmountRow(u"a"_qs, u"1–30 days"_qs, u"3 bills"_qs, Json(), 0.5, false, {}, false, fixed(340));
  // The short figure and the full amount are separate fields, and a null amount must put the dash
  // in both.
  EXPECT_EQ(missing.figure, u"—"_qs);
  EXPECT_EQ(missing.amount, u"—"_qs);
  // Shares beyond the ends are clamped, 1.5 to 1.0 and -0.2 to 0.0, so a bar can neither overrun
  // its track nor go below empty.
  EXPECT_DOUBLE_EQ(pv::ageingAmountRow(u"a"_qs, u"t"_qs, {}, Json(5), 1.5, false, {}, false, fixed(340)).share, 1.0);
  EXPECT_DOUBLE_EQ(pv::ageingAmountRow(u"a"_qs, u"t"_qs, {}, Json(5), -0.2, false, {}, false, fixed(340)).share, 0.0);
  // A missing share is passed on as a negative number. That is why the clamp must not touch it: 0
  // would draw an empty bar where none is wanted.
  EXPECT_LT(pv::ageingAmountRow(u"a"_qs, u"t"_qs, {}, Json(5), std::nullopt, false, {}, false, fixed(340)).share, 0) << "no bar";
  // A nil balance says "Nothing to pay" in place of a zero, with a supportive tone and a grey bar,
  // although a share of 0.3 was passed in.
  const pv::Row settled = pv::ageingAmountRow(u"a"_qs, u"Mehta"_qs, {}, Json(0), 0.3, false, {}, true, fixed(340));
  EXPECT_EQ(settled.figure, u"Nothing to pay"_qs);
  EXPECT_EQ(settled.tone, u"support"_qs);
  EXPECT_TRUE(settled.neutral) << "grey bar";
  // The figure is the short form in lakh, 1 L = 100,000, so 150000 / 100000 gives ₹1.50 L.
  EXPECT_EQ(pv::ageingAmountRow(u"a"_qs, u"t"_qs, {}, Json(150000), {}, false, {}, false, fixed(340)).figure, u"₹1.50 L"_qs);
  // 19.6 pt keeps two lines; above stacks.
  EXPECT_FALSE(pv::ageingAmountRow(u"a"_qs, u"t"_qs, {}, Json(5), {}, false, {}, false, fixed(340, 1.4)).stacked);
  // A scale of 1.4 reaching 19.6 implies a base size of 14; 1.41 gives 19.74, just over the limit.
  // The width is 340 in both checks, so the text size alone decides.
  EXPECT_TRUE(pv::ageingAmountRow(u"a"_qs, u"t"_qs, {}, Json(5), {}, false, {}, false, fixed(340, 1.41)).stacked);

  const pv::Built due = pv::clockChoiceView(true, true);
  const QVariantList options = due.rows[0].items;
  // The options are asserted by count before being indexed. Their order is part of what is
  // checked: bill date first, due date second.
  ASSERT_EQ(options.size(), 2);
  EXPECT_FALSE(options[0].toMap()[u"selected"_qs].toBool());
  EXPECT_TRUE(options[1].toMap()[u"selected"_qs].toBool()) << "From due date on the card colour";
  EXPECT_FALSE(due.tapOf(u"payables-ageing-clock-due"_qs)) << "the chosen clock is inert";
  ASSERT_TRUE(due.tapOf(u"payables-ageing-clock-bill"_qs));
  EXPECT_EQ(due.tapOf(u"payables-ageing-clock-bill"_qs)->action, u"choose"_qs);
  // The tap sends "bill_date", a different spelling from the "billDate" that the reply uses for
  // its clock; the two must not be compared directly.
  EXPECT_EQ(due.tapOf(u"payables-ageing-clock-bill"_qs)->arg, u"bill_date"_qs);
  // Only the opening sentence of the caption is pinned, so the words after it may change without
  // breaking this test.
  EXPECT_TRUE(due.rows[0].caption.startsWith(u"Bills as Tally links them."_qs));
  EXPECT_TRUE(pv::clockChoiceView(false, false).rows[0].caption.isEmpty());

  EXPECT_EQ(pv::nilLine(1, u"supplier"_qs, u"suppliers"_qs, false, false).text, u"1 supplier with nothing open and a nil balance"_qs);
  EXPECT_TRUE(pv::nilLine(1, u"supplier"_qs, u"suppliers"_qs, false, false).caption.isEmpty());
  // The last two arguments are both false here, so the line is plain information: no caption and
  // no tap. With both true, as in the next row, it gains the "Hide" action.
  EXPECT_FALSE(pv::nilLine(1, u"supplier"_qs, u"suppliers"_qs, false, false).tappable);
  const pv::Row many = pv::nilLine(1234, u"supplier"_qs, u"suppliers"_qs, true, true);
  // Text and caption are joined to check that together they read as one sentence; the separator
  // must belong to one of them and not be missing or doubled. The count is grouped, 1,234.
  EXPECT_EQ(many.text + many.caption, u"1,234 suppliers with nothing open and a nil balance · Hide"_qs);

  // No items means no value at all, so the caller has nothing to place, rather than a link that
  // says "0 items".
  EXPECT_FALSE(pv::tallyItems({}).has_value());
  const auto items = pv::tallyItems({{{"side", "favour"}, {"line", "Advance ₹500"}}, {{"side", "open"}, {"line", "Bill PB/7"}},
                                     {{"side", "other"}, {"line", "Unlisted"}}});
  ASSERT_TRUE(items);
  // The count takes in all three items, including the one whose side is "other", while the groups
  // below cover just "favour" and "open". The count in the link can therefore exceed the lines
  // listed.
  EXPECT_EQ(items->text, u"See the 3 items in Tally"_qs);
  ASSERT_EQ(items->items.size(), 2);
  EXPECT_EQ(items->items[0].toMap()[u"title"_qs], u"In our favour"_qs);
  EXPECT_EQ(items->items[1].toMap()[u"lines"_qs].toStringList(), QStringList{u"Bill PB/7"_qs});
  EXPECT_EQ(pv::tallyItems({{{"side", "open"}, {"line", "x"}}})->text, u"See the 1 item in Tally"_qs);
}

Json dueSection() {
  return Json{{"amount", "1500.5"}, {"count", 3}, {"reason", "Dates from recorded terms."},
              {"parties", Json::array({{{"supplier", "Mehta"}, {"amount", 1000}, {"count", 2},
                                        {"entries", Json::array({{{"label", "PB/7"}, {"payment_date", "20240401"}, {"estimated", true},
                                                                  {"amount", 600}, {"basis", "From his paying habit"},
                                                                  {"voucher_guid", "v7"}, {"company_guid", "co-1"}, {"supplier", "Mehta"},
                                                                  {"reference", "PB/7"}, {"voucher_number", "7"}},
                                                                 {{"payment_date", ""}, {"amount", 400}, {"supplier", "Mehta"}}})}},
                                       {{"supplier", "Rao"}, {"amount", 500.5}, {"count", 1}}})}};
}

TEST(PayablesViews, DueViewsCases) {
  const pv::Row overdue = pv::dueSummaryRow(u"o"_qs, u"Overdue"_qs, {}, Json{{"amount", 5}}, true, fixed(340));
  // Setting the emphasis flag gives both the tint and the danger tone. Without it the tone is left
  // empty, not set to a normal one.
  EXPECT_TRUE(overdue.tint);
  EXPECT_EQ(overdue.tone, u"danger"_qs);
  const pv::Row plain = pv::dueSummaryRow(u"o"_qs, u"Due"_qs, {}, Json{{"amount", "5"}}, false, fixed(340));
  EXPECT_FALSE(plain.tint);
  EXPECT_TRUE(plain.tone.isEmpty());
  EXPECT_EQ(plain.amount, u"₹5.00"_qs);
  EXPECT_FALSE(pv::dueSummaryRow(u"o"_qs, u"t"_qs, {}, {}, false, fixed(300)).stacked);
  EXPECT_TRUE(pv::dueSummaryRow(u"o"_qs, u"t"_qs, {}, {}, false, fixed(299)).stacked) << "a row under 300";
  EXPECT_TRUE(pv::dueSummaryRow(u"o"_qs, u"t"_qs, {}, {}, false, fixed(340, 1.45)).stacked);

  // One page serves two levels: with supplierLevel false, data is a whole section with its
  // parties; with true, it is a single party with its entries. The defaults give the period
  // 01-Mar-2024 to 31-Mar-2024.
  const auto evidence = [](const char* section, Json data, bool supplier, Json from = "20240301", Json to = "20240331") {
    return pv::dueEvidencePage(inputs(Json{{"title", "Overdue"}, {"section", section}, {"data", std::move(data)}, {"from", from},
                                           {"to", to}, {"supplierLevel", supplier}}),
                               fixed(340));
  };
  const pv::Built over = evidence("overdue", dueSection(), false);
  // The overdue section has no meaningful start, so just the end of the period is shown; the
  // "selected" section further down shows both ends.
  EXPECT_EQ(textOf(over, "due-period"), u"Before 31-Mar-2024"_qs);
  EXPECT_EQ(textOf(over, "due-count"), u"3 bills"_qs);
  EXPECT_EQ(over.find(u"due-amount"_qs)->text, u"₹1,500.50"_qs);
  EXPECT_EQ(textOf(over, "due-unpaid"), u"Unpaid as on 31-Mar-2024"_qs);
  EXPECT_EQ(textOf(over, "due-reason"), u"Dates from recorded terms."_qs);
  EXPECT_EQ(over.find(u"due-party-0"_qs)->detail, u"2 bills"_qs);
  EXPECT_EQ(over.find(u"due-party-1"_qs)->detail, u"1 bill"_qs);
  const Tap* party = over.tapOf(u"due-party-0"_qs);
  ASSERT_TRUE(party);
  // Tapping a party opens this same page id one level deeper. The section is carried along because
  // the wording depends on it, and the party's own map becomes the data.
  EXPECT_EQ(party->pageId, pv::page_ids::dueEvidence);
  EXPECT_EQ(party->inputs["title"], "Supplier bills");
  EXPECT_EQ(party->inputs["supplierLevel"], true);
  EXPECT_EQ(party->inputs["section"], "overdue");
  EXPECT_EQ(party->inputs["data"]["supplier"], "Mehta");
  EXPECT_EQ(textOf(evidence("selected", dueSection(), false), "due-period"), u"01-Mar-2024 – 31-Mar-2024"_qs);
  // Each end of the period is worded by itself, and both an empty text and a null read "Not
  // recorded" instead of breaking the line.
  EXPECT_EQ(textOf(evidence("selected", dueSection(), false, "", Json()), "due-period"), u"Not recorded – Not recorded"_qs);
  // Without a known date the section has no period, and its contents are called entries, not
  // bills, in the count, the party rows and the title of the page they open.
  const pv::Built unknown = evidence("unknown", dueSection(), false);
  EXPECT_FALSE(unknown.find(u"due-period"_qs));
  EXPECT_EQ(textOf(unknown, "due-count"), u"3 entries"_qs);
  EXPECT_EQ(unknown.find(u"due-party-0"_qs)->detail, u"2 entries"_qs);
  EXPECT_EQ(unknown.tapOf(u"due-party-0"_qs)->inputs["title"], "Supplier entries");
  EXPECT_EQ(textOf(evidence("earlier", Json{{"parties", Json::array()}}, false), "due-no-entries"), u"No entries in this section."_qs);
  const pv::Built bare = evidence("overdue", Json{{"supplier", "Rao"}}, true);
  EXPECT_TRUE(bare.find(u"due-empty-card"_qs)) << "a supplier without entries shows an empty card";
  // The past-estimated note on the section page and on the supplier's.
  const QString pastNote = u"Estimated payment dates have passed. These are not contractual overdue dates."_qs;
  EXPECT_EQ(textOf(evidence("past_estimated", dueSection(), false), "due-past-estimated"), pastNote);
  EXPECT_EQ(textOf(evidence("past_estimated", dueSection()["parties"][0], true), "due-past-estimated"), pastNote);

  const pv::Built supplier = evidence("overdue", dueSection()["parties"][0], true);
  EXPECT_EQ(textOf(supplier, "due-heading"), u"Mehta"_qs);
  EXPECT_FALSE(supplier.find(u"due-reason"_qs));
  // The "Est." prefix comes from the entry's estimated flag; with the flag cleared further down
  // the same date reads "Due". The second entry has an empty payment date, so neither prefix
  // applies and it says "Cannot estimate".
  EXPECT_EQ(textOf(supplier, "due-entry-0"), u"Est. 01-Apr-2024"_qs);
  EXPECT_EQ(supplier.find(u"due-entry-0"_qs)->detail, u"From his paying habit"_qs);
  EXPECT_EQ(textOf(supplier, "due-entry-1"), u"Cannot estimate"_qs);
  // The section is built afresh on each call, so editing this copy leaves the pages built above
  // untouched.
  Json recorded = dueSection()["parties"][0];
  recorded["entries"][0]["estimated"] = false;
  EXPECT_EQ(textOf(evidence("overdue", recorded, true), "due-entry-0"), u"Due 01-Apr-2024"_qs);
  const Tap* bill = supplier.tapOf(u"due-entry-0"_qs);
  ASSERT_TRUE(bill);
  EXPECT_EQ(*bill, *supplier.tapOf(u"due-entry-0-title"_qs));
  EXPECT_EQ(bill->what, Tap::What::Journey);
  EXPECT_EQ(bill->inputs["reference"], "PB/7");
  // The journey map is put together from the entry: its reference becomes reference_label and its
  // voucher number goes in beside it. The voucher map is separate and is what offers the original
  // voucher.
  EXPECT_EQ(bill->inputs["journey"]["reference_label"], "PB/7");
  EXPECT_EQ(bill->inputs["journey"]["voucher_number"], "7");
  EXPECT_EQ(bill->inputs["voucher"]["voucher_guid"], "v7");
  // A bill page without label, reference or voucher: titled "Bill", with the reason and no voucher action.
  const Tap* bare2 = supplier.tapOf(u"due-entry-1"_qs);
  // With nothing to name the bill, the title falls back to "Bill" and the journey carries a
  // written reason. Leaving the voucher key out altogether, rather than sending an empty one, is
  // what removes the action.
  EXPECT_EQ(bare2->inputs["reference"], "Bill");
  EXPECT_EQ(bare2->inputs["journey"]["original_voucher_unavailable_reason"],
            "No original voucher is available for this balance in the synced books.");
  EXPECT_FALSE(bare2->inputs.contains("voucher"));

  // Priority: ₹1 overdue against ₹99,999 not due.
  EXPECT_EQ(pv::bucketWeights({1, 0, 99999, 0}), (std::vector<int>{1, 0, 10000, 0}));
  // On a scale of 10,000, 1 out of about 100,000 comes to 0.1 and would round away. It is lifted
  // to 1 so that a small overdue amount still shows, while true zeros stay 0. The weights can then
  // add up to slightly more than 10,000, here 10,001, so they are proportions and not exact parts.
  pv::Built row;
  pv::dueSupplierRow(row, Json{{"ledger_guid", "s1"}, {"supplier", "MEHTA"}, {"pending_overdue_amount", 1}, {"not_due_amount", 99999}}, fixed(340));
  const pv::Row* bar = row.find(u"due-supplier-s1-bar"_qs);
  ASSERT_TRUE(bar);
  // Buckets of weight 0 give no segment, so four buckets become two. The overdue one comes first,
  // in the danger tone.
  ASSERT_EQ(bar->items.size(), 2);
  EXPECT_EQ(bar->items[0].toMap()[u"weight"_qs].toInt(), 1);
  EXPECT_EQ(bar->items[0].toMap()[u"tone"_qs].toString(), u"danger"_qs);
  EXPECT_EQ(bar->items[1].toMap()[u"weight"_qs].toInt(), 10000);
  EXPECT_EQ(bar->items[1].toMap()[u"tone"_qs].toString(), u"muted"_qs);
  EXPECT_EQ(row.tapOf(u"due-supplier-s1"_qs)->arg, u"s1"_qs);
  pv::Built zero;
  pv::dueSupplierRow(zero, Json{{"ledger_guid", "s2"}, {"supplier", "Rao"}}, fixed(340));
  EXPECT_EQ(zero.allOf(u"timing"_qs).size(), 2u) << "overdue and due now only";
  // The two timing rows stay even with no amounts, showing a dash, but no bar is drawn, as there
  // would be nothing to divide.
  EXPECT_EQ(zero.allOf(u"timing"_qs)[0]->amount, u"—"_qs);
  EXPECT_FALSE(zero.find(u"due-supplier-s2-bar"_qs));
  pv::Built old;
  pv::dueSupplierRow(old, Json{{"ledger_guid", "s3"}, {"timing_status", "notYetDue"}, {"old_balance", true}, {"timing_amount", 70}},
                     fixed(340));
  EXPECT_EQ(textOf(old, "due-supplier-s3-old"), u"Old balance"_qs);
  // A supplier with timing_status and timing_amount gets one row for that status in place of the
  // separate overdue and due-now rows, and no segments bar.
  ASSERT_EQ(old.allOf(u"timing"_qs).size(), 1u);
  EXPECT_EQ(old.allOf(u"timing"_qs)[0]->text, u"Not due"_qs);
  EXPECT_EQ(old.allOf(u"timing"_qs)[0]->tone, u"ink"_qs);
  EXPECT_FALSE(old.firstOf(u"segments"_qs));

  // Bill timing words.
  const std::vector<std::pair<Json, QString>> timings{
      {{{"band", "overdue"}, {"pending_basis", "billTerms"}, {"pending_due_date", "20240301"}}, u"Overdue · Recorded terms · 01-Mar-2024"_qs},
      {{{"band", "overdue"}, {"pending_basis", "habit"}, {"pending_due_date", "20240301"}},
       u"Past usual paying time · Estimated from paying habit · 01-Mar-2024"_qs},
      {{{"band", "overdue"}, {"pending_basis", "billTerms"}}, u"Overdue · no usable due date or paying habit"_qs},
      {{{"band", "dueNow"}, {"pending_basis", "customerTerms"}, {"pending_due_date", "20240401"}}, u"Due now · Recorded terms · 01-Apr-2024"_qs},
      {{{"band", "x"}}, u"Timing unknown · no usable due date or paying habit"_qs}};
  // An overdue band is called "Overdue" for recorded terms but "Past usual paying time" for a
  // habit, since a habit is not an agreed date. billTerms and customerTerms share the same words.
  // With no date the basis is dropped as well, as the third case shows, and an unknown band reads
  // "Timing unknown".
  for (const auto& [b, want] : timings) EXPECT_EQ(pv::billTiming(b), want) << b.dump();

  // The detail page.
  const Json s{{"ledger_guid", "s3"}, {"company_guid", "co-1"}, {"supplier", "MEHTA STEEL"}, {"amount", 1070}, {"timing_status", "notYetDue"},
               {"old_balance", true}, {"timing_amount", 70}, {"reason", "Paid on account."},
               {"supporting_bills", Json::array({{{"remaining_amount", 50}},
                                                 {{"entry_label", "Purchase 9"}, {"reference", "PB/9"}, {"supplier_invoice_number", "INV-9"},
                                                  {"display_date", "20240110"}, {"display_date_basis", "Entry date"}, {"remaining_amount", 20},
                                                  {"band", "notYetDue"}, {"pending_basis", "billTerms"}, {"pending_due_date", "20240409"},
                                                  {"voucher_guid", "pb9"}, {"voucher_number", "9"}, {"bill_date", "20240108"}}})}};
  // The first supporting bill has nothing but an amount and the second is complete, so one page
  // shows both the opening-balance fallback and a normal bill.
  const pv::Built detail = pv::supplierDueDetailPage(inputs(Json{{"row", s}}), fixed(340));
  EXPECT_EQ(detail.title, u"Payment timing"_qs);
  EXPECT_EQ(textOf(detail, "detail-company"), u"Sahyadri Traders · As on 31-Mar-2024"_qs);
  // The heading takes its words from timing_status, so notYetDue becomes "Not due bills".
  EXPECT_EQ(textOf(detail, "detail-bills-heading"), u"Not due bills"_qs);
  EXPECT_EQ(textOf(detail, "detail-bills-total"), u"Total of these bills"_qs);
  EXPECT_EQ(textOf(detail, "detail-reason"), u"Paid on account."_qs);
  EXPECT_EQ(textOf(detail, "due-bill-0-title"), u"Opening balance"_qs);
  EXPECT_EQ(textOf(detail, "due-bill-0-amount"), u"No bill date"_qs);
  EXPECT_EQ(textOf(detail, "due-bill-0-no-voucher"), u"Opening balance · no original voucher"_qs);
  // The key is made of the voucher guid and the reference joined by a dash. Both are empty for
  // this bill, which leaves "due-journey--"; the complete bill gives "due-journey-pb9-PB/9".
  const Tap* openingJourney = detail.tapOf(u"due-journey--"_qs);
  ASSERT_TRUE(openingJourney);
  EXPECT_EQ(openingJourney->inputs["reference"], "Opening balance");
  EXPECT_EQ(openingJourney->inputs["journey"]["original_voucher_unavailable_reason"], "Opening balance · no original voucher");
  EXPECT_FALSE(openingJourney->inputs.contains("voucher"));
  EXPECT_EQ(textOf(detail, "due-bill-1-invoice"), u"Supplier invoice INV-9"_qs);
  // The line shows display_date with its stated basis, 10 January. The journey instead carries
  // bill_date, 8 January, as its voucher_date; the two dates differ on purpose here so that a
  // mix-up would fail.
  EXPECT_EQ(textOf(detail, "due-bill-1-amount"), u"Entry date · 10-Jan-2024"_qs);
  EXPECT_EQ(textOf(detail, "due-bill-1-timing"), u"Not due · Recorded terms · 09-Apr-2024"_qs);
  const Tap* voucher = detail.tapOf(u"due-voucher-pb9"_qs);
  ASSERT_TRUE(voucher);
  EXPECT_EQ(voucher->voucherGuid, u"pb9"_qs);
  EXPECT_EQ(voucher->rowCompany, u"co-1"_qs);
  EXPECT_EQ(detail.tapOf(u"due-journey-pb9-PB/9"_qs)->inputs["journey"]["voucher_date"], "20240108");
  // The amount goes under its label with 129 left beside it, not with 130.
  EXPECT_TRUE(pv::timingAmount(u"t"_qs, u"Due now"_qs, Json(5), {}, fixed(229)).stacked);
  EXPECT_FALSE(pv::timingAmount(u"t"_qs, u"Due now"_qs, Json(5), {}, fixed(230)).stacked);
  // Large text stacks whatever the width: at 400 there are 300 left beside the amount, well over
  // the limit of 130.
  EXPECT_TRUE(pv::timingAmount(u"t"_qs, u"Due now"_qs, Json(5), {}, fixed(400, 1.45)).stacked);
  // "Explain closing balance" opens the closing page's id with its inputs.
  const Tap* explain = detail.tapOf(u"detail-explain"_qs);
  ASSERT_TRUE(explain);
  EXPECT_EQ(explain->pageId, pv::page_ids::supplierClosing);
  // The whole map is compared, so an extra or renamed key fails too. The supplier's name is passed
  // on as it came, in capitals, and not in the title case used for display.
  EXPECT_EQ(explain->inputs, (Json{{"companyGuid", "co-1"}, {"companyName", "Sahyadri Traders"}, {"ledgerGuid", "s3"},
                                   {"supplier", "MEHTA STEEL"}, {"asOn", "20240331"}}));
}

TEST(PayablesViews, ItcAndLaneCases) {
  const Json bill{{"supplier", "RAO PAPERS"}, {"reference", ""}, {"book_date", "20230901"}, {"age_days", 181}, {"unpaid_amount", 900},
                  {"unapplied_amount", nullptr}, {"due_date_journey", {{"as_on", "20240331"}}}, {"voucher_guid", ""},
                  {"company_guid", "co-1"}, {"review_reasons", Json::array({"Unpaid past 180 days.", ""})}};
  // This bill holds the awkward values: empty reference and voucher guid, a null unapplied amount,
  // and one empty review reason after a real one.
  const pv::Built itc = pv::itcBillPage(inputs(Json{{"bill", bill}}), fixed(340));
  EXPECT_EQ(itc.title, u"Bill review"_qs);
  EXPECT_EQ(textOf(itc, "itc-reference"), u"Unreferenced entry"_qs);
  // The journey must use the same fallback name as the page itself, or the page it opens would
  // have an empty title.
  EXPECT_EQ(itc.tapOf(u"itc-journey"_qs)->inputs["reference"], "Unreferenced entry");
  EXPECT_FALSE(itc.tapOf(u"itc-journey"_qs)->inputs.contains("voucher"));
  EXPECT_EQ(itc.find(u"itc-age"_qs)->amount, u"181 days"_qs);
  EXPECT_FALSE(itc.find(u"itc-unapplied"_qs)) << "null: no line";
  EXPECT_EQ(textOf(itc, "itc-no-voucher"), u"No original voucher is available for this entry."_qs);
  EXPECT_FALSE(itc.find(u"itc-original-voucher"_qs));
  EXPECT_EQ(textOf(itc, "itc-reason-0"), u"Unpaid past 180 days."_qs);
  EXPECT_FALSE(itc.find(u"itc-reason-1"_qs)) << "an empty reason, no note";
  // Nothing in the bill feeds these three lines, and the same words are expected again for the
  // second bill: the page states that they are unverified rather than leaving them out.
  for (const char* k : {"itc-claimed", "itc-reversed", "itc-reversal"}) EXPECT_EQ(itc.find(QString::fromLatin1(k))->amount, u"Not verified"_qs);
  EXPECT_EQ(itc.find(u"itc-gst-booked"_qs)->amount, u"Check original voucher"_qs);
  // A copy with the deciding fields turned round: a zero instead of null, a reference, a voucher,
  // and no journey. Null means there is no such figure and gives no line; 0 is a known figure and
  // gets one.
  Json other = bill;
  other["unapplied_amount"] = 0;
  other["reference"] = "PB/3";
  other["voucher_guid"] = "pb3";
  other.erase("due_date_journey");
  const pv::Built itc2 = pv::itcBillPage(inputs(Json{{"bill", other}}), fixed(340));
  EXPECT_EQ(itc2.find(u"itc-unapplied"_qs)->amount, u"₹0.00"_qs) << "0 is a line";
  EXPECT_FALSE(itc2.find(u"itc-journey"_qs)) << "no journey map, no link";
  EXPECT_EQ(itc2.tapOf(u"itc-original-voucher"_qs)->voucherGuid, u"pb3"_qs);
  for (const char* k : {"itc-claimed", "itc-reversed", "itc-reversal"}) EXPECT_EQ(itc2.find(QString::fromLatin1(k))->amount, u"Not verified"_qs);
  // Like voucherRow, reviewIssue appends to the page passed in. Comparing all the texts shows that
  // no empty money line or reason is added for fields the map lacks.
  pv::Built issue;
  pv::reviewIssue(issue, Json{{"supplier", "Rao"}}, u"r"_qs);
  EXPECT_EQ(texts(issue), std::vector<QString>{u"Rao"_qs}) << "no reasons and no amounts: the name alone";

  // Older bills.
  const Json lane{{"supplier", {{"supplier", "MEHTA"}, {"amount", 1500}}},
                  {"days", 90},
                  {"bills", Json::array({{{"voucher_guid", "pb1"}, {"company_guid", "co-1"}, {"reference_occurrence", 1},
                                          {"tally_reference", "T/1"}, {"reference", "R/1"}, {"bill_date", "20231201"},
                                          {"bill_age_days", 121}, {"amount", 1000}},
                                         {{"reference_occurrence", 1}, {"reference", "OB/2"}, {"amount", 500},
                                          {"due_date_journey", {{"as_on", "20240331"}}}}})}};
  // The day count in the title comes from the reply's days field, so a limit other than 90 needs
  // no new wording.
  const pv::Built older = pv::oldBillsPage(inputs(lane), fixed(340));
  EXPECT_EQ(older.title, u"Bills older than 90 days"_qs);
  EXPECT_EQ(textOf(older, "older-bill-pb1-1"), u"Bill T/1"_qs) << "tally_reference first";
  // Rows are keyed by voucher guid and reference_occurrence, which keeps two references on one
  // voucher apart. The bill without a guid gets "older-bill--1", with the empty guid between the
  // dashes.
  EXPECT_EQ(textOf(older, "older-bill-pb1-1-line"), u"Bill date 01-Dec-2023 · 121 days"_qs);
  EXPECT_EQ(older.tapOf(u"older-bill-pb1-1"_qs)->voucherGuid, u"pb1"_qs);
  EXPECT_EQ(textOf(older, "older-bill-pb1-1-open"), u"Open original Tally voucher ›"_qs);
  EXPECT_FALSE(older.tapOf(u"older-bill--1"_qs)) << "an old bill without a voucher is inert";
  EXPECT_EQ(textOf(older, "older-bill--1-note"), u"Opening balance: no original voucher."_qs);
  // The journey of an old bill stays open to a tap even though the bill row itself is inert; it
  // just offers no voucher.
  EXPECT_FALSE(older.tapOf(u"older-bill--1-journey"_qs)->inputs.contains("voucher"));
  EXPECT_EQ(older.find(u"old-total"_qs)->amount, u"₹1,500.00"_qs);

  // Entry lists.
  const Json sections{{"title", "Quiet suppliers"},
                      {"sections", Json::array({{{"heading", "Earlier"}, {"entries", Json::array()}}, {{"heading", "Later"}}})}};
  // An empty entries list and a missing one are treated alike, and the heading goes with them, so
  // no heading stands over nothing.
  EXPECT_TRUE(pv::entryListPage(inputs(sections), fixed(340)).rows.empty()) << "all empty: only the title";
  const Json full{{"title", "Rates"},
                  {"sections", Json::array({{{"heading", "Purchases"},
                                             {"entries", Json::array({{{"voucher_guid", "p1"}, {"voucher_type", "Purchase"}, {"voucher_number", "12"},
                                                                       {"voucher_date", "20240105"}, {"amount", 99}},
                                                                      {{"voucher_type", "Purchase"}, {"amount", 1}}})}}})}};
  const pv::Built entries = pv::entryListPage(inputs(full), fixed(340));
  EXPECT_EQ(textOf(entries, "entry-p1"), u"Purchase 12"_qs);
  EXPECT_EQ(entries.find(u"entry-p1"_qs)->caption, u"05-Jan-2024"_qs);
  EXPECT_EQ(entries.find(u"entry-p1"_qs)->amount, u"₹99.00"_qs);
  // The entry has no company_guid of its own, so the tap falls back to the page's company, "co-1".
  EXPECT_EQ(entries.tapOf(u"entry-p1"_qs)->rowCompany, u"co-1"_qs);
  ASSERT_TRUE(entries.tapOf(u"entry-"_qs)) << "an entry without a voucher still taps";
  // The third argument limits how many entries are built. With two entries and a limit of 1, the
  // second is held back and partial is set; partial means that something was left out, not merely
  // that the limit was reached.
  const pv::Built first = pv::entryListPage(inputs(full), fixed(340), 1);
  EXPECT_TRUE(first.partial && first.find(u"entry-p1"_qs) && !first.find(u"entry-"_qs)) << "held back after the first entry";
  EXPECT_FALSE(pv::entryListPage(inputs(full), fixed(340), 2).partial) << "a list of exactly the limit is whole";
  // Unlike an old bill without a voucher, this entry keeps its tap, but with an empty guid, so
  // whatever handles the tap has to expect that.
  EXPECT_TRUE(entries.tapOf(u"entry-"_qs)->voucherGuid.isEmpty());
  EXPECT_EQ(pv::laneLine(u"l"_qs, u"Total"_qs, u"None"_qs, Json(5)).amount, u"None"_qs) << "a value text hides the amount";
  EXPECT_EQ(pv::laneLine(u"l"_qs, u"Total"_qs, std::nullopt, Json(5)).amount, u"₹5.00"_qs);

  // The lane frame: a spinner while pending, the failure with its retry, a reply's reason unless empty.
  const auto frame = [](std::optional<Json> reply, bool failed) {
    // The state is told by two values: no reply and not failed is pending, no reply and failed is
    // the failure, and a reply shows the page body. The body here has no rows, so what the checks
    // find comes from the frame.
    return pv::laneFrame(u"Bills older than 90 days"_qs, u"Sahyadri"_qs, std::move(reply), failed, pv::entryListPage(inputs(Json::object()), fixed(340)));
  };
  EXPECT_TRUE(frame(std::nullopt, false).find(u"lane-pending"_qs));
  const pv::Built failedFrame = frame(std::nullopt, true);
  EXPECT_EQ(textOf(failedFrame, "lane-failed"), u"This answer could not be read."_qs);
  // The retry is an action for the view to run, not a page to open.
  EXPECT_EQ(failedFrame.tapOf(u"lane-retry"_qs)->action, u"retry"_qs);
  EXPECT_EQ(textOf(failedFrame, "lane-question"), u"Bills older than 90 days"_qs) << "the question stays above";
  EXPECT_FALSE(frame(Json{{"reason", ""}}, false).find(u"lane-reason"_qs)) << "an empty reason, no note";
  EXPECT_EQ(textOf(frame(Json{{"reason", "Bill-wise is off for 2 suppliers."}}, false), "lane-reason"), u"Bill-wise is off for 2 suppliers."_qs);

  // Habit bills.
  const Json habit{{"row", {{"supplier", "MEHTA"}, {"credit_days", 30}, {"habit_days", 41.5},
                            {"habit_invoices", Json::array({{{"voucher_guid", "h1"}, {"company_guid", "co-1"}, {"reference", "R1"},
                                                             {"supplier_invoice_number", 4411}, {"voucher_number", "PB/11"},
                                                             {"bill_date", "20240101"}, {"counted_days", 9}, {"weighted_days", 12.4},
                                                             {"original_amount", -250.5}, {"due_date_journey", {{"as_on", "20240331"}}}},
                                                            {{"reference", "R2"}, {"supplier_invoice_number", ""}, {"voucher_number", "PB/12"},
                                                             {"weighted_days", 1}}})}}}};
  const pv::Built hb = pv::habitBillsPage(inputs(habit), fixed(340));
  EXPECT_EQ(hb.title, u"Bills behind his payment time"_qs);
  // Credit days and habit days go through the same wording as pw::days, so 41.5 keeps its decimal
  // and a missing value becomes a dash, as the last check of this test shows.
  EXPECT_EQ(textOf(hb, "habit-terms"), u"Credit terms 30 days · we pay in 41.5 days · as on 31-Mar-2024"_qs);
  EXPECT_EQ(textOf(hb, "terms-payment-bill-h1-R1"), u"Bill PB/11"_qs) << "a number invoice is captioned by its voucher number";
  // The bill has both 9 counted and 12.4 weighted days, and the counted ones are shown. The second
  // bill has weighted days alone, so its 1 is used and reads "1 day".
  EXPECT_EQ(hb.find(u"terms-payment-bill-h1-R1-paid"_qs)->amount, u"Paid in 9 days"_qs) << "counted_days over weighted_days";
  EXPECT_EQ(hb.find(u"terms-payment-bill-h1-R1-amount"_qs)->amount, u"-₹250.50"_qs);
  EXPECT_EQ(hb.find(u"terms-payment-bill--R2-paid"_qs)->amount, u"Paid in 1 day"_qs);
  EXPECT_EQ(textOf(hb, "terms-payment-bill--R2"), u"Bill PB/12"_qs);
  // With no voucher guid, the row has no tap and the "open" line is left out as well, so the page
  // shows no invitation that leads nowhere.
  EXPECT_FALSE(hb.tapOf(u"terms-payment-bill--R2"_qs));
  EXPECT_FALSE(hb.find(u"terms-payment-bill--R2-open"_qs));
  // The journey is titled with the caption shown on the row, "Bill PB/11", not with the raw
  // reference "R1", so the reader recognises the bill just tapped.
  EXPECT_EQ(hb.tapOf(u"terms-payment-bill-h1-R1-journey"_qs)->inputs["reference"], "Bill PB/11");
  // With no habit invoices, the page says that the time is not his own, rather than showing an
  // empty list under a heading.
  const pv::Built none = pv::habitBillsPage(inputs(Json{{"row", {{"supplier", "X"}}}}), fixed(340));
  EXPECT_EQ(textOf(none, "habit-none"), u"None of his own bills: this time is not his, so it is not judged."_qs);
  EXPECT_EQ(textOf(none, "habit-terms"), u"Credit terms — · we pay in — · as on 31-Mar-2024"_qs);
}

}  // namespace payables_rows_test
