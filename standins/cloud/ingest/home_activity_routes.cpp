/*
 * Answers two reads of the home page from a company's synced books: the net amount its debtors owe
 * on a day, and a paged list of recent vouchers. Both sum or select in SQL and shape the reply in
 * C++. The voucher list is read once for each revision of the books, kept in a small shared store,
 * and cut into pages from there. The revision also serves as the snapshot that later pages must
 * send back, so a page from changed books is answered as stale instead of being mixed with older
 * ones.
 */
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>
#include <cstdlib>
#include <mutex>
#include <string>

namespace home_activity_rows {

using cloud_standin::IngestRefusalError;

using request_fields::calendarDayOf;

// Every read here needs a company; a missing or empty companyGuid is refused before any SQL runs.
std::string companyOf(const Json& request) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  return company;
}

// Turns a stored rupee amount into whole paise inside SQL, so that sums are exact: 1234.56 becomes
// 123456. A value that is missing or not a JSON number counts as 0. Both arguments must be string
// literals, since they are joined into the query text at compile time.
#define VELMORA_HOME_PAISE(r, key)                                                                    \
  "(CASE WHEN jsonb_typeof(" r ".row->'" key "') = 'number' THEN round((" r ".row->>'" key "')::numeric * 100)" \
  " ELSE 0 END)"

// The debtors' tree (the group by name or reserved name, and every group below it, from the books model), its
// ledgers' openings and every counting line of theirs up to the day. Debits are negative, as stored.
const char* const kDebtorsSql =
    "WITH tree(name) AS (SELECT DISTINCT start FROM books_group_chains($1) WHERE name = 'Sundry Debtors' OR reserved_name = 'Sundry Debtors'),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, " VELMORA_HOME_PAISE("l", "opening_balance")
    "   AS opening FROM books_masters($1, 'ledgers') l WHERE (l.row->>'parent' = 'Sundry Debtors' OR l.row->>'parent'"
    " IN (SELECT name FROM tree)) ORDER BY l.row->>'name', l.id),"
    " moved AS (SELECT coalesce(sum(" VELMORA_HOME_PAISE("e", "amount") "), 0) AS paise"
    "   FROM books_stored($1, 'voucher_ledger_entries') e JOIN books_stored($1, 'vouchers') v ON v.key = e.scope"
    "   WHERE e.row->>'ledger_name' IN (SELECT name FROM ledgers)"
    "     AND v.row->>'date' <= $2 AND books_counts(v.row))"
    " SELECT ((SELECT coalesce(sum(opening), 0) FROM ledgers) + (SELECT paise FROM moved))::bigint::text";

