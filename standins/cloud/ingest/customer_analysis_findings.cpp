#include "standins/cloud/ingest/customer_analysis_findings.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/customer_bills_routes.h"
#include "standins/cloud/ingest/customer_position_routes.h"
#include "standins/cloud/ingest/customer_vouchers_routes.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <set>
#include <cstdlib>
#include <exception>
#include <future>
#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace {

using stored_rows::TextRow;

Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }

// Each party's receipts in the period: the party line of its counting receipt vouchers (a credit to him). The
// vouchers come with their day, type and party off the day index, their class by their type's (the types of
// receipt class, or a type no master holds whose own name is of it), and each party line off the lines' index
// by ledger and voucher: taking every voucher of the period apart for its day, flags, type and party, and
// joining it to each voucher type a row at a time, was most of the rankings' reads.
const char* const kPartyReceiptsSql =
    "WITH t AS (SELECT name, voucher_class FROM books_voucher_types($1)),"
    " v AS (SELECT key, voucher_party FROM books_counting_vouchers($1, $2, $3) WHERE (voucher_type = ANY(ARRAY(SELECT name FROM t WHERE voucher_class = 'receipt'))"
    "   OR (books_voucher_class(coalesce(voucher_type, '')) = 'receipt'"
    "    AND NOT coalesce(voucher_type, '') = ANY(ARRAY(SELECT name FROM t)))))"
    " SELECT v.voucher_party, sum(l.line_paise)::bigint::text FROM v JOIN books_stored($1, 'voucher_ledger_entries')"
    " l ON l.line_ledger IS NOT NULL AND l.scope = v.key AND l.line_ledger = v.voucher_party"
    " GROUP BY 1";

const char* const kLedgersSql = "SELECT DISTINCT name, parent, ledger_guid FROM books_ledgers($1)";

// Whether the customer ($4, the party key the traded margin reads: the voucher's party GUID, else its party
// name) has an item line on a counting sale or credit note of the period: the traded margin's finding stands
// when its answer would count a sold item, and working out that whole answer (every purchase line of the
// books, for the estimated costs) only to ask that took most of the analysis. By the party key's index.
const char* const kTradedItemsSql =
    "SELECT EXISTS (SELECT 1 FROM books_stored($1, 'vouchers') v LEFT JOIN books_voucher_types($1) t ON t.name ="
    " v.row->>'voucher_type'"
    " WHERE coalesce(nullif(v.row->>'party_ledger_guid', ''), v.row->>'party_ledger_name', '') = $4"
    "  AND v.row->>'date' >= $2 AND v.row->>'date' <= $3"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) IN ('sales', 'credit_note')"
    "  AND EXISTS (SELECT 1 FROM books_stored($1, 'voucher_inventory_entries') i WHERE i.scope = v.key))::text";

std::string dueDay(const BookBill& bill) {
  const int days = creditDays(bill.creditPeriod);
  return days > 0 ? addDays(bill.date, days) : bill.date;
}

std::string ordinal(int n) {
  const int tens = n % 100, last = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

struct Customer {
  std::string name, guid;
};

std::vector<Customer> customers(pg_conn* conn, const std::string& company) {
  const books_model::Books books(conn, company);
  std::vector<Customer> out;
  for (const TextRow& r : stored_rows::textRows(conn, kLedgersSql, {company}))
    if (books.under(r[1].value_or(""), "Sundry Debtors")) out.push_back({r[0].value_or(""), r[2].value_or("")});
  return out;
}

}  // namespace

