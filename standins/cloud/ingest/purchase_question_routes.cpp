#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/purchase_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <charconv>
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

// A period's counting vouchers and their lines on some ledgers, read in three steps that each stay on an index,
// rather than joining every voucher of the period with its lines (on the large books a year's vouchers and
// their 170,000 lines took 0.6 s, most of every purchase answer):
// the named ledgers' lines, summed by voucher (with their count and their credits alone), from the lines'
// covering index;
const char* const kLedgerLinesSql =
    "SELECT scope, line_ledger, sum(line_paise)::bigint::text, count(*)::text, sum(greatest(line_paise, 0))::bigint::text"
    " FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE scope IS NOT NULL"
    "  AND line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb)) GROUP BY 1, 2";
// the vouchers that may count in the period, from the counting days' index: a voucher whose flags read as
// true there has no day, but one flagged otherwise (a number such as 2) still has one, so this is a superset.
// A key's "IS NOT NULL" here took the planner to the index by key, reading every voucher of the books for
// the period's; the reader skips a missing key instead;
const char* const kCountingKeysSql =
    "SELECT key FROM books_stored($1, 'vouchers') WHERE voucher_day IS NOT NULL"
    " AND voucher_day >= $2 AND voucher_day <= $3";
// and of those with such lines, the ones that count as books_vouchers tells them (its period, flags and class),
// each found by its key: left to itself the planner reads every voucher of the period for them.
const char* const kCountingVouchersSql =
    "SELECT w.key, w.day, w.party_guid, w.party_name, books_voucher_class(coalesce(t.base_type, w.type, '')), w.number,"
    "  coalesce(w.type, '')"
    " FROM (SELECT jsonb_array_elements_text($4::jsonb) AS key) k"
    " CROSS JOIN LATERAL (SELECT v.key, v.row->>'date' AS day, coalesce(v.row->>'party_ledger_guid', '') AS party_guid,"
    "  coalesce(v.row->>'party_ledger_name', '') AS party_name, coalesce(v.row->>'voucher_number', '') AS number,"
    "  v.row->>'voucher_type' AS type"
    "  FROM books_stored($1, 'vouchers') v WHERE v.key = k.key"
    "   AND v.row->>'date' >= $2 AND v.row->>'date' <= $3"
    "   AND books_counts(v.row)"
    "  OFFSET 0) w"
    " LEFT JOIN books_voucher_types($1) t ON t.name = w.type";

// The item lines of the named vouchers.
const char* const kItemLinesSql =
    "SELECT i.scope, coalesce(i.row->>'stock_item_guid', ''), coalesce(i.row->>'stock_item_name', ''),"
    "  CASE WHEN jsonb_typeof(i.row->'amount') = 'number' THEN round((i.row->>'amount')::numeric * 100)::bigint::text"
    "   ELSE '0' END, coalesce(i.row->>'actual_qty', '')"
    " FROM books_stored($1, 'voucher_inventory_entries') i"
    "  WHERE i.scope IN (SELECT jsonb_array_elements_text($2::jsonb)) ORDER BY i.id";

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

using stored_rows::isYmd;
using stored_rows::dayOf;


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

// Each period's vouchers, shared: the answers that only read them take no copy.
std::shared_ptr<const std::vector<Voucher>> sharedVouchers(pg_conn* conn, const std::string& company, const std::string& from,
                                                           const std::string& to, const std::vector<PurchaseLedger>& ledgers,
                                                           const KeysMet& keysMet) {
  std::string key = "purchase vouchers\x1f" + std::to_string(reinterpret_cast<std::uintptr_t>(conn)) + '\x1f' + company + '\x1f' +
                    from + '\x1f' + to;
  for (const PurchaseLedger& l : ledgers) key += '\x1f' + l.name;
  return keptForReply<std::vector<Voucher>>(key, [&] { return readVouchers(conn, company, from, to, ledgers, keysMet); });
}
// A copy of them, for an answer that changes its own.
std::vector<Voucher> vouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                              const std::vector<PurchaseLedger>& ledgers) {
  return *sharedVouchers(conn, company, from, to, ledgers);
}

