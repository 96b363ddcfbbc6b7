#include "standins/cloud/ingest/customer_analysis_routes.h"
#include "standins/cloud/ingest/customer_analysis_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/customer_analysis_findings.h"
#include "standins/cloud/ingest/customer_position_routes.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/customer_analysis_items.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <map>
#include <stdexcept>
#include <vector>

namespace customer_analysis_rows {

// Materialized: with the limit beside it the planner would walk every row backwards by id for the one ledger.
const char* const kLedgerSql =
    "WITH l AS MATERIALIZED (SELECT name, id FROM books_ledgers($1) WHERE ledger_guid = $2)"
    " SELECT name FROM l ORDER BY id DESC LIMIT 1";

// The ledgers under Sales Accounts, read once a request and handed to the reads below as an array: a lookup
// of the group tree for every line would cost more than the lines themselves.
const char* const kSalesLedgersSql =
    "SELECT coalesce(array_agg(DISTINCT name), '{}'::text[])::text FROM books_ledgers($1) WHERE primary_group = 'Sales Accounts'";

// The customer's counting sales and credit notes between two days, each with its net credit to the ledgers
// under Sales Accounts (a credit note's is negative) and its gross sales (sales only). The party's vouchers
// come off their own index (kIndexesSql).
const char* const kBillsSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), v.voucher_class,"
    " sum(l.line_paise)::bigint::text"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, $2, $3) v ON v.key = l.scope"
    " WHERE v.counts"
    "  AND v.voucher_class IN ('sales', 'credit_note') AND coalesce(v.row->>'party_ledger_name', '') = $4"
    "  AND l.line_ledger = ANY($5::text[])"
    " GROUP BY v.id, v.key, v.row, v.voucher_class ORDER BY v.row->>'date', v.id";

// Names in the books' collation.
const char* const kCollatedSql = "SELECT n FROM unnest($1::text[]) AS n ORDER BY n";

// Every party's counting sales and credit notes between two days with their net sales, the company side of
// a share: the first $4 by day, and how many and how much in all.
const char* const kCompanyBillsSql =
    "WITH b AS (SELECT v.id, v.key, v.row->>'date' AS day, coalesce(v.row->>'voucher_number', '') AS number,"
    "   v.voucher_class, coalesce(v.row->>'party_ledger_name', '') AS party, sum(l.line_paise) AS net"
    "  FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, $2, $3) v ON v.key = l.scope"
    "  WHERE v.counts"
    "   AND v.voucher_class IN ('sales', 'credit_note') AND l.line_ledger = ANY($5::text[])"
    "  GROUP BY v.id, v.key, v.row, v.voucher_class)"
    " SELECT key, day, number, voucher_class, net::bigint::text, party,"
    "  (SELECT count(*) FROM b)::text, (SELECT coalesce(sum(net), 0) FROM b)::bigint::text"
    " FROM b ORDER BY day, id LIMIT $4::int";

// One counting sale or credit note of any party between two days, by its key.
const char* const kCompanyBillSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), v.voucher_class"
    " FROM books_vouchers($1, $2, $3) v WHERE v.key = $4 AND v.counts AND v.voucher_class IN ('sales', 'credit_note')";

const char* const kLedgersSql = "SELECT DISTINCT name, parent FROM books_ledgers($1)";

// What each of the customer's sales and credit notes between two days posts to the customer (a bill's total
// including GST is a debit, so negative).
const char* const kInvoiceValuesSql =
    "SELECT v.key, sum(l.line_paise)::bigint::text"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, $2, $3) v ON v.key = l.scope"
    " WHERE v.counts"
    "  AND v.voucher_class IN ('sales', 'credit_note') AND l.line_ledger = $4"
    " GROUP BY v.key";

// The first and last day of the counting vouchers, off the day index.
const char* const kBookDaysSql =
    "SELECT min(voucher_day), max(voucher_day) FROM books_stored($1, 'vouchers')"
    " WHERE voucher_day IS NOT NULL";

// One party's vouchers by day (the bills above), and by the party key the traded margin reads (its GUID, else
// its name: the findings' check for a sold item), made once with the routes.
const char* const kIndexesSql[] = {
    "CREATE INDEX IF NOT EXISTS ingest_rows_party_vouchers ON ingest_rows"
    " (company_guid, (coalesce(row->>'party_ledger_name', '')), (row->>'date')) WHERE tbl = 'vouchers'",
    "CREATE INDEX IF NOT EXISTS ingest_rows_party_key_vouchers ON ingest_rows"
    " (company_guid, (coalesce(nullif(row->>'party_ledger_guid', ''), row->>'party_ledger_name', '')), (row->>'date'))"
    " WHERE tbl = 'vouchers'",
};

const char* const kSixDates[] = {"from_date", "to_date", "compare_from_date", "compare_to_date", "history_from_date",
                                 "history_to_date"};

