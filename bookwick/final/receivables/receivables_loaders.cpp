/*
 * Fetches and shapes the data behind the receivables screens. A call on the lent route is answered
 * from memory when a held answer fits the current epoch and goes to the source otherwise, while
 * DashboardCustomerApi sends customer calls down the route it was given. The two read classes run
 * coroutines that may outlive their object or be overtaken by a newer load: each load marks
 * itself, works on local copies, and after its await writes members only if the object still lives
 * and its mark is still current. Their callback fires when a load starts and again when a current
 * load lands or fails.
 */
#include "final/receivables/receivables_loaders.h"

#include "core/errors.h"
#include "core/log.h"
#include "period/date_utils.h"
#include "services/api/cloud_route.h"
#include "services/api/receivables_memory_answers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

ReceivablesLentRoute::ReceivablesLentRoute(ReceivablesMemoryAnswers& answers, std::function<QString()> epoch,
                                           CallRoutePtr source)
    : answers_(answers), epoch_(std::move(epoch)), source_(std::move(source)) {}

QCoro::Task<Json> ReceivablesLentRoute::call(QString name, Json params) const {
  // The epoch is set before the lookup, so answers filled for another epoch are not handed out;
  // without an epoch function the empty text is the epoch.
  answers_.useEpoch(epoch_ ? epoch_() : QString());
  if (std::optional<Json> held = answers_.lookup(name, params)) co_return std::move(*held);
  const CallRoutePtr source = orCloud(source_);
  co_return co_await source->call(std::move(name), std::move(params));
}

// The base class is initialised before dashboard_, so it takes its copy of the pointer before the
// move empties it.
DashboardCustomerApi::DashboardCustomerApi(CallRoutePtr dashboardRpc)
    : FinalQuestionApi(dashboardRpc), dashboard_(orCloud(std::move(dashboardRpc))) {}

QCoro::Task<Json> DashboardCustomerApi::customerRpc(QString name, Json params) const {
  const CallRoutePtr route = dashboard_;
  co_return co_await route->call(std::move(name), std::move(params));
}

