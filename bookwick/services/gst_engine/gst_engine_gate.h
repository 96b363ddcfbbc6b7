#pragma once
// What the engine's client needs of whoever keeps the engine running: the launcher, in the program.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace gst_engine {

class GstEngineGate {
 public:
  virtual ~GstEngineGate() = default;
  // Returns once our engine answers; GstEngineStartException when it cannot be had.
  virtual QCoro::Task<void> ensureRunning() = 0;
  virtual QUrl baseUrl() const = 0;
  // The running engine's per-launch secret; the engine refuses a request without it.
  virtual QByteArray secret() const = 0;
  virtual QString lastError() const = 0;
  virtual QString logTail() const = 0;
};

// The header that carries the secret, and the variable that hands it to the engine at its start.
inline constexpr const char* kGstEngineSecretHeader = "X-Velmora-Engine-Secret";
inline constexpr const char* kGstEngineSecretVariable = "VELMORA_GST_ENGINE_SECRET";

}  // namespace gst_engine