// Paise as rupees with two decimals: 105 gives "1.05" and -12345 gives "-123.45". Division drops
// the sign when the rupee part is 0, so -50 needs the extra "-" to read "-0.50".
std::string rupees(std::int64_t paise) {
  const std::int64_t whole = paise / 100, cents = std::llabs(paise % 100);
  const std::string sign = paise < 0 && whole == 0 ? "-" : "";
  return sign + std::to_string(whole) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// Largest page a caller may ask for; a bigger pageSize is refused, not cut down.
constexpr std::int64_t kMaxPageSize = 100;

// The company's vouchers as they stand now: their count and the newest write among them. A sync that adds,
// changes or removes a voucher moves it.
const char* const kRevisionSql =
    "SELECT books_stored_mark($1, 'vouchers')";

// The window's counting vouchers of the given types, newest voucher date first (then the latest stored
// first), each with its party line's amount.
const char* const kActivitySql =
    "SELECT v.row::text, (SELECT l.row->>'amount' FROM books_stored($1, 'voucher_ledger_entries') l WHERE l.scope ="
    " v.key AND l.row->>'ledger_name' = v.row->>'party_ledger_name'"
    "   ORDER BY l.id LIMIT 1)"
    " FROM books_vouchers($1, $2, $3) v WHERE v.counts"
    "   AND v.row->>'voucher_type' IN (SELECT jsonb_array_elements_text($4::jsonb))"
    " ORDER BY v.row->>'date' DESC, v.id DESC";

// Listings kept at once over all companies, ranges and categories; the oldest is dropped when
// another comes in.
constexpr size_t kKeptListings = 16;

// A listing is read once per state of the books and its pages cut from it, so paging costs the same at the
// hundredth page as at the first.
struct Listing {
  // Company, range, category and revision joined together. A changed revision makes a new key, so
  // old listings are not found again and simply age out.
  std::string key;
  std::vector<Json> rows;
};

// Declared ahead because HomeActivityKept is still an incomplete type at this point; the bodies
// follow once it is defined.
std::optional<std::vector<Json>> keptListing(cloud_standin::HomeActivityKept& kept, const std::string& key);
void keepListing(cloud_standin::HomeActivityKept& kept, std::string key, const std::vector<Json>& rows);

// How one root voucher type appears on the home page: `kind` is what the row is, `category` the
// filter it falls under.
struct Family {
  const char* root;
  const char* kind;
  const char* category;
};
// Notes sit with the trade they correct: a credit note is listed under sales and a debit note
// under purchases, each with its own kind.
constexpr Family kFamilies[] = {{"Sales", "sales", "sales"},           {"Credit Note", "credit_note", "sales"},
                                {"Purchase", "purchases", "purchases"}, {"Debit Note", "debit_note", "purchases"},
                                {"Receipt", "money_in", "money_in"},    {"Payment", "money_out", "money_out"}};

// Null for a root outside the table, such as a journal; readListing leaves those vouchers out,
// even for category "all".
const Family* familyOf(const std::string& root) {
  for (const Family& f : kFamilies)
    if (root == f.root) return &f;
  return nullptr;
}

std::string syncedAt(cloud_standin::HomeActivityKept& kept, const std::string& company, const std::string& revision);

// An amount as a plain decimal of two places, the party line's size.
std::string amountText(const std::optional<std::string>& stored) {
  if (!stored) return {};
  bool ok = false;
  const double v = QString::fromStdString(*stored).toDouble(&ok);
  if (!ok) return {};
  return rupees(std::llabs(std::llround(v * 100.0)));
}

// Reads the whole window without paging. The company's own voucher types are first mapped to their
// root families, so a custom type under Sales is listed as a sale.
std::vector<Json> readListing(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                              const std::string& category) {
  using stored_rows::text;
  // The voucher types whose root family the category lists.
  const std::map<std::string, std::string> families = cloud_standin::voucherFamilies(conn, company);
  // Passed to SQL as a JSON array in one parameter. If no type fits the category the array is
  // empty and the query returns no rows.
  Json types = Json::array();
  for (const auto& [type, root] : families)
    if (const Family* f = familyOf(root); f && (category == "all" || category == f->category)) types.push_back(type);
  std::vector<Json> out;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kActivitySql, {company, from, to, types.dump()})) {
    const Json v = Json::parse(r[0].value_or("{}"));
    const auto root = families.find(text(v, "voucher_type"));
    const Family* f = root == families.end() ? nullptr : familyOf(root->second);
    // The query already filters by type; this guards the two uses of `f` and `root` below against
    // a type without a listed family.
    if (!f) continue;
    const std::string type = text(v, "voucher_type"), amount = amountText(r[1]);
    // The row in the form the page reads. A missing amount is sent as null together with a reason,
    // so it cannot be mistaken for zero.
    out.push_back(Json{{"company_guid", company},
                       {"voucher_guid", text(v, "voucher_guid")},
                       {"date", text(v, "date")},
                       {"voucher_number", text(v, "voucher_number")},
                       {"voucher_type", type},
                       {"voucher_family", root->second},
                       {"kind", f->kind},
                       {"label", type.empty() ? std::string(f->root) : type},
                       {"party_name", text(v, "party_ledger_name")},
                       {"amount", amount.empty() ? Json(nullptr) : Json(amount)},
                       {"amount_label", nullptr},
                       {"amount_reason", amount.empty() ? Json("No party line on this voucher") : Json(nullptr)},
                       {"date_warning", nullptr},
                       {"categories", Json::array({f->category})}});
  }
  return out;
}

}  // namespace home_activity_rows

