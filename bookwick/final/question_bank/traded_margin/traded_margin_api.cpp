#include "final/question_bank/traded_margin/traded_margin_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/stock_movement_api.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

bool isMap(const Json* v) { return v && v->is_object(); }
bool isList(const Json* v) { return v && v->is_array(); }
bool absentOrNull(const Json* v) { return !v || v->is_null(); }

// The reply's member is the sent text; with nothing sent it is absent or null.
bool echoes(const Json& reply, const char* key, const std::optional<QString>& sent) {
  const Json* got = json::find(reply, key);
  if (!sent) return absentOrNull(got);
  return got && json::textIs(*got, *sent);
}

}  // namespace

Json CustomerTradedMarginAsk::request() const {
  Json r{{"companyGuid", json::toStd(companyGuid)}, {"questionId", json::toStd(questionId)},
         {"fromDate", json::toStd(fromDate)},       {"toDate", json::toStd(toDate)}};
  if (customerGuid) r["customerGuid"] = json::toStd(*customerGuid);
  if (itemGuid) r["itemGuid"] = json::toStd(*itemGuid);
  if (previousFromDate) r["previousFromDate"] = json::toStd(*previousFromDate);
  if (previousToDate) r["previousToDate"] = json::toStd(*previousToDate);
  if (dimension) r["dimension"] = json::toStd(*dimension);
  if (limit) r["limit"] = *limit;
  return r;
}

bool CustomerTradedMarginApi::isRanking(const QString& id) {
  static const QStringList rankings{QStringLiteral("stock.margin_highest_profit"), QStringLiteral("stock.margin_lowest_profit"),
                                    QStringLiteral("stock.margin_highest_rate"),   QStringLiteral("stock.margin_lowest_rate"),
                                    QStringLiteral("stock.margin_losses"),         QStringLiteral("stock.margin_contribution"),
                                    QStringLiteral("stock.margin_concentration")};
  return rankings.contains(id);
}

bool CustomerTradedMarginApi::isComparison(const QString& id) {
  static const QStringList comparisons{
      QStringLiteral("stock.margin_period_comparison"),          QStringLiteral("stock.margin_percentage_change"),
      QStringLiteral("stock.margin_change_reasons"),             QStringLiteral("stock.margin_profit_rate_divergence"),
      QStringLiteral("stock.margin_selling_realisation_change"), QStringLiteral("stock.margin_charged_cost_change"),
      QStringLiteral("stock.margin_quantity_change")};
  return comparisons.contains(id);
}

namespace {

// One text per value such that two values have the same text exactly when `json::equals` holds: map keys
// sorted, an integral real written as the integer it equals. Built with an explicit stack, so a deep reply
// cannot exhaust the call stack.
void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendScalar(std::string& out, const Json& v) {
  char buf[40];
  if (v.is_string()) {
    appendQuoted(out, v.get_ref<const std::string&>());
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1.8e19) {
      if (d < 0) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
      else std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(d));
    } else {
      std::snprintf(buf, sizeof buf, "%.17g", d);
    }
    out += buf;
  } else if (v.is_number_unsigned()) {
    std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v.get<std::uint64_t>()));
    out += buf;
  } else if (v.is_number_integer()) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.get<std::int64_t>()));
    out += buf;
  } else if (v.is_boolean()) {
    out += v.get<bool>() ? "true" : "false";
  } else {
    out += "null";
  }
}

// One text per value such that two values have the same text exactly when `json::equals` holds: map keys
// sorted, an integral real written as the integer it equals. Built with an explicit stack, so a deep reply
// cannot exhaust the call stack.
struct CanonicalScratch {
  struct Step {
    const Json* value;       // a value to write, or null for a literal
    const std::string* key;  // written as `"key":` before the value
    char literal;            // '}' or ']' or ',' when value is null
  };
  std::vector<Step> stack;
  std::vector<const Json::object_t::value_type*> members;
};

