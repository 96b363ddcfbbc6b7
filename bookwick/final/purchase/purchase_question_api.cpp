/*
 * Builds purchase question requests from a scope, sends them, and checks an answer before load
 * returns it. A scope's selection() serves twice: its members go out in the request, and validate
 * compares them with the selection echoed in the reply, so an answer to another period, supplier
 * or drill is refused. A failed check throws FormatError, so the awaiting caller gets no partial
 * answer. proveVoucher goes through load with a voucher drill, loadVoucher makes its own smaller
 * identity check, and readDashboard returns its reply as received.
 */
#include "final/purchase/purchase_question_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "core/json_same_tree.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Checks rely on this never returning: past a refused test, the dates, booleans and integers it
// covered are read without testing again.
[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

using json::member;
using json::textIs;
using json::oneOf;
bool isInteger(const Json& v) { return v.is_number_integer(); }
// Call only after isInteger. An unsigned value above INT64_MAX, say 9223372036854775808, is held
// at INT64_MAX, where a direct conversion would turn it negative.
qint64 integerOf(const Json& v) {
  return v.is_number_unsigned() ? qint64(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT64_MAX)) : v.get<qint64>();
}
Json text(const QString& s) { return json::toStd(s); }

const Json kEmptyMap = Json::object();
// Returns a reference to the argument itself or to the shared empty map, so the argument must
// outlive the result.
const Json& objectOrEmpty(const Json& v) { return v.is_object() ? v : kEmptyMap; }

// The evidence groups and the kinds of their fields.
struct GroupField {
  const char* name;
  const char* kind;
};
// Keys and kinds here have to agree with PurchaseAccountingEvidence::groups(), which shows the
// same fields. The names are repeated, not shared, so a new field needs a line in both.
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

// Exactly eight digits between the two days, both included (compared as text).
bool inside(const Json& date, const std::string& from, const std::string& to) {
  if (!date.is_string()) return false;
  const std::string& d = date.get_ref<const std::string&>();
  // Eight digits written year, month, day sort as text in date order: "20240331" comes before
  // "20240401". The digit test stands first because text of another form would break that order.
  return d.size() == 8 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }) && d >= from &&
         d <= to;
}
bool inside(const Json& date, const QString& from, const QString& to) {
  return inside(date, json::toStd(from), json::toStd(to));
}

// The value and unit of a figure of a known kind: readable when not null, a unit for a quantity.
void checkValue(const Json& value, std::string_view kind, const Json& unit) {
  // Null passes as a figure that is unavailable. What is refused is a value that is there but
  // cannot be read or is not finite.
  if (!value.is_null()) {
    const std::optional<double> n = purchaseNumber(value);
    if (!n || !std::isfinite(*n)) refuse("Purchase figure or unit is missing.");
  }
  // The unit is required even when the quantity itself is null.
  if (kind == "quantity" && (!unit.is_string() || unit.get_ref<const std::string&>().empty()))
    refuse("Purchase figure or unit is missing.");
}
// A new kind must be added here to be accepted, and needs a branch in figureText unless the plain
// number format suits it.
bool knownKind(std::string_view k) { return k == "money" || k == "quantity" || k == "count" || k == "percentage"; }

// Takes JSON numbers only, so a fraction sent as the text "0.5" fails, although a money value may
// be text.
bool finiteBetween(const Json& v, double low, double high) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d >= low && d <= high;
}

}  // namespace

// Options that are not set are left out, not sent as null. The search is trimmed here, so " steel
// " is sent and compared as "steel" while the scope keeps what was typed.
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

// The drill is shared and const, so several scopes can hold the same map. The copy differs in its
// drill only, and a null pointer takes the drill away.
PurchaseQuestionScope PurchaseQuestionScope::withDrill(std::shared_ptr<const Json> next) const {
  PurchaseQuestionScope copy = *this;
  copy.drill = std::move(next);
  return copy;
}

