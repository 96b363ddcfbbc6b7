#include "standins/cloud/ingest/customer_vouchers_routes.h"
#include "standins/cloud/ingest/customer_vouchers_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace customer_vouchers_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;

// The ledger's lines on counting vouchers from a day to a day (the days of its opening's lines, then the
// period), each with its voucher's row id, key and day, in no order: the route adds up each voucher's lines
// and orders the vouchers. Only the indexes below are read, not the rows: the ledger's lines in voucher
// order, merged with the counting vouchers' days (cancelled, deleted and optional ones have none). The days
// are yyyyMMdd texts and compare by their bytes: under the database's collation, comparing every voucher's
// day cost more than the merge itself.
// First, a row of the ledger's mark (below), so that a period not held is read in one round.
const char* const kLedgerLinesSql =
    "SELECT NULL, NULL, NULL, NULL, count(*)::text, coalesce(max(id), 0)::text FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE line_ledger = $2"
    " UNION ALL"
    " SELECT v.id::text, v.key, v.voucher_day, l.line_paise::text, NULL, NULL"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_stored($1, 'vouchers') v ON"
    "  v.voucher_day IS NOT NULL AND v.key = l.scope"
    " WHERE l.line_ledger = $2"
    "  AND v.voucher_day COLLATE \"C\" >= $3 AND v.voucher_day COLLATE \"C\" <= $4";

// What a held ledger's rows were read from: the count and last row of the ledger's lines (a line rewritten
// by a sync is a new row), beside the books fingerprint.
const char* const kLedgerLinesMarkSql =
    "SELECT count(*)::text, coalesce(max(id), 0)::text FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE line_ledger = $2";
const char* const kVoucherTypesMarkSql =
    "SELECT count(*)::text, coalesce(max(id), 0)::text FROM books_stored($1, 'voucher_types')";

// The number, type, base type and narration of the vouchers whose keys are given (a JSON array).
const char* const kVoucherDetailsSql =
    "SELECT v.key, coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''),"
    " coalesce(t.base_type, v.row->>'voucher_type', ''), coalesce(v.row->>'narration', '')"
    " FROM books_stored($1, 'vouchers') v LEFT JOIN books_voucher_types($1) t ON t.name = v.row->>'voucher_type'"
    " WHERE v.key IN (SELECT jsonb_array_elements_text($2::jsonb))";
// The same for every counting voucher of the days given with a line on the ledger, off the index by day
// that holds each voucher's texts (a voucher whose texts were too long to keep there is read from its row):
// a busy ledger's whole period is tens of thousands of vouchers.
const char* const kLedgerDetailsSql =
    "SELECT p.key, coalesce(x.t[1], ''), coalesce(x.t[2], ''), coalesce(t.base_type, x.t[2], ''), coalesce(x.t[3], '')"
    " FROM books_stored($1, 'vouchers') p CROSS JOIN LATERAL (SELECT coalesce(p.voucher_texts, (SELECT ARRAY[r.row->>'voucher_number',"
    "   r.row->>'voucher_type', r.row->>'narration'] FROM books_stored($1, 'vouchers') r"
    "   WHERE r.key = p.key)) AS t) x"
    " LEFT JOIN books_voucher_types($1) t ON t.name = x.t[2]"
    " WHERE p.voucher_day >= $3 AND p.voucher_day <= $4"
    "  AND p.key IN (SELECT l.scope FROM books_stored($1, 'voucher_ledger_entries') l"
    "   WHERE l.line_ledger = $2)";

// The books version: any sync that adds or alters a voucher changes it. Two reads, so that the highest
// alter id comes off its index rather than out of every voucher.
const char* const kFingerprintSql =
    "SELECT (SELECT count(*) FROM books_stored($1, 'vouchers'))::text,"
    " coalesce((SELECT max(CASE WHEN jsonb_typeof(row->'alter_id') = 'number' THEN (row->>'alter_id')::numeric END)"
    "  FROM books_stored($1, 'vouchers')), 0)::text";

