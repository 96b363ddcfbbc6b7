/*
 * Runs the invite form, from checking the typed address to recording the result, and derives the
 * list, subtitle and hand-over card from what was recorded. The flow object owns the list of
 * invited e-mails, while this step keeps the role label and delivery result for the invitations it
 * made itself. invite() launches inviteFlow(), which holds busy_ during the request so that
 * navigation and form actions are refused. Changes are announced through the changed signal, which
 * also refills the row model.
 */
#include "invite_step.h"

#include "core/async.h"
#include "install_step.h"
#include "kits/base/app_colors.h"
#include "mobile_onboarding_flow.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

namespace {
const QString kRoleValue = QStringLiteral("data_operator");
const QString kRoleLabel = QStringLiteral("Data Operator");
// Shared by three of the hand-over cards and ends in a space because each appends another sentence
// to it.
const QString kShareTail =
    QStringLiteral("The email doesn't mention two things they must do — keep only your company open in Tally when they "
                   "sync, and check it is not already in another Velmora workspace. ");
}  // namespace

bool isOwnEmail(const QString& email, const std::vector<std::optional<QString>>& candidates) {
  const QString mine = SecureStorage::normalizeUserIdentifier(email);
  // An empty address must not count as the user's own, or it would match a candidate that is empty
  // too.
  if (mine.isEmpty()) return false;
  for (const auto& candidate : candidates)
    if (candidate && SecureStorage::normalizeUserIdentifier(*candidate) == mine) return true;
  return false;
}

// A rough shape check, not a proof that the address exists. The dot may stand before the at sign,
// so "a.b@c" passes, while "@b.c" and "a@b." fail.
bool inviteEmailLooksValid(const QString& text) {
  const QString t = text.trimmed();
  return t.contains(QLatin1Char('@')) && t.contains(QLatin1Char('.')) && !t.startsWith(QLatin1Char('@')) &&
         !t.endsWith(QLatin1Char('.'));
}

MobInviteTeamStepState::MobInviteTeamStepState(QObject* parent) : ScreenState(parent) {
  invitedRowsModel_ = new KeyedListModel<MobInvitedRow>(
      {{"email", &MobInvitedRow::email},
       {"line", &MobInvitedRow::line}},
      [](const MobInvitedRow& r) { return r.email; }, this);
  invitedRowsModel_->setRows(invitedRows());
  connect(this, &MobInviteTeamStepState::changed, this, [this] { invitedRowsModel_->setRows(invitedRows()); });
}

// Without a usable flow the step shows itself and works with an empty invited list. Following
// fieldsChanged makes the rows, subtitle and card refresh whenever the flow's own data changes.
void MobInviteTeamStepState::start(QObject* flow) {
  flow_ = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (flow_) {
    followMobFlowShown(this, flow_);
    connect(flow_, &MobileOnboardingFlowState::fieldsChanged, this, &MobInviteTeamStepState::changed);
  } else {
    setShown(true);
  }
  Q_EMIT changed();
}

QStringList MobInviteTeamStepState::invited() const { return flow_ ? flow_->invitedEmails() : QStringList(); }

void MobInviteTeamStepState::setEmail(const QString& text) {
  // Ignoring an unchanged text keeps a field bound in both directions from signalling back and
  // forth.
  if (text == email_) return;
  email_ = text;
  Q_EMIT changed();
}

QString MobInviteTeamStepState::subtitle() const {
  const qsizetype n = invited().size();
  if (n == 0) {
    const QString workspace = flow_ ? flow_->workspaceName() : QStringLiteral("Main workspace");
    return QStringLiteral("Add their email and send the invite. They join \"") + workspace +
           QStringLiteral("\" as a Data Operator: they upload the Tally data and see no reports. You can remove them "
                          "later from Profile → Team.");
  }
  if (n == 1) return QStringLiteral("One invite is out. Add more people if you need to, or carry on.");
  return QString::number(n) + QStringLiteral(" invites are out. Add more people if you need to, or carry on.");
}

// sent_ is filled only by inviteFlow() on this object. An e-mail the flow already held when the
// step was created therefore gives Unknown, which is different from a known failure to send.
MobInviteTeamStepState::Delivery MobInviteTeamStepState::delivery(const QString& email) const {
  const auto it = sent_.constFind(email);
  if (it == sent_.constEnd()) return Delivery::Unknown;
  return *it ? Delivery::Sent : Delivery::NotSent;
}

std::vector<MobInvitedRow> MobInviteTeamStepState::invitedRows() const {
  std::vector<MobInvitedRow> out;
  for (const QString& email : invited()) {
    // Every row reads "invite sent": the hand-over card and the notice tell the delivery.
    const QString label = roles_.value(email, kRoleLabel);
    out.push_back({email, label + QStringLiteral("  ·  invite sent")});
  }
  return out;
}

