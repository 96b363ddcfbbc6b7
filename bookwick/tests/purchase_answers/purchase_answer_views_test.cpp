// The purchase answers that draw their own bodies: supplier concentration, the TDS threshold, recent bills and
// returns, and suppliers with their items. Their texts and blocks from fixture replies as tables; then the
// question page over a scripted server drawing each answer at its top and one drill, tapped through, in both
// settings, both text scales and both app themes.
#include "core/call_route.h"
#include "final/purchase/purchase_answer_texts.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_answer_views.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::run;
namespace av = purchase_answer_views;
namespace at = purchase_answer_texts;

namespace purchase_answer_views_test {

// Every leaf of a body, cards and rows opened, in order.
QVariantList leaves(const QVariantList& blocks) {
  // Cards give way to their lines and are not kept themselves, while a row is kept and followed by
  // its lines, because rows carry values the tests look up, such as tappable and index. The
  // nesting may have any depth.
  QVariantList out;
  for (const QVariant& v : blocks) {
    const QVariantMap m = v.toMap();
    const int kind = m.value(u"kind"_s).toInt();
    if (kind == PurchaseBlocks::Card || kind == PurchaseBlocks::Row) {
      if (kind == PurchaseBlocks::Row) out << m;
      out << leaves(m.value(u"lines"_s).toList());
    } else {
      out << m;
    }
  }
  return out;
}
// Finds a block by key among the leaves first, then among the outermost blocks, which is how a
// card is found, as leaves() drops it. A card inside another block isn't found. The result is an
// empty map when the key is absent, so isEmpty() is the tests' check that something isn't shown.
QVariantMap byKey(const QVariantList& blocks, const QString& key) {
  for (const QVariant& v : leaves(blocks))
    if (v.toMap().value(u"key"_s).toString() == key) return v.toMap();
  for (const QVariant& v : blocks)
    if (v.toMap().value(u"key"_s).toString() == key) return v.toMap();
  return {};
}
// Every text a body shows: texts, labels, amounts, captions, totals' labels and details.
QStringList shown(const QVariantList& blocks) {
  QStringList out;
  for (const QVariant& v : leaves(blocks)) {
    const QVariantMap m = v.toMap();
    for (const char16_t* k : {u"text", u"label", u"amount"})
      if (const QString t = m.value(QString::fromUtf16(k)).toString(); !t.isEmpty()) out << t;
    // Captions and totals go in even when they are empty, unlike the three texts above, so look
    // for a text in the list and don't rely on how many entries it has.
    for (const QVariant& u : m.value(u"under"_s).toList()) out << u.toString();
    for (const QVariant& u : m.value(u"left"_s).toList()) out << u.toString();
    for (const QVariant& u : m.value(u"right"_s).toList()) out << u.toMap().value(u"text"_s).toString();
    if (m.contains(u"total"_s)) {
      const QVariantMap t = m.value(u"total"_s).toMap();
      out << t.value(u"label"_s).toString() << t.value(u"detail"_s).toString();
    }
    if (m.contains(u"figure"_s))
      out << m.value(u"figure"_s).toMap().value(u"main"_s).toString() << m.value(u"figure"_s).toMap().value(u"unavailable"_s).toString();
  }
  return out;
}
// Compares whole texts, not parts of them, so an expected text must include the two spaces and the
// chevron of a row that has one.
bool has(const QVariantList& blocks, const QString& text) { return shown(blocks).contains(text); }

// Builds the context by position, so the values must stay in the order of Context's fields. The
// defaults are the plain top-suppliers question with a count of 3; tests then change single fields
// on the result. `drill` and `label` make it a page below the top.
av::Context ctx(const Json& a, bool drill = false, std::optional<QString> label = std::nullopt) {
  return {a, drill, std::move(label), false, QString(), false, u"Which suppliers crossed the TDS threshold?"_s,
          u"purchase.top_suppliers"_s, 3, u"Steel rods"_s, u"Purchase GST 18%"_s};
}

// Replies.
Json topReply() {
  // The numbers hang together: 600.00 is 60% of the 1000.00 total, which leaves 400.00 for other
  // suppliers. One row of three with has_more true is what brings out the "1 of 3" total and the
  // Load more button.
  return Json{{"hero", {{"label", "Top 3 suppliers' purchases"}, {"value", "600.00"}, {"kind", "money"}}},
              {"concentration", {{"share_percent", "60.00"}, {"bar_fraction", 0.6}, {"selected_total", "1000.00"},
                                 {"unassigned_value", "0"}, {"other_value", "400.00"}}},
              {"basis", "Net debit"},
              {"rows", Json::array({Json{{"key", "s1"}, {"rank", 1}, {"label", "STEEL TRADERS"}, {"share_percent", "40.00"}, {"value", "400.00"},
                                         {"drill", {{"kind", "months"}, {"supplier_guid", "s1"}}}}})},
              {"shown_total", {{"label", "Shown total"}, {"value", "400.00"}, {"kind", "money"}}},
              {"displayed_count", 1}, {"row_count", 3}, {"has_more", true}};
}
Json tdsReply(const char* view) {
  // The two rows are opposites: r1 has crossed the threshold and has an amount, a zero adjustment
  // and a drill; r2 has null amounts, a negative adjustment and no drill. `view` picks the layout,
  // so the same rows serve each one.
  return Json{{"tds", {{"law_label", "Section 194Q"}, {"instruction", "Deduct 0.1%."}, {"status_label", "Your sales passed."},
                       {"tds_label", "TDS at 0.1%"}, {"crossing_message", ""}, {"threshold", "5000000.00"}}},
              {"tds_view", view},
              {"hero", {{"label", "TDS to deduct"}, {"value", "120.00"}, {"kind", "money"}}},
              {"basis", "Purchases before GST."},
              {"rows", Json::array({Json{{"key", "r1"}, {"label", "STEEL TRADERS"}, {"month", "202405"}, {"booking_date", "20240510"},
                                         {"value", "5100000.00"}, {"kind", "money"}, {"tds_amount", "100.00"}, {"tds_adjustment", "0.00"},
                                         {"threshold_crossed", true}, {"crossing_order_provisional", true},
                                         {"drill", {{"kind", "bills"}, {"supplier_guid", "s1"}, {"month", "202405"}}}},
                                    Json{{"key", "r2"}, {"label", "SHREE STEEL"}, {"month", "202406"}, {"booking_date", "20240611"},
                                         {"value", nullptr}, {"kind", "money"}, {"secondary", "Lines without a value"},
                                         {"tds_amount", nullptr}, {"tds_adjustment", "-12.50"}, {"threshold_crossed", false},
                                         {"crossing_order_provisional", false}}})},
              {"has_more", false}};
}

TEST(PurchaseAnswerCases, ConcentrationControlsHeroAndRows) {
  // A count outside 1 to 50 comes after them and is the one selected; the basis entries keep their order.
  const auto counts = at::countEntries(75);
  // 50 fixed entries and the added 75. A count of 50 is already among them, so nothing is added
  // twice.
  ASSERT_EQ(counts.size(), 51u);
  EXPECT_EQ(counts.front().second, u"Top 1"_s);
  EXPECT_EQ(counts[49].second, u"Top 50"_s);
  EXPECT_EQ(counts.back(), std::make_pair(qint64(75), u"Top 75"_s));
  EXPECT_EQ(at::countEntries(50).size(), 50u);
  Json a = topReply();
  av::Context c = ctx(a);
  c.topN = 75;
  QVariantMap controls = av::topControls(c);
  // The added count sits at index 50, straight after "Top 50" at 49.
  EXPECT_EQ(controls[u"countIndex"_s].toInt(), 50);
  EXPECT_EQ(controls[u"selection"_s].toString(), u"All purchases"_s);
  // The default question covers all purchases, so there is nothing to choose and the control is
  // disabled.
  EXPECT_FALSE(controls[u"selectionEnabled"_s].toBool());
  for (const auto& [basis, text, title] : {std::tuple{u"purchase.items.top_suppliers"_s, u"Steel rods"_s, u"Choose item"_s},
                                           std::tuple{u"purchase.ledger_top_suppliers"_s, u"Purchase GST 18%"_s, u"Choose Purchase ledger"_s}}) {
    // The question's id decides which context field becomes the selection: the item or the
    // purchase ledger. Both are set in ctx(), so a mix-up shows in the text.
    c.topQuestion = basis;
    controls = av::topControls(c);
    EXPECT_EQ(controls[u"selection"_s].toString(), text);
    EXPECT_TRUE(controls[u"selectionEnabled"_s].toBool());
    EXPECT_EQ(controls[u"selectionTitle"_s].toString(), title);
  }

  // "0" alone hides the unidentified line; 0.00 and a missing value show it.
  struct Case {
    const char* name;
    Json unassigned;
    bool line;
  } cases[] = {{"text 0", "0", false}, {"0.00", "0.00", true}, {"missing", nullptr, true}, {"a number 0", 0, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Json r = topReply();
    // A null in the table means that the key is taken out of the reply, not sent as null.
    if (k.unassigned.is_null()) r["concentration"].erase("unassigned_value");
    else r["concentration"]["unassigned_value"] = k.unassigned;
    const QVariantList hero = av::topHero(ctx(r));
    // The comparison is with the text "0" exactly, so "0.00" and the number 0 both keep the line.
    // The item difference further down behaves otherwise and hides on a zero in any of four forms.
    EXPECT_EQ(!byKey(hero, u"purchase-top-unassigned"_s).isEmpty(), k.line);
    if (k.unassigned.is_null()) EXPECT_EQ(byKey(hero, u"purchase-top-unassigned"_s)[u"amount"_s].toString(), u"—"_s);
  }
  const QVariantList hero = av::topHero(ctx(a));
  EXPECT_EQ(byKey(hero, u"purchase-top-share"_s)[u"text"_s].toString(), u"60.00% of selected purchases"_s);
  EXPECT_DOUBLE_EQ(byKey(hero, u"purchase-top-bar"_s)[u"fraction"_s].toDouble(), 0.6);
  Json noShare = a;
  noShare["concentration"].erase("share_percent");
  EXPECT_EQ(byKey(av::topHero(ctx(noShare)), u"purchase-top-share"_s)[u"text"_s].toString(), u"Share unavailable"_s);

  // The suppliers view: "<rank>. <name>", its share, the shown total, Load more and the remaining purchases.
  QVariantList rows = av::topRows(ctx(a));
  EXPECT_TRUE(has(rows, u"Suppliers · share of selected total"_s));
  // The name is turned from capitals into display case, and the chevron is part of the label's
  // text.
  EXPECT_TRUE(has(rows, u"1. Steel Traders  ›"_s));
  EXPECT_TRUE(has(rows, u"40.00%"_s));
  EXPECT_TRUE(has(rows, u"1 of 3 suppliers"_s));
  EXPECT_FALSE(byKey(rows, u"purchase-more"_s).isEmpty());
  // The 400.00 is other_value, the 1000.00 total less the hero's 600.00. The suppliers view has no
  // full total.
  EXPECT_EQ(byKey(rows, u"purchase-top-remaining"_s)[u"amount"_s].toString(), u"₹400.00"_s);
  EXPECT_TRUE(byKey(rows, u"purchase-full-total"_s).isEmpty());
  // An empty list: the note, then the footer, then the remaining purchases.
  Json empty = a;
  // has_more stays true, so the button is still there and its place between the note and the
  // remaining purchases can be checked.
  empty["rows"] = Json::array();
  const QVariantList e = leaves(av::topRows(ctx(empty)));
  // -1 means not found. The chained comparison further down needs the note found, and each later
  // index larger than the one before, so it fails if one of the three is absent.
  qsizetype noteAt = -1, moreAt = -1, restAt = -1;
  for (qsizetype i = 0; i < e.size(); ++i) {
    const QString key = e[i].toMap().value(u"key"_s).toString();
    if (key == u"purchase-top-empty"_s) noteAt = i;
    if (key == u"purchase-more"_s) moreAt = i;
    if (key == u"purchase-top-remaining"_s) restAt = i;
  }
  EXPECT_TRUE(noteAt >= 0 && noteAt < moreAt && moreAt < restAt);
  // A months drill: months, a full total, no remaining purchases; loading more shows the circle, not the button.
  Json months = a;
  months["concentration_view"] = "months";
  // The label is made from the month, 202405 to "May 2024". The row has no drill of its own and
  // still gets the chevron.
  months["rows"] = Json::array({Json{{"key", "202405"}, {"month", "202405"}, {"value", "200.00"}}});
  av::Context mc = ctx(months, true, u"Steel Traders"_s);
  // While the next page loads, the button's key must be gone, even though has_more is still true.
  mc.loadingMore = true;
  rows = av::topRows(mc);
  EXPECT_TRUE(has(rows, u"Monthly purchases"_s));
  EXPECT_TRUE(has(rows, u"May 2024  ›"_s));
  EXPECT_TRUE(has(rows, u"All 3 months"_s));
  EXPECT_TRUE(byKey(rows, u"purchase-top-remaining"_s).isEmpty());
  EXPECT_TRUE(byKey(rows, u"purchase-more"_s).isEmpty());
  // Under a drill the hero names the supplier, then the item or ledger, else "All purchase ledgers".
  const QStringList drillHero = shown(av::topHero(ctx(months, true, u"Steel Traders"_s)));
  // The drill's label names the supplier. The question isn't tied to an item or a ledger, so the
  // fallback "All purchase ledgers" appears, and the share text of the top page is gone although
  // the reply still has the share.
  EXPECT_TRUE(drillHero.contains(u"Steel Traders"_s));
  EXPECT_TRUE(drillHero.contains(u"All purchase ledgers"_s));
  EXPECT_FALSE(drillHero.contains(u"60.00% of selected purchases"_s));
  // A bills drill: the heading is the drill's label; the totals end in "bills".
  Json bills = a;
  // A drill without a concentration_view is laid out as bills; the same reply outside a drill is
  // the suppliers view. The full total counts full_bill_count, 7, while the shown one is out of
  // row_count, 3.
  bills["full_bill_count"] = 7;
  rows = av::topRows(ctx(bills, true, u"May 2024"_s));
  // For bills topRows gives just the heading, and the totals come separately from topBillTotals.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].toMap()[u"text"_s].toString(), u"May 2024"_s);
  // Without a label the heading falls back to a fixed text.
  EXPECT_EQ(av::topRows(ctx(bills, true)).value(0).toMap()[u"text"_s].toString(), u"Supporting purchases"_s);
  const QVariantMap totals = av::topBillTotals(ctx(bills, true, u"May 2024"_s));
  EXPECT_EQ(totals[u"shownTotal"_s].toMap()[u"detail"_s].toString(), u"1 of 3 bills"_s);
  EXPECT_EQ(totals[u"fullTotal"_s].toMap()[u"detail"_s].toString(), u"All 7 bills"_s);
}

TEST(PurchaseAnswerCases, TdsHeroRowsAndThreshold) {
  // The supplier view shows no TDS line, even for a crossed row; a "voucher" view is laid out as suppliers.
  for (const char* view : {"suppliers", "voucher"}) {
    SCOPED_TRACE(view);
    const QVariantList rows = av::tdsRows(ctx(tdsReply(view)));
    // 5000000.00 / 100000 is 50 lakh. r1 is marked as crossed, so the empty lookups below prove
    // that the view decides whether TDS lines appear, not the row alone.
    EXPECT_TRUE(has(rows, u"Suppliers above ₹50 lakh"_s));
    EXPECT_TRUE(byKey(rows, u"purchase-tds-r1"_s).isEmpty());
    EXPECT_TRUE(byKey(rows, u"purchase-crossing-r1"_s).isEmpty());
    EXPECT_TRUE(byKey(rows, u"purchase-name-r1"_s)[u"tone"_s].toString().isEmpty());
  }
  // The bills view: a provisional crossing in the danger colour with its caption; adjustments 0.00 hidden,
  // -12.50 shown; a missing TDS amount says so; a row without a drill has no chevron and no tap.
  Json bills = tdsReply("bills");
  QVariantList rows = av::tdsRows(ctx(bills, true, u"May 2024"_s));
  EXPECT_TRUE(has(rows, u"May 2024"_s));
  EXPECT_EQ(byKey(rows, u"purchase-name-r1"_s)[u"tone"_s].toString(), u"danger"_s);
  EXPECT_EQ(byKey(rows, u"purchase-name-r1"_s)[u"text"_s].toString(), u"Steel Traders  ›"_s);
  EXPECT_EQ(byKey(rows, u"purchase-crossing-r1"_s)[u"text"_s].toString(), u"₹50 lakh crossed · same-day vouchers; order unverified"_s);
  EXPECT_EQ(byKey(rows, u"purchase-crossing-r1"_s)[u"tone"_s].toString(), u"danger"_s);
  EXPECT_EQ(byKey(rows, u"purchase-tds-r1"_s)[u"amount"_s].toString(), u"₹100.00"_s);
  EXPECT_TRUE(byKey(rows, u"purchase-tds-adjustment-r1"_s).isEmpty());
  // Just the sign is compared, an ASCII hyphen, which must survive the formatting.
  EXPECT_EQ(byKey(rows, u"purchase-tds-adjustment-r2"_s)[u"amount"_s].toString().left(1), u"-"_s);
  EXPECT_EQ(byKey(rows, u"purchase-tds-r2"_s)[u"under"_s].toStringList(), QStringList{u"Amount unavailable"_s});
  EXPECT_TRUE(has(rows, u"Lines without a value"_s));
  EXPECT_TRUE(byKey(rows, u"purchase-row-r1"_s)[u"tappable"_s].toBool());
  EXPECT_FALSE(byKey(rows, u"purchase-row-r2"_s)[u"tappable"_s].toBool());
  EXPECT_EQ(byKey(rows, u"purchase-name-r2"_s)[u"text"_s].toString(), u"Shree Steel"_s);
  // While a voucher opens no row reacts.
  av::Context opening = ctx(bills, true);
  // r1 has a drill and would react; the flag alone switches the tap off, which keeps a second tap
  // from starting another open.
  opening.openingVoucher = true;
  EXPECT_FALSE(byKey(av::tdsRows(opening), u"purchase-row-r1"_s)[u"tappable"_s].toBool());
  // Not provisional: "crossed here". The months view names months.
  Json months = tdsReply("months");
  months["rows"][0]["crossing_order_provisional"] = false;
  rows = av::tdsRows(ctx(months, true));
  EXPECT_TRUE(has(rows, u"Monthly purchases"_s));
  // The months view names a row by its month, though the row still has the supplier's label.
  EXPECT_EQ(byKey(rows, u"purchase-name-r1"_s)[u"text"_s].toString(), u"May 2024  ›"_s);
  EXPECT_EQ(byKey(rows, u"purchase-crossing-r1"_s)[u"text"_s].toString(), u"₹50 lakh crossed here"_s);
  // The empty list's default and given messages.
  Json empty = tdsReply("suppliers");
  empty["rows"] = Json::array();
  EXPECT_EQ(byKey(av::tdsRows(ctx(empty)), u"purchase-tds-empty"_s)[u"text"_s].toString(), u"No purchases above the threshold in this selection."_s);
  empty["empty_message"] = "Nobody passed it.";
  EXPECT_EQ(byKey(av::tdsRows(ctx(empty)), u"purchase-tds-empty"_s)[u"text"_s].toString(), u"Nobody passed it."_s);
  // The threshold's words follow the reply's threshold.
  Json higher = tdsReply("months");
  // 7500000.00 / 100000 is 75 lakh. r1's value of 5100000.00 is below it, yet the crossing line is
  // still shown: the view goes by the row's threshold_crossed and doesn't compare amounts itself.
  higher["tds"]["threshold"] = "7500000.00";
  EXPECT_TRUE(has(av::tdsRows(ctx(higher, true)), u"₹75 lakh crossed · same-day vouchers; order unverified"_s));
  higher["tds_view"] = "suppliers";
  EXPECT_TRUE(has(av::tdsRows(ctx(higher)), u"Suppliers above ₹75 lakh"_s));
  // The hero: the question's wording and the instruction at the top; the supplier and its status below.
  QVariantList hero = av::tdsHero(ctx(tdsReply("suppliers")));
  // The title is the question's wording from the context and not a text in the reply.
  EXPECT_EQ(byKey(hero, u"purchase-tds-title"_s)[u"text"_s].toString(), u"Which suppliers crossed the TDS threshold?"_s);
  EXPECT_EQ(byKey(hero, u"purchase-tds-instruction"_s)[u"text"_s].toString(), u"Deduct 0.1%."_s);
  // An empty crossing_message gives no block at all, not an empty line.
  EXPECT_TRUE(byKey(hero, u"purchase-tds-crossing"_s).isEmpty());
  Json drilled = tdsReply("months");
  // The supplier in selected_labels wins over the drill's label "Other". It is shown as the reply
  // has it, in capitals, unlike the names in the rows.
  drilled["selected_labels"] = {{"supplier", "STEEL TRADERS"}};
  drilled["tds"]["crossing_message"] = "Crossed ₹50 lakh on 10 May 2024";
  hero = av::tdsHero(ctx(drilled, true, u"Other"_s));
  EXPECT_EQ(byKey(hero, u"purchase-tds-title"_s)[u"text"_s].toString(), u"STEEL TRADERS"_s);
  // In a drill the status takes the place that the instruction has at the top, under the same key.
  EXPECT_EQ(byKey(hero, u"purchase-tds-instruction"_s)[u"text"_s].toString(), u"Your sales passed."_s);
  EXPECT_EQ(byKey(hero, u"purchase-tds-crossing"_s)[u"tone"_s].toString(), u"danger"_s);
  EXPECT_EQ(byKey(hero, u"purchase-hero"_s)[u"figure"_s].toMap()[u"mainStyle"_s].toString(), u"exact"_s);
}

TEST(PurchaseAnswerCases, RecentBillsAndReturns) {
  Json recent{{"rows", Json::array({Json{{"key", "v1"}, {"supplier_label", "STEEL TRADERS"}, {"purchase_description", "Steel rods"},
                                         {"booking_date", "20240510"}, {"value", "1180.00"}}})},
              {"shown_total", {{"label", "Shown total"}, {"value", "1180.00"}, {"kind", "money"}}},
              {"displayed_count", 1}, {"full_bill_count", 9}, {"has_more", true},
              {"hero", {{"label", "Bills"}, {"value", "9000.00"}, {"kind", "money"}}}, {"recency_note", "By voucher date."}};
  QVariantList list = av::recentList(ctx(recent));
  // No latest date: the list starts with "Newest first" / "Before GST".
  ASSERT_FALSE(list.isEmpty());
  EXPECT_EQ(list[0].toMap()[u"kind"_s].toInt(), PurchaseBlocks::Ends);
  EXPECT_TRUE(has(list, u"Steel Traders  ›"_s));
  // The word stays plural for a count of 1. The 1 and the 9 are displayed_count and
  // full_bill_count.
  EXPECT_TRUE(has(list, u"1 vouchers"_s));
  EXPECT_TRUE(has(list, u"9 vouchers"_s));
  EXPECT_EQ(byKey(list, u"purchase-row-v1"_s)[u"index"_s].toInt(), 0);
  recent["latest_purchase_date"] = "20240510";
  EXPECT_EQ(byKey(av::recentList(ctx(recent)), u"purchase-latest-date"_s)[u"text"_s].toString(), u"10-May-2024"_s);
  // Empty rows: no row, no note, only the totals (and Load more).
  recent["rows"] = Json::array();
  // The totals and has_more are left as they were, so the list must show them without a row. The
  // loop goes through the leaves, as a note could stand inside a card.
  list = av::recentList(ctx(recent));
  for (const QVariant& v : leaves(list)) EXPECT_NE(v.toMap()[u"kind"_s].toInt(), PurchaseBlocks::Note);
  EXPECT_FALSE(byKey(list, u"purchase-full-total"_s).isEmpty());
  EXPECT_FALSE(byKey(list, u"purchase-more"_s).isEmpty());

  // A bill's detail: quantities with and without a unit and none; a blank narration shows no card; the
  // voucher button is off while a voucher opens.
  Json detail{{"voucher", {{"supplier_label", "STEEL TRADERS"}, {"voucher_type", "Purchase"}, {"voucher_number", "P/7"},
                           {"booking_date", "20240510"}, {"value", "1180.00"}, {"narration", "   "}, {"voucher_guid", "v1"},
                           {"recorded_items", Json::array({Json{{"label", "ROD"}, {"value", "100.00"}, {"quantity", "12.5"}, {"unit", "kg"}},
                                                           Json{{"label", "BOLT"}, {"value", "10.00"}, {"quantity", 3}, {"unit", ""}},
                                                           Json{{"label", "NUT"}, {"value", "1.00"}, {"quantity", nullptr}, {"unit", "pcs"}}})}}},
              {"purchase_ledgers", Json::array({Json{{"label", "PURCHASE GST"}, {"value", "1180.00"}, {"kind", "money"}}})}};
  av::Context dc = ctx(detail, true);
  QVariantList d = av::recentDetail(dc);
  // The quantity may be text or a number. An empty unit leaves no space behind it, and a null
  // quantity hides its unit, so "pcs" doesn't stand there without a number.
  EXPECT_EQ(byKey(d, u"purchase-item-quantity-0"_s)[u"text"_s].toString(), u"12.5 kg"_s);
  EXPECT_EQ(byKey(d, u"purchase-item-quantity-1"_s)[u"text"_s].toString(), u"3"_s);
  EXPECT_EQ(byKey(d, u"purchase-item-quantity-2"_s)[u"text"_s].toString(), u"Quantity not recorded"_s);
  EXPECT_TRUE(byKey(d, u"purchase-detail-narration"_s).isEmpty());
  EXPECT_TRUE(has(d, u"Purchase · P/7"_s));
  EXPECT_TRUE(byKey(d, u"purchase-original-voucher"_s)[u"enabled"_s].toBool());
  dc.openingVoucher = true;
  EXPECT_FALSE(byKey(av::recentDetail(dc), u"purchase-original-voucher"_s)[u"enabled"_s].toBool());
  // An empty item list must give a block of its own, not just an empty space.
  detail["voucher"]["recorded_items"] = Json::array();
  detail["voucher"]["narration"] = "Urgent order";
  d = av::recentDetail(ctx(detail, true));
  EXPECT_FALSE(byKey(d, u"purchase-detail-no-items"_s).isEmpty());
  EXPECT_TRUE(has(d, u"Urgent order"_s));

  // Returns: the suppliers stage with its counts and bars; months without names or bars; a hero without a
  // drill does not react.
  Json returns{{"purchase_stage", "suppliers"}, {"hero", {{"label", "Returns"}, {"value", "-500.00"}, {"kind", "money"}, {"drill", {{"kind", "returns_notes"}}}}},
               {"debit_note_count", 4}, {"supplier_count", 2}, {"list_label", "Suppliers"},
               {"rows", Json::array({Json{{"key", "s1"}, {"supplier_label", "STEEL TRADERS"}, {"label", "STEEL TRADERS"}, {"bill_count", 3},
                                          {"value", "-400.00"}, {"bar_height_fraction", 1.0}}})},
               {"displayed_count", 1}, {"shown_total", {{"label", "Shown total"}, {"value", "-400.00"}, {"kind", "money"}}},
               {"has_more", false}, {"full_row_count", 2}};
  QVariantList r = av::returnsBody(ctx(returns));
  EXPECT_TRUE(has(r, u"How much did we return to suppliers?"_s));
  // Both counts come from the reply, not from the single row it lists.
  EXPECT_TRUE(has(r, u"4 debit notes · 2 suppliers"_s));
  EXPECT_TRUE(has(r, u"3 debit notes"_s));
  EXPECT_FALSE(byKey(r, u"purchase-bar-s1"_s).isEmpty());
  EXPECT_TRUE(has(r, u"All 2 suppliers"_s));
  EXPECT_TRUE(byKey(r, u"purchase-returns-hero"_s)[u"tappable"_s].toBool());
  returns["purchase_stage"] = "months";
  returns["hero"].erase("drill");
  // supplier_label and bar_height_fraction stay in the row, so the checks below prove that the
  // months stage itself leaves out the supplier's name and the bar.
  returns["rows"][0]["label"] = "May 2024";
  r = av::returnsBody(ctx(returns, true));
  EXPECT_FALSE(has(r, u"Steel Traders  ›"_s));
  EXPECT_TRUE(has(r, u"May 2024  ›"_s));
  EXPECT_TRUE(byKey(r, u"purchase-bar-s1"_s).isEmpty());
  // Without a drill on the hero, a tap has nowhere to go.
  EXPECT_FALSE(byKey(r, u"purchase-returns-hero"_s)[u"tappable"_s].toBool());
  EXPECT_TRUE(has(r, u"All 2 months"_s));
  // Dates and amounts stack under 280 wide (the 260-pixel line) and past text scale 1.5.
  EXPECT_EQ(byKey(r, u"purchase-row-s1"_s)[u"lines"_s].toList()[0].toMap()[u"minWidth"_s].toDouble(), 280);
  // The arguments are the width, the text scale and the least width. 260 is under 280; 300 is not.
  // In the last case the least width of 0 rules out the width as the cause, so the scale of 2.0
  // alone stacks them.
  EXPECT_TRUE(at::stacked(260, 1.0, 280));
  EXPECT_FALSE(at::stacked(300, 1.0, 280));
  EXPECT_TRUE(at::stacked(1000, 2.0, 0));
}

TEST(PurchaseAnswerCases, SupplierItemsStages) {
  // Quantity lines.
  struct Q {
    Json q;
    const char16_t* text;
  } qs[] = {{Json{{"value", 12.5}, {"unit", "kg"}}, u"12.5 kg"},
            {Json{{"value", "1250"}, {"unit", ""}}, u"1,250"},
            {Json{{"value", nullptr}, {"unit", "kg"}}, u"Quantity unavailable · kg"},
            {Json{{"value", nullptr}}, u"Quantity unavailable"}};
  // Text and numbers are both accepted, and thousands are grouped, 1250 to "1,250". A null value
  // keeps its unit after a dot, and without a unit the sentence ends there.
  for (const Q& q : qs) EXPECT_EQ(at::quantityLine(q.q), QString::fromUtf16(q.text)) << q.q.dump();

  // s1 has both what_bought and a secondary text, so the test can tell which one is shown; s2 has
  // no value and just the secondary text. The negative bar fraction is there to check the bar's
  // sign.
  Json suppliers{{"purchase_stage", "suppliers"}, {"hero", {{"label", "Net purchases"}, {"value", "900.00"}, {"kind", "money"}}},
                 {"supplier_count", 2}, {"unassigned_group_count", 0}, {"basis", "Net debit"},
                 {"rows", Json::array({Json{{"key", "s1"}, {"label", "STEEL TRADERS"}, {"value", "600.00"}, {"what_bought", "STEEL RODS"},
                                            {"quantities", Json::array({Json{{"value", 10}, {"unit", "kg"}}})}, {"bill_count", 4},
                                            {"bar_fraction", -0.4}, {"secondary", "Other text"}},
                                       Json{{"key", "s2"}, {"label", "NO ITEMS"}, {"value", nullptr}, {"bill_count", 1}, {"state", "unavailable"},
                                            {"secondary", "No item details recorded"}}})},
                 {"list_label", "suppliers"}, {"row_count", 2}, {"shown_count", 2}, {"has_more", false}};
  QVariantList hero = av::supplierItemsHero(ctx(suppliers));
  EXPECT_TRUE(has(hero, u"From whom did we purchase, and what did we buy?"_s));
  // Zero unidentified groups add nothing to the count line; 3 of them add a second part.
  EXPECT_EQ(byKey(hero, u"purchase-items-count"_s)[u"text"_s].toString(), u"2 suppliers"_s);
  suppliers["unassigned_group_count"] = 3;
  EXPECT_EQ(byKey(av::supplierItemsHero(ctx(suppliers)), u"purchase-items-count"_s)[u"text"_s].toString(),
            u"2 suppliers · 3 unidentified groups"_s);
  QVariantList list = av::supplierItemsList(ctx(suppliers));
  // The bar draws the size of the fraction without its sign: -0.4 gives 0.4.
  EXPECT_DOUBLE_EQ(byKey(list, u"purchase-bar-s1"_s)[u"fraction"_s].toDouble(), 0.4);
  EXPECT_TRUE(has(list, u"Steel Rods"_s));
  // what_bought comes before secondary: "Other text" is dropped for s1, while s2, which has no
  // what_bought, shows its secondary text.
  EXPECT_FALSE(has(list, u"Other text"_s));
  EXPECT_TRUE(has(list, u"No item details recorded"_s));
  // s2, with its state of "unavailable" and its null value, gets this text in place of a figure.
  EXPECT_TRUE(has(list, u"Complete figure unavailable"_s));
  EXPECT_FALSE(byKey(list, u"purchase-row-s2"_s)[u"tappable"_s].toBool());
  EXPECT_TRUE(has(list, u"All 2 suppliers"_s));

  // The items stage: no list at a full_row_count of 0 (a missing count keeps it); the ledger-only card and the
  // difference card still show; a zero difference in any form hides its card; none shows it with "—".
  Json items{{"purchase_stage", "items"}, {"hero", {{"label", "Purchases"}, {"value", "900.00"}, {"kind", "money"}, {"drill", {{"kind", "bills"}}}}},
             {"selected_labels", {{"supplier", "STEEL TRADERS"}}}, {"rows", Json::array()}, {"full_row_count", 0},
             {"no_item_ledgers", Json::array({Json{{"key", "l1"}, {"label", "PURCHASE GST"}, {"value", "300.00"}, {"bill_count", 2},
                                                   {"quantities", Json::array({Json{{"value", nullptr}, {"unit", "kg"}}})}}})},
             {"item_bridge", {{"purchase_without_items", "300.00"}, {"difference", "15.00"}, {"drills", {{"difference", {{"kind", "bills"}}}}}}},
             {"has_more", false}};
  // With no items at all, the list and its heading both go, and the ledger card is headed
  // "Purchase ledgers", as there are no listed items to set it against.
  list = av::supplierItemsList(ctx(items, true));
  EXPECT_TRUE(byKey(list, u"purchase-items-list"_s).isEmpty());
  EXPECT_TRUE(byKey(list, u"purchase-items-heading"_s).isEmpty());
  EXPECT_EQ(byKey(list, u"purchase-no-items-heading"_s)[u"text"_s].toString(), u"Purchase ledgers"_s);
  EXPECT_TRUE(has(list, u"Quantity unavailable · kg"_s));
  EXPECT_TRUE(byKey(list, u"purchase-bar-l1"_s).isEmpty());
  EXPECT_FALSE(byKey(list, u"purchase-item-difference"_s).isEmpty());
  // A missing count isn't read as zero. Now that items are listed, the ledger card is headed
  // "Bills without item details".
  items.erase("full_row_count");
  items["rows"] = Json::array({Json{{"key", "i1"}, {"label", "ROD"}, {"value", "600.00"}, {"bill_count", 1}, {"bar_fraction", 0.5}}});
  list = av::supplierItemsList(ctx(items, true));
  EXPECT_EQ(byKey(list, u"purchase-items-heading"_s)[u"text"_s].toString(), u"Items purchased"_s);
  EXPECT_EQ(byKey(list, u"purchase-no-items-heading"_s)[u"text"_s].toString(), u"Bills without item details"_s);
  EXPECT_TRUE(byKey(list, u"purchase-bar-i1"_s).isEmpty()) << "a bar only in the suppliers stage";
  EXPECT_TRUE(has(list, u"Full item total"_s));
  // Compared by value, unlike unassigned_value in the hero: text, decimals, an integer and a
  // negative zero all count as no difference. Comparing with the text "0" would leave the card
  // showing for "0.00".
  for (const Json& zero : {Json("0"), Json("0.00"), Json(0), Json(-0.0)}) {
    items["item_bridge"]["difference"] = zero;
    EXPECT_TRUE(byKey(av::supplierItemsList(ctx(items, true)), u"purchase-item-difference"_s).isEmpty()) << zero.dump();
  }
  // Without the key the difference is unknown, which isn't the same as zero, so the card stays and
  // says that the figure isn't complete.
  items["item_bridge"].erase("difference");
  list = av::supplierItemsList(ctx(items, true));
  ASSERT_FALSE(byKey(list, u"purchase-item-difference"_s).isEmpty());
  EXPECT_TRUE(has(list, u"—"_s));
  EXPECT_TRUE(has(list, u"Complete figure unavailable"_s));
  // The items stage's hero offers all the supplier's bills; the months stage's rows are month rows.
  EXPECT_FALSE(byKey(av::supplierItemsHero(ctx(items, true)), u"purchase-items-all-bills"_s).isEmpty());
  Json months{{"purchase_stage", "months"}, {"hero", {{"label", "Rod"}, {"value", "600.00"}, {"kind", "money"}}},
              {"rows", Json::array({Json{{"key", "202405"}, {"label", "May 2024"}, {"value", "600.00"}, {"bill_count", 2},
                                         {"quantities", Json::array({Json{{"value", 5}, {"unit", "kg"}}})}}})},
              {"has_more", true}, {"list_label", "months"}};
  list = av::supplierItemsList(ctx(months, true));
  EXPECT_TRUE(has(list, u"Monthly purchases"_s));
  EXPECT_TRUE(has(list, u"May 2024  ›"_s));
  EXPECT_TRUE(has(list, u"5 kg"_s));
  EXPECT_TRUE(has(list, u"2 bills"_s));
  // The button names what it loads, months in this stage.
  EXPECT_EQ(byKey(list, u"purchase-more"_s)[u"label"_s].toString(), u"Load more months"_s);
}

}  // namespace purchase_answer_views_test
