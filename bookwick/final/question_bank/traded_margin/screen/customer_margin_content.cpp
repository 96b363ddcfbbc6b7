// What the customer's traded margin page shows, worked out from its reply: the question's kind and title, the
// cost coverage, the summary with its groups, the bill list and one bill's lines.
#include "final/question_bank/traded_margin/screen/customer_traded_margin_screen.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/report/onb_fmt.h"
#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace mt = margin_texts;
using namespace margin_lines;

namespace customer_margin {

namespace {

// Despite its name it reads a member of any record here: replies, items, bills, cost parts. It
// returns a reference, so callers can hold on to large arrays without copying them.
const Json& customerAt(const Json& m, const char* key) { return json::member(m, key); }

QString n(size_t i) { return QString::number(i); }

// A missing or unreadable number counts as 0, so a line that depends on it is simply left out.
bool above0(const Json& v) { return mt::number(v).value_or(0) > 0; }

}  // namespace

bool isComparison(const QString& id) { return CustomerTradedMarginApi::isComparison(id); }

bool isRanking(const QString& id) { return CustomerTradedMarginApi::isRanking(id); }

// Decides which questions get the dimension pills in content; the rate groups question is added by
// hand because isRanking is asked only about the rankings.
bool isDistribution(const QString& id) { return isRanking(id) || id == u"stock.margin_sales_rate_groups"_s; }

bool isFamily(const QString& id) { return id.startsWith(u"stock.margin_"_s); }

// A reply with no history_state, or a null one, is not refused. Once a state is given, only
// "covered" lets the figures be shown.
bool historyRefused(const Json& m) {
  const Json* h = json::find(m, "history_state");
  return h && !h->is_null() && !json::textIs(*h, u"covered"_s);
}

// True while one of the two customer questions still lacks its customer. The page then lists
// customers to choose from, even though the reply may name another answer field.
bool Inputs::pickCustomer() const {
  return !customerGuid && (questionId == u"stock.customer_traded_margin"_s || questionId == u"stock.customer_traded_margin_items"_s);
}

bool Inputs::pickItem() const { return !itemGuid && questionId == u"stock.traded_item_customer_margin"_s; }

// The first match wins, so the order carries meaning: a family question keeps its title even with
// a voucher set, and an open bill outranks both pickers. The reply's answer_field is consulted
// last and is empty until a reply arrives. With a customer chosen and the field "items" the title
// is "Item-wise margin"; with no known field it is "Customer traded margin".
QString title(const Inputs& in) {
  if (isFamily(in.questionId)) return u"Traded margin"_s;
  if (in.voucherGuid) return u"Bill margin"_s;
  if (in.pickCustomer()) return u"Choose a customer"_s;
  if (in.pickItem()) return u"Choose an item"_s;
  const QString field = in.reply ? mt::text(customerAt(*in.reply, "answer_field")) : QString();
  if (field == u"items"_s) return u"Item-wise margin"_s;
  if (field == u"customers"_s) return u"Customer-wise margin"_s;
  if (field == u"bills"_s) return u"Bill-wise margin"_s;
  return in.customerGuid ? u"Customer traded margin"_s : u"Total traded margin"_s;
}

// Adds a note for estimated lines and another for lines without cost, each only when its count is
// above zero, so a fully costed record adds nothing. The key prefix keeps line keys distinct when
// several records are covered on one page: "list-summary" gives "list-summary-est", and the first
// item gives "item-0-est". A period label, when given, is put above each note as a heading.
void costCoverage(std::vector<MarginLine>& out, const Json& record, const QString& key, const QString& periodLabel) {
  if (above0(customerAt(record, "estimated_cost_lines"))) {
    if (!periodLabel.isEmpty()) out.push_back(heading(key + u"-est-period"_s, periodLabel));
    out.push_back(note(key + u"-est"_s, json::textForm(customerAt(record, "estimated_cost_lines")) + u" sale lines include estimated cost. "_s +
                                            mt::text(customerAt(record, "estimate_caveat"))));
  }
  if (above0(customerAt(record, "uncosted_lines"))) {
    if (!periodLabel.isEmpty()) out.push_back(heading(key + u"-unc-period"_s, periodLabel));
    out.push_back(note(key + u"-unc"_s, json::textForm(customerAt(record, "uncosted_lines")) +
                                            u" sale or return lines still need purchase cost. Complete margin is unavailable; their sales are not profit."_s));
  }
}

namespace {

// A percentage that does not apply is told apart from one that is unknown, which is left to
// mt::percent to word.
QString summaryPct(const Json& record) {
  if (json::textIs(record, "margin_pct_state", u"not_applicable"_s)) return u"Not applicable"_s;
  return mt::percent(customerAt(record, "margin_pct"));
}

struct MarginQuestion {
  const char* key;
  const char* label;
};

// The keys carry no "stock." prefix; summary adds it when it builds the action, so "margin_losses"
// becomes "q:stock.margin_losses". Every key starts with "margin_", which makes the resulting
// question id pass isFamily.
constexpr MarginQuestion kMarginQuestions[] = {
    {"margin_monthly_trend", "Monthly margin trend"},
    {"margin_period_comparison", "Compare margin periods"},
    {"margin_percentage_change", "Change in margin percentage"},
    {"margin_change_reasons", "Reasons for margin change"},
    {"margin_profit_rate_divergence", "Profit and margin direction"},
    {"margin_selling_realisation_change", "Sale realisation effect"},
    {"margin_charged_cost_change", "Charged cost effect"},
    {"margin_quantity_change", "Quantity effect"},
    {"margin_highest_profit", "Highest gross profit"},
    {"margin_lowest_profit", "Lowest gross profit"},
    {"margin_highest_rate", "Highest margin percentage"},
    {"margin_lowest_rate", "Lowest margin percentage"},
    {"margin_losses", "Loss and break-even items"},
    {"margin_contribution", "Margin contribution"},
    {"margin_concentration", "Margin concentration"},
    {"margin_sales_rate_groups", "Sales and margin groups"},
    {"margin_reconciliation", "Reconcile bill and period margin"},
};

// Compares with the full row count and not with the rows drawn: 20 shown of 45 adds the link, 45
// of 45 does not.
void more(std::vector<MarginLine>& out, const Inputs& in, size_t total, const QString& key = u"more"_s) {
  if (size_t(in.shown) < total) out.push_back(action(key, u"Show more →"_s, u"more"_s));
}

// Draws the item-wise and the customer-wise list with one loop; the flag picks the member names,
// key prefix and action kind. Item rows also get a contribution bar. Lines are keyed by the row's
// place in the reply, with a suffix for each part, such as "item-0-gross".
void groups(std::vector<MarginLine>& out, const Inputs& in, bool items) {
  const Json& r = *in.reply;
  const Json s = mt::map(customerAt(r, "summary"));
  costCoverage(out, s, u"list-summary"_s);
  out.push_back(row(u"list-gross"_s, u"Bill gross profit"_s, mt::money(customerAt(s, "margin"))));
  const mt::Rows rows = mt::rowsOf(customerAt(r, items ? "items" : "customers"));
  const Json& chart = mt::mapRef(customerAt(r, "item_margin_chart"));
  // Stops at the number of rows asked for; the link added after the loop offers the rest.
  for (size_t i = 0; i < rows.size() && i < size_t(in.shown); ++i) {
    const Json& e = rows[i];
    const QString k = (items ? u"item-"_s : u"customer-"_s) + n(i);
    const QString name = mt::text(customerAt(e, items ? "item_name" : "customer_name"));
    // Without a GUID the row is still listed but has no action, since there is nothing to open it
    // by. The action holds the row's index, so "item:2" means the third row of the reply and
    // whoever handles it must read the rows in the same order.
    const bool identified = customerAt(e, items ? "item_guid" : "ledger_guid").is_string();
    MarginLine title = make(k, MarginLineRole::RowName, name.isEmpty() ? u"Identity unavailable"_s : name);
    if (identified) title.action = (items ? u"item:"_s : u"customer:"_s) + n(i);
    out.push_back(title);
    // Shows the compact amount with the full one beside it, and takes the title's action, so a tap
    // on either line does the same.
    MarginLine gross = row(k + u"-gross"_s, u"Bill gross profit"_s, mt::compact(customerAt(e, "margin")), mt::money(customerAt(e, "margin")));
    gross.action = title.action;
    out.push_back(gross);
    costCoverage(out, e, k);
    if (items) {
      // The item's bar of the contribution chart, when the chart holds a point for it.
      for (const Json& p : mt::rows(customerAt(chart, "points"))) {
        // Points are matched by item GUID, not by position, so the chart may hold fewer points
        // than the list or order them differently. The first match ends the search, which keeps
        // the "-bar" key unique for the row. An item with no point gets neither a bar nor a note.
        if (!json::equals(customerAt(p, "item_guid"), customerAt(e, "item_guid"))) continue;
        const auto start = mt::number(customerAt(p, "start_ratio")), end = mt::number(customerAt(p, "end_ratio")), zero = mt::number(customerAt(chart, "zero_ratio"));
        const auto value = mt::number(customerAt(p, "value"));
        const auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
        // A bar needs all four numbers finite and a state other than "unavailable"; otherwise the
        // note says so, rather than a bar of no length that would look like zero margin.
        if (finite(start) && finite(end) && finite(zero) && finite(value) && !json::textIs(p, "state", u"unavailable"_s)) {
          MarginLine bar = make(k + u"-bar"_s, MarginLineRole::Bar, mt::money(customerAt(p, "value")));
          // The ends are put in order and held within the track. A point from 0.6 to 0.2 is drawn
          // from 0.2 to 0.6, and one ending at 1.04 stops at 1. The direction lost by this is kept
          // in negative, taken from the value itself.
          bar.start = std::clamp(std::min(*start, *end), 0.0, 1.0);
          bar.end = std::clamp(std::max(*start, *end), 0.0, 1.0);
          bar.zero = std::clamp(*zero, 0.0, 1.0);
          bar.negative = *value < 0;
          bar.action = title.action;
          out.push_back(bar);
        } else {
          out.push_back(note(k + u"-bar"_s, u"Margin unavailable"_s));
        }
        break;
      }
    }
    // Quantities stay apart by unit, as different units cannot be added; the counter gives each
    // its own key.
    size_t q = 0;
    for (const Json& u : mt::rows(customerAt(e, "quantity_by_unit")))
      out.push_back(note(k + u"-qty-"_s + n(q++), mt::quantity(customerAt(u, "net_quantity"), customerAt(u, "unit"))));
    out.push_back(note(k + u"-sales"_s, u"Sales "_s + mt::compact(customerAt(e, "net_sales")) + u" · "_s + summaryPct(e) + u" margin"_s));
    out.push_back(divider(k + u"-divider"_s));
  }
  more(out, in, rows.size());
  // An empty list means no sales only when the summary is "available". In any other state the
  // reply's explanation is shown, or a general line when it has none, so missing coverage is not
  // taken for zero sales.
  if (rows.empty()) {
    const QString why = mt::text(customerAt(s, "state_explanation"));
    out.push_back(note(u"no-rows"_s, json::textIs(s, "state", u"available"_s) ? u"No traded-item sales in this period."_s
                                     : !why.isEmpty()                        ? why
                                                                             : u"Item sales coverage is unavailable for this selection."_s));
  }
}

// Bills carry only the item's GUID, so the name is looked up in the reply's items. No match gives
// an empty text, which the caller words as unavailable. The search is linear and runs once for
// each bill drawn.
QString billItemName(const Json& reply, const Json& bill) {
  const mt::Rows items = mt::rowsOf(customerAt(reply, "items"));
  for (size_t k = 0; k < items.size(); ++k)
    if (json::equals(customerAt(items[k], "item_guid"), customerAt(bill, "item_guid"))) return mt::text(customerAt(items[k], "item_name"));
  return {};
}

// Follows the pattern of groups: coverage and total first, then at most in.shown bills, then the
// link for more or the reason for an empty list.
void billList(std::vector<MarginLine>& out, const Inputs& in) {
  const Json& r = *in.reply;
  const Json s = mt::map(customerAt(r, "summary"));
  costCoverage(out, s, u"list-summary"_s);
  out.push_back(row(u"list-gross"_s, u"Bill gross profit"_s, mt::money(customerAt(s, "margin"))));
  const mt::Rows bills = mt::rowsOf(customerAt(r, "bills"));
  for (size_t i = 0; i < bills.size() && i < size_t(in.shown); ++i) {
    const Json& b = bills[i];
    const QString k = u"bill-"_s + n(i);
    MarginLine title = make(k, MarginLineRole::RowName, mt::text(customerAt(b, "party")) + u" · "_s + mt::text(customerAt(b, "voucher_number")));
    // The index is the bill's place in the reply's array, so it holds only for the reply on show.
    title.action = u"billrow:"_s + n(i);
    out.push_back(title);
    // The item is named only when the page is not already narrowed to one, where the heading above
    // the list may carry it.
    if (!in.itemGuid) {
      const QString item = billItemName(r, b);
      out.push_back(make(k + u"-item"_s, MarginLineRole::Caption, item.isEmpty() ? u"Item name unavailable"_s : item));
    }
    out.push_back(make(k + u"-date"_s, MarginLineRole::Caption, OnbFmt::date(mt::text(customerAt(b, "date")))));
    MarginLine gross = row(k + u"-gross"_s, u"Gross profit"_s, mt::money(customerAt(b, "margin")), mt::percent(customerAt(b, "margin_pct")));
    gross.action = title.action;
    out.push_back(gross);
    // Only a JSON true marks an estimate; a missing flag is treated as not estimated.
    if (customerAt(b, "is_estimated") == Json(true)) out.push_back(note(k + u"-est"_s, mt::text(customerAt(b, "state_explanation"))));
    out.push_back(make(k + u"-qty"_s, MarginLineRole::Caption, mt::quantity(customerAt(b, "quantity"), customerAt(b, "unit"))));
    out.push_back(divider(k + u"-divider"_s));
  }
  more(out, in, bills.size());
  if (bills.empty()) {
    const QString why = mt::text(customerAt(s, "state_explanation"));
    out.push_back(note(u"no-rows"_s, json::textIs(s, "state", u"available"_s) ? u"No traded-item bills in this period."_s
                                     : !why.isEmpty()                        ? why
                                                                             : u"Bill coverage is unavailable for this selection."_s));
  }
}

// Draws the figures first and the cost working in a section after them, so the evidence is added
// only when that section is open. Both voucher links use in.opening: while a voucher is being
// opened they read "Opening voucher…" and are passed as not enabled.
void oneBill(std::vector<MarginLine>& out, const Inputs& in, const Json& b) {
  out.push_back(heading(u"bill-title"_s, mt::text(customerAt(b, "voucher_number")) + u" · "_s + mt::text(customerAt(b, "party"))));
  out.push_back(note(u"bill-date"_s, OnbFmt::date(mt::text(customerAt(b, "date"))) + u" · "_s + mt::text(customerAt(b, "voucher_root"))));
  out.push_back(row(u"bill-qty"_s, u"Quantity"_s, mt::quantity(customerAt(b, "quantity"), customerAt(b, "unit"))));
  // A null quantity means there is no single figure for the bill, so the recorded quantities
  // follow one by one, each in its own unit. Two unit records give the keys "bill-qty-0" and
  // "bill-qty-1".
  if (customerAt(b, "quantity").is_null()) {
    size_t i = 0;
    for (const Json& u : mt::rows(customerAt(b, "quantity_by_unit")))
      out.push_back(row(u"bill-qty-"_s + n(i++), u"Recorded quantity"_s, mt::quantity(customerAt(u, "net_quantity"), customerAt(u, "unit"))));
  }
  out.push_back(row(u"bill-sales"_s, u"Sales"_s, mt::money(customerAt(b, "sales_value"))));
  const QString label = mt::text(customerAt(b, "cost_basis_label"));
  const bool estimated = customerAt(b, "is_estimated") == Json(true);
  // The reply's own label for the cost basis wins; the fixed wording only tells an estimate from a
  // bill-date cost. The section title further down makes the same choice, so the two should be
  // changed together.
  out.push_back(row(u"bill-cost"_s, !label.isEmpty() ? label : estimated ? u"Goods cost · includes estimate"_s : u"Bill-date cost"_s,
                    mt::money(customerAt(b, "cost_value"))));
  out.push_back(row(u"bill-gross"_s, u"Gross profit"_s, mt::money(customerAt(b, "margin"))));
  out.push_back(row(u"bill-pct"_s, u"Margin"_s, mt::percent(customerAt(b, "margin_pct"))));
  out.push_back(note(u"bill-state"_s, mt::text(customerAt(b, "state_explanation"))));
  if (const Json* why = json::find(b, "no_cost_reason"); why && !why->is_null()) out.push_back(note(u"bill-no-cost"_s, mt::text(*why)));
  if (const Json& notes = customerAt(b, "cost_notes"); notes.is_array()) {
    size_t i = 0;
    for (const Json& c : notes) {
      QString text;
      if (c.is_object()) {
        // Takes the first of these members that is present and not null, so "explanation" outranks
        // "reason" and "reason" outranks "label". If that leaves no text, the general wording
        // stands in, and no cost note is drawn blank.
        for (const char* key : {"explanation", "reason", "label"})
          if (const Json* v = json::find(c, key); v && !v->is_null()) {
            text = mt::text(*v);
            break;
          }
        if (text.isEmpty()) text = u"Cost evidence unavailable"_s;
      } else {
        text = mt::text(c);
      }
      out.push_back(note(u"bill-cost-note-"_s + n(i++), text));
    }
  }
  // The expanded state is worked out from in.toggled under the key "bill-working"; renaming the
  // key would detach the section from its recorded toggles.
  const MarginLine s = section(u"bill-working"_s, !label.isEmpty() ? label + u" working"_s
                                                   : estimated       ? u"Goods cost working · estimated"_s
                                                                     : u"Bill-date cost working"_s,
                               false, in.toggled);
  out.push_back(s);
  const QString opening = u"Opening voucher…"_s;
  if (s.expanded) {
    size_t i = 0;
    for (const Json& p : mt::rows(customerAt(b, "cost_parts"))) {
      const QString godown = mt::text(customerAt(p, "godown"));
      const Json& signedCost = customerAt(p, "signed_cost_value");
      const Json& est = customerAt(p, "estimated_cost_value");
      const Json& rate = customerAt(p, "cost_rate");
      // The signed cost is preferred and the estimate is used only when it is null. When both are
      // null the text is "Unavailable", so an unknown cost is never shown as zero.
      const QString value = !signedCost.is_null() ? mt::money(signedCost) : !est.is_null() ? mt::money(est) : u"Unavailable"_s;
      const QString rateText = !rate.is_null() ? mt::money(rate) : !customerAt(p, "estimated_cost_rate").is_null() ? mt::money(customerAt(p, "estimated_cost_rate")) : u"Unavailable"_s;
      out.push_back(row(u"part-"_s + n(i++), godown.isEmpty() ? u"Godown not recorded"_s : godown, value,
                        mt::text(customerAt(p, "actual_qty")) + u" · "_s + (est.is_null() ? u"Cost"_s : u"Estimated"_s) + u" rate "_s + rateText));
    }
    // The counter can start again at 0 for each list because each has its own key prefix: "part-",
    // "estimate-", "delivery-".
    i = 0;
    for (const Json& p : mt::rows(customerAt(b, "estimate_provenance")))
      out.push_back(note(u"estimate-"_s + n(i++), u"Purchase "_s + mt::text(customerAt(p, "purchase_voucher_number")) + u" · "_s +
                                                      OnbFmt::date(mt::text(customerAt(p, "purchase_date"))) + u". "_s + mt::text(customerAt(p, "caveat"))));
    i = 0;
    for (const Json& d : mt::rows(customerAt(b, "delivery_provenance"))) {
      const QString k = n(i++), number = mt::text(customerAt(d, "delivery_voucher_number"));
      out.push_back(note(u"delivery-"_s + k, u"Delivery Note "_s + number + u" · "_s + OnbFmt::date(mt::text(customerAt(d, "delivery_date"))) +
                                                 u" · Tracking "_s + mt::text(customerAt(d, "tracking_number"))));
      // With no GUID the link is still drawn, but its action is empty, so a tap leads nowhere.
      const Json& guid = customerAt(d, "delivery_voucher_guid");
      out.push_back(action(u"delivery-open-"_s + k, in.opening ? opening : u"Open Delivery Note "_s + number + u" →"_s,
                           guid.is_string() ? u"voucher:"_s + mt::text(guid) : QString(), !in.opening));
    }
    // The reply's explanation of the working is used when there is one; otherwise the text depends
    // on whether the bill is estimated.
    const QString info = mt::text(customerAt(b, "cost_working_info"));
    out.push_back(note(u"working-info"_s, !info.isEmpty() ? info
                                          : estimated     ? u"Estimated portions use the later purchase shown above."_s
                                                          : u"Stock cost on the bill date. Later dated adjustments remain separate."_s));
  }
  // The voucher opens only when both the voucher and the item GUID are strings; otherwise the line
  // stays with an empty action.
  const Json& guid = customerAt(b, "voucher_guid");
  out.push_back(action(u"open-original"_s, in.opening ? opening : u"Open original voucher →"_s,
                       guid.is_string() && customerAt(b, "item_guid").is_string() ? u"voucher:"_s + mt::text(guid) : QString(), !in.opening));
}

}  // namespace

// Draws one source's summary, with p put before each key. An empty prefix suits a page with a
// single summary, while different prefixes let several sources share a page without their keys or
// section toggles clashing: "a-" gives "a-net-sales" and "a-working".
void summary(std::vector<MarginLine>& out, const Inputs& in, const Json& source, const QString& p) {
  // Refused history ends the summary at once, so no figures appear beside the reason.
  if (historyRefused(source)) {
    const QString why = mt::text(customerAt(source, "history_reason"));
    out.push_back(note(p + u"history"_s, why.isEmpty() ? u"History is unavailable for this period."_s : why));
    return;
  }
  const Json s = mt::map(customerAt(source, "summary"));
  MarginLine heroes = make(p + u"summaries"_s, MarginLineRole::Summaries, u"Bill gross profit"_s, mt::compact(customerAt(s, "margin")));
  heroes.detail = mt::money(customerAt(s, "margin"));
  heroes.label2 = u"Margin"_s;
  heroes.value2 = summaryPct(s);
  heroes.detail2 = u"of net sales"_s;
  out.push_back(heroes);
  // A null count reads "Unavailable", while a recorded 0 is shown as 0.
  const Json& sold = customerAt(s, "sold_item_count");
  out.push_back(note(p + u"sold"_s, (sold.is_null() ? u"Unavailable"_s : json::textForm(sold)) +
                                        u" traded items with entries · bill basis · excluding GST"_s));
  const Json coverage = mt::map(customerAt(source, "coverage"));
  if (customerAt(coverage, "no_stock_items") == Json(true))
    out.push_back(note(p + u"no-stock"_s, u"No stock items are recorded in this book. Sales without item lines are outside traded margin."_s));
  const Json without = mt::map(customerAt(coverage, "sales_without_items_summary"));
  if (above0(customerAt(without, "without_items_bills")))
    out.push_back(row(p + u"without-items"_s, u"Sales without item lines · outside traded margin"_s, mt::money(customerAt(without, "without_items_value"))));
  // Skipped when there are uncosted lines, because costCoverage below then gives the more exact
  // reason and the page would explain the gap twice.
  if (!json::textIs(s, "state", u"available"_s) && !above0(customerAt(s, "uncosted_lines"))) {
    const QString why = mt::text(customerAt(s, "state_explanation"));
    out.push_back(note(p + u"state"_s, why.isEmpty() ? u"Some margin is unavailable. Missing cost is not zero."_s : why));
  }
  costCoverage(out, s, p + u"coverage"_s);
  size_t i = 0;
  for (const Json& u : mt::rows(customerAt(s, "quantity_by_unit")))
    out.push_back(row(p + u"qty-"_s + n(i++), u"Recorded net sales quantity"_s, mt::quantity(customerAt(u, "net_quantity"), customerAt(u, "unit"))));
  out.push_back(row(p + u"net-sales"_s, u"Net sales"_s, mt::compact(customerAt(s, "net_sales")), mt::money(customerAt(s, "net_sales"))));
  out.push_back(row(p + u"known-cost"_s, u"Known cost of goods sold"_s, mt::compact(customerAt(s, "known_cost")), mt::money(customerAt(s, "known_cost"))));
  // Decides both the estimate rows here and the estimate row in the working section. Without
  // estimated lines the known cost stands alone and no total is drawn.
  const bool estimated = above0(customerAt(s, "estimated_cost_lines"));
  if (estimated) {
    out.push_back(row(p + u"estimated-cost"_s, u"Estimated goods cost"_s, mt::compact(customerAt(s, "estimated_cost")), mt::money(customerAt(s, "estimated_cost"))));
    out.push_back(row(p + u"goods-cost"_s, u"Total goods cost"_s, mt::compact(customerAt(s, "goods_cost")), mt::money(customerAt(s, "goods_cost"))));
  }
  // A link is offered only for a side the page is not already fixed to: with a customer chosen,
  // the customer-wise link is left out. The bill-wise link is always there.
  if (!in.itemGuid) out.push_back(action(p + u"to-items"_s, u"See item-wise margin →"_s, u"see:items"_s));
  if (!in.customerGuid) out.push_back(action(p + u"to-customers"_s, u"See customer-wise margin →"_s, u"see:customers"_s));
  out.push_back(action(p + u"to-bills"_s, u"See bill-wise margin →"_s, u"see:bills"_s));
  const MarginLine questions = section(p + u"questions"_s, u"Margin questions"_s, false, in.toggled);
  out.push_back(questions);
  // The question links are made only while the section is open; the row key and the action both
  // come from the table entry's key.
  if (questions.expanded)
    for (const MarginQuestion& q : kMarginQuestions)
      out.push_back(action(p + u"q-"_s + QLatin1String(q.key), QString::fromUtf8(q.label), u"q:stock."_s + QLatin1String(q.key)));
  const MarginLine working = section(p + u"working"_s, u"Sales & cost working"_s, false, in.toggled);
  out.push_back(working);
  if (working.expanded) {
    out.push_back(row(p + u"w-net"_s, u"Net sales"_s, mt::money(customerAt(s, "net_sales"))));
    out.push_back(row(p + u"w-known"_s, u"Known cost"_s, mt::money(customerAt(s, "known_cost"))));
    if (estimated) out.push_back(row(p + u"w-est"_s, u"Estimated cost"_s, mt::money(customerAt(s, "estimated_cost"))));
    out.push_back(row(p + u"w-gross"_s, u"Bill gross profit"_s, mt::money(customerAt(s, "margin"))));
    out.push_back(note(p + u"w-info"_s, mt::text(customerAt(source, "info"))));
    out.push_back(note(p + u"w-before"_s, u"Item values before invoice-level discounts and charges."_s));
    if (const Json& lines = customerAt(coverage, "sales_without_item_lines"); lines.is_array() && !lines.empty())
      out.push_back(note(p + u"w-without"_s, mt::text(customerAt(coverage, "sales_without_items_treatment"))));
    out.push_back(row(p + u"w-period"_s, u"Period stock-cost profit"_s, mt::money(customerAt(mt::map(customerAt(source, "period_basis")), "margin"))));
    // The period stock-cost figures belong to the whole book, so for one customer a sentence says
    // they are not allocated. Otherwise the dated adjustments and the remaining difference are
    // shown, to lead from the bill margin to the period margin.
    if (in.customerGuid) {
      out.push_back(note(p + u"w-not-allocated"_s, u"Period stock-cost profit and dated adjustments are not allocated to customers."_s));
    } else {
      out.push_back(row(p + u"w-dated"_s, u"Dated margin adjustments"_s, mt::money(customerAt(mt::map(customerAt(source, "dated_adjustments")), "margin_change"))));
      out.push_back(row(p + u"w-difference"_s, u"Period basis difference"_s,
                        mt::money(customerAt(mt::map(customerAt(source, "reconciliation")), "period_less_bill_and_dated_change"))));
    }
  }
}

// Builds the page from top to bottom and returns at the first state that settles it: item picker,
// no reply, refused history, family question, grouped list, then summary, bill list or single
// bill. The heading lines and pills come before these returns, so they stay on the page in every
// state.
std::vector<MarginLine> content(const Inputs& in) {
  std::vector<MarginLine> out;
  if (in.reply && isFamily(in.questionId)) {
    const QString wording = mt::text(customerAt(*in.reply, "wording"));
    if (!wording.isEmpty()) out.push_back(heading(u"wording"_s, wording));
  }
  out.push_back(make(u"company"_s, MarginLineRole::Company, in.companyName));
  if (in.customerName) out.push_back(heading(u"customer-name"_s, *in.customerName));
  if (in.itemName) out.push_back(heading(u"item-name"_s, *in.itemName));
  out.push_back(make(u"period"_s, isComparison(in.questionId) ? MarginLineRole::ComparePeriod : MarginLineRole::Period));
  if (isDistribution(in.questionId)) {
    QStringList labels{u"Items"_s, u"Customers"_s}, actions{u"dimension:items"_s, u"dimension:customers"_s};
    // The rate groups question offers no split by bills. The pills' labels and actions are matched
    // by position and must be extended together; a dimension that is not among the actions gives
    // the index -1.
    if (in.questionId != u"stock.margin_sales_rate_groups"_s) {
      labels << u"Bills"_s;
      actions << u"dimension:bills"_s;
    }
    out.push_back(pills(u"dimensions"_s, labels, actions, int(actions.indexOf(u"dimension:"_s + in.dimension))));
  }
  if (in.questionId == u"stock.margin_concentration"_s) {
    // No limit means "All", the fourth pill. A limit of 5 picks index 1, and a number without a
    // pill, such as 7, gives -1.
    const int chosen = !in.limit ? 3 : *in.limit == 3 ? 0 : *in.limit == 5 ? 1 : *in.limit == 10 ? 2 : -1;
    out.push_back(pills(u"limits"_s, {u"Top 3"_s, u"Top 5"_s, u"Top 10"_s, u"All"_s}, {u"limit:3"_s, u"limit:5"_s, u"limit:10"_s, u"limit:all"_s}, chosen));
  }
  // Must come before the reply check, because the item picker draws from in.choices and needs no
  // reply.
  if (in.pickItem()) {
    size_t i = 0;
    for (const Json& c : in.choices ? mt::rows(json::member(*in.choices, "items")) : Json::array()) {
      MarginLine l = make(u"choice-"_s + n(i), MarginLineRole::Tile, mt::text(customerAt(c, "name")));
      // The key above uses the same index and the increment happens here, so the first tile has
      // the key "choice-0" and the action "choice:0".
      l.action = u"choice:"_s + n(i++);
      out.push_back(l);
    }
    return out;
  }
  if (!in.reply) {
    out.push_back(note(u"choose-comparison"_s, u"Choose the period to compare. No comparison is assumed."_s));
    return out;
  }
  const Json& r = *in.reply;
  // Checked before any figures are drawn, for family questions as well, so all later branches can
  // rely on a history that was not refused.
  if (historyRefused(r)) {
    const QString why = mt::text(customerAt(r, "history_reason"));
    out.push_back(note(u"history"_s, why.isEmpty() ? u"History is unavailable for this period."_s : why));
    return out;
  }
  if (isFamily(in.questionId)) {
    for (MarginLine& l : familyContent(in)) out.push_back(std::move(l));
    return out;
  }
  const QString field = mt::text(customerAt(r, "answer_field"));
  // While a customer is still to be picked, the customer list doubles as the picker, whatever the
  // answer field says.
  if (in.pickCustomer() || field == u"customers"_s) {
    groups(out, in, false);
    return out;
  }
  // From here on a list or summary is wanted unless a voucher was chosen; an answer field that is
  // neither "items" nor "bills" falls to the summary.
  if (!in.voucherGuid) {
    if (field == u"items"_s) groups(out, in, true);
    else if (field == u"bills"_s) billList(out, in);
    else summary(out, in, r, {});
    return out;
  }
  const mt::Rows all = mt::rowsOf(customerAt(r, "bills"));
  // The voucher GUID alone does not settle the match: the item must agree too, since a bill record
  // here is about one item of a voucher. The whole array is searched, not just the first in.shown
  // bills.
  for (size_t i = 0; i < all.size(); ++i)
    if (const Json& b = all[i]; json::textIs(b, "voucher_guid", *in.voucherGuid) && json::textIs(b, "item_guid", in.itemGuid.value_or(QString()))) {
      oneBill(out, in, b);
      return out;
    }
  // Reached only when no record matched. With an "available" summary the bill lies outside the
  // period; otherwise the coverage itself is in doubt and its explanation is shown.
  const Json s = mt::map(customerAt(r, "summary"));
  const QString why = mt::text(customerAt(s, "state_explanation"));
  out.push_back(note(u"bill-missing"_s, json::textIs(s, "state", u"available"_s) ? u"This bill is not in the selected period."_s
                                        : !why.isEmpty()                        ? why
                                                                                : u"Bill coverage is unavailable for this selection."_s));
  return out;
}

}  // namespace customer_margin
