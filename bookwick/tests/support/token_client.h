#pragma once
// A cloud client over the real HTTP transport that signs every call with one fixed token.
#include "services/api/api_client.h"
#include "services/api/auth_tokens.h"
#include "services/api/http_transport.h"

#include <QString>
#include <memory>

// A client of the server at `baseUrl` whose every call carries `token`.
inline std::unique_ptr<ApiClient> tokenClient(const QString& baseUrl, const QString& token) {
  ApiClient::Options options;
  options.baseUrl = baseUrl;
  return std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                     std::make_shared<StaticAuthTokens>(TokenResult::ok(token)), options);
}
