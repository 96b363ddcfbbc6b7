#pragma once
// Start-up's hook-up of the assistant telemetry to the cloud: every event and incident is stamped with
// the platform and the telemetry version and sent as a named call.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>

// "windows", "linux" or "macos".
QString telemetryPlatformLabel();
// The version text telemetry reports.
inline const QString kTelemetryAppVersion = QStringLiteral("1.0.11");

// Sends through `route`, or through the cloud client of the moment when none is given.
void installAskTelemetry(CallRoutePtr route = {});

// Gives every object in the payload's "events" and "incidents" lists "platform" and "appVersion" when
// they are missing or null.
Json stampTelemetryPayload(Json payload, const QString& platform, const QString& version);