// The indexes the reads above go by. Made once, with the routes.
const char* const kIndexesSql[] = {
    stored_rows::kLedgerLinesByVoucherIndexSql, stored_rows::kCountingVouchersIndexSql, stored_rows::kVoucherAlterIdsIndexSql,
};

const char* const kLedgerSql =
    "SELECT name, primary_group, coalesce(row->>'parent', ''), is_revenue::text FROM books_ledgers($1) WHERE ledger_guid = $2"
    " ORDER BY id DESC LIMIT 1";

struct Row {
  std::string guid, date, number, type, base, narration;
  // `running`: the net of the period's rows up to this one, from zero (the opening is added as a page is made).
  std::int64_t debit = 0, credit = 0, running = 0;
};

Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }


using request_fields::lower;
using request_fields::trimmed;

std::string amountText(std::int64_t paise) {
  const std::int64_t a = std::llabs(paise);
  std::string s = std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") + std::to_string(a % 100);
  return s;
}

const char* kindOf(const std::string& base) {
  if (base == "Sales") return "sales";
  if (base == "Receipt") return "receipt";
  if (base == "Credit Note") return "creditNote";
  if (base == "Debit Note") return "debitNote";
  if (base == "Payment") return "payment";
  if (base == "Journal") return "journal";
  return "others";
}

std::string monthLabel(const std::string& yyyymm) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int m = std::atoi(yyyymm.substr(4, 2).c_str());
  return (m >= 1 && m <= 12 ? std::string(names[m - 1]) : yyyymm.substr(4, 2)) + " " + yyyymm.substr(0, 4);
}

// What one request asks, checked; the ledger's name from the books model.
struct Ask : request_fields::LedgerPeriod {
  using LedgerPeriod::LedgerPeriod;
  std::string ledgerName, primaryGroup;
  bool revenue = false;  // whether the ledger's primary group is a revenue one
  Json selections = Json::object();
  std::string query, kind = "all", sort = "newest", month = "all";
  std::int64_t limit = 5;
  std::int64_t offset = 0;
  bool exportAll = false, movement = false;
  std::string fingerprint;
};

std::string fingerprintOf(pg_conn* conn, const std::string& company) {
  const std::vector<TextRow> r = stored_rows::textRows(conn, kFingerprintSql, {company});
  return "v" + r.at(0)[0].value_or("0") + "-a" + r.at(0)[1].value_or("0");
}

std::string continuationOf(std::int64_t offset, const std::string& fingerprint) {
  return QByteArray(("o=" + std::to_string(offset) + ";f=" + fingerprint).c_str()).toBase64().toStdString();
}

Ask readAsk(pg_conn* conn, const Json& request, bool withMonth) {
  Ask a(request);
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "compare_from_date", "compare_to_date"})
    if (request.contains(key)) a.selections[key] = request[key];
  const std::vector<TextRow> ledger = stored_rows::textRows(conn, kLedgerSql, {a.company, a.ledgerGuid});
  if (ledger.empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  a.ledgerName = ledger[0][0].value_or("");
  a.primaryGroup = ledger[0][1].value_or("");
  a.revenue = ledger[0][3].value_or("") == "true";
  a.query = json::toStd(json::textOf(request, "query"));
  if (json::has(request, "kind")) a.kind = json::toStd(json::textOf(request, "kind"));
  if (json::has(request, "sort")) a.sort = json::toStd(json::textOf(request, "sort"));
  if (withMonth && json::has(request, "month")) a.month = json::toStd(json::textOf(request, "month"));
  a.limit = std::clamp<std::int64_t>(json::integer(request, "activity_limit").value_or(5), 1, 500);
  a.exportAll = json::boolean(request, "export_all").value_or(false);
  a.movement = json::boolean(request, "load_balance_movement").value_or(false);
  a.fingerprint = fingerprintOf(conn, a.company);
  const std::string cont = json::toStd(json::textOf(request, "activity_continuation"));
  if (!cont.empty()) {
    const std::string plain = QByteArray::fromBase64(QByteArray::fromStdString(cont)).toStdString();
    const auto f = plain.find(";f=");
    if (plain.rfind("o=", 0) != 0 || f == std::string::npos)
      throw IngestRefusalError(400, "invalid_continuation", "The continuation could not be read.");
    if (plain.substr(f + 3) != a.fingerprint)
      throw IngestRefusalError(409, "books_changed", "The books changed since this list was read.");
    a.offset = std::max<std::int64_t>(0, std::strtoll(plain.substr(2, f - 2).c_str(), nullptr, 10));
  }
  return a;
}

