/*
 * Builds one cloud client whose TLS connections accept only servers whose certificates lead to the
 * roots in a PEM asset, and sends calls through it. A call goes from rpc to client, which starts
 * the build on first use and then hands out the same pointer. The object lives in a function-local
 * static, so callers borrow it and must not delete it.
 */
#include "services/server_sql/routes/pinned_api.h"

#include "core/shared_outcome.h"
#include "services/api/http_transport.h"
#include "services/api/tls_trust.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <nlohmann/json.hpp>

QSslConfiguration PinnedApi::pinnedContext(const QString& pemPath) {
  QFile file(pemPath);
  if (!file.open(QIODevice::ReadOnly))
    throw FormatError(QStringLiteral("cannot open ") + pemPath + QStringLiteral(": ") + file.errorString());
  const QList<QSslCertificate> roots = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
  // Unreadable PEM text yields an empty list rather than an error. Stopping here names the cause,
  // where an empty root list would only show later as failed handshakes.
  if (roots.isEmpty()) throw FormatError(QStringLiteral("no certificates in ") + pemPath);
  QSslConfiguration context = QSslConfiguration::defaultConfiguration();
  // Replacing the list also stops Qt from loading the system's roots on demand.
  context.setCaCertificates(roots);
  context.setPeerVerifyMode(QSslSocket::VerifyPeer);
  return context;
}

std::unique_ptr<ApiClient> PinnedApi::makeClient(const QString& pemPath, ApiClient::Options options,
                                                 std::shared_ptr<AuthTokens> tokens) {
  auto transport = std::make_shared<QtHttpTransport>(TlsTrust::createHttpClient(pinnedContext(pemPath)));
  // A plain client: the answer cache belongs to the shared client, not this one.
  return std::make_unique<ApiClient>(std::move(transport), std::move(tokens), std::move(options));
}

QCoro::Task<ApiClient*> PinnedApi::client() {
  static std::unique_ptr<ApiClient> built;
  static SharedOutcome<bool> pending;
  if (!pending.valid()) {
    // The lambda must go on capturing nothing: its object is gone after this statement, while its
    // coroutine may still be suspended.
    auto build = []() -> QCoro::Task<bool> {
      built = makeClient(kAsset);
      co_return true;
    }();
    pending = SharedOutcome<bool>::start(std::move(build));
  }
  const SharedOutcome<bool> shared = pending;
  co_await shared.get();
  co_return built.get();
}

QCoro::Task<Json> PinnedApi::rpc(QString name, Json args) {
  auto job = client();
  ApiClient* api = co_await std::move(job);
  auto call = api->rpc(std::move(name), std::optional<Json>(std::move(args)));
  co_return co_await std::move(call);
}
