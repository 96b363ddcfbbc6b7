// The ingest store's tables: the stored rows with the columns kept beside them, their indexes, and the
// companies' tables.
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ingest_store_parts.h"
#include "standins/cloud/ingest/books_model.h"

#include <string>

namespace cloud_standin::ingest_store_parts {

namespace {

// The fields kept beside each row as columns, in the order of the table's columns: each is made of the row
// alone, so the identities' types can still change. The indexes that read them follow in the store.
// The period reads of the home figures join a range of days of counting vouchers (cancelled, deleted and
// optional ones have no day: books_vouchers' rule) with the lines of some ledgers. On the large books reading
// those out of the rows' jsonb, row by row, costs more than the whole answer may: the three are kept as columns
// beside the row, and two covering indexes (the table among their keys) answer the join from the index alone
// once the table is vacuumed.
const std::string kVoucherDayColumn = "voucher_day text GENERATED ALWAYS AS (CASE WHEN row ? 'date' AND " +
                                      books_model::countsSql("row") + " THEN row->>'date' END) STORED";

const char* const kKeptColumns[] = {
    kVoucherDayColumn.c_str(),
    "line_ledger text GENERATED ALWAYS AS (row->>'ledger_name') STORED",
    "line_paise numeric GENERATED ALWAYS AS (CASE WHEN row ? 'ledger_name'"
    "  AND jsonb_typeof(row->'amount') = 'number' THEN round((row->>'amount')::numeric * 100) END) STORED",
    // The voucher prompt reads, every time, how many vouchers each type has and the highest number at the end
    // of a type's voucher numbers (the next bill's number follows it).
    "voucher_type text GENERATED ALWAYS AS (row->>'voucher_type') STORED",
    "voucher_tail numeric GENERATED ALWAYS AS"
    "  (substring(btrim(row->>'voucher_number') from '([0-9]+)$')::numeric) STORED",
    // The settlement and the ledger's searches list each voucher's number, type and narration beside its day,
    // as one list (number, type, narration). An index entry holds some 2,700 bytes: a voucher whose GUID and
    // texts together pass 2,048 bytes keeps none here (NULL) and is read from its row.
    "voucher_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'date'"
    "  AND coalesce(octet_length(row->>'voucher_guid'), 0) + coalesce(octet_length(row->>'voucher_number'), 0)"
    "   + coalesce(octet_length(row->>'voucher_type'), 0) + coalesce(octet_length(row->>'narration'), 0) <= 2048"
    "  THEN ARRAY[row->>'voucher_number', row->>'voucher_type', row->>'narration'] END) STORED",
    // The party of each counting voucher: the company's net sales by party (a customer's share) read them for
    // every sale and credit note of two years, and taking each voucher's jsonb apart for its party cost most
    // of that read, and far more on a first, cold read.
    "voucher_party text GENERATED ALWAYS AS"
    " (CASE WHEN row ? 'date' THEN coalesce(row->>'party_ledger_name', '') END) STORED",
    // A bill line's bill name, kind and amount as sent: the settlement reads every bill line of many parties.
    "bill_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'bill_name'"
    "  AND coalesce(octet_length(row->>'voucher_guid'), 0) + coalesce(octet_length(row->>'ledger_name'), 0)"
    "   + coalesce(octet_length(row->>'bill_name'), 0)"
    "   + coalesce(octet_length(row->>'bill_type'), 0) + coalesce(octet_length(row->>'amount'), 0) <= 2048"
    "  THEN ARRAY[row->>'bill_name', row->>'bill_type', row->>'amount'] END) STORED",
    // A bill line's credit period, for the bill book. One longer than any a bill names is not kept (NULL) and
    // is read from its row.
    "bill_terms text GENERATED ALWAYS AS (CASE WHEN row ? 'bill_name'"
    " AND coalesce(octet_length(row->>'bill_credit_period'), 0) <= 64 THEN coalesce(row->>'bill_credit_period', '') END) STORED",
    // An item line's item (name, GUID) and its value in paise as the sales figures take it (0 for an amount
    // that is not a plain number): the sales dashboard reads them for every item line of a year, and taking
    // each line's jsonb apart cost most of that read. A line without an item name, or whose texts pass
    // 2,048 bytes, keeps none here (NULL) and is read from its row.
    "item_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  AND coalesce(octet_length(row->>'stock_item_name'), 0) + coalesce(octet_length(row->>'stock_item_guid'), 0) <= 2048"
    "  THEN ARRAY[coalesce(row->>'stock_item_name', ''), coalesce(row->>'stock_item_guid', '')] END) STORED",
    "item_paise bigint GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  THEN CASE WHEN row->>'amount' ~ '^\\s*[-+]?[0-9]+(\\.[0-9]+)?\\s*$'"
    "   THEN round(trim(row->>'amount')::numeric * 100)::bigint ELSE 0 END END) STORED",
    // An item line's quantity in thousandths as the stock reads take it (its digits, before any unit; NULL when
    // none read), signed by its direction (inward up): the stock summary sums every item line of a year, and
    // taking each line's jsonb apart and its quantity text through the pattern cost most of that read.
    "item_milli numeric GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  THEN CASE WHEN coalesce(row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
    "  * round(abs(CASE WHEN jsonb_typeof(row->'actual_qty') = 'number' THEN (row->>'actual_qty')::numeric"
    "  ELSE substring(replace(row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) * 1000) END) STORED",
    // The traded margin reads every sale and credit-note item line of a period: of each line its item (GUID,
    // name), its value in paise as the margin takes it (0 for an amount that is not a number) and its
    // quantity's digits. Taking them out of every line's jsonb was most of a first answer's time. A line
    // whose texts pass 1,024 bytes keeps none (NULL) and is read from its row.
    "item_sale_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  AND row ? 'actual_qty' AND coalesce(octet_length(row->>'stock_item_guid'), 0)"
    "   + coalesce(octet_length(row->>'stock_item_name'), 0) + coalesce(octet_length(row->>'amount'), 0)"
    "   + coalesce(octet_length(row->>'actual_qty'), 0) <= 1024"
    "  THEN ARRAY[row->>'stock_item_guid', row->>'stock_item_name',"
    "   round(abs(CASE WHEN jsonb_typeof(row->'amount') = 'number' THEN (row->>'amount')::numeric ELSE 0 END) * 100)::text,"
    "   abs(coalesce(CASE WHEN jsonb_typeof(row->'actual_qty') = 'number' THEN (row->>'actual_qty')::numeric"
    "    ELSE substring(replace(row->>'actual_qty', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text]"
    "  END) STORED",
    // The fields that runReadQuery's reads join and filter the books on, as plain columns (each exactly what
    // its view shows when every row of the table holds that kind): the planner keeps counts of a column's
    // values but none of a field read out of the jsonb, and took every such test to leave a handful of rows,
    // joining a company's vouchers or lines whole.
    "read_company text GENERATED ALWAYS AS (row->>'company_guid') STORED",
    "read_voucher text GENERATED ALWAYS AS (row->>'voucher_guid') STORED",
    "read_ledger text GENERATED ALWAYS AS (row->>'ledger_guid') STORED",
    "read_date text GENERATED ALWAYS AS (row->>'date') STORED",
    "read_bill_type text GENERATED ALWAYS AS (row->>'bill_type') STORED",
    "read_amount numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'amount') = 'number' THEN (row->>'amount')::numeric END) STORED",
    "read_deleted numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'is_deleted') = 'number' THEN (row->>'is_deleted')::numeric END) STORED",
    "read_cancelled numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'is_cancelled') = 'number' THEN (row->>'is_cancelled')::numeric END) STORED",
    "read_optional numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'is_optional') = 'number' THEN (row->>'is_optional')::numeric END) STORED",
    // Of each sale and credit note the margin also takes its GUID, number and party (name and GUID): fetching
    // every voucher's row for its party's GUID was a third of a period's read. A voucher whose texts pass
    // 1,024 bytes keeps none (NULL) and is read from its row.
    "voucher_sale_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'date'"
    "  AND coalesce(octet_length(row->>'voucher_guid'), 0) + coalesce(octet_length(row->>'voucher_number'), 0)"
    "   + coalesce(octet_length(row->>'party_ledger_name'), 0) + coalesce(octet_length(row->>'party_ledger_guid'), 0) <= 1024"
    "  THEN ARRAY[row->>'voucher_guid', row->>'voucher_number', coalesce(row->>'party_ledger_name', ''),"
    "   row->>'party_ledger_guid'] END) STORED",
};


}  // namespace

// What a completed sync leaves for the read-only SQL reader (see afterCompletedSync), per table of stored rows.
void makeIngestReaderMarks(pg_conn* conn) {
  run(conn, "CREATE TABLE IF NOT EXISTS ingest_rows_vacuumed (rel oid PRIMARY KEY, upto bigint NOT NULL)");
  run(conn,
      "CREATE TABLE IF NOT EXISTS ingest_row_fields (rel oid NOT NULL, tbl text COLLATE \"C\" NOT NULL,"
      " key text COLLATE \"C\" NOT NULL, kind text COLLATE \"C\" NOT NULL, PRIMARY KEY (rel, tbl, key, kind))");
  run(conn, "CREATE TABLE IF NOT EXISTS ingest_row_fields_counted (rel oid PRIMARY KEY, upto bigint NOT NULL)");
}

void makeIngestRowsTable(pg_conn* conn) {
  // Unlogged: a stand-in's rows need not outlive a crash of its server, and leaving out the write-ahead log
  // makes every write of a sync (each row is written twice: stored, then its references filled) cheaper.
  // The identities are only ever compared for equality by the store, and every row written goes into two
  // indexes over them: byte order spares the en_US comparison that otherwise takes most of a write's time.
  // Reads that order by them say their order. A new table is made whole at once: each column added to it
  // afterwards would write the table and every index made so far again (tests make the store for every case).
  std::string columns;
  for (const char* c : kKeptColumns) columns += std::string(", ") + c;
  run(conn,
      "CREATE UNLOGGED TABLE IF NOT EXISTS ingest_rows ("
      " id bigserial PRIMARY KEY, company_guid text COLLATE \"C\" NOT NULL, tbl text COLLATE \"C\" NOT NULL,"
      " scope text COLLATE \"C\", key text COLLATE \"C\", row jsonb NOT NULL" + columns + ")"
      // Most voucher rows came near the size past which a row is compressed (each field read from a
      // compressed row unpacks it again), and the kept lists take many past it: rows are compressed only
      // past 4,080 bytes.
      " WITH (toast_tuple_target = 4080)");
  // A table made before keeps its rows: its identities are turned over to byte order once, and the columns
  // it lacks are added (in the order above: a table made before the last of them then stands as a new one).
  if (run(conn,
          "SELECT 1 FROM pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation WHERE a.attrelid ="
          " 'ingest_rows'::regclass AND a.attname IN ('company_guid', 'tbl', 'scope', 'key') AND c.collname <> 'C'")
          ->rows() > 0)
    run(conn,
        "ALTER TABLE ingest_rows ALTER COLUMN company_guid TYPE text COLLATE \"C\","
        " ALTER COLUMN tbl TYPE text COLLATE \"C\", ALTER COLUMN scope TYPE text COLLATE \"C\","
        " ALTER COLUMN key TYPE text COLLATE \"C\"");
  if (run(conn, "SELECT 1 FROM pg_class WHERE oid = 'ingest_rows'::regclass AND 'toast_tuple_target=4080' = ANY(reloptions)")
          ->rows() == 0)
    run(conn, "ALTER TABLE ingest_rows SET (toast_tuple_target = 4080)");
  // A day kept by an earlier rule (one that let a flag written as a number other than 1 count) is made again.
  if (run(conn,
          "SELECT 1 FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum"
          " WHERE d.adrelid = 'ingest_rows'::regclass AND a.attname = 'voucher_day'"
          " AND pg_get_expr(d.adbin, d.adrelid) NOT LIKE '%jsonb_typeof%'")
          ->rows() > 0)
    run(conn, "ALTER TABLE ingest_rows DROP COLUMN voucher_day CASCADE");
  std::string missing;
  for (const char* c : kKeptColumns) missing += std::string(missing.empty() ? " " : ", ") + "ADD COLUMN IF NOT EXISTS " + c;
  run(conn, "ALTER TABLE ingest_rows" + missing);
}

// The indexes the routes read ingest_rows by.
void makeIngestRowIndexes(pg_conn* conn) {
  run(conn,
      "CREATE UNIQUE INDEX IF NOT EXISTS ingest_rows_key ON ingest_rows (company_guid, tbl, key) "
      "WHERE key IS NOT NULL");
  run(conn, "CREATE INDEX IF NOT EXISTS ingest_rows_scope ON ingest_rows (company_guid, tbl, scope)");
  // Only rows with a name are looked up by it (every lookup compares the name, so implies it is there).
  if (run(conn, "SELECT 1 FROM pg_class WHERE relname = 'ingest_rows_name' AND relkind = 'i'")->rows() > 0)
    run(conn, "DROP INDEX ingest_rows_name");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_named ON ingest_rows (company_guid, tbl, (row->>'name'))"
      " WHERE (row->>'name') IS NOT NULL");
  // A godown closing upload replaces the rows of its dates, and the stock shelf reads one date's rows: by
  // date, not over every row of every date sent so far.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_godown_dates ON ingest_rows (company_guid, (row->>'as_on_date'))"
      " WHERE tbl = 'godown_stock_closing'");
  // The home figures' join of counting vouchers by day with the lines of some ledgers, from the index alone.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_days ON ingest_rows (company_guid, tbl, voucher_day)"
      " INCLUDE (key) WHERE voucher_day IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_line_ledgers ON ingest_rows (company_guid, tbl, line_ledger)"
      " INCLUDE (scope, line_paise) WHERE line_ledger IS NOT NULL");
  // The voucher prompt's counts and last numbers: by type and that number (the first stored of equal numbers
  // first), so neither needs every voucher's jsonb.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_numbers ON ingest_rows"
      " (company_guid, tbl, voucher_type, voucher_tail DESC, id) WHERE voucher_type IS NOT NULL");
  // The vouchers' texts by day with the key, so the settlement and the ledger's searches take them from the
  // index rather than fetching and taking apart every voucher's row.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_texts ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, voucher_texts) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_parties ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, voucher_type, voucher_party) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  // The bill lines' texts by their ledger.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_bill_lines ON ingest_rows (company_guid, line_ledger)"
      " INCLUDE (scope, bill_texts, id) WHERE tbl = 'voucher_bill_allocations' AND line_ledger IS NOT NULL");
  // The bill book reads every bill line of the company (or of a side's parties) with its credit period and
  // amount, and every counting voucher's day, number and type: both from indexes that hold all of it, so the
  // read visits none of the rows (some 35,000 pages of bill lines and 28,000 of vouchers on the large books).
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_bill_book_lines ON ingest_rows (company_guid, line_ledger)"
      " INCLUDE (scope, id, line_paise, bill_texts, bill_terms) WHERE tbl = 'voucher_bill_allocations'");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_voucher_texts ON ingest_rows (company_guid, key)"
      " INCLUDE (voucher_day, id, voucher_texts) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_lines ON ingest_rows (company_guid, scope)"
      " INCLUDE (item_texts, item_paise) WHERE tbl = 'voucher_inventory_entries' AND item_texts IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_moves ON ingest_rows (company_guid, scope)"
      " INCLUDE (item_texts, item_milli) WHERE tbl = 'voucher_inventory_entries' AND item_texts IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_long_item_lines ON ingest_rows (company_guid, scope)"
      " WHERE tbl = 'voucher_inventory_entries' AND item_texts IS NULL");
  // The margin's sale vouchers by day and type, from an index that holds what the margin takes of them.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_voucher_ids ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, id, voucher_type) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  // A voucher's lines are read in the order they were written: the index holds them in it, so no read sorts
  // each voucher's few lines on its own (an older store's index without that order goes).
  run(conn, "DROP INDEX IF EXISTS ingest_rows_item_sale_lines");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_sale_lines_in_order ON ingest_rows (company_guid, scope, id)"
      " INCLUDE (item_sale_texts) WHERE tbl = 'voucher_inventory_entries'");
  // The item answers read one item's stock lines: by its name, not over every line of the books.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_stock_item_lines ON ingest_rows (company_guid, (row->>'stock_item_name'))"
      " WHERE tbl = 'voucher_inventory_entries'");
  // The stock headline (and the profit's stock at both ends) reads the latest item closings on or before a
  // day: by date, not over every closing of every month sent.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_closing_dates ON ingest_rows (company_guid, (row->>'closing_date'))"
      " WHERE tbl = 'stock_item_closing_balance'");
  // The margin's sales by day, with the voucher's key, id and type, so the read visits no voucher's row.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_sale_voucher_texts ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, id, voucher_type, voucher_sale_texts)"
      " WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
}