std::string markOf(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  const std::vector<TextRow> r = stored_rows::textRows(conn, sql, params);
  return r.at(0)[0].value_or("0") + "/" + r.at(0)[1].value_or("0");
}

using Details = std::unordered_map<std::string, std::array<std::string, 4>>;  // number, type, base, narration

Details detailsOf(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  Details out;
  for (const TextRow& r : stored_rows::textRows(conn, sql, params))
    out[r[0].value_or("")] = {r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or("")};
  return out;
}

void fill(Row& r, const Details& details) {
  if (const auto it = details.find(r.guid); it != details.end()) {
    r.number = it->second[0];
    r.type = it->second[1];
    r.base = it->second[2];
    r.narration = it->second[3];
  }
}

}  // namespace customer_vouchers_rows

namespace cloud_standin {

// One ledger's period as last read: its rows in date then voucher order with their running nets, and the net
// of the lines before the period that its opening carries. Kept while the books fingerprint and the ledger's
// lines stay as they were read, so that a later page (or another sort or search) reads no row again.
struct CustomerLedgerPeriods {
  struct Held {
    std::string mark;
    std::int64_t before = 0;
    std::vector<customer_vouchers_rows::Row> rows;
    // Whether every row carries its number, type and narration, and the voucher types they were read under.
    bool detailed = false;
    std::string typesMark;
  };
  std::mutex mutex;
  std::list<std::pair<std::string, std::shared_ptr<const Held>>> recent;  // most recent first

  std::shared_ptr<const Held> find(const std::string& key) {
    std::lock_guard lock(mutex);
    for (auto it = recent.begin(); it != recent.end(); ++it)
      if (it->first == key) {
        recent.splice(recent.begin(), recent, it);
        return recent.front().second;
      }
    return nullptr;
  }
  void keep(const std::string& key, std::shared_ptr<const Held> held) {
    std::lock_guard lock(mutex);
    recent.remove_if([&](const auto& e) { return e.first == key; });
    recent.emplace_front(key, std::move(held));
    while (recent.size() > 6) recent.pop_back();
  }
};

}  // namespace cloud_standin

