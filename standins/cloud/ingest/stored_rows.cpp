/*
 * Runs queries through libpq and turns the replies into Json rows, optional texts or in-place
 * views, then builds ledger openings and book dates on top of them. The private query() sends the
 * row reads and turns a failed one into a 500 refusal, so callers handle only rows. Two layers
 * save repeated work: a thread-local memo in textRows that lives as long as the outermost
 * SameReadsOnce, and texts kept with a connection that are handed out only while standingMark
 * stays the same. Side connections hang on the main connection through libpq's event hooks, which
 * lets ledgerOpeningsPaise read vouchers and ledgers at once. Amounts are whole paise throughout,
 * and days are yyyyMMdd texts, so comparing them as text compares them in time.
 */
#include "standins/cloud/ingest/stored_rows.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/connection_data.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <stdexcept>
#include <cmath>
#include <cstdlib>
#include <list>
#include <regex>
#include <future>
#include <mutex>
#include <utility>
#include <set>
#include <unordered_map>

namespace stored_rows {

namespace {
// Frees the reply on every way out of a scope, a throw from query() included.
struct Result {
  PGresult* res = nullptr;
  ~Result() {
    if (res) PQclear(res);
  }
};

// The reply goes into `r` before its status is checked, so the caller's Result frees it even when
// this throws. Parameters are sent as text with types left to the server, hence the casts in some
// statements. Only a statement that returns a row set passes; a command without one is refused
// like an error.
void query(Result& r, pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  r.res = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r.res) != PGRES_TUPLES_OK) {
    // The primary field is missing when libpq made no proper error result, for instance after a
    // lost connection; the connection's own message stands in then.
    const char* primary = PQresultErrorField(r.res, PG_DIAG_MESSAGE_PRIMARY);
    throw cloud_standin::IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
}

// A row's jsonb text, kept when it is an object.
void addObjectRow(std::vector<Json>& out, const char* text, size_t length) {
  // Parsing with exceptions off gives a discarded value for bad text, which is not an object and
  // so is dropped. An SQL null arrives as a text of length 0 and goes the same way, so a caller
  // may get fewer rows than the query returned.
  Json row = Json::parse(text, text + length, nullptr, false);
  if (row.is_object()) out.push_back(std::move(row));
}
}  // namespace

// Goes straight to query(), so a living SameReadsOnce does not answer it from memory.
std::vector<Json> jsonRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  Result r;
  query(r, conn, sql, params);
  std::vector<Json> out;
  out.reserve(size_t(PQntuples(r.res)));
  for (int i = 0; i < PQntuples(r.res); ++i) addObjectRow(out, PQgetvalue(r.res, i, 0), size_t(PQgetlength(r.res, i, 0)));
  return out;
}

struct SameReadsOnce::Read {
  pg_conn* conn;
  std::string sql;
  std::vector<std::string> params;
  std::vector<TextRow> rows;
};

// `kept` is a std::map because kept() hands out pointers to its values, and those must stay valid
// while later keys are added.
struct SameReadsOnce::Reads {
  std::vector<Read> reads;
  std::map<std::string, std::shared_ptr<const void>> kept;
};

namespace {
// Points at the outermost SameReadsOnce's reads. Being per thread, it is null on a thread started
// by readAside, whose reads are therefore neither remembered nor answered from here.
thread_local SameReadsOnce::Reads* sameReads = nullptr;

std::vector<TextRow> readTextRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params);
}  // namespace

SameReadsOnce::SameReadsOnce() {
  // Only the outermost object sets reads_. A nested one leaves it null, which is how the
  // destructor knows not to end the sharing early.
  if (!sameReads) sameReads = reads_ = new Reads;
}

SameReadsOnce::~SameReadsOnce() {
  if (!reads_) return;
  sameReads = nullptr;
  delete reads_;
}

std::shared_ptr<const void>* SameReadsOnce::kept(const std::string& key) { return sameReads ? &sameReads->kept[key] : nullptr; }

