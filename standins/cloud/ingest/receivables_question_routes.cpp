#include "standins/cloud/ingest/receivables_question_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unordered_map>

namespace receivables_rows {

using cloud_standin::IngestRefusalError;
using Paise = std::int64_t;

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

std::string ymd(const Json& request, const char* key) {
  const std::string v = textOf(request, key);
  if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(v, 0) != v)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}

std::string company(const Json& request) {
  const std::string c = textOf(request, "company_guid");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  return c;
}

std::string money(Paise p) {
  const Paise a = p < 0 ? -p : p;
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (p < 0 ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

// A balance as the group answers carry it: the books' sign (debit negative), its size and side.
Json balance(Paise p) {
  Json b{{"amount", money(p)}, {"display_amount", money(p < 0 ? -p : p)}};
  if (p != 0) b["direction"] = p < 0 ? "Dr" : "Cr";
  return b;
}

struct Ledger {
  std::string name, guid, parent, taxType, dutyHead, creditPeriod;
  Paise opening = 0;
};
struct Line {
  std::string_view ledger;  // one of Books::lineLedgers
  Paise paise = 0;  // debit negative
  std::uint8_t kind = 0;  // the ledger's kinds (Books::kMoney, kDebtor, kSales)
  std::int32_t at = -1;   // the ledger's index in Books::ledgers; -1 for a name the ledgers lack
};
struct Voucher {
  std::string key, day, type, party, number;
  std::vector<Line> lines;
};
// One customer's part of a receipt voucher, credit up.
struct Share {
  const Voucher* voucher;
  std::string ledger;
  Paise paise;
};

const char* const kLedgersSql =
    "SELECT DISTINCT ON (row->>'name') row->>'name', coalesce(row->>'ledger_guid', key), coalesce(row->>'parent', ''),"
    " coalesce(row->>'tax_type', ''), coalesce(row->>'gst_duty_head', ''), coalesce(row->>'bill_credit_period', ''),"
    " (CASE WHEN jsonb_typeof(row->'opening_balance') = 'number' THEN round((row->>'opening_balance')::numeric * 100)"
    "  ELSE 0 END)::bigint::text"
    " FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers' ORDER BY row->>'name', id";

// The counting vouchers up to the day and their lines, read apart, each off an index that holds all it needs
// (no voucher's jsonb is taken apart, no row fetched), and joined here: the planner joined them a voucher at a
// time, fetching every line's row, and sorted the lines, most of the first read of the large books. The
// voucher's type and party come from the columns kept beside its row, its number from its texts (a voucher
// whose texts were too long to keep there is read from its row); the days are yyyyMMdd texts and compare by
// their bytes.
const char* const kVouchersSql =
    "SELECT key, voucher_day, coalesce(voucher_type, ''), coalesce(voucher_party, '') FROM ingest_rows"
    " WHERE company_guid = $1 AND tbl = 'vouchers' AND voucher_day IS NOT NULL AND voucher_day COLLATE \"C\" <= $2";
const char* const kVoucherNumbersSql =
    "SELECT v.key, coalesce(CASE WHEN v.voucher_texts IS NULL THEN (SELECT r.row->>'voucher_number' FROM ingest_rows r"
    "  WHERE r.company_guid = $1 AND r.tbl = 'vouchers' AND r.key = v.key) ELSE v.voucher_texts[1] END, '')"
    " FROM ingest_rows v WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day COLLATE \"C\" <= $2";
// Every ledger line of the company; those of vouchers that do not count, or come after the day, are left
// out as they are joined.
const char* const kLinesSql =
    "SELECT scope, line_ledger, coalesce(line_paise, 0)::bigint::text FROM ingest_rows"
    " WHERE company_guid = $1 AND tbl = 'voucher_ledger_entries' AND line_ledger IS NOT NULL";

// The company's ledgers and its counting vouchers to the day.
struct Books {
  books_model::Books model;
  std::vector<Ledger> ledgers;
  std::map<std::string, size_t, std::less<>> byName;
  std::map<std::string, size_t> byGuid;
  std::vector<Voucher> vouchers;
  // The ledger names the lines hold, each kept once: the lines are many and their ledgers few.
  std::deque<std::string> lineLedgers;

  Books(const Books&) = delete;
  Books(pg_conn* conn, const std::string& company, const std::string& to) : Books(conn, company, to, readsAside(conn, company, to)) {}

 private:
  // The voucher numbers and the lines, read on side connections while the masters and the vouchers are
  // read on the request's: one after another the three reads of the whole books were most of a first read.
  struct Aside {
    std::future<stored_rows::HeldRows> numbers, lines;
  };
  static Aside readsAside(pg_conn* conn, const std::string& company, const std::string& to) {
    Aside a;
    a.lines = stored_rows::readAside(conn, [company](pg_conn* side) { return stored_rows::HeldRows(side, kLinesSql, {company}); });
    a.numbers = stored_rows::readAside(
        conn, [company, to](pg_conn* side) { return stored_rows::HeldRows(side, kVoucherNumbersSql, {company, to}); });
    return a;
  }
  Books(pg_conn* conn, const std::string& company, const std::string& to, Aside aside) : model(conn, company) {
    books_model::refuseGroupLoop(conn, company);
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kLedgersSql, {company})) {
      ledgers.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                         r[5].value_or(""), std::strtoll(r[6].value_or("0").c_str(), nullptr, 10)});
      byName[ledgers.back().name] = ledgers.size() - 1;
      byGuid[ledgers.back().guid] = ledgers.size() - 1;
    }
    // Hundreds of thousands of lines on large books: read in place, a voucher's texts kept once.
    stored_rows::eachRow(conn, kVouchersSql, {company, to}, [&](const stored_rows::RowView& r) {
      vouchers.push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)), std::string(r.text(3)), {}, {}});
    });
    std::sort(vouchers.begin(), vouchers.end(),
              [](const Voucher& a, const Voucher& x) { return a.day != x.day ? a.day < x.day : a.key < x.key; });
    std::unordered_map<std::string_view, Voucher*> byKey;
    byKey.reserve(vouchers.size());
    for (Voucher& v : vouchers) byKey.emplace(v.key, &v);
    aside.numbers.get().each([&](const stored_rows::RowView& r) {
      if (const auto it = byKey.find(r.text(0)); it != byKey.end()) it->second->number = std::string(r.text(1));
    });
    // A voucher's lines in the order read: every use of them adds them up by ledger.
    std::unordered_map<std::string_view, std::int32_t> named;  // the name kept, its ledger's index
    const auto lineOf = [&](std::string_view name, Paise paise) {
      auto it = named.find(name);
      if (it == named.end()) {
        const std::string& kept = lineLedgers.emplace_back(name);
        const auto l = byName.find(kept);
        it = named.emplace(kept, l == byName.end() ? -1 : std::int32_t(l->second)).first;
      }
      return Line{it->first, paise, 0, it->second};
    };
    aside.lines.get().each([&](const stored_rows::RowView& r) {
      const auto it = byKey.find(r.text(0));
      if (it == byKey.end()) return;
      const std::string_view amount = r.text(2);
      Paise paise = 0;
      std::from_chars(amount.data(), amount.data() + amount.size(), paise);
      it->second->lines.push_back(lineOf(r.text(1), paise));
    });
    // As the books list them: only vouchers with a ledger line.
    std::erase_if(vouchers, [](const Voucher& v) { return v.lines.empty(); });
    // What each ledger is, worked out once: the lines are many and their ledgers few.
    for (const Ledger& l : ledgers)
      kinds.push_back(std::uint8_t((under(l, "Cash-in-Hand") || under(l, "Bank Accounts") || under(l, "Bank OD A/c") ? kMoney : 0) |
                                   (under(l, "Sundry Debtors") ? kDebtor : 0) | (under(l, "Sales Accounts") ? kSales : 0)));
    for (Voucher& v : vouchers)
      for (Line& line : v.lines) line.kind = line.at < 0 ? 0 : kinds[size_t(line.at)];
  }

 public:

  static constexpr std::uint8_t kMoney = 1, kDebtor = 2, kSales = 4;
  std::vector<std::uint8_t> kinds;  // by ledger index

  bool under(const Ledger& l, const char* group) const { return l.parent == group || model.under(l.parent, group); }
  bool ledgerUnder(const std::string& name, const char* group) const {
    const auto it = byName.find(name);
    return it != byName.end() && under(ledgers[it->second], group);
  }
  std::vector<const Ledger*> ledgersUnder(const char* group) const {
    std::vector<const Ledger*> out;
    for (const Ledger& l : ledgers)
      if (under(l, group)) out.push_back(&l);
    return out;
  }
  // Opening plus every line to the day (inclusive), debit negative.
  // `of`: ledgers of these books. Summed by ledger index: every later read walks every line.
  std::map<std::string, Paise> closings(const std::vector<const Ledger*>& of, const std::string& day) const {
    std::vector<Paise> sums(ledgers.size());
    std::vector<char> wanted(ledgers.size());
    for (const Ledger* l : of) {
      const size_t at = size_t(l - ledgers.data());
      wanted[at] = 1;
      sums[at] = l->opening;
    }
    for (const Voucher& v : vouchers) {
      if (v.day > day) break;
      for (const Line& line : v.lines)
        if (line.at >= 0 && wanted[size_t(line.at)]) sums[size_t(line.at)] += line.paise;
    }
    std::map<std::string, Paise> out;
    for (const Ledger* l : of) out[l->name] = sums[size_t(l - ledgers.data())];
    return out;
  }
  bool moneyLedger(const std::string& name) const {
    return ledgerUnder(name, "Cash-in-Hand") || ledgerUnder(name, "Bank Accounts") || ledgerUnder(name, "Bank OD A/c");
  }
  // Each customer's receipts in the window: credit to its ledger on vouchers with a cash, bank or OD line,
  // contra and vouchers of only own money ledgers left out.
  std::vector<Share> receiptShares(const std::string& from, const std::string& to) const {
    std::vector<Share> out;
    for (const Voucher& v : vouchers) {
      if (v.day < from || v.day > to) continue;
      bool money = false, onlyMoney = true;
      for (const Line& l : v.lines) {
        const bool m = l.kind & kMoney;
        money = money || m;
        onlyMoney = onlyMoney && m;
      }
      if (!money || onlyMoney || model.baseType(v.type) == "Contra") continue;
      // A customer named on two lines of one voucher has one share of it.
      std::map<std::string_view, Paise> byLedger;
      for (const Line& l : v.lines)
        if (l.kind & kDebtor) byLedger[l.ledger] += l.paise;
      for (const auto& [ledger, p] : byLedger) out.push_back({&v, std::string(ledger), p});
    }
    return out;
  }
  std::map<std::string, Paise> receipts(const std::string& from, const std::string& to) const {
    std::map<std::string, Paise> out;
    for (const Share& s : receiptShares(from, to)) out[s.ledger] += s.paise;
    return out;
  }
  // Sales Accounts lines on the customer's vouchers in the window, credit up.
  Paise netSales(const std::string& customer, const std::string& from, const std::string& to) const {
    Paise sum = 0;
    for (const Voucher& v : vouchers)
      if (v.day >= from && v.day <= to && v.party == customer)
        for (const Line& l : v.lines)
          if (l.kind & kSales) sum += l.paise;
    return sum;
  }
};

