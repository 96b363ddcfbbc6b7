#pragma once
// Where the user pool and its hosted sign-in live. Deployment settings of the preferences store, each
// overridable by an environment variable (VELMORA_COGNITO_ENDPOINT, VELMORA_COGNITO_POOL_ID,
// VELMORA_COGNITO_CLIENT_ID, VELMORA_COGNITO_HOSTED_URL).
#include <QString>

class CognitoConfig {
 public:
  CognitoConfig() = delete;
  static inline const QString kEndpointKey = QStringLiteral("config.cognito_endpoint");
  static inline const QString kPoolIdKey = QStringLiteral("config.cognito_pool_id");
  static inline const QString kClientIdKey = QStringLiteral("config.cognito_client_id");
  static inline const QString kHostedUrlKey = QStringLiteral("config.cognito_hosted_url");

  static QString region() { return QStringLiteral("ap-south-1"); }
  // The user pool's JSON API.
  static QString endpoint();
  static QString poolId();
  static QString clientId();
  // The hosted sign-in's base URL (no trailing slash).
  static QString hostedBaseUrl();
  static QString authorizeUrl() { return hostedBaseUrl() + QStringLiteral("/oauth2/authorize"); }
  static QString tokenUrl() { return hostedBaseUrl() + QStringLiteral("/oauth2/token"); }
};