namespace customer_vouchers_rows {

using cloud_standin::CustomerLedgerPeriods;

// The period of the ask: its rows and the opening they start from.
struct Period {
  std::shared_ptr<const CustomerLedgerPeriods::Held> held;
  std::int64_t opening = 0;
  std::string key;
};

Period periodOf(pg_conn* conn, const Ask& a, CustomerLedgerPeriods& periods) {
  const stored_rows::OpeningStart start = stored_rows::ledgerOpeningStart(conn, a.company, a.ledgerName, a.from, a.revenue);

  const std::string key = a.company + '\x1f' + a.ledgerName + '\x1f' + start.since + '\x1f' + a.from + '\x1f' + a.to;
  std::shared_ptr<const CustomerLedgerPeriods::Held> held = periods.find(key);
  if (held && held->mark != a.fingerprint + ";" + markOf(conn, kLedgerLinesMarkSql, {a.company, a.ledgerName})) held = nullptr;
  if (!held) {
    auto read = std::make_shared<CustomerLedgerPeriods::Held>();
    // Each voucher's debit (its negative lines) and credit (its positive lines), in date then voucher order.
    // A busy ledger has tens of thousands: the lines are read in place and the vouchers sorted by index.
    struct Voucher {
      std::int64_t id;
      std::string guid, date;
      std::int64_t debit = 0, credit = 0;
    };
    // A voucher's lines come one after another from the merge; any that do not are put together once sorted.
    std::vector<Voucher> vouchers;
    const auto number = [](std::string_view t) {
      std::int64_t n = 0;
      std::from_chars(t.data(), t.data() + t.size(), n);
      return n;
    };
    stored_rows::eachRow(conn, kLedgerLinesSql, {a.company, a.ledgerName, start.since, a.to},
                         [&](const stored_rows::RowView& r) {
                           if (r.isNull(0)) {
                             read->mark = a.fingerprint + ";" + std::string(r.text(4)) + "/" + std::string(r.text(5));
                             return;
                           }
                           const std::int64_t id = number(r.text(0));
                           if (vouchers.empty() || vouchers.back().id != id)
                             vouchers.push_back({id, std::string(r.text(1)), std::string(r.text(2))});
                           const std::int64_t line = r.isNull(3) ? 0 : number(r.text(3));
                           Voucher& v = vouchers.back();
                           (line < 0 ? v.debit : v.credit) += line < 0 ? -line : line;
                         });
    // Days of eight digits order as their numbers do; any other day is ordered by its text.
    struct Place {
      std::int32_t day;
      std::int64_t id;
      std::uint32_t at;
    };
    std::vector<Place> order;
    order.reserve(vouchers.size());
    bool digits = true;
    for (std::uint32_t i = 0; i < vouchers.size() && digits; ++i) {
      const std::string& d = vouchers[i].date;
      std::int32_t day = 0;
      digits = d.size() == 8 && std::from_chars(d.data(), d.data() + 8, day).ptr == d.data() + 8 &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
      order.push_back({day, vouchers[i].id, i});
    }
    if (digits) {
      std::sort(order.begin(), order.end(),
                [](const Place& x, const Place& y) { return x.day != y.day ? x.day < y.day : x.id < y.id; });
    } else {
      order.clear();
      for (std::uint32_t i = 0; i < vouchers.size(); ++i) order.push_back({0, vouchers[i].id, i});
      std::sort(order.begin(), order.end(), [&](const Place& x, const Place& y) {
        const std::string& dx = vouchers[x.at].date;
        const std::string& dy = vouchers[y.at].date;
        return dx != dy ? dx < dy : x.id < y.id;
      });
    }
    std::int64_t net = 0;
    read->rows.reserve(vouchers.size());
    for (std::size_t i = 0; i < order.size();) {
      Voucher& v = vouchers[order[i].at];
      std::int64_t debit = v.debit, credit = v.credit;
      // The same voucher sorts together (one day, one id).
      for (++i; i < order.size() && order[i].id == v.id; ++i) {
        debit += vouchers[order[i].at].debit;
        credit += vouchers[order[i].at].credit;
      }
      if (v.date < a.from) {
        read->before += credit - debit;
        continue;
      }
      net += credit - debit;
      Row row;
      row.guid = std::move(v.guid);
      row.date = std::move(v.date);
      row.debit = debit;
      row.credit = credit;
      row.running = net;
      read->rows.push_back(std::move(row));
    }
    periods.keep(key, read);
    held = std::move(read);
  }
  if (!held->detailed) return {held, start.paise + held->before, key};
  // Rows read with their details keep them while the voucher types stay as they were.
  if (held->typesMark != markOf(conn, kVoucherTypesMarkSql, {a.company})) {
    auto plain = std::make_shared<CustomerLedgerPeriods::Held>(*held);
    plain->detailed = false;
    periods.keep(key, plain);
    held = std::move(plain);
  }
  return {held, start.paise + held->before, key};
}

// The period with every row's number, type and narration, as a search, a kind or the whole statement needs.
void detailAll(pg_conn* conn, const Ask& a, CustomerLedgerPeriods& periods, Period& p) {
  if (p.held->detailed) return;
  auto full = std::make_shared<CustomerLedgerPeriods::Held>(*p.held);
  full->typesMark = markOf(conn, kVoucherTypesMarkSql, {a.company});
  // The held rows are the period's counting vouchers; a day that is no yyyyMMdd text may order otherwise under
  // the index's collation than the period's read, so any row the read by days missed is read by its key.
  Details details = detailsOf(conn, kLedgerDetailsSql, {a.company, a.ledgerName, a.from, a.to});
  Json missed = Json::array();
  for (const Row& r : full->rows)
    if (!details.count(r.guid)) missed.push_back(r.guid);
  if (!missed.empty()) details.merge(detailsOf(conn, kVoucherDetailsSql, {a.company, missed.dump()}));
  for (Row& r : full->rows) fill(r, details);
  full->detailed = true;
  periods.keep(p.key, full);
  p.held = std::move(full);
}

// Copies of `rows` with their details, read for these rows alone unless the period holds them.
std::vector<Row> detailed(pg_conn* conn, const Ask& a, const Period& p, const std::vector<const Row*>& rows) {
  std::vector<Row> out;
  out.reserve(rows.size());
  for (const Row* r : rows) out.push_back(*r);
  if (p.held->detailed || rows.empty()) return out;
  Json keys = Json::array();
  for (const Row* r : rows) keys.push_back(r->guid);
  const Details details = detailsOf(conn, kVoucherDetailsSql, {a.company, keys.dump()});
  for (Row& r : out) fill(r, details);
  return out;
}

bool needsDetails(const Ask& a) { return a.kind != "all" || !trimmed(a.query).empty(); }

bool matches(const Row& r, const Ask& a, const std::string& needle) {
  if (a.kind != "all" && a.kind != kindOf(r.base)) return false;
  if (a.month != "all" && r.date.substr(0, 6) != a.month) return false;
  if (needle.empty()) return true;
  for (const std::string* t : {&r.number, &r.type, &r.narration})
    if (lower(*t).find(needle) != std::string::npos) return true;
  return amountText(r.debit + r.credit).find(needle) != std::string::npos;
}

std::vector<const Row*> chosen(const std::vector<Row>& rows, const Ask& a, const std::string& sort) {
  const std::string needle = lower(trimmed(a.query));
  std::vector<const Row*> out;
  for (const Row& r : rows)
    if (matches(r, a, needle)) out.push_back(&r);
  // The rows arrive oldest first; the other orders keep it among equals.
  if (sort == "newest") std::reverse(out.begin(), out.end());
  if (sort == "biggest" || sort == "smallest")
    std::stable_sort(out.begin(), out.end(), [&sort](const Row* x, const Row* y) {
      const std::int64_t ax = x->debit + x->credit, ay = y->debit + y->credit;
      return sort == "biggest" ? ax > ay : ax < ay;
    });
  return out;
}

Json rowJson(const Row& r, const Ask& a, bool balances, std::int64_t opening) {
  Json row{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"voucher_guid", r.guid},
           {"date", r.date},           {"debit", rupees(r.debit)},    {"credit", rupees(r.credit)},
           {"voucher_details", {{"voucher_number", r.number}, {"voucher_type", r.type}, {"narration", r.narration}}}};
  if (balances) row["running_balance_raw"] = rupees(opening + r.running);
  return row;
}