// The books of the latest few (company, day) asks, kept while their rows stay as they were read: the
// receivables screens ask one company and day again and again (the list, a customer, the group, the place).
struct BooksShelf {
  struct Held {
    std::string key, mark;
    std::shared_ptr<Books> books;
    std::shared_ptr<const cloud_standin::BillBook> bills;  // made when first asked
    std::shared_ptr<std::mutex> use;                       // the books model fills its own lookups as read
  };
  std::mutex mutex;
  std::list<std::shared_ptr<Held>> recent;  // most recent first
};

// One route's hold on its books: no other route reads them meanwhile.
struct BooksLease {
  std::shared_ptr<BooksShelf::Held> held;
  std::unique_lock<std::mutex> lock;
  const Books& books() const { return *held->books; }
  const cloud_standin::BillBook& bills(pg_conn* conn, const std::string& company, const std::string& to) {
    if (!held->bills)
      held->bills = std::make_shared<const cloud_standin::BillBook>(cloud_standin::BillBook::readAtOnce(conn, company, to, {}, false));
    return *held->bills;
  }
};

// The books to the day, off the shelf when they are still what the rows hold; without a shelf, read afresh.
BooksLease booksOf(BooksShelf* shelf, pg_conn* conn, const std::string& company, const std::string& to) {
  auto fresh = [&] {
    auto h = std::make_shared<BooksShelf::Held>();
    h->books = std::make_shared<Books>(conn, company, to);
    h->use = std::make_shared<std::mutex>();
    return h;
  };
  if (!shelf) {
    BooksLease lease{fresh(), {}};
    lease.lock = std::unique_lock(*lease.held->use);
    return lease;
  }
  const std::string key = company + '\x1f' + to;
  const std::optional<std::string> marked = stored_rows::rowsMark(conn);
  if (!marked) return booksOf(nullptr, conn, company, to);
  const std::string& mark = *marked;
  std::shared_ptr<BooksShelf::Held> held;
  {
    std::lock_guard lock(shelf->mutex);
    for (auto it = shelf->recent.begin(); it != shelf->recent.end(); ++it)
      if ((*it)->key == key && (*it)->mark == mark) {
        shelf->recent.splice(shelf->recent.begin(), shelf->recent, it);
        held = shelf->recent.front();
        break;
      }
  }
  if (!held) {
    held = fresh();
    held->key = key;
    held->mark = mark;
    std::lock_guard lock(shelf->mutex);
    shelf->recent.remove_if([&](const std::shared_ptr<BooksShelf::Held>& h) { return h->key == key; });
    shelf->recent.push_front(held);
    while (shelf->recent.size() > 4) shelf->recent.pop_back();
  }
  BooksLease lease{held, {}};
  lease.lock = std::unique_lock(*held->use);
  return lease;
}