std::vector<Voucher> readVouchers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                  const std::vector<PurchaseLedger>& ledgers, const KeysMet& keysMet) {
  std::vector<Voucher> out;
  if (ledgers.empty()) return out;
  Json names = Json::array();
  for (const PurchaseLedger& l : ledgers) names.push_back(l.name);
  // Each voucher's lines on the ledgers (ledger, summed paise); a sum of no number reads 0. The three reads
  // give tens of thousands of rows: each is taken in place, with no copy of every row's texts, and a ledger's
  // name is held once rather than on each line.
  struct Lines {
    const std::string* ledger;
    Paise debit = 0, credits = 0;
    std::int64_t count = 0;
  };
  const auto number = [](std::string_view text) {
    std::int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
  };
  // The period's keys are read on a side connection while this one reads the lines.
  std::future<stored_rows::HeldRows> periodKeys = stored_rows::readAside(conn, [company, from, to](pg_conn* side) {
    return stored_rows::HeldRows(side, kCountingKeysSql, {company, from, to});
  });
  std::set<std::string, std::less<>> ledgerNames;
  std::unordered_map<std::string, std::vector<Lines>> lines;  // looked up only
  stored_rows::eachRow(conn, kLedgerLinesSql, {company, names.dump()}, [&](const stored_rows::RowView& r) {
    auto name = ledgerNames.find(r.text(1));
    if (name == ledgerNames.end()) name = ledgerNames.emplace(r.text(1)).first;
    lines[std::string(r.text(0))].push_back({&*name, -number(r.text(2)), number(r.text(4)), number(r.text(3))});
  });
  Json keys = Json::array();
  std::string key;
  periodKeys.get().each([&](const stored_rows::RowView& r) {
    if (r.isNull(0)) return;
    key.assign(r.text(0));
    if (lines.count(key)) keys.push_back(key);
  });
  if (keys.empty()) return out;
  const std::string keyList = keys.dump();
  if (keysMet) keysMet(keyList);
  std::map<std::string, Voucher> byKey;  // in key order (bytes), as the answers list them
  stored_rows::eachRow(conn, kCountingVouchersSql, {company, from, to, keyList}, [&](const stored_rows::RowView& r) {
    Voucher v{std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)), std::string(r.text(3)),
              std::string(r.text(4)), std::string(r.text(5)), std::string(r.text(6)), 0, {}, {}};
    for (const Lines& l : lines.at(v.key)) {
      v.value += l.debit;
      v.byLedger[*l.ledger] += l.debit;
      auto& [count, credits] = v.linesByLedger[*l.ledger];
      count += l.count;
      credits += l.credits;
    }
    std::string at = v.key;
    byKey.emplace(std::move(at), std::move(v));
  });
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

