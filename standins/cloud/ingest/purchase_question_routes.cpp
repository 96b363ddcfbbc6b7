#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace purchase_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

constexpr std::int64_t kMaxLimit = 500;
constexpr qint64 kMaxPeriodDays = 3660;

// A period's counting vouchers and their lines on some ledgers, read in three steps that each stay on an index,
// rather than joining every voucher of the period with its lines (on the large books a year's vouchers and
// their 170,000 lines took 0.6 s, most of every purchase answer):
// the named ledgers' lines, summed by voucher, from the lines' covering index;
const char* const kLedgerLinesSql =
    "SELECT scope, line_ledger, sum(line_paise)::bigint::text FROM ingest_rows"
    " WHERE company_guid = $1 AND tbl = 'voucher_ledger_entries' AND scope IS NOT NULL"
    "  AND line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb)) GROUP BY 1, 2";
// the vouchers that may count in the period, from the counting days' index: a voucher whose flags read as
// true there has no day, but one flagged otherwise (a number such as 2) still has one, so this is a superset;
const char* const kCountingKeysSql =
    "SELECT key FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers' AND voucher_day IS NOT NULL"
    " AND voucher_day >= $2 AND voucher_day <= $3 AND key IS NOT NULL";
// and of those with such lines, the ones that count as books_vouchers tells them (its period, flags and class),
// each found by its key: left to itself the planner reads every voucher of the period for them.
const char* const kCountingVouchersSql =
    "SELECT w.key, w.day, w.party_guid, w.party_name, books_voucher_class(coalesce(t.base_type, w.type, '')), w.number,"
    "  coalesce(w.type, '')"
    " FROM (SELECT jsonb_array_elements_text($4::jsonb) AS key) k"
    " CROSS JOIN LATERAL (SELECT v.key, v.row->>'date' AS day, coalesce(v.row->>'party_ledger_guid', '') AS party_guid,"
    "  coalesce(v.row->>'party_ledger_name', '') AS party_name, coalesce(v.row->>'voucher_number', '') AS number,"
    "  v.row->>'voucher_type' AS type"
    "  FROM ingest_rows v WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.key = k.key"
    "   AND v.row->>'date' >= $2 AND v.row->>'date' <= $3"
    "   AND books_counts(v.row)"
    "  OFFSET 0) w"
    " LEFT JOIN books_voucher_types($1) t ON t.name = w.type";

// The item lines of the named vouchers.
const char* const kItemLinesSql =
    "SELECT i.scope, coalesce(i.row->>'stock_item_guid', ''), coalesce(i.row->>'stock_item_name', ''),"
    "  CASE WHEN jsonb_typeof(i.row->'amount') = 'number' THEN round((i.row->>'amount')::numeric * 100)::bigint::text"
    "   ELSE '0' END, coalesce(i.row->>'actual_qty', '')"
    " FROM ingest_rows i WHERE i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries'"
    "  AND i.scope IN (SELECT jsonb_array_elements_text($2::jsonb)) ORDER BY i.id";

struct Voucher {
  std::string key, day, partyGuid, partyName, cls, number, type;
  Paise value = 0;  // net debit to the purchase ledgers
  std::map<std::string, Paise> byLedger;
};
struct ItemLine {
  std::string voucher, guid, name;
  Paise value = 0;  // inward up
  std::string qty;  // Tally's Actual Quantity text ("12.5 kg")
};

// Tally's quantity text as a number and its unit: "1,250.5 kg" is 1250.5 and "kg"; an alternate unit after
// " = " is left out.
std::pair<std::optional<double>, std::string> readQuantity(const std::string& text) {
  const QString t = QString::fromStdString(text).section(QStringLiteral(" = "), 0, 0).trimmed();
  const qsizetype space = t.indexOf(QLatin1Char(' '));
  QString number = space < 0 ? t : t.left(space);
  bool ok = false;
  const double n = number.remove(QLatin1Char(',')).toDouble(&ok);
  return {ok ? std::optional<double>(n) : std::nullopt, space < 0 ? std::string() : t.mid(space + 1).trimmed().toStdString()};
}
// A period's item lines repeat a few texts ("12 Nos") thousands of times, and the answers read each line's
// several times: each text is read once (the cache is let go when it grows large).
std::pair<std::optional<double>, std::string> quantityOf(const std::string& text) {
  thread_local std::unordered_map<std::string, std::pair<std::optional<double>, std::string>> read;
  if (const auto it = read.find(text); it != read.end()) return it->second;
  if (read.size() >= 8192) read.clear();
  return read.emplace(text, readQuantity(text)).first->second;
}
struct PurchaseLedger {
  std::string name, guid;
};

bool isYmd(const std::string& s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid();
}
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }

std::string decimal(Paise p) {
  const bool negative = p < 0;
  const std::uint64_t a = negative ? std::uint64_t(-p) : std::uint64_t(p);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

std::vector<PurchaseLedger> ledgersUnder(pg_conn* conn, const std::string& company, const char* root) {
  const books_model::Books books(conn, company);
  std::vector<PurchaseLedger> out;
  for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company))
    if (books.under(r.parent, root)) out.push_back({r.name, r.guid});
  return out;
}
std::vector<PurchaseLedger> purchaseLedgers(pg_conn* conn, const std::string& company) {
  return ledgersUnder(conn, company, "Purchase Accounts");
}

std::vector<Voucher> readVouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                  const std::vector<PurchaseLedger>& ledgers);
// What `work` gives, worked out once within one reply of several answers (the dashboard's): kept under
// `key` (which names the connection too) while the reply's SameReadsOnce lives, else worked out every time.
template <typename T, typename Work>
std::shared_ptr<const T> keptForReply(const std::string& key, Work&& work) {
  std::shared_ptr<const void>* kept = stored_rows::SameReadsOnce::kept(key);
  if (!kept) return std::make_shared<const T>(work());
  if (!*kept) *kept = std::make_shared<const T>(work());
  return std::static_pointer_cast<const T>(*kept);
}

// Each period's vouchers, shared: the answers that only read them take no copy.
std::shared_ptr<const std::vector<Voucher>> sharedVouchers(pg_conn* conn, const std::string& company, const std::string& from,
                                                           const std::string& to, const std::vector<PurchaseLedger>& ledgers) {
  std::string key = "purchase vouchers\x1f" + std::to_string(reinterpret_cast<std::uintptr_t>(conn)) + '\x1f' + company + '\x1f' +
                    from + '\x1f' + to;
  for (const PurchaseLedger& l : ledgers) key += '\x1f' + l.name;
  return keptForReply<std::vector<Voucher>>(key, [&] { return readVouchers(conn, company, from, to, ledgers); });
}
// A copy of them, for an answer that changes its own.
std::vector<Voucher> vouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                              const std::vector<PurchaseLedger>& ledgers) {
  return *sharedVouchers(conn, company, from, to, ledgers);
}

std::vector<Voucher> readVouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                  const std::vector<PurchaseLedger>& ledgers) {
  std::vector<Voucher> out;
  if (ledgers.empty()) return out;
  Json names = Json::array();
  for (const PurchaseLedger& l : ledgers) names.push_back(l.name);
  // Each voucher's lines on the ledgers (ledger, summed paise); a sum of no number reads 0.
  std::unordered_map<std::string, std::vector<std::pair<std::string, Paise>>> lines;  // looked up only
  for (const TextRow& r : textRows(conn, kLedgerLinesSql, {company, names.dump()}))
    lines[r[0].value_or("")].emplace_back(r[1].value_or(""), -std::strtoll(r[2].value_or("0").c_str(), nullptr, 10));
  Json keys = Json::array();
  for (const TextRow& r : textRows(conn, kCountingKeysSql, {company, from, to}))
    if (lines.count(*r[0])) keys.push_back(*r[0]);
  if (keys.empty()) return out;
  std::map<std::string, Voucher> byKey;  // in key order (bytes), as the answers list them
  for (const TextRow& r : textRows(conn, kCountingVouchersSql, {company, from, to, keys.dump()})) {
    Voucher v{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
              r[5].value_or(""), r[6].value_or(""), 0, {}};
    for (const auto& [ledger, debit] : lines.at(v.key)) {
      v.value += debit;
      v.byLedger[ledger] += debit;
    }
    byKey.emplace(v.key, std::move(v));
  }
  out.reserve(byKey.size());
  for (auto& [key, v] : byKey) out.push_back(std::move(v));
  return out;
}

std::vector<ItemLine> itemLines(pg_conn* conn, const std::string& company, const std::vector<Voucher>& vs) {
  std::vector<ItemLine> out;
  if (vs.empty()) return out;
  Json keys = Json::array();
  for (const Voucher& v : vs) keys.push_back(v.key);
  for (const TextRow& r : textRows(conn, kItemLinesSql, {company, keys.dump()}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), -std::strtoll(r[3].value_or("0").c_str(), nullptr, 10),
                   r[4].value_or("")});
  return out;
}

// The item lines of a period's vouchers, shared as the vouchers are.
std::shared_ptr<const std::vector<ItemLine>> sharedItemLines(pg_conn* conn, const std::string& company, const std::string& from,
                                                             const std::string& to, const std::vector<PurchaseLedger>& ledgers) {
  std::string key = "purchase item lines\x1f" + std::to_string(reinterpret_cast<std::uintptr_t>(conn)) + '\x1f' + company + '\x1f' +
                    from + '\x1f' + to;
  for (const PurchaseLedger& l : ledgers) key += '\x1f' + l.name;
  return keptForReply<std::vector<ItemLine>>(key, [&] { return itemLines(conn, company, *sharedVouchers(conn, company, from, to, ledgers)); });
}

// Keyed rows summed in the order first met.
struct Tally {
  std::vector<std::string> order;
  std::map<std::string, std::pair<std::string, Paise>> rows;
  void add(const std::string& key, const std::string& label, Paise p) {
    auto [it, fresh] = rows.try_emplace(key, label, 0);
    if (fresh) order.push_back(key);
    it->second.second += p;
  }
};

// A voucher without a party (a journal to a Purchase ledger) counts under one row of its own.
std::string partyKey(const Voucher& v) {
  return !v.partyGuid.empty() ? v.partyGuid : !v.partyName.empty() ? v.partyName : std::string("no_party");
}
std::string partyLabel(const Voucher& v) { return v.partyName.empty() ? std::string("No party") : v.partyName; }

struct Question {
  const char* id;
  const char* wording;
  const char* entity;
  bool items, debitNotesOnly, months, needsSupplier, needsItem;
};
const Question kQuestions[] = {
    {"purchase.ledgers", "Purchases by Purchase ledger", "purchase_ledger", false, false, false, false, false},
    {"purchase.trend", "How did purchases move month by month?", "purchase", false, false, true, false, false},
    {"purchase.items.value", "Which items did we buy?", "item", true, false, false, false, false},
    {"purchase.items.returns", "Which items went back on debit notes?", "item", true, true, false, false, false},
    {"purchase.supplier_total", "How much did we buy from this supplier?", "supplier", false, false, false, true, false},
    {"purchase.supplier_trend", "Purchases from this supplier by month", "supplier", false, false, true, true, false},
    {"purchase.items.supplier_items", "Which items did we buy from this supplier?", "item", true, false, false, true, false},
    {"purchase.items.suppliers", "Who did we buy this item from?", "supplier", false, false, false, false, true},
};


// The choice lists of an answer: the suppliers (parties) of the period's purchases, the Purchase ledgers, and
// with item lines the items and their recorded units; `selected_labels` names what the selection holds.
// `selection` is a copy: callers pass the reply's own selection, which adding the choices moves.
void addChoices(Json& reply, const std::vector<Voucher>& all, const std::vector<PurchaseLedger>& ledgers,
                const std::vector<ItemLine>* lines, const Json selection) {
  std::map<std::string, std::string> suppliers, items, units;
  for (const Voucher& v : all)
    if (!v.partyGuid.empty() || !v.partyName.empty()) suppliers.emplace(partyKey(v), partyLabel(v));
  const auto byLabel = [](const std::map<std::string, std::string>& m, const char* idKey) {
    std::vector<std::pair<std::string, std::string>> v(m.begin(), m.end());
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    Json out = Json::array();
    for (const auto& [id, label] : v) out.push_back({{idKey, id}, {"label", label}});
    return out;
  };
  Json labels = Json::object();
  const auto name = [&](const char* kind, const std::map<std::string, std::string>& m, const char* key) {
    if (const auto it = selection.find(key); it != selection.end() && it->is_string())
      if (const auto found = m.find(it->get<std::string>()); found != m.end()) labels[kind] = found->second;
  };
  reply["supplier_choices"] = byLabel(suppliers, "supplier_guid");
  name("supplier", suppliers, "supplier_guid");
  std::map<std::string, std::string> ledgerNames;
  for (const PurchaseLedger& l : ledgers) ledgerNames.emplace(l.guid.empty() ? l.name : l.guid, l.name);
  reply["ledger_choices"] = byLabel(ledgerNames, "ledger_guid");
  name("ledger", ledgerNames, "ledger_guid");
  if (lines) {
    for (const ItemLine& l : *lines) {
      items.emplace(l.guid.empty() ? l.name : l.guid, l.name);
      if (const std::string unit = quantityOf(l.qty).second; !unit.empty()) units.emplace(unit, unit);
    }
    reply["item_choices"] = byLabel(items, "item_guid");
    name("item", items, "item_guid");
    Json unitList = Json::array();
    for (const auto& [unit, label] : units) unitList.push_back({{"unit", unit}, {"label", label}});
    reply["unit_choices"] = std::move(unitList);
    name("unit", units, "unit");
  }
  reply["selected_labels"] = std::move(labels);
  reply["search_label"] = "Search this list";
}

// The search narrows rows to those whose name holds the typed text, in any case.
bool matchesSearch(const std::string& label, const QString& search) {
  return search.isEmpty() || QString::fromStdString(label).contains(search, Qt::CaseInsensitive);
}