// `scratch` is reused from row to row, so a long list allocates its work space once.
std::string canonicalText(const Json& root, CanonicalScratch& scratch) {
  using Step = CanonicalScratch::Step;
  std::string out;
  out.reserve(256);
  auto& stack = scratch.stack;
  auto& members = scratch.members;
  stack.clear();
  stack.push_back({&root, nullptr, 0});
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    if (!step.value) {
      out += step.literal;
      continue;
    }
    if (step.key) {
      appendQuoted(out, *step.key);
      out += ':';
    }
    const Json& v = *step.value;
    if (v.is_object()) {
      const size_t base = members.size();
      for (const auto& member : v.get_ref<const Json::object_t&>()) members.push_back(&member);
      std::sort(members.begin() + base, members.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
      out += '{';
      stack.push_back({nullptr, nullptr, '}'});
      for (size_t i = members.size(); i-- > base;) {
        stack.push_back({&members[i]->second, &members[i]->first, 0});
        if (i > base) stack.push_back({nullptr, nullptr, ','});
      }
      members.resize(base);
    } else if (v.is_array()) {
      out += '[';
      stack.push_back({nullptr, nullptr, ']'});
      for (size_t i = v.size(); i-- > 0;) {
        stack.push_back({&v[i], nullptr, 0});
        if (i) stack.push_back({nullptr, nullptr, ','});
      }
    } else {
      appendScalar(out, v);
    }
  }
  return out;
}

bool sameWindow(const Json& selection, const Json& reply) {
  for (const char* key : {"company_guid", "from_date", "to_date"}) {
    const Json* a = json::find(selection, key);
    const Json* b = json::find(reply, key);
    if (!a || !b || !json::equals(*a, *b)) return false;
  }
  return true;
}

bool memberEquals(const Json& a, const char* ka, const Json& b, const char* kb) {
  const Json* x = json::find(a, ka);
  const Json* y = json::find(b, kb);
  return x && y && json::equals(*x, *y);
}

// The sales-rate groups: every row's selection names its row in the reply's window, and every group row is
// one of the top rows.
bool validRateGroups(const Json& reply) {
  static const std::set<std::string> states{"available",
                                            "benchmarks_unavailable",
                                            "history_unavailable",
                                            "incomplete_sales_population",
                                            "unresolved_identity",
                                            "unresolved_customer_population",
                                            "company_comparison_only"};
  const Json* rows = json::find(reply, "rows");
  const Json* groups = json::find(reply, "groups");
  const Json* dimension = json::find(reply, "dimension");
  const Json* state = json::find(reply, "state");
  if (!isMap(json::find(reply, "summary")) || !isList(rows) || !isList(groups) || !dimension || !dimension->is_string() ||
      !state || !state->is_string() || !states.count(state->get<std::string>()))
    return false;
  const std::string dim = dimension->get<std::string>();
  if (dim != "items" && dim != "customers" && dim != "bills") return false;
  std::unordered_set<std::string> top;
  top.reserve(rows->size() * 2);
  CanonicalScratch scratch;
  for (const Json& row : *rows) {
    if (!row.is_object()) return false;
    const Json* selection = json::find(row, "selection");
    if (!isMap(selection) || !sameWindow(*selection, reply)) return false;
    if (dim == "items" && !memberEquals(*selection, "item_guid", row, "item_guid")) return false;
    if (dim == "customers" && !memberEquals(*selection, "customer_guid", row, "ledger_guid")) return false;
    if (dim == "bills" &&
        (!memberEquals(*selection, "voucher_guid", row, "voucher_guid") || !memberEquals(*selection, "item_guid", row, "item_guid")))
      return false;
    top.insert(canonicalText(row, scratch));
  }
  for (const Json& group : *groups) {
    if (!group.is_object()) return false;
    const Json* members = json::find(group, "rows");
    const Json* label = json::find(group, "label");
    const Json* id = json::find(group, "id");
    if (!isList(members) || !label || !label->is_string() || !id || !id->is_string()) return false;
    const std::string g = id->get<std::string>();
    if (g != "high_sales_low_margin" && g != "low_sales_high_margin" && g != "other") return false;
    for (const Json& row : *members) {
      if (!row.is_object()) return false;
      const Json* selection = json::find(row, "selection");
      if (!isMap(selection) || !sameWindow(*selection, reply)) return false;
      if (!top.count(canonicalText(row, scratch))) return false;
    }
  }
  return true;
}

}  // namespace

