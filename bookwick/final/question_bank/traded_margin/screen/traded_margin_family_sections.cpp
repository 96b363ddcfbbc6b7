/*
 * Builds the list of display lines for the margin question families from one reply: monthly trend,
 * comparison, classification, reconciliation and ranked distribution. familyContent reads the
 * reply's state and the question id and calls one builder, which appends lines in display order
 * and returns them. Tappable lines carry an action string such as `rank:3`, whose number is a
 * position in the reply's own list, so the order of the reply must be preserved. Paging and open
 * sections come in through `shown` and `toggled`; the builders keep no state, so a change there
 * means building the list again.
 */
#include "final/question_bank/traded_margin/screen/traded_margin_family_sections.h"

#include "core/reply_check.h"
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "kits/report/onb_fmt.h"
#include "utils/audit_number_formatter.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace mt = margin_texts;
using namespace margin_lines;

namespace customer_margin {

namespace {

// The result can refer into `m`. When `m` is a temporary copy made by mt::map, read the value
// within the same expression; to hold the reference longer, name the copy first, as monthly does
// with `rec` before taking `difference`.
const Json& familySectionsAt(const Json& m, const char* key) { return json::member(m, key); }
QString familySectionsN(size_t i) { return QString::number(i); }
// An explicit not_applicable state wins over `margin_pct`, which keeps a percentage that has no
// meaning apart from one that is merely missing and reads "Unavailable".
QString familySectionsSummaryPct(const Json& record) {
  if (json::textIs(record, "margin_pct_state", u"not_applicable"_s)) return u"Not applicable"_s;
  return mt::percent(familySectionsAt(record, "margin_pct"));
}
// Null and unreadable are kept apart: null reads "Unavailable", while a non-null value that is no
// finite number, such as the text "n/a", gives a dash.
QString unitMoney(const Json& v, OnbUnit unit) {
  const auto x = mt::number(v);
  if (!x) return v.is_null() ? u"Unavailable"_s : u"—"_s;
  return OnbFmt::inUnit(*x, unit);
}
QString window(const std::optional<QString>& from, const std::optional<QString>& to) { return OnbFmt::window(from, to); }

std::vector<MarginLine> pending(const Json& r) { return {note(u"pending"_s, mt::text(familySectionsAt(r, "reason")))}; }

std::vector<MarginLine> monthly(const Inputs& in) {
  const Json& r = *in.reply;
  // mt::rows turns a non-map element into an empty map instead of dropping it, so index i here is
  // still the position in the reply that `month:i` refers to.
  const Json months = mt::rows(familySectionsAt(r, "periods"));
  std::vector<MarginLine> out;
  // The single-month short form needs an explicit false in `show_graph`; when the field is
  // missing, one month still goes through the full layout, without a chart because that needs two.
  if (familySectionsAt(r, "show_graph") == Json(false) && months.size() == 1) {
    summary(out, in, months[0], u"month-"_s);
    return out;
  }
  const Json chart = mt::map(familySectionsAt(mt::map(familySectionsAt(r, "charts")), in.percent ? "margin_pct" : "margin"));
  // One unit is picked from the margins of the whole list, so the rows can be compared by eye;
  // months without a readable margin are left out of the choice. The bars do not use it.
  std::vector<double> values;
  for (const Json& m : months)
    if (const auto x = mt::number(familySectionsAt(mt::map(familySectionsAt(m, "summary")), "margin"))) values.push_back(*x);
  const OnbUnit unit = OnbFmt::unitFor(values);
  out.push_back(note(u"monthly-basis"_s, u"Monthly bill contribution · excluding GST"_s));
  costCoverage(out, mt::map(familySectionsAt(mt::map(familySectionsAt(r, "selected")), "summary")), u"selected"_s,
               u"Selected period · "_s + window(in.from, in.to));
  out.push_back(pills(u"series"_s, {u"Gross profit ₹"_s, u"Margin %"_s}, {u"series:money"_s, u"series:percent"_s}, in.percent ? 1 : 0));
  if (months.size() >= 2) {
    // The bar graph: its header, scale and one column per month.
    const std::vector<margin_chart::Mark> marks = margin_chart::marks(familySectionsAt(chart, "points"), months.size());
    const auto valueText = [&](const Json& v) { return in.percent ? mt::percent(v) : mt::compact(v); };
    MarginLine c = make(u"chart"_s, MarginLineRole::Chart, in.percent ? u"Margin on sales · %"_s : u"Gross profit · ₹"_s);
    c.value = u"bars"_s;
    c.detail = u"Scale: "_s + valueText(familySectionsAt(chart, "min_value")) + u" to "_s + valueText(familySectionsAt(chart, "max_value"));
    const auto zero = margin_chart::zeroRatio(chart);
    // `total` serves as the flag that a zero line exists, since `zero` is 0 both when the ratio is
    // 0 and when there is none.
    c.total = zero.has_value();
    c.zero = zero.value_or(0);
    const Json points = mt::rows(familySectionsAt(chart, "points"));
    for (size_t i = 0; i < months.size(); ++i) {
      const Json& m = months[i];
      const bool nil = nilMonth(m);
      QStringList notes;
      if (nil) notes << nilLabel(m);
      // A month with nil sales and no mark does not get "Unavailable", because its figure is known
      // to be nil. Example in rupees: a nil month without the no_stock_items flag, with zero
      // bills, a mark of 0.0 and `partial_period` true, collects "Nil sales", "₹0" and "Partial",
      // stacked by the newline join.
      if (marks[i].present || nil) {
        if (marks[i].value == std::optional<double>(0.0)) notes << (in.percent ? u"0%"_s : u"₹0"_s);
      } else {
        notes << u"Unavailable"_s;
      }
      if (familySectionsAt(m, "partial_period") == Json(true)) notes << u"Partial"_s;
      const Json* p = nullptr;
      // Points are matched by `period_index`, not by position, so gaps in the list do not shift
      // them: a lone point with index 2 belongs to the third month. If two share an index, the
      // last one supplies the accessible text.
      for (const Json& q : points)
        if (mt::number(familySectionsAt(q, "period_index")) == std::optional<double>(double(i))) p = &q;
      const QString accessible = OnbFmt::date(mt::text(familySectionsAt(m, "from_date"))) + u" to "_s + OnbFmt::date(mt::text(familySectionsAt(m, "to_date"))) + u", "_s +
                                 (p && !familySectionsAt(*p, "value").is_null() ? valueText(familySectionsAt(*p, "value")) : u"Unavailable"_s);
      c.columns.push_back(margin_chart::column(i, m, marks[i], false, notes.join(u'\n'), u"month:"_s + familySectionsN(i), accessible));
    }
    out.push_back(c);
  }
  out.push_back(note(u"chart-info"_s, mt::text(familySectionsAt(chart, "info"))));
  for (size_t i = 0; i < months.size(); ++i) {
    const Json& m = months[i];
    const Json s = mt::map(familySectionsAt(m, "summary"));
    const QString label = OnbFmt::date(mt::text(familySectionsAt(m, "from_date"))) + u" to "_s + OnbFmt::date(mt::text(familySectionsAt(m, "to_date")));
    const Json& margin = familySectionsAt(s, "margin");
    // A nil month has no net sales to take a percentage of, so its label takes the place of the
    // percent.
    const QString second = nilMonth(m) ? nilLabel(m) : mt::percent(familySectionsAt(s, "margin_pct"));
    MarginLine l = row(u"month-"_s + familySectionsN(i), label, margin.is_null() ? u"Unavailable"_s : unitMoney(margin, unit),
                       (margin.is_null() ? u"Unavailable"_s : mt::money(margin)) + u"\n"_s + second);
    l.action = u"month:"_s + familySectionsN(i);
    out.push_back(l);
    costCoverage(out, s, u"month-"_s + familySectionsN(i) + u"-coverage"_s, label);
    out.push_back(divider(u"month-divider-"_s + familySectionsN(i)));
  }
  if (months.empty()) out.push_back(note(u"no-months"_s, u"Monthly margin is unavailable."_s));
  const Json rec = mt::map(familySectionsAt(r, "monthly_reconciliation"));
  const Json& difference = familySectionsAt(rec, "difference");
  // The closing lines are left out only when the difference is known to be zero, as 0 or the text
  // "0.00". A null difference carries on and reads "Unavailable", and 0.01 is shown with its
  // meaning.
  if (!difference.is_null() && mt::number(difference) == std::optional<double>(0.0)) return out;
  out.push_back(row(u"monthly-difference"_s, u"Monthly total less selected-period profit"_s, mt::money(difference)));
  const QString meaning = mt::text(familySectionsAt(rec, "meaning"));
  out.push_back(note(u"monthly-meaning"_s, meaning.isEmpty() ? u"Monthly and selected-period populations may differ."_s : meaning));
  return out;
}

std::vector<MarginLine> reconciliation(const Inputs& in) {
  const Json& r = *in.reply;
  std::vector<MarginLine> out;
  costCoverage(out, mt::map(familySectionsAt(r, "summary")), u"rec"_s);
  out.push_back(note(u"rec-info"_s, mt::text(familySectionsAt(r, "info"))));
  size_t i = 0;
  // The loop variable is `row_` because a plain `row` would hide the line builder called in the
  // body. Amounts are printed as supplied; nothing is added up here.
  for (const Json& row_ : mt::rows(familySectionsAt(r, "rows")))
    out.push_back(row(u"rec-"_s + familySectionsN(i++), mt::text(familySectionsAt(row_, "label")), mt::money(familySectionsAt(row_, "amount"))));
  // A state other than available, a missing one included, does not hide the rows above; it adds a
  // note, with its own wording for not_customer_allocated.
  if (!json::textIs(r, "state", u"available"_s))
    out.push_back(note(u"rec-state"_s, json::textIs(r, "state", u"not_customer_allocated"_s)
                                           ? u"Period stock-cost profit and dated adjustments are not allocated to customers."_s
                                           : u"Some components are unavailable for this selection."_s));
  out.push_back(action(u"rec-bills"_s, u"See bill-wise margin →"_s, u"see:bills"_s));
  out.push_back(action(u"rec-working"_s, u"See sales & cost working →"_s, u"see:total"_s));
  return out;
}

// Either sign is enough: the flag set to true, or a positive count of estimated lines, so an entry
// with the flag absent and a count of "2" is treated as estimated.
bool hasEstimatedCost(const Json& e) {
  return familySectionsAt(e, "is_estimated") == Json(true) || mt::number(familySectionsAt(e, "estimated_cost_lines")).value_or(0) > 0;
}
QString estimateDisclosure(const Json& e, const Json& reply) {
  for (const Json* v : {&familySectionsAt(e, "estimate_caveat"), &familySectionsAt(e, "cost_working_info"), &familySectionsAt(mt::map(familySectionsAt(reply, "summary")), "estimate_caveat")})
    if (!v->is_null()) return mt::text(*v);
  return u"Actual cost is estimated from the next available purchase cost."_s;
}
// Takes the first key that holds a string, so the order of `keys` is the order of preference. Null
// and non-string values are passed over, but an empty string counts as found and `missing` is then
// not used.
QString nameOf(const Json& e, std::initializer_list<const char*> keys, const QString& missing) {
  for (const char* k : keys)
    if (const Json& v = familySectionsAt(e, k); v.is_string()) return mt::text(v);
  return missing;
}

// The default builder for ranked lists. The reply's population flags decide between profit and
// loss wording, the question id decides whether shares appear, and the dimension decides the bill
// details; the three are read independently, so check their combinations when changing one.
std::vector<MarginLine> distribution(const Inputs& in) {
  const Json& r = *in.reply;
  const Json s = mt::map(familySectionsAt(r, "summary"));
  const bool lossAndEven = json::textIs(r, "margin_population", u"loss_and_break_even"_s);
  // loss_and_break_even implies `loss` even when `losses_only` is not true, so tests for the
  // combined case must come before the plain loss test, as in the headline caption and the scope
  // notes.
  const bool loss = familySectionsAt(r, "losses_only") == Json(true) || lossAndEven;
  const bool shares = in.questionId == u"stock.margin_contribution"_s || in.questionId == u"stock.margin_concentration"_s;
  std::vector<MarginLine> out;
  const Json& headline = loss ? familySectionsAt(r, "known_loss_margin") : familySectionsAt(s, "margin");
  out.push_back(hero(u"headline"_s, lossAndEven ? u"Loss on loss-making items"_s : loss ? u"Loss-making contribution"_s : u"Bill gross profit"_s,
                     mt::compact(headline), mt::money(headline)));
  out.push_back(note(u"basis"_s, u"Bill contribution · excluding GST"_s));
  if (const Json& info = familySectionsAt(r, "population_info"); !info.is_null()) out.push_back(note(u"population"_s, mt::text(info)));
  if (lossAndEven) {
    // A missing count reads "Unavailable", not 0, which would claim that there are no such items.
    const auto count = [&](const char* key) { return familySectionsAt(r, key).is_null() ? u"Unavailable"_s : json::textForm(familySectionsAt(r, key)); };
    out.push_back(note(u"loss-counts"_s, u"Loss-making items: "_s + count("known_loss_count") + u" · Break-even items: "_s +
                                             count("known_break_even_count")));
  } else if (loss) {
    out.push_back(note(u"loss-scope"_s, in.dimension == u"bills"_s      ? u"Loss-making item contributions within bills; these are not whole-invoice losses."_s
                                        : in.dimension == u"customers"_s ? u"Customers with a net traded-item loss over the selected period."_s
                                                                          : u"Items with a net loss over the selected period."_s));
  }
  if (!json::textIs(s, "state", u"available"_s)) {
    const QString why = mt::text(familySectionsAt(s, "state_explanation"));
    out.push_back(note(u"summary-state"_s, why.isEmpty() ? u"Complete margin is unavailable; inspect the supplied coverage."_s : why));
  }
  costCoverage(out, s, u"coverage"_s);
  if (loss && !json::textIs(r, "loss_coverage", u"complete"_s))
    out.push_back(note(u"loss-coverage"_s, lossAndEven ? u"Loss and break-even items with available or estimated goods cost. Incomplete cost or history prevents a complete list."_s
                                                       : u"Losses with available or estimated goods cost. Incomplete cost or history prevents a complete loss total."_s));
  if (shares) {
    out.push_back(row(u"whole-scope"_s, u"Whole-scope bill gross profit"_s, mt::money(familySectionsAt(r, "net_margin_denominator"))));
    const Json& shown = familySectionsAt(r, "shown_count");
    // The number of contributors is the reply's `shown_count`, not `in.shown`, which is merely how
    // far the list has been paged.
    out.push_back(row(u"selected"_s, u"Selected contributors ("_s + (shown.is_null() ? u"Unavailable"_s : json::textForm(shown)) + u")"_s,
                      mt::money(familySectionsAt(r, "selected_margin")), mt::percent(familySectionsAt(r, "selected_net_share_pct"))));
    out.push_back(note(u"shares-info"_s, mt::text(familySectionsAt(r, "info"))));
    const MarginLine how = section(u"how-shares"_s, u"How shares are calculated"_s, false, in.toggled);
    out.push_back(how);
    if (how.expanded) {
      out.push_back(row(u"positive-pool"_s, u"Gross profit from profitable entries"_s, mt::money(familySectionsAt(r, "positive_margin_pool"))));
      out.push_back(row(u"loss-pool"_s, u"Gross losses from loss-making entries"_s, mt::money(familySectionsAt(r, "loss_margin_pool"))));
      out.push_back(note(u"pool-note"_s, u"Shares of profitable entries use the separate positive contribution pool. They are not shares of the whole-scope bill gross profit."_s));
    }
  }
  // Read without copying: `rows` points into the reply, which must stay alive and unchanged while
  // the lines are built. With 25 rows and `shown` at 20, indexes 0 to 19 are built and the "more"
  // action follows; at 25 it is gone. `shown` must not be negative, as the cast would turn -1 into
  // a huge limit.
  const mt::Rows rows = mt::rowsOf(familySectionsAt(r, "rows"));
  for (size_t i = 0; i < rows.size() && i < size_t(in.shown); ++i) {
    const Json& e = rows[i];
    const QString k = u"rank-"_s + familySectionsN(i), act = u"rank:"_s + familySectionsN(i);
    MarginLine name = make(k, MarginLineRole::RowName, nameOf(e, {"item_name", "customer_name", "party"}, u"Name unavailable"_s));
    name.action = act;
    out.push_back(name);
    if (lossAndEven && !familySectionsAt(e, "margin_outcome_label").is_null()) out.push_back(note(k + u"-outcome"_s, mt::text(familySectionsAt(e, "margin_outcome_label"))));
    if (in.dimension == u"bills"_s) {
      out.push_back(note(k + u"-bill"_s, nameOf(e, {"customer_name", "party"}, u"Customer unavailable"_s) + u" · "_s +
                                             nameOf(e, {"voucher_number"}, u"Bill number unavailable"_s)));
      if (!familySectionsAt(e, "date").is_null()) out.push_back(note(k + u"-date"_s, OnbFmt::date(mt::text(familySectionsAt(e, "date")))));
    }
    const bool estimated = hasEstimatedCost(e);
    MarginLine gross = row(k + u"-gross"_s, estimated ? u"Estimated traded margin"_s : u"Bill gross profit"_s, mt::money(familySectionsAt(e, "margin")), familySectionsSummaryPct(e));
    gross.action = act;
    out.push_back(gross);
    if (estimated) out.push_back(note(k + u"-estimate"_s, estimateDisclosure(e, r)));
    out.push_back(row(k + u"-sales"_s, u"Net sales"_s, mt::money(familySectionsAt(e, "net_sales"))));
    if (shares) {
      out.push_back(row(k + u"-share"_s, u"Share of bill gross profit"_s, mt::percent(familySectionsAt(e, "net_contribution_pct"))));
      // The pool share is a fallback for an entry whose net share is null; the two have different
      // denominators, so it gets its own caption instead of filling the net share row.
      if (familySectionsAt(e, "net_contribution_pct").is_null() && !familySectionsAt(e, "positive_pool_share_pct").is_null())
        out.push_back(row(k + u"-pool-share"_s, u"Share of profitable entries"_s, mt::percent(familySectionsAt(e, "positive_pool_share_pct"))));
    }
    if (in.questionId == u"stock.margin_concentration"_s)
      out.push_back(row(k + u"-cumulative"_s, u"Cumulative share of bill gross profit"_s, mt::percent(familySectionsAt(e, "cumulative_net_share_pct"))));
    out.push_back(divider(k + u"-divider"_s));
  }
  if (size_t(in.shown) < rows.size())
    out.push_back(action(u"more"_s, in.dimension == u"items"_s ? u"Load more"_s : u"Show more →"_s, u"more"_s));
  if (rows.empty()) out.push_back(note(u"no-ranked"_s, u"No ranked entries are available for this selection."_s));
  const Json unranked = mt::rows(familySectionsAt(r, "unranked_rows"));
  if (!unranked.empty()) {
    const MarginLine s2 = section(u"unranked"_s, u"Entries not ranked"_s, false, in.toggled);
    out.push_back(s2);
    if (s2.expanded)
      for (size_t i = 0; i < unranked.size(); ++i) {
        const Json& e = unranked[i];
        QString state = familySectionsAt(e, "ranking_state").is_null() ? u"Unavailable"_s : mt::text(familySectionsAt(e, "ranking_state"));
        // Compared before the underscores are replaced, since the next statement alters `state`:
        // history_unavailable must match here and is shown as "history unavailable". The two inert
        // states leave the line without an action.
        const bool inert = state == u"unresolved_identity"_s || state == u"history_unavailable"_s;
        state.replace(u'_', u' ');
        MarginLine l = row(u"unranked-"_s + familySectionsN(i), nameOf(e, {"item_name", "customer_name", "party"}, u"Identity unavailable"_s), state);
        if (!inert) l.action = u"unranked:"_s + familySectionsN(i);
        out.push_back(l);
      }
  }
  return out;
}

// Shared by the flat and grouped forms of classification, which pass different `act` strings. The
// entry can be tapped when its selection names an item or a customer; otherwise the name and the
// gross line both stay without an action.
void classEntry(std::vector<MarginLine>& out, const Json& e, const Json& reply, const QString& k, const QString& act) {
  const Json sel = mt::map(familySectionsAt(e, "selection"));
  const bool tappable = familySectionsAt(sel, "item_guid").is_string() || familySectionsAt(sel, "customer_guid").is_string();
  MarginLine name = make(k, MarginLineRole::RowName, nameOf(e, {"item_name", "customer_name"}, u"Name unavailable"_s));
  if (tappable) name.action = act;
  out.push_back(name);
  if (!familySectionsAt(e, "margin_outcome_label").is_null()) out.push_back(note(k + u"-outcome"_s, mt::text(familySectionsAt(e, "margin_outcome_label"))));
  out.push_back(row(k + u"-sales"_s, u"Net Sales"_s, mt::money(familySectionsAt(e, "net_sales"))));
  const bool estimated = hasEstimatedCost(e);
  MarginLine gross = row(k + u"-gross"_s, estimated ? u"Estimated traded margin"_s : u"Gross profit"_s, mt::money(familySectionsAt(e, "margin")), familySectionsSummaryPct(e));
  if (tappable) gross.action = act;
  out.push_back(gross);
  if (estimated) out.push_back(note(k + u"-estimate"_s, estimateDisclosure(e, reply)));
  out.push_back(divider(k + u"-divider"_s));
}

std::vector<MarginLine> classification(const Inputs& in) {
  const Json& r = *in.reply;
  std::vector<MarginLine> out;
  summary(out, in, r, {});
  out.push_back(note(u"class-scope"_s, u"Comparisons within the complete company and selected period."_s));
  if (!familySectionsAt(r, "reason").is_null()) out.push_back(note(u"class-reason"_s, mt::text(familySectionsAt(r, "reason"))));
  // Here the reply's top-level rows are listed flat with `rank:` actions, and the return skips the
  // benchmarks and groups below.
  if (json::textIs(r, "state", u"company_comparison_only"_s)) {
    out.push_back(action(u"company-comparisons"_s, u"Open company comparisons →"_s, u"companyComparisons"_s));
    const Json rows = mt::rows(familySectionsAt(r, "rows"));
    for (size_t i = 0; i < rows.size() && i < size_t(in.shown); ++i) classEntry(out, rows[i], r, u"class-row-"_s + familySectionsN(i), u"rank:"_s + familySectionsN(i));
    if (size_t(in.shown) < rows.size()) out.push_back(action(u"more"_s, u"Load more"_s, u"more"_s));
    return out;
  }
  const MarginLine how = section(u"how-groups"_s, u"How comparisons are calculated"_s, false, in.toggled);
  out.push_back(how);
  if (how.expanded) {
    const Json calc = mt::map(familySectionsAt(r, "calculation_description"));
    out.push_back(note(u"formula"_s, mt::text(familySectionsAt(calc, "formula"))));
    out.push_back(note(u"exceptions"_s, mt::text(familySectionsAt(calc, "exceptions"))));
    out.push_back(row(u"low-margin"_s, u"Five lowest profitable margins · average"_s, mt::percent(familySectionsAt(mt::map(familySectionsAt(r, "low_margin_benchmark")), "display_pct"))));
    out.push_back(row(u"high-margin"_s, u"Five highest profitable margins · average"_s, mt::percent(familySectionsAt(mt::map(familySectionsAt(r, "high_margin_benchmark")), "display_pct"))));
    out.push_back(row(u"low-sales"_s, u"Ten smallest positive Sales · average"_s, mt::money(familySectionsAt(mt::map(familySectionsAt(r, "low_sales_benchmark")), "display_amount"))));
    out.push_back(row(u"high-sales"_s, u"Ten largest positive Sales · average"_s, mt::money(familySectionsAt(mt::map(familySectionsAt(r, "high_sales_benchmark")), "display_amount"))));
    out.push_back(note(u"class-info"_s, mt::text(familySectionsAt(r, "info"))));
  }
  const Json groups = mt::rows(familySectionsAt(r, "groups"));
  // Group and row index are both part of the ids: row 4 of group 1 has key `group-1-4` and action
  // `class:1:4`, so neither clashes with the same row of another group.
  for (size_t g = 0; g < groups.size(); ++g) {
    const QString gk = u"group-"_s + familySectionsN(g);
    out.push_back(heading(gk, mt::text(familySectionsAt(groups[g], "label"))));
    const Json rows = mt::rows(familySectionsAt(groups[g], "rows"));
    for (size_t i = 0; i < rows.size() && i < size_t(in.shown); ++i)
      classEntry(out, rows[i], r, gk + u"-"_s + familySectionsN(i), u"class:"_s + familySectionsN(g) + u":"_s + familySectionsN(i));
    if (rows.empty())
      out.push_back(note(gk + u"-empty"_s, json::textIs(r, "state", u"available"_s) ? u"No qualifying entries in this period."_s
                                                                                   : u"Comparison unavailable for this selection."_s));
    // `shown` applies to each group separately, and the action is the same for all of them. With
    // `shown` at 20, groups of 25 and 5 rows give 20 and 5, and "Load more" appears under the
    // first alone.
    if (size_t(in.shown) < rows.size()) out.push_back(action(gk + u"-more"_s, u"Load more"_s, u"more"_s));
  }
  return out;
}

// Sets an earlier period beside the current one. The question id changes the headline alone; the
// paired figures, effects, cells and bill links follow whichever question is asked.
std::vector<MarginLine> comparison(const Inputs& in) {
  const Json& r = *in.reply;
  const Json before = mt::map(familySectionsAt(r, "previous_summary")), now = mt::map(familySectionsAt(r, "current_summary"));
  const Json sources = mt::map(familySectionsAt(r, "inspection_sources"));
  const bool beforeRefused = historyRefused(mt::map(familySectionsAt(sources, "previous"))), nowRefused = historyRefused(mt::map(familySectionsAt(sources, "current")));
  std::vector<double> values;
  for (const Json* v : {&familySectionsAt(before, "margin"), &familySectionsAt(now, "margin")})
    if (const auto x = mt::number(*v)) values.push_back(*x);
  // Sales of a period whose history is refused are shown as "Unavailable" further down, so they
  // must not sway the unit shared by the visible figures. Margins are taken in either case because
  // their rows are still printed.
  if (!beforeRefused)
    if (const auto x = mt::number(familySectionsAt(before, "net_sales"))) values.push_back(*x);
  if (!nowRefused)
    if (const auto x = mt::number(familySectionsAt(now, "net_sales"))) values.push_back(*x);
  const OnbUnit unit = OnbFmt::unitFor(values);
  std::vector<MarginLine> out;
  out.push_back(note(u"basis"_s, u"Bill contribution · excluding GST"_s));
  if (!json::textIs(r, "state", u"available"_s)) {
    const QString why = mt::text(familySectionsAt(r, "history_reason"));
    out.push_back(note(u"incomplete"_s, why.isEmpty() ? u"The complete margin change is unavailable. Known components remain separately labelled."_s : why));
  }
  const QString& q = in.questionId;
  if (q == u"stock.margin_percentage_change"_s) {
    const auto points = AuditNumberFormatter::exactDecimal(familySectionsAt(r, "margin_percentage_point_change"));
    out.push_back(row(u"headline"_s, u"Margin change"_s, points ? *points + u" percentage points"_s : u"Unavailable"_s));
  } else if (q == u"stock.margin_profit_rate_divergence"_s) {
    // The flag has three outcomes: null means the directions could not be compared, true means
    // they were opposite, and another value reads as not opposite. Testing null first keeps an
    // unknown from being shown as a denial.
    const Json& flag = familySectionsAt(r, "profit_rate_divergence");
    out.push_back(note(u"headline"_s, flag.is_null()     ? u"Direction comparison is unavailable."_s
                                      : flag == Json(true) ? u"Profit and margin percentage moved in opposite directions."_s
                                                           : u"Profit and margin percentage did not move in opposite directions."_s));
  } else if (q == u"stock.margin_selling_realisation_change"_s) {
    out.push_back(row(u"headline"_s, u"Average sale realisation effect"_s, mt::money(familySectionsAt(r, "selling_realisation_change"))));
  } else if (q == u"stock.margin_charged_cost_change"_s) {
    out.push_back(row(u"headline"_s, u"Charged cost effect"_s, mt::money(familySectionsAt(r, "charged_cost_change"))));
  } else if (q == u"stock.margin_quantity_change"_s) {
    out.push_back(row(u"headline"_s, u"Quantity effect"_s, mt::money(familySectionsAt(r, "quantity_change"))));
  } else {
    out.push_back(hero(u"headline"_s, u"Change in bill gross profit"_s, mt::compact(familySectionsAt(r, "margin_change")), mt::money(familySectionsAt(r, "margin_change"))));
  }
  const auto inUnit = [&](const Json& v) { return v.is_null() ? u"Unavailable"_s : unitMoney(v, unit); };
  out.push_back(row(u"earlier-gross"_s, u"Earlier bill gross profit"_s, inUnit(familySectionsAt(before, "margin")), mt::money(familySectionsAt(before, "margin"))));
  out.push_back(row(u"current-gross"_s, u"Current bill gross profit"_s, inUnit(familySectionsAt(now, "margin")), mt::money(familySectionsAt(now, "margin"))));
  out.push_back(row(u"earlier-margin"_s, u"Earlier margin"_s, familySectionsSummaryPct(before)));
  out.push_back(row(u"current-margin"_s, u"Current margin"_s, familySectionsSummaryPct(now)));
  // The refusal is tested before the value, so a sales figure supplied for a refused period is not
  // shown; the second text gives the reason instead of an amount.
  out.push_back(row(u"earlier-sales"_s, u"Earlier net sales"_s, beforeRefused ? u"Unavailable"_s : inUnit(familySectionsAt(before, "net_sales")),
                    beforeRefused ? u"Earlier period history is unavailable."_s : mt::money(familySectionsAt(before, "net_sales"))));
  out.push_back(row(u"current-sales"_s, u"Current net sales"_s, nowRefused ? u"Unavailable"_s : inUnit(familySectionsAt(now, "net_sales")),
                    nowRefused ? u"Current period history is unavailable."_s : mt::money(familySectionsAt(now, "net_sales"))));
  if (!beforeRefused) costCoverage(out, before, u"earlier"_s, u"Earlier period · "_s + window(in.previousFrom, in.previousTo));
  if (!nowRefused) costCoverage(out, now, u"current"_s, u"Current period · "_s + window(in.from, in.to));
  out.push_back(note(u"interpretation"_s, mt::text(familySectionsAt(r, "interpretation"))));
  size_t i = 0;
  // An effect that is not available keeps its row and adds the known subtotal as second text,
  // labelled so that a partial sum is not mistaken for the full effect.
  for (const Json& e : mt::rows(familySectionsAt(r, "effect_rows"))) {
    const bool known = json::textIs(e, "state", u"available"_s);
    out.push_back(row(u"effect-"_s + familySectionsN(i++), mt::text(familySectionsAt(e, "label")), mt::money(familySectionsAt(e, "amount")),
                      known ? QString() : u"Known subtotal: "_s + mt::money(familySectionsAt(e, "known_subtotal"))));
  }
  out.push_back(note(u"population-change"_s, mt::text(familySectionsAt(r, "population_change_meaning"))));
  const Json cells = mt::rows(familySectionsAt(r, "cells"));
  if (!cells.empty()) out.push_back(make(u"cells"_s, MarginLineRole::Heading, u"Customer and item working"_s));
  for (size_t c = 0; c < cells.size() && c < size_t(in.shown); ++c) {
    const Json& e = cells[c];
    MarginLine l = row(u"cell-"_s + familySectionsN(c), nameOf(e, {"customer_name"}, u"Customer unavailable"_s) + u" · "_s + nameOf(e, {"item_name"}, u"Item unavailable"_s),
                       mt::money(familySectionsAt(e, "change")));
    // A cell opens on one customer and one item together, so both ids must be strings; classEntry
    // accepts either one.
    if (familySectionsAt(e, "item_guid").is_string() && familySectionsAt(e, "customer_guid").is_string()) l.action = u"cell:"_s + familySectionsN(c);
    out.push_back(l);
    out.push_back(divider(u"cell-divider-"_s + familySectionsN(c)));
  }
  if (size_t(in.shown) < cells.size()) out.push_back(action(u"more"_s, u"Show more →"_s, u"more"_s));
  out.push_back(action(u"earlier-bills"_s, u"See earlier bills →"_s, u"earlierBills"_s));
  out.push_back(action(u"current-bills"_s, u"See current bills →"_s, u"currentBills"_s));
  return out;
}

}  // namespace

// The state must be available and net sales must read as exactly 0. Null sales are unknown, not
// nil, and -500 is a real figure, so neither counts.
bool nilMonth(const Json& month) {
  const Json s = mt::map(familySectionsAt(month, "summary"));
  return json::textIs(s, "state", u"available"_s) && mt::number(familySectionsAt(s, "net_sales")) == std::optional<double>(0.0);
}

// Names the kind of nil and does not check for it, so call it after nilMonth. The no_stock_items
// flag is tested first, then zero bills; a month with 3 bills that net to 0 falls through to "Nil
// net sales".
QString nilLabel(const Json& month) {
  if (familySectionsAt(mt::map(familySectionsAt(month, "coverage")), "no_stock_items") == Json(true)) return u"No traded-item sales"_s;
  if (mt::number(familySectionsAt(mt::map(familySectionsAt(month, "summary")), "bill_count")) == std::optional<double>(0.0)) return u"Nil sales"_s;
  return u"Nil net sales"_s;
}

// The order matters: a pending reply is answered with its reason before the question id is looked
// at, and an id that matches no test ends in distribution. `in.reply` must point to a reply, as it
// is dereferenced at once.
std::vector<MarginLine> familyContent(const Inputs& in) {
  const Json& r = *in.reply;
  const QString& q = in.questionId;
  if (json::textIs(r, "state", u"pending_owner_rule"_s)) return pending(r);
  if (q == u"stock.margin_monthly_trend"_s) return monthly(in);
  if (isComparison(q)) return comparison(in);
  if (q == u"stock.margin_sales_rate_groups"_s) return classification(in);
  if (q == u"stock.margin_reconciliation"_s) return reconciliation(in);
  return distribution(in);
}

}  // namespace customer_margin