Json PurchaseQuestionScope::request(bool exportAll, qint64 limit, qint64 offset) const {
  Json r = Json::object();
  r["question_id"] = text(questionId);
  // Kept in a named local because items() only refers to its object: looping over
  // selection().items() directly could walk a destroyed temporary.
  const Json s = selection();
  // Selection members sit at the top level of the request, whereas the reply echoes them under
  // `selection`.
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

// An element that is not an object becomes an empty map instead of being dropped, so the entries
// keep their number and positions.
Json purchaseMaps(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& e : value) out.push_back(purchaseMap(e));
  return out;
}

// Reads a number, or a text holding one number and nothing else but blanks around it. The grammar
// is walked first and the conversion follows: " +12.50 " gives 12.5, while "1e" and "inf" give
// none.
std::optional<double> purchaseNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  // The plain ASCII texts the server writes are read here; anything else as the kit reads it.
  const std::string& s = value.get_ref<const std::string&>();
  if (std::any_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x80; })) return QbFields::number(value);
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  size_t i = b;
  if (i < e && (s[i] == '-' || s[i] == '+')) ++i;
  // Moves i over a run of digits and returns its length. Digits on both sides of the point are
  // counted together, so "5." and ".5" pass with one digit each and "." fails with none.
  const auto digits = [&] {
    const size_t start = i;
    while (i < e && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  size_t n = digits();
  if (i < e && s[i] == '.') {
    ++i;
    n += digits();
  }
  if (n == 0) return std::nullopt;
  if (i < e && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < e && (s[i] == '-' || s[i] == '+')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  // Anything left over, such as the comma in "1,000", makes the whole text unreadable; the part
  // before it is not taken as the value.
  if (i != e) return std::nullopt;
  // std::from_chars takes a minus but no plus, so a plus is stepped over. s[b] exists because at
  // least one digit was read.
  const size_t from = s[b] == '+' ? b + 1 : b;
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data() + from, s.data() + e, d);
  // The text already has the form of a number, so what can still fail here is its range, as with a
  // huge exponent; the kit's reader then decides.
  if (ec != std::errc() || end != s.data() + e) return QbFields::number(value);
  return d;
}

bool purchaseSame(const Json& a, const Json& b) { return json::sameTree(a, b); }

// Checks one figure and returns the kind it was judged by. The figure's own kind wins, and only a
// null one takes the inherited kind. A kind that is not text becomes an empty view, which
// knownKind turns down.
QString PurchaseQuestionApi::figure(const Json& figure, const QString& inheritedKind) {
  const Json& ownKind = member(figure, "kind");
  // Must live until the return, since `kind` is a view that may point into it.
  const std::string inherited = ownKind.is_null() ? json::toStd(inheritedKind) : std::string();
  const std::string_view kind = ownKind.is_string() ? std::string_view(ownKind.get_ref<const std::string&>())
                                : ownKind.is_null() ? std::string_view(inherited)
                                                    : std::string_view();
  if (!figure.is_object() || !figure.contains("value") || !member(figure, "label").is_string() || !knownKind(kind))
    refuse("Purchase figure is incomplete.");
  checkValue(figure.at("value"), kind, member(figure, "unit"));
  // Copied into a QString, as the view may point into a figure the caller built as a temporary.
  return QString::fromLatin1(kind.data(), qsizetype(kind.size()));
}

// Works both ways: a member asked for but not echoed is refused, and so is one echoed without
// having been asked for. A member added to selection() needs adding to this list too, or its echo
// goes unchecked.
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

// Later checks lean on earlier ones: `rows` is known to be an array before it is walked, and the
// compare dates are tested before they are dereferenced. An answer that is not available stops
// after the evidence groups, so no headline, paging or export is asked of it, even when
// requireCompleteExport is true.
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
    // These figures belong to the other period, so the group must carry the scope's own compare
    // dates, and its drill must lead to the unplaced postings on the comparison side.
    if (std::string_view(g.key) == "comparison_unresolved") {
      const Json& groupDrill = member(group, "drill");
      if (!scope.compareFromDate || !scope.compareToDate ||
          !textIs(member(group, "from_date"), *scope.compareFromDate) ||
          !textIs(member(group, "to_date"), *scope.compareToDate) ||
          !textIs(member(groupDrill, "side"), QStringLiteral("comparison")) ||
          !textIs(member(groupDrill, "evidence"), QStringLiteral("unresolved_postings")))
        refuse("Comparison posting evidence changed its period.");
    }
    // The reply holds bare values here, so each is wrapped as a figure, with its key as the label,
    // to pass the common check. A missing field is skipped.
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
    // The rate and the threshold must have values. prior_turnover_value may be null, yet its key
    // has to be there.
    for (const char* key : {"rate_percent", "threshold", "prior_turnover_value"}) {
      if (!tds.contains(key) || (std::string_view(key) != "prior_turnover_value" && tds.at(key).is_null()))
        refuse("Purchase TDS basis is missing.");
      // Money serves for the percentage as well: apart from quantity, which needs a unit,
      // checkValue treats the kinds alike.
      figure(Json{{"label", key}, {"value", tds.at(key)}, {"kind", "money"}});
    }
    for (const Json& raw : reply.at("rows")) {
      const Json& row = objectOrEmpty(raw);
      // The keys are required on each row, though their values may be null.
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
    // A copy, since the reply is const and figure() insists on a label.
    Json total = shownTotal;
    total["label"] = "Shown total";
    figure(total);
    for (const Json& raw : reply.at("rows")) {
      const Json& row = objectOrEmpty(raw);
      const Json& items = member(row, "recorded_items");
      if (!items.is_array() || !member(row, "purchase_description").is_string())
        refuse("Recent Purchase particulars are incomplete.");
      for (const Json& item : items) {
        // The item is judged as a figure, then its quantity by itself. A null quantity means none
        // was recorded, and no unit is asked for, which recordedQuantity allows for.
        figure(item);
        const Json& qty = member(item, "quantity");
        if (qty.is_null()) continue;
        const std::optional<double> n = purchaseNumber(qty);
        if (!n || !std::isfinite(*n)) refuse("Recorded Purchase quantity is incomplete.");
      }
    }
    if (drill && textIs(member(*drill, "kind"), QStringLiteral("voucher"))) {
      // Required only when a single voucher is open; an empty list passes, a missing one does not.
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
  // The integer tests come first because integerOf depends on them. The shown count may equal the
  // full one, as when 12 of 12 rows fit.
  if (!isInteger(rowCount) || !isInteger(shownCount) || !hasMore.is_boolean() || integerOf(rowCount) < 0 ||
      integerOf(shownCount) < 0 || integerOf(shownCount) > integerOf(rowCount))
    refuse("Purchase paging is incomplete.");
  if (hasMore.get<bool>()) {
    const Json& next = member(reply, "next_offset");
    // The next page must start beyond this one: at offset 50, a next_offset of 100 passes, while
    // 50 would fetch the same rows again.
    if (!isInteger(next) || integerOf(next) <= offset) refuse("Purchase paging is incomplete.");
  }
  // 10. A comparison drill needs the comparison period.
  if (comparisonSide && (!scope.compareFromDate || !scope.compareToDate))
    refuse("Purchase comparison dates are missing.");
  // 11. The rows.
  const std::string from = json::toStd(comparisonSide ? *scope.compareFromDate : scope.fromDate);
  // On the comparison side both ends come from the compare dates, whose presence was settled just
  // above.
  const std::string to = json::toStd(comparisonSide ? *scope.compareToDate : scope.toDate);
  // Has to outlive the loop, as a row's kind may be a view into it.
  const std::string rowKind = json::toStd(heroKind);
  for (const Json& row : reply.at("rows")) {
    // The figure check, with the headline's kind for a row without its own.
    const Json& ownKind = member(row, "kind");
    // The same choice of kind as in figure(), written out again, so a change to the rule belongs
    // in both places.
    const std::string_view kind = ownKind.is_string() ? std::string_view(ownKind.get_ref<const std::string&>())
                                  : ownKind.is_null() ? std::string_view(rowKind)
                                                      : std::string_view();
    if (!row.is_object() || !row.contains("value") || !member(row, "label").is_string() || !knownKind(kind))
      refuse("Purchase figure is incomplete.");
    checkValue(row.at("value"), kind, member(row, "unit"));
    if (!member(row, "key").is_string()) refuse("Purchase row identity is missing.");
    // Optional on a row. Where present it is money, which needs no unit, hence the null Json.
    if (const auto it = row.find("voucher_purchase_value"); it != row.end()) checkValue(*it, "money", Json());
    const Json& bar = member(row, "bar_fraction");
    // A bar may run below zero, so its range is -1 to 1, while the coordinates below stay within 0
    // to 1.
    if (!bar.is_null() && !finiteBetween(bar, -1, 1)) refuse("Purchase chart scale is incomplete.");
    for (const char* key : {"bar_start_fraction", "bar_height_fraction"}) {
      const Json& v = member(row, key);
      if (!v.is_null() && !finiteBetween(v, 0, 1)) refuse("Purchase chart coordinate is incomplete.");
    }
    // A row may have no voucher. One that names a voucher must also give a booking date in the
    // period chosen above: 20240331 is refused when the period starts at 20240401.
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
  // Columns are required in an available answer even when no export was asked for; the exported
  // rows are looked at only for a complete export.
  if (!columns.is_array()) refuse("Purchase export is incomplete.");
  for (const Json& c : columns)
    if (!member(c, "key").is_string() || !member(c, "label").is_string()) refuse("Purchase export is incomplete.");
  if (requireCompleteExport) {
    const Json& complete = member(exported, "complete");
    const Json& rows = member(exported, "rows");
    // The flag alone is not enough: `complete` with 119 rows against a row_count of 120 is
    // refused, so a shortened table does not pass for the whole.
    if (!complete.is_boolean() || !complete.get<bool>() || !rows.is_array() ||
        qint64(rows.size()) != integerOf(rowCount))
      refuse("Complete Purchase export is missing.");
  }
}

// The scope is taken by value because validate needs it after the await, when a caller's own
// object could be gone or changed.
QCoro::Task<Json> PurchaseQuestionApi::load(PurchaseQuestionScope scope, bool exportAll, qint64 limit,
                                            qint64 offset) const {
  Json request = scope.request(exportAll, limit, offset);
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(kCallName, std::move(request));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) refuse("Purchase answer is incomplete.");
  validate(reply, scope, offset, exportAll);
  co_return reply;
}

// Asks the server whether a voucher belongs to the evidence now open, and throws if it does not.
// The present drill is kept and only its kind and voucher_guid are set, so a drill on the
// comparison side stays there and is checked against that period.
QCoro::Task<void> PurchaseQuestionApi::proveVoucher(PurchaseQuestionScope scope, QString voucherGuid) const {
  Json drill = scope.drill && scope.drill->is_object() ? *scope.drill : Json::object();
  drill["kind"] = "voucher";
  drill["voucher_guid"] = text(voucherGuid);
  const PurchaseQuestionScope proving = scope.withDrill(std::make_shared<const Json>(std::move(drill)));
  auto job = load(proving);
  const Json reply = co_await std::move(job);
  // load has already matched the echoed selection. An answer in another state passes load too but
  // proves nothing, so the state and the voucher named in the reply are tested here.
  if (!purchaseAvailable(&reply) || !textIs(member(reply, "voucher_guid"), voucherGuid))
    refuse("Purchase voucher is outside this evidence.");
}

// Settles identity only: the company and voucher must be those requested. Whether the voucher lies
// in the open evidence is proveVoucher's part. Request keys are in camel case, the reply's in
// snake case.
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

// There is no scope here to compare a reply with, so making sense of its shape is left to the
// caller.
QCoro::Task<Json> PurchaseQuestionApi::readDashboard(Json parameters) const {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getFinalPurchaseDashboard"), std::move(parameters));
  co_return co_await std::move(job);
}
