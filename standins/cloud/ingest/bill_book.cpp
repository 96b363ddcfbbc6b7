#include "standins/cloud/ingest/bill_book.h"

#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/revenue_flow.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

namespace cloud_standin {

namespace {
thread_local stored_rows::SideConnections* besideReads = nullptr;
}

BillReadsBeside::BillReadsBeside(stored_rows::SideConnections* side) : before_(besideReads) { besideReads = side; }
BillReadsBeside::~BillReadsBeside() { besideReads = before_; }
stored_rows::SideConnections* BillReadsBeside::current() { return besideReads; }

}  // namespace cloud_standin

namespace bill_book_rows {

using stored_rows::TextRow;

// Above this many ledgers named, a read is of many ledgers (see BillReadsBeside).
constexpr size_t kManyLedgers = 20;

// A read over a side connection of the thread's BillReadsBeside, going at once; not valid when there is none
// or no connection is free.
template <class T, class F>
std::future<T> besideRead(pg_conn* like, F read) {
  stored_rows::SideConnections* pool = cloud_standin::BillReadsBeside::current();
  pg_conn* side = pool ? pool->take(like) : nullptr;
  if (!side) return {};
  return std::async(std::launch::async, [pool, side, read] {
    struct Give {
      stored_rows::SideConnections* pool;
      pg_conn* conn;
      ~Give() { pool->give(conn); }
    } give{pool, side};
    return read(side);
  });
}
using stored_rows::textRows;

Kind kindOf(std::string_view billType) {
  char folded[12];
  size_t n = 0;
  for (const unsigned char c : billType) {
    if (std::isspace(c)) continue;
    if (n == sizeof folded) return Kind::Other;  // longer than any kind
    folded[n++] = char(std::tolower(c));
  }
  const std::string_view k(folded, n);
  if (k == "newref") return Kind::NewRef;
  if (k == "agstref" || k == "againstref") return Kind::AgstRef;
  if (k == "onaccount") return Kind::OnAccount;
  if (k == "advance") return Kind::Advance;
  return Kind::Other;
}

std::int64_t toInt(const std::optional<std::string>& s) { return s ? std::strtoll(s->c_str(), nullptr, 10) : 0; }

#define VELMORA_BILL_PAISE(r, key)                                                                   \
  "(CASE WHEN jsonb_typeof(" r ".row->'" key "') = 'number' THEN round((" r ".row->>'" key "')::numeric" \
  " * 100) ELSE 0 END)"

// The opening bills, then every bill line of a counting voucher up to the day, in the books' order. The
// ledger filter is bound even when empty, so one statement serves both reads. The lines are read so only
// where a voucher's day is not eight digits (see `lines` below).
const char* const kOpeningSql =
    "SELECT l.row->>'name', o.row->>'bill_name', o.row->>'bill_date', " VELMORA_BILL_PAISE("o", "opening_amount") "::text"
    " FROM books_stored($1, 'ledger_bill_allocations') o JOIN books_stored($1, 'ledgers') l ON l.key ="
    " o.row->>'ledger_guid'"
    " WHERE ($2 = '' OR l.row->>'name' = $2)"
    " ORDER BY o.row->>'bill_date', o.id";
const char* const kLinesSql =
    "SELECT b.row->>'ledger_name', b.row->>'bill_name', b.row->>'bill_type', " VELMORA_BILL_PAISE("b", "amount") "::text,"
    "   v.row->>'date', b.row->>'bill_credit_period', v.key, v.row->>'voucher_number', v.row->>'voucher_type'"
    " FROM books_stored($1, 'voucher_bill_allocations') b JOIN books_stored($1, 'vouchers') v ON v.key = b.scope"
    " WHERE ($2 = '' OR b.line_ledger = $2)"
    "   AND v.row->>'date' <= $3 AND books_counts(v.row) ORDER BY v.row->>'date', v.id, b.id";

// The same two reads for a list of ledgers ($2, a text array), in the books' order.
const char* const kLedgersOpeningSql =
    "SELECT l.row->>'name', o.row->>'bill_name', o.row->>'bill_date', " VELMORA_BILL_PAISE("o", "opening_amount") "::text"
    " FROM books_stored($1, 'ledger_bill_allocations') o JOIN books_stored($1, 'ledgers') l ON l.key ="
    " o.row->>'ledger_guid'"
    " WHERE l.row->>'name' = ANY($2::text[])"
    " ORDER BY o.row->>'bill_date', o.id";
const char* const kLedgersLinesSql =
    "SELECT b.line_ledger, b.row->>'bill_name', b.row->>'bill_type', coalesce(b.line_paise, 0)::text,"
    "   v.voucher_day, b.row->>'bill_credit_period', v.key,"
    "   CASE WHEN v.voucher_texts IS NULL THEN v.row->>'voucher_number' ELSE v.voucher_texts[1] END,"
    "   CASE WHEN v.voucher_texts IS NULL THEN v.row->>'voucher_type' ELSE v.voucher_texts[2] END"
    " FROM books_stored($1, 'voucher_bill_allocations') b CROSS JOIN LATERAL (SELECT v.id, v.key, v.voucher_day,"
    " v.voucher_texts, v.row FROM"
    " books_stored($1, 'vouchers') v WHERE v.key = b.scope AND v.voucher_day <= $3 LIMIT 1) v"
    " WHERE b.line_ledger IS NOT NULL"
    "   AND b.line_ledger = ANY($2::text[])"
    " ORDER BY v.voucher_day, v.id, b.id";

// The bill lines and their vouchers read apart, each from an index that holds all it needs (the line's
// voucher, ledger, bill texts, amount and credit period; the counting voucher's day, number and type), and
// joined and put in the books' order here: on the large books the planner joined them a row at a time and
// the sort by day in the text order took a quarter of the read. A line or voucher whose texts were too long
// to keep beside the row is read from its row; a line without a ledger keeps no amount there either.
#define VELMORA_BILL_LINE_COLUMNS                                                                              \
  "SELECT b.scope, b.id::text, b.line_ledger, (t)[1], (t)[2], p::text, terms FROM (SELECT b.scope, b.id, b.line_ledger," \
  " coalesce(b.bill_texts, (SELECT ARRAY[r.row->>'bill_name', r.row->>'bill_type']"                                \
  "  FROM books_row_by_id(b.id) r)) AS t,"                                                                          \
  " CASE WHEN b.line_ledger IS NOT NULL THEN coalesce(b.line_paise, 0) ELSE (SELECT " VELMORA_BILL_PAISE("r", "amount")  \
  "  FROM books_row_by_id(b.id) r) END AS p,"                                                                      \
  " coalesce(b.bill_terms, (SELECT r.row->>'bill_credit_period' FROM books_row_by_id(b.id) r)) AS terms"          \
  " FROM books_stored($1, 'voucher_bill_allocations') b"
const char* const kAllBillLinesSql = VELMORA_BILL_LINE_COLUMNS ") b";
const char* const kSomeBillLinesSql = VELMORA_BILL_LINE_COLUMNS " WHERE b.line_ledger = ANY($2::text[])) b";
// Every bill line in two halves by its voucher's key (below a pivot, and from it or without a voucher).
const char* const kBillLinesBelowSql = VELMORA_BILL_LINE_COLUMNS " WHERE b.scope < $2) b";
const char* const kBillLinesFromSql = VELMORA_BILL_LINE_COLUMNS " WHERE (b.scope >= $2 OR b.scope IS NULL)) b";
#undef VELMORA_BILL_LINE_COLUMNS
#define VELMORA_BILL_VOUCHER_COLUMNS                                                                    \
  "SELECT v.key, v.id::text, v.voucher_day, (t)[1], (t)[2] FROM (SELECT v.key, v.id, v.voucher_day,"    \
  " coalesce(v.voucher_texts, (SELECT ARRAY[r.row->>'voucher_number', r.row->>'voucher_type']"    \
  "  FROM books_row_by_id(v.id) r)) AS t FROM books_counting_vouchers($1) v WHERE v.voucher_day <= $2"
// Every counting voucher to the day; or those of the keys in $3 (a text array) when the lines name few.
const char* const kAllBillVouchersSql = VELMORA_BILL_VOUCHER_COLUMNS ") v";
// Every counting voucher whatever its day, the day compared here: the database compares the days in the
// books' collation, a tenth of a microsecond or more a voucher, where two days of eight digits compare alike
// by their bytes.
const char* const kEveryBillVoucherSql =
    "SELECT v.key, v.id::text, v.voucher_day, (t)[1], (t)[2] FROM (SELECT v.key, v.id, v.voucher_day,"
    " coalesce(v.voucher_texts, (SELECT ARRAY[r.row->>'voucher_number', r.row->>'voucher_type'] FROM"
    " books_row_by_id(v.id) r"
    "  )) AS t FROM books_counting_vouchers($1) v) v";
// The same in two halves by key (below a pivot, and from it), read at once on two connections.
const char* const kEveryBillVoucherBelowSql =
    "SELECT v.key, v.id::text, v.voucher_day, (t)[1], (t)[2] FROM (SELECT v.key, v.id, v.voucher_day,"
    " coalesce(v.voucher_texts, (SELECT ARRAY[r.row->>'voucher_number', r.row->>'voucher_type'] FROM"
    " books_row_by_id(v.id) r"
    "  )) AS t FROM books_counting_vouchers($1) v WHERE v.key < $2) v";
const char* const kEveryBillVoucherFromSql =
    "SELECT v.key, v.id::text, v.voucher_day, (t)[1], (t)[2] FROM (SELECT v.key, v.id, v.voucher_day,"
    " coalesce(v.voucher_texts, (SELECT ARRAY[r.row->>'voucher_number', r.row->>'voucher_type'] FROM"
    " books_row_by_id(v.id) r"
    "  )) AS t FROM books_counting_vouchers($1) v WHERE v.key >= $2) v";
const char* const kVoucherKeyEndsSql =
    "SELECT min(key), max(key) FROM books_counting_vouchers($1)";

// A key about halfway between the least and the greatest voucher key, for keys that share a prefix and go on
// in hex digits (the company's GUID, then a number: "<guid>-0000870b"); empty for keys of any other make,
// which then all fall in the later half. Any key splits the vouchers in two; this one about evenly.
std::string halfwayKey(const std::string& lo, const std::string& hi) {
  size_t common = 0;
  while (common < lo.size() && common < hi.size() && lo[common] == hi[common]) ++common;
  const auto hexTail = [common](const std::string& k) -> std::optional<unsigned long long> {
    const std::string tail = k.substr(std::min(common, k.size()), 12);
    unsigned long long v = 0;
    for (const char c : tail) {
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
      v = v * 16 + unsigned(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    for (size_t i = tail.size(); i < 12; ++i) v *= 16;
    return v;
  };
  const std::optional<unsigned long long> a = hexTail(lo), b = hexTail(hi);
  if (!a || !b || *b <= *a + 1) return {};
  char digits[13];
  std::snprintf(digits, sizeof digits, "%012llx", *a + (*b - *a) / 2);
  return hi.substr(0, common) + digits;
}
const char* const kSomeBillVouchersSql = VELMORA_BILL_VOUCHER_COLUMNS " AND v.key = ANY($3::text[])) v";
#undef VELMORA_BILL_VOUCHER_COLUMNS

using revenue_flow::textArray;

bool isDigitsDay(const std::string& day) {
  return day.size() == 8 && std::all_of(day.begin(), day.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::vector<TextRow> openings(pg_conn* conn, const std::string& company, const std::string& ledgerName) {
  return textRows(conn, kOpeningSql, {company, ledgerName});
}

std::vector<TextRow> linesInSqlOrder(pg_conn* conn, const std::string& company, const std::vector<std::string>* ledgers,
                                     const std::string& asOnYmd) {
  return ledgers ? textRows(conn, kLedgersLinesSql, {company, textArray(*ledgers), asOnYmd})
                 : textRows(conn, kLinesSql, {company, std::string(), asOnYmd});
}

// A text as a bill line holds it: a null view for an SQL null.
std::string_view viewOf(const stored_rows::RowView& r, int column) {
  return r.isNull(column) ? std::string_view() : r.text(column);
}

// A whole number as strtoll reads one in base 10 (leading spaces, a sign, digits up to the first other
// character, clamped on overflow), from a view that need not end in a nul.
long long wholeOf(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned long long v = 0;
  const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
  bool over = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const unsigned d = unsigned(s[i] - '0');
    if (over || v > (limit - d) / 10) {
      over = true;
      continue;
    }
    v = v * 10 + d;
  }
  if (over) v = limit;
  return negative ? (v == 9223372036854775808ULL ? std::numeric_limits<long long>::min() : -(long long)v) : (long long)v;
}

struct LineStore {
  struct Voucher {
    long long id = 0;
    int dayNumber = 0;  // the day's eight digits as a number: in the same order
    bool read = false;  // found among the counting vouchers to the day
    std::string_view key, day, number, type;  // views into the replies held (null views for nulls)
  };
  // The replies the lines' and vouchers' texts are views into, held while the lines are.
  std::vector<stored_rows::HeldRows> held;
  // Which of `held` is every counting voucher of the company whatever its day, when one is and every day
  // in it is eight digits.
  std::optional<size_t> everyVoucher;
  std::vector<TextRow> joined;
  // The vouchers the lines name, in a flat table keyed by the lines' keys: a voucher no line names is not
  // kept, and nothing is copied (a node per voucher, and finding each of every counting voucher among them,
  // was most of reading the books' lines).
  std::vector<Voucher> vouchers;
  struct Slot {
    std::uint32_t at = 0;  // one past the voucher's place; 0: empty
    std::uint32_t hash = 0;
  };
  std::vector<Slot> table;
  size_t mask = 0;
  void size(size_t keys) {
    size_t n = 16;
    while (n < keys * 2) n <<= 1;
    table.assign(n, Slot{});
    mask = n - 1;
    vouchers.reserve(keys);
  }
  static size_t hashOf(std::string_view k) { return std::hash<std::string_view>()(k); }
  Voucher* find(std::string_view k) {
    const size_t h = hashOf(k);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = table[i];
      if (!s.at) return nullptr;
      if (s.hash == std::uint32_t(h) && vouchers[s.at - 1].key == k) return &vouchers[s.at - 1];
    }
  }
  void add(std::string_view k) {
    const size_t h = hashOf(k);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = table[i];
      if (!s.at) {
        vouchers.push_back({});
        vouchers.back().key = k;
        s = {std::uint32_t(vouchers.size()), std::uint32_t(h)};
        return;
      }
      if (s.hash == std::uint32_t(h) && vouchers[s.at - 1].key == k) return;
    }
  }
};

void LineStoreDeleter::operator()(LineStore* s) const { delete s; }

// A voucher row's id, day, number and type (its columns 1 to 4) into the store's voucher, marked read.
void takeVoucherRow(LineStore::Voucher& v, const stored_rows::RowView& r) {
  v.read = true;
  v.id = wholeOf(r.text(1));
  v.day = viewOf(r, 2);
  v.number = viewOf(r, 3);
  v.type = viewOf(r, 4);
  v.dayNumber = int(wholeOf(v.day.data() ? v.day : std::string_view("0")));
}

// A bill line as read: scope, id, ledger, bill, kind, paise, credit period (views into the replies held).
using BillLine = std::array<std::string_view, 7>;

// Bill lines in the books' order (day, voucher, line), with the sort keys beside each line so the sort reads
// no voucher (reaching each line's voucher again for every comparison was most of the sort).
std::vector<cloud_standin::BillBook::Line> orderedLines(LineStore& store, const std::vector<BillLine>& billLines) {
  struct Keyed {
    int dayNumber;
    long long voucherId, line;
    const LineStore::Voucher* voucher;
    const BillLine* row;
  };
  std::vector<Keyed> order;
  order.reserve(billLines.size());
  for (const BillLine& r : billLines) {
    if (!r[0].data()) continue;
    const LineStore::Voucher* v = store.find(r[0]);
    if (!v || !v->read) continue;
    order.push_back({v->dayNumber, v->id, wholeOf(r[1].data() ? r[1] : std::string_view("0")), v, &r});
  }
  std::sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
    if (a.dayNumber != b.dayNumber) return a.dayNumber < b.dayNumber;
    if (a.voucherId != b.voucherId) return a.voucherId < b.voucherId;
    return a.line < b.line;
  });
  std::vector<cloud_standin::BillBook::Line> out;
  out.reserve(order.size());
  for (const Keyed& k : order) {
    const BillLine& r = *k.row;
    const LineStore::Voucher& v = *k.voucher;
    out.push_back({r[2], r[3], r[4], r[5], v.day, r[6], v.key, v.number, v.type});
  }
  return out;
}

