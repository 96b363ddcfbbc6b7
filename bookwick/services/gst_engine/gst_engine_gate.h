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

// The header that carries the secret. The engine gets its secret as the first line of its standard input,
// which this variable (set to "1") tells it to read.
inline constexpr const char* kGstEngineSecretHeader = "X-Velmora-Engine-Secret";
inline constexpr const char* kGstEngineSecretOnStdinVariable = "VELMORA_GST_ENGINE_SECRET_ON_STDIN";
// An engine proves it knows the secret without sending it: GET /handshake with a fresh random challenge in
// this header (64 hex digits) is answered {"ok":true,"proof":<hex HMAC-SHA256 of the challenge, keyed by
// the secret>}. No secret is sent with it, so whatever holds the port learns nothing of the secret.
inline constexpr const char* kGstEngineChallengeHeader = "X-Velmora-Engine-Challenge";

// The proof an engine holding `secret` gives for `challenge`.
QByteArray gstEngineProof(const QByteArray& secret, const QByteArray& challenge);

}  // namespace gst_engine