namespace receivables_loaders {

std::pair<QString, QString> periodOr(const QString& from, const QString& to) {
  // The last day is settled first because a missing first day is worked out from it: 20250215 with
  // no first day gives 20240401.
  const QString last = to.isEmpty() ? DateUtils::today().toString(QStringLiteral("yyyyMMdd")) : to;
  const QString first =
      from.isEmpty() ? DateUtils::getFyStartDate(QDate::fromString(last, QStringLiteral("yyyyMMdd"))).toString(QStringLiteral("yyyyMMdd")) : from;
  return {first, last};
}

std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  const QString text = v.is_null() ? QString() : json::textForm(v).trimmed();
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

// With 23 rows, 10 shown reads "Load 10 more", 20 shown reads "Load 3 more", and 30 shown gives an
// empty text.
QString loadMoreText(int shown, int rows) {
  const int n = moreOffered(shown, rows);
  return n > 0 ? QStringLiteral("Load %1 more").arg(n) : QString();
}

std::vector<MonthBar> monthBars(const Json& points, double width, double height) {
  std::vector<MonthBar> out;
  if (!points.is_array()) return out;
  const double third = width / 3.0;
  double i = 0;
  for (const Json& p : points) {
    const double x = i * third;
    // The slot advances before the object check, so a malformed point leaves its place empty and
    // later bars stay in their own thirds.
    ++i;
    if (!p.is_object()) continue;
    const double a = number(p.value("start_ratio", Json())).value_or(0), b = number(p.value("end_ratio", Json())).value_or(0);
    // The ratios may come in either order. In a slot 90 wide and 100 high, point 1 with 0.7 and
    // 0.2 spans 32 to 61 across and 30 to 80 down.
    const double top = (1.0 - std::max(a, b)) * height, bottom = (1.0 - std::min(a, b)) * height;
    const Json& metric = p.value("metric", Json());
    out.push_back({QRectF(QPointF(x + 2, top), QPointF(x + third + 1, bottom)), metric.is_string() && metric == "sales"});
  }
  return out;
}

ByPlaceRead::ByPlaceRead(QString companyGuid, QString asOn, CallRoutePtr rpc, std::function<void()> changed)
    : companyGuid_(std::move(companyGuid)), asOn_(std::move(asOn)), rpc_(std::move(rpc)), changed_(std::move(changed)) {}

ByPlaceRead::~ByPlaceRead() {
  ++counter_;
  *alive_ = false;
}

void ByPlaceRead::notify() const {
  if (changed_) changed_();
}

void ByPlaceRead::validate(const Json& reply, const QString& companyGuid, const QString& asOn) {
  const auto text = [&](const char* key) {
    const Json& v = reply.is_object() ? reply.value(key, Json()) : Json();
    return v.is_string() ? std::optional<QString>(json::toQString(v.get<std::string>())) : std::nullopt;
  };
  // Tested before the scope. A reply that is no object yields none for every key and so ends in
  // the throw.
  if (text("state") == QStringLiteral("unavailable")) return;
  if (text("company_guid") != companyGuid || text("as_on") != asOn)
    throw FormatError(QStringLiteral("Receivable scope differs"));
}

QCoro::Task<> ByPlaceRead::load() {
  const quint64 counter = ++counter_;
  const std::weak_ptr<bool> alive = alive_;
  const QString company = companyGuid_, asOn = asOn_;
  loading_ = true;
  failed_ = false;
  reply_.reset();
  notify();
  const CallRoutePtr route = orCloud(rpc_);
  Json body = Json::object();
  body["companyGuid"] = json::toStd(company);
  body["asOnDate"] = json::toStd(asOn);
  QString error;
  try {
    Json reply = co_await route->call(kCallName, std::move(body));
    validate(reply, company, asOn);
    const auto still = alive.lock();
    // alive comes first because counter_ belongs to an object that may be gone, and the test stops
    // before reading it. An overtaken load leaves loading_ alone, as that now belongs to the newer
    // load.
    if (!still || !*still || counter_ != counter) co_return;
    reply_ = std::move(reply);
    loading_ = false;
    notify();
    co_return;
  } catch (const std::exception& e) {
    error = errorText(e);
  }
  // Uses locals alone, so the failure is logged even when the object is gone or a newer load has
  // begun.
  vlog::print(QStringLiteral("[RECEIVABLES-BY-PLACE] as on %1 failed: %2").arg(asOn, error));
  const auto still = alive.lock();
  if (!still || !*still || counter_ != counter) co_return;
  failed_ = true;
  loading_ = false;
  notify();
}

QCoro::Task<> ByPlaceRead::setAsOn(QString asOn) {
  if (asOn == asOn_) co_return;
  // Changed before load() copies it, so the request and the scope check both use the new day; a
  // load still waiting keeps its own copy and is dropped as overtaken.
  asOn_ = std::move(asOn);
  co_await load();
}

DebtorsGroupRead::DebtorsGroupRead(CustomerSnapshotScope scope, CallRoutePtr rpc, std::function<void()> changed)
    : scope_(std::move(scope)), api_(std::move(rpc)), changed_(std::move(changed)) {}

DebtorsGroupRead::~DebtorsGroupRead() {
  token_.reset();
  *alive_ = false;
}

QCoro::Task<> DebtorsGroupRead::load() {
  // A fresh token per load: an older load finds it replaced.
  const auto token = std::make_shared<int>(0);
  token_ = token;
  const std::weak_ptr<bool> alive = alive_;
  reply_.reset();
  failed_ = false;
  shown.clear();
  if (changed_) changed_();
  const CustomerSnapshotScope scope = scope_;
  QString error;
  try {
    Json reply = co_await api_.load(scope);
    const auto still = alive.lock();
    // The pointers are compared as identities. This load still holds its own token, so a later
    // token cannot reuse its address and pass for it.
    if (!still || !*still || token_ != token) co_return;
    reply_ = std::move(reply);
    if (changed_) changed_();
    co_return;
  } catch (const std::exception& e) {
    error = errorText(e);
  }
  const auto still = alive.lock();
  if (!still || !*still || token_ != token) co_return;
  failed_ = true;
  error_ = error;
  if (changed_) changed_();
}

}  // namespace receivables_loaders