void CustomerTradedMarginApi::validate(const Json& reply, const CustomerTradedMarginAsk& ask) {
  const auto fail = [] { throw FormatError(QStringLiteral("Margin selection does not match.")); };
  if (!reply.is_object() || !echoes(reply, "company_guid", ask.companyGuid) || !echoes(reply, "question_id", ask.questionId) ||
      !echoes(reply, "from_date", ask.fromDate) || !echoes(reply, "to_date", ask.toDate) ||
      !echoes(reply, "customer_guid", ask.customerGuid) || !echoes(reply, "item_guid", ask.itemGuid))
    fail();
  if ((ask.previousFromDate && !echoes(reply, "previous_from_date", ask.previousFromDate)) ||
      (ask.previousToDate && !echoes(reply, "previous_to_date", ask.previousToDate)) ||
      (ask.dimension && !echoes(reply, "dimension", ask.dimension)))
    fail();
  if (ask.questionId == QLatin1String("stock.margin_sales_rate_groups")) {
    if (!validRateGroups(reply)) fail();
  } else if (ask.questionId == QLatin1String("stock.margin_monthly_trend")) {
    if (!isMap(json::find(reply, "selected")) || !isList(json::find(reply, "periods")) || !isMap(json::find(reply, "charts"))) fail();
  } else if (isComparison(ask.questionId)) {
    if (!isMap(json::find(reply, "previous_summary")) || !isMap(json::find(reply, "current_summary"))) fail();
  } else if (ask.questionId == QLatin1String("stock.margin_reconciliation")) {
    if (!isList(json::find(reply, "rows"))) fail();
  } else if (isRanking(ask.questionId)) {
    if (!isMap(json::find(reply, "summary")) || !isList(json::find(reply, "rows"))) fail();
  } else if (!isMap(json::find(reply, "summary"))) {
    fail();
  }
}

Json CustomerTradedMarginApi::voucherRequest(const QString& companyGuid, const std::optional<QString>& customerGuid,
                                             const QString& fromDate, const QString& itemGuid, const QString& toDate,
                                             const QString& voucherGuid) {
  Json r{{"questionId", "stock.customer_traded_margin_bills"}, {"companyGuid", json::toStd(companyGuid)},
         {"itemGuid", json::toStd(itemGuid)},                  {"voucherGuid", json::toStd(voucherGuid)},
         {"fromDate", json::toStd(fromDate)},                  {"toDate", json::toStd(toDate)}};
  if (customerGuid) r["customerGuid"] = json::toStd(*customerGuid);
  return r;
}

void CustomerTradedMarginApi::validateVoucher(const Json& reply, const Json& request) {
  const auto fail = [] { throw FormatError(QStringLiteral("Voucher selection does not match.")); };
  if (!reply.is_object()) fail();
  const std::pair<const char*, const char*> echoed[] = {
      {"company_guid", "companyGuid"}, {"item_guid", "itemGuid"}, {"from_date", "fromDate"}, {"to_date", "toDate"}};
  for (const auto& [got, sent] : echoed)
    if (json::member(reply, got) != request.at(sent)) fail();
  const Json* customer = json::find(reply, "customer_guid");
  if (request.contains("customerGuid") ? !(customer && *customer == request.at("customerGuid")) : !absentOrNull(customer)) fail();
  const Json* voucher = json::find(reply, "voucher");
  if (!isMap(voucher) || json::member(*voucher, "company_guid") != request.at("companyGuid") ||
      json::member(*voucher, "voucher_guid") != request.at("voucherGuid"))
    fail();
}

QCoro::Task<void> CustomerTradedMarginApi::admitVoucher(QString companyGuid, std::optional<QString> customerGuid, QString fromDate,
                                                        QString itemGuid, QString toDate, QString voucherGuid) const {
  const CallRoutePtr route = orCloud(rpc_);
  const Json request = voucherRequest(companyGuid, customerGuid, fromDate, itemGuid, toDate, voucherGuid);
  const Json reply = co_await route->call(kVoucherCallName, request);
  validateVoucher(reply, request);
}

TradedMarginApi CustomerTradedMarginApi::shared() const { return TradedMarginApi(rpc_); }

