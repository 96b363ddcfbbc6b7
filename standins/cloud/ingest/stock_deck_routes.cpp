/*
 * Answers two RPC calls over a company's stored books: the last voucher day, and one page of the
 * items in stock on a period's last day with sums over the whole stock. The second call gathers
 * items with their movement and cover, sums them, orders them within a unit where needed, then
 * cuts the page and builds its rows. The sums are taken before the unit and page cuts, so they
 * stay the same from page to page. Both handlers run the same guard before any book is read, and
 * share the cloud and the switches through captured pointers.
 */
#include "standins/cloud/ingest/stock_deck_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "core/json.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace stock_deck_sql {

// Both routes and their guard build every refusal body of their own here, so a caller can rely on
// finding error.code and error.message in the same place.
Json deckRefusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// An aggregate without GROUP BY returns one row even when no voucher matches, so a company without
// dated vouchers gives a NULL day, not an empty result.
const char* const kBooksEndSql =
    "SELECT max(voucher_day) FROM books_stored($1, 'vouchers') WHERE voucher_day IS NOT NULL";

// Per item name over the period: inward and outward quantity of the counting stock lines, exact texts.
const char* const kFlowsSql =
    "WITH l AS (SELECT coalesce(i.row->>'stock_item_name', '') AS name,"
    " coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') AS inward,"
    " abs(CASE WHEN jsonb_typeof(i.row->'actual_qty') = 'number' THEN (i.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(i.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) AS q"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3)"
    " SELECT name, coalesce(sum(q) FILTER (WHERE inward), 0)::text, coalesce(sum(q) FILTER (WHERE NOT inward), 0)::text"
    " FROM l GROUP BY name";

// Text that is not a real yyyyMMdd day gives an invalid QDate. The position route tests for that
// before the date arithmetic further down relies on it.
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

// "12.500" -> "12.5", "-0" -> "0".
std::string tidy(std::string s) {
  // Zeros are stripped only behind a decimal point; without this test "100" would shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    // When the whole fraction was zeros the point is left over: "12.000" becomes "12." and then
    // "12".
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // This comes after the stripping, so "-0.00", by now "-0", also reads as plain "0".
  if (s == "-0" || s.empty()) s = "0";
  return s;
}

// Amounts become whole paise so that sums add up exactly instead of gathering floating-point
// drift. Halves round away from zero, and text that does not start with a number counts as 0.
std::int64_t paiseOf(const std::string& text) { return std::llround(std::strtod(text.c_str(), nullptr) * 100); }
std::string rupeesOf(std::int64_t paise) {
  // The sign is written separately because integer division would lose it below one rupee: -50
  // paise gives 50 / 100 = 0 and 50 % 100 = 50, printed as "-0.50".
  const std::int64_t a = std::llabs(paise);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", paise < 0 ? "-" : "", static_cast<long long>(a / 100), static_cast<long long>(a % 100));
  return buf;
}

// Quantities are held twice: the texts go into the reply unchanged, while the double serves
// comparison and division only.
struct Item {
  std::string guid, name, unit, quantity;
  // Empty means no value is known for the item, which is kept apart from a value of zero in the
  // sums, the order and the row.
  std::optional<std::string> value;
  double qty = 0;
  // These defaults stand for an item that has no stock lines in the period.
  std::string in = "0", out = "0";
  std::optional<double> coverDays;
};

std::string textArg(const Json& body, const char* key) {
  const std::optional<QString> t = json::string(body, key);
  return t ? t->toStdString() : std::string();
}

}  // namespace stock_deck_sql

using namespace stock_deck_sql;

