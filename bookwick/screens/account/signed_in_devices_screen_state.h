#pragma once
// "Signed-in devices": every device signed in to the account, this one apart, and signing one of the
// others (or all of them) out after a question. The signed-out device finds out on its next call.
#include "kits/base/keyed_list_model.h"
#include "kits/base/one_signal_screen_state.h"
#include "services/auth/signed_in_devices_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What one device row shows, all worded here; the device id is the key.
struct DeviceRow {
  QString deviceId;
  QString title;
  QString detail;
  QString icon;  // "phone", "computer", "web" or "devices"
  bool busy = false;
  bool operator==(const DeviceRow&) const = default;
};
using DeviceRowModel = KeyedListModel<DeviceRow>;

class ApiClient;

// What the screen calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class SignedInDevicesServices {
 public:
  // Over a service with a cloud client of its own, made on first use.
  SignedInDevicesServices() = default;
  explicit SignedInDevicesServices(std::shared_ptr<SignedInDevicesService> service) : service_(std::move(service)) {}
  virtual ~SignedInDevicesServices() = default;
  SignedInDevicesServices(const SignedInDevicesServices&) = delete;
  SignedInDevicesServices& operator=(const SignedInDevicesServices&) = delete;

  virtual QCoro::Task<QList<SignedInDevice>> list();
  virtual QCoro::Task<void> signOut(QString deviceId);
  virtual QCoro::Task<void> signOutOthers();

 private:
  SignedInDevicesService& service();

  std::shared_ptr<ApiClient> client_;  // the own service's; outlives it
  std::shared_ptr<SignedInDevicesService> service_;
};

using SignedInDevicesServicesPtr = std::shared_ptr<SignedInDevicesServices>;

class SignedInDevicesScreenState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* thisDevice READ thisDevice CONSTANT)
  Q_PROPERTY(KeyedListModelBase* otherDevices READ otherDevices CONSTANT)
  // A list was loaded: the cards show (a failed reload keeps them).
  Q_PROPERTY(bool listed READ listed NOTIFY changed)
  // The failed first load's sentence, with "Try again"; empty once a list is held.
  Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
  Q_PROPERTY(QString otherTitle READ otherTitle NOTIFY changed)
  Q_PROPERTY(bool noOthers READ noOthers NOTIFY changed)
  // A sign-out is running: every sign-out control is disabled.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool allBusy READ allBusy NOTIFY changed)

 public:
  static inline const QString kAll = QStringLiteral("all");

  explicit SignedInDevicesScreenState(QObject* parent = nullptr);

  void setServices(SignedInDevicesServicesPtr services) { services_ = std::move(services); }

  KeyedListModelBase* thisDevice() const { return current_; }
  KeyedListModelBase* otherDevices() const { return others_; }
  bool listed() const { return devices_.has_value(); }
  QString loadError() const { return devices_ ? QString() : errorText(); }
  QString otherTitle() const;
  bool noOthers() const { return others_->count() == 0; }
  bool busy() const { return !busy_.isEmpty(); }
  bool allBusy() const { return busy_ == kAll; }

  // When a device was last seen, relative to `now`: "just now", "5 minutes ago", "yesterday", "on 3 Apr 2026".
  static QString ago(const QDateTime& when, const QDateTime& now);
  // The row's detail line, the parts that apply joined with " · ".
  static QString detailOf(const SignedInDevice& device, const QDateTime& now);
  static QString iconOf(const QString& kind);
  // The question before all others are signed out, for `others` devices.
  static QString signOutOthersText(int others);

  Q_INVOKABLE void start();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void signOut(const QString& deviceId);
  Q_INVOKABLE void signOutOthers();

  QCoro::Task<void> load();
  QCoro::Task<void> signOutFlow(QString deviceId);
  QCoro::Task<void> signOutOthersFlow();

 protected:
  // A failed read with a list held is silent: the fetch gives null and the list stays.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  // The busy mark set while `action` runs; on success the notice and a fresh list.
  // `action`: a callable giving a QCoro::Task<void>.
  template <typename Action>
  QCoro::Task<void> runAction(QString mark, Action action, QString success);
  void setBusy(const QString& mark);
  void refreshRows();

  SignedInDevicesServicesPtr services_ = std::make_shared<SignedInDevicesServices>();
  std::optional<QList<SignedInDevice>> devices_;
  std::optional<QList<SignedInDevice>> read_;  // what the running read found, kept for its reply check
  QString busy_;
  DeviceRowModel* current_;
  DeviceRowModel* others_;
};
