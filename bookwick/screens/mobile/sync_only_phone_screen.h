#pragma once
// What a phone shows, in place of the tabs, to a member who fetches and uploads books but may not read
// them: who they are here, a way to sign out and a way to another workspace.
#include "models/account_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace sync_only_phone {
// "<WORKSPACE NAME> · YOU ARE DATA OPERATOR" ("THIS WORKSPACE" without a workspace).
QString kicker(const std::optional<AccountMembership>& membership);
}  // namespace sync_only_phone

// What the screen calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class SyncOnlyPhoneServices {
 public:
  SyncOnlyPhoneServices() = default;
  virtual ~SyncOnlyPhoneServices() = default;
  SyncOnlyPhoneServices(const SyncOnlyPhoneServices&) = delete;
  SyncOnlyPhoneServices& operator=(const SyncOnlyPhoneServices&) = delete;

  virtual std::optional<AccountMembership> membership();  // the selected workspace's
  virtual QCoro::Task<void> logout();                      // the whole sign-out
  virtual void openLogin();                                // the login page, alone on the stack
  virtual void openWorkspacePicker();                      // over this page
};

using SyncOnlyPhoneServicesPtr = std::shared_ptr<SyncOnlyPhoneServices>;

// The services every sync-only screen made from now on uses (the program's own until a test registers others).
void registerSyncOnlyPhoneServices(SyncOnlyPhoneServicesPtr services);

class SyncOnlyPhoneScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(QColor signOutColor READ signOutColor NOTIFY changed)
  Q_PROPERTY(QColor pageColor READ pageColor NOTIFY changed)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)

 public:
  explicit SyncOnlyPhoneScreenState(QObject* parent = nullptr);
  void setServices(SyncOnlyPhoneServicesPtr services);

  QString kicker() const { return sync_only_phone::kicker(services_->membership()); }
  QString email() const;
  QColor signOutColor() const;
  QColor pageColor() const;
  bool signingOut() const { return signingOut_; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void signOut();
  Q_INVOKABLE void switchWorkspace();
  QCoro::Task<void> signOutFlow();

 Q_SIGNALS:
  void changed();

 private:
  SyncOnlyPhoneServicesPtr services_;
  bool signingOut_ = false;
};
