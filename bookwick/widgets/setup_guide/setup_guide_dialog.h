#pragma once
// The set-up guide: a dialog that checks Tally is reachable from this PC (live, through its own monitor,
// paused while a sync runs), lets the user pick a company that is new in Tally, brings the companies in
// and starts that company's first full sync, whose progress its last step follows.
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_access.h"
#include "services/tally_setup/tally_setup_status.h"
#include "services/tally_setup/tally_step_monitor.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService;
class BackgroundSyncService;
class BoolNotifier;
class Clock;
class DialogHost;

// A company already on this PC: the app database row's GUID and name (each empty when missing).
struct SetupGuideCompany {
  QString guid;
  QString name;
  bool operator==(const SetupGuideCompany&) const = default;
};

// What the guide calls outside itself: each member's own body is the program's own, the access and
// workspace over the workspace service given (none: the process's, reached at the first call); a test
// derives and sets the settings.
class SetupGuideServices {
 public:
  SetupGuideServices() = default;
  // Access and workspace over `accounts` (which must outlive the dialog).
  explicit SetupGuideServices(AccountService& accounts) : accounts_(&accounts) {}
  virtual ~SetupGuideServices() = default;
  SetupGuideServices(const SetupGuideServices&) = delete;
  SetupGuideServices& operator=(const SetupGuideServices&) = delete;

  // How the guide's monitor checks (every 3 s, the live Tally address); its pause always follows
  // `syncRunning`.
  TallyStepMonitorOptions monitor;
  BoolNotifier* syncRunning = nullptr;  // none: SyncService::syncRunningNotifier()
  BackgroundSyncService* background = nullptr;  // none: BackgroundSyncService::instance()
  Clock* clock = nullptr;                        // none: Clock::instance()

  virtual bool automationAvailable();
  virtual QCoro::Task<bool> isTallyProcessRunning();
  // Drives Tally's settings screens to serve on port 9000; true when Tally ends up set up.
  virtual QCoro::Task<bool> runFullSetup();
  // The selected workspace's companies on this PC, newest first, without the sample companies.
  virtual QCoro::Task<QList<SetupGuideCompany>> localCompanies();
  virtual QCoro::Task<SyncGate> checkAccess();
  // The selected workspace's name; none without one.
  virtual std::optional<QString> workspaceName();
  // Reads every company loaded in Tally, saves them on this PC and uploads them; names those refused.
  virtual QCoro::Task<CompanySyncResult> syncCompanies();
  // Tells every other company list to read again.
  virtual void companiesListChanged();
  // Starts the company's first full sync without waiting for it (it publishes through the background
  // sync status and calls `changed` when the selection or the books changed).
  virtual void startFirstSync(QString guid, std::function<void()> changed);

  static std::shared_ptr<SetupGuideServices> defaults();
  static std::shared_ptr<SetupGuideServices> over(AccountService& accounts);

 protected:
  AccountService& accounts();

 private:
  AccountService* accounts_ = nullptr;
};
using SetupGuideServicesPtr = std::shared_ptr<SetupGuideServices>;

namespace setup_guide {
// Trimmed and lower-cased.
QString norm(const QString& text);
// A Tally company's key: norm(GUID) + "|" + norm(name).
QString keyOf(const TallyLoadedCompany& company);
// The first local company with the same GUID (when Tally gave one) or the same name; none when none.
std::optional<SetupGuideCompany> localRowFor(const TallyLoadedCompany& company, const QList<SetupGuideCompany>& local);
// The phrase under the first sync's title by progress fraction.
QString phaseFor(double fraction);
}  // namespace setup_guide

// One row of the companies step.
struct SetupGuideCompanyRow {
  QString key;
  QString name;  // the Tally company's name, "Unnamed company" when empty
  bool selected = false;
  bool operator==(const SetupGuideCompanyRow&) const = default;
};

// Where a step stands against the guide's current step.
namespace SetupGuideStepPhase {
Q_NAMESPACE
QML_ELEMENT
enum Value { Done, Current, Later };
Q_ENUM_NS(Value)
}  // namespace SetupGuideStepPhase

// One of the three step pills over the guide.
struct SetupGuideStepPill {
  QString label;
  QString number;
  SetupGuideStepPhase::Value phase = SetupGuideStepPhase::Later;
  bool connectorActive = false;
  bool operator==(const SetupGuideStepPill&) const = default;
};

// One of the four checks of step 0, with its chip.
struct SetupGuideCheckRow {
  QString text;
  bool passed = false;
  QString chip;
  QString chipTone;  // "green", "grey", "amber"
  bool operator==(const SetupGuideCheckRow&) const = default;
};