struct Owing {
  const Ledger* ledger;
  Paise paise;  // positive: what the customer owes
};

// Customers in debit on the day, most money first.
std::vector<Owing> owing(const Books& b, const std::string& asOn) {
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, asOn);
  std::vector<Owing> out;
  for (const Ledger* l : debtors)
    if (closing.at(l->name) < 0) out.push_back({l, -closing.at(l->name)});
  std::stable_sort(out.begin(), out.end(), [](const Owing& a, const Owing& c) {
    return a.paise != c.paise ? a.paise > c.paise : a.ledger->name < c.ledger->name;
  });
  return out;
}

Json debtorsGroup(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                  BooksShelf* shelf = nullptr) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date");
  const BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  Json rows = Json::array(), credit = Json::array(), nil = Json::array();
  Paise owed = 0, credits = 0;
  const std::vector<Owing> debits = owing(b, to);
  for (const Owing& o : debits) {
    owed += o.paise;
    rows.push_back({{"ledger_guid", o.ledger->guid}, {"customer", o.ledger->name}, {"company_guid", c}, {"amount", money(o.paise)}});
  }
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, to);
  for (const Ledger* l : debtors) {
    const Paise p = closing.at(l->name);
    if (p > 0) {
      credits += p;
      credit.push_back({{"ledger_guid", l->guid}, {"customer", l->name}, {"company_guid", c}, {"credit_amount", money(p)}});
    } else if (p == 0) {
      nil.push_back({{"ledger_guid", l->guid}, {"customer", l->name}, {"company_guid", c}, {"amount", money(0)}});
    }
  }
  Json selections{{"company_guid", c}, {"ledger_guid", "directory"}, {"from_date", from}, {"to_date", to}};
  for (const char* k : {"compare_from_date", "compare_to_date"})
    if (json::has(request, k)) selections[k] = request.at(k);
  if (faults.groupEchoWithoutDirectory) selections.erase("ledger_guid");
  return Json{{"page_id", "customer.debtors.group_snapshot"},
              {"selections", std::move(selections)},
              {"state", owed == 0 && credits == 0 ? "zero" : "available"},
              {"totals", {{"total_owed", money(owed)}, {"customers_owing", debits.size()}, {"customer_credit_total", money(credits)},
                          {"net_receivable", money(owed - credits)}}},
              {"debit_rows", std::move(rows)},
              {"credit_rows", std::move(credit)},
              {"nil_rows", std::move(nil)},
              {"information", "Each customer's ledger closing balance on the day, including GST, from the synced books."}};
}

// One customer's movement in a period, as the details page shows it: opening, closing, debits and
// credits, months of sales (his debit on sales vouchers, GST included) and receipts, entry groups by
// voucher type, and a fingerprint of the rows the voucher reads must send back.
struct Details {
  Json reply;
  std::set<std::string> vouchers;  // the period's vouchers of the customer
  std::map<std::string, std::string> baseTypes;
};

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

Details customerDetails(pg_conn* conn, const Json& request, BooksShelf* shelf = nullptr) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date"),
                    ledgerGuid = textOf(request, "ledger_guid");
  const BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  const auto found = b.byGuid.find(ledgerGuid);
  if (found == b.byGuid.end() || !b.under(b.ledgers[found->second], "Sundry Debtors"))
    throw IngestRefusalError(404, "not_found", "No such customer in these books.");
  const Ledger& l = b.ledgers[found->second];
  const Paise opening = b.closings({&l}, cloud_standin::addDays(from, -1)).at(l.name);
  Paise debit = 0, credit = 0;
  struct Month {
    Paise sales = 0, receipts = 0;
    Json salesRows = Json::array(), receiptRows = Json::array();
  };
  std::map<std::string, Month> months;
  for (std::string day = from.substr(0, 6) + "01"; day <= to; day = cloud_standin::addDays(day.substr(0, 6) + "28", 4).substr(0, 6) + "01")
    months[day.substr(0, 6)];
  struct DetailsMonthEntries {
    Json rows = Json::array();
    Paise total = 0;
  };
  std::map<std::string, std::map<std::string, DetailsMonthEntries>> groups[2];  // debit, credit: type -> month -> entries
  Details out;
  std::string print;
  for (const Voucher& v : b.vouchers) {
    if (v.day < from || v.day > to) continue;
    Paise p = 0;
    bool on = false;
    for (const Line& line : v.lines)
      if (line.ledger == l.name) p += line.paise, on = true;
    if (!on) continue;
    out.vouchers.insert(v.key);
    const std::string base = b.model.baseType(v.type);
    out.baseTypes[v.key] = base;
    // "voucher_date" and "signed_amount" are what the drill's voucher rows show: the entry's amount on its side.
    Json row{{"voucher_guid", v.key}, {"voucher_number", v.number}, {"voucher_type", v.type}, {"date", v.day}, {"voucher_date", v.day},
             {"amount", money(p < 0 ? -p : p)}, {"signed_amount", money(p < 0 ? -p : p)}};
    print += v.key + ":" + std::to_string(p) + ";";
    Month& m = months[v.day.substr(0, 6)];
    if (p < 0) debit += -p;
    else credit += p;
    if (base == "Sales" && p < 0) m.sales += -p, m.salesRows.push_back(row);
    if (base == "Receipt" && p > 0) m.receipts += p, m.receiptRows.push_back(row);
    DetailsMonthEntries& g = groups[p < 0 ? 0 : 1][v.type][v.day.substr(0, 6)];
    g.total += p < 0 ? -p : p;
    g.rows.push_back(std::move(row));
  }
  const Paise closing = opening + credit - debit;  // debit negative
  Paise top = 0;
  for (const auto& [k, m] : months) top = std::max({top, m.sales, m.receipts});
  Json monthList = Json::array(), points = Json::array();
  for (const auto& [k, m] : months) {
    const std::string label = std::string(kMonthNames[std::stoi(k.substr(4, 2)) - 1]) + " " + k.substr(0, 4);
    monthList.push_back({{"key", k}, {"label", label}, {"sales", money(m.sales)}, {"receipts", money(m.receipts)},
                         {"sales_rows", m.salesRows}, {"receipts_rows", m.receiptRows}});
    const double scale = top > 0 ? double(top) : 1.0;
    points.push_back({{"month", k}, {"metric", "sales"}, {"start_ratio", 0}, {"end_ratio", double(m.sales) / scale}});
    points.push_back({{"month", k}, {"metric", "receipts"}, {"start_ratio", 0}, {"end_ratio", double(m.receipts) / scale}});
  }
  const auto groupRows = [&](int side) {
    Json list = Json::array();
    // Each row with its figure on its own side (a debit entry's on the debit side) and its voucher count.
    const auto figures = [side](Json row, Paise total, std::size_t count) {
      row["voucher_count"] = count;
      row["credit"] = money(side == 1 ? total : 0);
      row["debit"] = money(side == 0 ? total : 0);
      row["has_credit"] = side == 1;
      row["has_debit"] = side == 0;
      return row;
    };
    for (const auto& [type, byMonth] : groups[side]) {
      Json ms = Json::array();
      Paise typeTotal = 0;
      std::size_t typeCount = 0;
      for (const auto& [k, entries] : byMonth) {
        typeTotal += entries.total;
        typeCount += entries.rows.size();
        ms.push_back(figures({{"key", type + "/" + k}, {"label", std::string(kMonthNames[std::stoi(k.substr(4, 2)) - 1]) + " " + k.substr(0, 4)},
                              {"rows", entries.rows}},
                             entries.total, entries.rows.size()));
      }
      list.push_back(figures({{"key", type}, {"label", type}, {"months", std::move(ms)}}, typeTotal, typeCount));
    }
    return list;
  };
  const auto side = [](Paise p) { return Json{{"label", p < 0 ? "Dr" : p > 0 ? "Cr" : "Nil"}, {"amount", money(p < 0 ? -p : p)}}; };
  Json selections{{"company_guid", c}, {"ledger_guid", ledgerGuid}, {"from_date", from}, {"to_date", to}};
  out.reply = Json{{"page_id", "customer.details"},
                   {"selections", selections},
                   {"state", out.vouchers.empty() && opening == 0 ? "zero" : "available"},
                   {"opening", side(opening)},
                   {"closing", side(closing)},
                   {"debit", money(debit)},
                   {"credit", money(credit)},
                   {"months", std::move(monthList)},
                   {"chart", {{"max_value", money(top)}, {"min_value", money(0)}, {"points", std::move(points)}}},
                   {"groups", {{"debit", groupRows(0)}, {"credit", groupRows(1)}}},
                   {"data_fingerprint", "fp-" + std::to_string(std::hash<std::string>{}(print))}};
  return out;
}

