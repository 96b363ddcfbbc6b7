#include "tally_test_support.h"

#include "tests/support/test_support.h"
#include "utils/app_config.h"

QCoro::Task<TallyHttpReply> ScriptedTransport::post(QUrl url, QByteArray body, TallyPostLimits) {
  bodies.append(body);
  urls.append(url);
  co_return handler_(body);
}

TallyHttpReply ok(const QByteArray& body) { return TallyHttpReply{200, body}; }

TallySettings::TallySettings(const QString& url, const QString& mode, const QString& captureDir)
    : scopedPrefs_(prefs_),
      scopedSecure_(secure_),
      savedProfile_(qgetenv("USERPROFILE")),
      hadProfile_(qEnvironmentVariableIsSet("USERPROFILE")) {
  qunsetenv("USERPROFILE");
  prefs_.setValue(AppConfig::kTallyUrlKey, url);
  prefs_.setValue(AppConfig::kExtractionModeKey, mode);
  if (!captureDir.isEmpty()) prefs_.setValue(AppConfig::kCaptureDirKey, captureDir);
  runTask(AppConfig::load());
}

TallySettings::~TallySettings() {
  if (hadProfile_) qputenv("USERPROFILE", savedProfile_);
}

int countOf(const QString& text, const QString& needle) { return static_cast<int>(text.count(needle)); }
