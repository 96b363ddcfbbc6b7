#include "utils/app_config.h"

#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QRegularExpression>

namespace {
struct ConfigValues {
  QString tallyUrl = AppConfig::kDefaultTallyUrl;
  QString extractionMode = QStringLiteral("live");
  QString captchaApiKey;
  QString captureDirOverride;
};
ConfigValues& values() {
  static ConfigValues v;
  return v;
}
}  // namespace

QCoro::Task<void> AppConfig::load() {
  values() = ConfigValues{};
  try {
    PreferencesStore& prefs = PreferencesStore::instance();
    if (auto url = prefs.text(kTallyUrlKey)) values().tallyUrl = *url;
    if (auto mode = prefs.text(kExtractionModeKey)) {
      if (*mode == QLatin1String("live") || *mode == QLatin1String("capture") || *mode == QLatin1String("replay"))
        values().extractionMode = *mode;
    }
    if (auto dir = prefs.text(kCaptureDirKey)) values().captureDirOverride = *dir;

    SecureStore& secure = SecureStore::instance();
    std::optional<QString> key = co_await secure.read(kCaptchaApiKeyKey);
    if (!key) {
      // An older version kept the key with the plain settings: move it into the secure store.
      if (auto legacy = prefs.text(kCaptchaApiKeyKey)) {
        co_await secure.write(kCaptchaApiKeyKey, *legacy);
        prefs.remove(kCaptchaApiKeyKey);
        key = legacy;
      }
    }
    values().captchaApiKey = key.value_or(QString()).trimmed();
  } catch (...) {
    // Unreadable stores leave the remaining values at their defaults.
  }
}

QString AppConfig::tallyUrl() { return values().tallyUrl; }
QString AppConfig::extractionMode() { return values().extractionMode; }
QString AppConfig::captchaApiKey() { return values().captchaApiKey; }

QString AppConfig::captureBaseDir() {
  const QString profile = qEnvironmentVariable("USERPROFILE");
  if (!profile.isEmpty()) return profile + QStringLiteral("\\Desktop\\tally_capture");
  return values().captureDirOverride;
}

QCoro::Task<void> AppConfig::setCaptchaApiKey(QString key) {
  const QString trimmed = key.trimmed();
  values().captchaApiKey = trimmed;
  SecureStore& secure = SecureStore::instance();
  if (trimmed.isEmpty()) {
    co_await secure.remove(kCaptchaApiKeyKey);
  } else {
    co_await secure.write(kCaptchaApiKeyKey, trimmed);
  }
}

namespace {
QString setting(const QString& key, const QString& fallback) {
  try {
    if (auto stored = PreferencesStore::instance().text(key)) return stored->trimmed();
  } catch (...) {
    // An unreadable store leaves the build's value.
  }
  return fallback.trimmed();
}
}  // namespace

QString AppConfig::supportWhatsAppNumber() { return setting(kSupportWhatsAppKey, kDefaultSupportWhatsApp); }
QString AppConfig::supportEmail() { return setting(kSupportEmailKey, kDefaultSupportEmail); }

QString AppConfig::whatsAppChatHost() {
  static const QRegularExpression hostName(
      QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
  const QString host = setting(kWhatsAppChatHostKey, kDefaultWhatsAppChatHost);
  return host.size() <= 253 && hostName.match(host).hasMatch() ? host.toLower() : kDefaultWhatsAppChatHost;
}

QString AppConfig::websiteUrl() {
  QString url = setting(kWebsiteUrlKey, kDefaultWebsiteUrl);
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}