namespace {

// The items in stock on the period's last day (their quantity read and not zero), each with its opening,
// inward and outward quantities and the days its stock covers at the period's outward pace.
std::vector<Item> positionItems(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                std::map<std::string, std::string>& openings) {
  std::vector<Item> items;
  for (const StockItemOn& s : stockItemsOn(conn, company, to)) {
    // An unread quantity is skipped rather than taken as nil. Quantities below zero pass both
    // tests and stay in the list.
    if (!s.quantity) continue;
    const double q = std::strtod(s.quantity->c_str(), nullptr);
    if (q == 0) continue;
    // The initialiser follows the field order of Item; movement and cover keep their defaults
    // until the loop below fills them.
    items.push_back({s.guid, s.name, s.unit, tidy(*s.quantity), s.value, q});
  }
  // The opening stock is the closing stock of the day before the period, so a period from 20240401
  // reads 20240331. Items no longer in stock may land in this map too; it is only ever looked up
  // by the GUID of a listed item.
  for (const StockItemOn& s : stockItemsOn(conn, company, ymdOf(dayOf(from).addDays(-1))))
    if (s.quantity) openings[s.guid] = tidy(*s.quantity);
  // Movement is keyed by item name, since the flow query groups its lines by name and returns no
  // GUID. The spelling must match the stock item's name exactly, or the item keeps "0" for both
  // directions.
  std::map<std::string, std::pair<std::string, std::string>> flows;
  for (const stored_rows::TextRow& f : stored_rows::textRows(conn, kFlowsSql, {company, from, to}))
    flows[f[0].value_or("")] = {tidy(f[1].value_or("0")), tidy(f[2].value_or("0"))};
  // Both end days count: 20240401 to 20240430 is 29 days apart, hence 30 days.
  const qint64 days = dayOf(from).daysTo(dayOf(to)) + 1;
  for (Item& it : items) {
    const auto f = flows.find(it.name);
    if (f != flows.end()) std::tie(it.in, it.out) = f->second;
    const double out = std::strtod(it.out.c_str(), nullptr);
    // With 60 going out over 30 days the pace is 2 a day, so a stock of 45 covers 22.5 days.
    // Without outward movement, or with stock below zero, cover stays empty; the first test also
    // prevents a division by zero.
    if (out > 0 && it.qty > 0) it.coverDays = it.qty / (out / double(days));
  }
  return items;
}

// The register's sums over every item in stock, before any unit or page cut.
struct PositionSums {
  // The first three are amounts in paise, with known always equal to positive plus negative; the
  // last two are item counts.
  std::int64_t known = 0, positive = 0, negative = 0, negatives = 0, unvalued = 0;
  std::vector<std::string> units;
};

PositionSums positionSums(const std::vector<Item>& items) {
  PositionSums sums;
  std::int64_t &known = sums.known, &positive = sums.positive, &negative = sums.negative, &negatives = sums.negatives,
               &unvalued = sums.unvalued;
  std::vector<std::string>& units = sums.units;
  for (const Item& it : items) {
    // The unit is noted before the value test, so a unit used only by unvalued items can still be
    // chosen.
    if (std::find(units.begin(), units.end(), it.unit) == units.end()) units.push_back(it.unit);
    if (!it.value) {
      ++unvalued;
      continue;
    }
    // Each item is rounded to paise before adding, by the same function its row uses, so the
    // subtotal equals the sum of the values shown in the rows.
    const std::int64_t p = paiseOf(*it.value);
    known += p;
    if (p < 0) {
      negative += p;
      ++negatives;
    } else {
      // A value of exactly zero lands here, which changes no amount and is not counted as
      // negative.
      positive += p;
    }
  }
  // The sorted order also decides the default unit of the quantity order, which is the first in
  // this list.
  std::sort(units.begin(), units.end());
  return sums;
}

// The items of the chosen unit (for the quantity order) in the order asked, by name where it ties.
std::vector<const Item*> positionOrder(const std::vector<Item>& items, const std::string& sort, const std::string& selectedUnit) {
  // The pointers refer into the caller's vector, which must outlive this list and must not be
  // resized meanwhile.
  std::vector<const Item*> order;
  for (const Item& it : items)
    if (selectedUnit.empty() || it.unit == selectedUnit) order.push_back(&it);
  // An item without a value compares as -1e300, which puts it last under "high_value" and first
  // under "low_value".
  const auto valueOf = [](const Item* i) { return i->value ? std::strtod(i->value->c_str(), nullptr) : -1e300; };
  const auto byName = [](const Item* a, const Item* b) {
    const QString la = QString::fromStdString(a->name).toLower(), lb = QString::fromStdString(b->name).toLower();
    // The GUID settles names that differ only in case, so the order does not shift between two
    // page requests.
    return la != lb ? la < lb : a->guid < b->guid;
  };
  // Name order is laid down first, and the stable sorts below keep it among equals. "name_az" has
  // no branch of its own and ends with this order.
  std::stable_sort(order.begin(), order.end(), byName);
  if (sort == "high_value")
    std::stable_sort(order.begin(), order.end(), [&](const Item* a, const Item* b) { return valueOf(a) > valueOf(b); });
  else if (sort == "low_value")
    std::stable_sort(order.begin(), order.end(), [&](const Item* a, const Item* b) { return valueOf(a) < valueOf(b); });
  else if (sort == "high_qty")
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->qty > b->qty; });
  else if (sort == "cover_asc")
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) {
      // Items without a cover figure compare as 1e300 and so follow all those that have one.
      return a->coverDays.value_or(1e300) < b->coverDays.value_or(1e300);
    });
  return order;
}

