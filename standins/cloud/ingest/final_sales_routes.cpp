#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/final_sales_rows.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/sales_place_towns.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.
namespace final_sales {

const char* const kBasis = "Sales before GST, after credit notes";

bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}
QDate dayOf(const std::string& s) { return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
double rupees(Paise p) { return double(p) / 100.0; }
double share(Paise part, Paise whole) {
  return whole != 0 ? std::round(double(part) / double(whole) * 10000.0) / 100.0 : 0.0;
}
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
std::string reportDate(const std::string& ymd) {
  return dayOf(ymd).toString(QStringLiteral("d MMM yyyy")).toStdString();
}

Ask askOf(const Json& body) {
  Ask a;
  a.company = json::toStd(json::textOf(body, "companyGuid"));
  a.from = json::toStd(json::textOf(body, "fromDate"));
  a.to = json::toStd(json::textOf(body, "toDate"));
  if (a.company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  if (!isYmd(a.from) || !isYmd(a.to) || a.from > a.to)
    throw IngestRefusalError(400, "invalid_request", "dates must be yyyyMMdd in order");
  const std::string cf = json::toStd(json::textOf(body, "compareFromDate"));
  const std::string ct = json::toStd(json::textOf(body, "compareToDate"));
  if (isYmd(cf) && isYmd(ct) && cf <= ct) a.compareFrom = cf, a.compareTo = ct;
  a.query = json::toStd(json::textOf(body, "query").trimmed());
  a.limit = std::clamp<std::int64_t>(json::integer(body, "limit").value_or(3), 1, kMaxLimit);
  const Json* only = body.is_object() && body.contains("currentOnly") ? &body.at("currentOnly") : nullptr;
  a.currentOnly = only && only->is_boolean() && only->get<bool>();
  return a;
}

std::int64_t integerOf(std::string_view t) { return t.empty() ? 0 : std::strtoll(std::string(t).c_str(), nullptr, 10); }

// A text array literal of the keys, each quoted, so that no key's commas, braces or quotes split it.
std::string keyArray(const std::vector<std::string>& keys) {
  std::string out = "{";
  for (const std::string& k : keys) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (char c : k) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// The window's sales and credit notes with their lines, read as the few texts the figures need (a large
// year's lines are streamed, not parsed as rows).
// `itemConn`, when given, is another connection to the same books: the item lines are read over it while
// the ledger lines are read over `conn`.
Window windowOf(pg_conn* conn, const Ledgers& ledgers, const std::string& company, const std::string& from,
                const std::string& to, Lines read, pg_conn* itemConn) {
  const bool withItems = read == Lines::WithItems, salesOnly = read == Lines::SalesOnly;
  Window w;
  for (const stored_rows::TextRow& end : stored_rows::textRows(
           conn, "SELECT max(row->>'date') FROM books_stored($1, 'vouchers')", {company}))
    w.booksEnd = end[0].value_or("");
  TextMap<std::size_t> at;
  std::unordered_set<std::string, TextHash, std::equal_to<>> journalKeys;
  // The keys whose lines the figures need: the window's sales, credit notes and party-less journals.
  std::vector<std::string> wanted;
  // The counting vouchers of the window by the stored day's index, each classed by its type's base type in
  // the books model (worked out once a type).
  std::map<std::string, books_model::VoucherClass> classes;
  const auto classOf = [&](const std::string& type) {
    const auto it = classes.find(type);
    return it != classes.end() ? it->second : classes.emplace(type, ledgers.books().voucherClass(type)).first->second;
  };
  // Types that are neither sales, credit notes nor journals never count: left out in the read itself.
  std::vector<std::string> skipped;
  for (const auto& [type, base] : ledgers.books().baseTypes()) {
    const books_model::VoucherClass cls = classOf(type);
    if (cls != books_model::VoucherClass::Sales && cls != books_model::VoucherClass::CreditNote &&
        cls != books_model::VoucherClass::Other)
      skipped.push_back(type);
  }
  stored_rows::eachRow(conn,
                       // The type from its stored column; the other texts out of the row in one go (each ->> would
                       // take the stored row apart again).
                       "SELECT v.key, coalesce(v.voucher_type, ''), v.voucher_day, x.voucher_number,"
                       " coalesce(x.party_ledger_name, ''), coalesce(x.party_ledger_guid, '')"
                       " FROM books_stored($1, 'vouchers') v CROSS JOIN LATERAL jsonb_to_record(v.row)"
                       "  AS x(voucher_number text, party_ledger_name text, party_ledger_guid text)"
                       " WHERE v.voucher_day IS NOT NULL"
                       " AND v.voucher_day >= $2 AND v.voucher_day <= $3 AND coalesce(v.voucher_type, '') <> ALL($4::text[])"
                       " ORDER BY v.voucher_day, v.id",
                       {company, from, to, keyArray(skipped)}, [&](const stored_rows::RowView& r) {
                         const books_model::VoucherClass cls = classOf(std::string(r.text(1)));
                         if (cls == books_model::VoucherClass::Other && r.text(4).empty()) {
                           if (salesOnly) return;
                           journalKeys.insert(std::string(r.text(0)));
                           wanted.emplace_back(r.text(0));
                           return;
                         }
                         if (cls != books_model::VoucherClass::Sales && cls != books_model::VoucherClass::CreditNote) return;
                         Sale s;
                         s.key = r.text(0);
                         s.date = r.text(2);
                         s.type = r.text(1);
                         s.number = r.text(3);
                         s.party = r.text(4);
                         s.partyGuid = r.text(5);
                         if (s.partyGuid.empty()) s.partyGuid = ledgers.guid(s.party);
                         if (s.partyGuid.empty()) s.partyGuid = s.party;
                         s.creditNote = cls == books_model::VoucherClass::CreditNote;
                         at[s.key] = w.sales.size();
                         wanted.push_back(s.key);
                         w.sales.push_back(std::move(s));
                       });
  // The groups of each ledger named, worked out once.
  enum class Kind { Sales, Duty, Other };
  TextMap<Kind> kinds;
  const auto kindOf = [&](std::string_view name) {
    const auto it = kinds.find(name);
    if (it != kinds.end()) return it->second;
    const std::string ledger(name);
    const Kind k = ledgers.under(ledger, "Sales Accounts") ? Kind::Sales : ledgers.under(ledger, "Duties & Taxes") ? Kind::Duty : Kind::Other;
    kinds.emplace(ledger, k);
    return k;
  };
  const auto add = [](std::map<std::string, Paise, std::less<>>& to, std::string_view ledger, Paise amount) {
    const auto it = to.find(ledger);
    if (it != to.end()) it->second += amount;
    else to.emplace(std::string(ledger), amount);
  };
  // Only those vouchers' lines, key by key off the index by voucher that holds ledger and paise: a join from
  // the window's vouchers, or a test of each line against the keys, went over every line of the company.
  if (wanted.empty()) return w;
  // Item lines count only on sales and credit notes. Each line touches only its sale's items, the ledger
  // lines only its figures: the two reads may go at once.
  const auto readItems = [&](pg_conn* c) {
    std::vector<std::string> saleKeys;
    saleKeys.reserve(w.sales.size());
    for (const Sale& sale : w.sales) saleKeys.push_back(sale.key);
    const std::string sold = keyArray(saleKeys);
    const auto itemLine = [&](const stored_rows::RowView& r) {
      const auto it = at.find(r.text(0));
      if (it == at.end()) return;
      Sale& s = w.sales[it->second];
      const Paise value = std::llabs(integerOf(r.text(3)));
      Sale::Item& item = s.byItem[std::string(r.text(1))];
      item.guid = r.text(2);
      item.value += s.creditNote ? -value : value;
    };
    // The item, its GUID and value from the columns kept beside the line, key by key off the index by voucher
    // that holds them, as the ledger lines are; the few lines too long for that index from their rows.
    stored_rows::eachRow(c,
                         "SELECT i.scope, i.item_texts[1], i.item_texts[2], i.item_paise::text FROM unnest($2::text[]) AS k(key)"
                         " JOIN books_stored($1, 'voucher_inventory_entries') i ON"
                         "  i.item_texts IS NOT NULL AND i.scope = k.key",
                         {company, sold}, itemLine);
    stored_rows::eachRow(c,
                         "SELECT i.scope, coalesce(i.row->>'stock_item_name', ''), coalesce(i.row->>'stock_item_guid', ''),"
                         " (CASE WHEN i.row->>'amount' ~ '^\\s*[-+]?[0-9]+(\\.[0-9]+)?\\s*$'"
                         "  THEN round(trim(i.row->>'amount')::numeric * 100)::bigint ELSE 0 END)::text FROM books_stored($1, 'voucher_inventory_entries') i"
                         " WHERE i.item_texts IS NULL"
                         " AND i.scope = ANY($2::text[])",
                         {company, sold}, itemLine);
  };
  std::future<void> items;
  const bool itemsWanted = withItems && !w.sales.empty();
  if (itemsWanted && itemConn) items = std::async(std::launch::async, readItems, itemConn);
  const std::string keys = keyArray(wanted);
  // A comparison's read leaves the other lines in the index rather than sending them.
  std::string sql =
      "SELECT l.scope, l.line_ledger, coalesce(l.line_paise, 0)::bigint::text FROM unnest($2::text[]) AS k(key)"
      " JOIN books_stored($1, 'voucher_ledger_entries') l ON"
      "  l.line_ledger IS NOT NULL AND l.scope = k.key";
  std::vector<std::string> params{company, keys};
  if (salesOnly) {
    sql += " AND l.line_ledger = ANY($3::text[])";
    params.push_back(keyArray(ledgers.salesLedgers()));
  }
  stored_rows::eachRow(conn, sql.c_str(), params, [&](const stored_rows::RowView& r) {
                         const std::string_view voucher = r.text(0), ledger = r.text(1);
                         const Paise amount = integerOf(r.text(2));
                         if (!journalKeys.empty() && journalKeys.find(voucher) != journalKeys.end()) {
                           if (kindOf(ledger) == Kind::Sales) add(w.journals, ledger, amount);
                           return;
                         }
                         const auto it = at.find(voucher);
                         if (it == at.end()) return;
                         Sale& s = w.sales[it->second];
                         // Credits are stored positive: a sale's sales lines count up, a credit note's down; the
                         // party's line carries the invoice value with the other sign.
                         if (ledger == s.party) s.invoice -= amount;
                         else if (const Kind k = kindOf(ledger); k == Kind::Sales) s.sales += amount, add(s.byLedger, ledger, amount);
                         else if (k == Kind::Duty) s.gst += amount;
                         else s.other += amount;
                       });
  if (items.valid()) items.get();
  else if (itemsWanted) readItems(conn);
  return w;
}

Figures figuresOf(const Window& w, const std::string& from, const std::string& to) {
  Figures f;
  for (const Sale& s : w.sales) {
    if (s.date < from || s.date > to) continue;
    if (s.creditNote) f.returns -= s.sales;
    else f.gross += s.sales, ++f.bills;
    f.gst += s.gst;
    f.other += s.other;
    f.invoice += s.invoice;
  }
  f.net = f.gross - f.returns;
  return f;
}

std::vector<Month> monthsOf(const std::string& from, const std::string& to) {
  std::vector<Month> out;
  for (QDate first(dayOf(from).year(), dayOf(from).month(), 1); ymdOf(first) <= to; first = first.addMonths(1)) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    out.push_back({first.toString(QStringLiteral("yyyyMM")).toStdString(), first.toString(QStringLiteral("MMM yyyy")).toStdString(),
                   std::max(from, ymdOf(first)), std::min(to, ymdOf(last))});
  }
  return out;
}

Json selectionOf(const Ask& a, const Json& request, const FinalSalesSwitches& sw) {
  Json s{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}};
  // The comparison is echoed when one was asked.
  if (json::has(request, "compareFromDate") || json::has(request, "compareToDate")) {
    s["previous_from_date"] = a.compareFrom.empty() ? Json(nullptr) : Json(a.compareFrom);
    s["previous_to_date"] = a.compareTo.empty() ? Json(nullptr) : Json(a.compareTo);
  }
  if (json::has(request, "geoPath")) s["geo_path"] = request.at("geoPath");
  if (!sw.wrongEchoKey.empty() && s.contains(sw.wrongEchoKey)) s[sw.wrongEchoKey] = "elsewhere";
  return s;
}

// The summary of the window: the home figure's summary (net, gross and returns, its chart by month or week)
// with GST, other adjustments, invoice value and bills beside it, the month of the books' last day marked
// partial with its pace, and with comparison dates the comparison's months and label.
Json summaryOf(pg_conn* conn, const Ledgers& ledgers, const Ask& a, const Window& w, const Window* compared, const Json& request,
               const FinalSalesSwitches& sw, Json* homeSelection, Json* homeRead) {
  Json home = homeRead ? std::move(*homeRead)
                       : cloud_standin::homeSalesSummary(conn, request, sw.homeFigures ? *sw.homeFigures : cloud_standin::HomeFiguresSwitches{});
  if (homeSelection) *homeSelection = std::move(home["selection"]);
  Json summary = std::move(home["summary"]);
  const Figures f = figuresOf(w, a.from, a.to);
  summary["gst"] = rupees(f.gst);
  summary["other_invoice_adjustments"] = rupees(f.other);
  summary["invoice_value"] = rupees(f.invoice);
  summary["bills"] = f.bills;
  summary["comparison_available"] = false;
  summary["period_label"] = reportDate(a.from) + " to " + reportDate(a.to);
  const bool monthly = summary.value("chart_grain", "") == "month";
  summary["chart_bucket"] = monthly ? "month" : "week";
  Json& chart = summary["chart"];
  for (Json& point : chart) {
    point["partial"] = false;
    if (!monthly) continue;
    const std::string from = point["period_from_date"], to = point["period_to_date"];
    // The month of the books' last day is not over: its days so far and the pace they set.
    if (!w.booksEnd.empty() && w.booksEnd >= from && w.booksEnd < to) {
      const std::int64_t elapsed = dayOf(from).daysTo(dayOf(w.booksEnd)) + 1, total = dayOf(from).daysTo(dayOf(to)) + 1;
      point["partial"] = true;
      point["elapsed_days"] = elapsed;
      point["total_days"] = total;
      point["projected"] = std::round(point["value"].get<double>() * double(total) / double(elapsed) * 100.0) / 100.0;
    }
  }
  if (sw.monthOutsidePeriod && !chart.empty() && monthly) chart[0]["period_from_date"] = ymdOf(dayOf(a.from).addDays(-1));
  if (sw.netNotANumber) summary["net_sales"] = "NaN";
  for (Json& point : chart)
    if (point.contains("key") && point["key"].is_string() && sw.unavailableMonths.count(point["key"].get<std::string>())) {
      point["value"] = nullptr;
      point["state"] = "unavailable";
      point.erase("projected");
    }
  if (a.compareFrom.empty()) {
    summary["comparison_reason"] = "Choose a comparison period to compare Sales.";
    return summary;
  }
  std::optional<Window> read;
  if (!compared) read = windowOf(conn, ledgers, a.company, a.compareFrom, a.compareTo, Lines::SalesOnly);
  const Window& before = compared ? *compared : *read;
  const Figures p = figuresOf(before, a.compareFrom, a.compareTo);
  // The label ends where the comparison's books do.
  const std::string end = !before.booksEnd.empty() && before.booksEnd < a.compareTo ? std::max(before.booksEnd, a.compareFrom)
                                                                                    : a.compareTo;
  summary["comparison_label"] = reportDate(a.compareFrom) + " to " + reportDate(end);
  if (p.bills > 0 || p.returns != 0) summary["comparison_available"] = true;
  else summary["comparison_reason"] = "No Sales evidence in the comparison period.";
  // The comparison's buckets, each at the same place in its period.
  std::vector<Month> previous;
  if (monthly) {
    previous = monthsOf(a.compareFrom, a.compareTo);
  } else {
    for (QDate first = dayOf(a.compareFrom); ymdOf(first) <= a.compareTo; first = first.addDays(7))
      previous.push_back({ymdOf(first), first.toString(QStringLiteral("dd MMM yyyy")).toStdString(), ymdOf(first),
                          std::min(a.compareTo, ymdOf(first.addDays(6)))});
  }
  Json compare = Json::array();
  for (std::size_t i = 0; i < chart.size(); ++i) {
    Json point{{"key", chart[i]["key"]}, {"label", chart[i]["label"]}, {"value", chart[i]["value"]},
               {"previous_label", i < previous.size() ? previous[i].label : std::string("Previous")},
               {"previous_value", i < previous.size() ? rupees(figuresOf(before, previous[i].from, previous[i].to).net) : 0.0}};
    if (chart[i].contains("state")) point["state"] = chart[i]["state"];
    compare.push_back(std::move(point));
  }
  summary["compare_chart"] = std::move(compare);
  summary["chart_comparison_available"] = true;
  summary["chart_cumulative_label"] = "Each bucket against the same place in the comparison period";
  return summary;
}

bool matches(const std::string& label, const std::string& query) {
  return query.empty() || lower(label).find(lower(query)) != std::string::npos;
}

// Largest first, then by name, then key.
void rank(std::vector<Ranked>& rows) {
  std::sort(rows.begin(), rows.end(), [](const Ranked& a, const Ranked& b) {
    if (a.amount != b.amount) return a.amount > b.amount;
    if (a.label != b.label) return a.label < b.label;
    return a.key < b.key;
  });
}

Json sectionOf(const char* id, const char* title, const char* kind, std::vector<Ranked> all, const Ask& a,
               bool withPrevious, bool canOpen, const FinalSalesSwitches& sw) {
  rank(all);
  Paise total = 0;
  for (const Ranked& r : all) total += r.amount;
  std::vector<const Ranked*> matched;
  for (const Ranked& r : all)
    if (matches(r.label, a.query)) matched.push_back(&r);
  Json rows = Json::array();
  for (const Ranked* r : matched) {
    if (std::int64_t(rows.size()) >= a.limit) break;
    Json row{{"key", r->key},       {"kind", kind},          {"label", r->label},        {"amount", rupees(r->amount)},
             {"share_pct", share(r->amount, total)}, {"bills", r->bills}, {"can_open", canOpen}};
    if (std::string(kind) == "customer") row["ledger_guid"] = r->guid;
    if (withPrevious) {
      row["comparison_available"] = true;
      row["previous_amount"] = rupees(r->previous);
      row["change_pct"] = r->previous != 0 ? Json(std::round(double(r->amount - r->previous) / double(std::llabs(r->previous)) * 10000.0) / 100.0)
                                           : Json(nullptr);
    }
    rows.push_back(std::move(row));
  }
  const bool more = std::int64_t(matched.size()) > a.limit;
  Json s{{"id", id},       {"title", title},       {"state", all.empty() ? "no_activity" : "available"},
         {"basis", kBasis},   {"total", rupees(total)},
         {"matched_count", std::int64_t(matched.size())}, {"has_more", more}, {"rows", std::move(rows)}};
  if (more && !sw.pagingWithoutNext) s["next_limit"] = std::int64_t(matched.size());
  return s;
}

Splits splitsOf(const Window& w, const std::string& from, const std::string& to, const Window* before) {
  // A row's bills are its sales vouchers: each voucher is one sale of the window (its key is unique) and
  // names an item or ledger once, so counting them counts the distinct bills. Unordered: the rows are
  // ranked by amount, name and key after.
  std::unordered_map<std::string, Ranked> customers, items, ledgers, bare;
  Splits out;
  const auto entry = [](std::unordered_map<std::string, Ranked>& in, const std::string& name) -> Ranked& {
    const auto [it, made] = in.try_emplace(name);
    if (made) it->second.key = it->second.label = name;
    return it->second;
  };
  for (const Sale& s : w.sales) {
    if (s.date < from || s.date > to) continue;
    Ranked& c = customers[s.partyGuid];
    if (c.key.empty()) c.key = c.guid = s.partyGuid;
    if (c.label != s.party) c.label = s.party;
    c.amount += s.sales;
    if (!s.creditNote) ++c.bills;
    for (const auto& [name, item] : s.byItem) {
      Ranked& r = entry(items, name);
      const std::string& key = item.guid.empty() ? name : item.guid;
      if (r.key != key) r.key = key;
      r.amount += item.value;
      out.itemsTotal += item.value;
      if (!s.creditNote) ++r.bills;
    }
    for (const auto& [name, amount] : s.byLedger) {
      Ranked& r = entry(ledgers, name);
      r.amount += amount;
      if (!s.creditNote) ++r.bills;
      if (s.byItem.empty()) {
        Ranked& b = entry(bare, name);
        b.amount += amount;
        out.withoutItems += amount;
        if (!s.creditNote) ++b.bills;
      }
    }
  }
  if (before)
    for (const Sale& s : before->sales)
      if (const auto it = customers.find(s.partyGuid); it != customers.end()) it->second.previous += s.sales;
  const auto list = [](std::unordered_map<std::string, Ranked>& from, std::vector<Ranked>& to) {
    to.reserve(from.size());
    for (auto& [k, r] : from) to.push_back(std::move(r));
  };
  list(customers, out.customers);
  list(items, out.items);
  list(ledgers, out.ledgers);
  list(bare, out.ledgersWithoutItems);
  return out;
}

Json contributionOf(const Ask& a, const Window& w, const Window* before, bool pending, const FinalSalesSwitches& sw) {
  const Splits s = splitsOf(w, a.from, a.to, before);
  const Figures f = figuresOf(w, a.from, a.to);
  const bool previous = before != nullptr;
  Json customers{{"id", "customers"},
                 {"label", "Customers"},
                 {"sections", Json::array({sectionOf("customer", "Customers", "customer", s.customers, a, previous, true, sw)})}};
  Json items{{"id", "items_ledgers"}, {"label", "Items & ledgers"}, {"sections", Json::array()}};
  if (!s.items.empty()) items["sections"].push_back(sectionOf("item", "Items", "item", s.items, a, false, true, sw));
  items["sections"].push_back(sectionOf("sales_ledger", "Sales ledgers", "sales_ledger", s.ledgers, a, false, true, sw));
  Json ledgerTab{{"id", "sales_ledgers"},
                 {"label", "Sales without items"},
                 {"sections", Json::array({sectionOf("sales_ledger", "Sales ledgers", "sales_ledger", s.ledgersWithoutItems, a,
                                                     false, true, sw)})}};
  Json out{{"query", a.query},
           {"tabs", Json::array({std::move(customers), std::move(items)})},
           {"ledger_tab", std::move(ledgerTab)},
           {"item_amount", rupees(s.itemsTotal)},
           {"sales_without_items_amount", rupees(s.withoutItems)},
           {"residual_amount", rupees(f.net - s.itemsTotal - s.withoutItems)},
           {"comparison_pending", pending}};
  return out;
}

std::vector<DrillRow> drillRows(const Window& w, const std::string& kind, const std::string& key) {
  std::vector<DrillRow> out;
  for (const Sale& s : w.sales) {
    std::optional<Paise> part;
    if (kind == "all") {
      if (key == "gross_sales" || key == "bills") {
        if (!s.creditNote) part = key == "bills" ? s.sales : s.sales;
      } else if (key == "returns") {
        if (s.creditNote) part = s.sales;
      } else if (key == "gst") {
        part = s.gst;
      } else if (key == "invoice_value") {
        part = s.invoice;
      } else if (key == "other_invoice_adjustments") {
        if (s.other != 0) part = s.other;
      } else {
        part = s.sales;
      }
    } else if (kind == "customer") {
      if (s.partyGuid == key) part = s.sales;
    } else if (kind == "item") {
      for (const auto& [name, item] : s.byItem)
        if (item.guid == key || name == key) part = part.value_or(0) + item.value;
    } else if (kind == "sales_ledger") {
      if (const auto it = s.byLedger.find(key); it != s.byLedger.end()) part = it->second;
    }
    if (part) out.push_back({&s, *part});
  }
  std::stable_sort(out.begin(), out.end(), [](const DrillRow& a, const DrillRow& b) { return a.sale->date > b.sale->date; });
  return out;
}

Json rowsOfLines(const std::vector<Json>& lines, std::initializer_list<const char*> keep) {
  Json out = Json::array();
  for (const Json& l : lines) {
    Json row = Json::object();
    for (const char* k : keep)
      if (l.contains(k)) row[k] = l.at(k);
    out.push_back(std::move(row));
  }
  return out;
}

// A window as windowOf reads it, from the kept ones when the books have not changed since.
std::shared_ptr<const Window> windowFor(Reads* reads, pg_conn* conn, const Ledgers& ledgers, const std::string& company,
                                        const std::string& from, const std::string& to, Lines read) {
  if (!reads) return std::make_shared<const Window>(windowOf(conn, ledgers, company, from, to, read));
  const std::string version = reads->windows.version(conn);
  const std::string key = company + "|" + from + "|" + to + "|" + std::to_string(int(read));
  if (auto held = reads->windows.find(version, key)) return held;
  // A window with its item lines reads them over a side connection beside its ledger lines.
  SideConnection forItems(read == Lines::WithItems ? &reads->side : nullptr, conn);
  auto made = std::make_shared<const Window>(windowOf(conn, ledgers, company, from, to, read, forItems.conn));
  reads->windows.keep(version, key, made);
  return made;
}

std::future<BesideWindow> readBeside(pg_conn* conn, Reads* reads, const Ask& a, const Json& request, const FinalSalesSwitches& sw) {
  if (!reads) return std::async(std::launch::deferred, [] { return BesideWindow{}; });
  const cloud_standin::HomeFiguresSwitches homeSwitches = sw.homeFigures ? *sw.homeFigures : cloud_standin::HomeFiguresSwitches{};
  return std::async(std::launch::async, [reads, conn, a, request, homeSwitches] {
    BesideWindow out;
    SideConnection forHome(&reads->side, conn), forBefore(&reads->side, conn);
    std::future<Json> home;
    if (forHome.conn)
      home = std::async(std::launch::async, [&forHome, &request, &homeSwitches] {
        return cloud_standin::homeSalesSummary(forHome.conn, request, homeSwitches);
      });
    if (!a.compareFrom.empty() && forBefore.conn)
      out.before = windowFor(reads, forBefore.conn, Ledgers(forBefore.conn, a.company), a.company, a.compareFrom, a.compareTo,
                             Lines::SalesOnly);
    if (home.valid()) out.home = home.get();
    return out;
  });
}

// The summary's own switches: last year still pending, a figure left out.
void bendSummary(Json& summary, const Ask& a, const FinalSalesSwitches& sw) {
  if (sw.comparisonPending && !a.compareFrom.empty()) summary["comparison_pending"] = true;
  if (!sw.withoutSummaryFigure.empty()) summary.erase(sw.withoutSummaryFigure);
}

Json finalSalesSummaryReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads) {
  const Ask a = askOf(request);
  std::future<BesideWindow> beside = readBeside(conn, reads, a, request, sw);
  const Ledgers ledgers(conn, a.company);
  const std::shared_ptr<const Window> held = windowFor(reads, conn, ledgers, a.company, a.from, a.to);
  const Window& w = *held;
  BesideWindow read = beside.get();
  // The summary is the home figure's too: its echo follows the home figures' switches as well.
  Json selection;
  Json summary = summaryOf(conn, ledgers, a, w, read.before ? &*read.before : nullptr, request, sw, &selection,
                           read.home ? &*read.home : nullptr);
  if (!sw.wrongEchoKey.empty() && selection.contains(sw.wrongEchoKey)) selection[sw.wrongEchoKey] = "elsewhere";
  bendSummary(summary, a, sw);
  return Json{{"page_id", "sales.dashboard.summary"}, {"selection", std::move(selection)}, {"summary", std::move(summary)}};
}