Json controlsOf(const Ask& a, bool withMonth) {
  Json c{{"query", a.query}, {"kind", a.kind}, {"sort", a.sort}};
  if (withMonth) c["month"] = a.month;
  return c;
}

Json voucherRequest(const Ask& a) {
  Json r = a.selections;
  r["query"] = trimmed(a.query);
  r["kind"] = a.kind;
  r["sort"] = a.sort;
  r["parent_data_fingerprint"] = a.fingerprint;
  return r;
}

// One page of `list` from the ask's offset, with its continuation while rows remain; only the page's rows are
// read beyond what the period holds.
Json entries(pg_conn* conn, const std::vector<const Row*>& list, const Ask& a, const Period& p, bool balances, bool whole) {
  const std::int64_t start = whole ? 0 : std::min<std::int64_t>(a.offset, std::int64_t(list.size()));
  const std::int64_t end = whole ? std::int64_t(list.size()) : std::min<std::int64_t>(start + a.limit, list.size());
  Json rows = Json::array();
  for (const Row& r : detailed(conn, a, p, std::vector<const Row*>(list.begin() + start, list.begin() + end)))
    rows.push_back(rowJson(r, a, balances, p.opening));
  // The scope the rows answer, so a page that opens one of them can check it asked for these.
  Json e{{"state", list.empty() ? "no_activity" : "available"},
         {"company_guid", a.company},
         {"ledger_guid", a.ledgerGuid},
         {"period_from", a.from},
         {"period_to", a.to},
         {"rows", std::move(rows)},
         {"loaded_count", end},
         {"total_vouchers", std::int64_t(list.size())},
         {"data_fingerprint", a.fingerprint},
         {"voucher_request", voucherRequest(a)},
         {"info",
          {{"basis", "Every counting voucher with a line on this ledger in the period; cancelled, optional and "
                     "deleted vouchers are left out."},
           {"exceptions", ""}}}};
  if (end < std::int64_t(list.size())) {
    e["continuation"] = continuationOf(end, a.fingerprint);
    e["next_page_count"] = std::min<std::int64_t>(10, std::int64_t(list.size()) - end);
  }
  return e;
}

}  // namespace customer_vouchers_rows

