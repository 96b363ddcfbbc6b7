#include "services/auth/cognito_config.h"

#include "platform/preferences_store.h"

namespace {
QString setting(const char* env, const QString& key, const QString& fallback) {
  const QString fromEnv = qEnvironmentVariable(env);
  if (!fromEnv.isEmpty()) return fromEnv;
  const auto stored = PreferencesStore::instance().text(key);
  return stored && !stored->trimmed().isEmpty() ? stored->trimmed() : fallback;
}
}  // namespace

QString CognitoConfig::endpoint() {
  return setting("VELMORA_COGNITO_ENDPOINT", kEndpointKey,
                 QStringLiteral("https://cognito-idp.%1.amazonaws.com/").arg(region()));
}
QString CognitoConfig::poolId() {
  return setting("VELMORA_COGNITO_POOL_ID", kPoolIdKey, QStringLiteral("ap-south-1_VelmoraUsers"));
}
QString CognitoConfig::clientId() {
  return setting("VELMORA_COGNITO_CLIENT_ID", kClientIdKey, QStringLiteral("velmoradesktopclient"));
}
QString CognitoConfig::hostedBaseUrl() {
  QString url = setting("VELMORA_COGNITO_HOSTED_URL", kHostedUrlKey,
                        QStringLiteral("https://velmora.auth.ap-south-1.amazoncognito.com"));
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}
