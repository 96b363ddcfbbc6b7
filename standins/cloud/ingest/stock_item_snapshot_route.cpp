#include "standins/cloud/ingest/stock_item_snapshot_route.h"

#include "core/reply_check.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <QDate>
#include <QDateTime>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace cloud_standin {
// Named, not anonymous: the unity build puts this file beside others with helpers of the same names.
namespace stock_item_rows {

using stored_rows::TextRow;
using Milli = std::int64_t;

[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

std::string text(const Json& body, const char* key) {
  const Json* v = json::find(body, key);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) bad(std::string(key) + " must be text");
  return v->get<std::string>();
}
bool isYmd(const std::string& s) { return s.size() == 8 && QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid(); }
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

// A quantity in thousandths as its shortest decimal text.
std::string milliText(Milli q) {
  const bool negative = q < 0;
  const std::uint64_t a = negative ? std::uint64_t(-q) : std::uint64_t(q);
  std::string out = std::to_string(a / 1000);
  std::string frac = std::to_string(a % 1000);
  frac.insert(0, 3 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  return negative && a != 0 ? "-" + out : out;
}
Json quantity(Milli q) { return Json(double(q) / 1000.0); }

#define VELMORA_QTY(a, k)                                                                                       \
  "abs(CASE WHEN jsonb_typeof(" a ".row->'" k "') = 'number' THEN (" a ".row->>'" k "')::numeric"                \
  " ELSE substring(replace(" a ".row->>'" k "', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END)"

// The item's name, unit and opening quantity (its opening batches, else the item's own opening).
const char* const kItemSql =
    "SELECT s.row->>'name', coalesce(s.row->>'base_units', ''),"
    " round(coalesce((SELECT sum(CASE WHEN jsonb_typeof(b.row->'opening_balance') = 'number'"
    "  THEN (b.row->>'opening_balance')::numeric END) FROM ingest_rows b WHERE b.company_guid = $1"
    "  AND b.tbl = 'stock_item_batch_allocation' AND b.scope = $2),"
    "  CASE WHEN jsonb_typeof(s.row->'opening_balance') = 'number' THEN (s.row->>'opening_balance')::numeric END, 0) * 1000)"
    "  ::bigint::text"
    " FROM ingest_rows s WHERE s.company_guid = $1 AND s.tbl = 'stock_items' AND s.key = $2 LIMIT 1";

// The item's stock lines on or before the day, signed in thousandths, with their vouchers.
const char* const kLinesSql =
    "SELECT v.row->>'date', v.key, coalesce(v.row->>'voucher_number', ''), v.voucher_class, v.base_type,"
    " round(CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END * "
    VELMORA_QTY("i", "actual_qty") " * 1000)::bigint::text"
    " FROM books_vouchers($1, '00000000', $3) v JOIN ingest_rows i ON i.company_guid = $1"
    "  AND i.tbl = 'voucher_inventory_entries' AND i.scope = v.key"
    " WHERE v.counts AND i.row->>'stock_item_name' = $2 ORDER BY v.row->>'date', v.id, i.id";
#undef VELMORA_QTY

struct Source {
  std::string date, guid, number, kind, cls;
  Milli net = 0;
};
struct Month {
  Milli opening = 0, inward = 0, sold = 0, other = 0;
  std::vector<Json> sources;
};

std::string companyName(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(conn, "SELECT row->>'company_name' FROM ingest_companies WHERE company_guid = $1 LIMIT 1", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}
std::string syncedAt(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(
      conn,
      "SELECT to_char(last_complete_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies"
      " WHERE company_guid = $1",
      {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}
// The books' last day with an item closing, else the last voucher day.
std::string lastDay(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(
      conn,
      "SELECT greatest(coalesce((SELECT max(row->>'closing_date') FROM ingest_rows WHERE company_guid = $1"
      "  AND tbl = 'stock_item_closing_balance'), ''), coalesce((SELECT max(voucher_day) FROM ingest_rows WHERE company_guid = $1"
      "  AND tbl = 'vouchers' AND voucher_day IS NOT NULL), ''))",
      {company});
  const std::string d = r.empty() ? std::string() : r[0][0].value_or("");
  return isYmd(d) ? d : QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::string firstDay(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(
      conn, "SELECT min(voucher_day) FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers' AND voucher_day IS NOT NULL", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

Json movementOf(pg_conn* conn, const std::string& company, const std::string& itemName, Milli opening, const std::string& asOn) {
  const QDate end = dayOf(asOn);
  QDate from = QDate(end.year(), end.month(), 1).addMonths(-23);
  if (const std::string first = firstDay(conn, company); isYmd(first) && dayOf(first) > from)
    from = QDate(dayOf(first).year(), dayOf(first).month(), 1);
  // Lines by voucher, in order; a voucher's lines of the item net together.
  std::vector<Source> sources;
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {company, itemName, asOn})) {
    const Milli q = std::strtoll(r[5].value_or("0").c_str(), nullptr, 10);
    const std::string guid = r[1].value_or("");
    if (!sources.empty() && sources.back().guid == guid) {
      sources.back().net += q;
      continue;
    }
    sources.push_back({r[0].value_or(""), guid, r[2].value_or(""), r[4].value_or(""), r[3].value_or(""), q});
  }
  std::map<std::string, Month> months;  // yyyyMM
  for (QDate d = from; d <= end; d = d.addMonths(1)) months[d.toString(QStringLiteral("yyyyMM")).toStdString()];
  const std::string fromYmd = ymdOf(from);
  Milli before = opening;
  for (const Source& s : sources) {
    if (s.date < fromYmd) {
      before += s.net;
      continue;
    }
    if (s.cls == "other" && s.net == 0) continue;  // a transfer between godowns
    Month& m = months[s.date.substr(0, 6)];
    if (s.cls == "purchase" || s.cls == "credit_note")
      m.inward += s.net;
    else if (s.cls == "sales")
      m.sold -= s.net;
    else if (s.cls == "debit_note")
      m.other -= s.net;
    else if (s.net > 0)
      m.inward += s.net;
    else
      m.other -= s.net;
    m.sources.push_back(Json{{"voucher_number", s.number}, {"date", s.date}, {"kind", s.kind}, {"voucher_guid", s.guid}});
  }
  Json rows = Json::array();
  Milli running = before;
  for (auto& [key, m] : months) {
    const Milli closing = running + m.inward - m.sold - m.other;
    const QDate first = QDate::fromString(QString::fromStdString(key), QStringLiteral("yyyyMM"));
    const QDate last = std::min(QDate(first.year(), first.month(), first.daysInMonth()), end);
    const bool partial = last < QDate(first.year(), first.month(), first.daysInMonth());
    Json exact{{"inward_quantity", milliText(m.inward)},          {"consumed_quantity", "0"},
               {"sold_quantity", milliText(m.sold)},              {"other_outward_quantity", milliText(m.other)},
               {"outward_quantity", milliText(m.sold + m.other)}, {"opening_quantity", milliText(running)},
               {"closing_quantity", milliText(closing)}};
    rows.push_back(Json{{"month", key},
                        {"inward_quantity", quantity(m.inward)},
                        {"consumed_quantity", 0},
                        {"sold_quantity", quantity(m.sold)},
                        {"other_outward_quantity", quantity(m.other)},
                        {"outward_quantity", quantity(m.sold + m.other)},
                        {"opening_quantity", quantity(running)},
                        {"closing_quantity", quantity(closing)},
                        {"partial", partial},
                        {"to_date", ymdOf(last)},
                        {"exact_decimal", std::move(exact)},
                        {"source_rows", std::move(m.sources)}});
    running = closing;
  }
  return Json{{"from_date", fromYmd}, {"to_date", asOn}, {"months", std::move(rows)}};
}

Json noProduction() { return Json{{"state", "no_activity"}, {"rows", Json::array()}}; }

Json snapshot(pg_conn* conn, const Json& request) {
  const std::string company = text(request, "companyGuid"), item = text(request, "itemGuid");
  std::string asOn = text(request, "asOnDate");
  if (asOn.empty()) asOn = lastDay(conn, company);
  if (!isYmd(asOn)) bad("asOnDate must be a date as yyyyMMdd");
  const std::string section = text(request, "section");
  if (!section.empty() && section != "rates" && section != "month") bad("unknown section " + section);
  for (const char* key : {"batchOffset", "batchPageSize", "godownPageSize"})
    if (const Json* v = json::find(request, key); v && !v->is_null() && !v->is_number_integer()) bad(std::string(key) + " must be a whole number");
  std::string month = text(request, "month");
  if (month.empty()) month = asOn.substr(0, 6);

  const auto itemRows = stored_rows::textRows(conn, kItemSql, {company, item});
  const std::string name = itemRows.empty() ? std::string() : itemRows[0][0].value_or("");
  const std::string unit = itemRows.empty() ? std::string() : itemRows[0][1].value_or("");
  const Milli opening = itemRows.empty() ? 0 : std::strtoll(itemRows[0][2].value_or("0").c_str(), nullptr, 10);

  const std::string synced = syncedAt(conn, company);
  Json context{{"company_guid", company}, {"item_guid", item}, {"as_on_date", asOn}, {"synced_at_utc", synced},
               {"company_name", companyName(conn, company)}, {"item_name", name}, {"base_unit", unit}, {"display_unit", unit}};
  if (const QDateTime t = QDateTime::fromString(QString::fromStdString(synced), Qt::ISODate); t.isValid()) {
    const QDateTime ist = t.toUTC().addSecs(19800);
    context["synced_date_ist"] = ist.toString(QStringLiteral("yyyyMMdd")).toStdString();
    context["synced_time_ist"] = ist.toString(QStringLiteral("hh:mm")).toStdString();
  }
  Json selection{{"month", month}};
  Json period = Json::object();
  for (const auto& [asked, echo] : {std::pair{"periodFromDate", "from_date"}, {"periodToDate", "to_date"}, {"periodKind", "kind"},
                                    {"periodAnchor", "anchor"}})
    if (const Json* v = json::find(request, asked); v && !v->is_null()) period[echo] = *v;
  if (!period.contains("kind")) period["kind"] = period.contains("from_date") ? "custom" : "month";
  Json rates{{"period", std::move(period)}, {"rows", Json::array()}};

  if (section == "rates") return Json{{"context", context}, {"section", "rates"}, {"rates", rates}};
  if (section == "month")
    return Json{{"context", context}, {"section", "month"}, {"material_selection", selection},
                {"production_materials", noProduction()}, {"production_usage", noProduction()}};

  Json batches{{"rows", Json::array()}};
  for (const auto& [asked, echo] : {std::pair{"godownGuid", "godown_guid"}, {"batchOffset", "requested_offset"}, {"batchPageSize", "page_size"},
                                    {"batchSearch", "search"}})
    if (const Json* v = json::find(request, asked)) batches[echo] = *v;
  Json godowns{{"rows", Json::array()}};
  if (const Json* v = json::find(request, "godownPageSize")) godowns["page_size"] = *v;
  Json out{{"context", std::move(context)},
           {"character", {{"character", {{"kind", "Traded"}}}}},
           {"presentation", {{"show_consumption", false}}},
           {"movement", movementOf(conn, company, name, opening, asOn)},
           {"material_selection", std::move(selection)},
           {"production_materials", noProduction()},
           {"production_usage", noProduction()},
           {"rates", std::move(rates)},
           {"locations", {{"batches", std::move(batches)}, {"godowns", std::move(godowns)}}},
           {"recent_production", noProduction()}};
  if (const Json* p = json::find(request, "withProduction"); p && *p == Json(true)) out["production"] = noProduction();
  return out;
}

}  // namespace stock_item_rows

Json stockItemSnapshot(pg_conn* conn, const Json& request) { return stock_item_rows::snapshot(conn, request); }

}  // namespace cloud_standin
