/*
 * Helps a person get Tally ready to serve its data and shows how far that has come. Once start()
 * has run, a monitor publishes statuses; take() stores each one, and rebuild() turns it into a
 * diagnosis and four check rows. configureFlow() changes Tally's setting, by file or by keyboard,
 * and its outcome feeds the diagnosis through setupRefused_. Results that arrive after the step
 * has left the screen are dropped. The manual steps and their pictures are a separate list, filled
 * by setServices().
 */
#include "onb_connect_tally_step.h"

#include "core/errors.h"
#include "core/log.h"
#include "kits/base/dialog_host.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/tally_setup/tally_interaction_bot.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <array>
#include <stdexcept>

namespace {

struct Tint {
  QColor fill;
  QColor ink;
};
// Check rows, the pill and the set-up message share these tints, so a change here shows in all
// three. Green stands for passing, amber for something the person has to see to; grey and blue
// appear on rows alone.
const Tint kGreen{QColor::fromRgba(0xFFE7F7EEu), QColor::fromRgba(0xFF15803Du)};
const Tint kAmber{QColor::fromRgba(0xFFFEF3C7u), QColor::fromRgba(0xFF92400Eu)};
const Tint kGrey{QColor::fromRgba(0xFFF3F4F6u), QColor::fromRgba(0xFF4B5563u)};
const Tint kBlue{QColor::fromRgba(0xFFE8F1FDu), QColor::fromRgba(0xFF1558B0u)};

struct ManualStepText {
  const char* text;
  const char* asset;
};
// The asset paths are relative to the services' assetRoot. The position in this table gives the
// step its number, which openShot() later uses to find it.
constexpr std::array<ManualStepText, 5> kManualSteps{{
    {"In Tally, press F1 \u2192 Settings", "assets/tally_setup/step1_f1_settings.png"},
    {"Open Connectivity", "assets/tally_setup/step2_connectivity.png"},
    {"Open Client/Server configuration", "assets/tally_setup/step3_client_server.png"},
    {"Acts as: Both  \u00B7  clear the Port box, then type 9000  \u00B7  Accept", "assets/tally_setup/step4_port_9000.png"},
    {"Tally asks to restart  \u00B7  choose Yes \u2014 it reopens on its own", "assets/tally_setup/step5_restart_tally.png"},
}};

// Takes what follows the first dot of the outcome's text; a text without a dot would give an empty
// string.
QString bareName(TallyConfigOutcome outcome) { return toString(outcome).section(QLatin1Char('.'), 1); }

KeyedListModel<ConnectTallyCheckRow>::Roles checkRoles() {
  using R = ConnectTallyCheckRow;
  return {{"number", &R::number}, {"title", &R::title}, {"detail", &R::detail}, {"rowState", &R::state},
          {"label", &R::label},   {"badge", &R::badge}, {"fill", &R::fill},     {"ink", &R::ink}};
}

KeyedListModel<ConnectTallyManualStep>::Roles manualRoles() {
  using M = ConnectTallyManualStep;
  return {{"number", &M::number}, {"text", &M::text}, {"assetPath", &M::assetPath}, {"picture", &M::picture}};
}

}  // namespace

// applicationDirPath() needs a running QCoreApplication, so these services have to be created
// after it.
ConnectTallyServices::ConnectTallyServices() : assetRoot(QCoreApplication::applicationDirPath()) {}

QCoro::Task<TallyConfigResult> ConnectTallyServices::configure(TallyConfigWriter::StepCallback onStep,
                                                               std::chrono::milliseconds closeTimeout) {
  return TallyConfigWriter::configure(std::move(onStep), closeTimeout);
}

QCoro::Task<bool> ConnectTallyServices::isTallyProcessRunning() { return TallyInteractionBot::isTallyProcessRunning(); }

namespace {

// This is a coroutine so that its frame owns the bot until runFullSetup() has finished. A plain
// function returning the bot's task would destroy the bot on return, while the task still needs
// it.
QCoro::Task<bool> runKeyboardSetupBot() {
  TallyInteractionBot bot;
  co_return co_await bot.runFullSetup();
}

}  // namespace

