#include "kits/home/final_sales_dashboard_api.h"
#include "core/reply_check.h"

#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <cmath>

namespace {

using json::member;

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }


bool sameText(const Json& a, const Json& b) { return a.is_string() && b.is_string() && a == b; }

// Each name must be present and, when not null, read as a finite number.
void figures(const Json& map, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!map.contains(name)) refuse("A declared sales figure is missing");
    const std::optional<double> v = salesNumber(map.at(name));
    if (v && !std::isfinite(*v)) refuse("A sales figure is not finite");
  }
}

// Two lists of equal length whose elements are, position by position, equal texts.
bool samePath(const Json& a, const Json& b) {
  if (!a.is_array() || !b.is_array() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].is_string() || a[i] != b[i]) return false;
  return true;
}

bool eightDigits(const Json& v) {
  static const QRegularExpression re(QStringLiteral("\\A\\d{8}\\z"));
  return v.is_string() && re.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}
bool sixDigits(const Json& v) {
  static const QRegularExpression re(QStringLiteral("\\A\\d{6}\\z"));
  return v.is_string() && re.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}

void monthRule(const Json& point, const Json& request) {
  const Json& from = member(point, "period_from_date");
  const Json& to = member(point, "period_to_date");
  if (from.is_null() && to.is_null()) return;
  const Json& key = member(point, "key");
  const auto text = [](const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
  const std::string f = text(from), t = text(to), k = text(key);
  if (!eightDigits(from) || !eightDigits(to) || !sixDigits(key) || f.rfind(k, 0) != 0 || t.rfind(k, 0) != 0 || f > t ||
      f < text(member(request, "fromDate")) || t > text(member(request, "toDate")))
    refuse("Sales month does not match its selection");
}

void summaryTests(const Json& reply, const Json& request) {
  const Json& summary = salesMap(member(reply, "summary"));
  figures(summary, {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                    "previous_net_sales", "change", "change_pct"});
  for (const Json* point : salesMaps(member(summary, "chart"))) {
    figures(*point, {"value"});
    if (!member(*point, "key").is_string() || !member(*point, "label").is_string() || member(*point, "value").is_null())
      refuse("Sales chart is incomplete");
    monthRule(*point, request);
  }
  const Json& compare = member(summary, "compare_chart");
  if (compare.is_null()) return;
  const Json& available = member(summary, "chart_comparison_available");
  for (const Json* point : salesMaps(compare)) {
    figures(*point, {"value", "previous_value"});
    if (!member(*point, "key").is_string() || !member(*point, "label").is_string() || member(*point, "value").is_null())
      refuse("Sales comparison chart is incomplete");
    if (available.is_boolean() && available.get<bool>() && member(*point, "previous_value").is_null())
      refuse("Sales chart comparison is incomplete");
  }
}

void contributionTests(const Json& reply, const Json& request) {
  if (member(reply, "query") != member(request, "query")) refuse("Sales reply does not match its search");
  const Json& contribution = salesMap(member(reply, "contribution"));
  std::vector<const Json*> tabs = salesMaps(member(contribution, "tabs"));
  if (!member(contribution, "ledger_tab").is_null()) tabs.push_back(&salesMap(member(contribution, "ledger_tab")));
  for (const Json* tab : tabs) {
    if (!member(*tab, "id").is_string() || !member(*tab, "label").is_string()) refuse("Sales tabs are incomplete");
    for (const Json* section : salesMaps(member(*tab, "sections"))) {
      figures(*section, {"total", "matched_count"});
      const Json& more = member(*section, "has_more");
      if (!more.is_boolean() || (more.get<bool>() && !member(*section, "next_limit").is_number_integer()))
        refuse("Sales paging is incomplete");
      for (const Json* row : salesMaps(member(*section, "rows"))) {
        figures(*row, {"amount", "share_pct"});
        // Not every tab counts bills; where a row does, the count is a figure.
        if (row->contains("bills")) figures(*row, {"bills"});
        if (!member(*row, "label").is_string() || !member(*row, "kind").is_string() ||
            !member(*row, "key").is_string() || !member(*row, "can_open").is_boolean())
          refuse("Sales row has no declared identity");
      }
    }
  }
}

}  // namespace

