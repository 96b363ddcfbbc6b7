#include "standins/cloud/ingest/revenue_books.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <mutex>
#include <set>
#include <unordered_map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cloud_standin {
namespace revenue_books {

const char* const kSales = "Sales Accounts";
const char* const kPurchase = "Purchase Accounts";
const char* const kDuties = "Duties & Taxes";

[[noreturn]] void refuse(const std::string& why) { throw IngestRefusalError(400, "invalid_request", why); }

std::string textAt(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QDate dateOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

std::string day(const Json& body, const char* key) {
  const std::string v = textAt(body, key);
  if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }) ||
      ymdOf(dateOf(v)) != v)
    refuse(std::string(key) + " must be a yyyyMMdd day");
  return v;
}


Paise paiseOf(const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); }

const char* const kFingerprintSql =
    "SELECT (SELECT count(*) FROM books_stored($1, 'vouchers'))::text,"
    " coalesce((SELECT max(CASE WHEN jsonb_typeof(row->'alter_id') = 'number' THEN (row->>'alter_id')::numeric END)"
    "  FROM books_stored($1, 'vouchers')), 0)::text";

// The books version: any voucher added or altered moves it.
std::string fingerprintOf(pg_conn* conn, const std::string& company) {
  const std::vector<TextRow> r = textRows(conn, kFingerprintSql, {company});
  return "v" + r.at(0)[0].value_or("0") + "-a" + r.at(0)[1].value_or("0");
}

// The counting vouchers and the ledger lines are read apart, each off the columns kept beside the rows (the
// lines from their index alone), and joined here: joining and grouping them in the database, with each
// voucher's fields taken out of its jsonb, took some 4 s over the large books.
const char* const kIndexVouchersSql =
    "SELECT v.key, v.voucher_day,"
    "  coalesce(t.voucher_class, books_voucher_class(coalesce(v.voucher_type, ''))),"
    "  coalesce(CASE WHEN v.voucher_texts IS NULL THEN v.row->>'voucher_number' ELSE v.voucher_texts[1] END, ''),"
    "  coalesce(v.voucher_type, ''), coalesce(v.voucher_party, '')"
    " FROM books_stored($1, 'vouchers') v LEFT JOIN books_voucher_types($1) t ON t.name = v.voucher_type"
    " WHERE v.voucher_day IS NOT NULL";
const char* const kIndexLinesSql =
    "SELECT l.scope, l.line_ledger, coalesce(l.line_paise, 0)::bigint::text FROM books_stored($1, 'voucher_ledger_entries') l"
    " WHERE l.line_ledger IS NOT NULL";

// `side`, when there is one, reads the lines while `conn` reads the masters and the vouchers: the lines' read
// is most of the database's share.
std::shared_ptr<const BooksIndex> buildIndex(pg_conn* conn, pg_conn* side, const std::string& company) {
  std::future<stored_rows::HeldRows> sideLines;
  if (side)
    sideLines = std::async(std::launch::async, [side, company] { return stored_rows::HeldRows(side, kIndexLinesSql, {company}); });
  auto index = std::make_shared<BooksIndex>();
  index->company = std::make_unique<Company>(conn, company);
  // Both read a row at a time in place: the lines alone are some 350,000 rows on the large books, and copying
  // each text out first cost more than the rest of the index.
  const auto text = [](const stored_rows::RowView& r, int c) { return std::string(r.text(c)); };
  stored_rows::eachRow(conn, kIndexVouchersSql, {company}, [&](const stored_rows::RowView& r) {
    index->vouchers.push_back({text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4), text(r, 5), {}});
  });
  // A key read twice keeps its first voucher; the later one gets no lines and goes with the empty ones below.
  KeyTable byKey;
  byKey.fill(index->vouchers.size(), index->keyOf());
  // A ledger's lines on one voucher are netted into its credit and its debit, as one line. The lines come
  // ledger by ledger, so the ledger's number is looked up once a run.
  std::string lastLedger;
  bool anyLedger = false;
  std::uint32_t ledgerNumber = 0;
  const stored_rows::HeldRows lines = side ? sideLines.get() : stored_rows::HeldRows(conn, kIndexLinesSql, {company});
  lines.each([&](const stored_rows::RowView& r) {
    if (r.isNull(0)) return;
    const std::size_t at = byKey.find(r.text(0), index->keyOf());
    if (at == KeyTable::npos) return;  // a line of a voucher that does not count
    const std::string_view ledger = r.text(1);
    if (!anyLedger || lastLedger != ledger) {
      lastLedger.assign(ledger);
      anyLedger = true;
      auto [name, fresh] = index->nameIndex.try_emplace(lastLedger, std::uint32_t(index->names.size()));
      if (fresh) index->names.push_back(lastLedger);
      ledgerNumber = name->second;
    }
    std::vector<BooksIndex::IndexedLine>& lines = index->vouchers[at].lines;
    auto line = std::find_if(lines.begin(), lines.end(), [&](const BooksIndex::IndexedLine& l) { return l.ledger == ledgerNumber; });
    if (line == lines.end()) line = lines.insert(lines.end(), {ledgerNumber, 0, 0});
    const Paise p = std::strtoll(std::string(r.text(2)).c_str(), nullptr, 10);
    (p > 0 ? line->credit : line->debit) += p > 0 ? p : -p;
  });
  // A voucher with no line of a ledger was not in the joined read either.
  index->vouchers.erase(std::remove_if(index->vouchers.begin(), index->vouchers.end(),
                                       [](const BooksIndex::IndexedVoucher& v) { return v.lines.empty(); }),
                        index->vouchers.end());
  std::sort(index->vouchers.begin(), index->vouchers.end(), [](const BooksIndex::IndexedVoucher& a, const BooksIndex::IndexedVoucher& b) {
    return std::tie(a.day, a.number, a.key) < std::tie(b.day, b.number, b.key);
  });
  index->byKey.fill(index->vouchers.size(), index->keyOf());
  return index;
}

}  // namespace revenue_books
}  // namespace cloud_standin
