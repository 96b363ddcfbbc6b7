#include "standins/cloud/ingest/stock_money_answer.h"

#include "core/reply_check.h"

#include <cmath>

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

Json stockMoneyReply(Json answer) { return Json{{"answer", std::move(answer)}, {"presentation", Json::object()}}; }

}  // namespace cloud_standin
