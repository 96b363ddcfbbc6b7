/*
 * Runs the desktop wizard from one table with a row for each step. The base class holds the
 * current step as an int; currentStep() casts it to the enum, and the view, kicker, title and rail
 * row are looked up from there. Each stepChanged rebuilds the rail in two stages, first which rows
 * are done, current or upcoming, then their colours and weights. open() has to be called before
 * the wizard can move, and outside calls go through services_.
 */
#include "onboarding_flow.h"

#include "kits/base/app_info.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/app/onboarding_state.h"

#include <QColor>
#include <array>

namespace OnbStep {
namespace {
// The lookups index the table by enum value, so a row's position must equal its `step`; the field
// itself is read when searching by key.
struct Entry {
  Value step;
  const char* key;
  const char* view;  // below the flow's own folder
  int railRow;
  const char* kicker;
  const char* title;
};
// Keep this in the order of OnbStep::Value: Workspace is 3 and must stay the fourth row, or its
// key, view and titles would come from another step.
constexpr std::array<Entry, 7> kSteps{{
    {SignIn, "signIn", "AccountSteps/OnbSignInStep.qml", 0, "STEP 1 OF 5", "Sign in"},
    {CreateAccount, "createAccount", "AccountSteps/OnbCreateAccountStep.qml", 0, "CREATE ACCOUNT",
     "Create your account"},
    {VerifyEmail, "verifyEmail", "AccountSteps/OnbVerifyEmailStep.qml", 0, "CREATE ACCOUNT  \u00B7  VERIFY EMAIL",
     "Verify your email"},
    {Workspace, "workspace", "AccountSteps/OnbWorkspaceStep.qml", 1, "STEP 2 OF 5", "Workspace"},
    {ConnectTally, "connectTally", "steps/OnbConnectTallyStep.qml", 2, "STEP 3 OF 5", "Connect Tally"},
    {ChooseCompany, "chooseCompany", "CompanySteps/OnbChooseCompanyStep.qml", 3, "STEP 4 OF 5", "Choose company"},
    {StartWith, "startWith", "CompanySteps/OnbStartWithStep.qml", 4, "STEP 5 OF 5", "Company type"},
}};
// Indexed by an Entry's railRow and not by step, so five labels serve seven steps.
constexpr std::array<const char*, 5> kRailLabels{"Sign in", "Workspace", "Connect Tally", "Choose company",
                                                 "Company type"};
}  // namespace

// at() throws std::out_of_range for a value outside the table instead of reading past its end.
QString key(Value step) { return QString::fromLatin1(kSteps.at(step).key); }

const char* viewOf(Value step) { return kSteps.at(step).view; }

std::optional<Value> fromKey(const QString& key) { return onbStepOfKey(kSteps, key); }

int railRow(Value step) { return kSteps.at(step).railRow; }

// The verify-email kicker contains a middle dot, which takes two bytes in UTF-8; fromLatin1 would
// show it as two characters.
QString kicker(Value step) { return QString::fromUtf8(kSteps.at(step).kicker); }

QString title(Value step) { return QString::fromLatin1(kSteps.at(step).title); }

QString railLabel(int row) { return QString::fromLatin1(kRailLabels.at(row)); }
}  // namespace OnbStep

std::vector<OnbRailRow> onbRailRows(int activeRow) {
  std::vector<OnbRailRow> rows;
  // With activeRow 2, rows 0 and 1 are done, row 2 is current and rows 3 and 4 are upcoming,
  // numbered 1 to 5. The bound must match the number of rail labels.
  for (int i = 0; i < 5; ++i) {
    const auto state = i < activeRow    ? OnbRailRow::State::Done
                       : i == activeRow ? OnbRailRow::State::Current
                                        : OnbRailRow::State::Upcoming;
    rows.push_back({OnbStep::railLabel(i), i + 1, state});
  }
  return rows;
}

OnbRailRowLook onbRailRowLook(const OnbRailRow& row) {
  const QColor none(Qt::transparent);
  const QColor white(0xFFFFFFFFu);
  const QColor deep(0xFF0E3F86u);
  // The remaining fields start at their defaults and each case below fills them in, so a new state
  // needs its own case.
  OnbRailRowLook m{row.label, row.number};
  switch (row.state) {
    case OnbRailRow::State::Done:
      m.state = QStringLiteral("done");
      m.rowFill = none;
      // fromRgba keeps the alpha byte, which the plain QColor constructor drops: 0x33 is 51 of
      // 255, so this is white at 20%.
      m.circleFill = QColor::fromRgba(0x33FFFFFFu);
      m.circleBorder = none;
      m.check = true;
      m.numberInk = white;
      m.labelInk = QColor::fromRgba(0xCCFFFFFFu);
      m.labelWeight = 500;
      break;
    case OnbRailRow::State::Current:
      m.state = QStringLiteral("current");
      m.rowFill = QColor::fromRgba(0x24FFFFFFu);
      m.circleFill = white;
      m.circleBorder = none;
      m.check = false;
      m.numberInk = deep;
      m.labelInk = white;
      m.labelWeight = 600;
      break;
    case OnbRailRow::State::Upcoming:
      m.state = QStringLiteral("upcoming");
      m.rowFill = none;
      m.circleFill = none;
      m.circleBorder = QColor::fromRgba(0x59FFFFFFu);
      m.check = false;
      m.numberInk = QColor::fromRgba(0x99FFFFFFu);
      m.labelInk = QColor::fromRgba(0x99FFFFFFu);
      m.labelWeight = 500;
      break;
  }
  return m;
}