Json customerDetailsVoucher(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                            BooksShelf* shelf = nullptr) {
  const Details d = customerDetails(conn, request, shelf);
  const std::string voucher = textOf(request, "voucher_guid");
  if (textOf(request, "data_fingerprint") != d.reply["data_fingerprint"].get<std::string>())
    throw IngestRefusalError(409, "receivables_changed", "The books changed while loading. Please try again.");
  if (!d.vouchers.count(voucher)) throw IngestRefusalError(404, "not_found", "This voucher is not the customer's in this period.");
  return Json{{"state", "available"},
              {"voucher_guid", faults.anotherDetailsVoucher ? voucher + "-other" : voucher},
              {"selections", d.reply["selections"]},
              {"destination", d.baseTypes.at(voucher) == "Sales" ? "sales.bill_snapshot" : "universal"}};
}

// The town table of the stand-in: a PIN's first two digits name its state; its third digit picks one of
// the state's districts.
struct Town {
  const char* prefix;
  const char* state;
  std::array<const char*, 3> districts;
};
constexpr std::array<Town, 5> kTowns = {{{"41", "Maharashtra", {"Pune", "Mumbai", "Nashik"}},
                                         {"38", "Gujarat", {"Ahmedabad", "Surat", "Vadodara"}},
                                         {"56", "Karnataka", {"Bengaluru", "Mysuru", "Hubballi"}},
                                         {"60", "Tamil Nadu", {"Chennai", "Coimbatore", "Madurai"}},
                                         {"11", "Delhi", {"New Delhi", "Dwarka", "Rohini"}}}};

const Town* townOf(const std::string& pin) {
  for (const Town& t : kTowns)
    if (pin.size() >= 3 && pin.compare(0, 2, t.prefix) == 0) return &t;
  return nullptr;
}

// Each ledger's mailing state and PIN as on the day: the latest detail applicable by then.
const char* const kMailingSql =
    "SELECT DISTINCT ON (row->>'ledger_guid') row->>'ledger_guid', coalesce(row->>'state', ''), coalesce(row->>'pincode', '')"
    " FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledger_mailing_details'"
    "  AND coalesce(row->>'applicable_from', '') <= $2"
    " ORDER BY row->>'ledger_guid', row->>'applicable_from' DESC, id DESC";

Json receivablesByPlace(pg_conn* conn, const Json& request, BooksShelf* shelf = nullptr) {
  const std::string c = textOf(request, "companyGuid"), asOn = ymd(request, "asOnDate");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  const BooksLease lease = booksOf(shelf, conn, c, asOn);
  const Books& b = lease.books();
  std::map<std::string, std::pair<std::string, std::string>> mailing;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kMailingSql, {c, asOn}))
    mailing[r[0].value_or("")] = {r[1].value_or(""), r[2].value_or("")};
  struct Place {
    std::string key, label;
    Paise owed = 0, credit = 0;
    int owing = 0, inCredit = 0;
    Json customers = Json::array();
    std::map<std::string, Place> children;
  };
  std::map<std::string, Place> states;
  Paise owed = 0, credits = 0;
  int owing = 0, inCredit = 0;
  bool unplaced = false;
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, asOn);
  for (const Ledger* l : debtors) {
    const Paise p = -closing.at(l->name);  // what the customer owes
    if (p == 0) continue;
    const auto m = mailing.find(l->guid);
    const std::string stateName = m == mailing.end() ? "" : m->second.first, pin = m == mailing.end() ? "" : m->second.second;
    const Town* town = townOf(pin);
    const std::string stateLabel = stateName.empty() ? "State not recorded" : stateName;
    const std::string districtLabel = town ? town->districts[size_t(pin[2] - '0') % 3] : "District not recorded";
    unplaced = unplaced || stateName.empty() || !town;
    Place& st = states[stateLabel];
    st.key = stateName.empty() ? "unknown" : stateLabel;
    st.label = stateLabel;
    Place& d = st.children[districtLabel];
    d.key = st.key + "-" + districtLabel;
    d.label = districtLabel;
    Json row{{"ledger_guid", l->guid}, {"customer", l->name}, {"state_conflict", town && !stateName.empty() && stateName != town->state},
             {"side", p > 0 ? "owes" : "credit"}};
    if (town) row["city"] = districtLabel, row["city_label"] = "District";
    for (Place* place : {&st, &d}) {
      if (p > 0) place->owed += p, ++place->owing;
      else place->credit += -p, ++place->inCredit;
    }
    if (p > 0) {
      row["amount"] = money(p);
      owed += p;
      ++owing;
    } else {
      row["credit_amount"] = money(-p);
      credits += -p;
      ++inCredit;
    }
    d.customers.push_back(std::move(row));
  }
  const auto placeJson = [](const Place& p) {
    return Json{{"key", p.key},          {"label", p.label},           {"owed", money(p.owed)},         {"owed_exact", money(p.owed)},
                {"customers_owing", p.owing}, {"customers_in_credit", p.inCredit}, {"credit", money(p.credit)},
                {"credit_exact", money(p.credit)}};
  };
  const auto byOwed = [](std::vector<const Place*>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Place* a, const Place* c) { return a->owed != c->owed ? a->owed > c->owed : a->label < c->label; });
  };
  std::vector<const Place*> ordered;
  for (const auto& [k, p] : states) ordered.push_back(&p);
  byOwed(ordered);
  Json list = Json::array();
  for (const Place* st : ordered) {
    Json j = placeJson(*st);
    std::vector<const Place*> ds;
    for (const auto& [k, d] : st->children) ds.push_back(&d);
    byOwed(ds);
    j["districts"] = Json::array();
    for (const Place* d : ds) {
      Json dj = placeJson(*d);
      dj["customers"] = d->customers;
      j["districts"].push_back(std::move(dj));
    }
    list.push_back(std::move(j));
  }
  return Json{{"state", owing == 0 && inCredit == 0 ? "zero" : unplaced ? "partial" : "available"},
              {"company_guid", c},
              {"as_on", asOn},
              {"totals", {{"total_owed", money(owed)}, {"customers_owing", owing}, {"customers_in_credit", inCredit},
                          {"customer_credit_total", money(credits)}}},
              {"presentation", {{"hero_label", "Customers owe us"},
                                {"basis", "Ledger closing balances including GST."},
                                {"place_basis", "A customer is placed by the state and PIN code of his mailing address."},
                                {"caveats", {"A PIN code that lies in another state is flagged on the customer."}},
                                {"states", {{"partial", "Some customers have no mailing state or PIN code."},
                                            {"zero", "No customer owes us anything on this date."}}}}},
              {"states", std::move(list)}};
}

