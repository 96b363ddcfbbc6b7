/*
 * Sends the sales calls and checks each reply in depth before a caller sees it. The public calls
 * shape a request and pass it on with a page id to read(), which picks a route and runs
 * validate(). That compares the reply's page, company and dates with the request first, then
 * applies the rules of the page. The checks report by throwing: SalesTypeError where a map, list
 * or figure has the wrong JSON type, FormatError where content is missing, malformed or belongs to
 * another request. A reply that passes is returned unchanged.
 */
#include "kits/home/final_sales_dashboard_api.h"
#include "core/reply_check.h"

#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <cmath>
#include <set>

namespace {

using json::member;

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }


// Two absent or null values do not count as the same, so a reply cannot match merely because both
// sides lack a company or date.
bool sameText(const Json& a, const Json& b) { return a.is_string() && b.is_string() && a == b; }

// Each name must be present and, when not null, read as a finite number.
void figures(const Json& map, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // contains() tells a key that was left out from an explicit null: {"gst": null} passes as an
    // unknown figure, a map without gst does not.
    if (!map.contains(name)) refuse("A declared sales figure is missing");
    // Text that is no number already throws inside salesNumber(); infinities and NaN come back as
    // values and are caught by the next test.
    const std::optional<double> v = salesNumber(map.at(name));
    if (v && !std::isfinite(*v)) refuse("A sales figure is not finite");
  }
}

// Two lists of equal length whose elements are, position by position, equal texts.
bool samePath(const Json& a, const Json& b) {
  if (!a.is_array() || !b.is_array() || a.size() != b.size()) return false;
  // Testing one side for text is enough, since a text never equals a JSON value of another type.
  // Two empty lists match.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].is_string() || a[i] != b[i]) return false;
  return true;
}

// The anchors demand the whole text, where $ would also let a trailing line break through. The
// type test must come first because get_ref() throws on anything but a string.
bool eightDigits(const Json& v) {
  static const QRegularExpression re(QStringLiteral("\\A\\d{8}\\z"));
  return v.is_string() && re.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}
bool sixDigits(const Json& v) {
  static const QRegularExpression re(QStringLiteral("\\A\\d{6}\\z"));
  return v.is_string() && re.match(json::toQString(v.get_ref<const std::string&>())).hasMatch();
}

// Ties a chart point to one month inside the request. For a request from 20240401 to 20250331, key
// 202404 with 20240401 and 20240430 passes; an end of 20240501 fails because it does not begin
// with the key.
void monthRule(const Json& point, const Json& request) {
  const Json& from = member(point, "period_from_date");
  const Json& to = member(point, "period_to_date");
  // A point with neither date is not held to a month. With only one date it goes on and is
  // refused, since the null one is not eight digits.
  if (from.is_null() && to.is_null()) return;
  const Json& key = member(point, "key");
  const auto text = [](const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
  const std::string f = text(from), t = text(to), k = text(key);
  // Eight-digit dates sort as text in calendar order, so plain string comparison is enough for the
  // order and the request's bounds. That holds only because the digit tests run first.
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
    // A month the books cannot answer says so and carries no value; a value merely left out is a fault.
    const bool unavailable = member(*point, "value").is_null() && json::textIs(*point, "state", QStringLiteral("unavailable"));
    if (!member(*point, "key").is_string() || !member(*point, "label").is_string() || (member(*point, "value").is_null() && !unavailable))
      refuse("Sales chart is incomplete");
    monthRule(*point, request);
  }
  const Json& compare = member(summary, "compare_chart");
  // The comparison chart is optional, so an absent or null one ends the checks here.
  if (compare.is_null()) return;
  const Json& available = member(summary, "chart_comparison_available");
  for (const Json* point : salesMaps(compare)) {
    figures(*point, {"value", "previous_value"});
    const bool unavailable = member(*point, "value").is_null() && json::textIs(*point, "state", QStringLiteral("unavailable"));
    if (!member(*point, "key").is_string() || !member(*point, "label").is_string() || (member(*point, "value").is_null() && !unavailable))
      refuse("Sales comparison chart is incomplete");
    // The key previous_value must be there in any case, but it may be null unless the reply itself
    // declares the comparison available.
    if (available.is_boolean() && available.get<bool>() && member(*point, "previous_value").is_null())
      refuse("Sales chart comparison is incomplete");
  }
}

void paging(const Json& map) {
  const Json& more = member(map, "has_more");
  // has_more must be stated either way. Only when it is true is a whole next_limit needed, as
  // there would otherwise be no size to ask for next.
  if (!more.is_boolean() || (more.get<bool>() && !member(map, "next_limit").is_number_integer()))
    refuse("Sales paging is incomplete");
}

