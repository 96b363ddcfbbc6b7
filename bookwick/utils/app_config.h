#pragma once
// The connector's settings from the preferences store, read once at start. The captcha-service key is a
// secret and lives in the secure store.
#include <QString>
#include <qcoro/qcorotask.h>

class AppConfig {
 public:
  AppConfig() = delete;

  static inline const QString kTallyUrlKey = QStringLiteral("config.tally_url");
  static inline const QString kExtractionModeKey = QStringLiteral("config.extraction_mode");
  static inline const QString kCaptchaApiKeyKey = QStringLiteral("config.captcha_api_key");
  // Where capture and replay files go on a system without USERPROFILE (USERPROFILE wins when set).
  static inline const QString kCaptureDirKey = QStringLiteral("config.capture_dir");
  static inline const QString kDefaultTallyUrl = QStringLiteral("http://localhost:9000");

  // Never fails: whatever cannot be read stays at its default.
  static QCoro::Task<void> load();

  static QString tallyUrl();
  // "live", "capture" or "replay".
  static QString extractionMode();
  static QString captchaApiKey();
  // USERPROFILE + "\Desktop\tally_capture"; without USERPROFILE the explicit capture-folder setting;
  // else the empty text (capture and replay then have nowhere to go).
  static QString captureBaseDir();

  static QCoro::Task<void> setCaptchaApiKey(QString key);

  // Where users reach the team and the product's pages. Each is a build default a device may override in
  // the preferences (a stored blank turns that way of contact off); read live and used trimmed.
  static inline const QString kSupportWhatsAppKey = QStringLiteral("config.support_whatsapp_number");
  static inline const QString kSupportEmailKey = QStringLiteral("config.support_email");
  static inline const QString kWebsiteUrlKey = QStringLiteral("config.website_url");
  static inline const QString kDefaultSupportWhatsApp = QStringLiteral("+91 98765 43210");
  static inline const QString kDefaultSupportEmail = QStringLiteral("support@velmora.app");
  static inline const QString kDefaultWebsiteUrl = QStringLiteral("https://velmora.app");
  // The number as written (plus sign and spaces kept), trimmed.
  static QString supportWhatsAppNumber();
  static QString supportEmail();
  // Without a trailing slash.
  static QString websiteUrl();

  // The host of WhatsApp's click-to-chat address that chat links open. A stored value that is not a bare
  // host name (a "/", "?", "#", ":", "@" or blank would change what the link opens) leaves the default.
  static inline const QString kWhatsAppChatHostKey = QStringLiteral("config.whatsapp_chat_host");
  static inline const QString kDefaultWhatsAppChatHost = QStringLiteral("wa.me");
  static QString whatsAppChatHost();
};
