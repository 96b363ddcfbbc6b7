/*
 * Turns one item-margin reply into lists of display lines and runs the screen state that loads and
 * shows them. load() drops the old answer and starts a request; fetch() asks for the item list or
 * for one item's margin, and acceptReply() stores the result with the period it covers. redraw()
 * picks a builder through view(), gives it an Inputs pointing at the stored answer, and refills
 * the line, picker and chart models. The lines carry action strings such as "bill:3", which act()
 * decodes to change the view, open a voucher or push another page.
 */
#include "final/question_bank/traded_margin/screen/traded_margin_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace mt = margin_texts;

namespace traded_margin_views {
namespace {

const Json& at(const Json& m, const char* key) { return json::member(m, key); }

// An expandable tile: its text inside, folded unless the user opened it.
MarginLine explanation(QString key, QString title, QString text, const QSet<QString>& toggled) {
  MarginLine l = margin_lines::make(key, MarginLineRole::Explanation, std::move(title));
  l.note = std::move(text);
  l.expanded = toggled.contains(key);
  // The text after "toggle:" must be the same key that is looked up in toggled. act() cuts off the
  // prefix and flips that key's membership in the set, and the next redraw reads it back here.
  l.action = u"toggle:"_s + key;
  return l;
}

// Shared head of the overview, working, bills and trend lists. billWorking writes its own head,
// because its title is the voucher number and not the item name.
void identity(std::vector<MarginLine>& out, const Inputs& in) {
  const Json& a = *in.answer;
  out.push_back(margin_lines::make(u"company"_s, MarginLineRole::Company, in.companyName));
  out.push_back(margin_lines::make(u"item-name"_s, MarginLineRole::Title, mt::text(at(a, "item_name"))));
  // A missing key and an explicit null both drop the caption, so the text " item" does not stand
  // alone without a kind.
  if (const Json* kind = json::find(a, "item_kind"); kind && !kind->is_null())
    out.push_back(margin_lines::make(u"item-kind"_s, MarginLineRole::Caption, mt::text(*kind) + u" item"_s));
}

QString quantityText(const Json& quantities, const char* key) {
  const Json q = mt::map(at(quantities, key));
  // The state decides before the figure is looked at. An entry that is not marked available reads
  // as unavailable even if it carries a number.
  if (!json::textIs(q, "state", u"available"_s)) return u"Quantity unavailable"_s;
  return mt::quantity(at(q, "quantity"), at(q, "unit"));
}

QString voucherGuidOf(const Json& m, const char* key) {
  // A guid that is not a string becomes an empty string. The action built from it is then a bare
  // "voucher:", which openVoucher() turns into the failure message instead of sending a request.
  const Json& v = at(m, key);
  return v.is_string() ? mt::text(v) : QString();
}

}  // namespace

// Builds the first view of a single-period answer: headline figures, basis notes, quantities, the
// sales split and the doors to the other views. The totals and split labels are added even when
// the margin is unavailable; the headline tile then gives way to a note with the reason.
std::vector<MarginLine> overview(const Inputs& in) {
  const Json& a = *in.answer;
  std::vector<MarginLine> out;
  identity(out, in);
  out.push_back(margin_lines::make(u"question"_s, MarginLineRole::Heading, u"How much margin did this item earn?"_s));
  out.push_back(margin_lines::make(u"period"_s, MarginLineRole::Period));
  if (json::textIs(a, "state", u"available"_s)) {
    MarginLine s =
        margin_lines::make(u"summaries"_s, MarginLineRole::Summaries, u"Gross profit"_s, mt::compact(at(a, "margin")));
    s.detail = mt::money(at(a, "margin"));
    s.label2 = u"Margin"_s;
    // A percentage needs positive net sales as its divisor. With zero or negative sales the second
    // tile shows the sales basis label, while the gross profit amount in the first tile stays.
    if (mt::nonPositiveSales(a)) {
      s.value2 = mt::salesBasisLabel(a);
      s.detail2 = u"Margin % not applicable"_s;
    } else {
      s.value2 = mt::percent(at(a, "margin_pct"));
      s.detail2 = u"of net sales"_s;
    }
    out.push_back(s);
  } else {
    const QString why = mt::text(at(a, "state_explanation"));
    out.push_back(margin_lines::note(
        u"unavailable"_s, u"Margin unavailable. "_s +
                              (why.isEmpty() ? u"The sales and stock cost evidence could not be reconciled."_s : why)));
  }
  out.push_back(margin_lines::note(u"basis"_s, u"Excluding GST · period stock cost"_s));
  out.push_back(
      margin_lines::note(u"before-discounts"_s, u"Item values before invoice-level discounts and charges."_s));
  out.push_back(explanation(u"how"_s, u"How is margin calculated?"_s,
                            u"Gross profit = net item sales − period cost of sales. Margin % = gross profit ÷ positive net sales × 100. "
                            "Opening stock + net inward stock value − closing stock − non-sale issues gives period cost of sales. "
                            "Inward stock value includes purchases, purchase notes and other recorded stock receipts."_s,
                            in.toggled));
  const Json quantities = mt::map(at(a, "quantities"));
  int u = 0;
  for (const Json& unitRow : mt::rows(at(quantities, "sales_units"))) {
    // Counted before the skip below, so a key follows the row's place in the reply. If the first
    // of two rows has an empty unit, the one line shown is "units-2".
    ++u;
    const Json& unit = at(unitRow, "unit");
    // An empty unit string drops the row. A unit that is null or not a string passes this test and
    // goes on to mt::quantity with the figure.
    if (unit.is_string() && unit.get_ref<const std::string&>().empty()) continue;
    out.push_back(margin_lines::row(u"units-"_s + QString::number(u), u"Recorded net sales quantity"_s,
                                    mt::quantity(at(unitRow, "net_quantity"), unit)));
  }
  const Json& missing = at(quantities, "missing_quantity_lines");
  // A count that cannot be read as a number is treated as zero, so the note appears just for a
  // positive count.
  if (mt::number(missing).value_or(0) > 0)
    out.push_back(
        margin_lines::note(u"missing-qty"_s, json::textForm(missing) + u" item lines have no recorded quantity."_s));
  out.push_back(margin_lines::divider(u"divider-total"_s));
  MarginLine total = margin_lines::make(u"total"_s, MarginLineRole::Total, u"Total sales · net of returns"_s,
                                        mt::compact(at(a, "net_sales")));
  total.detail = mt::money(at(a, "net_sales")) + u" · excluding GST"_s;
  out.push_back(total);
  const Json split = mt::map(at(a, "sales_split"));
  const auto cost = mt::number(at(split, "cost_fraction")), profit = mt::number(at(split, "profit_fraction"));
  // The bar needs both fractions. With one of them absent the bar is left out, and the two
  // labelled amounts below still appear.
  if (json::textIs(split, "state", u"available"_s) && cost && profit) {
    // Held to 0..1 each; summing above 1 they share the width in proportion.
    double c = std::clamp(*cost, 0.0, 1.0), p = std::clamp(*profit, 0.0, 1.0);
    // Fractions of 0.8 and 0.4 add up to 1.2 and become about 0.67 and 0.33. A loss with cost 1.25
    // and profit −0.25 has already been clamped to 1 and 0, so cost takes the whole bar. A sum
    // below 1 is not stretched.
    if (c + p > 1) {
      const double sum = c + p;
      c /= sum;
      p /= sum;
    }
    MarginLine l = margin_lines::make(u"split"_s, MarginLineRole::Split,
                                      u"Sales split into cost of goods sold and gross profit"_s);
    // The Split role carries two widths in these fields: start is the cost share and end is the
    // profit share. On a Bar line the same fields are the two edges of one bar.
    l.start = c;
    l.end = p;
    out.push_back(l);
  }
  MarginLine labels = margin_lines::make(u"split-labels"_s, MarginLineRole::SplitLabels, u"Cost of goods sold"_s,
                                         mt::compact(at(a, "cost_of_sales")));
  labels.detail = mt::money(at(a, "cost_of_sales"));
  labels.label2 = u"Gross profit"_s;
  labels.value2 = mt::compact(at(a, "margin"));
  labels.detail2 = mt::money(at(a, "margin"));
  out.push_back(labels);
  out.push_back(margin_lines::divider(u"divider-actions"_s));
  out.push_back(margin_lines::action(u"to-working"_s, u"See sales & cost working →"_s, u"show:working"_s));
  out.push_back(margin_lines::action(u"to-bills"_s, u"See bill-wise margin →"_s, u"show:bills"_s));
  // The flag is how the screen was opened, not the shape of the reply. A trend screen whose period
  // holds one month also lands in this view, and there the door back to the trend is left out.
  if (!in.trendScreen) {
    out.push_back(margin_lines::divider(u"divider-another"_s));
    out.push_back(margin_lines::make(u"another"_s, MarginLineRole::Caption, u"Another question"_s));
    out.push_back(margin_lines::action(u"trend-door"_s, u"How does this item’s margin compare across periods? →"_s,
                                       u"trendDoor"_s));
  }
  return out;
}

// Lays out the calculation from net sales down to gross profit, then the parts of the cost and the
// link between bill margin and period margin. The detail rows of a section are built just when it
// is expanded, so tapping its header needs a redraw to show them.
std::vector<MarginLine> working(const Inputs& in) {
  const Json& a = *in.answer;
  const Json components = mt::map(at(a, "period_components")), quantities = mt::map(at(a, "quantities")),
             basis = mt::map(at(a, "bill_basis"));
  std::vector<MarginLine> out;
  identity(out, in);
  out.push_back(margin_lines::make(u"window"_s, MarginLineRole::Caption, OnbFmt::window(in.fromYmd, in.toYmd)));
  out.push_back(
      margin_lines::note(u"scope"_s, u"Selected item · excluding GST · before invoice-level discounts and charges"_s));
  // The amounts that follow are listed for an unreconciled answer too. This note therefore has to
  // stand ahead of them, or they would read as final figures.
  if (!json::textIs(a, "state", u"available"_s))
    out.push_back(margin_lines::note(
        u"inspection"_s,
        u"These are recorded components for inspection. Their reconciliation is not verified; margin and final cost remain unavailable."_s));
  out.push_back(margin_lines::row(u"net-sales"_s, u"Net item sales"_s, mt::money(at(a, "net_sales"))));
  out.push_back(margin_lines::divider(u"divider-1"_s));
  out.push_back(margin_lines::row(u"cost"_s, u"Less: period cost of sales"_s, mt::money(at(a, "cost_of_sales"))));
  out.push_back(margin_lines::divider(u"divider-2"_s));
  out.push_back(margin_lines::row(u"gross"_s, u"Gross profit"_s, mt::money(at(a, "margin")), {}, true));
  // The returned line serves twice: it is added as the header, and its expanded flag decides
  // whether the rows under it are built. Header and rows thus follow the same toggle.
  const MarginLine how = margin_lines::section(u"how-cost"_s, u"How the period cost is arrived at"_s, true, in.toggled);
  out.push_back(how);
  if (how.expanded) {
    out.push_back(margin_lines::row(u"opening"_s, u"Opening stock"_s, mt::money(at(components, "opening_value")),
                                    quantityText(quantities, "opening")));
    out.push_back(margin_lines::row(
        u"inward"_s, u"Add: net inward stock value"_s, mt::money(at(components, "purchases_value")),
        quantityText(quantities, "purchases") + u" · includes purchases, purchase notes and other stock receipts"_s));
    out.push_back(margin_lines::row(u"closing"_s, u"Less: closing stock"_s, mt::money(at(components, "closing_value")),
                                    quantityText(quantities, "closing")));
    out.push_back(margin_lines::row(u"non-sale"_s, u"Less: non-sale issues"_s,
                                    mt::money(at(components, "not_sold_cost")), quantityText(quantities, "non_sale")));
    out.push_back(margin_lines::divider(u"divider-3"_s));
    out.push_back(margin_lines::row(u"cogs"_s, u"Cost of goods sold"_s, mt::money(at(a, "cost_of_sales")), {}, true));
  }
  const MarginLine adj =
      margin_lines::section(u"bill-basis"_s, u"Bill margin and dated adjustments"_s, false, in.toggled);
  out.push_back(adj);
  if (adj.expanded) {
    out.push_back(margin_lines::row(u"bill-total"_s, u"Bill-basis total"_s, mt::money(at(basis, "net_margin"))));
    // This tells a missing cost apart from a cost of zero. Without the note, sales of uncosted
    // lines could be taken for pure profit in the total above.
    if (mt::number(at(basis, "uncosted_lines")).value_or(0) > 0)
      out.push_back(margin_lines::note(
          u"uncosted"_s,
          u"Purchase cost is missing for some entries. Complete bill margin is unavailable; their sales are not profit."_s));
    out.push_back(
        margin_lines::row(u"dated"_s, u"Dated margin adjustment"_s, mt::money(at(basis, "dated_margin_adjustment"))));
    out.push_back(
        margin_lines::row(u"after"_s, u"After dated adjustments"_s, mt::money(at(basis, "margin_after_adjustments"))));
    out.push_back(margin_lines::row(u"difference"_s, u"Period cost-basis difference"_s,
                                    mt::money(at(basis, "period_difference"))));
    int i = 0;
    for (const Json& e : mt::rows(at(a, "adjustments"))) {
      const QString guid = voucherGuidOf(e, "voucher_guid");
      // Keys use the position in the list and not the voucher, so two adjustments from one voucher
      // still get separate keys. The last argument turns false while a voucher is being opened,
      // matching the guard in openVoucher().
      out.push_back(margin_lines::action(
          u"adjustment-"_s + QString::number(i++),
          mt::text(at(e, "voucher_number")) + u" · "_s + OnbFmt::date(mt::text(at(e, "vdate"))) + u" →"_s,
          u"voucher:"_s + guid, !in.opening));
    }
  }
  // The allocation issues sit outside both sections, so folding those does not hide them.
  int i = 0;
  for (const Json& e : mt::rows(at(a, "allocation_issue_details"))) {
    const QString n = QString::number(i++);
    out.push_back(margin_lines::note(u"issue-"_s + n, mt::text(at(e, "explanation"))));
    // Some issues name no voucher. Those keep their explanation and get no open action.
    if (const Json* g = json::find(e, "voucher_guid"); g && !g->is_null())
      out.push_back(margin_lines::action(u"issue-open-"_s + n,
                                         u"Open adjustment "_s + mt::text(at(e, "voucher_number")) + u" →"_s,
                                         u"voucher:"_s + voucherGuidOf(e, "voucher_guid"), !in.opening));
  }
  out.push_back(margin_lines::action(u"working-to-bills"_s, u"See bill-wise margin →"_s, u"show:bills"_s));
  return out;
}

// Lists the bills of the period, as many as billLimit allows, with the notes that qualify them.
// Needs a reply whose "bill_margin" holds a "rows" array.
std::vector<MarginLine> bills(const Inputs& in) {
  const Json& a = *in.answer;
  const Json& section = mt::mapRef(at(a, "bill_margin"));
  std::vector<MarginLine> out;
  identity(out, in);
  // No array at all means that bill margin was not given, and the list ends here. An empty array
  // is an answer in itself and leads to the "No sales bills" note further down.
  if (!at(section, "rows").is_array()) {
    out.push_back(margin_lines::note(u"bills-unavailable"_s, u"Bill margin is unavailable for this answer."_s));
    return out;
  }
  const mt::Rows rows = mt::rowsOf(at(section, "rows"));
  out.push_back(margin_lines::make(u"window"_s, MarginLineRole::Caption, OnbFmt::window(in.fromYmd, in.toYmd)));
  const QString rates = mt::text(at(section, "rate_explanation"));
  out.push_back(explanation(u"rates"_s, u"How are bill rates calculated?"_s,
                            rates.isEmpty() ? u"Rates use this item’s recorded quantity and bill-date stock cost."_s : rates, in.toggled));
  const Json& count = at(section, "total_count");
  out.push_back(margin_lines::note(u"count"_s, (count.is_null() ? u"Unavailable"_s : json::textForm(count)) +
                                                   u" vouchers · selected item · excluding GST"_s));
  const Json& unknown = at(section, "unknown_cost_count");
  if (mt::number(unknown).value_or(0) > 0) {
    // The count stays visible in the header while folded; the reason for the missing costs is
    // shown on opening.
    const MarginLine s =
        margin_lines::section(u"unknown"_s, json::textForm(unknown) + u" costs unavailable"_s, false, in.toggled);
    out.push_back(s);
    if (s.expanded) {
      const QString why = mt::text(at(section, "unknown_cost_explanation"));
      out.push_back(margin_lines::note(u"unknown-why"_s, why.isEmpty() ? u"Unresolved cost is not zero cost."_s : why));
    }
  }
  const Json& adjustments = at(section, "value_adjustment_count");
  if (mt::number(adjustments).value_or(0) > 0)
    out.push_back(margin_lines::note(
        u"value-adjustments"_s,
        json::textForm(adjustments) +
            u" price adjustment vouchers · included in net sales; no separate goods-cost margin."_s));
  // The limit is raised to at least 0 before the cast, because a negative int would turn into a
  // huge size_t. With 12 bills and a limit of 5, five blocks are shown; two taps on "more" raise
  // the limit to 15, and min() holds it at 12.
  const size_t shown = std::min(rows.size(), size_t(std::max(in.billLimit, 0)));
  for (size_t i = 0; i < shown; ++i) {
    const Json& b = rows[i];
    const QString n = QString::number(i);
    const QString party = mt::text(at(b, "party"));
    MarginLine l = margin_lines::make(u"bill-"_s + n, MarginLineRole::BillBlock,
                                      party.isEmpty() ? u"Party not recorded"_s : party, mt::money(at(b, "margin")));
    l.detail = mt::text(at(b, "voucher_number")) + u" · "_s + OnbFmt::date(mt::text(at(b, "date")));
    // Entries 0, 1 and 2 are read without a size check, so mt::billRates has to yield three
    // captioned figures for any bill, including one without a cost.
    const auto r = mt::billRates(b);
    l.rate1 = r[0].caption, l.figure1 = r[0].figure;
    l.rate2 = r[1].caption, l.figure2 = r[1].figure;
    l.rate3 = r[2].caption, l.figure3 = r[2].figure;
    // Comparing with Json(true) accepts the boolean true alone. A null, an absent flag or the text
    // "true" counts as not estimated.
    if (at(b, "is_estimated") == Json(true)) l.note = mt::text(at(b, "state_explanation"));
    const QString pct = mt::billPercent(b);
    // This relies on the exact text that mt::billPercent returns. If that wording changed, the
    // comparison would miss and the line would read as a percentage followed by "of net sales".
    l.detail2 = pct == u"Not applicable"_s ? u"Margin % not applicable for zero or negative sales"_s : pct + u" of net sales"_s;
    // The number is the row's index in the reply, and act() looks it up in the same array. Sorting
    // or filtering the bills here alone would make a tap open a different bill.
    l.action = u"bill:"_s + n;
    out.push_back(l);
  }
  // Compares the limit with the full row count, so the action goes away once the limit reaches it.
  // The 5 in the label matches the step that act() adds.
  if (size_t(std::max(in.billLimit, 0)) < rows.size())
    out.push_back(margin_lines::action(u"more"_s, u"Show 5 more bills →"_s, u"more"_s));
  if (rows.empty()) out.push_back(margin_lines::note(u"no-bills"_s, u"No sales bills in this period."_s));
  out.push_back(margin_lines::note(u"tap-bill"_s,
                                   u"Tap a bill for its sales − cost calculation and any estimated cost source."_s));
  return out;
}

// Explains one bill: quantity, sales less cost, and the cost lines behind it. It reads the row
// that act() copied into bill_, not the list, so it does not depend on how many bills were on
// show.
std::vector<MarginLine> billWorking(const Inputs& in) {
  const Json& a = *in.answer;
  // With no bill chosen an empty object stands in, so the lookups below have a map to read instead
  // of a null pointer.
  const Json b = in.bill ? mt::map(*in.bill) : Json::object();
  std::vector<MarginLine> out;
  out.push_back(margin_lines::make(u"company"_s, MarginLineRole::Company, in.companyName));
  out.push_back(margin_lines::make(u"bill-number"_s, MarginLineRole::Title, mt::text(at(b, "voucher_number"))));
  out.push_back(margin_lines::make(u"bill-party"_s, MarginLineRole::Heading, mt::text(at(b, "party"))));
  out.push_back(margin_lines::make(u"bill-date"_s, MarginLineRole::Caption,
                                   OnbFmt::date(mt::text(at(b, "date"))) + u" · "_s + mt::text(at(b, "voucher_root"))));
  out.push_back(margin_lines::note(u"bill-item"_s, mt::text(at(a, "item_name")) + u" · excluding GST"_s));
  out.push_back(margin_lines::note(u"bill-before"_s, u"Item value before invoice-level discounts and charges."_s));
  const QString unit = mt::text(at(b, "unit"));
  const Json byUnit = mt::rows(at(b, "quantity_by_unit"));
  // Three cases. A single quantity is shown as it is. With none, and fewer than two unit entries,
  // the row says "Not recorded". With none and, for example, 10 kg and 3 box, each unit gets its
  // own row, since the two cannot be added.
  if (const Json& q = at(b, "quantity"); !q.is_null()) {
    out.push_back(margin_lines::row(u"bill-qty"_s, u"Quantity"_s, mt::quantity(q, at(b, "unit"))));
  } else if (byUnit.size() < 2) {
    out.push_back(margin_lines::row(u"bill-qty"_s, u"Quantity"_s, u"Not recorded"_s));
  } else {
    int i = 0;
    for (const Json& u : byUnit)
      out.push_back(margin_lines::row(u"bill-qty-"_s + QString::number(i++), u"Recorded quantity"_s,
                                      mt::quantity(at(u, "net_quantity"), at(u, "unit"))));
    out.push_back(margin_lines::note(
        u"bill-unlike"_s, u"Unlike units remain separate. A combined quantity or unit rate is not stated."_s));
  }
  const QString per = unit.isEmpty() ? u"unit"_s : unit;
  out.push_back(margin_lines::row(u"bill-sales"_s, u"Item sales value"_s, mt::money(at(b, "sales_value")),
                                  u"Sold / "_s + per + u": "_s + mt::money(at(b, "sale_rate"))));
  const QString basisLabel = mt::text(at(b, "cost_basis_label"));
  const bool estimated = at(b, "is_estimated") == Json(true);
  // The reply's own label wins when it has one. Otherwise the wording depends on the estimate
  // flag, and the section title further down follows the same order so that both name the same
  // basis.
  const QString costLabel = !basisLabel.isEmpty() ? u"Less: "_s + basisLabel
                            : estimated           ? u"Less: goods cost · includes estimate"_s
                                                  : u"Less: bill-date cost"_s;
  out.push_back(margin_lines::row(u"bill-cost"_s, costLabel, mt::money(at(b, "cost_value"))));
  out.push_back(margin_lines::divider(u"bill-divider"_s));
  out.push_back(margin_lines::row(u"bill-gross"_s, u"Gross profit"_s, mt::money(at(b, "margin")), {}, true));
  out.push_back(margin_lines::row(u"bill-pct"_s, u"Margin on sales"_s, mt::billPercent(b)));
  const QString why = mt::text(at(b, "state_explanation"));
  // Estimates come before the state test, so an available but estimated bill shows its explanation
  // and not the plain formula.
  if (estimated)
    out.push_back(margin_lines::note(u"bill-note"_s, why));
  else if (json::textIs(b, "state", u"available"_s))
    out.push_back(margin_lines::note(
        u"bill-note"_s, u"Gross profit = sales − goods cost. Margin % = gross profit ÷ positive sales × 100."_s));
  else
    out.push_back(margin_lines::note(
        u"bill-note"_s,
        why.isEmpty() ? u"The cost for this bill is not fully established. Unavailable cost is not zero."_s : why));
  const QString workingTitle = !basisLabel.isEmpty() ? basisLabel + u" working"_s
                               : estimated           ? u"Goods cost working · estimated"_s
                                                     : u"Bill-date cost working"_s;
  const MarginLine s = margin_lines::section(u"bill-working"_s, workingTitle, true, in.toggled);
  out.push_back(s);
  // Shared by the delivery note actions and the original voucher action. They all change to the
  // waiting text together, because opening is one flag for the whole screen and not one per
  // voucher.
  const QString openLabel = in.opening ? u"Opening voucher…"_s : QString();
  if (s.expanded) {
    int i = 0;
    for (const Json& p : mt::rows(at(b, "cost_parts"))) {
      const QString godown = mt::text(at(p, "godown"));
      const Json& signedCost = at(p, "signed_cost_value");
      const Json& estCost = at(p, "estimated_cost_value");
      // The signed cost is preferred, then the estimate. Both tests are for null and not for zero,
      // so a recorded cost of 0 is shown as an amount and does not fall through to "Unavailable".
      const QString value = !signedCost.is_null() ? mt::money(signedCost) : !estCost.is_null() ? mt::money(estCost) : u"Unavailable"_s;
      const Json& rate = at(p, "cost_rate");
      const Json& estRate = at(p, "estimated_cost_rate");
      const QString rateText = !rate.is_null() ? mt::money(rate) : !estRate.is_null() ? mt::money(estRate) : u"Unavailable"_s;
      const QString qty = mt::text(at(p, "actual_qty"));
      out.push_back(margin_lines::row(
          u"part-"_s + QString::number(i++), godown.isEmpty() ? u"Godown not recorded"_s : godown, value,
          mt::text(at(p, "cost_direction_label")) + u" · "_s + (qty.isEmpty() ? u"Quantity not recorded"_s : qty) +
              u" · "_s + (estCost.is_null() ? u"Cost"_s : u"Estimated"_s) + u" rate "_s + rateText));
    }
    // The counter can start again at 0 because the key prefix changes with each list: "part-0",
    // "estimate-0" and "delivery-0" remain distinct.
    i = 0;
    for (const Json& p : mt::rows(at(b, "estimate_provenance")))
      out.push_back(margin_lines::note(u"estimate-"_s + QString::number(i++),
                                       u"Purchase "_s + mt::text(at(p, "purchase_voucher_number")) + u" · "_s +
                                           OnbFmt::date(mt::text(at(p, "purchase_date"))) + u". "_s +
                                           mt::text(at(p, "caveat"))));
    i = 0;
    for (const Json& d : mt::rows(at(b, "delivery_provenance"))) {
      const QString n = QString::number(i++), number = mt::text(at(d, "delivery_voucher_number"));
      out.push_back(margin_lines::note(u"delivery-"_s + n, u"Delivery Note "_s + number + u" · "_s +
                                                               OnbFmt::date(mt::text(at(d, "delivery_date"))) +
                                                               u" · Tracking "_s + mt::text(at(d, "tracking_number"))));
      out.push_back(margin_lines::action(u"delivery-open-"_s + n,
                                         in.opening ? openLabel : u"Open Delivery Note "_s + number + u" →"_s,
                                         u"voucher:"_s + voucherGuidOf(d, "delivery_voucher_guid"), !in.opening));
    }
    const QString info = mt::text(at(b, "cost_working_info"));
    out.push_back(margin_lines::note(
        u"working-info"_s,
        !info.isEmpty() ? info
        : estimated
            ? u"Estimated portions use the later purchase shown above."_s
            : u"These are stock cost lines on the bill date, not matched purchase vouchers. Later dated adjustments remain separate."_s));
  }
  out.push_back(margin_lines::action(u"open-original"_s, in.opening ? openLabel : u"Open original voucher →"_s,
                                     u"voucher:"_s + voucherGuidOf(b, "voucher_guid"), !in.opening));
  return out;
}

// Builds the monthly view twice over: one chart line with a column per month, then a block of
// figures per month. Both come from the same "periods" array, and the month's index there ties
// together points, marks, keys and actions.
std::vector<MarginLine> trend(const Inputs& in) {
  const Json& a = *in.answer;
  const Json months = mt::rows(at(a, "periods"));
  std::vector<double> values;
  for (const Json& m : months)
    if (const auto n = mt::number(at(m, "margin"))) values.push_back(*n);
  // One unit is chosen from all readable margins together, so that chart labels and month rows can
  // be compared directly. Choosing it month by month could put neighbouring figures in different
  // units.
  const OnbUnit unit = OnbFmt::unitFor(values);
  const auto trendMoney = [&](const Json& v) {
    const auto n = mt::number(v);
    // An unreadable value becomes a word and not 0, which would look like a month that earned
    // nothing.
    if (!n) return u"Unavailable"_s;
    // The sign is written by hand in front of the absolute value, so negative figures get the
    // typographic minus and inUnit only sees non-negative numbers.
    return (*n < 0 ? u"\u2212"_s : QString()) + OnbFmt::inUnit(std::abs(*n), unit);
  };
  // The money and percent series are separate charts in the reply, each with its own points, scale
  // and zero ratio. Everything below reads from the chosen one.
  const Json chart = mt::map(at(mt::map(at(a, "charts")), in.showPercent ? "margin_pct" : "margin"));
  const Json points = mt::rows(at(chart, "points"));
  std::vector<MarginLine> out;
  identity(out, in);
  out.push_back(margin_lines::make(u"period"_s, MarginLineRole::Period));
  out.push_back(margin_lines::note(u"trend-basis"_s, u"By month · excluding GST · period stock cost"_s));
  MarginLine pills = margin_lines::make(u"series"_s, MarginLineRole::Pills, u"Gross profit ₹"_s);
  pills.label2 = u"Margin %"_s;
  pills.total = in.showPercent;  // the percent pill is the selected one
  out.push_back(pills);
  // The list ends after the header and pills when there are no months, so the chart code below
  // runs with at least one.
  if (months.empty()) {
    out.push_back(margin_lines::note(u"no-months"_s, u"No monthly margin is available in this period."_s));
    return out;
  }
  {
    // The line chart: its header, scale and one column per month.
    const std::vector<margin_chart::Mark> marks = margin_chart::marks(at(chart, "points"), months.size());
    const auto valueText = [&](const Json& v) { return in.showPercent ? mt::percent(v) : trendMoney(v); };
    MarginLine c = margin_lines::make(u"chart"_s, MarginLineRole::Chart,
                                      in.showPercent ? u"Margin on sales · %"_s : u"Gross profit · ₹"_s);
    c.value = u"line"_s;
    c.detail = u"Scale: "_s + valueText(at(chart, "min_value")) + u" to "_s + valueText(at(chart, "max_value"));
    const auto zero = margin_chart::zeroRatio(chart);
    // total is used here as a flag that a zero position exists. It has to be read together with
    // zero, because zero falls back to 0 when the ratio is missing and 0 is also a real position.
    c.total = zero.has_value();
    c.zero = zero.value_or(0);
    for (size_t i = 0; i < months.size(); ++i) {
      const Json& m = months[i];
      // A column counts as drawn when its mark has both a value and an end. Otherwise it is kept
      // with a note, so the months stay in their places along the axis.
      const bool drawn = marks[i].value && marks[i].end;
      QStringList notes;
      // Non-positive sales are named first, because they explain the gap better than
      // "Unavailable". The partial mark is added on its own line and can go with either.
      if (mt::nonPositiveSales(m)) notes << mt::salesBasisLabel(m);
      else if (!drawn) notes << u"Unavailable"_s;
      if (at(m, "partial_period") == Json(true)) notes << u"Partial"_s;
      const Json* p = nullptr;
      for (const Json& q : points)
        if (mt::number(at(q, "period_index")) == std::optional<double>(double(i))) p = &q;
      const QString accessible = OnbFmt::date(mt::text(at(m, "from_date"))) + u" to "_s + OnbFmt::date(mt::text(at(m, "to_date"))) + u", "_s +
                                 (drawn && p ? valueText(at(*p, "value")) : u"Unavailable"_s);
      c.columns.push_back(margin_chart::column(i, m, marks[i], true, notes.join(u'\n'), u"month:"_s + QString::number(i), accessible));
    }
    out.push_back(c);
  }
  out.push_back(margin_lines::note(u"tap-month"_s, u"Tap a month for sales, cost and bill-wise margin."_s));
  out.push_back(explanation(u"read-graph"_s, u"How to read this graph"_s, mt::text(at(chart, "info")), in.toggled));
  out.push_back(margin_lines::note(u"trend-before"_s, u"Item values before invoice-level discounts and charges."_s));
  out.push_back(margin_lines::divider(u"trend-divider"_s));
  out.push_back(margin_lines::make(u"monthly"_s, MarginLineRole::Heading, u"Monthly figures"_s));
  for (size_t i = 0; i < months.size(); ++i) {
    const Json& m = months[i];
    const QString n = QString::number(i);
    const Json* point = nullptr;
    for (const Json& p : points)
      if (mt::number(at(p, "period_index")) == std::optional<double>(double(i))) {
        point = &p;
        break;
      }
    // Here nil covers zero and negative net sales. It affects the percent series and the
    // missing-bar note; the money series still prints the month's margin.
    const bool nil = mt::nonPositiveSales(m);
    MarginLine l =
        margin_lines::row(u"month-"_s + n, OnbFmt::window(mt::text(at(m, "from_date")), mt::text(at(m, "to_date"))),
                          in.showPercent ? (nil ? mt::salesBasisLabel(m) : mt::percent(at(m, "margin_pct")))
                                         : trendMoney(at(m, "margin")),
                          in.showPercent ? u"Margin on net sales"_s : mt::money(at(m, "margin")));
    l.action = u"month:"_s + n;
    out.push_back(l);
    const auto start = point ? mt::number(at(*point, "start_ratio")) : std::nullopt;
    const auto end = point ? mt::number(at(*point, "end_ratio")) : std::nullopt;
    const auto zero = mt::number(at(chart, "zero_ratio"));
    // Without a point the reader is told why no bar is there. A point that lacks a ratio gets
    // neither bar nor note, since the row above already carries the figure.
    if (!point) {
      out.push_back(
          margin_lines::note(u"month-nobar-"_s + n, nil ? mt::salesBasisLabel(m) + u" · margin % not applicable"_s
                                                        : u"Unavailable — no bar drawn"_s));
    } else if (start && end && zero) {
      MarginLine bar =
          margin_lines::make(u"month-bar-"_s + n, MarginLineRole::Bar,
                             in.showPercent ? mt::percent(at(*point, "value")) : mt::money(at(*point, "value")));
      // A loss runs backwards from the zero line, so the edges are put in order first. A start of
      // 0.4 and an end of 0.1 give a bar from 0.1 to 0.4, and negative, taken from the value,
      // keeps the direction.
      bar.start = std::clamp(std::min(*start, *end), 0.0, 1.0);
      bar.end = std::clamp(std::max(*start, *end), 0.0, 1.0);
      bar.zero = std::clamp(*zero, 0.0, 1.0);
      bar.negative = mt::number(at(*point, "value")).value_or(0) < 0;
      bar.action = u"month:"_s + n;
      out.push_back(bar);
    }
    if (at(m, "partial_period") == Json(true))
      out.push_back(margin_lines::note(u"month-partial-"_s + n, u"Partial month · comparison unavailable"_s));
    out.push_back(margin_lines::action(u"month-open-"_s + n, u"See this month’s working →"_s, u"month:"_s + n));
    out.push_back(margin_lines::divider(u"month-divider-"_s + n));
  }
  return out;
}

}  // namespace traded_margin_views