// The stretch S5's company sales are read over, and the two periods placed in it.
std::pair<std::string, std::string> shareStretch(const Scope& s) {
  return {std::min(s.from, s.compareFrom), std::max(s.to, s.compareTo)};
}
std::vector<cloud_standin::VoucherSales> shareSalesOf(pg_conn* conn, const Scope& s) {
  const auto [from, to] = shareStretch(s);
  return cloud_standin::stretchSales(conn, s.company, from, to, s.salesLedgers, {s.from, s.to, s.compareFrom, s.compareTo});
}

bool isYmd(const std::string& v) {
  return v.size() == 8 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         cloud_standin::addDays(v, 0) == v;
}

std::string ymdOf(const Json& request, const char* key) {
  const std::string v = json::toStd(json::textOf(request, key));
  if (!isYmd(v)) throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}

std::int64_t num(const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); }

Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }

std::int64_t daysBetween(const std::string& a, const std::string& b) {
  std::int64_t n = 0;
  // Stretches here are at most a few years: counting forward is plain and exact.
  for (std::string d = a; d < b; d = cloud_standin::addDays(d, 1)) ++n;
  return n;
}

std::string monthEnd(const std::string& yyyymm) {
  const int y = std::stoi(yyyymm.substr(0, 4)), m = std::stoi(yyyymm.substr(4, 2));
  const int days = m == 2 ? ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28)
                          : (m == 4 || m == 6 || m == 9 || m == 11 ? 30 : 31);
  return yyyymm + (days < 10 ? "0" : "") + std::to_string(days);
}

std::string shiftMonth(const std::string& yyyymm, int by) {
  int y = std::stoi(yyyymm.substr(0, 4)), m = std::stoi(yyyymm.substr(4, 2)) - 1 + by;
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12 + 1;
  char out[8];
  std::snprintf(out, sizeof out, "%04d%02d", y, m);
  return out;
}

std::string monthLabel(const std::string& yyyymm) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(names[std::stoi(yyyymm.substr(4, 2)) - 1]) + " " + yyyymm.substr(0, 4);
}

std::string dayLabel(const std::string& ymd) {
  return std::to_string(std::stoi(ymd.substr(6, 2))) + " " + monthLabel(ymd.substr(0, 6));
}

// The period options of the books: every month, quarter (April–June first) and financial year they touch.
Json periodControls(const Scope& s) {
  Json months = Json::array(), quarters = Json::array(), years = Json::array();
  if (!s.booksFrom.empty()) {
    for (std::string m = s.booksFrom.substr(0, 6); m <= s.booksTo.substr(0, 6); m = shiftMonth(m, 1))
      months.push_back({{"key", "month-" + m}, {"label", monthLabel(m)}, {"from_date", m + "01"}, {"to_date", monthEnd(m)}});
    const std::string firstYear = stored_rows::financialYearStart(s.booksFrom);
    for (std::string q = firstYear.substr(0, 6); q <= s.booksTo.substr(0, 6); q = shiftMonth(q, 3)) {
      const std::string last = shiftMonth(q, 2);
      quarters.push_back({{"key", "quarter-" + q}, {"label", monthLabel(q) + " – " + monthLabel(last)},
                          {"from_date", q + "01"}, {"to_date", monthEnd(last)}});
    }
    for (std::string y = firstYear.substr(0, 6); y <= s.booksTo.substr(0, 6); y = shiftMonth(y, 12)) {
      const int start = std::stoi(y.substr(0, 4));
      years.push_back({{"key", "fy-" + std::to_string(start)},
                       {"label", "FY " + std::to_string(start) + "–" + std::to_string((start + 1) % 100)},
                       {"from_date", y + "01"}, {"to_date", monthEnd(shiftMonth(y, 11))}});
    }
  }
  return {{"grains", Json::array({{{"key", "month"}, {"label", "Month"}, {"options", std::move(months)}},
                                  {{"key", "quarter"}, {"label", "Quarter"}, {"options", std::move(quarters)}},
                                  {{"key", "year"}, {"label", "Financial year"}, {"options", std::move(years)}}})}};
}

const Json* optionKeyed(const Json& controls, const std::string& grain, const std::string& key) {
  for (const Json& g : controls["grains"])
    if (g["key"] == grain)
      for (const Json& o : g["options"])
        if (o["key"] == key) return &o;
  return nullptr;
}

