/*
 * Builds the set-up instructions for the desktop connector and drives the phone step that displays
 * them. The constructor fills the row model, start() ties the step to the onboarding flow and
 * launches the e-mail read, and each changed signal rebuilds the rows from the current e-mail and
 * workspace name. The two free functions produce the download link and the shareable message,
 * which the invite step sends as well. Work that resumes after an await touches the step only once
 * it is known to be still shown.
 */
#include "install_step.h"

#include "core/async.h"
#include "mobile_onboarding_flow.h"
#include "platform/preferences_store.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

#include <QUrl>
#include <QVariantMap>
#include <chrono>

namespace {
const QString kDefaultHost = QStringLiteral("www.velmora.in");
const QString kInstallerPath = QStringLiteral("/downloads/Bookwick-Setup.exe");
// Stands in for the address wherever the signed-in e-mail is empty, so it has to read naturally
// after "Use" and "Sign in with".
const QString kSameEmail = QStringLiteral("this same email");
const QString kQuote = QStringLiteral("\"");
}  // namespace

QString connectorDownloadLink() {
  // Only a bare host is taken from the setting: anything with a path, port or credentials falls back.
  const QString host = PreferencesStore::instance().text(kConnectorHostKey).value_or(QString()).trimmed();
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(host, QUrl::StrictMode);
  // In strict mode a value such as "host:8443" or "host/path" is rejected and leaves no host, so
  // the default is used. The comparison ignores case because QUrl lower-cases the host it stores.
  const bool usable = !host.isEmpty() && url.isValid() && !url.host().isEmpty() &&
                      url.host().compare(host, Qt::CaseInsensitive) == 0;
  if (!usable) url.setHost(kDefaultHost);
  // Set after the host is settled, so a configured host has to serve the installer under the same
  // path as the default one.
  url.setPath(kInstallerPath);
  return url.toString();
}

QString connectorSetupMessage(const QString& signInEmail, const QString& workspaceName) {
  const QStringList lines{
      QStringLiteral("Velmora — set up the Tally connector on Windows"),
      QString(),
      QStringLiteral("1. Download the installer on the PC where Tally Prime runs:"),
      connectorDownloadLink(),
      QStringLiteral("2. Run the installer, then open Velmora."),
      QStringLiteral("3. Sign in with ") + signInEmail + QStringLiteral("."),
      QStringLiteral("4. Select the ") + kQuote + workspaceName + kQuote + QStringLiteral(" workspace."),
      QStringLiteral("5. In Tally, open only the company you are connecting, then press Sync in Velmora."),
      QString(),
      QStringLiteral("If the company is already in another Velmora workspace, it has to be removed there before it "
                     "can sync here."),
      QString(),
      QStringLiteral("Once the sync finishes, the same books open in the Velmora phone app."),
  };
  QString out;
  // Appending the break to each line, rather than joining, ends the last line too, and the empty
  // entries become blank lines between the paragraphs.
  for (const QString& line : lines) out += line + QLatin1Char('\n');
  return out;
}

MobInstallConnectorStepState::MobInstallConnectorStepState(QObject* parent) : ScreenState(parent) {
  stepsModel_ = new KeyedListModel<MobInstallStepRow>(
      {{"number", &MobInstallStepRow::number},
       {"title", &MobInstallStepRow::title},
       {"detail", &MobInstallStepRow::detail}},
      [](const MobInstallStepRow& r) { return QString::number(r.number); }, this);
  // Without this first fill the model would stay empty until the first changed signal; at this
  // point the rows use the fallback e-mail and "Main workspace".
  stepsModel_->setRows(steps());
  connect(this, &MobInstallConnectorStepState::changed, this, [this] { stepsModel_->setRows(steps()); });
}

