/*
 * Turns questions about companies, ledgers, reports, stock, vouchers and purchases into named
 * cloud calls, and the JSON replies into lists and small structs. A method builds its arguments
 * with requestOf(), sends them through the object's route or through the shared client, then reads
 * the reply with the helpers at the top. Those helpers decide how strict the reading is: an absent
 * key gives an empty value, while a wrong kind may raise a FormatError naming the call and the
 * key. Failures of the call itself reach the caller, except in CompanyMetaApi::fetch(), which logs
 * them and gives no identity.
 */
#include "services/api/typed_apis.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/cloud_session.h"

#include <nlohmann/json.hpp>

namespace {

// Gives a Json value, so a text can stand beside numbers and booleans in a requestOf() list.
Json::object_t::mapped_type str(const QString& s) { return json::toStd(s); }

// Starts from an object, so an empty list still sends {} and not null. The elements of an
// initializer list are const, hence each value is copied; a repeated key keeps its last value.
Json requestOf(std::initializer_list<std::pair<const char*, Json>> entries) {
  Json out = Json::object();
  for (const auto& [k, v] : entries) out[k] = v;
  return out;
}

// Marked noreturn, so callers can go on after the check as if the shape were right. For a bad
// "lines" the text is "The getReportLines reply has an unexpected lines."
[[noreturn]] void badShape(const char* call, const char* key) {
  throw FormatError(QStringLiteral("The %1 reply has an unexpected %2.").arg(QLatin1String(call), QLatin1String(key)));
}

// Absent or null gives no elements; anything but a list, or an element that is not an object, fails.
QList<Json> listOf(const Json& reply, const char* call, const char* key) {
  QList<Json> out;
  // Must come before the [] below: on a const Json, [] with a missing key is undefined behaviour,
  // not a null.
  if (json::field(reply, key) != json::Field::Present) return out;
  const Json& v = reply[key];
  if (!v.is_array()) badShape(call, key);
  for (const Json& item : v) {
    // One bad element fails the whole call, so a caller never totals a list with rows silently
    // missing.
    if (!item.is_object()) badShape(call, key);
    out.append(item);
  }
  return out;
}

// The same, taking the reply's elements rather than copying them: a ledger's year of vouchers is large.
QList<Json> takeListOf(Json&& reply, const char* call, const char* key) {
  // The caller gives its reply up: afterwards the array still has its length, but its elements
  // have been moved from. If a later element is bad, the throw leaves the earlier ones already
  // taken, so the reply must not be read after this call either way.
  QList<Json> out;
  if (json::field(reply, key) != json::Field::Present) return out;
  Json& v = reply[key];
  if (!v.is_array()) badShape(call, key);
  out.reserve(qsizetype(v.size()));
  for (Json& item : v) {
    if (!item.is_object()) badShape(call, key);
    out.append(std::move(item));
  }
  return out;
}

// The fallback stands in for an absent or null value only; an empty text that is present is
// returned as it is.
QString textOr(const Json& obj, const char* key, const QString& fallback = QString()) {
  if (json::field(obj, key) != json::Field::Present) return fallback;
  return json::textForm(obj[key]);
}

// Keeps "not given" apart from "given but empty", which textOr() with its default fallback cannot
// do.
std::optional<QString> optionalText(const Json& obj, const char* key) {
  if (json::field(obj, key) != json::Field::Present) return std::nullopt;
  return json::textForm(obj[key]);
}

// A number, 0 when absent; any other kind fails the call.
double strictNumber(const Json& obj, const char* call, const char* key) {
  if (json::field(obj, key) != json::Field::Present) return 0;
  // A number sent as text, such as "12.5", fails here, where lenientNumber() would read it.
  if (!obj[key].is_number()) badShape(call, key);
  return obj[key].get<double>();
}

// Purchases: a number, or a text that reads as one, else 0.
double lenientNumber(const Json& obj, const char* key) {
  if (json::field(obj, key) != json::Field::Present) return 0;
  const Json& v = obj[key];
  if (v.is_number()) return v.get<double>();
  bool ok = false;
  // " 1250.50 " reads as 1250.5, and "n/a" as 0. The result does not tell an unreadable value from
  // a real zero.
  const double d = json::textForm(v).trimmed().toDouble(&ok);
  return ok ? d : 0;
}

// For the classes that hold no route: the call goes through the one shared client. The name is a
// bare pointer, and the callers pass string literals, which outlive the call.
QCoro::Task<Json> callRpc(const char* name, Json args) {
  co_return co_await ApiClient::instance().rpc(QString::fromLatin1(name), std::move(args));
}

// Keeps the route in the frame: the front may go while the call runs.
QCoro::Task<Json> callVia(CallRoutePtr route, const char* name, Json args) {
  co_return co_await route->call(QString::fromLatin1(name), std::move(args));
}

// Trims, so a value of blanks counts as empty; identityFrom() relies on this for its name check
// and its PAN fallback.
QString metaText(const Json& reply, const char* key) {
  if (json::field(reply, key) != json::Field::Present) return QString();
  return json::textForm(reply[key]).trimmed();
}

}  // namespace