Scope readScope(pg_conn* conn, const Json& request) {
  Scope s;
  s.company = json::toStd(json::textOf(request, "company_guid"));
  s.ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  if (s.company.empty() || s.ledgerGuid.empty())
    throw IngestRefusalError(400, "invalid_request", "company_guid and ledger_guid are required");
  const std::vector<TextRow> l = stored_rows::textRows(conn, kLedgerSql, {s.company, s.ledgerGuid});
  if (l.empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  s.ledgerName = l[0][0].value_or("");
  for (const TextRow& r : stored_rows::textRows(conn, kSalesLedgersSql, {s.company})) s.salesLedgers = r[0].value_or("{}");
  for (const TextRow& r : stored_rows::textRows(conn, kBookDaysSql, {s.company})) {
    s.booksFrom = r[0].value_or("");
    s.booksTo = r[1].value_or("");
  }
  s.from = ymdOf(request, "from_date");
  s.to = ymdOf(request, "to_date");
  return s;
}

// The comparison (the request's, else the equal stretch before) and the history (the request's, else the 12
// months to to_date).
void fillRanges(Scope& s, const Json& request) {
  if (s.to < s.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  if (request.contains("compare_from_date") && request.contains("compare_to_date")) {
    s.compareFrom = ymdOf(request, "compare_from_date");
    s.compareTo = ymdOf(request, "compare_to_date");
  } else {
    s.compareTo = cloud_standin::addDays(s.from, -1);
    s.compareFrom = cloud_standin::addDays(s.compareTo, -daysBetween(s.from, s.to));
  }
  if (request.contains("history_from_date") && request.contains("history_to_date")) {
    s.historyFrom = ymdOf(request, "history_from_date");
    s.historyTo = ymdOf(request, "history_to_date");
  } else {
    s.historyTo = s.to;
    // Never shorter than the period itself.
    s.historyFrom = std::min(shiftMonth(s.to.substr(0, 6), -11) + "01", s.from.substr(0, 6) + "01");
  }
  if (s.compareTo < s.compareFrom || s.historyTo < s.historyFrom)
    throw IngestRefusalError(400, "invalid_request", "the comparison or history ends before it starts");
}

std::vector<Bill> billsOf(pg_conn* conn, const Scope& s, const std::string& from, const std::string& to) {
  std::vector<Bill> out;
  for (const TextRow& r : stored_rows::textRows(conn, kBillsSql, {s.company, from, to, s.ledgerName, s.salesLedgers}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or("") == "credit_note", num(r[4])});
  return out;
}

Sums sumOf(const std::vector<Bill>& bills, const std::string& from, const std::string& to) {
  Sums s;
  for (const Bill& b : bills) {
    if (b.date < from || b.date > to) continue;
    s.net += b.net;
    if (b.creditNote) {
      s.credit -= b.net;
      ++s.notes;
    } else {
      s.gross += b.net;
      ++s.bills;
    }
  }
  return s;
}

Json metric(const char* key, const char* label, Json value, const char* unit, const std::string& info) {
  Json m{{"key", key}, {"label", label}, {"value", std::move(value)}, {"unit", unit}};
  if (!info.empty()) m["info"] = info;
  return m;
}

Json pct(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? Json(nullptr) : Json(double(part) * 100.0 / double(whole));
}

std::string periodText(const std::string& from, const std::string& to) { return dayLabel(from) + " – " + dayLabel(to); }

Json selectionsOf(const Json& request, const Scope& s, const CustomerAnalysisSwitches& sw) {
  Json out = Json::object();
  for (auto it = request.begin(); it != request.end(); ++it)
    if (it.key() != "report_id" && it.key() != "drill_key" && it.key() != "voucher_guid" && it.key() != "concentration_basis")
      out[it.key()] = it.value();
  const std::string six[] = {s.from, s.to, s.compareFrom, s.compareTo, s.historyFrom, s.historyTo};
  for (size_t i = 0; i < 6; ++i) out[kSixDates[i]] = six[i];
  if (sw.otherLedger) out["ledger_guid"] = "another-ledger";
  return out;
}

std::vector<Bill> allBills(pg_conn* conn, const Scope& s) {
  const std::string from = std::min({s.from, s.compareFrom, s.historyFrom});
  const std::string to = std::max({s.to, s.compareTo, s.historyTo});
  return billsOf(conn, s, from, to);
}

std::string basisOf(const Json& request) {
  return json::textOf(request, "concentration_basis") == u"outstanding" ? "outstanding" : "sales";
}

Json billRow(const Bill& b, const Scope& s) {
  return Json{{"voucher_guid", b.guid}, {"date", b.date}, {"ymd", b.date}, {"voucher_number", b.number},
              {"kind", b.creditNote ? "Credit Note" : "Sales"}, {"voucher_type", b.creditNote ? "Credit Note" : "Sales"},
              {"customer", s.ledgerName}, {"period", b.date >= s.from && b.date <= s.to ? "current" : "prior"},
              {"amount", rupees(b.net)}, {"net_sales", rupees(b.net)}, {"unit", "INR"}};
}

}  // namespace customer_analysis_rows

namespace cloud_standin {

namespace {

namespace car = customer_analysis_rows;

// S3's buying dates over the history, one bill's day carrying that bill.
Json buyingHistory(pg_conn* conn, const car::Scope& s, const Json& request) {
  const std::vector<car::Bill> bills = car::billsOf(conn, s, s.historyFrom, s.historyTo);
  Json dates = Json::array(), rows = Json::array();
  for (const car::BuyingDay& d : car::buyingDays(bills, s.historyFrom, s.historyTo)) {
    Json row{{"date", d.date}, {"label", car::dayLabel(d.date)}, {"net_sales", car::rupees(d.net)},
             {"voucher_count", d.sales.size()}, {"drill_key", "buying_day:" + d.date}};
    if (d.sales.size() == 1)
      row["single_voucher"] = {{"voucher_guid", d.sales[0]->guid}, {"voucher_number", d.sales[0]->number}};
    dates.push_back(std::move(row));
    if (rows.empty() && !d.sales.empty()) rows.push_back(car::billRow(*d.sales[0], s));
  }
  return Json{{"selections", car::selectionsOf(request, s, {})}, {"drill_key", "buying_history"},
              {"title", "Buying dates"}, {"history_label", car::periodText(s.historyFrom, s.historyTo)},
              {"buying_dates", std::move(dates)}, {"rows", std::move(rows)}};
}

// The sales bills of one buying day.
Json buyingDay(pg_conn* conn, const car::Scope& s, const Json& request, const std::string& day) {
  Json rows = Json::array();
  for (const car::Bill& b : car::billsOf(conn, s, day, day))
    if (!b.creditNote) rows.push_back(car::billRow(b, s));
  const size_t n = rows.size();
  return Json{{"selections", car::selectionsOf(request, s, {})}, {"drill_key", "buying_day:" + day},
              {"title", "Sales bills"}, {"day_label", car::dayLabel(day)}, {"row_count", n}, {"rows", std::move(rows)}};
}

// A month's daily columns: every day of the month with its net sales and its bills, scaled between the
// month's lowest and highest day (zero always inside), the latest day with bills picked first.
void monthOf(Json& reply, const std::vector<car::Bill>& bills, const std::string& from, const std::string& to) {
  const int n = int(car::daysBetween(from, to)) + 1;
  std::vector<std::int64_t> net(size_t(n), 0);
  std::vector<Json> vouchers(size_t(n), Json::array());
  std::int64_t total = 0;
  for (const car::Bill& b : bills) {
    const int d = int(car::daysBetween(from, b.date));
    if (d < 0 || d >= n) continue;
    net[size_t(d)] += b.net;
    total += b.net;
    vouchers[size_t(d)].push_back({{"voucher_guid", b.guid}, {"voucher_type", b.creditNote ? "Credit Note" : "Sales"},
                                   {"voucher_number", b.number}, {"net_sales", car::rupees(b.net)}});
  }
  const std::int64_t hi = std::max<std::int64_t>(0, *std::max_element(net.begin(), net.end()));
  const std::int64_t lo = std::min<std::int64_t>(0, *std::min_element(net.begin(), net.end()));
  const double span = double(std::max<std::int64_t>(hi - lo, 1));
  const double zero = double(-lo) / span;
  Json points = Json::array();
  std::string picked;
  for (int d = 0; d < n; ++d) {
    const std::string day = cloud_standin::addDays(from, d);
    if (!vouchers[size_t(d)].empty()) picked = day;
    points.push_back({{"key", day}, {"label", car::dayLabel(day)}, {"value", car::rupees(net[size_t(d)])}, {"unit", "INR"},
                      {"x_ratio", n > 1 ? double(d) / double(n - 1) : 0.5}, {"start_ratio", zero},
                      {"end_ratio", double(net[size_t(d)] - lo) / span}, {"bills", vouchers[size_t(d)].size()},
                      {"voucher_rows", std::move(vouchers[size_t(d)])}});
  }
  reply["month_activity"] = {{"kind", "daily_columns"}, {"from_date", from}, {"to_date", to}, {"points", std::move(points)},
                             {"initial_selected_key", picked}, {"max_value", car::rupees(hi)}, {"min_value", car::rupees(lo)},
                             {"zero_ratio", zero}};
  reply["metrics"] = Json::array({car::metric("net_sales", "Net sales", car::rupees(total), "INR"),
                                  car::metric("bills", "Bills", Json(bills.size()), "count")});
  reply["month_items"] = {{"period_label", car::monthLabel(from.substr(0, 6))}, {"state", "unavailable"},
                          {"value_rows", Json::array()}};
  reply["title"] = car::monthLabel(from.substr(0, 6));
  if (bills.empty()) reply["data_state"] = "zero";
}

// The bills behind S5's figures: this customer's in the period ("current"), in the comparison ("prior") or in
// both ("comparison", the share's movement); every party's in either ("company_current", "company_prior"),
// the first kCompanyBillRows by day listed and the count and total over all of them.
constexpr int kCompanyBillRows = 200;
Json shareBills(pg_conn* conn, const car::Scope& s, const Json& request, const std::string& key) {
  Json rows = Json::array();
  std::int64_t total = 0;
  std::size_t count = 0;
  std::string from, to;
  if (key == "current" || key == "prior" || key == "comparison") {
    from = key == "prior" ? s.compareFrom : key == "current" ? s.from : std::min(s.from, s.compareFrom);
    to = key == "prior" ? s.compareTo : key == "current" ? s.to : std::max(s.to, s.compareTo);
    for (const car::Bill& b : car::billsOf(conn, s, from, to)) {
      // The movement compares the two periods: bills between them count in neither.
      if (key == "comparison" && !(b.date >= s.from && b.date <= s.to) && !(b.date >= s.compareFrom && b.date <= s.compareTo))
        continue;
      total += b.net;
      ++count;
      rows.push_back(car::billRow(b, s));
    }
  } else if (key == "company_current" || key == "company_prior") {
    from = key == "company_current" ? s.from : s.compareFrom;
    to = key == "company_current" ? s.to : s.compareTo;
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, car::kCompanyBillsSql,
                                                  {s.company, from, to, std::to_string(kCompanyBillRows), s.salesLedgers})) {
      const car::Bill b{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or("") == "credit_note", car::num(r[4])};
      Json row = car::billRow(b, s);
      row["customer"] = r[5].value_or("");
      rows.push_back(std::move(row));
      count = std::size_t(car::num(r[6]));
      total = car::num(r[7]);
    }
  } else {
    throw IngestRefusalError(400, "invalid_request", "drill_key names no side of the share");
  }
  Json reply{{"selections", car::selectionsOf(request, s, {})}, {"report_id", "S5"}, {"drill_key", key},
             {"from_date", from}, {"to_date", to}, {"rows", std::move(rows)}, {"total", car::rupees(total)},
             {"metrics", Json::array({car::metric("net_sales", "Net sales", car::rupees(total), "INR"),
                                      car::metric("bills", "Bills", Json(count), "count")})}};
  if (count > std::size_t(kCompanyBillRows))
    reply["summary"] = "The first " + std::to_string(kCompanyBillRows) + " of " + std::to_string(count) + " bills, by date.";
  return reply;
}

}  // namespace

