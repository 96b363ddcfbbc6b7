/*
 * Drives the screen that lists who may open a workspace and lets a manager invite, edit, resend to
 * or remove people. A load runs through fetch(), which parks the members it read, then
 * acceptReply(), which takes them over and rebuilds the rows, then statusSettled(), which reports
 * the outcome. The user's actions enter at invite() and act(), pass through a flow that may open a
 * dialog, and end in callThenReload(), which makes the call, loads the list again and shows a
 * notice. busy_ keeps a second change from starting while one runs. Flows outlive their caller, so
 * after an await they check that the screen is still there before touching it.
 */
#include "account_settings_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "kits/base/notify_groups.h"
#include "kits/base/dialog_host.h"
#include "screens/account/team_rows.h"
#include "kits/workspace/ws_ui.h"
#include "kits/base/app_brightness.h"
#include "services/workspaces/account_service.h"
#include "services/api/user_messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>
#include <exception>

namespace {

const QString kDataOperator = QStringLiteral("data_operator");
const QString kDataOperatorDoes = QStringLiteral(
    "Fetches data from Tally, uploads it, and can delete company data. Sees no reports, no team and no settings.");

}  // namespace

// A null accounts_ stands for the process's shared service.
AccountService& AccountSettingsServices::accounts() const { return accounts_ ? *accounts_ : AccountService::instance(); }

// Prefers the selection already in memory and goes to the cached one only when there is none, so
// the usual case finishes without waiting.
QCoro::Task<std::optional<AccountMembership>> AccountSettingsServices::viewer() {
  AccountService& svc = accounts();
  if (auto current = svc.selectedAccount()) co_return current;
  auto job = svc.loadCachedSelectedAccount();
  co_return co_await std::move(job);
}

QCoro::Task<std::vector<AccountMember>> AccountSettingsServices::listMembers() { return accounts().listMembers(); }

QString AccountSettingsServices::restrictionMessage(const QString& action) const {
  return accounts().restrictionMessage(action);
}

QCoro::Task<std::optional<AccountMember>> AccountSettingsServices::inviteMember(
    QString email, QString role, AccountMembership::Permissions permissions) {
  return accounts().inviteMember(std::move(email), std::move(role), std::move(permissions));
}

QCoro::Task<std::optional<AccountMember>> AccountSettingsServices::resendInvitation(QString email) {
  return accounts().resendInvitation(std::move(email));
}

QCoro::Task<void> AccountSettingsServices::removeMember(QString email) {
  return accounts().removeMember(std::move(email));
}