// Tests the type alone: an empty text passes, an absent name does not.
bool texts(const Json& map, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (!member(map, name).is_string()) return false;
  return true;
}

// Sections of a contribution or month tab: figures, paging and every row's figures and identity.
void sectionTests(const Json& section, const char* unidentified) {
  figures(section, {"total", "matched_count"});
  paging(section);
  for (const Json* row : salesMaps(member(section, "rows"))) {
    figures(*row, {"amount", "share_pct", "bills"});
    // The sentence comes from the caller, so the same rules can speak of a month row or a sales
    // row.
    if (!texts(*row, {"label", "kind", "key"}) || !member(*row, "can_open").is_boolean()) refuse(unidentified);
  }
}

// Adds the ledger tab, which the reply keeps outside its list, so that one loop covers all the
// tabs. The pointers lead into the contribution, which must outlive the result.
std::vector<const Json*> contributionTabs(const Json& contribution) {
  std::vector<const Json*> tabs = salesMaps(member(contribution, "tabs"));
  if (!member(contribution, "ledger_tab").is_null()) tabs.push_back(&salesMap(member(contribution, "ledger_tab")));
  return tabs;
}

// The checks that the contribution and dashboard pages share. The reference returned points into
// the reply.
const Json& contributionHead(const Json& reply, const Json& request) {
  const Json& contribution = salesMap(member(reply, "contribution"));
  figures(contribution, {"sales_without_items_amount", "residual_amount"});
  if (member(contribution, "query") != member(request, "query")) refuse("Sales reply does not match its search");
  return contribution;
}

void contributionPayload(const Json& reply, const Json& request) {
  for (const Json* tab : contributionTabs(contributionHead(reply, request))) {
    if (!texts(*tab, {"id", "label"})) refuse("Sales tabs are incomplete");
    for (const Json* section : salesMaps(member(*tab, "sections"))) sectionTests(*section, "Sales row has no declared identity");
  }
}

void dashboardTests(const Json& reply, const Json& request) {
  const Json& contribution = contributionHead(reply, request);
  const Json& focus = member(reply, "month_focus");
  if (!focus.is_null()) {
    std::vector<const Json*> sections = salesMaps(member(salesMap(focus), "sections"));
    // The count is fixed before the loop because the loop appends to the same vector. With 3
    // sections, the first holding 2 more, the list ends at 5 but only the original 3 are searched
    // for additions. Indexes are used because push_back() can invalidate iterators.
    const std::size_t own = sections.size();
    for (std::size_t i = 0; i < own; ++i) {
      const Json& more = member(*sections[i], "additional_sections");
      if (!more.is_null())
        for (const Json* s : salesMaps(more)) sections.push_back(s);
    }
    // The complete set of section ids a month may carry; a new kind of section has to be added
    // here or the whole reply is refused.
    static const std::set<std::string> known{"customer", "item", "sales_ledger", "place", "other"};
    for (const Json* section : sections) {
      const Json& id = member(*section, "id");
      if (!id.is_string() || !known.count(id.get<std::string>())) refuse("Month section is unknown");
      sectionTests(*section, "Month row has no declared identity");
    }
  }
  for (const Json* tab : contributionTabs(contribution))
    for (const Json* section : salesMaps(member(*tab, "sections"))) sectionTests(*section, "Sales row has no declared identity");
}

// One geography payload (the reply, or a prepared navigation entry) against its request.
void geographyPayload(const Json& payload, const Json& request) {
  const Json& selection = salesMap(member(payload, "selection"));
  const Json& page = member(payload, "page_id");
  // The place is echoed twice, as the selection's geo_path and as the payload's own path, and both
  // must equal the requested one.
  if (!page.is_string() || page.get<std::string>() != "sales.geography" ||
      !sameText(member(selection, "company_guid"), member(request, "companyGuid")) ||
      !sameText(member(selection, "from_date"), member(request, "fromDate")) ||
      !sameText(member(selection, "to_date"), member(request, "toDate")) ||
      !samePath(member(selection, "geo_path"), member(request, "geoPath")) ||
      !samePath(member(payload, "path"), member(request, "geoPath")))
    refuse("Prepared Sales does not match its selection");
  // Placed after the identity tests and before node is read, so an unavailable place must still
  // match its selection but needs no figures. It serves the prepared entries, as geographyTests()
  // has already returned for an unavailable reply.
  if (member(payload, "state") == "unavailable") return;
  const Json& node = salesMap(member(payload, "node"));
  figures(node, {"amount", "bills"});
  // Called for its check alone: it throws unless breadcrumbs is a list of maps.
  salesMaps(member(payload, "breadcrumbs"));
  for (const Json* place : salesMaps(member(payload, "places"))) {
    figures(*place, {"amount", "bills"});
    if (!texts(*place, {"key", "label", "level"}) || !member(*place, "path").is_array() ||
        !member(*place, "can_open").is_boolean())
      refuse("Sales place has no declared identity");
  }
  for (const Json* tab : salesMaps(member(payload, "tabs"))) {
    if (!texts(*tab, {"id", "label"})) refuse("Sales place tabs are incomplete");
    for (const Json* section : salesMaps(member(*tab, "sections"))) {
      // Rows here are not asked for a share_pct, which sectionTests() would demand, so the section
      // is checked in place.
      figures(*section, {"total", "matched_count"});
      paging(*section);
      for (const Json* row : salesMaps(member(*section, "rows"))) {
        figures(*row, {"amount", "bills"});
        if (!texts(*row, {"key", "kind", "label"}) || !member(*row, "can_open").is_boolean())
          refuse("Sales place row has no declared identity");
      }
    }
  }
}