// A voucher without a party (a journal to a Purchase ledger) counts under one row of its own.
std::string partyKey(const Voucher& v) {
  return !v.partyGuid.empty() ? v.partyGuid : !v.partyName.empty() ? v.partyName : std::string("no_party");
}
std::string partyLabel(const Voucher& v) { return v.partyName.empty() ? std::string("No party") : v.partyName; }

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


}  // namespace purchase_rows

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
           conn, "SELECT row->>'name', coalesce(row->>'parent', '') FROM books_stored($1, 'ledgers')", {company}))
    parentOf.emplace(r[0].value_or(""), r[1].value_or(""));
  std::unordered_set<std::string> purchaseNames;
  for (const pr::PurchaseLedger& l : ledgers) purchaseNames.insert(l.name);
  // Every line, placed elsewhere, of the counting vouchers that post to a Purchase ledger: each voucher's
  // lines by its key. Most lines are the supplier's, a Purchase ledger's or a duty's: the last two are left in
  // the database, so only the others are summed and sent (grouping every line took most of the read). They
  // are read on a side connection from the keys of the vouchers that may count, while this one reads those
  // vouchers as the answers read them (the vouchers' flags may leave some out); the lines of the vouchers read
  // are kept. When the vouchers are already held, their own keys are read here. Found again on the side over
  // every voucher of the period with a Purchase line, the keys took as long again as the lines.
  Json placed = Json::array();
  for (const std::string& name : purchaseNames) placed.push_back(name);
  for (const auto& [name, parent] : parentOf)
    if (!purchaseNames.count(name) && books.under(parent, "Duties & Taxes")) placed.push_back(name);
  const char* const sql =
      "SELECT l.scope, l.line_ledger, sum(l.line_paise)::bigint::text"
      " FROM (SELECT jsonb_array_elements_text($2::jsonb) AS key) k"
      " CROSS JOIN LATERAL (SELECT l.scope, l.line_ledger, l.line_paise FROM books_stored($1, 'voucher_ledger_entries') l"
      "  WHERE l.scope = k.key"
      "   AND (l.line_ledger IS NULL OR l.line_ledger NOT IN (SELECT jsonb_array_elements_text($3::jsonb))) OFFSET 0) l"
      " GROUP BY 1, 2";
  const std::string placedList = placed.dump();
  std::optional<std::future<stored_rows::HeldRows>> aside;
  const std::shared_ptr<const std::vector<pr::Voucher>> held =
      pr::sharedVouchers(conn, company, from, to, ledgers, [&](const std::string& keys) {
        aside = stored_rows::readAside(conn, [sql, company, keys, placedList](pg_conn* side) {
          return stored_rows::HeldRows(side, sql, {company, keys, placedList});
        });
      });
  std::unordered_map<std::string, std::string> partyOf;
  Json heldKeys = Json::array();
  for (const pr::Voucher& v : *held)
    if (partyOf.emplace(v.key, v.partyName).second) heldKeys.push_back(v.key);
  if (partyOf.empty()) return nullptr;
  const stored_rows::HeldRows read =
      aside ? aside->get() : stored_rows::HeldRows(conn, sql, {company, heldKeys.dump(), placedList});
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
  return Json{{"known_value", pr::moneyText(known)},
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
  return Json::array({Json{{"key", "bills"}, {"label", "Purchase bills"}, {"kind", "money"}, {"value", pr::moneyText(bills)}},
                      Json{{"key", "debit_notes"}, {"label", "Purchase Debit Notes"}, {"kind", "money"}, {"value", pr::moneyText(notes)}},
                      Json{{"key", "other"}, {"label", "Journals and other vouchers"}, {"kind", "money"}, {"value", pr::moneyText(other)}}});
}

}  // namespace

