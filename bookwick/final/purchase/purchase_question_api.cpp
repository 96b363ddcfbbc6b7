#include "final/purchase/purchase_question_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "core/json_same_tree.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <cmath>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

using json::member;
using json::textIs;
using json::oneOf;
bool isInteger(const Json& v) { return v.is_number_integer(); }
qint64 integerOf(const Json& v) {
  return v.is_number_unsigned() ? qint64(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT64_MAX)) : v.get<qint64>();
}
Json text(const QString& s) { return json::toStd(s); }

const Json kEmptyMap = Json::object();
const Json& objectOrEmpty(const Json& v) { return v.is_object() ? v : kEmptyMap; }

// The evidence groups and the kinds of their fields.
struct GroupField {
  const char* name;
  const char* kind;
};
struct EvidenceGroup {
  const char* key;
  std::vector<GroupField> fields;
};
const std::vector<EvidenceGroup>& evidenceGroups() {
  static const std::vector<EvidenceGroup> groups{
      {"item_bridge",
       {{"purchase_on_item_bills", "money"},
        {"recorded_item_value", "money"},
        {"difference", "money"},
        {"purchase_without_items", "money"},
        {"item_bill_count", "count"},
        {"no_item_bill_count", "count"},
        {"missing_money_lines", "count"},
        {"unresolved_item_value", "money"},
        {"unresolved_item_lines", "count"}}},
      {"quantity_gaps",
       {{"unreadable_quantity_lines", "count"},
        {"missing_unit_lines", "count"},
        {"known_item_value", "money"},
        {"missing_money_lines", "count"}}},
      {"unresolved", {{"known_value", "money"}, {"line_count", "count"}}},
      {"comparison_unresolved", {{"known_value", "money"}, {"line_count", "count"}}},
  };
  return groups;
}

bool inside(const Json& date, const QString& from, const QString& to) {
  static const QRegularExpression eight(QStringLiteral("\\A\\d{8}\\z"));
  if (!date.is_string()) return false;
  const QString d = json::toQString(date.get_ref<const std::string&>());
  return eight.match(d).hasMatch() && d >= from && d <= to;
}

bool finiteBetween(const Json& v, double low, double high) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d >= low && d <= high;
}

}  // namespace

Json PurchaseQuestionScope::selection() const {
  Json s = Json::object();
  s["company_guid"] = text(companyGuid);
  s["from_date"] = text(fromDate);
  s["to_date"] = text(toDate);
  const std::pair<const char*, const std::optional<QString>*> optional[] = {{"supplier_guid", &supplierGuid},
                                                                            {"ledger_guid", &ledgerGuid},
                                                                            {"item_guid", &itemGuid},
                                                                            {"unit", &unit},
                                                                            {"compare_from_date", &compareFromDate},
                                                                            {"compare_to_date", &compareToDate}};
  for (const auto& [key, value] : optional)
    if (*value) s[key] = text(**value);
  if (topN) s["top_n"] = *topN;
  s["search"] = text(search.trimmed());
  if (drill) s["drill"] = *drill;
  return s;
}

PurchaseQuestionScope PurchaseQuestionScope::withDrill(std::shared_ptr<const Json> next) const {
  PurchaseQuestionScope copy = *this;
  copy.drill = std::move(next);
  return copy;
}

Json PurchaseQuestionScope::request(bool exportAll, qint64 limit, qint64 offset) const {
  Json r = Json::object();
  r["question_id"] = text(questionId);
  const Json s = selection();
  for (const auto& [key, value] : s.items()) r[key] = value;
  r["offset"] = offset;
  r["limit"] = limit;
  if (exportAll) r["export"] = true;
  return r;
}

bool purchaseAvailable(const Json* reply) {
  return reply && oneOf(member(*reply, "state"), {"available", "available_with_gap"});
}

Json purchaseMap(const Json& value) { return value.is_object() ? value : Json::object(); }

Json purchaseMaps(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& e : value) out.push_back(purchaseMap(e));
  return out;
}

std::optional<double> purchaseNumber(const Json& value) { return QbFields::number(value); }

bool purchaseSame(const Json& a, const Json& b) { return json::sameTree(a, b); }