namespace cloud_standin {

using namespace customer_vouchers_rows;

Json customerVouchersLedger(pg_conn* conn, const Json& request, CustomerLedgerPeriods* periods) {
  CustomerLedgerPeriods once;
  CustomerLedgerPeriods& held = periods ? *periods : once;
  const Ask a = readAsk(conn, request, true);
  Period p = periodOf(conn, a, held);
  if (needsDetails(a) || a.exportAll) detailAll(conn, a, held, p);
  const std::int64_t opening = p.opening;
  std::int64_t debit = 0, credit = 0;
  std::vector<std::string> months;
  for (const Row& r : p.held->rows) {
    debit += r.debit;
    credit += r.credit;
    if (months.empty() || months.back() != r.date.substr(0, 6)) months.push_back(r.date.substr(0, 6));
  }
  const std::int64_t closing = opening + credit - debit;
  Json monthList = Json::array();
  for (const std::string& m : months) monthList.push_back({{"value", m}, {"label", monthLabel(m)}});
  Json ledger{{"state", "available"},       {"opening_raw", rupees(opening)},   {"closing_raw", rupees(closing)},
              {"reason", ""},               {"months", std::move(monthList)},   {"synced_at", a.to},
              {"voucher_request", voucherRequest(a)}, {"debit_total", rupees(debit)}, {"credit_total", rupees(credit)}};
  // The statement reads every row oldest first, whatever the list shows.
  const std::vector<const Row*> list = chosen(p.held->rows, a, a.exportAll ? std::string("oldest") : a.sort);
  Json sections{{"identity", {{"state", "available"}, {"customer", a.ledgerName}}},
                {"ledger", std::move(ledger)},
                {"entries", entries(conn, list, a, p, true, a.exportAll)}};
  if (a.movement) {
    Json story = ledgerStory(conn, a.company, a.ledgerName, a.from, a.to);
    sections["balance_movement"] = {{"state", "available"},
                                    {"story_views", story["story_views"]},
                                    {"opening_raw", rupees(opening)},
                                    {"closing_raw", rupees(closing)},
                                    {"reason", ""}};
  }
  return Json{{"page_id", "customer.vouchers.ledger"},
              {"selections", a.selections},
              {"controls", controlsOf(a, true)},
              {"sections", std::move(sections)}};
}

Json customerVouchers(pg_conn* conn, const Json& request, CustomerLedgerPeriods* periods) {
  CustomerLedgerPeriods once;
  CustomerLedgerPeriods& held = periods ? *periods : once;
  const Ask a = readAsk(conn, request, false);
  Period p = periodOf(conn, a, held);
  if (needsDetails(a)) detailAll(conn, a, held, p);
  const std::vector<const Row*> list = chosen(p.held->rows, a, a.sort);
  return Json{{"page_id", "customer.vouchers"},
              {"selections", a.selections},
              {"controls", controlsOf(a, false)},
              {"sections",
               {{"identity", {{"state", "available"}, {"customer", a.ledgerName}}},
                {"entries", entries(conn, list, a, p, false, false)}}}};
}

std::string customerBooksFingerprint(pg_conn* conn, const std::string& company) { return fingerprintOf(conn, company); }

Json customerVouchersVoucher(pg_conn* conn, const Json& request, CustomerLedgerPeriods* periods) {
  CustomerLedgerPeriods once;
  CustomerLedgerPeriods& held = periods ? *periods : once;
  const Ask a = readAsk(conn, request, false);
  const std::string voucher = json::toStd(json::textOf(request, "voucher_guid"));
  Json reply{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"voucher_guid", voucher}};
  if (json::toStd(json::textOf(request, "parent_data_fingerprint")) != a.fingerprint) {
    reply["state"] = "stale";
    return reply;
  }
  const Period p = periodOf(conn, a, held);
  for (const Row& r : p.held->rows)
    if (r.guid == voucher) {
      const Row found = detailed(conn, a, p, {&r}).front();
      reply["state"] = "available";
      reply["voucher_type"] = found.type;
      if (found.base == "Sales") reply["destination"] = "sales.bill_snapshot";
      return reply;
    }
  reply["state"] = "not_in_selection";
  return reply;
}