std::vector<cloud_standin::BillBook::Line> readLines(pg_conn* conn, const std::string& company,
                                                     const std::vector<std::string>* ledgers, const std::string& asOnYmd,
                                                     std::unique_ptr<LineStore, LineStoreDeleter>& held, size_t fewVouchers,
                                                     bool vouchersAside) {
  using Line = cloud_standin::BillBook::Line;
  held.reset(new LineStore);
  LineStore& store = *held;
  std::vector<Line> out;
  const auto asRead = [&] {
    store.joined = linesInSqlOrder(conn, company, ledgers, asOnYmd);
    out.clear();
    out.reserve(store.joined.size());
    const auto v = [](const std::optional<std::string>& t) { return t ? std::string_view(*t) : std::string_view(); };
    for (const TextRow& r : store.joined) out.push_back({v(r[0]), v(r[1]), v(r[2]), v(r[3]), v(r[4]), v(r[5]), v(r[6]), v(r[7]), v(r[8])});
    return out;
  };
  if (ledgers && ledgers->empty()) return out;
  // Every counting voucher to the day, read meanwhile on a side connection: what the many lines of a
  // company's book need, and as good as the few a ledger's name (only the vouchers the lines name are kept).
  std::future<stored_rows::HeldRows> aside;
  // With a day of eight digits every voucher is read and its day compared here; a voucher whose day is not
  // eight digits sends the read to the database's order below, as one among those to the day does.
  const bool daysHere = vouchersAside && isDigitsDay(asOnYmd);
  if (vouchersAside)
    aside = stored_rows::readAside(conn, [company, asOnYmd, daysHere](pg_conn* side) {
      return daysHere ? stored_rows::HeldRows(side, kEveryBillVoucherSql, {company})
                      : stored_rows::HeldRows(side, kAllBillVouchersSql, {company, asOnYmd});
    });
  else if (!ledgers || ledgers->size() > kManyLedgers)
    aside = besideRead<stored_rows::HeldRows>(conn, [company, asOnYmd](pg_conn* side) {
      return stored_rows::HeldRows(side, kAllBillVouchersSql, {company, asOnYmd});
    });
  // Many ledgers named: the later half's lines are read beside the first half's (the lines are put in the
  // books' order below, whatever order they come in).
  std::future<stored_rows::HeldRows> laterHalf;
  if (ledgers && ledgers->size() > kManyLedgers) {
    const std::vector<std::string> later(ledgers->begin() + std::ptrdiff_t(ledgers->size() / 2), ledgers->end());
    laterHalf = besideRead<stored_rows::HeldRows>(conn, [company, names = textArray(later)](pg_conn* side) {
      return stored_rows::HeldRows(side, kSomeBillLinesSql, {company, names});
    });
  }
  // The bill lines as views into the replies.
  std::vector<BillLine> billLines;
  const auto take = [&](stored_rows::HeldRows rows) {
    rows.each([&](const stored_rows::RowView& r) {
      billLines.push_back({viewOf(r, 0), viewOf(r, 1), viewOf(r, 2), viewOf(r, 3), viewOf(r, 4), viewOf(r, 5), viewOf(r, 6)});
    });
    store.held.push_back(std::move(rows));
  };
  if (laterHalf.valid()) {
    take(stored_rows::HeldRows(
        conn, kSomeBillLinesSql,
        {company, textArray(std::vector<std::string>(ledgers->begin(), ledgers->begin() + std::ptrdiff_t(ledgers->size() / 2)))}));
    take(laterHalf.get());
  } else {
    take(ledgers ? stored_rows::HeldRows(conn, kSomeBillLinesSql, {company, textArray(*ledgers)})
                 : stored_rows::HeldRows(conn, kAllBillLinesSql, {company}));
  }
  store.size(billLines.size());
  for (const BillLine& r : billLines)
    if (r[0].data()) store.add(r[0]);
  bool digitsDays = true;
  const auto keep = [&](const stored_rows::RowView& r) {
    const std::string_view day = r.text(2);  // "" for none
    digitsDays = digitsDays && day.size() == 8 &&
                 std::all_of(day.begin(), day.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (daysHere && day > std::string_view(asOnYmd)) return;
    if (LineStore::Voucher* v = store.find(r.text(0)); v && !v->read) takeVoucherRow(*v, r);
  };
  const auto keepAll = [&](stored_rows::HeldRows rows) {
    rows.each(keep);
    store.held.push_back(std::move(rows));
  };
  if (aside.valid() && (vouchersAside || billLines.size() > fewVouchers)) {
    keepAll(aside.get());
    if (daysHere && digitsDays) store.everyVoucher = store.held.size() - 1;
  } else if (billLines.size() > fewVouchers) {
    keepAll(stored_rows::HeldRows(conn, kAllBillVouchersSql, {company, asOnYmd}));
  } else if (!billLines.empty()) {
    std::vector<std::string> keys;
    keys.reserve(billLines.size());
    for (const BillLine& r : billLines)
      if (r[0].data()) keys.emplace_back(r[0]);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    keepAll(stored_rows::HeldRows(conn, kSomeBillVouchersSql, {company, asOnYmd, textArray(keys)}));
  }
  // A day that is not eight digits may sort otherwise in the database's text order: that read orders it.
  if (!digitsDays) return asRead();
  return orderedLines(store, billLines);
}

// The lines of some ledgers, a part of them at a time, with every counting voucher they name found: what
// `readLines` reads, kept apart by part.
struct PartLines {
  std::unique_ptr<LineStore, LineStoreDeleter> store{new LineStore};
  std::vector<std::vector<BillLine>> parts;
};

// Each part's lines (`parts`, a read each: all but the first read beside when a connection is free) and every
// counting voucher to the day from the two halves of every voucher of the company, `below` and `from` the pivot
// (the later read here on `conn` when it is not under way), each day compared here (`asOnYmd` is eight digits).
// None when a voucher's day is not eight digits: the database's order then decides, as `readLines` leaves it to.
using PartRead = std::function<stored_rows::HeldRows(pg_conn*)>;
std::optional<PartLines> linesApart(pg_conn* conn, const std::string& company, const std::vector<PartRead>& parts,
                                    const std::string& asOnYmd, std::future<stored_rows::HeldRows> below,
                                    std::future<stored_rows::HeldRows> from, const std::string& pivot) {
  PartLines out;
  LineStore& store = *out.store;
  std::vector<std::future<stored_rows::HeldRows>> beside(parts.size());
  for (size_t i = 1; i < parts.size(); ++i) beside[i] = besideRead<stored_rows::HeldRows>(conn, parts[i]);
  out.parts.resize(parts.size());
  size_t total = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    stored_rows::HeldRows rows = beside[i].valid() ? beside[i].get() : parts[i](conn);
    rows.each([&](const stored_rows::RowView& r) {
      out.parts[i].push_back({viewOf(r, 0), viewOf(r, 1), viewOf(r, 2), viewOf(r, 3), viewOf(r, 4), viewOf(r, 5), viewOf(r, 6)});
    });
    total += out.parts[i].size();
    store.held.push_back(std::move(rows));
  }
  store.size(total);
  for (const std::vector<BillLine>& part : out.parts)
    for (const BillLine& r : part)
      if (r[0].data()) store.add(r[0]);
  // Each half of the vouchers walked on a thread of its own: a voucher is in one half only, so each marks its
  // own.
  if (!from.valid())
    from = std::async(std::launch::deferred, [&] {
      return stored_rows::HeldRows(conn, kEveryBillVoucherFromSql, {company, pivot});
    });
  const auto walk = [&store, &asOnYmd](stored_rows::HeldRows rows) {
    bool digitsDays = true;
    rows.each([&](const stored_rows::RowView& r) {
      const std::string_view day = r.text(2);  // "" for none
      digitsDays = digitsDays && day.size() == 8 &&
                   std::all_of(day.begin(), day.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
      if (day > std::string_view(asOnYmd)) return;
      if (LineStore::Voucher* v = store.find(r.text(0)); v && !v->read) takeVoucherRow(*v, r);
    });
    return std::make_pair(digitsDays, std::move(rows));
  };
  std::future<std::pair<bool, stored_rows::HeldRows>> upper =
      std::async(std::launch::async, [&walk, &from] { return walk(from.get()); });
  std::pair<bool, stored_rows::HeldRows> lower = walk(below.get());
  std::pair<bool, stored_rows::HeldRows> higher = upper.get();
  const bool digitsDays = lower.first && higher.first;
  store.held.push_back(std::move(lower.second));
  store.held.push_back(std::move(higher.second));
  if (!digitsDays) return std::nullopt;
  return out;
}


std::vector<TextRow> lines(pg_conn* conn, const std::string& company, const std::vector<std::string>* ledgers,
                           const std::string& asOnYmd, size_t fewVouchers) {
  std::unique_ptr<LineStore, LineStoreDeleter> store;
  std::vector<TextRow> out;
  for (const cloud_standin::BillBook::Line& l : readLines(conn, company, ledgers, asOnYmd, store, fewVouchers)) {
    TextRow& r = out.emplace_back();
    for (const std::string_view column : l) r.push_back(column.data() ? std::optional<std::string>(column) : std::nullopt);
  }
  return out;
}

#undef VELMORA_BILL_PAISE

// A yyyyMMdd day. Eight digits of a real day are read directly: the text parser took most of a company's
// ageing (three days read for every open bill); anything else is left to it.
QDate dayOf(const std::string& ymd) {
  if (isDigitsDay(ymd)) {
    const auto digits = [&ymd](size_t at, size_t n) {
      int v = 0;
      for (size_t i = at; i < at + n; ++i) v = v * 10 + (ymd[i] - '0');
      return v;
    };
    const QDate d(digits(0, 4), digits(4, 2), digits(6, 2));
    if (d.isValid()) return d;
  }
  return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd"));
}

std::string ymdOf(const QDate& d) {
  if (d.year() >= 1000 && d.year() <= 9999) {
    char out[9];
    std::snprintf(out, sizeof out, "%04d%02d%02d", d.year(), d.month(), d.day());
    return out;
  }
  return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

}  // namespace bill_book_rows

namespace cloud_standin {

std::int64_t BookBill::remaining() const {
  std::int64_t left = paise;
  for (const BillSettlement& s : settlements) left -= s.paise;
  return left;
}

std::string BookBill::paidOn() const {
  if (remaining() > 0 || settlements.empty()) return {};
  return settlements.back().date;
}

std::int64_t daysBetween(const std::string& fromYmd, const std::string& toYmd) {
  const QDate a = bill_book_rows::dayOf(fromYmd), b = bill_book_rows::dayOf(toYmd);
  return a.isValid() && b.isValid() ? a.daysTo(b) : 0;
}

std::string addDays(const std::string& ymd, std::int64_t days) {
  const QDate d = bill_book_rows::dayOf(ymd);
  return d.isValid() ? bill_book_rows::ymdOf(d.addDays(days)) : std::string();
}

int creditDays(const std::string& period) {
  size_t i = 0;
  while (i < period.size() && std::isspace(static_cast<unsigned char>(period[i]))) ++i;
  size_t j = i;
  while (j < period.size() && j - i < 5 && std::isdigit(static_cast<unsigned char>(period[j]))) ++j;
  if (j == i) return -1;
  std::string rest = period.substr(j);
  std::erase_if(rest, [](unsigned char c) { return std::isspace(c); });
  for (char& c : rest) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (!rest.empty() && rest != "days" && rest != "day") return -1;
  return std::atoi(period.substr(i, j - i).c_str());
}

BillBook BillBook::read(pg_conn* conn, const std::string& company, const std::string& asOnYmd, const std::string& ledgerName,
                        bool onAccountToOldest) {
  return std::move(readAt(conn, company, {asOnYmd}, ledgerName, onAccountToOldest).front());
}

BillBook BillBook::readLedgers(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                               const std::vector<std::string>& ledgerNames, bool onAccountToOldest) {
  using namespace bill_book_rows;
  if (ledgerNames.empty()) return {};
  const std::string names = textArray(ledgerNames);
  const std::vector<TextRow> opening = textRows(conn, kLedgersOpeningSql, {company, names});
  std::unique_ptr<LineStore, LineStoreDeleter> store;
  return build(opening, readLines(conn, company, &ledgerNames, asOnYmd, store), asOnYmd, onAccountToOldest);
}

std::vector<BillBook> BillBook::readLedgersApart(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                                const std::function<std::vector<std::string>()>& ledgerNames,
                                                bool onAccountToOldest) {
  using namespace bill_book_rows;
  const auto whole = [&](const std::vector<std::string>& names) {
    std::vector<BillBook> one;
    one.push_back(readLedgers(conn, company, asOnYmd, names, onAccountToOldest));
    return one;
  };
  if (!isDigitsDay(asOnYmd)) return whole(ledgerNames());
  std::string pivot;
  for (const TextRow& r : textRows(conn, kVoucherKeyEndsSql, {company}))
    if (r[0] && r[1]) pivot = halfwayKey(*r[0], *r[1]);
  std::future<stored_rows::HeldRows> below = besideRead<stored_rows::HeldRows>(conn, [company, pivot](pg_conn* side) {
    return stored_rows::HeldRows(side, kEveryBillVoucherBelowSql, {company, pivot});
  });
  std::future<stored_rows::HeldRows> from = below.valid() ? besideRead<stored_rows::HeldRows>(conn, [company, pivot](pg_conn* side) {
    return stored_rows::HeldRows(side, kEveryBillVoucherFromSql, {company, pivot});
  }) : std::future<stored_rows::HeldRows>();
  const std::vector<std::string> names = ledgerNames();
  if (!below.valid()) return whole(names);
  if (names.empty()) return std::vector<BillBook>(1);
  const std::string all = textArray(names);
  std::future<std::vector<TextRow>> openingsBeside = besideRead<std::vector<TextRow>>(
      conn, [company, all](pg_conn* side) { return textRows(side, kLedgersOpeningSql, {company, all}); });
  // Two halves of the names when they are many, as `readLines` reads them.
  std::vector<std::vector<std::string>> parts;
  if (names.size() > kManyLedgers) {
    const auto half = names.begin() + std::ptrdiff_t(names.size() / 2);
    parts = {std::vector<std::string>(names.begin(), half), std::vector<std::string>(half, names.end())};
  } else {
    parts = {names};
  }
  std::vector<PartRead> partReads;
  for (const std::vector<std::string>& part : parts)
    partReads.push_back([company, names = textArray(part)](pg_conn* c) {
      return stored_rows::HeldRows(c, kSomeBillLinesSql, {company, names});
    });
  std::optional<PartLines> read = linesApart(conn, company, partReads, asOnYmd, std::move(below), std::move(from), pivot);
  if (!read) return whole(names);
  const std::vector<TextRow> opening = openingsBeside.valid() ? openingsBeside.get() : textRows(conn, kLedgersOpeningSql, {company, all});
  // Each part's opening bills, in the order read.
  std::unordered_map<std::string_view, size_t> partOf;
  for (size_t i = 0; i < parts.size(); ++i)
    for (const std::string& n : parts[i]) partOf.emplace(n, i);
  std::vector<Rows> openings(parts.size());
  for (const TextRow& r : opening) {
    const auto it = r[0] ? partOf.find(*r[0]) : partOf.end();
    if (it != partOf.end()) openings[it->second].push_back(r);
  }
  std::vector<BillBook> books(parts.size());
  const auto make = [&](size_t i) {
    books[i] = build(openings[i], orderedLines(*read->store, read->parts[i]), asOnYmd, onAccountToOldest);
  };
  std::vector<std::future<void>> later;
  for (size_t i = 1; i < parts.size(); ++i) later.push_back(std::async(std::launch::async, make, i));
  make(0);
  for (std::future<void>& f : later) f.get();
  return books;
}

BillBook BillBook::readApart(pg_conn* conn, const std::string& company, const std::string& asOnYmd, bool onAccountToOldest) {
  using namespace bill_book_rows;
  const auto atOnce = [&] { return readAtOnce(conn, company, asOnYmd, {}, onAccountToOldest); };
  if (!isDigitsDay(asOnYmd)) return atOnce();
  std::string pivot;
  for (const TextRow& r : textRows(conn, kVoucherKeyEndsSql, {company}))
    if (r[0] && r[1]) pivot = halfwayKey(*r[0], *r[1]);
  std::future<stored_rows::HeldRows> below = besideRead<stored_rows::HeldRows>(conn, [company, pivot](pg_conn* side) {
    return stored_rows::HeldRows(side, kEveryBillVoucherBelowSql, {company, pivot});
  });
  if (!below.valid()) return atOnce();
  std::future<stored_rows::HeldRows> from = besideRead<stored_rows::HeldRows>(conn, [company, pivot](pg_conn* side) {
    return stored_rows::HeldRows(side, kEveryBillVoucherFromSql, {company, pivot});
  });
  std::future<std::vector<TextRow>> openingsBeside =
      besideRead<std::vector<TextRow>>(conn, [company](pg_conn* side) { return openings(side, company, {}); });
  const std::vector<PartRead> halves = {
      [company, pivot](pg_conn* c) { return stored_rows::HeldRows(c, kBillLinesBelowSql, {company, pivot}); },
      [company, pivot](pg_conn* c) { return stored_rows::HeldRows(c, kBillLinesFromSql, {company, pivot}); }};
  std::optional<PartLines> read = linesApart(conn, company, halves, asOnYmd, std::move(below), std::move(from), pivot);
  const std::vector<TextRow> opening = openingsBeside.valid() ? openingsBeside.get() : openings(conn, company, {});
  if (!read) return atOnce();
  std::vector<BillLine> all;
  all.reserve(read->parts[0].size() + read->parts[1].size());
  for (const std::vector<BillLine>& half : read->parts) all.insert(all.end(), half.begin(), half.end());
  return buildInParts(opening, orderedLines(*read->store, all), asOnYmd, onAccountToOldest, kLinesInParts);
}

BillBook BillBook::readAtOnce(pg_conn* conn, const std::string& company, const std::string& asOnYmd, const std::string& ledgerName,
                              bool onAccountToOldest, size_t linesInParts) {
  using namespace bill_book_rows;
  // The opening bills aside as well: read first here, they held up the lines' read.
  std::future<std::vector<TextRow>> openingRead = stored_rows::readAside(
      conn, [company, ledgerName](pg_conn* side) { return openings(side, company, ledgerName); });
  const std::vector<std::string> one{ledgerName};
  std::unique_ptr<LineStore, LineStoreDeleter> store;
  const std::vector<Line> read =
      readLines(conn, company, ledgerName.empty() ? nullptr : &one, asOnYmd, store, kFewVouchers, true);
  return buildInParts(openingRead.get(), read, asOnYmd, onAccountToOldest, linesInParts);
}

std::pair<BillBook, BillBook> BillBook::readBothWaysAtOnce(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                                           size_t linesInParts,
                                                           std::shared_ptr<const stored_rows::HeldRows>* everyVoucher) {
  BillBook toOldest;
  BillBook named = readBothWaysHandingOn(
      conn, company, asOnYmd, linesInParts,
      [everyVoucher](std::shared_ptr<const stored_rows::HeldRows> rows) {
        if (everyVoucher) *everyVoucher = std::move(rows);
      },
      [&toOldest](BillBook&& book) { toOldest = std::move(book); });
  return {std::move(toOldest), std::move(named)};
}

BillBook BillBook::readBothWaysHandingOn(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                         size_t linesInParts,
                                         const std::function<void(std::shared_ptr<const stored_rows::HeldRows>)>& everyVoucher,
                                         const std::function<void(BillBook&&)>& toOldest) {
  using namespace bill_book_rows;
  std::future<std::vector<TextRow>> openingRead =
      stored_rows::readAside(conn, [company](pg_conn* side) { return openings(side, company, {}); });
  std::unique_ptr<LineStore, LineStoreDeleter> store;
  const std::vector<Line> read = readLines(conn, company, nullptr, asOnYmd, store, kFewVouchers, true);
  // The vouchers' reply goes to the caller at once, the lines still viewing its texts: moved, it keeps them
  // where they are, and it is held here too until both books are made (they hold their own texts).
  const std::shared_ptr<const stored_rows::HeldRows> vouchers =
      store->everyVoucher ? std::make_shared<const stored_rows::HeldRows>(std::move(store->held[*store->everyVoucher])) : nullptr;
  everyVoucher(vouchers);
  const std::vector<TextRow> opening = openingRead.get();
  toOldest(buildInParts(opening, read, asOnYmd, true, linesInParts));
  return buildInParts(opening, read, asOnYmd, false, linesInParts);
}

BillBook BillBook::readLedgersAtOnce(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                     const std::vector<std::string>& ledgerNames, bool onAccountToOldest) {
  using namespace bill_book_rows;
  if (ledgerNames.empty()) return {};
  const std::vector<TextRow> opening = textRows(conn, kLedgersOpeningSql, {company, textArray(ledgerNames)});
  std::unique_ptr<LineStore, LineStoreDeleter> store;
  return build(opening, readLines(conn, company, &ledgerNames, asOnYmd, store, kFewVouchers, true), asOnYmd,
               onAccountToOldest);
}

std::vector<BillBook> BillBook::readAt(pg_conn* conn, const std::string& company, const std::vector<std::string>& asOnDays,
                                       const std::string& ledgerName, bool onAccountToOldest) {
  using namespace bill_book_rows;
  const std::string latest = asOnDays.empty() ? std::string() : *std::max_element(asOnDays.begin(), asOnDays.end());
  const std::vector<TextRow> opening = openings(conn, company, ledgerName);
  const std::vector<std::string> one{ledgerName};
  std::unique_ptr<LineStore, LineStoreDeleter> store;
  const std::vector<Line> read = readLines(conn, company, ledgerName.empty() ? nullptr : &one, latest, store);
  std::vector<BillBook> books;
  // The lines come in date order, so an earlier day's book is made of the first of them.
  for (const std::string& asOnYmd : asOnDays) books.push_back(build(opening, read, asOnYmd, onAccountToOldest));
  return books;
}

std::vector<const BookBill*> BillBook::billsOf(const std::string& ledgerName) const {
  std::vector<const BookBill*> out;
  if (const auto it = byLedger_.find(ledgerName); it != byLedger_.end())
    for (const size_t i : it->second) out.push_back(&bills_[i]);
  return out;
}

const BookBill* BillBook::find(const std::string& ledgerName, const std::string& billName) const {
  const auto it = byKey_.find(KeyView(ledgerName, billName));
  return it == byKey_.end() ? nullptr : &bills_[it->second];
}

}  // namespace cloud_standin
