/*
 * Finishes the answers that list stock by value and supplies the texts shown with them.
 * completeStockMoneyAnswer takes rows the caller has already sorted, works out ranks, shares and
 * bars over the full list, and only then lets the search and the page size drop rows, so a row
 * keeps the figures it has in the whole. putBelowZeroNotes has to run before it, while the rows
 * are still complete. stockMoneyReply comes last, because it moves the finished answer and picks
 * the texts by the view stored in it.
 */
#include "standins/cloud/ingest/stock_money_answer.h"

#include "core/reply_check.h"
#include "standins/cloud/ingest/stock_item_closing_route.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace cloud_standin {

void keepSearchMatches(Json& rows, const Json& request) {
  const QString search = json::textAt(request, "search").trimmed().toLower();
  // The search is trimmed, so one of blanks alone filters nothing; rows that are not an array are
  // left untouched.
  if (search.isEmpty() || !rows.is_array()) return;
  Json kept = Json::array();
  for (Json& row : rows)
    if (json::textAt(row, "name").toLower().contains(search)) kept.push_back(std::move(row));
  rows = std::move(kept);
}

void completeStockMoneyAnswer(Json& answer, const Json& request, const char* view) {
  answer["view"] = view;
  answer["search"] = json::member(request, "search").is_string() ? request["search"] : Json("");
  answer["offset"] = 0;
  // Only string selections are echoed; a missing, null or numeric one adds no key.
  for (const auto& [sent, echoed] : {std::pair{"godownGuid", "godown_guid"}, {"groupGuid", "group_guid"}, {"groupKey", "group_key"}})
    if (json::member(request, sent).is_string()) answer[echoed] = request[sent];
  if (!answer.contains("rows") || !answer["rows"].is_array()) answer["rows"] = Json::array();
  // Counted before the search, so it stays the size of the whole list; a count the caller has put
  // in is kept.
  if (!answer.contains("total_rows")) answer["total_rows"] = std::int64_t(answer["rows"].size());
  // A number or a numeric text gives a value, null or a missing key gives none, and text that is
  // no number reads as 0.
  const auto valueOf = [](const Json& row) -> std::optional<double> {
    const Json& v = json::member(row, "value");
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return json::text(v).toDouble();
    return std::nullopt;
  };
  // Ranks, shares of the whole list's value and rank bars, before the search keeps its rows.
  double total = 0, top = 0;
  // Rows without a value add nothing, and total is the sum of the rows, not the answer's
  // total_value, so stock reported outside the rows does not lower the shares. top starts at 0 and
  // stays there when no row is above zero.
  for (const Json& row : answer["rows"])
    if (const std::optional<double> v = valueOf(row)) {
      total += *v;
      top = std::max(top, *v);
    }
  std::int64_t rank = 0;
  for (Json& row : answer["rows"]) {
    row["rank"] = ++rank;
    // A copy, because adding exact_decimal to the row below can move its members.
    const Json v = json::member(row, "value");
    if (v.is_string() || v.is_number()) {
      row["exact_decimal"]["value"] = v.is_string() ? v : Json(json::toStd(json::textForm(v)));
      const double value = *valueOf(row);
      // Values 1200 and -200 make a total of 1000, so the first row's share is 120 and the
      // second's -20; a total of zero or less gives no share at all.
      if (total > 0) row["share_percent"] = std::round(value / total * 10000) / 100;
      row["rank_bar_fraction"] = top > 0 ? std::round(std::max(value, 0.0) / top * 10000) / 10000 : 0.0;
    }
  }
  const std::string v = view;
  if ((v == "godowns" || v == "groups") && !answer.contains("concentration")) {
    const Json& rows = answer["rows"];
    // The first row stands for the largest holder, which is true only while the caller sorts the
    // list by value, largest first.
    const bool ready = !rows.empty() && total > 0 && valueOf(rows[0]).has_value();
    Json c{{"state", ready ? "ready" : "not_enough_rows"}};
    if (ready) {
      c["share_percent"] = std::round(*valueOf(rows[0]) / total * 10000) / 100;
      c["name"] = rows[0]["name"];
      c["information"] = std::string("The share of the stock value at cost held by the largest ") + (v == "godowns" ? "godown" : "stock group") +
                         "; items below zero are netted in the total, so a share can pass 100%.";
    }
    answer["concentration"] = std::move(c);
  }
  keepSearchMatches(answer["rows"], request);
  const std::int64_t matching = std::int64_t(answer["rows"].size());
  const std::optional<qint64> pageSize = json::asInteger(json::member(request, "pageSize"));
  // Every key goes in before the rows are held by reference: a new key moves the answer's members.
  answer["matching_rows"] = matching;
  if (!answer.contains("reconciliation_rows")) answer["reconciliation_rows"] = Json::array();
  answer["full_export"] = !pageSize.has_value();
  // With 120 matching rows and a page size of 50, has_more is true and next_offset is 50; without
  // a page size next_offset is 120.
  answer["has_more"] = pageSize && *pageSize < matching;
  answer["next_offset"] = pageSize ? std::min<std::int64_t>(*pageSize, matching) : matching;
  for (const char* key : {"total_value", "known_value"}) {
    const Json& amount = json::member(answer, key);
    if (amount.is_string() || amount.is_number()) {
      // The text is copied out before exact_decimal is added, since a new key could leave amount
      // referring to a moved member.
      const Json text = amount.is_string() ? amount : Json(json::toStd(json::textForm(amount)));
      answer["exact_decimal"][key] = text;
    }
  }
  if (!answer.contains("total_value_available")) answer["total_value_available"] = answer.contains("total_value") && !answer["total_value"].is_null();
  Json& rows = answer["rows"];
  if (pageSize && *pageSize < matching) rows.erase(rows.begin() + *pageSize, rows.end());
}

