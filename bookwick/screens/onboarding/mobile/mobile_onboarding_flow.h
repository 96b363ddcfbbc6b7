#pragma once
// The phone onboarding: its steps in their fixed order, the flow's history (goTo, back, finish), the values
// one step hands to a later one, and the name under which the step shown is reported as a screen view.
// The flow is one page; its steps are swapped in place.
#include "models/demo_catalogue.h"
#include "kits/base/screen_state.h"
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
enum Value { Tour, WhyVelmora, SignIn, CreateAccount, VerifyEmail, Workspace, InviteTeam, InstallConnector, CompanyType };
Q_ENUM_NS(Value)

// The step's key in routes ("signIn"); none for a key that names no step.
QString key(Value step);
std::optional<Value> fromKey(const QString& key);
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

class MobileOnboardingFlowState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int step READ step NOTIFY stepChanged)
  Q_PROPERTY(QString stepKey READ stepKey NOTIFY stepChanged)
  Q_PROPERTY(QUrl stepView READ stepView NOTIFY stepChanged)
  Q_PROPERTY(QString screenViewName READ screenViewName NOTIFY stepChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stepChanged)
  Q_PROPERTY(QString email READ emailText NOTIFY fieldsChanged)
  Q_PROPERTY(bool justVerified READ justVerified WRITE setJustVerified NOTIFY fieldsChanged)
  Q_PROPERTY(QString workspaceName READ workspaceName WRITE setWorkspaceName NOTIFY fieldsChanged)
  Q_PROPERTY(int uploader READ uploaderValue WRITE setUploaderValue NOTIFY fieldsChanged)
  Q_PROPERTY(QStringList invitedEmails READ invitedEmails WRITE setInvitedEmails NOTIFY fieldsChanged)

 public:
  explicit MobileOnboardingFlowState(QObject* parent = nullptr);
  void setServices(MobileOnboardingServicesPtr services) { services_ = std::move(services); }
  const MobileOnboardingServices& services() const { return *services_; }

  // The view calls this once with its route's step key; an unknown key opens the tour.
  Q_INVOKABLE void open(const QString& initialStepKey);

  MobStep::Value currentStep() const { return step_; }
  int step() const { return step_; }
  QString stepKey() const { return MobStep::key(step_); }
  // The view of the step shown; a step not built yet shows the frame's own "not built yet" step.
  QUrl stepView() const;
  QString screenViewName() const { return MobStep::screenViewName(step_); }
  bool canGoBack() const { return !history_.empty(); }
  const std::vector<MobStep::Value>& history() const { return history_; }

  // Shows `step`, remembering the one shown (also when it is the same); only while shown.
  Q_INVOKABLE void goTo(int step);
  // Shows `step` once the account is made and its e-mail verified: the sign-up and code steps leave the
  // history (and so does `step` itself), so going back never returns to a code already used.
  void goToPastAccountSteps(int step);
  // Shows the step shown before this one; nothing with an empty history or once the page left.
  Q_INVOKABLE void back();
  // Ends the flow: marks onboarding complete, then, if still shown, only the phone app shell is left.
  Q_INVOKABLE void finish();
  QCoro::Task<void> finishFlow();

  // What the steps hand on.
  std::optional<QString> email() const { return email_; }
  QString emailText() const { return email_.value_or(QString()); }
  void setEmail(std::optional<QString> email);
  bool justVerified() const { return justVerified_; }
  void setJustVerified(bool on);
  QString workspaceName() const { return workspaceName_; }
  void setWorkspaceName(const QString& name);
  MobUploader::Value uploader() const { return uploader_; }
  int uploaderValue() const { return uploader_; }
  void setUploaderValue(int value);
  QStringList invitedEmails() const { return invitedEmails_; }
  void setInvitedEmails(const QStringList& emails);
  const std::optional<DemoCompany>& sampleCompany() const { return sampleCompany_; }
  void setSampleCompany(std::optional<DemoCompany> company) { sampleCompany_ = std::move(company); }

 Q_SIGNALS:
  void stepChanged();
  void fieldsChanged();

 private:
  MobileOnboardingServicesPtr services_ = std::make_shared<MobileOnboardingServices>();
  MobStep::Value step_ = MobStep::Tour;
  std::vector<MobStep::Value> history_;
  std::optional<QString> email_;
  bool justVerified_ = false;
  QString workspaceName_ = QStringLiteral("Main workspace");
  MobUploader::Value uploader_ = MobUploader::Me;
  QStringList invitedEmails_;
  std::optional<DemoCompany> sampleCompany_;
};