// The cases are tested in order, and a known failure outweighs an unknown result. With three
// invites, one Sent, one Unknown and one NotSent, undelivered holds one address, so the warning
// naming that address is returned and the unknown one goes unmentioned. The success card needs
// each invite to be Sent.
MobHandoverCard MobInviteTeamStepState::handover() const {
  const QStringList all = invited();
  QStringList undelivered;
  bool unknown = false;
  for (const QString& email : all) {
    const Delivery d = delivery(email);
    if (d == Delivery::NotSent) undelivered << email;
    if (d == Delivery::Unknown) unknown = true;
  }
  auto card = [](const char* tone, const char* icon, const QString& text) {
    const QString t = QString::fromLatin1(tone);
    const bool info = t == QLatin1String("info");
    const bool success = t == QLatin1String("success");
    // A tone other than "info" or "success" takes the amber colours, so a new tone needs its own
    // branch in all three choices.
    const QColor fill = info      ? AppColors::blueTint()
                        : success ? AppColors::phoneStepGreenTint()
                                  : AppColors::phoneStepAmberTint();
    const QColor edge = info      ? AppColors::phoneStepBlueEdge()
                        : success ? AppColors::positiveGreen()
                                  : AppColors::phoneStepAmberEdge();
    const QColor ink = info      ? AppColors::deepBlue()
                       : success ? AppColors::phoneStepGreenInk()
                                 : AppColors::phoneStepAmberInk();
    return MobHandoverCard{t, QString::fromLatin1(icon), text, fill, edge, ink};
  };
  if (all.isEmpty())
    return card("info", "mail",
                QStringLiteral("Velmora emails them an invitation. Once they accept it, they get the Connector download "
                               "and setup steps. ") +
                    kShareTail + QStringLiteral("Once the invite is sent, you can share both."));
  if (undelivered.isEmpty() && unknown)
    return card("info", "mail",
                QStringLiteral("The invite is saved. This page cannot tell whether the email went out, so share the "
                               "setup steps to be sure. ") +
                    kShareTail + QStringLiteral("\"Share the setup steps\" below sends both."));
  if (undelivered.isEmpty())
    return card("success", "check-circle",
                QStringLiteral("Sent. Once they accept the invitation, they get the Connector download and setup steps. ") +
                    kShareTail + QStringLiteral("\"Share the setup steps\" below sends both."));
  if (undelivered.size() == 1)
    return card("warning", "schedule-send",
                QStringLiteral("The invite is saved, but the email to ") + undelivered.first() +
                    QStringLiteral(" has not gone out yet. Send them the setup steps yourself so they are not left "
                                   "waiting."));
  // Reached with two or more failures, where the text gives their number instead of listing the
  // addresses.
  return card("warning", "schedule-send",
              QStringLiteral("The invites are saved, but ") + QString::number(undelivered.size()) +
                  QStringLiteral(" of the emails have not gone out yet. Send those people the setup steps yourself so "
                                 "they are not left waiting."));
}

QString MobInviteTeamStepState::sendLabel() const { return QStringLiteral("Send invite as ") + kRoleLabel; }

MobInviteRole MobInviteTeamStepState::role() const {
  return {kRoleValue, kRoleLabel,
          QStringLiteral("Fetches Tally data, uploads it, and can delete company data. Sees no reports."),
          QStringLiteral("sync"), roleValue_ == kRoleValue};
}

void MobInviteTeamStepState::back() {
  // Leaving is refused while busy because inviteFlow() abandons its result once the step is no
  // longer shown, and the new e-mail would then be absent from the flow's list.
  if (flow_ && !busy_) flow_->back();
}

void MobInviteTeamStepState::selectRole(const QString& value) {
  if (busy_) return;
  // One role is offered; any other value keeps it.
  roleValue_ = value == kRoleValue ? value : kRoleValue;
  Q_EMIT changed();
}

void MobInviteTeamStepState::addAnother() {
  if (busy_) return;
  // Opens the form again although invites exist; formShown() is otherwise true only while the list
  // is empty.
  adding_ = true;
  success_.clear();
  error_.clear();
  Q_EMIT changed();
}

void MobInviteTeamStepState::cancelAdding() {
  if (busy_) return;
  adding_ = false;
  // Drops the half-typed address so that the form is empty when it is next opened. With nobody
  // invited yet the form remains visible, since formShown() does not depend on adding_ then.
  email_.clear();
  error_.clear();
  Q_EMIT changed();
}

