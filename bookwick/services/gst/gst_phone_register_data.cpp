/*
 * Fetches a year's purchase register from the server and turns each outcome into a
 * GstPhoneRegister. gstFetchPhoneRegister makes the call and maps exceptions to messages, while
 * gstPhoneRegisterOf checks the shape of a reply that did arrive. A message marks the result as
 * unusable, so callers test usable() before they read the documents.
 */
#include "services/gst/gst_phone_register_data.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"

#include <nlohmann/json.hpp>

// The message must not be empty, since usable() would then report this failure as a register that
// can be shown.
GstPhoneRegister GstPhoneRegister::failed(QString message) {
  GstPhoneRegister r;
  r.message = std::move(message);
  return r;
}

const GstPhoneRegister& GstPhoneRegister::notARegister() {
  static const GstPhoneRegister value = failed(kNotARegister);
  return value;
}

// The text is set inside brackets and followed by a full stop, so it should come without one of
// its own.
QString gstPhoneRegisterFetchFailed(const QString& failureText) {
  return QStringLiteral("The register could not be fetched (") + failureText +
         QStringLiteral("). Check the connection and try again.");
}

GstPhoneRegister gstPhoneRegisterOf(const Json& data, const QString& financialYear) {
  const Json* map = &data;
  // Opens one envelope level when "data" holds an object; otherwise the value itself is read as
  // the register.
  if (data.is_object())
    if (const auto inner = data.find("data"); inner != data.end() && inner->is_object()) map = &*inner;
  if (!map->is_object()) return GstPhoneRegister::notARegister();
  const auto loaded = map->find("loaded");
  const auto documents = map->find("documents");
  // Both fields must be present with the right type, even when "loaded" is false.
  if (loaded == map->end() || !loaded->is_boolean() || documents == map->end() || !documents->is_array())
    return GstPhoneRegister::notARegister();
  if (!loaded->get<bool>()) {
    GstPhoneRegister r = GstPhoneRegister::failed(
        QStringLiteral("No register has been loaded for FY ") + financialYear +
        QStringLiteral(" yet. Download the year first; its register is built when the download finishes."));
    // Lets callers tell a year that has not been built yet from a real failure, as both carry a
    // message.
    r.notLoaded = true;
    return r;
  }
  GstPhoneRegister r;
  r.loaded = true;
  if (const auto built = map->find("registerBuiltAt"); built != map->end() && !built->is_null())
    r.registerBuiltAt = json::textForm(*built);
  r.documents.reserve(documents->size());
  try {
    // An element that is not an object is skipped, while one that GstDoc::make refuses with a
    // FormatError discards the whole reply.
    for (const Json& doc : *documents)
      if (doc.is_object()) r.documents.push_back(gst_recon::GstDoc::make(doc));
  } catch (const FormatError&) {
    // A document the reader refuses (tax rates that are not a list) makes the whole reply untrustworthy.
    return GstPhoneRegister::notARegister();
  }
  return r;
}

QCoro::Task<GstPhoneRegister> gstFetchPhoneRegister(QString companyGuid, QString financialYear, QString recipientGstin,
                                                    CallRoutePtr route) {
  if (!route) route = longCloudRoute();
  Json params{{"companyGuid", json::toStd(companyGuid)},
              {"recipientGstin", json::toStd(recipientGstin)},
              {"financialYear", json::toStd(financialYear)}};
  Json reply;
  try {
    reply = co_await route->call(QStringLiteral("getGstPortalRegister"), std::move(params));
  } catch (const ApiException& e) {
    vlog::print(QStringLiteral("[GST] register read refused: ") + e.text());
    // The server's own sentence is shown when it has one; a blank one would make the result look
    // usable, so a fixed text replaces it.
    co_return GstPhoneRegister::failed(
        e.message().trimmed().isEmpty()
            ? QStringLiteral("The register could not be read. Nothing is shown rather than a guess. Please try again.")
            : e.message());
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[GST] register read failed: ") + errorText(e));
    // The detail stays in the log; the user reads the plain reason.
    QString reason = UserMessages::friendly(&e);
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    co_return GstPhoneRegister::failed(gstPhoneRegisterFetchFailed(reason));
  }
  co_return gstPhoneRegisterOf(reply, financialYear);
}
