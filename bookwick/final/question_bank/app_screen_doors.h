#pragma once
// The two questions that are doors to the app's own screens (the GST returns screen, the add-voucher
// wizard): a page that says what the screen does and needs, with a button to it when this company can use it.
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct AppDoorView {
  QString title;
  QStringList lines;
  std::optional<QString> action;  // none: no button
};

// Fails with std::invalid_argument "Unknown app screen door" for a destination that is not a door.
AppDoorView appDoorView(const QString& companyGuid, const QString& companyName, const QString& destination,
                        const std::optional<QString>& gstin, bool sampleCompany,
                        const std::optional<QString>& selectedCompanyGuid);
// The screen id the door's button opens.
QString appDoorTarget(const QString& destination);

// What the door reads outside itself; a test derives.
class AppDoorServices {
 public:
  AppDoorServices() = default;
  virtual ~AppDoorServices() = default;
  AppDoorServices(const AppDoorServices&) = delete;
  AppDoorServices& operator=(const AppDoorServices&) = delete;

  // The company selection kept on this device.
  virtual QCoro::Task<std::optional<QString>> storedSelectedCompanyGuid();
  // The door page over the current one (the navigator's push).
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
};

using AppDoorServicesPtr = std::shared_ptr<AppDoorServices>;

// Works out the view once and pushes the door page over `context` while it is still there; completes when the
// page closes.
QCoro::Task<void> openAppScreenDoor(QPointer<QObject> context, QString companyGuid, QString companyName,
                                    QString destination, AppDoorServicesPtr services = std::make_shared<AppDoorServices>());

// The door page's state: the view it was opened with, fixed while the page is shown.
class AppScreenDoorState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
  Q_PROPERTY(QString action READ action NOTIFY changed)
  Q_PROPERTY(bool hasAction READ hasAction NOTIFY changed)

 public:
  using ScreenState::ScreenState;
  // The page's properties: "title", "lines", "action" (absent: no button) and "target".
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The button: the target over the door page.
  Q_INVOKABLE void openTarget();

  QString title() const { return view_.title; }
  QStringList lines() const { return view_.lines; }
  QString action() const { return view_.action.value_or(QString()); }
  bool hasAction() const { return view_.action.has_value(); }

  static QVariantMap properties(const AppDoorView& view, const QString& target);

 Q_SIGNALS:
  void changed();

 private:
  AppDoorView view_;
  QString target_;
};