namespace {

// The side connections the whole analysis's company-wide reads hold at once (S5's sales, the concentration,
// the payment speed, the rankings, and the debtors' book with the four reads it makes beside), opened together
// on threads of their own while the scope is read, and handed back to the pool before the reads take them: on
// a first read each was a new server process waited for in turn.
constexpr size_t kFindingsConnections = 9;

class OpenedTogether {
 public:
  OpenedTogether(stored_rows::SideConnections* pool, pg_conn* like, size_t n) : pool_(pool) {
    for (size_t i = 0; pool && i < n; ++i)
      opening_.push_back(std::async(std::launch::async, [pool, like] { return pool->take(like); }));
  }
  ~OpenedTogether() { handBack(); }
  OpenedTogether(const OpenedTogether&) = delete;
  OpenedTogether& operator=(const OpenedTogether&) = delete;
  void handBack() {
    for (std::future<pg_conn*>& f : opening_) pool_->give(f.get());
    opening_.clear();
  }

 private:
  stored_rows::SideConnections* pool_;
  std::vector<std::future<pg_conn*>> opening_;
};

}  // namespace

Json customerAnalysis(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& sw, stored_rows::SideConnections* side) {
  const std::string only = json::toStd(json::textOf(request, "report_id"));
  OpenedTogether opened(only.empty() ? side : nullptr, conn, kFindingsConnections);
  car::Scope s = car::readScope(conn, request);
  car::fillRanges(s, request);
  const Json sel = car::selectionsOf(request, s, sw);
  // The customer's bills are read with the reports, once the findings' company-wide reads are under way.
  std::vector<car::Bill> bills;
  // The item reports and S6 (its credit notes without goods lines) share one read of the goods lines.
  std::shared_ptr<const customer_analysis_items::ItemBills> itemBills;
  Json reports = Json::array();
  bool answered = false;
  const auto readReports = [&] {
    bills = car::allBills(conn, s);
    for (const char* id : car::kBuilt) {
      if (!only.empty() && only != id) continue;
      if ((customer_analysis_items::isItemReport(id) || std::string(id) == "S6") && !itemBills)
        itemBills = customer_analysis_items::readItemBills(conn, car::itemScope(s));
      reports.push_back(car::report(conn, id, s, bills, sel, car::basisOf(request), request, sw, itemBills.get()));
      answered = true;
    }
  };
  // The findings of the whole analysis beyond its sales reports, their company-wide reads going while the
  // reports are read.
  if (only.empty()) {
    opened.handBack();
    FindingScope fs{s.company, s.ledgerGuid, s.ledgerName, s.from, s.to, s.salesLedgers, sel, {}};
    // S5's company sales of both periods hold the period's, which the rankings and the concentration sum for
    // themselves: read once, beside, for all three.
    if (car::basisOf(request) != "outstanding")
      if (pg_conn* own = side ? side->take(conn) : nullptr) {
        s.shareSales = std::async(std::launch::async, [own, side, scope = s] {
                         struct Give {
                           stored_rows::SideConnections* pool;
                           pg_conn* conn;
                           ~Give() { pool->give(conn); }
                         } back{side, own};
                         return car::shareSalesOf(own, scope);
                       }).share();
        fs.periodSales = s.shareSales;
      }
    Json findings = analysisFindings(conn, fs, side, readReports);
    for (Json& f : findings) reports.push_back(std::move(f));
  } else {
    readReports();
  }
  // The findings, in display order: the reports that lead the analysis, as far as they were built, then the
  // position, payment and margin findings the figures support.
  Json deck = Json::array();
  for (const char* id : {"S1", "S3", "S5", "S6", "I6", "customer.overdue_movement", "customer.ageing",
                         "customer.recent_sales_orders", "customer.payment_speed", "customer.concentration_position", "customer.rankings",
                         "stock.customer_traded_margin"})
    for (const Json& r : reports)
      if (r["id"] == id) {
        deck.push_back(id);
        break;
      }
  if (sw.deckWithoutReport)
    reports.erase(std::remove_if(reports.begin(), reports.end(), [](const Json& r) { return r["id"] == "S5"; }), reports.end());
  if (sw.duplicateIds) {
    for (std::size_t i = 0, n = reports.size(); i < n; ++i) {
      Json later = reports[i];
      later["title"] = json::toStd(json::textOf(later, "title")) + " (later)";
      reports.push_back(std::move(later));
    }
  }
  if (sw.nonMapItems) {
    reports.insert(reports.begin(), Json(7));
    reports.push_back(Json("S1"));
  }
  Json routines = Json::array({{{"id", "customer.ageing"}, {"label", "Ageing"}, {"selections", sel}},
                               {{"id", "customer.overdue_movement"}, {"label", "Overdue position"}, {"selections", sel}},
                               {{"id", "customer.concentration_position"}, {"label", "Customer concentration"}, {"selections", sel}},
                               {{"id", "customer.buying_payment_trend"}, {"label", "Buying & payment"}, {"selections", sel}}});
  return Json{{"page_id", "customer.analysis"},
              {"state", sw.errorState ? "error" : answered ? "available" : "unavailable"},
              {"selections", sel},
              {"identity", {{"name", s.ledgerName}, {"party_scope_label", "This ledger only"},
                            {"party_scope_basis", "Figures are for the ledger " + s.ledgerName + " alone."}}},
              {"periods", {{"current_label", car::periodText(s.from, s.to)}}},
              {"period_label", car::periodText(s.from, s.to)},
              {"basis_label", "Net sales: sales less credit notes, before GST"},
              {"compare_from_date", s.compareFrom},
              {"compare_to_date", s.compareTo},
              {"deck", std::move(deck)},
              {"attention", {{"related", {{"S1", Json::array({"S7"})}}}, {"context", Json::array({"S9"})}}},
              {"reports", std::move(reports)},
              {"routine_reports", std::move(routines)}};
}