// Reads leniently throughout: a missing text is empty, a missing party or reference is nullopt,
// and an amount that cannot be read is 0, so one odd voucher does not cost the user the whole
// page.
PurchaseVoucher PurchaseVoucher::fromJson(const Json& o) {
  PurchaseVoucher v;
  v.date = textOr(o, "date");
  v.voucherType = textOr(o, "voucher_type");
  v.voucherNumber = textOr(o, "voucher_number");
  v.partyLedgerName = optionalText(o, "party_ledger_name");
  v.partyGstin = optionalText(o, "party_gstin");
  v.amount = lenientNumber(o, "amount");
  v.totalAmount = lenientNumber(o, "total_amount");
  v.reference = optionalText(o, "reference");
  return v;
}

PurchasesList PurchasesList::fromJson(const Json& reply) {
  PurchasesList list;
  if (json::field(reply, "vouchers") != json::Field::Present) return list;
  const Json& v = reply["vouchers"];
  if (!v.is_array()) badShape("getPurchasesList", "vouchers");
  // An element that is not an object is skipped here, whereas listOf() would fail the call. The
  // list can therefore be shorter than the array in the reply.
  for (const Json& item : v)
    if (item.is_object()) list.vouchers.append(PurchaseVoucher::fromJson(item));
  return list;
}

std::optional<CustomerSupplierActivity> CustomerSupplierActivity::fromApi(const Json& obj) {
  const auto state = json::string(obj, "state");
  const auto label = json::string(obj, "label");
  const auto information = json::string(obj, "information");
  // An absent state compares unequal to "observed" and so is refused too. The label must have
  // text, but the information may be empty as long as it is there.
  if (state != QStringLiteral("observed") || !label || label->isEmpty() || !information) return std::nullopt;
  return CustomerSupplierActivity{*label, *information};
}

// Built at the first call and shared from then on; the language makes that first construction
// thread-safe. The other instance() functions work the same way.
CompaniesApi& CompaniesApi::instance() {
  static CompaniesApi api;
  return api;
}

QCoro::Task<QList<Json>> CompaniesApi::listMyCompanies() {
  Json request = requestOf({{"only_fully_synced", false}});
  const Json reply = co_await callRpc("listMyCompanies", std::move(request));
  QList<Json> out;
  // Points into the reply, which the coroutine frame keeps until the loop is done. With no array
  // to read, the user simply has no companies; no error is raised.
  const Json* companies = json::array(reply, "companies");
  if (!companies) co_return out;
  for (const Json& c : *companies) {
    if (!c.is_object()) continue;
    // A company without a guid is left out, since the other calls here name their company by it.
    if (json::field(c, "company_guid") != json::Field::Present || json::textForm(c["company_guid"]).isEmpty()) continue;
    out.append(c);
  }
  co_return out;
}

