// The purchase views' texts and decisions as tables: the figure, the read state, the period pair, the
// information sheet, the evidence rows and lists, the trend, the breakup, the hero and summary, the accounting
// evidence with its export context, the page rules and the CSV byte for byte.
#include "core/errors.h"
#include "final/purchase/purchase_evidence.h"
#include "final/purchase/purchase_export.h"
#include "final/purchase/purchase_question_rules.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace pv = purchase_views;
namespace pr = purchase_rules;

namespace purchase_views_test {

// Reads the headline text out of a figure map. QVariantMap::value gives an invalid variant for an
// absent key, so a figure without "main" comes back here as an empty string and not as an error.
QString main(const QVariantMap& f) { return f.value(u"main"_s).toString(); }

// One row of a stacking table: available width, text scale and the expected answer. Two tests
// share it with different scale limits, 1.4 for the period pair and 1.3 for a ledger's amount
// line.
struct Stack {
  double width, scale;
  bool stacked;
};

TEST(PurchaseViewCases, FiguresByKindAndTheMissingFigure) {
  // A decimal string's exact line comes from the string itself.
  const QVariantMap money = pv::figure(Json{{"value", "1234567.855"}}, true);
  // The headline is the rounded summary with no unit forced on it (std::nullopt), while the exact
  // line keeps the decimals as recorded. The value arrives as a string, so its digits need not
  // pass through a double to reach that exact line.
  EXPECT_EQ(main(money), QbMoney::summary(1234567.855, std::nullopt));
  EXPECT_EQ(money.value(u"exact"_s).toString(), QbMoney::exactText(u"1234567.855"_s));
  // Passing true as the second argument marks the figure as the hero, which shows here as this
  // view key on the exact line.
  EXPECT_EQ(money.value(u"exactKey"_s).toString(), u"purchase-hero-exact"_s);
  // The fourth argument suppresses the exact line even though the value is present; the second
  // argument alone would not do so, as the case above shows.
  const QVariantMap hidden = pv::figure(Json{{"value", "12.50"}, {"kind", "money"}}, true, false, true);
  EXPECT_EQ(hidden.value(u"exact"_s).toString(), QString());
  // With the third argument true the exact text itself becomes the headline, so -12.5 is not
  // shortened or put into a unit.
  EXPECT_EQ(main(pv::figure(Json{{"value", "-12.5"}}, false, true)), QbMoney::exactText(u"-12.5"_s));
  // An empty unit must take the plain number format. Going through withUnit would be a different
  // path, which the next case covers with "kg".
  EXPECT_EQ(main(pv::figure(Json{{"value", 1500}, {"kind", "quantity"}, {"unit", ""}})), QbQty::format(1500));
  EXPECT_EQ(main(pv::figure(Json{{"value", 1500}, {"kind", "quantity"}, {"unit", "kg"}})), QbQty::withUnit(1500, u"kg"_s));
  EXPECT_EQ(main(pv::figure(Json{{"value", 12.34}, {"kind", "percentage"}})), OnbFmt::pct(12.34));
  EXPECT_EQ(main(pv::figure(Json{{"value", "7"}, {"kind", "count"}})), u"7"_s);
  // No "value" key at all counts as a missing figure, the same as a null value. The headline
  // becomes a dash and the explanation goes in "unavailable". As there is no known_value either,
  // the knownLabel key is left out altogether, not set to an empty text.
  const QVariantMap none = pv::figure(Json{{"kind", "money"}});
  EXPECT_TRUE(none.value(u"missing"_s).toBool());
  EXPECT_EQ(main(none), u"—"_s);
  EXPECT_EQ(none.value(u"unavailable"_s).toString(), u"Complete figure unavailable"_s);
  EXPECT_FALSE(none.contains(u"knownLabel"_s));
  // Expected wording by kind when the full value is missing but a part of it is known. Quantity
  // and money have their own words; count gets the general "figure" wording.
  const std::pair<const char*, const char*> known[] = {{"quantity", "Known recorded quantity"}, {"money", "Known recorded amount"},
                                                       {"count", "Known recorded figure"}};
  for (const auto& [kind, label] : known) {
    // A null value beside a known_value of 40.00 must still show the known part. The unit is
    // passed for each kind, though the label checked here depends on the kind.
    const QVariantMap f = pv::figure(Json{{"value", nullptr}, {"known_value", "40.00"}, {"kind", kind}, {"unit", "kg"}});
    EXPECT_EQ(f.value(u"knownLabel"_s).toString(), QString::fromLatin1(label)) << kind;
    EXPECT_FALSE(f.value(u"known"_s).toString().isEmpty()) << kind;
  }
  // The limit includes 360: at 360 the hero text takes size 34, and one less drops it to 27.
  EXPECT_EQ(pv::heroSize(360), 34);
  EXPECT_EQ(pv::heroSize(359), 27);
}

TEST(PurchaseViewCases, TheReadStateTakesTheFirstMatch) {
  // One input to readState with the mode and message it must give. A null Json in "answer" stands
  // for having no answer at all.
  struct Case {
    Json answer;
    bool loading, failed;
    PurchaseRead::Mode mode;
    const char* message;
  };
  // The order of the checks is the point of this table. Loading wins over a failure when both are
  // set, and a failure wins over a missing answer. Within an answer, state_message wins over
  // reason, and reason over the default sentence for the state: the last row has both "S" and "R"
  // and must show "S".
  const Case cases[] = {
      {Json(), true, true, PurchaseRead::Loading, "Reading purchase entries…"},
      {Json(), false, true, PurchaseRead::Failed, "Your company, dates and selected purchase are retained."},
      {Json(), false, false, PurchaseRead::Message, "Purchase information is unavailable."},
      {Json{{"state", "no_activity"}}, false, false, PurchaseRead::Message, "No purchase entries in this selected period."},
      {Json{{"state", "empty"}}, false, false, PurchaseRead::Message, "No matching purchase entries."},
      {Json{{"state", "needs_supplier"}}, false, false, PurchaseRead::Message, "Choose one supplier."},
      {Json{{"state", "needs_item"}}, false, false, PurchaseRead::Message, "Choose one stock item."},
      {Json{{"state", "needs_unit"}}, false, false, PurchaseRead::Message, "Choose one recorded unit."},
      {Json{{"state", "needs_comparison"}}, false, false, PurchaseRead::Message, "Choose a separate comparison period."},
      {Json{{"state", "error"}}, false, false, PurchaseRead::Message, "Purchase information is unavailable."},
      {Json{{"state", "empty"}, {"reason", "Nothing booked."}}, false, false, PurchaseRead::Message, "Nothing booked."},
      {Json{{"state", "empty"}, {"reason", "R"}, {"state_message", "S"}}, false, false, PurchaseRead::Message, "S"},
  };
  for (const Case& c : cases) {
    // A null Json becomes a null pointer, because readState tells "no answer" by the pointer.
    // Passing the address of a null Json would test another input.
    const PurchaseReadState m = pv::readState(c.answer.is_null() ? nullptr : &c.answer, c.loading, c.failed);
    // The dumped answer is printed on failure, since the rows of the table have no names of their
    // own.
    EXPECT_EQ(m.mode, c.mode) << c.answer.dump();
    EXPECT_EQ(m.message, QString::fromUtf8(c.message)) << c.answer.dump();
  }
  // The title changes for a failure but stays the plain one when there is merely no answer.
  EXPECT_EQ(pv::readState(nullptr, false, false).title, u"Purchases"_s);
  EXPECT_EQ(pv::readState(nullptr, false, true).title, u"Purchases could not load."_s);
}

TEST(PurchaseViewCases, ThePeriodPairSharesOneUnitAndStacks) {
  // compare_to_date is left out on purpose for the date check below: a side with half a period
  // must show no dates.
  const Json sel{{"from_date", "20240401"}, {"to_date", "20250331"}, {"compare_from_date", "20230401"}};
  // Both sides must be written in one unit or they could not be compared at a glance. Here 4.2
  // lakh stands against 95 lakh, both below one crore, so lakh is chosen. One value is a number
  // and the other a string, and both have to count.
  const QVariantMap lakh = pv::periodPair(Json{{"value", 420000}}, Json{{"value", "9500000"}}, sel);
  EXPECT_EQ(lakh.value(u"unit"_s).toInt(), int(OnbUnit::lakh));
  const QVariantList sides = lakh.value(u"sides"_s).toList();
  // The expected text is built with the shared unit passed in, so a side that picked a unit by
  // itself could differ from it.
  EXPECT_EQ(main(sides[0].toMap().value(u"figure"_s).toMap()), QbMoney::summary(420000, OnbUnit::lakh));
  // The line break before "to" is part of the text and puts the end date on a line of its own.
  EXPECT_TRUE(sides[0].toMap().value(u"dates"_s).toString().contains(u"\nto "_s));
  EXPECT_EQ(sides[1].toMap().value(u"dates"_s).toString(), QString());  // one comparison date only
  // 25000000 is 2.5 crore, so the unit moves up to crore. The null on the other side must not
  // hinder the choice.
  EXPECT_EQ(pv::periodPair(Json{{"value", 25000000}}, Json{{"value", nullptr}}, sel).value(u"unit"_s).toInt(), int(OnbUnit::crore));
  // Both limits still allow side by side: width 260 at scale 1.4 is not stacked. Going below the
  // width or above the scale is enough by itself, so 600 wide at 1.41 stacks.
  for (const Stack& c : {Stack{260, 1.4, false}, Stack{259.9, 1.0, true}, Stack{600, 1.41, true}})
    EXPECT_EQ(pv::pairStacked(c.width, c.scale), c.stacked) << c.width << " " << c.scale;
}

TEST(PurchaseViewCases, TheInformationSheetFlattensNotesAndListsComponents) {
  // A note that is a bare string gives a single line.
  EXPECT_EQ(pv::informationLines(Json("One")), QStringList{u"One"_s});
  // Nested arrays and objects are walked to their strings, with nulls and empty strings dropped.
  // nlohmann::json keeps object keys sorted, so the order is "a" before "b" and the result x, y, z
  // is stable.
  EXPECT_EQ(pv::informationLines(Json{{"a", {"x", nullptr, "", "y"}}, {"b", {{"c", "z"}}}, {"n", nullptr}}),
            (QStringList{u"x"_s, u"y"_s, u"z"_s}));
  // Two sources feed the component list: voucher_components, and money metrics taken from
  // "metrics". The metrics have no key here, and only the voucher component carries a drill.
  const Json answer{{"voucher_components", Json::array({Json{{"key", "bills"}, {"label", "Bills"}, {"value", "1.00"}, {"kind", "money"},
                                                             {"drill", {{"kind", "x"}}}}})},
                    {"metrics", Json::array({Json{{"label", "Lines"}, {"value", 4}, {"kind", "count"}},
                                             Json{{"label", "Freight"}, {"value", "2.00"}, {"kind", "money"}}})}};
  // With both flags off there are two entries, Bills and Freight; the count metric "Lines" is left
  // out. With both on, further down, the list grows to three.
  const QVariantList off = pv::informationComponents(answer, false, false);
  ASSERT_EQ(off.size(), 2);
  EXPECT_EQ(off[0].toMap().value(u"viewKey"_s).toString(), u"purchase-info-component-bills"_s);
  EXPECT_FALSE(off[0].toMap().value(u"opens"_s).toBool());  // no open action given
  // Without a "key" the label is used to build the view key, so Freight ends up in it with its
  // capital letter.
  EXPECT_EQ(off[1].toMap().value(u"viewKey"_s).toString(), u"purchase-info-component-Freight"_s);
  EXPECT_EQ(pv::informationComponents(answer, true, true).size(), 3);
  // The same component that did not open above opens once the flags are set, since it has a drill.
  EXPECT_TRUE(pv::informationComponents(answer, true, true)[0].toMap().value(u"opens"_s).toBool());
}

TEST(PurchaseViewCases, EvidenceRowsAndLists) {
  const Json sel{{"from_date", "20240401"}, {"to_date", "20250331"}, {"compare_from_date", "20230401"}, {"compare_to_date", "20240331"}};
  // The position of the zero line within the chart, as a fraction. The change bar below is worked
  // out from it together with the row's own start and height.
  const Json chart{{"zero_fraction", 0.25}};
  // A comparison line: the card form even on the landing, not tappable, no second line, two "View bills".
  const Json comparison{{"key", "c"}, {"label", "ACME"}, {"value", "10"}, {"secondary", "hidden"}, {"current_value", "30"},
                        {"comparison_value", "20"}, {"drills", {{"current", {{"k", 1}}}, {"comparison", {{"k", 2}}}}},
                        {"bar_start_fraction", 0.5}, {"bar_height_fraction", 0.25}};
  const QVariantMap line = pv::evidenceRow(comparison, u"money"_s, true, false, true, 0, 1, sel, chart);
  // The fifth argument asks for the compact form, but a row with current and comparison values
  // needs room for both, so the card layout wins.
  EXPECT_EQ(line.value(u"layout"_s).toString(), u"card"_s);
  EXPECT_FALSE(line.value(u"tappable"_s).toBool());
  EXPECT_EQ(line.value(u"second"_s).toString(), QString());
  const QVariantMap pair = line.value(u"pair"_s).toMap();
  // Each side opens its own drill through a button, which is why the row as a whole is not
  // tappable. The keys of these buttons are built from the row's key, here "c".
  EXPECT_TRUE(pair.value(u"canCurrent"_s).toBool());
  EXPECT_EQ(pair.value(u"comparisonKey"_s).toString(), u"purchase-comparison-c"_s);
  const QVariantMap bar = line.value(u"changeBar"_s).toMap();
  // The expected numbers fit an axis that is turned round: zero at 1 - 0.25 = 0.75, and a bar
  // covering 0.5 to 0.75 starting at 1 - 0.75 = 0.25 with its width of 0.25 unchanged. Drawing the
  // fractions as they come would mirror the bar.
  EXPECT_DOUBLE_EQ(bar.value(u"zeroX"_s).toDouble(), 0.75);
  EXPECT_DOUBLE_EQ(bar.value(u"left"_s).toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(bar.value(u"width"_s).toDouble(), 0.25);
  // A bill: never compact, exact only, "Voucher · <label>" without type and number, the raw date cut.
  const Json bill{{"key", "b"}, {"label", "17"}, {"value", "99.50"}, {"voucher_guid", "v"}, {"booking_date", "20240405"},
                  {"secondary", "20240405 · Steel Traders"}, {"voucher_purchase_value", "120.00"}};
  // The bill is asked for with the same compact flag as the comparison row, and it too must fall
  // back to the card. Its voucher_purchase_value of 120.00 is kept apart from the line's own 99.50
  // and shown as the whole voucher.
  const QVariantMap b = pv::evidenceRow(bill, u"money"_s, true, false, true, 0, 1, sel, chart);
  EXPECT_EQ(b.value(u"layout"_s).toString(), u"card"_s);
  EXPECT_EQ(b.value(u"name"_s).toString(), u"Voucher · 17"_s);
  // The leading "20240405 · " repeats booking_date in raw form and is cut, leaving the part after
  // the separator.
  EXPECT_EQ(b.value(u"second"_s).toString(), u"Steel Traders"_s);
  EXPECT_EQ(b.value(u"figure"_s).toMap().value(u"mainStyle"_s).toString(), u"exact"_s);
  EXPECT_TRUE(b.contains(u"wholeVoucher"_s));
  // A negative fraction is the sign for "draw no bar". Zero would not do, as it is a valid length.
  EXPECT_LT(b.value(u"bar"_s).toDouble(), 0);
  // Months: six digits through OnbFmt.month, five or seven as a name; a period row's window as its second line.
  for (const char* label : {"202404", "20240", "2024041"}) {
    // Only the length differs between these labels. Formatting five or seven digits as a month
    // would turn an ordinary name made of digits into a wrong date.
    const QVariantMap r = pv::evidenceRow(Json{{"key", "m"}, {"label", label}, {"value", 1}}, u"money"_s, false, false, false, 0, 1, sel, chart);
    EXPECT_EQ(r.value(u"name"_s).toString(), std::string_view(label).size() == 6 ? OnbFmt::month(QString::fromLatin1(label))
                                                                                  : OnbLedgerName::displayCase(QString::fromLatin1(label)));
  }
  // The row has both a window and a secondary text "x"; the window must win the second line.
  const QVariantMap period = pv::evidenceRow(Json{{"key", "p"}, {"month", "202404"}, {"from_date", "20240401"}, {"to_date", "20240430"},
                                                  {"secondary", "x"}}, u"money"_s, false, false, false, 0, 1, sel, chart);
  EXPECT_EQ(period.value(u"second"_s).toString(), OnbFmt::window(u"20240401"_s, u"20240430"_s));
  // Bars: −0.4 draws 0.4; in the compact form 1.7 fills; evidence mode draws no card bar.
  EXPECT_DOUBLE_EQ(pv::evidenceRow(Json{{"key", "x"}, {"bar_fraction", -0.4}}, u"money"_s, false, false, false, 0, 2, sel, chart)
                       .value(u"bar"_s).toDouble(), 0.4);
  // The fraction is held at 1.0 so that a value such as 1.7 cannot draw past the end of the row.
  EXPECT_DOUBLE_EQ(pv::evidenceRow(Json{{"key", "x"}, {"bar_fraction", 1.7}}, u"money"_s, false, false, true, 0, 2, sel, chart)
                       .value(u"bar"_s).toDouble(), 1.0);
  EXPECT_LT(pv::evidenceRow(Json{{"key", "x"}, {"bar_fraction", 0.5}}, u"money"_s, false, true, false, 0, 2, sel, chart)
                .value(u"bar"_s).toDouble(), 0);

  // Lists: an empty evidence list is a bill list; an entry list counts entries and its total reads bills.
  const Json entries{{"rows", Json::array({Json{{"key", "e"}, {"voucher_guid", "v"}, {"value", "3"}, {"unit", "kg"}}})},
                     {"hero", {{"kind", "quantity"}}}, {"row_count", 4}, {"shown_count", 1},
                     {"shown_total", {{"value", "3"}, {"kind", "quantity"}, {"unit", "kg"}}}};
  // An empty title is passed in these calls, so the list has to supply its own heading; the plain
  // list further down checks which one.
  const QVariantMap el = pv::evidenceList(entries, true, false, QString());
  EXPECT_TRUE(el.value(u"billList"_s).toBool());
  // The count uses shown_count and row_count as the answer states them, not the length of "rows"
  // alone.
  EXPECT_EQ(el.value(u"countLine"_s).toString(), u"1 of 4 entries"_s);
  EXPECT_EQ(el.value(u"shownTotal"_s).toMap().value(u"detail"_s).toString(), u"1 bills"_s);
  // With no rows there is no voucher_guid to tell the list's kind, so evidence mode decides it,
  // and the empty text speaks of entries.
  const QVariantMap empty = pv::evidenceList(Json{{"rows", Json::array()}, {"row_count", 0}, {"shown_count", 0}}, true, false, QString());
  EXPECT_TRUE(empty.value(u"billList"_s).toBool());
  EXPECT_EQ(empty.value(u"empty"_s).toString(), u"No matching purchase entries."_s);
  // A single row without a voucher_guid makes this an ordinary list, although evidence mode is on.
  // Without row_count and shown_count the count line stays blank and does not invent a total.
  const QVariantMap plain = pv::evidenceList(Json{{"rows", Json::array({Json{{"key", "s"}}})}}, true, false, QString());
  EXPECT_FALSE(plain.value(u"billList"_s).toBool());
  EXPECT_EQ(plain.value(u"title"_s).toString(), u"Purchase evidence"_s);
  EXPECT_EQ(plain.value(u"countLine"_s).toString(), QString());
  // A list total without a value shows the missing figure.
  EXPECT_TRUE(pv::listTotal(u"Full total"_s, u"d"_s, Json{{"kind", "money"}}, true).value(u"figure"_s).toMap().value(u"missing"_s).toBool());
}

TEST(PurchaseTrendCases, RunsSelectionAndTheBreakup) {
  // Four months with a hole: 202405 has no value. The third month alone carries a drill, a window
  // and the partial mark, so the selection test can see each of them.
  const Json trend{{"rows", Json::array({Json{{"key", "202404"}, {"month", "202404"}, {"value", "10"}},
                                         Json{{"key", "202405"}, {"month", "202405"}},
                                         Json{{"key", "202406"}, {"month", "202406"}, {"value", 5}, {"drill", {{"k", 1}}},
                                              {"from_date", "20240601"}, {"to_date", "20240630"}, {"is_partial", true}},
                                         Json{{"key", "202407"}, {"month", "202407"}, {"value", "7.5"}}})}};
  // The missing month splits the series in two, so that no line is drawn across it: one chart with
  // 202404, another with 202406 and 202407.
  const QVariantMap t = pv::trend(trend, u"202406"_s);
  const QVariantList charts = t.value(u"charts"_s).toList();
  ASSERT_EQ(charts.size(), 2);
  EXPECT_EQ(charts[0].toMap().value(u"points"_s).toList().size(), 1);
  EXPECT_EQ(charts[1].toMap().value(u"points"_s).toList().size(), 2);
  // The selected index counts within each run. 202406 is the third row overall but index 0 in the
  // second chart; the first chart does not hold it and gives -1.
  EXPECT_EQ(charts[0].toMap().value(u"selected"_s).toInt(), -1);
  EXPECT_EQ(charts[1].toMap().value(u"selected"_s).toInt(), 0);
  // The skipped month is named in a note, so the gap in the chart is explained.
  EXPECT_EQ(t.value(u"notes"_s).toStringList(), QStringList{OnbFmt::month(u"202405"_s) + u" · amount unavailable"_s});
  const QVariantMap sel = t.value(u"selected"_s).toMap();
  EXPECT_EQ(sel.value(u"label"_s).toString(), OnbFmt::month(u"202406"_s) + u" · partial"_s);
  EXPECT_TRUE(sel.value(u"canOpen"_s).toBool());
  // The chart's own rows first; without rows in the chart, the trend's.
  EXPECT_EQ(pv::trendRows(Json{{"chart", {{"rows", Json::array({Json{{"key", "a"}}})}}}, {"rows", Json::array()}}).size(), 1u);
  // An empty chart object must not hide the data; the four rows of the trend are used in its
  // place.
  EXPECT_EQ(pv::trendRows(Json{{"chart", Json::object()}, {"rows", trend["rows"]}}).size(), 4u);
  EXPECT_TRUE(pv::trend(Json::object(), std::nullopt).value(u"noRows"_s).toBool());

  // Three ledgers: no toggle, the footer; four: three lines, "View all", no footer until expanded.
  Json three{{"rows", Json::array()}, {"row_count", 3}};
  // The first ledger is negative so that the sign can be checked, and its amount is large enough
  // to be shortened. The values are strings, as in an answer.
  for (int i = 0; i < 3; ++i) three["rows"].push_back({{"key", std::to_string(i)}, {"label", "L"}, {"value", i == 0 ? "-1500000" : "10"}});
  const QVariantMap b3 = pv::breakup(three, false, false, true);
  EXPECT_EQ(b3.value(u"toggle"_s).toString(), QString());
  EXPECT_TRUE(b3.value(u"footer"_s).toBool());
  const QVariantMap first = b3.value(u"lines"_s).toList()[0].toMap();
  // The minus is put in front of the shortened absolute amount, while the exact line formats the
  // signed string itself.
  EXPECT_EQ(first.value(u"amount"_s).toString(), u"-"_s + OnbFmt::compact(1500000));
  EXPECT_EQ(first.value(u"exact"_s).toString(), OnbFmt::moneyText(Json("-1500000"), true));
  Json four = three;
  // row_count must grow with the rows, because the toggle text names the full number.
  four["rows"].push_back({{"key", "3"}, {"label", "L"}, {"value", "1"}});
  four["row_count"] = 4;
  const QVariantMap b4 = pv::breakup(four, false, false, true);
  // Folded, four ledgers show three lines. The footer waits until all are visible, as a total
  // under a shortened list would not match the lines above it.
  EXPECT_EQ(b4.value(u"lines"_s).toList().size(), 3);
  EXPECT_EQ(b4.value(u"toggle"_s).toString(), u"View all 4 Purchase ledgers"_s);
  EXPECT_FALSE(b4.value(u"footer"_s).toBool());
  EXPECT_TRUE(pv::breakup(four, true, false, true).value(u"footer"_s).toBool());
  EXPECT_EQ(pv::breakup(four, true, false, true).value(u"toggle"_s).toString(), u"Show fewer ledgers"_s);
  // The third argument shows the whole list even though the expanded flag is off.
  EXPECT_EQ(pv::breakup(four, false, true, false).value(u"lines"_s).toList().size(), 4);
  // A ledger's amount line puts its label above the amount under 260 wide or past text scale 1.3.
  for (const Stack& c : {Stack{260, 1.3, false}, Stack{259.9, 1.0, true}, Stack{600, 1.31, true}})
    EXPECT_EQ(pv::amountLineStacked(c.width, c.scale), c.stacked) << c.width << " " << c.scale;
}

TEST(PurchaseTrendCases, TheHeroInBothModesAndTheSummary) {
  // The metrics cover three cases: a count, the money figure with role "current" that can form a
  // pair, and a component. The hero's note equals the basis on purpose.
  const Json answer{{"title", "Net purchase"}, {"basis", "Before GST"},
                    {"hero", {{"label", "Net purchase"}, {"value", "100"}, {"kind", "money"}, {"note", "Before GST"}}},
                    {"metrics", Json::array({Json{{"label", "Bills"}, {"value", 3}, {"kind", "count"}},
                                             Json{{"label", "Main"}, {"value", "60"}, {"kind", "money"}, {"role", "current"}},
                                             Json{{"label", "Freight"}, {"value", "5"}, {"kind", "money"}, {"role", "component"}}})},
                    {"selection", {{"from_date", "20240401"}, {"to_date", "20250331"}}}};
  // Evidence mode replaces the heading, turns the count metric into a short "Bills: 3" text and
  // keeps the hero from opening anything.
  const QVariantMap evidence = pv::hero(answer, QString(), true, true, false);
  EXPECT_EQ(evidence.value(u"heading"_s).toString(), u"PURCHASE BILLS"_s);
  EXPECT_EQ(evidence.value(u"counts"_s).toStringList(), QStringList{u"Bills: 3"_s});
  EXPECT_FALSE(evidence.value(u"heroOpens"_s).toBool());
  const QVariantMap full = pv::hero(answer, QString(), false, true, false);
  EXPECT_EQ(full.value(u"heading"_s).toString(), u"Net purchase"_s);
  EXPECT_EQ(full.value(u"note"_s).toString(), QString());  // equal to the basis: not repeated
  EXPECT_TRUE(full.contains(u"pair"_s));
  // The metric used in the pair is not listed a second time, so three metrics leave two: Bills and
  // Freight.
  const QVariantList others = full.value(u"metrics"_s).toList();
  ASSERT_EQ(others.size(), 2);
  EXPECT_EQ(others[1].toMap().value(u"figure"_s).toMap().value(u"mainStyle"_s).toString(), u"exact"_s);  // a component: exact only
  // Index 1 is the metric with role "current". Without it there is nothing to pair the hero with.
  Json noPair = answer;
  noPair["metrics"].erase(1);
  EXPECT_FALSE(pv::hero(noPair, QString(), false, true, false).contains(u"pair"_s));
  // The fourth argument must also allow the pair; the metric alone is not enough.
  EXPECT_FALSE(pv::hero(answer, QString(), false, false, false).contains(u"pair"_s));

  // A null hero value has to show the missing figure and must not be read as zero. As the answer
  // has no monthly rows, the trend gives way to a note.
  Json nullHero = answer;
  nullHero["hero"]["value"] = nullptr;
  const QVariantMap s = pv::summary(nullHero, true, false, u"Purchase Summary"_s);
  EXPECT_TRUE(s.value(u"figure"_s).toMap().value(u"missing"_s).toBool());
  EXPECT_EQ(s.value(u"trendNote"_s).toString(), u"Monthly purchases are unavailable."_s);
  const QVariantMap sv = pv::summary(answer, true, false, u"Purchase Summary"_s);
  EXPECT_EQ(sv.value(u"figure"_s).toMap().value(u"exactKey"_s).toString(), u"purchase-hero-exact"_s);
  // With the last two flags the other way round, the summary's headline is the exact amount and
  // not the shortened one.
  EXPECT_EQ(pv::summary(answer, false, true, u"T"_s).value(u"figure"_s).toMap().value(u"mainStyle"_s).toString(), u"exact"_s);
}

// One answer that reaches many branches of the evidence: a null figure, an empty group, a group
// with both "drill" and "drills", and a drill on the comparison side. The card test and the export
// test read the same data, so changing a field here moves both expectations.
Json evidenceFixture() {
  return Json{{"state", "available_with_gap"},
              {"coverage_caveat", "Books end on 31 Mar."},
              {"reason", "Two lines could not be placed."},
              {"selection", {{"drill", {{"side", "comparison"}}}}},
              {"coverage", {{"selected_period", nullptr}, {"comparison_period", {{"from_date", "20230401"}, {"to_date", "20240331"}}}}},
              {"selected_labels", {{"supplier", "Steel Traders"}, {"unit", "kg"}}},
              {"hero", {{"label", "Net purchase"}, {"value", "100.50"}, {"kind", "money"}, {"note", "Before GST"}}},
              {"metrics", Json::array({Json{{"label", "Share"}, {"value", 12.34}, {"kind", "percentage"}}})},
              {"item_bridge", {{"difference", nullptr}, {"item_bill_count", 4}, {"drills", {{"item_bill_count", {{"k", "bills"}}}}}}},
              {"quantity_gaps", Json::object()},
              {"unresolved", {{"known_value", "-5"}, {"line_count", 2}, {"drill", {{"evidence", "unresolved_postings"}}},
                              {"drills", {{"known_value", {{"other", 1}}}}}, {"from_date", "20240401"}, {"to_date", "20250331"}}},
              {"comparison_unresolved", {{"line_count", 1}}},
              {"supplier_master_warnings", Json::array({Json{{"label", "Steel"}, {"master_check", "GSTIN missing"}, {"supplier_gstin", ""}}})}};
}

TEST(PurchaseTrendCases, TheAccountingEvidenceGroupsDrillsAndExportContext) {
  const Json a = evidenceFixture();
  const std::vector<PurchaseEvidenceCard> cards = PurchaseAccountingEvidence::cards(a);
  ASSERT_EQ(cards.size(), 3u);  // the empty quantity group gives nothing
  EXPECT_EQ(cards[0].viewKey, u"purchase-item_bridge"_s);
  // A null difference still gets its line, so the reader sees that the figure is unavailable. That
  // makes two lines, with the bill count.
  ASSERT_EQ(cards[0].lines.size(), 2u);
  EXPECT_EQ(cards[0].lines[0].viewKey, u"purchase-item_bridge-difference"_s);
  // In this group a line opens when "drills" has an entry under its own key. item_bill_count has
  // one and difference has none.
  EXPECT_FALSE(cards[0].lines[0].opens);
  EXPECT_TRUE(cards[0].lines[1].opens);
  // Both unplaced lines open the group's whole drill, whatever `drills` names.
  EXPECT_TRUE(cards[1].lines[0].opens && cards[1].lines[1].opens);
  EXPECT_EQ(cards[1].lines[0].figure["drill"], (Json{{"evidence", "unresolved_postings"}}));
  EXPECT_EQ(cards[1].period, OnbFmt::window(u"20240401"_s, u"20250331"_s));
  EXPECT_EQ(cards[2].title, u"Unplaced posted ledger lines · Comparison period"_s);
  // The drill's side is "comparison", so the comparison period is taken and the null
  // selected_period does not matter.
  EXPECT_EQ(PurchaseAccountingEvidence::effectiveDrillPeriod(a), (Json{{"from_date", "20230401"}, {"to_date", "20240331"}}));
  // Half a window is no window: with to_date gone the result is an empty object, not a period open
  // at one end.
  Json cut = a;
  cut["coverage"]["comparison_period"].erase("to_date");
  EXPECT_EQ(PurchaseAccountingEvidence::effectiveDrillPeriod(cut), Json::object());

  // A vector of pairs and not a map, because order matters and labels repeat: "Supporting
  // evidence" heads each group, and "Unplaced posted ledger lines" occurs for both periods. The
  // empty quantity group leaves no heading. Percentages are rounded to one place here, so 12.34
  // becomes 12.3%.
  std::vector<std::pair<QString, QString>> expected{
      {u"Answer status"_s, u"Available with a recorded gap"_s},
      {u"Book coverage"_s, u"Books end on 31 Mar."_s},
      {u"Explanation"_s, u"Two lines could not be placed."_s},
      {u"Purchase evidence period"_s, OnbFmt::window(u"20230401"_s, u"20240331"_s)},
      {u"Supplier"_s, u"Steel Traders"_s},
      {u"Unit"_s, u"kg"_s},
      {u"Net purchase"_s, QbMoney::exactText(u"100.50"_s)},
      {u"Answer basis"_s, u"Before GST"_s},
      {u"Share"_s, u"12.3%"_s},
      {u"Supporting evidence"_s, u"Purchase and item reconciliation"_s},
      {u"Difference on bills with items"_s, u"Complete figure unavailable"_s},
      {u"Bills with items"_s, u"4"_s},
      {u"Supporting evidence"_s, u"Unplaced posted ledger lines"_s},
      {u"Evidence period"_s, OnbFmt::date(u"20240401"_s) + u" to "_s + OnbFmt::date(u"20250331"_s)},
      {u"Known money on unplaced ledger lines"_s, OnbFmt::moneyText(Json("-5"), true)},
      {u"Unplaced posted ledger lines"_s, u"2"_s},
      {u"Supporting evidence"_s, u"Unplaced lines in comparison period"_s},
      {u"Unplaced posted ledger lines"_s, u"1"_s},
      {u"Supplier master check"_s, u"Steel: GSTIN missing"_s},
      {u"Recorded supplier GSTIN"_s, QString()},
  };
  EXPECT_EQ(PurchaseAccountingEvidence::exportContext(a), expected);
  // A state that still waits for a choice has no figure to offer, and the first pair says so.
  EXPECT_EQ(PurchaseAccountingEvidence::exportContext(Json{{"state", "needs_item"}}).front().second, u"Complete figure unavailable"_s);
}

TEST(PurchaseViewCases, ThePageRules) {
  // A question id with an optional drill and the number of rows expected on a page.
  struct Size {
    const char* id;
    Json drill;
    qint64 size;
  };
  // The drill changes the size as well as the id: the overview asks for 500 rows, but 12 once a
  // ledger is opened.
  for (const Size& c : {Size{"purchase.overview", Json(), 500}, Size{"purchase.overview", Json{{"kind", "ledger"}}, 12},
                        Size{"purchase.top_suppliers", Json(), 5}, Size{"purchase.items.top_suppliers", Json{{"kind", "months"}}, 3},
                        Size{"purchase.recent_bills", Json(), 5}, Size{"purchase.returns", Json(), 5},
                        Size{"purchase.ledgers", Json(), 10}}) {
    // The shared pointer is held in a local so that the raw pointer from d.get() stays valid
    // during the call.
    const std::shared_ptr<const Json> d = c.drill.is_null() ? nullptr : std::make_shared<const Json>(c.drill);
    EXPECT_EQ(pr::pageSize(QString::fromLatin1(c.id), d.get()), c.size) << c.id;
  }
  // The last drill has no "kind", only "evidence", and must still be titled as bills.
  const Json months{{"kind", "months"}}, bills{{"kind", "ledger"}}, voucher{{"kind", "voucher"}}, unplaced{{"evidence", "unresolved_postings"}};
  const Json itemsStage{{"purchase_stage", "items"}};
  // The drill and answer are plain pointers to the locals above, which outlive the loop; a null
  // pointer means that input is absent.
  struct Title {
    const char* id;
    const Json* drill;
    const Json* answer;
    const char* title;
  };
  // The drill is looked at before the answer's stage and the question's own title:
  // purchase.suppliers reads "Items purchased" from the stage, but becomes "Purchase bills" when a
  // ledger drill is open.
  for (const Title& c : {Title{"purchase.tds_threshold", nullptr, nullptr, "Purchase TDS"}, Title{"purchase.tds_threshold", &months, nullptr, "Monthly purchases"},
                         Title{"purchase.top_suppliers", &bills, nullptr, "Purchase bills"}, Title{"purchase.returns", nullptr, nullptr, "Purchase returns"},
                         Title{"purchase.recent_bills", &voucher, nullptr, "Purchase details"}, Title{"purchase.recent_bills", &unplaced, nullptr, "Purchase bills"},
                         Title{"purchase.suppliers", nullptr, &itemsStage, "Items purchased"}, Title{"purchase.suppliers", &bills, nullptr, "Purchase bills"},
                         Title{"purchase.overview", nullptr, nullptr, "Purchase"}})
    EXPECT_EQ(pr::title(QString::fromLatin1(c.id), c.drill, c.answer), QString::fromLatin1(c.title)) << c.id;
  EXPECT_EQ(pr::levelLabel(u"202404"_s), OnbFmt::month(u"202404"_s));
  // Only a six-digit label is read as a month; five digits come back unchanged.
  EXPECT_EQ(pr::levelLabel(u"20240"_s), u"20240"_s);
  // The taller bar needs both the flag and a text scale above 1.5; exactly 1.5 is not enough.
  EXPECT_TRUE(pr::tallBar(true, 1.51));
  EXPECT_FALSE(pr::tallBar(true, 1.5));
  EXPECT_FALSE(pr::tallBar(false, 2));

  // Period rules: TDS keeps a supplier's months; a month on the changed side goes, on the other side stays.
  const auto d = [](Json j) { return std::make_shared<const Json>(std::move(j)); };
  // The supplier is kept, while the bills of one month go back to that supplier's list of months,
  // since the old month may lie outside the new period. The levels below are cleared with it.
  const pr::PeriodOutcome tds = pr::afterPeriodChange(true, d({{"kind", "bills"}, {"supplier_guid", "s-1"}, {"month", "202404"}}), false);
  EXPECT_EQ(*tds.drill, (Json{{"kind", "months"}, {"supplier_guid", "s-1"}}));
  EXPECT_TRUE(tds.clearLevels);
  // Without a supplier there is nothing to keep, so the drill is dropped and the page returns to
  // its top.
  EXPECT_EQ(pr::afterPeriodChange(true, d({{"kind", "bills"}}), false).drill, nullptr);
  const auto month = d({{"kind", "bills"}, {"month", "202404"}});
  // Comparing shared pointers checks that the very same drill object comes back, not a copy with
  // equal content.
  EXPECT_EQ(pr::afterPeriodChange(false, month, true).drill, month);
  // Just the month is removed; the rest of the drill survives.
  EXPECT_EQ(*pr::afterPeriodChange(false, month, false).drill, (Json{{"kind", "bills"}}));
}

TEST(PurchaseExportCases, TheCsvByteForByte) {
  PurchaseQuestionScope s;
  s.questionId = u"purchase.tds_threshold"_s;
  s.companyGuid = u"co-1"_s;
  s.fromDate = u"20240401"_s;
  s.toDate = u"20250331"_s;
  s.search = u"steel"_s;
  // The data brings in the awkward cells: quotes inside text, a value that begins like a formula,
  // a negative amount, a number that is not a string, and a row without a note.
  const Json full{{"state", "available"}, {"basis", "Before GST"},
                  {"tds", {{"instruction", "Deduct 0.1%"}, {"caveat", "Check \"prior\" turnover"}}},
                  {"hero", {{"label", "Net purchase"}, {"value", "10.00"}, {"kind", "money"}}},
                  {"export", {{"columns", Json::array({Json{{"key", "supplier_label"}, {"label", "Supplier"}},
                                                       Json{{"key", "supplier_guid"}, {"label", "Supplier id"}},
                                                       Json{{"key", "voucher_guid"}, {"label", "Voucher id"}},
                                                       Json{{"key", "value"}, {"label", "Value"}},
                                                       Json{{"key", "note"}, {"label", "Note"}}})},
                              {"rows", Json::array({Json{{"supplier_label", "Say \"hi\""}, {"supplier_guid", "g"}, {"voucher_guid", "v"}, {"value", "-10.00"}},
                                                    Json{{"supplier_label", "=SUM(A1)"}, {"value", 5}, {"note", "ok"}}})}}}};
  // The search and the evidence label come from the export's input, the figures from the answer.
  const QString csv = purchaseCsv({u"Sahyadri"_s, s, u"Steel Traders"_s}, full);
  const QString d1 = OnbFmt::date(u"20240401"_s), d2 = OnbFmt::date(u"20250331"_s);
  // The opening lines are plain text without quoting, so "prior" keeps its single quotes marks,
  // while the table cells are quoted and double theirs. The two id columns are left out, a missing
  // note becomes a dash, and =SUM(A1) gets a leading apostrophe so a spreadsheet shows it as text.
  // -10.00 gets none, as it is an amount. Lines end in CRLF, except the last.
  const QString expected = u"Company: Sahyadri\r\n"_s + u"Period: "_s + d1 + u" to "_s + d2 + u"\r\n"_s +
                           u"Basis: Before GST\r\nTDS: Deduct 0.1%\r\nCheck \"prior\" turnover\r\n"_s +
                           u"Evidence: Steel Traders\r\nSearch: steel\r\n"_s +
                           u"\"Answer status\",\"Available\"\r\n\"Net purchase\",\""_s + QbMoney::exactText(u"10.00"_s) + u"\"\r\n"_s +
                           u"\"Supplier\",\"Value\",\"Note\"\r\n"_s +
                           u"\"Say \"\"hi\"\"\",\"-10.00\",\"—\"\r\n"_s +
                           u"\"'=SUM(A1)\",\"5\",\"ok\""_s;
  EXPECT_EQ(csv, expected);

  // The export needs the books to stand still; empty and no-activity answers are not exported (the state's
  // own check), a recorded gap is.
  const Json shown{{"state", "available"}, {"hero", full["hero"]}, {"row_count", 2}};
  // Only the row count matters in this case: 3 rows fetched against 2 shown must stop the export,
  // or the file would disagree with the page.
  Json moved = full;
  moved["row_count"] = 3;
  EXPECT_THROW(pr::checkExport(shown, moved, false), FormatError);
  Json same = full;
  same["row_count"] = 2;
  // The state may differ from the one shown as long as the figures agree. The fetched answer also
  // has a "tds" part that the shown one lacks, which passes because the last argument is false.
  same["state"] = "available_with_gap";
  EXPECT_NO_THROW(pr::checkExport(shown, same, false));
  // Hero and row count still agree here; just the TDS caveat differs. With the last argument true
  // that is enough to refuse the export.
  Json otherTds = same;
  otherTds["tds"]["caveat"] = "x";
  Json shownTds = shown;
  shownTds["tds"] = full["tds"];
  EXPECT_THROW(pr::checkExport(shownTds, otherTds, true), FormatError);
}

}  // namespace purchase_views_test
