#include "standins/cloud/ingest/books_model.h"

#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace books_model {

namespace {

// In the order they are made: a SQL function's body is checked against the ones before it.
// The walks keep the names met so far: a name met again is the loop, and the walk stops there. Nothing else
// bounds them, so a tree of any depth is followed to its top. A group whose parent is itself is a top group
// (as the routes always read it), not a loop.
const char* const kFunctions[] = {
    // A row's flag, as the routes read one: true, a non-zero number, or "1", "true" or "Yes".
    "CREATE OR REPLACE FUNCTION books_flag(r jsonb, k text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$"
    " SELECT CASE jsonb_typeof(r->k) WHEN 'boolean' THEN (r->k)::boolean"
    "  WHEN 'number' THEN (r->>k)::numeric <> 0 WHEN 'string' THEN r->>k IN ('1', 'true', 'Yes') ELSE false END $$",

    // The company's groups by name (the last one stored of a name).
    "CREATE OR REPLACE FUNCTION books_groups(company text)"
    " RETURNS TABLE(name text, parent text, reserved_name text, \"row\" jsonb) LANGUAGE sql STABLE AS $$"
    " SELECT DISTINCT ON (r.row->>'name') r.row->>'name', coalesce(r.row->>'parent', ''),"
    "  coalesce(r.row->>'reserved_name', ''), r.row"
    " FROM ingest_rows r WHERE r.company_guid = company AND r.tbl = 'groups' AND coalesce(r.row->>'name', '') <> ''"
    " ORDER BY r.row->>'name', r.id DESC $$",

    // From every group, and every name a ledger gives as its group, up to the top: one row a step, the start
    // itself at step 0. Each start's primary group (the highest group of the books reached), its nature and
    // whether it is a revenue group; loop_at: the name met again, when the walk from the start meets a loop.
    "CREATE OR REPLACE FUNCTION books_group_chains(company text)"
    " RETURNS TABLE(start text, step integer, name text, reserved_name text, in_books boolean,"
    "  primary_group text, nature text, is_revenue boolean, loop_at text) LANGUAGE sql STABLE AS $$"
    " WITH RECURSIVE g AS MATERIALIZED (SELECT * FROM books_groups(company)),"
    " starts AS (SELECT g.name AS start FROM g"
    "  UNION SELECT l.row->>'parent' FROM ingest_rows l"
    "  WHERE l.company_guid = company AND l.tbl = 'ledgers' AND coalesce(l.row->>'parent', '') <> ''),"
    " walk(start, step, name, seen, again) AS ("
    "  SELECT s.start, 0, s.start, ARRAY[s.start], false FROM starts s"
    "  UNION ALL"
    "  SELECT w.start, w.step + 1, p.parent, w.seen || p.parent, p.parent = ANY(w.seen)"
    "  FROM walk w JOIN g p ON p.name = w.name"
    "  WHERE NOT w.again AND p.parent <> '' AND p.parent <> p.name),"
    " links AS (SELECT w.start, w.step, w.name, coalesce(g.reserved_name, '') AS reserved_name,"
    "  g.name IS NOT NULL AS in_books, g.row, w.again,"
    "  max(CASE WHEN w.again THEN w.name END) OVER (PARTITION BY w.start) AS loop_at"
    "  FROM walk w LEFT JOIN g ON g.name = w.name),"
    " tops AS (SELECT DISTINCT ON (start) start, name, row FROM links WHERE in_books AND NOT again"
    "  ORDER BY start, step DESC)"
    " SELECT l.start, l.step, l.name, l.reserved_name, l.in_books,"
    "  CASE WHEN l.loop_at IS NULL THEN t.name END,"
    "  CASE WHEN l.loop_at IS NULL AND t.row IS NOT NULL THEN"
    "   CASE WHEN books_flag(t.row, 'is_revenue')"
    "    THEN CASE WHEN books_flag(t.row, 'is_deemed_positive') THEN 'Expenses' ELSE 'Income' END"
    "    ELSE CASE WHEN books_flag(t.row, 'is_deemed_positive') THEN 'Assets' ELSE 'Liabilities' END END END,"
    "  l.loop_at IS NULL AND t.row IS NOT NULL AND books_flag(t.row, 'is_revenue'),"
    "  l.loop_at"
    " FROM links l LEFT JOIN tops t ON t.start = l.start WHERE NOT l.again $$",

    // Every ledger row with its primary group and nature (none while its chain meets a loop).
    "CREATE OR REPLACE FUNCTION books_ledgers(company text)"
    " RETURNS TABLE(id bigint, name text, ledger_guid text, parent text, primary_group text, nature text,"
    "  is_revenue boolean, loop_at text, \"row\" jsonb) LANGUAGE sql STABLE AS $$"
    " SELECT l.id, l.row->>'name', l.row->>'ledger_guid', coalesce(l.row->>'parent', ''), c.primary_group,"
    "  c.nature, coalesce(c.is_revenue, false), c.loop_at, l.row"
    " FROM ingest_rows l LEFT JOIN books_group_chains(company) c ON c.start = l.row->>'parent' AND c.step = 0"
    " WHERE l.company_guid = company AND l.tbl = 'ledgers' $$",

    // From every voucher type up to the first with a reserved name (or as far as the types go): one row a
    // step; base_type: that reserved name, else the last name reached.
    "CREATE OR REPLACE FUNCTION books_voucher_type_chains(company text)"
    " RETURNS TABLE(start text, step integer, name text, \"row\" jsonb, base_type text, loop_at text)"
    " LANGUAGE sql STABLE AS $$"
    " WITH RECURSIVE t AS MATERIALIZED ("
    "  SELECT DISTINCT ON (r.row->>'name') r.row->>'name' AS name, coalesce(r.row->>'parent', '') AS parent,"
    "   coalesce(r.row->>'reserved_name', '') AS reserved_name, r.row"
    "  FROM ingest_rows r WHERE r.company_guid = company AND r.tbl = 'voucher_types'"
    "   AND coalesce(r.row->>'name', '') <> '' ORDER BY r.row->>'name', r.id DESC),"
    " walk(start, step, name, seen, again) AS ("
    "  SELECT t.name, 0, t.name, ARRAY[t.name], false FROM t"
    "  UNION ALL"
    "  SELECT w.start, w.step + 1, p.parent, w.seen || p.parent, p.parent = ANY(w.seen)"
    "  FROM walk w JOIN t p ON p.name = w.name"
    "  WHERE NOT w.again AND p.reserved_name = '' AND p.parent <> '' AND p.parent <> p.name),"
    " links AS (SELECT w.start, w.step, w.name, t.row, t.reserved_name, w.again,"
    "  max(CASE WHEN w.again THEN w.name END) OVER (PARTITION BY w.start) AS loop_at"
    "  FROM walk w LEFT JOIN t ON t.name = w.name),"
    " ends AS (SELECT DISTINCT ON (start) start, coalesce(nullif(reserved_name, ''), name) AS base FROM links"
    "  WHERE NOT again ORDER BY start, step DESC)"
    " SELECT l.start, l.step, l.name, l.row, CASE WHEN l.loop_at IS NULL THEN e.base END, l.loop_at"
    " FROM links l JOIN ends e ON e.start = l.start WHERE NOT l.again $$",

    // The class of a voucher by its base type.
    "CREATE OR REPLACE FUNCTION books_voucher_class(base text) RETURNS text LANGUAGE sql IMMUTABLE AS $$"
    " SELECT CASE base WHEN 'Sales' THEN 'sales' WHEN 'Purchase' THEN 'purchase' WHEN 'Receipt' THEN 'receipt'"
    "  WHEN 'Payment' THEN 'payment' WHEN 'Credit Note' THEN 'credit_note' WHEN 'Debit Note' THEN 'debit_note'"
    "  ELSE 'other' END $$",

    "CREATE OR REPLACE FUNCTION books_voucher_types(company text)"
    " RETURNS TABLE(name text, base_type text, voucher_class text, loop_at text) LANGUAGE sql STABLE AS $$"
    " SELECT c.start, c.base_type, books_voucher_class(c.base_type), c.loop_at"
    " FROM books_voucher_type_chains(company) c WHERE c.step = 0 $$",

    // The vouchers dated from_day to to_day, each with its base type and class; `counts` unless it is
    // cancelled, optional or deleted. A type no master holds is its own base type.
    "CREATE OR REPLACE FUNCTION books_vouchers(company text, from_day text, to_day text)"
    " RETURNS TABLE(id bigint, key text, \"row\" jsonb, base_type text, voucher_class text, is_cancelled boolean,"
    "  is_optional boolean, is_deleted boolean, counts boolean) LANGUAGE sql STABLE AS $$"
    " SELECT v.id, v.key, v.row, coalesce(t.base_type, v.row->>'voucher_type', ''),"
    "  books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')),"
    "  books_flag(v.row, 'is_cancelled'), books_flag(v.row, 'is_optional'), books_flag(v.row, 'is_deleted'),"
    "  books_counts(v.row)"
    " FROM ingest_rows v LEFT JOIN books_voucher_types(company) t ON t.name = v.row->>'voucher_type'"
    " WHERE v.company_guid = company AND v.tbl = 'vouchers' AND v.row->>'date' >= from_day"
    "  AND v.row->>'date' <= to_day $$",
};

void exec(pg_conn* conn, const char* sql) {
  PGresult* r = PQexec(conn, sql);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string error = ok ? std::string() : PQerrorMessage(conn);
  PQclear(r);
  if (!ok) throw std::runtime_error("books model: " + error);
}

[[noreturn]] void refuseLoop(pg_conn* conn, const std::string& company, const std::string& at, bool types) {
  const std::string name = companyName(conn, company);
  throw cloud_standin::IngestRefusalError(
      422, "books_loop",
      types ? "The voucher types of " + name + " have a loop at " + at + "."
            : "The group tree of " + name + " has a loop at " + at + ".",
      Json{{"loop_at", at}});
}

}  // namespace