void MobInviteTeamStepState::next() {
  if (flow_ && !busy_) flow_->goTo(MobStep::CompanyType);
}

void MobInviteTeamStepState::uploadMyself() {
  if (flow_ && !busy_) flow_->goTo(MobStep::InstallConnector);
}

void MobInviteTeamStepState::invite() {
  if (busy_) return;
  launchAndLog(inviteFlow(), QStringLiteral("[ONBOARDING] "));
}

// Works on a normalised copy of the typed text, so edits made during an await do not change who is
// invited. The local checks come first and end without a request; the user's own address leads to
// the install step, and any other goes to the service.
QCoro::Task<void> MobInviteTeamStepState::inviteFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString email = SecureStorage::normalizeUserIdentifier(email_);
  if (!inviteEmailLooksValid(email)) {
    error_ = QStringLiteral("Enter a valid email address.");
    Q_EMIT changed();
    co_return;
  }
  // The comparison is exact and works because the addresses appended below are normalised as well.
  // It also keeps the keys of the row model unique.
  if (invited().contains(email)) {
    error_ = QStringLiteral("That email is already on the list.");
    Q_EMIT changed();
    co_return;
  }
  std::vector<std::optional<QString>> candidates;
  const auto selected = services_->signIn->selectedAccount();
  // The user's address is looked up in two places, the selected account and the stored e-mail, and
  // either may be missing; isOwnEmail() skips the empty optionals.
  candidates.push_back(selected ? std::optional<QString>(selected->userEmail) : std::nullopt);
  auto reading = services_->userEmail();
  candidates.push_back(co_await std::move(reading));
  if (!ScreenState::stillShown(self)) co_return;
  // Inviting oneself sends nothing: the user is recorded as the uploader and taken to the
  // connector instructions instead.
  if (isOwnEmail(email, candidates)) {
    me->error_.clear();
    Q_EMIT me->changed();
    if (me->flow_) {
      me->flow_->setUploaderValue(MobUploader::Me);
      me->flow_->goTo(MobStep::InstallConnector);
    }
    co_return;
  }

  me->busy_ = true;
  me->error_.clear();
  me->success_.clear();
  Q_EMIT me->changed();
  const QString roleLabel = kRoleLabel;
  std::optional<AccountMember> member;
  try {
    auto inviting = me->services_->inviteMember(email, kRoleValue);
    member = co_await std::move(inviting);
  } catch (...) {
    // The failure is captured inside the handler, the only place where current_exception() can
    // return it. email_ is left as typed, so the user can try again without entering it anew.
    const auto failure = std::current_exception();
    if (!ScreenState::stillShown(self)) co_return;
    me->busy_ = false;
    me->error_ = UserMessages::friendly(failure, QStringLiteral("send the invite"));
    Q_EMIT me->changed();
    co_return;
  }
  if (!ScreenState::stillShown(self) || !me->flow_) co_return;
  // No returned member, or a status other than "sent", counts as not sent: the invite is saved,
  // but the card asks the user to pass on the steps.
  const bool sent = member && member->invitationEmailStatus == QStringLiteral("sent");
  me->busy_ = false;
  me->roles_.insert(email, roleLabel);
  // Both records must be in place before the flow's list grows, because that change makes the card
  // and rows rebuild at once; without them the new address would briefly read as Unknown.
  me->sent_.insert(email, sent);
  me->email_.clear();
  me->adding_ = false;
  me->roleValue_ = kRoleValue;
  me->success_ = (sent ? QStringLiteral("Invite sent to ") : QStringLiteral("Invite saved for ")) + email +
                 QStringLiteral(" as ") + roleLabel + QStringLiteral(".");
  QStringList list = me->flow_->invitedEmails();
  list << email;
  me->flow_->setInvitedEmails(list);  // signals the flow's change, which this step follows
  Q_EMIT me->changed();
}

void MobInviteTeamStepState::shareSteps() {
  if (busy_) return;
  launchAndLog(shareFlow(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobInviteTeamStepState::shareFlow() {
  QPointer<ScreenState> self(this);
  // Covers the whole invited list, not just the latest address: two invites give "Sign in with
  // first, second." in one message.
  const QString message =
      connectorSetupMessage(invited().join(QStringLiteral(", ")), flow_ ? flow_->workspaceName() : QString());
  auto sharing = services_->share(message, kConnectorShareSubject);
  const std::optional<QString> refused = co_await std::move(sharing);
  // An empty result stays silent; a returned text is the reason the system refused and is shown as
  // it stands.
  if (refused && ScreenState::stillShown(self)) MessageHelper::showInfo(self.data(), *refused);
}