namespace {

// "purchase.comparison", and the bills behind one of its rows at a drill.
Json purchaseComparisonQuestion(pg_conn* conn, const Json& request) {
  Json selection{{"company_guid", request.value("company_guid", Json())}, {"from_date", request.value("from_date", Json())},
                 {"to_date", request.value("to_date", Json())}};
  for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
    if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
  selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
  if (const auto d = request.find("drill"); d != request.end() && !d->is_null())
    return purchaseOverviewBills(conn, request, std::move(selection), purchaseListRevision(conn, json::toStd(json::textOf(request, "company_guid"))));
  return purchaseComparison(conn, request, std::move(selection));
}

// A listed question's sums over the period's chosen vouchers: the rows, the net purchase, what the item
// lines recorded against the bills, and the quantities by item and unit.
struct PurchaseListSums {
  pr::Tally tally;
  pr::Paise total = 0, withoutItems = 0, onItemBills = 0, recordedItems = 0;
  std::int64_t itemBills = 0, noItemBills = 0;
  std::map<std::string, std::map<std::string, double>> quantities;  // item -> unit -> net quantity
  std::int64_t unreadable = 0;
  bool any = false;
};

// What a listed question reads and is filtered by.
struct PurchaseListAsk {
  const pr::Question& q;
  const std::vector<pr::PurchaseLedger>& ledgers;
  const std::vector<pr::Voucher>& all;
  const std::vector<pr::ItemLine>& allLines;
  const std::string &from, &to, &supplier, &item, &ledgerName, &unitFilter;
  const QString& search;
};

// The question's vouchers: only debit notes where it asks, the chosen supplier's, and on a chosen ledger only
// that ledger's part.
std::vector<pr::Voucher> purchaseListVouchers(const PurchaseListAsk& ask) {
  const pr::Question* q = &ask.q;
  const std::string &supplier = ask.supplier, &ledgerName = ask.ledgerName;
  std::vector<pr::Voucher> vs;
  for (const pr::Voucher& held : ask.all) {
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
  return vs;
}

// The sums of the question's vouchers and their item lines, by item, supplier, ledger or month as it asks.
PurchaseListSums purchaseListSums(const PurchaseListAsk& ask) {
  const pr::Question* q = &ask.q;
  const std::string &from = ask.from, &to = ask.to, &item = ask.item, &unitFilter = ask.unitFilter;
  const QString& search = ask.search;
  const std::vector<pr::Voucher> vs = purchaseListVouchers(ask);
  PurchaseListSums sums;
  pr::Tally& tally = sums.tally;
  pr::Paise &total = sums.total, &withoutItems = sums.withoutItems, &onItemBills = sums.onItemBills, &recordedItems = sums.recordedItems;
  std::int64_t &itemBills = sums.itemBills, &noItemBills = sums.noItemBills, &unreadable = sums.unreadable;
  std::map<std::string, std::map<std::string, double>>& quantities = sums.quantities;
  bool& any = sums.any;
  std::map<std::string, const pr::Voucher*> byKey;
  for (const pr::Voucher& v : vs) byKey[v.key] = &v;
  std::vector<pr::ItemLine> lines;
  for (const pr::ItemLine& l : ask.allLines)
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
    for (const pr::PurchaseLedger& l : ask.ledgers) ledgerGuid[l.name] = l.guid.empty() ? l.name : l.guid;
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
  return sums;
}

// One row of a listed question, with its quantities by unit when it lists items.
Json purchaseListRow(const pr::Question& q, PurchaseListSums& sums, const std::string& key) {
  const auto& [label, p] = sums.tally.rows.at(key);
  Json row{{"key", key}, {"label", label.empty() ? key : label}, {"value", pr::moneyText(p)}, {"kind", "money"}};
  if (q.items) {
    Json byUnit = Json::array();
    for (const auto& [unit, n] : sums.quantities[key])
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
}

}  // namespace

Json purchaseQuestion(pg_conn* conn, const Json& request) {
  const std::string id = json::toStd(json::textOf(request, "question_id"));
  if (id == "purchase.comparison") return purchaseComparisonQuestion(conn, request);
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
  const std::int64_t offset = pr::boundedInteger(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::boundedInteger(request, "limit", 10, 1, pr::kMaxLimit);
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
  PurchaseListSums sums;
  if (state == "available") {
    const PurchaseListAsk ask{*q, ledgers, all, allLines, from, to, supplier, item, ledgerName, unitFilter, search};
    sums = purchaseListSums(ask);
    if (!sums.any) state = "no_activity";
  }

  // Largest first (a month list in month order; debit notes by size), then by key so pages stay stable.
  const pr::Tally& tally = sums.tally;
  std::vector<std::string> keys = tally.order;
  if (!q->months)
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
      const pr::Paise va = tally.rows.at(a).second, vb = tally.rows.at(b).second;
      const pr::Paise sa = q->debitNotesOnly ? -va : va, sb = q->debitNotesOnly ? -vb : vb;
      return sa != sb ? sa > sb : a < b;
    });
  if (state != "available") keys.clear();
  const auto rowOf = [&](const std::string& key) { return purchaseListRow(*q, sums, key); };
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
             {"hero", {{"label", "Net purchase"}, {"value", state == "available" ? Json(pr::moneyText(sums.total)) : Json(nullptr)}, {"kind", "money"}}},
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
    reply["item_bridge"] = {{"purchase_on_item_bills", pr::moneyText(sums.onItemBills)}, {"recorded_item_value", pr::moneyText(sums.recordedItems)},
                            {"difference", pr::moneyText(sums.onItemBills - sums.recordedItems)},
                            {"purchase_without_items", pr::moneyText(sums.withoutItems)},
                            {"item_bill_count", sums.itemBills}, {"no_item_bill_count", sums.noItemBills}};
    if (sums.unreadable > 0) reply["quantity_gaps"] = {{"unreadable_quantity_lines", sums.unreadable}};
  }
  if (state == "available")
    if (Json unplaced = purchaseUnplacedLines(conn, company, from, to); !unplaced.is_null()) reply["unresolved"] = std::move(unplaced);
  if (const std::string end = pr::booksEnd(conn, company); !end.empty()) reply["coverage"]["books_end_ymd"] = end;
  return reply;
}

}  // namespace cloud_standin

namespace cloud_standin {

namespace pr = purchase_rows;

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