// The three models are made once here and are refilled by redraw() through setRows, so whatever is
// bound to them keeps the same model objects across loads. Picker rows are keyed by item guid.
TradedMarginScreenState::TradedMarginScreenState(QObject* parent)
    : ScreenState(parent),
      pickerRows_(new KeyedListModel<MarginPickerRow>(
          {{"guid", &MarginPickerRow::guid}, {"name", &MarginPickerRow::name}, {"unit", &MarginPickerRow::unit}},
          [](const MarginPickerRow& r) { return r.guid; }, this)),
      lines_(margin_lines::makeModel(this)), chartColumns_(margin_chart::makeColumns(this)) {
  setLogPrefix(u"[TRADED MARGIN] "_s);
}

void TradedMarginScreenState::open(const QVariantMap& p) {
  TradedMarginOpen o;
  o.companyGuid = p.value(u"companyGuid"_s).toString();
  o.companyName = p.value(u"companyName"_s).toString();
  o.fromYmd = p.value(u"fromYmd"_s).toString();
  o.toYmd = p.value(u"toYmd"_s).toString();
  const QString item = p.value(u"itemGuid"_s).toString();
  // An empty guid leaves the optional unset. That is what makes fetch() ask for the item list and
  // page() show the picker.
  if (!item.isEmpty()) o.itemGuid = item;
  o.trend = p.value(u"trend"_s).toBool();
  // "yearToDate" decides whenever it is present, even when false. "ownPeriod" is read just when
  // that key is absent.
  o.yearToDate = p.contains(u"yearToDate"_s) ? p.value(u"yearToDate"_s).toBool() : p.value(u"ownPeriod"_s).toBool();
  o.rpc = questionRouteOf(p);
  open(std::move(o));
}

