#pragma once
// The separate cloud client through which the route runner asks for statements: it trusts only the
// certificates shipped with the app (not the platform's roots) and keeps no saved answers.
#include "core/json.h"
#include "services/api/api_client.h"

#include <QSslConfiguration>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PinnedApi {
 public:
  PinnedApi() = delete;
  static inline const QString kAsset = QStringLiteral(":/assets/certs/aws_roots.pem");

  // Built once at the first request; every caller shares it.
  static QCoro::Task<ApiClient*> client();
  static QCoro::Task<Json> rpc(QString name, Json args);

  // A context that trusts exactly the certificates of the PEM file. Fails when it holds none.
  static QSslConfiguration pinnedContext(const QString& pemPath);
  // A pinned client over that file (the shared one uses the app's asset).
  static std::unique_ptr<ApiClient> makeClient(const QString& pemPath, ApiClient::Options options = {},
                                               std::shared_ptr<AuthTokens> tokens = nullptr);
};