QCoro::Task<bool> ConnectTallyServices::keyboardSetup() { return runKeyboardSetupBot(); }

QCoro::Task<TallyServerConfig> ConnectTallyServices::readServerConfig() {
  return TallyInteractionBot::readServerConfig();
}

bool ConnectTallyServices::automationAvailable() { return TallyInteractionBot::isAutomationAvailable(); }

int connectTallyReadyCount(const TallySetupStatus& s) {
  // Each true counts as 1, giving 0 to 4. These are the same four conditions as in
  // connectTallyCheckRows(), so the pill and the rows agree as long as both are changed together.
  return int(s.tallyRunning) + int(s.companyLoaded) + int(s.servesVelmora()) + int(s.tallyAnswering);
}

bool connectTallySettingDiffers(const TallySetupStatus& s) {
  // When no actsAs value was read the setting is unknown, and that is not reported as a
  // difference.
  return s.serverConfig.actsAs.has_value() && !s.serverConfig.isReady();
}

QString connectTallyBusyLabel(TallyConfigStep phase) {
  switch (phase) {
    case TallyConfigStep::checking:
      return QStringLiteral("Checking Tally\u2019s settings\u2026");
    case TallyConfigStep::waitingForClose:
      return QStringLiteral("Closing Tally \u2014 say Yes if it asks\u2026");
    case TallyConfigStep::needsManualClose:
      return QStringLiteral("Please close Tally now \u2014 Velmora will carry on\u2026");
    case TallyConfigStep::writing:
      return QStringLiteral("Saving the setting\u2026");
    // Leaves the switch for the shared return below, which also gives a value outside the enum a
    // label.
    case TallyConfigStep::verifying:
      break;
  }
  return QStringLiteral("Checking it worked\u2026");
}

std::vector<ConnectTallyCheckRow> connectTallyCheckRows(const TallySetupStatus& s, const TallyDiagnosis& d) {
  QStringList names;
  for (const TallyLoadedCompany& c : s.loadedCompanies) {
    // Blank names are dropped. If none is left, the row says that a company is loaded without
    // naming it.
    const QString name = c.name.trimmed();
    if (!name.isEmpty()) names << name;
  }
  const QString openNames = names.isEmpty() ? QStringLiteral("Company loaded in Tally") : names.join(QStringLiteral(", "));
  // An open port with a probe that timed out means something is listening but has not replied, so
  // it is too early to ask for a company to be opened.
  const QString companyWait = s.portOpen && s.probeFailure == TallyProbeFailure::timedOut
                                  ? QStringLiteral("Waiting for Tally to reply")
                                  : QStringLiteral("Open the company you want to sync");
  struct Check {
    const char* title;
    bool passes;
    QString passed;
    QString failed;
  };
  // The order matters: a check's place plus one is the number that the diagnosis names in
  // failingCheck.
  const std::array<Check, 4> checks{{
      {"Tally Prime is running", s.tallyRunning, QStringLiteral("TallyPrime.exe found on this machine"),
       QStringLiteral("Start Tally Prime on this PC")},
      {"A company is open", s.companyLoaded, openNames, companyWait},
      {"Tally is set to serve", s.servesVelmora(), s.servingCaption(), s.servingCaption()},
      {"Tally answers Velmora", s.tallyAnswering, QStringLiteral("Company list came back over the XML port"),
       QStringLiteral("Waiting for the company list\u2026")},
  }};
  std::vector<ConnectTallyCheckRow> rows;
  for (int i = 0; i < 4; ++i) {
    const Check& c = checks[std::size_t(i)];
    ConnectTallyCheckRow row;
    row.number = i + 1;
    row.title = QString::fromUtf8(c.title);
    row.detail = c.passes ? c.passed : c.failed;
    Tint tint;
    // A check that passes is shown as OK whatever the diagnosis says. If check 1 passes, 2 to 4
    // fail and failingCheck is 2, the rows read OK, Needs you, Waiting, Waiting. With failingCheck
    // 0 the failing rows read Checking and have no badge.
    if (c.passes) {
      row.state = QStringLiteral("ok");
      row.label = QStringLiteral("OK");
      row.badge = QStringLiteral("check");
      tint = kGreen;
    } else if (d.failingCheck == row.number) {
      row.state = QStringLiteral("needsYou");
      row.label = QStringLiteral("Needs you");
      row.badge = QStringLiteral("!");
      tint = kAmber;
    } else if (d.failingCheck != 0) {
      row.state = QStringLiteral("waiting");
      row.label = QStringLiteral("Waiting");
      row.badge = QStringLiteral("more");
      tint = kGrey;
    } else {
      row.state = QStringLiteral("checking");
      row.label = QStringLiteral("Checking");
      tint = kBlue;
    }
    row.fill = tint.fill;
    row.ink = tint.ink;
    rows.push_back(row);
  }
  return rows;
}

