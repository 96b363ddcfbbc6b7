#pragma once
// The assistant's telemetry: each event goes to the cloud at once; one that fails waits in a bounded
// queue in the preferences store and goes with the rest after the next event that gets through.
// Nothing here waits on the caller's behalf or raises: telemetry must never hold up the app.
#include "core/json.h"
#include "period/ask_event.h"

#include <QList>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class AskTelemetry {
 public:
  AskTelemetry() = delete;

  // Makes the cloud call; fails when the call fails.
  using Sender = std::function<QCoro::Task<void>(QString callName, Json payload)>;

  static inline const QString kEventQueueKey = QStringLiteral("sql_lab_ask_telemetry_queue_v1");
  static inline const QString kIncidentQueueKey = QStringLiteral("sql_lab_ask_incident_queue_v1");
  static constexpr int kQueueLimit = 200;
  // Sends in flight at once; events beyond it are queued without a send, so a flood while the cloud
  // is slow or down costs no more connections.
  static constexpr int kMaxInFlight = 4;

  // Gives the event's id at once; the send runs on in the background.
  static QString log(const AskEvent& event);
  // Sends both queues.
  static QCoro::Task<void> flush();

  static void install(QString platform, QString version, Sender sender);
  static void uninstall();
  static bool installed();
  static const QString& platform() { return platform_; }
  static const QString& version() { return version_; }
  static int inFlight() { return inFlight_; }

  // A queue as stored: missing, empty or non-array text reads as empty; non-objects are skipped.
  static QList<Json> readQueue(const QString& key);

 private:
  static QCoro::Task<void> send(QString callName, Json payload, Json toQueue);
  static void enqueue(const Json& object);
  static void writeQueue(const QString& key, const QList<Json>& items);
  static QCoro::Task<bool> flushQueue(QString key, QString callName, QString payloadKey);

  static inline QString platform_;
  static inline QString version_;
  static inline bool flushing_ = false;
  static inline int inFlight_ = 0;
  // The event queue while a write of it is pending.
  static inline std::optional<QList<Json>> unwritten_;
  static inline bool writeScheduled_ = false;
};
