#pragma once
// The last phone step: one of the sample companies the cloud prepares, picked once it is ready. It asks
// for the preparation once when nothing is ready, polls the status until everything is, and continuing
// makes sure a workspace is selected, enters sample mode and finishes the onboarding.
#include "app_state/demo_api.h"
#include "models/account_model.h"
#include "models/demo_catalogue.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class MobileOnboardingFlowState;
class QTimer;

// The step's calls; each member's own body is the program's own (the shared workspace service or the one
// given, the sample calls), and a test derives and overrides what it substitutes.
class MobCompanyTypeServices {
 public:
  // Over the process's shared workspace service.
  MobCompanyTypeServices() = default;
  // Over `accounts`, which must outlive the calls.
  explicit MobCompanyTypeServices(AccountService& accounts) : accounts_(&accounts) {}
  virtual ~MobCompanyTypeServices() = default;
  MobCompanyTypeServices(const MobCompanyTypeServices&) = delete;
  MobCompanyTypeServices& operator=(const MobCompanyTypeServices&) = delete;

  virtual QCoro::Task<DemoStatus> status();  // never fails: an empty status when unreadable
  virtual QCoro::Task<bool> requestSeed();
  virtual std::optional<AccountMembership> selectedWorkspace();
  virtual QCoro::Task<std::vector<AccountMembership>> loadAccounts();
  virtual QCoro::Task<void> selectAccount(AccountMembership membership);
  virtual QCoro::Task<void> enterSampleMode(DemoCompany company);
  // A red notice for `context`'s screen.
  virtual void showError(QObject* context, QString text);

  std::chrono::milliseconds pollEvery{6000};

 private:
  AccountService& accounts();

  AccountService* accounts_ = nullptr;
};

using MobCompanyTypeServicesPtr = std::shared_ptr<MobCompanyTypeServices>;

struct SampleTypeRow {
  QString companyGuid;
  QString label;  // the business type
  bool selected = false;
  bool ready = true;
  bool operator==(const SampleTypeRow&) const = default;
};

class MobCompanyTypeStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* flow READ flowObject WRITE setFlow NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool opening READ opening NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)

 public:
  explicit MobCompanyTypeStepState(QObject* parent = nullptr);
  void setServices(MobCompanyTypeServicesPtr services) { services_ = std::move(services); }
  QObject* flowObject() const;
  // Takes the flow's services for this step too.
  void setFlow(QObject* flow);

  // Shows the step on the remembered sample (else the catalogue's first) and reads the status.
  Q_INVOKABLE void start();
  QCoro::Task<void> loadStatus();
  QCoro::Task<void> pollOnce();

  KeyedListModelBase* rowsModel() const { return rows_; }
  const DemoCompany& selected() const { return selected_; }
  const DemoStatus& status() const { return status_; }
  // Loading until a status has come (a failed read leaves the step waiting, as the poll does not start).
  bool loadingStatus() const { return ScreenState::status() != Status::Loaded; }
  bool seedRequested() const { return seedRequested_; }
  bool polling() const;
  std::chrono::milliseconds pollInterval() const;
  bool bannerShown() const;
  QString bannerText() const;
  QString buttonLabel() const;
  bool canContinue() const;
  bool busy() const { return loadingStatus() || opening_; }
  bool opening() const { return opening_; }
  bool canGoBack() const;

  // A tap on a row: only a ready one, and not while opening.
  Q_INVOKABLE void select(const QString& companyGuid);
  Q_INVOKABLE void openSample();
  Q_INVOKABLE void back();
  QCoro::Task<void> openWithSample();

 Q_SIGNALS:
  void flowChanged();
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { refresh(); }

 private:
  void refresh();
  void startPolling();
  void stopPolling();

  MobCompanyTypeServicesPtr services_ = std::make_shared<MobCompanyTypeServices>();
  QPointer<MobileOnboardingFlowState> flow_;
  KeyedListModel<SampleTypeRow>* rows_;
  DemoCompany selected_;
  DemoStatus status_;
  std::optional<DemoStatus> arrived_;  // the status read, for its check
  bool seedRequested_ = false;
  bool opening_ = false;
  QTimer* pollTimer_ = nullptr;
  bool pollInFlight_ = false;  // a slow read is not joined by the next tick's
};
