#include "standins/cloud/ingest/stock_dashboard_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/workspace_routes.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

namespace cloud_standin {
// Named, not anonymous: the unity build may put this file beside others with helpers of the same names.
namespace stock_dashboard_sql {

[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

std::string textField(const Json& body, const char* key) {
  const Json* v = json::find(body, key);
  if (!v || !v->is_string() || v->get<std::string>().empty()) bad(std::string(key) + " is required text.");
  return v->get<std::string>();
}
std::string dayField(const Json& body, const char* key) {
  const std::string s = textField(body, key);
  if (s.size() != 8 || !QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid())
    bad(std::string(key) + " must be a yyyyMMdd day.");
  return s;
}

// Paise of a PostgreSQL numeric text with at most two fraction digits ("-12.5", "87753.00").
std::int64_t paiseOf(const std::string& text) {
  std::string s = text;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t dot = s.find('.');
  const std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? std::string() : (s.substr(dot + 1) + "00").substr(0, 2);
  const std::int64_t p = (whole.empty() ? 0 : std::stoll(whole)) * 100 + (frac.empty() ? 0 : std::stoll(frac));
  return negative ? -p : p;
}
std::string rupeesText(std::int64_t paise) {
  const bool negative = paise < 0;
  const std::uint64_t a = negative ? 0ull - std::uint64_t(paise) : std::uint64_t(paise);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}
// A quantity text without trailing fraction zeros ("12.500" reads "12.5").
std::string tidy(std::string q) {
  if (q.find('.') != std::string::npos) {
    while (q.back() == '0') q.pop_back();
    if (q.back() == '.') q.pop_back();
  }
  return q == "-0" ? "0" : q;
}

struct Item {
  std::string guid, name, unit, quantity;
  double qty = 0;
  std::optional<std::int64_t> paise;
};

Json outputs() {
  const auto info = [](const char* text) { return Json{{"information", text}}; };
  return Json{{"total_value", info("The stock value at cost of every item on the date, net of items below zero.")},
              {"known_value_subtotal", info("The value of the items whose cost rate is known.")},
              {"total_item_count", info("Stock items holding stock, or below zero, on the date.")},
              {"quantity", info("The closing quantity in the item's own unit.")},
              {"share_percent", info("The item's share of the value of the items above zero.")}};
}

Json stockBlock(pg_conn* conn, const std::string& company, const std::string& asOn, const std::string& sort, bool all,
                const std::optional<std::string>& unit, const StockDashboardSwitches& sw) {
  std::vector<Item> items;
  for (const StockItemOn& s : stockItemsOn(conn, company, asOn)) {
    if (!s.quantity) continue;  // no closing on the date
    Item i{s.guid, s.name, s.unit, tidy(*s.quantity), std::strtod(s.quantity->c_str(), nullptr), std::nullopt};
    if (s.value) i.paise = paiseOf(*s.value);
    items.push_back(std::move(i));
  }
  // The share is of the items above zero: an item below zero (more sold than bought) is netted off the
  // total but left out of the shares, so no share passes 100 %.
  std::int64_t known = 0, above = 0, belowPaise = 0, below = 0;
  bool unknown = false;
  for (const Item& i : items) {
    if (!i.paise) {
      unknown = true;
      continue;
    }
    known += *i.paise;
    if (*i.paise > 0) above += *i.paise;
    if (i.qty < 0) {
      ++below;
      belowPaise += *i.paise;
    }
  }
  const auto shareOf = [&](std::int64_t p) { return std::round(double(p) / double(above) * 10000.0) / 100.0; };
  const bool quantity = sort.ends_with("_qty"), low = sort.starts_with("low_");

  // The units by their item count, most first, then by name.
  std::map<std::string, std::int64_t> unitCount;
  for (const Item& i : items) ++unitCount[i.unit];
  std::vector<std::pair<std::string, std::int64_t>> units(unitCount.begin(), unitCount.end());
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::optional<std::string> selected;
  if (quantity) {
    if (unit) {
      if (!unitCount.count(*unit)) bad("unit is not a unit of the items holding stock on this date.");
      selected = *unit;
    } else if (!units.empty()) {
      selected = units.front().first;
    }
  }

  std::vector<const Item*> ranked;
  for (const Item& i : items)
    if (!quantity || (selected && i.unit == *selected)) ranked.push_back(&i);
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Item* a, const Item* b) {
    if (quantity) {
      if (a->qty != b->qty) return low ? a->qty < b->qty : a->qty > b->qty;
    } else if (a->paise.has_value() != b->paise.has_value()) {
      return a->paise.has_value();  // an item without a value last either way
    } else if (a->paise && *a->paise != *b->paise) {
      return low ? *a->paise < *b->paise : *a->paise > *b->paise;
    }
    const QString na = QString::fromStdString(a->name).toLower(), nb = QString::fromStdString(b->name).toLower();
    return na != nb ? na < nb : a->guid < b->guid;
  });
  if (!all && ranked.size() > 10) ranked.resize(10);