// QGuiApplication::clipboard() is checked for null; without a clipboard the call does nothing.
void AccountSettingsServices::copyText(const QString& text) {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// The first string is the value sent as the role, the second is its label. Owner is described in
// roleGuide() but is not among the choices here.
std::vector<WsChoice> AccountSettingsScreenState::offeredRoles() {
  return {WsChoice{kDataOperator, QStringLiteral("Data Operator"), kDataOperatorDoes}};
}

AccountSettingsScreenState::AccountSettingsScreenState(QObject* parent)
    : ScreenState(parent),
      services_(std::make_shared<AccountSettingsServices>()),
      rows_(new TeamMemberModel({{"email", &TeamMemberRow::email},
                                 {"chips", &TeamMemberRow::chips},
                                 {"meta", &TeamMemberRow::meta},
                                 {"menu", &TeamMemberRow::menu},
                                 {"tappable", &TeamMemberRow::tappable},
                                 {"notice", &TeamMemberRow::notice},
                                 {"trailing", &TeamMemberRow::trailing}},
                                [](const TeamMemberRow& r) { return r.email; }, this)),
      segments_(WsSegment::model(this)) {
  // The guide's text does not depend on the viewer or the theme, so this model is filled once,
  // here, and refreshRows() leaves it alone.
  roleGuideModel_ = new KeyedListModel<RoleGuideRow>(
      {{"label", &RoleGuideRow::label},
       {"icon", &RoleGuideRow::icon},
       {"description", &RoleGuideRow::description}},
      [](const RoleGuideRow& r) { return r.label; }, this);
  roleGuideModel_->setRows(roleGuide());

  // The action waits for the list when narrow; the chips take the theme's colours.
  connect(this, &ScreenState::loadingChanged, this, &AccountSettingsScreenState::changed);
  // Chip colours are worked out per row from the brightness, so a theme change has to rebuild the
  // rows.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AccountSettingsScreenState::refreshRows);
  connect(this, &AccountSettingsScreenState::changed, this, &AccountSettingsScreenState::tell);
  // Runs after the connections, so a change it raises reaches tell(). Until fetch() has set
  // viewer_ it makes no rows and mainly fills the filter segments.
  refreshRows();
}

// Splits what the view reads into two groups, each with its own record of what was last told and
// its own signal. A new getter belongs in the list of the signal that should announce it.
void AccountSettingsScreenState::tell() {
  tellIfMoved(this, toldFrame_,
              {hasWorkspace(), mayManage(), busy(), identity(), eyebrow(), restriction(), narrow(), title(), subtitle(),
               actionLabel(), messageTitle(), messageBody()},
              &AccountSettingsScreenState::frameChanged);
  tellIfMoved(this, toldList_,
              {showsMembers(), showsProgress(), listsNobody(), search(), filter(), hasMembers(), anyMenu(), heading(),
               headingTrailing(), emptyTitle(), emptyBody()},
              &AccountSettingsScreenState::listChanged);
}

// The screen counts as shown before the load starts, because snack() drops messages while it does
// not.
void AccountSettingsScreenState::start() {
  setShown(true);
  launchAndLog(load(), QStringLiteral("[TEAM] "));
}

QCoro::Task<void> AccountSettingsScreenState::load() { co_await reload(); }

// Reads the viewer, then the members if that viewer may manage them. The members travel in
// readMembers_ and readListed_ rather than in the reply; the reply itself says only whether the
// read failed.
QCoro::Task<Json> AccountSettingsScreenState::fetch() {
  QPointer<AccountSettingsScreenState> self(this);
  // The request number is taken before the first await, so that a read overtaken by a newer one
  // can be told apart and leaves viewer_ as it is.
  const quint64 mine = currentRequest();
  std::vector<AccountMember> members;
  bool listed = false;
  try {
    auto viewerJob = services_->viewer();
    const std::optional<AccountMembership> viewer = co_await std::move(viewerJob);
    if (!self || !self->isCurrent(mine)) co_return Json();
    // The viewer is published before the list is asked for, so the title, role and restriction
    // texts are right while the members are still on their way.
    self->viewer_ = viewer;
    self->refreshRows();
    Q_EMIT self->changed();
    // A viewer who may not manage is never shown the list, so it is never asked for.
    if (viewer && viewer->canManageMembers()) {
      auto job = self->services_->listMembers();
      members = co_await std::move(job);
      listed = true;
    }
  } catch (const std::exception& e) {
    // A failure becomes a reply with a "failure" text instead of an exception; acceptReply() looks
    // for that key. This path does not touch the screen, which may be gone by now.
    co_return Json{{"failure", json::toStd(UserMessages::friendly(&e, QStringLiteral("load team access")))}};
  }
  if (self) {
    self->readMembers_ = std::move(members);
    self->readListed_ = listed;
  }
  co_return Json::object();
}

// Returns whether there are members to show. After a failed read that can still be true, since the
// earlier list, its rows and listed_ are left as they were.
bool AccountSettingsScreenState::acceptReply(const Json& reply) {
  settledRead_ = true;
  settledFailure_.reset();
  if (reply.contains("failure")) {
    // The list keeps what it showed.
    settledFailure_ = json::textAt(reply, "failure");
    return !members_.empty();
  }
  // When the list was not asked for, the old members are dropped, so a viewer who has lost the
  // right to manage does not keep seeing them.
  members_ = readListed_ ? std::move(readMembers_) : std::vector<AccountMember>{};
  readMembers_.clear();
  listed_ = readListed_;
  refreshRows();
  return !members_.empty();
}

void AccountSettingsScreenState::statusSettled() {
  // Only a status change that follows acceptReply() is reported. The flag is cleared first, and
  // the failure is taken out with exchange, so one read is told once.
  if (!settledRead_) return;
  settledRead_ = false;
  if (settledFailure_) fail(*std::exchange(settledFailure_, std::nullopt));
  else reportUnsentInvites();
  Q_EMIT changed();
}

// Writes a log line only for members whose row shows a notice and whose invitation carries a
// non-empty error text.
void AccountSettingsScreenState::reportUnsentInvites() const {
  for (const AccountMember& m : members_)
    if (TeamRows::showsNotice(m) && m.invitationEmailError && !m.invitationEmailError->isEmpty())
      vlog::print(QStringLiteral("[Invite] ") + m.userEmail + QStringLiteral(" (") + m.invitationEmailStatus +
                  QStringLiteral("): ") + *m.invitationEmailError);
}

// Refused during a load as well as during another change.
void AccountSettingsScreenState::invite() {
  if (busy_ || loading() || !mayManage()) return;
  launchAndLog(inviteFlow(), QStringLiteral("[TEAM] "));
}

// "copy" comes before the busy check because it only reads the members in hand and changes nothing
// on the service. An unknown action falls through and does nothing.
void AccountSettingsScreenState::act(const QString& email, const QString& action) {
  if (action == QStringLiteral("copy")) {
    copyInvite(email);
    return;
  }
  if (busy_) return;
  if (action == QStringLiteral("edit"))
    launchAndLog(editFlow(email), QStringLiteral("[TEAM] "));
  else if (action == QStringLiteral("resend"))
    launchAndLog(resendFlow(email), QStringLiteral("[TEAM] "));
  else if (action == QStringLiteral("remove"))
    launchAndLog(removeFlow(email), QStringLiteral("[TEAM] "));
}

QCoro::Task<void> AccountSettingsScreenState::inviteFlow() {
  if (busy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  // No member, an empty meta line and a false last argument: the form is for a new person and
  // offers no removal.
  MemberAccessForm form(kDataOperator, std::nullopt, {}, offeredRoles(), workspaceName(), false);
  auto ask = host->open(memberAccessRequest(std::move(form)));
  const MemberAccessOutcome outcome = memberAccessOutcome(co_await std::move(ask));
  if (!ScreenState::stillShown(self) || !outcome.result) co_return;
  auto job = me->save(*outcome.result, false);
  co_await std::move(job);
}

QCoro::Task<void> AccountSettingsScreenState::editFlow(QString email) {
  if (busy_ || !viewer_) co_return;
  // A copy of the member, kept for the whole flow; a reload while the dialog is open may replace
  // members_ without affecting it.
  const auto m = memberNamed(email);
  if (!m || !TeamRows::offersEdit(*m, *viewer_)) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Viewers cannot remove themselves here. The flag goes into the form and is tested again when
  // the outcome asks for removal.
  const bool removable = !TeamRows::isOwnRow(*m, *viewer_);
  DialogHost* host = dialogs();
  if (!host) co_return;
  MemberAccessForm form(kDataOperator, *m, TeamRows::metaLine(*m), offeredRoles(), workspaceName(), removable);
  auto ask = host->open(memberAccessRequest(std::move(form)));
  const MemberAccessOutcome outcome = memberAccessOutcome(co_await std::move(ask));
  if (!ScreenState::stillShown(self)) co_return;
  if (outcome.removeRequested && removable) {
    // removeFlow() puts its own question first, so asking for removal in the form does not yet
    // remove anyone.
    auto job = me->removeFlow(m->userEmail);
    co_await std::move(job);
    co_return;
  }
  if (!outcome.result) co_return;
  auto job = me->save(*outcome.result, true);
  co_await std::move(job);
}

// Adding and editing make the same inviteMember() call; `editing` only selects the notice. The
// address is trimmed and put in lower case before it is checked and sent, and a bad one stops
// here, before busy_ is set.
QCoro::Task<void> AccountSettingsScreenState::save(MemberAccessResult result, bool editing) {
  if (busy_) co_return;
  const QString email = result.email.trimmed().toLower();
  if (!TeamRows::validEmail(email)) {
    fail(QStringLiteral("Enter a valid email address."));
    co_return;
  }
  // The lambda holds its own share of services_, so the services outlive the screen if it closes
  // during the call.
  auto job = callThenReload(
      [services = services_, email, role = result.role, permissions = result.permissions] {
        return services->inviteMember(email, role, permissions);
      },
      QStringLiteral("add member"), [editing](const std::optional<AccountMember>& saved) {
        if (editing) return QStringLiteral("Member access saved.");
        // The notice follows the e-mail status: "sent", "not_configured" and "failed" have their
        // own texts. No returned member gives an empty status, which ends in the last, neutral
        // text.
        const QString status = saved ? saved->invitationEmailStatus : QString();
        if (status == QStringLiteral("sent")) return QStringLiteral("Invitation saved and email sent.");
        if (status == QStringLiteral("not_configured"))
          return QString::fromUtf8("Invitation saved. We could not email them — send them the app link yourself.");
        if (status == QStringLiteral("failed")) return QStringLiteral("Invitation saved, but the email did not go out.");
        return QStringLiteral("Invitation saved. They will see it after login.");
      });
  co_await std::move(job);
}

QCoro::Task<void> AccountSettingsScreenState::resendFlow(QString email) {
  if (busy_) co_return;
  auto job = callThenReload(
      [services = services_, email] { return services->resendInvitation(email); }, QStringLiteral("send invite email"),
      [](const std::optional<AccountMember>& sent) {
        const QString status = sent ? sent->invitationEmailStatus : QString();
        if (status == QStringLiteral("sent")) return QStringLiteral("Invite email sent.");
        if (status == QStringLiteral("not_configured"))
          return QString::fromUtf8("Invite saved. We could not email them — send them the app link yourself.");
        if (status == QStringLiteral("failed")) return QStringLiteral("Invite email did not go out. Try again in a moment.");
        return QStringLiteral("Invite is still pending.");
      });
  co_await std::move(job);
}

QCoro::Task<void> AccountSettingsScreenState::removeFlow(QString email) {
  if (busy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  DialogQuestion ask;
  ask.icon = QStringLiteral("person-remove");
  ask.title = QStringLiteral("Remove access?");
  ask.message = email + QStringLiteral(
                            " loses access to this workspace. Their own sign-in and any other workspace they are on "
                            "are untouched.");
  ask.confirmLabel = QStringLiteral("Remove access");
  ask.cancelLabel = QStringLiteral("Keep access");
  ask.consequence = QStringLiteral("You can invite them again at any time.");
  ask.consequenceIcon = QStringLiteral("refresh");
  auto question = host->ask(std::move(ask));
  const bool yes = co_await std::move(question);
  // busy_ is looked at again because the question may have stayed open for long, and another
  // change may have begun meanwhile.
  if (!yes || !ScreenState::stillShown(self) || me->busy_) co_return;
  // This lambda is itself a coroutine, so its captures live in the closure and not in its frame.
  // callThenReload() keeps the closure as its own parameter until the task has ended. It yields
  // nullopt only to fit the shared result type.
  auto job = me->callThenReload(
      [services = me->services_, email]() -> QCoro::Task<std::optional<AccountMember>> {
        auto removing = services->removeMember(email);
        co_await std::move(removing);
        co_return std::nullopt;
      },
      QStringLiteral("remove member"),
      [](const std::optional<AccountMember>&) { return QStringLiteral("Member access removed."); });
  co_await std::move(job);
}

// Sets busy_, makes the call, reloads the list and then reports. If the call throws, the reload is
// skipped and `whileDoing` goes into the message. `notice` gets what the call returned.
template <typename Call>
QCoro::Task<void> AccountSettingsScreenState::callThenReload(
    Call call, QString whileDoing, std::function<QString(const std::optional<AccountMember>&)> notice) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  setBusy(true);
  std::optional<QString> failure;
  std::optional<AccountMember> returned;
  try {
    auto job = call();
    returned = co_await std::move(job);
    // The reload happens before the notice, so the list already shows the change when the text
    // appears, and busy_ covers both steps.
    if (ScreenState::stillShown(self)) {
      auto reload = me->load();
      co_await std::move(reload);
    }
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, whileDoing);
  }
  // From here on `me` is used, so the flow ends quietly if the screen is no longer shown.
  if (!ScreenState::stillShown(self)) co_return;
  if (failure)
    me->fail(*failure);
  else
    me->inform(notice(returned));
  me->setBusy(false);
}

void AccountSettingsScreenState::copyInvite(const QString& email) {
  const auto m = memberNamed(email);
  if (!m) return;
  services_->copyText(TeamRows::inviteMessage(workspaceName(), *m));
  inform(QStringLiteral("Invite message copied. Send it to them however you like."));
}

// Compares the address exactly, capitals included, so callers pass it as the row carries it.
// Returns a copy, or nullopt when the member has left the list.
std::optional<AccountMember> AccountSettingsScreenState::memberNamed(const QString& email) const {
  for (const AccountMember& m : members_)
    if (m.userEmail == email) return m;
  return std::nullopt;
}

QString AccountSettingsScreenState::workspaceName() const {
  return viewer_ ? viewer_->accountName : QStringLiteral("this workspace");
}

// Signals only a real change; the busy_ tests at the head of the flows rely on this flag.
void AccountSettingsScreenState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT changed();
}