void geographyTests(const Json& reply, const Json& request) {
  // validate() has compared company and dates by now, so an unavailable reply needs nothing more.
  if (member(reply, "state") == "unavailable") return;
  geographyPayload(reply, request);
  const Json& navigation = member(reply, "navigation");
  if (navigation.is_null()) return;
  std::vector<const Json*> seen;
  for (const Json* entry : salesMaps(navigation)) {
    const Json& path = member(*entry, "path");
    // An entry may not hold navigation of its own, which keeps the prepared places one level deep.
    if (entry->contains("navigation") || !path.is_array()) refuse("Prepared Sales navigation is invalid");
    // No two entries may stand for the same place, so each path is compared with all the earlier
    // ones.
    for (const Json* earlier : seen)
      if (samePath(*earlier, path)) refuse("Prepared Sales navigation is invalid");
    seen.push_back(&path);
    // Each entry is judged as if it had been requested itself: same company and dates, with its
    // own path in place of the request's.
    Json asked = request;
    asked["geoPath"] = path;
    geographyPayload(*entry, asked);
  }
}

void drillTests(const Json& reply, const Json& request) {
  // Compared as JSON values, so a key that comes back as a number instead of a text is a mismatch
  // too.
  if (member(reply, "kind") != member(request, "kind") || member(reply, "key") != member(request, "key"))
    refuse("Sales drill does not match its selected identity");
  paging(reply);
  for (const Json* row : salesMaps(member(reply, "rows"))) {
    figures(*row, {"amount"});
    if (!member(*row, "voucher_guid").is_string() || !member(*row, "can_open").is_boolean())
      refuse("Sales voucher has no declared identity");
  }
}

void voucherTests(const Json& reply, const Json& request) {
  if (!sameText(member(reply, "voucher_guid"), member(request, "voucherGuid")))
    refuse("Recorded voucher does not match its selected identity");
  // Both lists must be present and hold maps, though either may be empty; the fields of the lines
  // are not examined.
  salesMaps(member(reply, "ledger_lines"));
  salesMaps(member(reply, "item_lines"));
}

}  // namespace

std::optional<double> salesNumber(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) throw SalesTypeError(QStringLiteral("A sales figure is neither a number nor a text."));
  const QString t = json::toQString(value.get_ref<const std::string&>()).trimmed();
  // These spellings are taken before the pattern, which knows only digits. They become non-finite
  // values, so figures() refuses them with its own sentence.
  if (t == u"NaN") return std::nan("");
  if (t == u"Infinity" || t == u"+Infinity") return HUGE_VAL;
  if (t == u"-Infinity") return -HUGE_VAL;
  // Accepts 12, 12., .5 and -1.5e3, but neither 1,200 nor an empty text.
  static const QRegularExpression numeric(QStringLiteral("\\A[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\z"));
  bool ok = false;
  const double d = t.toDouble(&ok);
  // A text too large for a double reads as infinite, which the figure test then refuses.
  if (!numeric.match(t).hasMatch()) throw FormatError(QStringLiteral("A sales figure is not a number: ") + t);
  return ok ? d : (t.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
}

// Hands back the reference it was given, so the check can wrap an expression; the result lives
// only as long as the value passed in.
const Json& salesMap(const Json& value) {
  if (!value.is_object()) throw SalesTypeError(QStringLiteral("A sales reply holds no map where one belongs."));
  return value;
}

// Every element is checked before any is handed out, and an empty list is valid. The pointers lead
// into the given list and hold only while it is alive and unchanged.
std::vector<const Json*> salesMaps(const Json& value) {
  if (!value.is_array()) throw SalesTypeError(QStringLiteral("A sales reply holds no list where one belongs."));
  std::vector<const Json*> out;
  out.reserve(value.size());
  for (const Json& e : value) out.push_back(&salesMap(e));
  return out;
}