Json finalSalesContributionReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads) {
  const Ask a = askOf(request);
  const Ledgers ledgers(conn, a.company);
  const std::shared_ptr<const Window> held = windowFor(reads, conn, ledgers, a.company, a.from, a.to, Lines::WithItems);
  const Window& w = *held;
  // The quick read leaves the comparison's previous figures to the whole dashboard.
  Json contribution = contributionOf(a, w, nullptr, !a.compareFrom.empty(), sw);
  return Json{{"page_id", "sales.dashboard.contribution"},
              {"selection", selectionOf(a, request, sw)},
              {"query", a.query},
              {"contribution", std::move(contribution)}};
}

Json finalSalesDashboardReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads,
                              const cloud_standin::SalesDashboardSwitches& home) {
  const Ask a = askOf(request);
  std::future<BesideWindow> beside = readBeside(conn, reads, a, request, sw);
  const Ledgers ledgers(conn, a.company);
  const std::shared_ptr<const Window> held = windowFor(reads, conn, ledgers, a.company, a.from, a.to, Lines::WithItems);
  const Window& w = *held;
  BesideWindow read = beside.get();
  std::shared_ptr<const Window>& before = read.before;
  if (!a.compareFrom.empty() && !before)
    before = windowFor(reads, conn, ledgers, a.company, a.compareFrom, a.compareTo, Lines::SalesOnly);
  Json reply{{"page_id", "sales.dashboard"},
             {"selection", selectionOf(a, request, sw)},
             {"summary", summaryOf(conn, ledgers, a, w, before ? &*before : nullptr, request, sw, nullptr, read.home ? &*read.home : nullptr)},
             {"contribution", contributionOf(a, w, before ? &*before : nullptr, false, sw)},
             {"prepared_loading", Json::object()}};
  bendSummary(reply["summary"], a, sw);
  if (a.currentOnly) {
    const Splits s = splitsOf(w, a.from, a.to, nullptr);
    Json sections = Json::array();
    sections.push_back(sectionOf("customer", "Customers", "customer", s.customers, a, false, true, sw));
    if (!s.items.empty()) sections.push_back(sectionOf("item", "Items", "item", s.items, a, false, true, sw));
    Json ledgerSection = sectionOf("sales_ledger", "Sales ledgers", "sales_ledger", s.ledgers, a, false, true, sw);
    if (!w.journals.empty()) {
      // The book adjustment: Sales Accounts lines of journals without a party, as one row.
      Paise adjusted = 0;
      for (const auto& [ledger, amount] : w.journals) adjusted += amount;
      Json other = sectionOf("other", "Other sales", "other", {Ranked{"adjustment", "Book adjustment", "", adjusted, 0, 0}}, a, false,
                             false, sw);
      other["adjustment_label"] = "Sales ledger adjustments outside sales vouchers";
      ledgerSection["additional_sections"] = Json::array({std::move(other)});
    }
    sections.push_back(std::move(ledgerSection));
    reply["month_focus"] = Json{{"sections", std::move(sections)}};
  }
  // The home cards' switches: another company echoed, or sales read as if they carried no item lines.
  if (!home.echoCompany.empty()) reply["selection"]["company_guid"] = home.echoCompany;
  if (home.withoutItemLines)
    for (Json& tab : reply["contribution"]["tabs"]) {
      Json kept = Json::array();
      for (Json& section : tab["sections"])
        if (section.value("id", "") != "item") kept.push_back(std::move(section));
      tab["sections"] = std::move(kept);
    }
  return reply;
}