// Fills the whole state before load(), which comes last because the request it starts reads the
// company, period, flags and route. The period defaults are applied after both dates are stored,
// and dates_ is built after route_ because it is made from it.
void TradedMarginScreenState::open(TradedMarginOpen o) {
  companyGuid_ = std::move(o.companyGuid);
  companyName_ = std::move(o.companyName);
  from_ = std::move(o.fromYmd);
  to_ = std::move(o.toYmd);
  mt::defaultPeriod(from_, to_);
  trend_ = o.trend;
  ytd_ = o.yearToDate;
  route_ = std::move(o.rpc);
  dates_ = std::make_shared<FinalDateApi>(route_);
  opened_ = true;
  setShown(true);
  load(o.itemGuid);
}

// The item is taken by value, so retry() can pass itemGuid_ itself and still assign it back.
// Folded sections, the chosen series and the search text are not reset, so they carry over to the
// next answer.
void TradedMarginScreenState::load(std::optional<QString> item) {
  // Marks work already under way as out of date. openVoucher() remembers the number it started
  // with and stops acting on the screen once the two differ.
  ++serial_;
  itemGuid_ = std::move(item);
  // Cleared before the request starts, so a figure of the previous item or period cannot be shown
  // under the new one.
  answer_.reset();
  view_ = View::Overview;
  launchAndLog(reload(), u"[TRADED MARGIN] "_s);
}