// The rows are handed out as a copy, so a caller may change its own. While a SameReadsOnce lives,
// a repeated query does not see rows written since its first reply. A failed query throws before
// it is remembered, so asking again reads again.
std::vector<TextRow> textRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  if (!sameReads) return readTextRows(conn, sql, params);
  for (const SameReadsOnce::Read& r : sameReads->reads)
    if (r.conn == conn && r.params == params && r.sql == sql) return r.rows;
  std::vector<TextRow> rows = readTextRows(conn, sql, params);
  sameReads->reads.push_back({conn, sql, params, rows});
  return rows;
}

namespace {
std::vector<TextRow> readTextRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  Result r;
  query(r, conn, sql, params);
  const int rows = PQntuples(r.res), columns = PQnfields(r.res);
  std::vector<TextRow> out(static_cast<size_t>(rows), TextRow(static_cast<size_t>(columns)));
  // A cell left untouched stays nullopt, which keeps an SQL null apart from an empty text.
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < columns; ++c)
      if (!PQgetisnull(r.res, i, c)) out[size_t(i)][size_t(c)].emplace(PQgetvalue(r.res, i, c), size_t(PQgetlength(r.res, i, c)));
  return out;
}
}  // namespace

// A sequence moves at once, even before the transaction that moved it commits, so its value alone
// could name rows not yet visible. The second column therefore looks for another session holding
// the lock that inserts, updates and deletes take on the table. is_called is part of the mark
// because a new sequence and one used once both show the same last_value: "1:false" becomes
// "1:true".
std::optional<std::string> rowsMark(pg_conn* conn) {
  const std::vector<TextRow> r = textRows(
      conn,
      "SELECT last_value::text || ':' || is_called::text, EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'relation'"
      "  AND l.relation = 'ingest_rows'::regclass AND l.mode = 'RowExclusiveLock' AND l.pid <> pg_backend_pid())::text"
      " FROM ingest_rows_writes",
      {});
  // A missing lock answer counts as a writer at work, so doubt leads to no mark.
  if (r.empty() || !r[0][0] || r[0][1].value_or("true") == "true") return std::nullopt;
  return *r[0][0];
}

std::optional<std::string> standingMark(pg_conn* conn) {
  const std::optional<std::string> marked = rowsMark(conn);
  if (!marked) return std::nullopt;
  const std::vector<TextRow> table = textRows(conn, "SELECT 'ingest_rows'::regclass::oid::text", {});
  // The table's oid goes after the slash, as in "41:true/16402"; a table made again gets another
  // oid even if the sequence stands at the same value.
  return *marked + '/' + (table.empty() ? std::string() : table[0][0].value_or(""));
}

namespace {

// What `keptWhileRowsStand` keeps for one connection, freed with it.
struct KeptTexts {
  // `mark` is the standing mark read before the text was worked out; an entry is of use only while
  // both key and mark match.
  struct Held {
    std::string key, mark, text;
  };
  std::mutex mutex;
  std::list<Held> recent;  // most recent first
};
// Counts texts, not bytes. With the 8 MiB limit keptJsonRows passes, its entries can hold up to 32
// × 8 = 256 MiB of text on one connection.
constexpr size_t kKeptTexts = 32;

KeptTexts* keptTexts(pg_conn* conn) { return cloud_standin::connectionData<KeptTexts>(conn, "velmora kept texts"); }

}  // namespace

std::string keptWhileRowsStand(pg_conn* conn, const std::string& key, const std::function<std::string()>& work,
                               size_t maxBytes) {
  // The mark is read before the work. If rows change in between, the newer text is filed under the
  // older mark and a later mark does not match it; read afterwards, the mark could vouch for a
  // text made from older rows.
  const std::optional<std::string> marked = standingMark(conn);
  KeptTexts* kept = marked ? keptTexts(conn) : nullptr;
  if (!kept) return work();
  const std::string& mark = *marked;
  {
    // This lock ends before work() runs. The mutex is not recursive, so work that itself asks for
    // a kept text would otherwise block on it.
    std::lock_guard lock(kept->mutex);
    for (auto it = kept->recent.begin(); it != kept->recent.end(); ++it)
      if (it->key == key && it->mark == mark) {
        // splice moves the entry to the front without copying it, and `it` stays valid for the
        // return.
        kept->recent.splice(kept->recent.begin(), kept->recent, it);
        return it->text;
      }
  }
  std::string text = work();
  std::lock_guard lock(kept->mutex);
  // Drops the entry under an outdated mark, or one another thread stored meanwhile, so a key
  // appears once. It comes before the size check so that a text grown too long also clears its old
  // entry.
  kept->recent.remove_if([&](const KeptTexts::Held& h) { return h.key == key; });
  if (text.size() > maxBytes) return text;
  kept->recent.push_front({key, mark, text});
  while (kept->recent.size() > kKeptTexts) kept->recent.pop_back();
  return text;
}