namespace cloud_standin {

namespace ha = home_activity_rows;

// What one stand-in keeps between reads: the listings read once per state of the books, and when it first saw
// each revision of a company (the time of that sync, as near as it can tell).
struct HomeActivityKept {
  // Guards both members below. The helpers take it for each lookup or insert and not during the
  // database read.
  std::mutex mutex;
  std::deque<ha::Listing> listings;
  // By company: the revision last seen and the time it was first seen. One entry is kept per
  // company, so a new revision replaces the old.
  std::map<std::string, std::pair<std::string, std::string>> seenRevisions;
};

Json finalHomeReceivables(pg_conn* conn, const Json& request, const HomeActivitySwitches& sw) {
  const std::string company = ha::companyOf(request), asOn = ha::calendarDayOf(request, "asOnDate");
  std::int64_t signedPaise = 0;
  // Must come before the debtors' query, which walks the group tree; groups that contain
  // themselves are refused here.
  books_model::refuseGroupLoop(conn, company);
  // The query yields a single row with the sum as text. Without a row the figure stays 0.
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, ha::kDebtorsSql, {company, asOn}))
    signedPaise = std::strtoll(r[0].value_or("0").c_str(), nullptr, 10);
  // What customers owe is a debit, stored negative.
  Json figure = sw.receivableFigure ? *sw.receivableFigure : Json(ha::rupees(-signedPaise));
  // The selection repeats company and day so the caller can match the reply to its request. The
  // switch shifts the day back by one to produce a reply that does not match.
  Json reply{{"page_id", "home.receivables"},
             {"selection", {{"company_guid", company}, {"as_on", sw.brokenReceivablesEcho ? addDays(asOn, -1) : asOn}}},
             {"net_receivable", std::move(figure)}};
  // Echoed only when the caller sent one; otherwise the field is absent.
  if (const std::optional<QString> revision = json::string(request, "syncRevision"))
    reply["sync_revision"] = json::toStd(*revision);
  return reply;
}

// Checks the request, works out the current revision, then answers unavailable, stale, empty or a
// page, in that order.
Json finalHomeRecentActivity(pg_conn* conn, const Json& request, const HomeActivitySwitches& sw, HomeActivityKept* keptBy) {
  using stored_rows::text;
  const std::string company = ha::companyOf(request), from = ha::calendarDayOf(request, "fromDate"), to = ha::calendarDayOf(request, "toDate");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "toDate is before fromDate");
  const std::string category = json::toStd(json::textOf(request, "category"));
  if (category != "all" && category != "sales" && category != "purchases" && category != "money_in" && category != "money_out")
    throw IngestRefusalError(400, "invalid_request", "category is not a recent-activity category");
  // The fallbacks lie outside the allowed ranges on purpose: a missing offset becomes -1 and a
  // missing pageSize 0, and the check below refuses both.
  const std::int64_t offset = json::integer(request, "offset").value_or(-1);
  const std::int64_t pageSize = json::integer(request, "pageSize").value_or(0);
  if (offset < 0 || pageSize < 1 || pageSize > ha::kMaxPageSize)
    throw IngestRefusalError(400, "invalid_request", "offset and pageSize are out of range");
  const std::optional<QString> asked = json::string(request, "snapshot");
  // Without the snapshot of the first page there would be no way to tell that the books changed
  // between two pages.
  if (offset > 0 && !asked) throw IngestRefusalError(400, "invalid_request", "a later page needs its snapshot");
  // Stands in when the caller passes no store. It ends with the call, so nothing is reused and the
  // sync time is the time of this call.
  HomeActivityKept callOwn;
  HomeActivityKept& kept = keptBy ? *keptBy : callOwn;

  std::string revision;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, ha::kRevisionSql, {company})) revision = r[0].value_or("");
  const std::string snapshot = "activity-" + revision;
  // Filled with harmless defaults first, so the early returns below carry the same fields as a
  // full page, with no rows and a null snapshot.
  Json reply{{"state", "available"},
             {"reason", nullptr},
             {"info", "Vouchers in the selected period, newest voucher date first. This is not the order in which "
                      "entries were created in Tally."},
             {"snapshot", nullptr},
             {"last_synced_at", ha::syncedAt(kept, company, revision)},
             {"has_more", false},
             {"next_offset", nullptr},
             {"rows", Json::array()},
             {"company_guid", company},
             {"from", from},
             {"to", sw.brokenActivityEcho ? addDays(to, -1) : to},
             {"category", category}};
  if (sw.activityUnavailable) {
    reply["state"] = "unavailable";
    reply["reason"] = *sw.activityUnavailable;
    return reply;
  }
  // The books changed since the listing this page belongs to.
  if (asked && json::toStd(*asked) != snapshot) {
    // The snapshot stays null here, so the caller has to begin again from the first page. A first
    // page that sends an outdated snapshot gets the same answer.
    reply["state"] = "stale";
    return reply;
  }

  // The separator is a control character not expected in the parts, which keeps two different
  // requests from joining into the same key.
  const std::string listingKey = company + '\x1f' + from + '\x1f' + to + '\x1f' + category + '\x1f' + revision;
  std::optional<std::vector<Json>> listing = ha::keptListing(kept, listingKey);
  // The lock is not held while reading, so two requests may both miss and both read. They store
  // equal listings under the same key, and the first one found is used.
  if (!listing) {
    listing = ha::readListing(conn, company, from, to, category);
    ha::keepListing(kept, listingKey, *listing);
  }
  // An offset past the end is pulled back to the size, giving an empty page instead of a read
  // outside the vector. With the switch on, offset 20 starts at 19 and repeats the last voucher of
  // the page before.
  const std::int64_t start = std::min<std::int64_t>(sw.repeatedVoucher && offset > 0 ? offset - 1 : offset,
                                                    std::int64_t(listing->size()));
  // With 45 vouchers, offset 40 and pageSize 20, the page runs from 40 to 45, has_more is false
  // and next_offset is null. At offset 20 it ends at 40, which becomes the next offset.
  const std::int64_t end = std::min<std::int64_t>(start + pageSize, std::int64_t(listing->size()));
  Json rows = Json::array();
  for (std::int64_t i = start; i < end; ++i) rows.push_back((*listing)[size_t(i)]);
  const bool more = end < std::int64_t(listing->size());
  // Kept for a first page without vouchers; a later page past the end stays "available" with no
  // rows.
  if (offset == 0 && rows.empty()) reply["state"] = "empty";
  reply["has_more"] = more;
  reply["next_offset"] = more ? Json(end) : Json(nullptr);
  reply["snapshot"] = snapshot;
  reply["rows"] = std::move(rows);
  return reply;
}

void registerHomeActivityRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  // Made once and left alone if already present, so registering again does not throw away kept
  // listings.
  if (!cloud->homeActivityKept) cloud->homeActivityKept = std::make_shared<HomeActivityKept>();
  addCompanyReadRoute(standin, cloud, {"getFinalHomeReceivables", "companyGuid", false},
                      [cloud](pg_conn* c, const Json& q) { return finalHomeReceivables(c, q, cloud->homeActivity); });
  // The switches are read from `cloud` at each request, so a change takes effect without
  // registering the routes again. The shared pointer in the closure keeps the store alive.
  addCompanyReadRoute(standin, cloud, {"getFinalHomeRecentActivity", "companyGuid", false}, [cloud](pg_conn* c, const Json& q) {
    return finalHomeRecentActivity(c, q, cloud->homeActivity, cloud->homeActivityKept.get());
  });
}

}  // namespace cloud_standin

namespace home_activity_rows {

// Returns a copy made under the lock, because another request may drop the listing from the deque
// as soon as the lock is released.
std::optional<std::vector<Json>> keptListing(cloud_standin::HomeActivityKept& kept, const std::string& key) {
  std::lock_guard lock(kept.mutex);
  for (const Listing& l : kept.listings)
    if (l.key == key) return l.rows;
  return std::nullopt;
}

// First in, first out: a hit in keptListing does not move a listing back in the queue, so a much
// used one is dropped in its turn and read again.
void keepListing(cloud_standin::HomeActivityKept& kept, std::string key, const std::vector<Json>& rows) {
  std::lock_guard lock(kept.mutex);
  kept.listings.push_back({std::move(key), rows});
  while (kept.listings.size() > kKeptListings) kept.listings.pop_front();
}

// The time moves only when the revision differs from the one last seen; repeated reads of
// unchanged books return the same time. Going back to an earlier revision counts as a change,
// since the older time is not kept.
std::string syncedAt(cloud_standin::HomeActivityKept& kept, const std::string& company, const std::string& revision) {
  std::lock_guard lock(kept.mutex);
  auto& seen = kept.seenRevisions[company];
  if (seen.first != revision)
    seen = {revision, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()};
  return seen.second;
}

}  // namespace home_activity_rows

namespace cloud_standin {

void wireHomeActivityRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerHomeActivityRoutes(s, r.ingest);
}

}  // namespace cloud_standin