void TradedMarginScreenState::retry() { load(itemGuid_); }
void TradedMarginScreenState::pick(const QString& itemGuid) { load(itemGuid); }

QCoro::Task<Json> TradedMarginScreenState::fetch() {
  const TradedMarginApi api(route_);
  // Runs before the first wait, so the old lines are emptied at once and not when the reply
  // arrives.
  redraw();
  if (!itemGuid_) {
    auto job = api.items(companyGuid_, from_, to_);
    co_return co_await std::move(job);
  }
  auto job = api.read(companyGuid_, from_, *itemGuid_, to_, trend_, ytd_);
  // Awaiting here, instead of handing the task back, keeps api alive in this coroutine's frame
  // until the reply is in.
  co_return co_await std::move(job);
}

// Handles two kinds of reply, told apart by itemGuid_ as in fetch(). The item list leaves answer_
// empty, which page() reads as the picker; a margin reply fills it.
bool TradedMarginScreenState::acceptReply(const Json& reply) {
  // A new answer starts again with five bills, however far the previous list had been extended.
  billLimit_ = 5;
  if (!itemGuid_) {
    items_ = mt::rows(json::member(reply, "items"));
    return true;
  }
  const Json periods = mt::rows(json::member(reply, "periods"));
  // A trend with one month has nothing to compare, so that month's own map becomes the answer. A
  // period of April alone then shows the overview, provided the month has no "periods" array of
  // its own.
  const Json chosen = trend_ && periods.size() == 1 ? periods[0] : reply;
  const Json& from = json::member(chosen, "from_date");
  const Json& to = json::member(chosen, "to_date");
  // Both dates are checked before the answer or period is stored. On a throw, answer_ stays empty
  // as load() left it and the requested dates are kept for a retry.
  if (!from.is_string() || !to.is_string()) throw FormatError(u"Margin answer scope does not match."_s);
  answer_ = chosen;
  // The period named in the reply replaces the one asked for, so that headings, later requests and
  // pushed pages use the range the figures really cover.
  from_ = json::text(from);
  to_ = json::text(to);
  return true;
}