OnbConnectTallyStepState::OnbConnectTallyStepState(QObject* parent)
    : ScreenState(parent),
      checks_(checkRoles(), [](const ConnectTallyCheckRow& r) { return QString::number(r.number); }),
      manualSteps_(manualRoles(), [](const ConnectTallyManualStep& s) { return QString::number(s.number); }) {
  // Later methods use services_ without a null check, so it is filled here. rebuild() then gives
  // the view its four rows from a default status, before any monitor exists.
  setServices(std::make_shared<ConnectTallyServices>());
  rebuild();
}

OnbConnectTallyStepState::~OnbConnectTallyStepState() {
  if (monitor_) monitor_->dispose();
}

// The pointer must not be null, as it is used at once. The monitor is created in start() from the
// services held then, so services set afterwards change the pictures and the set-up calls but not
// a monitor that already exists.
void OnbConnectTallyStepState::setServices(ConnectTallyServicesPtr services) {
  services_ = std::move(services);
  std::vector<ConnectTallyManualStep> steps;
  const QDir root(services_->assetRoot);
  for (int i = 0; i < int(kManualSteps.size()); ++i) {
    ConnectTallyManualStep step;
    step.number = i + 1;
    step.text = QString::fromUtf8(kManualSteps[std::size_t(i)].text);
    step.assetPath = QString::fromLatin1(kManualSteps[std::size_t(i)].asset);
    // Only a file that is there becomes a picture: the view never asks for one that is missing.
    const QString file = services_->assetRoot.isEmpty() ? QString() : root.filePath(step.assetPath);
    if (!file.isEmpty() && QFileInfo(file).isFile()) step.picture = QUrl::fromLocalFile(file);
    steps.push_back(step);
  }
  // Worked out before the rows are moved into the model, because `steps` can no longer be relied
  // on after that.
  const bool pictures =
      std::any_of(steps.begin(), steps.end(), [](const ConnectTallyManualStep& s) { return !s.picture.isEmpty(); });
  manualSteps_.setRows(std::move(steps));
  if (pictures != hasPictures_) {
    hasPictures_ = pictures;
    Q_EMIT picturesChanged();
  }
}

void OnbConnectTallyStepState::setFlow(OnboardingFlowState* flow) {
  if (flow == flow_) return;
  flow_ = flow;
  Q_EMIT flowChanged();
}

void OnbConnectTallyStepState::start() {
  if (isShown()) return;
  setShown(true);
  if (!monitor_) {
    monitor_ = std::make_unique<TallyStepMonitor>(services_->monitor);
    // Connected before the monitor is started below, so its first status is not missed.
    connect(monitor_.get(), &TallyStepMonitor::statusPublished, this, &OnbConnectTallyStepState::take);
  }
  // The rows are drawn from the last status the monitor holds, so the view need not wait for a new
  // one.
  status_ = monitor_->lastStatus();
  rebuild();
  monitor_->start();
}

void OnbConnectTallyStepState::stop() {
  // Hidden first, so that take() and a set-up run still in progress see that the step has gone and
  // drop what they bring.
  setShown(false);
  if (!monitor_) return;
  // Cutting the connection before dispose() keeps anything published on the way out from reaching
  // this step.
  monitor_->disconnect(this);
  monitor_->dispose();
}

