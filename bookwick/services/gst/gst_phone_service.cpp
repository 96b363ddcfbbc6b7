/*
 * Carries the phone's GST calls to the server: the saved registrations, the download status, and
 * starting, feeding a code to or cancelling a download. Reads let their exceptions through to the
 * caller, while actions catch them and answer with a sentence for the user. The three job actions
 * go through act, which can read the status once more when a reply was lost, to find out whether
 * the request took effect after all. The service itself holds just the route and the key maker.
 */
#include "services/gst/gst_phone_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"

#include <QUuid>
#include <nlohmann/json.hpp>

namespace gst_phone_service_rows {

const QString kRpcPrefix = QStringLiteral("/v1/rpc/");

// A missing or null field gives an empty text; other values, numbers included, are taken in their
// text form.
QString replyText(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return {};
  return json::textForm(*it);
}

// A missing, null or wrongly typed job means there is no job, not an error.
std::optional<GstPhoneJob> jobOf(const Json& map) {
  const auto it = map.find("job");
  if (it == map.end() || !it->is_object()) return std::nullopt;
  return GstPhoneJob(*it);
}

// The failure's kind for the log: never the request, which may hold the typed code.
QString failureKind(const std::exception_ptr& failure) {
  // An exception_ptr cannot be inspected directly, so it is thrown again here and sorted by type.
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    return e.text();
  } catch (const std::exception& e) {
    return errorText(e);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// A failure after which the request may have reached the server, unanswered.
bool replyLost(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException&) {
    // The server answered with a refusal, so no reply was lost and there is no reason to ask for
    // the status.
    return false;
  } catch (const TimeoutError&) {
    // A timeout says nothing about the server's side: the request may have been carried out.
    return true;
  } catch (const TransportError& e) {
    // A request known not to have been delivered cannot have had an effect; other transport errors
    // leave that open.
    return !e.neverDelivered();
  } catch (...) {
    return false;
  }
}

}  // namespace gst_phone_service_rows

using namespace gst_phone_service_rows;

// Returns a reference into its argument, so the reply must outlive the result. Without an inner
// object under "data", the argument itself comes back.
const Json& gstPhoneOpen(const Json& data) {
  if (data.is_object()) {
    const auto it = data.find("data");
    if (it != data.end() && it->is_object()) return *it;
  }
  return data;
}

QList<GstPhoneRegistration> gstPhoneRegistrationsOf(const Json& data) {
  const Json& map = gstPhoneOpen(data);
  QList<GstPhoneRegistration> out;
  if (!map.is_object()) throw FormatError(QStringLiteral("The registrations could not be read."));
  const auto it = map.find("registrations");
  // A missing or null list means no registrations yet, while another type throws, so that a broken
  // reply is not taken for an empty list.
  if (it == map.end() || it->is_null()) return out;
  if (!it->is_array()) throw FormatError(QStringLiteral("The registrations could not be read."));
  for (const Json& item : *it) {
    if (!item.is_object()) continue;
    out.push_back({replyText(item, "recipientGstin"), replyText(item, "gstUsername"), replyText(item, "label")});
  }
  return out;
}

// Does not throw over a wrong shape: a reply that is not an object gives the default status, and a
// field of the wrong type is passed over.
GstPhoneDownloadStatus GstPhoneDownloadStatus::fromReply(const Json& data) {
  const Json& map = gstPhoneOpen(data);
  GstPhoneDownloadStatus s;
  if (!map.is_object()) return s;
  const auto available = map.find("available");
  // Only a real boolean true counts; a text "true" or the number 1 reads as not available.
  s.available = available != map.end() && available->is_boolean() && available->get<bool>();
  s.unavailableReason = replyText(map, "unavailableReason");
  s.job = jobOf(map);
  // The months are taken as texts without a check; gstPlanHeld later drops those that are not six
  // digits.
  if (const auto held = map.find("heldMonths"); held != map.end() && held->is_array())
    for (const Json& m : *held) s.heldMonths.push_back(json::textForm(m));
  if (const auto downloaded = map.find("serverDownloaded"); downloaded != map.end() && downloaded->is_boolean())
    s.serverDownloaded = downloaded->get<bool>();
  return s;
}

// Only a refusal with a message from the server is shown as it is. Timeouts, transport errors and
// refusals with a blank message get the fallback.
QString gstPhoneWhy(const std::exception_ptr& failure, const QString& fallback) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    if (!e.message().trimmed().isEmpty()) return e.message();
  } catch (...) {
  }
  return fallback;
}