std::optional<double> salesNumber(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) throw SalesTypeError(QStringLiteral("A sales figure is neither a number nor a text."));
  const QString t = json::toQString(value.get_ref<const std::string&>()).trimmed();
  if (t == u"NaN") return std::nan("");
  if (t == u"Infinity" || t == u"+Infinity") return HUGE_VAL;
  if (t == u"-Infinity") return -HUGE_VAL;
  static const QRegularExpression numeric(QStringLiteral("\\A[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\z"));
  bool ok = false;
  const double d = t.toDouble(&ok);
  // A text too large for a double reads as infinite, which the figure test then refuses.
  if (!numeric.match(t).hasMatch()) throw FormatError(QStringLiteral("A sales figure is not a number: ") + t);
  return ok ? d : (t.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
}

const Json& salesMap(const Json& value) {
  if (!value.is_object()) throw SalesTypeError(QStringLiteral("A sales reply holds no map where one belongs."));
  return value;
}

std::vector<const Json*> salesMaps(const Json& value) {
  if (!value.is_array()) throw SalesTypeError(QStringLiteral("A sales reply holds no list where one belongs."));
  std::vector<const Json*> out;
  out.reserve(value.size());
  for (const Json& e : value) out.push_back(&salesMap(e));
  return out;
}

const FinalSalesDashboardApi& FinalSalesDashboardApi::standard() {
  static const FinalSalesDashboardApi api;
  return api;
}

void FinalSalesDashboardApi::validate(const Json& reply, const QString& pageId, const Json& request) {
  if (!reply.is_object()) throw SalesTypeError(QStringLiteral("A sales reply is not a map."));
  const Json& selection = salesMap(member(reply, "selection"));
  const Json& page = member(reply, "page_id");
  if (!page.is_string() || json::toQString(page.get_ref<const std::string&>()) != pageId ||
      !sameText(member(selection, "company_guid"), member(request, "companyGuid")) ||
      !sameText(member(selection, "from_date"), member(request, "fromDate")) ||
      !sameText(member(selection, "to_date"), member(request, "toDate")))
    refuse("Sales reply does not match its selection");
  const std::pair<const char*, const char*> compared[] = {{"compareFromDate", "previous_from_date"},
                                                          {"compareToDate", "previous_to_date"}};
  for (const auto& [asked, echoed] : compared)
    if (!member(request, asked).is_null() && member(selection, echoed) != member(request, asked))
      refuse("Sales reply does not match its selection");
  if (request.contains("geoPath") && !samePath(member(selection, "geo_path"), request.at("geoPath")))
    refuse("Sales reply does not match its place");
  if (pageId == kSummaryPage) summaryTests(reply, request);
  if (pageId == kContributionPage) contributionTests(reply, request);
}

QCoro::Task<Json> FinalSalesDashboardApi::read(QString name, QString pageId, Json request) const {
  if (rpc_) {
    const CallRoutePtr route = rpc_;
    auto job = route->call(name, request);
    Json reply = co_await std::move(job);
    validate(reply, pageId, request);
    co_return reply;
  }
  Json body = request;
  body[kContractKey] = kContract;
  const CallRoutePtr cached =
      cachedCloudRoute([pageId, request](const Json& kept) { validate(kept, pageId, request); }, cached_);
  auto job = cached->call(name, std::move(body));
  Json reply = co_await std::move(job);
  validate(reply, pageId, request);
  co_return reply;
}

QCoro::Task<Json> FinalSalesDashboardApi::summary(Json selection) const {
  return read(kSummaryCall, kSummaryPage, std::move(selection));
}

QCoro::Task<Json> FinalSalesDashboardApi::contribution(Json selection, int limit, QString query) const {
  selection["query"] = json::toStd(query.trimmed());
  selection["limit"] = limit;
  return read(kContributionCall, kContributionPage, std::move(selection));
}