Json customerAnalysisQuestion(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& sw) {
  car::Scope s = car::readScope(conn, request);
  const std::string id = json::toStd(json::textOf(request, "report_id"));
  if (!car::built(id)) throw IngestRefusalError(404, "report_not_found", "This report is not answered here.");
  Json ask = request;
  if (const Json* preset = json::object(request, "period_request")) {
    const Json controls = car::periodControls(s);
    const std::string grain = json::toStd(json::textOf(*preset, "grain"));
    const auto dates = [&](const char* key) -> const Json& {
      const Json* o = car::optionKeyed(controls, grain, json::toStd(json::textOf(*preset, key)));
      if (!o) throw IngestRefusalError(400, "invalid_request", std::string("no period option for ") + key);
      return *o;
    };
    if (id == "S9") {
      const Json &first = dates("from_key"), &last = dates("to_key");
      for (const char* k : {"from_date", "compare_from_date", "history_from_date"}) ask[k] = first["from_date"];
      for (const char* k : {"to_date", "compare_to_date", "history_to_date"}) ask[k] = last["to_date"];
    } else {
      const Json &main = dates("current_key"), &cmp = dates("comparison_key");
      ask["from_date"] = main["from_date"];
      ask["to_date"] = main["to_date"];
      ask["compare_from_date"] = cmp["from_date"];
      ask["compare_to_date"] = cmp["to_date"];
    }
    s.from = json::toStd(json::textOf(ask, "from_date"));
    s.to = json::toStd(json::textOf(ask, "to_date"));
  }
  car::fillRanges(s, ask);
  Json sel = car::selectionsOf(ask, s, sw);
  sel.erase("period_request");
  if (sw.dateAsNumber) sel["from_date"] = std::stoll(s.from);
  Json r = car::report(conn, id, s, car::allBills(conn, s), sel, car::basisOf(request), request, sw);
  if (const Json* preset = json::object(request, "period_request")) {
    r["period_request"] = *preset;
    if (sw.extraPeriodKey) r["period_request"]["extra"] = true;
  }
  return r;
}