// Every ledger under a root group (its subgroups walked over the groups alone, a loop ending the walk) with
// its closing on the day, its opening on the first day and its credits and debits between, in one read of
// their lines: the group snapshots need no whole-books model.
const char* const kGroupClosingsSql =
    "WITH RECURSIVE g AS (SELECT name, parent, reserved_name FROM books_groups($1)),"
    " tree(name) AS (SELECT name FROM g WHERE name = $3 OR reserved_name = $3"
    "  UNION SELECT g.name FROM g JOIN tree t ON g.parent = t.name),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, coalesce(l.row->>'ledger_guid', l.key) AS guid,"
    "   coalesce(l.row->>'tax_type', '') AS tax, coalesce(l.row->>'gst_duty_head', '') AS head,"
    "   (CASE WHEN jsonb_typeof(l.row->'opening_balance') = 'number' THEN round((l.row->>'opening_balance')::numeric * 100)"
    "    ELSE 0 END)::bigint AS opening"
    "  FROM ingest_rows l WHERE l.company_guid = $1 AND l.tbl = 'ledgers'"
    "   AND (l.row->>'parent' = $3 OR l.row->>'parent' IN (SELECT name FROM tree)) ORDER BY l.row->>'name', l.id),"
    " lines AS MATERIALIZED (SELECT e.line_ledger AS name, coalesce(e.line_paise, 0) AS paise, v.voucher_day AS day"
    "  FROM ingest_rows e JOIN ingest_rows v ON v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
    "   AND v.voucher_day <= $2 AND v.key = e.scope"
    "  WHERE e.company_guid = $1 AND e.tbl = 'voucher_ledger_entries' AND e.line_ledger IN (SELECT name FROM ledgers)),"
    // Summed by ledger first, then joined: one pass over the lines.
    " moved AS (SELECT name, sum(paise) AS total, sum(paise) FILTER (WHERE day < $4) AS before,"
    "  sum(paise) FILTER (WHERE day >= $4 AND paise > 0) AS credits, -sum(paise) FILTER (WHERE day >= $4 AND paise < 0) AS debits"
    "  FROM lines GROUP BY name)"
    " SELECT l.name, l.guid, l.tax, l.head, (l.opening + coalesce(m.total, 0))::bigint::text,"
    "  (l.opening + coalesce(m.before, 0))::bigint::text, coalesce(m.credits, 0)::bigint::text, coalesce(m.debits, 0)::bigint::text"
    " FROM ledgers l LEFT JOIN moved m ON m.name = l.name ORDER BY l.name";

struct GroupLedger {
  Ledger ledger;
  Paise closing = 0, opening = 0, credits = 0, debits = 0;
};

std::vector<GroupLedger> groupLedgers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                      const char* root) {
  std::vector<GroupLedger> out;
  const auto paise = [](const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); };
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kGroupClosingsSql, {company, to, root, from})) {
    GroupLedger g;
    g.ledger.name = r[0].value_or("");
    g.ledger.guid = r[1].value_or("");
    g.ledger.taxType = r[2].value_or("");
    g.ledger.dutyHead = r[3].value_or("");
    g.closing = paise(r[4]);
    g.opening = paise(r[5]);
    g.credits = paise(r[6]);
    g.debits = paise(r[7]);
    out.push_back(std::move(g));
  }
  return out;
}

Json creditorsGroup(pg_conn* conn, const Json& request) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date");
  const std::vector<GroupLedger> creditors = groupLedgers(conn, c, from, to, "Sundry Creditors");
  Json sections = Json::array();
  Paise credit = 0, debit = 0;
  for (const char* key : {"credit", "debit", "nil"}) {
    Json rows = Json::array();
    for (const GroupLedger& g : creditors) {
      const Paise p = g.closing;
      if ((p > 0) != (std::string_view(key) == "credit") || (p < 0) != (std::string_view(key) == "debit")) continue;
      (p > 0 ? credit : debit) += p > 0 ? p : -p;
      rows.push_back({{"ledger_guid", g.ledger.guid}, {"company_guid", c}, {"ledger_name", g.ledger.name}, {"closing", balance(p)}});
    }
    const std::size_t n = rows.size();
    const std::string_view k(key);
    const char* label = k == "credit" ? "Credit balances" : k == "debit" ? "Debit balances" : "Nil balances";
    sections.push_back({{"key", key}, {"label", label}, {"ledger_count", n}, {"rows", std::move(rows)}});
  }
  const Paise net = credit - debit;
  return Json{{"page_id", "group.creditors.snapshot"},
              {"state", "available"},
              {"selections", {{"company_guid", c}, {"from_date", from}, {"to_date", to}}},
              {"identity", {{"company_guid", c}, {"root_group", "Sundry Creditors"}}},
              {"closing", balance(net)},
              {"credit_balances", money(credit)},
              {"debit_balances", money(debit)},
              {"headline_label", net > 0 ? "To pay" : net < 0 ? "Debit balance" : "No balance"},
              {"ledger_count", creditors.size()},
              {"sections", std::move(sections)}};
}