QString TradedMarginScreenState::failureText(const std::exception&) { return u"The margin could not be loaded."_s; }

// Tests the shape of the stored answer and not trend_, because a trend request can end in a
// single-period answer.
bool TradedMarginScreenState::trendAnswer() const { return answer_ && json::member(*answer_, "periods").is_array(); }

// The order matters: the load status is settled before the answer is looked at. Page::Answer is
// returned just when answer_ holds a value, and redraw() relies on that when it takes the address
// of its content.
TradedMarginScreenState::Page TradedMarginScreenState::page() const {
  if (status() == Status::Idle || status() == Status::Loading) return Page::Spinner;
  if (status() == Status::Failed) return Page::Failed;
  if (!answer_) return Page::Picker;
  return Page::Answer;
}

// Trend is worked out and not stored. view_ stays at Overview for both, so going back or loading
// again needs no knowledge of which kind of answer is present.
TradedMarginScreenState::View TradedMarginScreenState::view() const {
  if (view_ == View::Overview && trendAnswer()) return View::Trend;
  return view_;
}

QString TradedMarginScreenState::title() const {
  if (page() == Page::Answer) {
    // Switches on the stored view, so overview and trend both fall out of it and are told apart by
    // the answer below.
    switch (view_) {
      case View::Bills: return u"Margin by bill"_s;
      case View::Bill: return u"Bill margin"_s;
      case View::Working: return u"Sales & cost working"_s;
      default: break;
    }
    if (trendAnswer()) return u"Item margin trend"_s;
  }
  return u"Traded-item margin"_s;
}