void OnbConnectTallyStepState::take(const TallySetupStatus& status) {
  if (!isShown()) return;
  status_ = status;
  rebuild();
  // Nothing more to watch for; "Run the checks again" or a set-up run starts it anew.
  if (status_.allChecksPass() && monitor_) monitor_->stop();
}

void OnbConnectTallyStepState::rebuild() {
  // The diagnosis comes first because the rows are built from it. It depends on setupRefused_ as
  // well as the status, so a change to either has to be followed by rebuild().
  diagnosis_ = diagnoseTallyConnection(status_, setupRefused_);
  checks_.setRows(connectTallyCheckRows(status_, diagnosis_));
  Q_EMIT statusChanged();
}

QString OnbConnectTallyStepState::pillText() const {
  return allReady() ? QStringLiteral("All 4 ready") : QString::number(readyCount()) + QStringLiteral(" of 4 ready");
}

QColor OnbConnectTallyStepState::pillFill() const { return allReady() ? kGreen.fill : kAmber.fill; }
QColor OnbConnectTallyStepState::pillInk() const { return allReady() ? kGreen.ink : kAmber.ink; }

QString OnbConnectTallyStepState::setupText() const {
  // Covers a Tally that passes all four checks although the setting that was read is not the
  // expected one. Reading works then, so the text offers the set-up as a remedy for sending
  // vouchers and not as something required.
  if (allReady() && connectTallySettingDiffers(status_))
    return QStringLiteral("Velmora can already read your books. Tally\u2019s own setting is not the usual one (") +
           status_.serverConfig.summary() +
           QStringLiteral("). If sending vouchers from Velmora into Tally does not work, press Configure Tally for me.");
  return QStringLiteral("Velmora can switch on the setting Tally needs. Close Tally when it asks, then open it again "
                        "\u2014 that is all. Nothing else in Tally is changed.");
}

QString OnbConnectTallyStepState::setupButtonLabel() const {
  if (busy_) return connectTallyBusyLabel(phase_.value_or(TallyConfigStep::checking));
  return QStringLiteral("Configure Tally for me");
}

QColor OnbConnectTallyStepState::messageFill() const { return setupRefused_ ? kAmber.fill : kGreen.fill; }
QColor OnbConnectTallyStepState::messageInk() const { return setupRefused_ ? kAmber.ink : kGreen.ink; }

QString OnbConnectTallyStepState::automationNote() const {
  const bool available = services_->automationAvailable();
  return available ? QString() : TallyInteractionBot::kNotAvailable;
}

void OnbConnectTallyStepState::back() {
  if (isShown() && flow_) flow_->back();
}

void OnbConnectTallyStepState::continueOn() {
  if (isShown() && flow_ && canContinue()) flow_->goTo(OnbStep::ChooseCompany);
}

void OnbConnectTallyStepState::skipTally() {
  // Goes past ChooseCompany straight to StartWith. The flow remembers this step, so going back
  // from there returns here.
  if (isShown() && flow_) flow_->goTo(OnbStep::StartWith);
}

void OnbConnectTallyStepState::runChecksAgain() {
  // Needed once all checks have passed, because take() stops the monitor at that point.
  if (isShown() && monitor_) monitor_->start();
}

void OnbConnectTallyStepState::configureTally() {
  launchAndLog(configureFlow(), QStringLiteral("[TALLYCFG] "));
}