// Text and error flag are both set before the signal, so a listener reads a matching pair.
void AccountSettingsScreenState::snack(const QString& text, bool error) {
  if (!isShown()) return;
  snackText_ = text;
  snackError_ = error;
  Q_EMIT snackChanged();
}

// For a workspace "Books" and the role label "Owner" this gives "BOOKS · YOU ARE OWNER"; without a
// viewer it is empty.
QString AccountSettingsScreenState::eyebrow() const {
  if (!viewer_) return {};
  return viewer_->accountName.toUpper() + QStringLiteral(" · YOU ARE ") + viewer_->roleLabel().toUpper();
}

void AccountSettingsScreenState::setNarrow(bool narrow) {
  if (narrow == narrow_) return;
  narrow_ = narrow;
  Q_EMIT changed();
}

QString AccountSettingsScreenState::title() const {
  return narrow_ ? QStringLiteral("Who has access") : QStringLiteral("Team & roles");
}

QString AccountSettingsScreenState::subtitle() const {
  if (!viewer_) return QStringLiteral("Choose a workspace before managing who can open its books.");
  if (narrow_) return QStringLiteral("Everyone who can open these books, and what each may change.");
  return QStringLiteral("Who can open ") + viewer_->accountName + QStringLiteral("'s books, and what each of them may change.");
}