namespace {

Json ageingFinding(pg_conn* conn, const FindingScope& s) {
  const BillBook book = BillBook::read(conn, s.company, s.to, s.ledgerName);
  static const char* const kBands[] = {"Not due", "0-30", "31-60", "61-90", "91+"};
  std::map<std::string, std::int64_t> bands;
  std::int64_t total = 0;
  for (const BookBill* bill : book.billsOf(s.ledgerName)) {
    if (!bill->debit || bill->remaining() <= 0) continue;
    const std::int64_t late = daysBetween(dueDay(*bill), s.to);
    const char* band = late <= 0 ? "Not due" : late <= 30 ? "0-30" : late <= 60 ? "31-60" : late <= 90 ? "61-90" : "91+";
    bands[band] += bill->remaining();
    total += bill->remaining();
  }
  if (total <= 0) return nullptr;
  std::string largest;
  std::int64_t most = 0;
  Json list = Json::array();
  for (const char* b : kBands)
    if (bands[b] > most) {
      most = bands[b];
      largest = b;
    }
  for (const char* b : kBands)
    list.push_back({{"band", b}, {"amount", rupees(bands[b])}, {"bar_ratio", most > 0 ? double(bands[b]) / double(most) : 0.0}});
  return Json{{"id", "customer.ageing"},
              {"title", "Ageing"},
              {"selections", s.selections},
              {"as_on", s.to},
              {"headline", "Most of the open amount is in " + largest + (largest == "Not due" ? "." : " days past due.")},
              {"bands", std::move(list)},
              {"largest_band", largest},
              {"basis", "Open bills at the date, by days past their due date (bill date and credit period)."},
              {"method_basis", "Receipts settle the bills they name, else the oldest open bills first."}};
}

// What the rankings read of the company: its customers, and each party's net sales and receipts in the period.
struct RankingReads {
  std::vector<Customer> all;
  std::map<std::string, std::int64_t> sales, receipts;
};

// Each party's net sales in the period, as partyNetSales reads them, from the caller's read of the stretch.
std::map<std::string, std::int64_t> periodNetSales(const FindingScope& s) {
  std::map<std::string, std::int64_t> out;
  for (const VoucherSales& v : s.periodSales.get())
    if (v.inFirst) out[v.party] += v.paise;
  return out;
}

RankingReads rankingReads(pg_conn* conn, const FindingScope& s) {
  RankingReads out;
  out.all = customers(conn, s.company);
  out.sales = s.periodSales.valid() ? periodNetSales(s) : partyNetSales(conn, s.company, s.from, s.to, s.salesLedgers);
  for (const TextRow& r : stored_rows::textRows(conn, kPartyReceiptsSql, {s.company, s.from, s.to}))
    out.receipts[r[0].value_or("")] = std::strtoll(r[1].value_or("0").c_str(), nullptr, 10);
  return out;
}

// Each ledger's bills still open after their due day at to_date, of `books` (parts of disjoint ledgers).
std::map<std::string, std::int64_t> overdueOf(const FindingScope& s, const std::vector<BillBook>& books) {
  std::map<std::string, std::int64_t> overdue;
  for (const BillBook& book : books)
    for (const BookBill& bill : book.bills())
      if (bill.debit && bill.remaining() > 0 && dueDay(bill) < s.to) overdue[bill.ledgerName] += bill.remaining();
  return overdue;
}

// `overdue`: the customers' overdue at to_date (overdueOf their bills).
Json rankingsFinding(const FindingScope& s, const RankingReads& read, const std::map<std::string, std::int64_t>& overdue) {
  const std::vector<Customer>& all = read.all;
  const std::map<std::string, std::int64_t>&sales = read.sales, &receipts = read.receipts;
  auto measure = [&](const char* key, const char* label, const char* basis, const char* info,
                     const std::map<std::string, std::int64_t>& by) {
    std::vector<std::pair<const Customer*, std::int64_t>> ranked;
    for (const Customer& c : all) {
      const auto it = by.find(c.name);
      ranked.emplace_back(&c, it == by.end() ? 0 : it->second);
    }
    // The larger figure first; equal figures by name, so a place never moves between two reads.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first->name < b.first->name;
    });
    Json rows = Json::array(), selected = Json::object();
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      const bool mine = ranked[i].first->guid == s.ledgerGuid;
      rows.push_back({{"rank", std::to_string(i + 1)}, {"ledger_guid", ranked[i].first->guid},
                      {"customer", ranked[i].first->name}, {"amount", rupees(ranked[i].second)}, {"selected", mine},
                      {"partial", false}});
      if (mine)
        selected = {{"ordinal", ordinal(int(i) + 1)}, {"amount", rupees(ranked[i].second)}, {"partial", false},
                    {"rank", i + 1}};
    }
    return Json{{"key", key}, {"label", label}, {"basis_label", basis}, {"info", info},
                {"selected", std::move(selected)}, {"rows", std::move(rows)}};
  };
  Json measures = Json::array(
      {measure("net_sales", "Net sales", "Sales less Credit Notes, before GST, in the period",
               "Every customer of the company ranked by its net sales in the period; customers without sales share the last places.",
               sales),
       measure("receipts", "Receipts", "Receipt vouchers credited to the customer in the period",
               "Every customer ranked by what its receipt vouchers credited to it in the period.", receipts),
       measure("overdue", "Overdue", "Open bills past their due date at the period end",
               "Every customer ranked by its bills still open after their due date (bill date and credit period).", overdue)});
  std::string place;
  for (const Json& m : measures)
    if (m["key"] == "net_sales" && m["selected"].contains("ordinal")) place = m["selected"]["ordinal"].get<std::string>();
  return Json{{"id", "customer.rankings"},
              {"title", "Customer rankings"},
              {"selections", s.selections},
              {"headline", place.empty() ? "This customer is not ranked." : "This customer is " + place + " by net sales among " +
                                                                                std::to_string(all.size()) + " customers."},
              {"measures", std::move(measures)}};
}

