#pragma once
// The wizard's choose-company step: Tally's open companies registered on this PC and in the cloud, the
// workspace's companies listed from the app database (without samples and without those another
// workspace holds, which the claimed dialog explains), the chosen one stored as the selected company and
// its first full sync started in the background.
#include "onb_company_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/one_signal_screen_state.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/api/sync_failure.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>



namespace choose_company {
enum class Gate { Ok, NoAccess, Failed };
// A row's GSTIN column: "gsttin", else "gstin", as text; "—" when empty.
QString gstin(const QVariantMap& row);
// "city, state" of the trimmed parts that are there; "—" for neither.
QString location(const QVariantMap& row);
QString name(const QVariantMap& row);  // "Unnamed company" when absent
QString guid(const QVariantMap& row);  // "" when absent
}  // namespace choose_company

struct ChooseCompanyRow {
  QString companyGuid;  // may be empty: such a row cannot be chosen
  QString name;
  QString gstin;
  QString location;
  bool chosen = false;
  QString key;
  bool operator==(const ChooseCompanyRow&) const = default;
};

class OnbChooseCompanyStepState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(OnboardingFlowState* flow READ flow WRITE setFlow NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY bodyChanged)
  Q_PROPERTY(bool noAccess READ noAccess NOTIFY bodyChanged)
  Q_PROPERTY(QString title READ title NOTIFY bodyChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY bodyChanged)
  Q_PROPERTY(Body body READ bodyMode NOTIFY bodyChanged)
  Q_PROPERTY(QString emptyHeading READ emptyHeading NOTIFY bodyChanged)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY bodyChanged)
  Q_PROPERTY(QString banner READ banner NOTIFY bannerChanged)
  Q_PROPERTY(bool bannerWarning READ bannerWarning NOTIFY bannerChanged)
  Q_PROPERTY(QString infoText READ infoText NOTIFY bannerChanged)
  Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY bannerChanged)
  Q_PROPERTY(QString refreshTooltip READ refreshTooltip NOTIFY bannerChanged)
  Q_PROPERTY(bool onlyPrimary READ onlyPrimary NOTIFY actionsChanged)
  Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY actionsChanged)
  Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY actionsChanged)

 public:
  // What the body shows: Tally being asked, no company, or the companies' rows.
  enum class Body { Loading, Empty, Rows };
  Q_ENUM(Body)

  explicit OnbChooseCompanyStepState(QObject* parent = nullptr);
  void setServices(OnbCompanyStepServicesPtr services) { services_ = std::move(services); }

  OnboardingFlowState* flow() const { return flow_; }
  void setFlow(OnboardingFlowState* flow);
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<ChooseCompanyRow>& rowList() const { return rowList_; }
  // The company rows listed, as read from the app database.
  const QList<QVariantMap>& companies() const { return companies_; }

  // Busy while the companies are read (the step's read) or the chosen one is saved.
  bool busy() const { return status() == Status::Idle || status() == Status::Loading || saving_; }
  choose_company::Gate gate() const { return gate_; }
  bool noAccess() const { return gate_ == choose_company::Gate::NoAccess; }
  QString title() const;
  QString subtitle() const;
  Body bodyMode() const;
  QString emptyHeading() const;
  QString emptyLine() const;
  QString banner() const;
  bool bannerWarning() const { return !noAccess() && !banner().isEmpty(); }
  QString infoText() const;
  bool refreshEnabled() const { return !busy() && !noAccess(); }
  QString refreshTooltip() const;
  // True when the only action at the end is the primary "Continue setup" / "Skip for now".
  bool onlyPrimary() const { return !busy() && companies_.isEmpty(); }
  QString primaryLabel() const;
  bool continueEnabled() const { return !busy() && selectedRow().has_value(); }
  std::optional<QString> error() const { return error_; }
  std::optional<QString> selectedGuid() const { return selectedGuid_; }
  std::optional<QVariantMap> selectedRow() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void select(const QString& rowKey);
  Q_INVOKABLE void continueWithSelected();
  Q_INVOKABLE void skip();
  Q_INVOKABLE void back();
  Q_INVOKABLE void useDifferentWorkspace();

  // The companies synced from Tally and read from the app database (a failed sync still lists what the
  // database holds), then the companies another workspace claimed, in a dialog.
  QCoro::Task<void> fetch(bool initial);
  QCoro::Task<void> selectFlow(QVariantMap row);
  QCoro::Task<void> continueFlow(QVariantMap row);
  QCoro::Task<void> skipFlow();

 Q_SIGNALS:
  void flowChanged();
  // What the step shows: the list, the empty lines or no access.
  void bodyChanged();
  // The banner, the information line and the refresh button.
  void bannerChanged();
  // The buttons under the list.
  void actionsChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  struct CompanyRead;
  // A read's access, sync outcome and claims, on the step.
  void takeAccess(const CompanyRead& read);
  void setSaving(bool on);
  void rebuildRows();

  OnbCompanyStepServicesPtr services_;
  QPointer<OnboardingFlowState> flow_;
  QList<QVariantMap> companies_;
  std::optional<QString> selectedGuid_;
  bool saving_ = false;
  std::shared_ptr<CompanyRead> read_;  // what the current read found, for its check
  QList<std::pair<QString, SyncFailure>> claimedToShow_;  // the companies another workspace claimed, for the dialog
  std::optional<QString> error_;
  choose_company::Gate gate_ = choose_company::Gate::Ok;
  std::optional<QString> workspaceName_;
  QSet<QString> claimedNames_;
  std::vector<ChooseCompanyRow> rowList_;
  KeyedListModel<ChooseCompanyRow>* rows_;
  bool started_ = false;
  NotifyGroups groups_{&OnbChooseCompanyStepState::bodyChanged, &OnbChooseCompanyStepState::bannerChanged,
                       &OnbChooseCompanyStepState::actionsChanged};
};