std::string indianRupees(std::int64_t paise) {
  const bool negative = paise < 0;
  // Unsigned subtraction gives the magnitude of the lowest 64-bit amount too, where negating the
  // signed number would overflow.
  const std::uint64_t a = negative ? 0ull - std::uint64_t(paise) : std::uint64_t(paise);
  const std::string whole = std::to_string(a / 100);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  // The last three digits, then pairs.
  std::string grouped = whole.size() > 3 ? whole.substr(whole.size() - 3) : whole;
  // For 12345678 paise whole is "123456" and grouped starts as "456"; end 3 puts "23" in front and
  // end 1 the lone "1", giving 1,23,456 with cents 78.
  for (std::ptrdiff_t end = std::ptrdiff_t(whole.size()) - 3; end > 0; end -= 2)
    grouped = whole.substr(size_t(std::max<std::ptrdiff_t>(0, end - 2)), size_t(end - std::max<std::ptrdiff_t>(0, end - 2))) + "," + grouped;
  return (negative ? "\u2212" : "") + std::string("\u20b9") + grouped + "." + cents;
}

void putBelowZeroNotes(Json& answer, const std::vector<BelowZeroHolding>& held, const char* rowKeyField, bool itemRows) {
  if (held.empty()) return;
  std::set<std::string> items;
  std::int64_t total = 0;
  struct PerRow {
    std::set<std::string> items;
    std::int64_t paise = 0;
  };
  std::map<std::string, PerRow> byRow;
  for (const BelowZeroHolding& h : held) {
    // An item below zero in two godowns counts once in the sets, while both amounts go into the
    // paise.
    items.insert(h.item);
    total += h.paise;
    byRow[h.rowKey].items.insert(h.item);
    byRow[h.rowKey].paise += h.paise;
  }
  const std::int64_t n = std::int64_t(items.size());
  answer["negative_note"] = std::to_string(n) + (n == 1 ? " item is" : " items are") + " below zero stock (" + indianRupees(total) +
                            "). Totals are net of them, so shares can pass 100%.";
  if (!answer.contains("rows") || !answer["rows"].is_array()) return;
  for (Json& row : answer["rows"]) {
    const Json& key = json::member(row, rowKeyField);
    if (!key.is_string()) continue;
    const auto it = byRow.find(key.get<std::string>());
    if (it == byRow.end()) continue;
    const std::int64_t k = std::int64_t(it->second.items.size());
    const std::string note = itemRows ? "Below zero stock (" + indianRupees(it->second.paise) + "): more has gone out than came in."
                                      : "Holds " + std::to_string(k) + (k == 1 ? " item" : " items") + " below zero stock (" +
                                            indianRupees(it->second.paise) + ").";
    const Json& before = json::member(row, "value_note");
    // A note the row already has stays in front, joined by a space.
    row["value_note"] = before.is_string() && !before.get<std::string>().empty() ? before.get<std::string>() + " " + note : note;
  }
}

Json stockMoneyPresentation(const std::string& view) {
  // Any other view, an empty one included, gets the stock group texts.
  const bool godowns = view == "godowns" || view == "godown";
  Json p{{"hero_label", "Stock value at cost"},
         {"partial_label", "Value with available cost"},
         {"empty", "No stock positions are available for this selection."},
         {"search_empty", "No matching rows. The stock total still covers the complete selection."},
         {"basis", "Stock at cost on the day: the closing stored on or before it, then the stock lines after it, at each item's cost rate."},
         {"search_note", "A search keeps the rows whose name holds it; the total still covers the whole selection."},
         {"quantity_note", "Quantities are in each item's own unit."},
         {"snapshot_note", "An item opens its stock across all godowns."}};
  if (godowns) {
    p["title"] = "Which godowns hold the most stock value?";
    p["screen_title"] = "Godown-wise stock";
    p["drill_screen_title"] = "Godown stock";
    p["drill_hero_label"] = "Stock value in this godown";
    p["reconciliation_label"] = "Not in any godown";
    p["adjustment_note"] = "Stock in no godown has no established location: it is part of the total, not stock held at a godown.";
    p["location_note"] = "Each godown's value is its batches there at the item's cost rate.";
  } else {
    p["title"] = "Which stock groups hold the most stock value?";
    p["drill_hero_label"] = "Stock value in this group";
    p["group_note"] = "Items follow their recorded Tally stock group.";
  }
  return p;
}

Json stockCostPendingRow(const std::string& company, const ItemGodownOn& place) {
  // The quantity goes out twice, as a number and as the exact text, and an empty GUID or unit
  // becomes null.
  Json row{{"company_guid", company}, {"item_guid", place.itemGuid.empty() ? Json() : Json(place.itemGuid)}, {"name", place.itemName},
           {"quantity", std::strtod(place.quantity.c_str(), nullptr)}, {"quantity_available", true},
           {"exact_decimal", {{"quantity", place.quantity}}}, {"unit", place.unit.empty() ? Json() : Json(place.unit)},
           {"value_note", "No cost rate is recorded for this item."}};
  if (!place.godownName.empty()) row["current_godown_label"] = place.godownName;
  return row;
}

Json stockMoneyReply(Json answer) {
  // Read before the next line moves the answer away.
  const std::string view = json::member(answer, "view").is_string() ? answer["view"].get<std::string>() : std::string();
  return Json{{"answer", std::move(answer)}, {"presentation", stockMoneyPresentation(view)}};
}

}  // namespace cloud_standin
