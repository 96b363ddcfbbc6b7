#pragma once
// Reading the rows the ingest store keeps as jsonb: one query's rows, and a row's fields as text, flag or
// paise, as the routes over the synced books read them.
#include "core/json.h"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QDate;
struct pg_conn;
struct pg_result;
namespace books_model {
class Books;
}

namespace stored_rows {

// The rows of one query whose first column is a jsonb row; a failed query is a 500 refusal.
std::vector<Json> jsonRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);

// The rows of one query as texts, column by column (none for an SQL null); a failed query is a 500 refusal.
using TextRow = std::vector<std::optional<std::string>>;
std::vector<TextRow> textRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);

// While one lives on this thread, a textRows query asked again with the same connection, text and parameters
// is answered from its first reply rather than read again: for a route that builds several answers of one
// request over the same rows. Nested ones share the outermost.
class SameReadsOnce {
 public:
  SameReadsOnce();
  ~SameReadsOnce();
  SameReadsOnce(const SameReadsOnce&) = delete;
  SameReadsOnce& operator=(const SameReadsOnce&) = delete;
  struct Read;
  struct Reads;
  // A place to keep what is worked out of those reads under `key` for as long as the outermost one lives
  // (empty at first); none while no SameReadsOnce lives on this thread.
  static std::shared_ptr<const void>* kept(const std::string& key);

 private:
  Reads* reads_ = nullptr;  // owned when this one is the outermost
};

// A mark of the stored rows as they are now: it changes with every statement that changes them (the ingest
// store's sequence). None while another transaction is changing them, for its rows may land after a read:
// what is worked out of the rows is kept under a mark only when there is one.
std::optional<std::string> rowsMark(pg_conn* conn);
// The mark with the stored rows' table beside it, for what is kept across reads: the table's sequence
// outlives a table dropped and made again, which must start afresh.
std::optional<std::string> standingMark(pg_conn* conn);

// A text worked out of the stored rows (a count of them, say), kept with the connection and handed out again
// while the rows stay as they were: the same mark, and the same table (one dropped and made again starts
// afresh). Without a mark it is worked out every time. `key` names what is kept, with whatever it depends on.
// A text longer than `maxBytes` is handed out but not kept.
std::string keptWhileRowsStand(pg_conn* conn, const std::string& key, const std::function<std::string()>& work,
                               size_t maxBytes = std::string::npos);
// jsonRows, kept as keptWhileRowsStand keeps a text (under the query and its parameters), for reads that
// requests of one kind make again and again over rows that have not changed.
std::vector<Json> keptJsonRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);

// One row of a reply, read in place: its texts stay valid while the row is being handed over.
class RowView {
 public:
  RowView(const pg_result* result, int row) : result_(result), row_(row) {}
  bool isNull(int column) const;
  std::string_view text(int column) const;  // "" for an SQL null

 private:
  const pg_result* result_;
  int row_;
};
// The same rows handed one at a time without a copy of each text: for reads of tens of thousands of rows.
void eachRow(pg_conn* conn, const char* sql, const std::vector<std::string>& params,
             const std::function<void(const RowView&)>& each);

// One query's reply held whole, its rows handed over later: a read made on another thread's connection while
// this one reads something else. A failed query is a 500 refusal when it is made.
class HeldRows {
 public:
  HeldRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);
  ~HeldRows();
  HeldRows(HeldRows&& other) noexcept;
  HeldRows(const HeldRows&) = delete;
  HeldRows& operator=(const HeldRows&) = delete;
  HeldRows& operator=(HeldRows&&) = delete;
  void each(const std::function<void(const RowView&)>& each) const;

 private:
  pg_result* res_ = nullptr;
};

// A new connection to the database `like` is connected to, with its settings; null when none can be made.
// The caller finishes it (PQfinish).
pg_conn* connectLike(pg_conn* like);

// Connections of a route's own beside the one a request comes with, to the same database, so that reads of
// one reply that do not need each other go at once rather than one after another. Kept between requests;
// none when none can be made (the reads then go one after another on the request's connection).
class SideConnections {
 public:
  SideConnections();
  ~SideConnections();
  SideConnections(const SideConnections&) = delete;
  SideConnections& operator=(const SideConnections&) = delete;
  pg_conn* take(pg_conn* like);
  void give(pg_conn* c);

 private:
  struct Free;
  std::unique_ptr<Free> free_;
};

// A side connection for one read, handed back when the read is done (null when none could be made).
struct SideConnection {
  SideConnections* pool;
  pg_conn* conn;
  SideConnection(SideConnections* p, pg_conn* like) : pool(p), conn(p ? p->take(like) : nullptr) {}
  ~SideConnection() {
    if (pool) pool->give(conn);
  }
  SideConnection(const SideConnection&) = delete;
  SideConnection& operator=(const SideConnection&) = delete;
};

// Side connections kept with `conn` itself, to its database, and finished with it: for a route that has no
// place of its own to keep them. Null when none can be kept.
SideConnections* sideConnectionsOf(pg_conn* conn);

// `read` made on a side connection of `conn`'s on another thread, while the caller goes on reading on `conn`;
// when no side connection can be made it is made on `conn` itself once its answer is asked for. The answer
// (or what it threw) comes from `get()`.
template <class Read>
auto readAside(pg_conn* conn, Read read) -> std::future<decltype(read(conn))> {
  auto side = std::make_shared<SideConnection>(sideConnectionsOf(conn), conn);
  if (!side->conn) return std::async(std::launch::deferred, [conn, read = std::move(read)] { return read(conn); });
  return std::async(std::launch::async, [side, read = std::move(read)] { return read(side->conn); });
}