// One creditor's months of the period, every month listed (a quiet one without rows), each with the
// vouchers that touch the creditor: the net of its lines, credit up.
const char* const kCreditorLinesSql =
    "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_number', ''),"
    " sum(coalesce(e.line_paise, 0))::bigint::text FROM ingest_rows e"
    " JOIN ingest_rows v ON v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL AND v.key = e.scope"
    "  AND v.voucher_day >= $3 AND v.voucher_day <= $4"
    " WHERE e.company_guid = $1 AND e.tbl = 'voucher_ledger_entries' AND e.line_ledger = $2"
    " GROUP BY v.key, v.voucher_day, 3, 4 ORDER BY v.voucher_day, v.key";
const char* const kCreditorOthersSql =
    "SELECT scope, line_ledger FROM ingest_rows WHERE company_guid = $1 AND tbl = 'voucher_ledger_entries'"
    " AND scope = ANY($2::text[]) AND line_ledger IS NOT NULL AND line_ledger <> $3 ORDER BY scope, id";

// One creditor's months of the period, every month listed (a quiet one without rows), each with the
// vouchers that touch the creditor: the net of its lines, credit up.
Json creditorMonths(pg_conn* conn, const Json& request) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date"),
                    guid = textOf(request, "ledger_guid");
  Json reply{{"selections", {{"company_guid", c}, {"from_date", from}, {"to_date", to}, {"ledger_guid", guid}}}};
  const std::vector<GroupLedger> creditors = groupLedgers(conn, c, from, to, "Sundry Creditors");
  const GroupLedger* creditor = nullptr;
  for (const GroupLedger& g : creditors)
    if (g.ledger.guid == guid) creditor = &g;
  if (!creditor) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not under Sundry Creditors.";
    return reply;
  }
  const std::string name = creditor->ledger.name;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::map<std::string, Json> months;
  std::map<std::string, std::pair<Paise, Paise>> sums;  // credit, debit
  for (std::string m = from.substr(0, 6); m <= to.substr(0, 6);) {
    months[m] = Json::array();
    sums[m] = {0, 0};
    int y = std::stoi(m.substr(0, 4)), mo = std::stoi(m.substr(4, 2)) + 1;
    if (mo > 12) mo = 1, ++y;
    char next[24];
    std::snprintf(next, sizeof next, "%04d%02d", y, mo);
    m = next;
  }
  struct Row {
    std::string key, day, type, number;
    Paise net = 0;
    Json others = Json::array();
  };
  std::vector<Row> rows;
  std::map<std::string, std::size_t> byKey;
  std::string keys = "{";
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kCreditorLinesSql, {c, name, from, to})) {
    rows.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""),
                    std::strtoll(r[4].value_or("0").c_str(), nullptr, 10), Json::array()});
    byKey[rows.back().key] = rows.size() - 1;
    if (keys.size() > 1) keys += ',';
    keys += '"';
    for (const char ch : rows.back().key) {
      if (ch == '"' || ch == '\\') keys += '\\';
      keys += ch;
    }
    keys += '"';
  }
  keys += '}';
  if (!rows.empty())
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kCreditorOthersSql, {c, keys, name})) {
      Row& row = rows[byKey.at(r[0].value_or(""))];
      const Json other = r[1].value_or("");
      if (std::find(row.others.begin(), row.others.end(), other) == row.others.end()) row.others.push_back(other);
    }
  for (Row& v : rows) {
    const std::string m = v.day.substr(0, 6);
    (v.net >= 0 ? sums[m].first : sums[m].second) += v.net >= 0 ? v.net : -v.net;
    months[m].push_back(Json{{"company_guid", c}, {"ledger_guid", guid}, {"ledger_name", name}, {"voucher_guid", v.key},
                             {"voucher_date", v.day}, {"voucher_type", v.type}, {"voucher_number", v.number},
                             {"signed_amount", money(v.net)}, {"amount_prefix", v.net >= 0 ? "+ " : ""},
                             {"counter_ledger_names", std::move(v.others)}, {"party_label", name},
                             {"entry_id", v.key}, {"key", v.key}});
  }
  Json list = Json::array();
  for (auto& [m, monthRows] : months)
    list.push_back(Json{{"key", m}, {"label", std::string(kMonths[std::stoi(m.substr(4, 2)) - 1]) + " " + m.substr(0, 4)},
                        {"credit", money(sums[m].first)}, {"debit", money(sums[m].second)}, {"rows", std::move(monthRows)}});
  reply["state"] = "available";
  reply["root_group"] = "Sundry Creditors";
  reply["closing"] = balance(creditor->closing);
  reply["months"] = std::move(list);
  return reply;
}

std::string taxCategory(const Ledger& l) {
  const QString type = QString::fromStdString(l.taxType).trimmed().toUpper();
  const QString name = QString::fromStdString(l.name).toUpper();
  if (type == QLatin1String("TDS") || (type.isEmpty() && name.contains(QLatin1String("TDS")))) return "TDS";
  if (type == QLatin1String("TCS") || (type.isEmpty() && name.contains(QLatin1String("TCS")))) return "TCS";
  if (type == QLatin1String("GST") || !l.dutyHead.empty()) return "GST";
  return "Others";
}

Json dutiesTaxGroup(pg_conn* conn, const Json& request) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date");
  const std::vector<GroupLedger> duties = groupLedgers(conn, c, from, to, "Duties & Taxes");
  Paise credits = 0, debits = 0;
  for (const GroupLedger& g : duties) {
    credits += g.credits;
    debits += g.debits;
  }
  Json categories = Json::array();
  Paise grossDebit = 0, grossCredit = 0, open = 0, close = 0;
  for (const char* name : {"GST", "TDS", "TCS", "Others"}) {
    Json ledgers = Json::array();
    Paise dr = 0, cr = 0;
    for (const GroupLedger& g : duties) {
      if (taxCategory(g.ledger) != name) continue;
      const Paise p = g.closing;
      (p < 0 ? dr : cr) += p < 0 ? -p : p;
      open += g.opening;
      close += p;
      ledgers.push_back({{"ledger_guid", g.ledger.guid}, {"company_guid", c}, {"ledger_name", g.ledger.name}, {"category", name},
                         {"opening", balance(g.opening)}, {"closing", balance(p)}, {"is_nil_closing", p == 0}});
    }
    grossDebit += dr;
    grossCredit += cr;
    const std::size_t n = ledgers.size();
    categories.push_back({{"name", name}, {"gross_debit_balances", money(dr)}, {"gross_credit_balances", money(cr)},
                          {"ledger_count", n}, {"ledgers", std::move(ledgers)}});
  }
  return Json{{"page_id", "group.duties_tax.snapshot"},
              {"state", "available"},
              {"selections", {{"company_guid", c}, {"from_date", from}, {"to_date", to}}},
              {"identity", {{"company_guid", c}, {"kind", "duties_tax_group"}, {"root_group", "Duties & Taxes"}}},
              {"data_fingerprint", cloud_standin::booksVersion(conn, c)},
              {"balances", {{"opening", balance(open)}, {"closing", balance(close)}}},
              {"gross_debit_balances", money(grossDebit)},
              {"gross_credit_balances", money(grossCredit)},
              {"movement", {{"credits", money(credits)}, {"debits", money(debits)}}},
              {"ledger_count", duties.size()},
              {"categories", std::move(categories)}};
}