// An object that is null or of another type leaves flow_ null, and the step then runs alone: it
// shows itself and its navigation does nothing. The shown state is settled before loadEmail() is
// launched, because that task drops its result when the step is not shown.
void MobInstallConnectorStepState::start(QObject* flow) {
  flow_ = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (flow_) {
    followMobFlowShown(this, flow_);
    connect(flow_, &MobileOnboardingFlowState::fieldsChanged, this, &MobInstallConnectorStepState::changed);
  } else {
    setShown(true);
  }
  Q_EMIT changed();
  launchAndLog(loadEmail(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobInstallConnectorStepState::loadEmail() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto reading = services_->userEmail();
  const std::optional<QString> email = co_await std::move(reading);
  // The step may have been closed or destroyed during the await, so no member is read or written
  // before this check.
  if (!ScreenState::stillShown(self)) co_return;
  // A missing e-mail is passed on as empty text, for which steps() and shareFlow() use the
  // fallback wording.
  me->email_ = SecureStorage::normalizeUserIdentifier(email.value_or(QString()));
  Q_EMIT me->changed();
}

QString MobInstallConnectorStepState::workspace() const {
  return flow_ ? flow_->workspaceName() : QStringLiteral("Main workspace");
}

std::vector<MobInstallStepRow> MobInstallConnectorStepState::steps() const {
  const QString email = email_.isEmpty() ? kSameEmail : email_;
  const QList<std::pair<QString, QString>> rows{
      {QStringLiteral("Download Velmora for Windows"),
       QStringLiteral("On the PC where Tally Prime runs — not on this phone.")},
      {QStringLiteral("Run the installer and open Velmora"),
       QStringLiteral("It talks to Tally over its own XML port on this PC.")},
      {QStringLiteral("Sign in"), QStringLiteral("Use ") + email + QStringLiteral(" — the same account as this phone.")},
      {QStringLiteral("Pick the right workspace"),
       QStringLiteral("Choose ") + kQuote + workspace() + kQuote +
           QStringLiteral(" — whatever the connector syncs there is what this phone reads.")},
      {QStringLiteral("In Tally, open only the company you are connecting, then Sync"),
       QStringLiteral("Velmora tries every company open in Tally. If this one is already in another Velmora workspace, "
                      "it has to be removed there first. The first sync pulls everything; later runs move only what "
                      "changed.")},
  };
  std::vector<MobInstallStepRow> out;
  int number = 1;
  // Numbers follow the list order from 1, so the five entries get 1 to 5. The number is also the
  // model's key, so moving an entry changes which key its text belongs to.
  for (const auto& [title, detail] : rows) out.push_back({number++, title, detail});
  return out;
}

void MobInstallConnectorStepState::back() {
  // flow_ is a QPointer and turns null when the flow is destroyed, so a late tap does nothing.
  if (flow_) flow_->back();
}

void MobInstallConnectorStepState::next() {
  if (flow_) flow_->goTo(MobStep::CompanyType);
}

// The link is copied even when the step is hidden; only the notice depends on its being shown.
void MobInstallConnectorStepState::copyLink() {
  services_->copyText(link_);
  if (!isShown()) return;
  MessageHelper::show(this, MessageHelper::Kind::Success, QStringLiteral("Download link copied"),
                      std::chrono::seconds(4));
}

void MobInstallConnectorStepState::share() { launchAndLog(shareFlow(), QStringLiteral("[ONBOARDING] ")); }

QCoro::Task<void> MobInstallConnectorStepState::shareFlow() {
  QPointer<ScreenState> self(this);
  // The message is completed before the await, so an e-mail or workspace change while sharing is
  // under way does not alter the text handed over.
  const QString message = connectorSetupMessage(email_.isEmpty() ? kSameEmail : email_, workspace());
  auto sharing = services_->share(message, kConnectorShareSubject);
  const std::optional<QString> refused = co_await std::move(sharing);
  // A system that cannot share says so; the step itself reports nothing else about the sheet.
  if (refused && ScreenState::stillShown(self)) MessageHelper::showInfo(self.data(), *refused);
}