Json recentOrdersFinding(pg_conn* conn, const FindingScope& s) {
  std::vector<PendingOrderLine> lines = pendingOrderLines(conn, s.company, s.ledgerGuid, addDays(s.to, -29), s.to);
  if (lines.empty()) return nullptr;
  // The larger pending value first; a line without a rate has no value and comes last.
  std::stable_sort(lines.begin(), lines.end(), [](const PendingOrderLine& a, const PendingOrderLine& b) {
    return a.value.value_or(-1) > b.value.value_or(-1);
  });
  double known = 0, largest = 0;
  std::set<std::string> orders;
  for (const PendingOrderLine& l : lines) {
    orders.insert(l.order);
    if (l.value) {
      known += *l.value;
      largest = std::max(largest, *l.value);
    }
  }
  Json rows = Json::array();
  for (const PendingOrderLine& l : lines) {
    // A due day that is missing, unreadable or not after the order's day is no promise to hold the customer to.
    const bool dated = l.due.size() == 8 && std::all_of(l.due.begin(), l.due.end(), [](char c) { return c >= '0' && c <= '9'; });
    Json row{{"order_voucher_guid", l.order}, {"voucher_number", l.number}, {"voucher_date", l.date},
             {"due_date", l.due}, {"stock_item_name", l.item}, {"pending_quantity", l.quantity}, {"unit", l.unit},
             {"pending_value", l.value ? Json(*l.value) : Json(nullptr)},
             {"bar_fraction", l.value && largest > 0 ? Json(*l.value / largest) : Json(0.0)},
             {"story_due_state", dated && l.due > l.date ? "due_recorded" : "needs_checking"}};
    rows.push_back(std::move(row));
  }
  const std::size_t n = rows.size();
  return Json{{"id", "customer.recent_sales_orders"},
              {"title", "Recent sales orders"},
              {"selections", s.selections},
              {"headline", "Order value still to supply from the last 30 days' sales orders."},
              {"known_pending_value", std::round(known * 100.0) / 100.0},
              {"order_count", orders.size()},
              {"item_line_count", n},
              {"window_from_date", addDays(s.to, -29)},
              {"as_on_date", s.to},
              {"basis", "Each order line's quantity less what sales naming the order supplied, at the order's rate."},
              {"rows", std::move(rows)}};
}

// A read over a side connection of its own when one is free, at once; else on `conn` when its result is asked
// for (the caller then reads nothing else on `conn` meanwhile).
template <class F>
auto onSide(stored_rows::SideConnections* side, pg_conn* conn, F f) -> std::future<decltype(f(conn))> {
  pg_conn* own = side ? side->take(conn) : nullptr;
  if (!own) return std::async(std::launch::deferred, [f, conn] { return f(conn); });
  return std::async(std::launch::async, [f, own, side] {
    struct Give {
      stored_rows::SideConnections* pool;
      pg_conn* conn;
      ~Give() { pool->give(conn); }
    } give{side, own};
    return f(own);
  });
}