const char* const kCashMeaning =
    "Money received from customers into cash or bank during the period. Credit notes, discounts, TDS and other "
    "non-cash adjustments are excluded.";

Json customerCollections(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                         BooksShelf* shelf = nullptr) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date");
  const BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  struct Customer {
    Paise paise = 0;
    std::vector<const Share*> shares;
  };
  const std::vector<Share> shares = b.receiptShares(from, to);
  std::map<std::string, Customer> byLedger;
  std::map<std::string, Paise> byMonth;
  // Vouchers in day order, each with its customers' shares.
  std::vector<std::pair<const Voucher*, std::vector<const Share*>>> evidence;
  for (const Share& s : shares) {
    if (s.paise == 0) continue;
    Customer& got = byLedger[s.ledger];
    got.paise += s.paise;
    got.shares.push_back(&s);
    byMonth[s.voucher->day.substr(0, 6)] += s.paise;
    if (evidence.empty() || evidence.back().first != s.voucher) evidence.push_back({s.voucher, {}});
    evidence.back().second.push_back(&s);
  }
  std::vector<std::pair<const Ledger*, const Customer*>> got;
  Paise total = 0;
  for (const auto& [name, customer] : byLedger)
    if (customer.paise != 0) {
      got.push_back({&b.ledgers[b.byName.at(name)], &customer});
      total += customer.paise;
    }
  std::stable_sort(got.begin(), got.end(), [](const auto& a, const auto& x) { return a.second->paise > x.second->paise; });
  Json rows = Json::array();
  for (const auto& [l, customer] : got) {
    Json guids = Json::array();
    for (const Share* s : customer->shares) guids.push_back(s->voucher->key);
    rows.push_back({{"ledger_guid", l->guid}, {"customer_name", l->name}, {"company_guid", c},
                    {"current", {{"from", from}, {"to", to}, {"voucher_guids", std::move(guids)}}},
                    {"state", "available"}, {"amount", money(customer->paise)}});
  }
  Json vouchers = Json::array();
  for (const auto& [v, parts] : evidence) {
    Json occurrences = Json::array();
    for (const Share* s : parts)
      occurrences.push_back({{"company_guid", c}, {"voucher_guid", v->key}, {"ledger_guid", b.ledgers[b.byName.at(s->ledger)].guid},
                             {"customer_name", s->ledger}, {"date", v->day}, {"state", "available"},
                             {"received_amount", money(s->paise)}, {"voucher_number", v->number},
                             {"voucher_type", v->type}});
    vouchers.push_back({{"company_guid", c}, {"voucher_guid", v->key}, {"customer_occurrences", std::move(occurrences)}});
  }
  if (!vouchers.empty() && faults.receiptTwice) {
    Json& first = vouchers[0]["customer_occurrences"];
    first.push_back(first[0]);
  }
  if (!vouchers.empty() && faults.anotherVoucher) vouchers[0]["customer_occurrences"][0]["voucher_guid"] = "another-voucher";
  Json months = Json::array();
  for (const auto& [month, p] : byMonth) months.push_back({{"month", month}, {"amount", money(p)}});
  const std::size_t n = rows.size();
  Json reply{{"page_id", "receivables.customer_collections"}, {"company_guid", c}, {"from_date", from}, {"to_date", to},
             {"months", std::move(months)},
             {"answer", {{"selections", {{"company_guid", c}}}, {"current", {{"from", from}, {"to", to}}},
                         {"export_rows", std::move(rows)}, {"evidence_vouchers", std::move(vouchers)},
                         {"metadata", {{"cash_meaning", kCashMeaning}}},
                         {"state", "available"}, {"amount", money(total)}, {"customer_count", n}}}};
  if (const Json* month = json::present(request, "selected_month")) reply["selected_month"] = *month;
  else if (faults.echoUnsentMonth) reply["selected_month"] = from.substr(0, 6);
  return reply;
}