// Empty when the viewer may not manage, and on a narrow screen during a load. A wide screen keeps
// the label during a load, though invite() does nothing until it is over.
QString AccountSettingsScreenState::actionLabel() const {
  return mayManage() && !(narrow_ && loading()) ? QStringLiteral("Invite member") : QString();
}

// Knows two cases only. For a viewer who may manage it would still return the second text, so it
// has meaning only when the list is withheld.
QString AccountSettingsScreenState::messageTitle() const {
  return !viewer_ ? QStringLiteral("No workspace is open") : QStringLiteral("You cannot manage team access here");
}

QString AccountSettingsScreenState::messageBody() const {
  return !viewer_ ? QString::fromUtf8("Choose a workspace first — team access is scoped to one workspace at a time.")
                  : restriction();
}

// Separates a list with nobody in it from one emptied by search or filter. A search of blanks only
// is trimmed to nothing and gives "Nothing in this filter".
QString AccountSettingsScreenState::emptyTitle() const {
  if (!hasMembers()) return QStringLiteral("Nobody else has access yet");
  const QString typed = search_.trimmed();
  return typed.isEmpty() ? QStringLiteral("Nothing in this filter")
                         : QStringLiteral("No one matches \"") + typed + QStringLiteral("\"");
}

QString AccountSettingsScreenState::emptyBody() const {
  return hasMembers() ? QStringLiteral("Clear the search and the filter to see everyone again.")
                      : QStringLiteral(
                            "Tap Invite member and they get access the moment they sign in with the email you invite.");
}