std::vector<Json> keptJsonRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  // Kept under the query and its parameters; each row's text after its length. A reply past a few
  // megabytes is read every time rather than held.
  constexpr size_t kMaxKept = size_t(8) << 20;
  // The prefix keeps these entries apart from other texts kept on the connection, and the \x1f
  // between parts keeps neighbouring parameters from running together.
  std::string key = std::string("json rows\x1f") + sql;
  for (const std::string& p : params) key += '\x1f' + p;
  const std::string kept = keptWhileRowsStand(
      conn, key,
      [&] {
        Result r;
        query(r, conn, sql, params);
        std::string out;
        for (int i = 0; i < PQntuples(r.res); ++i) {
          // A row is stored as its byte length, a colon and its text: {"a":1} becomes 7:{"a":1}.
          // The length is what lets a row contain colons itself.
          out += std::to_string(PQgetlength(r.res, i, 0)) + ':';
          out.append(PQgetvalue(r.res, i, 0), size_t(PQgetlength(r.res, i, 0)));
        }
        return out;
      },
      kMaxKept);
  std::vector<Json> out;
  // Walks the lengths back: for 7:{"a":1} the colon is at 1, the row starts at 2 and the next one
  // at 1 + 1 + 7 = 9. A null row was stored as "0:" and is dropped by addObjectRow.
  for (size_t at = 0; at < kept.size();) {
    const size_t colon = kept.find(':', at);
    const size_t length = std::stoul(kept.substr(at, colon - at));
    addObjectRow(out, kept.data() + colon + 1, length);
    at = colon + 1 + length;
  }
  return out;
}

bool RowView::isNull(int column) const { return PQgetisnull(result_, row_, column) != 0; }

// The view points into the reply itself, so a text needed after the reply is freed must be copied.
std::string_view RowView::text(int column) const {
  return {PQgetvalue(result_, row_, column), size_t(PQgetlength(result_, row_, column))};
}

// The whole reply has arrived before the first row is handed over, so `each` may run other queries
// on the same connection. If it throws, the reply is still freed.
void eachRow(pg_conn* conn, const char* sql, const std::vector<std::string>& params,
             const std::function<void(const RowView&)>& each) {
  Result r;
  query(r, conn, sql, params);
  for (int i = 0, rows = PQntuples(r.res); i < rows; ++i) each(RowView(r.res, i));
}

HeldRows::HeldRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  Result r;
  query(r, conn, sql, params);
  // Ownership passes from the guard only after the query succeeded. Had query() thrown, this
  // object's destructor would not run, and the guard is what frees the reply.
  res_ = std::exchange(r.res, nullptr);
}

HeldRows::~HeldRows() {
  if (res_) PQclear(res_);
}

HeldRows::HeldRows(HeldRows&& other) noexcept : res_(std::exchange(other.res_, nullptr)) {}

// A moved-from object holds no reply and hands over no rows.
void HeldRows::each(const std::function<void(const RowView&)>& each) const {
  for (int i = 0, rows = res_ ? PQntuples(res_) : 0; i < rows; ++i) each(RowView(res_, i));
}

pg_conn* connectLike(pg_conn* like) {
  std::vector<std::string> keys, values;
  if (PQconninfoOption* options = PQconninfo(like)) {
    // Names and values are copied out because PQconninfoFree releases the originals. Options
    // without a value are left to libpq's defaults.
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (o->val && *o->val) keys.emplace_back(o->keyword), values.emplace_back(o->val);
    PQconninfoFree(options);
  }
  std::vector<const char*> k, v;
  // The pointers are taken only once both vectors are complete; a growing vector moves its
  // strings, and short ones would leave dangling c_str() pointers.
  for (size_t i = 0; i < keys.size(); ++i) k.push_back(keys[i].c_str()), v.push_back(values[i].c_str());
  k.push_back(nullptr);
  v.push_back(nullptr);
  pg_conn* c = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(c) == CONNECTION_OK) return c;
  // libpq wants a connection that failed to open finished as well, or its memory leaks.
  PQfinish(c);
  return nullptr;
}

