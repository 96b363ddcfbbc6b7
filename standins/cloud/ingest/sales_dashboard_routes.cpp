/*
 * Computes net sales from the stored vouchers and serves them as a customer's month-by-month page
 * and as a ranked, paged customer directory. salesOf does the reading for both: it picks the sales
 * and credit notes of a window, then adds up their ledger and item lines by party, sales ledger
 * and stock item. The monthly page calls it once per month, the directory once for the window and,
 * for a change, once more for the stretch before. Amounts stay in whole paise until rupees turns
 * them for the reply. The dashboard itself is passed on to finalSalesDashboard.
 */
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>

#include <QDate>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.
namespace sales_dashboard {

using cloud_standin::IngestRefusalError;
using stored_rows::jsonRows;
using stored_rows::paise;
using stored_rows::text;

constexpr std::int64_t kDefaultLimit = 50;
constexpr std::int64_t kMaxLimit = 5000;
const char* const kBasis = "Sales before GST, after credit notes";

// Looks at length and digits only, not at whether the date exists. Fixed-width dates can then be
// compared as strings, here and in the SQL.
bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

struct Request {
  std::string company, from, to;
};

// The company is checked before the dates, so a request lacking both is told about the company.
Request requestOf(const Json& body) {
  Request r{json::toStd(json::textOf(body, "companyGuid")), json::toStd(json::textOf(body, "fromDate")),
            json::toStd(json::textOf(body, "toDate"))};
  if (r.company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  if (!isYmd(r.from) || !isYmd(r.to)) throw IngestRefusalError(400, "invalid_request", "dates must be yyyyMMdd");
  return r;
}

// One ranked total in paise. It serves customers, stock items and sales ledgers alike; the credit
// note fields are filled for customers only.
struct Customer {
  std::string guid, name;
  std::int64_t net = 0;
  std::int64_t creditNotes = 0;  // the credit notes' part of net (0 or below)
  bool anyCreditNote = false;
};

// What one request reads of the stored books.
struct Sales {
  // Set by a voucher and not by its lines, so it can be true while net is 0.
  bool booked = false;  // a sale or credit note is dated in the window
  std::int64_t net = 0;
  std::string booksEnd;
  std::vector<Customer> customers;  // by amount, largest first, then name, then GUID
  std::int64_t bills = 0;           // sales vouchers in the window (credit notes not counted)
  bool itemLines = false;           // some sale or credit note carries a stock item line
  std::vector<Customer> items;      // by stock item name, ranked as the customers
  std::vector<Customer> ledgers;    // by sales ledger, ranked as the customers
  std::vector<Customer> ledgersWithoutItems;  // the same, of vouchers with no item lines only
};

// The ledgers by name (the last one stored of a name) over the books model.
class Masters {
 public:
  // Rows come in id order and each overwrites an earlier one of the same name, which is how the
  // last stored ledger wins. Dropping the ORDER BY would make the winner a matter of chance.
  Masters(pg_conn* conn, const std::string& company) : books_(conn, company) {
    for (const Json& l : jsonRows(conn, "SELECT row FROM books_stored($1, 'ledgers') ORDER BY id",
                                  {company}))
      ledgers_[text(l, "name")] = l;
  }

  // Picks the lines that make up net sales. Tax, party and rounding lines sit under other groups
  // and fall out here, as does a ledger name that is not among the masters.
  bool salesAccount(const std::string& ledgerName) const {
    const auto l = ledgers_.find(ledgerName);
    return l != ledgers_.end() && books_.under(text(l->second, "parent"), "Sales Accounts");
  }

  // The pointer leads into the map and holds only as long as this object does; null means no
  // ledger of that name.
  const Json* ledgerNamed(const std::string& name) const {
    const auto it = ledgers_.find(name);
    return it == ledgers_.end() ? nullptr : &it->second;
  }

 private:
  books_model::Books books_;
  std::map<std::string, Json> ledgers_;
};

// The order of the steps matters: the vouchers are gathered first because both line queries filter
// by date alone and rely on that map to drop other kinds of voucher.
Sales salesOf(pg_conn* conn, const Request& req) {
  const Masters masters(conn, req.company);
  Sales out;
  // The latest date over all the company's vouchers, not just those in the window. The aggregate
  // gives one row even when there are none, with a null date.
  for (const Json& end : jsonRows(conn,
                               "SELECT jsonb_build_object('d', max(row->>'date')) FROM books_stored($1, 'vouchers')",
                               {req.company}))
    out.booksEnd = text(end, "d");

  struct Voucher {
    bool creditNote = false;
    std::string party;  // the party ledger's GUID
    std::string partyName;
  };
  std::map<std::string, Voucher> vouchers;  // by stored key (the voucher's GUID)
  for (const Json& v : jsonRows(conn,
                             "SELECT row || jsonb_build_object('$key', key, '$class', voucher_class)"
                             " FROM books_vouchers($1, $2, $3) WHERE counts AND voucher_class IN ('sales', 'credit_note')",
                             {req.company, req.from, req.to})) {
    Voucher s;
    s.creditNote = text(v, "$class") == "credit_note";
    s.partyName = text(v, "party_ledger_name");
    s.party = text(v, "party_ledger_guid");
    // A party is identified by the voucher's GUID, else by that of the ledger of the same name,
    // else by the name itself. Without the last step, parties that have no GUID would all be added
    // up under one empty key.
    if (const Json* ledger = masters.ledgerNamed(s.partyName)) {
      if (s.party.empty()) s.party = text(*ledger, "ledger_guid");
    }
    if (s.party.empty()) s.party = s.partyName;
    // Credit notes reduce the net but do not count as bills: three sales and one credit note make
    // 3.
    out.bills += s.creditNote ? 0 : 1;
    vouchers[text(v, "$key")] = std::move(s);
    out.booked = true;
  }

  std::map<std::string, Customer> byParty, byLedger, byItem, byLedgerWithoutItems;
  struct SalesLine {
    std::string voucher, ledger;
    std::int64_t amount = 0;
  };
  std::vector<SalesLine> salesLines;
  std::set<std::string> withItems;  // vouchers carrying an item line
  for (const Json& l : jsonRows(conn,
                             "SELECT l.row || jsonb_build_object('$voucher', l.scope) FROM books_stored($1,"
                             " 'voucher_ledger_entries') l"
                             " JOIN books_stored($1, 'vouchers') v ON v.key = l.scope WHERE v.row->>'date' >= $2 AND"
                             " v.row->>'date' <= $3 ORDER BY l.id",
                             {req.company, req.from, req.to})) {
    const auto it = vouchers.find(text(l, "$voucher"));
    // Skips lines of vouchers that were not selected above and lines that are not on a sales
    // ledger.
    if (it == vouchers.end() || !masters.salesAccount(text(l, "ledger_name"))) continue;
    // Sales lines are credits, stored positive; a credit note's are debits, stored negative: the sum is net.
    const std::int64_t amount = paise(l, "amount");
    // A sale of 1000 and a credit note of -200 for one party give net 800 and creditNotes -200. No
    // sign is turned here; the stored ones already do the subtraction.
    out.net += amount;
    Customer& c = byParty[it->second.party];
    // Written again for each line, so when vouchers spell the name of one GUID differently, the
    // name on the last line read stays.
    c.guid = it->second.party;
    c.name = it->second.partyName;
    c.net += amount;
    if (it->second.creditNote) {
      c.creditNotes += amount;
      c.anyCreditNote = true;
    }
    Customer& led = byLedger[text(l, "ledger_name")];
    // Sales ledgers are grouped by name, and the name stands in the GUID field as well, so that
    // ranking and lookup work as for customers.
    led.guid = led.name = text(l, "ledger_name");
    led.net += amount;
    // Kept for a second pass: whether a voucher has item lines is not known until the next query
    // has run.
    salesLines.push_back({text(l, "$voucher"), text(l, "ledger_name"), amount});
  }
  for (const Json& i : jsonRows(conn,
                             "SELECT i.row || jsonb_build_object('$voucher', i.scope) FROM books_stored($1,"
                             " 'voucher_inventory_entries') i"
                             " JOIN books_stored($1, 'vouchers') v ON v.key = i.scope WHERE v.row->>'date' >= $2 AND"
                             " v.row->>'date' <= $3 ORDER BY i.id",
                             {req.company, req.from, req.to})) {
    const auto it = vouchers.find(text(i, "$voucher"));
    if (it == vouchers.end()) continue;
    out.itemLines = true;
    // One item line of any amount is enough to take the whole voucher out of the
    // ledgers-without-items totals.
    withItems.insert(it->first);
    // A sale's item lines count up, a credit note's down, whatever sign the line was stored with.
    const std::int64_t amount = std::llabs(paise(i, "amount"));
    Customer& item = byItem[text(i, "stock_item_name")];
    item.guid = text(i, "stock_item_guid");
    item.name = text(i, "stock_item_name");
    item.net += it->second.creditNote ? -amount : amount;
  }
  // Moves the entries out of the map, so a map must not be read after it has been ranked. Name and
  // GUID break ties between equal amounts, which keeps the order the same from one call to the
  // next.
  const auto ranked = [](std::map<std::string, Customer>& from, std::vector<Customer>& to) {
    for (auto& [key, c] : from) to.push_back(std::move(c));
    std::sort(to.begin(), to.end(), [](const Customer& a, const Customer& b) {
      if (a.net != b.net) return a.net > b.net;
      if (a.name != b.name) return a.name < b.name;
      return a.guid < b.guid;
    });
  };
  // Adds up the remembered sales lines again, this time without the vouchers that have item lines.
  // A reader can put these totals beside the item totals without counting a voucher twice.
  for (const SalesLine& l : salesLines) {
    if (withItems.count(l.voucher)) continue;
    Customer& led = byLedgerWithoutItems[l.ledger];
    led.guid = led.name = l.ledger;
    led.net += l.amount;
  }
  ranked(byLedgerWithoutItems, out.ledgersWithoutItems);
  ranked(byParty, out.customers);
  ranked(byLedger, out.ledgers);
  ranked(byItem, out.items);
  return out;
}

double rupees(std::int64_t p) { return double(p) / 100.0; }

Json selectionOf(const Request& r) {
  return Json{{"company_guid", r.company}, {"from_date", r.from}, {"to_date", r.to}};
}

}  // namespace sales_dashboard

namespace cloud_standin {

using namespace sales_dashboard;

// One customer's net sales month by month (report "S9"): every month the window touches, the months it
// cuts marked incomplete; empty months are left out.
Json customerAnalysisPage(pg_conn* conn, const Json& request) {
  // The keys here are in snake case, unlike the camel case ones that requestOf reads.
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string ledger = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string from = json::toStd(json::textOf(request, "from_date"));
  const std::string to = json::toStd(json::textOf(request, "to_date"));
  if (company.empty() || ledger.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid and ledger_guid are required");
  if (!isYmd(from) || !isYmd(to) || from > to) throw IngestRefusalError(400, "invalid_request", "dates must be yyyyMMdd");
  Json points = Json::array();
  int year = std::stoi(from.substr(0, 4)), month = std::stoi(from.substr(4, 2));
  const int lastKey = std::stoi(to.substr(0, 6));
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The month steps first and the year looks at the new month: after 12 the month becomes 1 and
  // the year then goes up by one, so 202412 is followed by 202501. Swapping the two steps would
  // raise the year a month late.
  for (; year * 100 + month <= lastKey; month = month == 12 ? 1 : month + 1, year += month == 1 ? 1 : 0) {
    char key[8], first[10], last[10];
    std::snprintf(key, sizeof key, "%04d%02d", year, month);
    // The Gregorian leap year rule: 2024 and 2000 have 29 days in February, 1900 has 28.
    const int days = month == 2 ? ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28)
                                : (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31);
    std::snprintf(first, sizeof first, "%s01", key);
    std::snprintf(last, sizeof last, "%s%02d", key, days);
    // Cuts the month to the window. For 20240115 to 20240310 the stretches are 20240115-20240131,
    // the whole of February, and 20240301-20240310, and only February is marked complete.
    const std::string monthFrom = std::max<std::string>(first, from), monthTo = std::min<std::string>(last, to);
    // Each month reads the ledgers, vouchers and lines afresh, so the cost grows with the number
    // of months in the window.
    const Sales sales = salesOf(conn, Request{company, monthFrom, monthTo});
    const auto c = std::find_if(sales.customers.begin(), sales.customers.end(), [&](const Customer& x) { return x.guid == ledger; });
    // A month whose sales and credit notes cancel out is dropped just like one without any.
    if (c == sales.customers.end() || c->net == 0) continue;
    points.push_back(Json{{"key", key}, {"label", std::string(names[month - 1]) + " " + std::to_string(year)},
                          {"unit", "INR"}, {"value", rupees(c->net)}, {"from_date", monthFrom}, {"to_date", monthTo},
                          {"complete_period", monthFrom == first && monthTo == last}});
  }
  // data_state has to stand before the chart: the members of a braced list are evaluated from left
  // to right, and the chart moves `points` away.
  Json report{{"id", "S9"}, {"state", "available"}, {"data_state", points.empty() ? "zero" : "ready"},
              {"basis_label", "Net sales excluding GST, month by month"}, {"chart", {{"points", std::move(points)}}}};
  return Json{{"page_id", "customer.analysis"},
              {"state", "available"},
              {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"ledger_guid", ledger}}},
              {"reports", Json::array({std::move(report)})}};
}