QCoro::Task<void> CompaniesApi::setSyncProcess(QString companyGuid, QString state) {
  // The device id is fetched first, so if that fails, no state is sent. The reply of the call
  // below is not read; a failure still reaches the caller as an exception.
  const QString deviceId = co_await CloudSession::instance().deviceId();
  Json request = requestOf({{"companyGuid", str(companyGuid)}, {"state", str(state)}, {"deviceId", str(deviceId)}});
  co_await callRpc("setCompanySyncProcess", std::move(request));
}

// An empty route, which is what instance() passes, is left to orCloud() to fill; a caller with a
// route of its own builds its own object. The other classes with a route do the same.
PnlApi::PnlApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

PnlApi& PnlApi::instance() {
  static PnlApi api;
  return api;
}

// Hands back the whole reply, checked but not converted. What the loop vouches for is narrow:
// wherever one of the five sections is a list, its elements are objects.
QCoro::Task<Json> PnlApi::getProfitLossDetailed(QString companyGuid, QString fromDate, QString toDate) {
  Json request = requestOf({{"companyGuid", str(companyGuid)}, {"fromDate", str(fromDate)}, {"toDate", str(toDate)}});
  Json reply = co_await callVia(route_, "getProfitLossDetailed", std::move(request));
  for (const char* key :
       {"direct_expenses", "indirect_expenses", "direct_incomes", "indirect_incomes", "extra_expenses"}) {
    // A section that is missing or is no list passes through unchanged, so the reader must still
    // test for it. Asking contains() first also matters because [] on this non-const reply would
    // add a null under a missing key.
    if (!reply.contains(key) || !reply[key].is_array()) continue;
    for (const Json& item : reply[key])
      if (!item.is_object()) badShape("getProfitLossDetailed", key);
  }
  co_return reply;
}

LedgerApi::LedgerApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

LedgerApi& LedgerApi::instance() {
  static LedgerApi api;
  return api;
}

QCoro::Task<QList<Json>> LedgerApi::getLedgerVouchers(QString companyGuid, QString ledgerName, QString fromDate,
                                                      QString toDate) {
  Json request = requestOf({{"companyGuid", str(companyGuid)},
                            {"ledgerName", str(ledgerName)},
                            {"fromDate", str(fromDate)},
                            {"toDate", str(toDate)}});
  // Not const, so that its elements can be moved out below. The route is copied into callVia(),
  // and nothing of this object is used after the wait.
  Json reply = co_await callVia(route_, "getLedgerVouchers", std::move(request));
  co_return takeListOf(std::move(reply), "getLedgerVouchers", "vouchers");
}

QCoro::Task<double> LedgerApi::getOpeningBalance(QString companyGuid, QString ledgerName, QString fromDate) {
  Json request =
      requestOf({{"companyGuid", str(companyGuid)}, {"ledgerName", str(ledgerName)}, {"fromDate", str(fromDate)}});
  const Json reply = co_await callVia(route_, "getLedgerOpeningBalance", std::move(request));
  // An absent opening balance and a real zero both come back as 0; a value that is no number
  // throws.
  co_return strictNumber(reply, "getLedgerOpeningBalance", "opening");
}

MetricsApi::MetricsApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

MetricsApi& MetricsApi::instance() {
  static MetricsApi api;
  return api;
}

// The group name stands between the two dates, and all four parameters are QString, so the
// compiler will not notice swapped arguments.
QCoro::Task<QList<Json>> MetricsApi::getLedgersForGroup(QString companyGuid, QString fromDate, QString groupName,
                                                        QString toDate) {
  Json request = requestOf({{"companyGuid", str(companyGuid)},
                            {"groupName", str(groupName)},
                            {"fromDate", str(fromDate)},
                            {"toDate", str(toDate)}});
  const Json reply = co_await callVia(route_, "getLedgersForGroup", std::move(request));
  co_return listOf(reply, "getLedgersForGroup", "ledgers");
}