struct SideConnections::Free {
  std::mutex mutex;
  std::vector<pg_conn*> conns;
};

SideConnections::SideConnections() : free_(std::make_unique<Free>()) {}

// Finishes only the connections that were given back. One still taken must be returned before
// this, since give() uses the pool's mutex and list.
SideConnections::~SideConnections() {
  for (pg_conn* c : free_->conns) PQfinish(c);
}

// The most recently returned connection is tried first. If libpq already knows it to be broken it
// is finished and a new one is opened, after the lock is released, so that slow connecting does
// not hold up other threads.
pg_conn* SideConnections::take(pg_conn* like) {
  {
    std::lock_guard lock(free_->mutex);
    if (!free_->conns.empty()) {
      pg_conn* c = free_->conns.back();
      free_->conns.pop_back();
      if (PQstatus(c) == CONNECTION_OK) return c;
      PQfinish(c);
    }
  }
  return connectLike(like);
}

// Null is accepted because SideConnection gives back whatever take() returned. Nothing is closed
// here, so the pool grows to the largest number of connections in use at once.
void SideConnections::give(pg_conn* c) {
  if (!c) return;
  std::lock_guard lock(free_->mutex);
  free_->conns.push_back(c);
}

namespace {

// libpq calls this with CONNDESTROY from PQfinish, and that is where the pool and its idle
// connections end. Other events need nothing done; a non-zero return reports success.
int sideConnectionsEvents(PGEventId event, void* info, void*) {
  if (event == PGEVT_CONNDESTROY)
    delete static_cast<SideConnections*>(PQinstanceData(static_cast<PGEventConnDestroy*>(info)->conn, sideConnectionsEvents));
  return 1;
}

}  // namespace

// The event procedure's address is the key the pool is stored under, so later calls on this
// connection find the same pool. Registration must come before PQsetInstanceData, which fails for
// a procedure that is not registered.
SideConnections* sideConnectionsOf(pg_conn* conn) {
  if (!conn) return nullptr;
  if (auto* kept = static_cast<SideConnections*>(PQinstanceData(conn, sideConnectionsEvents))) return kept;
  if (!PQregisterEventProc(conn, sideConnectionsEvents, "velmora side connections", nullptr)) return nullptr;
  auto* kept = new SideConnections;
  if (!PQsetInstanceData(conn, sideConnectionsEvents, kept)) {
    delete kept;
    return nullptr;
  }
  return kept;
}