void ensureFunctions(pg_conn* conn) {
  exec(conn, kFunctions[0]);
  // Whether a voucher row counts in the books: the one rule of counting vouchers (books_vouchers' and the
  // kept day's).
  exec(conn, ("CREATE OR REPLACE FUNCTION books_counts(r jsonb) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT " +
              countsSql("r") + " $$")
                 .c_str());
  for (size_t i = 1; i < std::size(kFunctions); ++i) exec(conn, kFunctions[i]);
  ensureReaders(conn);
}

std::string countsSql(const std::string& row) {
  // books_flag written out: the kept day is made of the row alone, before any function exists.
  const auto flag = [&](const char* key) {
    const std::string field = row + "->'" + key + "'", textField = row + "->>'" + key + "'";
    return "CASE jsonb_typeof(" + field + ") WHEN 'boolean' THEN (" + field + ")::boolean WHEN 'number' THEN (" +
           textField + ")::numeric <> 0 WHEN 'string' THEN " + textField + " IN ('1', 'true', 'Yes') ELSE false END";
  };
  return "NOT (" + flag("is_cancelled") + " OR " + flag("is_optional") + " OR " + flag("is_deleted") + ")";
}

VoucherClass classOf(const std::string& base) {
  if (base == "Sales") return VoucherClass::Sales;
  if (base == "Purchase") return VoucherClass::Purchase;
  if (base == "Receipt") return VoucherClass::Receipt;
  if (base == "Payment") return VoucherClass::Payment;
  if (base == "Credit Note") return VoucherClass::CreditNote;
  if (base == "Debit Note") return VoucherClass::DebitNote;
  return VoucherClass::Other;
}

