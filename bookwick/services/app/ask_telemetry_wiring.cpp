/*
 * Installs a sender into AskTelemetry that completes each payload and passes it to a call route
 * under the given call name. The platform label is worked out once at install and kept by the
 * sender, so later sends reuse it.
 */
#include "services/app/ask_telemetry_wiring.h"

#include "services/api/cloud_route.h"
#include "sql_lab/telemetry.h"

QString telemetryPlatformLabel() {
#if defined(Q_OS_WIN)
  return QString::fromUtf8("windows");
#elif defined(Q_OS_MACOS)
  return QString::fromUtf8("macos");
#else
  return QString::fromUtf8("linux");
#endif
}

Json stampTelemetryPayload(Json payload, const QString& platform, const QString& version) {
  for (const char* key : {"events", "incidents"}) {
    if (!payload.is_object() || !payload.contains(key) || !payload[key].is_array()) continue;
    for (Json& item : payload[key]) {
      if (!item.is_object()) continue;
      // A value that is already set wins: an item with platform "linux" and a null appVersion
      // keeps "linux" and only has its version filled in.
      if (!item.contains("platform") || item["platform"].is_null()) item["platform"] = json::toStd(platform);
      if (!item.contains("appVersion") || item["appVersion"].is_null()) item["appVersion"] = json::toStd(version);
    }
  }
  return payload;
}

void installAskTelemetry(CallRoutePtr route) {
  const QString platform = telemetryPlatformLabel();
  AskTelemetry::install(platform, kTelemetryAppVersion,
                        [route = orCloud(std::move(route)), platform](QString callName, Json payload) -> QCoro::Task<void> {
                          co_await route->call(callName, stampTelemetryPayload(std::move(payload), platform,
                                                                               kTelemetryAppVersion));
                        });
}