QString AccountSettingsScreenState::headingTrailing() const {
  return !narrow_ && anyMenu() ? QStringLiteral("Change role and remove live in the row menu") : QString();
}

QString AccountSettingsScreenState::restriction() const {
  const QString why = services_->restrictionMessage(QStringLiteral("manage team access"));
  return why + QStringLiteral(" Ask the workspace Owner if your role needs to change.");
}


// Counts the people left after search and filter. With four left, a narrow screen reads "PEOPLE ·
// 4" and a wide one with a search reads "MATCHING PEOPLE · 4".
QString AccountSettingsScreenState::heading() const {
  const auto n = QString::number(TeamRows::listed(members_, viewer_, search_, filter_).size());
  if (narrow_) return QStringLiteral("PEOPLE · ") + n;
  return (TeamRows::filtering(search_, filter_) ? QStringLiteral("MATCHING PEOPLE · ")
                                                : QStringLiteral("PEOPLE IN THIS WORKSPACE · ")) + n;
}

bool AccountSettingsScreenState::anyMenu() const {
  if (!viewer_) return false;
  // Owners are counted over all members, not the filtered ones, so a search that hides an owner
  // does not alter what the menus offer.
  const int owners = TeamRows::activeOwners(members_);
  for (const AccountMember& m : members_)
    if (!TeamRows::menuItems(m, *viewer_, owners).empty()) return true;
  return false;
}

