#include "workspace_step.h"

#include "core/async.h"
#include "core/log.h"
#include "mobile_onboarding_flow.h"
#include "models/demo_catalogue.h"
#include "services/api/api_client.h"
#include "services/api/user_messages.h"

#include <QFont>
#include <QFontMetricsF>
#include <array>

namespace {

struct UploaderOption {
  MobUploader::Value value;
  const char* icon;
  const char* title;
  const char* hint;
  const char* headline;
  const char* detail;
};

constexpr std::array<UploaderOption, 2> kOptions{{
    {MobUploader::Me, "person", "Yes — same email", "Easiest · Recommended", "Set up the Tally PC yourself",
     "Install the Velmora Connector on the Windows PC where Tally Prime runs, and sign in there with this same email."},
    {MobUploader::SomeoneElse, "group-add", "No — different email", "Accountant or team member",
     "Invite the person using the Tally PC",
     "Enter their email on the next step. Velmora emails them an invitation. Once they accept it, they get the "
     "Connector download and setup steps."},
}};

const UploaderOption& optionFor(int value) { return value == MobUploader::SomeoneElse ? kOptions[1] : kOptions[0]; }

bool isUnauthorised(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    return e.statusCode() == 401;
  } catch (...) {
    return false;
  }
}

// The one-line width of `word` in the house font at `size` before scaling.
double wordWidth(const QString& word, double size, int weight, double scale) {
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(std::max(1, int(std::lround(size * scale))));
  font.setWeight(QFont::Weight(weight));
  return QFontMetricsF(font).horizontalAdvance(word);
}

constexpr double kTileTitleSize = 14;
constexpr int kTileTitleWeight = 700;  // the chosen tile's, the wider of the two
constexpr double kTileHintSize = 11.5;
constexpr int kTileHintWeight = 500;

}  // namespace

std::vector<AccountMembership> visibleWorkspaceRows(const std::vector<AccountMembership>& accounts,
                                                    const std::optional<QString>& selectedId, bool showAll) {
  if (showAll || accounts.size() <= 2) return accounts;
  std::vector<AccountMembership> ordered;
  for (const AccountMembership& m : accounts)
    if (selectedId && m.accountId == *selectedId) ordered.push_back(m);
  for (const AccountMembership& m : accounts)
    if (!selectedId || m.accountId != *selectedId) ordered.push_back(m);
  ordered.resize(2);
  return ordered;
}