QString PurchaseQuestionApi::figure(const Json& figure, const QString& inheritedKind) {
  const Json& ownKind = member(figure, "kind");
  const QString kind = ownKind.is_string() ? json::toQString(ownKind.get_ref<const std::string&>())
                       : ownKind.is_null() ? inheritedKind
                                           : QString();
  if (!figure.is_object() || !figure.contains("value") || !member(figure, "label").is_string() ||
      (kind != u"money" && kind != u"quantity" && kind != u"count" && kind != u"percentage"))
    refuse("Purchase figure is incomplete.");
  const Json& value = figure.at("value");
  if (!value.is_null()) {
    const std::optional<double> n = purchaseNumber(value);
    if (!n || !std::isfinite(*n)) refuse("Purchase figure or unit is missing.");
  }
  if (kind == u"quantity") {
    const Json& unit = member(figure, "unit");
    if (!unit.is_string() || unit.get_ref<const std::string&>().empty()) refuse("Purchase figure or unit is missing.");
  }
  return kind;
}

void PurchaseQuestionApi::validateSelection(const Json& selection, const Json& expected) {
  if (!selection.is_object()) refuse("Purchase selection is missing.");
  for (const char* key : {"company_guid", "from_date", "to_date", "supplier_guid", "ledger_guid", "item_guid", "unit",
                          "compare_from_date", "compare_to_date", "search", "top_n", "drill"})
    if (!purchaseSame(member(selection, key), member(expected, key))) refuse("Purchase answer changed its scope.");
}

void PurchaseQuestionApi::validateTags(const Json& tags) {
  if (!tags.is_object()) refuse("Purchase answer tags are missing.");
  for (const char* key : {"entity", "variable", "answer", "date_basis"}) {
    const Json& list = member(tags, key);
    if (!list.is_array() || list.empty()) refuse("Purchase answer tags are missing.");
  }
}

