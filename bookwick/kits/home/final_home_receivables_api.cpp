/*
 * Builds the request for a company's receivables on one day, sends it, and accepts the reply only
 * if it echoes the same company and date. netClosing() uses either the injected call or the cached
 * cloud route, and both ways end in validate(), which also yields the number returned.
 */
#include "kits/home/final_home_receivables_api.h"

#include "core/errors.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// A number as it is; anything else by its text, blanks around allowed, the whole text a decimal number.
std::optional<double> amountOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_null()) return std::nullopt;
  // QString's reading is the C locale's whatever the process locale is.
  bool ok = false;
  // The whole trimmed text must parse: " 12.5 " gives 12.5, while "12.5 Dr" and an empty text give
  // no amount.
  const double d = json::textForm(v).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

}  // namespace

Json FinalHomeReceivablesApi::request(const QString& asOnYmd, const QString& companyGuid,
                                      const std::optional<QString>& syncRevision) {
  Json r = Json::object();
  r["companyGuid"] = json::toStd(companyGuid);
  r["asOnDate"] = json::toStd(asOnYmd);
  // Without a revision the key is left out altogether, not sent as null.
  if (syncRevision) r["syncRevision"] = json::toStd(*syncRevision);
  return r;
}

double FinalHomeReceivablesApi::validate(const Json& reply, const Json& request) {
  const Json* selection = reply.is_object() ? json::object(reply, "selection") : nullptr;
  std::optional<double> amount;
  if (reply.is_object() && reply.contains("net_receivable")) amount = amountOf(reply["net_receivable"]);
  const bool matches = selection && json::string(reply, "page_id") == u"home.receivables" &&
                       json::string(*selection, "company_guid") == json::string(request, "companyGuid") &&
                       json::string(*selection, "as_on") == json::string(request, "asOnDate");
  // A missing or null amount is refused, not read as zero. The finite test is needed because
  // amountOf() can pass on an infinity or NaN read from text.
  if (!matches || !amount.has_value() || !std::isfinite(amount.value()))
    throw FormatError(QStringLiteral("Receivables reply does not match its selection"));
  return amount.value();
}

QCoro::Task<double> FinalHomeReceivablesApi::netClosing(QString asOnYmd, QString companyGuid,
                                                        std::optional<QString> syncRevision) const {
  const Json req = request(asOnYmd, companyGuid, syncRevision);
  if (call_) {
    auto job = call_->call(kCallName, req);
    const Json reply = co_await std::move(job);
    co_return validate(reply, req);
  }
  // The lambda holds its own copy of the request, so it does not depend on this coroutine's
  // locals, and it puts saved answers under the same rule as fresh ones.
  const CallRoutePtr cached = cachedCloudRoute([req](const Json& saved) { validate(saved, req); }, cached_);
  auto job = cached->call(kCallName, req);
  const Json reply = co_await std::move(job);
  co_return validate(reply, req);
}
