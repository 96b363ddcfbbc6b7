#pragma once
// The desktop set-up wizard: its steps in their fixed order, the step rail they map to, the history
// (goTo, back, finish) and the values one step hands to a later one. The wizard is one page; its steps
// are swapped in place.
#include "models/company_archetype.h"
#include "kits/base/keyed_list_model.h"
#include "screens/onboarding/onb_flow_base.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The steps, in the wizard's order.
namespace OnbStep {
Q_NAMESPACE
QML_ELEMENT
enum Value { SignIn, CreateAccount, VerifyEmail, Workspace, ConnectTally, ChooseCompany, StartWith };
Q_ENUM_NS(Value)

// The step's key in routes ("signIn"); none for a key that names no step.
QString key(Value step);
std::optional<Value> fromKey(const QString& key);
// The step's view below the flow's own folder; none for a step not built yet.
const char* viewOf(Value step);
// The rail row the step belongs to (0 to 4): the three account steps share the first.
int railRow(Value step);
// The kicker above the step's title ("STEP 2 OF 5", "CREATE ACCOUNT").
QString kicker(Value step);
// The step's own name ("Connect Tally"), and the label of rail row `row` (0 to 4).
QString title(Value step);
QString railLabel(int row);
}  // namespace OnbStep

// One row of the step rail as drawn: its label, its number, and its look by whether it is done, current
// or upcoming.
struct OnbRailRow {
  enum class State { Done, Current, Upcoming };
  QString label;
  int number = 0;
  State state = State::Upcoming;
  bool operator==(const OnbRailRow&) const = default;
};
// The five rows with `activeRow` current.
std::vector<OnbRailRow> onbRailRows(int activeRow);
// A rail row for the view, with its colours and weights decided here; its number is its key.
struct OnbRailRowLook {
  QString label;
  int number = 0;
  QString state;  // "done", "current" or "upcoming"
  QColor rowFill;
  QColor circleFill;
  QColor circleBorder;
  bool check = false;
  QColor numberInk;
  QColor labelInk;
  int labelWeight = 500;
  bool operator==(const OnbRailRowLook&) const = default;
};
OnbRailRowLook onbRailRowLook(const OnbRailRow& row);

// What the wizard asks outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class OnboardingServices {
 public:
  OnboardingServices() = default;
  virtual ~OnboardingServices() = default;
  OnboardingServices(const OnboardingServices&) = delete;
  OnboardingServices& operator=(const OnboardingServices&) = delete;

  // Marks onboarding complete for the stored user; may throw (the shell is then not opened).
  virtual QCoro::Task<void> markComplete();
  // Replaces the whole navigation with the app shell of the setting in use.
  virtual void openShell();
  // Given each step's state as its view is made, before the step starts; the program's own leaves the step
  // with its own defaults.
  virtual void prepareStep(QObject* stepState);
};

using OnboardingServicesPtr = std::shared_ptr<OnboardingServices>;

class OnboardingFlowState : public OnbFlowBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString stepKey READ stepKey NOTIFY stepChanged)
  Q_PROPERTY(QUrl stepView READ stepView NOTIFY stepChanged)
  Q_PROPERTY(QString kicker READ kicker NOTIFY stepChanged)
  Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY stepChanged)
  Q_PROPERTY(int railRow READ railRow NOTIFY stepChanged)
  Q_PROPERTY(KeyedListModelBase* railRows READ railRowModel CONSTANT)
  Q_PROPERTY(QString compactRail READ compactRail NOTIFY stepChanged)

 public:
  explicit OnboardingFlowState(QObject* parent = nullptr);
  void setServices(OnboardingServicesPtr services) { services_ = std::move(services); }

  // The view calls this once with its route's step key; an unknown key opens the sign-in step.
  Q_INVOKABLE void open(const QString& initialStepKey);

  OnbStep::Value currentStep() const { return static_cast<OnbStep::Value>(step()); }
  QString stepKey() const { return OnbStep::key(currentStep()); }
  // The view of the step shown; a step not built yet shows the frame's own "not built yet" step.
  QUrl stepView() const;
  QString kicker() const { return OnbStep::kicker(currentStep()); }
  QString stepTitle() const;
  int railRow() const { return OnbStep::railRow(currentStep()); }
  std::vector<OnbRailRowLook> railRows() const;
  KeyedListModel<OnbRailRowLook>* railRowModel() const { return railRows_; }
  // The rail in one line, for windows too narrow for the rail ("Step 2 of 5 · Workspace").
  QString compactRail() const;
  std::vector<OnbStep::Value> history() const { return historyAs<OnbStep::Value>(); }

  // A step's view calls this with its state before starting it.
  Q_INVOKABLE void prepareStep(QObject* stepState);

  // What the steps hand on, past the account steps' own.
  // A company row with at least company_guid and company_name.
  const std::optional<QVariantMap>& chosenCompany() const { return chosenCompany_; }
  QVariantMap chosenCompanyMap() const { return chosenCompany_.value_or(QVariantMap()); }
  void setChosenCompany(std::optional<QVariantMap> company);
  std::optional<CompanyType> companyType() const { return companyType_; }
  void setCompanyType(std::optional<CompanyType> type);
  // The company whose first full sync this wizard started: finishing does not start it again.
  bool firstSyncStartedFor(const QString& companyGuid) const {
    return !companyGuid.isEmpty() && firstSyncStarted_ == companyGuid;
  }
  void noteFirstSyncStarted(const QString& companyGuid) { firstSyncStarted_ = companyGuid; }

 protected:
  // Finishing ends in the app shell of the setting in use.
  QCoro::Task<void> markComplete() override;
  void openShell() override { services_->openShell(); }

 private:
  OnboardingServicesPtr services_ = std::make_shared<OnboardingServices>();
  std::optional<QVariantMap> chosenCompany_;
  std::optional<CompanyType> companyType_;
  QString firstSyncStarted_;
  KeyedListModel<OnbRailRowLook>* railRows_;
};