FinalDateSelection TradedMarginScreenState::selection() const {
  // The remembered choice is used just while it matches the current dates, because acceptReply()
  // may have replaced them. If a named range was picked and the reply covers a shorter one, the
  // label falls back to "Custom range" instead of naming the wrong period.
  if (!ytd_ && selection_ && selection_->fromYmd == from_ && selection_->toYmd == to_) return *selection_;
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  s.label = ytd_ ? u"Year to date"_s : u"Custom range"_s;
  s.key = ytd_ ? u"ytd"_s : u"custom"_s;
  s.description = QString();
  s.includesFuture = false;
  return s;
}

bool TradedMarginScreenState::showsPeriod() const {
  return page() == Page::Answer && (view() == View::Overview || view() == View::Trend);
}

void TradedMarginScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  redraw();
}

void TradedMarginScreenState::applyPeriod(const QVariantMap& map) {
  if (!isShown()) return;
  const FinalDateSelection s = finalSelectionFromMap(map);
  // The same dates need no request. The year-to-date flag is dropped if the range was picked under
  // another key and is left as it was for "ytd", then the label is redrawn.
  if (s.fromYmd == from_ && s.toYmd == to_) {
    if (s.key != u"ytd"_s) ytd_ = false;
    selection_ = s;
    return redraw();
  }
  from_ = s.fromYmd;
  to_ = s.toYmd;
  ytd_ = false;
  // Stored before the reload, so selection() can give the chosen label while the request runs.
  // load() then asks for the same item in the new period.
  selection_ = s;
  load(itemGuid_);
}