namespace gst_phone_service_rows {
// Named calls to the cloud route by their name, every other path to the post route.
class DefaultRouting final : public CallRoute {
 public:
  QCoro::Task<Json> call(QString path, Json body) const override {
    // "/v1/rpc/listGstRegistrations" is called as "listGstRegistrations"; "/v1/gst/startDownload"
    // lacks the prefix and goes to the post route with its path whole.
    if (path.startsWith(kRpcPrefix)) co_return co_await named_->call(path.mid(kRpcPrefix.size()), std::move(body));
    co_return co_await posts_->call(std::move(path), std::move(body));
  }

 private:
  CallRoutePtr named_ = cloudRoute();
  CallRoutePtr posts_ = postRoute();
};
}  // namespace gst_phone_service_rows

// Either argument may be empty and is then replaced, so the methods can use both without testing
// them.
GstPhoneService::GstPhoneService(CallRoutePtr post, KeyMaker keys) : post_(std::move(post)), keys_(std::move(keys)) {
  if (!post_) post_ = std::make_shared<const gst_phone_service_rows::DefaultRouting>();
  // Makes a new random key at each call, so every start and every code submission carries its own.
  if (!keys_) keys_ = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

// A failed call or an unreadable reply throws to the caller; no fallback sentence is made here.
QCoro::Task<QList<GstPhoneRegistration>> GstPhoneService::registrations(QString companyGuid) const {
  Json body{{"companyGuid", json::toStd(companyGuid)}};
  const Json reply = co_await post_->call(QStringLiteral("/v1/rpc/listGstRegistrations"), std::move(body));
  co_return gstPhoneRegistrationsOf(reply);
}

// Empty on success, else the sentence to show.
QCoro::Task<QString> GstPhoneService::saveRegistration(QString companyGuid, GstPhoneRegistration r) const {
  Json body{{"companyGuid", json::toStd(companyGuid)},
            {"recipientGstin", json::toStd(r.recipientGstin.trimmed().toUpper())},
            {"gstUsername", json::toStd(r.gstUsername.trimmed())},
            {"label", json::toStd(r.label.trimmed())}};
  std::exception_ptr failure;
  try {
    co_await post_->call(QStringLiteral("/v1/gst/saveGstRegistration"), std::move(body));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return QString();
  vlog::print(QStringLiteral("[GST] saving a registration failed: ") + failureKind(failure));
  co_return gstPhoneWhy(failure, kSaveFailed);
}

QCoro::Task<QString> GstPhoneService::deleteRegistration(QString companyGuid, QString recipientGstin) const {
  Json body{{"companyGuid", json::toStd(companyGuid)}, {"recipientGstin", json::toStd(recipientGstin)}};
  std::exception_ptr failure;
  try {
    co_await post_->call(QStringLiteral("/v1/gst/deleteGstRegistration"), std::move(body));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return QString();
  vlog::print(QStringLiteral("[GST] removing a registration failed: ") + failureKind(failure));
  co_return gstPhoneWhy(failure, kDeleteFailed);
}

// Throws when the call fails. act relies on this method after a lost reply and catches the failure
// itself.
QCoro::Task<GstPhoneDownloadStatus> GstPhoneService::status(QString companyGuid, QString recipientGstin) const {
  Json body{{"companyGuid", json::toStd(companyGuid)}, {"recipientGstin", json::toStd(recipientGstin)}};
  const Json reply = co_await post_->call(QStringLiteral("/v1/rpc/getGstDownloadStatus"), std::move(body));
  co_return GstPhoneDownloadStatus::fromReply(reply);
}

QCoro::Task<GstPhoneResult> GstPhoneService::start(QString companyGuid, GstPhoneRegistration registration,
                                                   QStringList financialYears, QStringList periods) const {
  Json years = Json::array();
  for (const QString& y : financialYears) years.push_back(json::toStd(y));
  Json body{{"companyGuid", json::toStd(companyGuid)},
            {"recipientGstin", json::toStd(registration.recipientGstin)},
            {"gstUsername", json::toStd(registration.gstUsername)},
            {"financialYears", std::move(years)}};
  // The field is left out altogether when no months were picked, so an empty list is never sent.
  if (!periods.isEmpty()) {
    Json list = Json::array();
    for (const QString& p : periods) list.push_back(json::toStd(p));
    body["periods"] = std::move(list);
  }
  body["idempotencyKey"] = json::toStd(keys_());
  // After a lost reply, an active job for this registration is taken as proof that the start
  // arrived.
  std::function<bool(const GstPhoneJob&)> tookEffect = [](const GstPhoneJob& job) { return job.active(); };
  co_return co_await act(QStringLiteral("/v1/gst/startDownload"), std::move(body), kStartFailed, companyGuid,
                         registration.recipientGstin, std::move(tookEffect));
}

QCoro::Task<GstPhoneResult> GstPhoneService::submitOtp(QString companyGuid, QString jobId, QString code,
                                                       QString recipientGstin) const {
  Json body{{"companyGuid", json::toStd(companyGuid)},
            {"jobId", json::toStd(jobId)},
            {"otp", json::toStd(code.trimmed())},
            {"idempotencyKey", json::toStd(keys_())}};
  // The body already has its copy, so the parameter is overwritten before the first wait and does
  // not hold the code while the coroutine is suspended.
  code.fill(QChar(u'0'));
  code.clear();
  // The code reached the server when the job is trying it or has moved on.
  std::function<bool(const GstPhoneJob&)> tookEffect = [jobId](const GstPhoneJob& job) {
    // The id must match, or another job's progress would pass for this one. A job still in
    // "awaiting_otp" with no code pending has not received it, and one that is no longer active
    // does not count either, so the failure is reported.
    return job.jobId() == jobId && (job.otpPending() || (job.state() != QLatin1String("awaiting_otp") && job.active()));
  };
  co_return co_await act(QStringLiteral("/v1/gst/submitDownloadOtp"), std::move(body), kCodeFailed, companyGuid,
                         recipientGstin, std::move(tookEffect));
}

QCoro::Task<GstPhoneResult> GstPhoneService::cancel(QString companyGuid, QString jobId) const {
  Json body{{"companyGuid", json::toStd(companyGuid)}, {"jobId", json::toStd(jobId)}};
  // An empty function, together with the empty GSTIN below, makes act skip the status check: a
  // cancel whose reply is lost is reported as failed.
  std::function<bool(const GstPhoneJob&)> none;
  co_return co_await act(QStringLiteral("/v1/gst/cancelDownload"), std::move(body), kCancelFailed, companyGuid,
                         QString(), std::move(none));
}

// Posts once and never repeats the request. The result holds the job with an empty sentence on
// success, or no job and a sentence on failure.
QCoro::Task<GstPhoneResult> GstPhoneService::act(QString path, Json body, QString fallback, QString companyGuid,
                                                 QString recipientGstin,
                                                 std::function<bool(const GstPhoneJob&)> tookEffect) const {
  // The failure is carried out of the catch block because C++ does not allow co_await inside a
  // handler, and the status check below needs one.
  std::exception_ptr failure;
  Json reply;
  try {
    // The path is copied, not moved, because the log line after a failure still uses it.
    reply = co_await post_->call(path, std::move(body));
  } catch (...) {
    failure = std::current_exception();
  }
  // The body may hold the typed code: it goes no further than the post.
  body = Json();
  if (!failure) {
    const Json& map = gstPhoneOpen(reply);
    // A reply without a job is still a success: no job and no sentence.
    co_return GstPhoneResult{map.is_object() ? jobOf(map) : std::nullopt, QString()};
  }
  vlog::print(QStringLiteral("[GST] ") + path + QStringLiteral(" failed: ") + failureKind(failure));
  // All three conditions are needed: a test for the effect, a GSTIN to ask the status with, and a
  // failure that leaves the outcome open.
  if (tookEffect && !recipientGstin.isEmpty() && replyLost(failure)) {
    // The server may have acted on a request whose reply was lost: the status tells before anything is said.
    try {
      const GstPhoneDownloadStatus now = co_await status(companyGuid, recipientGstin);
      // The request is treated as successful and the job from the status stands in for the lost
      // reply.
      if (now.job && tookEffect(*now.job)) co_return GstPhoneResult{now.job, QString()};
    } catch (...) {
    }
  }
  // Also reached when the status read fails or shows no effect; the sentence then still describes
  // the first failure, not the second.
  co_return GstPhoneResult{std::nullopt, gstPhoneWhy(failure, fallback)};
}