ReportsApi::ReportsApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

ReportsApi& ReportsApi::instance() {
  static ReportsApi api;
  return api;
}

QCoro::Task<QList<Report>> ReportsApi::getReportLines(QString companyGuid, QString type, QString startDate,
                                                      QString endDate) {
  Json request = requestOf({{"companyGuid", str(companyGuid)},
                            {"type", str(type)},
                            {"startDate", str(startDate)},
                            {"endDate", str(endDate)}});
  const Json reply = co_await callVia(route_, "getReportLines", std::move(request));
  QList<Report> out;
  // The rows are known to be objects by the time Report::fromMap() sees them; a bad row has
  // already failed the call.
  for (const Json& row : listOf(reply, "getReportLines", "lines")) out.append(Report::fromMap(row));
  co_return out;
}

// The periods stay raw JSON objects; reading their fields is left to the caller.
QCoro::Task<QList<Json>> ReportsApi::getReportPeriods(QString companyGuid, QString type) {
  Json request = requestOf({{"companyGuid", str(companyGuid)}, {"type", str(type)}});
  const Json reply = co_await callVia(route_, "getReportPeriods", std::move(request));
  co_return listOf(reply, "getReportPeriods", "periods");
}

StockApi::StockApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

StockApi& StockApi::instance() {
  static StockApi api;
  return api;
}

QCoro::Task<QList<StockItemInfo>> StockApi::fetchAllClosingStock(QString companyGuid,
                                                                 std::optional<QString> closingDate) {
  // The key is sent even without a date, then with an empty text.
  Json request = requestOf({{"companyGuid", str(companyGuid)}, {"closingDate", str(closingDate.value_or(QString()))}});
  const Json reply = co_await callVia(route_, "getClosingStock", std::move(request));
  QList<StockItemInfo> out;
  for (const Json& row : listOf(reply, "getClosingStock", "items")) {
    StockItemInfo i;
    i.itemName = textOr(row, "item_name");
    i.unit = textOr(row, "unit");
    i.parentName = textOr(row, "parent_name");
    // The figures are read strictly: a rate, quantity or value of the wrong kind fails the whole
    // call, so that a stock total is not quietly built on a 0. An absent figure does count as 0.
    // The quantity comes from "closing_balance", not from a key of its own name.
    i.closingRate = strictNumber(row, "getClosingStock", "closing_rate");
    i.closingQty = strictNumber(row, "getClosingStock", "closing_balance");
    i.closingValue = strictNumber(row, "getClosingStock", "closing_value");
    out.append(i);
  }
  co_return out;
}

// Each map holds all three keys, with an empty text for a field the row lacks, so readers need not
// test for them.
QCoro::Task<QList<QMap<QString, QString>>> StockApi::fetchStockGroups(QString companyGuid) {
  Json request = requestOf({{"companyGuid", str(companyGuid)}});
  const Json reply = co_await callVia(route_, "getStockGroups", std::move(request));
  QList<QMap<QString, QString>> out;
  for (const Json& row : listOf(reply, "getStockGroups", "groups"))
    out.append({{QStringLiteral("name"), textOr(row, "name")},
                {QStringLiteral("parent"), textOr(row, "parent")},
                {QStringLiteral("guid"), textOr(row, "guid")}});
  co_return out;
}

QCoro::Task<QStringList> StockApi::getAvailableStockMonths(QString companyGuid) {
  Json request = requestOf({{"companyGuid", str(companyGuid)}});
  const Json reply = co_await callVia(route_, "getStockMonths", std::move(request));
  QStringList out;
  // Read by hand because listOf() demands objects, while here an element of any kind is turned
  // into text. Order and duplicates stay as received.
  if (json::field(reply, "months") != json::Field::Present) co_return out;
  if (!reply["months"].is_array()) badShape("getStockMonths", "months");
  for (const Json& m : reply["months"]) out.append(json::textForm(m));
  co_return out;
}

VoucherApi::VoucherApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