void TradedMarginScreenState::attachPeriodControl(QObject* control) {
  // Objects of another type are ignored. Ownership stays with dates_, which open() fills; the
  // control borrows the pointer.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

void TradedMarginScreenState::show(View view) {
  view_ = view;
  redraw();
}

bool TradedMarginScreenState::stepBack() {
  // False means that no step was taken, which is the case on the picker, the spinner, the failure
  // page and the first view of an answer.
  if (page() != Page::Answer || view_ == View::Overview) return false;
  // A single bill goes back to the list it was opened from; the list and the working go back to
  // the overview or trend.
  show(view_ == View::Bill ? View::Bills : View::Overview);
  return true;
}

// Decodes the action strings written by the builders above. The prefixes are a contract between
// the two sides: for "bill:7", mid(5) leaves "7", and changing a prefix means changing both its
// text and its length here. An unknown action does nothing.
void TradedMarginScreenState::act(const QString& a) {
  if (!answer_) return;
  if (a == u"show:working"_s) return show(View::Working);
  if (a == u"show:bills"_s) return show(View::Bills);
  if (a == u"more"_s) {
    billLimit_ += 5;
    return redraw();
  }
  if (a.startsWith(u"bill:"_s)) {
    const Json rows = mt::rows(json::member(mt::map(json::member(*answer_, "bill_margin")), "rows"));
    const size_t i = a.mid(5).toULongLong();
    // The index is checked against the current answer, since the string may have been made from an
    // earlier one with more bills.
    if (i >= rows.size()) return;
    // Keeps a copy of the row, so redraw() can point the builder at bill_ after the local array is
    // gone.
    bill_ = rows[i];
    return show(View::Bill);
  }
  if (a.startsWith(u"toggle:"_s)) {
    const QString id = a.mid(7);
    // The set records which keys have been flipped and not which are open. A second tap removes
    // the key and brings back the section's starting state.
    if (toggled_.contains(id)) toggled_.remove(id);
    else toggled_.insert(id);
    return redraw();
  }
  if (a == u"series:percent"_s || a == u"series:money"_s) {
    showPercent_ = a == u"series:percent"_s;
    return redraw();
  }
  if (a.startsWith(u"voucher:"_s)) return launchAndLog(openVoucher(a.mid(8)), u"[TRADED MARGIN] "_s);
  if (a == u"trendDoor"_s) {
    // Pushes another page of this same screen with the period now shown and its year-to-date flag,
    // leaving this page and its answer as they are.
    return launchAndLog(pushPage({{u"fromYmd"_s, from_}, {u"toYmd"_s, to_}, {u"trend"_s, true}, {u"yearToDate"_s, ytd_}}),
                        u"[TRADED MARGIN] "_s);
  }
  if (a.startsWith(u"month:"_s)) {
    const Json months = mt::rows(json::member(*answer_, "periods"));
    const size_t i = a.mid(6).toULongLong();
    if (i >= months.size()) return;
    // The month's own dates become the new page's period. Year to date is switched off, because a
    // single month is a fixed range even when the trend around it was not.
    return launchAndLog(pushPage({{u"fromYmd"_s, mt::text(json::member(months[i], "from_date"))},
                                  {u"toYmd"_s, mt::text(json::member(months[i], "to_date"))},
                                  {u"trend"_s, false},
                                  {u"yearToDate"_s, false}}),
                        u"[TRADED MARGIN] "_s);
  }
}

// The map is taken by value because a coroutine may outlive the caller's temporary. Company, item
// and route are filled in here, so the callers give just the period and flags.
QCoro::Task<void> TradedMarginScreenState::pushPage(QVariantMap p) {
  if (!itemGuid_) co_return;
  p.insert(u"companyGuid"_s, companyGuid_);
  p.insert(u"companyName"_s, companyName_);
  p.insert(u"itemGuid"_s, *itemGuid_);
  p.insert(u"call"_s, QVariant::fromValue(route_));
  auto job = doors_->push(ScreenIds::tradedMargin, std::move(p));
  co_await std::move(job);
}

QCoro::Task<void> TradedMarginScreenState::openVoucher(QString voucherGuid) {
  // One voucher at a time: a second tap is dropped while the first is still being checked or
  // opened.
  if (opening_ || !itemGuid_) co_return;
  // Copies of the scope, because load() may change the members during the wait. The request then
  // still describes the screen as it was when the user tapped.
  const QString from = from_, to = to_, item = *itemGuid_, company = companyGuid_;
  const quint64 serial = serial_;
  // The screen can be destroyed while this coroutine is suspended. After a wait, self is tested
  // before the state is touched.
  QPointer<TradedMarginScreenState> self(this);
  opening_ = true;
  redraw();
  const TradedMarginApi api(route_);
  bool failed = false;
  try {
    // Thrown inside the try, so an empty guid takes the same path as a failed request and opening_
    // is cleared again.
    if (voucherGuid.isEmpty()) throw FormatError(u"Margin voucher scope does not match."_s);
    auto check = api.voucher(company, from, item, to, voucherGuid);
    co_await std::move(check);
    // The reply counts just if the same load is still on screen. If the user has picked another
    // item or period meanwhile, nothing opens.
    if (self && self->isShown() && self->serial_ == serial) {
      // Passed on so that the later steps can ask the same question again. It captures by value,
      // so it holds no reference into this frame, and a destroyed screen makes it return false.
      const auto current = [self, serial, company] {
        return self && self->isShown() && self->serial_ == serial && self->companyGuid_ == company;
      };
      auto job =
          openMarginVoucher(self->doors_, self.data(), {company, companyName_, voucherGuid}, api, route_, current);
      co_await std::move(job);
    }
  } catch (...) {
    failed = true;
  }
  if (!self) co_return;
  // A failure that belongs to an earlier load is dropped without a message, since it would be
  // about something no longer shown.
  if (failed && self->isShown() && self->serial_ == serial) showVoucherFailure(self);
  if (self->isShown()) {
    // Cleared whatever the serial says, because load() does not touch this flag. Tying it to the
    // serial would leave voucher actions disabled after a change of item during the wait.
    self->opening_ = false;
    self->redraw();
  }
}

// Rebuilds all three models from the current members, so changing a member and then calling this
// is enough to update the screen. It does no waiting, so the pointers placed in Inputs stay valid
// while the builder runs.
void TradedMarginScreenState::redraw() {
  const QString query = search_.toLower();
  std::vector<MarginPickerRow> picker;
  for (const Json& i : items_) {
    const QString name = mt::text(json::member(i, "name"));
    // Both sides are lowered, so the search ignores case and matches anywhere in the name. An
    // empty search matches every item.
    if (name.toLower().contains(query))
      picker.push_back({mt::text(json::member(i, "stock_item_guid")), name, mt::text(json::member(i, "base_unit"))});
  }
  pickerRows_->setRows(std::move(picker));
  if (page() != Page::Answer) {
    lines_->setRows({});
  } else {
    traded_margin_views::Inputs in;
    in.answer = &*answer_;
    in.companyName = companyName_;
    in.fromYmd = from_;
    in.toYmd = to_;
    in.trendScreen = trend_;
    in.showPercent = showPercent_;
    in.opening = opening_;
    in.billLimit = billLimit_;
    in.bill = bill_ ? &*bill_ : nullptr;
    in.toggled = toggled_;
    // Uses view() and not view_, since Trend comes from the former. Switching on the stored value
    // would send a monthly answer to the overview builder.
    switch (view()) {
      case View::Working: lines_->setRows(traded_margin_views::working(in)); break;
      case View::Bills: lines_->setRows(traded_margin_views::bills(in)); break;
      case View::Bill: lines_->setRows(traded_margin_views::billWorking(in)); break;
      case View::Trend: lines_->setRows(traded_margin_views::trend(in)); break;
      case View::Overview: lines_->setRows(traded_margin_views::overview(in)); break;
    }
  }
  // The chart's columns travel inside its line and are copied into a model of their own here. When
  // no Chart line was built the vector stays empty, which clears the columns of the previous view.
  std::vector<ChartColumn> columns;
  for (const MarginLine& l : lines_->rows())
    if (l.role == MarginLineRole::Chart) columns = l.columns;
  chartColumns_->setRows(std::move(columns));
  // Sent after all three models are filled, so a listener that reads them in response finds them
  // in step with each other.
  emit changed();
}