void PurchaseQuestionApi::validate(const Json& reply, const PurchaseQuestionScope& scope, qint64 offset,
                                   bool requireCompleteExport) {
  // 1. Identity and shape.
  const Json& question = member(reply, "question");
  if (!reply.is_object() || !textIs(member(reply, "question_id"), scope.questionId) ||
      !textIs(member(question, "id"), scope.questionId) ||
      !textIs(member(question, "destination"), QStringLiteral("built_purchase_question")) ||
      !member(question, "wording").is_string() ||
      !oneOf(member(reply, "state"),
             {"available", "available_with_gap", "empty", "no_activity", "unavailable", "needs_comparison",
              "needs_unit", "needs_supplier", "needs_item", "needs_selection", "error"}) ||
      !member(reply, "rows").is_array() || !member(reply, "field_info").is_object())
    refuse("Purchase answer is incomplete.");
  // 2, 3. The echo of the scope, the tags.
  validateSelection(member(reply, "selection"), scope.selection());
  validateTags(member(question, "tags"));
  // 4. The evidence groups.
  const Json* drill = scope.drill.get();
  const bool comparisonSide = drill && textIs(member(*drill, "side"), QStringLiteral("comparison"));
  for (const EvidenceGroup& g : evidenceGroups()) {
    const Json& group = objectOrEmpty(member(reply, g.key));
    if (group.empty()) continue;
    if (std::string_view(g.key) == "comparison_unresolved") {
      const Json& groupDrill = member(group, "drill");
      if (!scope.compareFromDate || !scope.compareToDate ||
          !textIs(member(group, "from_date"), *scope.compareFromDate) ||
          !textIs(member(group, "to_date"), *scope.compareToDate) ||
          !textIs(member(groupDrill, "side"), QStringLiteral("comparison")) ||
          !textIs(member(groupDrill, "evidence"), QStringLiteral("unresolved_postings")))
        refuse("Comparison posting evidence changed its period.");
    }
    for (const GroupField& f : g.fields)
      if (group.contains(f.name)) figure(Json{{"label", f.name}, {"value", group.at(f.name)}, {"kind", f.kind}});
  }
  // 5. Only an available answer carries figures to check.
  if (!purchaseAvailable(&reply)) return;
  // 6. The TDS threshold's explanation, basis and crossing evidence.
  if (scope.questionId == u"purchase.tds_threshold") {
    const Json& tds = objectOrEmpty(member(reply, "tds"));
    bool texts = oneOf(member(reply, "tds_view"), {"suppliers", "months", "bills", "voucher"}) &&
                 oneOf(member(tds, "turnover_state"), {"met", "not_met", "unknown"});
    for (const char* key : {"law_label", "instruction", "status_label", "caveat", "calculation_basis", "tds_label"})
      texts = texts && member(tds, key).is_string();
    if (!texts) refuse("Purchase TDS explanation is incomplete.");
    for (const char* key : {"rate_percent", "threshold", "prior_turnover_value"}) {
      if (!tds.contains(key) || (std::string_view(key) != "prior_turnover_value" && tds.at(key).is_null()))
        refuse("Purchase TDS basis is missing.");
      figure(Json{{"label", key}, {"value", tds.at(key)}, {"kind", "money"}});
    }
    for (const Json& raw : reply.at("rows")) {
      const Json& row = objectOrEmpty(raw);
      for (const char* key : {"tds_amount", "tds_adjustment", "cumulative_purchase"}) {
        if (!row.contains(key)) refuse("Purchase TDS figure is missing.");
        figure(Json{{"label", key}, {"value", row.at(key)}, {"kind", "money"}});
      }
      if (!member(row, "threshold_crossed").is_boolean() || !member(row, "crossing_order_provisional").is_boolean())
        refuse("Purchase TDS crossing evidence is missing.");
    }
  }
  // 7. The recent bills, except on the unplaced postings of that question.
  const bool unplaced = drill && textIs(member(*drill, "evidence"), QStringLiteral("unresolved_postings"));
  if (scope.questionId == u"purchase.recent_bills" && !unplaced) {
    const Json& latest = member(reply, "latest_purchase_date");
    if (!latest.is_null() && !inside(latest, scope.fromDate, scope.toDate))
      refuse("Latest Purchase date changed its period.");
    const Json& shownTotal = member(reply, "shown_total");
    if (!shownTotal.is_object() || !isInteger(member(reply, "full_bill_count")))
      refuse("Recent Purchase totals are incomplete.");
    Json total = shownTotal;
    total["label"] = "Shown total";
    figure(total);
    for (const Json& raw : reply.at("rows")) {
      const Json& row = objectOrEmpty(raw);
      const Json& items = member(row, "recorded_items");
      if (!items.is_array() || !member(row, "purchase_description").is_string())
        refuse("Recent Purchase particulars are incomplete.");
      for (const Json& item : items) {
        figure(item);
        const Json& qty = member(item, "quantity");
        if (qty.is_null()) continue;
        const std::optional<double> n = purchaseNumber(qty);
        if (!n || !std::isfinite(*n)) refuse("Recorded Purchase quantity is incomplete.");
      }
    }
    if (drill && textIs(member(*drill, "kind"), QStringLiteral("voucher"))) {
      const Json& ledgers = member(reply, "purchase_ledgers");
      if (!ledgers.is_array()) refuse("Purchase ledger breakup is missing.");
      for (const Json& l : ledgers) figure(l);
    }
  }
  // 8. The headline, whose kind the rows inherit.
  const QString heroKind = figure(member(reply, "hero"));
  // 9. Paging.
  const Json& rowCount = member(reply, "row_count");
  const Json& shownCount = member(reply, "shown_count");
  const Json& hasMore = member(reply, "has_more");
  if (!isInteger(rowCount) || !isInteger(shownCount) || !hasMore.is_boolean() || integerOf(rowCount) < 0 ||
      integerOf(shownCount) < 0 || integerOf(shownCount) > integerOf(rowCount))
    refuse("Purchase paging is incomplete.");
  if (hasMore.get<bool>()) {
    const Json& next = member(reply, "next_offset");
    if (!isInteger(next) || integerOf(next) <= offset) refuse("Purchase paging is incomplete.");
  }
  // 10. A comparison drill needs the comparison period.
  if (comparisonSide && (!scope.compareFromDate || !scope.compareToDate))
    refuse("Purchase comparison dates are missing.");
  // 11. The rows.
  const QString from = comparisonSide ? *scope.compareFromDate : scope.fromDate;
  const QString to = comparisonSide ? *scope.compareToDate : scope.toDate;
  for (const Json& row : reply.at("rows")) {
    figure(row, heroKind);
    if (!member(row, "key").is_string()) refuse("Purchase row identity is missing.");
    if (row.contains("voucher_purchase_value"))
      figure(Json{{"label", "Whole voucher Purchase Accounts"},
                  {"value", row.at("voucher_purchase_value")},
                  {"kind", "money"}});
    const Json& bar = member(row, "bar_fraction");
    if (!bar.is_null() && !finiteBetween(bar, -1, 1)) refuse("Purchase chart scale is incomplete.");
    for (const char* key : {"bar_start_fraction", "bar_height_fraction"}) {
      const Json& v = member(row, key);
      if (!v.is_null() && !finiteBetween(v, 0, 1)) refuse("Purchase chart coordinate is incomplete.");
    }
    const Json& voucher = member(row, "voucher_guid");
    if (!voucher.is_null() && (!voucher.is_string() || voucher.get_ref<const std::string&>().empty() ||
                               !inside(member(row, "booking_date"), from, to)))
      refuse("Purchase voucher changed its period.");
  }
  // 12. The supporting figures.
  const Json& metrics = member(reply, "metrics");
  if (metrics.is_array())
    for (const Json& m : metrics) figure(m);
  // 13. The export.
  const Json& exported = member(reply, "export");
  const Json& columns = member(exported, "columns");
  if (!columns.is_array()) refuse("Purchase export is incomplete.");
  for (const Json& c : columns)
    if (!member(c, "key").is_string() || !member(c, "label").is_string()) refuse("Purchase export is incomplete.");
  if (requireCompleteExport) {
    const Json& complete = member(exported, "complete");
    const Json& rows = member(exported, "rows");
    if (!complete.is_boolean() || !complete.get<bool>() || !rows.is_array() ||
        qint64(rows.size()) != integerOf(rowCount))
      refuse("Complete Purchase export is missing.");
  }
}