// One item's row: its quantity, value (or why it has none), movement and how long its stock lasts.
Json positionRow(const Item& it, std::map<std::string, std::string>& openings) {
  // An item with no quantity read for the day before the period shows an opening of "0".
  Json row{{"item_guid", it.guid}, {"name", it.name}, {"unit", it.unit},
           {"exact_decimal", {{"raw_quantity", it.quantity}}},
           {"movement", {{"available", true}, {"opening_quantity", openings.count(it.guid) ? openings[it.guid] : "0"},
                         {"inward_quantity", it.in}, {"outward_quantity", it.out}}}};
  if (it.value) {
    // The number and the exact text both come from the rounded paise, so they cannot disagree.
    row["value"] = double(paiseOf(*it.value)) / 100;
    row["exact_decimal"]["value"] = rupeesOf(paiseOf(*it.value));
  } else {
    // The value stays present as null with a note, while exact_decimal gets no value key at all.
    row["value"] = nullptr;
    row["value_note"] = "No cost rate is recorded for this item.";
  }
  if (it.coverDays) {
    const double d = *it.coverDays;
    // The limits are strict: exactly 15 and exactly 365 days are both "steady".
    const std::string band = d > 365 ? "over a year" : d < 15 ? "low" : "steady";
    // The low flag tests the unrounded figure, so 14.96 days is low although days shows 15.0. The
    // label cuts the fraction off instead of rounding, giving "14 days".
    row["cover"] = {{"available", true}, {"low", d < 15}, {"band", band}, {"days", std::round(d * 10) / 10},
                    {"label", std::to_string(std::int64_t(d)) + " days"}};
  } else {
    // Stock below zero is named first, even when nothing went out either. A quantity of zero
    // cannot reach this point, as such items were dropped on reading.
    row["cover"] = {{"available", false},
                    {"reason", it.qty < 0 ? "Stock is below zero, so it lasts no days."
                                          : "Nothing went out in this period, so there is no pace to go by."}};
  }
  return row;
}

// The register: every item in stock's value, the total only when each has one, and the units to choose from.
Json positionRegister(const std::vector<Item>& items, const PositionSums& sums, const std::string& selectedUnit,
                      const StockDeckSwitches& switches) {
  const std::int64_t known = sums.known, positive = sums.positive, negative = sums.negative, negatives = sums.negatives,
                     unvalued = sums.unvalued;
  const std::vector<std::string>& units = sums.units;
  // The counts cover all items in stock, not just the chosen unit; the page's matched_item_count
  // is the one that follows the unit.
  Json reg{{"total_item_count", std::int64_t(items.size())},
           {"known_value_subtotal", double(known) / 100},
           {"positive_value_total", double(positive) / 100},
           {"negative_value_total", double(negative) / 100},
           {"negative_value_item_count", negatives},
           {"unvalued_item_count", unvalued},
           {"calculated_value_item_count", std::int64_t(items.size()) - unvalued},
           {"reported_value_item_count", 0},
           {"identity_coverage_available", true},
           {"available_units", units},
           {"exact_decimal", {{"known_value_subtotal", rupeesOf(known)},
                              {"positive_value_total", rupeesOf(positive)},
                              {"negative_value_total", rupeesOf(negative)}}}};
  // The total stands only when every item in stock has a value.
  if (unvalued == 0) {
    // With even one unvalued item, total_value is left out in both forms and only the subtotal
    // remains. An empty stock has no unvalued item, so its total is given as 0.
    reg["total_value"] = double(known) / 100;
    reg["exact_decimal"]["total_value"] = rupeesOf(known);
  }
  reg["selected_unit"] = selectedUnit.empty() ? Json() : Json(selectedUnit);
  // The named figure is taken out of both the plain and the exact block, so neither form of it
  // remains in the reply.
  if (!switches.withoutFigure.empty()) {
    reg.erase(switches.withoutFigure);
    reg["exact_decimal"].erase(switches.withoutFigure);
  }
  return reg;
}