// Rebuilds rows and segments from members_, viewer_, search_, filter_ and the brightness, so it
// must run after any of them changes. Without a viewer the rows become empty.
void AccountSettingsScreenState::refreshRows() {
  std::vector<TeamMemberRow> out;
  if (viewer_) {
    const bool dark = AppBrightness::instance().dark();
    const int owners = TeamRows::activeOwners(members_);
    for (const auto& m : TeamRows::listed(members_, viewer_, search_, filter_)) {
      TeamMemberRow row;
      row.email = m.userEmail;
      for (const auto& c : TeamRows::chipList(m, *viewer_)) {
        const auto [fill, ink] = WsUi::chipTint(c.tone, dark);
        row.chips << QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("fill"), fill},
                                 {QStringLiteral("ink"), ink}};
      }
      for (const auto& i : TeamRows::menuItems(m, *viewer_, owners))
        row.menu << QVariantMap{{QStringLiteral("label"), i.label},
                                {QStringLiteral("action"), i.action},
                                {QStringLiteral("icon"), i.icon},
                                {QStringLiteral("destructive"), i.destructive}};
      row.meta = TeamRows::metaLine(m);
      row.tappable = TeamRows::offersEdit(m, *viewer_);
      row.notice = TeamRows::showsNotice(m);
      // Needs row.menu to be filled already: the text appears only on the viewer's own row, and
      // only when that row has no menu.
      row.trailing = TeamRows::isOwnRow(m, *viewer_) && row.menu.isEmpty() ? QStringLiteral("That's you") : QString();
      out.push_back(std::move(row));
    }
  }
  // The old count is taken before the rows are replaced. Only a different count raises changed()
  // here; callers that alter other values raise it themselves.
  const int before = rows_->count();
  rows_->setRows(std::move(out));
  // Taken over all members, so the numbers on the segments stay put while someone types a search.
  const auto counts = TeamRows::segmentCounts(members_);
  const char* labels[] = {"Everyone", "Active", "Invited"};
  std::vector<WsSegment> segments;
  // Stops at the shorter of the three labels and the counts, so neither array is read past its
  // end. The labels must keep the order of the counts.
  for (int i = 0; i < 3 && i < static_cast<int>(counts.size()); ++i)
    segments.push_back({QString::fromLatin1(labels[i]), counts[i]});
  segments_->setRows(std::move(segments));
  if (rows_->count() != before) Q_EMIT changed();
}

// Source for both the guide's model and its subtitle, so a role added here appears in both, but
// not among the roles offered in the form.
std::vector<RoleGuideRow> AccountSettingsScreenState::roleGuide() const {
  return {{QStringLiteral("Owner"), QStringLiteral("shield"),
           QStringLiteral("Full control. The only one who sees the books and decides who has access.")},
          {QStringLiteral("Data Operator"), QStringLiteral("refresh"), kDataOperatorDoes}};
}

// With the two rows above this gives "Owner · Data Operator".
QString AccountSettingsScreenState::roleGuideSubtitle() const {
  QStringList labels;
  for (const RoleGuideRow& r : roleGuide()) labels << r.label;
  return labels.join(QString::fromUtf8(" · "));
}

// Keeps the text as typed, blanks included. The rows are rebuilt before changed() goes out, so
// listeners see them in step with the heading.
void AccountSettingsScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  refreshRows();
  Q_EMIT changed();
}

// Accepts 0 to 2, one index for each segment label; anything else, or the filter already in force,
// is ignored.
void AccountSettingsScreenState::setFilter(int index) {
  if (index == filter_ || index < 0 || index > 2) return;
  filter_ = index;
  refreshRows();
  Q_EMIT changed();
}