QCoro::Task<Json> PurchaseQuestionApi::load(PurchaseQuestionScope scope, bool exportAll, qint64 limit,
                                            qint64 offset) const {
  Json request = scope.request(exportAll, limit, offset);
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(kCallName, std::move(request));
  const Json reply = co_await std::move(job);
  if (!reply.is_object()) refuse("Purchase answer is incomplete.");
  validate(reply, scope, offset, exportAll);
  co_return reply;
}

QCoro::Task<void> PurchaseQuestionApi::proveVoucher(PurchaseQuestionScope scope, QString voucherGuid) const {
  Json drill = scope.drill && scope.drill->is_object() ? *scope.drill : Json::object();
  drill["kind"] = "voucher";
  drill["voucher_guid"] = text(voucherGuid);
  const PurchaseQuestionScope proving = scope.withDrill(std::make_shared<const Json>(std::move(drill)));
  auto job = load(proving);
  const Json reply = co_await std::move(job);
  if (!purchaseAvailable(&reply) || !textIs(member(reply, "voucher_guid"), voucherGuid))
    refuse("Purchase voucher is outside this evidence.");
}

QCoro::Task<std::optional<VoucherDetail>> PurchaseQuestionApi::loadVoucher(UniversalVoucherRequest request) const {
  Json params = Json::object();
  params["companyGuid"] = text(request.companyGuid);
  params["voucherGuid"] = text(request.voucherGuid);
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getVoucherDetail"), std::move(params));
  const Json reply = co_await std::move(job);
  const Json& voucher = member(reply, "voucher");
  if (!voucher.is_object() || !textIs(member(voucher, "company_guid"), request.companyGuid) ||
      !textIs(member(voucher, "voucher_guid"), request.voucherGuid))
    refuse("Purchase voucher identity changed.");
  co_return VoucherDetailService::fromPayload(reply, request);
}

QCoro::Task<Json> PurchaseQuestionApi::readDashboard(Json parameters) const {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getFinalPurchaseDashboard"), std::move(parameters));
  co_return co_await std::move(job);
}