// A field as text ("" when absent or null; numbers and other values as their JSON form).
std::string text(const Json& row, const char* key);
// A field that is true, a non-zero number, or "1", "true" or "Yes".
bool flagged(const Json& row, const char* key);
// An amount in paise, so that a year of bills adds up exactly (a number, or text holding one).
std::int64_t paise(const Json& row, const char* key);

// The first day (1 April) of the financial year holding a yyyyMMdd day.
std::string financialYearStart(const std::string& ymd);
// The day the books begin: the company's start, else its first voucher's day.
std::string booksBegin(pg_conn* conn, const std::string& company);
// The first and the last day a stored voucher holds ("" for books without one).
std::string booksStart(pg_conn* conn, const std::string& company);
std::string booksEnd(pg_conn* conn, const std::string& company);
// A yyyyMMdd text that is a real day; the day of one, and back.
bool isYmd(const std::string& s);
QDate dayOf(const std::string& ymd);
std::string ymdOf(const QDate& d);
// Paise as an exact decimal text of rupees, "-" in front when negative; and such a text ("123.45", "-0.50")
// back in paise.
std::string moneyText(std::int64_t p);
std::int64_t paiseOfText(const std::string& decimal);
// Digits with at most two decimals ("1250", "1250.5"; at most 13 whole digits), in paise; none for anything else.
std::optional<std::int64_t> paiseOfDigits(const std::string& t);
// A quantity in thousandths as its shortest exact decimal text ("12.5", "-0.125", "3").
std::string quantityText(std::int64_t thousandths);
// The same as the sentences name money: "₹1,23,456.78", the whole rupees grouped the Indian way.
std::string sentenceRupees(std::int64_t p);

// Whether the ledger named sits under a revenue group (sales, purchase, income, expense): its primary group
// in the books model is revenue. `model`: the company's, when the caller holds it already.
bool isRevenueLedger(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                     const books_model::Books* model = nullptr);

// A ledger's balance as the books open it on `fromYmd`, in paise (debit negative), over the counting
// vouchers (not cancelled, deleted or optional). A balance-sheet ledger carries everything before: its
// opening balance and every line before that day. A revenue ledger closes into profit and loss at each
// 31 March and opens the next year at zero: only the lines of that day's financial year before it count, and
// its opening balance only in the year the books begin (the company's start, else its first voucher).
// Where that opening starts: the ledger's own opening balance as it counts on `fromYmd` (in paise), and the
// first day whose lines count towards it (empty: every line before `fromYmd`).
struct OpeningStart {
  std::int64_t paise = 0;
  std::string since;
};
// `revenue`: whether the ledger is a revenue one, when the caller has read it from the books model already.
OpeningStart ledgerOpeningStart(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                const std::string& fromYmd, std::optional<bool> revenue = std::nullopt);
std::int64_t ledgerOpeningPaise(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                const std::string& fromYmd, const books_model::Books* model = nullptr);
// The same for many ledgers at once, by name (a name with no ledger opens at 0): three reads for all of them,
// where one ledger at a time made a company's every debtor several reads and a walk of the group tree.
std::map<std::string, std::int64_t> ledgerOpeningsPaise(pg_conn* conn, const std::string& company,
                                                        const std::vector<std::string>& ledgerNames,
                                                        const std::string& fromYmd, const books_model::Books& model);

// Makes the indexes a family of routes reads by (each statement idempotent); a failure throws, naming
// `what` ("customer ledger index: ...").
void makeIndexes(pg_conn* conn, std::span<const char* const> statements, const std::string& what);

// The indexes several families read by: a group's lines by ledger and voucher, the counting vouchers by key,
// and the books version off the vouchers' alter ids.
inline constexpr const char* kLedgerLinesByVoucherIndexSql =
    "CREATE INDEX IF NOT EXISTS ingest_rows_ledger_lines_by_voucher ON ingest_rows (company_guid, line_ledger, scope)"
    " INCLUDE (line_paise, id) WHERE tbl = 'voucher_ledger_entries' AND line_ledger IS NOT NULL";
inline constexpr const char* kCountingVouchersIndexSql =
    "CREATE INDEX IF NOT EXISTS ingest_rows_counting_vouchers ON ingest_rows (company_guid, key)"
    " INCLUDE (voucher_day, id) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL";
// Every line of the vouchers with its ledger and amount, by voucher, from the index alone: the sales and money
// figures read a period's vouchers' lines by them, and the receivables books every line a voucher at a time.
inline constexpr const char* kVoucherLineAmountsIndexSql =
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_line_amounts ON ingest_rows (company_guid, scope)"
    " INCLUDE (line_ledger, line_paise) WHERE tbl = 'voucher_ledger_entries' AND line_ledger IS NOT NULL";
inline constexpr const char* kVoucherAlterIdsIndexSql =
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_alter_ids ON ingest_rows (company_guid,"
    " (CASE WHEN jsonb_typeof(row->'alter_id') = 'number' THEN (row->>'alter_id')::numeric END)) WHERE tbl = 'vouchers'";

}  // namespace stored_rows