QCoro::Task<void> OnboardingServices::markComplete() { return OnboardingState::markComplete(); }

// The wizard is also shown in the phone setting: it hands over to the shell of the setting in use.
void OnboardingServices::openShell() {
  Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), AppInfo::isPhone()}});
}

void OnboardingServices::prepareStep(QObject*) {}

// The base gets 1 and 2 as the account steps to drop from the history and 6 as the last step, so
// goTo() accepts 0 to 6.
OnboardingFlowState::OnboardingFlowState(QObject* parent)
    : OnbFlowBase(parent, {OnbStep::CreateAccount, OnbStep::VerifyEmail, OnbStep::StartWith}),
      railRows_(new KeyedListModel<OnbRailRowLook>(
          {{"label", &OnbRailRowLook::label},
           {"number", &OnbRailRowLook::number},
           {"state", &OnbRailRowLook::state},
           {"rowFill", &OnbRailRowLook::rowFill},
           {"circleFill", &OnbRailRowLook::circleFill},
           {"circleBorder", &OnbRailRowLook::circleBorder},
           {"check", &OnbRailRowLook::check},
           {"numberInk", &OnbRailRowLook::numberInk},
           {"labelInk", &OnbRailRowLook::labelInk},
           {"labelWeight", &OnbRailRowLook::labelWeight}},
          [](const OnbRailRowLook& r) { return QString::number(r.number); }, this)) {
  // No stepChanged has fired yet, so the first rows are set by hand; the step is still 0 and the
  // first row is current.
  railRows_->setRows(railRows());
  connect(this, &OnboardingFlowState::stepChanged, this, [this] { railRows_->setRows(railRows()); });
}

void OnboardingFlowState::open(const QString& initialStepKey) {
  const auto step = OnbStep::fromKey(initialStepKey);
  if (!step) vlog::print(QStringLiteral("[ONBOARDING] no set-up step named \"%1\"; sign-in opens").arg(initialStepKey));
  // start() empties the history, so a wizard opened at "workspace" has no earlier step to go back
  // to.
  start(step.value_or(OnbStep::SignIn));
}

QUrl OnboardingFlowState::stepView() const {
  // A step without a view yet shows the frame's placeholder step.
  const char* view = OnbStep::viewOf(currentStep());
  return QUrl(QStringLiteral("qrc:/Velmora/Onboarding/") + QLatin1String(view ? view : "OnbNotBuiltStep.qml"));
}

QString OnboardingFlowState::stepTitle() const { return OnbStep::title(currentStep()); }

std::vector<OnbRailRowLook> OnboardingFlowState::railRows() const {
  std::vector<OnbRailRowLook> rows;
  for (const OnbRailRow& row : onbRailRows(railRow())) rows.push_back(onbRailRowLook(row));
  return rows;
}

QString OnboardingFlowState::compactRail() const {
  // Rail rows count from 0 and the text from 1: on connectTally, row 2, it reads "Step 3 of 5  ·
  // Connect Tally", and the three account steps all read as step 1.
  return QStringLiteral("Step %1 of 5  \u00B7  %2").arg(railRow() + 1).arg(OnbStep::railLabel(railRow()));
}

void OnboardingFlowState::prepareStep(QObject* stepState) {
  if (stepState) services_->prepareStep(stepState);
}

QCoro::Task<void> OnboardingFlowState::markComplete() {
  // The services stay alive while the mark runs, even if the wizard is freed meanwhile.
  const OnboardingServicesPtr services = services_;
  co_await services->markComplete();
}

void OnboardingFlowState::setChosenCompany(std::optional<QVariantMap> company) {
  // An equal value stops here, so bindings on fieldsChanged are not run again for nothing.
  if (company == chosenCompany_) return;
  chosenCompany_ = std::move(company);
  Q_EMIT fieldsChanged();
}

void OnboardingFlowState::setCompanyType(std::optional<CompanyType> type) {
  if (type == companyType_) return;
  companyType_ = type;
  Q_EMIT fieldsChanged();
}
