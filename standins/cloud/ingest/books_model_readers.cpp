// The readers of the stored rows, as SQL functions every route reads the books through: which vouchers count,
// which masters stand, every row of a table as stored. Each is one plain SELECT in a STABLE, non-strict SQL
// function, which the planner inlines into the query that calls it: a read through them is planned as the same
// read written out over ingest_rows, on the same indexes.
#include "standins/cloud/ingest/books_model.h"

#include <libpq-fe.h>

#include <iterator>
#include <stdexcept>
#include <string>

namespace books_model {

namespace {

// A stored row's columns as the readers give them: the identities in byte order, as the table keeps them, so
// that joins and lookups on them go by the table's indexes. A type of its own rather than the table's row
// type, so that the table can be dropped and made again under it.
#define VELMORA_BOOKS_STORED_ROW                                                                            \
  "id bigint, company_guid text COLLATE \"C\", tbl text COLLATE \"C\", scope text COLLATE \"C\","            \
  " key text COLLATE \"C\", \"row\" jsonb, voucher_day text, line_ledger text, line_paise numeric,"           \
  " voucher_type text, voucher_tail numeric, voucher_texts text[], voucher_party text, bill_texts text[],"     \
  " bill_terms text, item_texts text[], item_paise bigint, item_milli numeric, item_sale_texts text[],"        \
  " read_company text, read_voucher text, read_ledger text, read_date text, read_bill_type text,"              \
  " read_amount numeric, read_deleted numeric, read_cancelled numeric, read_optional numeric,"                 \
  " voucher_sale_texts text[]"
// Made again (with the readers over it) when its columns are not these: the type keeps them as its comment.
const char* const kReadersRowType =
    "DO $$ BEGIN IF coalesce(obj_description(to_regtype('books_stored_row'), 'pg_type'), '') <> '"
    VELMORA_BOOKS_STORED_ROW "' THEN DROP TYPE IF EXISTS books_stored_row CASCADE;"
    " CREATE TYPE books_stored_row AS (" VELMORA_BOOKS_STORED_ROW ");"
    " COMMENT ON TYPE books_stored_row IS '" VELMORA_BOOKS_STORED_ROW "'; END IF;"
    " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$";
#undef VELMORA_BOOKS_STORED_ROW

#define VELMORA_BOOKS_STORED_COLUMNS                                                                            \
  " SELECT r.id, r.company_guid, r.tbl, r.scope, r.key, r.row, r.voucher_day, r.line_ledger, r.line_paise,"    \
  " r.voucher_type, r.voucher_tail, r.voucher_texts, r.voucher_party, r.bill_texts, r.bill_terms, r.item_texts," \
  " r.item_paise, r.item_milli, r.item_sale_texts, r.read_company, r.read_voucher, r.read_ledger, r.read_date," \
  " r.read_bill_type, r.read_amount, r.read_deleted, r.read_cancelled, r.read_optional, r.voucher_sale_texts"   \
  " FROM ingest_rows r"

const char* const kReaders[] = {
    // Every row of one table of the company's, as stored: the lines of vouchers, the closings, and the reads
    // that show a deleted or cancelled row as such.
    "CREATE OR REPLACE FUNCTION books_stored(company text, stored_table text) RETURNS SETOF books_stored_row"
    " LANGUAGE sql STABLE AS $$" VELMORA_BOOKS_STORED_COLUMNS
    " WHERE r.company_guid = company AND r.tbl = stored_table $$",

    // The masters of one table (ledgers, stock items, godowns, units ...) that stand in the books: those Tally
    // has not deleted, the flag read as books_flag reads one.
    "CREATE OR REPLACE FUNCTION books_masters(company text, master_table text) RETURNS SETOF books_stored_row"
    " LANGUAGE sql STABLE AS $$" VELMORA_BOOKS_STORED_COLUMNS
    " WHERE r.company_guid = company AND r.tbl = master_table AND NOT books_flag(r.row, 'is_deleted') $$",

    // The vouchers that count (books_vouchers' counts, kept as the voucher's day), every day or those from
    // from_day to to_day.
    "CREATE OR REPLACE FUNCTION books_counting_vouchers(company text) RETURNS SETOF books_stored_row"
    " LANGUAGE sql STABLE AS $$" VELMORA_BOOKS_STORED_COLUMNS
    " WHERE r.company_guid = company AND r.tbl = 'vouchers' AND r.voucher_day IS NOT NULL $$",
    // The range alone keeps out the days that are null (and still matches the partial indexes over them):
    // an "IS NOT NULL" beside it is counted again in the planner's guess, a hundredth of the period's
    // vouchers, which then reads each voucher's lines one by one instead of hashing them.
    "CREATE OR REPLACE FUNCTION books_counting_vouchers(company text, from_day text, to_day text)"
    " RETURNS SETOF books_stored_row LANGUAGE sql STABLE AS $$" VELMORA_BOOKS_STORED_COLUMNS
    " WHERE r.company_guid = company AND r.tbl = 'vouchers'"
    " AND r.voucher_day >= from_day AND r.voucher_day <= to_day $$",

    // One stored row by its id: for a read that takes a field out of a row's jsonb only when the columns kept
    // beside it hold none.
    "CREATE OR REPLACE FUNCTION books_row_by_id(row_id bigint) RETURNS SETOF books_stored_row"
    " LANGUAGE sql STABLE AS $$" VELMORA_BOOKS_STORED_COLUMNS " WHERE r.id = row_id $$",

    // A mark of one table's rows of the company's as they stand: their count and the newest row version, which
    // changes with every row written or removed.
    "CREATE OR REPLACE FUNCTION books_stored_mark(company text, stored_table text) RETURNS text"
    " LANGUAGE sql STABLE AS $$ SELECT count(*)::text || '-' || coalesce(max(r.xmin::text::bigint), 0)::text"
    " FROM ingest_rows r WHERE r.company_guid = company AND r.tbl = stored_table $$",

    // The first and last day of the company's counting vouchers (none when it has none).
    "CREATE OR REPLACE FUNCTION books_voucher_days(company text) RETURNS TABLE(first_day text, last_day text)"
    " LANGUAGE sql STABLE AS $$ SELECT min(r.voucher_day), max(r.voucher_day) FROM ingest_rows r"
    " WHERE r.company_guid = company AND r.tbl = 'vouchers' AND r.voucher_day IS NOT NULL $$",
};

#undef VELMORA_BOOKS_STORED_COLUMNS

void execReader(pg_conn* conn, const char* sql) {
  PGresult* r = PQexec(conn, sql);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string error = ok ? std::string() : PQerrorMessage(conn);
  PQclear(r);
  if (!ok) throw std::runtime_error("books model readers: " + error);
}

}  // namespace

void ensureReaders(pg_conn* conn) {
  execReader(conn, kReadersRowType);
  for (const char* sql : kReaders) execReader(conn, sql);
}

}  // namespace books_model
