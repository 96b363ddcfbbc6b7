#pragma once
// The wizard's last numbered step: the kind of business the books belong to, stored for the chosen
// company, a workspace made sure of, the chosen company's first full sync started, and set-up finished.
#include "models/company_archetype.h"
#include "onb_company_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/onboarding/onboarding_flow.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>



struct CompanyTypeRow {
  QString typeId;
  QString label;
  bool ticked = false;
  bool operator==(const CompanyTypeRow&) const = default;
};

class OnbStartWithStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(OnboardingFlowState* flow READ flow WRITE setFlow NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY changed)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)

 public:
  explicit OnbStartWithStepState(QObject* parent = nullptr);
  void setServices(OnbCompanyStepServicesPtr services) { services_ = std::move(services); }

  OnboardingFlowState* flow() const { return flow_; }
  void setFlow(OnboardingFlowState* flow);
  KeyedListModelBase* rows() const { return rows_; }
  bool busy() const { return busy_; }
  bool continueEnabled() const { return !busy_ && chosen_.has_value(); }
  std::optional<CompanyType> chosen() const { return chosen_; }
  QString snackText() const { return snackText_; }
  // The "company_guid" of the wizard's chosen company; none without one.
  std::optional<QString> companyGuid() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void tick(const QString& typeId);
  Q_INVOKABLE void continueSetup();
  Q_INVOKABLE void back();
  Q_INVOKABLE void clearSnack();

  QCoro::Task<void> restore();
  QCoro::Task<void> continueFlow();

 Q_SIGNALS:
  void flowChanged();
  void changed();
  void snackChanged();

 private:
  void setChosen(std::optional<CompanyType> type);

  OnbCompanyStepServicesPtr services_;
  QPointer<OnboardingFlowState> flow_;
  std::optional<CompanyType> chosen_;
  bool busy_ = false;
  bool started_ = false;
  QString snackText_;
  KeyedListModel<CompanyTypeRow>* rows_;
};
