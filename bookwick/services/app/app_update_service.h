#pragma once
// Keeps the Windows program up to date: reads the manifest from the download site, offers or prepares a
// newer version, downloads the installer into the `updates` folder, checks its SHA-256 and starts it
// silently. An installer is started only when it came over https from the configured download host and
// its digest matches, checked again on the file right before it starts.
#include "services/app/app_update_state.h"

#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class DesktopTrayService;

struct AppUpdateOptions {
  std::optional<bool> supported;         // else: off when the test-runner marker is set
  std::optional<QSslConfiguration> tls;  // else the app's trust roots
  QString updatesDir;                    // else <app-support>/updates
  std::chrono::milliseconds manifestLimit{20'000};
  std::chrono::milliseconds headersLimit{30'000};
  std::chrono::milliseconds pieceLimit{60'000};
  std::chrono::milliseconds firstCheck{20'000};
  std::chrono::milliseconds checkPeriod{6 * 3600 * 1000};
  std::chrono::milliseconds safePoll{60'000};
  std::chrono::milliseconds quitPause{800};
  std::chrono::milliseconds updatedNoticePause{8'000};
};
class AppUpdateService : public QObject {
  Q_OBJECT
 public:
  static inline const QString kCurrentVersion = QStringLiteral("1.0.4");
  static inline const QString kManifestUrlKey = QStringLiteral("config.update_manifest_url");
  static inline const QString kDownloadHostKey = QStringLiteral("config.update_download_host");
  static inline const QString kPendingVersionKey = QStringLiteral("app_update_pending_version");
  static inline const QString kPendingPathKey = QStringLiteral("app_update_pending_path");
  static inline const QString kPendingShaKey = QStringLiteral("app_update_pending_sha256");
  static inline const QString kAttemptedKey = QStringLiteral("app_update_attempted_version");
  static inline const QString kNotifiedKey = QStringLiteral("app_update_notified_version");
  // Set (to anything) in test runs: the service then does nothing unless a test says otherwise.
  static inline const char* kTestRunnerMarker = "VELMORA_TEST_RUNNER";

  static inline const QString kCutOff = QStringLiteral("The download was cut off. Please try again.");
  static inline const QString kDownloadFailed =
      QStringLiteral("Could not download the update. Please try again later.");
  static inline const QString kDamaged = QStringLiteral("The download was incomplete or damaged. Please try again.");
  static inline const QString kSyncRunning = QStringLiteral("A sync is running. Update once it finishes.");
  static inline const QString kSyncStarted =
      QStringLiteral("A sync started while downloading. Update once it finishes.");
  static inline const QString kNotInstalled = QStringLiteral("The update could not be installed. Please try again.");
  static inline const QString kNoNetwork =
      QStringLiteral("Could not download the update. Check the internet connection and try again.");

  using Options = AppUpdateOptions;

  struct Pending {
    QString version;
    QString path;
    QString sha256;
  };

  explicit AppUpdateService(Options options = Options(), QObject* parent = nullptr);
  ~AppUpdateService() override;
  static AppUpdateService& instance();

  bool isSupported() const;
  static std::optional<QList<qint64>> parseVersion(const QString& text) { return UpdateManifest::parseVersion(text); }
  static bool isNewerVersion(const QString& candidate) { return UpdateManifest::isNewer(candidate, kCurrentVersion); }
  // The configured addresses (preferences).
  static QString manifestUrl();
  static QString downloadHost();

  QCoro::Task<void> start(bool startHidden);
  QCoro::Task<void> checkNow();
  QCoro::Task<void> installIfSafe();
  QCoro::Task<void> installOnExit();
  QCoro::Task<void> installNow();
  void dismiss();

  const AppUpdateState& state() const { return state_; }
  const std::optional<Pending>& pending() const { return pending_; }
  bool launching() const { return launching_; }
  bool safeMomentArmed() const;
  QString updatesDir() const;
  // Where the installer of a version lands: "Velmora-Setup-<version>.exe" in the updates folder, every
  // character other than an ASCII letter, a digit, ".", "-" and "+" replaced by "_".
  QString installerPathFor(const QString& version) const;
  static QStringList installerArguments(bool relaunch, bool background);

  // Links (the process ones when not set).
  void setTray(DesktopTrayService* tray) { tray_ = tray; }
  // Stops the local GST engine before an installer starts; nothing is stopped when unset.
  void setStopGstEngine(std::function<QCoro::Task<void>()> stop) { stopGst_ = std::move(stop); }

 Q_SIGNALS:
  void stateChanged();

 private:
  QCoro::Task<QString> download(QString version, QUrl url, bool withProgress);
  QCoro::Task<void> prepareInBackground(UpdateManifest manifest);
  QCoro::Task<void> notify(UpdateManifest manifest);
  QCoro::Task<bool> launchSetup(bool background, bool relaunch);
  QCoro::Task<bool> launchAndExit(bool background);
  QCoro::Task<void> settlePreviousAttempt();
  std::optional<Pending> loadPendingPrefs() const;
  // The file exists and its SHA-256 equals the record's.
  static bool fileCheck(const Pending& p);
  // fileCheck, and the record names our own installer file for its version with a well-formed digest.
  bool recordIsSafe(const Pending& p) const;
  void dropPending();
  void clearPendingPrefsAndFile(const std::optional<Pending>& stored);
  void armSafeMoment();
  void publish(AppUpdateState s);
  DesktopTrayService& tray();
  bool syncRunning() const;

  Options options_;
  AppUpdateState state_;
  QSet<QString> dismissed_;
  std::optional<Pending> pending_;
  QTimer* checkTimer_;
  QTimer* safeTimer_;
  DesktopTrayService* tray_ = nullptr;
  std::function<QCoro::Task<void>()> stopGst_;
  bool started_ = false;
  bool checking_ = false;
  bool preparing_ = false;
  bool launching_ = false;
};