std::string companyName(pg_conn* conn, const std::string& company) {
  for (const stored_rows::TextRow& r :
       stored_rows::textRows(conn,
                             "SELECT coalesce(nullif(row->>'company_name', ''), nullif(row->>'name', ''))"
                             " FROM ingest_companies WHERE company_guid = $1",
                             {company}))
    if (r[0]) return *r[0];
  return company;
}

std::vector<LedgerRow> ledgerRows(pg_conn* conn, const std::string& company) {
  std::vector<LedgerRow> out;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT DISTINCT ON (row->>'name') row->>'name', coalesce(row->>'ledger_guid', ''), coalesce(row->>'parent', '')"
           " FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers' AND coalesce(row->>'name', '') <> ''"
           " AND NOT books_flag(row, 'is_deleted') ORDER BY row->>'name', id",
           {company}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or("")});
  return out;
}

void refuseGroupLoop(pg_conn* conn, const std::string& company) {
  for (const stored_rows::TextRow& r :
       stored_rows::textRows(conn, "SELECT min(loop_at) FROM books_group_chains($1)", {company}))
    if (r[0]) refuseLoop(conn, company, *r[0], false);
}

Books::Books(pg_conn* conn, const std::string& company) {
  std::string loop;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT start, name, reserved_name, in_books::text, primary_group, nature, is_revenue::text, loop_at"
           " FROM books_group_chains($1) ORDER BY start, step",
           {company})) {
    const std::string start = r[0].value_or("");
    if (r[7]) {
      if (loop.empty() || *r[7] < loop) loop = *r[7];
      continue;
    }
    chains_[start].push_back({r[1].value_or(""), r[2].value_or(""), r[3].value_or("") == "true"});
    Top& top = tops_[start];
    top.primary = r[4].value_or("");
    top.nature = r[5].value_or("");
    top.revenue = r[6].value_or("") == "true";
  }
  if (!loop.empty()) refuseLoop(conn, company, loop, false);
  for (const stored_rows::TextRow& r :
       stored_rows::textRows(conn, "SELECT name, coalesce(row->>'group_guid', '') FROM books_groups($1)", {company}))
    guids_[r[0].value_or("")] = r[1].value_or("");
  for (const stored_rows::TextRow& r :
       stored_rows::textRows(conn,
                             "SELECT start, row::text, base_type, loop_at FROM books_voucher_type_chains($1)"
                             " ORDER BY start, step",
                             {company})) {
    if (r[3]) {
      if (loop.empty() || *r[3] < loop) loop = *r[3];
      continue;
    }
    TypeChain& chain = types_[r[0].value_or("")];
    chain.base = r[2].value_or("");
    if (r[1]) chain.rows.push_back(Json::parse(*r[1], nullptr, false));
  }
  if (!loop.empty()) refuseLoop(conn, company, loop, true);
}