// One keystroke of the Tally settings walk; `column` 0 holds keystrokes 1 to 4, 1 the rest.
struct SetupGuideKeyStep {
  QString number;
  QString key;
  QString label;
  int column = 0;
  bool operator==(const SetupGuideKeyStep&) const = default;
};

class SetupGuideDialogState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // Told by group, each only when one of its values moved (`changed` says that something may have).
  // Frame
  Q_PROPERTY(int step READ step NOTIFY frameChanged)
  Q_PROPERTY(QString stepLine READ stepLine NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* stepPills READ stepPillsModel CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY frameChanged)
  Q_PROPERTY(QString bandError READ bandError NOTIFY frameChanged)
  Q_PROPERTY(bool noAccess READ noAccess NOTIFY frameChanged)
  Q_PROPERTY(QString noAccessTitle READ noAccessTitle CONSTANT)
  Q_PROPERTY(QString noAccessText READ noAccessText NOTIFY frameChanged)
  Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY frameChanged)
  Q_PROPERTY(QString primaryIcon READ primaryIcon NOTIFY frameChanged)
  Q_PROPERTY(bool primaryIconAfter READ primaryIconAfter NOTIFY frameChanged)
  Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY frameChanged)
  // Step 0
  Q_PROPERTY(bool syncRunning READ syncRunning NOTIFY tallyCheckChanged)
  Q_PROPERTY(QString statusChipText READ statusChipText NOTIFY tallyCheckChanged)
  Q_PROPERTY(QString statusChipTone READ statusChipTone NOTIFY tallyCheckChanged)
  Q_PROPERTY(KeyedListModelBase* checkRows READ checkRowsModel CONSTANT)
  Q_PROPERTY(bool portReady READ portReady NOTIFY tallyCheckChanged)
  Q_PROPERTY(bool allClearShown READ allClearShown NOTIFY tallyCheckChanged)
  Q_PROPERTY(KeyedListModelBase* keySteps READ keyStepsModel CONSTANT)
  Q_PROPERTY(bool botRunning READ botRunning NOTIFY tallyCheckChanged)
  Q_PROPERTY(QString botError READ botError NOTIFY tallyCheckChanged)
  Q_PROPERTY(QString autoConfigureLabel READ autoConfigureLabel NOTIFY tallyCheckChanged)
  // Step 1
  Q_PROPERTY(bool loadingLocal READ loadingLocal NOTIFY companyStepChanged)
  Q_PROPERTY(KeyedListModelBase* companyRows READ companyRowsModel CONSTANT)
  Q_PROPERTY(QString companiesCaption READ companiesCaption NOTIFY companyStepChanged)
  Q_PROPERTY(QString companiesNote READ companiesNote NOTIFY companyStepChanged)
  Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY companyStepChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY companyStepChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY companyStepChanged)
  // Step 2
  Q_PROPERTY(SyncTone syncTone READ syncTone NOTIFY syncChanged)
  Q_PROPERTY(QString syncTitle READ syncTitle NOTIFY syncChanged)
  Q_PROPERTY(QString syncLine READ syncLine NOTIFY syncChanged)
  Q_PROPERTY(QString syncPercentText READ syncPercentText NOTIFY syncChanged)
  Q_PROPERTY(double syncBar READ syncBar NOTIFY syncChanged)

 public:
  // How the first sync stands: running (or not begun), done, or failed.
  enum class SyncTone { Running, Done, Failed };
  Q_ENUM(SyncTone)

  explicit SetupGuideDialogState(QObject* parent = nullptr);
  ~SetupGuideDialogState() override;
  void setServices(SetupGuideServicesPtr services);
  void setOnCompaniesChanged(std::function<void()> callback) { onCompaniesChanged_ = std::move(callback); }

  // The view calls these when the dialog is first shown and when it has closed.
  Q_INVOKABLE void start();
  Q_INVOKABLE void finish();

  // Footer and step controls.
  Q_INVOKABLE void recheck();
  Q_INVOKABLE void back();
  Q_INVOKABLE void skip();
  Q_INVOKABLE void primary();
  Q_INVOKABLE void selectCompany(const QString& key);
  // The port card.
  Q_INVOKABLE void runBot();
  Q_INVOKABLE void showPortSteps();
  Q_INVOKABLE void hidePortSteps();

  QCoro::Task<void> loadCompanies();
  QCoro::Task<void> runBotFlow();
  QCoro::Task<void> syncData();
  QCoro::Task<bool> fetchCompanies();

  // Frame
  int step() const { return step_; }
  QString stepLine() const;
  QList<SetupGuideStepPill> stepPills() const;
  KeyedListModelBase* stepPillsModel() { return &stepPills_; }
  bool busy() const { return busy_; }
  QString bandError() const { return error_.value_or(QString()); }
  const std::optional<QString>& error() const { return error_; }
  bool noAccess() const { return noAccess_; }
  static QString noAccessTitle();
  QString noAccessText() const;
  QString primaryLabel() const;
  QString primaryIcon() const;
  bool primaryIconAfter() const { return step_ == 0; }
  bool primaryEnabled() const;
  bool canAdvance() const;
  bool allChecksPassed() const { return status_.allChecksPass(); }

  // Step 0
  bool syncRunning() const;
  QString statusChipText() const;
  QString statusChipTone() const;
  QList<SetupGuideCheckRow> checkRows() const;
  KeyedListModelBase* checkRowsModel() { return &checkRows_; }
  bool portReady() const { return status_.portOpen && status_.tallyAnswering; }
  bool allClearShown() const { return portReady() && !showPortSteps_; }
  static QList<SetupGuideKeyStep> keySteps();
  KeyedListModelBase* keyStepsModel() { return &keySteps_; }
  bool botRunning() const { return botRunning_; }
  QString botError() const { return botError_.value_or(QString()); }
  QString autoConfigureLabel() const;
  const TallySetupStatus& status() const { return status_; }
  TallyStepMonitor* monitor() const { return monitor_.get(); }

  // The colours of a status tone ("green", "amber", "red", "blue", else grey) in the light or dark theme:
  // fill (a tinted ground), ink (text and icons on it) and strong (dots, borders, filled buttons).
  Q_INVOKABLE static QVariantMap toneLook(const QString& tone, bool dark);

  // Step 1
  bool loadingLocal() const { return loadingLocal_; }
  KeyedListModelBase* companyRowsModel() { return &companyRows_; }
  const std::vector<SetupGuideCompanyRow>& companyRowList() const { return companyRows_.rows(); }
  QString companiesCaption() const;
  QString companiesNote() const;
  QString emptyIcon() const;
  QString emptyTitle() const;
  QString emptyText() const;
  const std::optional<QString>& selectedKey() const { return selectedKey_; }
  // The companies seen as new in Tally since the dialog opened that Tally still has loaded, each with its
  // company on this PC once it has one.
  QList<std::pair<std::optional<SetupGuideCompany>, TallyLoadedCompany>> sessionNew() const;

  // Step 2
  SyncTone syncTone() const;
  QString syncTitle() const;
  QString syncLine() const;
  QString syncPercentText() const;
  double syncBar() const;

 Q_SIGNALS:
  void changed();
  void frameChanged();
  void tallyCheckChanged();
  void companyStepChanged();
  void syncChanged();
  // The dialog should close (the cross, "Skip", "Done").
  void closeRequested();

 private:
  void takeStatus(const TallySetupStatus& status);
  void onSyncRunningChanged();
  void trackNew();
  QList<TallyLoadedCompany> newInTally() const;
  void refreshRows();
  void update();
  BoolNotifier* runningFlag() const;
  BackgroundSyncService& background() const;
  Clock& clock() const;

  SetupGuideServicesPtr services_;
  std::function<void()> onCompaniesChanged_;
  int step_ = 0;
  std::unique_ptr<TallyStepMonitor> monitor_;
  TallySetupStatus status_;
  QList<SetupGuideCompany> localCompanies_;
  bool loadingLocal_ = true;
  std::optional<QString> selectedKey_;
  std::optional<QString> syncingName_;
  bool busy_ = false;
  std::optional<QString> error_;
  bool botRunning_ = false;
  std::optional<QString> botError_;
  quint64 botErrorGeneration_ = 0;
  bool showPortSteps_ = false;
  bool noAccess_ = false;
  QSet<QString> sessionKeys_;
  KeyedListModel<SetupGuideCompanyRow> companyRows_;
  KeyedListModel<SetupGuideStepPill> stepPills_;
  KeyedListModel<SetupGuideCheckRow> checkRows_;
  KeyedListModel<SetupGuideKeyStep> keySteps_;
  NotifyGroups groups_{&SetupGuideDialogState::frameChanged, &SetupGuideDialogState::tallyCheckChanged,
                       &SetupGuideDialogState::companyStepChanged};
  QList<QMetaObject::Connection> follows_;
  bool started_ = false;
};

// Opens the set-up guide over the page of `host` and completes when it closes. `onCompaniesChanged` is
// called whenever the companies on this PC or the selected company may have changed.
QCoro::Task<void> showSetupGuideDialog(DialogHost* host, std::function<void()> onCompaniesChanged,
                                       SetupGuideServicesPtr services = SetupGuideServices::defaults());
