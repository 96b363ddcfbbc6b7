#pragma once
// What the cloud client asks of sign-in, answered by the settings store, the device identity and the
// session revocation. Start-up installs it with CloudSession::setInstance.
#include "services/api/cloud_session.h"

class AppCloudSession : public CloudSession {
 public:
  QCoro::Task<std::optional<QString>> userEmail() override;
  QCoro::Task<std::optional<QString>> selectedAccountId() override;
  qint64 sessionRevision() const override;
  qint64 companiesListVersion() const override;
  qint64 preloadRefreshCounter() const override { return preloadRefresh_; }
  void notePreloadRefreshed() override { ++preloadRefresh_; }
  QCoro::Task<QString> deviceId() override;
  QString deviceName() const override;
  void reportSignedOutElsewhere(const std::optional<QString>& token) override;

  void bumpPreloadRefresh() { ++preloadRefresh_; }

 private:
  qint64 preloadRefresh_ = 0;
};
