/*
 * Answers four reads over one company's stored books: vouchers that can carry input tax, bill
 * references, counts per voucher type and a purchases list. Each takes a connection and a JSON
 * body, checks the dates and paging it uses, and returns an object holding one list. The voucher
 * reads turn reserved types into the company's own type names and filter by those in SQL; the tax
 * reads also pick the tax ledgers and net the voucher lines on them. Nothing is kept between
 * calls, so a caller pages by sending a growing offset.
 */
#include "standins/cloud/ingest/gst_books_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/books_model.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

// Under its own name: the stand-in is built as one unit with its other route files.
namespace gst_books_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::jsonRows;
using stored_rows::text;

// The reserved voucher types whose vouchers can carry input tax.
const std::set<std::string> kInputTypes = {"Purchase", "Journal", "Payment", "Debit Note", "Credit Note"};

// yyyy-MM-dd, a real day, as the stored yyyyMMdd.
std::string isoDay(const Json& body, const char* key) {
  const std::string t = text(body, key);
  const QDate d = QDate::fromString(QString::fromStdString(t), Qt::ISODate);
  // Qt's ISO parse can accept a day followed by more text, so the length must be exactly ten too:
  // "2025-04-01" becomes "20250401", while "2025-04-01T10:00" and "2025-02-30" are refused.
  if (t.size() != 10 || !d.isValid())
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be an ISO date (yyyy-MM-dd)");
  return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

// A missing offset means the first page. One that is present must be a non-negative JSON integer,
// so null, "10" and 10.0 are all refused.
std::int64_t offsetOf(const Json& body) {
  const auto it = body.find("offset");
  if (it == body.end()) return 0;
  if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
    throw IngestRefusalError(400, "invalid_request", "offset must be a whole number");
  return it->get<std::int64_t>();
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Each voucher type's reserved root, from the books model (a type whose chain meets no reserved type has none).
std::map<std::string, std::string> typeRoots(const books_model::Books& books) {
  std::map<std::string, std::string> roots;
  // The value kept is the base that baseTypes() gives; the walk up the chain only decides whether
  // the type is kept at all. Null entries in the chain are passed over.
  for (const auto& [name, base] : books.baseTypes())
    for (const Json* row : books.typeChain(name))
      if (row && !text(*row, "reserved_name").empty()) {
        roots[name] = base;
        break;
      }
  return roots;
}

// The tax ledgers under the basis: name -> head ("cgst", "sgst", "igst").
std::map<std::string, std::string> taxLedgers(pg_conn* conn, const std::string& company, const books_model::Books& books,
                                                const Json& body) {
  std::map<std::string, std::string> out;
  const std::string basis = text(body, "taxBasis");
  const auto ledgers = jsonRows(conn, "SELECT row FROM books_ledgers($1)", {company});
  if (basis == "guids") {
    // All three lists have to be present, even if empty. The heads go in this order, so a GUID
    // sent in two lists ends under the later one: in both cgstGuids and igstGuids it counts as
    // igst.
    for (const char* head : {"cgst", "sgst", "igst"}) {
      const auto list = body.find(std::string(head) + "Guids");
      if (list == body.end() || !list->is_array())
        throw IngestRefusalError(400, "invalid_request", std::string(head) + "Guids must be a list");
      std::set<std::string> wanted;
      for (const auto& g : *list) {
        if (!g.is_string()) throw IngestRefusalError(400, "invalid_request", "ledger GUIDs must be texts");
        wanted.insert(g.get<std::string>());
      }
      for (const Json& l : ledgers)
        if (wanted.count(text(l, "ledger_guid"))) out[text(l, "name")] = head;
    }
    return out;
  }
  if (!basis.empty() && basis != "names") throw IngestRefusalError(400, "invalid_request", "taxBasis must be names or guids");
  // Ledgers under Duties & Taxes (by the groups' names or reserved names, the whole tree up) whose names read
  // a head.
  auto underDuties = [&](const std::string& group) { return !group.empty() && books.under(group, "Duties & Taxes"); };
  for (const Json& l : ledgers) {
    const std::string name = lower(text(l, "name"));
    // The first match wins, so the order decides a name with two heads: "CGST + SGST" counts as
    // cgst. A utgst ledger shares the sgst head.
    const char* head = name.find("cgst") != std::string::npos   ? "cgst"
                       : name.find("sgst") != std::string::npos ? "sgst"
                       : name.find("utgst") != std::string::npos ? "sgst"
                       : name.find("igst") != std::string::npos ? "igst"
                                                                : nullptr;
    // The group test comes last, so the tree is climbed only for names that read a head. The key
    // keeps its letter case, since lines are matched to it exactly.
    if (head && underDuties(text(l, "parent"))) out[text(l, "name")] = head;
  }
  return out;
}

std::string jsonList(const std::vector<std::string>& items) {
  // Starting from array() makes an empty list "[]", which matches no row in the SQL; a default
  // Json would dump as "null".
  Json a = Json::array();
  for (const auto& s : items) a.push_back(s);
  return a.dump();
}

// The year's counting vouchers of the given types, by day and GUID.
const char* const kVouchersSql =
    "SELECT row FROM books_counting_vouchers($1) WHERE voucher_day >= $2 AND voucher_day <= $3 AND"
    " row->>'voucher_type' IN (SELECT jsonb_array_elements_text($4::jsonb))"
    " ORDER BY voucher_day, key LIMIT $5 OFFSET $6";
// The amount is taken with -> so that a stored number stays a JSON number; ->> would make it text,
// which amountOf reads as 0.
const char* const kLinesSql =
    "SELECT jsonb_build_object('v', scope, 'l', row->>'ledger_name', 'a', row->'amount', 'p', row->'is_party_ledger')"
    " FROM books_stored($1, 'voucher_ledger_entries') WHERE scope IN (SELECT jsonb_array_elements_text($2::jsonb))"
    " ORDER BY id";
// A row is one bill allocation, so the limit counts allocations and a voucher's bills can run over
// two pages. The id at the end of the order settles ties, which keeps offset paging steady while
// the data stays the same.
const char* const kBillsSql =
    "SELECT jsonb_build_object('vg', b.scope, 'bn', b.row->>'bill_name') FROM books_counting_vouchers($1) v"
    " JOIN books_stored($1, 'voucher_bill_allocations') b ON b.scope = v.key"
    " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3 ORDER BY v.voucher_day, v.key, b.id LIMIT 2000 OFFSET $4";
const char* const kYearSql =
    "SELECT row FROM books_counting_vouchers($1) WHERE voucher_day >= $2 AND voucher_day <= $3";

double amountOf(const Json& v) { return v.is_number() ? v.get<double>() : 0; }

// Stored line amounts are positive for credits and negative for debits. The credit fields keep
// that sign; the three tax fields flip it, so debited tax is positive. Values stay unrounded until
// cents().
struct Money {
  double allCredit = 0, partyCredit = 0, cgst = 0, sgst = 0, igst = 0;
};

// Each voucher's credits and its input tax (debits less credits on the tax ledgers), in rupees.
std::map<std::string, Money> moneyOf(pg_conn* conn, const std::string& company, const std::vector<Json>& vouchers,
                                     const std::map<std::string, std::string>& tax) {
  std::vector<std::string> guids;
  std::map<std::string, std::string> party;
  for (const Json& v : vouchers) {
    guids.push_back(text(v, "voucher_guid"));
    party[guids.back()] = text(v, "party_ledger_name");
  }
  std::map<std::string, Money> out;
  if (guids.empty()) return out;
  for (const Json& line : jsonRows(conn, kLinesSql, {company, jsonList(guids)})) {
    const std::string guid = text(line, "v"), ledger = text(line, "l");
    const double a = amountOf(line["a"]);
    Money& m = out[guid];
    // A purchase with lines party +1180, goods -1000, CGST -90 and SGST -90 gives allCredit 1180,
    // partyCredit 1180, cgst 90 and sgst 90.
    if (a > 0) m.allCredit += a;
    // A signed sum, unlike allCredit: a debit of 100 on the party's ledger takes 1180 down to
    // 1080.
    if (ledger == party[guid]) m.partyCredit += a;
    // Tax credited back lowers its head and can leave it below zero.
    if (const auto it = tax.find(ledger); it != tax.end()) (it->second == "cgst" ? m.cgst : it->second == "sgst" ? m.sgst : m.igst) += -a;
  }
  return out;
}

double cents(double v) { return std::round(v * 100) / 100; }

std::vector<std::string> inputTypeNames(const std::map<std::string, std::string>& roots) {
  std::vector<std::string> names;
  for (const auto& [name, root] : roots)
    if (kInputTypes.count(root)) names.push_back(name);
  return names;
}

// Builds one page. The reply carries no total or end mark, so a page with fewer than 1,000 rows is
// how a caller knows it is the last.
Json universe(pg_conn* conn, const Json& body) {
  const std::string company = text(body, "companyGuid");
  const std::string from = isoDay(body, "fromDate"), to = isoDay(body, "toDate");
  const std::int64_t offset = offsetOf(body);
  const books_model::Books books(conn, company);
  const auto roots = typeRoots(books);
  const auto tax = taxLedgers(conn, company, books, body);
  // The limit of 1000 has to equal kUniversePage in gst_phone_reconciliation.cpp, which steps by
  // that size and stops at a shorter page.
  const auto vouchers = jsonRows(conn, kVouchersSql, {company, from, to, jsonList(inputTypeNames(roots)), "1000", std::to_string(offset)});
  const auto money = moneyOf(conn, company, vouchers, tax);
  Json rows = Json::array();
  for (const Json& v : vouchers) {
    const std::string guid = text(v, "voucher_guid");
    const Money m = money.count(guid) ? money.at(guid) : Money{};
    const std::string root = roots.count(text(v, "voucher_type")) ? roots.at(text(v, "voucher_type")) : std::string();
    // gst rounds the unrounded sum, so it may differ by a paisa from the rounded heads beside it:
    // 0.004 + 0.004 gives 0.01 while both heads show 0.
    rows.push_back({{"date", text(v, "date")},
                    {"voucher_type", text(v, "voucher_type")},
                    {"voucher_number", text(v, "voucher_number")},
                    {"reference", text(v, "reference")},
                    {"narration", text(v, "narration")},
                    {"party_ledger_name", text(v, "party_ledger_name")},
                    {"party_gstin", text(v, "party_gstin")},
                    {"gst", cents(m.cgst + m.sgst + m.igst)},
                    {"gst_cgst", cents(m.cgst)},
                    {"gst_sgst", cents(m.sgst)},
                    {"gst_igst", cents(m.igst)},
                    {"all_credit", cents(m.allCredit)},
                    {"party_credit", cents(m.partyCredit)},
                    {"total_amount", amountOf(v.value("total_amount", Json()))},
                    {"amount", amountOf(v.value("amount", Json()))},
                    {"voucher_guid", guid},
                    {"root_reserved", root},
                    {"base_type", root}});
  }
  return Json{{"rows", rows}};
}

// Not narrowed by voucher type: bills of every counting voucher in the period come back, both end
// days included, under the query's short keys vg and bn.
Json billReferences(pg_conn* conn, const Json& body) {
  const std::string company = text(body, "companyGuid");
  const auto rows = jsonRows(conn, kBillsSql,
                             {company, isoDay(body, "fromDate"), isoDay(body, "toDate"), std::to_string(offsetOf(body))});
  return Json{{"rows", rows}};
}

// Each voucher type's counting vouchers of the period: how many, how many name the party's GSTIN, and how many
// carry input tax (debits less credits on the tax ledgers past half a paisa). Counted by PostgreSQL over the
// period's vouchers and the tax ledgers' lines alone, as exact sums: reading every voucher and line of the
// year back into the server to count them took seconds on a first read.
const char* const kCensusSql =
    "WITH y AS (SELECT coalesce(row->>'voucher_type', '') AS vt, coalesce(row->>'party_gstin', '') <> '' AS gstin,"
    "  coalesce(read_voucher, '') AS guid FROM books_counting_vouchers($1, $2, $3)),"
    " t AS (SELECT scope, sum(-coalesce(read_amount, 0)) AS tax FROM books_stored($1, 'voucher_ledger_entries') WHERE"
    " line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb))"
    "  AND scope IN (SELECT guid FROM y) GROUP BY scope)"
    " SELECT y.vt, count(*)::text, (count(*) FILTER (WHERE y.gstin))::text, (count(*) FILTER (WHERE t.tax > 0.005))::text"
    " FROM y LEFT JOIN t ON t.scope = y.guid GROUP BY y.vt";

// Unlike universe, this covers every voucher type with a counting voucher in the period, not just
// those that can carry input tax. A type without vouchers gets no row.
Json census(pg_conn* conn, const Json& body) {
  const std::string company = text(body, "companyGuid");
  const books_model::Books books(conn, company);
  (void)typeRoots(books);  // a loop in the voucher types is refused here as by every read of them
  const auto tax = taxLedgers(conn, company, books, body);
  std::vector<std::string> taxNames;
  for (const auto& [name, head] : tax) taxNames.push_back(name);
  // Each type's parent and reserved name as the books model holds it.
  const auto typeOf = [&books](const std::string& name) {
    // The front of the chain is the type itself. A type without a row in the model gets two empty
    // texts, so its vouchers still show up in the census.
    const std::vector<const Json*> chain = books.typeChain(name);
    return chain.empty() || !chain.front() ? std::pair<std::string, std::string>()
                                           : std::pair{text(*chain.front(), "parent"), text(*chain.front(), "reserved_name")};
  };
  struct Count {
    std::int64_t vouchers = 0, gstin = 0, input = 0;
  };
  std::map<std::string, Count> counts;
  // The tax sums are left-joined: a voucher with no tax line has a null tax, fails the > 0.005
  // test and counts only in the voucher and GSTIN figures. So does one whose tax nets to zero or
  // below.
  for (const stored_rows::TextRow& r :
       stored_rows::textRows(conn, kCensusSql, {company, isoDay(body, "fromDate"), isoDay(body, "toDate"), jsonList(taxNames)})) {
    Count& c = counts[r[0].value_or("")];
    c.vouchers += std::stoll(r[1].value_or("0"));
    c.gstin += std::stoll(r[2].value_or("0"));
    c.input += std::stoll(r[3].value_or("0"));
  }
  Json rows = Json::array();
  for (const auto& [name, c] : counts)
    rows.push_back({{"name", name}, {"parent", typeOf(name).first}, {"reserved_name", typeOf(name).second},
                    {"vouchers", c.vouchers}, {"with_gstin", c.gstin}, {"with_input_gst", c.input}});
  return Json{{"rows", rows}};
}

// Takes the types rooted in Purchase alone, so a journal that carries input tax is in universe but
// not here.
Json purchases(pg_conn* conn, const Json& body) {
  const std::string company = text(body, "companyGuid");
  const auto roots = typeRoots(books_model::Books(conn, company));
  std::vector<std::string> names;
  for (const auto& [name, root] : roots)
    if (root == "Purchase") names.push_back(name);
  std::int64_t limit = 500;
  if (const auto it = body.find("limit"); it != body.end()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 1000)
      throw IngestRefusalError(400, "invalid_request", "limit must be 1 to 1000");
    limit = it->get<std::int64_t>();
  }
  const auto vouchers = jsonRows(conn, kVouchersSql,
                                 {company, isoDay(body, "fromDate"), isoDay(body, "toDate"), jsonList(names),
                                  std::to_string(limit), std::to_string(offsetOf(body))});
  Json out = Json::array();
  for (const Json& v : vouchers)
    out.push_back({{"voucher_guid", text(v, "voucher_guid")}, {"date", text(v, "date")},
                   {"voucher_type", text(v, "voucher_type")}, {"voucher_number", text(v, "voucher_number")},
                   {"reference", text(v, "reference")}, {"party_ledger_name", text(v, "party_ledger_name")},
                   {"party_gstin", text(v, "party_gstin")},
                   {"total_amount", amountOf(v.value("total_amount", Json()))}, {"amount", amountOf(v.value("amount", Json()))}});
  return Json{{"vouchers", out}};
}

}  // namespace gst_books_rows

namespace cloud_standin {

// The handlers are the plain functions above. The phone reconciliation calls the first three
// directly as well, so a change to their reply keys affects both uses.
void registerGstBooksRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  addCompanyReadRoute(standin, cloud, {"getGstBooksUniverse", "companyGuid", true}, gst_books_rows::universe);
  addCompanyReadRoute(standin, cloud, {"getGstBillReferences", "companyGuid", true}, gst_books_rows::billReferences);
  addCompanyReadRoute(standin, cloud, {"getGstVoucherTypeCensus", "companyGuid", true}, gst_books_rows::census);
  addCompanyReadRoute(standin, cloud, {"getPurchasesList", "companyGuid", true}, gst_books_rows::purchases);
}

void wireGstBooksRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerGstBooksRoutes(s, r.ingest);
}

}  // namespace cloud_standin
