#include "standins/cloud/ingest/stock_money_answer.h"

#include "core/reply_check.h"

#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace cloud_standin {

void keepSearchMatches(Json& rows, const Json& request) {
  const QString search = json::textAt(request, "search").trimmed().toLower();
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
  for (const auto& [sent, echoed] : {std::pair{"godownGuid", "godown_guid"}, {"groupGuid", "group_guid"}, {"groupKey", "group_key"}})
    if (json::member(request, sent).is_string()) answer[echoed] = request[sent];
  if (!answer.contains("rows") || !answer["rows"].is_array()) answer["rows"] = Json::array();
  keepSearchMatches(answer["rows"], request);
  const std::int64_t matching = std::int64_t(answer["rows"].size());
  const std::optional<qint64> pageSize = json::asInteger(json::member(request, "pageSize"));
  // Every key goes in before the rows are held by reference: a new key moves the answer's members.
  answer["matching_rows"] = matching;
  if (!answer.contains("total_rows")) answer["total_rows"] = matching;
  if (!answer.contains("reconciliation_rows")) answer["reconciliation_rows"] = Json::array();
  answer["full_export"] = !pageSize.has_value();
  answer["has_more"] = pageSize && *pageSize < matching;
  answer["next_offset"] = pageSize ? std::min<std::int64_t>(*pageSize, matching) : matching;
  for (const char* key : {"total_value", "known_value"}) {
    const Json& v = json::member(answer, key);
    if (v.is_string() || v.is_number()) {
      const Json text = v.is_string() ? v : Json(json::toStd(json::textForm(v)));
      answer["exact_decimal"][key] = text;
    }
  }
  if (!answer.contains("total_value_available")) answer["total_value_available"] = answer.contains("total_value") && !answer["total_value"].is_null();
  Json& rows = answer["rows"];
  // Each row's amount as its exact text, a rank and its share of the total.
  double total = 0;
  for (const Json& row : rows)
    if (const std::optional<double> v = json::asNumber(json::member(row, "value")); v) total += *v;
    else if (json::member(row, "value").is_string()) total += json::text(row["value"]).toDouble();
  std::int64_t rank = 0;
  for (Json& row : rows) {
    row["rank"] = ++rank;
    const Json v = json::member(row, "value");
    if (v.is_string() || v.is_number()) {
      row["exact_decimal"]["value"] = v.is_string() ? v : Json(json::toStd(json::textForm(v)));
      const double value = v.is_string() ? json::text(v).toDouble() : v.get<double>();
      if (total > 0) row["share_percent"] = std::round(value / total * 10000) / 100;
    }
  }
  if (pageSize && *pageSize < matching) rows.erase(rows.begin() + *pageSize, rows.end());
}

std::string indianRupees(std::int64_t paise) {
  const bool negative = paise < 0;
  const std::uint64_t a = negative ? 0ull - std::uint64_t(paise) : std::uint64_t(paise);
  const std::string whole = std::to_string(a / 100);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  // The last three digits, then pairs.
  std::string grouped = whole.size() > 3 ? whole.substr(whole.size() - 3) : whole;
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
    row["value_note"] = before.is_string() && !before.get<std::string>().empty() ? before.get<std::string>() + " " + note : note;
  }
}

Json stockMoneyReply(Json answer) { return Json{{"answer", std::move(answer)}, {"presentation", Json::object()}}; }

}  // namespace cloud_standin