Json customerAnalysisDrill(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& sw) {
  car::Scope s = car::readScope(conn, request);
  car::fillRanges(s, request);
  const std::string key = json::toStd(json::textOf(request, "drill_key"));
  if (customer_analysis_items::isItemDrill(key))
    return customer_analysis_items::itemDrill(conn, car::itemScope(s), key, car::selectionsOf(request, s, {}),
                                              car::itemSwitches(sw));
  if (json::textOf(request, "report_id") == u"S5") return shareBills(conn, s, request, key);
  std::string from, to;
  bool notesOnly = false;
  if (key == "summary_bills") {
    // The summary's bills of one period: each with its total as billed.
    std::map<std::string, std::int64_t> billed;
    for (const stored_rows::TextRow& r :
         stored_rows::textRows(conn, car::kInvoiceValuesSql, {s.company, s.from, s.to, s.ledgerName}))
      billed[r[0].value_or("")] = -car::num(r[1]);
    Json rows = Json::array();
    for (const car::Bill& b : car::billsOf(conn, s, s.from, s.to)) {
      Json row = car::billRow(b, s);
      const auto it = billed.find(b.guid);
      row["invoice_value"] = it == billed.end() ? Json(nullptr) : car::rupees(it->second);
      rows.push_back(std::move(row));
    }
    return Json{{"state", "available"}, {"selections", car::selectionsOf(request, s, {})}, {"drill_key", key},
                {"report_id", request.value("report_id", Json("S1"))}, {"rows", std::move(rows)}};
  }
  if (key == "side:current" || key == "credit_notes:current") {
    from = s.from;
    to = s.to;
  } else if (key == "side:comparison" || key == "credit_notes:comparison") {
    from = s.compareFrom;
    to = s.compareTo;
  } else if (key.rfind("month:", 0) == 0 && key.size() == 12 && car::isYmd(key.substr(6) + "01")) {
    from = key.substr(6) + "01";
    to = car::monthEnd(key.substr(6));
  } else if (key.rfind("day:", 0) == 0 && car::isYmd(key.substr(4))) {
    from = to = key.substr(4);
  } else if (key == "buying_history") {
    return buyingHistory(conn, s, request);
  } else if (key.rfind("buying_day:", 0) == 0 && car::isYmd(key.substr(11))) {
    return buyingDay(conn, s, request, key.substr(11));
  } else {
    throw IngestRefusalError(400, "invalid_request", "drill_key names no side, month, day or buying day");
  }
  notesOnly = key.rfind("credit_notes:", 0) == 0;
  Json rows = Json::array();
  std::int64_t total = 0;
  std::map<std::string, std::int64_t> days;
  for (const car::Bill& b : car::billsOf(conn, s, from, to)) {
    if (notesOnly && !b.creditNote) continue;
    total += b.net;
    days[b.date] += b.net;
    rows.push_back(car::billRow(b, s));
  }
  Json reply{{"selections", car::selectionsOf(request, s, {})}, {"drill_key", key}, {"from_date", from},
             {"to_date", to}, {"rows", std::move(rows)}, {"total", car::rupees(total)}};
  if (request.contains("report_id")) reply["report_id"] = request["report_id"];
  if (key.rfind("month:", 0) == 0) monthOf(reply, car::billsOf(conn, s, from, to), from, to);
  return reply;
}