// Customers paying slower or faster: per customer, the whole days from each bill to its full payment for
// bills fully paid in the period, oldest payment first; the last `sample_size` bills are the recent group
// and the `sample_size` before them the earlier one. Fewer than twice that many paid bills: unknown.
Json payingSpeed(pg_conn* conn, const Json& request, bool faster, const cloud_standin::ReceivablesQuestionSwitches& faults,
                 BooksShelf* shelf = nullptr) {
  const std::string c = company(request), from = ymd(request, "from_date"), to = ymd(request, "to_date");
  if (from > to) throw IngestRefusalError(400, "invalid_request", "from_date must not be after to_date");
  const std::int64_t sample = json::integer(request, "sample_size").value_or(2);
  if (sample < 1 || sample > 50) throw IngestRefusalError(400, "invalid_request", "sample_size must be 1 to 50");
  const std::string direction = faster ? "faster" : "slower";
  // Without a shelf the bill book is read on a side connection while the books are read here: one after
  // the other they were most of a first read.
  std::future<cloud_standin::BillBook> billsAside;
  if (!shelf)
    billsAside = stored_rows::readAside(conn, [c, to](pg_conn* side) { return cloud_standin::BillBook::readAtOnce(side, c, to, {}, false); });
  BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, to);
  // Only money naming a bill pays it, as the bill references read.
  if (billsAside.valid()) lease.held->bills = std::make_shared<const cloud_standin::BillBook>(billsAside.get());
  const cloud_standin::BillBook& book = lease.bills(conn, c, to);
  struct Found {
    const Ledger* ledger;
    std::int64_t earlier, recent;
  };
  std::vector<Found> found;
  std::int64_t assessed = 0, unknown = 0;
  const auto mean = [](const std::vector<std::int64_t>& d, size_t begin, size_t end) {
    std::int64_t sum = 0;
    for (size_t i = begin; i < end; ++i) sum += d[i];
    const std::int64_t n = std::int64_t(end - begin);
    return (2 * sum + n) / (2 * n);  // whole days, half up (days are never negative)
  };
  for (const Ledger* l : debtors) {
    std::vector<std::pair<std::string, std::int64_t>> paid;  // (paid on, days)
    for (const cloud_standin::BookBill* bill : book.billsOf(l->name)) {
      if (!bill->debit || bill->opening) continue;
      const std::string on = bill->paidOn();
      if (on.empty() || on < from || on > to) continue;
      paid.push_back({on + bill->date + bill->name, std::max<std::int64_t>(0, cloud_standin::daysBetween(bill->date, on))});
    }
    if (std::int64_t(paid.size()) < 2 * sample) {
      ++unknown;
      continue;
    }
    std::sort(paid.begin(), paid.end());
    std::vector<std::int64_t> days;
    for (const auto& p : paid) days.push_back(p.second);
    ++assessed;
    const size_t n = days.size(), s = size_t(sample);
    const std::int64_t earlier = mean(days, n - 2 * s, n - s), recent = mean(days, n - s, n);
    if (faster ? recent < earlier : recent > earlier) found.push_back({l, earlier, recent});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& x) {
    const std::int64_t da = std::abs(a.recent - a.earlier), dx = std::abs(x.recent - x.earlier);
    return da != dx ? da > dx : a.ledger->name < x.ledger->name;
  });
  Json rows = Json::array();
  for (const Found& f : found) {
    Json row{{"company_guid", c}, {"ledger_guid", f.ledger->guid}, {"customer", f.ledger->name},
             {"shift", faster ? "improved" : "worsened"}, {"earlier_days", f.earlier}, {"recent_days", f.recent},
             {"sample_size", sample}, {"amount", money(-closing.at(f.ledger->name))},
             {"drill", {{"company_guid", c}, {"ledger_guid", f.ledger->guid}, {"from_date", from}, {"to_date", to}}}};
    if (faster) row["days_faster"] = f.earlier - f.recent;
    else row["headline"] = "Now takes " + std::to_string(f.recent - f.earlier) + " days longer to pay";
    rows.push_back(std::move(row));
  }
  const std::int64_t count = std::int64_t(rows.size()) + (faults.countOffByOne ? 1 : 0);
  Json reply{{"page_id", "receivables.customers_paying_" + direction},
             {"selection", {{"company_guid", c}, {"from_date", from}, {"to_date", to}}},
             {"as_on", to}};
  if (debtors.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "These books have no customers under Sundry Debtors.";
    reply["rows"] = Json::array();
    return reply;
  }
  reply["state"] = rows.empty() ? "zero" : "available";
  reply[direction + "_count"] = count;
  reply["assessed_count"] = assessed;
  reply["unknown_count"] = unknown;
  reply["customer_count"] = assessed + unknown;
  reply["rows"] = std::move(rows);
  reply["field_info"] = {
      {"groups", "For each customer, the bills fully paid in the period are taken in the order they were paid: the last " +
                     std::to_string(sample) + " form the recent group and the " + std::to_string(sample) +
                     " before them the earlier group."},
      {"days", "Days to pay are counted from the bill date to the day the last of the bill was paid, averaged over "
               "the group and rounded to whole days."},
      {"unknown", "Customers with fewer than " + std::to_string(2 * sample) +
                      " bills paid in the period need more payment history and are not compared."},
      {"balance", "The balance is the customer's ledger closing on the last day, including GST."}};
  return reply;
}

}  // namespace receivables_rows

namespace cloud_standin {

namespace rr = receivables_rows;

Json customerCollectionsAnswer(pg_conn* conn, const Json& request) { return rr::customerCollections(conn, request, {}); }
Json payingSlowerAnswer(pg_conn* conn, const Json& request) { return rr::payingSpeed(conn, request, false, {}); }

void registerReceivablesQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                       std::shared_ptr<ReceivablesQuestionSwitches> switches) {
  auto mutex = std::make_shared<std::mutex>();
  auto shelf = std::make_shared<rr::BooksShelf>();
  // The prepared receivables answers' fault: the books changed while the answer loaded.
  const auto booksChanged = [switches, mutex] {
    std::lock_guard lock(*mutex);
    if (switches->booksChanged <= 0) return;
    --switches->booksChanged;
    throw IngestRefusalError(409, "receivables_changed", "The books changed while loading. Please try again.");
  };
  const auto add = [&](const char* name, std::function<Json(pg_conn*, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, std::move(call));
  };
  add("getFinalDebtorsGroup", [switches, mutex, shelf](pg_conn* c, const Json& q) {
    ReceivablesQuestionSwitches faults;
    {
      std::lock_guard lock(*mutex);
      faults = *switches;
    }
    return rr::debtorsGroup(c, q, faults, shelf.get());
  });
  addCompanyReadRoute(standin, cloud, {"getFinalReceivablesByPlace", "companyGuid", true},
                      [shelf](pg_conn* c, const Json& q) { return rr::receivablesByPlace(c, q, shelf.get()); });
  add("getFinalCustomerDetails", [shelf](pg_conn* c, const Json& q) { return rr::customerDetails(c, q, shelf.get()).reply; });
  add("getFinalCustomerDetailsVoucher", [switches, mutex, shelf](pg_conn* c, const Json& q) {
    ReceivablesQuestionSwitches faults;
    {
      std::lock_guard lock(*mutex);
      faults = *switches;
    }
    return rr::customerDetailsVoucher(c, q, faults, shelf.get());
  });
  for (const bool faster : {false, true})
    add(faster ? "getFinalCustomersPayingFaster" : "getFinalCustomersPayingSlower", [switches, mutex, faster, shelf](pg_conn* c, const Json& q) {
      ReceivablesQuestionSwitches faults;
      {
        std::lock_guard lock(*mutex);
        faults = *switches;
      }
      return rr::payingSpeed(c, q, faster, faults, shelf.get());
    });
  add("getFinalCreditorsGroupSnapshot", &rr::creditorsGroup);
  add("getFinalCreditorMonths", &rr::creditorMonths);
  add("getFinalDutiesTaxGroupSnapshot", &rr::dutiesTaxGroup);
  add("getFinalCustomerCollections", [switches, mutex, booksChanged, shelf](pg_conn* c, const Json& q) {
    booksChanged();
    ReceivablesQuestionSwitches faults;
    {
      std::lock_guard lock(*mutex);
      faults = *switches;
    }
    return rr::customerCollections(c, q, faults, shelf.get());
  });
  // Answered as text: the collection priority's reply runs to 15 MB on large books, written as it is.
  addCompanyReadTextRoute(standin, cloud, {"getFinalBusinessQuestionExport", "company_guid", true},
                          [cloud, switches, mutex, booksChanged](pg_conn* c, const Json& q) {
    booksChanged();
    // Other areas' exports under their report ids; what is left is the collection priority's.
    if (const auto it = cloud->businessExports.find(json::toStd(json::textOf(q, "report_id"))); it != cloud->businessExports.end())
      return it->second(c, q).dump();
    CollectionPrioritySwitches faults;
    {
      std::lock_guard lock(*mutex);
      faults = switches->priority;
    }
    return collectionPriorityText(c, q, faults);
  });
}

}  // namespace cloud_standin