QCoro::Task<Json> CustomerTradedMarginApi::read(CustomerTradedMarginAsk ask) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  Json reply = co_await route->call(kCallName, ask.request());
  validate(reply, ask);
  co_return reply;
}

QString TradedMarginAsk::callName() const { return trend ? TradedMarginApi::kTrendCallName : TradedMarginApi::kCallName; }

Json TradedMarginAsk::request() const {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}, {"periodMode", yearToDate ? "year_to_date" : "selected"}};
}

void TradedMarginApi::validate(const Json& reply, const TradedMarginAsk& ask) {
  const auto fail = [] { throw FormatError(QStringLiteral("Margin answer scope does not match.")); };
  if (!reply.is_object() || !echoes(reply, "company_guid", ask.companyGuid) || !echoes(reply, "item_guid", ask.itemGuid) ||
      !echoes(reply, "to_date", ask.toDate))
    fail();
  if (!ask.yearToDate && !echoes(reply, "from_date", ask.fromDate)) fail();
  const Json* from = json::find(reply, "from_date");
  if (!from || !from->is_string()) fail();
  if (ask.trend ? !isList(json::find(reply, "periods")) : !(json::find(reply, "state") && json::find(reply, "state")->is_string()))
    fail();
}

QCoro::Task<Json> TradedMarginApi::read(TradedMarginAsk ask) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(ask.callName(), ask.request());
  validate(reply, ask);
  co_return reply;
}

QCoro::Task<Json> TradedMarginApi::read(QString companyGuid, QString fromDate, QString itemGuid, QString toDate, bool trend,
                                        bool yearToDate) const {
  TradedMarginAsk ask{std::move(companyGuid), std::move(fromDate), std::move(itemGuid), std::move(toDate), trend, yearToDate};
  auto job = read(std::move(ask));
  co_return co_await std::move(job);
}

QCoro::Task<Json> TradedMarginApi::items(QString companyGuid, QString fromDate, QString toDate) const {
  const StockMovementApi movement(rpc_);  // no call stays no call: the reader's own default carries it
  auto job = movement.read(std::move(companyGuid), std::move(fromDate), std::move(toDate));
  co_return co_await std::move(job);
}

Json TradedMarginApi::voucherRequest(const QString& companyGuid, const QString& fromDate, const QString& itemGuid,
                                     const QString& toDate, const QString& voucherGuid) {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"itemGuid", json::toStd(itemGuid)}, {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}, {"voucherGuid", json::toStd(voucherGuid)}};
}

void TradedMarginApi::validateVoucher(const Json& reply, const Json& request) {
  const auto same = [&](const char* got, const char* sent) {
    const Json* v = json::find(reply, got);
    return v && *v == request.at(sent);
  };
  if (!reply.is_object() || !same("company_guid", "companyGuid") || !same("item_guid", "itemGuid") ||
      !same("from_date", "fromDate") || !same("to_date", "toDate"))
    throw FormatError(QStringLiteral("Margin voucher scope does not match."));
  const Json* voucher = json::find(reply, "voucher");
  if (!isMap(voucher) || json::member(*voucher, "voucher_guid") != request.at("voucherGuid") ||
      json::member(*voucher, "company_guid") != request.at("companyGuid"))
    throw FormatError(QStringLiteral("Margin voucher scope does not match."));
}

QCoro::Task<Json> TradedMarginApi::voucher(QString companyGuid, QString fromDate, QString itemGuid, QString toDate,
                                           QString voucherGuid) const {
  const CallRoutePtr route = orCloud(rpc_);
  const Json request = voucherRequest(companyGuid, fromDate, itemGuid, toDate, voucherGuid);
  const Json reply = co_await route->call(kVoucherCallName, request);
  validateVoucher(reply, request);
  co_return reply;
}

QCoro::Task<std::optional<VoucherDetail>> TradedMarginApi::voucherDetail(UniversalVoucherRequest request) const {
  if (!rpc_) {
    auto job = VoucherDetailService::instance().fromDb(std::move(request));
    co_return co_await std::move(job);
  }
  const CallRoutePtr route = rpc_;
  const Json reply = co_await route->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(request));
  co_return VoucherDetailService::fromPayload(reply, request);
}
