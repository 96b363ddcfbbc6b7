#pragma once
// The phone step that tells how the books reach the cloud: the connector installed on the Windows PC that
// runs Tally, its download link (copied or shared) and a ready set-up message for whoever sets it up.
#include "mob_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <qcoro/qcorotask.h>
#include <vector>

class MobileOnboardingFlowState;

// The preference holding the host of the connector's download link.
inline const QString kConnectorHostKey = QStringLiteral("config.connector_download_host");
// The installer's address: HTTPS on the host of the setting (the maker's site when unset or unusable).
QString connectorDownloadLink();

// The set-up message shared with whoever sets the connector up: twelve lines, each ended by a line break.
// `signInEmail` is put in as given (several e-mails joined by ", " when more than one person is invited).
QString connectorSetupMessage(const QString& signInEmail, const QString& workspaceName);

// The subject line that goes with the shared message.
inline const QString kConnectorShareSubject = QStringLiteral("Install Velmora for Windows and sync Tally");

// One numbered set-up step; its number is its key.
struct MobInstallStepRow {
  int number = 0;
  QString title;
  QString detail;
  bool operator==(const MobInstallStepRow&) const = default;
};

class MobInstallConnectorStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* steps READ stepsModel CONSTANT)
  Q_PROPERTY(QString link READ link CONSTANT)

 public:
  explicit MobInstallConnectorStepState(QObject* parent = nullptr);
  void setServices(MobStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void back();
  Q_INVOKABLE void copyLink();
  Q_INVOKABLE void share();
  Q_INVOKABLE void next();

  QCoro::Task<void> loadEmail();
  QCoro::Task<void> shareFlow();

  // The five set-up steps as {number, title, detail}.
  std::vector<MobInstallStepRow> steps() const;
  KeyedListModel<MobInstallStepRow>* stepsModel() const { return stepsModel_; }
  QString link() const { return link_; }
  QString email() const { return email_; }

 Q_SIGNALS:
  void changed();

 private:
  QString workspace() const;

  MobStepServicesPtr services_ = registeredMobStepServices();
  QPointer<MobileOnboardingFlowState> flow_;
  QString email_;
  QString link_ = connectorDownloadLink();
  KeyedListModel<MobInstallStepRow>* stepsModel_ = nullptr;
};