Json customerAnalysisVoucher(pg_conn* conn, const Json& request) {
  car::Scope s = car::readScope(conn, request);
  car::fillRanges(s, request);
  const std::string guid = json::toStd(json::textOf(request, "voucher_guid"));
  const std::string from = std::min({s.from, s.compareFrom, s.historyFrom});
  const std::string to = std::max({s.to, s.compareTo, s.historyTo});
  std::vector<car::Bill> bills = car::billsOf(conn, s, from, to);
  // The company side of a share lists every party's bills of its period.
  const QString key = json::textOf(request, "drill_key");
  if (json::textOf(request, "report_id") == u"S5" && (key == u"company_current" || key == u"company_prior")) {
    const bool current = key == u"company_current";
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, car::kCompanyBillSql, {s.company, current ? s.from : s.compareFrom,
                                                                              current ? s.to : s.compareTo, guid}))
      bills.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or("") == "credit_note", 0});
  }
  for (const car::Bill& b : bills) {
    if (b.guid != guid) continue;
    Json echo = Json::object();
    for (const char* k : {"company_guid", "ledger_guid"}) echo[k] = request[k];
    const std::string six[] = {s.from, s.to, s.compareFrom, s.compareTo, s.historyFrom, s.historyTo};
    for (size_t i = 0; i < 6; ++i) echo[car::kSixDates[i]] = six[i];
    return Json{{"analysis_selections", std::move(echo)},
                {"selections", {{"company_guid", s.company}, {"ledger_guid", s.ledgerGuid}, {"from_date", b.date}, {"to_date", b.date}}},
                {"company_guid", s.company},
                {"voucher_guid", b.guid},
                {"voucher_number", b.number},
                {"destination", b.creditNote ? "credit_note" : "sales.bill_snapshot"}};
  }
  throw IngestRefusalError(404, "voucher_not_found", "This voucher is not one of the customer's in the history.");
}