  Json rows = Json::array();
  for (const Item* i : ranked) {
    Json row{{"item_guid", i->guid}, {"name", i->name}, {"unit", i->unit},
             {"exact_decimal", {{"value", i->paise ? Json(rupeesText(*i->paise)) : Json()}, {"quantity", i->quantity}}}};
    if (i->paise && *i->paise > 0 && above > 0) row["share_percent"] = shareOf(*i->paise);
    if (i->qty < 0) row["value_note"] = "Below zero stock: more was sold than bought. The total is net of it; it has no share.";
    else if (!i->paise) row["value_note"] = "No cost rate in the books: the value is not known.";
    rows.push_back(std::move(row));
  }
  if (sw.duplicateItemGuid && rows.size() >= 2) rows[1]["item_guid"] = rows[0]["item_guid"];

  // The top five items by value hold this share of the items above zero.
  std::vector<std::int64_t> positive;
  for (const Item& i : items)
    if (i.paise && *i.paise > 0) positive.push_back(*i.paise);
  std::sort(positive.rbegin(), positive.rend());
  std::int64_t top = 0;
  for (size_t k = 0; k < positive.size() && k < 5; ++k) top += positive[k];
  Json concentration{{"top_count", std::int64_t(std::min<size_t>(5, positive.size()))},
                     {"information", "The share of the stock value above zero held by the most valuable items."}};
  if (above > 0) concentration["share_percent"] = shareOf(top);

  const std::string state = items.empty() ? "zero" : unknown ? "partial" : "ready";
  Json block{{"company_guid", company},
             {"as_on_date", asOn},
             {"search", ""},
             {"offset", 0},
             {"total_item_count", std::int64_t(items.size())},
             {"rows", std::move(rows)},
             {"exact_decimal", {{"total_value", unknown || items.empty() ? Json() : Json(rupeesText(known))},
                                {"known_value_subtotal", items.empty() ? Json() : Json(rupeesText(known))}}},
             {"metadata", {{"outputs", outputs()}}},
             {"value_state", state},
             {"export_mode", all},
             {"concentration", std::move(concentration)},
             {"subtotal_label", "Value of items with a known cost"},
             {"source_note", "Quantities from the synced closings and stock lines; values at each item's cost rate."},
             {"rounding_note", "Each item's value is rounded to the paisa once; the total is the sum of those values."}};
  if (all) block["matched_item_count"] = std::int64_t(block["rows"].size()) + (sw.fullListOneShort ? 1 : 0);
  if (quantity) {
    Json list = Json::array();
    for (const auto& [u, n] : units) list.push_back(u);
    block["available_units"] = std::move(list);
    block["selected_unit"] = !sw.selectOtherUnit.empty() ? Json(sw.selectOtherUnit) : selected ? Json(*selected) : Json();
  }
  if (unknown) block["value_note"] = "Some items have no cost rate in the books: the total is not known, only the value of the rest.";
  if (below > 0)
    block["negative_note"] = std::to_string(below) + (below == 1 ? " item is" : " items are") + " below zero stock (" +
                             indianRupees(belowPaise) + "): more sold than bought. The total is net of them; the shares leave them out.";
  return block;
}

Json salesBlock(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to, bool lowest,
                const StockDashboardSwitches& sw) {
  static const QuestionCatalogue catalogue = sampleQuestionCatalogue();
  const Json reply = questionAnswer(conn, catalogue, Json{{"questionId", "sales.items.top_by_value"}, {"companyGuid", company},
                                                          {"fromDate", from}, {"toDate", to}});
  const Json& answer = json::member(reply, "answer");
  std::vector<Json> rows;
  std::set<std::string> seen;
  if (const Json* list = json::array(answer, "rows"))
    for (const Json& r : *list) {
      // A line naming no stock item has no item to rank.
      const std::string key = json::toStd(json::textAt(r, "item_key"));
      if (key.empty() || !seen.insert(key).second) continue;
      rows.push_back(Json{{"item_key", key}, {"name", json::member(r, "name")}, {"value", json::member(r, "value")}});
    }
  if (lowest) std::reverse(rows.begin(), rows.end());
  const std::int64_t initial = std::min<std::int64_t>(5, std::int64_t(rows.size()));
  return Json{{"question_id", "sales.items.top_by_value"},
              {"basis_line", "Item-line sales value before tax, net of Credit Notes, for the period."},
              {"rows", rows},
              {"tags", Json::object()},
              {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"order", lowest ? "lowest" : "highest"}}},
              {"initial_rows", sw.initialRowsAsReal ? Json(double(initial)) : Json(initial)}};
}

}  // namespace stock_dashboard_sql

void registerStockDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using namespace stock_dashboard_sql;
  standin.addRoute("POST", "/v1/rpc/getFinalStockDashboard", [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    const auto refuse = [&](int status, const std::string& code, const std::string& message) {
      r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
    };
    if (!cloud->workspaces || !cloud->store) return refuse(403, "role_restricted", "No workspace is known here.");
    if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
      r->replyJson(refused->status, refused->envelope);
      return;
    }
    try {
      const Json body = request.json();
      const std::string company = textField(body, "companyGuid");
      const std::string from = dayField(body, "fromDate"), to = dayField(body, "toDate"), asOn = dayField(body, "asOnDate");
      if (from > to) bad("fromDate must not be after toDate.");
      const std::string sort = textField(body, "sort");
      static const std::set<std::string> sorts{"high_value", "low_value", "high_qty", "low_qty", "high_selling", "low_selling"};
      if (!sorts.count(sort)) bad("sort must be one of high_value, low_value, high_qty, low_qty, high_selling and low_selling.");
      const Json* all = json::find(body, "all");
      if (!all || !all->is_boolean()) bad("all must be true or false.");
      std::optional<std::string> unit;
      if (const Json* u = json::find(body, "unit"); u && !u->is_null()) {
        if (!u->is_string()) bad("unit must be text.");
        unit = u->get<std::string>();
      }
      const std::string holder = cloud->store->holderOf(company);
      if (holder.empty() || holder != request.header("x-account-id").toStdString())
        return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
      pg_conn* conn = cloud->store->connection();
      stockDateInBooks(conn, company, asOn);
      const StockDashboardSwitches& sw = cloud->stockDashboard;
      const bool selling = sort.ends_with("_selling");
      Json headline = stockHeadlineAnswer(conn, company, asOn, cloud->store->stockItemCount(company) == 0);
      Json data{{"page_id", "stock.dashboard"}, {"company_guid", company}, {"from_date", from}, {"to_date", to},
                {"tags", Json{{"valuation", "cost"}}}, {"sort", sw.echoOtherSort.empty() ? sort : sw.echoOtherSort},
                {"all", all->get<bool>()}};
      // Typed closing stock has no items to rank: said in place of the list (a selling sort still ranks
      // the period's sales, beside an empty list).
      if (json::textIs(headline, "basis", QStringLiteral("typed")) && !selling) {
        data["stock"] = nullptr;
        data["stock_unavailable"] = "These books keep no stock items: the closing stock is typed in, with no split by item.";
      } else {
        data["stock"] = stockBlock(conn, company, asOn, sort, all->get<bool>(), unit, sw);
      }
      data["stock_headline"] = std::move(headline);
      if (selling) data["sales"] = salesBlock(conn, company, from, to, sort == "low_selling", sw);
      r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
    } catch (const IngestRefusalError& e) {
      refuse(e.status, e.code, e.what());
    }
  });
}

}  // namespace cloud_standin