Json salesPartySubjects(pg_conn* conn, const std::string& company) {
  // Every party named on a counting sales voucher, once, by name; its ledger's place in the books model says
  // whether it is cash or bank.
  const char* const sql =
      "WITH p AS (SELECT DISTINCT v.row->>'party_ledger_name' AS name FROM books_vouchers($1, '00000000', '99999999') v"
      "  WHERE v.counts AND v.voucher_class = 'sales' AND coalesce(v.row->>'party_ledger_name', '') <> '')"
      " SELECT p.name, coalesce(l.ledger_guid, ''), coalesce(l.parent, '') FROM p"
      " LEFT JOIN books_ledgers($1) l ON l.name = p.name ORDER BY p.name";
  books_model::Books books(conn, company);
  Json rows = Json::array();
  for (const TextRow& r : stored_rows::textRows(conn, sql, {company})) {
    const std::string parent = r[2].value_or("");
    const bool cashBank = books.under(parent, "Cash-in-Hand") || books.under(parent, "Bank Accounts") ||
                          books.under(parent, "Bank OD A/c");
    rows.push_back({{"customer", r[0].value_or("")},
                    {"ledger_guid", r[1].value_or("")},
                    {"company_guid", company},
                    {"customer_kind", cashBank ? "cash_bank" : "customer"}});
  }
  return Json{{"rows", std::move(rows)}};
}

void registerCustomerVouchersRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), kIndexesSql, "customer ledger index");
  // The periods read lately, for these routes of this stand-in alone.
  auto periods = std::make_shared<CustomerLedgerPeriods>();
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerVouchersLedger", "company_guid", true},
                      [periods](pg_conn* c, const Json& q) { return customerVouchersLedger(c, q, periods.get()); });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerVouchers", "company_guid", true},
                      [periods](pg_conn* c, const Json& q) { return customerVouchers(c, q, periods.get()); });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerVouchersVoucher", "company_guid", true},
                      [periods](pg_conn* c, const Json& q) { return customerVouchersVoucher(c, q, periods.get()); });
  // The pending sales orders, on the business question route and its drill.
  addBusinessQuestion(*cloud, "sales.pending_orders", &pendingSalesOrders);
  addCompanyReadRoute(standin, cloud, {"getFinalBusinessQuestionDrill", "company_guid", true},
                      [](pg_conn* c, const Json& q) -> Json {
                        if (json::textOf(q, "report_id") != u"sales.pending_orders")
                          throw IngestRefusalError(400, "unknown_report", "No drill is answered under this report_id.");
                        return pendingSalesOrderLines(c, q);
                      });
}

void wireCustomerVouchersRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCustomerVouchersRoutes(s, r.ingest);
}

}  // namespace cloud_standin
