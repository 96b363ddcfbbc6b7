#pragma once
// What the cloud client needs of sign-in, workspaces and the report kit: who is signed in, which
// workspace is selected, this device's identity, the counters that tell a reader the session or the
// company list moved, and where to report a device that was signed out from elsewhere. Sign-in installs
// its own implementation at start-up; until then the settings-backed one below answers.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CloudSession {
 public:
  virtual ~CloudSession() = default;

  // The signed-in user's e-mail: the stored user's, else the remembered profile's, else the last profile's.
  virtual QCoro::Task<std::optional<QString>> userEmail() = 0;
  virtual QCoro::Task<std::optional<QString>> selectedAccountId() = 0;
  // Rises whenever the signed-in identity or the selected workspace or company changes.
  virtual qint64 sessionRevision() const = 0;
  virtual qint64 companiesListVersion() const = 0;
  // Rises whenever the report kit forgets its preloaded reads.
  virtual qint64 preloadRefreshCounter() const = 0;
  // The report kit's preload forgot reads: the counter above must move.
  virtual void notePreloadRefreshed() {}
  // This installation's id (may take a while on first use); empty when none can be had.
  virtual QCoro::Task<QString> deviceId() = 0;
  // The cleaned computer name; empty until loaded.
  virtual QString deviceName() const = 0;
  // The cloud said this device was signed out from elsewhere; `token` is the bearer token that was sent.
  virtual void reportSignedOutElsewhere(const std::optional<QString>& token) = 0;

  // The reply by which the cloud refuses a device signed out elsewhere: 401 with error.code "session_revoked".
  static bool isSignedOutReply(int status, const QByteArray& body);

  static CloudSession& instance();
  static void setInstance(CloudSession* session);  // caller keeps ownership; nullptr restores the default
};

// Reads the session and selection keys of the preferences store; counters live in memory.
class SettingsCloudSession : public CloudSession {
 public:
  QCoro::Task<std::optional<QString>> userEmail() override;
  QCoro::Task<std::optional<QString>> selectedAccountId() override;
  qint64 sessionRevision() const override { return sessionRevision_; }
  qint64 companiesListVersion() const override { return companiesListVersion_; }
  qint64 preloadRefreshCounter() const override { return preloadRefresh_; }
  void notePreloadRefreshed() override { ++preloadRefresh_; }
  QCoro::Task<QString> deviceId() override;
  QString deviceName() const override { return deviceName_; }
  void reportSignedOutElsewhere(const std::optional<QString>& token) override;

  void bumpSessionRevision() { ++sessionRevision_; }
  void bumpCompaniesListVersion() { ++companiesListVersion_; }
  void bumpPreloadRefresh() { ++preloadRefresh_; }
  void setDeviceName(QString name) { deviceName_ = std::move(name); }
  void setSignedOutHandler(std::function<void(const std::optional<QString>&)> handler) {
    handler_ = std::move(handler);
  }

 private:
  qint64 sessionRevision_ = 0;
  qint64 companiesListVersion_ = 0;
  qint64 preloadRefresh_ = 0;
  QString deviceName_;
  std::function<void(const std::optional<QString>&)> handler_;
};

// Values a test sets directly.
class FakeCloudSession : public CloudSession {
 public:
  QCoro::Task<std::optional<QString>> userEmail() override { co_return std::optional<QString>(email); }
  QCoro::Task<std::optional<QString>> selectedAccountId() override {
    ++accountReads;
    if (onAccountRead) onAccountRead();
    co_return std::optional<QString>(accountId);
  }
  qint64 sessionRevision() const override { return revision; }
  qint64 companiesListVersion() const override { return companiesVersion; }
  qint64 preloadRefreshCounter() const override { return preloadRefresh; }
  void notePreloadRefreshed() override { ++preloadRefresh; }
  QCoro::Task<QString> deviceId() override;
  QString deviceName() const override { return name; }
  void reportSignedOutElsewhere(const std::optional<QString>& token) override { revokedReports.push_back(token); }

  // Moves the selection the way a workspace switch does.
  void switchWorkspace(std::optional<QString> id) {
    accountId = std::move(id);
    ++revision;
  }

  std::optional<QString> email;
  std::optional<QString> accountId;
  qint64 revision = 0;
  qint64 companiesVersion = 0;
  qint64 preloadRefresh = 0;
  QString device;
  std::optional<std::chrono::milliseconds> deviceDelay;  // a slow device id, on the installed clock
  QString name;
  std::vector<std::optional<QString>> revokedReports;
  int accountReads = 0;
  std::function<void()> onAccountRead;
};

class ScopedCloudSession {
 public:
  explicit ScopedCloudSession(CloudSession& s) { CloudSession::setInstance(&s); }
  ~ScopedCloudSession() { CloudSession::setInstance(nullptr); }
};