std::int64_t bounded(const Json& request, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
  if (!json::has(request, key)) return fallback;
  const std::optional<qint64> v = json::integer(request, key);
  if (!v || *v < low || *v > high)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a whole number from " + std::to_string(low) +
                                                         " to " + std::to_string(high));
  return *v;
}

std::string booksStart(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT min(voucher_day) FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'"
                             " AND voucher_day IS NOT NULL",
                             {company});
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

std::string booksEnd(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT max(voucher_day) FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'"
                             " AND voucher_day IS NOT NULL",
                             {company});
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

}  // namespace purchase_rows


// The answers with bodies of their own: supplier concentration, recent bills, debit notes by stage and
// suppliers with what they sold us. Each reads the period's counting vouchers on the Purchase ledgers once.
namespace purchase_answers {

namespace pr = purchase_rows;
using cloud_standin::IngestRefusalError;
using pr::Paise;

struct Ask {
  std::string id, company, from, to;
  std::int64_t offset = 0, limit = 10;
  bool exportAll = false;
  Json drill = Json::object();
  std::string kind;  // the drill's kind ("" at the top)
};

std::string monthLabel(const std::string& ym) {
  return QDate::fromString(QString::fromStdString(ym), QStringLiteral("yyyyMM")).toString(QStringLiteral("MMM yyyy")).toStdString();
}
// "12.34" of a share, two places.
std::string percentText(Paise part, Paise whole) {
  if (whole == 0) return "0.00";
  return QString::number(double(part) * 100.0 / double(whole), 'f', 2).toStdString();
}
// "-123.45" back to paise, as pr::decimal writes it.
Paise paiseOf(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string body = negative ? text.substr(1) : text;
  const size_t dot = body.find('.');
  Paise p = std::strtoll(body.substr(0, dot).c_str(), nullptr, 10) * 100;
  if (dot != std::string::npos) {
    std::string frac = body.substr(dot + 1, 2);
    while (frac.size() < 2) frac += '0';
    p += std::strtoll(frac.c_str(), nullptr, 10);
  }
  return negative ? -p : p;
}
std::string voucherLabel(const pr::Voucher& v) {
  return (v.type.empty() ? std::string("Purchase") : v.type) + (v.number.empty() ? std::string() : " " + v.number);
}

Json shell(pg_conn* conn, const Ask& a, const char* wording, const char* entity, Json selection) {
  return Json{{"question_id", a.id},
              {"question",
               {{"id", a.id},
                {"wording", wording},
                {"destination", "built_purchase_question"},
                {"basis_line", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
                {"tags", {{"entity", {entity}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
              {"selection", std::move(selection)},
              {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST."},
              {"field_info", {{"value", "Net debit to the Purchase ledgers in the period, before GST."}}},
              {"list_revision", cloud_standin::purchaseListRevision(conn, a.company)},
              {"coverage", {{"selected_period", {{"from_date", a.from}, {"to_date", a.to}}},
                            {"books_end_ymd", [&] { const std::string e = pr::booksEnd(conn, a.company); return e.empty() ? Json(nullptr) : Json(e); }()}}}};
}

// One page of `all` into the reply, with the shown total and count of every row up to the page's end.
void page(Json& reply, const Ask& a, const std::vector<Json>& all, const Json& columns) {
  Json rows = Json::array();
  Paise shown = 0;
  std::int64_t end = 0;
  for (std::int64_t i = 0; i < std::int64_t(all.size()) && i < a.offset + a.limit; ++i) {
    if (i >= a.offset) rows.push_back(all[size_t(i)]);
    const Json& v = all[size_t(i)]["value"];
    if (v.is_string()) shown += paiseOf(v.get<std::string>());
    end = i + 1;
  }
  const std::int64_t count = std::int64_t(all.size()), got = std::int64_t(rows.size());
  reply["rows"] = std::move(rows);
  reply["row_count"] = count;
  reply["shown_count"] = got;
  reply["displayed_count"] = std::max<std::int64_t>(end, a.offset);
  reply["has_more"] = a.offset + got < count;
  if (a.offset + got < count) reply["next_offset"] = a.offset + got;
  reply["shown_total"] = {{"label", "Shown total"}, {"value", pr::decimal(shown)}, {"kind", "money"}};
  Json exported = Json::array();
  if (a.exportAll) exported = Json(all);
  reply["export"] = {{"columns", columns}, {"complete", a.exportAll}, {"rows", std::move(exported)}};
}

const Json& billColumns() {
  static const Json c = Json::array({Json{{"key", "booking_date"}, {"label", "Date"}}, Json{{"key", "label"}, {"label", "Voucher"}},
                                     Json{{"key", "supplier_label"}, {"label", "Supplier"}},
                                     Json{{"key", "voucher_guid"}, {"label", "Voucher identity"}},
                                     Json{{"key", "value"}, {"label", "Purchase value"}}});
  return c;
}
const Json& nameColumns() {
  static const Json c = Json::array({Json{{"key", "label"}, {"label", "Name"}}, Json{{"key", "value"}, {"label", "Net purchase"}}});
  return c;
}

Json billRow(const pr::Voucher& v, Paise value) {
  return Json{{"key", v.key}, {"label", voucherLabel(v)}, {"value", pr::decimal(value)}, {"kind", "money"},
              {"voucher_guid", v.key}, {"booking_date", v.day}, {"voucher_type", v.type}, {"voucher_number", v.number},
              {"supplier_label", pr::partyLabel(v)}, {"voucher_purchase_value", pr::decimal(v.value)}};
}

// The proof of a voucher at a level: the voucher when it lies in that level's bills, else no activity.
Json proof(Json reply, const std::vector<std::pair<const pr::Voucher*, Paise>>& bills, const std::string& guid) {
  Json rows = Json::array();
  for (const auto& [v, value] : bills)
    if (v->key == guid) rows.push_back(billRow(*v, value));
  const bool found = !rows.empty();
  reply["state"] = found ? "available" : "no_activity";
  reply["hero"] = {{"label", "Purchase on this bill"}, {"value", found ? rows[0]["value"] : Json(nullptr)}, {"kind", "money"}};
  if (found) reply["voucher_guid"] = guid;
  reply["row_count"] = rows.size();
  reply["shown_count"] = rows.size();
  reply["rows"] = std::move(rows);
  reply["has_more"] = false;
  reply["export"] = {{"columns", Json::array()}, {"complete", false}, {"rows", Json::array()}};
  return reply;
}

using Bills = std::vector<std::pair<const pr::Voucher*, Paise>>;
void newestFirst(Bills& bills) {
  std::stable_sort(bills.begin(), bills.end(), [](const auto& a, const auto& b) {
    return a.first->day != b.first->day ? a.first->day > b.first->day : a.first->key < b.first->key;
  });
}
std::string ledgerNameOf(const std::vector<pr::PurchaseLedger>& ledgers, const std::string& guid) {
  for (const pr::PurchaseLedger& l : ledgers)
    if ((l.guid.empty() ? l.name : l.guid) == guid) return l.name;
  return {};
}

// "purchase.top_suppliers" (all purchases), "purchase.ledger_top_suppliers" (one Purchase ledger's) and
// "purchase.items.top_suppliers" (one item's stock lines): the largest `top_n` suppliers and their share.
Json concentration(pg_conn* conn, const Ask& a, const Json& request, Json selection) {
  const bool byLedger = a.id == "purchase.ledger_top_suppliers", byItem = a.id == "purchase.items.top_suppliers";
  const std::int64_t topN = pr::bounded(request, "top_n", 3, 1, 500);
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string itemGuid = json::toStd(json::textOf(request, "item_guid"));
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  const std::shared_ptr<const std::vector<pr::Voucher>> shared = pr::sharedVouchers(conn, a.company, a.from, a.to, ledgers);
  const std::vector<pr::Voucher>& all = *shared;
  const std::vector<pr::ItemLine> lines = byItem ? pr::itemLines(conn, a.company, all) : std::vector<pr::ItemLine>{};
  const std::string ledgerName = ledgerNameOf(ledgers, ledgerGuid);
  if (!ledgerGuid.empty() && ledgerName.empty())
    throw IngestRefusalError(400, "invalid_request", "ledger_guid is not a Purchase ledger of this company");
  Json reply = shell(conn, a, byItem ? "Which suppliers did most of this item's purchases go to?"
                              : byLedger ? "Which suppliers did most of this Purchase ledger go to?"
                                         : "How concentrated are our purchases among suppliers?",
                     "supplier", std::move(selection));
  pr::addChoices(reply, all, ledgers, byItem ? &lines : nullptr, reply["selection"]);
  reply["basis"] = byItem ? "Stock-line values of the item on purchase vouchers, after debit notes, before GST."
                   : byLedger ? "Net debit to the chosen Purchase ledger, after debit notes, before GST."
                              : "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST.";
  std::string state = "available";
  if (byLedger && ledgerGuid.empty()) state = "needs_selection";
  if (byItem && itemGuid.empty()) state = "needs_item";
  // Each voucher's value on the basis.
  std::map<std::string, Paise> itemValue;
  for (const pr::ItemLine& l : lines)
    if ((l.guid.empty() ? l.name : l.guid) == itemGuid) itemValue[l.voucher] += l.value;
  Bills onBasis;
  for (const pr::Voucher& v : all) {
    if (byLedger) {
      const auto it = v.byLedger.find(ledgerName);
      if (it != v.byLedger.end()) onBasis.emplace_back(&v, it->second);
    } else if (byItem) {
      if (const auto it = itemValue.find(v.key); it != itemValue.end()) onBasis.emplace_back(&v, it->second);
    } else {
      onBasis.emplace_back(&v, v.value);
    }
  }
  pr::Tally suppliers;
  Paise total = 0, unassigned = 0;
  for (const auto& [v, value] : onBasis) {
    total += value;
    if (v->partyGuid.empty() && v->partyName.empty()) unassigned += value;
    else suppliers.add(pr::partyKey(*v), pr::partyLabel(*v), value);
  }
  std::vector<std::string> ranked = suppliers.order;
  std::stable_sort(ranked.begin(), ranked.end(), [&](const std::string& x, const std::string& y) {
    const Paise vx = suppliers.rows.at(x).second, vy = suppliers.rows.at(y).second;
    return vx != vy ? vx > vy : x < y;
  });
  if (state == "available" && onBasis.empty()) state = "no_activity";
  reply["state"] = state;
  Json labels = Json::object();
  if (!ledgerName.empty()) labels["ledger"] = ledgerName;
  if (byItem && !itemGuid.empty())
    for (const pr::ItemLine& l : lines)
      if ((l.guid.empty() ? l.name : l.guid) == itemGuid) labels["item"] = l.name;

  if (a.kind.empty()) {
    std::vector<Json> rows;
    Paise selected = 0;
    for (std::int64_t i = 0; i < std::int64_t(ranked.size()) && i < topN; ++i) {
      const auto& [label, value] = suppliers.rows.at(ranked[size_t(i)]);
      selected += value;
      rows.push_back({{"key", ranked[size_t(i)]}, {"rank", i + 1}, {"label", label}, {"value", pr::decimal(value)}, {"kind", "money"},
                      {"share_percent", percentText(value, total)},
                      {"drill", {{"kind", "months"}, {"supplier_guid", ranked[size_t(i)]}}}});
    }
    if (state != "available") rows.clear(), selected = 0;
    reply["selected_labels"] = std::move(labels);
    reply["hero"] = {{"label", "Top " + std::to_string(topN) + " suppliers' purchases"},
                     {"value", state == "available" ? Json(pr::decimal(selected)) : Json(nullptr)}, {"kind", "money"}};
    reply["concentration"] = {{"share_percent", percentText(selected, total)},
                              {"bar_fraction", total > 0 ? std::clamp(double(selected) / double(total), 0.0, 1.0) : 0.0},
                              {"selected_total", pr::decimal(total)},
                              {"unassigned_value", unassigned == 0 ? std::string("0") : pr::decimal(unassigned)},
                              {"other_value", pr::decimal(total - selected - unassigned)}};
    if (std::int64_t(ranked.size()) < topN)
      reply["concentration"]["share_note"] = "Only " + std::to_string(ranked.size()) + " suppliers in this selection.";
    reply["concentration_view"] = "suppliers";
    page(reply, a, rows, nameColumns());
    return reply;
  }
  const std::string supplier = json::toStd(json::textOf(a.drill, "supplier_guid"));
  const std::string month = json::toStd(json::textOf(a.drill, "month"));
  if (supplier.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid is required");
  Bills bills;
  Paise supplierTotal = 0;
  for (const auto& [v, value] : onBasis)
    if (pr::partyKey(*v) == supplier) {
      if (month.empty() || v->day.substr(0, 6) == month) bills.emplace_back(v, value);
      supplierTotal += value;
    }
  if (const auto it = suppliers.rows.find(supplier); it != suppliers.rows.end()) labels["supplier"] = it->second.first;
  reply["selected_labels"] = std::move(labels);
  if (a.kind == "voucher") return proof(std::move(reply), bills, json::toStd(json::textOf(a.drill, "voucher_guid")));
  if (bills.empty()) reply["state"] = "no_activity";
  if (a.kind == "months") {
    std::map<std::string, Paise> byMonth;
    for (const auto& [v, value] : bills) byMonth[v->day.substr(0, 6)] += value;
    std::vector<Json> rows;
    for (const auto& [ym, value] : byMonth)
      rows.push_back({{"key", ym}, {"label", monthLabel(ym)}, {"month", ym}, {"value", pr::decimal(value)}, {"kind", "money"},
                      {"drill", {{"kind", "bills"}, {"supplier_guid", supplier}, {"month", ym}}}});
    reply["concentration_view"] = "months";
    reply["hero"] = {{"label", "Purchases from this supplier"}, {"value", pr::decimal(supplierTotal)}, {"kind", "money"}};
    page(reply, a, rows, nameColumns());
    return reply;
  }
  if (a.kind != "bills") throw IngestRefusalError(400, "invalid_request", "drill.kind must be months, bills or voucher");
  newestFirst(bills);
  std::vector<Json> rows;
  Paise sum = 0;
  for (const auto& [v, value] : bills) {
    rows.push_back(billRow(*v, value));
    sum += value;
  }
  reply["concentration_view"] = "bills";
  reply["hero"] = {{"label", month.empty() ? "Purchases from this supplier" : "Purchases in " + monthLabel(month)},
                   {"value", pr::decimal(sum)}, {"kind", "money"}};
  reply["full_bill_count"] = std::int64_t(rows.size());
  page(reply, a, rows, billColumns());
  return reply;
}

const char* const kVoucherTextSql =
    "SELECT coalesce(row->>'narration', '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers' AND key = $2 LIMIT 1";

Json recordedItems(const std::vector<const pr::ItemLine*>& lines) {
  Json out = Json::array();
  for (const pr::ItemLine* l : lines) {
    const auto [n, unit] = pr::quantityOf(l->qty);
    out.push_back({{"label", l->name}, {"value", pr::decimal(l->value)}, {"kind", "money"},
                   {"quantity", n ? Json(l->value >= 0 ? *n : -*n) : Json(nullptr)}, {"unit", unit}});
  }
  return out;
}
std::string describe(const std::vector<const pr::ItemLine*>& lines) {
  std::vector<std::string> names;
  for (const pr::ItemLine* l : lines)
    if (std::find(names.begin(), names.end(), l->name) == names.end()) names.push_back(l->name);
  if (names.empty()) return "No item details recorded";
  std::string out = names[0];
  for (size_t i = 1; i < names.size() && i < 3; ++i) out += ", " + names[i];
  if (names.size() > 3) out += " and " + std::to_string(names.size() - 3) + " more";
  return out;
}

// "purchase.recent_bills": the period's purchase vouchers newest first; a bill's own level with its Purchase
// ledgers, recorded items and narration.
Json recentBills(pg_conn* conn, const Ask& a, Json selection) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  std::vector<pr::Voucher> all = pr::vouchers(conn, a.company, a.from, a.to, ledgers);
  std::erase_if(all, [](const pr::Voucher& v) { return v.cls != "purchase"; });
  Bills bills;
  Paise total = 0;
  for (const pr::Voucher& v : all) {
    bills.emplace_back(&v, v.value);
    total += v.value;
  }
  newestFirst(bills);
  // Item lines only of the bills this reply shows: the page, the bill asked for, or every bill for an export.
  std::vector<pr::Voucher> shownBills;
  const std::string asked = a.kind == "voucher" ? json::toStd(json::textOf(a.drill, "voucher_guid")) : std::string();
  for (std::int64_t i = 0; i < std::int64_t(bills.size()); ++i)
    if (a.exportAll || (!asked.empty() ? bills[size_t(i)].first->key == asked : i >= a.offset && i < a.offset + a.limit))
      shownBills.push_back(*bills[size_t(i)].first);
  const std::vector<pr::ItemLine> lines = pr::itemLines(conn, a.company, shownBills);
  std::map<std::string, std::vector<const pr::ItemLine*>> byVoucher;
  for (const pr::ItemLine& l : lines) byVoucher[l.voucher].push_back(&l);
  Json reply = shell(conn, a, "What did we purchase most recently?", "purchase", std::move(selection));
  pr::addChoices(reply, {}, ledgers, nullptr, reply["selection"]);
  reply["state"] = bills.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", "Purchase bills in the period"}, {"value", pr::decimal(total)}, {"kind", "money"}};
  reply["full_bill_count"] = std::int64_t(bills.size());
  reply["latest_purchase_date"] = bills.empty() ? Json(nullptr) : Json(bills.front().first->day);
  reply["recency_note"] = "Purchase vouchers by voucher date; debit notes are left out.";
  const auto row = [&](const pr::Voucher& v) {
    Json r = billRow(v, v.value);
    const auto& items = byVoucher[v.key];
    r["purchase_description"] = describe(items);
    r["recorded_items"] = recordedItems(items);
    r["drill"] = {{"kind", "voucher"}, {"voucher_guid", v.key}};
    return r;
  };
  if (a.kind == "voucher") {
    const std::string guid = json::toStd(json::textOf(a.drill, "voucher_guid"));
    const auto it = std::find_if(bills.begin(), bills.end(), [&](const auto& b) { return b.first->key == guid; });
    if (it == bills.end()) {
      Json r = proof(std::move(reply), {}, guid);
      r["shown_total"] = {{"label", "Shown total"}, {"value", "0.00"}, {"kind", "money"}};
      r["full_bill_count"] = 0;
      return r;
    }
    const pr::Voucher& v = *it->first;
    Json one = row(v);
    const auto narration = stored_rows::textRows(conn, kVoucherTextSql, {a.company, guid});
    Json voucher = one;
    voucher["narration"] = narration.empty() ? std::string() : narration[0][0].value_or("");
    Json byLedger = Json::array();
    for (const auto& [name, p] : v.byLedger) byLedger.push_back({{"label", name}, {"value", pr::decimal(p)}, {"kind", "money"}});
    reply["voucher"] = std::move(voucher);
    reply["voucher_guid"] = guid;
    reply["purchase_ledgers"] = std::move(byLedger);
    reply["hero"] = {{"label", "Purchase on this bill"}, {"value", pr::decimal(v.value)}, {"kind", "money"}};
    reply["full_bill_count"] = 1;
    reply["latest_purchase_date"] = v.day;
    Ask one_ = a;
    one_.offset = 0;
    page(reply, one_, {one}, billColumns());
    return reply;
  }
  std::vector<Json> rows;
  for (const auto& [v, value] : bills) rows.push_back(row(*v));
  page(reply, a, rows, billColumns());
  return reply;
}

// "purchase.returns": debit notes by supplier, a supplier's by month, a month's notes.
Json returns(pg_conn* conn, const Ask& a, Json selection) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  std::vector<pr::Voucher> all = pr::vouchers(conn, a.company, a.from, a.to, ledgers);
  Json reply = shell(conn, a, "Which suppliers did we send debit notes to?", "supplier", std::move(selection));
  pr::addChoices(reply, all, ledgers, nullptr, reply["selection"]);
  std::erase_if(all, [](const pr::Voucher& v) { return v.cls != "debit_note"; });
  const std::string supplier = json::toStd(json::textOf(a.drill, "supplier_guid"));
  const std::string month = json::toStd(json::textOf(a.drill, "month"));
  Bills notes;
  Paise total = 0;
  std::set<std::string> parties;
  for (const pr::Voucher& v : all) {
    if (!supplier.empty() && pr::partyKey(v) != supplier) continue;
    if (!month.empty() && v.day.substr(0, 6) != month) continue;
    notes.emplace_back(&v, v.value);
    total += v.value;
    parties.insert(pr::partyKey(v));
  }
  newestFirst(notes);
  Json labels = Json::object();
  if (!supplier.empty() && !notes.empty()) labels["supplier"] = pr::partyLabel(*notes.front().first);
  reply["selected_labels"] = std::move(labels);
  reply["basis"] = "Debit notes' lines on the ledgers under Purchase Accounts, before GST.";
  if (a.kind == "voucher") return proof(std::move(reply), notes, json::toStd(json::textOf(a.drill, "voucher_guid")));
  reply["state"] = notes.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", "Purchase returns"}, {"value", pr::decimal(total)}, {"kind", "money"}};
  std::vector<Json> rows;
  if (a.kind.empty()) {
    pr::Tally by;
    std::map<std::string, std::int64_t> counts;
    for (const auto& [v, value] : notes) by.add(pr::partyKey(*v), pr::partyLabel(*v), value), ++counts[pr::partyKey(*v)];
    std::vector<std::string> keys = by.order;
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& x, const std::string& y) {
      const Paise vx = by.rows.at(x).second, vy = by.rows.at(y).second;
      return vx != vy ? vx < vy : x < y;  // the largest return (most negative) first
    });
    const Paise largest = keys.empty() ? 0 : -by.rows.at(keys.front()).second;
    for (const std::string& k : keys) {
      const auto& [label, value] = by.rows.at(k);
      rows.push_back({{"key", k}, {"label", label}, {"supplier_label", label}, {"value", pr::decimal(value)}, {"kind", "money"},
                      {"bill_count", counts[k]},
                      {"bar_height_fraction", largest > 0 ? std::clamp(double(-value) / double(largest), 0.0, 1.0) : 0.0},
                      {"drill", {{"kind", "returns_months"}, {"supplier_guid", k}}}});
    }
    reply["purchase_stage"] = "suppliers";
    reply["debit_note_count"] = std::int64_t(notes.size());
    reply["supplier_count"] = std::int64_t(parties.size());
    reply["list_label"] = "Suppliers";
    reply["hero"]["drill"] = {{"kind", "returns_notes"}};
  } else if (a.kind == "returns_months") {
    std::map<std::string, std::pair<Paise, std::int64_t>> byMonth;
    for (const auto& [v, value] : notes) {
      auto& m = byMonth[v->day.substr(0, 6)];
      m.first += value;
      ++m.second;
    }
    for (auto it = byMonth.rbegin(); it != byMonth.rend(); ++it)
      rows.push_back({{"key", it->first}, {"label", monthLabel(it->first)}, {"month", it->first}, {"value", pr::decimal(it->second.first)},
                      {"kind", "money"}, {"bill_count", it->second.second},
                      {"drill", {{"kind", "returns_notes"}, {"supplier_guid", supplier}, {"month", it->first}}}});
    reply["purchase_stage"] = "months";
    reply["list_label"] = "Months";
  } else if (a.kind == "returns_notes") {
    for (const auto& [v, value] : notes) rows.push_back(billRow(*v, value));
    reply["purchase_stage"] = "debit_notes";
    reply["list_label"] = "Debit notes";
  } else {
    throw IngestRefusalError(400, "invalid_request", "drill.kind must be returns_months, returns_notes or voucher");
  }
  reply["full_row_count"] = std::int64_t(rows.size());
  reply["full_bill_count"] = std::int64_t(notes.size());
  page(reply, a, rows, a.kind == "returns_notes" ? billColumns() : nameColumns());
  return reply;
}

Json quantitiesJson(const std::map<std::string, double>& byUnit) {
  Json out = Json::array();
  for (const auto& [unit, n] : byUnit) out.push_back({{"value", n}, {"unit", unit}});
  return out;
}

// "purchase.suppliers": the suppliers with what we bought from each, a supplier's items, an item's months
// and the bills behind any of them.
Json suppliers(pg_conn* conn, const Ask& a, const Json& request, Json selection) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  const std::shared_ptr<const std::vector<pr::Voucher>> shared = pr::sharedVouchers(conn, a.company, a.from, a.to, ledgers);
  const std::vector<pr::Voucher>& all = *shared;
  const std::string supplier = json::toStd(json::textOf(a.drill, "supplier_guid"));
  // A supplier's levels read only that supplier's item lines.
  std::vector<pr::Voucher> theirs;
  if (!supplier.empty())
    for (const pr::Voucher& v : all)
      if (pr::partyKey(v) == supplier) theirs.push_back(v);
  const std::shared_ptr<const std::vector<pr::ItemLine>> periodLines =
      supplier.empty() ? pr::sharedItemLines(conn, a.company, a.from, a.to, ledgers) : nullptr;
  const std::vector<pr::ItemLine> supplierLines = supplier.empty() ? std::vector<pr::ItemLine>{} : pr::itemLines(conn, a.company, theirs);
  const std::vector<pr::ItemLine>& lines = periodLines ? *periodLines : supplierLines;
  const QString search = json::textOf(request, "search").trimmed();
  Json reply = shell(conn, a, "From whom did we purchase, and what did we buy?", "supplier", std::move(selection));
  pr::addChoices(reply, all, ledgers, supplier.empty() ? &lines : nullptr, reply["selection"]);
  reply["search_label"] = "Search suppliers";
  const std::string item = json::toStd(json::textOf(a.drill, "item_guid"));
  const std::string month = json::toStd(json::textOf(a.drill, "month"));
  std::map<std::string, std::vector<const pr::ItemLine*>> byVoucher;
  for (const pr::ItemLine& l : lines) byVoucher[l.voucher].push_back(&l);
  const auto itemKey = [](const pr::ItemLine& l) { return l.guid.empty() ? l.name : l.guid; };
  const auto addQty = [](std::map<std::string, double>& q, const pr::ItemLine& l) {
    const auto [n, unit] = pr::quantityOf(l.qty);
    if (n) q[unit] += l.value >= 0 ? *n : -*n;
  };
  std::vector<const pr::Voucher*> mine;
  for (const pr::Voucher& v : all)
    if (supplier.empty() || pr::partyKey(v) == supplier) mine.push_back(&v);
  Json labels = Json::object();
  if (!supplier.empty() && !mine.empty()) labels["supplier"] = pr::partyLabel(*mine.front());
  if (!item.empty())
    for (const pr::ItemLine& l : lines)
      if (itemKey(l) == item) labels["item"] = l.name;
  reply["selected_labels"] = labels;
  std::vector<Json> rows;
  Paise total = 0;
  for (const pr::Voucher* v : mine) total += v->value;

  if (a.kind.empty()) {
    struct S {
      std::string label;
      Paise value = 0;
      std::int64_t bills = 0;
      std::map<std::string, Paise> items;
      std::map<std::string, std::string> names;
      std::map<std::string, double> qty;
    };
    std::map<std::string, S> by;
    std::vector<std::string> order;
    std::int64_t unassigned = 0;
    for (const pr::Voucher* v : mine) {
      if (v->partyGuid.empty() && v->partyName.empty()) {
        ++unassigned;
        continue;
      }
      auto [it, fresh] = by.try_emplace(pr::partyKey(*v));
      if (fresh) order.push_back(it->first);
      S& s = it->second;
      s.label = pr::partyLabel(*v);
      s.value += v->value;
      ++s.bills;
      for (const pr::ItemLine* l : byVoucher[v->key]) {
        s.items[itemKey(*l)] += l->value;
        s.names[itemKey(*l)] = l->name;
        addQty(s.qty, *l);
      }
    }
    std::stable_sort(order.begin(), order.end(), [&](const std::string& x, const std::string& y) {
      return by[x].value != by[y].value ? by[x].value > by[y].value : x < y;
    });
    const Paise largest = order.empty() ? 0 : std::abs(by[order.front()].value);
    for (const std::string& k : order) {
      const S& s = by[k];
      if (!pr::matchesSearch(s.label, search)) continue;
      std::vector<std::pair<std::string, Paise>> items(s.items.begin(), s.items.end());
      std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
      std::string bought;
      for (size_t i = 0; i < items.size() && i < 3; ++i) bought += (i ? ", " : "") + s.names.at(items[i].first);
      Json r{{"key", k}, {"label", s.label}, {"value", pr::decimal(s.value)}, {"kind", "money"}, {"bill_count", s.bills},
             {"quantities", quantitiesJson(s.qty)},
             {"bar_fraction", largest > 0 ? std::clamp(double(s.value) / double(largest), -1.0, 1.0) : 0.0},
             {"drill", {{"kind", "supplier_items"}, {"supplier_guid", k}}}};
      if (!bought.empty()) r["what_bought"] = bought;
      else r["secondary"] = "No item details recorded";
      rows.push_back(std::move(r));
    }
    reply["purchase_stage"] = "suppliers";
    reply["supplier_count"] = std::int64_t(order.size());
    reply["unassigned_group_count"] = unassigned > 0 ? 1 : 0;
    reply["list_label"] = "suppliers";
    reply["hero"] = {{"label", "Net purchases"}, {"value", pr::decimal(total)}, {"kind", "money"}, {"quantities", Json::array()}};
  } else if (a.kind == "supplier_items") {
    if (supplier.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid is required");
    struct I {
      std::string label;
      Paise value = 0;
      std::set<std::string> bills;
      std::map<std::string, double> qty;
    };
    std::map<std::string, I> by;
    std::map<std::string, std::pair<Paise, std::int64_t>> ledgerOnly;
    Paise withoutItems = 0, onItemBills = 0, recorded = 0;
    std::map<std::string, double> heroQty;
    for (const pr::Voucher* v : mine) {
      const auto& ls = byVoucher[v->key];
      if (ls.empty()) {
        withoutItems += v->value;
        for (const auto& [name, p] : v->byLedger) ledgerOnly[name].first += p, ++ledgerOnly[name].second;
        continue;
      }
      onItemBills += v->value;
      for (const pr::ItemLine* l : ls) {
        I& i = by[itemKey(*l)];
        i.label = l->name;
        i.value += l->value;
        i.bills.insert(v->key);
        addQty(i.qty, *l);
        addQty(heroQty, *l);
        recorded += l->value;
      }
    }
    std::vector<std::string> keys;
    for (const auto& [k, i] : by)
      if (pr::matchesSearch(i.label, search)) keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& x, const std::string& y) {
      return by[x].value != by[y].value ? by[x].value > by[y].value : x < y;
    });
    for (const std::string& k : keys) {
      const I& i = by[k];
      rows.push_back({{"key", k}, {"label", i.label}, {"value", pr::decimal(i.value)}, {"kind", "money"},
                      {"bill_count", std::int64_t(i.bills.size())}, {"quantities", quantitiesJson(i.qty)},
                      {"drill", {{"kind", "supplier_item_months"}, {"supplier_guid", supplier}, {"item_guid", k}}}});
    }
    Json noItems = Json::array();
    for (const auto& [name, p] : ledgerOnly)
      noItems.push_back({{"key", "ledger-" + name}, {"label", name}, {"value", pr::decimal(p.first)}, {"kind", "money"},
                         {"bill_count", p.second}, {"state", "unavailable"}});
    reply["no_item_ledgers"] = std::move(noItems);
    reply["item_bridge"] = {{"purchase_on_item_bills", pr::decimal(onItemBills)}, {"recorded_item_value", pr::decimal(recorded)},
                            {"difference", pr::decimal(onItemBills - recorded)}, {"purchase_without_items", pr::decimal(withoutItems)},
                            {"drills", {{"difference", {{"kind", "bills"}, {"supplier_guid", supplier}, {"evidence", "item_difference"}}}}}};
    reply["purchase_stage"] = "items";
    reply["list_label"] = "items";
    reply["list_total"] = {{"label", "Recorded item value"}, {"value", pr::decimal(recorded)}, {"kind", "money"}};
    reply["hero"] = {{"label", "Purchases from this supplier"}, {"value", pr::decimal(total)}, {"kind", "money"},
                     {"quantities", quantitiesJson(heroQty)}, {"drill", {{"kind", "bills"}, {"supplier_guid", supplier}}}};
  } else if (a.kind == "supplier_item_months") {
    if (supplier.empty() || item.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid and drill.item_guid are required");
    std::map<std::string, std::tuple<Paise, std::set<std::string>, std::map<std::string, double>>> byMonth;
    Paise itemTotal = 0;
    std::map<std::string, double> heroQty;
    for (const pr::Voucher* v : mine)
      for (const pr::ItemLine* l : byVoucher[v->key])
        if (itemKey(*l) == item) {
          auto& [value, bills, qty] = byMonth[v->day.substr(0, 6)];
          value += l->value;
          bills.insert(v->key);
          addQty(qty, *l);
          addQty(heroQty, *l);
          itemTotal += l->value;
        }
    for (const auto& [ym, m] : byMonth)
      rows.push_back({{"key", ym}, {"label", monthLabel(ym)}, {"month", ym}, {"value", pr::decimal(std::get<0>(m))}, {"kind", "money"},
                      {"bill_count", std::int64_t(std::get<1>(m).size())}, {"quantities", quantitiesJson(std::get<2>(m))},
                      {"drill", {{"kind", "bills"}, {"supplier_guid", supplier}, {"item_guid", item}, {"month", ym}}}});
    reply["purchase_stage"] = "months";
    reply["list_label"] = "months";
    reply["hero"] = {{"label", "Item purchases from this supplier"}, {"value", pr::decimal(itemTotal)}, {"kind", "money"},
                     {"quantities", quantitiesJson(heroQty)}};
  } else if (a.kind == "bills" || a.kind == "voucher") {
    const bool difference = json::toStd(json::textOf(a.drill, "evidence")) == "item_difference";
    Bills bills;
    for (const pr::Voucher* v : mine) {
      if (!month.empty() && v->day.substr(0, 6) != month) continue;
      const auto& ls = byVoucher[v->key];
      if (!item.empty()) {
        Paise value = 0;
        bool on = false;
        for (const pr::ItemLine* l : ls)
          if (itemKey(*l) == item) value += l->value, on = true;
        if (on) bills.emplace_back(v, value);
      } else if (difference) {
        Paise recorded = 0;
        for (const pr::ItemLine* l : ls) recorded += l->value;
        if (!ls.empty() && recorded != v->value) bills.emplace_back(v, v->value - recorded);
      } else {
        bills.emplace_back(v, v->value);
      }
    }
    newestFirst(bills);
    if (a.kind == "voucher") return proof(std::move(reply), bills, json::toStd(json::textOf(a.drill, "voucher_guid")));
    Paise sum = 0;
    for (const auto& [v, value] : bills) {
      rows.push_back(billRow(*v, value));
      sum += value;
    }
    reply["purchase_stage"] = "bills";
    reply["list_label"] = "bills";
    reply["full_bill_count"] = std::int64_t(rows.size());
    reply["hero"] = {{"label", difference ? "Difference from item amounts" : "Purchase bills"}, {"value", pr::decimal(sum)},
                     {"kind", "money"}};
  } else {
    throw IngestRefusalError(400, "invalid_request", "drill.kind is not one this answer hands out");
  }
  reply["coverage"]["drill_period"] = {{"from_date", a.from}, {"to_date", a.to}};
  if (!month.empty()) {
    const QDate first = QDate::fromString(QString::fromStdString(month), QStringLiteral("yyyyMM"));
    reply["coverage"]["drill_period"] = {
        {"from_date", std::max(a.from, first.toString(QStringLiteral("yyyyMMdd")).toStdString())},
        {"to_date", std::min(a.to, QDate(first.year(), first.month(), first.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString())}};
  }
  reply["state"] = mine.empty() || (rows.empty() && a.kind.empty() && search.isEmpty()) ? "no_activity" : "available";
  reply["full_row_count"] = std::int64_t(rows.size());
  page(reply, a, rows, reply["purchase_stage"] == "bills" ? billColumns() : nameColumns());
  return reply;
}

}  // namespace purchase_answers

namespace purchase_answers {
bool answers(const std::string& id) {
  return id == "purchase.top_suppliers" || id == "purchase.ledger_top_suppliers" || id == "purchase.items.top_suppliers" ||
         id == "purchase.recent_bills" || id == "purchase.returns" || id == "purchase.suppliers";
}
Json answer(pg_conn* conn, Ask a, const Json& request, Json selection) {
  if (request.contains("drill") && !request["drill"].is_null()) {
    if (!request["drill"].is_object()) throw IngestRefusalError(400, "invalid_request", "drill must be a map handed out by an answer");
    a.drill = request["drill"];
    a.kind = json::toStd(json::textOf(a.drill, "kind"));
    if (a.kind.empty()) throw IngestRefusalError(400, "invalid_request", "drill.kind is required");
  }
  if (a.id == "purchase.recent_bills") return recentBills(conn, a, std::move(selection));
  if (a.id == "purchase.returns") return returns(conn, a, std::move(selection));
  if (a.id == "purchase.suppliers") return suppliers(conn, a, request, std::move(selection));
  return concentration(conn, a, request, std::move(selection));
}
}  // namespace purchase_answers

namespace cloud_standin {

namespace pr = purchase_rows;

std::string purchaseListRevision(pg_conn* conn, const std::string& company) {
  // The synced rows as they stand: any upload changes it. Counting them takes a quarter of a second on the
  // large books, so the count is kept until they change.
  return stored_rows::keptWhileRowsStand(conn, "purchase list revision\x1f" + company, [&] {
    const auto rows = stored_rows::textRows(
        conn, "SELECT count(*)::text || '-' || coalesce(max(id), 0)::text FROM ingest_rows WHERE company_guid = $1", {company});
    return rows.empty() ? std::string() : "rows-" + rows[0][0].value_or("");
  });
}

Json applyPurchaseSwitches(Json reply, const Json& request, const PurchaseQuestionSwitches& switches) {
  if (!switches.echoCompany.empty() && reply.contains("selection") && reply["selection"].is_object())
    reply["selection"]["company_guid"] = switches.echoCompany;
  const std::optional<qint64> offset = json::integer(request, "offset");
  if (switches.laterPageRowCount && offset && *offset > 0 && reply.contains("row_count") && reply["row_count"].is_number_integer())
    reply["row_count"] = reply["row_count"].get<std::int64_t>() + 1;
  if (switches.tdsWithoutThreshold && reply.contains("tds") && reply["tds"].is_object()) reply["tds"].erase("threshold");
  if (switches.exportRowShort && reply.contains("export") && reply["export"].is_object() && reply["export"].value("complete", false) &&
      reply["export"].contains("rows") && reply["export"]["rows"].is_array() && !reply["export"]["rows"].empty())
    reply["export"]["rows"].erase(reply["export"]["rows"].size() - 1);
  return reply;
}

namespace {
Json readUnplacedLines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to);
Json readVoucherComponents(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to);
std::string periodKey(const char* what, pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  return std::string(what) + '\x1f' + std::to_string(reinterpret_cast<std::uintptr_t>(conn)) + '\x1f' + company + '\x1f' + from +
         '\x1f' + to;
}
}  // namespace

// Both are the same for every answer of a period: a dashboard's five work them out once.
Json purchaseUnplacedLines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  return *pr::keptForReply<Json>(periodKey("purchase unplaced lines", conn, company, from, to),
                                 [&] { return readUnplacedLines(conn, company, from, to); });
}

Json purchaseVoucherComponents(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  return *pr::keptForReply<Json>(periodKey("purchase voucher components", conn, company, from, to),
                                 [&] { return readVoucherComponents(conn, company, from, to); });
}

namespace {
Json readUnplacedLines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, company);
  if (ledgers.empty()) return nullptr;
  const books_model::Books books(conn, company);
  std::unordered_map<std::string, std::string> parentOf;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT row->>'name', coalesce(row->>'parent', '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers'", {company}))
    parentOf.emplace(r[0].value_or(""), r[1].value_or(""));
  std::unordered_set<std::string> purchaseNames;
  for (const pr::PurchaseLedger& l : ledgers) purchaseNames.insert(l.name);
  // Every line, placed elsewhere, of the counting vouchers that post to a Purchase ledger. The lines are read
  // on a side connection while this one reads those vouchers as the answers read them: the read takes every
  // voucher of the period with a Purchase line (the vouchers' flags may leave some out) and the lines of the
  // vouchers read are kept. Most lines are the supplier's, a Purchase ledger's or a duty's: the last two are
  // left in the database, so only the others are summed and sent (grouping every line took most of the read).
  Json names = Json::array(), placed = Json::array();
  for (const std::string& name : purchaseNames) names.push_back(name), placed.push_back(name);
  for (const auto& [name, parent] : parentOf)
    if (!purchaseNames.count(name) && books.under(parent, "Duties & Taxes")) placed.push_back(name);
  const char* const sql =
      "WITH p AS MATERIALIZED (SELECT DISTINCT scope FROM ingest_rows WHERE company_guid = $1"
      "   AND tbl = 'voucher_ledger_entries' AND scope IS NOT NULL AND line_ledger IS NOT NULL"
      "   AND line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb))),"
      " d AS MATERIALIZED (SELECT key FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'"
      "   AND voucher_day IS NOT NULL AND voucher_day >= $4 AND voucher_day <= $5 AND key IS NOT NULL),"
      // Both sides held apart first: the planner guesses the period's vouchers far too few and would read
      // the lines of every one of them.
      " k AS MATERIALIZED (SELECT p.scope FROM p JOIN d ON d.key = p.scope)"
      " SELECT l.scope, l.line_ledger, sum(l.line_paise)::bigint::text FROM k"
      " JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.scope = k.scope"
      " WHERE l.line_ledger IS NULL OR l.line_ledger NOT IN (SELECT jsonb_array_elements_text($3::jsonb))"
      " GROUP BY 1, 2";
  std::future<stored_rows::HeldRows> lines = stored_rows::readAside(
      conn, [sql, company, from, to, names = names.dump(), placed = placed.dump()](pg_conn* side) {
        return stored_rows::HeldRows(side, sql, {company, names, placed, from, to});
      });
  std::unordered_map<std::string, std::string> partyOf;
  const std::shared_ptr<const std::vector<pr::Voucher>> held = pr::sharedVouchers(conn, company, from, to, ledgers);
  for (const pr::Voucher& v : *held) partyOf.emplace(v.key, v.partyName);
  const stored_rows::HeldRows read = lines.get();
  if (partyOf.empty()) return nullptr;
  pr::Paise known = 0;
  std::int64_t count = 0;
  read.each([&](const stored_rows::RowView& r) {
    const auto voucher = partyOf.find(std::string(r.text(0)));
    if (voucher == partyOf.end()) return;
    const std::string ledger(r.text(1));
    if (ledger == voucher->second || purchaseNames.count(ledger)) return;
    const auto parent = parentOf.find(ledger);
    if (parent != parentOf.end() && books.under(parent->second, "Duties & Taxes")) return;
    known += -std::strtoll(r.isNull(2) ? "0" : std::string(r.text(2)).c_str(), nullptr, 10);
    ++count;
  });
  if (count == 0) return nullptr;
  return Json{{"known_value", pr::decimal(known)},
              {"line_count", count},
              {"from_date", from},
              {"to_date", to},
              {"reason", "Some lines of these purchase vouchers post to ledgers that are neither the supplier, a Purchase ledger nor a duty"
                         " ledger, so they are not counted as purchases."}};
}

Json readVoucherComponents(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  pr::Paise bills = 0, notes = 0, other = 0;
  const std::shared_ptr<const std::vector<pr::Voucher>> held = pr::sharedVouchers(conn, company, from, to, pr::purchaseLedgers(conn, company));
  for (const pr::Voucher& v : *held)
    (v.cls == "purchase" ? bills : v.cls == "debit_note" ? notes : other) += v.value;
  return Json::array({Json{{"key", "bills"}, {"label", "Purchase bills"}, {"kind", "money"}, {"value", pr::decimal(bills)}},
                      Json{{"key", "debit_notes"}, {"label", "Purchase Debit Notes"}, {"kind", "money"}, {"value", pr::decimal(notes)}},
                      Json{{"key", "other"}, {"label", "Journals and other vouchers"}, {"kind", "money"}, {"value", pr::decimal(other)}}});
}

}  // namespace

namespace {

// "purchase.comparison": each supplier's purchases in the main and the comparison period, largest change
// first, with change bars measured from the right-hand edge and both periods' bills behind each line.
Json purchaseComparison(pg_conn* conn, const Json& request, Json selection) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string from = json::toStd(json::textOf(request, "from_date")), to = json::toStd(json::textOf(request, "to_date"));
  const std::string cFrom = json::toStd(json::textOf(request, "compare_from_date"));
  const std::string cTo = json::toStd(json::textOf(request, "compare_to_date"));
  const std::int64_t offset = pr::bounded(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::bounded(request, "limit", 10, 1, pr::kMaxLimit);
  const bool exportAll = request.contains("export") && request["export"] == true;
  Json reply{{"question_id", "purchase.comparison"},
             {"question",
              {{"id", "purchase.comparison"},
               {"wording", "How did purchases change against the comparison period?"},
               {"destination", "built_purchase_question"},
               {"tags", {{"entity", {"supplier"}}, {"variable", {"net_purchase"}}, {"answer", {"comparison"}}, {"date_basis", {"voucher_date"}}}}}},
             {"selection", std::move(selection)},
             {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
             {"field_info", {{"value", "The change in each supplier's purchases from the comparison period to the main period."}}},
             {"list_revision", cloud_standin::purchaseListRevision(conn, company)},
             {"rows", Json::array()}};
  if (cFrom.empty() || cTo.empty()) {
    reply["state"] = "needs_comparison";
    return reply;
  }
  if (!pr::isYmd(cFrom) || !pr::isYmd(cTo) || cTo < cFrom)
    throw IngestRefusalError(400, "invalid_request", "the comparison dates must be yyyyMMdd days, the first not after the last");
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, company);
  struct Side {
    pr::Paise current = 0, comparison = 0;
    std::string label;
  };
  std::map<std::string, Side> bySupplier;
  pr::Paise totalCurrent = 0, totalComparison = 0;
  const std::shared_ptr<const std::vector<pr::Voucher>> mainVouchers = pr::sharedVouchers(conn, company, from, to, ledgers);
  for (const pr::Voucher& v : *mainVouchers) {
    Side& s = bySupplier[pr::partyKey(v)];
    s.label = pr::partyLabel(v);
    s.current += v.value;
    totalCurrent += v.value;
  }
  const std::shared_ptr<const std::vector<pr::Voucher>> comparisonVouchers = pr::sharedVouchers(conn, company, cFrom, cTo, ledgers);
  for (const pr::Voucher& v : *comparisonVouchers) {
    Side& s = bySupplier[pr::partyKey(v)];
    s.label = pr::partyLabel(v);
    s.comparison += v.value;
    totalComparison += v.value;
  }
  std::vector<std::string> keys;
  pr::Paise lowest = 0, highest = 0;
  for (const auto& [key, s] : bySupplier) {
    keys.push_back(key);
    lowest = std::min(lowest, s.current - s.comparison);
    highest = std::max(highest, s.current - s.comparison);
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    const pr::Paise ca = std::llabs(bySupplier[a].current - bySupplier[a].comparison);
    const pr::Paise cb = std::llabs(bySupplier[b].current - bySupplier[b].comparison);
    return ca != cb ? ca > cb : a < b;
  });
  const double span = highest - lowest > 0 ? double(highest - lowest) : 1.0;
  const auto line = [&](const std::string& key) {
    const Side& s = bySupplier.at(key);
    const pr::Paise change = s.current - s.comparison;
    const double height = double(std::llabs(change)) / span;
    const double start = change >= 0 ? 1.0 - double(change - lowest) / span : double(highest) / span;
    return Json{{"key", key}, {"label", s.label}, {"value", pr::decimal(change)}, {"kind", "money"},
                {"current_value", pr::decimal(s.current)}, {"comparison_value", pr::decimal(s.comparison)},
                {"bar_start_fraction", std::clamp(start, 0.0, 1.0)}, {"bar_height_fraction", std::clamp(height, 0.0, 1.0)},
                {"drills", {{"current", {{"kind", "supplier"}, {"supplier_guid", key}}},
                            {"comparison", {{"kind", "supplier"}, {"supplier_guid", key}, {"side", "comparison"}}}}}};
  };
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(keys.size()) && i < offset + limit; ++i) rows.push_back(line(keys[size_t(i)]));
  const std::int64_t count = std::int64_t(keys.size()), shown = std::int64_t(rows.size());
  Json exported = Json::array();
  if (exportAll)
    for (const std::string& k : keys) exported.push_back(line(k));
  reply["state"] = keys.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", "Change in purchases"}, {"value", pr::decimal(totalCurrent - totalComparison)}, {"kind", "money"}};
  reply["metrics"] = Json::array({Json{{"label", "Main period"}, {"value", pr::decimal(totalCurrent)}, {"kind", "money"}, {"role", "current"}},
                                  Json{{"label", "Compare with"}, {"value", pr::decimal(totalComparison)}, {"kind", "money"}, {"role", "comparison"}}});
  reply["chart"] = {{"zero_fraction", double(highest) / span}};
  reply["rows"] = std::move(rows);
  reply["row_count"] = count;
  reply["shown_count"] = shown;
  reply["has_more"] = offset + shown < count;
  if (offset + shown < count) reply["next_offset"] = offset + shown;
  reply["coverage"] = {{"main_period", {{"from_date", from}, {"to_date", to}}}, {"comparison_period", {{"from_date", cFrom}, {"to_date", cTo}}}};
  reply["export"] = {{"columns", Json::array({Json{{"key", "label"}, {"label", "Supplier"}}, Json{{"key", "current_value"}, {"label", "Main period"}},
                                              Json{{"key", "comparison_value"}, {"label", "Compare with"}},
                                              Json{{"key", "value"}, {"label", "Change"}}})},
                     {"complete", exportAll},
                     {"rows", std::move(exported)}};
  return reply;
}


// TDS on purchases: 0.1% of a supplier's purchases before GST past ₹50 lakh in the period asked (a financial
// year), owed only when the buyer's sales of the year before passed ₹10 crore. Vouchers of one supplier count
// in date order; the bill that takes the running total past the mark carries the tax on its part above it.
constexpr pr::Paise kTdsThreshold = 50'00'000'00;
constexpr pr::Paise kTurnoverLimit = 10'00'00'000'00;

// 0.1% of an amount, to the nearest paisa (half away from zero).
pr::Paise tdsOn(pr::Paise p) { return p >= 0 ? (p + 500) / 1000 : -((-p + 500) / 1000); }

Json purchaseTds(pg_conn* conn, const Json& request, Json selection, const std::string& company, const std::string& from,
                 const std::string& to, std::int64_t offset, std::int64_t limit) {
  const Json drill = request.contains("drill") && request["drill"].is_object() ? request["drill"] : Json::object();
  // The drills it hands out: {"kind": "months", "supplier_guid"}, {"kind": "bills", "supplier_guid", "month"};
  // a bill's proof adds {"kind": "voucher", "voucher_guid"} to its month's.
  const std::string kind = json::toStd(json::textOf(drill, "kind"));
  const std::string proofGuid = kind == "voucher" ? json::toStd(json::textOf(drill, "voucher_guid")) : std::string();
  const std::string view = drill.empty() ? "suppliers" : kind == "voucher" ? "bills" : kind;
  if (view != "suppliers" && view != "months" && view != "bills")
    throw IngestRefusalError(400, "invalid_request", "drill.kind must be months, bills or voucher");
  const std::string drillSupplier = json::toStd(json::textOf(drill, "supplier_guid"));
  const std::string drillMonth = json::toStd(json::textOf(drill, "month"));
  if (view != "suppliers" && drillSupplier.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid is required");
  if (view == "bills" && drillMonth.size() != 6) throw IngestRefusalError(400, "invalid_request", "drill.month must be yyyyMM");

  // The turnover test on the year before the period's start.
  const QDate start = pr::dayOf(from);
  const std::string priorFrom = start.addYears(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::string priorTo = start.addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::string first = pr::booksStart(conn, company);
  Json priorTurnover = nullptr;
  std::string turnover = "unknown";
  if (!first.empty() && first <= priorFrom) {
    pr::Paise sales = 0;  // a credit to the sales ledgers
    const std::shared_ptr<const std::vector<pr::Voucher>> priorSales =
        pr::sharedVouchers(conn, company, priorFrom, priorTo, pr::ledgersUnder(conn, company, "Sales Accounts"));
    for (const pr::Voucher& v : *priorSales)
      sales -= v.value;
    priorTurnover = pr::decimal(sales);
    turnover = sales > kTurnoverLimit ? "met" : "not_met";
  }

  std::vector<pr::Voucher> all = pr::vouchers(conn, company, from, to, pr::purchaseLedgers(conn, company));
  std::stable_sort(all.begin(), all.end(), [](const pr::Voucher& a, const pr::Voucher& b) {
    return a.day != b.day ? a.day < b.day : a.key < b.key;
  });
  struct Bill {
    const pr::Voucher* v;
    pr::Paise cumulative = 0, tds = 0;
    bool crossing = false, provisional = false;
  };
  struct Supplier {
    std::string label;
    pr::Paise total = 0, tds = 0;
    std::vector<Bill> bills;
    std::string crossingDay;
  };
  std::map<std::string, Supplier> suppliers;
  std::vector<std::string> order;
  for (const pr::Voucher& v : all) {
    if (v.partyGuid.empty() && v.partyName.empty()) continue;
    const std::string key = pr::partyKey(v);
    auto [it, fresh] = suppliers.try_emplace(key);
    if (fresh) order.push_back(key);
    Supplier& s = it->second;
    s.label = pr::partyLabel(v);
    const pr::Paise before = s.total;
    s.total += v.value;
    Bill b{&v, s.total, 0, false, false};
    if (before > kTdsThreshold) b.tds = tdsOn(v.value);
    else if (s.total > kTdsThreshold) {
      b.tds = tdsOn(s.total - kTdsThreshold);
      b.crossing = true;
      s.crossingDay = v.day;
    }
    s.tds += b.tds;
    s.bills.push_back(b);
  }
  // Same-day vouchers of the supplier leave the crossing's order in doubt.
  for (auto& [key, s] : suppliers) {
    if (s.crossingDay.empty()) continue;
    int sameDay = 0;
    for (const Bill& b : s.bills) sameDay += b.v->day == s.crossingDay;
    for (Bill& b : s.bills) b.provisional = b.crossing && sameDay > 1;
  }
  const auto owed = [&](pr::Paise p) { return turnover == "met" ? Json(pr::decimal(p)) : Json(nullptr); };

  Json rows = Json::array();
  pr::Paise hero = 0;
  std::string supplierLabel;
  if (view == "suppliers") {
    std::vector<std::string> crossed;
    for (const std::string& k : order)
      if (!suppliers[k].crossingDay.empty()) crossed.push_back(k);
    std::stable_sort(crossed.begin(), crossed.end(), [&](const std::string& a, const std::string& b) {
      return suppliers[a].total != suppliers[b].total ? suppliers[a].total > suppliers[b].total : a < b;
    });
    for (const std::string& k : crossed) {
      const Supplier& s = suppliers[k];
      hero += s.tds;
      const QString on = pr::dayOf(s.crossingDay).toString(QStringLiteral("d MMM yyyy"));
      rows.push_back({{"key", k}, {"label", s.label}, {"value", pr::decimal(s.total)}, {"kind", "money"},
                      {"secondary", "Crossed on " + on.toStdString()}, {"tds_amount", owed(s.tds)}, {"tds_adjustment", nullptr},
                      {"cumulative_purchase", pr::decimal(s.total)}, {"threshold_crossed", true}, {"crossing_order_provisional", false},
                      {"crossing_date", s.crossingDay}, {"drill", {{"kind", "months"}, {"supplier_guid", k}}}});
    }
  } else {
    const auto it = suppliers.find(drillSupplier);
    if (it == suppliers.end()) throw IngestRefusalError(404, "not_found", "No purchases from that supplier in the period");
    const Supplier& s = it->second;
    supplierLabel = s.label;
    hero = s.tds;
    if (view == "months") {
      for (QDate m(start.year(), start.month(), 1); m <= pr::dayOf(to); m = m.addMonths(1)) {
        const std::string ym = m.toString(QStringLiteral("yyyyMM")).toStdString();
        pr::Paise value = 0, tds = 0, cumulative = 0;
        bool any = false, crossing = false, provisional = false;
        for (const Bill& b : s.bills)
          if (b.v->day.substr(0, 6) == ym) {
            any = true;
            value += b.v->value;
            tds += b.tds;
            cumulative = b.cumulative;
            crossing = crossing || b.crossing;
            provisional = provisional || b.provisional;
          }
        if (!any) continue;
        rows.push_back({{"key", ym}, {"label", m.toString(QStringLiteral("MMM yyyy")).toStdString()}, {"month", ym},
                        {"value", pr::decimal(value)}, {"kind", "money"}, {"tds_amount", owed(tds)}, {"tds_adjustment", nullptr},
                        {"cumulative_purchase", pr::decimal(cumulative)}, {"threshold_crossed", crossing},
                        {"crossing_order_provisional", provisional},
                        {"drill", {{"kind", "bills"}, {"supplier_guid", drillSupplier}, {"month", ym}}}});
      }
    } else {
      for (const Bill& b : s.bills) {
        if (b.v->day.substr(0, 6) != drillMonth || (!proofGuid.empty() && b.v->key != proofGuid)) continue;
        const std::string label = (b.v->type.empty() ? std::string("Purchase") : b.v->type) +
                                  (b.v->number.empty() ? std::string() : " " + b.v->number);
        rows.push_back({{"key", b.v->key}, {"label", label}, {"booking_date", b.v->day}, {"value", pr::decimal(b.v->value)},
                        {"kind", "money"}, {"voucher_guid", b.v->key}, {"tds_amount", owed(b.tds)}, {"tds_adjustment", nullptr},
                        {"cumulative_purchase", pr::decimal(b.cumulative)}, {"threshold_crossed", b.crossing},
                        {"crossing_order_provisional", b.provisional}, {"drill", {{"kind", "voucher"}, {"voucher_guid", b.v->key}}}});
      }
    }
  }
  const std::int64_t count = std::int64_t(rows.size());
  const bool exportAll = request.contains("export") && request["export"] == true;
  Json page = Json::array();
  for (std::int64_t i = offset; i < count && i < offset + limit; ++i) page.push_back(rows[size_t(i)]);
  const std::int64_t shown = std::int64_t(page.size());
  const bool more = offset + shown < count;
  const std::string state = all.empty() || (!proofGuid.empty() && count == 0) ? "no_activity" : "available";
  const std::string status = turnover == "met"     ? "Your sales last year passed ₹10 crore: deduct TDS on these purchases."
                             : turnover == "not_met" ? "Your sales last year did not pass ₹10 crore: no TDS is due on purchases."
                                                     : "The books do not reach last year: check your sales turnover before deducting.";
  Json tds{{"law_label", "Section 194Q · TDS on purchase of goods"},
           {"instruction", "Deduct 0.1% on purchases from a supplier above ₹50 lakh in the year, on the part above it."},
           {"status_label", status},
           {"tds_label", "TDS at 0.1%"},
           {"crossing_message", ""},
           {"caveat", "Purchases before GST, after debit notes; check the supplier's own TCS before deducting."},
           {"calculation_basis", "0.1% of the purchase value above ₹50 lakh, by voucher date"},
           {"turnover_state", turnover},
           {"rate_percent", "0.1"},
           {"threshold", pr::decimal(kTdsThreshold)},
           {"prior_turnover_value", priorTurnover}};
  if (view != "suppliers") {
    const auto it = suppliers.find(drillSupplier);
    if (!it->second.crossingDay.empty())
      tds["crossing_message"] = "Crossed ₹50 lakh on " + pr::dayOf(it->second.crossingDay).toString(QStringLiteral("d MMM yyyy")).toStdString();
  }
  Json labels = Json::object();
  if (!supplierLabel.empty()) labels["supplier"] = supplierLabel;
  Json reply{{"question_id", "purchase.tds_threshold"},
             {"question",
              {{"id", "purchase.tds_threshold"},
               {"wording", "Which suppliers crossed the TDS threshold?"},
               {"destination", "built_purchase_question"},
               {"basis_line", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
               {"tags", {{"entity", {"supplier"}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
             {"state", state},
             {"selection", std::move(selection)},
             {"selected_labels", std::move(labels)},
             {"tds", std::move(tds)},
             {"tds_view", proofGuid.empty() ? view : std::string("voucher")},
             {"hero", {{"label", "TDS to deduct"}, {"value", state == "available" ? owed(hero) : Json(nullptr)}, {"kind", "money"}}},
             {"basis", "Purchases before GST by voucher date, from " + start.toString(QStringLiteral("dd-MMM-yyyy")).toStdString() + "."},
             {"list_revision", purchaseListRevision(conn, company)},
             {"rows", std::move(page)},
             {"row_count", count},
             {"shown_count", shown},
             {"has_more", more},
             {"empty_message", view == "suppliers" ? Json("No supplier's purchases passed ₹50 lakh in this period.") : Json(nullptr)},
             {"field_info", {{"value", "Purchases before GST in the period, after debit notes."},
                             {"tds_amount", "0.1% of the part above the threshold; none when last year's sales did not pass ₹10 crore."}}},
             {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Name"}}, Json{{"key", "value"}, {"label", "Purchase"}},
                                                  Json{{"key", "tds_amount"}, {"label", "TDS"}}})},
                         {"complete", exportAll},
                         {"rows", exportAll ? std::move(rows) : Json::array()}}},
             {"coverage", {{"selected_period", {{"from_date", from}, {"to_date", to}}}}}};
  if (more) reply["next_offset"] = offset + shown;
  if (!proofGuid.empty() && count > 0) reply["voucher_guid"] = proofGuid;
  if (const std::string end = pr::booksEnd(conn, company); !end.empty()) reply["coverage"]["books_end_ymd"] = end;
  return reply;
}
}  // namespace

Json purchaseQuestion(pg_conn* conn, const Json& request) {
  const std::string id = json::toStd(json::textOf(request, "question_id"));
  if (id == "purchase.comparison") {
    Json selection{{"company_guid", request.value("company_guid", Json())}, {"from_date", request.value("from_date", Json())},
                   {"to_date", request.value("to_date", Json())}};
    for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
      if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
    selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
    if (const auto d = request.find("drill"); d != request.end() && !d->is_null())
      return purchaseOverviewBills(conn, request, std::move(selection), purchaseListRevision(conn, json::toStd(json::textOf(request, "company_guid"))));
    return purchaseComparison(conn, request, std::move(selection));
  }
  const pr::Question* q = nullptr;
  const bool ownBody = purchase_answers::answers(id);
  for (const pr::Question& candidate : pr::kQuestions)
    if (id == candidate.id) q = &candidate;
  const bool tdsQuestion = id == "purchase.tds_threshold";
  if (!q && !tdsQuestion && !ownBody) throw IngestRefusalError(400, "unknown_question", "No purchase question " + id + " is answered here.");
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string from = json::toStd(json::textOf(request, "from_date")), to = json::toStd(json::textOf(request, "to_date"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  if (!pr::isYmd(from) || !pr::isYmd(to) || to < from || pr::dayOf(from).daysTo(pr::dayOf(to)) > pr::kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last, at most ten years apart");
  const std::int64_t offset = pr::bounded(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::bounded(request, "limit", 10, 1, pr::kMaxLimit);
  const std::string supplier = json::toStd(json::textOf(request, "supplier_guid"));
  const std::string item = json::toStd(json::textOf(request, "item_guid"));

  // The selection echoed key for key, as sent.
  Json selection{{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
    if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
  selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
  if (tdsQuestion) return purchaseTds(conn, request, std::move(selection), company, from, to, offset, limit);
  if (ownBody) {
    purchase_answers::Ask a{id, company, from, to, offset, limit, request.contains("export") && request["export"] == true};
    return purchase_answers::answer(conn, std::move(a), request, std::move(selection));
  }

  std::string state = "available";
  if (q->needsSupplier && supplier.empty()) state = "needs_supplier";
  if (q->needsItem && item.empty()) state = "needs_item";
  const std::string ledgerFilter = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string unitFilter = json::toStd(json::textOf(request, "unit"));
  const QString search = json::textOf(request, "search").trimmed();

  pr::Tally tally;
  pr::Paise total = 0, withoutItems = 0, onItemBills = 0, recordedItems = 0;
  std::int64_t itemBills = 0, noItemBills = 0;
  std::map<std::string, std::map<std::string, double>> quantities;  // item -> unit -> net quantity
  std::int64_t unreadable = 0;
  bool any = false;
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, company);
  const std::shared_ptr<const std::vector<pr::Voucher>> shared = pr::sharedVouchers(conn, company, from, to, ledgers);
  const std::vector<pr::Voucher>& all = *shared;
  // The item lists and units need the period's item lines, also before an item is chosen.
  const bool readLines = q->items || q->needsItem;
  const std::shared_ptr<const std::vector<pr::ItemLine>> sharedLines =
      readLines ? pr::sharedItemLines(conn, company, from, to, ledgers) : std::make_shared<const std::vector<pr::ItemLine>>();
  const std::vector<pr::ItemLine>& allLines = *sharedLines;
  Json choicesHolder = Json::object();
  pr::addChoices(choicesHolder, all, ledgers, readLines ? &allLines : nullptr, selection);
  std::string ledgerName;
  for (const pr::PurchaseLedger& l : ledgers)
    if ((l.guid.empty() ? l.name : l.guid) == ledgerFilter) ledgerName = l.name;
  if (!ledgerFilter.empty() && ledgerName.empty())
    throw IngestRefusalError(400, "invalid_request", "ledger_guid is not a Purchase ledger of this company");
  if (state == "available") {
    std::vector<pr::Voucher> vs;
    for (const pr::Voucher& held : all) {
      if (q->debitNotesOnly && held.cls != "debit_note") continue;
      if (!supplier.empty() && pr::partyKey(held) != supplier) continue;
      if (!ledgerName.empty()) {
        const auto on = held.byLedger.find(ledgerName);
        if (on == held.byLedger.end()) continue;
        pr::Voucher v = held;
        v.value = on->second;  // the chosen ledger's part of the voucher
        v.byLedger = {{on->first, on->second}};
        vs.push_back(std::move(v));
        continue;
      }
      vs.push_back(held);
    }
    std::map<std::string, const pr::Voucher*> byKey;
    for (const pr::Voucher& v : vs) byKey[v.key] = &v;
    std::vector<pr::ItemLine> lines;
    for (const pr::ItemLine& l : allLines)
      if (byKey.count(l.voucher) && (unitFilter.empty() || pr::quantityOf(l.qty).second == unitFilter)) lines.push_back(l);
    std::set<std::string> withLines;
    for (const pr::ItemLine& l : lines) {
      withLines.insert(l.voucher);
      recordedItems += l.value;
    }
    for (const pr::Voucher& v : vs) {
      if (withLines.count(v.key)) {
        onItemBills += v.value;
        ++itemBills;
      } else {
        withoutItems += v.value;
        ++noItemBills;
      }
    }
    if (q->months)
      for (QDate m(pr::dayOf(from).year(), pr::dayOf(from).month(), 1); m <= pr::dayOf(to); m = m.addMonths(1))
        tally.add(m.toString(QStringLiteral("yyyyMM")).toStdString(), m.toString(QStringLiteral("MMM yyyy")).toStdString(), 0);
    if (q->items) {
      for (const pr::ItemLine& l : lines) {
        if (!pr::matchesSearch(l.name, search)) continue;
        const auto [n, unit] = pr::quantityOf(l.qty);
        // Inward lines (purchases) add, outward ones (debit notes) take away.
        if (n) quantities[l.guid.empty() ? l.name : l.guid][unit] += l.value >= 0 ? *n : -*n;
        else unreadable += 1;
        tally.add(l.guid.empty() ? l.name : l.guid, l.name, l.value);
        total += l.value;
        any = true;
      }
    } else if (q->needsItem) {
      for (const pr::ItemLine& l : lines) {
        if ((l.guid.empty() ? l.name : l.guid) != item) continue;
        const pr::Voucher& v = *byKey.at(l.voucher);
        if (!pr::matchesSearch(pr::partyLabel(v), search)) continue;
        tally.add(pr::partyKey(v), pr::partyLabel(v), l.value);
        total += l.value;
        any = true;
      }
    } else {
      std::map<std::string, std::string> ledgerGuid;
      for (const pr::PurchaseLedger& l : ledgers) ledgerGuid[l.name] = l.guid.empty() ? l.name : l.guid;
      for (const pr::Voucher& v : vs) {
        if (std::string_view(q->id) == "purchase.ledgers") {
          for (const auto& [name, p] : v.byLedger)
            if (pr::matchesSearch(name, search)) {
              tally.add(ledgerGuid[name], name, p);
              total += p;
            }
        } else if (q->months) {
          tally.add(v.day.substr(0, 6), "", v.value);
          total += v.value;
        } else if (std::string_view(q->id) != "purchase.supplier_total") {
          if (!pr::matchesSearch(pr::partyLabel(v), search)) continue;
          tally.add(pr::partyKey(v), pr::partyLabel(v), v.value);
          total += v.value;
        } else {
          total += v.value;
        }
        any = true;
      }
    }
    if (!any) state = "no_activity";
  }

  // Largest first (a month list in month order; debit notes by size), then by key so pages stay stable.
  std::vector<std::string> keys = tally.order;
  if (!q->months)
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
      const pr::Paise va = tally.rows.at(a).second, vb = tally.rows.at(b).second;
      const pr::Paise sa = q->debitNotesOnly ? -va : va, sb = q->debitNotesOnly ? -vb : vb;
      return sa != sb ? sa > sb : a < b;
    });
  if (state != "available") keys.clear();
  const auto rowOf = [&](const std::string& key) {
    const auto& [label, p] = tally.rows.at(key);
    Json row{{"key", key}, {"label", label.empty() ? key : label}, {"value", pr::decimal(p)}, {"kind", "money"}};
    if (q->items) {
      Json byUnit = Json::array();
      for (const auto& [unit, n] : quantities[key])
        byUnit.push_back({{"label", unit.empty() ? "No unit" : unit}, {"value", n}, {"kind", unit.empty() ? "count" : "quantity"}, {"unit", unit}});
      if (byUnit.size() == 1 && !byUnit[0]["unit"].get<std::string>().empty()) {
        row["quantity"] = byUnit[0]["value"];
        row["unit"] = byUnit[0]["unit"];
        row["secondary"] = QString::number(byUnit[0]["value"].get<double>(), 'g', 15).toStdString() + " " +
                           byUnit[0]["unit"].get<std::string>();
      }
      row["quantities"] = std::move(byUnit);
    }
    return row;
  };
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(keys.size()) && i < offset + limit; ++i) rows.push_back(rowOf(keys[size_t(i)]));
  const bool exportAll = request.contains("export") && request["export"] == true;
  Json exported = Json::array();
  if (exportAll)
    for (const std::string& k : keys) exported.push_back(rowOf(k));
  const std::int64_t count = std::int64_t(keys.size()), shown = std::int64_t(rows.size());
  const bool more = offset + shown < count;
  Json reply{{"question_id", id},
             {"question",
              {{"id", id},
               {"wording", q->wording},
               {"destination", "built_purchase_question"},
               {"basis_line", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
               {"tags", {{"entity", {q->entity}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
             {"state", state},
             {"selection", std::move(selection)},
             {"hero", {{"label", "Net purchase"}, {"value", state == "available" ? Json(pr::decimal(total)) : Json(nullptr)}, {"kind", "money"}}},
             {"list_revision", purchaseListRevision(conn, company)},
             {"rows", std::move(rows)},
             {"row_count", count},
             {"shown_count", shown},
             {"has_more", more},
             {"field_info", {{"value", "Net debit to the Purchase ledgers in the period, before GST."}}},
             {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Name"}}, Json{{"key", "value"}, {"label", "Net purchase"}}})},
                         {"complete", exportAll},
                         {"rows", std::move(exported)}}},
             {"coverage", {{"selected_period", {{"from_date", from}, {"to_date", to}}}}}};
  if (more) reply["next_offset"] = offset + shown;
  for (auto& [key, value] : choicesHolder.items()) reply[key] = value;
  if (q->items && state == "available") {
    reply["item_bridge"] = {{"purchase_on_item_bills", pr::decimal(onItemBills)}, {"recorded_item_value", pr::decimal(recordedItems)},
                            {"difference", pr::decimal(onItemBills - recordedItems)}, {"purchase_without_items", pr::decimal(withoutItems)},
                            {"item_bill_count", itemBills}, {"no_item_bill_count", noItemBills}};
    if (unreadable > 0) reply["quantity_gaps"] = {{"unreadable_quantity_lines", unreadable}};
  }
  if (state == "available")
    if (Json unplaced = purchaseUnplacedLines(conn, company, from, to); !unplaced.is_null()) reply["unresolved"] = std::move(unplaced);
  if (const std::string end = pr::booksEnd(conn, company); !end.empty()) reply["coverage"]["books_end_ymd"] = end;
  return reply;
}

Json purchaseRateTrend(pg_conn* conn, const Json& request, const PurchaseQuestionSwitches& switches) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  const std::string item = json::toStd(json::textOf(request, "itemGuid"));
  const std::string from = json::toStd(json::textOf(request, "fromDate")), to = json::toStd(json::textOf(request, "toDate"));
  if (company.empty() || item.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid and itemGuid are required");
  if (!pr::isYmd(from) || !pr::isYmd(to) || to < from || pr::dayOf(from).daysTo(pr::dayOf(to)) > pr::kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last, at most ten years apart");
  // The item's lines on purchase bills (debit notes left out): value over quantity in the item's unit.
  std::vector<pr::Voucher> bills;
  for (pr::Voucher& v : pr::vouchers(conn, company, from, to, pr::purchaseLedgers(conn, company)))
    if (v.cls == "purchase") bills.push_back(std::move(v));
  std::map<std::string, const pr::Voucher*> byKey;
  for (const pr::Voucher& v : bills) byKey[v.key] = &v;
  struct Line {
    const pr::Voucher* v;
    pr::Paise value = 0;
    std::optional<double> qty;
    std::string unit;
  };
  std::map<std::string, std::vector<Line>> byMonth;  // yyyyMM -> lines in voucher order
  std::map<std::string, int> unitCount;
  // A line names its item by GUID, or only by name where the sync could not place it: the master gives the name.
  std::string itemName;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT coalesce(row->>'name', '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'stock_items' AND key = $2",
           {company, item}))
    itemName = r[0].value_or("");
  for (const pr::ItemLine& l : pr::itemLines(conn, company, bills)) {
    if (l.guid != item && !(l.guid.empty() && !itemName.empty() && l.name == itemName) && !(l.guid.empty() && l.name == item)) continue;
    const auto [n, unit] = pr::quantityOf(l.qty);
    const pr::Voucher* v = byKey.at(l.voucher);
    byMonth[v->day.substr(0, 6)].push_back({v, l.value, n, unit});
    if (n) unitCount[unit] += 1;
  }
  // The item's unit: the one most of its lines carry.
  std::string itemUnit;
  int most = 0;
  for (const auto& [unit, count] : unitCount)
    if (count > most) {
      most = count;
      itemUnit = unit;
    }
  const auto rateText = [](pr::Paise value, double qty) {
    return QString::number(double(value) / 100.0 / qty, 'f', 2).toStdString();
  };
  const auto qtyText = [](double qty) { return QString::number(qty, 'g', 15).toStdString(); };
  Json series = Json::array();
  struct Rated {
    std::string month;
    double rate;
  };
  std::vector<Rated> rated;
  bool any = false;
  for (QDate m(pr::dayOf(from).year(), pr::dayOf(from).month(), 1); m <= pr::dayOf(to); m = m.addMonths(1)) {
    const std::string key = m.toString(QStringLiteral("yyyyMM")).toStdString();
    const std::string mFrom = std::max(from, m.toString(QStringLiteral("yyyyMMdd")).toStdString());
    const std::string mTo = std::min(to, QDate(m.year(), m.month(), m.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString());
    pr::Paise value = 0;
    double qty = 0;
    bool complete = true;
    Json billRows = Json::array();
    std::set<std::string> seen;
    for (const Line& l : byMonth[key]) {
      any = true;
      const bool usable = l.qty && *l.qty > 0 && l.unit == itemUnit;
      complete = complete && usable;
      if (usable) {
        value += l.value;
        qty += *l.qty;
      }
      if (!seen.insert(l.v->key).second) continue;
      // One row per bill: its own lines of the item.
      pr::Paise billValue = 0;
      double billQty = 0;
      bool billComplete = true;
      for (const Line& o : byMonth[key])
        if (o.v == l.v) {
          billComplete = billComplete && o.qty && *o.qty > 0 && o.unit == itemUnit;
          billValue += o.value;
          if (o.qty) billQty += *o.qty;
        }
      billRows.push_back({{"voucher_guid", l.v->key},
                          {"voucher_number", l.v->number},
                          {"voucher_date", l.v->day},
                          {"supplier_name", l.v->partyName},
                          {"purchase_rate", billComplete ? Json(rateText(billValue, billQty)) : Json(nullptr)},
                          {"quantity_unit", itemUnit},
                          {"rate_message", billComplete ? "" : "The quantity on this bill is not in the item's unit."},
                          {"actual_quantity", qtyText(billQty)},
                          {"purchase_value", pr::decimal(billValue)}});
    }
    const bool hasRate = !billRows.empty() && complete && qty > 0;
    Json month{{"month", key},
               {"from_date", mFrom},
               {"to_date", mTo},
               {"rate", hasRate ? Json(rateText(value, qty)) : Json(nullptr)},
               {"unit", itemUnit},
               {"purchase_value", pr::decimal(value)},
               {"quantity", qtyText(qty)},
               {"bill_count", billRows.size()},
               {"message", billRows.empty() ? "No purchases of this item in the month."
                           : hasRate          ? ""
                                              : "Some lines have no quantity in the item's unit, so the month has no complete rate."},
               {"bills", std::move(billRows)}};
    if (hasRate) rated.push_back({key, double(value) / 100.0 / qty});
    series.push_back(std::move(month));
  }
  Json comparison{{"unit", itemUnit}};
  if (rated.size() >= 2) {
    const Rated& first = rated.front();
    const Rated& latest = rated.back();
    const double delta = latest.rate - first.rate;
    comparison["state"] = "available";
    comparison["latest_rate"] = QString::number(latest.rate, 'f', 2).toStdString();
    comparison["latest_month"] = latest.month;
    comparison["first_rate"] = QString::number(first.rate, 'f', 2).toStdString();
    comparison["first_month"] = first.month;
    comparison["delta"] = QString::number(delta, 'f', 2).toStdString();
    comparison["percent_change"] = first.rate != 0 ? Json(std::round(delta / first.rate * 1000.0) / 10.0) : Json(nullptr);
    comparison["message"] = delta > 0 ? "The item costs more than in the first month bought."
                            : delta < 0 ? "The item costs less than in the first month bought."
                                        : "The item costs the same as in the first month bought.";
  } else {
    comparison["state"] = "unavailable";
    comparison["missing_reason"] = "Fewer than two months have a complete purchase rate.";
  }
  if (switches.rateMonthOutside && !series.empty())
    series[0]["from_date"] = pr::dayOf(from).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  if (switches.rateBillOutside)
    for (Json& m : series)
      if (!m["bills"].empty()) {
        m["bills"][0]["voucher_date"] = pr::dayOf(m["to_date"].get<std::string>()).addDays(1).toString(QStringLiteral("yyyyMMdd")).toStdString();
        break;
      }
  return Json{{"question_id", "purchase.items.rate_trend"},
              {"company_guid", company},
              {"item_guid", item},
              {"from_date", from},
              {"to_date", to},
              {"state", any ? "available" : "no_activity"},
              {"series", std::move(series)},
              {"comparison", std::move(comparison)},
              {"basis", "Before GST · weighted monthly purchase rate"},
              {"info", {{"rate", "Each month's rate is the item's stock-line value on purchase bills divided by the quantity bought in its unit."},
                        {"gst", "Values are before GST; debit notes are left out."},
                        {"gaps", "A month whose lines lack a quantity in the item's unit has no complete rate."}}}};
}

Json purchaseOverviewBills(pg_conn* conn, const Json& request, Json selection, const std::string& listRevision) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const Json& drill = request.at("drill");
  const bool comparisonSide = drill.is_object() && json::toStd(json::textOf(drill, "side")) == "comparison";
  const std::string from = json::toStd(json::textOf(request, comparisonSide ? "compare_from_date" : "from_date"));
  const std::string to = json::toStd(json::textOf(request, comparisonSide ? "compare_to_date" : "to_date"));
  if (!pr::isYmd(from) || !pr::isYmd(to) || to < from)
    throw IngestRefusalError(400, "invalid_request", "the evidence's dates must be yyyyMMdd days, the first not after the last");
  const std::string id = json::toStd(json::textOf(request, "question_id"));
  const std::string supplierGuid = drill.is_object() ? json::toStd(json::textOf(drill, "supplier_guid")) : std::string();
  if (!drill.is_object()) throw IngestRefusalError(400, "invalid_request", "drill must be a map handed out by an answer");
  const std::string kind = json::toStd(json::textOf(drill, "kind"));
  const std::string ledgerGuid = json::toStd(json::textOf(drill, "ledger_guid"));
  const std::string month = json::toStd(json::textOf(drill, "month"));
  const std::int64_t offset = pr::bounded(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::bounded(request, "limit", 10, 1, pr::kMaxLimit);
  const bool exportAll = request.contains("export") && request["export"] == true;

  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, company);
  std::string ledgerName;
  for (const pr::PurchaseLedger& l : ledgers)
    if ((l.guid.empty() ? l.name : l.guid) == ledgerGuid) ledgerName = l.name;
  if (!ledgerGuid.empty() && ledgerName.empty())
    throw IngestRefusalError(400, "invalid_request", "ledger_guid is not a Purchase ledger of this company");
  // A month drill covers that month inside the period.
  std::string dFrom = from, dTo = to;
  if (!month.empty()) {
    const QDate first = QDate::fromString(QString::fromStdString(month), QStringLiteral("yyyyMM"));
    if (!first.isValid()) throw IngestRefusalError(400, "invalid_request", "month must be yyyyMM");
    dFrom = std::max(from, first.toString(QStringLiteral("yyyyMMdd")).toStdString());
    dTo = std::min(to, QDate(first.year(), first.month(), first.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString());
  }
  struct Bill {
    const pr::Voucher* v;
    pr::Paise value;
  };
  const std::shared_ptr<const std::vector<pr::Voucher>> shared =
      dFrom <= dTo ? pr::sharedVouchers(conn, company, dFrom, dTo, ledgers) : std::make_shared<const std::vector<pr::Voucher>>();
  const std::vector<pr::Voucher>& all = *shared;
  std::vector<Bill> bills;
  pr::Paise total = 0;
  for (const pr::Voucher& v : all) {
    const pr::Paise value = ledgerName.empty() ? v.value : (v.byLedger.count(ledgerName) ? v.byLedger.at(ledgerName) : 0);
    if (!ledgerName.empty() && !v.byLedger.count(ledgerName)) continue;
    if (!supplierGuid.empty() && pr::partyKey(v) != supplierGuid) continue;
    bills.push_back({&v, value});
    total += value;
  }
  std::stable_sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) {
    return a.v->day != b.v->day ? a.v->day > b.v->day : a.v->key < b.v->key;
  });
  const auto billRow = [](const Bill& b) {
    return Json{{"key", b.v->key},
                {"label", b.v->number.empty() ? b.v->key : b.v->number},
                {"value", pr::decimal(b.value)},
                {"kind", "money"},
                {"voucher_guid", b.v->key},
                {"booking_date", b.v->day},
                {"voucher_type", b.v->type},
                {"voucher_number", b.v->number},
                {"supplier_label", pr::partyLabel(*b.v)},
                {"supplier_guid", b.v->partyGuid},
                {"voucher_purchase_value", pr::decimal(b.v->value)}};
  };
  Json reply{{"question_id", id},
             {"question",
              {{"id", id},
               {"wording", id == "purchase.overview" ? "How much did we purchase?" : "How did purchases change against the comparison period?"},
               {"destination", "built_purchase_question"},
               {"tags", {{"entity", {"purchase"}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
             {"selection", std::move(selection)},
             {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
             {"field_info", {{"value", "Each bill's amount on the opened evidence, before GST."}}},
             {"list_revision", listRevision},
             {"coverage", {{"drill_period", {{"from_date", dFrom}, {"to_date", dTo}}}}}};
  if (kind == "voucher") {
    // The proof: the voucher lies in this evidence, or there is no such activity.
    const std::string guid = json::toStd(json::textOf(drill, "voucher_guid"));
    Json rows = Json::array();
    pr::Paise value = 0;
    for (const Bill& b : bills)
      if (b.v->key == guid) {
        rows.push_back(billRow(b));
        value = b.value;
      }
    const bool found = !rows.empty();
    reply["state"] = found ? "available" : "no_activity";
    reply["hero"] = {{"label", "Purchase on this bill"}, {"value", found ? Json(pr::decimal(value)) : Json(nullptr)}, {"kind", "money"}};
    if (found) reply["voucher_guid"] = guid;
    reply["rows"] = std::move(rows);
    reply["row_count"] = reply["rows"].size();
    reply["shown_count"] = reply["rows"].size();
    reply["has_more"] = false;
    reply["export"] = {{"columns", Json::array()}, {"complete", false}, {"rows", Json::array()}};
    return reply;
  }
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(bills.size()) && i < offset + limit; ++i) rows.push_back(billRow(bills[size_t(i)]));
  const std::int64_t count = std::int64_t(bills.size()), shown = std::int64_t(rows.size());
  reply["state"] = bills.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", ledgerName.empty() ? "Net purchase" : "Net purchase on " + ledgerName},
                   {"value", pr::decimal(total)}, {"kind", "money"}};
  reply["title"] = ledgerName.empty() ? "Purchase bills" : ledgerName;
  reply["rows"] = std::move(rows);
  reply["row_count"] = count;
  reply["shown_count"] = shown;
  reply["has_more"] = offset + shown < count;
  if (offset + shown < count) reply["next_offset"] = offset + shown;
  Json exported = Json::array();
  if (exportAll)
    for (const Bill& b : bills) exported.push_back(billRow(b));
  reply["export"] = {{"columns", Json::array({Json{{"key", "booking_date"}, {"label", "Date"}},
                                              Json{{"key", "voucher_type"}, {"label", "Voucher type"}},
                                              Json{{"key", "voucher_number"}, {"label", "Voucher number"}},
                                              Json{{"key", "supplier_label"}, {"label", "Supplier"}},
                                              Json{{"key", "supplier_guid"}, {"label", "Supplier identity"}},
                                              Json{{"key", "voucher_guid"}, {"label", "Voucher identity"}},
                                              Json{{"key", "value"}, {"label", "Purchase value"}}})},
                     {"complete", exportAll},
                     {"rows", std::move(exported)}};
  return reply;
}

}  // namespace cloud_standin

// The overview's own reading helpers: the home box and the question page read one answer, refused and cut as
// the home figures' other calls are.
namespace purchase_overview {

using cloud_standin::HomeFiguresSwitches;
using cloud_standin::IngestRefusalError;
using Paise = std::int64_t;
constexpr qint64 kMaxPeriodDays = 3660;

struct Period {
  std::string company, from, to;
};
Period periodOf(const Json& request, const char* companyKey, const char* fromKey, const char* toKey) {
  Period p{json::toStd(json::textOf(request, companyKey)), json::toStd(json::textOf(request, fromKey)),
           json::toStd(json::textOf(request, toKey))};
  if (p.company.empty()) throw IngestRefusalError(400, "invalid_request", std::string(companyKey) + " is required");
  if (!purchase_rows::isYmd(p.from) || !purchase_rows::isYmd(p.to) || p.to < p.from)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last");
  if (purchase_rows::dayOf(p.from).daysTo(purchase_rows::dayOf(p.to)) > kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
  return p;
}
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
// The last day echoed: the asked one, or the day before under the switch.
std::string echoedTo(const std::string& to, const HomeFiguresSwitches& sw) {
  return sw.echoOtherDates ? ymdOf(purchase_rows::dayOf(to).addDays(-1)) : to;
}
std::string echoedCompany(const std::string& company, const HomeFiguresSwitches& sw) {
  return sw.echoCompany.empty() ? company : sw.echoCompany;
}
double rupees(Paise p) { return double(p) / 100.0; }

// The period cut into months, each inside the period.
struct Span {
  std::string key, label, from, to;
};
std::vector<Span> monthsOf(const std::string& from, const std::string& to) {
  std::vector<Span> out;
  for (QDate first(purchase_rows::dayOf(from).year(), purchase_rows::dayOf(from).month(), 1); ymdOf(first) <= to;
       first = first.addMonths(1)) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    out.push_back({first.toString(QStringLiteral("yyyyMM")).toStdString(), first.toString(QStringLiteral("MMM yyyy")).toStdString(),
                   std::max(from, ymdOf(first)), std::min(to, ymdOf(last))});
  }
  return out;
}
Paise sumIn(const std::map<std::string, Paise>& byDay, const Span& s) {
  Paise sum = 0;
  for (auto it = byDay.lower_bound(s.from); it != byDay.end() && it->first <= s.to; ++it) sum += it->second;
  return sum;
}
const std::map<std::string, Paise>& daysOf(const revenue_flow::Flow& flow, const std::string& root) {
  static const std::map<std::string, Paise> none;
  const auto it = flow.rootByDay.find(root);
  return it == flow.rootByDay.end() ? none : it->second;
}

}  // namespace purchase_overview

namespace cloud_standin {

namespace po = purchase_overview;
namespace pr = purchase_rows;

namespace {
Json purchaseOverviewAnswer(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  // The other purchase questions have their own answers.
  if (json::toStd(json::textOf(request, "question_id")) != "purchase.overview") return purchaseQuestion(conn, request);
  const po::Period p = po::periodOf(request, "company_guid", "from_date", "to_date");
  const std::int64_t offset = pr::bounded(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::bounded(request, "limit", 10, 1, pr::kMaxLimit);
  const bool exportAll = request.contains("export") && request["export"] == true;
  if (const auto d = request.find("drill"); d != request.end() && !d->is_null()) {
    Json selection{{"company_guid", po::echoedCompany(p.company, sw)}, {"from_date", p.from}, {"to_date", po::echoedTo(p.to, sw)}};
    for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
      if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
    selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
    return purchaseOverviewBills(conn, request, std::move(selection), purchaseListRevision(conn, p.company));
  }
  // The ledgers' flow is read on a side connection while this one reads the period's purchase vouchers,
  // which the voucher components and the unplaced lines below are made of.
  struct ChartFlow {
    std::unique_ptr<const revenue_flow::Chart> chart;  // the flow's ledgers point into it
    revenue_flow::Flow flow;
  };
  std::future<ChartFlow> flowAside = stored_rows::readAside(conn, [company = p.company, from = p.from, to = p.to](pg_conn* side) {
    auto chart = std::make_unique<const revenue_flow::Chart>(side, company);
    revenue_flow::Flow flow = revenue_flow::flowOf(side, *chart, company, from, to, {revenue_flow::kPurchase}, true);
    return ChartFlow{std::move(chart), std::move(flow)};
  });
  const Json unplaced = purchaseUnplacedLines(conn, p.company, p.from, p.to);
  const Json components = purchaseVoucherComponents(conn, p.company, p.from, p.to);
  const ChartFlow read = flowAside.get();
  const revenue_flow::Flow& flow = read.flow;
  const pr::Paise net = -flow.net(revenue_flow::kPurchase);

  std::vector<const revenue_flow::Flow::PerLedger*> booked;
  for (const revenue_flow::Flow::PerLedger& l : flow.ledgers)
    if (l.vouchers > 0) booked.push_back(&l);
  std::stable_sort(booked.begin(), booked.end(), [](const auto* a, const auto* b) { return -a->net > -b->net; });
  const auto ledgerRow = [](const revenue_flow::Flow::PerLedger& l) {
    const std::string key = l.ledger->guid.empty() ? l.ledger->name : l.ledger->guid;
    return Json{{"key", key},
                {"label", l.ledger->name},
                {"value", po::rupees(-l.net)},
                {"kind", "money"},
                {"group_path", l.ledger->groupPath},
                {"voucher_count", l.vouchers},
                {"drill", {{"kind", "ledger"}, {"ledger_guid", key}}}};
  };
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(booked.size()) && i < offset + limit; ++i) rows.push_back(ledgerRow(*booked[size_t(i)]));
  Json exported = Json::array();
  if (exportAll)
    for (const revenue_flow::Flow::PerLedger* l : booked) exported.push_back(ledgerRow(*l));
  const std::int64_t total = std::int64_t(booked.size()), shown = std::int64_t(rows.size());
  Json months = Json::array();
  for (const po::Span& s : po::monthsOf(p.from, p.to))
    months.push_back({{"key", s.key}, {"month", s.key}, {"label", s.label},
                      {"value", po::rupees(-po::sumIn(po::daysOf(flow, revenue_flow::kPurchase), s))},
                      {"is_partial", s.from.substr(6) != "01" || s.to != po::ymdOf(QDate(pr::dayOf(s.to).year(), pr::dayOf(s.to).month(), pr::dayOf(s.to).daysInMonth()))},
                      {"from_date", s.from}, {"to_date", s.to}, {"drill", {{"kind", "months"}, {"month", s.key}}}});

  // The selection echoed key for key, as the reader compares it.
  Json selection{{"company_guid", po::echoedCompany(p.company, sw)}, {"from_date", p.from}, {"to_date", po::echoedTo(p.to, sw)}};
  for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
    if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
  selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
  const char* basis = "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST";
  Json reply{{"question_id", "purchase.overview"},
             {"question",
              {{"id", "purchase.overview"},
               {"wording", "How much did we purchase?"},
               {"destination", "built_purchase_question"},
               {"tags", {{"entity", {"purchase"}}, {"variable", {"net_purchase"}}, {"answer", {"total"}}, {"date_basis", {"voucher_date"}}}}}},
             {"state", flow.booked ? "available" : "no_activity"},
             {"selection", std::move(selection)},
             {"title", "Net purchase"},
             {"hero", {{"label", "Net purchase"}, {"value", po::rupees(net)}, {"kind", "money"}}},
             {"metrics", Json::array()},
             {"rows", std::move(rows)},
             {"row_count", total},
             {"shown_count", shown},
             {"has_more", offset + shown < total},
             {"field_info", {{"value", "Purchase ledgers' net debit in the period: purchases less debit notes, before GST."}}},
             {"basis", basis},
             {"info", "Purchases booked in the period on the ledgers under Purchase Accounts and their sub-groups, "
                      "less debit notes, before GST. Cancelled and optional vouchers are left out."},
             {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Purchase ledger"}},
                                                  Json{{"key", "key"}, {"label", "Ledger identity"}},
                                                  Json{{"key", "value"}, {"label", "Net purchase"}}})},
                         {"complete", exportAll},
                         {"rows", std::move(exported)}}},
             {"coverage", {{"selected_period", {{"from_date", p.from}, {"to_date", p.to}}}}},
             {"trend", {{"rows", std::move(months)}}},
             {"list_revision", purchaseListRevision(conn, p.company)},
             {"voucher_components", components}};
  if (offset + shown < total) reply["next_offset"] = offset + shown;
  if (const std::string end = pr::booksEnd(conn, p.company); !end.empty()) reply["coverage"]["books_end_ymd"] = end;
  if (flow.booked && !unplaced.is_null()) reply["unresolved"] = unplaced;
  return reply;
}
}  // namespace

Json purchaseOverview(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  // The voucher components and the unplaced lines read the same period's purchase vouchers: once a reply.
  const stored_rows::SameReadsOnce sameReads;
  return applyPurchaseSwitches(purchaseOverviewAnswer(conn, request, sw), request, sw.purchase);
}

void registerPurchaseQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<HomeFiguresSwitches> switches) {
  addCompanyReadRoute(standin, cloud, {"getFinalPurchaseQuestion", "company_guid", true},
                      [switches](pg_conn* c, const Json& body) { return purchaseOverview(c, body, *switches); });
  addCompanyReadRoute(standin, cloud, {"getFinalPurchaseRateTrend", "companyGuid", true},
                      [switches](pg_conn* c, const Json& body) { return purchaseRateTrend(c, body, switches->purchase); });
}

void wirePurchaseQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerPurchaseQuestionRoutes(s, r.ingest, r.homeFigures);
}

}  // namespace cloud_standin