// A finding that fails to read is left out.
template <class F>
std::optional<Json> leftOutOnFailure(F f) {
  try {
    return f();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

Json analysisFindings(pg_conn* conn, const FindingScope& s, stored_rows::SideConnections* side,
                      const std::function<void()>& beside) {
  const Json ask{{"company_guid", s.company}, {"ledger_guid", s.ledgerGuid}, {"from_date", s.from}, {"to_date", s.to}};
  // The company-wide reads first, each on its own connection.
  std::future<std::optional<Json>> concentration = onSide(side, conn, [&ask, &s](pg_conn* c) {
    return leftOutOnFailure([&] {
      if (!s.periodSales.valid() || stored_rows::financialYearStart(s.to) != s.from) return customerConcentrationPosition(c, ask);
      return customerConcentrationPosition(c, ask, {}, [&s] { return periodNetSales(s); });
    });
  });
  // The payment speed reads the customer's bills alone.
  std::future<std::optional<Json>> speed = onSide(side, conn, [&ask](pg_conn* c) {
    return leftOutOnFailure([&] { return customerPaymentSpeed(c, ask); });
  });
  // The rankings' overdue is the customers' alone: the book of the debtors' ledgers, not of every party's
  // (the company's whole bill book was the slowest of the analysis's reads), its lines and the vouchers read
  // in halves on connections of their own and its parts made on threads of their own.
  std::future<std::map<std::string, std::int64_t>> debtorsOverdue = onSide(side, conn, [&s, side](pg_conn* c) {
    const BillReadsBeside beside(side);
    return overdueOf(s, BillBook::readLedgersApart(c, s.company, s.to, [&] {
      std::vector<std::string> names;
      for (const Customer& d : customers(c, s.company)) names.push_back(d.name);
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      return names;
    }));
  });
  std::future<RankingReads> ranked = onSide(side, conn, [&s](pg_conn* c) { return rankingReads(c, s); });
  if (beside) beside();

  Json out = Json::array();
  auto keep = [&](Json finding, const char* id, const char* title) {
    finding["id"] = id;
    finding["title"] = title;
    finding["selections"] = s.selections;
    out.push_back(std::move(finding));
  };
  if (std::optional<Json> overdue = leftOutOnFailure([&] { return customerOverdueMovement(conn, ask); })) {
    const double earlier = overdue->value("earlier_overdue", 0.0), latest = overdue->value("current_overdue", 0.0);
    if (earlier != 0 || latest != 0) {
      if (!overdue->contains("headline"))
        (*overdue)["headline"] = latest < earlier ? "Overdue came down between the two dates."
                                                  : latest > earlier ? "Overdue went up between the two dates."
                                                                     : "Overdue is where it was.";
      keep(std::move(*overdue), "customer.overdue_movement", "Overdue position");
    }
  }
  const std::optional<Json> traded = leftOutOnFailure([&] {
    const std::vector<TextRow> r = stored_rows::textRows(conn, kTradedItemsSql, {s.company, s.from, s.to, s.ledgerGuid});
    return Json(!r.empty() && r[0][0].value_or("") == "true");
  });
  Json ageing = ageingFinding(conn, s), orders = recentOrdersFinding(conn, s);
  if (std::optional<Json> c = concentration.get()) keep(std::move(*c), "customer.concentration_position", "Customer concentration");
  if (std::optional<Json> paid = speed.get()) keep(std::move(*paid), "customer.payment_speed", "Payment speed");
  if (traded && traded->get<bool>()) keep(Json::object(), "stock.customer_traded_margin", "Traded margin");
  if (!ageing.is_null()) out.push_back(std::move(ageing));
  if (!orders.is_null()) out.push_back(std::move(orders));
  out.push_back(rankingsFinding(s, ranked.get(), debtorsOverdue.get()));
  return out;
}

}  // namespace cloud_standin