// "getFinalStockItemPosition": one page of the items in stock on the period's last day, with the register.
Json stockItemPositionData(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                           const std::string& sort, const std::string& unitAsked, std::int64_t offset, std::int64_t size,
                           const StockDeckSwitches& switches) {
  std::map<std::string, std::string> openings;
  // This call also fills openings, so it must run before any row is built.
  const std::vector<Item> items = positionItems(conn, company, from, to, openings);
  const PositionSums sums = positionSums(items);
  const std::vector<std::string>& units = sums.units;
  std::string selectedUnit;
  // Quantities compare only within one unit, so just this sort picks one. A unit not in stock
  // falls back to the first: with "Kg" and "Nos" held, asking for "Box" selects "Kg". Other sorts
  // ignore the unit asked.
  if (sort == "high_qty" && !units.empty())
    selectedUnit = std::find(units.begin(), units.end(), unitAsked) != units.end() ? unitAsked : units.front();
  const std::vector<const Item*> order = positionOrder(items, sort, selectedUnit);
  Json rows = Json::array();
  const std::int64_t matched = std::int64_t(order.size());
  // An offset at or past the end yields no rows, not an error.
  for (std::int64_t k = offset; k < matched && k < offset + size; ++k) rows.push_back(positionRow(*order[size_t(k)], openings));
  // With 23 matches and a size of 10, offset 10 gives 10 rows and 20 < 23, so the next offset is
  // 20. Offset 20 gives 3 rows, 23 < 23 fails, and next_offset is null.
  const bool more = offset + std::int64_t(rows.size()) < matched;
  Json reg = positionRegister(items, sums, selectedUnit, switches);
  Json data{{"company_guid", company},
            {"from_date", from},
            {"to_date", switches.echoOtherToDate.empty() ? to : switches.echoOtherToDate},
            {"sort", sort},
            {"rows", std::move(rows)},
            {"page", {{"has_more", more}, {"next_offset", more ? Json(offset + size) : Json()}, {"matched_item_count", matched}}},
            {"register", std::move(reg)},
            {"presentation", Json::object()},
            {"information",
             {{"value", "Each item's closing quantity on the last day at its cost rate, summed."},
              {"quantity", "The opening stock plus every counting stock line up to the last day."},
              {"in_out", "Inward and outward quantities of the stock lines dated in the period."},
              {"enough_for", "The closing quantity over the period's average daily outward quantity."},
              {"withheld", "An item without a cost rate has no value and is left out of the total."}}}};
  return data;
}

}  // namespace

void registerStockDeckRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                             std::shared_ptr<StockDeckSwitches> switches) {
  // The handlers dereference the switches without a test, so a null pointer is replaced by
  // defaults here. A caller that passes its own object can change it later, and the next request
  // reads the new settings.
  if (!switches) switches = std::make_shared<StockDeckSwitches>();
  // The caller must be a member, and the company one of the caller's workspace.
  const auto guard = [cloud](const RecordedRequest& request, Responder& r, const std::string& company) {
    // On every false return the guard has already sent the reply, so a handler must stop at once
    // and not answer again.
    if (!cloud->workspaces) {
      r.replyJson(403, deckRefusal("role_restricted", "No workspace is known here."));
      return false;
    }
    if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
      r.replyJson(refused->status, refused->envelope);
      return false;
    }
    if (company.empty()) {
      r.replyJson(400, deckRefusal("invalid_request", "companyGuid is required."));
      return false;
    }
    const std::string holder = cloud->store->holderOf(company);
    // Only a company held by a different account is refused here; one with no holder passes on to
    // the read.
    if (!holder.empty() && holder != request.header("x-account-id").toStdString()) {
      r.replyJson(403, deckRefusal("company_not_in_workspace", "This company is not in the selected workspace."));
      return false;
    }
    return true;
  };

  standin.addRoute("POST", "/v1/rpc/getPostingBooksEnd",
                   [cloud, guard, switches](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     const std::string company = textArg(request.json(), "companyGuid");
                     if (!guard(request, *r, company)) return;
                     try {
                       const auto rows = stored_rows::textRows(cloud->store->connection(), kBooksEndSql, {company});
                       // A set switch wins over the stored day; a NULL day turns into empty text,
                       // which the reply below gives as null.
                       const std::string end = !switches->booksEnd.empty() ? switches->booksEnd
                                               : rows.empty()             ? std::string()
                                                                          : rows[0][0].value_or("");
                       r->replyJson(200, Json{{"ok", true},
                                              {"data", {{"company_guid", company},
                                                        {"booksEndDate", end.empty() ? Json() : Json(end)}}}});
                     } catch (const IngestRefusalError& e) {
                       r->replyJson(e.status, deckRefusal(e.code, e.what()));
                     }
                   });

  standin.addRoute("POST", "/v1/rpc/getFinalStockItemPosition",
                   [cloud, guard, switches](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    const Json body = request.json();
    const std::string company = textArg(body, "companyGuid");
    if (!guard(request, *r, company)) return;
    const std::string from = textArg(body, "fromDate"), to = textArg(body, "toDate");
    std::string sort = textArg(body, "sort");
    if (sort.empty()) sort = "high_value";
    const std::string unitAsked = textArg(body, "unit");
    // Comparing the texts is enough for the order, because by then both are known to be valid
    // yyyyMMdd days, and these sort as text just as they do by date.
    if (!dayOf(from).isValid() || !dayOf(to).isValid() || from > to) {
      r->replyJson(400, deckRefusal("invalid_request", "fromDate and toDate (yyyyMMdd, in order) are required."));
      return;
    }
    // Keep this list in step with the branches of positionOrder: a sort allowed here without a
    // branch there would silently come out in name order.
    static const std::vector<std::string> sorts = {"high_value", "low_value", "high_qty", "name_az", "cover_asc"};
    if (std::find(sorts.begin(), sorts.end(), sort) == sorts.end()) {
      r->replyJson(400, deckRefusal("invalid_request", "sort is not one of the item orders."));
      return;
    }
    // The defaults apply only to absent keys. A key that is present but does not read as an
    // integer stays empty and is refused below, not replaced by the default.
    const std::optional<qint64> offsetArg = json::has(body, "offset") ? json::integer(body, "offset") : std::optional<qint64>(0);
    const std::optional<qint64> sizeArg = json::has(body, "pageSize") ? json::integer(body, "pageSize") : std::optional<qint64>(10);
    if (!offsetArg || *offsetArg < 0 || !sizeArg || *sizeArg < 1 || *sizeArg > 500) {
      r->replyJson(400, deckRefusal("invalid_request", "offset must be 0 or more and pageSize from 1 to 500."));
      return;
    }
    try {
      r->replyJson(200, Json{{"ok", true},
                             {"data", stockItemPositionData(cloud->store->connection(), company, from, to, sort, unitAsked,
                                                            *offsetArg, *sizeArg, *switches)}});
    } catch (const IngestRefusalError& e) {
      // Only the ingest layer's own refusals become replies here, with their status and code;
      // other exceptions pass through.
      r->replyJson(e.status, deckRefusal(e.code, e.what()));
    }
  });
}

}  // namespace cloud_standin