const FinalSalesDashboardApi& FinalSalesDashboardApi::standard() {
  // Built on first use and shared from then on; the language makes this initialisation happen once
  // even with several threads.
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
  // Comparison dates have other names in the reply than in the request, hence the pairs. They are
  // tested only when the request set them.
  const std::pair<const char*, const char*> compared[] = {{"compareFromDate", "previous_from_date"},
                                                          {"compareToDate", "previous_to_date"}};
  for (const auto& [asked, echoed] : compared)
    if (!member(request, asked).is_null() && member(selection, echoed) != member(request, asked))
      refuse("Sales reply does not match its selection");
  // Applies to whichever page was asked for with a geoPath, so a drill within a place is tied to
  // that place as well.
  if (request.contains("geoPath") && !samePath(member(selection, "geo_path"), request.at("geoPath")))
    refuse("Sales reply does not match its place");
  if (pageId == kGeographyPage) return geographyTests(reply, request);
  // A dashboard reply contains a summary, so it has to pass the summary rules before its own.
  if (pageId == kSummaryPage || pageId == kDashboardPage) {
    summaryTests(reply, request);
    if (pageId == kDashboardPage) dashboardTests(reply, request);
    return;
  }
  if (pageId == kContributionPage) return contributionPayload(reply, request);
  // Summary, dashboard and contribution pages have returned by now, so an unavailable state does
  // not excuse them from their checks. Of the rest, any page id other than the drill's is checked
  // as a voucher.
  if (member(reply, "state") == "unavailable") return;
  if (pageId == kDrillPage) return drillTests(reply, request);
  voucherTests(reply, request);
}

QCoro::Task<Json> FinalSalesDashboardApi::read(QString name, QString pageId, Json request) const {
  // An injected route gets the request as it stands; the contract key is added only on the cached
  // cloud route below.
  if (rpc_) {
    const CallRoutePtr route = rpc_;
    auto job = route->call(name, request);
    Json reply = co_await std::move(job);
    validate(reply, pageId, request);
    co_return reply;
  }
  Json body = request;
  body[kContractKey] = kContract;
  // The check captures copies of the page id and request, so it does not rely on this frame. It
  // covers kept answers, and the call further down covers whatever the route finally returns.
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
  // Trimmed before sending because contributionHead() demands the same text back and compares it
  // exactly.
  selection["query"] = json::toStd(query.trimmed());
  selection["limit"] = limit;
  return read(kContributionCall, kContributionPage, std::move(selection));
}

QCoro::Task<Json> FinalSalesDashboardApi::dashboard(Json selection, int limit, QString query) const {
  selection["query"] = json::toStd(query.trimmed());
  selection["limit"] = limit;
  return read(kDashboardCall, kDashboardPage, std::move(selection));
}

// The selection must bring a geoPath, if only an empty list: without one, any reply that is not
// unavailable is refused, as a missing path matches nothing.
QCoro::Task<Json> FinalSalesDashboardApi::geography(Json selection, int limit, QString query) const {
  selection["query"] = json::toStd(query.trimmed());
  selection["limit"] = limit;
  return read(kGeographyCall, kGeographyPage, std::move(selection));
}

// Shared by both drills, which differ only in the remote call's name; their replies carry the same
// page id and follow the same rules.
QCoro::Task<Json> FinalSalesDashboardApi::drillOf(QString name, Json selection, QString kind, QString key, QString query,
                                                  int limit) const {
  selection["kind"] = json::toStd(kind);
  selection["key"] = json::toStd(key);
  selection["query"] = json::toStd(query.trimmed());
  selection["limit"] = limit;
  return read(std::move(name), kDrillPage, std::move(selection));
}

QCoro::Task<Json> FinalSalesDashboardApi::drill(Json selection, QString kind, QString key, QString query, int limit) const {
  return drillOf(kDrillCall, std::move(selection), std::move(kind), std::move(key), std::move(query), limit);
}

QCoro::Task<Json> FinalSalesDashboardApi::geographyDrill(Json selection, QString kind, QString key, QString query,
                                                         int limit) const {
  return drillOf(kGeographyDrillCall, std::move(selection), std::move(kind), std::move(key), std::move(query), limit);
}

QCoro::Task<Json> FinalSalesDashboardApi::voucher(const Json& selection, QString voucherGuid) const {
  Json request = Json::object();
  // Keys are copied one by one, so a geoPath or comparison dates in the selection do not travel
  // along and are not demanded back from the voucher reply.
  for (const char* key : {"companyGuid", "fromDate", "toDate"}) request[key] = member(selection, key);
  request["voucherGuid"] = json::toStd(voucherGuid);
  if (!member(selection, "syncRevision").is_null()) request["syncRevision"] = selection.at("syncRevision");
  return read(kVoucherCall, kVoucherPage, std::move(request));
}
