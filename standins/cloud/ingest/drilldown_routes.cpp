/*
 * Answers the read calls that open one voucher, one ledger or one company row from the synced rows
 * in Postgres. A call reads its required fields first and refuses bad ones, then queries rows by
 * company and builds the reply as JSON. Amounts worked out here stay whole paise until money()
 * turns them into rupees or grouped text. DrilldownSwitches is passed down through the helpers and
 * alters the shape of a reply, not which rows are read. Registration creates the indexes before it
 * adds the routes, and echo() runs last in the handlers that use it so that computed fields win
 * over the request's.
 */
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.
namespace drilldown_rows {

using cloud_standin::DrilldownSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::jsonRows;
using stored_rows::text;
using stored_rows::textRows;

// The refusal text in ledgerVouchers spells this number out, so the two must change together.
constexpr std::int64_t kMaxLimit = 1000000;
using request_fields::kMaxKeyBytes;

// A row's amount in paise; 0 unless it was stored as a number.
#define VELMORA_PAISE(r) \
  "(CASE WHEN jsonb_typeof(" r ".row->'amount') = 'number' THEN round((" r ".row->>'amount')::numeric * 100) ELSE 0 END)"

using request_fields::requiredText;

// The length is measured in bytes after trimming, so surrounding blanks do not count towards it.
// ledgerMaster takes an empty result as the field not being given.
std::string optionalText(const Json& body, const char* key) {
  std::string value = json::toStd(json::textOf(body, key).trimmed());
  if (value.size() > kMaxKeyBytes) throw IngestRefusalError(400, "invalid_request", std::string(key) + " is too long");
  return value;
}

using request_fields::requiredYmd;

// Paise from a stored number's text ("1234.5", "-20"); 0 for anything else.
std::int64_t paiseOf(const std::optional<std::string>& number) {
  if (!number || number->empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(number->c_str(), &end);
  if (end == number->c_str() || *end != '\0' || !std::isfinite(value)) return 0;
  return std::llround(value * 100.0);
}

// "-1,25,000.50": rupees with two decimals, the whole part grouped the Indian way.
std::string groupedRupees(std::int64_t paise) {
  // Negating in unsigned arithmetic keeps the smallest 64-bit value well defined, where a plain
  // minus would overflow.
  const bool negative = paise < 0;
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(paise) : std::uint64_t(paise);
  const std::string whole = std::to_string(magnitude / 100);
  const std::uint64_t fraction = magnitude % 100;
  // A comma goes before the last three digits and before each pair to the left of them. For
  // 12500050 paise the whole part is "125000": commas fall where 5 and 3 digits are left, giving
  // "1,25,000", and the fraction makes it "1,25,000.50". The test on i keeps a comma from leading
  // the number.
  std::string grouped;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t left = n - i;  // digits from here to the end
    if (i > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) grouped += ',';
    grouped += whole[i];
  }
  // The fraction is below 100, so each half is one digit and a leading zero is kept: 5 paise gives
  // "0.05".
  return (negative ? "-" : "") + grouped + '.' + char('0' + fraction / 10) + char('0' + fraction % 10);
}

// The one place where paise become a reply value: 12345 is the number 123.45, or the text "123.45"
// under the switch. Sums and comparisons belong before this call, since the result may be text.
Json money(std::int64_t paise, const DrilldownSwitches& switches) {
  return switches.amountsAsText ? Json(groupedRupees(paise)) : Json(double(paise) / 100.0);
}

// A stored amount as the reply gives it: a number in rupees, or grouped text under the switch.
void amountField(Json& row, const char* key, const DrilldownSwitches& switches) {
  // An amount that is absent, null or already text is left as stored. Rounding to whole paise
  // first makes both reply forms show the same two decimals.
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return;
  *it = money(std::llround(it->get<double>() * 100.0), switches);
}

bool isSet(const Json& row, const char* key) { return stored_rows::flagged(row, key); }

// Flags reach the client as 1 or 0.
void flagField(Json& row, const char* key) {
  // A flag the row lacks stays absent and is not reported as 0.
  if (row.contains(key)) row[key] = isSet(row, key) ? 1 : 0;
}

// Under the switch the list gains a number in front and a string at the end, neither of them a
// row. Anything that counts or walks the rows as objects has to do so before this call.
void addStrays(Json& list, const DrilldownSwitches& switches) {
  if (!switches.strayElements || !list.is_array()) return;
  list.insert(list.begin(), Json(7));
  list.push_back(Json("stray"));
}

// Copies the request's fields into the reply, skipping keys the reply already has. A request that
// carries its own "vouchers" key therefore cannot replace the computed list. It must run after the
// reply is complete, or a later check for a key would see the request's value.
void echo(Json& reply, const Json& request, const DrilldownSwitches& switches) {
  if (switches.echoesLeftOut || !request.is_object()) return;
  for (auto it = request.begin(); it != request.end(); ++it)
    if (!reply.contains(it.key())) reply[it.key()] = it.value();
}

using request_fields::lower;

// The unsigned parameter matters: isspace is undefined for negative values, which bytes of
// non-ASCII text can be where char is signed.
std::string withoutSpaces(std::string s) {
  std::erase_if(s, [](unsigned char c) { return std::isspace(c); });
  return s;
}

// The key of a ledger in the reply's masters: the name without line breaks, trimmed.
std::string flatName(std::string name) {
  // Line breaks are dropped and not replaced by a blank, so "A", a break and "B" become "AB".
  // Database lookups must use the stored name, not this key.
  std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
  return json::toStd(json::toQString(name).trimmed());
}

// The key is looked up within one company, so a GUID belonging to another company's row comes back
// as not found.
std::optional<Json> rowWithKey(pg_conn* conn, const std::string& company, const char* table, const std::string& key) {
  std::vector<Json> rows =
      jsonRows(conn, "SELECT row FROM books_stored($1, $2) WHERE key = $3", {company, table, key});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// The match is exact, including case. Where several rows share a name the lowest id wins, so
// repeated calls settle on the same row.
std::optional<Json> rowNamed(pg_conn* conn, const std::string& company, const char* table, const std::string& name) {
  std::vector<Json> rows = jsonRows(
      conn, "SELECT row FROM books_stored($1, $2) WHERE row->>'name' = $3 ORDER BY id LIMIT 1",
      {company, table, name});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// For a voucher's child tables the scope is the voucher's key. Ordering by id gives the entries a
// stable order from call to call.
std::vector<Json> rowsUnder(pg_conn* conn, const std::string& company, const char* table, const std::string& scope) {
  return jsonRows(conn, "SELECT row FROM books_stored($1, $2) WHERE scope = $3 ORDER BY id",
                  {company, table, scope});
}

// The company's voucher types, read once per call from the books model.
class VoucherTypes {
 public:
  VoucherTypes(pg_conn* conn, const std::string& company) : books_(conn, company) {}
  // The chain from the named type up to the first with a reserved name (or as far as it goes).
  std::vector<const Json*> chain(const std::string& name) const { return books_.typeChain(name); }
  // The reserved type name behind a type, in lower case; the type's own name when there is none.
  const std::string& kindOf(const std::string& name) const {
    // try_emplace puts an empty string in first and tells whether the name is new, so the chain is
    // walked once per name. The returned reference stays good as more names are added, because
    // std::map does not move its nodes.
    auto [it, fresh] = kinds_.try_emplace(name);
    if (fresh) {
      const std::vector<const Json*> c = chain(name);
      // Only the last link is read, because the chain stops at the first type with a reserved
      // name. A type "Export Sale" whose parent has the reserved name "Sales" gives "sales"; with
      // no reserved name on the way it gives "export sale".
      const std::string reserved = c.empty() ? std::string() : text(*c.back(), "reserved_name");
      it->second = lower(reserved.empty() ? name : reserved);
    }
    return it->second;
  }

 private:
  books_model::Books books_;
  // Mutable so that the const kindOf can fill it. There is no lock, so an instance must not be
  // shared between threads.
  mutable std::map<std::string, std::string> kinds_;
};

// A ledger's master in the voucher reply: the keys the client reads, from the stored ledger row.
Json ledgerMasterOf(const Json& ledger) {
  // Fields that are null or absent are left out of the master, while name and ledger_guid are set
  // in every case.
  Json m = Json::object();
  for (const char* key : {"mailing_name", "parent", "gstin", "party_gstin", "pan", "income_tax_number",
                          "gst_registration_type", "mailing_state", "mailing_country", "country_of_residence",
                          "mailing_address", "mailing_pincode", "gst_place_of_supply", "ledger_contact", "email",
                          "ledger_mobile"})
    if (const auto it = ledger.find(key); it != ledger.end() && !it->is_null()) m[key] = *it;
  m["name"] = text(ledger, "name");
  m["ledger_guid"] = text(ledger, "ledger_guid");
  // The tax a duty ledger carries, in the words of its GST duty head.
  const std::string head = lower(withoutSpaces(text(ledger, "gst_duty_head")));
  // The head is compared in lower case without spaces, so "SGST / UTGST" matches "sgst/utgst". A
  // head not listed here leaves gst_type out altogether.
  if (head == "cgst") m["gst_type"] = "Central Tax";
  else if (head == "sgst" || head == "utgst" || head == "sgst/utgst") m["gst_type"] = "State Tax";
  else if (head == "igst") m["gst_type"] = "Integrated Tax";
  else if (head == "cess") m["gst_type"] = "Cess";
  return m;
}

// Each stock item's latest HSN code and rates, from its synced row.
Json stockRatesOf(pg_conn* conn, const std::string& company, const std::vector<Json>& inventory) {
  // The reply is keyed by the flattened name, but the item is looked up by the name as stored. An
  // item used on several lines is read once. An item not in the books gets no entry, while a found
  // item lacking a field gets null for it, so a client can tell the two apart.
  Json out = Json::object();
  for (const Json& e : inventory) {
    const std::string name = text(e, "stock_item_name");
    const std::string key = flatName(name);
    if (key.empty() || out.contains(key)) continue;
    const std::optional<Json> item = rowNamed(conn, company, "stock_items", name);
    if (!item) continue;
    Json rates = Json::object();
    for (const char* field : {"latest_hsn_code", "latest_igst_rate", "latest_cgst_rate", "latest_sgst_rate"})
      rates[field] = item->contains(field) ? item->at(field) : Json(nullptr);
    out[key] = std::move(rates);
  }
  return out;
}

// Lower-casing and removing spaces makes "New Ref" and "new ref" both match, as the query in
// settlementsOf does for the other side.
bool isNewRef(const Json& bill) { return withoutSpaces(lower(text(bill, "bill_type"))) == "newref"; }

// The later vouchers whose Agst Ref allocations name one of the voucher's New Ref bills.
Json settlementsOf(pg_conn* conn, const std::string& company, const std::string& voucher, const std::vector<Json>& bills,
                   const DrilldownSwitches& switches) {
  Json out = Json::array();
  // Holds the ledger and bill name pairs already queried; without it a bill split over two
  // allocations would list its settlements twice.
  std::set<std::pair<std::string, std::string>> asked;
  for (const Json& b : bills) {
    const std::string ledger = text(b, "ledger_name"), name = text(b, "bill_name");
    // The insert stands last so that bills skipped for their type or empty name are not recorded.
    // The query sets no date bound: it takes matching allocations of counting vouchers other than
    // this one, oldest first, and keeps the sign of each amount.
    if (!isNewRef(b) || name.empty() || !asked.insert({ledger, name}).second) continue;
    for (const stored_rows::TextRow& r : textRows(
             conn,
             "SELECT " VELMORA_PAISE("b") "::text, v.row->>'date', v.row->>'voucher_type', v.row->>'voucher_number'"
             " FROM books_stored($1, 'voucher_bill_allocations') b JOIN books_stored($1, 'vouchers') v ON v.key ="
             " b.scope WHERE b.row->>'ledger_name' = $2 AND b.row->>'bill_name' = $3 AND b.scope <> $4"
             " AND replace(lower(coalesce(b.row->>'bill_type','')), ' ', '') IN ('agstref', 'againstref')"
             " AND books_counts(v.row) ORDER BY v.row->>'date', v.id, b.id",
             {company, ledger, name, voucher}))
      out.push_back(Json{{"amount", money(std::llround(std::strtod(r[0].value_or("0").c_str(), nullptr)), switches)},
                         {"date", r[1].value_or("")},
                         {"voucher_type", r[2].value_or("")},
                         {"voucher_number", r[3].value_or("")}});
  }
  return out;
}

// Gathers the voucher's rows, then the masters they name, then reshapes flags and amounts, and
// last moves everything into the reply. Only a missing voucher ends in a 404; a type, ledger or
// stock item that cannot be found just leaves its part out.
Json voucherDetail(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  const std::string company = requiredText(request, "companyGuid");
  const std::string guid = requiredText(request, "voucherGuid");
  std::optional<Json> voucher = rowWithKey(conn, company, "vouchers", guid);
  if (!voucher) throw IngestRefusalError(404, "voucher_not_found", "This voucher is not in the synced books.");

  std::vector<Json> ledgerEntries = rowsUnder(conn, company, "voucher_ledger_entries", guid);
  std::vector<Json> inventory = rowsUnder(conn, company, "voucher_inventory_entries", guid);
  Json stockRates = stockRatesOf(conn, company, inventory);
  std::vector<Json> batches = rowsUnder(conn, company, "voucher_batch_allocations", guid);
  std::vector<Json> bills = rowsUnder(conn, company, "voucher_bill_allocations", guid);
  Json settlements = settlementsOf(conn, company, guid, bills, switches);

  // The voucher's own type comes first and its ancestors follow, up to the one with a reserved
  // name.
  Json types = Json::array();
  {
    const VoucherTypes all(conn, company);
    for (const Json* t : all.chain(text(*voucher, "voucher_type")))
      types.push_back(Json{{"voucher_type_guid", text(*t, "voucher_type_guid")},
                           {"name", text(*t, "name")},
                           {"reserved_name", text(*t, "reserved_name")},
                           {"parent_guid", text(*t, "parent_guid")}});
  }

  // One master per distinct ledger on the voucher's lines, keyed by flattened name; a ledger used
  // on two lines is looked up once.
  Json masters = Json::object();
  for (const Json& e : ledgerEntries) {
    const std::string name = text(e, "ledger_name");
    const std::string key = flatName(name);
    if (key.empty() || masters.contains(key)) continue;
    if (const std::optional<Json> ledger = rowNamed(conn, company, "ledgers", name)) masters[key] = ledgerMasterOf(*ledger);
  }
  // The party is looked up separately only when no master was stored for it above. A client should
  // search ledgerMasters first, since partyLedger is left out when the party is there or is not in
  // the books.
  Json party = nullptr;
  const std::string partyName = text(*voucher, "party_ledger_name");
  if (!partyName.empty() && !masters.contains(flatName(partyName)))
    if (const std::optional<Json> ledger = rowNamed(conn, company, "ledgers", partyName)) party = ledgerMasterOf(*ledger);

  for (const char* flag : {"is_invoice", "is_deleted", "is_cancelled", "is_optional"}) flagField(*voucher, flag);
  // The ids are normally written from the request, whatever the stored row holds. The switches
  // either remove both or add a suffix, so that the voucher GUID differs from the one asked for.
  if (switches.echoesLeftOut) {
    voucher->erase("company_guid");
    voucher->erase("voucher_guid");
  } else {
    (*voucher)["company_guid"] = company;
    (*voucher)["voucher_guid"] = switches.otherVoucherEcho ? guid + "-elsewhere" : guid;
  }
  // Only the "amount" field is converted; rates, quantities and other figures go out as stored.
  for (Json& e : ledgerEntries) {
    flagField(e, "is_party_ledger");
    amountField(e, "amount", switches);
  }
  for (Json& e : inventory) amountField(e, "amount", switches);
  for (Json& b : batches) amountField(b, "amount", switches);
  for (Json& b : bills) amountField(b, "amount", switches);

  // The rows are moved out here, so anything that reads the voucher or its entries has to come
  // before this statement.
  Json reply{{"voucher", std::move(*voucher)},
             {"ledgerEntries", std::move(ledgerEntries)},
             {"inventoryEntries", std::move(inventory)},
             {"batchAllocations", std::move(batches)},
             {"billAllocations", std::move(bills)},
             {"billSettlements", std::move(settlements)},
             {"voucherTypes", std::move(types)},
             {"ledgerMasters", std::move(masters)},
             {"stockRates", std::move(stockRates)}};
  if (!party.is_null()) reply["partyLedger"] = std::move(party);
  // Only the lists take stray elements; ledgerMasters and stockRates are objects keyed by name.
  for (const char* list : {"ledgerEntries", "inventoryEntries", "batchAllocations", "billAllocations", "billSettlements",
                           "voucherTypes"})
    addStrays(reply[list], switches);
  echo(reply, request, switches);
  return reply;
}

Json ledgerMaster(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  const std::string company = requiredText(request, "companyGuid");
  // A GUID takes precedence, and one that finds nothing is not retried by name. With neither given
  // the call still succeeds, with a null ledger.
  const std::string guid = optionalText(request, "ledgerGuid"), name = optionalText(request, "ledgerName");
  std::optional<Json> ledger;
  if (!guid.empty())
    ledger = rowWithKey(conn, company, "ledgers", guid);
  else if (!name.empty())
    ledger = rowNamed(conn, company, "ledgers", name);
  // A deleted ledger is answered like an unknown one: null, with an empty path and no kinds.
  if (ledger && isSet(*ledger, "is_deleted")) ledger.reset();

  Json path = Json::array(), kinds = Json::array();
  if (ledger) {
    // From the ledger's group up, then turned round: the top group first. Above a top group is Tally's root
    // ("Primary"), no group of the books.
    std::vector<std::string> names, reserved;
    const books_model::Books books(conn, company);
    const std::vector<books_model::Link>& chain = books.chain(text(*ledger, "parent"));
    // The first link is kept even when it is not in the books, so a ledger whose group was not
    // synced still shows its parent's name. Later links end the walk at the first one outside the
    // books. A ledger in "Delhi Debtors", itself under "Sundry Debtors" and "Current Assets", gets
    // the path "Current Assets", "Sundry Debtors", "Delhi Debtors".
    for (size_t step = 0; step < chain.size(); ++step) {
      if (!chain[step].inBooks && step > 0) break;
      names.push_back(chain[step].name);
      // Groups without a reserved name add nothing, so groupKinds can be shorter than groupPath
      // and the two must not be matched by position.
      if (!chain[step].reserved.empty()) reserved.push_back(chain[step].reserved);
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) path.push_back(*it);
    for (auto it = reserved.rbegin(); it != reserved.rend(); ++it) kinds.push_back(*it);
  }

  // The empty defaults keep all three fields in the reply when the company has no stored row.
  Json companyMap{{"gstin", ""}, {"pan", ""}, {"income_tax_number", ""}};
  for (const Json& c : jsonRows(conn, "SELECT row FROM ingest_companies WHERE company_guid = $1", {company})) {
    const std::string gstin = text(c, "gstin");
    // An empty or missing gstin falls back to the value stored under "gsttin".
    companyMap["gstin"] = gstin.empty() ? text(c, "gsttin") : gstin;
    companyMap["pan"] = text(c, "pan");
    companyMap["income_tax_number"] = text(c, "income_tax_number");
  }

  Json reply{{"ledger", ledger ? std::move(*ledger) : Json(nullptr)},
             {"groupPath", std::move(path)},
             {"groupKinds", std::move(kinds)},
             {"company", std::move(companyMap)}};
  echo(reply, request, switches);
  return reply;
}

// The balance is worked out wholly in stored_rows from the ledger's name and the start date; this
// handler only checks the fields and formats the paise.
Json ledgerOpeningBalance(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  const std::string company = requiredText(request, "companyGuid");
  const std::string name = requiredText(request, "ledgerName");
  const std::string from = requiredYmd(request, "fromDate");
  const std::int64_t paise = stored_rows::ledgerOpeningPaise(conn, company, name, from);
  Json reply{{"opening", money(paise, switches)}};
  echo(reply, request, switches);
  return reply;
}

// One row per line of the ledger, so a voucher that touches it twice gives two rows, and limit
// counts lines and not vouchers.
Json ledgerVouchers(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  const std::string company = requiredText(request, "companyGuid");
  const std::string name = requiredText(request, "ledgerName");
  const std::string from = requiredYmd(request, "fromDate"), to = requiredYmd(request, "toDate");
  // An absent or null limit means the whole period, and the reply then has neither has_more nor
  // next_limit.
  std::optional<std::int64_t> limit;
  if (request.contains("limit") && !request["limit"].is_null()) {
    limit = json::integer(request, "limit");
    if (!limit || *limit < 1 || *limit > kMaxLimit)
      throw IngestRefusalError(400, "invalid_request", "limit must be a whole number from 1 to 1000000");
  }
  // The lines of the period with their count; the other side is looked up for the lines kept only.
  static const char* const kSql =
      "WITH m AS (SELECT l.id AS lid, l.scope, v.id AS vid, v.row->>'date' AS date, v.row->>'voucher_guid' AS guid,"
      "   v.row->>'voucher_number' AS number, v.row->>'voucher_type' AS type, v.row->>'narration' AS narration,"
      "   " VELMORA_PAISE("l") " AS paise"
      " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, $3, $4) v ON v.key = l.scope AND"
      " v.counts"
      " WHERE l.row->>'ledger_name' = $2),"
      " kept AS (SELECT * FROM m ORDER BY date, vid, lid LIMIT $5::bigint),"
      // Per voucher kept, the first ledger on each side: one pass over their lines, narrowed before sorting.
      " lines AS MATERIALIZED (SELECT o.scope, o.id, o.row->>'ledger_name' AS name, " VELMORA_PAISE("o") " AS paise"
      "   FROM books_stored($1, 'voucher_ledger_entries') o WHERE o.scope IN (SELECT scope FROM kept)),"
      " sides AS (SELECT scope, (array_agg(name ORDER BY id) FILTER (WHERE paise > 0))[1] AS credit,"
      "   (array_agg(name ORDER BY id) FILTER (WHERE paise < 0))[1] AS debit,"
      "   (array_agg(name ORDER BY id) FILTER (WHERE name IS DISTINCT FROM $2))[1] AS other"
      "   FROM lines GROUP BY scope)"
      " SELECT k.paise::text, k.guid, k.date, k.number, k.type, k.narration,"
      "   CASE WHEN k.paise < 0 THEN s.credit WHEN k.paise > 0 THEN s.debit ELSE s.other END,"
      "   (SELECT count(*) FROM m)::text"
      " FROM kept k LEFT JOIN sides s ON s.scope = k.scope ORDER BY k.date, k.vid, k.lid";
  // Negative paise are a debit, and the particulars name the first ledger on the opposite side. In
  // a sale with customer -1180, Sales 1000 and tax 180, the customer's line shows Sales, and the
  // Sales line shows the customer. A zero line shows the first ledger with another name. The count
  // is taken over the whole period before the limit cuts it. With no limit the largest 64-bit
  // number is passed, so one statement serves both cases.
  const std::vector<stored_rows::TextRow> rows =
      textRows(conn, kSql, {company, name, from, to, std::to_string(limit.value_or(std::numeric_limits<std::int64_t>::max()))});
  const VoucherTypes types(conn, company);
  Json lines = Json::array();
  for (const stored_rows::TextRow& r : rows) {
    const std::int64_t paise = std::strtoll(r[0].value_or("0").c_str(), nullptr, 10);
    const std::string type = r[4].value_or("");
    // The amount keeps its sign while debit and credit are magnitudes, one of them zero: -118000
    // paise gives amount -1180, debit 1180 and credit 0.
    lines.push_back(Json{{"amount", money(paise, switches)},
                         {"debit", money(paise < 0 ? -paise : 0, switches)},
                         {"credit", money(paise > 0 ? paise : 0, switches)},
                         {"voucher_guid", r[1].value_or("")},
                         {"date", r[2].value_or("")},
                         {"voucher_number", r[3].value_or("")},
                         {"voucher_type", type},
                         {"narration", r[5].value_or("")},
                         {"voucher_kind", types.kindOf(type)},
                         {"particulars", r[6].value_or("")}});
  }
  // Every row repeats the same total, so the first is enough. A limit is at least 1, so no rows
  // means the period has no lines.
  const std::int64_t total = rows.empty() ? 0 : std::strtoll(rows.front()[7].value_or("0").c_str(), nullptr, 10);
  // Counted before the stray elements go in, or has_more would be judged against too many rows.
  const std::int64_t shown = std::int64_t(lines.size());
  addStrays(lines, switches);
  // Under this switch the list becomes an object keyed "0", "1" and so on, with any stray elements
  // numbered among the rows.
  if (switches.vouchersAsMap) {
    Json byPosition = Json::object();
    for (size_t i = 0; i < lines.size(); ++i) byPosition[std::to_string(i)] = std::move(lines[i]);
    lines = std::move(byPosition);
  }
  Json reply{{"vouchers", std::move(lines)}};
  if (limit) {
    const bool more = total > shown;
    reply["has_more"] = more;
    // There is no offset: a client asks again from the start with the larger limit. It doubles but
    // stops at the total, so limit 50 leads to 100 when there are 300 lines and to 80 when there
    // are 80. The cap on limit keeps the doubling far from overflow.
    reply["next_limit"] = more ? Json(std::min(total, std::max(*limit * 2, *limit + 1))) : Json(nullptr);
  }
  echo(reply, request, switches);
  return reply;
}

#undef VELMORA_PAISE

}  // namespace drilldown_rows

namespace cloud_standin {

// This and the next three functions give the handlers in drilldown_rows their public names. The
// qualified call is needed, since an unqualified one would call the wrapper itself.
Json voucherDetail(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  return drilldown_rows::voucherDetail(conn, request, switches);
}
Json ledgerMaster(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  return drilldown_rows::ledgerMaster(conn, request, switches);
}
Json ledgerOpeningBalance(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  return drilldown_rows::ledgerOpeningBalance(conn, request, switches);
}
Json ledgerVouchers(pg_conn* conn, const Json& request, const DrilldownSwitches& switches) {
  return drilldown_rows::ledgerVouchers(conn, request, switches);
}

// Safe to repeat at each start because an existing index is left alone. Each index covers one
// table's rows only, and the queries' company and ledger name conditions match its leading
// columns.
void ensureDrilldownIndexes(pg_conn* conn) {
  // A ledger's lines, and the bills that name one bill of one ledger: the statement and the settlements
  // read through these rather than every line of the company.
  for (const char* sql :
       {"CREATE INDEX IF NOT EXISTS ingest_rows_ledger_lines ON ingest_rows (company_guid, (row->>'ledger_name'))"
        " WHERE tbl = 'voucher_ledger_entries'",
        "CREATE INDEX IF NOT EXISTS ingest_rows_bill_refs ON ingest_rows (company_guid, (row->>'ledger_name'),"
        " (row->>'bill_name')) WHERE tbl = 'voucher_bill_allocations'"}) {
    // The result is freed before the check so that a throw does not leak it; the error text
    // belongs to the connection and can still be read afterwards.
    PGresult* r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw IngestRefusalError(500, "database_error", PQerrorMessage(conn));
  }
}

// The synced company row as the letterhead reads it (its GSTIN also under "gstin"); {} for a company never
// synced.
Json companyMeta(pg_conn* conn, const Json& request, const DrilldownSwitches&) {
  const std::string company = drilldown_rows::requiredText(request, "companyGuid");
  std::vector<Json> rows = stored_rows::jsonRows(conn, "SELECT row FROM ingest_companies WHERE company_guid = $1 LIMIT 1", {company});
  // A company without a row is an ordinary answer here, not an error, and the request is not
  // echoed.
  if (rows.empty() || !rows.front().is_object()) return Json::object();
  Json row = std::move(rows.front());
  // The copy is made only when the gstin key is absent. An empty gstin stays empty here, whereas
  // ledgerMaster falls back for that too.
  if (!row.contains("gstin") && row.contains("gsttin")) row["gstin"] = row["gsttin"];
  return row;
}

void registerDrilldownRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                             std::shared_ptr<DrilldownSwitches> switches) {
  // Without a store there is no connection to index, yet the routes are still added, marked as
  // needing one. A failed index creation throws out of registration before any route exists.
  if (cloud->store) ensureDrilldownIndexes(cloud->store->connection());
  using Call = Json (*)(pg_conn*, const Json&, const DrilldownSwitches&);
  const auto route = [&standin, cloud, switches](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "companyGuid", .storeRequired = true, .objectBody = true},
                        [switches, call](pg_conn* conn, const Json& body) {
                          // The switches are read at the time of each call, so a change made after
                          // registration shows in the next reply. A null pointer means the
                          // defaults.
                          return call(conn, body, switches ? *switches : DrilldownSwitches{});
                        });
  };
  route("getVoucherDetail", &voucherDetail);
  route("getLedgerMaster", &ledgerMaster);
  route("getLedgerOpeningBalance", &ledgerOpeningBalance);
  route("getLedgerVouchers", &ledgerVouchers);
  route("getCompanyMeta", &companyMeta);
}

void wireDrilldownRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerDrilldownRoutes(s, r.ingest, r.drilldown);
}

}  // namespace cloud_standin