bool uploaderTilesSideBySide(double availableWidth, double textScale) {
  const double textWidth = (availableWidth - 8) / 2 - 19;
  for (const UploaderOption& o : kOptions) {
    for (const QString& word : QString::fromUtf8(o.title).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (wordWidth(word, kTileTitleSize, kTileTitleWeight, textScale) > textWidth) return false;
    for (const QString& word : QString::fromUtf8(o.hint).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (wordWidth(word, kTileHintSize, kTileHintWeight, textScale) > textWidth) return false;
  }
  return true;
}

QCoro::Task<void> continueMobileWorkspaceSetup(QStringList companyGuids, MobileOnboardingFlowState* flow,
                                               bool someoneElseUploads, std::optional<QString> selectedCompanyGuid,
                                               MobStepServicesPtr services) {
  QPointer<MobileOnboardingFlowState> guard(flow);
  QStringList real;
  for (const QString& guid : companyGuids)
    if (!guid.isEmpty() && !isSampleCompanyGuid(guid)) real << guid;
  if (!real.isEmpty()) {
    if (!selectedCompanyGuid || !real.contains(*selectedCompanyGuid)) {
      auto saving = services->saveCompanyGuid(real.first());
      co_await std::move(saving);
    }
    if (guard) guard->finish();
    co_return;
  }
  if (guard) guard->goTo(someoneElseUploads ? MobStep::InviteTeam : MobStep::InstallConnector);
}

MobWorkspaceStepState::MobWorkspaceStepState(QObject* parent) : OneSignalScreenState(parent) {
  optionsModel_ = new KeyedListModel<MobUploaderOptionRow>(
      {{"value", &MobUploaderOptionRow::value},
       {"icon", &MobUploaderOptionRow::icon},
       {"title", &MobUploaderOptionRow::title},
       {"hint", &MobUploaderOptionRow::hint},
       {"headline", &MobUploaderOptionRow::headline},
       {"chosen", &MobUploaderOptionRow::chosen},
       {"label", &MobUploaderOptionRow::label}},
      [](const MobUploaderOptionRow& r) { return QString::number(r.value); }, this);
  optionsModel_->setRows(options());
  connect(this, &MobWorkspaceStepState::changed, this, [this] { optionsModel_->setRows(options()); });

  invitationsModel_ = new KeyedListModel<MobInvitationRow>(
      {{"accountId", &MobInvitationRow::accountId},
       {"title", &MobInvitationRow::title},
       {"summary", &MobInvitationRow::summary}},
      [](const MobInvitationRow& r) { return r.accountId; }, this);
  invitationsModel_->setRows(invitations());
  connect(this, &MobWorkspaceStepState::changed, this, [this] { invitationsModel_->setRows(invitations()); });

  rowsModel_ = new KeyedListModel<MobWorkspaceRow>(
      {{"accountId", &MobWorkspaceRow::accountId},
       {"name", &MobWorkspaceRow::name},
       {"role", &MobWorkspaceRow::role},
       {"access", &MobWorkspaceRow::access},
       {"selected", &MobWorkspaceRow::selected}},
      [](const MobWorkspaceRow& r) { return r.accountId; }, this);
  rowsModel_->setRows(rows());
  connect(this, &MobWorkspaceStepState::changed, this, [this] { rowsModel_->setRows(rows()); });
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow<MobWorkspaceStepState>(this, &MobWorkspaceStepState::changed);
}

void MobWorkspaceStepState::start(QObject* flow) {
  flow_ = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (flow_) {
    followMobFlowShown(this, flow_);
    uploader_ = flow_->uploaderValue();
  } else {
    setShown(true);
  }
  Q_EMIT changed();
  launchAndLog(load(), QStringLiteral("[ONBOARDING] "));
}

std::optional<AccountMembership> MobWorkspaceStepState::selected() const {
  if (!selectedId_) return std::nullopt;
  for (const AccountMembership& m : accounts_)
    if (m.accountId == *selectedId_) return m;
  return std::nullopt;
}

QString MobWorkspaceStepState::heading() const {
  return hasWorkspaces() ? QStringLiteral("Which workspace\nare you working in?")
                         : QStringLiteral("Let's set up\nyour workspace.");
}

std::vector<MobWorkspaceRow> MobWorkspaceStepState::rows() const {
  std::vector<MobWorkspaceRow> out;
  for (const AccountMembership& m : visibleWorkspaceRows(accounts_, selectedId_, showAll_)) {
    const QString name = m.accountName.trimmed().isEmpty() ? QStringLiteral("Workspace") : m.accountName;
    out.push_back({m.accountId, name, m.roleLabel(), m.simpleAccessLine(), selectedId_ && *selectedId_ == m.accountId});
  }
  return out;
}

QString MobWorkspaceStepState::moreLabel() const {
  return showAll_ ? QStringLiteral("Show fewer")
                  : QStringLiteral("View all %1 workspaces").arg(qsizetype(accounts_.size()));
}

std::vector<MobInvitationRow> MobWorkspaceStepState::invitations() const {
  std::vector<MobInvitationRow> out;
  for (const AccountMembership& m : invitations_) {
    const QString name = m.accountName.trimmed().isEmpty() ? QStringLiteral("Workspace") : m.accountName;
    out.push_back({m.accountId, name + QStringLiteral("  ·  ") + m.roleLabel() + QStringLiteral(" access"),
                   m.roleSummary()});
  }
  return out;
}

void MobWorkspaceStepState::setName(const QString& text) {
  if (text == name_) return;
  name_ = text;
  Q_EMIT changed();
}

bool MobWorkspaceStepState::canContinue() const {
  if (busy_ || loadingList()) return false;
  if (hasWorkspaces()) return selected().has_value();
  return !name_.trimmed().isEmpty();
}

std::vector<MobUploaderOptionRow> MobWorkspaceStepState::options() const {
  std::vector<MobUploaderOptionRow> out;
  for (const UploaderOption& o : kOptions) {
    const QString title = QString::fromUtf8(o.title);
    const QString headline = QString::fromUtf8(o.headline);
    out.push_back({int(o.value), QString::fromLatin1(o.icon), title, QString::fromUtf8(o.hint), headline,
                   uploader_ == o.value, title + QStringLiteral(": ") + headline});
  }
  return out;
}

MobUploaderDetail MobWorkspaceStepState::detail() const {
  const UploaderOption& o = optionFor(uploader_);
  return {QString::fromUtf8(o.title) + QStringLiteral(": "), QString::fromUtf8(o.headline), QString::fromUtf8(o.detail)};
}

QString MobWorkspaceStepState::footerLabel() const {
  return uploader_ == MobUploader::SomeoneElse ? QStringLiteral("Invite them") : QStringLiteral("Continue");
}

void MobWorkspaceStepState::setLayoutWidth(double width) {
  if (width == layoutWidth_) return;
  layoutWidth_ = width;
  relayout();
}

void MobWorkspaceStepState::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  relayout();
}

void MobWorkspaceStepState::relayout() {
  sideBySide_ = layoutWidth_ <= 0 || uploaderTilesSideBySide(layoutWidth_, textScale_);
  Q_EMIT changed();
}

void MobWorkspaceStepState::back() {
  if (flow_ && !busy_) flow_->back();
}

void MobWorkspaceStepState::selectRow(const QString& accountId) {
  if (busy_) return;
  selectedId_ = accountId;
  showAll_ = false;
  Q_EMIT changed();
}

void MobWorkspaceStepState::toggleMore() {
  if (busy_) return;
  showAll_ = !showAll_;
  Q_EMIT changed();
}

void MobWorkspaceStepState::setUploader(int value) {
  if (busy_) return;
  uploader_ = value == MobUploader::SomeoneElse ? MobUploader::SomeoneElse : MobUploader::Me;
  if (flow_) flow_->setUploaderValue(uploader_);
  Q_EMIT changed();
}

void MobWorkspaceStepState::failWith(const std::exception_ptr& failure, const QString& action) {
  busy_ = false;
  error_ = UserMessages::friendly(failure, action);
  sessionExpired_ = isUnauthorised(failure);
  Q_EMIT changed();
}

QCoro::Task<void> MobWorkspaceStepState::load() {
  error_.clear();
  sessionExpired_ = false;
  co_await reload();
}

QCoro::Task<Json> MobWorkspaceStepState::fetch() {
  QPointer<MobWorkspaceStepState> self(this);
  auto loading = services_->signIn->loadAccounts();
  std::vector<AccountMembership> accounts = co_await std::move(loading);
  if (!self) co_return Json();
  std::vector<AccountMembership> invitations;
  try {
    auto listing = self->services_->listInvitations();
    invitations = co_await std::move(listing);
  } catch (...) {
    invitations.clear();  // a failed listing shows no invitations and no error
  }
  if (self) self->listRead_ = std::pair(std::move(accounts), std::move(invitations));
  co_return Json();
}

bool MobWorkspaceStepState::acceptReply(const Json&) {
  auto read = std::move(*std::exchange(listRead_, std::nullopt));
  accounts_ = std::move(read.first);
  invitations_ = std::move(read.second);
  const auto chosen = services_->signIn->selectedAccount();
  if (chosen)
    selectedId_ = chosen->accountId;
  else if (!accounts_.empty())
    selectedId_ = accounts_.front().accountId;
  else
    selectedId_.reset();
  return true;
}

QString MobWorkspaceStepState::failureText(const std::exception& error) {
  busy_ = false;
  error_ = UserMessages::friendly(&error, QStringLiteral("load your workspaces"));
  const auto* api = dynamic_cast<const ApiException*>(&error);
  sessionExpired_ = api && api->statusCode() == 401;
  return error_;
}

void MobWorkspaceStepState::accept(const QString& accountId) {
  if (busy_) return;
  launchAndLog(acceptFlow(accountId), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobWorkspaceStepState::acceptFlow(QString accountId) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->error_.clear();
  me->sessionExpired_ = false;
  std::optional<AccountMembership> accepted;
  auto answering = me->answerInvitation(
      [&]() -> QCoro::Task<void> {
        auto accepting = me->services_->acceptInvitation(accountId);
        accepted = co_await std::move(accepting);
      },
      QStringLiteral("accept the invitation"));
  if (!co_await std::move(answering)) co_return;
  if (accepted && ScreenState::stillShown(self)) {
    me->selectedId_ = accepted->accountId;
    Q_EMIT me->changed();
  }
}

void MobWorkspaceStepState::decline(const QString& accountId) {
  if (busy_) return;
  launchAndLog(declineFlow(accountId), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobWorkspaceStepState::declineFlow(QString accountId) {
  auto* me = this;
  auto answering = me->answerInvitation(
      [&]() -> QCoro::Task<void> {
        auto declining = me->services_->declineInvitation(accountId);
        co_await std::move(declining);
      },
      QStringLiteral("decline the invitation"));
  co_await std::move(answering);
}

template <typename Call>
QCoro::Task<bool> MobWorkspaceStepState::answerInvitation(Call call, QString action) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->busy_ = true;
  Q_EMIT me->changed();
  try {
    auto answering = call();
    co_await std::move(answering);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) me->failWith(failure, action);
    co_return false;
  }
  if (!ScreenState::stillShown(self)) co_return false;
  me->busy_ = false;
  auto reloading = me->load();
  co_await std::move(reloading);
  co_return true;
}

void MobWorkspaceStepState::proceed() {
  if (!canContinue()) return;
  launchAndLog(continueFlow(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobWorkspaceStepState::continueFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->busy_ = true;
  me->error_.clear();
  me->sessionExpired_ = false;
  Q_EMIT me->changed();
  std::optional<AccountMembership> chosen = me->selected();
  const bool hadWorkspaces = me->hasWorkspaces();
  try {
    if (!hadWorkspaces) {
      auto creating = me->services_->createAccount(me->name_.trimmed());
      chosen = co_await std::move(creating);
      if (!chosen) {
        if (ScreenState::stillShown(self)) {
          me->busy_ = false;
          me->error_ = QStringLiteral("The workspace was not created. Please try again.");
          Q_EMIT me->changed();
        }
        co_return;
      }
    } else if (chosen) {
      const auto current = me->services_->signIn->selectedAccount();
      if (!current || current->accountId != chosen->accountId) {
        auto selecting = me->services_->selectAccount(*chosen);
        co_await std::move(selecting);
      }
    }
    if (hadWorkspaces) {
      try {
        auto pulling = me->services_->pullCompanies();
        co_await std::move(pulling);
      } catch (...) {
        const auto failure = std::current_exception();
        if (isUnauthorised(failure)) throw;
        vlog::print(QStringLiteral("MobWorkspaceStep: companies not pulled (%1)").arg(UserMessages::friendly(failure)));
      }
    }
    auto initialising = me->services_->signIn->initializeAppState();
    co_await std::move(initialising);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) me->failWith(failure, QStringLiteral("open this workspace"));
    co_return;
  }
  if (!ScreenState::stillShown(self) || !me->flow_) co_return;
  me->busy_ = false;
  Q_EMIT me->changed();
  const QString name = chosen ? chosen->accountName.trimmed() : QString();
  me->flow_->setWorkspaceName(name.isEmpty() ? QStringLiteral("Main workspace") : name);
  me->flow_->setUploaderValue(me->uploader_);
  const MobCompanyFacts facts = me->services_->companies();
  auto leaving = continueMobileWorkspaceSetup(facts.guids, me->flow_, me->uploader_ == MobUploader::SomeoneElse,
                                              facts.selectedGuid, me->services_);
  co_await std::move(leaving);
}

void MobWorkspaceStepState::signInAgain() {
  if (busy_) return;
  launchAndLog(signInAgainFlow(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobWorkspaceStepState::signInAgainFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->busy_ = true;
  Q_EMIT me->changed();
  try {
    auto leaving = me->services_->signIn->logout();
    co_await std::move(leaving);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("MobWorkspaceStep: sign-out before sign-in failed (%1)").arg(QString::fromUtf8(e.what())));
  }
  // The step goes with the flow it replaces; busy stays set until then.
  if (ScreenState::stillShown(self)) me->services_->restartOnSignIn();
}