std::string text(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// The texts are matched with their case: "Yes" counts, "yes" does not.
bool flagged(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return false;
  return (it->is_boolean() && it->get<bool>()) || (it->is_number() && it->get<double>() != 0) ||
         (it->is_string() && (*it == "1" || *it == "true" || *it == "Yes"));
}

// Rounds rather than cuts, because a decimal fraction is rarely exact in binary: 19.99 * 100 comes
// out just under 1999 and would lose a paisa. A text is read as far as it is a number, and one
// that does not start with a number gives 0.
std::int64_t paise(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return 0;
  if (it->is_number()) return std::llround(it->get<double>() * 100.0);
  if (it->is_string()) return std::llround(std::strtod(it->get_ref<const std::string&>().c_str(), nullptr) * 100.0);
  return 0;
}

// January to March belong to the year that began the April before: "20240215" gives "20230401",
// while "20240401" gives itself. A text that is not eight characters long comes back unchanged.
std::string financialYearStart(const std::string& ymd) {
  if (ymd.size() != 8) return ymd;
  const int year = std::atoi(ymd.substr(0, 4).c_str());
  const int month = std::atoi(ymd.substr(4, 2).c_str());
  return std::to_string(month >= 4 ? year : year - 1) + "0401";
}

// Eight digits are not enough: "20230229" passes the first test and is refused by the calendar.
bool isYmd(const std::string& s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid();
}
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

std::string moneyText(std::int64_t p) {
  const bool negative = p < 0;
  // Negating in unsigned arithmetic also works for the smallest int64, whose positive value does
  // not fit in the signed type.
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(p) : static_cast<unsigned long long>(p);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}
// Thirteen whole digits times 100 stay far inside int64, so the product cannot overflow. A sign, a
// space or a third decimal gives none. For "1250.5" the single decimal is padded to "50", making
// 125050.
std::optional<std::int64_t> paiseOfDigits(const std::string& t) {
  static const std::regex pattern(R"(^(\d{1,13})(?:\.(\d{1,2}))?$)");
  std::smatch m;
  if (!std::regex_match(t, m, pattern)) return std::nullopt;
  std::int64_t p = std::strtoll(m[1].str().c_str(), nullptr, 10) * 100;
  if (m[2].matched) p += std::strtoll((m[2].str() + (m[2].length() == 1 ? "0" : "")).c_str(), nullptr, 10);
  return p;
}
std::string quantityText(std::int64_t thousandths) {
  const bool negative = thousandths < 0;
  const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(thousandths) : std::uint64_t(thousandths);
  std::string out = std::to_string(a / 1000), frac = std::to_string(a % 1000);
  // Zeros go in front first, so that 12050 gives "050" and not "50"; trailing zeros are then cut,
  // leaving "12.05". A whole number loses its entire fraction and gets no point.
  frac.insert(0, 3 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  return negative ? "-" + out : out;
}
std::string sentenceRupees(std::int64_t p) {
  // Signed text first: the most negative amount has no positive twin to format.
  std::string plain = moneyText(p);
  if (p < 0) plain.erase(0, 1);
  const size_t dot = plain.find('.');
  std::string whole = plain.substr(0, dot);
  // The last three digits form one group and those before them go in pairs: 12345678 paise is
  // "123456.78", head "123" and tail "456", then ",23" is split off, giving "1,23,456".
  if (whole.size() > 3) {
    std::string head = whole.substr(0, whole.size() - 3), g;
    const std::string tail = whole.substr(whole.size() - 3);
    while (head.size() > 2) {
      g = "," + head.substr(head.size() - 2) + g;
      head.resize(head.size() - 2);
    }
    whole = head + g + "," + tail;
  }
  return std::string(p < 0 ? "-" : "") + "\u20B9" + whole + plain.substr(dot);
}
std::int64_t paiseOfText(const std::string& decimal) {
  // The sign is kept apart from the digits because "-0.50" has a whole part of zero, which cannot
  // carry it.
  const bool negative = !decimal.empty() && decimal[0] == '-';
  const std::string body = negative ? decimal.substr(1) : decimal;
  const size_t dot = body.find('.');
  std::int64_t whole = std::strtoll(body.substr(0, dot).c_str(), nullptr, 10) * 100;
  if (dot != std::string::npos) {
    // Decimals past the second are cut, not rounded: "1.999" gives 199.
    std::string frac = body.substr(dot + 1, 2);
    while (frac.size() < 2) frac += '0';
    whole += std::strtoll(frac.c_str(), nullptr, 10);
  }
  return negative ? -whole : whole;
}

// When several rows carry the name, the one with the lowest id decides, as in the opening reads
// below. An unknown ledger is not revenue. Without `model` a Books is built for this one answer,
// so a caller asking about many ledgers should pass one.
bool isRevenueLedger(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                     const books_model::Books* model) {
  const std::vector<TextRow> ledger =
      textRows(conn, "SELECT row->>'parent' FROM books_masters($1, 'ledgers') WHERE row->>'name' = $2 ORDER BY id"
                     " LIMIT 1",
               {company, ledgerName});
  if (ledger.empty()) return false;
  const std::string parent = ledger.front()[0].value_or("");
  return model ? model->revenue(parent) : books_model::Books(conn, company).revenue(parent);
}

std::string booksStart(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT min(voucher_day) FROM books_stored($1, 'vouchers')"
                             " WHERE voucher_day IS NOT NULL",
                             {company});
  // An aggregate without GROUP BY returns one row even over no vouchers; its null becomes the
  // empty text here.
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

std::string booksEnd(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT max(voucher_day) FROM books_stored($1, 'vouchers')"
                             " WHERE voucher_day IS NOT NULL",
                             {company});
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

std::string booksBegin(pg_conn* conn, const std::string& company) {
  std::string begins;
  // Keeps only the digits, so "2023-04-01" becomes "20230401". Anything that does not leave
  // exactly eight digits is replaced by the earliest voucher date.
  for (const TextRow& r : textRows(conn, "SELECT row->>'starting_from' FROM ingest_companies WHERE company_guid = $1",
                                   {company}))
    for (const char c : r[0].value_or(""))
      if (c >= '0' && c <= '9') begins += c;
  if (begins.size() != 8)
    begins = textRows(conn, "SELECT coalesce(min(row->>'date'), '') FROM books_stored($1, 'vouchers')",
                      {company})
                 .front()[0]
                 .value_or("");
  return begins;
}

OpeningStart ledgerOpeningStart(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                const std::string& fromYmd, std::optional<bool> revenue) {
  // The server rounds in exact numeric, so the paise do not pass through a double. An opening
  // balance that is not a JSON number counts as 0.
  std::int64_t opening = 0;
  for (const TextRow& r : textRows(conn,
                                   "SELECT CASE WHEN jsonb_typeof(row->'opening_balance') = 'number'"
                                   " THEN round((row->>'opening_balance')::numeric * 100)::text ELSE '0' END"
                                   " FROM books_masters($1, 'ledgers') WHERE row->>'name' = $2"
                                   " ORDER BY id LIMIT 1",
                                   {company, ledgerName}))
    opening = std::strtoll(r[0].value_or("0").c_str(), nullptr, 10);
  std::string since;  // lines from this day on count; none: every line before `fromYmd`
  if (revenue ? *revenue : isRevenueLedger(conn, company, ledgerName)) {
    since = financialYearStart(fromYmd);
    const std::string begins = booksBegin(conn, company);
    // With fromYmd "20240615" the year starts at "20240401": books begun on "20220401" drop the
    // stored opening, books begun on "20240401" keep it. When no beginning is known the opening
    // stays.
    if (!begins.empty() && begins < since) opening = 0;
  }
  return {opening, since};
}

std::int64_t ledgerOpeningPaise(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                const std::string& fromYmd, const books_model::Books* model) {
  // Passing the answer from `model` spares ledgerOpeningStart building a Books of its own.
  const auto [opening, since] = ledgerOpeningStart(
      conn, company, ledgerName, fromYmd,
      model ? std::optional<bool>(isRevenueLedger(conn, company, ledgerName, model)) : std::nullopt);
  const std::vector<TextRow> sum = textRows(
      conn,
      // From the columns kept beside each row (a counting voucher's day, a line's ledger and paise), which
      // their indexes answer, rather than out of the jsonb of every line of the company.
      "SELECT coalesce(sum(coalesce(l.line_paise, 0)), 0)::bigint::text"
      " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_counting_vouchers($1) v ON v.key = l.scope"
      " WHERE l.line_ledger = $2"
      " AND v.voucher_day < $3 AND v.voucher_day >= $4",
      {company, ledgerName, fromYmd, since});
  return opening + std::strtoll(sum.front()[0].value_or("0").c_str(), nullptr, 10);
}

std::map<std::string, std::int64_t> ledgerOpeningsPaise(pg_conn* conn, const std::string& company,
                                                        const std::vector<std::string>& ledgerNames,
                                                        const std::string& fromYmd, const books_model::Books& model) {
  std::map<std::string, std::int64_t> out;
  // Each name asked for is in the answer from the start, and a name given twice becomes one entry.
  for (const std::string& n : ledgerNames) out[n] = 0;
  if (out.empty()) return out;
  // Each name's first ledger row Tally has not deleted, as one ledger's read takes it: its opening balance and
  // its group.
  struct First {
    std::int64_t opening = 0;
    bool revenue = false;
  };
  std::map<std::string, First> first;
  // The counting vouchers before the day (whether on or after the year's start) are read beside the ledgers
  // and their lines: on a large company each of the three is a good part of the read.
  const std::string yearStart = financialYearStart(fromYmd);
  // The lambda holds references to this function's values. That works because a future from
  // std::async waits for its thread when destroyed, and yearStart is declared earlier and so
  // outlives it, even if the ledger read below throws.
  std::future<HeldRows> before = readAside(conn, [&company, &fromYmd, &yearStart](pg_conn* side) {
    return HeldRows(side,
                    "SELECT key, (voucher_day >= $3)::text FROM books_counting_vouchers($1) WHERE voucher_day < $2 AND key IS NOT NULL",
                    {company, fromYmd, yearStart});
  });
  eachRow(conn,
          "SELECT row->>'name', CASE WHEN jsonb_typeof(row->'opening_balance') = 'number'"
          " THEN round((row->>'opening_balance')::numeric * 100)::text ELSE '0' END, coalesce(row->>'parent', '')"
          " FROM books_masters($1, 'ledgers') WHERE row->>'name' IS NOT NULL ORDER BY id",
          {company}, [&](const RowView& r) {
            const std::string name(r.text(0));
            // Rows come in id order, so the first one for a name stands and later ones are passed
            // over, matching the single read's LIMIT 1.
            if (!out.count(name) || first.count(name)) return;
            first[name] = {std::strtoll(std::string(r.text(1)).c_str(), nullptr, 10), model.revenue(std::string(r.text(2)))};
          });
  // A revenue ledger counts the lines of the day's financial year alone, and its opening only in the year the
  // books begin.
  std::optional<std::string> begins;
  for (auto& [name, f] : first) {
    if (!f.revenue) continue;
    // Read at most once, and only when a revenue ledger is among the names.
    if (!begins) begins = booksBegin(conn, company);
    if (!begins->empty() && *begins < yearStart) f.opening = 0;
  }
  // The lines of the ledgers, counted on those vouchers.
  std::vector<std::string> names;
  names.reserve(out.size());
  for (const auto& [name, paise] : out) names.push_back(name);
  const HeldRows ledgerLines(conn,
                             "SELECT line_ledger, scope, coalesce(line_paise, 0)::text FROM books_stored($1,"
                             " 'voucher_ledger_entries') WHERE line_ledger IS NOT NULL"
                             " AND line_ledger = ANY($2::text[]) AND scope IS NOT NULL",
                             {company, revenue_flow::textArray(names)});
  // Waits for the side read, or makes it now on `conn` if no side connection was available. A
  // failure over there is thrown here.
  const HeldRows counting = before.get();
  // The keys are views into `counting`, which must therefore outlive this map. The value tells
  // whether the voucher's day falls in the financial year of fromYmd.
  std::unordered_map<std::string_view, bool> vouchers;
  counting.each([&](const RowView& r) { vouchers.emplace(r.text(0), r.text(1) == "true"); });
  std::unordered_map<std::string, std::int64_t> lines;
  ledgerLines.each([&](const RowView& r) {
    const auto v = vouchers.find(r.text(1));
    // The line's voucher does not count, or is dated on or after fromYmd.
    if (v == vouchers.end()) return;
    const std::string name(r.text(0));
    const auto f = first.find(name);
    // For fromYmd "20240615" a sales line of "20240310" is left out here, while a debtor's line of
    // that day is added.
    if (f != first.end() && f->second.revenue && !v->second) return;
    lines[name] += std::strtoll(std::string(r.text(2)).c_str(), nullptr, 10);
  });
  for (auto& [name, paise] : out) {
    const auto f = first.find(name);
    const auto l = lines.find(name);
    // An opening of -50000 with lines adding up to 20000 gives -30000 paise. A name without a
    // ledger row has no opening to add, but lines stored under that name still count, as they do
    // in ledgerOpeningPaise.
    paise = (f == first.end() ? 0 : f->second.opening) + (l == lines.end() ? 0 : l->second);
  }
  return out;
}

// Stops at the first statement that fails, leaving the rest unrun. The reply is cleared before the
// throw so that it is not leaked.
void makeIndexes(pg_conn* conn, std::span<const char* const> statements, const std::string& what) {
  for (const char* sql : statements) {
    PGresult* made = PQexec(conn, sql);
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    const std::string error = ok ? std::string() : PQerrorMessage(conn);
    PQclear(made);
    if (!ok) throw std::runtime_error(what + ": " + error);
  }
}

}  // namespace stored_rows