// The customer sales directory (S1 and S8: the change in net sales against the equal stretch before; S6: the
// credit notes' effect), every customer of the books, largest first, a page of `limit` from `offset`. A
// customer without a figure (S6: no credit note) comes last with only its reason.
Json customerSalesDirectory(pg_conn* conn, const Json& request, const SalesDashboardSwitches& sw) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string from = json::toStd(json::textOf(request, "from_date"));
  const std::string to = json::toStd(json::textOf(request, "to_date"));
  const std::string report = json::toStd(json::textOf(request, "report_id"));
  const std::string measure = json::toStd(json::textOf(request, "measure"));
  if (company.empty() || !isYmd(from) || !isYmd(to) || from > to) throw IngestRefusalError(400, "invalid_request", "a company and yyyyMMdd dates are required");
  // Paging values are pulled into range and not refused: a negative offset becomes 0, a limit of 0
  // becomes 1 and one of 9999 becomes 500.
  const std::int64_t offset = std::max<std::int64_t>(0, json::integer(request, "offset").value_or(0));
  const std::int64_t limit = std::clamp<std::int64_t>(json::integer(request, "limit").value_or(100), 1, 500);
  const auto ymd = [](const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); };
  const QDate f = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const QDate t = QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"));
  // The earlier stretch ends the day before the window and has as many days. For 20240401 to
  // 20240430, daysTo gives 29, so it runs from 20240302 to 20240331, 30 days each.
  const QDate prevTo = f.addDays(-1), prevFrom = prevTo.addDays(-f.daysTo(t));
  const Sales now = salesOf(conn, Request{company, from, to});
  // Any measure other than this one name is treated as a change against the earlier stretch.
  const bool change = measure != "credit_note_effect";
  std::map<std::string, std::int64_t> before;
  if (change)
    for (const Customer& c : salesOf(conn, Request{company, ymd(prevFrom), ymd(prevTo)}).customers) before[c.guid] = c.net;
  struct Row {
    std::string guid, name;
    std::optional<std::int64_t> value;
  };
  std::vector<Row> rows;
  std::set<std::string> listed;
  for (const Customer& c : now.customers) {
    listed.insert(c.guid);
    // For a customer with no earlier sales the lookup adds a 0 to `before`, so the change is the
    // whole net. The added entry does no harm in the loop below, since its GUID is already in
    // `listed`.
    if (change) rows.push_back({c.guid, c.name, c.net - before[c.guid]});
    else rows.push_back({c.guid, c.name, c.anyCreditNote ? std::optional<std::int64_t>(c.creditNotes) : std::nullopt});
  }
  // Customers who have sales in the earlier stretch only: 500 then and nothing now is a change of
  // -500. For the credit note measure `before` is empty and this adds no rows.
  for (const auto& [guid, net] : before)
    if (!listed.count(guid)) rows.push_back({guid, guid, -net});
  // Values of -200, none and -50 come out as -50, -200, none. The sort is stable, so equal values
  // keep the order in which salesOf ranked them, and pages cut from separate calls fit together.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.value.has_value() != b.value.has_value()) return a.value.has_value();
    return a.value.value_or(0) > b.value.value_or(0);
  });
  Json page = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(rows.size()) && i < offset + limit; ++i) {
    const Row& r = rows[size_t(i)];
    Json row{{"ledger_guid", r.guid}, {"customer", r.name}};
    if (r.value) {
      row["rank_value"] = rupees(*r.value);
      row["metric"] = {{"key", measure}, {"unit", "INR"}, {"value", rupees(*r.value)}};
    } else {
      row["rank_reason"] = "No credit notes in this period";
    }
    page.push_back(std::move(row));
  }
  // With the switch on, pages after the first report one match more than the first page did, for a
  // client that compares the counts across its pages.
  const std::int64_t matches = std::int64_t(rows.size()) + (sw.pageOfAnotherCount && offset > 0 ? 1 : 0);
  Json out{{"question_id", report}, {"measure", measure}, {"direction", "highest"}, {"match_count", matches},
           {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"ledger_guid", "directory"}}},
           {"rows", std::move(page)}, {"state", "available"}, {"basis_label", "Sales excluding GST · net of credit notes"}};
  if (change) out["comparison_label"] = ymd(prevFrom) + " to " + ymd(prevTo);
  // Present only while rows remain. With 250 rows and a limit of 100 the pages name 100, then 200,
  // then nothing. The switch makes a page name its own offset, which would lead a client that
  // follows it blindly round in a circle.
  if (offset + limit < std::int64_t(rows.size())) out["next_offset"] = sw.pageNamesOwnOffset ? offset : offset + limit;
  return out;
}

// Passes default switches, so the reply is the unbent one.
Json salesDashboard(pg_conn* conn, const Json& request) { return finalSalesDashboard(conn, request, {}); }

// A null `switches` is replaced by a fresh set with default values. The directory takes its own
// switches from the cloud and reads them on each request, so a change there shows in the next
// reply.
void registerSalesDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<FinalSalesSwitches> switches) {
  registerFinalSalesRoutes(standin, cloud, switches ? std::move(switches) : std::make_shared<FinalSalesSwitches>());
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerAnalysisReportPage", "company_guid", false}, &customerAnalysisPage);
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerSalesDirectory", "company_guid", false},
                      [cloud](pg_conn* c, const Json& q) { return customerSalesDirectory(c, q, cloud->salesDashboard); });
}

// Connects the routes to the shared cloud and to the final sales switches held by `r`.
void wireSalesDashboardRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerSalesDashboardRoutes(s, r.ingest, r.finalSales);
}

}  // namespace cloud_standin
