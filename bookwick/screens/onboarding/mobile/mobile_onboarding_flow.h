#pragma once
// The phone onboarding: its steps in their fixed order, the flow's history (goTo, back, finish), the values
// one step hands to a later one, and the name under which the step shown is reported as a screen view.
// The flow is one page; its steps are swapped in place.
#include "models/demo_catalogue.h"
#include "screens/onboarding/onb_flow_base.h"
#include "screens/onboarding/mobile/steps/mob_company_type_step.h"
#include "screens/onboarding/mobile/steps/mob_why_velmora_step.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The steps, in the flow's order.
namespace MobStep {
Q_NAMESPACE
QML_ELEMENT
enum Value {
  Tour,
  WhyVelmora,
  SignIn,
  CreateAccount,
  VerifyEmail,
  Workspace,
  InviteTeam,
  InstallConnector,
  CompanyType
};
Q_ENUM_NS(Value)

// The step's key in routes ("signIn"); none for a key that names no step.
QString key(Value step);
std::optional<Value> fromKey(const QString& key);
// The step's view below the flow's own folder; none for a step not built yet.
const char* viewOf(Value step);
// The name under which the step is reported as a screen view ("Workspace Setup").
QString screenViewName(Value step);
}  // namespace MobStep

// Who uploads the books from the PC that runs Tally.
namespace MobUploader {
Q_NAMESPACE
QML_ELEMENT
enum Value { Me, SomeoneElse };
Q_ENUM_NS(Value)
}  // namespace MobUploader

// What the flow asks outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class MobileOnboardingServices {
 public:
  MobileOnboardingServices() = default;
  virtual ~MobileOnboardingServices() = default;
  MobileOnboardingServices(const MobileOnboardingServices&) = delete;
  MobileOnboardingServices& operator=(const MobileOnboardingServices&) = delete;

  // Marks onboarding complete for the stored user; may throw (the shell is then not opened).
  virtual QCoro::Task<void> markComplete();
  // Replaces the whole navigation with the app shell in its phone form.
  virtual void openPhoneShell();

  // The steps' own calls.
  MobWhyVelmoraServicesPtr whyVelmora = std::make_shared<MobWhyVelmoraServices>();
  MobCompanyTypeServicesPtr companyType = std::make_shared<MobCompanyTypeServices>();
};

using MobileOnboardingServicesPtr = std::shared_ptr<MobileOnboardingServices>;

class MobileOnboardingFlowState : public OnbFlowBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString stepKey READ stepKey NOTIFY stepChanged)
  Q_PROPERTY(QUrl stepView READ stepView NOTIFY stepChanged)
  Q_PROPERTY(QString screenViewName READ screenViewName NOTIFY stepChanged)
  Q_PROPERTY(QString workspaceName READ workspaceName WRITE setWorkspaceName NOTIFY fieldsChanged)
  Q_PROPERTY(int uploader READ uploaderValue WRITE setUploaderValue NOTIFY fieldsChanged)
  Q_PROPERTY(QStringList invitedEmails READ invitedEmails WRITE setInvitedEmails NOTIFY fieldsChanged)

 public:
  explicit MobileOnboardingFlowState(QObject* parent = nullptr);
  void setServices(MobileOnboardingServicesPtr services) { services_ = std::move(services); }
  const MobileOnboardingServices& services() const { return *services_; }

  // The view calls this once with its route's step key; an unknown key opens the tour.
  Q_INVOKABLE void open(const QString& initialStepKey);

  MobStep::Value currentStep() const { return static_cast<MobStep::Value>(step()); }
  QString stepKey() const { return MobStep::key(currentStep()); }
  // The view of the step shown; a step not built yet shows the frame's own "not built yet" step.
  QUrl stepView() const;
  QString screenViewName() const { return MobStep::screenViewName(currentStep()); }
  std::vector<MobStep::Value> history() const { return historyAs<MobStep::Value>(); }

  // What the steps hand on, past the account steps' own.
  QString workspaceName() const { return workspaceName_; }
  void setWorkspaceName(const QString& name);
  MobUploader::Value uploader() const { return uploader_; }
  int uploaderValue() const { return uploader_; }
  void setUploaderValue(int value);
  QStringList invitedEmails() const { return invitedEmails_; }
  void setInvitedEmails(const QStringList& emails);
  const std::optional<DemoCompany>& sampleCompany() const { return sampleCompany_; }
  void setSampleCompany(std::optional<DemoCompany> company) { sampleCompany_ = std::move(company); }

 protected:
  // Finishing ends in the phone app shell.
  QCoro::Task<void> markComplete() override;
  void openShell() override { services_->openPhoneShell(); }

 private:
  MobileOnboardingServicesPtr services_ = std::make_shared<MobileOnboardingServices>();
  QString workspaceName_ = QStringLiteral("Main workspace");
  MobUploader::Value uploader_ = MobUploader::Me;
  QStringList invitedEmails_;
  std::optional<DemoCompany> sampleCompany_;
};