VoucherApi& VoucherApi::instance() {
  static VoucherApi api;
  return api;
}

QCoro::Task<QList<Json>> VoucherApi::fetchVouchersOfType(QString companyGuid, QString voucherType, QString fromDate,
                                                         QString toDate, QString partySide) {
  Json request = requestOf({{"companyGuid", str(companyGuid)},
                            {"voucherType", str(voucherType)},
                            {"fromDate", str(fromDate)},
                            {"toDate", str(toDate)},
                            {"partySide", str(partySide)}});
  Json reply = co_await callVia(route_, "getVouchersOfType", std::move(request));
  // Moves the vouchers out of the reply, as getLedgerVouchers() does, since the list may be long.
  co_return takeListOf(std::move(reply), "getVouchersOfType", "vouchers");
}

PurchasesApi& PurchasesApi::instance() {
  static PurchasesApi api;
  return api;
}

// Asks for one page of at most 500 vouchers, starting at the offset: 0, then 500, then 1000. The
// caller does the paging, and should step by the page size and not by the length of the list,
// because fromJson() may have skipped elements. The offset sits between the two dates in the
// parameter list.
QCoro::Task<PurchasesList> PurchasesApi::getPurchasesList(QString companyGuid, QString fromDate, int offset,
                                                          QString toDate) {
  Json request = requestOf({{"companyGuid", str(companyGuid)},
                            {"fromDate", str(fromDate)},
                            {"toDate", str(toDate)},
                            {"limit", 500},
                            {"offset", offset}});
  const Json reply = co_await callRpc("getPurchasesList", std::move(request));
  co_return PurchasesList::fromJson(reply);
}

CompanyMetaApi::CompanyMetaApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

CompanyMetaApi& CompanyMetaApi::instance() {
  static CompanyMetaApi api;
  return api;
}

// Gives nothing without a company name; any other field may be empty.
std::optional<VlCompanyIdentity> CompanyMetaApi::identityFrom(const Json& reply) {
  // Past this line the reply is an object, which the value() call for the GSTIN needs: on another
  // kind it would throw.
  if (!reply.is_object() || reply.empty()) return std::nullopt;
  VlCompanyIdentity id;
  id.companyName = metaText(reply, "company_name");
  if (id.companyName.isEmpty()) return std::nullopt;
  QStringList address;
  // Empty parts are left out, so no stray commas appear: address "12 Main Road", no city, pincode
  // "411001" and state "Maharashtra" give "12 Main Road, 411001, Maharashtra".
  for (const char* key : {"address", "city", "pincode", "state"})
    if (const QString part = metaText(reply, key); !part.isEmpty()) address.append(part);
  id.addressLine = address.join(QStringLiteral(", "));
  id.pan = metaText(reply, "pan");
  // Some replies may carry the number under the other key only; a PAN of blanks falls back as
  // well.
  if (id.pan.isEmpty()) id.pan = metaText(reply, "income_tax_number");
  id.phone = metaText(reply, "phone_number");
  id.email = metaText(reply, "email");
  id.gstin = vlValidGstin(reply.value("gstin", Json()));
  id.state = metaText(reply, "state");
  return id;
}

QCoro::Task<std::optional<VlCompanyIdentity>> CompanyMetaApi::fetch(QString companyGuid) {
  // A blank guid gives no identity and costs no call.
  if (companyGuid.trimmed().isEmpty()) co_return std::nullopt;
  try {
    Json request = requestOf({{"companyGuid", json::toStd(companyGuid)}});
    const Json reply = co_await route_->call(QStringLiteral("getCompanyMeta"), std::move(request));
    co_return identityFrom(reply);
  } catch (const std::exception& e) {
    // The exception ends here, so a caller cannot tell a failed call from a company without a
    // name: both give nullopt, and only the log shows the difference.
    vlog::print(QStringLiteral("getCompanyMeta failed (letterhead unavailable): ") + errorText(e));
  }
  co_return std::nullopt;
}