// Tries the settings file first, and the keyboard only if the file was not writable and Tally is
// running. Every route ends in one `result`, which is shown if the step is still on screen.
QCoro::Task<void> OnbConnectTallyStepState::configureFlow() {
  // busy_ is set before the first wait, so a second press during a run ends here.
  if (busy_ || !isShown()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  busy_ = true;
  message_.reset();
  setupRefused_ = false;
  phase_ = TallyConfigStep::checking;
  Q_EMIT setupChanged();
  // Clearing setupRefused_ can change the diagnosis, so the rows are redrawn before the run
  // begins.
  rebuild();
  // The run may outlive the step: it holds the services itself.
  const ConnectTallyServicesPtr services = services_;
  TallyConfigResult result;
  bool threw = false;
  try {
    // The callback can run while this coroutine is waiting, so it checks that the step is still
    // shown before it writes the phase.
    auto onStep = [self, me](TallyConfigStep step) {
      if (!ScreenState::stillShown(self)) return;
      me->phase_ = step;
      Q_EMIT me->setupChanged();
    };
    auto configuring = services->configure(onStep, TallyConfigWriter::kDefaultCloseTimeout);
    result = co_await std::move(configuring);
  } catch (...) {
    vlog::print(QStringLiteral("[TALLYCFG] configure threw: ") + ::errorText(std::current_exception()));
    threw = true;
  }
  // A throw becomes an ordinary result, so the code below has one path to follow. Its outcome is
  // writeFailed and not notWritable, which means the keyboard route is not tried after a throw.
  if (threw) {
    result = TallyConfigResult{};
    result.outcome = TallyConfigOutcome::writeFailed;
    result.detail = QStringLiteral("configure() threw");
    result.message = QStringLiteral("Velmora could not change the setting. Follow the manual steps on the right.");
  }
  vlog::print(QStringLiteral("[TALLYCFG] ") + bareName(result.outcome) + QStringLiteral(": ") + result.detail);

  // From here to the stillShown check only local variables are used, because the step may have
  // been destroyed during a wait.
  if (result.outcome == TallyConfigOutcome::notWritable) {
    auto probing = services->isTallyProcessRunning();
    const bool running = co_await std::move(probing);
    if (running) {
      vlog::print(QStringLiteral("[TALLYCFG] file not writable - trying the keyboard route"));
      bool sent = false;
      try {
        auto typing = services->keyboardSetup();
        sent = co_await std::move(typing);
      } catch (...) {
        vlog::print(QStringLiteral("[TALLYCFG] keyboard route threw: ") + ::errorText(std::current_exception()));
        sent = false;
      }
      auto reading = services->readServerConfig();
      const TallyServerConfig config = co_await std::move(reading);
      // The setting read back decides, not `sent`: a keyboard run that reported false or threw
      // still counts as configured if the setting is ready. If it is not ready, the notWritable
      // result stands.
      if (config.isReady()) {
        result.outcome = TallyConfigOutcome::configured;
        result.detail = QStringLiteral("keyboard route succeeded (sent=") +
                        (sent ? QStringLiteral("true") : QStringLiteral("false")) +
                        QStringLiteral("); tally.ini reads ") + config.detailText();
        result.message = QStringLiteral("Tally is set up. Velmora can read your books now.");
        result.config = config;
      }
    }
  }

  // A step that has gone drops the result and leaves its monitor stopped.
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  me->phase_.reset();
  // Two outcomes count as success and all others as refused, which turns the message amber and is
  // passed to the diagnosis.
  me->setupRefused_ = result.outcome != TallyConfigOutcome::configured && result.outcome != TallyConfigOutcome::alreadyConfigured;
  me->message_ = result.message;
  Q_EMIT me->setupChanged();
  me->rebuild();
  // The monitor may have been stopped when all checks passed, so it is started again to check
  // Tally after the run.
  if (me->monitor_) me->monitor_->start();
}

void OnbConnectTallyStepState::openShot(int number) {
  // Numbers count from 1 as in the view, so the row is at number - 1; a number outside the list
  // opens nothing.
  if (!isShown() || number < 1 || number > manualSteps_.count()) return;
  DialogHost* host = dialogs();
  if (!host) return;
  const ConnectTallyManualStep& step = manualSteps_.at(number - 1);
  if (step.picture.isEmpty()) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Onboarding/steps/OnbTallyShotDialog.qml"));
  request.properties = {{QStringLiteral("number"), step.number},
                        {QStringLiteral("text"), step.text},
                        {QStringLiteral("picture"), step.picture}};
  // The host and the request are parameters and not captures: a coroutine keeps its parameters in
  // its own frame, while captures live in the lambda object, which is gone once openShot() returns
  // with the dialog still open.
  auto opening = [](QPointer<DialogHost> h, ModalRequest r) -> QCoro::Task<void> {
    if (!h) co_return;
    auto waiting = h->open(std::move(r));
    co_await std::move(waiting);
  };
  launchAndLog(opening(host, std::move(request)), QStringLiteral("[ONBOARDING] "));
}
