#pragma once
// The wizard's connect-Tally step: watches Tally on this PC with its own monitor, shows the four checks and
// what blocks, switches Tally's server setting on by itself when asked, and lists the same setting as five
// manual steps with pictures.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "services/tally_setup/tally_config_writer.h"
#include "services/tally_setup/tally_connection_diagnosis.h"
#include "services/tally_setup/tally_setup_status.h"
#include "services/tally_setup/tally_step_monitor.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class OnboardingFlowState;

// What the step asks outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class ConnectTallyServices {
 public:
  ConnectTallyServices();
  virtual ~ConnectTallyServices() = default;
  ConnectTallyServices(const ConnectTallyServices&) = delete;
  ConnectTallyServices& operator=(const ConnectTallyServices&) = delete;

  virtual QCoro::Task<TallyConfigResult> configure(TallyConfigWriter::StepCallback onStep,
                                                   std::chrono::milliseconds closeTimeout);
  virtual QCoro::Task<bool> isTallyProcessRunning();
  // The keyboard route through Tally's own settings screens; true when it got through.
  virtual QCoro::Task<bool> keyboardSetup();
  virtual QCoro::Task<TallyServerConfig> readServerConfig();
  virtual bool automationAvailable();

  // How the step's monitor checks (the defaults: no pause, every 3 s, each check cut off after 10 s).
  TallyStepMonitorOptions monitor;
  // The folder the pictures' asset paths are read from (the program's own folder).
  QString assetRoot;
};

using ConnectTallyServicesPtr = std::shared_ptr<ConnectTallyServices>;

// One of the four check rows as drawn.
struct ConnectTallyCheckRow {
  int number = 0;
  QString title;
  QString detail;
  QString state;  // "ok", "needsYou", "waiting", "checking"
  QString label;
  QString badge;  // a WsIcon name or glyph
  QColor fill;
  QColor ink;
  bool operator==(const ConnectTallyCheckRow&) const = default;
};

// One manual step: its text and its picture, when the picture's file is there (no box stands in for one
// that is not).
struct ConnectTallyManualStep {
  int number = 0;
  QString text;
  QString assetPath;  // "assets/tally_setup/..."
  QUrl picture;       // empty when the file is missing
  bool operator==(const ConnectTallyManualStep&) const = default;
};

// The four rows for a status and its diagnosis (a pure function of both).
std::vector<ConnectTallyCheckRow> connectTallyCheckRows(const TallySetupStatus& status, const TallyDiagnosis& diagnosis);
// How many of the four checks pass (0 to 4).
int connectTallyReadyCount(const TallySetupStatus& status);
// Tally's settings file names a mode and is not the ready setting.
bool connectTallySettingDiffers(const TallySetupStatus& status);
// The set-up button's label while the writer is at `phase`.
QString connectTallyBusyLabel(TallyConfigStep phase);

class OnbConnectTallyStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("onboarding_flow.h")
  Q_PROPERTY(OnboardingFlowState* flow READ flow WRITE setFlow NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* checks READ checksModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* manualSteps READ manualStepsModel CONSTANT)
  // Some manual step has its picture.
  Q_PROPERTY(bool hasPictures READ hasPictures NOTIFY picturesChanged)
  Q_PROPERTY(int readyCount READ readyCount NOTIFY statusChanged)
  Q_PROPERTY(bool allReady READ allReady NOTIFY statusChanged)
  Q_PROPERTY(QString pillText READ pillText NOTIFY statusChanged)
  Q_PROPERTY(QColor pillFill READ pillFill NOTIFY statusChanged)
  Q_PROPERTY(QColor pillInk READ pillInk NOTIFY statusChanged)
  Q_PROPERTY(bool oneColumn READ oneColumn NOTIFY statusChanged)
  Q_PROPERTY(bool linksShown READ linksShown NOTIFY statusChanged)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY statusChanged)
  // The kit's reason band reads the diagnosis as a map; it is typed here and made one only at this edge.
  Q_PROPERTY(QVariant diagnosis READ diagnosisMap NOTIFY statusChanged)
  Q_PROPERTY(QString setupText READ setupText NOTIFY statusChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY setupChanged)
  Q_PROPERTY(QString setupButtonLabel READ setupButtonLabel NOTIFY setupChanged)
  Q_PROPERTY(QString setupMessage READ setupMessage NOTIFY setupChanged)
  Q_PROPERTY(bool setupFailed READ setupFailed NOTIFY setupChanged)
  Q_PROPERTY(QColor messageFill READ messageFill NOTIFY setupChanged)
  Q_PROPERTY(QColor messageInk READ messageInk NOTIFY setupChanged)
  Q_PROPERTY(QString automationNote READ automationNote CONSTANT)

 public:
  explicit OnbConnectTallyStepState(QObject* parent = nullptr);
  ~OnbConnectTallyStepState() override;
  void setServices(ConnectTallyServicesPtr services);

  OnboardingFlowState* flow() const { return flow_; }
  void setFlow(OnboardingFlowState* flow);

  // The view calls these when it is shown and when it goes.
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();

  KeyedListModelBase* checksModel() { return &checks_; }
  KeyedListModelBase* manualStepsModel() { return &manualSteps_; }
  bool hasPictures() const { return hasPictures_; }
  const KeyedListModel<ConnectTallyCheckRow>& checks() const { return checks_; }
  const KeyedListModel<ConnectTallyManualStep>& manualSteps() const { return manualSteps_; }

  const TallySetupStatus& status() const { return status_; }
  const TallyDiagnosis& diagnosis() const { return diagnosis_; }
  TallyStepMonitor* monitor() const { return monitor_.get(); }
  int readyCount() const { return connectTallyReadyCount(status_); }
  bool allReady() const { return readyCount() == 4; }
  QString pillText() const;
  QColor pillFill() const;
  QColor pillInk() const;
  bool oneColumn() const { return allReady() && !connectTallySettingDiffers(status_); }
  bool linksShown() const { return readyCount() < 4; }
  bool canContinue() const { return status_.tallyAnswering; }
  QVariant diagnosisMap() const { return toVariantMap(diagnosis_); }
  QString setupText() const;
  bool busy() const { return busy_; }
  QString setupButtonLabel() const;
  QString setupMessage() const { return message_.value_or(QString()); }
  bool setupFailed() const { return setupRefused_; }
  QColor messageFill() const;
  QColor messageInk() const;
  // Where this system cannot drive Tally by keystrokes, the step says so beside the writer's result.
  QString automationNote() const;

  // The action bar.
  Q_INVOKABLE void back();
  Q_INVOKABLE void continueOn();
  Q_INVOKABLE void skipTally();
  Q_INVOKABLE void runChecksAgain();
  // "Configure Tally for me".
  Q_INVOKABLE void configureTally();
  QCoro::Task<void> configureFlow();
  // Opens the picture of manual step `number` (1 to 5) full size; nothing for a step without one.
  Q_INVOKABLE void openShot(int number);

 Q_SIGNALS:
  void flowChanged();
  void statusChanged();
  void setupChanged();
  void picturesChanged();

 private:
  void take(const TallySetupStatus& status);
  void rebuild();

  ConnectTallyServicesPtr services_;
  OnboardingFlowState* flow_ = nullptr;
  std::unique_ptr<TallyStepMonitor> monitor_;
  KeyedListModel<ConnectTallyCheckRow> checks_;
  KeyedListModel<ConnectTallyManualStep> manualSteps_;
  bool hasPictures_ = false;
  TallySetupStatus status_;
  TallyDiagnosis diagnosis_;
  bool busy_ = false;
  std::optional<QString> message_;
  bool setupRefused_ = false;  // the last set-up run left Tally unset (a flow's outcome, no read's)
  std::optional<TallyConfigStep> phase_;
};