// ---- sales by place ----

const char* const kGeoLevels[] = {"world", "country", "state", "district", "city"};
const char* const kGeoLevelLabels[] = {"World", "Country", "State", "District", "Town"};
const char* const kGeoChildTitles[] = {"Countries", "States", "Districts", "Towns"};

}  // namespace final_sales

namespace cloud_standin {

Json finalSalesSummary(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) { return final_sales::finalSalesSummaryReply(conn, request, sw); }
Json finalSalesContribution(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) { return final_sales::finalSalesContributionReply(conn, request, sw); }
Json finalSalesDashboard(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) { return final_sales::finalSalesDashboardReply(conn, request, sw); }
Json finalSalesGeography(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) { return final_sales::finalSalesGeographyReply(conn, request, sw); }
Json finalSalesDrill(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) { return final_sales::finalSalesDrillReply(conn, request, sw); }
Json finalSalesVoucher(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) { return final_sales::finalSalesVoucherReply(conn, request, sw); }

// The indexes the period reads go by, the same as other routes' where they meet: a voucher's lines with
// their ledger and paise, and the vouchers by their date (the books' last day). Made once, with the routes.
const char* const kFinalSalesIndexesSql[] = {
    stored_rows::kVoucherLineAmountsIndexSql,
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_dates ON ingest_rows (company_guid, (row->>'date'))"
    " WHERE tbl = 'vouchers'",
};

void registerFinalSalesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                              std::shared_ptr<FinalSalesSwitches> switches) {
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), kFinalSalesIndexesSql, "sales dashboard index");
  using Call = Json (*)(pg_conn*, const Json&, const FinalSalesSwitches&);
  const auto route = [&standin, cloud, switches](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {name, "companyGuid", false},
                        [switches, call](pg_conn* conn, const Json& body) { return call(conn, body, *switches); });
  };
  // A store made before the rows' mark kept its own count with a trigger of its own: that trigger goes.
  if (cloud->store) {
    PGresult* dropped = PQexec(cloud->store->connection(), "DROP TRIGGER IF EXISTS ingest_rows_books_version ON ingest_rows");
    PQclear(dropped);
  }
  // The windows kept between the pages' requests, and the summary's and the dashboard's independent reads
  // at once over connections of their own.
  auto reads = cloud->store ? std::make_shared<final_sales::Reads>() : nullptr;
  using Shared = Json (*)(pg_conn*, const Json&, const FinalSalesSwitches&, final_sales::Reads*);
  const auto shared = [&standin, cloud, switches, reads](const char* name, Shared call) {
    addCompanyReadRoute(standin, cloud, {name, "companyGuid", false}, [switches, reads, call](pg_conn* conn, const Json& body) {
      return call(conn, body, *switches, reads.get());
    });
  };
  shared("getFinalSalesSummary", &final_sales::finalSalesSummaryReply);
  shared("getFinalSalesContribution", &final_sales::finalSalesContributionReply);
  addCompanyReadRoute(standin, cloud, {"getFinalSalesDashboard", "companyGuid", false}, [cloud, switches, reads](pg_conn* conn, const Json& body) {
    return final_sales::finalSalesDashboardReply(conn, body, *switches, reads.get(), cloud->salesDashboard);
  });
  shared("getFinalSalesGeography", &final_sales::finalSalesGeographyReply);
  shared("getFinalSalesDashboardDrill", &final_sales::finalSalesDrillReply);
  shared("getFinalSalesGeographyDrill", &final_sales::finalSalesDrillReply);
  route("getFinalSalesDashboardVoucher", &finalSalesVoucher);
}

}  // namespace cloud_standin