const std::vector<Link>& Books::chain(const std::string& group) const {
  if (const auto it = chains_.find(group); it != chains_.end()) return it->second;
  auto [it, fresh] = lone_.try_emplace(group);
  if (fresh && !group.empty()) it->second.push_back({group, std::string(), false});
  return it->second;
}

bool Books::under(const std::string& group, const std::string& wanted) const {
  const std::vector<Link>& links = chain(group);
  return std::any_of(links.begin(), links.end(),
                     [&](const Link& l) { return l.name == wanted || l.reserved == wanted; });
}

std::string Books::firstOf(const std::string& group, const std::vector<std::string>& wanted) const {
  for (const Link& l : chain(group))
    for (const std::string& w : wanted)
      if (l.name == w || l.reserved == w) return w;
  return {};
}

std::string Books::primaryGroup(const std::string& group) const {
  const auto it = tops_.find(group);
  return it == tops_.end() ? std::string() : it->second.primary;
}

std::string Books::nature(const std::string& group) const {
  const auto it = tops_.find(group);
  return it == tops_.end() ? std::string() : it->second.nature;
}

bool Books::revenue(const std::string& group) const {
  const auto it = tops_.find(group);
  return it != tops_.end() && it->second.revenue;
}

std::string Books::groupGuid(const std::string& group) const {
  const auto it = guids_.find(group);
  return it == guids_.end() ? std::string() : it->second;
}

std::vector<const Json*> Books::typeChain(const std::string& type) const {
  std::vector<const Json*> out;
  if (const auto it = types_.find(type); it != types_.end())
    for (const Json& row : it->second.rows) out.push_back(&row);
  return out;
}

std::string Books::baseType(const std::string& type) const {
  const auto it = types_.find(type);
  return it == types_.end() ? type : it->second.base;
}

std::map<std::string, std::string> Books::baseTypes() const {
  std::map<std::string, std::string> out;
  for (const auto& [name, chain] : types_) out[name] = chain.base;
  return out;
}

}  // namespace books_model
