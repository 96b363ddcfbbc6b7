/*
 * Answers two questions about one customer: the summary of sales and receipts by period, and the
 * history of a balance at month ends. customerSummary settles the dates first, loads the Customer
 * up to the period's end, turns each period and month into an entry through figuresOf and entryOf,
 * and draws the charts from those finished entries. metricHistory loads the same Customer, takes
 * one figure for each month end from its closing or from the bill book, and scales the figures
 * into chart points. Sums are kept in whole paise until they are written, as numbers in the
 * summary and as decimal texts in the history. Days are yyyyMMdd texts, compared as strings.
 */
#include "standins/cloud/ingest/customer_snapshot_routes.h"
#include "standins/cloud/ingest/customer_snapshot_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

namespace customer_snapshot_rows {

// The sales and receipts summary ("customer.summary"): the selected and comparison periods, the months of the
// history, and the charts of each figure. Amounts are rupees as numbers.
namespace summary {

// `returns` is held as a positive amount, so net is gross less returns. `invoice` is positive when
// the customer was billed. The pointers lead into the Customer's vouchers and must not outlive it.
struct Figures {
  Paise gross = 0, returns = 0, net = 0, gst = 0, tcs = 0, invoice = 0, receipts = 0;
  std::vector<const Voucher*> notes;
  Receipts received;
};

Json rupees(Paise p) { return Json(double(p) / 100.0); }

// The same day so many months on (the month's last day where it has fewer).
std::string addMonths(const std::string& ymd, int months) {
  // 20250331 less one month gives 20250228. A text that is no date gives an empty string.
  const QDate d = QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")).addMonths(months);
  return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

std::string monthName(const std::string& ymd) {
  // Fixed English names, so the labels do not follow the machine's locale. The month digits must
  // be 01 to 12, as they index the table unchecked: 20250415 gives index 3 and "Apr 2025".
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(names[std::stoi(ymd.substr(4, 2)) - 1]) + " " + ymd.substr(0, 4);
}

std::string dayText(const std::string& ymd) {
  return ymd.substr(6, 2) + "-" + monthName(ymd).substr(0, 3) + "-" + ymd.substr(0, 4);
}

// Adds up one window, both ends included. A bill of 1,181.00 with 1,000.00 sales, 180.00 GST and
// 1.00 TCS gives net 1,000.00, gst 180.00, tcs 1.00 and invoice 1,181.00; entryOf then shows the
// remaining 1.00 as other adjustments.
Figures figuresOf(const Customer& c, const std::string& from, const std::string& to) {
  Figures f;
  for (const Voucher& v : c.vouchers) {
    if (v.day < from || v.day > to || v.party != c.me->name) continue;
    const Paise sales = c.salesOf(v);
    const books_model::VoucherClass kind = books_model::classOf(v.base);
    const bool note = kind == books_model::VoucherClass::CreditNote, sale = kind == books_model::VoucherClass::Sales;
    // Other vouchers naming the customer as party, such as receipts or journals, must not reach
    // the invoice total.
    if (!note && !sale) continue;
    (note ? f.returns : f.gross) += note ? -sales : sales;
    // A credit note debits the sales ledger, so its `sales` is already negative here and lowers
    // the net without a case of its own.
    f.net += sales;
    for (const Line& l : v.lines) {
      if (!c.under(l.ledger, "Duties & Taxes")) continue;
      f.gst += l.paise;
      // TCS is told apart by the ledger's name, in any letter case, and only among the tax
      // ledgers. It is in `gst` as well until the subtraction after the loop.
      if (QString::fromStdString(l.ledger).contains(QLatin1String("TCS"), Qt::CaseInsensitive)) f.tcs += l.paise;
    }
    f.invoice -= v.mine;  // the bill debits the customer
    if (note) f.notes.push_back(&v);
  }
  f.gst -= f.tcs;  // TCS is collected on the bill but is no GST
  // Receipts are chosen by their own rules, not by the filter of the loop above.
  f.received = receiptsOf(c, from, to);
  f.receipts = f.received.amount;
  return f;
}

// Refers to the Customer without owning it. The book dates start empty and must be filled before
// entryOf is called, or every entry reads as before the books.
struct Context {
  const Customer& c;
  std::string company, ledger, booksFrom, booksTo;
  bool debtor = true;
};

// Makes one period's entry, with sales and receipts each carrying a state of their own. A figure
// that cannot be answered is left out rather than sent as zero, so readers must look at the state
// first.
Json entryOf(const Context& x, const std::string& key, const std::string& name, const std::string& label,
             const std::string& from, const std::string& to, const std::string& otherFrom, const std::string& otherTo) {
  std::string code;
  // The start is tested first, so a period reaching past both ends of the books is "before_books".
  // Sticking out by one day at either end is enough to withhold the figures.
  if (x.booksFrom.empty() || from < x.booksFrom) code = "before_books";
  else if (to > x.booksTo) code = "after_books";
  Json e{{"key", key}, {"name", name}, {"label", label}, {"from_date", from}, {"to_date", to},
         {"sales_state", code.empty() ? "available" : "not_available"}, {"sales_reason_code", code}};
  const Figures f = figuresOf(x.c, from, to);
  if (code.empty())
    e["sales"] = {{"gross_sales", rupees(f.gross)}, {"returns", rupees(-f.returns)}, {"net_sales", rupees(f.net)},
                  {"gst", rupees(f.gst)}, {"other_invoice_adjustments", rupees(f.invoice - f.net - f.gst)},
                  {"tcs", rupees(f.tcs)}, {"invoice_value", rupees(f.invoice)}};
  else
    e["sales"] = Json::object();
  // Not being a debtor outranks the book dates as the reason, and withholds only the receipts:
  // such a ledger still gets its sales.
  const std::string receiptCode = !x.debtor ? "not_debtor" : code;
  e["receipt"] = receiptCode.empty() ? Json{{"state", "available"}, {"amount", rupees(f.receipts)}, {"reason_code", ""}, {"reason", ""}}
                                     : Json{{"state", "not_available"}, {"reason_code", receiptCode}, {"reason", ""}};
  Json receipts = Json::array(), notes = Json::array();
  if (receiptCode.empty())
    for (const Voucher* v : f.received.counted)
      receipts.push_back({{"voucher_guid", v->key}, {"voucher_number", v->number}, {"date", v->day},
                          {"voucher_type", v->type}, {"amount", rupees(v->mine)}});
  if (code.empty())
    for (const Voucher* v : f.notes)
      notes.push_back({{"voucher_guid", v->key}, {"voucher_number", v->number}, {"ymd", v->day},
                       {"voucher_type", v->type}, {"net_sales", rupees(x.c.salesOf(*v))}});
  e["receipt_rows"] = std::move(receipts);
  e["credit_note_rows"] = std::move(notes);
  // Carries both windows, so the bills behind the entry can be opened with the same comparison.
  e["drill"] = {{"company_guid", x.company}, {"ledger_guid", x.ledger}, {"report_id", "S1"}, {"drill_key", "summary_bills"},
                {"from_date", from}, {"to_date", to}, {"compare_from_date", otherFrom}, {"compare_to_date", otherTo},
                {"history_from_date", from}, {"history_to_date", to}};
  return e;
}

const char* const kFigureKeys[] = {"net_sales", "receipts", "returns", "invoice_value", "other_invoice_adjustments"};

// A figure that is absent counts as 0, which keeps it from affecting a chart's scale; known()
// tells it apart from a real zero.
double figure(const Json& e, const std::string& key) {
  const Json& v = key == "receipts" ? e["receipt"].value("amount", Json()) : e["sales"].value(key, Json());
  return v.is_number() ? v.get<double>() : 0.0;
}

bool known(const Json& e, const std::string& key) {
  return key == "receipts" ? e["receipt"].value("state", "") == "available" : e.value("sales_state", "") == "available";
}

// Scales by size without sign: with a top of 2,000, a value of -500 gets ratio 0.25 while `value`
// keeps the minus. Position runs from 0 for the first point to 1 for the last, and a lone point
// sits at 0.5. A top of zero gives ratio 0 instead of a division by zero.
Json point(const Json& e, const std::string& key, double top, size_t i, size_t n, const std::string& label) {
  const double v = figure(e, key);
  Json p{{"key", e["key"]}, {"label", label}, {"unit", "INR"}, {"drill_key", e["key"]},
         {"from_date", e["from_date"]}, {"to_date", e["to_date"]},
         {"ratio", top > 0 ? std::clamp(std::abs(v) / top, 0.0, 1.0) : 0.0},
         {"y_ratio", top > 0 ? std::clamp(std::abs(v) / top, 0.0, 1.0) : 0.0},
         {"x_ratio", n > 1 ? double(i) / double(n - 1) : 0.5}};
  // Null marks a period without a figure, where the ratio of 0 alone would look like no sales.
  p["value"] = known(e, key) ? Json(v) : Json(nullptr);
  return p;
}

// Several keys share one top when their bars stand side by side.
double topOf(const Json& entries, std::initializer_list<std::string> keys) {
  double top = 0;
  for (const Json& e : entries)
    for (const std::string& k : keys) top = std::max(top, std::abs(figure(e, k)));
  return top;
}

// A trend labels its points with the short name, such as "Apr 2025"; a comparison uses the span of
// dates.
Json chartOf(const char* kind, const Json& entries, const std::string& key, bool trend) {
  Json points = Json::array();
  const double top = topOf(entries, {key});
  for (size_t i = 0; i < entries.size(); ++i)
    points.push_back(point(entries[i], key, top, i, entries.size(),
                           trend ? entries[i]["name"].get<std::string>() : entries[i]["label"].get<std::string>()));
  return Json{{"kind", kind}, {"zero_ratio", 0}, {"points", std::move(points)}};
}

std::string textAt(const Json& m, const char* key) {
  const auto it = m.find(key);
  return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace summary

Json customerSummary(pg_conn* conn, const Json& request) {
  Request q = requestOf(request);
  // A period picked on the page travels as the request: its dates are the ones answered.
  if (const Json* p = json::present(request, "period_request"); p && p->is_object()) {
    q.from = calendarDayOf(*p, "from_date");
    q.to = calendarDayOf(*p, "to_date");
    // The texts compare as dates because both are yyyyMMdd.
    if (q.from > q.to) throw IngestRefusalError(400, "invalid_request", "from_date is after to_date");
    // Both comparison dates are needed; one alone is ignored and what requestOf read stays in
    // force.
    if (json::present(*p, "compare_from_date") && json::present(*p, "compare_to_date")) {
      q.compareFrom = calendarDayOf(*p, "compare_from_date");
      q.compareTo = calendarDayOf(*p, "compare_to_date");
    }
  }
  if (q.compareFrom.empty()) {
    // The same stretch a year before.
    q.compareFrom = summary::addMonths(q.from, -12);
    q.compareTo = summary::addMonths(q.to, -12);
  }
  // Must come after the dates are settled, since vouchers later than q.to are not loaded.
  const Customer c(conn, q.company, q.guid, q.to);
  // Has to precede the Context below, which reads c.me.
  if (!c.me) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  summary::Context x{c, q.company, q.guid, {}, {}, c.under(c.me->name, "Sundry Debtors")};
  // min and max return one row even for a company without vouchers; its nulls become empty texts,
  // and every entry is then "before_books".
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT min(voucher_day), max(voucher_day) FROM books_stored($1, 'vouchers')"
                 " WHERE voucher_day IS NOT NULL", {q.company})) {
    x.booksFrom = r[0].value_or("");
    x.booksTo = r[1].value_or("");
  }
  // Each of the two entries names the other as its comparison.
  Json periods = Json::array(
      {summary::entryOf(x, "current", "Selected period", summary::dayText(q.from) + " – " + summary::dayText(q.to), q.from,
                        q.to, q.compareFrom, q.compareTo),
       summary::entryOf(x, "comparison", "Comparison period",
                        summary::dayText(q.compareFrom) + " – " + summary::dayText(q.compareTo), q.compareFrom,
                        q.compareTo, q.from, q.to)});
  // The months of the twelve to the period's end (never fewer than the period's own), whole months inside
  // the books only.
  std::string first = summary::addMonths(q.to.substr(0, 6) + "01", -11);
  // A period to 20250620 starts the trend at 20240701, but one from 20240410 moves it back to
  // 20240401. Taking the first of the month keeps addMonths from ever shortening a day in the
  // loop.
  first = std::min(first, q.from.substr(0, 6) + "01");
  Json months = Json::array();
  for (std::string m = first; m <= q.to; m = summary::addMonths(m, 1)) {
    // The next month's first day less one, which gives the right end for months of any length.
    const std::string end = cloud_standin::addDays(summary::addMonths(m, 1), -1);
    months.push_back(summary::entryOf(x, "month:" + m.substr(0, 6), summary::monthName(m),
                                      summary::dayText(m) + " – " + summary::dayText(end), m, end,
                                      summary::addMonths(m, -12), summary::addMonths(end, -12)));
  }
  // The charts read `periods`, so they are built before the reply moves it away. `months` is
  // copied into the reply instead, because the pair trend there still reads it.
  Json charts = Json::object(), comparison = Json::object();
  for (const char* k : summary::kFigureKeys) {
    charts[k] = summary::chartOf("line", months, k, true);
    comparison[k] = summary::chartOf("paired_comparison", periods, k, false);
  }
  Json pairRows = Json::array();
  // One scale for billed and received makes the bars comparable: 1,000 billed and 250 received get
  // ratios 1 and 0.25.
  const double top = summary::topOf(periods, {"invoice_value", "receipts"});
  for (size_t i = 0; i < periods.size(); ++i) {
    Json billed = summary::point(periods[i], "invoice_value", top, i, periods.size(), "Billed · " + periods[i]["name"].get<std::string>());
    Json got = summary::point(periods[i], "receipts", top, i, periods.size(), "Received · " + periods[i]["name"].get<std::string>());
    // Both points start with the period's key, so the received one becomes "current:receipts" to
    // stay distinct. Its drill_key remains "current" and still leads to the period.
    got["key"] = periods[i]["key"].get<std::string>() + ":receipts";
    pairRows.push_back(std::move(billed));
    pairRows.push_back(std::move(got));
  }
  // The dates are written over the echoed selections because a picked period or the default
  // comparison may have changed them.
  Json selections = q.selections;
  selections["from_date"] = q.from;
  selections["to_date"] = q.to;
  selections["compare_from_date"] = q.compareFrom;
  selections["compare_to_date"] = q.compareTo;
  return Json{{"page_id", "customer.summary"},
              {"state", "available"},
              {"selections", std::move(selections)},
              {"books", {{"from_date", x.booksFrom}, {"to_date", x.booksTo}}},
              {"periods", std::move(periods)},
              {"trend", {{"state", "available"}, {"grain", "month"}, {"period_label", ""}, {"from_date", first},
                         {"to_date", q.to}, {"periods", months}}},
              {"charts", std::move(charts)},
              {"comparison_charts", std::move(comparison)},
              {"pair_charts", {{"trend", summary::chartOf("line", months, "invoice_value", true)},
                               {"comparison", {{"kind", "paired_comparison"}, {"points", std::move(pairRows)}}}}},
              {"basis", {{"net_sales", "Sales less Credit Notes, before GST, from the Sales Accounts lines."},
                         {"receipts", "Cash and bank receipts credited to this customer; receipts undone later are left out."},
                         {"returns", "Credit Notes against this customer, before GST."},
                         {"invoice_value", "Bill totals including GST, less Credit Notes, as posted to the customer."},
                         {"other_invoice_adjustments", "Freight, TCS and round-off on the bills: the bill total less Sales and GST."},
                         {"pair", "What was billed against what came in."}}}};
}

// "getFinalCustomerMetricHistory": the customer's balance at each month end from from_date's month to
// to_date's (the last month ends at to_date): "closing" the ledger's closing, "overdue" the open bills past their
// late-from day with those bills. A month outside the books has no figure and breaks the line after it.
Json metricHistory(pg_conn* conn, const Json& request) {
  const Request q = requestOf(request);
  const std::string metric = textOf(request, "metric");
  // Refused before the books are read.
  if (metric != "closing" && metric != "overdue")
    throw IngestRefusalError(400, "invalid_request", "metric must be closing or overdue");
  const Customer c(conn, q.company, q.guid, q.to);
  if (!c.me) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  std::string booksFrom, booksTo;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT min(voucher_day), max(voucher_day) FROM books_stored($1, 'vouchers')"
                 " WHERE voucher_day IS NOT NULL", {q.company})) {
    booksFrom = r[0].value_or("");
    booksTo = r[1].value_or("");
  }
  // The month ends, the last one cut at to_date; at most 36.
  std::vector<std::pair<std::string, std::string>> months;  // first day, as on
  for (std::string first = q.from.substr(0, 6) + "01"; first <= q.to && months.size() < 36;
       first = summary::addMonths(first, 1)) {
    const std::string end = cloud_standin::addDays(summary::addMonths(first, 1), -1);
    // Cut at both ends: 20250410 to 20250620 gives 0410 to 0430, 0501 to 0531 and 0601 to 0620.
    months.emplace_back(std::max(first, q.from), std::min(end, q.to));
  }
  // Later books[i] is read as the book at months[i], so the days go in the same order. For
  // "closing" the list of books stays empty and must not be indexed.
  std::vector<std::string> days;
  for (const auto& m : months) days.push_back(m.second);
  std::vector<cloud_standin::BillBook> books;
  if (metric == "overdue") books = cloud_standin::BillBook::readAt(conn, q.company, days, c.me->name);
  Json list = Json::array();
  // Runs parallel to `months`, with no value where a month has no figure.
  std::vector<std::optional<Paise>> amounts;
  for (std::size_t i = 0; i < months.size(); ++i) {
    const auto& [first, asOn] = months[i];
    const QDate d = QDate::fromString(QString::fromStdString(asOn), QStringLiteral("yyyyMMdd"));
    Json m{{"label", (d.toString(QStringLiteral("MMM yyyy"))).toStdString()},
           {"as_on", asOn},
           {"drill", {{"company_guid", q.company}, {"ledger_guid", q.guid}, {"from_date", first}, {"to_date", asOn}}}};
    // The month is still added to both lists, so that positions in the chart and in the list of
    // months agree.
    if (booksFrom.empty() || asOn < booksFrom) {
      m["reason"] = "Before the books begin.";
      amounts.emplace_back(std::nullopt);
      list.push_back(std::move(m));
      continue;
    }
    Paise amount = 0;
    if (metric == "closing") {
      // asOn never passes q.to, so every voucher this balance needs has been loaded.
      const Paise p = c.closing(asOn);
      // A stored -1,200.00 becomes 1,200.00 "Dr"; a credit of 50.00 becomes -50.00 "Cr".
      amount = -p;  // what he owes, positive
      m["direction"] = p < 0 ? "Dr" : p > 0 ? "Cr" : "";
    } else {
      Json bills = Json::array();
      for (const cloud_standin::BookBill* bill : books[i].billsOf(c.me->name)) {
        // A bill due on the as-on day itself is not yet overdue: due 20250430 is left out at
        // 20250430, due 20250429 is counted. A part-paid bill adds only what remains.
        if (!bill->debit || bill->remaining() <= 0 || dueDay(*bill) >= asOn) continue;
        amount += bill->remaining();
        bills.push_back({{"voucher_number", bill->voucherNumber}, {"reference", bill->name}, {"bill_date", bill->date},
                         {"amount", moneyText(bill->remaining())}, {"voucher_guid", bill->voucherGuid},
                         {"due_date_journey", {{"bill_date", bill->date}, {"credit_period", bill->creditPeriod},
                                               {"due_date", dueDay(*bill)}}}});
      }
      m["supporting_bills"] = std::move(bills);
    }
    m["amount"] = moneyText(amount);
    amounts.emplace_back(amount);
    list.push_back(std::move(m));
  }
  // Chart ratios over the months with a figure; a month without one breaks the line after it.
  Paise lo = 0, hi = 0;
  // Lets the first figure set both ends. Starting from zero would stretch the scale of balances
  // between 500 and 800 down to 0.
  bool any = false;
  for (const auto& a : amounts)
    if (a) {
      lo = any ? std::min(lo, *a) : *a;
      hi = any ? std::max(hi, *a) : *a;
      any = true;
    }
  Json points = Json::array();
  bool gap = false;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    // Also set by months before the first figure, so the first point drawn can carry break_before.
    if (!amounts[i]) {
      gap = true;
      continue;
    }
    // Placed by the month's position among all months, so a missing month keeps its space on the
    // axis.
    const double x = amounts.size() > 1 ? double(i) / double(amounts.size() - 1) : 0.5;
    // Stretched from lowest to highest: 500, 650 and 800 give 0, 0.5 and 1. When all figures are
    // equal the line runs at mid-height, which also avoids dividing by zero.
    const double y = hi > lo ? double(*amounts[i] - lo) / double(hi - lo) : 0.5;
    points.push_back({{"x_ratio", x}, {"y_ratio", y}, {"slot", i}, {"break_before", gap}});
    gap = false;
  }
  return Json{{"page_id", "customer.metric_history"},
              {"metric", metric},
              {"selections", q.selections},
              {"months", std::move(list)},
              {"chart", {{"min_value", moneyText(lo)}, {"max_value", moneyText(hi)}, {"points", std::move(points)}}},
              {"basis", metric == "closing"
                            ? "The ledger's closing balance at each month end: what the customer owes, a credit balance shown as such."
                            : "At each month end, the customer's bills still open after their due date (bill date and credit period)."}};
}

}  // namespace customer_snapshot_rows