namespace {

// One transaction a reply, so its reads see one state of the books, and without JIT: the books model's group
// walk is estimated at millions of rows, and compiling each read cost more than the read on the large books.
class ReplyReads {
 public:
  explicit ReplyReads(pg_conn* conn) : conn_(PQtransactionStatus(conn) == PQTRANS_IDLE ? conn : nullptr) {
    if (conn_) run("BEGIN; SET LOCAL jit = off");
  }
  ~ReplyReads() {
    if (conn_) run(std::uncaught_exceptions() > exceptions_ ? "ROLLBACK" : "COMMIT");
  }
  ReplyReads(const ReplyReads&) = delete;
  ReplyReads& operator=(const ReplyReads&) = delete;

 private:
  void run(const char* sql) { PQclear(PQexec(conn_, sql)); }
  pg_conn* conn_;
  int exceptions_ = std::uncaught_exceptions();
};

// The whole analysis's recent replies, each kept with the stored rows' mark it was worked out under and
// handed out again while the rows stand: the same request reads the same books to the same reply, and
// working it out again read the company's every bill line each time.
class AnalysisShelf {
 public:
  template <class Work>
  Json reply(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& sw, Work work) {
    const std::optional<std::string> marked = stored_rows::standingMark(conn);
    if (!marked) return work();
    const std::string& mark = *marked;
    const std::string key = request.dump() + '\x1f' + switchesKey(sw);
    {
      std::lock_guard lock(mutex_);
      for (auto it = recent_.begin(); it != recent_.end(); ++it)
        if (it->key == key && it->mark == mark) {
          recent_.splice(recent_.begin(), recent_, it);
          return *recent_.front().reply;
        }
    }
    auto made = std::make_shared<const Json>(work());
    std::lock_guard lock(mutex_);
    recent_.remove_if([&](const Held& h) { return h.key == key; });
    recent_.push_front({key, mark, made});
    while (recent_.size() > kKept) recent_.pop_back();
    return *made;
  }

 private:
  // Every switch shapes the reply, so each is part of what a reply is kept under.
  static std::string switchesKey(const CustomerAnalysisSwitches& sw) {
    static_assert(sizeof(CustomerAnalysisSwitches) == 9, "a new switch belongs in the kept replies' key");
    std::string key;
    for (const bool b : {sw.otherLedger, sw.errorState, sw.dateAsNumber, sw.extraPeriodKey, sw.numbersAsText, sw.otherDrillKey,
                         sw.duplicateIds, sw.nonMapItems, sw.deckWithoutReport})
      key += b ? '1' : '0';
    return key;
  }
  struct Held {
    std::string key, mark;
    std::shared_ptr<const Json> reply;
  };
  static constexpr size_t kKept = 8;
  std::mutex mutex_;
  std::list<Held> recent_;  // most recent first
};

}  // namespace

void registerCustomerAnalysisRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerAnalysisSwitches> switches) {
  if (!switches) switches = std::make_shared<CustomerAnalysisSwitches>();
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), customer_analysis_rows::kIndexesSql, "customer analysis index");
  const auto route = [&](const char* name, std::function<Json(pg_conn*, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, [call = std::move(call)](pg_conn* c, const Json& r) {
      const ReplyReads reads(c);
      return call(c, r);
    });
  };
  auto side = std::make_shared<stored_rows::SideConnections>();
  auto shelf = std::make_shared<AnalysisShelf>();
  route("getFinalCustomerAnalysis", [switches, side, shelf](pg_conn* c, const Json& r) {
    Json all = r;
    all.erase("report_id");
    return shelf->reply(c, all, *switches, [&] { return customerAnalysis(c, all, *switches, side.get()); });
  });
  route("getFinalCustomerAnalysisReportPage", [switches](pg_conn* c, const Json& r) { return customerAnalysis(c, r, *switches); });
  route("getFinalCustomerAnalysisQuestion", [switches](pg_conn* c, const Json& r) { return customerAnalysisQuestion(c, r, *switches); });
  route("getFinalCustomerAnalysisDrill", [switches](pg_conn* c, const Json& r) { return customerAnalysisDrill(c, r, *switches); });
  route("getFinalCustomerAnalysisVoucher", [](pg_conn* c, const Json& r) { return customerAnalysisVoucher(c, r); });
}

void wireCustomerAnalysisRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCustomerAnalysisRoutes(s, r.ingest, r.customerAnalysis);
}

}  // namespace cloud_standin
