// The store's named operations over the stored rows (ops/...), the closings' uploads, the linking of
// references, and what follows a sync's state.
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ingest_store_parts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cloud_standin {

using namespace ingest_store_parts;

Json IngestStore::closings(const char* table, const char* dateColumn, bool scoped, const Json& body) {
  const std::string company = requireCompany(body);
  const std::string rows = requireRows(body).dump();
  noteWrites(body["rows"].size());
  const std::optional<std::string> dates = textList(body, "deleteDates");
  const std::string scope = scoped ? exprOf("stock_item_guid") : "NULL";
  const std::string dateExpr = std::string("row->>'") + dateColumn + "'";
  if (scoped) {
    // Per stock item of the request: all its rows, or only those of the listed dates.
    std::string sql = "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND scope IN (SELECT " + scope +
                      " FROM jsonb_array_elements($3::jsonb) e)";
    if (dates)
      run(conn_, sql + " AND " + dateExpr + " IN (SELECT jsonb_array_elements_text($4::jsonb))",
          {company, table, rows, *dates});
    else
      run(conn_, sql, {company, table, rows});
  } else if (dates) {
    run(conn_,
        "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND " + dateExpr +
            " IN (SELECT jsonb_array_elements_text($3::jsonb))",
        {company, table, *dates});
  } else {
    run(conn_, "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2", {company, table});
  }
  run(conn_,
      "INSERT INTO ingest_rows (company_guid, tbl, scope, key, row) SELECT $1, $2, " + scope +
          ", NULL, e FROM jsonb_array_elements($3::jsonb) WITH ORDINALITY t(e, ord) ORDER BY ord",
      {company, table, rows});
  return Json::object();
}

void IngestStore::forgetLinks(const std::string& company) {
  run(conn_, "UPDATE ingest_companies SET linked_upto = NULL, link_counts = NULL WHERE company_guid = $1", {company});
}

// Every reference of the company's rows is filled from the names, and the rows left empty are counted. Rows
// the last linking saw (ids up to its mark) and did not fill cannot be filled now unless the table they
// point into has new rows: only then is a reference's whole table gone over again; otherwise only the rows
// written since, and the count is the last one plus theirs. Replacing or removing a row the mark covers
// drops the mark, so that the next linking goes over everything.
Json IngestStore::resolveForeignKeys(const std::string& company) {
  Json failed = Json::object(), stillNull = Json::object(), counts = Json::object();
  std::optional<std::string> upto;
  Json lastCounts;
  {
    const auto mark = run(conn_, "SELECT linked_upto, link_counts::text FROM ingest_companies WHERE company_guid = $1",
                          {company});
    if (mark->rows() > 0 && !mark->isNull(0, 0) && !mark->isNull(0, 1)) {
      lastCounts = Json::parse(mark->text(0, 1), nullptr, false);
      if (lastCounts.is_object()) upto = mark->text(0, 0);
    }
  }
  const std::string top = run(conn_, "SELECT coalesce(max(id), 0) FROM ingest_rows")->text(0, 0);
  // The tables with rows written since the last linking, read once from the rows after its mark.
  std::vector<std::string> grown;
  if (upto) {
    const auto g = run(conn_, "SELECT DISTINCT tbl FROM ingest_rows WHERE id > $2 AND company_guid = $1", {company, *upto});
    for (int i = 0; i < g->rows(); ++i) grown.push_back(g->text(i, 0));
  }
  // Each reference's rows meet the rows they point into by name: a hash of one side probed by the other
  // costs one pass over both, where a loop over estimates taken before a sync's writes reads the targets
  // once per row.
  run(conn_, "SET LOCAL enable_nestloop = off");
  // A reference's rows are one table of one company, found by the scope index: the planner, seeing a
  // quarter of the rows match, would read every page of every table and company instead.
  run(conn_, "SET LOCAL enable_seqscan = off");
  for (const Reference& r : references()) {
    const std::string label = std::string(r.table) + "." + r.guidColumn;
    bool whole = !upto || !lastCounts.contains(label) || !lastCounts[label].is_number_integer();
    if (!whole) whole = std::find(grown.begin(), grown.end(), r.target) != grown.end();
    std::vector<std::string> params{company, r.table, r.target};
    std::string newer, changing;
    if (!whole) {
      params.push_back(*upto);
      newer = " WHERE r.id > $4";
      // The rows written since were filled as they were written, from the same rows they point into (those
      // did not change since): a reference filled then can differ from a pass now only where two of those
      // rows share a name, and one left empty is still empty unless that is so. The pass reads the others'
      // reference only, never joining them.
      changing = " AND (r.g IS NULL OR r.n IN (SELECT d.row->>'name' FROM books_stored($1, $3) d WHERE d.row->>'name'"
                 " IS NOT NULL GROUP BY 1 HAVING count(*) > 1))";
    }
    const std::string guid = std::string("'") + r.guidColumn + "'", name = std::string("'") + r.nameColumn + "'";
    run(conn_, "SAVEPOINT fk");
    try {
      // One read of the rows: their names and references are taken once, the rows whose reference differs
      // from their target's key found (of two targets of one name, the one stored last), and the count of
      // those left empty taken from the same read. Only rows found are written, by id: most linkings find
      // none, and a statement that writes the table sets up every computed column even when it writes nothing.
      const auto n = run(conn_,
                         "WITH r AS MATERIALIZED (SELECT r.id, r.row->>" + name + " AS n, r.row->>" + guid +
                             " AS g FROM books_stored($1, $2) r" + newer + "),"
                             " p AS MATERIALIZED (SELECT DISTINCT ON (r.id) r.id, t.key FROM r JOIN books_stored($1,"
                             " $3) t ON t.row->>'name' = r.n"
                             "  WHERE r.g IS DISTINCT FROM t.key" + changing + " ORDER BY r.id, t.id DESC)"
                             " SELECT (SELECT count(*) FROM r WHERE coalesce(r.n, '') <> '' AND r.g IS NULL"
                             "  AND r.id NOT IN (SELECT id FROM p)), (SELECT jsonb_agg(jsonb_build_array(id, key)) FROM p)",
                         params);
      if (!n->isNull(0, 1))
        run(conn_,
            std::string("UPDATE ingest_rows x SET row = jsonb_set(x.row, '{") + r.guidColumn +
                "}', to_jsonb(p.key)) FROM (SELECT (e->>0)::bigint AS id, e->>1 AS key FROM jsonb_array_elements($1::jsonb) e) p"
                " WHERE x.id = ANY(ARRAY(SELECT (e->>0)::bigint FROM jsonb_array_elements($1::jsonb) e)) AND x.id = p.id",
            {n->text(0, 1)});
      const long long count = std::stoll(n->text(0, 0)) + (whole ? 0 : lastCounts[label].get<long long>());
      counts[label] = count;
      if (count > 0) stillNull[label] = count;
      run(conn_, "RELEASE SAVEPOINT fk");
    } catch (const IngestRefusalError& e) {
      PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT fk"));
      failed[label] = e.what();
    }
  }
  if (failed.empty())
    run(conn_, "UPDATE ingest_companies SET linked_upto = $2, link_counts = $3::jsonb WHERE company_guid = $1",
        {company, top, counts.dump()});
  else
    forgetLinks(company);
  return Json{{"failed", failed}, {"stillNull", stillNull}};
}

Json IngestStore::op(const std::string& name, const Json& body) {
  const std::string company = requireCompany(body);
  if (name == "resolveForeignKeys") return resolveForeignKeys(company);
  if (name == "maxAlterId") {
    const std::string table = textOf(body, "table");
    if (!tables().count(table)) throw IngestRefusalError(400, "invalid_request", "Unknown table.");
    const auto r = run(conn_,
                       std::string("SELECT max(") + kAlterId + ") FROM books_stored($1, $2)",
                       {company, table});
    return Json{{"value", r->isNull(0, 0) ? Json() : Json(std::stoll(r->text(0, 0)))}};
  }
  if (name == "syncProcess") {
    const auto r = run(conn_, "SELECT sync_state, device_id FROM ingest_companies WHERE company_guid = $1", {company});
    const std::string device = textOf(body, "deviceId");
    Json state = r->rows() > 0 && !r->isNull(0, 0) ? Json(r->text(0, 0)) : Json("not_start");
    const bool changed = r->rows() > 0 && !r->isNull(0, 1) && r->text(0, 1) != device;
    return Json{{"state", state}, {"deviceChanged", changed}};
  }
  if (name == "ledgerClosingBalances") return closings("ledger_closing_balances", "closing_date", false, body);
  if (name == "godownStockClosing") return closings("godown_stock_closing", "as_on_date", false, body);
  if (name == "stockItemClosingBalance") return closings("stock_item_closing_balance", "closing_date", true, body);
  if (name == "stockItemGuidByName") {
    const auto r = run(conn_, "SELECT row->>'name', key FROM books_stored($1, 'stock_items')"
                              " WHERE row->>'name' IS NOT NULL ORDER BY id", {company});
    Json map = Json::object();
    for (int i = 0; i < r->rows(); ++i) map[r->text(i, 0)] = r->isNull(i, 1) ? Json() : Json(r->text(i, 1));
    return Json{{"map", map}};
  }
  if (name == "voucherGuidsBelowCaptureVersion") {
    const auto version = body.find("version"), limit = body.find("limit");
    if (version == body.end() || !bigintOrNothing(*version) || version->is_null() || limit == body.end() ||
        !limit->is_number_integer() || limit->get<std::int64_t>() < 0 || limit->get<std::int64_t>() > 100000)
      throw IngestRefusalError(400, "invalid_request", "version and limit must be whole numbers (limit 0 to 100000).");
    const auto r = run(conn_,
                       "SELECT key FROM books_stored($1, 'vouchers') WHERE row->>'date' >= $2 AND row->>'date' <= $3"
                       " AND CASE jsonb_typeof(row->'capture_version') WHEN 'number' THEN"
                       "  (row->>'capture_version')::numeric ELSE 0 END < $4::numeric"
                       " ORDER BY row->>'date', key COLLATE \"default\" LIMIT $5::bigint",
                       {company, textOf(body, "fromYmd"), textOf(body, "toYmd"), version->dump(), limit->dump()});
    Json guids = Json::array();
    for (int i = 0; i < r->rows(); ++i) guids.push_back(r->text(i, 0));
    return Json{{"guids", guids}};
  }
  if (name == "voucherGuidsMissingEntries") {
    const auto r = run(conn_,
                       "SELECT v.key FROM books_stored($1, 'vouchers') v WHERE NOT EXISTS ("
                       " SELECT 1 FROM books_stored($1, 'voucher_ledger_entries') l WHERE l.scope = v.key)"
                       " AND NOT EXISTS (SELECT 1 FROM books_stored($1, 'voucher_inventory_entries') i"
                       "  WHERE i.scope = v.key) ORDER BY v.id",
                       {company});
    Json guids = Json::array();
    for (int i = 0; i < r->rows(); ++i) guids.push_back(r->text(i, 0));
    return Json{{"guids", guids}};
  }
  if (name == "voucherAlterIdsInRange") {
    const auto r = run(conn_,
                       std::string("SELECT key, ") + kAlterId + " FROM books_stored($1, 'vouchers') WHERE"
                                                                " row->>'date' >= $2 AND row->>'date' <= $3 ORDER BY"
                                                                " id",
                       {company, textOf(body, "fromYmd"), textOf(body, "toYmd")});
    Json index = Json::object();
    for (int i = 0; i < r->rows(); ++i) index[r->text(i, 0)] = r->isNull(i, 1) ? Json() : Json(std::stoll(r->text(i, 1)));
    return Json{{"index", index}};
  }
  if (name == "allVoucherGuids") {
    const auto r = run(conn_, "SELECT key, row->>'date', row->>'voucher_number' FROM books_stored($1, 'vouchers')"
                              " ORDER BY id", {company});
    Json guids = Json::array(), dates = Json::array(), numbers = Json::array();
    for (int i = 0; i < r->rows(); ++i) {
      guids.push_back(r->text(i, 0));
      dates.push_back(r->isNull(i, 1) ? Json() : Json(r->text(i, 1)));
      numbers.push_back(r->isNull(i, 2) ? Json() : Json(r->text(i, 2)));
    }
    return Json{{"guids", guids}, {"dates", dates}, {"numbers", numbers}};
  }
  if (name == "deleteVouchers") {
    const std::optional<std::string> guids = textList(body, "guids");
    if (!guids) throw IngestRefusalError(400, "invalid_request", "guids must be a list.");
    if (body["guids"].size() > 500) throw IngestRefusalError(400, "invalid_request", "At most 500 GUIDs a request.");
    // The items moved, in no particular order: the program takes them as a set.
    const auto moved = run(conn_,
                           "SELECT DISTINCT coalesce(i.row->>'stock_item_guid', s.key) FROM books_stored($1,"
                           " 'voucher_inventory_entries') i"
                           " LEFT JOIN books_stored($1, 'stock_items') s ON s.row->>'name' = i.row->>'stock_item_name'"
                           " WHERE i.scope IN (SELECT jsonb_array_elements_text($2::jsonb))",
                           {company, *guids});
    run(conn_,
        std::string("DELETE FROM ingest_rows WHERE company_guid = $1 AND ((tbl = 'vouchers' AND key IN (SELECT "
                    "jsonb_array_elements_text($2::jsonb))) OR (tbl IN ") +
            kVoucherChildren +
            " AND scope IN (SELECT jsonb_array_elements_text($2::jsonb)))"
            // The user-field descriptions of a removed voucher go with it.
            " OR (tbl = 'udf_descriptions' AND row->>'parent_guid' IN (SELECT jsonb_array_elements_text($2::jsonb))))",
        {company, *guids});
    forgetLinks(company);
    Json items = Json::array();
    for (int i = 0; i < moved->rows(); ++i)
      if (!moved->isNull(i, 0)) items.push_back(moved->text(i, 0));
    return Json{{"stockItemGuids", items}};
  }
  if (name == "deleteCompanyData") {
    run(conn_, "DELETE FROM ingest_rows WHERE company_guid = $1", {company});
    run(conn_, "DELETE FROM ingest_companies WHERE company_guid = $1", {company});
    run(conn_, "DELETE FROM ingest_schemas WHERE company_guid = $1", {company});
    return Json::object();
  }
  if (name == "resetCompanyData") {
    run(conn_,
        "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl NOT IN ('company_registrations', "
        "'company_addresses')",
        {company});
    run(conn_,
        "UPDATE ingest_companies SET sync_state = NULL, device_id = NULL, linked_upto = NULL, link_counts = NULL "
        "WHERE company_guid = $1",
        {company});
    return Json::object();
  }
  throw IngestRefusalError(404, "not_found", "No such ingest operation.");
}

Json IngestStore::setSyncProcess(const Json& body, const std::string& accountId, FirstCompletion* first) {
  if (!body.is_object()) throw IngestRefusalError(400, "invalid_request", "The body must be an object.");
  const std::string company = requireCompany(body), state = textOf(body, "state");
  if (state != "not_start" && state != "in_progress" && state != "complete")
    throw IngestRefusalError(400, "invalid_request", "Unknown sync state.");
  Transaction tx(conn_);
  holdFor(company, accountId, false);
  // The row is locked by the update, so two "complete"s at once still make one first completion.
  const auto r = run(conn_,
                     "WITH before AS (SELECT company_guid, first_complete_at FROM ingest_companies"
                     " WHERE company_guid = $1 FOR UPDATE)"
                     " UPDATE ingest_companies c SET sync_state = $2, device_id = $3,"
                     " first_complete_at = CASE WHEN $2 = 'complete' THEN coalesce(c.first_complete_at, now())"
                     " ELSE c.first_complete_at END,"
                     " last_complete_at = CASE WHEN $2 = 'complete' THEN now() ELSE c.last_complete_at END"
                     " FROM before WHERE c.company_guid = before.company_guid"
                     " RETURNING ($2 = 'complete' AND before.first_complete_at IS NULL),"
                     " coalesce(c.row->>'company_name', c.row->>'name', '')",
                     {company, state, textOf(body, "deviceId")});
  if (r->rows() == 0) throw IngestRefusalError(404, "not_found", "That company is not connected.");
  const bool firstTime = r->text(0, 0) == "t";
  const std::string name = r->text(0, 1);
  tx.commit();
  if (first && firstTime) *first = FirstCompletion{company, name};
  if (state == "complete") afterCompletedSync();
  return Json{{"state", state}};
}


// The read-only SQL reader's joins go by these: a voucher's lines by their voucher, a ledger's lines and
// bills by their ledger, each holding what the joins test, and the statistics that tell the planner a
// voucher's flags and type come only with vouchers. Made once a sync's rows are in, in one pass each: grown
// row by row through a sync, the references it fills in afterwards (every line's ledger GUID) could no
// longer be written in place, and the large books took far longer to sync.
void IngestStore::prepareForReader() {
  run(conn_,
      "CREATE INDEX IF NOT EXISTS ingest_rows_read_vouchers ON ingest_rows (company_guid, tbl, read_voucher)"
      " INCLUDE (read_company, read_ledger, read_amount, read_date, voucher_type, read_deleted, read_cancelled,"
      " read_optional)"
      " WHERE tbl IN ('vouchers', 'voucher_ledger_entries', 'voucher_inventory_entries',"
      " 'voucher_batch_allocations', 'voucher_bill_allocations')");
  run(conn_,
      "CREATE INDEX IF NOT EXISTS ingest_rows_read_ledgers ON ingest_rows (company_guid, tbl, read_ledger)"
      " INCLUDE (read_company, read_voucher, read_amount) WHERE tbl IN ('voucher_ledger_entries', 'voucher_bill_allocations')");
  run(conn_,
      "CREATE STATISTICS IF NOT EXISTS ingest_rows_read_flags (mcv, dependencies) ON tbl, read_deleted,"
      " read_cancelled, read_optional, voucher_type FROM ingest_rows");
}

// A finished sync rewrote many rows: vacuumed, the reads over its books are answered from the indexes alone
// rather than a visit to every row they name.
void IngestStore::afterCompletedSync() {
  if (!vacuumOnComplete_) {
    // Without the vacuum's plans to serve, a small sample is enough (the full one took over a second on
    // the medium books).
    run(conn_, "SET default_statistics_target = 10");
    run(conn_, "ANALYZE ingest_rows");
    run(conn_, "RESET default_statistics_target");
    return;
  }
  const std::string upto = run(conn_, "SELECT coalesce(max(id), 0)::text FROM ingest_rows")->text(0, 0);
  prepareForReader();
  run(conn_, "VACUUM (ANALYZE) ingest_rows");
  // The read-only reader's views read the rows through a parent table: its counts over them are taken with
  // the rows' own, and the reader's first read after the sync finds both fresh.
  if (run(conn_,
          "SELECT 1 FROM pg_inherits WHERE inhrelid = 'ingest_rows'::regclass"
          " AND inhparent = to_regclass('public.app_books_source')")
          ->rows() > 0)
    run(conn_, "ANALYZE public.app_books_source");
  run(conn_,
      "INSERT INTO ingest_rows_vacuumed VALUES ('ingest_rows'::regclass, $1::bigint)"
      " ON CONFLICT (rel) DO UPDATE SET upto = EXCLUDED.upto",
      {upto});
  // The reader's views show each table's fields as its rows hold them: which fields, and of which JSON kinds,
  // are taken here once the rows are in (each kind of each key counted once by a hash), per table of stored
  // rows (by its oid: tests drop and make the table again) with the highest row id seen.
  {
    Transaction tx(conn_);
    run(conn_, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    const auto seen = run(conn_,
                          "SELECT coalesce(max(id), 0)::text, (SELECT upto::text FROM ingest_row_fields_counted"
                          " WHERE rel = 'ingest_rows'::regclass) FROM ingest_rows");
    if (seen->isNull(0, 1) || seen->text(0, 1) != seen->text(0, 0)) {
      run(conn_, "DELETE FROM ingest_row_fields WHERE rel = 'ingest_rows'::regclass OR rel NOT IN (SELECT oid FROM pg_class)");
      run(conn_,
          "DELETE FROM ingest_row_fields_counted WHERE rel = 'ingest_rows'::regclass OR rel NOT IN (SELECT oid FROM pg_class)");
      run(conn_,
          "INSERT INTO ingest_row_fields (rel, tbl, key, kind) SELECT 'ingest_rows'::regclass, r.tbl, e.key,"
          " jsonb_typeof(e.value) FROM ingest_rows r, jsonb_each(r.row) e WHERE jsonb_typeof(r.row) = 'object' GROUP BY 2, 3, 4");
      run(conn_, "INSERT INTO ingest_row_fields_counted VALUES ('ingest_rows'::regclass, $1::bigint)", {seen->text(0, 0)});
    }
    tx.commit();
  }
  // The ledger reads go by the index of every ledger's lines and the index of the counting vouchers. A sync
  // grows them by inserts, so one ledger's pages lie scattered through the file, and what the sync pushed
  // out of the machine's page cache is read back a page at a time, in that scattered order, by the first
  // read after it (a busy ledger's first page took twice its later reads). The system is asked to read both
  // files ahead, in their own order and without waiting: a rebuild would order them but costs seconds a
  // sync. Where the prefetch extension is missing this does nothing.
  PQclear(PQexec(conn_, "CREATE EXTENSION IF NOT EXISTS pg_prewarm"));
  PQclear(PQexec(conn_,
                 "SELECT pg_prewarm(i, 'prefetch') FROM (SELECT to_regclass(n) AS i FROM unnest(ARRAY["
                 "'ingest_rows_ledger_lines_by_voucher', 'ingest_rows_counting_vouchers']) n) x WHERE i IS NOT NULL"));
}

}  // namespace cloud_standin