// The companies, their schemas and leases, and the write counter the routes keep their work against.
void makeIngestCompanyTables(pg_conn* conn) {
  run(conn,
      "CREATE TABLE IF NOT EXISTS ingest_companies ("
      " company_guid text PRIMARY KEY, account_id text, row jsonb NOT NULL, sync_state text, device_id text)");
  // The company's last reference linking: the highest row id it saw, and per reference the rows it left
  // empty. Kept with the company, so that it goes with the company's rows.
  run(conn,
      "ALTER TABLE ingest_companies ADD COLUMN IF NOT EXISTS linked_upto bigint,"
      " ADD COLUMN IF NOT EXISTS link_counts jsonb");
  // When the company's sync state first read "complete"; it stays through later syncs and resets.
  run(conn, "ALTER TABLE ingest_companies ADD COLUMN IF NOT EXISTS first_complete_at timestamptz");
  // When its sync last read "complete".
  run(conn, "ALTER TABLE ingest_companies ADD COLUMN IF NOT EXISTS last_complete_at timestamptz");
  run(conn, "CREATE TABLE IF NOT EXISTS ingest_schemas (company_guid text PRIMARY KEY)");
  run(conn,
      "CREATE TABLE IF NOT EXISTS ingest_leases ("
      " company_guid text PRIMARY KEY, lease_id text NOT NULL, account_id text, device_id text,"
      " expires_at timestamptz NOT NULL)");
  // Who holds it: the device's name for the sentence another device gets, and the process on that device.
  run(conn,
      "ALTER TABLE ingest_leases ADD COLUMN IF NOT EXISTS device_name text,"
      " ADD COLUMN IF NOT EXISTS process_id bigint");
  // Every statement that changes the rows draws a number, so a route can keep what it worked out of them
  // and tell at a glance whether they changed since (a sequence: no writer waits on another for it).
  run(conn, "CREATE SEQUENCE IF NOT EXISTS ingest_rows_writes");
  run(conn,
      "CREATE OR REPLACE FUNCTION ingest_rows_written() RETURNS trigger LANGUAGE plpgsql AS"
      " $$ BEGIN PERFORM nextval('ingest_rows_writes'); RETURN NULL; END $$");
  run(conn,
      "CREATE OR REPLACE TRIGGER ingest_rows_written AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON ingest_rows"
      " FOR EACH STATEMENT EXECUTE FUNCTION ingest_rows_written()");
}

}  // namespace cloud_standin::ingest_store_parts
